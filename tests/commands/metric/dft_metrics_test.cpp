// The DFT coefficient signal: its layout and ranges, the power spectrum and its statistics, and a
// signal rebuilt from coefficients.
#include <cmath>

#include "commands/signal_commands_fixture.h"

namespace {

const std::string kWalk = "/data/walk.c3d";

class DftMetricTest : public SignalCommandTest {
 protected:
  DftMetricTest() {
    AddFile(kWalk, 20, 100.0f);
    AddSeries(kWalk, "FIVE", SignalTypes::ANALOG, std::vector<float>(20, 5.0f), 100.0f);
    std::vector<std::vector<float>> marker;
    for (int i = 0; i < 20; ++i)
      marker.push_back({1, static_cast<float>(std::sin(2 * M_PI * 10 * i / 100.0)), 3});
    AddRow(kWalk, "M", SignalTypes::TARGET, marker, 100.0f);
  }
};

TEST_F(DftMetricTest, CoefficientLayoutAndNames) {
  // Frames 1 to 10: N = 10 samples at 100 Hz give the default base frequency 10 Hz.
  RunText(
      "Metric_Compute_DFT_Coefficients\n/SIGNAL_TYPES=ANALOG\n/SIGNAL_NAMES=FIVE\n/START_FRAME=1\n"
      "/END_FRAME=10\n;\n"
      "Compute_DFT_Coefficients\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=M\n/SIGNAL_COMPONENTS=Y\n/"
      "START_FRAME=1\n"
      "/END_FRAME=10\n;\n");
  const CRow* five = Find(kWalk, "FIVE_DFT", SignalTypes::METRIC, true, "DFT");
  ASSERT_TRUE(five);
  ASSERT_EQ(five->componentsUsed, 8);
  ASSERT_EQ(five->GetFrameCount(), 1);
  ExpectNear(Component(five, 0), {10}, 1e-5);
  ExpectNear(Component(five, 1), {10}, 1e-5);  // twice the mean
  for (int c = 2; c < 8; ++c) ExpectNear(Component(five, c), {0}, 1e-5);
  // A 10 Hz sine: b1 = 1, all else 0; only Y gets a signal.
  const CRow* y = Find(kWalk, "M_DFT_Y", SignalTypes::METRIC, true, "DFT");
  ASSERT_TRUE(y);
  ExpectNear(Component(y, 2), {1}, 1e-5);
  ExpectNear(Component(y, 3), {0}, 1e-5);
  EXPECT_FALSE(Find(kWalk, "M_DFT_X", SignalTypes::METRIC, true, "DFT"));

  // A base frequency of 30 Hz: harmonics above 50 Hz are stored as 0.
  log.entries.clear();
  RunText(
      "Metric_Compute_DFT_Coefficients\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=M\n/SIGNAL_COMPONENTS=Y\n"
      "/START_FRAME=1\n/END_FRAME=10\n/BASE_FREQUENCY=30\n;\n");
  EXPECT_TRUE(Logged("\tWarning! Base Frequency is much bigger than Default Base Frequency 30.000000"));
  y = Find(kWalk, "M_DFT_Y", SignalTypes::METRIC, true, "DFT");
  ASSERT_EQ(y->GetFrameCount(), 1);  // replaced, not appended
  EXPECT_EQ(y->GetValue(1, 0), 30.0f);
  EXPECT_EQ(y->GetValue(1, 4), 0.0f);
  EXPECT_EQ(y->GetValue(1, 7), 0.0f);
}

TEST_F(DftMetricTest, RefusalsAndUncomputedRanges) {
  struct Case {
    std::string parameters, message;
  };
  const std::vector<Case> cases = {
      {"", "\tError! Processing aborted because no range (frames or events) were specified."},
      {"/START_FRAME=1\n/END_FRAME=10\n/NUM_FREQUENCIES=\n",
       "\tError! Processing Aborted because NUM_FREQUENCIES was not specified"},
      {"/START_FRAME=1\n/END_FRAME=10\n/BASE_FREQUENCY=0\n",
       "\tError! Processing Aborted because BASE_FREQUENCY <= 0"},
      {"/START_FRAME=1\n/END_FRAME=10\n/NUM_FREQUENCIES=abc\n", "\t###\tRunning Command or Plugin failed###"},
  };
  for (const Case& c : cases) {
    log.entries.clear();
    RunText("Metric_Compute_DFT_Coefficients\n/SIGNAL_TYPES=ANALOG\n/SIGNAL_NAMES=FIVE\n" + c.parameters +
            ";\n");
    EXPECT_TRUE(Logged(c.message)) << c.parameters;
  }
  // Ranges: one computed; one with a gap, left out; one too short for four frequencies, counted and
  // marked missing rather than left as zeros.
  CRow* gappy = AddSeries(kWalk, "GAP", SignalTypes::ANALOG, std::vector<float>(20, 1.0f), 100.0f);
  gappy->samples[9] = kNo;
  AddEvents(kWalk, "ON", {0.0f, 0.07f, 0.12f});
  AddEvents(kWalk, "OFF", {0.05f, 0.11f, 0.15f});
  log.entries.clear();
  RunText(
      "Metric_Compute_DFT_Coefficients\n/SIGNAL_TYPES=ANALOG\n/SIGNAL_NAMES=GAP\n/"
      "EVENT_SEQUENCE=ON+OFF\n;\n");
  EXPECT_TRUE(
      Logged("\tWarning! Range (8 to 12) is ignored because there is a gap between frames 10 to 11 that is "
             "greater than the maximum gap (0) allowed"));
  const CRow* result = Find(kWalk, "GAP_DFT", SignalTypes::METRIC, true, "DFT");
  ASSERT_TRUE(result);
  ASSERT_EQ(result->GetFrameCount(), 2);
  EXPECT_NEAR(result->GetValue(1, 1), 2.0f, 1e-6);
  for (int c = 0; c < 8; ++c) EXPECT_EQ(result->GetValue(2, c), kNo) << c;
}

TEST_F(DftMetricTest, PowerSpectrumAndStatistics) {
  // f0 = 1 Hz and four frequencies of power 1 each: a0 = 1, b1 = 1, a2 = 1, b3 = 1.
  AddRow(kWalk, "C", SignalTypes::METRIC, {{1, 1, 1, 0, 0, 1, 1, 0}}, 0.0f, true, "DFT");
  AddRow(kWalk, "Z", SignalTypes::METRIC, {{1, 0, 0, 0}}, 0.0f, true, "DFT");
  RunText("Metric_Compute_Power_From_DFT_Coefficients\n/SIGNAL_TYPES=METRIC\n/SIGNAL_NAMES=C+Z\n;\n");
  const CRow* power = Find(kWalk, "C_POWER", SignalTypes::METRIC, true, "DFT");
  ASSERT_TRUE(power);
  EXPECT_EQ(power->GetFrameCount(), 4);
  EXPECT_EQ(Component(power, 0), (std::vector<float>{0, 1, 2, 3}));
  EXPECT_EQ(Component(power, 1), (std::vector<float>{1, 1, 1, 1}));
  const CRow* stats = Find(kWalk, "C_POWER_STATS", SignalTypes::METRIC, true, "DFT");
  ASSERT_TRUE(stats);
  EXPECT_EQ(stats->samples, (std::vector<float>{1.0f, 1.5f}));
  // No power at all: no median or mean frequency.
  EXPECT_EQ(Find(kWalk, "Z_POWER_STATS", SignalTypes::METRIC, true, "DFT")->samples,
            (std::vector<float>{kNo, kNo}));
}

TEST_F(DftMetricTest, SignalRebuiltFromCoefficients) {
  // A constant 3: a0 = 6 and nothing else.
  AddRow(kWalk, "K", SignalTypes::METRIC, {{1, 6, 0, 0}}, 0.0f, true, "DFT");
  RunText(
      "Construct_Signal_From_DFT_Coefficients\n/SIGNAL_TYPES=METRIC\n/SIGNAL_NAMES=K\n/START_TIME=0\n"
      "/END_TIME=0.5\n/RESULT_SAMPLING_RATE=4\n/RESULT_SUFFIX=_T\n;\n");
  // Times 0, 0.25 and 0.5, the first one included.
  EXPECT_EQ(Values(kWalk, "K_T", SignalTypes::DERIVED, 0, true, "DFT"), (std::vector<float>{3, 3, 3}));

  RunText(
      "Construct_Signal_From_DFT_Coefficients\n/SIGNAL_TYPES=METRIC\n/SIGNAL_NAMES=K\n/START_TIME=0\n"
      "/END_TIME=0.055\n/RESULT_SUFFIX=_P\n;\n");
  // At the point rate the signal is as long as the file, missing after the rebuilt times.
  const std::vector<float> point = Values(kWalk, "K_P", SignalTypes::DERIVED, 0, true, "DFT");
  ASSERT_EQ(point.size(), 20u);
  EXPECT_EQ(point[5], 3.0f);
  EXPECT_EQ(point[6], kNo);

  log.entries.clear();
  RunText(
      "Construct_Signal_From_DFT_Coefficients\n/SIGNAL_TYPES=METRIC\n/SIGNAL_NAMES=K\n/START_TIME=0\n"
      "/END_TIME=1\n/RESULT_SAMPLING_RATE=-5\n/RESULT_SUFFIX=_N\n;\n"
      "Construct_Signal_From_DFT_Coefficients\n/SIGNAL_TYPES=METRIC\n/SIGNAL_NAMES=K\n/START_TIME=0\n"
      "/END_TIME=100000\n/RESULT_SAMPLING_RATE=1000\n/RESULT_SUFFIX=_N\n;\n");
  EXPECT_TRUE(Logged("\tError! RESULT_SAMPLING_RATE holds \"-5\", which is not above 0; the command was not run."));
  EXPECT_TRUE(Logged("\tError! The rebuilt signal would exceed 10000000 samples; the file is skipped"));
  EXPECT_FALSE(Find(kWalk, "K_N", SignalTypes::DERIVED, true, "DFT"));
}

}  // namespace
