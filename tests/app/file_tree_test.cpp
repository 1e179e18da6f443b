// The file tree: what a folder lists and in which order, the walk to a path, the network node's
// servers and shares, the selection history, and renaming with a hidden extension.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTreeWidgetItem>
#include <filesystem>
#include <fstream>

#include "app/browse_windows.h"
#include "app/file_tree_entries.h"
#include "app/file_tree_operations.h"

namespace {

namespace fs = std::filesystem;
using namespace kw::app::filetree;

// Reduces a listing to its names in order, so one comparison checks both content and sorting.
std::vector<std::string> Names(const std::vector<Entry>& entries) {
  std::vector<std::string> names;
  for (const Entry& e : entries) names.push_back(e.name);
  return names;
}

// Starts each test with an empty folder, to which the test adds what it needs. The folder's prefix
// differs from TempTree's, so tests of the same name in the two fixtures do not share a folder.
class FileTreeFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::path(::testing::TempDir()) /
           ("kw_ftree_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(root);
    fs::create_directories(root);
  }
  void TearDown() override { fs::remove_all(root); }
  // Creates the parent folders as well, so a test can name a nested file without preparing its
  // path.
  void File(const std::string& relative) {
    fs::create_directories((root / relative).parent_path());
    std::ofstream(root / relative) << "x";
  }
  void Folder(const std::string& relative) { fs::create_directories(root / relative); }
  std::string P(const std::string& relative) const { return (root / relative).string(); }
  fs::path root;
};

