// A user's action in the window whose work asks more memory than the program can have: it ends
// said, naming the action, and the window goes on with its workspace as it was. (Under the
// address sanitizer the allocator never throws: the work throws as the allocator would.)
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <filesystem>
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
#include "data/data_table.h"
#include "data/row.h"
#include "data/signal_types.h"
#include "program_session_fixture.h"
#include "support/shell_test_support.h"
#include "workspace/document/document_globals.h"
#include "workspace/document/kestrova_doc.h"
#include "workspace/file_list.h"
#include "kestrova_test_paths.h"

namespace {

namespace fs = std::filesystem;
using kw::app::CommandRouter;
using kw::app::CommandTarget;

const fs::path kSamples = KESTROVA_SAMPLES;

class WindowOutOfMemoryTest : public ShellTest {
 protected:
  void SetUp() override {
    walking = (kSamples / "Walking_Hybrid_2.c3d").string();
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
