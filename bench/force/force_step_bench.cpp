// The force step of a motion file's model pipeline on a walking trial's scale: a seven-segment
// lower body, two floor plates and 1,000 frames at 10 analog samples per frame. Timed: the whole
// step (platform signals, assignment, applied forces, kinetics) and the kinetics alone.
// Anchor of the whole step: its parts timed apart in the same run (BM_PlatformSignals,
// BM_AssignmentAndAppliedForces, BM_KineticsAlone); goal: the whole step at most 1.1 times their sum
// (scripts/bench-vs-peers), what calling them in one step may add. The kinetics alone under 0.5 ms.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "core/strings.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/row.h"
#include "models/core/force_assignment.h"
#include "models/core/kinetics_model.h"
#include "models/core/segment_kinetics.h"

namespace {

constexpr int kFrames = 1000;
constexpr int kSamplesPerFrame = 10;
const char* const kSegments[8] = {"LAB", "RPV", "RTH", "LTH", "RSK", "LSK", "RFT", "LFT"};

struct Trial {
  CDataTable table;
  ZIdCapDataFile file;
  KineticsModel model;

  Trial() {
    file.m_pDataTable = &table;
    file.m_FileName = "walk";
    file.m_FrameCount = kFrames;
    file.m_PointRate = 100.0f;
    file.m_AnalogSamplesPerFrame = kSamplesPerFrame;
    file.m_AnalogRate = 100.0f * kSamplesPerFrame;
    file.m_PointUnitFactor = 1.0f;
    table.AddFileEntry(file.m_FileName);
    AddModel();
    AddPlates();
  }
  ~Trial() { file.m_pDataTable = nullptr; }

  void Add(CRow* row) {
    if (!table.AddSignal(row)) delete row;
  }

  void AddModel() {
    for (const char* name : kSegments) {
      KineticsSegment s;
      s.name = name;
      s.mass = 5.0f;
      s.inertia = {0.05f, 0.06f, 0.01f};
      s.pointA = {0.0f, 0.0f, -0.2f};
      model.segments.push_back(s);
    }
    model.chains = {{0, 1, 2, 3, 4, 5, 6, 7}, {1, 2, 3, 4, 5, 6, 7}, {2, 4, 6}, {3, 5, 7}, {4, 6}, {5, 7}, {6}, {7}};
    file.AllocateSegmentPoseBuffers(8);
    for (int s = 1; s < 8; ++s) {
      const float side = (s % 2 == 0) ? 0.1f : -0.1f;
      for (int f = 1; f <= kFrames; ++f) {
        float* r = file.GetSegmentRotation(f, s);
        const float a = 0.3f * std::sin(0.02f * static_cast<float>(f) + static_cast<float>(s));
        const float rotation[9] = {std::cos(a), 0, -std::sin(a), 0, 1, 0, std::sin(a), 0, std::cos(a)};
        std::copy_n(rotation, 9, r);
        float* o = file.GetSegmentPosition(f, s);
        // The feet stand on their plates (the right on the first, the left on the second).
        const bool foot = s >= 6;
        o[0] = foot ? (s == 6 ? 0.25f : 0.75f) : 0.001f * static_cast<float>(f);
        o[1] = side;
        o[2] = foot ? 0.2f : 1.0f - 0.12f * static_cast<float>(s);
        file.SetSegmentResidual(f, s, 0.001f);
      }
      for (const char* quantity : {"CGAcc", "AngAcc", "AngVel", "CGPos", "ProxEndPos"}) {
        auto* row = new CRow(file.m_FileName, quantity, kSegments[s], SignalTypes::KINETIC_KINEMATIC, 1);
        row->componentsStored = row->componentsUsed = 3;
        row->samples.resize(3 * kFrames);
        for (int f = 0; f < kFrames; ++f)
          for (int c = 0; c < 3; ++c)
            row->samples[3 * f + c] = 0.5f * std::sin(0.01f * static_cast<float>(f * (c + 1) + s));
        Add(row);
      }
    }
  }

