/*
 * Checks the file tree's operations from the inside out: path and rule functions first, then the
 * shell that changes the disk, the folder watcher with its bridge to the user interface thread,
 * the command and history logic, and finally all of it joined to a live tree control. Tests that
 * touch the disk work in a folder of their own that the fixture creates and deletes. The watcher
 * tests change that folder and then pump Qt events until the report arrives, since reports reach
 * the user interface through the event loop.
 */
#include "app/file_tree_operations.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QThread>
#include <QApplication>
#include <QKeyEvent>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include "platform/scripted_user_interface.h"

namespace {

namespace fs = std::filesystem;
using namespace kw::app::filetree;

// Gives each test a small tree on disk: a/file.txt, the empty folder a/sub and the empty folder b.
// The folder's name comes from the test's name without its suite, so fixtures derived from this
// one need distinct test names if they are to run at the same time.
class TempTree : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::path(::testing::TempDir()) /
           ("kw_tree_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // A run that was cut short leaves its folder behind; without this its files would turn up in
    // the new run.
    fs::remove_all(root);
    fs::create_directories(root / "a" / "sub");
    fs::create_directories(root / "b");
    std::ofstream(root / "a" / "file.txt") << "x";
  }
  void TearDown() override { fs::remove_all(root); }
  // P("") yields the root with a trailing separator, as joining an empty path does.
  std::string P(const std::string& relative) const { return (root / relative).string(); }
  fs::path root;
};

TEST_F(TempTree, NewFolderNamesSkipThoseThatExist) {
  EXPECT_EQ(MakeNewFolderPath(P("b")), P("b/New Folder"));
  fs::create_directory(root / "b" / "New Folder");
  fs::create_directory(root / "b" / "New Folder (2)");
  // Plain, (2), (3) is the sequence, so the first free name here is (3). The trailing slash on the
  // folder must not produce a double one.
  EXPECT_EQ(MakeNewFolderPath(P("b") + "/"), P("b/New Folder (3)"));
}

TEST(FileTreeRename, AHiddenExtensionIsKept) {
  // The last argument says whether the extension was hidden from the user. When true, .c3d is
  // taken from the old path and added to "run"; when false the typed text is the whole new name,
  // so run.txt replaces the extension.
  const auto hidden = MakeRenameTarget("/d/walk.c3d", "/d", "run", true);
  EXPECT_EQ(hidden.path, "/d/run.c3d");
  EXPECT_EQ(hidden.name, "run.c3d");
  EXPECT_EQ(MakeRenameTarget("/d/walk.c3d", "/d/", "run.txt", false).path, "/d/run.txt");
  // A folder of "/" already ends in its separator, and the result must not become //run.
  EXPECT_EQ(MakeRenameTarget("/walk", "/", "run", false).path, "/run");
}

TEST(FileTreeDrop, FoldersOnlyAndNeverIntoTheDraggedBranch) {
  const Entry dragged{"/d/a", EntryKind::Folder};
  struct Case { Entry target; bool valid; };
  const Case cases[] = {
      {{"/d/a", EntryKind::Folder}, false},          // itself
      {{"/d", EntryKind::Folder}, false},            // its parent
      {{"/d/a/sub", EntryKind::Folder}, false},      // one of its subfolders
      {{"/d/b/file.txt", EntryKind::File}, false},   // a file
      {{"C:\\", EntryKind::Drive}, false},           // a drive
      {{"/d/b", EntryKind::Folder}, true},
      {{"/d/ab", EntryKind::Folder}, true},          // a sibling sharing the prefix
  };
  // The target's path is printed on failure, as the loop would otherwise not tell which case
  // broke.
  for (const auto& c : cases) EXPECT_EQ(IsValidDropTarget(c.target, dragged), c.valid) << c.target.path;
}

