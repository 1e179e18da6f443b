// Evaluate_Expression (layouts, event labels, rates, a result read by its own expression) and
// Indefinite_Integral (ranges, initial values, in place, rates and marker residuals).
#include "commands/signal_commands_fixture.h"

namespace {


class ExpressionTest : public SignalCommandTest {
 protected:
  ExpressionTest() {
    AddFile(kWalk, 101, 100.0f);
    std::vector<std::vector<float>> marker;
    for (int f = 0; f < 101; ++f) marker.push_back({static_cast<float>(f), 1, f == 3 ? kNo : 2.0f});
    AddRow(kWalk, "M", SignalTypes::TARGET, marker, 100.0f);
  }
};

TEST_F(ExpressionTest, LayoutsAndRates) {
  RunText(
      "Evaluate_Expression\n/EXPRESSION=target::original::m*2\n/RESULT_NAME=T2\n/RESULT_TYPE=TARGET\n;\n"
      "Evaluate_Expression\n/EXPRESSION=2*3\n/RESULT_NAME=SIX\n/RESULT_TYPE=NOTATYPE\n;\n");
  const CRow* target = Find(kWalk, "T2", SignalTypes::TARGET);
  ASSERT_TRUE(target);
  EXPECT_EQ(target->componentsStored, 5);
  EXPECT_EQ(target->GetFrameCount(), 101);
  EXPECT_EQ(target->GetValue(3, 0), 4.0f);
  EXPECT_EQ(target->GetValue(2, 3), 0.0f);  // residual of a present frame
  EXPECT_EQ(target->rate, 100.0f);          // a frame count equal to the file's takes its point rate
  EXPECT_TRUE(Logged("\t\tExpression :\tTARGET::ORIGINAL::M*2"));  // upper-cased
  EXPECT_EQ(Values(kWalk, "SIX", SignalTypes::DERIVED), std::vector<float>{6});
  EXPECT_TRUE(Logged("\t\tExpression Result :\t6.000000"));

  // A signal missing in the file gives no result.
  log.entries.clear();
  RunText("Evaluate_Expression\n/EXPRESSION=DERIVED::ORIGINAL::NONE+1\n/RESULT_NAME=NO\n;\n");
  EXPECT_FALSE(Find(kWalk, "NO", SignalTypes::DERIVED));
}

// The Result= line names where the signal went: every result but an event label is processed.
TEST_F(ExpressionTest, TheResultLineNamesTheFolderTheSignalWentTo) {
  struct Case {
    const char* folder;  // RESULT_FOLDER, empty for the default
    const char* type;
    const char* logged;
    bool note;  // the line saying that ORIGINAL stores a processed signal
  };
  for (const Case& c : {Case{"ORIGINAL", "TARGET", "\tResult=\tTARGET::PROCESSED::SACR", true},
                        Case{"", "TARGET", "\tResult=\tTARGET::PROCESSED::SACR", false},
                        Case{"FALSE", "DERIVED", "\tResult=\tDERIVED::PROCESSED::SACR", true},
                        Case{"MINE", "DERIVED", "\tResult=\tDERIVED::MINE::SACR", false}}) {
    SCOPED_TRACE(std::string(c.folder) + " " + c.type);
    log.entries.clear();
    RunText(std::string("Evaluate_Expression\n/EXPRESSION=TARGET::ORIGINAL::M\n/RESULT_NAME=SACR\n/RESULT_TYPE=") +
            c.type + (*c.folder ? std::string("\n/RESULT_FOLDER=") + c.folder : std::string()) + "\n;\n");
    EXPECT_TRUE(Logged(c.logged));
    EXPECT_EQ(Logged("\tInfo! The result is a processed signal: RESULT_FOLDER=" + std::string(c.folder) + " stores it as " +
                     std::string(c.logged).substr(9)),
              c.note);
    const std::string stored = std::string(c.folder) == "MINE" ? "MINE" : "";
    EXPECT_NE(Find(kWalk, "SACR", SignalTypeFromName(c.type), true, stored), nullptr);
    EXPECT_EQ(Find(kWalk, "SACR", SignalTypeFromName(c.type), false, ""), nullptr);
  }
}

TEST_F(ExpressionTest, AResultReadByItsOwnExpression) {
  AddSeries(kWalk, "X", SignalTypes::DERIVED, {1, 2, 3}, 0.0f, true);
  RunText("Evaluate_Expression\n/EXPRESSION=DERIVED::PROCESSED::X*2\n/RESULT_NAME=X\n;\n");
  EXPECT_EQ(Values(kWalk, "X", SignalTypes::DERIVED), (std::vector<float>{2, 4, 6}));
}

TEST_F(ExpressionTest, EventLabelsFromTimes) {
  AddSeries(kWalk, "TIMES", SignalTypes::DERIVED, {0.5f, 1.0f, -0.1f, 5.0f, 0.501f});
  RunText(
      "Evaluate_Expression\n/EXPRESSION=DERIVED::ORIGINAL::TIMES\n/RESULT_NAME=RHS\n/"
      "RESULT_TYPE=EVENT_LABEL\n;\n");
  EXPECT_EQ(Values(kWalk, "RHS", SignalTypes::EVENT_LABEL, 0, false), (std::vector<float>{0.5f, 1.0f}));
  EXPECT_TRUE(Logged("\t\tEvent_Label\tRHS\twas created at frame= 51"));
  EXPECT_TRUE(Logged(
      "\t\tWarning! Event_Label RHS was not created because the specified time -0.100000 isn't valid."));
  EXPECT_TRUE(Logged(
      "\tError! Event Label would exceed time range for file!\n\nFile: /data/walk.c3d\nTime: 5.000000"));
  EXPECT_TRUE(Logged("\t\tInfo! Event_Label was not created because RHS already had a label at frame= 51"));
  // One history entry for the run; a run whose times are all refused leaves no empty label behind.
  const CRow* label = g_pDataTable->FindSignal(kWalk, "RHS", SignalTypes::EVENT_LABEL, false, "");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->history.size(), 1u);
  RunText(
      "Evaluate_Expression\n/EXPRESSION=-1\n/RESULT_NAME=NONE\n/"
      "RESULT_TYPE=EVENT_LABEL\n;\n");
  EXPECT_EQ(g_pDataTable->FindSignal(kWalk, "NONE", SignalTypes::EVENT_LABEL, false, ""), nullptr);
}

