// The sample26 walk replayed by the replay data-capture plug-in, with the standing trial's model
// and a window covering the whole trial: the real-time forms of the signal, event and metric
// commands end where the batch commands of the same pipeline end on the trial.
#include <algorithm>

#include "commands/metric/metric_commands.h"
#include "commands/signal_math/signal_math_commands.h"
#include "realtime/realtime_engine.h"
#include "realtime/replay_plugin.h"
#include "replayed_walk.h"
#include "scripted_model_road.h"
#include "kestrova_test_paths.h"

namespace road {
namespace {

using kw::realtime::testing::ReplayControls;

// Marks a sample without data. It is stored as is and a float holds it exactly, so comparing with
// == is reliable.
constexpr float kNoValue = -999999.0f;

// The same script runs twice: as a batch on the walking trial, with results in g_pDataTable, and
// frame by frame in the engine, with results in the engine's own table under kRealTimeFileName.
// The Live and Batch helpers fetch the two versions of a row by the same name for comparison.
class RealTimeProcessingRoad : public GaitSamplesRoad {
 protected:
  static void SetUpTestSuite() {
    kw::commands::AddSignalMathCommandFactories();
    kw::commands::AddMetricCommandFactories();
    GaitSamplesRoad::SetUpTestSuite();
  }
  void SetUp() override {
    GaitSamplesRoad::SetUp();
    // A skip in the base set-up returns from that function alone, so this one has to stop by
    // itself before it uses the workspace.
    if (IsSkipped()) return;
    walking_ = workspace_->Walking();
    ASSERT_NE(walking_, nullptr);
    g_pWorkspaceFileList->SetActiveFile(walking_);
    g_pWorkspaceFileList->SetSelection(WalkingPath(), false);
    ASSERT_TRUE(replay_.Found()) << "ReplayCapture not built in " << kw::realtime::testing::TestPluginFolder();
    LoadTrialIntoReplay(replay_, *walking_);
    ASSERT_TRUE(host_->LoadPluginLibrary("ReplayCapture"));
    host_->streaming = true;
    engine_.SetPluginHost(host_.get());
    engine_.SetModel(Model());
    // The trial's own force threshold goes to the engine so that platform contacts are judged by
    // the same limit in both runs.
    engine_.forceThreshold = walking_->m_ForceItems.threshold;
    // Ten frames more than the trial leave room for the two blank frames that StepTheWalk adds, so
    // the first frames of the walk are not pushed out of the window.
    engine_.graphSettings.framesToGraph = walking_->m_FrameCount + 10;
  }
  // GoogleTest also calls this after a skipped or failed set-up, so it may run when no plug-in was
  // loaded.
  void TearDown() override {
    if (host_ != nullptr) host_->ReleasePlugin();
  }
  const CRow* WalkRow(const std::string& name, int32_t type, bool processed = false, const std::string& folder = "") {
    return g_pDataTable->FindSignal(WalkingPath(), name, type, processed, folder);
  }
  // The heel height halfway between its lowest and highest value in the walk.
  float HeelThreshold() {
    const CRow* heel = WalkRow("R_HEEL", SignalTypes::TARGET);
    float low = 1e9f, high = -1e9f;
    // Samples lie frame after frame with componentsStored values each: with four per frame, z of
    // the third frame is at 2 * 4 + 2 = 10. The bound makes sure that this z exists.
    for (size_t f = 0; heel != nullptr && f * heel->componentsStored + 2 < heel->samples.size(); ++f) {
      const float z = heel->samples[f * heel->componentsStored + 2];
      // Without this skip a single gap would become the lowest height and drag the threshold far
      // below the floor.
      if (z == kNoValue) continue;
      low = std::min(low, z);
      high = std::max(high, z);
    }
    // Heights from 0.04 to 0.26 give 0.15, a level the heel crosses as it rises. If the marker is
    // missing, the two start values cancel to 0.
    return 0.5f * (low + high);
  }
  // A missing row and a row without events both come back as an empty list, so callers compare
  // sizes without a null check.
  std::vector<float> LiveEvents(const std::string& name) {
    const CRow* row = engine_.Table().FindSignal(kRealTimeFileName, name, SignalTypes::EVENT_LABEL, false, "");
    return row != nullptr ? row->samples : std::vector<float>{};
  }
  std::vector<float> BatchEvents(const std::string& name) {
    const CRow* row = WalkRow(name, SignalTypes::EVENT_LABEL);
    return row != nullptr ? row->samples : std::vector<float>{};
  }
  // The values of the live metric after its padding.
  std::vector<float> LiveMetric(const std::string& name) {
    // Dropping the padding makes index k the k-th instance, as in the batch row.
    std::vector<float> out;
    if (const CRow* row = engine_.Table().FindSignal(kRealTimeFileName, name, SignalTypes::METRIC, true, ""))
      for (const float v : row->samples)
        if (v != kNoValue) out.push_back(v);
    return out;
  }
  std::vector<float> BatchMetric(const std::string& name) {
    const CRow* row = WalkRow(name, SignalTypes::METRIC, true);
    return row != nullptr ? row->samples : std::vector<float>{};
  }
  void StepTheWalk() {
    for (int32_t frame = 1; frame <= walking_->m_FrameCount; ++frame) ASSERT_TRUE(engine_.StepFrame()) << frame;
    // Two more frames (without markers) bring the trial's last frames into the delayed records;
    // past its end the plug-in has no frame to step.
    EXPECT_FALSE(engine_.StepFrame());
    replay_.AddFrame({}, {});
    replay_.AddFrame({}, {});
    EXPECT_TRUE(engine_.StepFrame());
    EXPECT_TRUE(engine_.StepFrame());
  }

