// The ranged crossing and extremum searches, Event_Onset, Movement_Onset and Movement_Stop.
#include <gtest/gtest.h>

#include <algorithm>

#include "commands/event_creation/event_command_support.h"
#include "commands/event_creation/movement_events.h"
#include "commands/event_creation/ranged_searches.h"
#include "commands/event_fixture.h"
#include "commands/recording_commands.h"

namespace {

class RangedSearchTest : public EventTest {
 protected:
  RangedSearchTest() {
    file = AddFile(kTrialA, 100, 100.0f);
    result = AddLabel(kTrialA, "OUT", {});
  }
  // A 100-frame signal: base everywhere, the given frames set.
  CRow* Signal(const std::vector<std::pair<int32_t, float>>& set, float base = 0.0f) {
    std::vector<float> samples(100, base);
    for (const auto& [frame, value] : set) samples[static_cast<size_t>(frame - 1)] = value;
    return AddSignal(kTrialA, "S", SignalTypes::DERIVED, samples);
  }
  // Frames from..to (inclusive) set to value.
  static std::vector<std::pair<int32_t, float>> Span(int32_t from, int32_t to, float value) {
    std::vector<std::pair<int32_t, float>> set;
    for (int32_t f = from; f <= to; ++f) set.emplace_back(f, value);
    return set;
  }
  std::vector<float> Crossings(const CRow& signal, EventCommandSettings settings) {
    result->samples.clear();
    settings.componentX = true;
    FindThresholdCrossingEvents(signal, settings, *result);
    return result->samples;
  }
  ZIdCapDataFile* file = nullptr;
  CRow* result = nullptr;
};

EventCommandSettings Threshold(float value, int32_t window, int32_t offset = 0) {
  EventCommandSettings settings;
  settings.thresholdValue = value;
  settings.frameWindow = window;
  settings.frameOffset = offset;
  settings.onAscent = true;
  return settings;
}

class OnsetTest : public RangedSearchTest {};

// Movement_Stop's sub-commands recorded.
void InstallGenerateMetric() { InstallRecordingCommand("Generate_Metric", GenerateMetricParameters()); }

class MovementStopTest : public EventTest {
 protected:
  MovementStopTest() : EventTest(InstallGenerateMetric) { RecordedRuns().clear(); }
  ~MovementStopTest() override { RemoveRecordingCommand("Generate_Metric"); }
};

}  // namespace

TEST_F(RangedSearchTest, ThresholdCrossingsInRanges) {
  const CRow& rise20 = *Signal(Span(20, 100, 10.0f));
  EXPECT_EQ(Crossings(rise20, Threshold(5.0f, 8)), std::vector<float>{0.19f});
  EXPECT_EQ(Crossings(rise20, Threshold(5.0f, 8, 1)), std::vector<float>{0.20f});
  const CRow& rise5 = *Signal(Span(5, 100, 10.0f));
  EXPECT_TRUE(Crossings(rise5, Threshold(5.0f, 8)).empty());
  EXPECT_EQ(Crossings(rise5, Threshold(5.0f, 1)), std::vector<float>{At(5)});
  // The value before the range is 0: a signal above the threshold from the first frame crosses there.
  const CRow& high = *Signal({}, 10.0f);
  EXPECT_EQ(Crossings(high, Threshold(5.0f, 1)), std::vector<float>{0.0f});
  EXPECT_TRUE(Crossings(high, Threshold(5.0f, 2)).empty());

  // Two rises 5 frames apart with a window of 8: the first only.
  std::vector<std::pair<int32_t, float>> twice = Span(20, 22, 10.0f);
  for (const auto& p : Span(27, 30, 10.0f)) twice.push_back(p);
  const CRow& pulses = *Signal(twice);
  EXPECT_EQ(Crossings(pulses, Threshold(5.0f, 8)), std::vector<float>{At(20)});
  // Guard before: the fall 4 frames before the second rise drops it with a window of 5, not of 4.
  EventCommandSettings guarded = Threshold(5.0f, 5);
  guarded.ensureFramesBefore = true;
  EXPECT_EQ(Crossings(pulses, guarded), std::vector<float>{At(20)});
  guarded.frameWindow = 4;
  EXPECT_EQ(Crossings(pulses, guarded), (std::vector<float>{At(20), At(27)}));
  // Guard after with a window of 4: confirmed 3 frames later, unless the signal falls back meanwhile.
  EventCommandSettings confirm = Threshold(5.0f, 4);
  confirm.ensureFramesAfter = true;
  EXPECT_EQ(Crossings(*Signal(Span(30, 100, 10.0f)), confirm), std::vector<float>{At(30)});
  EXPECT_TRUE(Crossings(*Signal(Span(30, 32, 10.0f)), confirm).empty());

  // Instances per range: four rises 10 frames apart.
  std::vector<std::pair<int32_t, float>> four;
  for (int32_t start : {20, 30, 40, 50})
    for (const auto& p : Span(start, start + 4, 10.0f)) four.push_back(p);
  const CRow& rises = *Signal(four);
  EventCommandSettings instance = Threshold(5.0f, 1);
  instance.eventInstance = -1;
  EXPECT_EQ(Crossings(rises, instance), std::vector<float>{At(50)});
  instance.eventInstance = 2;
  EXPECT_EQ(Crossings(rises, instance), std::vector<float>{At(30)});
  instance.eventInstance = 5;
  EXPECT_TRUE(Crossings(rises, instance).empty());

  // Ranges between events.
  AddLabel(kTrialA, "ON", {0.25f});
  AddLabel(kTrialA, "OFF", {0.45f});
  EventCommandSettings ranged = Threshold(5.0f, 1);
  ranged.startEventName = "ON";
  ranged.endEventName = "OFF";
  EXPECT_EQ(Crossings(rises, ranged), (std::vector<float>{At(30), At(40)}));
  ranged.endEventName = "NONE";
  EXPECT_TRUE(Crossings(rises, ranged).empty());
}

