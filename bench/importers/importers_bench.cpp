// The text importers end to end: a generated TRC of 200 MB, a generated ANC of 100 MB with long
// fields and an ANC of 100 MB made by repeating the rows of BTKData's Gait.anc (short integer
// fields) read into the signal table, in bytes of text per second: from a file in the page cache by
// a fresh process, side by side with pandas.read_csv of the same file in the same run (the anchor),
// and from bytes in memory; and the pressure insoles: an output file of two 99-sensor insoles ×
// 60,000 rows read, and a recording imported into a 10,000-frame trial.
// Goals: the TRC and both ANC files at least 150 MB of text a second, at least 2.5 times
// pandas.read_csv, with a peak resident set of at most twice the file; the insole output under
// 0.5 s and the insole import under 100 ms.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "commands/file_open_import/insole_import.h"
#include "core/processing_log.h"
#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "importers/ascii_import.h"
#include "importers/dispatcher.h"
#include "importers/insole_readers.h"
#include "support/insole_texts.h"

namespace {

// A TRC of 40 markers at 100 Hz, coordinates with five decimals, a gap now and then.
std::string MakeTrc(size_t targetBytes) {
  constexpr int kMarkers = 40;
  std::string text = "PathFileType\t4\t(X/Y/Z)\tbench.trc\n"
                     "DataRate\tCameraRate\tNumFrames\tNumMarkers\tUnits\tOrigDataRate\tOrigDataStartFrame\tOrigNumFrames\n"
                     "100.00\t100.00\t0\t40\tmm\t100.00\t1\t0\nFrame#\tTime";
  for (int m = 1; m <= kMarkers; ++m) text += "\tM" + std::to_string(m) + "\t\t";
  text += "\n\t";
  for (int m = 1; m <= kMarkers; ++m)
    text += "\tX" + std::to_string(m) + "\tY" + std::to_string(m) + "\tZ" + std::to_string(m);
  text += "\n\n";
  char cell[32];
  for (int f = 1; text.size() < targetBytes; ++f) {
    text += std::to_string(f);
    std::snprintf(cell, sizeof cell, "\t%.3f", (f - 1) * 0.01);
    text += cell;
    for (int m = 0; m < kMarkers; ++m) {
      if ((f + m) % 211 == 0) {
        text += "\t\t\t";
        continue;
      }
      for (int axis = 0; axis < 3; ++axis) {
        std::snprintf(cell, sizeof cell, "\t%.5f", 1000.0 * std::sin(0.001 * f + m + axis) + 300.0 * axis);
        text += cell;
      }
    }
    text += "\r\n";
  }
  return text;
}

// An ANC of 32 channels at 1000 Hz, integer counts.
std::string MakeAnc(size_t targetBytes) {
  constexpr int kChannels = 32;
  std::string text = "File_Type:\tAnalog R/C ASCII\tGeneration#:\t2\nBoard_Type:\tbench\tPolarity:\tBipolar\n"
                     "Trial_Name:\tbench\tTrial#:\t1\nBitDepth:\t16\tPreciseRate:\t1000.0\n\nName";
  for (int c = 1; c <= kChannels; ++c) text += "\tChannel " + std::to_string(c);
  text += "\nRate";
  for (int c = 0; c < kChannels; ++c) text += "\t1000";
  text += "\nRange";
  for (int c = 0; c < kChannels; ++c) text += "\t10000";
  text += "\n";
  char cell[32];
  for (int s = 0; text.size() < targetBytes; ++s) {
    std::snprintf(cell, sizeof cell, "%.6f", s * 0.001);
    text += cell;
    for (int c = 0; c < kChannels; ++c) text += "\t" + std::to_string(static_cast<int>(2000.0 * std::sin(0.01 * s + c)));
    text += "\r\n";
  }
  return text;
}

// An ANC of the rows of a real recording (BTKData's Gait.anc: 28 channels of short integer counts
// at 1000 Hz) repeated up to the size; empty when the sample is absent. headerLines gets the lines
// before the first row.
std::string MakeAncFromRealRows(size_t targetBytes, int& headerLines) {
  const std::filesystem::path path =
      std::filesystem::path(KESTROVA_TESTDATA) / "importers/btkdata/ANCSamples/Gait.anc";
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The header runs up to the first line that begins with a digit.
  size_t start = 0;
  headerLines = 0;
  while (start < file.size() && !(file[start] >= '0' && file[start] <= '9')) {
    const size_t end = file.find('\n', start);
    if (end == std::string::npos) return {};
    start = end + 1;
    ++headerLines;
  }
  const std::string rows = file.substr(start);
  std::string text = file.substr(0, start);
  text.reserve(targetBytes + rows.size());
  while (text.size() < targetBytes) text += rows;
  return text;
}

// ---- Fresh processes ----

constexpr const char* kChildFlag = "--import-file";

// The largest resident set of this process since it started its program, in bytes, from
// /proc/self/status (the rusage of a child would count the parent's pages at the fork too).
double OwnPeakBytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) * 1024.0;
  return 0.0;
}

