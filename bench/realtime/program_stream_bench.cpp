// The live stream through the program's own path: our loopback streaming server (the test server,
// the server's side of the conversation on 127.0.0.1) streams the walk of sample 26 at 1,000
// frames a second, the program's sockets take it (the frame socket read on its own thread), and
// the 3D view in the live scene (scene mode 6, shown on the X server, repainting at most every
// 0.04 s of stream time, with a frame driver attached as the program's animation bar is) has the
// engine apply each frame as it arrives, with the hybrid model and the knee-angle pipeline; events
// are handled under the live data lock as in the program. Counters: the frames applied of those
// sent (applied_pct, goal 100 %), and from each datagram sent to its frame applied, the median
// (p50_ms, goal under 1 ms) and the 99th percentile (p99_ms, goal under 5 ms with two busy loops
// on the benchmark's cores); what the program counted and said of the stream: the frames it lost
// (lost_said: the frame socket had no room for them; every one is said on the status line), the
// datagrams it refused, and the frames neither applied nor said lost (unsaid, goal 0); pictures
// asked for and shown, the time a picture takes to record and to draw, the rows of the pipeline.
// The live-windows case is the live road as a user runs it: 20 s with the real-time pipeline, the
// live data table open (View > View Real Time Data, refreshed as the program has it) and two live
// graphs over the scene (the knee angle and the foot's height), while two busy loops of the
// benchmark's (processes of its session) load its cores (busy: 2; 0 for the quiet figure); it also
// counts the table's refreshes, and says what held frames back at the live data lock: the
// user-interface thread's holds (ui_hold_max_ms, ui_hold_p99_ms, ui_hold_pct of the time, and in
// the label the event of the longest) and the frame thread's waits (lock_wait_max_ms,
// lock_waits_over_1ms), and in the label the priority the frame thread got. The starved case is the
// same road on a machine that cannot keep up: the program's threads at the lowest priority (nice
// 19) beside the two busy loops; it loses frames, and the goal is that it says every one (unsaid 0).
// The server's replay thread runs on the machine's other cores, as an outside server does (on the
// program's cores, its own delays counted as the program's). The idle case leaves the live scene
// without frames for 5 s (no source, then a connection that sends none) and counts the pictures
// shown (pictures_per_s, goal 30 or fewer; the display's pace is the ceiling). The soak case is the
// live-windows road under two busy loops for the minutes KESTROVA_SOAK_MINUTES gives (skipped
// without it), with the p99 of every 30 s window (p99_worst_window_ms, goal under 5 ms for the whole
// session) and the resident size said on the error stream as it goes, by kind of mapping (the
// live table and graphs left out for KESTROVA_SOAK_PARTS=view, say, to find whose a growth is). Anchor: the goals,
// as floors (the 5 ms p99 floor, every frame applied or said lost). Each case's label names the
// machine (vector level, caches, cores it may run on). Run under xvfb-run with the benchmark alone
// pinned to two cores (xvfb-run -a taskset -c 2,3 build/release/bench/realtime_bench
// --benchmark_filter=LiveWindows); without an OpenGL view the case says so and stops.
#ifdef KESTROVA_BENCH_QT
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWindow>

#include <malloc.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "core/simd_level.h"
#include "realtime/biofeedback_graph.h"
#include "realtime/ui/live_data_window.h"

#include "live_walk.h"
#include "machine_text.h"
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

// A thread's times as the soak says them.
std::string FormatThread(const std::string& name, double runMs, double waitMs) {
  char text[128];
  std::snprintf(text, sizeof text, " %s %.1f/%.1f", name.c_str(), runMs, waitMs);
  return text;
}

// The cores this process may run on.
cpu_set_t AllowedCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) CPU_ZERO(&set);
  return set;
}

// The calling thread runs on the machine's other cores than those (where there are any).
void LeaveCores(const cpu_set_t& cores) {
  cpu_set_t others;
  CPU_ZERO(&others);
  const long online = sysconf(_SC_NPROCESSORS_ONLN);
  for (int cpu = 0; cpu < online && cpu < CPU_SETSIZE; ++cpu)
    if (!CPU_ISSET(cpu, &cores)) CPU_SET(cpu, &others);
  if (CPU_COUNT(&others) > 0) pthread_setaffinity_np(pthread_self(), sizeof others, &others);
}

