// A text import's model made a motion file directly (its samples moved into the rows the C3D
// reader made from its parameters) gives the trial that its whole C3D bytes give when read back:
// the same rows, sample for sample, and the same C3D file when saved, as an independent decoder
// reads it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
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
#include "support/command_output.h"
#include "kestrova_test_paths.h"

namespace {

namespace fs = std::filesystem;
using kw::importers::KWAsciiBasedC3DFile;
using kw::importers::ModelReading;

struct Opened {
  std::unique_ptr<CDataTable> table = std::make_unique<CDataTable>();
  std::unique_ptr<C3DFile> file;
  std::string error;
};

// The model of the text (with a companion text merged in, when given) made a motion file.
Opened Open(const std::string& text, const std::string& companion, ModelReading reading) {
  Opened o;
  KWAsciiBasedC3DFile frame(text, "/none/t.trc");
  EXPECT_TRUE(frame.Succeeded()) << frame.Error();
  if (!companion.empty()) {
    KWAsciiBasedC3DFile other(companion, "/none/t.anc");
    EXPECT_TRUE(other.Succeeded()) << other.Error();
    frame.Merge(other);
  }
  o.file = kw::importers::MotionFileFromModel(frame, o.table.get(), "/none/t.c3d", o.error, reading);
  return o;
}

// What the independent decoder reads of the file saved as C3D: every group's parameters and the
// values of every frame.
std::string Decoded(C3DFile& file) {
  std::string bytes;
  EXPECT_TRUE(file.SaveC3DToBytes(bytes));
  const fs::path path = fs::temp_directory_path() / ("kestrova_model_" + std::to_string(::getpid()) + ".c3d");
  std::ofstream(path, std::ios::binary) << bytes;
  const std::string out =
      CommandOutput(std::string("python3 ") + KESTROVA_C3D_DECODER + " '" + path.string() +
                    "' POINT,ANALOG,MANUFACTURER,TRIAL,FORCE_PLATFORM,EVENT_LABEL values");
  fs::remove(path);
  return out;
}

std::string Trc(int markers, int frames) {
  std::string text =
      "PathFileType\t4\t(X/Y/Z)\tt.trc\nDataRate\tCameraRate\tNumFrames\tNumMarkers\tUnits\n100\t100\t" +
      std::to_string(frames) + "\t" + std::to_string(markers) + "\tmm\nFrame#\tTime";
  for (int m = 1; m <= markers; ++m) text += "\tM" + std::to_string(m % 7) + "\t\t";  // names repeat
  text += "\n\t";
  for (int m = 1; m <= markers; ++m)
    text += "\tX" + std::to_string(m) + "\tY" + std::to_string(m) + "\tZ" + std::to_string(m);
  text += "\n\n";
  char cell[32];
  for (int f = 1; f <= frames; ++f) {
    text += std::to_string(f) + "\t0";
    for (int m = 0; m < markers; ++m) {
      if ((f + m) % 5 == 0) {
        text += "\t\t\t";  // a gap
        continue;
      }
      for (int a = 0; a < 3; ++a) {
        std::snprintf(cell, sizeof cell, "\t%.5f", 1000.0 * std::sin(0.01 * f + m + a) + 0.3);
        text += cell;
      }
    }
    text += "\n";
  }
  return text;
}

std::string Anc(int channels, int samples, int rate) {
  std::string name = "Name", rates = "Rate", range = "Range";
  for (int c = 1; c <= channels; ++c) {
    name += "\tC" + std::to_string(c % 9);  // names repeat
    rates += "\t" + std::to_string(rate);
    range += "\t10";
  }
  std::string text =
      "File_Type:\t2\nBoard_Type:\tx\nTrial_Name:\tt\n" + name + "\n" + rates + "\n" + range + "\n";
  for (int s = 0; s < samples; ++s) {
    text += std::to_string(s);
    for (int c = 0; c < channels; ++c) text += "\t" + std::to_string((s * 7 + c * 13) % 4096 - 2048);
    text += "\n";
  }
  return text;
}

TEST(ModelMotionFile, SamplesMovedIntoTheRowsGiveTheTrialTheWholeC3DBytesGive) {
  const struct {
    const char* what;
    std::string text;
    std::string companion;
  } cases[] = {
      {"TRC with gaps and repeated names", Trc(12, 40), ""},
      {"TRC past 255 markers", Trc(300, 3), ""},
      {"TRC past 65535 frames", Trc(1, 70000), ""},
      {"ANC past 255 channels", Anc(300, 4, 1000), ""},
      {"TRC with its ANC at ten samples a frame, the ANC longer", Trc(3, 20), Anc(4, 230, 1000)},
      {"analog export",
       "NO_OF_SAMPLES\t3\nTOT_NO_OF_CHAN\t2\nFREQUENCY\t1000\nCHANNEL_NAMES\tF1\tEMG\n"
       "CHANNEL_UNITS\tN\tV\nCHANNEL_GAIN\t2\t1\n0.5\t1\n0.75\t2\n-1.25\t3\n",
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Opened direct = Open(c.text, c.companion, ModelReading::direct);
    Opened whole = Open(c.text, c.companion, ModelReading::throughC3DBytes);
    ASSERT_NE(direct.file, nullptr) << direct.error;
    ASSERT_NE(whole.file, nullptr) << whole.error;
    EXPECT_EQ(direct.file->m_FrameCount, whole.file->m_FrameCount);
    int32_t a = -1, b = -1;
    ASSERT_TRUE(direct.table->FindFileEntry("/none/t.c3d", a));
    ASSERT_TRUE(whole.table->FindFileEntry("/none/t.c3d", b));
    size_t rows = 0;
    for (SignalType type = SignalTypes::FIRST_SLOT; type <= SignalTypes::LAST_SLOT; ++type) {
      const auto& mine = *direct.table->FileEntries[a]->Slot(type);
      const auto& theirs = *whole.table->FileEntries[b]->Slot(type);
      ASSERT_EQ(mine.size(), theirs.size()) << "type " << type;
      for (size_t i = 0; i < mine.size(); ++i, ++rows) {
        EXPECT_EQ(mine[i]->signalName, theirs[i]->signalName);
        EXPECT_EQ(mine[i]->rate, theirs[i]->rate) << mine[i]->signalName;
        EXPECT_EQ(mine[i]->pointRate, theirs[i]->pointRate) << mine[i]->signalName;
        EXPECT_EQ(mine[i]->componentsStored, theirs[i]->componentsStored) << mine[i]->signalName;
        // Bit for bit: the same floats, the missing marks and residuals included.
        ASSERT_EQ(mine[i]->samples.size(), theirs[i]->samples.size()) << mine[i]->signalName;
        EXPECT_EQ(
            std::memcmp(mine[i]->samples.data(), theirs[i]->samples.data(), mine[i]->samples.size() * 4), 0)
            << mine[i]->signalName;
      }
    }
    EXPECT_GT(rows, 3u);
    const std::string saved = Decoded(*direct.file);
    EXPECT_NE(saved.find("param\tPOINT:FRAMES\t2"), std::string::npos);
    EXPECT_NE(saved.find(direct.file->m_AnalogUsed > 0 ? "\nv\t" : "\np\t"), std::string::npos);
    EXPECT_EQ(saved, Decoded(*whole.file));
  }
}

// A text file of some megabytes is read from its mapping, its pages given back as the rows are
// read: the trial is that of the same text read from memory.
TEST(ModelMotionFile, AFileReadFromItsMappingGivesTheTrialOfItsBytes) {
  const std::string text = Trc(40, 4000);
  ASSERT_GT(text.size(), 3u << 20);
  const fs::path path =
      fs::temp_directory_path() / ("kestrova_mapped_" + std::to_string(::getpid()) + ".trc");
  std::ofstream(path, std::ios::binary) << text;
  CDataTable fromFile, fromBytes;
  std::string error;
  std::vector<std::string> warnings;
  auto mapped = kw::importers::ImportTextMotionFile(path.string(), &fromFile, "/none/t.c3d", error, warnings);
  fs::remove(path);
  ASSERT_NE(mapped, nullptr) << error;
  auto read =
      kw::importers::ImportTextMotionBytes(text, path.string(), &fromBytes, "/none/t.c3d", error, warnings);
  ASSERT_NE(read, nullptr) << error;
  ASSERT_EQ(mapped->m_FrameCount, 4000);
  for (int m : {1, 6, 0}) {
    const std::string name = "M" + std::to_string(m);
    const CRow* a = fromFile.FindSignal("/none/t.c3d", name, SignalTypes::TARGET, false, "");
    const CRow* b = fromBytes.FindSignal("/none/t.c3d", name, SignalTypes::TARGET, false, "");
    ASSERT_NE(a, nullptr) << name;
    ASSERT_NE(b, nullptr) << name;
    EXPECT_EQ(a->samples, b->samples) << name;
  }
}

}  // namespace
