// Text files of other laboratories and programs through the whole text import: rows cut short by
// the end of the file, channel lists past 255 (kept in the trial and in the C3D it writes), EMG
// text with raw converter channels and the analog export with keyword headers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "data/row.h"
#include "data/signal_types.h"
#include "importers/ascii_import.h"
#include "importers/dispatcher.h"
#include "importers/parotec_reader.h"
#include "support/command_output.h"
#include "support/insole_texts.h"

namespace {

namespace fs = std::filesystem;

struct Imported {
  std::unique_ptr<CDataTable> table = std::make_unique<CDataTable>();
  std::unique_ptr<C3DFile> file;
  std::string error;
  std::vector<std::string> warnings;
  const CRow* Analog(const std::string& name) const {
    return table->FindSignal("/lab/t.txt", name, SignalTypes::ANALOG, false, "");
  }
  bool Warned(const std::string& part) const {
    for (const std::string& w : warnings)
      if (w.find(part) != std::string::npos) return true;
    return false;
  }
};

Imported Import(const std::string& text) {
  Imported i;
  i.file = kw::importers::ImportTextMotionBytes(text, "/lab/t.txt", i.table.get(), "/lab/t.txt", i.error, i.warnings);
  return i;
}

std::string Trc(int frames) {
  std::string text =
      "PathFileType\t4\t(X/Y/Z)\tt.trc\nDataRate\tCameraRate\tNumFrames\tNumMarkers\tUnits\n100\t100\t9\t2\tmm\n"
      "Frame#\tTime\tA\t\t\tB\n\t\tX1\tY1\tZ1\tX2\tY2\tZ2\n\n";
  for (int f = 1; f <= frames; ++f) text += std::to_string(f) + "\t0\t1\t2\t3\t4\t5\t6\n";
  return text;
}

std::string Anc(const std::vector<std::string>& names, int samples) {
  std::string name = "Name", rate = "Rate", range = "Range";
  for (const std::string& n : names) {
    name += "\t" + n;
    rate += "\t1000";
    range += "\t10000";
  }
  std::string text = "File_Type:\tAnalog R/C ASCII\nBoard_Type:\tx\nTrial_Name:\tt\n" + name + "\n" + rate + "\n" + range + "\n";
  for (int s = 0; s < samples; ++s) {
    text += std::to_string(s * 0.001);
    for (size_t c = 0; c < names.size(); ++c) text += "\t" + std::to_string(s + static_cast<int>(c));
    text += "\n";
  }
  return text;
}

TEST(ForeignTexts, RowsCutShortByTheEndOfTheFileAreLeftOutWithAWarning) {
  const struct {
    const char* what;
    std::string text;
    int frames;
    const char* warning;  // nullptr: none
  } cases[] = {
      {"TRC cut inside a row", Trc(3) + "4\t0.03\t1\t2", 3, "the file ends inside the row of frame 4"},
      {"ANC cut inside a row", Anc({"F1", "F2"}, 3) + "0.003\t7", 3, "the file ends inside the row of sample 4"},
      // A last row written whole without a line end is a row of the file.
      {"TRC without a last line end", Trc(3) + "4\t0.03\t1\t2\t3\t4\t5\t6", 4, nullptr},
      {"ANC without a last line end", Anc({"F1", "F2"}, 3) + "0.003\t7\t8", 4, nullptr},
  };
  for (const auto& c : cases) {
    const Imported i = Import(c.text);
    ASSERT_NE(i.file, nullptr) << c.what << ": " << i.error;
    EXPECT_EQ(i.file->m_FrameCount, c.frames) << c.what;
    if (c.warning != nullptr) {
      EXPECT_TRUE(i.Warned(c.warning)) << c.what << ": " << (i.warnings.empty() ? "" : i.warnings[0]);
    } else {
      EXPECT_TRUE(i.warnings.empty()) << c.what << ": " << i.warnings[0];
    }
  }
  // The plantar-pressure text: its last data line cut short.
  kw::importers::ParotecRecording recording;
  std::string error;
  ASSERT_TRUE(kw::importers::ParseParotecText(kw::test::ParotecText() + "4\t0.06\t41 42", recording, error)) << error;
  EXPECT_EQ(recording.frames, 3);
  ASSERT_EQ(recording.warnings.size(), 1u);
  EXPECT_NE(recording.warnings[0].find("ends inside the data line of frame 4"), std::string::npos)
      << recording.warnings[0];
}

TEST(ForeignTexts, ChannelsPast255KeepTheirNamesInTheTrialAndInItsC3D) {
  std::vector<std::string> names;
  for (int c = 1; c <= 300; ++c) names.push_back("CH" + std::to_string(c));
  const Imported i = Import(Anc(names, 4));
  ASSERT_NE(i.file, nullptr) << i.error;
  ASSERT_EQ(i.file->m_AnalogUsed, 300);
  for (const char* name : {"CH1", "CH255", "CH256", "CH300"}) {
    const CRow* row = i.Analog(name);
    ASSERT_NE(row, nullptr) << name;
    EXPECT_EQ(row->samples.size(), 4u);
  }
  EXPECT_EQ(i.Analog("CH300")->samples[3], 302.0f);

  // The trial's groups written again (as every edit and import does) and saved as C3D hold
  // LABELS2, DESCRIPTIONS2 and UNITS2: an independent decoder and the program's reader find every
  // name.
  i.file->UpdateParameterGroups();
  std::string bytes;
  ASSERT_TRUE(i.file->SaveC3DToBytes(bytes));
  const fs::path path = fs::temp_directory_path() / ("kestrova_wide_" + std::to_string(::getpid()) + ".c3d");
  std::ofstream(path, std::ios::binary) << bytes;
  const std::string decoded =
      CommandOutput(std::string("python3 ") + KESTROVA_C3D_DECODER + " '" + path.string() + "' ANALOG");
  fs::remove(path);
  EXPECT_NE(decoded.find("channel\t299\tCH300\n"), std::string::npos);
  for (const char* parameter : {"ANALOG:LABELS2\t", "ANALOG:DESCRIPTIONS2\t", "ANALOG:UNITS2\t"})
    EXPECT_NE(decoded.find(parameter), std::string::npos) << parameter;
  CDataTable table;
  C3DFile again(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), &table,
                "/lab/again.c3d");
  ASSERT_EQ(again.m_AnalogUsed, 300) << again.GetReadError();
  EXPECT_NE(table.FindSignal("/lab/again.c3d", "CH300", SignalTypes::ANALOG, false, ""), nullptr);
  EXPECT_EQ(again.GetAnalogLabel(299), "CH300");
}

