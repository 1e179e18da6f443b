// Live digitising and functional joints over the real-time engine: the synthetic hip trial and a
// pointer tip fixed to the pelvis replayed by the replay data-capture plug-in, one frame per
// fetch at the trial's rate. A hip centre collected from the live frames equals the search over
// the same frames, and a landmark digitised live equals the one digitised offline from the same
// frame.
#include <gtest/gtest.h>

#include <cmath>

#include "digitizing/functional_joint_inputs.h"
#include "digitizing/live_functional_joints.h"
#include "digitizing/live_joint_model.h"
#include "digitizing/live_pointer.h"
#include "digitizing/pointer_landmarks.h"
#include "realtime/realtime_engine.h"
#include "realtime/replay_plugin.h"
#include "kestrova_test_paths.h"

namespace road {
namespace {

using jointtrial::Vec;
using kw::realtime::testing::ReplayControls;

// At 100 frames per second, frame f carries time (f - 1) / 100, so the 600 frames run from 0 to
// 5.99 s.
constexpr int kFrames = 600;
constexpr float kRate = 100.0f;
// Fixed in pelvis coordinates, so the tip moves rigidly with the pelvis and one landmark location
// fits every frame.
const Vec kTipInPelvis{0.05f, 0.02f, 0.2f};

// Loads the whole trial into the replay plug-in before a test starts; the tests then pull it
// through the engine one StepFrame at a time and hand each frame to a page.
class LiveDigitizingRoad : public ::testing::Test {
 protected:
  LiveDigitizingRoad() : trial(kFrames, 0.0005f, 40) {}
  void SetUp() override {
    model = livejoint::HipModel(workspace);
    // The search draws from a seeded source, so runs repeat. The earlier source is kept because
    // random dies with the fixture and TearDown has to put the old one back.
    previous = kw::digitizing::SetSearchRandom(&random);
    ASSERT_TRUE(replay.Found()) << "ReplayCapture not built in " << kw::realtime::testing::TestPluginFolder();
    replay.Clear();
    replay.SetRate(kRate);
    replay.SetConversion(1.0f);
    for (int f = 1; f <= kFrames; ++f) {
      const float time = static_cast<float>(f - 1) / kRate;
      std::vector<KestrovaTargetDataV2> targets;
      for (const std::string& name : jointtrial::AllMarkers()) {
        const Vec p = trial(name, f);
        // A marker whose x is NaN in the trial is still sent, with -999999 coordinates and -1 as
        // the fifth value, so each frame lists the same targets in the same order.
        targets.push_back(std::isnan(p[0]) ? kw::realtime::testing::PluginTarget(name, -999999.0f, -999999.0f, -999999.0f, -1.0f, time)
                                           : kw::realtime::testing::PluginTarget(name, p[0], p[1], p[2], 0.0f, time));
      }
      const Vec tip = Tip(f);
      targets.push_back(kw::realtime::testing::PluginTarget("Tip", tip[0], tip[1], tip[2], 0.0f, time));
      replay.AddFrame(targets, {});
    }
    ASSERT_TRUE(host->LoadPluginLibrary("ReplayCapture"));
    host->streaming = true;
    engine.SetPluginHost(host.get());
    engine.SetModel(model);
  }
  void TearDown() override {
    host->ReleasePlugin();
    kw::digitizing::SetSearchRandom(previous);
    g_pWorkspaceModelList = nullptr;
  }

  // f counts from 1 as the replayed frames do, while PoseAt counts from 0: Tip(7) uses PoseAt(6,
  // 600). The offset is rotated first, then moved by the pelvis position.
  static Vec Tip(int f) {
    const jointtrial::Frame pose = jointtrial::PoseAt(f - 1, kFrames);
    return jointtrial::Add(jointtrial::Apply(pose.pelvisR, kTipInPelvis), pose.pelvisT);
  }

