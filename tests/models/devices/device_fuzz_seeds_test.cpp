// The record fuzz target's seeds of the device kinds: a model with one KINARM link and one with a
// Lokomat link, in both flavours, each under 4 KB, read back with their segment. With
// KESTROVA_WRITE_FUZZ_SEEDS set they are first written by the models' own writers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/raw_stream.h"
#include "kinarm_test_support.h"
#include "models/devices/segment_lokomat.h"
#include "platform/archive.h"
#include "kestrova_test_paths.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSeeds = fs::path(KESTROVA_FUZZ_SEEDS) / "link_model_record";

// The first byte of the result names the flavour, 1 for raw and 0 for archive, and the model's
// record follows it. ReadSeed takes that byte off again, so the two must agree on it.
std::string ModelBytes(LinkModel_Hybrid& model, bool raw) {
  if (raw) {
    CRawStream out;
    out.OpenMemoryForWriting();
    model.SerializeRaw(out);
    return std::string(1, '\1') + out.WrittenBytes();
  }
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    model.Serialize(ar);
    ar.Flush();
  }
  const std::vector<uint8_t> bytes = file.Bytes();
  // The count-and-character constructor is needed here: a string made from the literal "\0" would
  // be empty and the flavour byte would be lost.
  return std::string(1, '\0') + std::string(bytes.begin(), bytes.end());
}

std::unique_ptr<LinkModel_Hybrid> ReadSeed(const fs::path& seed) {
  std::ifstream in(seed, std::ios::binary);
  const std::string bytes(std::istreambuf_iterator<char>(in), {});
  // A file that cannot be opened also reads as no bytes, so an absent seed and an empty one both
  // give null. The test also keeps substr(1) and bytes[0] below within the string.
  if (bytes.empty()) return nullptr;
  auto model = std::make_unique<LinkModel_Hybrid>(nullptr);
  const std::string body = bytes.substr(1);
  if (bytes[0] & 1) {
    CRawStream stream;
    stream.OpenMemory(body);
    if (!model->SerializeRaw(stream) || stream.Failed()) return nullptr;
  } else {
    CMemFile file(body.data(), body.size());
    CArchive ar(&file, CArchive::load);
    model->Serialize(ar);
  }
  return model;
}

void WriteSeeds() {
  for (const char* kind : {"kinarm", "lokomat"}) {
    LinkModel_Hybrid model(nullptr);
    model.SetName("seed");
    std::unique_ptr<CSegment_Hybrid_Base> segment;
    if (std::string(kind) == "kinarm") {
      // The link is held by its own class until its fields are set, as the base pointer does not
      // reach them, and is then moved into the model it was built for.
      auto link = std::make_unique<CSegment_KINARM>(&model, "RK3", 70.0f, model.labOrientation.data());
      link->angleChannel = "Right_L2Ang";
      link->proximalJointName = "RIGHT_SHOULDER";
      link->rightL2L5Angle = 0.2f;
      segment = std::move(link);
    } else {
      auto link = std::make_unique<CSegment_LOKOMAT>(&model, "RL1", 70.0f, model.labOrientation.data());
      link->SetAngleSignal("RightHipPot");
      link->SetProximalJoint("Right_Lokomat_Hip");
      segment = std::move(link);
    }
    model.segments.push_back(std::move(segment));
    for (bool raw : {false, true}) {
      // The stream is a temporary, so it is flushed and closed at the end of this statement,
      // before the test reads the seed back.
      std::ofstream(kSeeds / (std::string(kind) + (raw ? "_raw.bin" : "_archive.bin")), std::ios::binary)
          << ModelBytes(model, raw);
    }
  }
}

TEST(DeviceFuzzSeeds, SeedsReadBackWithTheirDeviceSegment) {
  kw::models::InstallDeviceModels();
  if (std::getenv("KESTROVA_WRITE_FUZZ_SEEDS") != nullptr) WriteSeeds();
  for (const char* flavour : {"_archive.bin", "_raw.bin"}) {
    SCOPED_TRACE(flavour);
    // The limit is strict, so a seed of 4096 bytes fails. This overload of file_size throws for an
    // absent file, which ends the test before ReadSeed is reached.
    for (const char* kind : {"kinarm", "lokomat"}) EXPECT_LT(fs::file_size(kSeeds / (std::string(kind) + flavour)), 4096u);
    const auto kinarm = ReadSeed(kSeeds / (std::string("kinarm") + flavour));
    ASSERT_NE(kinarm, nullptr);
    // The cast gives null for a segment of another class, so this also checks that the record
    // brought back the device class and not just the name.
    const auto* link = dynamic_cast<const CSegment_KINARM*>(kinarm->FindSegment("RK3"));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->angleChannel, "Right_L2Ang");
    EXPECT_EQ(link->rightL2L5Angle, 0.2f);
    const auto lokomat = ReadSeed(kSeeds / (std::string("lokomat") + flavour));
    ASSERT_NE(lokomat, nullptr);
    const auto* hip = dynamic_cast<const CSegment_LOKOMAT*>(lokomat->FindSegment("RL1"));
    ASSERT_NE(hip, nullptr);
    EXPECT_EQ(hip->GetAngleSignal(), "RightHipPot");
  }
}

}  // namespace
