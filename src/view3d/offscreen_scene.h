// Draws a scene without a window: an OpenGL context of its own on an offscreen surface and a
// framebuffer object of the size asked for. Used by the display tests, the benchmarks and image
// capture; it needs a platform that gives OpenGL (xcb on an X server).
#pragma once

#include <QImage>

#include <cstdint>
#include <memory>
#include <vector>

#include "view3d/gl_draw_sink.h"

class QOffscreenSurface;
class QOpenGLContext;
class QOpenGLFramebufferObject;

namespace kw::view3d {

class Scene;

class OffscreenScene {
 public:
  OffscreenScene();
  ~OffscreenScene();
  OffscreenScene(const OffscreenScene&) = delete;
  OffscreenScene& operator=(const OffscreenScene&) = delete;

  // False when no context could be made.
  bool IsValid() const { return valid_; }
  // Draws one frame of the scene into the framebuffer (made or resized as needed).
  void Render(Scene& scene, int width, int height);
  // Draws, waits for the drawing to finish, and returns the picture.
  QImage RenderImage(Scene& scene, int width, int height);
  // Draws and reads the picture as 24-bit BGR rows bottom first (an AVI frame).
  bool RenderBgrRows(Scene& scene, int width, int height, std::vector<uint8_t>& pixels);
  // A selection pass at window point (x, y) (y downwards): the hit count (-1 when the buffer
  // overflowed) and the first name of the first hit.
  int32_t Pick(Scene& scene, int x, int y, int width, int height, uint32_t& name);
  GlDrawSink& Sink() { return sink_; }

 private:
  bool MakeCurrent();
  // The context current and the framebuffer of that size bound (made or resized as needed).
  bool Bind(int width, int height);
  std::unique_ptr<QOpenGLContext> context_;
  std::unique_ptr<QOffscreenSurface> surface_;
  std::unique_ptr<QOpenGLFramebufferObject> framebuffer_;
  GlDrawSink sink_;
  bool valid_ = false;
  bool initialised_ = false;
};

}  // namespace kw::view3d
