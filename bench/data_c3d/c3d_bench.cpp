// Reading and writing generated float C3D files (100 points, 32 analog channels at 10 samples per
// frame): 57.6 MB (20,000 frames) and 288 MB (100,000 frames). The read is measured in a fresh
// process (the small reader c3d_read_once, started for each iteration: the child's user and system
// time, and its peak resident size), and warm, inside this process, for the 57.6 MB file.
// Anchor of the fresh read: its floor, BM_ReadFloorFreshProcess (c3d_read_floor: the file read into
// memory given the large pages the reader itself asks for: an anonymous mapping advised for large
// pages and populated, then read()); goals: the read at most 1.4 times the floor's time
// (scripts/bench-vs-peers, by BM_ReadC3DAgainstFloorFreshProcess: the two alternated), its peak
// resident size at most 1.3 times the file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/simd_level.h"
#include "data/c3d/c3d_file.h"
#include "../fresh_process.h"
#include "generated_trial.h"
#include "data/data_table.h"
#include "data/row.h"
#include "data/signal_types.h"
#include "platform/scripted_user_interface.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFrames = 20000;        // 57.6 MB
constexpr int kLargeFrames = 100000;  // 288 MB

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

kw::bench::Launcher g_launcher;

// The generated trial of `frames` frames, written once per size (the 57.6 MB one is the fixture).
const Generated& TrialOf(int frames) {
  if (frames == kFrames) return Fixture();
  static std::map<int, Generated> trials;
  auto it = trials.find(frames);
  if (it != trials.end()) return it->second;
  static kw::platform::ScriptedUserInterface ui;
  Generated out;
  out.path = (fs::temp_directory_path() /
              ("kestrova_c3d_bench_" + std::to_string(getpid()) + "_" + std::to_string(frames) + ".c3d"))
                 .string();
  out.file = kw::bench::WriteGeneratedTrial(*out.table, out.path, frames);
  out.bytes = fs::file_size(out.path);
  // The file is what the children read; the trial's rows are not needed here again.
  out.file.reset();
  out.table.reset();
  static std::vector<std::string> written;
  written.push_back(out.path);
  if (written.size() == 1)
    std::atexit([] {
      std::error_code ignored;
      for (const std::string& path : written) fs::remove(path, ignored);
    });
  return trials.emplace(frames, std::move(out)).first->second;
}

// The peak resident size and the share of anonymous memory in large pages of a program's runs
// (the highest peak, the lowest share seen), as counters beside the file's size.
struct ChildMemory {
  long peakKb = 0;
  double hugeShare = 1.0;
  void Add(const kw::bench::ChildRun& run) {
    peakKb = std::max(peakKb, run.peakKb);
    if (run.anonKb > 0 && run.anonHugeKb >= 0)
      hugeShare = std::min(hugeShare, static_cast<double>(run.anonHugeKb) / static_cast<double>(run.anonKb));
  }
  void Report(benchmark::State& state, uint64_t fileBytes) const {
    state.counters["file_MB"] = static_cast<double>(fileBytes) / 1e6;
    state.counters["peak_MB"] = static_cast<double>(peakKb) * 1024.0 / 1e6;
    state.counters["peak_over_file"] = static_cast<double>(peakKb) * 1024.0 / static_cast<double>(fileBytes);
    // The share of the child's anonymous memory at its end that was in large pages (the lowest seen).
    state.counters["huge_page_share"] = hugeShare;
  }
};

// Before each run of a child, ours and the floor's alike, twice the file's bytes of large pages
// (at least the helper's 256 MiB) are backed by the host (kw::bench::BackFreeLargePages): a run
// otherwise pays the host's faults for what the run before it did not take back (the reader takes
// a quarter more than the file, which the floor before it had not used): the reader's median of the
// 57.6 MB file was 24 to 27 ms unbacked, 10 to 14 ms backed, in runs beside our builds.
std::size_t BackedBytes(const Generated& g) {
  return std::max<std::size_t>(std::size_t{256} << 20, 2 * static_cast<std::size_t>(g.bytes));
}

// Each iteration starts the program once; its time is the child's user and system time (manual
// time), the counters its peak resident size over the file's size and the share of its anonymous
// memory in large pages. One iteration a repetition, ten repetitions: their median is the figure.
void MeasureFreshProcess(benchmark::State& state, const std::string& program) {
  const Generated& g = TrialOf(static_cast<int>(state.range(0)));
  ChildMemory memory;
  for (auto _ : state) {
    kw::bench::BackFreeLargePages(BackedBytes(g));
    const kw::bench::ChildRun run = g_launcher.Run({program, g.path, "--peak"});
    if (!run.ok || run.peakKb < 0) {
      state.SkipWithError(("the child " + program + " failed").c_str());
      return;
    }
    state.SetIterationTime(run.cpuSeconds);
    memory.Add(run);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * g.bytes));
  memory.Report(state, g.bytes);
}

void BM_ReadC3DFreshProcess(benchmark::State& state) { MeasureFreshProcess(state, KESTROVA_C3D_READ_ONCE); }
BENCHMARK(BM_ReadC3DFreshProcess)->Arg(kFrames)->Arg(kLargeFrames)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(10);

void BM_ReadFloorFreshProcess(benchmark::State& state) { MeasureFreshProcess(state, KESTROVA_C3D_READ_FLOOR); }
BENCHMARK(BM_ReadFloorFreshProcess)->Arg(kFrames)->Arg(kLargeFrames)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(10);

// The reader and its floor in alternated pairs, the order turning from pair to pair (the reader
// first, then the floor first, ...), so that neither runs after itself more than the other: the
// floor started ten times in a row ran 1 to 6 % faster than alternated with the reader (medians
// of 12 rounds, four runs), the reader within 1.5 % either way.
// Counters: the median of each side's user and system time (read_ms, floor_ms), floor_over_read
// (their ratio: at least 1 / 1.4 is the goal) and the reader's peak over the file as above. Ten
// pairs by default (the iteration count).
void BM_ReadC3DAgainstFloorFreshProcess(benchmark::State& state) {
  const Generated& g = TrialOf(static_cast<int>(state.range(0)));
  std::vector<double> read, floor;
  ChildMemory memory;
  for (auto _ : state) {
    const bool readFirst = read.size() % 2 == 0;
    kw::bench::ChildRun runs[2];
    for (int side = 0; side < 2; ++side) {
      const bool reader = (side == 0) == readFirst;
      kw::bench::BackFreeLargePages(BackedBytes(g));
      runs[reader ? 0 : 1] = g_launcher.Run({reader ? KESTROVA_C3D_READ_ONCE : KESTROVA_C3D_READ_FLOOR, g.path, "--peak"});
    }
    if (!runs[0].ok || !runs[1].ok || runs[0].peakKb < 0) {
      state.SkipWithError("the reader or its floor failed");
      return;
    }
    state.SetIterationTime(runs[0].cpuSeconds);
    read.push_back(runs[0].cpuSeconds * 1000.0);
    floor.push_back(runs[1].cpuSeconds * 1000.0);
    memory.Add(runs[0]);
  }
  const auto median = [](std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
  };
  state.counters["read_ms"] = median(read);
  state.counters["floor_ms"] = median(floor);
  state.counters["floor_over_read"] = median(floor) / median(read);
  memory.Report(state, g.bytes);
  state.SetLabel(kw::core::SimdPathLabel(kw::core::SimdKernel::C3dDecode));
}
BENCHMARK(BM_ReadC3DAgainstFloorFreshProcess)->Arg(kFrames)->Arg(kLargeFrames)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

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
