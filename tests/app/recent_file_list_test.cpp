// The File menu's recent-file list: the list's rules, its settings and the menu offscreen.
#include "app/recent_file_list.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <filesystem>
#include <set>

#include "app/frame_document.h"
#include "app/kestrova_application.h"
#include "app/main_frame.h"
#include "app/main_menu.h"
#include "controls/object_names.h"
#include "support/shell_test_support.h"

using namespace kw::app;
using kw::controls::CommandName;

// Five paths go into four slots, so the oldest, a.c3d, falls off the end and the newest stands
// first. A repeat is matched without regard to case; it moves to the front, takes the new spelling
// and leaves the count alone.
TEST(RecentFileList, AddPutsFirstDropsRepeatsAndKeepsFour) {
  RecentFileList list;
  for (const char* path : {"/d/a.c3d", "/d/b.kwo", "/d/c.c3d", "/d/d.c3d", "/d/e.c3d"}) list.Add(path);
  EXPECT_EQ(list.Entries(), (std::vector<std::string>{"/d/e.c3d", "/d/d.c3d", "/d/c.c3d", "/d/b.kwo"}));
  list.Add("/D/B.KWO");  // the same file by another case
  EXPECT_EQ(list.Entries(), (std::vector<std::string>{"/D/B.KWO", "/d/e.c3d", "/d/d.c3d", "/d/c.c3d"}));
  // An empty path is ignored.
  list.Add("");
  EXPECT_EQ(list.Count(), 4);
  // A relative path is stored as an absolute one, resolved against the current folder. It also
  // pushes out c.c3d, so the list still has four entries and index 4 below is one past the end.
  list.Add("rel/f.c3d");
  EXPECT_EQ(list.Entries()[0], (std::filesystem::current_path() / "rel/f.c3d").string());
  EXPECT_FALSE(list.Remove(4));
  EXPECT_FALSE(list.Remove(-1));
  EXPECT_TRUE(list.Remove(0));
  EXPECT_EQ(list.Entries()[0], "/D/B.KWO");
}

// The callback's result decides what happens to the entry: true moves it to the front, false
// removes it. Paths are added oldest first, so index 1 is b.c3d at the start.
TEST(RecentFileList, OpenMovesFirstOrDropsAFailedEntry) {
  RecentFileList list;
  for (const char* path : {"/d/gone.c3d", "/d/b.c3d", "/d/a.c3d"}) list.Add(path);
  std::vector<std::string> tried;
  auto open = [&](const std::string& path) {
    tried.push_back(path);
    return path != "/d/gone.c3d";
  };
  EXPECT_TRUE(list.Open(1, open));
  EXPECT_EQ(list.Entries(), (std::vector<std::string>{"/d/b.c3d", "/d/a.c3d", "/d/gone.c3d"}));
  EXPECT_FALSE(list.Open(2, open));
  EXPECT_EQ(list.Entries(), (std::vector<std::string>{"/d/b.c3d", "/d/a.c3d"}));
  // Two entries are left, so index 2 is out of range and the callback isn't called, which is why
  // tried holds only two paths.
  EXPECT_FALSE(list.Open(2, open));  // no such entry: nothing is opened
  EXPECT_EQ(tried, (std::vector<std::string>{"/d/b.c3d", "/d/gone.c3d"}));
}

// The number after the ampersand is the index plus one, and an ampersand within the path is
// doubled so that the menu shows it instead of taking it as a shortcut mark. An index past the end
// gives an empty text.
TEST(RecentFileList, MenuTextsShortenLongPaths) {
  RecentFileList list;
  list.Add("/d/walk & run.c3d");
  list.Add("/home/someone/lab/subjects/s01/walk01.c3d");
  EXPECT_EQ(list.MenuText(0), "&1 /.../subjects/s01/walk01.c3d");
  EXPECT_EQ(list.MenuText(1), "&2 /d/walk && run.c3d");
  EXPECT_EQ(list.MenuText(2), "");
  struct Case {
    const char* path;
    const char* shown;
  };
  // With a limit of 30, folders after the root give way to "..." until the rest fits: the C:
  // result has 29 characters, and keeping Subjects as well would make 38. The file name itself is
  // never cut, so the last case returns 42 characters.
  const Case cases[] = {
      {"/d/walk01.c3d", "/d/walk01.c3d"},
      {"C:\\Data\\Lab\\Subjects\\S01\\Session\\walk01.c3d", "C:\\...\\S01\\Session\\walk01.c3d"},
      {"\\\\srv\\share\\lab\\subjects\\walk01.c3d", "\\\\srv\\...\\subjects\\walk01.c3d"},
      {"/data/a_very_long_trial_name_that_never_fits.c3d", "a_very_long_trial_name_that_never_fits.c3d"},
  };
  for (const Case& c : cases) EXPECT_EQ(AbbreviatePath(c.path, 30), c.shown) << c.path;
}

class RecentFileSettings : public ShellTest {};

