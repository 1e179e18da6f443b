// A workspace and its library index are replaced as one: a save killed at any point, or two
// processes saving one name, leave a pair that agrees (old-old or new-new), an index of another
// state of its workspace is refused, and the temporaries of a process that died are cleared.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <thread>

#include "core/raw_stream.h"
#include "core/safe_write.h"
#include "document_fixture.h"
#include "workspace/document/workspace_library.h"

namespace {

namespace fs = std::filesystem;

constexpr int kOldTrials = 2, kOldFrames = 100;
constexpr int kNewTrials = 5, kNewFrames = 300;

struct PairFixture : DocumentFixture {
  explicit PairFixture(const std::string& extension = ".kwo") {
    g_pWorkspaceLibrary->SetLibraryPath(temp.Folder());
    workspace = temp.Folder() + "walks" + extension;
  }
  ~PairFixture() {
    g_pWorkspaceLibrary->workspaces.clear();
    g_pWorkspaceLibrary->SetLibraryPath("");
  }
  // The workspace holds count trials of frames frames (and nothing else).
  void Trials(int count, int frames) {
    document->ClearWorkspace();
    for (int i = 0; i < count; ++i) AddTrial("/data/t" + std::to_string(i) + ".c3d", frames);
  }
  // The trials the index lists, through the library's own load (which first completes or clears
  // what a killed save left), each read from the workspace at its stored position: -1 when the
  // index is refused, -2 when a trial read does not have the frames its workspace gave it.
  int IndexedTrials() {
    document->ClearWorkspace();
    g_pWorkspaceLibrary->workspaces.clear();
    int trials = -1;
    if (g_pWorkspaceLibrary->LoadIndex(workspace + ".kwx")) {
      trials = g_pWorkspaceFileList->GetRegisteredFileCount();
      const int frames = trials == kOldTrials ? kOldFrames : kNewFrames;
      const std::string relative = workspace.substr(temp.Folder().size()) + "\\";
      for (int i = 0; i < trials; ++i) {
        ZIdCapDataFile* file = g_pWorkspaceFileList->FindFile(relative + "/data/t" + std::to_string(i) + ".c3d");
        if (file == nullptr || !file->m_DataLoaded || file->m_FrameCount != frames) trials = -2;
      }
    }
    document->ClearWorkspace();
    g_pWorkspaceLibrary->workspaces.clear();
    return trials;
  }
  // The trials of the workspace file opened in the ordinary way (-1 when it does not open).
  int OpenedTrials() {
    document->ClearWorkspace();
    const int trials = document->OnOpenDocument(workspace) ? g_pWorkspaceFileList->GetRegisteredFileCount() : -1;
    document->ClearWorkspace();
    return trials;
  }
  // The safe-write temporaries of the workspace and its index that the process made.
  size_t TemporariesOf(pid_t pid) const {
    size_t n = 0;
    for (const std::string& target : {workspace, workspace + ".kwx"})
      for (const kw::core::SafeWriteTemporary& t : kw::core::FindSafeWriteTemporaries(target)) n += t.pid == pid;
    return n;
  }
  // The hidden files beside the workspace (temporaries of any name).
  size_t HiddenFiles() const {
    size_t n = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(workspace).parent_path()))
      n += entry.path().filename().string().front() == '.';
    return n;
  }
  std::string workspace;
};

pid_t SaveInChild(CKestrovaDoc& document, const std::string& path) {
  const pid_t child = fork();
  if (child == 0) _exit(document.SaveWorkspaceFile(path) ? 0 : 1);
  return child;
}

int Reap(pid_t child) {
  int status = 0;
  waitpid(child, &status, 0);
  return status;
}

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The index of the workspace's present state, written as a program without stamps wrote it.
void WriteUnstampedIndex(const std::string& path) {
  WorkspaceIndex index = BuildWorkspaceIndex();
  index.stamp.reset();
  ASSERT_TRUE(WriteArchiveIndex(path, index));
}

