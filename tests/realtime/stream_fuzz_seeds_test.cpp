// The seeds of the stream fuzz targets are what the codec's writers give: with
// KESTROVA_WRITE_FUZZ_SEEDS set they are written again, and every run checks them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "core/strings.h"
#include "fake_transport.h"
#include "realtime/stream_protocol.h"
#include "kestrova_test_paths.h"

namespace {

namespace fs = std::filesystem;

std::string SeedMessage(const std::string& text) {
  std::string bytes;
  EXPECT_TRUE(kw::realtime::EncodeStreamMessage(text, bytes));
  return bytes;
}

// Each seed: its target, its name and its bytes.
std::vector<std::pair<std::string, std::string>> StreamSeeds() {
  const std::string connect = "<acquire3d from=\"server\"><connect broadcastport=\"12100\" /></acquire3d>";
  const std::string systems = "<acquire3d from=\"server\"><systemsget /><systemsset /></acquire3d>";
  std::string badMarker = SeedMessage(systems);
  badMarker[4] = '\x43';
  const std::string lab = kw::realtime::BuildLabDocument({kw::realtime::testing::Target("RASI", 0.1f, 0.2f, 0.9f), kw::realtime::testing::Target("LASI", -0.1f, 0.2f, 0.9f, 0.5f),
                                            kw::realtime::testing::Target("GAP", 0.0f, 0.0f, 0.0f, -1.0f)});
  const std::string tree =
      "<?xml version=\"1.0\"?><lab><!-- c --><cmdt><o><t v=\"TARGET\"><l><m v=\"A&amp;B\"><c d=\"nan\"/><c d=\"2\"/>"
      "<c d=\"3\"/><c d=\"0\"/></m><m v=\"C\"><c d=\"1\"/><c d=\"2\"/><c d=\"3\"/><c d=\"0\"/></m></l></t></o>"
      "</cmdt></lab>";
  return {
      {"stream_control/conversation.bin", std::string(1, '\x0f') + SeedMessage(connect) + SeedMessage(systems)},
      {"stream_control/byte_by_byte.bin", std::string(1, '\x00') + SeedMessage(connect)},
      {"stream_control/bad_marker.bin", std::string(1, '\x03') + SeedMessage(connect) + badMarker},
      {"stream_control/server_text.bin", std::string(1, '\x07') + SeedMessage("<message>a &amp; b</message>")},
      {"stream_frames/frame.bin", kw::realtime::BuildFrameDatagram(lab, 7)},
      {"stream_frames/lab.xml", lab},
      // Read by the XML reader's tree after the whole-document check: a declaration, a comment,
      // an entity, a position that is no finite number, a frame number in blanks and a trailing zero.
      {"stream_frames/lab_tree.xml", tree},
      {"stream_frames/frame_tree.bin", "<acquire3d><!-- c --><pipelineget><result encoding=\"base64\" value=\"" +
                                           Base64Encode(tree) + "\" frameno=\" 12 \"/></pipelineget></acquire3d>" +
                                           std::string(1, '\0')},
  };
}

std::string SeedFileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(StreamFuzzSeeds, AreTheWritersOutput) {
  const fs::path root = KESTROVA_FUZZ_SEEDS;
  const bool write = std::getenv("KESTROVA_WRITE_FUZZ_SEEDS") != nullptr;
  for (const auto& [name, bytes] : StreamSeeds()) {
    if (write) {
      std::ofstream out(root / name, std::ios::binary | std::ios::trunc);
      out << bytes;
    }
    EXPECT_LT(bytes.size(), 4096u) << name;
    EXPECT_EQ(SeedFileText(root / name), bytes) << name;
  }
  // The frame seed is a frame the reader takes: three records, the one without a residual invalid.
  std::vector<TargetDataV2> targets;
  const kw::realtime::DatagramPayload payload = kw::realtime::ParseFrameDatagram(StreamSeeds()[4].second);
  ASSERT_TRUE(payload.frame);
  ASSERT_TRUE(kw::realtime::ParseLabDocument(payload.lastResult, 0.0f, targets));
  ASSERT_EQ(targets.size(), 3u);
  EXPECT_EQ(targets[2].valid, 0);
  // So is the seed the tree reads: one marker missing (nan), one read.
  const kw::realtime::DatagramPayload tree = kw::realtime::ParseFrameDatagram(StreamSeeds()[7].second);
  ASSERT_TRUE(tree.frame);
  EXPECT_EQ(tree.frameNumber, 12);
  EXPECT_EQ(kw::realtime::ParseLabDocument(tree.lastResult, 0.0f, targets), (kw::realtime::LabReading{kw::realtime::FrameFault::None, 1}));
  ASSERT_EQ(targets.size(), 2u);
  EXPECT_STREQ(targets[0].name, "A&B");
  EXPECT_EQ(targets[1].valid, 1);
}

}  // namespace
