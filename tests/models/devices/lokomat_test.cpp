// Lokomat links in a hybrid model with a thigh and a shank: potentiometer channels of synthetic
// standing and walking trials pose the hip and knee links, the hip link defines the knee landmark
// the knee link hangs from, and the links survive both workspace flavours.
#include <gtest/gtest.h>

#include <cmath>

#include "core/raw_stream.h"
#include "kinarm_test_support.h"
#include "models/core/landmark_item.h"
#include "models/devices/segment_lokomat.h"
#include "models/hybrid/segment_ksx.h"
#include "numerics/rotation.h"
#include "platform/archive.h"

namespace {

using kinarmtest::KinarmWorkspace;
using kinarmtest::TrialSpec;

// The rotation about x by the angle, as the links are posed.
std::array<float, 9> AboutX(float degrees) {
  std::array<float, 9> r{};
  kw::models::LokomatLinkRotation(degrees, r.data());
  return r;
}

// Compares all nine elements; the message ends with the element's index, where 6 to 8 are the
// segment's z axis.
void ExpectRotation(const float* actual, const std::array<float, 9>& expected, const std::string& what) {
  for (size_t i = 0; i < 9; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-5) << what << " " << i;
}

// Writes the trial to the scratch folder and reads it back, so the links see channels as they come
// from disk. The file is handed to the workspace's list, and the tests never delete the returned
// pointer.
ZIdCapDataFile* AddTrial(KinarmWorkspace& workspace, const std::string& name, const TrialSpec& spec, bool calibration) {
  const std::string path = kinarmtest::WriteTrial(workspace.scratch.File(name), spec);
  auto* file = new C3DFile(path, g_pDataTable, path);
  // The flag is set before the file joins the workspace, so the file is already a calibration file
  // when it is added.
  if (calibration) SetCalibrationFileFlag(file, true);
  workspace.files->AddFileToWorkspace(file);
  return file;
}

// Needs a live KinarmWorkspace, because the model member is initialised from g_pDataTable. Declare
// it after the workspace, so that it is also destroyed before it.
struct LokomatModel {
  explicit LokomatModel(KinarmWorkspace& workspace) {
    TrialSpec standing;
    standing.frames = 5;
    standing.rate = 100.0f;
    standing.samplesPerFrame = 2;
    // A second channel the hip link could match. The map is sorted, so this one is written before
    // RightHipPot; if it were picked, the hip would stand at 99 degrees instead of 20.
    standing.channels["PotRightHip"] = [](double) { return 99.0f; };
    standing.channels["RightHipPot"] = [](double) { return 20.0f; };
    // The knee link's angle is the hip's less the knee's: 20 - 5 = 15 degrees from the vertical.
    standing.channels["RightKneePot"] = [](double) { return 5.0f; };
    calibration = AddTrial(workspace, "standing.c3d", standing, true);
    model.SetName(calibration->GetFileName());
    model.calibrationFilePath = calibration->GetFileName();
    model.SetSubjectMass(70.0);
    model.calibrationFirstFrame = 1;
    model.calibrationLastFrame = 5;
    // The hip link later takes its length from the thigh (0.42) and the knee link from the shank
    // (0.40). The two differ, so a mix-up would show.
    for (const auto& [code, length] : {std::pair{"RTH", 0.42f}, std::pair{"RSK", 0.40f}}) {
      auto segment = std::make_unique<CSegment_KSX>(&model, code, 70.0f, model.labOrientation.data());
      segment->segmentLength = length;
      // The trial has no markers to pose these segments from, so their pose is held fixed.
      segment->useFixedPose = true;
      model.segments.push_back(std::move(segment));
    }
    auto hip = std::make_unique<CLandmarkItem>();
    hip->name = "Right_Lokomat_Hip";
    hip->segmentName = "LAB";
    // The offsets are lengths in the lab and not fractions of a segment, so the hip link's origin
    // comes out at exactly (0.1, 0.2, 0.9). Only the hip landmark is made by hand; the knee's is
    // left to the links.
    hip->usePercentage = false;
    hip->offsetExpressions = {"0.1", "0.2", "0.9"};
    model.landmarks.push_back(std::move(hip));
    // One segment under this collective name stands for the whole device. Once the model is built,
    // the list holds the four links LL1, LL2, RL1 and RL2 instead, so reach them through Link and
    // not through a pointer kept from here.
    auto links = std::make_unique<CSegment_LOKOMAT>(&model, "lokomat_segments", 70.0f, model.labOrientation.data());
    model.segments.push_back(std::move(links));
    CProcessingLog log;
    model.BuildModel(log);
  }
  // Null when the code belongs to a segment of another kind, such as the thigh.
  CSegment_LOKOMAT* Link(const std::string& code) const {
    return dynamic_cast<CSegment_LOKOMAT*>(model.FindBodySegment(code));
  }
  ZIdCapDataFile* calibration = nullptr;
  LinkModel_Hybrid model{g_pDataTable};
};

TEST(Lokomat, LinksAreMadeNamedAndAssigned) {
  KinarmWorkspace workspace;
  LokomatModel lokomat(workspace);
  std::vector<std::string> names;
  for (const auto& segment : lokomat.model.segments) names.push_back(segment->GetName());
  // The lab comes first and the links follow the hand-made segments, left before right and hip
  // before knee.
  EXPECT_EQ(names, (std::vector<std::string>{"LAB", "RTH", "RSK", "LL1", "LL2", "RL1", "RL2"}));
  CSegment_LOKOMAT* knee = lokomat.Link("RL2");
  ASSERT_NE(knee, nullptr);
  EXPECT_EQ(knee->GetProximalSegment(), "RL1");
  EXPECT_EQ(knee->GetAdjacentSegment(), "RSK");
  EXPECT_EQ(knee->GetAngleSignal(), "RightKneePot");
  // The list's order wins over the channels' order; the label is trimmed.
  EXPECT_EQ(lokomat.Link("RL1")->GetAngleSignal(), "RightHipPot");
  EXPECT_EQ(lokomat.Link("RL1")->GetProximalJoint(), "Right_Lokomat_Hip");
  // The standing trial has no left channels, so the left links exist but have no signal.
  EXPECT_EQ(lokomat.Link("LL1")->GetAngleSignal(), "");
  EXPECT_EQ(knee->kinematicOnly, 1);
  knee->SetMassFromBodyMass(70.0f);
  // The factor is 1, so the link takes the full 70 it is given.
  EXPECT_EQ(knee->massExpression, "1.000000*Mass");
  EXPECT_EQ(knee->mass, 70.0f);

  struct Name {
    const char* name;
    bool valid;
  };
  // Letter case does not matter and a suffix after the link's name is accepted, but the link
  // number must be 1 or 2 and the second letter an L.
  for (const Name& n : {Name{"Lokomat_Segments", true}, Name{"RL1_left", true}, Name{"ll2", true}, Name{"RL3", false},
                        Name{"RK1", false}})
    EXPECT_EQ(CSegment_LOKOMAT::IsValidName(n.name), n.valid) << n.name;
}

TEST(Lokomat, CalibrationPosesTheLinksAtTheirJoints) {
  KinarmWorkspace workspace;
  LokomatModel lokomat(workspace);
  CSegment_LOKOMAT* hip = lokomat.Link("RL1");
  CSegment_LOKOMAT* knee = lokomat.Link("RL2");
  EXPECT_EQ(hip->isBuilt, 1);
  EXPECT_EQ(knee->isBuilt, 1);
  EXPECT_EQ(hip->segmentLength, 0.42f);
  EXPECT_EQ(knee->segmentLength, 0.40f);
  ExpectRotation(hip->currentRotation.data(), AboutX(20.0f), "hip");
  // 20 - 5 = 15: the knee potentiometer measures relative to the thigh, while the pose is in the
  // lab.
  ExpectRotation(knee->currentRotation.data(), AboutX(15.0f), "knee");
  EXPECT_EQ(hip->currentOrigin, (std::array<float, 3>{0.1f, 0.2f, 0.9f}));
  // The knee landmark: one thigh length along the hip link's -z.
  const CLandmarkItem* kneeMark = lokomat.model.FindLandmark("Right_Lokomat_Knee");
  ASSERT_NE(kneeMark, nullptr);
  EXPECT_EQ(kneeMark->segmentName, "RL1");
  EXPECT_EQ(kneeMark->offsetExpressions, (std::array<std::string, 3>{"0.0", "0.0", "-1.0"}));
  // Elements 6 to 8 are the hip link's z axis in the lab, so the offset of -1.0 is a fraction of
  // the link's length. In z the knee lies at 0.9 - 0.42 * cos(20 degrees), about 0.505. The knee
  // link's origin must then be that landmark.
  for (size_t c = 0; c < 3; ++c) {
    EXPECT_NEAR(kneeMark->location[c], hip->currentOrigin[c] - 0.42f * hip->currentRotation[6 + c], 1e-5) << c;
    EXPECT_NEAR(knee->currentOrigin[c], kneeMark->location[c], 1e-6) << c;
  }
  // The left links have no potentiometers: refused with the builder's warning.
  EXPECT_EQ(lokomat.Link("LL1")->isBuilt, 0);
  CProcessingLog log;
  EXPECT_FALSE(lokomat.Link("LL1")->BuildLinkParameters(lokomat.model, log));
  ASSERT_EQ(log.entries.size(), 1u);
  EXPECT_EQ(log.entries[0].text, "\tWarning! The signal containing the angle of the Lokomat Left Link 1, could not be found");
  // A knee link whose hip link is gone is refused with a warning.
  log.entries.clear();
  // No segment has this name, so the hip link can no longer be found. The log was emptied just
  // before, so the single entry is this refusal's own.
  knee->SetProximalSegment("XX1");
  EXPECT_FALSE(knee->BuildLinkParameters(lokomat.model, log));
  EXPECT_EQ(log.entries.size(), 1u);
}

TEST(Lokomat, WalkingPosesFollowThePotentiometersEachFrame) {
  KinarmWorkspace workspace;
  LokomatModel lokomat(workspace);
  // Standing, the live pose is the calibration pose.
  CProcessingLog log;
  lokomat.model.ComputePoseForFile(lokomat.calibration, log);
  const int hipIndex = lokomat.model.FindSegmentIndex("RL1"), kneeIndex = lokomat.model.FindSegmentIndex("RL2");
  // Both channels are constant, so the middle frame of the five serves as well as another.
  ExpectRotation(lokomat.calibration->GetSegmentRotation(3, kneeIndex), lokomat.Link("RL2")->currentRotation, "standing");
  TrialSpec walking;
  walking.frames = 30;
  walking.rate = 100.0f;
  // The angles are in degrees, the sine arguments in radians. The hip swings between 5 and 35 and
  // the knee between -25 and 35, so the knee link passes through both signs. At t = 0 it stands at
  // 20 - 19.38, about 0.62 degrees.
  const auto hipAngle = [](double t) { return static_cast<float>(20.0 + 15.0 * std::sin(6.0 * t)); };
  const auto kneeAngle = [](double t) { return static_cast<float>(5.0 + 30.0 * std::sin(4.0 * t + 0.5)); };
  walking.channels["RightHipPot"] = hipAngle;
  walking.channels["RightKneePot"] = kneeAngle;
  // Not a calibration trial: the lengths still come from the standing one, and only the poses
  // follow this file.
  ZIdCapDataFile* walk = AddTrial(workspace, "walking.c3d", walking, false);
  lokomat.model.ComputePoseForFile(walk, log);
  for (int f = 1; f <= walking.frames; ++f) {
    // Frames count from 1 and samples from 0. This trial keeps one sample per frame, so frame f
    // holds the sample at (f - 1) / 100 s.
    const double t = (f - 1) / 100.0;
    ExpectRotation(walk->GetSegmentRotation(f, hipIndex), AboutX(hipAngle(t)), "hip " + std::to_string(f));
    ExpectRotation(walk->GetSegmentRotation(f, kneeIndex), AboutX(hipAngle(t) - kneeAngle(t)), "knee " + std::to_string(f));
    const float* hipOrigin = walk->GetSegmentPosition(f, hipIndex);
    const float* hipAxes = walk->GetSegmentRotation(f, hipIndex);
    const float* kneeOrigin = walk->GetSegmentPosition(f, kneeIndex);
    // The knee must hang one thigh length below the hip along the hip link's axis of the same
    // frame. A landmark left in its standing place would fail here, since the axis turns from
    // frame to frame.
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(kneeOrigin[c], hipOrigin[c] - 0.42f * hipAxes[6 + c], 1e-5) << f;
  }
}

TEST(Lokomat, LivePoseEdges) {
  // A link without a model, wired by hand: signals and joint are found by name in the vectors
  // passed in. Since nothing is built, the cases below depend on these inputs alone.
  CSegment_LOKOMAT link;
  link.name = "RL2";
  link.SetProximalJoint("KNEE");
  link.SetAngleSignal("K");
  link.SetProximalAngleSignal("H");
  std::vector<TargetDataV2> targets(1);
  targets[0].SetName("KNEE");
  targets[0].valid = 1;
  targets[0].residual = 0.0f;
  std::vector<AnalogDataV2> analogs(2);
  analogs[0].SetName("K");
  analogs[0].value = 20.0f;
  analogs[0].valid = 1;
  analogs[1].SetName("H");
  analogs[1].value = 30.0f;
  analogs[1].valid = 1;
  float rotation[9], origin[3];
  ASSERT_EQ(link.ComputeLivePose(analogs, targets, rotation, origin), 0.0f);
  // The hip's 30 less the knee's 20 gives 10 degrees.
  ExpectRotation(rotation, AboutX(10.0f), "knee");
  // The name alone decides how the angle is formed. As RL1 the same link uses its own signal, 20
  // degrees, and ignores the proximal one.
  link.name = "RL1";
  ASSERT_EQ(link.ComputeLivePose(analogs, targets, rotation, origin), 0.0f);
  ExpectRotation(rotation, AboutX(20.0f), "hip");
  // No angle signal, a missing or invalid sample, or no joint target: no pose.
  link.SetAngleSignal("");
  // The missing value is returned in place of the residual, so a caller must compare with it
  // before using the pose.
  EXPECT_EQ(link.ComputeLivePose(analogs, targets, rotation, origin), -999999.0f);
  link.SetAngleSignal("K");
  analogs[0].valid = 0;
  EXPECT_EQ(link.ComputeLivePose(analogs, targets, rotation, origin), -999999.0f);
  analogs[0].valid = 1;
  EXPECT_EQ(link.ComputeLivePose(analogs, {}, rotation, origin), -999999.0f);
  // A refused pose also overwrites the origin with the missing value, so the one from an earlier
  // successful call does not linger.
  EXPECT_EQ(origin[0], -999999.0f);
}

TEST(Lokomat, LinksSurviveBothWorkspaceFlavours) {
  KinarmWorkspace workspace;
  LokomatModel lokomat(workspace);
  const auto archive = [](LinkModel_Hybrid& m) {
    CMemFile file;
    {
      CArchive ar(&file, CArchive::store);
      m.Serialize(ar);
      ar.Flush();
    }
    const std::vector<uint8_t> bytes = file.Bytes();
    return std::string(bytes.begin(), bytes.end());
  };
  const auto raw = [](LinkModel_Hybrid& m) {
    CRawStream out;
    out.OpenMemoryForWriting();
    m.SerializeRaw(out);
    return out.WrittenBytes();
  };
  // Flavour 0 is the archive and the other one the raw stream. Only the raw branch reports a
  // failed read; for the archive, the comparison of the bytes does the checking.
  const auto read = [](LinkModel_Hybrid& into, const std::string& bytes, int flavour) {
    if (flavour == 0) {
      CMemFile file(bytes.data(), bytes.size());
      CArchive ar(&file, CArchive::load);
      into.Serialize(ar);
      return true;
    }
    CRawStream in;
    in.OpenMemory(bytes);
    return into.SerializeRaw(in) && !in.Failed();
  };
  for (int flavour = 0; flavour < 2; ++flavour) {
    // The hand-made thigh and shank take their stored form on the first read; from then on the
    // model's bytes are stable.
    LinkModel_Hybrid first(g_pDataTable), copy(g_pDataTable);
    ASSERT_TRUE(read(first, flavour == 0 ? archive(lokomat.model) : raw(lokomat.model), flavour));
    const std::string bytes = flavour == 0 ? archive(first) : raw(first);
    ASSERT_TRUE(read(copy, bytes, flavour));
    const std::string again = flavour == 0 ? archive(copy) : raw(copy);
    // Compared as a bool, so a mismatch does not print two long binary strings.
    EXPECT_TRUE(again == bytes) << "flavour " << flavour;
    auto* knee = dynamic_cast<CSegment_LOKOMAT*>(copy.FindBodySegment("RL2"));
    ASSERT_NE(knee, nullptr) << flavour;
    // The knee link needs the hip's signal too, so losing it on the way would leave it without a
    // live pose.
    EXPECT_EQ(knee->GetProximalAngleSignal(), "RightHipPot");
    // Compared with the model that was first written and not with the first copy, so a value lost
    // in either read shows.
    EXPECT_EQ(knee->properties, lokomat.Link("RL2")->properties);
    EXPECT_EQ(knee->currentRotation, lokomat.Link("RL2")->currentRotation);
    EXPECT_EQ(knee->currentOrigin, lokomat.Link("RL2")->currentOrigin);
  }
}

}  // namespace
