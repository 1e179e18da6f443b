// Digitising and functional joints from live frames: the pointer state's averaging, the landmark
// at the live tip, the pointer page's frame rules, the rotation vector and frame choice, and a hip
// centre collected from live frames of a synthetic trial equal to the search over the same frames.
#include <gtest/gtest.h>

#include <cmath>

#include "core/processing_log.h"
#include "digitizing/joint_trials.h"
#include "digitizing/functional_joint_inputs.h"
#include "digitizing/live_functional_joints.h"
#include "digitizing/live_pointer.h"
#include "models/core/landmark_item.h"
#include "digitizing/live_joint_model.h"

namespace {

using jointtrial::Vec;
using kw::digitizing::CLandmarks;
using kw::digitizing::MarkerFrame;

constexpr float kMissing = -999999.0f;

TargetDataV2 Record(const std::string& name, float x, float y, float z, bool valid = true) {
  TargetDataV2 record;
  record.SetName(name);
  record.x = x;
  record.y = y;
  record.z = z;
  record.valid = valid ? 1 : 0;
  record.residual = valid ? 0.0f : -1.0f;
  return record;
}

TEST(LivePointerState, AveragesExactNamesOverValidRecordsAndClears) {
  CLandmarks state;
  TargetFrameV2 live;
  state.liveFrame = &live;
  // A: 1, 2, 3; a (another name) only in the second frame; B invalid in the last frame; C never valid.
  const std::vector<std::vector<TargetDataV2>> frames = {
      {Record("A", 1, 0, 0), Record("B", 4, 0, 0), Record("C", 9, 9, 9, false)},
      {Record("a", 50, 0, 0), Record("A", 2, 0, 0), Record("B", 6, 0, 0)},
      {Record("A", 3, 0, 0), Record("B", 100, 0, 0, false)}};
  for (const auto& records : frames) {
    live.records = records;
    EXPECT_TRUE(state.StoreCurrentFrame());
  }
  ASSERT_EQ(state.storedMarkerFrames.size(), 3u);
  ASSERT_TRUE(state.AverageStoredFrames());
  ASSERT_EQ(state.storedMarkerFrames.size(), 1u);
  ASSERT_EQ(state.storedAnalogFrames.size(), 1u);
  EXPECT_TRUE(state.storedAnalogFrames.front()->records.empty());
  const auto& averaged = state.storedMarkerFrames.front()->records;
  ASSERT_EQ(averaged.size(), 3u);  // the names of the first frame only
  EXPECT_FLOAT_EQ(averaged[0].x, 2.0f);
  EXPECT_FLOAT_EQ(averaged[1].x, 5.0f);  // the invalid 100 is left out
  EXPECT_EQ(averaged[2].x, kMissing);
  const int64_t alive = kw::motionfile::LiveRecordCount();
  state.ClearStoredFrames();
  EXPECT_TRUE(state.storedMarkerFrames.empty());
  EXPECT_TRUE(state.storedAnalogFrames.empty());
  EXPECT_EQ(kw::motionfile::LiveRecordCount(), alive - 3);
}

TEST(LiveJointFrames, RotationVectorAndItsHalfTurn) {
  const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  struct Case {
    float degrees;
    Vec axis;
  };
  for (const Case& c : {Case{90.0f, {0, 0, 1}}, Case{30.0f, {0.6f, 0.8f, 0}}, Case{179.99f, {0, 1, 0}},
                        Case{180.0f, {0.6f, 0, 0.8f}}, Case{150.0f, {0, 0.6f, 0.8f}}, Case{120.0f, {0.8f, 0.6f, 0}}}) {
    const auto m = jointtrial::AxisAngle(c.axis, c.degrees * 3.14159265f / 180.0f);
    float v[3];
    kw::digitizing::RotationVectorDegrees(v, m.data(), identity);
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    EXPECT_NEAR(length, c.degrees, 0.05f) << c.degrees;
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(std::fabs(v[i]) / length, std::fabs(c.axis[static_cast<size_t>(i)]), 1e-3f) << c.degrees;
  }
}

// Four markers turned by the angle about z.
MarkerFrame Turned(float degrees, bool hideLast = false, bool hideTwo = false) {
  const std::vector<Vec> points = {{0.1f, 0, 0}, {0, 0.2f, 0}, {0, 0, 0.15f}, {0.1f, 0.1f, 0.1f}};
  const auto m = jointtrial::AxisAngle({0, 0, 1}, degrees * 3.14159265f / 180.0f);
  MarkerFrame frame;
  for (size_t i = 0; i < points.size(); ++i) {
    const Vec p = jointtrial::Apply(m, points[i]);
    const bool hidden = (hideLast && i == 3) || (hideTwo && i >= 2);
    frame.insert(frame.end(), {hidden ? kMissing : p[0], hidden ? kMissing : p[1], hidden ? kMissing : p[2]});
  }
  return frame;
}

TEST(LiveJointFrames, FramesAddEnoughRotationOverThePresentMarkers) {
  using kw::digitizing::AcceptLiveFrame;
  std::vector<MarkerFrame> kept;
  EXPECT_FALSE(AcceptLiveFrame(0, Turned(0.5f), kept, Turned(0)));  // below 0.8 from the reference
  EXPECT_TRUE(AcceptLiveFrame(0, Turned(1.0f), kept, Turned(0)));
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_FALSE(AcceptLiveFrame(1, Turned(3.5f), kept, Turned(2.5f)));  // 2.5 from kept frame 0
  // A marker hidden in the new frame: the other three still fix the motion.
  EXPECT_TRUE(AcceptLiveFrame(1, Turned(5.0f, true), kept, Turned(2.5f)));
  // Two hidden: fewer than three markers in both frames.
  EXPECT_FALSE(AcceptLiveFrame(2, Turned(10.0f, false, true), kept, Turned(6.0f)));
  // With five kept frames 15, 16, 14, 15 and 2.5 degrees away the frame is taken; 1.5 is too near.
  for (float nearest : {2.5f, 1.5f}) {
    std::vector<MarkerFrame> five = {Turned(-15), Turned(-16), Turned(14), Turned(15), Turned(nearest)};
    EXPECT_EQ(AcceptLiveFrame(5, Turned(0), five, Turned(30)), nearest == 2.5f) << nearest;
  }
}

// A model with a pelvis and a thigh calibrated on the synthetic standing trial, its hip joint,
// and the moving trial's frames as live frames.
class LiveJointTest : public ::testing::Test {
 protected:
  LiveJointTest() : trial(600, 0.0005f, 40) {
    model = livejoint::HipModel(workspace);
    previous = kw::digitizing::SetSearchRandom(&random);
  }
  ~LiveJointTest() override {
    kw::digitizing::SetSearchRandom(previous);
    g_pWorkspaceModelList = nullptr;
  }

