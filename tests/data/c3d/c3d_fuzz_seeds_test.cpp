// The C3D reader's fuzz seeds: each under 4 KB and a file our reader takes whole. With
// KESTROVA_WRITE_FUZZ_SEEDS set, the seeds of the other processor formats are first written again
// by our writer, cut to their first frames, so that they stay small.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "c3d_trial_fixture.h"
#include "data/c3d/c3d_file.h"
#include "data/data_table.h"

namespace {

const fs::path kSeeds = fs::path(KESTROVA_FUZZ_SEEDS) / "c3d_reader";

// Reads the seed and writes it again through the writer, keeping frames 1 to lastFrame.
void RewriteShort(const fs::path& seed, const char* lastFrame) {
  const std::vector<uint8_t> bytes = FileBytes(seed);
  CDataTable table;
  C3DFile file(std::span<const uint8_t>(bytes), &table, seed.filename().string());
  ASSERT_EQ(file.m_OpenStatus | file.m_HeaderStatus | file.m_ParameterStatus, 0) << seed;
  file.SetSaveLastFrameText(lastFrame);
  file.UpdateParameterGroups();
  std::string written;
  ASSERT_TRUE(file.SaveC3DToBytes(written)) << seed;
  WriteBytes(seed, std::vector<uint8_t>(written.begin(), written.end()));
}

TEST(C3DFuzzSeeds, AreSmallFilesTheReaderTakes) {
  if (std::getenv("KESTROVA_WRITE_FUZZ_SEEDS") != nullptr) {
    for (const char* name : {"dec_float.c3d", "mips_int.c3d", "no_analog_rate.c3d"})
      RewriteShort(kSeeds / name, "2");
  }
  int seeds = 0;
  for (const auto& entry : fs::directory_iterator(kSeeds)) {
    ++seeds;
    EXPECT_LT(entry.file_size(), 4096u) << entry.path();
    const std::vector<uint8_t> bytes = FileBytes(entry.path());
    CDataTable table;
    C3DFile file(std::span<const uint8_t>(bytes), &table, entry.path().filename().string());
    EXPECT_EQ(file.m_OpenStatus | file.m_HeaderStatus | file.m_ParameterStatus, 0) << entry.path();
  }
  EXPECT_GE(seeds, 6);
}

}  // namespace
