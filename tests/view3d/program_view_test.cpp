// The program on an X server with the walking trial of sample 26: the 3D view in the main frame
// plays the trial with its markers, platforms and force vectors.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImageReader>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <algorithm>
#include <vector>

#include "support/shell_test_support.h"
#include "app/document_adapter.h"
#include "app/kestrova_application.h"
#include "app/dialog_bars.h"
#include "app/main_frame.h"
#include "app/mode_tab_bar.h"
#include "app/simulation_bars.h"
#include "app/video_window.h"
#include "data/motionfile/motion_file.h"
#include "pipeline/ui/text_dialogs.h"
#include "pipeline/ui/workshop_window.h"
#include "simulation/simulation_base.h"
#include "support/recording_draw_sink.h"
#include "support/mode_tabs.h"
#include "support/insole_display_driver.h"
#include "support/test_clip.h"
#include "view3d/view3d.h"
#include "workspace/document/document_globals.h"
#include "workspace/document/kestrova_doc.h"
#include "workspace/file_list.h"

namespace {

const std::string kWalking = std::string(KESTROVA_TESTDATA) + "/c3d/c3d.org/sample26/Walking_Hybrid_2.c3d";

class ProgramViewTest : public ShellTest {
 protected:
  ProgramViewTest() { CMainFrame::SetView3dFactory([](QWidget* parent) { return kw::view3d::CreateView3d(parent); }); }
  ~ProgramViewTest() override { CMainFrame::SetView3dFactory({}); }
  void TearDown() override { app.ExitInstance(); }
  // Why the walking trial's 3D view cannot be shown here; empty where it can.
  static std::string WhyNoWalkingView() {
    if (!std::filesystem::exists(kWalking)) return "sample file absent: " + kWalking;
    if (!kw::view3d::CanShowOpenGLView()) return "no OpenGL view on this platform";
    return {};
  }
  // The 3D view of the program shown with the walking trial open, once the window is on screen;
  // null (with a failure) where it did not start or show.
  kw::view3d::CView3d* ShowTheWalkingTrial() {
    CMainFrame* frame = StartWithTheWalkingTrial();
    if (frame == nullptr) {
      ADD_FAILURE() << "the program did not start with the walking trial";
      return nullptr;
    }
    auto* view = dynamic_cast<kw::view3d::CView3d*>(frame->View3d());
    if (view == nullptr || !QTest::qWaitForWindowExposed(frame)) {
      ADD_FAILURE() << "the window or its 3D view did not show";
      return nullptr;
    }
    return view;
  }
  // The program shown with the walking trial open; null when it did not start.
  CMainFrame* StartWithTheWalkingTrial() {
    kw::app::CKestrovaApp::Options options;
    options.showWindow = true;
    options.document = &session->Adapter();
    options.programFolder = settings.folder.path();
    options.frameCreated = [this](CMainFrame& created) { session->AttachFrame(created); };
    return app.InitInstance({"kestrova", "-nologo", kWalking}, options) ? app.MainFrame() : nullptr;
  }

  // The script written to `path` and run from the Workshop, as its menu item runs a file: the
  // Workshop's results text.
  std::string RunInWorkshop(const std::string& path, const std::string& script) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << script;
    session->Adapter().RunScriptFileInWorkshop(path);
    CPipelineProcessingDlg* workshop = session->Adapter().Workshop();
    if (workshop == nullptr) return "no workshop";
    auto* results = workshop->findChild<kw::pipeline::ui::CProcessingResultsDlg*>();
    return results != nullptr ? results->Text() : std::string("no results");
  }

  std::unique_ptr<kw::app::ProgramSession> session = std::make_unique<kw::app::ProgramSession>();
  kw::app::CKestrovaApp app;
};

