// The report view's mouse and key rules: click, Ctrl- and Alt-click selection, the drag's dead
// zone, pans and zooms of the X axis (edges, equal limits, zooming about the data cursor), the
// Y-axis control, the data cursor's arrow keys, tooltip texts and the menu's reset commands.
#include <gtest/gtest.h>

#include "graph_fixture.h"
#include "reports/graphs/view_interaction.h"

using kw::reports::CInteractiveGraphView;
using kw::reports::PagePoint;
using kw::reports::graphs::CurvePointTooltip;
using kw::reports::graphs::CursorKey;
using kw::reports::graphs::MoveResult;
using kw::reports::graphs::ReportViewInteraction;

namespace {

class ViewInteractionTest : public GraphTest {
 protected:
  ViewInteractionTest() {
    g_pObjList = objects.get();
    view.InitializeAsGraphView();
    view.currentPage = 1;
    view.autoRange = false;
    File("/t/a.c3d", 100, 100.0f, 10);
    Time("/t/a.c3d", 100, 100.0f);
    Row("/t/a.c3d", "KNEE", SignalTypes::TARGET, 1, Ramp(100, 0.0f, 1.0f), 100.0f);
    Row("/t/a.c3d", "RHS", SignalTypes::EVENT_LABEL, 1, {0.29f}, 100.0f);
    first = &AddGraph(0);
    second = &AddGraph(1);
    view.pageItemCounts = {0, 2};
    view.PrepareLayoutAtZoom(view.zoomPercent);
  }

  Graph2D& AddGraph(int32_t column) {
    auto item = std::make_unique<Graph2D>();
    item->kind = kModeReport;
    item->page = 1;
    item->column = column;
    std::string x = "TIME";
    std::string y = "KNEE";
    item->AddTrace("/t/a.c3d", x, SignalTypes::FRAME_NUMBERS, 0, "", 0, "/t/a.c3d", y, SignalTypes::TARGET, 0, "", 0,
                   1, 100, true);
    Graph2D& added = *item;
    objects->Add(std::move(item));
    return added;
  }

  PagePoint CentreOf(const Graph2D& graph) const {
    const CRect r = view.GetItemRect(graph, 2);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }

  // The first graph selected, showing 0.2 .. 0.8 s of the saved 0 .. 1 s.
  void ZoomedIn() {
    view.selection = {first};
    first->SetXAxisScale(2, 1.0f, 0.0f);
    first->xLimitsAccepted = true;
    first->SetXAxisScale(4, 0.8f, 0.2f);
  }

  // A drag of the first graph by steps from a start point.
  void Drag(ReportViewInteraction& interaction, std::initializer_list<PagePoint> moves) {
    ASSERT_TRUE(interaction.ButtonDown(CentreOf(*first), {}));
    for (const PagePoint& m : moves) interaction.Move(m);
  }

