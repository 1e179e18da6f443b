#include <gtest/gtest.h>

#include "numerics/interpolation.h"
#include "reports/balloon_item.h"
#include "reports/page_view.h"
#include "reports/recording_surface.h"
#include "report_fixture.h"

using kw::reports::CInteractiveGraphView;
using kw::reports::PagePoint;
using kw::reports::RecordingSurface;
using kw::reports::ReportBrush;
using kw::reports::SurfaceOp;

namespace {

// A page item that writes its name where it is drawn.
class NamedItem : public CInteractiveGraphViewItem {
 public:
  void Draw(kw::reports::ReportSurface& surface, bool, int32_t zoom) override {
    // The zoom in the text shows the scale an item was drawn at, and the order of the recorded
    // texts shows the order of drawing.
    surface.TextOut(rect.left, rect.top, name + "@" + std::to_string(zoom));
  }
  void DrawItem(kw::reports::ReportSurface& surface, bool layoutEditing, int32_t zoom, int32_t frame) override {
    lastFrame = frame;
    Draw(surface, layoutEditing, zoom);
  }
  std::string name = "item";
  // Stays at -1 until DrawItem has run, so a frame that was passed on can be told from none.
  int32_t lastFrame = -1;
};

// Answers with fixed sizes and counts the requests to repaint, so the tests can tell whether the
// view asked for one.
class Window : public kw::reports::IReportViewWindow {
 public:
  PagePoint ClientSizeInUnits() const override { return {6000, 9000}; }
  PagePoint ClientSizeInPixels() const override { return {576, 864}; }
  // The grey background reaches down to this corner, which the drawing test finds again in the
  // rectangle of the fill.
  PagePoint WindowCornerInUnits() const override { return {20000, -20000}; }
  void Invalidate() override { ++invalidations; }
  void RedrawNow() override { ++redraws; }
  void RecreatePageBuffer(int32_t width, int32_t height) override { buffer = {width, height}; }
  int invalidations = 0;
  int redraws = 0;
  PagePoint buffer;
};

class PageViewTest : public ReportTest {
 protected:
  PageViewTest() { view.SetWindow(&window); }
  // Columns and rows start at 0, while pages start at 1. The last two arguments are the extra
  // columns and rows the item covers, so 0 means a single cell.
  NamedItem& Named(const std::string& name, int32_t page, int32_t column, int32_t row, int32_t cs = 0, int32_t rs = 0) {
    NamedItem& item = Add<NamedItem>(page, column, row, cs, rs);
    item.name = name;
    return item;
  }

