// The tester's sheet in the program: the tester mode shows it, and its streaming tab switches the
// program to real time with the sheet kept on screen.
#include <gtest/gtest.h>

#include <QTabWidget>

#include <memory>

#include "app/dialog_bars.h"
#include "app/document_adapter.h"
#include "app/kestrova_application.h"
#include "app/main_frame.h"
#include "calibration/live_rod_force.h"
#include "data/data_table.h"
#include "calibration/ui/locator_sheet.h"
#include "calibration/ui/realtime_page.h"
#include "calibration/ui/tester_sheet.h"
#include "data/c3d/c3d_file.h"
#include "program_session_fixture.h"
#include "reports/ui/report_view.h"
#include "support/shell_test_support.h"
#include "workspace/document/document_globals.h"
#include "workspace/document/kestrova_doc.h"
#include "workspace/document/mode_frame.h"
#include "workspace/file_list.h"

using kw::app::CKestrovaApp;
using kw::app::ProgramSession;

namespace {

class TesterSheetProgramTest : public ShellTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(app.InitInstance({"kestrova", "-nologo"}, ProgramSessionOptions(*session, dialogs, settings.folder.path())));
    frame = app.MainFrame();
    ASSERT_NE(frame, nullptr);
  }
  void TearDown() override { app.ExitInstance(); }

  IDocumentDialogs dialogs;
  std::unique_ptr<ProgramSession> session = std::make_unique<ProgramSession>();
  CKestrovaApp app;
  CMainFrame* frame = nullptr;
};

TEST_F(TesterSheetProgramTest, TheTesterModeShowsTheSheetAndStreamingSwitchesToRealTime) {
  kw::calibration::ui::CQuorvinSheet* sheet = kw::calibration::ui::QuorvinSheet();
  ASSERT_NE(sheet, nullptr);
  IModeFrame& modes = kw::document::Frame();
  EXPECT_TRUE(modes.Exists(FrameWindow::QuorvinSheet));
  EXPECT_FALSE(sheet->isVisible());
  frame->SwitchToMode(kModeEventProcessing, false);
  EXPECT_FALSE(modes.IsVisible(FrameWindow::QuorvinSheet));  // only the tester mode shows it

  frame->SwitchToMode(kModeQuorvin, false);
  EXPECT_EQ(g_ApplicationMode, kModeQuorvin);
  EXPECT_TRUE(modes.IsVisible(FrameWindow::QuorvinSheet));
  EXPECT_EQ(sheet->ActiveIndex(), 0);
  // The tester's pages are portrait; the report mode's stay landscape.
  auto* view = qobject_cast<kw::reports::ui::CView2d*>(frame->View2d());
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->Model().IsModePortrait(kModeQuorvin));
  EXPECT_FALSE(view->Model().IsModePortrait(kModeReport));
  EXPECT_FALSE(view->Model().IsLandscape());  // the current mode's

  // Without a tester trial the marker page refuses; the streaming page does not.
  kw::calibration::LiveDisplay() = {};
  const int streaming = sheet->Tabs()->indexOf(sheet->RealtimePage());
  sheet->Tabs()->setCurrentIndex(streaming);
  EXPECT_EQ(g_ApplicationMode, kModeRealTime);
  EXPECT_TRUE(sheet->isVisible());
  EXPECT_EQ(sheet->ActiveIndex(), streaming);
  sheet->Tabs()->setCurrentIndex(0);
  EXPECT_EQ(sheet->ActiveIndex(), streaming);
  EXPECT_EQ(sheet->Tabs()->currentWidget(), sheet->RealtimePage());
}

TEST_F(TesterSheetProgramTest, TheLocatorModeShowsItsSheetAndRefusedAssignmentsKeepTheTab) {
  kw::calibration::ui::CTarvelSheet* sheet = kw::calibration::ui::TarvelSheet();
  ASSERT_NE(sheet, nullptr);
  IModeFrame& modes = kw::document::Frame();
  EXPECT_FALSE(modes.IsVisible(FrameWindow::TarvelSheet));
  frame->SwitchToMode(kModeTarvel, false);
  EXPECT_EQ(g_ApplicationMode, kModeTarvel);
  EXPECT_TRUE(modes.IsVisible(FrameWindow::TarvelSheet));
  EXPECT_EQ(sheet->Tabs()->tabText(0), "Jig Dimensions");
  EXPECT_EQ(sheet->Tabs()->tabText(1), "Assignments");
  EXPECT_EQ(sheet->Tabs()->tabText(2), "Streaming");

  // Without a locator trial the Assignments page refuses; Streaming switches to real time.
  sheet->Tabs()->setCurrentIndex(1);
  EXPECT_EQ(sheet->ActiveIndex(), 0);
  EXPECT_EQ(sheet->Tabs()->currentIndex(), 0);
  sheet->Tabs()->setCurrentIndex(2);
  EXPECT_EQ(sheet->ActiveIndex(), 2);
  EXPECT_EQ(g_ApplicationMode, kModeRealTime);
  EXPECT_TRUE(sheet->RealtimePage()->IsActive());
}

// A locator trial readied by the mode's set-up shows at its last frame, and the playback bar's reset
// keeps the speed chosen before.
TEST_F(TesterSheetProgramTest, TheLocatorTrialKeepsThePlaybackSpeed) {
  CAnimationControlDlgBar* bar = frame->AnimationBar();
  ASSERT_NE(bar, nullptr);
  auto* trial = new C3DFile;
  trial->m_FileName = "/trials/jigs.c3d";
  trial->m_pDataTable = g_pDataTable;
  trial->m_FrameCount = 250;
  trial->m_PointRate = 100.0f;
  trial->AddTag("Tarvel");
  g_pWorkspaceFileList->AddFileToWorkspace(trial);
  g_pWorkspaceFileList->SetActiveFile(trial);
  IModeFrame& modes = kw::document::Frame();
  modes.SetAnimationSpeedPosition(4);
  EXPECT_EQ(modes.AnimationSpeedPosition(), 4);
  modes.ResetAnimationControls();
  EXPECT_EQ(bar->SpeedPosition(), 2);  // a plain reset goes back to the normal speed
  bar->SetSpeedPosition(5);
  g_pDocument->SelectTarvelTrial(trial);
  EXPECT_EQ(bar->SpeedPosition(), 5);
  EXPECT_EQ(bar->Frames().last, 250);
  EXPECT_EQ(bar->Frames().current, 250);
}

}  // namespace
