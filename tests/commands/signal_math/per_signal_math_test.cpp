// The signal-math family: constants, noise, derivatives, magnitude, square root and rectification,
// with the base's result naming, folders, types, per-file values and tidying.
#include <limits>

#include "commands/signal_commands_fixture.h"
#include "commands/signal_math/signal_math_base.h"

namespace {


class SignalMathTest : public SignalCommandTest {
 protected:
  SignalMathTest() {
    AddFile(kWalk, 4, 100.0f);
    AddRow(kWalk, "LHEE", SignalTypes::TARGET, {{1, 2, 3}, {4, 5, 6}, {kNo, 8, 9}, {10, 11, 12}});
    AddSeries(kWalk, "EMG", SignalTypes::ANALOG, {-3, 2, kNo, 4});
  }
};

TEST_F(SignalMathTest, ConstantArithmeticOnComponentsAndTheWholeSignal) {
  struct Case {
    std::string command, components, constant;
    std::vector<std::vector<float>> expected;  // x, y, z
  };
  const std::vector<Case> cases = {
      {"Add_Constant_To_Signals", "", "5", {{6, 9, kNo, 15}, {7, 10, 13, 16}, {8, 11, 14, 17}}},
      {"Subtract_Constant_From_Signals", "", "0", {{1, 4, kNo, 10}, {2, 5, 8, 11}, {3, 6, 9, 12}}},
      {"Multiply_Signals_By_Constant", "Y", "2", {{1, 4, kNo, 10}, {4, 10, 16, 22}, {3, 6, 9, 12}}},
      {"Divide_Signal_By_Constant", "X", "0", {{kNo, kNo, kNo, kNo}, {2, 5, 8, 11}, {3, 6, 9, 12}}},
      // A text that is all a number is a number; anything else is evaluated: 10-2 is 8, not 10.
      {"Add_Constant_To_Signals", "Z", "10-2", {{1, 4, kNo, 10}, {2, 5, 8, 11}, {11, 14, 17, 20}}},
  };
  for (const Case& c : cases) {
    log.entries.clear();
    RunText(c.command + "\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=LHEE\n/SIGNAL_COMPONENTS=" + c.components +
            "\n/CONSTANT=" + c.constant + "\n/RESULT_SUFFIX=_R\n;\n");
    const CRow* result = Find(kWalk, "LHEE_R", SignalTypes::DERIVED);
    ASSERT_TRUE(result) << c.command;
    // The constant members repack a marker to its three used components.
    EXPECT_EQ(result->componentsStored,
              c.components.empty() || c.command != "Divide_Signal_By_Constant" ? 3 : 5)
        << c.command;
    for (int k = 0; k < 3; ++k)
      EXPECT_EQ(Component(result, k), c.expected[static_cast<size_t>(k)]) << c.command << k;
    EXPECT_EQ(result->history.back().name, c.command);
    EXPECT_EQ(ErrorCount(), 0) << c.command;
  }
  EXPECT_TRUE(Logged("\tConstant\tExpression :\t10-2"));
  EXPECT_TRUE(Logged("\tConstant\tExpression Result :\t8"));
}

TEST_F(SignalMathTest, ValuesPerSignalAndAnExpressionWithoutAValue) {
  AddSeries(kWalk, "EMG2", SignalTypes::ANALOG, {1, 1, 1, 1});
  AddSeries(kWalk, "EMG3", SignalTypes::ANALOG, {1, 1, 1, 1});
  // Two values for three signals: the third gets no result (no missing-marker amplitude or constant).
  RunText(
      "Add_Random_Noise_To_Signals\n/SIGNAL_TYPES=ANALOG\n/SIGNAL_NAMES=EMG+EMG2+EMG3\n/CONSTANT=0+0\n"
      "/RESULT_SUFFIX=_N\n;\n"
      "Add_Constant_To_Signals\n/SIGNAL_TYPES=ANALOG\n/SIGNAL_NAMES=EMG2+EMG3\n/CONSTANT=1+2\n;\n");
  EXPECT_EQ(Values(kWalk, "EMG_N", SignalTypes::ANALOG), (std::vector<float>{-3, 2, kNo, 4}));
  EXPECT_FALSE(Find(kWalk, "EMG3_N", SignalTypes::ANALOG));
  EXPECT_TRUE(Logged("\tError! Add_Random_Noise_To_Signals: no value for ANALOG::ORIGINAL::EMG3 in " + kWalk +
                     "; no result was written."));
  EXPECT_EQ(Values(kWalk, "EMG2", SignalTypes::DERIVED), (std::vector<float>{2, 2, 2, 2}));
  EXPECT_EQ(Values(kWalk, "EMG3", SignalTypes::DERIVED), (std::vector<float>{3, 3, 3, 3}));

  log.entries.clear();
  RunText(
      "Add_Constant_To_Signals\n/SIGNAL_TYPES=ANALOG\n/SIGNAL_NAMES=EMG\n/CONSTANT=TARGET::ORIGINAL::NONE\n"
      "/RESULT_SUFFIX=_X\n;\n");
  EXPECT_TRUE(ErrorWith("CONSTANT holds \"TARGET::ORIGINAL::NONE\", which gives no number for the files selected"));
  EXPECT_FALSE(Find(kWalk, "EMG_X", SignalTypes::DERIVED));
}

// Every value-taking member of the family: a signal its value is refused for (a value list shorter
// than the signals, a window the filters refuse) gets no result, and a result an earlier run wrote
// under that name keeps its values, rather than becoming an unprocessed copy of the source.
TEST_F(SignalMathTest, ARefusedSignalLeavesItsResultAsItWas) {
  AddSeries(kWalk, "EMG2", SignalTypes::ANALOG, {1, 1, 1, 1});
  AddSeries(kWalk, "EMG3", SignalTypes::ANALOG, {5, 6, 7, 8});
  int members = 0;
  for (const auto& prototype : catalogue.Prototypes) {
    const auto* member = dynamic_cast<const CCommandSignalMathBase*>(prototype.get());
    if (member == nullptr || !member->usesValue) continue;
    ++members;
    const std::string command = member->ScriptName();
    const SignalType resultType = member->derivedResultType ? SignalTypes::DERIVED : SignalTypes::ANALOG;
    // The constant members get two values for three signals: the last one has none.
    const bool perSignal = member->Find("CONSTANT") != nullptr;
    for (const char* name : {"EMG_R", "EMG2_R", "EMG3_R"}) g_pDataTable->DeleteSignal(name, resultType, kWalk, true, "");
    AddSeries(kWalk, "EMG3_R", resultType, {42, 42, 42, 42}, 0.0f, true);
    log.entries.clear();
    RunText(command + "\n/SIGNAL_TYPES=ANALOG\n/SIGNAL_NAMES=EMG+EMG2+EMG3\n/RESULT_SUFFIX=_R\n" +
            (perSignal ? "/CONSTANT=0+0\n" : "/NUM_WINDOW_FRAMES=4\n") + ";\n");
    EXPECT_EQ(Values(kWalk, "EMG3_R", resultType), (std::vector<float>{42, 42, 42, 42})) << command;
    EXPECT_EQ(Find(kWalk, "EMG_R", resultType) != nullptr, perSignal) << command;
    EXPECT_EQ(Find(kWalk, "EMG2_R", resultType) != nullptr, perSignal) << command;
    EXPECT_GE(ErrorCount(), 1) << command;
    if (perSignal) EXPECT_TRUE(ErrorWith("ANALOG::ORIGINAL::EMG3")) << command;
  }
  EXPECT_EQ(members, 8);
}

TEST_F(SignalMathTest, ResultFoldersTypesNamesAndTidying) {
  AddRow(kWalk, "RHEE", SignalTypes::TARGET, {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}});
  // Two user folders: both results go to the second; ORIGINAL on a marker stops the scan.
  RunText(
      "Rectify\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=LHEE+RHEE\n/RESULT_FOLDER=A+B\n;\n"
      "Rectify\n/SIGNAL_TYPES=TARGET+ANALOG\n/SIGNAL_NAMES=LHEE+EMG\n/RESULT_FOLDER=ORIGINAL+C\n;\n");
  EXPECT_TRUE(Find(kWalk, "LHEE", SignalTypes::TARGET, true, "B"));
  EXPECT_TRUE(Find(kWalk, "RHEE", SignalTypes::TARGET, true, "B"));
  EXPECT_FALSE(Find(kWalk, "LHEE", SignalTypes::TARGET, true, "A"));
  EXPECT_EQ(Values(kWalk, "EMG", SignalTypes::ANALOG), (std::vector<float>{3, 2, kNo, 4}));
  EXPECT_TRUE(Find(kWalk, "LHEE", SignalTypes::TARGET, true, ""));

