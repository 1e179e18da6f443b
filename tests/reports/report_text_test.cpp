// The report text functions: the font of a description and a base height, and the placement of a
// wrapped text in its rectangle.
#include <gtest/gtest.h>

#include "reports/recording_surface.h"
#include "reports/report_text.h"

using namespace kw::reports;

namespace {

TEST(ReportText, FontHeightsFromTheSizeCode) {
  struct Case {
    int32_t size;
    int32_t base;
    int32_t height;
  };
  for (const Case& c : {Case{-1, 12, 12}, Case{-2, 12, 24}, Case{-4, 12, 48}, Case{14, 12, 24}, Case{10, 12, 17},
                        Case{0, 12, 0}}) {
    CFontItem item;
    item.size = c.size;
    EXPECT_EQ(FontFromItem(item, c.base).height, c.height) << c.size;
  }
  CFontItem bold;
  bold.bold = true;
  EXPECT_EQ(FontFromItem(bold, 10).weight, 700);
  EXPECT_EQ(FontFromItem(bold, 10).pitchAndFamily, 4);
}

TEST(ReportText, PlacementInTheRectangle) {
  RecordingSurface surface;
  CFontItem item;
  item.size = -1;
  item.alignment = 1;
  item.alignTop = false;
  ReportTextBlock block;
  const CRect initial{0, 0, 201, -1000};
  CRect measured = initial;
  MeasureReportText("abc", block, surface, measured, 20, item);
  ASSERT_TRUE(block.font.has_value());
  EXPECT_EQ(block.font->height, 20);
  const int32_t width = measured.right - measured.left;
  const int32_t d = (201 - width) / 2;
  CRect placed = initial;
  DrawReportText("abc", placed, surface, block, 20, item);
  EXPECT_EQ(placed.left, d);
  EXPECT_EQ(placed.right, 201 - d);  // equal margins on both sides
  EXPECT_EQ(placed.bottom, -1000);   // neither centred nor at the top: on the bottom edge
  item.centerVertically = true;
  placed = initial;
  DrawReportText("abc", placed, surface, block, 20, item);
  EXPECT_EQ(placed.bottom, -1000);
  EXPECT_EQ(placed.top, -500 - (measured.bottom - measured.top) / 2);
}

}  // namespace
