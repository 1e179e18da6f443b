// The saved camera of the 3D view ("GUI_Properties": centre, zoom and the sixteen values of the
// base rotation), its restore with centring on a chosen segment, the default camera, the centring
// on the model's centre of mass, and the following of a segment of a live model.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "view3d/scene/camera.h"

class IDrawableLinkModel;
class ZIdCapDataFile;

namespace kw::view3d {

class ISceneWorkspace;

// The camera perspective window's side: the chosen segment and the view-centre edits.
class ICameraSegmentChoice {
 public:
  virtual ~ICameraSegmentChoice() = default;
  // The chosen segment's name and model index; -1 when none is chosen.
  virtual int32_t ChosenSegment(std::string& name) const = 0;
  virtual bool Visible() const { return false; }
  virtual void ShowCentre(const std::array<float, 3>& /*centre*/) const {}
};

class CameraStore {
 public:
  // The saved matrix values from their keys (0 when missing) and the zoom (1 when missing).
  CameraStore();

  void SaveCurrentCamera(SceneCamera& camera);
  // Settings to the view, then centred on the chosen segment at the frame. The saved matrix is
  // copied only when all sixteen of its keys exist.
  void RestoreSavedCamera(SceneCamera& camera, ISceneWorkspace& workspace, const ICameraSegmentChoice* choice,
                          int32_t frame);
  void RestoreDefaultCamera(SceneCamera& camera, ISceneWorkspace& workspace, const ICameraSegmentChoice* choice,
                            int32_t frame);
  // The saved zoom and rotation, centred on the chosen segment of a model just drawn.
  void TrackSegmentInLiveModel(SceneCamera& camera, const IDrawableLinkModel& model, const ICameraSegmentChoice* choice);

  float zoom = 1.0f;
  std::array<float, 3> centre{0, 0, 0};
  std::array<float, 16> matrix{};

 private:
  // Reads the sixteen matrix keys; true when every one holds a value.
  bool ReadMatrix();
  void CopySavedMatrixToView(SceneCamera& camera) const;
};

// Centres the camera on the model's centre of mass at the frame (scene mode 3: the active file;
// model-builder mode: the model's calibration file); nothing when it is missing.
void CenterCameraOnCenterOfMass(SceneCamera& camera, ISceneWorkspace& workspace, int32_t sceneMode, int32_t frame,
                                const ICameraSegmentChoice* choice);

// The key of matrix value i: "Segment_Perspective_Matrix%2d".
std::string SavedMatrixKey(int32_t i);

}  // namespace kw::view3d
