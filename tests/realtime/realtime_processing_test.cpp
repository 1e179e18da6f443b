// The real-time forms of the signal, event and metric commands in the engine's processing
// pipeline, one synthetic frame per step at 100 Hz: the live rows end at the delayed frame, the
// threshold events land once on the crossing frame, and the metrics take the values of the
// instances that completed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "commands/event_creation/event_creation_commands.h"
#include "commands/metric/metric_commands.h"
#include "commands/signal_math/signal_math_commands.h"
#include "core/text_catalogue.h"
#include "data/data_table.h"
#include "data/row.h"
#include "data/signal_types.h"
#include "fake_transport.h"
#include "pipeline/command_catalogue.h"
#include "realtime/realtime_engine.h"

namespace kw::realtime {
namespace {

using testing::Target;

constexpr float kRate = 100.0f;
constexpr float kNone = -999999.0f;

class RealTimeProcessingTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    CreateTextCatalogue();
    kw::commands::AddSignalMathCommandFactories();
    kw::events::AddEventCreationCommandFactories();
    kw::commands::AddMetricCommandFactories();
    catalogue_ = new CCommandCatalogue;
    RegisterAllCommands(*catalogue_);
  }
  static void TearDownTestSuite() {
    delete catalogue_;
    catalogue_ = nullptr;
  }
  RealTimeProcessingTest() {
    engine.SetModel(nullptr);
    engine.cameraFrameRate = kRate;
    engine.graphSettings.framesToGraph = 50;
  }

  void Load(const std::string& script) {
    engine.processingPipeline.LoadScriptText(script);
    ASSERT_FALSE(engine.processingPipeline.Commands.empty());
  }
  // Frame f (1-based) of the stream with the given markers.
  void Step(int32_t frame, const std::vector<TargetDataV2>& targets) {
    engine.currentTargets.records = targets;
    engine.currentTargets.sorted = false;
    engine.NumberFrame((frame - 1) / static_cast<double>(kRate));
    engine.ApplyFrame(nullptr);
  }
  const CRow* Live(const std::string& name, int32_t type, bool processed = true) {
    return engine.Table().FindSignal(kRealTimeFileName, name, type, processed, "");
  }
  std::vector<float> Events(const std::string& name) {
    const CRow* row = Live(name, SignalTypes::EVENT_LABEL, false);
    return row != nullptr ? row->samples : std::vector<float>{};
  }
  // The values of a live metric other than -999999.
  std::vector<float> Values(const std::string& name) {
    std::vector<float> out;
    if (const CRow* row = Live(name, SignalTypes::METRIC))
      for (const float v : row->samples)
        if (v != kNone) out.push_back(v);
    return out;
  }

  static CCommandCatalogue* catalogue_;
  CRealTimeEngine engine;
};

CCommandCatalogue* RealTimeProcessingTest::catalogue_ = nullptr;

const char* const kHeel =
    "Evaluate_Expression\n/EXPRESSION=TARGET::ORIGINAL::HEEL\n/RESULT_NAME=HEEL_POS\n/RESULT_FOLDER=PROCESSED\n;\n";

std::string Threshold(const std::string& extra) {
  return "Event_Threshold\n/RESULT_EVENT_NAME=UP\n/SIGNAL_TYPES=DERIVED\n/SIGNAL_NAMES=HEEL_POS\n"
         "/SIGNAL_FOLDER=PROCESSED\n/SELECT_Z=TRUE\n/THRESHOLD=0.5\n/FRAME_WINDOW=2\n" +
         extra + ";\n";
}

