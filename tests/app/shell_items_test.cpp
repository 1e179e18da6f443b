// Every item of the menus and tool bars, tried with the sample trial open: each works or says why,
// and only the items whose windows other work still has to build answer "not available yet".
// The library header names a member "signals": it comes before Qt defines that word.
#include "workspace/document/workspace_library.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QRadioButton>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "app/application_modes.h"
#include "calibration/ui/tester_sheet.h"
#include "app/document_adapter.h"
#include "app/functional_capacity_workspace.h"
#include "app/kestrova_application.h"
#include "app/main_frame.h"
#include "app/main_menu.h"
#include "commands/file_management/file_rename_command.h"
#include "controls/resizable_bases.h"
#include "controls/results_windows.h"
#include "data/data_table.h"
#include "force/laboratory_axes.h"
#include "force/laboratory_orientation.h"
#include "pipeline/scripted_interaction.h"
#include "pipeline/ui/text_dialogs.h"
#include "pipeline/ui/workshop_window.h"
#include "reports/ui/report_printer.h"
#include "reports/ui/report_view.h"
#include "support/shell_test_support.h"
#include "view3d/scene/view_options.h"
#include "workspace/document/document_globals.h"
#include "workspace/document/kestrova_doc.h"
#include "workspace/document/view_state.h"
#include "workspace/file_list.h"
#include "kestrova_test_paths.h"

namespace {

const std::string kSample = KESTROVA_SAMPLE_TRIAL;

// Closes every modal window that opens, remembering its name, until destroyed.
class ModalCloser {
 public:
  ModalCloser() {
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (QWidget* modal = QApplication::activeModalWidget()) {
        opened.push_back(modal->objectName().toStdString());
        if (auto* dialog = qobject_cast<QDialog*>(modal)) {
          dialog->reject();
        } else {
          modal->close();
        }
      }
    });
    timer_.start();
  }
  std::vector<std::string> opened;

 private:
  QTimer timer_;
};

class MenuItemsTest : public ShellTest {
 protected:
  void Start(const std::vector<std::string>& files = {}) {
    std::vector<std::string> args = {"kestrova", "-nologo"};
    args.insert(args.end(), files.begin(), files.end());
    kw::app::CKestrovaApp::Options options;
    options.showWindow = false;
    options.document = &session->Adapter();
    options.programFolder = settings.folder.path();
    options.frameCreated = [this](CMainFrame& created) { session->AttachFrame(created); };
    ASSERT_TRUE(app.InitInstance(args, options));
    frame = app.MainFrame();
    ASSERT_NE(frame, nullptr);
  }
  void TearDown() override { app.ExitInstance(); }
  bool Dispatch(int id) {
    ui.boxes.clear();
    const bool ran = frame->Router().Dispatch(id);
    frame->UpdateCommandUi();
    return ran;
  }
  std::string LastBox() const { return ui.boxes.empty() ? std::string() : ui.boxes.back().text; }
  bool Checked(int id) { return frame->Router().State(id).checked; }
  int FileCount() const { return g_pWorkspaceFileList ? g_pWorkspaceFileList->GetRegisteredFileCount() : -1; }

  std::unique_ptr<kw::app::ProgramSession> session = std::make_unique<kw::app::ProgramSession>();
  kw::app::CKestrovaApp app;
  CMainFrame* frame = nullptr;
};

bool HaveSample() { return std::filesystem::exists(kSample); }

// The items that still answer "not available yet", with the open issue whose work removes each
// (0: no issue holds it yet).
const std::map<int, int>& RemainingStubs() {
  static const std::map<int, int> stubs = {
      {33000, 0}, {33005, 0}, {32894, 0}, {32936, 0}, {33001, 0},
  };
  return stubs;
}

}  // namespace

