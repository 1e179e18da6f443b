/*
 * Draws or picks a scene without a window. Each drawing call first binds context and framebuffer
 * through Bind, then opens a frame or selection on the sink and lets the scene draw into it; the
 * image methods read the framebuffer back afterwards. The context is set up on the first
 * successful Bind.
 */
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
  // The sink uses immediate mode, the matrix stack and display lists, which a core profile lacks.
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
    // The framebuffer's GL objects can only be released while their context is current, so this
    // comes before doneCurrent and before the members are destroyed.
    sink_.ContextLost();
    framebuffer_.reset();
    context_->doneCurrent();
  }
}

bool OffscreenScene::MakeCurrent() { return context_ && context_->makeCurrent(surface_.get()); }

bool OffscreenScene::Bind(int width, int height) {
  if (!valid_ || !MakeCurrent()) return false;
  if (!framebuffer_ || framebuffer_->width() != width || framebuffer_->height() != height) {
    framebuffer_ = std::make_unique<QOpenGLFramebufferObject>(width, height, QOpenGLFramebufferObject::Depth);
  }
  framebuffer_->bind();
  if (!initialised_) {
    sink_.InitializeContext();
    initialised_ = true;
  }
  return true;
}

void OffscreenScene::Render(Scene& scene, int width, int height) {
  if (!Bind(width, height)) return;
  sink_.BeginFrame(width, height);
  scene.Render(sink_, RenderMode::Normal, width, height);
}

QImage OffscreenScene::RenderImage(Scene& scene, int width, int height) {
  Render(scene, width, height);
  if (!valid_ || !framebuffer_) return {};
  glFinish();
  return framebuffer_->toImage();
}

bool OffscreenScene::RenderBgrRows(Scene& scene, int width, int height, std::vector<uint8_t>& pixels) {
  Render(scene, width, height);
  if (!valid_ || !framebuffer_) return false;
  pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
  // Packs rows without padding to match the size above. With GL's default of 4, a width of 5 would
  // take 16 bytes a row instead of 15 and overrun the vector.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_BGR, GL_UNSIGNED_BYTE, pixels.data());
  return true;
}

int32_t OffscreenScene::Pick(Scene& scene, int x, int y, int width, int height, uint32_t& name) {
  name = 0;
  if (!Bind(width, height)) return 0;
  sink_.BeginSelection(x, y, width, height);
  scene.Render(sink_, RenderMode::Selection, width, height);
  return sink_.EndSelection(name);
}

}  // namespace kw::view3d
