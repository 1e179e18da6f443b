// The 3D view on a real OpenGL context (Xvfb, llvmpipe): where the scene's drawing lands on screen,
// and the view widget in a shown window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QOpenGLContext>
#include <QTest>
#include <QVBoxLayout>

#include <cmath>
#include <cstdlib>
#include <numeric>
#include <string>
#include <vector>

#include "data/signal_types.h"
#include "pipeline/command_catalogue.h"
#include "realtime/biofeedback_graph.h"
#include "realtime/realtime_commands.h"
#include "realtime/realtime_engine.h"
#include "view3d/offscreen_scene.h"
#include "view3d/scene/scene_fixture.h"
#include "view3d/view3d.h"

namespace scene_test {
namespace {

class DisplayTest : public SceneTest {
 protected:
  DisplayTest() {
    options->Set(VIEW_OPTION_LAB, false);
    options->Set(VIEW_OPTION_LAB_AXES, false);
    options->Set(VIEW_OPTION_FORCE_PLATFORMS, false);
    file.m_PointsUsed = 1;  // RHEE only, at (0.1, 0.2, 0.3)
  }
  QImage Draw() {
    image = renderer.RenderImage(*scene, kWidth, kHeight);
    if (const char* folder = std::getenv("KESTROVA_SCREENSHOTS"))
      image.save(QString(folder) + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".png");
    return image;
  }
  // The reddest pixel within one pixel of a point.
  QColor ReddestNear(const std::array<float, 2>& p) const {
    QColor best(0, 0, 0);
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const QColor c = At(p, static_cast<float>(dx), static_cast<float>(dy));
        if (c.red() - c.green() > best.red() - best.green()) best = c;
      }
    return best;
  }
  QColor At(const std::array<float, 2>& p, float dx = 0, float dy = 0) const {
    return image.pixelColor(static_cast<int>(std::lround(p[0] + dx)), static_cast<int>(std::lround(p[1] + dy)));
  }
  static constexpr int kWidth = 320, kHeight = 240;
  kw::view3d::OffscreenScene renderer;
  QImage image;
};

TEST_F(DisplayTest, AMarkerIsDrawnWhereTheProjectionPredictsAndNotBeyondItsRadius) {
  ASSERT_TRUE(renderer.IsValid()) << "no OpenGL context";
  scene->camera.ResetCameraToDefault();
  state.camera.zoom = 4.0f;
  Draw();
  ASSERT_FALSE(image.isNull());
  const auto centre = scene->camera.ProjectToWindow(0.1f, 0.2f, 0.3f);
  const auto rim = scene->camera.ProjectToWindow(0.1f, 0.2f + 0.02f, 0.3f);
  const float radius = std::fabs(rim[0] - centre[0]);
  ASSERT_GT(radius, 2.0f);
  const QColor marker = At(centre);
  EXPECT_GT(marker.red(), 60);  // lit grey
  EXPECT_NEAR(marker.red(), marker.green(), 8);
  EXPECT_NEAR(marker.green(), marker.blue(), 8);
  for (float d : {-2.0f, 2.0f}) {
    EXPECT_EQ(At(centre, d * radius, 0), QColor(0, 0, 0)) << d;
    EXPECT_EQ(At(centre, 0, d * radius), QColor(0, 0, 0)) << d;
  }
}

TEST_F(DisplayTest, AForceArrowRisesFromTheCentreOfPressureAndTheFloorLiesUnderIt) {
  ASSERT_TRUE(renderer.IsValid()) << "no OpenGL context";
  options->Set(VIEW_OPTION_TARGETS, false);
  options->Set(VIEW_OPTION_FORCE_PLATFORMS, true);
  options->Set(VIEW_OPTION_LAB, true);
  // Looking down on the floor a little.
  state.camera.tilt = 25.0f / scene->camera.mouseSensitivity;
  state.camera.rebuildOrientation = true;
  state.camera.zoom = 1.2f;
  Draw();
  // The 700 N arrow at (0.3, 0.2): 1.75 m along z, its shaft between 0.26 and 1.49 m.
  const QColor shaft = ReddestNear(scene->camera.ProjectToWindow(0.3f, 0.2f, 0.9f));
  EXPECT_GT(shaft.red(), 100);
  EXPECT_LT(shaft.green(), shaft.red() / 2);
  EXPECT_LT(shaft.blue(), shaft.red() / 2);
  // Above the arrow's tip: background.
  const auto above = scene->camera.ProjectToWindow(0.3f, 0.2f, 1.95f);
  ASSERT_GE(above[1], 0.0f);
  EXPECT_EQ(At(above), QColor(0, 0, 0));
  // The platform's dark fill, and the floor between grid lines beside it: its flat green.
  const QColor plate = At(scene->camera.ProjectToWindow(0.5f, 0.1f, 0.0f));
  EXPECT_NEAR(plate.red(), 51, 3);
  EXPECT_NEAR(plate.blue(), 76, 3);
  const QColor floor = At(scene->camera.ProjectToWindow(-0.9f, 1.1f, -0.01f));
  EXPECT_NEAR(floor.red(), 0, 2);
  EXPECT_NEAR(floor.green(), 102, 3);
  EXPECT_NEAR(floor.blue(), 77, 3);
}

// In real-time mode the live targets are drawn where the projection predicts; once the source is
// gone (after Disconnect) the marker is gone and the prompt's cyan letters are drawn instead.
TEST_F(DisplayTest, TheRealTimeSceneDrawsLiveTargetsAndThePromptAfterDisconnect) {
  ASSERT_TRUE(renderer.IsValid()) << "no OpenGL context";
  LiveSource engine;
  engine.targets.records = {LiveTarget("LIVE", -0.2f, 0.1f, 0.5f)};
  options->Set(VIEW_OPTION_TARGETS, true);
  scene->SetSceneMode(kw::view3d::kSceneRealTime);
  scene->camera.ResetCameraToDefault();
  state.camera.zoom = 4.0f;
  const auto cyanPixels = [this] {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        n += c.red() < 60 && c.green() > 150 && c.blue() > 150;
      }
    return n;
  };
  Draw();
  ASSERT_FALSE(image.isNull());
  const auto centre = scene->camera.ProjectToWindow(-0.2f, 0.1f, 0.5f);
  const QColor marker = At(centre);
  EXPECT_GT(marker.red(), 60);  // lit grey
  EXPECT_NEAR(marker.red(), marker.blue(), 8);
  EXPECT_EQ(cyanPixels(), 0);

