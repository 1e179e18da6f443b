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
// BM_FixedCostAgainstABareEngine: what a batch run pays before its first command, against its floor.
// The same one-command open-and-run by the program (`kestrova walk.c3d -s one.kss --batch`), by the
// engine alone (batch_engine_run, its catalogue of every engine command) and by the floor
// (batch_engine_run --bare: the same process with no catalogue built, the comment command its
// script runs the only one registered), the three started in turn straight from the launcher and
// timed by their user and system time (wait4). Counters: each one's median, minimum and maximum, and
// the ratios of the medians to the floor's ("batch_ratio", "engine_ratio"). used_settings:1 runs
// the three with a settings file as a lab's use of the window fills it (about 150 keys), which every
// settings read of a run reads. No goal beyond BM_OneCommandBatchAgainstTheEngineAlone's: the ratios
// show how much of a run the catalogue and the program's start still take.
//
// BM_LowpassTrialFreshProcess: `kestrova trial.c3d -s bw.kss --batch` low-pass filtering all 32
// analog channels of a generated 57.6 MB trial (Lowpass_Filter, FREQUENCY_CUTOFF 20), less the same
// run of a script that does nothing, each pair of runs fresh processes and timed by their user and
// system time. Anchor: BM_PythonFiltfiltTrialFreshProcess, a fresh python reading the trial with numpy
// and running scipy's filtfilt over the same channels (trial_filtfilt.py, numpy on OpenBLAS with one
// thread), less its read-only run; goal: the peer's time at least 8 times ours (scripts/bench-vs-peers).
//
// BM_WorkspaceSaveThroughTheProgram: a workspace save as the user meets it in a batch run. Each
// round, in turn: `kestrova <50 copies of the walking trial> -s save.kss --batch` (File_Save_As to
// a new file of the scratch folder), the same run of a script that does nothing, and the anchor,
// `dd bs=1M conv=fsync` copying as many bytes (the saved workspace and its index) from the page
// cache to a new file of the same folder; every output is removed before the next round, so each
// write makes a new file; before each run the large pages it takes are backed by the host
// (kw::bench::BackFreeLargePages). Timed by wall time (the syncs wait on the disk). Goal: the save's
// increment (first less second) at most 1.2 times dd, by the medians ("ratio") and in the worst
// round ("ratio_max"); "bytes" is what each round writes.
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
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <sched.h>
#include <unistd.h>

#include "../fresh_process.h"
#include "core/simd_level.h"
#include "data/zero_lag_filter.h"

namespace fs = std::filesystem;

#ifndef KESTROVA_C3D_WRITE_TRIAL
#define KESTROVA_C3D_WRITE_TRIAL ""  // no writer built: the filter benchmarks say so and skip
#endif

