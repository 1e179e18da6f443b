// Copy_Folder, Rename_Folder and Delete_Folder over two files, and the folder dialog's exchange.
#include "commands/data_management/folder_commands.h"

#include "commands/data_management/data_management_fixture.h"
#include "commands/event_creation/event_labels.h"
#include "pipeline/scripted_interaction.h"

namespace {

using Strings = std::vector<std::string>;

// Gives both files the same two TARGET signals in the ORIGINAL folder, with X running 1, 2, 3 for
// LKNE and 4, 5, 6 for RKNE. The tests run script text against these rows and then check the data
// table and the log, since a refused or skipped folder shows in both.
class FolderCommandTest : public DataManagementTest {
 protected:
  FolderCommandTest() {
    for (const char* file : {kA, kB}) {
      AddRow(file, "LKNE", SignalTypes::TARGET, {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
      AddRow(file, "RKNE", SignalTypes::TARGET, {{4, 0, 0}, {5, 0, 0}, {6, 0, 0}});
    }
  }
};

TEST_F(FolderCommandTest, CopyIntoANewFolderThenOverwrite) {
  RunText("Copy_Folder\n/SIGNAL_TYPE=TARGET\n/EXISTING_FOLDER=ORIGINAL\n/NEW_FOLDER_NAME=Copy\n;\n");
  EXPECT_EQ(ErrorCount(), 0);
  EXPECT_TRUE(Logged("\t\tSignal_Type : TARGET"));
  // The base fixture selects ALL_FILES, so one command has to make the folder in both files. Names
  // returns slot order, so the copies must also keep the order of their sources.
  for (const char* file : {kA, kB}) EXPECT_EQ(Names(file, SignalTypes::TARGET, "Copy"), (Strings{"LKNE", "RKNE"}));

  // Without overwriting an existing copy stays; with it the copy is made afresh.
  Find(kA, "LKNE", SignalTypes::TARGET, true, "Copy")->samples.assign(15, 9.0f);
  RunText("Copy_Folder\n/SIGNAL_TYPE=TARGET\n/EXISTING_FOLDER=ORIGINAL\n/NEW_FOLDER_NAME=Copy\n;\n");
  // The 9 written into the copy by hand marks it: reading 9 means the second run left the copy
  // alone, while a copy made afresh would start with 1 again.
  EXPECT_EQ(Values(kA, "LKNE", SignalTypes::TARGET, 0, true, "Copy")[0], 9.0f);
  RunText(
      "Copy_Folder\n/SIGNAL_TYPE=TARGET\n/EXISTING_FOLDER=ORIGINAL\n/NEW_FOLDER_NAME=Copy\n"
      "/OVERWRITE_EXISTING_SIGNALS=TRUE\n;\n");
  // The X column of the source is back, so nothing of the marked samples is left.
  EXPECT_EQ(Values(kA, "LKNE", SignalTypes::TARGET, 0, true, "Copy"), (std::vector<float>{1, 2, 3}));
}

// The folder names vary in case and use the aliases TRUE and FALSE, so a plain text comparison of
// source and destination would let several of these pairs through.
TEST_F(FolderCommandTest, RefusedFolderPairsChangeNothing) {
  struct Case {
    const char* command;
    const char* source;
    const char* destination;
    const char* error;
  } cases[] = {
      {"Copy_Folder", "ORIGINAL", "original", "\tError! You cannot copy to the ORIGINAL folder!"},
      // The default folder under its three names is one folder: refused once, before any file.
      {"Copy_Folder", "PROCESSED", "processed", "\tError! Source and destination folders are the same!"},
      {"Copy_Folder", "TRUE", "Processed", "\tError! Source and destination folders are the same!"},
      {"Copy_Folder", "Mine", "MINE", "\tError! Source and destination folders are the same!"},
      {"Rename_Folder", "Original", "Elsewhere", "\tError! You cannot rename the ORIGINAL folder!"},
      // ORIGINAL (or FALSE) as a new name would land in PROCESSED.
      {"Rename_Folder", "Mine", "ORIGINAL", "\tError! You cannot rename a folder to ORIGINAL!"},
      {"Rename_Folder", "Mine", "false", "\tError! You cannot rename a folder to ORIGINAL!"},
  };
  // Mine really exists in the first file, so its rename cases are refused for the new name and not
  // for want of a source.
  AddSeries(kA, "M", SignalTypes::TARGET, {1}, 0, true, "Mine");
  for (const Case& c : cases) {
    // The log is emptied for each case, because the count of exactly one error below must not
    // include earlier refusals.
    log.entries.clear();
    RunText(std::string(c.command) + "\n/SIGNAL_TYPE=TARGET\n/EXISTING_FOLDER=" + c.source +
            "\n/NEW_FOLDER_NAME=" + c.destination + "\n;\n");
    EXPECT_TRUE(Logged(c.error)) << c.command << " " << c.source << " " << c.destination;
    EXPECT_EQ(ErrorCount(), 1) << c.command << " " << c.source << " " << c.destination;
    // No per-file line: only the runner's for the refused command.
    EXPECT_EQ(Lines(LOG_INFORMATION), Strings{"\t###\tRunning Command or Plugin failed###"});
  }
  // Checked once after all cases: M was neither moved nor copied to PROCESSED and is still in
  // Mine.
  EXPECT_EQ(Names(kA, SignalTypes::TARGET, "PROCESSED"), Strings{});
  EXPECT_EQ(Names(kA, SignalTypes::TARGET, "Mine"), Strings{"M"});
}

// A rename is decided file by file. The first file has only folder A and is renamed; the second
// has both A and B, each with a signal S, and is left as it was with a warning.
TEST_F(FolderCommandTest, RenameKeepsBothFoldersOfAClashingFile) {
  for (const char* file : {kA, kB}) AddSeries(file, "S", SignalTypes::DERIVED, {1}, 0, true, "A");
  AddSeries(kB, "S", SignalTypes::DERIVED, {2}, 0, true, "B");
  // This file has no signals in folder A, and it gets the same warning as the clashing one.
  AddFile("/data/only_in_registry.c3d", 3, 100);
  // The source is typed as a lower-case a and still finds folder A.
  RunText("Rename_Folder\n/SIGNAL_TYPE=DERIVED\n/EXISTING_FOLDER=a\n/NEW_FOLDER_NAME=B\n;\n");
  EXPECT_EQ(Names(kA, SignalTypes::DERIVED, "B"), Strings{"S"});
  EXPECT_EQ(Names(kB, SignalTypes::DERIVED, "A"), Strings{"S"});
  // B held 2 and A held 1 in this file, so reading 2 shows that the existing signal was not
  // replaced.
  EXPECT_EQ(Values(kB, "S", SignalTypes::DERIVED, 0, true, "B"), std::vector<float>{2});
  EXPECT_EQ(Lines(LOG_INFORMATION), (Strings{"\tWarning! Folder not renamed for file :  /data/b.c3d",
                                             "\tWarning! Folder not renamed for file :  /data/only_in_registry.c3d"}));
  // PROCESSED as the new name moves the folder into the default processed folder.
  RunText("Rename_Folder\n/SIGNAL_TYPE=DERIVED\n/EXISTING_FOLDER=B\n/NEW_FOLDER_NAME=PROCESSED\n;\n");
  EXPECT_EQ(Names(kA, SignalTypes::DERIVED, "PROCESSED"), Strings{"S"});
}

// The refusals depend on the signal type as well as the folder: ORIGINAL is refused for TARGET but
// accepted for EVENT_LABEL further down, while PARAMETERS and KINETIC_KINEMATIC are refused even
// for Mine.
TEST_F(FolderCommandTest, DeleteRefusalsAndDeletions) {
  struct Case {
    const char* type;
    const char* folder;
    const char* error;
  } refusals[] = {
      {"TARGET", "original", "\tError! You cannot delete the ORIGINAL folder for Signal Type=  TARGET"},
      {"PARAMETERS", "Mine", "\tError! You cannot delete C3D Parameters!"},
      {"KINETIC_KINEMATIC", "Mine", "\tError! You cannot delete Kinetic_Kinematic data!"},
  };
  for (const Case& c : refusals) {
    log.entries.clear();
    RunText(std::string("Delete_Folder\n/SIGNAL_TYPE=") + c.type + "\n/FOLDER=" + c.folder + "\n;\n");
    EXPECT_TRUE(Logged(c.error)) << c.type;
  }
  EXPECT_EQ(Names(kA, SignalTypes::TARGET, "ORIGINAL"), (Strings{"LKNE", "RKNE"}));

  // Events of the ORIGINAL folder go, and each C3D file's EVENT group is rewritten.
  AddEvents(kA, "ON", {0.01f});
  AddEvents(kB, "ON", {0.02f});
  AddSeries(kB, "P", SignalTypes::TARGET, {1}, 0, true, "Mine");
  // The counter is a running total, so its value is taken after the events are added. The
  // difference of 2 is then one rewrite for each of the two C3D files, and the TARGET deletion
  // adds none.
  const int64_t rewrites = kw::events::EventGroupRewriteCount();
  log.entries.clear();
  // Two commands run from one script, each ended by its semicolon. Only the second file has the
  // folder Mine, and its absence from the first is no error.
  RunText("Delete_Folder\n/SIGNAL_TYPE=EVENT_LABEL\n/FOLDER=ORIGINAL\n;\nDelete_Folder\n/SIGNAL_TYPE=TARGET\n/FOLDER=mine\n;\n");
  EXPECT_EQ(ErrorCount(), 0);
  EXPECT_EQ(kw::events::EventGroupRewriteCount() - rewrites, 2);
  EXPECT_EQ(Find(kB, "ON", SignalTypes::EVENT_LABEL, false), nullptr);
  EXPECT_EQ(Names(kB, SignalTypes::TARGET, "Mine"), Strings{});
  EXPECT_EQ(Names(kB, SignalTypes::TARGET, "ORIGINAL"), (Strings{"LKNE", "RKNE"}));
}

// Cancel and Accept set the answer for the next EditParameters call, with a callback that changes
// the values as a user would. The list named shown keeps the values each dialog opened with.
TEST_F(FolderCommandTest, FolderDialogWritesBackOnlyOnOk) {
  kw::pipeline::ScriptedCommandDialog<FolderDialogValues> dialog;
  CCommandCopyFolder copy;
  copy.SetValue("SIGNAL_TYPE", "GRFORCE");
  copy.SetValue("EXISTING_FOLDER", "ORIGINAL");
  // The text is rebuilt from the values before it is saved for comparison, so a difference after
  // Cancel could only come from the dialog.
  copy.RefreshScriptText();
  const std::string before = copy.GetScriptText();
  dialog.Cancel([](FolderDialogValues& v) { v.destinationFolder = "Lost"; });
  EXPECT_FALSE(copy.EditParameters());
  EXPECT_EQ(copy.GetScriptText(), before);
  ASSERT_EQ(dialog.shown.size(), 1u);
  EXPECT_EQ(dialog.shown[0].type, SignalTypes::FORCE);
  EXPECT_TRUE(dialog.shown[0].offerOriginal && dialog.shown[0].showOverwrite);

  // The leading space must survive, since the folder name is written back untrimmed.
  dialog.Accept([](FolderDialogValues& v) {
    v.destinationFolder = " Kept as typed";
    v.overwrite = true;
  });
  EXPECT_TRUE(copy.EditParameters());
  // GRFORCE was set as the type. The dialog showed it as FORCE, and OK writes that name back.
  EXPECT_EQ(copy.GetValue("SIGNAL_TYPE"), "FORCE");
  EXPECT_EQ(copy.GetValue("NEW_FOLDER_NAME"), " Kept as typed");
  EXPECT_NE(copy.GetScriptText().find("/OVERWRITE_EXISTING_SIGNALS=TRUE"), std::string::npos);

  CCommandRenameFolder rename;
  dialog.Accept([](FolderDialogValues& v) { v.destinationFolder = "New"; });
  EXPECT_TRUE(rename.EditParameters());
  // The recorder still holds the two copy dialogs, so the rename's values are the last entry. A
  // rename offers neither ORIGINAL as a source nor the overwrite choice.
  EXPECT_FALSE(dialog.shown.back().offerOriginal || dialog.shown.back().showOverwrite);
  EXPECT_EQ(rename.GetValue("NEW_FOLDER_NAME"), "New");
}

}  // namespace
