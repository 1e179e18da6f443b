// The tree's menus and the data-management commands make the same rows: renames (swaps through a
// temporary name, clashes, case changes), folder copies, renames and deletions, signal removal.
#include "datatree/tree_editing.h"

#include <algorithm>
#include <functional>

#include "commands/data_management/data_management_fixture.h"
#include "pipeline/scripted_interaction.h"
#include "platform/scripted_user_interface.h"

namespace {

using Strings = std::vector<std::string>;
using kw::datatree::DataTree;
using kw::datatree::RenameItemValues;
using kw::datatree::RenameSignalValues;

// Each check runs a script and the matching tree edit from identical rows and compares what is
// left in the table. The tree edits open dialogs and message boxes, so their answers have to be
// queued in the scripted members before the edit is called.
class ScriptTreeParityTest : public DataManagementTest {
 protected:
  void Reset() {
    // Clearing the type in both files first removes whatever the previous route renamed, copied or
    // added, so every run starts from the same six rows.
    for (const char* file : {kA, kB}) g_pDataTable->DeleteTypeInFile(file, SignalTypes::DERIVED);
    for (const char* file : {kA, kB}) {
      AddSeries(file, "D1", SignalTypes::DERIVED, {1}, 0, true);
      AddSeries(file, "D2", SignalTypes::DERIVED, {2}, 0, true);
    }
    // Only the second file has the folder Mine, and its D1 holds 4 where the processed D1 holds 1.
    // The values differ by name and folder, so after a clash they show which row ended up under
    // which name.
    AddSeries(kB, "D3", SignalTypes::DERIVED, {3}, 0, true, "Mine");
    AddSeries(kB, "D1", SignalTypes::DERIVED, {4}, 0, true, "Mine");
    g_pDataTable->IndexValid = false;
    // The refresh comes last because the tree edits look up nodes, and these have to match the
    // rows just made.
    tree.Refresh();
  }
  // Paths run from the leaf up: signal, folder, type. Edits can renumber the nodes, so an index is
  // looked up afresh for each edit and not kept; -1 means no such path.
  int32_t Node(const Strings& path) const {
    for (size_t i = 0; i < tree.model.Nodes().size(); ++i)
      if (tree.model.PathTexts(static_cast<int32_t>(i)) == path) return static_cast<int32_t>(i);
    return -1;
  }
  static Strings Rows() {
    Strings rows;
    for (const char* file : {kA, kB})
      for (CRow* row : FileRows(g_pDataTable, file, SignalTypes::DERIVED))
        rows.push_back(std::string(file) + ":" + FolderNameFromFlag(row->processed, row->folder) + "/" +
                       row->signalName + "=" + std::to_string(static_cast<int>(row->samples[0])));
    // Sorting leaves the order of rows in the table out of the comparison, as the two routes may
    // add them differently.
    std::sort(rows.begin(), rows.end());
    return rows;
  }
  // The rows after the script, and after the tree's steps, from the same start.
  void ExpectSameRows(const std::string& script, const std::function<void()>& viaTree, const char* what) {
    Reset();
    RunText(script);
    const Strings scripted = Rows();
    // Without this second reset the tree would edit rows the script had already changed.
    Reset();
    viaTree();
    EXPECT_EQ(Rows(), scripted) << what;
    // Nothing is lost: as many rows as before, or fewer only where the step deletes.
    if (script.find("Delete_Folder") == std::string::npos && script.find("Remove_Signals") == std::string::npos &&
        script.find("Copy_Folder") == std::string::npos)
      EXPECT_EQ(scripted.size(), 6u) << what;
  }
  // The edit's own result is ignored on purpose: a refused rename is a valid outcome as long as
  // the script leaves the same rows.
  void TreeRename(const Strings& node, const std::string& newName) {
    renameSignal.Accept([newName](RenameSignalValues& v) { v.name = newName; });
    kw::datatree::RenameContextSignal(tree, Node(node));
  }
  // Copying and renaming a folder use the same dialog values, so the edit to run is passed in as a
  // function.
  void TreeFolder(bool (*edit)(DataTree&, int32_t), const Strings& node, const std::string& newName) {
    renameItem.Accept([newName](RenameItemValues& v) { v.newName = newName; });
    edit(tree, Node(node));
  }