TEST_F(TempTree, CopyKeepsTheSourceMoveDoesNotAndLinksAreNotFollowed) {
  const fs::path outside = root / "outside";
  fs::create_directory(outside);
  std::ofstream(outside / "keep.txt") << "keep";
  // The link leads out of the folder being copied and deleted, so following it in either operation
  // would show in outside.
  fs::create_directory_symlink(outside, root / "a" / "link");
  FileShell shell;
  // The last argument chooses a copy (true) or a move (false).
  ASSERT_TRUE(shell.Transfer(P("a"), P("b"), true));
  EXPECT_TRUE(fs::exists(root / "a" / "file.txt"));
  EXPECT_TRUE(fs::is_symlink(root / "b" / "a" / "link"));  // copied as a link
  EXPECT_FALSE(shell.Transfer(P("a"), P("b"), true));      // no overwrite
  EXPECT_FALSE(shell.Transfer(P("a"), P("a/sub"), false)); // not into itself
  // Allowed although both paths contain an "a": b/a is not a folder above a/sub, so nothing is
  // moved into itself.
  ASSERT_TRUE(shell.Transfer(P("b/a"), P("a/sub"), false));
  EXPECT_FALSE(fs::exists(root / "b" / "a"));
  EXPECT_TRUE(fs::exists(root / "a" / "sub" / "a" / "file.txt"));
  // With false the folder is removed for good; with true, as below, the path is handed to
  // moveToTrash.
  ASSERT_TRUE(shell.Delete(P("a"), false));
  EXPECT_TRUE(fs::exists(outside / "keep.txt"));  // the link went, not what it named
  std::string trashed;
  // Replacing the function keeps the test's folder out of the desktop's real trash and captures
  // the path it is given.
  shell.moveToTrash = [&](const std::string& path) {
    trashed = path;
    return true;
  };
  EXPECT_TRUE(shell.Delete(P("b"), true));
  EXPECT_EQ(trashed, P("b"));
  EXPECT_TRUE(shell.CreateFolder(P("c")));
  EXPECT_FALSE(shell.CreateFolder(P("c")));
  EXPECT_TRUE(shell.Rename(P("c"), P("d")));
  EXPECT_FALSE(shell.Rename(P("missing"), P("e")));
}

TEST_F(TempTree, OnlyRealFoldersInsideTheTreeAreWatched) {
  // to_b leads to a real folder inside the root, so its refusal below rests on its being a link
  // and not on where it points.
  fs::create_directory_symlink(root / "b", root / "a" / "to_b");
  EXPECT_TRUE(CanWatchFolder(P("a")));
  // The second argument is the top of the tree; a/sub lies below a, while b does not.
  EXPECT_TRUE(CanWatchFolder(P("a/sub"), P("a")));
  EXPECT_FALSE(CanWatchFolder(P("a/to_b")));          // a link
  EXPECT_FALSE(CanWatchFolder(P("b"), P("a")));       // outside the tree
  EXPECT_FALSE(CanWatchFolder(P("a/file.txt")));
  EXPECT_FALSE(CanWatchFolder(""));
  EXPECT_FALSE(CanWatchFolder(P("missing")));
}

// Polls done while pumping Qt events, without which queued calls to this thread would never run.
// The condition is tested once more at the end, so one that comes true in the last round still
// counts. A timeout returns false and does not fail the test by itself.
bool WaitUntil(const std::function<bool()>& done, int milliseconds = 3000) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < milliseconds) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(5);
  }
  return done();
}