TEST_F(ProgramViewTest, TheWalkingTrialPlaysWithItsMarkersPlatformsAndVectors) {
  if (const std::string why = WhyNoWalkingView(); !why.empty()) GTEST_SKIP() << why;
  CMainFrame* frame = StartWithTheWalkingTrial();
  ASSERT_NE(frame, nullptr);
  frame->resize(1280, 1000);
  auto* view = dynamic_cast<kw::view3d::CView3d*>(frame->View3d());
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
  ZIdCapDataFile* file = g_pWorkspaceFileList != nullptr ? g_pWorkspaceFileList->GetActiveFile() : nullptr;
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->m_PointsUsed, 73);
  EXPECT_EQ(file->m_ForceItems.used, 2);
  EXPECT_FLOAT_EQ(file->GetPointRate(), 240.0f);

  // The program starts in the workspace mode; the event-processing mode shows the animation.
  frame->SwitchToMode(1, false);
  QTest::qWait(50);
  ASSERT_TRUE(view->isVisible());
  // Playing at the capture rate: the frame moves on while the event loop runs (waited for, as a
  // loaded machine may render slowly).
  const int32_t start = view->SceneRef().currentFrame;
  EXPECT_TRUE(QTest::qWaitFor([&] { return view->SceneRef().currentFrame != start; }, 10000));
  EXPECT_TRUE(view->FastTimer());

  // What a frame of the trial draws: all 73 markers, both platforms and the vectors in stance.
  RecordingDrawSink sink;
  view->SceneRef().currentFrame = 300;
  view->SceneRef().Render(sink, RenderMode::Normal, 800, 600);
  EXPECT_GE(sink.Count("sphere 0.02 10 10"), 60);
  EXPECT_EQ(sink.Count("text [FP"), 2);
  const QImage picture = view->CaptureImage();
  ASSERT_FALSE(picture.isNull());
  int lit = 0;
  for (int y = 0; y < picture.height(); y += 4)
    for (int x = 0; x < picture.width(); x += 4) lit += picture.pixelColor(x, y) != QColor(0, 0, 0) ? 1 : 0;
  EXPECT_GT(lit, 100);
  if (const char* folder = std::getenv("KESTROVA_SCREENSHOTS")) picture.save(QString(folder) + "/walking.png");
}

// The animation plays as soon as a trial is active, a trial opened on its own or one of a workspace
// opened, and the play button shows it: the pause picture while it plays; pressed, the animation
// stops at its frame, the button shows play and the view rests.
TEST_F(ProgramViewTest, TheAnimationPlaysAsATrialOrAWorkspaceOpensAndThePlayButtonShowsIt) {
  if (const std::string why = WhyNoWalkingView(); !why.empty()) GTEST_SKIP() << why;
  kw::view3d::CView3d* view = ShowTheWalkingTrial();
  ASSERT_NE(view, nullptr);
  app.MainFrame()->SwitchToMode(1, false);
  CAnimationControlDlgBar* bar = app.MainFrame()->AnimationBar();
  ASSERT_NE(bar, nullptr);
  const auto playsAndShowsIt = [&] {
    const int32_t start = bar->Frames().current;
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar->Frames().current != start; }, 10000));
    EXPECT_TRUE(bar->IsPlaying());
    EXPECT_TRUE(bar->PauseIconShown());
  };
  playsAndShowsIt();
  const std::string workspace = settings.folder.File("walk.kwo");
  ASSERT_TRUE(session->Document().SaveWorkspaceFile(workspace));
  app.ExitInstance();

  session.reset();  // the old document goes first: the new one is the program's
  session = std::make_unique<kw::app::ProgramSession>();
  kw::app::CKestrovaApp reopened;
  kw::app::CKestrovaApp::Options options;
  options.document = &session->Adapter();
  options.programFolder = settings.folder.path();
  options.frameCreated = [this](CMainFrame& created) { session->AttachFrame(created); };
  ASSERT_TRUE(reopened.InitInstance({"kestrova", "-nologo", workspace}, options));
  CMainFrame* frame = reopened.MainFrame();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
  frame->SwitchToMode(1, false);
  bar = frame->AnimationBar();
  view = dynamic_cast<kw::view3d::CView3d*>(frame->View3d());
  ASSERT_NE(view, nullptr);
  playsAndShowsIt();
  bar->findChild<QPushButton*>("IDC_1093")->click();
  QTest::qWait(200);
  const int32_t stopped = bar->Frames().current;
  QTest::qWait(1000);
  EXPECT_FALSE(bar->IsPlaying());
  EXPECT_FALSE(bar->PauseIconShown());
  EXPECT_EQ(bar->Frames().current, stopped);
  EXPECT_FALSE(view->FastTimer());
  reopened.ExitInstance();
}

