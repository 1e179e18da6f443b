// Durations and counts over event sequences and time intervals.
#include "commands/metric/metric_fixture.h"

namespace {

// File A has strikes at frames 3, 6 and 10 and file B at frames 2 and 7, both at 100 Hz. RHS+RHS
// pairs each strike with the next, so a middle strike ends one stride and starts the following
// one. The runs share one workspace, so the later steps depend on the F and T rows that the
// earlier ones left behind.
TEST_F(MetricTest, FramesAndTimeBetweenEvents) {
  RunText("Metric_Frames_Between_Events\n/RESULT_METRIC_NAME=F\n/EVENT_SEQUENCE=RHS+RHS\n"
          "/GENERATE_MEAN_AND_STDDEV=FALSE\n;\n"
          "Time_Between_Events\n/RESULT_METRIC_NAME=T\n/EVENT_SEQUENCE=RHS+RHS\n;\n"
          "Metric_Time_Between_Events\n/RESULT_METRIC_NAME=WHOLE\n/EVENT_SEQUENCE=BOF+EOF\n"
          "/GENERATE_MEAN_AND_STDDEV=FALSE\n;\n");
  ExpectNear(Metric(kFileA, "F"), {3, 4}, 0);
  ExpectNear(Metric(kFileB, "F"), {5}, 0);
  ExpectNear(Metric(kFileA, "T"), {0.03, 0.04}, 1e-6);
  // BOF and EOF work as events: 11 frames at 100 Hz span 10 intervals, hence 0.1 s and not 0.11 s.
  ExpectNear(Metric(kFileA, "WHOLE"), {0.1}, 1e-6);
  EXPECT_TRUE(Logged("\tMetric Name :\tMETRIC::PROCESSED::T"));
  ExpectNear(Metric(kFileA, "T_MEAN"), {0.035}, 1e-6);
  // GLOBAL pools the strides and does not average the file means: 0.03, 0.04 and 0.05 give 0.04,
  // where the means 0.035 and 0.05 would give 0.0425. The deviation divides by n - 1: sqrt(0.0002
  // / 2) = 0.01.
  ExpectNear(Metric("GLOBAL", "T_MEAN"), {0.04}, 1e-6);
  ExpectNear(Metric("GLOBAL", "T_STDDEV"), {0.01}, 1e-6);
  EXPECT_TRUE(Logged("\tCompute Standard Deviation :"));

  // An exclusion breaks A's first stride; B's is left.
  RunText("Metric_Frames_Between_Events\n/RESULT_METRIC_NAME=F\n/EVENT_SEQUENCE=RHS+RHS\n/EXCLUDE_EVENTS=LTO\n"
          "/GENERATE_MEAN_AND_STDDEV=FALSE\n;\n");
  // LTO at 0.035 s falls inside the stride from 0.02 s to 0.05 s, so 3 drops out. The row is
  // replaced, and this single 4 is what the append below starts from.
  ExpectNear(Metric(kFileA, "F"), {4}, 0);
  // Append follows the old items with the history kept; another component count is refused.
  RunText("Metric_Frames_Between_Events\n/RESULT_METRIC_NAME=F\n/EVENT_SEQUENCE=RHS+RHS\n"
          "/APPEND_TO_EXISTING_VALUES=TRUE\n/GENERATE_MEAN_AND_STDDEV=FALSE\n;\n");
  ExpectNear(Metric(kFileA, "F"), {4, 3, 4}, 0);
  EXPECT_EQ(Find(kFileA, "F", SignalTypes::METRIC)->history.size(), 1u);
  AddRow(kFileA, "THREE", SignalTypes::METRIC, {{1, 2, 3}}, 0, true);
  log.entries.clear();
  RunText("Metric_Frames_Between_Events\n/RESULT_METRIC_NAME=THREE\n/EVENT_SEQUENCE=RHS+RHS\n"
          "/APPEND_TO_EXISTING_VALUES=TRUE\n/GENERATE_MEAN_AND_STDDEV=FALSE\n;\n");
  EXPECT_TRUE(Logged("\tWarning! Existing metric item must only have one element!"));
  // The refusal leaves the existing row in place with its width unchanged.
  EXPECT_EQ(Find(kFileA, "THREE", SignalTypes::METRIC)->componentsUsed, 3);

  // No instance: the time command removes the row, the frames command keeps it empty.
  log.entries.clear();
  // A has a single LTO, so the pair LTO+LTO never completes. T and F still hold values from the
  // runs above, which is what makes removing a row and emptying it distinguishable here.
  RunText("Metric_Time_Between_Events\n/RESULT_METRIC_NAME=T\n/EVENT_SEQUENCE=LTO+LTO\n"
          "/GENERATE_MEAN_AND_STDDEV=FALSE\n;\n"
          "Metric_Frames_Between_Events\n/RESULT_METRIC_NAME=F\n/EVENT_SEQUENCE=LTO+LTO\n"
          "/GENERATE_MEAN_AND_STDDEV=FALSE\n;\n");
  EXPECT_TRUE(Logged("\tWarning! Signal METRIC::PROCESSED::T was removed from the file"));
  EXPECT_FALSE(Find(kFileA, "T", SignalTypes::METRIC));
  ASSERT_TRUE(Find(kFileA, "F", SignalTypes::METRIC));
  EXPECT_EQ(Find(kFileA, "F", SignalTypes::METRIC)->GetFrameCount(), 0);

  // GLOBAL has no events.
  workspace.files->SetSelection("GLOBAL", false);
  // The log is cleared first so that the line and the error count checked below can come from this
  // run alone. The message reads as a warning, yet the run must also count as an error.
  log.entries.clear();
  RunText("Metric_Time_Between_Events\n/RESULT_METRIC_NAME=T\n/EVENT_SEQUENCE=RHS+RHS\n;\n");
  EXPECT_TRUE(Logged("\t\tWarning! Events don't have a meaning for GLOBAL signals."));
  EXPECT_GE(ErrorCount(), 1);
}

// All cases write to the same metric name N, so each run must also replace or delete what the
// previous case stored. A stale row would fail the comparison, most visibly in the last case,
// where both files are expected to have none.
TEST_F(MetricTest, EventCounts) {
  AddEvents(kFileA, "LAST", {0.0f, 0.1f});  // on the first and the last frame
  struct Case {
    std::string parameters;
    std::vector<double> a;  // file A's items; empty: A's row is deleted
    std::vector<double> b;
  };
  // A's strikes are at 0.02, 0.05 and 0.09 s and its LTO at 0.035 s. A window without the event
  // counts as 0, as in {1, 0}. With intervals of 0.05 s, the strike at 0.05 s belongs to the
  // second interval and not to both, giving {1, 2}. An interval of 0.2 s is longer than the 0.1 s
  // file, so no whole interval fits.
  const std::vector<Case> cases = {
      {"/EVENT_NAME=LTO\n/EVENT_SEQUENCE=RHS+RHS\n", {1, 0}, {}},
      {"/EVENT_NAME=RHS\n", {3}, {2}},
      {"/EVENT_NAME=RHS\n/EVENT_SEQUENCE=RHS\n", {1}, {1}},  // from the last strike to the end
      {"/EVENT_NAME=LAST\n", {2}, {}},                        // the last frame counts up to EOF
      {"/EVENT_NAME=RHS\n/EVENT_SEQUENCE=LTO+\n", {2}, {}},   // an open end counts every later event
      {"/EVENT_NAME=RHS\n/TIME_INTERVAL=0.05\n", {1, 2}, {1, 1}},  // the last whole interval counts
      {"/EVENT_NAME=RHS\n/TIME_INTERVAL=0.2\n", {}, {}},
  };
  for (const Case& c : cases) {
    RunText("Metric_Event_Count\n/RESULT_METRIC_NAME=N\n" + c.parameters + ";\n");
    ExpectNear(Metric(kFileA, "N"), c.a, 0, c.parameters.c_str());
    ExpectNear(Metric(kFileB, "N"), c.b, 0, c.parameters.c_str());
    // The expected GLOBAL value is the sum over all windows of both files. When neither file keeps
    // a row, as with the 0.2 s interval, GLOBAL is still expected to hold one item, 0.
    double total = 0;
    for (double v : c.a) total += v;
    for (double v : c.b) total += v;
    ExpectNear(Metric("GLOBAL", "N"), {total}, 0, c.parameters.c_str());
    EXPECT_EQ(ErrorCount(), 0) << c.parameters;
  }
  RunText("Metric_Event_Count\n/RESULT_METRIC_NAME=N\n;\n");
  EXPECT_TRUE(Logged("\tError! Parameter EVENT_NAME is not specified, and it is a required parameter!"));

  RunText("Metric_Event_Sequence_Count\n/RESULT_METRIC_NAME=S\n/EVENT_SEQUENCE=RHS+RHS\n;\n"
          "Event_Sequence_Count\n/RESULT_METRIC_NAME=X\n/EVENT_SEQUENCE=RHS+RHS\n/EXCLUDE_EVENTS=LTO\n"
          "/GENERATE_COUNT_TOTAL_IN_GLOBAL=FALSE\n;\n"
          "Metric_Event_Sequence_Count\n/RESULT_METRIC_NAME=NONE\n/EVENT_SEQUENCE=LTO+LTO\n;\n");
  ExpectNear(Metric(kFileA, "S"), {2}, 0);
  ExpectNear(Metric(kFileB, "S"), {1}, 0);
  ExpectNear(Metric("GLOBAL", "S"), {3}, 0);
  ExpectNear(Metric(kFileA, "X"), {1}, 0);
  EXPECT_FALSE(Find("GLOBAL", "X", SignalTypes::METRIC));
  // A sequence with no instance is stored as a count of 0, unlike Metric_Event_Count above, which
  // leaves no row in a file that lacks the event.
  ExpectNear(Metric(kFileB, "NONE"), {0}, 0);
  EXPECT_EQ(Find(kFileA, "S", SignalTypes::METRIC)->history.size(), 1u);
}

}  // namespace

