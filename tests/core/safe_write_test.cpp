#include "core/safe_write.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <string_view>
#include <vector>

#include "core/scratch_folder.h"
#include "platform/archive.h"

namespace {

using kw::core::SafeWriteStage;

size_t EntryCount(const std::string& folder) {
  size_t n = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) n += entry.exists() ? 1 : 0;
  return n;
}

// Bytes written whole (SafeWriteBytes and the writers built on it): a system that takes a few bytes
// a call has the rest offered again; one that refuses them or takes nothing fails the write with
// the target as it was, never a hang or a success.
int g_bytesRefusal = 0;  // 0: all taken, a few at a time; errno; -1: a call takes nothing
long TakeFewOrRefuse(int fd, const void* bytes, std::size_t count) {
  if (g_bytesRefusal > 0) {
    errno = g_bytesRefusal;
    return -1;
  }
  if (g_bytesRefusal < 0) return 0;
  return static_cast<long>(::write(fd, bytes, std::min<std::size_t>(count, 1 + count % 97)));
}

TEST(SafeWrite, BytesTheSystemTakesShortAreContinuedAndRefusedOnesFail) {
  ScratchFolder scratch;
  const std::string path = scratch.File("events.txt");
  ASSERT_TRUE(kw::core::SafeWriteBytes(path, "old"));
  std::string bytes;
  for (int i = 0; i < 20'000; ++i) bytes += std::to_string(i) + ",";
  CDiskFile::SetSystemWriteForTests(TakeFewOrRefuse);
  for (const int refusal : {ENOSPC, -1, 0}) {
    SCOPED_TRACE(refusal);
    g_bytesRefusal = refusal;
    const kw::core::SafeWriteResult result = kw::core::SafeWriteBytes(path, bytes);
    EXPECT_EQ(result.ok, refusal == 0) << result.Describe(path);
    EXPECT_TRUE(scratch.ReadBytes("events.txt") == (refusal == 0 ? bytes : "old"));
    EXPECT_EQ(EntryCount(scratch.path()), 1u);  // no temporary left
  }
  CDiskFile::SetSystemWriteForTests(nullptr);
  g_bytesRefusal = 0;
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

// A link that names no file because its links go round (itself, a second link back to it, a
// folder on the way) or on past what the system follows: every write of it, prepared whole or
// streamed into a temporary, is refused with the reason, and every link stays a link.
TEST(SafeWrite, ALinkInALoopOfLinksIsRefusedAndKept) {
  namespace fs = std::filesystem;
  ScratchFolder scratch;
  const fs::path at(scratch.path());
  fs::create_symlink("self.txt", at / "self.txt");
  fs::create_symlink("b.txt", at / "a.txt");
  fs::create_symlink(at / "a.txt", at / "b.txt");
  fs::create_symlink("round2", at / "round");
  fs::create_symlink("round", at / "round2");
  fs::create_symlink(at / "end.txt", at / "chain0.txt");  // a dangling chain longer than the system follows
  for (int i = 1; i <= 45; ++i)
    fs::create_symlink("chain" + std::to_string(i - 1) + ".txt", at / ("chain" + std::to_string(i) + ".txt"));
  // The folder's entries, links among them, unfollowed.
  const auto entries = [&at] {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(at)) names.insert(entry.path().filename().string());
    return names;
  };
  const std::set<std::string> before = entries();
  for (const std::string name : {"self.txt", "a.txt", "b.txt", "round/x.txt", "chain45.txt"}) {
    SCOPED_TRACE(name);
    const std::string path = (at / name).string();
    const kw::core::SafeWriteResult result = kw::core::SafeWriteBytes(path, "new");
    EXPECT_FALSE(result);
    EXPECT_EQ(result.stage, SafeWriteStage::refused);
    EXPECT_NE(result.Describe(path).find("Unable to write " + path + ": "), std::string::npos);
    EXPECT_NE(result.Describe(path).find("loop of links"), std::string::npos) << result.Describe(path);
    std::error_code error;
    std::string reason;
    EXPECT_EQ(kw::core::CreateSafeWriteTemporary(path, error, &reason), "");
    EXPECT_EQ(error.value(), ELOOP);
    EXPECT_NE(reason.find("loop of links"), std::string::npos) << reason;
  }
  EXPECT_EQ(entries(), before);
  for (const char* name : {"self.txt", "a.txt", "b.txt", "round", "round2", "chain0.txt", "chain45.txt"})
    EXPECT_TRUE(fs::is_symlink(at / name)) << name;
  EXPECT_FALSE(fs::exists(fs::symlink_status(at / "end.txt")));
}

namespace {

// A safe write of the target in a child that ends (or waits) before its temporary is renamed.
pid_t LeaveTemporary(const std::string& target, int waitOn = -1) {
  const pid_t child = fork();
  if (child != 0) return child;
  kw::core::PreparedWrite prepared = kw::core::PrepareSafeWrite(target, [](const std::string& temporary) {
    std::ofstream(temporary, std::ios::binary) << "half";
    return true;
  });
  char byte = 0;
  if (waitOn >= 0) (void)!read(waitOn, &byte, 1);
  _exit(prepared ? 0 : 1);  // no destructor runs: the temporary stays
}

void Reap(pid_t child) {
  int status = 0;
  waitpid(child, &status, 0);
}

}  // namespace

// Temporaries carry their process and their target: the next write of the target removes those of
// processes that ended and keeps a live one's; the folder's sweep removes the dead ones of every
// target; other files of the folder are not touched.
TEST(SafeWrite, TheTemporariesOfEndedProcessesAreRemovedByTheNextWrite) {
  ScratchFolder scratch;
  const std::string target = scratch.Write("walk.kwo", "old");
  const std::string other = scratch.Write("other.kwo", "other");
  const std::string users = scratch.Write(".walk.kwo.kw-notes", "the user's");
  int hold[2], die[2];
  ASSERT_EQ(pipe(hold), 0);
  ASSERT_EQ(pipe(die), 0);
  const pid_t live = LeaveTemporary(target, hold[0]);
  for (int i = 0; i < 5000 && kw::core::FindSafeWriteTemporaries(target).empty(); ++i) usleep(1000);
  // Their writes remove no temporary of a live process; then they end, leaving theirs.
  const pid_t dead = LeaveTemporary(target, die[0]);
  for (int i = 0; i < 5000 && kw::core::FindSafeWriteTemporaries(target).size() < 2; ++i) usleep(1000);
  const pid_t deadOther = LeaveTemporary(other, die[0]);
  for (int i = 0; i < 5000 && kw::core::FindSafeWriteTemporaries(other).empty(); ++i) usleep(1000);
  (void)!write(die[1], "xx", 2);
  Reap(dead);
  Reap(deadOther);
  close(die[0]);
  close(die[1]);
  EXPECT_EQ(kw::core::FindSafeWriteTemporaries(other).size(), 1u);
  std::vector<kw::core::SafeWriteTemporary> found = kw::core::FindSafeWriteTemporaries(target);
  ASSERT_EQ(found.size(), 2u);
  for (const auto& t : found) {
    EXPECT_TRUE(t.thisHost);
    EXPECT_EQ(t.live, t.pid == live) << t.path;
    EXPECT_EQ(std::filesystem::path(t.path).filename().string().rfind(".walk.kwo.kw" + std::to_string(t.pid) + "@", 0), 0u);
  }

  ASSERT_TRUE(kw::core::SafeWriteBytes(target, "new"));
  found = kw::core::FindSafeWriteTemporaries(target);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].pid, live);
  EXPECT_EQ(kw::core::FindSafeWriteTemporaries(other).size(), 1u);
  std::vector<kw::core::SafeWriteTemporary> inFolder = kw::core::FindSafeWriteTemporariesInFolder(scratch.path());
  ASSERT_EQ(inFolder.size(), 2u);
  for (const auto& t : inFolder) EXPECT_EQ(t.target, t.pid == live ? target : other) << t.path;
  EXPECT_EQ(kw::core::RemoveDeadTemporariesInFolder(scratch.path()), 1u);
  EXPECT_TRUE(kw::core::FindSafeWriteTemporaries(other).empty());
  EXPECT_EQ(scratch.ReadBytes(".walk.kwo.kw-notes"), "the user's");
  EXPECT_EQ(scratch.ReadBytes("walk.kwo"), "new");

  (void)!write(hold[1], "x", 1);
  Reap(live);
  EXPECT_EQ(kw::core::RemoveDeadTemporaries(target), 1u);
  EXPECT_TRUE(kw::core::FindSafeWriteTemporaries(target).empty());
  close(hold[0]);
  close(hold[1]);
  (void)users;
}