// Outside real time too the view draws only what changed: the paused trial draws no picture over
// 3 s (each tick drew one, 2 a second), and a frame moved to is drawn at the next tick.
TEST_F(ProgramViewTest, ThePausedTrialDrawsNoPictureUntilSomethingChanges) {
  if (const std::string why = WhyNoWalkingView(); !why.empty()) GTEST_SKIP() << why;
  kw::view3d::CView3d* view = ShowTheWalkingTrial();
  ASSERT_NE(view, nullptr);
  CMainFrame* frame = app.MainFrame();
  frame->SwitchToMode(1, false);
  CAnimationControlDlgBar* bar = frame->AnimationBar();
  ASSERT_NE(bar, nullptr);
  if (bar->IsPlaying()) bar->OnPlayPause();
  ASSERT_FALSE(bar->IsPlaying());
  // Pictures of something changed: those handed to the renderer but the repeats the window
  // needed (an expose after another window covered it, on a shared X server).
  const auto changed = [view] { return view->PicturesRecorded() - view->PicturesRepeated(); };
  // The pictures of the pause, until none has come for a second (at most 10 s: a view that draws
  // at every tick never rests).
  QElapsedTimer quiet, settling;
  quiet.start();
  settling.start();
  for (int64_t last = changed(); quiet.elapsed() < 1000 && settling.elapsed() < 10000;) {
    QTest::qWait(50);
    if (changed() != last) last = changed(), quiet.restart();
  }
  const int64_t before = changed();
  QTest::qWait(3000);
  EXPECT_EQ(changed() - before, 0);
  EXPECT_FALSE(view->FastTimer());
  // A frame typed in the bar is drawn.
  const int64_t still = changed();
  bar->SetCurrentFrame(view->SceneRef().currentFrame > 100 ? 50 : 200);
  EXPECT_TRUE(QTest::qWaitFor([&] { return changed() > still; }, 3000));
}

// A two-second clip made by ffmpeg, attached to the walking trial, runs while the animation plays
// and shows each frame's time when the animation bar steps while paused.
TEST_F(ProgramViewTest, TheTrialsVideoPlaysWithTheAnimationAndSeeksOnPausedSteps) {
  if (const std::string why = WhyNoWalkingView(); !why.empty()) GTEST_SKIP() << why;
  if (!kw::test::FfmpegInstalled()) GTEST_SKIP() << "ffmpeg is not installed";
  const QString clip = QString::fromStdString(settings.folder.File("walking.avi"));
  ASSERT_EQ(kw::test::MakeTwoSecondClip(clip), "");

  CMainFrame* frame = StartWithTheWalkingTrial();
  ASSERT_NE(frame, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
  frame->SwitchToMode(1, false);
  ZIdCapDataFile* file = g_pWorkspaceFileList != nullptr ? g_pWorkspaceFileList->GetActiveFile() : nullptr;
  ASSERT_NE(file, nullptr);
  CAnimationControlDlgBar* bar = frame->AnimationBar();
  auto* video = dynamic_cast<CVideoPlayDlg*>(frame->findChild<QDialog*>("IDD_261"));
  ASSERT_NE(bar, nullptr);
  ASSERT_NE(video, nullptr);

  // The active file's video reaches the window as the document refreshes its windows.
  file->SetVideoFileName(clip.toStdString());
  ASSERT_NE(g_pDocument, nullptr);
  g_pDocument->UpdateModelessDialogs();
  ASSERT_EQ(video->fileName, clip.toStdString());
  ASSERT_NE(video->Player(), nullptr);
  kw::app::IVideoPlayer& player = *video->Player();

  // Playing: the clip runs on while the animation's frames move.
  ASSERT_TRUE(bar->IsPlaying());
  const int32_t start = bar->Frames().current;
  EXPECT_TRUE(QTest::qWaitFor([&] { return bar->Frames().current != start; }, 10000));
  EXPECT_TRUE(QTest::qWaitFor([&] { return player.PositionSeconds() > 0.2; }, 5000));
  EXPECT_EQ(video->playState, CVideoPlayDlg::kRunning);

  // Paused, each step shows its frame's time at 240 frames per second.
  bar->OnPlayPause();
  ASSERT_FALSE(bar->IsPlaying());
  for (const int32_t target : {240, 241, 121}) {
    SCOPED_TRACE(target);
    if (target == 241) {
      bar->Step(1);
    } else {
      bar->SetCurrentFrame(target);
    }
    ASSERT_EQ(bar->Frames().current, target);
    EXPECT_EQ(video->playState, CVideoPlayDlg::kPaused);
    const double seconds = static_cast<double>((target - 1) * 1000 / 240) / 1000.0;
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::abs(player.PositionSeconds() - seconds) < 0.06; }, 3000))
        << player.PositionSeconds() << " for " << seconds;
  }
}

