/*
 * Saves a filled workspace to disk, reads it back and compares sorted snapshots of the global data
 * table, for both the .kwo and .kwz extensions. State lives in shared globals (data table, file
 * list, report, recalc pipeline, tree graphs), so each test builds a fixture first, and the round
 * trip empties the workspace before it reopens the file. Other tests cut, flip or patch the saved
 * bytes, then check the result of the open, the message boxes and what is left in the workspace.
 * The last one makes a save fail and looks at the files on disk.
 */
#include <algorithm>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <tuple>

#include "document_fixture.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/pipeline.h"
#include "platform/runtime_class.h"
#include "workspace/document/report_section.h"
#include "workspace/document/tree_graphs.h"
#include "workspace/workspace_history.h"

namespace {
using WorkspaceRowKey =
    std::tuple<std::string, int, std::string, std::string, bool, int32_t, float, std::vector<float>>;

// Copies the values of each row in every slot, LAST_SLOT included, so a snapshot stays valid after
// the workspace is cleared. Sorting lets two snapshots match even if the table holds its rows in
// another order. Samples must not hold NaN, which never equals itself and would make equal tables
// differ.
std::vector<WorkspaceRowKey> WorkspaceTableRows() {
  std::vector<WorkspaceRowKey> rows;
  for (const auto& entry : g_pDataTable->FileEntries) {
    for (SignalType type = SignalTypes::FIRST_SLOT; type <= SignalTypes::LAST_SLOT; ++type) {
      for (const auto& row : *entry->Slot(type)) {
        rows.emplace_back(row->fileName, row->type, row->signalName, row->folder, row->processed, row->componentsUsed,
                          row->rate, row->samples);
      }
    }
  }
  std::sort(rows.begin(), rows.end());
  return rows;
}

// Gives an empty string when the file cannot be opened, so a missing file shows up only in the
// caller's comparison.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  // The temporary stream is closed at the end of this statement, so the bytes are written out
  // before the caller opens the file; earlier content is replaced.
  std::ofstream(path, std::ios::binary) << bytes;
}

// The data tree's graphs: a marker's Z in the first pane, a processed angle zoomed in the second.
std::vector<kw::document::TreeGraphSignal> TreeGraphsOfTheWorkspace() {
  // The two entries differ in all eight fields, so a swapped or lost value shows in the
  // comparison.
  return {{SignalTypes::TARGET, false, "", "LHEE", 2, 0, 0.0f, 0.0f},
          {SignalTypes::LINK_MODEL_BASED, true, "Smooth", "RKNEE_ANGLE", 0, 1, 0.5f, 1.25f}};
}

// A workspace of three trials with tags, global signals, report settings and a recalc command.
void FillWorkspace(DocumentFixture& f) {
  f.AddTrial("/data/walk01.c3d", 120, {"Walk", "Left"});
  f.AddTrial("/data/walk02.c3d", 90, {"Walk"});
  f.AddTrial("/data/run01.c3d", 60, {"Run"});
  DocumentFixture::AddRow("GLOBAL", "MEAN_KNEE", SignalTypes::METRIC, 3, 101, 0.25f, true, "Means");
  DocumentFixture::AddRow("GLOBAL", "SPEED", SignalTypes::METRIC, 1, 1, 1.5f);
  DocumentFixture::AddRow("/data/walk01.c3d", "LHEE", SignalTypes::TARGET, 3, 120, 0.75f, true);
  g_pDataTable->UseProcessedAnalogs = 1;
  g_pDataTable->UseProcessedForces = 1;
  // Two of the three trials carry this tag, hence the 2 selected names the round trip expects.
  g_pWorkspaceFileList->SetSelection("Walk", false);
  g_pReport->pageTitles = {"", "Kinematics", "Kinetics"};
  g_pReport->pageItemCounts = {0, 4, 2};
  g_pReport->pageTagLine2 = "Lab B";
  g_pReport->modePageRects = {{0, 0, 15120, -11520}};
  g_pReport->modeLandscape = {true};
  std::string text = "Compute_Model_Based_Data\n/RESULT_NAME=KNEE\n;";
  g_pRecalcPipeline->Commands.push_back(CreateCommandFromText(text));
  kw::document::TreeGraphs().entries = TreeGraphsOfTheWorkspace();
}
}  // namespace

