/*
 * Turns the shared camera values and the mouse's travel into the projection and modelview of each
 * frame. ButtonDown picks one gesture and remembers the camera, and MouseMove then changes it.
 * Zoom and centre are written at once, but rotation waits as a pending amount until Perspective
 * folds it into the base rotation through ConsumeRotation. Panning and ProjectToWindow work with
 * the matrices of the last frame, so they need a projection to have been built first.
 */
#include "view3d/scene/camera.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "core/settings.h"

namespace kw::view3d {

namespace {
// Turns the scene's z axis to the eye's up direction (0, 1, 0), a level side view.
Mat4 DefaultBaseRotation() { return Rotated(Rotated(Identity4(), -90.0f, 0, 0, 1), -90.0f, 0, 1, 0); }
}  // namespace

float ReadMouseSensitivity() {
  // A sensitivity of 0 scales every drag to nothing; LimitTilt checks for it before dividing.
  if (GetProfileStdString("Settings", "mouseSensitivity").empty()) return 0.5f;
  // A text that is no number ("1,5", "2abc") gives 0, never its leading digits.
  return static_cast<float>(GetProfileNumberStd("Settings", "mouseSensitivity").value_or(0.0));
}

SceneCamera::SceneCamera(CView3dCamera& camera) : camera_(camera) {
  for (Slot& slot : slots_) slot = Slot{};
}

// Leaves the base rotation alone. The remembered zoom and centre are reset too, so a drag in
// progress goes on from the reset camera.
void SceneCamera::ResetCamera() {
  camera_.pan = 0.0f;
  camera_.tilt = 0.0f;
  pendingPan_ = pendingTilt_ = 0.0f;
  camera_.zoom = 2.0f;
  previousZoom_ = 2.0f;
  orthoSize = 2.0f;
  camera_.centre = {0.0f, 0.0f, 0.0f};
  previousCentre_ = camera_.centre;
  panSensitivity = 0.02f;
}

void SceneCamera::ResetCameraToDefault() {
  ResetCamera();
  camera_.orientation.clear();
  // ResetCamera must run first: the rebuild takes over the tilt and pan totals, which have to be 0
  // to give the plain default.
  camera_.rebuildOrientation = true;
  PrepareBaseRotation();
}

void SceneCamera::SetOrientation(const float r[9]) {
  Mat4 m = Identity4();
  // The transpose of the input is the upper-left block: row i of the matrix is column i of r.
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) m[col * 4 + row] = r[col * 3 + row];
  orientation_ = m;
  transposedOrientation_ = Transpose(m);
}

// Guarantees 16 values in the base rotation. On a requested rebuild the pending amounts are
// replaced, not added to, because MouseMove has already counted its travel in the totals. When the
// matrix is only missing, the pending amounts stay.
void SceneCamera::PrepareBaseRotation() {
  if (camera_.orientation.size() == 16 && !camera_.rebuildOrientation) return;
  Mat4 base = DefaultBaseRotation();
  if (camera_.rebuildOrientation) {
    // The totals of the camera commands are applied once to the default.
    pendingTilt_ = camera_.tilt;
    pendingPan_ = camera_.pan;
  }
  camera_.rebuildOrientation = false;
  camera_.orientation.assign(base.begin(), base.end());
}

Mat4 SceneCamera::ConsumeRotation() {
  PrepareBaseRotation();
  Mat4 m;
  std::copy_n(camera_.orientation.begin(), 16, m.begin());
  const float v = pendingTilt_, h = pendingPan_;
  if (v != 0.0f) {
    const float sign = v > 0 ? 1.0f : -1.0f;
    // The axis is the first row of m, the screen's horizontal in scene coordinates. A negative
    // tilt flips the axis: at sensitivity 0.5, -40 turns 20 degrees about the reversed one.
    m = Rotated(m, std::fabs(v) * mouseSensitivity, m[0] * sign, m[4] * sign, m[8] * sign);
  }
  // Panning turns about the scene's vertical and leaves the third column as it is, so it does not
  // change the elevation.
  if (h != 0.0f) m = Rotated(m, h * mouseSensitivity, 0, 0, 1);
  // The pending amounts are now part of the stored matrix; left standing, they would be applied
  // again on the next frame.
  pendingTilt_ = pendingPan_ = 0.0f;
  camera_.orientation.assign(m.begin(), m.end());
  return m;
}

