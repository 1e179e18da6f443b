/*
 * Exercises opening, completing, closing and clearing files in the workspace, and checks what the
 * user would see of it. The fixture replaces the views with a recorder and the document's modified
 * flag with a vector, so calls can be checked in number and order. A test that opens files
 * supplies its own reader, which adds a file object under the given path instead of reading from
 * disk. The readers, the views and the data table are globals, so the fixture sets them up for
 * each test.
 */
#include <gtest/gtest.h>

#include "workspace/open_close.h"
#include "workspace/workspace_history.h"
#include "workspace_fixture.h"

namespace {

struct RecordingViews : IWorkspaceViews {
  // Installs itself as the current views and keeps the former ones, which the destructor puts back
  // before this object is gone.
  RecordingViews() { previous = kw::workspace::SetViews(this); }
  ~RecordingViews() override { kw::workspace::SetViews(previous); }
  void SetVideoFile(const std::string& name) override { videos.push_back(name); }
  void SwitchToMode(int32_t mode, int32_t flag) override { modes.emplace_back(mode, flag); }
  void StartNewDocument() override { ++newDocuments; }
  void UpdateFileList() override { ++fileListUpdates; }
  std::vector<std::string> videos;
  std::vector<std::pair<int32_t, int32_t>> modes;
  int newDocuments = 0;
  int fileListUpdates = 0;
  IWorkspaceViews* previous = nullptr;
};

class OpenCloseTest : public ::testing::Test, public WorkspaceFixture {
 protected:
  OpenCloseTest() {
    g_pDataTable = new CDataTable;
    // Records each value passed rather than the last one, so a test can tell which open or close
    // marked the document.
    files->document.setModified = [this](bool on) { modified.push_back(on); };
  }
  // The readers set by the tests capture the fixture's pointer; resetting them keeps a later call
  // from running a lambda whose fixture has been destroyed.
  ~OpenCloseTest() override { kw::workspace::Readers() = WorkspaceReaders(); }
  RecordingViews views;
  std::vector<bool> modified;
};

TEST_F(OpenCloseTest, OpeningMarksTheDocumentModifiedOnlyWhenItHeldItems) {
  kw::workspace::Readers().openFileByExtension = [this](const std::string& path) {
    Add(path);
    return true;
  };
  OpenFileIntoWorkspace("a.c3d");
  OpenFileIntoWorkspace("b.c3d");
  // The first file enters an empty workspace and reports false; the second finds a.c3d there and
  // reports true.
  EXPECT_EQ(modified, (std::vector<bool>{false, true}));
  EXPECT_EQ(files->GetSelectionText(), "b.c3d");
  EXPECT_EQ(files->GetActiveFile()->GetFileName(), "b.c3d");
  EXPECT_EQ(views.modes.back(), std::make_pair(1, 1));
}

// Inside a batch (the command line's files) the workspace and its views are brought up to date
// once, at the end of the outermost batch, and only when a file was opened.
TEST_F(OpenCloseTest, FilesOpenedInABatchBringTheViewsUpToDateOnceAfterTheLast) {
  kw::workspace::Readers().openFileByExtension = [this](const std::string& path) {
    Add(path);
    return true;
  };
  {
    const kw::workspace::OpenFilesBatch batch;
    {
      // Ending this inner batch must not refresh the views, because the outer one is still open;
      // the count is still 0 after all three files.
      const kw::workspace::OpenFilesBatch inner;
      OpenFileIntoWorkspace("a.c3d");
    }
    OpenFileIntoWorkspace("b.c3d");
    OpenFileIntoWorkspace("c.c3d");
    EXPECT_EQ(views.fileListUpdates, 0);
    EXPECT_TRUE(views.modes.empty());
  }
  EXPECT_EQ(views.fileListUpdates, 1);
  EXPECT_EQ(views.modes, (std::vector<std::pair<int32_t, int32_t>>{{1, 1}}));
  // The batch delays the refresh but not the modified flag, which is reported per file: false for
  // the first, true for the other two.
  EXPECT_EQ(modified, (std::vector<bool>{false, true, true}));
  EXPECT_EQ(files->GetSelectionText(), "c.c3d");
  EXPECT_EQ(files->GetActiveFile()->GetFileName(), "c.c3d");
  { const kw::workspace::OpenFilesBatch nothingOpened; }
  EXPECT_EQ(views.fileListUpdates, 1);
  OpenFileIntoWorkspace("d.c3d");
  EXPECT_EQ(views.fileListUpdates, 2) << "outside a batch each file completes at once";
}

TEST_F(OpenCloseTest, DefaultModelTakesNewFilesAndTheCalibrationFile) {
  // A model named "Default" is a placeholder: completing the open renames it after the calibration
  // file, calibrates it from that file and assigns the motion file to it.
  FakeModel* model = AddModel("Default");
  ZIdCapDataFile* a = Add("a.c3d");
  ZIdCapDataFile* calibration = AddCalibration("static.c3d");
  CompleteOpenFiles();
  EXPECT_EQ(model->GetName(), "static.c3d");
  EXPECT_EQ(model->calibrationPath, "static.c3d");
  EXPECT_EQ(calibration->GetModelName(), "static.c3d");
  EXPECT_EQ(model->calibratedFrom, (std::vector<std::string>{"static.c3d"}));
  EXPECT_TRUE(model->calibrated);
  // The calibration file is linked to the model by name but is not among the assigned files.
  EXPECT_EQ(model->assigned, (std::vector<std::string>{"a.c3d"}));
  EXPECT_EQ(a->GetModelName(), "static.c3d");
}

TEST_F(OpenCloseTest, ClosingTheActiveFileClearsTheVideo) {
  Add("a.c3d");
  Add("b.c3d");
  files->SetSelection("a.c3d", false);
  CloseMotionFileByName("b.c3d");
  EXPECT_TRUE(views.videos.empty());
  EXPECT_NE(files->GetActiveFile(), nullptr);
  CloseMotionFileByName("a.c3d");
  // An empty name clears the video. It is sent once, when the active a.c3d closes, and not for
  // b.c3d.
  EXPECT_EQ(views.videos, (std::vector<std::string>{""}));
  EXPECT_EQ(files->GetActiveFile(), nullptr);
  EXPECT_EQ(objects->GetSize(), 0);
  CloseMotionFileByName("ghost.c3d");  // not registered: only the refreshes
}

TEST_F(OpenCloseTest, ClosingTheLastFilesLeavesAnUntitledWorkspace) {
  Add("a.c3d");
  Add("b.c3d");
  // "ALL_FILES" selects every file rather than one of that name.
  files->SetSelection("ALL_FILES", false);
  CloseSelectedFiles();
  EXPECT_EQ(objects->GetSize(), 0);
  EXPECT_EQ(views.newDocuments, 1);
  EXPECT_EQ(views.modes.back(), std::make_pair(kWorkspaceStatusMode, 0));
  // An emptied workspace counts as a new document, so it is reported as not modified.
  EXPECT_EQ(modified, (std::vector<bool>{false}));
}

TEST_F(OpenCloseTest, ClosingACalibrationTesterTrialRemovesItsModel) {
  AddModel("q_static.c3d");
  AddCalibration("q_static.c3d");
  // Closing a file with this tag takes its model and calibration file along. Of the four objects,
  // other.c3d alone remains.
  ZIdCapDataFile* trial = Add("trial.c3d", {"Quorvin"});
  trial->SetModelName("q_static.c3d");
  Add("other.c3d");
  files->SetSelection("trial.c3d", false);
  CloseSelectedFiles();
  EXPECT_EQ(objects->GetSize(), 1);
  EXPECT_EQ(CWorkspaceModelList::GetModelCount(*objects), 0);
  EXPECT_EQ(files->sortedNames, (std::vector<std::string>{"other.c3d"}));
  // The selected trial is gone, so the selection falls back to all files.
  EXPECT_EQ(files->GetSelectionText(), "ALL_FILES");
  EXPECT_EQ(modified.back(), true);
}

TEST_F(OpenCloseTest, ModelStillUsedIsNotRemoved) {
  AddModel("static.c3d");
  AddCalibration("static.c3d");
  // This link by model name is what blocks the removal: the first call returns false and leaves
  // all three objects in place.
  Add("a.c3d")->SetModelName("static.c3d");
  EXPECT_FALSE(RemoveFileFromWorkspace("static.c3d"));
  EXPECT_EQ(objects->GetSize(), 3);
  files->FindFile("a.c3d")->SetModelName("");
  EXPECT_TRUE(RemoveFileFromWorkspace("static.c3d"));
  // One call took out two objects, the calibration file and the model of the same name; a.c3d
  // stays.
  EXPECT_EQ(objects->GetSize(), 1);
}

TEST_F(OpenCloseTest, EmptyingTheWorkspaceLeavesOnlyGlobalFrames) {
  Add("a.c3d", {"t"});
  auto* row = new CRow("a.c3d", "X", "", SignalTypes::TARGET, 0);
  ASSERT_TRUE(g_pDataTable->AddSignal(row));
  WorkspaceHistory().AddEntryForPath("a.kwo", CWorkspaceHistory::kindOpen);
  files->ApplySelectionFilter("1");
  ClearWorkspaceObjects();
  EXPECT_EQ(WorkspaceHistory().GetCount(), 0);
  EXPECT_EQ(objects->GetSize(), 0);
  EXPECT_TRUE(files->sortedNames.empty());
  EXPECT_TRUE(files->filterExpression.empty());
  size_t rows = 0;
  for (const auto& entry : g_pDataTable->FileEntries) {
    // Counts the rows of each slot in each file entry, so a row left behind under any file or type
    // would show.
    for (SignalType type = SignalTypes::FIRST_SLOT; type <= SignalTypes::LAST_SLOT; ++type) rows += entry->Slot(type)->size();
  }
  EXPECT_EQ(rows, 1u);
  CRow* frames = g_pDataTable->FindSignal("GLOBAL", "FRAMES", SignalTypes::FRAME_NUMBERS, false, "");
  ASSERT_NE(frames, nullptr);
  ASSERT_EQ(frames->samples.size(), 10000u);
  EXPECT_EQ(frames->samples.front(), 1.0f);
  // The samples run from 1 to 10000, whole numbers that a float holds exactly, so plain equality
  // is enough.
  EXPECT_EQ(frames->samples.back(), 10000.0f);
}

}  // namespace
