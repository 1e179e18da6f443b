/*
 * Checks renaming, copying and deleting the folders that group signals inside a data table. The
 * fixture gives each test a fake workspace, a scripted user interface and an empty table. Add puts
 * rows in, the folder call under test changes them, and Folder or FindSignal reads the outcome
 * back. Folder names are matched without regard to case, and a row's folder follows from its
 * processed flag together with its folder text. Refusals are expected as return values and texts,
 * so the tests that look at ui.boxes want it empty.
 */
#include <gtest/gtest.h>

#include "data/data_table.h"
#include "fake_workspace.h"
#include "platform/scripted_user_interface.h"

using kw::data::testing::FakeWorkspace;
using kw::platform::ScriptedUserInterface;

namespace {

constexpr const char* kFolderFile = "walk.c3d";

class Folders : public ::testing::Test {
 protected:
  // Hands the new row to the table and returns the same pointer, so a test can still adjust it, as
  // the copy test does with rate and history. A processed row without a folder text belongs to
  // PROCESSED, an unprocessed one to ORIGINAL.
  CRow* Add(const std::string& name, SignalType type, bool processed, const std::string& folder = "") {
    CRow* row = new CRow(kFolderFile, name, folder, type, processed ? 1 : 0);
    row->samples = {1.0f, 2.0f, 3.0f};
    EXPECT_TRUE(table.AddSignal(row));
    return row;
  }
  // Returns the names in the order of the table's slot, so expected lists depend on the order of
  // the Add calls. A file without an entry gives the same empty list as an empty folder.
  std::vector<std::string> Folder(SignalType type, const std::string& folder) {
    std::vector<std::string> names;
    int32_t entry = 0;
    if (!table.FindFileEntry(kFolderFile, entry)) return names;
    for (const auto& row : *table.FileEntries[static_cast<size_t>(entry)]->Slot(type))
      if (kw::data::EqualsNoCase(FolderNameFromFlag(row->processed, row->folder), folder))
        names.push_back(row->signalName);
    return names;
  }
  // Declared before the table so that it is installed first and removed last; the table is built
  // and destroyed while the fake workspace is in place.
  FakeWorkspace workspace;
  ScriptedUserInterface ui;
  CDataTable table;
};

}  // namespace