  TargetFrameV2 LiveFrame(int f) const {
    TargetFrameV2 frame;
    for (const std::string& name : jointtrial::AllMarkers()) {
      const Vec p = trial(name, f);
      frame.records.push_back(std::isnan(p[0]) ? Record(name, kMissing, kMissing, kMissing, false) : Record(name, p[0], p[1], p[2]));
    }
    frame.SortByName();
    return frame;
  }

  Vec Location(const std::string& name) const { return livejoint::Location(*model, name); }

  jointtrial::MovingTrial trial;
  hybridtest::Workspace workspace;
  LinkModel_Hybrid* model = nullptr;
  kw::digitizing::SeededRandomSource random{11};
  kw::digitizing::IRandomSource* previous = nullptr;
};

TEST_F(LiveJointTest, HipCentreFromLiveFramesEqualsTheSearchOverThoseFrames) {
  kw::digitizing::LiveFunctionalJointsPage page;
  CProcessingLog log;
  page.log = &log;
  page.framesToCollect = 80;
  page.Activate(model, log);
  EXPECT_EQ(page.ListText(), "-1\tRHJC\n");
  ASSERT_EQ(page.joints.size(), 1u);
  EXPECT_EQ(page.joints[0].otherMarkerNames, (std::vector<std::string>{"T1", "T4", "T3", "T2"}));
  ASSERT_TRUE(page.StartCollecting({0}, log));
  // Taking the frames (where they are applied) only collects: the computation waits, due, for the
  // thread of the model's windows.
  for (int f = 1; f <= trial.Frames() && page.collecting; ++f) {
    TargetFrameV2 frame = LiveFrame(f);
    page.TakeFrame(frame);
  }
  ASSERT_TRUE(page.computationDue) << "frames accepted: " << page.state.counts[0];
  EXPECT_FALSE(page.computed);
  EXPECT_EQ(model->FindLandmark("RHJC"), nullptr);
  ASSERT_TRUE(page.CompleteComputation());
  EXPECT_FALSE(page.computationDue);
  ASSERT_TRUE(page.computed);
  EXPECT_EQ(page.ListText(), "80\tRHJC\n");
  // Eighty noisy frames place the hip within two millimetres.
  const Vec live = Location("RHJC");
  EXPECT_LT(jointtrial::Length(jointtrial::Sub(live, jointtrial::StandingHip())), 0.002f);

  // The offline search over the frames the collection kept gives the same landmark.
  std::vector<MarkerFrame> kept(page.state.frameBuffers[0].begin(), page.state.frameBuffers[0].begin() + 80);
  std::vector<kw::digitizing::JointPoint> points, directions;
  CProcessingLog searchLog;
  ASSERT_TRUE(kw::digitizing::ComputeJointCentre(searchLog, page.joints[0], kept, points, directions));
  ASSERT_TRUE(kw::digitizing::CreateFunctionalLandmarks(*model, "PELVIS", page.joints[0], points, directions));
  model->BuildModel(searchLog);
  const Vec offline = Location("RHJC");
  for (size_t i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(offline[i], live[i]);

  // Two frames are too few for the search: the landmark found before is kept, with a warning.
  page.framesToCollect = 2;
  ASSERT_TRUE(page.StartCollecting({0}, log));
  log.entries.clear();
  for (int g = 1; g <= trial.Frames() && !page.computed; ++g) {
    TargetFrameV2 frame = LiveFrame(g);
    page.UpdateFromFrame(frame);
  }
  ASSERT_TRUE(page.computed);
  EXPECT_EQ(Location("RHJC"), offline);
  bool warned = false;
  for (const auto& entry : log.entries) warned |= entry.text.find("its landmark is kept") != std::string::npos;
  EXPECT_TRUE(warned);
}

TEST_F(LiveJointTest, MissingSegmentsSkipTheirJointAndAFailedStartCountsMinusOne) {
  CFunctionalJoint ghost;
  ghost.name = "GHOST";
  ghost.trackingSegmentName = "NOPE";
  ghost.otherSegmentName = "THIGH";
  model->functionalJoints.insert(model->functionalJoints.begin(), ghost);
  std::vector<CFunctionalJoint> copies;
  CProcessingLog log;
  EXPECT_EQ(kw::digitizing::CopyModelFunctionalJoints(*model, copies, log), 1);
  ASSERT_EQ(copies.size(), 1u);  // the joint after the missing segment is still copied
  EXPECT_EQ(copies[0].name, "RHJC");
  EXPECT_EQ(log.entries.size(), 1u);

  // A start whose second selected joint has no distal segment fails; that joint counts -1 and
  // frames leave it alone.
  CFunctionalJoint broken = copies[0];
  broken.name = "BROKEN";
  broken.otherSegmentName = "NOPE";
  copies.push_back(broken);
  kw::digitizing::LiveFunctionalJointState state;
  state.counts = {0, 0};
  EXPECT_FALSE(kw::digitizing::StartLiveFunctionalJoints(model, state, copies, 10, log));
  EXPECT_EQ(state.counts, (std::vector<int32_t>{0, -1}));
  TargetFrameV2 frame = LiveFrame(1);
  EXPECT_FALSE(kw::digitizing::AddLiveFunctionalJointFrame(*model, frame, state, copies, 10, true, log));
  kw::digitizing::LiveFunctionalJointState none;
  none.counts = {0};
  EXPECT_FALSE(kw::digitizing::StartLiveFunctionalJoints(nullptr, none, copies, 10, log));
  EXPECT_EQ(none.counts, (std::vector<int32_t>{-1, -1}));
}

TEST_F(LiveJointTest, PointerOverThreeMarkersDigitisesTheLiveTip) {
  kw::digitizing::LivePointerPage page;
  double now = 0.0;
  std::vector<std::string> sounds;
  page.clock = [&] { return now; };
  page.sound = [&](const std::string& s) { sounds.push_back(s); };
  page.model = model;
  CProcessingLog log;
  page.log = &log;
  page.framesToAverage = 3;
  const auto landmark = livejoint::PelvisPointerLandmark("TIP_LM");
  page.state.landmarks.push_back(landmark);
  EXPECT_FALSE(page.IsPointerTarget("PA"));  // closed
  page.open = true;
  EXPECT_TRUE(page.IsPointerTarget("PB"));
  EXPECT_FALSE(page.IsPointerTarget("T1"));

  // The standing frame with the tip 5 cm above PC; first without the tip.
  TargetFrameV2 frame;
  for (const std::string& name : jointtrial::AllMarkers()) {
    const Vec p = jointtrial::StandingPosition(name, 1);
    frame.records.push_back(Record(name, p[0], p[1], p[2]));
  }
  const Vec pc = jointtrial::StandingPosition("PC", 1);
  const Vec tip{pc[0], pc[1], pc[2] + 0.05f};
  now = 2.0;
  page.UpdateFromFrame(frame);
  EXPECT_EQ(page.statusText, "Not enough markers visible");
  EXPECT_FALSE(page.controlsEnabled);
  frame.records.push_back(Record("Tip", tip[0], tip[1], tip[2]));
  frame.sorted = false;
  now = 2.5;  // within a second: no new prompt
  page.UpdateFromFrame(frame);
  EXPECT_EQ(page.statusText, "Pointer is visible");
  EXPECT_TRUE(page.statusGreen);
  EXPECT_EQ(sounds, (std::vector<std::string>{"SystemExclamation"}));
  page.Press();
  // Taking the frames only collects: the digitising, and its sound, wait for Complete.
  for (int k = 0; k < 3; ++k) page.TakeFrame(frame);
  EXPECT_TRUE(page.digitizeDue);
  EXPECT_TRUE(page.CompletionDue());
  EXPECT_EQ(page.created, 0);
  EXPECT_EQ(model->FindLandmark("TIP_LM"), nullptr);
  EXPECT_EQ(sounds, (std::vector<std::string>{"SystemExclamation"}));
  page.Complete();
  EXPECT_FALSE(page.CompletionDue());
  EXPECT_EQ(page.created, 1) << ::testing::PrintToString(log.entries.size());
  EXPECT_TRUE(page.state.landmarks[0].created);
  EXPECT_EQ(sounds.back(), "tada");
  model->BuildModel(log);
  const Vec found = Location("TIP_LM");
  EXPECT_LT(jointtrial::Length(jointtrial::Sub(found, tip)), 1e-4f);

  // A reference missing from the live frame: no landmark, the model untouched, a warning.
  TargetFrameV2 without = frame;
  without.records.erase(std::remove_if(without.records.begin(), without.records.end(),
                                       [](const TargetDataV2& r) { return r.GetName() == "PB"; }),
                        without.records.end());
  without.sorted = false;
  page.state.liveFrame = &without;
  CProcessingLog refusal;
  EXPECT_FALSE(kw::digitizing::DigitizeLandmarkFromLiveFrame(*model, landmark.referenceKinds, landmark.references,
                                                             page.state, "OTHER", "Tip", false, refusal));
  EXPECT_EQ(model->FindLandmark("OTHER"), nullptr);
  ASSERT_EQ(refusal.entries.size(), 1u);
}

}  // namespace
