// The program as a new user meets it on the sample26 trials: commands run from the Workshop show
// their results in the data tree at once.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <ostream>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "app/application_modes.h"
#include "app/dialog_bars.h"
#include "app/document_adapter.h"
#include "app/kestrova_application.h"
#include "app/main_frame.h"
#include "app/main_menu.h"
#include "app/model_document_commands.h"
#include "data/data_table.h"
#include "data/row.h"
#include "datatree/ui/data_tree_bar.h"
#include "pipeline/ui/text_dialogs.h"
#include "pipeline/ui/workshop_window.h"
#include "dialog_fit.h"
#include "program_session_fixture.h"
#include "support/shell_test_support.h"
#include "reports/graphs/graph2d.h"
#include "reports/graphs/report_graph.h"
#include "reports/page_view.h"
#include "reports/ui/page_export.h"
#include "reports/ui/report_printer.h"
#include "reports/ui/report_view.h"
#include "support/command_output.h"
#include "support/modal_dialog_driver.h"
#include "app/mode_tab_bar.h"
#include "app/workspace_status_bar.h"
#include "support/sample26.h"
#include "workspace/document/document_globals.h"
#include "workspace/document/kestrova_doc.h"
#include "workspace/object_list.h"
#include "workspace/file_list.h"
#include "workspace/workspace_model.h"
#include "workspace/document/brevant_doc.h"
#include "workspace/name_clash.h"
#include "kestrova_test_paths.h"

using kw::app::CKestrovaApp;
using kw::app::ProgramSession;
namespace fs = std::filesystem;

namespace {

using sample26::SampleFolder;
using sample26::Standing;
using sample26::Walking;
const fs::path kSamples = KESTROVA_SAMPLES;
// The shipped trials, beside the template and the gait script that reads it from their folder.
std::string ShippedStanding() { return (kSamples / "Standing_Hybrid_2.c3d").string(); }
std::string ShippedWalking() { return (kSamples / "Walking_Hybrid_2.c3d").string(); }

// The shipped lower-body model on the standing trial, assigned to the walk.
std::string ModelOnTheWalk() {
  return "Create_Hybrid_Model\n/CALIBRATION_FILE=" + Standing() + "\n;\nApply_Model_Template\n/MODEL_TEMPLATE=" +
         (kSamples / "lower_body.mdh").string() + "\n;\nAssign_Model_File\n/MOTION_FILE_NAMES=" + Walking() + "\n;\n";
}

// The document's file dialogs answered by the test.
class FirstUseDialogs : public AnsweredFileDialogs<IDocumentDialogs> {
 public:
  // The files the model dialogs choose, in turn.
  std::deque<std::string> modelFiles;
  std::optional<std::string> ChooseModelFileToOpen(const ModelFileDialogRequest&) override {
    if (modelFiles.empty()) return std::nullopt;
    std::string path = modelFiles.front();
    modelFiles.pop_front();
    return path;
  }
};

// What a workspace holds as the user sees it: each object-list file (its name, whether it is a
// model's calibration trial, its model), the models, the selection, the report's pages and graphs.
struct WorkspaceView {
  std::vector<std::string> files;
  std::vector<std::string> registered;  // the motion files the file bar lists
  std::vector<std::string> models;
  std::vector<std::string> selected;
  std::string active;
  int reportPages = 0;
  int reportGraphs = 0;
  bool operator==(const WorkspaceView&) const = default;
};

std::ostream& operator<<(std::ostream& out, const WorkspaceView& view) {
  for (const auto& [title, items] : {std::pair{"files", &view.files}, {"registered", &view.registered}, {"models", &view.models}, {"selected", &view.selected}}) {
    out << title << ":";
    for (const std::string& item : *items) out << " [" << item << "]";
    out << "\n";
  }
  return out << "active [" << view.active << "], report pages " << view.reportPages << ", graphs " << view.reportGraphs
             << "\n";
}

class FirstUseTest : public ShellTest {
 protected:
  void SetUp() override {
    if (!fs::exists(Standing()) || !fs::exists(Walking())) GTEST_SKIP() << "no sample26 trials under " << SampleFolder();
  }
  void Start(const std::vector<std::string>& files) {
    frame = StartProgram(*app, *session, dialogs, settings.folder.path(), files);
    ASSERT_NE(frame, nullptr);
    frame->show();
    frame->SwitchToMode(kw::app::MODE_EVENT_PROCESSING, false);  // the tab with the data tree
    QApplication::processEvents();
  }
  void TearDown() override {
    if (app) app->ExitInstance();
  }
  // Ends the program and starts it again on the files.
  void Restart(const std::vector<std::string>& files) {
    EndProgram(app, session);
    Start(files);
  }
  // Saves the workspace with File > Save As, then opens it again as a user does, from the command
  // line and with File > Open, checking each reopened program.
  void SaveAndReopen(const std::string& name, const std::function<void()>& check) {
    const std::string path = settings.folder.File(name);
    dialogs.savePath = path;
    ASSERT_TRUE(frame->Router().Dispatch(kw::app::ID_FILE_SAVE_AS));
    ASSERT_TRUE(fs::exists(path));
    {
      SCOPED_TRACE("from the command line");
      Restart({path});
      check();
    }
    SCOPED_TRACE("from File > Open");
    Restart({});
    dialogs.motionFiles = {path};
    ASSERT_TRUE(frame->Router().Dispatch(kw::app::ID_FILE_OPEN));
    check();
  }

  WorkspaceView View() const {
    WorkspaceView view;
    CWorkspaceFileList& files = *g_pWorkspaceFileList;
    for (int32_t i = 0; i < files.GetObjectListMotionFileCount(); ++i) {
      const ZIdCapDataFile* file = files.GetObjectListMotionFileAt(i);
      view.files.push_back(file->GetFileName() + (IsCalibrationFile(file) ? " (calibration)" : "") + " model " +
                           file->GetModelName());
    }
    view.registered = files.sortedNames;
    for (IWorkspaceLinkModel* model : CWorkspaceModelList::Models(files.objectList)) view.models.push_back(model->GetName());
    for (int32_t i = 0; i < files.GetSelectedCount(); ++i) view.selected.push_back(files.GetSelectedName(i));
    if (files.GetActiveFile() != nullptr) view.active = files.GetActiveFile()->GetFileName();
    view.reportPages = session->Adapter().ReportPageEntries();
    for (int32_t i = 0; i < g_pObjList->GetSize(); ++i) view.reportGraphs += dynamic_cast<ReportGraph2D*>(g_pObjList->GetAt(i)) != nullptr;
    return view;
  }

