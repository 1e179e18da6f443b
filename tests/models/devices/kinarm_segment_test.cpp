// The KINARM segment and its link builders on small hand-made models: names, masses, channel
// choice, the live pose, and what the builders make of the device parameters.
#include <gtest/gtest.h>

#include <cmath>

#include "kinarm_test_support.h"
#include "models/core/landmark_item.h"

namespace {

using kinarmtest::KinarmWorkspace;
using kinarmtest::TrialSpec;

TEST(KinarmSegment, NamesMassesAndGeometryByCode) {
  struct Case {
    const char* name;
    bool valid;
  };
  // Letter case does not matter, and text after a code is ignored, as in "rk3 copy". The long
  // names count just for the linkages, so "Right Ref SCS" is refused although it starts with a
  // side, and link numbers stop short of 8.
  const Case names[] = {{"Right Kinarm Linkage", true}, {"left kinarm linkage", true}, {"rk3 copy", true},
                        {"RTA", true},                  {"Right Ref SCS", false},     {"RK8", false},
                        {"LHA", false},                 {"R", false}};
  for (const Case& c : names) EXPECT_EQ(CSegment_KINARM::IsValidName(c.name), c.valid) << c.name;

  CSegment_KINARM arm;
  arm.name = "RAR";
  arm.SetMassFromBodyMass(70.0f);
  // The upper arm takes 0.028 of the body mass: 0.028 * 70 = 1.96. The expression keeps the
  // fraction and not the result, so it still holds for another subject mass.
  EXPECT_NEAR(arm.mass, 1.96f, 1e-5);
  EXPECT_EQ(arm.massExpression, "0.028000*Mass");
  arm.SetGeometryFromName();
  EXPECT_EQ(arm.inertiaShape, kShapeCone);
  CSegment_KINARM link;
  link.name = "LK4";
  link.SetGeometryFromName();
  EXPECT_EQ(link.inertiaShape, kShapeCustom);
  CSegment_KINARM other;
  other.name = "RTA";
  other.mass = 3.0f;
  other.massExpression = "3.0";
  // RTA is a valid name without a body mass fraction, so the mass and the expression set by hand
  // must both stay as they were.
  other.SetMassFromBodyMass(70.0f);
  EXPECT_EQ(other.mass, 3.0f);
  EXPECT_EQ(other.massExpression, "3.0");
}

TEST(KinarmSegment, LinkagesBuildTheirSideInOrder) {
  LinkModel_HybridKinarm model;
  model.SetSubjectMass(70.0);
  // Constructing a linkage has a side effect on the model: the constructor adds the other eight
  // segments of its side. The linkage, renamed to RK5, is not among them, as adding it is left to
  // the caller.
  auto linkage = std::make_unique<CSegment_KINARM>(&model, "RIGHT KINARM LINKAGE", 70.0f, model.labOrientation.data());
  EXPECT_EQ(linkage->GetName(), "RK5");
  EXPECT_EQ(linkage->kinematicOnly, 1);
  std::vector<std::string> names;
  for (const auto& segment : model.segments) {
    if (segment->GetName() != "LAB") names.push_back(segment->GetName());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"RAR", "RFH", "RK1", "RK2", "RK3", "RK4", "RK6", "RK7"}));
  // The pose comes from analog channels and not from markers, so all three tracking targets are of
  // the analog kind.
  EXPECT_EQ(linkage->trackingTargetKinds, (std::vector<std::string>{"ANALOG", "ANALOG", "ANALOG"}));
}

// A model whose calibration trial is a KINARM trial written and read back.
struct CalibratedModel {
  // The trial goes through a real file, so the segments see the channel labels and parameters as
  // they are stored. Calibration has to come before Add, because a segment picks its angle channel
  // while it is constructed.
  explicit CalibratedModel(KinarmWorkspace& workspace, const TrialSpec& spec, const std::string& fileName = "T1.c3d") {
    const std::string path = kinarmtest::WriteTrial(workspace.scratch.File(fileName), spec);
    trial = std::make_unique<C3DFile>(path, g_pDataTable);
    model.SetName(path);
    model.CalibrateFromStaticTrial(trial.get(), 0);
  }
  // The reference stays valid when more segments are added: the vector holds pointers, and its
  // growth moves those and not the segments.
  CSegment_KINARM& Add(const std::string& name) {
    auto segment = std::make_unique<CSegment_KINARM>(&model, name, 70.0f, model.labOrientation.data());
    CSegment_KINARM& added = *segment;
    model.segments.push_back(std::move(segment));
    return added;
  }
  // Declared before the model, so it is destroyed after it and the calibration trial outlives the
  // model that uses it.
  std::unique_ptr<C3DFile> trial;
  LinkModel_HybridKinarm model{g_pDataTable};
};

