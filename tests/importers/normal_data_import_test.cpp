/*
 * Checks the normal data reader in three stages: picking a word out of a line, parsing a whole
 * text into a NormalDataTable, and importing a file as a signal of the global data table. The
 * parse tests need no files; where they reuse one table, each successful parse must replace the
 * frames, samples and warnings of the parse before. samples is one flat list, row after row, in
 * which a missing value still takes its place. The import tests share a fixture that swaps in its
 * own table and writes into a temporary folder.
 */
#include "importers/normal_data_import.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/data_table.h"
#include "data/row.h"
#include "data/signal_types.h"
#include "data/fake_workspace.h"
#include "data/missing_marker.h"

namespace {

using kw::data::testing::FakeWorkspace;
using namespace kw::importers;

using kw::data::testing::m;

// Words count from 0, and runs of blanks before or between them are skipped. An index past the
// last word, or a negative one, gives an empty string. A tab does not split here: "1\t2" stays one
// word.
TEST(NormalData, GetNthWord) {
  struct Case {
    std::string line;
    int n;
    std::string word;
  };
  const Case cases[] = {
      {"  12 abc  7", 0, "12"},
      {"  12 abc  7", 1, "abc"},
      {"  12 abc  7", 2, "7"},
      {"  12 abc  7", 3, ""},
      {"1\t2 3", 0, "1\t2"},
      {"1\t2 3", 1, "2"},
      {"", 0, ""},
      {"x", -1, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(GetNthWord(c.line, c.n), c.word) << c.line << " " << c.n;
}

TEST(NormalData, ParsesHeaderAndDataLines) {
  NormalDataTable table;
  // The header is the first line that is not empty. Its second number, 2, leaves out the abscissa,
  // so a row holds 1 + 2 = 3 floats.
  ASSERT_TRUE(ParseNormalData("\n\n3 2 0\n0 1.5 2.5\n50 3\n100 4 5\n", table));
  EXPECT_EQ(table.frames, 3);
  EXPECT_EQ(table.floatsPerFrame, 3);
  // A line of blanks one field short places none of its values (which is absent is not known), said.
  EXPECT_EQ(table.samples, (std::vector<float>{0, 1.5f, 2.5f, m, m, m, 100, 4, 5}));
  EXPECT_EQ(table.warnings,
            (std::vector<std::string>{"1 row holds fewer than the 3 fields of a whole row (line 5): "
                                      "blanks alone cut it, so that no value's column is known, and "
                                      "all its values are missing."}));

  // A word that is no number is missing, and so is an empty cell between tabs, said in a warning;
  // missing lines are not invented.
  ASSERT_TRUE(ParseNormalData("4\t1\t0\r\n7 8\r\nabc 9\r\n\t10\r\n", table));
  EXPECT_EQ(table.frames, 3);
  // The leading tab of the last line marks an empty first cell, so 10 stays in the second column.
  // Unlike the short row cut by blanks above, the place of its value is known.
  EXPECT_EQ(table.samples, (std::vector<float>{7, 8, m, 9, m, 10}));
  EXPECT_EQ(table.warnings,
            (std::vector<std::string>{"2 values are missing: 1 is empty (the first on line 4) and 1 "
                                      "is no number (the first \"abc\", line 3)."}));

  // The program's own export counts the abscissa among its columns: every line holds the count.
  ASSERT_TRUE(ParseNormalData("3 3 0\n1 0.5 -0.25\n2 1.5 1.25\n3 2.5 2.25\n", table));
  // With "3 3 0" and three words in each line the header's count already includes the abscissa;
  // adding one more would make every row look short.
  EXPECT_EQ(table.floatsPerFrame, 3);
  EXPECT_EQ(table.samples, (std::vector<float>{1, 0.5f, -0.25f, 2, 1.5f, 1.25f, 3, 2.5f, 2.25f}));
  EXPECT_TRUE(table.warnings.empty());

  // Tabs separate words too; a number ends at the tab inside its word.
  ASSERT_TRUE(ParseNormalData("1 2\n5\t6 7\n", table));
  EXPECT_EQ(table.samples, (std::vector<float>{5, 6, 7}));

  // A header count is a whole count: text, a decimal comma or a leading number are refused.
  std::string error;
  EXPECT_FALSE(ParseNormalData("no numbers here\n1 2\n", table, error));
  // The upper bound is the largest 32-bit signed integer.
  EXPECT_EQ(error, "its row count \"no\" is no count (a whole number from 0 to 2147483647).");
  EXPECT_FALSE(ParseNormalData("3 2abc 0\n1 2\n", table, error));
  EXPECT_EQ(error, "its column count \"2abc\" is no count (a whole number from 0 to 2147483647).");
  for (const char* count : {"120,5", "0x10", "nan", "-3", "99999999999", "2.5"}) {
    EXPECT_FALSE(ParseNormalData("3 " + std::string(count) + " 0\n0 1.5 2.5\n50 3 3.5\n100 4 5\n", table, error)) << count;
    // The quotes belong to the searched text, so the error must name the whole word: "2.5", not a
    // leading 2.
    EXPECT_NE(error.find(std::string("\"") + count + "\""), std::string::npos) << error;
  }

  // Counts far beyond what the text can fill are refused: here 2000000001 floats for a row of two
  // numbers, below some 2e14 floats, a product that 32 bits cannot hold.
  EXPECT_FALSE(ParseNormalData("1 2000000000 0\n1 2\n", table));
  EXPECT_FALSE(ParseNormalData("2000000000 100000 0\n" + std::string(1000, '\n'), table));
}

// The path is cut at its last separator, a backslash included. A bare name gives an empty folder
// and processed false.
TEST(NormalData, PathGivesNameAndFolder) {
  std::string name, folder;
  bool processed = false;
  SplitNormalDataPath("X:\\Norms\\knee.p2d", name, folder, processed);
  EXPECT_EQ(name, "knee.p2d");
  EXPECT_EQ(folder, "X:\\Norms");
  EXPECT_TRUE(processed);
  SplitNormalDataPath("knee.avg", name, folder, processed);
  EXPECT_EQ(name, "knee.avg");
  EXPECT_EQ(folder, "");
  EXPECT_FALSE(processed);
}

// The import takes no table argument, so the fixture points g_pDataTable to a table of its own and
// every test starts with an empty one.
class NormalDataImport : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = g_pDataTable;
    g_pDataTable = &table_;
    // The process id keeps test processes that run at the same time out of each other's folder.
    dir_ = std::filesystem::temp_directory_path() / ("kestrova_normal_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    // The old pointer must come back before table_ is destroyed with the fixture, or the global
    // would point to a dead object.
    g_pDataTable = previous_;
    std::filesystem::remove_all(dir_);
  }
  std::string Write(const std::string& name, const std::string& text) {
    error.clear();
    const std::filesystem::path path = dir_ / name;
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // path is returned. A file of the same name is overwritten, which the second import below
    // relies on.
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }

  FakeWorkspace workspace_;
  CDataTable table_;
  CDataTable* previous_ = nullptr;
  std::filesystem::path dir_;
  std::string error;
};

TEST_F(NormalDataImport, AddsOneProcessedGlobalP2dSignal) {
  const std::string path = Write("knee.p2d", "3 2 0\n0 1.5 2.5\n50 3\n100 4 5\n");
  ASSERT_TRUE(ImportNormalDataFile(path, error)) << error;
  CRow* row = table_.FindSignal("GLOBAL", "knee.p2d", SignalTypes::P2D, true, dir_.string());
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->componentsStored, 3);
  EXPECT_EQ(row->componentsUsed, 3);
  EXPECT_EQ(row->GetFrameCount(), 3);
  // Frames count from 1 here: frame 2 is the short line "50 3", whose values are all missing.
  // Counted from 0 it would be "100 4 5".
  EXPECT_EQ(row->GetValue(2, 2), m);
  EXPECT_GE(workspace_.modifiedCount, 1);
}

TEST_F(NormalDataImport, ImportingAgainReplacesTheSignal) {
  const std::string path = Write("hip.avg", "1 1 0\n0 1\n");
  ASSERT_TRUE(ImportNormalDataFile(path, error)) << error;
  Write("hip.avg", "2 2 0\n0 5 6\n1 7 8\n");
  // Taken between the two imports, so that the check below sees the second import's own change.
  const int modified = workspace_.modifiedCount;
  ASSERT_TRUE(ImportNormalDataFile(path, error)) << error;
  EXPECT_GT(workspace_.modifiedCount, modified);
  CRow* row = table_.FindSignal("GLOBAL", "hip.avg", SignalTypes::P2D, true, dir_.string());
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->samples, (std::vector<float>{0, 5, 6, 1, 7, 8}));
  int32_t entry = 0;
  ASSERT_TRUE(table_.FindFileEntry("GLOBAL", entry));
  // Finding the signal would not rule out a second copy beside it; the size of the slot does.
  EXPECT_EQ(table_.FileEntries[static_cast<std::size_t>(entry)]->TypeSlots[SignalTypes::P2D].size(), 1u);
}

