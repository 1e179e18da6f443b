// Batch runs of a study.
//
// BM_OneCommandBatchAgainstTheEngineAlone: what a batch run costs beyond its work. The program's
// `kestrova walk.c3d -s one.kss --batch` (one.kss holds one comment command) against its anchor,
// the same open-and-run in a process of the engine alone (batch_engine_run: the road test's
// headless workspace, its catalogue of every engine command, no Qt and none of the program's own
// commands), the two started alternately straight from the launcher (no shell or env between, which
// would add the same time to both) so that the machine's load falls on both alike. Each run is
// timed by its user and system time (wait4), which a loaded machine leaves as it is, and by its
// wall time. Goal: the batch run's median time at most 1.5 times the anchor's (counter "ratio";
// "wall_ratio" the same of the wall times), the minimum and maximum of each shown. The machine
// (processor, vector level, the cores the run may use) is in the context printed first.
//
// BM_LowpassTrialFreshProcess: `kestrova trial.c3d -s bw.kss --batch` low-pass filtering all 32
// analog channels of a generated 57.6 MB trial (Lowpass_Filter, FREQUENCY_CUTOFF 20), less the same
// run of a script that does nothing, each pair of runs fresh processes and timed by their user and
// system time. Anchor: BM_PythonFiltfiltTrialFreshProcess, a fresh python reading the trial with numpy
// and running scipy's filtfilt over the same channels (trial_filtfilt.py, numpy on OpenBLAS with one
// thread), less its read-only run; goal: the peer's time at least 8 times ours (scripts/bench-vs-peers).
//
// BM_SixteenTrials*: 16 trials, each its own `kestrova <trials> -s <script> --batch` process
// (the model of the standing trial, the knee angle of the walk, its export), one at a time and
// four at a time through xargs -P 4. Goal: the parallel run at most 0.28 of the sequential one
// (counter "ratio" of BM_SixteenTrialsFourAtATime); with fewer than four cores the goal does not
// apply. The counters give the best time of three runs of each.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <sched.h>
#include <unistd.h>

#include "../fresh_process.h"
#include "core/simd_level.h"

namespace fs = std::filesystem;

#ifndef KESTROVA_C3D_WRITE_TRIAL
#define KESTROVA_C3D_WRITE_TRIAL ""  // no writer built: the filter benchmarks say so and skip
#endif

namespace {

kw::bench::Launcher g_launcher;

// The machine, printed in the context before the figures: the processor, the widest vector level
// the kernels use and the cores the benchmark (and so each child it starts) may run on.
const bool g_machineContext = [] {
  std::ifstream cpuinfo("/proc/cpuinfo");
  for (std::string line; std::getline(cpuinfo, line);) {
    if (line.rfind("model name", 0) != 0) continue;
    benchmark::AddCustomContext("cpu", line.substr(line.find(':') + 2));
    break;
  }
  benchmark::AddCustomContext("vector_level", kw::core::SimdLevelName(kw::core::BestSimdLevel()));
  cpu_set_t allowed;
  std::string cores;
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
    for (int core = 0; core < CPU_SETSIZE; ++core)
      if (CPU_ISSET(core, &allowed)) cores += (cores.empty() ? "" : ",") + std::to_string(core);
  }
  benchmark::AddCustomContext("cores_allowed", cores);
  return true;
}();

constexpr int kTrials = 16;
constexpr int kParallel = 4;

std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out;
}