// The child process: imports the file and prints the seconds the import took, its frames and its
// largest resident set in bytes.
int ImportChild(const std::string& path) {
  const auto start = std::chrono::steady_clock::now();
  CDataTable table;
  std::string error;
  std::vector<std::string> warnings;
  std::unique_ptr<C3DFile> file = kw::importers::ImportTextMotionFile(path, &table, path, error, warnings);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (file == nullptr) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  std::printf("%.6f %d %.0f\n", seconds, file->m_FrameCount, OwnPeakBytes());
  return 0;
}

struct ChildRun {
  bool ok = false;
  double seconds = 0.0;      // what the child printed first
  double wallSeconds = 0.0;  // from the start of the process to its end
  double peakBytes = 0.0;    // the child's largest resident set: what it printed third
};

// Runs a program, its standard output read back.
ChildRun RunChild(const std::vector<std::string>& arguments) {
  ChildRun run;
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return run;
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(pipeEnds[1], STDOUT_FILENO);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(pipeEnds[1]);
  std::string output;
  char buffer[256];
  for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) output.append(buffer, static_cast<size_t>(n));
  close(pipeEnds[0]);
  int status = 0;
  rusage usage{};
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return run;
  run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  double frames = 0.0;
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
           std::sscanf(output.c_str(), "%lf %lf %lf", &run.seconds, &frames, &run.peakBytes) == 3;
  return run;
}

// pandas.read_csv of the same file, timed around the call in the Python process, which prints its
// own largest resident set as the import does.
constexpr const char* kPandasRead =
    "import sys, time, pandas\n"
    "start = time.perf_counter()\n"
    "frame = pandas.read_csv(sys.argv[1], sep='\\t', skiprows=int(sys.argv[2]), header=None)\n"
    "seconds = time.perf_counter() - start\n"
    "peak = [int(l.split()[1]) * 1024 for l in open('/proc/self/status') if l.startswith('VmHWM:')][0]\n"
    "print(seconds, frame.shape[0], peak)\n";

// The text written to a file and read once (so that it is in the page cache), then imported by a
// fresh process per iteration and read by pandas beside it. Counters: MB_per_s and peak_over_file
// (the child's largest resident set, as it reports it, over the file's size) of ours, the same of
// pandas, and over_pandas (our speed over pandas').
void FreshProcessImport(benchmark::State& state, const std::string& text, const std::string& extension,
                        int headerLines) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("kestrova_bench_" + std::to_string(getpid()) + extension);
  std::ofstream(path, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
  {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> buffer(1 << 20);
    while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0) {
    }
  }
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const double megabytes = static_cast<double>(text.size()) / 1.0e6;
  double ours = 0.0, wall = 0.0, peak = 0.0, pandas = 0.0, pandasPeak = 0.0;
  int runs = 0;
  for (auto _ : state) {
    const ChildRun mine = RunChild({self, kChildFlag, path.string()});
    const ChildRun theirs =
        RunChild({"/usr/bin/python3", "-c", kPandasRead, path.string(), std::to_string(headerLines)});
    if (!mine.ok || !theirs.ok) {
      state.SkipWithError(!mine.ok ? "the import failed" : "pandas.read_csv failed (python3-pandas)");
      break;
    }
    state.SetIterationTime(mine.seconds);
    ours += mine.seconds;
    wall += mine.wallSeconds;
    peak = std::max(peak, mine.peakBytes);
    pandas += theirs.seconds;
    pandasPeak = std::max(pandasPeak, theirs.peakBytes);
    ++runs;
  }
  std::filesystem::remove(path);
  if (runs == 0) return;
  state.counters["MB_per_s"] = megabytes * runs / ours;
  state.counters["MB_per_s_with_start"] = megabytes * runs / wall;
  state.counters["peak_over_file"] = peak / static_cast<double>(text.size());
  state.counters["pandas_MB_per_s"] = megabytes * runs / pandas;
  state.counters["pandas_peak_over_file"] = pandasPeak / static_cast<double>(text.size());
  state.counters["over_pandas"] = pandas / ours;
}

void BM_TrcFile200MB_FreshProcess(benchmark::State& state) {
  FreshProcessImport(state, MakeTrc(200u << 20), ".trc", 5);
}
BENCHMARK(BM_TrcFile200MB_FreshProcess)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

void BM_AncFile100MB_FreshProcess(benchmark::State& state) {
  FreshProcessImport(state, MakeAnc(100u << 20), ".anc", 8);
}
BENCHMARK(BM_AncFile100MB_FreshProcess)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

void BM_AncRealRows100MB_FreshProcess(benchmark::State& state) {
  int headerLines = 0;
  const std::string text = MakeAncFromRealRows(100u << 20, headerLines);
  if (text.empty()) {
    state.SkipWithError("no BTKData Gait.anc under KESTROVA_TESTDATA");
    return;
  }
  FreshProcessImport(state, text, ".anc", headerLines);
}
BENCHMARK(BM_AncRealRows100MB_FreshProcess)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

