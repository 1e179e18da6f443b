// Reading and writing a generated C3D file of about 100 MB (float data, many points, analog
// channels and frames). Reports MB/s; the read benchmark also reports the peak memory of a child
// process that only reads the file, against the file's size.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "data/row.h"
#include "data/signal_types.h"
#include "platform/scripted_user_interface.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPoints = 120;
constexpr int kChannels = 64;
constexpr int kSamplesPerFrame = 10;
constexpr int kFrames = 22000;

// When started with KESTROVA_C3D_BENCH_READ set, the process reads that file and exits before main.
const bool kReadOnlyChild = [] {
  const char* path = std::getenv("KESTROVA_C3D_BENCH_READ");
  if (!path) return false;
  static kw::platform::ScriptedUserInterface ui;
  long peakKb = 0;
  {
    CDataTable table;
    C3DFile file(path, &table);
    // VmHWM: the peak resident size of this process image (reset by exec).
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
      if (line.rfind("VmHWM:", 0) == 0) peakKb = std::strtol(line.c_str() + 6, nullptr, 10);
  }
  std::ofstream(std::string(path) + ".peak") << peakKb;
  _exit(0);
}();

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
    out.path = (fs::temp_directory_path() / "kestrova_c3d_bench.c3d").string();
    out.file = C3DFile::CreateEmpty("bench.c3d", out.table.get(), 10);
    C3DFile& f = *out.file;
    out.table->AddFileEntry(f.m_FileName);
    f.SetPointRate(100.0f);
    f.SetAnalogToPointRatio(kSamplesPerFrame);
    f.SetFrameRange(1, kFrames);
    for (int p = 0; p < kPoints; ++p) {
      const std::string name = "M" + std::to_string(p);
      f.CreateEmptyTarget(false, name, "");
      CRow* row = out.table->FindSignal(f.m_FileName, name, SignalTypes::TARGET, false, "");
      for (int fr = 0; fr < kFrames; ++fr) {
        float* s = &row->samples[static_cast<std::size_t>(fr) * 5];
        s[0] = 0.001f * fr;
        s[1] = 0.01f * p;
        s[2] = 1.0f;
        s[3] = 0.5f;
        s[4] = 1.0f;
      }
    }
    for (int c = 0; c < kChannels; ++c) {
      f.AddAnalogChannel("A" + std::to_string(c), "", "V", 0.01f);
      CRow* row =
          out.table->FindSignal(f.m_FileName, "A" + std::to_string(c), SignalTypes::ANALOG, false, "");
      for (std::size_t i = 0; i < row->samples.size(); ++i) row->samples[i] = static_cast<float>(i % 100);
    }
    f.UpdateParameterGroups();
    f.SaveC3D(out.path);
    out.bytes = fs::file_size(out.path);
    return out;
  }();
  return g;
}

void BM_ReadC3D(benchmark::State& state) {
  Generated& g = Fixture();
  for (auto _ : state) {
    CDataTable table;
    C3DFile file(g.path, &table);
    benchmark::DoNotOptimize(file.m_FrameCount);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * g.bytes));
  // Peak memory of a fresh process that does nothing but read the file (see ReadOnlyChild).
  // posix_spawn shares no pages with this process, so the child's peak is its own.
  const std::string variable = "KESTROVA_C3D_BENCH_READ=" + g.path;
  char* const argv[] = {const_cast<char*>("c3d_read_child"), nullptr};
  char* const envp[] = {const_cast<char*>(variable.c_str()), nullptr};
  pid_t child = 0;
  if (posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, argv, envp) != 0) return;
  int status = 0;
  waitpid(child, &status, 0);
  double peakKb = 0;
  std::ifstream(g.path + ".peak") >> peakKb;
  state.counters["file_MB"] = static_cast<double>(g.bytes) / 1e6;
  state.counters["read_peak_MB"] = peakKb * 1024.0 / 1e6;
  state.counters["peak_over_file"] = peakKb * 1024.0 / static_cast<double>(g.bytes);
}
BENCHMARK(BM_ReadC3D)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WriteC3D(benchmark::State& state) {
  Generated& g = Fixture();
  const std::string out = g.path + ".out";
  for (auto _ : state) g.file->SaveC3D(out);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * g.bytes));
}
BENCHMARK(BM_WriteC3D)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