// Each item of the menu and the key and tool-bar table is triggered in turn (modal windows closed
// as they open); the items that clear the workspace come last. Those that answer "not available
// yet" are exactly the remaining stubs.
TEST_F(MenuItemsTest, EveryItemWorksOrOnlyTheRemainingStubsSayTheyAreNotAvailable) {
  if (!HaveSample()) GTEST_SKIP() << "the build wrote no sample trial at " << kSample;
  Start({kSample});
  const std::set<int> clearing = {57600, 57601, 57602, 33240, 57665};
  std::vector<int> ids;
  for (const kw::app::MenuItem& item : kw::app::MenuItems())
    if (item.id != 0 && !clearing.count(item.id)) ids.push_back(item.id);
  for (const kw::app::KeyCommand& command : kw::app::KeyOnlyCommands()) ids.push_back(command.id);
  for (int id : {57601, 33240, 57602, 57600}) ids.push_back(id);

  ModalCloser closer;
  std::set<int> seen, notAvailable;
  for (int id : ids) {
    if (!seen.insert(id).second) continue;
    Dispatch(id);
    for (QWidget* window : QApplication::topLevelWidgets())
      if (window != frame && window->isVisible() && window->isWindow()) window->hide();
    for (const kw::platform::MessageBoxRequest& box : ui.boxes)
      if (box.text.find("not available yet") != std::string::npos) notAvailable.insert(id);
  }
  std::set<int> expected;
  for (const auto& [id, issue] : RemainingStubs()) expected.insert(id);
  EXPECT_EQ(notAvailable, expected);
}

// File > Export > Export C3D File for Vicon Polygon opens the Polygon export's editor over the
// active trial; Cancel runs nothing.
TEST_F(MenuItemsTest, ThePolygonExportItemOpensItsEditor) {
  if (!HaveSample()) GTEST_SKIP() << "the build wrote no sample trial at " << kSample;
  Start({kSample});
  ModalCloser closer;
  ASSERT_TRUE(Dispatch(32983));
  EXPECT_EQ(closer.opened, std::vector<std::string>{"IDD_486"});
  EXPECT_EQ(LastBox(), "");
}

// The calibration tester's tool bar: Modify Force Platform Parameters opens the platform editor
// over the active trial, Force Platform Locator switches to the locator's mode.
TEST_F(MenuItemsTest, TheTesterToolBarEditsPlatformsOpensTheLocatorAndTheRodPages) {
  if (!HaveSample()) GTEST_SKIP() << "the build wrote no sample trial at " << kSample;
  Start({kSample});
  {
    ModalCloser closer;
    ASSERT_TRUE(Dispatch(33035));
    EXPECT_EQ(closer.opened, std::vector<std::string>{"IDD_291"});
  }
  ASSERT_TRUE(Dispatch(33033));
  EXPECT_EQ(frame->CurrentMode(), kw::app::MODE_TARVEL);
  // Modify Quorvin Rod Dimensions shows the tester's sheet with the rod's pages; without a tester
  // trial the Dimensions page refuses and the sheet stays on its first page.
  ASSERT_TRUE(Dispatch(33034));
  kw::calibration::ui::CQuorvinSheet* sheet = kw::calibration::ui::QuorvinSheet();
  ASSERT_NE(sheet, nullptr);
  EXPECT_TRUE(sheet->isVisible());
  ASSERT_NE(sheet->PageByDialog(368), nullptr);
  ASSERT_NE(sheet->PageByDialog(388), nullptr);
  EXPECT_EQ(sheet->ActiveIndex(), 0);
  sheet->hide();
}

// Items that did nothing and said nothing now tell the user why (no 3D view offscreen, no model,
// no report page, no library folder, no favourites, no real-time plug-in).
TEST_F(MenuItemsTest, ItemsWithNothingToDoSayWhy) {
  Start();
  const struct {
    int id;
    const char* startsWith;
  } cases[] = {
      {33049, "\"Favorites...\": the Workshop keeps no list"},
      {57607, "There is nothing to print"},
      {57609, "There is nothing to print"},
      {32996, "There is no KWO Library to catalog"},
      {33043, "You do not have any realtime plugins installed."},
      {32919, "\"Frontal View\" needs the 3D view"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    ASSERT_TRUE(Dispatch(c.id));
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(LastBox().rfind(c.startsWith, 0), 0u) << LastBox();
  }
  // Without a six-degree-of-freedom model there is nothing to convert: the item is greyed.
  EXPECT_FALSE(frame->Router().State(32965).enabled);
  // View Synchronized Video, turned on without a video of the active file.
  int told = 0;
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(Dispatch(32945));
    told += LastBox().rfind("The active file has no synchronized video", 0) == 0 ? 1 : 0;
  }
  EXPECT_EQ(told, 1);
}

