// The KINARM model on synthetic two-arm trials: opening a trial makes and assigns its model; the
// poses follow the joint angles; the kinetics give back the torques of a known arm motion; the
// model survives both workspace flavours.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/raw_stream.h"
#include "importers/dispatcher.h"
#include "kinarm_test_support.h"
#include "platform/archive.h"
#include "workspace/document/document_globals.h"

namespace {

using kinarmtest::KinarmWorkspace;
using kinarmtest::TrialSpec;

TrialSpec TwoArmTrial(int samplesPerFrame) {
  TrialSpec spec;
  spec.samplesPerFrame = samplesPerFrame;
  kinarmtest::AddDeviceParameters(spec);
  kinarmtest::AddArmMotion(spec);
  return spec;
}

// Opens the trial through the dispatcher with automatic KINARM segments on.
bool Open(const std::string& path) {
  // The switch is global, so it is on for this one call and off again afterwards; tests that run
  // later in the process do not inherit it.
  g_bAutoKinarmSegments = true;
  std::string name;
  CProcessingLog log;
  const bool opened = kw::importers::OpenFileByExtension(path, kw::importers::kMaskC3D, name, 0, "", &log);
  g_bAutoKinarmSegments = false;
  return opened;
}

bool HasTag(const ZIdCapDataFile& file, const std::string& tag) {
  return std::find(file.m_Tags.begin(), file.m_Tags.end(), tag) != file.m_Tags.end();
}

// The names come in the model's own order, which the tests compare as well as the names
// themselves.
std::vector<std::string> SegmentNames(const LinkModel_HybridKinarm& model) {
  std::vector<std::string> names;
  for (const auto& segment : model.segments) names.push_back(segment->GetName());
  return names;
}

// The parameter is the number of samples per frame in the written trial.
class KinarmSetUp : public ::testing::TestWithParam<int> {};

// The model's name joins the letters of the file name, "_kinarm_" and the session: AB0012.c3d of
// session visit1 gives AB_kinarm_visit1. The digits take no part, which is why AB0013.c3d below
// comes to the same model.
TEST_P(KinarmSetUp, OpeningATrialMakesAssignsAndTagsItsModel) {
  KinarmWorkspace workspace;
  const std::string first = kinarmtest::WriteTrial(workspace.scratch.File("AB0012.c3d"), TwoArmTrial(GetParam()));
  ASSERT_FALSE(first.empty());
  ASSERT_TRUE(Open(first));
  LinkModel_HybridKinarm* model = workspace.Model("AB_kinarm_visit1");
  ASSERT_NE(model, nullptr);
  // LAB comes first, then nine segments a side, 19 in all. RK5 and LK5 close their sides because
  // building a linkage puts the other segments into the model before the linkage itself is added.
  const std::vector<std::string> expected = {"LAB", "RAR", "RFH", "RK1", "RK2", "RK3", "RK4", "RK6", "RK7", "RK5",
                                             "LAR", "LFH", "LK1", "LK2", "LK3", "LK4", "LK6", "LK7", "LK5"};
  EXPECT_EQ(SegmentNames(*model), expected);
  EXPECT_FLOAT_EQ(static_cast<float>(model->GetSubjectMass()), 70.0f);
  // The loop starts at 1 because segment 0 is LAB, which is not a KINARM segment and would fail
  // the cast.
  for (size_t i = 1; i < model->segments.size(); ++i) {
    auto* segment = dynamic_cast<CSegment_KINARM*>(model->segments[i].get());
    ASSERT_NE(segment, nullptr);
    EXPECT_EQ(segment->isBuilt, 1) << segment->GetName();
    // The upper arm and links 1, 4 and 6 turn with the shoulder angle, L1. The rest, the forearm
    // and links 2, 3, 5 and 7, turn with L2.
    const bool shoulder = segment->Code() == "RAR" || segment->Code() == "RK1" || segment->Code() == "RK4" ||
                          segment->Code() == "RK6" || segment->Code() == "LAR" || segment->Code() == "LK1" ||
                          segment->Code() == "LK4" || segment->Code() == "LK6";
    const std::string side = segment->Code()[0] == 'R' ? "Right" : "Left";
    EXPECT_EQ(segment->angleChannel, side + (shoulder ? "_L1Ang" : "_L2Ang")) << segment->GetName();
    EXPECT_EQ(segment->angularVelocityChannel, side + (shoulder ? "_L1Vel" : "_L2Vel")) << segment->GetName();
  }
  ZIdCapDataFile* trial = workspace.files->FindFile(first);
  ASSERT_NE(trial, nullptr);
  EXPECT_EQ(trial->GetModelName(), "AB_kinarm_visit1");
  EXPECT_TRUE(HasTag(*trial, "Kinarm"));
  EXPECT_TRUE(trial->HasSegmentPoseBuffers());

  // A second trial of the prefix and session finds the model.
  const std::string second = kinarmtest::WriteTrial(workspace.scratch.File("AB0013.c3d"), TwoArmTrial(GetParam()));
  ASSERT_TRUE(Open(second));
  // The count is what shows that the model was found: a second model made for AB0013.c3d would
  // raise it to 2.
  EXPECT_EQ(CWorkspaceModelList::GetModelCount(*workspace.objects), 1);
  ZIdCapDataFile* other = workspace.files->FindFile(second);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->GetModelName(), "AB_kinarm_visit1");
  EXPECT_TRUE(HasTag(*other, "Kinarm"));
  EXPECT_EQ(SegmentNames(*model).size(), expected.size());
}

