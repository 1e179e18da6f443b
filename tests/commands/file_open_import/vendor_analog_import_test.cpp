// The vendor analog imports over files written here from their layouts: SON data files, NDI V#
// files given by path, ".anc" files of both layouts, DATAPAC pairs, NDO names and the merge of
// Aurora tool files. Each refusal leaves the trial's saved bytes as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "commands/file_open_import/import_fixture.h"
#include "commands/file_open_import/vendor_files.h"
#include "core/processing_log.h"
#include "importers/binary_analog_readers.h"
#include "workspace/signal_text.h"

namespace {

using namespace kw::test::vendor;

using VendorAnalogImport = kw::test::ImportTest;

TEST_F(VendorAnalogImport, SonAdcChannelsArePlacedByTheirTimes) {
  C3DFile* trial = OpenTrial("son.c3d", 10, 100.0f);
  SonChannel emg{"EMG", 1, 100, 6553.6f, 0.5f, {{0, Ramp(0, 50)}, {6000, Ramp(1000, 30)}}};
  SonChannel events{"Keys", 3, 100, 1.0f, 0.0f, {}};
  SonChannel untitled{"", 1, 100, 2 * 6553.6f, 0.0f, {{0, Ramp(1, 20)}}};
  WriteText(scratch.File("rec.smr"), SonFile({emg, events, untitled}));
  Run("Import_Analog_SON_Signals\n/FILE_NAME=" + scratch.File("rec.smr") + "\n;\n");
  ASSERT_EQ(ErrorCount(), 0);
  EXPECT_TRUE(Logged("\tEvent on rising edge\n"));
  EXPECT_EQ(AnalogLabels(*trial), (std::vector<std::string>{"EMG", "Channel 3"}));
  EXPECT_EQ(trial->GetAnalogRate(), 1000.0f);
  EXPECT_EQ(trial->m_AnalogSamplesPerFrame, 10);
  EXPECT_LT(trial->m_PointScale, 0.0f);
  const CRow* row = Analog(*trial, "EMG");
  ASSERT_NE(row, nullptr);
  ASSERT_EQ(row->samples.size(), 100u);
  // Negated physical values; the pause between the blocks and the time past the data are missing.
  EXPECT_FLOAT_EQ(row->samples[0], -0.5f);
  EXPECT_FLOAT_EQ(row->samples[49], -49.5f);
  EXPECT_EQ(row->samples[50], -999999.0f);
  EXPECT_EQ(row->samples[59], -999999.0f);
  EXPECT_FLOAT_EQ(row->samples[60], -1000.5f);
  EXPECT_FLOAT_EQ(row->samples[89], -1029.5f);
  EXPECT_NE(row->samples[95], -1029.5f);
  EXPECT_FLOAT_EQ(Analog(*trial, "Channel 3")->samples[19], -40.0f);
}

TEST_F(VendorAnalogImport, SonFilesThatCannotBeReadWholeAreRefused) {
  C3DFile* trial = OpenTrial("son.c3d", 10, 100.0f, {"EMG"}, 10);
  const std::string before = SavedBytes(*trial);
  SonChannel a{"A", 1, 100, 6553.6f, 0.0f, {{0, Ramp(0, 10)}}};
  SonChannel slower{"B", 1, 200, 6553.6f, 0.0f, {{0, Ramp(0, 10)}}};
  std::string cut = SonFile({a});
  cut.resize(cut.size() - 4);  // the block's samples run past the end
  std::string noInterval = SonFile({a});
  Put<int32_t>(noInterval, 512 + 102, 0);
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {{"rates.smr", SonFile({a, slower})},
               {"cut.smr", cut},
               {"interval.smr", noInterval},
               {"header.smr", std::string(300, '\0')},
               {"none.smr", SonFile({SonChannel{"K", 3, 100, 1.0f, 0.0f, {}}})}};
  for (const auto& c : cases) {
    WriteText(scratch.File(c.name), c.bytes);
    Run("Import_Analog_SON_Signals\n/FILE_NAME=" + scratch.File(c.name) + "\n;\n");
    EXPECT_GE(ErrorCount(), 1) << c.name;
    EXPECT_EQ(SavedBytes(*trial), before) << c.name;
  }
}

TEST_F(VendorAnalogImport, AnbRecordsAreReadByTheirTypes) {
  C3DFile* trial = OpenTrial("motion.c3d", 3, 100.0f);
  const std::vector<int16_t> samples = {1, -1, 2, -2, 3, -3, 4, -4, 5, -5, 6, -6};
  WriteText(Beside(*trial, ".anb"), AnbFile(200, {"EMG", "emg"}, {10000, 2500}, samples));
  Run("Import_Analog_ANB_Signals\n;\n");
  ASSERT_EQ(ErrorCount(), 0);
  // The second name, equal to the first in another case, is numbered; the channel's label is the
  // name of its signal, so that every lookup of the channel (an export's) finds its samples.
  EXPECT_EQ(AnalogLabels(*trial), (std::vector<std::string>{"EMG", "emg (2)"}));
  EXPECT_EQ(trial->m_AnalogSamplesPerFrame, 2);
  const CRow* second = Analog(*trial, "emg (2)");
  ASSERT_NE(second, nullptr);
  ASSERT_EQ(second->samples.size(), 6u);
  EXPECT_FLOAT_EQ(second->samples[5], -6.0f * 2.5f / 2048.0f);
  EXPECT_FLOAT_EQ(Analog(*trial, "EMG")->samples[0], 10.0f / 2048.0f);

  // More samples claimed than the data hold, no channel, a rate of 0 and a file cut in half change
  // nothing, and the error that names the file says why.
  const std::string before = SavedBytes(*trial);
  const std::string whole = AnbFile(200, {"A"}, {1000}, {1, 2});
  const struct {
    std::string bytes;
    const char* why;
  } refused[] = {{AnbFile(200, {"A"}, {1000}, {1, 2, 3, 4}, 3), "was not imported: "},
                 {AnbFile(200, {}, {}, {}), "was not imported: Processing for this file is aborted because there are no channels"},
                 {AnbFile(0, {"A"}, {1000}, {1, 2}), "sampling rate is not above 0"},
                 {whole.substr(0, whole.size() / 2 + 1), "was not imported: Could not read the ANB file: it ends before"}};
  for (const auto& r : refused) {
    SCOPED_TRACE(r.why);
    WriteText(Beside(*trial, ".anb"), r.bytes);
    Run("Import_Analog_ANB_Signals\n/DELETE_ALL_EXISTING_SIGNALS=TRUE\n;\n");
    EXPECT_GE(ErrorCount(), 1);
    bool said = false;
    for (const auto& entry : log.entries)
      said = said || (entry.text.find("Error!") != std::string::npos && entry.text.find("motion.anb") != std::string::npos &&
                      entry.text.find(r.why) != std::string::npos);
    EXPECT_TRUE(said);
    EXPECT_EQ(SavedBytes(*trial), before);
  }
}

// A name equal to earlier ones in any case is numbered by how many came before, wherever the
// repeats stand, also in a file of the most channels the count holds (32767, of one name).
TEST(AnbChannelNames, ANameEqualToEarlierOnesIsNumberedByTheirCount) {
  const struct {
    std::vector<std::string> names, made;
  } cases[] = {
      {{"EMG", "emg", "Emg"}, {"EMG", "emg (2)", "Emg (3)"}},
      {{"A", "B", "a", "b", "A"}, {"A", "B", "a (2)", "b (2)", "A (3)"}},
      {{"X", "Y", "Z", "z"}, {"X", "Y", "Z", "z (2)"}},
      {{"A", "A "}, {"A", "A "}},
  };
  for (const auto& c : cases) {
    const std::string bytes = AnbFile(100, c.names, std::vector<int16_t>(c.names.size(), 1000),
                                      std::vector<int16_t>(2 * c.names.size(), 1));
    kw::importers::AnbFile file;
    kw::importers::AnbRefusal refusal;
    ASSERT_TRUE(kw::importers::ParseAnbFile(bytes, file, refusal)) << refusal.text;
    EXPECT_EQ(file.names, c.made);
  }
  const std::vector<std::string> many(32767, "EMG");
  const std::string bytes = AnbFile(100, many, std::vector<int16_t>(many.size(), 1000), std::vector<int16_t>(2 * many.size(), 1));
  kw::importers::AnbFile file;
  kw::importers::AnbRefusal refusal;
  ASSERT_TRUE(kw::importers::ParseAnbFile(bytes, file, refusal)) << refusal.text;
  ASSERT_EQ(file.names.size(), many.size());
  EXPECT_EQ(file.names[0], "EMG");
  EXPECT_EQ(file.names[16383], "EMG (16384)");
  EXPECT_EQ(file.names[32766], "EMG (32767)");
}

TEST_F(VendorAnalogImport, AnbRatesOfNoWholeMultipleAreResampledAndSavedOnRequest) {
  C3DFile* trial = OpenTrial("resampled.c3d", 4, 100.0f);
  // 250 Hz on a 100 Hz trial: ten samples of a ramp become twelve at 300 Hz over the same time.
  std::vector<int16_t> ramp;
  for (int16_t i = 0; i < 10; ++i) ramp.push_back(static_cast<int16_t>(100 * i));
  WriteText(Beside(*trial, ".anb"), AnbFile(250, {"Ramp"}, {16000}, ramp));
  Run("Import_Analog_ANB_Signals\n/UPDATE_C3D_FILE=TRUE\n;\n");
  ASSERT_EQ(ErrorCount(), 0);
  EXPECT_EQ(trial->GetAnalogRate(), 300.0f);
  EXPECT_EQ(trial->m_AnalogSamplesPerFrame, 3);
  const CRow* row = Analog(*trial, "Ramp");
  ASSERT_EQ(row->samples.size(), 12u);
  // Sample j lies at time j ÷ 300, source sample j × 250 ÷ 300 of a ramp of 100 counts a step,
  // each count (16000 ÷ 1000) ÷ 2048 V.
  const float volts = 16.0f / 2048.0f;
  EXPECT_NEAR(row->samples[0], 0.0f, 1e-4);
  EXPECT_NEAR(row->samples[6], 500.0f * volts, 1e-3);
  EXPECT_NEAR(row->samples[9], 750.0f * volts, 1e-3);
  // UPDATE_C3D_FILE saved the trial: its file on disk holds the channel.
  C3DFile saved(trial->GetFileName(), nullptr, "check");
  EXPECT_EQ(saved.m_AnalogUsed, 1);
  EXPECT_EQ(saved.m_AnalogSamplesPerFrame, 3);
}

TEST_F(VendorAnalogImport, BioWareDocumentsOfOurWriterGiveTheirPlates) {
  C3DFile* trial = OpenTrial("plates.c3d", 20, 100.0f);
  WriteText(scratch.File("plates.dat"), BioWareFile(2, 200, 1000.0, 2));
  Run("Import_Analog_Bioware_Signals\n/FILE_NAME=" + scratch.File("plates.dat") + "\n;\n");
  ASSERT_EQ(ErrorCount(), 0);
  ASSERT_EQ(trial->m_AnalogUsed, 16);
  EXPECT_EQ(trial->m_AnalogSamplesPerFrame, 10);
  EXPECT_FLOAT_EQ(Analog(*trial, "Fz4_2")->samples[150], 200.0f + 7.0f + 0.150f);
  EXPECT_FLOAT_EQ(Analog(*trial, "Fx12")->samples[0], 100.0f);

  // Another version, a file cut inside the forces, and a rate of 0 leave the trial as it was.
  const std::string before = SavedBytes(*trial);
  std::string cut = BioWareFile(2, 200, 1000.0, 2);
  cut.resize(cut.size() - 10);
  for (const std::string& bytes : {BioWareFile(3, 200, 1000.0, 2), cut, BioWareFile(2, 200, 0.0, 1)}) {
    WriteText(scratch.File("bad.dat"), bytes);
    Run("Import_Analog_Bioware_Signals\n/FILE_NAME=" + scratch.File("bad.dat") + "\n;\n");
    EXPECT_GE(ErrorCount(), 1);
    EXPECT_EQ(SavedBytes(*trial), before);
  }
}

TEST_F(VendorAnalogImport, BioWareTriggerRecordsOfEitherLayoutGiveThePlates) {
  // Eight force channels of 500 frames at 100 Hz, the trigger record with or without its first
  // value whatever its version says.
  const struct {
    int32_t triggerVersion;
    bool withT1;
  } layouts[] = {{1, false}, {2, true}, {1, true}, {2, false}};
  for (const auto& layout : layouts) {
    SCOPED_TRACE(std::to_string(layout.triggerVersion) + (layout.withT1 ? " with T1" : " without T1"));
    C3DFile* trial =
        OpenTrial("kistler" + std::to_string(layout.triggerVersion) + (layout.withT1 ? "a" : "b") + ".c3d", 50, 10.0f);
    WriteText(scratch.File("plate.dat"), BioWareFile(2, 500, 100.0, 1, layout.triggerVersion, layout.withT1));
    Run("Import_Analog_Bioware_Signals\n/FILE_NAME=" + scratch.File("plate.dat") + "\n;\n");
    ASSERT_EQ(ErrorCount(), 0);
    ASSERT_EQ(trial->m_AnalogUsed, 8);
    EXPECT_EQ(trial->m_AnalogSamplesPerFrame, 10);
    ASSERT_NE(Analog(*trial, "Fz4"), nullptr);
    ASSERT_EQ(Analog(*trial, "Fz4")->samples.size(), 500u);
    EXPECT_FLOAT_EQ(Analog(*trial, "Fz4")->samples[499], 107.0f + 0.499f);
  }
  // A document without plates imports nothing: refused, the trial's rates left as they were.
  C3DFile* empty = OpenTrial("noplates.c3d", 20, 100.0f);
  const std::string before = SavedBytes(*empty);
  const float rate = empty->GetAnalogRate();
  WriteText(scratch.File("none.dat"), BioWareFile(2, 200, 1000.0, 0));
  Run("Import_Analog_Bioware_Signals\n/FILE_NAME=" + scratch.File("none.dat") + "\n;\n");
  EXPECT_GE(ErrorCount(), 1);
  EXPECT_TRUE(LoggedContaining("it holds no force plate."));
  EXPECT_EQ(empty->GetAnalogRate(), rate);
  EXPECT_EQ(SavedBytes(*empty), before);
}

TEST_F(VendorAnalogImport, BioWareIntoAShorterTrialSaysHowManySamplesAreLeftOut) {
  // 500 samples at 1000 Hz; the trial's 25 frames at 100 Hz take 250 of them.
  C3DFile* trial = OpenTrial("short.c3d", 25, 100.0f);
  WriteText(scratch.File("long.dat"), BioWareFile(2, 500, 1000.0, 1));
  Run("Import_Analog_Bioware_Signals\n/FILE_NAME=" + scratch.File("long.dat") + "\n;\n");
  ASSERT_EQ(ErrorCount(), 0);
  ASSERT_EQ(Analog(*trial, "Fz4")->samples.size(), 250u);
  EXPECT_TRUE(LoggedContaining("The trial's frames take 250 of the 500 samples " + scratch.File("long.dat") +
                               " holds a channel; the samples after them were left out"));
  EXPECT_EQ(Lines(LOG_WARNING).size(), 1u);
}

TEST_F(VendorAnalogImport, NdiFilesAtAnotherRateAreResampledByTime) {
  C3DFile* trial = OpenTrial("ndi.c3d", 4, 100.0f);
  // Two items of one subframe at 150 Hz: six records, the next whole ratio up is 2.
  std::vector<float> values;
  for (int s = 0; s < 6; ++s) {
    values.push_back(static_cast<float>(s));
    values.push_back(10.0f);
  }
  WriteText(scratch.File("V1#ndi.dat"), NdiAnalogFile(2, 1, 6, 150.0f, values));
  Run("Import_Analog_NDI_Signals\n/C3D_FILE_NAME=" + trial->GetFileName() + "\n/IMPORT_FILE_NAME=" +
      scratch.File("V1#ndi.dat") + "\n;\n");
  ASSERT_EQ(ErrorCount(), 0);
  EXPECT_EQ(AnalogLabels(*trial), (std::vector<std::string>{"V1A01", "V1A02"}));
  EXPECT_EQ(trial->GetAnalogRate(), 200.0f);
  EXPECT_EQ(trial->m_AnalogSamplesPerFrame, 2);
  const CRow* ramp = Analog(*trial, "V1A01");
  ASSERT_EQ(ramp->samples.size(), 8u);
  // Sample j lies at time j ÷ 200, record j × 0.75 of the ramp.
  EXPECT_NEAR(ramp->samples[0], 0.0f, 1e-5);
  EXPECT_NEAR(ramp->samples[4], 3.0f, 1e-4);
  EXPECT_NEAR(Analog(*trial, "V1A02")->samples[6], 10.0f, 1e-4);
  EXPECT_TRUE(LoggedContaining("resampled from 150 to 200"));

  // A file shorter than its header says, or at a rate of 0, changes nothing.
  const std::string before = SavedBytes(*trial);
  WriteText(scratch.File("V2#short.dat"), NdiAnalogFile(2, 1, 6, 150.0f, {1, 2, 3}));
  WriteText(scratch.File("V3#zero.dat"), NdiAnalogFile(1, 1, 1, 0.0f, {1}));
  for (const char* file : {"V2#short.dat", "V3#zero.dat"}) {
    Run("Import_Analog_NDI_Signals\n/C3D_FILE_NAME=" + trial->GetFileName() + "\n/IMPORT_FILE_NAME=" +
        scratch.File(file) + "\n;\n");
    EXPECT_GE(ErrorCount(), 1) << file;
    EXPECT_EQ(SavedBytes(*trial), before) << file;
  }
}

TEST_F(VendorAnalogImport, AncFilesOfBothLayoutsGiveTheirChannels) {
  C3DFile* trial = OpenTrial("lab.c3d", 3, 100.0f);
  std::string rows = "header one\nheader two\nheader three\nNAME\tLeft\tRight\nRATE\t1000\t1000\nRANGE\t10\t10\n";
  for (int i = 0; i < 30; ++i) rows += "0.0\t" + std::to_string(i) + "\t" + std::to_string(-i) + "\n";
  WriteText(Beside(*trial, ".anc"), rows);
  Run("Import_Analog_Quenvar_Signals\n;\n");
  ASSERT_EQ(ErrorCount(), 0);
  EXPECT_EQ(AnalogLabels(*trial), (std::vector<std::string>{"Left", "Right"}));
  EXPECT_EQ(trial->m_AnalogSamplesPerFrame, 10);
  ASSERT_EQ(Analog(*trial, "Right")->samples.size(), 30u);
  EXPECT_EQ(Analog(*trial, "Right")->samples[29], -29.0f);

  C3DFile* timed = OpenTrial("timed.c3d", 2, 50.0f);
  std::string column = "time\tEMG\n";
  for (int i = 0; i < 4; ++i) column += std::to_string(i * 0.01) + "\t" + std::to_string(i * 2) + "\n";
  WriteText(Beside(*timed, ".anc"), column);
  Run("Import_Analog_Quenvar_Signals\n;\n");
  ASSERT_EQ(ErrorCount(), 0);
  EXPECT_EQ(timed->GetAnalogRate(), 100.0f);
  EXPECT_EQ(Analog(*timed, "EMG")->samples, (std::vector<float>{0, 2, 4, 6}));

  // Times that do not increase, and a rate that is no multiple of the point rate, are refused.
  const std::string before = SavedBytes(*timed);
  for (const std::string& text : {std::string("time\tEMG\n0.01\t1\n0.01\t2\n"),
                                 std::string("a\nb\nc\nNAME\tX\nRATE\t75\nRANGE\t1\n1\t1\n")}) {
    WriteText(Beside(*timed, ".anc"), text);
    Run("Import_Analog_Quenvar_Signals\n;\n");
    EXPECT_GE(ErrorCount(), 1) << text;
    EXPECT_EQ(SavedBytes(*timed), before) << text;
  }
}

// ".anc" files of other laboratories, into a trial of 3 frames at 100 Hz that takes 30 samples at
// 1000 Hz: each variant gives every channel the file holds, with its own values, and says what
// it leaves out or pads.
TEST_F(VendorAnalogImport, AncFilesOfOtherLaboratoriesGiveEveryChannelTheyHold) {
  auto value = [](int channel, int i) {
    return 100.0f * static_cast<float>(channel + 1) + 0.5f * static_cast<float>(i);
  };
  struct Layout {
    std::string separator = "\t";
    char decimal = '.';
    std::string end = "\n";
    std::string prefix;
    bool timeColumn = false;
    std::vector<std::string> names = {"Fx", "Fy", "Fz"};
    int channels = 3;  // the values each row holds
    int rows = 30;
    bool cutLastRow = false;
    bool quoted = false;  // the values between double quotes, as a spreadsheet saves them
  };
  auto text = [&](const Layout& l) {
    const std::string& s = l.separator;
    std::string out = l.prefix;
    std::string names = l.timeColumn ? "time" : "NAME";
    for (const std::string& n : l.names) names += s + n;
    if (l.timeColumn) {
      out += names + l.end;
    } else {
      out += "header one" + l.end + "header two" + l.end + "header three" + l.end + names + l.end + "RATE" +
             s + "1000" + l.end + "RANGE" + s + "10" + l.end;
    }
    for (int i = 0; i < l.rows; ++i) {
      const std::string q = l.quoted ? "\"" : "";
      std::string row = q + std::to_string(0.001 * i) + q;
      for (int c = 0; c < l.channels; ++c) row += s + q + std::to_string(value(c, i)) + q;
      if (l.decimal == ',') std::replace(row.begin(), row.end(), '.', ',');
      if (l.cutLastRow && i + 1 == l.rows) row.resize(row.size() - 3);
      out += row + (l.cutLastRow && i + 1 == l.rows ? "" : l.end);
    }
    return out;
  };
  const struct {
    const char* what;
    Layout layout;
    std::vector<std::string> labels;
    int samples;          // the file's samples kept (the rest of the 30 padded)
    const char* warning;  // nullptr: none
  } cases[] = {
      {"tabs and points", {}, {"Fx", "Fy", "Fz"}, 30, nullptr},
      {"a trailing unnamed channel",
       {"\t", '.', "\n", "", false, {"Fx", "Fy"}, 3},
       {"Fx", "Fy", "A003"},
       30,
       nullptr},
      {"tabs and decimal commas", {"\t", ','}, {"Fx", "Fy", "Fz"}, 30, nullptr},
      {"semicolons and decimal commas", {";", ','}, {"Fx", "Fy", "Fz"}, 30, nullptr},
      {"quoted values with decimal commas between semicolons",
       {";", ',', "\n", "", false, {"Fx", "Fy", "Fz"}, 3, 30, false, true},
       {"Fx", "Fy", "Fz"},
       30,
       nullptr},
      {"a byte-order mark, CR LF and a time column",
       {"\t", '.', "\r\n", "\xEF\xBB\xBF", true},
       {"Fx", "Fy", "Fz"},
       30,
       nullptr},
      {"a number cut by the end of the file",
       {"\t", '.', "\n", "", false, {"Fx", "Fy", "Fz"}, 3, 30, true},
       {"Fx", "Fy", "Fz"},
       29,
       "without a line end, in the row of sample 30"},
      {"more samples than the trial takes",
       {"\t", '.', "\n", "", false, {"Fx", "Fy", "Fz"}, 3, 40},
       {"Fx", "Fy", "Fz"},
       30,
       "The trial's frames take 30 of the 40 samples"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    C3DFile* trial = OpenTrial(std::string("anc_") + std::to_string(&c - cases) + ".c3d", 3, 100.0f);
    WriteText(Beside(*trial, ".anc"), text(c.layout));
    Run("Import_Analog_Quenvar_Signals\n;\n");
    EXPECT_EQ(ErrorCount(), 0);
    EXPECT_EQ(AnalogLabels(*trial), c.labels);
    EXPECT_FLOAT_EQ(trial->GetAnalogRate(), 1000.0f);
    for (size_t k = 0; k < c.labels.size(); ++k) {
      const CRow* row = Analog(*trial, c.labels[k]);
      if (row == nullptr || row->samples.size() != 30u) {
        ADD_FAILURE() << c.labels[k] << (row == nullptr ? " missing" : " not of 30 samples");
        continue;
      }
      for (int i : {0, c.samples - 1})
        EXPECT_FLOAT_EQ(row->samples[i], value(static_cast<int>(k), i)) << k << " " << i;
      if (c.samples < 30) EXPECT_EQ(row->samples[29], 0.0f);
    }
    if (c.warning != nullptr) {
      EXPECT_TRUE(LoggedContaining(c.warning));
    } else {
      EXPECT_TRUE(Lines(LOG_WARNING).empty()) << Lines(LOG_WARNING).front();
    }
  }
}

// Surrey and Winternet files of other laboratories, into a trial of 3 frames at 100 Hz that takes
// 6 samples at 200 Hz: each variant gives each channel its own numbers, and a seventh line that the
// end of the file cuts is left out with a warning.
TEST_F(VendorAnalogImport, SurreyAndWinternetFilesOfOtherLaboratoriesGiveTheirOwnNumbers) {
  struct Layout {
    std::string separator;
    char decimal = '.';
    std::string end = "\n";
    bool byteOrderMark = false;
    bool cut = false;
    bool quoted = false;  // the values between double quotes
  };
  auto number = [](double v, const Layout& l) {
    std::string text = std::to_string(v);
    if (l.decimal == ',') std::replace(text.begin(), text.end(), '.', ',');
    return l.quoted ? "\"" + text + "\"" : text;
  };
  auto value = [](int channel, int i) { return 10.0f * static_cast<float>(channel + 1) + 0.5f * static_cast<float>(i); };
  // Rows i = 0 ... 5 (and a cut seventh): the values of channels 0 ... count - 1.
  auto rows = [&](const Layout& l, int count) {
    std::string text;
    for (int i = 0; i < 6 + (l.cut ? 1 : 0); ++i) {
      std::string row;
      for (int c = 0; c < count; ++c) row += (c == 0 ? "" : l.separator) + number(value(c, i), l);
      text += i < 6 ? row + l.end : row.substr(0, row.size() - 3);
    }
    return text;
  };
  const struct Reader {
    const char* name;
    const char* suffix;
    const char* command;
    std::string (*header)(const Layout&);
    int columns;
    std::vector<std::string> labels;  // of columns 0 and 1
  } readers[] = {
      {"Surrey", "force.csv", "Import_Surrey_Force_Platform_Signals",
       [](const Layout& l) {
         const std::string& s = l.separator;
         return std::string(l.byteOrderMark ? "\xEF\xBB\xBF" : "") + "Platform 1" + l.end + "sampling rate = 200" +
                l.end + "Vertical Force" + s + "Fx" + s + "Fy" + s + "Mx" + s + "My" + s + "Mz" + l.end;
       },
       6, {"Vertical Force_1", "Fx_1"}},
      {"Winternet", "_tsv.asc", "Import_Analog_Winternet_Signals",
       [](const Layout& l) {
         const std::string& e = l.end;
         return std::string(l.byteOrderMark ? "\xEF\xBB\xBF" : "") + "[DEFINITIONS]" + e + "ChannelCount = 2" + e +
                "DataType = float" + e + "SamplingFreq = 200" + e + "FirstSampleTime = 0" + e + "PhaseName = walk" +
                e + "[COMMENT]" + e + "none" + e + "[SOURCE NAMES]" + e + "Vastus" + e + "Soleus" + e + "[UNITS]" +
                e + "V" + e + "V" + e + "[DATA]" + e;
       },
       2, {"Vastus", "Soleus"}},
  };
  const struct {
    const char* what;
    Layout layout;
    bool surrey;     // a Surrey file's own separator is the comma
    bool winternet;  // a Winternet file's own separator is the tab
  } variants[] = {
      {"commas and points", {","}, true, true},
      {"tabs and points", {"\t"}, false, true},
      {"tabs and decimal commas", {"\t", ','}, true, true},
      {"semicolons and decimal commas", {";", ','}, true, true},
      {"byte-order mark and CR LF", {",", '.', "\r\n", true}, true, false},
      {"a number cut by the end of the file", {",", '.', "\n", false, true}, true, false},
      {"a tab-separated number cut by the end of the file", {"\t", '.', "\n", false, true}, false, true},
      {"quoted values between commas", {",", '.', "\n", false, false, true}, true, false},
      {"quoted values between tabs", {"\t", '.', "\n", false, false, true}, false, true},
  };
  int n = 0;
  for (const auto& reader : readers) {
    const bool surrey = std::string(reader.name) == "Surrey";
    for (const auto& variant : variants) {
      if (!(surrey ? variant.surrey : variant.winternet)) continue;
      const std::string what = std::string(reader.name) + ", " + variant.what;
      C3DFile* trial = OpenTrial("lab" + std::to_string(++n) + ".c3d", 3, 100.0f);
      WriteText(Beside(*trial, reader.suffix), reader.header(variant.layout) + rows(variant.layout, reader.columns));
      Run(std::string(reader.command) + "\n;\n");
      EXPECT_EQ(ErrorCount(), 0) << what;
      for (int c : {0, 1}) {
        const CRow* row = Analog(*trial, reader.labels[static_cast<size_t>(c)]);
        if (row == nullptr || row->samples.size() != 6u) {
          ADD_FAILURE() << what << ": " << reader.labels[static_cast<size_t>(c)]
                        << (row == nullptr ? " missing" : " not of 6 samples");
          continue;
        }
        for (int i : {0, 1, 5}) EXPECT_FLOAT_EQ(row->samples[static_cast<size_t>(i)], value(c, i)) << what << " " << i;
      }
      EXPECT_EQ(LoggedContaining("without a line end, in the row of sample 7"), variant.layout.cut) << what;
    }
  }
}

TEST_F(VendorAnalogImport, SurreyAndWinternetFilesGiveTheirColumns) {
  C3DFile* trial = OpenTrial("plate.c3d", 2, 100.0f);
  std::string surrey = "Platform 1,,,,,,,Platform 2\nsampling rate = 200\n"
                       "Vertical Force,Fx,Fy,Mx,My,Mz,,Vertical Force,Fx,Fy,Mx,My,Mz\n";
  for (int i = 0; i < 4; ++i) {
    const std::string v = std::to_string(i);
    surrey += v + ",1,2,3,4,5,," + v + "0,,8,9,10,11\n";  // an empty cell is missing, said
  }
  WriteText(Beside(*trial, "force.csv"), surrey);
  Run("Import_Surrey_Force_Platform_Signals\n;\n");
  ASSERT_EQ(ErrorCount(), 0);
  const std::vector<std::string> labels = AnalogLabels(*trial);
  ASSERT_EQ(labels.size(), 12u);
  EXPECT_EQ(trial->m_AnalogSamplesPerFrame, 2);
  EXPECT_EQ(Analog(*trial, "Vertical Force_2")->samples, (std::vector<float>{0, 10, 20, 30}));
  EXPECT_EQ(Analog(*trial, "Fx_2")->samples, (std::vector<float>(4, -999999.0f)));
  EXPECT_TRUE(LoggedContaining("4 sample values are missing: 4 are empty (the first on line 4)"));
  EXPECT_EQ(Analog(*trial, "Mz_1")->samples[3], 5.0f);

  C3DFile* emg = OpenTrial("emg.c3d", 2, 100.0f);
  const std::string winternet =
      "[DEFINITIONS]\nChannelCount = 2\nDataType = float\nSamplingFreq = 100\nFirstSampleTime = 0\n"
      "PhaseName = walk\n[COMMENT]\nnone\n[SOURCE NAMES]\nVastus\nno name\n[SIDE INFO]\nL\n\n"
      "[UNITS]\nmV\nV\n[DATA]\n1.5\t2\n2.5\t3\n";
  WriteText(Beside(*emg, "_tsv.asc"), winternet);
  Run("Import_Analog_Winternet_Signals\n;\n");
  ASSERT_EQ(ErrorCount(), 0);
  EXPECT_EQ(AnalogLabels(*emg), (std::vector<std::string>{"L_Vastus", "UA2"}));
  EXPECT_EQ(Analog(*emg, "L_Vastus")->samples, (std::vector<float>{1.5f, 2.5f}));
  EXPECT_EQ(emg->m_AnalogScales[0], 1000.0f);

  // No column header, no Platform word, a ChannelCount of 0 and a rate that is no multiple refuse.
  const std::string before = SavedBytes(*emg);
  const struct {
    const char* suffix;
    const char* command;
    std::string text;
  } refused[] = {{"force.csv", "Import_Surrey_Force_Platform_Signals", "Platform 1\n1,2,3\n"},
                 {"force.csv", "Import_Surrey_Force_Platform_Signals", "Vertical Force,Fx\n1,2\n"},
                 {"_tsv.asc", "Import_Analog_Winternet_Signals", "[DEFINITIONS]\nChannelCount = 0\n[COMMENT]\n[DATA]\n1\n"},
                 {"_tsv.asc", "Import_Analog_Winternet_Signals",
                  "[DEFINITIONS]\nChannelCount = 1\nDataType = f\nSamplingFreq = 150\n[COMMENT]\n[DATA]\n1\n"}};
  for (const auto& c : refused) {
    WriteText(Beside(*emg, c.suffix), c.text);
    g_pWorkspaceFileList->SetSelection(emg->GetFileName(), false);
    Run(std::string(c.command) + "\n;\n");
    EXPECT_GE(ErrorCount(), 1) << c.text;
    EXPECT_EQ(SavedBytes(*emg), before) << c.text;
  }
}

TEST_F(VendorAnalogImport, DatapacPairsAddTheirInterleavedChannels) {
  C3DFile* trial = OpenTrial("run.c3d", 2, 100.0f, {"X"}, 2);
  const std::string pbr = DatapacHeaderBytes({"Knee", ""}, {3, 1}, 4);  // an empty name is A002
  std::string dat = "skip";
  for (uint16_t v : {10, 20, 11, 21, 12, 22, 13, 23}) dat.append(reinterpret_cast<const char*>(&v), 2);
  WriteText(Beside(*trial, ".pbr"), pbr);
  WriteText(Beside(*trial, ".dat"), dat);
  Run("Import_Analog_Signals_From_DATAPAC_Files\n;\n");
  ASSERT_EQ(ErrorCount(), 0);
  EXPECT_EQ(AnalogLabels(*trial), (std::vector<std::string>{"X", "Knee", "A002"}));
  EXPECT_EQ(Analog(*trial, "Knee")->samples, (std::vector<float>{10, 11, 12, 13}));
  EXPECT_EQ(Analog(*trial, "A002")->samples, (std::vector<float>{20, 21, 22, 23}));
  EXPECT_EQ(trial->m_AnalogScales[1], 3.0f);

  // No channel, or more than 64, and a data position past the DAT refuse the pair.
  const std::string before = SavedBytes(*trial);
  for (const int variant : {0, 1, 2}) {
    std::string bad = pbr;
    if (variant == 0) bad[70] = 0;
    if (variant == 1) bad[70] = 65;
    if (variant == 2) Put<int16_t>(bad, 1184, 400);
    WriteText(Beside(*trial, ".pbr"), bad);
    Run("Import_Analog_Signals_From_DATAPAC_Files\n;\n");
    EXPECT_GE(ErrorCount(), 1) << variant;
    EXPECT_EQ(SavedBytes(*trial), before) << variant;
  }
}

TEST_F(VendorAnalogImport, NdoNamesRenameMarkersAndChannels) {
  kw::test::TrialSpec spec;
  spec.frames = 3;
  spec.markers = {"M1", "M2", "M3"};
  spec.channels = {"C1", "C2"};
  C3DFile* trial = Open(Trial("named.c3d", spec));
  WriteText(scratch.File("setup.ndo"),
            "[EXPERIMENT]\nNumberOfMarkers=2\nNumberOfOdaus=1\n[Marker 1]\nMarkerName=Heel\n"
            "[ODAU1_A1]\nDescription=Knee\n[odau1_a0]\nDescription=Hip\n[ODAU2_A0]\nDescription=Beyond\n"
            "[ODAU1_A01]\nDescription=NotCanonical\n");
  Run("Import_Info_From_NDO_File\n/C3D_FILE_NAME=" + trial->GetFileName() + "\n/NDO_FILE_NAME=" +
      scratch.File("setup.ndo") + "\n;\n");
  ASSERT_EQ(ErrorCount(), 0);
  std::vector<std::string> markers = Names(trial->GetFileName(), SignalTypes::TARGET);
  std::vector<std::string> channels = Names(trial->GetFileName(), SignalTypes::ANALOG);
  std::sort(markers.begin(), markers.end());
  std::sort(channels.begin(), channels.end());
  EXPECT_EQ(markers, (std::vector<std::string>{"Heel", "M3", "Marker_2"}));
  EXPECT_EQ(channels, (std::vector<std::string>{"Hip", "Knee"}));

  Run("Import_Info_From_NDO_File\n/NDO_FILE_NAME=" + scratch.File("none*.ndo") + "\n;\n");
  EXPECT_TRUE(Logged("\tError! Processing aborted because NDO file was not specified."));
}

TEST_F(VendorAnalogImport, MergedAuroraFilesReadBackSampleForSample) {
  auto tool = [](const std::string& id, const std::vector<std::string>& rows) {
    std::string text = "Port Tool Info " + id + " A B C\nsecond line\n";
    text += "Frame\tQ0\tQx\tQy\tQz\tTx\tTy\tTz\tError\tState\n";
    for (const std::string& row : rows) text += row + "\n";
    return text;
  };
  WriteText(scratch.File("tool1.txt"),
            tool("T1", {"100\t1\t0\t0\t0\t10\t20\t30\t0.1\tOK", "110\t0.5\t0.5\t0.5\t0.5\t11\t21\t31\t0.1\tOK",
                        "120\tMISSING\t\t\t\t\t\t\t\tOK"}));
  WriteText(scratch.File("tool2.txt"), tool("T2", {"100\t0\t1\t0\t0\t-1\t-2\t-3\t0.2\tOK"}));
  // A last line the end of the file cuts is left out, and said.
  std::string cut = tool("T3", {"100\t0\t0\t1\t0\t4\t5\t6\t0.3\tOK", "110\t0\t0\t1\t0\t4\t5\t6\t0.3\tOK"});
  WriteText(scratch.File("tool3.txt"), cut.substr(0, cut.size() - 12));
  Run("Merge_Aurora_Files\n/INPUT_FILE_NAMES=" + scratch.File("tool*.txt") + "\n/OUTPUT_FILE_NAME=" +
      scratch.File("merged.txt") + "\n/FRAME_RATE=100\n/UNITS=cm\n;\n");
  ASSERT_EQ(ErrorCount(), 0);
  EXPECT_TRUE(LoggedContaining("without a line end, in the row of sample 2 (\"110"));
  std::string text;
  {
    std::ifstream in(scratch.File("merged.txt"), std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  size_t lines = 0;
  for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) {
    ASSERT_GT(at, 0u);
    EXPECT_EQ(text[at - 1], '\r');
    ++lines;
  }
  EXPECT_EQ(lines, 5u + 3u);
  EXPECT_NE(text.find("\t\t\t\t\t\t\t\r\n"), std::string::npos);  // the third sample is missing

  // The file row names no trial ("filename"): without an active trial nothing is imported and the
  // import says so; read back into the active trial, each tool's ORIGIN and QUATERNION are in its
  // folder.
  kw::test::TrialSpec spec;
  spec.frames = 3;
  C3DFile* trial = Open(Trial("tracked.c3d", spec));
  g_pWorkspaceFileList->SetActiveFile(nullptr);
  Run("Import_Data_From_Ascii_File\n/FILE_NAME=" + scratch.File("merged.txt") + "\n;\n");
  EXPECT_GE(ErrorCount(), 1);
  EXPECT_TRUE(LoggedContaining("No column of the file names an open trial"));
  g_pWorkspaceFileList->SetActiveFile(trial);
  Run("Import_Data_From_Ascii_File\n/FILE_NAME=" + scratch.File("merged.txt") + "\n;\n");
  ASSERT_EQ(ErrorCount(), 0);
  auto find = [&](const std::string& name, const std::string& folder) -> const CRow* {
    for (const bool processed : {false, true})
      if (const CRow* row = g_pDataTable->FindSignal(trial->GetFileName(), name, SignalTypes::LINK_MODEL_BASED,
                                                     processed, folder))
        return row;
    return nullptr;
  };
  const CRow* origin1 = find("ORIGIN", "T1_A_B_C");
  const CRow* quaternion1 = find("QUATERNION", "T1_A_B_C");
  const CRow* origin2 = find("ORIGIN", "T2_A_B_C");
  ASSERT_NE(origin1, nullptr);
  ASSERT_NE(quaternion1, nullptr);
  ASSERT_NE(origin2, nullptr);
  ASSERT_GE(origin1->samples.size(), 9u);
  EXPECT_EQ(std::vector<float>(origin1->samples.begin(), origin1->samples.begin() + 6),
            (std::vector<float>{0.10f, 0.20f, 0.30f, 0.11f, 0.21f, 0.31f}));
  EXPECT_EQ(origin1->samples[6], -999999.0f);  // the missing sample
  EXPECT_EQ(std::vector<float>(quaternion1->samples.begin() + 4, quaternion1->samples.begin() + 8),
            (std::vector<float>{0.5f, 0.5f, 0.5f, 0.5f}));
  EXPECT_EQ(std::vector<float>(origin2->samples.begin(), origin2->samples.begin() + 3),
            (std::vector<float>{-0.01f, -0.02f, -0.03f}));
  EXPECT_EQ(origin2->samples[3], -999999.0f);  // tool 2 has no second sample

  // A FRAME_RATE that is not above 0 writes nothing.
  Run("Merge_Aurora_Files\n/INPUT_FILE_NAMES=" + scratch.File("tool*.txt") + "\n/OUTPUT_FILE_NAME=" +
      scratch.File("zero.txt") + "\n/FRAME_RATE=0\n;\n");
  EXPECT_GE(ErrorCount(), 1);
  EXPECT_FALSE(std::filesystem::exists(scratch.File("zero.txt")));
}

}  // namespace

namespace {

std::string AuroraTool(const std::string& id, const std::vector<std::string>& rows) {
  std::string text = "Port Tool Info " + id + " A B C\nsecond line\nFrame\tQ0\tQx\tQy\tQz\tTx\tTy\tTz\tError\tState\n";
  for (const std::string& row : rows) text += row + "\n";
  return text;
}

}  // namespace

// A merge that lacks one of its inputs (not there, a folder) writes nothing: the old output stays
// and the run says which input it lacks.
TEST_F(VendorAnalogImport, AMergeLackingAnInputKeepsTheOldOutput) {
  WriteText(scratch.File("one.txt"), AuroraTool("T1", {"100\t1\t0\t0\t0\t10\t20\t30\t0.1\tOK"}));
  std::filesystem::create_directories(scratch.File("folder.txt"));
  for (const char* lacking : {"gone.txt", "folder.txt"}) {
    SCOPED_TRACE(lacking);
    WriteText(scratch.File("merged.txt"), "the old merge");
    Run("Merge_Aurora_Files\n/INPUT_FILE_NAMES=" + scratch.File("one.txt") + "+" + scratch.File(lacking) +
        "\n/OUTPUT_FILE_NAME=" + scratch.File("merged.txt") + "\n;\n");
    EXPECT_GE(ErrorCount(), 1);
    EXPECT_TRUE(LoggedContaining("Error! " + scratch.File("merged.txt") + " was not written: the merge lacks the Aurora file " +
                                 scratch.File(lacking)));
    EXPECT_EQ(scratch.ReadBytes("merged.txt"), "the old merge");
  }
}

// Each tool's samples take the rows of their frame numbers: a line passed over (of another count of
// fields, or of a frame its tool has already) is said, and no later sample of its tool moves up
// beside another tool's earlier frame.
TEST_F(VendorAnalogImport, MergedAuroraSamplesArePlacedByTheirFrameNumbers) {
  WriteText(scratch.File("tool1.txt"), AuroraTool("T1", {"100\t1\t0\t0\t0\t10\t20\t30\t0.1\tOK", "110\t1\t0\t0\t0\t11\t21\t31\t0.1\tOK",
                                                         "120\t1\t0\t0\t0\t12\t22\t32\t0.1\tOK"}));
  WriteText(scratch.File("tool2.txt"), AuroraTool("T2", {"100\t1\t0\t0\t0\t40\t50\t60\t0.1\tOK", "110\t1\t0\t0\t0\t41\t51",
                                                         "100\t1\t0\t0\t0\t43\t53\t63\t0.1\tOK",
                                                         "120\t1\t0\t0\t0\t42\t52\t62\t0.1\tOK"}));
  Run("Merge_Aurora_Files\n/INPUT_FILE_NAMES=" + scratch.File("tool1.txt") + "+" + scratch.File("tool2.txt") +
      "\n/OUTPUT_FILE_NAME=" + scratch.File("merged.txt") + "\n/FRAME_RATE=100\n/UNITS=cm\n;\n");
  ASSERT_EQ(ErrorCount(), 0);
  EXPECT_TRUE(LoggedContaining("tool2.txt: 1 line could not be placed and was passed over (line 5 (\"110 1 0 0 0 41 51\") "
                               "holds 7 fields, not the 10 of a sample)"));
  EXPECT_TRUE(LoggedContaining("tool2.txt: 1 line could not be placed and was passed over (line 6 (\"100 1 0 0 0 43 53 63 0.1 OK\") "
                               "gives the frame number of a sample before it)"));
  const std::string text = scratch.ReadBytes("merged.txt");
  EXPECT_NE(text.find("\r\n2\t0.100000\t0.110000\t0.210000\t0.310000\t1.000000\t0.000000\t0.000000\t0.000000\t\t\t\t\t\t\t\r\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\r\n3\t0.200000\t0.120000\t0.220000\t0.320000\t1.000000\t0.000000\t0.000000\t0.000000\t0.420000\t0.520000"),
            std::string::npos)
      << text;
}
