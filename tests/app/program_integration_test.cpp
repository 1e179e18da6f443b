// The program as a whole: start-up with the workspace document, the command-line files, the
// synthetic sample trial, the workshop and the save question on close.
#include <gtest/gtest.h>

#include <QDockWidget>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTableWidget>
#include <QTreeWidget>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "app/application_modes.h"
#include "app/browse_windows.h"
#include "app/camera_view_command.h"
#include "app/dialog_bars.h"
#include "app/document_adapter.h"
#include "app/kestrova_application.h"
#include "app/main_frame.h"
#include "app/main_menu.h"
#include "controls/object_names.h"
#include "controls/resizable_bases.h"
#include "controls/results_windows.h"
#include "app/model_document_commands.h"
#include "app/program_command_dialogs.h"
#include "app/workspace_model_assignment.h"
#include "app/workspace_status_bar.h"
#include "program_session_fixture.h"
#include "support/shell_test_support.h"
#include "controls/scroll_dialog_bar.h"
#include "core/safe_write.h"
#include "core/settings.h"
#include "core/text_catalogue.h"
#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "data/row.h"
#include "data/signal_types.h"
#include "force/laboratory_axes.h"
#include "force/laboratory_orientation.h"
#include "support/insole_display_driver.h"
#include "dialogs/dialog_template.h"
#include "app/model_bar.h"
#include "models/hybrid/hybrid_model.h"
#include "models/hybrid/model_definitions.h"
#include "modelbuilder/model_rules.h"
#include "modelbuilder/ui/segments_page.h"
#include "workspace/open_close.h"
#include "modelbuilder/ui/gait_windows.h"
#include "modelbuilder/ui/hybrid_model_bar.h"
#include "modelbuilder/ui/muscle_dialogs.h"
#include "dialogs/export_c3d_dialog.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/command_dialogs.h"
#include "pipeline/pipeline.h"
#include "pipeline/prompt_commands.h"
#include "pipeline/ui/workshop_window.h"
#include "platform/program_folders.h"
#include "road/road_model.h"
#include "support/shell_test_support.h"
#include "workspace/document/brevant_doc.h"
#include "workspace/document/document_globals.h"
#include "workspace/document/kestrova_doc.h"
#include "workspace/document/normal_database_script.h"
#include "workspace/document/view_state.h"
#include "workspace/file_list.h"
#include "workspace/name_clash.h"
#include "workspace/workspace_model.h"
#include "kestrova_test_paths.h"

using kw::app::CKestrovaApp;
using kw::app::ProgramSession;
namespace fs = std::filesystem;

namespace {

const std::string kSample = KESTROVA_SAMPLE_TRIAL;

// The document's file dialogs answered by the test.
class ScriptedDocumentDialogs : public IDocumentDialogs {
 public:
  std::vector<std::string> motionFiles;
  std::optional<std::string> savePath;
  std::optional<std::string> ChooseSavePath(const std::string& proposed) override {
    proposedSavePaths.push_back(proposed);
    return savePath;
  }
  std::vector<std::string> proposedSavePaths;
  std::vector<std::string> ChooseMotionFiles(const std::string&, int32_t, const std::string& startFolder) override {
    startFolders.push_back(startFolder);
    return motionFiles;
  }
  std::vector<std::string> startFolders;
  std::optional<std::string> modelFile;
  std::optional<std::string> ChooseModelFileToOpen(const ModelFileDialogRequest&) override { return modelFile; }
};

// A link model of a kind, as the model layers will add them.
class KindModel : public KWObject, public IWorkspaceLinkModel {
 public:
  explicit KindModel(LinkModelKind k) : kind(k) {}
  std::string GetName() const override { return name; }
  void SetName(const std::string& text) override { name = text; }
  LinkModelKind Kind() const override { return kind; }
  bool HasStaticBase() const override { return true; }
  std::string GetCalibrationFilePath() const override { return name; }
  void AssignToMotionFile(ZIdCapDataFile&) override { ++assigned; }
  LinkModelKind kind;
  std::string name = "model";
  int assigned = 0;
};

class ProgramTest : public ShellTest {
 protected:
  void Start(const std::vector<std::string>& files = {}) {
    std::vector<std::string> args = {"kestrova", "-nologo"};
    args.insert(args.end(), files.begin(), files.end());
    const auto options = ProgramSessionOptions(*session, dialogs, settings.folder.path(),
                                               [this](CMainFrame& created) { visibleAtOpen = created.isVisible(); });
    ASSERT_TRUE(app.InitInstance(args, options));
    frame = app.MainFrame();
    ASSERT_NE(frame, nullptr);
  }
  void TearDown() override { app.ExitInstance(); }

  int FileCount() const { return g_pWorkspaceFileList ? g_pWorkspaceFileList->GetRegisteredFileCount() : -1; }
  CRow* Signal(const std::string& file, const std::string& name, SignalType type) {
    return g_pDataTable->FindSignal(file, name, type, false, "");
  }
  std::vector<std::string> StatusMotionFiles() {
    std::vector<std::string> names;
    QTableWidget* table = frame->WorkspaceStatusBar()->Table();
    for (int r = 0; r < table->rowCount(); ++r) {
      if (QTableWidgetItem* item = table->item(r, kw::app::kStatusFileColumn))
        names.push_back(item->text().toStdString());
    }
    return names;
  }

  // The status table's row of a motion file, -1 when it is not listed.
  int StatusRowOf(const QString& file) {
    QTableWidget* table = frame->WorkspaceStatusBar()->Table();
    for (int r = 0; r < table->rowCount(); ++r)
      if (table->item(r, kw::app::kStatusFileColumn)->text() == file) return r;
    return -1;
  }

  ScriptedDocumentDialogs dialogs;
  std::unique_ptr<ProgramSession> session = std::make_unique<ProgramSession>();
  CKestrovaApp app;
  CMainFrame* frame = nullptr;
  bool visibleAtOpen = true;
};

bool HaveSample() {
  return fs::exists(kSample);
}

}  // namespace

TEST_F(ProgramTest, CommandLineTrialIsInTheWorkspaceBeforeTheWindowShows) {
  if (!HaveSample()) GTEST_SKIP() << "the build wrote no sample trial at " << kSample;
  Start({kSample});
  EXPECT_FALSE(visibleAtOpen);
  EXPECT_FALSE(frame->isVisible());
  ASSERT_EQ(FileCount(), 1);
  EXPECT_EQ(g_pWorkspaceFileList->sortedNames[0], kSample);
  EXPECT_TRUE(ui.boxes.empty()) << ui.boxes[0].text;
  // The workspace status bar lists it.
  const std::vector<std::string> listed = StatusMotionFiles();
  EXPECT_NE(std::find(listed.begin(), listed.end(), "sample_walk.c3d"), listed.end());
  // The catalogue holds the commands the workshop offers.
  ASSERT_NE(g_pCommandCatalogue, nullptr);
  EXPECT_NE(g_pCommandCatalogue->FindPrototype("Switch_to_Report_Mode"), nullptr);
}

TEST_F(ProgramTest, SampleTrialHasMarkersChannelsAndForcePlatformSignals) {
  if (!HaveSample()) GTEST_SKIP() << "the build wrote no sample trial at " << kSample;
  Start({kSample});
  for (const char* marker : {"HEAD", "PELVIS", "LANKLE", "RANKLE"}) {
    CRow* row = Signal(kSample, marker, SignalTypes::TARGET);
    ASSERT_NE(row, nullptr) << marker;
    EXPECT_EQ(row->GetFrameCount(), 200) << marker;
  }
  // Positions are in metres: the pelvis walks 1.2 m/s along x, 0.1 m at frame 1 and
  // 0.1 + 1.2 * 1.99 m at frame 200; the head is about 1.66 m high.
  CRow* pelvis = Signal(kSample, "PELVIS", SignalTypes::TARGET);
  EXPECT_NEAR(pelvis->GetValue(1, 0), 0.1f, 1e-4f);
  EXPECT_NEAR(pelvis->GetValue(200, 0), 0.1f + 1.2f * 1.99f, 1e-4f);
  CRow* head = Signal(kSample, "HEAD", SignalTypes::TARGET);
  for (int f = 1; f <= 200; f += 50) {
    EXPECT_GT(head->GetValue(f, 2), 1.64f) << f;
    EXPECT_LT(head->GetValue(f, 2), 1.68f) << f;
  }
  for (const char* channel : {"Fx1", "Fy1", "Fz1", "Mx1", "My1", "Mz1", "EMG_LGAS", "EMG_LTIB"})
    EXPECT_NE(Signal(kSample, channel, SignalTypes::ANALOG), nullptr) << channel;
  CRow* force = Signal(kSample, "FP1", SignalTypes::FORCE);
  CRow* cop = Signal(kSample, "FP1", SignalTypes::COFP);
  ASSERT_NE(force, nullptr);
  ASSERT_NE(cop, nullptr);
  // Mid-stance (0.95 s, analog sample 951): body weight upwards, the centre of pressure on the
  // plate (x 0.5..1.1 m, y 0..0.4 m); off the plate no force.
  EXPECT_GT(force->GetValue(951, 2), 500.0f);
  EXPECT_LT(force->GetValue(951, 2), 1000.0f);
  EXPECT_GT(cop->GetValue(951, 0), 0.5f);
  EXPECT_LT(cop->GetValue(951, 0), 1.1f);
  EXPECT_NEAR(cop->GetValue(951, 1), 0.23f, 0.01f);
  EXPECT_FLOAT_EQ(force->GetValue(100, 2), 0.0f);
}

