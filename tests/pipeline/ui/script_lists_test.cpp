/*
 * Checks how script lists are filled, either from a popup command text file or by scanning the
 * scripts folder, and how a row of the resulting list box leads back to its script. The fixture
 * writes real files into a scratch folder and stores that folder in the settings, which is where
 * the loader and the scanner find it. Further tests run a listed script, read its text and show a
 * list in a widget.
 */
#include "pipeline/ui/script_lists.h"

#include <filesystem>

#include <QListWidget>

#include "pipeline/scripted_interaction.h"
#include "pipeline/ui/script_list_widget.h"
#include "pipeline/ui/ui_fixture.h"

namespace {

class ScriptListsTest : public UiTest {
 protected:
  ScriptListsTest() {
    // The trailing slash matters, because the tests join this string directly with relative paths.
    folder = scratch.path() + "/scripts/";
    std::filesystem::create_directories(folder);
    // The base fixture has already pointed the settings at a scratch file by now, so this write
    // stays inside the test.
    WriteProfileStdString("Recent Folder", "ScriptsAndWizardsPath", folder);
  }
  void WriteScript(const std::string& relative, const std::string& text) {
    // Creates the sub-folders first, since opening an ofstream does not create them.
    std::filesystem::create_directories(std::filesystem::path(folder + relative).parent_path());
    std::ofstream(folder + relative, std::ios::binary) << text;
  }
  std::vector<std::string> Texts(const ScriptList& list) const {
    std::vector<std::string> texts;
    // The "#" tells a heading from an entry with the same text.
    for (const auto& item : list.listBox.Items()) texts.push_back((item.heading ? "#" : "") + item.text);
    return texts;
  }
  std::string folder;
};

}  // namespace

TEST_F(ScriptListsTest, PopupFileEntriesGoToTheirCategories) {
  // Early comes before any category line and so lands in the default category. The keyword is
  // matched in any case ("category", "Category"), blanks around names and paths are trimmed, and
  // the line without a name and the one without an equals sign yield no entry.
  WriteScript("KestrovaPopupCmd.txt",
              "! a comment\r\nEarly = early.kss\r\n\r\ncategory = Gait\r\nClean Data =  gait\\clean.kss\r\n"
              "= nothing\r\nno equals sign\r\nCategory=Model\r\nBuild = model/build.kss\r\n");
  ScriptList list;
  ASSERT_TRUE(LoadPopupCommandFile(list, "KestrovaPopupCmd.txt"));
  // The category list holds "DefaultCategory", while the entry and its heading read "Default".
  EXPECT_EQ(list.categories, (std::vector<std::string>{"DefaultCategory", "Gait", "Model"}));
  ASSERT_EQ(list.entries.size(), 3u);
  EXPECT_EQ(list.entries[0].category, "Default");
  EXPECT_EQ(list.entries[1].name, "Clean Data");
  // The folder is put in front and the backslash from the file is kept.
  EXPECT_EQ(list.entries[1].path, folder + "gait\\clean.kss");
  EXPECT_EQ(list.entries[1].category, "Gait");
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"#Default", "     Early", "#Gait", "     Clean Data", "#Model",
                                                   "     Build"}));
  EXPECT_EQ(GetScriptListEntryName(list, 2), "Build");
  EXPECT_EQ(GetScriptListEntryCategory(list, 2), "Model");
  EXPECT_EQ(GetScriptEntryName(-1, list.entries), "");
  EXPECT_EQ(GetScriptEntryName(3, list.entries), "");

  // A heading maps to its own category, also when entries precede the first "Category" line.
  EXPECT_EQ(GetScriptEntryForListItem(list.categories, list.entries, list.listBox, 1).name, "Early");
  EXPECT_EQ(GetScriptEntryForListItem(list.categories, list.entries, list.listBox, 3).name, "Clean Data");
  // Rows 0, 2 and 4 are headings, so row 5 is entry 5 - 3 = 2.
  EXPECT_EQ(GetScriptEntryForListItem(list.categories, list.entries, list.listBox, 5).name, "Build");
  EXPECT_EQ(GetScriptEntryForListItem(list.categories, list.entries, list.listBox, 2).path, "");  // a heading
  EXPECT_EQ(GetScriptEntryForListItem(list.categories, list.entries, list.listBox, 9).path, "");

  ScriptList missing;
  // The entry put in beforehand shows that a failed load also empties the list.
  missing.entries.push_back({"x", "y", "z"});
  EXPECT_FALSE(LoadPopupCommandFile(missing, "NoSuchFile.txt"));
  EXPECT_TRUE(missing.entries.empty());
}

