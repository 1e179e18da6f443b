// A workspace of C3D sample trials with tags, a selection and global signals, saved in both
// flavours and read back, and indexed as a library whose trials load on first use.
#include <gtest/gtest.h>

#include <fstream>
#include <tuple>

#include "data/c3d/c3d_file.h"
#include "document_fixture.h"
#include "workspace/document/workspace_library.h"
#include "workspace/workspace_model.h"

namespace {
namespace fs = std::filesystem;
// Root of the sample trials; a test is skipped unless all of the trials below are found here.
const fs::path kSamples = fs::path(KESTROVA_TESTDATA) / "c3d" / "c3d.org";
// The order matters: OpenTrials pairs the trials with its tags by position, and several tests take
// the second one as their source.
const std::vector<std::string> kTrials = {"sample01/Eb015pi.c3d", "sample02/pc_real.c3d", "sample08/TESTAPI.c3d"};

using C3dRowKey = std::tuple<std::string, int, std::string, std::string, bool, int32_t, std::vector<float>>;

// Flattens the whole signal table into comparable rows. Sorting removes the order in which files
// and signals were added, so two tables are equal when they hold the same signals with exactly the
// same samples.
std::vector<C3dRowKey> C3dTableRows() {
  std::vector<C3dRowKey> rows;
  for (const auto& entry : g_pDataTable->FileEntries) {
    // LAST_SLOT is itself a slot, hence the comparison with <=.
    for (SignalType type = SignalTypes::FIRST_SLOT; type <= SignalTypes::LAST_SLOT; ++type) {
      for (const auto& row : *entry->Slot(type)) {
        rows.emplace_back(row->fileName, row->type, row->signalName, row->folder, row->processed, row->componentsUsed,
                          row->samples);
      }
    }
  }
  std::sort(rows.begin(), rows.end());
  return rows;
}

// The parameter is the workspace file's extension, so each test runs once per flavour.
class C3DWorkspace : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    for (const std::string& trial : kTrials) {
      // A skip raised in SetUp also keeps the test's body from running.
      if (!fs::exists(kSamples / trial)) GTEST_SKIP() << "no C3D sample at " << (kSamples / trial);
    }
  }

  // Needs a DocumentFixture first, since it fills the global file list and table. Two trials are
  // tagged Walk and one Static, so selecting "Walk" yields two files.
  void OpenTrials() {
    std::vector<std::string> tags = {"Walk", "Walk", "Static"};
    for (size_t i = 0; i < kTrials.size(); ++i) {
      auto* file = new C3DFile((kSamples / kTrials[i]).string(), g_pDataTable);
      // A failed assertion leaves only this helper, not the test that called it.
      ASSERT_EQ(file->m_OpenStatus, 0) << kTrials[i];
      file->AddTag(tags[i]);
      g_pWorkspaceFileList->AddFileToWorkspace(file);
    }
    // A signal that belongs to no trial, so that the round trip covers global signals too.
    DocumentFixture::AddRow("GLOBAL", "MEAN_STRIDE", SignalTypes::METRIC, 1, 12, 0.1f, true, "Means");
    g_pWorkspaceFileList->SetSelection("Walk", false);
  }
};
}  // namespace

TEST_P(C3DWorkspace, SavesAndReloadsEqual) {
  DocumentFixture f;
  OpenTrials();
  // Taken before the save and compared after the workspace was cleared and read back, so the rows
  // compared later must come from the file.
  const std::vector<C3dRowKey> before = C3dTableRows();
  const int32_t selected = g_pWorkspaceFileList->GetSelectedCount();
  ASSERT_EQ(selected, 2);
  const std::string path = f.temp.Path(std::string("trials") + GetParam());
  ASSERT_TRUE(f.document->SaveWorkspaceFile(path)) << (f.ui.boxes.empty() ? "" : f.ui.boxes.back().text);
  f.document->ClearWorkspace();
  ASSERT_TRUE(f.document->OnOpenDocument(path)) << (f.ui.boxes.empty() ? "" : f.ui.boxes.back().text);
  EXPECT_EQ(C3dTableRows(), before);
  ASSERT_EQ(g_pWorkspaceFileList->GetRegisteredFileCount(), 3);
  // The tag is selected anew after loading: the same count shows that the tags came back with
  // their trials.
  g_pWorkspaceFileList->SetSelection("Walk", false);
  EXPECT_EQ(g_pWorkspaceFileList->GetSelectedCount(), selected);
  auto* file = dynamic_cast<C3DFile*>(g_pWorkspaceFileList->FindFile((kSamples / kTrials[0]).string()));
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->m_Tags, std::vector<std::string>{"Walk"});
}

