// The eight metric statistics over event-sequence instances, their rows, appends and deletions,
// the mean and standard-deviation rows and the GLOBAL extremes.
#include <cmath>

#include "commands/metric/metric_fixture.h"
#include "commands/metric/metric_statistics.h"

namespace {

TEST_F(MetricTest, StatisticsPerInstance) {
  struct Case {
    const char* command;
    std::string sequence;
    std::vector<double> x;  // component X of file A, one value per instance in order
  };
  const std::vector<Case> cases = {
      {"Metric_Mean", "", {6}},
      {"Metric_Mean", "RHS", {10.5}},                 // from the last RHS to the end of the file
      {"Metric_Mean", "RHS+RHS", {4.5, 8}},           // frames 3..6 and 6..10
      {"Metric_Maximum", "RHS+RHS", {6, 10}},
      {"Metric_Minimum", "RHS+RHS", {3, 6}},
      {"Metric_Median", "RHS+RHS", {5, 8}},           // the upper middle for an even count
      {"Metric_Sum", "RHS+RHS", {18, 40}},
      {"Metric_StdDev", "RHS+RHS", {std::sqrt(5.0 / 3.0), std::sqrt(2.5)}},
      {"Metric_Root_Mean_Squared", "RHS+RHS", {std::sqrt(21.5), std::sqrt(66.0)}},
      {"Metric_Integrate", "RHS+RHS", {0.135, 0.32}},  // trapezoids over 1/100 s
  };
  for (const Case& c : cases) {
    RunMetric(c.command, "R", "/EVENT_SEQUENCE=" + c.sequence + "\n/GENERATE_MEAN_AND_STDDEV=FALSE\n");
    const CRow* row = Find(kFileA, "R", SignalTypes::METRIC);
    ASSERT_TRUE(row) << c.command << " " << c.sequence;
    EXPECT_EQ(row->componentsUsed, 3);
    EXPECT_EQ(row->componentsStored, 3);
    ExpectNear(Component(row), c.x, 1e-4, c.command);
    EXPECT_EQ(row->history.size(), 1u);
  }
  // Y and Z of the mean, and file B's single instance (frames 2..7 of x = 2 x frame).
  RunMetric("Metric_Mean", "R", "/EVENT_SEQUENCE=RHS+RHS\n/GENERATE_MEAN_AND_STDDEV=FALSE\n");
  ExpectNear(Metric(kFileA, "R", 1), {45, 80}, 1e-4);
  ExpectNear(Metric(kFileA, "R", 2), {-4.5, -8}, 1e-4);
  ExpectNear(Metric(kFileB, "R"), {9}, 1e-5);
  EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(MetricTest, ExcludedEventsAndComponents) {
  // LTO lies inside A's first stride: only the second remains.
  RunMetric("Metric_Mean", "R", "/EVENT_SEQUENCE=RHS+RHS\n/EXCLUDE_EVENTS=LTO\n/SIGNAL_COMPONENTS=Z+X\n"
            "/GENERATE_MEAN_AND_STDDEV=FALSE\n");
  const CRow* row = Find(kFileA, "R", SignalTypes::METRIC);
  ASSERT_TRUE(row);
  ASSERT_EQ(row->componentsUsed, 2);
  ExpectNear(Component(row, 0), {-8}, 1e-5);
  ExpectNear(Component(row, 1), {8}, 1e-5);

  // A component beyond the signal is missing in every frame; alone it leaves no value, so the
  // row goes.
  log.entries.clear();
  RunMetric("Metric_Mean", "R", "/SIGNAL_COMPONENTS=X+5\n/GENERATE_MEAN_AND_STDDEV=FALSE\n");
  EXPECT_TRUE(Logged("\tInfo! Component 5 is out of range for signal : M"));
  ExpectNear(Metric(kFileA, "R", 1), {kNo}, 0);
  // A component of none is refused before anything is computed: the old row stays.
  log.entries.clear();
  RunMetric("Metric_Mean", "R", "/SIGNAL_COMPONENTS=-1\n/GENERATE_MEAN_AND_STDDEV=FALSE\n");
  EXPECT_TRUE(Logged("\tError! SIGNAL_COMPONENTS holds \"-1\", which is no component (X, Y, Z, R, ALL_COMPONENTS or a "
                     "whole number from 0); the command was not run."));
  ExpectNear(Metric(kFileA, "R", 1), {kNo}, 0);
}

TEST_F(MetricTest, MissingSamplesAndIncompleteFrames) {
  // Z missing over A's first stride: the mean keeps X and Y, the sum writes nothing for it.
  CRow* m = Find(kFileA, "M", SignalTypes::TARGET, false);
  for (int f = 3; f <= 6; ++f) m->samples[static_cast<size_t>((f - 1) * 5 + 2)] = kNo;
  RunMetric("Metric_Mean", "MEAN", "/EVENT_SEQUENCE=RHS+RHS\n/GENERATE_MEAN_AND_STDDEV=FALSE\n");
  RunMetric("Metric_Sum", "SUM", "/EVENT_SEQUENCE=RHS+RHS\n/GENERATE_MEAN_AND_STDDEV=FALSE\n");
  ExpectNear(Metric(kFileA, "MEAN", 2), {kNo, -8.5}, 1e-5);  // frame 6 lacks Z too
  ExpectNear(Metric(kFileA, "SUM", 0), {40}, 1e-5);
  // All of X, Y and Z missing over one window: no frame at all.
  for (int f = 3; f <= 6; ++f)
    for (int c = 0; c < 3; ++c) m->samples[static_cast<size_t>((f - 1) * 5 + c)] = kNo;
  RunMetric("Metric_Maximum", "MAX", "/EVENT_SEQUENCE=RHS+RHS\n/GENERATE_MEAN_AND_STDDEV=FALSE\n");
  ExpectNear(Metric(kFileA, "MAX"), {10}, 1e-5);
}

TEST_F(MetricTest, AppendDoublesFramesAndDeletions) {
  const std::string params = "/EVENT_SEQUENCE=RHS+RHS\n/GENERATE_MEAN_AND_STDDEV=FALSE\n";
  RunMetric("Metric_Mean", "R", params);
  RunMetric("Metric_Mean", "R", params + "/APPEND_TO_EXISTING_VALUES=TRUE\n");
  ExpectNear(Metric(kFileA, "R"), {4.5, 8, 4.5, 8}, 1e-5);
  EXPECT_EQ(Find(kFileA, "R", SignalTypes::METRIC)->history.size(), 2u);
  RunMetric("Metric_Mean", "R", params);
  ExpectNear(Metric(kFileA, "R"), {4.5, 8}, 1e-5);

  // Appending with another component count is refused and leaves the metric alone.
  log.entries.clear();
  RunMetric("Metric_Mean", "R", params + "/APPEND_TO_EXISTING_VALUES=TRUE\n/SIGNAL_COMPONENTS=X\n");
  EXPECT_TRUE(Logged("\tError! Cannot append values because the existing metric item has a different number of "
                     "components."));
  ExpectNear(Metric(kFileA, "R"), {4.5, 8}, 1e-5);

  // B has a single RHS pair only, so a sequence of three strikes finds nothing there: the warnings,
  // and B's earlier metric goes; appended frames stay where no instance is found.
  log.entries.clear();
  RunMetric("Metric_Mean", "R", "/EVENT_SEQUENCE=RHS+RHS+RHS\n/GENERATE_MEAN_AND_STDDEV=FALSE\n");
  EXPECT_TRUE(Logged("\tWarning! No Valid Range of Frames Found."));
  EXPECT_TRUE(Logged("\tWarning! Resulting signal ( METRIC::PROCESSED::R ) was deleted because it contained no "
                     "frames of data!"));
  ExpectNear(Metric(kFileA, "R"), {6.5}, 1e-5);
  EXPECT_FALSE(Find(kFileB, "R", SignalTypes::METRIC));
  RunMetric("Metric_Mean", "S", params);
  RunMetric("Metric_Mean", "S", "/EVENT_SEQUENCE=RHS+RHS+RHS\n/GENERATE_MEAN_AND_STDDEV=FALSE\n"
            "/APPEND_TO_EXISTING_VALUES=TRUE\n");
  ExpectNear(Metric(kFileB, "S"), {9}, 1e-5);
}

TEST_F(MetricTest, MeanAndStdDevPooledOverFiles) {
  RunMetric("Metric_Mean", "R", "/EVENT_SEQUENCE=RHS+RHS\n");
  ExpectNear(Metric(kFileA, "R_MEAN"), {6.25}, 1e-5);
  ExpectNear(Metric(kFileA, "R_STDDEV"), {3.5 / std::sqrt(2.0)}, 1e-5);
  ExpectNear(Metric(kFileB, "R_MEAN"), {9}, 1e-5);
  // One frame has no deviation.
  EXPECT_FALSE(Find(kFileB, "R_STDDEV", SignalTypes::METRIC));
  EXPECT_TRUE(Logged("\tInfo! - No metrics generated for signal R_STDDEV in the file " + kFileB + "!"));
  // GLOBAL pools the three frames 4.5, 8 and 9 (the mean of the file means would be 7.625).
  ExpectNear(Metric("GLOBAL", "R_MEAN"), {21.5 / 3}, 1e-5);
  ExpectNear(Metric("GLOBAL", "R_STDDEV"), {std::sqrt((67.0 / 12.0))}, 1e-5);
  ExpectNear(Metric("GLOBAL", "R_MEAN", 1), {42}, 1e-4);  // Y: 45, 80 and 1
  EXPECT_EQ(ErrorCount(), 0);
}

TEST_F(MetricTest, GlobalEntryAndSuffixNames) {
  AddSeries("GLOBAL", "G", SignalTypes::DERIVED, {1, 5, 3});
  workspace.files->SetSelection("GLOBAL", false);
  RunText("Metric_Maximum\n/RESULT_METRIC_NAME=_Max\n/APPLY_AS_SUFFIX_TO_SIGNAL_NAME=TRUE\n/SIGNAL_TYPES=DERIVED\n"
          "/SIGNAL_NAMES=G\n/GENERATE_MEAN_AND_STDDEV=FALSE\n;\n");
  ExpectNear(Metric("GLOBAL", "G_Max"), {5}, 0);
  EXPECT_TRUE(Logged("\tResult Signal :\tMETRIC::PROCESSED::G_Max"));
}

TEST_F(MetricTest, ChecksRefuseMetricNames) {
  struct Case {
    std::string parameters, message;
  };
  const std::vector<Case> cases = {
      {"/RESULT_METRIC_NAME=A+B\n/APPLY_AS_SUFFIX_TO_SIGNAL_NAME=TRUE\n",
       "\tError! There must be a RESULT_METRIC_NAME specified when APPEND_SUFFIX is true for GENERATE_METRIC "
       "processing!"},
      {"/RESULT_METRIC_NAME=A+B\n",
       "\tError! There must be the same number of METRIC_NAME parameters as SIGNAL_NAMES for GENERATE_METRIC "
       "processing!"},
  };
  for (const Case& c : cases) {
    log.entries.clear();
    RunText("Metric_Mean\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=M\n" + c.parameters + ";\n");
    EXPECT_TRUE(Logged(c.message)) << c.parameters;
    EXPECT_GE(ErrorCount(), 1) << c.parameters;
    EXPECT_FALSE(Find(kFileA, "A", SignalTypes::METRIC));
  }
  // Several signals, fewer names with append: the last signals take the first name.
  log.entries.clear();
  RunText("Metric_Mean\n/RESULT_METRIC_NAME=A\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=M+NONE\n"
          "/APPEND_TO_EXISTING_VALUES=TRUE\n/GENERATE_MEAN_AND_STDDEV=FALSE\n;\n");
  ExpectNear(Metric(kFileA, "A"), {6}, 1e-5);
  EXPECT_TRUE(Logged("\tWarning! Signal not found :\tTARGET::ORIGINAL::NONE"));
}

TEST_F(MetricTest, GlobalExtremesSkipMissingValues) {
  AddSeries(kFileA, "P", SignalTypes::METRIC, {3, 7}, 0, true);
  AddRow(kFileA, "Q", SignalTypes::METRIC, {{4, kNo}}, 0, true);
  AddSeries(kFileB, "P", SignalTypes::METRIC, {9}, 0, true);
  AddRow(kFileB, "Q", SignalTypes::METRIC, {{2, kNo}}, 0, true);
  RunText("Metric_Maximum\n/RESULT_METRIC_NAME=PK\n/SIGNAL_TYPES=METRIC\n/SIGNAL_NAMES=P\n/SIGNAL_FOLDER=PROCESSED\n"
          "/CREATE_GLOBAL_MAXIMUM=TRUE\n/GENERATE_MEAN_AND_STDDEV=FALSE\n;\n"
          "Metric_Minimum\n/RESULT_METRIC_NAME=QK\n/SIGNAL_TYPES=METRIC\n/SIGNAL_NAMES=Q\n/SIGNAL_FOLDER=PROCESSED\n"
          "/CREATE_GLOBAL_MINIMUM=TRUE\n/GENERATE_MEAN_AND_STDDEV=FALSE\n;\n");
  const CRow* peak = Find("GLOBAL", "PK_MAX", SignalTypes::METRIC);
  ASSERT_TRUE(peak);
  ExpectNear(Component(peak), {9}, 0);
  ASSERT_EQ(peak->history.size(), 2u);
  EXPECT_EQ(peak->history[1].scriptText.rfind("! Component 1 : " + kFileB + "\n", 0), 0u);
  // A missing component has no minimum; the one with values keeps its own.
  ExpectNear(Metric("GLOBAL", "QK_MIN", 0), {2}, 0);
  ExpectNear(Metric("GLOBAL", "QK_MIN", 1), {kNo}, 0);
}

}  // namespace