  // Runs the script from the Workshop as its recent-script list does; the results window's text.
  std::string RunInWorkshop(const std::string& script) {
    return RunScriptInWorkshop(*session, settings.folder.File("first_use.kss"), script);
  }

  bool TreeShows(const std::string& type, const std::string& folder, const std::string& name) {
    return frame->DataTreeBar()->Tree().model.FindSignalNode(type, folder, name) >= 0;
  }

  bool HasReportTab() const {
    return frame->ModeTabBar()->Table().TabOfMode(kw::app::MODE_REPORT) >= 0 &&
           frame->ModeTabBar()->Tabs()->tabText(frame->ModeTabBar()->Table().TabOfMode(kw::app::MODE_REPORT)) ==
               "Report Viewer";
  }
  // File > Print from the current tab with the PDF file chosen in Print Setup (as where no printer
  // is installed): the pages of the PDF beside the workspace, -1 for none; the window says where.
  int PrintedPages() {
    const std::string pdf = fs::path(g_pDocument->GetPathName()).replace_extension(".pdf").string();
    fs::remove(pdf);
    kw::reports::ui::SetSetupPrintsToFile(true);
    const int mode = frame->CurrentMode();
    g_pReportView->showPrintDialog = false;
    ui.boxes.clear();
    frame->Router().Dispatch(kw::app::kCmdFilePrint);
    kw::reports::ui::SetSetupPrintsToFile(false);
    EXPECT_EQ(frame->CurrentMode(), mode);
    EXPECT_EQ(ui.boxes.size(), 1u);
    if (!ui.boxes.empty()) EXPECT_EQ(ui.boxes.back().text, "Printed page 1 of the report to " + pdf);
    if (!fs::exists(pdf)) return -1;
    const std::string info = CommandOutput("pdfinfo '" + pdf + "' 2>/dev/null");
    const size_t at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
  }

  // The first markers of the walk (fewer where it has fewer).
  static std::vector<std::string> WalkMarkers(size_t count) {
    std::vector<std::string> markers;
    int32_t entry = -1;
    if (!g_pDataTable->FindFileEntry(Walking(), entry)) return markers;
    for (const auto& row : *g_pDataTable->FileEntries[static_cast<size_t>(entry)]->Slot(SignalTypes::TARGET))
      if (row != nullptr && !row->processed && markers.size() < count) markers.push_back(row->signalName);
    return markers;
  }

  // The data-tree graph panes on the page.
  static std::vector<Graph2D*> Panes() {
    std::vector<Graph2D*> panes;
    for (int32_t i = 0; g_pObjList != nullptr && i < g_pObjList->GetSize(); ++i)
      if (auto* graph = dynamic_cast<Graph2D*>(g_pObjList->GetAt(i)); graph != nullptr && graph->kind == 1)
        panes.push_back(graph);
    return panes;
  }

  FirstUseDialogs dialogs;
  std::unique_ptr<ProgramSession> session = std::make_unique<ProgramSession>();
  std::unique_ptr<CKestrovaApp> app = std::make_unique<CKestrovaApp>();
  CMainFrame* frame = nullptr;
};

}  // namespace

const char kHeelStrikes[] =
    "Event_Threshold\n/EVENT_NAME=LHS\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=L_HEEL\n/SELECT_Z=TRUE\n"
    "/THRESHOLD=0.03\n/ON_DESCENT=TRUE\n;\n";

// Each command's result is in the tree as soon as the run ends: its folder and its signal.
TEST_F(FirstUseTest, TheTreeShowsEachWorkshopCommandsResultAtOnce) {
  Start({Standing(), Walking()});
  ASSERT_NE(frame->DataTreeBar(), nullptr);
  ASSERT_TRUE(frame->DataTreeBar()->isVisible());
  session->Adapter().SetSelection(Walking());
  struct Case {
    const char* script;
    const char* type;
    const char* folder;
    const char* name;
  };
  const Case cases[] = {
      {"Lowpass_Filter\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=L_HEEL\n/RESULT_FOLDER=SMOOTH\n/FREQUENCY_CUTOFF=6\n;\n",
       "TARGET", "SMOOTH", "L_HEEL"},
      {kHeelStrikes, "EVENT_LABEL", "ORIGINAL", "LHS"},
      {"Metric_Maximum\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=L_HEEL\n/RESULT_METRIC_NAME=HEEL_HIGHEST\n"
       "/RESULT_METRIC_FOLDER=HEELS\n;\n",
       "METRIC", "HEELS", "HEEL_HIGHEST"},
  };
  std::vector<Case> all(std::begin(cases), std::end(cases));
  const std::string knee = ModelOnTheWalk() +
                           "Compute_Model_Based_Data\n/RESULT_NAME=RKNEE_ANGLE\n/FUNCTION=JOINT_ANGLE\n/SEGMENT=RSK\n"
                           "/REFERENCE_SEGMENT=RTH\n;\n";
  all.push_back({knee.c_str(), "LINK_MODEL_BASED", "ORIGINAL", "RKNEE_ANGLE"});
  kw::workspace::ScriptedClashDialog clash;  // the model's standing trial is open: its copy
  clash.answers = {"Copy"};
  for (const Case& c : all) {
    SCOPED_TRACE(c.script);
    EXPECT_FALSE(TreeShows(c.type, c.folder, c.name));
    const std::string results = RunInWorkshop(c.script);
    EXPECT_EQ(results.find("Error!"), std::string::npos) << results;
    EXPECT_TRUE(TreeShows(c.type, c.folder, c.name)) << results;
  }
}