#include "commands/event_creation/temporal_distance.h"

namespace {

// Adds the left strikes and the toe offs that complete gait cycles in both files. The expected
// values come partly from running CTemporalDistance directly on the same events, so the command is
// held to the same results as the gait calculation.
class TemporalDistanceMetricTest : public MetricTest {
 protected:
  TemporalDistanceMetricTest() {
    AddEvents(kFileA, "LHS", {0.035f, 0.07f});
    AddEvents(kFileA, "RTO", {0.04f, 0.08f});
    AddEvents(kFileB, "LHS", {0.03f});
    AddEvents(kFileB, "RTO", {0.045f});
    AddEvents(kFileB, "LTO", {0.02f});
  }
  // Gathers the named files into one result. Reset comes first, each ComputeFromEvents call adds a
  // file's cycles, and ComputeSummary runs once after the last file so that its figures cover the
  // whole pool. Every name must belong to a loaded file, because the found pointer is dereferenced
  // unchecked.
  static CTemporalDistance Direct(const std::vector<std::string>& files) {
    CTemporalDistance results;
    results.Reset();
    for (const std::string& name : files)
      results.ComputeFromEvents(*g_pWorkspaceFileList->FindFile(name), "RHS", "LHS", "RTO", "LTO", false, "", "");
    results.ComputeSummary();
    return results;
  }
  // Takes the statistics by value: Compute then works on a copy, and the const results held by the
  // test stay as they are.
  static double Mean(SignalStatistics s) {
    s.Compute();
    return s.mean;
  }
};

TEST_F(TemporalDistanceMetricTest, MatchesTheGaitResultsPerFileAndPooled) {
  RunText("Metric_Compute_Temporal_Distance\n/CALCULATE_PER_FILE=TRUE\n/CREATE_ALL_INSTANCES=TRUE\n;\n");
  const std::string folder = "TEMPORAL_DISTANCE";
  const auto value = [&](const std::string& file, const std::string& name) {
    return Values(file, name, SignalTypes::METRIC, 0, true, folder);
  };
  const CTemporalDistance a = Direct({kFileA});
  const CTemporalDistance both = Direct({kFileA, kFileB});
  ExpectNear(value(kFileA, "Right_Cycle_Time_Mean"), {Mean(a.rightCycleTime)}, 1e-6);
  ExpectNear(value(kFileA, "Right_Cycle_Time_Count"), {2}, 0);
  ExpectNear(value(kFileA, "Right_Cycle_Time"), {0.03, 0.04}, 1e-6);
  ExpectNear(value(kFileA, "Right_Stance_Time_Mean"), {Mean(a.rightStanceTime)}, 1e-6);
  // Pooled over A's cycles of 0.03 and 0.04 s and B's 0.05 s, so the mean is 0.04 and the count
  // below is 3.
  ExpectNear(value("GLOBAL", "Right_Cycle_Time_Mean"), {Mean(both.rightCycleTime)}, 1e-6);
  ExpectNear(value("GLOBAL", "Right_Cycle_Time_Count"), {3}, 0);
  ExpectNear(value("GLOBAL", "Left_Step_Time_Mean"), {Mean(both.leftStepTime)}, 1e-6);
  ExpectNear(value("GLOBAL", "Speed"), {both.speed}, 1e-6);  // no model: no lengths, speed 0
  // B's single right cycle has no deviation.
  ExpectNear(value(kFileB, "Right_Cycle_Time_StdDev"), {kNo}, 0);
  EXPECT_FALSE(Find(kFileB, "Stride_Length", SignalTypes::METRIC, true, folder));  // no values, no row
  const CRow* speed = Find("GLOBAL", "Speed", SignalTypes::METRIC, true, folder);
  ASSERT_TRUE(speed);
  EXPECT_EQ(speed->history.size(), 1u);

  // Overlapping include instances gather each cycle of a file once.
  RunText("Metric_Compute_Temporal_Distance\n/CALCULATE_PER_FILE=TRUE\n/INCLUDE_EVENTS=RHS+RHS\n;\n");
  ExpectNear(value(kFileA, "Right_Cycle_Time_Count"), {2}, 0);
  RunText("Metric_Compute_Temporal_Distance\n/CALCULATE_PER_FILE=TRUE\n/INCLUDE_EVENTS=RHS+RHS\n"
          "/EVENT_INSTANCE=2\n;\n");
  // Instance 2 is the window from 0.05 to 0.09 s, which leaves A's second cycle alone: mean 0.04,
  // count 1.
  ExpectNear(value(kFileA, "Right_Cycle_Time_Mean"), {0.04}, 1e-6);
  ExpectNear(value(kFileA, "Right_Cycle_Time_Count"), {1}, 0);

  // Without per-file results the instance rows go.
  RunText("Metric_Compute_Temporal_Distance\n/CREATE_ALL_INSTANCES=TRUE\n;\n");
  EXPECT_FALSE(Find(kFileA, "Right_Cycle_Time", SignalTypes::METRIC, true, folder));
  workspace.files->SetSelection("GLOBAL", false);
  log.entries.clear();
  RunText("Metric_Compute_Temporal_Distance\n;\n");
  EXPECT_TRUE(Logged("\t\tWarning! Events don't have a meaning for GLOBAL signals."));
}

}  // namespace