TEST_F(RangedSearchTest, RangesAndExtrema) {
  const CRow& signal = *Signal({});
  AddLabel(kTrialA, "START", {0.1f, 0.4f});
  AddLabel(kTrialA, "END", {0.3f, 0.7f});
  AddLabel(kTrialA, "dummy_END_EVENT", {0.5f});
  std::vector<int32_t> starts{99}, ends{99};
  FindEventBoundedFrameRanges(signal, "", "", starts, ends);
  EXPECT_EQ(starts, std::vector<int32_t>{99});  // left as they were
  FindEventBoundedFrameRanges(signal, "START", "END", starts, ends);
  EXPECT_EQ(starts, (std::vector<int32_t>{11, 41}));
  EXPECT_EQ(ends, (std::vector<int32_t>{31, 71}));
  FindEventBoundedFrameRanges(signal, "START", "", starts, ends);
  EXPECT_EQ(starts, std::vector<int32_t>{41});
  EXPECT_EQ(ends, std::vector<int32_t>{100});
  FindEventBoundedFrameRanges(signal, "", "END", starts, ends);
  EXPECT_EQ(starts, std::vector<int32_t>{1});
  EXPECT_EQ(ends, std::vector<int32_t>{31});
  // The temporary labels are gone, and the user's own dummy label is untouched.
  EXPECT_EQ(Times(kTrialA, "dummy_END_EVENT"), std::vector<float>{0.5f});
  EXPECT_FALSE(HasLabel(kTrialA, "dummy_END_EVENT0"));
  EXPECT_FALSE(HasLabel(kTrialA, "dummy_START_EVENT"));

  // Minima with a symmetric window of 8: in a 20-frame range only frames 9 to 12 are candidates.
  std::vector<std::pair<int32_t, float>> dips;
  for (int32_t f = 1; f <= 100; ++f) dips.emplace_back(f, 5.0f);
  dips[7].second = 1.0f;   // frame 8: too close to the range start
  dips[10].second = 1.0f;  // frame 11
  dips[12].second = 2.0f;  // frame 13: too close to the end
  const CRow& dipped = *Signal(dips);
  AddLabel(kTrialA, "A", {0.0f});
  AddLabel(kTrialA, "B", {0.19f});
  EventCommandSettings minimum;
  minimum.commandName = "Minimum";
  minimum.frameWindow = 8;
  minimum.componentX = true;
  minimum.startEventName = "A";
  minimum.endEventName = "B";
  result->samples.clear();
  FindLocalExtremumEvents(dipped, minimum, *result);
  EXPECT_EQ(result->samples, std::vector<float>{At(11)});
  // A plateau bottom is found at each of its frames that sees a higher sample.
  const std::vector<std::pair<int32_t, float>> plateau = {{50, 1.0f}, {51, 1.0f}};
  minimum.startEventName = minimum.endEventName = "";
  minimum.frameWindow = 1;
  result->samples.clear();
  FindLocalExtremumEvents(*Signal(plateau, 3.0f), minimum, *result);
  EXPECT_EQ(result->samples, (std::vector<float>{At(50), At(51)}));
  minimum.frameWindow = 0;
  result->samples.clear();
  FindLocalExtremumEvents(*Signal(plateau, 3.0f), minimum, *result);
  EXPECT_TRUE(result->samples.empty());
}

