// Replacing a file on disk without ever leaving it half written: the new bytes go to a temporary
// file in the target's folder, which is synced and then renamed over the target.
//
// A temporary is named "." + the target's name + ".kw<pid>@<host>." + six characters, so that a
// later write in the folder can tell the temporaries of a process that has ended (killed during
// its save) from those of a live one; every safe write removes the dead ones of its target first.
// A name too long for a folder entry to hold it so (past 228 bytes) is held by its first bytes and a
// hash of it all: "." + start + "~" + sixteen hexadecimal digits + ".kw<pid>@<host>." + six.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace kw::core {

// The step at which a safe write failed (refused: the write guard kept the target, or the target
// is a folder or a file the user may not write).
enum class SafeWriteStage { none, createTemporary, write, flush, rename, lock, refused };

struct SafeWriteResult {
  bool ok = false;
  SafeWriteStage stage = SafeWriteStage::none;
  std::error_code error;  // set where the system reported one
  std::string reason;     // the step's own account where it has one (a folder lock, the guard refused, data that
                          // could not be made)
  // Of a failed CommitTogether: the file whose write failed, and those written before it, which
  // stay written beside the old files of the others.
  std::string failed;
  std::vector<std::string> written;
  explicit operator bool() const { return ok; }
  // "Unable to write <path>: <the system's reason>" for a failure (the step's own words where the
  // system gave none), empty for success. Of a commit of several files, the one that failed is
  // named, and those written before it: "...; <a> was written already: the files written together
  // are incomplete".
  std::string Describe(const std::string& path) const;
  // The reason Describe gives after the path (empty for success).
  std::string Reason() const;
  // True unless a commit of several files failed after writing some of them.
  bool NothingWritten() const { return ok || written.empty(); }
};

// What identifies a file's contents: its size and a 64-bit hash of its bytes, with the inode and
// modification time that let a later check skip the hash while the file was not replaced.
struct FileStamp {
  uint64_t size = 0;
  uint64_t hash = 0;
  uint64_t inode = 0;
  int64_t modifiedNs = 0;
  bool operator==(const FileStamp&) const = default;
};

// A temporary written whole and synced, waiting to replace its target. It is removed again
// unless it is committed.
class PreparedWrite {
 public:
  PreparedWrite() = default;
  PreparedWrite(PreparedWrite&& other) noexcept;
  PreparedWrite& operator=(PreparedWrite&& other) noexcept;
  PreparedWrite(const PreparedWrite&) = delete;
  PreparedWrite& operator=(const PreparedWrite&) = delete;
  ~PreparedWrite();

  const SafeWriteResult& Result() const { return result_; }
  explicit operator bool() const { return result_.ok; }
  // The temporary (empty when the target was written in place: a device or a pipe).
  const std::string& TemporaryPath() const { return temporary_; }
  // The file replaced: the path asked for, or the file a link there names.
  const std::string& TargetPath() const { return target_; }
  // The path asked for.
  const std::string& RequestedPath() const { return requested_; }
  // The temporary's stamp with its hash, when PrepareSafeWrite was asked for it.
  const std::optional<FileStamp>& Stamp() const { return stamp_; }
  // Renames the temporary over the target; a failure removes the temporary.
  SafeWriteResult Commit();
  // Removes the temporary; the target stays as it was.
  void Abandon();

 private:
  friend PreparedWrite PrepareSafeWrite(const std::string&, const std::function<bool(const std::string&)>&, bool,
                                        const std::function<void(const PreparedWrite&)>&);
  friend SafeWriteResult CommitTogether(const std::vector<PreparedWrite*>&, const std::function<std::string()>&);
  friend PreparedWrite PrepareSafeWriteBeside(const std::string&, const std::string&,
                                              const std::function<bool(const std::string&)>&);
  // PrepareSafeWrite; with beside (the file this one is written beside), a link at path is refused.
  static PreparedWrite Prepare(const std::string& path, const std::function<bool(const std::string&)>& write, bool stamp,
                               const std::function<void(const PreparedWrite&)>& whileSyncing, const std::string& beside);
  // The rename alone, without the folder's sync.
  SafeWriteResult Rename();
  SafeWriteResult result_;
  std::string temporary_;
  std::string target_;
  std::string requested_;
  std::optional<FileStamp> stamp_;
};

