// The tester's evaluation of a trial: the detection of the tested platform and tip, the force
// window and the tip and orientation errors, on a hand-made trial whose rod stands tilted on
// platform 1 with a known offset between its tip and the centre of pressure.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "calibration/calibration_install.h"
#include "calibration/rod_segment.h"
#include "calibration/tester_evaluation.h"
#include "calibration/tester_model.h"
#include "core/scratch_folder.h"
#include "core/settings.h"
#include "core/text_catalogue.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/row.h"
#include "models/hybrid/hybrid_test_support.h"
#include "platform/scripted_user_interface.h"

namespace {

constexpr float kNo = -999999.0f;
constexpr int32_t kFrames = 100;
constexpr int32_t kRatio = 10;
constexpr double kPi = 3.14159265358979323846;

using kw::calibration::kQuorvinFolder;

struct Vec {
  double x, y, z;
};

// The rod tilted 10 degrees about x; the force 1 degree further (about y), of magnitude that
// depends on the analog sample; the tip 3 mm and -2 mm off the centre of pressure.
struct RodTrialShape {
  Vec bottom{0.2, 0.3, 0.0};
  double tilt = 10.0 * kPi / 180.0;
  double forceTilt = 1.0 * kPi / 180.0;
  Vec tipMinusCop{0.003, -0.002, 0.0};
  // Corrected force magnitude at analog sample i (1-based).
  double (*magnitude)(int32_t) = [](int32_t i) { return i <= 200 ? 0.0 : i <= 800 ? 100.0 : 10.0; };
  bool addWeight = true;
};

Vec RodDirection(const RodTrialShape& shape) { return {0.0, -std::sin(shape.tilt), std::cos(shape.tilt)}; }

Vec ForceDirection(const RodTrialShape& shape) {
  const Vec d = RodDirection(shape);
  const double c = std::cos(shape.forceTilt), s = std::sin(shape.forceTilt);
  return {c * d.x + s * d.z, d.y, -s * d.x + c * d.z};
}

class TesterEvaluationTest : public ::testing::Test {
 protected:
  TesterEvaluationTest() {
    kw::core::SetSettingsFilePath(folder.File("Kestrova.ini"));
    CreateTextCatalogue();
    kw::calibration::InstallCalibration();
  }
  ~TesterEvaluationTest() override { kw::core::SetSettingsFilePath(""); }

  CRow* AddRow(const std::string& name, SignalType type, bool processed, int32_t components, float rate) {
    auto* row = new CRow(trial->GetFileName(), name, "", type, processed ? 1 : 0);
    row->componentsStored = row->componentsUsed = components;
    row->rate = rate;
    row->pointRate = 100.0f;
    EXPECT_TRUE(g_pDataTable->AddSignal(row));
    return row;
  }

  void MakeTrial(const RodTrialShape& shape) {
    hybridtest::Trial spec;
    spec.path = "/trials/rod_test.c3d";
    spec.frames = kFrames;
    trial = workspace.Add(spec, [](const std::string&, int32_t) { return hybridtest::Point{0, 0, 0}; }, false);
    trial->m_AnalogSamplesPerFrame = kRatio;
    trial->m_ForceItems.used = 1;
    trial->m_ForceItems.EnsureItems();
    const Vec d = RodDirection(shape), fd = ForceDirection(shape);
    const double length = model->rod->rodLength;
    CRow* top = AddRow("CALTOP", SignalTypes::LANDMARK, true, 3, 100.0f);
    CRow* bottom = AddRow("CALBOTTOM", SignalTypes::LANDMARK, true, 3, 100.0f);
    for (int32_t f = 1; f <= kFrames; ++f) {
      const float b[3] = {float(shape.bottom.x), float(shape.bottom.y), float(shape.bottom.z)};
      for (int32_t c = 0; c < 3; ++c) bottom->SetValue(f, c, b[c]);
      top->SetValue(f, 0, float(shape.bottom.x + length * d.x));
      top->SetValue(f, 1, float(shape.bottom.y + length * d.y));
      top->SetValue(f, 2, float(shape.bottom.z + length * d.z));
    }
    CRow* force = AddRow("FP1", SignalTypes::FORCE, false, 3, 1000.0f);
    CRow* cop = AddRow("FP1", SignalTypes::COFP, false, 3, 1000.0f);
    CRow* moment = AddRow("FP1", SignalTypes::FREEMOMENT, false, 3, 1000.0f);
    const double weight = shape.addWeight ? 4.905 * 1.4 : 0.0;
    for (int32_t i = 1; i <= kFrames * kRatio; ++i) {
      const double m = shape.magnitude(i);
      force->SetValue(i, 0, float(m * fd.x));
      force->SetValue(i, 1, float(m * fd.y));
      force->SetValue(i, 2, float(m * fd.z + weight));
      cop->SetValue(i, 0, float(shape.bottom.x - shape.tipMinusCop.x));
      cop->SetValue(i, 1, float(shape.bottom.y - shape.tipMinusCop.y));
      cop->SetValue(i, 2, float(shape.bottom.z - shape.tipMinusCop.z));
      moment->SetValue(i, 2, 0.1f);
    }
  }

