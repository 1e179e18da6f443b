/*
 * Exercises the workshop's logic without opening its window: building the trees of available and
 * pipeline commands, deciding which controls are enabled, and moving, inserting, removing and
 * splitting commands. It also covers count labels, the recent file list, saving a script and
 * converting file dialog filters. The functions work on a pipeline or catalogue passed to them, so
 * most tests change a small pipeline and then compare its command names or values. The recent list
 * goes through the settings, which the base fixture redirects to a scratch file.
 */
#include "pipeline/ui/workshop_logic.h"

#include <algorithm>

#include "core/paths.h"
#include "core/text_catalogue.h"
#include "pipeline/ui/ui_fixture.h"

using namespace kw::pipeline::ui;

namespace {

class WorkshopLogicTest : public UiTest {
 protected:
  // Empties the pipeline first, so that each table row starts from its own text alone.
  void Load(const std::string& text) {
    pipeline.DeleteCommands();
    pipeline.LoadScriptText(text);
  }
  CPipeline pipeline;
};

// Counts only the direct children of the roots, which in the available tree are the commands under
// their categories.
int ChildCount(const std::vector<TreeNode>& roots) {
  int count = 0;
  for (const TreeNode& root : roots) count += static_cast<int>(root.children.size());
  return count;
}

}  // namespace

TEST_F(WorkshopLogicTest, AvailableTreeHasEveryCategoryAndTheCommandsOfferedForTheShownPipeline) {
  const std::vector<TreeNode> main = BuildAvailableTree(catalogue, ShownPipeline::Main);
  ASSERT_EQ(main.size(), catalogue.Categories.size());
  for (size_t i = 0; i < main.size(); ++i) EXPECT_EQ(main[i].text, catalogue.Categories[i]);
  int offeredMain = 0, offeredRecalc = 0;
  for (const CCommandBase* command : catalogue.ListedCommands) {
    // Adding the flags as 0 or 1 counts the commands offered for each pipeline.
    offeredMain += command->InOrdinaryPipelines;
    offeredRecalc += command->InRecalcPipeline;
  }
  EXPECT_EQ(ChildCount(main), offeredMain);
  // Guards the comparison above, which would also hold for an empty catalogue with 0 on both
  // sides.
  EXPECT_GT(offeredMain, 200);

  // Each command sits under its own category.
  const auto& control = main[catalogue.FindCategory("Pipeline Control")].children;
  EXPECT_TRUE(std::any_of(control.begin(), control.end(), [](const TreeNode& n) { return n.text == "For_Each"; }));

  // The recalc tree keeps every category, empty ones counting as one item each.
  const std::vector<TreeNode> recalc = BuildAvailableTree(catalogue, ShownPipeline::Recalc);
  EXPECT_EQ(recalc.size(), catalogue.Categories.size());
  EXPECT_EQ(ChildCount(recalc), offeredRecalc);
  int empty = 0;
  for (const TreeNode& root : recalc) empty += root.children.empty();
  EXPECT_EQ(CountLeafItems(recalc), offeredRecalc + empty);
}

TEST_F(WorkshopLogicTest, LabelsAndNames) {
  EXPECT_EQ(ShownPipelineName(ShownPipeline::Main, true), "Main Pipeline");
  EXPECT_EQ(ShownPipelineName(ShownPipeline::Recalc, true), "KWO Recalc Pipeline");
  EXPECT_EQ(ShownPipelineName(ShownPipeline::Recalc, false), "KWO recalc pipeline");
  // With nothing selected the label gives the total alone; otherwise it reads "12 of 280".
  EXPECT_EQ(AvailableCountLabel(0, 280), "280 available comm&ands:");
  EXPECT_EQ(AvailableCountLabel(12, 280), "12 of 280 available comm&ands:");
  EXPECT_EQ(PipelineCountLabel(0, 3, "Main pipeline"), "3 comma&nds in Main pipeline::");
  EXPECT_EQ(PipelineCountLabel(2, 3, "Main pipeline"), "2 of 3 comma&nds in Main pipeline:");
}

