#include <gtest/gtest.h>

#include <filesystem>

#include "pipeline/script_lists.h"
#include "pipeline_fixture.h"

namespace {

class ScriptListsTest : public PipelineTest {
 protected:
  ScriptListsTest() {
    std::filesystem::create_directories(scratch.File("scripts/gait"));
    std::filesystem::create_directories(scratch.File("scripts/empty"));
    folder = scratch.File("scripts") + "/";
    WriteProfileStdString("Recent Folder", "ScriptsAndWizardsPath", folder);
    scratch.Write("scripts/KestrovaPopupCmd.txt",
                  "! popup commands\n  Loose = loose.kss\nCategory = Gait\nClean Data =  gait/clean.kss\n"
                  "no equals sign\n= no key\ncategory=Reports\nPrint = print.kss\n");
    scratch.Write("scripts/model.kss", "! text_description=Lower body model\n**__Add_a_Comment__**\n/COMMENT=m\n;\n");
    scratch.Write("scripts/plain.kss", "**__Add_a_Comment__**\n/COMMENT=p\n;\n");
    scratch.Write("scripts/gait/steps.kss", "**__Add_a_Comment__**\n/COMMENT=s\n;\n");
  }
  std::string folder;
};

}  // namespace

TEST_F(ScriptListsTest, PopupFileAndFoldersGiveCategorisedEntries) {
  ScriptList list;
  ASSERT_TRUE(LoadPopupCommandFile(list, "KestrovaPopupCmd.txt"));
  EXPECT_EQ(list.categories, (std::vector<std::string>{"DefaultCategory", "Gait", "Reports"}));
  ASSERT_EQ(list.entries.size(), 3u);
  EXPECT_EQ(list.entries[0].category, "Default");
  EXPECT_EQ(list.entries[1].name, "Clean Data");
  EXPECT_EQ(list.entries[1].path, folder + "gait/clean.kss");

  ScanScriptFolders(list, ScriptsAndWizardsFolder());
  EXPECT_EQ(list.categories.back(), "gait");  // the empty sub-folder adds none
  EXPECT_EQ(GetScriptEntryName(3, list.entries), "Lower body model");
  EXPECT_EQ(GetScriptEntryName(4, list.entries), "plain");
  EXPECT_EQ(GetScriptEntryCategory(5, list.entries), "gait");
  EXPECT_EQ(GetScriptEntryName(99, list.entries), "");

  // Headings in order of use (case ignored, so the gait folder joins Gait), each followed by its
  // entries; a heading maps to no entry.
  std::vector<std::string> shown;
  for (const ScriptListItem& item : list.items) shown.push_back(item.text);
  EXPECT_EQ(shown, (std::vector<std::string>{"Default", "     Loose", "Gait", "     Clean Data", "     steps", "Reports",
                                             "     Print", "Kestrova Script Folder", "     Lower body model",
                                             "     plain"}));
  EXPECT_EQ(GetScriptEntryForListItem(list, 1).name, "Loose");
  EXPECT_EQ(GetScriptEntryForListItem(list, 9).name, "plain");
  EXPECT_EQ(GetScriptEntryForListItem(list, 4).name, "steps");
  EXPECT_EQ(GetScriptEntryForListItem(list, 2).path, "");
  EXPECT_EQ(GetScriptEntryForListItem(list, 40).path, "");
  EXPECT_FALSE(LoadPopupCommandFile(list, "absent.txt"));
}

TEST_F(ScriptListsTest, ListedScriptsRunAndShowAsText) {
  RunScriptFileWithResults({"plain", folder + "plain.kss", "x"}, true, true);
  ASSERT_EQ(interaction.results.size(), 1u);
  EXPECT_EQ(interaction.results[0].title, "Processing Results");
  bool logged = false;
  for (const auto& entry : interaction.results[0].log.entries) logged = logged || entry.text == "p";
  EXPECT_TRUE(logged);
  EXPECT_EQ(GetScriptFileText(folder + "plain.kss"), "**__Add_a_Comment__**\n/COMMENT=p\n;\n\n");
}