TEST_F(TempTree, WatcherReportsChangesAndStopsCleanly) {
  FolderWatcher watcher;
  // Short, so that the 60 ms pauses below span several polls and a wrong report has time to
  // appear.
  watcher.interval = std::chrono::milliseconds(10);
  // Atomic because the callback may run on a different thread from the one reading the count.
  std::atomic<int> changes{0};
  // The flag asks for changes to files as well as folders; the bridge test below passes false and
  // sees files ignored.
  ASSERT_TRUE(watcher.Start(P("a"), true, [&] { ++changes; }));
  EXPECT_EQ(watcher.Folder(), P("a") + "/");
  std::ofstream(root / "a" / "new.txt") << "n";
  EXPECT_TRUE(WaitUntil([&] { return changes.load() == 1; }));
  std::ofstream(root / "a" / "sub" / "deeper.txt") << "n";  // subfolders are not watched
  QThread::msleep(60);
  EXPECT_EQ(changes.load(), 1);
  // The next change ends the watch without being reported, which is why creating "again" leaves
  // the count at 1 too.
  watcher.autoRefresh = false;
  fs::create_directory(root / "a" / "other");
  QThread::msleep(60);
  fs::create_directory(root / "a" / "again");
  QThread::msleep(60);
  EXPECT_EQ(changes.load(), 1);  // the watch ended at the change
  QElapsedTimer timer;
  timer.start();
  watcher.Stop();
  // Stop has to end a waiting watcher promptly, as the user interface would stall for as long as
  // it takes.
  EXPECT_LT(timer.elapsed(), 1000);
  EXPECT_FALSE(watcher.Running());
  EXPECT_FALSE(watcher.Start(P("missing"), true, [] {}));
}

TEST_F(TempTree, BridgeDeliversEachChangeOnTheUserInterfaceThread) {
  int refreshes = 0;
  Qt::HANDLE uiThread = QThread::currentThreadId();
  bool onUiThread = true;
  WatcherBridge bridge([&] {
    // A plain int suffices because the callback is expected on this thread; onUiThread stays false
    // once a call has come from another.
    ++refreshes;
    onUiThread = onUiThread && QThread::currentThreadId() == uiThread;
  });
  bridge.Watcher().interval = std::chrono::milliseconds(10);
  ASSERT_TRUE(bridge.Start(P("b"), false));
  std::ofstream(root / "b" / "ignored.txt") << "files are not watched here";
  QThread::msleep(50);
  // Delivers whatever is queued, so that a zero count means nothing was reported rather than not
  // yet delivered.
  QCoreApplication::processEvents();
  EXPECT_EQ(refreshes, 0);
  fs::create_directory(root / "b" / "folder");
  EXPECT_TRUE(WaitUntil([&] { return refreshes == 1; }));
  EXPECT_TRUE(onUiThread);
  bridge.Stop();
}

// A watch that ends on its own is said, naming the folder; one stopped, or ended by switching auto
// refresh off, is not.
TEST_F(TempTree, BridgeSaysAWatchThatEndsWhenItsFolderGoesAway) {
  // Collects the message boxes shown while it exists. Declared before the bridge, it outlives it.
  kw::platform::ScriptedUserInterface ui;
  int refreshes = 0;
  WatcherBridge bridge([&] { ++refreshes; });
  bridge.Watcher().interval = std::chrono::milliseconds(10);
  ASSERT_TRUE(bridge.Start(P("b"), false));
  fs::remove_all(root / "b");
  EXPECT_TRUE(WaitUntil([&] { return !ui.boxes.empty(); }));
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "Error! " + P("b") +
                                  " is no longer watched: the folder was removed or can no longer be read; the tree is "
                                  "not refreshed when it changes (Refresh shows it as it is).");
  EXPECT_EQ(refreshes, 1);  // the tree is refilled without it
  bridge.Stop();
  // Cleared so that the final check covers just the quiet endings that follow.
  ui.boxes.clear();
  ASSERT_TRUE(bridge.Start(P("a"), false));
  bridge.Stop();
  ASSERT_TRUE(bridge.Start(P("a"), false));
  // Turned off before the folder goes, so its disappearance must end the watch without a message.
  bridge.SetAutoRefresh(false);
  fs::remove_all(root / "a");
  QThread::msleep(60);
  QCoreApplication::processEvents();
  bridge.Stop();
  // A message queued before Stop would be shown here, so the check that follows catches late ones
  // too.
  QCoreApplication::processEvents();
  EXPECT_TRUE(ui.boxes.empty());
}

