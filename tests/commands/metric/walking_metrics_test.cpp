// Metrics of the sample26 walking trial over the gait events the event commands detect.
#include <tuple>

#include "commands/event_creation/gait_fixture.h"
#include "commands/event_creation/temporal_distance.h"
#include "commands/metric/metric_commands.h"
#include "commands/signal_commands_fixture.h"

namespace {

// Runs metric commands on a recorded walk and checks what they leave in g_pDataTable, partly
// against fixed ranges and partly against a CTemporalDistance computed directly from the same
// events. TrialWithEvents has to come first, because the metric commands name gait events in their
// sequences and those exist only once it has prepared the trial and run the event command. Metric
// then reads each result back by file, name and folder, with GLOBAL standing in the file's place
// for values that belong to no single trial.
void AddMetricFactories() {
  kw::commands::AddSignalMathCommandFactories();
  kw::commands::AddMetricCommandFactories();
}

class WalkingMetricTest : public GaitTest {
 protected:
  WalkingMetricTest() : GaitTest(&AddMetricFactories) {}

  // The trial with platform contacts and the heel and first metatarsal markers standing in for the
  // feet's ends, and its gait events; null when the sample is absent.
  C3DFile* TrialWithEvents() {
    C3DFile* trial = OpenTrial("c3d.org/sample26/Walking_Hybrid_2.c3d");
    if (trial == nullptr) return nullptr;
    AddFootModel(*trial, "walking");
    AssignPlatformContacts(*trial, "R_HEEL", "L_HEEL");
    const std::string path = trial->GetFileName();
    // Each foot takes its proximal end from the heel and its distal end from the metatarsal
    // marker, so RFT gets ProxEndPos from R_HEEL and DistEndPos from R_MT_1.
    for (const auto& [segment, heel, toe] :
         {std::tuple{"RFT", "R_HEEL", "R_MT_1"}, std::tuple{"LFT", "L_HEEL", "L_MT_1"}}) {
      for (const auto& [quantity, marker] : {std::pair{"ProxEndPos", heel}, std::pair{"DistEndPos", toe}}) {
        const CRow* row = g_pDataTable->FindSignal(path, marker, SignalTypes::TARGET, false, "");
        if (row == nullptr) return nullptr;
        std::vector<float> samples;
        // Frames count from 1 and components from 0, giving x, y, z per frame: frame 2, component
        // 0 lands at index 3.
        for (int32_t f = 1; f <= row->GetFrameCount(); ++f)
          for (int32_t c = 0; c < 3; ++c) samples.push_back(row->GetValue(f, c));
        AddSignal(path, quantity, SignalTypes::KINETIC_KINEMATIC, samples, 3, true, segment);
      }
    }
    Run("Automatic_Gait_Events\n;\n");
    return trial;
  }
  static std::vector<float> Metric(const std::string& file, const std::string& name, const std::string& folder = "") {
    const CRow* row = g_pDataTable->FindSignal(file, name, SignalTypes::METRIC, true, folder);
    // A metric that was not made gives an empty vector, so the callers' size assertions stop the
    // test before anything is indexed.
    return row ? row->CopyComponentToArray(0) : std::vector<float>{};
  }
};

TEST_F(WalkingMetricTest, PeakForceStrideTimeAndTemporalDistance) {
  C3DFile* trial = TrialWithEvents();
  if (trial == nullptr) GTEST_SKIP() << "no sample file " << Sample("c3d.org/sample26/Walking_Hybrid_2.c3d");
  const std::string path = trial->GetFileName();
  Run("Metric_Maximum\n/RESULT_METRIC_NAME=PEAK\n/SIGNAL_TYPES=FORCE\n/SIGNAL_NAMES=FP1\n/SIGNAL_COMPONENTS=Z\n"
      "/EVENT_SEQUENCE=RON+ROFF\n;\n"
      "Metric_Time_Between_Events\n/RESULT_METRIC_NAME=STRIDE\n/EVENT_SEQUENCE=RHS+RHS\n;\n"
      "Metric_Compute_Temporal_Distance\n/CALCULATE_PER_FILE=TRUE\n;\n");
  const std::vector<float> peak = Metric(path, "PEAK");
  ASSERT_EQ(peak.size(), 1u);
  // Only the magnitude counts, so a force of either sign passes between 618 and 638.
  EXPECT_NEAR(std::fabs(peak[0]), 628.0, 10.0);
  const std::vector<float> stride = Metric(path, "STRIDE");
  // Three right heel strikes, two strides.
  ASSERT_EQ(stride.size(), 2u) << testing::PrintToString(Times(path, "RHS"));
  for (float t : stride) EXPECT_NEAR(t, 0.98, 0.03);
  const std::vector<float> strideMean = Metric("GLOBAL", "STRIDE_MEAN");
  ASSERT_EQ(strideMean.size(), 1u);
  EXPECT_NEAR(strideMean[0], (stride[0] + stride[1]) / 2, 1e-6);

  CTemporalDistance direct;
  direct.Reset();
  direct.ComputeFromEvents(*trial, "RHS", "LHS", "RTO", "LTO", false, "", "");
  direct.ComputeSummary();
  // Takes the statistics by copy, so Compute leaves direct unchanged, and narrows the mean to
  // float to allow the exact comparisons below.
  const auto mean = [](SignalStatistics s) {
    s.Compute();
    return static_cast<float>(s.mean);
  };
  // One trial is open, so the global values must equal the file's own; comparing vectors also
  // requires exactly one value in each metric.
  for (const std::string& file : {path, std::string("GLOBAL")}) {
    SCOPED_TRACE(file);
    EXPECT_EQ(Metric(file, "Cycle_Time_Mean", "TEMPORAL_DISTANCE"), std::vector<float>{mean(direct.cycleTime)});
    EXPECT_EQ(Metric(file, "Right_Stance_Time_Mean", "TEMPORAL_DISTANCE"),
              std::vector<float>{mean(direct.rightStanceTime)});
    EXPECT_EQ(Metric(file, "Speed", "TEMPORAL_DISTANCE"), std::vector<float>{direct.speed});
  }
}

}  // namespace
