// What the window says and marks after a menu command, as a user meets it on the shipped samples:
// a workspace opened unchanged stays unmodified, a cancelled export is no error, the report's
// page count is one count for the status bar and for printing, and the model commands find the
// model the gait script made.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/application_modes.h"
#include "app/document_adapter.h"
#include "app/kestrova_application.h"
#include "app/main_frame.h"
#include "app/main_menu.h"
#include "app/model_document_commands.h"
#include "app/workspace_status_bar.h"
#include "controls/resizable_bases.h"
#include "controls/results_windows.h"
#include "data/data_table.h"
#include "data/row.h"
#include "datatree/ui/data_tree_bar.h"
#include "datatree/ui/data_views_ui.h"
#include "pipeline/ui/text_dialogs.h"
#include "pipeline/ui/workshop_window.h"
#include "program_session_fixture.h"
#include "reports/page_view.h"
#include "reports/ui/report_printer.h"
#include "support/shell_test_support.h"
#include "workspace/document/kestrova_doc.h"
#include "workspace/document/document_globals.h"
#include "workspace/file_list.h"
#include "workspace/name_clash.h"
#include "kestrova_test_paths.h"

namespace {

namespace fs = std::filesystem;
using kw::app::CKestrovaApp;
using kw::app::ProgramSession;

const fs::path kSamples = KESTROVA_SAMPLES;
std::string Standing() { return (kSamples / "Standing_Hybrid_2.c3d").string(); }
std::string Walking() { return (kSamples / "Walking_Hybrid_2.c3d").string(); }

// The file dialogs answered by the test; every other question is the program's own dialog.
using OutcomeDialogs = AnsweredFileDialogs<kw::app::ModelDocumentDialogs>;

class MenuOutcomesTest : public ShellTest {
 protected:
  void Start(const std::vector<std::string>& files) {
    frame = StartShownProgram(*app, *session, dialogs, settings.folder.path(), files);
    ASSERT_NE(frame, nullptr);
  }
  void TearDown() override {
    if (app) app->ExitInstance();
  }
  void Restart(const std::vector<std::string>& files) {
    EndProgram(app, session);
    Start(files);
  }
  // Runs the script from the Workshop; the text of its results window, which then closes.
  std::string RunInWorkshop(const std::string& script) {
    const std::string text = RunScriptInWorkshop(*session, settings.folder.File("outcomes.kss"), script);
    if (CPipelineProcessingDlg* workshop = session->Adapter().Workshop()) {
      workshop->hide();
      if (auto* results = workshop->findChild<kw::pipeline::ui::CProcessingResultsDlg*>()) results->hide();
    }
    return text;
  }
  // Both trials open and the shipped gait script run on them (the standing trial's copy is the
  // model's calibration trial), the walk selected.
  void StartWithTheGaitModel() {
    Start({Standing(), Walking()});
    kw::workspace::ScriptedClashDialog clash;
    clash.answers = {"Copy"};
    session->Adapter().SetSelection(Walking());
    std::ifstream gait(kSamples / "lower_body_gait.kss");
    const std::string script((std::istreambuf_iterator<char>(gait)), {});
    const std::string results = RunInWorkshop(script);
    ASSERT_EQ(results.find("Error!"), std::string::npos) << results;
    session->Adapter().SetSelection(Walking());
  }
  std::string ReportPagesShown() const {
    return frame->WorkspaceStatusBar()->findChild<QLabel*>("IDC_1653")->text().toStdString();
  }
  std::string SavedWorkspace(const std::string& name) {
    const std::string path = settings.folder.File(name);
    dialogs.savePath = path;
    EXPECT_TRUE(frame->Router().Dispatch(kw::app::ID_FILE_SAVE_AS));
    EXPECT_TRUE(fs::exists(path));
    return path;
  }

