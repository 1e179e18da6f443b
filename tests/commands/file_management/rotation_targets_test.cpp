// The tracking targets made from poses: from ROTATION or QUATERNION with ORIGIN, and from a
// velocity integrated with frame-to-frame rotations; gaps, recorded targets and the point group.
#include <gtest/gtest.h>

#include <cmath>

#include "commands/file_management/rotation_targets_commands.h"
#include "file_commands_fixture.h"

namespace {

using Point = std::array<float, 3>;

class RotationTargets : public kw::test::FileCommandsTest {
 protected:
  RotationTargets() {
    kw::test::TrialSpec spec;
    spec.frames = 4;
    path = Trial("pose.c3d", spec);
    file = Open(path);
  }
  // A model-based signal of the trial: frame f holds values(f).
  void ModelSignal(const std::string& name, const std::string& folder, int components,
                   const std::function<std::vector<float>(int)>& values) {
    auto* row = new CRow(path, name, folder, SignalTypes::LINK_MODEL_BASED, 1);
    row->componentsStored = row->componentsUsed = components;
    for (int f = 1; f <= 4; ++f) {
      const std::vector<float> v = values(f);
      row->samples.insert(row->samples.end(), v.begin(), v.end());
    }
    g_pDataTable->AddSignal(row);
  }
  Point At(const std::string& target, int frame) {
    const CRow* row = Signal(path, target);
    const float* s = row->samples.data() + static_cast<size_t>(frame - 1) * 5;
    return {s[0], s[1], s[2]};
  }
  float Residual(const std::string& target, int frame) { return Signal(path, target)->samples[static_cast<size_t>(frame - 1) * 5 + 3]; }
  static void ExpectNear(const Point& a, const Point& b) {
    for (size_t c = 0; c < 3; ++c) EXPECT_NEAR(a[c], b[c], 1e-5f) << c;
  }
  std::string path;
  C3DFile* file = nullptr;
};

// A pose of known axes: rows of the rotation are the segment's axes (90 degrees about X here).
const std::vector<float> kTurned = {1, 0, 0, 0, 0, 1, 0, -1, 0};

TEST_F(RotationTargets, RotationOrQuaternionGiveTheSameTargets) {
  ModelSignal("RSK", "ROTATION", 9, [](int f) { return f == 3 ? std::vector<float>(9, -999999.0f) : kTurned; });
  ModelSignal("RSK", "ORIGIN", 3, [](int f) {
    return f == 4 ? std::vector<float>{1, -999999.0f, 3} : std::vector<float>{1, 2, 3};
  });
  // The same rotation as a quaternion (w, x, y, z): its matrix is the rotation above.
  const float h = std::sqrt(0.5f);
  ModelSignal("RTH", "QUATERNION", 4, [h](int f) { return f == 2 ? std::vector<float>{0, 0, 0, 0} : std::vector<float>{h, h, 0, 0}; });
  ModelSignal("RTH", "ORIGIN", 3, [](int) { return std::vector<float>{1, 2, 3}; });
  Run("Create_Targets_For_LinkModelBased_Rotations\n/SIGNAL_FOLDERS=RSK+RTH\n/MARKER_DISTANCE=0.05\n;\n");
  EXPECT_EQ(ErrorCount(), 0);
  for (const char* pose : {"RSK", "RTH"}) {
    const std::string p = pose;
    ExpectNear(At(p + "1", 1), {1, 2, 3});
    ExpectNear(At(p + "2", 1), {1, 2.05f, 3});  // o - d r3, r3 = (0, -1, 0)
    ExpectNear(At(p + "3", 1), {1, 2, 3.05f});  // o + d r2, r2 = (0, 0, 1)
  }
  // A missing rotation, a missing origin component and a zero quaternion give missing frames.
  EXPECT_EQ(Residual("RSK1", 3), -1.0f);
  EXPECT_EQ(At("RSK2", 4)[0], -999999.0f);
  EXPECT_EQ(Residual("RTH3", 2), -1.0f);
  // The targets join the point group of the C3D file.
  EXPECT_NE(std::find(file->m_PointLabels.begin(), file->m_PointLabels.end(), "RTH3"), file->m_PointLabels.end());
}

TEST_F(RotationTargets, RecordedTargetsAreNotOverwrittenAndASecondRunReplaces) {
  for (const char* pose : {"LFT", "RHE"}) {
    ModelSignal(pose, "ROTATION", 9, [](int) { return std::vector<float>{1, 0, 0, 0, 1, 0, 0, 0, 1}; });
    ModelSignal(pose, "ORIGIN", 3, [](int f) { return std::vector<float>{0.1f * f, 0, 0}; });
  }
  const Point recorded = At("LFT1", 2);
  Run("Create_Targets_For_LinkModelBased_Rotations\n/SIGNAL_FOLDERS=LFT+RHE\n;\n");
  ExpectNear(At("RHE2", 2), {0.2f, 0, -0.05f});
  // The trial's own marker LFT1 is named like a target: it stays, and no LFT target is made.
  EXPECT_TRUE(LoggedContaining("Warning! The target LFT1 of"));
  ExpectNear(At("LFT1", 2), recorded);
  EXPECT_EQ(Signal(path, "LFT2"), nullptr);
  // A second run finds its own targets and replaces their values.
  CRow* rhe = Signal(path, "RHE1");
  rhe->samples[5] = 7.0f;
  Run("Create_Targets_For_LinkModelBased_Rotations\n/SIGNAL_FOLDERS=RHE\n;\n");
  EXPECT_EQ(Signal(path, "RHE1"), rhe);
  ExpectNear(At("RHE1", 2), {0.2f, 0, 0});
}

TEST_F(RotationTargets, VelocityIsIntegratedOverTheFramesGapsIncluded) {
  // Identity rotations and a velocity of 10 along X at 100 Hz: 0.1 per frame; frame 3 missing.
  ModelSignal("ORIGIN", "PELVIS", 3, [](int f) { return f == 3 ? std::vector<float>{-999999.0f, 0, 0} : std::vector<float>{10, 0, 0}; });
  ModelSignal("ROTATION", "PELVIS", 9, [](int) { return std::vector<float>{1, 0, 0, 0, 1, 0, 0, 0, 1}; });
  // A quarter turn about X each frame in the second folder.
  ModelSignal("ORIGIN", "TURN", 3, [](int) { return std::vector<float>{0, 0, 0}; });
  ModelSignal("ROTATION", "TURN", 9, [](int) { return kTurned; });
  Run("Create_Targets_For_LinkModelBased_Rotations_From_Velocity\n/SIGNAL_FOLDERS=PELVIS+TURN\n/MARKER_DISTANCE=0.05\n;\n");
  ExpectNear(At("PELVIS1", 1), {0.1f, 0, 0});
  ExpectNear(At("PELVIS1", 2), {0.2f, 0, 0});
  EXPECT_EQ(Residual("PELVIS1", 3), -1.0f);
  ExpectNear(At("PELVIS1", 4), {0.3f, 0, 0});  // continues from frame 2
  ExpectNear(At("PELVIS2", 4), {0.3f, 0, -0.05f});
  ExpectNear(At("PELVIS3", 4), {0.3f, 0.05f, 0});
  // Two quarter turns make a half turn: the second axis points down Y.
  ExpectNear(At("TURN3", 2), {0, -0.05f, 0});
}

}  // namespace
