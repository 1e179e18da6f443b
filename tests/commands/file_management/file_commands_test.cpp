// Commands that name files acting on the file named when the object list and the sorted names
// disagree (c3d.org sample26: the walking trial opened before the standing one), tags surviving a
// workspace round trip, File_Rename with a calibration file, and a MAC repair of a small trial.
#include <filesystem>

#include "commands/file_management/file_command_support.h"
#include "file_commands_fixture.h"
#include "raw_c3d.h"

namespace kw::test {
namespace {

namespace fs = std::filesystem;

const fs::path kSample26 = fs::path(KESTROVA_TESTDATA) / "c3d" / "c3d.org" / "sample26";

class FileCommands : public FileCommandsTest {};

// The steps share one workspace and build on each other: the selection made early decides which
// trial is rewritten, and the tags set next are the ones looked for after the reload.
TEST_F(FileCommands, CommandsNamingAFileActOnThatFileWhateverTheListOrder) {
  // Without the sample trials the test is skipped rather than failed.
  if (!fs::exists(kSample26)) GTEST_SKIP() << "no c3d.org sample26 trials under " << kSample26;
  const std::string walking = scratch.File("Walking_Hybrid_2.c3d");
  const std::string standing = scratch.File("Standing_Hybrid_2.c3d");
  // The trials are copied because a later step overwrites the standing one in place, which must
  // not touch the test data.
  fs::copy_file(kSample26 / "Walking_Hybrid_2.c3d", walking);
  fs::copy_file(kSample26 / "Standing_Hybrid_2.c3d", standing);
  Run("File_Open\n/FILE_NAME=" + walking + "\n;\nFile_Open\n/FILE_NAME=" + standing + "\n;\n");
  ASSERT_EQ(g_pWorkspaceFileList->GetRegisteredFileCount(), 2);
  // Walking was opened first, so it heads the object list, while by name "Standing" sorts before
  // "Walking". An index taken from one order and used in the other would therefore pick the wrong
  // trial.
  ASSERT_EQ(g_pWorkspaceFileList->objectList.MotionFiles().front()->GetFileName(), walking);

  Run("Select_Active_File\n/FILE_NAME=" + standing + "\n;\n");
  EXPECT_EQ(g_pWorkspaceFileList->GetActiveFile()->GetFileName(), standing);
  // Selecting the active file also narrows the selection to it. The subjects command below names
  // no file, so it depends on this.
  EXPECT_EQ(kw::files::SelectedNames(), std::vector<std::string>{standing});

  Run("Assign_Tags_To_Files\n/MOTION_FILE_NAMES=" + standing + "\n/TAGS=Static\n;\n"
      "Assign_Tags_To_Files\n/MOTION_FILE_NAMES=" + walking + "\n/TAGS=Walk\n;\n");
  EXPECT_EQ(g_pWorkspaceFileList->FindFile(standing)->m_Tags, std::vector<std::string>{"Static"});
  EXPECT_EQ(g_pWorkspaceFileList->FindFile(walking)->m_Tags, std::vector<std::string>{"Walk"});

  // The selected (standing) trial alone is rewritten.
  const std::string walkingBytes = ReadFileBytes(walking);
  Run("Modify_C3D_Subjects_Parameters\n/USED=1\n/NAMES=Subject\n/OVERWRITE_C3D_FILE=TRUE\n;\n");
  EXPECT_EQ(ErrorCount(), 0);
  EXPECT_EQ(ReadFileBytes(walking), walkingBytes);
  EXPECT_TRUE(ReadRawC3D(standing).parameters.contains("SUBJECTS:NAMES"));

  // Tags survive a workspace round trip.
  const std::string workspace = scratch.File("study.kwo");
  // File_New comes between saving and reopening so that the tags have to come from study.kwo, not
  // from trials still loaded.
  Run("File_Save_As\n/FILE_NAME=" + workspace + "\n;\nFile_New\n;\nFile_Open\n/FILE_NAME=" + workspace + "\n;\n");
  // This is an assertion that stops the test, because the next line dereferences the result.
  ASSERT_NE(g_pWorkspaceFileList->FindFile(standing), nullptr);
  EXPECT_EQ(g_pWorkspaceFileList->FindFile(standing)->m_Tags, std::vector<std::string>{"Static"});
  EXPECT_EQ(g_pWorkspaceFileList->FindFile(walking)->m_Tags, std::vector<std::string>{"Walk"});

  // File_Rename renames the named file only.
  Run("File_Rename\n/EXISTING_FILE_NAME=" + standing + "\n/NEW_FILE_NAME=Standing\n;\n");
  EXPECT_NE(g_pWorkspaceFileList->FindFile("Standing"), nullptr);
  EXPECT_EQ(g_pWorkspaceFileList->FindFile(standing), nullptr);
  EXPECT_NE(g_pWorkspaceFileList->FindFile(walking), nullptr);
}

TEST_F(FileCommands, RenamingRefusesAnEmptyOrTakenName) {
  const std::string a = Trial("a.c3d");
  const std::string b = Trial("b.c3d");
  Open(a);
  Open(b);
  // The new name is already held by b, so a must stay registered under its old path.
  Run("File_Rename\n/EXISTING_FILE_NAME=" + a + "\n/NEW_FILE_NAME=" + b + "\n;\n");
  EXPECT_NE(g_pWorkspaceFileList->FindFile(a), nullptr);
  // Replacing the folder part with nothing turns "<scratch>/a.c3d" into "a.c3d". The path of b
  // starts with the same folder, so it would change too if the command reached beyond the named
  // file.
  Run("File_Rename\n/EXISTING_FILE_NAME=" + a + "\n/USE_SEARCH_REPLACE=TRUE\n/SEARCH_FOR=" + scratch.path() +
      "/+\n/REPLACE_WITH=\n;\n");
  EXPECT_NE(g_pWorkspaceFileList->FindFile("a.c3d"), nullptr);
  EXPECT_NE(g_pWorkspaceFileList->FindFile(b), nullptr);  // only the named file
}

TEST_F(FileCommands, MacRepairWritesAndReopensItsCorrectedCopy) {
  const std::string path = Trial("mac.c3d");
  // The default trial has three markers and three channels, and the labels replace their names in
  // order: RFT1 becomes A, FZ1 becomes Z.
  Run("Open_MAC_C3DFile\n/FILE_NAME=" + path + "\n/POINT_LABEL=A+B+C\n/ANALOG_LABEL=X+Y+Z\n;\n");
  EXPECT_EQ(ErrorCount(), 0);
  // The copy takes the source name with an "a" added before the extension: mac.c3d gives maca.c3d.
  const std::string corrected = scratch.File("maca.c3d");
  ASSERT_TRUE(fs::exists(corrected));
  ZIdCapDataFile* file = g_pWorkspaceFileList->FindFile(corrected);
  ASSERT_NE(file, nullptr);
  EXPECT_NE(Signal(corrected, "A"), nullptr);
  EXPECT_NE(Signal(corrected, "Z", SignalTypes::ANALOG), nullptr);
  // A second reader opened on the path checks what reached the disk, apart from the file held by
  // the workspace.
  C3DFile reread(corrected, nullptr);
  EXPECT_EQ(reread.m_OpenStatus, 0);
  EXPECT_EQ(TrimmedBlanks(reread.GetTargetName(1)), "A");
}

}  // namespace
}  // namespace kw::test
