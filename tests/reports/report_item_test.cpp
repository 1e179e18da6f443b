#include <gtest/gtest.h>

#include "reports/balloon_item.h"
#include "reports/image_item.h"
#include "reports/recording_surface.h"

using kw::reports::RecordingSurface;
using kw::reports::SurfaceOp;

namespace {

// A plain page item for the base's geometry.
class TestItem : public CInteractiveGraphViewItem {
 public:
  void Draw(kw::reports::ReportSurface&, bool, int32_t) override {}
};

TEST(ReportItemBase, HandlesSitInsideTheItem) {
  TestItem item;
  item.rect = {1000, -1000, 5000, -4000};  // 4000 wide, 3000 high: line width 90
  item.ComputeHandles();
  EXPECT_EQ(item.handles[0], (CRect{1000, -1000, 1090, -1090}));
  EXPECT_EQ(item.handles[1], (CRect{2955, -1000, 3045, -1090}));
  EXPECT_EQ(item.handles[4], (CRect{4910, -3910, 5000, -4000}));
  EXPECT_EQ(item.handles[7], (CRect{1000, -2455, 1090, -2545}));
  EXPECT_EQ(item.innerFrame, (CRect{1045, -1045, 4955, -3955}));
  EXPECT_EQ(item.insetFrame, (CRect{1090, -1090, 4910, -3910}));
}

TEST(ReportItemBase, HitTestEdgesAndHandles) {
  TestItem item;
  item.rect = {1000, -1000, 5000, -4000};
  item.ComputeHandles();
  struct Case {
    int32_t x, y, hit;
  } cases[] = {
      {3000, -2000, 0},   // inside
      {1000, -2000, 0},   // the left edge is inside
      {5000, -2000, -1},  // the right edge is outside
      {2000, -4000, 0},   // after normalising, the visual bottom (the smaller y) is the included edge
      {2000, -1000, -1},  // and the visual top the excluded one
      {1010, -1080, 1},   // a handle before the body
      {4990, -3990, 5},
      {999, -2000, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(item.HitTest(c.x, c.y), c.hit) << c.x << "," << c.y;
  TestItem empty;
  empty.ComputeHandles();
  EXPECT_EQ(empty.HitTest(0, 0), -1);
}

TEST(ReportItemBase, DragsMoveAndResize) {
  TestItem item;
  item.rect = {1000, -1000, 5000, -4000};
  item.BeginDrag(2000, -2000);
  item.DragTo(0, 2100, -2300);
  item.DragTo(0, 2500, -1500);  // each move is measured from the drag start
  EXPECT_EQ(item.rect, (CRect{1500, -500, 5500, -3500}));
  item.DragTo(5, 6000, -4500);
  EXPECT_EQ(item.rect, (CRect{1500, -500, 6000, -4500}));
  item.DragTo(9, 0, 0);
  EXPECT_EQ(item.rect, (CRect{1500, -500, 6000, -4500}));
}

TEST(ReportItemBase, SelectionModesAndListRows) {
  TestItem item;
  item.rect = {0, 0, 4000, -3000};
  item.ComputeHandles();
  RecordingSurface surface;
  item.DrawSelection(surface, 4);
  EXPECT_EQ(surface.Ops(SurfaceOp::Kind::kPolyline).size(), 1u);
  EXPECT_EQ(surface.Ops(SurfaceOp::Kind::kFillRect).size(), 8u);
  surface.ops.clear();
  item.DrawSelection(surface, 11);
  EXPECT_EQ(surface.Ops(SurfaceOp::Kind::kRectangle).size(), 9u);
  surface.ops.clear();
  item.DrawSelection(surface, 9);
  EXPECT_TRUE(surface.ops.empty());

  CBalloonReportItem balloon;
  balloon.page = 3;
  balloon.column = 0;
  balloon.row = 2;
  balloon.annotationName = "Note";
  std::vector<ListRow> rows(3);
  balloon.AppendListRows(rows);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].texts[0], "3");
  EXPECT_EQ(rows[0].texts[1], "3");
  EXPECT_EQ(rows[0].texts[2], "1");
  EXPECT_EQ(rows[0].texts[5], "BALLOON TEXT");
  EXPECT_EQ(rows[0].texts[7], "Note");
  CBitmapReportItem image;
  image.AppendListRows(rows);
  EXPECT_EQ(rows[0].texts[5], "Image");
  std::vector<std::string> lines;
  image.WriteSvg(lines);
  EXPECT_TRUE(lines.empty());  // items without an SVG body add nothing
}

TEST(ReportItemBase, PlaceholderBoxLabelsItsBottomEdge) {
  TestItem item;
  RecordingSurface surface;
  surface.failingFaces.insert("Arial");
  kw::reports::ClearDrawingProblems();
  item.DrawPlaceholderBox(surface, {100, -100, 1100, -900}, "Graph Rectangle");
  const SurfaceOp* label = surface.FindText("Graph Rectangle");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->points[0], (kw::reports::PagePoint{600, -900}));
  EXPECT_EQ(label->flags, kw::reports::kTaBaseline | kw::reports::kTaCenter);
  // The font failure is reported once, without a box, and drawing goes on.
  item.DrawPlaceholderBox(surface, {100, -100, 1100, -900}, "again");
  EXPECT_EQ(kw::reports::DrawingProblems(), std::vector<std::string>{"Error: Font Not Created Properly"});
}

}  // namespace