void SceneCamera::Perspective(int32_t width, int32_t height, Mat4& projection, Mat4& modelview) {
  // A size of 0 becomes 1, so the aspect ratio never divides by zero.
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
  const float aspect = static_cast<float>(width_) / static_cast<float>(height_);
  Mat4 p = PerspectiveMatrix(30.0f, aspect, 0.001f, 10000.0f);
  p = Translated(p, 0, 0, -10.0f);
  // Zoom scales the projection, which keeps the modelview a pure rotation and shift; MouseMove
  // relies on that when it inverts by transposing.
  p = Scaled(p, camera_.zoom, camera_.zoom, camera_.zoom);
  Mat4 m = ConsumeRotation();
  m = Multiply(m, orientation_);
  // The centre is applied to scene points first, so the view turns about the point at minus the
  // centre.
  m = Translated(m, camera_.centre[0], camera_.centre[1], camera_.centre[2]);
  projection = projection_ = p;
  modelview = modelview_ = m;
}

void SceneCamera::Ortho(int32_t width, int32_t height, float rotationDegrees, Mat4& projection, Mat4& modelview) {
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
  const float aspect = static_cast<float>(width_) / static_cast<float>(height_);
  const float s = camera_.zoom * 0.4f;
  // At zoom 2 and size 2, s is 0.8 and the view spans -1.25 to 1.25 in height; an aspect of 1.5
  // widens that to 1.875 each side.
  const float bottom = -0.5f * orthoSize / s, top = 0.5f * orthoSize / s;
  const float left = bottom * aspect, right = top * aspect;
  orthoBounds = {bottom, top, right, left};
  orthoRotation = rotationDegrees;
  Mat4 m = DefaultBaseRotation();
  m = Rotated(m, rotationDegrees, 0, 0, 1);
  m = Multiply(m, orientation_);
  m = Translated(m, camera_.centre[0], camera_.centre[1], camera_.centre[2]);
  projection = projection_ = OrthoMatrix(left, right, bottom, top, -100.0f, 100.0f);
  modelview = modelview_ = m;
}

void SceneCamera::SaveCamera() {
  previousZoom_ = camera_.zoom;
  previousCentre_ = camera_.centre;
}

// The flags still hold the gesture of a button already down, so left and right together pan,
// whichever came first, unless a mode key decides otherwise. Exactly one flag is set afterwards.
void SceneCamera::ButtonDown(MouseButton button, bool shiftHeld, int32_t modeKey, int32_t x, int32_t y) {
  switch (button) {
    case MouseButton::Left:
      if (shiftHeld) {
        rotate_ = zoom_ = false, pan_ = true;
      } else if (modeKey == 'X' || modeKey == 'x') {
        rotate_ = zoom_ = false, pan_ = true;
      } else if (modeKey == 'Z' || modeKey == 'z') {
        rotate_ = pan_ = false, zoom_ = true;
      } else if (zoom_) {
        rotate_ = zoom_ = false, pan_ = true;
      } else {
        zoom_ = pan_ = false, rotate_ = true;
      }
      break;
    case MouseButton::Middle:
      rotate_ = zoom_ = false, pan_ = true;
      break;
    case MouseButton::Right:
      if (rotate_) {
        rotate_ = zoom_ = false, pan_ = true;
      } else {
        rotate_ = pan_ = false, zoom_ = true;
      }
      break;
  }
  // The new gesture starts from the present camera, so changing buttons in mid-drag does not make
  // the view jump.
  SaveCamera();
  downX_ = lastX_ = x;
  downY_ = lastY_ = y;
}

float SceneCamera::Elevation() {
  PrepareBaseRotation();
  const std::vector<float>& o = camera_.orientation;
  // The scene's vertical in eye space is the base rotation's third column; the pending tilt turns
  // it about the screen's horizontal by its angle.
  return std::atan2(o[10], o[9]) * 180.0f / std::numbers::pi_v<float> + pendingTilt_ * mouseSensitivity;
}

float SceneCamera::LimitTilt(float v) {
  if (v == 0.0f || !(mouseSensitivity > 0.0f)) return v;
  const float now = Elevation();
  // The bounds widen to take in the present angle. At 80 degrees and sensitivity 0.5, a drag of 40
  // would reach 100, is cut to 90 and returns 20. At 100 degrees it can only stay or come down.
  const float next = std::clamp(now + v * mouseSensitivity, std::min(now, 0.0f), std::max(now, 90.0f));
  return (next - now) / mouseSensitivity;
}

