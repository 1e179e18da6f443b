#include "view3d/view3d.h"

#include <GL/gl.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QOpenGLFramebufferObject>
#include <QWheelEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QPainter>
#include <QSurfaceFormat>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "core/message_boxes.h"
#include "core/paths.h"
#include "core/safe_write.h"
#include "core/text_catalogue.h"
#include "data/c3d/c3d_file.h"
#include "data/motionfile/motion_file.h"
#include "pipeline/output_paths.h"
#include "platform/user_interface.h"
#include "platform_qt/image_files.h"
#include "platform_qt/post_once.h"
#include "platform_qt/unlocked_call.h"
#include "geometry/stroke_font.h"
#include "view3d/scene/pick_followers.h"
#include "view3d/view_renderer.h"
#include "workspace/document/model_windows.h"
#include "view3d/scene/target_editing.h"
#include "workspace/model_drawing.h"
#include "workspace/live_lock.h"
#include "workspace/open_close.h"
#include "workspace/real_time_signals.h"

namespace kw::view3d {

namespace {
QSurfaceFormat ViewFormat() {
  QSurfaceFormat format;
  format.setRenderableType(QSurfaceFormat::OpenGL);
  format.setProfile(QSurfaceFormat::CompatibilityProfile);
  format.setDepthBufferSize(24);
  format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
  return format;
}
}  // namespace

QImage ProgramBannerImage() {
  QImage image(512, 32, QImage::Format_RGBA8888);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  QLinearGradient band(0, 0, 512, 0);
  band.setColorAt(0, QColor(20, 60, 90, 200));
  band.setColorAt(1, QColor(20, 60, 90, 0));
  painter.fillRect(image.rect(), band);
  QFont font = painter.font();
  font.setPixelSize(22);
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(QColor(230, 240, 250));
  painter.drawText(QRect(12, 0, 500, 32), Qt::AlignVCenter | Qt::AlignLeft, "Kestrova  3D motion analysis");
  painter.end();
  return image.mirrored(false, true);  // rows bottom first
}

void SetSceneBanner(Scene& scene) {
  const QImage image = ProgramBannerImage();
  const auto* bits = image.constBits();
  scene.SetBannerImage(image.width(), image.height(), std::vector<uint8_t>(bits, bits + image.sizeInBytes()));
}

bool CanShowOpenGLView() {
  if (QGuiApplication::platformName() == "offscreen" || QGuiApplication::platformName() == "minimal") return false;
  QOffscreenSurface surface;
  surface.setFormat(ViewFormat());
  surface.create();
  QOpenGLContext context;
  context.setFormat(ViewFormat());
  return context.create() && context.makeCurrent(&surface);
}

QWidget* CreateView3d(QWidget* parent) {
  // The OpenGL driver is loaded when the view is first drawn (it may never be shown).
  if (QGuiApplication::platformName() == "offscreen" || QGuiApplication::platformName() == "minimal") return nullptr;
  return new CView3d(parent);
}

CView3d::CView3d(QWidget* parent, std::unique_ptr<ISceneWorkspace> workspace)
    : QWidget(parent), workspace_(std::move(workspace)) {
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  // The pictures are on the window of the renderer, which covers the view and lets input through.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  surface_ = new ViewSurface(ViewFormat());
  QWidget* container = QWidget::createWindowContainer(surface_, this);
  container->setFocusPolicy(Qt::NoFocus);
  container->setMouseTracking(true);
  container_ = container;
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(container);
  surface_->exposed = [this] {
    NoteShowable();
    pictureNeeded_ = true;
    RequestPicture();
  };
  if (!workspace_) workspace_ = std::make_unique<DocumentSceneWorkspace>();
  // The view's state: the one already published (the frame's) or its own, then published.
  previousState_ = g_pView3dState;
  previousCamera_ = g_pView3dCamera;
  if (g_pView3dState != nullptr) {
    state_ = g_pView3dState;
  } else {
    ownState_ = std::make_unique<CView3dState>();
    state_ = ownState_.get();
    g_pView3dState = state_;
    g_pView3dCamera = &state_->camera;
  }
  scene_ = std::make_unique<Scene>(*state_, *workspace_);
  previousSetup_ = state_->setupProjection;
  Scene* scene = scene_.get();
  state_->setupProjection = [scene](CView3dCamera&, bool) { scene->camera.PrepareBaseRotation(); };
  // The live stream is followed exactly while the scene is the real-time one.
  scene_->hooks.sceneModeSet = [this](int32_t mode) {
    if (mode == kSceneRealTime) FollowFrameArrivals();
    else StopFollowingFrameArrivals();
  };
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
  RestartTimer(kIdleTickMs);
  kw::workspace::SetAnimationView(this);
}

CView3d::~CView3d() {
  timer_.stop();
  StopFollowingFrameArrivals();
  if (&kw::workspace::AnimationView() == this) kw::workspace::SetAnimationView(nullptr);
  if (avi_) avi_->Close();
  if (state_ != nullptr) state_->setupProjection = previousSetup_;
  if (ownState_ && g_pView3dState == ownState_.get()) {
    g_pView3dState = previousState_;
    g_pView3dCamera = previousCamera_;
  }
  // The renderer goes before its window.
  surface_->exposed = nullptr;
  renderer_.reset();
}

ViewRenderer& CView3d::Renderer() const {
  if (renderer_) return *renderer_;
  auto* view = const_cast<CView3d*>(this);
  // The banner's picture is drawn once, for the first picture that could show it.
  {
    const kw::workspace::LiveLockGuard live;
    SetSceneBanner(*view->scene_);
  }
  renderer_ = std::make_unique<ViewRenderer>(surface_, ViewFormat());
  renderer_->pictureShown = [view] {
    if (view->pictureDue_) view->PostPicture();
  };
  if (!renderer_->IsValid()) {
    // No OpenGL here after all: the view says what it would show, as the frame's placeholder does.
    auto* label = new QLabel("3D animation view", view);
    label->setAlignment(Qt::AlignCenter);
    label->setFrameShape(QFrame::StyledPanel);
    view->layout()->addWidget(label);
    container_->hide();
  }
  return *renderer_;
}

QOpenGLContext* CView3d::context() const { return Renderer().IsValid() ? Renderer().Context() : nullptr; }
int64_t CView3d::PicturesShown() const { return renderer_ ? renderer_->PicturesShown() : 0; }
double CView3d::DrawingMsTotal() const { return renderer_ ? renderer_->DrawingMsTotal() : 0.0; }
double CView3d::DrawingMsLongest() const { return renderer_ ? renderer_->DrawingMsLongest() : 0.0; }
int32_t CView3d::PicturesPending() const { return renderer_ ? renderer_->PicturesPending() : 0; }
const std::string& CView3d::GlVendor() const { return Renderer().Sink().Vendor(); }
const std::string& CView3d::GlRenderer() const { return Renderer().Sink().Renderer(); }
const std::string& CView3d::GlVersion() const { return Renderer().Sink().Version(); }
const std::string& CView3d::GluVersion() const { return Renderer().Sink().GluVersion(); }

void CView3d::RestartTimer(int32_t milliseconds) {
  fastTimer_ = milliseconds < kIdleTickMs;
  timer_.start(std::max(milliseconds, 0));
}

void CView3d::NoteShowable() {
  const qreal ratio = devicePixelRatioF();
  pixelWidth_ = static_cast<int>(width() * ratio);
  pixelHeight_ = static_cast<int>(height() * ratio);
  showable_ = Showable();
}

void CView3d::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  NoteShowable();
}