// The heel strikes Event_Threshold finds on the left heel's height are marked on the heel's graph
// from the tree: a short purple stroke at each event's time in the page image.
TEST_F(FirstUseTest, TheGraphOfASignalMarksItsFilesEvents) {
  Start({Standing(), Walking()});
  session->Adapter().SetSelection(Walking());
  const std::string results = RunInWorkshop(kHeelStrikes);
  ASSERT_EQ(results.find("Error!"), std::string::npos) << results;
  const CRow* strikes = g_pDataTable->FindSignal(Walking(), "LHS", SignalTypes::EVENT_LABEL, false, "");
  ASSERT_NE(strikes, nullptr) << results;
  ASSERT_EQ(strikes->samples.size(), 2u);
  EXPECT_NEAR(strikes->samples[0], 0.633f, 0.001f);
  EXPECT_NEAR(strikes->samples[1], 1.625f, 0.001f);

  kw::datatree::ui::CDataTreeDlg& bar = *frame->DataTreeBar();
  const int32_t heel = bar.Tree().model.FindSignalNode("TARGET", "ORIGINAL", "L_HEEL");
  ASSERT_GE(heel, 0);
  bar.ClickNode(heel, true, false);  // Ctrl+click: graph it
  ASSERT_FALSE(Panes().empty());
  ASSERT_NE(g_pReportView, nullptr);
  constexpr double kDpi = 200.0;
  const QImage page = kw::reports::ui::RenderPageToImage(*g_pReportView, kDpi);
  Graph2D& pane = *Panes().front();
  const Graph2D::PlotGeometry g = pane.ComputePlotGeometry(100);
  ASSERT_GT(pane.xMax, pane.xMin);
  // The column of a time on the plot, and whether it holds a mark's colour below the pane's top.
  const auto column = [&](double time) {
    const double units = pane.rect.left + g.xShift + g.plotLeft +
                         (time - pane.xMin) * g.xFactor / (pane.xMax - pane.xMin) * (g.plotRight - g.plotLeft);
    return static_cast<int>(units * kDpi / 1000.0);
  };
  const QColor mark(176, 0, 176);
  const auto marked = [&](int x) {
    for (int dx = -2; dx <= 2; ++dx)
      for (int y = std::max(0, static_cast<int>(-pane.rect.top * kDpi / 1000.0));
           y < page.height() && y < static_cast<int>(-pane.rect.bottom * kDpi / 1000.0); ++y)
        if (x + dx >= 0 && x + dx < page.width() && page.pixelColor(x + dx, y) == mark) return true;
    return false;
  };
  for (float time : strikes->samples) EXPECT_TRUE(marked(column(time))) << "no mark at " << time << " s";
  EXPECT_FALSE(marked(column((strikes->samples[0] + strikes->samples[1]) / 2))) << "a mark between the strikes";
}

// A workspace with both trials, the model of the standing trial on the walk and a report page
// reopens as it was saved, from the command line and from File > Open: in the Workspace tab,
// where the program starts, its report page, the "Report Viewer" tab and its print, and the
// standing trial (not the last one of the workspace) active and selected.
TEST_F(FirstUseTest, ASavedWorkspaceReopensAsItWasSaved) {
  Start({Standing(), Walking()});
  frame->SwitchToMode(kw::app::MODE_WORKSPACE, false);
  {
    kw::workspace::ScriptedClashDialog clash;  // the model's standing trial is open: its copy
    clash.answers = {"Copy"};
    const std::string results =
        RunInWorkshop(ModelOnTheWalk() +
                      "Compute_Model_Based_Data\n/RESULT_NAME=RKNEE_ANGLE\n/FUNCTION=JOINT_ANGLE\n/SEGMENT=RSK\n"
                      "/REFERENCE_SEGMENT=RTH\n;\n"
                      "Make_Line_Graph\n/PAGE_NUMBER=1\n/COLUMN_NUMBER=1\n/ROW_NUMBER=1\n/X_DATA_TYPE=FRAME_NUMBERS\n"
                      "/X_DATA_NAME=TIME\n/Y_DATA_TYPE=LINK_MODEL_BASED\n/Y_DATA_NAME=RKNEE_ANGLE\n/Y_DATA_COMPONENT=X\n;\n");
    ASSERT_EQ(results.find("Error!"), std::string::npos) << results;
  }
  session->Adapter().SetSelection(Standing());
  const WorkspaceView saved = View();
  ASSERT_EQ(saved.active, Standing()) << saved;
  ASSERT_EQ(saved.files.size(), 3u) << saved;
  ASSERT_EQ(saved.reportGraphs, 1) << saved;
  EXPECT_EQ(saved.reportPages, 2) << saved;  // entry 0 and page 1
  EXPECT_TRUE(HasReportTab());
  SaveAndReopen("first_use.kwo", [&] {
    frame->SwitchToMode(kw::app::MODE_WORKSPACE, false);
    EXPECT_EQ(View(), saved);
    EXPECT_TRUE(HasReportTab());
    EXPECT_EQ(frame->WorkspaceStatusBar()->findChild<QLabel*>("IDC_1653")->text(), "1");
    EXPECT_EQ(PrintedPages(), 1);
  });
}

// A graph made from the data tree's menu (Graph X > New Graph on a marker) is kept in the workspace
// file: reopened from the command line and from File > Open, the Signals and Events tab graphs the
// same signal again, and the workspace holds what it held.
TEST_F(FirstUseTest, ADataTreeGraphSurvivesSaveAndReopen) {
  Start({Standing(), Walking()});
  session->Adapter().SetSelection(Walking());
  const auto heelGraphs = [&] {
    QApplication::processEvents();
    std::vector<std::string> graphed;
    for (Graph2D* pane : Panes())
      for (const auto& trace : pane->traces) graphed.push_back(trace.y.fileName + " " + trace.y.signalName);
    return graphed;
  };
  kw::datatree::ui::CDataTreeDlg& bar = *frame->DataTreeBar();
  const int32_t heel = bar.Tree().model.FindSignalNode("TARGET", "ORIGINAL", "L_HEEL");
  ASSERT_GE(heel, 0);
  ASSERT_TRUE(bar.RunContextCommand(heel, 32780));  // Graph X > New Graph
  const std::vector<std::string> graphed = heelGraphs();
  ASSERT_EQ(graphed, std::vector<std::string>{Walking() + " L_HEEL"});
  const WorkspaceView saved = View();
  SaveAndReopen("tree_graph.kwo", [&] {
    frame->SwitchToMode(kw::app::MODE_EVENT_PROCESSING, false);
    EXPECT_EQ(View(), saved);
    EXPECT_EQ(heelGraphs(), graphed);
  });
}

