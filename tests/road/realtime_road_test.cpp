// The sample26 walk replayed by the replay data-capture plug-in into the real-time engine, one frame
// per fetch with the trial's own times, its markers, its analog frames and its platforms' force
// parameters: the live platforms equal the batch force-platform signals frame by frame, the
// model-based signals the real-time pipeline computes equal the batch signals of their frame, the
// proximal-end loads follow the batch kinetics, and the force commands in the pipeline change the
// live platforms.
#include <cstring>

#include "commands/force/force_commands.h"
#include "realtime/realtime_engine.h"
#include "realtime/replay_plugin.h"
#include "replayed_walk.h"
#include "scripted_model_road.h"
#include "kestrova_test_paths.h"

namespace road {
namespace {

using kw::realtime::testing::ReplayControls;

constexpr float kMissing = -999999.0f;

const CRow* WalkRow(const std::string& name, int32_t type, bool processed = false, const std::string& folder = "") {
  return g_pDataTable->FindSignal(WalkingPath(), name, type, processed, folder);
}

// The three values of a row at a frame of the walk (the first sample of the frame for the rows
// at the analog rate).
std::array<float, 3> BatchAt(const CRow* row, int32_t frame, int32_t samplesPerFrame = 1) {
  if (row == nullptr || row->componentsStored < 3) return {kMissing, kMissing, kMissing};
  const size_t at = static_cast<size_t>(frame - 1) * static_cast<size_t>(samplesPerFrame) *
                    static_cast<size_t>(row->componentsStored);
  if (at + 3 > row->samples.size()) return {kMissing, kMissing, kMissing};
  return {row->samples[at], row->samples[at + 1], row->samples[at + 2]};
}

// The newest three values of a REAL_TIME row.
std::array<float, 3> Newest(const CRow* row) {
  if (row == nullptr || row->samples.size() < 3) return {kMissing, kMissing, kMissing};
  const size_t n = row->samples.size();
  return {row->samples[n - 3], row->samples[n - 2], row->samples[n - 1]};
}

class RealTimeRoad : public ScriptedModelRoad {
 protected:
  static void SetUpTestSuite() {
    kw::models::AddModelBasedDataCommandFactories();
    kw::force::AddForceCommandFactories();
    ScriptedModelRoad::SetUpTestSuite();
  }
  void SetUp() override {
    ScriptedModelRoad::SetUp();
    if (IsSkipped()) return;
    walking_ = workspace_->Walking();
    ASSERT_NE(walking_, nullptr);
    g_pWorkspaceFileList->SetActiveFile(walking_);
    ASSERT_TRUE(replay_.Found()) << "ReplayCapture not built in " << kw::realtime::testing::TestPluginFolder();
    LoadTrialIntoReplay(replay_, *walking_);
    ASSERT_TRUE(host_->LoadPluginLibrary("ReplayCapture"));
    host_->streaming = true;
    engine_.SetPluginHost(host_.get());
    engine_.SetModel(Model());
    engine_.forceThreshold = walking_->m_ForceItems.threshold;
    samplesPerFrame_ = std::max<int32_t>(walking_->m_AnalogSamplesPerFrame, 1);
  }
  void TearDown() override {
    if (host_ != nullptr) host_->ReleasePlugin();
  }

  // Streams the whole walk: from the second frame (the first one's forces come before the
  // pipeline runs) each live platform's vertical force equals the batch one and its centre of
  // pressure the batch one moved by the platform's (x, y) shift. The frames compared, summed over
  // the platforms.
  int StreamWithMovedCentres(const std::array<std::array<float, 2>, 2>& shift) {
    int compared = 0;
    for (int32_t frame = 1; frame <= walking_->m_FrameCount; ++frame) {
      EXPECT_TRUE(engine_.StepFrame()) << frame;
      if (frame == 1) continue;
      for (size_t p = 0; p < 2; ++p) {
        const std::string name = "FP" + std::to_string(p + 1);
        const auto force = BatchAt(WalkRow(name, SignalTypes::FORCE), frame, samplesPerFrame_);
        const auto cop = BatchAt(WalkRow(name, SignalTypes::COFP), frame, samplesPerFrame_);
        EXPECT_FLOAT_EQ(engine_.forcePlatforms.force[p][2], force[2]) << name << " frame " << frame;
        if (cop[0] == kMissing) continue;
        for (size_t a = 0; a < 2; ++a)
          EXPECT_NEAR(engine_.forcePlatforms.cop[p][a], cop[a] + shift[p][a], 1e-5f) << name << " frame " << frame;
        ++compared;
      }
    }
    return compared;
  }

