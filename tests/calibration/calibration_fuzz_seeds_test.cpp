// The seeds of the calibration fuzz targets: made by our own writers (written again when
// KESTROVA_WRITE_FUZZ_SEEDS is set), each under 4 KB and read back by its reader.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "calibration/calibration_install.h"
#include "calibration/jig_definition.h"
#include "calibration/locator_model.h"
#include "calibration/rod_definition.h"
#include "calibration/rod_segment.h"
#include "calibration/tester_model.h"
#include "core/ini_file.h"
#include "core/scratch_folder.h"
#include "core/settings.h"
#include "core/text_catalogue.h"
#include "models/hybrid/hybrid_test_support.h"
#include "platform/scripted_user_interface.h"
#include "kestrova_test_paths.h"

namespace {

namespace fs = std::filesystem;

const fs::path kRodSeeds = fs::path(KESTROVA_FUZZ_SEEDS) / "rod_definition";
const fs::path kTesterSeeds = fs::path(KESTROVA_FUZZ_SEEDS) / "tester_records";
const fs::path kJigSeeds = fs::path(KESTROVA_FUZZ_SEEDS) / "jig_definition";
// JQZ2 is incomplete on purpose: it sets one coordinate each of its first and fourth marker, so
// the seed also covers absent keys. Marker numbers count from 1 in the text and from 0 in the
// code, so Y4 of JigA is markers[3][1], which is -250.
constexpr const char* kJigSeedText =
    "[Jigs]\r\nJig1=JigA\r\nJig2=JQZ2\r\n[JigA]\r\nX1=200\r\nY1=0\r\nZ1=0\r\nX2=0\r\nY2=150\r\nZ2=0\r\n"
    "X3=-200\r\nY3=0\r\nZ3=30\r\nX4=0\r\nY4=-250\r\nZ4=10\r\n[JQZ2]\r\nX1=100\r\nY4=25.4\r\n";

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, so callers check for that before they look at the first byte.
std::string FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteSeeds() {
  fs::create_directories(kRodSeeds);
  fs::create_directories(kTesterSeeds);
  kw::calibration::RodDefinition rod = kw::calibration::BuiltInRod();
  std::ofstream(kRodSeeds / "built_in_rod.ini", std::ios::binary) << kw::calibration::RodDefinitionIni(rod).ToText();
  CDataTable table;
  LinkModel_Quorvin model(&table);
  model.initializeModel();
  model.DefineTipLandmarks();
  // The names are set before SetUpRodTracking runs; the test later looks for "LM" at kLeftMiddle
  // in the model it reads back.
  model.rod->markerNames = {"LT", "RT", "LB", "RB", "LM"};
  model.rod->SetUpRodTracking();
  // The first byte of a record tells how to read the rest. Bit 0 is set for a raw stream and clear
  // for an archive, and bit 1 is set for the locator: 1 and 0 are the tester's raw and archive
  // seeds, 3 and 2 the locator's.
  std::ofstream(kTesterSeeds / "tester_raw.bin", std::ios::binary) << '\1' << hybridtest::RawBytes(model);
  const std::vector<std::uint8_t> archive = hybridtest::ArchiveBytes(model);
  std::ofstream(kTesterSeeds / "tester_archive.bin", std::ios::binary)
      << '\0' << std::string(archive.begin(), archive.end());
  fs::create_directories(kJigSeeds);
  std::ofstream(kJigSeeds / "two_jigs.ini", std::ios::binary) << kJigSeedText;
  LinkModel_Tarvel locator(&table);
  CIniFile jigs(false);
  std::vector<std::string> messages;
  jigs.ParseText(kJigSeedText, messages);
  // The jigs go through the same parser as a jig file, so the locator seeds and two_jigs.ini
  // describe the same two jigs.
  for (const auto& jig : kw::calibration::ParseJigDefinitions(jigs)) locator.SetJig(jig.name, jig.markers);
  std::ofstream(kTesterSeeds / "locator_raw.bin", std::ios::binary) << '\3' << hybridtest::RawBytes(locator);
  const std::vector<std::uint8_t> locatorArchive = hybridtest::ArchiveBytes(locator);
  std::ofstream(kTesterSeeds / "locator_archive.bin", std::ios::binary)
      << '\2' << std::string(locatorArchive.begin(), locatorArchive.end());
}

TEST(CalibrationFuzzSeeds, SeedsAreSmallAndRead) {
  ScratchFolder folder;
  kw::core::SetSettingsFilePath(folder.File("Kestrova.ini"));
  CreateTextCatalogue();
  kw::platform::ScriptedUserInterface ui;
  kw::calibration::InstallCalibration();
  // The variable only has to exist; its value is not looked at. Writing comes first, so freshly
  // written seeds go through all the checks below.
  if (std::getenv("KESTROVA_WRITE_FUZZ_SEEDS") != nullptr) WriteSeeds();
  for (const fs::path& seeds : {kRodSeeds, kTesterSeeds, kJigSeeds}) {
    ASSERT_TRUE(fs::is_directory(seeds)) << seeds;
    // Covers whatever lies in the folders, including seeds that are not read by name further down.
    for (const auto& entry : fs::directory_iterator(seeds)) EXPECT_LT(entry.file_size(), 4096u) << entry.path();
  }
  CIniFile ini(false);
  std::vector<std::string> messages;
  ini.ParseText(FileBytes(kRodSeeds / "built_in_rod.ini"), messages);
  kw::calibration::RodDefinition rod;
  EXPECT_TRUE(kw::calibration::ParseRodDefinition(ini, rod));
  EXPECT_FLOAT_EQ(rod.mass, 1.4f);
  CIniFile jigIni(false);
  jigIni.ParseText(FileBytes(kJigSeeds / "two_jigs.ini"), messages);
  const std::vector<kw::calibration::JigDefinition> jigs = kw::calibration::ParseJigDefinitions(jigIni);
  ASSERT_EQ(jigs.size(), 2u);
  EXPECT_EQ(jigs[1].name, "JQZ2");
  EXPECT_FLOAT_EQ(jigs[0].markers[3][1], -250.0f);
  for (const char* name : {"locator_raw.bin", "locator_archive.bin"}) {
    const std::string bytes = FileBytes(kTesterSeeds / name);
    ASSERT_FALSE(bytes.empty()) << name;
    CDataTable table;
    LinkModel_Tarvel model(&table);
    // Drops the leading selector byte, which is not part of the model's own data.
    const std::string body = bytes.substr(1);
    // For the locator, 3 & 1 is 1 and takes the raw path, while 2 & 1 is 0 and takes the archive
    // path.
    if (bytes[0] & 1) {
      CRawStream stream;
      stream.OpenMemory(body);
      ASSERT_TRUE(model.SerializeRaw(stream)) << name;
    } else {
      CMemFile file(body.data(), body.size());
      CArchive ar(&file, CArchive::load);
      model.Serialize(ar);
    }
    // One more than the two jigs that were set when the seed was written.
    EXPECT_EQ(model.segments.size(), 3u) << name;
  }
  for (const char* name : {"tester_raw.bin", "tester_archive.bin"}) {
    const std::string bytes = FileBytes(kTesterSeeds / name);
    ASSERT_FALSE(bytes.empty()) << name;
    CDataTable table;
    LinkModel_Quorvin model(&table);
    const std::string body = bytes.substr(1);
    if (bytes[0] & 1) {
      CRawStream stream;
      stream.OpenMemory(body);
      ASSERT_TRUE(model.SerializeRaw(stream)) << name;
      // Nothing may be left over: a reader that stops early would still return true. The archive
      // branch checks the same through the file position.
      EXPECT_EQ(stream.BytesLeft(), 0) << name;
    } else {
      CMemFile file(body.data(), body.size());
      CArchive ar(&file, CArchive::load);
      model.Serialize(ar);
      EXPECT_EQ(file.GetPosition(), body.size()) << name;
    }
    // Called with no trial and no frames; the rod, its marker names and both landmarks have to
    // survive this.
    model.CalibrateFromStaticTrial(nullptr, 0);
    ASSERT_NE(model.rod, nullptr) << name;
    EXPECT_EQ(model.rod->markerNames[kw::calibration::kLeftMiddle], "LM") << name;
    EXPECT_EQ(model.landmarks.size(), 2u) << name;
  }
  // Points the settings away from the scratch folder, which goes away at the end of the test.
  kw::core::SetSettingsFilePath("");
}

}  // namespace