// ---- In one process, from bytes in memory ----

void Import(benchmark::State& state, const std::string& text, const std::string& path) {
  for (auto _ : state) {
    CDataTable table;
    std::string error;
    std::vector<std::string> warnings;
    std::unique_ptr<C3DFile> file = kw::importers::ImportTextMotionBytes(text, path, &table, path, error, warnings);
    if (file == nullptr) {
      state.SkipWithError(error.c_str());
      return;
    }
    benchmark::DoNotOptimize(file->m_FrameCount);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void BM_Trc200MB(benchmark::State& state) {
  static const std::string text = MakeTrc(200u << 20);
  Import(state, text, "/bench/absent/bench.trc");
}
BENCHMARK(BM_Trc200MB)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_Anc100MB(benchmark::State& state) {
  static const std::string text = MakeAnc(100u << 20);
  Import(state, text, "/bench/absent/bench.anc");
}
BENCHMARK(BM_Anc100MB)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// A TRC of n markers (names, coordinate labels and two frames) from bytes in memory: the names are
// matched in linear time, so the names read a second stay about the same from 1,000 to 8,000
// markers (about the most whose names a C3D parameter section holds). Counter: names_per_s.
void BM_TrcNames(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::string text =
      "PathFileType\t4\t(X/Y/Z)\tn.trc\nDataRate\tCameraRate\tNumFrames\tNumMarkers\tUnits\n100\t100\t2\t" +
      std::to_string(n) + "\tmm\nFrame#\tTime";
  for (int m = 1; m <= n; ++m) text += "\tM" + std::to_string(m) + "\t\t";
  text += "\n\t";
  for (int m = 1; m <= n; ++m)
    text += "\tX" + std::to_string(m) + "\tY" + std::to_string(m) + "\tZ" + std::to_string(m);
  text += "\n\n";
  for (int f = 1; f <= 2; ++f) {
    text += std::to_string(f) + "\t0";
    for (int m = 0; m < n; ++m) text += "\t1.5\t2.5\t3.5";
    text += "\n";
  }
  Import(state, text, "/bench/absent/names.trc");
  state.counters["names_per_s"] = benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_TrcNames)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The ANC's steps alone: the text into the model, and the model into C3D bytes.
void BM_Anc100MBModel(benchmark::State& state) {
  static const std::string text = MakeAnc(100u << 20);
  for (auto _ : state) {
    kw::importers::KWAsciiBasedC3DFile frame(text, "/bench/absent/bench.anc");
    std::string bytes, error;
    if (state.range(0) == 1) frame.WriteModelBytes(bytes, error);
    benchmark::DoNotOptimize(bytes.size());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_Anc100MBModel)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

float BenchPressure(int32_t sensor, int32_t frame) {
  return static_cast<float>((sensor * 37 + frame * 11) % 400) * 0.625f;
}

// Two 99-sensor insoles × 60,000 rows at 100 Hz, in bytes of text per second.
void BM_InsoleOutput60000Rows(benchmark::State& state) {
  static const std::string text = kw::test::CombinedInsoleText(99, 99, 60000, 100, BenchPressure, BenchPressure);
  for (auto _ : state) {
    kw::importers::InsoleRecording recording;
    std::string error;
    if (!kw::importers::ReadCombinedInsoleText(text, recording, error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(recording.left.values.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_InsoleOutput60000Rows)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The signals of a 50 Hz recording of two 99-sensor insoles built into a 100 Hz trial of 10,000
// frames (resampling, raw signals, forces, centres of pressure), each into a fresh trial.
void BM_InsoleImport10000Frames(benchmark::State& state) {
  std::string error;
  kw::insole::InsoleImportData read;
  const std::string text = kw::test::CombinedInsoleText(99, 99, 5000, 50, BenchPressure, BenchPressure);
  if (!kw::importers::ReadCombinedInsoleText(text, read.recording, error) ||
      !kw::importers::ReadSoleDefinitionText(kw::test::SoleDefinitionText(kw::test::GridSole(99)), 99, read.left,
                                             error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  read.right = read.left;
  for (auto _ : state) {
    state.PauseTiming();
    auto table = std::make_unique<CDataTable>();
    std::unique_ptr<C3DFile> trial = C3DFile::CreateEmpty("/bench/absent/insoles.c3d", table.get(), 10);
    table->AddFileEntry(trial->m_FileName);
    trial->SetPointRate(100.0f);
    trial->SetFrameRange(1, 10000);
    kw::insole::InsoleImportData data = read;
    kw::insole::InsoleSignalRows rows;
    CProcessingLog log;
    state.ResumeTiming();
    if (!kw::insole::BuildInsoleSignals(*trial, data, *table, rows, log)) state.SkipWithError("not built");
    benchmark::DoNotOptimize(rows.copRight);
    state.PauseTiming();
    trial.reset();
    table.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_InsoleImport10000Frames)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], kChildFlag) == 0) return ImportChild(argv[2]);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