TEST_P(C3DWorkspace, LibraryLoadsATrialOnFirstUse) {
  const std::string extension = GetParam();
  DocumentFixture f;
  OpenTrials();
  const std::string name = (kSamples / kTrials[1]).string();
  int32_t entry = 0;
  ASSERT_TRUE(g_pDataTable->FindFileEntry(name, entry));
  const auto& targets = *g_pDataTable->FileEntries[static_cast<size_t>(entry)]->Slot(SignalTypes::TARGET);
  ASSERT_FALSE(targets.empty());
  // The marker's name and samples are copied because targets refers into the table, which is
  // cleared before they are compared.
  const std::string marker = targets.front()->signalName;
  const std::vector<float> samples = targets.front()->samples;
  const int32_t frames = g_pWorkspaceFileList->FindFile(name)->m_FrameCount;
  // The folder must exist before the workspace can be saved into it.
  std::filesystem::create_directories(f.temp.Path("lib"));
  const std::string workspace = f.temp.Path("lib/trials" + extension);
  ASSERT_TRUE(f.document->SaveWorkspaceFile(workspace));
  f.document->ClearWorkspace();

  // The path is passed with its trailing slash.
  g_pWorkspaceLibrary->SetLibraryPath(f.temp.Folder() + "lib/");
  if (extension == ".kwo") {
    g_pWorkspaceLibrary->LoadAllIndexes();
  } else {
    ASSERT_TRUE(g_pWorkspaceLibrary->LoadIndex(workspace + ".kwx"));  // the walk takes ".kwo" indexes only
  }
  // An indexed trial is known by the workspace's file name, a backslash and the trial's own name,
  // so for the .kwo flavour it starts with "trials.kwo\".
  const std::string libraryName = "trials" + extension + "\\" + name;
  // Looks the trial up without loading it. This has to come before FindFile, which loads the data;
  // until then the frame count and tags can be known only from the index.
  ZIdCapDataFile* indexed = g_pWorkspaceFileList->FindFileNoLoad(libraryName);
  ASSERT_NE(indexed, nullptr);
  EXPECT_FALSE(indexed->m_DataLoaded);
  EXPECT_EQ(indexed->m_FrameCount, frames);
  EXPECT_EQ(indexed->m_Tags, std::vector<std::string>{"Walk"});
  // Loading fills the entry that is already registered, so the pointer stays the same and the
  // trial keeps its library name.
  ASSERT_EQ(g_pWorkspaceFileList->FindFile(libraryName), indexed);
  EXPECT_TRUE(indexed->m_DataLoaded);
  EXPECT_EQ(indexed->GetFileName(), libraryName);
  CRow* row = g_pDataTable->FindSignal(libraryName, marker, SignalTypes::TARGET, false, "");
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->samples, samples);
  // The library is global, so it is emptied and its path reset to keep later tests from finding
  // these trials.
  g_pWorkspaceLibrary->workspaces.clear();
  g_pWorkspaceLibrary->SetLibraryPath("");
}

INSTANTIATE_TEST_SUITE_P(BothFlavours, C3DWorkspace, ::testing::Values(".kwo", ".kwz"));