TEST_F(OnsetTest, OnsetAtTheLaterOfMinimumAndBaselineCrossing) {
  // At rest at 0.5, down to a minimum of -1 at frame 40, then a steady rise through the baseline 2
  // at frame 45 and through the threshold 10 at frame 57.
  std::vector<std::pair<int32_t, float>> set;
  for (int32_t f = 31; f <= 40; ++f) set.emplace_back(f, 0.5f - 0.15f * static_cast<float>(f - 30));
  for (int32_t f = 41; f <= 100; ++f) set.emplace_back(f, std::min(12.0f, -1.0f + 0.65f * static_cast<float>(f - 40)));
  Signal(set, 0.5f);
  auto onset = [](const std::string& name, const std::string& threshold) {
    return "Event_Onset\n/SIGNAL_TYPES=DERIVED\n/SIGNAL_NAMES=S\n/EVENT_NAME=" + name + "\n/THRESHOLD=" + threshold + "\n";
  };
  Run(onset("ON", "10.0") + "/BASELINE=2\n/ASCENDING=TRUE\n;\n");
  EXPECT_TRUE(Logged("\t\tInfo! 1 threshold(s) found"));
  EXPECT_EQ(Times(kTrialA, "ON"), std::vector<float>{At(45)});
  EXPECT_TRUE(Logged("\t\tInfo! Threshold 1 : Event added at 0.440000"));
  // Again: already there.
  Run(onset("ON", "10.0") + "/BASELINE=2\n/ASCENDING=TRUE\n;\n");
  EXPECT_TRUE(Logged("\t\tInfo! Threshold 1 : No Event was added because time = 0.440000 already exists"));
  // Without a baseline crossing (the baseline lies below the signal): the minimum.
  Run(onset("ON2", "10.0") + "/BASELINE=-5\n/ASCENDING=TRUE\n/FRAME_OFFSET=2\n;\n");
  EXPECT_EQ(Times(kTrialA, "ON2"), std::vector<float>{At(40) + 0.02f});
  // The temporary labels are gone, also one the user had under a temporary name.
  AddLabel(kTrialA, "XXX_MIN_XXX", {0.05f});
  Run(onset("ON3", "10.0") + "/BASELINE=2\n;\n");
  EXPECT_EQ(Times(kTrialA, "XXX_MIN_XXX"), std::vector<float>{0.05f});
  for (const char* name : {"XXX_THRESH_XXX", "XXX_MIN_XXX0", "XXX_BASELINE_XXX"})
    EXPECT_FALSE(HasLabel(kTrialA, name));
  // No crossing: the line, and no new label.
  Run(onset("NONE", "50") + ";\n");
  EXPECT_TRUE(Logged("\tInfo! No Event was found for Threshold = 50.000000"));
  EXPECT_FALSE(HasLabel(kTrialA, "NONE"));
  // A threshold that gives no number in any file is refused.
  Run(onset("BAD", "TARGET::ORIGINAL::NOPE") + ";\n");
  EXPECT_TRUE(ErrorWith("THRESHOLD holds \"TARGET::ORIGINAL::NOPE\", which gives no number for the files selected"));
  EXPECT_FALSE(Logged("\t\tInfo! 1 threshold(s) found"));
  // Checks: a threshold of 0, the default's own value, is given; one left out is not; no component
  // selected.
  log.entries.clear();
  Run("Event_Onset\n/SIGNAL_TYPES=DERIVED\n/SIGNAL_NAMES=S\n/EVENT_NAME=ON\n/THRESHOLD=0\n;\n");
  EXPECT_FALSE(Logged("\tError! Parameter THRESHOLD is not specified, and it is a required parameter!"));
  EXPECT_TRUE(Logged("\t\tEvent Threshold : 0.000000"));
  Run("Event_Onset\n/SIGNAL_TYPES=DERIVED\n/SIGNAL_NAMES=S\n/EVENT_NAME=ON\n;\n");
  EXPECT_TRUE(Logged("\tError! Parameter THRESHOLD is not specified, and it is a required parameter!"));
  Run(onset("ON", "10.0") + "/SELECT_X=FALSE\n;\n");
  EXPECT_TRUE(Logged("\tError! Either X, Y or Z must be selected for Onset processing!"));
}