// A name like a temporary's whose process id is none the program writes (0, a leading zero, beyond
// a process id's range, which would wrap to a live process) names no temporary: it is neither listed
// nor removed, while a dead process's own temporary is.
TEST(SafeWrite, ANameWhoseProcessIdIsNoneTheProgramWritesIsLeftAlone) {
  ScratchFolder scratch;
  const std::string target = scratch.Write("walk.kwo", "old");
  Reap(LeaveTemporary(target));
  std::vector<kw::core::SafeWriteTemporary> found = kw::core::FindSafeWriteTemporaries(target);
  ASSERT_EQ(found.size(), 1u);
  const std::string name = std::filesystem::path(found[0].path).filename().string();
  const std::string host = name.substr(name.find('@'), 9);  // "@" and the machine's mark
  const char* const pids[] = {"0", "0000000000", "007", "4294967297", "2147483648", "9999999999"};
  for (const char* pid : pids) scratch.Write(".walk.kwo.kw" + std::string(pid) + host + ".abcdef", "the user's");
  found = kw::core::FindSafeWriteTemporaries(target);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_FALSE(found[0].live);
  ASSERT_TRUE(kw::core::SafeWriteBytes(target, "new"));
  EXPECT_TRUE(kw::core::FindSafeWriteTemporaries(target).empty());
  EXPECT_EQ(kw::core::RemoveDeadTemporariesInFolder(scratch.path()), 0u);
  for (const char* pid : pids)
    EXPECT_EQ(scratch.ReadBytes(".walk.kwo.kw" + std::string(pid) + host + ".abcdef"), "the user's") << pid;
}