  // One result type for all; a shorter name list; an unknown type gives DERIVED with a warning.
  log.entries.clear();
  RunText(
      "Rectify\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=LHEE+RHEE\n/RESULT_TYPES=DERIVED\n/RESULT_NAMES=FIRST\n"
      "/RESULT_SUFFIX=_S\n;\n"
      "Rectify\n/SIGNAL_TYPES=ANALOG\n/SIGNAL_NAMES=EMG\n/RESULT_TYPES=NOTATYPE\n/RESULT_SUFFIX=_U\n;\n");
  EXPECT_TRUE(Find(kWalk, "FIRST", SignalTypes::DERIVED));
  EXPECT_TRUE(Find(kWalk, "RHEE_S", SignalTypes::DERIVED));
  EXPECT_TRUE(Find(kWalk, "EMG_U", SignalTypes::DERIVED));
  EXPECT_TRUE(Logged("\tWarning! RESULT_TYPES NOTATYPE is not a signal type; DERIVED is used"));

  // A one-sample result becomes a METRIC; an empty one is removed.
  AddSeries(kWalk, "ONE", SignalTypes::DERIVED, {-2});
  AddRow(kWalk, "NONE", SignalTypes::DERIVED, {});
  log.entries.clear();
  RunText("Rectify\n/SIGNAL_TYPES=DERIVED\n/SIGNAL_NAMES=ONE+NONE\n/RESULT_SUFFIX=_R\n;\n");
  EXPECT_EQ(Values(kWalk, "ONE_R", SignalTypes::METRIC), std::vector<float>{2});
  EXPECT_FALSE(Find(kWalk, "NONE_R", SignalTypes::DERIVED));
  EXPECT_TRUE(
      Logged("\tWarning! Resulting signal ( DERIVED::PROCESSED::NONE_R ) was deleted because it contained "
             "no frames of data!"));
}

