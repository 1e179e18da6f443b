// The calibration tester's evaluation chain (tested platform, force window, tip and orientation
// errors) on a 10 s trial (100 Hz points, 1 kHz analog), the rod's marker identification among
// 10 usable targets, and one jig's markers found among 40 static targets.
// Goals: the chain under 10 ms, the rod's identification under 100 ms, the jig's under 1 ms (a user
// notices 100 ms).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "calibration/jig_identification.h"
#include "calibration/rod_definition.h"
#include "calibration/rod_identification.h"
#include "calibration/rod_segment.h"
#include "calibration/tester_evaluation.h"
#include "calibration/tester_model.h"
#include "core/settings.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/row.h"
#include "platform/scripted_user_interface.h"

namespace {

// 1000 frames with kRatio analog samples each give 10000 samples per force row. The literal rates
// of 100 and 1000 Hz below rest on these two counts, and so does the pressing window, so change
// them together.
constexpr int32_t kFrames = 1000;
constexpr int32_t kRatio = 10;
const std::string kTrialName = "/bench/rod.c3d";

// Returns the row after it has joined the table, so callers fill its samples in place. Samples
// start at zero, and callers write only the components that differ from it.
CRow* AddBenchRow(CDataTable& table, const std::string& name, SignalType type, int32_t components, int32_t frames,
                  float rate) {
  auto* row = new CRow(kTrialName, name, "", type, 0);
  row->componentsStored = row->componentsUsed = components;
  row->rate = rate;
  row->pointRate = 100.0f;
  row->samples.assign(static_cast<size_t>(components) * static_cast<size_t>(frames), 0.0f);
  table.AddSignal(row);
  return row;
}

// A rod tilted 10 degrees, pressed with 100 N for the middle of the trial.
struct TesterBenchTrial {
  // The rows go into the table before the model is built and initialised on it, and the tip
  // landmarks are defined last, so the timed loop starts from a complete trial.
  TesterBenchTrial() {
    kw::core::SetSettingsApplicationPresent(false);
    trial.m_pDataTable = &table;
    trial.m_FileName = kTrialName;
    trial.m_FrameCount = kFrames;
    trial.m_PointRate = 100.0f;
    trial.m_AnalogSamplesPerFrame = kRatio;
    trial.m_ForceItems.used = 1;
    trial.m_ForceItems.EnsureItems();
    table.AddFileEntry(kTrialName);
    // The bottom landmark sits at (0.2, 0, 0) and the top at about (0.2, -0.174, 0.985), a rod of
    // length 1 leaning towards negative y.
    const double tilt = 10.0 * 3.14159265358979 / 180.0;
    CRow* top = AddBenchRow(table, "CALTOP", SignalTypes::LANDMARK, 3, kFrames, 100.0f);
    CRow* bottom = AddBenchRow(table, "CALBOTTOM", SignalTypes::LANDMARK, 3, kFrames, 100.0f);
    // SetValue counts frames from 1 but components from 0, hence the inclusive upper bound.
    for (int32_t f = 1; f <= kFrames; ++f) {
      bottom->SetValue(f, 0, 0.2f);
      top->SetValue(f, 0, 0.2f);
      top->SetValue(f, 1, static_cast<float>(-std::sin(tilt)));
      top->SetValue(f, 2, static_cast<float>(std::cos(tilt)));
    }
    // The three rows share the name FP1 and are told apart by signal type alone. The free moment
    // stays zero throughout.
    CRow* force = AddBenchRow(table, "FP1", SignalTypes::FORCE, 3, kFrames * kRatio, 1000.0f);
    CRow* cop = AddBenchRow(table, "FP1", SignalTypes::COFP, 3, kFrames * kRatio, 1000.0f);
    AddBenchRow(table, "FP1", SignalTypes::FREEMOMENT, 3, kFrames * kRatio, 1000.0f);
    for (int32_t i = 1; i <= kFrames * kRatio; ++i) {
      // Both bounds are exclusive: samples 1001 to 8999 carry the load, which is frames 101 to
      // 900.
      const double m = i > 1000 && i < 9000 ? 100.0 : 0.0;
      // The force leans 0.01 rad further than the rod, so the orientation error is not zero. Under
      // load y is about -18.35 N and z about 98.30 + 6.87 = 105.17 N; outside the window the 6.87
      // N on z remains.
      force->SetValue(i, 1, static_cast<float>(-m * std::sin(tilt + 0.01)));
      force->SetValue(i, 2, static_cast<float>(m * std::cos(tilt + 0.01) + 4.905 * 1.4));
      // 3 mm beside the rod's bottom at x = 0.2, which gives the tip error something to measure.
      cop->SetValue(i, 0, 0.203f);
    }
    model = std::make_unique<LinkModel_Quorvin>(&table);
    model->initializeModel();
    model->DefineTipLandmarks();
  }
  // Declared ahead of the trial and the model, which both hold its address: members are destroyed
  // in reverse order, so the table goes last.
  CDataTable table;
  ZIdCapDataFile trial;
  std::unique_ptr<LinkModel_Quorvin> model;
};

void BM_TesterChain(benchmark::State& state) {
  kw::platform::ScriptedUserInterface ui;
  TesterBenchTrial bench;
  for (auto _ : state) {
    // A fresh window each time, as on a trial's first evaluation.
    for (const char* name : {"QV_FirstTimeAboveForceThreshold", "QV_LastTimeAboveForceThreshold"}) {
      // The first pass finds neither row, hence the null test. Other results of the previous pass,
      // such as QV_TipDiff, stay in the table, and the removal itself is part of the measured
      // time.
      if (CRow* row = bench.table.FindSignal(kTrialName, name, SignalTypes::METRIC, true, "QUORVIN"))
        row->DeleteFromTable(bench.table);
    }
    kw::calibration::EvaluateQuorvinTrial(*bench.model, bench.trial);
    benchmark::DoNotOptimize(bench.table.FindSignal(kTrialName, "QV_TipDiff", SignalTypes::DERIVED, true, "QUORVIN"));
  }
}
BENCHMARK(BM_TesterChain)->Unit(benchmark::kMillisecond);

void BM_RodIdentificationTenCandidates(benchmark::State& state) {
  kw::platform::ScriptedUserInterface ui;
  CSegment_Quorvin rod;
  rod.ApplyRodDefinition(kw::calibration::BuiltInRod());
  // Owns the rows for the whole run, as the candidates keep only raw pointers to them.
  std::vector<std::unique_ptr<CRow>> rows;
  std::vector<kw::calibration::RodCandidate> candidates;
  // Markers M0 to M4 take the rod's positions in this order; M5 to M9 are decoys.
  const int roles[5] = {kw::calibration::kRightTop, kw::calibration::kLeftTop, kw::calibration::kRightBottom,
                        kw::calibration::kLeftBottom, kw::calibration::kLeftMiddle};
  for (int i = 0; i < 10; ++i) {
    auto row = std::make_unique<CRow>(kTrialName, "M" + std::to_string(i), "", SignalTypes::TARGET, 0);
    row->componentsStored = row->componentsUsed = 5;
    for (int32_t f = 1; f <= 100; ++f) {
      // The decoys lie on a line away from the rod: M5 is at (1.5, 0.5, 0.25) before the common
      // shift of (0.5, 0.2, 0). Each marker stands still for its 100 frames.
      const kw::calibration::RodPoint p = i < 5 ? rod.markerPositions[static_cast<size_t>(roles[i])]
                                                : kw::calibration::RodPoint{0.3f * i, 0.1f * i, 0.05f * i};
      row->samples.insert(row->samples.end(), {p[0] + 0.5f, p[1] + 0.2f, p[2], 0.0f, 0.0f});
    }
    // Must come before the move below, which leaves row null. The CRow itself does not move, so
    // the stored pointer stays good as the vector grows.
    candidates.push_back({row->signalName, row.get()});
    rows.push_back(std::move(row));
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(kw::calibration::IdentifyRodMarkers(rod, candidates, nullptr));
  }
}
BENCHMARK(BM_RodIdentificationTenCandidates)->Unit(benchmark::kMillisecond);

void BM_JigAmongFortyTargets(benchmark::State& state) {
  const std::array<std::array<float, 3>, 4> local = {
      std::array<float, 3>{0.2f, 0, 0}, {0, 0.15f, 0}, {-0.2f, 0, 0.03f}, {0, -0.25f, 0.01f}};
  std::vector<kw::calibration::StaticTarget> targets;
  // 36 markers of a walking subject's height range, and the jig's four on the floor.
  for (int i = 0; i < 36; ++i)
    targets.push_back({"S" + std::to_string(i), {0.05f * (i % 6), 0.04f * (i / 6), 0.1f + 0.04f * i}});
  // The jig is shifted by (1, 2, 0) without rotation, so V0 lands at (1.2, 2, 0). Its markers come
  // last in the list, behind all 36 others.
  for (size_t k = 0; k < 4; ++k) targets.push_back({"V" + std::to_string(k), {local[k][0] + 1.0f, local[k][1] + 2.0f, local[k][2]}});
  for (auto _ : state) {
    kw::calibration::JigMatch match;
    benchmark::DoNotOptimize(kw::calibration::FindJigMarkers(local, false, targets, match, nullptr));
  }
}
BENCHMARK(BM_JigAmongFortyTargets)->Unit(benchmark::kMillisecond);

}  // namespace
