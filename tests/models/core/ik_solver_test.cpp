/*
 * Runs the inverse-kinematics solver on a chain whose true values are known at each frame and
 * compares the signals, poses, frame range and log lines it leaves. `SolveFixture` builds table,
 * model and trial; a test changes the model's settings, solves, and reads the result back through
 * `Signal` and `WorstError`. Both the poses in the file and the signals in the table are results,
 * and -999999 marks a missing value in either. The last test goes through the per-file pose
 * pipeline instead, where `FittedChainModel` supplies rigid-body fits as start poses.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "ik_fixture.h"
#include "models/core/frame_targets.h"
#include "models/core/inverse_kinematics.h"
#include "numerics/rigid_body_fit.h"
#include "numerics/rotation.h"
#include "pipeline/command_dialogs.h"

namespace {

using iktest::ChainMotion;
using iktest::ChainValues;
using iktest::kChainValues;

// In the order of the degree-of-freedom numbers: element k is number k + 1 and pairs with element
// k of `ChainValues`.
const char* const kSignals[kChainValues] = {"RPV_X",    "RPV_Y",    "RPV_Z",    "RPV_Rot1", "RPV_Rot2",
                                            "RPV_Rot3", "RTH_Rot1", "RTH_Rot2", "RTH_Rot3", "RSK_Rot1"};

struct SolveFixture {
  explicit SolveFixture(int32_t frames, std::function<bool(const std::string&, int32_t)> seen = nullptr)
      : model(iktest::MakeChainModel(&table)) {
    // Filtering is off so that results can be held against the exact motion; a test that wants a
    // filter sets its frequency afterwards.
    for (const char* name : {"RPV", "RTH", "RSK"}) model->FindSegment(name)->ikFilterFrequency = 0.0f;
    file = iktest::MakeChainTrial(table, *model, frames, ChainMotion, std::move(seen));
  }
  // This body runs before the members are destroyed, so the solver's pointer to a model is cleared
  // while the model still exists.
  ~SolveFixture() { kw::models::SetIKModelInProgress(nullptr); }
  // Null when the solve wrote no such signal. `WorstError` does not check for that, so a missing
  // signal must be ruled out first where it is possible.
  CRow* Signal(int k) {
    return table.FindSignal(file->GetFileName(), kSignals[k], SignalTypes::DERIVED, true, "INVERSE_KINEMATICS");
  }
  int32_t SignalCount() {
    // Counts rows rather than names, so a second solve that added to the first instead of
    // replacing it would give 20, not 10.
    int32_t count = 0;
    int32_t entry = 0;
    if (!table.FindFileEntry(file->GetFileName(), entry)) return 0;
    for (const auto& row : *table.FileEntries[static_cast<size_t>(entry)]->Slot(SignalTypes::DERIVED))
      count += row->folder == "INVERSE_KINEMATICS" ? 1 : 0;
    return count;
  }
  // The largest difference from the true values over frames first..last.
  double WorstError(int32_t first, int32_t last) {
    // Positions and angles in radians share one figure. A missing value reads as -999999 and makes
    // the error huge, so a small result also shows that each frame in the range was solved.
    double worst = 0.0;
    for (int32_t f = first; f <= last; ++f) {
      const ChainValues truth = ChainMotion(f);
      for (int k = 0; k < kChainValues; ++k)
        worst = std::max(worst, std::fabs(Signal(k)->GetValue(f, 0) - truth[static_cast<size_t>(k)]));
    }
    return worst;
  }
  // Declared before the model and the file because both keep pointers to it: it is built first and
  // destroyed last.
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
  // The quasi-Newton solve meets its tolerance too: within 0.01 degrees on noise-free markers.
  constexpr double kHundredthOfADegree = 0.01 * 3.141592653589793 / 180.0;
  for (const Case& c : {Case{0, false, 1e-4}, Case{1, false, kHundredthOfADegree}, Case{0, true, 1e-4}}) {
    // A new fixture for each case, so no case starts from the poses or signals of the one before.
    SolveFixture f(20);
    f.model->ikOptimizer = c.optimizer;
    f.model->startWithSimulatedAnnealing = c.annealing;
    f.model->ComputeInverseKinematics(f.file.get(), &f.log);
    ASSERT_NE(f.Signal(9), nullptr);
    EXPECT_EQ(f.SignalCount(), kChainValues);
    // The start frame starts from the six-degree-of-freedom poses (the true ones here).
    EXPECT_LT(f.WorstError(1, 20), c.tolerance) << "optimizer " << c.optimizer << " annealing " << c.annealing;
    // No line: in particular no stalled line search.
    std::string lines;
    // The lines are joined only to show them when the check fails.
    for (const auto& entry : f.log.entries) lines += entry.text + "\n";
    EXPECT_TRUE(f.log.entries.empty()) << lines;
    EXPECT_EQ(f.file->m_InverseKinematicsFirst, 1);
    EXPECT_EQ(f.file->m_InverseKinematicsSecond, 20);
  }
}

TEST(IKSolver, LateStartLeavesTheFramesBeforeItMissing) {
  // The thigh's markers appear at frame 10.
  SolveFixture f(30, [](const std::string& marker, int32_t frame) { return marker[0] != 'T' || frame >= 10; });
  f.model->ComputeInverseKinematics(f.file.get(), &f.log);
  // Frame 10 is the first in which all three segments reach their minimum of three markers.
  EXPECT_TRUE(iktest::HasLine(f.log, "\tInverse Kinematics for Link Leg starting at frame: 10"));
  for (int32_t frame = 1; frame <= 9; ++frame) EXPECT_EQ(f.Signal(6)->GetValue(frame, 0), -999999.0f);
  EXPECT_LT(f.WorstError(10, 30), 1e-4);
  EXPECT_EQ(f.file->m_InverseKinematicsFirst, 10);
  EXPECT_EQ(f.file->m_InverseKinematicsSecond, 30);
  // Where nothing was solved the link's poses are missing: the six-degree-of-freedom start poses
  // do not stand in for inverse kinematics.
  for (const char* segment : {"RPV", "RTH", "RSK"}) {
    EXPECT_EQ(f.file->GetSegmentResidual(5, f.model->FindSegmentIndex(segment)), -999999.0f) << segment;
    EXPECT_EQ(f.file->GetSegmentResidual(10, f.model->FindSegmentIndex(segment)), 0.0f) << segment;
  }

  // No usable frame at all: the error line, every value missing.
  SolveFixture none(8, [](const std::string& marker, int32_t) { return marker != "S2"; });
  none.model->ComputeInverseKinematics(none.file.get(), &none.log);
  EXPECT_TRUE(iktest::HasLine(
      none.log, "\tError! Cannot Process Inverse Kinematics for Link Leg - One Frame Without a Missing Segment is Needed to Start"));
  EXPECT_EQ(none.Signal(0)->GetValue(3, 0), -999999.0f);
  EXPECT_EQ(none.file->GetSegmentResidual(3, none.model->FindSegmentIndex("RPV")), -999999.0f);
  // A range of 0 to 0 stands for nothing solved, as frames count from 1.
  EXPECT_EQ(none.file->m_InverseKinematicsFirst, 0);
  EXPECT_EQ(none.file->m_InverseKinematicsSecond, 0);
}

TEST(IKSolver, RelaxedTargetsSolveEveryFrameAndRestartAfterAnEmptyOne) {
  // Frame 6 loses all its markers, so even relaxed targets leave nothing to fit there.
  SolveFixture f(12, [](const std::string&, int32_t frame) { return frame != 6; });
  f.model->ikRelaxedTargets = true;
  f.model->ComputeInverseKinematics(f.file.get(), &f.log);
  for (int k = 0; k < kChainValues; ++k) EXPECT_EQ(f.Signal(k)->GetValue(6, 0), -999999.0f) << kSignals[k];
  // Frame 7 starts again from zeros and still finds the motion.
  EXPECT_LT(f.WorstError(7, 12), 1e-3);
  // The frames before the gap start from the true poses and are held to a bound ten times tighter
  // than those after it.
  EXPECT_LT(f.WorstError(1, 5), 1e-4);
}

TEST(IKSolver, FilterNeedsThirteenFrames) {
  // The two sides of the limit: 12 frames are too few to filter, 13 are just enough.
  for (const int32_t frames : {12, 13}) {
    SolveFixture f(frames);
    // Only the shank gets a filter; the other two segments keep 0.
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
    // The lower bound proves that the filter ran, and the 0.05 radians below that it did not
    // distort the knee much.
    if (frames == 13) EXPECT_GT(knee, 1e-6);
    EXPECT_LT(knee, 0.05);
  }
}

TEST(IKSolver, StoredResultsRebuildThePosesAndASecondSolveReplacesTheFirst) {
  // Hiding T2 leaves the thigh two markers at frame 8, which makes the whole link missing there
  // and not the thigh alone.
  SolveFixture f(15, [](const std::string& marker, int32_t frame) { return marker != "T2" || frame != 8; });
  f.model->ComputeInverseKinematics(f.file.get(), &f.log);
  // Twelve numbers for each segment and frame, nine of rotation and three of position, in the
  // order in which the comparison below walks them.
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
  // The x of 5.0 lies far from the motion, so the comparison below passes only if the rebuild
  // writes the positions again. A missing frame in the signals does not make it fail.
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
        // The twelve numbers stored for the missing pose are stepped over. Without this, frame 9
        // would be compared with those of frame 8.
        at += 12;
        continue;
      }
      for (int i = 0; i < 9; ++i) EXPECT_FLOAT_EQ(r[i], solved[at++]);
      for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(o[i], solved[at++]);
    }
  f.model->ComputeInverseKinematics(f.file.get(), &f.log);
  // Still ten rows: the second solve has replaced those of the first.
  EXPECT_EQ(f.SignalCount(), kChainValues);
  // A missing signal fails the rebuild.
  f.table.DeleteSignal("RSK_Rot1", SignalTypes::DERIVED, f.file->GetFileName(), true, "INVERSE_KINEMATICS");
  EXPECT_FALSE(kw::models::ApplyStoredInverseKinematics(*f.file, *f.model));
}

TEST(IKSolver, SensorSeriesDriveTheJointsOverTheirRangeOnly) {
  SolveFixture f(20);
  f.model->poseFromIMU = true;
  auto& series = f.file->m_ImuRotations.series;
  // The series are indexed by frame number, which starts at 1, so 20 frames need 21 entries and
  // entry 0 is unused.
  series[static_cast<size_t>(kw::models::ImuSeriesOfSegment("RSK"))].assign(21, -999999.0f);
  // The thigh has a value even outside frames 5 to 12, which shows that the range, not missing
  // data, is what cuts the result.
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
    // This holds at frame 8 too: the gap in the knee's series does not spread to the thigh's
    // signal.
    EXPECT_FLOAT_EQ(f.Signal(6)->GetValue(frame, 0), 0.2f);
    // The root keeps its six-degree-of-freedom pose.
    EXPECT_NEAR(f.Signal(0)->GetValue(frame, 0), ChainMotion(frame)[0], 1e-5);
  }
  // The pose of the knee follows the series.
  float angles[3];
  // Frame 6 lies inside the range and is not the frame with the missing knee value.
  const float* thigh = f.file->GetSegmentRotation(6, f.model->FindSegmentIndex("RTH"));
  const float* shank = f.file->GetSegmentRotation(6, f.model->FindSegmentIndex("RSK"));
  // The shank's rotation times the transpose of the thigh's. With axes in the rows, element (r, c)
  // is the dot product of shank axis r and thigh axis c, which leaves the knee's rotation alone.
  float relative[9];
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      relative[3 * r + c] = shank[3 * r] * thigh[3 * c] + shank[3 * r + 1] * thigh[3 * c + 1] + shank[3 * r + 2] * thigh[3 * c + 2];
  MatrixToXYZAngles(relative, angles[0], angles[1], angles[2]);
  // The series holds -0.01 * 6 = -0.06 radians at this frame; the angles come out in degrees, so
  // about -3.44 is expected.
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
    // The start lies inside the five frames of the file and the end does not, so the end alone
    // makes the range invalid.
    v.startFrame = 3;
    v.endFrame = 9;
    return true;
  });
  // A separate log, so that its last line can only come from this run.
  CProcessingLog refused;
  openSim.model->ComputeInverseKinematics(openSim.file.get(), &refused);
  EXPECT_NE(refused.entries.back().text.find("not a range of frames 1 to 5"), std::string::npos);

  // The Bayesian pose of a link of three degrees of freedom, and without a prior file.
  SolveFixture bayes(5);
  bayes.model->useBayesianPose = true;
  // Three is the limit itself and is still refused: the link needs at least four. Only the count
  // is changed; the segments keep their numbers.
  bayes.model->ikLinks[0]->dofCount = 3;
  bayes.model->ComputeInverseKinematics(bayes.file.get(), &bayes.log);
  EXPECT_NE(bayes.log.entries.back().text.find("more than three degrees of freedom"), std::string::npos);
  // With the count back at 10 the run gets past that refusal and reaches the one about the prior
  // file.
  bayes.model->ikLinks[0]->dofCount = kChainValues;
  CProcessingLog noFile;
  bayes.model->ComputeInverseKinematics(bayes.file.get(), &noFile);
  EXPECT_NE(noFile.entries.back().text.find("No Bayesian prior file"), std::string::npos);
}

TEST(IKFrameRange, AcceptReadsWholeNumbersAndRefusesOtherTextsAndRangesOutsideTheFile) {
  struct Case {
    const char* start;
    const char* end;
    const char* lumbar;
    const char* cutoff;
    const char* refusal;  // empty: accepted
    bool cancelled;
  };
  // " 1e1 " is read as 10 and "4e1" as 40: blanks and exponents are allowed as long as the value
  // is whole. An empty start text is no error but cancels the dialog.
  for (const Case& c : {Case{"1", "40", "2.5", "6", "", false}, Case{" 1e1 ", "4e1", "1e1", "6", "", false},
                        Case{"", "40", "0", "6", "", true},
                        Case{"5x", "7", "0", "6", "The start frame \"5x\" is no whole number", false},
                        Case{"1", "6,5", "0", "6", "The end frame \"6,5\" is no whole number", false},
                        Case{"1", "40", "2.5deg", "6", "The lumbar tilt \"2.5deg\" is no number", false},
                        Case{"1", "40", "0", "x", "The filter cutoff \"x\" is no number", false},
                        Case{"1", "40", "", "6", "The lumbar tilt \"\" is no number", false},
                        Case{"9", "3", "0", "6", "The frames 9 to 3 are not a range of frames 1 to 40", false},
                        Case{"1", "41", "0", "6", "The frames 1 to 41 are not a range of frames 1 to 40", false},
                        Case{"-2", "4", "0", "6", "The frames -2 to 4 are not a range of frames 1 to 40", false}}) {
    kw::models::IKFrameRangeValues values;
    values.lastFrame = 40;
    // Selects the form that also reads the lumbar tilt and the filter cutoff; without it their
    // texts are left alone.
    values.openSimForm = true;
    values.startText = c.start;
    values.endText = c.end;
    values.lumbarTiltText = c.lumbar;
    values.filterCutoffText = c.cutoff;
    EXPECT_EQ(values.Accept(), c.refusal) << c.start << ".." << c.end;
    // After a refusal only the message is checked, not what the numeric fields hold.
    if (*c.refusal != '\0') continue;
    EXPECT_EQ(values.Cancelled(), c.cancelled);
    if (c.cancelled) continue;
    // The cases that get this far start with "1" or " 1e1 ", hence 1 or 10.
    EXPECT_EQ(values.startFrame, std::string(c.start) == "1" ? 1 : 10);
    EXPECT_EQ(values.endFrame, 40);
    EXPECT_FLOAT_EQ(values.lumbarTilt, std::string(c.lumbar) == "2.5" ? 2.5f : 10.0f);
    EXPECT_FLOAT_EQ(values.filterCutoff, 6.0f);
  }
  // The other form keeps its further values.
  kw::models::IKFrameRangeValues range;
  range.lastFrame = 5;
  range.startText = "2";
  range.endText = "4";
  range.lumbarTiltText = "9";
  EXPECT_TRUE(range.Accept().empty());
  EXPECT_EQ(range.endFrame, 4);
  // The text "9" was not taken over, because `openSimForm` was not set for this one.
  EXPECT_FLOAT_EQ(range.lumbarTilt, 0.0f);
}

}  // namespace

namespace {

// The chain model whose poses come from six-degree-of-freedom fits of each segment's markers, as a
// hybrid model's do, so that the per-file pose pipeline runs its inverse kinematics from them.
class FittedChainModel : public LinkModelBase {
 public:
  void ComputeModelPose(ZIdCapDataFile& file, CProcessingLog& /*log*/) override {
    // When the pose step runs after the inverse kinematics, fitting again would write the
    // six-degree-of-freedom poses over the solved ones.
    if (kw::models::PoseAfterInverseKinematics()) return;
    file.AllocateSegmentPoseBuffers(static_cast<int32_t>(segments.size()));
    int32_t entry = 0;
    if (!dataTable->FindFileEntry(file.GetFileName(), entry)) return;
    for (int32_t f = 1; f <= file.m_FrameCount; ++f) {
      std::vector<TargetDataV2> targets;
      file.GetTargetsAtFrame(targets, entry, f, false);
      // Starts at 1 to pass over the laboratory segment, which is no `MarkerSegment`: the cast to
      // a reference below would throw on it.
      for (size_t s = 1; s < segments.size(); ++s) {
        const auto& segment = dynamic_cast<const iktest::MarkerSegment&>(*segments[s]);
        // Filled together and only for markers that are seen, so that position i of one always
        // belongs to position i of the other.
        std::vector<float> local, measured;
        for (size_t t = 0; t < segment.names.size(); ++t) {
          float p[3];
          FindTargetPosition(targets, segment.names[t], p);
          // Checking x is enough, since the trial writes the missing value to all three
          // coordinates of a hidden marker.
          if (p[0] == -999999.0f) continue;
          local.insert(local.end(), segment.local[t].begin(), segment.local[t].end());
          measured.insert(measured.end(), p, p + 3);
        }
        // Nine numbers are three markers, the fewest that fix a rotation. With S2 hidden the shank
        // has six, and no fit is written for that frame.
        if (local.size() < 9) continue;
        const int32_t k = static_cast<int32_t>(s);
        const float residual =
            FitRigidBodyVectors(local, measured, file.GetSegmentRotation(f, k), file.GetSegmentPosition(f, k));
        file.SetSegmentResidual(f, k, residual);
      }
    }
  }
};

