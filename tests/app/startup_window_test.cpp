// The program's own start with many trials on its command line: the window first shows with every
// trial listed and "Ready", never "Ready" (nor a file still being read) over a workspace still being
// read; the splash is up while the files are read and gone once the window is on the screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStatusBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/document_adapter.h"
#include "app/kestrova_application.h"
#include "app/main_frame.h"
#include "app/splash_window.h"
#include "app/workspace_status_bar.h"
#include "core/out_of_memory.h"
#include "datatree/ui/data_tree_bar.h"
#include "kestrova_test_paths.h"
#include "platform/scripted_user_interface.h"
#include "support/shell_test_support.h"

using kw::app::CKestrovaApp;
using kw::app::ProgramSession;
namespace fs = std::filesystem;

namespace {

constexpr int kTrials = 50;

// What the window showed each time it was shown or its status line changed.
struct Seen {
  bool shown = false;
  std::string status;
  size_t rows = 0;  // the workspace list's rows (GLOBAL and one a trial)
  bool splash = false;
};

class WindowWatcher : public QObject {
 public:
  explicit WindowWatcher(CMainFrame& frame) : frame_(frame) {
    frame.installEventFilter(this);
    QObject::connect(frame.statusBar(), &QStatusBar::messageChanged, this, [this](const QString& text) {
      Record(text.toStdString());
    });
  }
  std::vector<Seen> seen;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &frame_ && event->type() == QEvent::Show) Record(frame_.statusBar()->currentMessage().toStdString());
    return false;
  }

 private:
  void Record(const std::string& status) {
    const CWorkspaceStatusDlgBar* list = frame_.WorkspaceStatusBar();
    seen.push_back({frame_.isVisible(), status, list != nullptr ? list->Rows().size() : 0, CSplashWnd::Current() != nullptr});
  }
  CMainFrame& frame_;
};

class StartupWindowTest : public ShellTest {};

}  // namespace

TEST_F(StartupWindowTest, TheWindowFirstShowsWithEveryTrialListedAndTheSplashGoesOnceItIsOnTheScreen) {
  const fs::path walking = fs::path(KESTROVA_TESTDATA) / "c3d" / "c3d.org" / "sample26" / "Walking_Hybrid_2.c3d";
  if (!fs::exists(walking)) GTEST_SKIP() << "the walking trial of sample 26 is not at " << walking;
  // The splash too, as a user starts the program (no -nologo).
  std::vector<std::string> args = {"kestrova"};
  for (int i = 1; i <= kTrials; ++i) {
    const fs::path copy = fs::path(settings.folder.path()) / ("walk_" + std::to_string(i) + ".c3d");
    fs::copy_file(walking, copy);
    args.push_back(copy.string());
  }
  ProgramSession session;
  CKestrovaApp app;
  std::unique_ptr<WindowWatcher> watcher;
  CKestrovaApp::Options options;
  options.document = &session.Adapter();
  options.programFolder = settings.folder.path();
  options.frameCreated = [&](CMainFrame& frame) {
    session.AttachFrame(frame);
    frame.resize(1280, 1024);
    watcher = std::make_unique<WindowWatcher>(frame);
  };
  ASSERT_TRUE(app.InitInstance(args, options));
  CMainFrame* frame = app.MainFrame();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(app.OpenedFileCount(), kTrials);

  const std::vector<Seen>& seen = watcher->seen;
  const auto first = std::find_if(seen.begin(), seen.end(), [](const Seen& s) { return s.shown; });
  ASSERT_NE(first, seen.end()) << "the window was never shown";
  EXPECT_EQ(first->rows, static_cast<size_t>(kTrials + 1)) << "the window showed before its list was full";
  EXPECT_EQ(first->status, "Ready");
  // Before it was shown the files were read under the splash, one by one.
  const auto reading = std::find_if(seen.begin(), first, [](const Seen& s) { return s.status.starts_with("Reading Objects From: "); });
  ASSERT_NE(reading, first);
  EXPECT_TRUE(reading->splash);
  for (auto it = first; it != seen.end(); ++it) {
    EXPECT_FALSE(it->status.starts_with("Reading Objects From: ")) << "shown while reading: " << it->status;
    if (it->status == "Ready") EXPECT_EQ(it->rows, static_cast<size_t>(kTrials + 1));
  }
  // Once start-up ends the window is on the screen and the splash gone; the windows built after
  // it show the workspace as those built before it do (the data tree, the selected trial's signals).
  EXPECT_TRUE(frame->isVisible());
  EXPECT_EQ(CSplashWnd::Current(), nullptr);
  EXPECT_EQ(frame->statusBar()->currentMessage(), "Ready");
  ASSERT_NE(frame->DataTreeBar(), nullptr);
  QTreeWidget* tree = frame->DataTreeBar()->TreeWidget();
  ASSERT_NE(tree, nullptr);
  const auto items = [tree] {
    std::vector<QString> texts;
    for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it) texts.push_back((*it)->text(0));
    return texts;
  };
  const std::vector<QString> shown = items();
  EXPECT_GT(shown.size(), 1u);
  frame->DataTreeBar()->FillDataTree();
  EXPECT_EQ(shown, items());
  watcher.reset();
  app.ExitInstance();
}

