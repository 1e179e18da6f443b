// CView3d: the 3D animation view, a widget that draws the scene with OpenGL (compatibility
// profile, depth buffer of 24 bits or more) on a native window of its own at every timer tick. A
// single-shot timer is re-armed at the end of each tick (1 ms while anything moves, 500 ms when
// still); each tick lets the frame driver step (once the picture of its last step is on the
// window) and asks for a picture. A picture is recorded on the user-interface thread and drawn by
// the view's renderer, on a thread of its own where the platform allows; selection passes and
// images wait for theirs. In the real-time scene no stored file animates and the view draws only
// what changed: the streaming client's frames are applied as they arrive, on the frame socket's
// thread, while a picture is being drawn too, and the picture follows at most every 0.04 s of
// stream time with the newest frame, recorded on that thread; a data-capture plug-in's frames are
// fetched at each tick; without frames the view rests, and draws again only for the camera, an
// expose or a change of the source's state (a stalled stream). The scene is recorded under the
// live data lock.
// The view takes over the document's view state (camera, labels, force vector length) and serves
// the playback's view side.
#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "view3d/scene/animation_export.h"
#include "view3d/scene/avi_writer.h"
#include "view3d/scene/picking.h"
#include "view3d/scene/playback.h"
#include "view3d/scene/recorded_picture.h"
#include "view3d/scene/scene.h"
#include "view3d/scene/scene_workspace.h"
#include "view3d/scene/view_timer.h"
#include "workspace/animation_view.h"

class IRealTimeSignals;
class QOpenGLContext;
class QOpenGLFramebufferObject;

namespace kw::view3d {

// Windows' virtual-key codes of the keys the view reacts to (the keyboard edits use these).
enum ViewKey : int32_t { kKeyShift = 16, kKeyLeft = 37, kKeyUp = 38, kKeyRight = 39, kKeyDown = 40, kKeyDelete = 46 };
// The virtual-key code of a Qt key (0 for the others; letters are their capitals).
int32_t VirtualKeyOf(int qtKey);

class ViewRenderer;
class ViewSurface;

class CView3d : public QWidget, public IPlaybackView, public kw::workspace::IAnimationView {
  Q_OBJECT
 public:
  // workspace: what the scene reads (the document when null).
  explicit CView3d(QWidget* parent = nullptr, std::unique_ptr<ISceneWorkspace> workspace = nullptr);
  ~CView3d() override;

  Scene& SceneRef() { return *scene_; }
  // The renderer's context (null when none could be made); the renderer is made, and the OpenGL
  // driver loaded, when the view is first drawn or its context is first asked for.
  QOpenGLContext* context() const;
  // Pictures drawn on the window, and the user-interface thread's part of them (recording).
  int64_t PicturesShown() const;
  // Pictures handed to the renderer, and those of them that repeat the one before for the
  // window's sake (a paint, an expose).
  int64_t PicturesRecorded() const { return picturesRecorded_; }
  int64_t PicturesRepeated() const { return picturesRepeated_; }
  double DrawingMsTotal() const;
  double DrawingMsLongest() const;
  double RecordingMsTotal() const { return recordingMsTotal_; }
  double RecordingMsLongest() const { return recordingMsLongest_; }
  void SetFrameDriver(IFrameDriver* driver) { frameDriver_ = driver; }
  IFrameDriver* FrameDriver() const { return frameDriver_; }

  // The timer: restarted now at the period (the fast flag set for periods below 500 ms).
  void RestartTimer(int32_t milliseconds);
  bool FastTimer() const { return fastTimer_; }
  int32_t TimerInterval() const { return timer_.interval(); }
  // One tick: the frame driver steps, the view repaints, the timer is re-armed.
  void Tick();
  // Real-time mode: the engine's next frame applied (frames of the streaming client are applied
  // as they arrive instead); whether the picture is drawn again.
  bool RealTimeStep();
  // Frames applied since the real-time scene began, and pictures asked for.
  int64_t LiveFramesApplied() const { return liveFramesApplied_.load(); }
  int64_t LivePicturesRequested() const { return livePicturesRequested_.load(); }

  // The scene drawn now into an image of its own size (the widget's framebuffer).
  QImage CaptureImage();
  // The scene drawn into a framebuffer of width x height (the window keeps its size); null when
  // the view has no context yet.
  QImage RenderToImage(int32_t width, int32_t height);