  kw::platform::ScriptedUserInterface boxes;
  kw::pipeline::ScriptedCommandDialog<RenameSignalValues> renameSignal;
  kw::pipeline::ScriptedCommandDialog<RenameItemValues> renameItem;
  DataTree tree;
};

// Each command ends with its own ";" line, so several results can be joined into one script, as
// the swap below does.
std::string Rename(const std::string& from, const std::string& to, const std::string& folder = "PROCESSED") {
  return "Rename_Signals\n/SIGNAL_TYPES=DERIVED\n/SIGNAL_NAMES=" + from + "\n/SIGNAL_FOLDER=" + folder +
         "\n/NEW_SIGNAL_NAME=" + to + "\n;\n";
}

TEST_F(ScriptTreeParityTest, SignalRenamesSwapsClashesAndCaseChanges) {
  const Strings d1 = {"D1", "PROCESSED", "DERIVED"};
  ExpectSameRows(Rename("D1", "D5"), [&] { TreeRename(d1, "D5"); }, "a plain rename");
  // Both files already hold a processed D2, so neither can take the name freely, and all six rows
  // still have to be there afterwards.
  ExpectSameRows(Rename("D1", "D2"), [&] { TreeRename(d1, "D2"); }, "a clash in every file");
  ExpectSameRows(Rename("D1", "d1"), [&] { TreeRename(d1, "d1"); }, "a change of case");
  // A swap through a temporary name loses neither signal.
  ExpectSameRows(Rename("D1", "T") + Rename("D2", "D1") + Rename("T", "D2"),
                 [&] {
                   // D1 has to give up its name before D2 can take it. When each step succeeds, a
                   // file goes from D1=1, D2=2 through T=1, D1=2 to D1=2, D2=1.
                   TreeRename(d1, "T");
                   TreeRename({"D2", "PROCESSED", "DERIVED"}, "D1");
                   TreeRename({"T", "PROCESSED", "DERIVED"}, "D2");
                 },
                 "a swap");
  // The user folder of one file: D3 onto D1 clashes there.
  ExpectSameRows(Rename("D3", "D1", "Mine"), [&] { TreeRename({"D3", "Mine", "DERIVED"}, "D1"); }, "a clash in a folder");
}

TEST_F(ScriptTreeParityTest, FolderCommandsAndRemoval) {
  const Strings processed = {"PROCESSED", "DERIVED"};
  ExpectSameRows("Copy_Folder\n/SIGNAL_TYPE=DERIVED\n/EXISTING_FOLDER=PROCESSED\n/NEW_FOLDER_NAME=Copy\n;\n",
                 [&] { TreeFolder(kw::datatree::CopyContextFolder, processed, "Copy"); }, "a copy");
  ExpectSameRows("Rename_Folder\n/SIGNAL_TYPE=DERIVED\n/EXISTING_FOLDER=PROCESSED\n/NEW_FOLDER_NAME=Other\n;\n",
                 [&] { TreeFolder(kw::datatree::RenameContextFolder, processed, "Other"); }, "a rename");
  // In the second file both folders hold a D1, with 1 and 4, while the first file has no Mine at
  // all. The row count must stay at six, so the clashing row may not be dropped or overwritten.
  ExpectSameRows("Rename_Folder\n/SIGNAL_TYPE=DERIVED\n/EXISTING_FOLDER=PROCESSED\n/NEW_FOLDER_NAME=Mine\n;\n",
                 [&] { TreeFolder(kw::datatree::RenameContextFolder, processed, "Mine"); },
                 "a rename onto a folder holding one of the names");
  ExpectSameRows("Delete_Folder\n/SIGNAL_TYPE=DERIVED\n/FOLDER=Mine\n;\n",
                 [&] {
                   // The tree asks before it deletes, so the Yes has to be in place first.
                   // Assigning the list, not appending to it, also discards answers left over from
                   // earlier.
                   boxes.boxAnswers = {kw::platform::IDYES};
                   kw::datatree::DeleteContextFolder(tree, Node({"Mine", "DERIVED"}));
                 },
                 "a deletion");
  // Naming the folder limits the removal to the processed D2 of each file; the rows in Mine have
  // to survive on both routes.
  ExpectSameRows("Remove_Signals\n/SIGNAL_TYPES=DERIVED\n/SIGNAL_NAMES=D2\n/SIGNAL_FOLDER=PROCESSED\n;\n",
                 [&] {
                   boxes.boxAnswers = {kw::platform::IDYES};
                   kw::datatree::DeleteContextSignal(tree, Node({"D2", "PROCESSED", "DERIVED"}));
                 },
                 "a removal");
}

}  // namespace
