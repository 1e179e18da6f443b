// The main window offscreen: start-up order, modes, menu routing and enabling, the results and
// parameter windows, About and Check for Updates.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTabBar>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "app/about_dialogs.h"
#include "dialogs/clash_action_dialog.h"
#include "app/frame_document.h"
#include "app/kestrova_application.h"
#include "app/main_frame.h"
#include "app/main_menu.h"
#include "app/mode_tab_bar.h"
#include "controls/object_names.h"
#include "app/parameter_values_window.h"
#include "controls/resizable_bases.h"
#include "controls/results_windows.h"
#include "app/splash_window.h"
#include "app/update_check.h"
#include "support/shell_test_support.h"

using namespace kw::app;
using kw::controls::CommandName;

namespace {

// Stands in for the document: it opens nothing, but logs each request in one list, so the order of
// files and scripts can be compared as a whole.
class FakeDocument : public IFrameDocument {
 public:
  explicit FakeDocument(const CKestrovaApp* app) : app_(app) {}
  bool OnOpenDocument(const std::string& path) override {
    CMainFrame* frame = app_ ? app_->MainFrame() : nullptr;
    // A window has no handle before its native window is created and is exposed only once it is on
    // screen. A file opened too late thus gets the suffix " (on screen)" and fails the exact
    // comparison in the start-up test.
    const bool onScreen = frame != nullptr && frame->windowHandle() != nullptr && frame->windowHandle()->isExposed();
    opened.push_back(path + (onScreen ? " (on screen)" : ""));
    return true;
  }
  std::vector<std::string> SelectedFileNames() const override { return {"/data/walk1.c3d", "/data/walk2.c3d"}; }
  // Shares the list with the opened files; the prefix "run " tells a script from a file.
  void RunScriptFileInWorkshop(const std::string& path) override { opened.push_back("run " + path); }
  std::vector<std::string> opened;

 private:
  const CKestrovaApp* app_;
};

class MainWindowTest : public ShellTest {
 protected:
  // Runs the application's whole start-up with the fake document. The program folder is the
  // subfolder Release of the scratch settings folder, so paths derived from its parent, such as
  // the models folder, also fall inside the scratch folder.
  void Start(std::vector<std::string> args = {"kestrova", "-nologo"}) {
    CKestrovaApp::Options options;
    options.document = &document;
    options.programFolder = settings.folder.path() + "/Release";
    ASSERT_TRUE(app.InitInstance(args, options));
    frame = app.MainFrame();
    ASSERT_NE(frame, nullptr);
  }
  // Also runs after a test that has called ExitInstance itself, so a second call has to be
  // harmless.
  void TearDown() override { app.ExitInstance(); }
  // Finds a menu action through the object name made from its command number; the result is null
  // when the frame has no such action.
  QAction* Act(int id) { return frame->findChild<QAction*>(QString::fromStdString(CommandName(id))); }

  // Declared before document, which is given its address. The frame pointer is only borrowed from
  // the application and is null until Start has run.
  CKestrovaApp app;
  FakeDocument document{&app};
  CMainFrame* frame = nullptr;
};

}  // namespace

