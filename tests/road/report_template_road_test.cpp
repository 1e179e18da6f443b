// A report template made on the sample26 walk and opened where only another trial is open: its
// graphs take their curves and its metric table its values from that trial by the signals' names,
// a signal no open trial has is named once, Append puts its pages after the report's, and a
// truncated template changes nothing.
#include "scripted_model_road.h"

#include <fstream>
#include <memory>

#include "commands/event_creation/event_creation_commands.h"
#include "commands/event_creation/event_services.h"
#include "commands/file_management/file_management_commands.h"
#include "commands/metric/metric_commands.h"
#include "commands/model_based_data/compute_model_based_data.h"
#include "commands/reports/print_report_command.h"
#include "core/number_text.h"
#include "reports/graphs/report_graph.h"
#include "reports/items/metric_table.h"
#include "reports/items/report_item_classes.h"
#include "reports/page_view.h"
#include "workspace/document/document_globals.h"

namespace road {
namespace {

// The signals of one trial the report shows: the right knee and hip angles, the heel strikes and
// the knee's largest flexion per cycle.
std::string TrialSignals(const std::string& trial) {
  return "Select_Active_File\n/FILE_NAME=" + trial +
         "\n;\nCompute_Model_Based_Data\n/RESULT_NAME=RKNEE_ANGLE\n/FUNCTION=JOINT_ANGLE\n/SEGMENT=RSK\n"
         "/REFERENCE_SEGMENT=RTH\n;\nCompute_Model_Based_Data\n/RESULT_NAME=RHIP_ANGLE\n/FUNCTION=JOINT_ANGLE\n"
         "/SEGMENT=RTH\n/REFERENCE_SEGMENT=RPV\n;\nEvent_Minimum\n/RESULT_EVENT_NAME=RHS\n/SIGNAL_TYPES=TARGET\n"
         "/SIGNAL_NAMES=R_HEEL\n/SELECT_Z=TRUE\n/FRAME_WINDOW=60\n;\nMetric_Minimum\n/RESULT_METRIC_NAME=RKNEE_FLEXION\n"
         "/SIGNAL_TYPES=LINK_MODEL_BASED\n/SIGNAL_NAMES=RKNEE_ANGLE\n/SIGNAL_COMPONENTS=X\n/EVENT_SEQUENCE=RHS+RHS\n;\n";
}

std::string CycleGraph(int page, const std::string& signal, const std::string& colour) {
  return "Make_Line_Graph\n/PAGE_NUMBER=" + std::to_string(page) +
         "\n/COLUMN_NUMBER=1\n/ROW_NUMBER=1\n/X_DATA_TYPE=FRAME_NUMBERS\n/X_DATA_NAME=TIME\n"
         "/Y_DATA_TYPE=LINK_MODEL_BASED\n/Y_DATA_NAME=" +
         signal + "\n/Y_DATA_COMPONENT=X\n/LINE_COLOR=" + colour +
         "\n/USE_EVENT_RANGE=TRUE\n/START_EVENT_LABEL=RHS\n/END_EVENT_LABEL=RHS\n;\n";
}

class ReportTemplateRoad : public GaitSamplesRoad {
 protected:
  static void SetUpTestSuite() {
    kw::commands::AddMetricCommandFactories();
    kw::commands::reports::RegisterReportCommandFactories();
    kw::reports::items::LinkAllReportItemClasses();
    GaitSamplesRoad::SetUpTestSuite();
  }
  void SetUp() override {
    GaitSamplesRoad::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    savedMode_ = g_ApplicationMode;
    g_ApplicationMode = kModeReport;
    view_.InitializeAsGraphView();
  }
  void TearDown() override { g_ApplicationMode = savedMode_; }

  static std::vector<KWObject*> ReportItems() {
    std::vector<KWObject*> items;
    for (int32_t i = 0; i < g_pObjList->GetSize(); ++i)
      if (dynamic_cast<IWorkspaceReportItem*>(g_pObjList->GetAt(i)) != nullptr) items.push_back(g_pObjList->GetAt(i));
    return items;
  }
  static void RemoveReportItems() {
    for (KWObject* item : ReportItems()) g_pObjList->RemoveAndDelete(item);
  }
  static ReportGraph2D* GraphOnPage(int32_t page, const std::string& signal) {
    for (KWObject* item : ReportItems())
      if (auto* graph = dynamic_cast<ReportGraph2D*>(item);
          graph != nullptr && graph->page == page && !graph->templates.empty() && graph->templates[0].y.signalName == signal)
        return graph;
    return nullptr;
  }
  // The page's SVG holds the graph's curves of the trial, and the page image drawn from it shows
  // the curve's colour (channel 0 red, 2 blue) inside the plot.
  void ExpectTrialCurves(int32_t page, const std::string& signal, const std::string& trial, int channel) {
    SCOPED_TRACE(signal);
    ReportGraph2D* graph = GraphOnPage(page, signal);
    ASSERT_NE(graph, nullptr);
    ASSERT_FALSE(graph->traces.empty());
    for (const GraphTemplate& curve : graph->traces) EXPECT_EQ(curve.y.fileName, trial);
    view_.RecalcPageLayout();
    const std::string svg = workspace_->scratch.Path(signal + ".svg");
    Run("Export_Graph\n/PAGE_NUMBER=" + std::to_string(page) + "\n/EXPORT_FILENAME=" + svg + "\n;\n");
    const std::string text = ReadFileText(svg);
    EXPECT_NE(text.find("<path id="), std::string::npos);
    view_.currentPage = page;
    view_.PrepareLayoutAtZoom(100);
    const Graph2D::PlotGeometry g = graph->ComputePlotGeometry(100);
    EXPECT_TRUE(SvgPageShowsColourInBox(svg, workspace_->scratch.Path(signal + ".png"),
                                        {graph->rect.left + g.plotLeft, -(graph->rect.top + g.plotTop),
                                         graph->rect.left + g.plotRight, -(graph->rect.top + g.plotBottom)},
                                        channel));
  }

