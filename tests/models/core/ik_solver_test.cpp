#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ik_fixture.h"
#include "models/core/inverse_kinematics.h"
#include "numerics/rotation.h"
#include "pipeline/command_dialogs.h"

namespace {

using iktest::ChainMotion;
using iktest::ChainValues;
using iktest::kChainValues;

const char* const kSignals[kChainValues] = {"RPV_X",    "RPV_Y",    "RPV_Z",    "RPV_Rot1", "RPV_Rot2",
                                            "RPV_Rot3", "RTH_Rot1", "RTH_Rot2", "RTH_Rot3", "RSK_Rot1"};

struct SolveFixture {
  explicit SolveFixture(int32_t frames, std::function<bool(const std::string&, int32_t)> seen = nullptr)
      : model(iktest::MakeChainModel(&table)) {
    for (const char* name : {"RPV", "RTH", "RSK"}) model->FindSegment(name)->ikFilterFrequency = 0.0f;
    file = iktest::MakeChainTrial(table, *model, frames, ChainMotion, std::move(seen));
  }
  ~SolveFixture() { kw::models::SetIKModelInProgress(nullptr); }
  CRow* Signal(int k) {
    return table.FindSignal(file->GetFileName(), kSignals[k], SignalTypes::DERIVED, true, "INVERSE_KINEMATICS");
  }
  int32_t SignalCount() {
    int32_t count = 0;
    int32_t entry = 0;
    if (!table.FindFileEntry(file->GetFileName(), entry)) return 0;
    for (const auto& row : *table.FileEntries[static_cast<size_t>(entry)]->Slot(SignalTypes::DERIVED))
      count += row->folder == "INVERSE_KINEMATICS" ? 1 : 0;
    return count;
  }
  // The largest difference from the true values over frames first..last.
  double WorstError(int32_t first, int32_t last) {
    double worst = 0.0;
    for (int32_t f = first; f <= last; ++f) {
      const ChainValues truth = ChainMotion(f);
      for (int k = 0; k < kChainValues; ++k)
        worst = std::max(worst, std::fabs(Signal(k)->GetValue(f, 0) - truth[static_cast<size_t>(k)]));
    }
    return worst;
  }
  CDataTable table;
  std::unique_ptr<LinkModelBase> model;
  std::unique_ptr<ZIdCapDataFile> file;
  CProcessingLog log;
};

TEST(IKSolver, BothOptimisersRecoverTheMotion) {
  struct Case {
    int32_t optimizer;
    bool annealing;
    double tolerance;
  };
  for (const Case& c : {Case{0, false, 1e-4}, Case{1, false, 5e-2}, Case{0, true, 1e-4}}) {
    SolveFixture f(20);
    f.model->ikOptimizer = c.optimizer;
    f.model->startWithSimulatedAnnealing = c.annealing;
    f.model->ComputeInverseKinematics(f.file.get(), &f.log);
    ASSERT_NE(f.Signal(9), nullptr);
    EXPECT_EQ(f.SignalCount(), kChainValues);
    // The start frame starts from the six-degree-of-freedom poses (the true ones here).
    EXPECT_LT(f.WorstError(1, 20), c.tolerance) << "optimizer " << c.optimizer << " annealing " << c.annealing;
    EXPECT_TRUE(f.log.entries.empty());
    EXPECT_EQ(f.file->m_InverseKinematicsFirst, 1);
    EXPECT_EQ(f.file->m_InverseKinematicsSecond, 20);
  }
}

TEST(IKSolver, LateStartLeavesTheFramesBeforeItMissing) {
  // The thigh's markers appear at frame 10.
  SolveFixture f(30, [](const std::string& marker, int32_t frame) { return marker[0] != 'T' || frame >= 10; });
  f.model->ComputeInverseKinematics(f.file.get(), &f.log);
  EXPECT_TRUE(iktest::HasLine(f.log, "\tInverse Kinematics for Link Leg starting at frame: 10"));
  for (int32_t frame = 1; frame <= 9; ++frame) EXPECT_EQ(f.Signal(6)->GetValue(frame, 0), -999999.0f);
  EXPECT_LT(f.WorstError(10, 30), 1e-4);
  EXPECT_EQ(f.file->m_InverseKinematicsFirst, 10);
  // The six-degree-of-freedom poses stay where nothing was solved.
  EXPECT_EQ(f.file->GetSegmentResidual(5, f.model->FindSegmentIndex("RTH")), 0.0f);

  // No usable frame at all: the error line, every value missing.
  SolveFixture none(8, [](const std::string& marker, int32_t) { return marker != "S2"; });
  none.model->ComputeInverseKinematics(none.file.get(), &none.log);
  EXPECT_TRUE(iktest::HasLine(
      none.log, "\tError! Cannot Process Inverse Kinematics for Link Leg - One Frame Without a Missing Segment is Needed to Start"));
  EXPECT_EQ(none.Signal(0)->GetValue(3, 0), -999999.0f);
}

TEST(IKSolver, RelaxedTargetsSolveEveryFrameAndRestartAfterAnEmptyOne) {
  SolveFixture f(12, [](const std::string&, int32_t frame) { return frame != 6; });
  f.model->ikRelaxedTargets = true;
  f.model->ComputeInverseKinematics(f.file.get(), &f.log);
  for (int k = 0; k < kChainValues; ++k) EXPECT_EQ(f.Signal(k)->GetValue(6, 0), -999999.0f) << kSignals[k];
  // Frame 7 starts again from zeros and still finds the motion.
  EXPECT_LT(f.WorstError(7, 12), 1e-3);
  EXPECT_LT(f.WorstError(1, 5), 1e-4);
}

TEST(IKSolver, FilterNeedsThirteenFrames) {
  for (const int32_t frames : {12, 13}) {
    SolveFixture f(frames);
    f.model->FindSegment("RSK")->ikFilterFrequency = 6.0f;
    f.model->ComputeInverseKinematics(f.file.get(), &f.log);
    const bool warned =
        iktest::HasLine(f.log, "\tWarning! Inverse Kinematics data will not be filtered - Less the 13 frames of data used");
    EXPECT_EQ(warned, frames == 12) << frames;
    // The message names the file first.
    if (warned) EXPECT_NE(f.log.entries.front().text.find("walk.c3d"), std::string::npos);
    // Filtered, the knee leaves the exact solution a little; unfiltered it keeps it.
    const double knee = std::fabs(f.Signal(9)->GetValue(6, 0) - ChainMotion(6)[9]);
    if (frames == 12) EXPECT_LT(knee, 1e-4);
    if (frames == 13) EXPECT_GT(knee, 1e-6);
    EXPECT_LT(knee, 0.05);
  }
}

TEST(IKSolver, StoredResultsRebuildThePosesAndASecondSolveReplacesTheFirst) {
  SolveFixture f(15, [](const std::string& marker, int32_t frame) { return marker != "T2" || frame != 8; });
  f.model->ComputeInverseKinematics(f.file.get(), &f.log);
  std::vector<float> solved;
  for (int32_t frame = 1; frame <= 15; ++frame)
    for (int32_t s = 1; s < 4; ++s) {
      const float* r = f.file->GetSegmentRotation(frame, s);
      solved.insert(solved.end(), r, r + 9);
      const float* o = f.file->GetSegmentPosition(frame, s);
      solved.insert(solved.end(), o, o + 3);
    }
  // Spoil the poses, then rebuild them from the signals.
  for (int32_t frame = 1; frame <= 15; ++frame)
    for (int32_t s = 1; s < 4; ++s) f.file->GetSegmentPosition(frame, s)[0] = 5.0f;
  ASSERT_TRUE(kw::models::ApplyStoredInverseKinematics(*f.file, *f.model));
  EXPECT_EQ(f.file->m_InverseKinematicsRows.size(), static_cast<size_t>(kChainValues));
  size_t at = 0;
  for (int32_t frame = 1; frame <= 15; ++frame)
    for (int32_t s = 1; s < 4; ++s) {
      const float* r = f.file->GetSegmentRotation(frame, s);
      const float* o = f.file->GetSegmentPosition(frame, s);
      // Frame 8 misses a thigh marker (minimum 3): the link is marked missing there.
      EXPECT_EQ(f.file->GetSegmentResidual(frame, s), frame == 8 ? -999999.0f : 0.0f) << frame;
      if (frame == 8) {
        at += 12;
        continue;
      }
      for (int i = 0; i < 9; ++i) EXPECT_FLOAT_EQ(r[i], solved[at++]);
      for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(o[i], solved[at++]);
    }
  f.model->ComputeInverseKinematics(f.file.get(), &f.log);
  EXPECT_EQ(f.SignalCount(), kChainValues);
  // A missing signal fails the rebuild.
  f.table.DeleteSignal("RSK_Rot1", SignalTypes::DERIVED, f.file->GetFileName(), true, "INVERSE_KINEMATICS");
  EXPECT_FALSE(kw::models::ApplyStoredInverseKinematics(*f.file, *f.model));
}

TEST(IKSolver, SensorSeriesDriveTheJointsOverTheirRangeOnly) {
  SolveFixture f(20);
  f.model->poseFromIMU = true;
  auto& series = f.file->m_ImuRotations.series;
  series[static_cast<size_t>(kw::models::ImuSeriesOfSegment("RSK"))].assign(21, -999999.0f);
  series[static_cast<size_t>(kw::models::ImuSeriesOfSegment("RTH"))].assign(21, 0.2f);
  for (int32_t frame = 5; frame <= 12; ++frame)
    series[static_cast<size_t>(kw::models::ImuSeriesOfSegment("RSK"))][static_cast<size_t>(frame)] = frame == 8 ? -999999.0f : -0.01f * frame;
  f.file->m_ImuRotations.firstFrame = 5;
  f.file->m_ImuRotations.lastFrame = 12;
  f.model->ComputeInverseKinematics(f.file.get(), &f.log);
  ASSERT_NE(f.Signal(9), nullptr);
  for (int32_t frame = 1; frame <= 20; ++frame) {
    const bool inRange = frame >= 5 && frame <= 12;
    // The knee takes its rotation from the series; a missing value stays missing.
    EXPECT_FLOAT_EQ(f.Signal(9)->GetValue(frame, 0), inRange && frame != 8 ? -0.01f * frame : -999999.0f) << frame;
    if (!inRange) continue;
    EXPECT_FLOAT_EQ(f.Signal(6)->GetValue(frame, 0), 0.2f);
    // The root keeps its six-degree-of-freedom pose.
    EXPECT_NEAR(f.Signal(0)->GetValue(frame, 0), ChainMotion(frame)[0], 1e-5);
  }
  // The pose of the knee follows the series.
  float angles[3];
  const float* thigh = f.file->GetSegmentRotation(6, f.model->FindSegmentIndex("RTH"));
  const float* shank = f.file->GetSegmentRotation(6, f.model->FindSegmentIndex("RSK"));
  float relative[9];
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      relative[3 * r + c] = shank[3 * r] * thigh[3 * c] + shank[3 * r + 1] * thigh[3 * c + 1] + shank[3 * r + 2] * thigh[3 * c + 2];
  MatrixToXYZAngles(relative, angles[0], angles[1], angles[2]);
  EXPECT_NEAR(angles[0], -0.06f * 57.29578f, 1e-3);
}

TEST(IKSolver, VariantsRefuseWhatTheyCannotRun) {
  // Not calibrated: nothing at all.
  SolveFixture uncalibrated(5);
  uncalibrated.model->isCalibrated = false;
  uncalibrated.model->ComputeInverseKinematics(uncalibrated.file.get(), &uncalibrated.log);
  EXPECT_EQ(uncalibrated.SignalCount(), 0);

  // The OpenSim variant without a dialog answer writes nothing and says so.
  SolveFixture openSim(5);
  openSim.model->poseMethod = 2;
  openSim.model->exportOpenSimMotion = true;
  openSim.model->ComputeInverseKinematics(openSim.file.get(), &openSim.log);
  EXPECT_NE(openSim.log.entries.back().text.find("Error! No frame range"), std::string::npos);
  // An answer outside the file is refused.
  kw::pipeline::ScopedCommandDialog<kw::models::IKFrameRangeValues> dialog([](kw::models::IKFrameRangeValues& v) {
    v.startFrame = 3;
    v.endFrame = 9;
    return true;
  });
  CProcessingLog refused;
  openSim.model->ComputeInverseKinematics(openSim.file.get(), &refused);
  EXPECT_NE(refused.entries.back().text.find("not a range of frames 1 to 5"), std::string::npos);

  // The Bayesian pose of a link of three degrees of freedom, and without a prior file.
  SolveFixture bayes(5);
  bayes.model->useBayesianPose = true;
  bayes.model->ikLinks[0]->dofCount = 3;
  bayes.model->ComputeInverseKinematics(bayes.file.get(), &bayes.log);
  EXPECT_NE(bayes.log.entries.back().text.find("more than three degrees of freedom"), std::string::npos);
  bayes.model->ikLinks[0]->dofCount = kChainValues;
  CProcessingLog noFile;
  bayes.model->ComputeInverseKinematics(bayes.file.get(), &noFile);
  EXPECT_NE(noFile.entries.back().text.find("No Bayesian prior file"), std::string::npos);
}

TEST(IKFrameRange, AcceptReadsLeadingDigitsAndRefusesRangesOutsideTheFile) {
  struct Case {
    const char* start;
    const char* end;
    bool refused;
    bool cancelled;
  };
  for (const Case& c : {Case{"1", "40", false, false}, Case{"5x", "7", false, false}, Case{"", "40", false, true},
                        Case{"9", "3", true, false}, Case{"1", "41", true, false}, Case{"-2", "4", true, false}}) {
    kw::models::IKFrameRangeValues values;
    values.lastFrame = 40;
    values.openSimForm = true;
    values.startText = c.start;
    values.endText = c.end;
    values.lumbarTiltText = "2.5deg";
    values.filterCutoffText = "x";
    EXPECT_EQ(!values.Accept().empty(), c.refused) << c.start << ".." << c.end;
    EXPECT_EQ(values.Cancelled(), c.cancelled);
    EXPECT_FLOAT_EQ(values.lumbarTilt, 2.5f);
    EXPECT_FLOAT_EQ(values.filterCutoff, 0.0f);
  }
  // The other form keeps its further values.
  kw::models::IKFrameRangeValues range;
  range.lastFrame = 5;
  range.startText = "2";
  range.endText = "4";
  range.lumbarTiltText = "9";
  EXPECT_TRUE(range.Accept().empty());
  EXPECT_EQ(range.endFrame, 4);
  EXPECT_FLOAT_EQ(range.lumbarTilt, 0.0f);
}

}  // namespace
