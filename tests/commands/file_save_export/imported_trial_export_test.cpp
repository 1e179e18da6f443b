// A trial imported from TRC and ANC text, exported with Export_C3DFile and read back by our reader
// and by an independent decoder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "commands/file_save_export/export_fixture.h"
#include "importers/dispatcher.h"
#include "support/command_output.h"
#include "kestrova_test_paths.h"

namespace {

namespace fs = std::filesystem;

// The decoder's lines of a written C3D file, by their first cell.
std::map<std::string, std::vector<std::vector<std::string>>> DecodedLines(const std::string& path) {
  std::stringstream decoded(CommandOutput(std::string("python3 ") + KESTROVA_C3D_DECODER + " '" + path + "'"));
  std::map<std::string, std::vector<std::vector<std::string>>> lines;
  for (std::string line; std::getline(decoded, line);) {
    std::vector<std::string> cells;
    std::stringstream split(line);
    // A line splits at its tabs; an empty line yields no cells, and an empty cell after the last
    // tab is dropped.
    for (std::string cell; std::getline(split, cell, '\t');) cells.push_back(cell);
    // The key stays in the row as cell 0, so values start at 1: "rate", "100", "1000" on one line
    // is found as lines["rate"][0][1] == "100". Rows under one key keep the decoder's order.
    if (!cells.empty()) lines[cells[0]].push_back(cells);
  }
  return lines;
}

class ImportedTrialExport : public ExportTest {
 protected:
  // Rows of the same name collapse to the last one, so the sizes compared below count distinct
  // names. The pointers are borrowed from the table and must not outlive it.
  static std::map<std::string, const CRow*> RowsByName(CDataTable& table, const std::string& file, SignalType type) {
    std::map<std::string, const CRow*> rows;
    for (CRow* row : FileRows(&table, file, type)) rows[row->signalName] = row;
    return rows;
  }
};

TEST_F(ImportedTrialExport, ExportedC3DReadsBackWithTheImportedData) {
  const fs::path samples = fs::path(KESTROVA_TESTDATA) / "importers/btkdata";
  if (!fs::exists(samples / "TRCSamples/Gait.trc")) GTEST_SKIP() << "no shared samples at " << samples;
  const fs::path folder = fs::path(scratch.path()) / "trial";
  // The export refuses a destination folder that does not exist, so "out" is made beforehand.
  fs::create_directories(folder / "out");
  fs::copy_file(samples / "TRCSamples/Gait.trc", folder / "Gait.trc");
  // The ANC text lies beside the TRC under the same stem. The import is handed the TRC path alone,
  // yet 28 analog channels are expected in the export.
  fs::copy_file(samples / "ANCSamples/Gait.anc", folder / "Gait.anc");
  const std::string source = (folder / "Gait.trc").string();
  std::string error;
  std::vector<std::string> warnings;
  std::unique_ptr<C3DFile> imported = kw::importers::ImportTextMotionFile(source, g_pDataTable, source, error, warnings);
  ASSERT_NE(imported, nullptr) << error;
  // The reference is taken before release() empties the pointer; it goes on naming the same
  // object, which the workspace then holds.
  const C3DFile& trial = *imported;
  workspace.files->AddFileToWorkspace(imported.release());
  workspace.files->SetSelection("ALL_FILES", false);

  Run("Export_C3DFile\n/OLD_FILE_NAME=" + source + "\n/DESTINATION_FOLDER=" + (folder / "out").string() +
      "\n/SUFFIX=_x\n;\n");
  ASSERT_EQ(ErrorCount(), 0);
  // The suffix goes on the stem and the text extension gives way to ".c3d": Gait.trc with "_x"
  // becomes out/Gait_x.c3d.
  const std::string written = (folder / "out" / "Gait_x.c3d").string();
  ASSERT_TRUE(fs::exists(written));
  EXPECT_TRUE(fs::exists(source)) << "the text source stays as it was";

  // A table of its own keeps the rows read back apart from the imported ones. It is declared
  // before the file that fills it, so it is destroyed after it.
  CDataTable table;
  C3DFile copy(written, &table);
  ASSERT_TRUE(copy.GetReadError().empty()) << copy.GetReadError();
  EXPECT_EQ(copy.m_FrameCount, trial.m_FrameCount);
  EXPECT_FLOAT_EQ(copy.m_PointRate, trial.m_PointRate);
  EXPECT_FLOAT_EQ(copy.GetAnalogRate(), trial.GetAnalogRate());
  for (const SignalType type : {SignalTypes::TARGET, SignalTypes::ANALOG}) {
    const auto before = RowsByName(*g_pDataTable, source, type);
    const auto after = RowsByName(table, written, type);
    // Equal sizes together with every earlier name being found mean that both sides hold the same
    // set of names.
    ASSERT_EQ(after.size(), before.size()) << SignalTypeName(type);
    for (const auto& [name, row] : before) {
      ASSERT_TRUE(after.count(name)) << name;
      const CRow& back = *after.at(name);
      ASSERT_EQ(back.samples.size(), row->samples.size()) << name;
      // A target row holds five floats per frame: x, y, z, the residual at offset 3 and one more.
      // Index 13 is the third frame's residual (13 / 5 = 2, 13 % 5 = 3). An analog row is compared
      // at every index.
      for (size_t k = 0; k < row->samples.size(); ++k) {
        // Camera masks and residual sizes may be coded afresh; missing stays missing.
        if (type == SignalTypes::TARGET && k % 5 >= 3) {
          if (k % 5 == 3) {
            // A negative residual marks a missing point, so only the sign has to agree.
            ASSERT_EQ(back.samples[k] < 0.0f, row->samples[k] < 0.0f) << name << " at " << k;
          }
          continue;
        }
        ASSERT_FLOAT_EQ(back.samples[k], row->samples[k]) << name << " at " << k;
      }
    }
  }

  // The independent decoding of the written file.
  auto lines = DecodedLines(written);
  // Indexing the map with an absent key makes an empty list, so a decoder that printed nothing
  // fails here, before [0] is used on the rows below.
  ASSERT_EQ(lines["rate"].size(), 1u) << "the decoder could not read the file";
  EXPECT_FLOAT_EQ(std::stof(lines["rate"][0][1]), 100.0f);
  EXPECT_FLOAT_EQ(std::stof(lines["rate"][0][2]), 1000.0f);
  EXPECT_EQ(lines["frames"][0][3], "534");
  EXPECT_EQ(lines["points"][0][1], "33");
  EXPECT_EQ(lines["analog"][0][1], "28");
  // Ten samples per channel in each point frame: 1000 Hz over 100 Hz.
  EXPECT_EQ(lines["analog"][0][2], "10");
  const auto targets = RowsByName(*g_pDataTable, source, SignalTypes::TARGET);
  std::vector<const CRow*> byIndex;
  // The position of a label line is the point number used by the "p" lines, so byIndex turns a
  // decoded number into the imported row of that name.
  for (const auto& label : lines["label"]) {
    ASSERT_TRUE(targets.count(label[2])) << label[2];
    byIndex.push_back(targets.at(label[2]));
  }
  ASSERT_EQ(byIndex.size(), 33u);
  // One line per point and frame, missing points included.
  ASSERT_EQ(lines["p"].size(), 534u * 33u);
  for (const auto& p : lines["p"]) {
    // Decoded frames count from 1 and points from 0, so frame 2 of a point starts at float 5 of
    // its row.
    const size_t frame = std::stoul(p[1]) - 1, point = std::stoul(p[2]);
    const float* s = &byIndex[point]->samples[frame * 5];
    ASSERT_EQ(std::stof(p[6]) < 0.0f, s[3] < 0.0f) << "point " << point << " frame " << frame + 1;
    if (s[3] < 0.0f) continue;
    // The decoder gives coordinates in the file's unit; the factor brings them to the unit of the
    // table. Missing points were skipped above, as their coordinates carry no position.
    for (int axis = 0; axis < 3; ++axis)
      ASSERT_NEAR(std::stof(p[3 + axis]) * trial.m_PointUnitFactor, s[axis], 1e-6f) << "point " << point;
  }
  const auto analog = RowsByName(*g_pDataTable, source, SignalTypes::ANALOG);
  std::vector<const CRow*> channels;
  for (const auto& c : lines["channel"]) {
    ASSERT_TRUE(analog.count(c[2])) << c[2];
    channels.push_back(analog.at(c[2]));
  }
  // 534 frames of 10 samples make 5340 sample instants for each channel.
  ASSERT_EQ(lines["a"].size(), 5340u * 28u);
  for (const auto& a : lines["a"]) {
    const size_t frame = std::stoul(a[1]) - 1, sample = std::stoul(a[2]), channel = std::stoul(a[3]);
    // Analog rows are one continuous run of samples: frame 2, sample 3 is index 1 * 10 + 3 = 13.
    ASSERT_FLOAT_EQ(std::stof(a[4]), channels[channel]->samples[frame * 10 + sample]);
  }
}

// The signal text export of a trial read back by the text import: the same markers and channels,
// at the same rates, sample for sample.
TEST_F(ImportedTrialExport, SignalTextExportReadsBackAsTheExportedSignals) {
  const std::string trialPath = Sample("btkdata/others/Gait.c3d");
  if (!fs::exists(trialPath)) GTEST_SKIP() << "no sample trial " << trialPath;
  C3DFile* trial = OpenTrial("btkdata/others/Gait.c3d");
  ASSERT_NE(trial, nullptr);
  const std::string text = scratch.File("signals.txt");
  // The types and names are parallel lists paired by position: TIME and ANALOGTIME are
  // FRAME_NUMBERS, RASI and LASI are TARGET, f1x and f2z are ANALOG. Adding a signal means
  // extending both.
  Run("Export_Data_To_Ascii_File\n/FILE_NAME=" + text +
      "\n/SIGNAL_TYPES=FRAME_NUMBERS+FRAME_NUMBERS+TARGET+TARGET+ANALOG+ANALOG\n"
      "/SIGNAL_NAMES=TIME+ANALOGTIME+RASI+LASI+f1x+f2z\n/SIGNAL_PRECISION=9\n;\n");
  ASSERT_EQ(ErrorCount(), 0);
  CDataTable table;
  std::string error;
  std::vector<std::string> warnings;
  std::unique_ptr<C3DFile> back = kw::importers::ImportTextMotionFile(text, &table, text, error, warnings);
  ASSERT_NE(back, nullptr) << error;
  EXPECT_EQ(back->m_FrameCount, trial->m_FrameCount);
  EXPECT_FLOAT_EQ(back->m_PointRate, trial->m_PointRate);
  EXPECT_FLOAT_EQ(back->GetAnalogRate(), trial->GetAnalogRate());
  const struct {
    const char* name;
    SignalType type;
  } signals[] = {{"RASI", SignalTypes::TARGET}, {"LASI", SignalTypes::TARGET}, {"f1x", SignalTypes::ANALOG},
                 {"f2z", SignalTypes::ANALOG}};
  for (const auto& s : signals) {
    const CRow* original = g_pDataTable->FindSignal(trialPath, s.name, s.type, false, "");
    ASSERT_NE(original, nullptr) << s.name;
    // The reader labels channels in upper case.
    std::string upper = s.name;
    // The cast to unsigned char is needed because toupper is undefined for negative char values.
    // "f1x" becomes "F1X"; the marker names are upper case already.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const CRow* read = table.FindSignal(text, upper, s.type, false, "");
    ASSERT_NE(read, nullptr) << upper;
    ASSERT_EQ(read->GetFrameCount(), original->GetFrameCount()) << s.name;
    // For markers only x, y and z are compared, not the residual.
    const int components = s.type == SignalTypes::TARGET ? 3 : 1;
    for (int32_t f = 1; f <= original->GetFrameCount(); ++f)
      for (int k = 0; k < components; ++k)
        ASSERT_NEAR(read->GetValue(f, k), original->GetValue(f, k), 1e-5f) << s.name << " frame " << f;
  }
}

}  // namespace


