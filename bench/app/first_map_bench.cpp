// Start-up to the first map of the main window on an X display (run under xvfb-run, pinned to one
// core: `taskset -c N xvfb-run -a build/release/bench/app_bench --benchmark_filter=FirstMap`).
//
// BM_FirstMapWithFiftyTrials: alternated rounds of fresh processes, each window timed from its fork
// to the MapNotify of its first normal top-level window (this process selects SubstructureNotify
// on the root window): the anchor, a bare Qt main window of 1280 x 1024 (bare_qt_window, Qt Widgets
// only); `kestrova_window` with 50 copies of the walking trial on its command line; `kestrova` with
// the same command line, as a user starts it (it starts the window program); `kestrova_window` with
// no file (the window's own cost); and the engine alone reading the same 50 files in a process of
// its own (batch_engine_run --open, timed from its fork to its exit). The window is first shown
// once the command line's files are in, so its first map is the window with its full list (every
// trial listed; the start-up tests check that order). Each window is killed once it is mapped.
// Before each timed start the large pages it takes are backed by the host
// (kw::bench::BackFreeLargePages).
// Goal: the window with the 50 trials at most 5 times the bare window (counters "window_ratio",
// the ratio of the medians, and "window_ratio_max", the worst round; "user_ratio" is the same for
// the user's path); "parts_ratio" is the window with the trials over its two parts, the window
// without them and the engine's read (medians).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../fresh_process.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr int kTrialCount = 50;
constexpr double kLimit = 5.0;
constexpr auto kMapTimeout = std::chrono::seconds(30);

// The processor's vector level and caches, printed beside the figures.
std::string MachineLine() {
  std::string flags, model;
  std::ifstream cpuinfo("/proc/cpuinfo");
  for (std::string line; std::getline(cpuinfo, line);) {
    if (model.empty() && line.rfind("model name", 0) == 0) model = line.substr(line.find(':') + 2);
    if (flags.empty() && line.rfind("flags", 0) == 0) flags = line + ' ';
    if (!model.empty() && !flags.empty()) break;
  }
  const auto has = [&flags](const char* flag) { return flags.find(std::string(" ") + flag + ' ') != std::string::npos; };
  const char* vector = has("avx512f") ? "AVX-512" : has("avx2") && has("fma") ? "AVX2+FMA" : "SSE";
  std::string caches;
  for (int index = 0; index < 8; ++index) {
    const fs::path cache = "/sys/devices/system/cpu/cpu0/cache/index" + std::to_string(index);
    std::ifstream level(cache / "level"), type(cache / "type"), size(cache / "size");
    std::string l, t, s;
    if (!(level >> l) || !(type >> t) || !(size >> s)) break;
    if (t == "Instruction") continue;
    caches += " L" + l + " " + s;
  }
  return model + ", " + vector + ", caches (a core's share of L1/L2, the L3):" + caches;
}

// A scratch home with copies of the walking trial.
struct Scratch {
  Scratch() {
    root = fs::temp_directory_path() / ("kestrova-first-map-" + std::to_string(::getpid()));
    fs::create_directories(root / "home");
    const fs::path walking = fs::path(KESTROVA_TESTDATA) / "c3d" / "c3d.org" / "sample26" / "Walking_Hybrid_2.c3d";
    std::error_code error;
    for (int i = 1; i <= kTrialCount; ++i) {
      const fs::path copy = root / ("walk_" + std::to_string(i) + ".c3d");
      if (!fs::copy_file(walking, copy, fs::copy_options::overwrite_existing, error)) return;
      trials.push_back(copy.string());
    }
    ok = true;
  }
  ~Scratch() {
    std::error_code error;
    fs::remove_all(root, error);
  }
  fs::path root;
  std::vector<std::string> trials;
  bool ok = false;
};

