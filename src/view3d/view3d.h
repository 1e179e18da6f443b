// CView3d: the 3D animation view, a QOpenGLWidget (compatibility profile, depth buffer of 24 bits
// or more) that draws the scene at every timer tick. A single-shot timer is re-armed at the end of
// each tick (1 ms while anything moves, 500 ms when still); each tick lets the frame driver step
// and asks for a repaint. The view takes over the document's view state (camera, labels, force
// vector length) and serves the playback's view side.
#pragma once

#include <QImage>
#include <QOpenGLWidget>
#include <QTimer>

#include <memory>
#include <string>

#include "view3d/gl_draw_sink.h"
#include "view3d/scene/playback.h"
#include "view3d/scene/scene.h"
#include "view3d/scene/scene_workspace.h"
#include "view3d/scene/view_timer.h"

namespace kw::view3d {

class CView3d : public QOpenGLWidget, public IPlaybackView {
  Q_OBJECT
 public:
  // workspace: what the scene reads (the document when null).
  explicit CView3d(QWidget* parent = nullptr, std::unique_ptr<ISceneWorkspace> workspace = nullptr);
  ~CView3d() override;

  Scene& SceneRef() { return *scene_; }
  GlDrawSink& Sink() { return sink_; }
  void SetFrameDriver(IFrameDriver* driver) { frameDriver_ = driver; }
  IFrameDriver* FrameDriver() const { return frameDriver_; }

  // The timer: restarted now at the period (the fast flag set for periods below 500 ms).
  void RestartTimer(int32_t milliseconds);
  bool FastTimer() const { return fastTimer_; }
  int32_t TimerInterval() const { return timer_.interval(); }
  // One tick: the frame driver steps, the view repaints, the timer is re-armed.
  void Tick();

  // The scene drawn now into an image of its own size (the widget's framebuffer).
  QImage CaptureImage();

  // --- IPlaybackView ---
  bool CaptureRate() const override { return captureRate_; }
  void SetCaptureRate(bool on) override { captureRate_ = on; }
  int32_t FramesMoving() const override { return scene_->framesMoved; }
  void SetFramesMoving(int32_t frames) override { scene_->framesMoved = frames; }
  void SetCurrentFrame(int32_t frame) override { scene_->currentFrame = frame; }
  void SetSimulationFlags(bool loop, bool biDirectional) override {
    loop_ = loop;
    biDirectional_ = biDirectional;
  }

  const std::string& GlVendor() const { return sink_.Vendor(); }
  const std::string& GlRenderer() const { return sink_.Renderer(); }
  const std::string& GlVersion() const { return sink_.Version(); }
  const std::string& GluVersion() const { return sink_.GluVersion(); }

 protected:
  void initializeGL() override;
  void paintGL() override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  std::unique_ptr<ISceneWorkspace> workspace_;
  std::unique_ptr<Scene> scene_;
  GlDrawSink sink_;
  QTimer timer_;
  IFrameDriver* frameDriver_ = nullptr;
  CView3dState* previousState_ = nullptr;
  CView3dCamera* previousCamera_ = nullptr;
  std::function<void(CView3dCamera&, bool)> previousSetup_;
  CView3dState* state_ = nullptr;
  std::unique_ptr<CView3dState> ownState_;
  int32_t modeKey_ = 0;
  bool fastTimer_ = false;
  bool captureRate_ = true;
  bool loop_ = true, biDirectional_ = false;
};

// The program's banner: its own picture, drawn here (RGBA rows bottom first).
QImage ProgramBannerImage();
void SetSceneBanner(Scene& scene);

// True when this platform can make an OpenGL context for a shown widget (not the offscreen
// platform, and a context can be created).
bool CanShowOpenGLView();
// The main frame's factory: a CView3d, or null (the frame keeps its placeholder) where none can be
// shown.
QWidget* CreateView3d(QWidget* parent);

}  // namespace kw::view3d
