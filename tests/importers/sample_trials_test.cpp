// The shared TRC and ANC samples read through the text import.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "data/row.h"
#include "data/signal_types.h"
#include "importers/dispatcher.h"
#include "support/command_output.h"
#include "kestrova_test_paths.h"

namespace {

namespace fs = std::filesystem;
using kw::importers::ImportTextMotionFile;

const fs::path kSamples = fs::path(KESTROVA_TESTDATA) / "importers" / "btkdata";

// What one import leaves behind. The table lives on the heap, so its address stays the same when
// an Imported is moved, and it is declared before file so that file is destroyed first.
struct Imported {
  std::unique_ptr<CDataTable> table = std::make_unique<CDataTable>();
  std::unique_ptr<C3DFile> file;
  std::string error;
  std::vector<std::string> warnings;
};

// The path is given both as the file to read and as the name under which the tests later look up
// its signals. A refused file leaves file null and the reason in error.
Imported Import(const fs::path& path) {
  Imported i;
  i.file = ImportTextMotionFile(path.string(), i.table.get(), path.string(), i.error, i.warnings);
  return i;
}

// A macro and not a function, because GTEST_SKIP returns from the function it stands in: inside a
// helper it would leave the helper only, and the test body would run on.
#define SKIP_WITHOUT_SAMPLES()                                                  \
  if (!fs::exists(kSamples)) GTEST_SKIP() << "no shared samples at " << kSamples

TEST(SampleTrials, TrcTrialsOpenWithTheirMarkersFramesAndRates) {
  SKIP_WITHOUT_SAMPLES();
  const struct {
    const char* file;
    int markers;
    int frames;
    float rate;
  } cases[] = {{"TRCSamples/Gait.trc", 33, 487, 100.0f},
               {"TRCSamples/Knee.trc", 71, 200, 200.0f},
               {"TRCSamples/Res16bits.trc", 44, 100, 100.0f},
               {"TRCSamples/MOTEK/T.trc", 41, 89, 30.0f}};
  for (const auto& c : cases) {
    Imported i = Import(kSamples / c.file);
    ASSERT_NE(i.file, nullptr) << c.file << ": " << i.error;
    // The count follows the coordinate labels, not the header: Gait.trc announces 66 markers and
    // names 33.
    EXPECT_EQ(i.file->m_PointsUsed, c.markers) << c.file;
    EXPECT_EQ(i.file->m_FrameCount, c.frames) << c.file;
    EXPECT_FLOAT_EQ(i.file->m_PointRate, c.rate) << c.file;
    std::vector<float> numbers;
    std::vector<std::string> texts;
    int width = 0;
    ASSERT_TRUE(C3DFile::GetParameterValues(i.file.get(), "POINT", "UNITS", numbers, texts, width));
    EXPECT_EQ(texts, std::vector<std::string>{"mm"}) << c.file;
  }
  Imported knee = Import(kSamples / "TRCSamples/Knee.trc");
  ASSERT_NE(knee.file, nullptr);
  // The names line is split at tabs only: "genou1_ NewMarker" is one name.
  const std::string kneePath = (kSamples / "TRCSamples/Knee.trc").string();
  // Names are looked up in upper case, although the file writes them in mixed case.
  for (const char* name : {"GENOU1_ NEWMARKER", "GENOU1_NEWMARKER3"})
    EXPECT_NE(knee.table->FindSignal(kneePath, name, SignalTypes::TARGET, false, ""), nullptr) << name;
}

// The cells of a TRC or ANC file as written (lines split at tabs, CR dropped).
std::vector<std::vector<std::string>> Cells(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::vector<std::string>> rows;
  std::string line;
  while (std::getline(in, line)) {
    // Without this a last cell holding nothing but the CR would count as filled.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> cells;
    // Neighbouring tabs give empty cells, so a cell's index is its column. An empty cell after the
    // last tab is not produced, though, so a row can be shorter than the names line.
    std::stringstream split(line);
    std::string cell;
    while (std::getline(split, cell, '\t')) cells.push_back(cell);
    rows.push_back(cells);
  }
  return rows;
}

// The file is read a second time by plain splitting at tabs, and every coordinate in the table is
// compared with the cell its label stands over.
TEST(SampleTrials, GaitTrcCoordinatesAreTheFilesLabelledColumns) {
  SKIP_WITHOUT_SAMPLES();
  const fs::path path = kSamples / "TRCSamples/Gait.trc";
  Imported i = Import(path);
  ASSERT_NE(i.file, nullptr) << i.error;
  const auto cells = Cells(path);
  std::vector<std::string> names;
  // The names stand on the fourth line after two leading columns. Each marker spans three columns,
  // so the empty cells behind a name are skipped.
  for (size_t k = 2; k < cells[3].size(); ++k)
    if (!cells[3][k].empty()) names.push_back(cells[3][k]);
  ASSERT_EQ(names.size(), 33u);
  std::vector<std::vector<std::string>> data;
  // Lines without a first cell, such as empty ones, are no frames.
  for (size_t k = 5; k < cells.size(); ++k)
    if (!cells[k].empty() && !cells[k][0].empty()) data.push_back(cells[k]);
  ASSERT_EQ(data.size(), 487u);
  int missing = 0;
  for (size_t m = 0; m < names.size(); ++m) {
    std::string upper = names[m];
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    CRow* row = i.table->FindSignal(path.string(), upper, SignalTypes::TARGET, false, "");
    ASSERT_NE(row, nullptr) << upper;
    // Five floats per frame: X, Y, Z, the residual and one more value.
    ASSERT_EQ(row->samples.size(), 487u * 5u);
    for (size_t f = 0; f < 487; ++f) {
      const std::vector<std::string>& line = data[f];
      const float* s = &row->samples[f * 5];
      bool empty = false;
      for (size_t axis = 0; axis < 3; ++axis) {
        // Marker 1 (the second), axis 2: 2 + 3 * 1 + 2 = 7, the eighth cell of the line.
        const size_t column = 2 + 3 * m + axis;
        // One empty axis makes the whole point missing, and so does a line that ends before the
        // column.
        empty = empty || column >= line.size() || line[column].empty();
      }
      if (empty) {
        ++missing;
        EXPECT_EQ(s[0], -999999.0f);
        // A residual of -1 marks the point as missing; a point that is present has one of 0 or
        // more.
        EXPECT_EQ(s[3], -1.0f) << upper << " frame " << f + 1;
        EXPECT_TRUE(f != 0 || s[3] == -1.0f);
        continue;
      }
      // The rows hold metres: the file's millimetres times the unit factor.
      for (size_t axis = 0; axis < 3; ++axis)
        ASSERT_FLOAT_EQ(s[axis], std::stof(line[2 + 3 * m + axis]) * i.file->m_PointUnitFactor)
            << upper << " frame " << f + 1;
      EXPECT_GE(s[3], 0.0f);
    }
  }
  EXPECT_GE(missing, 33);  // every marker of frame 1, and the gaps
}


TEST(SampleTrials, EmptyAndTruncatedFilesAreRefusedWithTheReason) {
  SKIP_WITHOUT_SAMPLES();
  for (const char* name : {"TRCSamples/Empty.trc", "TRCSamples/Truncated.trc", "ANCSamples/Empty.anc"}) {
    Imported i = Import(kSamples / name);
    EXPECT_EQ(i.file, nullptr) << name;
    EXPECT_FALSE(i.error.empty()) << name;
    int32_t entry = 0;
    // The import fills the caller's table, so a refusal must also leave no entry under the file's
    // name.
    EXPECT_FALSE(i.table->FindFileEntry((kSamples / name).string(), entry)) << name << ": nothing stays in the table";
  }
}

TEST(SampleTrials, AncFilesOpenAloneWithTheirChannels) {
  SKIP_WITHOUT_SAMPLES();
  // The truncated ANC file, unlike the truncated TRC file above, still opens, with the 5 samples
  // it holds.
  const struct {
    const char* file;
    int channels;
    int samples;
  } cases[] = {{"ANCSamples/Gait.anc", 28, 5346}, {"ANCSamples/Res16bits.anc", 81, 1000},
               {"ANCSamples/Truncated.anc", 28, 5}};
  for (const auto& c : cases) {
    Imported i = Import(kSamples / c.file);
    ASSERT_NE(i.file, nullptr) << c.file << ": " << i.error;
    EXPECT_EQ(i.file->m_AnalogUsed, c.channels) << c.file;
    // Without markers each analog sample is a frame of its own, so the frame count equals the
    // sample count.
    EXPECT_EQ(i.file->m_FrameCount, c.samples) << c.file;
    EXPECT_FLOAT_EQ(i.file->GetAnalogRate(), 1000.0f) << c.file;
  }
  const fs::path gait = kSamples / "ANCSamples/Gait.anc";
  Imported i = Import(gait);
  ASSERT_NE(i.file, nullptr);
  // Names are upper-cased and split at tabs only; values are the file's counts.
  CRow* rectus = i.table->FindSignal(gait.string(), "L RECTUS", SignalTypes::ANALOG, false, "");
  ASSERT_NE(rectus, nullptr);
  ASSERT_EQ(rectus->samples.size(), 5346u);
  EXPECT_FLOAT_EQ(rectus->samples[0], 64.0f);
  EXPECT_FLOAT_EQ(rectus->samples[1], 137.0f);
  ASSERT_NE(i.table->FindSignal(gait.string(), "F1X", SignalTypes::ANALOG, false, ""), nullptr);
}

// The decoded lines of a C3D file by their kind ("p", "a", "label", ...).
std::map<std::string, std::vector<std::vector<std::string>>> Decoded(const fs::path& c3dPath) {
  // If the decoder prints nothing, the map stays empty; the caller notices by its count of
  // channels.
  const std::string output = CommandOutput(std::string("python3 ") + KESTROVA_C3D_DECODER + " '" + c3dPath.string() + "'");
  std::map<std::string, std::vector<std::vector<std::string>>> lines;
  std::stringstream in(output);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> cells;
    std::stringstream split(line);
    std::string cell;
    while (std::getline(split, cell, '\t')) cells.push_back(cell);
    // The kind stays in cell 0, so the fields of a line start at index 1.
    if (!cells.empty()) lines[cells[0]].push_back(cells);
  }
  return lines;
}