namespace {

// The metric is the end signal at the end event minus the start signal at the start event,
// component by component. The shared head stops before the event sequence, so every run has to add
// its own sequence and the closing semicolon.
TEST_F(MetricTest, VectorBetweenEvents) {
  // A: M at frames 3, 6 and 10 is (3, 30, -3), (6, 60, -6), (10, 100, -10).
  const std::string head = "Metric_Vector_Between_Events\n/RESULT_METRIC_NAME=D\n/START_SIGNAL_TYPE=TARGET\n"
                           "/START_SIGNAL_NAME=M\n/END_SIGNAL_TYPE=TARGET\n/END_SIGNAL_NAME=M\n";
  RunText(head + "/EVENT_SEQUENCE=RHS+RHS\n/GENERATE_MEAN_AND_STDDEV=FALSE\n;\n");
  ExpectNear(Metric(kFileA, "D", 0), {3, 4}, 1e-5);
  ExpectNear(Metric(kFileA, "D", 1), {30, 40}, 1e-4);
  RunText(head + "/EVENT_SEQUENCE=RHS+RHS\n/GENERATE_VECTOR_LENGTH_METRIC=TRUE\n;\n");
  // The length replaces the three components by one value: (3, 30, -3) gives sqrt(9 + 900 + 9) =
  // sqrt(918), and (4, 40, -4) gives sqrt(1632).
  ExpectNear(Metric(kFileA, "D"), {std::sqrt(918.0), std::sqrt(16 * 102.0)}, 1e-3);
  EXPECT_TRUE(Logged("Generating Standard Deviation:"));
  ExpectNear(Metric(kFileA, "D_MEAN"), {(std::sqrt(918.0) + std::sqrt(1632.0)) / 2}, 1e-3);
  // A missing Y at the first stride's start: left out, or kept as missing.
  CRow* m = Find(kFileA, "M", SignalTypes::TARGET, false);
  // The row stores five floats per frame, so frame 3 (index 2) starts at 10 and its Y is at 11.
  // The change stays in the workspace for the runs that follow.
  m->samples[static_cast<size_t>(2 * 5 + 1)] = kNo;
  RunText(head + "/EVENT_SEQUENCE=RHS+RHS\n/GENERATE_MEAN_AND_STDDEV=FALSE\n;\n");
  // One missing component drops the whole instance: X is intact at both ends of the first stride,
  // yet its 3 is gone.
  ExpectNear(Metric(kFileA, "D", 0), {4}, 1e-5);
  RunText(head + "/EVENT_SEQUENCE=RHS+RHS\n/RETAIN_NO_DATA_VALUES=TRUE\n/GENERATE_MEAN_AND_STDDEV=FALSE\n;\n");
  // With missing values retained, the instance keeps its place but X is missing too, although Y
  // alone was removed.
  ExpectNear(Metric(kFileA, "D", 0), {kNo, 4}, 1e-5);

  // Signals of different widths: an error line and the file is skipped; one event: refused.
  AddSeries(kFileA, "ONE", SignalTypes::ANALOG, std::vector<float>(11, 1.0f), 100.0f);
  log.entries.clear();
  RunText("Metric_Vector_Between_Events\n/RESULT_METRIC_NAME=W\n/START_SIGNAL_TYPE=TARGET\n/START_SIGNAL_NAME=M\n"
          "/END_SIGNAL_TYPE=ANALOG\n/END_SIGNAL_NAME=ONE\n/EVENT_SEQUENCE=RHS+RHS\n;\n");
  EXPECT_TRUE(Logged("\tError! The start and end signals must contain the same number of components!"));
  EXPECT_FALSE(Find(kFileA, "W", SignalTypes::METRIC));
  log.entries.clear();
  RunText(head + "/EVENT_SEQUENCE=RHS\n;\n");
  EXPECT_TRUE(Logged("Error! - You must select at least a start and end event for the EVENT_SEQUENCE!"));
  EXPECT_GE(ErrorCount(), 1);
}

}  // namespace

