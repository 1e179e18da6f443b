// The tester's live rod computation over single live frames: the weight correction, the minimum
// force gate, the tip difference and the rod-to-force angle, the frames that change nothing, and
// frames taken from a rod standing tilted on a platform.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "calibration/calibration_install.h"
#include "calibration/live_rod_force.h"
#include "calibration/rod_segment.h"
#include "calibration/tester_evaluation.h"
#include "calibration/tester_model.h"
#include "core/scratch_folder.h"
#include "core/settings.h"
#include "core/text_catalogue.h"
#include "models/hybrid/hybrid_test_support.h"
#include "workspace/real_time_signals.h"

namespace {

using kw::calibration::ComputeLiveRodForce;
using kw::calibration::LiveRodForce;
using kw::calibration::LiveRodFrame;
using kw::calibration::LiveRodSetup;
using kw::calibration::LiveVector;

constexpr float kLiveNo = -999999.0f;
constexpr double kLivePi = 3.14159265358979323846;

TargetDataV2 LiveTarget(const std::string& name, LiveVector p, bool valid = true) {
  TargetDataV2 record;
  record.SetName(name);
  record.x = p[0], record.y = p[1], record.z = p[2];
  record.valid = valid ? 1 : 0;
  return record;
}

// A vertical rod with its bottom tip 3 mm and -2 mm off the centre of pressure of platform 2.
LiveRodFrame VerticalRodFrame(LiveVector force) {
  LiveRodFrame frame;
  frame.forces = {{0, 0, 0}, force};
  frame.cops = {{0, 0, 0}, {0.5f, 0.6f, 0.0f}};
  frame.targets = {LiveTarget("CALBOTTOM", {0.503f, 0.598f, 0.0f}), LiveTarget("CALTOP", {0.503f, 0.598f, 1.0f})};
  return frame;
}

void ExpectVector(const LiveVector& got, const LiveVector& want, float tolerance, const std::string& what) {
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[c], want[c], tolerance) << what << " component " << c;
}

TEST(LiveRodForce, FramesOfOnePlatform) {
  struct Case {
    std::string name;
    int32_t selection;
    LiveVector force;
    bool bottomValid;
    LiveVector wantForce;
    bool computed;  // tip difference and orientation updated
  };
  const LiveVector previous{7, 7, 7};
  const std::vector<Case> cases = {
      {"weight taken off along the upward axis", 1, {0, 0, 100}, true, {0, 0, 93.133f}, true},
      {"below the minimum force", 1, {0, 9, 12}, true, {0, 0, 0}, false},
      {"a missing force component", 1, {kLiveNo, 0, 100}, true, {0, 0, 0}, false},
      {"an invalid bottom tip", 1, {0, 0, 100}, false, {0, 0, 93.133f}, false},
      {"a force pointing down", 1, {0, 0, -100}, true, {0, 0, -106.867f}, false},
  };
  for (const Case& c : cases) {
    LiveRodSetup setup;
    setup.selection = c.selection;
    setup.mass = 1.4f;
    LiveRodFrame frame = VerticalRodFrame(c.force);
    if (!c.bottomValid) frame.targets[0].valid = 0;
    LiveRodForce out;
    out.tipDifference = previous;
    out.orientationError = 7.0f;
    ComputeLiveRodForce(setup, frame, out);
    ExpectVector(out.force, c.wantForce, 1e-3f, c.name);
    ExpectVector(out.cop, {0.5f, 0.6f, 0.0f}, 0.0f, c.name);
    if (c.computed) {
      ExpectVector(out.tipDifference, {0.003f, -0.002f, 0.0f}, 1e-6f, c.name);
      EXPECT_EQ(out.orientationError, 0.0f) << c.name;
    } else {
      ExpectVector(out.tipDifference, previous, 0.0f, c.name);
      EXPECT_EQ(out.orientationError, 7.0f) << c.name;
    }
  }
}