namespace {
// Answers the export dialog without a user: while options is empty the dialog counts as cancelled,
// otherwise the stored options are handed over.
class ExportDialogs : public ScriptedDialogs {
 public:
  bool ChooseC3DExport(C3DExportOptions& chosen) override {
    if (!options) return false;
    chosen = *options;
    return true;
  }
  std::optional<C3DExportOptions> options;
};

std::string FileBytes(const std::string& path) {
  // Binary mode, because the contents are compared byte for byte and no line ending may be
  // translated.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The trials open in a document whose export dialog answers with dialogs.options.
class C3DExport : public C3DWorkspace {
 protected:
  void SetUp() override {
    C3DWorkspace::SetUp();
    // The skip in the base class returns only from the base's SetUp, so it has to be asked for
    // here before any trial is opened.
    if (IsSkipped()) return;
    f.document->SetDialogs(&dialogs);
    OpenTrials();
  }
  // The saved workspace's bytes. The file names itself and lists its saves: one path, an empty
  // history, one time of day.
  std::string SavedBytes() {
    // The history is emptied before each save, since an entry from an earlier save would make the
    // next file differ.
    WorkspaceHistory().Clear();
    EXPECT_TRUE(f.document->SaveWorkspaceFile(savePath));
    return FileBytes(savePath);
  }
  // Declared first because savePath is built from its temporary folder.
  DocumentFixture f;
  ExportDialogs dialogs;
  FixedSaveTime fixedTime;
  std::string savePath = f.temp.Path(std::string("trials") + GetParam());
};
}  // namespace

INSTANTIATE_TEST_SUITE_P(BothFlavours, C3DExport, ::testing::Values(".kwo", ".kwz"));

TEST_P(C3DExport, ExportWritesTheTrialAndLeavesItsSignals) {
  if (std::string(GetParam()) == ".kwz") GTEST_SKIP() << "one flavour is enough";
  // Taken ahead of the export; the same rows are expected once it is done.
  const std::vector<C3dRowKey> before = C3dTableRows();
  // No options are set yet, so the dialog reports a cancel and the export returns false.
  EXPECT_FALSE(f.document->OnExportC3DFile());  // cancelled

  C3DExportOptions options;
  options.sourceFileName = (kSamples / kTrials[1]).string();
  options.newFileName = f.temp.Path("exported.c3d");
  options.exportProcessedData = true;
  dialogs.options = options;
  ASSERT_TRUE(f.document->OnExportC3DFile());
  ASSERT_TRUE(fs::exists(options.newFileName));
  // The exported file is read into a table of its own, so its signals do not mix with the rows
  // compared below.
  CDataTable table;
  C3DFile exported(options.newFileName, &table);
  EXPECT_EQ(exported.m_OpenStatus, 0);

  // The trial's signals are as they were.
  EXPECT_EQ(C3dTableRows(), before);
}

TEST_P(C3DExport, ExportWithoutLandmarksLeavesTheSavedWorkspaceByteIdentical) {
  const std::string before = SavedBytes();
  ASSERT_FALSE(before.empty());
  // Two saves with nothing in between must match first; otherwise a difference after the export
  // would prove nothing about it.
  ASSERT_TRUE(before == SavedBytes()) << "saving twice gives different files";

  C3DExportOptions options;
  options.sourceFileName = (kSamples / kTrials[1]).string();
  options.newFileName = f.temp.Path("exported.c3d");
  options.exportProcessedData = true;
  // These options each make the written file differ from the open trial: shortened labels and
  // parameter section, another processor type, and frames 2 to 5 only. None of that may stay
  // behind in the workspace.
  options.truncatePointLabels = true;
  options.truncateParameterSection = true;
  options.keepProcessorType = false;
  options.processorType = 3;
  options.startFrame = "2";
  options.endFrame = "5";
  dialogs.options = options;
  ASSERT_TRUE(f.document->OnExportC3DFile());
  ASSERT_TRUE(fs::exists(options.newFileName));
  EXPECT_TRUE(before == SavedBytes()) << "the saved workspace changed after the export";
}

namespace {
// Its three landmarks fall into different groups: one digitizing, one functional, and PELVIS_O,
// which only the full list names. That lets each export option be told from the others.
class LandmarkModel : public KWObject, public IWorkspaceLinkModel {
 public:
  std::string GetName() const override { return "landmark model"; }
  void SetName(const std::string&) override {}
  std::vector<std::string> AllLandmarkNames() const override { return {"RKNEE_JC", "RHIP_JC", "PELVIS_O"}; }
  std::vector<std::string> DigitizingLandmarkNames() const override { return {"RKNEE_JC"}; }
  std::vector<std::string> FunctionalLandmarkNames() const override { return {"RHIP_JC"}; }
};

// Matches the whole label, not a part of it.
bool HasLabel(const C3DFile& file, const std::string& label) {
  return std::find(file.m_PointLabels.begin(), file.m_PointLabels.end(), label) != file.m_PointLabels.end();
}
}  // namespace

TEST_P(C3DExport, LandmarkOptionsWriteTheModelsLandmarksAsTargets) {
  if (std::string(GetParam()) == ".kwz") GTEST_SKIP() << "one flavour is enough";
  const std::string trial = (kSamples / kTrials[1]).string();
  auto* file = dynamic_cast<C3DFile*>(g_pWorkspaceFileList->FindFile(trial));
  ASSERT_NE(file, nullptr);
  g_pObjList->Add(new LandmarkModel);
  // The trial finds its model by name, so this has to equal what the model's GetName returns.
  file->SetModelName("landmark model");
  for (const char* name : {"RKNEE_JC", "RHIP_JC", "PELVIS_O"})
    DocumentFixture::AddRow(trial, name, SignalTypes::LANDMARK, 3, file->m_FrameCount, 1.0f);
  const uint16_t points = file->m_PointsUsed;
  // Saved after the model and its landmark rows were added, so the comparison at the end covers
  // them as well.
  const std::string before = SavedBytes();

  struct Case {
    bool all, digitizing, functional;
    std::vector<bool> written;  // RKNEE_JC, RHIP_JC, PELVIS_O
  };
  // All landmarks, digitizing only, digitizing with functional, and none. PELVIS_O is written only
  // in the first case, because neither of the narrower lists holds it.
  const std::vector<Case> cases = {{true, false, false, {true, true, true}},
                                   {false, true, false, {true, false, false}},
                                   {false, true, true, {true, true, false}},
                                   {false, false, false, {false, false, false}}};
  int n = 0;
  for (const Case& c : cases) {
    C3DExportOptions options;
    options.sourceFileName = trial;
    // Each case writes its own file. n is raised here, so the messages below show 1 for the case
    // that wrote landmarks0.c3d.
    options.newFileName = f.temp.Path("landmarks" + std::to_string(n++) + ".c3d");
    options.exportAllLandmarks = c.all;
    options.exportDigitizingLandmarks = c.digitizing;
    options.exportFunctionalLandmarks = c.functional;
    dialogs.options = options;
    ASSERT_TRUE(f.document->OnExportC3DFile());
    CDataTable table;
    C3DFile exported(options.newFileName, &table);
    ASSERT_EQ(exported.m_OpenStatus, 0);
    EXPECT_EQ(HasLabel(exported, "RKNEE_JC"), c.written[0]) << n;
    EXPECT_EQ(HasLabel(exported, "RHIP_JC"), c.written[1]) << n;
    EXPECT_EQ(HasLabel(exported, "PELVIS_O"), c.written[2]) << n;
    // The workspace's trial is as it was.
    EXPECT_EQ(file->m_PointsUsed, points);
    // The landmarks become points of the exported file only; the open trial gets no such label and
    // its point count stays.
    EXPECT_FALSE(HasLabel(*file, "RKNEE_JC"));
    // Still the three trials, so no file used for the export is left registered.
    EXPECT_EQ(g_pWorkspaceFileList->GetRegisteredFileCount(), 3);
  }
  EXPECT_TRUE(before == SavedBytes()) << "the saved workspace changed after the landmark exports";
}

// What an export from the menu leaves out reaches the user in a box, the same "Warning!" text a
// batch export logs: events past a full parameter section, and what a section limited to 16 blocks
// cuts. An export that keeps everything shows no box.
TEST_P(C3DExport, MenuExportTellsWhatTheFileLeavesOut) {
  if (std::string(GetParam()) == ".kwz") GTEST_SKIP() << "one flavour is enough";
  const std::string trial = (kSamples / kTrials[1]).string();
  auto* file = dynamic_cast<C3DFile*>(g_pWorkspaceFileList->FindFile(trial));
  ASSERT_NE(file, nullptr);
  // Replaces the trial's events: the old labels go first, so each case starts from its own number
  // of events. It then adds the given number of labels, each with perLabel times.
  auto setEvents = [&](int labels, int perLabel, std::size_t width) {
    for (const CRow* row : FileRows(g_pDataTable, trial, SignalTypes::EVENT_LABEL))
      g_pDataTable->DeleteSignal(row->signalName, SignalTypes::EVENT_LABEL, trial, false, "");
    for (int l = 0; l < labels; ++l) {
      std::string name = "E" + std::to_string(l);
      // Pads the name with x to the given width and never cuts it: label 3 at width 8 becomes
      // "E3xxxxxx". Longer names use up the parameter section faster.
      name.resize(std::max(width, name.size()), 'x');
      DocumentFixture::AddRow(trial, name, SignalTypes::EVENT_LABEL, 1, perLabel, 0.001f);
    }
  };
  struct Case {
    const char* what;
    int labels, perLabel;
    std::size_t width;
    bool sixteenBlocks;
    int targets;          // added, of 40-character names
    std::string warning;  // the box's text holds it; empty: no box
  };
  const std::string path = f.temp.Path("told.c3d");
  // The amounts are picked by size. The second case has 10 labels of 500 events, 5000 in all. In
  // the last, 400 names of 40 characters make 16000 bytes, while 16 blocks of 512 bytes hold 8192,
  // so point parameters have to be left out.
  const std::vector<Case> cases = {
      {"every event fits", 3, 20, 4, false, 0, ""},
      {"a full section", 10, 500, 40, false, 0, "Warning! " + path + ": its parameter section holds "},
      {"events past sixteen blocks", 4, 300, 8, true, 0,
       "Warning! " + path + ": its parameter section holds "},
      {"points past sixteen blocks", 0, 0, 4, true, 400,
       "Warning! " + path + ": the parameter section limited to 16 blocks leaves out POINT:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    setEvents(c.labels, c.perLabel, c.width);
    // These targets are not removed again, so the case that adds them stands last; placed earlier,
    // it would load the cases after it too.
    for (int t = 0; t < c.targets; ++t) {
      std::string name = "T" + std::to_string(t);
      name.resize(40, 'x');
      DocumentFixture::AddRow(trial, name, SignalTypes::TARGET, 5, file->m_FrameCount, 1.0f);
    }
    // Drops the boxes of the previous case, so that the text gathered below belongs to this export
    // alone.
    f.ui.boxes.clear();
    C3DExportOptions options;
    options.sourceFileName = trial;
    options.newFileName = path;
    options.truncateParameterSection = c.sixteenBlocks;
    dialogs.options = options;
    // The export succeeds in every case: what does not fit is reported, not treated as a failure.
    ASSERT_TRUE(f.document->OnExportC3DFile());
    std::string shown;
    // Every box adds at least a line break, so an empty result means that no box was shown, not
    // even one without text.
    for (const auto& box : f.ui.boxes) shown += box.text + "\n";
    if (c.warning.empty()) {
      EXPECT_EQ(shown, "");
      continue;
    }
    // Searches the joined text, so the warning may stand in any box and be followed by details the
    // case does not fix.
    EXPECT_NE(shown.find(c.warning), std::string::npos) << shown;
  }
}