TEST(FileTreeCommands, MenuItemsFollowTheAllowFlagsAndTheSelection) {
  const Entry file{"/d/x.txt", EntryKind::File};
  const Entry network{"", EntryKind::Network};
  AllowFlags allow;  // open and properties only
  // The context holds a pointer, so the entry must outlive it.
  CommandContext context{&file};
  // Built without a parent, so the test owns the menu.
  std::unique_ptr<QMenu> menu(BuildContextMenu(nullptr, allow, context, nullptr));
  ASSERT_EQ(menu->actions().size(), 5);
  EXPECT_EQ(menu->actions()[0]->text(), "&Open");
  EXPECT_EQ(menu->actions()[4]->text(), "&Create Folder");
  EXPECT_TRUE(menu->findChild<QAction*>("ID_32782")->isEnabled());
  // Commands that are not allowed stay in the menu, disabled, and its layout does not change with
  // the flags.
  EXPECT_FALSE(menu->findChild<QAction*>("ID_32784")->isEnabled());
  EXPECT_FALSE(menu->findChild<QAction*>("ID_32783")->isEnabled());
  allow.rename = allow.remove = allow.newFolder = true;
  EXPECT_TRUE(IsCommandEnabled(kRename, allow, context));
  // The flag alone is not enough: a new folder needs a suitable place, and a file is selected.
  EXPECT_FALSE(IsCommandEnabled(kCreateFolder, allow, context));
  context.selected = &network;
  EXPECT_FALSE(IsCommandEnabled(kOpen, allow, context));
  EXPECT_FALSE(IsCommandEnabled(kDelete, allow, context));
  // Without a selection a command that acts on an entry is off, while Refresh needs none.
  EXPECT_FALSE(IsCommandEnabled(kOpen, allow, CommandContext{}));
  EXPECT_TRUE(IsCommandEnabled(kRefresh, allow, CommandContext{}));
  EXPECT_EQ(CommandForKey(Qt::Key_Return, false, true), kProperties);
  EXPECT_EQ(CommandForKey(Qt::Key_Return, false, false), kOpen);
  EXPECT_EQ(CommandForKey(Qt::Key_F2, false, false), kRename);
  EXPECT_EQ(CommandForKey(Qt::Key_Left, false, true), kBack);
  // 0 means that the key stands for no command; the last argument is the Alt key.
  EXPECT_EQ(CommandForKey(Qt::Key_Left, false, false), 0);
  EXPECT_EQ(CommandForKey(Qt::Key_Backspace, false, false), kSelectParent);
}

TEST(FileTreeHistory, BackAndForwardWithALimitAndForgottenItems) {
  SelectionHistory<int> history;
  // Selected is given the item being left, and GoBack and GoForward the item now current. With a
  // limit of 2, leaving 1, 2 and 3 keeps 2 and 3. Going back from 4 selects 3 and puts 4 on the
  // forward list; from 3 it selects 2 and adds 3. Forward from 2 then selects 3, which leaves 4 as
  // the sole forward entry until Forget removes it.
  history.SetLimit(2);
  history.Selected(1);
  history.Selected(2);
  history.Selected(3);  // 1 falls off
  int selected = 0;
  auto select = [&](int item) {
    EXPECT_TRUE(history.Navigating());
    history.Selected(99);  // a selection change during the step adds nothing
    selected = item;
  };
  EXPECT_TRUE(history.GoBack(4, select));
  EXPECT_EQ(selected, 3);
  EXPECT_TRUE(history.GoBack(3, select));
  EXPECT_EQ(selected, 2);
  EXPECT_FALSE(history.GoBack(2, select));
  EXPECT_TRUE(history.GoForward(2, select));
  EXPECT_EQ(selected, 3);
  history.Forget(4);
  EXPECT_FALSE(history.CanGoForward());
}

}  // namespace