// The Signals and Events tab shows the data tree's graph as it was, beside the 3D view as wide as
// before, whatever page and zoom the Report Viewer was left at, and the Report Viewer comes back at
// that page and zoom: by the tabs and by the document's switch.
TEST_F(FirstUseTest, TheTreesGraphShowsAsItWasWhateverReportPageWasLeft) {
  Start({Walking()});
  session->Adapter().SetSelection(Walking());
  kw::datatree::ui::CDataTreeDlg& bar = *frame->DataTreeBar();
  ASSERT_TRUE(bar.RunContextCommand(bar.Tree().model.FindSignalNode("TARGET", "ORIGINAL", "L_HEEL"), 32780));
  std::string pages;
  for (const char* page : {"1", "2"})
    pages += std::string("Make_Line_Graph\n/PAGE_NUMBER=") + page +
             "\n/COLUMN_NUMBER=1\n/ROW_NUMBER=1\n/X_DATA_TYPE=FRAME_NUMBERS\n/X_DATA_NAME=TIME\n"
             "/Y_DATA_TYPE=TARGET\n/Y_DATA_NAME=R_HEEL\n/Y_DATA_COMPONENT=Z\n;\n";
  const std::string results = RunInWorkshop(pages);
  ASSERT_EQ(results.find("Error!"), std::string::npos) << results;
  ASSERT_TRUE(HasReportTab());
  QTabBar& tabs = *frame->ModeTabBar()->Tabs();
  QWidget& view = *frame->View2d();
  // The dark pixels of the view's picture: the graph's axes, curve and labels.
  const auto ink = [&] {
    const QImage picture = view.grab().toImage();
    int dark = 0;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) dark += qGray(picture.pixel(x, y)) < 100 ? 1 : 0;
    return dark;
  };
  const int graph = ink();
  ASSERT_GT(graph, 500);
  const QList<int> split = frame->MainSplitter()->sizes();
  auto* report = qobject_cast<kw::reports::ui::CView2d*>(&view);
  ASSERT_NE(report, nullptr);
  // The report's page 2, first fitted to the window, then at a zoom chosen in the page bar.
  for (const int zoom : {0, 75}) {
    for (const bool byTab : {true, false}) {
      SCOPED_TRACE(std::string(byTab ? "the tabs" : "the document's switch") + ", zoom " +
                   std::to_string(zoom));
      const auto go = [&](int mode) {
        if (byTab) {
          QTest::mouseClick(&tabs, Qt::LeftButton, {},
                            tabs.tabRect(frame->ModeTabBar()->Table().TabOfMode(mode)).center());
        } else {
          g_pDocument->SwitchToMode(mode, false);
        }
        QApplication::processEvents();
        ASSERT_EQ(frame->CurrentMode(), mode);
      };
      go(kw::app::MODE_REPORT);
      frame->PageBar()->pageNumber = 2;
      frame->PageBar()->ApplyPage();
      if (zoom > 0) {  // chosen in the page bar's list
        QComboBox& zooms = *frame->PageBar()->Zoom();
        zooms.setCurrentIndex(zooms.findText(QString("%1%").arg(zoom)));
        Q_EMIT zooms.activated(zooms.currentIndex());
      }
      const int32_t shown = report->Model().zoomPercent;
      go(kw::app::MODE_EVENT_PROCESSING);
      EXPECT_NEAR(ink(), graph, graph / 10) << "the Signals and Events view changed";
      EXPECT_EQ(frame->MainSplitter()->sizes(), split);
      go(kw::app::MODE_REPORT);
      EXPECT_EQ(frame->PageBar()->pageNumber, 2);
      EXPECT_EQ(report->Model().currentPage, 2);
      EXPECT_EQ(report->Model().zoomPercent, shown);
      EXPECT_EQ(report->FitsPage(), zoom == 0);
      go(kw::app::MODE_EVENT_PROCESSING);
    }
  }
}

// The Edit Events window goes with the mode it was opened in, whether the user leaves it by a tab
// or by the document's switch (F4, the menus).
TEST_F(FirstUseTest, TheEditEventsWindowGoesWithItsMode) {
  Start({Walking()});
  session->Adapter().SetSelection(Walking());
  const std::string results = RunInWorkshop(kHeelStrikes);
  ASSERT_EQ(results.find("Error!"), std::string::npos) << results;
  auto* window = frame->findChild<QDialog*>("IDD_161");  // "Edit Events"
  ASSERT_NE(window, nullptr);
  QTabBar& tabs = *frame->ModeTabBar()->Tabs();
  const auto click = [&](int mode) {
    QTest::mouseClick(&tabs, Qt::LeftButton, {},
                      tabs.tabRect(frame->ModeTabBar()->Table().TabOfMode(mode)).center());
    QApplication::processEvents();
    ASSERT_EQ(frame->CurrentMode(), mode);
  };
  for (const bool byTab : {true, false}) {
    SCOPED_TRACE(byTab ? "a tab" : "the document's switch");
    frame->Action(32917)->trigger();  // Edit Events
    ASSERT_TRUE(window->isVisible());
    if (byTab)
      click(kw::app::MODE_MODEL_BUILDER);
    else
      g_pDocument->SwitchToMode(kModeModelBuilder, false);
    EXPECT_FALSE(window->isVisible());
    click(kw::app::MODE_EVENT_PROCESSING);
  }
}

// Every dialog of the data tree's graph menu (a marker's "Select Graph Options") fits a
// 1280 x 1024 screen, with the graphs that make "Add to Existing" ask where.
TEST_F(FirstUseTest, EveryDialogOfTheTreesGraphMenuFitsTheScreen) {
  Start({Walking()});
  frame->resize(1280, 1024);
  session->Adapter().SetSelection(Walking());
  kw::datatree::ui::CDataTreeDlg& bar = *frame->DataTreeBar();
  const int32_t heel = bar.Tree().model.FindSignalNode("TARGET", "ORIGINAL", "L_HEEL");
  ASSERT_GE(heel, 0);
  ASSERT_TRUE(bar.RunContextCommand(heel, 32990));  // Graph X, Y, Z and Residual > New Graph: four graphs
  std::unique_ptr<QMenu> menu = bar.BuildContextMenu(heel);
  ASSERT_NE(menu, nullptr);
  dialog_fit::Explorer explorer;
  std::vector<std::pair<int, std::string>> commands;
  for (QAction* action : dialog_fit::Commands(*menu)) commands.emplace_back(action->data().toInt(), action->text().toStdString());
  // Deleting the marker goes last.
  std::stable_partition(commands.begin(), commands.end(), [](const auto& c) { return c.first != 32858; });
  for (const auto& [id, text] : commands) {
    SCOPED_TRACE(text);
    const int command = id;
    const int32_t node = bar.Tree().model.FindSignalNode("TARGET", "ORIGINAL", "L_HEEL");
    explorer.Run([&] { bar.RunContextCommand(node, command); });
  }
  for (const char* title : {"Add To Graph", "Metric_Mean", "Enter Metric Name"})
    EXPECT_EQ(explorer.seen.count(title), 1u) << title << " was not shown";
  EXPECT_TRUE(explorer.outside.empty()) << ::testing::PrintToString(explorer.outside);
}