// The parameter is the extension put on the file name; each TEST_P body runs once for each value.
class WorkspaceRoundTrip : public ::testing::TestWithParam<const char*> {};

// The names keep the list's order and are compared unsorted, so a reload must also restore the
// order of the selection.
std::vector<std::string> SelectedNames() {
  std::vector<std::string> names;
  for (int32_t i = 0; i < g_pWorkspaceFileList->GetSelectedCount(); ++i) names.push_back(g_pWorkspaceFileList->GetSelectedName(i));
  return names;
}

TEST_P(WorkspaceRoundTrip, SavesAndReloadsEqual) {
  // Locals are destroyed in reverse order, so this one outlives the fixture and its cleanup.
  StoredTrialClass storedTrials;
  DocumentFixture f;
  FillWorkspace(f);
  const std::vector<WorkspaceRowKey> before = WorkspaceTableRows();
  const std::vector<std::string> selected = SelectedNames();
  ASSERT_EQ(selected.size(), 2u);
  const std::string path = f.temp.Path(std::string("walks") + GetParam());
  ASSERT_TRUE(f.document->SaveWorkspaceFile(path)) << (f.ui.boxes.empty() ? "" : f.ui.boxes.back().text);
  EXPECT_FALSE(f.document->IsModified());
  EXPECT_TRUE(std::filesystem::exists(path + ".kwx"));
  const int32_t historyCount = WorkspaceHistory().GetCount();
  ASSERT_GE(historyCount, 1);
  EXPECT_EQ(WorkspaceHistory().paths.back(), path);

  f.document->ClearWorkspace();
  // Proves that the clear really changed the table; otherwise the equality after the reload could
  // pass on leftover rows.
  EXPECT_NE(WorkspaceTableRows(), before);
  // These report fields are emptied by hand, so the values checked after the open must come from
  // the file.
  g_pReport->pageTagLine2.clear();
  g_pReport->pageTitles.clear();
  ASSERT_TRUE(f.document->OnOpenDocument(path)) << (f.ui.boxes.empty() ? "" : f.ui.boxes.back().text);
  EXPECT_EQ(WorkspaceTableRows(), before);
  ASSERT_EQ(g_pWorkspaceFileList->GetRegisteredFileCount(), 3);
  ZIdCapDataFile* walk = g_pWorkspaceFileList->FindFile("/data/walk01.c3d");
  ASSERT_NE(walk, nullptr);
  EXPECT_EQ(walk->m_Tags, (std::vector<std::string>{"Walk", "Left"}));
  EXPECT_EQ(walk->m_FrameCount, 120);
  g_pWorkspaceFileList->SetSelection("Walk", false);
  EXPECT_EQ(SelectedNames(), selected);
  EXPECT_EQ(g_pDataTable->UseProcessedAnalogs, 1);
  EXPECT_EQ(g_pDataTable->UseProcessedForces, 1);
  EXPECT_EQ(g_pReport->pageTagLine2, "Lab B");
  EXPECT_EQ(g_pReport->pageTitles, (std::vector<std::string>{"", "Kinematics", "Kinetics"}));
  EXPECT_EQ(g_pReport->modePageRects.at(0), (ReportPageRect{0, 0, 15120, -11520}));
  ASSERT_EQ(g_pRecalcPipeline->Commands.size(), 1u);
  // Only a part of the text is looked for, so the command may be written back with other spacing
  // or layout.
  EXPECT_NE(g_pRecalcPipeline->Commands[0]->GetScriptText().find("KNEE"), std::string::npos);
  EXPECT_EQ(WorkspaceHistory().paths.at(0), path);
  // Without a data tree (a batch run) the graphs read are kept for the next save.
  EXPECT_EQ(kw::document::TreeGraphs().entries, TreeGraphsOfTheWorkspace());
  // The streamed text is evaluated only when the check fails, which means a box exists, so front()
  // is not called on an empty list.
  EXPECT_TRUE(f.ui.boxes.empty()) << f.ui.boxes.front().text;

  // The file's bytes, given from memory, read the same.
  std::ifstream in(path, std::ios::binary);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  f.document->ClearWorkspace();
  ASSERT_TRUE(f.document->OnOpenDocumentBytes(path, bytes));
  EXPECT_EQ(WorkspaceTableRows(), before);
  EXPECT_EQ(g_pWorkspaceFileList->GetRegisteredFileCount(), 3);
}

