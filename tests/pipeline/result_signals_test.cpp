/*
 * Covers how commands find their source rows and obtain rows for their results. A small table is
 * filled with an original marker, a processed marker in a folder and a global metric, and lookups
 * are then made by file, signal index and resolved names. Finding alone returns null for a missing
 * row, while the result functions create what is needed from an existing source. The closing test
 * turns frame texts into frame numbers.
 */
#include <gtest/gtest.h>

#include "data/row.h"
#include "pipeline/result_signals.h"
#include "pipeline_fixture.h"
#include "workspace/workspace_fixture.h"

namespace {

// The table takes the rows, and the three pointers are kept so that tests can compare identity
// rather than content.
class ResultSignalsTest : public PipelineTest {
 protected:
  ResultSignalsTest() {
    workspace.ResetWorkspace();
    g_pDataTable = new CDataTable;  // the object list deletes it
    ZIdCapDataFile* file = workspace.Add("/data/a.c3d");
    file->m_FrameCount = 250;
    workspace.files->SetSelection("ALL_FILES", false);
    source = new CRow("/data/a.c3d", "LHEE", "", SignalTypes::TARGET, 0);
    // The rate and the two history entries give the result row something recognisable to take over
    // from its source.
    source->rate = 100.0f;
    source->history.resize(2);
    g_pDataTable->AddSignal(source);
    mine = new CRow("/data/a.c3d", "RHEE", "MyFolder", SignalTypes::TARGET, 1);
    g_pDataTable->AddSignal(mine);
    global = new CRow("GLOBAL", "Mass", "", SignalTypes::METRIC, 1);
    g_pDataTable->AddSignal(global);
  }
  // Names, processing flags and folders are matched by index, while the one type given here serves
  // every index. The flag and folder lists may be empty, as in the lookup of LHEE without flags.
  static ResolvedSignals Signals(std::vector<std::string> names, std::vector<bool> processed,
                                 std::vector<std::string> folders, SignalType type = SignalTypes::TARGET) {
    ResolvedSignals s;
    s.names = std::move(names);
    s.types = {type};
    s.processed = std::move(processed);
    s.folders = std::move(folders);
    return s;
  }
  WorkspaceFixture workspace;
  CRow* source = nullptr;
  CRow* mine = nullptr;
  CRow* global = nullptr;
};

}  // namespace

TEST_F(ResultSignalsTest, LookupsUseTheSelectedFileAndGlobalNames) {
  EXPECT_EQ(FindSelectedFileSignal(0, 0, Signals({"LHEE"}, {}, {})), source);  // no flags: ORIGINAL
  // Index 1 takes the second item of all three lists, so RHEE is searched as processed and in
  // MyFolder.
  EXPECT_EQ(FindSelectedFileSignal(0, 1, Signals({"LHEE", "RHEE"}, {false, true}, {"", "MyFolder"})), mine);
  // The prefix sends the search to the GLOBAL rows although a motion file is selected, and its
  // case does not matter.
  EXPECT_EQ(FindSelectedFileSignal(0, 0, Signals({"global::Mass"}, {true}, {""}, SignalTypes::METRIC)), global);
  EXPECT_EQ(FindSelectedFileSignal(0, 0, Signals({"NONE"}, {}, {})), nullptr);
}

// One file's lookups keep finding its rows while entries are added before it and while the file
// itself gains its entry, and find what the lookups by name find.
TEST_F(ResultSignalsTest, OneFilesLookupsFollowTheTableAsEntriesAreAdded) {
  const std::string file = "/data/a.c3d";
  // Made once before the table grows and used throughout, so anything it remembers about the
  // file's place has to stay right or be found again.
  FileSignalLookup rows(file);
  const ResolvedSignals signals = Signals({"LHEE", "RHEE", "NONE"}, {false, true, false}, {"", "MyFolder", ""});
  const ResolvedSignals metrics = Signals({"global::Mass"}, {true}, {""}, SignalTypes::METRIC);
  // Compares against the lookup by name after each change. Index 2 is a name that does not exist,
  // for which both must return null.
  const auto expectFound = [&] {
    for (size_t k = 0; k < 3; ++k) EXPECT_EQ(rows.Find(k, signals), FindFileSignal(file, k, signals)) << k;
    EXPECT_EQ(rows.Find(0, metrics), global);
  };
  expectFound();
  EXPECT_EQ(rows.Find(0, signals), source);
  EXPECT_EQ(rows.Find(1, signals), mine);
  // Entries named before and after it move its entry or not.
  for (const char* other : {"/a/first.c3d", "/data/0.c3d", "/z/last.c3d"}) {
    // In character order the first two names come before "/data/a.c3d" and the third after it, so
    // the file's entry is moved twice and then left alone.
    g_pDataTable->AddSignal(new CRow(other, "LHEE", "", SignalTypes::TARGET, 0));
    expectFound();
  }
  bool created = false;
  CRow* made = rows.FindOrAdd("LHEE_S", SignalTypes::TARGET, true, "", &created);
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(created);
  // Asking again returns the same row and sets the flag back to false, so a caller can tell a new
  // row from an old one.
  EXPECT_EQ(rows.FindOrAdd("LHEE_S", SignalTypes::TARGET, true, "", &created), made);
  EXPECT_FALSE(created);
  EXPECT_EQ(g_pDataTable->FindSignal(file, "LHEE_S", SignalTypes::TARGET, true, ""), made);

  // A file without an entry gains it with its first row; a GLOBAL name is found in GLOBAL.
  const std::string fresh = "/data/b.c3d";
  FileSignalLookup freshRows(fresh);
  // The file has no entry in the table yet; that is a normal miss, and it does not keep the global
  // metric from being found.
  EXPECT_EQ(freshRows.Find(0, signals), nullptr);
  EXPECT_EQ(freshRows.Find(0, metrics), global);
  CRow* first = freshRows.FindOrAdd("LHEE", SignalTypes::TARGET, false, "", &created);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(created);
  EXPECT_EQ(freshRows.Find(0, signals), first);
  // This name sorts between the two files, so it shifts the entry of b.c3d and not that of a.c3d.
  // Both lookups must still find their rows.
  g_pDataTable->AddSignal(new CRow("/data/a0.c3d", "LHEE", "", SignalTypes::TARGET, 0));
  EXPECT_EQ(freshRows.Find(0, signals), first);
  EXPECT_EQ(rows.Find(0, signals), source);
}

