// A user's action in the window whose work asks more memory than the program can have, or fails
// any other way: it ends said, naming the action, and the window goes on with its workspace as it
// was. (Under the address sanitizer the allocator never throws: the work throws as the allocator
// would.)
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/command_router.h"
#include "app/kestrova_application.h"
#include "app/main_frame.h"
#include "app/main_menu.h"
#include "app/model_document_commands.h"
#include "controls/object_names.h"
#include "core/out_of_memory.h"
#include "core/parallel_for.h"
#include "data/data_table.h"
#include "data/row.h"
#include "data/signal_types.h"
#include "program_session_fixture.h"
#include "support/shell_test_support.h"
#include "app/recent_file_list.h"
#include "workspace/document/document_globals.h"
#include "workspace/document/report_section.h"
#include "workspace/document/kestrova_doc.h"
#include "workspace/file_list.h"
#include "view3d/scene/scene_workspace.h"
#include "workspace/open_close.h"
#include "kestrova_test_paths.h"

namespace {

namespace fs = std::filesystem;
using kw::app::CommandRouter;
using kw::app::CommandTarget;

const fs::path kSampleFolder = KESTROVA_SAMPLES;

class WindowOutOfMemoryTest : public ShellTest {
 protected:
  void SetUp() override {
    walking = (kSampleFolder / "Walking_Hybrid_2.c3d").string();
    if (!fs::exists(walking)) GTEST_SKIP() << "the build wrote no sample trial at " << walking;
    frame = StartShownProgram(*app, *session, dialogs, settings.folder.path(), {walking});
    ASSERT_NE(frame, nullptr);
    session->Document().SetModifiedFlag(false);
    ASSERT_EQ(Files(), 1);
    marker = g_pDataTable->FindSignal(walking, "R_ASIS", SignalTypes::TARGET, false, "");
    ASSERT_NE(marker, nullptr);
    frames = marker->GetFrameCount();
    QApplication::processEvents();
    ui.boxes.clear();  // what the open noted
  }
  void TearDown() override {
    if (app) app->ExitInstance();
  }

  int Files() const { return g_pWorkspaceFileList ? g_pWorkspaceFileList->GetRegisteredFileCount() : -1; }
  // The workspace as the action found it: the trial open, its marker's samples held, nothing
  // marked changed.
  void ExpectWorkspaceKept() const {
    EXPECT_EQ(Files(), 1);
    EXPECT_EQ(g_pDataTable->FindSignal(walking, "R_ASIS", SignalTypes::TARGET, false, ""), marker);
    EXPECT_EQ(marker->GetFrameCount(), frames);
    EXPECT_FALSE(session->Document().IsModified());
  }
  // The one message shown, an error naming the action that waits for no answer.
  void ExpectSaid(const std::string& action) const {
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "Error! " + action +
                                    ": its work needs more memory than the program could have; it stopped, and what "
                                    "it made may be incomplete.");
    EXPECT_EQ(ui.boxes[0].style & 0xF0u, unsigned(kw::platform::MB_ICONEXCLAMATION));
    EXPECT_NE(ui.boxes[0].style & kw::platform::MB_NOWAIT, 0u);
  }

  std::unique_ptr<kw::app::ProgramSession> session = std::make_unique<kw::app::ProgramSession>();
  std::unique_ptr<kw::app::CKestrovaApp> app = std::make_unique<kw::app::CKestrovaApp>();
  AnsweredFileDialogs<kw::app::ModelDocumentDialogs> dialogs;
  CMainFrame* frame = nullptr;
  std::string walking;
  CRow* marker = nullptr;
  int frames = 0;
};

}  // namespace