void CView3d::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  NoteShowable();
}

void CView3d::Tick() {
  const kw::workspace::LiveLockGuard live;
  NoteShowable();
  // In the real-time scene no stored file animates: the frame driver rests.
  const bool realTime = scene_->SceneMode() == kSceneRealTime;
  // The frames step once the picture of the last step is on the window (each one is seen), or
  // at every tick while a recording takes its own pictures.
  const bool showable = Showable();
  const bool stepShown = !stepPictureWanted_ && PicturesShown() >= stepPicture_;
  if (frameDriver_ != nullptr && !realTime && (!showable || stepShown || recording_.Armed())) {
    if (recording_.Armed()) {
      frameDriver_->StepOneFrame();
    } else {
      frameDriver_->StepFrame();
    }
    stepPictureWanted_ = showable;
    if (showable) RequestPicture();
  }
  scene_->camera.ClearButtonDownPoint();
  if (recording_.Armed()) RecordTick();
  if (RealTimeStep()) {
    ShowLiveStatus();
    RequestPicture();
  }
  const bool playing = !realTime && frameDriver_ != nullptr && frameDriver_->Playing();
  int32_t period = NextTickPeriod(scene_->framesMoved, playing, scene_->SceneMode());
  // A recording takes its pictures itself, one frame a tick: as fast as they are drawn.
  if (recording_.Armed()) period = kFastTickMs;
  if (realTime) {
    // Only a data-capture plug-in's frames are fetched at the ticks; frames that arrive by
    // themselves, and no source at all, leave the tick at the display's pace, to draw a picture
    // kept back or a change of the source's state.
    IRealTimeSignals* source = kw::workspace::RealTimeSignals();
    const bool polled = source != nullptr && source->HasLiveSource() && !source->AppliesOnArrival();
    period = polled ? kFastTickMs : kDisplayTickMs;
  }
  RestartTimer(period);
}