  // --- Picking ---
  // A selection pass at the window point (y downwards): what it hit.
  PickHits SelectionPass(int32_t x, int32_t y);
  // Picks at the point: the lists change as a click does; the index applied, or -1.
  int32_t PickAt(bool keepExisting, int32_t x, int32_t y);
  // Describes what lies under the point in the status bar's first pane; false when nothing was
  // hit (or nothing can be described: no static file or no model segments).
  bool DescribePickedItem(int32_t x, int32_t y);
  const std::string& LastDescription() const { return lastDescription_; }
  // The position of the last pick that had hits ((0, 0, 0) when it selected no target or landmark).
  const std::array<float, 3>& PickedPosition() const { return pickedPosition_; }
  bool ShiftHeld() const { return shift_; }

  // --- The static trial's keyboard edits ---
  // The arrow keys and Delete on the selected virtual targets and landmarks of the active model's
  // static trial (key a virtual-key code); true when the model changed.
  bool EditStaticTrial(int32_t key, int32_t repeat);
  // The status text of the last selected target (" name x, y, z  ", "No Target selected"); empty
  // outside the building views, without a shown static trial or without a model.
  std::string TargetInfo();

  // --- IAnimationView ---
  bool Exists() const override { return true; }
  int32_t CurrentFrame() const override { return scene_->currentFrame; }
  void WindowSize(int32_t& w, int32_t& h) const override { w = width(), h = height(); }
  bool OnScreen() const override { return isVisible() && !visibleRegion().isEmpty(); }
  void StopAnimating() override { scene_->framesMoved = 0; }
  bool CaptureImage(const std::string& path, int32_t width, int32_t height, std::string& written,
                    std::string& error) override;
  bool PrepareImage(const std::string& path, int32_t width, int32_t height, const std::string& stamp,
                    kw::core::PreparedWrite& prepared, std::string& written, std::string& error) override;
  std::string ImageStamp(const std::string& bytes) const override;
  bool ArmRecording(const kw::workspace::VideoRecordingRequest& request, std::string& error) override;
  bool RecordingArmed() const override { return recording_.Armed(); }
  void DisarmRecording() override { StopRecording(""); }
  bool FinishRecording(std::string& outcome) override;
  const kw::workspace::VideoRecordingRequest& RecordingRequest() const { return recordingRequest_; }

  // --- IPlaybackView ---
  bool CaptureRate() const override { return captureRate_; }
  void SetCaptureRate(bool on) override { captureRate_ = on; }
  int32_t FramesMoving() const override { return scene_->framesMoved; }
  void SetFramesMoving(int32_t frames) override { scene_->framesMoved = frames; }
  void SetCurrentFrame(int32_t frame) override { scene_->currentFrame = frame; }
  void SetSimulationFlags(bool loop, bool biDirectional) override {
    scene_->simulationLoop = loop;
    scene_->simulationBiDirectional = biDirectional;
  }
  void ShowPressureFrame(int32_t step, int32_t frame) override {
    if (pressureFrameFollower_) pressureFrameFollower_(step, frame);
  }
  // Handed every frame playback moves to, with its signed step (the insole display); empty for none.
  void SetPressureFrameFollower(std::function<void(int32_t step, int32_t frame)> follower) {
    pressureFrameFollower_ = std::move(follower);
  }

  // The OpenGL texts of the view's context (read when its renderer made it).
  const std::string& GlVendor() const;
  const std::string& GlRenderer() const;
  const std::string& GlVersion() const;
  const std::string& GluVersion() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  // The recording's part of a tick: the frame shown now written, skipped or ending the file.
  void RecordTick();
  // Ends the recording: the file completed with what it holds, or, for an error (a recording cut
  // short, a frame not drawn), dropped with the old file kept; a message when one is given (to
  // the command waiting in FinishRecording, else in a message box).
  void StopRecording(const std::string& message, bool error = false);
  // A picture of the scene is wanted: recorded at once when the renderer has none left to draw,
  // else when it has drawn the last one (the newest state then).
  void RequestPicture();
  void PostPicture();
  // now: also while a picture is on its way (it follows that one).
  void DrawPicture(bool now = false);
  // Records the scene at width x height pixels and hands the picture to the renderer (the live
  // data lock held).
  void RecordPicture(int32_t width, int32_t height);
  // Whether a picture can be shown now (the window exposed).
  bool Showable() const;
  // The renderer, made now when it was not; pictures it has not shown yet (none before it is made).
  ViewRenderer& Renderer() const;
  int32_t PicturesPending() const;
  // Whether it can, and the window's size in pixels, as another thread reads them.
  void NoteShowable();
  // The scene recorded and drawn into a framebuffer of width x height with the context current;
  // read runs there (false when the framebuffer could not be made).
  bool RenderOffscreen(int32_t width, int32_t height, const std::function<void(QOpenGLFramebufferObject&)>& read);
  // Frames of the streaming client applied as they arrive while the scene is the real-time one.
  void FollowFrameArrivals();
  void StopFollowingFrameArrivals();
  // A live frame was applied: whether the picture is due now (else it is kept for later).
  bool LiveFrameApplied(IRealTimeSignals& live);
  // A picture kept back is due once 0.04 s have passed since the last one asked for.
  bool KeptPictureDue();
  // Where the frame was applied: its picture recorded there, or asked for on the user-interface
  // thread when it needs that thread (PostLivePicture).
  void RecordLivePicture();
  void PostLivePicture();
  // The engine's status line, when a live picture was asked for since it was shown (posted: on
  // the user-interface thread).
  void PostLiveStatus();
  void ShowLiveStatus();
  // The model whose static trial is shown and its calibration file's point count; null for none.
  IDrawableLinkModel* StaticTrialModel(int32_t& pointCount);