// Every item of the menus and every command of the keys and tool bars, chosen as the user does
// (its action triggered), whose work runs out of memory: the allocator's refusal, or a row longer
// than a vector can hold.
TEST_F(WindowOutOfMemoryTest, EveryMenuItemAndKeyCommandThatRunsOutOfMemoryEndsSaidAndTheWorkspaceStays) {
  std::vector<std::pair<int, std::string>> actions;
  for (const kw::app::MenuItem& item : kw::app::MenuItems())
    if (item.id != 0) actions.emplace_back(item.id, kw::app::MenuPlainText(item.text));
  for (const kw::app::KeyCommand& command : kw::app::KeyOnlyCommands()) {
    const std::string title = kw::app::KeyCommandTitle(command.id);
    actions.emplace_back(command.id, title.empty() ? "Command " + std::to_string(command.id) : title);
  }
  ASSERT_GT(actions.size(), 150u);
  // The work of each, first on the router's road.
  CommandTarget starved("starved");
  for (size_t i = 0; i < actions.size(); ++i)
    starved.On(actions[i].first, [tooLong = i % 2 == 1](int) {
      std::vector<float> samples;
      if (tooLong) samples.resize(samples.max_size() + 1);
      throw std::bad_alloc();
    });
  CommandRouter& router = frame->Router();
  const CommandTarget* view = router.Target(CommandRouter::kView);
  router.SetTarget(CommandRouter::kView, &starved);
  int tried = 0;
  for (const auto& [id, title] : actions) {
    SCOPED_TRACE(title);
    QAction* action = frame->findChild<QAction*>(QString::fromStdString(kw::controls::CommandName(id)));
    if (action == nullptr) continue;  // a menu entry made only when shown (a recent file past the first)
    frame->UpdateCommandUi();
    ASSERT_TRUE(action->isEnabled());
    ui.boxes.clear();
    action->trigger();
    ExpectSaid(title);
    ++tried;
  }
  router.SetTarget(CommandRouter::kView, view);
  EXPECT_GE(tried + 3, static_cast<int>(actions.size()));
  ExpectWorkspaceKept();
  EXPECT_TRUE(frame->isVisible());
}

// Any other handler of the window's events (a bar's button, a dialog's Apply or Preview, a tree's
// own action) that runs out of memory is ended at the application's dispatch, said naming what was
// clicked and where, and the program handles the next event.
TEST_F(WindowOutOfMemoryTest, AHandlerOfAnEventThatRunsOutOfMemoryEndsSaidAndTheProgramGoesOn) {
  QWidget bar;
  bar.setWindowTitle("Data Tree");
  auto* layout = new QVBoxLayout(&bar);
  auto* sum = new QPushButton("&Sum", &bar);
  layout->addWidget(sum);
  int clicks = 0;
  QObject::connect(sum, &QPushButton::clicked, [&clicks] {
    ++clicks;
    std::string row;
    row.resize(row.max_size() + 1);
  });
  bar.show();
  QApplication::processEvents();
  QTest::mouseClick(sum, Qt::LeftButton);
  EXPECT_EQ(clicks, 1);
  ExpectSaid("Sum in Data Tree");
  // The next event is handled as ever, and the message is shown beside the window.
  ui.boxes.clear();
  QTest::mouseClick(sum, Qt::LeftButton);
  EXPECT_EQ(clicks, 2);
  ExpectSaid("Sum in Data Tree");
  ExpectWorkspaceKept();
  EXPECT_TRUE(frame->isVisible());
}

namespace {

// The one message of an action stopped by any other error.
void ExpectStopped(const kw::platform::ScriptedUserInterface& ui, const std::string& action, const std::string& reason) {
  ASSERT_EQ(ui.boxes.size(), 1u) << action;
  EXPECT_EQ(ui.boxes[0].text,
            "Error! " + action + ": its work failed (" + reason + "); it stopped, and what it made may be incomplete.");
  EXPECT_EQ(ui.boxes[0].style & 0xF0u, unsigned(kw::platform::MB_ICONEXCLAMATION));
  EXPECT_NE(ui.boxes[0].style & kw::platform::MB_NOWAIT, 0u);
}

// What work throws that is no shortage of memory: a library's error, a lookup past the end, and
// a throw of no exception class at all.
struct Failure {
  std::function<void()> thrower;
  std::string reason;
};
std::vector<Failure> Failures() {
  return {{[] { throw std::runtime_error("the trial has no such marker"); }, "the trial has no such marker"},
          {[] { throw std::out_of_range("frame 900 of 600"); }, "frame 900 of 600"},
          {[] { throw 7; }, "an unnamed error"}};
}

// A graph pane whose drawing fails.
class FailingPane : public QWidget {
 public:
  using QWidget::QWidget;
  int paints = 0;

 protected:
  void paintEvent(QPaintEvent*) override {
    ++paints;
    throw std::runtime_error("no scale for the axis");
  }
};

}  // namespace