bool CView3d::RealTimeStep() {
  const kw::workspace::LiveLockGuard guard;
  if (scene_->SceneMode() != kSceneRealTime) {
    StopFollowingFrameArrivals();
    return true;
  }
  FollowFrameArrivals();
  IRealTimeSignals* live = kw::workspace::RealTimeSignals();
  // A change of what the scene says of the source (a stream that stalls or recovers) is drawn.
  const std::string state = live != nullptr ? live->SourceStateText() : std::string();
  const bool stateChanged = state != liveStateShown_;
  liveStateShown_ = state;
  // Without a live source the view says to choose one: drawn once, the picture stays.
  if (live == nullptr || !live->HasLiveSource()) {
    const bool changed = !noLiveSourceShown_;
    noLiveSourceShown_ = true;
    return changed || stateChanged;
  }
  noLiveSourceShown_ = false;
  // The streaming client's frames were applied as they came, and the thread that applies them
  // records a picture kept back with the next one: the tick records it only once they pause (on
  // this thread, under the live data lock, a recording would hold the frames back).
  if (live->AppliesOnArrival()) {
    const bool framesComing = liveFrameApplied_.isValid() && liveFrameApplied_.elapsed() < 40;
    return (!framesComing && KeptPictureDue()) || stateChanged;
  }
  // A plug-in's frame is fetched and applied now; the picture follows at most every 0.04 s of
  // stream time.
  if (!live->StepFrame()) return KeptPictureDue() || stateChanged;
  return LiveFrameApplied(*live) || stateChanged;
}

void CView3d::FollowFrameArrivals() {
  const kw::workspace::LiveLockGuard guard;
  IRealTimeSignals* live = kw::workspace::RealTimeSignals();
  if (live == arrivals_) return;
  StopFollowingFrameArrivals();
  if (live == nullptr) return;
  arrivals_ = live;
  liveFramesApplied_ = 0;
  livePicturesRequested_ = 0;
  // The handler runs where the frame was applied (the frame socket's thread, with the live data
  // lock held), and so does the recording of its picture: the user-interface thread, busy or
  // not, is not waited for.
  live->SetFrameAppliedHandler([this] {
    IRealTimeSignals* engine = kw::workspace::RealTimeSignals();
    if (engine != arrivals_ || engine == nullptr) return;
    // A picture due while the renderer was still drawing the one before is recorded with the
    // first frame after it is free.
    if (LiveFrameApplied(*engine) || liveRecordWaiting_) RecordLivePicture();
  });
}

void CView3d::StopFollowingFrameArrivals() {
  const kw::workspace::LiveLockGuard guard;
  noLiveSourceShown_ = false;
  liveStateShown_.clear();
  // Only the engine still published is told (a destroyed one has unpublished itself).
  if (arrivals_ != nullptr && kw::workspace::RealTimeSignals() == arrivals_) arrivals_->SetFrameAppliedHandler(nullptr);
  arrivals_ = nullptr;
  livePictureKept_ = false;
  liveRecordWaiting_ = false;
}

bool CView3d::LiveFrameApplied(IRealTimeSignals& live) {
  ++liveFramesApplied_;
  liveFrameApplied_.start();
  if (!scene_->TakeRealTimeFrame(live.FrameTime())) {
    livePictureKept_ = true;
    return false;
  }
  livePictureKept_ = false;
  // The full-screen display may hold its picture until its event count is reached.
  if (live.TwoDimensionalLayout() && !live.PanelsDue()) return false;
  livePictureAsked_.start();
  ++livePicturesRequested_;
  liveStatusDue_ = true;
  return true;
}

bool CView3d::KeptPictureDue() {
  if (!livePictureKept_ || (livePictureAsked_.isValid() && livePictureAsked_.elapsed() < 40)) return false;
  livePictureKept_ = false;
  livePictureAsked_.start();
  ++livePicturesRequested_;
  liveStatusDue_ = true;
  return true;
}

void CView3d::RecordLivePicture() {
  // The status line, and a picture that needs the user-interface thread (a scene mode to take, a
  // window not shown), follow there; a picture still on its way is followed by this one when it
  // is on the window.
  liveRecordWaiting_ = false;
  if (scene_->SceneModeRequested() || !showable_.load()) {
    PostLivePicture();
    return;
  }
  PostLiveStatus();
  if (PicturesPending() > 0) {
    // The next frame records it; without one, the tick draws it once 0.04 s have passed.
    liveRecordWaiting_ = true;
    livePictureKept_ = true;
    return;
  }
  pictureDue_ = false;
  livePictureKept_ = false;
  RecordPicture(pixelWidth_.load(), pixelHeight_.load());
}

void CView3d::PostLiveStatus() {
  // The line is copied under the live data lock and shown without it.
  kw::platform::PostOnceUnlocked(this, liveStatusPosted_, [this] {
    std::string text;
    {
      const kw::workspace::LiveLockGuard guard;
      IRealTimeSignals* live = kw::workspace::RealTimeSignals();
      if (!liveStatusDue_ || live == nullptr) return;
      liveStatusDue_ = false;
      text = live->StatusText();
    }
    kw::workspace::Views().SetStatusText(text);
  });
}

