// The tree's signal and folder editing over two files: renames that never lose a signal, folder
// copies compared once, refusals that name the files they hit.
#include "datatree/tree_editing.h"

#include "commands/data_management/data_management_fixture.h"
#include "pipeline/scripted_interaction.h"
#include "platform/scripted_user_interface.h"

namespace {

using Strings = std::vector<std::string>;
using kw::datatree::DataTree;
using kw::datatree::RenameItemValues;
using kw::datatree::RenameSignalValues;

// Both files start with processed D1=1 and D2=2 and an original LKNE; only kB also has D3=3, in
// the folder Mine. That difference lets one edit succeed in one file and clash in the other. The
// tree is refreshed last, so its nodes reflect these rows.
class TreeEditingTest : public DataManagementTest {
 protected:
  TreeEditingTest() {
    for (const char* file : {kA, kB}) {
      AddSeries(file, "D1", SignalTypes::DERIVED, {1}, 0, true);
      AddSeries(file, "D2", SignalTypes::DERIVED, {2}, 0, true);
      AddRow(file, "LKNE", SignalTypes::TARGET, {{1, 0, 0}});
    }
    AddSeries(kB, "D3", SignalTypes::DERIVED, {3}, 0, true, "Mine");
    tree.Refresh();
  }
  // Paths run from the leaf up: signal, folder, type. The result is a position in the model's node
  // list, which a refresh may shift, so the tests look a node up anew for each edit. -1 means that
  // no node has the path.
  int32_t Node(const Strings& path) const {
    for (size_t i = 0; i < tree.model.Nodes().size(); ++i)
      if (tree.model.PathTexts(static_cast<int32_t>(i)) == path) return static_cast<int32_t>(i);
    return -1;
  }
  // Reads the signal table, not the tree, as folder/name=value. The first sample tells signals
  // apart after a rename: if D1 had replaced D2, the row would read D2=1. Sorting makes the result
  // independent of table order; a row must hold at least one sample.
  static Strings Rows(const std::string& file) {
    Strings rows;
    for (CRow* row : FileRows(g_pDataTable, file, SignalTypes::DERIVED))
      rows.push_back(FolderNameFromFlag(row->processed, row->folder) + "/" + row->signalName + "=" +
                     std::to_string(static_cast<int>(row->samples[0])));
    std::sort(rows.begin(), rows.end());
    return rows;
  }

  // Message boxes collect in boxes.boxes, and boxAnswers scripts the replies. The two scripted
  // dialogs stand in for the rename windows.
  kw::platform::ScriptedUserInterface boxes;
  kw::pipeline::ScriptedCommandDialog<RenameSignalValues> renameSignal;
  kw::pipeline::ScriptedCommandDialog<RenameItemValues> renameItem;
  DataTree tree;
};

// The cases share one table and run in order, so the one that really renames comes last. A rename
// goes to both files: D1 to D2 meets a twin in kA and in kB, which gives two refusals, while E is
// free in both and gives none.
TEST_F(TreeEditingTest, SignalRenamesNeverLoseASignal) {
  struct Case {
    Strings node;
    const char* newName;
    Strings rowsOfA;
    int refusals;
  } cases[] = {
      {{"D1", "PROCESSED", "DERIVED"}, "D2", {"PROCESSED/D1=1", "PROCESSED/D2=2"}, 2},  // a processed twin
      {{"D1", "PROCESSED", "DERIVED"}, "d1", {"PROCESSED/D1=1", "PROCESSED/D2=2"}, 2},  // case only: kept refused
      {{"D1", "PROCESSED", "DERIVED"}, "E", {"PROCESSED/D2=2", "PROCESSED/E=1"}, 0},
  };
  for (const Case& c : cases) {
    boxes.boxes.clear();
    renameSignal.Accept([&](RenameSignalValues& v) { v.name = c.newName; });
    kw::datatree::RenameContextSignal(tree, Node(c.node));
    EXPECT_EQ(Rows(kA), c.rowsOfA) << c.newName;
    EXPECT_EQ(static_cast<int>(boxes.boxes.size()), c.refusals) << c.newName;
  }
  EXPECT_EQ(boxes.boxes.size(), 0u);
  EXPECT_TRUE(renameSignal.shown.back().valueLabel.empty()) << "no description for DERIVED";
  // Force signals and processed markers are refused before the dialog.
  AddRow(kA, "F1", SignalTypes::FORCE, {{1, 0, 0}});
  AddRow(kA, "LKNE", SignalTypes::TARGET, {{1, 0, 0}}, 0, true);
  tree.Refresh();
  g_pDataTable->IndexValid = false;
  // The two rows just added must be nodes before the lookups below, or Node would return -1 and
  // the refusals would not be tested on them.
  tree.Refresh();
  const size_t shown = renameSignal.shown.size();
  kw::datatree::RenameContextSignal(tree, Node({"F1", "ORIGINAL", "FORCE"}));
  kw::datatree::RenameContextSignal(tree, Node({"LKNE", "PROCESSED", "TARGET"}));
  EXPECT_EQ(renameSignal.shown.size(), shown);
  ASSERT_EQ(boxes.boxes.size(), 2u);
  EXPECT_EQ(boxes.boxes[1].text, "Error! You cannot change a PROCESSED signal, you must change the ORIGINAL signal");
}

TEST_F(TreeEditingTest, FolderCopiesAndRenames) {
  // PROCESSED onto "processed" is one folder, refused once.
  renameItem.Accept([](RenameItemValues& v) { v.newName = "processed"; });
  kw::datatree::CopyContextFolder(tree, Node({"PROCESSED", "DERIVED"}));
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, "Source and destination folders are the same!");
  // Copy and rename share the RenameItemValues dialog; the caption tells which one was opened.
  EXPECT_EQ(renameItem.shown[0].caption, "Copy Folder");

