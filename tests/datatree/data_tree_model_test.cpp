// The data tree's model over a two-file table and over the sample trials: nodes in index order,
// expansion, check marks, menus, and the checked signals a command takes.
#include "datatree/data_tree.h"

#include <filesystem>

#include "commands/data_management/data_management_fixture.h"
#include "data/c3d/c3d_file.h"
#include "platform/scripted_user_interface.h"

namespace {

using Strings = std::vector<std::string>;
using kw::datatree::DataTree;
using kw::datatree::TreeNode;

// Fixture with a small table spread over the files kA and kB. The tests act on tree.model directly
// and compare node positions, images, menu numbers and the text of recorded message boxes. Since
// they share the rows built in the constructor, adding a row there shifts the exact outline and
// the node count of 14 checked below.
class DataTreeTest : public DataManagementTest {
 protected:
  DataTreeTest() {
    AddEvents(kA, "ON", {0.01f});
    AddRow(kA, "LKNE", SignalTypes::TARGET, {{1, 0, 0}});
    AddRow(kB, "RKNE", SignalTypes::TARGET, {{1, 0, 0}});
    // Differs from kA's LKNE only in case. The tree merges the two into one ORIGINAL node spelled
    // LKNE, so the outline has no "lkne" line.
    AddRow(kB, "lkne", SignalTypes::TARGET, {{1, 0, 0}});
    AddRow(kA, "LKNE", SignalTypes::TARGET, {{1, 0, 0}}, 0, true);
    AddRow(kA, "RKNE", SignalTypes::TARGET, {{1, 0, 0}}, 0, true);
    AddSeries(kB, "D", SignalTypes::DERIVED, {1}, 0, true, "Mine");
    // One frame of two components, against the single-valued D. The two need different component
    // counts because the menu of a DERIVED signal depends on them.
    AddRow(kB, "D2", SignalTypes::DERIVED, {{1, 2}}, 0, true, "Mine");
    tree.Refresh();
  }
  // Each node as indentation and text.
  Strings Outline() const {
    Strings lines;
    // Levels count from 1, so a type gets no indent, a folder two spaces and a signal four: level
    // 3 gives 2 * (3 - 1) = 4.
    for (const TreeNode& node : tree.model.Nodes()) lines.push_back(std::string(2 * (node.level - 1), ' ') + node.text);
    return lines;
  }
  // Finds a node by its path. PathTexts runs from the node up to its type, so folder and then name
  // are put in front: ("TARGET", "PROCESSED", "LKNE") is compared as {LKNE, PROCESSED, TARGET}.
  // Left-out parts shorten the path, which then matches the folder or type node itself. A miss
  // gives -1, so a caller that indexes Nodes() with the result needs a path that exists.
  int32_t Node(const std::string& type, const std::string& folder = "", const std::string& name = "") const {
    const auto& nodes = tree.model.Nodes();
    for (size_t i = 0; i < nodes.size(); ++i) {
      const Strings path = tree.model.PathTexts(static_cast<int32_t>(i));
      Strings want = {type};
      if (!folder.empty()) want.insert(want.begin(), folder);
      if (!name.empty()) want.insert(want.begin(), name);
      if (path == want) return static_cast<int32_t>(i);
    }
    return -1;
  }
  // Marks the index stale first so that Refresh has to rebuild it and refill the nodes from it.
  void Refill() {
    g_pDataTable->IndexValid = false;
    tree.Refresh();
  }