TEST_F(ProgramTest, UnreadableFilesSayWhyAndLeaveTheWorkspaceAsItWas) {
  if (!HaveSample()) GTEST_SKIP() << "the build wrote no sample trial at " << kSample;
  const std::string broken = settings.folder.File("broken.c3d");
  {
    std::ofstream out(broken, std::ios::binary);
    out << std::string(700, '\x7f');
  }
  const std::string missing = settings.folder.File("missing.c3d");
  const std::string text = settings.folder.File("notes.txt");
  std::ofstream(text) << "hello";
  Start({kSample});
  session->Document().SetModifiedFlag(false);
  const size_t entries = g_pDataTable->FileEntries.size();
  for (const std::string& path : {broken, missing, text}) {
    ui.boxes.clear();
    EXPECT_FALSE(session->Adapter().OnOpenDocument(path)) << path;
    ASSERT_EQ(ui.boxes.size(), 1u) << path;
    EXPECT_EQ(ui.boxes[0].text.rfind("Unable to open " + path, 0), 0u) << ui.boxes[0].text;
    EXPECT_GT(ui.boxes[0].text.size(), ("Unable to open " + path).size()) << "no reason given";
    EXPECT_EQ(FileCount(), 1) << path;
    EXPECT_EQ(g_pDataTable->FileEntries.size(), entries) << path;
    EXPECT_FALSE(session->Document().IsModified()) << path;
  }
  EXPECT_NE(Signal(kSample, "HEAD", SignalTypes::TARGET), nullptr);

  // The same trial again: the name clash is asked about; dropping the duplicate keeps the first.
  kw::workspace::ScriptedClashDialog clash;
  ui.boxes.clear();
  EXPECT_FALSE(session->Adapter().OnOpenDocument(kSample));
  EXPECT_EQ(clash.names, std::vector<std::string>{kSample});
  EXPECT_EQ(FileCount(), 1);
  EXPECT_EQ(g_pDataTable->FileEntries.size(), entries);
  EXPECT_NE(Signal(kSample, "HEAD", SignalTypes::TARGET), nullptr);
}

TEST_F(ProgramTest, FileOpenMenuAddsTrialsAndWorkshopOpensFromPipelineMenu) {
  if (!HaveSample()) GTEST_SKIP() << "the build wrote no sample trial at " << kSample;
  Start();
  EXPECT_EQ(FileCount(), 0);
  dialogs.motionFiles = {kSample};
  ASSERT_TRUE(frame->Router().Dispatch(kw::app::ID_FILE_OPEN));
  EXPECT_EQ(FileCount(), 1);
  EXPECT_TRUE(session->Document().IsModified());

  EXPECT_EQ(frame->Router().HandlerName(kw::app::kCmdPipelineWorkshop), "workspace document");
  ASSERT_TRUE(frame->Router().Dispatch(kw::app::kCmdPipelineWorkshop));
  CPipelineProcessingDlg* workshop = session->Adapter().Workshop();
  ASSERT_NE(workshop, nullptr);
  EXPECT_TRUE(workshop->isVisible());
  ASSERT_TRUE(frame->Router().Dispatch(kw::app::kCmdPipelineWorkshop));
  EXPECT_EQ(session->Adapter().Workshop(), workshop);  // one workshop, raised again
  workshop->hide();
}

TEST_F(ProgramTest, TheSessionInstallsTheCommandDialogsUntilItEnds) {
  EXPECT_TRUE(kw::pipeline::HasCommandDialog<CameraPerspectiveValues>());
  EXPECT_TRUE(kw::pipeline::HasCommandDialog<MultiplePromptDefinitions>());
  session.reset();
  EXPECT_FALSE(kw::pipeline::HasCommandDialog<CameraPerspectiveValues>());
  EXPECT_FALSE(kw::pipeline::HasCommandDialog<MultiplePromptDefinitions>());
  session = std::make_unique<ProgramSession>();
}

TEST_F(ProgramTest, ClosingAModifiedWorkspaceAsksToSaveFirst) {
  if (!HaveSample()) GTEST_SKIP() << "the build wrote no sample trial at " << kSample;
  Start({kSample});
  frame->show();
  session->Document().SetModifiedFlag(true);
  ui.boxes.clear();
  ui.boxAnswers = {kw::platform::IDCANCEL};
  EXPECT_FALSE(frame->close());
  EXPECT_TRUE(frame->isVisible());
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].yesCaption, "Save");
  EXPECT_EQ(ui.boxes[0].noCaption, "Don't Save");
  EXPECT_EQ(FileCount(), 1);
  // Save with the save dialog cancelled: nothing is lost, the window stays.
  ui.boxAnswers = {kw::platform::IDYES};
  EXPECT_FALSE(frame->close());
  EXPECT_TRUE(frame->isVisible());
  ui.boxAnswers = {kw::platform::IDNO};
  EXPECT_TRUE(frame->close());
}

