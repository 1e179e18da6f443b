// Values of signals at events: component selection, missing frames, vector lengths, appends and
// the command's own mean and deviation rows.
#include <cmath>

#include "commands/metric/line_fit_metric.h"
#include "commands/metric/metric_fixture.h"
#include "pipeline/command_catalogue.h"

namespace {

// A day of samples at 100 Hz against time: the sums run to 1e11 and must not lose the line.
TEST(LineFit, DayLongSignalAgainstTime) {
  std::vector<float> t(8640000), y(t.size());
  for (size_t i = 0; i < t.size(); ++i) {
    t[i] = static_cast<float>(static_cast<double>(i) / 100.0);
    y[i] = static_cast<float>(5.0 + 2.0 * t[i] + (i % 2 == 0 ? 0.5 : -0.5));
  }
  LineFit fit;
  ASSERT_TRUE(FitLineLeastSquares(t, y, fit));
  EXPECT_NEAR(fit.b, 2.0, 1e-6);
  EXPECT_NEAR(fit.a, 5.0, 1e-3);
  EXPECT_NEAR(fit.chi2, 0.25 * static_cast<double>(t.size()), 0.01 * static_cast<double>(t.size()));
}

TEST_F(MetricTest, SignalValueAtEvent) {
  struct Case {
    std::string components;
    std::vector<std::vector<double>> a;  // per component, file A's values at RHS (frames 3, 6, 10)
  };
  const std::vector<Case> cases = {
      {"", {{3, 6, 10}, {30, 60, 100}, {-3, -6, -10}}},
      {"Z+X", {{-3, -6, -10}, {3, 6, 10}}},
      {"ALL+Z", {{3, 6, 10}, {30, 60, 100}, {-3, -6, -10}}},
      {"2", {{-3, -6, -10}}},
      {"0.1e1", {{30, 60, 100}}},
  };
  for (const Case& c : cases) {
    RunText("Metric_Signal_Value_At_Event\n/RESULT_METRIC_NAME=V\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=M\n"
            "/SIGNAL_COMPONENTS=" + c.components + "\n/EVENT_NAME=RHS\n/GENERATE_MEAN_AND_STDDEV=FALSE\n;\n");
    const CRow* row = Find(kFileA, "V", SignalTypes::METRIC);
    ASSERT_TRUE(row) << c.components;
    ASSERT_EQ(row->componentsUsed, static_cast<int32_t>(c.a.size())) << c.components;
    for (size_t k = 0; k < c.a.size(); ++k) ExpectNear(Component(row, static_cast<int32_t>(k)), c.a[k], 1e-5);
  }
  // A letter that names no component is refused, alone or in a list; the row stays as it was.
  for (const char* components : {"Q", "Q+Y"}) {
    log.entries.clear();
    RunText("Metric_Signal_Value_At_Event\n/RESULT_METRIC_NAME=V\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=M\n"
            "/SIGNAL_COMPONENTS=" + std::string(components) + "\n/EVENT_NAME=RHS\n/GENERATE_MEAN_AND_STDDEV=FALSE\n;\n");
    EXPECT_TRUE(ErrorWith("SIGNAL_COMPONENTS holds \"" + std::string(components) + "\"")) << components;
    ExpectNear(Component(Find(kFileA, "V", SignalTypes::METRIC), 0), {30, 60, 100}, 1e-5);
  }

  // Mean and deviation per file and pooled over both files' values (3, 6, 10 and 4, 14).
  RunText("Metric_Signal_Value_At_Event\n/RESULT_METRIC_NAME=V\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=M\n"
          "/SIGNAL_COMPONENTS=X\n/EVENT_NAME=RHS\n;\n");
  ExpectNear(Metric(kFileA, "V_MEAN"), {19.0 / 3}, 1e-5);
  ExpectNear(Metric(kFileB, "V_STDDEV"), {std::sqrt(50.0)}, 1e-4);
  ExpectNear(Metric("GLOBAL", "V_MEAN"), {7.4}, 1e-5);
  ExpectNear(Metric("GLOBAL", "V_STDDEV"), {std::sqrt(83.2 / 4)}, 1e-4);

  // A second signal name is refused before anything is written.
  log.entries.clear();
  RunText("Metric_Signal_Value_At_Event\n/RESULT_METRIC_NAME=W\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=M+N\n"
          "/EVENT_NAME=RHS\n;\n");
  EXPECT_TRUE(Logged("Only one SIGNAL_NAME is allowed for SIGNAL_VALUE_AT_EVENT command!"));
  EXPECT_GE(ErrorCount(), 1);
  EXPECT_FALSE(Find(kFileA, "W", SignalTypes::METRIC));
}

TEST_F(MetricTest, SignalValueAtEventMissingFramesAndAppends) {
  // Y missing at frame 6: the frame is skipped, or kept with its missing value when retained.
  CRow* m = Find(kFileA, "M", SignalTypes::TARGET, false);
  m->samples[static_cast<size_t>(5 * 5 + 1)] = kNo;
  AddEvents(kFileA, "LATE", {5.0f});  // past the end: the last frame
  const std::string head = "Metric_Signal_Value_At_Event\n/RESULT_METRIC_NAME=V\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=M\n";
  RunText(head + "/EVENT_NAME=RHS\n/GENERATE_MEAN_AND_STDDEV=FALSE\n;\n");
  ExpectNear(Metric(kFileA, "V"), {3, 10}, 1e-5);
  RunText(head + "/EVENT_NAME=RHS\n/RETAIN_NO_DATA_VALUES=TRUE\n/GENERATE_VECTOR_LENGTH_METRIC=TRUE\n;\n");
  ExpectNear(Metric(kFileA, "V"), {std::sqrt(918.0), kNo, std::sqrt(10200.0)}, 1e-3);
  ExpectNear(Metric(kFileA, "V_MEAN"), {(std::sqrt(918.0) + std::sqrt(10200.0)) / 2}, 1e-3);
  RunText(head + "/EVENT_NAME=LATE\n/SIGNAL_COMPONENTS=X\n/GENERATE_MEAN_AND_STDDEV=FALSE\n;\n");
  ExpectNear(Metric(kFileA, "V"), {11}, 0);

  // A file that lost its event keeps no old values.
  RunText(head + "/EVENT_NAME=LTO\n/SIGNAL_COMPONENTS=X\n/GENERATE_MEAN_AND_STDDEV=FALSE\n;\n");
  ExpectNear(Metric(kFileA, "V"), {5}, 0);  // 0.035 s: frame 1 + round(3.5) = 5
  EXPECT_FALSE(Find(kFileB, "V", SignalTypes::METRIC));

  // Appending to a missing metric is inconsistent: nothing is written, no statistics.
  log.entries.clear();
  RunText(head + "/RESULT_METRIC_NAME=NEW\n/EVENT_NAME=RHS\n/APPEND_TO_EXISTING_VALUES=TRUE\n;\n");
  EXPECT_TRUE(Logged("\tInfo! No data appended because of an inconsistency in the number of components"));
  EXPECT_FALSE(Find(kFileA, "NEW", SignalTypes::METRIC));
  EXPECT_FALSE(Find("GLOBAL", "NEW_MEAN", SignalTypes::METRIC));
  RunText(head + "/EVENT_NAME=RHS\n/SIGNAL_COMPONENTS=X\n/APPEND_TO_EXISTING_VALUES=TRUE\n"
          "/GENERATE_MEAN_AND_STDDEV=FALSE\n;\n");
  ExpectNear(Metric(kFileA, "V"), {5, 3, 6, 10}, 0);
}

}  // namespace