  // What File > Print or Print Preview answers: "nothing" when it says the report has no page,
  // "preview" when the preview shows, else the print's message.
  std::string PrintAnswer(int command) {
    ui.boxes.clear();
    std::string preview;
    QTimer close;
    close.setInterval(5);
    QObject::connect(&close, &QTimer::timeout, [&] {
      if (QWidget* modal = QApplication::activeModalWidget()) {
        preview = "preview";
        modal->close();
      }
    });
    close.start();
    kw::reports::ui::SetSetupPrintsToFile(true);
    g_pReportView->showPrintDialog = false;
    frame->Router().Dispatch(command);
    kw::reports::ui::SetSetupPrintsToFile(false);
    close.stop();
    for (const auto& box : ui.boxes)
      if (box.text.rfind("There is nothing to print", 0) == 0) return "nothing";
    if (!preview.empty()) return preview;
    return ui.boxes.empty() ? "printed" : ui.boxes.back().text;
  }

  OutcomeDialogs dialogs;
  std::unique_ptr<ProgramSession> session = std::make_unique<ProgramSession>();
  std::unique_ptr<CKestrovaApp> app = std::make_unique<CKestrovaApp>();
  CMainFrame* frame = nullptr;
};

}  // namespace

// A saved workspace opened with File > Open holds what its file holds: closing the program asks
// nothing; nor does it after a workspace refused. Opening it beside open trials, or a trial into
// the empty workspace, makes a workspace that no file holds yet.
TEST_F(MenuOutcomesTest, AWorkspaceOpenedWithFileOpenIsNotModified) {
  Start({Walking()});
  const std::string saved = SavedWorkspace("walk.kwo");
  Restart({});
  dialogs.motionFiles = {saved};
  ASSERT_TRUE(frame->Router().Dispatch(kw::app::ID_FILE_OPEN));
  ASSERT_EQ(session->Document().GetPathName(), saved);
  EXPECT_FALSE(session->Document().IsModified());
  ui.boxes.clear();
  EXPECT_TRUE(frame->close());
  EXPECT_TRUE(ui.boxes.empty()) << ui.boxes.front().text;

  // A workspace File > Open refuses (cut short) leaves the empty workspace as it was.
  const std::string damaged = settings.folder.File("damaged.kwo");
  fs::copy_file(saved, damaged);
  fs::resize_file(damaged, fs::file_size(damaged) / 2);
  Restart({});
  dialogs.motionFiles = {damaged};
  ui.boxes.clear();
  ASSERT_TRUE(frame->Router().Dispatch(kw::app::ID_FILE_OPEN));
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_NE(ui.boxes[0].text.find(damaged), std::string::npos) << ui.boxes[0].text;
  EXPECT_FALSE(session->Document().IsModified());

  Restart({});
  dialogs.motionFiles = {Standing()};
  ASSERT_TRUE(frame->Router().Dispatch(kw::app::ID_FILE_OPEN));
  EXPECT_TRUE(session->Document().IsModified()) << "trials in a workspace not saved";
  session->Document().SetModifiedFlag(false);
  ui.boxAnswers = {kw::platform::IDNO};  // keep the open trial: the workspace is added to it
  dialogs.motionFiles = {saved};
  ASSERT_TRUE(frame->Router().Dispatch(kw::app::ID_FILE_OPEN));
  EXPECT_TRUE(session->Document().IsModified()) << "a workspace added to open trials";
}

// Cancel (or Escape) in the OpenSim export's frame range dialog ends the export as if it had not
// been chosen: no error, nothing written, the workspace as it was.
TEST_F(MenuOutcomesTest, ACancelledOpenSimExportIsNoErrorAndChangesNothing) {
  StartWithTheGaitModel();
  session->Document().SetModifiedFlag(false);
  std::vector<std::string> asked;
  for (const int command : {33087, 33232}) {
    SCOPED_TRACE(command);
    // Every dialog the export asks is cancelled (Escape).
    QTimer cancel;
    cancel.setInterval(5);
    QObject::connect(&cancel, &QTimer::timeout, [&] {
      if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        asked.push_back(modal->windowTitle().toStdString());
        modal->reject();
      }
    });
    cancel.start();
    frame->PipelineResults()->Clear();
    ASSERT_TRUE(frame->Router().Dispatch(command));
    cancel.stop();
    EXPECT_EQ(frame->PipelineResults()->Messages().ErrorCount(), 0)
        << frame->PipelineResults()->findChild<QTextEdit*>("IDC_1332")->toPlainText().toStdString();
    EXPECT_FALSE(session->Document().IsModified());
  }
  EXPECT_EQ(asked, (std::vector<std::string>{"OpenSim Export", "OpenSim Export"}));
}

