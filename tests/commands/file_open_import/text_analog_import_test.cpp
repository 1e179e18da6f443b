// The text analog imports into open trials: the AMTI sample at the rate given, each vendor format's
// rate, labels and scales, the Delsys result forms, and the refusals that leave a trial as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "commands/file_open_import/analog_import.h"
#include "commands/file_open_import/import_fixture.h"
#include "importers/analog_readers.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/command_table.h"

namespace {

namespace fs = std::filesystem;

const fs::path kAmti = fs::path(KESTROVA_TESTDATA) / "importers/btkdata/AMTIForcePlatformSamples";
const fs::path kDelsys = fs::path(KESTROVA_TESTDATA) / "importers/btkdata/DelsysEMGSamples";

class TextAnalogImport : public kw::test::ImportTest {};

// Lines i = 0 ... count - 1 made by the function.
std::string Repeat(int count, const std::function<std::string(int)>& line) {
  std::string text;
  for (int i = 0; i < count; ++i) text += line(i) + "\n";
  return text;
}

std::string N(double v) { return std::to_string(v); }

}  // namespace

TEST_F(TextAnalogImport, AmtiSampleImportsAtTheGivenRate) {
  if (!fs::exists(kAmti / "Trial1-FxFyFzMxMyMz.asc")) GTEST_SKIP() << "no AMTI samples under " << kAmti;
  C3DFile* trial = OpenTrial("walk.c3d", 100, 100.0f);
  fs::copy_file(kAmti / "Trial1-FxFyFzMxMyMz.asc", Beside(*trial, "_a.txt"));
  Run("Import_Analog_Signals_From_Amti_Ascii_File\n/FREQUENCY=200\n;\n");
  ASSERT_EQ(ErrorCount(), 0);
  EXPECT_EQ(AnalogLabels(*trial), (std::vector<std::string>{"A001", "A002", "A003", "A004", "A005", "A006", "A007"}));
  EXPECT_EQ(trial->m_AnalogSamplesPerFrame, 2);
  EXPECT_FLOAT_EQ(trial->GetAnalogRate(), 200.0f);
  // Every sample is the file's value (A001 is the file's time column).
  std::ifstream in(kAmti / "Trial1-FxFyFzMxMyMz.asc");
  std::string line;
  for (size_t i = 0; std::getline(in, line); ++i) {
    const char* p = line.data();
    const char* end = line.data() + line.size();
    for (int c = 1; c <= 7; ++c) {
      float v = 0.0f;
      p = std::from_chars(p, end, v).ptr + 1;
      const CRow* row = Analog(*trial, kw::importers::NumberedChannelLabel("A", c));
      ASSERT_NE(row, nullptr);
      ASSERT_EQ(row->samples.size(), 200u);
      ASSERT_EQ(row->samples[i], v) << "A00" << c << " sample " << i;
    }
  }
  const CRow* time = Signal(trial->GetFileName(), "ANALOGTIME", SignalTypes::FRAME_NUMBERS);
  ASSERT_NE(time, nullptr);
  ASSERT_EQ(time->samples.size(), 200u);
  for (size_t i = 0; i < 200; ++i) EXPECT_NEAR(time->samples[i], 0.005 * static_cast<double>(i), 1e-6) << i;

  // The same file again, not replacing: each channel is warned and the import refused unchanged.
  const std::string before = SavedBytes(*trial);
  Run("Import_Analog_Signals_From_Amti_Ascii_File\n/FREQUENCY=200\n/REPLACE_EXISTING_SIGNALS=FALSE\n;\n");
  for (int c = 1; c <= 7; ++c)
    EXPECT_TRUE(Logged("\tWarning! " + kw::importers::NumberedChannelLabel("A", c) +
                       " already exists and will not be replaced!"));
  EXPECT_GE(ErrorCount(), 1);
  EXPECT_EQ(SavedBytes(*trial), before);
}