namespace {

TEST_F(MetricTest, TimesOfExtremaAndCrossings) {
  // Samples 0 1 2 5 2 1 0 1 4 1 0 at 100 Hz in A: the peaks at frames 4 and 9.
  AddSeries(kFileA, "S", SignalTypes::ANALOG, {0, 1, 2, 5, 2, 1, 0, 1, 4, 1, 0}, 100.0f);
  const std::string signal = "/SIGNAL_TYPES=ANALOG\n/SIGNAL_NAMES=S\n/SIGNAL_COMPONENTS=X\n";
  struct Case {
    std::string command, parameters;
    std::vector<double> times;
  };
  const std::vector<Case> cases = {
      {"Metric_Time_Of_Global_Maximum_From_Event", "", {0.03}},
      {"Metric_Time_Of_Global_Maximum_From_Event", "/EVENT_SEQUENCE=RHS+RHS\n", {0.03, 0.08}},  // from the file's start
      {"Metric_Time_Of_Global_Minimum_From_Event", "/EVENT_SEQUENCE=RHS+RHS\n", {0.05, 0.06}},
      {"Metric_Time_Of_Maximum_From_Event", "/FRAME_WINDOW=3\n", {0.03, 0.08}},
      {"Metric_Time_Of_Maximum_From_Event", "/FRAME_WINDOW=3\n/EVENT_INSTANCE=-1\n", {0.08}},
      {"Metric_Time_Of_Threshold_From_Event", "/THRESHOLD=3\n/FRAME_WINDOW=1\n", {0.03, 0.08}},
      {"Metric_Time_Of_Threshold_From_Event", "/THRESHOLD=3\n/FRAME_WINDOW=1\n/ON_ASCENT=FALSE\n/ON_DESCENT=TRUE\n",
       {0.04, 0.09}},
  };
  for (const Case& c : cases) {
    RunText(c.command + "\n/RESULT_EVENT_NAME=T\n" + signal + c.parameters + ";\n");
    ExpectNear(Metric(kFileA, "T"), c.times, 1e-6, (c.command + c.parameters).c_str());
  }
  const CCommandBase* prototype = g_pCommandCatalogue->FindPrototype("Metric_Time_Of_Threshold_From_Event");
  ASSERT_TRUE(prototype);
  EXPECT_EQ(prototype->GetCategory(), "Metric");
  // An LTO window (0.035 s, between frames) reports the found frame's own time.
  RunText("Metric_Time_Of_Global_Maximum_From_Event\n/RESULT_EVENT_NAME=T\n" + signal + "/EVENT_SEQUENCE=LTO+RHS\n;\n");
  ExpectNear(Metric(kFileA, "T"), {0.04}, 1e-6);
}

}  // namespace