  // Declared before the view, which keeps a pointer to it, so that the view is destroyed first.
  Window window;
  CInteractiveGraphView view;
};

TEST_F(PageViewTest, ConstructionDefaults) {
  // Constructing a view enters it in both globals; the static functions tested below take no view
  // and depend on this.
  EXPECT_EQ(g_pReportView, &view);
  EXPECT_EQ(g_pReport, &view);
  EXPECT_EQ(view.pageWidth, 15120);
  EXPECT_EQ(view.pageHeight, 11520);
  EXPECT_TRUE(view.IsLandscape());
  EXPECT_FALSE(view.IsPortrait());
  EXPECT_EQ(view.paperKind, 0);
  EXPECT_EQ(view.zoomPercent, 50);
  EXPECT_EQ(view.currentPage, 1);
  EXPECT_TRUE(view.xAxisControl);
  EXPECT_TRUE(view.omitFooterOnFirstPage);
  EXPECT_TRUE(view.showPageNumbers);
  EXPECT_EQ(view.pageNumberPosition, 1);
  EXPECT_EQ(view.pageNumberFormat, 1);
  ASSERT_EQ(view.modePageRects.size(), 11u);
  // Page rectangles start at the origin and have a negative bottom, since heights run downwards.
  EXPECT_EQ(view.modePageRects[8], (ReportPageRect{0, 0, 11520, -15120}));
  EXPECT_EQ(view.modePageRects[10], ReportPageRect{});
  EXPECT_EQ(view.titleFont.height, -180);
  EXPECT_EQ(view.titleFont.weight, 700);
  EXPECT_EQ(view.footerFont.weight, 400);
  view.InitializeAsGraphView();
  EXPECT_EQ(view.zoomPercent, 100);
  // Counts are indexed by page number and entry 0 belongs to no page, so this is one page with
  // three panes.
  EXPECT_EQ(view.pageItemCounts, (std::vector<int32_t>{0, 3}));
}

TEST_F(PageViewTest, PaperAndOrientationGivePageSizes) {
  // Landscape swaps width and height of the same paper. Paper 3 has the size of paper 0, and a
  // number outside the known kinds, such as -4, is treated as paper 0 too.
  struct Case {
    int32_t paper;
    bool landscape;
    int32_t width, height;
  } cases[] = {{0, false, 11520, 15120}, {0, true, 15120, 11520}, {1, false, 11520, 19440},
               {1, true, 19440, 11520},  {2, false, 11088, 15984}, {2, true, 15984, 11088},
               {3, true, 15120, 11520},  {-4, false, 11520, 15120}};
  for (const Case& c : cases) {
    view.paperKind = c.paper;
    view.SetLandscape(c.landscape);
    view.RecalcPageLayout();
    EXPECT_EQ(view.pageWidth, c.width) << c.paper << c.landscape;
    EXPECT_EQ(view.pageHeight, c.height) << c.paper << c.landscape;
    EXPECT_EQ(view.modePageRects[3], (ReportPageRect{0, 0, c.width, -c.height}));
    EXPECT_EQ(view.pageMargins.left, 360);
    // The drawing buffer has to follow the page size, so the layout asks the window for a new one.
    EXPECT_EQ(window.buffer, (PagePoint{c.width, c.height}));
  }
  EXPECT_TRUE(view.IsPortrait() != view.IsLandscape());
}

TEST_F(PageViewTest, CellRuleByItemsAndByCount) {
  // The highest column and row used give the items' own grid, which counts if it has room for all
  // of them: 2 x 2 cells hold four items but not seven, so seven are laid out by count in 2 x 4.
  // The rule by count ends at 15 items in 3 x 5 cells; 16 items in one cell fail.
  struct Case {
    int32_t count, maxColumn, maxRow;
    bool fits;
    int32_t columns, rows;
  } cases[] = {
      {4, 1, 1, true, 2, 2},    // the items' own 2 x 2 grid
      {5, 0, 0, true, 3, 2},    // five items in one cell: by count
      {7, 1, 1, true, 2, 4},    {9, 2, 2, true, 3, 3}, {3, 0, 0, true, 3, 1},  {2, 0, 0, true, 1, 2},
      {12, 0, 0, true, 3, 4},   {15, 0, 0, true, 3, 5}, {16, 0, 0, false, 0, 0},
      {0, -1, -1, false, 0, 0},  // a page without cells
  };
  for (const Case& c : cases) {
    // A value no calculation here gives, so an output that was left alone can be recognised.
    int32_t cellWidth = -7;
    int32_t cellHeight = -7;
    int32_t rows = -7;
    const bool fits = view.ComputeCellSize(c.count, 12000, 9000, cellWidth, cellHeight, rows, 0, 0, c.maxColumn,
                                           c.maxRow);
    EXPECT_EQ(fits, c.fits) << c.count;
    if (!c.fits) {
      EXPECT_EQ(cellWidth, -7);  // outputs unchanged
      continue;
    }
    EXPECT_EQ(rows, c.rows) << c.count;
    EXPECT_EQ(cellWidth, 12000 / c.columns) << c.count;
    EXPECT_EQ(cellHeight, 9000 / c.rows) << c.count;
  }
  int32_t w = 0, h = 0, r = 0;
  EXPECT_FALSE(view.ComputeCellSize(5, 1000, 9000, w, h, r, 0, 1000, 0, 0));  // margins as wide as the page
  EXPECT_TRUE(view.ComputeCellSize(3, 1000, 999, w, h, r, 0, 0, 0, 0));
  EXPECT_EQ(h, 999);  // (999 - 0) / 1 rounded
}

TEST_F(PageViewTest, LayoutGivesItemsTheirCells) {
  NamedItem& a = Named("a", 1, 0, 0);
  NamedItem& b = Named("b", 1, 1, 0, 1, 0);  // covers columns 1 and 2 of three
  Named("c", 1, 0, 1);
  view.RecalcPageLayout();
  ASSERT_EQ(view.pageItemCounts, (std::vector<int32_t>{0, 3}));
  // The margins of 360 on both sides come off first: 14400 / 3 = 4800 wide and 10800 / 2 = 5400
  // high. The third column exists only because b spans into it.
  const int32_t cellWidth = (15120 - 720) / 3;
  const int32_t cellHeight = (11520 - 720) / 2;
  EXPECT_EQ(a.rect, (CRect{360, -360, 360 + cellWidth, -360 - cellHeight}));
  EXPECT_EQ(b.rect.right, 360 + 3 * cellWidth);
  EXPECT_EQ(b.rect.left, 360 + cellWidth);

  // The zoomed rectangle leaves room for the title and footer lines.
  view.titleLineHeight = 300;
  view.footerLineHeight = 200;
  // At 50 percent the page is 7560 by 5760 and each margin 180, but the two line heights are taken
  // as they are. A cell is then 7200 / 3 = 2400 wide and (5760 - 360 - 500) / 2 = 2450 high.
  view.ApplyZoomToLayout(50);
  const CRect zoomed = view.GetItemRect(a, 3);
  EXPECT_EQ(zoomed.left, 180);
  EXPECT_EQ(zoomed.top, -180 - 300);
  EXPECT_EQ(zoomed.right, 180 + RoundHalfAway((7560.0f - 360.0f) / 3.0f));
  EXPECT_EQ(zoomed.bottom, -180 - 300 - RoundHalfAway((5760.0f - 360.0f - 500.0f) / 2.0f));

  // A page whose cell rule fails keeps the items' previous rectangles.
  const CRect before = a.rect;
  // Forty items fit neither the grid the items use nor the rule by count, so the layout has no
  // cell size to give out.
  view.pageItemCounts[1] = 40;
  a.column = 0;
  b.columnSpan = 0;
  view.LayoutPage(1);
  EXPECT_EQ(a.rect, before);
  EXPECT_EQ(view.GetItemRect(a, 40), before);
}

TEST_F(PageViewTest, ZoomAbove100IsDrawnAt100) {
  // The view remembers the 150 that was asked for, but lays out and draws at 100.
  view.SetZoomPercent(150);
  EXPECT_TRUE(view.zoomAbove100);
  EXPECT_EQ(view.requestedZoom, 150);
  EXPECT_EQ(view.zoomPercent, 100);
  view.SetZoomPercent(100);
  EXPECT_FALSE(view.zoomAbove100);
  // Half of 15120 by 11520, again with a negative bottom.
  view.ApplyZoomToLayout(50);
  EXPECT_EQ(view.pageRect, (CRect{0, 0, 7560, -5760}));
}

TEST_F(PageViewTest, DeletingAPageMovesLaterItemsAndForgetsDeletedOnes) {
  Named("one", 1, 0, 0);
  NamedItem& gone = Named("two", 2, 0, 0);
  NamedItem& moved = Named("three", 3, 0, 0);
  view.RecalcPageLayout();
  view.pageTitles = {"", "First", "Second", "Third"};
  // The first entry is the primary selection. Both it and the pending item point to the item about
  // to be deleted, so the view has to drop these pointers or they would dangle.
  view.selection = {&gone, &moved};
  view.pendingItem = &gone;
  view.cursorOn = true;
  // Deletes the item on page 2, so gone must not be used from here on. The item of page 3 moves up
  // to page 2, and the titles and counts close the gap with it.
  CInteractiveGraphView::DeletePage(2);
  EXPECT_EQ(objects.GetSize(), 2);
  EXPECT_EQ(moved.page, 2);
  EXPECT_EQ(view.pageTitles, (std::vector<std::string>{"", "First", "Third"}));
  EXPECT_EQ(view.pageItemCounts.size(), 3u);
  EXPECT_EQ(view.selection, std::vector<CInteractiveGraphViewItem*>{&moved});
  EXPECT_EQ(view.pendingItem, nullptr);
  EXPECT_FALSE(view.cursorOn);  // the primary selection went
  EXPECT_EQ(window.redraws, 1);
  // Pages start at 1, so page 0 names nothing and no item goes.
  CInteractiveGraphView::DeletePage(0);
  EXPECT_EQ(objects.GetSize(), 2);
}

TEST_F(PageViewTest, PageNumbersAndTagLines) {
  // Six entries stand for five pages, which is the total in the formats with "of". A format number
  // outside the list gives an empty text.
  view.pageItemCounts = {0, 1, 1, 1, 1, 1};
  const std::pair<int32_t, const char*> formats[] = {{0, "Page 2"}, {1, "page 2"},     {2, "2"},
                                                      {3, "-2-"},    {4, "Page 2 of 5"}, {5, "page 2 of 5"},
                                                      {6, "2 of 5"}, {7, ""}};
  for (auto [format, text] : formats) {
    view.pageNumberFormat = format;
    EXPECT_EQ(view.FormatPageNumber(2), text) << format;
  }
  view.laboratoryName = "Gait Lab";
  EXPECT_EQ(view.FormatPageTagLine(), "Gait Lab");
  view.pageTagLine2 = "Trial A";
  // Empty parts leave no separator behind: the second part is joined with a dash, the last one
  // with two blanks.
  EXPECT_EQ(view.FormatPageTagLine(), "Gait Lab - Trial A");
  view.pageTagLine4 = "Right";
  EXPECT_EQ(view.FormatPageTagLine(), "Gait Lab - Trial A  Right");
}

TEST_F(PageViewTest, FooterPlaces) {
  view.pageMargins = {360, 360, 360, 360};
  view.ApplyZoomToLayout(100);  // margins 360 .. 14760 by -360 .. -11160
  const int32_t l = 360, r = 14760, t = -360, b = -11160, m = (r - l) / 2;
  // Position 0 puts the page number at the top and 1 at the bottom; alignment 0 is right, 1 the
  // middle and 2 left. The tag line keeps the bottom left corner unless the page number takes it,
  // as in the last case, and then moves to the right. In the expected texts 1 means right or top,
  // -1 left or bottom and 0 centred.
  struct Case {
    int32_t position, alignment;
    kw::reports::FooterText number, tag;
  } cases[] = {
      {0, 0, {{r, t}, 1, 1}, {{l, b}, -1, -1}},   {0, 1, {{m, t}, 0, 1}, {{l, b}, -1, -1}},
      {0, 2, {{l, t}, -1, 1}, {{l, b}, -1, -1}},  {1, 0, {{r, b}, 1, -1}, {{l, b}, -1, -1}},
      {1, 1, {{m, b}, 0, -1}, {{l, b}, -1, -1}},  {1, 2, {{l, b}, -1, -1}, {{r, b}, 1, -1}},
  };
  for (const Case& c : cases) {
    view.pageNumberPosition = c.position;
    view.pageNumberAlignment = c.alignment;
    const kw::reports::FooterPlacement place = view.GetFooterPlacement();
    SCOPED_TRACE(testing::Message() << c.position << "/" << c.alignment);
    EXPECT_EQ(place.pageNumber.at, c.number.at);
    EXPECT_EQ(place.pageNumber.horizontal, c.number.horizontal);
    EXPECT_EQ(place.pageNumber.vertical, c.number.vertical);
    EXPECT_EQ(place.tagLine.at, c.tag.at);
    EXPECT_EQ(place.tagLine.horizontal, c.tag.horizontal);
  }
}

TEST_F(PageViewTest, DrawingLayersTitlesFootersAndBalloonsLast) {
  // Added before the other items of its page, so list order alone would draw it first.
  CBalloonReportItem& balloon = Add<CBalloonReportItem>(2, 0, 0);
  balloon.balloonText = "Note";
  balloon.drawBox = false;
  Named("first", 2, 0, 0);
  Named("second", 2, 1, 0);
  Named("other page", 1, 0, 0);
  view.RecalcPageLayout();
  view.pageTitles = {"", "  Page one  ", "Two"};
  view.laboratoryName = "Gait Lab";
  view.currentPage = 2;
  view.zoomPercent = 100;
  RecordingSurface surface;
  view.OnDraw(surface);
  const std::vector<std::string> texts = surface.Texts();
  // Title, page number, tag line, two items and the balloon; the item of page 1 is left out.
  ASSERT_EQ(texts.size(), 6u);
  EXPECT_EQ(texts[0], "Two");
  EXPECT_EQ(texts[1], "page 2");
  EXPECT_EQ(texts[2], "Gait Lab");
  EXPECT_EQ(texts[3], "first@100");
  EXPECT_EQ(texts[4], "second@100");
  EXPECT_EQ(texts[5], "Note");  // on top of every other item
  // The title font is a 36th of the page height, the footer a 54th.
  EXPECT_EQ(surface.FindText("Two")->font.height, RoundHalfAway(-11520 / 36.0f));
  // Drawn at full size the heights are 11520 / 36 = 320 and 11520 / 54 = 213 after rounding,
  // negative as in the fonts' defaults.
  EXPECT_EQ(surface.FindText("page 2")->font.height, RoundHalfAway(-11520 / 54.0f));
  EXPECT_EQ(surface.FindText("Two")->points[0], (PagePoint{15120 / 2, -360}));
  EXPECT_GT(view.titleLineHeight, 0);
  // White page, grey background, black shadow and the white sheet moved up and left.
  const auto fills = surface.Ops(SurfaceOp::Kind::kFillRect);
  ASSERT_GE(fills.size(), 4u);
  EXPECT_EQ(fills[0].brush, ReportBrush::White());
  EXPECT_EQ(fills[1].brush, ReportBrush::LightGrey());
  EXPECT_EQ(fills[1].rect, (CRect{0, 0, 20000, -20000}));
  EXPECT_EQ(fills[2].brush, ReportBrush::Black());
  // The sheet of 15120 by 11520 is shifted by 100 both ways, which leaves the black shadow visible
  // at its right and lower edges.
  EXPECT_EQ(fills[3].rect, (CRect{-100, 100, 15020, -11420}));

  // Page 1 omits its footer; a page without items shows no title either.
  view.currentPage = 1;
  // The surface keeps adding to its list, so it is emptied to see the next draw alone.
  surface.ops.clear();
  view.OnDraw(surface);
  // The blanks around the stored title are trimmed, and neither page number nor tag line appears.
  EXPECT_EQ(surface.Texts(), (std::vector<std::string>{"Page one", "other page@100"}));
  view.pageItemCounts.push_back(0);
  view.currentPage = 3;
  surface.ops.clear();
  view.OnDraw(surface);
  EXPECT_TRUE(surface.Texts().empty());
  EXPECT_EQ(surface.Ops(SurfaceOp::Kind::kLine).size(), 4u);  // the sheet's outline
  // A clamped page clears the selection at the next draw.
  view.currentPage = 9;
  view.selection = {&balloon};
  view.OnDraw(surface);
  // Only three pages exist, so the draw itself sets the page number back to the last one.
  EXPECT_EQ(view.currentPage, 3);
  view.currentPage = 2;
  view.OnDraw(surface);
  EXPECT_TRUE(view.selection.empty());

  // A view that accepts no item draws the white page alone.
  g_ApplicationMode = kModeWorkspace;
  surface.ops.clear();
  view.OnDraw(surface);
  ASSERT_EQ(surface.ops.size(), 1u);
  EXPECT_EQ(surface.ops[0].brush, ReportBrush::White());
}

TEST_F(PageViewTest, SelectionStatesAndTheFrameLine) {
  NamedItem& a = Named("a", 1, 0, 0);
  NamedItem& b = Named("b", 1, 1, 0);
  NamedItem& c = Named("c", 1, 2, 0);
  view.RecalcPageLayout();
  RecordingSurface surface;
  view.OnDraw(surface);  // the first draw clears the (stale) selection
  // The first entry is the primary selection. With the cursor on, it alone gets mode 11 and the
  // cursor's curve and sample; other selected items get 4 and the rest 1.
  view.selection = {&b, &a};
  view.cursorOn = true;
  view.cursorCurve = 2;
  view.cursorSample = 40;
  view.markedFrame = 17;
  view.OnDraw(surface);
  EXPECT_EQ(a.selectionMode, 4);
  EXPECT_EQ(b.selectionMode, 11);
  EXPECT_EQ(b.selectionParam1, 2);
  EXPECT_EQ(b.selectionParam2, 40);
  EXPECT_EQ(a.selectionParam1, 0);
  EXPECT_EQ(c.selectionMode, 1);
  EXPECT_FALSE(c.selected);
  // The marked frame reaches the items through DrawItem.
  EXPECT_EQ(a.lastFrame, 17);

  view.showFrameLine = true;
  view.frameLineActive = true;
  // Repaints only if the frame is new and the frame line is both shown and active. The repeated 18
  // fails the first condition, the later 19 the last one.
  CInteractiveGraphView::InvalidateIfFrameChanged(18);
  EXPECT_EQ(view.markedFrame, 18);
  EXPECT_EQ(window.invalidations, 2);  // the layout's and this one
  CInteractiveGraphView::InvalidateIfFrameChanged(18);
  view.frameLineActive = false;
  CInteractiveGraphView::InvalidateIfFrameChanged(19);
  EXPECT_EQ(window.invalidations, 2);
}

TEST_F(PageViewTest, PrintingReversesAndDrawsAtFullSize) {
  Named("p1", 1, 0, 0);
  Named("p2", 2, 0, 0);
  // Comes before p3 in the object list, yet has to be printed after it.
  Add<CBalloonReportItem>(3, 0, 0).balloonText = "Note";
  Named("p3", 3, 0, 0);
  view.RecalcPageLayout();
  const kw::reports::PrintJobSettings job = view.OnPreparePrinting();
  EXPECT_EQ(job.lastPage, 3);
  EXPECT_EQ(job.previewPages, 2);
  EXPECT_TRUE(job.landscape);
  view.printReverse = true;
  view.zoomPercent = 50;
  RecordingSurface surface;
  // In reverse order the first sheet of the range 1 to 3 is page 3. The item is printed at 100
  // although the screen zoom is 50, and that zoom is back in place afterwards. The empty texts are
  // the title and the tag line, neither of which is set here.
  view.OnPrint(surface, 1, 1, 3);
  // The title and footer go again with every item; the balloon lies on top, as on screen.
  EXPECT_EQ(surface.Texts(), (std::vector<std::string>{"", "page 3", "", "", "page 3", "", "p3@100", "Note"}));
  EXPECT_EQ(view.zoomPercent, 50);
  EXPECT_FALSE(view.drawingSuspended);
}

TEST_F(PageViewTest, GraphPanesStackInTheWindow) {
  // Has to be set before the layout: in this mode the page takes the size of the window, without
  // margins, and holds three panes.
  g_ApplicationMode = kModeEventProcessing;
  view.RecalcPageLayout();
  EXPECT_EQ(view.pageItemCounts, (std::vector<int32_t>{0, 3}));
  EXPECT_EQ(view.pageWidth, 6000);
  EXPECT_EQ(view.pageHeight, 9000);
  EXPECT_EQ(view.pageMargins.left, 0);
  int32_t w = 0, h = 0, r = 0;
  // The page size passed in is 0, so the cells come from the window: the full width of 6000 and
  // 9000 / 3 = 3000 in height. On a report page, three items in one cell would stand side by side
  // instead.
  EXPECT_TRUE(view.ComputeCellSize(3, 0, 0, w, h, r, 0, 0, 0, 0));
  EXPECT_EQ(w, 6000);
  EXPECT_EQ(h, 3000);
  EXPECT_EQ(r, 3);
}

}  // namespace