// A child that saves the workspace and stops (SIGSTOP) between its two renames, holding the
// folder's lock; returned once it has stopped.
pid_t SaveStoppedInItsCommit(CKestrovaDoc& document, const std::string& path) {
  const pid_t child = fork();
  if (child == 0) {
    // Out of reach of the hang-up and continue the system sends a stopped process in a group left
    // without a parent outside it (it is only ever killed).
    setpgid(0, 0);
    signal(SIGHUP, SIG_IGN);
    kw::core::SetBetweenRenamesHook([] {
      for (;;) raise(SIGSTOP);
    });
    _exit(document.SaveWorkspaceFile(path) ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, WUNTRACED);
  return child;
}

// What a child process reports of work done in it, or "timed out" when it has not ended within
// the seconds given (it is then killed).
std::string InChild(const std::function<std::string()>& work, int seconds) {
  int channel[2];
  if (pipe(channel) != 0) return "no pipe";
  const pid_t child = fork();
  if (child == 0) {
    const std::string said = work();
    (void)!write(channel[1], said.data(), said.size());
    _exit(0);
  }
  close(channel[1]);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  int status = 0;
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > end) {
      ::kill(child, SIGKILL);
      waitpid(child, &status, 0);
      close(channel[0]);
      return "timed out";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::string said;
  char buffer[4096];
  for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<size_t>(n));
  close(channel[0]);
  return said;
}

}  // namespace

TEST(WorkspaceSavePair, AKillAtAnyPointOfASaveLeavesTheOldPairOrTheNewOne) {
  StoredTrialClass storedTrials;
  PairFixture f;
  f.Trials(kOldTrials, kOldFrames);
  ASSERT_TRUE(f.document->SaveWorkspaceFile(f.workspace));
  // How long a save of the new workspace takes here, fork included: the kills fall across it.
  f.Trials(kNewTrials, kNewFrames);
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(Reap(SaveInChild(*f.document, f.temp.Path("timing.kwo"))), 0);
  const auto span = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
  std::mt19937 random(69);
  std::uniform_int_distribution<long> at(0, span.count() * 5 / 4);
  int oldPairs = 0, newPairs = 0;
  for (int kill = 0; kill < 20; ++kill) {
    SCOPED_TRACE(kill);
    f.Trials(kNewTrials, kNewFrames);
    const pid_t child = SaveInChild(*f.document, f.workspace);
    std::this_thread::sleep_for(std::chrono::microseconds(at(random)));
    ::kill(child, SIGKILL);
    Reap(child);
    const int indexed = f.IndexedTrials();
    const int opened = f.OpenedTrials();
    EXPECT_EQ(indexed, opened);
    EXPECT_TRUE(opened == kOldTrials || opened == kNewTrials) << opened;
    oldPairs += opened == kOldTrials;
    newPairs += opened == kNewTrials;
    // The next save leaves nothing of the dead process.
    f.Trials(kOldTrials, kOldFrames);
    ASSERT_TRUE(f.document->SaveWorkspaceFile(f.workspace));
    EXPECT_EQ(f.TemporariesOf(child), 0u);
    EXPECT_EQ(f.HiddenFiles(), 0u);
  }
  EXPECT_EQ(oldPairs + newPairs, 20);
  EXPECT_TRUE(f.ui.boxes.empty()) << f.ui.boxes.front().text;
}

// The narrowest point: the workspace was replaced and the process died before its index was.
// The next open puts the index the process had written in place.
TEST(WorkspaceSavePair, AKillBetweenWorkspaceAndIndexIsCompletedByTheNextOpen) {
  StoredTrialClass storedTrials;
  PairFixture f(".kwz");
  f.Trials(kOldTrials, kOldFrames);
  ASSERT_TRUE(f.document->SaveWorkspaceFile(f.workspace));
  f.Trials(kNewTrials, kNewFrames);
  const pid_t child = fork();
  if (child == 0) {
    kw::core::PreparedWrite workspace = kw::core::PrepareSafeWrite(f.workspace, [&](const std::string& temporary) {
      CRawStream stream;
      stream.Open(temporary, CRawStream::modeWrite);
      stream.SetPath(f.workspace);
      const bool ok = f.document->SerializeRaw(stream) && stream.Flush();
      stream.Close();
      return ok;
    });
    kw::core::PreparedWrite index = g_pWorkspaceLibrary->PrepareIndex(f.workspace, workspace.TemporaryPath());
    _exit(workspace && index && workspace.Commit() ? 0 : 1);  // dies with the index still a temporary
  }
  ASSERT_EQ(Reap(child), 0);
  EXPECT_EQ(f.TemporariesOf(child), 1u);
  EXPECT_EQ(f.IndexedTrials(), kNewTrials);
  EXPECT_EQ(f.OpenedTrials(), kNewTrials);
  EXPECT_EQ(f.TemporariesOf(child), 0u);
  EXPECT_TRUE(f.ui.boxes.empty()) << f.ui.boxes.front().text;
}