TEST(KinarmSegment, ChannelsFollowTheCandidateOrderSpelledAsStored) {
  KinarmWorkspace workspace;
  struct Case {
    std::vector<std::string> labels;
    const char* segment;
    const char* angle;
  };
  // RK1 takes SHOANG although it is stored second. A match that ignores case keeps the stored
  // spelling, as with right_l1ang. SHOANG serves the right side alone, so LAR finds nothing, and
  // RTA has no angle channel at all.
  const Case cases[] = {
      {{" Right_L1Ang ", "SHOANG"}, "RK1", "SHOANG"},
      {{"right_l1ang"}, "RAR", "right_l1ang"},
      {{"SHOANG", "ELBANG"}, "LAR", ""},
      {{"SHOANG", "Left_L2Ang"}, "LFH", "Left_L2Ang"},
      {{"SHOANG"}, "RTA", ""},
  };
  int n = 0;
  for (const Case& c : cases) {
    TrialSpec spec;
    for (const std::string& label : c.labels) spec.channels[label] = [](double) { return 0.1f; };
    // Each case writes a file of its own, C0.c3d, C1.c3d and so on, so no trial overwrites an
    // earlier one.
    CalibratedModel calibrated(workspace, spec, "C" + std::to_string(n++) + ".c3d");
    EXPECT_EQ(calibrated.Add(c.segment).angleChannel, c.angle) << c.segment;
  }
}

TEST(KinarmSegment, LivePoseByCode) {
  struct Case {
    const char* name;
    float theta;
    float expectedPhi;  // -1: no pose
    bool left;
  };
  // Link 3 is offset from the measured angle by the L2-L5 angle, with opposite signs on the two
  // sides: 0.5 - 0.2 = 0.3 on the right and 0.5 + 0.2 = 0.7 on the left. RK1 and LAR use the angle
  // as it is, and the last two names have no pose.
  const Case cases[] = {{"RK3", 0.5f, 0.3f, false}, {"LK3", 0.5f, 0.7f, true},  {"RK1", 0.5f, 0.5f, false},
                        {"LAR", 0.5f, 0.5f, true},  {"RFA", 0.5f, -1.0f, false}, {"XK1", 0.5f, -1.0f, false}};
  for (const Case& c : cases) {
    CSegment_KINARM segment;
    segment.name = c.name;
    segment.angleChannel = "ANGLE";
    // Both sides get the same angle, so a wrong side shows as a wrong sign. The shoulders differ
    // in x for the same reason.
    segment.rightL2L5Angle = 0.2f;
    segment.leftL2L5Angle = 0.2f;
    segment.rightShoulderPosition = {0.1f, 0.2f, 0.0f};
    segment.leftShoulderPosition = {-0.1f, 0.2f, 0.0f};
    std::vector<AnalogDataV2> analogs(1);
    analogs[0].SetName("ANGLE");
    analogs[0].value = c.theta;
    analogs[0].valid = 1;
    float rotation[9] = {}, origin[3] = {};
    const float result = segment.ComputeLivePose(analogs, {}, rotation, origin);
    if (c.expectedPhi < 0.0f) {
      EXPECT_EQ(result, -999999.0f) << c.name;
      continue;
    }
    ASSERT_EQ(result, 0.0f) << c.name;
    // z points from the distal end back to the joint in both patterns.
    EXPECT_NEAR(rotation[6], -std::cos(c.expectedPhi), 1e-6) << c.name;
    EXPECT_NEAR(rotation[7], -std::sin(c.expectedPhi), 1e-6) << c.name;
    // The x axis points up on the right side and down on the left, where the axes are mirrored.
    EXPECT_EQ(rotation[2], c.left ? -1.0f : 1.0f) << c.name;
    EXPECT_EQ(origin[0], c.left ? -0.1f : 0.1f) << c.name;
  }
  // The forearm sits on its joint target, and has no pose without it or without its angle.
  CSegment_KINARM forearm;
  forearm.name = "RFH";
  forearm.angleChannel = "ELBANG";
  forearm.proximalJointName = "RIGHT_ELBOW";
  std::vector<AnalogDataV2> analogs(1);
  analogs[0].SetName("ELBANG");
  analogs[0].value = 1.5708f;
  analogs[0].valid = 1;
  std::vector<TargetDataV2> targets(1);
  targets[0].SetName("RIGHT_ELBOW");
  targets[0].x = 0.1f;
  targets[0].y = 0.2f;
  targets[0].valid = 1;
  targets[0].residual = 0.0f;
  float rotation[9], origin[3];
  EXPECT_EQ(forearm.ComputeLivePose(analogs, {}, rotation, origin), -999999.0f);
  ASSERT_EQ(forearm.ComputeLivePose(analogs, targets, rotation, origin), 0.0f);
  // At 90 degrees z is (0, -1, 0), so going 0.4 against it from the joint at (0.1, 0.2) leads to
  // (0.1, 0.6). This checks the origin and the direction together.
  EXPECT_NEAR(origin[0] - 0.4f * rotation[6], 0.1f, 1e-5);
  EXPECT_NEAR(origin[1] - 0.4f * rotation[7], 0.6f, 1e-5);
  analogs[0].value = -999999.0f;
  analogs[0].valid = 0;
  EXPECT_EQ(forearm.ComputeLivePose(analogs, targets, rotation, origin), -999999.0f);
}

