#include "app/view3d_wiring.h"

#include "app/animation_playback.h"
#include "app/dialog_bars.h"
#include "app/main_frame.h"
#include "data/motionfile/motion_file.h"
#include "view3d/scene/scene_workspace.h"
#include "view3d/view3d.h"

namespace kw::app {

namespace {
kw::view3d::PlaybackFrames* ActiveFileFrames() {
  kw::view3d::DocumentSceneWorkspace workspace;
  ZIdCapDataFile* file = workspace.ActiveFile();
  if (file == nullptr) return nullptr;
  kw::view3d::ResetFramesOfFile(*file);
  return &kw::view3d::FramesOfFile(*file);
}
}  // namespace

View3dWiring::View3dWiring(CMainFrame& frame) : view_(dynamic_cast<kw::view3d::CView3d*>(frame.View3d())) {
  if (view_ == nullptr || frame.AnimationBar() == nullptr) return;
  playback_ = std::make_unique<AnimationPlayback>(*frame.AnimationBar(), *view_, ActiveFileFrames);
  view_->SetFrameDriver(playback_.get());
  view_->SetCaptureRate(frame.AnimationBar()->CaptureRate());
}

View3dWiring::~View3dWiring() {
  if (view_) view_->SetFrameDriver(nullptr);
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
  view_->SceneRef().currentFrame = std::max(current, 1);
  view_->SceneRef().framesMoved = stepped;
  if (kw::view3d::PlaybackFrames* frames = ActiveFileFrames())
    frames->current = std::clamp(current, frames->first, std::max(frames->first, frames->last));
}

void View3dWiring::ResetAnimationControls() {
  if (playback_) playback_->ResetForActiveFile();
}

OpenGLStrings View3dOpenGLStrings(const QWidget* view) {
  OpenGLStrings strings;
  if (const auto* gl = dynamic_cast<const kw::view3d::CView3d*>(view)) {
    if (!gl->GlVendor().empty()) strings.vendor = gl->GlVendor();
    if (!gl->GlRenderer().empty()) strings.renderer = gl->GlRenderer();
    if (!gl->GlVersion().empty()) strings.version = gl->GlVersion();
    if (!gl->GluVersion().empty()) strings.gluVersion = gl->GluVersion();
  }
  return strings;
}

}  // namespace kw::app