TEST(ForeignTexts, ScalesPast255ChannelsThatTheModelChainsAreReadForEveryChannel) {
  // The model writes a SCALE list of more than 255 values as SCALE and SCALE2; the C3D reader
  // takes channel 300's scale from SCALE2.
  std::vector<std::string> names;
  std::vector<float> scales;
  for (int c = 1; c <= 300; ++c) {
    names.push_back("CH" + std::to_string(c));
    scales.push_back(0.5f * static_cast<float>(c));
  }
  kw::importers::KWAsciiBasedC3DFile frame(Anc(names, 2), "/lab/t.anc");
  ASSERT_TRUE(frame.Succeeded()) << frame.Error();
  kw::importers::c3dgroup analog;
  ASSERT_TRUE(frame.GetGroup("ANALOG", analog));
  analog.SetFloatArrayParameter("SCALE", "Analog Scale", scales, {300, 1});
  frame.SetGroup(analog);
  std::string bytes, error;
  ASSERT_TRUE(frame.WriteModelBytes(bytes, error)) << error;
  CDataTable table;
  C3DFile file(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), &table,
               "/lab/t.c3d");
  ASSERT_EQ(file.m_AnalogUsed, 300) << file.GetReadError();
  for (int c : {1, 255, 256, 300}) {
    const CRow* row =
        table.FindSignal("/lab/t.c3d", "CH" + std::to_string(c), SignalTypes::ANALOG, false, "");
    ASSERT_NE(row, nullptr) << c;
    ASSERT_EQ(row->samples.size(), 2u);
    // Sample s of channel c holds s + c - 1 in the text.
    EXPECT_FLOAT_EQ(row->samples[1], static_cast<float>(c) * 0.5f * static_cast<float>(c)) << c;
  }
}

TEST(ForeignTexts, ANameLineOfMoreChannelsThanATrialHoldsIsRefusedForThatReason) {
  std::string text = "File_Type:\tAnalog R/C ASCII\nBoard_Type:\tx\nTrial_Name:\tt\nName";
  for (int c = 0; c < 200000; ++c) text += "\tC" + std::to_string(c);
  text += "\nRate\t1000\nRange\t10\n0\t1\n";
  const Imported i = Import(text);
  EXPECT_EQ(i.file, nullptr);
  EXPECT_NE(i.error.find("names 200000 channels; a trial holds at most 65535"), std::string::npos) << i.error;
}

TEST(ForeignTexts, EmgTextWithRawConverterChannelsOpensWithItsSamples) {
  const Imported i = Import(
      "File Name: rec.emg\nChannel 1: 'TibAnt' 4 values, raw ADC, 1000 Hz\nChannel 2: 'Sol' 4 values, mV\n"
      "Channel 3: 'Slow' 2 values, mV\n12 40 7\n13 41 8\n14 42\n15 43\n");
  ASSERT_NE(i.file, nullptr) << i.error;
  EXPECT_EQ(i.file->m_FrameCount, 4);
  EXPECT_FLOAT_EQ(i.file->GetAnalogRate(), 1000.0f);
  ASSERT_EQ(i.file->m_AnalogUsed, 2);
  ASSERT_NE(i.Analog("TibAnt"), nullptr);
  EXPECT_EQ(i.Analog("TibAnt")->samples, (std::vector<float>{12, 13, 14, 15}));
  EXPECT_EQ(i.Analog("Sol")->samples, (std::vector<float>{40, 41, 42, 43}));
  EXPECT_EQ(i.file->GetAnalogUnits(0), "Raw_ADC");
  // The channel of fewer values has another rate: left out, named in a warning.
  EXPECT_TRUE(i.Warned("Slow (2)")) << (i.warnings.empty() ? "" : i.warnings[0]);
}

TEST(ForeignTexts, AnalogExportWithKeywordHeadersOpensWithItsChannels) {
  const Imported i = Import(
      "NO_OF_SAMPLES\t3\nTOT_NO_OF_CHAN\t2\nFREQUENCY\t1000\nCHANNEL_NAMES\tF1\tEMG\nCHANNEL_UNITS\tN\tV\n"
      "CHANNEL_GAIN\t2\t1\n0.5\t1\n0.75\t2\n-1.25\t3\n");
  ASSERT_NE(i.file, nullptr) << i.error;
  EXPECT_EQ(i.file->m_FrameCount, 3);
  EXPECT_FLOAT_EQ(i.file->GetAnalogRate(), 1000.0f);
  ASSERT_NE(i.Analog("F1"), nullptr);
  EXPECT_EQ(i.Analog("F1")->samples, (std::vector<float>{0.5f, 0.75f, -1.25f}));
  EXPECT_EQ(i.Analog("EMG")->samples, (std::vector<float>{1, 2, 3}));
  EXPECT_EQ(i.file->GetAnalogUnits(0), "N");
}

}  // namespace
