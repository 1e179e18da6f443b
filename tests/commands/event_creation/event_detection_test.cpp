#include "commands/event_creation/event_detection.h"

#include <gtest/gtest.h>

#include "commands/event_fixture.h"

namespace {

constexpr const char* kOther = "/data/b.c3d";
using Indices = std::vector<int32_t>;

EventSearchSettings Settings(const std::string& command, int32_t window = 0, int32_t instance = 0) {
  EventSearchSettings settings;
  settings.commandName = command;
  settings.frameWindow = window;
  settings.eventInstance = instance;
  return settings;
}

// The time of 1-based frame f at 100 Hz, as the labels store it.

// The time of a metric twin: the same base in metric mode.
class CMetricTimeOfGlobalMaximum : public CCommandEventGlobalMaximum {
 public:
  CMetricTimeOfGlobalMaximum() { SetNames({"Metric_Time_Of_Global_Maximum_From_Event"}); }
  std::unique_ptr<CCommandBase> CreateInstance() const override {
    return std::make_unique<CMetricTimeOfGlobalMaximum>();
  }
};

class EventDetectionTest : public EventTest {
 protected:
  EventDetectionTest() {
    AddFile(kTrialA, 100, 100.0f);
    AddFile(kOther, 100, 100.0f);
  }
  // A one-component signal of 100 frames: 0, with the given samples set.
  CRow* Signal(const std::string& file, const std::vector<std::pair<int32_t, float>>& set,
               const std::string& name = "SPEED") {
    std::vector<float> samples(100, 0.0f);
    for (const auto& [frame, value] : set) samples[static_cast<size_t>(frame - 1)] = value;
    return AddSignal(file, name, SignalTypes::DERIVED, samples);
  }
  // The command on SPEED, component X, with the result label named in more or EV.
  static std::string Script(const std::string& command, const std::string& more) {
    const std::string name = more.find("/RESULT_EVENT_NAME=") == std::string::npos ? "/RESULT_EVENT_NAME=EV\n" : "";
    return command + "\n" + name + "/SIGNAL_TYPES=DERIVED\n/SIGNAL_NAMES=SPEED\n/SELECT_X=TRUE\n" + more + ";\n";
  }
};

}  // namespace

TEST(EventSearches, GlobalExtremum) {
  struct Case {
    std::string command;
    std::vector<float> samples;
    Indices expected;
  };
  const std::vector<Case> cases = {
      {"Event_Global_Maximum", {1, 5, 5, 2}, {1}},
      {"Event_Global_Minimum", {kNo, 4, 2, 2, 7}, {2}},
      {"Event_Global_Minimum", {kNo, kNo}, {}},
      {"Event_Global_Maximum", {}, {}},
      {"Event_Global_Maximum", {-3e6f, -2e6f, kNo, -4e6f}, {1}},  // below the missing value
      {"Event_Global_Minimum", {2e6f, 1e6f, 3e6f}, {1}},
      {"Metric_Time_Of_Global_Maximum_From_Event", {3, 9, 1}, {1}},
      {"Metric_Time_Of_Global_Minimum_From_Event", {3, 9, 1}, {2}},
  };
  for (const Case& c : cases) {
    Indices found;
    EXPECT_EQ(FindGlobalExtremum(c.samples, Settings(c.command), found), static_cast<int32_t>(c.expected.size()));
    EXPECT_EQ(found, c.expected) << c.command;
  }
}