  CRow* Result(const std::string& name, SignalType type) {
    return g_pDataTable->FindSignal(trial->GetFileName(), name, type, true, kQuorvinFolder);
  }
  float Metric(const std::string& name, size_t index = 0) {
    CRow* row = Result(name, SignalTypes::METRIC);
    return row != nullptr && index < row->samples.size() ? row->samples[index] : kNo;
  }

  ScratchFolder folder;
  kw::platform::ScriptedUserInterface ui;
  hybridtest::Workspace workspace;
  std::unique_ptr<LinkModel_Quorvin> model = [] {
    auto made = std::make_unique<LinkModel_Quorvin>(g_pDataTable);
    made->initializeModel();
    made->DefineTipLandmarks();
    return made;
  }();
  ZIdCapDataFile* trial = nullptr;
};

TEST_F(TesterEvaluationTest, TipAndOrientationErrorsOfATiltedRod) {
  MakeTrial(RodTrialShape());
  kw::calibration::EvaluateQuorvinTrial(*model, *trial);
  // Platform 1 with the bottom tip.
  EXPECT_EQ(Metric("QV_FPTested", 0), 1.0f);
  EXPECT_EQ(Metric("QV_FPTested", 1), 0.0f);
  EXPECT_EQ(Metric("QV_RodTipUsed"), 0.0f);
  // The window spans the samples above 20 N: 201 to 800.
  EXPECT_EQ(Metric("QV_FramesAboveForceThreshold"), 600.0f);
  EXPECT_NEAR(Metric("QV_FirstTimeAboveForceThreshold"), 0.2f, 1e-6f);
  EXPECT_NEAR(Metric("QV_LastTimeAboveForceThreshold"), 0.799f, 1e-6f);
  CRow* corrected = Result("QV_Force_Mag_FP1", SignalTypes::DERIVED);
  ASSERT_NE(corrected, nullptr);
  EXPECT_EQ(corrected->GetValue(200, 0), kNo);
  EXPECT_NEAR(corrected->GetValue(201, 0), 100.0f, 1e-3f);
  EXPECT_EQ(corrected->GetValue(801, 0), kNo);
  // The weight-corrected force copy: missing below the threshold.
  CRow* copy = Result("FP1", SignalTypes::FORCE);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetValue(100, 2), kNo);
  EXPECT_NEAR(copy->GetValue(500, 2), 100.0 * ForceDirection(RodTrialShape()).z, 1e-3);
  ASSERT_NE(Result("FP1", SignalTypes::COFP), nullptr);
  ASSERT_NE(Result("FP1", SignalTypes::FREEMOMENT), nullptr);
  // The tip difference is the offset built into the trial.
  EXPECT_NEAR(Metric("QV_TipDiff_MEAN", 0), 0.003f, 2e-4f);
  EXPECT_NEAR(Metric("QV_TipDiff_MEAN", 1), -0.002f, 2e-4f);
  EXPECT_NEAR(Metric("QV_TipDiff_MEAN", 2), 0.0f, 2e-4f);
  CRow* tipDiff = Result("QV_TipDiff", SignalTypes::DERIVED);
  ASSERT_NE(tipDiff, nullptr);
  EXPECT_EQ(tipDiff->GetValue(10, 0), kNo);   // before the window
  EXPECT_EQ(tipDiff->GetValue(90, 0), kNo);   // below the threshold
  // The force lies 1 degree from the rod; the rod 10 degrees from the vertical.
  EXPECT_NEAR(Metric("QV_OrientationError_MEAN"), 1.0f, 0.05f);
  EXPECT_NEAR(Metric("QV_OrientationError_MAX"), 1.0f, 0.05f);
  CRow* orientation = Result("QV_Orientation_FP1", SignalTypes::DERIVED);
  ASSERT_NE(orientation, nullptr);
  EXPECT_NEAR(orientation->GetValue(50, 0), 10.0f, 0.01f);
  EXPECT_EQ(orientation->GetValue(10, 0), kNo);
  EXPECT_NEAR(Metric("QV_ForceAtMaxOrient"), 100.0f + 4.905f * 1.4f, 0.5f);
  EXPECT_NEAR(Metric("GRF_MIN"), 0.0f + 4.905f * 1.4f, 1e-3f);
  EXPECT_NEAR(Metric("QV_GRF_MIN"), 100.0f, 1e-3f);
}