void CView3d::PostLivePicture() {
  // One request on its way is enough: it draws the newest frame.
  kw::platform::PostOnce(this, livePicturePosted_, [this] {
    const kw::workspace::LiveLockGuard guard;
    ShowLiveStatus();
    RequestPicture();
  });
}

void CView3d::ShowLiveStatus() {
  if (!liveStatusDue_) return;
  liveStatusDue_ = false;
  if (IRealTimeSignals* live = kw::workspace::RealTimeSignals()) kw::workspace::Views().SetStatusText(live->StatusText());
}

void CView3d::paintEvent(QPaintEvent*) {
  // A paint (repaint: at once) records the picture now, after any still on its way.
  pictureDue_ = true;
  pictureNeeded_ = true;
  DrawPicture(true);
}

bool CView3d::Showable() const { return isVisible() && surface_->isExposed() && Renderer().IsValid(); }

void CView3d::RequestPicture() {
  pictureDue_ = true;
  if (PicturesPending() == 0) PostPicture();
}

void CView3d::PostPicture() {
  if (picturePosted_) return;
  picturePosted_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        picturePosted_ = false;
        DrawPicture();
      },
      Qt::QueuedConnection);
}

void CView3d::DrawPicture(bool now) {
  // The scene is read while no live frame changes it.
  const kw::workspace::LiveLockGuard live;
  // A picture still on its way: the next one follows it (pictureShown); a window not shown:
  // the picture waits for it to be exposed.
  if (!pictureDue_ || (!now && PicturesPending() > 0) || !Showable()) return;
  pictureDue_ = false;
  const qreal ratio = devicePixelRatioF();
  RecordPicture(static_cast<int>(width() * ratio), static_cast<int>(height() * ratio));
}

void CView3d::RecordPicture(int32_t w, int32_t h) {
  QElapsedTimer timer;
  timer.start();
  // Outside the live scene (whose pictures follow its frames) a picture like the one on the
  // window leaves the window as it is: a view nothing changed in draws nothing.
  const bool compared = scene_->SceneMode() != kSceneRealTime;
  recorder_.Start(false, compared);
  scene_->Render(recorder_, RenderMode::Normal, w, h);
  RecordedPicture picture = recorder_.Take();
  const bool needed = pictureNeeded_.exchange(false);
  const bool same = compared && !picture.ChangesSink() && picture.Fingerprint() == lastPicture_ &&
                    w == lastWidth_ && h == lastHeight_;
  if (same && needed) ++picturesRepeated_;
  if (!same || needed) {
    lastPicture_ = picture.Fingerprint();
    lastWidth_ = compared ? w : -1;
    lastHeight_ = h;
    Renderer().Show(std::move(picture), w, h);
    ++picturesRecorded_;
  }
  if (stepPictureWanted_) {
    stepPicture_ = picturesRecorded_;
    stepPictureWanted_ = false;
  }
  const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
  recordingMsTotal_ += ms;
  recordingMsLongest_ = std::max(recordingMsLongest_, ms);
}

QImage CView3d::CaptureImage() {
  const qreal ratio = devicePixelRatioF();
  return RenderToImage(static_cast<int32_t>(width() * ratio), static_cast<int32_t>(height() * ratio));
}

bool CView3d::RenderOffscreen(int32_t w, int32_t h, const std::function<void(QOpenGLFramebufferObject&)>& read) {
  if (w <= 0 || h <= 0 || !Renderer().IsValid()) return false;
  RecordedPicture picture;
  {
    const kw::workspace::LiveLockGuard live;
    recorder_.Start(false);
    scene_->Render(recorder_, RenderMode::Normal, w, h);
    picture = recorder_.Take();
  }
  bool drawn = false;
  Renderer().Run([&](GlDrawSink& sink, ReplayIds& ids) {
    QOpenGLFramebufferObject framebuffer(w, h, QOpenGLFramebufferObject::Depth);
    if (framebuffer.isValid()) framebuffer.bind();
    // Replayed whatever the framebuffer: the lists and textures it makes are the recorder's.
    sink.BeginFrame(w, h);
    picture.Replay(sink, ids);
    if (!framebuffer.isValid()) return;
    glFinish();
    read(framebuffer);
    framebuffer.release();
    drawn = true;
  });
  return drawn;
}

QImage CView3d::RenderToImage(int32_t w, int32_t h) {
  QImage image;
  RenderOffscreen(w, h, [&](QOpenGLFramebufferObject& framebuffer) { image = framebuffer.toImage(); });
  return image.isNull() ? image : image.convertToFormat(QImage::Format_RGB32);
}