TEST_F(ProgramTest, UnmodifiedWorkspaceClosesWithoutAQuestion) {
  EXPECT_FALSE(session->Document().IsModified());
  Start();
  EXPECT_FALSE(session->Document().IsModified());
  frame->show();
  ui.boxes.clear();
  EXPECT_TRUE(frame->close());
  EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(ProgramTest, SavedWorkspaceClosesQuietlyAndOpensFromTheCommandLine) {
  if (!HaveSample()) GTEST_SKIP() << "the build wrote no sample trial at " << kSample;
  const std::string saved = settings.folder.File("walk.kwo");
  Start({kSample});
  session->Document().SetModifiedFlag(true);
  dialogs.savePath = saved;
  ASSERT_TRUE(frame->Router().Dispatch(kw::app::ID_FILE_SAVE_AS));
  ASSERT_TRUE(fs::exists(saved));
  EXPECT_EQ(session->Document().GetPathName(), saved);
  EXPECT_FALSE(session->Document().IsModified());
  frame->show();
  ui.boxes.clear();
  EXPECT_TRUE(frame->close());
  EXPECT_TRUE(ui.boxes.empty());
  app.ExitInstance();

  // A new start (one document at a time) with the workspace file on its command line.
  session.reset();
  session = std::make_unique<ProgramSession>();
  Start({saved});
  EXPECT_TRUE(ui.boxes.empty()) << ui.boxes[0].text;
  EXPECT_EQ(session->Document().GetPathName(), saved);
  EXPECT_FALSE(session->Document().IsModified());
  ASSERT_EQ(FileCount(), 1);
  EXPECT_NE(Signal(kSample, "PELVIS", SignalTypes::TARGET), nullptr);
}

TEST_F(ProgramTest, ExportC3DMenuWritesTheChosenTrialAndLeavesTheWorkspaceAsItWas) {
  if (!HaveSample()) GTEST_SKIP() << "the build wrote no sample trial at " << kSample;
  Start({kSample});
  session->SetDialogs(nullptr);  // the program's own dialogs
  const std::string exported = settings.folder.File("exported.c3d");
  bool shown = false;
  OnNextModal([&](QWidget* modal) {
    auto* dialog = qobject_cast<CExportC3DFileDlg*>(modal);
    if (dialog == nullptr) {
      modal->close();
      return;
    }
    shown = true;
    auto* combo = dialog->findChild<QComboBox*>();
    auto* name = dialog->findChild<QLineEdit*>(ControlObjectName(1085));
    if (combo != nullptr && name != nullptr) {
      combo->setCurrentIndex(0);
      name->setText(QString::fromStdString(exported));
      dialog->OnExport();
    }
    if (dialog->isVisible()) dialog->reject();
  });
  ASSERT_TRUE(frame->Router().Dispatch(kw::app::kCmdExportC3DFile));
  EXPECT_TRUE(shown);
  ASSERT_TRUE(fs::exists(exported));
  EXPECT_EQ(FileCount(), 1);
  CDataTable table;
  C3DFile back(exported, &table);
  EXPECT_EQ(back.m_OpenStatus, 0);
  EXPECT_EQ(back.m_FrameCount, 200);
  EXPECT_NE(table.FindSignal(back.m_FileName, "RANKLE", SignalTypes::TARGET, false, ""), nullptr);
  EXPECT_NE(table.FindSignal(back.m_FileName, "FP1", SignalTypes::FORCE, false, ""), nullptr);
}

TEST_F(ProgramTest, OpenedFilesJoinTheRecentFileListAndAMissingOneLeavesIt) {
  if (!HaveSample()) GTEST_SKIP() << "the build wrote no sample trial at " << kSample;
  const std::string missing = settings.folder.File("gone.c3d");
  WriteProfileStdString("Recent File List", "File1", missing);
  Start({kSample});
  EXPECT_EQ(app.RecentFiles().Entries(), (std::vector<std::string>{kSample, missing}));
  frame->Router().Dispatch(kw::app::ID_FILE_MRU_FIRST + 1);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_NE(ui.boxes[0].text.find("Unable to open " + missing), std::string::npos) << ui.boxes[0].text;
  EXPECT_EQ(app.RecentFiles().Entries(), (std::vector<std::string>{kSample}));
  EXPECT_EQ(FileCount(), 1);
}

TEST_F(ProgramTest, StatusDataColumnsAreEvaluatedForEachFile) {
  if (!HaveSample()) GTEST_SKIP() << "the build wrote no sample trial at " << kSample;
  Start({kSample});
  const kw::app::StatusDataValue six = session->Adapter().EvaluateDataColumn(kSample, "", "2*3");
  EXPECT_FALSE(six.isText);
  EXPECT_DOUBLE_EQ(six.number, 6.0);
  CWorkspaceStatusDlgBar* bar = frame->WorkspaceStatusBar();
  bar->SetDataColumns({"2*3", "\"walk\""}, {"Six", "Text"});
  bar->FillTable();
  QTableWidget* table = bar->Table();
  const int row = StatusRowOf("sample_walk.c3d");
  ASSERT_GE(row, 0);
  EXPECT_EQ(table->item(row, 4)->text(), "6");
  EXPECT_EQ(table->item(row, 5)->text(), "WALK");  // expressions are read upper-cased
  EXPECT_EQ(table->item(0, 4)->text(), "");        // the GLOBAL row has no data
}

TEST_F(ProgramTest, NewFileTagColumnTagsTheClickedFile) {
  if (!HaveSample()) GTEST_SKIP() << "the build wrote no sample trial at " << kSample;
  Start({kSample});
  CWorkspaceStatusDlgBar* bar = frame->WorkspaceStatusBar();
  ui.textAnswers.push_back(std::string("Left"));
  bar->OnAddNewFileTag();
  QTableWidget* table = bar->Table();
  const int row = StatusRowOf("sample_walk.c3d");
  ASSERT_GE(row, 0);
  ASSERT_EQ(table->columnCount(), 5);
  bar->OnClickTable(row, 4);
  ZIdCapDataFile* file = g_pWorkspaceFileList->FindFileNoLoad(kSample);
  ASSERT_NE(file, nullptr);
  EXPECT_TRUE(file->IsInFileSet("Left"));
  EXPECT_EQ(g_pWorkspaceFileList->tagNames, (std::vector<std::string>{"Left"}));
  EXPECT_TRUE(g_pDocument->IsModified());
  EXPECT_EQ(table->horizontalHeaderItem(4)->text(), "Left");  // refilled from the workspace's tags
  EXPECT_EQ(table->item(row, 4)->text(), "x");
  bar->OnClickTable(row, 4);
  EXPECT_FALSE(file->IsInFileSet("Left"));
}

TEST_F(ProgramTest, ModelMenuGoesToTheDocumentWithItsEnablingRules) {
  Start();
  const kw::app::CommandRouter& router = frame->Router();
  for (int id : {kw::app::kCmdAppendModelTemplate, kw::app::kCmdCloseModel, kw::app::kCmdCreateHybridModel,
                 kw::app::kCmdCreateArmModel, kw::app::kCmdConvertToHybridModel})
    EXPECT_EQ(router.HandlerName(id), "workspace document") << id;
  EXPECT_FALSE(router.State(kw::app::kCmdAppendModelTemplate).enabled);
  EXPECT_FALSE(router.State(kw::app::kCmdCloseModel).enabled);
  // A template is applied to and saved from the active model: the Model menu greys them without.
  const int templates[] = {kw::app::kCmdApplyModelTemplate, kw::app::kCmdSaveModelTemplate, kw::app::kCmdSaveTheModel};
  for (int id : templates) EXPECT_FALSE(router.State(id).enabled) << id;
  auto* menu = frame->findChild<QMenu*>("MENU_Model");
  ASSERT_NE(menu, nullptr);
  emit menu->aboutToShow();
  EXPECT_FALSE(frame->Action(kw::app::kCmdApplyModelTemplate)->isEnabled());
  EXPECT_FALSE(frame->Action(kw::app::kCmdSaveModelTemplate)->isEnabled());

  auto* classic = new KindModel(LinkModelKind::KSX);
  session->Document().m_ObjList.Add(classic);
  g_pWorkspaceModelList->currentModel = classic;
  EXPECT_FALSE(router.State(kw::app::kCmdAppendModelTemplate).enabled);
  EXPECT_TRUE(router.State(kw::app::kCmdCloseModel).enabled);
  for (int id : templates) EXPECT_TRUE(router.State(id).enabled) << id;
  emit menu->aboutToShow();
  EXPECT_TRUE(frame->Action(kw::app::kCmdApplyModelTemplate)->isEnabled());
  // Converting to a hybrid model is offered for a six-degree-of-freedom model on the Models tab.
  EXPECT_FALSE(router.State(kw::app::kCmdConvertToHybridModel).enabled) << "not on the Models tab";
  const int shownMode = g_ApplicationMode;
  frame->SwitchToMode(kModeModelBuilder, false);
  EXPECT_TRUE(router.State(kw::app::kCmdConvertToHybridModel).enabled);
  auto* hybrid = new KindModel(LinkModelKind::Hybrid);
  session->Document().m_ObjList.Add(hybrid);
  g_pWorkspaceModelList->currentModel = hybrid;
  EXPECT_TRUE(router.State(kw::app::kCmdAppendModelTemplate).enabled);
  EXPECT_FALSE(router.State(kw::app::kCmdConvertToHybridModel).enabled) << "a hybrid model is one already";
  g_pWorkspaceModelList->currentModel = nullptr;
  frame->SwitchToMode(shownMode, false);

  // The link models are installed: creating reads the standing trial, and one that is missing
  // says why and adds nothing.
  const int32_t items = session->Document().m_ObjList.GetSize();
  dialogs.modelFile = settings.folder.File("static.c3d");
  ui.boxes.clear();
  ASSERT_TRUE(router.Dispatch(kw::app::kCmdCreateHybridModel));
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text.rfind("Unable to open " + settings.folder.File("static.c3d"), 0), 0u) << ui.boxes[0].text;
  EXPECT_EQ(session->Document().m_ObjList.GetSize(), items);
}

// The program's own dialogs: Model > Compute Model Based Data opens dialog 264 in create mode, and
// Assign_Model_File without motion files opens the assignment dialog with its model chosen.
TEST_F(ProgramTest, ModelMenuAndAssignModelFileReachTheirDialogs) {
  if (!HaveSample()) GTEST_SKIP() << "the build wrote no sample trial at " << kSample;
  Start({kSample});
  kw::app::ModelDocumentDialogs programDialogs;
  session->SetDialogs(&programDialogs);
  std::string shown;
  OnNextModal([&](QWidget* modal) {
    shown = modal->objectName().toStdString();
    auto* create = modal->findChild<QPushButton*>("IDC_1383");
    ASSERT_NE(create, nullptr);
    EXPECT_EQ(create->text(), "Create");
    modal->findChild<QPushButton*>("IDC_1059")->click();  // Close
  });
  ASSERT_TRUE(frame->Router().Dispatch(kw::app::kCmdComputeModelBasedData));
  EXPECT_EQ(shown, "IDD_264");

  // Two models, the first active; the second's standing trial is open (the command finds a model
  // by its calibration file).
  for (const char* name : {"/trials/first.c3d", "/trials/second.c3d"}) {
    auto* model = new KindModel(LinkModelKind::Hybrid);
    model->name = name;
    session->Document().m_ObjList.Add(model);
    if (g_pWorkspaceModelList->currentModel == nullptr) g_pWorkspaceModelList->currentModel = model;
  }
  auto* standing = new ZIdCapDataFile;
  standing->m_FileName = "/trials/second.c3d";
  SetCalibrationFileFlag(standing, true);
  session->Document().m_ObjList.Add(standing);
  std::string chosen;
  shown.clear();
  OnNextModal([&](QWidget* modal) {
    shown = modal->objectName().toStdString();
    chosen = modal->findChild<QComboBox*>("IDC_1225")->currentText().toStdString();
    modal->close();
  });
  CPipeline pipeline;
  pipeline.LoadScriptText("Assign_Model_File\n/CALIBRATION_FILE=/trials/second.c3d\n;\n");
  CProcessingLog log;
  pipeline.Run(nullptr, log, false, false);
  EXPECT_EQ(shown, "IDD_236");
  EXPECT_EQ(chosen, "second.c3d");
  g_pWorkspaceModelList->currentModel = nullptr;
  session->SetDialogs(&dialogs);
}