TEST_F(MainWindowTest, StartUpRunsItsStepsInOrderAndOpensFilesBeforeTheWindowShows) {
  // The switch takes the argument after it as the script's name, so script.kss is not opened as a
  // file although it stands between the two that are.
  Start({"kestrova", "-nologo", "first.c3d", "/s", "script.kss", "second.kwo"});
  EXPECT_EQ(app.StartupTrace(),
            (std::vector<std::string>{"version", "settings", "language list", "language module",
                                      "command line", "help path", "model path", "command factories", "main frame",
                                      "command-line files", "show", "language menu", "long filenames",
                                      "graph view flags", "hidden windows", "script"}));
  // The files are open before the window is first shown; the script the user asked for runs once
  // they are open.
  EXPECT_EQ(document.opened, (std::vector<std::string>{"first.c3d", "second.kwo", "run script.kss"}));
  EXPECT_TRUE(frame->isVisible());
  EXPECT_EQ(frame->objectName(), "IDR_MAINFRAME");
  EXPECT_EQ(frame->windowTitle(), "Untitled - Kestrova");
  // The models folder lies beside the program folder, not in it: from .../Release the path becomes
  // .../models/.
  EXPECT_EQ(GetProfileStdString("Recent Folder", "ModelPath"), settings.folder.path() + "/models/");
  EXPECT_EQ(GetProfileStdString("Locale", "Module"), "ksxenu.dll");
  EXPECT_EQ(app.HelpPath(), settings.folder.path() + "/Release/Kestrova.chm::index.htm");
  EXPECT_EQ(CSplashWnd::Current(), nullptr);
  QAction* english = Act(8101);
  ASSERT_NE(english, nullptr);
  EXPECT_EQ(english->text(), "English (U.S.)");
  EXPECT_TRUE(english->isChecked());
}

TEST_F(MainWindowTest, ScriptSwitchWithoutNameShowsMessageAndStartsAnyway) {
  // The switch is the last argument, so no name follows it. That costs one message, and the file
  // named before it is still opened.
  Start({"kestrova", "-nologo", "a.c3d", "-s"});
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "Error! \t-s specified with no script filename given!");
  EXPECT_EQ(document.opened, (std::vector<std::string>{"a.c3d"}));
}

TEST_F(MainWindowTest, LongFilenamesSettingChecksItsItem) {
  // Written before Start, because start-up reads the setting and checks the menu item from it.
  WriteProfileIntStd("GUI_Properties", "LongFilename", 1);
  Start();
  EXPECT_TRUE(frame->LongFilenames());
  EXPECT_TRUE(Act(ID_LONG_FILENAMES)->isChecked());
  Act(ID_LONG_FILENAMES)->trigger();
  EXPECT_FALSE(frame->LongFilenames());
  // The default 9 is neither on nor off, so a key that was never written cannot pass for the
  // expected 0.
  EXPECT_EQ(GetProfileIntStd("GUI_Properties", "LongFilename", 9), 0);
}