TEST_F(WorkshopLogicTest, PrototypeLookupIgnoresCaseAndCategoryNames) {
  const CCommandBase* found = FindPrototypeByName(catalogue, "for_each");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->ScriptName(), "For_Each");
  EXPECT_EQ(found->PluginType, -1);
  // Category names are tree items too, so a lookup by item text must not take one for a command.
  EXPECT_EQ(FindPrototypeByName(catalogue, "Pipeline Control"), nullptr);
  EXPECT_EQ(FindPrototypeByName(catalogue, ""), nullptr);
  EXPECT_EQ(FindPrototypeByName(catalogue, "No_Such_Command"), nullptr);
  EXPECT_EQ(AvailableHelpText(catalogue, "Pipeline Control"), "No command selected.");
  EXPECT_EQ(AvailableHelpText(catalogue, "End_For_Each"), "End of a For_Each loop.");
}

TEST_F(WorkshopLogicTest, PipelineTreeExpandsMetaCommandsButNotAMetaCommandInsideItself) {
  // A meta-command stand-in: an unknown command reporting the meta-command category.
  struct Meta : CCommandUnknown {
    // This category is what makes the tree builder ask the loader for sub-commands.
    std::string GetCategory() const override { return "Meta_Commands"; }
  };
  CPipeline p;
  auto meta = std::make_unique<Meta>();
  meta->SetNames({"My_Meta"});
  std::string comment = "**__Add_a_Comment__**";
  p.Commands.push_back(CreateCommandFromText(comment));
  p.Commands.push_back(std::move(meta));
  int loads = 0;
  MetaCommandLoader loader = [&loads](const std::string& name) -> std::unique_ptr<CPipeline> {
    // Counts each request, including one for an unknown name, so that a repeated load shows up
    // below.
    ++loads;
    if (name != "My_Meta") return nullptr;
    auto file = std::make_unique<CPipeline>();
    file->LoadScriptText("For_Each\n/ITERATION_PARAMETER_NAME=X\n;\nEnd_For_Each\n/ITERATION_PARAMETER_NAME=X\n;\n");
    auto self = std::make_unique<Meta>();
    self->SetNames({"My_Meta"});
    // The file contains the meta-command itself. Expanding it again would load the same file
    // without end.
    file->Commands.push_back(std::move(self));
    return file;
  };
  const std::vector<TreeNode> tree = BuildPipelineTree(p, loader);
  ASSERT_EQ(tree.size(), 2u);
  ASSERT_EQ(tree[1].children.size(), 3u);
  EXPECT_EQ(tree[1].children[0].text, "For_Each");
  EXPECT_TRUE(tree[1].children[2].children.empty());  // not expanded again
  // The inner My_Meta is recognised while its own file is being expanded, so the loader is not
  // asked a second time.
  EXPECT_EQ(loads, 1);
  // Only the meta-command's sub-commands and the other command count.
  EXPECT_EQ(CountLeafItems(tree), 4);
  // The three are For_Each, End_For_Each and the inner My_Meta. Together with the comment command
  // beside them they make the leaf count of 4 above; the expanded node itself does not count.
  EXPECT_EQ(CountDescendants(tree[1]), 3);
}

TEST_F(WorkshopLogicTest, ControlStates) {
  // The rows show the rules: step needs a selection, edit needs exactly one selected command that
  // is not a sub-command, spin needs a selection and more than one item, and execute needs only a
  // pipeline that is not empty.
  struct Case {
    ControlInput in;
    bool step, edit, notepad, importSignals, spin, execute;
  } cases[] = {
      {{0, 0, false, true, true}, false, false, false, false, false, false},
      {{1, 0, false, true, true}, false, false, false, false, false, true},
      {{1, 1, false, false, false}, true, true, false, false, false, true},
      {{3, 1, false, true, false}, true, true, false, true, true, true},
      {{3, 2, false, true, false}, true, false, false, true, true, true},
      {{3, 1, true, true, false}, true, false, true, false, true, true},
  };
  for (const Case& c : cases) {
    const ControlStates s = ComputeControlStates(c.in);
    SCOPED_TRACE(testing::Message() << c.in.pipelineItems << " items, " << c.in.selectedItems << " selected");
    EXPECT_EQ(s.step, c.step);
    // Remove shares its rule with step, and text shares its rule with edit, so the table has no
    // columns for them.
    EXPECT_EQ(s.remove, c.step);
    EXPECT_EQ(s.edit, c.edit);
    EXPECT_EQ(s.text, c.edit);
    EXPECT_EQ(s.editNotepad, c.notepad);
    // The Notepad button takes the place of the edit button for a sub-command. An empty pipeline
    // keeps the ordinary edit button, whatever the current item is.
    EXPECT_EQ(s.editNotepadVisible, c.in.currentIsSubCommand && c.in.pipelineItems > 0);
    EXPECT_EQ(s.editVisible, !(c.in.currentIsSubCommand && c.in.pipelineItems > 0));
    EXPECT_EQ(s.importSignals, c.importSignals);
    EXPECT_EQ(s.spin, c.spin);
    EXPECT_EQ(s.execute, c.execute);
    // Add stays enabled for any pipeline that has items, even if no available command is selected.
    EXPECT_EQ(s.add, c.in.pipelineItems > 0 || c.in.availableCommandSelected);
  }
}

