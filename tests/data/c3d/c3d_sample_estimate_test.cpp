// The estimate of the sample arrays a C3D file fills, which places the arrays of many files
// opened together: from the header, bounded by the file's size, 0 for what is no C3D header.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "data/c3d/c3d_file.h"

namespace fs = std::filesystem;

namespace {
std::vector<uint8_t> Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
}  // namespace

TEST(C3DSampleEstimate, FollowsTheHeaderWithinTheFileAndIsZeroForNoHeader) {
  const fs::path walking = fs::path(KESTROVA_TESTDATA) / "c3d" / "c3d.org" / "sample26" / "Walking_Hybrid_2.c3d";
  if (!fs::exists(walking)) GTEST_SKIP() << "the walking trial of sample 26 is not at " << walking;
  const std::vector<uint8_t> file = Bytes(walking);
  ASSERT_GE(file.size(), 512u * 19);
  // 541 frames of 73 points (five components each) and 16 analog samples, one a channel and frame,
  // with the frame, time and analog-time rows.
  const std::size_t whole = 541u * (5 * 73 + 16 + 2 + 1) * 4;
  EXPECT_EQ(c3d::EstimatedSampleBytesOfFile(walking.string()), whole);
  const std::span<const uint8_t> header(file.data(), 512);
  const int processor = file[(file[0] - 1) * 512 + 3];
  const std::size_t frameBytes = (4 * 73 + 16) * 4;  // float data
  const std::size_t dataStart = 18 * 512;
  struct Case {
    const char* what;
    std::vector<uint8_t> header;
    int processor;
    uint64_t size;
    std::size_t expected;
  };
  std::vector<uint8_t> keyless(header.begin(), header.end());
  keyless[1] = 0;
  const std::vector<Case> cases = {
      {"the whole file", {header.begin(), header.end()}, processor, file.size(), whole},
      {"cut after 10 frames", {header.begin(), header.end()}, processor, dataStart + 10 * frameBytes + 7,
       10u * (5 * 73 + 16 + 2 + 1) * 4},
      {"cut before its data", {header.begin(), header.end()}, processor, dataStart, 0},
      {"no key byte", keyless, processor, file.size(), 0},
      {"no processor kind", {header.begin(), header.end()}, 0, file.size(), 0},
      {"a short header", {header.begin(), header.begin() + 100}, processor, file.size(), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c3d::EstimatedSampleBytes(c.header, c.processor, c.size), c.expected) << c.what;
  // Not a C3D file at all.
  const fs::path text = fs::temp_directory_path() / ("kestrova_estimate_" + std::to_string(::getpid()) + ".txt");
  std::ofstream(text) << "not a trial\n";
  EXPECT_EQ(c3d::EstimatedSampleBytesOfFile(text.string()), 0u);
  EXPECT_EQ(c3d::EstimatedSampleBytesOfFile((text.string() + ".missing")), 0u);
  fs::remove(text);
}