INSTANTIATE_TEST_SUITE_P(BothFlavours, WorkspaceRoundTrip, ::testing::Values(".kwo", ".kwz"));

// A damaged file changes nothing in the open workspace and says why.
TEST_P(WorkspaceRoundTrip, DamagedFileLeavesTheWorkspaceAsItWas) {
  StoredTrialClass storedTrials;
  DocumentFixture f;
  FillWorkspace(f);
  const std::string path = f.temp.Path(std::string("good") + GetParam());
  ASSERT_TRUE(f.document->SaveWorkspaceFile(path));
  const std::string bytes = ReadBytes(path);
  // The two readers word an early end differently; this picks the text expected below.
  const bool raw = std::string(GetParam()) == ".kwz";

  // The open workspace now differs from the saved one: a single trial, kept.c3d. Anything taken
  // over from a damaged file would show as other rows or a file count other than 1.
  f.document->ClearWorkspace();
  f.AddTrial("/data/kept.c3d", 10, {"Kept"});
  // Cleared so that the false expected after each refused open shows that the attempt did not set
  // it.
  f.document->SetModifiedFlag(false);
  const std::vector<WorkspaceRowKey> before = WorkspaceTableRows();
  const std::string damaged = f.temp.Path(std::string("damaged") + GetParam());
  // The cuts run from near the start to one missing byte, which must be refused too. The sizes are
  // unsigned, so the subtractions need a file longer than 30 bytes.
  for (size_t cut : {size_t{14}, size_t{40}, bytes.size() / 3, bytes.size() / 2, bytes.size() - 30, bytes.size() - 1}) {
    SCOPED_TRACE(cut);
    WriteBytes(damaged, bytes.substr(0, cut));
    f.ui.boxes.clear();
    EXPECT_FALSE(f.document->OnOpenDocument(damaged));
    // One message: the file and the reader's reason, the end of the file or a count it cut short.
    ASSERT_EQ(f.ui.boxes.size(), 1u);
    const std::string& text = f.ui.boxes.back().text;
    const std::string opening = "Error! The workspace " + damaged + " was not opened (";
    const std::string closing = "); the workspace is unchanged.";
    ASSERT_EQ(text.rfind(opening, 0), 0u) << text;
    // Without this check a short text would make the subtractions below wrap around.
    ASSERT_GE(text.size(), opening.size() + closing.size());
    ASSERT_EQ(text.substr(text.size() - closing.size()), closing) << text;
    const std::string reason = text.substr(opening.size(), text.size() - opening.size() - closing.size());
    const std::string ending = ": the file ends early or the count is damaged";
    const bool cutCount = reason.rfind("the count of ", 0) == 0 && reason.size() > ending.size() &&
                          reason.substr(reason.size() - ending.size()) == ending;
    EXPECT_TRUE(cutCount || reason == (raw ? "ERROR - Attempting to read past EOF" : "End of File reached Unexpectedly"))
        << text;
    EXPECT_EQ(WorkspaceTableRows(), before);
    EXPECT_EQ(g_pWorkspaceFileList->GetRegisteredFileCount(), 1);
    EXPECT_FALSE(f.document->IsModified());
  }
  // Flipped bytes never crash; a read that fails changes nothing and says why in one message.
  for (size_t at = 14; at < bytes.size(); at += bytes.size() / 23 + 1) {
    std::string flipped = bytes;
    flipped[at] = static_cast<char>(~flipped[at]);
    WriteBytes(damaged, flipped);
    f.ui.boxes.clear();
    if (!f.document->OnOpenDocument(damaged)) {
      EXPECT_EQ(WorkspaceTableRows(), before) << at;
      ASSERT_EQ(f.ui.boxes.size(), 1u) << at;
      EXPECT_EQ(f.ui.boxes[0].text.rfind("Error! The workspace " + damaged + " was not opened (", 0), 0u)
          << f.ui.boxes[0].text;
    } else {
      // A flip inside plain data can still give a readable file, which then replaces the
      // workspace; the kept trial is rebuilt so that the next pass starts from the state in the
      // snapshot.
      f.document->ClearWorkspace();
      f.AddTrial("/data/kept.c3d", 10, {"Kept"});
    }
  }
}