  std::unique_ptr<kw::plugins::CPluginHost> host_ = kw::realtime::testing::TestPluginHost();
  // Built from *host_, so it must stay declared after host_. The engine comes later still and is
  // destroyed first, while the host it points to is alive.
  ReplayControls replay_{*host_};
  kw::realtime::CRealTimeEngine engine_;
  ZIdCapDataFile* walking_ = nullptr;
};

// Every live event lies within one frame of a batch event of the same label, one for one.
void ExpectSameEvents(const std::vector<float>& live, const std::vector<float>& batch, float rate, const char* name) {
  // The sizes must agree before the loop, which indexes both lists by k; a mismatch ends the
  // function here.
  ASSERT_EQ(live.size(), batch.size()) << name;
  // Event times are in seconds, so one frame at a rate of 100 is 0.01, plus a little for rounding.
  for (size_t k = 0; k < live.size(); ++k) EXPECT_NEAR(live[k], batch[k], 1.0f / rate + 1e-5f) << name << " " << k;
}

TEST_F(RealTimeProcessingRoad, SignalsEventsAndMetricsEqualTheBatchPipeline) {
  // Order matters within the script: RHEEL_Z is computed before the threshold command reads it,
  // and RHEEL_UP exists before the metrics use it. RHEEL_Z has a single component, which is why
  // its threshold selects X although it holds a height. The threshold is written into the text
  // once, so both runs get the same rounded number.
  const std::string script =
      "Evaluate_Expression\n/EXPRESSION=TARGET::ORIGINAL::R_HEEL\n/RESULT_NAME=RHEEL\n/RESULT_FOLDER=PROCESSED\n;\n"
      "Evaluate_Expression\n/EXPRESSION=TARGET::ORIGINAL::R_HEEL::Z\n/RESULT_NAME=RHEEL_Z\n;\n"
      "Compute_Planar_Angle\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=R_HEEL+R_MT_1+L_HEEL\n/RESULT_NAME=FEET_ANGLE\n"
      "/PROJECTION_PLANE=XY\n;\n"
      "Event_Threshold\n/RESULT_EVENT_NAME=RHEEL_UP\n/SIGNAL_TYPES=DERIVED\n/SIGNAL_NAMES=RHEEL_Z\n"
      "/SIGNAL_FOLDER=PROCESSED\n/SELECT_X=TRUE\n/THRESHOLD=" +
      std::to_string(HeelThreshold()) +
      "\n/ON_ASCENT=TRUE\n/FRAME_WINDOW=4\n;\n"
      "Automatic_Gait_Events\n/SELECT_Z=TRUE\n;\n"
      "Metric_Time_Between_Events\n/RESULT_METRIC_NAME=HEEL_CYCLE\n/EVENT_SEQUENCE=RHEEL_UP+RHEEL_UP\n"
      "/GENERATE_MEAN_AND_STDDEV=FALSE\n;\n"
      "Metric_Frames_Between_Events\n/RESULT_METRIC_NAME=HEEL_CYCLE_FRAMES\n/EVENT_SEQUENCE=RHEEL_UP+RHEEL_UP\n"
      "/GENERATE_MEAN_AND_STDDEV=FALSE\n;\n"
      "Metric_Signal_Value_At_Event\n/SIGNAL_TYPES=DERIVED\n/SIGNAL_NAMES=RHEEL_Z\n/SIGNAL_FOLDER=PROCESSED\n"
      "/EVENT_NAME=RHEEL_UP\n/RESULT_METRIC_NAME=HEEL_AT_UP\n/GENERATE_MEAN_AND_STDDEV=FALSE\n;\n"
      "Metric_Vector_Between_Events\n/START_SIGNAL_TYPE=DERIVED\n/START_SIGNAL_NAME=RHEEL_Z\n"
      "/START_SIGNAL_FOLDER=PROCESSED\n/END_SIGNAL_TYPE=DERIVED\n/END_SIGNAL_NAME=RHEEL_Z\n/END_SIGNAL_FOLDER=PROCESSED\n"
      "/EVENT_SEQUENCE=RHEEL_UP+RHEEL_UP\n/RESULT_METRIC_NAME=HEEL_STRIDE\n/GENERATE_MEAN_AND_STDDEV=FALSE\n;\n"
      "Metric_Mean\n/SIGNAL_TYPES=DERIVED\n/SIGNAL_NAMES=RHEEL_Z\n/SIGNAL_FOLDER=PROCESSED\n"
      "/EVENT_SEQUENCE=RHEEL_UP+RHEEL_UP\n/METRIC_NAME=HEEL_MEAN\n/GENERATE_MEAN_AND_STDDEV=FALSE\n;\n"
      "Metric_Maximum\n/SIGNAL_TYPES=DERIVED\n/SIGNAL_NAMES=RHEEL_Z\n/SIGNAL_FOLDER=PROCESSED\n"
      "/EVENT_SEQUENCE=RHEEL_UP+RHEEL_UP\n/METRIC_NAME=HEEL_MAX\n/GENERATE_MEAN_AND_STDDEV=FALSE\n;\n"
      "Metric_Minimum\n/SIGNAL_TYPES=DERIVED\n/SIGNAL_NAMES=RHEEL_Z\n/SIGNAL_FOLDER=PROCESSED\n"
      "/EVENT_SEQUENCE=RHEEL_UP+RHEEL_UP\n/METRIC_NAME=HEEL_MIN\n/GENERATE_MEAN_AND_STDDEV=FALSE\n;\n"
      "Metric_Compute_Temporal_Distance\n/CALCULATE_PER_FILE=TRUE\n/CREATE_ALL_INSTANCES=TRUE\n"
      "/RHS_EVENT=RHEEL_UP\n/LHS_EVENT=LON\n/RTO_EVENT=ROFF\n/LTO_EVENT=LOFF\n;\n";
  Run(script);
  // The batch results are the reference for all that follows, so an error there ends the test.
  ASSERT_EQ(Errors(), "");
  // Loaded before the first step, so that the commands see the walk from frame 1.
  engine_.processingPipeline.LoadScriptText(script);
  StepTheWalk();
  const float rate = walking_->GetPointRate();

  // The expression and the angle, frame by frame (the window covers the trial).
  const CRow* liveHeel = engine_.Table().FindSignal(kRealTimeFileName, "RHEEL", SignalTypes::DERIVED, true, "");
  const CRow* batchHeel = WalkRow("RHEEL", SignalTypes::DERIVED, true);
  const CRow* liveAngle = engine_.Table().FindSignal(kRealTimeFileName, "FEET_ANGLE", SignalTypes::DERIVED, true, "");
  const CRow* batchAngle = WalkRow("FEET_ANGLE", SignalTypes::DERIVED, true);
  ASSERT_TRUE(liveHeel != nullptr && batchHeel != nullptr && liveAngle != nullptr && batchAngle != nullptr);
  const int32_t frames = walking_->m_FrameCount;
  // The live row may be longer than the trial, with the surplus in front. If it held 610 frames
  // for a trial of 600, the offset would be 10 and frame 1 would start at sample (10 + 1 - 1) * 3
  // = 30.
  const size_t heelOffset = liveHeel->samples.size() / 3 - static_cast<size_t>(frames);
  // The angle has one value per frame, so there is no division by 3.
  const size_t angleOffset = liveAngle->samples.size() - static_cast<size_t>(frames);
  int compared = 0;
  for (int32_t f = 1; f <= frames; ++f) {
    for (int32_t c = 0; c < 3; ++c)
      ASSERT_EQ(liveHeel->samples[(heelOffset + f - 1) * 3 + c], batchHeel->GetValue(f, c)) << "frame " << f;
    ASSERT_EQ(liveAngle->samples[angleOffset + f - 1], batchAngle->GetValue(f, 0)) << "frame " << f;
    // Adds 1 for a frame with an angle. Gaps on both sides also compare equal, so the check after
    // the loop asks for real values in over half the frames.
    compared += batchAngle->GetValue(f, 0) != kNoValue;
  }
  EXPECT_GT(compared, frames / 2);

  // The threshold events and the platform contacts.
  ASSERT_GE(BatchEvents("RHEEL_UP").size(), 2u);
  ExpectSameEvents(LiveEvents("RHEEL_UP"), BatchEvents("RHEEL_UP"), rate, "RHEEL_UP");
  for (const char* label : {"RON", "ROFF", "LON", "LOFF"}) {
    SCOPED_TRACE(label);
    ExpectSameEvents(LiveEvents(label), BatchEvents(label), rate, label);
  }
  // Two empty lists would pass the comparison above, so at least one right contact is required.
  EXPECT_FALSE(LiveEvents("RON").empty());
  // The kinematic heel strikes: at most one per stride (the right foot's strides are about a
  // second long).
  const std::vector<float> strikes = LiveEvents("RHS");
  for (size_t k = 1; k < strikes.size(); ++k) EXPECT_GT(strikes[k] - strikes[k - 1], 0.5f) << k;

  // The metrics of the same instances.
  for (const char* name : {"HEEL_CYCLE", "HEEL_CYCLE_FRAMES", "HEEL_AT_UP", "HEEL_STRIDE", "HEEL_MEAN", "HEEL_MAX",
                           "HEEL_MIN"}) {
    SCOPED_TRACE(name);
    const std::vector<float> live = LiveMetric(name), batch = BatchMetric(name);
    // Without this, a metric that neither run produced would count as equal.
    ASSERT_FALSE(batch.empty());
    ASSERT_EQ(live.size(), batch.size());
    for (size_t k = 0; k < live.size(); ++k) EXPECT_FLOAT_EQ(live[k], batch[k]) << k;
  }

  // The temporal-distance values of each live cycle or step equal the batch instances; lengths
  // come from the live poses, equal to the batch poses to rounding.
  int families = 0;
  for (const char* name : {"Right_Cycle_Time", "Cycle_Time", "Right_Stride_Length", "Stride_Length", "Stride_Width",
                           "Right_Stance_Time", "Left_Stance_Time", "Right_Swing_Time", "Right_Step_Time",
                           "Left_Step_Time", "Right_Terminal_Double_Limb_Support_Time",
                           "Right_Initial_Double_Limb_Support_Time"}) {
    SCOPED_TRACE(name);
    const CRow* batchRow = WalkRow(name, SignalTypes::METRIC, true, "TEMPORAL_DISTANCE");
    // A value the batch did not produce for this walk is passed over; the count of families after
    // the loop keeps this from hiding too much.
    if (batchRow == nullptr || batchRow->samples.empty()) continue;
    // The live row carries the suffix _Mean while the batch row has the plain name, yet its values
    // are compared one by one with the batch instances.
    const CRow* liveRow = engine_.Table().FindSignal(kRealTimeFileName, std::string(name) + "_Mean",
                                                     SignalTypes::METRIC, true, "TEMPORAL_DISTANCE");
    ASSERT_NE(liveRow, nullptr);
    std::vector<float> live;
    for (const float v : liveRow->samples)
      if (v != kNoValue) live.push_back(v);
    ASSERT_EQ(live.size(), batchRow->samples.size());
    for (size_t k = 0; k < live.size(); ++k) EXPECT_NEAR(live[k], batchRow->samples[k], 1e-5f) << k;
    ++families;
  }
  EXPECT_GE(families, 4);
  // Times alone could satisfy the count, so a stride length is required as well: it depends on the
  // poses and not just on the events.
  ASSERT_NE(WalkRow("Right_Stride_Length", SignalTypes::METRIC, true, "TEMPORAL_DISTANCE"), nullptr);
}

}  // namespace
}  // namespace road
