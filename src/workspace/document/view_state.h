// The 3D view's state that the document's commands and the pipeline's camera command change and
// the 3D view reads on its next timer tick: the camera, the orientation matrix with its rebuild
// flag, the two target-label flags and the force-vector draw length.
#pragma once

#include <array>
#include <functional>
#include <vector>

// The 3D view's camera. Pan and tilt are kept in units of mouse movement (the angle divided by the
// mouse sensitivity).
struct CView3dCamera {
  std::array<float, 3> centre{0.0f, 0.0f, 0.0f};
  float zoom = 2.0f;
  float pan = 0.0f;
  float tilt = 0.0f;
  bool trackSegment = false;
  // The next draw rebuilds the orientation from pan and tilt and clears this.
  bool rebuildOrientation = false;
  // The stored orientation matrix: 16 floats once the projection built it, empty when freed.
  std::vector<float> orientation{};
};

// Back to the initial camera of the view: zoom 2, pan 0, tilt 0, centre at the origin.
void ResetCamera(CView3dCamera& camera);

namespace kw::document {
// "GUI_Properties" "ViewKestrovaBanner" (default 1): whether the 3D view shows the banner.
bool ReadBannerShown();
}  // namespace kw::document

struct CView3dState {
  CView3dCamera camera;
  bool bannerShown = kw::document::ReadBannerShown();
  // (off, off) -> (on, off) -> (off, on) -> (off, off).
  std::array<bool, 2> targetLabels{false, false};
  float forceVectorLength = 1.0f;
  // Set while the calibration tester mode shows a tester trial.
  bool testerTrialShown = false;
  // The laboratory orientation (4 x 4, column-major: medio-lateral, anterior-posterior, axial).
  std::array<float, 16> laboratoryOrientation{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  // The view's projection set-up (picking or drawing); with the rebuild flag set it builds a new
  // orientation matrix. Installed by the view; without one the next draw does it.
  std::function<void(CView3dCamera& camera, bool picking)> setupProjection;
};

// The process-wide camera and view state (the 3D view's); null while none exists.
extern CView3dCamera* g_pView3dCamera;
extern CView3dState* g_pView3dState;

namespace kw::document {
// The next of the three target-label states.
void StepTargetLabels(std::array<bool, 2>& labels);
// The camera reset of the tool bars: centre and camera reset, the orientation freed and rebuilt
// by the projection set-up for drawing.
void ResetViewCamera(CView3dState& view);
inline constexpr float kForceVectorGrowth = 1.2f;
inline constexpr float kForceVectorShrink = 0.8f;
// Multiplies the 3D view's force-vector draw length; nothing without a view.
void ScaleForceVectors(float factor);

// A new workspace's laboratory: the process's laboratory axes built again from the settings (their
// default), and the 3D view's orientation with them.
void TakeDefaultLaboratoryAxes();

// Held while the workspace is rebuilt (read, cleared, recomputed): the 3D view draws nothing of it
// meanwhile, even when a message box or dialog of the rebuild lets the view's timer run. Only the
// rebuild itself ends it; the view cannot.
class SceneRebuildGuard {
 public:
  SceneRebuildGuard();
  ~SceneRebuildGuard();
  SceneRebuildGuard(const SceneRebuildGuard&) = delete;
  SceneRebuildGuard& operator=(const SceneRebuildGuard&) = delete;
};
bool SceneRebuilding();
}  // namespace kw::document