TEST_F(TextAnalogImport, RefusedFilesLeaveTheTrialByteIdentical) {
  const std::string amti = Repeat(200, [](int i) { return N(0.005 * i) + ",1,2"; });
  const struct Case {
    const char* name;
    float pointRate;
    std::vector<std::string> channels;  // the trial's own (4 samples per frame)
    std::string file;                   // as <trial>_a.txt; empty: the AMTI Empty.asc sample
    const char* command;
    const char* line;  // logged
    bool namesFile = false;  // the line names the file imported ("Error! <file>: ...")
  } cases[] = {
      {"rate not a multiple of the point rate", 100.0f, {}, amti, "/FREQUENCY=150",
       "Processing Aborted! The ANALOG sampling rate is a non integer multiple of the POINT rate."},
      {"rate 0", 100.0f, {}, amti, "/FREQUENCY=0",
       "\tError! Processing aborted because the ANALOG sampling rate is not a number above 0", true},
      {"other channels at another ratio", 100.0f, {"FX1", "FY1"}, amti, "/FREQUENCY=200",
       "Processing Aborted! The ANALOG sampling rate is different from the current rae."},
      {"no channels in the file", 100.0f, {}, "", "/FREQUENCY=200", "\tWarning! No Analog Signals were added to the c3d file"},
      {"point rate below 1", 0.4f, {}, amti, "/FREQUENCY=200",
       "\tError! Processing aborted because the POINT rate of the file is below 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.file.empty() && !fs::exists(kAmti / "Empty.asc")) continue;
    C3DFile* trial = OpenTrial(std::string(c.name) + ".c3d", 10, c.pointRate, c.channels, 4);
    if (c.file.empty())
      fs::copy_file(kAmti / "Empty.asc", Beside(*trial, "_a.txt"));
    else
      WriteText(Beside(*trial, "_a.txt"), c.file);
    const std::string before = SavedBytes(*trial);
    Run(std::string("Import_Analog_Signals_From_Amti_Ascii_File\n") + c.command + "\n;\n");
    EXPECT_TRUE(Logged(c.namesFile ? kw::analogimport::NamingFile(c.line, Beside(*trial, "_a.txt")) : c.line))
        << Beside(*trial, "_a.txt");
    EXPECT_GE(ErrorCount(), 1);
    EXPECT_EQ(SavedBytes(*trial), before);
  }
}

TEST_F(TextAnalogImport, EachFormatGivesItsRateLabelsAndScales) {
  // 20 samples of two channels at 200 Hz into a trial of 10 frames at 100 Hz: 2 samples per frame.
  const std::string delsysLabels =
      "Label: EMG1: Sensor 1->Sampling frequency: 200 Number of points: 20 start: 0 Unit: V Domain Unit: s\n"
      "Label: EMG2: Sensor 2->Sampling frequency: 200 Number of points: 20 start: 0 Unit: V Domain Unit: s\n"
      "X[s],EMG1,X[s],EMG2\n";
  const struct Case {
    const char* name;
    const char* suffix;
    std::string text;
    const char* command;
    std::vector<std::string> labels;
    float scale;                  // ANALOG:SCALE of the first channel
    std::vector<float> first;     // its first samples
  } cases[] = {
      {"arsalis", ".afp",
       "a\tb\tc\tRate\tTime (ms)\tFx (N)\tLoad (N)\n" +
           Repeat(20, [](int i) { return "0\t0\t0\t200\t" + N(5.0 * i) + "\t" + N(i) + "\t" + N(10 + i); }),
       "Import_Analog_Signals_From_Arsalis_Ascii_File", {"Fx", "Load"}, -1.0f, {0.0f, -1.0f, -2.0f}},
      {"chart", "_a.txt",
       "Interval=5 ms\nDateTime=x\nTimeFormat=y\nRange=1\t1\n" +
           Repeat(20, [](int i) { return N(0.005 * i) + "\t" + N(i) + "\t" + N(10 + i); }),
       "Import_Analog_Signals_From_ADInstruments_Chart_Ascii_File", {"A_1", "A_2"}, 1.0f, {0.0f, 1.0f, 2.0f}},
      {"dasylab", ".asc",
       "DASYLab\nDELTA : 0.005\nNUMBER OF CHANNELS : 2\nElapsed Time [s]\tEMG 1 [V]\tForce [N]\n" +
           Repeat(20, [](int i) { return N(0.005 * i) + "\t" + N(i) + "\t" + N(10 + i); }),
       "Import_Analog_Signals_From_DASYLab_Ascii_File", {"EMG 1", "Force"}, 1.0f, {0.0f, 1.0f, 2.0f}},
      // The sample of counter c at c + 1.
      {"microstrain", "_a.txt",
       "Port\t3\nNode\t7\nChannel Mask\t3\nTime\tnow\nApplied Filters\tnone\nChannel\t1\nChannel\t2\nSweeps\t1\n"
       "Acquisition Attempt\t1\n" +
           Repeat(19, [](int i) { return std::to_string(i) + "\t" + N(i) + "\t" + N(10 + i); }),
       "Import_Analog_Signals_From_Microstrain_Ascii_File\n/FREQUENCY=200", {"Channel_1", "Channel_2"}, 1.0f,
       {0.0f, 0.0f, 1.0f}},
      // Values divided by the gain; the gain is the channel's scale.
      {"fsv", "_a.fsv",
       "DESCRIPTION\tplate\nNO_OF_SAMPLES\t20\nTOT_NO_OF_CHAN\t2\nFREQUENCY\t200\nTIME_STAMP\t0\n"
       "CHANNEL_NAMES\tFx\tFy\nCHANNEL_UNITS\tN\tN\nCHANNEL_GAIN\t2\t4\n" +
           Repeat(20, [](int i) { return N(i) + "\t" + N(10 + i); }),
       "Import_Analog_Fsv_Signals", {"Fx", "Fy"}, 2.0f, {0.0f, 0.5f, 1.0f}},
      {"delsys labels", ".csv",
       delsysLabels + Repeat(20, [](int i) { return N(0.005 * i) + "," + N(i) + "," + N(0.005 * i) + "," + N(10 + i); }),
       "Import_Analog_Signals_From_Delsys_Ascii_File", {"EMG1", "EMG2"}, 1.0f, {0.0f, 1.0f, 2.0f}},
      // The system gain multiplies the samples.
      {"delsys header", ".csv",
       "FILE ID: 1\nEMGworks 4\nSAMPLING FREQUENCY: 200\nNUMBER OF CHANNELS: 2\nCHANNEL 1\nLABEL: EMG 1\nUNIT: V\n"
       "SYSTEM GAIN: 1000\nCHANNEL 2\nLABEL: EMG 2\n" +
           Repeat(20, [](int i) { return N(0.005 * i) + "," + N(i) + "," + N(10 + i); }),
       "Import_Analog_Signals_From_Delsys_Ascii_File", {"EMG_1", "EMG_2"}, 1.0f, {0.0f, 1000.0f, 2000.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    C3DFile* trial = OpenTrial(std::string(c.name) + ".c3d", 10, 100.0f);
    WriteText(Beside(*trial, c.suffix), c.text);
    Run(std::string(c.command) + "\n;\n");
    ASSERT_EQ(ErrorCount(), 0);
    EXPECT_EQ(AnalogLabels(*trial), c.labels);
    EXPECT_EQ(trial->m_AnalogSamplesPerFrame, 2);
    EXPECT_FLOAT_EQ(trial->GetAnalogRate(), 200.0f);
    ASSERT_FALSE(trial->m_AnalogScales.empty());
    EXPECT_FLOAT_EQ(trial->m_AnalogScales[0], c.scale);
    const CRow* row = Analog(*trial, c.labels[0]);
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->samples.size(), 20u);
    for (size_t i = 0; i < c.first.size(); ++i) EXPECT_FLOAT_EQ(row->samples[i], c.first[i]) << i;
  }
}

TEST_F(TextAnalogImport, DelsysResultFormsAndRefusals) {
  const std::string file =
      "Label: EMG1: Sensor 1->Sampling frequency: 200 Number of points: 25 start: 0 Unit: V Domain Unit: s\n"
      "X[s],EMG1\n" +
      Repeat(25, [](int i) { return N(0.005 * i) + "," + N(i); });
  C3DFile* trial = OpenTrial("emg.c3d", 10, 100.0f);
  WriteText(Beside(*trial, ".csv"), file);

  // DERIVED into a folder of the user's: every data line, at the file's rate; no analog channel.
  Run("Import_Analog_Signals_From_Delsys_Ascii_File\n/RESULT_TYPE=derived\n/RESULT_FOLDER=EMG\n;\n");
  ASSERT_EQ(ErrorCount(), 0);
  const CRow* derived = g_pDataTable->FindSignal(trial->GetFileName(), "EMG1", SignalTypes::DERIVED, true, "EMG");
  ASSERT_NE(derived, nullptr);
  EXPECT_EQ(derived->samples.size(), 25u);
  EXPECT_FLOAT_EQ(derived->rate, 200.0f);
  EXPECT_EQ(trial->m_AnalogUsed, 0);

  // ANALOG: fitted to 2 × 10 samples, the lines read reported.
  Run("Import_Analog_Signals_From_Delsys_Ascii_File\n/RESULT_TYPE=analog\n;\n");
  ASSERT_EQ(ErrorCount(), 0);
  EXPECT_TRUE(Logged("\tImported 25 Frames of Analog Data"));
  ASSERT_NE(Analog(*trial, "EMG1"), nullptr);
  EXPECT_EQ(Analog(*trial, "EMG1")->samples.size(), 20u);

  // The folder must fit the result type.
  const std::string before = SavedBytes(*trial);
  Run("Import_Analog_Signals_From_Delsys_Ascii_File\n/RESULT_FOLDER=EMG\n;\n");
  EXPECT_TRUE(Logged("\tError! ANALOG signals can only be imported to the ORIGINAL folder"));
  Run("Import_Analog_Signals_From_Delsys_Ascii_File\n/RESULT_TYPE=DERIVED\n/RESULT_FOLDER=original\n;\n");
  EXPECT_TRUE(Logged("\tError! DERIVED signals cannot be imported to the ORIGINAL folder"));
  EXPECT_EQ(SavedBytes(*trial), before);

  // An EMGworks binary file and an empty one are not text exports.
  if (!fs::exists(kDelsys / "fail.emg")) return;
  for (const char* sample : {"Set1[Rep2]_v3.emg", "fail.emg"}) {
    SCOPED_TRACE(sample);
    C3DFile* other = OpenTrial(std::string("bin_") + sample + ".c3d", 10, 100.0f);
    fs::copy_file(kDelsys / sample, Beside(*other, ".csv"));
    const std::string untouched = SavedBytes(*other);
    Run("Import_Analog_Signals_From_Delsys_Ascii_File\n;\n");
    EXPECT_TRUE(Logged("\tError! File " + Beside(*other, ".csv") + " could not be opened"));
    EXPECT_GE(ErrorCount(), 1);
    EXPECT_EQ(SavedBytes(*other), untouched);
  }
}

TEST_F(TextAnalogImport, DelsysChannelsAfterTheFirstAreNoTimesAndAShortFileIsNamed) {
  // Each channel of an EMGworks export follows its own time column; half the trial's samples.
  const std::string file =
      "Label: Left TA: Sensor 1->Sampling frequency: 200 Number of points: 10 start: 0 Unit: V Domain Unit: s\n"
      "Label: Right TA: Sensor 2->Sampling frequency: 200 Number of points: 10 start: 0 Unit: V Domain Unit: s\n"
      "X[s],Left TA,X[s],Right TA\n" +
      Repeat(10, [](int i) { return N(0.005 * i) + "," + N(i) + "," + N(0.005 * i) + "," + N(100 + i); });
  C3DFile* trial = OpenTrial("half.c3d", 10, 100.0f);
  WriteText(Beside(*trial, ".csv"), file);
  Run("Import_Analog_Signals_From_Delsys_Ascii_File\n;\n");
  ASSERT_EQ(ErrorCount(), 0);
  const CRow* right = Analog(*trial, "Right_TA");
  ASSERT_NE(right, nullptr);
  ASSERT_EQ(right->samples.size(), 20u);
  EXPECT_FLOAT_EQ(right->samples[0], 100.0f);
  EXPECT_FLOAT_EQ(right->samples[9], 109.0f);
  EXPECT_EQ(right->samples[10], 0.0f);
  EXPECT_TRUE(LoggedContaining("holds 10 of the 20 samples the trial's frames take; the samples after them are 0"));
}

// A Chart file's channels are those its Range line counts: a row with a value past the last is read
// with its channels and says how many it left out and where, whether that row is the first, one in
// the middle or the last; a row ending in a separator holds no value past them.
TEST_F(TextAnalogImport, ChartValuesPastTheRangeChannelsAreSaid) {
  const struct {
    const char* name;
    std::vector<int> longRows;  // rows (0 to 9) with one value more, the last with two
    const char* said;           // "" for no warning
  } cases[] = {
      {"first", {0}, "1 row holds 1 value past the 2 channels of its Range line (line 6): it is left out"},
      {"middle", {4, 5}, "2 rows hold 3 values past the 2 channels of its Range line (the first on line 10): they are left out"},
      {"last", {9}, "1 row holds 1 value past the 2 channels of its Range line (line 15): it is left out"},
      {"a separator at the end", {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    C3DFile* trial = OpenTrial(std::string("chart_extra_") + std::to_string(&c - cases) + ".c3d", 10, 100.0f);
    std::string text = "Interval=10 ms\nDateTime=x\nTimeFormat=y\nRange=1\t1\n\n";
    for (int i = 0; i < 10; ++i) {
      text += N(0.01 * i) + "\t" + N(i) + "\t" + N(-i);
      const auto at = std::find(c.longRows.begin(), c.longRows.end(), i);
      if (at != c.longRows.end()) text += at + 1 == c.longRows.end() && c.longRows.size() > 1 ? "\t7\t8" : "\t7";
      if (c.longRows.empty()) text += "\t";
      text += "\n";
    }
    const std::string file = Beside(*trial, "_a.txt");
    WriteText(file, text);
    Run("Import_Analog_Signals_From_ADInstruments_Chart_Ascii_File\n;\n");
    EXPECT_EQ(ErrorCount(), 0);
    ASSERT_EQ(AnalogLabels(*trial), (std::vector<std::string>{"A_1", "A_2"}));
    const CRow* second = Analog(*trial, "A_2");
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(second->samples.size(), 10u);
    EXPECT_FLOAT_EQ(second->samples[9], -9.0f);
    if (*c.said != '\0')
      EXPECT_TRUE(LoggedContaining("Warning! " + file + ": " + c.said)) << c.name;
    else
      EXPECT_FALSE(LoggedContaining("past the 2 channels")) << c.name;
  }
}

// Exports written in a semicolon-and-decimal-comma locale, their last row cut by the end of the
// file: each import command takes the file's own numbers into the trial and says which row it left
// out (the Chart file's header lines after Range= are no samples).
TEST_F(TextAnalogImport, ExportsOfAnotherLocaleImportTheirNumbersAndNameTheCutRow) {
  // Row i of a format: what comes before the channels, then 0.25 i and -0.5 i; the last row has no
  // line end.
  auto rows = [](int count, const std::function<std::string(int)>& before) {
    std::string text;
    for (int i = 0; i < count; ++i) {
      std::string row = before(i) + N(0.25 * i) + ";" + N(-0.5 * i);
      std::replace(row.begin(), row.end(), '.', ',');
      text += row + (i + 1 < count ? "\n" : "");
    }
    return text;
  };
  auto time = [](int i) { return N(0.005 * i) + ";"; };
  const std::string delsysLabel =
      ": Sensor 1->Sampling frequency: 200 Number of points: 21 start: 0 Unit: V Domain Unit: s\n";
  const struct Case {
    const char* name;
    const char* suffix;
    std::string text;
    std::string command;
    std::vector<std::string> labels;
    float sign = 1.0f;    // Arsalis values change sign
    size_t first = 0;     // the index of row 0's sample (Microstrain: its counter + 1)
    size_t channel0 = 0;  // the label of the channel of 0.25 i (AMTI's first column is the time)
  } cases[] = {
      {"amti", "_a.txt", rows(21, time), "Import_Analog_Signals_From_Amti_Ascii_File\n/FREQUENCY=200",
       {"A001", "A002", "A003"}, 1.0f, 0, 1},
      {"chart",
       "_a.txt",
       "Interval=\t5 ms\nExcelDateTime=\t1\nTimeFormat=\tStartOfBlock\nChannelTitle=\tA\tB\nRange=\t10,000 "
       "V\t10,000 V\n"
       "UnitName=\tV\tV\nTopValue=\t10\t10\nBottomValue=\t-10\t-10\n" +
           rows(21, time),
       "Import_Analog_Signals_From_ADInstruments_Chart_Ascii_File",
       {"A_1", "A_2"}},
      {"dasylab",
       ".asc",
       "DASYLab\nDELTA : 0,005\nNUMBER OF CHANNELS : 2\nElapsed Time [s];EMG 1 [V];Force [N]\n" + rows(21, time),
       "Import_Analog_Signals_From_DASYLab_Ascii_File",
       {"EMG 1", "Force"}},
      {"delsys",
       ".csv",
       "Label: EMG1" + delsysLabel + "Label: EMG2" + delsysLabel + "X[s];EMG1;EMG2\n" + rows(21, time),
       "Import_Analog_Signals_From_Delsys_Ascii_File",
       {"EMG1", "EMG2"}},
      {"arsalis",
       ".afp",
       "Subject;Trial;Plate;Rate;Time (ms);Fx (N);Fy (N)\n" +
           rows(21, [](int i) { return "S1;walk;P1;200;" + N(5.0 * i) + ";"; }),
       "Import_Analog_Signals_From_Arsalis_Ascii_File",
       {"Fx", "Fy"},
       -1.0f},
      {"microstrain",
       "_a.txt",
       "Port;3\nNode;7\nChannel Mask;3\nTime;now\nApplied Filters;none\nChannel;1\nChannel;2\nSweeps;1\n"
       "Acquisition Attempt;1\n" +
           rows(21, [](int i) { return std::to_string(i) + ";"; }),
       "Import_Analog_Signals_From_Microstrain_Ascii_File\n/FREQUENCY=200",
       {"Channel_1", "Channel_2"},
       1.0f,
       1},
      {"runtech",
       "_run.txt",
       "h1\nh2\nh3\nh4\nh5\nh6\nh7\nh8\nh9\n1\tA\tFx\n2\tB\tFy\nx\t#\n" +
           rows(21, [](int i) { return "T;" + N(0.005 * i) + ";"; }),
       "Import_Runtech_Signals\n/FILE_NAME=",
       {"Fx", "Fy"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    C3DFile* trial = OpenTrial(std::string(c.name) + "_locale.c3d", 10, 100.0f);
    const std::string file = Beside(*trial, c.suffix);
    WriteText(file, c.text);
    Run(c.command + (c.command.back() == '=' ? file : "") + "\n;\n");
    EXPECT_EQ(ErrorCount(), 0);
    EXPECT_EQ(AnalogLabels(*trial), c.labels);
    EXPECT_FLOAT_EQ(trial->GetAnalogRate(), 200.0f);
    const CRow* first = Analog(*trial, c.labels[c.channel0]);
    const CRow* second = Analog(*trial, c.labels[c.channel0 + 1]);
    if (first == nullptr || second == nullptr || first->samples.size() != 20u) {
      ADD_FAILURE() << "the channels are not two of 20 samples";
      continue;
    }
    for (size_t i : {size_t{0}, size_t{1}, size_t{18}}) {
      EXPECT_FLOAT_EQ(first->samples[i + c.first], c.sign * 0.25f * static_cast<float>(i)) << i;
      EXPECT_FLOAT_EQ(second->samples[i + c.first], c.sign * -0.5f * static_cast<float>(i)) << i;
    }
    // Row 21 has no line end: the file may end inside its last number.
    EXPECT_TRUE(LoggedContaining("without a line end, in the row of sample 21")) << c.name;
  }
}

TEST_F(TextAnalogImport, EveryImportCommandStandsInItsTableRow) {
  const CCommandCatalogue& commands = catalogue;
  for (const char* name :
       {"Import_Analog_Fsv_Signals", "Import_Analog_Noraxon_EMG_Signals", "Import_Analog_Signals_From_Amti_Ascii_File",
        "Import_Analog_Signals_From_Arsalis_Ascii_File", "Import_Analog_Signals_From_DASYLab_Ascii_File",
        "Import_Analog_Signals_From_Delsys_Ascii_File", "Import_Analog_Signals_From_Microstrain_Ascii_File",
        "Import_Analog_Signals_From_ADInstruments_Chart_Ascii_File", "Import_Derived_Signals_From_Ascii_File",
        "Import_Data_From_Ascii_File", "Import_Runtech_Signals", "Import_Signals_From_C3D_File"}) {
    SCOPED_TRACE(name);
    const CCommandBase* prototype = commands.FindPrototype(name);
    ASSERT_NE(prototype, nullptr);
    EXPECT_NE(prototype->Description, "This command is not available yet.");
    const kw::pipeline::CommandTableRow* row = nullptr;
    for (size_t i = 0; i < kw::pipeline::kCommandTableSize; ++i)
      if (std::string(kw::pipeline::kCommandTable[i].names).rfind(name, 0) == 0) row = &kw::pipeline::kCommandTable[i];
    ASSERT_NE(row, nullptr);
    std::string names;
    for (const std::string& n : prototype->Names) names += (names.empty() ? "" : "|") + n;
    EXPECT_EQ(names, row->names);
    EXPECT_EQ(prototype->GetCategory(), row->category);
    EXPECT_EQ(prototype->IsHidden, row->hidden);
  }
}