  engine.hasSource = false;
  Draw();
  EXPECT_EQ(At(centre), QColor(0, 0, 0));
  EXPECT_GT(cyanPixels(), 20);
}

// A real-time engine whose stream counts as connected, so that the view draws its live scene.
class ConnectedEngine : public kw::realtime::CRealTimeEngine {
 public:
  bool HasLiveSource() const override { return true; }
};

// The processing pipeline's line graph, bar chart and animated line appear in the frame the view
// draws; three missing frames break the line graph at a maximum gap of 3 and are bridged at 4.
TEST_F(DisplayTest, TheProcessingPipelinesGraphsAndAnimatedLineAppearInTheDrawnFrame) {
  ASSERT_TRUE(renderer.IsValid()) << "no OpenGL context";
  kw::realtime::AddRealTimeCommandFactories();
  CCommandCatalogue catalogue;
  RegisterAllCommands(catalogue);
  ConnectedEngine engine;
  ASSERT_EQ(kw::workspace::RealTimeSignals(), &engine);
  engine.SetModel(nullptr);
  engine.graphSettings.framesToGraph = 20;
  engine.graphSettings.maximumGap = 3;
  // A live angle rising 1..20 with frames 9 to 11 missing.
  CRow* row = kw::workspace::LiveRow(engine, "KNEE", SignalTypes::LINK_MODEL_BASED, true, "", 3);
  ASSERT_NE(row, nullptr);
  row->samples.clear();
  for (int i = 0; i < 20; ++i) {
    const float x = i >= 8 && i <= 10 ? -999999.0f : static_cast<float>(i + 1);
    row->samples.insert(row->samples.end(), {x, 0.0f, 0.0f});
  }
  const std::string knee = "/SIGNAL_NAME=KNEE\n/SIGNAL_TYPE=LINK_MODEL_BASED\n/SIGNAL_FOLDER=PROCESSED\n";
  engine.processingPipeline.LoadScriptText(
      "Biofeedback_Graph\n" + knee + "/GRAPH_COLOR_RED=0\n/GRAPH_COLOR_GREEN=1\n/GRAPH_COLOR_BLUE=0\n;\n" +
      "Biofeedback_Graph\n" + knee +
      "/USE_BAR_CHART_FORMAT=TRUE\n/BAR_CHART_FRAMES_TO_GRAPH=5\n/GRAPH_COLOR_RED=0\n/GRAPH_COLOR_GREEN=0\n/"
      "GRAPH_COLOR_BLUE=1\n;\n"
      "Animated_Line\n/SIGNAL_NAMES=A+B\n/LINE_WIDTH=3\n/LINE_COLOR_RED=1\n/LINE_COLOR_GREEN=0\n/"
      "LINE_COLOR_BLUE=1\n;\n");
  for (auto* graph : kw::realtime::GraphCommandsOf(engine.processingPipeline)) graph->LoadGraphInfoFromParameters();
  engine.currentTargets.records = {LiveTarget("A", 0.0f, 0.2f, 0.1f), LiveTarget("B", 0.0f, 0.4f, 0.3f)};
  engine.currentTargets.sorted = false;
  engine.NumberFrame(0.0);
  engine.ApplyFrame(nullptr);

  options->Set(VIEW_OPTION_TARGETS, false);
  scene->SetSceneMode(kw::view3d::kSceneRealTime);
  scene->camera.ResetCameraToDefault();
  state.camera.zoom = 4.0f;
  // Pixels of a pure colour in a window rectangle (NDC, y up), counted per image column.
  const auto columns = [this](float left, float right, float bottom, float top, auto pure) {
    std::vector<int> counts;
    const int x0 = static_cast<int>((left + 1) / 2 * kWidth), x1 = static_cast<int>((right + 1) / 2 * kWidth);
    const int y0 = static_cast<int>((1 - top) / 2 * kHeight), y1 = static_cast<int>((1 - bottom) / 2 * kHeight);
    for (int x = x0; x < x1; ++x) {
      int n = 0;
      for (int y = y0; y < y1; ++y) n += pure(image.pixelColor(x, y));
      counts.push_back(n);
    }
    return counts;
  };
  const auto green = [](const QColor& c) { return c.green() > 150 && c.red() < 100 && c.blue() < 100; };
  const auto blue = [](const QColor& c) { return c.blue() > 150 && c.red() < 100 && c.green() < 100; };
  const auto sum = [](const std::vector<int>& v) { return std::accumulate(v.begin(), v.end(), 0); };
  // The graphs fill a column of three cells on the left: the line graph on top, the bar chart below.
  // The line's plot spans x -0.92..-0.36 with 19 steps (frames 8 and 12 lie at steps 7 and 11)
  // and y 0.39..0.89 below its title.
  const float left = -1.0f + 0.12f * 2.0f / 3.0f, step = (-1.0f / 3.0f - 0.04f * 2.0f / 3.0f - left) / 19.0f;
  const float plotBottom = 1.0f / 3.0f + 0.08f * 2.0f / 3.0f, plotTop = 1.0f - 0.16f * 2.0f / 3.0f;
  const float gapLeft = left + step * 7.3f, gapRight = left + step * 10.7f;
  Draw();
  ASSERT_FALSE(image.isNull());
  EXPECT_GT(sum(columns(-1.0f, -1.0f / 3.0f, 1.0f / 3.0f, 1.0f, green)), 60);
  EXPECT_EQ(sum(columns(gapLeft, gapRight, plotBottom, plotTop, green)), 0) << "the gap breaks the line";
  EXPECT_GT(sum(columns(-1.0f, -1.0f / 3.0f, -1.0f / 3.0f, 1.0f / 3.0f, blue)), 100) << "bars";
  EXPECT_EQ(sum(columns(-1.0f, -1.0f / 3.0f, 1.0f / 3.0f, 1.0f, blue)), 0);
  // The animated line between A and B, in magenta.
  const auto a = scene->camera.ProjectToWindow(0.0f, 0.2f, 0.1f), b = scene->camera.ProjectToWindow(0.0f, 0.4f, 0.3f);
  int magenta = 0;
  for (float t : {0.3f, 0.5f, 0.7f})
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx) {
        const QColor c = At({a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1])}, static_cast<float>(dx),
                            static_cast<float>(dy));
        magenta += c.red() > 150 && c.blue() > 150 && c.green() < 100;
      }
  EXPECT_GT(magenta, 3) << "animated line";

  engine.graphSettings.maximumGap = 4;
  Draw();
  const std::vector<int> bridged = columns(gapLeft, gapRight, plotBottom, plotTop, green);
  EXPECT_TRUE(std::all_of(bridged.begin(), bridged.end(), [](int n) { return n > 0; })) << "bridged";
}

