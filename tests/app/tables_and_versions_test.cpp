/*
 * Checks the parts of the application that mostly turn text into other text: the parameter values
 * table and its CSV form, version numbers, the update check's answers and the language modules.
 * Most tests pass strings in and compare the result exactly, so spacing and punctuation count. The
 * language tests also write module files to a scratch folder and read back the locale setting.
 * There BuildLanguageList comes first, LoadLanguageModule then applies the setting, OnLanguage
 * takes the command ids that the list gave out, and the setting is read again after ExitInstance.
 */
#include <gtest/gtest.h>

#include "app/language_modules.h"
#include "app/parameter_values_table.h"
#include "app/program_version.h"
#include "app/update_check.h"
#include "support/shell_test_support.h"

using namespace kw::app;

// SetParameterValue takes the value first and the heading second, and fills the row that the last
// AddCommandRow began. Byte order puts capitals before small letters, hence A, AA, B, a, with
// Command ahead of them all.
TEST(ParameterValuesTable, ColumnsInByteOrderAndRowsKeepTheirValues) {
  ParameterValuesTable table;
  EXPECT_FALSE(table.ButtonsEnabled());
  table.AddCommandRow("First");
  table.SetParameterValue("b", "B");
  table.SetParameterValue("a", "A");
  table.AddCommandRow("Second");
  table.SetParameterValue("aa", "AA");
  table.SetParameterValue("lower", "a");
  EXPECT_EQ(table.Headings(), (std::vector<std::string>{"Command", "A", "AA", "B", "a"}));
  // AA and a first appear with the second row, yet the first row gains empty cells for them in the
  // right places: values stay with their heading, not with a position.
  EXPECT_EQ(table.Rows()[0], (std::vector<std::string>{"First", "a", "", "b", ""}));
  EXPECT_EQ(table.Rows()[1], (std::vector<std::string>{"Second", "", "aa", "", "lower"}));
  table.Clear();
  EXPECT_EQ(table.Headings(), (std::vector<std::string>{"Command"}));
  EXPECT_FALSE(table.ButtonsEnabled());
  table.AddCommandRow("NoParameters");
  // A row is enough to enable the buttons; it needs no parameters.
  EXPECT_TRUE(table.ButtonsEnabled());
}

TEST(ParameterValuesTable, CsvQuotesFieldsThatNeedIt) {
  ParameterValuesTable table;
  table.AddCommandRow("Cmd");
  table.SetParameterValue("1,2", "LIST");
  table.SetParameterValue("say \"hi\"", "TEXT");
  table.SetParameterValue("plain", "Z");
  // A comma or a quote makes a field quoted, and quotes inside it are doubled. The plain field
  // stays bare, and each row, the last included, ends with a newline.
  EXPECT_EQ(table.ToCsv(), "Command,LIST,TEXT,Z\nCmd,\"1,2\",\"say \"\"hi\"\"\",plain\n");
  EXPECT_EQ(CsvField("two\nlines"), "\"two\nlines\"");
}

TEST(ParameterValuesTable, SaveReportsItsOwnError) {
  ScratchFolder folder;
  ParameterValuesTable table;
  table.AddCommandRow("Cmd");
  std::string error;
  ASSERT_TRUE(SaveParameterValues(table, folder.File("list.csv"), error));
  EXPECT_EQ(folder.ReadBytes("list.csv"), "Command\nCmd\n");
  // The folder "missing" does not exist and saving does not create it, so the write fails before
  // there is a file.
  const std::string bad = folder.File("missing/list.csv");
  EXPECT_FALSE(SaveParameterValues(table, bad, error));
  EXPECT_EQ(error, ParameterValuesSaveError(bad) + "\n\nUnable to write " + bad +
                       ": no temporary file could be created in its folder: No such file or directory");
  EXPECT_NE(error.find("parameter values list"), std::string::npos);
  EXPECT_EQ(error.find("pipeline script"), std::string::npos);
}

TEST(ProgramVersion, ProductVersionNumbers) {
  ProductVersion v = ParseProductVersion("2, 1, 3, 4");
  // Major is the first number and Minor the third, so "2, 1, 3, 4" is version 2.3; the 1 in second
  // place is not the minor version.
  EXPECT_EQ(v.Major(), 2);
  EXPECT_EQ(v.Minor(), 3);
  EXPECT_EQ(v.fourth, 4);
  // Commas separate the numbers, not dots. Without a comma all four fields come out as 2, the
  // leading integer of the whole text.
  v = ParseProductVersion("2.1.3.4");
  EXPECT_EQ(v.first, 2);
  EXPECT_EQ(v.second, 2);
  EXPECT_EQ(v.third, 2);
  EXPECT_EQ(v.fourth, 2);
  EXPECT_EQ(ParseProductVersion("").Major(), 0);
  EXPECT_EQ(LeadingInteger("  -12x"), -12);
  // Too large a number is held at the 32-bit maximum instead of wrapping round.
  EXPECT_EQ(LeadingInteger("99999999999999"), 2147483647);
}

