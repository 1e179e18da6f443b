#include "core/safe_write.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <filesystem>

#include "core/scratch_folder.h"

namespace {

using kw::core::SafeWriteStage;

size_t EntryCount(const std::string& folder) {
  size_t n = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) n += entry.exists() ? 1 : 0;
  return n;
}

TEST(SafeWrite, WritesANewFileAndReplacesAnOldOneKeepingItsPermissions) {
  ScratchFolder scratch;
  const std::string path = scratch.File("trial.c3d");
  ASSERT_TRUE(kw::core::SafeWriteBytes(path, "first"));
  EXPECT_EQ(scratch.ReadBytes("trial.c3d"), "first");
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  ASSERT_TRUE(kw::core::SafeWriteBytes(path, "second, longer"));
  EXPECT_EQ(scratch.ReadBytes("trial.c3d"), "second, longer");
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  EXPECT_EQ(EntryCount(scratch.path()), 1u);
}

TEST(SafeWrite, AFailureAtAnyStepLeavesTheTargetWholeAndNoTemporary) {
  for (SafeWriteStage stage : {SafeWriteStage::createTemporary, SafeWriteStage::write, SafeWriteStage::flush,
                               SafeWriteStage::rename}) {
    SCOPED_TRACE(static_cast<int>(stage));
    ScratchFolder scratch;
    const std::string path = scratch.Write("trial.c3d", "original");
    kw::core::InjectSafeWriteFault(stage);
    const kw::core::SafeWriteResult result = kw::core::SafeWriteBytes(path, "replacement");
    kw::core::InjectSafeWriteFault(SafeWriteStage::none);
    EXPECT_FALSE(result);
    EXPECT_EQ(result.stage, stage);
    EXPECT_NE(result.Describe(path).find("Unable to write " + path), std::string::npos);
    EXPECT_EQ(scratch.ReadBytes("trial.c3d"), "original");
    EXPECT_EQ(EntryCount(scratch.path()), 1u);
  }
}

TEST(SafeWrite, AWriterThatFailsOrAMissingFolderChangesNothing) {
  ScratchFolder scratch;
  const std::string path = scratch.Write("model.mdh", "kept");
  std::string seen;
  const auto result = kw::core::SafeWriteFile(path, [&](const std::string& temporary) {
    seen = temporary;
    return false;
  });
  EXPECT_FALSE(result);
  EXPECT_EQ(result.stage, SafeWriteStage::write);
  EXPECT_EQ(std::filesystem::path(seen).parent_path(), std::filesystem::path(scratch.path()));
  EXPECT_FALSE(std::filesystem::exists(seen));
  EXPECT_EQ(scratch.ReadBytes("model.mdh"), "kept");

  const auto missing = kw::core::SafeWriteBytes(scratch.File("no/such/folder/x.txt"), "x");
  EXPECT_FALSE(missing);
  EXPECT_EQ(missing.stage, SafeWriteStage::createTemporary);
  EXPECT_FALSE(kw::core::SafeWriteBytes("", "x"));
}

}  // namespace

TEST(SafeWrite, ALinkIsFollowedAndADeviceIsWrittenNeverReplaced) {
  ScratchFolder scratch;
  const std::string real = scratch.Write("real.txt", "old");
  const std::string link = scratch.File("link.txt");
  std::filesystem::create_symlink(real, link);
  ASSERT_TRUE(kw::core::SafeWriteBytes(link, "new"));
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(scratch.ReadBytes("real.txt"), "new");
  EXPECT_EQ(EntryCount(scratch.path()), 2u);

  // A device that refuses every write (as /dev/full), made in the scratch folder.
  const std::string full = scratch.File("full");
  if (::mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0) GTEST_SKIP() << "no device node can be made here";
  const auto result = kw::core::SafeWriteBytes(full, "x");
  EXPECT_FALSE(result);
  EXPECT_EQ(result.stage, SafeWriteStage::write);
  struct stat info {};
  ASSERT_EQ(::stat(full.c_str(), &info), 0);
  EXPECT_TRUE(S_ISCHR(info.st_mode));
  EXPECT_EQ(EntryCount(scratch.path()), 3u);
}