  kw::platform::ScriptedUserInterface boxes;
  DataTree tree;
};

TEST_F(DataTreeTest, NodesFollowTheIndexAndExpansionSurvivesARefill) {
  EXPECT_EQ(Outline(), (Strings{"EVENT_LABEL", "  ORIGINAL", "    ON", "TARGET", "  ORIGINAL", "    LKNE",
                                "    RKNE", "  PROCESSED", "    LKNE", "    RKNE", "DERIVED", "  Mine", "    D",
                                "    D2"}));
  tree.model.ToggleExpandedNode(Node("TARGET", "PROCESSED"));
  // Nodes start collapsed, so one toggle expands. TARGET's ORIGINAL folder is left alone as the
  // control for the check after the refill.
  tree.model.ToggleExpandedNode(Node("DERIVED"));
  // A stale index leaves the nodes as they are.
  AddSeries(kA, "NEW", SignalTypes::METRIC, {1});
  g_pDataTable->IndexValid = false;
  // FillDataTree alone refuses a stale index and keeps the old 14 nodes; Refresh, called next,
  // brings the index up to date and NEW appears.
  EXPECT_FALSE(tree.FillDataTree());
  EXPECT_EQ(Outline().size(), 14u);
  tree.Refresh();
  EXPECT_EQ(Outline().back(), "    NEW");
  EXPECT_TRUE(tree.model.Nodes()[static_cast<size_t>(Node("TARGET", "PROCESSED"))].expanded);
  EXPECT_TRUE(tree.model.Nodes()[static_cast<size_t>(Node("DERIVED"))].expanded);
  EXPECT_FALSE(tree.model.Nodes()[static_cast<size_t>(Node("TARGET", "ORIGINAL"))].expanded);
  // The collapsed state has to survive as well: a refill must not bring back an expansion
  // remembered from an earlier one.
  tree.model.ToggleExpandedNode(Node("DERIVED"));
  Refill();
  EXPECT_FALSE(tree.model.Nodes()[static_cast<size_t>(Node("DERIVED"))].expanded);
}

TEST_F(DataTreeTest, ImagesOfGraphedSignalsAndHighlightedEvents) {
  // The entry carries no node number yet. The refill finds its node by type, processed state and
  // name, ignoring case, and writes the position back into the entry.
  tree.model.graphSelection.push_back({SignalTypes::TARGET, true, "", "lkne"});
  for (int i = 0; i < 10; ++i) tree.model.highlightedEvents.push_back("E" + std::to_string(i));
  tree.model.highlightedEvents.push_back("ON");  // the 11th colour is the first again
  Refill();
  EXPECT_EQ(tree.model.Nodes()[static_cast<size_t>(Node("TARGET", "PROCESSED", "LKNE"))].image, 1);
  EXPECT_EQ(tree.model.graphSelection[0].node, Node("TARGET", "PROCESSED", "LKNE"));
  // The ORIGINAL signal of the same name keeps the plain image, so the processed state is part of
  // the match.
  EXPECT_EQ(tree.model.Nodes()[static_cast<size_t>(Node("TARGET", "ORIGINAL", "LKNE"))].image, 0);
  // ON sits at place 10 of the highlighted events; with ten colours 10 mod 10 = 0, which gives the
  // first highlight image, 4.
  EXPECT_EQ(tree.model.Nodes()[static_cast<size_t>(Node("EVENT_LABEL", "ORIGINAL", "ON"))].image, 4);
}

TEST_F(DataTreeTest, DecodingAndMenus) {
  const kw::datatree::DecodedItem item = tree.model.DecodeTreeItem(Node("DERIVED", "Mine", "D2"));
  EXPECT_EQ(item.name, "D2");
  EXPECT_EQ(item.type, SignalTypes::DERIVED);
  EXPECT_TRUE(item.processed);
  EXPECT_EQ(item.folder, "Mine");
  struct Case {
    int32_t node;
    int32_t menu;
  } cases[] = {
      {Node("TARGET"), 0},
      {Node("TARGET", "ORIGINAL"), 169},
      {Node("TARGET", "PROCESSED"), 170},
      {Node("EVENT_LABEL", "ORIGINAL"), 152},
      {Node("TARGET", "ORIGINAL", "LKNE"), 129},
      {Node("TARGET", "PROCESSED", "LKNE"), 149},
      {Node("EVENT_LABEL", "ORIGINAL", "ON"), 141},
  };
  for (const Case& c : cases) {
    // Type and folder nodes stand for no single row, so a null row is passed on as -1 components.
    const CRow* row = tree.FindSelectedRow(c.node);
    EXPECT_EQ(tree.model.ContextMenuFor(c.node, row ? row->componentsUsed : -1), c.menu) << c.node;
  }
  EXPECT_EQ(tree.FindSelectedRow(Node("DERIVED", "Mine", "D2"))->componentsUsed, 2);
  // For DERIVED signals the component count picks the menu: two components give 478, one gives
  // 146, and an unknown count gives no menu.
  EXPECT_EQ(tree.model.ContextMenuFor(Node("DERIVED", "Mine", "D2"), 2), 478);
  EXPECT_EQ(tree.model.ContextMenuFor(Node("DERIVED", "Mine", "D"), 1), 146);
  EXPECT_EQ(tree.model.ContextMenuFor(Node("DERIVED", "Mine", "D"), -1), 0) << "needs the row";
}

TEST_F(DataTreeTest, CheckedFoldersAndSignalsForACommand) {
  Strings names, folders, types;
  EXPECT_FALSE(tree.model.GetCheckedSignalsForCommand(names, folders, types, false, false));
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text, "No Signals Were Selected For Processing");

