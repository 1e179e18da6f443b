/*
 * Drives the workspace's file list through registration, selection, filtering, renaming, removal
 * and library views, and compares its state after each step. Most tests add files through the
 * fixture's Add, which puts them in the object list and registers them, then read sortedNames,
 * tagNames and selectedNames directly. SetSelection stores a text and derives selectedNames from
 * it; later registrations, removals and renames have to keep both in step. The tests without the
 * fixture cover the case-blind search and sort helpers, and what the object list owns and deletes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "core/strings.h"
#include "workspace_fixture.h"

namespace {

using Names = std::vector<std::string>;

TEST(SortedNameSearch, AgreesWithLowerBoundOnEveryProbe) {
  // The fixed seed repeats the same 200 lists on each run. The alphabet is already in case-blind
  // order, so any subset of it is a valid sorted input.
  std::mt19937 random(7);
  const Names alphabet = {"a", "B", "c", "D", "e", "f", "G", "h", "i", "J", "k", "l"};
  for (int round = 0; round < 200; ++round) {
    Names list;
    for (const std::string& name : alphabet) {
      if (random() % 2) list.push_back(name);
    }
    for (const char* probe : {"", "a", "A", "bb", "c", "dd", "L", "m", "zz", "0"}) {
      // No valid result is -5, so a search that forgets to set the index on a miss fails the
      // comparison below.
      int32_t index = -5;
      const bool found = FindSortedNoCase(list, probe, index);
      // lower_bound gives the first name not less than the probe. For {"a", "c"} and "bb" that is
      // position 1, which doesn't match, so the search must return false and still report 1 as the
      // insertion point.
      const auto it = std::lower_bound(list.begin(), list.end(), std::string(probe),
                                       [](const std::string& a, const std::string& b) { return CompareNoCase(a, b) < 0; });
      const bool expected = it != list.end() && CompareNoCase(*it, probe) == 0;
      EXPECT_EQ(found, expected) << probe;
      EXPECT_EQ(index, it - list.begin()) << probe << " in a list of " << list.size();
    }
  }
}

TEST(SmallListOperations, InsertAndBubbleSort) {
  Names list = {"b"};
  InsertStringAt(list, 0, "a");
  // Position 9 lies past the end of a two-name list, and the name is appended.
  InsertStringAt(list, 9, "z");
  EXPECT_EQ(list, (Names{"a", "b", "z"}));
  // Plain byte order would put "Walk" and "Zoo" first, because capitals sort before small letters.
  Names models = {"Walk", "apple", "Zoo", "banana"};
  SortNamesNoCase(models);
  EXPECT_EQ(models, (Names{"apple", "banana", "Walk", "Zoo"}));
}

class FileListTest : public ::testing::Test, public WorkspaceFixture {};

TEST_F(FileListTest, EmptyRegistryAnswersWithEmptyValues) {
  // Starting at 3 shows that a miss in an empty list sets the index to 0.
  int32_t index = 3;
  EXPECT_FALSE(files->FindSortedName("x", index));
  EXPECT_EQ(index, 0);
  EXPECT_EQ(files->GetRegisteredNameAt(0), "");
  EXPECT_EQ(files->GetRegisteredNameAt(-1), "");
  EXPECT_EQ(files->GetSelectedFile(0), nullptr);
  EXPECT_EQ(files->GetTagNameAt(2), "");
  EXPECT_EQ(files->GetObjectListMotionFileCount(), 0);
  EXPECT_EQ(files->GetSelectionText(), "ALL_FILES");
  EXPECT_TRUE(files->allFilesMode);
}

TEST_F(FileListTest, RegistersEachNameOnceIgnoringCase) {
  ZIdCapDataFile* walk = Add("C:\\data\\walk.c3d", {"Left", "run"});
  // Neither registering the same object again nor adding a second one whose name differs only in
  // case makes a new entry. The first registration wins, so sortedFiles[1] stays walk.
  files->RegisterFile(walk);
  Add("c:\\DATA\\WALK.c3d");
  Add("C:\\data\\a.c3d", {"left"});
  EXPECT_EQ(files->sortedNames, (Names{"C:\\data\\a.c3d", "C:\\data\\walk.c3d"}));
  EXPECT_EQ(files->sortedFiles[1], walk);
  // Tags are merged without regard to case and keep their first spelling: "left" adds nothing to
  // "Left".
  EXPECT_EQ(files->tagNames, (Names{"Left", "run"}));
  EXPECT_EQ(files->selectedNames, (Names{"C:\\data\\a.c3d", "C:\\data\\walk.c3d"}));
  EXPECT_EQ(files->GetObjectListMotionFileCount(), 3);  // the object list still holds all three
  EXPECT_EQ(files->FindFile("C:\\DATA\\A.C3D")->GetFileName(), "C:\\data\\a.c3d");
  EXPECT_TRUE(files->IsKnownTag("RUN"));
  EXPECT_FALSE(files->IsKnownTag("walk"));
}

TEST_F(FileListTest, CalibrationFileIsListedButNeverRegistered) {
  Add("b.c3d");
  // A calibration file enters the object list but not the sorted names, so ALL_FILES can't select
  // it and FindFile can't find it. Only its own path lookup does, and that returns null for an
  // empty path.
  ZIdCapDataFile* calibration = AddCalibration("static.c3d");
  EXPECT_EQ(files->GetObjectListMotionFileCount(), 2);
  EXPECT_EQ(files->GetObjectListMotionFileAt(1), calibration);
  EXPECT_EQ(files->sortedNames, (Names{"b.c3d"}));
  files->SetSelection("ALL_FILES", false);
  EXPECT_EQ(files->selectedNames, (Names{"b.c3d"}));
  EXPECT_EQ(files->FindCalibrationFileByPath("STATIC.C3D"), calibration);
  EXPECT_EQ(files->FindCalibrationFileByPath(""), nullptr);
  EXPECT_EQ(files->FindFile("static.c3d"), nullptr);
}

TEST_F(FileListTest, SelectionByKeywordNameAndTag) {
  ZIdCapDataFile* a = Add("a.c3d", {"Gait"});
  Add("b.c3d");
  Add("c.c3d", {"gait"});
  // The last argument marks a library file. ALL_FILES leaves such files out, while
  // EACH_KWO_WORKSPACE selects them.
  Add("lib.c3d", {}, true);

  struct Case {
    std::string text;
    Names selected;
    std::string stored;
  };
  // Keywords are stored in capitals and the empty text becomes ALL_FILES. Other text is stored as
  // typed, and a file name also enters selectedNames as typed: "B.C3D", not the registered
  // "b.c3d".
  const Case cases[] = {
      {"all_files", {"a.c3d", "b.c3d", "c.c3d"}, "ALL_FILES"},
      {"", {"a.c3d", "b.c3d", "c.c3d"}, "ALL_FILES"},
      {"Each_KWO_Workspace", {"lib.c3d"}, "EACH_KWO_WORKSPACE"},
      {"global", {"GLOBAL"}, "GLOBAL"},
      {"GAIT", {"a.c3d", "c.c3d"}, "GAIT"},
      {"nothing", {}, "nothing"},
      {"B.C3D", {"B.C3D"}, "B.C3D"},
  };
  for (const Case& c : cases) {
    files->SetSelection(c.text, false);
    EXPECT_EQ(files->selectedNames, c.selected) << c.text;
    EXPECT_EQ(files->GetSelectionText(), c.stored) << c.text;
  }
  // Text that is no keyword, file or tag is still treated as a tag, one that no file carries. The
  // selection is then empty and no file is active.
  files->SetSelection("nothing", false);
  EXPECT_TRUE(files->tagMode);
  EXPECT_EQ(files->GetActiveFile(), nullptr);

  files->SetSelection("A.c3d", false);
  EXPECT_EQ(files->GetActiveFile(), a);
  EXPECT_EQ(files->selectedNames, (Names{"A.c3d"}));
  EXPECT_FALSE(files->tagMode || files->allFilesMode);
  EXPECT_EQ(files->GetSelectedFile(0), a);
}

TEST_F(FileListTest, MultipleSelectionAddsNamesAndKeepsAnAlreadySelectedOne) {
  Add("a.c3d");
  Add("b.c3d");
  // Names are inserted in sorted order, and "ghost.c3d" is kept although no such file is
  // registered. Callers must therefore expect a null file and an empty name for a selected index.
  files->SelectFiles("", {"b.c3d", "a.c3d", "ghost.c3d"});
  EXPECT_EQ(files->GetSelectionText(), "MULTIPLE_SELECTION");
  EXPECT_EQ(files->selectedNames, (Names{"a.c3d", "b.c3d", "ghost.c3d"}));
  EXPECT_EQ(files->GetSelectedFile(2), nullptr);
  EXPECT_EQ(files->GetSelectedFileName(2), "");

  files->SetSelection("a.c3d", false);
  files->SetSelection("A.C3D", true);  // already selected: only text and flags change
  EXPECT_EQ(files->GetSelectionText(), "MULTIPLE_SELECTION");
  EXPECT_NE(files->GetActiveFile(), nullptr);
  EXPECT_EQ(files->selectedNames, (Names{"a.c3d"}));

  // The match ignores case. Emptying the selection this way leaves the selection text as it was.
  files->DeselectName("A.c3D");
  EXPECT_TRUE(files->selectedNames.empty());
  files->DeselectName("x");  // no match: nothing changes
  EXPECT_EQ(files->GetSelectionText(), "MULTIPLE_SELECTION");
}

TEST_F(FileListTest, FilterKeepsOnlyFilesWithOneNonZeroValue) {
  Add("a.c3d");
  Add("b.c3d");
  struct Case {
    std::string expression;
    size_t kept;
  };
  // These expressions are constants, so both files get the same value and are kept or dropped
  // together. -999999 drops them although it isn't zero, and an empty expression keeps both.
  for (const Case& c : {Case{"1", 2}, Case{"0", 0}, Case{"-999999", 0}, Case{"2*3", 2}, Case{"", 2}}) {
    files->SetSelection("ALL_FILES", false);
    files->ApplySelectionFilter(c.expression);
    EXPECT_EQ(files->selectedNames.size(), c.kept) << c.expression;
    // SetSelection applies the stored filter too, so it is cleared here to let the next round
    // start with both files.
    files->ApplySelectionFilter("");
  }
  files->ApplySelectionFilter("0");
  Add("c.c3d");  // a newly registered file must pass the stored filter too
  files->filterExpression = "0";
  files->SetSelection("ALL_FILES", false);
  EXPECT_TRUE(files->selectedNames.empty());
  // A null file fails even the empty filter, which every real file here passes.
  EXPECT_FALSE(files->FilePassesFilter(nullptr, ""));
}

TEST_F(FileListTest, ClosingTheSelectedFileSelectsAllFiles) {
  Add("a.c3d");
  ZIdCapDataFile* b = Add("b.c3d");
  files->SetSelection("b.c3d", false);
  EXPECT_EQ(files->GetActiveFile(), b);
  // The stored text names the removed file, so it falls back to ALL_FILES and the selection is
  // rebuilt from what is left. The active file must become null, since b has left the object list.
  files->RemoveFile("b.c3d");
  EXPECT_EQ(files->GetSelectionText(), "ALL_FILES");
  EXPECT_EQ(files->sortedNames, (Names{"a.c3d"}));
  EXPECT_EQ(files->selectedNames, (Names{"a.c3d"}));
  EXPECT_EQ(objects->GetSize(), 1);
  EXPECT_EQ(files->GetActiveFile(), nullptr);
}

TEST_F(FileListTest, RenameKeepsTheFileAndItsSelection) {
  ZIdCapDataFile* a = Add("a.c3d");
  Add("b.c3d");
  files->SetSelection("a.c3d", false);
  // The rename changes the file's own name, moves its entry behind "b.c3d" to keep the order, and
  // updates the selection text and the selected name.
  files->RenameRegisteredFile("a.c3d", "z.c3d");
  EXPECT_EQ(a->GetFileName(), "z.c3d");
  EXPECT_EQ(files->sortedNames, (Names{"b.c3d", "z.c3d"}));
  EXPECT_EQ(files->GetSelectionText(), "z.c3d");
  EXPECT_EQ(files->selectedNames, (Names{"z.c3d"}));
}

TEST_F(FileListTest, LibraryViewsJoinWorkspaceNames) {
  const std::vector<LibraryWorkspace> library = {{"Run\\walk.kwo\\", {"t1.c3d", "t2.c3d"}}, {"b.kwo\\", {}}};
  // Only a pointer is stored, so the vector must outlive every call that reads it.
  files->document.libraryWorkspaces = &library;
  Add("Run\\walk.kwo\\t1.c3d", {}, true);
  files->SetSelection("ALL_KWO_GLOBALS", false);
  // The order is case-blind, so "b.kwo" comes before "Run". GetSelectionName's first index follows
  // the library's order instead, where "b.kwo" is number 1.
  EXPECT_EQ(files->selectedNames, (Names{"b.kwo\\GLOBAL", "Run\\walk.kwo\\GLOBAL"}));
  EXPECT_EQ(files->GetSelectionCount(0), 1);
  EXPECT_EQ(files->GetSelectionCount(1), 1);
  EXPECT_EQ(files->GetSelectionCount(2), 0);
  EXPECT_EQ(files->GetSelectionName(1, 0), "b.kwo\\GLOBAL");

  files->SetSelection("EACH_KWO_WORKSPACE", false);
  EXPECT_EQ(files->GetSelectionCount(0), 2);
  EXPECT_EQ(files->GetSelectionCount(5), 0);
  // Names come from the library's list, so t2 is reported although it was never added.
  // GetLoadedFile below needs a registered file, which t1 is.
  EXPECT_EQ(files->GetSelectionName(0, 1), "Run\\walk.kwo\\t2.c3d");
  EXPECT_EQ(files->GetLoadedFile(0, 0)->GetFileName(), "Run\\walk.kwo\\t1.c3d");
  // The only registered file comes from the library, so this selects nothing.
  files->SetSelection("ALL_FILES", false);
  EXPECT_EQ(files->GetEachWorkspaceName(0), "");
  // An existing separator of either kind is kept, a missing one is added as a backslash, and an
  // empty workspace gives the bare name.
  EXPECT_EQ(JoinLibraryName("Run/walk.kwo/", "t.c3d"), "Run/walk.kwo/t.c3d");
  EXPECT_EQ(JoinLibraryName("D:\\Lib\\a.kwo", "GLOBAL"), "D:\\Lib\\a.kwo\\GLOBAL");
  EXPECT_EQ(JoinLibraryName("", "GLOBAL"), "GLOBAL");
  EXPECT_EQ(files->GetSelectionCount(7), 0);  // the number of selected names: none
}

TEST_F(FileListTest, IndexedLibraryFileIsReadInOnFindButNotOnFindNoLoad) {
  ZIdCapDataFile* file = Add("lib.c3d", {}, true);
  file->m_DataLoaded = false;
  int loads = 0;
  // The callback sets m_DataLoaded, which is why the second FindFile doesn't load again and the
  // count stays at 1.
  files->document.loadIndexedMotionFile = [&](ZIdCapDataFile& f) {
    ++loads;
    f.m_DataLoaded = true;
  };
  EXPECT_EQ(files->FindFileNoLoad("lib.c3d"), file);
  EXPECT_EQ(loads, 0);
  EXPECT_EQ(files->FindFile("lib.c3d"), file);
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(files->FindFile("lib.c3d"), file);
  EXPECT_EQ(loads, 1);
}

TEST_F(FileListTest, ActiveFileFollowsItsModelAndCalibrationFile) {
  FakeModel* model = AddModel("static.c3d");
  ZIdCapDataFile* calibration = AddCalibration("static.c3d");
  ZIdCapDataFile* a = Add("a.c3d");
  a->SetModelName("STATIC.c3d");
  a->SetCalibrationFileName("static.c3d");
  // Selecting a file by name makes it active, which looks up its calibration file and its model by
  // the names it stores. The model lookup ignores case: "STATIC.c3d" finds "static.c3d".
  files->SetSelection("a.c3d", false);
  EXPECT_EQ(files->activeCalibrationFile, calibration);
  EXPECT_EQ(models->currentModel, model);
  EXPECT_EQ(model->flagClears, 1);
  files->SetActiveFile(nullptr);  // clearing keeps the calibration file and the model
  EXPECT_EQ(files->activeCalibrationFile, calibration);
  EXPECT_EQ(models->currentModel, model);
  EXPECT_EQ(CWorkspaceModelList::GetModelCount(*objects), 1);
  EXPECT_EQ(models->GetSingleModel(), model);
  EXPECT_EQ(CWorkspaceModelList::GetModelAt(*objects, 1), nullptr);
}

TEST_F(FileListTest, SelectedCalibrationFilesCountEmptyNamesOnce) {
  ZIdCapDataFile* calibration = AddCalibration("s1.c3d");
  Add("a.c3d")->SetCalibrationFileName("s1.c3d");
  Add("b.c3d")->SetCalibrationFileName("s1.c3d");
  Add("c.c3d");
  Add("d.c3d");
  files->SetSelection("ALL_FILES", false);
  // Four files give two distinct names: "s1.c3d", shared by a and b, and the empty name, shared by
  // c and d. Index 1 is the empty name and index 2 is past the end, yet both return null.
  EXPECT_EQ(files->CountSelectedCalibrationFiles(), 2);
  EXPECT_EQ(files->GetSelectedCalibrationFile(0), calibration);
  EXPECT_EQ(files->GetSelectedCalibrationFile(1), nullptr);  // the empty name
  EXPECT_EQ(files->GetSelectedCalibrationFile(2), nullptr);
}

TEST_F(FileListTest, FullRebuildRegistersFromTheObjectList) {
  Add("b.c3d", {"t"});
  Add("a.c3d");
  // The object list is left alone, so the rebuild has to register both files and their tags from
  // it again.
  files->sortedNames.clear();
  files->sortedFiles.clear();
  files->tagNames.clear();
  files->RebuildSelection(false, false);
  EXPECT_EQ(files->sortedNames, (Names{"a.c3d", "b.c3d"}));
  EXPECT_EQ(files->tagNames, (Names{"t"}));
  EXPECT_EQ(files->selectedNames, (Names{"a.c3d", "b.c3d"}));
}

TEST(ObjectList, DestroyingTheListDeletesItemsThenTheSignalTable) {
  g_pDataTable = new CDataTable;
  {
    // The inner scope destroys the list before the last check. The file points to the signal
    // table, so the table has to go after the items, and the global pointer is then null.
    CObjList list;
    auto* file = new ZIdCapDataFile;
    file->m_FileName = "a.c3d";
    file->m_pDataTable = g_pDataTable;
    list.Add(file);
    // A null item is ignored and doesn't count.
    list.Add(nullptr);
    EXPECT_EQ(list.GetSize(), 1);
    EXPECT_EQ(list.GetAt(1), nullptr);
  }
  EXPECT_EQ(g_pDataTable, nullptr);
}

TEST(ObjectList, RemoveAndDeleteTakesEveryOccurrence) {
  CObjList list;
  auto* a = new ZIdCapDataFile;
  list.Add(a);
  list.Add(new ZIdCapDataFile);
  list.Add(std::unique_ptr<KWObject>(a));  // the same item twice, as a framework array allows
  list.clashMode = 2;
  EXPECT_EQ(list.clash.action, 2);
  // Both entries must go while the item is deleted once; an entry left behind would be deleted
  // again with the list.
  EXPECT_TRUE(list.RemoveAndDelete(a));
  EXPECT_EQ(list.GetSize(), 1);
  EXPECT_FALSE(list.RemoveAndDelete(a));
}

}  // namespace