// A save killed between its two renames, the workspace replaced and its index still a temporary:
// the next open puts that index in place as a save does, synced with its folder, but only the
// temporary the save made. One given to another user, one with a second name (a hard link) or a
// link in its place is never put there; the index is made again from the workspace instead.
TEST(WorkspaceSavePair, AKillBetweenTheRenamesIsCompletedDurablyWithTheSavesOwnIndexOnly) {
  StoredTrialClass storedTrials;
  PairFixture f;
  enum class Left { asMade, anotherUsers, hardLinked, link };
  for (const Left left : {Left::asMade, Left::anotherUsers, Left::hardLinked, Left::link}) {
    SCOPED_TRACE(static_cast<int>(left));
    if (left == Left::anotherUsers && ::geteuid() != 0) continue;  // only the superuser gives files away
    f.Trials(kOldTrials, kOldFrames);
    ASSERT_TRUE(f.document->SaveWorkspaceFile(f.workspace));
    f.Trials(kNewTrials, kNewFrames);
    const pid_t child = fork();
    if (child == 0) {
      kw::core::SetCommitStepHook([](size_t renamesDone) {
        if (renamesDone == 1) raise(SIGKILL);
      });
      _exit(f.document->SaveWorkspaceFile(f.workspace) ? 0 : 1);
    }
    const int status = Reap(child);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    const std::vector<kw::core::SafeWriteTemporary> found = kw::core::FindSafeWriteTemporaries(f.workspace + ".kwx");
    ASSERT_EQ(found.size(), 1u);
    const std::string temporary = found.front().path, elsewhere = f.temp.Path("elsewhere.kwx");
    fs::remove(elsewhere);
    switch (left) {
      case Left::asMade: break;
      case Left::anotherUsers: ASSERT_EQ(::chown(temporary.c_str(), 4321, 4321), 0); break;
      case Left::hardLinked: fs::create_hard_link(temporary, elsewhere); break;
      case Left::link:
        fs::rename(temporary, elsewhere);
        fs::create_symlink(elsewhere, temporary);
        break;
    }
    struct stat made {};
    ASSERT_EQ(::lstat(temporary.c_str(), &made), 0);
    const uint64_t syncs = kw::core::SafeWriteSyncCount();
    const int indexed = f.IndexedTrials();
    const uint64_t synced = kw::core::SafeWriteSyncCount() - syncs;
    struct stat index {};
    ASSERT_EQ(::lstat((f.workspace + ".kwx").c_str(), &index), 0);
    if (left == Left::asMade) {
      EXPECT_EQ(indexed, kNewTrials);
      EXPECT_EQ(index.st_ino, made.st_ino) << "the index the save wrote is in place";
      EXPECT_GE(synced, 2u) << "the index and its folder are synced";
    } else {
      // Not the temporary: a file of this user with one name (the temporary removed, its inode
      // may be the new index's).
      EXPECT_TRUE(S_ISREG(index.st_mode));
      EXPECT_EQ(index.st_uid, ::geteuid());
      EXPECT_EQ(index.st_nlink, 1u);
    }
    EXPECT_EQ(f.OpenedTrials(), kNewTrials);
    EXPECT_EQ(f.TemporariesOf(child), 0u);
  }
}