// The simulation mode hosts its bar as the view's frame driver, and the view's timer steps the
// document's active simulation through its 100 frames as the bar's end mode says.
TEST_F(ProgramViewTest, TheViewsTimerStepsTheActiveSimulationAsTheSimulationBarSays) {
  if (!kw::view3d::CanShowOpenGLView()) GTEST_SKIP() << "no OpenGL view on this platform";
  kw::app::CKestrovaApp::Options options;
  options.showWindow = true;
  options.document = &session->Adapter();
  options.programFolder = settings.folder.path();
  options.frameCreated = [this](CMainFrame& created) { session->AttachFrame(created); };
  ASSERT_TRUE(app.InitInstance({"kestrova", "-nologo"}, options));
  CMainFrame* frame = app.MainFrame();
  auto* view = dynamic_cast<kw::view3d::CView3d*>(frame->View3d());
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
  CSimulationBase simulation("Walk");
  simulation.m_Frames = SimulationFrames{1, 0, 1, 1, 100};
  g_pDocument->m_pActiveSimulation = &simulation;

  frame->SwitchToMode(kModeSimulation, false);
  auto* bar = qobject_cast<CSimulationSliderBar*>(frame->Bar(CMainFrame::kSimulationBar));
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(view->FrameDriver(), bar);
  EXPECT_EQ(view->SceneRef().SceneMode(), kw::view3d::kSceneSimulation);
  EXPECT_TRUE(QTest::qWaitFor([&] { return simulation.m_Frames.current > 20; }, 10000));
  bar->BiDirect()->click();  // bounce at the end
  EXPECT_TRUE(QTest::qWaitFor([&] { return simulation.m_Frames.step == -1; }, 20000));
  EXPECT_LE(simulation.m_Frames.current, 100);
  bar->BiDirect()->click();  // neither: back to the start, then forward to the end and stop
  EXPECT_TRUE(QTest::qWaitFor([&] { return simulation.m_Frames.step == 0; }, 20000));
  EXPECT_EQ(simulation.m_Frames.current, 101);
  bar->PlayPause()->click();
  EXPECT_EQ(simulation.m_Frames.step, 1);

  // Leaving the mode gives the frames back to the animation bar.
  frame->SwitchToMode(1, false);
  EXPECT_NE(view->FrameDriver(), bar);
  EXPECT_NE(view->FrameDriver(), nullptr);
  EXPECT_EQ(view->SceneRef().SceneMode(), kw::view3d::kSceneAnimation);
  g_pDocument->m_pActiveSimulation = nullptr;
}