  // A whole folder of more than one signal is handed on as the folder.
  tree.model.SetCheckRecursive(Node("TARGET", "PROCESSED"), true);
  ASSERT_TRUE(tree.model.GetCheckedSignalsForCommand(names, folders, types, false, false));
  // The empty name list is the sign for a whole folder: type and folder alone stand for both LKNE
  // and RKNE.
  EXPECT_EQ(names, Strings{});
  EXPECT_EQ(types, Strings{"TARGET"});
  EXPECT_EQ(folders, Strings{"PROCESSED"});

  // Not all of it: one entry per signal.
  tree.model.SetCheckRecursive(Node("TARGET", "PROCESSED", "RKNE"), false);
  tree.model.SetCheckRecursive(Node("DERIVED", "Mine", "D"), true);
  // The lists still hold the folder entry of the call above, so they are emptied to compare this
  // call's result alone. The three lists run in parallel: entry 1 is D, DERIVED, Mine.
  names.clear(), folders.clear(), types.clear();
  ASSERT_TRUE(tree.model.GetCheckedSignalsForCommand(names, folders, types, false, false));
  EXPECT_EQ(names, (Strings{"LKNE", "D"}));
  EXPECT_EQ(types, (Strings{"TARGET", "DERIVED"}));
  EXPECT_EQ(folders, (Strings{"PROCESSED", "Mine"}));

  // The same signal in ORIGINAL and PROCESSED, and event labels, for commands that refuse them.
  tree.model.SetCheckRecursive(Node("TARGET", "ORIGINAL", "LKNE"), true);
  // LKNE is now checked in both folders. The last argument decides whether that is accepted: true
  // lets the pair through, false refuses it with a message.
  EXPECT_TRUE(tree.model.GetCheckedSignalsForCommand(names, folders, types, false, true));
  EXPECT_FALSE(tree.model.GetCheckedSignalsForCommand(names, folders, types, false, false));
  EXPECT_EQ(boxes.boxes.back().text, "Duplicate ORIGINAL and PROCESSED Signals Were Selected For Processing");
  tree.model.SetCheckRecursive(Node("TARGET"), false);
  tree.model.SetCheckRecursive(Node("EVENT_LABEL"), true);
  EXPECT_FALSE(tree.model.GetCheckedSignalsForCommand(names, folders, types, false, true));
  EXPECT_EQ(boxes.boxes.back().text, "Cannot Process Event Labels!");
}

TEST_F(DataTreeTest, ACheckedFolderFeedsASignalCommandWithNoNames) {
  // The workshop writes what the tree hands over into the command's lists.
  tree.model.SetCheckRecursive(Node("TARGET", "PROCESSED"), true);
  Strings names, folders, types;
  ASSERT_TRUE(tree.model.GetCheckedSignalsForCommand(names, folders, types, false, false));
  ASSERT_TRUE(names.empty());
  RunText("Lowpass_Filter\n/SIGNAL_TYPES=" + types[0] + "\n/SIGNAL_NAMES=\n/SIGNAL_FOLDER=" + folders[0] +
          "\n/RESULT_SUFFIX=_L\n;\n");
  EXPECT_NE(Find(kA, "LKNE_L", SignalTypes::TARGET), nullptr);
  EXPECT_NE(Find(kA, "RKNE_L", SignalTypes::TARGET), nullptr);
  EXPECT_EQ(Find(kB, "lkne_L", SignalTypes::TARGET), nullptr) << "ORIGINAL signals stay out";
}

TEST_F(DataTreeTest, ASelectionOfNothingTakesTheCheckedSignalsThenTheirResults) {
  tree.model.SetCheckRecursive(Node("TARGET", "ORIGINAL", "LKNE"), true);
  // Takes the check marks over into CheckedSignals(), the list the command falls back on, so it
  // must follow each change of the marks.
  tree.model.CollectCheckedSignals();
  // The folder names no signal, so the command takes the checked ones; the next command of the
  // run finds them in PROCESSED.
  RunText("Rename_Signals\n/SIGNAL_TYPES=TARGET\n/SIGNAL_FOLDER=Empty\n/NEW_SIGNAL_NAME=_R\n"
          "/APPEND_TO_OLD_SIGNAL_NAME=TRUE\n;\n");
  EXPECT_TRUE(Logged("\tINFO: Signal Names not specified, checked tree signals will be used instead (if any)."));
  EXPECT_NE(Find(kA, "LKNE_R", SignalTypes::TARGET, false), nullptr);
  ASSERT_EQ(tree.model.CheckedSignals().size(), 1u);
  // The run changed the collected entry, which was taken from the ORIGINAL node, so that a
  // following command picks up the result.
  EXPECT_EQ(tree.model.CheckedSignals()[0].folder, "PROCESSED");

  // Both versions of one signal checked, ORIGINAL first: nothing is switched.
  tree.model.SetCheckRecursive(Node("TARGET", "PROCESSED", "LKNE"), true);
  tree.model.CollectCheckedSignals();
  RunText("Rename_Signals\n/SIGNAL_TYPES=TARGET\n/SIGNAL_FOLDER=Empty\n/NEW_SIGNAL_NAME=_S\n"
          "/APPEND_TO_OLD_SIGNAL_NAME=TRUE\n;\n");
  // Switching this entry would make both entries name LKNE in PROCESSED, and the ORIGINAL one
  // would be lost.
  EXPECT_EQ(tree.model.CheckedSignals()[0].folder, "ORIGINAL");
}