// A signal graphed from the tree follows the active file: choosing the other trial on the file bar
// graphs that trial's signal in the pane.
TEST_F(FirstUseTest, TheTreesGraphFollowsTheActiveFile) {
  Start({Standing(), Walking()});
  CKestrovaFileDlgBar& fileBar = *frame->FileBar();
  const auto choose = [&](const std::string& path) {
    const int index = fileBar.List()->findText(QString::fromStdString(fs::path(path).filename().string()),
                                               Qt::MatchContains);
    ASSERT_GE(index, 0) << path;
    fileBar.List()->setCurrentIndex(index);
    emit fileBar.List()->activated(index);
    QApplication::processEvents();
  };
  choose(Walking());
  kw::datatree::ui::CDataTreeDlg& bar = *frame->DataTreeBar();
  const int32_t heel = bar.Tree().model.FindSignalNode("TARGET", "ORIGINAL", "L_HEEL");
  ASSERT_GE(heel, 0);
  bar.ClickNode(heel, true, false);
  ASSERT_FALSE(Panes().empty());
  ASSERT_FALSE(Panes().front()->traces.empty());
  EXPECT_EQ(Panes().front()->traces.front().y.fileName, Walking());
  choose(Standing());
  ASSERT_FALSE(Panes().empty());
  ASSERT_FALSE(Panes().front()->traces.empty()) << "the standing trial has the heel marker too";
  EXPECT_EQ(Panes().front()->traces.front().y.fileName, Standing());
  // The other trial chosen on the Workspace tab, where the tree is hidden: the graph follows when
  // the tree shows again.
  frame->SwitchToMode(kw::app::MODE_WORKSPACE, false);
  choose(Walking());
  frame->SwitchToMode(kw::app::MODE_EVENT_PROCESSING, false);
  QApplication::processEvents();
  ASSERT_FALSE(Panes().empty());
  ASSERT_FALSE(Panes().front()->traces.empty());
  EXPECT_EQ(Panes().front()->traces.front().y.fileName, Walking());
}

// A script puts signals into the data tree's graph panes and takes them out again; a sixth pane is
// refused with a warning and the run goes on.
TEST_F(FirstUseTest, ScriptsGraphSignalsInTheTreesPanes) {
  Start({Walking()});
  session->Adapter().SetSelection(Walking());
  const std::vector<std::string> markers = WalkMarkers(6);
  ASSERT_EQ(markers.size(), 6u);
  std::string names = markers[0];
  for (size_t i = 1; i < 6; ++i) names += "+" + markers[i];
  std::string results = RunInWorkshop("Interactive_Graph_Signals\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=" + names +
                                      "\n/SIGNAL_COMPONENTS=Z+Z+Z+Z+Z+Z\n;\n");
  EXPECT_EQ(results.find("Error!"), std::string::npos) << results;
  EXPECT_NE(results.find("Warning! No such signal or maximum amount of graphed signals exceeded! (" + markers[5] + ")"),
            std::string::npos)
      << results;
  EXPECT_NE(results.find("Signal :\t TARGET::ORIGINAL::" + markers[0]), std::string::npos) << results;
  EXPECT_EQ(Panes().size(), 5u);

  // The second pane taken out, then a second signal into the first pane.
  results = RunInWorkshop("Interactive_Remove_Graph_Signals\n/SELECTED_INDEX=2\n;\nInteractive_Graph_Signals\n"
                          "/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=" + markers[5] + "\n/GRAPH_INDEX=1\n;\n");
  EXPECT_EQ(results.find("Warning!"), std::string::npos) << results;
  ASSERT_EQ(Panes().size(), 4u);
  EXPECT_EQ(Panes().front()->traces.size(), 2u);
}

