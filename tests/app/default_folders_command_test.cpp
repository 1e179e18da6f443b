// Set_Default_Folders: folder matching on disk, the log lines and the "Recent Folder" settings.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/default_folders_command.h"
#include "graphical_state_fixture.h"

namespace {

// Runs the command against real folders in a scratch directory and reads the results from the log
// and the settings.
class DefaultFoldersTest : public GraphicalStateTest {
 protected:
  DefaultFoldersTest() {
    for (const char* folder : {"Data1", "Data2", "Scripts", "Models"}) std::filesystem::create_directory(scratch.File(folder));
    // This file and Data3 have names that match the patterns used below but are not folders. They
    // show that a wildcard match counts folders alone.
    scratch.Write("Scripts.txt", "x");
    scratch.Write("Data3", "a file, not a folder");
  }
  // Runs the command with the given values; the log holds only its lines.
  void Run(const std::vector<std::pair<std::string, std::string>>& values) {
    // A new command for each run, so values from an earlier run do not linger. The command must
    // succeed even when no folder matches; the log tells the cases apart.
    CCommandSetDefaultFolders command;
    for (const auto& [name, value] : values) ASSERT_TRUE(command.SetValue(name, value)) << name;
    log.entries.clear();
    EXPECT_TRUE(command.Execute(log, true));
  }
  // The command writes folders with a trailing slash, so the expected text gets one too.
  std::string Folder(const char* name) const { return scratch.File(name) + "/"; }
  // Gives an empty string for a key that was not written, which the tests use as the sign that
  // nothing was set.
  static std::string Setting(const char* key) { return GetProfileStdString("Recent Folder", key); }
};

TEST_F(DefaultFoldersTest, DeclaresEightOptionalTextParametersInScriptOrder) {
  const CCommandBase* prototype = catalogue.FindPrototype("Set_Default_Folders");
  ASSERT_NE(dynamic_cast<const CCommandSetDefaultFolders*>(prototype), nullptr);
  EXPECT_FALSE(prototype->IsHidden);
  EXPECT_EQ(prototype->Description, "Set the Default Folders.");
  std::vector<std::string> names;
  for (const CCommandParameter& p : prototype->Parameters) {
    names.push_back(p.CanonicalName());
    EXPECT_TRUE(p.IsOptional);
    EXPECT_EQ(p.TypeCode, PARAM_TEXT);
    EXPECT_EQ(p.DefaultValue, "");
  }
  EXPECT_EQ(names, (std::vector<std::string>{"PIPELINE", "REPORT_TEMPLATE", "MODEL_TEMPLATE", "MOTION_FILE",
                                             "DEFAULT_DATA", "DEFAULT_MODEL_TEMPLATE", "DEFAULT_REPORT_TEMPLATE",
                                             "KWO_LIBRARY_PATH"}));
}

TEST_F(DefaultFoldersTest, NothingGivenLogsAndWritesNothing) {
  // A parameter that was not given is passed over in silence, unlike one whose folder cannot be
  // found, which is logged.
  Run({});
  EXPECT_TRUE(log.entries.empty());
  EXPECT_EQ(Setting("FilePath"), "");
}

TEST_F(DefaultFoldersTest, OneMatchingFolderIsWrittenWithItsTrailingSeparator) {
  // A plain path, a path that already ends in a slash and a wildcard must all give the same
  // result, with exactly one slash at the end.
  for (const std::string& value : {scratch.File("Scripts"), scratch.File("Scripts") + "/", scratch.File("Scr*")}) {
    // Emptied before each round, so a value left by the round before cannot pass for a new one.
    WriteProfileStdString("Recent Folder", "FilePath", "");
    Run({{"MOTION_FILE", value}});
    ASSERT_EQ(log.entries.size(), 1u) << value;  // the pattern also matches Scripts.txt, a file
    EXPECT_EQ(log.entries[0].text, "\tMOTION_FILE Folder : " + Folder("Scripts"));
    EXPECT_EQ(log.entries[0].severity, LOG_SEPARATOR);
    EXPECT_EQ(Setting("FilePath"), Folder("Scripts"));
  }
}

TEST_F(DefaultFoldersTest, SeveralFoldersAreListedAndNotSet) {
  // A known earlier value shows that an ambiguous pattern leaves the setting as it was, rather
  // than clearing it or taking the first match.
  WriteProfileStdString("Recent Folder", "DefaultDataPath", "before");
  const std::string pattern = scratch.File("Data*");
  Run({{"DEFAULT_DATA", pattern}});
  // Four lines: the heading, the two matching folders and the closing line.
  ASSERT_EQ(log.entries.size(), 4u);  // Data3 is a file
  EXPECT_EQ(log.entries[0].text, "\t\tDEFAULT_DATA Folder " + pattern + " returns the following folders:");
  EXPECT_EQ(log.entries[1].text, "\t\t" + Folder("Data1"));
  EXPECT_EQ(log.entries[2].text, "\t\t" + Folder("Data2"));
  EXPECT_EQ(log.entries[3].text, "\tFolder is not set");
  EXPECT_EQ(log.entries[0].severity, LOG_INFORMATION);
  EXPECT_EQ(log.entries[2].severity, LOG_INFORMATION);
  EXPECT_EQ(log.entries[3].severity, LOG_SEPARATOR);
  EXPECT_EQ(Setting("DefaultDataPath"), "before");

  // The PIPELINE heading has one tab.
  Run({{"PIPELINE", pattern}});
  EXPECT_EQ(log.entries[0].text, "\tPIPELINE Folder " + pattern + " returns the following folders:");
}

TEST_F(DefaultFoldersTest, NoMatchIsReportedWithTheParametersSeverity) {
  const std::string missing = scratch.File("Nowhere");
  // The same path for two parameters shows that the wording is shared but the severity is not:
  // information for PIPELINE, separator for REPORT_TEMPLATE.
  Run({{"PIPELINE", missing}, {"REPORT_TEMPLATE", missing}});
  ASSERT_EQ(log.entries.size(), 2u);
  EXPECT_EQ(log.entries[0].text, "\tPIPELINE Folder " + missing + " returns no results; Folder is not set");
  EXPECT_EQ(log.entries[0].severity, LOG_INFORMATION);
  EXPECT_EQ(log.entries[1].text, "\tREPORT_TEMPLATE Folder " + missing + " returns no results; Folder is not set");
  EXPECT_EQ(log.entries[1].severity, LOG_SEPARATOR);
  EXPECT_EQ(Setting("ScriptsAndWizardsPath"), "");
}

TEST_F(DefaultFoldersTest, EachParameterWritesItsOwnSettingInExecutionOrder) {
  const std::vector<std::pair<std::string, std::string>> table = {
      {"PIPELINE", "ScriptsAndWizardsPath"},     {"REPORT_TEMPLATE", "ReportTemplatePath"},
      {"MODEL_TEMPLATE", "LinkModelPath"},       {"MOTION_FILE", "FilePath"},
      {"DEFAULT_DATA", "DefaultDataPath"},       {"DEFAULT_MODEL_TEMPLATE", "DefaultModelPath"},
      {"DEFAULT_REPORT_TEMPLATE", "DefaultReportPath"}, {"KWO_LIBRARY_PATH", "KWOLibraryPath"}};
  for (const auto& [parameter, key] : table) {
    // Each parameter gets an empty settings file of its own, so a key written for an earlier
    // parameter cannot hide a write to the wrong key. All eight keys are read after each run: one
    // must hold the folder and the others must be empty.
    ScratchFolder fresh;
    kw::core::SetSettingsFilePath(fresh.File("settings.ini"));
    Run({{parameter, scratch.File("Models")}});
    for (const auto& [otherParameter, otherKey] : table)
      EXPECT_EQ(Setting(otherKey.c_str()), otherKey == key ? Folder("Models") : "") << parameter << " " << otherKey;
  }
  // The settings path must not stay on a folder that belonged to the loop, so it goes back to the
  // fixture's file before the next run.
  kw::core::SetSettingsFilePath(scratch.File("settings.ini"));

  std::vector<std::pair<std::string, std::string>> all;
  for (const auto& [parameter, key] : table) all.push_back({parameter, scratch.File("Models")});
  Run(all);
  std::vector<std::string> order;
  // Cuts the parameter name out of the log line. In "\tPIPELINE Folder : ..." the tab is at 0 and
  // the first space at 9, so 8 characters are taken from position 1.
  for (const auto& entry : log.entries) order.push_back(entry.text.substr(1, entry.text.find(' ') - 1));
  // The order of execution differs from the order of declaration: KWO_LIBRARY_PATH is declared
  // last but runs fifth, ahead of the three default folders.
  EXPECT_EQ(order, (std::vector<std::string>{"PIPELINE", "REPORT_TEMPLATE", "MODEL_TEMPLATE", "MOTION_FILE",
                                             "KWO_LIBRARY_PATH", "DEFAULT_DATA", "DEFAULT_MODEL_TEMPLATE",
                                             "DEFAULT_REPORT_TEMPLATE"}));
}

TEST_F(DefaultFoldersTest, RunsFromScriptText) {
  // Goes through the script parser instead of SetValue: the command name, one line for each
  // parameter starting with a slash, and a semicolon to end it.
  RunText("Set_Default_Folders\n/KWO_LIBRARY_PATH=" + scratch.File("Models") + "\n;\n");
  EXPECT_EQ(Setting("KWOLibraryPath"), Folder("Models"));
  EXPECT_TRUE(Logged("\tKWO_LIBRARY_PATH Folder : " + Folder("Models")));
}

}  // namespace