TEST_F(SignalMathTest, InPlaceProcessingOfAProcessedSignal) {
  CRow* processed = AddSeries(kWalk, "EMG", SignalTypes::ANALOG, {-1, -2}, 0.0f, true);
  processed->history.push_back(CProcessingStep{});
  RunText("Rectify\n/SIGNAL_TYPES=ANALOG\n/SIGNAL_NAMES=EMG\n/SIGNAL_FOLDER=PROCESSED\n;\n");
  EXPECT_EQ(Component(processed), (std::vector<float>{1, 2}));
  ASSERT_EQ(processed->history.size(), 2u);
  EXPECT_EQ(processed->history.back().name, "Rectify");
}

TEST_F(SignalMathTest, DerivativesTakeTheFileRate) {
  AddSeries(kWalk, "RAMP", SignalTypes::DERIVED, {0, 1, 2, 3}, 0.0f, true);
  AddFile("/data/short.c3d", 3, 50.0f);
  AddSeries("/data/short.c3d", "RAMP", SignalTypes::DERIVED, {0, 1, 4}, 0.0f, true);
  RunText(
      "First_Derivative\n/SIGNAL_TYPES=DERIVED\n/SIGNAL_NAMES=RAMP\n/SIGNAL_FOLDER=PROCESSED\n/"
      "RESULT_SUFFIX=_V\n;\n"
      "Second_Derivative\n/SIGNAL_TYPES=DERIVED\n/SIGNAL_NAMES=RAMP\n/SIGNAL_FOLDER=PROCESSED\n"
      "/RESULT_SUFFIX=_A\n;\n");
  EXPECT_EQ(Values(kWalk, "RAMP_V", SignalTypes::DERIVED), (std::vector<float>{kNo, 100, 100, kNo}));
  EXPECT_EQ(Values(kWalk, "RAMP_A", SignalTypes::DERIVED), (std::vector<float>{kNo, 0, 0, kNo}));
  EXPECT_EQ(Values("/data/short.c3d", "RAMP_V", SignalTypes::DERIVED), (std::vector<float>{kNo, 100, kNo}));
  EXPECT_EQ(Find(kWalk, "RAMP_V", SignalTypes::DERIVED)->history.back().samplingRate, 100.0f);
}