TEST_F(WorkshopLogicTest, MovesSwapNeighboursAndStopAtTheEnds) {
  const std::string text =
      "**__Add_a_Comment__**\n/COMMENT=a\n;\n**__Add_a_Comment__**\n/COMMENT=b\n;\n**__Add_a_Comment__**\n/COMMENT=c\n;\n"
      "**__Add_a_Comment__**\n/COMMENT=d\n;\n";
  // Joins the comment values, so that "abcd" stands for the untouched pipeline.
  auto order = [this] {
    std::string s;
    for (const auto& c : pipeline.Commands) s += c->GetValue("COMMENT");
    return s;
  };
  struct Case {
    std::vector<int> positions;
    bool up;
    std::string order;
    // The positions after the move, to restore the selection with, or nullopt if nothing moved.
    std::optional<std::vector<int>> moved;
  } cases[] = {
      {{1, 2}, true, "bcad", std::vector<int>{0, 1}},
      {{1, 2}, false, "adbc", std::vector<int>{2, 3}},
      {{0, 1}, true, "abcd", std::nullopt},
      {{3}, false, "abcd", std::nullopt},
      {{0, 2}, false, "badc", std::vector<int>{1, 3}},
      {{}, true, "abcd", std::nullopt},
  };
  for (const Case& c : cases) {
    // Reloads for each row, since a move changes the pipeline in place.
    Load(text);
    // Moving {1,2} up takes b past a and then c past a, giving bcad. For {0,2} down, c passes d
    // and a passes b, giving badc. A block that touches the end stays put as a whole: {0,1} up
    // does not swap a and b.
    EXPECT_EQ(MoveCommands(pipeline, c.positions, c.up), c.moved);
    EXPECT_EQ(order(), c.order);
  }
}

TEST_F(WorkshopLogicTest, InsertRemoveAndSplitAnEditedCommand) {
  Load("**__Add_a_Comment__**\n/COMMENT=a\n;\n**__Add_a_Comment__**\n/COMMENT=b\n;\n");
  const CCommandBase* forEach = FindPrototypeByName(catalogue, "For_Each");
  // The new command goes after the given position and its own position is returned: after 0 it is
  // 1. With -1 it goes to the end, here 3.
  EXPECT_EQ(InsertNewCommand(pipeline, *forEach, 0), 1);
  EXPECT_EQ(InsertNewCommand(pipeline, *forEach, -1), 3);
  EXPECT_EQ(CommandNames(pipeline),
            (std::vector<std::string>{"**__Add_a_Comment__**", "For_Each", "**__Add_a_Comment__**", "For_Each"}));
  EXPECT_EQ(pipeline.Commands[1]->GetValue("ITERATION_PARAMETER_NAME"), "");
  // The positions count from the list as it was before the removal and need no order. Position 7
  // is past the end and is ignored, so both For_Each commands go and the two comments stay.
  RemoveCommands(pipeline, {3, 1, 7});
  ASSERT_EQ(pipeline.Commands.size(), 2u);

  // The first command's text now holds two commands: both take its place.
  pipeline.Commands[0]->CachedScriptText = "Halt_Pipeline_On_Error\n/HALT=FALSE\n;\nFor_Each\n/ITERATION_PARAMETER_NAME=X\n;";
  // Returns how many commands the edited text holds.
  EXPECT_EQ(SplitEditedCommand(pipeline, 0), 2);
  EXPECT_EQ(CommandNames(pipeline),
            (std::vector<std::string>{"Halt_Pipeline_On_Error", "For_Each", "**__Add_a_Comment__**"}));
  EXPECT_EQ(pipeline.Commands[1]->GetValue("ITERATION_PARAMETER_NAME"), "X");
  EXPECT_EQ(pipeline.Commands[2]->GetValue("COMMENT"), "b");
  // A text that holds a single command gives 1 and leaves the number of commands as it was.
  EXPECT_EQ(SplitEditedCommand(pipeline, 2), 1);
  EXPECT_EQ(pipeline.Commands.size(), 3u);
}

