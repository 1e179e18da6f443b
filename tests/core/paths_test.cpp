/*
 * Runs the path, file and date helpers mostly against real files in a scratch folder, and compares
 * their results with exact strings, numbers and the state left on disk. Path text may use either
 * separator, so many inputs mix backslashes and slashes. The tests that read, identify or delete
 * files build their own tree first, then check both what changed and what had to stay. The dialog
 * test answers through a scripted user interface, and the version test reads the running test
 * program itself.
 */
#include "core/paths.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "core/safe_write.h"
#include "core/scratch_folder.h"
#include "platform/scripted_user_interface.h"
#include "platform/program_folders.h"

namespace fs = std::filesystem;

namespace {

TEST(Paths, FolderOfPathAndSeparators) {
  EXPECT_EQ(FolderOfPath("D:\\data\\trial.c3d"), "D:\\data");
  // A root keeps its separator, because "D:" alone means the current folder of that drive and an
  // empty string means the path has no folder. The same holds for "/trial.c3d", which gives "/".
  EXPECT_EQ(FolderOfPath("D:\\trial.c3d"), "D:\\");
  EXPECT_EQ(FolderOfPath("trial.c3d"), "");
  EXPECT_EQ(FolderOfPath("D:/data/trial.c3d"), "D:/data");
  EXPECT_EQ(FolderOfPath("/home/u/data\\trial.c3d"), "/home/u/data");
  EXPECT_EQ(FolderOfPath("/trial.c3d"), "/");

  EXPECT_TRUE(EndsWithSeparator("D:\\data\\"));
  EXPECT_FALSE(EndsWithSeparator("D:\\data\\image.png"));
  EXPECT_FALSE(EndsWithSeparator("image.png"));
  EXPECT_TRUE(EndsWithSeparator("/home/u/"));
  EXPECT_FALSE(EndsWithSeparator("D:\\data/"));  // the last backslash decides
  EXPECT_EQ(NativePath("C:\\a\\b/c"), "C:/a/b/c");
}

TEST(Paths, FolderAndNameParts) {
  EXPECT_EQ(FolderWithSeparator("D:\\Models\\legs.mod"), "D:\\Models\\");
  EXPECT_EQ(FolderWithSeparator("/models/legs/lower.mod"), "/models/legs/");
  EXPECT_EQ(FolderWithSeparator("lower.mod"), "");
  EXPECT_EQ(NameWithoutFolder("D:\\Models/legs.mod"), "legs.mod");
  EXPECT_EQ(NameWithoutFolder("legs.mod"), "legs.mod");
  // Nothing follows the last separator, so the name is empty and the folder's own name is not
  // returned in its place.
  EXPECT_EQ(NameWithoutFolder("/models/"), "");
}

TEST(Paths, DialogFilterList) {
  // Input is label and pattern in turn, split by "|" and closed by "||"; output is one "label
  // (patterns)" per pair, joined by ";;". Patterns in the brackets end up separated by a space, so
  // "(*.mod, *.bsp)" becomes "(*.mod *.bsp)".
  EXPECT_EQ(DialogFilterList("Model File (*.mod, *.bsp)|*.mod;*.bsp|All Files (*.*)|*.*||"),
            "Model File (*.mod *.bsp);;All Files (*.*)");
  // The stray ";" after "*.kdp" must not add an empty pattern to the brackets.
  EXPECT_EQ(DialogFilterList(
                "Model File (*.mdh)|*.mdh|KDP Digitizing Points File (*.kdp)|*.kdp;|All Files (*.*)|*.*||"),
            "Model File (*.mdh);;KDP Digitizing Points File (*.kdp);;All Files (*.*)");
  EXPECT_EQ(DialogFilterList(""), "");
}

TEST(Paths, FolderExistenceWithEitherSeparator) {
  ScratchFolder folder;
  fs::create_directories(folder.File("data/sub"));
  folder.Write("data/trial.c3d", "x");
  std::string windowsStyle = folder.path() + "\\data\\";
  EXPECT_TRUE(PathFolderExists(folder.File("data")));
  EXPECT_TRUE(PathFolderExists(folder.File("data/")));
  EXPECT_TRUE(PathFolderExists(windowsStyle));
  EXPECT_TRUE(PathFolderExists("/"));
  // The path exists but is a file, so existence alone is not enough.
  EXPECT_FALSE(PathFolderExists(folder.File("data/trial.c3d")));
  EXPECT_FALSE(PathFolderExists(""));
  EXPECT_FALSE(PathFolderExists(folder.File("absent")));

  // Three answers: 0 when the path names no folder, 1 when its folder exists, -1 when it names one
  // that is absent.
  EXPECT_EQ(CheckPathFolder("trial.c3d"), 0);
  EXPECT_EQ(CheckPathFolder(windowsStyle + "trial.c3d"), 1);
  EXPECT_EQ(CheckPathFolder(folder.File("absent/trial.c3d")), -1);
}

// Whole files come back byte for byte whatever their length (empty, one read's worth and more,
// zero bytes and line ends inside) and whatever size the system gives them (a /proc file says 0);
// a folder or a missing file is named, the bytes then left as they were.
TEST(ReadWholeFile, EveryLengthByteForByteAndFailuresNamed) {
  ScratchFolder folder;
  std::string large;
  // 7 shares no factor with 256, so the pattern passes through all 256 byte values before
  // repeating: i = 36 gives 252 and i = 37 gives 259 - 256 = 3. Zero bytes and line ends therefore
  // fall at many offsets.
  for (int i = 0; i < 150000; ++i) large += static_cast<char>(i * 7 % 256);
  // The length 6 is needed because the literal holds a zero byte; without it the string would stop
  // after "y", at 4 characters.
  for (const std::string& content : {std::string(), std::string("a"), std::string("x\r\ny\0z", 6),
                                     std::string(4096, 'q'), std::string(4097, 'r'), large}) {
    const std::string path = folder.Write("whole.bin", content);
    // Starting from "old" shows that a read replaces the bytes and does not append to them.
    std::string bytes = "old";
    EXPECT_EQ(ReadWholeFile(path, bytes), "") << content.size();
    EXPECT_EQ(bytes, content) << content.size();
  }
  std::string status;
  EXPECT_EQ(ReadWholeFile("/proc/self/status", status), "");
  EXPECT_NE(status.find("VmRSS"), std::string::npos);
  std::string mappings;  // longer than a first read's room
  EXPECT_EQ(ReadWholeFile("/proc/self/smaps", mappings), "");
  EXPECT_GT(mappings.size(), 8192u);
  EXPECT_EQ(mappings.back(), '\n');
  // Either separator reaches the file.
  folder.Write("sep.txt", "both");
  std::string both;
  EXPECT_EQ(ReadWholeFile(folder.path() + "\\sep.txt", both), "");
  EXPECT_EQ(both, "both");
  // The same string goes through both failing reads, so either one touching it shows in the last
  // check.
  std::string kept = "kept";
  EXPECT_EQ(ReadWholeFile(folder.path(), kept), "it is a folder");
  EXPECT_EQ(ReadWholeFile(folder.File("missing.txt"), kept), "it does not exist");
  EXPECT_EQ(kept, "kept");
}

// Kept identities spare the disk while many files are compared; a file committed under a kept
// path is known by its new identity, another name of it still the same file.
TEST(ScopedPathIdentities, KeptIdentitiesAreForgottenWhenAFileIsCommitted) {
  ScratchFolder scratch;
  const std::string trial = scratch.File("trial.c3d"), link = scratch.File("link.c3d");
  ASSERT_TRUE(kw::core::SafeWriteBytes(trial, "first"));
  const ScopedPathIdentities kept;
  // This first lookup is the one kept; the checks after the second write depend on it having been
  // made before that write.
  const PathIdentity before = IdentityOfPath(trial);
  ASSERT_TRUE(before.onDisk);
  {
    const ScopedPathIdentities inner;  // uses the outer's
  }
  ASSERT_TRUE(kw::core::SafeWriteBytes(trial, "second"));  // a new file under the name
  const PathIdentity after = IdentityOfPath(trial);
  // The second write puts another file under the name, with another inode. If the kept identity
  // outlived the write, both inodes would be equal here.
  EXPECT_NE(after.inode, before.inode);
  fs::create_hard_link(trial, link);
  // A hard link is a second name for one inode, so the two paths must compare equal although their
  // texts differ.
  EXPECT_TRUE(SameFileIdentity(IdentityOfPath(link), IdentityOfPath(trial)));
  // A path found on no disk is not kept: the file made there later is seen.
  const std::string later = scratch.File("later.c3d");
  EXPECT_FALSE(IdentityOfPath(later).onDisk);
  fs::copy_file(trial, later);
  EXPECT_TRUE(IdentityOfPath(later).onDisk);
}

TEST(DeleteFolderTree, DeletesTheTreeButNeverFollowsLinks) {
  ScratchFolder folder;
  fs::create_directories(folder.File("tree/a/b"));
  folder.Write("tree/top.txt", "1");
  folder.Write("tree/a/b/deep.txt", "2");
  fs::create_directories(folder.File("outside"));
  folder.Write("outside/keep.txt", "3");
  // Both links sit inside the tree and point outside it, one to a folder and one to a file.
  // Deletion has to remove the links themselves; going through the folder link would take keep.txt
  // with it.
  fs::create_directory_symlink(folder.File("outside"), folder.File("tree/a/link"));
  fs::create_symlink(folder.File("outside/keep.txt"), folder.File("tree/filelink"));

  EXPECT_TRUE(DeleteFolderTree(folder.path() + "\\tree\\"));
  EXPECT_FALSE(fs::exists(folder.File("tree")));
  EXPECT_TRUE(fs::exists(folder.File("outside/keep.txt")));
}

TEST(DeleteFolderTree, RefusesEmptyPathsRootsAndLinkedFolders) {
  ScratchFolder folder;
  fs::create_directories(folder.File("real"));
  folder.Write("real/keep.txt", "x");
  fs::create_directory_symlink(folder.File("real"), folder.File("alias"));
  // Each path is refused for its own reason: no path at all, a root in several spellings,
  // "/tmp/.." which resolves to the root, a link to a folder, and a plain file. "alias/" is listed
  // apart from "alias" because a trailing slash makes the system resolve the link to its target.
  for (const std::string& path :
       {std::string(), std::string("/"), std::string("//"), std::string("\\"), std::string("C:\\"),
        std::string("/tmp/.."), folder.File("alias"), folder.File("alias/"), folder.File("real/keep.txt")}) {
    EXPECT_FALSE(DeleteFolderTree(path)) << path;
  }
  EXPECT_TRUE(fs::exists(folder.File("real/keep.txt")));
  EXPECT_TRUE(fs::is_symlink(folder.File("alias")));
}

TEST(BrowseForFolder, ChosenFolderGetsASeparatorAndCancelKeepsTheStart) {
  kw::platform::ScriptedUserInterface ui;
  // One answer per dialog: the first call gets a folder, the second gets nullopt, which stands for
  // cancel.
  ui.textAnswers = {std::string("/home/u/data"), std::nullopt};
  EXPECT_EQ(BrowseForFolder("C:\\start"), "/home/u/data/");
  EXPECT_EQ(BrowseForFolder("C:\\start"), "C:\\start");
  ASSERT_EQ(ui.prompts.size(), 2u);
  EXPECT_EQ(ui.prompts[0], "Select a directory");
  const std::string longStart(300, 'x');
  // The start is longer than the 260 characters of Windows' MAX_PATH, and must still come back
  // whole.
  EXPECT_EQ(BrowseForFolder(longStart), longStart);
}

TEST(DateNumbers, DatesAndTimesAsDigits) {
  // The digits are year * 10000 + month * 100 + day: 20130000 + 500 + 30 = 20130530.
  EXPECT_EQ(DateToNumber(CDateTime::FromFields(2013, 5, 30)), 20130530);
  EXPECT_EQ(DateToNumber(CDateTime::FromFields(2024, 12, 1)), 20241201);
  // An invalid date gives 1225. Dates from year 1 on start at 10101, so the two cannot be mixed
  // up.
  EXPECT_EQ(DateToNumber(CDateTime{}), 1225);
  EXPECT_EQ(DateToNumber(CDateTime::FromFields(2013, 2, 30)), 1225);  // no such day: invalid
  // Hour * 10000 + minute * 100 + second: 90000 + 500 + 7 = 90507, five digits because a number
  // keeps no leading zero.
  EXPECT_EQ(TimeToNumber(CDateTime::FromFields(2013, 5, 30, 9, 5, 7)), 90507);
  EXPECT_EQ(TimeToNumber(CDateTime::FromFields(2013, 5, 30, 23, 59, 58)), 235958);
  EXPECT_EQ(TimeToNumber(CDateTime{}), 0);
  CDateTime now = CDateTime::CurrentLocalTime();
  EXPECT_TRUE(now.valid);
  EXPECT_GT(DateToNumber(now), 20000000);
}

TEST(FileVersion, OwnExecutableHasTheBuildVersionOthersHaveNone) {
  CFileVersion version;
  ASSERT_TRUE(GetFileVersion(kw::platform::ExecutablePath(), version));
  const kw::platform::ProgramVersion running = kw::platform::RunningProgramVersion();
  EXPECT_TRUE(version.valid);
  EXPECT_EQ(version.major, running.major);
  // The program's patch number is held in the field called build.
  EXPECT_EQ(version.build, running.patch);
  // version still holds the valid result from above, so the failing call itself has to clear the
  // flag.
  EXPECT_FALSE(GetFileVersion("", version));
  EXPECT_FALSE(version.valid);
  EXPECT_FALSE(GetFileVersion("/bin/sh", version));

  std::string text = "unchanged";
  // The last field is valid; when it is false the call fails and leaves the caller's text alone.
  EXPECT_FALSE(FileVersionToString(text, CFileVersion{2, 1, 3, 4, false}));
  EXPECT_EQ(text, "unchanged");
  EXPECT_TRUE(FileVersionToString(text, CFileVersion{2, 1, 3, 4, true}));
  EXPECT_EQ(text, "2.1.3.4");
}

}  // namespace