TEST(WorkspaceSavePair, TwoProcessesSavingOneNameLeaveOnePair) {
  StoredTrialClass storedTrials;
  PairFixture f;
  using Clock = std::chrono::steady_clock;
  const auto micros = [](Clock::duration d) { return std::chrono::duration_cast<std::chrono::microseconds>(d).count(); };
  // The larger workspace's save starts first; the smaller one's starts after an offset around the
  // point where both would end together, so that their renames fall close to each other.
  f.Trials(kNewTrials, kNewFrames);
  Clock::time_point start = Clock::now();
  ASSERT_EQ(Reap(SaveInChild(*f.document, f.workspace)), 0);
  const long larger = micros(Clock::now() - start);
  start = Clock::now();
  f.Trials(kOldTrials, kOldFrames);
  const long switching = micros(Clock::now() - start);
  start = Clock::now();
  ASSERT_EQ(Reap(SaveInChild(*f.document, f.workspace)), 0);
  const long smaller = micros(Clock::now() - start);
  const long together = std::max(0L, larger - smaller - switching), spread = std::max(1000L, smaller / 2);
  std::mt19937 random(65);
  std::uniform_int_distribution<long> offset(std::max(0L, together - spread), together + spread);
  for (int pair = 0; pair < 40; ++pair) {
    SCOPED_TRACE(pair);
    f.Trials(kNewTrials, kNewFrames);
    const pid_t first = SaveInChild(*f.document, f.workspace);
    f.Trials(kOldTrials, kOldFrames);
    std::this_thread::sleep_for(std::chrono::microseconds(offset(random)));
    const pid_t second = SaveInChild(*f.document, f.workspace);
    EXPECT_EQ(Reap(first), 0);
    EXPECT_EQ(Reap(second), 0);
    const int indexed = f.IndexedTrials();
    EXPECT_EQ(indexed, f.OpenedTrials());
    EXPECT_TRUE(indexed == kOldTrials || indexed == kNewTrials) << indexed;
  }
  EXPECT_TRUE(f.ui.boxes.empty()) << f.ui.boxes.front().text;
}

// An index left from another state of its workspace (copied over it, or written by a program that
// kept no stamp of it) is never trusted: it is rebuilt from the workspace file, with both files
// named, and written again as the save writes it; a copied pair loads as it is.
TEST(WorkspaceSavePair, AnIndexOfAnotherWorkspaceStateIsRebuiltAndACopiedPairLoads) {
  StoredTrialClass storedTrials;
  for (const char* extension : {".kwo", ".kwz"}) {
    PairFixture f(extension);
    // The old state's index as this program wrote it, and as an older program without stamps did.
    for (bool stamped : {true, false}) {
      SCOPED_TRACE(std::string(extension) + (stamped ? " stamped" : " unstamped"));
      f.Trials(kOldTrials, kOldFrames);
      ASSERT_TRUE(f.document->SaveWorkspaceFile(f.workspace));
      const std::string oldIndex = f.temp.Path("old.kwx");
      if (stamped)
        fs::copy_file(f.workspace + ".kwx", oldIndex, fs::copy_options::overwrite_existing);
      else
        WriteUnstampedIndex(oldIndex);
      f.Trials(kNewTrials, kNewFrames);
      ASSERT_TRUE(f.document->SaveWorkspaceFile(f.workspace));
      const std::string newIndex = Bytes(f.workspace + ".kwx");
      fs::copy_file(oldIndex, f.workspace + ".kwx", fs::copy_options::overwrite_existing);
      f.ui.boxes.clear();
      EXPECT_EQ(f.IndexedTrials(), kNewTrials);
      ASSERT_EQ(f.ui.boxes.size(), 1u);
      EXPECT_EQ(f.ui.boxes[0].text, RebuiltIndexWarning(f.workspace, stamped));
      EXPECT_EQ(Bytes(f.workspace + ".kwx"), newIndex);
      EXPECT_EQ(f.HiddenFiles(), 0u);
    }
  }

  PairFixture f;
  // A copy of a matching pair has other inodes and times: its bytes are compared.
  f.Trials(kNewTrials, kNewFrames);
  ASSERT_TRUE(f.document->SaveWorkspaceFile(f.workspace));
  fs::create_directory(f.temp.Path("copy"));
  fs::copy_file(f.workspace, f.temp.Path("copy/walks.kwo"));
  fs::copy_file(f.workspace + ".kwx", f.temp.Path("copy/walks.kwo.kwx"));
  f.workspace = f.temp.Path("copy/walks.kwo");
  f.ui.boxes.clear();
  EXPECT_EQ(f.IndexedTrials(), kNewTrials);
  EXPECT_TRUE(f.ui.boxes.empty()) << f.ui.boxes.front().text;
}