class Display {
 public:
  Display() {
    connection_ = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection_) != 0) return;
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
    pid_ = Atom("_NET_WM_PID");
    type_ = Atom("_NET_WM_WINDOW_TYPE");
    normal_ = Atom("_NET_WM_WINDOW_TYPE_NORMAL");
    ok_ = xcb_connection_has_error(connection_) == 0;
  }
  ~Display() { xcb_disconnect(connection_); }
  bool Ok() const { return ok_; }

  void Drain() {
    xcb_flush(connection_);
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) std::free(event);
  }

  // Waits for the map of a normal top-level window of process child; the time it came, or none.
  bool WaitForMap(pid_t child, std::chrono::steady_clock::time_point& mapped) {
    const auto deadline = std::chrono::steady_clock::now() + kMapTimeout;
    pollfd descriptor{xcb_get_file_descriptor(connection_), POLLIN, 0};
    for (;;) {
      std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event(xcb_poll_for_event(connection_), &std::free);
      if (!event) {
        if (xcb_connection_has_error(connection_) != 0) return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || waitpid(child, nullptr, WNOHANG) != 0) return false;
        poll(&descriptor, 1, static_cast<int>(std::min<long long>(left.count(), 50)));
        continue;
      }
      if ((event->response_type & 0x7f) != XCB_MAP_NOTIFY) continue;
      const auto now = std::chrono::steady_clock::now();
      const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event.get());
      if (map->override_redirect != 0) continue;
      if (Cardinal(map->window, pid_, XCB_ATOM_CARDINAL) != static_cast<uint32_t>(child)) continue;
      if (Cardinal(map->window, type_, XCB_ATOM_ATOM) != normal_) continue;
      mapped = now;
      return true;
    }
  }

 private:
  xcb_atom_t Atom(const char* name) {
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection_, xcb_intern_atom(connection_, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr),
        &std::free);
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
  }
  // The first 32-bit value of a window's property, or 0.
  uint32_t Cardinal(xcb_window_t window, xcb_atom_t property, xcb_atom_t type) {
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection_, xcb_get_property(connection_, 0, window, property, type, 0, 1), nullptr),
        &std::free);
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4) return 0;
    return *static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
  }

  xcb_connection_t* connection_ = nullptr;
  xcb_window_t root_ = 0;
  xcb_atom_t pid_ = XCB_ATOM_NONE, type_ = XCB_ATOM_NONE, normal_ = XCB_ATOM_NONE;
  bool ok_ = false;
};

// Starts args with the environment, its output and errors to /dev/null; the child, or 0.
pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& environment) {
  std::vector<char*> argv, envp;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return spawned == 0 ? child : 0;
}

// Seconds from the fork of args to the map of its main window (the child is then killed), or a
// negative value when it never mapped one.
double SecondsToFirstMap(Display& display, const std::vector<std::string>& args, const std::vector<std::string>& environment) {
  kw::bench::BackFreeLargePages();
  display.Drain();
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = Spawn(args, environment);
  if (child == 0) return -1.0;
  auto mapped = start;
  const bool ok = display.WaitForMap(child, mapped);
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  return ok ? std::chrono::duration<double>(mapped - start).count() : -1.0;
}