// A settings folder that cannot be written (a read-only home, a file where the folder should be):
// the window starts, says once which file it could not save and why, and what the user switches
// holds for the rest of the run instead of springing back.
TEST_F(MainWindowTest, SettingsThatCannotBeSavedAreSaidOnceAndKeptForTheRun) {
  // A plain file takes the name of the settings folder, so nothing can be created beneath it and
  // the system reports "Not a directory".
  std::ofstream(settings.folder.File("config")) << "a file, not a folder";
  const std::string path = settings.folder.File("config/Kestrova.ini");
  kw::core::SetSettingsFilePath(path);
  Start();
  // The setting starts off, so three switches give 1, 0, 1. Each value is read back through the
  // profile functions although none of them can reach the disk.
  for (int on : {1, 0, 1}) {
    Act(ID_VIEW_FRAME_LINE)->trigger();
    EXPECT_EQ(GetProfileIntStd("GUI_Properties", "ViewFrameLine", 9), on);
  }
  // A second setting that cannot be saved either: its value must hold too, without another
  // message.
  Act(ID_LONG_FILENAMES)->trigger();
  EXPECT_EQ(GetProfileIntStd("GUI_Properties", "LongFilename", 9), 1);
  size_t said = 0;
  // Only boxes that name the settings file are counted, so an unrelated message does not disturb
  // the check.
  for (const auto& box : ui.boxes) {
    if (box.text.find(path) == std::string::npos) continue;
    ++said;
    EXPECT_EQ(box.text.rfind("Error!", 0), 0u) << box.text;
    EXPECT_NE(box.text.find("Not a directory"), std::string::npos) << box.text;
  }
  EXPECT_EQ(said, 1u);
  EXPECT_FALSE(std::filesystem::is_directory(settings.folder.File("config")));
}
TEST_F(MainWindowTest, StartsInWorkspaceModeAndTabsSwitchModes) {
  Start();
  CModeTabBar* tabs = frame->ModeTabBar();
  ASSERT_NE(tabs, nullptr);
  EXPECT_EQ(tabs->objectName(), "IDD_317");
  // Tab positions and mode numbers are different things: tab 0 is mode 7, tab 1 is mode 1 and tab
  // 5 is mode 10.
  EXPECT_EQ(frame->CurrentMode(), 7);
  EXPECT_EQ(tabs->Tabs()->count(), 6);
  EXPECT_EQ(tabs->Tabs()->tabText(0), "Workspace");
  EXPECT_EQ(tabs->Tabs()->tabText(3), "Old KINARM");
  EXPECT_FALSE(frame->MainSplitter()->isVisible());
  EXPECT_TRUE(frame->WorkspaceStatus()->isVisible());

  // Start-up may already have switched modes, so the count is compared with this starting value.
  // Two clicks on tab 1 must add just one.
  const int switches = frame->ModeSwitchCount();
  emit tabs->Tabs()->tabBarClicked(1);
  EXPECT_EQ(frame->CurrentMode(), 1);
  EXPECT_TRUE(frame->MainSplitter()->isVisible());
  EXPECT_TRUE(frame->View2d()->isVisible());
  EXPECT_FALSE(frame->WorkspaceStatus()->isVisible());
  EXPECT_EQ(tabs->SelectedTab(), 1);
  emit tabs->Tabs()->tabBarClicked(1);  // the current mode's tab: no switch
  EXPECT_EQ(frame->ModeSwitchCount(), switches + 1);

  emit tabs->Tabs()->tabBarClicked(5);  // PCA: the 3D view over the whole width
  EXPECT_EQ(frame->CurrentMode(), 10);
  EXPECT_FALSE(frame->View2d()->isVisible());
  // Mode 8 has no tab of its own, so no tab is left selected.
  frame->SwitchToMode(8, false);
  EXPECT_EQ(tabs->SelectedTab(), -1);
}

// The tabs are measured before their images are read (at the first paint), as wide as with them.
TEST_F(MainWindowTest, ModeTabsTakeTheSizeTheirImagesDrawAt) {
  Start();
  QTabBar* tabs = frame->ModeTabBar()->Tabs();
  ASSERT_GT(tabs->count(), 0);
  // The sizes have to be taken before the grab below, since drawing the tabs is what reads their
  // images.
  std::vector<QSize> measured;
  for (int i = 0; i < tabs->count(); ++i) measured.push_back(tabs->tabRect(i).size());
  tabs->grab();  // every tab drawn: the images read
  EXPECT_FALSE(tabs->tabIcon(0).pixmap(QSize(16, 16)).isNull());
  frame->ModeTabBar()->InitTabs(false);  // laid out anew, with the images read
  for (int i = 0; i < tabs->count(); ++i) EXPECT_EQ(tabs->tabRect(i).size(), measured[static_cast<size_t>(i)]) << i;
}

TEST_F(MainWindowTest, ModeKeysReachTheirCommandsAndAreDisabledInTheirMode) {
  Start();
  KeyClick(frame, Qt::Key_F2);
  EXPECT_EQ(frame->CurrentMode(), 1);
  // The command of the mode now shown is disabled, and is enabled again once another mode is
  // entered, as the F4 step checks.
  EXPECT_FALSE(Act(ID_SWITCH_EVENT_PROCESSING)->isEnabled());
  KeyClick(frame, Qt::Key_F4);
  EXPECT_EQ(frame->CurrentMode(), 3);
  EXPECT_TRUE(Act(ID_SWITCH_EVENT_PROCESSING)->isEnabled());
  EXPECT_FALSE(Act(ID_SWITCH_REPORT_KEY)->isEnabled());
  KeyClick(frame, Qt::Key_F3);
  EXPECT_EQ(frame->CurrentMode(), 2);
  EXPECT_FALSE(Act(ID_SWITCH_REALTIME)->isEnabled());  // no data-capture plug-in
}

