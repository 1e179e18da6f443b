// Saving and loading a workspace of 50 trials (synthetic rows: 40 markers of 3 components at
// 1000 frames and 16 analog channels at 10000 samples each), in both flavours, from a warm cache.
// Goals: at least 300 MB a second for each save and load; a save (workspace, index and their
// commit) at most 1.2 times its anchor, dd ... conv=fsync writing the same bytes to the same folder
// (run side by side: --benchmark_filter='Save|Dd' --benchmark_enable_random_interleaving=true).
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "workspace/document/document_globals.h"
#include "workspace/document/kestrova_doc.h"
#include "workspace/file_list.h"
#include "workspace/workspace_history.h"

extern char** environ;

namespace {
constexpr int kTrials = 50;
constexpr int kMarkers = 40;
constexpr int kChannels = 16;
constexpr int kFrames = 1000;

void AddRow(const std::string& file, const std::string& name, SignalType type, int components, int frames) {
  auto* row = new CRow(file, name, "", type, 0);
  row->componentsStored = components;
  row->componentsUsed = components;
  row->samples.resize(static_cast<size_t>(components) * static_cast<size_t>(frames));
  for (size_t i = 0; i < row->samples.size(); ++i) row->samples[i] = static_cast<float>(i % 1013) * 0.37f;
  if (!g_pDataTable->AddSignal(row)) delete row;
}

std::string Numbered(char letter, int number) {
  std::string name(1, letter);
  name += std::to_string(number);
  return name;
}

void FillWorkspace() {
  for (int t = 0; t < kTrials; ++t) {
    const std::string name = "/data/trial" + std::to_string(t) + ".c3d";
    auto* file = new ZIdCapDataFile;
    file->m_FileName = name;
    file->m_pDataTable = g_pDataTable;
    file->m_FrameCount = kFrames;
    file->m_PointRate = 100.0f;
    file->m_AnalogRate = 1000.0f;
    g_pWorkspaceFileList->AddFileToWorkspace(file);
    for (int m = 0; m < kMarkers; ++m) AddRow(name, Numbered('M', m), SignalTypes::TARGET, 3, kFrames);
    for (int c = 0; c < kChannels; ++c) AddRow(name, Numbered('A', c), SignalTypes::ANALOG, 1, kFrames * 10);
  }
}

struct Workspace {
  Workspace(const char* extension) {
    g_bQuietLoad = true;
    // The history is process-wide and every load adds to it: each benchmark starts without one, so
    // that a run does not read and write the entries of all the runs before it.
    WorkspaceHistory().Clear();
    document = std::make_unique<CKestrovaDoc>();
    FillWorkspace();
    path = (std::filesystem::temp_directory_path() / ("kestrova_bench_" + std::to_string(::getpid()) + extension)).string();
  }
  ~Workspace() {
    std::error_code error;
    std::filesystem::remove(path, error);
    std::filesystem::remove(path + ".kwx", error);
    document.reset();
  }
  std::unique_ptr<CKestrovaDoc> document;
  std::string path;
};

void Save(benchmark::State& state, const char* extension) {
  Workspace w(extension);
  for (auto _ : state) {
    if (!w.document->SaveWorkspaceFile(w.path)) state.SkipWithError("save failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(std::filesystem::file_size(w.path)));
}

void Load(benchmark::State& state, const char* extension) {
  Workspace w(extension);
  if (!w.document->SaveWorkspaceFile(w.path)) state.SkipWithError("save failed");
  for (auto _ : state) {
    g_bClearBeforeLoad = true;
    if (!w.document->OnOpenDocument(w.path)) state.SkipWithError("load failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(std::filesystem::file_size(w.path)));
}

// The anchor: dd copying the saved workspace's bytes (from the cache) to a file of the same folder,
// synced before it ends.
void Dd(benchmark::State& state, const char* extension) {
  Workspace w(extension);
  if (!w.document->SaveWorkspaceFile(w.path)) state.SkipWithError("save failed");
  std::string program = "/bin/dd", in = "if=" + w.path, out = "of=" + w.path + ".dd", block = "bs=1M",
              sync = "conv=fsync", quiet = "status=none";
  std::vector<char*> argv{program.data(), in.data(), out.data(), block.data(), sync.data(), quiet.data(), nullptr};
  for (auto _ : state) {
    pid_t child = 0;
    int status = 0;
    if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0 ||
        waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("dd failed");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(std::filesystem::file_size(w.path)));
  std::error_code error;
  std::filesystem::remove(w.path + ".dd", error);
}

void BM_SaveWorkspaceArchive(benchmark::State& state) { Save(state, ".kwo"); }
void BM_DdConvFsyncOfTheArchive(benchmark::State& state) { Dd(state, ".kwo"); }
void BM_DdConvFsyncOfTheRaw(benchmark::State& state) { Dd(state, ".kwz"); }
void BM_LoadWorkspaceArchive(benchmark::State& state) { Load(state, ".kwo"); }
void BM_SaveWorkspaceRaw(benchmark::State& state) { Save(state, ".kwz"); }
void BM_LoadWorkspaceRaw(benchmark::State& state) { Load(state, ".kwz"); }
BENCHMARK(BM_SaveWorkspaceArchive)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DdConvFsyncOfTheArchive)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadWorkspaceArchive)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveWorkspaceRaw)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DdConvFsyncOfTheRaw)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadWorkspaceRaw)->Unit(benchmark::kMillisecond);
}  // namespace