TEST(EventSearches, LocalExtrema) {
  struct Case {
    std::string command;
    int32_t window, instance;
    std::vector<float> samples;
    Indices expected;
  };
  std::vector<float> three(18, 0.0f);
  three[2] = three[9] = three[15] = 1.0f;
  std::vector<float> sixteen(16, 0.0f);
  sixteen[8] = 1.0f;
  sixteen[3] = 2.0f;  // a higher sample before the one candidate
  const std::vector<Case> cases = {
      {"Event_Maximum", 2, 0, {0, 1, 3, 1, 0, 1, 4, 1, 0}, {2, 6}},
      {"Event_Maximum", 1, 0, {1, 2, 3, 4}, {1, 3}},  // only the sample before is compared
      {"Event_Maximum", 1, -1, three, {15}},
      {"Event_Maximum", 1, 4, three, {}},
      {"Event_Maximum", 1, 2, three, {9}},
      {"Event_Minimum", 1, 0, {3, 1, 2, 0, 5}, {1, 3}},
      {"Event_Maximum", 8, 0, sixteen, {}},
      {"Event_Maximum", 8, 0, std::vector<float>(15, 1.0f), {}},  // shorter than 2 × window
      {"Event_Maximum", 0, 0, {0, 5, 0}, {}},
      {"Event_Maximum", -999999, 0, {0, 5, 0}, {}},
      {"Event_Maximum", 1, 0, {0, 5, 5, 5, 0}, {1}},  // a plateau gives its first sample once
      {"Event_Maximum", 2, 0, {0, 0, 5, kNo, 0, 0}, {}},
      {"Metric_Time_Of_Maximum_From_Event", 2, 0, {0, 1, 3, 1, 0, 1, 4, 1, 0}, {2, 6}},
      {"Metric_Time_Of_Minimum_From_Event", 2, 0, {0, 1, 3, 1, 0, 1, 4, 1, 0}, {4}},
  };
  sixteen[3] = 0.0f;
  for (const Case& c : cases) {
    Indices found;
    FindLocalExtrema(Settings(c.command, c.window, c.instance), c.samples, found);
    EXPECT_EQ(found, c.expected) << c.command << " window " << c.window << " instance " << c.instance;
  }
  Indices found;
  FindLocalExtrema(Settings("Event_Maximum", 8), sixteen, found);
  EXPECT_EQ(found, Indices{8});  // the one candidate of a 16-sample window
}

TEST(EventSearches, ThresholdCrossings) {
  struct Case {
    bool up, down, before, after;
    int32_t window, instance;
    std::vector<float> samples;
    Indices expected;
  };
  const std::vector<Case> cases = {
      {true, false, false, false, 1, 0, {5, 12, 8, 11}, {1, 3}},
      {true, false, false, false, 3, 0, {5, 5, 5, 12, 8, 11}, {3}},
      {true, false, false, false, 3, 0, {5, 12, 8, 11}, {}},  // shorter than 2 × window
      {true, false, false, false, 3, 0, {5, 12, 8, 11, 9, 9}, {}},
      {true, false, false, false, 1, 0, {5, 10, 12}, {1}},  // reaching the threshold counts
      {false, true, false, false, 1, 0, {12, 8, 12, 8}, {1, 3}},
      {true, true, false, false, 1, 0, {12, 8, 12, 8}, {1, 2, 3}},
      {true, false, false, true, 3, 0, {5, 12, 13, 14, 15, 16}, {1}},
      {true, false, false, true, 3, 0, {5, 12, 8, 12, 13, 14, 15}, {3}},
      {true, false, false, false, 1, 0, {8, kNo, 12}, {}},
      {true, false, false, false, 1, 1, {5, 12, 8, 11}, {1}},
      {true, false, false, false, 1, -1, {5, 12, 8, 11}, {3}},
      {true, false, true, false, 3, 0, {5, 5, 5, 12, 13, 8, 12}, {3}},  // a fall 1 sample before the rise
      {true, false, true, true, 2, 0, {5, 5, 12, 13, 14}, {2}},
      {false, false, false, false, 1, 0, {5, 12, 8}, {}},
      {true, false, false, false, -999999, 0, {5, 12, 8, 11}, {1, 3}},  // an empty window
      {true, false, false, true, -999999, 0, {5, 12, 13}, {}},
  };
  for (const Case& c : cases) {
    EventSearchSettings settings = Settings("Event_Threshold", c.window, c.instance);
    settings.threshold = 10.0f;
    settings.onAscent = c.up;
    settings.onDescent = c.down;
    settings.ensureFramesBefore = c.before;
    settings.ensureFramesAfter = c.after;
    Indices found;
    const int32_t result = FindThresholdCrossings(settings, c.samples, found);
    EXPECT_EQ(result, static_cast<int64_t>(c.samples.size()) < 2 * static_cast<int64_t>(c.window) ? 0 : 1);
    EXPECT_EQ(found, c.expected) << testing::PrintToString(c.samples) << " window " << c.window;
  }
}