// A name as long as a folder entry may be (of letters of three bytes, as a subject's name in many
// languages) is written as any other, though no temporary could hold it whole: each write's
// temporary is found with its target, by the target and by the folder's sweep, and removed once its
// process has ended. Two such names alike up to their last letters keep their temporaries apart.
TEST(SafeWrite, ANameAsLongAsAFolderHoldsIsWrittenAndItsTemporariesFound) {
  ScratchFolder scratch;
  std::string letters;
  for (int i = 0; i < 84; ++i) letters += "\xe8\xa2\xab";  // 252 bytes
  // The longest name whose temporary held it whole, the next, and two of the longest a folder holds.
  const std::string names[] = {letters.substr(0, 225) + ".kw", letters.substr(0, 225) + ".kwo", letters + ".kw",
                               letters + ".kx"};
  std::vector<std::string> targets;
  for (const std::string& name : names) {
    SCOPED_TRACE(name.size());
    const std::string target = scratch.path() + "/" + name;
    ASSERT_TRUE(kw::core::SafeWriteBytes(target, "new " + name)) << kw::core::SafeWriteBytes(target, "x").Describe(target);
    EXPECT_EQ(scratch.ReadBytes(name), "new " + name);
    Reap(LeaveTemporary(target));
    const std::vector<kw::core::SafeWriteTemporary> found = kw::core::FindSafeWriteTemporaries(target);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].target, target);
    EXPECT_FALSE(found[0].live);
    targets.push_back(target);
  }
  const std::vector<kw::core::SafeWriteTemporary> inFolder = kw::core::FindSafeWriteTemporariesInFolder(scratch.path());
  ASSERT_EQ(inFolder.size(), targets.size());
  std::set<std::string> swept;
  for (const auto& t : inFolder) swept.insert(t.target);
  EXPECT_EQ(swept, std::set<std::string>(targets.begin(), targets.end()));
  for (const std::string& target : targets) {
    ASSERT_TRUE(kw::core::SafeWriteBytes(target, "again"));
    EXPECT_TRUE(kw::core::FindSafeWriteTemporaries(target).empty()) << target.size();
  }
  EXPECT_EQ(EntryCount(scratch.path()), targets.size());
  // A name longer than an entry may be is refused before any temporary is made, so that no file of
  // a set is renamed before it fails.
  const kw::core::PreparedWrite tooLong = kw::core::PrepareSafeWriteBytes(scratch.path() + "/" + letters + ".kwx", "x");
  EXPECT_FALSE(tooLong);
  EXPECT_EQ(tooLong.Result().stage, SafeWriteStage::createTemporary);
  EXPECT_EQ(tooLong.Result().error, std::errc::filename_too_long);
  EXPECT_EQ(EntryCount(scratch.path()), targets.size());
}

