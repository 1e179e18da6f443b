// Set_Camera_Perspective: places the 3D view's camera (view centre, zoom, pan, tilt) and chooses
// a stationary camera or one that follows a segment's centre of gravity. The camera values live
// in CView3dCamera until the 3D view takes them; the main frame's camera perspective window is
// reached through the interface below, the command's dialog through the command-dialog seam
// (pipeline/command_dialogs.h) for CameraPerspectiveValues.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "pipeline/command_base.h"
#include "workspace/document/view_state.h"

// "Settings" "mouseSensitivity" as the 3D view reads it: 0.5 when missing; 1 when not a number,
// zero or negative.
float MouseSensitivity();

// Sets the camera from the values a user or a script gives: pan and tilt are divided by the
// mouse sensitivity, and the orientation is rebuilt on the next draw.
void ApplyCameraValues(CView3dCamera& camera, const std::array<float, 6>& values);

// The main frame's camera perspective window.
class ICameraPerspectiveWindow {
 public:
  virtual ~ICameraPerspectiveWindow() = default;
  // Checks "Move Camera to Track Segment CG" when tracking, else "Use Stationary Camera".
  virtual void SetTrackingChoice(bool tracking) = 0;
  // Refills the segment list from the current model and the camera boxes from the view.
  virtual void RefreshControls() = 0;
  virtual void SelectSegment(const std::string& segmentName) = 0;
};
// Installs the window; returns the previous one. Null: the command changes only the camera.
ICameraPerspectiveWindow* SetCameraPerspectiveWindow(ICameraPerspectiveWindow* window);

// What the camera perspective dialog, in its pipeline-command mode, edits. Without an installed
// dialog EditParameters changes nothing.
struct CameraPerspectiveValues {
  bool tracking = false;
  std::string segment;
  std::array<float, 6> camera{};  // x, y, z centre, zoom, pan, tilt
};

class CCommandSetCameraPerspective : public CCommandBase {
 public:
  CCommandSetCameraPerspective();
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  bool CheckParameters(CCommandProperties&, CProcessingLog&) override { return true; }
  bool EditParameters() override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;

  // The dialog's values from the parameters, and the parameters (and script text) from them.
  CameraPerspectiveValues EditorValues() const;
  void TakeEditorValues(const CameraPerspectiveValues& values);
};