// One folder per trial under a scratch folder: copies of the sample trials and the script.
struct Study {
  Study() {
    root = fs::temp_directory_path() / ("kestrova_batch_bench_" + std::to_string(::getpid()));
    fs::create_directories(root / "home");
    const fs::path samples = KESTROVA_SAMPLES;
    std::ofstream list(root / "trials.txt");
    for (int i = 0; i < kTrials; ++i) {
      const fs::path folder = root / ("trial" + std::to_string(i));
      fs::create_directories(folder);
      for (const char* name : {"Standing_Hybrid_2.c3d", "Walking_Hybrid_2.c3d", "lower_body.mdh"})
        fs::copy_file(samples / name, folder / name, fs::copy_options::overwrite_existing);
      std::ofstream(folder / "knee.kss")
          << "Create_Hybrid_Model\n/CALIBRATION_FILE=::TRIAL_FOLDER&Standing_Hybrid_2.c3d\n;\n"
             "Apply_Model_Template\n/MODEL_TEMPLATE=::TRIAL_FOLDER&lower_body.mdh\n;\n"
             "Assign_Model_File\n/MOTION_FILE_NAMES=*Walking_Hybrid_2.c3d\n;\n"
             "Compute_Model_Based_Data\n/RESULT_NAME=RKNEE_ANGLE\n/FUNCTION=JOINT_ANGLE\n/SEGMENT=RSK\n"
             "/REFERENCE_SEGMENT=RTH\n;\nExport_Data_To_Ascii_File\n/FILE_NAME=::TRIAL_NAME&_knee.txt\n"
             "/SIGNAL_TYPES=LINK_MODEL_BASED\n/SIGNAL_NAMES=RKNEE_ANGLE\n;\n";
      list << folder.string() << "\n";
    }
    std::ofstream(root / "empty.kss") << "**__Add_a_Comment__**\n/COMMENT=nothing to do\n;\n";
    std::ofstream(root / "bw.kss") << "Lowpass_Filter\n/SIGNAL_TYPES=ANALOG\n/SIGNAL_NAMES=\n/FREQUENCY_CUTOFF=20\n;\n";
    fs::copy_file(samples / "Walking_Hybrid_2.c3d", root / "walk.c3d", fs::copy_options::overwrite_existing);
  }
  ~Study() {
    std::error_code error;
    fs::remove_all(root, error);
  }
  std::string Environment() const {
    return "env -u DISPLAY -u WAYLAND_DISPLAY HOME='" + (root / "home").string() + "' XDG_CONFIG_HOME='" +
           (root / "home").string() + "/config' ";
  }
  // The shell command that runs every trial, parallel at a time; true when all exited 0.
  bool Run(int parallel) const {
    const std::string one = Environment() + "'" + std::string(KESTROVA_PROGRAM) +
                            "' \"$0/Walking_Hybrid_2.c3d\" -s \"$0/knee.kss\" --batch > \"$0/log.txt\" 2>&1";
    const std::string command = "xargs -P " + std::to_string(parallel) + " -n 1 sh -c '" + Escaped(one) + "' < '" +
                                (root / "trials.txt").string() + "'";
    return std::system(command.c_str()) == 0;
  }
  // The environment of a lab's run, for the launcher: no display, the study's home.
  std::vector<std::string> LabEnvironment() const {
    const std::string home = (root / "home").string();
    return {"DISPLAY", "WAYLAND_DISPLAY", "HOME=" + home, "XDG_CONFIG_HOME=" + home + "/config"};
  }
  // One open-and-run of the one-command script by the program (batch) or by the engine alone.
  kw::bench::ChildRun OpenAndRun(bool batch) const {
    const std::string walk = (root / "walk.c3d").string(), script = (root / "empty.kss").string();
    return g_launcher.Run(batch ? std::vector<std::string>{KESTROVA_PROGRAM, walk, "-s", script, "--batch"}
                                : std::vector<std::string>{KESTROVA_ENGINE_RUN, walk, script},
                          LabEnvironment());
  }
  fs::path root;
};

const Study& TheStudy() {
  static const Study study;
  return study;
}

// The generated 57.6 MB trial, written once.
const std::string& LargeTrial() {
  static const std::string path = [] {
    const std::string out = (TheStudy().root / "trial.c3d").string();
    const kw::bench::ChildRun run = g_launcher.Run({KESTROVA_C3D_WRITE_TRIAL, out, "20000"});
    return run.ok ? out : std::string();
  }();
  return path;
}