TEST_F(WorkshopLogicTest, RecentListKeepsAPathOnceAndFirst) {
  std::vector<std::string> list = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"};
  EXPECT_EQ(UpdateRecentList(list, "c"), (std::vector<std::string>{"c", "a", "b", "d", "e", "f", "g", "h", "i", "j"}));
  // The list keeps ten paths, so a new one pushes out the last, "j". The known path "c" above only
  // moves to the front.
  EXPECT_EQ(UpdateRecentList(list, "new"),
            (std::vector<std::string>{"new", "a", "b", "c", "d", "e", "f", "g", "h", "i"}));
  // Case counts: another file.
  EXPECT_EQ(UpdateRecentList({"A"}, "a")[1], "A");

  AddRecentScriptFile("/s/one.kss");
  AddRecentScriptFile("/s/two.kss");
  AddRecentScriptFile("/s/one.kss");
  const std::vector<std::string> stored = ReadRecentScriptFiles();
  EXPECT_EQ(stored[0], "/s/one.kss");
  EXPECT_EQ(stored[1], "/s/two.kss");
  // Unused places read back as empty strings; the repeated path took no second place.
  EXPECT_EQ(stored[2], "");
}

TEST_F(WorkshopLogicTest, SavedScriptIsTextModeAndReadsBack) {
  Load("**__Add_a_Comment__**\n/COMMENT=first\n;\nFor_Each\n/ITERATION_PARAMETER_NAME=X\n! /ITEMS=\n;\n");
  const std::string path = scratch.File("saved.kss");
  ASSERT_TRUE(SavePipelineScript(pipeline, path));
  const std::string bytes = scratch.ReadBytes("saved.kss");
  // Every command is followed by two newlines before the conversion to text mode, also the last
  // one.
  EXPECT_EQ(bytes, TextModeBytes(pipeline.Commands[0]->GetScriptText() + "\n\n" +
                                 pipeline.Commands[1]->GetScriptText() + "\n\n"));
  // No two bare newlines may be adjacent in the file, although the text before conversion has them
  // between commands.
  EXPECT_EQ(bytes.find("\n\n"), std::string::npos);
  CPipeline back;
  EXPECT_EQ(back.LoadScriptFile(path), 2);
  EXPECT_EQ(back.GetScriptText(), pipeline.GetScriptText());
  // The folder does not exist, and saving reports failure instead of creating it.
  EXPECT_FALSE(SavePipelineScript(pipeline, scratch.File("missing/folder/x.kss")));
}

TEST(WorkshopFilters, MfcFilterBecomesQtFilter) {
  // The input holds pairs of description and pattern divided by "|" and ends with "||". Qt wants
  // the filters divided by ";;" with the patterns in the parentheses, so three pairs become three
  // filters.
  EXPECT_EQ(DialogFilterList("Script File (*.kss)|*.kss|Script Text File (*.txt)|*.txt|All Files (*.*)|*.*||"),
            "Script File (*.kss);;Script Text File (*.txt);;All Files (*.*)");
  // Several patterns in one filter are divided by blanks for Qt, so the comma goes.
  EXPECT_EQ(DialogFilterList("Script and Text Script Files (*.kss, *.txt)|*.kss;*.txt||"),
            "Script and Text Script Files (*.kss *.txt)");
  EXPECT_EQ(DialogFilterList(""), "");
  // Either kind of slash ends the folder and is kept; a bare file name has no folder and gives an
  // empty string.
  EXPECT_EQ(FolderWithSeparator("/a/b/c.kss"), "/a/b/");
  EXPECT_EQ(FolderWithSeparator("D:\\s\\a.kss"), "D:\\s\\");
  EXPECT_EQ(FolderWithSeparator("a.kss"), "");
}
