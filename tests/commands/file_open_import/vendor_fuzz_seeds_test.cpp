// The seeds of the vendor readers' fuzz targets: small files of our writers that each reader
// takes. With KESTROVA_WRITE_FUZZ_SEEDS set they are first written again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "commands/file_open_import/vendor_files.h"
#include "importers/binary_analog_readers.h"
#include "importers/bioware_file.h"
#include "importers/lab_text_readers.h"
#include "importers/ndi_readers.h"
#include "importers/son_file.h"
#include "importers/tracked_item_readers.h"
#include "platform/scripted_user_interface.h"
#include "kestrova_test_paths.h"

namespace {

namespace fs = std::filesystem;
using namespace kw::test::vendor;

// Builds a fixed list of small vendor files in memory, compares each with its copy under this
// folder, then hands each to the parser for its format. The bytes built in memory are the
// reference: the parsers get those, and the byte-for-byte comparison is what ties the result to
// the files on disk. List and test are joined by position alone, so the order of the list is part
// of the contract between them.
const fs::path kSeeds = fs::path(KESTROVA_FUZZ_SEEDS);

// The target is the folder under kSeeds and the name is the file in it, so the pair must be unique
// or one seed would overwrite another.
struct Seed {
  const char* target;
  const char* name;
  std::string bytes;
};

std::vector<Seed> Seeds() {
  // Two markers of three floats over two frames make the 12 values. The tenth, -3.7e28, is the
  // missing-value mark, here in X of marker 2 in frame 2.
  std::string dudozazer = NdiAnalogFile(2, 0, 2, 100.0f, {1, 2, 3, 4, 5, 6, 7, 8, 9, -3.7e28f, 11, 12});
  std::string mri;
  // Each bone gives 12 numbers, nine of rotation and three of position, so a line holds 36. The
  // blank goes only between bones, leaving none at the start of the line.
  for (int bone = 0; bone < 3; ++bone) mri += std::string(bone ? " " : "") + "1 0 0 0 1 0 0 0 1 10 20 30";
  return {
      {"importers_ndi", "dudozazer.dat", dudozazer},
      {"importers_ndi", "v1_analog.dat", NdiAnalogFile(2, 2, 3, 200.0f, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12})},
      {"importers_ndi", "aurora.ndi", "00 1 0 0 0 10 20 30 0.2 x 0x0100\n01 0 1 0 0 1 2 3 0.3 x 0x0100\n"
                                      "00 MISSING x 0x0114\n01 0 0 1 0 1 2 3 0.4 x 0x0114\n"},
      {"importers_ndi", "tool.txt", "Port Tool Info T1 A B C\nline\nFrame\tQ0\tQx\tQy\tQz\tTx\tTy\tTz\tError\tState\n"
                                    "100\t1\t0\t0\t0\t10\t20\t30\t0.1\tOK\n110\tMISSING\t\t\t\t\t\t\t\tOK\n"},
      {"importers_ndi", "names.ndo", "[EXPERIMENT]\nNumberOfMarkers=2\nNumberOfOdaus=1\n[Marker 1]\nMarkerName=Heel\n"
                                     "[ODAU1_A0]\nDescription=Hip\n"},
      {"importers_tracked_items", "items.rw3",
       "[Units]\ncm\n[Sample Rate]\n120\n[Samples]\n2\n[Items]\n1\n[Subitems]\n9\n[Data]\nPelvis|s\n"
       "10\t20\t30\t1\t0\t0\t0\t1\t0\n11\t21\t31\t1\t0\t0\t0\t1\t0\n"},
      {"importers_tracked_items", "knee.dat", mri + "\n" + mri + "\r\n"},
      {"importers_binary_analog", "two_channels.anb",
       AnbFile(200, {"EMG", "emg"}, {10000, 2500}, {1, -1, 2, -2, 3, -3, 4, -4})},
      {"importers_binary_analog", "datapac.pbr", DatapacHeaderBytes({"Knee", ""}, {3, 1}, 0)},
      {"importers_bioware", "two_plates.dat", BioWareFile(2, 10, 1000.0, 2)},
      {"importers_bioware", "version1.dat", BioWareFile(1, 4, 500.0, 1)},
      {"importers_son", "adc_and_event.smr",
       SonFile({SonChannel{"EMG", 1, 100, 6553.6f, 0.5f, {{0, Ramp(0, 20)}, {3000, Ramp(100, 10)}}},
                SonChannel{"Keys", 3, 100, 1.0f, 0.0f, {}}})},
      {"importers_lab_text", "rows.anc", "a\nb\nc\nNAME\tLeft\tRight\nRATE\t1000\t1000\nRANGE\t10\t10\n0\t1\t2\n0\t3\t4\n"},
      {"importers_lab_text", "time.anc", "\"time\"\t\"EMG\"\n0.00\t1\n0.01\t2\n0.02\t3\n"},
      // A trigger record carrying its first value against its version.
      {"importers_bioware", "trigger_layout.dat", BioWareFile(2, 4, 100.0, 1, 1, true)},
  };
}

