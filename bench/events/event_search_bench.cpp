// The event-sequence search over a long trial and target pattern matching over a long signal.
// Goals: each search under 5 ms.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "commands/event_creation/event_labels.h"
#include "commands/event_creation/event_sequences.h"
#include "commands/event_creation/gait_events.h"
#include "data/data_table.h"
#include "data/row.h"
#include "workspace/file_list.h"
#include "workspace/object_list.h"
#include "workspace/workspace_model.h"

namespace {

// Times two searches over synthetic walking data held in a temporary workspace of one motion file.
// The event case fills four labels once and then only searches them. The pattern case builds foot
// trajectories and seed events once, then clears the detected labels before each timed detection.
// This one path ties the file, its rows and its event labels together, so all of them must use it.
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
    // The globals are cleared in the body, before any member is destroyed, so no member's
    // destructor reaches the table through g_pDataTable and the unique_ptr stays its owner.
    kw::data::SetWorkspace(previous);
    g_pWorkspaceFileList = nullptr;
    g_pDataTable = nullptr;
  }
  std::unique_ptr<CDataTable> table = std::make_unique<CDataTable>();
  CObjList objects;
  // Built from objects, as files is from both, so the declaration order must stay; destruction
  // runs the other way round.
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
    // Times are in seconds and rise within each label; the last, RTO at 749.62 s, lies inside the
    // 751 s that 75,100 frames give.
    for (int cycle = 0; cycle < 750; ++cycle) label->samples.push_back(static_cast<float>(cycle) + offsets[k]);
  }
  // The first match spans 0.00, 0.62 and 1.00 s, with LTO and LHS lying in between; the RHS at 749
  // s has none after it to close a sequence.
  const std::vector<std::string> sequence = {"RHS", "RTO", "RHS"};
  size_t instances = 0;
  for (auto _ : state) {
    instances = FindAllEventSequenceRanges(sequence, kFile, {}).size();
    benchmark::DoNotOptimize(instances);
  }
  state.counters["instances"] = static_cast<double>(instances);
}
BENCHMARK(BM_SequenceInstancesAmong3000Events)->Unit(benchmark::kMillisecond);

// A model with the two foot segments.
class Feet : public IWorkspaceLinkModel {
 public:
  std::string GetName() const override { return "feet"; }
  void SetName(const std::string&) override {}
  int32_t FindSegmentIndex(const std::string& name) const override {
    return name == "RFT" ? 1 : (name == "LFT" ? 2 : -1);
  }
};

// Heel strikes and toe offs of both feet by pattern matching over a 10,000-frame walk.
void BM_PatternGaitEventsOver10000Frames(benchmark::State& state) {
  constexpr int32_t kFrames = 10000;
  Workspace workspace(kFrames, 100.0f);
  for (const char* segment : {"RFT", "LFT"}) {
    // The left foot runs half of the 100-frame cycle behind the right.
    const int32_t phase = segment[0] == 'R' ? 20 : 70;
    for (const char* quantity : {"ProxEndPos", "DistEndPos"}) {
      auto* row = new CRow(kFile, quantity, segment, SignalTypes::KINETIC_KINEMATIC, 1);
      row->componentsStored = row->componentsUsed = 3;
      for (int32_t f = 1; f <= kFrames; ++f) {
        // The second modulo keeps k in 0..99 before the phase too: frame 1 of the right foot gives
        // -19, then 81.
        const int32_t k = ((f - phase) % 100 + 100) % 100;
        const float swing = k >= 60 ? static_cast<float>(k - 60) / 40.0f : 0.0f;
        // The whole cycles advance 1.2 each and the smoothstep carries the foot there during
        // swing, so x does not jump when k wraps to 0.
        const float x = 1.2f * (static_cast<float>((f - phase - k) / 100) + swing * swing * (3.0f - 2.0f * swing));
        const float z = k >= 60 ? 0.1f * std::sin(3.14159265f * swing) : 0.0f;
        row->samples.insert(row->samples.end(), {x, 0.1f, z});
      }
      g_pDataTable->AddSignal(row);
    }
    const std::string side(1, segment[0]);
    // For the right foot 1.20 s is frame 120, where k is 0, and 1.79 s is frame 179, the last of
    // stance (k = 59).
    kw::events::FindOrAddEventLabel(kFile, side + "ON")->samples = {static_cast<float>(phase + 100) / 100.0f};
    kw::events::FindOrAddEventLabel(kFile, side + "OFF")->samples = {static_cast<float>(phase + 159) / 100.0f};
  }
  ZIdCapDataFile* file = workspace.files.FindFile(kFile);
  const Feet model;
  const CProcessingStep step;
  size_t found = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Labels left by the previous iteration go untimed, so each detection starts without them; the
    // first iteration may find none. The ON and OFF seeds stay.
    for (const char* name : {"RHS", "RTO", "LHS", "LTO"})
      if (CRow* label = kw::events::FindEventLabel(kFile, name)) kw::events::RemoveEventLabelRow(*label);
    state.ResumeTiming();
    DetectPatternGaitEvents(8, step, *file, model);
    found = kw::events::EventTimes(*kw::events::FindEventLabel(kFile, "RHS")).size();
  }
  state.counters["heel_strikes_right"] = static_cast<double>(found);
}
BENCHMARK(BM_PatternGaitEventsOver10000Frames)->Unit(benchmark::kMillisecond);

}  // namespace