TEST(LiveRodForce, NoSelectionAndPlatformsPastTheFrame) {
  LiveRodSetup setup;
  LiveRodForce out;
  out.force = {1, 2, 3};
  out.cop = {4, 5, 6};
  out.tipDifference = {1, 1, 1};
  out.orientationError = 3.0f;
  // No platform chosen: a zero force, missing results, the centre of pressure kept.
  ComputeLiveRodForce(setup, VerticalRodFrame({0, 0, 100}), out);
  ExpectVector(out.force, {0, 0, 0}, 0.0f, "no selection");
  ExpectVector(out.cop, {4, 5, 6}, 0.0f, "no selection");
  ExpectVector(out.tipDifference, {kLiveNo, kLiveNo, kLiveNo}, 0.0f, "no selection");
  EXPECT_EQ(out.orientationError, kLiveNo);
  // A platform the frame does not have: nothing changes.
  setup.selection = 2;
  out.force = {1, 2, 3};
  ComputeLiveRodForce(setup, VerticalRodFrame({0, 0, 100}), out);
  ExpectVector(out.force, {1, 2, 3}, 0.0f, "past the platforms");
  ExpectVector(out.cop, {4, 5, 6}, 0.0f, "past the platforms");
}

TEST(LiveRodForce, AngleBetweenTheRodAndTheForce) {
  LiveRodSetup setup;
  setup.selection = 1;
  // A rod lying along x under a vertical force stands at right angles to it.
  LiveRodFrame frame = VerticalRodFrame({0, 0, 100});
  frame.targets[1] = LiveTarget("CALTOP", {1.503f, 0.598f, 0.0f});
  LiveRodForce out;
  ComputeLiveRodForce(setup, frame, out);
  EXPECT_NEAR(out.orientationError, 90.0f, 1e-4f);
  // A laboratory with y up takes the weight along y and still finds the rod along the force.
  setup.up = {0, 1, 0};
  setup.mass = 2.0f;
  frame.forces[1] = {0, 100, 0};
  frame.targets[1] = LiveTarget("CALTOP", {0.503f, 1.598f, 0.0f});
  ComputeLiveRodForce(setup, frame, out);
  ExpectVector(out.force, {0, 100 - 9.81f, 0}, 1e-4f, "y up");
  EXPECT_EQ(out.orientationError, 0.0f);
}

// Frames of a rod tilted 10 degrees about x, pressed with a force 1 degree further from it, its
// bottom tip circling 3 mm and -2 mm off the centre of pressure.
TEST(LiveRodForce, FramesOfATiltedRodTrial) {
  LiveRodSetup setup;
  setup.selection = 0;
  setup.mass = 1.4f;
  const double tilt = 10.0 * kLivePi / 180.0, extra = 1.0 * kLivePi / 180.0;
  const double rod[3] = {0.0, -std::sin(tilt), std::cos(tilt)};
  const double force[3] = {std::sin(extra) * rod[2], rod[1], std::cos(extra) * rod[2]};
  for (int frameIndex = 0; frameIndex < 50; ++frameIndex) {
    const double angle = 2.0 * kLivePi * frameIndex / 50.0;
    const double magnitude = 60.0 + frameIndex;
    const LiveVector bottom{static_cast<float>(0.2 + 0.01 * std::cos(angle)),
                            static_cast<float>(0.3 + 0.01 * std::sin(angle)), 0.0f};
    LiveRodFrame frame;
    frame.forces = {{static_cast<float>(magnitude * force[0]), static_cast<float>(magnitude * force[1]),
                     static_cast<float>(magnitude * force[2] + 4.905 * 1.4)}};
    frame.cops = {{bottom[0] - 0.003f, bottom[1] + 0.002f, 0.0f}};
    frame.targets = {LiveTarget("Right_Top", {0.1f, 0.2f, 0.9f}), LiveTarget("CALBOTTOM", bottom),
                     LiveTarget("CALTOP", {static_cast<float>(bottom[0] + rod[0]), static_cast<float>(bottom[1] + rod[1]),
                                       static_cast<float>(bottom[2] + rod[2])})};
    LiveRodForce out;
    ComputeLiveRodForce(setup, frame, out);
    const std::string what = "frame " + std::to_string(frameIndex);
    ExpectVector(out.tipDifference, {0.003f, -0.002f, 0.0f}, 1e-6f, what);
    EXPECT_NEAR(out.orientationError, 1.0f, 0.05f) << what;
    EXPECT_NEAR(std::sqrt(out.force[0] * out.force[0] + out.force[1] * out.force[1] + out.force[2] * out.force[2]),
                magnitude, 1e-3)
        << what;
  }
}

class LiveRodModelTest : public ::testing::Test {
 protected:
  LiveRodModelTest() {
    kw::core::SetSettingsFilePath(folder.File("Kestrova.ini"));
    CreateTextCatalogue();
    kw::calibration::InstallCalibration();
  }
  ~LiveRodModelTest() override { kw::core::SetSettingsFilePath(""); }