// Each iteration starts `work` and then `readOnly` (the same with nothing to do), with the study's
// home folder; its manual time is the difference of their user and system times.
void MeasureIncrement(benchmark::State& state, const std::vector<std::string>& work,
                      const std::vector<std::string>& readOnly) {
  const Study& study = TheStudy();
  if (LargeTrial().empty()) {
    state.SkipWithError("the trial could not be written");
    return;
  }
  const std::string home = (study.root / "home").string();
  const std::vector<std::string> environment = {"/usr/bin/env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY",
                                                "HOME=" + home, "XDG_CONFIG_HOME=" + home + "/config"};
  auto with = [&](const std::vector<std::string>& command) {
    std::vector<std::string> all = environment;
    all.insert(all.end(), command.begin(), command.end());
    return all;
  };
  for (auto _ : state) {
    const kw::bench::ChildRun a = g_launcher.Run(with(work)), b = g_launcher.Run(with(readOnly));
    if (!a.ok || !b.ok) {
      state.SkipWithError("a run did not exit 0");
      return;
    }
    state.SetIterationTime(std::max(a.cpuSeconds - b.cpuSeconds, 1e-6));
  }
}

void BM_LowpassTrialFreshProcess(benchmark::State& state) {
  const std::string root = TheStudy().root.string();
  MeasureIncrement(state, {KESTROVA_PROGRAM, LargeTrial(), "-s", root + "/bw.kss", "--batch"},
                   {KESTROVA_PROGRAM, LargeTrial(), "-s", root + "/empty.kss", "--batch"});
}
BENCHMARK(BM_LowpassTrialFreshProcess)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(10);

void BM_PythonFiltfiltTrialFreshProcess(benchmark::State& state) {
  MeasureIncrement(state, {"/usr/bin/python3", KESTROVA_TRIAL_PEER, LargeTrial()},
                   {"/usr/bin/python3", KESTROVA_TRIAL_PEER, LargeTrial(), "--read-only"});
}
BENCHMARK(BM_PythonFiltfiltTrialFreshProcess)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(10);

// The alternating runs of the program and its anchor; the median, minimum and maximum of each and
// the ratios of the medians.
void BM_OneCommandBatchAgainstTheEngineAlone(benchmark::State& state) {
  const Study& study = TheStudy();
  std::vector<double> batch, engine, batchWall, engineWall;
  for (auto _ : state) {
    const kw::bench::ChildRun b = study.OpenAndRun(true);
    const kw::bench::ChildRun e = study.OpenAndRun(false);
    if (!b.ok || !e.ok) {
      state.SkipWithError("a run did not exit 0");
      return;
    }
    batch.push_back(b.cpuSeconds);
    engine.push_back(e.cpuSeconds);
    batchWall.push_back(b.wallSeconds);
    engineWall.push_back(e.wallSeconds);
  }
  const auto median = [](std::vector<double>& values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
  };
  const auto show = [&](const std::string& name, std::vector<double>& values) {
    const double middle = median(values);
    state.counters[name + "_ms"] = middle * 1000.0;
    state.counters[name + "_min_ms"] = values.front() * 1000.0;
    state.counters[name + "_max_ms"] = values.back() * 1000.0;
    return middle;
  };
  state.counters["ratio"] = show("batch", batch) / show("engine", engine);
  state.counters["wall_ratio"] = show("batch_wall", batchWall) / show("engine_wall", engineWall);
  state.counters["limit"] = 1.5;
}

double sequentialSeconds = 0.0;

void RunStudy(benchmark::State& state, int parallel) {
  const Study& study = TheStudy();
  // The best of the iterations: other work on the machine only ever adds time.
  double seconds = 1e30;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (!study.Run(parallel)) state.SkipWithError("a batch run did not exit 0 (see trial*/log.txt)");
    seconds = std::min(seconds, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  state.counters["best_s"] = seconds;
  state.counters["P"] = parallel;
  state.counters["trials"] = kTrials;
  state.counters["cores"] = static_cast<double>(std::thread::hardware_concurrency());
  if (parallel == 1) sequentialSeconds = seconds;
  if (parallel > 1 && sequentialSeconds > 0.0) {
    state.counters["ratio"] = seconds / sequentialSeconds;
    state.counters["limit"] = 0.28;
  }
}

void BM_SixteenTrialsOneAtATime(benchmark::State& state) { RunStudy(state, 1); }
void BM_SixteenTrialsFourAtATime(benchmark::State& state) { RunStudy(state, kParallel); }

}  // namespace

BENCHMARK(BM_OneCommandBatchAgainstTheEngineAlone)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(31);
BENCHMARK(BM_SixteenTrialsOneAtATime)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_SixteenTrialsFourAtATime)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(3);