// The index of the sample trials, listed exactly, with the header and parameters of one file.
TEST(DataTreeSamples, TheTreeListsTheIndexOfTheOpenTrials) {
  namespace fs = std::filesystem;
  const fs::path root = fs::path(KESTROVA_TESTDATA) / "c3d";
  const fs::path trials[] = {root / "c3d.org/sample26/Standing_Hybrid_2.c3d", root / "c3d.org/sample26/Walking_Hybrid_2.c3d",
                             root / "c3d.org/sample01/Eb015pi.c3d", root / "btkdata/others/Gait.c3d"};
  for (const fs::path& trial : trials) {
    // One absent trial skips the whole test, and does so before the global data table is replaced.
    if (!fs::exists(trial)) GTEST_SKIP() << "no sample trial " << trial;
  }
  WorkspaceFixture workspace;
  g_pDataTable = new CDataTable;  // the object list deletes it
  std::vector<C3DFile*> files;
  for (const fs::path& trial : trials) {
    auto* file = new C3DFile(trial.string(), g_pDataTable);
    ASSERT_EQ(file->m_OpenStatus, 0) << trial;
    workspace.files->AddFileToWorkspace(file);
    files.push_back(file);
  }
  workspace.files->SetSelection("ALL_FILES", false);
  DataTree tree;
  ASSERT_TRUE(tree.Refresh());
  // Every type, folder and name of the index in its order, and nothing else.
  Strings expected, listed;
  for (size_t t = 0; t < g_pDataTable->IndexTypeIds.size(); ++t) {
    // IndexTypeIds gives the display order, and its values are the slots of the folder and name
    // lists. IndexTypeNames goes by display position instead, so it takes t and not slot.
    const auto slot = static_cast<size_t>(g_pDataTable->IndexTypeIds[t]);
    bool typeShown = false;
    for (size_t f = 0; f < g_pDataTable->IndexFolders[slot].size(); ++f) {
      const auto& names = g_pDataTable->IndexSignalNames[slot][f];
      // An empty folder gets no line, and its type appears only with the first folder that has
      // names. Folders holding 0 and 2 names give four lines: type, folder and two names.
      if (names.empty()) continue;
      if (!typeShown) expected.push_back(g_pDataTable->IndexTypeNames[t]);
      typeShown = true;
      expected.push_back("  " + g_pDataTable->IndexFolders[slot][f]);
      for (const std::string& name : names) expected.push_back("    " + name);
    }
  }
  for (const TreeNode& node : tree.model.Nodes()) listed.push_back(std::string(2 * (node.level - 1), ' ') + node.text);
  EXPECT_EQ(listed, expected);
  // Keeps the comparison above from passing on two empty or nearly empty lists.
  EXPECT_GT(listed.size(), 100u);

  // With one file selected the tree ends in two more roots, for that file's header and parameters;
  // the exact listing under ALL_FILES has neither.
  workspace.files->SetSelection(files[1]->GetFileName(), false);
  g_pDataTable->IndexValid = false;
  ASSERT_TRUE(tree.Refresh());
  Strings roots;
  for (const TreeNode& node : tree.model.Nodes())
    if (node.level == 1) roots.push_back(node.text);
  // size() is unsigned, so without two roots the subtraction below would wrap round.
  ASSERT_GE(roots.size(), 2u);
  EXPECT_EQ(roots[roots.size() - 2], "HEADER INFORMATION");
  EXPECT_EQ(roots.back(), "PARAMETERS");
  EXPECT_EQ(kw::datatree::HeaderValueTexts(*files[1]).front(),
            "3D Points : " + std::to_string(files[1]->Header().points));
  // The last node belongs to the PARAMETERS branch, which has no data row and no context menu.
  EXPECT_EQ(tree.model.ContextMenuFor(static_cast<int32_t>(tree.model.Nodes().size() - 1), -1), 0);
}

}  // namespace