// Each tab shows its own scene in the 3D view whatever tab came before: the principal-component
// walker in "PCA", the simulation in "Simulation", the model builder's view in "Models" and the
// trial's animation everywhere else; so does the document's switch, even when the view has not
// drawn the scene of a mode it passes through.
TEST_F(ProgramViewTest, EachTabShowsItsOwnSceneWhateverTabCameBefore) {
  if (const std::string why = WhyNoWalkingView(); !why.empty()) GTEST_SKIP() << why;
  kw::view3d::CView3d* view = ShowTheWalkingTrial();
  ASSERT_NE(view, nullptr);
  CMainFrame* frame = app.MainFrame();
  QTabBar& tabs = *frame->ModeTabBar()->Tabs();
  const auto click = [&](const QString& label) { return kw::test::ClickTab(tabs, label); };
  // The scene of the view's next picture.
  const auto drawn = [&] {
    RecordingDrawSink sink;
    view->SceneRef().Render(sink, RenderMode::Normal, 800, 600);
    return view->SceneRef().SceneMode();
  };
  using namespace kw::view3d;
  const struct {
    const char* tab;
    int32_t mode;
    int32_t scene;
  } steps[] = {
      {"PCA", kModePca, kSceneWalker},
      {"Signals and Events", kModeEventProcessing, kSceneAnimation},
      {"PCA", kModePca, kSceneWalker},
      {"Workspace", kModeWorkspace, kSceneAnimation},
      {"Models", kModeModelBuilder, kSceneBuilding},
      {"PCA", kModePca, kSceneWalker},
      {"Simulation", kModeSimulation, kSceneSimulation},
      {"PCA", kModePca, kSceneWalker},
      {"Old KINARM", kModeKinarm, kSceneAnimation},
      {"Models", kModeModelBuilder, kSceneBuilding},
      {"Signals and Events", kModeEventProcessing, kSceneAnimation},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.tab);
    ASSERT_TRUE(click(step.tab));
    ASSERT_EQ(frame->CurrentMode(), step.mode);
    EXPECT_EQ(drawn(), step.scene);
  }
  // The document's switch (F4 and the menus' way in), with and without a picture between.
  g_pDocument->SwitchToMode(kModePca, false);
  EXPECT_EQ(drawn(), kSceneWalker);
  g_pDocument->SwitchToMode(kModeReport, false);
  EXPECT_EQ(drawn(), kSceneAnimation);
  for (const int32_t through : {kModePca, kModeModelBuilder, kModeRealTime}) {
    SCOPED_TRACE(through);
    g_pDocument->SwitchToMode(through, false);
    g_pDocument->SwitchToMode(kModeEventProcessing, false);
    EXPECT_EQ(drawn(), kSceneAnimation);
  }
}

// The insole display opened from the trial's PEDAR folder follows playback through the 3D view,
// painting each sensor's pressure at the frame shown.
TEST_F(ProgramViewTest, TheInsoleDisplayFollowsPlayback) {
  if (const std::string why = WhyNoWalkingView(); !why.empty()) GTEST_SKIP() << why;
  kw::view3d::CView3d* view = ShowTheWalkingTrial();
  ASSERT_NE(view, nullptr);
  CMainFrame* frame = app.MainFrame();
  int32_t folder = -1;
  CInsoleDisplayWindow* display = kw::test::OpenInsoleDisplayFromTree(*frame->DataTreeBar(), folder);
  ASSERT_NE(display, nullptr);
  ASSERT_TRUE(display->isVisible());

  frame->SwitchToMode(1, false);
  EXPECT_TRUE(QTest::qWaitFor([&] { return display->Model().LastFrame() > 1; }, 10000));
  const int32_t shown = display->Model().LastFrame();
  EXPECT_EQ(display->Model().Sensors()[1].value, static_cast<float>(shown - 1));
  // The stepper hands the view each frame it moves to; the display follows the view.
  view->ShowPressureFrame(1, 100);
  EXPECT_EQ(display->Model().LastFrame(), 100);
  EXPECT_EQ(display->Model().Sensors()[1].value, 99.0f);
}

}  // namespace