// Writes the temporary of `path` in its folder: `write` receives the temporary's path (an empty
// file that exists) and returns whether it wrote it whole; the system's error of a failed write
// (errno when `write` returns false) becomes the result's. The temporary is synced and given the
// target's permissions, owner and group (a new file gets the umask's permissions; an owner the
// process may not give is left its own). A link is followed (the file it names is replaced; the
// file a link to nothing names is made, refused when the folder it would lie in does not exist;
// a link in a loop of links, or a path through one, is refused with its reason, the link kept);
// a target that exists and is not a regular file (a device, a pipe) is written
// directly, never replaced. A folder, or a file the system would not let the user write (a
// write-protected file), is refused with the reason "it is a folder" or "Permission denied (the
// file is write-protected)"; so is a file the system would let the user write but not replace by
// a rename (one marked immutable or append-only, another user's in a folder with the sticky bit),
// refused with its reason before anything is written, so that no file of a set committed together
// is refused only at its rename, after the others. With stamp, the temporary's stamp and hash are taken (Stamp(); none
// when it could not be read): hashed on a thread of its own while `write` writes it through disk
// files (CDiskFile, from its start to its end without going back), else read back while the system
// syncs it. whileSyncing, when given, is called on the
// calling thread once the temporary is written whole (and stamped), while the system syncs it: the
// place to prepare what is committed with it (the write is not yet a success there; a failed sync
// still fails it).
PreparedWrite PrepareSafeWrite(const std::string& path, const std::function<bool(const std::string& temporaryPath)>& write,
                               bool stamp = false, const std::function<void(const PreparedWrite&)>& whileSyncing = {});
// What PrepareSafeWrite of path would refuse before writing anything (the guard, a loop of links, a
// folder, a write-protected file, a link into a missing folder, a file no rename may replace, a
// name too long), as its result; success where the write would go on. For a writer that must know
// every file of a set may be written before it writes the first.
SafeWriteResult SafeWriteRefusal(const std::string& path);
// PrepareSafeWrite and Commit: on any failure the target is untouched and no temporary remains.
SafeWriteResult SafeWriteFile(const std::string& path, const std::function<bool(const std::string& temporaryPath)>& write);
// The same for bytes held in memory.
SafeWriteResult SafeWriteBytes(const std::string& path, std::string_view bytes);
// PrepareSafeWrite of bytes held in memory (committed later, alone or with others).
PreparedWrite PrepareSafeWriteBytes(const std::string& path, std::string_view bytes);

// A file a writer writes beside the one it is named for (named: a workspace's index, a pair's other
// file, the other files of a set, a page's numbered companions) goes where WrittenBesidePath places
// it (the result's TargetPath and RequestedPath name that place), and is written there only:
// a symbolic link there is not followed, as no one named the file it reaches (another
// workspace's, any other), and the write is refused at the stage refused with the reason
// WrittenBesideRefusal gives, nothing written. The guard is asked first, as by every write. A hard
// link there is a name only: the rename replaces it, and the file it shared keeps its bytes.
PreparedWrite PrepareSafeWriteBeside(const std::string& named, const std::string& path,
                                     const std::function<bool(const std::string& temporaryPath)>& write);
PreparedWrite PrepareSafeWriteBytesBeside(const std::string& named, const std::string& path, std::string_view bytes);
// Where a file written beside named, made from its name as path, goes: path itself, but where
// named is a symbolic link that reaches a file (through any number of links, relative or not) and
// path lies in the link's folder, beside the file the link names, so that the files of a set stay
// together whichever name their first is reached by, and a reader that follows the link finds them
// there (WrittenBesidePath(named, named + ".kwx") is that file's name + ".kwx"). Its name is made
// from that file's name as it was made from the link's: the link's ending past what the two names
// share ("sf" of walk.asf, walk.amc) replaced by path's ("mc"); a file whose name has not that ending
// keeps path's name, in that file's folder. Every writer of files beside another places them so
// (PrepareSafeWriteBeside and ScopedWrittenBeside do), and so does every reader of such a set.
std::string WrittenBesidePath(const std::string& named, const std::string& path);
// A file a reader takes with the one it was given (named), its name made from named's as path
// (a TRC file's ANC file, an analog file beside the trial): where WrittenBesidePath places it, so
// that a set written through a link is read through it. A file of path's name beside the link is
// no file of the set the link names (an older export's, written beside the link): stale names it
// when it exists and is another file than the one taken.
struct CompanionFile {
  std::string path;
  std::string stale;
};
CompanionFile CompanionOf(const std::string& named, const std::string& path);
// What a reader says of a stale companion it did not read, what naming its kind ("analog file"):
// "<stale> was not read: it is not the <what> of <file>, the file the link <named> names, which is
// <path> beside it (read in its place)" ("(there is none)" when no file stands there); empty when
// there is none.
std::string StaleCompanionNote(const std::string& named, const CompanionFile& companion, std::string_view what);
// While it lives, the thread's safe writes are of files written beside named, under the rule of
// PrepareSafeWriteBeside (an image set's numbered images, made from the name they were given, written
// through a layer that knows nothing of it).
class ScopedWrittenBeside {
 public:
  explicit ScopedWrittenBeside(std::string named);
  ~ScopedWrittenBeside();
  ScopedWrittenBeside(const ScopedWrittenBeside&) = delete;
  ScopedWrittenBeside& operator=(const ScopedWrittenBeside&) = delete;