// The Signals and Events view's menu takes the tree's graphs out: "Remove a Graph..." the graph the
// user picks in its dialog (Cancel keeps them all), "Remove All Graphs" the rest, from the menu and
// from the frame's command alike; the panes and the tree's marks follow at once.
TEST_F(FirstUseTest, TheViewsMenuRemovesTheTreesGraphs) {
  Start({Walking()});
  session->Adapter().SetSelection(Walking());
  kw::datatree::ui::CDataTreeDlg& bar = *frame->DataTreeBar();
  const std::vector<std::string> markers = WalkMarkers(3);
  ASSERT_EQ(markers.size(), 3u);
  const auto node = [&](const std::string& name) { return bar.Tree().model.FindSignalNode("TARGET", "ORIGINAL", name); };
  for (const std::string& marker : markers) ASSERT_TRUE(bar.RunContextCommand(node(marker), 32780)) << marker;
  const auto graphed = [&] {
    std::vector<std::string> names;
    for (Graph2D* pane : Panes())
      for (const auto& trace : pane->traces) names.push_back(trace.y.signalName);
    return names;
  };
  const auto marked = [&](const std::string& name) {
    return bar.ItemOf(node(name))->data(0, kw::datatree::ui::kImageRole).toInt() == kw::datatree::kImageGraphed;
  };
  ASSERT_EQ(graphed(), markers);
  auto* view = qobject_cast<kw::reports::ui::CView2d*>(frame->View2d());
  ASSERT_NE(view, nullptr);
  const auto menuItem = [&](int id) {
    std::unique_ptr<QMenu> menu = view->BuildContextMenu();
    QAction* action = menu != nullptr ? menu->findChild<QAction*>(QString::number(id)) : nullptr;
    return action != nullptr && action->isEnabled();
  };
  EXPECT_TRUE(menuItem(32808));
  EXPECT_TRUE(menuItem(32791));
  // The dialog offers the three graphs; a choice then a button.
  const auto answer = [](const char* graph, const char* button) {
    OnNextModal([graph, button](QWidget* modal) {
      EXPECT_EQ(modal->windowTitle(), "Remove a Graph");
      std::vector<QString> offered;
      for (QRadioButton* radio : modal->findChildren<QRadioButton*>())
        if (radio->isVisibleTo(modal)) offered.push_back(radio->text());
      EXPECT_EQ(offered, (std::vector<QString>{"Graph 1", "Graph 2", "Graph 3"}));
      for (QRadioButton* radio : modal->findChildren<QRadioButton*>())
        if (radio->text() == graph) radio->click();
      for (QPushButton* push : modal->findChildren<QPushButton*>())
        if (push->text() == button) push->click();
    });
  };
  answer("Graph 2", "Cancel");
  view->RunMenuCommand(32808);
  EXPECT_EQ(graphed(), markers);
  answer("Graph 2", "Remove");
  view->RunMenuCommand(32808);
  EXPECT_EQ(graphed(), (std::vector<std::string>{markers[0], markers[2]}));
  EXPECT_TRUE(marked(markers[0]));
  EXPECT_FALSE(marked(markers[1]));
  EXPECT_EQ(view->Model().pageItemCounts.at(1), 2);
  // Remove All Graphs from the menu, then from the frame's command with nothing left.
  view->RunMenuCommand(32791);
  EXPECT_TRUE(graphed().empty());
  EXPECT_FALSE(marked(markers[0]));
  EXPECT_FALSE(marked(markers[2]));
  EXPECT_FALSE(menuItem(32808));
  EXPECT_FALSE(menuItem(32791));
  ASSERT_TRUE(bar.RunContextCommand(node(markers[1]), 32780));
  ASSERT_EQ(graphed(), std::vector<std::string>{markers[1]});
  ui.boxes.clear();
  EXPECT_TRUE(frame->Router().Dispatch(kw::app::kCmdRemoveAllGraphs));
  EXPECT_TRUE(graphed().empty());
  EXPECT_TRUE(ui.boxes.empty()) << ui.boxes.front().text;
}

// The first ten minutes: both shipped trials open, the shipped script run from the Workshop (it
// makes the model of the standing trial with the shipped template), the right knee's angle
// graphed from the tree with its gait events. With KESTROVA_FIRST_USE_SCREENSHOT set, the window
// is saved there (docs/first_use.png is made so, under xvfb-run).
TEST_F(FirstUseTest, TheShippedModelAndScriptGiveTheKneeAngleWithItsGaitEvents) {
  Start({ShippedStanding(), ShippedWalking()});
  kw::workspace::ScriptedClashDialog clash;  // the standing trial is open: the model's copy
  clash.answers = {"Copy"};
  frame->SwitchToMode(kw::app::MODE_EVENT_PROCESSING, false);
  session->Adapter().SetSelection(ShippedWalking());
  session->Adapter().RunScriptFileInWorkshop((kSamples / "lower_body_gait.kss").string());
  CPipelineProcessingDlg* workshop = session->Adapter().Workshop();
  ASSERT_NE(workshop, nullptr);
  const std::string results = workshop->findChild<kw::pipeline::ui::CProcessingResultsDlg*>()->Text();
  EXPECT_EQ(results.find("Error!"), std::string::npos) << results;
  workshop->hide();
  workshop->findChild<kw::pipeline::ui::CProcessingResultsDlg*>()->hide();

  // Every new folder and signal is in the tree.
  for (const char* angle : {"RHIP_ANGLE", "LHIP_ANGLE", "RKNEE_ANGLE", "LKNEE_ANGLE", "RANKLE_ANGLE", "LANKLE_ANGLE"})
    EXPECT_TRUE(TreeShows("LINK_MODEL_BASED", "ORIGINAL", angle)) << angle;
  for (const char* label : {"RON", "ROFF", "LON", "LOFF", "RHS", "RTO", "LHS", "LTO"})
    EXPECT_TRUE(TreeShows("EVENT_LABEL", "ORIGINAL", label)) << label;

  // The knee angle graphed, its heel strikes marked.
  kw::datatree::ui::CDataTreeDlg& bar = *frame->DataTreeBar();
  const int32_t knee = bar.Tree().model.FindSignalNode("LINK_MODEL_BASED", "ORIGINAL", "RKNEE_ANGLE");
  ASSERT_GE(knee, 0);
  bar.ClickNode(knee, true, false);
  ASSERT_FALSE(Panes().empty());
  const CRow* strikes = g_pDataTable->FindSignal(ShippedWalking(), "RHS", SignalTypes::EVENT_LABEL, false, "");
  ASSERT_NE(strikes, nullptr);
  ASSERT_FALSE(strikes->samples.empty());
  constexpr double kDpi = 200.0;
  const QImage page = kw::reports::ui::RenderPageToImage(*g_pReportView, kDpi);
  int marks = 0;
  for (int x = 0; x < page.width(); ++x)
    for (int y = 0; y < page.height(); ++y)
      if (page.pixelColor(x, y) == QColor(176, 0, 176)) {
        ++marks;
        break;
      }
  EXPECT_GE(marks, static_cast<int>(strikes->samples.size())) << "columns with an event mark";

  if (const char* shot = std::getenv("KESTROVA_FIRST_USE_SCREENSHOT")) {
    // The picture in the manual: the new angle and event folders open in the tree.
    for (const auto& [type, name] : {std::pair{"LINK_MODEL_BASED", "RKNEE_ANGLE"}, std::pair{"EVENT_LABEL", "RHS"}})
      for (QTreeWidgetItem* item = bar.ItemOf(bar.Tree().model.FindSignalNode(type, "ORIGINAL", name));
           item != nullptr; item = item->parent())
        item->setExpanded(true);
    frame->resize(1280, 900);
    QApplication::processEvents();
    EXPECT_TRUE(frame->grab().save(QString::fromStdString(shot)));
  }
}

