/*
 * Exercises the import of normal-data text files from the bottom up: splitting words, parsing text
 * into a table of floats, splitting a path, storing a parsed file as a signal in the data table,
 * and the GCD and PBR entry points that hand the work to an installed factory. The fixture points
 * the global g_pDataTable at a table of its own and makes a temporary folder, so the import reads
 * real files and the tests look the signal up in that table afterwards. Whether the document
 * changed is read from the workspace's modifiedCount.
 */
#include "data/normal_data_import.h"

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
#include "fake_workspace.h"
#include "missing_marker.h"

namespace {

using kw::data::testing::FakeWorkspace;

using kw::data::testing::m;

// Words count from 0 and are split at spaces, a run of spaces acting as one; a tab stays inside
// its word. An index past the end or below 0 gives an empty word.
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
  ASSERT_TRUE(ParseNormalData("\n\n3 2 0\n0 1.5 2.5\n50 3\n100 4 5\n", table));
  EXPECT_EQ(table.frames, 3);
  EXPECT_EQ(table.floatsPerFrame, 3);
  EXPECT_EQ(table.samples, (std::vector<float>{0, 1.5f, 2.5f, 50, 3, m, 100, 4, 5}));

  // A word that is no number repeats the last number read; missing lines are not invented.
  ASSERT_TRUE(ParseNormalData("4\t1\t0\r\n7 8\r\nabc\r\n", table));
  EXPECT_EQ(table.frames, 2);
  EXPECT_EQ(table.samples, (std::vector<float>{7, 8, 8, m}));

  // Tabs separate words too; a number ends at the tab inside its word.
  ASSERT_TRUE(ParseNormalData("1 2\n5\t6 7\n", table));
  EXPECT_EQ(table.samples, (std::vector<float>{5, 6, 7}));

  // The first line that is not blank counts as the header even without a number in it: 0 frames
  // and 0 + 1 floats, still a successful parse.
  ASSERT_TRUE(ParseNormalData("no numbers here\n1 2\n", table));
  EXPECT_EQ(table.frames, 0);
  EXPECT_EQ(table.floatsPerFrame, 1);

  // A size such as 2000000000 x 100001 exceeds a 32-bit integer, so the header has to be refused.
  EXPECT_FALSE(ParseNormalData("1 2000000000 0\n1 2\n", table));
  EXPECT_FALSE(ParseNormalData("2000000000 100000 0\n" + std::string(1000, '\n'), table));
}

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

class NormalDataImport : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = g_pDataTable;
    g_pDataTable = &table_;
    dir_ = std::filesystem::temp_directory_path() / ("kestrova_normal_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    // The global must let go of table_ here, since the fixture's members are destroyed after
    // TearDown.
    g_pDataTable = previous_;
    std::filesystem::remove_all(dir_);
  }
  std::string Write(const std::string& name, const std::string& text) {
    const std::filesystem::path path = dir_ / name;
    // Binary mode keeps line ends as given, and the temporary stream closes at the end of the
    // statement, so the file is complete before it is imported.
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }

  FakeWorkspace workspace_;
  CDataTable table_;
  CDataTable* previous_ = nullptr;
  std::filesystem::path dir_;
};

TEST_F(NormalDataImport, AddsOneProcessedGlobalP2dSignal) {
  const std::string path = Write("knee.p2d", "3 2 0\n0 1.5 2.5\n50 3\n100 4 5\n");
  ImportNormalDataFile(path);
  CRow* row = table_.FindSignal("GLOBAL", "knee.p2d", SignalTypes::P2D, true, dir_.string());
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->componentsStored, 3);
  EXPECT_EQ(row->componentsUsed, 3);
  EXPECT_EQ(row->GetFrameCount(), 3);
  EXPECT_EQ(row->GetValue(2, 2), m);
  EXPECT_GE(workspace_.modifiedCount, 1);
}