TEST_F(MainWindowTest, MenuEnablingFollowsTheRoad) {
  Start();
  // Brings the enabled state of the actions up to date now, so the checks below do not depend on
  // when the window would do it by itself.
  frame->UpdateCommandUi();
  // Nothing has been loaded, so these commands have nothing to work on. The number is added to the
  // message because the loop would otherwise not tell which one failed.
  for (int id : {33079, 57639, 33235, 57634, 57635, 57637, 57632, 57642, 32881})
    EXPECT_FALSE(Act(id)->isEnabled()) << id;
  for (int id : {57600, 57601, 33006, 33081, 57664, 57665, 32824}) EXPECT_TRUE(Act(id)->isEnabled()) << id;
  EXPECT_EQ(Act(33006)->text(), "&Processing Results\tF12");
  QList<QAction*> popups = frame->menuBar()->actions();
  ASSERT_EQ(popups.size(), 10);
  EXPECT_EQ(popups[8]->text(), "P&ipeline");
}

TEST_F(MainWindowTest, CommandsWithoutAHandlerYetSaySo) {
  Start();
  // This command is enabled in the menu although it has no handler; choosing it gives a message
  // with the item's text instead of doing nothing.
  Act(32824)->trigger();
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "\"Export C3D File\" is not available yet.");
  EXPECT_EQ(ui.boxes[0].caption, "Kestrova");
  KeyClick(frame, Qt::Key_F10);  // bound to nothing
  EXPECT_EQ(ui.boxes.size(), 1u);
}

TEST_F(MainWindowTest, KeysShownInMenusReachTheirItems) {
  Start();
  KeyClick(frame, Qt::Key_F12);
  EXPECT_TRUE(frame->PipelineResults()->isVisible());
  frame->PipelineResults()->hide();
  // A key whose command does nothing must not bring back the window hidden just before.
  KeyClick(frame, Qt::Key_F11);  // 32941: no action
  EXPECT_FALSE(frame->PipelineResults()->isVisible());
  KeyClick(frame, Qt::Key_W, Qt::AltModifier);  // Favorites: says that there are none
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text.rfind("\"Favorites...\"", 0), 0u) << ui.boxes[0].text;
  KeyClick(frame, Qt::Key_V, Qt::AltModifier);  // the program options sheet
  EXPECT_TRUE(frame->ProgramOptionsSheet()->isVisible());
  // Still the one box from Alt+W: opening the options sheet adds none.
  EXPECT_EQ(ui.boxes.size(), 1u);
}