  std::unique_ptr<ISceneWorkspace> workspace_;
  std::unique_ptr<Scene> scene_;
  ViewSurface* surface_ = nullptr;  // owned by its container, a child of the view
  QWidget* container_ = nullptr;    // the surface's, a child of the view
  // Made by Renderer() on the user-interface thread, before the view is first showable (so that
  // another thread that finds it showable finds the renderer made).
  mutable std::unique_ptr<ViewRenderer> renderer_;
  PictureRecorder recorder_;
  // Set by a live frame too (where it was applied); the rest of the picture state is the
  // user-interface thread's, or read under the live data lock.
  std::atomic<bool> pictureDue_{false};
  std::atomic<bool> showable_{false};
  std::atomic<int32_t> pixelWidth_{0};
  std::atomic<int32_t> pixelHeight_{0};
  bool picturePosted_ = false;
  // Pictures handed to the renderer; the one that shows the last step (the next step waits
  // until it is on the window), and whether it is still to be recorded.
  int64_t picturesRecorded_ = 0;
  int64_t stepPicture_ = 0;
  bool stepPictureWanted_ = false;
  // The last picture handed to the renderer (its fingerprint and size): a picture that draws the
  // same is not drawn again, unless the window needs it (a paint, an expose).
  uint64_t lastPicture_ = 0;
  int32_t lastWidth_ = -1, lastHeight_ = -1;
  std::atomic<bool> pictureNeeded_{true};
  int64_t picturesRepeated_ = 0;
  double recordingMsTotal_ = 0.0;
  double recordingMsLongest_ = 0.0;
  QTimer timer_;
  IFrameDriver* frameDriver_ = nullptr;
  CView3dState* previousState_ = nullptr;
  CView3dCamera* previousCamera_ = nullptr;
  std::function<void(CView3dCamera&, bool)> previousSetup_;
  std::function<void(int32_t, int32_t)> pressureFrameFollower_;
  CView3dState* state_ = nullptr;
  std::unique_ptr<CView3dState> ownState_;
  int32_t modeKey_ = 0;
  bool fastTimer_ = false;
  bool captureRate_ = true;
  bool shift_ = false;
  int32_t lastKey_ = 0;
  std::string lastDescription_;
  std::array<float, 3> pickedPosition_{0, 0, 0};
  IndexList selectedJoints_;
  RecordingSession recording_;
  int32_t waitingTicks_ = 0;
  kw::workspace::VideoRecordingRequest recordingRequest_;
  std::unique_ptr<AviWriter> avi_;
  // The last recording's end, for FinishRecording; a command waiting for it is told instead of a box.
  bool recordingWritten_ = false;
  std::string recordingOutcome_;
  bool recordingToCommand_ = false;
  // The live state below is changed under the live data lock (frames may be applied on another
  // thread).
  IRealTimeSignals* arrivals_ = nullptr;
  bool livePictureKept_ = false;
  bool liveRecordWaiting_ = false;
  bool liveStatusDue_ = false;
  bool noLiveSourceShown_ = false;
  std::string liveStateShown_;
  std::atomic<bool> livePicturePosted_{false};
  std::atomic<bool> liveStatusPosted_{false};
  QElapsedTimer livePictureAsked_;
  // Since the last live frame applied.
  QElapsedTimer liveFrameApplied_;
  std::atomic<int64_t> liveFramesApplied_{0};
  std::atomic<int64_t> livePicturesRequested_{0};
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