// Model > Modify Frame Range for Static Calibration works on the model the gait script made.
TEST_F(MenuOutcomesTest, ModifyFrameRangeForStaticCalibrationFindsTheGaitModel) {
  StartWithTheGaitModel();
  std::string title, start;
  OnNextModal([&](QWidget* modal) {
    title = modal->windowTitle().toStdString();
    if (auto* edit = modal->findChild<QLineEdit*>("IDC_1074")) start = edit->text().trimmed().toStdString();
    static_cast<QDialog*>(modal)->reject();
  });
  ui.boxes.clear();
  ASSERT_TRUE(frame->Router().Dispatch(kw::app::kCmdModifyCalibrationFrameRange));
  EXPECT_TRUE(ui.boxes.empty()) << ui.boxes.front().text;
  EXPECT_EQ(title, "Subject Calibration Interval");
  EXPECT_FALSE(start.empty());
}

// "Report Pages" counts the report's pages from the moment a workspace opens, and File > Print and
// Print Preview go by the same count: a new workspace and a graph of the data tree (shown in the
// Signals and Events tab, not on the report) give none; a page made by Make_Line_Graph gives one,
// also when its workspace is opened again.
TEST_F(MenuOutcomesTest, TheReportPageCountIsOneCountForTheStatusAndForPrinting) {
  Start({Walking()});
  EXPECT_EQ(ReportPagesShown(), "0");
  for (const int command : {kw::app::kCmdFilePrint, kw::app::kCmdFilePrintPreview})
    EXPECT_EQ(PrintAnswer(command), "nothing") << command;

  session->Adapter().SetSelection(Walking());
  frame->SwitchToMode(kw::app::MODE_EVENT_PROCESSING, false);
  kw::datatree::ui::CDataTreeDlg& tree = *frame->DataTreeBar();
  const int32_t heel = tree.Tree().model.FindSignalNode("TARGET", "ORIGINAL", "L_HEEL");
  ASSERT_GE(heel, 0);
  ASSERT_TRUE(tree.RunContextCommand(heel, 32780));  // Graph X > New Graph
  frame->SwitchToMode(kw::app::MODE_WORKSPACE, false);
  EXPECT_EQ(ReportPagesShown(), "0");
  EXPECT_EQ(PrintAnswer(kw::app::kCmdFilePrint), "nothing");
  const std::string treeGraph = SavedWorkspace("tree_graph.kwo");
  Restart({treeGraph});
  EXPECT_EQ(ReportPagesShown(), "0");
  frame->SwitchToMode(kw::app::MODE_EVENT_PROCESSING, false);
  frame->SwitchToMode(kw::app::MODE_WORKSPACE, false);
  EXPECT_EQ(ReportPagesShown(), "0");

  const std::string results = RunInWorkshop(
      "Make_Line_Graph\n/PAGE_NUMBER=1\n/COLUMN_NUMBER=1\n/ROW_NUMBER=1\n/X_DATA_TYPE=FRAME_NUMBERS\n"
      "/X_DATA_NAME=TIME\n/Y_DATA_TYPE=TARGET\n/Y_DATA_NAME=R_HEEL\n/Y_DATA_COMPONENT=Z\n;\n");
  ASSERT_EQ(results.find("Error!"), std::string::npos) << results;
  EXPECT_EQ(ReportPagesShown(), "1");
  EXPECT_EQ(PrintAnswer(kw::app::kCmdFilePrintPreview), "preview");
  const std::string report = SavedWorkspace("report.kwo");
  Restart({report});
  EXPECT_EQ(ReportPagesShown(), "1");
  EXPECT_EQ(PrintAnswer(kw::app::kCmdFilePrint).rfind("Printed page 1 of the report", 0), 0u);
}