// Every item of the menus and every command of the keys and tool bars, chosen as the user does,
// whose work fails any other way than for memory ends the same: said, naming it, the workspace as
// it was and the window open.
TEST_F(WindowOutOfMemoryTest, EveryMenuItemAndKeyCommandThatFailsAnyOtherWayEndsSaidAndTheWorkspaceStays) {
  std::vector<std::pair<int, std::string>> actions;
  for (const kw::app::MenuItem& item : kw::app::MenuItems())
    if (item.id != 0) actions.emplace_back(item.id, kw::app::MenuPlainText(item.text));
  for (const kw::app::KeyCommand& command : kw::app::KeyOnlyCommands()) {
    const std::string title = kw::app::KeyCommandTitle(command.id);
    actions.emplace_back(command.id, title.empty() ? "Command " + std::to_string(command.id) : title);
  }
  ASSERT_GT(actions.size(), 150u);
  const std::vector<Failure> failures = Failures();
  CommandTarget failing("failing");
  for (size_t i = 0; i < actions.size(); ++i)
    failing.On(actions[i].first, [&failures, i](int) { failures[i % failures.size()].thrower(); });
  CommandRouter& router = frame->Router();
  const CommandTarget* view = router.Target(CommandRouter::kView);
  router.SetTarget(CommandRouter::kView, &failing);
  int tried = 0;
  for (size_t i = 0; i < actions.size(); ++i) {
    const auto& [id, title] = actions[i];
    SCOPED_TRACE(title);
    QAction* action = frame->findChild<QAction*>(QString::fromStdString(kw::controls::CommandName(id)));
    if (action == nullptr) continue;
    frame->UpdateCommandUi();
    ASSERT_TRUE(action->isEnabled());
    ui.boxes.clear();
    action->trigger();
    ExpectStopped(ui, title, failures[i % failures.size()].reason);
    ++tried;
  }
  router.SetTarget(CommandRouter::kView, view);
  EXPECT_GE(tried + 3, static_cast<int>(actions.size()));
  ExpectWorkspaceKept();
  EXPECT_TRUE(frame->isVisible());
}

// The other roads an error takes to the window's event loop: a button's slot, a timer, a call
// queued for the window thread, a pane's paint, and a worker's error carried back to the window
// thread. Each ends said, naming what it acted on, and the program handles the next event.
TEST_F(WindowOutOfMemoryTest, AnErrorReachingTheEventLoopByAnyRoadEndsSaidAndTheProgramGoesOn) {
  QWidget bar;
  bar.setWindowTitle("Data Tree");
  auto* layout = new QVBoxLayout(&bar);
  auto* sum = new QPushButton("&Sum", &bar);
  auto* pane = new FailingPane(&bar);
  pane->setObjectName("Graph Pane");
  pane->setMinimumSize(40, 40);
  layout->addWidget(sum);
  layout->addWidget(pane);
  const std::vector<Failure> failures = Failures();
  size_t clicks = 0;
  QObject::connect(sum, &QPushButton::clicked, [&] { failures[clicks++ % failures.size()].thrower(); });
  bar.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
  QTest::qWait(20);
  EXPECT_GE(pane->paints, 1);
  ExpectStopped(ui, "Graph Pane in Data Tree", "no scale for the axis");
  pane->hide();  // a pane that fails at each paint is said once; the others go on
  QApplication::processEvents();

  for (const Failure& failure : failures) {
    ui.boxes.clear();
    QTest::mouseClick(sum, Qt::LeftButton);
    ExpectStopped(ui, "Sum in Data Tree", failure.reason);
  }
  EXPECT_EQ(clicks, failures.size());

  QTimer refresh;
  refresh.setObjectName("Refresh Timer");
  refresh.setSingleShot(true);
  bool fired = false;
  QObject::connect(&refresh, &QTimer::timeout, [&] {
    fired = true;
    throw std::runtime_error("the stream closed");
  });
  ui.boxes.clear();
  refresh.start(0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return fired; }, 2000));
  QApplication::processEvents();
  ExpectStopped(ui, "Refresh Timer", "the stream closed");

  ui.boxes.clear();
  bool called = false;
  QMetaObject::invokeMethod(
      sum,
      [&] {
        called = true;
        throw std::out_of_range("row 12 of 3");
      },
      Qt::QueuedConnection);
  ASSERT_TRUE(QTest::qWaitFor([&] { return called; }, 2000));
  ExpectStopped(ui, "Sum in Data Tree", "row 12 of 3");

  // The work of a click shared among the cores: a worker's error is thrown again on the window
  // thread, within the handler.
  auto* average = new QPushButton("&Average", &bar);
  layout->addWidget(average);
  QObject::connect(average, &QPushButton::clicked, [] {
    kw::core::ParallelFor(64, [](size_t i) {
      if (i == 41) throw std::runtime_error("sample 41 is not a number");
    });
  });
  QApplication::processEvents();
  ui.boxes.clear();
  QTest::mouseClick(average, Qt::LeftButton);
  ExpectStopped(ui, "Average in Data Tree", "sample 41 is not a number");

  ExpectWorkspaceKept();
  EXPECT_TRUE(frame->isVisible());
}