TEST_F(ProgramTest, LiveModelNamePromptKeepsTheProposalWhenClosedWithoutOk) {
  kw::app::ModelDocumentDialogs dialogs;
  OnNextModal([](QWidget* modal) {
    EXPECT_EQ(modal->objectName(), "IDD_315");
    EXPECT_EQ(modal->windowTitle(), "Enter a name for the new model:");
    modal->close();  // Escape or the window's close button
  });
  EXPECT_EQ(dialogs.InputString("Enter a name for the new model:", "Capture_20260105_093007.c3d"),
            "Capture_20260105_093007.c3d");
  OnNextModal([](QWidget* modal) {
    auto* edit = modal->findChild<QLineEdit*>("IDC_1634");
    ASSERT_NE(edit, nullptr);
    edit->clear();
    QMetaObject::invokeMethod(modal, "accept");
  });
  EXPECT_EQ(dialogs.InputString("Enter a name for the new model:", "Capture_20260105_093007.c3d"), "");
}

TEST_F(ProgramTest, ModelAssignmentWorksOnTheOpenWorkspace) {
  if (!HaveSample()) GTEST_SKIP() << "the build wrote no sample trial at " << kSample;
  Start({kSample});
  auto* model = new KindModel(LinkModelKind::Hybrid);
  model->name = "/trials/static.c3d";
  session->Document().m_ObjList.Add(model);
  kw::app::WorkspaceModelAssignment workspace(session->Document());
  kw::app::ModelAssignmentSession assignment(workspace);
  ASSERT_TRUE(assignment.Fill());
  ASSERT_EQ(assignment.ListedFiles(), std::vector<std::string>{kSample});
  assignment.SetCheck(0, true);
  assignment.Apply();
  ZIdCapDataFile* trial = g_pWorkspaceFileList->FindFile(kSample);
  ASSERT_NE(trial, nullptr);
  EXPECT_EQ(trial->GetModelName(), "/trials/static.c3d");
  EXPECT_EQ(trial->GetCalibrationFileName(), "/trials/static.c3d");
  EXPECT_EQ(model->assigned, 1);

  // Closing the model is refused while the trial is assigned to it.
  ui.boxes.clear();
  EXPECT_EQ(assignment.DeleteModel(0), kw::app::ModelAssignmentSession::DeleteResult::Refused);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "You cannot close a model with motion files assigned to it.");
  EXPECT_EQ(CWorkspaceModelList::GetModelCount(session->Document().m_ObjList), 1);
  assignment.SetCheck(0, false);
  EXPECT_EQ(assignment.DeleteModel(0), kw::app::ModelAssignmentSession::DeleteResult::NoModelsLeft);
  EXPECT_EQ(trial->GetModelName(), "");
  EXPECT_EQ(CWorkspaceModelList::GetModelCount(session->Document().m_ObjList), 0);
}

namespace {
class OneGraph : public IReportGraphSource {
 public:
  OneGraph() : previous_(kw::document::SetReportGraphs(this)) {}
  ~OneGraph() override { kw::document::SetReportGraphs(previous_); }
  std::vector<GraphedSignals> CollectedGraphs() const override {
    GraphedSeries series;
    series.signalName = "RKneeAngle";
    series.signalType = SignalTypes::JOINT_ANGLE;
    series.startEvent = "RHS";
    series.endEvent = "RHS2";
    return {GraphedSignals{{series}}};
  }

 private:
  IReportGraphSource* previous_;
};
}  // namespace

TEST_F(ProgramTest, WindowAndViewCommandsReachTheirWindowsOrSayTheyAreNotAvailable) {
  Start();
  kw::app::CommandRouter& router = frame->Router();
  EXPECT_EQ(router.HandlerName(32935), "workspace document");
  ASSERT_TRUE(router.Dispatch(32935));
  auto* camera = frame->findChild<QDialog*>("IDD_253");
  ASSERT_NE(camera, nullptr);
  EXPECT_TRUE(camera->isVisible());
  EXPECT_EQ(camera->windowTitle(), "Set Camera Perspective in 3D Viewer");
  camera->hide();

  ASSERT_TRUE(router.Dispatch(33080));  // the program options sheet
  EXPECT_TRUE(frame->ProgramOptionsSheet()->isVisible());
  frame->ProgramOptionsSheet()->hide();
  EXPECT_TRUE(ui.boxes.empty());

  ASSERT_NE(g_pView3dState, nullptr);
  g_pView3dState->camera.zoom = 5.0f;
  g_pView3dState->camera.pan = 40.0f;
  ASSERT_TRUE(router.Dispatch(32832));
  EXPECT_EQ(g_pView3dState->camera.zoom, 2.0f);
  EXPECT_EQ(g_pView3dState->camera.pan, 0.0f);
  ASSERT_TRUE(router.Dispatch(32870));
  EXPECT_EQ(g_pView3dState->targetLabels, (std::array<bool, 2>{true, false}));
  // The tool bar's force-vector buttons are the frame's and scale the same length.
  g_pView3dState->forceVectorLength = 100.0f;
  ASSERT_TRUE(router.Dispatch(kw::app::ID_LONGER_FORCE_VECTORS));
  EXPECT_FLOAT_EQ(g_pView3dState->forceVectorLength, 120.0f);
  ASSERT_TRUE(router.Dispatch(kw::app::ID_SHORTER_FORCE_VECTORS));
  EXPECT_FLOAT_EQ(g_pView3dState->forceVectorLength, 96.0f);

  for (int id : {1246, 2065, 33243}) {
    EXPECT_EQ(router.HandlerName(id), "workspace document") << id;
    EXPECT_TRUE(router.Dispatch(id)) << id;
  }
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_FALSE(session->Document().IsModified());

  // The document's own commands: Active Files, the OpenSim export's refusal, Save As.
  ASSERT_TRUE(router.Dispatch(kw::app::ID_VIEW_ACTIVE_FILES));
  EXPECT_TRUE(frame->ActiveFiles()->isVisible());
  EXPECT_EQ(frame->ActiveFiles()->windowTitle(), "Active Motion Files");
  frame->ActiveFiles()->hide();
  ASSERT_TRUE(router.Dispatch(33087));
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes.back().text, "No Action Taken! There are no active files.");
  EXPECT_EQ(router.HandlerName(kw::app::ID_FILE_SAVE_AS), "workspace document");
}

TEST_F(ProgramTest, NormalDatabaseScriptShowsItsCommandsInTheWorkshop) {
  Start();
  ASSERT_TRUE(frame->Router().Dispatch(kw::app::kCmdPipelineWorkshop));
  CPipelineProcessingDlg* workshop = session->Adapter().Workshop();
  ASSERT_NE(workshop, nullptr);
  const int before = workshop->PipelineTree()->topLevelItemCount();
  OneGraph graph;
  ASSERT_TRUE(frame->Router().Dispatch(33031));
  ASSERT_EQ(g_pMainPipeline->Commands.size(), 1u);
  EXPECT_EQ(g_pMainPipeline->Commands[0]->GetValue("RESULT_NAME"), "RKneeAngle_0_RHS_RHS2");
  EXPECT_EQ(workshop->PipelineTree()->topLevelItemCount(), before + 1);
  workshop->hide();
}

// ---- The shell tried as a new user would ----

