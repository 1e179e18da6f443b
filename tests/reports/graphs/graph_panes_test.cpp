/*
 * Exercises two ways of acting on graphs through the object list: calls that pass a marked frame
 * or an event highlight to the panes, and a mouse drag that selects a time range. The drag goes
 * through Press, Move and Release in that order, and Release decides whether to restore the old
 * range, ask the user or recalculate. Answers to the question are queued before Release, because
 * the box is answered during that call.
 */
#include <gtest/gtest.h>

#include "data/motionfile/motion_file.h"
#include "graph_fixture.h"
#include "platform/scripted_user_interface.h"
#include "reports/graphs/graph_panes.h"
#include "workspace/document/document_globals.h"

using kw::reports::PagePoint;

namespace {

// g_pObjList points at the fixture's own list during a test and is put back afterwards, so panes
// added here are the ones the calls find.
class PanesTest : public GraphTest {
 protected:
  PanesTest() {
    savedObjects = g_pObjList;
    g_pObjList = objects.get();
  }
  ~PanesTest() override { g_pObjList = savedObjects; }
  Graph2D& AddPane(int32_t kind) {
    auto graph = std::make_unique<Graph2D>();
    graph->kind = kind;
    graph->page = 2;
    Graph2D& added = *graph;
    objects->Add(std::move(graph));
    return added;
  }
  CObjList* savedObjects = nullptr;
};

TEST_F(PanesTest, MarkedFrameAndHighlightedEventsOfEveryPane) {
  Graph2D& pane = AddPane(1);
  Graph2D& page = AddPane(3);
  kw::reports::SetGraphPanesMarkedFrame(42);
  EXPECT_EQ(pane.markedFrame, 42);
  // Only the graph of kind 1 takes the mark; the one of kind 3 stays at 0, and it gets no
  // highlights either.
  EXPECT_EQ(page.markedFrame, 0);
  kw::reports::SetGraphPanesEventHighlight("LHS", true);
  kw::reports::SetGraphPanesEventHighlight("LHS", true);
  // Highlighting the same event twice stores it once, so a single removal is enough. Removing a
  // name that is not there, as RHS below, does nothing.
  EXPECT_EQ(pane.highlightedEvents, std::vector<std::string>{"LHS"});
  kw::reports::SetGraphPanesEventHighlight("lhs", false);  // exact comparison
  EXPECT_EQ(pane.highlightedEvents.size(), 1u);
  kw::reports::SetGraphPanesEventHighlight("LHS", false);
  kw::reports::SetGraphPanesEventHighlight("RHS", false);
  EXPECT_TRUE(pane.highlightedEvents.empty());
  EXPECT_TRUE(page.highlightedEvents.empty());
}

class TesterTest : public PanesTest {
 protected:
  TesterTest() : globals2(kModeQuorvin) {
    ZIdCapDataFile* trial = File("trial", 400, 100.0f);
    files->SetActiveFile(trial);
    Time("trial", 400, 100.0f);
    Row("trial", "FZ", SignalTypes::TARGET, 3, std::vector<float>(1200, 5.0f), 100.0f);
    Graph2D& tester = AddPane(8);
    std::string x = "TIME";
    std::string y = "FZ";
    tester.AddTrace("trial", x, SignalTypes::FRAME_NUMBERS, 0, "", 0, "trial", y, SignalTypes::TARGET, 0, "", 0, 1,
                    400, true);
    tester.SetSelectedRange(0.5f, 1.5f);
    view.currentPage = 2;
    // The layout has to be computed before AtFrame is used, which reads the graph's rectangle.
    view.RecalcPageLayout();
    graph = &tester;
  }
  // The page point at a frame of the trial, half way up the plot.
  PagePoint AtFrame(int32_t frame) const {
    const Graph2D::PlotGeometry g = graph->ComputePlotGeometry(100);
    const double time = (frame - 1) / 100.0;
    const double x = graph->rect.left + g.plotLeft + time / (graph->xMax - graph->xMin) * (g.plotRight - g.plotLeft);
    // The cast cuts off the fraction, so one unit is added to keep the point from falling left of
    // the frame's exact position.
    return {static_cast<int32_t>(x + 1), graph->rect.top + (g.plotTop + g.plotBottom) / 2};
  }
  ReportGlobals globals2;
  kw::reports::CInteractiveGraphView view;
  kw::reports::TesterRangeSelection selection;
  // Hides the graph object of the base fixture; in these tests the name means the tester pane in
  // the object list.
  Graph2D* graph = nullptr;
  kw::platform::ScriptedUserInterface ui;
};

TEST_F(TesterTest, ShortDragsRestoreTheRangeLongOnesAsk) {
  ASSERT_TRUE(selection.Press(view, AtFrame(100)));
  EXPECT_TRUE(selection.dragging);
  EXPECT_FLOAT_EQ(selection.savedRangeStart, 0.5f);
  // The press saves the old range and collapses the selection to one point, from which the drag
  // then extends it.
  EXPECT_FLOAT_EQ(graph->rangeStart, graph->rangeEnd);
  selection.Move(view, AtFrame(103));
  selection.Release(view, AtFrame(103));
  EXPECT_TRUE(ui.boxes.empty());  // within 5 frames: no question
  EXPECT_FLOAT_EQ(graph->rangeStart, 0.5f);
  EXPECT_FLOAT_EQ(graph->rangeEnd, 1.5f);

  ASSERT_TRUE(selection.Press(view, AtFrame(100)));
  selection.Move(view, AtFrame(120));
  ui.boxAnswers.push_back(kw::platform::IDNO);
  selection.Release(view, AtFrame(120));
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text,
            "Do you want to recalculate the calibration statistics using frames 100 to 120?");
  EXPECT_FLOAT_EQ(graph->rangeStart, 0.5f);  // No restores the range of before the press

  int recalculated = 0;
  const auto previous = kw::reports::SetTesterRecalculation([&](ZIdCapDataFile&) { ++recalculated; });
  ASSERT_TRUE(selection.Press(view, AtFrame(100)));
  selection.Move(view, AtFrame(120));
  ui.boxAnswers.push_back(kw::platform::IDYES);
  selection.Release(view, AtFrame(120));
  // The callback refers to the local counter, so the previous one is put back before the test
  // ends.
  kw::reports::SetTesterRecalculation(previous);
  EXPECT_EQ(recalculated, 1);
  // Yes keeps the dragged range, in seconds: frame 100 is 0.99 and frame 120 is (120 - 1) / 100 =
  // 1.19.
  EXPECT_FLOAT_EQ(graph->rangeStart, 0.99f);
  EXPECT_FLOAT_EQ(graph->rangeEnd, 1.19f);
  // Page 1 and other modes ignore the press.
  view.currentPage = 1;
  EXPECT_FALSE(selection.Press(view, AtFrame(100)));
}

}  // namespace