// A write the system refuses is reported with the system's reason and the file, in the message and
// in what a command logs; the old pair stays. The file-size limit makes a real write fail (with
// "File too large"); a full disk is injected at the same step, then for the index alone.
TEST(WorkspaceSavePair, AFailedWriteNamesTheFileAndTheSystemsReason) {
  StoredTrialClass storedTrials;
  for (const char* extension : {".kwo", ".kwz"}) {
    SCOPED_TRACE(extension);
    PairFixture f(extension);
    f.Trials(kOldTrials, kOldFrames);
    ASSERT_TRUE(f.document->SaveWorkspaceFile(f.workspace));
    const std::string before = f.temp.Path("before");
    fs::copy_file(f.workspace, before);
    f.Trials(kNewTrials, kNewFrames);

    int channel[2];
    ASSERT_EQ(pipe(channel), 0);
    const pid_t child = fork();
    if (child == 0) {
      signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{16384, 16384};
      setrlimit(RLIMIT_FSIZE, &limit);
      const bool saved = f.document->SaveWorkspaceFile(f.workspace);
      const std::string said = saved ? std::string("saved") : f.ui.boxes.back().text + "|" + f.document->LastSaveError();
      (void)!write(channel[1], said.data(), said.size());
      _exit(0);
    }
    close(channel[1]);
    std::string said;
    char buffer[4096];
    for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<size_t>(n));
    close(channel[0]);
    Reap(child);
    const std::string reason = "Unable to write " + f.workspace + ": File too large";
    EXPECT_EQ(said, "Error! The workspace was not saved. " + reason + "|" + reason);

    kw::core::InjectSafeWriteFault(kw::core::SafeWriteStage::write, ENOSPC);
    f.ui.boxes.clear();
    EXPECT_FALSE(f.document->SaveWorkspaceFile(f.workspace));
    kw::core::InjectSafeWriteFault(kw::core::SafeWriteStage::none);
    EXPECT_EQ(f.document->LastSaveError(), "Unable to write " + f.workspace + ": No space left on device");
    ASSERT_EQ(f.ui.boxes.size(), 1u);
    EXPECT_EQ(f.ui.boxes[0].text, "Error! The workspace was not saved. " + f.document->LastSaveError());
    std::string kept, expected;
    {
      std::ifstream a(f.workspace, std::ios::binary), b(before, std::ios::binary);
      kept.assign(std::istreambuf_iterator<char>(a), {});
      expected.assign(std::istreambuf_iterator<char>(b), {});
    }
    EXPECT_EQ(kept, expected);
    EXPECT_EQ(f.IndexedTrials(), kOldTrials);

    // Room for the workspace but not for its index: the save fails with the index named, once, and
    // the old pair stays byte for byte.
    f.Trials(kNewTrials, kNewFrames);
    const std::string workspaceBefore = Bytes(f.workspace), indexBefore = Bytes(f.workspace + ".kwx");
    const std::string indexReason = "Unable to write " + f.workspace + ".kwx: No space left on device; the workspace "
                                    "file and its index were left as they were";
    kw::core::InjectSafeWriteFault(kw::core::SafeWriteStage::write, ENOSPC, ".kwx");
    f.ui.boxes.clear();
    const bool saved = f.document->SaveWorkspaceFile(f.workspace);
    // A command's save shows nothing: it logs LastSaveError itself.
    const bool quiet = f.document->SaveWorkspaceFile(f.workspace, false);
    kw::core::InjectSafeWriteFault(kw::core::SafeWriteStage::none);

    EXPECT_FALSE(saved);
    EXPECT_FALSE(quiet);
    EXPECT_EQ(f.document->LastSaveError(), indexReason);
    ASSERT_EQ(f.ui.boxes.size(), 1u);
    EXPECT_EQ(f.ui.boxes[0].text, "Error! The workspace was not saved. " + indexReason);
    EXPECT_EQ(Bytes(f.workspace), workspaceBefore);
    EXPECT_EQ(Bytes(f.workspace + ".kwx"), indexBefore);
    EXPECT_EQ(f.HiddenFiles(), 0u);
    EXPECT_EQ(f.IndexedTrials(), kOldTrials);

    // The workspace's sync fails after its index was written beside it meanwhile: the save fails
    // with the system's reason, the old pair stays and neither temporary is left.
    kw::core::InjectSafeWriteFault(kw::core::SafeWriteStage::flush, EIO, extension);
    f.ui.boxes.clear();
    EXPECT_FALSE(f.document->SaveWorkspaceFile(f.workspace, false));
    kw::core::InjectSafeWriteFault(kw::core::SafeWriteStage::none);
    EXPECT_EQ(f.document->LastSaveError(), "Unable to write " + f.workspace + ": Input/output error");
    EXPECT_EQ(Bytes(f.workspace), workspaceBefore);
    EXPECT_EQ(Bytes(f.workspace + ".kwx"), indexBefore);
    EXPECT_EQ(f.HiddenFiles(), 0u);
    EXPECT_EQ(f.IndexedTrials(), kOldTrials);
  }
}

