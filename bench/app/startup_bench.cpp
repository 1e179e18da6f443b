// Start-up to a built main window (all start-up steps, window not shown): the frame alone, and
// as the program starts, with its session and 3D view, with no file and with 50 trials on the
// command line, in this process and in a fresh one. Offscreen unless QT_QPA_PLATFORM names
// another platform: the 3D view's OpenGL probe runs on a display only (QT_QPA_PLATFORM=xcb under
// xvfb-run).
// Goals: the frame under 0.3 s; the program under 1 s with no file and under 3 s with 50 trials,
// in this process and in a fresh one (a fresh process pays for loading the libraries too), with
// at most 10 files and folders synced to disk. These times include reading the 50 trials, which a
// shown window does after its first picture: the goal against a bare Qt window is the time to the
// first map of the shown window (first_map_bench.cpp).
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/document_adapter.h"
#include "app/kestrova_application.h"
#include "app/main_frame.h"
#include "core/settings.h"
#include "platform/scripted_user_interface.h"
#include "view3d/view3d.h"

extern char** environ;

namespace {

// Kept for the whole run: Qt's font caches end after static destruction otherwise.
QApplication& Application() {
  static int argc = 1;
  static char name[] = "startup_bench";
  static char* argv[] = {name, nullptr};
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static QApplication* app = QApplication::instance() != nullptr
                                 ? static_cast<QApplication*>(QApplication::instance())
                                 : new QApplication(argc, argv);
  return *app;
}

void BM_StartupToBuiltMainWindow(benchmark::State& state) {
  Application();
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "kestrova-startup-bench";
  std::filesystem::create_directories(folder);
  kw::core::SetSettingsFilePath((folder / "Kestrova.ini").string());
  kw::platform::ScriptedUserInterface ui;
  for (auto _ : state) {
    kw::app::CKestrovaApp app;
    kw::app::CKestrovaApp::Options options;
    options.showWindow = false;
    options.programFolder = folder.string();
    bool ok = app.InitInstance({"kestrova", "-nologo"}, options);
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(app.MainFrame());
    app.ExitInstance();
  }
  kw::core::SetSettingsFilePath("");
  std::error_code error;
  std::filesystem::remove_all(folder, error);
}
BENCHMARK(BM_StartupToBuiltMainWindow)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A folder of copies of the walking trial and the program's settings file, removed at the end.
class Trials {
 public:
  explicit Trials(int64_t count) {
    namespace fs = std::filesystem;
    folder_ = fs::temp_directory_path() / ("kestrova-startup-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder_);
    const fs::path walking =
        fs::path(KESTROVA_TESTDATA) / "c3d" / "c3d.org" / "sample26" / "Walking_Hybrid_2.c3d";
    std::error_code error;
    for (int64_t i = 1; i <= count; ++i) {
      const fs::path copy = folder_ / ("walk_" + std::to_string(i) + ".c3d");
      if (!fs::copy_file(walking, copy, fs::copy_options::overwrite_existing, error)) break;
      paths.push_back(copy.string());
    }
    ok = static_cast<int64_t>(paths.size()) == count;
  }
  ~Trials() {
    std::error_code error;
    std::filesystem::remove_all(folder_, error);
  }
  std::string Folder() const { return folder_.string(); }

  std::vector<std::string> paths;
  bool ok = false;

 private:
  std::filesystem::path folder_;
};

// The program's start-up in this process with state.range(0) copies of the walking trial on its
// command line (after the first iteration the OpenGL driver is loaded).
void BM_ProgramStartup(benchmark::State& state) {
  Application();
  const Trials trials(state.range(0));
  if (!trials.ok) state.SkipWithError("the trials could not be copied");
  kw::core::SetSettingsFilePath(trials.Folder() + "/Kestrova.ini");
  std::vector<std::string> args = {"kestrova", "-nologo"};
  args.insert(args.end(), trials.paths.begin(), trials.paths.end());
  kw::platform::ScriptedUserInterface ui;
  CMainFrame::SetView3dFactory([](QWidget* parent) { return kw::view3d::CreateView3d(parent); });
  for (auto _ : state) {
    if (!trials.ok) break;
    kw::app::ProgramSession session;
    kw::app::CKestrovaApp app;
    kw::app::CKestrovaApp::Options options;
    options.showWindow = false;
    options.programFolder = trials.Folder();
    options.document = &session.Adapter();
    options.frameCreated = [&session](CMainFrame& frame) { session.AttachFrame(frame); };
    bool ok = app.InitInstance(args, options);
    benchmark::DoNotOptimize(ok);
    app.ExitInstance();
  }
  CMainFrame::SetView3dFactory({});
  kw::core::SetSettingsFilePath("");
}
BENCHMARK(BM_ProgramStartup)
    ->Arg(0)
    ->Arg(50)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Runs argv as a child process; its wall time in seconds, or a negative value when it failed.
// Its output's first number goes to printed when asked.
double RunChild(std::vector<char*>& argv, unsigned long long* printed = nullptr) {
  int channel[2];
  if (pipe(channel) != 0) return -1.0;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, channel[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, channel[0]);
  const auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  int status = 0;
  const bool spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  close(channel[1]);
  std::string out;
  char buffer[256];
  for (ssize_t n; spawned && (n = read(channel[0], buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<size_t>(n));
  close(channel[0]);
  if (!spawned || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1.0;
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (printed != nullptr) *printed = std::strtoull(out.c_str(), nullptr, 10);
  return seconds;
}

// The same start-up in a fresh process (startup_once): from its start to its exit once the main
// window is built, libraries, fonts and the OpenGL driver loaded as the program loads them. The
// counter "fsyncs" is the most files and folders one start-up synced to disk (the first one, which
// writes the settings a new settings file lacks; goal: at most 10 with 50 trials).
void BM_ProgramStartupInAFreshProcess(benchmark::State& state) {
  const Trials trials(state.range(0));
  if (!trials.ok) state.SkipWithError("the trials could not be copied");
  std::vector<std::string> args = {KESTROVA_STARTUP_ONCE, trials.Folder()};
  args.insert(args.end(), trials.paths.begin(), trials.paths.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  unsigned long long syncs = 0, most = 0;
  for (auto _ : state) {
    if (!trials.ok) break;
    const double seconds = RunChild(argv, &syncs);
    most = std::max(most, syncs);
    if (seconds < 0.0) {
      state.SkipWithError("the start-up failed");
      break;
    }
    state.SetIterationTime(seconds);
  }
  state.counters["fsyncs"] = static_cast<double>(most);
}
BENCHMARK(BM_ProgramStartupInAFreshProcess)->Arg(0)->Arg(50)->UseManualTime()->Unit(benchmark::kMillisecond);

// A bare Qt main window of the same build, in a fresh process of the same program: what the
// fresh-process start-up costs beyond loading the program.
void BM_BareQtWindowInAFreshProcess(benchmark::State& state) {
  std::string program = KESTROVA_STARTUP_ONCE, bare = "--bare";
  std::vector<char*> argv{program.data(), bare.data(), nullptr};
  for (auto _ : state) {
    const double seconds = RunChild(argv);
    if (seconds < 0.0) {
      state.SkipWithError("the bare window failed");
      break;
    }
    state.SetIterationTime(seconds);
  }
}
BENCHMARK(BM_BareQtWindowInAFreshProcess)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