TEST_F(RecentFileSettings, ReadAndWriteTheSection) {
  WriteProfileStdString("Recent File List", "File1", "/d/one.kwo");
  WriteProfileStdString("Recent File List", "File3", "/d/three.c3d");
  WriteProfileStdString("Recent File List", "File5", "/d/five.c3d");  // past the list's size
  RecentFileList list;
  list.ReadList();
  // The missing File2 leaves no gap: File3 becomes the second entry.
  EXPECT_EQ(list.Entries(), (std::vector<std::string>{"/d/one.kwo", "/d/three.c3d"}));
  list.Add("/d/new.c3d");
  list.WriteList();
  EXPECT_EQ(GetProfileStdString("Recent File List", "File1"), "/d/new.c3d");
  EXPECT_EQ(GetProfileStdString("Recent File List", "File2"), "/d/one.kwo");
  EXPECT_EQ(GetProfileStdString("Recent File List", "File3"), "/d/three.c3d");
  EXPECT_EQ(GetProfileStdString("Recent File List", "File4"), "");
}

namespace {
// Stands in for the document: opening succeeds just for the paths in openable, and each attempt is
// recorded in order, failed ones included.
class OpeningDocument : public IFrameDocument {
 public:
  bool OnOpenDocument(const std::string& path) override {
    opened.push_back(path);
    return openable.count(path) != 0;
  }
  std::vector<std::string> SelectedFileNames() const override { return {}; }
  std::set<std::string> openable;
  std::vector<std::string> opened;
};

class RecentFileMenuTest : public ShellTest {
 protected:
  // Called by each test rather than from SetUp, so that a test can first write the settings and
  // fill openable.
  void Start() {
    CKestrovaApp::Options options;
    options.showWindow = false;
    options.document = &document;
    options.programFolder = settings.folder.path();
    ASSERT_TRUE(app.InitInstance({"kestrova", "-nologo"}, options));
    frame = app.MainFrame();
    ASSERT_NE(frame, nullptr);
    file = frame->findChild<QMenu*>("MENU_File");
    ASSERT_NE(file, nullptr);
    // The menu is never popped up here, so its signal is sent by hand to bring the recent-file
    // items up to date.
    emit file->aboutToShow();
  }
  // A test may already have called ExitInstance itself, so it can run twice on the same app.
  void TearDown() override { app.ExitInstance(); }
  // The index counts from zero; the result is null if the frame has no action of that name.
  QAction* Entry(int i) {
    return frame->findChild<QAction*>(QString::fromStdString(CommandName(ID_FILE_MRU_FIRST + i)));
  }
  // The texts of the visible recent-file items, in menu order.
  std::vector<std::string> Shown() {
    std::vector<std::string> texts;
    for (QAction* action : file->actions()) {
      const int id = action->data().toInt();
      if (action->isVisible() && id >= ID_FILE_MRU_FIRST && id <= ID_FILE_MRU_LAST)
        texts.push_back(action->text().toStdString() + (action->isEnabled() ? "" : " (disabled)"));
    }
    return texts;
  }

  // Declared before app, which is given a pointer to it: members are destroyed in reverse order,
  // so the document outlives the program.
  OpeningDocument document;
  CKestrovaApp app;
  CMainFrame* frame = nullptr;
  QMenu* file = nullptr;
};
}  // namespace

// The placeholder carries an id from the recent-file range, or Shown would not list it.
TEST_F(RecentFileMenuTest, EmptyListShowsTheDisabledPlaceholder) {
  Start();
  EXPECT_EQ(Shown(), (std::vector<std::string>{"Recent File (disabled)"}));
}

TEST_F(RecentFileMenuTest, EntriesOpenThroughTheDocumentAndAreSavedAtExit) {
  WriteProfileStdString("Recent File List", "File1", "/d/walk.c3d");
  WriteProfileStdString("Recent File List", "File2", "/d/gone.kwo");
  WriteProfileStdString("Recent File List", "File3", "/d/trial.kwo");
  document.openable = {"/d/walk.c3d", "/d/trial.kwo"};
  Start();
  EXPECT_EQ(Shown(), (std::vector<std::string>{"&1 /d/walk.c3d", "&2 /d/gone.kwo", "&3 /d/trial.kwo"}));
  ASSERT_NE(Entry(2), nullptr);
  // Index 2 is trial.kwo, which moves to the front and shifts gone.kwo down to index 2, so the
  // same call below triggers a different file.
  Entry(2)->trigger();
  EXPECT_EQ(Shown(), (std::vector<std::string>{"&1 /d/trial.kwo", "&2 /d/walk.c3d", "&3 /d/gone.kwo"}));
  Entry(2)->trigger();  // fails to open: dropped
  EXPECT_EQ(document.opened, (std::vector<std::string>{"/d/trial.kwo", "/d/gone.kwo"}));
  EXPECT_EQ(Shown(), (std::vector<std::string>{"&1 /d/trial.kwo", "&2 /d/walk.c3d"}));
  // Files opened elsewhere join the list.
  AddToRecentFileList("/d/other.c3d");
  emit file->aboutToShow();
  EXPECT_EQ(Shown().front(), "&1 /d/other.c3d");
  EXPECT_EQ(GetProfileStdString("Recent File List", "File1"), "/d/walk.c3d");  // written at exit only
  // Exit writes other, trial and walk in that order; the dropped gone.kwo leaves File4 empty.
  app.ExitInstance();
  EXPECT_EQ(GetProfileStdString("Recent File List", "File1"), "/d/other.c3d");
  EXPECT_EQ(GetProfileStdString("Recent File List", "File3"), "/d/walk.c3d");
  EXPECT_EQ(GetProfileStdString("Recent File List", "File4"), "");
  EXPECT_EQ(InstalledRecentFileList(), nullptr);
}