// Busy loops on the cores the program may use while they live: processes of their own, as loops a
// user starts beside the program from the same terminal (the benchmark's session).
class BusyLoops {
 public:
  explicit BusyLoops(int count) {
    for (int k = 0; k < count; ++k) {
      const pid_t child = fork();
      if (child == 0) {
        volatile uint64_t spin = 0;
        for (;;) {
          const uint64_t next = spin + 1;
          spin = next;
        }
      }
      if (child > 0) children_.push_back(child);
    }
  }
  ~BusyLoops() {
    for (const pid_t child : children_) kill(child, SIGKILL);
    for (const pid_t child : children_) waitpid(child, nullptr, 0);
  }
  int Running() const { return static_cast<int>(children_.size()); }

 private:
  std::vector<pid_t> children_;
};

// The program's threads (those of the frames, the user-interface, the renderer and the drawing)
// at the lowest priority, as on a machine whose other work outranks the program: all but the
// caller's, which sends the server's frames.
void StarveTheProgram(pid_t sender) {
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
    const pid_t tid = static_cast<pid_t>(std::stol(entry.path().filename().string()));
    if (tid != sender) setpriority(PRIO_PROCESS, static_cast<id_t>(tid), 19);
  }
}

// The resident size by kind of mapping, from /proc/self/smaps: the main heap, anonymous mappings
// (the other threads' heaps, the renderer's buffers), shared memory (the X server's pictures), and
// the files, the largest named; said as "kind MiB/count".
std::string ResidentByMapping() {
  std::ifstream smaps("/proc/self/smaps");
  std::map<std::string, std::pair<double, int>> kinds;
  std::string line, kind;
  while (std::getline(smaps, line)) {
    if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) && line.find('-') < 17) {
      // "start-end perms offset dev inode [path]"
      std::istringstream fields(line);
      std::string range, perms, offset, dev, inode, path;
      fields >> range >> perms >> offset >> dev >> inode;
      std::getline(fields, path);
      path.erase(0, path.find_first_not_of(' '));
      if (path.empty()) kind = "anon";
      else if (path == "[heap]" || path == "[stack]") kind = path;
      else if (path.rfind("/dev/shm", 0) == 0 || path.rfind("/memfd:", 0) == 0 || path.rfind("/SYSV", 0) == 0) kind = "shm";
      else if (path[0] == '[') kind = path;
      else kind = path.substr(path.find_last_of('/') + 1);
      ++kinds[kind].second;
    } else if (line.rfind("Rss:", 0) == 0) {
      kinds[kind].first += std::atof(line.c_str() + 4) / 1024.0;
    }
  }
  std::vector<std::pair<std::string, std::pair<double, int>>> sorted(kinds.begin(), kinds.end());
  std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.second.first > b.second.first; });
  std::string text;
  for (size_t k = 0; k < sorted.size() && k < 8; ++k) {
    char part[160];
    std::snprintf(part, sizeof part, " %s %.1f/%d", sorted[k].first.c_str(), sorted[k].second.first, sorted[k].second.second);
    text += part;
  }
  return text;
}

// The soak's parts (KESTROVA_SOAK_PARTS, a list of "view", "table" and "graphs"; all when unset):
// one window at a time shows whose the growth is.
bool SoakPart(const char* part) {
  const char* parts = std::getenv("KESTROVA_SOAK_PARTS");
  return parts == nullptr || std::strstr(parts, part) != nullptr;
}

struct StreamCase {
  bool shown = true;
  // The live data table open and two live graphs over the scene, as a user has them.
  bool liveWindows = false;
  // Of the live windows, the table and the graphs (the soak may leave either out).
  bool liveTable = true, liveGraphs = true;
  int busyLoops = 0;
  size_t frames = kFrames;
  // The program's threads at the lowest priority once the stream runs.
  bool starved = false;
  // The soak: the tail of each window of this many seconds of the stream, and the process's
  // resident size, said on the error stream as the stream goes (0: none).
  double windowSeconds = 0.0;
};