INSTANTIATE_TEST_SUITE_P(SamplesPerFrame, KinarmSetUp, ::testing::Values(1, 2));

// The manufacturer text decides whether a trial gets a model, and letter case does not matter: the
// lower case spelling is accepted, while a text that merely starts alike is not. The refused trial
// still opens.
TEST(KinarmSetUp, TrialsOfAnotherMakerOrSessionGetTheirOwnModelOrNone) {
  KinarmWorkspace workspace;
  TrialSpec plain = TwoArmTrial(1);
  plain.manufacturer = "BKIN Tech Other";
  ASSERT_TRUE(Open(kinarmtest::WriteTrial(workspace.scratch.File("CD01.c3d"), plain)));
  EXPECT_EQ(CWorkspaceModelList::GetModelCount(*workspace.objects), 0);
  TrialSpec lower = TwoArmTrial(1);
  lower.manufacturer = "bkin technologies";
  // With no session the name ends at the underscore, so E.c3d gives E_kinarm_.
  lower.session.clear();
  ASSERT_TRUE(Open(kinarmtest::WriteTrial(workspace.scratch.File("E.c3d"), lower)));
  EXPECT_NE(workspace.Model("E_kinarm_"), nullptr);
}

// The angle of a channel at a frame, as the trial stores it.
float ChannelAt(const TrialSpec& spec, const std::string& label, int frame) {
  // Frames count from 1, so frame 1 is time zero and frame 6 is five frame periods later. The
  // label must be a channel of the spec, as at() throws for one that is not there.
  return spec.channels.at(label)(static_cast<double>(frame - 1) / spec.rate);
}

// Gives each test a freshly opened trial with its poses and kinetics computed. The model and trial
// pointers are borrowed from the workspace, which has to outlive their use.
class KinarmMotion : public ::testing::Test {
 protected:
  void SetUp() override {
    spec = TwoArmTrial(2);
    path = kinarmtest::WriteTrial(workspace.scratch.File("AB0012.c3d"), spec);
    ASSERT_TRUE(Open(path));
    model = workspace.Model("AB_kinarm_visit1");
    trial = workspace.files->FindFile(path);
    // A fatal failure in SetUp keeps the test body from running, so the tests use both pointers
    // without checking them again.
    ASSERT_NE(model, nullptr);
    ASSERT_NE(trial, nullptr);
    // Opening poses the trial alone; the whole pipeline runs on a recomputation.
    CProcessingLog log;
    model->RecomputeAssignedFiles(log);
  }
  // The slot starts as null on each call, so no row is carried over from a request for another
  // quantity or segment. A component that could not be computed reads as -999999.
  std::array<float, 3> Signal(const std::string& quantity, const std::string& segment, int frame) {
    float v[3];
    CRow* slot = nullptr;
    trial->GetSegmentSignalVector(quantity, segment, frame, &slot, v);
    return {v[0], v[1], v[2]};
  }

  KinarmWorkspace workspace;
  TrialSpec spec;
  std::string path;
  LinkModel_HybridKinarm* model = nullptr;
  ZIdCapDataFile* trial = nullptr;
};

