// Lowpass_Filter, Highpass_Filter and Butterworth_Filter around the filter routine: checks, counts,
// results, runs and in-place filtering; and the moving-window checks.
#include "commands/signal_filter/cutoff_filters.h"

#include "commands/signal_commands_fixture.h"

namespace {


// Both source rows are original and LHEE is a straight line, so the expected output of a low-pass
// filter can be written down without a reference computation.
class CutoffFilterTest : public SignalCommandTest {
 protected:
  CutoffFilterTest() {
    // Twelve frames match the twelve samples of each series below.
    AddFile(kWalk, 12, 100.0f);
    // Runs of 3 and 4 samples between gaps, and a ramp.
    AddSeries(kWalk, "RUNS", SignalTypes::DERIVED, {1, 2, 3, kNo, 4, 5, 6, 7, kNo, 8, 9, 10}, 100.0f);
    std::vector<float> ramp;
    for (int i = 0; i < 12; ++i) ramp.push_back(static_cast<float>(i));
    AddSeries(kWalk, "LHEE", SignalTypes::DERIVED, ramp, 100.0f);
  }
  // Runs one command on LHEE and leaves the result in the processed row LHEE_lp. The log is
  // cleared first, so that a message found afterwards comes from this run. Each parameter line
  // must end in a newline, because the closing semicolon is appended directly; an empty string is
  // fine.
  void Filter(const std::string& command, const std::string& parameters) {
    log.entries.clear();
    RunText(command + "\n/SIGNAL_TYPES=DERIVED\n/SIGNAL_NAMES=LHEE\n/RESULT_SUFFIX=_lp\n" + parameters +
            ";\n");
  }
};

TEST_F(CutoffFilterTest, RefusedSettings) {
  struct Case {
    std::string command, parameters, message;
  };
  // Each case breaks one rule and leaves the other settings at their defaults. The limits differ
  // in kind: a pass count must be at least 1, a cutoff must be strictly above 0, and counts stop
  // at 32767. 1e39 is a well-formed number but lies beyond the largest float, about 3.4e38, so it
  // gets its own message.
  const std::vector<Case> cases = {
      {"Lowpass_Filter", "/NUM_BIDIRECTIONAL_PASSES=0\n",
       "\tError! NUM_BIDIRECTIONAL_PASSES holds \"0\", which is below 1; the command was not run."},
      {"Highpass_Filter", "/NUM_BIDIRECTIONAL_PASSES=0\n",
       "\tError! NUM_BIDIRECTIONAL_PASSES holds \"0\", which is below 1; the command was not run."},
      {"Lowpass_Filter", "/FREQUENCY_CUTOFF=\n",
       "\tError! FREQUENCY_CUTOFF is empty, and a number is needed; the command was not run."},
      {"Highpass_Filter", "/FREQUENCY_CUTOFF=-3\n",
       "\tError! FREQUENCY_CUTOFF holds \"-3\", which is not above 0; the command was not run."},
      {"Lowpass_Filter", "/FREQUENCY_CUTOFF=6,5\n",
       "\tError! FREQUENCY_CUTOFF holds \"6,5\", which is not a number (decimals are written with a point); the "
       "command was not run."},
      {"Lowpass_Filter", "/NUM_REFLECTED=6,5\n",
       "\tError! NUM_REFLECTED holds \"6,5\", which is not a number (decimals are written with a point); the "
       "command was not run."},
      {"Lowpass_Filter", "/TOTAL_BUFFER_SIZE=40000\n",
       "\tError! TOTAL_BUFFER_SIZE holds \"40000\", which is above 32767; the command was not run."},
      {"Lowpass_Filter", "/NUM_BIDIRECTIONAL_PASSES=1000000000\n",
       "\tError! NUM_BIDIRECTIONAL_PASSES holds \"1000000000\", which is above 32767; the command was not run."},
      // Butterworth_Filter's placeholder coefficients make an unstable recursion.
      {"Butterworth_Filter", "",
       "\tError! Processing aborted because B1 and B2 give an unstable filter (|B2| must be below 1 and |B1| "
       "below 1 "
       "- B2)"},
      {"Butterworth_Filter", "/A0=x\n", "\tError! A0 holds \"x\", which is not a number; the command was not run."},
      {"Butterworth_Filter", "/A0=1e39\n",
       "\tError! A0 holds \"1e39\", which is not a number within a float's range; the command was not run."},
  };
  for (const Case& c : cases) {
    Filter(c.command, c.parameters);
    EXPECT_TRUE(Logged(c.message)) << c.command << " " << c.parameters;
    // The cases share one data table, so a row wrongly made by one case would also fail the cases
    // after it.
    EXPECT_FALSE(Find(kWalk, "LHEE_lp", SignalTypes::DERIVED)) << c.command << " " << c.parameters;
  }
  // A refused number leaves one error line, which names it.
  Filter("Highpass_Filter", "/NUM_BIDIRECTIONAL_PASSES=0\n");
  // Compares the full list of error lines, where Logged would still pass if a second error
  // followed the expected one.
  EXPECT_EQ(Lines(LOG_ERROR), std::vector<std::string>{
                                  "\tError! NUM_BIDIRECTIONAL_PASSES holds \"0\", which is below 1; the command was not run."});
  Filter("Lowpass_Filter", "/NUM_BIDIRECTIONAL_PASSES=0\n");
  EXPECT_EQ(ErrorCount(), 1);

  // This comes last because the selection stays in force for the rest of the test.
  workspace.files->SetSelection("NOFILE", false);
  Filter("Lowpass_Filter", "");
  EXPECT_TRUE(Logged("\tInfo! No action taken because there were no active files"));
}

TEST_F(CutoffFilterTest, ResultsRunsAndInPlace) {
  // A straight line filters to itself; the buffer is raised to the reflected count.
  Filter("Lowpass_Filter", "/TOTAL_BUFFER_SIZE=2\n");
  const CRow* result = Find(kWalk, "LHEE_lp", SignalTypes::DERIVED);
  // Has to be an ASSERT, since the pointer is dereferenced below.
  ASSERT_TRUE(result);
  ExpectNear(Component(result), {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 1e-5);
  // The command asked for a buffer of 2 and left NUM_REFLECTED at its default. The step records
  // the raised size of 6, not the requested one.
  EXPECT_EQ(result->history.back().totalBufferSize, 6);
  EXPECT_EQ(result->history.back().name, "Lowpass_Filter");
  // Running again replaces the history by the source's and the new step.
  Filter("Lowpass_Filter", "");
  // The source has no history, so the count is 0 + 1 = 1. Appending to the old result's history
  // would give 2. The row is looked up again instead of trusting the pointer from before the
  // second run.
  EXPECT_EQ(Find(kWalk, "LHEE_lp", SignalTypes::DERIVED)->history.size(), 1u);

  // A run of three samples is missing in the result, a run of four is filtered; also in place.
  CRow* processed =
      AddSeries(kWalk, "RUNS", SignalTypes::DERIVED, {1, 2, 3, kNo, 4, 5, 6, 7, kNo, 8, 9, 10}, 100.0f, true);
  // The first command writes to a new row, RUNS_F. The second names neither a suffix nor a result
  // folder and reads the processed RUNS, so its result lands on its own source row.
  RunText(
      "Lowpass_Filter\n/SIGNAL_TYPES=DERIVED\n/SIGNAL_NAMES=RUNS\n/RESULT_SUFFIX=_F\n;\n"
      "Lowpass_Filter\n/SIGNAL_TYPES=DERIVED\n/SIGNAL_NAMES=RUNS\n/SIGNAL_FOLDER=PROCESSED\n;\n");
  const std::vector<float> runs = Values(kWalk, "RUNS_F", SignalTypes::DERIVED);
  // The gaps at samples 3 and 8 leave runs at 0 to 2, 4 to 7 and 9 to 11. Only the middle one has
  // four samples, and being a straight line it comes through the filter unchanged.
  ExpectNear(runs, {kNo, kNo, kNo, kNo, 4, 5, 6, 7, kNo, kNo, kNo, kNo}, 1e-5);
  // Reading through the pointer taken before the run checks that the existing row was changed, and
  // that filtering in place gives the same samples as filtering into a new row.
  EXPECT_EQ(Component(processed), runs);
  EXPECT_EQ(processed->history.size(), 1u);

  // Five coefficients that pass a sample through reproduce every run of four or more.
  RunText(
      "Butterworth_Filter\n/SIGNAL_TYPES=DERIVED\n/SIGNAL_NAMES=RUNS\n/A0=1\n/A1=0\n/A2=0\n/B1=0\n/B2=0\n"
      "/RESULT_FOLDER=COEF\n;\n");
  // With A0 = 1 and the rest 0, each output sample equals its input. B1 = B2 = 0 also meets the
  // stability rule, as 0 is below 1 and below 1 - 0. The short runs are still dropped, so that
  // rule does not depend on the coefficients.
  ExpectNear(Values(kWalk, "RUNS", SignalTypes::DERIVED, 0, true, "COEF"),
             {kNo, kNo, kNo, kNo, 4, 5, 6, 7, kNo, kNo, kNo, kNo}, 1e-5);
  // The coefficients are given directly, so there is no cutoff for the step to record and it stays
  // 0.
  EXPECT_EQ(Find(kWalk, "RUNS", SignalTypes::DERIVED, true, "COEF")->history.back().cutoffFrequency, 0.0f);
}

// Works on command objects alone, without running them: values are read from the parameters,
// changed and written back as text.
TEST_F(CutoffFilterTest, DialogValues) {
  CCommandSignalButterworthFilter coefficients;
  ButterworthDialogValues values = ReadButterworthDialogValues(coefficients);
  EXPECT_EQ(values.numberReflected, 50);
  // This default breaks the rule that |B2| must be below 1, which is why Butterworth_Filter
  // without parameters is refused in RefusedSettings.
  EXPECT_EQ(values.b2, 6.0);
  values.b1 = 1.3507;
  values.passes = 2;
  WriteButterworthDialogValues(coefficients, values);
  // The coefficient is written with fifteen decimals, so the exact text matters here and not just
  // the value.
  EXPECT_EQ(coefficients.GetValue("B1"), "1.350700000000000");
  EXPECT_EQ(coefficients.GetValue("NUM_BIDIRECTIONAL_PASSES"), "2");

  CCommandLowpassFilter lowpass;
  // The mixed case is deliberate: the class name must be recognised whatever its case. Writing it
  // back gives upper case.
  lowpass.SetValue("FILTER_CLASS", "Critically_Damped");
  CutoffFilterDialogValues cutoff = ReadCutoffFilterDialogValues(lowpass);
  EXPECT_TRUE(cutoff.criticallyDamped);
  cutoff.criticallyDamped = false;
  cutoff.cutoff = 12.5f;
  WriteCutoffFilterDialogValues(lowpass, cutoff);
  EXPECT_EQ(lowpass.GetValue("FILTER_CLASS"), "BUTTERWORTH");
  EXPECT_EQ(lowpass.GetValue("FREQUENCY_CUTOFF"), "12.5");
}

TEST_F(CutoffFilterTest, MovingWindowChecks) {
  struct Case {
    std::string window, message;
  };
  // The first three values each reach a different check: 4 is even, 1 is odd but below 3, and -1
  // is refused with an error naming the file. 1e12 exceeds the upper limit of 32767.
  const std::vector<Case> cases = {
      {"4", "\tWarning! NUM_WINDOW_FRAMES must be an ODD number"},
      {"1", "\tWarning! NUM_WINDOW_FRAMES must be greater than or equal to 3"},
      {"-1", std::string("\tError! NUM_WINDOW_FRAMES holds \"-1\", which gives a window of -1 frames; nothing was "
             "computed for ") + kWalk + "."},
      {"1e12", "\tError! NUM_WINDOW_FRAMES must not be greater than 32767"},
  };
  for (const Case& c : cases) {
    log.entries.clear();
    RunText("Average_Filter\n/SIGNAL_TYPES=DERIVED\n/SIGNAL_NAMES=LHEE\n/NUM_WINDOW_FRAMES=" + c.window +
            "\n/RESULT_SUFFIX=_W\n;\n");
    EXPECT_TRUE(Logged(c.message)) << c.window;
    // No result: not an unfiltered copy of the source under the filtered name.
    EXPECT_FALSE(Find(kWalk, "LHEE_W", SignalTypes::DERIVED)) << c.window;
  }
  // On a DERIVED signal the end frames are missing; a window longer than the signal leaves only ends.
  RunText(
      "Median_Filter\n/SIGNAL_TYPES=DERIVED\n/SIGNAL_NAMES=LHEE\n/NUM_WINDOW_FRAMES=2.6\n/"
      "RESULT_SUFFIX=_M\n;\n"
      "Average_Filter\n/SIGNAL_TYPES=DERIVED\n/SIGNAL_NAMES=LHEE\n/NUM_WINDOW_FRAMES=25\n/"
      "RESULT_SUFFIX=_L\n;\n");
  // 2.6 is rounded to a window of 3, which needs one neighbour on each side, so only samples 0 and
  // 11 are missing. On a ramp the median is the middle value: sample 1 is the median of 0, 1 and
  // 2.
  EXPECT_EQ(Values(kWalk, "LHEE_M", SignalTypes::DERIVED),
            (std::vector<float>{kNo, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, kNo}));
  // A window of 25 needs 12 neighbours on each side, which no sample of a 12-sample signal has.
  EXPECT_EQ(Values(kWalk, "LHEE_L", SignalTypes::DERIVED), std::vector<float>(12, kNo));
}

}  // namespace