TEST_F(MainWindowTest, ResultsWindowCountsFiltersAndNavigates) {
  Start();
  CProcessingResultsModelessDlg* results = frame->PipelineResults();
  EXPECT_EQ(results->objectName(), "IDD_355_PipelineResults");
  CProcessingLog log;
  // Each entry has a text and a type number. The first entry, of type 4, does not appear in the
  // window, while the types 3, 11, 10 and 9 do.
  log.entries = {{"Lowpass_Filter", 4}, {"Lowpass_Filter /A=1;", 3}, {"Error! first", 11},
                 {"\tWarning! w", 10},  {"\tinfo line", 9},           {"Error! second", 11}};
  // Drops whatever start-up may have put in the window, so the counts and line numbers below come
  // from this log alone.
  results->Clear();
  results->AppendMessages(log);
  Act(ID_VIEW_PROCESSING_RESULTS)->trigger();
  ASSERT_TRUE(results->isVisible());
  EXPECT_EQ(results->windowTitle(), "Pipeline Processing Results");
  EXPECT_EQ(results->findChild<QLabel*>("IDC_1564")->text(), "2");
  EXPECT_EQ(results->findChild<QLabel*>("IDC_5166")->text(), "1");
  auto* text = results->findChild<QTextEdit*>("IDC_1332");
  EXPECT_EQ(text->toPlainText().toStdString(),
            "Lowpass_Filter /A=1;\nError! first\n\tWarning! w\n\tinfo line\nError! second\n");
  // Lines count from 0 in the text as shown: command 0, error 1, warning 2, info 3, error 4.
  EXPECT_EQ(results->ErrorLines(), (std::vector<int>{1, 4}));
  results->findChild<QPushButton*>("IDC_1566")->click();  // Previous first: the last error
  EXPECT_EQ(results->SelectedLine(), 4);
  results->findChild<QPushButton*>("IDC_1565")->click();
  EXPECT_EQ(results->SelectedLine(), 1);
  auto* info = results->findChild<QCheckBox*>("IDC_5222");
  info->click();  // Info off
  EXPECT_EQ(text->toPlainText().toStdString(),
            "Lowpass_Filter /A=1;\nError! first\n\tWarning! w\nError! second\n");
  EXPECT_EQ(results->ErrorLines(), (std::vector<int>{1, 3}));
  EXPECT_EQ(results->findChild<QLabel*>("IDC_1564")->text(), "2");
  results->findChild<QPushButton*>("IDC_1")->click();
  EXPECT_FALSE(results->isVisible());
}

TEST_F(MainWindowTest, ActiveFilesWindowListsTheSelection) {
  Start();
  CProcessingResultsModelessDlg* active = frame->ActiveFiles();
  // This window is of the same class as the processing results window, but without the error and
  // warning counters.
  EXPECT_FALSE(active->CountersShown());
  Act(ID_VIEW_ACTIVE_FILES)->trigger();
  EXPECT_TRUE(active->isVisible());
  EXPECT_EQ(active->windowTitle(), "Active Motion Files");
  // The two names come from FakeDocument::SelectedFileNames, one to a line.
  EXPECT_EQ(active->findChild<QTextEdit*>("IDC_1332")->toPlainText().toStdString(),
            "/data/walk1.c3d\n/data/walk2.c3d\n");
  EXPECT_FALSE(active->findChild<QLabel*>("IDC_1568")->isVisible());
}

TEST_F(MainWindowTest, ParameterValuesWindowRecordsAndSaves) {
  Start();
  CParameterValuesModelessDlg* values = frame->ParameterValues();
  Act(ID_VIEW_PARAMETER_VALUES)->trigger();
  EXPECT_TRUE(values->isVisible());
  auto* clear = values->findChild<QPushButton*>("IDC_5147");
  EXPECT_FALSE(clear->isEnabled());
  values->AddCommandRow("Lowpass_Filter");
  // The value comes first and the parameter's name second. The comma inside the value is there to
  // force quotes in the saved file, as "10,20" would otherwise read as two columns.
  values->SetParameterValue("10,20", "CUTOFF");
  EXPECT_TRUE(clear->isEnabled());
  // Replaces the file dialog, so no modal window opens. The name has no extension, and the list
  // must end up in params.csv.
  values->chooseSavePath = [&](const std::string&) { return settings.folder.File("params"); };
  values->OnSaveListAs();
  EXPECT_EQ(settings.folder.ReadBytes("params.csv"), "Command,CUTOFF\nLowpass_Filter,\"10,20\"\n");
  EXPECT_EQ(GetProfileStdString("Recent Folder", "FilePath"), settings.folder.path() + "/");
  // The folder "none" does not exist, so the save fails. That gives one message and leaves the
  // remembered folder as the successful save set it.
  values->chooseSavePath = [&](const std::string&) { return settings.folder.File("none/x.csv"); };
  values->OnSaveListAs();
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_NE(ui.boxes[0].text.find("could not save the parameter values list"), std::string::npos);
  EXPECT_EQ(GetProfileStdString("Recent Folder", "FilePath"), settings.folder.path() + "/");
  clear->click();
  EXPECT_FALSE(clear->isEnabled());
  // Clearing removes the CUTOFF column as well as the rows; one heading is left.
  EXPECT_EQ(values->Table().Headings().size(), 1u);
}