bool CView3d::CaptureImage(const std::string& path, int32_t w, int32_t h, std::string& written, std::string& error) {
  kw::core::PreparedWrite prepared;
  if (!PrepareImage(path, w, h, {}, prepared, written, error)) return false;
  if (const kw::core::SafeWriteResult result = prepared.Commit(); !result) {
    written.clear();
    error = !result.reason.empty() ? result.reason : result.error ? result.error.message() : "the file could not be written";
    return false;
  }
  return true;
}

bool CView3d::PrepareImage(const std::string& path, int32_t w, int32_t h, const std::string& stamp,
                           kw::core::PreparedWrite& prepared, std::string& written, std::string& error) {
  written.clear();
  // The format follows the last four characters of the path; anything else is written as JPEG
  // with ".jpg" appended.
  std::string target = path;
  std::string extension = path.size() >= 4 ? path.substr(path.size() - 4) : std::string();
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::string format;
  if (extension == ".jpg" || extension == ".png" || extension == ".gif" || extension == ".bmp") {
    format = extension.substr(1);
  } else {
    target += ".jpg";
    format = "jpg";
  }
  const QImage image = RenderToImage(w, h);
  if (image.isNull()) {
    error = "the 3D view could not draw an image of " + std::to_string(w) + " x " + std::to_string(h) + " pixels";
    return false;
  }
  if (const kw::core::SafeWriteResult result = kw::platform::PrepareImageFile(image, target, format, stamp, prepared);
      !result) {
    error = !result.reason.empty() ? result.reason
            : result.error        ? result.error.message()
                                  : "the file could not be written";
    return false;
  }
  written = prepared.RequestedPath();  // an image written beside another goes where that places it
  return true;
}

std::string CView3d::ImageStamp(const std::string& bytes) const { return kw::platform::ImageStampOf(bytes); }

bool CView3d::ArmRecording(const kw::workspace::VideoRecordingRequest& request, std::string& error) {
  if (recording_.Armed()) {
    error = "a recording is already armed";
    return false;
  }
  if (request.width < 4 || request.height < 1 || request.divisor < 1) {
    error = "the output size must be at least 4 x 1 pixels and the divisor at least 1";
    return false;
  }
  if (CheckPathFolder(request.videoPath) < 0) {
    error = "its folder does not exist";
    return false;
  }
  {
    // Nothing is recorded for a file that could not replace its target (the window's guard, or the
    // running command's, which says so in its log; a link in a loop of links, a folder).
    const kw::pipeline::ScopedOpenFileGuard keepOpenFiles;
    if (const kw::core::SafeWriteResult refusal = kw::core::SafeWriteRefusal(request.videoPath); !refusal) {
      error = refusal.Reason();
      return false;
    }
  }
  ZIdCapDataFile* file = workspace_->ActiveFile();
  const float rate = file != nullptr ? file->GetPointRate() : 1.0f;
  recordingRequest_ = request;
  recordingWritten_ = false;
  recordingOutcome_.clear();
  avi_ = std::make_unique<AviWriter>(request.videoPath, AviTimingFor(rate, request.divisor));
  recording_.Arm(request.startFrame, request.endFrame, request.divisor);
  waitingTicks_ = 0;
  scene_->framesMoved = 1;
  if (!fastTimer_) RestartTimer(kFastTickMs);
  return true;
}

void CView3d::RecordTick() {
  ZIdCapDataFile* file = workspace_->ActiveFile();
  const bool playing = frameDriver_ == nullptr || frameDriver_->Playing();
  // Stopping, another scene mode or another (or no) active file ends the recording.
  if (file == nullptr || file->GetFileName() != recordingRequest_.fileName || scene_->SceneMode() != kSceneAnimation ||
      !playing) {
    StopRecording("The recording of " + recordingRequest_.videoPath +
                      " stopped before its last frame; the file was not written.",
                  true);
    return;
  }
  const RecordingSession::Step step = recording_.OnFrame(scene_->currentFrame);
  // The play range may never reach the start frame: give up after a whole pass of the file.
  if (step == RecordingSession::Step::waiting && ++waitingTicks_ > file->PointFrames() + 2) {
    StopRecording("The recording of " + recordingRequest_.videoPath + " stopped: the animation never reached frame " +
                      std::to_string(recordingRequest_.startFrame) + ".",
                  true);
    return;
  }
  const bool write = step == RecordingSession::Step::write || step == RecordingSession::Step::writeAndFinish;
  if (write) {
    const int32_t w = AviFrameWidth(recordingRequest_.width), h = recordingRequest_.height;
    bool added = false;
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
    if (RenderOffscreen(w, h, [&](QOpenGLFramebufferObject&) {
          glPixelStorei(GL_PACK_ALIGNMENT, 1);
          glReadPixels(0, 0, w, h, GL_BGR, GL_UNSIGNED_BYTE, pixels.data());  // rows bottom first
        })) {
      const AviWriter::AddResult result = avi_->AddFrame(pixels.data(), w, h);
      if (result == AviWriter::AddResult::full) {
        StopRecording("The video " + recordingRequest_.videoPath +
                      " reached 1 GB; the recording stopped and the file holds the frames written so far.");
        return;
      }
      added = result == AviWriter::AddResult::added;
    }
    if (!added) {
      const std::string reason = avi_->Error().empty() ? std::string("the frame could not be drawn") : avi_->Error();
      StopRecording("The video " + recordingRequest_.videoPath + " could not be recorded: " + reason, true);
      return;
    }
  }
  if (step == RecordingSession::Step::writeAndFinish || step == RecordingSession::Step::finish) {
    StopRecording(GetMessageText(21035).empty() ? "AVI Capture completed." : GetMessageText(21035));
  }
}

