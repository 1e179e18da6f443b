// The vendor analog imports over the shared samples: the ANB gait trial beside its C3D file, checked
// against the ANC export of the same recording, and the BioWare force-plate file, checked against
// the forces at the offsets the file's layout puts them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "commands/file_open_import/import_fixture.h"
#include "core/strings.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSamples = fs::path(KESTROVA_TESTDATA) / "importers" / "btkdata";
const fs::path kGaitC3d = fs::path(KESTROVA_TESTDATA) / "c3d" / "btkdata" / "others" / "Gait.c3d";

#define SKIP_WITHOUT(path) \
  if (!fs::exists(path)) GTEST_SKIP() << "no shared sample at " << (path)

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::vector<std::string> TabFields(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream in(line);
  std::string field;
  while (std::getline(in, field, '\t')) fields.push_back(field);
  return fields;
}

// The Name and Range rows and the count rows of Gait.anc.
struct AncExport {
  std::vector<std::string> names;
  std::vector<int> ranges;
  std::vector<std::vector<int>> rows;
};

AncExport ReadAnc(const fs::path& path) {
  AncExport anc;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> fields = TabFields(line);
    if (fields.empty()) continue;
    if (fields[0] == "Name") {
      anc.names.assign(fields.begin() + 1, fields.end());
    } else if (fields[0] == "Range") {
      for (size_t i = 1; i < fields.size(); ++i) anc.ranges.push_back(std::stoi(fields[i]));
    } else if (!anc.ranges.empty() && fields.size() > 1) {
      std::vector<int> counts;
      for (size_t i = 1; i < fields.size(); ++i) counts.push_back(std::stoi(fields[i]));
      anc.rows.push_back(std::move(counts));
    }
  }
  return anc;
}

class VendorSampleImport : public kw::test::ImportTest {
 protected:
  // Gait.c3d copied into a folder of the scratch space with the ANB file given beside it.
  C3DFile* GaitWith(const std::string& folder, const fs::path& anb) {
    const fs::path dir = fs::path(scratch.path()) / folder;
    fs::create_directories(dir);
    fs::copy_file(kGaitC3d, dir / "Gait.c3d", fs::copy_options::overwrite_existing);
    fs::permissions(dir / "Gait.c3d", fs::perms::owner_read | fs::perms::owner_write);
    fs::copy_file(anb, dir / "Gait.anb", fs::copy_options::overwrite_existing);
    C3DFile* trial = Open((dir / "Gait.c3d").string());
    g_pWorkspaceFileList->SetSelection(trial->GetFileName(), false);
    return trial;
  }
};

TEST_F(VendorSampleImport, AnbGaitTrialGivesTheChannelsOfItsAncExport) {
  SKIP_WITHOUT(kGaitC3d);
  SKIP_WITHOUT(kSamples / "ANBSamples" / "Gait.anb");
  const AncExport anc = ReadAnc(kSamples / "ANCSamples" / "Gait.anc");
  ASSERT_EQ(anc.names.size(), 28u);
  C3DFile* trial = GaitWith("anb", kSamples / "ANBSamples" / "Gait.anb");
  Run("Import_Analog_ANB_Signals\n/DELETE_ALL_EXISTING_SIGNALS=TRUE\n;\n");
  ASSERT_EQ(ErrorCount(), 0);
  EXPECT_EQ(AnalogLabels(*trial), anc.names);
  EXPECT_EQ(trial->GetAnalogRate(), 1000.0f);
  EXPECT_EQ(trial->m_AnalogSamplesPerFrame, 10);
  EXPECT_LT(trial->m_PointScale, 0.0f);
  for (size_t k = 0; k < anc.names.size(); ++k) {
    const CRow* row = Analog(*trial, anc.names[k]);
    ASSERT_NE(row, nullptr) << anc.names[k];
    ASSERT_EQ(row->samples.size(), 4870u) << anc.names[k];
    const double scale = anc.ranges[k] / 1000.0 / 2048.0;
    const size_t rows = std::min<size_t>(anc.rows.size(), row->samples.size());
    for (size_t i = 0; i < rows; ++i)
      ASSERT_NEAR(row->samples[i] / scale, anc.rows[i][k], 1e-3) << anc.names[k] << " row " << i;
  }
}

