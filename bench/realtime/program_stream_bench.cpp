// The live stream through the program's own path: our loopback streaming server (the test server,
// the server's side of the conversation on 127.0.0.1) streams the walk of sample 26 at 1,000
// frames a second for 10 s, the program's sockets take it (the frame socket read on its own
// thread), and the 3D view in the live scene (scene mode 6, shown on the X server, repainting at
// most every 0.04 s of stream time, with a frame driver attached as the program's animation bar
// is) has the engine apply each frame as it arrives, with the hybrid model and the knee-angle
// pipeline; events are handled under the live data lock as in the program. Counters: the frames
// applied of those sent (applied_pct, goal 100 %), and from each datagram sent to its frame
// applied, the median (p50_ms, goal under 1 ms) and the 99th percentile (p99_ms, goal under 5 ms
// with two busy loops on the benchmark's cores); pictures asked for and shown, the time a picture
// takes to record and to draw, the rows of the pipeline. The idle case leaves the live scene
// without frames for 5 s (no source, then a connection that sends none) and counts the pictures
// shown (pictures_per_s, goal 30 or fewer; the display's pace is the ceiling). Anchor: the goals,
// as floors. Run under xvfb-run; without an OpenGL view the case says so and stops.
#ifdef KESTROVA_BENCH_QT
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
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
#include "workspace/live_lock.h"
#include "realtime/ui/live_locked_application.h"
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
  static QApplication* application = new kw::realtime::ui::LiveLockedApplication(argc, argv);
  return *application;
}

// The program's animation bar as the view's frame driver: it steps at every tick it is let.
class StoredFileDriver : public kw::view3d::IFrameDriver {
 public:
  void StepFrame() override { ++steps; }
  int64_t steps = 0;
};

// The program's live parts: the engine, the streaming client over the program's sockets, and the
// 3D view with its frame driver, 800 x 600.
struct LiveProgram {
  LiveProgram() {
    engine.SetClient(&client);
    view.SetFrameDriver(&driver);
    view.resize(800, 600);
  }
  kw::realtime::CRealTimeEngine engine;
  kw::realtime::ui::QtStreamTransport transport;
  kw::realtime::CStreamingClient client{&transport};
  kw::view3d::CView3d view;
  StoredFileDriver driver;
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
  // The model outlives the program's parts that move it.
  bench::WalkEngineSetup setup;
  LiveProgram program;
  kw::realtime::CRealTimeEngine& engine = program.engine;
  kw::realtime::ui::QtStreamTransport& transport = program.transport;
  kw::realtime::CStreamingClient& client = program.client;
  kw::view3d::CView3d& view = program.view;
  std::string error;
  if (!setup.Prepare(engine, error)) return state.SkipWithError(error.c_str());
  engine.cameraFrameRate = static_cast<float>(kRate);
  const bool shown = state.range(0) != 0;
  view.show();
  RunEventsUntil([&] { return view.windowHandle() != nullptr && view.windowHandle()->isExposed(); }, 5000);
  if (!shown) view.hide();
  view.SceneRef().SetSceneMode(kw::view3d::kSceneRealTime);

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
  int64_t pictures = 0, shownPictures = 0;
  double recordMs = 0.0, drawMs = 0.0;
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
    // Runs where the frame was applied; the list is read once the stream has ended.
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
    const int64_t picturesBefore = view.LivePicturesRequested(), shownBefore = view.PicturesShown();
    const double recordBefore = view.RecordingMsTotal(), drawBefore = view.DrawingMsTotal();
    server.StartReplay(make, kFrames, kRate);
    RunEventsUntil([&] { return server.DatagramsSent() >= kFrames; }, static_cast<int>(kFrames / kRate * 1000) + 20000);
    RunEventsUntil([] { return false; }, 300);  // the last frames
    server.StopReplay();
    const kw::workspace::LiveLockGuard live;
    engine.afterFrame = nullptr;
    applied = latencies.size();
    sent = server.DatagramsSent();
    pictures = view.LivePicturesRequested() - picturesBefore;
    shownPictures = view.PicturesShown() - shownBefore;
    recordMs = view.RecordingMsTotal() - recordBefore;
    drawMs = view.DrawingMsTotal() - drawBefore;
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
  // The pictures on the window; per picture, the recording on the user-interface thread (which
  // holds the stream back) and the drawing on the renderer's.
  state.counters["shown"] = static_cast<double>(shownPictures);
  state.counters["record_ms"] = shownPictures > 0 ? recordMs / static_cast<double>(shownPictures) : 0.0;
  state.counters["record_max_ms"] = view.RecordingMsLongest();
  state.counters["draw_ms"] = shownPictures > 0 ? drawMs / static_cast<double>(shownPictures) : 0.0;
}
// 1: the view shown (its pictures drawn); 0: hidden (the same steps, no picture drawn).
BENCHMARK(BM_StreamAt1000FpsThroughTheProgramsSteppingPath)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The live scene shown and left without frames: 2.5 s without a source ("Select Streaming
// Plugin"), then 2.5 s connected to a server that sends none (the stream stalls after the stall
// time and says so once).
void BM_IdleLiveScenePictures(benchmark::State& state) {
  Application();
  if (!kw::view3d::CanShowOpenGLView()) return state.SkipWithError("no OpenGL view: run under xvfb-run");
  LiveProgram program;
  kw::realtime::CStreamingClient& client = program.client;
  kw::view3d::CView3d& view = program.view;
  view.show();
  RunEventsUntil([&] { return view.windowHandle() != nullptr && view.windowHandle()->isExposed(); }, 5000);
  view.SceneRef().SetSceneMode(kw::view3d::kSceneRealTime);
  RunEventsUntil([] { return false; }, 500);  // the first picture of the scene
  double pictures = 0.0, seconds = 0.0;
  for (auto _ : state) {
    kw::realtime::testing::LoopbackStreamServer server;
    if (!server.Listening()) return state.SkipWithError("the loopback server did not listen");
    client.tcpPort = server.Port();
    client.stallTimeoutMs = 1000;
    const int64_t before = view.PicturesShown();
    QElapsedTimer timer;
    timer.start();
    RunEventsUntil([] { return false; }, 2500);
    if (!client.Connect("127.0.0.1", kw::realtime::kServerPipelineScript))
      return state.SkipWithError("the client did not connect");
    RunEventsUntil([] { return false; }, 2500);
    pictures = static_cast<double>(view.PicturesShown() - before);
    seconds = static_cast<double>(timer.elapsed()) / 1000.0;
    client.Disconnect();
  }
  state.counters["pictures"] = pictures;
  state.counters["pictures_per_s"] = seconds > 0.0 ? pictures / seconds : 0.0;
  state.counters["driver_steps"] = static_cast<double>(program.driver.steps);
  state.counters["stalled_said"] = static_cast<double>(client.notifications.size());
}
BENCHMARK(BM_IdleLiveScenePictures)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
#endif