// A file that cannot be opened gives an empty string, not an error, so the caller checks first
// that it exists.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  // Stream buffer iterators take every byte, blanks and line ends included, where formatted
  // reading would skip them.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(VendorFuzzSeeds, AreSmallFilesTheReadersTake) {
  kw::platform::ScriptedUserInterface ui;
  const std::vector<Seed> seeds = Seeds();
  // Only the presence of the variable counts, not its value.
  if (std::getenv("KESTROVA_WRITE_FUZZ_SEEDS") != nullptr) {
    for (const Seed& seed : seeds) {
      fs::create_directories(kSeeds / seed.target);
      // The stream is a temporary, closed at the end of the statement, so the comparison below
      // reads complete files. Binary mode keeps the bare line feeds and the CR LF of knee.dat as
      // they are.
      std::ofstream(kSeeds / seed.target / seed.name, std::ios::binary) << seed.bytes;
    }
  }
  for (const Seed& seed : seeds) {
    const fs::path path = kSeeds / seed.target / seed.name;
    // A missing file ends the test here, before any parser runs.
    ASSERT_TRUE(fs::exists(path)) << path;
    const std::string bytes = ReadAll(path);
    EXPECT_EQ(bytes, seed.bytes) << path << " is not what the writer makes";
    EXPECT_LT(bytes.size(), 4096u) << path;
  }
  // Each seed is read whole by its reader.
  std::string error;
  kw::importers::DudozazerRecording markers;
  EXPECT_TRUE(kw::importers::ParseDudozazerFile(seeds[0].bytes, markers, error)) << error;
  kw::importers::NdiAnalogHeader header;
  EXPECT_TRUE(kw::importers::ParseNdiAnalogHeader(seeds[1].bytes, header, error)) << error;
  kw::importers::AuroraRecording aurora;
  EXPECT_TRUE(kw::importers::ParseAuroraText(seeds[2].bytes, aurora, error)) << error;
  EXPECT_TRUE(kw::importers::ParseAuroraToolText(seeds[3].bytes, 0.01f).headerOk);
  EXPECT_EQ(kw::importers::ReadNdoNames(seeds[4].bytes, 10).channels.size(), 1u);
  kw::importers::SkillTechRecording items;
  EXPECT_TRUE(kw::importers::ParseSkillTechText(seeds[5].bytes, items, error)) << error;
  kw::importers::MriKneePoses poses;
  EXPECT_TRUE(kw::importers::ParseMriKneeText(seeds[6].bytes, poses, error)) << error;
  kw::importers::AnbFile anb;
  kw::importers::AnbRefusal refusal;
  EXPECT_TRUE(kw::importers::ParseAnbFile(seeds[7].bytes, anb, refusal)) << refusal.text;
  kw::importers::DatapacHeader datapac;
  EXPECT_TRUE(kw::importers::ParseDatapacHeader(seeds[8].bytes, datapac, error)) << error;
  for (size_t i : {size_t{9}, size_t{10}, size_t{14}}) {
    // A new document for each seed, so nothing loaded from one can help the next to pass.
    kw::importers::CBioWareforWindowsDoc document;
    EXPECT_TRUE(document.Load(seeds[i].bytes, error)) << error;
  }
  kw::importers::SonFileReader son;
  // Success is 0 here, unlike the parsers that return true.
  EXPECT_EQ(son.OpenBytes(seeds[11].bytes, error), 0) << error;
  kw::importers::QuenvarFile anc;
  for (size_t i : {size_t{12}, size_t{13}}) EXPECT_TRUE(kw::importers::ParseQuenvarText(seeds[i].bytes, 100, anc, error)) << error;
}

}  // namespace