// The index's rename fails once the workspace file was replaced: the save fails naming the index,
// and the document knows the workspace file as the save left it, so that the next save replaces
// it (and writes the index again) instead of taking it for another program's work.
TEST(WorkspaceSavePair, ASaveWhoseIndexRenameFailedKnowsTheWorkspaceItWrote) {
  StoredTrialClass storedTrials;
  for (const char* extension : {".kwo", ".kwz"}) {
    SCOPED_TRACE(extension);
    PairFixture f(extension);
    f.Trials(kOldTrials, kOldFrames);
    ASSERT_TRUE(f.document->SaveWorkspaceFile(f.workspace));
    // Trials added to the workspace saved.
    for (int i = kOldTrials; i < kNewTrials; ++i) f.AddTrial("/data/t" + std::to_string(i) + ".c3d", kOldFrames);
    kw::core::InjectSafeWriteFault(kw::core::SafeWriteStage::rename, EIO, ".kwx");
    f.ui.boxes.clear();
    const bool saved = f.document->SaveWorkspaceFile(f.workspace);
    kw::core::InjectSafeWriteFault(kw::core::SafeWriteStage::none);
    EXPECT_FALSE(saved);
    EXPECT_EQ(f.document->LastSaveError(), "Unable to write " + f.workspace +
                                               ".kwx: the temporary file could not replace it: Input/output error; " +
                                               f.workspace + " was written already: the files written together "
                                               "are incomplete");
    ASSERT_EQ(f.ui.boxes.size(), 1u);
    EXPECT_EQ(f.HiddenFiles(), 0u);

    // The next save is this document's own, of the file it wrote: it goes through, the pair whole.
    f.ui.boxes.clear();
    EXPECT_TRUE(f.document->SaveWorkspaceFile(f.workspace)) << f.document->LastSaveError();
    EXPECT_TRUE(f.ui.boxes.empty()) << f.ui.boxes.front().text;
    f.document->ClearWorkspace();
    g_pWorkspaceLibrary->workspaces.clear();
    ASSERT_TRUE(g_pWorkspaceLibrary->LoadIndex(f.workspace + ".kwx"));
    EXPECT_EQ(g_pWorkspaceFileList->GetRegisteredFileCount(), kNewTrials);
    f.document->ClearWorkspace();
    g_pWorkspaceLibrary->workspaces.clear();
    EXPECT_TRUE(f.ui.boxes.empty()) << f.ui.boxes.front().text;
    EXPECT_EQ(f.OpenedTrials(), kNewTrials);
  }
}

