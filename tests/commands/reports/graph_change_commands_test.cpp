// The commands that change graphs, on the sample26 walking trial: Modify_Line_Graph's scales and
// refused limits, Modify_Report_Graph_Entities retargeting R_HEEL to L_HEEL with its dialog's
// entity texts, and the data-tree pane commands through a recording pane seam.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "commands/reports/graph_entities_command.h"
#include "commands/reports/graph_pane_seam.h"
#include "commands/reports/report_commands_registered.h"
#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "pipeline/pipeline_fixture.h"
#include "reports/graphs/report_graph.h"
#include "reports/report_fixture.h"
#include "workspace/workspace_fixture.h"

namespace fs = std::filesystem;

namespace {

const fs::path kTrial = fs::path(KESTROVA_TESTDATA) / "c3d" / "c3d.org" / "sample26" / "Walking_Hybrid_2.c3d";

// Records what the pane commands ask of the data tree; `refuse` answers false.
class RecordingPanes : public kw::commands::reports::IGraphPaneSignals {
 public:
  void RefreshTree() override { ++refreshes; }
  bool GraphSignalInPane(SignalType, const std::string& name, bool processed, const std::string& folder,
                         int32_t component, int32_t pane, int32_t place, float zoomStart, float zoomEnd) override {
    calls.push_back(FormatStdString("graph %s %d %s %d at %d,%d zoom %g..%g", name.c_str(), processed ? 1 : 0,
                                    folder.c_str(), component, pane, place, zoomStart, zoomEnd));
    return !refuse;
  }
  void RemovePaneSignals(int32_t pane, int32_t place) override {
    calls.push_back(FormatStdString("remove %d,%d", pane, place));
  }
  std::vector<std::string> calls;
  int refreshes = 0;
  bool refuse = false;
};

class GraphChangeCommandsTest : public PipelineTest, public WorkspaceFixture {
 protected:
  GraphChangeCommandsTest() {
    EXPECT_TRUE(kReportCommandsRegistered);
    g_pObjList = objects.get();
    g_pDataTable = new CDataTable;
  }