// A process that takes and drops locks on many files of its own folder, over and over, until it
// is killed (or after 30 s): the system's list of locks, read meanwhile, shows some locks twice
// and misses others.
pid_t StartLockChurn(const std::string& folder) {
  const pid_t churn = fork();
  if (churn != 0) return churn;
  std::vector<int> files;
  for (int i = 0; i < 300; ++i)
    files.push_back(::open((folder + "/f" + std::to_string(i)).c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600));
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < end) {
    for (const int fd : files) (void)::flock(fd, LOCK_EX);
    for (const int fd : files) (void)::flock(fd, LOCK_UN);
  }
  _exit(0);
}

// A folder lock whose holder is stopped (a save suspended inside its commit) is refused within
// seconds, naming the folder and the process once, however many locks it keeps there and however
// many other locks come and go meanwhile; a dead holder frees it at once.
TEST(SafeWrite, AFolderLockKeptByAStoppedProcessIsRefusedNamingIt) {
  struct Case {
    const char* what;
    int locks;
    bool exclusive;
    bool churn;
  };
  for (const Case& c : {Case{"one write lock", 1, true, false}, Case{"two read locks", 2, false, false},
                        Case{"one write lock, other locks coming and going", 1, true, true}}) {
    SCOPED_TRACE(c.what);
    ScratchFolder others;
    const pid_t churn = c.churn ? StartLockChurn(others.path()) : 0;
    ScratchFolder scratch;
    const std::string target = scratch.Write("walk.kwo", "old");
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t holder = fork();
    if (holder == 0) {
      // Out of reach of the hang-up and continue the system sends a stopped process in a group
      // left without a parent outside it: either would free the locks the test counts on.
      setpgid(0, 0);
      signal(SIGHUP, SIG_IGN);
      std::vector<std::unique_ptr<kw::core::FolderLock>> locks;
      for (int i = 0; i < c.locks; ++i) locks.push_back(std::make_unique<kw::core::FolderLock>(target, c.exclusive));
      (void)!write(ready[1], "x", 1);
      for (;;) raise(SIGSTOP);  // continued by anyone but the test's kill, it stops again
    }
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    // The holder has its locks; wait until it has stopped, or a loaded machine may still find it running.
    int status = 0;
    ASSERT_EQ(waitpid(holder, &status, WUNTRACED), holder);
    ASSERT_TRUE(WIFSTOPPED(status));
    kw::core::PreparedWrite prepared = kw::core::PrepareSafeWrite(target, [](const std::string& temporary) {
      std::ofstream(temporary, std::ios::binary) << "new";
      return true;
    });
    const auto start = std::chrono::steady_clock::now();
    const kw::core::SafeWriteResult result = kw::core::CommitTogether({&prepared});
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(result);
    EXPECT_EQ(result.stage, SafeWriteStage::lock);
    EXPECT_LT(waited, std::chrono::seconds(5));
    const std::string folder = std::filesystem::path(target).parent_path().string();
    const std::string said = result.Describe(target);
    const std::string named = "Unable to write " + target + ": the folder lock of " + folder + " is held by process " +
                              std::to_string(holder) + " (started at tick ";
    EXPECT_EQ(said.rfind(named, 0), 0u) << said;
    EXPECT_EQ(said.find("), which is stopped"), said.find(')', named.size())) << said;
    EXPECT_EQ(scratch.ReadBytes("walk.kwo"), "old");
    EXPECT_EQ(EntryCount(scratch.path()), 1u);
    if (c.exclusive) {
      const kw::core::FolderLock reading(target, false);
      EXPECT_FALSE(reading.Held());
    }

    ::kill(holder, SIGKILL);
    Reap(holder);
    const kw::core::FolderLock after(target, true);
    EXPECT_TRUE(after.Held());
    close(ready[0]);
    close(ready[1]);
    if (churn > 0) {
      ::kill(churn, SIGKILL);
      Reap(churn);
    }
  }
}