#include <QFileSystemModel>

#include "app/browse_windows.h"

namespace {

// Joins a real tree control to the operations on the TempTree folder, with one more file,
// a/sub/only.txt, which is the sole child of its folder.
class TreeOperations : public TempTree {
 protected:
  void SetUp() override {
    TempTree::SetUp();
    std::ofstream(root / "a" / "sub" / "only.txt") << "x";
    // The files must exist and the root be set before the tree is built, and the operations attach
    // to the finished tree.
    tree.SetRootFolder(root.string());
    tree.InitializeTree();
    ops = std::make_unique<FileTreeOperations>(&tree);
  }
  void TearDown() override {
    // Released before the folder is deleted, so that no watch still running sees it vanish.
    ops.reset();
    TempTree::TearDown();
  }
  // A failed ASSERT leaves this helper and not the test, which goes on with the old selection; the
  // path is printed to explain what follows.
  void Select(const std::string& relative) { ASSERT_TRUE(tree.SelectPath(P(relative), false)) << relative; }
  CFileTreeCtrl tree;
  // Holds a pointer to the tree, and is declared after it so that it is destroyed first.
  std::unique_ptr<FileTreeOperations> ops;
};

TEST_F(TreeOperations, NewFolderTakesTheNextFreeNameAndIsSelected) {
  fs::create_directory(root / "b" / "New Folder");
  fs::create_directory(root / "b" / "New Folder (2)");
  Select("b");
  EXPECT_TRUE(ops->CreateFolder().empty());  // not allowed by default
  ops->allow.newFolder = true;
  EXPECT_EQ(ops->CreateFolder(), P("b/New Folder (3)"));
  EXPECT_TRUE(fs::is_directory(root / "b" / "New Folder (3)"));
  EXPECT_EQ(tree.GetSelectedItemPath(), P("b/New Folder (3)"));
}

TEST_F(TreeOperations, DeletingTheOnlyChildSelectsItsFolder) {
  Select("a/sub/only.txt");
  EXPECT_FALSE(ops->Run(kDelete));  // not allowed by default
  ops->allow.remove = true;
  EXPECT_TRUE(ops->DeleteEntry(false));
  EXPECT_FALSE(fs::exists(root / "a" / "sub" / "only.txt"));
  // No sibling is left to take the selection, so it moves up to the containing folder.
  EXPECT_EQ(tree.GetSelectedItemPath(), P("a/sub"));
}

TEST_F(TreeOperations, DropsFollowTheRulesAndCopyKeepsTheSource) {
  EXPECT_FALSE(ops->DropOnto(P("a/file.txt"), P("b"), true));  // drag and drop not allowed
  ops->allow.dragAndDrop = true;
  EXPECT_FALSE(ops->DropOnto(P("a"), P("a/sub"), false));
  EXPECT_FALSE(ops->DropOnto(P("a"), P(""), false));          // its parent
  EXPECT_FALSE(ops->DropOnto(P("a/sub"), P("a/file.txt"), false));
  // The last argument is the copy flag: file.txt stays in a, whereas the later drop with false
  // moves a/sub away.
  EXPECT_TRUE(ops->DropOnto(P("a/file.txt"), P("b"), true));
  EXPECT_TRUE(fs::exists(root / "a" / "file.txt"));
  EXPECT_TRUE(fs::exists(root / "b" / "file.txt"));
  EXPECT_TRUE(ops->DropOnto(P("a/sub"), P("b"), false));
  EXPECT_FALSE(fs::exists(root / "a" / "sub"));
  EXPECT_TRUE(fs::exists(root / "b" / "sub" / "only.txt"));
}

TEST_F(TreeOperations, KeysStepThroughTheHistoryAndRespectTheAllowFlags) {
  Select("a");
  Select("b");
  Select("a/file.txt");
  QKeyEvent back(QEvent::KeyPress, Qt::Key_Left, Qt::AltModifier);
  QApplication::sendEvent(&tree, &back);
  EXPECT_EQ(tree.GetSelectedItemPath(), P("b"));
  QApplication::sendEvent(&tree, &back);
  EXPECT_EQ(tree.GetSelectedItemPath(), P("a"));
  QKeyEvent forward(QEvent::KeyPress, Qt::Key_Right, Qt::AltModifier);
  QApplication::sendEvent(&tree, &forward);
  EXPECT_EQ(tree.GetSelectedItemPath(), P("b"));
  fs::remove_all(root / "a");  // a history entry that went away is skipped
  // The step back from b leads to a, which no longer exists, so the selection stays where it is.
  QApplication::sendEvent(&tree, &back);
  EXPECT_EQ(tree.GetSelectedItemPath(), P("b"));
  QKeyEvent rename(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
  // F2 must do nothing while renaming is not allowed; BeginRename refuses for the same reason.
  QApplication::sendEvent(&tree, &rename);
  EXPECT_FALSE(ops->BeginRename());
  std::unique_ptr<QMenu> menu(ops->ContextMenu(nullptr));
  EXPECT_TRUE(menu->findChild<QAction*>("ID_32782")->isEnabled());
  EXPECT_FALSE(menu->findChild<QAction*>("ID_32784")->isEnabled());
  EXPECT_FALSE(menu->findChild<QAction*>("ID_32835")->isEnabled());
}

TEST_F(TreeOperations, RemovingTheBranchOfTheCurrentItemReportsTheMoveFromTheLivePath) {
  Select("a/sub");
  std::vector<std::pair<QString, QString>> moves;
  QObject::connect(&tree, &CFileTreeCtrl::SelectionMoved,
                   [&](const QString& previous, const QString& current) { moves.emplace_back(previous, current); });
  tree.RemoveItem(tree.FindItemForPath(P("a")));  // the current item goes with its folder
  EXPECT_EQ(tree.FindItemForPath(P("a/sub")), nullptr);
  // One report for the whole branch, with the old path still complete although its item is being
  // removed.
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0].first.toStdString(), P("a/sub"));
  EXPECT_EQ(moves[0].second.toStdString(), tree.GetSelectedItemPath());
}