// The Settings menu's processed-data switches: analogs and targets through their commands, each
// check mark following the signal table's switch.
TEST_F(MenuItemsTest, ProcessedDataSwitchesFlipTheTableAndShowIt) {
  Start();
  ASSERT_NE(g_pDataTable, nullptr);
  const struct {
    int id;
    int32_t CDataTable::*flag;
  } cases[] = {{32978, &CDataTable::UseProcessedAnalogs},
               {32899, &CDataTable::UseProcessedTargets},
               {33252, &CDataTable::UseProcessedForces}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    const int32_t before = g_pDataTable->*c.flag;
    EXPECT_EQ(Checked(c.id), before != 0);
    ASSERT_TRUE(Dispatch(c.id));
    EXPECT_EQ(g_pDataTable->*c.flag, before ? 0 : 1);
    EXPECT_EQ(Checked(c.id), before == 0);
    EXPECT_EQ(frame->Action(c.id)->isChecked(), before == 0);
    ASSERT_TRUE(Dispatch(c.id));
    EXPECT_EQ(g_pDataTable->*c.flag, before);
    EXPECT_TRUE(ui.boxes.empty()) << LastBox();
  }
  EXPECT_FALSE(frame->PipelineResults()->isVisible()) << "no error, no results window";
}

// The tool bar's display buttons: targets, geometry, axes and lines flip and store their option;
// View Segments steps both segment options through their four states.
TEST_F(MenuItemsTest, DisplayButtonsStepTheViewOptionsAndStoreThem) {
  Start();
  ASSERT_NE(g_pViewOptions, nullptr);
  CViewOptions& options = *g_pViewOptions;
  for (auto [id, option] : {std::pair{32821, VIEW_OPTION_TARGETS}, std::pair{32897, VIEW_OPTION_SEGMENT_GEOMETRY},
                            std::pair{32867, VIEW_OPTION_SCS_AXES}, std::pair{32966, VIEW_OPTION_SEGMENT_LINES}}) {
    SCOPED_TRACE(id);
    const bool before = options.Get(option);
    ASSERT_TRUE(Dispatch(id));
    EXPECT_EQ(options.Get(option), !before);
    EXPECT_EQ(Checked(id), !before);
    EXPECT_EQ(GetProfileIntStd("GUI_Properties", ViewOptionKey(option), -1), before ? 0 : 1);
  }
  options.SetStored(VIEW_OPTION_SEGMENTS, false);
  options.SetStored(VIEW_OPTION_KINEMATIC_ONLY_SEGMENTS, false);
  const std::pair<bool, bool> cycle[] = {{true, true}, {true, false}, {false, true}, {false, false}};
  for (const auto& [segments, kinematic] : cycle) {
    ASSERT_TRUE(Dispatch(32822));
    EXPECT_EQ(options.Get(VIEW_OPTION_SEGMENTS), segments);
    EXPECT_EQ(options.Get(VIEW_OPTION_KINEMATIC_ONLY_SEGMENTS), kinematic);
    EXPECT_EQ(GetProfileIntStd("GUI_Properties", ViewOptionKey(VIEW_OPTION_SEGMENTS), -1), segments ? 1 : 0);
    EXPECT_EQ(GetProfileIntStd("GUI_Properties", ViewOptionKey(VIEW_OPTION_KINEMATIC_ONLY_SEGMENTS), -1),
              kinematic ? 1 : 0);
  }
  // The small events tool bar's camera buttons reset the camera and step the target labels.
  ASSERT_NE(g_pView3dState, nullptr);
  g_pView3dState->camera.zoom = 7.0f;
  ASSERT_TRUE(Dispatch(1643));
  EXPECT_EQ(g_pView3dState->camera.zoom, 2.0f);
  const std::array<bool, 2> labels = g_pView3dState->targetLabels;
  ASSERT_TRUE(Dispatch(1642));
  EXPECT_NE(g_pView3dState->targetLabels, labels);
  // The banner and the two switches of the frame.
  const bool banner = g_pView3dState->bannerShown;
  ASSERT_TRUE(Dispatch(33050));
  EXPECT_EQ(g_pView3dState->bannerShown, !banner);
  EXPECT_EQ(GetProfileIntStd("GUI_Properties", "ViewKestrovaBanner", -1), banner ? 0 : 1);
  for (auto [id, flag] : {std::pair{33021, &g_bAutoKinarmSegments}, std::pair{32987, &g_bEmbedSegmentGraphics}}) {
    const bool before = *flag;
    ASSERT_TRUE(Dispatch(id));
    EXPECT_EQ(*flag, !before) << id;
    EXPECT_EQ(Checked(id), !before) << id;
    *flag = before;
  }
}