void StreamThroughTheProgram(benchmark::State& state, const StreamCase& c) {
  Application();
  if (!kw::view3d::CanShowOpenGLView()) return state.SkipWithError("no OpenGL view: run under xvfb-run");
  // The graph command is known to the pipeline's catalogue before it is made.
  kw::realtime::AddBiofeedbackCommandFactories();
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
  view.show();
  RunEventsUntil([&] { return view.windowHandle() != nullptr && view.windowHandle()->isExposed(); }, 5000);
  if (!c.shown) view.hide();
  view.SceneRef().SetSceneMode(kw::view3d::kSceneRealTime);
  // The live data table beside the view, and the knee angle's graph over the scene.
  std::unique_ptr<kw::realtime::ui::CRealTimeShowData> table;
  if (c.liveWindows && c.liveTable) {
    table = std::make_unique<kw::realtime::ui::CRealTimeShowData>(nullptr, &engine);
    table->resize(600, 700);
    table->show();
    RunEventsUntil([&] { return table->windowHandle() != nullptr && table->windowHandle()->isExposed(); }, 5000);
  }
  if (c.liveWindows && c.liveGraphs) {
    engine.graphPipeline.LoadScriptText(
        "Biofeedback_Graph\n/SIGNAL_NAME=LIVE_KNEE_ANGLE\n/SIGNAL_TYPE=LINK_MODEL_BASED\n/SIGNAL_FOLDER=PROCESSED\n"
        "/GRAPH_COLOR_RED=0\n/GRAPH_COLOR_GREEN=1\n/GRAPH_COLOR_BLUE=0\n;\n"
        "Biofeedback_Graph\n/SIGNAL_NAME=LIVE_FOOT_ORIGIN\n/SIGNAL_TYPE=LINK_MODEL_BASED\n/SIGNAL_FOLDER=PROCESSED\n"
        "/SIGNAL_COMPONENTS=Z\n/ROW=2\n/GRAPH_COLOR_RED=1\n/GRAPH_COLOR_GREEN=1\n/GRAPH_COLOR_BLUE=0\n;\n");
    engine.ReloadGraphDescriptions();
    if (kw::realtime::GraphCommandsOf(engine.graphPipeline).size() != 2)
      return state.SkipWithError("the live graphs did not load");
  }

  // The walk's markers, made once; datagram k carries frame k of the walk (round and round) and
  // its own number.
  const int32_t walkFrames = setup.walking->m_FrameCount;
  std::vector<std::vector<TargetDataV2>> walk;
  for (int32_t f = 1; f <= walkFrames; ++f) walk.push_back(kw::realtime::testing::MarkersAt(*setup.walking, f));
  std::vector<std::atomic<int64_t>> sentAt(c.frames);
  const Clock::time_point origin = Clock::now();
  const cpu_set_t programCores = AllowedCores();
  std::atomic<pid_t> sender{0};
  const auto make = [&](size_t k) {
    // The server is an outside program: its thread leaves the program's cores (and its busy loops).
    if (k == 0) {
      LeaveCores(programCores);
      sender = gettid();
    }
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

  // The benchmark's own record of the session, 12 bytes a frame, resident before the stream starts
  // (its pages touched once) so that the resident size the soak says is the program's alone.
  std::vector<double> latencies(c.frames);
  latencies.clear();
  // The datagram number of each latency.
  std::vector<uint32_t> latencyFrames(c.frames);
  latencyFrames.clear();
  size_t applied = 0, sent = 0;
  int64_t lost = 0, refused = 0, lossLines = 0;
  int64_t pictures = 0, shownPictures = 0, refreshes = 0;
  int loopsRunning = 0;
  double recordMs = 0.0, drawMs = 0.0;
  kw::realtime::ui::LiveHoldStats holds;
  kw::realtime::ui::QtStreamTransport::LockWaits waits;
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
    latencyFrames.clear();
    // Runs where the frame was applied; the list is read once the stream has ended. The table
    // follows the frames as the program's frame has it: at most every 0.04 s of stream time, a
    // frame held back shown a little later.
    double tableShown = -1.0;
    int64_t tableRequests = 0;
    engine.afterFrame = [&] {
      const Clock::time_point now = Clock::now();
      for (const TargetDataV2& record : engine.currentTargets.records) {
        if (std::strcmp(record.name, kNumberMarker) != 0) continue;
        const size_t k = static_cast<size_t>(record.x);
        if (k >= c.frames) break;
        const int64_t at = sentAt[k].load(std::memory_order_acquire);
        latencies.push_back(std::chrono::duration<double, std::milli>(
                                now - origin - std::chrono::nanoseconds(at)).count());
        latencyFrames.push_back(static_cast<uint32_t>(k));
        break;
      }
      if (table != nullptr) {
        const double time = engine.frameTime;
        const bool due = time < tableShown || time - tableShown >= 0.04;
        if (due) tableShown = time, ++tableRequests;
        table->RequestUpdate(!due);
      }
    };
    auto& application = static_cast<kw::realtime::ui::LiveLockedApplication&>(Application());
    application.ResetHoldStats();
    transport.ResetFrameLockWaits();
    const int64_t picturesBefore = view.LivePicturesRequested(), shownBefore = view.PicturesShown();
    const double recordBefore = view.RecordingMsTotal(), drawBefore = view.DrawingMsTotal();
    {
      const BusyLoops busy(c.busyLoops);
      loopsRunning = busy.Running();
      server.StartReplay(make, c.frames, kRate);
      // The soak's running account: the resident size, the heap and the frames applied, and each of
      // the program's threads' time on a core and waiting for one (ms per second), every window.
      QTimer account;
      struct ThreadTimes {
        std::string name;
        uint64_t run = 0, wait = 0;
      };
      std::map<std::string, ThreadTimes> times;
      if (c.windowSeconds > 0.0) {
        QObject::connect(&account, &QTimer::timeout, [&] {
          std::string threads;
          for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
            std::ifstream comm(entry.path() / "comm"), schedstat(entry.path() / "schedstat");
            ThreadTimes now;
            std::getline(comm, now.name);
            schedstat >> now.run >> now.wait;
            ThreadTimes& before = times[entry.path().filename().string()];
            if (before.name.empty()) before.name = now.name;
            threads += FormatThread(now.name, static_cast<double>(now.run - before.run) / 1e6 / c.windowSeconds,
                                    static_cast<double>(now.wait - before.wait) / 1e6 / c.windowSeconds);
            before.run = now.run;
            before.wait = now.wait;
          }
          std::fprintf(stderr, "soak threads (ms on a core / waiting, per s):%s\n", threads.c_str());
          // What the machine's other work asks of its cores and memory meanwhile (the share of the
          // last 10 s in which some task waited for a core, and for memory).
          const auto pressure = [](const char* path) {
            std::ifstream file(path);
            std::string some;
            std::getline(file, some);
            const size_t at = some.find("avg10=");
            return at == std::string::npos ? std::string("?") : some.substr(at + 6, some.find(' ', at) - at - 6);
          };
          std::fprintf(stderr, "soak pressure: cpu %s %%, memory %s %%\n", pressure("/proc/pressure/cpu").c_str(),
                       pressure("/proc/pressure/memory").c_str());
          std::ifstream statm("/proc/self/statm");
          long pages = 0, resident = 0;
          statm >> pages >> resident;
          size_t appliedNow = 0;
          {
            const kw::workspace::LiveLockGuard live;
            appliedNow = latencies.size();
          }
          // The heap: in use, free in the arenas (and in how many chunks), and mapped apart.
          const struct mallinfo2 heap = mallinfo2();
          std::fprintf(stderr,
                       "soak %.0f s: resident %.1f MiB, %zu frames applied of %zu sent; heap %.1f MiB in use, %.1f MiB "
                       "free in %zu chunks, %.1f MiB mapped\n",
                       std::chrono::duration<double>(Clock::now() - origin).count(),
                       static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1048576.0,
                       appliedNow, server.DatagramsSent(), static_cast<double>(heap.uordblks) / 1048576.0,
                       static_cast<double>(heap.fordblks) / 1048576.0, heap.ordblks,
                       static_cast<double>(heap.hblkhd) / 1048576.0);
          std::fprintf(stderr, "soak mappings (resident MiB/count):%s\n", ResidentByMapping().c_str());
        });
        account.start(static_cast<int>(c.windowSeconds * 1000.0));
      }
      if (c.starved) {
        RunEventsUntil([&] { return sender.load() != 0; }, 5000);
        StarveTheProgram(sender.load());
      }
      RunEventsUntil([&] { return !server.Replaying(); },
                     static_cast<int>(static_cast<double>(c.frames) / kRate * 1000) + 20000);
      // The last frames (and what the program says of them).
      RunEventsUntil([&] {
        const kw::workspace::LiveLockGuard live;
        return latencies.size() + static_cast<size_t>(client.FramesLost()) >= server.DatagramsSent();
      }, c.starved ? 20000 : 2500);
      server.StopReplay();
    }
    const kw::workspace::LiveLockGuard live;
    engine.afterFrame = nullptr;
    applied = latencies.size();
    sent = server.DatagramsSent();
    refreshes = tableRequests;
    pictures = view.LivePicturesRequested() - picturesBefore;
    shownPictures = view.PicturesShown() - shownBefore;
    recordMs = view.RecordingMsTotal() - recordBefore;
    drawMs = view.DrawingMsTotal() - drawBefore;
    holds = application.HoldStats();
    waits = transport.FrameLockWaits();
    lost = client.FramesLost();
    refused = client.DatagramsRefused() + client.ForeignDatagrams();
    for (const std::string& line : client.notifications) lossLines += line.find(" lost ") != std::string::npos;
    client.Disconnect();
  }
  if (c.starved) setpriority(PRIO_PROCESS, 0, 0);
  if (latencies.empty()) return state.SkipWithError("no frame was applied");
  if (c.windowSeconds > 0.0) {
    // The tail of each window of the stream, by the datagrams' numbers.
    const size_t per = static_cast<size_t>(c.windowSeconds * kRate);
    std::vector<std::vector<double>> windows((c.frames + per - 1) / per);
    for (size_t i = 0; i < latencies.size(); ++i) windows[std::min<size_t>(latencyFrames[i] / per, windows.size() - 1)].push_back(latencies[i]);
    double worst = 0.0;
    for (size_t w = 0; w < windows.size(); ++w) {
      std::vector<double>& window = windows[w];
      if (window.empty()) continue;
      std::sort(window.begin(), window.end());
      const double p99 = window[std::min(window.size() - 1, window.size() * 99 / 100)];
      worst = std::max(worst, p99);
      std::fprintf(stderr, "window %zu (%.0f-%.0f s): p99 %.2f ms, max %.2f ms, %zu frames applied\n", w,
                   static_cast<double>(w) * c.windowSeconds, static_cast<double>(w + 1) * c.windowSeconds, p99,
                   window.back(), window.size());
    }
    state.counters["p99_worst_window_ms"] = worst;
  }
  std::sort(latencies.begin(), latencies.end());
  state.SetLabel(bench::MachineText() + "; frame thread: " + transport.FrameThreadPriority() +
                 "; the longest hold of the user-interface thread: " + holds.longest);
  state.counters["applied_pct"] = sent > 0 ? 100.0 * static_cast<double>(applied) / static_cast<double>(sent) : 0.0;
  state.counters["p50_ms"] = latencies[latencies.size() / 2];
  state.counters["p99_ms"] = latencies[std::min(latencies.size() - 1, latencies.size() * 99 / 100)];
  state.counters["max_ms"] = latencies.back();
  state.counters["sent"] = static_cast<double>(sent);
  // What the program said of the stream: the frames lost (in lost_lines lines) and the datagrams
  // refused; the frames neither applied nor said lost.
  state.counters["lost_said"] = static_cast<double>(lost);
  state.counters["lost_lines"] = static_cast<double>(lossLines);
  state.counters["refused"] = static_cast<double>(refused);
  state.counters["unsaid"] = static_cast<double>(static_cast<int64_t>(sent) - static_cast<int64_t>(applied) - lost);
  state.counters["pictures"] = static_cast<double>(pictures);
  state.counters["pipeline_rows"] = bench::WalkEngineSetup::PipelineRows(engine);
  if (c.liveWindows) {
    state.counters["table_refreshes"] = static_cast<double>(refreshes);
    state.counters["busy_loops"] = static_cast<double>(loopsRunning);
  }
  // The pictures on the window; per picture, the recording (which holds the stream back) and the
  // drawing on the renderer's thread.
  state.counters["shown"] = static_cast<double>(shownPictures);
  state.counters["record_ms"] = shownPictures > 0 ? recordMs / static_cast<double>(shownPictures) : 0.0;
  state.counters["record_max_ms"] = view.RecordingMsLongest();
  state.counters["draw_ms"] = shownPictures > 0 ? drawMs / static_cast<double>(shownPictures) : 0.0;
  // What held the frames back at the live data lock: the user-interface thread's holds (the
  // longest, the 99th percentile's length class, the share of the time), and the frame thread's
  // waits for the lock (the longest, how many over 1 ms).
  state.counters["ui_hold_max_ms"] = holds.longestMs;
  state.counters["ui_hold_p99_ms"] = holds.ShareWithinMs(0.99);
  state.counters["ui_hold_pct"] = 100.0 * holds.totalMs / (static_cast<double>(c.frames) / kRate * 1000.0);
  state.counters["lock_wait_max_ms"] = waits.longestMs;
  state.counters["lock_waits_over_1ms"] = static_cast<double>(waits.overOneMs);
}