namespace {

// The message boxes of a machine with no memory left to gather an open's notes into their message.
class NoMemoryForNotes : public kw::platform::ScriptedUserInterface {
 public:
  int ShowMessageBox(const kw::platform::MessageBoxRequest& request) override {
    if ((request.style & 0xF0u) == unsigned(kw::platform::MB_ICONINFORMATION)) {
      ++notesRefused;
      throw std::bad_alloc();
    }
    return ScriptedUserInterface::ShowMessageBox(request);
  }
  int notesRefused = 0;
};

}  // namespace

// An open that runs out of memory after its readings noted something: the gathering of the notes
// into one message finds no memory either, and the open still ends in its out-of-memory message,
// the program going on.
TEST_F(WindowOutOfMemoryTest, AnOpenThatRunsOutOfMemoryEndsInItsMessageWhenItsNotesFindNoMemory) {
  WorkspaceReaders& readers = kw::workspace::Readers();
  const auto open = readers.openMotionFiles;
  readers.openMotionFiles = [](const std::vector<std::string>& paths, uint32_t) -> std::vector<std::string> {
    kw::workspace::TellReadWarnings(paths.front(), {"the label LASI was given twice; the second is LASI_2"});
    throw std::bad_alloc();
  };
  dialogs.motionFiles = {walking};
  NoMemoryForNotes starved;
  std::string title;
  for (const kw::app::MenuItem& item : kw::app::MenuItems())
    if (item.id == 57601) title = kw::app::MenuPlainText(item.text);
  QAction* action = frame->findChild<QAction*>(QString::fromStdString(kw::controls::CommandName(57601)));
  ASSERT_NE(action, nullptr);
  frame->UpdateCommandUi();
  action->trigger();
  readers.openMotionFiles = open;
  EXPECT_EQ(starved.notesRefused, 1);
  // The open's own question (the open files are closed first), then its one error.
  std::string texts;
  for (const auto& box : starved.boxes) texts += box.text + "\n";
  ASSERT_EQ(starved.boxes.size(), 2u) << texts;
  EXPECT_EQ(starved.boxes[0].text, "Are you sure you want to close all open files?");
  EXPECT_EQ(starved.boxes[1].text, kw::core::OutOfMemoryText(title));
  EXPECT_TRUE(frame->isVisible());
}

// A reading that fails midway through an open leaves no wait cursor behind: the window the program
// goes on with shows it ready.
TEST_F(WindowOutOfMemoryTest, AnOpenThatFailsMidwayLeavesNoWaitCursor) {
  WorkspaceReaders& readers = kw::workspace::Readers();
  const auto prepare = readers.prepareForcePlatforms;
  readers.prepareForcePlatforms = [](ZIdCapDataFile&, int32_t) { throw std::runtime_error("the disk went away"); };
  const std::string copy = settings.folder.File("copy.c3d");
  fs::copy_file(walking, copy);
  dialogs.motionFiles = {copy};
  QAction* action = frame->findChild<QAction*>(QString::fromStdString(kw::controls::CommandName(57601)));
  ASSERT_NE(action, nullptr);
  frame->UpdateCommandUi();
  action->trigger();
  readers.prepareForcePlatforms = prepare;
  std::string texts;
  for (const auto& box : ui.boxes) texts += box.text + "\n";
  EXPECT_NE(texts.find("the disk went away"), std::string::npos) << texts;
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_TRUE(frame->isVisible());
}