// A kill at the moment between the two renames: the workspace on disk is the new one, the index
// beside it the old one, which is never taken for the new workspace's; the next load puts the
// index the process wrote in place, and clears what dead processes left for any other file of the
// folder (an export killed midway). With the index the process wrote gone too (removed by hand),
// the old index is rebuilt from the new workspace.
TEST(WorkspaceSavePair, AKillBetweenTheTwoRenamesLeavesNoIndexTakenForTheNewWorkspace) {
  StoredTrialClass storedTrials;
  PairFixture f;
  f.Trials(kOldTrials, kOldFrames);
  for (bool completed : {true, false}) {
    SCOPED_TRACE(completed);
    ASSERT_TRUE(f.document->SaveWorkspaceFile(f.workspace));
    const std::string oldIndex = Bytes(f.workspace + ".kwx");
    f.Trials(kNewTrials, kNewFrames);
    const pid_t child = fork();
    if (child == 0) {
      kw::core::SetBetweenRenamesHook([] { raise(SIGKILL); });
      _exit(f.document->SaveWorkspaceFile(f.workspace) ? 0 : 1);
    }
    const int status = Reap(child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_EQ(Bytes(f.workspace + ".kwx"), oldIndex);
    EXPECT_EQ(f.TemporariesOf(child), 1u);
    // What a reader that clears and writes nothing finds: the old index, not taken for the new
    // workspace's but rebuilt from it.
    f.document->ClearWorkspace();
    f.ui.boxes.clear();
    g_bWriteRebuiltIndexes = false;
    EXPECT_TRUE(g_pWorkspaceLibrary->LoadIndexBytes(f.workspace + ".kwx", oldIndex));
    g_bWriteRebuiltIndexes = true;
    EXPECT_EQ(g_pWorkspaceFileList->GetRegisteredFileCount(), kNewTrials);
    f.document->ClearWorkspace();
    g_pWorkspaceLibrary->workspaces.clear();
    ASSERT_EQ(f.ui.boxes.size(), 1u);
    EXPECT_NE(f.ui.boxes[0].text.find("did not describe the workspace file"), std::string::npos);
    EXPECT_EQ(Bytes(f.workspace + ".kwx"), oldIndex);
    if (!completed) {
      for (const kw::core::SafeWriteTemporary& t : kw::core::FindSafeWriteTemporaries(f.workspace + ".kwx"))
        fs::remove(t.path);
    }
    const pid_t exporter = fork();
    if (exporter == 0) {
      kw::core::PreparedWrite half = kw::core::PrepareSafeWrite(f.temp.Path("walk.c3d"), [](const std::string& t) {
        std::ofstream(t, std::ios::binary) << "half an export";
        return true;
      });
      _exit(half ? 0 : 1);  // no destructor runs: the temporary stays
    }
    ASSERT_EQ(Reap(exporter), 0);
    ASSERT_EQ(f.HiddenFiles(), completed ? 2u : 1u);
    f.ui.boxes.clear();
    EXPECT_EQ(f.IndexedTrials(), kNewTrials);
    EXPECT_EQ(f.ui.boxes.size(), completed ? 0u : 1u);  // the rebuild's warning
    EXPECT_EQ(f.OpenedTrials(), kNewTrials);
    EXPECT_EQ(f.HiddenFiles(), 0u);
    f.Trials(kOldTrials, kOldFrames);  // the old pair again for the next round
  }
}

// A save stopped inside its commit (between its renames) holds the folder's lock: another save of
// the folder is refused within seconds with an error naming the lock and the stopped process, the
// library's load of the index likewise, and an open of the workspace needs no lock at all. Each
// runs in a child with a time limit, so that a wait without end fails instead of hanging the test.
TEST(WorkspaceSavePair, ASaveStoppedInItsCommitStallsNoOtherSaveOrOpen) {
  StoredTrialClass storedTrials;
  PairFixture f;
  f.Trials(kOldTrials, kOldFrames);
  ASSERT_TRUE(f.document->SaveWorkspaceFile(f.workspace));
  f.Trials(kNewTrials, kNewFrames);
  const pid_t stopped = SaveStoppedInItsCommit(*f.document, f.workspace);
  const std::string lock = "the folder lock of " + fs::path(f.workspace).parent_path().string() + " is held by process " +
                           std::to_string(stopped) + " (started at tick ";

  const std::string saved = InChild(
      [&] {
        f.ui.boxes.clear();
        const bool ok = f.document->SaveWorkspaceFile(f.temp.Path("other.kwo"));
        return std::string(ok ? "saved" : "refused") + "|" + f.document->LastSaveError() + "|" +
               std::to_string(f.ui.boxes.size());
      },
      10);
  EXPECT_EQ(saved.rfind("refused|Unable to write " + f.temp.Path("other.kwo") + ": " + lock, 0), 0u) << saved;
  EXPECT_NE(saved.find("), which is stopped|1"), std::string::npos) << saved;

  const std::string loaded = InChild(
      [&] {
        f.ui.boxes.clear();
        const bool ok = g_pWorkspaceLibrary->LoadIndex(f.workspace + ".kwx");
        return std::string(ok ? "loaded" : "refused") + "|" + (f.ui.boxes.empty() ? "" : f.ui.boxes.back().text);
      },
      10);
  EXPECT_EQ(loaded.rfind("refused|Error! The index " + f.workspace + ".kwx was not loaded: " + lock, 0), 0u) << loaded;

  const std::string opened = InChild([&] { return std::to_string(f.OpenedTrials()); }, 10);
  EXPECT_EQ(opened, std::to_string(kNewTrials));

  ::kill(stopped, SIGKILL);
  Reap(stopped);
  EXPECT_EQ(f.IndexedTrials(), kNewTrials);
}

// Two processes that read one state of the workspace and save their own changes at about the same
// time: the check that the file is still the one read and the renames happen under the folder's
// lock, so exactly one of them replaces it; the other is refused with the reason, and the pair on
// disk is the first one's whole. Over a link, the index lies beside the file the link names.
TEST(WorkspaceSavePair, OfTwoSavesOfOneReadStateOnlyTheFirstReplacesIt) {
  StoredTrialClass storedTrials;
  for (const bool linked : {false, true}) {
    SCOPED_TRACE(linked ? "through a link" : "by its own name");
    PairFixture f;
    std::string saved = f.workspace;
    if (linked) {
      f.Trials(kOldTrials, kOldFrames);
      ASSERT_TRUE(f.document->SaveWorkspaceFile(f.workspace));
      fs::create_directory(f.temp.Path("links"));
      saved = f.temp.Path("links/walks.kwo");
      fs::create_symlink(f.workspace, saved);
    }
    std::mt19937 random(71);
    std::uniform_int_distribution<long> offset(0, 3000);
    for (int pair = 0; pair < 20; ++pair) {
      SCOPED_TRACE(pair);
      f.Trials(kOldTrials, kOldFrames);
      ASSERT_TRUE(f.document->SaveWorkspaceFile(saved));
      f.document->ClearWorkspace();
      ASSERT_TRUE(f.document->OnOpenDocument(saved));
      // Each child adds trials of its own to the state both read, then saves.
      const auto saveWith = [&](int trials) {
        const pid_t child = fork();
        if (child == 0) {
          for (int i = 0; i < trials; ++i) f.AddTrial("/data/more" + std::to_string(i) + ".c3d", kOldFrames);
          const bool ok = f.document->SaveWorkspaceFile(saved, false);
          const bool refused =
              !ok && f.document->LastSaveFoundChange() &&
              f.document->LastSaveError() == "Unable to write " + saved +
                                                 ": it changed on disk after this workspace was read from it or "
                                                 "saved to it (another program or run has saved it since); it was "
                                                 "left as it is";
          _exit(ok ? 0 : refused ? 1 : 2);
        }
        return child;
      };
      const pid_t first = saveWith(1);
      std::this_thread::sleep_for(std::chrono::microseconds(offset(random)));
      const pid_t second = saveWith(3);
      const int a = Reap(first), b = Reap(second);
      ASSERT_TRUE(WIFEXITED(a) && WIFEXITED(b));
      const int statuses = WEXITSTATUS(a) * 10 + WEXITSTATUS(b);
      EXPECT_TRUE(statuses == 1 || statuses == 10) << statuses;  // one saved (0), one refused (1)
      const int winner = WEXITSTATUS(a) == 0 ? kOldTrials + 1 : kOldTrials + 3;
      EXPECT_EQ(f.OpenedTrials(), winner);
      {
        // The index beside the file written describes it: the library lists the winner's trials.
        f.document->ClearWorkspace();
        g_pWorkspaceLibrary->workspaces.clear();
        ASSERT_TRUE(g_pWorkspaceLibrary->LoadIndex(f.workspace + ".kwx"));
        EXPECT_EQ(g_pWorkspaceFileList->GetRegisteredFileCount(), winner);
        f.document->ClearWorkspace();
        g_pWorkspaceLibrary->workspaces.clear();
      }
      if (linked) EXPECT_FALSE(fs::exists(saved + ".kwx"));
    }
    EXPECT_TRUE(f.ui.boxes.empty()) << f.ui.boxes.front().text;
  }
}