TEST_F(KinarmMotion, ElbowAndFingerTipFollowTheJointAngles) {
  for (const char* side : {"Right", "Left"}) {
    const bool right = std::string(side) == "Right";
    // The shoulders mirror each other in x, and the lengths are those of the upper arm and of the
    // forearm up to the finger tip. They have to agree with the device parameters written into the
    // trial.
    const float sx = right ? 0.2f : -0.2f, sy = 0.35f, l1 = 0.3f, l2 = 0.45f;
    for (int f = 1; f <= spec.frames; ++f) {
      const float a = ChannelAt(spec, std::string(side) + "_L1Ang", f);
      const float b = ChannelAt(spec, std::string(side) + "_L2Ang", f);
      // Both angles are measured from the lab's x axis, so the forearm's is not added to the upper
      // arm's. On the right side, a = 0 and b = 90 degrees put the elbow at (0.5, 0.35) and the
      // finger tip at (0.5, 0.8).
      const float ex = sx + l1 * std::cos(a), ey = sy + l1 * std::sin(a);
      const std::string elbow = right ? "RIGHT_ELBOW" : "LEFT_ELBOW";
      EXPECT_NEAR(trial->GetLandmarkSample(elbow, f, 0, true), ex, 1e-5) << side << f;
      EXPECT_NEAR(trial->GetLandmarkSample(elbow, f, 1, true), ey, 1e-5) << side << f;
      const std::array<float, 3> tip = Signal("DistEndPos", right ? "RFH" : "LFH", f);
      EXPECT_NEAR(tip[0], ex + l2 * std::cos(b), 1e-5) << side << f;
      EXPECT_NEAR(tip[1], ey + l2 * std::sin(b), 1e-5) << side << f;
      // The arm moves in a plane, so the height is exactly zero and needs no tolerance.
      EXPECT_EQ(tip[2], 0.0f);
    }
  }
  // The centre of mass of the model is not computed.
  EXPECT_EQ(Signal("CenterOfMass", "Model", 5)[0], -999999.0f);
}

// Computes the joint torques in closed form from the trial's own angle, velocity and acceleration
// functions and compares them with what the model's kinetics stored at each frame, for both arms.
TEST_F(KinarmMotion, KineticsGiveBackTheTorquesOfTheArmMotion) {
  // Massless device links: the torques are those of the two arm segments alone.
  TrialSpec light = TwoArmTrial(1);
  // The value is tiny but not zero, since calibration refuses a device link that has no mass.
  kinarmtest::AddDeviceParameters(light, 1e-12f);
  // The new prefix gives this trial a model of its own, ZZ_kinarm_visit1, apart from the AB model
  // that SetUp opened.
  const std::string lightPath = kinarmtest::WriteTrial(workspace.scratch.File("ZZ01.c3d"), light);
  ASSERT_TRUE(Open(lightPath));
  LinkModel_HybridKinarm* arm = workspace.Model("ZZ_kinarm_visit1");
  ZIdCapDataFile* file = workspace.files->FindFile(lightPath);
  ASSERT_NE(arm, nullptr);
  ASSERT_NE(file, nullptr);
  CProcessingLog log;
  arm->RecomputeAssignedFiles(log);
  for (const char* side : {"R", "L"}) {
    const auto* upper = dynamic_cast<CSegment_KINARM*>(arm->FindSegment(std::string(side) + "AR"));
    const auto* fore = dynamic_cast<CSegment_KINARM*>(arm->FindSegment(std::string(side) + "FH"));
    ASSERT_NE(upper, nullptr);
    ASSERT_NE(fore, nullptr);
    // The segment's z axis points back towards the joint, so pointA[2] is negated to get a
    // positive distance from the joint to the centre of mass. The x axis stands upright on the
    // plane of motion, which makes Ixx the inertia that counts.
    const double m1 = upper->mass, I1 = upper->GetIxx(), r1 = -upper->pointA[2], L1 = upper->segmentLength;
    const double m2 = fore->mass, I2 = fore->GetIxx(), r2 = -fore->pointA[2];
    ASSERT_GT(m1, 0.0);
    ASSERT_GT(r2, 0.0);
    const std::string prefix = std::string(side) == "R" ? "Right_" : "Left_";
    // Each slot belongs to one segment and is kept over the frames. They start as null again for
    // the other side, whose rows are different ones.
    CRow *shoulderSlot = nullptr, *elbowSlot = nullptr;
    for (int f = 1; f <= light.frames; ++f) {
      const double t = static_cast<double>(f - 1) / light.rate;
      const double q1 = light.channels.at(prefix + "L1Ang")(t), w1 = light.channels.at(prefix + "L1Vel")(t),
                   a1 = light.channels.at(prefix + "L1Acc")(t);
      const double q2 = light.channels.at(prefix + "L2Ang")(t), w2 = light.channels.at(prefix + "L2Vel")(t),
                   a2 = light.channels.at(prefix + "L2Acc")(t);
      // The planar two-link arm in absolute angles.
      const double c = std::cos(q2 - q1), s = std::sin(q2 - q1);
      // The terms are the forearm's own inertia about the elbow, the push of the accelerating
      // elbow, and the elbow's centripetal acceleration. With the arm straight, c is 1 and s is 0,
      // so the velocity term vanishes. Gravity has no term, as it acts across the plane.
      const double elbow = (I2 + m2 * r2 * r2) * a2 + m2 * L1 * r2 * c * a1 + m2 * L1 * r2 * s * w1 * w1;
      // The shoulder carries the elbow's torque too, and adds the upper arm's inertia with the
      // forearm's mass placed at the elbow.
      const double shoulder = elbow + (I1 + m1 * r1 * r1 + m2 * L1 * L1) * a1 + m2 * L1 * r2 * c * a2 -
                              m2 * L1 * r2 * s * w2 * w2;
      float e[3], sh[3];
      file->GetProxEndTorque(fore->GetName(), f, &elbowSlot, e);
      file->GetProxEndTorque(upper->GetName(), f, &shoulderSlot, sh);
      EXPECT_NEAR(e[2], elbow, 1e-3) << side << f;
      EXPECT_NEAR(sh[2], shoulder, 1e-3) << side << f;
    }
  }
}