// The live row's newest frame is the frame two before the newest (the pipeline's delayed
// records); the row starts as a window of missing frames, and a two-component result reshapes it.
TEST_F(RealTimeProcessingTest, ExpressionRowsEndAtTheDelayedFrame) {
  Load(std::string(kHeel) +
       "Evaluate_Expression\n/EXPRESSION=TARGET::ORIGINAL::HEEL/2\n/RESULT_NAME=HALF\n;\n"
       "Evaluate_Expression\n/EXPRESSION=TARGET::ORIGINAL::HEEL::Y\n/RESULT_NAME=HEEL_Y\n;\n");
  for (int32_t f = 1; f <= 10; ++f) Step(f, {Target("HEEL", 1.0f * f, 2.0f * f, 3.0f * f)});
  const CRow* row = Live("HEEL_POS", SignalTypes::DERIVED);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->componentsUsed, 3);
  ASSERT_EQ(row->samples.size(), 150u);
  const size_t n = row->samples.size();
  EXPECT_FLOAT_EQ(row->samples[n - 3], 8.0f);
  EXPECT_FLOAT_EQ(row->samples[n - 1], 24.0f);
  EXPECT_FLOAT_EQ(row->samples[n - 4], 21.0f);  // frame 7's Z
  // Frames before the first delayed frame are missing.
  EXPECT_FLOAT_EQ(row->samples[n - 3 * 9], kNone);
  const CRow* half = Live("HALF", SignalTypes::DERIVED);
  ASSERT_NE(half, nullptr);
  EXPECT_FLOAT_EQ(half->samples.back(), 12.0f);
  // A one-component result reshapes its row once and keeps its frames.
  const CRow* y = Live("HEEL_Y", SignalTypes::DERIVED);
  ASSERT_NE(y, nullptr);
  EXPECT_EQ(y->componentsUsed, 1);
  ASSERT_EQ(y->samples.size(), 50u);
  EXPECT_EQ(y->samples[49], 16.0f);
  EXPECT_EQ(y->samples[48], 14.0f);
  // A missing marker gives missing values, not a stale frame.
  Step(11, {});
  Step(12, {});
  Step(13, {});
  EXPECT_FLOAT_EQ(Live("HEEL_POS", SignalTypes::DERIVED)->samples.back(), kNone);
}

TEST_F(RealTimeProcessingTest, PlanarAngleOfTheLiveMarkers) {
  Load("Compute_Planar_Angle\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=A+B+C\n/RESULT_NAME=ANGLE\n"
       "/PROJECTION_PLANE=XY\n;\n"
       "Compute_Planar_Angle\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=A+A+C\n/RESULT_NAME=NONE\n/PROJECTION_PLANE=3D\n;\n");
  for (int32_t f = 1; f <= 3; ++f) Step(f, {Target("A", 1, 0, 0), Target("B", 0, 0, 0), Target("C", 0, 1, 5)});
  const CRow* angle = Live("ANGLE", SignalTypes::DERIVED);
  ASSERT_NE(angle, nullptr);
  EXPECT_EQ(angle->samples.size(), 50u);
  EXPECT_NEAR(angle->samples.back(), 90.0f, 1e-4);
  // A vector that vanishes gives no angle.
  EXPECT_FLOAT_EQ(Live("NONE", SignalTypes::DERIVED)->samples.back(), kNone);
}

struct ThresholdCase {
  const char* name;
  std::string extra;
  std::vector<int32_t> eventFrames;
};

// A heel height that rises through 0.5 at frame 20 and falls through it at frame 30.
TEST_F(RealTimeProcessingTest, ThresholdEventsLandOnceOnTheCrossingFrame) {
  const std::vector<ThresholdCase> cases = {
      {"rising", "/ON_ASCENT=TRUE\n", {20}},
      {"both directions when neither is set", "", {20, 30}},
      {"falling", "/ON_DESCENT=TRUE\n", {30}},
      {"two valid frames after the crossing", "/ON_ASCENT=TRUE\n/FRAME_OFFSET=2\n", {22}},
      {"guard after", "/ON_ASCENT=TRUE\n/ENSURE_RANGE_FRAMES_AFTER_THRESHOLD_CROSSING=TRUE\n", {20}},
  };
  for (const ThresholdCase& c : cases) {
    SCOPED_TRACE(c.name);
    engine.processingPipeline.DeleteCommands();
    engine.Table().DeleteTypeInFile(kRealTimeFileName, SignalTypes::EVENT_LABEL);
    engine.Reset();
    Load(std::string(kHeel) + Threshold(c.extra));
    for (int32_t f = 1; f <= 45; ++f) {
      const float z = f >= 20 && f < 30 ? 0.8f : 0.1f;
      Step(f, {Target("HEEL", 0, 0, z)});
    }
    std::vector<float> expected;
    for (const int32_t frame : c.eventFrames) expected.push_back((frame - 1) / kRate);
    const std::vector<float> events = Events("UP");
    ASSERT_EQ(events.size(), expected.size());
    for (size_t k = 0; k < events.size(); ++k) EXPECT_NEAR(events[k], expected[k], 1e-5) << k;
  }
}