namespace {

TEST_F(MetricTest, SignalValuesInSequence) {
  const std::string head = "Metric_Signal_Values_In_Sequence\n/RESULT_METRIC_NAME=P\n/EXPRESSION=TARGET::ORIGINAL::M\n"
                           "/EVENT_SEQUENCE=RHS+RHS\n";
  // Start, middle and end of each stride of A (frames 3, 5, 6 and 6, 8, 10), as X, Y, Z.
  RunText(head + "/PERCENT_LIST=-5+50+150\n;\n");
  const CRow* row = Find(kFileA, "P", SignalTypes::METRIC);
  ASSERT_TRUE(row);
  ASSERT_EQ(row->componentsUsed, 9);
  EXPECT_EQ(row->samples, (std::vector<float>{3, 30, -3, 5, 50, -5, 6, 60, -6, 6, 60, -6, 8, 80, -8, 10, 100, -10}));
  ExpectNear(Metric(kFileA, "P_MEAN", 0), {4.5}, 1e-5);
  ExpectNear(Metric(kFileA, "P_STDDEV", 0), {std::sqrt(4.5)}, 1e-5);
  // GLOBAL pools A's two strides and B's one (frames 2, 5, 7: x = 4, 10, 14).
  ExpectNear(Metric("GLOBAL", "P_MEAN", 0), {(3 + 6 + 4) / 3.0}, 1e-5);

  // Interpolation halfway between frames 4 and 5; only the second instance.
  RunText(head + "/PERCENT_LIST=50\n/USE_FRAMES_TYPE=3\n/SEQUENCE_INSTANCE=1\n/GENERATE_MEAN_AND_STDDEV=FALSE\n;\n");
  ExpectNear(Metric(kFileA, "P", 0), {4.5}, 1e-5);
  RunText(head + "/FRAME_OFFSET_LIST=0+2+5\n/SEQUENCE_INSTANCE=2\n/GENERATE_MEAN_AND_STDDEV=FALSE\n;\n");
  EXPECT_EQ(Find(kFileA, "P", SignalTypes::METRIC)->samples, (std::vector<float>{6, 60, -6, 8, 80, -8}));
  // Offsets past an instance's end leave it shorter: padded with missing values.
  RunText(head + "/TIME_OFFSET_LIST=0.01+0.032\n/GENERATE_MEAN_AND_STDDEV=FALSE\n;\n");
  ExpectNear(Metric(kFileA, "P", 3), {kNo, 9}, 1e-5);
  // An instance whose every offset lies past its end appends no frame, and the log says so.
  log.entries.clear();
  RunText(head + "/TIME_OFFSET_LIST=0.033\n/GENERATE_MEAN_AND_STDDEV=FALSE\n;\n");
  EXPECT_EQ(Find(kFileA, "P", SignalTypes::METRIC)->samples, (std::vector<float>{9, 90, -9}));
  EXPECT_TRUE(Logged("\tWarning! Instance 1 (0.020 s to 0.050 s) gave no value: every offset lies past its end."));
  log.entries.clear();
  RunText(head + "/PERCENT_LIST=0\n/SEQUENCE_INSTANCE=4\n;\n");
  EXPECT_TRUE(Logged("\tInfo! Event Instance 4 was not found."));
  log.entries.clear();
  RunText("Metric_Signal_Values_In_Sequence\n/RESULT_METRIC_NAME=P\n;\n");
  EXPECT_TRUE(Logged("\tInfo! Processing aborted because Command Parameter EXPRESSION was empty"));
  EXPECT_GE(ErrorCount(), 1);
}

}  // namespace

