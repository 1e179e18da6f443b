// Where the 3D view's pictures are drawn: an OpenGL context with the view's draw sink, the view's
// own window (a native window of the OpenGL format, which input passes through to the view) and
// an offscreen surface, on a thread of their own where the platform allows OpenGL off the
// user-interface thread (else everything is done at once on the caller's). The view records each
// picture on the user-interface thread and hands it here; the window shows it while the
// user-interface thread goes on, so that a live frame arriving meanwhile is applied at once.
// Pictures and jobs are done in the order given; a job (a selection pass, an image) returns when
// it is done.
#pragma once

#include <QObject>
#include <QSurfaceFormat>
#include <QWindow>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>

#include "view3d/gl_draw_sink.h"
#include "view3d/scene/recorded_picture.h"

class QOffscreenSurface;
class QOpenGLContext;
class QThread;

namespace kw::view3d {

// The view's window: it shows the pictures and takes no input (the view beneath gets it); it
// says when it was exposed, hidden or resized.
class ViewSurface : public QWindow {
 public:
  explicit ViewSurface(const QSurfaceFormat& format);
  std::function<void()> exposed;

 protected:
  void exposeEvent(QExposeEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
};

class ViewRenderer {
 public:
  // surface: the window pictures are shown on (not owned; it outlives the renderer).
  ViewRenderer(ViewSurface* surface, const QSurfaceFormat& format);
  ~ViewRenderer();
  ViewRenderer(const ViewRenderer&) = delete;
  ViewRenderer& operator=(const ViewRenderer&) = delete;

  // False when no context could be made (nothing is drawn then).
  bool IsValid() const { return valid_; }
  QOpenGLContext* Context() const { return context_.get(); }
  // Whether pictures are drawn on a thread of their own.
  bool Threaded() const { return thread_ != nullptr; }
  // The texts the driver reported when the context was set up.
  const GlDrawSink& Sink() const { return sink_; }

  // Shows the picture on the window at width x height pixels; pictureShown follows on the
  // user-interface thread once it is on the window.
  void Show(RecordedPicture picture, int32_t width, int32_t height);
  // Pictures handed to Show and not yet on the window.
  int32_t PicturesPending() const { return pending_.load(); }
  std::function<void()> pictureShown;
  // Runs job with the context current on the offscreen surface (after the pictures before it);
  // returns when it is done, throwing what the job threw (it ran out of memory) on the caller. A
  // picture whose drawing throws is not shown; the pictures after it are.
  void Run(const std::function<void(GlDrawSink&, ReplayIds&)>& job);

  // Pictures shown, and the time from the start of their drawing to their swap.
  int64_t PicturesShown() const { return shown_.load(); }
  double DrawingMsTotal() const { return drawingMsTotal_.load(); }
  double DrawingMsLongest() const { return drawingMsLongest_.load(); }

 private:
  struct Job {
    std::shared_ptr<const RecordedPicture> picture;  // a picture to show, else the task
    int32_t width = 0, height = 0;
    std::function<void(GlDrawSink&, ReplayIds&)> task;
    bool* done = nullptr;
    // What the task threw, for Run to throw again on its caller.
    std::exception_ptr* error = nullptr;
  };
  void Loop();
  void Execute(Job& job);
  void Initialise();
  void TearDown();

  ViewSurface* surface_;
  std::unique_ptr<QOffscreenSurface> offscreen_;
  std::unique_ptr<QOpenGLContext> context_;
  GlDrawSink sink_;
  ReplayIds ids_;
  bool valid_ = false;
  QThread* thread_ = nullptr;
  QObject notifier_;  // on the user-interface thread: pictureShown is called through it
  std::mutex mutex_;
  std::condition_variable wake_, finished_;
  std::deque<Job> queue_;
  bool quit_ = false;
  std::atomic<int32_t> pending_{0};
  std::atomic<int64_t> shown_{0};
  std::atomic<double> drawingMsTotal_{0.0};
  std::atomic<double> drawingMsLongest_{0.0};
};

}  // namespace kw::view3d
