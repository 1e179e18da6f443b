/*
 * Holds the Set_Camera_Perspective command and the scaling between the angles a user types and
 * those the 3D view stores. Parameters go through EditorValues to the installed dialog and come
 * back by TakeEditorValues, while Execute pushes them to the shared g_pView3dCamera and, when one
 * is installed, the camera window. Either of the two may be absent, and Execute then does only the
 * other's part. Pan and tilt pass through ApplyCameraValues, so scripts and the dialog scale them
 * alike.
 */
#include "app/camera_view_command.h"

#include <cmath>
#include <optional>
#include <utility>

#include "core/settings.h"
#include "core/strings.h"
#include "pipeline/command_dialogs.h"

namespace {

// The order is that of the six-value camera arrays: ApplyCameraValues reads index 3 as zoom, 4 as
// pan and 5 as tilt.
const char* const kCameraParameters[6] = {"CAMERA_X_CENTER", "CAMERA_Y_CENTER", "CAMERA_Z_CENTER",
                                          "CAMERA_ZOOM",     "CAMERA_PAN",      "CAMERA_TILT"};

// Not owned: the window must be swapped out through SetCameraPerspectiveWindow before it is
// destroyed.
ICameraPerspectiveWindow* g_pCameraWindow = nullptr;

bool IsWord(const std::string& value, const char* word) { return CompareNoCase(value, word) == 0; }

}  // namespace

// The result is finite and above zero unless the setting is empty, so callers may divide by it:
// "0.25" gives 0.25, "0" gives 1 and an empty setting 0.5.
float MouseSensitivity() {
  // The view turns by the increment times its sensitivity, 0.5 when the setting is empty: the
  // same value here makes a typed angle the angle the view turns by.
  if (GetProfileStdString("Settings", "mouseSensitivity").empty()) return 0.5f;
  const std::optional<double> stored = GetProfileNumberStd("Settings", "mouseSensitivity");
  // A zero (or unusable) sensitivity would turn pan and tilt into infinities.
  const float value = stored ? static_cast<float>(*stored) : 0.0f;
  if (!std::isfinite(value) || value <= 0.0f) return 1.0f;
  return value;
}

void ApplyCameraValues(CView3dCamera& camera, const std::array<float, 6>& values) {
  camera.centre = {values[0], values[1], values[2]};
  camera.zoom = values[3];
  camera.rebuildOrientation = true;
  const float sensitivity = MouseSensitivity();
  // Dividing cancels the view's own multiplication: at sensitivity 0.5 a pan of 30 is stored as 60
  // and turns the view by 30.
  camera.pan = values[4] / sensitivity;
  camera.tilt = values[5] / sensitivity;
}

ICameraPerspectiveWindow* SetCameraPerspectiveWindow(ICameraPerspectiveWindow* window) {
  return std::exchange(g_pCameraWindow, window);
}

CCommandSetCameraPerspective::CCommandSetCameraPerspective() {
  SetNames({"Set_Camera_Perspective"});
  Description = "Set the Camera Perspective for the 3D Viewer.";
  AddParameter("USE_STATIONARY_CAMERA", PARAM_TEXT, "TRUE", true);
  AddParameter("SEGMENT", PARAM_TEXT, "", true);
  AddParameter("CAMERA_X_CENTER", PARAM_REAL, "0.0", true);
  AddParameter("CAMERA_Y_CENTER", PARAM_REAL, "0.0", true);
  AddParameter("CAMERA_Z_CENTER", PARAM_REAL, "0.0", true);
  AddParameter("CAMERA_ZOOM", PARAM_REAL, "2.0", true);
  AddParameter("CAMERA_PAN", PARAM_REAL, "0.0", true);
  AddParameter("CAMERA_TILT", PARAM_REAL, "0.0", true);
  DescribeNumber("CAMERA_ZOOM", kw::pipeline::RealNumber().Above(0));
}

std::unique_ptr<CCommandBase> CCommandSetCameraPerspective::CreateInstance() const {
  return std::make_unique<CCommandSetCameraPerspective>();
}

CameraPerspectiveValues CCommandSetCameraPerspective::EditorValues() const {
  CameraPerspectiveValues values;
  const std::string stationary = GetValue("USE_STATIONARY_CAMERA");
  values.tracking = !(IsWord(stationary, "TRUE") || IsWord(stationary, "YES"));
  values.segment = GetValue("SEGMENT");
  for (size_t i = 0; i < 6; ++i) values.camera[i] = GetDoubleValue(kCameraParameters[i]);
  return values;
}

void CCommandSetCameraPerspective::TakeEditorValues(const CameraPerspectiveValues& values) {
  for (size_t i = 0; i < 6; ++i) SetDoubleListValue(kCameraParameters[i], {values.camera[i]});
  SetValue("USE_STATIONARY_CAMERA", values.tracking ? "FALSE" : "TRUE");
  SetValue("SEGMENT", values.segment);
  RefreshScriptText();
}

bool CCommandSetCameraPerspective::EditParameters() {
  // The dialog works on a copy, so a cancelled edit leaves the parameters and script text as they
  // were.
  CameraPerspectiveValues values = EditorValues();
  if (!kw::pipeline::RunCommandDialog(values)) return false;
  TakeEditorValues(values);
  return true;
}

bool CCommandSetCameraPerspective::Execute(CProcessingLog&, bool) {
  const std::string stationary = GetValue("USE_STATIONARY_CAMERA");
  // An empty parameter keeps the present choice; FALSE or No, in any letter case, turns tracking
  // on.
  if (!stationary.empty()) {
    const bool tracking = IsWord(stationary, "FALSE") || IsWord(stationary, "No");
    // Stored before the window is refreshed below, because its refresh reads the tracking choice
    // back from this camera.
    if (g_pView3dCamera) g_pView3dCamera->trackSegment = tracking;
    if (g_pCameraWindow) g_pCameraWindow->SetTrackingChoice(tracking);
  }
  const std::string segment = GetValue("SEGMENT");
  if (!segment.empty() && g_pCameraWindow) {
    // The list is refilled first so that the name is looked up among the current model's segments.
    g_pCameraWindow->RefreshControls();
    g_pCameraWindow->SelectSegment(segment);
  }
  if (g_pView3dCamera) {
    std::array<float, 6> values{};
    for (size_t i = 0; i < 6; ++i) values[i] = GetDoubleValue(kCameraParameters[i]);
    ApplyCameraValues(*g_pView3dCamera, values);
  }
  return true;
}
