// Building a model of many segments as the batch program builds it: a fresh
// `kestrova Walking_Hybrid_2.c3d -s build.kss --batch` whose script makes a hybrid model of the
// standing trial (Create_Hybrid_Model) and applies a template of N segments to it
// (Apply_Model_Template: the template's HYBRID_SEGMENT, Set_Model_Metric and Add_Landmark
// commands, the build, and the standing trial's poses and signals recomputed). The template is the
// pelvis and N - 1 copies of the right thigh, each with a metric and a landmark of its own
// (tests/support/segment_copies.h). Time is the run's wall time, the process pinned by the caller
// (taskset) to a quiet core.
//
// BM_BuildModelFromTemplate/N, N = 100, 1,000 and 10,000. Goal (floor: the same build at 1,000
// segments, scaled): linear in the segments, the 10,000-segment build under 10 s on the machine at
// hand. BM_BuildModelLinearity runs 1,000 and 10,000 segments alternately and reports "ratio", the
// time per segment at 10,000 over the time per segment at 1,000 (goal: at most 1.25), beside
// "seconds_10000" (goal: under 10).
//
// The machine (vector level, caches) is printed in the context lines above the figures.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "../fresh_process.h"
#include "support/segment_copies.h"

namespace fs = std::filesystem;

#ifndef KESTROVA_PROGRAM
#define KESTROVA_PROGRAM ""  // no program built: the benchmarks say so and skip
#endif

namespace {

kw::bench::Launcher g_launcher;

std::string ReadFirstLine(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

// "AVX2 FMA" and the like, and the caches of cpu0 ("L1d 48K L2 1024K L3 32768K").
std::string MachineText() {
  std::ifstream cpuinfo("/proc/cpuinfo");
  std::string line, model, flags;
  while (std::getline(cpuinfo, line)) {
    if (model.empty() && line.rfind("model name", 0) == 0) model = line.substr(line.find(':') + 2);
    if (flags.empty() && line.rfind("flags", 0) == 0) flags = " " + line.substr(line.find(':') + 1) + " ";
    if (!model.empty() && !flags.empty()) break;
  }
  std::string vector = "SSE2";
  if (flags.find(" avx2 ") != std::string::npos) vector = "AVX2";
  if (flags.find(" fma ") != std::string::npos) vector += "+FMA";
  if (flags.find(" avx512f ") != std::string::npos) vector = "AVX-512";
  std::string caches;
  for (int i = 0; i < 8; ++i) {
    const std::string base = "/sys/devices/system/cpu/cpu0/cache/index" + std::to_string(i) + "/";
    const std::string size = ReadFirstLine(base + "size");
    if (size.empty()) break;
    const std::string type = ReadFirstLine(base + "type");
    if (type == "Instruction") continue;
    caches += " L" + ReadFirstLine(base + "level") + (type == "Data" ? "d " : " ") + size;
  }
  return model + ", " + vector + "," + caches;
}

const bool g_machineShown = [] {
  benchmark::AddCustomContext("machine", MachineText());
  return true;
}();

// A scratch folder with the walk, the standing trial, and a template and a script per size.
struct Study {
  Study() {
    root = fs::temp_directory_path() / ("kestrova_model_build_bench_" + std::to_string(::getpid()));
    fs::create_directories(root / "home");
    for (const char* name : {"Standing_Hybrid_2.c3d", "Walking_Hybrid_2.c3d"})
      fs::copy_file(fs::path(KESTROVA_SAMPLES) / name, root / name, fs::copy_options::overwrite_existing);
  }
  ~Study() {
    std::error_code error;
    fs::remove_all(root, error);
  }
  // The script that builds the model of segments segments (written once).
  std::string Script(int segments) const {
    const std::string n = std::to_string(segments);
    const fs::path script = root / ("build" + n + ".kss");
    if (!fs::exists(script)) {
      std::ofstream(root / ("copies" + n + ".mdh")) << segcopies::SegmentCopiesTemplate(segments);
      std::ofstream(script) << "Create_Hybrid_Model\n/CALIBRATION_FILE=::TRIAL_FOLDER&Standing_Hybrid_2.c3d\n;\n"
                               "Apply_Model_Template\n/MODEL_TEMPLATE=::TRIAL_FOLDER&copies" +
                                   n + ".mdh\n;\n";
    }
    return script.string();
  }
  // One build in a fresh process.
  kw::bench::ChildRun Build(int segments) const {
    const std::string home = (root / "home").string();
    return g_launcher.Run({"/usr/bin/env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "HOME=" + home,
                           "XDG_CONFIG_HOME=" + home + "/config", KESTROVA_PROGRAM,
                           (root / "Walking_Hybrid_2.c3d").string(), "-s", Script(segments), "--batch"});
  }
  fs::path root;
};

const Study& TheStudy() {
  static const Study study;
  return study;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0.0 : values[values.size() / 2];
}

void BM_BuildModelFromTemplate(benchmark::State& state) {
  const int segments = static_cast<int>(state.range(0));
  if (std::string(KESTROVA_PROGRAM).empty()) {
    state.SkipWithError("the program is not built (KESTROVA_UI off)");
    return;
  }
  std::vector<double> wall, cpu;
  long peakKb = 0;
  for (auto _ : state) {
    const kw::bench::ChildRun run = TheStudy().Build(segments);
    if (!run.ok) {
      state.SkipWithError("the batch run did not exit 0 (an error line, or no model)");
      return;
    }
    state.SetIterationTime(run.wallSeconds);
    wall.push_back(run.wallSeconds);
    cpu.push_back(run.cpuSeconds);
    peakKb = std::max(peakKb, run.maxResidentKb);
  }
  state.counters["segments"] = segments;
  state.counters["min_s"] = *std::min_element(wall.begin(), wall.end());
  state.counters["median_s"] = Median(wall);
  state.counters["max_s"] = *std::max_element(wall.begin(), wall.end());
  state.counters["cpu_median_s"] = Median(cpu);
  state.counters["us_per_segment"] = 1e6 * Median(wall) / segments;
  state.counters["peak_MB"] = static_cast<double>(peakKb) / 1024.0;
}
BENCHMARK(BM_BuildModelFromTemplate)->Arg(100)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildModelFromTemplate)->Arg(1000)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildModelFromTemplate)->Arg(10000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// 1,000 and 10,000 segments alternately: the ratio of their times per segment (medians).
void BM_BuildModelLinearity(benchmark::State& state) {
  if (std::string(KESTROVA_PROGRAM).empty()) {
    state.SkipWithError("the program is not built (KESTROVA_UI off)");
    return;
  }
  std::vector<double> small, large;
  for (auto _ : state) {
    const kw::bench::ChildRun a = TheStudy().Build(1000);
    const kw::bench::ChildRun b = TheStudy().Build(10000);
    if (!a.ok || !b.ok) {
      state.SkipWithError("a batch run did not exit 0");
      return;
    }
    small.push_back(a.wallSeconds);
    large.push_back(b.wallSeconds);
    state.SetIterationTime(a.wallSeconds + b.wallSeconds);
  }
  state.counters["seconds_1000"] = Median(small);
  state.counters["seconds_10000"] = Median(large);
  state.counters["seconds_10000_max"] = *std::max_element(large.begin(), large.end());
  state.counters["ratio"] = (Median(large) / 10000.0) / (Median(small) / 1000.0);
  state.counters["ratio_limit"] = 1.25;
  state.counters["seconds_limit"] = 10.0;
}
BENCHMARK(BM_BuildModelLinearity)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