void SceneCamera::ClearButtonDownPoint() {
  // The point 0, 0 marks "no press point" for MouseMove. Zoom and pan measure from the press
  // throughout and must keep theirs.
  if (rotate_) downX_ = downY_ = 0;
}

bool SceneCamera::MouseMove(int32_t x, int32_t y) {
  const float s = mouseSensitivity;
  if (rotate_) {
    if (downX_ == 0 && downY_ == 0) {
      downX_ = lastX_;
      downY_ = lastY_;
    }
    const float h = static_cast<float>(x - downX_);
    const float v = LimitTilt(static_cast<float>(y - downY_));
    pendingPan_ += h;
    // Pending amount and total take the same limited tilt, so a later rebuild gives the same view.
    pendingTilt_ += v;
    camera_.pan += h;
    camera_.tilt += v;
    // The increments are measured from here on: the next move adds only its own travel.
    downX_ = x;
    downY_ = y;
    lastX_ = x;
    lastY_ = y;
    return h != 0.0f || v != 0.0f;
  }
  if (zoom_) {
    // Measured from the press, so moving back restores the zoom. The square root makes steps grow
    // with the zoom: from 4 at sensitivity 0.5, 100 pixels to the right give 5.
    float zoom = previousZoom_ + std::sqrt(previousZoom_) * 0.01f *
                                     (static_cast<float>(x - downX_) * s + static_cast<float>(downY_ - y) * s);
    zoom = std::clamp(zoom, 0.02f, 10000.0f);
    if (std::isnan(zoom)) zoom = previousZoom_;
    const bool changed = zoom != camera_.zoom;
    camera_.zoom = zoom;
    return changed;
  }
  if (pan_) {
    const float dx = static_cast<float>(x - downX_) * s, dy = static_cast<float>(y - downY_) * s;
    // The transpose undoes the rotation, giving the window's right and down in scene coordinates;
    // the last argument 0 keeps the shift out.
    const Mat4 t = Transpose(modelview_);
    const auto right = Transform(t, 1, 0, 0, 0);
    const auto down = Transform(t, 0, -1, 0, 0);
    // Dividing by the zoom slows the pan when close: 100 pixels at sensitivity 0.5 move the centre
    // by 1 at zoom 2 and by 0.5 at zoom 4.
    const float k = 2.0f / camera_.zoom * panSensitivity;
    for (int i = 0; i < 3; ++i)
      camera_.centre[static_cast<size_t>(i)] = previousCentre_[static_cast<size_t>(i)] + k * (dx * right[static_cast<size_t>(i)] + dy * down[static_cast<size_t>(i)]);
    return dx != 0.0f || dy != 0.0f;
  }
  return false;
}

void SceneCamera::StoreSlot(int32_t sceneMode) {
  Slot& slot = slots_[SlotOf(sceneMode)];
  slot.tilt = camera_.tilt;
  slot.pan = camera_.pan;
  slot.zoom = camera_.zoom;
  slot.orthoSize = orthoSize;
  slot.centre = camera_.centre;
}

// The base rotation is not rebuilt here: the restored tilt and pan reach the view only when
// rebuildOrientation is set.
void SceneCamera::RestoreSlot(int32_t sceneMode) {
  const Slot& slot = slots_[SlotOf(sceneMode)];
  camera_.tilt = slot.tilt;
  camera_.pan = slot.pan;
  camera_.zoom = slot.zoom;
  orthoSize = slot.orthoSize;
  camera_.centre = slot.centre;
}

std::array<float, 2> SceneCamera::ProjectToWindow(float x, float y, float z) const {
  const auto eye = Transform(modelview_, x, y, z, 1);
  const auto clip = Transform(projection_, eye[0], eye[1], eye[2], eye[3]);
  const float nx = clip[0] / clip[3], ny = clip[1] / clip[3];
  // The window's y runs downwards, hence the flip: in 800 x 600, nx 0 and ny 0.5 land at 400, 150.
  return {(nx + 1.0f) * 0.5f * static_cast<float>(width_), (1.0f - (ny + 1.0f) * 0.5f) * static_cast<float>(height_)};
}

}  // namespace kw::view3d
