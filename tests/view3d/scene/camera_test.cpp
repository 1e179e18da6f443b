#include "view3d/scene/camera.h"
#include "view3d/scene/picking.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using kw::view3d::MouseButton;
using kw::view3d::SceneCamera;

TEST(SceneCamera, OrientationPutsTheLaboratoryAxesOnSceneXYZ) {
  // Anterior-posterior +X and vertical +Z: medio-lateral = AP x vertical = -Y.
  const float rotation[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};  // columns ML, AP, vertical
  CView3dCamera shared;
  SceneCamera camera(shared);
  camera.SetOrientation(rotation);
  const auto forward = kw::view3d::Transform(camera.Orientation(), 1, 0, 0, 1);
  EXPECT_FLOAT_EQ(forward[1], 1.0f);  // anterior runs along scene y
  EXPECT_FLOAT_EQ(forward[0], 0.0f);
  const auto left = kw::view3d::Transform(camera.Orientation(), 0, -1, 0, 1);
  EXPECT_FLOAT_EQ(left[0], 1.0f);  // medio-lateral along scene x
  const auto up = kw::view3d::Transform(camera.Orientation(), 0, 0, 1, 1);
  EXPECT_FLOAT_EQ(up[2], 1.0f);
  EXPECT_EQ(camera.TransposedOrientation(), kw::view3d::Transpose(camera.Orientation()));
}

TEST(SceneCamera, TheDefaultViewLooksAtTheOriginWithTheVerticalUp) {
  CView3dCamera shared;
  SceneCamera camera(shared);
  camera.ResetCameraToDefault();
  kw::view3d::Mat4 p, m;
  camera.Perspective(400, 300, p, m);
  const auto centre = camera.ProjectToWindow(0, 0, 0);
  EXPECT_NEAR(centre[0], 200.0f, 1e-3);
  EXPECT_NEAR(centre[1], 150.0f, 1e-3);
  const auto above = camera.ProjectToWindow(0, 0, 0.5f);
  EXPECT_LT(above[1], centre[1]);  // scene z points up the screen
  EXPECT_NEAR(above[0], centre[0], 1e-3);
  const auto ahead = camera.ProjectToWindow(0, 0.5f, 0);
  EXPECT_GT(ahead[0], centre[0] + 10.0f);  // scene y (anterior) to the right: a side view
  // The base rotation is kept; a rebuild asked for by a camera command starts from the default.
  ASSERT_EQ(shared.orientation.size(), 16u);
  shared.pan = 90.0f / camera.mouseSensitivity;
  shared.rebuildOrientation = true;
  camera.Perspective(400, 300, p, m);
  EXPECT_FALSE(shared.rebuildOrientation);
  // Turned a quarter about the vertical, scene y now runs along the line of sight.
  const auto turned = camera.ProjectToWindow(0, 0.5f, 0);
  EXPECT_NEAR(turned[0], 200.0f, 1e-2);
  EXPECT_NEAR(turned[1], 150.0f, 1e-2);
}

TEST(SceneCamera, GesturesFollowTheButtonsAndTheZoomStaysWithinBounds) {
  CView3dCamera shared;
  SceneCamera camera(shared);
  camera.mouseSensitivity = 0.5f;
  camera.ButtonDown(MouseButton::Left, true, 'Z', 10, 10);
  EXPECT_TRUE(camera.Panning());  // Shift pans whatever the key
  camera.ButtonDown(MouseButton::Left, false, 0, 10, 10);
  EXPECT_TRUE(camera.Rotating());
  camera.ButtonDown(MouseButton::Right, false, 0, 10, 10);
  EXPECT_TRUE(camera.Panning());  // right while rotating
  camera.ButtonsReleased();
  camera.ButtonDown(MouseButton::Right, false, 0, 10, 10);
  EXPECT_TRUE(camera.Zooming());
  camera.ButtonDown(MouseButton::Left, false, 0, 10, 10);
  EXPECT_TRUE(camera.Panning());  // left while zooming
  camera.ButtonsReleased();
  camera.ButtonDown(MouseButton::Left, false, 'z', 0, 0);
  ASSERT_TRUE(camera.MouseMove(100000000, 0));
  EXPECT_EQ(shared.zoom, 10000.0f);
  camera.ButtonDown(MouseButton::Left, false, 'Z', 0, 0);
  camera.MouseMove(-100000000, 0);
  EXPECT_EQ(shared.zoom, 0.02f);
  camera.ButtonDown(MouseButton::Left, false, 'Z', 0, 0);
  camera.MouseMove(10, 0);
  EXPECT_NEAR(shared.zoom, 0.02f + std::sqrt(0.02f) * 0.01f * 5.0f, 1e-6);  // from the bound
}

