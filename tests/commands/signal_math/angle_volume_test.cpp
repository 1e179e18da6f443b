// Compute_Planar_Angle (projections, sign, reference segments and their poses) and
// Compute_Volume_Of_Chest_Wall (32 markers in two grids).
#include "commands/signal_commands_fixture.h"
#include "commands/signal_math/planar_angle.h"
#include "core/strings.h"
#include "support/live_targets.h"
#include "workspace/real_time_signals.h"

namespace {


// A model with one body segment, PELVIS (index 1).
class SegmentModel : public FakeModel {
 public:
  using FakeModel::FakeModel;
  int32_t FindSegmentIndex(const std::string& name) const override {
    if (CompareNoCase(name, "LAB") == 0) return 0;
    return CompareNoCase(name, "PELVIS") == 0 ? 1 : -1;
  }
};

class PlanarAngleTest : public SignalCommandTest {
 protected:
  PlanarAngleTest() { file = AddFile(kWalk, 3, 100.0f); }
  void Points(const std::vector<std::vector<std::vector<float>>>& points) {
    for (size_t i = 0; i < points.size(); ++i)
      AddRow(kWalk, "P" + std::to_string(i + 1), SignalTypes::TARGET, points[i], 100.0f);
  }
  std::vector<float> Angle(const std::string& parameters, const std::string& names = "P1+P2+P3") {
    RunText("Compute_Planar_Angle\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=" + names + "\n/RESULT_NAME=ANGLE\n" +
            parameters + ";\n");
    return Values(kWalk, "ANGLE", SignalTypes::DERIVED);
  }
  ZIdCapDataFile* file = nullptr;
};

TEST_F(PlanarAngleTest, RightAnglesSignsAndProjections) {
  // Frame 1 turns from P1 to P3 anticlockwise about +Z, frame 2 clockwise, frame 3 has P1 = P2.
  // A positive turn about the normal keeps the angle; a negative one gives 360 minus it.
  Points({{{1, 0, 0}, {0, 1, 0}, {0, 0, 0}},
          {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
          {{0, 1, 5}, {1, 0, 5}, {1, 0, 0}}});
  struct Case {
    std::string parameters;
    std::vector<float> expected;
  };
  const std::vector<Case> cases = {
      {"", {90, 270, kNo}},
      {"/USE_0_TO_360_DEGREES=FALSE\n", {90, -90, kNo}},
      {"/USE_RIGHT_HAND_RULE=FALSE\n", {270, 90, kNo}},
      {"/PROJECTION_PLANE=3D\n", {90, 90, kNo}},
      {"/PROJECTION_PLANE=xy\n/USE_0_TO_360_DEGREES=FALSE\n", {90, -90, kNo}},
      {"/PROJECTION_PLANE=3DWN\n/NORMALX=0\n/NORMALY=0\n/NORMALZ=2\n", {90, 270, kNo}},
  };
  for (const Case& c : cases) {
    log.entries.clear();
    const std::vector<float> angle = Angle(c.parameters);
    ASSERT_EQ(angle.size(), c.expected.size()) << c.parameters;
    for (size_t f = 0; f < angle.size(); ++f) EXPECT_NEAR(angle[f], c.expected[f], 1e-3) << c.parameters << f;
  }
  // A normal that gives no number in any file is refused before an angle is made.
  log.entries.clear();
  if (CRow* old = Find(kWalk, "ANGLE", SignalTypes::DERIVED)) g_pDataTable->DeleteSignal("ANGLE", SignalTypes::DERIVED, kWalk, true, old->folder);
  Angle("/PROJECTION_PLANE=3DWN\n/NORMALX=0\n/NORMALY=NOPE::X\n/NORMALZ=2\n");
  EXPECT_TRUE(ErrorWith("NORMALY holds \"NOPE::X\", which gives no number for the files selected"));
  EXPECT_FALSE(Find(kWalk, "ANGLE", SignalTypes::DERIVED));
  log.entries.clear();
  RunText(
      "Compute_Planar_Angle\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=P1+P2+P3\n/RESULT_NAME=ANGLE\n"
      "/PROJECTION_PLANE=XYZ\n;\n");
  EXPECT_TRUE(Logged("\tWarning! Command aborted because the Projection_Plane was not recognized."));
}

TEST_F(PlanarAngleTest, FourPointsAndFrameCounts) {
  Points({{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
          {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}},
          {{5, 5, 0}, {5, 5, 0}, {5, 5, 0}},
          {{5, 6, 0}}});
  // One-frame P4: only frame 1 has an angle (between P2->P1 and P3->P4).
  EXPECT_EQ(Angle("/COMPUTE_3PT_ANGLE=FALSE\n", "P1+P2+P3+P4").size(), 3u);
  EXPECT_NEAR(Values(kWalk, "ANGLE", SignalTypes::DERIVED)[0], 270.0f, 1e-3);
  EXPECT_EQ(Values(kWalk, "ANGLE", SignalTypes::DERIVED)[1], kNo);

  AddRow(kWalk, "P5", SignalTypes::TARGET, {{5, 6, 0}, {5, 6, 0}});
  log.entries.clear();
  Angle("/COMPUTE_3PT_ANGLE=FALSE\n", "P1+P2+P3+P5");
  EXPECT_TRUE(Logged(
      "\tWarning! Command aborted because Signal TARGET::ORIGINAL::P5 had a different number of frames "
      "than Signal TARGET::ORIGINAL::P3 OR TARGET::ORIGINAL::P2 OR TARGET::ORIGINAL::P1"));
  EXPECT_FALSE(Find(kWalk, "ANGLE", SignalTypes::DERIVED));
}

TEST_F(PlanarAngleTest, AngleInAReferenceSegmentAndItsPoses) {
  auto* model = new SegmentModel("/models/static.c3d");
  workspace.objects->Add(model);
  file->SetModelName("/models/static.c3d");
  file->m_FrameCount = 2;
  file->AllocateSegmentPoseBuffers(2);  // frames 0 .. 2
  file->m_FrameCount = 3;
  // PELVIS: rotated 90 degrees about X (rows: its axes in laboratory coordinates), at (0, 0, 1).
  const float rotation[9] = {1, 0, 0, 0, 0, 1, 0, -1, 0};
  const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  for (int32_t f = 1; f <= 2; ++f) {
    std::copy(identity, identity + 9, file->GetSegmentRotation(f, 0));
    std::copy(rotation, rotation + 9, file->GetSegmentRotation(f, 1));
    file->GetSegmentPosition(f, 1)[2] = 1.0f;
    file->SetSegmentResidual(f, 1, f == 2 ? -1.0f : 0.0f);
  }
  // An angle in the XZ plane of the laboratory, which the XY projection cannot see.
  Points({{{1, 0, 1}, {1, 0, 1}, {1, 0, 1}},
          {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}},
          {{0, 0, 2}, {0, 0, 2}, {0, 0, 2}}});
  EXPECT_EQ(Angle(""), (std::vector<float>{kNo, kNo, kNo}));
  // In PELVIS: frame 1 is 90; frame 2 has no valid pose; frame 3 lies beyond the pose buffers.
  const std::vector<float> angle = Angle("/REFERENCE_SEGMENT=PELVIS\n");
  ASSERT_EQ(angle.size(), 3u);
  EXPECT_NEAR(angle[0], 90.0f, 1e-3);
  EXPECT_EQ(angle[1], kNo);
  EXPECT_EQ(angle[2], kNo);
  // A segment the model lacks leaves a projected angle missing, but a 3D angle in laboratory axes.
  EXPECT_EQ(Angle("/REFERENCE_SEGMENT=FEMUR\n"), (std::vector<float>{kNo, kNo, kNo}));
  ExpectNear(Angle("/REFERENCE_SEGMENT=FEMUR\n/PROJECTION_PLANE=3D\n"), {90, 90, 90}, 1e-3);
}

// A live frame of the real-time engine: the delayed records the pipeline reads and the recent
// poses of one body segment, PELVIS.
class LivePelvisFrame : public IRealTimeSignals {
 public:
  LivePelvisFrame() : previous_(kw::workspace::SetRealTimeSignals(this)) {}
  ~LivePelvisFrame() override { kw::workspace::SetRealTimeSignals(previous_); }
  CDataTable& Table() override { return table; }
  int32_t BufferedFrameCount() const override { return 1; }
  void AppendRealTimeSample(CRow& row, float value) override { row.samples.push_back(value); }
  const TargetFrameV2& DelayedTargets() const override { return frame; }
  bool FindLiveSegment(const std::string& name, kw::workspace::LiveSegmentPoses& out) override {
    if (CompareNoCase(name, "PELVIS") != 0) return false;
    out = poses;
    return true;
  }
  CDataTable table;
  TargetFrameV2 frame;
  kw::workspace::LiveSegmentPoses poses;

