// The report of the sample26 walk made by script: a line graph of the knee angle over the heel-strike
// cycles with the default scalings, as the page's SVG and as the page image drawn from it, also once
// a report template has rebuilt it; and a metric table of the knee's largest flexion per cycle written
// by Export_Metric_Table.
#include "scripted_model_road.h"

#include <memory>

#include "commands/event_creation/event_creation_commands.h"
#include "commands/event_creation/event_services.h"
#include "commands/metric/metric_commands.h"
#include "commands/model_based_data/compute_model_based_data.h"
#include "commands/reports/print_report_command.h"
#include "core/strings.h"
#include "reports/graphs/report_graph.h"
#include "reports/items/metric_table.h"
#include "reports/items/report_item_classes.h"
#include "reports/page_view.h"
#include "workspace/document/document_globals.h"

namespace road {
namespace {

class ReportExportsRoad : public ScriptedModelRoad {
 protected:
  static void SetUpTestSuite() {
    kw::models::AddModelBasedDataCommandFactories();
    kw::events::AddEventCreationCommandFactories();
    kw::commands::AddMetricCommandFactories();
    kw::commands::reports::RegisterReportCommandFactories();
    kw::reports::items::LinkAllReportItemClasses();
    kw::events::InstallEventSearches();  // as the program's engine hooks do
    ScriptedModelRoad::SetUpTestSuite();
    if (workspace_ == nullptr) return;
    g_pWorkspaceFileList->SetSelection(WalkingPath(), false);
    Run("Compute_Model_Based_Data\n/RESULT_NAME=RKNEE_ANGLE\n/FUNCTION=JOINT_ANGLE\n/SEGMENT=RSK\n"
        "/REFERENCE_SEGMENT=RTH\n;\n"
        "Event_Minimum\n/RESULT_EVENT_NAME=RHS\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=R_HEEL\n/SELECT_Z=TRUE\n"
        "/FRAME_WINDOW=60\n;\n");
  }
  static void TearDownTestSuite() {
    ScriptedModelRoad::TearDownTestSuite();
    kw::events::RemoveEventSearches();
  }
  void SetUp() override {
    ScriptedModelRoad::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_EQ(Errors(), "");
    ASSERT_NE(g_pDataTable->FindSignal(WalkingPath(), "RKNEE_ANGLE", SignalTypes::LINK_MODEL_BASED, false, ""), nullptr);
    savedMode_ = g_ApplicationMode;
    g_ApplicationMode = kModeReport;
    view_.InitializeAsGraphView();
  }
  void TearDown() override { g_ApplicationMode = savedMode_; }

  static ReportGraph2D* GraphOnPage(int32_t page) {
    for (int32_t i = 0; i < g_pObjList->GetSize(); ++i) {
      auto* graph = dynamic_cast<ReportGraph2D*>(g_pObjList->GetAt(i));
      if (graph != nullptr && graph->page == page) return graph;
    }
    return nullptr;
  }
  // The page written by Export_Graph as SVG holds a path for every cycle's curve, and the page
  // image rsvg-convert draws from it has the curves' red inside the plot.
  void ExpectCurvesDrawn(int32_t page, const std::string& name) {
    SCOPED_TRACE(name);
    ReportGraph2D* graph = GraphOnPage(page);
    ASSERT_NE(graph, nullptr) << Errors();
    ASSERT_FALSE(graph->traces.empty());
    EXPECT_EQ(graph->xMax, 100.0f);
    EXPECT_EQ(graph->xMin, 0.0f);
    view_.RecalcPageLayout();
    const std::string svg = workspace_->scratch.Path(name + ".svg");
    Run("Export_Graph\n/PAGE_NUMBER=" + std::to_string(page) + "\n/EXPORT_FILENAME=" + svg + "\n;\n");
    ASSERT_TRUE(Logged("\tExported File : " + svg)) << Errors();
    const std::string text = ReadFileText(svg);
    EXPECT_EQ(text.find("NO DATA"), std::string::npos);
    size_t curves = 0;
    for (size_t at = text.find("<path id="); at != std::string::npos; at = text.find("<path id=", at + 1))
      curves += text.compare(text.find("d=\"", at), 5, "d=\"\"/") != 0 ? 1 : 0;
    EXPECT_GE(curves, graph->traces.size());
    view_.currentPage = page;
    view_.PrepareLayoutAtZoom(100);
    const Graph2D::PlotGeometry g = graph->ComputePlotGeometry(100);
    EXPECT_TRUE(SvgPageShowsColourInBox(svg, workspace_->scratch.Path(name + ".png"),
                                        {graph->rect.left + g.plotLeft, -(graph->rect.top + g.plotTop),
                                         graph->rect.left + g.plotRight, -(graph->rect.top + g.plotBottom)},
                                        0))
        << "no curve inside the plot of " << svg;
  }