  // A copy onto existing names asks; No keeps them.
  boxes.boxes.clear();
  boxes.boxAnswers = {kw::platform::IDNO};
  renameItem.Accept([](RenameItemValues& v) { v.newName = "Mine"; });
  // The value 9 differs from the 1 about to be copied, so the rows show whether Mine/D1 was
  // overwritten.
  AddSeries(kB, "D1", SignalTypes::DERIVED, {9}, 0, true, "Mine");
  kw::datatree::CopyContextFolder(tree, Node({"PROCESSED", "DERIVED"}));
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, "Folder PROCESSED contains duplicate items as Mine.  Do you want to overwrite the existing items?");
  // No holds back just the clashing signal: D1 stays 9, while D2, which Mine lacked in kB, is
  // still copied. kA had no clash and gets both.
  EXPECT_EQ(Rows(kB), (Strings{"Mine/D1=9", "Mine/D2=2", "Mine/D3=3", "PROCESSED/D1=1", "PROCESSED/D2=2"}));

  EXPECT_EQ(Rows(kA), (Strings{"Mine/D1=1", "Mine/D2=2", "PROCESSED/D1=1", "PROCESSED/D2=2"}));

  // A rename onto a folder that holds one of the names fails in those files, and says which.
  boxes.boxes.clear();
  // Emptying Mine in kA leaves the clash to kB alone, so the rename below moves kA's two signals
  // and names just kB in its error.
  g_pDataTable->DeleteSignal("D1", SignalTypes::DERIVED, kA, true, "Mine");
  g_pDataTable->DeleteSignal("D2", SignalTypes::DERIVED, kA, true, "Mine");
  renameItem.Accept([](RenameItemValues& v) { v.newName = "Mine"; });
  kw::datatree::RenameContextFolder(tree, Node({"PROCESSED", "DERIVED"}));
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text,
            "Error! The folder was not renamed in these files (a signal of the new folder has the same name):\n/data/b.c3d");
  EXPECT_EQ(Rows(kA), (Strings{"Mine/D1=1", "Mine/D2=2"}));
  // ORIGINAL as a new folder name is refused.
  renameItem.Accept([](RenameItemValues& v) { v.newName = "original"; });
  // The typed name is "original" in lower case, so the refusal has to ignore case.
  kw::datatree::RenameContextFolder(tree, Node({"Mine", "DERIVED"}));
  EXPECT_EQ(boxes.boxes.back().text, "Error! You cannot rename a folder to ORIGINAL!");
  EXPECT_EQ(Rows(kA), (Strings{"Mine/D1=1", "Mine/D2=2"}));
}

TEST_F(TreeEditingTest, DeletionsAsk) {
  // The replies are used in order: the first delete is declined and leaves the node in place, so
  // the second can look it up again.
  boxes.boxAnswers = {kw::platform::IDNO, kw::platform::IDYES};
  EXPECT_FALSE(kw::datatree::DeleteContextSignal(tree, Node({"D1", "PROCESSED", "DERIVED"})));
  EXPECT_TRUE(kw::datatree::DeleteContextSignal(tree, Node({"D1", "PROCESSED", "DERIVED"})));
  EXPECT_EQ(Rows(kA), (Strings{"PROCESSED/D2=2"}));
  // The deletion has refilled the tree itself; the test calls no refresh. It reached kB too, as
  // the last check of its rows shows.
  EXPECT_EQ(Node({"D1", "PROCESSED", "DERIVED"}), -1);
  EXPECT_FALSE(kw::datatree::DeleteContextFolder(tree, Node({"ORIGINAL", "TARGET"})));
  EXPECT_EQ(boxes.boxes.back().text, "You cannot delete the ORIGINAL folder for TARGET!");
  EXPECT_TRUE(kw::datatree::DeleteContextFolder(tree, Node({"Mine", "DERIVED"})));
  EXPECT_EQ(Rows(kB), (Strings{"PROCESSED/D2=2"}));
}

}  // namespace