// Help > About OpenGL in the workspace mode, before the 3D view has drawn: the texts of the view's
// OpenGL, not the placeholders.
TEST_F(ProgramViewTest, AboutOpenGLShowsTheContextsTexts) {
  if (const std::string why = WhyNoWalkingView(); !why.empty()) GTEST_SKIP() << why;
  CMainFrame* frame = StartWithTheWalkingTrial();
  ASSERT_NE(frame, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
  std::vector<std::string> texts;
  OnNextModal([&texts](QWidget* about) {
    for (int id = 2201; id <= 2204; ++id)
      if (auto* label = about->findChild<QLabel*>(QStringLiteral("IDC_%1").arg(id))) texts.push_back(label->text().toStdString());
    if (auto* dialog = qobject_cast<QDialog*>(about)) dialog->reject();
  });
  frame->Action(3000)->trigger();
  ASSERT_EQ(texts.size(), 4u);
  for (const std::string& text : texts) {
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(text.find("Some "), std::string::npos) << text;
  }
  EXPECT_NE(texts[1].find_first_not_of(' '), std::string::npos) << "the renderer";
}

// Settings > Modify Scale of the 3D Graphics Objects: each number typed into a box shows at once,
// a text that is no number ("0,05" typed key by key, its "0" a number on the way) shows the size
// the box had before it was edited, and OK names that text and keeps the dialog open.
TEST_F(ProgramViewTest, TheDrawingSizesShowOnlyTheNumbersTyped) {
  if (const std::string why = WhyNoWalkingView(); !why.empty()) GTEST_SKIP() << why;
  kw::view3d::CView3d* view = ShowTheWalkingTrial();
  ASSERT_NE(view, nullptr);
  app.MainFrame()->Action(32856)->trigger();
  auto* dialog = app.MainFrame()->findChild<QDialog*>("IDD_137");
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(dialog->isVisible());
  auto* target = dialog->findChild<QLineEdit*>("IDC_1160");
  ASSERT_NE(target, nullptr);
  const float before = view->SceneRef().sizes.Get(DrawingSizes::kTarget);
  target->setFocus();
  target->selectAll();
  QTest::keyClick(target, Qt::Key_0);
  EXPECT_EQ(view->SceneRef().sizes.Get(DrawingSizes::kTarget), 0.0f) << "a number typed shows at once";
  QTest::keyClicks(target, ",05");
  EXPECT_EQ(view->SceneRef().sizes.Get(DrawingSizes::kTarget), before);
  RecordingDrawSink sink;
  view->SceneRef().currentFrame = 300;
  view->SceneRef().Render(sink, RenderMode::Normal, 800, 600);
  EXPECT_GE(sink.Count("sphere 0.02 10 10"), 60) << "the markers keep their size";
  ui.boxes.clear();
  dialog->findChild<QPushButton*>("IDC_1")->click();
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text.rfind("Error! Target Size holds \"0,05\", which is not a number", 0), 0u)
      << ui.boxes[0].text;
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(target->selectedText(), "0,05");
  target->selectAll();
  QTest::keyClicks(target, "0.05");
  dialog->findChild<QPushButton*>("IDC_1")->click();
  EXPECT_EQ(ui.boxes.size(), 1u);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_FLOAT_EQ(view->SceneRef().sizes.Get(DrawingSizes::kTarget), 0.05f);
  EXPECT_EQ(GetProfileStdString("GUI_Properties", "TargetSize"), "0.050000");
}