// Edit > Preferences and the view options item open the one program options sheet; Settings >
// Modify Lab Coordinate System turns the laboratory through Set_Laboratory_Coordinate_System.
TEST_F(MenuItemsTest, PreferencesAndLaboratoryDialogsOpenAndApply) {
  Start();
  ASSERT_TRUE(Dispatch(33080));
  CMyPropertySheet* sheet = frame->ProgramOptionsSheet();
  EXPECT_TRUE(sheet->isVisible());
  EXPECT_EQ(sheet->windowTitle(), "Kestrova Program Options");
  sheet->hide();
  ASSERT_TRUE(Dispatch(33027));
  EXPECT_TRUE(sheet->isVisible());
  EXPECT_TRUE(ui.boxes.empty()) << LastBox();
  sheet->hide();

  std::string opened;
  OnNextModal([&](QWidget* modal) {
    opened = modal->objectName().toStdString();
    modal->findChild<QRadioButton*>("IDC_1079")->click();  // A/P -X
    modal->findChild<QAbstractButton*>("IDC_1")->click();
  });
  ASSERT_TRUE(Dispatch(32826));
  EXPECT_EQ(opened, "IDD_199");
  EXPECT_EQ(kw::force::LaboratoryAxes().anteriorPosterior, (kw::force::AxisVector{-1, 0, 0}));
  ASSERT_NE(g_pView3dState, nullptr);
  std::string error;
  EXPECT_EQ(g_pView3dState->laboratoryOrientation,
            kw::force::OrientationFromAxes({-1, 0, 0}, {0, 0, 1}, false, error)->matrix);
  EXPECT_TRUE(ui.boxes.empty()) << LastBox();
  kw::force::ReloadLaboratoryAxes();
}

// File > Rename: File_Rename's dialog, and the rename only after OK; its log goes to the Pipeline
// Processing Results window.
TEST_F(MenuItemsTest, RenameRunsFileRenameAfterOkOnly) {
  if (!HaveSample()) GTEST_SKIP() << "the build wrote no sample trial at " << kSample;
  Start({kSample});
  kw::pipeline::ScriptedCommandDialog<RenameFilesDialogValues> dialog;
  dialog.Cancel([](RenameFilesDialogValues& v) { v.existingFileName = kSample, v.newFileName = "renamed.c3d"; });
  ASSERT_TRUE(Dispatch(33007));
  ASSERT_EQ(dialog.shown.size(), 1u);
  EXPECT_EQ(g_pWorkspaceFileList->sortedNames[0], kSample);
  EXPECT_FALSE(frame->PipelineResults()->isVisible());

  const std::string renamed = settings.folder.File("renamed.c3d");
  dialog.Accept([&](RenameFilesDialogValues& v) {
    v.existingFileName = kSample;
    v.newFileName = renamed;
  });
  ASSERT_TRUE(Dispatch(33007));
  ASSERT_EQ(FileCount(), 1);
  EXPECT_EQ(g_pWorkspaceFileList->sortedNames[0], renamed);
  EXPECT_FALSE(frame->PipelineResults()->Messages().Entries().empty());
}

// The library items that read library workspaces into the document ask the save question first:
// Cancel keeps the open trial.
TEST_F(MenuItemsTest, CatalogueAsksBeforeClosingAModifiedWorkspace) {
  if (!HaveSample()) GTEST_SKIP() << "the build wrote no sample trial at " << kSample;
  Start({kSample});
  ASSERT_NE(g_pWorkspaceLibrary, nullptr);
  g_pWorkspaceLibrary->SetLibraryPath(settings.folder.path() + "/");
  session->Document().SetModifiedFlag(true);
  ui.boxAnswers = {kw::platform::IDCANCEL};
  ASSERT_TRUE(frame->Router().Dispatch(32996));
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_NE(ui.boxes[0].text.find("Save changes"), std::string::npos) << ui.boxes[0].text;
  EXPECT_EQ(FileCount(), 1);
  EXPECT_TRUE(session->Document().IsModified());
}