TrialSpec BuilderTrial() {
  TrialSpec spec;
  spec.frames = 4;
  kinarmtest::AddDeviceParameters(spec);
  spec.parameters["LEFT_KINARM"]["L2_L5_ANGLE"] = 0.1f;
  spec.parameters["RIGHT_KINARM"]["L2_L5_ANGLE"] = 0.1f;
  // The channel steps from 1 to 3 after the first sample, so a mean over the wrong frames shows:
  // the first two samples give 2, all four frames would give 2.5.
  spec.channels["Right_L2Ang"] = [](double t) { return t < 0.0005 ? 1.0f : 3.0f; };
  spec.channels["Left_L2Ang"] = [](double) { return 1.0f; };
  spec.channels["Right_L1Ang"] = [](double) { return 0.5f; };
  return spec;
}

TEST(KinarmBuilders, MeanAngleLinkageAngleAndTexts) {
  KinarmWorkspace workspace;
  TrialSpec spec = BuilderTrial();
  // Link 1 of the right side loses its mass parameter. Its builder is expected to go on with a
  // mass of zero and to log nothing.
  spec.parameters["RIGHT_KINARM"].erase("L1_M");
  CalibratedModel calibrated(workspace, spec);
  CProcessingLog log;
  // Two calibration frames: the mean of the first two samples.
  CSegment_KINARM& rk3 = calibrated.Add("RK3");
  ASSERT_TRUE(rk3.BuildLinkParameters(calibrated.model, log));
  // The mean angle of 2 less the right side's linkage angle of 0.1. The left link below adds it
  // instead: 1 + 0.1 = 1.1.
  const float right = 2.0f - 0.1f;
  EXPECT_NEAR(rk3.currentRotation[6], -std::cos(right), 1e-6);
  CSegment_KINARM& lk3 = calibrated.Add("LK3");
  ASSERT_TRUE(lk3.BuildLinkParameters(calibrated.model, log));
  EXPECT_NEAR(lk3.currentRotation[7], -std::sin(1.1f), 1e-6);
  // The metric holds a float widened to double, which is not the same number as the double 0.16,
  // hence the cast.
  EXPECT_EQ(calibrated.model.modelMetrics.GetItemValue("RK3_Seg_Length"), static_cast<double>(0.16f));

  CSegment_KINARM& rk1 = calibrated.Add("RK1");
  ASSERT_TRUE(rk1.BuildLinkParameters(calibrated.model, log));
  EXPECT_EQ(rk1.massExpression, "0.000000");
  EXPECT_EQ(rk1.GetCGAxialExpression(), "0.263158*RK1_Seg_Length");
  EXPECT_NEAR(rk1.frictionU, 0.0f, 0.0f);
  CSegment_KINARM& rk5 = calibrated.Add("RK5");
  ASSERT_TRUE(rk5.BuildLinkParameters(calibrated.model, log));
  // The texts are compared literally: "0.0" is a fixed text, while "0.000000" is a formatted
  // number.
  EXPECT_EQ(rk5.izzExpression, "0.0");
  EXPECT_EQ(rk5.ixxExpression, "0.000000");
  EXPECT_EQ(rk5.kinematicOnly, 1);

  // Twice over the arm: one elbow definition.
  CSegment_KINARM& rar = calibrated.Add("RAR");
  ASSERT_TRUE(rar.BuildLinkParameters(calibrated.model, log));
  ASSERT_TRUE(rar.BuildLinkParameters(calibrated.model, log));
  int elbows = 0;
  for (const auto& landmark : calibrated.model.landmarks) elbows += landmark->name == "RIGHT_ELBOW" ? 1 : 0;
  EXPECT_EQ(elbows, 1);
  EXPECT_EQ(calibrated.model.FindLandmark("RIGHT_SHOULDER"), nullptr);
  EXPECT_NE(calibrated.model.FindLandmark("RIGHT_JOINT34"), nullptr);
  // The forearms of both sides get the same axes for the same angle.
  CSegment_KINARM& rfh = calibrated.Add("RFH");
  CSegment_KINARM& lfh = calibrated.Add("LFH");
  ASSERT_TRUE(lfh.BuildLinkParameters(calibrated.model, log));
  // RFH is pointed at the left channel because the right one has a mean of 2 and the left one 1;
  // the axes can be compared just when the angles are equal.
  rfh.angleChannel = "Left_L2Ang";
  ASSERT_TRUE(rfh.BuildLinkParameters(calibrated.model, log));
  EXPECT_EQ(rfh.currentRotation, lfh.currentRotation);
  EXPECT_TRUE(log.entries.empty());
}

