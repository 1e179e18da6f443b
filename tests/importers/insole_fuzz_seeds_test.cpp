// The fuzz seeds of the insole and plantar-pressure readers: each under 4 KB and a file its reader
// takes whole. With KESTROVA_WRITE_FUZZ_SEEDS set they are first written again by our writers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "importers/insole_readers.h"
#include "importers/parotec_reader.h"
#include "support/insole_texts.h"
#include "kestrova_test_paths.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSeeds = fs::path(KESTROVA_FUZZ_SEEDS);

struct Seed {
  // Does two jobs: it is the directory under kSeeds that holds the seed, and the key by which
  // Reads picks the reader.
  const char* target;
  const char* name;
  std::string text;
};

std::vector<Seed> Seeds() {
  // Gives each sensor and frame its own value while f stays below 10: s 2, f 1 gives 21 * 0.5 =
  // 10.5, which a float holds exactly.
  auto load = [](int32_t s, int32_t f) { return static_cast<float>(s * 10 + f) * 0.5f; };
  std::string crlf;
  for (char c : kw::test::SingleInsoleText("right", 3, 2, 100, load)) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  auto sole = kw::test::GridSole(3);
  return {
      {"importers_insole_output", "both.asc", kw::test::CombinedInsoleText(2, 3, 3, 50, load, load)},
      {"importers_insole_output", "left.asc", kw::test::SingleInsoleText("left", 3, 2, 100, load)},
      {"importers_insole_output", "right_crlf.asc", crlf},
      {"importers_sole_definition", "grid.def", kw::test::SoleDefinitionText(sole)},
      {"importers_sole_definition", "empty_line.def", "area 12\n\n1 2 3 4 5 6 7 8 9 10\n"},
      {"importers_parotec", "foot.txt", kw::test::ParotecText()},
  };
}

bool Reads(const Seed& seed, const std::string& text) {
  std::string error;
  const std::string target = seed.target;
  if (target == "importers_insole_output") {
    kw::importers::InsoleRecording recording;
    kw::importers::InsolePressures side;
    int32_t rate = 0;
    std::vector<std::string> warnings;
    // The one-insole reader runs only when the combined one refuses the text, so a seed of either
    // layout passes.
    return kw::importers::ReadCombinedInsoleText(text, recording, error) ||
           kw::importers::ReadSingleInsoleText(text, side, rate, warnings, error);
  }
  if (target == "importers_sole_definition") {
    kw::importers::SoleDefinition definition;
    // Asks for 3 sensors; a file that gives fewer, as empty_line.def with its one, is still read.
    return kw::importers::ReadSoleDefinitionText(text, 3, definition, error);
  }
  // Every other target ends here, so a seed for a new reader needs its own branch above.
  kw::importers::ParotecRecording recording;
  return kw::importers::ParseParotecText(text, recording, error);
}

TEST(InsoleFuzzSeeds, AreSmallAndRead) {
  // Only the variable's presence counts: set to 0, it still writes.
  const bool write = std::getenv("KESTROVA_WRITE_FUZZ_SEEDS") != nullptr;
  for (const Seed& seed : Seeds()) {
    const fs::path path = kSeeds / seed.target / seed.name;
    SCOPED_TRACE(path.string());
    if (write) {
      fs::create_directories(path.parent_path());
      // The temporary stream closes at the end of this statement, so the read below sees the whole
      // file. Binary mode keeps the CR LF seed's bytes as they are.
      std::ofstream(path, std::ios::binary) << seed.text;
    }
    std::ifstream in(path, std::ios::binary);
    // Ends the test at the first seed that can't be opened; the ones after it go unchecked.
    ASSERT_TRUE(in) << "missing seed";
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, seed.text) << "written by an older writer: run with KESTROVA_WRITE_FUZZ_SEEDS set";
    EXPECT_LT(text.size(), 4096u);
    EXPECT_TRUE(Reads(seed, text));
  }
}

}  // namespace
