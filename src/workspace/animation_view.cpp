/*
 * Keeps one borrowed pointer each for the view, the control bar and the panel. The accessors fall
 * back to do-nothing base objects, so callers need no null test, and an installed object must
 * outlive its registration. A recording arms the view before touching the bar, so a refusal leaves
 * speed and frame box alone.
 */
#include "workspace/animation_view.h"

namespace kw::workspace {

namespace {
IAnimationView g_noView;
IAnimationControl g_noControl;
ISyncFilesPanel g_noPanel;
IAnimationView* g_view = nullptr;
IAnimationControl* g_control = nullptr;
ISyncFilesPanel* g_panel = nullptr;
}  // namespace

IAnimationView& AnimationView() { return g_view != nullptr ? *g_view : g_noView; }
IAnimationControl& AnimationControl() { return g_control != nullptr ? *g_control : g_noControl; }
ISyncFilesPanel& SyncFilesPanel() { return g_panel != nullptr ? *g_panel : g_noPanel; }
void SetAnimationView(IAnimationView* view) { g_view = view; }
void SetAnimationControl(IAnimationControl* control) { g_control = control; }
void SetSyncFilesPanel(ISyncFilesPanel* panel) { g_panel = panel; }

bool StartAnimationRecording(const VideoRecordingRequest& request, int32_t pointFrames, std::string& error) {
  IAnimationView& view = AnimationView();
  view.StopAnimating();
  if (!view.ArmRecording(request, error)) return false;
  IAnimationControl& control = AnimationControl();
  control.SetSpeedPosition(2);
  // Start 10 sets the box to 9; start 1 of 200 frames sets it to 200.
  control.SetFrameBox(request.startFrame == 1 ? pointFrames : request.startFrame - 1);
  control.SetPlaying(true);
  return true;
}

}  // namespace kw::workspace