TEST_F(OnsetTest, MovementOnsetSearchesBackFromTheMaximumVelocity) {
  std::vector<std::pair<int32_t, float>> speed;
  for (int32_t f = 1; f <= 100; ++f) {
    float v = 0.01f;  // quiet, then from 0.05 at frame 46 up to 0.3 at frame 60
    if (f > 45 && f <= 60) v = 0.05f + 0.25f * static_cast<float>(f - 46) / 14.0f;
    if (f > 60) v = 0.3f;
    speed.emplace_back(f, v);
  }
  Signal(speed);
  AddLabel(kTrialA, "VMAX", {At(60)});
  const std::string text = "Movement_Onset\n/SIGNAL_TYPES=DERIVED\n/SIGNAL_NAMES=S\n/EVENT_NAME=MOVE\n"
                           "/THRESHOLD_ABSOLUTE_VEL=0.05\n/MAX_VELOCITY_EVENT=VMAX\n";
  Run(text + ";\n");
  EXPECT_EQ(Times(kTrialA, "MOVE"), std::vector<float>{0.45f});
  // A blip above the threshold inside the quiet window moves the onset below it.
  for (int32_t f = 41; f <= 43; ++f) speed[static_cast<size_t>(f - 1)].second = 0.08f;
  Signal(speed);
  Run(text + ";\n");
  EXPECT_EQ(Times(kTrialA, "MOVE"), std::vector<float>{0.40f});
  // A missing sample is never quiet; no qualifying frame gives no event.
  for (auto& [frame, value] : speed)
    if (frame <= 44) value = -999999.0f;
  Signal(speed);
  Run(text + ";\n");
  EXPECT_FALSE(HasLabel(kTrialA, "MOVE"));
  Run("Movement_Onset\n/SIGNAL_TYPES=DERIVED\n/SIGNAL_NAMES=S\n/EVENT_NAME=MOVE\n;\n");
  EXPECT_TRUE(Logged("\tError! No threshold was specified."));
  Run(text + "/THRESHOLD_METRIC=NOT_THERE\n;\n");
  EXPECT_TRUE(Logged("\tError! Threshold metric did not exist."));
}

TEST_F(MovementStopTest, RunsGenerateMetricAndEventThresholdByName) {
  AddFile(kTrialA, 100, 100.0f);
  std::vector<float> speed(100, 0.01f);
  for (int i = 30; i < 60; ++i) speed[static_cast<size_t>(i)] = 0.3f;
  AddSignal(kTrialA, "LHAND", SignalTypes::DERIVED, speed);
  AddLabel(kTrialA, "GO", {0.1f});
  AddLabel(kTrialA, "STP", {0.9f});
  Run("Movement_Stop\n/SIGNAL_TYPES=DERIVED+DERIVED\n/SIGNAL_NAMES=LHAND+RHAND\n/SIGNAL_FOLDER=ORIGINAL+ORIGINAL\n"
      "/EVENT_NAME=STOP\n/THRESHOLD_ABSOLUTE_VEL=0.05\n/START_AT_EVENT=GO\n;\n");
  ASSERT_EQ(RecordedRuns().size(), 1u);
  const RecordedRun& metric = RecordedRuns()[0];
  EXPECT_EQ(metric.Value("SIGNAL_NAMES"), "LHAND");
  EXPECT_EQ(metric.Value("SIGNAL_TYPES"), "DERIVED");
  EXPECT_EQ(metric.Value("SIGNAL_FOLDER"), "FALSE");
  EXPECT_EQ(metric.Value("METRIC_PROCESS"), "MAXIMUM");
  EXPECT_EQ(metric.Value("METRIC_NAME"), "LHAND_MAX_XXX");
  EXPECT_EQ(metric.Value("APPEND_SUFFIX"), "FALSE");
  EXPECT_EQ(metric.Value("RANGE_START"), "GO");
  EXPECT_EQ(metric.Value("RANGE_END"), "STP");
  // Event_Threshold: the fall through 0.05 after GO, one frame early, guarded on both sides.
  EXPECT_EQ(Times(kTrialA, "RTempDown_XXX"), std::vector<float>{0.6f + -1.0f / 100.0f});
  EXPECT_TRUE(Logged("\t\tEvent Threshold : 0.05"));

  // A failed sub-command fails the command.
  RemoveRecordingCommand("Generate_Metric");
  InstallRecordingCommand("Generate_Metric", GenerateMetricParameters(), [](const RecordedRun&) { return false; });
  CCommandCatalogue fresh;
  RegisterAllCommands(fresh);
  std::unique_ptr<CCommandBase> stop = kw::events::CreateCommandByName("Movement_Stop");
  ASSERT_NE(stop, nullptr);
  std::string text = "Movement_Stop\n/SIGNAL_TYPES=DERIVED\n/SIGNAL_NAMES=LHAND\n/EVENT_NAME=STOP\n"
                     "/THRESHOLD_ABSOLUTE_VEL=0.05\n/START_AT_EVENT=GO\n;\n";
  ParseCommandText(text, *stop);
  EXPECT_FALSE(stop->Execute(log, false));
}
