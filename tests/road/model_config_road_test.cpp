// The set-up of the sample26 model as script statements: a landmark placed from three pelvic
// markers at a standing frame, marker-offset landmarks at the knees, a hip landmark turned into a
// marker of the walking trial that survives a C3D write and read, the subject's weight, the
// calibration range, virtual feet, and a model a trial uses that cannot be closed.
#include "scripted_model_road.h"

#include <sstream>

#include "data/c3d/c3d_file.h"

namespace road {
namespace {

// The tests share one pattern: Run executes statements on the subject's model, then the test reads
// the result back from the model, the signal table or the log. The two helpers give the found and
// the expected position in the same Vec form, so they can be subtracted directly.
class ModelConfigRoad : public ScriptedModelRoad {
 protected:
  void SetUp() override {
    ScriptedModelRoad::SetUp();
    log_ = CProcessingLog();  // each step's log on its own
  }
  // A landmark that is missing or has no location yields x = -999999. The distance checks then
  // fail by a huge margin, with no null pointer read.
  static Vec Location(const std::string& landmark) {
    const CLandmarkItem* l = Model()->FindLandmark(landmark);
    if (l == nullptr || !l->HasLocation()) return {-999999.0, 0.0, 0.0};
    return {l->location[0], l->location[1], l->location[2]};
  }
  // The mean of a standing marker over frames first..last.
  static Vec StandingMean(const std::string& label, int first, int last) {
    const CRow* row = g_pDataTable->FindSignal(StandingPath(), label, SignalTypes::TARGET, false, "");
    Vec sum{0, 0, 0};
    int count = 0;
    // Frames count from 1 and both ends belong to the range: 100 to 300 visits 201 frames.
    for (int f = first; row != nullptr && f <= last; ++f) {
      // A negative fourth component marks a frame without a valid marker position. It is left out
      // of both the sum and the count, so gaps do not pull the mean.
      if (row->GetValue(f, 3) < 0.0f) continue;
      for (int c = 0; c < 3; ++c) sum[static_cast<size_t>(c)] += row->GetValue(f, c);
      ++count;
    }
    return Scale(sum, 1.0 / count);
  }
};

TEST_F(ModelConfigRoad, APelvicLandmarkFromAStandingFrameLiesAtTheMarkersMean) {
  g_pWorkspaceFileList->SetActiveFile(workspace_->Standing());
  // The first statement is told not to build the model, so Build_Model has to follow in the same
  // script before the location is read.
  Run("Add_Landmark_Wrt_Markers_From_Event\n/SIGNAL_NAMES=R_ASIS+L_ASIS+SACRUM\n/REFERENCE_LANDMARK_TYPE=TARGET\n"
      "/REFERENCE_LANDMARK_NAME=R_ILIAC\n/LINK_MODEL_NAME=" +
      StandingPath() + "\n/EVENT=600\n/NEW_LANDMARK=R_ILIAC_FROM_PELVIS\n/BUILD_MODEL_AT_END=FALSE\n;\nBuild_Model\n;\n");
  EXPECT_EQ(Errors(), "");
  const Vec placed = Location("R_ILIAC_FROM_PELVIS");
  EXPECT_LT(Norm(Sub(placed, MarkerMean(StandingPath(), "R_ILIAC"))), 0.002);
}

TEST_F(ModelConfigRoad, KneeOffsetLandmarksLieLaterallyOnBothSides) {
  // The laboratory axis that points from the left knee to the right one is the right lateral one.
  const Vec right = MarkerMean(StandingPath(), "R_KNEE_LAT"), left = MarkerMean(StandingPath(), "L_KNEE_LAT");
  const Vec across = Sub(right, left);
  size_t axis = 0;
  // Picks the component with the largest magnitude. A difference of (0.02, -0.35, 0.01) gives axis
  // 1 and the direction "-Y".
  for (size_t k = 1; k < 3; ++k)
    if (std::fabs(across[k]) > std::fabs(across[axis])) axis = k;
  // The sign is made a std::string first because "XYZ"[axis] is a single char; added to a plain
  // literal it would move the pointer instead of appending.
  const std::string direction = std::string(across[axis] < 0 ? "-" : "") + "XYZ"[axis];
  Run("Add_Landmarks_For_Marker_Offset\n/SIGNAL_NAMES=R_KNEE_LAT+L_KNEE_LAT\n/RIGHT_LATERAL_DIRECTION=" + direction +
      "\n;\n");
  EXPECT_EQ(Errors(), "");
  const Vec r = Location("vR_KNEE_LAT"), l = Location("vL_KNEE_LAT");
  Vec lateral{0, 0, 0};
  lateral[axis] = across[axis] < 0 ? -1.0 : 1.0;
  // Lateral is opposite on the two legs, hence the opposite signs. With direction -Y, a right
  // marker at y = -0.15 gives -0.17 and a left one at 0.20 gives 0.22; the other two components
  // must equal the marker's.
  for (size_t k = 0; k < 3; ++k) {
    EXPECT_NEAR(r[k], right[k] + 0.02 * lateral[k], 1e-5) << k;
    EXPECT_NEAR(l[k], left[k] - 0.02 * lateral[k], 1e-5) << k;
  }
}

TEST_F(ModelConfigRoad, AHipLandmarkBecomesAMarkerOfTheWalkingTrialThatSurvivesAWrite) {
  ZIdCapDataFile* walking = workspace_->Walking();
  ASSERT_NE(walking, nullptr);
  // The statement names no trial, so the selection made here decides which one receives the
  // marker.
  g_pWorkspaceFileList->SetSelection(walking->GetFileName(), false);
  Run("Create_Marker_From_Landmark\n/LANDMARK_NAME=R_HIP\n/NEW_MARKER_NAME=R_HIP_MARKER\n;\n");
  EXPECT_EQ(Errors(), "");
  const CRow* hip = g_pDataTable->FindSignal(walking->GetFileName(), "R_HIP", SignalTypes::LANDMARK, false, "");
  const CRow* marker = g_pDataTable->FindSignal(walking->GetFileName(), "R_HIP_MARKER", SignalTypes::TARGET, false, "");
  ASSERT_NE(hip, nullptr);
  ASSERT_NE(marker, nullptr);
  auto* c3d = dynamic_cast<C3DFile*>(walking);
  ASSERT_NE(c3d, nullptr);
  std::string bytes;
  ASSERT_TRUE(c3d->SaveC3DToBytes(bytes)) << c3d->GetWriteError();
  // Reading into a separate table ensures that the row found below comes from the written bytes
  // and not from the trial still in memory.
  CDataTable table;
  C3DFile back(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), &table,
               "/read/back.c3d");
  ASSERT_EQ(back.m_OpenStatus, 0) << back.GetReadError();
  const CRow* read = table.FindSignal("/read/back.c3d", "R_HIP_MARKER", SignalTypes::TARGET, false, "");
  ASSERT_NE(read, nullptr);
  int compared = 0;
  for (int f = 1; f <= walking->m_FrameCount; f += 25) {
    if (hip->GetValue(f, 0) == -999999.0f) continue;
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(read->GetValue(f, c), hip->GetValue(f, c), 2e-4) << f;
    ++compared;
  }
  // Frames without a hip are skipped above, so this count keeps the test from passing with next to
  // nothing compared.
  EXPECT_GT(compared, 5);
}

TEST_F(ModelConfigRoad, WeightScalesSegmentMassesAndMoments) {
  LinkModel_Hybrid& model = *Model();
  const double before = model.GetSubjectMass();
  // The segment is held by reference across Build_Model while its old mass and inertia are copied,
  // so the checks rely on the build keeping the same segment object.
  const CSegment_Base& thigh = *model.FindSegment("RTH");
  const float mass = thigh.mass, ixx = thigh.inertiaXX;
  Run("Set_Subject_Weight\n/WEIGHT=70\n;\nBuild_Model\n;\n");
  EXPECT_EQ(Errors(), "");
  // Both quantities scale linearly with the subject's mass while the geometry stays the same. From
  // 52 to 70 the ratio is about 1.346, so a thigh of 5.2 becomes 7.0.
  const double ratio = 70.0 / before;
  EXPECT_NEAR(thigh.mass, mass * ratio, 1e-4 * mass);
  EXPECT_NEAR(thigh.inertiaXX, ixx * ratio, 1e-4 * ixx);
}

TEST_F(ModelConfigRoad, ACalibrationRangeAveragesItsFramesAndAllFramesRestores) {
  LinkModel_Hybrid& model = *Model();
  auto staticPosition = [&](const std::string& name) {
    std::array<float, 3> p{};
    std::string kind;
    model.GetStaticItemLocation(name, kind, "TARGET", p);
    return Vec{p[0], p[1], p[2]};
  };
  Run("Assign_Range_For_Subject_Calibration\n/CALIBRATION_FILE=" + StandingPath() + "\n/RANGE=100+300\n;\n");
  EXPECT_EQ(Errors(), "");
  EXPECT_EQ(model.calibrationFirstFrame, 100);
  EXPECT_EQ(model.calibrationLastFrame, 300);
  EXPECT_LT(Norm(Sub(staticPosition("R_ASIS"), StandingMean("R_ASIS", 100, 300))), 1e-5);
  Run("Assign_Range_For_Subject_Calibration\n/CALIBRATION_FILE=" + StandingPath() + "\n/RANGE=ALL_FRAMES\n;\n");
  // ALL_FRAMES is stored as real bounds, 1 and the trial's frame count, which lets the last check
  // use them directly as a range.
  EXPECT_EQ(model.calibrationFirstFrame, 1);
  EXPECT_EQ(model.calibrationLastFrame, workspace_->Standing()->m_FrameCount);
  EXPECT_LT(Norm(Sub(staticPosition("R_ASIS"), StandingMean("R_ASIS", 1, model.calibrationLastFrame))), 1e-5);
}

TEST_F(ModelConfigRoad, VirtualFeetAreMadeOnceAndAUsedModelStaysOpen) {
  Run("Create_Virtual_Foot_Segments\n;\nCreate_Virtual_Foot_Segments\n;\n");
  EXPECT_EQ(Errors(), "");
  int rmf = 0, lmf = 0;
  // Counting the matches, where a lookup would stop at the first, is what reveals a second foot
  // made by the repeated statement.
  for (const auto& segment : Model()->segments) {
    rmf += segment->GetName() == "RMF";
    lmf += segment->GetName() == "LMF";
  }
  EXPECT_EQ(rmf, 1);
  EXPECT_EQ(lmf, 1);
  Run("Close_Model_File\n/CALIBRATION_FILE=" + StandingPath() + "\n;\n");
  EXPECT_TRUE(Logged("\tError! Cannot close model file " + StandingPath()));
  EXPECT_NE(Model(), nullptr);
}

}  // namespace
}  // namespace road