// Between the renames of writes committed together nothing reaches the disk: the folder is
// synced once, after the last.
TEST(SafeWrite, WritesCommittedTogetherAreRenamedBeforeTheFolderIsSynced) {
  ScratchFolder scratch;
  const std::string a = scratch.Write("a.kwo", "old a"), b = scratch.Write("a.kwo.kwx", "old b");
  kw::core::PreparedWrite first = kw::core::PrepareSafeWrite(a, [](const std::string& t) {
    std::ofstream(t, std::ios::binary) << "new a";
    return true;
  });
  kw::core::PreparedWrite second = kw::core::PrepareSafeWrite(b, [](const std::string& t) {
    std::ofstream(t, std::ios::binary) << "new b";
    return true;
  });
  static uint64_t before = 0, between = 0;
  before = kw::core::SafeWriteSyncCount();
  kw::core::SetBetweenRenamesHook([] { between = kw::core::SafeWriteSyncCount(); });
  const bool committed = static_cast<bool>(kw::core::CommitTogether({&first, &second}));
  kw::core::SetBetweenRenamesHook(nullptr);
  ASSERT_TRUE(committed);
  EXPECT_EQ(between, before);
  EXPECT_EQ(kw::core::SafeWriteSyncCount(), before + 1);
  EXPECT_EQ(scratch.ReadBytes("a.kwo") + scratch.ReadBytes("a.kwo.kwx"), "new anew b");
}

// The system's reason of a failed step is named once, with the file.
TEST(SafeWrite, AFailureNamesTheSystemsReason) {
  ScratchFolder scratch;
  const std::string path = scratch.Write("trial.c3d", "original");
  // A writer whose every write fails as on a full disk.
  const auto full = kw::core::SafeWriteFile(path, [](const std::string&) {
    const int fd = ::open("/dev/full", O_WRONLY);
    const bool written = fd >= 0 && ::write(fd, "x", 1) == 1;
    const int error = errno;
    if (fd >= 0) ::close(fd);
    errno = error;
    return written;
  });
  EXPECT_EQ(full.Describe(path), "Unable to write " + path + ": No space left on device");
  kw::core::InjectSafeWriteFault(SafeWriteStage::write, ENOSPC);
  const auto injected = kw::core::SafeWriteBytes(path, "x");
  kw::core::InjectSafeWriteFault(SafeWriteStage::none);
  EXPECT_EQ(injected.Describe(path), "Unable to write " + path + ": No space left on device");
  const std::string missing = scratch.File("no/such/folder/x.txt");
  EXPECT_EQ(kw::core::SafeWriteBytes(missing, "x").Describe(missing),
            "Unable to write " + missing + ": no temporary file could be created in its folder: No such file or directory");
  EXPECT_EQ(scratch.ReadBytes("trial.c3d"), "original");
  EXPECT_EQ(EntryCount(scratch.path()), 1u);
}

// What is prepared beside the sync may throw: the sync is waited for, the exception reaches the
// caller, the target keeps its bytes and no temporary is left.
TEST(SafeWrite, AThrowBesideTheSyncLeavesTheTargetAndNoTemporary) {
  ScratchFolder scratch;
  const std::string path = scratch.Write("walk.kwo", "old");
  EXPECT_THROW(kw::core::PrepareSafeWrite(
                   path,
                   [](const std::string& temporary) {
                     std::ofstream(temporary, std::ios::binary) << "new";
                     return true;
                   },
                   true, [](const kw::core::PreparedWrite&) { throw std::runtime_error("index"); }),
               std::runtime_error);
  EXPECT_EQ(scratch.ReadBytes("walk.kwo"), "old");
  size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(scratch.path())) ++files;
  EXPECT_EQ(files, 1u);
}

