// Make_Line_Graph on three copies of the sample26 walking trial: graphs over whole trials and over
// heel-strike cycles with mean and band, the refusals of the checks and of the placement.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "commands/reports/print_report_command.h"
#include "commands/reports/report_commands_registered.h"
#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "pipeline/pipeline_fixture.h"
#include "reports/image_item.h"
#include "reports/graphs/report_graph.h"
#include "reports/page_view.h"
#include "reports/report_fixture.h"
#include "workspace/workspace_fixture.h"

namespace fs = std::filesystem;

namespace {

// Where the sample is absent the stream yields no bytes and the tests skip themselves.
const fs::path kWalk = fs::path(KESTROVA_TESTDATA) / "c3d" / "c3d.org" / "sample26" / "Walking_Hybrid_2.c3d";
// Turns the strike frames into seconds. Frames count from 1, so frame 120 lies at 119 / 240, about
// 0.496 s.
constexpr float kRate = 240.0f;
// Both gaps are 130 frames, which the cycle test expects as lastFrame - firstFrame of each trace.
constexpr int32_t kStrikes[] = {120, 250, 380};
// Names in the workspace and data table only; the contents come from WalkBytes, so nothing is
// opened under these paths.
const char* const kCopies[] = {"/walk/one.c3d", "/walk/two.c3d", "/walk/three.c3d"};

// The trial's bytes, read once for the binary.
const std::vector<uint8_t>& WalkBytes() {
  // A function-local static is filled at the first call and shared by later ones. If the file
  // cannot be opened, the iterator is at its end at once and the vector is empty, which OpenCopies
  // takes as "no sample".
  static const std::vector<uint8_t> bytes = [] {
    std::ifstream in(kWalk, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }();
  return bytes;
}

class MakeLineGraphTest : public PipelineTest, public WorkspaceFixture {
 protected:
  MakeLineGraphTest() {
    EXPECT_TRUE(kReportCommandsRegistered);
    // The command places its graphs through this global list, and Graphs() reads the same list
    // back.
    g_pObjList = objects.get();
    g_pDataTable = new CDataTable;
  }

  // The three copies, each with right heel strikes; false without the sample.
  bool OpenCopies() {
    // A false return makes the calling test skip. It is also returned when a copy does not open,
    // and copies added before that one stay in the workspace.
    if (WalkBytes().empty()) return false;
    for (const char* name : kCopies) {
      auto* file = new C3DFile(WalkBytes(), g_pDataTable, name);
      // A file that did not open has not been given to the workspace yet, so it is deleted here;
      // after AddFileToWorkspace this function no longer frees it.
      if (file->m_OpenStatus != 0) {
        delete file;
        return false;
      }
      files->AddFileToWorkspace(file);
      auto* events = new CRow(name, "RHS", "", SignalTypes::EVENT_LABEL, 0);
      // An event label holds one value for each occurrence, its time in seconds, hence one
      // component and three samples.
      events->componentsStored = events->componentsUsed = 1;
      for (int32_t frame : kStrikes) events->samples.push_back(static_cast<float>(frame - 1) / kRate);
      EXPECT_TRUE(g_pDataTable->AddSignal(events));
    }
    return true;
  }

  // Keeps the list's order, so Graphs()[1] is the graph added second. The pointers are borrowed
  // from the list.
  std::vector<ReportGraph2D*> Graphs() const {
    std::vector<ReportGraph2D*> graphs;
    for (int32_t i = 0; i < objects->GetSize(); ++i) {
      if (auto* g = dynamic_cast<ReportGraph2D*>(objects->GetAt(i))) graphs.push_back(g);
    }
    return graphs;
  }

  // The command with the given parameters, and page 1, cell 1, 1 against TIME unless they say otherwise.
  static std::string Script(const std::string& extra) {
    // The extra text must end with a line break, because the fallbacks are appended straight
    // behind it.
    std::string text = "Make_Line_Graph\n" + extra;
    for (const char* fallback : {"/PAGE_NUMBER=1\n", "/COLUMN_NUMBER=1\n", "/ROW_NUMBER=1\n",
                                 "/X_DATA_TYPE=FRAME_NUMBERS\n", "/X_DATA_NAME=TIME\n"}) {
      // The key runs up to and including the equals sign: "/ROW_NUMBER=1" gives the 12 characters
      // "/ROW_NUMBER=". A parameter given in extra, even a bad one such as /PAGE_NUMBER=0,
      // therefore keeps its fallback out.
      const std::string key(fallback, std::string(fallback).find('=') + 1);
      if (extra.find(key) == std::string::npos) text += fallback;
    }
    return text + ";\n";
  }

  ReportGlobals globals{kModeReport};
};

TEST_F(MakeLineGraphTest, WholeTrialsGiveATracePerFile) {
  if (!OpenCopies()) GTEST_SKIP() << "The sample trial " << kWalk << " is not here.";
  RunText(Script("/Y_DATA_TYPE=ANALOG\n/Y_DATA_NAME=A002\n/GRAPH_TITLE=Plate 1\n"));
  // On failure the last log line is printed, which usually tells why no graph was added.
  ASSERT_EQ(Graphs().size(), 1u) << (log.entries.empty() ? "" : log.entries.back().text);
  ReportGraph2D& g = *Graphs()[0];
  EXPECT_EQ(g.page, 1);
  EXPECT_EQ(g.title, "Plate 1");
  ASSERT_EQ(g.traces.size(), 3u);
  EXPECT_EQ(g.traces[0].x.signalName, "ANALOGTIME");  // frame times against an analog channel
  // No FILES_TO_GRAPH was given: the template stays empty and all three copies are drawn.
  EXPECT_EQ(g.templates[0].filesToGraph, "");
  // The kind a script without X_AXIS_SCALE gets; "By Explicit Setting" gives 2 in a later test.
  EXPECT_EQ(g.xScaleKind, 3);
  // R_HEEL's vertical component joins the page as a second graph.
  RunText(Script("/COLUMN_NUMBER=2\n/Y_DATA_TYPE=TARGET\n/Y_DATA_NAME=R_HEEL\n/Y_DATA_COMPONENT=Z\n"
                 "/LINE_COLOR=#00FF00\n/LINE_STYLE=dash\n"));
  ASSERT_EQ(Graphs().size(), 2u);
  ReportGraph2D& heel = *Graphs()[1];
  EXPECT_EQ(heel.column, 1);
  ASSERT_EQ(heel.traces.size(), 3u);
  EXPECT_EQ(heel.traces[0].x.signalName, "TIME");
  // Components count from 0, so Z is 2. In the same way COLUMN_NUMBER=2 became column 1 above.
  EXPECT_EQ(heel.templates[0].y.component, 2);
  EXPECT_EQ(heel.templates[0].lineColor, 0x00FF00);
  EXPECT_EQ(heel.templates[0].lineStyle, 1);  // style names match without regard to case
  EXPECT_LT(heel.yMin, heel.yMax);
}

// A processed signal of a named folder at the analog rate (as Jump_Analysis stores the summed
// force, DERIVED::JUMP::VERTICAL_FORCE) is found through Y_DATA_PROCESSED.
TEST_F(MakeLineGraphTest, AProcessedSignalOfANamedFolderIsGraphed) {
  if (!OpenCopies()) GTEST_SKIP() << "The sample trial " << kWalk << " is not here.";
  // The analog channel lends its rates and sample count, so that the made-up signal lies on the
  // trial's analog time base.
  const CRow* analog = g_pDataTable->FindSignal(kCopies[0], "A002", SignalTypes::ANALOG, false, "");
  ASSERT_NE(analog, nullptr);
  auto* force = new CRow(kCopies[0], "VERTICAL_FORCE", "JUMP", SignalTypes::DERIVED, 1);
  force->componentsStored = force->componentsUsed = 1;
  force->rate = analog->rate;
  force->pointRate = analog->pointRate;
  force->samples.assign(analog->samples.size(), 700.0f);
  ASSERT_TRUE(g_pDataTable->AddSignal(force));
  RunText(Script("/Y_DATA_TYPE=DERIVED\n/Y_DATA_NAME=VERTICAL_FORCE\n/Y_DATA_COMPONENT=X\n/Y_DATA_PROCESSED=JUMP\n"
                 "/X_AXIS_SCALE=Global Min to Max\n"));
  ASSERT_EQ(Graphs().size(), 1u) << (log.entries.empty() ? "" : log.entries.back().text);
  // Only the first copy was given the signal, so the other two files add no trace.
  ASSERT_EQ(Graphs()[0]->traces.size(), 1u);
  EXPECT_EQ(Graphs()[0]->traces[0].y.signalName, "VERTICAL_FORCE");
}

TEST_F(MakeLineGraphTest, HeelStrikeCyclesWithMeanAndBand) {
  if (!OpenCopies()) GTEST_SKIP() << "The sample trial " << kWalk << " is not here.";
  const std::string script =
      Script("/Y_DATA_TYPE=TARGET\n/Y_DATA_NAME=R_HEEL\n/Y_DATA_COMPONENT=Z\n/USE_EVENT_RANGE=TRUE\n"
             "/START_EVENT_LABEL=RHS\n/END_EVENT_LABEL=RHS\n/GRAPH_MEAN=TRUE\n/GRAPH_STDDEV=TRUE\n"
             "/MEAN_STDDEV_LINE_STYLE=Dot\n");
  RunText(script);
  ASSERT_EQ(Graphs().size(), 1u);
  ReportGraph2D& g = *Graphs()[0];
  // Three strikes bound two cycles, 120 to 250 and 250 to 380; three files make six traces.
  ASSERT_EQ(g.traces.size(), 6u);  // two cycles per file
  for (const GraphTemplate& trace : g.traces) {
    EXPECT_EQ(trace.lastFrame - trace.firstFrame, 130);
  }
  const GraphTrace& t = g.templates[0];
  ASSERT_TRUE(t.meanY);
  // Cycles are brought to a common length before averaging: 101 points, one for each percent from
  // 0 to 100.
  EXPECT_EQ(t.meanY->GetFrameCount(), 101);
  ASSERT_TRUE(t.stdDevY);
  EXPECT_EQ(t.stdDevFillStyle, 0);
  // Dot is style 2, as dash is 1 for the line style of the first test.
  EXPECT_EQ(t.meanStdDevLineStyle, 2);
  // The same run again adds nothing.
  RunText(script);
  EXPECT_TRUE(Logged("\tError! GRAPH NOT ADDED: A duplicate graph template already exists at that location!"));
  // The refused run changes neither the number of graphs nor the templates of the one already
  // there.
  EXPECT_EQ(Graphs().size(), 1u);
  EXPECT_EQ(g.templates.size(), 1u);
  // An overlapping place of another size is refused, a neighbouring one is free.
  RunText(Script("/COLUMN_SPAN=2\n/Y_DATA_TYPE=TARGET\n/Y_DATA_NAME=L_HEEL\n"));
  EXPECT_TRUE(Logged(
      "\tError! GRAPH NOT ADDED: Both graphs must have the same dimensions, and be placed at the same position!"));
  EXPECT_EQ(Graphs().size(), 1u);
  // Column 2 is still free because the refused graph, which would have spanned columns 1 and 2,
  // left nothing behind.
  RunText(Script("/COLUMN_NUMBER=2\n/Y_DATA_TYPE=TARGET\n/Y_DATA_NAME=L_HEEL\n"));
  EXPECT_EQ(Graphs().size(), 2u);
}

// X_DATA_NAME may be left out against frame numbers: the X signal is then TIME, as the graph
// dialog starts; another X type without a name is still unknown.
TEST_F(MakeLineGraphTest, FrameNumbersWithoutANameAreTheTrialsTime) {
  if (!OpenCopies()) GTEST_SKIP() << "The sample trial " << kWalk << " is not here.";
  // Written out in full because Script() would add X_DATA_NAME=TIME, the very parameter that has
  // to be absent.
  RunText("Make_Line_Graph\n/PAGE_NUMBER=1\n/COLUMN_NUMBER=1\n/ROW_NUMBER=1\n/X_DATA_TYPE=FRAME_NUMBERS\n"
          "/Y_DATA_TYPE=TARGET\n/Y_DATA_NAME=R_HEEL\n/Y_DATA_COMPONENT=Z\n;\n");
  EXPECT_EQ(ErrorCount(), 0);
  ASSERT_EQ(Graphs().size(), 1u);
  ASSERT_EQ(Graphs()[0]->traces.size(), 3u);
  EXPECT_EQ(Graphs()[0]->traces[0].x.signalName, "TIME");
  RunText("Make_Line_Graph\n/PAGE_NUMBER=1\n/COLUMN_NUMBER=2\n/ROW_NUMBER=1\n/X_DATA_TYPE=TARGET\n"
          "/Y_DATA_TYPE=TARGET\n/Y_DATA_NAME=R_HEEL\n;\n");
  EXPECT_TRUE(Logged("\tError! Unknown value for X_DATA_NAME!"));
  EXPECT_EQ(Graphs().size(), 1u);
}

TEST_F(MakeLineGraphTest, AnItemOfAnotherKindRefusesTheGraph) {
  if (!OpenCopies()) GTEST_SKIP() << "The sample trial " << kWalk << " is not here.";
  // Column and row keep their defaults, which is the place Script() asks for with cell 1, 1.
  auto item = std::make_unique<CBitmapReportItem>();
  item->page = 1;
  item->kind = kModeReport;
  objects->Add(std::move(item));
  RunText(Script("/Y_DATA_TYPE=TARGET\n/Y_DATA_NAME=R_HEEL\n"));
  EXPECT_TRUE(Logged("\tError! You cannot mix types of report objects at the same report location!!"));
  EXPECT_TRUE(Graphs().empty());
}

// One run has to report each problem of its parameters, not stop at the first. The P2D case shows
// that a name is looked up under its type: R_HEEL exists, but as a TARGET.
TEST_F(MakeLineGraphTest, ChecksReportEveryProblem) {
  if (!OpenCopies()) GTEST_SKIP() << "The sample trial " << kWalk << " is not here.";
  struct Case {
    std::string parameters;
    std::vector<std::string> messages;
  };
  const Case cases[] = {
      {"/PAGE_NUMBER=0\n/ROW_SPAN=0\n/Y_DATA_TYPE=TARGET\n/Y_DATA_NAME=R_HEEL\n",
       {"\tError! PAGE_NUMBER holds \"0\", which is below 1; the command was not run.",
        "\tError! ROW_SPAN holds \"0\", which is below 1; the command was not run."}},
      {"/LINE_COLOR=#GGHHII\n/MEAN_STDDEV_LINE_COLOR=White\n/Y_DATA_TYPE=TARGET\n/Y_DATA_NAME=R_HEEL\n",
       {"\tError! Didn't recognize the LINE_COLOR!", "\tError! Didn't recognize the MEAN_STDDEV_LINE_COLOR!"}},
      {"/LINE_STYLE=Wavy\n/Y_DATA_TYPE=TARGET\n/Y_DATA_NAME=R_HEEL\n", {"\tError! Didn't recognize the LINE_STYLE!"}},
      {"/Y_DATA_TYPE=SHOE\n/X_AXIS_SCALE=Log\n",
       {"\tError! Unknown value for Y_DATA_TYPE!", "\tError! Unknown value for X_AXIS_SCALE!"}},
      {"/FILES_TO_GRAPH=RUNNING\n/Y_DATA_TYPE=TARGET\n/Y_DATA_NAME=NOSE\n",
       {"\tError! Could not find the tag specified in FILES_TO_GRAPH!", "\tError! Unknown value for Y_DATA_NAME!"}},
      {"/Y_DATA_TYPE=TARGET\n/Y_DATA_NAME=R_HEEL\n/USE_EVENT_RANGE=TRUE\n/START_EVENT_LABEL=LHS\n"
       "/END_EVENT_LABEL=RHS\n",
       {"\tError! Unknown event label for START_EVENT_LABEL!"}},
      {"/Y_DATA_TYPE=P2D\n/Y_DATA_NAME=R_HEEL\n", {"\tError! Unknown value for Y_DATA_NAME!"}},
  };
  for (const Case& c : cases) {
    log.entries.clear();
    RunText(Script(c.parameters));
    for (const std::string& message : c.messages) EXPECT_TRUE(Logged(message)) << message;
    // The list is not emptied between cases, so a graph added by one of them would show up in the
    // later ones too.
    EXPECT_TRUE(Graphs().empty()) << c.parameters;
  }
}

// Explicit scaling is asked for without giving limits, so the axis ranges have to come from the
// data.
TEST_F(MakeLineGraphTest, ExplicitScalingOnANewGraphKeepsTheDataRange) {
  if (!OpenCopies()) GTEST_SKIP() << "The sample trial " << kWalk << " is not here.";
  RunText(Script("/Y_DATA_TYPE=TARGET\n/Y_DATA_NAME=R_HEEL\n/Y_DATA_COMPONENT=Z\n/Y_AXIS_SCALE=By Explicit Setting\n"
                 "/X_AXIS_SCALE=By Explicit Setting\n"));
  ASSERT_EQ(Graphs().size(), 1u);
  const ReportGraph2D& g = *Graphs()[0];
  EXPECT_EQ(g.yScaleKind, 2);
  EXPECT_EQ(g.xScaleKind, 2);
  EXPECT_LT(g.yMin, g.yMax);
  EXPECT_LT(g.xMin, g.xMax);
  // A range left at huge values could still satisfy yMin < yMax; the bound rules that out.
  EXPECT_LT(g.yMax, 1e8f);
}

}  // namespace
