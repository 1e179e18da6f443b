// Inputs the fuzzers found, kept in fuzz/reproducers/ (each a minimised input of a few hundred bytes).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "platform/scripted_user_interface.h"

namespace {

std::vector<uint8_t> Reproducer(const std::string& name) {
  const auto path = std::filesystem::path(KESTROVA_FUZZ_SEEDS).parent_path() / "reproducers" / "c3d_reader" / name;
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

// Open fault: the read drops the file's analog channels, which its data cannot hold, but updating
// the groups before a save interprets the section again without that check and brings back 26,213
// channels at 65,535 samples a frame; the save then asks for a 6.9 GB frame buffer.
TEST(C3DFuzzFindings, DISABLED_SavingAfterDroppedChannelsAllocatesForWhatWasRead) {
  kw::platform::ScriptedUserInterface ui;
  const std::vector<uint8_t> bytes = Reproducer("save_after_dropped_channels.c3d");
  ASSERT_FALSE(bytes.empty());
  CDataTable table;
  C3DFile file(std::span<const uint8_t>(bytes), &table, "found.c3d");
  ASSERT_EQ(file.m_ParameterStatus, 0);
  const int channels = file.m_AnalogUsed;
  file.UpdateParameterGroups();
  EXPECT_EQ(file.m_AnalogUsed, channels);
  std::string written;
  if (file.SaveC3DToBytes(written)) EXPECT_LT(written.size(), 1u << 20);
}