// Choosing the trial in the file bar shows its frames in the animation bar; play advances them
// at the trial's rate and writes the frame back to the trial.
TEST_F(ProgramTest, AnimationBarShowsAndPlaysTheActiveFilesFrames) {
  if (!HaveSample()) GTEST_SKIP() << "the build wrote no sample trial at " << kSample;
  Start({kSample});
  frame->SwitchToMode(kw::app::MODE_EVENT_PROCESSING, true);
  session->Adapter().SetSelection(kSample);
  CAnimationControlDlgBar* bar = frame->AnimationBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->findChild<QLineEdit*>("IDC_1076")->text(), "1");
  EXPECT_EQ(bar->findChild<QLineEdit*>("IDC_1075")->text(), "200");
  EXPECT_EQ(bar->findChild<QSlider*>("IDC_1086")->maximum(), 200);
  EXPECT_EQ(bar->findChild<QLabel*>("IDC_5176")->text(), "1.99 s");

  QPushButton* play = bar->findChild<QPushButton*>("IDC_1093");
  play->click();
  EXPECT_TRUE(bar->IsPlaying());
  bar->AdvanceFrame(500.0);  // half a second at 100 frames a second
  EXPECT_EQ(bar->findChild<QLineEdit*>("IDC_1074")->text(), "51");
  EXPECT_EQ(bar->findChild<QSlider*>("IDC_1086")->value(), 51);
  auto* trial = dynamic_cast<C3DFile*>(g_pWorkspaceFileList->GetActiveFile());
  ASSERT_NE(trial, nullptr);
  EXPECT_EQ(trial->m_CurrentFrame, 51);
  bar->AdvanceFrame(1500.0);  // 150 frames on: past the last frame, around to the first
  EXPECT_EQ(trial->m_CurrentFrame, 1);
  play->click();
  EXPECT_FALSE(bar->IsPlaying());
  bar->findChild<QPushButton*>("IDC_1095")->click();
  EXPECT_EQ(trial->m_CurrentFrame, 200);
  bar->findChild<QPushButton*>("IDC_1098")->click();
  EXPECT_EQ(trial->m_CurrentFrame, 1);
}

// "View PEDAR Graph" on the trial's PEDAR folder opens the one insole display, which takes the
// frames playback moves to while it is shown.
TEST_F(ProgramTest, InsoleDisplayOpensFromTheTreesPedarFolder) {
  if (!HaveSample()) GTEST_SKIP() << "the build wrote no sample trial at " << kSample;
  Start({kSample});
  frame->SwitchToMode(kw::app::MODE_EVENT_PROCESSING, true);
  session->Adapter().SetSelection(kSample);
  kw::datatree::ui::CDataTreeDlg& bar = *frame->DataTreeBar();
  int32_t folder = -1;
  CInsoleDisplayWindow* display = kw::test::OpenInsoleDisplayFromTree(bar, folder);
  ASSERT_NE(display, nullptr);
  EXPECT_TRUE(display->isVisible());
  EXPECT_EQ(display->Model().RightCount(), 2);
  EXPECT_EQ(display->Model().LeftCount(), 2);

  kw::dialogs::ShowInsoleDisplayFrame(1, 40);
  EXPECT_EQ(display->Model().LastFrame(), 40);
  EXPECT_EQ(display->Model().Sensors()[1].value, 39.0f);
  // A second open raises the same display, read afresh; a hidden one is handed no frame.
  ASSERT_TRUE(bar.RunContextCommand(folder, 33245));
  EXPECT_EQ(kw::dialogs::InsoleDisplay(), display);
  EXPECT_EQ(display->Model().LastFrame(), -1);
  display->hide();
  kw::dialogs::ShowInsoleDisplayFrame(1, 41);
  EXPECT_EQ(display->Model().LastFrame(), -1);
}

// Opening the trial again asks about the clash; the dialog's own choice keeps one trial.
TEST_F(ProgramTest, OpeningAnOpenTrialAgainAddsNoSecondRow) {
  if (!HaveSample()) GTEST_SKIP() << "the build wrote no sample trial at " << kSample;
  Start({kSample});
  frame->SwitchToMode(kw::app::MODE_WORKSPACE, true);
  const std::vector<std::string> rows = StatusMotionFiles();
  std::string asked;
  OnNextModal([&](QWidget* modal) {
    asked = modal->objectName().toStdString();
    modal->findChild<QPushButton*>("IDC_1")->click();
  });
  EXPECT_FALSE(session->Adapter().OnOpenDocument(kSample));
  EXPECT_EQ(asked, "IDD_233");
  EXPECT_EQ(FileCount(), 1);
  EXPECT_EQ(StatusMotionFiles(), rows);
}

namespace {

const std::string kStanding = road::StandingPath();

// The samples of a file's unprocessed target rows by name, and whether any of its row objects is
// one of another file's.
std::map<std::string, std::vector<float>> TargetSamples(const std::string& file) {
  std::map<std::string, std::vector<float>> out;
  for (CRow* row : FileRows(g_pDataTable, file, SignalTypes::TARGET))
    if (!row->processed) out[row->signalName] = row->samples;
  return out;
}
bool ShareRows(const std::string& a, const std::string& b) {
  std::vector<CRow*> x = FileRows(g_pDataTable, a, SignalTypes::TARGET),
                     y = FileRows(g_pDataTable, b, SignalTypes::TARGET);
  for (CRow* row : x)
    if (std::find(y.begin(), y.end(), row) != y.end()) return true;
  return false;
}

void RunScript(const std::string& text, CProcessingLog& log) {
  CPipeline pipeline;
  pipeline.LoadScriptText(text);
  pipeline.Run(nullptr, log, false, false);
}

}  // namespace

// Create_Hybrid_Model naming the standing trial while it is open (trial first), or the trial opened
// while it is a model's calibration file (model first): the second takes the clash dialog's
// suffix, each file keeps rows of its own with the trial's samples, and the trial assigned to the
// model computes its joint angles.
class CalibrationBesideTrial : public ProgramTest, public ::testing::WithParamInterface<bool> {};

TEST_P(CalibrationBesideTrial, KeepsTheTrialsRowsAndComputesItsAngles) {
  if (!fs::exists(kStanding)) GTEST_SKIP() << "sample trial absent: " << kStanding;
  const bool trialFirst = GetParam();
  Start(trialFirst ? std::vector<std::string>{kStanding} : std::vector<std::string>{});
  kw::workspace::ScriptedClashDialog clashes;
  clashes.answers.push_back(std::string("Copy"));
  CProcessingLog log;
  const std::string copy = kStanding + " Copy";
  const std::string trial = trialFirst ? kStanding : copy;
  const std::string calibration = trialFirst ? copy : kStanding;
  std::map<std::string, std::vector<float>> opened;
  if (trialFirst) opened = TargetSamples(kStanding);
  RunScript("Create_Hybrid_Model\n/CALIBRATION_FILE=" + kStanding + "\n;\n", log);
  if (!trialFirst) {
    EXPECT_TRUE(session->Adapter().OnOpenDocument(kStanding));
    opened = TargetSamples(calibration);
  }
  EXPECT_EQ(clashes.names, std::vector<std::string>{kStanding});
  ASSERT_NE(g_pWorkspaceFileList->FindFile(trial), nullptr);
  ASSERT_NE(g_pWorkspaceFileList->FindCalibrationFileByPath(calibration), nullptr);
  EXPECT_GT(opened.size(), 30u);
  EXPECT_EQ(TargetSamples(trial), opened);
  EXPECT_EQ(TargetSamples(calibration), opened);
  EXPECT_FALSE(ShareRows(trial, calibration));

  auto* model = dynamic_cast<LinkModel_Hybrid*>(g_pWorkspaceModelList->currentModel);
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->GetName(), calibration);
  ASSERT_TRUE(road::DefineLowerBodyModel(*model, log));
  model->BuildModel(log);
  RunScript("Assign_Model_File\n/MOTION_FILE_NAMES=" + trial + "\n;\n", log);
  g_pWorkspaceFileList->SetSelection(trial, false);
  RunScript(
      "Compute_Model_Based_Data\n/RESULT_NAME=RKNEE\n/FUNCTION=JOINT_ANGLE\n/SEGMENT=RSK\n/"
      "REFERENCE_SEGMENT=RTH\n;\n",
      log);
  const CRow* knee = Signal(trial, "RKNEE", SignalTypes::LINK_MODEL_BASED);
  ASSERT_NE(knee, nullptr);
  const auto computed =
      std::count_if(knee->samples.begin(), knee->samples.end(), [](float v) { return v != -999999.0f; });
  EXPECT_GT(computed, static_cast<long>(knee->samples.size() / 2));
  EXPECT_EQ(TargetSamples(trial), opened);  // the trial's own rows, still there
}

INSTANTIATE_TEST_SUITE_P(Orders, CalibrationBesideTrial, ::testing::Values(true, false),
                         [](const auto& order) { return order.param ? "TrialFirst" : "ModelFirst"; });

