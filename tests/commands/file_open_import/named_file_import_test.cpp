// The imports whose files are named by a parameter or found by a pattern: derived columns, Noraxon
// EMG files, Run Technologies text and the system's own tab-delimited signal file.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "commands/file_open_import/import_fixture.h"
#include "workspace/signal_text.h"

namespace {

namespace fs = std::filesystem;

class NamedFileImport : public kw::test::ImportTest {
 protected:
  const CRow* Derived(const C3DFile& trial, const std::string& name) const {
    return g_pDataTable->FindSignal(trial.GetFileName(), name, SignalTypes::DERIVED, true, "");
  }
  // A Noraxon file of the samples, 16-bit little-endian.
  static void WriteEmg(const std::string& path, const std::vector<int16_t>& samples) {
    std::string bytes;
    for (int16_t s : samples) {
      bytes += static_cast<char>(s & 0xFF);
      bytes += static_cast<char>((s >> 8) & 0xFF);
    }
    WriteText(path, bytes);
  }
};

std::string RuntechText(int sampleLines) {
  std::string text = "h\nh\nh\nh\nh\nh\nh\nh\nh\n1\tA\tLeft\tQuad\n2\tB\tRight\tQuad\nx\t#\n";
  for (int i = 0; i < sampleLines; ++i) text += "0\t0\t" + std::to_string(150 + i) + "\t" + std::to_string(i) + "\n";
  return text;
}

}  // namespace

TEST_F(NamedFileImport, DerivedColumnsPreferTheTrialsOwnFile) {
  C3DFile* trial = OpenTrial("test.c3d", 20, 100.0f);
  const fs::path exports = fs::path(scratch.path()) / "exports";
  fs::create_directories(exports);
  WriteText((exports / "test2_a.txt").string(), "9 9 9\n");
  std::string lines;
  // Commas and tabs both separate: the points tell that no comma is a decimal comma.
  for (int i = 0; i < 15; ++i)
    lines += std::to_string(i) + ".5," + std::to_string(10 * i) + "\t" + (i == 3 ? "data_not_found" : "7") + "\n";
  WriteText((exports / "test_a.txt").string(), lines);
  Run("Import_Derived_Signals_From_Ascii_File\n/FILENAME_TEXT=" + (exports / "*_a.txt").string() + "\n;\n");
  ASSERT_EQ(ErrorCount(), 0);
  EXPECT_TRUE(Logged("\tImported 15 Frames of Analog Data"));
  const CRow* d2 = Derived(*trial, "D002");
  const CRow* d3 = Derived(*trial, "D003");
  ASSERT_NE(d2, nullptr);
  ASSERT_NE(d3, nullptr);
  EXPECT_EQ(d2->rate, 100.0f);
  ASSERT_EQ(d2->samples.size(), 20u);
  EXPECT_EQ(d2->samples[14], 140.0f);
  EXPECT_EQ(d2->samples[15], -999999.0f);  // frames past the file's lines
  EXPECT_EQ(d3->samples[3], -999999.0f);   // DATA_NOT_FOUND
  EXPECT_EQ(d3->samples[4], 7.0f);

  // Without the exact name, the first file that holds the stem, with a warning when several do.
  WriteText((exports / "a_test_1.dat").string(), "1\n");
  WriteText((exports / "b_test_2.dat").string(), "2\n");
  Run("Import_Derived_Signals_From_Ascii_File\n/FILENAME_TEXT=" + (exports / "*.dat").string() +
      "\n/RESULT_FOLDER=Mine\n;\n");
  EXPECT_TRUE(Logged("\tWarning! 2 files contain test; " + (exports / "a_test_1.dat").string() + " is imported"));
  const CRow* mine = g_pDataTable->FindSignal(trial->GetFileName(), "D001", SignalTypes::DERIVED, true, "Mine");
  ASSERT_NE(mine, nullptr);
  EXPECT_EQ(mine->samples[0], 1.0f);

  // The refusals end the command.
  Run("Import_Derived_Signals_From_Ascii_File\n/FILENAME_TEXT=" + (exports / "*_a.txt").string() +
      "\n/FREQUENCY=-100\n;\n");
  EXPECT_TRUE(Logged("\tError! Processing aborted because FREQUENCY <= 0"));
  Run("Import_Derived_Signals_From_Ascii_File\n/FILENAME_TEXT=" + (exports / "*.none").string() + "\n;\n");
  EXPECT_TRUE(Logged("\tError! Processing aborted because no files could be found containig " +
                     (exports / "*.none").string()));
  EXPECT_GE(ErrorCount(), 1);
}