// Model > Modify Subject Mass and Height, 68 kg and 1.75 m on the gait script's 52 kg model: the
// right ankle's moment the Workshop computes next is the one it gives after Build_Model, not the
// 52 kg one, and the trial's HEIGHT is 1.75 m at once.
TEST_F(MenuOutcomesTest, TheSubjectMassAndHeightOfTheirDialogActAtOnce) {
  StartWithTheGaitModel();
  const auto moment = [&](const std::string& name, const std::string& first = {}) {
    const std::string table = settings.folder.File(name + ".txt");
    const std::string results = RunInWorkshop(
        first + "Compute_Model_Based_Data\n/RESULT_NAME=RANKLE_MOMENT\n/FUNCTION=JOINT_MOMENT\n/SEGMENT=RFT\n"
        "/REFERENCE_SEGMENT=RSK\n/RESOLUTION_COORDINATE_SYSTEM=RSK\n/NORMALIZATION=FALSE\n;\n"
        "Export_Data_To_Ascii_File\n/FILE_NAME=" + table + "\n/SIGNAL_TYPES=LINK_MODEL_BASED\n/SIGNAL_NAMES=RANKLE_MOMENT\n;\n");
    EXPECT_EQ(results.find("Error!"), std::string::npos) << results;
    std::ifstream in(table);
    std::vector<double> values;
    for (std::string line; std::getline(in, line);) {
      std::istringstream cells(line);
      std::string frame;
      double x = 0, y = 0, z = 0;
      if (cells >> frame >> x >> y >> z && z != -999999.0) values.push_back(z);
    }
    return values;
  };
  const std::vector<double> before = moment("before");
  std::string title;
  OnNextModal([&](QWidget* modal) {
    title = modal->windowTitle().toStdString();
    modal->findChild<QLineEdit*>("IDC_1012")->setText("68");
    modal->findChild<QLineEdit*>("IDC_1014")->setText("1.75");
    for (QPushButton* button : modal->findChildren<QPushButton*>())
      if (button->text() == "OK") button->click();
  });
  ASSERT_TRUE(frame->Router().Dispatch(kw::app::kCmdModifySubjectMassAndHeight));
  EXPECT_EQ(title, "Enter Body Mass and Height");
  const CRow* height = g_pDataTable->FindSignal(Walking(), "HEIGHT", SignalTypes::METRIC, true, "");
  ASSERT_NE(height, nullptr);
  EXPECT_FLOAT_EQ(height->samples.at(0), 1.75f);
  const std::vector<double> next = moment("next");
  const std::vector<double> built = moment("built", "Build_Model\n;\n");
  ASSERT_GT(built.size(), 100u);
  ASSERT_EQ(next.size(), built.size());
  ASSERT_EQ(before.size(), built.size());
  double worst = 0.0, change = 0.0;
  for (size_t i = 0; i < built.size(); ++i) {
    worst = std::max(worst, std::fabs(next[i] - built[i]));
    change = std::max(change, std::fabs(before[i] - built[i]));
  }
  EXPECT_LT(worst, 1e-3);
  EXPECT_GT(change, 1.0);  // the 68 kg moment is not the 52 kg one
}