TEST(KinarmBuilders, RefusalsAndWarnings) {
  KinarmWorkspace workspace;
  TrialSpec spec = BuilderTrial();
  spec.parameters["RIGHT_KINARM"].erase("L3_L");
  CalibratedModel calibrated(workspace, spec);
  // No angle channel: the warning, and the segment unchanged.
  CProcessingLog log;
  CSegment_KINARM& lk1 = calibrated.Add("LK1");
  // The trial has no angle channel for the left shoulder, so the constructor left this name empty.
  ASSERT_TRUE(lk1.angleChannel.empty());
  EXPECT_FALSE(lk1.BuildLinkParameters(calibrated.model, log));
  ASSERT_EQ(log.entries.size(), 1u);
  EXPECT_EQ(log.entries[0].text, "\tWarning! The signal containing the angle of the Kinarm Link 1, could not be found");
  // The text says warning, yet the entry is logged as information, although the build is refused.
  EXPECT_EQ(log.entries[0].severity, LOG_INFORMATION);
  // Without a length the centre of mass texts are zero, with a warning.
  log.entries.clear();
  CSegment_KINARM& rk3 = calibrated.Add("RK3");
  // A missing length is no refusal: the builder returns true and leaves its warning in the log.
  ASSERT_TRUE(rk3.BuildLinkParameters(calibrated.model, log));
  EXPECT_EQ(rk3.GetCGAxialExpression(), "0.0");
  ASSERT_EQ(log.entries.size(), 1u);
  EXPECT_NE(log.entries[0].text.find("Warning!"), std::string::npos);
  // An unset axis refuses the segment.
  log.entries.clear();
  CSegment_KINARM& rk2 = calibrated.Add("RK2");
  rk2.apDirection = {0.0f, 0.0f, 0.0f};
  rk2.mlDirection = {0.0f, 0.0f, 0.0f};
  EXPECT_FALSE(rk2.BuildLinkParameters(calibrated.model, log));
  ASSERT_EQ(log.entries.size(), 1u);
  // No sample in the calibration frames.
  log.entries.clear();
  CSegment_KINARM& rk4 = calibrated.Add("RK4");
  // The trial has four frames, so 50 and 51 lie beyond its end. The second range, 3 to 2, is empty
  // because it ends before it starts. Each refusal adds one entry, which makes the two counted
  // below.
  calibrated.model.calibrationFirstFrame = 50;
  calibrated.model.calibrationLastFrame = 51;
  EXPECT_FALSE(rk4.BuildLinkParameters(calibrated.model, log));
  calibrated.model.calibrationFirstFrame = 3;
  calibrated.model.calibrationLastFrame = 2;
  EXPECT_FALSE(rk4.BuildLinkParameters(calibrated.model, log));
  EXPECT_EQ(log.entries.size(), 2u);
  // A device link without mass is refused at calibration.
  log.entries.clear();
  CSegment_KINARM& rk1 = calibrated.Add("RK1");
  // The mass is cleared after construction, so the refusal comes from the check in
  // CalibrateKinarm, which must also leave the segment marked as not built.
  rk1.mass = 0.0f;
  EXPECT_FALSE(rk1.CalibrateKinarm(calibrated.model, log));
  ASSERT_EQ(log.entries.size(), 1u);
  EXPECT_EQ(log.entries[0].text, "\tError!\tSegment RK1 requires a mass.");
  EXPECT_EQ(rk1.isBuilt, 0);
}

}  // namespace
