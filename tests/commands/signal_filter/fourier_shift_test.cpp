// The DFT frequency routines (their outcome table and the cycle base frequency), DFT_Filter,
// FFT_Filter's checks and Shift_Frames.
#include <cmath>

#include "commands/signal_commands_fixture.h"
#include "commands/signal_filter/dft_cycle.h"
#include "commands/signal_math/signal_command_support.h"

namespace {

using namespace kw::commands;


class FourierTest : public SignalCommandTest {
 protected:
  FourierTest() { AddFile(kWalk, 401, 100.0f); }
};

TEST_F(FourierTest, FrequencyRoutineOutcomes) {
  AddSeries(kWalk, "F65", SignalTypes::METRIC, {6.5f});
  AddSeries(kWalk, "F64", SignalTypes::METRIC, {6.4f});
  AddSeries(kWalk, "NEG", SignalTypes::METRIC, {-5.0f});
  AddSeries(kWalk, "ZERO", SignalTypes::METRIC, {0.0f});
  AddSeries(kWalk, "TWO", SignalTypes::METRIC, {1, 2});
  struct Case {
    int routine;  // 0 cutoff, 1 base, 2 output, 3 number of frequencies
    std::string file, text;
    double result;
    std::string logged;
  };
  const std::vector<Case> cases = {
      {0, kWalk, "6.5", 6.5, "\tCutoff Frequency =\t6.500000"},
      {0, kWalk, "METRIC::ORIGINAL::F65", 7, "\tCutoff Frequency =\t7.000000"},
      {0, kWalk, "METRIC::ORIGINAL::F64", 6, "\tCutoff Frequency =\t6.000000"},
      {0, kWalk, "-3", kNo, "\tError! Command aborted because FREQUENCY_CUTOFF <= 0"},
      {0, kWalk, "", kNo, "\tError! Command aborted because Frequency Cutoff was not specified"},
      {0, kWalk, "METRIC::ORIGINAL::ZERO", kNo,
       "\tError! Command aborted because the FREQUENCY_CUTOFF expression gave "},
      // A negative expression value is refused like a negative number.
      {0, kWalk, "METRIC::ORIGINAL::NEG", kNo,
       "\tError! Command aborted because the FREQUENCY_CUTOFF expression gave -5.000000"},
      {0, kWalk, "METRIC::ORIGINAL::TWO", 0, "\tCutoff Frequency =\t0.000000"},
      {0, "", "METRIC::ORIGINAL::F65", 0, ""},
      {1, kWalk, "-2", -2, "\t\tCan not use Base Frequency = -2.000000"},
      {1, kWalk, "", kNo, ""},  // derived from the ranges, without a word about the missing mark
      {1, kWalk, "METRIC::ORIGINAL::F65", 6.5, "\tBase Frequency =\t6.500000"},
      {1, kWalk, "METRIC::ORIGINAL::NEG", -5, "\t\tCan not use Base Frequency = -5.000000"},
      {1, "", "METRIC::ORIGINAL::F65", kNo, ""},
      {2, kWalk, "0", 0, "\t\tCan not use Output Frequency = 0.000000"},
      {2, kWalk, "250", 250, "\tOutput Frequency =\t250.000000"},
      {3, kWalk, "0", -1, "\tError! Command aborted because Number of Frequencies = 0"},
      {3, kWalk, "2.9", 2, "\tNumber of Frequencies =\t2"},
      {3, kWalk, "METRIC::ORIGINAL::F65", 7, "\tNumber of Frequencies =\t7"},
      {3, kWalk, "METRIC::ORIGINAL::NEG", -1, "\tError! Command aborted because Number of Frequencies = -4"},
      {3, kWalk, "", -1, "\tWarning! Processing Aborted because NUM_FREQUENCIES was not specified"},
  };
  for (const Case& c : cases) {
    log.entries.clear();
    double result = 0;
    switch (c.routine) {
      case 0:
        result = EvaluateCutoffFrequency(c.file, c.text, log);
        break;
      case 1:
        result = EvaluateBaseFrequency(c.file, c.text, log);
        break;
      case 2:
        result = EvaluateOutputFrequency(c.file, c.text, log);
        break;
      default:
        result = EvaluateNumFrequencies(c.file, c.text, log);
    }
    EXPECT_FLOAT_EQ(result, c.result) << c.routine << " " << c.text;
    if (c.logged.empty())
      EXPECT_TRUE(log.entries.empty()) << c.text;
    else
      EXPECT_TRUE(Logged(c.logged)) << c.routine << " " << c.text;
  }
}

TEST_F(FourierTest, CycleBaseFrequency) {
  struct Case {
    std::vector<float> on, off;
    double frequency;
    bool warning;
  };
  const std::vector<Case> cases = {
      {{0.0f, 1.0f, 2.05f}, {1.0f, 2.05f, 3.0f}, 1.0, false},
      {{0.0f, 1.0f}, {1.0f, 2.2f}, 1 / 1.1, true},
      {{0.0f, 2.0f, 3.0f}, {2.0f, 3.0f, 4.0f}, 0.75, true},
      // A range past the last sample is left out.
      {{0.0f, 3.5f}, {1.0f, 4.5f}, 1.0, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string on = "ON" + std::to_string(n), off = "OFF" + std::to_string(n++);
    AddEvents(kWalk, on, c.on);
    AddEvents(kWalk, off, c.off);
    log.entries.clear();
    std::vector<float> starts, ends;
    const float frequency =
        ComputeCycleBaseFrequency(kWalk, 100.0f, "", "", starts, ends, {on, off}, {}, log);
    EXPECT_NEAR(frequency, c.frequency, 1e-4) << on;
    EXPECT_EQ(Logged("\tWarning! The Cycle Periods are inconsistent in length."), c.warning) << on;
  }
  std::vector<float> starts, ends;
  EXPECT_EQ(
      ComputeCycleBaseFrequency("/data/none.c3d", 100.0f, "", "", starts, ends, {"ON0", "OFF0"}, {}, log),
      kNo);
}

TEST_F(FourierTest, DftFilter) {
  std::vector<float> constant(401, 5.0f);
  AddSeries(kWalk, "FIVE", SignalTypes::ANALOG, constant, 100.0f);
  std::vector<float> wave;
  for (int i = 0; i < 401; ++i) {
    const double t = i / 100.0;
    wave.push_back(static_cast<float>(std::sin(2 * M_PI * 1.2 * t) + 0.5 * std::sin(2 * M_PI * 12 * t)));
  }
  AddSeries(kWalk, "WAVE", SignalTypes::ANALOG, wave, 100.0f);
  AddEvents(kWalk, "ON", {0.0f});
  AddEvents(kWalk, "OFF", {2.5f});
  RunText(
      "DFT_Filter\n/SIGNAL_TYPES=ANALOG\n/SIGNAL_NAMES=FIVE+WAVE\n/START_FRAME=\n/END_FRAME=\n"
      "/EVENT_SEQUENCE=ON+OFF\n/BASE_FREQUENCY=1.1\n/FREQUENCY_CUTOFF=6\n;\n");
  // n = round(6 / 1.1) = 5 harmonics, the base frequency moved to 6 / 5 = 1.2 Hz.
  EXPECT_TRUE(Logged("\tBase Frequency =\t1.200000"));
  const std::vector<float> five = Values(kWalk, "FIVE", SignalTypes::ANALOG);
  ASSERT_EQ(five.size(), 401u);
  EXPECT_NEAR(five[0], 5.0f, 1e-4);
  EXPECT_NEAR(five[200], 5.0f, 1e-4);
  // Frames outside the range of a new result are missing, not zeros.
  EXPECT_EQ(five[300], kNo);
  // The 12 Hz part is removed and the 1.2 Hz part kept (three of its periods fill the range).
  const std::vector<float> filtered = Values(kWalk, "WAVE", SignalTypes::ANALOG);
  for (size_t i = 10; i < 240; i += 23)
    EXPECT_NEAR(filtered[i], std::sin(2 * M_PI * 1.2 * (i / 100.0)), 2e-2) << i;

  // A cutoff below half the base frequency keeps no harmonic.
  log.entries.clear();
  RunText(
      "DFT_Filter\n/SIGNAL_TYPES=ANALOG\n/SIGNAL_NAMES=WAVE\n/BASE_FREQUENCY=20\n/FREQUENCY_CUTOFF=6\n"
      "/RESULT_FOLDER=LOW\n;\n");
  EXPECT_TRUE(
      Logged("\tWarning! WAVE was not filtered because the cutoff 6.000000 keeps no harmonic of the base "
             "frequency 20.000000"));
  EXPECT_FALSE(Find(kWalk, "WAVE", SignalTypes::ANALOG, true, "LOW"));
}

// A range's series is built on the base frequency its kept frames fit (99 frames at 100 Hz: 100/99
// Hz, not the 1 Hz asked for), so a constant and a sum of the kept harmonics come back unchanged.
TEST_F(FourierTest, DftFilterPassesConstantsAndKeptHarmonics) {
  const double f = 100.0 / 99.0;
  std::vector<float> sum;
  for (int i = 0; i < 401; ++i) {
    const double t = i / 100.0;
    sum.push_back(static_cast<float>(2.0 + std::sin(2 * M_PI * f * t) + 0.5 * std::cos(2 * M_PI * 3 * f * t) +
                                     0.2 * std::sin(2 * M_PI * 5 * f * t)));
  }
  AddSeries(kWalk, "FIVE", SignalTypes::ANALOG, std::vector<float>(401, 5.0f), 100.0f);
  AddSeries(kWalk, "SUM", SignalTypes::ANALOG, sum, 100.0f);
  AddEvents(kWalk, "ON", {0.0f});
  AddEvents(kWalk, "OFF", {0.99f});
  RunText(
      "DFT_Filter\n/SIGNAL_TYPES=ANALOG\n/SIGNAL_NAMES=FIVE+SUM\n/START_FRAME=\n/END_FRAME=\n"
      "/EVENT_SEQUENCE=ON+OFF\n/BASE_FREQUENCY=1\n/FREQUENCY_CUTOFF=6\n;\n");
  const std::vector<float> five = Values(kWalk, "FIVE", SignalTypes::ANALOG);
  const std::vector<float> filtered = Values(kWalk, "SUM", SignalTypes::ANALOG);
  ASSERT_GE(five.size(), 100u);
  ASSERT_GE(filtered.size(), 100u);
  for (size_t i = 0; i < 100; ++i) {
    EXPECT_NEAR(five[i], 5.0f, 1e-5) << i;
    EXPECT_NEAR(filtered[i], sum[i], 1e-5) << i;
  }
}

TEST_F(FourierTest, FftFilterChecks) {
  AddSeries(kWalk, "SIG", SignalTypes::ANALOG, std::vector<float>(401, 1.0f), 100.0f);
  RunText(
      "FFT_Filter\n/SIGNAL_TYPES=ANALOG\n/SIGNAL_NAMES=SIG\n/FREQUENCY_CUTOFF=0\n;\n"
      "FFT_Filter\n/SIGNAL_TYPES=ANALOG\n/SIGNAL_NAMES=SIG\n/FREQUENCY_CUTOFF=50\n;\n");
  EXPECT_TRUE(Logged("\tError! FREQUENCY_CUTOFF holds \"0\", which is not above 0; the command was not run."));
  EXPECT_TRUE(Logged(
      "\tError! FREQUENCY_CUTOFF = 50.000000 must be below half the sampling rate (100.000000) of SIG"));
  // A high-pass filtered constant is near 0.
  RunText("FFT_Filter\n/SIGNAL_TYPES=ANALOG\n/SIGNAL_NAMES=SIG\n/LOWPASS=no\n;\n");
  const std::vector<float> high = Values(kWalk, "SIG", SignalTypes::ANALOG);
  ASSERT_EQ(high.size(), 401u);
  EXPECT_NEAR(high[200], 0.0f, 2e-3);
}

class ShiftFramesTest : public SignalCommandTest {
 protected:
  ShiftFramesTest() {
    AddFile(kWalk, 5, 100.0f);
    AddSeries(kWalk, "EMG", SignalTypes::ANALOG, {1, 2, 3, 4, 5}, 100.0f);
    AddRow(kWalk, "LHEE", SignalTypes::TARGET, {{1, 1, 1}, {2, 2, 2}, {3, 3, kNo}, {4, 4, 4}, {5, 5, 5}},
           100.0f);
  }
  std::vector<float> Shift(const std::string& name, const std::string& shift, const std::string& replacement,
                           SignalType type = SignalTypes::ANALOG, int32_t component = 0) {
    RunText("Shift_Frames\n/SIGNAL_TYPES=" + SignalTypeName(type) + "\n/SIGNAL_NAMES=" + name +
            "\n/RESULT_SUFFIX=_S\n/FRAME_SHIFT=" + shift + "\n/REPLACEMENT_VALUE=" + replacement + "\n;\n");
    return Values(kWalk, name + "_S", type, component);
  }
};

TEST_F(ShiftFramesTest, ShiftsAndReplacementValues) {
  struct Case {
    std::string shift, replacement;
    std::vector<float> expected;
  };
  const std::vector<Case> cases = {
      {"2", "", {0, 0, 1, 2, 3}},
      {"-2", "", {3, 4, 5, 0, 0}},
      {"1.5", "", {0, 0, 1, 2, 3}},
      {"-1.5", "7", {3, 4, 5, 7, 7}},
      {"9", "DATA_NOT_FOUND", {kNo, kNo, kNo, kNo, kNo}},
      {"1+1", "2*3", {6, 6, 1, 2, 3}},
  };
  for (const Case& c : cases) EXPECT_EQ(Shift("EMG", c.shift, c.replacement), c.expected) << c.shift;
  EXPECT_TRUE(Logged("\tReplacement_Value :\tDATA_NOT_FOUND"));
  EXPECT_EQ(
      Find(kWalk, "EMG_S", SignalTypes::ANALOG)
          ->history.back()
          .scriptText.substr(Find(kWalk, "EMG_S", SignalTypes::ANALOG)->history.back().scriptText.rfind("!")),
      "!\tFrame_Shift:\t2  Frames");

  // A marker's vacated frames are missing whatever the replacement; copied frames with a z are valid.
  EXPECT_EQ(Shift("LHEE", "1", "0", SignalTypes::TARGET), (std::vector<float>{kNo, 1, 2, 3, 4}));
  EXPECT_EQ(Values(kWalk, "LHEE_S", SignalTypes::TARGET, 3), (std::vector<float>{kNo, 0, 0, kNo, 0}));

  // No number of frames: nothing is shifted and the earlier result stays.
  log.entries.clear();
  EXPECT_EQ(Shift("EMG", "", ""), (std::vector<float>{6, 6, 1, 2, 3}));
  EXPECT_TRUE(Logged("\tError! FRAME_SHIFT =  gives no number of frames; the signal is not shifted"));
}

// Two signals in one run, the first shifted in place: each has its own log lines and history step, and
// the marker's frame with no z keeps the missing residual.
TEST_F(ShiftFramesTest, SeveralSignalsOneOfThemInPlace) {
  CRow* emg = AddSeries(kWalk, "EMG", SignalTypes::ANALOG, {5, 6, 7, 8, 9}, 100.0f, true);
  emg->history.push_back(CProcessingStep{});
  log.entries.clear();
  RunText(
      "Shift_Frames\n/SIGNAL_TYPES=ANALOG+TARGET\n/SIGNAL_NAMES=EMG+LHEE\n/SIGNAL_FOLDER=PROCESSED+ORIGINAL\n"
      "/RESULT_FOLDER=ORIGINAL\n/FRAME_SHIFT=-1\n/REPLACEMENT_VALUE=3\n;\n");
  EXPECT_EQ(Values(kWalk, "EMG", SignalTypes::ANALOG), (std::vector<float>{6, 7, 8, 9, 3}));
  ASSERT_EQ(emg->history.size(), 2u);
  EXPECT_EQ(emg->history[0].name, CProcessingStep{}.name);
  EXPECT_EQ(emg->history[1].name, "Shift_Frames");
  EXPECT_TRUE(emg->history[1].scriptText.ends_with("\n\n!\tFrame_Shift:\t-1  Frames"));
  EXPECT_EQ(Values(kWalk, "LHEE", SignalTypes::TARGET, 2), (std::vector<float>{2, kNo, 4, 5, kNo}));
  EXPECT_EQ(Values(kWalk, "LHEE", SignalTypes::TARGET, 3), (std::vector<float>{0, kNo, 0, 0, kNo}));
  ASSERT_EQ(Find(kWalk, "LHEE", SignalTypes::TARGET)->history.size(), 1u);

  std::vector<std::string> lines;
  for (const CProcessingLogEntry& entry : log.entries)
    if (entry.severity == LOG_INFORMATION || entry.text.find("Signal :") != std::string::npos)
      lines.push_back(entry.text);
  const std::vector<std::string> expected = {
      "\tOriginal Signal :\tANALOG::PROCESSED::EMG", "\tNew Signal :\tANALOG::PROCESSED::EMG",
      "\tFrame_Shift:\t-1  Frames",                   "\tReplacement_Value :\t3.000000",
      "\tOriginal Signal :\tTARGET::ORIGINAL::LHEE",  "\tNew Signal :\tTARGET::PROCESSED::LHEE",
      "\tFrame_Shift:\t-1  Frames",                   "\tReplacement_Value :\t3.000000"};
  EXPECT_EQ(lines, expected);
}

// A row that one signal's shift writes and a later signal's shift reads, either way round, holds
// what it would if each signal were shifted in turn: also when the later shift gives the row a new
// length or shifts it in place.
TEST_F(ShiftFramesTest, ALaterSignalReadsOrWritesAnEarlierSignalsRow) {
  const std::string command = "Shift_Frames\n/SIGNAL_TYPES=ANALOG\n/FRAME_SHIFT=1\n";
  // EMG's result is the next signal's source.
  RunText(command + "/RESULT_SUFFIX=_S\n/SIGNAL_NAMES=EMG+EMG_S\n/SIGNAL_FOLDER=ORIGINAL+PROCESSED\n;\n");
  EXPECT_EQ(Values(kWalk, "EMG_S", SignalTypes::ANALOG), (std::vector<float>{0, 1, 2, 3, 4}));
  EXPECT_EQ(Values(kWalk, "EMG_S_S", SignalTypes::ANALOG), (std::vector<float>{0, 0, 1, 2, 3}));
  // The first signal's source, of another length, is the next signal's result.
  AddSeries(kWalk, "R", SignalTypes::ANALOG, {1, 2, 3, 4, 5});
  AddSeries(kWalk, "R_S", SignalTypes::ANALOG, {10, 20, 30}, 100.0f, true);
  RunText(command + "/RESULT_SUFFIX=_S\n/SIGNAL_NAMES=R_S+R\n/SIGNAL_FOLDER=PROCESSED+ORIGINAL\n;\n");
  EXPECT_EQ(Values(kWalk, "R_S_S", SignalTypes::ANALOG), (std::vector<float>{0, 10, 20}));
  EXPECT_EQ(Values(kWalk, "R_S", SignalTypes::ANALOG), (std::vector<float>{0, 1, 2, 3, 4}));
  // EMG's result in SMOOTH is then shifted in place.
  RunText(command + "/SIGNAL_NAMES=EMG+EMG\n/SIGNAL_FOLDER=ORIGINAL+SMOOTH\n/RESULT_FOLDER=SMOOTH\n;\n");
  EXPECT_EQ(Values(kWalk, "EMG", SignalTypes::ANALOG, 0, true, "SMOOTH"), (std::vector<float>{0, 0, 1, 2, 3}));
}

// Many signals in one run, the run made twice: every result is its source shifted, with one step.
TEST_F(ShiftFramesTest, ManySignalsRunTwice) {
  constexpr int kCount = 300;  // more than a batch of pending copies
  for (int k = 0; k < kCount; ++k) {
    const float v = static_cast<float>(k);
    AddSeries(kWalk, "S" + std::to_string(k), SignalTypes::ANALOG, {v, v + 1, v + 2, v + 3, v + 4}, 100.0f);
  }
  for (int run = 0; run < 2; ++run)
    RunText("Shift_Frames\n/SIGNAL_TYPES=ANALOG\n/SIGNAL_NAMES=\n/RESULT_SUFFIX=_S\n/FRAME_SHIFT=-2\n;\n");
  for (int k = 0; k < kCount; ++k) {
    const float v = static_cast<float>(k);
    const std::string name = "S" + std::to_string(k) + "_S";
    EXPECT_EQ(Values(kWalk, name, SignalTypes::ANALOG), (std::vector<float>{v + 2, v + 3, v + 4, 0, 0})) << name;
    ASSERT_TRUE(Find(kWalk, name, SignalTypes::ANALOG));
    EXPECT_EQ(Find(kWalk, name, SignalTypes::ANALOG)->history.size(), 1u) << name;
  }
}

// Row after row, each path line is the one AddMessageArg makes of the row's path, whether the type,
// the flag or only the folder changes.
TEST_F(ShiftFramesTest, PathLinesFollowEachRowsTypeFlagAndFolder) {
  const std::vector<CRow> rows = {
      CRow(kWalk, "EMG1", "", SignalTypes::ANALOG, 0),       CRow(kWalk, "EMG2", "", SignalTypes::ANALOG, 0),
      CRow(kWalk, "EMG3", "", SignalTypes::ANALOG, 1),       CRow(kWalk, "EMG4", "SMOOTH", SignalTypes::ANALOG, 1),
      CRow(kWalk, "LHEE", "SMOOTH", SignalTypes::TARGET, 1), CRow(kWalk, "RHEE", "SMOOTH", SignalTypes::TARGET, 1)};
  CProcessingLog expected, made;
  RowPathLines lines(made, 24003);
  for (const CRow& row : rows) {
    expected.AddMessageArg(24003, RowPath(expected, row));
    lines.Add(row);
  }
  EXPECT_EQ(made.entries, expected.entries);
  EXPECT_EQ(made.entries.size(), rows.size());
}

TEST_F(ShiftFramesTest, RefusedTypes) {
  AddSeries(kWalk, "FP1", SignalTypes::FORCE, {1, 2, 3});
  RunText(
      "Shift_Frames\n/SIGNAL_TYPES=FORCE\n/SIGNAL_NAMES=FP1\n/FRAME_SHIFT=1\n;\n"
      "Shift_Frames\n/SIGNAL_TYPES=ANALOG\n/SIGNAL_NAMES=NONE\n/FRAME_SHIFT=1\n;\n");
  EXPECT_TRUE(
      Logged("\tWarning! Cannot shift FORCE, COFP, or FREEMOMENT. Consider shifting the ANALOG signals."));
  EXPECT_TRUE(Logged("\tWarning! Signal not found :\tNONE"));
  EXPECT_FALSE(Find(kWalk, "FP1", SignalTypes::FORCE));
}

}  // namespace

namespace {

// A range too short to hold a period of the base frequency keeps only its mean: no harmonic above
// the cutoff comes back (over 3 samples at 100 Hz the one period they fit is 33 Hz), and a range
// fewer samples long than its harmonics need is not left empty.
TEST_F(FourierTest, DftFilterShortRangeKeepsNoHarmonicAboveTheCutoff) {
  std::vector<float> ramp(401);
  for (int i = 0; i < 401; ++i) ramp[i] = 10.0f + static_cast<float>(i);
  AddSeries(kWalk, "R", SignalTypes::ANALOG, ramp, 100.0f);
  AddEvents(kWalk, "ON", {1.0f});
  AddEvents(kWalk, "OFF", {1.03f});
  for (const std::string base : {"1", "3", "6"}) {
    RunText("DFT_Filter\n/SIGNAL_TYPES=ANALOG\n/SIGNAL_NAMES=R\n/START_FRAME=\n/END_FRAME=\n/EVENT_SEQUENCE=ON+OFF\n"
            "/RESULT_FOLDER=F" + base + "\n/BASE_FREQUENCY=" + base + "\n/FREQUENCY_CUTOFF=6\n;\n");
    const CRow* filtered = Find(kWalk, "R", SignalTypes::ANALOG, true, "F" + base);
    ASSERT_TRUE(filtered) << base;
    // Frames 101 to 103 (110, 111, 112) give their mean; the frames around stay missing.
    for (int f = 101; f <= 103; ++f) EXPECT_NEAR(filtered->GetValue(f, 0), 111.0f, 1e-3) << base << " frame " << f;
    EXPECT_EQ(filtered->GetValue(100, 0), kNo) << base;
  }
}

}  // namespace