// What an action sets for its duration (how the workspace reader reads, the embedding of segment
// graphics in a save) is given back when the action stops midway: the next action finds the
// program as the user left it.
TEST_F(WindowOutOfMemoryTest, AnActionThatStopsMidwayGivesBackTheModesItSet) {
  const std::string copy = settings.folder.File("copy.c3d");
  fs::copy_file(walking, copy);
  WorkspaceReaders& readers = kw::workspace::Readers();
  const WorkspaceReaders installed = readers;
  struct Row {
    std::string title;
    int command;
    std::function<void()> arm;
  };
  const std::vector<Row> rows = {
      // A recent file added to the trial open: the reader reads without clearing meanwhile.
      {"a recent file", kw::app::ID_FILE_MRU_FIRST,
       [&] {
         kw::app::AddToRecentFileList(copy);
         readers.openFileByExtension = [](const std::string&) -> bool { throw std::runtime_error("the disk went away"); };
       }},
      {"Export KWO with Embedded Segment Graphics", 32986,
       [&] { dialogs.onChooseSavePath = [] { throw std::runtime_error("the disk went away"); }; }},
      {"Open/Add", 57601,
       [&] {
         dialogs.motionFiles = {copy};
         readers.openMotionFiles = [](const std::vector<std::string>&, uint32_t) -> std::vector<std::string> {
           throw std::runtime_error("the disk went away");
         };
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.title);
    g_bEmbedSegmentGraphics = false;  // the user's choice
    row.arm();
    ui.boxes.clear();
    frame->UpdateCommandUi();
    (void)frame->Router().Dispatch(row.command);
    readers = installed;
    dialogs.onChooseSavePath = nullptr;
    std::string texts;
    for (const auto& box : ui.boxes) texts += box.text + "\n";
    EXPECT_NE(texts.find("the disk went away"), std::string::npos) << texts;
    EXPECT_TRUE(g_bClearBeforeLoad);
    EXPECT_FALSE(g_bEmbedSegmentGraphics);
    EXPECT_FALSE(g_bQuietLoad);
    EXPECT_FALSE(g_bAppendingReportTemplate);
    EXPECT_EQ(g_reportPageOffset, 0);
    EXPECT_FALSE(g_pDocument->IsValidating());
    EXPECT_TRUE(frame->isVisible());
  }
  g_bEmbedSegmentGraphics = true;
}

// A workspace file refused midway (cut short) leaves the workspace unchanged, as its message says:
// the 3D view goes on drawing the trial open.
TEST_F(WindowOutOfMemoryTest, ARefusedWorkspaceLeavesTheSceneDrawn) {
  dialogs.savePath = settings.folder.File("whole.kwo");
  ASSERT_TRUE(frame->Router().Dispatch(kw::app::ID_FILE_SAVE_AS));
  std::string bytes;
  {
    std::ifstream in(*dialogs.savePath, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  ASSERT_GT(bytes.size(), 64u);
  const kw::view3d::DocumentSceneWorkspace scene;
  for (const size_t kept : {size_t{24}, bytes.size() / 2, bytes.size() - 1}) {
    SCOPED_TRACE(kept);
    ASSERT_TRUE(scene.SceneReady());
    const std::string cut = settings.folder.File("cut" + std::to_string(kept) + ".kwo");
    {
      std::ofstream out(cut, std::ios::binary);
      out << bytes.substr(0, kept);
    }
    kw::app::AddToRecentFileList(cut);
    ui.boxes.clear();
    (void)frame->Router().Dispatch(kw::app::ID_FILE_MRU_FIRST);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_NE(ui.boxes[0].text.find("was not opened"), std::string::npos) << ui.boxes[0].text;
    EXPECT_EQ(Files(), 1);
    EXPECT_TRUE(scene.SceneReady());
  }
}

// The loops the window runs inside a handler (a modal dialog's, a wait for a picture) deliver their
// events through the same guard: a failing button of a modal dialog is said, the dialog stays up
// and answers its next click, and the handler that opened it goes on once it closes.
TEST_F(WindowOutOfMemoryTest, AnErrorInANestedLoopIsSaidAndTheDialogAndItsOpenerGoOn) {
  QDialog dialog(frame);
  dialog.setWindowTitle("Filter");
  auto* layout = new QVBoxLayout(&dialog);
  auto* preview = new QPushButton("&Preview", &dialog);
  auto* close = new QPushButton("Close", &dialog);
  layout->addWidget(preview);
  layout->addWidget(close);
  QObject::connect(preview, &QPushButton::clicked, [] { throw std::runtime_error("no samples in range"); });
  QObject::connect(close, &QPushButton::clicked, &dialog, &QDialog::accept);
  auto* open = new QPushButton("&Filter", frame);
  bool openerWentOn = false;
  QObject::connect(open, &QPushButton::clicked, [&] {
    OnNextModal([&](QWidget*) {
      QTest::mouseClick(preview, Qt::LeftButton);
      QTimer::singleShot(0, close, [close] { QTest::mouseClick(close, Qt::LeftButton); });
    });
    dialog.exec();
    openerWentOn = true;
  });
  ui.boxes.clear();
  open->click();
  EXPECT_TRUE(openerWentOn);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  ExpectStopped(ui, "Preview in Filter", "no samples in range");
  ExpectWorkspaceKept();
  EXPECT_TRUE(frame->isVisible());
}