// Create KWZ Library from a library folder whose name holds ".kwo": the copy lands under the new
// folder at its place under the library and opens there; one library workspace that does not read
// is named at the end, not passed over.
TEST_F(MenuItemsTest, KwzLibraryCopyLandsUnderTheNewFolderAndNamesWhatItDidNotCopy) {
  if (!HaveSample()) GTEST_SKIP() << "the build wrote no sample trial at " << kSample;
  Start({kSample});
  const std::string library = settings.folder.path() + "/lab.kwork/";
  const std::string copy = settings.folder.path() + "/lab.kwork-kwz/";
  std::filesystem::create_directories(library + "sub");
  ASSERT_TRUE(session->Document().SaveWorkspaceFile(library + "sub/walks.kwo"));
  session->Document().SetModifiedFlag(false);
  ui.boxes.clear();
  ui.textAnswers = {library, copy};
  ASSERT_TRUE(frame->Router().Dispatch(33239));
  EXPECT_TRUE(ui.boxes.empty()) << LastBox();
  ASSERT_TRUE(std::filesystem::exists(copy + "sub/walks.kwz"));
  EXPECT_TRUE(std::filesystem::exists(copy + "sub/walks.kwz.kwx"));
  EXPECT_EQ(FileCount(), 0);
  ASSERT_TRUE(session->Document().OnOpenDocument(copy + "sub/walks.kwz"));
  EXPECT_EQ(FileCount(), 1);

  // Into a new folder: the copy just opened is a file the program has read, which no write replaces.
  const std::string second = settings.folder.path() + "/second/";
  { std::ofstream(library + "sub/broken.kwo") << "not a workspace"; }
  session->Document().SetModifiedFlag(false);
  ui.boxes.clear();
  ui.textAnswers = {library, second};
  ASSERT_TRUE(frame->Router().Dispatch(33239));
  ASSERT_FALSE(ui.boxes.empty());
  EXPECT_EQ(ui.boxes.back().text.rfind("Error! 1 of 2 library workspaces in " + library + " were not copied to " +
                                           second + ":\n" + library + "sub/broken.kwo: it was not read",
                                       0),
            0u)
      << LastBox();
  EXPECT_TRUE(std::filesystem::exists(second + "sub/walks.kwz"));
}

// Pipeline Processing (F11) shows and hides the Workshop, its check mark following it.
TEST_F(MenuItemsTest, PipelineProcessingTogglesTheWorkshop) {
  Start();
  ASSERT_TRUE(Dispatch(32941));
  CPipelineProcessingDlg* workshop = session->Adapter().Workshop();
  ASSERT_NE(workshop, nullptr);
  EXPECT_TRUE(workshop->isVisible());
  EXPECT_TRUE(Checked(32941));
  ASSERT_TRUE(Dispatch(32941));
  EXPECT_FALSE(workshop->isVisible());
  EXPECT_FALSE(Checked(32941));
}

// Processing Results (F12) right after a Workshop run shows that run's log.
TEST_F(MenuItemsTest, ProcessingResultsShowTheLastWorkshopRun) {
  Start();
  ASSERT_TRUE(Dispatch(32941));
  CPipelineProcessingDlg* workshop = session->Adapter().Workshop();
  ASSERT_NE(workshop, nullptr);
  g_pMainPipeline->DeleteCommands();
  g_pMainPipeline->LoadScriptText("Set_Pipeline_Parameter\n/PARAMETER_NAME=RUN_MARK\n/PARAMETER_VALUE=1\n;\n");
  workshop->FillPipelineTree();
  workshop->ExecutePipeline();
  workshop->ResultsWindow()->hide();
  ASSERT_TRUE(Dispatch(33006));
  CProcessingResultsModelessDlg* results = frame->PipelineResults();
  EXPECT_TRUE(results->isVisible());
  ASSERT_FALSE(results->Messages().Entries().empty());
  const std::string text = workshop->ResultsWindow()->Text();
  EXPECT_NE(text.find(results->Messages().Entries().back().text), std::string::npos) << text;
  results->hide();
  workshop->hide();
}