// The data tree's graphs end the file: a file without them (written before they were kept, or by
// another program) opens with none, and one cut inside them is refused.
TEST_P(WorkspaceRoundTrip, TheTreesGraphsAreTheLastRecordsAndMayBeMissing) {
  StoredTrialClass storedTrials;
  DocumentFixture f;
  FixedSaveTime fixedTime;  // the two saves compared byte for byte
  FillWorkspace(f);
  kw::document::TreeGraphs().entries.clear();
  const std::string path = f.temp.Path(std::string("none") + GetParam());
  ASSERT_TRUE(f.document->SaveWorkspaceFile(path));
  const std::string none = ReadBytes(path);
  kw::document::TreeGraphs().entries = TreeGraphsOfTheWorkspace();
  ASSERT_TRUE(f.document->SaveWorkspaceFile(path));
  const std::string two = ReadBytes(path);
  // The empty list is one count record of ten bytes.
  const std::string without = none.substr(0, none.size() - 10);
  // Also guards the next step: mismatch reads as many bytes from the second save as the shortened
  // first one holds.
  ASSERT_GT(two.size(), none.size());
  const auto differ = std::mismatch(without.begin(), without.end(), two.begin()).first - without.begin();
  ASSERT_EQ(differ, static_cast<std::ptrdiff_t>(without.size())) << "the second save differs at byte " << differ;
  const std::string read = f.temp.Path(std::string("read") + GetParam());
  // What tells a missing list from a damaged one is whether any byte follows the shared part: the
  // first case stops exactly there and opens, the fourth goes 3 bytes further and is refused.
  struct Case {
    const char* what;
    std::string bytes;
    bool opens;
    size_t graphs;
  } cases[] = {{"without the list", without, true, 0},
               {"with the empty list", none, true, 0},
               {"with two graphs", two, true, 2},
               {"cut inside the first record's head", without + two.substr(without.size(), 3), false, 0},
               {"cut inside a name", two.substr(0, two.size() - 40), false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs an empty start: the fourth expects 0 graphs and 0 files although the third
    // left 2 and 3, and its own open is refused.
    f.document->ClearWorkspace();
    WriteBytes(read, c.bytes);
    f.ui.boxes.clear();
    EXPECT_EQ(f.document->OnOpenDocument(read), c.opens) << (f.ui.boxes.empty() ? "" : f.ui.boxes.back().text);
    EXPECT_EQ(kw::document::TreeGraphs().entries.size(), c.graphs);
    EXPECT_EQ(g_pWorkspaceFileList->GetRegisteredFileCount(), c.opens ? 3 : 0);
  }
}

TEST(WorkspaceFile, WrongKindAndWrongMagicAreRefused) {
  DocumentFixture f;
  f.AddTrial("/data/a.c3d", 5);
  const std::string path = f.temp.Path("template.kwo");
  f.document->m_bReportTemplate = true;
  ASSERT_TRUE(f.document->SaveWorkspaceFile(path));
  // The flag was on only during the save, so the file is stored as a report template and this
  // ordinary open has to refuse it.
  f.document->m_bReportTemplate = false;
  f.ui.boxes.clear();
  EXPECT_FALSE(f.document->OnOpenDocument(path));
  ASSERT_EQ(f.ui.boxes.size(), 1u);
  EXPECT_EQ(f.ui.boxes[0].text, "Error! The workspace " + path +
                                    " was not opened (ERROR! - To open a report template, use Open Report Template from "
                                    "the File menu); the workspace is unchanged.");
  EXPECT_EQ(g_pWorkspaceFileList->GetRegisteredFileCount(), 1);

  WriteBytes(f.temp.Path("bad.kwo"), "NOTAKWOFILE and more bytes");
  f.ui.boxes.clear();
  EXPECT_FALSE(f.document->OnOpenDocument(f.temp.Path("bad.kwo")));
  ASSERT_EQ(f.ui.boxes.size(), 1u);
  EXPECT_EQ(f.ui.boxes[0].text, "This is not a Brevant Formatted File");
}

TEST(WorkspaceFile, NewerVersionWarnsAndReads) {
  DocumentFixture f;
  f.AddTrial("/data/a.c3d", 5);
  const std::string path = f.temp.Path("newer.kwo");
  ASSERT_TRUE(f.document->SaveWorkspaceFile(path));
  std::string bytes = ReadBytes(path);
  const int32_t newer = 20130531;
  // Overwrites the four version bytes at offset 10 in place, in the machine's byte order; the
  // length and all other bytes stay the same.
  std::memcpy(bytes.data() + 10, &newer, 4);
  WriteBytes(path, bytes);
  f.ui.boxes.clear();
  EXPECT_TRUE(f.document->OnOpenDocument(path));
  ASSERT_EQ(f.ui.boxes.size(), 1u);
  EXPECT_EQ(f.ui.boxes[0].text.rfind("Warning!   The file being opened was saved with a newer version", 0), 0u);
}

// A save that fails leaves the old file whole and leaves no temporary file behind.
class FailingItem : public KWObject, public IWorkspaceReportItem {
 public:
  KW_DECLARE_DYNCREATE(FailingItem);
  // One record is written before the throw, so the save breaks off with output already produced.
  void Serialize(CArchive& ar) override {
    ArchiveWriteIntRecord(ar, 1, 20110101);
    throw CArchiveException(CArchiveException::generic, "x");
  }
  // The raw format reports failure through the return value instead of an exception, so the two
  // extensions cover both ways a save can fail.
  bool SerializeRaw(CRawStream& stream) override { return stream.Fail("Fatal Write Error"); }
  void SerializeTemplate(CArchive&) override {}
  void SerializeTemplateRaw(CRawStream&) override {}
};
KW_IMPLEMENT_DYNCREATE(FailingItem, KWObject)

TEST_P(WorkspaceRoundTrip, FailedSaveKeepsTheOldFile) {
  DocumentFixture f;
  FillWorkspace(f);
  const std::string path = f.temp.Path(std::string("keep") + GetParam());
  ASSERT_TRUE(f.document->SaveWorkspaceFile(path));
  const std::string old = ReadBytes(path);

  // This registration is global. The check before it is cleared again uses EXPECT, which does not
  // leave the test early, so later tests do not inherit the failing class.
  kw::workspace::SetItemClass(kw::workspace::kTextItem, RUNTIME_CLASS(FailingItem));
  f.document->m_ObjList.Add(new FailingItem);
  f.document->SetModifiedFlag(true);
  f.ui.boxes.clear();
  EXPECT_FALSE(f.document->SaveWorkspaceFile(path));
  kw::workspace::SetItemClass(kw::workspace::kTextItem, nullptr);
  EXPECT_FALSE(f.ui.boxes.empty());
  EXPECT_EQ(ReadBytes(path), old);
  // The changes are still unsaved, so the flag must survive the failed save.
  EXPECT_TRUE(f.document->IsModified());
  int files = 0;
  // Counts the regular files directly in the folder; a temporary file left by the failed save
  // would make it 4.
  for (const auto& entry : std::filesystem::directory_iterator(f.temp.Path())) files += entry.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 3);  // settings, the workspace and its index
}
