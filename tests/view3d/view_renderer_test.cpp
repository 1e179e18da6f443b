// The 3D view's renderer on a real OpenGL context (Xvfb, llvmpipe): a job that throws on the
// renderer's thread (it ran out of memory) throws on the job's caller, and the renderer goes on.
#include <gtest/gtest.h>

#include <QSurfaceFormat>

#include <new>
#include <stdexcept>

#include "view3d/view_renderer.h"

namespace kw::view3d {
namespace {

TEST(ViewRendererTest, AJobThatThrowsThrowsOnItsCallerAndTheNextJobRuns) {
  QSurfaceFormat format;
  format.setRenderableType(QSurfaceFormat::OpenGL);
  format.setProfile(QSurfaceFormat::CompatibilityProfile);
  format.setDepthBufferSize(24);
  format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
  ViewSurface surface(format);
  surface.resize(64, 64);
  surface.create();
  ViewRenderer renderer(&surface, format);
  if (!renderer.IsValid()) GTEST_SKIP() << "no OpenGL context here";
  EXPECT_THROW(renderer.Run([](GlDrawSink&, ReplayIds&) { throw std::bad_alloc(); }), std::bad_alloc);
  EXPECT_THROW(renderer.Run([](GlDrawSink&, ReplayIds&) { throw std::runtime_error("no image"); }), std::runtime_error);
  bool ran = false;
  renderer.Run([&ran](GlDrawSink&, ReplayIds&) { ran = true; });
  EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace kw::view3d