// A crossing older than the window leaves the label; a Z selection on a one-component signal
// searches nothing.
TEST_F(RealTimeProcessingTest, ThresholdLabelForgetsCrossingsOlderThanTheWindow) {
  Load(std::string(kHeel) + Threshold("/ON_ASCENT=TRUE\n") +
       "Evaluate_Expression\n/EXPRESSION=1\n/RESULT_NAME=ONE\n;\n"
       "Event_Threshold\n/RESULT_EVENT_NAME=NEVER\n/SIGNAL_TYPES=DERIVED\n/SIGNAL_NAMES=ONE\n"
       "/SIGNAL_FOLDER=PROCESSED\n/SELECT_Z=TRUE\n/THRESHOLD=0\n;\n");
  for (int32_t f = 1; f <= 30; ++f) Step(f, {Target("HEEL", 0, 0, f >= 20 ? 0.8f : 0.1f)});
  EXPECT_EQ(Events("UP").size(), 1u);
  for (int32_t f = 31; f <= 80; ++f) Step(f, {Target("HEEL", 0, 0, 0.8f)});
  EXPECT_TRUE(Events("UP").empty());
  EXPECT_TRUE(Events("NEVER").empty());
}

// A gait-like step: the heel height crosses 0.5 upwards every 25 frames. The durations, the
// values at the events and the statistics over each RHS+RHS instance follow the events.
TEST_F(RealTimeProcessingTest, MetricsFollowTheCompletedInstances) {
  Load(std::string(kHeel) + Threshold("/ON_ASCENT=TRUE\n") +
       "Metric_Time_Between_Events\n/RESULT_METRIC_NAME=CYCLE\n/EVENT_SEQUENCE=UP+UP\n;\n"
       "Metric_Frames_Between_Events\n/RESULT_METRIC_NAME=CYCLE_FRAMES\n/EVENT_SEQUENCE=UP+UP\n;\n"
       "Metric_Signal_Value_At_Event\n/SIGNAL_TYPES=DERIVED\n/SIGNAL_NAMES=HEEL_POS\n/SIGNAL_FOLDER=PROCESSED\n"
       "/EVENT_NAME=UP\n/RESULT_METRIC_NAME=AT_UP\n;\n"
       "Metric_Maximum\n/SIGNAL_TYPES=DERIVED\n/SIGNAL_NAMES=HEEL_POS\n/SIGNAL_FOLDER=PROCESSED\n"
       "/SIGNAL_COMPONENTS=Z\n/EVENT_SEQUENCE=UP+UP\n/METRIC_NAME=PEAK\n;\n"
       "Metric_Vector_Between_Events\n/START_SIGNAL_TYPE=DERIVED\n/START_SIGNAL_NAME=HEEL_POS\n"
       "/START_SIGNAL_FOLDER=PROCESSED\n/END_SIGNAL_TYPE=DERIVED\n/END_SIGNAL_NAME=HEEL_POS\n"
       "/END_SIGNAL_FOLDER=PROCESSED\n/EVENT_SEQUENCE=UP+UP\n/RESULT_METRIC_NAME=MOVED\n;\n");
  // Cycle k (0-based) rises at frame 10 + 25k, with X = frame and a peak height of 1 + k.
  const auto heel = [](int32_t f) {
    const int32_t k = (f - 10) / 25, phase = (f - 10) % 25;
    const float z = f < 10 ? 0.1f : (phase < 5 ? 1.0f + static_cast<float>(k) : 0.1f);
    return Target("HEEL", static_cast<float>(f), 0, z);
  };
  for (int32_t f = 1; f <= 90; ++f) Step(f, {heel(f)});
  // Events at frames 10, 35, 60, 85; the label keeps those of the window's 50 frames.
  EXPECT_EQ(Events("UP").size(), 2u);
  const std::vector<float> cycles = Values("CYCLE");
  ASSERT_EQ(cycles.size(), 3u);
  for (const float c : cycles) EXPECT_NEAR(c, 0.25f, 1e-5);
  EXPECT_EQ(Values("CYCLE_FRAMES"), (std::vector<float>{25, 25, 25}));
  // One value per event (X, Y, Z of the rising frame), none repeated while it stays the newest.
  const std::vector<float> at = Values("AT_UP");
  ASSERT_EQ(at.size(), 12u);
  EXPECT_EQ(at[0], 10.0f);
  EXPECT_EQ(at[2], 1.0f);
  EXPECT_EQ(at[9], 85.0f);
  EXPECT_EQ(at[11], 4.0f);
  // The peak of each completed cycle, from its first frame to the next rise.
  EXPECT_EQ(Values("PEAK"), (std::vector<float>{2.0f, 3.0f, 4.0f}));
  const std::vector<float> moved = Values("MOVED");
  ASSERT_EQ(moved.size(), 9u);
  EXPECT_EQ(moved[0], 25.0f);
  EXPECT_EQ(moved[2], 1.0f);
  // Every live metric keeps its window: N frames plus the one its last pass appended at most.
  for (const char* name : {"CYCLE", "AT_UP", "PEAK", "MOVED"}) {
    const CRow* row = Live(name, SignalTypes::METRIC);
    ASSERT_NE(row, nullptr) << name;
    EXPECT_LE(row->samples.size() / static_cast<size_t>(row->componentsStored), 51u) << name;
    EXPECT_LE(row->history.size(), 1u) << name;
  }
}

