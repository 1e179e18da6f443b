/*
 * Feeds one OpenGL context with pictures and tasks, both wrapped as a Job. With a thread, Show and
 * Run push the Job on queue_, and Loop takes it off and passes it to Execute; without one, they
 * call Execute directly and the work is over when they return. mutex_ guards the queue, quit_ and
 * the done flag of a waiting Run, while the counters are atomic so that other threads can read
 * them.
 */
#include "view3d/view_renderer.h"

#include <GL/gl.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QExposeEvent>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QThread>

#include <algorithm>

#include "core/out_of_memory.h"

namespace kw::view3d {

ViewSurface::ViewSurface(const QSurfaceFormat& format) {
  setSurfaceType(QSurface::OpenGLSurface);
  setFormat(format);
  setFlag(Qt::WindowTransparentForInput, true);
}

void ViewSurface::exposeEvent(QExposeEvent* event) {
  QWindow::exposeEvent(event);
  // Told when it is covered or hidden as well.
  if (exposed) exposed();
}

void ViewSurface::resizeEvent(QResizeEvent* event) {
  QWindow::resizeEvent(event);
  if (isExposed() && exposed) exposed();
}

ViewRenderer::ViewRenderer(ViewSurface* surface, const QSurfaceFormat& format) : surface_(surface) {
  offscreen_ = std::make_unique<QOffscreenSurface>();
  offscreen_->setFormat(format);
  offscreen_->create();
  context_ = std::make_unique<QOpenGLContext>();
  context_->setFormat(format);
  valid_ = context_->create() && context_->makeCurrent(offscreen_.get());
  if (!valid_) return;
  sink_.InitializeContext();
  context_->doneCurrent();
  if (!QOpenGLContext::supportsThreadedOpenGL()) return;
  thread_ = QThread::create([this] { Loop(); });
  // The context must be current nowhere when it changes threads, hence doneCurrent before this,
  // and it moves before the thread starts and makes it current.
  context_->moveToThread(thread_);
  thread_->start();
}

ViewRenderer::~ViewRenderer() {
  if (thread_ != nullptr) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      quit_ = true;
    }
    wake_.notify_one();
    thread_->wait();
    delete thread_;
  } else if (valid_ && context_->makeCurrent(offscreen_.get())) {
    TearDown();
  }
  context_.reset();
  offscreen_.reset();
}

void ViewRenderer::TearDown() {
  sink_.ContextLost();
  ids_ = ReplayIds();
  context_->doneCurrent();
}

void ViewRenderer::Loop() {
  for (;;) {
    Job job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return quit_ || !queue_.empty(); });
      // quit_ ends the loop only once the queue is empty: with two jobs left at quit, both are
      // executed first, so a Run that is waiting still gets its answer.
      if (queue_.empty()) break;
      job = std::move(queue_.front());
      queue_.pop_front();
    }
    Execute(job);
  }
  if (context_->makeCurrent(offscreen_.get())) TearDown();
  // Handed back, so that the user-interface thread may delete it.
  context_->moveToThread(QCoreApplication::instance()->thread());
}

void ViewRenderer::Execute(Job& job) {
  if (job.picture) {
    QElapsedTimer timer;
    timer.start();
    // A picture whose drawing throws (no memory for its buffers) is not shown: the thread goes on
    // with the next.
    (void)kw::core::RunThreadBody([&] {
      if (context_->makeCurrent(surface_)) {
        sink_.BeginFrame(job.width, job.height);
        job.picture->Replay(sink_, ids_);
        context_->swapBuffers(surface_);
      }
    });
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    drawingMsTotal_.store(drawingMsTotal_.load() + ms);
    drawingMsLongest_.store(std::max(drawingMsLongest_.load(), ms));
    ++shown_;
    // Reached after a throw too, so a failed picture does not stay pending; both counters change
    // before pictureShown is queued.
    --pending_;
    QMetaObject::invokeMethod(
        &notifier_,
        [this] {
          if (pictureShown) pictureShown();
        },
        Qt::QueuedConnection);
    return;
  }
  const std::exception_ptr error = kw::core::RunThreadBody([&] {
    if (context_->makeCurrent(offscreen_.get())) job.task(sink_, ids_);
  });
  if (error && job.error != nullptr) *job.error = error;
  if (job.done != nullptr) {
    {
      // Set under the mutex so that Run cannot miss the wake-up between its check and its wait. It
      // is set after a throw as well, or Run would wait forever.
      std::lock_guard<std::mutex> lock(mutex_);
      *job.done = true;
    }
    finished_.notify_all();
  }
}

void ViewRenderer::Show(RecordedPicture picture, int32_t width, int32_t height) {
  if (!valid_) return;
  Job job;
  job.picture = std::make_shared<const RecordedPicture>(std::move(picture));
  job.width = width;
  job.height = height;
  // Counted before the job is queued, since the thread may finish it and count down at once.
  ++pending_;
  if (thread_ == nullptr) {
    Execute(job);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(std::move(job));
  }
  wake_.notify_one();
}

void ViewRenderer::Run(const std::function<void(GlDrawSink&, ReplayIds&)>& task) {
  if (!valid_) return;
  Job job;
  job.task = task;
  std::exception_ptr error;
  // error and done live on this stack frame; the job may point to them because Run does not return
  // before Execute is through with both.
  job.error = &error;
  if (thread_ == nullptr) {
    Execute(job);
  } else {
    bool done = false;
    job.done = &done;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      queue_.push_back(std::move(job));
    }
    wake_.notify_one();
    std::unique_lock<std::mutex> lock(mutex_);
    finished_.wait(lock, [&done] { return done; });
  }
  if (error) std::rethrow_exception(error);
}

}  // namespace kw::view3d