TEST(ProgramVersion, AboutLine) {
  // The minor number is padded to two digits, and an empty last part drops its dot as well.
  EXPECT_EQ(AboutVersionLine("Kestrova", 2, 3, "7"), "Kestrova v2.03.7");
  EXPECT_EQ(AboutVersionLine("Kestrova", 2, 3, ""), "Kestrova v2.03");
  EXPECT_EQ(AboutVersionLine("Kestrova", 2, 10, ""), "Kestrova v2.10");
  EXPECT_EQ(RunningAboutVersionLine().rfind("Kestrova v", 0), 0u);
}

TEST(UpdateCheck, AnswersAndTexts) {
  EXPECT_EQ(UpdateRequestPath("Production", 2), "/php/checkup.php?prod=Production&ver=2");
  EXPECT_EQ(FormatVersionText(1, 2, "3", "Production"), "version 1.02.3 Production");
  // The answer is a dotted version, a space and a release word that ends at the next space, so
  // "2020 01 31" gives only 2020. "0.0" counts as unavailable, but a major number of 0 alone does
  // not: "0.5.1" is still a version.
  struct Case {
    bool answered;
    const char* answer;
    const char* text;
  } cases[] = {
      {true, "<html><body>1.02.3 2020-01-31</body></html>",
       "version 1.02.3 Production\n\nReleased: [2020-01-31]"},
      {true, "0.0", "Unavailable\n\nReleased: [Unavailable]"},
      {true, "0.5.1 2021", "version 0.05.1 Production\n\nReleased: [2021]"},
      {true, "1.2.3 2020 01 31", "version 1.02.3 Production\n\nReleased: [2020]"},
      {true, "<body>1.2.3", "version 0.02.3 Production\n\nReleased: []"},
      {true, "<body>Failed: no</body>", "Check failed.  Check www.kestrova.example for latest version availability.\n\nReleased: []"},
      {true, "Invalid Parameters", "Check failed.  Check www.kestrova.example for latest version availability.\n\nReleased: []"},
      {true, "", "Unavailable\n\nReleased: [Unavailable]"},
      {false, "", "Unavailable\n\nReleased: [Unavailable]"},
  };
  for (const Case& c : cases) EXPECT_EQ(LatestVersionText(c.answered, c.answer), c.text) << c.answer;
  EXPECT_EQ(ExtractHtmlBody("no markers"), "no markers");
  // Both markers are needed, or the text comes back whole. That is why "<body>1.2.3" gives 0.02.3
  // in the table: its first part, "<body>1", does not start with a digit and counts as 0.
  EXPECT_EQ(ExtractHtmlBody("<body>x"), "<body>x");
}

TEST(UpdateCheck, OffByDefaultAndHostMustBeAPlainName) {
  ScratchSettings settings;
  EXPECT_EQ(UpdateCheckHost(), "");
  EXPECT_FALSE(IsValidUpdateHost(""));
  EXPECT_TRUE(IsValidUpdateHost("updates.kestrova.example"));
  // Each entry breaks the rule in its own way: a scheme, a path, a port, a space, a leading hyphen
  // and a query.
  for (const char* bad : {"https://x", "host/path", "host:80", "a b", "-x", "x?y=1"})
    EXPECT_FALSE(IsValidUpdateHost(bad)) << bad;
}

class LanguageModulesTest : public ShellTest {
 protected:
  std::string Locales() { return settings.folder.path() + "/locales"; }
  // Creates the folder on first use, so a test that never calls this starts without one. Binary
  // mode keeps line ends as given, and the temporary stream closes the file at the end of the
  // statement, before any module is read.
  void Module(const std::string& file, const std::string& text) {
    std::filesystem::create_directories(Locales());
    std::ofstream(Locales() + "/" + file, std::ios::binary) << text;
  }
};

TEST_F(LanguageModulesTest, FirstStartWritesTheBuiltInModule) {
  LanguageModules languages;
  languages.BuildLanguageList(Locales());
  // False means that no module file was loaded and the built-in English is in use. On a first
  // start that is no error, so no message box is expected.
  EXPECT_FALSE(languages.LoadLanguageModule(Locales()));
  EXPECT_EQ(GetLocaleModuleSetting(), "ksxenu.dll");
  ASSERT_EQ(languages.List().size(), 1u);
  EXPECT_EQ(languages.List()[0].displayName, "English (U.S.)");
  EXPECT_EQ(languages.List()[0].commandId, 8101);
  EXPECT_TRUE(ui.boxes.empty());
}

// Sorting goes by display name, not file name, and command ids count up from 8101 in that order. A
// module's name is its string 17003: ksxesp.lng has none and is left out, while notes.txt has one
// but does not match the file pattern. English is listed without a file.
TEST_F(LanguageModulesTest, ListIsSortedAndSkipsModulesWithoutAName) {
  Module("ksxdeu.lng", "17003=Deutsch\n");
  Module("ksxfra.LNG", "# French\n17003=Fran\\tcais\n100=Oui\n");
  Module("ksxesp.lng", "100=no name\n");
  Module("notes.txt", "17003=Ignored\n");
  LanguageModules languages;
  languages.BuildLanguageList(Locales());
  ASSERT_EQ(languages.List().size(), 3u);
  EXPECT_EQ(languages.List()[0].displayName, "Deutsch");
  EXPECT_EQ(languages.List()[1].displayName, "English (U.S.)");
  EXPECT_EQ(languages.List()[2].displayName, "Fran\tcais");
  EXPECT_EQ(languages.List()[2].commandId, 8103);
}