 private:
  friend class PreparedWrite;
  std::string named_;
  ScopedWrittenBeside* previous_ = nullptr;
};
// The refusal of a file written beside named at path: "it is a symbolic link to <file>, and a file
// written beside <named> is written in its own place, never through a link"; empty when no
// symbolic link stands at path.
std::string WrittenBesideRefusal(const std::string& named, const std::string& path);
// A file a save writes, as the question before a file is replaced names it: where it goes (path)
// and, for a file written beside another (PrepareSafeWriteBeside), that file (beside; empty for a
// file written where it is named, through a link there).
struct PlannedFile {
  std::string path;
  std::string beside;
};
// The refusal a save of the file meets before anything is written at a symbolic link there: a link
// in a loop of links, or, for a file written beside another, any link, with the reason its write
// gives (the guard's where it refuses the file the link reaches, else WrittenBesideRefusal); as its
// result, success where no link refuses it.
SafeWriteResult PlannedLinkRefusal(const PlannedFile& file);

// Commits the writes in order while holding the lock of the first one's folder (FolderLock), so
// that another process committing the same files waits and the last to commit wins all of them.
// Two writes that would replace one file (a link of one naming the other's file) are refused at
// the stage refused before anything is renamed, as the later would replace the earlier: "<a> and
// <b> reach one file, which cannot hold both".
// The renames follow each other with nothing between them; the folder is synced once after the
// last. Stops at the first failure; the writes not committed are abandoned, and the result names
// the write that failed (failed) and those renamed before it (written), which Describe says. A
// folder lock that cannot be had fails with the stage lock before anything is renamed.
SafeWriteResult CommitTogether(std::initializer_list<PreparedWrite*> writes);
// The same, with check run under the folder's lock before the first rename: a refusal (its reason;
// empty lets the commit go on) abandons every write and fails at the stage refused with that
// reason, so that no other commit of the folder can come between the check and the renames.
SafeWriteResult CommitTogether(std::initializer_list<PreparedWrite*> writes, const std::function<std::string()>& check);
// CommitTogether's refusal of a set whose files reach one file, for a set written one file after
// another: "<a> and <b> reach one file, which cannot hold both", or empty.
std::string FilesReachingOneFile(const std::vector<std::string>& paths);
// A set of writes made at run time, with or without the check.
SafeWriteResult CommitTogether(const std::vector<PreparedWrite*>& writes,
                               const std::function<std::string()>& check = {});

// The file a safe write of path replaces or makes: the file a link there names (or would name, for
// a link to nothing), else path itself.
std::string SafeWriteTarget(const std::string& path);
// What a question about replacing path says of a link there: "<path> is a symbolic link: the
// file replaced is <file>." (the file a safe write of path replaces); empty when path is no link
// to another file.
std::string LinkReplacementNote(const std::string& path);
// An empty temporary of the file a safe write of path replaces, in that file's folder and named as
// every safe write names its own, for a writer that streams into it over a long time and then
// renames it into the temporary of SafeWriteFile: a process killed meanwhile leaves a temporary
// that the next safe write of the file removes. The dead temporaries of the file are removed
// first. Empty, with error set, when none could be made; a path no write may take (a link in a
// loop of links) gives the reason PrepareSafeWrite would refuse it with, in reason when given.
std::string CreateSafeWriteTemporary(const std::string& path, std::error_code& error, std::string* reason = nullptr);