TEST_F(TesterEvaluationTest, MinimumForceAndStoredWindows) {
  MakeTrial(RodTrialShape());
  const struct {
    const char* name;
    const char* minimum;
    float first, last;  // stored before the evaluation; kNo for none
    float frames;
  } cases[] = {
      {"whole trial", "20.0", kNo, kNo, 600},
      {"a stored window: samples 301 to 401", "20.0", 0.3f, 0.3995f, 101},
      {"(0, 0) is the whole trial", "20.0", 0.0f, 0.0f, 600},
      {"nothing found before is the whole trial", "20.0", -1.0f, -1.0f, 600},
      {"reversed is the whole trial", "20.0", 0.5f, 0.4f, 600},
      {"a lower minimum", "5", kNo, kNo, 800},
      {"above every force", "150", kNo, kNo, 0},
      {"an empty setting is 20 N", "", kNo, kNo, 600},
      // Every sample passes a gate of 0 N (the weight correction leaves the unloaded ones at 6.9 N).
      {"text that is no number is 0 N", "abc", kNo, kNo, 1000},
  };
  for (const auto& c : cases) {
    kw::calibration::SetQuorvinMinimumForceText(c.minimum);
    for (const char* name : {"QV_FirstTimeAboveForceThreshold", "QV_LastTimeAboveForceThreshold"}) {
      if (CRow* row = Result(name, SignalTypes::METRIC)) row->DeleteFromTable(*g_pDataTable);
    }
    if (c.first != kNo) {
      kw::calibration::ComputeQuorvinForceWindow(*model, *trial);
      Result("QV_FirstTimeAboveForceThreshold", SignalTypes::METRIC)->samples = {c.first};
      Result("QV_LastTimeAboveForceThreshold", SignalTypes::METRIC)->samples = {c.last};
    }
    kw::calibration::ComputeQuorvinForceWindow(*model, *trial);
    EXPECT_EQ(Metric("QV_FramesAboveForceThreshold"), c.frames) << c.name;
  }
  // A source without a rate takes the trial's analog rate for a stored window's samples.
  kw::calibration::SetQuorvinMinimumForceText("20.0");
  g_pDataTable->FindSignal(trial->GetFileName(), "FP1", SignalTypes::FORCE, false, "")->rate = 0.0f;
  Result("QV_FirstTimeAboveForceThreshold", SignalTypes::METRIC)->samples = {0.3f};
  Result("QV_LastTimeAboveForceThreshold", SignalTypes::METRIC)->samples = {0.3995f};
  kw::calibration::ComputeQuorvinForceWindow(*model, *trial);
  EXPECT_EQ(Metric("QV_FramesAboveForceThreshold"), 101.0f);
  // A minimum above every force finds nothing: -1 for both times.
  kw::calibration::SetQuorvinMinimumForceText("150");
  kw::calibration::ComputeQuorvinForceWindow(*model, *trial);
  EXPECT_EQ(Metric("QV_FirstTimeAboveForceThreshold"), -1.0f);
  kw::calibration::ComputeQuorvinErrors(*model, *trial);
  EXPECT_EQ(Result("QV_TipDiff", SignalTypes::DERIVED)->GetValue(50, 0), kNo);
}