namespace {

std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

// Export_3D_Animation_To_Image over a range of frames, run from the Workshop: the images of the
// export replace their old files together or none does. With the name of a frame in the middle
// taken by a folder, every old image keeps its bytes and the error names that file; written, each
// image is a PNG of the size asked, carrying the export's one stamp, which the next export changes;
// a set left of two exports is said before it is replaced.
TEST_F(ProgramViewTest, AnImageSequenceIsWrittenWholeOrNotAtAll) {
  if (const std::string why = WhyNoWalkingView(); !why.empty()) GTEST_SKIP() << why;
  kw::view3d::CView3d* view = ShowTheWalkingTrial();
  ASSERT_NE(view, nullptr);
  namespace fs = std::filesystem;
  const fs::path folder = fs::path(settings.folder.path()) / "frames";
  fs::create_directories(folder);
  const auto image = [&](int frame) { return folder / ("Walking_Hybrid_2_" + std::to_string(frame) + ".png"); };
  for (int frame = 10; frame <= 14; ++frame) std::ofstream(image(frame), std::ios::binary) << "old " << frame;
  fs::remove(image(12));
  fs::create_directories(image(12));
  const std::string script = "Export_3D_Animation_To_Image\n/FILE_NAME=ALL_FILES\n/IMAGE_FILE_NAME=" + folder.string() +
                             "/\n/APPEND_FRAME_TO_FILENAME=TRUE\n/START_FRAME=10\n/END_FRAME=14\n/OUTPUT_WIDTH=64\n"
                             "/OUTPUT_HEIGHT=48\n;\n";
  const std::string path = (fs::path(settings.folder.path()) / "images.kss").string();
  const auto run = [&] { return RunInWorkshop(path, script); };
  std::string text = run();
  EXPECT_NE(text.find("Error! The image " + image(12).string()), std::string::npos) << text;
  EXPECT_NE(text.find("none of the export's images was written"), std::string::npos) << text;
  for (int frame : {10, 11, 13, 14}) EXPECT_EQ(ReadBytes(image(frame)), "old " + std::to_string(frame)) << frame;
  EXPECT_TRUE(fs::is_directory(image(12)));

  // An image's name a symbolic link to a file of another's: not written through, as no one named
  // that file; refused, naming it, and every file keeps its bytes.
  fs::remove(image(12));
  std::ofstream(image(12), std::ios::binary) << "old 12";
  const fs::path theirs = fs::path(settings.folder.path()) / "theirs.txt";
  std::ofstream(theirs, std::ios::binary) << "their work";
  fs::remove(image(13));
  fs::create_symlink(theirs, image(13));
  text = run();
  EXPECT_NE(text.find("Error! The image " + image(13).string() + " was not written: it is a symbolic link to " +
                      theirs.string()),
            std::string::npos)
      << text;
  EXPECT_EQ(ReadBytes(theirs), "their work");
  for (int frame : {10, 11, 12, 14}) EXPECT_EQ(ReadBytes(image(frame)), "old " + std::to_string(frame)) << frame;
  EXPECT_TRUE(fs::is_symlink(image(13)));
  fs::remove(image(13));

  fs::remove(image(12));
  std::set<std::string> stamps;
  std::vector<std::string> first;  // the first export's images of frames 10 and 11
  for (int pass = 0; pass < 3; ++pass) {
    if (pass == 2) {
      // A set of two exports, as a save killed between its renames leaves it: said, then replaced.
      for (int frame : {10, 11}) std::ofstream(image(frame), std::ios::binary) << first[static_cast<size_t>(frame - 10)];
    }
    text = run();
    std::set<std::string> these;
    for (int frame = 10; frame <= 14; ++frame) {
      QImageReader reader(QString::fromStdString(image(frame).string()));
      EXPECT_EQ(reader.format().toStdString(), "png") << frame << "\n" << text;
      EXPECT_EQ(reader.size(), QSize(64, 48)) << frame;
      these.insert(reader.text("Export").toStdString());
    }
    ASSERT_EQ(these.size(), 1u) << "one stamp for the export's images";
    EXPECT_FALSE(these.begin()->empty());
    stamps.insert(*these.begin());
    if (pass == 0)
      for (int frame : {10, 11}) first.push_back(ReadBytes(image(frame)));
    const std::string torn = "Warning! " + image(10).string() + ", " + image(11).string() + ", " + image(12).string() +
                             ", " + image(13).string() + " and " + image(14).string() +
                             " were of two exports (a save of them was cut short); all are replaced now.";
    EXPECT_EQ(text.find(torn) != std::string::npos, pass == 2) << text;
  }
  EXPECT_EQ(stamps.size(), 3u) << "each export its own stamp";
}

// The image and video exports, run from the Workshop, named as a link in a loop of links (it names
// a second link, which names it): refused with an error naming the file and the loop, nothing is
// written, and both links stay links.
TEST_F(ProgramViewTest, AnExportNamedAsALinkInALoopOfLinksIsRefusedAndKept) {
  if (const std::string why = WhyNoWalkingView(); !why.empty()) GTEST_SKIP() << why;
  kw::view3d::CView3d* view = ShowTheWalkingTrial();
  ASSERT_NE(view, nullptr);
  namespace fs = std::filesystem;
  const fs::path folder = fs::path(settings.folder.path()) / "loops";
  fs::create_directories(folder);
  const std::string script = (folder / "loop.kss").string();
  const auto run = [&](const std::string& text) { return RunInWorkshop(script, text); };
  const struct {
    const char* name;
    std::string command, error;
  } cases[] = {
      {"loop.png",
       "Export_3D_Animation_To_Image\n/FILE_NAME=ALL_FILES\n/IMAGE_FILE_NAME={F}\n/START_FRAME=10\n/OUTPUT_WIDTH=64\n"
       "/OUTPUT_HEIGHT=48\n;\n",
       "Error! The image {F} was not written: "},
      {"loop.avi",
       "Export_3D_Animation_To_Video\n/FILE_NAME=ALL_FILES\n/VIDEO_FILE_NAME={F}\n/EVENT_SEQUENCE=\n/OUTPUT_WIDTH=64\n"
       "/OUTPUT_HEIGHT=48\n;\n",
       "Error! The video {F} cannot be recorded: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path link = folder / c.name, other = folder / (std::string(c.name) + ".loop");
    fs::create_symlink(other.filename(), link);
    fs::create_symlink(link.filename(), other);
    const auto named = [&](std::string text) {
      text.replace(text.find("{F}"), 3, link.string());
      return text;
    };
    const std::string text = run(named(c.command));
    const size_t at = text.find(named(c.error));
    ASSERT_NE(at, std::string::npos) << text;
    EXPECT_NE(text.find("loop of links", at), std::string::npos) << text;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::is_symlink(other));
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::vector<std::string> kept = {link.filename().string(), other.filename().string(), "loop.kss"};
    std::sort(names.begin(), names.end());
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(names, kept);
    fs::remove(link);
    fs::remove(other);
  }
}

// The sizes of the image and video exports, run from the Workshop: a side above the largest the
// view draws, given as a number or given by an expression, is refused naming the parameter and the
// limit, and nothing is drawn or written for it; the largest side itself is taken.
TEST_F(ProgramViewTest, AnExportSizeAboveTheLargestSideIsRefusedNamingItsLimit) {
  if (const std::string why = WhyNoWalkingView(); !why.empty()) GTEST_SKIP() << why;
  kw::view3d::CView3d* view = ShowTheWalkingTrial();
  ASSERT_NE(view, nullptr);
  namespace fs = std::filesystem;
  const fs::path folder = fs::path(settings.folder.path());
  const std::string script = (folder / "sizes.kss").string();
  const auto run = [&](const std::string& text) { return RunInWorkshop(script, text); };
  const std::string image = "Export_3D_Animation_To_Image\n/FILE_NAME=ALL_FILES\n/IMAGE_FILE_NAME=" +
                            (folder / "big.png").string() + "\n/START_FRAME=10\n";
  const std::string video = "Export_3D_Animation_To_Video\n/FILE_NAME=ALL_FILES\n/VIDEO_FILE_NAME=" +
                            (folder / "big.avi").string() + "\n/EVENT_SEQUENCE=\n";
  const struct {
    std::string command, sizes, line;
  } cases[] = {
      {video, "/OUTPUT_WIDTH=2147483647\n/OUTPUT_HEIGHT=2147483647\n",
       "Error! OUTPUT_WIDTH holds \"2147483647\", which is above 8192; the command was not run."},
      {video, "/OUTPUT_WIDTH=64\n/OUTPUT_HEIGHT=100000\n",
       "Error! OUTPUT_HEIGHT holds \"100000\", which is above 8192; the command was not run."},
      {image, "/OUTPUT_WIDTH=100000\n/OUTPUT_HEIGHT=48\n",
       "Error! OUTPUT_WIDTH holds \"100000\", which is above 8192; the command was not run."},
      {image, "/OUTPUT_WIDTH=64\n/OUTPUT_HEIGHT=8192*8192\n", "Error! OUTPUT_HEIGHT holds \"8192*8192\", which "},
      {video, "/OUTPUT_WIDTH=65536*32768\n/OUTPUT_HEIGHT=48\n", "Error! OUTPUT_WIDTH holds \"65536*32768\", which "},
  };
  for (const auto& c : cases) {
    const std::string text = run(c.command + c.sizes + ";\n");
    EXPECT_NE(text.find(c.line), std::string::npos) << c.sizes << text;
    EXPECT_NE(text.find("8192"), std::string::npos) << c.sizes << text;
    EXPECT_FALSE(fs::exists(folder / "big.png") || fs::exists(folder / "big.avi")) << c.sizes << text;
  }
  const std::string text = run(image + "/OUTPUT_WIDTH=8192\n/OUTPUT_HEIGHT=2\n;\n");
  EXPECT_EQ(text.find("Error!"), std::string::npos) << text;
  EXPECT_EQ(QImageReader(QString::fromStdString((folder / "big.png").string())).size(), QSize(8192, 2)) << text;
}