namespace {

// Toe offs at 0.04 and 0.08 s are frames 5 and 9, which split A's two right cycles into support
// and swing. X of M equals the frame number in A, so the expected statistics can be worked out
// from frame numbers.
TEST_F(MetricTest, GaitSignalStatistics) {
  AddEvents(kFileA, "RTO", {0.04f, 0.08f});
  RunText("Metric_Compute_Gait_Signal_Stats\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=M\n/SIGNAL_COMPONENTS=X\n"
          "/COMPUTE_LEFT_SIDE=FALSE\n/COMPUTE_RIGHT_SIDE=TRUE\n/APPEND_COMPONENT_TO_RESULT_NAME=TRUE\n;\n");
  const CRow* row = Find(kFileA, "R_M_X_Stats", SignalTypes::METRIC, true, "SIGNAL_STATS");
  ASSERT_TRUE(row);
  ASSERT_EQ(row->componentsUsed, 24);
  ASSERT_EQ(row->GetFrameCount(), 1);
  // Support 3..5 and 6..9 (durations 0.02, 0.03), swing 5..6 and 9..10 (0.01 each): support is
  // 0.025 / 0.035 of the cycle.
  const double support = 0.025 / 0.035;
  // Pairs of component index and value. Strikes: (3 + 6 + 10) / 3 = 19/3. Toe offs 5 and 9: mean
  // 7, deviation sqrt(8). Support averages 4 and 7.5 per cycle, giving 5.75 with deviation 3.5 /
  // sqrt(2); its minima 3 and 6 give 4.5 and its maxima 5 and 9 give 7. Swing averages 5.5 and
  // 9.5, giving 7.5. X rises steadily, so the extremes lie at the phase ends: 0, about 71.4 and
  // 100 percent of the cycle.
  const std::vector<std::pair<int, double>> expected = {
      {0, 19.0 / 3}, {2, 7},         {3, std::sqrt(8.0)}, {4, 5.75}, {5, 3.5 / std::sqrt(2.0)},
      {6, 4.5},      {8, 0},         {9, 0},              {10, 7},   {12, 100 * support},
      {14, 7.5},     {16, 7},        {18, 100 * support}, {22, 100}, {23, 0}};
  for (const auto& [k, value] : expected) EXPECT_NEAR(row->GetValue(1, k), value, 1e-3) << "component " << k;
  // GLOBAL pools B's strikes (x 4 and 14); B has no toe off, so no row of its phases' values.
  const CRow* global = Find("GLOBAL", "R_M_X_Stats", SignalTypes::METRIC, true, "SIGNAL_STATS");
  ASSERT_TRUE(global);
  // All five strikes weigh the same: (3 + 6 + 10 + 4 + 14) / 5 = 7.4, not the average of the two
  // file means.
  EXPECT_NEAR(global->GetValue(1, 0), 7.4, 1e-4);
  EXPECT_NEAR(global->GetValue(1, 4), 5.75, 1e-4);
  EXPECT_EQ(Find(kFileB, "R_M_X_Stats", SignalTypes::METRIC, true, "SIGNAL_STATS")->GetValue(1, 4), kNo);

  // The sides text is appended to a command that is otherwise complete. Empty text chooses neither
  // side, and TRUE+FALSE gives two entries for the one signal M; both must be refused with an
  // error.
  struct Refusal {
    std::string sides, message;
  };
  for (const Refusal& r : std::vector<Refusal>{
           {"", "\tError! You must specify either to COMPUTE_LEFT_SIDE or COMPUTE_RIGHT_SIDE!"},
           {"/COMPUTE_LEFT_SIDE=TRUE+FALSE\n",
            "\tError! COMPUTE_LEFT_SIDE must hold one entry or one per signal (1 signals, 2 entries)!"},
       }) {
    log.entries.clear();
    RunText("Metric_Compute_Gait_Signal_Stats\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=M\n" + r.sides + ";\n");
    EXPECT_TRUE(Logged(r.message)) << r.sides;
    EXPECT_GE(ErrorCount(), 1);
  }
}

}  // namespace