TEST_F(NamedFileImport, NoraxonFilesAtAWholeMultipleOrResampledByTime) {
  C3DFile* trial = OpenTrial("emg.c3d", 10, 120.0f);
  std::vector<int16_t> ramp(150);
  for (size_t k = 0; k < ramp.size(); ++k) ramp[k] = static_cast<int16_t>(k);
  const std::string a = scratch.File("a.emg");
  const std::string b = scratch.File("b.emg");
  WriteEmg(a, ramp);
  WriteEmg(b, std::vector<int16_t>(150, -5));

  // 1200 Hz is 10 samples per frame: the values as they are.
  Run("Import_Analog_Noraxon_EMG_Signals\n/FILE_NAMES=" + a + "+" + b + "\n/ANALOG_RATE=1200\n;\n");
  ASSERT_EQ(ErrorCount(), 0);
  EXPECT_EQ(AnalogLabels(*trial), (std::vector<std::string>{"EMG DATA 0", "EMG DATA 1"}));
  EXPECT_EQ(trial->m_AnalogSamplesPerFrame, 10);
  const CRow* first = Analog(*trial, "EMG DATA 0");
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(first->samples.size(), 100u);
  EXPECT_EQ(first->samples[99], 99.0f);
  EXPECT_EQ(Analog(*trial, "EMG DATA 1")->samples[0], -5.0f);

  // 1500 Hz is lowered to 1440 (12 per frame); the channels are resampled over the same time.
  Run("Import_Analog_Noraxon_EMG_Signals\n/FILE_NAMES=" + a + "+" + b + "\n/ANALOG_RATE=1500\n;\n");
  ASSERT_EQ(ErrorCount(), 0);
  EXPECT_EQ(trial->m_AnalogUsed, 2);  // refilled, not added again
  EXPECT_EQ(trial->m_AnalogSamplesPerFrame, 12);
  EXPECT_FLOAT_EQ(trial->GetAnalogRate(), 1440.0f);
  first = Analog(*trial, "EMG DATA 0");
  ASSERT_EQ(first->samples.size(), 120u);
  EXPECT_FLOAT_EQ(first->rate, 1440.0f);
  // 150 samples over 149 periods become 144 samples over 143: sample j lies at 149 j / 143.
  EXPECT_NEAR(first->samples[100], 100.0 * 149.0 / 143.0, 1e-3);
  const CRow* time = Signal(trial->GetFileName(), "ANALOGTIME", SignalTypes::FRAME_NUMBERS);
  ASSERT_NE(time, nullptr);
  EXPECT_NEAR(time->samples[13], 1.0 / 120.0 + 1.0 / 1440.0, 1e-6);

  // Below the point rate, and a file that cannot be read: refused before the trial changes.
  const std::string before = SavedBytes(*trial);
  Run("Import_Analog_Noraxon_EMG_Signals\n/FILE_NAMES=" + a + "\n/ANALOG_RATE=50\n;\n");
  EXPECT_TRUE(Logged("\tError! The ANALOG_RATE must be a multiple of the point rate of the active c3d file!"));
  Run("Import_Analog_Noraxon_EMG_Signals\n/FILE_NAMES=" + a + "+" + scratch.File("none.emg") +
      "\n/ANALOG_RATE=1200\n;\n");
  EXPECT_TRUE(Logged("\tError! Could not open the data file"));
  EXPECT_EQ(SavedBytes(*trial), before);
}