void BM_StreamAt1000FpsThroughTheProgramsSteppingPath(benchmark::State& state) {
  StreamCase c;
  c.shown = state.range(0) != 0;
  StreamThroughTheProgram(state, c);
}
// 1: the view shown (its pictures drawn); 0: hidden (the same steps, no picture drawn).
BENCHMARK(BM_StreamAt1000FpsThroughTheProgramsSteppingPath)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// 20 s with the real-time pipeline, the live data table open and two live graphs; the argument:
// the busy loops beside it.
void BM_StreamAt1000FpsWithTheLiveWindows(benchmark::State& state) {
  StreamCase c;
  c.liveWindows = true;
  c.busyLoops = static_cast<int>(state.range(0));
  c.frames = 20000;
  StreamThroughTheProgram(state, c);
}
BENCHMARK(BM_StreamAt1000FpsWithTheLiveWindows)->ArgName("busy")->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The soak: the same road for the minutes of KESTROVA_SOAK_MINUTES (none set: skipped), under two
// busy loops, with the tail of each 30 s window and the resident size said on the error stream
// as the stream goes; goal: every frame applied and the worst window's p99 under 5 ms, for the
// whole session.
void BM_StreamAt1000FpsWithTheLiveWindowsSoak(benchmark::State& state) {
  const char* minutes = std::getenv("KESTROVA_SOAK_MINUTES");
  if (minutes == nullptr || std::atof(minutes) <= 0.0) return state.SkipWithError("KESTROVA_SOAK_MINUTES is not set");
  StreamCase c;
  c.liveWindows = true;
  c.busyLoops = 2;
  c.frames = static_cast<size_t>(std::atof(minutes) * 60.0 * kRate);
  c.windowSeconds = 30.0;
  c.shown = SoakPart("view");
  c.liveTable = SoakPart("table");
  c.liveGraphs = SoakPart("graphs");
  StreamThroughTheProgram(state, c);
}
BENCHMARK(BM_StreamAt1000FpsWithTheLiveWindowsSoak)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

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

// The same road, 10 s, the program at the lowest priority beside two busy loops: it cannot keep
// up, and says what it loses. Last of all: a process may not raise its threads again.
void BM_StreamAt1000FpsWithTheLiveWindowsStarved(benchmark::State& state) {
  StreamCase c;
  c.liveWindows = true;
  c.busyLoops = 2;
  c.frames = 10000;
  c.starved = true;
  StreamThroughTheProgram(state, c);
}
BENCHMARK(BM_StreamAt1000FpsWithTheLiveWindowsStarved)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
#endif
