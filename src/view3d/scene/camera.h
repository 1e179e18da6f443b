// The 3D view's camera: the projections (30-degree perspective, orthographic building views),
// the accumulated base rotation, the laboratory orientation, the mouse gestures that rotate, zoom
// and pan, the camera slots per scene mode, and where a scene point lands in the window. The
// camera's shared values (centre, zoom, pan and tilt, base rotation) live in the document's
// CView3dCamera, which the camera commands and dialogs change too.
#pragma once

#include <array>
#include <cstdint>

#include "view3d/scene/matrix4.h"
#include "workspace/document/view_state.h"

namespace kw::view3d {

enum class MouseButton { Left, Middle, Right };

class SceneCamera {
 public:
  explicit SceneCamera(CView3dCamera& camera);

  CView3dCamera& Shared() { return camera_; }
  const CView3dCamera& Shared() const { return camera_; }

  // Zoom 2, orthographic size 2, pan, tilt and centre 0, pan sensitivity 0.02.
  void ResetCamera();
  // ResetCamera, then the base rotation dropped and built again as the default.
  void ResetCameraToDefault();
  // The laboratory orientation from a row-major 3 x 3 rotation whose columns are the
  // medio-lateral, anterior-posterior and vertical axes: scene x, y and z then run along them.
  void SetOrientation(const float rotation[9]);
  const Mat4& Orientation() const { return orientation_; }
  const Mat4& TransposedOrientation() const { return transposedOrientation_; }

  // The perspective projection and modelview of a frame; consumes the pending rotation.
  void Perspective(int32_t width, int32_t height, Mat4& projection, Mat4& modelview);
  // The orthographic projection and modelview (the base rotation is not used).
  void Ortho(int32_t width, int32_t height, float rotationDegrees, Mat4& projection, Mat4& modelview);
  // Builds the base rotation when it is missing or asked for (the CView3dState's projection hook).
  void PrepareBaseRotation();
  // The base rotation with the pending rotation applied; kept for the next frame.
  Mat4 ConsumeRotation();

  // Gestures. A press decides the gesture and remembers the camera; a move changes it. True
  // when the camera changed.
  void ButtonDown(MouseButton button, bool shiftHeld, int32_t modeKey, int32_t x, int32_t y);
  bool MouseMove(int32_t x, int32_t y);
  void ButtonsReleased() { rotate_ = zoom_ = pan_ = false; }
  bool Rotating() const { return rotate_; }
  bool Zooming() const { return zoom_; }
  bool Panning() const { return pan_; }
  // The angle (degrees) the line of sight looks down on the floor: 0 level (the default side
  // view), 90 from straight above; negative from below the floor.
  float Elevation();
  // While rotating, the timer tick measures the next move from the last position.
  void ClearButtonDownPoint();
  void SaveCamera();

  // The scene-mode camera slots: 0 for mode 0, 1 for mode 1, 2 for every other mode.
  void StoreSlot(int32_t sceneMode);
  void RestoreSlot(int32_t sceneMode);

  // Window position (pixels, y downwards) of a scene point under the last projection.
  std::array<float, 2> ProjectToWindow(float x, float y, float z) const;
  const Mat4& LastModelview() const { return modelview_; }
  const Mat4& LastProjection() const { return projection_; }

  float mouseSensitivity = 0.5f;
  float orthoSize = 2.0f;
  float orthoRotation = 0.0f;
  float panSensitivity = 0.02f;
  std::array<float, 4> orthoBounds{};  // bottom, top, right, left

 private:
  struct Slot {
    float tilt = 0, pan = 0, zoom = 2.0f, orthoSize = 2.0f;
    std::array<float, 3> centre{0, 0, 0};
  };
  // A vertical drag of v (mouse units) cut so that it keeps the elevation within [0, 90] degrees
  // (or does not take it further out when it is outside already).
  float LimitTilt(float v);
  static size_t SlotOf(int32_t sceneMode) { return sceneMode == 0 ? 0 : sceneMode == 1 ? 1 : 2; }

  CView3dCamera& camera_;
  Mat4 orientation_ = Identity4();
  Mat4 transposedOrientation_ = Identity4();
  Mat4 projection_ = Identity4();
  Mat4 modelview_ = Identity4();
  int32_t width_ = 1, height_ = 1;
  // The rotation the next projection applies (mouse units), beside the totals of CView3dCamera.
  float pendingTilt_ = 0.0f, pendingPan_ = 0.0f;
  bool rotate_ = false, zoom_ = false, pan_ = false;
  int32_t downX_ = 0, downY_ = 0, lastX_ = 0, lastY_ = 0;
  float previousZoom_ = 2.0f;
  std::array<float, 3> previousCentre_{0, 0, 0};
  std::array<Slot, 3> slots_{};
};

// Reads "Settings" "mouseSensitivity": 0.5 when empty, else the number.
float ReadMouseSensitivity();

}  // namespace kw::view3d