// A stamp taken of a temporary still describes the file after the rename (same inode and time), a
// byte-identical copy (by its hash), but not other bytes of the same size.
TEST(SafeWrite, AStampDescribesTheBytesWrittenWhereverTheyAre) {
  ScratchFolder scratch;
  const std::string path = scratch.File("walk.kwo");
  kw::core::PreparedWrite prepared = kw::core::PrepareSafeWrite(path, [](const std::string& temporary) {
    std::ofstream(temporary, std::ios::binary) << std::string(100000, 'a') << "tail";
    return true;
  });
  ASSERT_TRUE(prepared);
  const std::optional<kw::core::FileStamp> stamp = kw::core::StampFile(prepared.TemporaryPath(), true);
  ASSERT_TRUE(stamp);
  EXPECT_EQ(stamp->size, 100004u);
  ASSERT_TRUE(prepared.Commit());
  EXPECT_TRUE(prepared.TemporaryPath().empty());
  EXPECT_TRUE(kw::core::FileMatchesStamp(path, *stamp));
  std::filesystem::copy_file(path, scratch.File("copy.kwo"));
  EXPECT_TRUE(kw::core::FileMatchesStamp(scratch.File("copy.kwo"), *stamp));
  scratch.Write("same-size.kwo", std::string(100000, 'a') + "tall");
  EXPECT_FALSE(kw::core::FileMatchesStamp(scratch.File("same-size.kwo"), *stamp));
  scratch.Write("longer.kwo", std::string(100000, 'a') + "tail!");
  EXPECT_FALSE(kw::core::FileMatchesStamp(scratch.File("longer.kwo"), *stamp));
  EXPECT_FALSE(kw::core::FileMatchesStamp(scratch.File("absent.kwo"), *stamp));

  // The hash of given bytes never changes, read or mapped: indexes written by earlier versions
  // carry it.
  std::string bytes;
  for (int i = 0; i < 100003; ++i) bytes += static_cast<char>((i * 7 + 3) % 251);
  scratch.Write("fixed.kwo", bytes);
  for (bool mapped : {false, true}) {
    const std::optional<kw::core::FileStamp> fixed = kw::core::StampFile(scratch.File("fixed.kwo"), true, mapped);
    ASSERT_TRUE(fixed);
    EXPECT_EQ(fixed->hash, 0xd2791ee5c134cd93ull) << mapped;
    EXPECT_EQ(fixed->size, bytes.size());
  }
}