  bool OpenTrial() {
    std::ifstream in(kTrial, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    if (bytes.empty()) return false;
    auto* file = new C3DFile(bytes, g_pDataTable, "/walk/trial.c3d");
    if (file->m_OpenStatus != 0) {
      delete file;
      return false;
    }
    files->AddFileToWorkspace(file);
    return true;
  }
  ReportGraph2D* Graph() const {
    for (int32_t i = 0; i < objects->GetSize(); ++i) {
      if (auto* g = dynamic_cast<ReportGraph2D*>(objects->GetAt(i))) return g;
    }
    return nullptr;
  }
  // A heel graph against TIME at page 1, cell 1, 1 spanning two columns.
  ReportGraph2D* MakeHeelGraph() {
    RunText("Make_Line_Graph\n/PAGE_NUMBER=1\n/COLUMN_NUMBER=1\n/ROW_NUMBER=1\n/COLUMN_SPAN=2\n"
            "/X_DATA_TYPE=FRAME_NUMBERS\n/X_DATA_NAME=TIME\n/Y_DATA_TYPE=TARGET\n/Y_DATA_NAME=R_HEEL\n"
            "/Y_DATA_COMPONENT=Z\n;\n");
    return Graph();
  }

  ReportGlobals globals{kModeReport};
};

TEST_F(GraphChangeCommandsTest, ModifyLineGraphSetsScalesAndRefusesBadLimits) {
  if (!OpenTrial()) GTEST_SKIP() << "The sample trial " << kTrial << " is not here.";
  ReportGraph2D* graph = MakeHeelGraph();
  ASSERT_NE(graph, nullptr);
  graph->SetTitle("Heel");
  graph->yScientific = true;
  // Column 2 is covered by the graph, which starts in column 1.
  const std::string place = "Modify_Line_Graph\n/PAGE_NUMBER=1\n/COLUMN_NUMBER=2\n/ROW_NUMBER=1\n";
  RunText(place + "/X_AXIS_SCALE=BY EXPLICIT SETTING\n/X_AXIS_MIN=0\n/X_AXIS_MAX=2*50\n/X_AXIS_LABEL=Time (s)\n;\n");
  EXPECT_TRUE(Logged("\tXmin = 0.000000"));
  EXPECT_TRUE(Logged("\tXmax = 100.000000"));
  EXPECT_TRUE(Logged("\tCommand completed successfully"));
  EXPECT_EQ(graph->xScaleKind, 2);
  EXPECT_FLOAT_EQ(graph->xMin, 0.0f);
  EXPECT_FLOAT_EQ(graph->xMax, 100.0f);
  EXPECT_EQ(graph->title, "Heel");  // an empty title changes nothing
  EXPECT_EQ(graph->xLabel, "Time (s)");
  EXPECT_FALSE(graph->yScientific);  // the default turns it off
  // A limit written with an exponent is the number it writes.
  RunText(place + "/X_AXIS_SCALE=BY EXPLICIT SETTING\n/X_AXIS_MIN=1e1\n/X_AXIS_MAX=2E2\n;\n");
  EXPECT_TRUE(Logged("\tXmin = 10.000000"));
  EXPECT_FLOAT_EQ(graph->xMin, 10.0f);
  EXPECT_FLOAT_EQ(graph->xMax, 200.0f);
  EXPECT_EQ(graph->yScaleKind, 1);

  // Limits that give no number, or in the wrong order, change nothing.
  const char* refused[] = {"/Y_AXIS_MIN=\n/Y_AXIS_MAX=10\n", "/Y_AXIS_MIN=abc+\n/Y_AXIS_MAX=10\n",
                           "/Y_AXIS_MIN=10\n/Y_AXIS_MAX=10\n"};
  for (const char* limits : refused) {
    log.entries.clear();
    RunText(place + "/GRAPH_TITLE=Changed\n/X_AXIS_SCALE=Global Min to Max\n/Y_AXIS_SCALE=By Explicit Setting\n" +
            limits + ";\n");
    EXPECT_GE(ErrorCount(), 1) << limits;
    EXPECT_EQ(graph->title, "Heel") << limits;
    EXPECT_EQ(graph->xScaleKind, 2) << limits;
    EXPECT_FALSE(Logged("\tCommand completed successfully")) << limits;
  }
  RunText(place + "/Y_AXIS_SCALE=By Explicit Setting\n/Y_AXIS_MIN=-5\n/Y_AXIS_MAX=2^3\n/Y_USE_SCIENTIFIC_NOTATION=TRUE\n;\n");
  EXPECT_EQ(graph->yScaleKind, 2);
  EXPECT_FLOAT_EQ(graph->yMin, -5.0f);
  EXPECT_FLOAT_EQ(graph->yMax, 8.0f);
  EXPECT_TRUE(graph->yScientific);
  EXPECT_EQ(graph->xScaleKind, 3);  // the default scaling of X normalises
}

TEST_F(GraphChangeCommandsTest, GraphEntitiesRetargetTheHeelAndRebuildTheCurves) {
  if (!OpenTrial()) GTEST_SKIP() << "The sample trial " << kTrial << " is not here.";
  ReportGraph2D* graph = MakeHeelGraph();
  ASSERT_NE(graph, nullptr);
  ASSERT_EQ(graph->traces.size(), 1u);
  EXPECT_EQ(kw::commands::reports::GraphEntityTexts(*graph),
            (std::vector<std::string>{"FRAME_NUMBERS::ORIGINAL::TIME::0", "TARGET::ORIGINAL::R_HEEL::Z"}));

  RunText("Modify_Report_Graph_Entities\n/PAGE_NUMBER=1\n/COLUMN_NUMBER=1\n/ROW_NUMBER=1\n/ENTITY_NUMBER=7\n"
          "/Y_DATA_TYPE_OLD=TARGET\n/Y_DATA_FOLDER_OLD=original\n/Y_DATA_NAME_OLD=r_heel\n/Y_DATA_COMPONENT_OLD=Z\n"
          "/Y_DATA_TYPE_NEW=TARGET\n/Y_DATA_FOLDER_NEW=ORIGINAL\n/Y_DATA_NAME_NEW=L_HEEL\n/Y_DATA_COMPONENT_NEW=Z\n;\n");
  EXPECT_TRUE(Logged("\tCommand completed successfully"));
  EXPECT_EQ(graph->templates[0].y.signalName, "L_HEEL");
  ASSERT_EQ(graph->traces.size(), 1u);  // the old curve went, the new one came
  EXPECT_EQ(graph->traces[0].y.signalName, "L_HEEL");
  EXPECT_GT(graph->traces[0].lastFrame, graph->traces[0].firstFrame);
  EXPECT_EQ(graph->templates[0].x.signalName, "TIME");  // no X parameters: X stays

  // A component text that is neither a letter nor a number is -1, which no Z curve carries.
  RunText("Modify_Report_Graph_Entities\n/PAGE_NUMBER=1\n/COLUMN_NUMBER=1\n/ROW_NUMBER=1\n"
          "/Y_DATA_TYPE_OLD=TARGET\n/Y_DATA_FOLDER_OLD=ORIGINAL\n/Y_DATA_NAME_OLD=L_HEEL\n/Y_DATA_COMPONENT_OLD=ALL\n"
          "/Y_DATA_TYPE_NEW=TARGET\n/Y_DATA_FOLDER_NEW=ORIGINAL\n/Y_DATA_NAME_NEW=R_HEEL\n/Y_DATA_COMPONENT_NEW=Z\n;\n");
  EXPECT_EQ(graph->templates[0].y.signalName, "L_HEEL");
}

TEST(GraphEntityTexts, SplitIntoAnAddress) {
  struct Case {
    const char* text;
    GraphEntityAddress expected;
  };
  const GraphEntityAddress before{"old type", "old folder", "old name", "old component"};
  const Case cases[] = {
      {"", before},
      {"TARGET", before},
      {"TARGET::ORIGINAL::R_HEEL::Z", {"TARGET", "ORIGINAL", "R_HEEL", "Z"}},
      {"TARGET::PROCESSED::R_HEEL", {"TARGET", "PROCESSED", "R_HEEL", "old component"}},
      {"TARGET::ORIGINAL::R_HEEL::", {"TARGET", "ORIGINAL", "R_HEEL", "old component"}},
      {"LINK_MODEL_BASED::", {"LINK_MODEL_BASED", "old folder", "old name", "old component"}},
  };
  for (const Case& c : cases) {
    GraphEntityAddress address = before;
    kw::commands::reports::SplitEntityText(c.text, address);
    EXPECT_EQ(address, c.expected) << c.text;
  }
}

TEST_F(GraphChangeCommandsTest, PaneCommandsGoThroughTheSeam) {
  if (!OpenTrial()) GTEST_SKIP() << "The sample trial " << kTrial << " is not here.";
  const std::string heels =
      "Interactive_Graph_Signals\n/SIGNAL_TYPES=TARGET+TARGET\n/SIGNAL_NAMES=R_HEEL+L_HEEL\n/SIGNAL_COMPONENTS=Z\n";
  RunText(heels + "/GRAPH_INDEX=1\n;\n");
  EXPECT_TRUE(Logged("\tError! Interactive_Graph_Signals: there is no data tree whose graphs it could change."));

  RecordingPanes panes;
  kw::commands::reports::IGraphPaneSignals* previous = kw::commands::reports::SetGraphPaneSignals(&panes);
  // Each signal replaces the one before it at pane 2, place 1, with the zoom kept.
  RunText(heels + "/GRAPH_INDEX=2\n/GRAPH_SUBINDEX=1\n/REPLACE_CURRENT=TRUE\n/ZOOM_START_TIME=1.5\n/ZOOM_END_TIME=3\n;\n");
  EXPECT_EQ(panes.calls, (std::vector<std::string>{"remove 1,0", "graph R_HEEL 0  2 at 1,0 zoom 1.5..3", "remove 1,0",
                                                   "graph L_HEEL 0  0 at 1,0 zoom 1.5..3"}));
  EXPECT_EQ(panes.refreshes, 2);
  // A new pane at the end; an expression without a value gives the missing mark.
  panes.calls.clear();
  panes.refuse = true;
  RunText("Interactive_Graph_Signals\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=R_HEEL\n"
          "/ZOOM_START_TIME=METRIC::PROCESSED::NO_SUCH_TIME\n;\n");
  EXPECT_EQ(panes.calls, (std::vector<std::string>{"graph R_HEEL 0  0 at -1,-1 zoom -999999..0"}));
  EXPECT_TRUE(Logged("\tWarning! No such signal or maximum amount of graphed signals exceeded! (R_HEEL)"));
  // A zoom time that is no number is refused naming it, and nothing is graphed.
  panes.calls.clear();
  for (const char* zoom :
       {"/ZOOM_START_TIME=1,5\n", "/ZOOM_END_TIME=1e400\n", "/ZOOM_START_TIME=12abc\n", "/ZOOM_START_TIME=abc+\n"}) {
    RunText("Interactive_Graph_Signals\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=R_HEEL\n" + std::string(zoom) + ";\n");
    EXPECT_TRUE(ErrorWith(std::string(zoom).substr(1, std::string(zoom).find('=') - 1) + " holds")) << zoom;
  }
  EXPECT_TRUE(panes.calls.empty());

  panes.calls.clear();
  RunText("Interactive_Remove_Graph_Signals\n/SELECTED_INDEX=2\n;\nInteractive_Remove_Graph_Signals\n"
          "/SELECTED_INDEX=1\n/SELECTED_SUBINDEX=3\n;\nInteractive_Remove_Graph_Signals\n/SELECTED_INDEX=0\n;\n");
  EXPECT_EQ(panes.calls, (std::vector<std::string>{"remove 1,-1", "remove 0,2"}));
  kw::commands::reports::SetGraphPaneSignals(previous);
}

}  // namespace