TEST_F(NormalDataImport, ImportingAgainReplacesTheSignal) {
  const std::string path = Write("hip.avg", "1 1 0\n0 1\n");
  ImportNormalDataFile(path);
  Write("hip.avg", "2 2 0\n0 5 6\n1 7 8\n");
  const int modified = workspace_.modifiedCount;
  ImportNormalDataFile(path);
  EXPECT_GT(workspace_.modifiedCount, modified);
  CRow* row = table_.FindSignal("GLOBAL", "hip.avg", SignalTypes::P2D, true, dir_.string());
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->samples, (std::vector<float>{0, 5, 6, 1, 7, 8}));
  int32_t entry = 0;
  ASSERT_TRUE(table_.FindFileEntry("GLOBAL", entry));
  // FindSignal would still succeed with a stale duplicate beside the new signal; the slot count of
  // 1 rules that out.
  EXPECT_EQ(table_.FileEntries[static_cast<std::size_t>(entry)]->TypeSlots[SignalTypes::P2D].size(), 1u);
}

TEST_F(NormalDataImport, MissingFileChangesNothing) {
  const int modified = workspace_.modifiedCount;
  ImportNormalDataFile((dir_ / "absent.p2d").string());
  ImportNormalDataFile(dir_.string());
  EXPECT_EQ(workspace_.modifiedCount, modified);
  EXPECT_EQ(table_.FindSignal("GLOBAL", "absent.p2d", SignalTypes::P2D, true, dir_.string()), nullptr);
}

// Stands in for the real readers and logs the order of their calls. The readers keep a plain
// pointer back to the factory, so it must outlive them.
class RecordingFactory : public IImporterFactory {
 public:
  struct Gcd : CGcdFile {
    RecordingFactory* owner;
    explicit Gcd(RecordingFactory* o) : owner(o) {}
    bool Read() override {
      owner->calls.push_back("gcd read");
      return true;
    }
  };
  struct Pbr : CRuntechBasedC3DFile {
    RecordingFactory* owner;
    explicit Pbr(RecordingFactory* o) : owner(o) {}
    bool Parse() override {
      owner->calls.push_back("pbr parse");
      return owner->parseOk;
    }
    std::string ErrorText() const override { return "bad header"; }
    bool ReadData() override {
      owner->calls.push_back("pbr read");
      return true;
    }
  };
  std::unique_ptr<CGcdFile> MakeGcdFile(CDataTable&, const std::string& path) override {
    calls.push_back("gcd " + path);
    return std::make_unique<Gcd>(this);
  }
  std::unique_ptr<CRuntechBasedC3DFile> MakeRuntechBasedC3DFile(CDataTable&, const std::string& path,
                                                                int32_t importer) override {
    calls.push_back("pbr " + path + " " + std::to_string(importer));
    return std::make_unique<Pbr>(this);
  }
  std::vector<std::string> calls;
  bool parseOk = true;
};

TEST_F(NormalDataImport, GcdAndPbrEntryPointsRunTheReaders) {
  RecordingFactory factory;
  IImporterFactory* previous = kw::data::SetImporterFactory(&factory);
  EXPECT_TRUE(ImportGcdFile("a.gcd"));
  EXPECT_TRUE(ImportPbrFile("b.pbr"));
  factory.parseOk = false;
  std::string reason;
  // A refused file answers false with the reader's reason and leaves the document unmodified.
  EXPECT_FALSE(ImportPbrFile("c.pbr", &reason));
  EXPECT_EQ(reason, "bad header");
  kw::data::SetImporterFactory(previous);
  EXPECT_FALSE(ImportGcdFile("d.gcd", &reason));
  EXPECT_EQ(reason, "no GCD reader is installed");
  // The list ends with the parse of c.pbr: a refused parse must not be followed by ReadData.
  EXPECT_EQ(factory.calls, (std::vector<std::string>{"gcd a.gcd", "gcd read", "pbr b.pbr 6", "pbr parse",
                                                     "pbr read", "pbr c.pbr 6", "pbr parse"}));
  // The two successful imports count one modification apiece; the refused file and the absent
  // reader add none.
  EXPECT_EQ(workspace_.modifiedCount, 2);
}

}  // namespace