// EXPORT_PROCESSED_DATA writes each point's processed copy where it has one and its original
// otherwise, so a point made only as a processed signal (the sacrum as the PSIS midpoint) is
// written beside the markers, as the independent decoder reads them.
TEST_F(ImportedTrialExport, ProcessedDataKeepsTheMarkersBesideTheNewPoint) {
  C3DFile* trial = OpenTrial("c3d.org/sample26/Standing_Hybrid_2.c3d");
  if (trial == nullptr) GTEST_SKIP() << "no sample trial " << Sample("c3d.org/sample26/Standing_Hybrid_2.c3d");
  const std::string path = trial->GetFileName();
  // Taken before the two processed rows are added, so the marker count further down covers the
  // trial's own markers only.
  const auto original = RowsByName(*g_pDataTable, path, SignalTypes::TARGET);
  ASSERT_TRUE(original.count("R_ASIS") && original.count("L_ASIS"));
  const CRow& right = *original.at("R_ASIS");
  const CRow& left = *original.at("L_ASIS");
  const int32_t frames = trial->m_FrameCount;
  // A processed copy of R_ASIS a millimetre higher, and a new point at the midpoint.
  auto copy = std::make_unique<CRow>(path, "R_ASIS", "", SignalTypes::TARGET, 1);
  copy->CopyAttributes(right);
  copy->samples = right.samples;
  // Offset 2 of each five floats is z. Residuals are untouched, so a frame missing in the marker
  // stays missing in its copy.
  for (int32_t f = 0; f < frames; ++f) copy->samples[static_cast<size_t>(5 * f + 2)] += 0.001f;
  ASSERT_TRUE(g_pDataTable->AddSignal(copy.get()));
  // Ownership is given up only after the table has accepted the row; if the assertion above fails,
  // the unique_ptr still frees it.
  copy.release();
  auto mid = std::make_unique<CRow>(path, "SACR", "", SignalTypes::TARGET, 1);
  mid->CopyAttributes(right);
  // The loop appends, so the row must start empty to end with exactly five floats per frame.
  mid->samples.clear();
  for (int32_t f = 0; f < frames; ++f) {
    const float* a = &right.samples[static_cast<size_t>(5 * f)];
    const float* b = &left.samples[static_cast<size_t>(5 * f)];
    // The midpoint exists only where both markers are valid; otherwise the frame gets filler
    // coordinates and a residual of -1, which marks it missing.
    const bool both = a[3] >= 0.0f && b[3] >= 0.0f;
    for (int c = 0; c < 3; ++c) mid->samples.push_back(both ? (a[c] + b[c]) / 2.0f : -999999.0f);
    mid->samples.insert(mid->samples.end(), {both ? 0.0f : -1.0f, 0.0f});
  }
  ASSERT_TRUE(g_pDataTable->AddSignal(mid.get()));
  mid.release();

  Run("Export_C3DFile\n/OLD_FILE_NAME=" + path + "\n/DESTINATION_FOLDER=" + scratch.path() +
      "\n/SUFFIX=_sacr\n/EXPORT_PROCESSED_DATA=TRUE\n;\n");
  ASSERT_EQ(ErrorCount(), 0);
  const std::string written = scratch.File("Standing_Hybrid_2_sacr.c3d");
  auto lines = DecodedLines(written);
  ASSERT_EQ(lines["rate"].size(), 1u) << "the decoder could not read " << written;
  std::vector<std::string> labels;
  for (const auto& label : lines["label"]) labels.push_back(label[2]);
  // Every marker with valid data, in the trial's order with its processed copy in place, then the
  // new point.
  size_t markers = 0;
  // The command does not ask for EXPORT_EMPTY_TARGETS, so a marker without any valid frame is not
  // expected in the file.
  for (const auto& [name, row] : original) markers += row->HasValidTargetData() ? 1 : 0;
  ASSERT_EQ(labels.size(), markers + 1);
  EXPECT_EQ(labels.back(), "SACR");
  EXPECT_EQ(lines["points"][0][1], std::to_string(markers + 1));
  // The position in labels is also the point number in the "p" lines. An absent name gives
  // labels.size(), which no point number equals.
  const auto at = [&labels](const std::string& name) {
    return static_cast<size_t>(std::find(labels.begin(), labels.end(), name) - labels.begin());
  };
  ASSERT_LT(at("L_ASIS"), labels.size());
  // The processed copy has to take its original's place among the markers rather than follow them
  // as SACR does.
  EXPECT_LT(at("R_ASIS"), at("SACRUM"));
  const float unit = trial->m_PointUnitFactor;
  int checked = 0;
  for (const auto& p : lines["p"]) {
    const size_t frame = std::stoul(p[1]) - 1, point = std::stoul(p[2]);
    if (std::stof(p[6]) < 0.0f) continue;
    const float z = std::stof(p[5]) * unit;
    // The tolerance is a tenth of the 0.001 shift, so writing the original R_ASIS instead of its
    // processed copy would fail here.
    if (point == at("R_ASIS")) EXPECT_NEAR(z, right.samples[5 * frame + 2] + 0.001f, 1e-4f);
    if (point == at("L_ASIS")) EXPECT_NEAR(z, left.samples[5 * frame + 2], 1e-4f);
    if (point == at("SACR")) {
      EXPECT_NEAR(z, (right.samples[5 * frame + 2] + left.samples[5 * frame + 2]) / 2.0f, 1e-4f);
      ++checked;
    }
  }
  // Without this the loop could pass with no valid SACR frame compared.
  EXPECT_GT(checked, 0);
}
