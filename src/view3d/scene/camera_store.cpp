/*
 * Keeps the camera's base rotation, zoom and centre as text in the settings, and aims the camera
 * at a chosen segment or the model's centre of mass. The methods that bring a camera back reset it
 * first and lay the stored values over the default, since the reset would wipe anything set
 * earlier. The view shifts the scene by the camera's centre, so aiming at a point means storing
 * its negative. A coordinate equal to kMissing is never used as a position.
 */
#include "view3d/scene/camera_store.h"


#include "core/number_text.h"
#include "core/settings.h"
#include "core/strings.h"
#include "data/motionfile/motion_file.h"
#include "data/signal_types.h"
#include "view3d/scene/scene_workspace.h"
#include "workspace/model_drawing.h"

namespace kw::view3d {

namespace {
constexpr const char* kSection = "GUI_Properties";
using kw::data::kMissing;
const char* const kCentreKeys[3] = {"Camera_X_Center", "Camera_Y_Center", "Camera_Z_Center"};

// A stored number a float holds, read whole by the number rule; 0 for any other text ("1,5", "2abc").
float Number(const std::string& text) {
  double value = 0.0;
  if (kw::core::ReadNumberIn(text, kw::core::NumberPrecision::kSingle, value) != kw::core::NumberReading::kFits) return 0.0f;
  return static_cast<float>(value);
}

// The file's model and the chosen segment's centre of gravity at the frame; false when either is
// missing or the segment has no pose there.
bool ChosenSegmentCentre(ISceneWorkspace& workspace, const ICameraSegmentChoice* choice, int32_t frame,
                         bool useCGPos, float cg[3]) {
  ZIdCapDataFile* file = workspace.ActiveFile();
  if (file == nullptr || choice == nullptr) return false;
  // The model is not used further; it only has to exist.
  if (workspace.ModelNamed(file->GetModelName()) == nullptr) return false;
  std::string name;
  const int32_t index = choice->ChosenSegment(name);
  // Passing this test does not promise a position: the callers still check cg[0] for kMissing.
  if (index < 0 || file->GetSegmentResidual(frame, index) == kMissing) return false;
  CRow* slot = nullptr;
  // The saved camera reads the signal named CGPos, the default camera asks GetCGPos.
  if (useCGPos) {
    file->GetSegmentSignalVector("CGPos", name, frame, &slot, cg);
  } else {
    file->GetCGPos(name, frame, &slot, cg);
  }
  return true;
}
}  // namespace

// The number is padded to two places: 3 gives a space and "3" after "Matrix", 12 gives "12".
// Another format would no longer find matrices saved before.
std::string SavedMatrixKey(int32_t i) { return FormatStdString("Segment_Perspective_Matrix%2d", i); }

// Entries not in the settings become 0 here, and nothing records that; the methods that apply the
// matrix call ReadMatrix again to learn whether it is whole.
CameraStore::CameraStore() {
  for (int32_t i = 0; i < 16; ++i) matrix[static_cast<size_t>(i)] = Number(GetProfileStdString(kSection, SavedMatrixKey(i)));
  const std::string z = GetProfileStdString(kSection, "Segment_Perspective_Zoom");
  zoom = z.empty() ? 1.0f : Number(z);
}

// An empty entry keeps its earlier value and makes the result false. An entry that is there but is
// no number counts as present and becomes 0.
bool CameraStore::ReadMatrix() {
  bool complete = true;
  for (int32_t i = 0; i < 16; ++i) {
    const std::string text = GetProfileStdString(kSection, SavedMatrixKey(i));
    if (text.empty()) {
      complete = false;
    } else {
      matrix[static_cast<size_t>(i)] = Number(text);
    }
  }
  return complete;
}

void CameraStore::CopySavedMatrixToView(SceneCamera& camera) const {
  CView3dCamera& shared = camera.Shared();
  // Makes sure there are 16 values to write to, and clears a requested rebuild that would later
  // replace the copied matrix.
  camera.PrepareBaseRotation();
  // The last of the 16 values is left as the view has it, so a stored text cannot change the
  // matrix's homogeneous element.
  for (size_t i = 0; i < 15; ++i) shared.orientation[i] = matrix[i];
}

// Updates this object and the settings together. Six decimals are written, so 0.1234567 comes back
// as 0.123457.
void CameraStore::SaveCurrentCamera(SceneCamera& camera) {
  CView3dCamera& shared = camera.Shared();
  camera.PrepareBaseRotation();
  zoom = shared.zoom;
  for (int32_t i = 0; i < 16; ++i) {
    matrix[static_cast<size_t>(i)] = shared.orientation[static_cast<size_t>(i)];
    WriteProfileStdString(kSection, SavedMatrixKey(i), FormatStdString("%f", static_cast<double>(matrix[static_cast<size_t>(i)])));
  }
  centre = shared.centre;
  WriteProfileStdString(kSection, "Segment_Perspective_Zoom", FormatStdString("%f", static_cast<double>(zoom)));
  for (int i = 0; i < 3; ++i)
    WriteProfileStdString(kSection, kCentreKeys[i], FormatStdString("%f", static_cast<double>(centre[static_cast<size_t>(i)])));
}

void CameraStore::RestoreSavedCamera(SceneCamera& camera, ISceneWorkspace& workspace,
                                     const ICameraSegmentChoice* choice, int32_t frame) {
  std::array<float, 3> saved{};
  for (int i = 0; i < 3; ++i) saved[static_cast<size_t>(i)] = Number(GetProfileStdStringDefault(kSection, kCentreKeys[i], "0.0"));
  zoom = Number(GetProfileStdStringDefault(kSection, "Segment_Perspective_Zoom", "1"));
  const bool complete = ReadMatrix();
  // The reset sets zoom to 2 and the centre to 0, so the stored zoom and centre can only be
  // applied after it.
  camera.ResetCameraToDefault();
  // A matrix never saved whole would be a zero rotation that hides the scene.
  if (complete) CopySavedMatrixToView(camera);
  CView3dCamera& shared = camera.Shared();
  shared.zoom = zoom;
  shared.centre = saved;
  float cg[3];
  // Without a usable segment the saved centre stands.
  if (!ChosenSegmentCentre(workspace, choice, frame, true, cg)) return;
  // A segment at (0.2, 0.5, 1.1) gives the centre (-0.2, -0.5, -1.1), which puts it at the point
  // the view turns about. A missing position gives the origin, not the saved centre.
  shared.centre = cg[0] == kMissing ? std::array<float, 3>{0, 0, 0} : std::array<float, 3>{-cg[0], -cg[1], -cg[2]};
  if (cg[0] != kMissing && choice->Visible()) choice->ShowCentre(shared.centre);
}

// Neither reads nor changes the stored matrix and zoom. When the segment's centre is missing, the
// centre stays at the 0 of the reset.
void CameraStore::RestoreDefaultCamera(SceneCamera& camera, ISceneWorkspace& workspace,
                                       const ICameraSegmentChoice* choice, int32_t frame) {
  camera.ResetCameraToDefault();
  float cg[3];
  if (ChosenSegmentCentre(workspace, choice, frame, false, cg) && cg[0] != kMissing)
    camera.Shared().centre = {-cg[0], -cg[1], -cg[2]};
}

void CameraStore::TrackSegmentInLiveModel(SceneCamera& camera, const IDrawableLinkModel& model,
                                          const ICameraSegmentChoice* choice) {
  CView3dCamera& shared = camera.Shared();
  // A copy, taken before the reset clears the centre; it is put back when the model has no
  // position for the segment.
  const std::array<float, 3> remembered = shared.centre;
  const std::string z = GetProfileStdString(kSection, "Segment_Perspective_Zoom");
  // With no zoom in the settings the object's present one stays, whereas RestoreSavedCamera falls
  // back to 1.
  if (!z.empty()) zoom = Number(z);
  const bool complete = ReadMatrix();
  camera.ResetCameraToDefault();
  if (complete) CopySavedMatrixToView(camera);
  shared.zoom = zoom;
  std::string name;
  const int32_t chosen = choice != nullptr ? choice->ChosenSegment(name) : -1;
  // The choice's index only tells whether a segment is chosen; the model is searched by name for
  // its own index.
  const int32_t index = chosen < 0 ? -1 : model.FindSegment(name);
  float position[3];
  if (index < 0 || !model.CurrentSegmentPosition(index, position)) {
    shared.centre = remembered;
    return;
  }
  shared.centre = position[0] == kMissing ? std::array<float, 3>{0, 0, 0}
                                          : std::array<float, 3>{-position[0], -position[1], -position[2]};
}

// Scene mode 3 takes the active file. In other modes only application mode 2 has a source, the
// model's calibration file. A model is required in both cases, and without a file the camera stays
// as it is.
void CenterCameraOnCenterOfMass(SceneCamera& camera, ISceneWorkspace& workspace, int32_t sceneMode, int32_t frame,
                                const ICameraSegmentChoice* choice) {
  ZIdCapDataFile* file = nullptr;
  IDrawableLinkModel* model = workspace.ActiveModel();
  if (sceneMode == 3) {
    file = workspace.ActiveFile();
  } else if (workspace.ApplicationMode() == 2 && model != nullptr) {
    file = workspace.FindFileByPath(model->CalibrationFilePath());
  }
  if (file == nullptr || model == nullptr) return;
  CRow* slot = nullptr;
  float com[3];
  file->GetModelCenterOfMass(frame, &slot, com);
  if (com[0] == kMissing) return;
  // Only the centre moves; zoom and rotation are kept.
  camera.Shared().centre = {-com[0], -com[1], -com[2]};
  if (choice != nullptr && choice->Visible()) choice->ShowCentre(camera.Shared().centre);
}

}  // namespace kw::view3d