TEST_F(SignalMathTest, MagnitudeAndSquareRootAreMissingWhereAnyComponentIs) {
  AddSeries(kWalk, "NEG", SignalTypes::DERIVED, {-4, 16});
  AddRow(kWalk, "VEC", SignalTypes::DERIVED, {{3, 4, 0}, {kNo, 1, 1}, {0, kNo, 16}, {0, 0, 16}});
  RunText(
      "Signal_Magnitude\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=LHEE\n/RESULT_SUFFIX=_M\n;\n"
      "Square_Root\n/SIGNAL_TYPES=DERIVED+DERIVED\n/SIGNAL_NAMES=NEG+VEC\n/RESULT_SUFFIX=_Q\n;\n");
  const CRow* magnitude = Find(kWalk, "LHEE_M", SignalTypes::DERIVED);
  ASSERT_TRUE(magnitude);
  EXPECT_EQ(magnitude->componentsUsed, 1);
  ExpectNear(Component(magnitude), {std::sqrt(14.0), std::sqrt(77.0), kNo, std::sqrt(365.0)}, 1e-4);
  EXPECT_EQ(Values(kWalk, "NEG_Q", SignalTypes::DERIVED), (std::vector<float>{2, 4}));
  // The fourth root of the norm; a missing second component is missing too.
  ExpectNear(Values(kWalk, "VEC_Q", SignalTypes::DERIVED), {std::sqrt(5.0), kNo, kNo, 4}, 1e-5);
}

TEST_F(SignalMathTest, ChecksOfTheRun) {
  RunText(
      "Rectify\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=NONE\n;\n"
      "Add_Constant_To_Signals\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=LHEE\n/CONSTANT=\n;\n");
  EXPECT_TRUE(Logged("\tError! CONSTANT is empty, and a number is needed; the command was not run."));
  workspace.files->SetSelection("NOFILE", false);
  log.entries.clear();
  RunText("Add_Random_Noise_To_Signals\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=LHEE\n;\n");
  EXPECT_TRUE(Logged("\tInfo! No action taken because there were no active files"));
}

}  // namespace

namespace {

// An infinity the data holds stays what it is through the commands that store what they compute
// (a constant, a product of signals, an integral, an expression); only a value computed past a
// float's range from finite data is missing and said.
TEST_F(SignalMathTest, AnInfinityOfTheDataStaysAndOnlyAComputedOverflowIsMissing) {
  const float inf = std::numeric_limits<float>::infinity();
  AddSeries(kWalk, "WILD", SignalTypes::ANALOG, {inf, 3e38f, 1.0f, 2.0f});
  struct Case {
    std::string script, result;
    SignalType type;
    std::vector<float> expected;
  };
  const std::vector<Case> cases = {
      {"Multiply_Signals_By_Constant\n/SIGNAL_TYPES=ANALOG\n/SIGNAL_NAMES=WILD\n/CONSTANT=10\n/RESULT_SUFFIX=_C\n;\n",
       "WILD_C", SignalTypes::DERIVED, {inf, kNo, 10.0f, 20.0f}},
      {"Multiply_Signals\n/SIGNAL_TYPES=ANALOG+ANALOG\n/SIGNAL_NAMES=WILD+WILD\n/SIGNAL_FOLDER=ORIGINAL+ORIGINAL\n"
       "/RESULT_NAME=WILD_P\n;\n",
       "WILD_P", SignalTypes::DERIVED, {inf, kNo, 1.0f, 4.0f}},
      {"Evaluate_Expression\n/EXPRESSION=ANALOG::ORIGINAL::WILD*10\n/RESULT_NAME=WILD_E\n;\n", "WILD_E",
       SignalTypes::DERIVED, {inf, kNo, 10.0f, 20.0f}},
  };
  for (const Case& c : cases) {
    log.entries.clear();
    RunText(c.script);
    EXPECT_EQ(Values(kWalk, c.result, c.type), c.expected) << c.script;
    EXPECT_TRUE(Logged("\tWarning! 1 values of " + std::string(SignalTypeName(c.type)) + "::PROCESSED::" + c.result +
                       " lie beyond a float's range and are missing."))
        << c.script;
  }
}

}  // namespace