TEST(FileTreePatterns, WildcardsIgnoreCase) {
  struct Case {
    const char* name;
    const char* pattern;
    bool match;
  };
  // A pattern has to cover the whole name, so *.kwx does not match walk.kwx.bak. ? stands for
  // exactly one character, * also for none. *.* accepts a name without a dot, and an empty pattern
  // does not match "x".
  const Case cases[] = {
      {"walk.kwx", "*.kwx", true},
      {"WALK.KWX", "*.kwx", true},
      {"walk.kwx.bak", "*.kwx", false},
      {"noext", "*.*", true},
      {"a.c3d", "?.c3d", true},
      {"ab.c3d", "?.c3d", false},
      {"aXbXc", "a*b*c", true},
      {"abd", "a*b*c", false},
      {"", "*", true},
      {"x", "", false},
      {"trial_01.c3d", "trial_??.c3d", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MatchesPattern(c.name, c.pattern), c.match) << c.name << " " << c.pattern;
}

TEST_F(FileTreeFolder, FoldersBeforeFilesByNameAndHiddenEntriesLeftOut) {
  File("b.c3d");
  File("A.kwx");
  File("c.txt");
  File(".hidden.c3d");
  Folder("zeta");
  Folder("Alpha");
  Folder(".config");
  ListingOptions options;
  // By default names starting with a dot are left out, for files and folders alike.
  EXPECT_EQ(Names(ListFolder(root.string(), options)),
            (std::vector<std::string>{"Alpha", "zeta", "A.kwx", "b.c3d", "c.txt"}));
  options.patterns = {"*.c3d", "*.C3D", "*.kwx"};  // a file matching two patterns is listed twice
  EXPECT_EQ(Names(ListFolder(root.string(), options)),
            (std::vector<std::string>{"Alpha", "zeta", "A.kwx", "b.c3d", "b.c3d"}));
  // The patterns are still set but no longer matter, since they choose among files and not
  // folders.
  options.showFiles = false;
  EXPECT_EQ(Names(ListFolder(root.string(), options)), (std::vector<std::string>{"Alpha", "zeta"}));
  // With no attribute counted as hidden, .config appears; .hidden.c3d stays out because files are
  // still switched off.
  options.hiddenFolderAttributes = 0;
  EXPECT_EQ(Names(ListFolder(root.string(), options)),
            (std::vector<std::string>{".config", "Alpha", "zeta"}));
  // A folder that cannot be read gives an empty list, not an error.
  EXPECT_TRUE(ListFolder(P("missing"), options).empty());
}

TEST_F(FileTreeFolder, SubEntriesStopAtTheFirstAcceptedOne) {
  File("only_hidden/.secret");
  File("only_text/notes.txt");
  Folder("with_folder/inner");
  ListingOptions options;
  // The answer follows the same options as the listing, so a folder holding just hidden entries
  // counts as empty and gets no expansion mark in the tree.
  EXPECT_FALSE(HasSubEntries(P("only_hidden"), options));
  EXPECT_TRUE(HasSubEntries(P("only_text"), options));
  options.patterns = {"*.kwx"};
  // notes.txt does not match *.kwx, while a subfolder counts whatever the patterns are.
  EXPECT_FALSE(HasSubEntries(P("only_text"), options));
  EXPECT_TRUE(HasSubEntries(P("with_folder"), options));
  EXPECT_FALSE(HasSubEntries(P("missing"), options));
}

TEST(FileTreeEntries, SpecialNodesFirstAndEntryTexts) {
  std::vector<Entry> entries = {
      MakeEntry("/f", "file", EntryKind::File), MakeEntry({}, "Network", EntryKind::Network),
      MakeEntry("/d", "dir", EntryKind::Folder), MakeEntry({}, "Computer", EntryKind::Computer),
      MakeEntry("/h", "Home", EntryKind::Profile)};
  // CompareEntries gives a three-way result; the test for below zero turns it into the ordering
  // std::sort needs.
  std::sort(entries.begin(), entries.end(),
            [](const Entry& a, const Entry& b) { return CompareEntries(a, b) < 0; });
  // The kind decides before the name: Home comes ahead of Computer although C sorts before H.
  EXPECT_EQ(Names(entries), (std::vector<std::string>{"Home", "Computer", "Network", "dir", "file"}));

  bool hidden = true;
  const Entry file = MakeEntry("/d/walk.c3d", "walk.c3d", EntryKind::File);
  // The second argument is the display mode: 0 hides the extension, 1 shows it and 2 follows the
  // desktop. The last one reports whether something was hidden, which a rename has to know to put
  // the extension back.
  EXPECT_EQ(EntryText(file, 0, hidden), "walk");
  EXPECT_TRUE(hidden);
  EXPECT_EQ(EntryText(file, 1, hidden), "walk.c3d");
  EXPECT_FALSE(hidden);
  EXPECT_EQ(EntryText(file, 2, hidden), "walk.c3d");  // this desktop shows extensions
  // The leading dot starts the name, not an extension; cutting there would leave no text at all.
  EXPECT_EQ(EntryText(MakeEntry("/d/.profile", ".profile", EntryKind::File), 0, hidden), ".profile");
  EXPECT_FALSE(hidden);
  EXPECT_EQ(EntryText(MakeEntry("/d/v1.2", "v1.2", EntryKind::Folder), 0, hidden),
            "v1.2");  // folders keep theirs
}

TEST(FileTreeEntries, PathsInsideABase) {
  std::vector<std::string> parts;
  // On success parts receives the path components below the base, here just "data"; the trailing
  // slash adds no empty one.
  EXPECT_TRUE(PathInside("/home/bob/data/", "/home/bob", parts));
  EXPECT_EQ(parts, (std::vector<std::string>{"data"}));
  // Repeated and trailing slashes are ignored, so both paths are the same. A base is inside itself
  // with no parts, and the "data" of the previous call is cleared.
  EXPECT_TRUE(PathInside("/home//bob", "/home/bob/", parts));
  EXPECT_TRUE(parts.empty());
  EXPECT_TRUE(PathInside("/etc/x", "/", parts));
  EXPECT_EQ(parts, (std::vector<std::string>{"etc", "x"}));
  EXPECT_FALSE(PathInside("/home/bobby", "/home/bob", parts));  // a prefix of a name is not inside
  // A relative path has no known place, so it is not inside even the root folder.
  EXPECT_FALSE(PathInside("relative", "/", parts));
  EXPECT_FALSE(PathInside("/x", "", parts));
}

TEST(FileTreeHistory, LimitTrimsFromTheEndAndNothingSelectedIsNotKept) {
  SelectionHistory<std::string> history;
  EXPECT_EQ(history.Limit(), 20);
  // 0 to 24 are recorded; past the limit of 20 each new one pushes out the oldest, so 0 to 4 are
  // gone.
  for (int i = 0; i < 25; ++i) history.Selected(std::to_string(i));
  ASSERT_EQ(history.Back().size(), 20u);
  EXPECT_EQ(history.Back().front(), "5");  // the oldest went first
  history.SetLimit(3);
  // Lowering the limit works the other way round from adding: the oldest entries stay and the most
  // recent are cut.
  EXPECT_EQ(history.Back(), (std::vector<std::string>{"5", "6", "7"}));  // cut from the end
  std::string selected;
  auto select = [&](const std::string& item) { selected = item; };
  // Takes 7 off the back list and leaves 5 and 6. The next step, from 7, selects 6 and makes 7 the
  // forward entry.
  EXPECT_TRUE(history.GoBack("", select));  // nothing was selected: no forward entry
  EXPECT_EQ(selected, "7");
  EXPECT_FALSE(history.CanGoForward());
  EXPECT_TRUE(history.GoBack("7", select));
  EXPECT_EQ(history.Forward(), (std::vector<std::string>{"7"}));
  // A limit of zero empties the list and turns recording off; a negative limit is taken as zero.
  history.SetLimit(0);
  history.Selected("x");
  EXPECT_FALSE(history.CanGoBack());
  history.SetLimit(-4);
  EXPECT_EQ(history.Limit(), 0);
}

// Adds a folder with contents, an empty one and one holding just a hidden file. The tree is not
// built in SetUp, because some tests must set its options first; they call Start or InitializeTree
// themselves.
class TreeFolder : public FileTreeFolder {
 protected:
  void SetUp() override {
    FileTreeFolder::SetUp();
    File("a/file.txt");
    File("a/sub/only.txt");
    Folder("b");
    File("hidden_only/.x");
  }
  void Start() {
    tree.SetRootFolder(root.string());
    tree.InitializeTree();
  }
  // Looks the item up by name at each call, so no pointer is kept across a rebuild of the tree.
  QTreeWidgetItem* Top(const std::string& name) {
    return tree.FindChildByName(tree.invisibleRootItem(), name);
  }
  CFileTreeCtrl tree;
};

TEST_F(TreeFolder, MarksFollowWhatAFolderHoldsAndCollapsingDropsChildren) {
  Start();
  ASSERT_EQ(tree.topLevelItemCount(), 3);
  EXPECT_EQ(tree.topLevelItem(0)->text(0), "a");
  // Having an entry on disk is not enough for a mark: the one in hidden_only is hidden.
  EXPECT_FALSE(tree.ClaimsChildren(Top("hidden_only")));
  EXPECT_FALSE(tree.ClaimsChildren(Top("b")));
  QTreeWidgetItem* a = Top("a");
  ASSERT_TRUE(tree.ClaimsChildren(a));
  EXPECT_EQ(a->childCount(), 0);  // nothing is read before it is needed
  // Expansion is what reads the folder: sub and file.txt become the two children.
  a->setExpanded(true);
  EXPECT_EQ(a->childCount(), 2);
  a->setExpanded(false);
  EXPECT_EQ(a->childCount(), 0);
  // The mark is kept apart from the children, so a collapsed folder without items can still be
  // opened again.
  EXPECT_TRUE(tree.ClaimsChildren(a));
  // A folder emptied on disk loses its mark at the expansion that finds nothing.
  fs::remove_all(root / "a" / "sub");
  fs::remove(root / "a" / "file.txt");
  // The mark was set while a still had contents; reading the folder again is what corrects it.
  a->setExpanded(true);
  EXPECT_EQ(a->childCount(), 0);
  EXPECT_FALSE(tree.ClaimsChildren(a));
}

TEST_F(TreeFolder, SelectPathWalksTheFoldersAndStaysInsideTheRoot) {
  Start();
  // Each folder on the way is read as the walk reaches it, so the target needs no item beforehand.
  QTreeWidgetItem* only = tree.SelectPath(P("a/sub/only.txt"), false);
  ASSERT_NE(only, nullptr);
  EXPECT_EQ(tree.GetSelectedItemPath(), P("a/sub/only.txt"));
  EXPECT_TRUE(only->parent()->isExpanded());
  EXPECT_EQ(tree.FindItemForPath(P("a/sub/only.txt")), only);
  // A missing last part selects its folder; a missing folder on the way selects nothing.
  EXPECT_EQ(tree.GetItemPath(tree.SelectPath(P("a/sub/gone.txt"), false)), P("a/sub"));
  EXPECT_EQ(tree.SelectPath(P("nowhere/x.txt"), false), nullptr);
  EXPECT_EQ(tree.SelectPath("/elsewhere/a", false), nullptr);
  // The root's name with an x added shares its text but is another folder, so prefixes are
  // compared by whole components.
  EXPECT_EQ(tree.SelectPath(root.string() + "x/a", false), nullptr);
  // The failed calls above leave the selection as the last successful one set it.
  EXPECT_EQ(tree.GetSelectedItemPath(), P("a/sub"));
  EXPECT_EQ(tree.SelectPath("", false), nullptr);
  // Refresh rebuilds and keeps the selection.
  tree.Refresh();
  EXPECT_EQ(tree.GetSelectedItemPath(), P("a/sub"));
}

TEST_F(TreeFolder, HistoryStepsBackAndForwardWithinItsLimit) {
  Start();
  EXPECT_EQ(tree.GetHistoryLimit(), 20);
  EXPECT_FALSE(tree.CanGoBack());
  tree.SelectPath(P("a"), false);
  tree.SelectPath(P("b"), false);
  tree.SelectPath(P("a/file.txt"), false);
  EXPECT_TRUE(tree.CanGoBack());
  EXPECT_TRUE(tree.GoBack());
  EXPECT_EQ(tree.GetSelectedItemPath(), P("b"));
  EXPECT_TRUE(tree.CanGoForward());
  EXPECT_TRUE(tree.GoForward());
  EXPECT_EQ(tree.GetSelectedItemPath(), P("a/file.txt"));
  EXPECT_FALSE(tree.CanGoForward());
  // Back holds a and b at this point. The cut keeps the oldest, so a remains, although b is the
  // nearer step.
  tree.SetHistoryLimit(1);
  EXPECT_EQ(tree.History().Back(), (std::vector<std::string>{P("a")}));
  // Collapsing drops the items the history named; the step reads them again by path.
  Top("a")->setExpanded(false);
  EXPECT_EQ(tree.GetSelectedItemPath(), P("a"));  // the selection left the dropped children
  tree.SetHistoryLimit(20);
  // Selecting the file and collapsing a moves the selection to a, which puts the file's path in
  // the history while its item is dropped.
  tree.SelectPath(P("a/sub/only.txt"), false);
  Top("a")->setExpanded(false);
  EXPECT_EQ(tree.FindItemForPath(P("a/sub/only.txt")), nullptr);
  EXPECT_TRUE(tree.GoBack());
  EXPECT_EQ(tree.GetSelectedItemPath(), P("a/sub/only.txt"));
  // b is still named in the history, so the steps back have to pass over it.
  fs::remove_all(root / "b");
  while (tree.CanGoBack()) tree.GoBack();  // an entry gone from disk is never selected
  EXPECT_NE(tree.GetSelectedItemPath(), P("b"));
}

TEST_F(TreeFolder, TheNetworkNodeListsServersAndTheirSharesOpenAsFolders) {
  Folder("mnt/home");
  File("mnt/home/trial.c3d");
  Folder("mnt/data");
  int reads = 0;
  // Set before InitializeTree and counted, to show when the mounts are read. No root folder is
  // set, so the tree shows its special nodes rather than one folder's contents.
  tree.networkSource = [&] {
    ++reads;
    return std::vector<kw::platform::NetworkServer>{
        {"filer", {{"/export/home", P("mnt/home"), "nfs4"}, {"/export/data", P("mnt/data"), "nfs4"}}},
        {"nas", {{"public", P("mnt/missing"), "cifs"}}}};
  };
  tree.InitializeTree();
  QTreeWidgetItem* network = tree.NetworkItem();
  ASSERT_NE(network, nullptr);
  EXPECT_EQ(tree.topLevelItem(tree.topLevelItemCount() - 1), network);
  EXPECT_NE(tree.ComputerItem(), nullptr);
  // Building the node does not query the mounts; that waits for the first expansion.
  EXPECT_EQ(reads, 0);
  network->setExpanded(true);
  EXPECT_EQ(reads, 1);
  ASSERT_EQ(network->childCount(), 2);
  QTreeWidgetItem* filer = network->child(0);
  EXPECT_EQ(filer->text(0), "filer");
  EXPECT_TRUE(tree.EntryOf(filer).isServerOrShare);
  // A server groups shares and has no folder of its own, so its path is empty.
  EXPECT_TRUE(tree.GetItemPath(filer).empty());
  filer->setExpanded(true);
  ASSERT_EQ(filer->childCount(), 2);
  QTreeWidgetItem* home = filer->child(0);
  EXPECT_EQ(home->text(0), "/export/home");
  // The text is the exported name while the path is the local mount point, through which the share
  // opens like an ordinary folder.
  EXPECT_EQ(tree.GetItemPath(home), P("mnt/home"));
  home->setExpanded(true);
  ASSERT_EQ(home->childCount(), 1);
  EXPECT_EQ(tree.GetItemPath(home->child(0)), P("mnt/home/trial.c3d"));
  // A share whose mount point went away disappears when expanded.
  QTreeWidgetItem* nas = network->child(1);
  nas->setExpanded(true);
  ASSERT_EQ(nas->childCount(), 1);
  nas->child(0)->setExpanded(true);
  // The expansion removes the expanded item itself, so its pointer must not be used afterwards.
  // With its one share gone, nas loses its mark too.
  EXPECT_EQ(nas->childCount(), 0);
  EXPECT_FALSE(tree.ClaimsChildren(nas));
  // Servers and shares open; the network node does not, and shares are not renamed.
  const Entry server = tree.EntryOf(filer), share = tree.EntryOf(filer->child(1)),
              node = tree.EntryOf(network);
  const AllowFlags allow{false, true};
  EXPECT_TRUE(IsCommandEnabled(kOpen, allow, {&server}));
  EXPECT_TRUE(IsCommandEnabled(kOpen, allow, {&share}));
  EXPECT_FALSE(IsCommandEnabled(kOpen, allow, {&node}));
  EXPECT_FALSE(IsCommandEnabled(kRename, allow, {&share}));
  // Collapsing the node reads the mounts again at its next expansion.
  network->setExpanded(false);
  EXPECT_EQ(network->childCount(), 0);
  network->setExpanded(true);
  EXPECT_EQ(reads, 2);
  // nas is back as well, since the source still names it; the removal above changed the tree and
  // not the source.
  EXPECT_EQ(network->childCount(), 2);
}

TEST_F(TreeFolder, WithoutNetworkMountsTheNodeHasNothingToShow) {
  tree.networkSource = [] { return std::vector<kw::platform::NetworkServer>{}; };
  tree.InitializeTree();
  // An empty source does not remove the node; it just has nothing to open, which the expansion
  // finds out.
  ASSERT_NE(tree.NetworkItem(), nullptr);
  tree.NetworkItem()->setExpanded(true);
  EXPECT_EQ(tree.NetworkItem()->childCount(), 0);
  EXPECT_FALSE(tree.ClaimsChildren(tree.NetworkItem()));
  // Takes effect when the tree is rebuilt, hence the Refresh.
  tree.showNetwork = false;
  tree.Refresh();
  EXPECT_EQ(tree.NetworkItem(), nullptr);
  // Paths outside the home folder go through the computer node.
  QTreeWidgetItem* item = tree.SelectPath(P("a/file.txt"), false);
  ASSERT_NE(item, nullptr);
  QTreeWidgetItem* top = item;
  while (top->parent()) top = top->parent();
  // The temporary folder may lie inside the home folder or outside it, depending on the machine,
  // so either node is accepted.
  EXPECT_TRUE(top == tree.ComputerItem() || top == tree.ProfileItem());
}

TEST_F(TreeFolder, RenamingAFileWithAHiddenExtensionKeepsItOnDisk) {
  File("walk.c3d");
  // Set before Start, because the texts are made when the items are read. 0 hides the extensions.
  tree.extensionDisplay = 0;
  Start();
  tree.show();
  FileTreeOperations ops(&tree);
  ops.allow.rename = true;
  QTreeWidgetItem* walk = tree.SelectPath(P("walk.c3d"), false);
  ASSERT_NE(walk, nullptr);
  EXPECT_EQ(walk->text(0), "walk");
  ASSERT_TRUE(ops.BeginRename());
  // The editor that BeginRename opens is a child of the viewport, so it is searched for there.
  auto* editor = tree.viewport()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  editor->setText("run");
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(editor, &enter);
  QApplication::processEvents();  // the editor commits once the key has been handled
  EXPECT_TRUE(fs::exists(root / "run.c3d"));
  EXPECT_FALSE(fs::exists(root / "walk.c3d"));
  EXPECT_EQ(walk->text(0), "run");
  // The same item is updated in place: its path gains the kept extension while its text stays
  // without it.
  EXPECT_EQ(tree.GetItemPath(walk), P("run.c3d"));
  // A rename the file system refuses leaves the old text.
  File("taken.c3d");
  ASSERT_TRUE(ops.BeginRename());
  editor = tree.viewport()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  // With the hidden extension added this becomes taken.c3d, which exists, so the rename is refused
  // and walk keeps both its text and its file.
  editor->setText("taken");
  QApplication::sendEvent(editor, &enter);
  QApplication::processEvents();  // the editor commits once the key has been handled
  EXPECT_EQ(walk->text(0), "run");
  EXPECT_TRUE(fs::exists(root / "run.c3d"));
}

}  // namespace