TEST(SceneCamera, SlotsKeepTheCameraOfEachSceneMode) {
  CView3dCamera shared;
  SceneCamera camera(shared);
  shared.zoom = 5.0f;
  camera.StoreSlot(0);
  shared.zoom = 7.0f;
  camera.StoreSlot(4);
  camera.RestoreSlot(0);
  EXPECT_EQ(shared.zoom, 5.0f);
  camera.RestoreSlot(6);  // modes 2 to 7 share a slot
  EXPECT_EQ(shared.zoom, 7.0f);
}

// Every wheel notch changes the scene's size by the same ratio, whatever the zoom: two notches
// show, twelve do not shrink the scene to a dot; an eighth of a notch (a fine wheel) adds up.
TEST(SceneCamera, EveryWheelNotchScalesTheZoomByTheSameRatio) {
  for (const float start : {0.5f, 2.0f, 20.0f}) {
    float zoom = start;
    for (int notch = 0; notch < 12; ++notch) {
      const float next = kw::view3d::WheelZoom(zoom, -120);
      EXPECT_NEAR(zoom / next, 1.2f, 1e-4) << start << " notch " << notch;
      zoom = next;
    }
    EXPECT_GT(zoom, start / 10.0f);
    EXPECT_NEAR(kw::view3d::WheelZoom(kw::view3d::WheelZoom(start, 120), 120), start * 1.44f, start * 1e-4);
    float fine = start;
    for (int step = 0; step < 8; ++step) fine = kw::view3d::WheelZoom(fine, 15);
    EXPECT_NEAR(fine, kw::view3d::WheelZoom(start, 120), start * 1e-4);
  }
  EXPECT_EQ(kw::view3d::WheelZoom(0.021f, -120), 0.02f);
  EXPECT_EQ(kw::view3d::WheelZoom(9999.0f, 120), 10000.0f);
  EXPECT_EQ(kw::view3d::WheelZoom(2.0f, 65536 - 120), kw::view3d::WheelZoom(2.0f, -120));  // 16-bit delta
}

// A left drag turns the line of sight between level and straight down, never from below the
// floor nor over the top; the camera's height over the floor stays positive.
TEST(SceneCamera, ALeftDragKeepsTheCameraAboveTheFloor) {
  CView3dCamera shared;
  SceneCamera camera(shared);
  camera.ResetCameraToDefault();
  kw::view3d::Mat4 p, m;
  auto drag = [&](int dy) {
    camera.ButtonDown(MouseButton::Left, false, 0, 100, 100);
    for (int step = 1; step <= 10; ++step) camera.MouseMove(100, 100 + dy * step / 10);
    camera.ButtonsReleased();
    camera.Perspective(400, 300, p, m);
    return std::atan2(m[10], m[9]) * 180.0f / 3.14159265f;
  };
  for (const int dy : {40, -40, 400, -400, 4000, -4000}) {
    const float elevation = drag(dy);
    EXPECT_GE(elevation, -1e-3f) << dy;
    EXPECT_LE(elevation, 90.0f + 1e-3f) << dy;
    EXPECT_GE(m[10], -1e-6f) << dy;  // the eye's height over the floor, times zoom / 10
    EXPECT_NEAR(camera.Elevation(), elevation, 1e-3f) << dy;
  }
  // From level one way is blocked and the other looks down by the drag's angle; a drag that way
  // stops at the top, and a drag back comes down from it.
  camera.ResetCameraToDefault();
  const float afterDown = drag(40);
  camera.ResetCameraToDefault();
  const float afterUp = drag(-40);
  EXPECT_NEAR(std::min(afterDown, afterUp), 0.0f, 1e-3f);
  EXPECT_NEAR(std::max(afterDown, afterUp), 40 * camera.mouseSensitivity, 1e-3f);
  const int lookDown = afterDown > afterUp ? 1 : -1;
  EXPECT_NEAR(drag(lookDown * 1000), 90.0f, 1e-3f);
  EXPECT_NEAR(drag(-lookDown * 60), 90.0f - 60 * camera.mouseSensitivity, 1e-3f);
}

}  // namespace