// An advisory lock on the folder of a file, held until destruction: exclusive for commits, shared
// for readers that must not see a half-done CommitTogether. Released when the process ends, so a
// dead holder frees it at once. Waiting is bounded: a holder seen stopped (a suspended process)
// for kFolderLockStoppedWaitMs, or any holder for kFolderLockWaitMs, makes the lock refused, with a
// reason naming the folder and the holder. A folder that cannot be locked at all (a share without
// locks) goes unlocked and counts as held.
class FolderLock {
 public:
  FolderLock(const std::string& fileInFolder, bool exclusive);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  bool Held() const { return refusal_.empty(); }
  // "the folder lock of <folder> is held by process <pid>, which is stopped" and the like; empty
  // while held.
  const std::string& Refusal() const { return refusal_; }
  // A failed result of the stage lock carrying the refusal.
  SafeWriteResult Failure() const;

 private:
  int fd_ = -1;
  std::string refusal_;
};
inline constexpr int kFolderLockWaitMs = 10000;
inline constexpr int kFolderLockStoppedWaitMs = 1000;

// A safe-write temporary of a target, with the process that made it.
struct SafeWriteTemporary {
  std::string path;
  std::string target;  // the file it was made to replace (in the same folder)
  long pid = 0;
  bool thisHost = false;  // made on this machine (only then can its process be checked)
  bool live = false;      // its process still runs (or it is not of this machine)
};
// The safe-write temporaries of `target` in its folder.
std::vector<SafeWriteTemporary> FindSafeWriteTemporaries(const std::string& target);
// Removes the temporaries of `target` left by processes of this machine that have ended; returns
// how many were removed.
size_t RemoveDeadTemporaries(const std::string& target);
// The safe-write temporaries of every file of the folder, and the removal of those of them left
// by processes of this machine that have ended.
std::vector<SafeWriteTemporary> FindSafeWriteTemporariesInFolder(const std::string& folder);
size_t RemoveDeadTemporariesInFolder(const std::string& folder);
// Puts a temporary left by a process of this machine that has ended in place of its target, as
// a safe write commits its own (the file synced, renamed, its folder synced): the completion of
// a write killed after it wrote the temporary whole. Only a temporary such a write leaves is put
// there: named as one of the target's, in its folder, a regular file (no link) of this user with
// no other name; any other is refused at the stage refused, with the reason, the target untouched.
SafeWriteResult CommitDeadTemporary(const SafeWriteTemporary& temporary);

// The stamp of the file at `path` (the hash only when asked); nothing when it cannot be read.
// ownTemporary: the file is a temporary of this process that nothing else writes, so that its
// pages may be hashed where they lie (mapped) instead of read; any other file is read, so that
// one cut short meanwhile cannot stop the process.
std::optional<FileStamp> StampFile(const std::string& path, bool withHash, bool ownTemporary = false);
// True when the file at `path` still has the contents `stamp` describes: the same size and either
// the same inode and time or, failing that, the same hash.
bool FileMatchesStamp(const std::string& path, const FileStamp& stamp);
// The hash StampFile gives a file of these bytes, and the same as 16 lower-case hexadecimal
// digits (what one file of a pair names of the other: a reader tells a pair left of two writes).
uint64_t ContentHashOf(std::string_view bytes);
std::string ContentHashText(std::string_view bytes);

// Told, on the thread that committed it, of every safe write that replaced a file which existed
// (a regular file at the target before the commit). A running command installs one that logs it,
// so that no output replaces a file without a line saying so. The innermost watcher of a thread
// is told; none is installed by default.
class ScopedReplacedFileWatcher {
 public:
  explicit ScopedReplacedFileWatcher(std::function<void(const std::string& path)> watcher);
  ~ScopedReplacedFileWatcher();
  ScopedReplacedFileWatcher(const ScopedReplacedFileWatcher&) = delete;
  ScopedReplacedFileWatcher& operator=(const ScopedReplacedFileWatcher&) = delete;

 private:
  std::function<void(const std::string&)> watcher_;
  ScopedReplacedFileWatcher* previous_ = nullptr;
};

// Told, on the thread that committed it, of every file a safe write renamed into place (new or
// replaced), by its absolute path. A running command installs one, so that its guard can keep
// what the command itself has just written. The innermost watcher of a thread is told.
class ScopedWrittenFileWatcher {
 public:
  explicit ScopedWrittenFileWatcher(std::function<void(const std::string& path)> watcher);
  ~ScopedWrittenFileWatcher();
  ScopedWrittenFileWatcher(const ScopedWrittenFileWatcher&) = delete;
  ScopedWrittenFileWatcher& operator=(const ScopedWrittenFileWatcher&) = delete;