namespace {

// At point frames (frames type 1) a signal sampled faster than the points is read where each
// point frame begins: the EMG value (4 samples a frame, value = sample number) of every point
// frame the marker (x = frame) reports, 4 (x - 1) + 1, for each kind of point list.
TEST_F(MetricTest, SignalValuesInSequenceAtPointFramesOfAnAnalogSignal) {
  const std::string c = "/data/C.c3d";
  AddFile(c, 6, 50.0f, 4);
  AddRow(c, "M", SignalTypes::TARGET, {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}, {6, 0, 0}}, 50.0f);
  std::vector<float> emg;
  for (int i = 1; i <= 24; ++i) emg.push_back(static_cast<float>(i));
  AddSeries(c, "EMG", SignalTypes::ANALOG, emg, 200.0f);
  AddEvents(c, "RHS", {0.02f, 0.08f});
  workspace.files->SetSelection(c, false);
  const auto values = [&](const std::string& expression, const std::string& list, const std::string& sequence) {
    RunText("Metric_Signal_Values_In_Sequence\n/RESULT_METRIC_NAME=P\n/EXPRESSION=" + expression +
            "\n/USE_FRAMES_TYPE=1\n" + list + "/EVENT_SEQUENCE=" + sequence +
            "\n/EXCLUDE_EVENTS=\n/GENERATE_MEAN_AND_STDDEV=FALSE\n;\n");
    const CRow* row = Find(c, "P", SignalTypes::METRIC);
    return row ? row->samples : std::vector<float>{};
  };
  for (const char* list : {"/PERCENT_LIST=0+40+100\n", "/FRAME_OFFSET_LIST=0+1+3+5\n", "/TIME_OFFSET_LIST=0+0.04+0.06\n"}) {
    for (const char* sequence : {"", "RHS+RHS"}) {
      const std::vector<float> marker = values("TARGET::ORIGINAL::M", list, sequence);
      ASSERT_FALSE(marker.empty()) << list << sequence;
      std::vector<float> expected;
      for (size_t i = 0; i < marker.size(); i += 3) expected.push_back(4 * (marker[i] - 1) + 1);
      EXPECT_EQ(values("ANALOG::ORIGINAL::EMG", list, sequence), expected) << list << sequence;
    }
  }
  EXPECT_EQ(values("ANALOG::ORIGINAL::EMG", "/PERCENT_LIST=0+40+100\n", ""), (std::vector<float>{1, 9, 21}));
}

}  // namespace