TEST_F(TesterEvaluationTest, MissingForceSamplesAreNeverAboveTheThreshold) {
  MakeTrial(RodTrialShape());
  CRow* force = g_pDataTable->FindSignal(trial->GetFileName(), "FP1", SignalTypes::FORCE, false, "");
  force->SetValue(300, 1, kNo);
  force->samples.resize(static_cast<size_t>(750 * 3));  // the last samples are not stored
  kw::calibration::EvaluateQuorvinTrial(*model, *trial);
  EXPECT_EQ(Metric("QV_FramesAboveForceThreshold"), 549.0f);
  EXPECT_EQ(Result("QV_Force_Mag_FP1", SignalTypes::DERIVED)->GetValue(300, 0), kNo);
  EXPECT_EQ(Result("Force_Mag_FP1", SignalTypes::DERIVED)->GetValue(300, 0), kNo);
  EXPECT_EQ(Result("FP1", SignalTypes::FORCE)->GetValue(300, 0), kNo);
  EXPECT_NEAR(Metric("QV_ForceAtMaxDiffX"), 100.0f + 4.905f * 1.4f, 0.5f);
}

TEST_F(TesterEvaluationTest, VerticalForceAlongAVerticalRod) {
  // A force with x exactly 0 along a vertical rod: an orientation error of exactly 0.
  // A rod without mass leaves the force as measured, and a force exactly at the minimum is not
  // above it.
  RodTrialShape shape;
  shape.tilt = 0.0;
  shape.forceTilt = 0.0;
  shape.addWeight = false;
  model->rod->SetMass(0.0f);
  MakeTrial(shape);
  kw::calibration::EvaluateQuorvinTrial(*model, *trial);
  EXPECT_EQ(Metric("QV_FramesAboveForceThreshold"), 600.0f);
  EXPECT_EQ(Result("QV_Force_Mag_FP1", SignalTypes::DERIVED)->GetValue(500, 0), 100.0f);
  CRow* error = Result("QV_Orient_Error_FP1", SignalTypes::DERIVED);
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->GetValue(50, 0), 0.0f);
  EXPECT_EQ(Metric("QV_OrientationError_MAX"), 0.0f);
  kw::calibration::SetQuorvinMinimumForceText("100");
  for (const char* name : {"QV_FirstTimeAboveForceThreshold", "QV_LastTimeAboveForceThreshold"})
    Result(name, SignalTypes::METRIC)->DeleteFromTable(*g_pDataTable);
  kw::calibration::ComputeQuorvinForceWindow(*model, *trial);
  EXPECT_EQ(Metric("QV_FramesAboveForceThreshold"), 0.0f);
}

TEST_F(TesterEvaluationTest, DetectionWithoutUsableData) {
  MakeTrial(RodTrialShape());
  CRow* cop = g_pDataTable->FindSignal(trial->GetFileName(), "FP1", SignalTypes::COFP, false, "");
  for (int32_t i = 1; i <= cop->GetFrameCount(); ++i) cop->SetValue(i, 0, kNo);
  EXPECT_TRUE(kw::calibration::DetectQuorvinTestedPlatform(*model, *trial));
  EXPECT_EQ(Metric("QV_FPTested", 0), -1.0f);
  EXPECT_EQ(Metric("QV_FPTested", 1), -1.0f);
  EXPECT_EQ(Metric("QV_RodTipUsed"), 0.0f);
  // FP-1 has no source: nothing of the window is written.
  kw::calibration::ComputeQuorvinForceWindow(*model, *trial);
  EXPECT_EQ(Result("QV_FramesAboveForceThreshold", SignalTypes::METRIC), nullptr);
  // A model without a rod writes nothing.
  LinkModel_Quorvin empty(g_pDataTable);
  EXPECT_FALSE(kw::calibration::DetectQuorvinTestedPlatform(empty, *trial));
}

TEST_F(TesterEvaluationTest, RecomputingTheModelEvaluatesTheTrials) {
  MakeTrial(RodTrialShape());
  CProcessingLog log;
  model->RecomputeAssignedFiles(log);
  EXPECT_EQ(Metric("QV_FramesAboveForceThreshold"), 600.0f);
}

}  // namespace