// View > Velmora Module Units shows the units dialog the frame made hidden.
TEST_F(MenuItemsTest, TheUnitsDialogOpensFromItsMenuItem) {
  Start();
  QWidget* units = frame->findChild<QWidget*>("IDD_353");
  ASSERT_NE(units, nullptr);
  EXPECT_FALSE(units->isVisible());
  ASSERT_TRUE(Dispatch(kw::app::ID_VIEW_VELMORA_UNITS));
  EXPECT_TRUE(units->isVisible());
  units->hide();
}

// View > View Functional Capacity Dialog shows and hides the lift-test sheet, its check mark
// following it; the page sees the open trials and tags them.
TEST_F(MenuItemsTest, FunctionalCapacitySheetShowsTheTrialsAndTagsThem) {
  if (!HaveSample()) GTEST_SKIP() << "the build wrote no sample trial at " << kSample;
  Start({kSample});
  ASSERT_TRUE(Dispatch(33052));
  QWidget* sheet = nullptr;
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window->windowTitle() == "Functional Capacity Test" && window->isVisible()) sheet = window;
  ASSERT_NE(sheet, nullptr);
  auto* sheetTabs = static_cast<CResizablePropertySheet*>(sheet)->Tabs();
  ASSERT_EQ(sheetTabs->count(), 1);
  EXPECT_EQ(sheetTabs->tabText(0), "Functional Capacity (Lift Test)");
  EXPECT_TRUE(Checked(33052));
  EXPECT_TRUE(ui.boxes.empty()) << LastBox();

  kw::app::FrameFunctionalCapacityWorkspace workspace(*frame);
  const std::vector<kw::app::CapacityFile> files = workspace.Files();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].name, kSample);
  EXPECT_FALSE(files[0].targetLabels.empty());
  workspace.AddTag(kSample, "FTW");
  EXPECT_EQ(kw::app::LiftTag(workspace.Files()[0].tags), "FTW");
  EXPECT_EQ(g_pWorkspaceFileList->GetTagCount(), 1);
  workspace.RemoveTag(kSample, "FTW");
  EXPECT_TRUE(workspace.Files()[0].tags.empty());

  ASSERT_TRUE(Dispatch(33052));
  EXPECT_FALSE(sheet->isVisible());
  EXPECT_FALSE(Checked(33052));
}

// File > Print Setup: the chosen printer is the one later prints start on; the PDF file is always
// offered, and is the choice where no printer is installed.
TEST_F(MenuItemsTest, PrintSetupChoosesThePrinterOfLaterPrints) {
  Start();
  QStringList offered;
  OnNextModal([&offered](QWidget* modal) {
    EXPECT_EQ(modal->objectName(), "IDD_57606");
    auto* names = modal->findChild<QComboBox*>("IDC_1136");
    for (int i = 0; i < names->count(); ++i) offered << names->itemText(i);
    EXPECT_EQ(names->currentIndex(), 0);
    modal->findChild<QAbstractButton*>("IDC_1")->click();
  });
  EXPECT_TRUE(kw::reports::ui::RunPrintSetup({}, frame));
  EXPECT_EQ(offered, QStringList{"PDF file (beside the workspace or the trial)"});
  EXPECT_TRUE(kw::reports::ui::SetupPrintsToFile());
  OnNextModal([](QWidget* modal) {
    auto* names = modal->findChild<QComboBox*>("IDC_1136");
    EXPECT_EQ(names->currentIndex(), 2);  // the PDF file, as chosen before
    names->setCurrentIndex(1);
    modal->findChild<QAbstractButton*>("IDC_1")->click();
  });
  EXPECT_TRUE(kw::reports::ui::RunPrintSetup({"Office", "Lab"}, frame));
  EXPECT_EQ(kw::reports::ui::SetupPrinterName(), "Lab");
  EXPECT_FALSE(kw::reports::ui::SetupPrintsToFile());
  EXPECT_TRUE(ui.boxes.empty());
  kw::reports::ui::SetSetupPrinterName("");
}
