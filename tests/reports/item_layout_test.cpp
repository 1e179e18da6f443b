#include <gtest/gtest.h>

#include "reports/item_layout.h"

using kw::reports::ComputeReportItemLayout;

namespace {

struct LayoutCase {
  int32_t zoom;
  int32_t width;
  int32_t height;  // positive: the rectangle runs down from its top
  int32_t lineWidth;
  int32_t sizeClass;
  int32_t fontHeight;
  double left;
  double right;
  double top;
  double bottom;
};

TEST(ReportItemLayout, TableOfRectangles) {
  const LayoutCase cases[] = {
      {100, 4000, 3000, 90, 3, -248, 0.182, 0.968, 428.0 / 3000, 2500.0 / 3000},
      {100, 8000, 6000, 180, 2, -304, 0.166, 0.984, 0.0, 0.0},
      {50, 8000, 6000, 180, 2, -164, 0.0, 0.992, 0.0, 0.0},
      // A square takes its width as the shorter side.
      {100, 3000, 3000, 90, 3, -248, 728.0 / 3000, (3000.0 - 128) / 3000, 0.0, 0.0},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " at " << c.zoom);
    const auto layout = ComputeReportItemLayout(c.zoom, 1000, -500, 1000 + c.width, -500 - c.height, 100.0);
    EXPECT_EQ(layout.lineWidth, c.lineWidth);
    EXPECT_EQ(layout.textSizeClass, c.sizeClass);
    EXPECT_EQ(layout.fontHeight, c.fontHeight);
    if (c.left != 0.0) EXPECT_DOUBLE_EQ(layout.plotLeft, c.left);
    EXPECT_DOUBLE_EQ(layout.plotRight, c.right);
    if (c.top != 0.0) EXPECT_DOUBLE_EQ(layout.plotTop, c.top);
    if (c.bottom != 0.0) EXPECT_DOUBLE_EQ(layout.plotBottom, c.bottom);
  }
}

TEST(ReportItemLayout, FontHeightIsNotMonotonicAtTheCap) {
  // S / P is an integer division: 3799 stays uncapped, 3800 is capped at 3700.
  EXPECT_EQ(ComputeReportItemLayout(100, 0, 0, 3799, -5000, 100.0).fontHeight, -312);
  EXPECT_EQ(ComputeReportItemLayout(100, 0, 0, 3800, -5000, 100.0).fontHeight, -304);
}

TEST(ReportItemLayout, EmptyAndOddRectanglesStayFinite) {
  const auto empty = ComputeReportItemLayout(100, 10, -10, 10, -10, 100.0);
  EXPECT_EQ(empty.lineWidth, 0);
  EXPECT_EQ(empty.plotLeft, 0.0);
  EXPECT_EQ(empty.plotBottom, 0.0);
  // A zoom that is not positive counts as 100.
  EXPECT_EQ(ComputeReportItemLayout(0, 0, 0, 4000, -3000, 100.0).fontHeight, -248);
  // A plot share below 100 leaves half the rest on each side.
  const auto shared = ComputeReportItemLayout(100, 0, 0, 4000, -3000, 90.0);
  EXPECT_GT(shared.plotLeft, 0.182);
  EXPECT_LT(shared.plotRight, 0.968);
}

}  // namespace
