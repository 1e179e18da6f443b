// Reading and writing a generated float C3D file of 57.6 MB (100 points, 20,000 frames, 32 analog
// channels at 10 samples per frame). The read is measured twice: in a fresh process (the small
// reader c3d_read_once, started and waited for each iteration: its wall time and its peak resident
// memory from wait4), with `cat` of the same file in a fresh process for scale, and warm, inside
// this process.
// Anchor: `cat` of the file in a fresh process, the floor of reading it into fresh memory; goal: the
// fresh-process read within 1.1 times its time.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/c3d/c3d_file.h"
#include "generated_trial.h"
#include "data/data_table.h"
#include "data/row.h"
#include "data/signal_types.h"
#include "platform/scripted_user_interface.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr int kFrames = 20000;  // 57.6 MB

struct Generated {
  std::unique_ptr<CDataTable> table = std::make_unique<CDataTable>();
  std::unique_ptr<C3DFile> file;
  std::string path;
  uint64_t bytes = 0;
};

Generated& Fixture() {
  static Generated g = [] {
    static kw::platform::ScriptedUserInterface ui;
    Generated out;
    out.path = (fs::temp_directory_path() / ("kestrova_c3d_bench_" + std::to_string(getpid()) + ".c3d")).string();
    out.file = kw::bench::WriteGeneratedTrial(*out.table, out.path, kFrames);
    out.bytes = fs::file_size(out.path);
    static const std::string written = out.path;
    std::atexit([] {
      std::error_code ignored;
      fs::remove(written, ignored);
    });
    return out;
  }();
  return g;
}

struct ChildRun {
  bool ok = false;
  double seconds = 0.0;
  long peakKb = 0;
};

// Children are started by a small launcher process forked before this program allocates its
// fixture: a child's peak resident size (from wait4) starts from the size of the process that
// started it, which for this program would be the fixture's hundred megabytes.
class Launcher {
 public:
  Launcher() {
    int request[2], reply[2];
    if (pipe(request) != 0 || pipe(reply) != 0) return;
    const pid_t pid = fork();
    if (pid == 0) {
      close(request[1]);
      close(reply[0]);
      Serve(request[0], reply[1]);
      _exit(0);
    }
    close(request[0]);
    close(reply[1]);
    if (pid > 0) {
      requests_ = request[1];
      replies_ = reply[0];
      pid_ = pid;
    }
  }
  ~Launcher() {
    if (pid_ <= 0) return;
    close(requests_);
    close(replies_);
    waitpid(pid_, nullptr, 0);
  }

  ChildRun Run(const std::vector<std::string>& args) {
    ChildRun run;
    if (pid_ <= 0) return run;
    std::string message;
    for (const auto& a : args) message += a + '\0';
    const uint32_t length = static_cast<uint32_t>(message.size());
    if (!WriteAll(requests_, &length, sizeof length) || !WriteAll(requests_, message.data(), length)) return run;
    ReadAll(replies_, &run, sizeof run);
    return run;
  }

 private:
  static bool WriteAll(int fd, const void* data, std::size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
      const ssize_t n = write(fd, p, size);
      if (n <= 0) return false;
      p += n;
      size -= static_cast<std::size_t>(n);
    }
    return true;
  }
  static bool ReadAll(int fd, void* data, std::size_t size) {
    char* p = static_cast<char*>(data);
    while (size > 0) {
      const ssize_t n = read(fd, p, size);
      if (n <= 0) return false;
      p += n;
      size -= static_cast<std::size_t>(n);
    }
    return true;
  }

  // Starts each requested command with its standard output sent to /dev/null and waits for it.
  static void Serve(int requests, int replies) {
    for (;;) {
      uint32_t length = 0;
      if (!ReadAll(requests, &length, sizeof length)) return;
      std::string message(length, '\0');
      if (!ReadAll(requests, message.data(), length)) return;
      std::vector<char*> argv;
      for (std::size_t at = 0; at < message.size(); at = message.find('\0', at) + 1) argv.push_back(&message[at]);
      argv.push_back(nullptr);
      ChildRun run;
      posix_spawn_file_actions_t actions;
      posix_spawn_file_actions_init(&actions);
      posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
      const auto start = std::chrono::steady_clock::now();
      pid_t child = 0;
      const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
      posix_spawn_file_actions_destroy(&actions);
      int status = 0;
      rusage usage{};
      if (spawned == 0 && wait4(child, &status, 0, &usage) == child) {
        run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        run.peakKb = usage.ru_maxrss;
      }
      if (!WriteAll(replies, &run, sizeof run)) return;
    }
  }

  int requests_ = -1;
  int replies_ = -1;
  pid_t pid_ = -1;
};

Launcher g_launcher;

ChildRun RunChild(const std::vector<std::string>& args) {
  return g_launcher.Run(args);
}

void MeasureFreshProcess(benchmark::State& state, const std::vector<std::string>& args) {
  Generated& g = Fixture();
  long peakKb = 0;
  double fastest = 0.0;
  for (auto _ : state) {
    const ChildRun run = RunChild(args);
    if (!run.ok) {
      state.SkipWithError(("the child " + args[0] + " failed").c_str());
      return;
    }
    state.SetIterationTime(run.seconds);
    peakKb = std::max(peakKb, run.peakKb);
    fastest = fastest == 0.0 ? run.seconds : std::min(fastest, run.seconds);
  }
  // The fastest run says most about the reader on a machine that other work shares.
  state.counters["fastest_ms"] = fastest * 1e3;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * g.bytes));
  state.counters["file_MB"] = static_cast<double>(g.bytes) / 1e6;
  state.counters["peak_MB"] = static_cast<double>(peakKb) * 1024.0 / 1e6;
  state.counters["peak_over_file"] = static_cast<double>(peakKb) * 1024.0 / static_cast<double>(g.bytes);
}

void BM_ReadC3DFreshProcess(benchmark::State& state) {
  MeasureFreshProcess(state, {KESTROVA_C3D_READ_ONCE, Fixture().path});
}
BENCHMARK(BM_ReadC3DFreshProcess)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

void BM_CatFreshProcess(benchmark::State& state) {
  MeasureFreshProcess(state, {"/bin/cat", Fixture().path});
}
BENCHMARK(BM_CatFreshProcess)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

void BM_ReadC3DWarm(benchmark::State& state) {
  Generated& g = Fixture();
  for (auto _ : state) {
    CDataTable table;
    C3DFile file(g.path, &table);
    benchmark::DoNotOptimize(file.m_FrameCount);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * g.bytes));
}
BENCHMARK(BM_ReadC3DWarm)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_WriteC3D(benchmark::State& state) {
  Generated& g = Fixture();
  const std::string out = g.path + ".out";
  for (auto _ : state) g.file->SaveC3D(out);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * g.bytes));
  std::error_code ignored;
  fs::remove(out, ignored);
}
BENCHMARK(BM_WriteC3D)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
