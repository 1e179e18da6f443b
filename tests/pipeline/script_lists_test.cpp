/*
 * Fills lists of scripts from a popup command file, from single entries and from a folder scan,
 * and checks how they appear in a list box and which entry a list box position leads back to. The
 * fixture stores a scratch folder in the profile before a test body runs, and the loaders take
 * their folder from there. A popup file is loaded first and a scan then adds to the same lists.
 * The last test runs a listed script and reads it back as text.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "pipeline/script_lists.h"
#include "pipeline_fixture.h"

namespace {

class ScriptListsTest : public PipelineTest {
 protected:
  ScriptListsTest() {
    // The closing slash matters, because relative names are joined to this string directly, both
    // in WriteScript and in the expected paths.
    folder = scratch.File("scripts") + "/";
    std::filesystem::create_directories(folder);
    WriteProfileStdString("Recent Folder", "ScriptsAndWizardsPath", folder);
  }
  void WriteScript(const std::string& relative, const std::string& text) {
    // The relative name may hold sub-folders, so "gait/deep/hidden.kss" first makes gait/deep
    // under the scripts folder.
    std::filesystem::create_directories(std::filesystem::path(folder + relative).parent_path());
    scratch.Write("scripts/" + relative, text);
  }
  // The list box's texts, headings marked with "#".
  static std::vector<std::string> Texts(const ScriptList& list) {
    std::vector<std::string> texts;
    for (const auto& item : list.listBox.Items()) texts.push_back((item.heading ? "#" : "") + item.text);
    return texts;
  }
  // The position counts headings as well as scripts, as the list box itself does.
  static ScriptListEntry At(const ScriptList& list, int position) {
    return GetScriptEntryForListItem(list.categories, list.entries, list.listBox, position);
  }
  std::string folder;
};

}  // namespace

TEST_F(ScriptListsTest, PopupFileEntriesGoToTheirCategories) {
  WriteScript("KestrovaPopupCmd.txt",
              "! a comment\r\n  Early = early.kss\r\n\r\ncategory = Gait\r\nClean Data =  gait\\clean.kss\r\n"
              "= nothing\r\nno equals sign\r\nCategory=Model\r\nBuild = model/build.kss\r\n");
  ScriptList list;
  ASSERT_TRUE(LoadPopupCommandFile(list, "KestrovaPopupCmd.txt"));
  EXPECT_EQ(list.categories, (std::vector<std::string>{"DefaultCategory", "Gait", "Model"}));
  // Three entries remain: the comment line, the line with nothing before its "=" and the line
  // without "=" add none.
  ASSERT_EQ(list.entries.size(), 3u);
  // The first category is listed as "DefaultCategory", but its entries and its heading carry the
  // name "Default".
  EXPECT_EQ(list.entries[0].category, "Default");
  EXPECT_EQ(list.entries[1].name, "Clean Data");
  // The path is the folder followed by the file's own spelling, so the backslash stays; only the
  // blanks around the value go.
  EXPECT_EQ(list.entries[1].path, folder + "gait\\clean.kss");
  EXPECT_EQ(list.entries[1].category, "Gait");
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"#Default", "     Early", "#Gait", "     Clean Data", "#Model",
                                                   "     Build"}));
  EXPECT_EQ(GetScriptListEntryName(list, 2), "Build");
  EXPECT_EQ(GetScriptListEntryCategory(list, 2), "Model");
  EXPECT_EQ(GetScriptEntryName(-1, list.entries), "");
  EXPECT_EQ(GetScriptEntryName(3, list.entries), "");
  EXPECT_EQ(GetScriptEntryCategory(3, list.entries), "");

  // A position maps through its own heading, also for entries before the first "Category" line.
  EXPECT_EQ(At(list, 1).name, "Early");
  // Headings stand at positions 0 and 2, so position 3 is entry 3 - 2 = 1.
  EXPECT_EQ(At(list, 3).name, "Clean Data");
  EXPECT_EQ(At(list, 5).name, "Build");
  EXPECT_EQ(At(list, 2).path, "");  // a heading
  EXPECT_EQ(At(list, 9).path, "");
  EXPECT_EQ(At(list, -1).path, "");

  // A missing file empties the lists but leaves the list box as it was.
  EXPECT_FALSE(LoadPopupCommandFile(list, "NoSuchFile.txt"));
  EXPECT_TRUE(list.entries.empty());
  EXPECT_EQ(list.categories, (std::vector<std::string>{"DefaultCategory"}));
  // Three headings and three scripts are still shown although the entries are gone, so box and
  // lists disagree until the box is filled again.
  EXPECT_EQ(list.listBox.Items().size(), 6u);
}

TEST_F(ScriptListsTest, EntriesGroupUnderTheirHeadingsInAnyCaseAndMapBack) {
  ScriptList list;
  for (const char* category : {"A", "B"}) {
    for (int i = 1; i <= 2; ++i) AddScriptListEntry(list, {std::string(category) + std::to_string(i), "p", category});
  }
  AddScriptListEntry(list, {"a3", "p3", "a"});  // joins A
  FillScriptListBox(list);
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"#A", "     A1", "     A2", "     a3", "#B", "     B1", "     B2"}));
  // "a3" was added last but is shown third under A. Subtracting the one heading above it would
  // give 3 - 1 = 2, which is B1 in the order of adding, so the mapping has to go by category.
  EXPECT_EQ(At(list, 3).path, "p3");
  EXPECT_EQ(At(list, 5).name, "B1");
  EXPECT_EQ(At(list, 6).name, "B2");
  FillScriptListBox(list);  // refilling starts from an empty list box
  EXPECT_EQ(list.listBox.Items().size(), 7u);
}

TEST_F(ScriptListsTest, ScanListsTheFolderAndOneLevelOfSubFoldersInNameOrder) {
  WriteScript("walk.kss", "! TEXT_DESCRIPTION=Lower body model\n**__Add_a_Comment__**\n/COMMENT=x\n;\n");
  WriteScript("run.kss", "**__Add_a_Comment__**\n;\n");
  WriteScript("gait/clean.kss", "! text_description=Clean the data\n**__Add_a_Comment__**\n;\n");
  // This script lies two levels down and must not turn up in the results.
  WriteScript("gait/deep/hidden.kss", "**__Add_a_Comment__**\n;\n");
  WriteScript("empty/readme.txt", "nothing");
  WriteScript("KestrovaPopupCmd.txt", "Category = Reports\nPrint = print.kss\n");
  ScriptList list;
  ASSERT_TRUE(LoadPopupCommandFile(list, "KestrovaPopupCmd.txt"));
  ScanScriptFolders(list);
  // The empty sub-folder adds no category; the folder's categories follow the popup file's.
  EXPECT_EQ(list.categories,
            (std::vector<std::string>{"DefaultCategory", "Reports", "Kestrova Script Folder", "gait"}));
  ASSERT_EQ(list.entries.size(), 4u);
  // The order follows the file names, run before walk. Sorted by the shown names, "Lower body
  // model" would come first.
  EXPECT_EQ(list.entries[1].name, "run");
  // A TEXT_DESCRIPTION comment replaces the file name as the shown name, and its keyword is found
  // in lower case too.
  EXPECT_EQ(list.entries[2].name, "Lower body model");
  EXPECT_EQ(list.entries[2].path, folder + "walk.kss");
  EXPECT_EQ(list.entries[3].name, "Clean the data");
  EXPECT_EQ(list.entries[3].path, folder + "gait/clean.kss");
  EXPECT_EQ(list.entries[3].category, "gait");
  // The default category has no entries here, so it gets no heading.
  EXPECT_EQ(Texts(list), (std::vector<std::string>{"#Reports", "     Print", "#Kestrova Script Folder", "     run",
                                                   "     Lower body model", "#gait", "     Clean the data"}));
  EXPECT_EQ(At(list, 6).path, folder + "gait/clean.kss");
}

TEST_F(ScriptListsTest, AnEmptyFolderScansTheCurrentFolder) {
  WriteScript("here.kss", "**__Add_a_Comment__**\n;\n");
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  ScriptList list;
  ScanScriptFoldersIn(list, "");
  // The current folder belongs to the whole process, so it is put back before an assertion can
  // leave the test early.
  std::filesystem::current_path(previous);
  ASSERT_EQ(list.entries.size(), 1u);
  EXPECT_EQ(list.entries[0].path, "here.kss");
  EXPECT_EQ(list.entries[0].category, "Kestrova Script Folder");
}

TEST_F(ScriptListsTest, ListedScriptsRunAndShowAsText) {
  WriteScript("hello.kss", "**__Add_a_Comment__**\n/COMMENT=hello from script\n;\n**__Add_a_Comment__**\n;\n");
  // The first flag decides whether the results are shown: this call records one result, and the
  // same call with false further down leaves the count at 1.
  EXPECT_TRUE(RunScriptFileWithResults({"Hello", folder + "hello.kss", "x"}, true, true));
  ASSERT_EQ(interaction.results.size(), 1u);
  EXPECT_EQ(interaction.results[0].title, "Processing Results");
  bool found = false;
  for (const auto& entry : interaction.results[0].log.entries) found |= entry.text == "hello from script";
  EXPECT_TRUE(found);
  EXPECT_TRUE(RunScriptFileWithResults({"Hello", folder + "hello.kss", "x"}, false, true));
  EXPECT_EQ(interaction.results.size(), 1u);
  // The text comes back with a blank line after each command, although the file had none.
  EXPECT_EQ(GetScriptFileText(folder + "hello.kss"),
            "**__Add_a_Comment__**\n/COMMENT=hello from script\n;\n\n**__Add_a_Comment__**\n;\n\n");
}
