#include "view3d/view3d.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QPainter>
#include <QSurfaceFormat>

#include "geometry/stroke_font.h"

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
  if (!CanShowOpenGLView()) return nullptr;
  return new CView3d(parent);
}

CView3d::CView3d(QWidget* parent, std::unique_ptr<ISceneWorkspace> workspace)
    : QOpenGLWidget(parent), workspace_(std::move(workspace)) {
  setFormat(ViewFormat());
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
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
  SetSceneBanner(*scene_);
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
  RestartTimer(kIdleTickMs);
}

CView3d::~CView3d() {
  timer_.stop();
  if (state_ != nullptr) state_->setupProjection = previousSetup_;
  if (ownState_ && g_pView3dState == ownState_.get()) {
    g_pView3dState = previousState_;
    g_pView3dCamera = previousCamera_;
  }
  makeCurrent();
  sink_.ContextLost();
  doneCurrent();
}

void CView3d::RestartTimer(int32_t milliseconds) {
  fastTimer_ = milliseconds < kIdleTickMs;
  timer_.start(std::max(milliseconds, 0));
}

void CView3d::Tick() {
  if (frameDriver_ != nullptr) frameDriver_->StepFrame();
  scene_->camera.ClearButtonDownPoint();
  update();
  const bool playing = frameDriver_ != nullptr && frameDriver_->Playing();
  RestartTimer(NextTickPeriod(scene_->framesMoved, playing, scene_->SceneMode()));
}

void CView3d::initializeGL() {
  sink_.ContextLost();
  sink_.InitializeContext();
}

void CView3d::paintGL() {
  const qreal ratio = devicePixelRatioF();
  const int w = static_cast<int>(width() * ratio), h = static_cast<int>(height() * ratio);
  sink_.BeginFrame(w, h);
  scene_->Render(sink_, RenderMode::Normal, w, h);
}

QImage CView3d::CaptureImage() { return grabFramebuffer(); }

void CView3d::mousePressEvent(QMouseEvent* event) {
  MouseButton button = MouseButton::Left;
  if (event->button() == Qt::MiddleButton) button = MouseButton::Middle;
  if (event->button() == Qt::RightButton) button = MouseButton::Right;
  const QPoint p = event->position().toPoint();
  scene_->camera.ButtonDown(button, (event->modifiers() & Qt::ShiftModifier) != 0, modeKey_, p.x(), p.y());
  QOpenGLWidget::mousePressEvent(event);
}

void CView3d::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  if (event->buttons() != Qt::NoButton && scene_->camera.MouseMove(p.x(), p.y())) {
    if (!fastTimer_ && scene_->framesMoved == 0) RestartTimer(kFastTickMs);
    update();
  }
  QOpenGLWidget::mouseMoveEvent(event);
}

void CView3d::mouseReleaseEvent(QMouseEvent* event) {
  if (event->buttons() == Qt::NoButton) scene_->camera.ButtonsReleased();
  QOpenGLWidget::mouseReleaseEvent(event);
}

void CView3d::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  modeKey_ = key >= Qt::Key_A && key <= Qt::Key_Z ? 'A' + (key - Qt::Key_A) : 0;
  QOpenGLWidget::keyPressEvent(event);
}

void CView3d::keyReleaseEvent(QKeyEvent* event) {
  modeKey_ = 0;
  QOpenGLWidget::keyReleaseEvent(event);
}

}  // namespace kw::view3d