void CView3d::StopRecording(const std::string& message, bool error) {
  const bool wasArmed = recording_.Armed() || avi_ != nullptr;
  recording_.Disarm();
  std::string text = message;
  bool written = false;
  if (avi_) {
    const bool wrote = avi_->FrameCount() > 0;
    if (error) {
      avi_->Discard();
    } else if (!wrote) {
      avi_->Discard();
      text = "The video " + recordingRequest_.videoPath + " was not written: no frame was recorded.";
      error = true;
    } else if (!avi_->Close()) {
      text = "The video " + recordingRequest_.videoPath + " could not be written: " + avi_->Error();
      error = true;
    } else {
      written = true;
    }
    avi_.reset();
  }
  if (wasArmed) {
    recordingWritten_ = written;
    recordingOutcome_ = text.empty() ? "The recording of " + recordingRequest_.videoPath + " was stopped." : text;
  }
  if (!wasArmed || text.empty()) return;
  if (frameDriver_ != nullptr) scene_->framesMoved = 0;
  kw::workspace::Views().SetStatusText(text);
  if (recordingToCommand_) return;  // the command waiting says it in its log
  kw::platform::MessageBoxRequest box;
  box.text = text;
  box.style = kw::platform::MB_OK | (error ? kw::platform::MB_ICONERROR : kw::platform::MB_ICONINFORMATION);
  kw::platform::UserInterface().ShowMessageBox(box);
}

bool CView3d::FinishRecording(std::string& outcome) {
  if (recording_.Armed()) {
    // The view's ticks go on while the command waits; a view that stops drawing frames ends it.
    constexpr auto kStalled = std::chrono::seconds(10);
    recordingToCommand_ = true;
    QEventLoop wait;
    QTimer poll;
    int32_t lastFrame = scene_->currentFrame, lastCount = -1;
    auto lastChange = std::chrono::steady_clock::now();
    connect(&poll, &QTimer::timeout, &wait, [&] {
      if (!recording_.Armed()) {
        wait.quit();
        return;
      }
      const int32_t count = avi_ != nullptr ? avi_->FrameCount() : 0;
      if (scene_->currentFrame != lastFrame || count != lastCount) {
        lastFrame = scene_->currentFrame;
        lastCount = count;
        lastChange = std::chrono::steady_clock::now();
      } else if (std::chrono::steady_clock::now() - lastChange > kStalled) {
        StopRecording("The recording of " + recordingRequest_.videoPath +
                          " stopped: the 3D view drew no frame for 10 s; the file was not written.",
                      true);
        wait.quit();
      }
    });
    poll.start(20);
    if (recording_.Armed()) wait.exec();
    recordingToCommand_ = false;
  }
  outcome = recordingOutcome_;
  return recordingWritten_;
}

PickHits CView3d::SelectionPass(int32_t x, int32_t y) {
  if (!Renderer().IsValid()) return {};
  const qreal ratio = devicePixelRatioF();
  const int w = static_cast<int>(width() * ratio), h = static_cast<int>(height() * ratio);
  RecordedPicture pass;
  {
    const kw::workspace::LiveLockGuard live;
    recorder_.Start(true);
    scene_->Render(recorder_, RenderMode::Selection, w, h);
    pass = recorder_.Take();
  }
  uint32_t name = 0;
  int32_t hits = 0;
  Renderer().Run([&](GlDrawSink& sink, ReplayIds& ids) {
    sink.BeginSelection(static_cast<int32_t>(x * ratio), static_cast<int32_t>(y * ratio), w, h);
    pass.Replay(sink, ids);
    hits = sink.EndSelection(name);
  });
  std::array<std::array<int32_t, 2>, 6> ranges{};
  for (int32_t r = 0; r < 6; ++r) scene_->GetPickRange(r + 1, ranges[static_cast<size_t>(r)][0], ranges[static_cast<size_t>(r)][1]);
  return HitsFromName(ranges, hits, name);
}

