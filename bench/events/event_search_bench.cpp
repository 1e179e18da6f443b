// The event-sequence search over a long trial and target pattern matching over a long signal.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "commands/event_creation/event_labels.h"
#include "commands/event_creation/event_sequences.h"
#include "data/data_table.h"
#include "data/row.h"
#include "workspace/file_list.h"
#include "workspace/object_list.h"

namespace {

constexpr const char* kFile = "/bench/long_walk.c3d";

// One registered motion file in a workspace of its own.
struct Workspace {
  explicit Workspace(int32_t frames, float rate) {
    g_pDataTable = table.get();
    g_pWorkspaceFileList = &files;
    previous = kw::data::SetWorkspace(&files);
    auto* file = new ZIdCapDataFile;
    file->m_FileName = kFile;
    file->m_FrameCount = frames;
    file->m_PointRate = rate;
    file->m_pDataTable = table.get();
    files.AddFileToWorkspace(file);
  }
  ~Workspace() {
    kw::data::SetWorkspace(previous);
    g_pWorkspaceFileList = nullptr;
    g_pDataTable = nullptr;
  }
  std::unique_ptr<CDataTable> table = std::make_unique<CDataTable>();
  CObjList objects;
  CWorkspaceModelList models{objects};
  CWorkspaceFileList files{objects, models};
  IWorkspaceServices* previous = nullptr;
};

// 3,000 gait events: 750 cycles of RHS, LTO, LHS, RTO one second apart at 100 Hz.
void BM_SequenceInstancesAmong3000Events(benchmark::State& state) {
  Workspace workspace(75100, 100.0f);
  const char* names[] = {"RHS", "LTO", "LHS", "RTO"};
  const float offsets[] = {0.0f, 0.12f, 0.5f, 0.62f};
  for (int k = 0; k < 4; ++k) {
    CRow* label = kw::events::FindOrAddEventLabel(kFile, names[k]);
    for (int cycle = 0; cycle < 750; ++cycle) label->samples.push_back(static_cast<float>(cycle) + offsets[k]);
  }
  const std::vector<std::string> sequence = {"RHS", "RTO", "RHS"};
  size_t instances = 0;
  for (auto _ : state) {
    instances = FindAllEventSequenceRanges(sequence, kFile, {}).size();
    benchmark::DoNotOptimize(instances);
  }
  state.counters["instances"] = static_cast<double>(instances);
}
BENCHMARK(BM_SequenceInstancesAmong3000Events)->Unit(benchmark::kMillisecond);

}  // namespace