TEST_F(TreeOperations, AutoRefreshWatchesTheSelectedFolderAndKeepsTheSelection) {
  Select("b");
  EXPECT_FALSE(ops->Watcher().Watcher().Running());  // auto refresh is off by default
  // Switching it on starts a watch on the folder already selected, without a new selection.
  ops->SetAutoRefresh(true);
  ASSERT_TRUE(ops->Watcher().Watcher().Running());
  EXPECT_EQ(ops->Watcher().Watcher().Folder(), P("b") + "/");
  fs::create_directory(root / "b" / "fresh");
  QElapsedTimer timer;  // the watcher's refill shows the new folder, bounded in time
  timer.start();
  // Events must be pumped here, as the refill runs on this thread. The time limit turns a missed
  // change into a failure instead of a hang.
  while (!tree.FindItemForPath(P("b/fresh")) && timer.elapsed() < 10000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_NE(tree.FindItemForPath(P("b/fresh")), nullptr);
  EXPECT_EQ(tree.GetSelectedItemPath(), P("b"));
  Select("a/file.txt");  // a file cannot be watched
  EXPECT_FALSE(ops->Watcher().Watcher().Running());
  // The watch follows the selection: the file ended it, and selecting a folder starts it again
  // without another call to SetAutoRefresh.
  Select("a");
  EXPECT_TRUE(ops->Watcher().Watcher().Running());
  ops->SetAutoRefresh(false);
  EXPECT_FALSE(ops->Watcher().Watcher().Running());
}

}  // namespace