namespace {

// The message boxes of a machine with no memory left to show the command line's mistake.
class NoMemoryForCommandLineErrors : public kw::platform::ScriptedUserInterface {
 public:
  int ShowMessageBox(const kw::platform::MessageBoxRequest& request) override {
    if ((request.style & 0xF0u) == unsigned(kw::platform::MB_ICONERROR)) {
      ++refused;
      throw std::bad_alloc();
    }
    return ScriptedUserInterface::ShowMessageBox(request);
  }
  int refused = 0;
};

}  // namespace

// A step of start-up that fails once the window exists is said, and the start goes on: the
// command line's trial is open and the window shown, ready.
TEST_F(StartupWindowTest, AStepThatFailsOnceTheWindowExistsIsSaidAndTheWindowShowsWithTheTrials) {
  const fs::path walking = fs::path(KESTROVA_SAMPLES) / "Walking_Hybrid_2.c3d";
  if (!fs::exists(walking)) GTEST_SKIP() << "the build wrote no sample trial at " << walking;
  NoMemoryForCommandLineErrors starved;
  ProgramSession session;
  CKestrovaApp app;
  CKestrovaApp::Options options;
  options.document = &session.Adapter();
  options.programFolder = settings.folder.path();
  options.frameCreated = [&](CMainFrame& frame) { session.AttachFrame(frame); };
  // "-s" with no script after it: a mistake the window says.
  bool started = false;
  EXPECT_NO_THROW(started = app.InitInstance({"kestrova", "-nologo", walking.string(), "-s"}, options));
  ASSERT_TRUE(started);
  EXPECT_EQ(starved.refused, 1);
  std::string texts;
  for (const auto& box : starved.boxes) texts += box.text + "\n";
  // Its message first; then what the trial's reading noted.
  ASSERT_GE(starved.boxes.size(), 1u);
  EXPECT_EQ(starved.boxes[0].text, kw::core::OutOfMemoryText("Starting Kestrova")) << texts;
  EXPECT_EQ(texts.find("Error!", 1), std::string::npos) << texts;
  EXPECT_EQ(app.OpenedFileCount(), 1);
  ASSERT_NE(app.MainFrame(), nullptr);
  EXPECT_TRUE(app.MainFrame()->isVisible());
  EXPECT_EQ(CSplashWnd::Current(), nullptr);
  EXPECT_EQ(app.MainFrame()->statusBar()->currentMessage(), "Ready");
  app.ExitInstance();
}

// A failure before the window exists ends the start said, never the program unsaid.
TEST_F(StartupWindowTest, AFailureBeforeTheWindowExistsEndsTheStartSaid) {
  ProgramSession session;
  CKestrovaApp app;
  CKestrovaApp::Options options;
  options.document = &session.Adapter();
  options.programFolder = settings.folder.path();
  options.frameCreated = [](CMainFrame&) { throw std::runtime_error("the document could not take the window"); };
  bool started = true;
  EXPECT_NO_THROW(started = app.InitInstance({"kestrova", "-nologo"}, options));
  EXPECT_FALSE(started);
  EXPECT_EQ(app.MainFrame(), nullptr);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "Error! Starting Kestrova: its work failed (the document could not take the window); it "
                              "stopped, and what it made may be incomplete.");
  EXPECT_EQ(ui.boxes[0].style & 0xF0u, unsigned(kw::platform::MB_ICONERROR));
}