// The tutorial's steps after the first ones: the ankle moment, the knee over each right gait cycle
// on a report page, which shows in the "Report Viewer" tab and prints from the Workspace tab, the
// export of the knee angle, the page exported as SVG (to KESTROVA_TUTORIAL_SCREENSHOT when set:
// scripts/first-use-screenshot makes docs/tutorial_report.png from it); the tab goes with the graphs.
TEST_F(FirstUseTest, TheTutorialGivesMomentsAReportPageAndAnExport) {
  Start({ShippedStanding(), ShippedWalking()});
  kw::workspace::ScriptedClashDialog clash;
  clash.answers = {"Copy"};
  session->Adapter().SetSelection(ShippedWalking());
  const std::string exported = settings.folder.File("knee.txt");
  std::ifstream gait(kSamples / "lower_body_gait.kss");
  const std::string gaitScript((std::istreambuf_iterator<char>(gait)), {});
  const std::string results = RunInWorkshop(
      gaitScript +
      "Compute_Model_Based_Data\n/RESULT_NAME=RANKLE_MOMENT\n/FUNCTION=JOINT_MOMENT\n/SEGMENT=RFT\n"
      "/REFERENCE_SEGMENT=RSK\n/RESOLUTION_COORDINATE_SYSTEM=RSK\n;\n"
      "Make_Line_Graph\n/PAGE_NUMBER=1\n/COLUMN_NUMBER=1\n/ROW_NUMBER=1\n/USE_EVENT_RANGE=TRUE\n"
      "/START_EVENT_LABEL=RHS\n/END_EVENT_LABEL=RHS\n/X_DATA_TYPE=FRAME_NUMBERS\n/X_DATA_NAME=TIME\n/Y_DATA_TYPE=LINK_MODEL_BASED\n"
      "/Y_DATA_NAME=RKNEE_ANGLE\n/Y_DATA_COMPONENT=X\n;\n"
      "Make_Line_Graph\n/PAGE_NUMBER=1\n/COLUMN_NUMBER=1\n/ROW_NUMBER=2\n/USE_EVENT_RANGE=TRUE\n"
      "/START_EVENT_LABEL=RHS\n/END_EVENT_LABEL=RHS\n/X_DATA_TYPE=FRAME_NUMBERS\n/X_DATA_NAME=TIME\n/Y_DATA_TYPE=LINK_MODEL_BASED\n"
      "/Y_DATA_NAME=RANKLE_MOMENT\n/Y_DATA_COMPONENT=X\n;\n"
      "Export_Data_To_Ascii_File\n/FILE_NAME=" + exported +
      "\n/SIGNAL_TYPES=LINK_MODEL_BASED\n/SIGNAL_NAMES=RKNEE_ANGLE\n;\n");
  EXPECT_EQ(results.find("Error!"), std::string::npos) << results;
  // The page is in the "Report Viewer" tab at once, and File > Print from the Workspace tab prints it.
  EXPECT_TRUE(HasReportTab());
  frame->SwitchToMode(kw::app::MODE_WORKSPACE, false);
  const std::string saved = settings.folder.File("tutorial.kwo");
  dialogs.savePath = saved;
  ASSERT_TRUE(frame->Router().Dispatch(kw::app::ID_FILE_SAVE_AS));
  EXPECT_EQ(PrintedPages(), 1);
  const CRow* moment =
      g_pDataTable->FindSignal(ShippedWalking(), "RANKLE_MOMENT", SignalTypes::LINK_MODEL_BASED, false, "");
  ASSERT_NE(moment, nullptr);
  EXPECT_GT(moment->GetFrameCount(), 0);
  EXPECT_EQ(View().reportGraphs, 2);
  std::ifstream text(exported);
  const std::string table((std::istreambuf_iterator<char>(text)), {});
  EXPECT_NE(table.find("RKNEE_ANGLE"), std::string::npos) << table.substr(0, 400);

  // The page as SVG: the tutorial's picture is made from it.
  const std::string svg = std::getenv("KESTROVA_TUTORIAL_SCREENSHOT") != nullptr
                              ? std::string(std::getenv("KESTROVA_TUTORIAL_SCREENSHOT"))
                              : settings.folder.File("tutorial_report.svg");
  const std::string exportRun = RunInWorkshop("Export_Graph\n/PAGE_NUMBER=1\n/EXPORT_FILENAME=" + svg + "\n;\n");
  EXPECT_EQ(exportRun.find("Error!"), std::string::npos) << exportRun;
  std::ifstream picture(svg);
  const std::string drawn((std::istreambuf_iterator<char>(picture)), {});
  EXPECT_NE(drawn.find("<path id="), std::string::npos);

  // The manual's picture of the Report Viewer tab (docs/report_viewer.png, made by
  // scripts/first-use-screenshot under a virtual X server).
  if (const char* shot = std::getenv("KESTROVA_REPORT_VIEWER_SCREENSHOT")) {
    frame->SwitchToMode(kw::app::MODE_REPORT, false);
    frame->resize(1280, 900);
    QApplication::processEvents();
    EXPECT_TRUE(frame->grab().save(QString::fromStdString(shot)));
  }

  // Both graphs removed: the tab goes.
  const std::string removed = RunInWorkshop(
      "Delete_Report_Item\n/PAGE_NUMBER=1\n/COLUMN_NUMBER=1\n/ROW_NUMBER=1\n;\n"
      "Delete_Report_Item\n/PAGE_NUMBER=1\n/COLUMN_NUMBER=1\n/ROW_NUMBER=2\n;\n");
  EXPECT_EQ(removed.find("Error!"), std::string::npos) << removed;
  EXPECT_EQ(View().reportGraphs, 0);
  EXPECT_FALSE(HasReportTab());
}