 private:
  friend class PreparedWrite;
  std::function<void(const std::string&)> watcher_;
  ScopedWrittenFileWatcher* previous_ = nullptr;
};

// Asked by every safe write, before anything is written, whether its target may be replaced: a
// refusal (its reason; empty lets the write go on) fails the write at the stage refused with that
// reason, the target untouched. A running command installs one that keeps the files the workspace
// has open. The innermost guard of a thread is asked; none is installed by default.
class ScopedWriteGuard {
 public:
  explicit ScopedWriteGuard(std::function<std::string(const std::string& path)> guard);
  ~ScopedWriteGuard();
  ScopedWriteGuard(const ScopedWriteGuard&) = delete;
  ScopedWriteGuard& operator=(const ScopedWriteGuard&) = delete;

 private:
  friend std::string WriteGuardRefusal(const std::string& path);
  std::function<std::string(const std::string&)> guard_;
  ScopedWriteGuard* previous_ = nullptr;
};

// A write-back that is meant to replace a file the guard keeps (a trial's own C3D saved in place,
// the workspace saved to its own file): while it lives, a write of the thread by that name (its
// folder however named, kw::platform::FileNameOf) is a write-back (IsWriteBack), of which the guard
// keeps only what the file it reaches is under other names: a link or a hard link there reaching
// the open trial, the running script or a file read by another name is still refused. A write of
// the same file by another name is no write-back.
class ScopedWriteBack {
 public:
  explicit ScopedWriteBack(std::string path);
  ~ScopedWriteBack();
  ScopedWriteBack(const ScopedWriteBack&) = delete;
  ScopedWriteBack& operator=(const ScopedWriteBack&) = delete;

 private:
  friend bool IsWriteBack(const std::string& path);
  std::string path_;
  ScopedWriteBack* previous_ = nullptr;
};

// While it lives, the thread's writes of path (the same file on disk, however it is named) fail,
// untouched, with reason, whatever guard or write-back is installed: a write-back that would drop
// what another program saved there meanwhile.
class ScopedWriteRefusal {
 public:
  ScopedWriteRefusal(std::string path, std::string reason);
  ~ScopedWriteRefusal();
  ScopedWriteRefusal(const ScopedWriteRefusal&) = delete;
  ScopedWriteRefusal& operator=(const ScopedWriteRefusal&) = delete;

 private:
  friend std::string WriteGuardRefusal(const std::string& path);
  std::string path_;
  std::string reason_;
  ScopedWriteRefusal* previous_ = nullptr;
};

// True when a write of path is one of this thread's write-backs (ScopedWriteBack): path names the
// file by the name the write-back was given.
bool IsWriteBack(const std::string& path);

// True while a write guard is installed on this thread.
bool WriteGuardInstalled();

// The guard of the whole process, asked by every safe write of a thread that has no guard of its
// own (null: none). The window program installs one at its start, so that no writer of the window
// (a menu item, a button, a dialog) replaces a file the workspace has open or the program has read,
// whether or not it installs a guard itself; write-backs are told to it as to any guard (IsWriteBack).
void SetProcessWriteGuard(std::function<std::string(const std::string& path)> guard);

// What the guard says of a write of path (empty: it may go on, as when no guard is installed); a
// write-back is asked too, the guard passing over the file's own name (IsWriteBack).
std::string WriteGuardRefusal(const std::string& path);

// True when the two paths name one file on disk (the same device and inode), or, where either does
// not exist, the same absolute path.
bool SameFileOnDisk(const std::string& a, const std::string& b);

// For tests, which run as root where permission bits stop nothing: every later safe write (of a
// target whose path ends with targetSuffix, when given) fails at `stage` (after doing the work
// before it), with the system error `error` where it is not 0, until this is called again with
// SafeWriteStage::none.
void InjectSafeWriteFault(SafeWriteStage stage, int error = 0, const std::string& targetSuffix = {});
// For tests: called by CommitTogether between one rename and the next (null: nothing).
void SetBetweenRenamesHook(void (*hook)());
// For tests: called by CommitTogether at each point of a commit of several writes, with the
// number of renames done: 0 before the first, ..., the count of writes after the last (before the
// folder is synced). Null: nothing.
void SetCommitStepHook(void (*hook)(size_t renamesDone));
// The files and folders this process has synced to disk through safe writes.
uint64_t SafeWriteSyncCount();

}  // namespace kw::core