int32_t CView3d::PickAt(bool keepExisting, int32_t x, int32_t y) {
  const PickHits hits = SelectionPass(x, y);
  SelectionLists lists;
  lists.targets = scene_->selectedTargets;
  lists.landmarks = scene_->selectedLandmarks;
  lists.segments = scene_->selectedSegments;
  lists.muscles = scene_->highlightedMuscles;
  lists.joints = selectedJoints_;
  const PickOutcome outcome = kw::view3d::PickAt(lists, hits, shift_, keepExisting);
  scene_->selectedTargets = lists.targets;
  scene_->selectedLandmarks = lists.landmarks;
  scene_->selectedSegments = lists.segments;
  scene_->highlightedMuscles = lists.muscles;
  selectedJoints_ = lists.joints;
  if (hits.hitCount > 0) {
    const kw::view3d::PickedPoint point = kw::view3d::PickedPointOf(outcome, *workspace_, scene_->currentFrame);
    pickedPosition_ = point.position;
    kw::view3d::FollowPick(outcome, point, kw::view3d::PickFollowers());
    // The target tree marks a picked target.
    IModelWindows& windows = kw::document::ModelWindows();
    if (outcome.kind == PickKind::target && windows.IsVisible(ModelWindow::TargetTreeBar)) windows.SyncTargetTree();
  }
  RequestPicture();
  return outcome.result;
}

bool CView3d::DescribePickedItem(int32_t x, int32_t y) {
  IDrawableLinkModel* model = workspace_->ActiveModel();
  ZIdCapDataFile* file = workspace_->ActiveFile();
  if (model == nullptr || !model->HasStaticCalibration() || model->SegmentCount() < 2) {
    RequestPicture();
    return false;
  }
  const PickHits hits = SelectionPass(x, y);
  PickDescription d;
  if (hits.hitCount > 0) {
    if (hits.target >= 0 && file != nullptr) {
      d.kind = PickKind::target;
      d.name = file->GetTargetName(hits.target);
      const int32_t frame = std::max(1, scene_->currentFrame);
      float p[3];
      for (int c = 0; c < 3; ++c) p[c] = file->GetTargetSample(hits.target, frame, c, false);
      if (p[0] != -999999.0f) {
        d.hasPosition = true;
        std::copy(p, p + 3, d.position);
        if (!scene_->selectedTargets.empty()) {
          const int32_t selected = scene_->selectedTargets.back();
          float q[3];
          for (int c = 0; c < 3; ++c) q[c] = file->GetTargetSample(selected, frame, c, false);
          if (q[0] != -999999.0f) {
            d.hasDistance = true;
            d.distance = std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) +
                                   (p[2] - q[2]) * (p[2] - q[2]));
          }
        }
      }
    } else if (hits.segment >= 0) {
      DrawnSegment segment;
      if (model->GetSegment(hits.segment, segment)) {
        d.kind = PickKind::segment;
        d.name = segment.name;
      }
    } else if (hits.landmark >= 0) {
      d.kind = PickKind::landmark;
      d.name = model->LandmarkName(hits.landmark);
    } else if (hits.muscle >= 0) {
      d.kind = PickKind::muscle;
      d.name = model->MuscleName(hits.muscle);
    } else if (hits.joint >= 0) {
      d.kind = PickKind::joint;
      d.name = std::to_string(hits.joint);
    }
    if (d.kind == PickKind::none) return false;
  }
  lastDescription_ = DescribePick(d);
  kw::workspace::Views().SetStatusText(lastDescription_);
  return d.kind != PickKind::none;
}

int32_t VirtualKeyOf(int key) {
  switch (key) {
    case Qt::Key_Shift: return kKeyShift;
    case Qt::Key_Left: return kKeyLeft;
    case Qt::Key_Up: return kKeyUp;
    case Qt::Key_Right: return kKeyRight;
    case Qt::Key_Down: return kKeyDown;
    case Qt::Key_Delete: return kKeyDelete;
    default: break;
  }
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return 'A' + (key - Qt::Key_A);
  return 0;
}

void CView3d::mousePressEvent(QMouseEvent* event) {
  MouseButton button = MouseButton::Left;
  if (event->button() == Qt::MiddleButton) button = MouseButton::Middle;
  if (event->button() == Qt::RightButton) button = MouseButton::Right;
  const QPoint p = event->position().toPoint();
  shift_ = (event->modifiers() & Qt::ShiftModifier) != 0;
  if (button != MouseButton::Middle) {
    // Described first, so that a distance is measured from the selection before the click.
    DescribePickedItem(p.x(), p.y());
    PickAt(false, p.x(), p.y());
  }
  scene_->camera.ButtonDown(button, shift_, modeKey_, p.x(), p.y());
  QWidget::mousePressEvent(event);
}

