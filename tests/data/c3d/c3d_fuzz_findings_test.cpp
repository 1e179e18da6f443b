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
#include "kestrova_test_paths.h"

namespace {

std::vector<uint8_t> Reproducer(const std::string& name) {
  const auto path = std::filesystem::path(KESTROVA_FUZZ_SEEDS).parent_path() / "reproducers" / "c3d_reader" / name;
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

// The read drops the file's analog channels, which its data cannot hold. Updating the groups
// before a save created the missing ANALOG group under an id a parameter USED of the file's
// already held (its group gone), so the update read that one back: 26,213 channels at 65,535
// samples a frame, and the save asked for a 6.9 GB frame buffer.
TEST(C3DFuzzFindings, SavingAfterDroppedChannelsAllocatesForWhatWasRead) {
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