namespace {

kw::bench::Launcher g_launcher;

// The machine, printed in the context before the figures: the processor (and its kind, by which
// the kernels take their paths), the widest vector level and the cores the benchmark (and so each
// child it starts) may run on.
const bool g_machineContext = [] {
  std::ifstream cpuinfo("/proc/cpuinfo");
  for (std::string line; std::getline(cpuinfo, line);) {
    if (line.rfind("model name", 0) != 0) continue;
    benchmark::AddCustomContext("cpu", line.substr(line.find(':') + 2));
    break;
  }
  benchmark::AddCustomContext("vector_level", kw::core::SimdLevelName(kw::core::BestSimdLevel()));
  benchmark::AddCustomContext("processor", kw::core::ProcessorKindText(kw::core::ThisProcessor()));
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
    WriteUsedSettings();
    made = std::chrono::steady_clock::now();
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
  // The environment of a lab's run, for the launcher: no display, the study's home (or the home
  // whose settings file a lab's use of the window has filled).
  std::vector<std::string> LabEnvironment(bool usedHome = false) const {
    const std::string home = (root / (usedHome ? "used_home" : "home")).string();
    return {"DISPLAY", "WAYLAND_DISPLAY", "HOME=" + home, "XDG_CONFIG_HOME=" + home + "/config"};
  }
  // A settings file as a lab's use of the window leaves it: recent folders and files, window
  // places, view options (about 150 keys).
  void WriteUsedSettings() const {
    const fs::path folder = root / "used_home" / "config" / "Kestrova";
    fs::create_directories(folder);
    std::ofstream ini(folder / "Kestrova.ini");
    const std::string trials = "/home/lab/studies/2026/subject_017/session_3/trials";
    ini << "[Recent Folder]\r\n";
    for (const char* key : {"FilePath", "ScriptPath", "ModelPath", "ReportPath", "ExportPath", "ImportPath",
                            "TemplatePath", "MetricPath", "GraphPath", "VideoPath", "PluginPath", "ImagePath"})
      ini << key << "=" << trials << "/\r\n";
    ini << "[Recent File List]\r\n";
    for (int i = 1; i <= 16; ++i) ini << "File" << i << "=" << trials << "/walk_" << i << ".c3d\r\n";
    ini << "[Recent Script Files]\r\n";
    for (int i = 1; i <= 10; ++i) ini << "Script" << i << "=" << trials << "/../scripts/step_" << i << ".kss\r\n";
    ini << "[GUI_Properties]\r\n";
    for (int i = 0; i < 40; ++i) ini << "Window" << i << "=" << 100 + 7 * i << "\r\n";
    ini << "[View Options]\r\n";
    for (int i = 0; i < 60; ++i) ini << "Option" << i << "=" << (i % 3) << "\r\n";
    ini << "[Settings]\r\nUnits=mm\r\nLocale Module=ksxenu.dll\r\n[ForcePlatform]\r\nFPMin=20.0\r\n";
  }
  // One open-and-run of the one-command script by the program, the engine alone or the floor.
  // KESTROVA_BENCH_PROGRAM, KESTROVA_BENCH_ENGINE_RUN and KESTROVA_BENCH_FLOOR_RUN name other
  // builds of the three to time instead (another build's programs against this one's, say).
  enum class Runner { program, engine, floor };
  kw::bench::ChildRun OpenAndRun(Runner runner, bool usedHome = false) const {
    const std::string walk = (root / "walk.c3d").string(), script = (root / "empty.kss").string();
    const auto chosen = [](const char* variable, const char* built) {
      const char* given = std::getenv(variable);
      return std::string(given != nullptr && *given != '\0' ? given : built);
    };
    switch (runner) {
      case Runner::program:
        return g_launcher.Run({chosen("KESTROVA_BENCH_PROGRAM", KESTROVA_PROGRAM), walk, "-s", script, "--batch"},
                              LabEnvironment(usedHome));
      case Runner::engine:
        return g_launcher.Run({chosen("KESTROVA_BENCH_ENGINE_RUN", KESTROVA_ENGINE_RUN), walk, script},
                              LabEnvironment(usedHome));
      case Runner::floor:
        break;
    }
    return g_launcher.Run({chosen("KESTROVA_BENCH_FLOOR_RUN", KESTROVA_ENGINE_RUN), "--bare", walk, script},
                          LabEnvironment(usedHome));
  }
  fs::path root;
  std::chrono::steady_clock::time_point made;  // when the settings file was written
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
  // The batch program's filter chooses its path as this process does (its KESTROVA_SIMD is ours).
  state.SetLabel(kw::core::SimdPathLabel(kw::core::SimdKernel::ZeroLagFilter));
}
BENCHMARK(BM_LowpassTrialFreshProcess)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(10);

void BM_PythonFiltfiltTrialFreshProcess(benchmark::State& state) {
  MeasureIncrement(state, {"/usr/bin/python3", KESTROVA_TRIAL_PEER, LargeTrial()},
                   {"/usr/bin/python3", KESTROVA_TRIAL_PEER, LargeTrial(), "--read-only"});
}
BENCHMARK(BM_PythonFiltfiltTrialFreshProcess)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(10);

// The times of alternated runs, by kind of run.
class AlternatedRuns {
 public:
  explicit AlternatedRuns(benchmark::State& state) : state_(state) {}
  // Adds the run's times under its name; false (the benchmark skipped) when it did not exit 0.
  bool Add(const std::string& name, const kw::bench::ChildRun& run) {
    if (!run.ok) {
      state_.SkipWithError(("a run (" + name + ") did not exit 0").c_str());
      return false;
    }
    times_[name].push_back(run.cpuSeconds);
    times_[name + "_wall"].push_back(run.wallSeconds);
    return true;
  }
  // The median of the name's times (user and system; name + "_wall" the wall times), with its
  // median, minimum and maximum shown in milliseconds.
  double Show(const std::string& name) {
    std::vector<double>& values = times_[name];
    std::sort(values.begin(), values.end());
    const double middle = values[values.size() / 2];
    state_.counters[name + "_ms"] = middle * 1000.0;
    state_.counters[name + "_min_ms"] = values.front() * 1000.0;
    state_.counters[name + "_max_ms"] = values.back() * 1000.0;
    return middle;
  }