// File > Export > Export OpenSim Motion File: in the ground-reaction file each foot's centre of
// pressure is the program's COFP of the platform under it at that frame (the one its force is),
// in OpenSim's axes; where no platform is under the foot its force and centre of pressure are 0.
TEST_F(MenuOutcomesTest, TheOpenSimGroundReactionsHoldTheProgramsCentreOfPressure) {
  StartWithTheGaitModel();
  const std::string table = settings.folder.File("cofp.txt");
  const std::string results =
      RunInWorkshop("Set_Laboratory_Coordinate_System\n/AP_DIRECTION=X\n/AXIAL_DIRECTION=Z\n;\n"
                    "Export_Data_To_Ascii_File\n/FILE_NAME=" + table + "\n/SIGNAL_TYPES=COFP+FORCE\n;\n");
  ASSERT_EQ(results.find("Error!"), std::string::npos) << results;
  session->Adapter().SetSelection(Walking());
  const std::string workspace = SavedWorkspace("opensim.kwo");
  OnNextModal([](QWidget* modal) {  // the frame range: the whole trial, OpenSim 2.3 and newer
    for (QPushButton* button : modal->findChildren<QPushButton*>())
      if (button->text() == "OK") button->click();
  });
  ASSERT_TRUE(frame->Router().Dispatch(33087));
  const std::string grf = (fs::path(workspace).parent_path() / "Walking_Hybrid_2_grf.mot").string();
  ASSERT_TRUE(fs::exists(grf)) << frame->PipelineResults()->findChild<QTextEdit*>("IDC_1332")->toPlainText().toStdString();

  // The exported table: per frame, FP1 and FP2's COFP, then their FORCE (x, y, z each).
  std::map<int, std::array<double, 12>> program;
  {
    std::ifstream in(table);
    for (std::string line; std::getline(in, line);) {
      std::vector<std::string> cells;
      std::stringstream split(line);
      for (std::string cell; std::getline(split, cell, '\t');) cells.push_back(cell);
      if (cells.size() != 13 || cells[0].empty() || !std::isdigit(static_cast<unsigned char>(cells[0][0]))) continue;
      std::array<double, 12> values{};
      for (size_t i = 0; i < values.size(); ++i) values[i] = cells[i + 1].empty() ? NAN : std::stod(cells[i + 1]);
      program[std::stoi(cells[0])] = values;
    }
  }
  ASSERT_GT(program.size(), 100u);
  // OpenSim's x, y, z are the laboratory's anterior-posterior (X), vertical (Z) and medio-lateral
  // axis (Y, its sign as the force says).
  const auto openSim = [](const double* v, double mediolateral) {
    return std::array<double, 3>{v[0], v[2], mediolateral * v[1]};
  };
  const auto near = [](const std::array<double, 3>& a, const double* b, double tolerance) {
    for (int c = 0; c < 3; ++c)
      if (std::fabs(a[static_cast<size_t>(c)] - b[c]) > tolerance) return false;
    return true;
  };
  const ZIdCapDataFile* walk = g_pWorkspaceFileList->FindFile(Walking());
  ASSERT_NE(walk, nullptr);
  const double rate = walk->GetPointRate();
  std::ifstream in(grf);
  std::string line;
  while (std::getline(in, line) && line.rfind("endheader", 0) != 0) {
  }
  std::getline(in, line);  // the column names
  int stances = 0, checked = 0;
  double worst = 0.0;
  while (std::getline(in, line)) {
    std::istringstream cells(line);
    std::array<double, 19> row{};
    for (double& value : row) cells >> value;
    const int frameNumber = static_cast<int>(std::lround(row[0] * rate)) + 1;
    ASSERT_TRUE(program.count(frameNumber)) << frameNumber;
    const std::array<double, 12>& at = program[frameNumber];
    for (const int foot : {0, 1}) {
      const double* force = &row[static_cast<size_t>(1 + 6 * foot)];
      const double* cop = force + 3;
      if (std::fabs(force[1]) < 50.0) continue;  // not in stance on a platform
      ++stances;
      for (const int platform : {0, 1}) {
        const double* platformForce = &at[static_cast<size_t>(6 + 3 * platform)];
        for (const double mediolateral : {1.0, -1.0}) {
          if (!near(openSim(platformForce, mediolateral), force, 1e-3)) continue;
          const std::array<double, 3> expected = openSim(&at[static_cast<size_t>(3 * platform)], mediolateral);
          for (int c = 0; c < 3; ++c) worst = std::max(worst, std::fabs(expected[static_cast<size_t>(c)] - cop[c]));
          ++checked;
        }
      }
    }
  }
  EXPECT_GT(stances, 100);
  EXPECT_EQ(checked, stances) << "a foot's force is no platform's";
  EXPECT_LT(worst, 1e-5) << "metres between the exported centre of pressure and the platform's COFP";
}

