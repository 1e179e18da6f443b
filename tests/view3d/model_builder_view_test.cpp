// The Models tab's 3D view on an X server: the model of the sample26 standing trial, built from the
// shipped template through the Model menu, is drawn at once.
#include <gtest/gtest.h>

#include <QDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>

#include <cstdlib>
#include <deque>
#include <filesystem>

#include "app/document_adapter.h"
#include "app/program_session_fixture.h"
#include "app/kestrova_application.h"
#include "app/main_frame.h"
#include "app/mode_tab_bar.h"
#include "app/model_document_commands.h"
#include "controls/object_names.h"
#include "controls/results_windows.h"
#include "modelbuilder/ui/hybrid_model_bar.h"
#include "modelbuilder/ui/landmark_pages.h"
#include "modelbuilder/ui/segments_page.h"
#include "support/recording_draw_sink.h"
#include "support/mode_tabs.h"
#include "support/shell_test_support.h"
#include "view3d/view3d.h"
#include "workspace/file_list.h"
#include "workspace/workspace_model.h"
#include "kestrova_test_paths.h"

namespace {

namespace fs = std::filesystem;
const fs::path kSample26 = fs::path(KESTROVA_TESTDATA) / "c3d" / "c3d.org" / "sample26";
const fs::path kSamples = KESTROVA_SAMPLES;

class ModelBuilderViewTest : public ShellTest {
 protected:
  ModelBuilderViewTest() { CMainFrame::SetView3dFactory([](QWidget* parent) { return kw::view3d::CreateView3d(parent); }); }
  ~ModelBuilderViewTest() override { CMainFrame::SetView3dFactory({}); }
  void TearDown() override { app.ExitInstance(); }

  std::unique_ptr<kw::app::ProgramSession> session = std::make_unique<kw::app::ProgramSession>();
  QueuedModelFileDialogs dialogs;
  kw::app::CKestrovaApp app;
};

TEST_F(ModelBuilderViewTest, TheAppliedTemplatesSegmentsAreDrawnAtOnce) {
  const std::string standing = (kSample26 / "Standing_Hybrid_2.c3d").string();
  const std::string walking = (kSample26 / "Walking_Hybrid_2.c3d").string();
  if (!fs::exists(standing) || !fs::exists(walking)) GTEST_SKIP() << "no sample26 trials under " << kSample26;
  if (!kw::view3d::CanShowOpenGLView()) GTEST_SKIP() << "no OpenGL view on this platform";
  kw::app::CKestrovaApp::Options options;
  options.showWindow = true;
  options.document = &session->Adapter();
  options.programFolder = settings.folder.path();
  options.frameCreated = [this](CMainFrame& created) {
    session->AttachFrame(created);
    session->SetDialogs(&dialogs);
  };
  ASSERT_TRUE(app.InitInstance({"kestrova", "-nologo", standing, walking}, options));
  CMainFrame* frame = app.MainFrame();
  frame->resize(1280, 1024);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
  auto* view = dynamic_cast<kw::view3d::CView3d*>(frame->View3d());
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(kw::test::ClickTab(*frame->ModeTabBar()->Tabs(), "Models"));
  // Model > Create > Hybrid Model from C3DFile on the open standing trial: its copy.
  dialogs.openFiles = {standing, (kSamples / "lower_body.mdh").string()};
  OnNextModal([](QWidget* clash) {
    if (auto* append = clash->findChild<QRadioButton*>(QString::fromStdString(kw::controls::ControlName(1215)))) append->click();
    if (auto* ok = clash->findChild<QPushButton*>(QString::fromStdString(kw::controls::ControlName(1)))) ok->click();
    OnNextModal([](QWidget* assignment) {
      if (auto* dialog = qobject_cast<QDialog*>(assignment)) dialog->reject();
    });
  });
  frame->Action(kw::app::kCmdCreateHybridModel)->trigger();
  ASSERT_NE(g_pWorkspaceModelList->currentModel, nullptr);
  frame->Action(kw::app::kCmdApplyModelTemplate)->trigger();
  QTest::qWait(100);

  // The frame the view draws: the segments' shapes (the geometry files are not there), the
  // standing trial's markers and the landmarks; not the empty workspace's three origin spheres.
  RecordingDrawSink first, sink;
  view->SceneRef().Render(first, RenderMode::Normal, 800, 600);
  view->SceneRef().Render(sink, RenderMode::Normal, 800, 600);
  const int segments = static_cast<int>(g_pWorkspaceModelList->currentModel->SegmentCount()) - 1;
  ASSERT_GE(segments, 7);
  EXPECT_EQ(sink.Count("material 0.8 0.8 0.8 0.6"), 1) << "the segments' translucent shapes";
  EXPECT_GE(sink.Count("cylinder "), segments);
  EXPECT_EQ(sink.Count("sphere 0.1 25 25"), 0) << "the empty workspace is drawn";
  EXPECT_GE(sink.Count("sphere 0.02 10 10"), 30) << "the standing trial's markers";

  // The manual's pictures (KESTROVA_MANUAL_PICTURES names their folder; scripts/model-builder-pictures
  // makes them): the built model on the Segments page, the right thigh's calibration page and the
  // right hip's landmark page, the window at 1280 x 1024.
  const char* pictures = std::getenv("KESTROVA_MANUAL_PICTURES");
  if (pictures == nullptr) return;
  const auto save = [&](const char* name) {
    QTest::qWait(300);
    EXPECT_TRUE(frame->grab().save(QString(pictures) + "/" + name)) << name;
  };
  kw::modelbuilder::ui::CHybridModelDialogBar& bar = *kw::modelbuilder::ui::HybridModelBar();
  frame->BuildModelResults()->hide();
  save("model_builder.png");
  QTableWidget* rows = bar.SegmentsPage()->List();
  rows->selectRow(rows->findItems("RTH", Qt::MatchExactly).front()->row());
  ASSERT_NE(bar.SegmentsPage()->ShowCalibrationPage("RTH"), nullptr);
  save("model_builder_segment.png");
  bar.CloseItemPages();
  bar.ShowPageAndRefresh(kw::modelbuilder::BuilderSheet::Landmarks);
  bar.LandmarksPage()->List()->selectRow(0);
  ASSERT_NE(bar.LandmarksPage()->OnModifySelected(), nullptr);
  save("model_builder_landmark.png");
  bar.CloseItemPages();
  bar.ShowPageAndRefresh(kw::modelbuilder::BuilderSheet::Segments);
}

}  // namespace