  // Two type-2 plates under the right and the left foot, loaded in turn.
  void AddPlates() {
    const char* channels[6] = {"Fx", "Fy", "Fz", "Mx", "My", "Mz"};
    const int samples = kFrames * kSamplesPerFrame;
    file.m_ForceItems.used = 2;
    file.m_ForceItems.items.resize(2);
    file.m_ForceItems.threshold = 20.0f;
    for (int p = 0; p < 2; ++p) {
      CForceItem& item = file.m_ForceItems.items[static_cast<size_t>(p)];
      item.type = 2;
      const float cx = 0.25f + 0.5f * static_cast<float>(p), cy = p == 0 ? 0.1f : -0.1f;
      const float corners[4][3] = {{cx + 0.2f, cy - 0.3f, 0}, {cx - 0.2f, cy - 0.3f, 0}, {cx - 0.2f, cy + 0.3f, 0},
                                   {cx + 0.2f, cy + 0.3f, 0}};
      std::copy_n(&corners[0][0], 12, &item.corners[0][0]);
      item.zeroRange[0] = item.zeroRange[1] = 0;
      for (int c = 0; c < 6; ++c) {
        const std::string label = FormatStdString("%s%d", channels[c], p + 1);
        item.channels[c] = static_cast<int16_t>(file.m_AnalogLabels.size() + 1);
        file.m_AnalogLabels.push_back(label);
        auto* row = new CRow(file.m_FileName, label, "", SignalTypes::ANALOG, 0);
        row->componentsStored = row->componentsUsed = 1;
        row->rate = file.m_AnalogRate;
        row->samples.resize(samples);
        for (int i = 0; i < samples; ++i) {
          const int frame = i / kSamplesPerFrame;
          const bool stance = (frame / 250) % 2 == p;
          const float load = stance ? 600.0f * std::sin(3.14159f * static_cast<float>(frame % 250) / 250.0f) : 0.0f;
          row->samples[i] = c == 2 ? -load : (c == 4 ? 20.0f * load * 0.001f : 0.0f);
        }
        Add(row);
      }
    }
    file.m_AnalogUsed = static_cast<uint16_t>(file.m_AnalogLabels.size());
  }
};

void BM_WholeForceStep(benchmark::State& state) {
  Trial trial;
  const auto step = [&trial] {
    trial.file.ComputeForcePlatformSignals();
    kw::models::AssignForcePlates(trial.model, trial.file);
    kw::models::ComputeAssignedForces(trial.model, trial.file);
    kw::models::ComputeKinetics(trial.model, trial.file);
  };
  step();  // untimed: the first step makes the result rows, which every later one rewrites
  for (auto _ : state) {
    step();
    benchmark::DoNotOptimize(trial.file.m_SegmentForceAssignments.data());
  }
  state.counters["assignments"] = static_cast<double>(trial.file.m_SegmentForceAssignments.size());
}
BENCHMARK(BM_WholeForceStep)->Unit(benchmark::kMillisecond);

void BM_PlatformSignals(benchmark::State& state) {
  Trial trial;
  for (auto _ : state) {
    trial.file.ComputeForcePlatformSignals();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PlatformSignals)->Unit(benchmark::kMillisecond);

void BM_AssignmentAndAppliedForces(benchmark::State& state) {
  Trial trial;
  trial.file.ComputeForcePlatformSignals();
  for (auto _ : state) {
    kw::models::AssignForcePlates(trial.model, trial.file);
    kw::models::ComputeAssignedForces(trial.model, trial.file);
    benchmark::ClobberMemory();
  }
  state.counters["assignments"] = static_cast<double>(trial.file.m_SegmentForceAssignments.size());
}
BENCHMARK(BM_AssignmentAndAppliedForces)->Unit(benchmark::kMillisecond);

void BM_KineticsAlone(benchmark::State& state) {
  Trial trial;
  trial.file.ComputeForcePlatformSignals();
  kw::models::AssignForcePlates(trial.model, trial.file);
  kw::models::ComputeAssignedForces(trial.model, trial.file);
  for (auto _ : state) {
    kw::models::ComputeKinetics(trial.model, trial.file);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_KineticsAlone)->Unit(benchmark::kMillisecond);

}  // namespace