 private:
  IRealTimeSignals* previous_;
};

// The real-time form resolves a body segment of the live model as the batch form does, with the
// segment's pose at the pipeline's frame (the middle of its recent poses).
TEST_F(PlanarAngleTest, RealTimeAngleInAReferenceSegmentOfTheLiveModel) {
  struct Case {
    const char* parameters;
    bool pose;
    float angle;
  };
  const Case cases[] = {
      {"", true, kNo},  // the laboratory's XY plane cannot see the angle
      {"/REFERENCE_SEGMENT=PELVIS\n", true, 90.0f},
      {"/REFERENCE_SEGMENT=PELVIS\n", false, kNo},
      {"/REFERENCE_SEGMENT=FEMUR\n", true, kNo},
      {"/REFERENCE_SEGMENT=FEMUR\n/PROJECTION_PLANE=3D\n", true, 90.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parameters);
    LivePelvisFrame live;
    live.table.AddFileEntry(kRealTimeFileName);
    live.frame.records = {LiveTarget("P1", 1, 0, 1), LiveTarget("P2", 0, 0, 1), LiveTarget("P3", 0, 0, 2)};
    // PELVIS at the pipeline's frame: rotated 90 degrees about X, at (0, 0, 1).
    for (size_t k = 0; k < 5; ++k) {
      live.poses.rotations[k] = k == 2 ? std::array<float, 9>{1, 0, 0, 0, 0, 1, 0, -1, 0} : std::array<float, 9>{};
      live.poses.origins[k] = {0, 0, 1};
      live.poses.residuals[k] = 0.0f;
    }
    live.poses.residuals[2] = c.pose ? 0.0f : -999999.0f;
    std::string text = std::string("Compute_Planar_Angle\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=P1+P2+P3\n/RESULT_NAME=ANGLE\n") +
                       c.parameters + ";\n";
    std::unique_ptr<CCommandBase> command = CreateCommandFromText(text);
    ASSERT_NE(command, nullptr);
    command->PrepareRealTime();
    const CRow* row = live.table.FindSignal(kRealTimeFileName, "ANGLE", SignalTypes::DERIVED, true, "");
    ASSERT_NE(row, nullptr);
    ASSERT_FALSE(row->samples.empty());
    if (c.angle == kNo) {
      EXPECT_EQ(row->samples.back(), kNo);
    } else {
      EXPECT_NEAR(row->samples.back(), c.angle, 1e-3);
    }
  }
}

TEST(PlanarAngleRule, VanishingVectorsAndClamp) {
  using kw::commands::PlanarAngle;
  using kw::commands::ProjectionPlane;
  EXPECT_EQ(PlanarAngle({0, 0, 1}, {1, 0, 0}, ProjectionPlane::XY, {0, 0, 1}, true), kNo);
  EXPECT_NEAR(PlanarAngle({1, 0, 0}, {1, 1e-9f, 0}, ProjectionPlane::XY, {0, 0, 1}, true), 0.0f, 1e-3);
  EXPECT_NEAR(PlanarAngle({1, 0, 0}, {-1, 0, 0}, ProjectionPlane::ThreeD, {0, 0, 0}, true), 180.0f, 1e-3);
}

class ChestWallTest : public SignalCommandTest {
 protected:
  ChestWallTest() {
    AddFile(kWalk, 2, 100.0f);
    for (int m = 1; m <= 32; ++m) {
      const int k = (m - 1) % 16;
      const float x = static_cast<float>(k % 4), y = static_cast<float>(k / 4), z = m > 16 ? 10.0f : 0.0f;
      AddRow(kWalk, "C" + std::to_string(m), SignalTypes::TARGET, {{x, y, z}, {x, m == 7 ? kNo : y, z}});
      names += (m > 1 ? "+" : "") + ("C" + std::to_string(m));
    }
  }
  std::string names;
};

TEST_F(ChestWallTest, NineCellsOfTwoParallelGrids) {
  RunText("Compute_Volume_Of_Chest_Wall\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=" + names +
          "\n/RESULT_NAME=VOL\n;\n");
  ExpectNear(Values(kWalk, "VOL", SignalTypes::DERIVED), {90, kNo}, 1e-2);
  EXPECT_EQ(Find(kWalk, "VOL", SignalTypes::DERIVED)->history.size(), 1u);

  log.entries.clear();
  RunText("Compute_Volume_Chest_Wall\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=" +
          names.substr(0, names.rfind('+')) + "\n/RESULT_NAME=VOL\n;\n");
  EXPECT_TRUE(
      Logged("\tError! Processing was aborted because 31 signal names were specified, but 32 are required."));
}

}  // namespace