TEST_F(EventDetectionTest, ExtremaInWindowsBetweenEvents) {
  Signal(kTrialA, {{20, 5.0f}, {50, 9.0f}, {80, 7.0f}});
  AddLabel(kTrialA, "RHS", {0.0f, 0.4f, 0.7f});
  // The whole signal, from BOF to EOF.
  Run(Script("Event_Global_Maximum", ""));
  EXPECT_EQ(Times(kTrialA, "EV"), std::vector<float>{At(50)});
  EXPECT_TRUE(Logged("\tEvent Global Maximum :"));
  // One event name: from its last occurrence to EOF.
  Run(Script("Event_Global_Maximum", "/RESULT_EVENT_NAME=LAST\n/EVENT_SEQUENCE=RHS\n"));
  EXPECT_EQ(Times(kTrialA, "LAST"), std::vector<float>{At(80)});
  // Every RHS cycle gives its own maximum; the frame offset moves each.
  Run(Script("Event_Global_Maximum", "/RESULT_EVENT_NAME=CYCLE\n/EVENT_SEQUENCE=RHS+RHS\n/FRAME_OFFSET=2\n"));
  EXPECT_EQ(Times(kTrialA, "CYCLE"), (std::vector<float>{At(20) + 0.02f, At(50) + 0.02f}));
  // Local maxima with the default window of 8 frames.
  Run(Script("Event_Maximum", "/RESULT_EVENT_NAME=PEAKS\n"));
  EXPECT_EQ(Times(kTrialA, "PEAKS"), (std::vector<float>{At(20), At(50), At(80)}));
  // A file without the signal is reported and passed over; nothing found leaves no label.
  EXPECT_TRUE(Logged("\tWarning! Signal not found :\tDERIVED::ORIGINAL::SPEED"));
  EXPECT_FALSE(HasLabel(kOther, "PEAKS"));
  Run(Script("Event_Global_Minimum", "/RESULT_EVENT_NAME=LOW\n/EVENT_SEQUENCE=NONE+RHS\n"));
  EXPECT_FALSE(HasLabel(kTrialA, "LOW"));
}

TEST_F(EventDetectionTest, ThresholdEventsAndTheirThresholds) {
  Signal(kTrialA, {{30, 12.0f}, {31, 12.0f}, {60, 12.0f}});
  Signal(kOther, {{40, 12.0f}});
  AddSignal(kOther, "LEVEL", SignalTypes::METRIC, {11.0f}, 1, true);
  const std::string up = "/ON_ASCENT=TRUE\n/FRAME_WINDOW=1\n";
  Run(Script("Event_Threshold", up + "/THRESHOLD=10\n"));
  EXPECT_EQ(Times(kTrialA, "EV"), (std::vector<float>{At(30), At(60)}));
  EXPECT_EQ(Times(kOther, "EV"), std::vector<float>{At(40)});
  // Again: the events are there already.
  Run(Script("Event_Threshold", up + "/THRESHOLD=10\n"));
  EXPECT_EQ(Times(kTrialA, "EV"), (std::vector<float>{At(30), At(60)}));
  // No direction: both ways.
  Run(Script("Event_Threshold", "/RESULT_EVENT_NAME=BOTH\n/FRAME_WINDOW=1\n/THRESHOLD=10\n"));
  EXPECT_EQ(Times(kTrialA, "BOTH"), (std::vector<float>{At(30), At(32), At(60), At(61)}));
  // A METRIC of the file names the threshold; a file without it reads the text as an expression
  // that gives no number there, which an error names, and is passed over.
  Run(Script("Event_Threshold", up + "/RESULT_EVENT_NAME=BY_METRIC\n/THRESHOLD=LEVEL\n"));
  EXPECT_TRUE(Logged("\t\tEvent Threshold : LEVEL = 11.000000"));
  EXPECT_TRUE(ErrorWith("THRESHOLD holds \"LEVEL\", which names no signal, metric or tag; nothing was done for"));
  EXPECT_EQ(Times(kOther, "BY_METRIC"), std::vector<float>{At(40)});
  EXPECT_FALSE(HasLabel(kTrialA, "BY_METRIC"));
  Run(Script("Event_Threshold", up + "/RESULT_EVENT_NAME=BAD\n/THRESHOLD=TARGET::ORIGINAL::NOPE\n"));
  EXPECT_TRUE(ErrorWith("THRESHOLD holds \"TARGET::ORIGINAL::NOPE\", which gives no number for"));
  EXPECT_FALSE(HasLabel(kTrialA, "BAD"));
  // An empty frame offset is no offset.
  Run(Script("Event_Threshold", up + "/RESULT_EVENT_NAME=NO_OFFSET\n/THRESHOLD=10\n/FRAME_OFFSET=\n"));
  EXPECT_EQ(Times(kTrialA, "NO_OFFSET"), (std::vector<float>{At(30), At(60)}));
}