TEST_F(Folders, RenameMovesProcessedRowsAndRefusesClashes) {
  Add("A", SignalTypes::DERIVED, true, "Old");
  Add("B", SignalTypes::DERIVED, true, "Old");
  Add("A", SignalTypes::DERIVED, true, "Taken");
  // "A" exists in both folders, so the whole rename is refused: "B", which has no clash, must stay
  // in "Old" too.
  EXPECT_FALSE(table.RenameFolder("Old", "Taken", kFolderFile, SignalTypes::DERIVED));
  EXPECT_EQ(Folder(SignalTypes::DERIVED, "Old"), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(Folder(SignalTypes::DERIVED, "Taken"), (std::vector<std::string>{"A"}));
  EXPECT_FALSE(table.RenameFolder("Old", "old", kFolderFile, SignalTypes::DERIVED));  // clashes with itself
  EXPECT_TRUE(table.RenameFolder("old", "New", kFolderFile, SignalTypes::DERIVED));
  EXPECT_TRUE(Folder(SignalTypes::DERIVED, "Old").empty());
  EXPECT_EQ(Folder(SignalTypes::DERIVED, "New"), (std::vector<std::string>{"A", "B"}));
  // "TRUE" is another name for the default folder, so the rows turn up under PROCESSED and not
  // under a folder called TRUE.
  EXPECT_TRUE(table.RenameFolder("New", "TRUE", kFolderFile, SignalTypes::DERIVED));
  EXPECT_EQ(Folder(SignalTypes::DERIVED, "PROCESSED"), (std::vector<std::string>{"A", "B"}));
  EXPECT_FALSE(table.RenameFolder("PROCESSED", "PROCESSED", kFolderFile, SignalTypes::DERIVED));
  EXPECT_FALSE(table.RenameFolder("Old", "New", "missing.c3d", SignalTypes::DERIVED));
  EXPECT_FALSE(table.RenameFolder("Old", "New", kFolderFile, 27));
}

TEST_F(Folders, RenameOriginalOnlyMovesNormalData) {
  Add("knee.p2d", SignalTypes::P2D, false);
  Add("RKNE", SignalTypes::TARGET, false);
  // Giving original P2D rows a folder also turns them into processed rows, which is why the lookup
  // below asks for a processed signal.
  EXPECT_TRUE(table.RenameFolder("ORIGINAL", "Norms", kFolderFile, SignalTypes::P2D));
  EXPECT_EQ(Folder(SignalTypes::P2D, "Norms"), (std::vector<std::string>{"knee.p2d"}));
  CRow* norm = table.FindSignal(kFolderFile, "knee.p2d", SignalTypes::P2D, true, "Norms");
  ASSERT_NE(norm, nullptr);
  EXPECT_TRUE(norm->processed);
  // A true result does not prove that anything moved: for TARGET the call succeeds and the row
  // stays in ORIGINAL.
  EXPECT_TRUE(table.RenameFolder("ORIGINAL", "Moved", kFolderFile, SignalTypes::TARGET));
  EXPECT_EQ(Folder(SignalTypes::TARGET, "ORIGINAL"), (std::vector<std::string>{"RKNE"}));
}

TEST_F(Folders, CopyWithAndWithoutOverwrite) {
  CRow* source = Add("RKNE", SignalTypes::TARGET, false);
  // One history entry and a rate are set so the test can see that a copy carries more than the
  // samples.
  source->history.resize(1);
  source->rate = 120.0f;
  EXPECT_TRUE(table.CopyFolder("ORIGINAL", SignalTypes::TARGET, kFolderFile, "Copy", false));
  CRow* copy = table.FindSignal(kFolderFile, "RKNE", SignalTypes::TARGET, true, "Copy");
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->samples, source->samples);
  EXPECT_EQ(copy->history.size(), 1u);
  EXPECT_EQ(copy->rate, 120.0f);
  EXPECT_EQ(copy->fileName, kFolderFile);
  // Makes the copy differ from its source, so the next two calls can be told apart: without
  // overwrite the 9 survives, with overwrite the samples are 1, 2, 3 again.
  copy->samples = {9.0f};
  EXPECT_TRUE(table.CopyFolder("ORIGINAL", SignalTypes::TARGET, kFolderFile, "Copy", false));
  EXPECT_EQ(table.FindSignal(kFolderFile, "RKNE", SignalTypes::TARGET, true, "Copy")->samples,
            (std::vector<float>{9.0f}));
  EXPECT_TRUE(table.CopyFolder("ORIGINAL", SignalTypes::TARGET, kFolderFile, "Copy", true));
  EXPECT_EQ(table.FindSignal(kFolderFile, "RKNE", SignalTypes::TARGET, true, "Copy")->samples,
            source->samples);
  EXPECT_TRUE(table.CopyFolder("Copy", SignalTypes::TARGET, kFolderFile, "PROCESSED", false));
  // A copy into PROCESSED is found as a processed signal with an empty folder text.
  EXPECT_NE(table.FindSignal(kFolderFile, "RKNE", SignalTypes::TARGET, true, ""), nullptr);
  EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(Folders, CopyRefusals) {
  Add("RKNE", SignalTypes::TARGET, true, "Mine");
  // Refusals are handed back, never asked: a run inside a pipeline must not stop on a box.
  std::string refusal;
  // The lower-case spelling is still recognised as the ORIGINAL folder, and the reason comes back
  // through the last argument.
  EXPECT_FALSE(table.CopyFolder("Mine", SignalTypes::TARGET, kFolderFile, "original", false, &refusal));
  EXPECT_EQ(refusal, "Copying processed items to an ORIGINAL folder is not permitted!");
  EXPECT_FALSE(table.CopyFolder("Mine", SignalTypes::TARGET, kFolderFile, "MINE", false, &refusal));
  EXPECT_EQ(refusal, "Source and destination folders are the same!");
  // The default folder named two ways is one folder.
  EXPECT_FALSE(table.CopyFolder("PROCESSED", SignalTypes::TARGET, kFolderFile, "true", false, &refusal));
  EXPECT_EQ(refusal, "Source and destination folders are the same!");
  EXPECT_TRUE(ui.boxes.empty());
}

// Mend: copying from a file without an entry reports failure instead of success.
TEST_F(Folders, CopyFromAFileWithoutEntryFails) {
  EXPECT_FALSE(table.CopyFolder("ORIGINAL", SignalTypes::TARGET, "missing.c3d", "Copy", false));
  EXPECT_TRUE(ui.boxes.empty());
}

// One row in each of three folders shows that a delete takes only its own folder's rows.
TEST_F(Folders, Delete) {
  Add("A", SignalTypes::TARGET, false);
  Add("B", SignalTypes::TARGET, true);
  Add("C", SignalTypes::TARGET, true, "Mine");
  // Deleting a folder that holds nothing counts as success; only the file without an entry, at the
  // end, makes the call fail.
  EXPECT_TRUE(table.DeleteFolder("Nothing", SignalTypes::TARGET, kFolderFile));
  EXPECT_EQ(Folder(SignalTypes::TARGET, "ORIGINAL").size(), 1u);
  EXPECT_TRUE(table.DeleteFolder("processed", SignalTypes::TARGET, kFolderFile));
  EXPECT_TRUE(Folder(SignalTypes::TARGET, "PROCESSED").empty());
  EXPECT_EQ(Folder(SignalTypes::TARGET, "Mine").size(), 1u);
  EXPECT_TRUE(table.DeleteFolder("ORIGINAL", SignalTypes::TARGET, kFolderFile));
  EXPECT_TRUE(Folder(SignalTypes::TARGET, "ORIGINAL").empty());
  EXPECT_TRUE(table.DeleteFolder("Mine", 99, kFolderFile));
  EXPECT_FALSE(table.DeleteFolder("Mine", SignalTypes::TARGET, "missing.c3d"));
}