TEST_F(NormalDataImport, MissingFileChangesNothing) {
  const int modified = workspace_.modifiedCount;
  EXPECT_FALSE(ImportNormalDataFile((dir_ / "absent.p2d").string(), error));
  EXPECT_FALSE(error.empty());
  // A path that exists but is a folder is refused like an absent file.
  EXPECT_FALSE(ImportNormalDataFile(dir_.string(), error));
  EXPECT_EQ(workspace_.modifiedCount, modified);
  EXPECT_EQ(table_.FindSignal("GLOBAL", "absent.p2d", SignalTypes::P2D, true, dir_.string()), nullptr);
}

}  // namespace

// Normal data of another laboratory's program: decimal commas, semicolons between the values, a
// byte-order mark and CR LF ends, and a last line that the end of the file cuts (left out, with a
// warning that quotes it).
TEST(NormalData, OtherLaboratoriesFilesGiveTheirOwnValues) {
  const struct {
    const char* what;
    std::string text;
    int frames;
    bool warned;
  } cases[] = {
      {"blanks and decimal commas", "3 2 0\n0 1,5 2,25\n50 3,5 -4,75\n100 4 5,5\n", 3, false},
      {"semicolons and decimal commas", "3;2;0\n0;1,5;2,25\n50;3,5;-4,75\n100;4;5,5\n", 3, false},
      {"byte-order mark and CR LF", "\xEF\xBB\xBF" "3 2 0\r\n0 1.5 2.25\r\n50 3.5 -4.75\r\n100 4 5.5\r\n", 3, false},
      {"a number cut by the end of the file, short of a field", "4 2 0\n0 1.5 2.25\n50 3.5 -4.75\n100 4 5.5\n150 6",
       3, true},
      // A whole last row without its line end is kept.
      {"a whole last row without a line end", "4 2 0\n0 1.5 2.25\n50 3.5 -4.75\n100 4 5.5\n150 6 7.25", 4, true},
  };
  for (const auto& c : cases) {
    NormalDataTable table;
    ASSERT_TRUE(ParseNormalData(c.text, table)) << c.what;
    EXPECT_EQ(table.frames, c.frames) << c.what;
    // Only the first three rows are compared, since all cases share them; the fourth row of the
    // last case is judged by frames alone.
    EXPECT_EQ(std::vector<float>(table.samples.begin(), table.samples.begin() + std::min<size_t>(table.samples.size(), 9)),
              (std::vector<float>{0, 1.5f, 2.25f, 50, 3.5f, -4.75f, 100, 4, 5.5f}))
        << c.what;
    // The searched text stops after "150 6" without a closing quote, so it fits both the cut row
    // and the whole row "150 6 7.25". The emptiness test comes first, as warnings[0] needs an
    // entry.
    EXPECT_EQ(!table.warnings.empty() &&
                  table.warnings[0].find("without a line end, in the row of frame 4 (\"150 6") != std::string::npos &&
                  table.warnings[0].find(c.frames == 4 ? "and is kept" : "and is left out") != std::string::npos,
              c.warned)
        << c.what << ": " << (table.warnings.empty() ? "" : table.warnings[0]);
  }
}