TEST_F(ScriptListsTest, TwoCategoriesOfTwoEntriesMapBack) {
  ScriptList list;
  for (const char* category : {"A", "B"}) {
    for (int i = 1; i <= 2; ++i) AddScriptListEntry(list, {std::string(category) + std::to_string(i), "p", category});
  }
  FillScriptListBox(list);
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"#A", "     A1", "     A2", "#B", "     B1", "     B2"}));
  // The lookup works without category names. The headings are rows 0 and 3, so row 4 is entry 4 -
  // 2 = 2, which is B1.
  EXPECT_EQ(GetScriptEntryForListItem({}, list.entries, list.listBox, 4).name, "B1");
  EXPECT_EQ(GetScriptEntryForListItem({}, list.entries, list.listBox, 5).name, "B2");
}

TEST_F(ScriptListsTest, ScanListsTheFolderAndOneLevelOfSubFolders) {
  WriteScript("walk.kss", "! TEXT_DESCRIPTION=Lower body model\n**__Add_a_Comment__**\n/COMMENT=x\n;\n");
  // With no description line, the entry is named after the file without its extension.
  WriteScript("run.kss", "**__Add_a_Comment__**\n;\n");
  WriteScript("gait/clean.kss", "! text_description=Clean the data\n**__Add_a_Comment__**\n;\n");
  // Two levels down, so the scan must not list it.
  WriteScript("gait/deep/hidden.kss", "**__Add_a_Comment__**\n;\n");
  // A sub-folder without scripts must not become a category.
  WriteScript("empty/readme.txt", "nothing");
  ScriptList list;
  list.categories = {"DefaultCategory"};
  ScanScriptFolders(list);
  EXPECT_EQ(list.categories, (std::vector<std::string>{"DefaultCategory", "Kestrova Script Folder", "gait"}));
  ASSERT_EQ(list.entries.size(), 3u);
  // run.kss precedes walk.kss, although walk's shown name "Lower body model" would sort ahead of
  // "run".
  EXPECT_EQ(list.entries[0].name, "run");
  EXPECT_EQ(list.entries[1].name, "Lower body model");
  EXPECT_EQ(list.entries[1].path, folder + "walk.kss");
  EXPECT_EQ(list.entries[2].name, "Clean the data");
  EXPECT_EQ(list.entries[2].path, folder + "gait/clean.kss");
  EXPECT_EQ(list.entries[2].category, "gait");
}

TEST_F(ScriptListsTest, RunAndTextOfAListedScript) {
  WriteScript("hello.kss", "**__Add_a_Comment__**\n/COMMENT=hello from script\n;\n**__Add_a_Comment__**\n;\n");
  // The run is not handed this object, yet its results arrive here, so it has to be alive before
  // the script starts.
  kw::pipeline::ScriptedPipelineInteraction interaction;
  EXPECT_TRUE(RunScriptFileWithResults({"Hello", folder + "hello.kss", "x"}, true, true));
  ASSERT_EQ(interaction.results.size(), 1u);
  EXPECT_EQ(interaction.results[0].title, "Processing Results");
  bool found = false;
  for (const auto& entry : interaction.results[0].log.entries) found |= entry.text == "hello from script";
  EXPECT_TRUE(found);
  // With the second argument false the script still runs and succeeds, but no further result is
  // shown.
  EXPECT_TRUE(RunScriptFileWithResults({"Hello", folder + "hello.kss", "x"}, false, true));
  EXPECT_EQ(interaction.results.size(), 1u);
  // The text is not the file's bytes: each command is followed by an extra blank line.
  EXPECT_EQ(GetScriptFileText(folder + "hello.kss"),
            "**__Add_a_Comment__**\n/COMMENT=hello from script\n;\n\n**__Add_a_Comment__**\n;\n\n");
}

TEST_F(ScriptListsTest, ListWidgetShowsHeadingsAndEntriesInListOrder) {
  ScriptList list;
  AddScriptListEntry(list, {"One", "p1", "A"});
  AddScriptListEntry(list, {"Two", "p2", "B"});
  AddScriptListEntry(list, {"Three", "p3", "a"});  // the same category, any case
  FillScriptListBox(list);
  QListWidget widget;
  kw::pipeline::ui::FillCategorisedListWidget(&widget, list.listBox);
  ASSERT_EQ(widget.count(), 5);
  EXPECT_EQ(widget.item(0)->text(), "A");
  EXPECT_FALSE(widget.item(0)->flags() & Qt::ItemIsSelectable);
  EXPECT_EQ(widget.item(2)->text(), "     Three");
  // Three was added last but sits in row 2, because the list box groups entries by category.
  EXPECT_EQ(GetScriptEntryForListItem(list.categories, list.entries, list.listBox, 2).path, "p3");
  EXPECT_EQ(GetScriptEntryForListItem(list.categories, list.entries, list.listBox, 4).path, "p2");
}