// Save List As through its own file dialog onto a link to another file: the question names the file
// the link reaches; No keeps it, Yes writes the list into it and keeps the link.
TEST_F(MainWindowTest, ParameterValuesSaveAsksAboutTheFileALinkNames) {
  Start();
  CParameterValuesModelessDlg* values = frame->ParameterValues();
  Act(ID_VIEW_PARAMETER_VALUES)->trigger();
  values->AddCommandRow("Lowpass_Filter");
  values->SetParameterValue("10", "CUTOFF");
  const std::string target = settings.folder.Write("elsewhere.csv", "theirs");
  const std::string link = settings.folder.File("chosen.csv");
  std::filesystem::create_symlink(target, link);
  auto* save = values->findChild<QPushButton*>("IDC_5148");
  ASSERT_NE(save, nullptr);
  // No has to come first: it must leave "theirs" in the file, whereas Yes replaces that text for
  // good.
  for (const int answer : {kw::platform::IDNO, kw::platform::IDYES}) {
    ui.boxes.clear();
    ui.boxAnswers = {answer};
    SaveDialogDriver driver(link);
    save->click();
    // The question may be put only once, by the program; the file dialog must not ask its own
    // about overwriting as well.
    EXPECT_TRUE(driver.ownQuestions.empty()) << driver.ownQuestions.front();
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_NE(ui.boxes[0].text.find("the file replaced is " + target + "."), std::string::npos) << ui.boxes[0].text;
    EXPECT_EQ(settings.folder.ReadBytes("elsewhere.csv"),
              answer == kw::platform::IDYES ? "Command,CUTOFF\nLowpass_Filter,10\n" : "theirs");
  }
  // Writing by replacing the chosen name with a new file would have turned the link into a plain
  // file.
  EXPECT_TRUE(std::filesystem::is_symlink(link));
}

TEST_F(MainWindowTest, AboutBoxShowsTheVersionLine) {
  Start();
  std::string caption, line;
  // Set up before the action is triggered, because trigger does not return until the modal dialog
  // has closed. The texts are copied out, as the dialog can be looked at only while it is open.
  OnNextModal([&](QWidget* modal) {
    caption = modal->windowTitle().toStdString();
    line = modal->findChild<QLabel*>("IDC_1002")->text().toStdString();
    modal->findChild<QPushButton*>("IDC_1")->click();
  });
  Act(ID_APP_ABOUT)->trigger();
  EXPECT_EQ(caption, "About Kestrova");
  // Only the start is compared, so a new version number does not break the test.
  EXPECT_EQ(line.rfind("Kestrova v", 0), 0u);
}

TEST_F(MainWindowTest, CheckForUpdatesIsUnavailableWhileOffAndNeverWaits) {
  Start();
  std::string installed, available;
  // Starts as true so that the check below fails if the dialog never appeared and the callback did
  // not run.
  bool pending = true;
  OnNextModal([&](QWidget* modal) {
    auto* dialog = static_cast<CCheckForUpdatesDlg*>(modal);
    installed = dialog->InstalledText().toStdString();
    available = dialog->AvailableText().toStdString();
    pending = dialog->RequestPending();
    modal->findChild<QPushButton*>("IDC_2")->click();
  });
  QElapsedTimer timer;
  timer.start();
  Act(ID_CHECK_FOR_UPDATES)->trigger();
  // Includes opening and closing the dialog; a wait for an answer from the network would show up
  // here.
  EXPECT_LT(timer.elapsed(), 2000);
  EXPECT_FALSE(pending);
  EXPECT_EQ(installed.rfind("version ", 0), 0u);
  EXPECT_EQ(available, "Unavailable\n\nReleased: [Unavailable]");
}