TEST_F(ExpressionTest, IntegralOfARampAndAConstant) {
  AddSeries(kWalk, "RAMP", SignalTypes::DERIVED, {0, 1, 2, 3, kNo, 5, 6});
  AddSeries(kWalk, "TWO", SignalTypes::ANALOG, std::vector<float>(101, 2.0f), 100.0f);
  RunText(
      "Indefinite_Integral\n/SIGNAL_TYPES=DERIVED\n/SIGNAL_NAMES=RAMP\n/RESULT_SUFFIX=_I\n;\n"
      "Indefinite_Integral\n/SIGNAL_TYPES=ANALOG\n/SIGNAL_NAMES=TWO\n/INITIAL_VALUE=1\n/"
      "RESULT_SUFFIX=_I\n;\n");
  // A rate of 0 is the file's point rate: each trapezoid is (x[t-1] + x[t]) / 200.
  ExpectNear(Values(kWalk, "RAMP_I", SignalTypes::DERIVED), {0, 0.005, 0.02, 0.045, kNo, kNo, 0.1}, 1e-6);
  const std::vector<float> two = Values(kWalk, "TWO_I", SignalTypes::ANALOG);
  ASSERT_EQ(two.size(), 101u);
  EXPECT_FLOAT_EQ(two[0], 1.0f);
  EXPECT_NEAR(two[100], 3.0f, 1e-5);
}

// A long trial's running integral is summed in double: a million samples of 1.3 at 100 Hz reach
// 1.3 x 999999 / 100, where a float sum had lost 71 of the 13000.
TEST_F(ExpressionTest, ALongIntegralKeepsItsSum) {
  constexpr int kSamples = 1000000;
  const std::string day = "/data/day.c3d";
  AddFile(day, kSamples, 100.0f);
  AddSeries(day, "SPEED", SignalTypes::ANALOG, std::vector<float>(kSamples, 1.3f), 100.0f);
  RunText("Indefinite_Integral\n/SIGNAL_TYPES=ANALOG\n/SIGNAL_NAMES=SPEED\n/RESULT_SUFFIX=_I\n;\n");
  const std::vector<float> distance = Values(day, "SPEED_I", SignalTypes::ANALOG);
  ASSERT_EQ(distance.size(), static_cast<size_t>(kSamples));
  const double step = static_cast<double>(1.3f) / 100.0;
  for (const int t : {kSamples / 2, kSamples - 1}) EXPECT_NEAR(distance[static_cast<size_t>(t)], step * t, 2e-3) << t;
}

