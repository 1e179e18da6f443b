#include "commands/event_creation/temporal_distance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "commands/event_creation/event_sequences.h"

#include "commands/event_creation/gait_fixture.h"

namespace {

class TemporalDistanceTest : public GaitTest {
 protected:
  TemporalDistanceTest() { file = AddFile(kWalkTrial, 600, 100.0f); }
  // The segment's proximal end: `before` up to frame `switchFrame`, `after` from the next frame.
  void FootAt(const std::string& segment, Vector3 before, Vector3 after = {}, int32_t switchFrame = 600) {
    std::vector<float> samples;
    for (int32_t f = 1; f <= 600; ++f) {
      const Vector3& p = f <= switchFrame ? before : after;
      samples.insert(samples.end(), {p.x, p.y, p.z});
    }
    AddSignal(kWalkTrial, "ProxEndPos", SignalTypes::KINETIC_KINEMATIC, samples, 3, true, segment);
  }
  CTemporalDistance Compute(bool strict = false, const std::string& speed = "", const std::string& direction = "") {
    CTemporalDistance result;
    result.Reset();
    result.ComputeFromEvents(*file, "RHS", "LHS", "RTO", "LTO", strict, speed, direction);
    result.ComputeSummary();
    return result;
  }
  ZIdCapDataFile* file = nullptr;
};

}  // namespace

TEST_F(TemporalDistanceTest, TimesFromTheEvents) {
  AddLabel(kWalkTrial, "RHS", {1.0f, 2.1f, 3.2f});
  AddLabel(kWalkTrial, "RTO", {1.7f});
  CTemporalDistance loose = Compute();
  EXPECT_EQ(loose.rightCycleTime.count, 2);
  EXPECT_EQ(loose.cycleTime.count, 2);
  EXPECT_NEAR(loose.rightCycleTime.mean, 1.1, 1e-6);
  EXPECT_EQ(loose.rightStanceTime.count, 1);  // RHS 1.0 to RTO 1.7
  EXPECT_EQ(loose.strideLength.count, 0);     // no model: no lengths
  EXPECT_EQ(loose.rightStanceTime.standardDeviation, kNo);  // one value: no deviation

  CTemporalDistance strict = Compute(true);
  EXPECT_EQ(strict.rightCycleTime.count, 1);  // the stride 2.1 to 3.2 has no toe off
  EXPECT_NEAR(strict.rightStanceTime.mean, 0.7, 1e-6);
  EXPECT_NEAR(strict.rightSwingTime.mean, 0.4, 1e-6);
  // No double support: the cycle time is not rebuilt from phases.
  EXPECT_EQ(strict.rightInitialDoubleSupportTime.count, 0);
  EXPECT_FLOAT_EQ(strict.computedCycleTime, static_cast<float>(strict.cycleTime.mean));

  AddLabel(kWalkTrial, "LHS", {1.5f, 2.7f});
  CTemporalDistance cadence = Compute();
  EXPECT_EQ(cadence.leftStepsPerMinute.values.size(), 2u);  // 0.5 s and 0.6 s
  EXPECT_NEAR(cadence.leftStepsPerMinute.values[0], 120.0, 1e-3);
  EXPECT_NEAR(cadence.leftStepsPerMinute.values[1], 100.0, 1e-3);
  EXPECT_NEAR(cadence.leftStepsPerMinute.mean, 110.0, 1e-3);
}

TEST_F(TemporalDistanceTest, LengthsWidthsAndSteps) {
  FootModel* model = AddFootModel(*file);
  AddLabel(kWalkTrial, "RHS", {1.0f, 2.0f});
  AddLabel(kWalkTrial, "LHS", {1.5f});
  // The right foot steps 1 along x; the left foot, beside the line by 0.1, lands ahead of it.
  FootAt("RFT", {0, 0, 0}, {1, 0, 0}, 150);
  FootAt("LFT", {1.2f, 0.1f, 0});
  model->height = 1.6;
  CTemporalDistance result = Compute();
  ASSERT_EQ(result.strideLength.count, 1);
  EXPECT_NEAR(result.strideLength.mean, 1.0, 1e-6);
  EXPECT_NEAR(result.strideWidth.mean, 0.1, 1e-6);
  ASSERT_EQ(result.rightStepLength.count, 1);
  EXPECT_NEAR(result.rightStepLength.mean, -0.2, 1e-6);  // the right heel lands behind the left one
  EXPECT_EQ(result.statureCount, 1);
  EXPECT_FLOAT_EQ(result.stature, 1.6f);
  EXPECT_NEAR(result.speed, 1.0, 1e-6);
  EXPECT_NEAR(result.staturesPerSecond, 1.0 / 1.6, 1e-6);

  // On a treadmill at 1.2 the right foot stays put: a stride of 1.2 along y.
  FootAt("RFT", {0.5f, 0.5f, 0});
  CTemporalDistance treadmill = Compute(false, "1.2", "1");  // a number keeps the direction (0, 1, 0)
  ASSERT_EQ(treadmill.rightStrideLength.count, 1);
  EXPECT_NEAR(treadmill.rightStrideLength.mean, 1.2, 1e-6);
  // A stride of no length gives no width and no walking direction, so no step lengths either.
  CTemporalDistance still = Compute();
  EXPECT_EQ(still.strideLength.count, 1);
  EXPECT_EQ(still.strideWidth.count, 0);
  EXPECT_EQ(still.rightStepLength.count, 0);
  // A treadmill speed without a value measures no lengths.
  CTemporalDistance unknown = Compute(false, "1/0");
  EXPECT_EQ(unknown.strideLength.count, 0);
  EXPECT_EQ(unknown.rightCycleTime.count, 1);
  model->height = 0.0;
  CTemporalDistance noHeight = Compute();
  EXPECT_EQ(noHeight.statureCount, 0);
  EXPECT_EQ(noHeight.staturesPerSecond, 0.0f);
}