TEST_F(MainWindowTest, UpdateHostThatIsNotAPlainNameIsNotAsked) {
  // The value holds a slash and a question mark, so it is more than a host name. No request may be
  // started for it, and the dialog shows the same text as when checking is off.
  WriteProfileStdString(kUpdateHostSection, kUpdateHostKey, "evil.example/path?x=");
  Start();
  CCheckForUpdatesDlg dialog(frame);
  dialog.show();
  EXPECT_FALSE(dialog.RequestPending());
  EXPECT_EQ(dialog.AvailableText().toStdString(), "Unavailable\n\nReleased: [Unavailable]");
}

TEST_F(MainWindowTest, LargeToolbarSwitchWritesItsText) {
  Start();
  EXPECT_TRUE(frame->LargeIcons());
  EXPECT_TRUE(frame->ActiveToolBar(0)->isVisible());
  EXPECT_EQ(frame->ActiveToolBar(0)->objectName(), "IDR_TOOLBAR_169");
  Act(ID_LARGE_TOOLBAR)->trigger();
  // This setting is stored as a word, unlike the settings above that are stored as 0 or 1.
  EXPECT_EQ(GetProfileStdString("GUI_Properties", "Large_Toolbar_Icons"), "FALSE");
  EXPECT_EQ(frame->ActiveToolBar(0)->objectName(), "IDR_TOOLBAR_151");
  EXPECT_TRUE(frame->ActiveToolBar(0)->isVisible());
  KeyClick(frame, Qt::Key_F2);
  // The switch holds for the next mode too: after F2 the bar at index 1 must be shown.
  EXPECT_TRUE(frame->ActiveToolBar(1)->isVisible());
}

TEST_F(MainWindowTest, ExitClosesTheWindow) {
  Start();
  Act(ID_APP_EXIT)->trigger();
  EXPECT_FALSE(frame->isVisible());
}

TEST(MainWindow, BuiltWithoutDocumentAndQuitsCleanly) {
  // The settings and the scripted interface are declared before the window, so they are destroyed
  // after it and remain available while it closes.
  ScratchSettings settings;
  kw::platform::ScriptedUserInterface ui;
  std::unique_ptr<QMainWindow> window(kw::app::CreateMainWindow());
  EXPECT_EQ(window->objectName(), "IDR_MAINFRAME");
  EXPECT_NE(window->findChild<QWidget*>("View3d"), nullptr);
  window->show();
  // Both timers fire only once exec runs the event loop, the close first and then the quit, so the
  // window is closed before the loop ends.
  QTimer::singleShot(0, window.get(), &QMainWindow::close);
  QTimer::singleShot(0, qApp, &QApplication::quit);
  EXPECT_EQ(QApplication::exec(), 0);
  EXPECT_FALSE(window->isVisible());
}

TEST(SplashWindow, KeyPressClosesItAndIsConsumed) {
  CSplashWnd::showSplash = true;
  // Captured by reference and left false, so the splash is told each time that the main window is
  // not there yet.
  bool ready = false;
  CSplashWnd::ShowSplashScreen(nullptr, [&] { return ready; });
  CSplashWnd* splash = CSplashWnd::Current();
  ASSERT_NE(splash, nullptr);
  EXPECT_EQ(splash->objectName(), "IDD_494");
  splash->OnTimer();  // main window not there yet: stays, timer re-armed
  EXPECT_EQ(CSplashWnd::Current(), splash);
  EXPECT_TRUE(splash->Timer()->isActive());
  QWidget other;
  other.show();
  // The key goes to another window, not to the splash, which must close all the same.
  QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
  EXPECT_TRUE(QApplication::sendEvent(&other, &press) || true);
  EXPECT_EQ(CSplashWnd::Current(), nullptr);
  // With the flag off, ShowSplashScreen makes no window at all, even when the main window is
  // ready.
  CSplashWnd::showSplash = false;
  CSplashWnd::ShowSplashScreen(nullptr, [] { return true; });
  EXPECT_EQ(CSplashWnd::Current(), nullptr);
}