// Settings > Modify Lab Coordinate System turned to +X (not made the default), then Model > Create >
// Hybrid Model from C3DFile: the new model takes the laboratory's axes, and the settings keep theirs.
// A new workspace starts in the settings' orientation again.
TEST_F(ProgramTest, AModelMadeAfterTheLaboratoryIsTurnedTakesItsAxes) {
  if (!fs::exists(kStanding)) GTEST_SKIP() << "sample trial absent: " << kStanding;
  struct Restore {
    ~Restore() { kw::force::ReloadLaboratoryAxes(); }
  } restore;
  Start();
  const auto stored = [] {
    std::vector<std::string> values;
    for (const char* key : {"AP_X", "AP_Y", "AP_Z", "gravityX", "gravityY", "gravityZ"})
      values.push_back(GetProfileStdString("laboratory", key));
    return values;
  };
  kw::force::LaboratoryAxes();  // built from the settings, whose missing keys it writes
  const std::vector<std::string> before = stored();
  OnNextModal([](QWidget* modal) {
    modal->findChild<QRadioButton*>("IDC_1078")->click();  // A/P +X
    modal->findChild<QAbstractButton*>("IDC_1")->click();
  });
  ASSERT_TRUE(frame->Router().Dispatch(32826));
  dialogs.modelFile = kStanding;
  ASSERT_TRUE(frame->Router().Dispatch(kw::app::kCmdCreateHybridModel));
  auto* model = dynamic_cast<LinkModel_Hybrid*>(g_pWorkspaceModelList->FindWorkspaceModel(kStanding));
  ASSERT_NE(model, nullptr) << (ui.boxes.empty() ? std::string() : ui.boxes.back().text);
  EXPECT_EQ(model->labAPAxis, (std::array<float, 3>{1, 0, 0}));
  EXPECT_EQ(model->labAxialAxis, (std::array<float, 3>{0, 0, 1}));
  EXPECT_EQ(model->labMLAxis, (std::array<float, 3>{0, -1, 0}));
  EXPECT_EQ(stored(), before);
  // File > New: the new workspace is in the default orientation again, its 3D view too.
  ui.boxAnswers = {kw::platform::IDYES, kw::platform::IDNO};
  ASSERT_TRUE(frame->Router().Dispatch(kw::app::ID_FILE_NEW));
  EXPECT_EQ(g_pWorkspaceModelList->FindWorkspaceModel(kStanding), nullptr);
  EXPECT_EQ(kw::force::LaboratoryAxes().anteriorPosterior, (kw::force::AxisVector{0, 1, 0}));
  EXPECT_EQ(kw::force::LaboratoryAxes().mediolateral, (kw::force::AxisVector{1, 0, 0}));
  ASSERT_NE(g_pView3dState, nullptr);
  std::string error;
  EXPECT_EQ(g_pView3dState->laboratoryOrientation,
            kw::force::OrientationFromAxes({0, 1, 0}, {0, 0, 1}, false, error)->matrix);
}

// Model > Create > Hybrid Model from C3DFile on the open trial, the duplicate ignored in the clash
// dialog: nothing is created, and a message says why.
TEST_F(ProgramTest, HybridModelOnAnOpenTrialWithTheDuplicateIgnoredSaysWhyNothingWasMade) {
  if (!fs::exists(kStanding)) GTEST_SKIP() << "sample trial absent: " << kStanding;
  Start({kStanding});
  kw::workspace::ScriptedClashDialog clashes;
  clashes.answers.push_back(std::nullopt);  // "Ignore Duplicate Files"
  const int32_t items = session->Document().m_ObjList.GetSize();
  const auto rows = TargetSamples(kStanding);
  dialogs.modelFile = kStanding;
  ui.boxes.clear();
  ASSERT_TRUE(frame->Router().Dispatch(kw::app::kCmdCreateHybridModel));
  EXPECT_EQ(clashes.names, std::vector<std::string>{kStanding});
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(
      ui.boxes[0].text.rfind(kStanding + " is open in the workspace already, and the duplicate was ignored: "
                                         "no model was created.",
                             0),
      0u)
      << ui.boxes[0].text;
  EXPECT_EQ(session->Document().m_ObjList.GetSize(), items);
  EXPECT_EQ(g_pWorkspaceModelList->currentModel, nullptr);
  EXPECT_EQ(TargetSamples(kStanding), rows);
}

// A save the system refuses says so in one box that starts "Error!" and names the file and the
// system's reason; the workspace stays modified and keeps its path.
TEST_F(ProgramTest, AFailedSaveIsOneErrorBoxWithTheFileAndTheReason) {
  if (!HaveSample()) GTEST_SKIP() << "the build wrote no sample trial at " << kSample;
  Start({kSample});
  session->Document().SetModifiedFlag(true);
  const std::string unwritable = settings.folder.File("no folder") + "/walk.kwo";
  dialogs.savePath = unwritable;
  ui.boxes.clear();
  frame->Router().Dispatch(kw::app::ID_FILE_SAVE_AS);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text,
            "Error! The workspace was not saved. Unable to write " + unwritable +
                ": no temporary file could be created in its folder: No such file or directory");
  EXPECT_TRUE(session->Document().IsModified());
  EXPECT_EQ(session->Document().GetPathName(), "");
  EXPECT_FALSE(fs::exists(unwritable));
}

// The window's title names the workspace and marks unsaved changes.
TEST_F(ProgramTest, WindowTitleShowsTheWorkspaceAndAModifiedMark) {
  Start();
  EXPECT_EQ(frame->windowTitle(), "Kestrova (Brevant) - Kestrova");
  session->Document().SetModifiedFlag(true);
  EXPECT_EQ(frame->windowTitle(), "Kestrova (Brevant)* - Kestrova");
  dialogs.savePath = settings.folder.File("walk.kwo");
  ASSERT_TRUE(frame->Router().Dispatch(kw::app::ID_FILE_SAVE_AS));
  EXPECT_EQ(frame->windowTitle(), "walk.kwo - Kestrova");
  session->Document().SetModifiedFlag(true);
  EXPECT_EQ(frame->windowTitle(), "walk.kwo* - Kestrova");
}

// Open and save dialogs start in their "Recent Folder" folders, never in the working folder.
TEST_F(ProgramTest, FileDialogsStartInTheirRecentFolders) {
  Start();
  ASSERT_TRUE(frame->Router().Dispatch(kw::app::ID_FILE_OPEN));
  ASSERT_EQ(dialogs.startFolders.size(), 1u);
  EXPECT_EQ(dialogs.startFolders[0], kw::platform::LocalAppDataFolder());
  ASSERT_TRUE(frame->Router().Dispatch(kw::app::ID_FILE_SAVE_AS));
  ASSERT_EQ(dialogs.proposedSavePaths.size(), 1u);
  EXPECT_EQ(dialogs.proposedSavePaths[0], kw::platform::LocalAppDataFolder() + "Untitled.kwo");

  WriteProfileStdString("Recent Folder", "FilePath", settings.folder.path() + "/trials/");
  ASSERT_TRUE(frame->Router().Dispatch(kw::app::ID_FILE_OPEN));
  EXPECT_EQ(dialogs.startFolders.back(), settings.folder.path() + "/trials/");
  ASSERT_TRUE(frame->Router().Dispatch(kw::app::ID_FILE_SAVE_AS));
  EXPECT_EQ(dialogs.proposedSavePaths.back(), settings.folder.path() + "/trials/Untitled.kwo");
}

// Model > Edit Landmarks opens the model builder bar on its Landmarks tab, once there is a hybrid,
// K2D or KSX model; Edit Muscles and Edit Lines show the muscle editor with the model's muscles.
TEST_F(ProgramTest, TheModelMenuEditItemsOpenTheBuildersWindows) {
  Start();
  const kw::app::CommandRouter& router = frame->Router();
  EXPECT_FALSE(router.State(kw::app::kCmdEditLandmarks).enabled);
  auto* classic = new KindModel(LinkModelKind::KSX);
  session->Document().m_ObjList.Add(classic);
  g_pWorkspaceModelList->currentModel = classic;
  kw::modelbuilder::ui::CHybridModelDialogBar* bar = kw::modelbuilder::ui::HybridModelBar();
  ASSERT_NE(bar, nullptr);
  bar->hide();
  ASSERT_TRUE(router.Dispatch(kw::app::kCmdEditLandmarks));
  EXPECT_TRUE(bar->isVisibleTo(frame));
  EXPECT_EQ(bar->TabBar()->currentIndex(), 1);
  for (int id : {kw::app::kCmdEditLines, kw::app::kCmdEditMuscles}) {
    bar->MuscleEditor()->hide();
    ASSERT_TRUE(router.Dispatch(id)) << id;
    EXPECT_TRUE(bar->MuscleEditor()->isVisible()) << id;
    EXPECT_EQ(bar->MuscleEditor()->objectName().toStdString(), kw::controls::DialogName(255));
  }
  EXPECT_TRUE(ui.boxes.empty());
  g_pWorkspaceModelList->currentModel = nullptr;
}