TEST(View3dWidget, AShownViewHasACompatibilityContextAndSettlesAtTheIdlePeriod) {
  if (QGuiApplication::platformName() == "offscreen") GTEST_SKIP() << "needs an X server";
  CView3dState* before = g_pView3dState;
  {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* view = new kw::view3d::CView3d(&window, std::make_unique<FakeWorkspace>());
    layout->addWidget(view);
    window.resize(400, 300);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(50);
    ASSERT_NE(view->context(), nullptr);
    EXPECT_EQ(view->context()->format().profile(), QSurfaceFormat::CompatibilityProfile);
    EXPECT_GE(view->context()->format().depthBufferSize(), 24);
    EXPECT_FALSE(view->GlVendor().empty());
    EXPECT_EQ(g_pView3dState, &view->SceneRef().State());
    view->SceneRef().framesMoved = 0;
    view->Tick();
    EXPECT_EQ(view->TimerInterval(), 500);
    EXPECT_FALSE(view->FastTimer());
    view->SceneRef().framesMoved = 1;
    view->Tick();
    EXPECT_EQ(view->TimerInterval(), kw::view3d::kDisplayTickMs);
    const QImage picture = view->CaptureImage();
    EXPECT_EQ(picture.width(), view->width());
  }
  EXPECT_EQ(g_pView3dState, before);
}

}  // namespace
}  // namespace scene_test