TEST_F(ResultSignalsTest, ResultsGoToThePROCESSEDTwin) {
  CRow* from = nullptr;
  CRow* result = nullptr;
  FindOrCreateResultSignal(0, 0, Signals({"LHEE"}, {false}, {""}), from, result);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(from, source);
  EXPECT_TRUE(result->processed);
  EXPECT_EQ(result->folder, "");
  EXPECT_EQ(result->rate, 100.0f);
  EXPECT_EQ(result->history.size(), 2u);
  // Rate and history length come from the source, but the samples are left for the command to
  // fill.
  EXPECT_TRUE(result->samples.empty());
  // Gives the row a wrong history length, to show that the next request returns the same row and
  // brings it back to the source's two entries.
  result->history.resize(5);
  CRow* again = nullptr;
  FindOrCreateResultSignal(0, 0, Signals({"LHEE"}, {false}, {""}), from, again);
  EXPECT_EQ(again, result);
  EXPECT_EQ(again->history.size(), 2u);

  // Works on the processed LHEE row made by the calls above, so it depends on them having run
  // first.
  FindOrCreateResultSignal(0, 0, Signals({"LHEE"}, {true}, {""}), from, again);
  EXPECT_EQ(from, again);  // a PROCESSED source is its own result
  // A processed row inside a folder is not its own result: the result goes to a row without a
  // folder.
  FindOrCreateResultSignal(0, 0, Signals({"RHEE"}, {true}, {"MyFolder"}), from, again);
  EXPECT_EQ(from, mine);
  EXPECT_EQ(again->folder, "");

  CRow* event = nullptr;
  // No such event label existed before, so a row returned here was created, and as original rather
  // than processed data.
  FindSignalAndEventLabel(0, 0, "LHS", Signals({"LHEE"}, {false}, {""}), from, event);
  ASSERT_NE(event, nullptr);
  EXPECT_EQ(event->type, SignalTypes::EVENT_LABEL);
  EXPECT_FALSE(event->processed);
  CRow* metric = nullptr;
  // Without a source row there is nothing to base a metric on, and the result stays null.
  FindSignalAndMetric(0, 0, "PEAK", Signals({"NONE"}, {false}, {""}), from, metric);
  EXPECT_EQ(metric, nullptr);
}

// "eof" stands for the file's frame count, 250 here, and is accepted in either case; an unknown
// file gives 0. Numbers are cut towards zero, so 12.9 gives 12 and -3.7 gives -3. Simple sums work
// too: EOF-10 is 250 - 10 = 240.
TEST_F(ResultSignalsTest, FrameTexts) {
  EXPECT_EQ(FrameFromValueText("eof", "/data/a.c3d", log), 250);
  EXPECT_EQ(FrameFromValueText("eof", "/data/none.c3d", log), 0);
  EXPECT_EQ(FrameFromValueText("12.9", "/data/a.c3d", log), 12);
  EXPECT_EQ(FrameFromValueText("-3.7", "/data/a.c3d", log), -3);
  EXPECT_EQ(FrameFromValueText("1e1", "/data/a.c3d", log), 10);
  EXPECT_EQ(FrameFromValueText("EOF-10", "/data/a.c3d", log), 240);
  EXPECT_EQ(FrameFromValueText("0", "/data/a.c3d", log), 0);
  EXPECT_TRUE(Logged("\tWarning! Result is not computed because 0  = DATA_NOT_FOUND"));

  std::vector<std::string> names;
  // ALL_FILES expands to the same file that is named next to it, and the name is kept once.
  ExpandFileNameListMotion({"ALL_FILES", "/data/a.c3d"}, names);
  EXPECT_EQ(names, std::vector<std::string>{"/data/a.c3d"});
}