fs::path ScratchFolder(const std::string& name) {
  const fs::path folder = fs::temp_directory_path() / ("kestrova_importers_" + std::to_string(getpid())) / name;
  // Leftovers of an earlier run go first: copy_file throws when its target exists.
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

TEST(SampleTrials, TrcWithItsAncCompanionIsOneTrialEqualToTheC3DOfIt) {
  SKIP_WITHOUT_SAMPLES();
  const fs::path reference = fs::path(KESTROVA_TESTDATA) / "c3d/btkdata/others/Gait.c3d";
  // The samples keep TRC and ANC files in separate folders, while a companion is looked for beside
  // the TRC file, so both are copied into one folder.
  const fs::path folder = ScratchFolder("merge");
  fs::copy_file(kSamples / "TRCSamples/Gait.trc", folder / "Gait.trc");
  fs::copy_file(kSamples / "ANCSamples/Gait.anc", folder / "Gait.anc");
  Imported i = Import(folder / "Gait.trc");
  ASSERT_NE(i.file, nullptr) << i.error;
  // What the merge filled in and left out is named, and so are the markers the header counts and
  // the labels do not name.
  ASSERT_EQ(i.warnings.size(), 3u);
  EXPECT_NE(i.warnings[0].find("its header gives NumMarkers 66, and its coordinate labels name 33 markers"),
            std::string::npos)
      << i.warnings[0];
  // 534 frames from the analog file less 487 from the markers leaves 47.
  EXPECT_NE(i.warnings[1].find("the markers end 47 frames before its analog file"), std::string::npos) << i.warnings[1];
  EXPECT_NE(i.warnings[2].find("6 samples of its analog file"), std::string::npos) << i.warnings[2];
  EXPECT_EQ(i.file->m_PointsUsed, 33);
  EXPECT_EQ(i.file->m_AnalogUsed, 28);
  // 1000 Hz analog over 100 Hz points gives 10 samples per frame, and 5346 samples make 534 whole
  // frames with 6 left over.
  EXPECT_EQ(i.file->m_AnalogSamplesPerFrame, 10);
  EXPECT_EQ(i.file->m_FrameCount, 534);  // 5346 samples: the last 6 dropped
  EXPECT_FLOAT_EQ(i.file->GetAnalogRate(), 1000.0f);
  const std::string name = (folder / "Gait.trc").string();
  // Point frames past the TRC's 487 are padded as missing.
  CRow* shoulder = i.table->FindSignal(name, "R.SHOULDER", SignalTypes::TARGET, false, "");
  ASSERT_NE(shoulder, nullptr);
  ASSERT_EQ(shoulder->samples.size(), 534u * 5u);
  // Index 500 is frame 501, beyond the last marker frame; offset 3 is the residual.
  EXPECT_EQ(shoulder->samples[500 * 5 + 3], -1.0f);

  auto decoded = Decoded(reference);
  const auto& raw = decoded["a"];
  // Adding this key leaves raw valid, since a map does not move its other entries.
  const auto& channels = decoded["channel"];
  ASSERT_EQ(channels.size(), 28u) << "the reference trial could not be decoded";
  // The reference holds 487 frames, so the 47 frames after them are not compared.
  ASSERT_EQ(raw.size(), 487u * 10u * 28u);
  // The reference names its channels otherwise; they stand in the same order as the ANC's.
  std::vector<std::string> ancNames;
  // Cell 0 is the keyword and cells 1 to 28 are the channel names, so the line must have at least
  // 29 cells.
  for (const auto& line : Cells(folder / "Gait.anc"))
    if (!line.empty() && line[0] == "Name") ancNames.assign(line.begin() + 1, line.begin() + 29);
  ASSERT_EQ(ancNames.size(), 28u);
  std::vector<CRow*> rows;
  // A copy is taken on purpose: upper-casing it leaves ancNames as written.
  for (std::string c : ancNames) {
    for (char& ch : c) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    rows.push_back(i.table->FindSignal(name, c, SignalTypes::ANALOG, false, ""));
    ASSERT_NE(rows.back(), nullptr) << c;
    ASSERT_EQ(rows.back()->samples.size(), 5340u);
  }
  for (const auto& a : raw) {
    const size_t frame = std::stoul(a[1]), sample = std::stoul(a[2]), channel = std::stoul(a[3]);
    // Frames count from 1, samples and channels from 0: frame 2, sample 3 is index (2 - 1) * 10 +
    // 3 = 13. The values must be equal exactly, without a tolerance.
    ASSERT_EQ(rows[channel]->samples[(frame - 1) * 10 + sample], std::stof(a[4]))
        << channels[channel][2] << " frame " << frame << " sample " << sample;
  }
}

}  // namespace