TEST_F(LanguageModulesTest, MissingModuleFallsBackWithMessage13101) {
  WriteLocaleModule("ksxita.lng");
  LanguageModules languages;
  languages.BuildLanguageList(Locales());
  EXPECT_FALSE(languages.LoadLanguageModule(Locales()));
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_NE(ui.boxes[0].text.find("ksxita.lng language module"), std::string::npos);
  EXPECT_NE(ui.boxes[0].text.find("defaulting to English (U.S.)"), std::string::npos);
  EXPECT_EQ(GetLocaleModuleSetting(), "ksxenu.dll");
  // The fallback must last: leaving the program may not put the missing module back into the
  // setting.
  languages.ExitInstance();
  EXPECT_EQ(GetLocaleModuleSetting(), "ksxenu.dll");
}

TEST_F(LanguageModulesTest, ModuleIsLoadedAndChoicesRecordTheNextStart) {
  Module("ksxdeu.lng", "17003=Deutsch\n57664=&Info\n");
  WriteLocaleModule("ksxdeu.lng");
  LanguageModules languages;
  languages.BuildLanguageList(Locales());
  ASSERT_TRUE(languages.LoadLanguageModule(Locales()));
  EXPECT_EQ(languages.ModuleString(57664).value_or(""), "&Info");
  // Ids follow the sorted list, so Deutsch is 8101 and English 8102.
  languages.OnLanguage(8101);  // Deutsch, in effect: nothing shown
  EXPECT_TRUE(ui.boxes.empty());
  languages.OnLanguage(8102);  // English
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text,
            "The new language setting, English (U.S.), will take effect the next time Kestrova.exe is loaded.");
  // Going back to the language in effect does show a message this time, because it withdraws the
  // pending choice of English.
  languages.OnLanguage(8101);
  ASSERT_EQ(ui.boxes.size(), 2u);
  EXPECT_EQ(ui.boxes[1].text,
            "The current language setting, Deutsch, will remain in effect the next time Kestrova.exe is loaded.");
  languages.OnLanguage(8102);
  languages.ExitInstance();
  EXPECT_EQ(GetLocaleModuleSetting(), "ksxenu.dll");
}

TEST(LanguageModuleFile, ParsingIsBoundedAndSkipsBadLines) {
  ModuleStrings strings = ParseModuleText("=x\nabc=1\n12=ok\r\n99999999999=big\n13=" +
                                          std::string(2000, 'z') + "\n14=a\\\\b\\n");
  EXPECT_EQ(strings.size(), 3u);
  EXPECT_EQ(strings[12], "ok");
  EXPECT_EQ(strings[13].size(), kModuleTextLimit);
  // The file text holds a doubled backslash and a backslash with n, which are read as one
  // backslash and a newline.
  EXPECT_EQ(strings[14], "a\\b\n");
  EXPECT_FALSE(MatchesModulePattern("../ksxdeu.lng"));
  EXPECT_TRUE(MatchesModulePattern("KSXDEU.LNG"));
}

TEST(LanguageModuleFile, SectionsGiveMenusAndDialogs) {
  // Lines ahead of the first heading count as strings, as those under [Strings] do. An unknown
  // section, or a dialog whose id is not a number, loses its lines up to the next heading. Under
  // [Menu], a quoted key names a popup and a number a menu item.
  const LanguageModuleTexts module = ParseLanguageModule(
      "17003=Deutsch\n[Menu]\n\"&File\"=&Datei\n57601=&Oeffnen\n[Unknown]\n5=lost\n"
      "[Dialog 233]\ncaption=Konflikt\n1216=Ignorieren\n\"File Name : \"=Datei : \nname=skipped\n"
      "\"no end=x\n[Dialog x]\n7=lost\n[Strings]\n21025=Info\n");
  EXPECT_EQ(module.strings, (ModuleStrings{{17003, "Deutsch"}, {21025, "Info"}}));
  EXPECT_EQ(module.menuItems, (ModuleStrings{{57601, "&Oeffnen"}}));
  EXPECT_EQ(module.popups.at("&File"), "&Datei");
  ASSERT_EQ(module.dialogs.size(), 1u);
  const DialogTexts& dialog = module.dialogs.at(233);
  EXPECT_EQ(dialog.caption, std::optional<std::string>("Konflikt"));
  EXPECT_EQ(dialog.controls, (std::map<int32_t, std::string>{{1216, "Ignorieren"}}));
  // Quotes keep the key's trailing space, and the value keeps its own. The key "name" and the one
  // with no closing quote fit no kind of entry and are skipped.
  EXPECT_EQ(dialog.labels, (std::map<std::string, std::string>{{"File Name : ", "Datei : "}}));
}