// The Pipeline menu lists the scripts the Workshop ran, the last first, under "RecentFile", and one
// chosen there runs again in the Workshop (and comes first).
TEST_F(MenuOutcomesTest, ThePipelineMenuListsAndRunsTheRecentScripts) {
  Start({Walking()});
  const std::string first = settings.folder.File("first.kss"), second = settings.folder.File("second.kss");
  const auto script = [](const char* value) {
    return std::string("Set_Pipeline_Parameter\n/PARAMETER_NAME=RECENT_RUN\n/PARAMETER_VALUE=") + value + "\n;\n";
  };
  RunScriptInWorkshop(*session, first, script("first"));
  RunScriptInWorkshop(*session, second, script("second"));
  auto* menu = frame->findChild<QMenu*>("MENU_Pipeline");
  ASSERT_NE(menu, nullptr);
  emit menu->aboutToShow();
  QAction* latest = frame->Action(kw::app::ID_RECENT_SCRIPT_FIRST);
  QAction* earlier = frame->Action(kw::app::ID_RECENT_SCRIPT_FIRST + 1);
  ASSERT_NE(latest, nullptr);
  ASSERT_NE(earlier, nullptr);
  EXPECT_NE(latest->text().toStdString().find("second.kss"), std::string::npos) << latest->text().toStdString();
  EXPECT_NE(earlier->text().toStdString().find("first.kss"), std::string::npos) << earlier->text().toStdString();
  EXPECT_TRUE(latest->isEnabled() && latest->isVisible());
  EXPECT_TRUE(earlier->isEnabled() && earlier->isVisible());
  QAction* none = frame->Action(kw::app::ID_RECENT_SCRIPT_FIRST + 2);
  EXPECT_TRUE(none == nullptr || !none->isVisible()) << "only the scripts run are listed";

  earlier->trigger();
  CPipelineProcessingDlg* workshop = session->Adapter().Workshop();
  ASSERT_NE(workshop, nullptr);
  const CPipeline& shown = workshop->ShownPipelineObject();
  ASSERT_EQ(shown.Commands.size(), 1u);
  EXPECT_EQ(shown.Commands[0]->GetValue("PARAMETER_VALUE"), "first") << "the script chosen is the one that ran";
  EXPECT_EQ(shown.Parameters.GetValue("RECENT_RUN"), "first");
  emit menu->aboutToShow();
  EXPECT_NE(frame->Action(kw::app::ID_RECENT_SCRIPT_FIRST)->text().toStdString().find("first.kss"), std::string::npos);
}

// File > New (Yes) closes the trials: an open Data View shows none of their values any more.
TEST_F(MenuOutcomesTest, FileNewLeavesTheDataViewShowingNoClosedTrialsValues) {
  Start({Walking()});
  frame->SwitchToMode(1, false);
  kw::datatree::ui::CDataTreeDlg* tree = frame->DataTreeBar();
  ASSERT_NE(tree, nullptr);
  tree->RefreshDataTree();
  int32_t knee = -1;
  const auto& nodes = tree->Tree().model.Nodes();
  for (size_t i = 0; i < nodes.size() && knee < 0; ++i) {
    const std::vector<std::string> path = tree->Tree().model.PathTexts(static_cast<int32_t>(i));
    if (path.size() == 3 && path[1] == "ORIGINAL" && path[2] == "TARGET") knee = static_cast<int32_t>(i);
  }
  ASSERT_GE(knee, 0) << "no target in the tree";
  tree->ClickNode(knee, false, false);
  ASSERT_TRUE(tree->DataViewSheet()->isVisible());
  ASSERT_GT(tree->DataValuesPage()->Table()->rowCount(), 0);
  ui.boxAnswers = {kw::platform::IDYES, kw::platform::IDNO};  // close all files; do not save
  ASSERT_TRUE(frame->Router().Dispatch(kw::app::ID_FILE_NEW));
  ASSERT_EQ(g_pWorkspaceFileList->GetRegisteredFileCount(), 0) << "the trial was not closed";
  EXPECT_EQ(tree->DataValuesPage()->Table()->rowCount(), 0);
  EXPECT_TRUE(tree->DataValuesPage()->BuildTextLines().size() <= 1u);
  EXPECT_EQ(tree->MiniGraphPage()->Graph().signalName, "");
}
