// The live stream through the program's own path: our loopback streaming server (the test server,
// the server's side of the conversation on 127.0.0.1) streams the walk of sample 26 at 1,000
// frames a second for 10 s, the program's sockets over Qt Network take it, and the 3D view in the
// live scene (scene mode 6, shown on the X server, repainting at most every 0.04 s of stream
// time) has the engine apply each frame as it arrives, with the hybrid model and the knee-angle
// pipeline. Counters: the frames applied of those sent (applied_pct, goal 99 % or more), and from
// each datagram sent to its frame applied, the median (p50_ms, goal under 1 ms) and the 99th
// percentile (p99_ms, goal under 5 ms); pictures asked for, the rows of the pipeline. Anchor: the
// goals, as floors. Run under xvfb-run; without an OpenGL view the case says so and stops.
#ifdef KESTROVA_BENCH_QT
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "live_walk.h"
#include "realtime/realtime_engine.h"
#include "realtime/stream_protocol.h"
#include "realtime/streaming_client.h"
#include "realtime/support/stream_server.h"
#include "realtime/support/walk_markers.h"
#include "realtime/ui/qt_stream_transport.h"
#include "view3d/view3d.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kRate = 1000.0;
constexpr size_t kFrames = 10000;  // 10 s
// The marker whose x carries the datagram's number (the benchmark's own, beside the walk's).
constexpr const char* kNumberMarker = "BENCH_FRAME";

QApplication& Application() {
  static int argc = 1;
  static char name[] = "realtime_bench";
  static char* argv[] = {name, nullptr};
  static QApplication* application = new QApplication(argc, argv);
  return *application;
}

// The time the view's paints take (the live picture blocks the stream while it is drawn).
class PaintClock : public QObject {
 public:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() != QEvent::Paint || inside_) return false;
    // The paint delivered once more from here, timed; the filter lets that one through.
    inside_ = true;
    QElapsedTimer timer;
    timer.start();
    QCoreApplication::sendEvent(object, event);
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    totalMs += ms;
    longestMs = std::max(longestMs, ms);
    ++paints;
    inside_ = false;
    return true;
  }
  double totalMs = 0.0;
  double longestMs = 0.0;
  int64_t paints = 0;

 private:
  bool inside_ = false;
};

// The program's event loop until done or timeoutMs: it sleeps between events as the program's
// does (the view's timer wakes it at least every 16 ms).
void RunEventsUntil(const std::function<bool()>& done, int timeoutMs) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < timeoutMs) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void BM_StreamAt1000FpsThroughTheProgramsSteppingPath(benchmark::State& state) {
  Application();
  if (!kw::view3d::CanShowOpenGLView()) return state.SkipWithError("no OpenGL view: run under xvfb-run");
  kw::realtime::CRealTimeEngine engine;
  bench::WalkEngineSetup setup;
  std::string error;
  if (!setup.Prepare(engine, error)) return state.SkipWithError(error.c_str());
  engine.cameraFrameRate = static_cast<float>(kRate);
  kw::realtime::ui::QtStreamTransport transport;
  kw::realtime::CStreamingClient client(&transport);
  engine.SetClient(&client);
  kw::view3d::CView3d view;
  const bool shown = state.range(0) != 0;
  view.resize(800, 600);
  view.show();
  RunEventsUntil([&] { return view.windowHandle() != nullptr && view.windowHandle()->isExposed(); }, 5000);
  if (!shown) view.hide();
  view.SceneRef().SetSceneMode(kw::view3d::kSceneRealTime);
  PaintClock paintClock;
  view.installEventFilter(&paintClock);

  // The walk's markers, made once; datagram k carries frame k of the walk (round and round) and
  // its own number.
  const int32_t walkFrames = setup.walking->m_FrameCount;
  std::vector<std::vector<TargetDataV2>> walk;
  for (int32_t f = 1; f <= walkFrames; ++f) walk.push_back(kw::realtime::testing::MarkersAt(*setup.walking, f));
  std::vector<std::atomic<int64_t>> sentAt(kFrames);
  const Clock::time_point origin = Clock::now();
  const auto make = [&](size_t k) {
    std::vector<TargetDataV2> targets = walk[k % walk.size()];
    TargetDataV2& number = targets.emplace_back();
    number.SetName(kNumberMarker);
    number.x = static_cast<float>(k);
    number.residual = 0.0f;
    std::string bytes = kw::realtime::BuildFrameDatagram(kw::realtime::BuildLabDocument(targets), static_cast<int32_t>(k));
    sentAt[k].store(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - origin).count(),
                    std::memory_order_release);
    return bytes;
  };

  std::vector<double> latencies;
  latencies.reserve(kFrames);
  size_t applied = 0, sent = 0;
  int64_t pictures = 0;
  for (auto _ : state) {
    kw::realtime::testing::LoopbackStreamServer server;
    if (!server.Listening()) return state.SkipWithError("the loopback server did not listen");
    client.tcpPort = server.Port();
    if (!client.Connect("127.0.0.1", kw::realtime::kServerPipelineScript))
      return state.SkipWithError("the client did not connect");
    RunEventsUntil([&] { return transport.UdpOpen() && server.Received().size() >= 3; }, 5000);
    if (!transport.UdpOpen()) return state.SkipWithError("the frame socket did not open");
    engine.Reset();
    latencies.clear();
    engine.afterFrame = [&] {
      const Clock::time_point now = Clock::now();
      for (const TargetDataV2& record : engine.currentTargets.records) {
        if (std::strcmp(record.name, kNumberMarker) != 0) continue;
        const size_t k = static_cast<size_t>(record.x);
        if (k >= kFrames) break;
        const int64_t at = sentAt[k].load(std::memory_order_acquire);
        latencies.push_back(std::chrono::duration<double, std::milli>(
                                now - origin - std::chrono::nanoseconds(at)).count());
        break;
      }
    };
    const int64_t picturesBefore = view.LivePicturesRequested();
    server.StartReplay(make, kFrames, kRate);
    RunEventsUntil([&] { return server.DatagramsSent() >= kFrames; }, static_cast<int>(kFrames / kRate * 1000) + 20000);
    RunEventsUntil([] { return false; }, 300);  // the last frames
    server.StopReplay();
    engine.afterFrame = nullptr;
    applied = latencies.size();
    sent = server.DatagramsSent();
    pictures = view.LivePicturesRequested() - picturesBefore;
    client.Disconnect();
  }
  if (latencies.empty()) return state.SkipWithError("no frame was applied");
  std::sort(latencies.begin(), latencies.end());
  state.counters["applied_pct"] = sent > 0 ? 100.0 * static_cast<double>(applied) / static_cast<double>(sent) : 0.0;
  state.counters["p50_ms"] = latencies[latencies.size() / 2];
  state.counters["p99_ms"] = latencies[std::min(latencies.size() - 1, latencies.size() * 99 / 100)];
  state.counters["sent"] = static_cast<double>(sent);
  state.counters["pictures"] = static_cast<double>(pictures);
  state.counters["pipeline_rows"] = bench::WalkEngineSetup::PipelineRows(engine);
  state.counters["paint_ms"] = paintClock.paints > 0 ? paintClock.totalMs / static_cast<double>(paintClock.paints) : 0.0;
  state.counters["paint_max_ms"] = paintClock.longestMs;
}
// 1: the view shown (its pictures drawn); 0: hidden (the same steps, no picture drawn).
BENCHMARK(BM_StreamAt1000FpsThroughTheProgramsSteppingPath)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
#endif