 private:
  benchmark::State& state_;
  std::map<std::string, std::vector<double>> times_;
};

// The alternating runs of the program and its anchor; the median, minimum and maximum of each and
// the ratios of the medians.
void BM_OneCommandBatchAgainstTheEngineAlone(benchmark::State& state) {
  const Study& study = TheStudy();
  AlternatedRuns runs(state);
  for (auto _ : state) {
    if (!runs.Add("batch", study.OpenAndRun(Study::Runner::program)) ||
        !runs.Add("engine", study.OpenAndRun(Study::Runner::engine)))
      return;
  }
  state.counters["ratio"] = runs.Show("batch") / runs.Show("engine");
  state.counters["wall_ratio"] = runs.Show("batch_wall") / runs.Show("engine_wall");
  state.counters["limit"] = 1.5;
}

// The program, the engine alone and the floor in turn; the ratios of the medians to the floor's.
void BM_FixedCostAgainstABareEngine(benchmark::State& state) {
  const Study& study = TheStudy();
  const bool usedHome = state.range(0) != 0;
  // A lab's settings file was written long before a run: a file changed in the last seconds is read
  // afresh at every settings read, as a later change could carry the same file times.
  if (usedHome) std::this_thread::sleep_until(study.made + std::chrono::seconds(3));
  AlternatedRuns runs(state);
  for (auto _ : state) {
    if (!runs.Add("batch", study.OpenAndRun(Study::Runner::program, usedHome)) ||
        !runs.Add("engine", study.OpenAndRun(Study::Runner::engine, usedHome)) ||
        !runs.Add("floor", study.OpenAndRun(Study::Runner::floor, usedHome)))
      return;
  }
  const double floor = runs.Show("floor");
  state.counters["batch_ratio"] = runs.Show("batch") / floor;
  state.counters["engine_ratio"] = runs.Show("engine") / floor;
}

constexpr int kSavedTrials = 50;
constexpr double kSaveLimit = 1.2;

void BM_WorkspaceSaveThroughTheProgram(benchmark::State& state) {
  const Study& study = TheStudy();
  const fs::path folder = study.root / "save";
  fs::create_directories(folder);
  const std::vector<std::string> environment = {"DISPLAY", "WAYLAND_DISPLAY", "HOME=" + (study.root / "home").string(),
                                                "XDG_CONFIG_HOME=" + (study.root / "home" / "config").string()};
  std::vector<std::string> save = {KESTROVA_PROGRAM};
  for (int i = 1; i <= kSavedTrials; ++i) {
    const fs::path trial = folder / ("walk_" + std::to_string(i) + ".c3d");
    fs::copy_file(study.root / "walk.c3d", trial, fs::copy_options::overwrite_existing);
    save.push_back(trial.string());
  }
  const fs::path workspace = folder / "saved.kwo", index = folder / "saved.kwo.kwx", copy = folder / "dd.out";
  std::ofstream(folder / "save.kss") << "File_Save_As\n/FILE_NAME=" << workspace.string() << "\n;\n";
  std::vector<std::string> none = save;
  save.insert(save.end(), {"-s", (folder / "save.kss").string(), "--batch"});
  none.insert(none.end(), {"-s", (study.root / "empty.kss").string(), "--batch"});
  const auto clear = [&] {
    std::error_code error;
    for (const fs::path& path : {workspace, index, copy}) fs::remove(path, error);
    ::sync();  // the removed files' blocks freed before the next timed write
  };
  // One untimed save: the trials in the page cache, and the bytes dd copies.
  clear();
  if (!g_launcher.Run(save, environment).ok || !fs::exists(workspace) || !fs::exists(index)) {
    state.SkipWithError("the batch run did not save the workspace");
    return;
  }
  const uintmax_t bytes = fs::file_size(workspace) + fs::file_size(index);
  const fs::path source = folder / "source.bin";
  {
    std::ofstream out(source, std::ios::binary);
    for (const fs::path& part : {workspace, index}) out << std::ifstream(part, std::ios::binary).rdbuf();
  }
  const std::vector<std::string> dd = {"/bin/dd", "if=" + source.string(), "of=" + copy.string(), "bs=1M",
                                       "conv=fsync", "status=none"};
  std::vector<double> saves, nones, dds, ratios;
  for (auto _ : state) {
    clear();
    kw::bench::BackFreeLargePages();
    const kw::bench::ChildRun a = g_launcher.Run(save, environment);
    const bool saved = fs::exists(workspace) && fs::exists(index);
    kw::bench::BackFreeLargePages();
    const kw::bench::ChildRun b = g_launcher.Run(none, environment);
    clear();
    kw::bench::BackFreeLargePages();
    const kw::bench::ChildRun c = g_launcher.Run(dd);
    if (!a.ok || !b.ok || !c.ok || !saved || fs::file_size(copy) != bytes) {
      state.SkipWithError("a run did not exit 0 or wrote other bytes");
      return;
    }
    const double increment = a.wallSeconds - b.wallSeconds;
    state.SetIterationTime(std::max(increment, 1e-6));
    saves.push_back(a.wallSeconds);
    nones.push_back(b.wallSeconds);
    dds.push_back(c.wallSeconds);
    ratios.push_back(increment / c.wallSeconds);
  }
  clear();
  const auto median = [](std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
  };
  std::vector<double> increments;
  for (size_t i = 0; i < saves.size(); ++i) increments.push_back(saves[i] - nones[i]);
  const double ratio = median(increments) / median(dds);
  const double worst = *std::max_element(ratios.begin(), ratios.end());
  state.counters["save_run_ms"] = median(saves) * 1000.0;
  state.counters["plain_run_ms"] = median(nones) * 1000.0;
  state.counters["save_ms"] = median(increments) * 1000.0;
  state.counters["save_min_ms"] = *std::min_element(increments.begin(), increments.end()) * 1000.0;
  state.counters["save_max_ms"] = *std::max_element(increments.begin(), increments.end()) * 1000.0;
  state.counters["dd_ms"] = median(dds) * 1000.0;
  state.counters["dd_min_ms"] = *std::min_element(dds.begin(), dds.end()) * 1000.0;
  state.counters["dd_max_ms"] = *std::max_element(dds.begin(), dds.end()) * 1000.0;
  state.counters["ratio"] = ratio;
  state.counters["ratio_max"] = worst;
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["limit"] = kSaveLimit;
  state.SetLabel(ratio <= kSaveLimit && worst <= kSaveLimit ? "goal met" : "goal NOT MET");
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
BENCHMARK(BM_FixedCostAgainstABareEngine)
    ->ArgName("used_settings")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(31);
BENCHMARK(BM_WorkspaceSaveThroughTheProgram)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);
BENCHMARK(BM_SixteenTrialsOneAtATime)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_SixteenTrialsFourAtATime)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(3);