// The same trial's C3D file, written by the system that wrote the ANB file, holds the EMG channels
// in volts: the ANB import gives each of those channels the same volts, those of a range of 2500 mV
// (2.5 V over 2048 counts) as those of 1000 mV.
TEST_F(VendorSampleImport, AnbChannelsGiveTheVoltsOfTheTrialsOwnC3D) {
  SKIP_WITHOUT(kGaitC3d);
  SKIP_WITHOUT(kSamples / "ANBSamples" / "Gait.anb");
  C3DFile* trial = GaitWith("anb_volts", kSamples / "ANBSamples" / "Gait.anb");
  // The C3D file's own channels, by label, for those in volts (its force channels are in N and Nmm).
  std::vector<std::pair<std::string, std::vector<float>>> volts;
  for (int32_t k = 0; k < trial->m_AnalogUsed; ++k) {
    const CRow* row = Analog(*trial, trial->GetAnalogLabel(k));
    ASSERT_NE(row, nullptr) << k;
    if (k >= 12) volts.emplace_back(trial->GetAnalogLabel(k), row->samples);
  }
  ASSERT_EQ(volts.size(), 16u);
  const AncExport anc = ReadAnc(kSamples / "ANCSamples" / "Gait.anc");
  Run("Import_Analog_ANB_Signals\n/DELETE_ALL_EXISTING_SIGNALS=TRUE\n;\n");
  ASSERT_EQ(ErrorCount(), 0);
  for (size_t k = 0; k < volts.size(); ++k) {
    const std::string& name = anc.names[12 + k];
    const CRow* row = Analog(*trial, name);
    ASSERT_NE(row, nullptr) << name;
    const std::vector<float>& own = volts[k].second;
    ASSERT_EQ(row->samples.size(), own.size()) << name;
    size_t compared = 0;
    for (size_t i = 0; i < own.size(); ++i) {
      if (std::fabs(own[i]) < 1e-3f) continue;
      ++compared;
      // 2048 counts to the range here, 2047.5 there.
      ASSERT_NEAR(row->samples[i] / own[i], 1.0, 1e-3)
          << name << " (" << volts[k].first << ", range " << anc.ranges[12 + k] << " mV) sample " << i;
    }
    EXPECT_GT(compared, 100u) << name;
  }
}

TEST_F(VendorSampleImport, DamagedAnbFilesLeaveTheTrialAsItWas) {
  SKIP_WITHOUT(kGaitC3d);
  SKIP_WITHOUT(kSamples / "ANBSamples" / "Truncated.anb");
  for (const char* sample : {"Truncated.anb", "Empty.anb"}) {
    C3DFile* trial = GaitWith(std::string("damaged_") + sample, kSamples / "ANBSamples" / sample);
    const std::string before = SavedBytes(*trial);
    Run("Import_Analog_ANB_Signals\n/DELETE_ALL_EXISTING_SIGNALS=TRUE\n;\n");
    EXPECT_GE(ErrorCount(), 1) << sample;
    EXPECT_EQ(SavedBytes(*trial), before) << sample;
  }
}

TEST_F(VendorSampleImport, BioWareFileAddsBothPlatesForces) {
  const fs::path sample = kSamples / "KistlerDATSamples" / "BioWare17.dat";
  SKIP_WITHOUT(sample);
  const std::string bytes = ReadAll(sample);
  ASSERT_EQ(bytes.size(), 321299u);
  C3DFile* trial = OpenTrial("plates.c3d", 500, 100.0f);
  Run("Import_Analog_Bioware_Signals\n/FILE_NAME=" + sample.string() + "\n;\n");
  ASSERT_EQ(ErrorCount(), 0);
  const std::vector<std::string> labels = AnalogLabels(*trial);
  ASSERT_EQ(labels.size(), 16u);
  EXPECT_EQ(labels[0], "Fx12");
  EXPECT_EQ(labels[7], "Fz4");
  EXPECT_EQ(labels[8], "Fx12_2");
  EXPECT_EQ(labels[15], "Fz4_2");
  EXPECT_EQ(trial->GetAnalogRate(), 1000.0f);
  EXPECT_EQ(trial->m_AnalogSamplesPerFrame, 10);
  EXPECT_LT(trial->m_PointScale, 0.0f);
  // Plate 1's forces from byte 717, up to plate 2's record at byte 160,717; plate 2's forces end
  // the file. Each channel's 5,000 floats follow the one before.
  const size_t forces = 8 * 5000 * 4;
  ASSERT_EQ(717 + forces, 160717u);
  const size_t starts[] = {717, bytes.size() - forces};
  for (size_t plate = 0; plate < 2; ++plate) {
    for (size_t c = 0; c < 8; ++c) {
      const std::string& label = labels[plate * 8 + c];
      const CRow* row = Analog(*trial, label);
      ASSERT_NE(row, nullptr) << label;
      ASSERT_EQ(row->samples.size(), 5000u) << label;
      EXPECT_EQ(TrimmedBlanks(trial->m_AnalogUnits[plate * 8 + c]), "N");
      for (size_t i : {size_t{0}, size_t{1}, size_t{2500}, size_t{4999}}) {
        float expected = 0.0f;
        std::memcpy(&expected, bytes.data() + starts[plate] + 4 * (c * 5000 + i), 4);
        EXPECT_EQ(row->samples[i], expected) << label << " sample " << i;
      }
    }
  }
}

TEST_F(VendorSampleImport, DamagedBioWareFilesAndOtherVersionsAreRefused) {
  const fs::path folder = kSamples / "KistlerDATSamples";
  SKIP_WITHOUT(folder / "BioWare17.dat");
  std::string version3 = ReadAll(folder / "BioWare17.dat");
  version3[0] = 3;  // the file version is the first word
  WriteText(scratch.File("version3.dat"), version3);
  C3DFile* trial = OpenTrial("plates.c3d", 500, 100.0f, {"EMG"}, 10);
  const std::string before = SavedBytes(*trial);
  for (const std::string& path : {(folder / "Truncated.dat").string(), (folder / "Empty.dat").string(),
                                 scratch.File("version3.dat")}) {
    Run("Import_Analog_Bioware_Signals\n/FILE_NAME=" + path + "\n;\n");
    EXPECT_GE(ErrorCount(), 1) << path;
    EXPECT_EQ(SavedBytes(*trial), before) << path;
  }
}

}  // namespace