// In the model builder the model bar lists the workspace's models (sorted, full names while their
// standing trials are not in the workspace) and the model chosen there is the one whose pages the
// hybrid model bar shows.
TEST_F(ProgramTest, TheModelBarChoosesTheModelTheBuilderShows) {
  Start();
  LinkModel_Hybrid* models[2] = {};
  const char* names[2][2] = {{"/trials/b_standing.c3d", "RSK"}, {"/trials/a_standing.c3d", "LTH"}};
  for (int i = 0; i < 2; ++i) {
    auto model = std::make_unique<LinkModel_Hybrid>(g_pDataTable);
    model->SetName(names[i][0]);
    CProcessingLog log;
    kw::models::SetModelMetric(*model, "Mass", "70", log);
    ASSERT_NE(kw::modelbuilder::CreateSegment(*model, names[i][1], "Kestrova", false), nullptr);
    models[i] = model.get();
    session->Document().m_ObjList.Add(std::move(model));
  }
  session->Document().SwitchToMode(kw::app::MODE_MODEL_BUILDER, true);
  auto* modelBar = dynamic_cast<CKestrovaModelDlgBar*>(frame->Bar(CMainFrame::kModelBar));
  ASSERT_NE(modelBar, nullptr);
  EXPECT_TRUE(modelBar->isVisibleTo(frame));
  ASSERT_EQ(modelBar->Combo()->count(), 2);
  EXPECT_EQ(modelBar->Combo()->itemText(0).toStdString(), "/trials/a_standing.c3d");
  kw::modelbuilder::ui::CHybridModelDialogBar* builder = kw::modelbuilder::ui::HybridModelBar();
  const auto listed = [builder] {
    std::vector<std::string> segments;
    QTableWidget* list = builder->SegmentsPage()->List();
    for (int row = 0; row < list->rowCount(); ++row)
      if (list->item(row, 0) != nullptr) segments.push_back(list->item(row, 0)->text().toStdString());
    return segments;
  };
  for (int entry : {1, 0}) {
    builder->hide();
    modelBar->Combo()->setCurrentIndex(entry);
    emit modelBar->Combo()->activated(entry);
    LinkModel_Hybrid* chosen = models[1 - entry];
    EXPECT_EQ(g_pWorkspaceModelList->currentModel, chosen) << entry;
    EXPECT_EQ(GetCurrentModel(), chosen) << "the bar's choice stands" << entry;
    EXPECT_TRUE(builder->isVisibleTo(frame)) << entry;
    const std::vector<std::string> segments = listed();
    EXPECT_NE(std::find(segments.begin(), segments.end(), names[1 - entry][1]), segments.end()) << entry;
    EXPECT_EQ(std::find(segments.begin(), segments.end(), names[entry][1]), segments.end()) << entry;
  }
  session->Document().SwitchToMode(kw::app::MODE_WORKSPACE, true);
  g_pWorkspaceModelList->currentModel = nullptr;
}

namespace {

// The 3D view's menu dialogs in a frame without a 3D view (the placeholder): the exports and the
// synchronised motion files say they need it, the colour map needs a model, the video dialog opens.
TEST_F(ProgramTest, TheViewsMenuDialogsOpenOrSayWhatTheyNeed) {
  if (!HaveSample()) GTEST_SKIP() << "the build wrote no sample trial at " << kSample;
  Start({kSample});
  kw::app::InstallProgramCommandDialogs();
  for (int id : {32850, 32851, 33025}) {
    ui.boxes.clear();
    ASSERT_TRUE(frame->Router().Dispatch(id)) << id;
    ASSERT_EQ(ui.boxes.size(), 1u) << id;
    EXPECT_NE(ui.boxes[0].text.find("needs the 3D view"), std::string::npos) << ui.boxes[0].text;
  }
  ui.boxes.clear();
  ASSERT_TRUE(frame->Router().Dispatch(32900));
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text.rfind("There are no active model defined.", 0), 0u);
  std::string shown;
  int rows = -1;
  OnNextModal([&](QWidget* modal) {
    shown = modal->objectName().toStdString();
    rows = modal->findChild<QTableWidget*>("IDC_1366")->rowCount();
    modal->findChild<QPushButton*>("IDC_1")->click();
  });
  ASSERT_TRUE(frame->Router().Dispatch(32944));
  EXPECT_EQ(shown, "IDD_262");
  EXPECT_EQ(rows, 1) << "the open trial";
  ASSERT_TRUE(frame->Router().Dispatch(32945));
  kw::app::RemoveProgramCommandDialogs();
}

}  // namespace
// Two trials opened together: the file bar shows the last as the active file, the 3D view and the
// animation bar have it; a keyword chosen in the bar is shown as chosen.
TEST_F(ProgramTest, TwoTrialsOpenedTogetherLeaveTheLastActiveAndTheBarShowsTheSelection) {
  const std::string folder = std::string(KESTROVA_TESTDATA) + "/c3d/c3d.org/sample26/";
  const std::string standing = folder + "Standing_Hybrid_2.c3d", walking = folder + "Walking_Hybrid_2.c3d";
  if (!fs::exists(standing) || !fs::exists(walking)) GTEST_SKIP() << "sample files absent in " << folder;
  Start();
  frame->SwitchToMode(kw::app::MODE_EVENT_PROCESSING, true);
  dialogs.motionFiles = {standing, walking};
  ASSERT_TRUE(frame->Router().Dispatch(kw::app::ID_FILE_OPEN));
  ASSERT_EQ(FileCount(), 2);
  ZIdCapDataFile* active = g_pWorkspaceFileList->GetActiveFile();
  ASSERT_NE(active, nullptr);
  EXPECT_EQ(active->GetFileName(), walking);
  auto* box = frame->FileBar()->findChild<QComboBox*>("IDC_1028");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->currentText(), "Walking_Hybrid_2.c3d");
  EXPECT_TRUE(frame->AnimationBar()->HasFile());

  const std::vector<std::string>& selections = frame->FileBar()->Entries().selections;
  for (const char* keyword : {"ALL_FILES", "GLOBAL"}) {
    const auto entry = std::find(selections.begin(), selections.end(), keyword);
    ASSERT_NE(entry, selections.end()) << keyword;
    frame->FileBar()->OnSelchangeFile(static_cast<int>(entry - selections.begin()));
    frame->FileBar()->UpdateFileList();
    EXPECT_EQ(box->currentText(), keyword);
  }
}

// Trials whose C3D labels repeat (the public walk and copies of it name markers again) tell what
// their reading noted where the user opened them, named on the command line and through File >
// Open alike: the notes of every trial of the open in one information message shown after it,
// which holds no run, never a message for each trial.
TEST_F(ProgramTest, TheRepeatedC3DLabelsOfAnOpenAreShownInOneMessage) {
  const std::string folder = std::string(KESTROVA_TESTDATA) + "/c3d/c3d.org/sample26/";
  const std::string standing = folder + "Standing_Hybrid_2.c3d", walking = folder + "Walking_Hybrid_2.c3d";
  if (!fs::exists(standing) || !fs::exists(walking)) GTEST_SKIP() << "sample files absent in " << folder;
  std::vector<std::string> trials = {standing, walking};
  // Ten trials note repeated labels: the message shows eight notes and counts the others.
  for (int i = 1; i <= 9; ++i) {
    trials.push_back(settings.folder.File("walk_" + std::to_string(i) + ".c3d"));
    fs::copy_file(walking, trials.back(), fs::copy_options::overwrite_existing);
  }
  for (const bool fileOpen : {false, true}) {
    SCOPED_TRACE(fileOpen ? "File > Open" : "command line");
    if (fileOpen) {
      app.ExitInstance();
      session.reset();
      session = std::make_unique<ProgramSession>();
    }
    ui.boxes.clear();
    Start(fileOpen ? std::vector<std::string>{} : trials);
    if (fileOpen) {
      dialogs.motionFiles = trials;
      ASSERT_TRUE(frame->Router().Dispatch(kw::app::ID_FILE_OPEN));
    }
    ASSERT_EQ(FileCount(), static_cast<int>(trials.size()));
    ASSERT_EQ(ui.boxes.size(), 1u);
    const std::string& text = ui.boxes[0].text;
    // The standing trial repeats no label.
    int noted = 0;
    for (const std::string& trial : trials) {
      const bool shown = text.find("Info! C3D file " + trial + ": its POINT:LABELS give ") != std::string::npos;
      EXPECT_FALSE(shown && trial == standing);
      noted += shown ? 1 : 0;
    }
    EXPECT_EQ(noted, 8);
    EXPECT_NE(text.find("\n... and 2 more notes of the same open."), std::string::npos) << text;
    EXPECT_NE(text.find("Info! C3D file " + walking +
                        ": its POINT:LABELS give 48 labels again (the first R_ASIS); each repeat is named with a "
                        "number, as R_ASIS_2"),
              std::string::npos)
        << text;
    EXPECT_NE(ui.boxes[0].style & kw::platform::MB_NOWAIT, 0u);
  }
}