// The statistics over each completed instance on live rows of every type a real-time form writes:
// model-based, target, landmark and kinetic rows take the instance's frames as the derived row does.
TEST_F(RealTimeProcessingTest, StatisticsOverInstancesWorkOnLiveRowsOfEveryType) {
  const char* const types[] = {"DERIVED", "LINK_MODEL_BASED", "TARGET", "LANDMARK", "KINETIC_KINEMATIC"};
  std::string script = std::string(kHeel) + Threshold("/ON_ASCENT=TRUE\n");
  for (const char* type : types)
    script += std::string("Evaluate_Expression\n/EXPRESSION=TARGET::ORIGINAL::HEEL\n/RESULT_NAME=HEEL_") + type +
              "\n/RESULT_TYPE=" + type + "\n/RESULT_FOLDER=PROCESSED\n;\n"
              "Metric_Maximum\n/SIGNAL_TYPES=" + type + "\n/SIGNAL_NAMES=HEEL_" + type +
              "\n/SIGNAL_FOLDER=PROCESSED\n/SIGNAL_COMPONENTS=Z\n/EVENT_SEQUENCE=UP+UP\n/METRIC_NAME=PEAK_" + type +
              "\n;\n";
  Load(script);
  const auto heel = [](int32_t f) {
    const int32_t k = (f - 10) / 25, phase = (f - 10) % 25;
    return Target("HEEL", static_cast<float>(f), 0, f < 10 ? 0.1f : (phase < 5 ? 1.0f + static_cast<float>(k) : 0.1f));
  };
  for (int32_t f = 1; f <= 90; ++f) Step(f, {heel(f)});
  for (const char* type : types)
    EXPECT_EQ(Values(std::string("PEAK_") + type), (std::vector<float>{2.0f, 3.0f, 4.0f})) << type;
}