// Cycles from strike to strike share their strikes: the frame that ends one cycle and begins the
// next keeps the integral over the first (the next cycle starts from the initial value after it).
TEST_F(ExpressionTest, IntegralOfConsecutiveCyclesKeepsEachCyclesLastValue) {
  AddEvents(kWalk, "RHS", {0.02f, 0.05f, 0.09f});  // frames 3, 6 and 10 of 11
  AddSeries(kWalk, "F", SignalTypes::ANALOG, std::vector<float>(11, 2.0f), 100.0f);
  RunText("Indefinite_Integral\n/SIGNAL_TYPES=ANALOG\n/SIGNAL_NAMES=F\n/RESULT_SUFFIX=_I\n"
          "/START_AT_EVENT=RHS\n/END_AT_EVENT=RHS\n/INITIAL_VALUE=1\n;\n");
  ExpectNear(Values(kWalk, "F_I", SignalTypes::ANALOG),
             {kNo, kNo, kNo, 1.02, 1.04, 1.06, 1.02, 1.04, 1.06, 1.08, kNo}, 1e-5);
}

// An initial value whose expression gives no number for the file stands for nothing: the file is
// not integrated (the values after it once moved to the components before theirs, and the
// component integrated from the missing value was missing throughout).
TEST_F(ExpressionTest, IntegralRefusesAnInitialValueThatGivesNoNumber) {
  std::vector<std::vector<float>> frames;
  for (int f = 0; f < 11; ++f) frames.push_back({1, 2, 3});
  AddRow(kWalk, "START", SignalTypes::TARGET, frames, 100.0f);
  const struct {
    std::string item, suffix;
  } cases[] = {{"VECTOR()", "_A"}, {"DATA_NOT_FOUND", "_B"}};
  for (const auto& c : cases) {
    log.entries.clear();
    RunText("Indefinite_Integral\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=START\n/RESULT_SUFFIX=" + c.suffix +
            "\n/INITIAL_VALUE=" + c.item + "+2+3\n;\n");
    EXPECT_TRUE(ErrorWith("INITIAL_VALUE holds \"" + c.item + "\", which gives no number for " + kWalk +
                          "; nothing was computed for the file."))
        << c.item;
    EXPECT_EQ(Find(kWalk, "START" + c.suffix, SignalTypes::TARGET), nullptr) << c.item;
  }
}

TEST_F(ExpressionTest, IntegralRangesInitialValuesAndMarkers) {
  AddEvents(kWalk, "ON", {0.02f, 0.50f});
  AddEvents(kWalk, "OFF", {0.05f});
  std::vector<std::vector<float>> frames;
  for (int f = 0; f < 101; ++f) frames.push_back({static_cast<float>(f), 1, f == 3 ? kNo : 2.0f});
  CRow* marker = AddRow(kWalk, "M", SignalTypes::TARGET, frames, 100.0f, true);  // integrated in place
  RunText(
      "Indefinite_Integral\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=M\n/SIGNAL_FOLDER=PROCESSED\n"
      "/START_AT_EVENT=ON\n/END_AT_EVENT=OFF\n/INITIAL_VALUE=1+2+3\n;\n");
  const CRow* integral = Find(kWalk, "M", SignalTypes::TARGET);
  ASSERT_EQ(integral, marker);
  // Frames 3 to 6: the first frame of the range is missing, then the trapezoids from the initial values.
  EXPECT_EQ(integral->GetValue(3, 0), kNo);
  EXPECT_FLOAT_EQ(integral->GetValue(4, 0), 1.0f + (2 + 3) / 200.0f);
  EXPECT_FLOAT_EQ(integral->GetValue(6, 1), 2.0f + 3 * 0.01f);
  EXPECT_EQ(integral->GetValue(4, 2), kNo);  // z of frame 4 is missing, and so are both its trapezoids
  EXPECT_EQ(integral->GetValue(5, 2), kNo);
  EXPECT_FLOAT_EQ(integral->GetValue(6, 2), 3.0f + 0.02f);
  EXPECT_EQ(integral->GetValue(2, 0), kNo);  // outside every range
  EXPECT_EQ(integral->GetValue(2, 3), -1.0f);
  EXPECT_EQ(integral->GetValue(4, 3), 0.0f);
  EXPECT_EQ(integral->history.back().name, "Indefinite_Integral");

  log.entries.clear();
  AddSeries(kWalk, "MET", SignalTypes::METRIC, {1});
  RunText(
      "Indefinite_Integral\n/SIGNAL_TYPES=METRIC\n/SIGNAL_NAMES=MET\n;\n"
      "Indefinite_Integral\n/SIGNAL_TYPES=METRIC\n/SIGNAL_NAMES=MET\n/INITIAL_VALUE=\n;\n");
  EXPECT_TRUE(
      Logged("WARNING!! Event Labels and Metrics signals can be used with this command. Signal MET was not "
             "processed"));
  EXPECT_TRUE(Logged("\tError! INITIAL_VALUE is empty, and a number is needed; the command was not run."));
}

}  // namespace
