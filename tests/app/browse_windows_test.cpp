/*
 * Checks the browsing windows and the main frame's layout through real Qt widgets. The path and
 * pane rules are plain functions tested on values, while the index browser runs over a scratch
 * folder and reports the chosen path through a callback. The main frame tests build the whole
 * window, with scratch settings and a scripted user interface constructed before it.
 */
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QSplitter>
#include <gtest/gtest.h>

#include "app/bar_rules.h"
#include "app/browse_windows.h"
#include "app/kestrova_application.h"
#include "app/main_frame.h"
#include "support/shell_test_support.h"

using namespace kw::app;

TEST(BrowseRules, IndexPathsAndSplitterPanes) {
  // The last extension decides, in either case, and the bare word "kwx" has none.
  EXPECT_TRUE(IsLibraryIndexPath("/lib/a.kwo.kwx"));
  EXPECT_TRUE(IsLibraryIndexPath("/lib/A.KWX"));
  EXPECT_FALSE(IsLibraryIndexPath("/lib/a.kwx.bak"));
  EXPECT_FALSE(IsLibraryIndexPath("kwx"));
  EXPECT_FALSE(IsLibraryIndexPath("/lib/folder"));
  SplitterPanes panes = AnimationSplitterPanes(300, true, 40, true);
  // With both flags set the slider takes the bottom 40 of 300, so the view ends at 260; with
  // either flag off the view keeps all 300.
  EXPECT_EQ(panes.viewBottom, 260);
  EXPECT_EQ(panes.sliderTop, 260);
  EXPECT_EQ(AnimationSplitterPanes(300, false, 40, true).viewBottom, 300);
  EXPECT_EQ(AnimationSplitterPanes(300, true, 40, false).viewBottom, 300);
}

TEST(QuickBrowse, ChoosingAnIndexFileLoadsIt) {
  ScratchFolder folder;
  folder.Write("one.kwo.kwx", "x");
  folder.Write("notes.txt", "x");
  std::filesystem::create_directories(folder.File("sub"));
  CQuickBrowseDlg browse;
  EXPECT_EQ(browse.objectName(), "IDD_472");
  EXPECT_EQ(browse.windowTitle(), "Data Values");
  std::vector<std::string> loaded;
  browse.loadLibraryIndex = [&](const std::string& path) { loaded.push_back(path); };
  browse.InitTree(folder.path());
  // The file system model reads folders in the background: wait for the file to appear.
  QElapsedTimer timer;
  timer.start();
  // SelectPath fails until the model has listed the file, and the model delivers its listing
  // through the event loop; after 3 seconds the wait ends.
  while (!browse.Tree()->SelectPath(folder.File("one.kwo.kwx"), false) && timer.elapsed() < 3000)
    QApplication::processEvents();
  // The selection that ended the wait may already have been reported.
  loaded.clear();
  // Moves the selection off the file so that choosing it again is a change; the folder itself must
  // report nothing.
  browse.Tree()->SelectPath(folder.File("sub"), false);
  browse.Tree()->SelectPath(folder.File("one.kwo.kwx"), false);
  EXPECT_EQ(loaded, (std::vector<std::string>{folder.File("one.kwo.kwx")}));
}

TEST(StatusWindow, HoldsOneHiddenText) {
  CStatusDlg status;
  EXPECT_EQ(status.windowTitle(), "Status");
  status.SetText("Reading files...");
  EXPECT_EQ(status.Text()->objectName(), "IDC_1311");
  EXPECT_EQ(status.Text()->text(), "Reading files...");
}

TEST(MainFrameLayout, AnimationSplitCannotBeDragged) {
  ScratchSettings settings;
  kw::platform::ScriptedUserInterface ui;
  std::unique_ptr<QMainWindow> window(CreateMainWindow());
  auto* splitter = window->findChild<QSplitter*>("AnimationSplitter");
  ASSERT_NE(splitter, nullptr);
  EXPECT_EQ(splitter->handleWidth(), 0);
  // Handle 0 of a QSplitter is always hidden; handle 1 lies between the first two panes.
  EXPECT_FALSE(splitter->handle(1)->isEnabled());
  auto* frame = static_cast<CMainFrame*>(window.get());
  EXPECT_NE(frame->StatusWindow(), nullptr);
  EXPECT_FALSE(frame->QuickBrowse()->isVisible());
}

TEST(MainFrameLayout, SlotsOfLaterSubsystemsFollowTheModes) {
  ScratchSettings settings;
  kw::platform::ScriptedUserInterface ui;
  std::unique_ptr<QMainWindow> window(CreateMainWindow());
  auto* frame = static_cast<CMainFrame*>(window.get());
  // A child's isVisible is false until its window is shown.
  frame->show();
  auto* realTime = new QLabel("real time", frame);
  auto* segment = new QLabel("segments", frame);
  frame->InstallBar(CMainFrame::kRealTimeBar, realTime);
  frame->InstallBar(CMainFrame::kSegmentBar, segment);
  EXPECT_NE(frame->Bar(CMainFrame::kDataTreeBar), nullptr);  // the data tree fills its slot
  frame->SwitchToMode(4, false);
  EXPECT_TRUE(realTime->isVisible());
  EXPECT_FALSE(segment->isVisible());
  frame->SwitchToMode(7, false);
  EXPECT_FALSE(realTime->isVisible());
}