// Seconds from the fork of args to its exit with status 0, or a negative value.
double SecondsToExit(const std::vector<std::string>& args, const std::vector<std::string>& environment) {
  kw::bench::BackFreeLargePages();
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = Spawn(args, environment);
  if (child == 0) return -1.0;
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1.0;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct Figures {
  std::vector<double> seconds;
  double Median() const {
    std::vector<double> sorted = seconds;
    std::sort(sorted.begin(), sorted.end());
    return sorted[sorted.size() / 2];
  }
  double Min() const { return *std::min_element(seconds.begin(), seconds.end()); }
  double Max() const { return *std::max_element(seconds.begin(), seconds.end()); }
};

void BM_FirstMapWithFiftyTrials(benchmark::State& state) {
  Display display;
  if (!display.Ok()) {
    state.SkipWithError("no X display: run under xvfb-run");
    return;
  }
  const Scratch scratch;
  if (!scratch.ok) {
    state.SkipWithError("the walking trial of sample 26 could not be copied");
    return;
  }
  const std::string home = (scratch.root / "home").string();
  std::vector<std::string> environment = {"QT_QPA_PLATFORM=xcb", "HOME=" + home, "XDG_CONFIG_HOME=" + home + "/.config",
                                          "XDG_DATA_HOME=" + home + "/.local/share", "LC_ALL=C"};
  for (const char* name : {"DISPLAY", "XAUTHORITY", "PATH"})
    if (const char* value = std::getenv(name)) environment.push_back(std::string(name) + "=" + value);
  std::vector<std::string> window = {KESTROVA_WINDOW_PROGRAM}, user = {KESTROVA_PROGRAM};
  std::vector<std::string> engine = {KESTROVA_ENGINE_RUN, "--open"};
  window.insert(window.end(), scratch.trials.begin(), scratch.trials.end());
  user.insert(user.end(), scratch.trials.begin(), scratch.trials.end());
  engine.insert(engine.end(), scratch.trials.begin(), scratch.trials.end());
  std::vector<std::string> bare = {KESTROVA_BARE_QT_WINDOW}, empty = {KESTROVA_WINDOW_PROGRAM};
  // One untimed round: the files in the page cache, the settings file written.
  for (const std::vector<std::string>* args : {&bare, &window, &user, &empty}) {
    if (SecondsToFirstMap(display, *args, environment) < 0.0) {
      state.SkipWithError(("no main window was mapped by '" + (*args)[0] + "'").c_str());
      return;
    }
  }
  if (SecondsToExit(engine, environment) < 0.0) {
    state.SkipWithError("the engine alone did not open the 50 trials");
    return;
  }
  Figures b, w, u, e, r;
  std::vector<double> windowRatios, userRatios;
  for (auto _ : state) {
    const double bareSeconds = SecondsToFirstMap(display, bare, environment);
    const double windowSeconds = SecondsToFirstMap(display, window, environment);
    const double userSeconds = SecondsToFirstMap(display, user, environment);
    const double emptySeconds = SecondsToFirstMap(display, empty, environment);
    const double engineSeconds = SecondsToExit(engine, environment);
    if (bareSeconds < 0.0 || windowSeconds < 0.0 || userSeconds < 0.0 || emptySeconds < 0.0) {
      state.SkipWithError("a start-up mapped no main window");
      return;
    }
    if (engineSeconds < 0.0) {
      state.SkipWithError("the engine alone did not open the 50 trials");
      return;
    }
    state.SetIterationTime(windowSeconds);
    b.seconds.push_back(bareSeconds);
    w.seconds.push_back(windowSeconds);
    u.seconds.push_back(userSeconds);
    e.seconds.push_back(emptySeconds);
    r.seconds.push_back(engineSeconds);
    windowRatios.push_back(windowSeconds / bareSeconds);
    userRatios.push_back(userSeconds / bareSeconds);
  }
  const auto ms = [](double seconds) { return seconds * 1000.0; };
  const auto put = [&](const char* name, const Figures& figures) {
    state.counters[std::string(name) + "_ms"] = ms(figures.Median());
    state.counters[std::string(name) + "_min_ms"] = ms(figures.Min());
    state.counters[std::string(name) + "_max_ms"] = ms(figures.Max());
  };
  put("bare", b);
  put("window", w);
  put("user", u);
  put("empty_window", e);
  put("engine_read", r);
  const double windowMax = *std::max_element(windowRatios.begin(), windowRatios.end());
  const double userMax = *std::max_element(userRatios.begin(), userRatios.end());
  state.counters["window_ratio"] = w.Median() / b.Median();
  state.counters["window_ratio_max"] = windowMax;
  state.counters["user_ratio"] = u.Median() / b.Median();
  state.counters["user_ratio_max"] = userMax;
  state.counters["parts_ratio"] = w.Median() / (e.Median() + r.Median());
  state.counters["limit"] = kLimit;
  state.SetLabel(w.Median() / b.Median() <= kLimit && windowMax <= kLimit && u.Median() / b.Median() <= kLimit &&
                         userMax <= kLimit
                     ? "goal met"
                     : "goal NOT MET");
}
BENCHMARK(BM_FirstMapWithFiftyTrials)->Iterations(7)->UseManualTime()->Unit(benchmark::kMillisecond);

const bool machine = [] {
  benchmark::AddCustomContext("machine", MachineLine());
  return true;
}();

}  // namespace