  CInteractiveGraphView view;
  Graph2D* first = nullptr;
  Graph2D* second = nullptr;
};

TEST_F(ViewInteractionTest, ClickCtrlAndAltClickSelection) {
  ReportViewInteraction interaction(view);
  const PagePoint a = CentreOf(*first);
  const PagePoint b = CentreOf(*second);
  const PagePoint nowhere{1000000, 1000000};
  auto click = [&](PagePoint p, kw::reports::graphs::PointerModifiers m = {}) {
    interaction.ButtonDown(p, m);
    interaction.ButtonUp(p, m);
  };
  using Selection = std::vector<CInteractiveGraphViewItem*>;
  click(a);
  EXPECT_EQ(view.selection, Selection{first});
  click(b);
  EXPECT_EQ(view.selection, Selection{second});
  click(b);  // the single selected item deselects
  EXPECT_TRUE(view.selection.empty());
  click(nowhere);  // a miss leaves nothing pending, so nothing is selected again
  EXPECT_TRUE(view.selection.empty());
  EXPECT_EQ(view.pendingItem, nullptr);
  click(a);
  click(b, {false, false, true});
  EXPECT_EQ(view.selection, (Selection{first, second}));
  click(a, {false, false, true});  // Ctrl-click on a selected item removes it
  EXPECT_EQ(view.selection, Selection{second});
  click(a, {false, true, false});  // Shift does nothing
  EXPECT_EQ(view.selection, Selection{second});
  click(nowhere);  // a plain click on empty space clears the selection
  EXPECT_TRUE(view.selection.empty());

  // Alt-click places the data cursor on the selected graph and keeps the selection.
  view.selection = {first};
  float x = 0.0f;
  float y = 0.0f;
  const PagePoint onCurve = first->GetCurvePoint(0, 40, x, y);
  click(onCurve, {true, false, false});
  EXPECT_EQ(view.selection, Selection{first});
  EXPECT_TRUE(view.cursorOn);
  EXPECT_EQ(view.cursorCurve, 0);
  EXPECT_NEAR(view.cursorX, x, 0.011f);
}

TEST_F(ViewInteractionTest, DragDeadZoneAndPans) {
  ZoomedIn();
  ReportViewInteraction interaction(view);
  const PagePoint start = CentreOf(*first);
  Drag(interaction, {{start.x + 12, start.y}});
  EXPECT_FALSE(interaction.moved);
  EXPECT_FLOAT_EQ(first->xMax, 0.8f);
  EXPECT_EQ(interaction.Move({start.x + 13, start.y}), MoveResult::Redraw);
  EXPECT_TRUE(interaction.moved);
  EXPECT_NEAR(first->xMax, 0.83f, 1e-5f);  // 5 % of the visible 0.6 s
  EXPECT_NEAR(first->xMin, 0.23f, 1e-5f);
  // Repeated pans at the edge stop both limits: the range keeps its width.
  for (int32_t k = 2; k < 40; ++k) interaction.Move({start.x + 13 * k, start.y});
  EXPECT_NEAR(first->xMax, 1.0f, 1e-5f);
  EXPECT_NEAR(first->xMax - first->xMin, 0.6f, 1e-4f);
  for (int32_t k = 40; k > -40; --k) interaction.Move({start.x + 13 * k, start.y});
  EXPECT_NEAR(first->xMin, 0.0f, 1e-5f);
  EXPECT_NEAR(first->xMax - first->xMin, 0.6f, 1e-4f);
  interaction.ButtonUp({start.x, start.y}, {});
  EXPECT_EQ(view.selection.size(), 1u);  // a drag is no click
}

TEST_F(ViewInteractionTest, ZoomsAndEqualLimits) {
  ZoomedIn();
  ReportViewInteraction interaction(view);
  const PagePoint start = CentreOf(*first);
  Drag(interaction, {{start.x, start.y - 20}});  // down: zoom in
  EXPECT_NEAR(first->xMax, 0.77f, 1e-5f);
  EXPECT_NEAR(first->xMin, 0.23f, 1e-5f);
  interaction.Move({start.x, start.y + 20});  // up: zoom out, within the saved range
  EXPECT_NEAR(first->xMax, 0.797f, 1e-5f);
  EXPECT_NEAR(first->xMin, 0.203f, 1e-5f);

  // Equal limits step by 5 % of the saved range.
  first->xMax = first->xMin = 0.5f;
  interaction.Move({start.x, start.y + 60});
  EXPECT_NEAR(first->xMax, 0.55f, 1e-5f);
  EXPECT_NEAR(first->xMin, 0.45f, 1e-5f);
}

TEST_F(ViewInteractionTest, ZoomAboutTheDataCursor) {
  view.selection = {first};
  first->SetXAxisScale(2, 1.0f, 0.0f);
  first->xLimitsAccepted = true;
  view.cursorOn = true;
  view.cursorX = 0.3f;
  ReportViewInteraction interaction(view);
  const PagePoint start = CentreOf(*first);
  ASSERT_TRUE(interaction.ButtonDown(start, {}));
  int32_t y = start.y;
  int32_t steps = 0;
  while (!interaction.cursorZoomCentred && steps < 100) {
    const float lower = first->xMin;
    y -= 20;
    interaction.Move({start.x, y});
    ++steps;
    if (!interaction.cursorZoomCentred) EXPECT_FLOAT_EQ(first->xMin, lower);  // only Xmax comes down
  }
  ASSERT_TRUE(interaction.cursorZoomCentred);
  EXPECT_GT(steps, 5);
  // Mirrored about the cursor, then both sides shrink.
  EXPECT_NEAR(first->xMax, 0.6f, 1e-5f);
  EXPECT_FLOAT_EQ(first->xMin, 0.0f);
  interaction.Move({start.x, y - 20});
  EXPECT_NEAR(first->xMax, 0.57f, 1e-5f);
  EXPECT_NEAR(first->xMin, 0.03f, 1e-5f);
}

TEST_F(ViewInteractionTest, YAxisControl) {
  view.selection = {first};
  view.xAxisControl = false;
  first->SetYAxisScale(2, 100.0f, 0.0f);
  ReportViewInteraction interaction(view);
  const PagePoint start = CentreOf(*first);
  Drag(interaction, {{start.x + 30, start.y}});  // right widens
  EXPECT_FLOAT_EQ(first->yMax, 105.0f);
  EXPECT_FLOAT_EQ(first->yMin, -5.0f);
  interaction.Move({start.x + 30, start.y + 40});  // up shifts both
  EXPECT_FLOAT_EQ(first->yMax, 110.5f);
  EXPECT_FLOAT_EQ(first->yMin, 0.5f);
}

TEST_F(ViewInteractionTest, PageDragWithEmptySelectionAndTooltipRefresh) {
  ReportViewInteraction interaction(view);
  ASSERT_TRUE(interaction.ButtonDown(CentreOf(*first), {}));
  EXPECT_EQ(interaction.Move(CentreOf(*first)), MoveResult::StartPageDrag);
  interaction.PageDragStarted();
  interaction.ButtonUp(CentreOf(*first), {});
  float x = 0.0f;
  float y = 0.0f;
  const PagePoint p = first->GetCurvePoint(0, 50, x, y);
  EXPECT_EQ(interaction.Move(p), MoveResult::RefreshTip);
  EXPECT_EQ(interaction.Move(p), MoveResult::None);  // the same sample again
  const PagePoint next = first->GetCurvePoint(0, 55, x, y);
  EXPECT_EQ(interaction.Move(next), MoveResult::RefreshTip);
  EXPECT_NE(interaction.TooltipText(next).find("a.c3d\nKNEE\nFrame "), std::string::npos);
}

TEST_F(ViewInteractionTest, CursorKeys) {
  ReportViewInteraction interaction(view);
  EXPECT_FALSE(interaction.Key(CursorKey::Right));  // no cursor: keys are ignored
  view.selection = {first};
  view.cursorOn = true;
  view.cursorCurve = 0;
  view.cursorSample = 10;
  EXPECT_TRUE(interaction.Key(CursorKey::Right));
  EXPECT_EQ(view.cursorSample, 11);
  EXPECT_NEAR(view.cursorX, 0.10f, 1e-6f);
  EXPECT_TRUE(interaction.Key(CursorKey::Left));
  EXPECT_TRUE(interaction.Key(CursorKey::Left));
  EXPECT_EQ(view.cursorSample, 9);
  // Left stops at the X axis minimum.
  first->xMin = 0.085f;
  EXPECT_TRUE(interaction.Key(CursorKey::Left));
  EXPECT_EQ(view.cursorSample, 9);
  // Up without a point of its own turns the cursor off.
  view.cursorSample = 500;
  EXPECT_FALSE(interaction.Key(CursorKey::Up));
  EXPECT_FALSE(view.cursorOn);
}

TEST_F(ViewInteractionTest, TooltipTexts) {
  struct Case {
    const char* file;
    const char* x;
    int32_t sample;
    float xValue;
    float yValue;
    const char* text;
  } cases[] = {
      {"/t/a.c3d", "KNEE", 3, 3.7f, 0.5f, "/t/a.c3d\nX Value: 3\nY Value: 0.500"},
      {"/t/a.c3d", "TIME", 11, 0.1f, 0.5f, "a.c3d\nKNEE\nFrame 11, Time 0.100\nSignal 0.5000"},
      {"/t/a.c3d", "TIME", 11, 0.1f, 0.005f, "a.c3d\nKNEE\nFrame 11, Time 0.100\nSignal 0.005000"},
      // The event at 0.29 s falls on frame 30.
      {"/t/a.c3d", "TIME", 30, 0.29f, 0.5f, "RHS\na.c3d\nKNEE\nFrame 30, Time 0.290\nSignal 0.5"},
      {"/t/a.c3d", "ANALOGTIME", 291, 0.29f, 0.5f, "RHS\na.c3d\nKNEE\nFrame 30, Time 0.290\nSignal 0.5"},
      {"/t/closed.c3d", "TIME", 11, 0.1f, 0.5f, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(CurvePointTooltip(c.file, "KNEE", c.x, c.sample, c.xValue, c.yValue), c.text) << c.text;
  const std::string label(90, 'L');
  const std::string cut = CurvePointTooltip("/t/a.c3d", label, "TIME", 11, 0.1f, 0.5f);
  EXPECT_EQ(cut.size(), 79u);
  EXPECT_EQ(cut.substr(76), "...");
}

TEST_F(ViewInteractionTest, ResetAndSelectAll) {
  ZoomedIn();
  view.cursorOn = true;
  ReportViewInteraction interaction(view);
  interaction.ResetSelected();
  EXPECT_FLOAT_EQ(first->xMax, 1.0f);
  EXPECT_FLOAT_EQ(first->xMin, 0.0f);
  EXPECT_FALSE(view.cursorOn);
  interaction.SelectAll();
  EXPECT_EQ(view.selection.size(), 2u);
}

}  // namespace
