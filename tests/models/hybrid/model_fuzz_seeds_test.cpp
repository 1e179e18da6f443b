// The model fuzz seeds: each under 4 KB; the muscle, mesh and digitizing seeds of the model record
// (both flavours) read back with their muscle, the shank's embedded mesh or the digitizing wand,
// point and functional joint, and the template seed states its muscles. With
// KESTROVA_WRITE_FUZZ_SEEDS set the record seeds are first written by the model's own writers (the
// new-model seed with a muscle or the digitizing records added, the shank seed with a mesh); the
// template seed is written by the Muscle_KSX command test, where the template commands exist.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "core/scratch_folder.h"
#include "core/settings.h"
#include "hybrid_test_support.h"
#include "models/core/muscle.h"
#include "models/hybrid/digitizing_point.h"
#include "models/hybrid/functional_joint.h"
#include "platform/scripted_user_interface.h"
#include "kestrova_test_paths.h"

namespace {

namespace fs = std::filesystem;

const fs::path kRecordSeeds = fs::path(KESTROVA_FUZZ_SEEDS) / "link_model_record";
const fs::path kTemplateSeeds = fs::path(KESTROVA_FUZZ_SEEDS) / "model_template_load";

// The record target's first byte picks the flavour: odd for raw.
std::unique_ptr<LinkModel_Hybrid> ReadSeed(CDataTable& table, const fs::path& seed) {
  std::ifstream in(seed, std::ios::binary);
  const std::string bytes(std::istreambuf_iterator<char>(in), {});
  if (bytes.empty()) return nullptr;
  auto model = std::make_unique<LinkModel_Hybrid>(&table);
  const std::string body = bytes.substr(1);
  if (bytes[0] & 1) {
    CRawStream stream;
    stream.OpenMemory(body);
    if (!model->SerializeRaw(stream) || stream.Failed()) return nullptr;
  } else {
    CMemFile file(body.data(), body.size());
    CArchive ar(&file, CArchive::load);
    try {
      model->Serialize(ar);
    } catch (const CArchiveException&) {
      return nullptr;
    }
  }
  return model;
}

// Writes the seed in both flavours: name_raw.bin and name_archive.bin.
void WriteRecordSeeds(LinkModel_Hybrid& model, const std::string& name) {
  const std::string raw = hybridtest::RawBytes(model);
  const std::vector<std::uint8_t> archive = hybridtest::ArchiveBytes(model);
  std::ofstream(kRecordSeeds / (name + "_raw.bin"), std::ios::binary) << '\1' << raw;
  std::ofstream(kRecordSeeds / (name + "_archive.bin"), std::ios::binary)
      << '\0' << std::string(archive.begin(), archive.end());
}

// A new model with a muscle, and the shank with a mesh embedded.
void WriteMuscleAndMeshSeeds() {
  CDataTable table;
  CProcessingLog log;
  std::unique_ptr<LinkModel_Hybrid> model = ReadSeed(table, kRecordSeeds / "new_model_raw.bin");
  ASSERT_NE(model, nullptr);
  ASSERT_NE(kw::models::DefineMuscle(*model, "GAS", "KNEE_OUT", {"T1"}, "AL", {}, log), nullptr);
  WriteRecordSeeds(*model, "muscle");

  std::unique_ptr<LinkModel_Hybrid> digitizing = ReadSeed(table, kRecordSeeds / "new_model_raw.bin");
  ASSERT_NE(digitizing, nullptr);
  digitizing->digitizingWand.trackingMarkers = {"W1", "W2", "W3"};
  digitizing->digitizingPoints.push_back({"RFLE", {"T1", "T2", "T3"}, "", 0, "/trials/pointer.c3d", false});
  CFunctionalJoint hip;
  hip.name = "RHJC";
  hip.trackingSegmentName = "RPV";
  hip.otherMarkerNames = {"T1", "T2", "T3"};
  hip.computeAxis = true;
  hip.FillMarkerDefaults();
  digitizing->functionalJoints.push_back(hip);
  digitizing->functionalJointFiles = {"/trials/hip.c3d"};
  WriteRecordSeeds(*digitizing, "digitizing");

  ScratchFolder folder;
  const std::string settings = kw::core::SettingsFilePath();
  const bool present = kw::core::SettingsApplicationPresent();
  kw::core::SetSettingsFilePath(folder.File("settings.ini"));
  kw::core::SetSettingsApplicationPresent(true);
  WriteProfileStdString("Recent Folder", "ModelPath", folder.path());
  folder.Write("shin.obj", "v 0 0 0\nv 0.1 0 0\nv 0 0.1 0\nv 0 0 -0.3\nusemtl shin\nf 1 2 3\nf 1 3 4\n");
  folder.Write("shin.mtl", "newmtl shin\nKd 1 0.5 0.5\n");
  std::unique_ptr<LinkModel_Hybrid> shankModel = ReadSeed(table, kRecordSeeds / "shank_raw.bin");
  ASSERT_NE(shankModel, nullptr);
  CSegment_Base* shank = shankModel->FindSegment("RSK");
  ASSERT_NE(shank, nullptr);
  shank->graphicsFile = "shin.obj";
  shank->materialFile = "shin.mtl";
  shank->graphicsNeedsReload = true;
  shank->ReloadGraphicsModel();
  ASSERT_NE(shank->graphicsModel, nullptr);
  WriteRecordSeeds(*shankModel, "shank_mesh");
  kw::core::SetSettingsFilePath(settings);
  kw::core::SetSettingsApplicationPresent(present);
}

TEST(ModelFuzzSeeds, AreSmallAndHoldAMuscleAndAMesh) {
  kw::platform::ScriptedUserInterface ui;
  if (std::getenv("KESTROVA_WRITE_FUZZ_SEEDS") != nullptr) WriteMuscleAndMeshSeeds();
  for (const fs::path& folder : {kRecordSeeds, kTemplateSeeds})
    for (const auto& entry : fs::directory_iterator(folder)) EXPECT_LT(entry.file_size(), 4096u) << entry.path();
  for (const char* flavour : {"_raw.bin", "_archive.bin"}) {
    SCOPED_TRACE(flavour);
    CDataTable table;
    const auto withMuscle = ReadSeed(table, kRecordSeeds / (std::string("muscle") + flavour));
    ASSERT_NE(withMuscle, nullptr);
    ASSERT_EQ(withMuscle->muscles.size(), 1u);
    EXPECT_EQ(withMuscle->muscles[0]->path, (std::vector<std::string>{"KNEE_OUT", "T1", "AL"}));
    const auto withMesh = ReadSeed(table, kRecordSeeds / (std::string("shank_mesh") + flavour));
    ASSERT_NE(withMesh, nullptr);
    const CSegment_Base* shank = withMesh->FindSegment("RSK");
    ASSERT_NE(shank, nullptr);
    ASSERT_NE(shank->graphicsModel, nullptr);
    EXPECT_EQ(shank->graphicsModel->DrawnFaceCount(), 2u);
    const auto withDigitizing = ReadSeed(table, kRecordSeeds / (std::string("digitizing") + flavour));
    ASSERT_NE(withDigitizing, nullptr);
    EXPECT_EQ(withDigitizing->digitizingWand.trackingMarkers.size(), 3u);
    ASSERT_EQ(withDigitizing->digitizingPoints.size(), 1u);
    ASSERT_EQ(withDigitizing->functionalJoints.size(), 1u);
    EXPECT_TRUE(withDigitizing->functionalJoints[0].computeAxis);
  }
  std::ifstream in(kTemplateSeeds / "muscles.mdh", std::ios::binary);
  const std::string text(std::istreambuf_iterator<char>(in), {});
  EXPECT_NE(text.find("! Muscles\nMuscle_KSX\n"), std::string::npos) << text;
}

}  // namespace
