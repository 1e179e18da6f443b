// Add, Subtract, Multiply and Divide_Signals: the fold, one-frame and one-component operands,
// the rate rules, missing samples and a result that is also an operand.
#include "commands/signal_math/two_signal_math.h"

#include "commands/signal_commands_fixture.h"

namespace {


// Runs the four two-operand commands as script text against a small signal table and compares the
// rows they leave behind. The constructor fills one file of three frames with a marker M, a
// one-frame metric C and a scalar S. The tests run a command, then read the row R by component
// through Result, look rows up with Find, or search the log. Runs inside one test share the table,
// so an R made by one run is still there when the next starts, and some checks rely on that. The
// last test also covers the values the divide dialog reads from a command and writes back.
class TwoSignalMathTest : public SignalCommandTest {
 protected:
  TwoSignalMathTest() {
    AddFile(kWalk, 3, 100.0f);
    // Frame 2 has no Y and frame 3 has Z = 0, so this one row supplies both a missing operand and
    // a zero divisor.
    AddRow(kWalk, "M", SignalTypes::TARGET, {{1, 2, 3}, {4, kNo, 6}, {7, 8, 0}}, 100.0f);
    // One frame at rate 7 against the file's 100: its value 2 is applied to every frame of the
    // other operand, and the odd rate feeds the rate checks.
    AddSeries(kWalk, "C", SignalTypes::METRIC, {2}, 7.0f);
    AddSeries(kWalk, "S", SignalTypes::DERIVED, {10, 20, 30}, 100.0f);
  }
  // The outer index is the component and the inner one the frame, the transpose of what AddRow
  // takes. A row that does not exist gives an empty list.
  std::vector<std::vector<float>> Result(SignalType type = SignalTypes::DERIVED) const {
    const CRow* row = Find(kWalk, "R", type);
    if (!row) return {};
    std::vector<std::vector<float>> out;
    for (int32_t c = 0; c < row->componentsUsed; ++c) out.push_back(Component(row, c));
    return out;
  }
};

TEST_F(TwoSignalMathTest, BroadcastingOfOneFrameAndOneComponentOperands) {
  struct Case {
    std::string command, names, types;
    std::vector<std::vector<float>> expected;
  };
  // X of M is {1, 4, 7}, so less C it is {-1, 2, 5}. In S / M the last frame of Z is 30 / 0, hence
  // missing.
  const std::vector<Case> cases = {
      // Marker minus a one-frame metric, and the metric minus the marker (rates equal by length rule).
      {"Subtract_Signals", "M+C", "TARGET+METRIC", {{-1, 2, 5}, {0, kNo, 6}, {1, 4, -2}}},
      {"Add_Signals", "M+S", "TARGET+DERIVED", {{11, 24, 37}, {12, kNo, 38}, {13, 26, 30}}},
      {"Multiply_Signals", "S+M", "DERIVED+TARGET", {{10, 80, 210}, {20, kNo, 240}, {30, 120, 0}}},
      // A zero divisor gives a missing sample, as a missing operand does.
      {"Divide_Signals",
       "S+M",
       "DERIVED+TARGET",
       {{10, 5, 30.0f / 7}, {5, kNo, 30.0f / 8}, {10.0f / 3, 20.0f / 6, kNo}}},
      {"Add_Signals", "S", "DERIVED", {{10, 20, 30}}},
  };
  for (const Case& c : cases) {
    RunText(c.command + "\n/SIGNAL_TYPES=" + c.types + "\n/SIGNAL_NAMES=" + c.names +
            "\n/RESULT_NAME=R\n;\n");
    const std::vector<std::vector<float>> result = Result();
    // This must end the test on a mismatch, since the code below indexes both lists by the sizes
    // of result and then uses the found row.
    ASSERT_EQ(result.size(), c.expected.size()) << c.command;
    for (size_t k = 0; k < result.size(); ++k) {
      ASSERT_EQ(result[k].size(), c.expected[k].size()) << c.command;
      for (size_t f = 0; f < result[k].size(); ++f)
        EXPECT_FLOAT_EQ(result[k][f], c.expected[k][f]) << c.command;
    }
    // Neighbouring cases run different commands, so this name shows that R was written by this run
    // and not left by the one before.
    EXPECT_EQ(Find(kWalk, "R", SignalTypes::DERIVED)->history.back().name, c.command);
  }
  // Only metrics give a metric.
  RunText("Add_Signals\n/SIGNAL_TYPES=METRIC\n/SIGNAL_NAMES=C+C\n/RESULT_NAME=R\n;\n");
  EXPECT_EQ(Result(SignalTypes::METRIC), std::vector<std::vector<float>>{{4}});
}

TEST_F(TwoSignalMathTest, RateAndShapeFailuresRemoveTheResult) {
  AddSeries(kWalk, "TWO", SignalTypes::DERIVED, {1, 2}, 50.0f);
  AddRow(kWalk, "PAIR", SignalTypes::DERIVED, {{1, 2}, {3, 4}, {5, 6}}, 100.0f);
  // A one-frame operand of another rate and length: refused by Add, taken by Subtract.
  RunText("Add_Signals\n/SIGNAL_TYPES=DERIVED+METRIC\n/SIGNAL_NAMES=S+C\n/RESULT_NAME=R\n;\n");
  EXPECT_TRUE(Logged("\tError! The Data Rate is not consistent between signals, result not generated!"));
  EXPECT_FALSE(Find(kWalk, "R", SignalTypes::DERIVED));
  RunText("Subtract_Signals\n/SIGNAL_TYPES=DERIVED+METRIC\n/SIGNAL_NAMES=S+C\n/RESULT_NAME=R\n;\n");
  // No R existed after the refused Add, so these values, S less 2, can only come from Subtract.
  EXPECT_EQ(Result(), (std::vector<std::vector<float>>{{8, 18, 28}}));

  // Three and two components cannot be combined; a missing operand ends the file's result.
  log.entries.clear();
  RunText("Add_Signals\n/SIGNAL_TYPES=TARGET+DERIVED\n/SIGNAL_NAMES=M+PAIR\n/RESULT_NAME=R\n;\n");
  EXPECT_TRUE(Logged("\tWarning! Not all signals found in the current file, result not generated!"));
  // The Subtract above had left an R, so its absence shows that a refused run also removes an
  // earlier result.
  EXPECT_FALSE(Find(kWalk, "R", SignalTypes::DERIVED));
  RunText("Add_Signals\n/SIGNAL_TYPES=DERIVED\n/SIGNAL_NAMES=S+NONE\n/RESULT_NAME=R\n;\n");
  EXPECT_FALSE(Find(kWalk, "R", SignalTypes::DERIVED));

  // Checks: no result name, several result names.
  log.entries.clear();
  // Both commands stand in one text and both errors are expected: the refusal of the first does
  // not stop the second.
  RunText(
      "Add_Signals\n/SIGNAL_TYPES=DERIVED\n/SIGNAL_NAMES=S\n;\n"
      "Divide_Signals\n/SIGNAL_TYPES=DERIVED\n/SIGNAL_NAMES=S+S\n/RESULT_NAME=A+B\n;\n");
  EXPECT_TRUE(Logged("\tError! You must specify a RESULT_NAME for ADD_SIGNALS processing!"));
  EXPECT_TRUE(Logged("\tError! You must specify a RESULT_NAME for DIVIDE_SIGNALS!"));
}

TEST_F(TwoSignalMathTest, AResultThatIsAnOperandIsReadBeforeItIsReplaced) {
  CRow* a = AddSeries(kWalk, "A", SignalTypes::DERIVED, {1, 2, 3}, 100.0f, true);
  AddSeries(kWalk, "B", SignalTypes::DERIVED, {10, 10, 10}, 100.0f, true);
  RunText(
      "Add_Signals\n/SIGNAL_TYPES=DERIVED\n/SIGNAL_NAMES=A+B\n/SIGNAL_FOLDER=PROCESSED\n/RESULT_NAME=A\n;\n");
  EXPECT_EQ(Component(a), (std::vector<float>{11, 12, 13}));
  // The row object itself is kept and refilled, so a pointer taken before the run still refers to
  // the result.
  EXPECT_EQ(a, Find(kWalk, "A", SignalTypes::DERIVED));
}

TEST_F(TwoSignalMathTest, GlobalResultAndTheDivideDialogValues) {
  RunText("Subtract_Signals\n/SIGNAL_TYPES=DERIVED+METRIC\n/SIGNAL_NAMES=S+C\n/RESULT_NAME=GLOBAL::G\n;\n");
  EXPECT_EQ(Values("GLOBAL", "G", SignalTypes::DERIVED), (std::vector<float>{8, 18, 28}));

  CCommandDivideSignals divide;
  std::string text =
      "Divide_Signals\n/SIGNAL_NAMES=GLOBAL::N+::PARAM\n/SIGNAL_TYPES=DERIVED+METRIC\n"
      "/SIGNAL_FOLDER=PROCESSED+ORIGINAL\n/RESULT_NAME=Q\n;\n";
  ParseCommandText(text, divide);
  DivideSignalsDialogValues values = ReadDivideSignalsDialogValues(divide);
  EXPECT_EQ(values.numeratorName, "N");
  EXPECT_TRUE(values.numeratorGlobal);
  EXPECT_EQ(values.denominatorName, "::PARAM");
  EXPECT_FALSE(values.denominatorGlobal);
  values.denominatorGlobal = true;
  WriteDivideSignalsDialogValues(divide, values);
  // Only the name that itself begins with :: gets the & marks where the prefix joins it; N is
  // written back plainly.
  EXPECT_EQ(divide.GetValue("SIGNAL_NAMES"), "GLOBAL::N+GLOBAL:&:&::PARAM");
  EXPECT_EQ(divide.GetValue("SIGNAL_FOLDER"), "PROCESSED+ORIGINAL");
}

}  // namespace
