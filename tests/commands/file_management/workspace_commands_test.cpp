// File_New, File_Open, File_Save, File_Save_As, File_Close, Select_Active_File, the tag commands,
// the library commands and Recalc, run from script text on a workspace of small trials.
#include <filesystem>

#include "commands/file_management/file_command_support.h"
#include "commands/file_management/selection_tag_commands.h"
#include "file_commands_fixture.h"
#include "pipeline/scripted_interaction.h"
#include "platform/scripted_user_interface.h"
#include "workspace/document/workspace_library.h"

namespace kw::test {
namespace {

namespace fs = std::filesystem;

// Trial writes a trial file into the scratch folder without opening it, so a test decides whether
// it enters the workspace through Open or through a script. The two paths double as the names
// under which the file list registers the trials.
class WorkspaceCommands : public FileCommandsTest {
 protected:
  void SetUp() override {
    walk = Trial("walk1.c3d");
    run = Trial("run1.c3d");
  }
  std::string walk;
  std::string run;
};

TEST_F(WorkspaceCommands, FileOpenOpensPatternsAndEntersRepeatsUnderTheSuffix) {
  // The scratch folder holds just the two trials from SetUp, so the pattern yields exactly two
  // files, and each is logged on its own line after two tabs.
  Run("File_Open\n/FILE_NAME=" + scratch.path() + "/*.c3d\n;\n");
  EXPECT_EQ(g_pWorkspaceFileList->GetRegisteredFileCount(), 2);
  EXPECT_TRUE(Logged("\t\t" + run));
  EXPECT_TRUE(Logged("\t\t" + walk));
  EXPECT_EQ(ErrorCount(), 0);
  // The same files again with a suffix: entered beside the open ones, nobody asked.
  Run("File_Open\n/FILE_NAME=" + walk + "\n/SUFFIX=again\n;\n");
  // A repeat is registered as path, space, suffix, here "walk1.c3d again", so both entries of one
  // trial can be looked up separately and the count goes from 2 to 3.
  EXPECT_NE(g_pWorkspaceFileList->FindFile(walk + " again"), nullptr);
  EXPECT_TRUE(clashes.names.empty());
  EXPECT_EQ(g_pWorkspaceFileList->GetRegisteredFileCount(), 3);
}

TEST_F(WorkspaceCommands, FileOpenPromptsWhenNothingMatchesAndACancelFails) {
  // The answer has to be queued before Run, because the command asks while the script is running.
  // This one answer is used up by the first prompt, which leaves none for the second run.
  interaction.fileAnswers.push_back({run});
  Run("File_Open\n/FILE_NAME=" + scratch.File("missing.c3d") + "\n/SUFFIX=x\n/SET_PROMPT=Pick a trial\n;\n");
  ASSERT_EQ(interaction.fileTitles.size(), 1u);
  EXPECT_EQ(interaction.fileTitles[0], "Pick a trial");
  EXPECT_NE(g_pWorkspaceFileList->FindFile(run), nullptr);  // the suffix is not used for a chosen file
  EXPECT_TRUE(Logged("\tUser prompted for movement files."));
  // The folder of the chosen file, not the file itself, is remembered for the next prompt.
  EXPECT_EQ(GetProfileStdString("Recent Folder", "FilePath"), scratch.path());
  Run("File_Open\n;\n");  // no answer queued: cancelled
  EXPECT_TRUE(Logged("\tWarning! No File was selected."));
  EXPECT_GE(ErrorCount(), 1);
}

TEST_F(WorkspaceCommands, FileOpenRefusesAnUnreadableTextFileWithItsReason) {
  const std::string text = scratch.Write("walk.trc", "PathFileType\t4\n");
  Run("File_Open\n/FILE_NAME=" + text + "\n;\n");
  EXPECT_TRUE(LoggedContaining(text + " could not be read as text motion data: "));
  EXPECT_EQ(g_pWorkspaceFileList->GetRegisteredFileCount(), 0);
  // One byte of content cannot identify a format, so this refusal also shows that the file name
  // decides which reader is tried. That reader then needs 256 header bytes and gets 1.
  const std::string later = scratch.Write("c#walk.txt", "x");
  Run("File_Open\n/FILE_NAME=" + later + "\n;\n");
  EXPECT_TRUE(LoggedContaining(later + " could not be read as Dudozazer data: its 256-byte header is cut short."));
}

TEST_F(WorkspaceCommands, FileOpenRefusesADamagedWorkspaceWithTheReasonInTheLog) {
  Open(walk);
  Run("File_Save_As\n/FILE_NAME=" + scratch.File("whole.kwo") + "\n;\n");
  std::string bytes = scratch.ReadBytes("whole.kwo");
  // More than 100 bytes leaves at least 50 after halving, so the reader starts on real content and
  // runs out midway instead of meeting an empty file.
  ASSERT_GT(bytes.size(), 100u);
  bytes.resize(bytes.size() / 2);  // cut short
  const std::string cut = scratch.Write("cut.kwo", bytes);
  Run("File_Open\n/FILE_NAME=" + cut + "\n;\n");
  // One line naming the file and the reason, not the document's message wrapped in another.
  EXPECT_TRUE(Logged("\tError! The workspace " + cut +
                     " was not opened (End of File reached Unexpectedly); the workspace is unchanged."));
  EXPECT_GE(ErrorCount(), 1);
}

TEST_F(WorkspaceCommands, FileCloseByTagAllFilesAndNothing) {
  Open(walk)->m_Tags = {"Left"};
  Open(run);
  // The tag was written straight into m_Tags, not through a tag command, so the file list is
  // rebuilt before a script refers to it.
  g_pWorkspaceFileList->RebuildSelection(false, false);
  Run("File_Close\n/FILE_NAME=Left\n;\n");
  EXPECT_EQ(g_pWorkspaceFileList->FindFile(walk), nullptr);
  EXPECT_NE(g_pWorkspaceFileList->FindFile(run), nullptr);
  // Closing a file must also take its signals out of the data table, not only its entry out of the
  // list.
  EXPECT_EQ(Signal(walk, "RFT1"), nullptr);
  Run("File_Close\n/FILE_NAME=nothing*here\n;\n");
  EXPECT_TRUE(Logged("\tWarning! Could not find :\t nothing*here"));
  EXPECT_GE(ErrorCount(), 1);  // the command failed
  Run("File_Close\n/FILE_NAME=ALL_FILES\n;\n");
  EXPECT_EQ(g_pWorkspaceFileList->GetRegisteredFileCount(), 0);
  EXPECT_TRUE(Logged("\tClosed Files:\t" + run));
}

TEST_F(WorkspaceCommands, WorkspaceRoundTripsThroughSaveAsNewAndOpen) {
  Open(walk)->m_Tags = {"Left"};
  Open(run);
  const std::string workspace = scratch.File("study.kwo");
  Run("File_Save\n;\n");  // untitled: refused
  EXPECT_TRUE(LoggedContaining("use File_Save_As"));
  EXPECT_FALSE(fs::exists(workspace));
  // An empty name and a path ending in a slash both lack a file name, so neither may be accepted
  // as a target.
  for (const std::string& bad : {std::string(""), scratch.path() + "/"}) {
    Run("File_Save_As\n/FILE_NAME=" + bad + "\n;\n");
    EXPECT_GE(ErrorCount(), 1) << bad;
  }
  Run("File_Save_As\n/FILE_NAME=" + workspace + "\n;\n");
  // The refusals above each raised the count, so a zero here relies on ErrorCount covering the
  // latest Run alone.
  EXPECT_EQ(ErrorCount(), 0);
  ASSERT_TRUE(fs::exists(workspace));
  EXPECT_TRUE(document->GetPathName().empty());  // Save As by script keeps the document's path
  Run("File_New\n;\n");
  EXPECT_TRUE(Logged("\tThe Workspace has been cleared."));
  EXPECT_EQ(g_pWorkspaceFileList->GetRegisteredFileCount(), 0);
  Run("File_Open\n/FILE_NAME=" + workspace + "\n;\n");
  ASSERT_NE(g_pWorkspaceFileList->FindFile(walk), nullptr);
  // File_New emptied the list, so the tag can only have come back with the opening of the
  // workspace. The signal check below does the same for the trial's data.
  EXPECT_EQ(g_pWorkspaceFileList->FindFile(walk)->m_Tags, std::vector<std::string>{"Left"});
  EXPECT_NE(Signal(run, "LFT1"), nullptr);
  // File_Save writes to the document's own path once it has one.
  document->SetPathName(workspace, false);
  // The file left by File_Save_As is removed first; otherwise the existence check below would pass
  // even if File_Save wrote nothing.
  fs::remove(workspace);
  Run("File_Save\n;\n");
  EXPECT_EQ(ErrorCount(), 0);
  EXPECT_TRUE(fs::exists(workspace));
}

TEST_F(WorkspaceCommands, SelectActiveFileByKeywordNameListAndTag) {
  Open(walk)->m_Tags = {"Left"};
  Open(run);
  g_pWorkspaceFileList->RebuildSelection(false, false);
  Run("Select_Active_File\n/FILE_NAME=" + run + "\n;\n");
  EXPECT_EQ(g_pWorkspaceFileList->GetActiveFile(), g_pWorkspaceFileList->FindFile(run));
  EXPECT_EQ(kw::files::SelectedNames(), std::vector<std::string>{run});
  // Tags match without regard to case: "left" finds the file tagged "Left", and the new selection
  // replaces the previous one instead of adding to it.
  Run("Select_Active_File\n/FILE_NAME=left\n;\n");
  EXPECT_EQ(kw::files::SelectedNames(), std::vector<std::string>{walk});
  EXPECT_FALSE(LoggedContaining("Could not find"));
  Run("Select_Active_File\n/FILE_NAME=" + walk + "+" + run + "\n;\n");
  EXPECT_EQ(kw::files::SelectedNames().size(), 2u);
  EXPECT_EQ(g_pWorkspaceFileList->GetSelectionText(), "MULTIPLE_SELECTION");
  // The list above named both open files and still reads MULTIPLE_SELECTION; the keyword, also
  // accepted in lower case, gives the text ALL_FILES.
  Run("Select_Active_File\n/FILE_NAME=all_files\n;\n");
  EXPECT_EQ(g_pWorkspaceFileList->GetSelectionText(), "ALL_FILES");
  Run("Select_Active_File\n/FILE_NAME=nobody\n;\n");
  EXPECT_TRUE(Logged("\tWarning! Could not find :\t nobody"));
}

TEST_F(WorkspaceCommands, TagsAreAssignedRemovedAndWrittenIntoTheC3DFile) {
  C3DFile* a = Open(walk);
  C3DFile* b = Open(run);
  Run("Assign_Tags_To_Files\n/MOTION_FILE_NAMES=ALL_FILES\n/TAGS=Trial+Left\n;\n");
  // The first information line shows Left, the last tag in the script, although the files store
  // the tags in script order.
  EXPECT_EQ(Lines(LOG_INFORMATION).front(), "\tTAGS :\tLeft");
  EXPECT_EQ(a->m_Tags, (std::vector<std::string>{"Trial", "Left"}));
  std::vector<std::string> stored;
  // Asserted, because the comparison below means nothing if the parameter is not found. The
  // parameter must mirror m_Tags, order included.
  ASSERT_TRUE(b->GetParameterStrings("TAGS", "KESTROVA", stored));
  EXPECT_EQ(stored, (std::vector<std::string>{"Trial", "Left"}));
  Run("Remove_Tags\n/MOTION_FILE_NAMES=" + walk + "\n/TAGS=left\n;\n");
  EXPECT_EQ(a->m_Tags, std::vector<std::string>{"Trial"});
  EXPECT_EQ(b->m_Tags.size(), 2u);
  // Parameters that are present but empty make the command fail. That differs from leaving out the
  // file names line, which falls back to the selection below.
  Run("Remove_Tags\n/MOTION_FILE_NAMES=\n/TAGS=\n;\n");
  EXPECT_GE(ErrorCount(), 1);
  // Without file names the selection is used, after the warning.
  g_pWorkspaceFileList->SetSelection(run, false);
  Run("Remove_Tags\n/TAGS=Trial\n;\n");
  EXPECT_TRUE(Logged("\tWarning! There are no files specified using active files"));
  EXPECT_EQ(b->m_Tags, std::vector<std::string>{"Left"});
  EXPECT_EQ(a->m_Tags, std::vector<std::string>{"Trial"});
}

TEST_F(WorkspaceCommands, OneTagAloneOpensTheTagsDialogAndNoAnswerFails) {
  Open(walk);
  kw::pipeline::ScriptedCommandDialog<FileTagsDialogValues> dialog;
  // Accept queues a single answer, enough for the first run only. The dialog object keeps the
  // values it was shown with, which lets the test check that the script's tag was filled in.
  dialog.Accept();
  Run("Assign_Tags_To_Files\n/TAGS=Static\n;\n");
  ASSERT_EQ(dialog.shown.size(), 1u);
  EXPECT_EQ(dialog.shown[0].currentTag, "Static");
  EXPECT_EQ(ErrorCount(), 0);
  Run("Assign_Tags_To_Files\n/TAGS=Static\n;\n");  // nothing queued: unanswered
  EXPECT_GE(ErrorCount(), 1);
}

TEST_F(WorkspaceCommands, CombineTagsEvaluatesLeftToRight) {
  struct Case {
    std::vector<bool> operands;
    std::vector<std::string> operators;
    std::optional<bool> result;
  };
  // The lower and mixed case operators show that case is ignored. An unknown operator such as ORR
  // gives no result at all, which callers must keep apart from false.
  const Case cases[] = {
      {{true, false, true}, {"AND", "OR"}, true},   // (t and f) or t
      {{true, true, true}, {"AND", "XOR"}, false},  // (t and t) xor t
      {{false, false}, {"nor"}, true},
      {{true, true}, {"Nand"}, false},
      {{true, false}, {"ORR"}, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(kw::files::CombineMemberships(c.operands, c.operators), c.result);

  Open(walk)->m_Tags = {"A", "B"};
  Open(run)->m_Tags = {"C"};
  g_pWorkspaceFileList->RebuildSelection(false, false);
  // A single operator serves every gap between the tags. The second file has only C, so it gets
  // (false or false) or true; stopping after A or B would leave it out.
  Run("Combine_Tags\n/ORIGINAL_TAGS=A+B+C\n/LOGICAL_OPERATORS=OR\n/NEW_TAG=Any\n;\n");
  EXPECT_TRUE(g_pWorkspaceFileList->FindFile(walk)->IsInFileSet("Any"));
  EXPECT_TRUE(g_pWorkspaceFileList->FindFile(run)->IsInFileSet("Any"));
  // ALL_FILES counts as true for each file, which turns NAND into "not A": true nand true is false
  // for the first file, true nand false is true for the second.
  Run("Combine_Tags\n/ORIGINAL_TAGS=ALL_FILES+A\n/LOGICAL_OPERATORS=NAND\n/NEW_TAG=NotA\n;\n");
  EXPECT_FALSE(g_pWorkspaceFileList->FindFile(walk)->IsInFileSet("NotA"));
  EXPECT_TRUE(g_pWorkspaceFileList->FindFile(run)->IsInFileSet("NotA"));
  // Three tags leave two gaps, the 2 in the message, so three operators are refused.
  Run("Combine_Tags\n/ORIGINAL_TAGS=A+B+C\n/LOGICAL_OPERATORS=AND+OR+XOR\n/NEW_TAG=X\n;\n");
  EXPECT_TRUE(LoggedContaining("Number of Logical Operators (3) must be less than the Number of Tags minus 1 (2)"));
  Run("Combine_Tags\n/ORIGINAL_TAGS=A+Nope\n/LOGICAL_OPERATORS=OR\n/NEW_TAG=Y\n;\n");
  EXPECT_TRUE(Logged("\tWarning! TAG Nope does not exist in this set of files"));
}

// (Recalc is a model-based data command now; tests/road/recalc_road_test.cpp runs it.)
TEST_F(WorkspaceCommands, LibraryCommandsRunUnderTheirAliases) {
  Open(walk);
  Run("Unload_KWO_Database\n;\nLoad_KWO_Library\n/TAG=Left\n;\n");
  EXPECT_EQ(ErrorCount(), 0);
  EXPECT_NE(g_pWorkspaceFileList->FindFile(walk), nullptr);  // not a library file
}

// The command reads the library's indexes and writes none: an index of another state of its
// workspace is rebuilt for the run and the file on disk is left as it was.
TEST_F(WorkspaceCommands, LoadKwoLibraryRebuildsAnUntrustedIndexWithoutWritingIt) {
  fs::create_directories(scratch.File("lib"));
  const std::string workspace = scratch.File("lib/s.kwo");
  g_pWorkspaceLibrary->SetLibraryPath(scratch.File("lib/"));
  Open(walk);
  Run("File_Save_As\n/FILE_NAME=" + workspace + "\n;\n");
  // Saving a workspace also writes its index beside it, under the same name plus .kwx. This copy
  // describes the workspace while it held one trial.
  const std::string stale = scratch.ReadBytes("lib/s.kwo.kwx");
  ASSERT_FALSE(stale.empty());
  Open(run);
  Run("File_Save_As\n/FILE_NAME=" + workspace + "\n;\n");
  // Compared inside ASSERT_TRUE so that a failure does not print the binary contents of both
  // indexes.
  ASSERT_TRUE(scratch.ReadBytes("lib/s.kwo.kwx") != stale);
  // From here the index knows one trial and the workspace file holds two, which is the mismatch
  // the load has to notice.
  scratch.Write("lib/s.kwo.kwx", stale);
  Run("File_New\n;\n");

  {
    // Collects the message boxes raised while it is in scope, so the block limits the capture to
    // this one load.
    const kw::platform::CapturingUserInterface boxes;
    Run("Load_KWO_Library\n;\n");
    ASSERT_EQ(boxes.requests.size(), 1u);
    EXPECT_EQ(boxes.requests[0].text, "Warning! The index " + workspace +
                                          ".kwx was not used: it did not describe the workspace file " + workspace +
                                          " as it is now; it was rebuilt from the workspace file for this run only; "
                                          "the index file is left as it is.");
  }
  EXPECT_TRUE(scratch.ReadBytes("lib/s.kwo.kwx") == stale);
  // Library files are registered under workspace name, backslash, path. This trial was added after
  // the old index was taken, so finding it proves that the rebuilt index was used.
  EXPECT_NE(g_pWorkspaceFileList->FindFileNoLoad("s.kwo\\" + run), nullptr);
  EXPECT_TRUE(g_bWriteRebuiltIndexes);  // the program's own loads write again
  // The library is reached through a global, so its workspaces and path are cleared to keep the
  // scratch folder from lingering there after the test.
  g_pWorkspaceLibrary->workspaces.clear();
  g_pWorkspaceLibrary->SetLibraryPath("");
}

}  // namespace
}  // namespace kw::test