  ScratchFolder folder;
  hybridtest::Workspace workspace;
};

TEST_F(LiveRodModelTest, TheRodOfTheModelAndTheMinimumForceReadAfresh) {
  LinkModel_Quorvin model(g_pDataTable);
  LiveRodSetup setup;
  EXPECT_FALSE(kw::calibration::LiveRodSetupOf(model, 0, setup));
  model.initializeModel();
  model.rod->mass = 1.4f;
  model.labAxialAxis = {0, 1, 0};
  model.topLandmarkName = "TIP_UP";
  ASSERT_TRUE(kw::calibration::SetQuorvinMinimumForceText("35"));
  ASSERT_TRUE(kw::calibration::LiveRodSetupOf(model, 1, setup));
  EXPECT_EQ(kw::calibration::FindRodSegment(model), model.rod);
  EXPECT_EQ(setup.selection, 1);
  EXPECT_FLOAT_EQ(setup.mass, 1.4f);
  EXPECT_EQ(setup.up, (LiveVector{0, 1, 0}));
  EXPECT_FLOAT_EQ(setup.minimumForce, 35.0f);
  EXPECT_EQ(setup.topTip, "TIP_UP");
  EXPECT_EQ(setup.bottomTip, "CALBOTTOM");
  // The missing mass counts as none.
  model.rod->mass = kLiveNo;
  ASSERT_TRUE(kw::calibration::LiveRodSetupOf(model, 1, setup));
  EXPECT_EQ(setup.mass, 0.0f);
}

// A live engine holding one frame.
class OneFrameEngine : public IRealTimeSignals {
 public:
  CDataTable& Table() override { return table; }
  int32_t BufferedFrameCount() const override { return 1; }
  void AppendRealTimeSample(CRow&, float) override {}
  const TargetFrameV2& CurrentTargets() const override { return targets; }
  kw::workspace::RealTimeForcePlatforms* ForcePlatforms() override { return &platforms; }

  CDataTable table;
  TargetFrameV2 targets;
  kw::workspace::RealTimeForcePlatforms platforms;
};

TEST_F(LiveRodModelTest, TheDisplayDrawsTheCorrectedForceInBlue) {
  LinkModel_Quorvin model(g_pDataTable);
  model.initializeModel();
  model.rod->mass = 1.4f;
  OneFrameEngine engine;
  const LiveRodFrame frame = VerticalRodFrame({0, 0, 100});
  engine.platforms.force = frame.forces;
  engine.platforms.cop = frame.cops;
  engine.targets.records = frame.targets;
  engine.platforms.arrows.push_back({{1, 1, 1}, {0, 0, 0}, "GRAY"});
  kw::calibration::QuorvinLiveDisplay& display = kw::calibration::LiveDisplay();
  display = {};
  display.selection = 1;
  // Before the page's first activation nothing is computed or drawn.
  kw::calibration::DrawQuorvinLiveForce(engine, &model);
  ASSERT_EQ(engine.platforms.arrows.size(), 1u);
  display.display = true;
  for (int repeat = 0; repeat < 2; ++repeat) kw::calibration::DrawQuorvinLiveForce(engine, &model);
  ASSERT_EQ(engine.platforms.arrows.size(), 2u);
  EXPECT_EQ(engine.platforms.arrows[1].colour, "BLUE");
  ExpectVector(engine.platforms.arrows[1].force, {0, 0, 93.133f}, 1e-3f, "arrow");
  ExpectVector(engine.platforms.arrows[1].cop, {0.5f, 0.6f, 0.0f}, 0.0f, "arrow");
  ExpectVector(display.result.tipDifference, {0.003f, -0.002f, 0.0f}, 1e-6f, "display");
  // No platform chosen: a zero force, so the blue arrow goes; a model without a rod draws nothing.
  display.selection = -1;
  kw::calibration::DrawQuorvinLiveForce(engine, &model);
  EXPECT_EQ(engine.platforms.arrows.size(), 1u);
  display.selection = 1;
  LinkModel_Quorvin empty(g_pDataTable);
  kw::calibration::DrawQuorvinLiveForce(engine, &empty);
  EXPECT_EQ(engine.platforms.arrows.size(), 1u);
  display = {};
}

}  // namespace