TEST_F(NamedFileImport, RuntechChannelsJoinTheTrialsOwn) {
  // Three channels of its own at 4 samples per frame; 40 sample lines over 10 frames fit them.
  C3DFile* trial = OpenTrial("run.c3d", 10, 100.0f, {"FX1", "FY1", "FZ1"}, 4);
  const std::string file = scratch.File("run.txt");
  WriteText(file, RuntechText(40));
  const std::string command = "Import_Runtech_Signals\n/FILE_NAME=" + file + "\n/ANALOG_SCALE=2+0.5\n/ANALOG_OFFSET=-1+100\n;\n";
  Run(command);
  ASSERT_EQ(ErrorCount(), 0);
  EXPECT_EQ(AnalogLabels(*trial), (std::vector<std::string>{"FX1", "FY1", "FZ1", "Left Quad", "Right Quad"}));
  EXPECT_EQ(trial->m_AnalogSamplesPerFrame, 4);
  EXPECT_FLOAT_EQ(trial->GetAnalogRate(), 400.0f);
  // (raw - signed offset) × scale; ANALOG:OFFSET keeps the offset's low 16 bits.
  EXPECT_EQ(Analog(*trial, "Left Quad")->samples[0], (150.0f + 1.0f) * 2.0f);
  EXPECT_EQ(Analog(*trial, "Right Quad")->samples[2], (2.0f - 100.0f) * 0.5f);
  EXPECT_EQ(static_cast<uint16_t>(trial->m_AnalogOffsets[3]), 65535);
  EXPECT_EQ(trial->m_AnalogScales[4], 0.5f);
  EXPECT_EQ(Analog(*trial, "FX1")->samples.size(), 40u);
  // Again: the channels are refilled, not added twice.
  Run(command);
  EXPECT_EQ(trial->m_AnalogUsed, 5);

  // Lines that give another ratio than the trial's other channels, and a label missing.
  const std::string before = SavedBytes(*trial);
  WriteText(file, RuntechText(20));
  Run(command);
  EXPECT_GE(ErrorCount(), 1);
  WriteText(file, "h\nh\nh\nh\nh\nh\nh\nh\nh\n1\tA\n");
  Run(command);
  EXPECT_TRUE(Logged("\tError! " + file + ": Processing aborted because channel 1 of the file has no label"));
  EXPECT_EQ(SavedBytes(*trial), before);
}

TEST_F(NamedFileImport, OwnSignalFileReadsBackWhatTheExportWrote) {
  // The walking trial when the samples are there (one analog sample per frame), else one of ours.
  const fs::path walking = fs::path(KESTROVA_TESTDATA) / "c3d/c3d.org/sample26/Walking_Hybrid_2.c3d";
  C3DFile* trial = nullptr;
  if (fs::exists(walking)) {
    fs::copy_file(walking, scratch.File("walking.c3d"));
    trial = Open(scratch.File("walking.c3d"));
  } else {
    trial = OpenTrial("own.c3d", 20, 100.0f, {"FX1", "FY1"}, 1);
  }
  std::vector<std::string> names, types, folders;
  std::vector<CRow*> rows;
  // Ten markers and every analog channel.
  for (const SignalType type : {SignalTypes::TARGET, SignalTypes::ANALOG}) {
    for (CRow* row : FileRows(g_pDataTable, trial->GetFileName(), type)) {
      if (row->processed || (type == SignalTypes::TARGET && rows.size() == 10)) continue;
      names.push_back(row->signalName);
      types.push_back(SignalTypeName(type));
      folders.push_back("ORIGINAL");
      rows.push_back(row);
    }
  }
  ASSERT_GT(rows.size(), 2u);
  std::string path = scratch.File("own_signals.txt");
  ASSERT_TRUE(ExportTabDelimitedSignals(path, names, types, folders));
  std::vector<std::vector<float>> written;
  for (CRow* row : rows) {
    written.push_back(row->samples);
    std::fill(row->samples.begin(), row->samples.end(), 0.0f);
  }
  Run("Import_Data_From_Ascii_File\n/FILE_NAME=" + path + "\n;\n");
  ASSERT_EQ(ErrorCount(), 0);
  for (size_t k = 0; k < rows.size(); ++k) {
    const CRow* row = Signal(trial->GetFileName(), names[k], SignalTypeFromName(types[k]));
    ASSERT_NE(row, nullptr) << names[k];
    ASSERT_EQ(row->samples.size(), written[k].size()) << names[k];
    // The values as "%f" wrote them; a marker's residual only says whether it was seen.
    const size_t stride = static_cast<size_t>(row->componentsStored);
    for (size_t i = 0; i < written[k].size(); ++i) {
      if (stride == 5 && i % 5 == 4) continue;
      if (stride == 5 && i % 5 == 3) {
        ASSERT_EQ(row->samples[i] < 0.0f, written[k][i] < 0.0f) << names[k] << " value " << i;
        continue;
      }
      ASSERT_NEAR(row->samples[i], written[k][i], 1e-6 + 1e-7 * std::fabs(written[k][i])) << names[k] << " value " << i;
    }
  }

  // A file that is not one, and a choice not made, fail with an error line.
  WriteText(scratch.File("bad.txt"), "no\theader\n");
  Run("Import_Data_From_Ascii_File\n/FILE_NAME=" + scratch.File("bad.txt") + "\n;\n");
  EXPECT_GE(ErrorCount(), 1);
  Run("Import_Data_From_Ascii_File\n;\n");
  EXPECT_TRUE(Logged("\tError! No signal file was chosen to import"));
}