void CView3d::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  if (event->buttons() != Qt::NoButton && scene_->camera.MouseMove(p.x(), p.y())) {
    if (!fastTimer_ && scene_->framesMoved == 0) RestartTimer(kFastTickMs);
    RequestPicture();
  } else if (event->buttons() == Qt::NoButton) {
    const int32_t mode = scene_->SceneMode();
    if (mode != kSceneAnimation && mode != kSceneAxes && mode != kSceneRealTime) DescribePickedItem(p.x(), p.y());
  }
  QWidget::mouseMoveEvent(event);
}

void CView3d::mouseReleaseEvent(QMouseEvent* event) {
  if (event->buttons() == Qt::NoButton) scene_->camera.ButtonsReleased();
  QWidget::mouseReleaseEvent(event);
}

void CView3d::wheelEvent(QWheelEvent* event) {
  state_->camera.zoom = WheelZoom(state_->camera.zoom, event->angleDelta().y());
  scene_->camera.SaveCamera();
  RequestPicture();
  event->accept();
}

void CView3d::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  NoteShowable();
  if (!fastTimer_) RestartTimer(kFastTickMs);
}

IDrawableLinkModel* CView3d::StaticTrialModel(int32_t& pointCount) {
  IDrawableLinkModel* model = workspace_->ActiveModel();
  if (model == nullptr || !model->HasStaticCalibration()) return nullptr;
  ZIdCapDataFile* file = workspace_->FindFileByPath(model->CalibrationFilePath());
  if (file == nullptr) return nullptr;
  pointCount = file->m_PointsUsed;
  return model;
}

bool CView3d::EditStaticTrial(int32_t key, int32_t repeat) {
  int32_t points = 0;
  IDrawableLinkModel* model = StaticTrialModel(points);
  TargetEditModel edits;
  if (model == nullptr || !model->ReadTargetEdits(points, edits)) return false;
  std::vector<std::string> messages;
  auto tell = [](const std::string& text, unsigned style) {
    kw::platform::MessageBoxRequest box;
    box.text = text;
    box.style = style;
    return kw::platform::UserInterface().ShowMessageBox(box);
  };
  bool changed = false;
  if (key == kKeyDelete) {
    auto confirm = [&](const std::string& question) {
      return tell(question, kw::platform::MB_YESNO | kw::platform::MB_ICONEXCLAMATION) == kw::platform::IDYES;
    };
    changed = DeleteSelectedVirtualTargets(edits, scene_->selectedTargets, confirm, messages);
  } else {
    changed = NudgeSelection(edits, scene_->selectedTargets, scene_->selectedLandmarks, key, std::max(repeat, 1),
                             shift_, scene_->SceneMode(), messages);
  }
  for (const std::string& message : messages) tell(message, kw::platform::MB_OK | kw::platform::MB_ICONEXCLAMATION);
  if (!changed) return false;
  model->WriteTargetEdits(edits);
  if (key == kKeyDelete) {
    kw::workspace::Views().RefreshSegmentLists();
    kw::workspace::Views().RebuildTargetTree();
  }
  const std::string info = TargetInfo();
  if (!info.empty()) kw::workspace::Views().SetStatusText(info);
  if (!fastTimer_) RestartTimer(kFastTickMs);
  RequestPicture();
  return true;
}

std::string CView3d::TargetInfo() {
  const int32_t mode = scene_->SceneMode();
  if (mode == kSceneAnimation || mode == kSceneSimulation || mode == kSceneWalker || !workspace_->StaticTrialShown())
    return {};
  int32_t points = 0;
  IDrawableLinkModel* model = StaticTrialModel(points);
  TargetEditModel edits;
  if (model == nullptr || !model->ReadTargetEdits(points, edits)) return {};
  return TargetInfoText(edits, scene_->selectedTargets);
}

void CView3d::keyPressEvent(QKeyEvent* event) {
  const int32_t key = VirtualKeyOf(event->key());
  modeKey_ = key >= 'A' && key <= 'Z' ? key : 0;
  if (scene_->SceneMode() != kSceneAnimation) {
    if (key == kKeyShift) shift_ = true;
    if (key == 'S') scene_->framesMoved = scene_->framesMoved != 0 ? 0 : 1;
    if ((key >= kKeyLeft && key <= kKeyDown) || key == kKeyDelete) {
      if ((event->modifiers() & Qt::ShiftModifier) != 0) shift_ = true;
      EditStaticTrial(key, event->count());
    }
  }
  lastKey_ = key;
  QWidget::keyPressEvent(event);
}

void CView3d::keyReleaseEvent(QKeyEvent* event) {
  if (scene_->SceneMode() != kSceneAnimation && VirtualKeyOf(event->key()) == kKeyShift) shift_ = false;
  modeKey_ = 0;
  lastKey_ = 0;
  QWidget::keyReleaseEvent(event);
}

}  // namespace kw::view3d