  kw::reports::CInteractiveGraphView view_;
  int32_t savedMode_ = 0;
};

TEST_F(ReportTemplateRoad, ATemplateMadeOnOneTrialDrawsAnother) {
  Run(TrialSignals(WalkingPath()));
  Run("Compute_Model_Based_Data\n/RESULT_NAME=LKNEE_ANGLE\n/FUNCTION=JOINT_ANGLE\n/SEGMENT=LSK\n"
      "/REFERENCE_SEGMENT=LTH\n;\n");
  Run(CycleGraph(1, "RKNEE_ANGLE", "Red") + CycleGraph(2, "RHIP_ANGLE", "Blue"));
  Run("Make_Line_Graph\n/PAGE_NUMBER=2\n/COLUMN_NUMBER=2\n/ROW_NUMBER=1\n/X_DATA_TYPE=FRAME_NUMBERS\n/X_DATA_NAME=TIME\n"
      "/Y_DATA_TYPE=LINK_MODEL_BASED\n/Y_DATA_NAME=LKNEE_ANGLE\n/Y_DATA_COMPONENT=X\n;\n");
  ASSERT_EQ(Errors(), "");
  auto table = std::make_unique<CTextItem>();
  table->page = 2;
  table->column = 1;
  table->row = 3;
  ReportCellContent flexion;
  flexion.source = "ALL_FILES";
  flexion.signalName = "RKNEE_FLEXION";
  flexion.precision = 3;
  table->AddCell(1, 1, 0, 0, flexion);
  g_pObjList->Add(std::move(table));
  const std::string rgt = workspace_->scratch.Path("walk report.rgt");
  ASSERT_TRUE(workspace_->document->SaveReportTemplate(rgt));

  // A second trial in place of the first: the walk under another name, with its own signals and no
  // left knee angle.
  RemoveReportItems();
  const std::string second = workspace_->scratch.Path("Walking_B.c3d");
  fs::copy_file(WalkingPath(), second);
  g_pWorkspaceFileList->RemoveFile(WalkingPath());
  OpenFileIntoWorkspace(second);
  Run("Assign_Model_File\n/MOTION_FILE_NAMES=" + second + "\n;\n" + TrialSignals(second));
  ASSERT_EQ(Errors(), "");

  ASSERT_TRUE(workspace_->document->ReadReportTemplate(rgt, 0, false));
  EXPECT_EQ(workspace_->document->ReportTemplateNote(),
            "\tWarning! The report template " + rgt +
                " shows signals that no open trial has, so they are not drawn: LINK_MODEL_BASED::ORIGINAL::LKNEE_ANGLE.");
  ExpectTrialCurves(1, "RKNEE_ANGLE", second, 0);
  ExpectTrialCurves(2, "RHIP_ANGLE", second, 2);
  const CRow* metric = g_pDataTable->FindSignal(second, "RKNEE_FLEXION", SignalTypes::METRIC, true, "");
  ASSERT_NE(metric, nullptr);
  CTextItem* read = nullptr;
  for (KWObject* item : ReportItems()) read = read != nullptr ? read : dynamic_cast<CTextItem*>(item);
  ASSERT_NE(read, nullptr);
  const std::string cells = read->ExportTableText();
  for (float v : metric->samples) EXPECT_NE(cells.find(kw::core::FormatFixed(v, 3)), std::string::npos) << cells;

  // Appended twice to an empty report: four pages, the second copy after the first.
  RemoveReportItems();
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(workspace_->document->ReadReportTemplate(rgt, view_.GetHighestReportPage(), true));
  EXPECT_EQ(view_.GetHighestReportPage(), 4);
  EXPECT_NE(GraphOnPage(3, "RKNEE_ANGLE"), nullptr);
  EXPECT_NE(GraphOnPage(4, "RHIP_ANGLE"), nullptr);

  // A truncated template is refused with one "Error!" line and the report stays as it was.
  const std::string bytes = ReadFileText(rgt);
  const std::string cut = workspace_->scratch.Path("cut.rgt");
  std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
  const size_t items = ReportItems().size();
  workspace_->ui.boxes.clear();
  EXPECT_FALSE(workspace_->document->ReadReportTemplate(cut, 0, false));
  EXPECT_EQ(workspace_->document->ReportTemplateNote().rfind("\tError! The report template " + cut + " was not read", 0), 0u)
      << workspace_->document->ReportTemplateNote();
  EXPECT_EQ(ReportItems().size(), items);
  EXPECT_EQ(view_.GetHighestReportPage(), 4);
  ASSERT_EQ(workspace_->ui.boxes.size(), 1u);
  RemoveReportItems();
}

}  // namespace
}  // namespace road