// File > New after a workspace with graphs was opened with File > Open/Add: "Yes" closes every
// file while the tree's graph, a report graph, the report's item list and the Edit Events window
// showing a signal's values are up, and the window lives on with an empty workspace.
TEST_F(FirstUseTest, FileNewClosesAnOpenedWorkspaceWithGraphs) {
  Start({Standing(), Walking()});
  session->Adapter().SetSelection(Walking());
  kw::datatree::ui::CDataTreeDlg& bar = *frame->DataTreeBar();
  ASSERT_TRUE(bar.RunContextCommand(bar.Tree().model.FindSignalNode("TARGET", "ORIGINAL", "L_HEEL"), 32780));
  const std::string results = RunInWorkshop(
      std::string(kHeelStrikes) +
      "Make_Line_Graph\n/PAGE_NUMBER=1\n/COLUMN_NUMBER=1\n/ROW_NUMBER=1\n/X_DATA_TYPE=FRAME_NUMBERS\n"
      "/X_DATA_NAME=TIME\n/Y_DATA_TYPE=TARGET\n/Y_DATA_NAME=R_HEEL\n/Y_DATA_COMPONENT=Z\n;\n");
  ASSERT_EQ(results.find("Error!"), std::string::npos) << results;
  const std::string path = settings.folder.File("graphs.kwo");
  dialogs.savePath = path;
  ASSERT_TRUE(frame->Router().Dispatch(kw::app::ID_FILE_SAVE_AS));
  Restart({});
  dialogs.motionFiles = {path};
  ASSERT_TRUE(frame->Router().Dispatch(kw::app::ID_FILE_OPEN));
  ASSERT_EQ(View().reportGraphs, 1);
  for (const int mode : {kw::app::MODE_REPORT, kw::app::MODE_EVENT_PROCESSING}) {
    frame->SwitchToMode(mode, false);
    QTest::qWait(200);
  }
  ASSERT_FALSE(Panes().empty());
  session->Adapter().SetSelection(Walking());
  frame->Action(32917)->trigger();  // Edit Events, showing the values of the heel marker
  auto* events = frame->findChild<QDialog*>("IDD_161");
  ASSERT_NE(events, nullptr);
  auto* chooser = events->findChild<QComboBox*>();
  ASSERT_NE(chooser, nullptr);
  const int heel = chooser->findText("L_HEEL", Qt::MatchContains);
  ASSERT_GT(heel, 0);
  chooser->setCurrentIndex(heel);
  Q_EMIT chooser->activated(heel);
  QApplication::processEvents();

  ui.boxes.clear();
  ASSERT_TRUE(frame->Router().Dispatch(kw::app::ID_FILE_NEW));
  ASSERT_FALSE(ui.boxes.empty());
  EXPECT_EQ(ui.boxes.front().text, "Are you sure you want to close all open files?");
  QTest::qWait(3500);  // the views' timers and deferred redraws
  for (const int mode : {kw::app::MODE_EVENT_PROCESSING, kw::app::MODE_REPORT, kw::app::MODE_WORKSPACE}) {
    frame->SwitchToMode(mode, false);
    QTest::qWait(100);
  }
  EXPECT_TRUE(frame->isVisible());
  EXPECT_TRUE(g_pDocument->IsWorkspaceEmpty());
  EXPECT_TRUE(Panes().empty());
  EXPECT_EQ(View().reportGraphs, 0);
  EXPECT_LT(frame->DataTreeBar()->Tree().model.FindSignalNode("TARGET", "ORIGINAL", "L_HEEL"), 0);
}

// The graphs follow their signal the moment the data tree renames or deletes it: after Rename Label
// the tree's pane and the report page's graph draw the marker under its new name, after Delete Data
// the curve is gone from both, without a tab switch.
TEST_F(FirstUseTest, TheGraphsFollowASignalTheTreeRenamesOrDeletes) {
  Start({Walking()});
  session->Adapter().SetSelection(Walking());
  kw::datatree::ui::CDataTreeDlg& bar = *frame->DataTreeBar();
  const auto node = [&](const std::string& name) { return bar.Tree().model.FindSignalNode("TARGET", "ORIGINAL", name); };
  ASSERT_TRUE(bar.RunContextCommand(node("L_HEEL"), 32780));  // Graph X > New Graph
  const std::string results =
      RunInWorkshop("Make_Line_Graph\n/PAGE_NUMBER=1\n/COLUMN_NUMBER=1\n/ROW_NUMBER=1\n/X_DATA_TYPE=FRAME_NUMBERS\n"
                    "/X_DATA_NAME=TIME\n/Y_DATA_TYPE=TARGET\n/Y_DATA_NAME=L_HEEL\n/Y_DATA_COMPONENT=Z\n;\n");
  ASSERT_EQ(results.find("Error!"), std::string::npos) << results;
  frame->SwitchToMode(kw::app::MODE_EVENT_PROCESSING, false);
  QApplication::processEvents();
  ReportGraph2D* report = nullptr;
  for (int32_t i = 0; i < g_pObjList->GetSize(); ++i)
    if (auto* graph = dynamic_cast<ReportGraph2D*>(g_pObjList->GetAt(i))) report = graph;
  ASSERT_NE(report, nullptr);
  // What the tree's panes draw now, then what the report page draws once it is shown (the tabs
  // switched back to the tree's after).
  const auto drawn = [&] {
    std::vector<std::string> names;
    for (Graph2D* pane : Panes())
      for (const auto& trace : pane->traces) names.push_back("pane " + trace.y.signalName);
    frame->SwitchToMode(kw::app::MODE_REPORT, false);
    (void)frame->View2d()->grab();
    for (const auto& trace : report->traces) names.push_back("report " + trace.y.signalName);
    frame->SwitchToMode(kw::app::MODE_EVENT_PROCESSING, false);
    QApplication::processEvents();
    return names;
  };
  ASSERT_EQ(drawn(), (std::vector<std::string>{"pane L_HEEL", "report L_HEEL"}));

  // Rename Label, answered with the new name.
  std::unique_ptr<QMenu> menu = bar.BuildContextMenu(node("L_HEEL"));
  ASSERT_NE(menu, nullptr);
  int rename = 0;
  for (QAction* action : dialog_fit::Commands(*menu))
    if (action->text() == "Rename Label") rename = action->data().toInt();
  ASSERT_NE(rename, 0);
  kw::test::DriveNextModal([](QDialog& dialog) {
    auto* name = dialog.findChild<QLineEdit*>();
    ASSERT_NE(name, nullptr);
    name->setText("HEEL_LEFT");
    for (QPushButton* push : dialog.findChildren<QPushButton*>())
      if (push->text() == "OK") push->click();
  });
  ASSERT_TRUE(bar.RunContextCommand(node("L_HEEL"), rename));
  ASSERT_GE(node("HEEL_LEFT"), 0);
  EXPECT_EQ(drawn(), (std::vector<std::string>{"pane HEEL_LEFT", "report HEEL_LEFT"}));
  EXPECT_EQ(report->templates.at(0).y.signalName, "HEEL_LEFT");

  // Delete Data, answered Yes: both curves go at once.
  ASSERT_TRUE(bar.RunContextCommand(node("HEEL_LEFT"), 32858));
  EXPECT_LT(node("HEEL_LEFT"), 0);
  EXPECT_TRUE(drawn().empty()) << ::testing::PrintToString(drawn());
}
