#include "view3d/offscreen_scene.h"

#include <GL/gl.h>

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QSurfaceFormat>

#include "view3d/scene/scene.h"

namespace kw::view3d {

OffscreenScene::OffscreenScene() {
  QSurfaceFormat format;
  format.setRenderableType(QSurfaceFormat::OpenGL);
  format.setProfile(QSurfaceFormat::CompatibilityProfile);
  format.setDepthBufferSize(24);
  surface_ = std::make_unique<QOffscreenSurface>();
  surface_->setFormat(format);
  surface_->create();
  context_ = std::make_unique<QOpenGLContext>();
  context_->setFormat(format);
  valid_ = context_->create() && MakeCurrent();
}

OffscreenScene::~OffscreenScene() {
  if (valid_ && MakeCurrent()) {
    sink_.ContextLost();
    framebuffer_.reset();
    context_->doneCurrent();
  }
}

bool OffscreenScene::MakeCurrent() { return context_ && context_->makeCurrent(surface_.get()); }

void OffscreenScene::Render(Scene& scene, int width, int height) {
  if (!valid_ || !MakeCurrent()) return;
  if (!framebuffer_ || framebuffer_->width() != width || framebuffer_->height() != height) {
    framebuffer_ = std::make_unique<QOpenGLFramebufferObject>(width, height, QOpenGLFramebufferObject::Depth);
  }
  framebuffer_->bind();
  if (!initialised_) {
    sink_.InitializeContext();
    initialised_ = true;
  }
  sink_.BeginFrame(width, height);
  scene.Render(sink_, RenderMode::Normal, width, height);
}

QImage OffscreenScene::RenderImage(Scene& scene, int width, int height) {
  Render(scene, width, height);
  if (!valid_ || !framebuffer_) return {};
  glFinish();
  return framebuffer_->toImage();
}

}  // namespace kw::view3d