// Without a completed cycle the rolling rows of the series get a missing value each frame, and
// Speed (0) gets nothing; the rows live in the folder as written.
TEST_F(RealTimeProcessingTest, TemporalDistanceRowsRollWithoutCycles) {
  Load("Metric_Compute_Temporal_Distance\n/GLOBAL_RESULT_METRIC_FOLDER=MY_GAIT\n;\n");
  Step(1, {});
  const auto row = [this](const char* name) {
    return engine.Table().FindSignal(kRealTimeFileName, name, SignalTypes::METRIC, true, "MY_GAIT");
  };
  ASSERT_NE(row("Stride_Length_Mean"), nullptr);
  ASSERT_NE(row("Speed_Mean"), nullptr);
  EXPECT_EQ(row("Stride_Length_Mean")->samples.size(), 51u);
  EXPECT_EQ(row("Stride_Length_Mean")->samples.back(), kNone);
  EXPECT_EQ(row("Speed_Mean")->samples.size(), 50u);
  Step(2, {});
  EXPECT_EQ(row("Stride_Length_Mean")->samples.size(), 51u);
  EXPECT_NE(row("Right_I_T_Double_Limb_Support_Time_Ave_Mean"), nullptr);
}


// A "GLOBAL::" name in the live pipeline: a live event label cannot take it (the batch run refuses
// it for a trial's label alike), so no sequence over it completes at every pass; and a live row a
// form put under GLOBAL starts empty with a new source, as the source's own rows do.
TEST_F(RealTimeProcessingTest, GlobalNamesHoldNoLiveEventNorTheStreamBefore) {
  Load("Evaluate_Expression\n/EXPRESSION=TARGET::ORIGINAL::HEEL\n/RESULT_NAME=GLOBAL::HEEL_POS\n;\n" +
       std::string(kHeel) +
       "Event_Threshold\n/RESULT_EVENT_NAME=GLOBAL::UP\n/SIGNAL_TYPES=DERIVED\n/SIGNAL_NAMES=HEEL_POS\n"
       "/SIGNAL_FOLDER=PROCESSED\n/SELECT_Z=TRUE\n/THRESHOLD=0.5\n/FRAME_WINDOW=2\n/ON_ASCENT=TRUE\n;\n"
       "Metric_Time_Between_Events\n/RESULT_METRIC_NAME=CYCLE\n/EVENT_SEQUENCE=GLOBAL::UP+GLOBAL::UP\n;\n");
  // The heel rises through 0.5 every 25 frames from frame 10; X is the frame.
  const auto heel = [](int32_t f) {
    const float z = f >= 10 && (f - 10) % 25 < 5 ? 1.0f : 0.1f;
    return Target("HEEL", static_cast<float>(f), 0, z);
  };
  for (int32_t f = 1; f <= 90; ++f) Step(f, {heel(f)});
  EXPECT_EQ(engine.Table().FindSignal("GLOBAL", "UP", SignalTypes::EVENT_LABEL, false, ""), nullptr);
  EXPECT_TRUE(Values("CYCLE").empty());
  EXPECT_NE(std::find(engine.reportedLines.begin(), engine.reportedLines.end(),
                      "Error! Event_Threshold: GLOBAL::UP names an event label of GLOBAL, which an event label of "
                      "a file cannot take; no live event was placed."),
            engine.reportedLines.end());

  const CRow* global = Live("GLOBAL::HEEL_POS", SignalTypes::DERIVED);
  ASSERT_NE(global, nullptr);
  EXPECT_EQ(global->fileName, "GLOBAL");
  engine.Reset();
  EXPECT_TRUE(global->samples.empty());
  for (int32_t f = 1; f <= 5; ++f) Step(f, {heel(f)});
  // Only the new source's frames: no X beyond its fifth frame.
  for (size_t k = 0; k < global->samples.size(); k += 3)
    if (global->samples[k] != kNone) EXPECT_LE(global->samples[k], 5.0f) << k;
}

}  // namespace
}  // namespace kw::realtime