  jointtrial::MovingTrial trial;
  hybridtest::Workspace workspace;
  LinkModel_Hybrid* model = nullptr;
  kw::digitizing::SeededRandomSource random{11};
  kw::digitizing::IRandomSource* previous = nullptr;
  // Declared before replay, which is constructed from *host; members are initialised in
  // declaration order.
  std::unique_ptr<kw::plugins::CPluginHost> host = kw::realtime::testing::TestPluginHost();
  ReplayControls replay{*host};
  kw::realtime::CRealTimeEngine engine;
};

TEST_F(LiveDigitizingRoad, HipCentreFromStreamedFramesEqualsTheSearchOverThem) {
  kw::digitizing::LiveFunctionalJointsPage page;
  CProcessingLog log;
  page.log = &log;
  page.framesToCollect = 80;
  page.Activate(model, log);
  ASSERT_TRUE(page.StartCollecting({0}, log));
  // Stops at the frame that completes the computation; if 600 frames are not enough, the assertion
  // after the loop reports the page's list.
  for (int f = 1; f <= kFrames && !page.computed; ++f) {
    ASSERT_TRUE(engine.StepFrame()) << f;
    page.UpdateFromEngine(engine);
  }
  ASSERT_TRUE(page.computed) << page.ListText();
  // Copied now, because the offline pass below creates the landmarks of the same joint in the same
  // model again.
  const Vec live = livejoint::Location(*model, "RHJC");
  EXPECT_LT(jointtrial::Length(jointtrial::Sub(live, jointtrial::StandingHip())), 0.002f);

  // Exactly the 80 frames asked for, taken from the front of the buffer.
  std::vector<kw::digitizing::MarkerFrame> kept(page.state.frameBuffers[0].begin(), page.state.frameBuffers[0].begin() + 80);
  std::vector<kw::digitizing::JointPoint> points, directions;
  ASSERT_TRUE(kw::digitizing::ComputeJointCentre(log, page.joints[0], kept, points, directions));
  ASSERT_TRUE(kw::digitizing::CreateFunctionalLandmarks(*model, "PELVIS", page.joints[0], points, directions));
  // Rebuilt before reading, so that offline comes from the landmarks just created.
  model->BuildModel(log);
  const Vec offline = livejoint::Location(*model, "RHJC");
  // EXPECT_FLOAT_EQ allows 4 units in the last place, far tighter than the 0.002 allowed against
  // the true hip.
  for (size_t i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(offline[i], live[i]);
}

TEST_F(LiveDigitizingRoad, PointerLandmarkEqualsOfflineDigitisingOfTheSameFrame) {
  kw::digitizing::LivePointerPage page;
  page.model = model;
  page.open = true;
  page.framesToAverage = 3;
  page.sound = [](const std::string&) {};
  CProcessingLog log;
  page.log = &log;
  const auto landmark = livejoint::PelvisPointerLandmark("LIVE_LM");
  page.state.landmarks.push_back(landmark);
  // The page is a local, so its address must not stay installed beyond this test.
  auto* previousPage = kw::digitizing::InstallLivePointerPage(&page);
  EXPECT_TRUE(kw::digitizing::IsPointerTarget("PC"));
  // Pressed at frame 5: frames 5, 6 and 7 are stored, the landmark is digitised at frame 7.
  for (int f = 1; f <= 10; ++f) {
    ASSERT_TRUE(engine.StepFrame()) << f;
    // Pressed between the step and the update, so frame 5 itself is the first one stored; a press
    // after the update would begin with frame 6.
    if (f == 5) page.Press();
    page.UpdateFromEngine(engine);
    EXPECT_EQ(page.statusText, "Pointer is visible") << f;
  }
  kw::digitizing::InstallLivePointerPage(previousPage);
  // Frames 8 to 10 ran after the landmark was made, so a count of 1 also shows that one press does
  // not digitise twice.
  ASSERT_EQ(page.created, 1);

  float positions[9], tip[3];
  for (int k = 0; k < 3; ++k) {
    // Three markers packed as x, y, z: marker k fills positions[3k] to positions[3k + 2], the last
    // one 6 to 8. Frame 7 alone is used, not a mean of frames 5 to 7.
    const Vec p = trial(landmark.references[k], 7);
    std::copy(p.begin(), p.end(), positions + 3 * k);
  }
  const Vec t = Tip(7);
  std::copy(t.begin(), t.end(), tip);
  ASSERT_TRUE(kw::digitizing::CreateLandmarkFromPointerTip(*model, "OFFLINE_LM", landmark.references, landmark.referenceKinds,
                                                           positions, tip, false));
  model->BuildModel(log);
  const Vec live = livejoint::Location(*model, "LIVE_LM");
  const Vec offline = livejoint::Location(*model, "OFFLINE_LM");
  for (size_t i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(live[i], offline[i]);
  // The landmark follows the pelvis: at the standing pose it lies at the tip's place there.
  const jointtrial::Frame standing = jointtrial::PoseAt(-1, 1);
  const Vec expected = jointtrial::Add(jointtrial::Apply(standing.pelvisR, kTipInPelvis), standing.pelvisT);
  // Looser than the comparison above, since this one is against the exact pose and not against a
  // landmark made from the same marker positions.
  EXPECT_LT(jointtrial::Length(jointtrial::Sub(live, expected)), 0.003f);
}

}  // namespace
}  // namespace road