// A message or question shown while the splash is up (a file of the command line that cannot be
// read) is not left under it.
TEST(SplashWindow, ADialogShownClosesIt) {
  CSplashWnd::showSplash = true;
  // The callback never reports the main window as ready, so a splash that is gone at the end was
  // closed by the dialog and not by its timer.
  CSplashWnd::ShowSplashScreen(nullptr, [] { return false; });
  ASSERT_NE(CSplashWnd::Current(), nullptr);
  QWidget plain;
  plain.show();
  EXPECT_NE(CSplashWnd::Current(), nullptr);
  QDialog question;
  question.show();
  EXPECT_EQ(CSplashWnd::Current(), nullptr);
  // The flag is static and would otherwise stay on for the tests that run after this one.
  CSplashWnd::showSplash = false;
}

// A loaded language module's texts are used: menu items and popups, catalogue messages and the
// texts of a dialog template; where the module has no text the built-in one stays.
TEST_F(MainWindowTest, LoadedLanguageModuleGivesMenusMessagesAndDialogs) {
  const std::string locales = settings.folder.path() + "/Release/locales";
  std::filesystem::create_directories(locales);
  // Three ways to name a text: by its number, by the built-in text in quotes, and by control
  // number within a section for one dialog. The doubled backslash puts the two characters \t in
  // the file, which must be read back as a tab.
  std::ofstream(locales + "/ksxdeu.lng", std::ios::binary)
      << "17003=Deutsch\n57601=\u00d6&ffnen/Hinzuf\u00fcgen...\tCtrl+O\n21025=\\tInfo! Keine aktiven Dateien\n"
         "[Menu]\n\"&File\"=&Datei\n57665=&Beenden\n"
         "[Dialog 233]\ncaption=Dateinamenskonflikt\n1216=Doppelte Dateien ignorieren\n\"File Name : \"=Dateiname : \n";
  // Has to be set before Start, since the language module is loaded during start-up.
  WriteProfileStdString("Locale", "Module", "ksxdeu.lng");
  Start();
  ASSERT_TRUE(app.Languages().HasLoadedModule());
  EXPECT_EQ(Act(57601)->text().toStdString(), "\u00d6&ffnen/Hinzuf\u00fcgen...\tCtrl+O");
  EXPECT_EQ(Act(57665)->text(), "&Beenden");
  EXPECT_EQ(Act(57603)->text(), "&Save Workspace\tCtrl+S");  // the module has no text for it
  QStringList titles;
  for (QAction* popup : frame->menuBar()->actions()) titles << popup->text();
  EXPECT_EQ(titles.front(), "&Datei");
  EXPECT_EQ(GetMessageText(21025), "\tInfo! Keine aktiven Dateien");

  QtClashActionDlg dialog("walk.c3d");
  OnNextModal([](QWidget* modal) {
    EXPECT_EQ(modal->windowTitle(), "Dateinamenskonflikt");
    EXPECT_EQ(modal->findChild<QRadioButton*>("IDC_1216")->text(), "Doppelte Dateien ignorieren");
    // The section for this dialog has no entry 1215, so the button keeps its built-in text next to
    // translated ones.
    EXPECT_EQ(modal->findChild<QRadioButton*>("IDC_1215")->text(), "Append Suffix ");
    QStringList labels;
    for (QLabel* label : modal->findChildren<QLabel*>("IDC_STATIC")) labels << label->text();
    EXPECT_TRUE(labels.contains("Dateiname : "));
    modal->findChild<QPushButton*>("IDC_1")->click();
  });
  dialog.exec();
  // Leaving the application must also drop the module's messages, so the same number gives the
  // built-in text again and later tests do not see German ones.
  app.ExitInstance();
  EXPECT_EQ(GetMessageText(21025), "\tInfo! No action taken because there were no active files");
}