// Damaged trials (cut short: frames the header declares are missing) opened in the window tell
// their damage with their notes in the one message of the open, on every route that opens C3D:
// the command line, File > Open, a recent file and the workspace's own C3D reader (a calibration
// trial, also one registered under a workspace name of its own, whose damage names the file read);
// never a box to answer for each trial.
TEST_F(ProgramTest, TheDamageOfTrialsOpenedInTheWindowIsToldInTheOneMessageOfTheOpen) {
  const std::string folder = std::string(KESTROVA_TESTDATA) + "/c3d/c3d.org/sample26/";
  const std::string standing = folder + "Standing_Hybrid_2.c3d", walking = folder + "Walking_Hybrid_2.c3d";
  if (!fs::exists(standing) || !fs::exists(walking)) GTEST_SKIP() << "sample files absent in " << folder;
  std::vector<std::string> cut;
  for (int i = 1; i <= 3; ++i) {
    cut.push_back(settings.folder.File("cut_" + std::to_string(i) + ".c3d"));
    fs::copy_file(walking, cut.back(), fs::copy_options::overwrite_existing);
    fs::resize_file(cut.back(), fs::file_size(walking) * 3 / 4);
  }
  const auto told = [&](const std::string& text, const std::string& trial) {
    EXPECT_NE(text.find("Warning! C3D file " + trial + ": "), std::string::npos) << trial << "\n" << text;
    EXPECT_NE(text.find("Info! C3D file " + trial + ": its POINT:LABELS give "), std::string::npos) << trial << "\n" << text;
  };
  enum Route { commandLine, fileOpen, recentFile, workspaceReader, calibrationReader };
  for (const Route route : {commandLine, fileOpen, recentFile, workspaceReader, calibrationReader}) {
    SCOPED_TRACE(route);
    if (route != commandLine) {
      app.ExitInstance();
      session.reset();
      session = std::make_unique<ProgramSession>();
    }
    std::vector<std::string> trials = {standing};
    trials.insert(trials.end(), cut.begin(), cut.end());
    ui.boxes.clear();
    Start(route == commandLine ? trials : std::vector<std::string>{});
    if (route == fileOpen) {
      dialogs.motionFiles = trials;
      ASSERT_TRUE(frame->Router().Dispatch(kw::app::ID_FILE_OPEN));
    } else if (route == recentFile) {
      const std::vector<std::string>& recent = app.RecentFiles().Entries();
      const auto entry = std::find(recent.begin(), recent.end(), cut[0]);
      ASSERT_NE(entry, recent.end());
      ASSERT_TRUE(frame->Router().Dispatch(kw::app::ID_FILE_MRU_FIRST + static_cast<int>(entry - recent.begin())));
    } else if (route == workspaceReader) {
      ZIdCapDataFile* read = kw::workspace::Readers().readC3DFile(cut[0]);
      ASSERT_NE(read, nullptr);
      delete read;
    } else if (route == calibrationReader) {
      ZIdCapDataFile* read = kw::workspace::Readers().readC3DFileAs(cut[0], "Standing of the model");
      ASSERT_NE(read, nullptr);
      EXPECT_EQ(read->GetFileName(), "Standing of the model");
      delete read;
    } else {
      ASSERT_EQ(FileCount(), static_cast<int>(trials.size()));
    }
    std::string texts;
    for (const auto& box : ui.boxes) texts += box.text + "\n--\n";
    ASSERT_EQ(ui.boxes.size(), 1u) << texts;
    EXPECT_NE(ui.boxes[0].style & kw::platform::MB_NOWAIT, 0u);
    const std::string& text = ui.boxes[0].text;
    const size_t shown = route == recentFile || route == workspaceReader || route == calibrationReader ? 1 : cut.size();
    for (size_t i = 0; i < shown; ++i) told(text, cut[i]);
    EXPECT_EQ(text.find("Standing of the model"), std::string::npos) << text;
    EXPECT_EQ(text.find(standing), std::string::npos) << text;
  }
}

// A workspace that cannot be read is refused where the user asked: File > Open and the command
// line each show one box naming the file and why, and what was open stays open as it was (a
// trial opened before it on the command line, or kept when File > Open asked to close the files).
TEST_F(ProgramTest, ADamagedWorkspaceIsRefusedWithItsNameAndTheReason) {
  if (!HaveSample()) GTEST_SKIP() << "the build wrote no sample trial at " << kSample;
  const std::string damaged = settings.folder.File("damaged.kwo");
  Start({kSample});
  ASSERT_TRUE(session->Document().SaveWorkspaceFile(damaged));
  fs::resize_file(damaged, fs::file_size(damaged) / 2);
  session->Document().SetModifiedFlag(false);
  const auto restart = [&](const std::vector<std::string>& files) {
    app.ExitInstance();
    session.reset();
    session = std::make_unique<ProgramSession>();
    ui.boxes.clear();
    Start(files);
  };
  const std::string refusal =
      "Error! The workspace " + damaged + " was not opened (End of File reached Unexpectedly); the workspace is unchanged.";
  struct Case {
    const char* how;
    std::vector<std::string> commandLine;
    bool fileOpen;
    int trials;  // open before the workspace, and after its refusal
  };
  const Case cases[] = {
      {"File > Open", {}, true, 0},
      {"command line", {damaged}, false, 0},
      {"command line, after a trial", {kSample, damaged}, false, 1},
      {"File > Open, the trial kept", {kSample}, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    restart(c.commandLine);
    if (c.fileOpen) {
      ASSERT_EQ(FileCount(), c.trials);
      ui.boxAnswers = {kw::platform::IDNO};  // "close all open files?": keep them
      dialogs.motionFiles = {damaged};
      frame->Router().Dispatch(kw::app::ID_FILE_OPEN);
    }
    std::vector<std::string> texts;
    for (const auto& box : ui.boxes) texts.push_back(box.text);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), refusal), 1) << testing::PrintToString(texts);
    EXPECT_EQ(texts.size(), c.fileOpen && c.trials > 0 ? 2u : 1u) << testing::PrintToString(texts);
    EXPECT_EQ(FileCount(), c.trials);
    if (c.trials > 0) {
      ASSERT_NE(g_pWorkspaceFileList->FindFileNoLoad(kSample), nullptr);
      EXPECT_NE(Signal(kSample, "HEAD", SignalTypes::TARGET), nullptr);
    }
    EXPECT_NE(session->Document().GetPathName(), damaged);
  }
}

// Starting with many trials on the command line writes the folder the trials came from once, not
// once or twice per trial; the builder bar measures its pages when it is first shown, not at
// every start.
TEST_F(ProgramTest, StartingWithManyTrialsWritesTheSettingsOnceAndMeasuresNoBuilderPage) {
  if (!HaveSample()) GTEST_SKIP() << "the build wrote no sample trial at " << kSample;
  std::vector<std::string> trials;
  for (int i = 1; i <= 8; ++i) {
    trials.push_back(settings.folder.File("walk_" + std::to_string(i) + ".c3d"));
    fs::copy_file(kSample, trials.back());
  }
  const uint64_t syncs = kw::core::SafeWriteSyncCount();
  Start(trials);
  EXPECT_EQ(FileCount(), 8);
  // A first start stores the language, the model folder and the trials' folder, each once,
  // whatever the number of trials; one write of the settings file is two syncs (file, folder).
  EXPECT_LE(kw::core::SafeWriteSyncCount() - syncs, 6u);
  EXPECT_EQ(GetProfileStdString("Recent Folder", "FilePath"), settings.folder.path() + "/");
  // The quick-browse window and the builder's windows are made when first asked for, and the bar
  // measures its pages when first shown.
  EXPECT_EQ(frame->findChild<CQuickBrowseDlg*>(), nullptr);
  CQuickBrowseDlg* browse = frame->QuickBrowse();
  ASSERT_NE(browse, nullptr);
  EXPECT_EQ(frame->findChild<CQuickBrowseDlg*>(), browse);
  EXPECT_FALSE(browse->isVisible());
  const auto docked = [&](QWidget* bar) {
    const QList<QDockWidget*> bars = frame->findChildren<QDockWidget*>();
    return bar != nullptr ? bars.contains(bar) : bars.size();
  };
  const auto before = docked(nullptr);
  kw::modelbuilder::ui::CHybridModelDialogBar* bar = kw::modelbuilder::ui::HybridModelBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(docked(nullptr), before + 4);  // the hybrid, segment, target-tree and gait bars
  EXPECT_TRUE(docked(bar));
  EXPECT_TRUE(docked(kw::modelbuilder::ui::ConventionalGaitBar()));
  EXPECT_EQ(bar->ScrollArea()->DefaultWidth(), 0);
  EXPECT_GT(bar->DefaultWidth(), 0);
}