// The stamp a write asks for describes the temporary as it stands, however its writer wrote it:
// through disk files in runs large and small (hashed as they are written), going back to patch
// bytes, written twice over, beside another file, or past the disk files.
TEST(SafeWrite, TheStampAskedForIsOfTheBytesAsWrittenHoweverTheyWereWritten) {
  std::string bytes;
  for (int i = 0; i < 3'500'003; ++i) bytes += static_cast<char>((i * 13 + i / 4096) % 253);
  const auto put = [](CDiskFile& file, std::string_view part) { return file.Write(part.data(), part.size()); };
  struct Case {
    const char* name;
    std::function<bool(const std::string& temporary)> write;
  };
  const Case cases[] = {
      {"runs of every size", [&](const std::string& temporary) {
         CDiskFile file;
         if (!file.Open(temporary, CDiskFile::modeCreate)) return false;
         const std::string_view all(bytes);
         bool ok = put(file, all.substr(0, 10)) && put(file, all.substr(10, 2'000'000)) &&
                   put(file, all.substr(2'000'010, 5));
         for (size_t at = 2'000'015; ok && at < all.size(); at += 70'001) ok = put(file, all.substr(at, 70'001));
         ok = ok && file.Flush();
         file.Close();
         return ok;
       }},
      {"a patch written back", [&](const std::string& temporary) {
         CDiskFile file;
         if (!file.Open(temporary, CDiskFile::modeCreate)) return false;
         bool ok = put(file, std::string(8, 'x')) && put(file, std::string_view(bytes).substr(8)) && file.Seek(0) &&
                   put(file, std::string_view(bytes).substr(0, 8)) && file.Flush();
         file.Close();
         return ok;
       }},
      {"written twice over", [&](const std::string& temporary) {
         CDiskFile file;
         bool ok = file.Open(temporary, CDiskFile::modeCreate) && put(file, std::string(2'000'000, 'y'));
         file.Close();
         ok = ok && file.Open(temporary, CDiskFile::modeCreate) && put(file, bytes) && file.Flush();
         file.Close();
         return ok;
       }},
      {"beside another file", [&](const std::string& temporary) {
         CDiskFile file, other;
         bool ok = file.Open(temporary, CDiskFile::modeCreate) && other.Open(temporary + ".other", CDiskFile::modeCreate);
         for (size_t at = 0; ok && at < bytes.size(); at += 1'500'000)
           ok = put(other, std::string(3, 'z')) && put(file, std::string_view(bytes).substr(at, 1'500'000));
         ok = ok && file.Flush() && other.Flush();
         file.Close();
         other.Close();
         std::filesystem::remove(temporary + ".other");
         return ok;
       }},
      {"past the disk files", [&](const std::string& temporary) {
         std::ofstream(temporary, std::ios::binary) << bytes;
         return true;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder scratch;
    kw::core::PreparedWrite prepared = kw::core::PrepareSafeWrite(scratch.File("walk.kwo"), c.write, true);
    ASSERT_TRUE(prepared);
    ASSERT_TRUE(prepared.Stamp());
    EXPECT_EQ(prepared.Stamp()->size, bytes.size());
    EXPECT_EQ(prepared.Stamp()->hash, kw::core::ContentHashOf(bytes));
    EXPECT_EQ(prepared.Stamp(), kw::core::StampFile(prepared.TemporaryPath(), true));
  }
}

// Writes committed together replace both targets; one that is not committed is removed.
TEST(SafeWrite, PreparedWritesCommitTogetherOrLeaveNothing) {
  ScratchFolder scratch;
  const std::string a = scratch.Write("a.kwo", "old a"), b = scratch.Write("a.kwo.kwx", "old b");
  auto bytes = [](const char* text) {
    return [text](const std::string& temporary) {
      std::ofstream(temporary, std::ios::binary) << text;
      return true;
    };
  };
  {
    kw::core::PreparedWrite first = kw::core::PrepareSafeWrite(a, bytes("new a"));
    kw::core::PreparedWrite second = kw::core::PrepareSafeWrite(b, bytes("new b"));
    EXPECT_EQ(EntryCount(scratch.path()), 4u);
    ASSERT_TRUE(kw::core::CommitTogether({&first, &second}));
  }
  EXPECT_EQ(scratch.ReadBytes("a.kwo") + scratch.ReadBytes("a.kwo.kwx"), "new anew b");
  {
    kw::core::PreparedWrite dropped = kw::core::PrepareSafeWrite(a, bytes("never"));
    ASSERT_TRUE(dropped);
  }
  EXPECT_EQ(scratch.ReadBytes("a.kwo"), "new a");
  EXPECT_EQ(EntryCount(scratch.path()), 2u);
}

// A commit of several files whose rename fails at the first, a middle or the last file: the
// failure names that file and the files it wrote before, which stay beside the others' old bytes;
// only a failure at the first wrote nothing.
TEST(SafeWrite, ACommitCutShortNamesTheFileThatFailedAndThoseWrittenBeforeIt) {
  ScratchFolder scratch;
  const std::vector<std::string> paths = {scratch.Write("set.a", "old"), scratch.Write("set.b", "old"),
                                          scratch.Write("set.c", "old")};
  for (size_t failing = 0; failing < paths.size(); ++failing) {
    SCOPED_TRACE(failing);
    for (const std::string& path : paths) std::ofstream(path, std::ios::binary) << "old";
    std::vector<kw::core::PreparedWrite> prepared;
    for (const std::string& path : paths) prepared.push_back(kw::core::PrepareSafeWriteBytes(path, "new"));
    kw::core::InjectSafeWriteFault(SafeWriteStage::rename, EROFS, paths[failing].substr(paths[failing].size() - 2));
    const kw::core::SafeWriteResult result = kw::core::CommitTogether({&prepared[0], &prepared[1], &prepared[2]});
    kw::core::InjectSafeWriteFault(SafeWriteStage::none);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.failed, paths[failing]);
    EXPECT_EQ(result.written, std::vector<std::string>(paths.begin(), paths.begin() + static_cast<long>(failing)));
    EXPECT_EQ(result.NothingWritten(), failing == 0);
    const std::string said = result.Describe(paths.front());
    EXPECT_EQ(said.rfind("Unable to write " + paths[failing] + ": the temporary file could not replace it", 0), 0u) << said;
    const std::string incomplete = failing == 0   ? ""
                                   : failing == 1 ? "; " + paths[0] + " was written already"
                                                  : "; " + paths[0] + " and " + paths[1] + " were written already";
    EXPECT_EQ(said.find(": the files written together are incomplete") != std::string::npos, failing != 0) << said;
    if (failing != 0) EXPECT_NE(said.find(incomplete + ": the files"), std::string::npos) << said;
    for (size_t i = 0; i < paths.size(); ++i) {
      std::ifstream in(paths[i], std::ios::binary);
      const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      EXPECT_EQ(bytes, i < failing ? "new" : "old") << paths[i];
    }
    EXPECT_EQ(EntryCount(scratch.path()), paths.size());
  }
}