TEST_F(KinarmMotion, MissingInertialDataOfOneArmLeavesTheOtherArmComputed) {
  // The right forearm's link 2 is gone: the right arm's torques are refused, the left's are not.
  for (size_t i = 0; i < model->segments.size(); ++i) {
    if (model->segments[i]->GetName() == "RK2") {
      // Erasing destroys the segment and shifts those behind it down by one, so the loop stops at
      // once instead of going on with a stale index.
      model->segments.erase(model->segments.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  }
  CProcessingLog log;
  // This call runs the kinetics as well as the poses. The refusal is looked for in the model's own
  // kinetics log, not in the log passed here.
  model->ComputePoseForFile(trial, log);
  ASSERT_EQ(model->KineticsLog().entries.size(), 1u);
  EXPECT_EQ(model->KineticsLog().entries[0].text, "\tError! Compute Kinetics. Error getting anthropometric data for RK2");
  EXPECT_EQ(model->KineticsLog().entries[0].severity, LOG_ERROR);
  EXPECT_EQ(Signal("ProxEndTorque", "RFH", 3)[0], -999999.0f);
  // The z component is compared because a planar motion has its torque about the upright axis.
  EXPECT_NE(Signal("ProxEndTorque", "LFH", 3)[2], -999999.0f);
}

TEST_F(KinarmMotion, DifferencedRatesAreMissingAtTheEnds) {
  // Without rate channels the angular velocity is a central difference: missing at both ends.
  for (const auto& segment : model->segments) {
    if (auto* kinarm = dynamic_cast<CSegment_KINARM*>(segment.get())) {
      // Both ways of naming no channel are covered: the word "none" for the velocity and an empty
      // name for the acceleration.
      kinarm->angularVelocityChannel = "none";
      kinarm->angularAccelerationChannel.clear();
    }
  }
  CProcessingLog log;
  model->ComputePoseForFile(trial, log);
  const int n = spec.frames;
  EXPECT_EQ(Signal("AngVel", "RAR", 1)[0], -999999.0f);
  EXPECT_EQ(Signal("AngVel", "RAR", n)[0], -999999.0f);
  EXPECT_EQ(Signal("AngAcc", "RAR", 1)[0], -999999.0f);
  // The angle itself needs no neighbouring frames, so it is present at the last frame where the
  // rates are missing.
  EXPECT_NE(Signal("Angle", "RAR", n)[2], -999999.0f);
  const double dt = 1.0 / spec.rate;
  // Frames 4 and 6 lie at 3 dt and 5 dt, so their difference spans 2 dt and is centred on frame 5,
  // at 4 dt. The second check below compares the same frame with the exact velocity at that time.
  const double expected = (ChannelAt(spec, "Right_L1Ang", 6) - ChannelAt(spec, "Right_L1Ang", 4)) / (2 * dt);
  EXPECT_NEAR(Signal("AngVel", "RAR", 5)[2], expected, 1e-2);
  EXPECT_NEAR(Signal("AngVel", "RAR", 5)[2], spec.channels.at("Right_L1Vel")(4 * dt), 1e-2);
}

// The model written in one flavour and read into a new model.
template <bool Raw>
std::unique_ptr<LinkModel_HybridKinarm> RoundTrip(LinkModel_HybridKinarm& model, std::string& first, std::string& second) {
  // Hands back the copy, with the bytes of the original in first and the bytes of the copy written
  // again in second. A raw read that fails gives null.
  auto copy = std::make_unique<LinkModel_HybridKinarm>(g_pDataTable);
  if constexpr (Raw) {
    CRawStream out;
    out.OpenMemoryForWriting();
    model.SerializeRaw(out);
    first = out.WrittenBytes();
    CRawStream in;
    in.OpenMemory(first);
    if (!copy->SerializeRaw(in) || in.Failed()) return nullptr;
    CRawStream again;
    again.OpenMemoryForWriting();
    copy->SerializeRaw(again);
    second = again.WrittenBytes();
  } else {
    const auto write = [](LinkModel_HybridKinarm& m) {
      CMemFile file;
      {
        CArchive ar(&file, CArchive::store);
        m.Serialize(ar);
        // The bytes are taken after the archive has been flushed and has gone out of scope, so
        // nothing is left in its buffer.
        ar.Flush();
      }
      const std::vector<uint8_t> bytes = file.Bytes();
      return std::string(bytes.begin(), bytes.end());
    };
    first = write(model);
    CMemFile file(first.data(), first.size());
    {
      CArchive ar(&file, CArchive::load);
      copy->Serialize(ar);
    }
    second = write(*copy);
  }
  return copy;
}

TEST_F(KinarmMotion, ModelSurvivesBothWorkspaceFlavours) {
  auto* rk3 = dynamic_cast<CSegment_KINARM*>(model->FindSegment("RK3"));
  ASSERT_NE(rk3, nullptr);
  EXPECT_FLOAT_EQ(rk3->rightL2L5Angle, 0.2f);
  for (int flavour = 0; flavour < 2; ++flavour) {
    std::string first, second;
    std::unique_ptr<LinkModel_HybridKinarm> copy =
        flavour == 0 ? RoundTrip<false>(*model, first, second) : RoundTrip<true>(*model, first, second);
    ASSERT_NE(copy, nullptr) << flavour;
    // Equal bytes show that what was written came back the same, but a field that the writer
    // leaves out would pass unnoticed. The comparisons of single fields below are there for that.
    EXPECT_EQ(first, second) << flavour;
    EXPECT_EQ(SegmentNames(*copy), SegmentNames(*model)) << flavour;
    for (size_t i = 1; i < model->segments.size(); ++i) {
      const auto* a = dynamic_cast<CSegment_KINARM*>(model->segments[i].get());
      const auto* b = dynamic_cast<CSegment_KINARM*>(copy->segments[i].get());
      ASSERT_NE(b, nullptr);
      EXPECT_EQ(a->angleChannel, b->angleChannel);
      EXPECT_EQ(a->proximalJointName, b->proximalJointName);
      EXPECT_EQ(a->rightL2L5Angle, b->rightL2L5Angle);
      EXPECT_EQ(a->leftL2L5Angle, b->leftL2L5Angle);
      EXPECT_EQ(a->frictionU, b->frictionU);
      EXPECT_EQ(a->rightShoulderPosition, b->rightShoulderPosition);
      // The rotation and the other floats are compared exactly, since storing them must not round
      // them.
      EXPECT_EQ(a->currentRotation, b->currentRotation);
      EXPECT_EQ(a->mass, b->mass);
    }
  }
}

}  // namespace
