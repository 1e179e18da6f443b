/*
 * Ties the 3D view, the animation bar, the video window and the synchronised-files window together
 * for the life of one object. The constructor registers the playback object and the file window
 * with the workspace and installs callbacks, so a frame change on the bar reaches the video first
 * and then the view. The destructor takes these links back before the playback object dies. The
 * remaining methods pass document requests on to the view and do nothing when it is absent.
 */
#include "app/view3d_wiring.h"

#include "app/animation_playback.h"
#include "app/dialog_bars.h"
#include "app/main_frame.h"
#include "app/video_window.h"
#include "view3d/dialogs/synchronized_files_dialog.h"
#include "data/motionfile/motion_file.h"
#include "dialogs/insole_display_window.h"
#include "view3d/view3d.h"

namespace kw::app {

// The cast gives null when the main frame holds a placeholder instead of a 3D view. The video
// window is made before that test, so it exists either way, while the file window and playback
// need both the view and the bar.
View3dWiring::View3dWiring(CMainFrame& frame) : view_(dynamic_cast<kw::view3d::CView3d*>(frame.View3d())) {
  video_ = new CVideoPlayDlg(&frame);
  video_->setWindowFlag(Qt::Tool, true);
  video_->hide();
  if (view_ == nullptr || frame.AnimationBar() == nullptr) return;
  syncFiles_ = new CAddModifySynchronizedMotionFilesDlg(view_->SceneRef().synchronizedFiles, &frame);
  syncFiles_->setWindowFlag(Qt::Tool, true);
  syncFiles_->hide();
  kw::workspace::SetSyncFilesPanel(syncFiles_);
  CAnimationControlDlgBar* bar = frame.AnimationBar();
  view_->SetCaptureRate(bar->CaptureRate());
  playback_ = std::make_unique<AnimationPlayback>(*bar, *view_);
  view_->SetFrameDriver(playback_.get());
  kw::workspace::SetAnimationControl(playback_.get());
  // The view shows every frame the bar shows: played, stepped, jumped to or typed; the video
  // window follows it.
  bar->frameChanged = [view = view_, video = video_, bar](int frame) {
    // view and video are QPointer copies that turn null when their widgets are destroyed, hence
    // the tests. bar can be a plain pointer because the bar itself holds this callback.
    if (video) video->FollowAnimationFrame(frame, bar->Frames().first, bar->Frames().pointRate, bar->IsPlaying());
    if (!view) return;
    view->SetCurrentFrame(frame);
    view->update();
  };
  // The insole display, while it is shown, follows every frame playback moves to.
  view_->SetPressureFrameFollower(
      [](int32_t step, int32_t frame) { kw::dialogs::ShowInsoleDisplayFrame(step, frame); });
  bar_ = bar;
}

View3dWiring::~View3dWiring() {
  // Withdrawn only if it is still the registered panel, so that one registered later by someone
  // else stays in place.
  if (syncFiles_ && &kw::workspace::SyncFilesPanel() == syncFiles_.data()) kw::workspace::SetSyncFilesPanel(nullptr);
  // The QPointer is already null if the main frame has deleted the window as its child, and
  // deleting null does nothing.
  delete syncFiles_.data();
  delete video_.data();
  // playback_ is destroyed after this body ends, so the workspace and the view must both let go of
  // it here.
  if (playback_ && &kw::workspace::AnimationControl() == playback_.get()) kw::workspace::SetAnimationControl(nullptr);
  if (bar_) bar_->frameChanged = nullptr;
  if (view_) view_->SetFrameDriver(nullptr);
  if (view_) view_->SetPressureFrameFollower(nullptr);
}

void View3dWiring::RestartViewTimer(int32_t milliseconds) {
  if (view_) view_->RestartTimer(milliseconds);
}

void View3dWiring::SetSceneMode(int32_t mode) {
  if (view_) view_->SceneRef().SetSceneMode(mode);
}

void View3dWiring::RequestSceneMode(int32_t mode) {
  if (view_) view_->SceneRef().RequestSceneMode(mode);
}

void View3dWiring::SetViewFrames(int32_t /*first*/, int32_t /*last*/, int32_t current, int32_t stepped) {
  if (!view_) return;
  // A current frame of 0 or below is stored as 1.
  view_->SceneRef().currentFrame = std::max(current, 1);
  view_->SceneRef().framesMoved = stepped;
}

void View3dWiring::ResetAnimationControls() {
  if (playback_) playback_->ResetForActiveFile();
}

OpenGLStrings View3dOpenGLStrings(QWidget* view) {
  OpenGLStrings strings;
  if (auto* gl = dynamic_cast<kw::view3d::CView3d*>(view)) {
    gl->ReadContextStringsIfUnread();
    // Only texts that were really read replace the defaults, so a context that reports nothing
    // keeps the placeholders.
    if (!gl->GlVendor().empty()) strings.vendor = gl->GlVendor();
    if (!gl->GlRenderer().empty()) strings.renderer = gl->GlRenderer();
    if (!gl->GlVersion().empty()) strings.version = gl->GlVersion();
    if (!gl->GluVersion().empty()) strings.gluVersion = gl->GluVersion();
  }
  return strings;
}

}  // namespace kw::app