// A file written beside one named through a symbolic link goes beside the file the link names,
// its name made from that file's name as it was made from the link's; anything else stays where it
// was asked. Written so, it lands there and nothing appears beside the link.
TEST(SafeWrite, AFileWrittenBesideALinkGoesBesideTheFileTheLinkNames) {
  namespace fs = std::filesystem;
  ScratchFolder scratch;
  const fs::path root = fs::canonical(scratch.path());
  const fs::path session = root / "session 1,5", share = root / "share", hops = root / "hops", other = root / "other";
  for (const fs::path& folder : {session, share, hops, other}) fs::create_directories(folder);
  enum class Made { link, relativeLink, linkToLink, plain, hardLink, dangling };
  struct Case {
    const char* named;   // in the session folder
    Made made;
    const char* reached; // in the share folder
    std::string companion;  // asked for: in the session folder, or as given when it has a folder
    std::string placed;     // where it goes
  };
  const std::vector<Case> cases = {
      {"walk.asf", Made::link, "walk.asf", "walk.amc", (share / "walk.amc").string()},
      {"trial.asf", Made::link, "far.asf", "trial.amc", (share / "far.amc").string()},
      {"ws.kwo", Made::link, "x.kwo", "ws.kwo.kwx", (share / "x.kwo.kwx").string()},
      {"g_SS.xml", Made::link, "h_SS.xml", "g_TT.xml", (share / "h_TT.xml").string()},
      {"page.svg", Made::link, "p.svg", "page1.svg", (share / "p1.svg").string()},
      // Named before the link's name (an analog file V1walk.6d of the marker file Rwalk.6d).
      {"Rwalk.6d", Made::link, "Rfar.6d", "V1walk.6d", (share / "V1far.6d").string()},
      // The file reached has not the link's ending: the companion keeps its name, in that folder.
      {"set_SS.xml", Made::link, "other.txt", "set_CA.xml", (share / "set_CA.xml").string()},
      {"rel.asf", Made::relativeLink, "r.asf", "rel.amc", (share / "r.amc").string()},
      {"hop.asf", Made::linkToLink, "end.asf", "hop.amc", (share / "end.amc").string()},
      {"plain.asf", Made::plain, "", "plain.amc", (session / "plain.amc").string()},
      {"hard.asf", Made::hardLink, "hard.asf", "hard.amc", (session / "hard.amc").string()},
      // A link to nothing: the file it names is made, and the companion beside it.
      {"gone.asf", Made::dangling, "missing.asf", "gone.amc", (share / "missing.amc").string()},
      // Placed in another folder on purpose (a destination folder given): it stays there.
      {"dest.asf", Made::link, "d.asf", (other / "dest.amc").string(), (other / "dest.amc").string()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named);
    const fs::path named = session / c.named;
    const fs::path reached = share / c.reached;
    if (c.made != Made::dangling && c.made != Made::plain) std::ofstream(reached, std::ios::binary) << "main";
    switch (c.made) {
      case Made::link: fs::create_symlink(reached, named); break;
      case Made::relativeLink: fs::create_symlink(fs::path("..") / "share" / c.reached, named); break;
      case Made::linkToLink:
        fs::create_symlink(reached, hops / "mid.asf");
        fs::create_symlink(hops / "mid.asf", named);
        break;
      case Made::plain: std::ofstream(named, std::ios::binary) << "main"; break;
      case Made::hardLink: fs::create_hard_link(reached, named); break;
      case Made::dangling: fs::create_symlink(reached, named); break;
    }
    const std::string asked =
        fs::path(c.companion).has_parent_path() ? c.companion : (session / c.companion).string();
    EXPECT_EQ(kw::core::WrittenBesidePath(named.string(), asked), c.placed);
    const std::set<std::string> before = [&] {
      std::set<std::string> names;
      for (const auto& entry : fs::directory_iterator(session)) names.insert(entry.path().filename().string());
      return names;
    }();
    kw::core::PreparedWrite write = kw::core::PrepareSafeWriteBytesBeside(named.string(), asked, "companion");
    ASSERT_TRUE(write) << write.Result().Describe(asked);
    EXPECT_EQ(write.RequestedPath(), c.placed);
    ASSERT_TRUE(write.Commit());
    EXPECT_EQ(scratch.ReadBytes(fs::relative(c.placed, root).string()), "companion");
    std::set<std::string> after;
    for (const auto& entry : fs::directory_iterator(session)) after.insert(entry.path().filename().string());
    if (fs::path(c.placed).parent_path() != session) EXPECT_EQ(after, before) << "a file appeared beside the link";
    if (c.made == Made::hardLink) EXPECT_EQ(scratch.ReadBytes("share/hard.asf"), "main");
  }
}