// The angle (degrees) between a pose's rotation and the true one.
double AngleBetween(const float* pose, const float* truth) {
  // The sum of the products of matching elements is the trace of one rotation times the transpose
  // of the other, which is 1 + 2 cos(angle). Equal rotations give 3 and so 0 degrees; a sum of 1
  // gives 90.
  double trace = 0.0;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) trace += pose[3 * r + c] * truth[3 * r + c];
  // Rounding can take the cosine just past 1, where acos would return NaN; the clamp prevents
  // that.
  return std::acos(std::clamp((trace - 1.0) / 2.0, -1.0, 1.0)) * 180.0 / 3.141592653589793;
}

}  // namespace

// A three-segment leg with exact joints whose markers carry 0, 1 or 3 mm of noise, posed through
// the per-file pipeline: the inverse kinematics (both optimisers) is nearer the truth than the
// six-degree-of-freedom fits it starts from, its joints stay together, and frames it cannot solve
// (frames 1 to 4 and 30 to 34, a shank marker hidden) are missing in every pose and signal, as
// they are after a rebuild from the stored signals.
TEST(IKSolver, SyntheticLegBeatsTheSixDofFitAndLeavesUnsolvedFramesMissing) {
  constexpr int32_t kFrames = 60;
  // Nine of the 60 frames: a gap at the start, which moves the start frame, and one in the middle,
  // which the solver has to get across.
  const auto hidden = [](int32_t f) { return f <= 4 || (f >= 30 && f <= 34); };
  for (const int32_t optimizer : {0, 1}) {
    for (const double noise : {0.0, 1.0, 3.0}) {
      SCOPED_TRACE(testing::Message() << "optimizer " << optimizer << ", noise " << noise << " mm");
      CDataTable table;
      auto model = std::make_unique<FittedChainModel>();
      {
        std::unique_ptr<LinkModelBase> chain = iktest::MakeChainModel(&table);
        model->initializeModel();
        model->CreateLabSegment();
        model->dataTable = &table;
        // From 1 on, as this model already has its own laboratory segment. Freedoms, joints and
        // marker minimums travel with the segments; the model's own settings do not and are set
        // again below.
        for (size_t s = 1; s < chain->segments.size(); ++s) model->segments.push_back(std::move(chain->segments[s]));
        model->ikLinks = std::move(chain->ikLinks);
        model->numSegments = static_cast<uint32_t>(model->segments.size());
      }
      model->isCalibrated = true;
      model->poseMethod = 1;
      model->ikOptimizer = optimizer;
      for (const char* name : {"RPV", "RTH", "RSK"}) model->FindSegment(name)->ikFilterFrequency = 0.0f;
      // Seeded anew for each combination, so both optimisers meet the same noise at a given level
      // and a run can be repeated.
      std::mt19937 random(7);
      std::normal_distribution<float> deviation(0.0f, static_cast<float>(noise / 1000.0));
      auto file = iktest::MakeChainTrial(table, *model, kFrames, ChainMotion, [&](const std::string& marker, int32_t f) {
        return marker != "S2" || !hidden(f);
      });
      // The true poses, then noise on the markers.
      std::vector<std::array<float, 9>> trueRotations;
      // Copied now because the pipeline below writes its own results into the same pose buffers.
      std::vector<std::array<float, 3>> trueOrigins;
      for (int32_t f = 1; f <= kFrames; ++f)
        for (int32_t s = 1; s <= 3; ++s) {
          const float* r = file->GetSegmentRotation(f, s);
          const float* o = file->GetSegmentPosition(f, s);
          trueRotations.push_back({r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7], r[8]});
          trueOrigins.push_back({o[0], o[1], o[2]});
        }
      int32_t entry = 0;
      ASSERT_TRUE(table.FindFileEntry(file->GetFileName(), entry));
      // Noise goes on the marker rows after the true poses are saved, and only on x, y and z.
      // Missing values stay untouched, or they would no longer be recognised as missing.
      for (const auto& row : *table.FileEntries[static_cast<size_t>(entry)]->Slot(SignalTypes::TARGET))
        for (size_t f = 0; f < static_cast<size_t>(kFrames); ++f)
          for (size_t c = 0; c < 3; ++c)
            if (row->samples[5 * f + c] != -999999.0f) row->samples[5 * f + c] += deviation(random);
      // The six-degree-of-freedom fits alone, then the inverse kinematics through the pipeline.
      const auto errors = [&](double& angle, double& position) {
        double angles = 0.0, positions = 0.0;
        int count = 0;
        for (int32_t f = 1; f <= kFrames; ++f)
          for (int32_t s = 1; s <= 3; ++s) {
            // Hidden frames are left out for the fits as well, so both results are judged on the
            // same 51 frames, 153 poses.
            if (hidden(f)) continue;
            // Three poses per frame, in the order they were saved: frame 5, segment 1 is entry 12.
            const size_t at = static_cast<size_t>((f - 1) * 3 + (s - 1));
            const double a = AngleBetween(file->GetSegmentRotation(f, s), trueRotations[at].data());
            double d = 0.0;
            for (int c = 0; c < 3; ++c) d += std::pow(file->GetSegmentPosition(f, s)[c] - trueOrigins[at][c], 2.0);
            angles += a * a;
            positions += d;
            ++count;
          }
        // Root mean square over all compared poses; positions go from metres to millimetres.
        angle = std::sqrt(angles / count);
        position = std::sqrt(positions / count) * 1000.0;
      };
      CProcessingLog log;
      // The fits are measured first, since the second run replaces them in the buffers. Method 0
      // leaves the fits as they are, method 1 solves from them.
      model->poseMethod = 0;
      model->ComputePoseForFile(file.get(), log);
      double fitAngle = 0.0, fitPosition = 0.0;
      errors(fitAngle, fitPosition);
      model->poseMethod = 1;
      model->ComputePoseForFile(file.get(), log);
      double ikAngle = 0.0, ikPosition = 0.0;
      errors(ikAngle, ikPosition);
      // The margin is for markers without noise, where both errors are close to zero and rounding
      // could decide which is larger.
      EXPECT_LE(ikAngle, fitAngle + 1e-3) << "degrees RMS";
      EXPECT_LE(ikPosition, fitPosition + 1e-3) << "mm RMS";
      if (noise == 0.0) EXPECT_LT(ikAngle, 0.01);
      EXPECT_EQ(file->m_InverseKinematicsFirst, 5);
      // The range gives just the first and the last solved frame, so the gap from 30 to 34 does
      // not show in it.
      EXPECT_EQ(file->m_InverseKinematicsSecond, kFrames);
      double worstGap = 0.0;
      std::vector<float> fresh;
      for (int32_t f = 1; f <= kFrames; ++f) {
        for (int32_t s = 1; s <= 3; ++s) {
          // One residual per pose, followed by twelve numbers only when the frame was solved.
          // `rebuilt` must be filled in exactly this order for the comparison at the end to mean
          // anything.
          fresh.push_back(file->GetSegmentResidual(f, s));
          if (hidden(f)) {
            EXPECT_EQ(file->GetSegmentResidual(f, s), -999999.0f) << "frame " << f << " segment " << s;
            continue;
          }
          EXPECT_EQ(file->GetSegmentResidual(f, s), 0.0f) << "frame " << f << " segment " << s;
          const float* r = file->GetSegmentRotation(f, s);
          const float* o = file->GetSegmentPosition(f, s);
          fresh.insert(fresh.end(), r, r + 9);
          fresh.insert(fresh.end(), o, o + 3);
          // The pelvis hangs from the laboratory and has no joint to check.
          if (s == 1) continue;
          // The child's origin sits on its joint in the parent's frame.
          const float* pr = file->GetSegmentRotation(f, s - 1);
          const float* po = file->GetSegmentPosition(f, s - 1);
          const std::array<float, 3>& joint = model->segments[static_cast<size_t>(s)]->ikJointLocation;
          double gap = 0.0;
          for (int k = 0; k < 3; ++k)
            gap += std::pow(o[k] - (po[k] + pr[k] * joint[0] + pr[3 + k] * joint[1] + pr[6 + k] * joint[2]), 2.0);
          worstGap = std::max(worstGap, std::sqrt(gap) * 1000.0);
        }
        // Tests both directions: a hidden frame must be missing in each signal, and a solved frame
        // must not be.
        for (const CRow* row : file->m_InverseKinematicsRows)
          EXPECT_EQ(row->GetValue(f, 0) == -999999.0f, hidden(f)) << row->signalName << " frame " << f;
      }
      EXPECT_LE(worstGap, 0.01) << "mm";
      // A rebuild from the stored signals gives the same poses, missing frames and range.
      model->reuseStoredIKResults = true;
      // With the flag set the poses come from the signals the last solve stored, so this has to
      // follow that run.
      model->ComputePoseForFile(file.get(), log);
      model->reuseStoredIKResults = false;
      std::vector<float> rebuilt;
      for (int32_t f = 1; f <= kFrames; ++f)
        for (int32_t s = 1; s <= 3; ++s) {
          rebuilt.push_back(file->GetSegmentResidual(f, s));
          if (hidden(f)) continue;
          const float* r = file->GetSegmentRotation(f, s);
          const float* o = file->GetSegmentPosition(f, s);
          rebuilt.insert(rebuilt.end(), r, r + 9);
          rebuilt.insert(rebuilt.end(), o, o + 3);
        }
      // Exact equality with no tolerance: a rebuild has to repeat the solver's poses to the last
      // bit.
      EXPECT_EQ(rebuilt, fresh);
      EXPECT_EQ(file->m_InverseKinematicsFirst, 5);
      EXPECT_EQ(file->m_InverseKinematicsSecond, kFrames);
      // The model is destroyed at the end of this pass, so the solver must not keep pointing at
      // it.
      kw::models::SetIKModelInProgress(nullptr);
    }
  }
}