TEST_F(TemporalDistanceTest, SummaryAndScalarTexts) {
  CTemporalDistance result;
  result.strideLength.AddValue(1.32);
  result.cycleTime.AddValue(1.1);
  result.stature = 1.6f;
  result.statureCount = 1;
  result.ComputeSummary();
  EXPECT_NEAR(result.speed, 1.2, 1e-6);
  EXPECT_NEAR(result.staturesPerSecond, 0.75, 1e-6);
  EXPECT_FLOAT_EQ(EvaluateScalarText(""), 0.0f);
  EXPECT_FLOAT_EQ(EvaluateScalarText("2.5"), 2.5f);
  EXPECT_FLOAT_EQ(EvaluateScalarText("2*3"), 6.0f);
  EXPECT_FLOAT_EQ(EvaluateScalarText("TARGET::ORIGINAL::NOPE"), 0.0f);
  const std::array<float, 3> y = {0.0f, 1.0f, 0.0f};
  EXPECT_EQ(EvaluateDirectionText("", kWalkTrial), y);
  EXPECT_EQ(EvaluateDirectionText("3", kWalkTrial), y);
}

TEST_F(TemporalDistanceTest, TheWalkingSampleTrial) {
  // The heel markers stand in for the feet's proximal ends and the first metatarsal markers for
  // their distal ends until a link model of the trial exists.
  C3DFile* trial = OpenTrial("c3d.org/sample26/Walking_Hybrid_2.c3d");
  if (trial == nullptr) GTEST_SKIP() << "no sample file " << Sample("c3d.org/sample26/Walking_Hybrid_2.c3d");
  AddFootModel(*trial, "walking");
  AssignPlatformContacts(*trial, "R_HEEL", "L_HEEL");
  const std::string path = trial->GetFileName();
  for (const auto& [segment, heel, toe] : {std::tuple{"RFT", "R_HEEL", "R_MT_1"}, std::tuple{"LFT", "L_HEEL", "L_MT_1"}}) {
    for (const auto& [quantity, marker] : {std::pair{"ProxEndPos", heel}, std::pair{"DistEndPos", toe}}) {
      const CRow* row = g_pDataTable->FindSignal(path, marker, SignalTypes::TARGET, false, "");
      ASSERT_NE(row, nullptr) << marker;
      std::vector<float> samples;
      for (int32_t f = 1; f <= row->GetFrameCount(); ++f)
        for (int32_t c = 0; c < 3; ++c) samples.push_back(row->GetValue(f, c));
      AddSignal(path, quantity, SignalTypes::KINETIC_KINEMATIC, samples, 3, true, segment);
    }
  }
  Run("Automatic_Gait_Events\n;\n");
  const float rate = trial->GetPointRate();
  const auto near = [&](const char* label, std::vector<int32_t> expected) {
    const std::vector<int32_t> frames = Frames(path, label, rate);
    for (int32_t want : expected) {
      EXPECT_TRUE(std::any_of(frames.begin(), frames.end(), [&](int32_t f) { return std::abs(f - want) <= 5; }))
          << label << " near " << want << ": " << testing::PrintToString(frames);
    }
  };
  near("RHS", {62, 298});
  near("LHS", {180, 418});
  EXPECT_FALSE(FindAllEventSequenceRanges({"RHS", "RTO", "RHS"}, path, {}).empty());

  CTemporalDistance result;
  result.ComputeFromEvents(*trial, "RHS", "LHS", "RTO", "LTO", false, "", "");
  result.ComputeSummary();
  EXPECT_GE(result.cycleTime.mean, 0.9);
  EXPECT_LE(result.cycleTime.mean, 1.05);
  EXPECT_GE(result.strideLength.mean, 1.15);
  EXPECT_LE(result.strideLength.mean, 1.35);
  const double stance = result.rightStanceTime.mean / result.rightCycleTime.mean;
  EXPECT_GE(stance, 0.55);
  EXPECT_LE(stance, 0.65);
  const double cadence = (result.leftStepsPerMinute.mean + result.rightStepsPerMinute.mean) / 2.0;
  EXPECT_GE(cadence, 110.0);
  EXPECT_LE(cadence, 130.0);
  EXPECT_GE(result.speed, 1.15);
  EXPECT_LE(result.speed, 1.4);
}