  std::unique_ptr<kw::plugins::CPluginHost> host_ = kw::realtime::testing::TestPluginHost();
  ReplayControls replay_{*host_};
  kw::realtime::CRealTimeEngine engine_;
  ZIdCapDataFile* walking_ = nullptr;
  int32_t samplesPerFrame_ = 1;
};

// Each frame's live platform force and centre of pressure are the batch FORCE and COFP signals'
// first sample of that frame, in float32; so is the free moment.
TEST_F(RealTimeRoad, LivePlatformsEqualTheBatchPlatformSignals) {
  const int32_t platforms = walking_->m_ForceItems.used;
  ASSERT_GE(platforms, 1);
  int loaded = 0;
  for (int32_t frame = 1; frame <= walking_->m_FrameCount; ++frame) {
    ASSERT_TRUE(engine_.StepFrame()) << frame;
    ASSERT_EQ(engine_.frameNumber, frame);
    ASSERT_EQ(engine_.forcePlatforms.force.size(), static_cast<size_t>(platforms));
    for (int32_t p = 0; p < platforms; ++p) {
      const std::string name = "FP" + std::to_string(p + 1);
      const auto force = BatchAt(WalkRow(name, SignalTypes::FORCE), frame, samplesPerFrame_);
      const auto cop = BatchAt(WalkRow(name, SignalTypes::COFP), frame, samplesPerFrame_);
      const auto moment = BatchAt(WalkRow(name, SignalTypes::FREEMOMENT), frame, samplesPerFrame_);
      for (size_t k = 0; k < 3; ++k) {
        ASSERT_FLOAT_EQ(engine_.forcePlatforms.force[static_cast<size_t>(p)][k], force[k]) << name << " frame " << frame;
        ASSERT_FLOAT_EQ(engine_.forcePlatforms.cop[static_cast<size_t>(p)][k], cop[k]) << name << " frame " << frame;
        ASSERT_FLOAT_EQ(engine_.forcePlatforms.freeMoment[static_cast<size_t>(p)][k], moment[k]) << name << " frame " << frame;
      }
      loaded += cop[0] != kMissing;
    }
  }
  EXPECT_GT(loaded, 20);  // the walk steps on the plates
  EXPECT_EQ(replay_.FramesServed(), walking_->m_FrameCount);
  // Past the replay's end the plug-in has no new frame: nothing is stepped, the last one stays.
  EXPECT_FALSE(engine_.StepFrame());
  EXPECT_FALSE(engine_.CurrentTargets().records.empty());
  EXPECT_EQ(engine_.frameNumber, walking_->m_FrameCount);
}

// Compute_Model_Based_Data in the real-time pipeline: each step appends the values of the frame two
// behind the newest, and they equal the batch signal of that frame (the live poses equal the batch
// poses to rounding). The knee's proximal-end force and moment follow the batch kinetics: both take
// the same central differences, which raise the poses' rounding (1e-5) by the frame rate squared,
// so the loads agree to 0.1 N and 0.5 N m where the walk's peaks are near 1000 N and 175 N m.
constexpr float kForceTolerance = 0.1f;
constexpr float kMomentTolerance = 0.5f;

TEST_F(RealTimeRoad, ModelBasedSignalsOfTheLiveFramesEqualTheBatchSignals) {
  const std::string definitions =
      "Compute_Model_Based_Data\n/RESULT_NAME=LIVE_KNEE_ANGLE\n/FUNCTION=JOINT_ANGLE\n/SEGMENT=RSK\n"
      "/REFERENCE_SEGMENT=RTH\n/RESOLUTION_COORDINATE_SYSTEM=\n/AXIS1=X\n/AXIS2=Y\n/AXIS3=Z\n;\n"
      "Compute_Model_Based_Data\n/RESULT_NAME=LIVE_FOOT_ORIGIN\n/FUNCTION=SEG_PROXIMAL_JOINT\n/SEGMENT=RFT\n"
      "/REFERENCE_SEGMENT=LAB\n/RESOLUTION_COORDINATE_SYSTEM=LAB\n/AXIS1=X\n/AXIS2=Y\n/AXIS3=Z\n;\n"
      "Compute_Model_Based_Data\n/RESULT_NAME=LIVE_KNEE_FORCE\n/FUNCTION=JOINT_FORCE\n/SEGMENT=RSK\n"
      "/REFERENCE_SEGMENT=LAB\n/RESOLUTION_COORDINATE_SYSTEM=LAB\n/AXIS1=X\n/AXIS2=Y\n/AXIS3=Z\n;\n"
      "Compute_Model_Based_Data\n/RESULT_NAME=LIVE_KNEE_MOMENT\n/FUNCTION=JOINT_MOMENT\n/SEGMENT=RSK\n"
      "/REFERENCE_SEGMENT=LAB\n/RESOLUTION_COORDINATE_SYSTEM=LAB\n/AXIS1=X\n/AXIS2=Y\n/AXIS3=Z\n;\n";
  g_pWorkspaceFileList->SetSelection(WalkingPath(), false);
  Run(definitions);
  ASSERT_EQ(Errors(), "");
  engine_.processingPipeline.LoadScriptText(definitions);
  engine_.processingPipeline.RealTime = true;

  const auto live = [this](const char* name) {
    return engine_.Table().FindSignal(kRealTimeFileName, name, SignalTypes::LINK_MODEL_BASED, false, "");
  };
  const auto batch = [](const char* name) { return WalkRow(name, SignalTypes::LINK_MODEL_BASED); };
  int angles = 0, loads = 0;
  for (int32_t frame = 1; frame <= walking_->m_FrameCount; ++frame) {
    ASSERT_TRUE(engine_.StepFrame()) << frame;
    const int32_t shown = frame - 2;
    if (shown < 3 || shown > walking_->m_FrameCount - 2) continue;
    const auto liveAngle = Newest(live("LIVE_KNEE_ANGLE"));
    const auto batchAngle = BatchAt(batch("LIVE_KNEE_ANGLE"), shown);
    const auto liveOrigin = Newest(live("LIVE_FOOT_ORIGIN"));
    const auto batchOrigin = BatchAt(batch("LIVE_FOOT_ORIGIN"), shown);
    for (size_t k = 0; k < 3; ++k) {
      // A frame without the pose appends nothing (the graph shows the gap).
      if (batchAngle[k] == kMissing) continue;
      EXPECT_NEAR(liveAngle[k], batchAngle[k], 1e-3f) << "frame " << shown << " axis " << k;
      EXPECT_NEAR(liveOrigin[k], batchOrigin[k], 1e-5f) << "frame " << shown << " axis " << k;
      ++angles;
    }
    const auto liveForce = Newest(live("LIVE_KNEE_FORCE")), batchForce = BatchAt(batch("LIVE_KNEE_FORCE"), shown);
    const auto liveMoment = Newest(live("LIVE_KNEE_MOMENT")), batchMoment = BatchAt(batch("LIVE_KNEE_MOMENT"), shown);
    if (batchForce[0] == kMissing || liveForce[0] == kMissing || batchMoment[0] == kMissing ||
        liveMoment[0] == kMissing)
      continue;
    for (size_t k = 0; k < 3; ++k) {
      EXPECT_NEAR(liveForce[k], batchForce[k], kForceTolerance) << "frame " << shown << " axis " << k;
      EXPECT_NEAR(liveMoment[k], batchMoment[k], kMomentTolerance) << "frame " << shown << " axis " << k;
    }
    ++loads;
  }
  EXPECT_GT(angles, 3 * 100);
  EXPECT_GT(loads, 100);
}

// The force commands in the real-time pipeline take the live platforms over from the plug-in.
// Modify_Force_Platform_Parameters with the trial's corners moved 100 mm along x (in the plug-in's
// millimetres) moves every later frame's centres of pressure 0.1 m along x and leaves the forces;
// Update_Force_Corners with four landmarks of the pelvis gives the first platform their locations.
TEST_F(RealTimeRoad, ForceCommandsInThePipelineChangeTheLivePlatforms) {
  const CForceItems& file = walking_->m_ForceItems;
  ASSERT_EQ(file.used, 2);
  std::string corners;
  for (int k = 0; k < 4; ++k) {
    corners += "/FP_CORNER" + std::to_string(k + 1) + "=";
    for (size_t p = 0; p < 2; ++p)
      for (int a = 0; a < 3; ++a)
        corners += FormatStdString("%s%.6f", p + a > 0 ? "+" : "",
                                   1000.0 * file.items[p].corners[k][a] + (a == 0 ? 100.0 : 0.0));
    corners += "\n";
  }
  engine_.processingPipeline.LoadScriptText("Modify_Force_Platform_Parameters\n/FP_USED=2\n" + corners + ";\n");
  ASSERT_EQ(engine_.processingPipeline.Commands.size(), 1u);
  EXPECT_GT(StreamWithMovedCentres({{{0.1f, 0.0f}, {0.1f, 0.0f}}}), 20);
  EXPECT_EQ(engine_.forcePlatforms.source, kw::workspace::kForcesAsCommandsSet);

  // Four landmarks of the pelvis at the corners of a 0.2 x 0.2 m square of its own x-y plane.
  const char* squareCorners[4][3] = {{"PLATE_1", "0.1", "0.2"}, {"PLATE_2", "-0.1", "0.2"}, {"PLATE_3", "-0.1", "0.4"},
                                     {"PLATE_4", "0.1", "0.4"}};
  for (const auto& corner : squareCorners)
    Run(std::string("Add_Landmark\n/LANDMARK_NAME=") + corner[0] + "\n/SEGMENT_NAME=RPV\n/USE_PERCENTAGE=FALSE\n/MCSX=" +
        corner[1] + "\n/MCSY=" + corner[2] + "\n/MCSZ=0\n;\n");
  Run("Build_Model\n;\n");
  engine_.processingPipeline.DeleteCommands();
  engine_.processingPipeline.LoadScriptText(
      "Update_Force_Corners\n/FORCE_OBJECT_NAMES=FP1\n/CORNER_LANDMARK_1=PLATE_1\n/CORNER_LANDMARK_2=PLATE_2\n"
      "/CORNER_LANDMARK_3=PLATE_3\n/CORNER_LANDMARK_4=PLATE_4\n;\n");
  // A frame without markers after the walk.
  replay_.AddFrame({}, {});
  ASSERT_TRUE(engine_.StepFrame());
  std::array<std::array<float, 3>, 4> placed{};
  for (size_t k = 0; k < 4; ++k) ASSERT_TRUE(Model()->GetLandmarkStaticLocation(squareCorners[k][0], placed[k]));
  for (const auto& corner : squareCorners) Model()->RemoveLandmark(corner[0]);
  Run("Build_Model\n;\n");
  const CForceItem& first = engine_.forcePlatforms.platforms.items[0];
  for (size_t k = 0; k < 4; ++k)
    for (size_t a = 0; a < 3; ++a) EXPECT_EQ(first.corners[k][a], placed[k][a]) << k << " " << a;
  EXPECT_NEAR(engine_.forcePlatforms.platforms.items[1].corners[0][0], file.items[1].corners[0][0] + 0.1f, 1e-6f);
}

// Modify_One_Force_Platform in the real-time pipeline replaces the second live platform with the
// trial's own parameters (millimetres) and its corners 100 mm further along y: every later frame's
// centre of pressure of that platform moves 0.1 m along y, its forces stay those of the batch
// (the stream's zero offsets and channel scales are kept), and the first platform is untouched.
TEST_F(RealTimeRoad, ModifyOnePlatformInThePipelineMovesOneLivePlatform) {
  const CForceItems& file = walking_->m_ForceItems;
  ASSERT_EQ(file.used, 2);
  const CForceItem& second = file.items[1];
  ASSERT_LE(second.type, 3);  // no matrix to carry
  std::string text = FormatStdString("Modify_One_Force_Platform\n/FP_SELECTED=2\n/FP_TYPE=%d\n/FP_CHANNEL=", second.type);
  for (int c = 0; c < GetForcePlatformChannelCount(6, second.type); ++c)
    text += FormatStdString("%s%d", c > 0 ? "+" : "", second.channels[c]);
  text += FormatStdString("\n/FP_ORIGIN=%.9g+%.9g+%.9g\n/FP_ZEROS=%d+%d\n", 1000.0 * second.origin[0],
                          1000.0 * second.origin[1], 1000.0 * second.origin[2], second.zeroRange[0], second.zeroRange[1]);
  for (int k = 0; k < 4; ++k)
    text += FormatStdString("/FP_CORNER%d=%.6f+%.6f+%.6f\n", k + 1, 1000.0 * second.corners[k][0],
                            1000.0 * second.corners[k][1] + 100.0, 1000.0 * second.corners[k][2]);
  engine_.processingPipeline.LoadScriptText(text + ";\n");
  ASSERT_EQ(engine_.processingPipeline.Commands.size(), 1u);
  EXPECT_GT(StreamWithMovedCentres({{{0.0f, 0.0f}, {0.0f, 0.1f}}}), 20);
  EXPECT_EQ(engine_.forcePlatforms.platforms.used, 2);
}

}  // namespace
}  // namespace road
