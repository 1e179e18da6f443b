// The data tree's graphs against a recording pane list: Ctrl/Shift-clicks, the graph commands with
// their five-graph limit and location choice, kept zoom ranges, the X signal of each trace.
#include "datatree/data_tree_graphs.h"

#include "commands/data_management/data_management_fixture.h"
#include "datatree/event_label_commands.h"
#include "datatree/graph_panes.h"
#include "pipeline/scripted_interaction.h"
#include "platform/scripted_user_interface.h"

namespace {

using Strings = std::vector<std::string>;
using namespace kw::datatree;

// Records what the data tree asks of the panes.
struct RecordingPanes : IGraphPanes {
  struct Pane {
    int32_t row;
    std::vector<PaneTrace> traces;
    std::string title;
    bool keepRange;
    float start, end;
  };
  std::vector<Pane> panes;
  std::vector<PaneRange> zoomed;  // what CurrentPanes reports
  int32_t laidOut = -1;
  int32_t resets = 0;

  std::vector<PaneRange> CurrentPanes() override { return zoomed; }
  void RemovePanes() override { panes.clear(); }
  void CreatePane(int32_t row, const PaneTrace& trace, bool keep, float start, float end) override {
    panes.push_back({row, {trace}, "", keep, start, end});
  }
  Pane* On(int32_t row) {
    for (Pane& pane : panes)
      if (pane.row == row) return &pane;
    return nullptr;
  }
  void AddTrace(int32_t row, const PaneTrace& trace) override { On(row)->traces.push_back(trace); }
  void SetTitle(int32_t row, const std::string& title) override { On(row)->title = title; }
  void LayoutPanes(int32_t count) override { laidOut = count; }
  void ResetPage() override { ++resets; }
  Strings Titles() const {
    Strings titles;
    for (const Pane& pane : panes) titles.push_back(pane.title);
    return titles;
  }
};

class DataTreeGraphsTest : public DataManagementTest {
 protected:
  DataTreeGraphsTest() : previous_(SetGraphPanes(&panes)) {
    for (const char* file : {kA, kB}) AddRow(file, "FP1", SignalTypes::FORCE, {{1, 2, 3}, {4, 5, 6}, {1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
    AddRow(kA, "LKNE", SignalTypes::TARGET, {{1, 0, 0}});
    AddSeries(kA, "EMG", SignalTypes::ANALOG, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 200.0f);
    tree.Refresh();
  }
  ~DataTreeGraphsTest() override { SetGraphPanes(previous_); }
  int32_t Node(const Strings& path) const {
    for (size_t i = 0; i < tree.model.Nodes().size(); ++i)
      if (tree.model.PathTexts(static_cast<int32_t>(i)) == path) return static_cast<int32_t>(i);
    return -1;
  }
  int32_t Force() const { return Node({"FP1", "ORIGINAL", "FORCE"}); }
  int32_t Knee() const { return Node({"LKNE", "ORIGINAL", "TARGET"}); }

  RecordingPanes panes;
  IGraphPanes* previous_;
  kw::platform::ScriptedUserInterface boxes;
  kw::pipeline::ScriptedCommandDialog<GraphLocationValues> location;
  DataTree tree;
};

TEST_F(DataTreeGraphsTest, CtrlAndShiftClicksGraphEveryComponentOfEachSelectedFile) {
  DataViewSignal view;
  EXPECT_EQ(ClickTreeLabel(tree.model, Force(), true, false, view), ClickResult::Graphed);
  // ALL_FILES: one trace per file holding the signal, the title naming it once.
  ASSERT_EQ(panes.panes.size(), 3u);
  EXPECT_EQ(panes.Titles(), (Strings{"FP1 X", "FP1 Y", "FP1 Z"}));
  for (int c = 0; c < 3; ++c) {
    const auto& traces = panes.panes[static_cast<size_t>(c)].traces;
    ASSERT_EQ(traces.size(), 2u);
    EXPECT_EQ(traces[0].file, kA);
    EXPECT_EQ(traces[1].file, kB);
    EXPECT_EQ(traces[0].component, c);
    EXPECT_EQ(traces[0].xName, "TIME");
    EXPECT_EQ(traces[0].lastFrame, 5);
  }
  EXPECT_EQ(tree.model.graphCount, 3);
  EXPECT_EQ(panes.laidOut, 3);
  EXPECT_EQ(tree.model.Nodes()[static_cast<size_t>(Force())].image, kImageGraphed);

  // Shift adds to what is graphed; Ctrl starts anew.
  ClickTreeLabel(tree.model, Knee(), false, true, view);
  EXPECT_EQ(panes.Titles(), (Strings{"FP1 X, LKNE X", "FP1 Y, LKNE Y", "FP1 Z, LKNE Z"}));
  ClickTreeLabel(tree.model, Knee(), true, false, view);
  EXPECT_EQ(panes.Titles(), (Strings{"LKNE X", "LKNE Y", "LKNE Z"}));
  EXPECT_EQ(tree.model.Nodes()[static_cast<size_t>(Force())].image, kImageNotDrawn);
  EXPECT_GE(panes.resets, 1);

  // A plain click names the signal for the Data View and graphs nothing.
  workspace.files->SetSelection(kA, false);
  EXPECT_EQ(ClickTreeLabel(tree.model, Knee(), false, false, view), ClickResult::ShowDataView);
  EXPECT_EQ(view.name, "LKNE");
  EXPECT_EQ(view.file, kA);
  EXPECT_EQ(view.lastFrame, 1);
}

TEST_F(DataTreeGraphsTest, GraphCommandsKeepToFiveGraphsAndAskWhereToAdd) {
  ASSERT_TRUE(RunGraphCommand(tree.model, Knee(), kNewGraphX));
  ASSERT_TRUE(RunGraphCommand(tree.model, Knee(), kNewGraphXyz));
  EXPECT_EQ(tree.model.graphCount, 4);
  // Four graphs: three more would exceed five.
  EXPECT_FALSE(RunGraphCommand(tree.model, Force(), kNewGraphXyz));
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, "Error! Maximum graphs would be exceeded!");
  EXPECT_EQ(tree.model.graphCount, 4);
  // Adding X, Y and Z to existing graphs offers start positions 1 and 2; a cancel adds nothing.
  location.Cancel();
  EXPECT_FALSE(RunGraphCommand(tree.model, Force(), kAddGraphXyz));
  ASSERT_EQ(location.shown.size(), 1u);
  EXPECT_EQ(location.shown[0].count, 2);
  location.Accept([](GraphLocationValues& v) { v.chosen = 1; });
  ASSERT_TRUE(RunGraphCommand(tree.model, Force(), kAddGraphXyz));
  EXPECT_EQ(panes.Titles(), (Strings{"LKNE X", "LKNE X, FP1 X", "LKNE Y, FP1 Y", "LKNE Z, FP1 Z"}));
  // A start past the last graph makes new ones: with five graphs XYZ offers 1 to 3.
  ASSERT_TRUE(RunGraphCommand(tree.model, Force(), kNewGraphX));
  location.Accept([](GraphLocationValues& v) { v.chosen = 2; });
  ASSERT_TRUE(RunGraphCommand(tree.model, Knee(), kAddGraphXyz));
  EXPECT_EQ(location.shown.back().count, 3);
  // The same component of the same node on the same graph is one trace.
  const size_t entries = tree.model.graphSelection.size();
  AddToGraphSelection(tree.model, Knee(), 0, 0);
  EXPECT_EQ(tree.model.graphSelection.size(), entries);
  ASSERT_TRUE(RunGraphCommand(tree.model, Knee(), kRemoveAllGraphs));
  EXPECT_TRUE(panes.panes.empty());
  EXPECT_EQ(tree.model.graphCount, 0);
}

TEST_F(DataTreeGraphsTest, ZoomedRangesSurviveARegraphAndReportCommandsPlaceTraces) {
  DataViewSignal view;
  ClickTreeLabel(tree.model, Force(), true, false, view);
  panes.zoomed = {{0, true, 0.0f, 0.005f}, {1, false, 0, 0}};
  ASSERT_TRUE(AddGraphSignal(tree.model, "LKNE", false, "ORIGINAL", SignalTypes::TARGET, 1, 1, 0, -999999.0f, 0));
  panes.zoomed.clear();
  ASSERT_TRUE(panes.On(0)->keepRange);
  EXPECT_FLOAT_EQ(panes.On(0)->end, 0.005f);
  EXPECT_EQ(panes.On(0)->traces[0].firstFrame, 1);
  EXPECT_FALSE(panes.On(1)->keepRange);
  // Inserted before the first entry of graph 1.
  EXPECT_EQ(panes.On(1)->title, "LKNE Y, FP1 Y");
  // No node, no trace; an emptied graph closes the gap.
  EXPECT_FALSE(AddGraphSignal(tree.model, "NONE", false, "", SignalTypes::TARGET, 0, -1, -1, -999999.0f, 0));
  RemoveGraphSignals(tree.model, 0, -1);
  EXPECT_EQ(panes.Titles(), (Strings{"LKNE Y, FP1 Y", "FP1 Z"}));
  RemoveGraphSignals(tree.model, -1, 0);
  EXPECT_EQ(panes.Titles(), (Strings{"LKNE Y, FP1 Y"}));
}

TEST_F(DataTreeGraphsTest, XSignalsByRate) {
  struct Case {
    const char* name;
    SignalType type;
    std::vector<float> values;
    float rate;
    bool deferred;
    const char* x;
  };
  const Case cases[] = {
      {"P", SignalTypes::DERIVED, {1, 2, 3, 4, 5}, 0.0f, false, "TIME"},
      {"A", SignalTypes::ANALOG, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 200.0f, false, "ANALOGTIME"},
      // Neither at the point rate nor of analog length: drawn against its frames.
      {"O", SignalTypes::METRIC, {1, 2, 3}, 33.0f, false, "FRAMES"},
      {"Q", SignalTypes::DERIVED, {1, 2, 3}, 0.0f, true, "FRAMES"},
  };
  a->m_AnalogSamplesPerFrame = 2;
  a->m_AnalogRate = 200.0f;
  for (const Case& c : cases) {
    CRow* row = AddSeries(kA, c.name, c.type, c.values, c.rate);
    row->deferred = c.deferred;
    EXPECT_EQ(ChooseXSignal(*row, kA), c.x) << c.name;
  }
  EXPECT_EQ(ComponentSuffix(SignalTypes::LINK_MODEL_BASED, 3), " Residual");
  EXPECT_EQ(ComponentSuffix(SignalTypes::ANALOG, 0), "");
}

TEST_F(DataTreeGraphsTest, HighlightedEventsTakeTheirColourFromTheirPlace) {
  for (int i = 0; i < 11; ++i) AddEvents(kA, "E" + std::to_string(i), {0.01f});
  tree.Refresh();
  auto image = [&](int i) {
    return tree.model.Nodes()[static_cast<size_t>(Node({"E" + std::to_string(i), "ORIGINAL", "EVENT_LABEL"}))].image;
  };
  std::string name;
  bool added = false;
  for (int i = 0; i < 11; ++i) {
    ASSERT_TRUE(ToggleEventHighlight(tree.model, Node({"E" + std::to_string(i), "ORIGINAL", "EVENT_LABEL"}), name, added));
    EXPECT_TRUE(added);
  }
  EXPECT_EQ(image(10), kImageHighlightedEvent);  // the 11th colour is the first again
  ASSERT_TRUE(ToggleEventHighlight(tree.model, Node({"E0", "ORIGINAL", "EVENT_LABEL"}), name, added));
  EXPECT_FALSE(added);
  EXPECT_EQ(name, "E0");
  EXPECT_EQ(image(0), kImageEvent);
  EXPECT_EQ(image(1), kImageHighlightedEvent);
  EXPECT_EQ(image(10), kImageHighlightedEvent + 9);
  // A refill keeps the colours; a node that is no event is refused.
  tree.Refresh();
  EXPECT_EQ(image(10), kImageHighlightedEvent + 9);
  EXPECT_FALSE(ToggleEventHighlight(tree.model, Knee(), name, added));
}

}  // namespace

// What a workspace file keeps of the graphs (each pane's signals and zoomed range) graphs the same
// panes again; a workspace added to the open one puts its panes after those shown, up to five.
TEST_F(DataTreeGraphsTest, TheGraphsAWorkspaceKeepsComeBackInTheirPanes) {
  DataViewSignal view;
  ClickTreeLabel(tree.model, Force(), true, false, view);
  panes.zoomed = {{0, true, 0.0f, 0.005f}};
  const std::vector<kw::document::TreeGraphSignal> kept = TreeGraphSignalsOf(tree.model);
  panes.zoomed.clear();
  ASSERT_EQ(kept.size(), 3u);
  EXPECT_EQ(kept[0].pane, 0);
  EXPECT_FLOAT_EQ(kept[0].zoomEnd, 0.005f);
  EXPECT_EQ(kept[2].component, 2);
  EXPECT_EQ(kept[2].zoomStart, kept[2].zoomEnd);

  ClearGraphSelection(tree.model);
  RestoreTreeGraphs(tree.model, kept, true);
  GraphSelectedSignals(tree.model);
  EXPECT_EQ(panes.Titles(), (Strings{"FP1 X", "FP1 Y", "FP1 Z"}));
  ASSERT_TRUE(panes.On(0)->keepRange);
  EXPECT_FLOAT_EQ(panes.On(0)->end, 0.005f);
  EXPECT_FALSE(panes.On(1)->keepRange);

  RestoreTreeGraphs(tree.model, kept, false);
  GraphSelectedSignals(tree.model);
  EXPECT_EQ(panes.Titles(), (Strings{"FP1 X", "FP1 Y", "FP1 Z", "FP1 X", "FP1 Y"}));
  EXPECT_EQ(tree.model.graphCount, 5);
}