  kw::reports::CInteractiveGraphView view_;
  int32_t savedMode_ = 0;
};

// Make_Line_Graph with the default X scaling ("Normalize 0% to 100%") draws the knee angle of
// every cycle, and so does the graph a saved report template rebuilds.
TEST_F(ReportExportsRoad, DefaultKneeAngleGraphDrawsItsCyclesAlsoFromItsTemplate) {
  Run("Make_Line_Graph\n/PAGE_NUMBER=3\n/COLUMN_NUMBER=1\n/ROW_NUMBER=1\n/X_DATA_TYPE=FRAME_NUMBERS\n"
      "/X_DATA_NAME=TIME\n/Y_DATA_TYPE=LINK_MODEL_BASED\n/Y_DATA_NAME=RKNEE_ANGLE\n/Y_DATA_COMPONENT=X\n"
      "/LINE_COLOR=Red\n/USE_EVENT_RANGE=TRUE\n/START_EVENT_LABEL=RHS\n/END_EVENT_LABEL=RHS\n;\n");
  ExpectCurvesDrawn(3, "knee graph");
  const std::string rgt = workspace_->scratch.Path("knee graph.rgt");
  ASSERT_TRUE(workspace_->document->SaveReportTemplate(rgt));
  // A template stored while the normalised axis had its limits unset (as graphs made before were)
  // draws as well.
  ReportGraph2D* graph = GraphOnPage(3);
  graph->xMax = -1e9f;
  graph->xMin = 1e9f;
  const std::string unset = workspace_->scratch.Path("knee graph unset.rgt");
  ASSERT_TRUE(workspace_->document->SaveReportTemplate(unset));
  for (const std::string& path : {rgt, unset}) {
    g_pObjList->RemoveAndDelete(GraphOnPage(3));
    ASSERT_TRUE(workspace_->document->ReadReportTemplate(path, 0, false));
    ExpectCurvesDrawn(3, fs::path(path).stem().string() + " from its template");
  }
  while (ReportGraph2D* left = GraphOnPage(3)) g_pObjList->RemoveAndDelete(left);
}

// Export_Metric_Table finds the report's metric table where it stands and writes its cells: the
// label and the knee's largest flexion of every cycle (negative in the model's convention), as
// Metric_Minimum computed them.
TEST_F(ReportExportsRoad, MetricTableOfThePeakKneeFlexionIsExported) {
  Run("Metric_Minimum\n/RESULT_METRIC_NAME=RKNEE_FLEXION\n/SIGNAL_TYPES=LINK_MODEL_BASED\n/SIGNAL_NAMES=RKNEE_ANGLE\n"
      "/SIGNAL_COMPONENTS=X\n/EVENT_SEQUENCE=RHS+RHS\n;\n");
  const CRow* flexion = g_pDataTable->FindSignal(WalkingPath(), "RKNEE_FLEXION", SignalTypes::METRIC, true, "");
  ASSERT_NE(flexion, nullptr) << Errors();
  ASSERT_FALSE(flexion->samples.empty());
  auto table = std::make_unique<CTextItem>();
  table->page = 4;
  table->column = 1;
  table->row = 2;
  table->SetColumnCount(2);
  ReportCellContent label;
  label.label = "Knee flexion";
  table->AddCell(1, 1, 0, 0, label);
  ReportCellContent value;
  value.source = WalkingPath();
  value.signalName = "RKNEE_FLEXION";
  value.precision = 2;
  table->AddCell(2, 1, 0, 0, value);
  CTextItem* placed = table.get();
  g_pObjList->Add(std::move(table));

  const std::string path = workspace_->scratch.Path("knee table.txt");
  Run("Export_Metric_Table\n/PAGE_NUMBER=4\n/COLUMN_NUMBER=2\n/ROW_NUMBER=3\n/EXPORT_FILENAME=" + path + "\n;\n");
  const std::string text = ReadFileText(path);
  EXPECT_EQ(text.rfind("Knee flexion\t", 0), 0u) << text << Errors();
  for (float v : flexion->samples) EXPECT_NE(text.find(FormatStdString("%.2f", static_cast<double>(v))), std::string::npos) << text;
  EXPECT_EQ(text, placed->ExportTableText());
  // A place without a table says so and writes nothing.
  const std::string none = workspace_->scratch.Path("no table.txt");
  Run("Export_Metric_Table\n/PAGE_NUMBER=4\n/COLUMN_NUMBER=1\n/ROW_NUMBER=3\n/EXPORT_FILENAME=" + none + "\n;\n");
  EXPECT_TRUE(Logged("\tWarning! Did not find any table at specified location!"));
  EXPECT_FALSE(fs::exists(none));
  g_pObjList->RemoveAndDelete(placed);
}

// A label of the report's metric table that holds a tab and line ends (a template's text of two
// lines) stays one cell of its line in the exported text: each is a blank, every line of the
// table keeps its two cells, and a warning names the file, the cell and the label as it was.
TEST_F(ReportExportsRoad, AMetricTableLabelOfSeveralLinesStaysInItsCell) {
  auto table = std::make_unique<CTextItem>();
  table->page = 4;
  table->column = 1;
  table->row = 2;
  table->SetColumnCount(2);
  table->SetRowCount(2);
  ReportCellContent label;
  label.label = "Knee\tflexion\r\n(max)";
  table->AddCell(1, 1, 0, 0, label);
  ReportCellContent last;
  last.label = "end\n";
  table->AddCell(2, 2, 0, 0, last);
  CTextItem* placed = table.get();
  g_pObjList->Add(std::move(table));
  const std::string path = workspace_->scratch.Path("labels.txt");
  Run("Export_Metric_Table\n/PAGE_NUMBER=4\n/COLUMN_NUMBER=2\n/ROW_NUMBER=3\n/EXPORT_FILENAME=" + path + "\n;\n");
  EXPECT_EQ(ReadFileText(path), "Knee flexion  (max)\t\t\r\n\tend \t\r\n") << Errors();
  EXPECT_TRUE(Logged("\tWarning! " + path + ": the text of row 1, column 1 \"Knee\\tflexion\\r\\n(max)\" holds a tab or a "
                     "line end, which a cell of the text cannot hold; it is written \"Knee flexion  (max)\""));
  EXPECT_TRUE(Logged("\tWarning! " + path + ": the text of row 2, column 2 \"end\\n\" holds a tab or a line end, which a "
                     "cell of the text cannot hold; it is written \"end \""));
  g_pObjList->RemoveAndDelete(placed);
}

}  // namespace
}  // namespace road
