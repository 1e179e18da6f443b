// The calibration rod and the locator jig drawn by the 3D view widget on a real OpenGL context
// (Xvfb, llvmpipe): one frame of each read back from the widget's framebuffer shows the green
// device where its segment is posed, and nothing beyond it.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QTest>
#include <QVBoxLayout>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>

#include "geometry/device_models.h"
#include "view3d/scene/scene_fixture.h"
#include "view3d/view3d.h"

namespace scene_test {
namespace {

class DeviceDisplay : public SceneTest {
 protected:
  DeviceDisplay() {
    for (const auto off : {VIEW_OPTION_LAB, VIEW_OPTION_LAB_AXES, VIEW_OPTION_FORCE_PLATFORMS, VIEW_OPTION_TARGETS})
      options->Set(off, false);
    PoseTheShank();  // frame 1: identity rotation at (0.1, 0.5, 0.4)
  }

  // One frame of the model's segment drawn with the device as its geometry, from the shown
  // widget's framebuffer; the view's camera looks at `centre` at the zoom, down by the tilt.
  QImage DrawFrame(GraphicsModel& device, const std::array<float, 3>& centre, float zoom, float tiltDegrees,
                   const char* name) {
    device.LoadGeometryFile("unused.qrm", "");
    model.shank.geometry = &device;
    auto viewed = std::make_unique<FakeWorkspace>();
    viewed->active = &file;
    viewed->files = {&file};
    viewed->model = &model;
    window.reset();
    window = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    view = new kw::view3d::CView3d(window.get(), std::move(viewed));
    layout->addWidget(view);
    window->resize(kWidth, kHeight);
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    kw::view3d::Scene& scene = view->SceneRef();
    scene.currentFrame = 1;
    scene.camera.ResetCameraToDefault();
    scene.camera.Shared().centre = {-centre[0], -centre[1], -centre[2]};  // the scene moves by it
    scene.camera.Shared().zoom = zoom;
    scene.camera.Shared().tilt = tiltDegrees / scene.camera.mouseSensitivity;
    scene.camera.Shared().rebuildOrientation = true;
    image = view->CaptureImage();
    if (const char* folder = std::getenv("KESTROVA_SCREENSHOTS")) image.save(QString(folder) + "/device_" + name + ".png");
    project = [&scene](float x, float y, float z) { return scene.camera.ProjectToWindow(x, y, z); };
    model.shank.geometry = model.geometry.get();
    return image;
  }
  // The device's green: lit green well above red and blue.
  static bool Green(const QColor& c) { return c.green() > 40 && c.green() > 2 * c.red() && c.green() > 2 * c.blue(); }
  bool GreenNear(float x, float y, float z, int reach = 1) const {
    const auto p = project(x, y, z);
    for (int dy = -reach; dy <= reach; ++dy)
      for (int dx = -reach; dx <= reach; ++dx) {
        const int i = static_cast<int>(std::lround(p[0])) + dx, j = static_cast<int>(std::lround(p[1])) + dy;
        if (image.valid(i, j) && Green(image.pixelColor(i, j))) return true;
      }
    return false;
  }
  int GreenPixels() const {
    int n = 0;
    for (int j = 0; j < image.height(); ++j)
      for (int i = 0; i < image.width(); ++i) n += Green(image.pixelColor(i, j));
    return n;
  }

  static constexpr int kWidth = 320, kHeight = 320;
  std::unique_ptr<QWidget> window;  // the shown window holding the view
  kw::view3d::CView3d* view = nullptr;
  QImage image;
  std::function<std::array<float, 2>(float, float, float)> project;
};

TEST_F(DeviceDisplay, TheRodAndTheJigAppearInOneFrameOfTheView) {
  if (QGuiApplication::platformName() == "offscreen") GTEST_SKIP() << "needs an X server";
  // The rod stands from (0.1, 0.5, 0.4) to (0.1, 0.5, 1.4), seen from the side; a marker on a
  // strut at local (0, 0.1, 0.6).
  GrModelQuorvin rod;
  rod.markerPoints = {{0.0f, 0.1f, 0.6f}};
  DrawFrame(rod, {0.1f, 0.5f, 0.9f}, 4.0f, 0.0f, "rod");
  ASSERT_FALSE(image.isNull());
  EXPECT_GT(GreenPixels(), 150);
  for (const float z : {0.5f, 0.9f, 1.3f}) EXPECT_TRUE(GreenNear(0.1f, 0.5f, z)) << "shaft at z " << z;
  EXPECT_TRUE(GreenNear(0.1f, 0.6f, 1.0f)) << "marker sphere";
  EXPECT_TRUE(GreenNear(0.1f, 0.55f, 1.0f)) << "strut";
  EXPECT_FALSE(GreenNear(0.1f, 0.55f, 1.1f, 2)) << "beside the rod, above the strut";
  EXPECT_FALSE(GreenNear(0.1f, 0.5f, 1.55f, 2)) << "beyond the top tip";
  EXPECT_FALSE(GreenNear(0.1f, 0.5f, 0.25f, 2)) << "below the bottom tip";

  // The jig seen from above at 40 degrees: four corners 0.05 above its plane, joined by the
  // outline just below it.
  GrModelTarvel jig;
  jig.markerPoints = {{-0.2f, -0.15f, 0.05f}, {0.2f, -0.15f, 0.05f}, {0.2f, 0.15f, 0.05f}, {-0.2f, 0.15f, 0.05f}};
  DrawFrame(jig, {0.1f, 0.5f, 0.4f}, 8.0f, 40.0f, "jig");
  ASSERT_FALSE(image.isNull());
  EXPECT_GT(GreenPixels(), 100);
  for (const auto& p : jig.markerPoints) EXPECT_TRUE(GreenNear(0.1f + p[0], 0.5f + p[1], 0.4f + p[2])) << "corner";
  EXPECT_TRUE(GreenNear(0.1f, 0.35f, 0.395f, 2)) << "outline between the first two corners";
  EXPECT_TRUE(GreenNear(-0.1f, 0.5f, 0.395f, 2)) << "outline closing back to the first corner";
  EXPECT_FALSE(GreenNear(0.1f, 0.5f, 0.4f, 2)) << "inside the outline";
}

}  // namespace
}  // namespace scene_test