TEST_F(EventDetectionTest, RefusalsAndTheFirstSignal) {
  Signal(kTrialA, {{30, 12.0f}});
  Signal(kTrialA, {{60, 12.0f}}, "OTHER");
  Run("Event_Global_Maximum\n/SIGNAL_TYPES=DERIVED\n/SIGNAL_NAMES=SPEED\n;\n");
  EXPECT_TRUE(Logged("\tError! No event name was specified."));
  Run(Script("Event_Global_Maximum", "/SIGNAL_COMPONENTS=X+Y\n"));
  EXPECT_TRUE(Logged("\tError! Only one component is allowed"));
  Run("Event_Global_Maximum\n/RESULT_EVENT_NAME=EV\n/SIGNAL_TYPES=DERIVED+DERIVED\n/SIGNAL_NAMES=OTHER+SPEED\n"
      "/SIGNAL_FOLDER=ORIGINAL+ORIGINAL\n/SELECT_X=TRUE\n;\n");
  EXPECT_TRUE(Logged("\tInfo! Only the first signal is used : DERIVED::ORIGINAL::OTHER"));
  EXPECT_EQ(Times(kTrialA, "EV"), std::vector<float>{At(60)});

  workspace.files->SetSelection("GLOBAL", false);
  Run(Script("Event_Global_Maximum", "/RESULT_EVENT_NAME=G\n"));
  EXPECT_TRUE(Logged("\t\tWarning! Events don't have a meaning for GLOBAL signals."));
  EXPECT_FALSE(HasLabel(kTrialA, "G"));

  struct Pending : IEventEditorState {
    bool HasPendingEdits() const override { return true; }
  } pending;
  workspace.files->SetSelection("ALL_FILES", false);
  kw::events::SetEventEditorState(&pending);
  Run(Script("Event_Global_Maximum", "/RESULT_EVENT_NAME=P\n"));
  EXPECT_TRUE(Logged("\tError! Processing aborted because you must commit event label changes in the Edit Events "
                     "dialog before changing events!"));
  EXPECT_FALSE(HasLabel(kTrialA, "P"));
}

TEST_F(EventDetectionTest, MetricTwinsStoreTimesAndEventsLandOnPointFrames) {
  Signal(kTrialA, {{20, 5.0f}, {50, 9.0f}, {80, 7.0f}});
  AddLabel(kTrialA, "RHS", {0.0f, 0.4f, 0.7f, 0.99f});
  CMetricTimeOfGlobalMaximum metric;
  std::string text = Script("Metric_Time_Of_Global_Maximum_From_Event", "/EVENT_SEQUENCE=RHS+RHS\n");
  ParseCommandText(text, metric);
  metric.SetCachedScriptText("");
  EXPECT_TRUE(metric.Execute(log, false));
  const CRow* times = g_pDataTable->FindSignal(kTrialA, "EV", SignalTypes::METRIC, true, "");
  ASSERT_NE(times, nullptr);
  ASSERT_EQ(times->samples.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(times->samples[i], At(20 + 30 * static_cast<int32_t>(i)), 1e-6f);
  EXPECT_TRUE(Logged("\t\tMetric Frame : 50\tMetric Time : 0.490000"));
  EXPECT_FALSE(HasLabel(kTrialA, "EV"));

  // A signal ten times faster than the points: an extremum lands on the point frame that holds
  // its sample, a crossing on the first point frame at or after it.
  std::vector<float> fast(1000, 0.0f);
  fast[454] = 12.0f;  // analog sample 455 lies in point frame 46 (samples 451 … 460)
  CRow* analog = AddSignal(kOther, "FAST", SignalTypes::DERIVED, fast);
  analog->rate = 1000.0f;
  Run("Event_Global_Maximum\n/RESULT_EVENT_NAME=PEAK\n/SIGNAL_TYPES=DERIVED\n/SIGNAL_NAMES=FAST\n/SELECT_X=TRUE\n;\n");
  EXPECT_EQ(Times(kOther, "PEAK"), std::vector<float>{At(46)});
  Run("Event_Threshold\n/RESULT_EVENT_NAME=UP\n/SIGNAL_TYPES=DERIVED\n/SIGNAL_NAMES=FAST\n/SELECT_X=TRUE\n"
      "/THRESHOLD=10\n/ON_ASCENT=TRUE\n/FRAME_WINDOW=1\n;\n");
  EXPECT_EQ(Times(kOther, "UP"), std::vector<float>{At(47)});
}
