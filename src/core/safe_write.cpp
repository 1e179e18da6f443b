#include "core/safe_write.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#ifdef __linux__
#include <linux/fs.h>
#endif

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

#include "core/out_of_memory.h"
#include "core/paths.h"
#include "platform/archive.h"
#include "platform/files_read.h"

namespace kw::core {
namespace {

namespace fs = std::filesystem;

std::atomic<SafeWriteStage> g_fault{SafeWriteStage::none};
std::atomic<int> g_faultError{0};
std::atomic<void (*)()> g_betweenRenames{nullptr};
std::atomic<void (*)(size_t)> g_commitStep{nullptr};
std::atomic<uint64_t> g_syncs{0};

int Sync(int fd) {
  g_syncs.fetch_add(1);
  return ::fsync(fd);
}

// The targets an injected fault is for: those whose path ends so (every target when empty). Set
// by tests only, before the writes they make.
std::string& FaultSuffix() {
  static std::string suffix;
  return suffix;
}

bool Faulted(SafeWriteStage stage, const std::string& target) {
  if (g_fault.load() != stage) return false;
  const std::string& suffix = FaultSuffix();
  return target.size() >= suffix.size() && target.compare(target.size() - suffix.size(), suffix.size(), suffix) == 0;
}

thread_local ScopedWriteGuard* t_writeGuard = nullptr;
thread_local ScopedWriteBack* t_writeBack = nullptr;
thread_local ScopedWriteRefusal* t_writeRefusal = nullptr;
thread_local ScopedReplacedFileWatcher* t_replacedWatcher = nullptr;
thread_local std::function<void(const std::string&)>* t_replacedCall = nullptr;
thread_local ScopedWrittenFileWatcher* t_writtenWatcher = nullptr;
thread_local ScopedWrittenBeside* t_writtenBeside = nullptr;

bool IsRegularFile(const std::string& path) {
  struct stat found {};
  return ::stat(path.c_str(), &found) == 0 && S_ISREG(found.st_mode);
}

int FaultError(int fallback) {
  const int error = g_faultError.load();
  return error != 0 ? error : fallback;
}

SafeWriteResult Failure(SafeWriteStage stage, int error = 0) {
  SafeWriteResult result;
  result.stage = stage;
  if (error != 0) result.error = std::error_code(error, std::generic_category());
  return result;
}

SafeWriteResult Success() {
  SafeWriteResult result;
  result.ok = true;
  return result;
}

// The permissions a file created now would get.
mode_t DefaultMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

bool WriteAll(int fd, std::string_view bytes) {
  int error = 0;
  if (WriteWhole(fd, bytes.data(), bytes.size(), error)) return true;
  errno = error;
  return false;
}

// Eight hexadecimal digits naming this machine, so that a folder shared between machines never
// has a live process's temporary taken for a dead one.
const std::string& HostMark() {
  static const std::string mark = [] {
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0) name[0] = '\0';
    uint32_t hash = 2166136261u;
    for (const char* c = name; *c != '\0'; ++c) hash = (hash ^ static_cast<unsigned char>(*c)) * 16777619u;
    char text[9];
    std::snprintf(text, sizeof text, "%08x", hash);
    return std::string(text);
  }();
  return mark;
}

// The longest name of a folder entry, and the most a temporary's name holds past its prefix: a
// process id's seven digits (the system's largest), "@", the machine's eight, "." and six.
constexpr size_t kLongestEntryName = 255;
constexpr size_t kLongestTemporaryTail = 7 + 1 + 8 + 1 + 6;
constexpr size_t kNameHashDigits = 16;

// Whether a temporary's name holds the target's name whole.
bool NameHeldWhole(const std::string& fileName) {
  return 1 + fileName.size() + 3 + kLongestTemporaryTail <= kLongestEntryName;
}

// ".<name>.kw" : what every temporary of the target's name begins with. A name too long for its
// temporary to hold it whole is held by its start and a hash of all of it: ".<start>~<16 hex>.kw".
std::string TemporaryPrefix(const std::string& fileName) {
  if (NameHeldWhole(fileName)) return "." + fileName + ".kw";
  size_t keep = kLongestEntryName - kLongestTemporaryTail - 1 - 3 - 1 - kNameHashDigits;
  // Not within a letter of several bytes.
  while (keep > 0 && (static_cast<unsigned char>(fileName[keep]) & 0xC0) == 0x80) --keep;
  uint64_t hash = 14695981039346656037ull;
  for (const char c : fileName) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  char digits[kNameHashDigits + 1];
  std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
  return "." + fileName.substr(0, keep) + "~" + digits + ".kw";
}

// A process id as the program (std::to_string) and the system write one: decimal digits without
// a leading zero, from 1 to the largest pid_t; nothing for any other text, which names no process.
std::optional<long> ProcessIdOf(std::string_view text) {
  if (text.empty() || text.size() > 10 || text[0] == '0') return std::nullopt;
  long pid = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    pid = pid * 10 + (c - '0');
  }
  if (pid > static_cast<long>(std::numeric_limits<pid_t>::max())) return std::nullopt;
  return pid;
}

bool ProcessRuns(long pid) {
  if (pid <= 0) return false;
  if (pid == static_cast<long>(::getpid())) return true;
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// The file a link at path names (path itself when it is no link). A link to nothing names the
// file it would reach were it there: its text followed, link after link, to the first name with
// nothing at it (in its folder's own name where that folder is there). A loop of links, or a
// name the system refuses to look at, leaves path itself.
std::string Resolved(const std::string& path) {
  struct stat link {};
  if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return path;
  if (char* real = ::realpath(path.c_str(), nullptr)) {
    std::string resolved = real;
    std::free(real);
    return resolved;
  }
  fs::path at(path);
  for (int hop = 0; hop < 40; ++hop) {
    std::error_code error;
    const fs::path text = fs::read_symlink(at, error);
    if (error || text.empty()) return path;
    const fs::path next = text.is_absolute() ? text : at.parent_path() / text;
    struct stat found {};
    if (::lstat(next.c_str(), &found) == 0) {
      if (!S_ISLNK(found.st_mode)) return path;  // there, but not to be reached (a folder in its way refused)
      at = next;
      continue;
    }
    if (errno != ENOENT) return path;
    const fs::path folder = next.parent_path().empty() ? fs::path(".") : next.parent_path();
    const fs::path real = fs::canonical(folder, error);
    return (error ? next.lexically_normal() : real / next.filename()).string();
  }
  return path;
}

// Why a write of path cannot go through its links: a link there, or a folder on its way, is part
// of a loop of links (or of a chain longer than the system follows), so that it names no file to
// write. Such a link is kept as it is, never replaced by a file. Empty otherwise.
std::string LinkLoopRefusal(const std::string& path) {
  struct stat found {};
  if (path.empty() || ::stat(path.c_str(), &found) == 0 || errno != ELOOP) return {};
  if (::lstat(path.c_str(), &found) == 0 && S_ISLNK(found.st_mode))
    return "it is a symbolic link in a loop of links (or in a chain too long to follow), which names no file to write";
  return "a folder on its way is a symbolic link in a loop of links (or in a chain too long to follow)";
}

fs::path FolderOf(const fs::path& target) {
  fs::path folder = target.parent_path();
  return folder.empty() ? fs::path(".") : folder;
}

// Why a write through the link at path cannot make the file it names (target, not there): the
// folder it would lie in is missing. Empty when path is no link, or the file can be made.
std::string LinkTargetRefusal(const std::string& path, const std::string& target) {
  struct stat link {}, found {};
  if (target == path || ::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode) ||
      ::lstat(target.c_str(), &found) == 0)
    return {};
  const fs::path folder = FolderOf(fs::path(target));
  if (::stat(folder.c_str(), &found) == 0 && S_ISDIR(found.st_mode)) return {};
  return "it is a symbolic link to " + target + ", whose folder " + folder.string() + " does not exist";
}

// Why the system would refuse the rename of a temporary over the file at target, known before
// anything is written: in a folder where only a file's owner may replace it (the sticky bit of a
// shared folder), another user's file. A file of a set refused only at its rename would leave the
// files renamed before it beside the old ones. Empty where the rename may go on.
// Nor is a file marked immutable or append-only, for any user.
std::string RenameRefusal(const std::string& target) {
  struct stat file {}, folder {};
  if (::lstat(target.c_str(), &file) != 0 || !S_ISREG(file.st_mode) ||
      ::stat(FolderOf(fs::path(target)).c_str(), &folder) != 0)
    return {};
#ifdef __linux__
  const int fd = ::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);  // not an input: its flags asked
  if (fd >= 0) {
    int flags = 0;
    const bool asked = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    ::close(fd);
    if (asked && (flags & FS_IMMUTABLE_FL) != 0) return "it is marked immutable, so that no one may replace it";
    if (asked && (flags & FS_APPEND_FL) != 0) return "it is marked append-only, so that no one may replace it";
  }
#endif
  const uid_t user = ::geteuid();
  if ((folder.st_mode & S_ISVTX) == 0 || user == 0 || user == file.st_uid || user == folder.st_uid) return {};
  return "it belongs to another user, in a folder where only a file's owner may replace it";
}

// The mkstemp pattern of a temporary of target, NUL-ended: its process and machine in its name.
std::vector<char> TemporaryPattern(const fs::path& target) {
  const std::string pattern = (FolderOf(target) / (TemporaryPrefix(target.filename().string()) +
                                                   std::to_string(::getpid()) + "@" + HostMark() + ".XXXXXX"))
                                  .string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  return name;
}

void SyncFolder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);  // not an input: synced
  if (fd < 0) return;
  (void)Sync(fd);
  ::close(fd);
}

// A 64-bit hash of the bytes, eight at a time.
class ContentHash {
 public:
  void Add(const unsigned char* bytes, size_t count) {
    size_t i = 0;
    for (; i < count && filled_ != 0; ++i) AddByte(bytes[i]);
    // Whole words: the same little-endian word the bytes would fill one at a time.
    for (; i + 8 <= count; i += 8) {
      uint64_t word = 0;
      if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&word, bytes + i, 8);
      } else {
        for (int b = 7; b >= 0; --b) word = (word << 8) | bytes[i + static_cast<size_t>(b)];
      }
      hash_ = (hash_ ^ word) * 0x9E3779B97F4A7C15ull;
      hash_ ^= hash_ >> 29;
    }
    for (; i < count; ++i) AddByte(bytes[i]);
  }
  uint64_t Finish(uint64_t size) {
    if (filled_ != 0) Mix();
    uint64_t h = hash_ ^ size;
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    return h;
  }

 private:
  void AddByte(unsigned char byte) {
    word_ |= static_cast<uint64_t>(byte) << (8 * filled_);
    if (++filled_ == 8) Mix();
  }
  void Mix() {
    hash_ = (hash_ ^ word_) * 0x9E3779B97F4A7C15ull;
    hash_ ^= hash_ >> 29;
    word_ = 0;
    filled_ = 0;
  }
  uint64_t hash_ = 0x6A09E667F3BCC908ull;
  uint64_t word_ = 0;
  int filled_ = 0;
};

// The hash of a temporary taken while its writer writes it: the disk files writing it tell what
// the system has (IWrittenBytesListener), and a thread of its own reads those bytes from the page
// cache and hashes them, beside the writer's work. Finish gives the temporary's stamp when what
// was hashed is the file as it stands (one run after another from its start, never repositioned,
// as long as the file), else nothing (the caller reads the file back instead). The same thread
// starts the disk's writes of the bytes it has hashed, in steps, rather than the writer (that
// queuing costs the writer some milliseconds a step on ext4): the sync that follows then waits for
// the last step only.
class StreamedHash final : public IWrittenBytesListener {
 public:
  explicit StreamedHash(const std::string& temporary)
      : path_(temporary), fd_(::open(temporary.c_str(), O_RDONLY | O_CLOEXEC)) {  // not an input: hashed
    // Without a thread (none to be had, or no memory for it) nothing is hashed here: the caller
    // reads the file back instead.
    if (fd_ >= 0)
      (void)RunThreadBody([this] {
        thread_ = std::thread([this] {
          // What the hashing throws (no memory for its buffer) leaves the hash broken, and the
          // caller reads the file back.
          if (!RunThreadBody([this] { Hash(); })) return;
          const std::lock_guard lock(mutex_);
          broken_ = true;
        });
      });
  }
  ~StreamedHash() {
    Stop();
    if (fd_ >= 0) ::close(fd_);
  }
  StreamedHash(const StreamedHash&) = delete;
  StreamedHash& operator=(const StreamedHash&) = delete;

  void Written(const std::string& path, std::uint64_t offset, std::size_t count) override {
    if (path != path_) return;
    const std::lock_guard lock(mutex_);
    if (offset != end_) broken_ = true;
    end_ = offset + count;
    more_.notify_one();
  }
  void Repositioned(const std::string& path) override {
    if (path != path_) return;
    const std::lock_guard lock(mutex_);
    broken_ = true;
    more_.notify_one();
  }
  bool StartsWriteBack(const std::string& path) const override { return path == path_ && thread_.joinable(); }
  std::optional<FileStamp> Finish() {
    Stop();
    struct stat info {};
    if (fd_ < 0 || broken_ || ::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<uint64_t>(info.st_size) != hashed_ || info.st_size == 0)
      return std::nullopt;
    FileStamp stamp;
    stamp.size = hashed_;
    stamp.inode = static_cast<uint64_t>(info.st_ino);
    stamp.modifiedNs = static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    stamp.hash = hash_.Finish(hashed_);
    return stamp;
  }

 private:
  void Stop() {
    {
      const std::lock_guard lock(mutex_);
      done_ = true;
      more_.notify_one();
    }
    if (thread_.joinable()) thread_.join();
  }
  void Hash() {
    std::vector<unsigned char> buffer(1 << 20);
    std::unique_lock lock(mutex_);
    for (;;) {
      more_.wait(lock, [this] { return done_ || broken_ || end_ > hashed_; });
      if (broken_ || hashed_ == end_) return;  // done, or nothing more to hash
      const uint64_t end = end_;
      lock.unlock();
      uint64_t at = hashed_;
      bool read = true;
      while (at < end && read) {
        const size_t want = static_cast<size_t>(std::min<uint64_t>(end - at, buffer.size()));
        const ssize_t n = ::pread(fd_, buffer.data(), want, static_cast<off_t>(at));
        if (n < 0 && errno == EINTR) continue;
        read = n == static_cast<ssize_t>(want);
        if (read) {
          hash_.Add(buffer.data(), want);
          at += want;
        }
      }
      StartWriteBack(at);
      lock.lock();
      hashed_ = at;
      if (!read) broken_ = true;
    }
  }

  // The whole pages before `end` go to the disk once a step of them is there. Only a start: the
  // final sync waits for every byte and reports any failure.
  void StartWriteBack(uint64_t end) {
#ifdef __linux__
    constexpr uint64_t kStep = uint64_t{8} << 20;
    const uint64_t pages = end & ~uint64_t{4095};
    if (pages < writtenBack_ + kStep) return;
    (void)::sync_file_range(fd_, static_cast<off_t>(writtenBack_), static_cast<off_t>(pages - writtenBack_),
                            SYNC_FILE_RANGE_WRITE);
    writtenBack_ = pages;
#else
    (void)end;
#endif
  }

  const std::string path_;
  const int fd_;
  std::mutex mutex_;
  std::condition_variable more_;
  uint64_t end_ = 0;     // the end of the bytes the system has
  uint64_t hashed_ = 0;  // the end of those hashed
  uint64_t writtenBack_ = 0;  // the end of those sent to the disk (the hashing thread's alone)
  bool broken_ = false;
  bool done_ = false;
  ContentHash hash_;
  std::thread thread_;
};


// A process holding a folder's lock, as the system lists it.
struct LockHolder {
  long pid = 0;
  bool stopped = false;
  std::string startTime;  // clock ticks since boot, told apart from a later process of the same id
};

// The state and start time of a process from /proc/<pid>/stat; false when it is gone.
bool ProcessState(long pid, char& state, std::string& startTime) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");  // not an input: the system's table
  std::string text;
  if (!std::getline(in, text)) return false;
  const size_t close = text.rfind(')');  // the command name may hold blanks and parentheses
  if (close == std::string::npos) return false;
  // not the number rule: the table's fields are taken as words
  std::istringstream fields(text.substr(close + 1));
  std::string field;
  fields >> state;
  // Fields 4 to 21 pass; field 22 is the start time.
  for (int i = 4; i <= 22 && fields >> field; ++i)
    if (i == 22) startTime = field;
  return true;
}

// The processes the system lists as holding a lock on the open folder fd (/proc/locks), each
// once: a process may keep several read locks there, and the list, read while other locks come
// and go, may show one lock twice.
std::vector<LockHolder> FolderLockHolders(int fd) {
  std::vector<LockHolder> holders;
  struct stat info {};
  if (::fstat(fd, &info) != 0) return holders;
  char device[64];
  std::snprintf(device, sizeof device, "%02x:%02x:%llu", major(info.st_dev), minor(info.st_dev),
                static_cast<unsigned long long>(info.st_ino));
  std::ifstream locks("/proc/locks");  // not an input: the system's table
  for (std::string line; std::getline(locks, line);) {
    // not the number rule: the table's fields are taken as words, the pid by ProcessIdOf
    std::istringstream fields(line);
    std::string number, kind, mode, access, pid, where;
    fields >> number >> kind;
    if (kind == "->") continue;  // a waiter, not a holder
    fields >> mode >> access >> pid >> where;
    if (kind != "FLOCK" || where != device) continue;
    const std::optional<long> id = ProcessIdOf(pid);
    if (!id) continue;
    LockHolder holder;
    holder.pid = *id;
    if (holder.pid == static_cast<long>(::getpid())) continue;
    if (std::any_of(holders.begin(), holders.end(), [&](const LockHolder& h) { return h.pid == holder.pid; }))
      continue;
    char state = '?';
    if (!ProcessState(holder.pid, state, holder.startTime)) continue;
    holder.stopped = state == 'T' || state == 't';
    holders.push_back(holder);
  }
  return holders;
}

std::string DescribeHolders(const std::vector<LockHolder>& holders) {
  if (holders.empty()) return "another process";
  std::string text = holders.size() == 1 ? "process " : "processes ";
  for (size_t i = 0; i < holders.size(); ++i) {
    if (i != 0) text += ", ";
    text += std::to_string(holders[i].pid);
    if (!holders[i].startTime.empty()) text += " (started at tick " + holders[i].startTime + ")";
  }
  return text;
}
}  // namespace

std::string SafeWriteResult::Describe(const std::string& path) const {
  if (ok) return {};
  std::string text = "Unable to write " + (failed.empty() ? path : failed) + ": " + Reason();
  if (!written.empty()) {
    std::string names;
    for (size_t i = 0; i < written.size(); ++i)
      names += (i == 0 ? "" : i + 1 == written.size() ? " and " : ", ") + written[i];
    text += "; " + names + (written.size() == 1 ? " was" : " were") +
            " written already: the files written together are incomplete";
  }
  return text;
}

std::string SafeWriteResult::Reason() const {
  if (ok) return {};
  const std::string cause = error ? std::string(std::strerror(error.value())) : std::string();
  std::string reason;
  switch (stage) {
    case SafeWriteStage::createTemporary:
      reason = "no temporary file could be created in its folder" + (cause.empty() ? "" : ": " + cause);
      break;
    case SafeWriteStage::write:
      reason = !cause.empty() ? cause : this->reason.empty() ? "the data could not be written" : this->reason;
      break;
    case SafeWriteStage::flush: reason = cause.empty() ? "the data could not be flushed to disk" : cause; break;
    case SafeWriteStage::rename:
      reason = "the temporary file could not replace it" + (cause.empty() ? "" : ": " + cause);
      break;
    case SafeWriteStage::lock: reason = this->reason.empty() ? "its folder could not be locked" : this->reason; break;
    case SafeWriteStage::refused: reason = this->reason.empty() ? "it may not be replaced" : this->reason; break;
    case SafeWriteStage::none: reason = cause.empty() ? "unknown failure" : cause; break;
  }
  return reason;
}

// ---- PreparedWrite ----

PreparedWrite::PreparedWrite(PreparedWrite&& other) noexcept
    : result_(other.result_),
      temporary_(std::move(other.temporary_)),
      target_(std::move(other.target_)),
      requested_(std::move(other.requested_)),
      stamp_(other.stamp_) {
  other.temporary_.clear();
}

PreparedWrite& PreparedWrite::operator=(PreparedWrite&& other) noexcept {
  if (this != &other) {
    Abandon();
    result_ = other.result_;
    temporary_ = std::move(other.temporary_);
    target_ = std::move(other.target_);
    requested_ = std::move(other.requested_);
    stamp_ = other.stamp_;
    other.temporary_.clear();
  }
  return *this;
}

PreparedWrite::~PreparedWrite() { Abandon(); }

void PreparedWrite::Abandon() {
  if (temporary_.empty()) return;
  kw::platform::ForgetFileRead(temporary_);
  std::error_code ignored;
  fs::remove(temporary_, ignored);
  temporary_.clear();
}

SafeWriteResult PreparedWrite::Commit() {
  const SafeWriteResult result = Rename();
  if (result.ok && !target_.empty()) SyncFolder(FolderOf(fs::path(target_)));
  return result;
}

SafeWriteResult PreparedWrite::Rename() {
  if (!result_.ok) return result_;
  if (temporary_.empty()) return result_;  // written in place
  if (Faulted(SafeWriteStage::rename, target_)) {
    Abandon();
    return result_ = Failure(SafeWriteStage::rename, FaultError(EACCES));
  }
  const bool replacing = IsRegularFile(target_);
  // A temporary read back to check it (a MAT file) is no file read for the work once it is the target.
  kw::platform::ForgetFileRead(temporary_);
  if (std::rename(temporary_.c_str(), target_.c_str()) != 0) {
    const int error = errno;
    Abandon();
    return result_ = Failure(SafeWriteStage::rename, error);
  }
  temporary_.clear();
  // A file now lies under the target's name that no kept identity knows.
  ForgetPathIdentities();
  // A file the program read and has now written back is known as written.
  kw::platform::NoteFileWrittenBack(target_);
  const bool replacedTold = replacing && t_replacedCall != nullptr && *t_replacedCall;
  const bool writtenTold = t_writtenWatcher != nullptr && t_writtenWatcher->watcher_;
  if (replacedTold || writtenTold) {
    std::error_code error;
    const fs::path absolute = fs::absolute(fs::path(target_), error);
    const std::string path = error ? target_ : absolute.lexically_normal().string();
    if (replacedTold) (*t_replacedCall)(path);
    if (writtenTold) t_writtenWatcher->watcher_(path);
  }
  return result_;
}

ScopedWrittenFileWatcher::ScopedWrittenFileWatcher(std::function<void(const std::string& path)> watcher)
    : watcher_(std::move(watcher)), previous_(t_writtenWatcher) {
  t_writtenWatcher = this;
}

ScopedWrittenFileWatcher::~ScopedWrittenFileWatcher() { t_writtenWatcher = previous_; }

ScopedReplacedFileWatcher::ScopedReplacedFileWatcher(std::function<void(const std::string& path)> watcher)
    : watcher_(std::move(watcher)), previous_(t_replacedWatcher) {
  t_replacedWatcher = this;
  t_replacedCall = &watcher_;
}

ScopedReplacedFileWatcher::~ScopedReplacedFileWatcher() {
  t_replacedWatcher = previous_;
  t_replacedCall = previous_ != nullptr ? &previous_->watcher_ : nullptr;
}

ScopedWriteGuard::ScopedWriteGuard(std::function<std::string(const std::string& path)> guard)
    : guard_(std::move(guard)), previous_(t_writeGuard) {
  t_writeGuard = this;
}

ScopedWriteGuard::~ScopedWriteGuard() { t_writeGuard = previous_; }

ScopedWriteBack::ScopedWriteBack(std::string path) : path_(std::move(path)), previous_(t_writeBack) {
  t_writeBack = this;
}

ScopedWriteBack::~ScopedWriteBack() { t_writeBack = previous_; }

ScopedWriteRefusal::ScopedWriteRefusal(std::string path, std::string reason)
    : path_(std::move(path)), reason_(std::move(reason)), previous_(t_writeRefusal) {
  t_writeRefusal = this;
}

ScopedWriteRefusal::~ScopedWriteRefusal() { t_writeRefusal = previous_; }

bool SameFileOnDisk(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return false;
  struct stat first {}, second {};
  const bool firstFound = ::stat(a.c_str(), &first) == 0, secondFound = ::stat(b.c_str(), &second) == 0;
  if (firstFound && secondFound) return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
  if (firstFound || secondFound) return false;
  std::error_code error;
  const fs::path absoluteA = fs::absolute(fs::path(a), error).lexically_normal();
  if (error) return false;
  const fs::path absoluteB = fs::absolute(fs::path(b), error).lexically_normal();
  return !error && absoluteA == absoluteB;
}

bool WriteGuardInstalled() { return t_writeGuard != nullptr; }

namespace {
std::mutex g_processGuardLock;
std::shared_ptr<const std::function<std::string(const std::string&)>> g_processGuard;
}  // namespace

void SetProcessWriteGuard(std::function<std::string(const std::string& path)> guard) {
  auto installed = guard ? std::make_shared<const std::function<std::string(const std::string&)>>(std::move(guard))
                         : nullptr;
  const std::lock_guard<std::mutex> hold(g_processGuardLock);
  g_processGuard = std::move(installed);
}

std::string WriteGuardRefusal(const std::string& path) {
  for (const ScopedWriteRefusal* refusal = t_writeRefusal; refusal != nullptr; refusal = refusal->previous_)
    if (SameFileOnDisk(refusal->path_, path)) return refusal->reason_;
  std::shared_ptr<const std::function<std::string(const std::string&)>> process;
  if (t_writeGuard == nullptr) {
    const std::lock_guard<std::mutex> hold(g_processGuardLock);
    process = g_processGuard;
  }
  const std::function<std::string(const std::string&)>* guard =
      t_writeGuard != nullptr ? &t_writeGuard->guard_ : process.get();
  if (guard == nullptr || !*guard) return {};
  return (*guard)(path);
}

bool IsWriteBack(const std::string& path) {
  if (t_writeBack == nullptr || path.empty()) return false;
  const std::string name = kw::platform::FileNameOf(path);
  for (const ScopedWriteBack* back = t_writeBack; back != nullptr; back = back->previous_)
    if (!back->path_.empty() && kw::platform::FileNameOf(back->path_) == name) return true;
  return false;
}

std::string WrittenBesideRefusal(const std::string& named, const std::string& path) {
  struct stat link {};
  if (path.empty() || ::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return {};
  std::string reached = Resolved(path);
  if (reached == path) {
    // A link to nothing: its text says where it points.
    std::error_code error;
    reached = fs::read_symlink(fs::path(path), error).string();
  }
  return "it is a symbolic link to " + reached + ", and a file written beside " + named +
         " is written in its own place, never through a link";
}

std::string WrittenBesidePath(const std::string& named, const std::string& path) {
  struct stat found {};
  if (named.empty() || path.empty() || named == path || ::lstat(named.c_str(), &found) != 0 || !S_ISLNK(found.st_mode))
    return path;
  const std::string reached = Resolved(named);
  if (reached == named) return path;  // a loop of links names no file (its write is refused)
  std::error_code error;
  const fs::path given = fs::absolute(fs::path(named), error).lexically_normal();
  const fs::path beside = fs::absolute(fs::path(path), error).lexically_normal();
  if (error || given.parent_path() != beside.parent_path()) return path;  // placed elsewhere on purpose
  const std::string link = given.filename().string(), own = beside.filename().string();
  const fs::path target(reached);
  const std::string reachedName = target.filename().string();
  size_t shared = 0;
  while (shared < link.size() && shared < own.size() && link[shared] == own[shared]) ++shared;
  const std::string ending = link.substr(shared);
  std::string name = own;
  if (reachedName.size() >= ending.size() &&
      reachedName.compare(reachedName.size() - ending.size(), ending.size(), ending) == 0) {
    name = reachedName.substr(0, reachedName.size() - ending.size()) + own.substr(shared);
  } else {
    // A name made before the link's (V1walk.6d of Rwalk.6d): the link's start past what the two
    // names end with, replaced by path's.
    size_t tail = 0;
    while (tail < link.size() - shared && tail < own.size() - shared &&
           link[link.size() - 1 - tail] == own[own.size() - 1 - tail])
      ++tail;
    const std::string start = link.substr(0, link.size() - tail);
    if (tail > 0 && reachedName.compare(0, start.size(), start) == 0)
      name = own.substr(0, own.size() - tail) + reachedName.substr(start.size());
  }
  return (target.parent_path() / name).string();
}

CompanionFile CompanionOf(const std::string& named, const std::string& path) {
  CompanionFile found;
  found.path = WrittenBesidePath(named, path);
  if (found.path == path) return found;
  std::error_code error;
  if (!fs::exists(fs::symlink_status(fs::path(path), error))) return found;
  // The file of that name beside the link may itself be a link to the one taken.
  if (!fs::equivalent(fs::path(path), fs::path(found.path), error) || error) found.stale = path;
  return found;
}

std::string StaleCompanionNote(const std::string& named, const CompanionFile& companion, std::string_view what) {
  if (companion.stale.empty()) return {};
  std::error_code error;
  const std::string reached = Resolved(named);
  const std::string why = "it is not the " + std::string(what) + " of " + reached + ", the file the link " + named +
                          " names, which is ";
  return fs::exists(fs::path(companion.path), error)
             ? companion.stale + " was not read: " + why + companion.path + " beside it (read in its place)"
             : companion.stale + " was not read: " + why + companion.path + " beside it (there is none)";
}

PreparedWrite PrepareSafeWrite(const std::string& path, const std::function<bool(const std::string&)>& write,
                               bool stamp, const std::function<void(const PreparedWrite&)>& whileSyncing) {
  return PreparedWrite::Prepare(path, write, stamp, whileSyncing, {});
}

PreparedWrite PrepareSafeWriteBeside(const std::string& named, const std::string& path,
                                     const std::function<bool(const std::string&)>& write) {
  return PreparedWrite::Prepare(path, write, false, {}, named.empty() ? path : named);
}

ScopedWrittenBeside::ScopedWrittenBeside(std::string named) : named_(std::move(named)), previous_(t_writtenBeside) {
  t_writtenBeside = this;
}

ScopedWrittenBeside::~ScopedWrittenBeside() { t_writtenBeside = previous_; }

namespace {
// What a safe write of path (written beside the file beside, when given) refuses before anything
// is written: success lets it go on. target becomes the file it replaces; direct says path is a
// device or a pipe, written where it is.
SafeWriteResult RefusalBeforeWriting(const std::string& path, const std::string& beside, std::string& target,
                                     bool& direct) {
  target = path;
  direct = false;
  auto refused = [](int error, std::string reason) {
    SafeWriteResult result = Failure(SafeWriteStage::refused, error);
    result.reason = std::move(reason);
    return result;
  };
  if (path.empty()) return Failure(SafeWriteStage::createTemporary, ENOENT);
  if (std::string refusal = WriteGuardRefusal(path); !refusal.empty()) return refused(0, std::move(refusal));
  if (std::string refusal = LinkLoopRefusal(path); !refusal.empty()) return refused(ELOOP, std::move(refusal));
  if (!beside.empty()) {
    if (std::string refusal = WrittenBesideRefusal(beside, path); !refusal.empty())
      return refused(ELOOP, std::move(refusal));
  }
  struct stat found {};
  if (::stat(path.c_str(), &found) == 0 && !S_ISREG(found.st_mode)) {
    // A device, pipe or folder is written as it is, never replaced by a regular file.
    if (S_ISDIR(found.st_mode)) return refused(EISDIR, "it is a folder");
    direct = true;
    return Success();
  }
  // A file the user may not write is not replaced either, as the system refuses to write it
  // (a rename over it would pass: only its folder is asked).
  if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES &&
      ::stat(path.c_str(), &found) == 0)
    return refused(EACCES, std::string(std::strerror(EACCES)) + " (the file is write-protected)");
  // A link is followed: the file it names is replaced, the link stays. A file written beside
  // another is replaced where it stands (a link put there meanwhile is replaced, not followed).
  target = beside.empty() ? Resolved(path) : path;
  if (std::string refusal = LinkTargetRefusal(path, target); !refusal.empty()) return refused(ENOENT, std::move(refusal));
  if (std::string refusal = RenameRefusal(target); !refusal.empty()) return refused(EPERM, std::move(refusal));
  // A name no folder entry can hold is refused before anything is written: its temporary could be
  // made, but never renamed to it, after the other files of a set were.
  if (fs::path(target).filename().string().size() > kLongestEntryName)
    return Failure(SafeWriteStage::createTemporary, ENAMETOOLONG);
  return Success();
}
}  // namespace

SafeWriteResult SafeWriteRefusal(const std::string& path) {
  std::string target;
  bool direct = false;
  return RefusalBeforeWriting(path, {}, target, direct);
}

SafeWriteResult PlannedLinkRefusal(const PlannedFile& file) {
  struct stat found {};
  const bool link = !file.path.empty() && ::lstat(file.path.c_str(), &found) == 0 && S_ISLNK(found.st_mode);
  // A link where a file is written beside another: the write's own refusal (the guard's first).
  if (link && !file.beside.empty()) {
    std::string target;
    bool direct = false;
    if (SafeWriteResult refusal = RefusalBeforeWriting(file.path, file.beside, target, direct); !refusal) return refusal;
  }
  if (SafeWriteResult refusal = SafeWriteRefusal(file.path); !refusal && refusal.error.value() == ELOOP) return refusal;
  return Success();
}

PreparedWrite PreparedWrite::Prepare(const std::string& asked, const std::function<bool(const std::string&)>& write,
                                     bool stamp, const std::function<void(const PreparedWrite&)>& whileSyncing,
                                     const std::string& besideGiven) {
  const std::string beside =
      !besideGiven.empty() || t_writtenBeside == nullptr
          ? besideGiven
          : (t_writtenBeside->named_.empty() ? asked : t_writtenBeside->named_);
  // A file written beside another is asked of the guard, refused and written in its own place.
  const std::string path = beside.empty() ? asked : WrittenBesidePath(beside, asked);
  PreparedWrite prepared;
  prepared.target_ = path;
  prepared.requested_ = path;
  bool direct = false;
  prepared.result_ = RefusalBeforeWriting(path, beside, prepared.target_, direct);
  if (!prepared.result_) return prepared;
  if (direct) {
    // A pipe is written only while a program reads it (the open would wait for one for ever);
    // the probe stays open so that the reader sees no end before the bytes.
    struct stat found {};
    int probe = -1;
    if (::stat(path.c_str(), &found) == 0 && S_ISFIFO(found.st_mode)) {
      probe = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (probe < 0) {
        prepared.result_ = Failure(SafeWriteStage::refused, errno);
        prepared.result_.reason = errno == ENXIO ? "it is a pipe that no program reads" : std::strerror(errno);
        return prepared;
      }
    }
    errno = 0;
    const bool written = write(path);
    const int error = errno;
    if (probe >= 0) ::close(probe);
    if (!written || Faulted(SafeWriteStage::write, path)) {
      prepared.result_ = Failure(SafeWriteStage::write, written ? FaultError(0) : error);
      return prepared;
    }
    prepared.result_ = Success();
    return prepared;
  }
  prepared.result_ = SafeWriteResult{};  // no success until the temporary is written and synced
  const fs::path target(prepared.target_);
  RemoveDeadTemporaries(prepared.target_);
  std::vector<char> name = TemporaryPattern(target);
  if (Faulted(SafeWriteStage::createTemporary, prepared.target_)) {
    prepared.result_ = Failure(SafeWriteStage::createTemporary, FaultError(EACCES));
    return prepared;
  }
  const int fd = mkstemp(name.data());
  if (fd < 0) {
    prepared.result_ = Failure(SafeWriteStage::createTemporary, errno);
    return prepared;
  }
  ::close(fd);
  prepared.temporary_ = name.data();
  auto fail = [&](SafeWriteStage stage, int error) {
    prepared.Abandon();
    prepared.result_ = Failure(stage, error);
    return std::move(prepared);
  };

  // Asked for a stamp, the temporary is hashed while it is written.
  std::optional<StreamedHash> streamed;
  std::optional<ScopedWrittenBytesListener> listening;
  if (stamp) {
    streamed.emplace(prepared.temporary_);
    listening.emplace(*streamed);
  }
  errno = 0;
  const bool written = write(prepared.temporary_);
  const int writeError = errno;
  listening.reset();
  const std::optional<FileStamp> streamedStamp = streamed && written ? streamed->Finish() : std::nullopt;
  streamed.reset();
  if (!written) return fail(SafeWriteStage::write, writeError);
  if (Faulted(SafeWriteStage::write, prepared.target_)) return fail(SafeWriteStage::write, FaultError(0));

  struct stat existing {};
  const bool replacing = ::stat(prepared.target_.c_str(), &existing) == 0;
  const mode_t mode = replacing ? (existing.st_mode & 07777) : DefaultMode();
  const int sync = ::open(prepared.temporary_.c_str(), O_RDONLY | O_CLOEXEC);  // not an input: synced
  if (sync < 0) return fail(SafeWriteStage::flush, errno);
  bool synced = false;
  int syncError = 0;
  const auto syncNow = [&] {
    // The replaced file's owner and group, where the process may give them (its group alone
    // otherwise); the permissions after them, as a change of owner clears some.
    if (replacing && ::fchown(sync, existing.st_uid, existing.st_gid) != 0)
      (void)::fchown(sync, static_cast<uid_t>(-1), existing.st_gid);
    synced = ::fchmod(sync, mode) == 0 && Sync(sync) == 0;
    syncError = errno;
  };
  if (stamp || whileSyncing) {
    // The bytes are final: while the system writes them out, their hash is taken from the page
    // cache and the caller prepares what is committed with them.
    // Without a thread for it (none to be had, or no memory for one) the sync is made here first.
    std::thread syncing;
    if (RunThreadBody([&] { syncing = std::thread(syncNow); })) syncNow();
    try {
      if (stamp) prepared.stamp_ = streamedStamp ? streamedStamp : StampFile(prepared.temporary_, true, true);
      if (whileSyncing) whileSyncing(prepared);
    } catch (...) {
      // The sync is waited for and its descriptor closed; the temporary goes with `prepared`.
      if (syncing.joinable()) syncing.join();
      ::close(sync);
      throw;
    }
    if (syncing.joinable()) syncing.join();
  } else {
    syncNow();
  }
  ::close(sync);
  if (!synced) return fail(SafeWriteStage::flush, syncError);
  if (Faulted(SafeWriteStage::flush, prepared.target_)) return fail(SafeWriteStage::flush, FaultError(EIO));
  prepared.result_ = Success();
  return prepared;
}

SafeWriteResult SafeWriteFile(const std::string& path, const std::function<bool(const std::string&)>& write) {
  PreparedWrite prepared = PrepareSafeWrite(path, write);
  if (!prepared) return prepared.Result();
  return prepared.Commit();
}

namespace {
std::function<bool(const std::string&)> BytesWriter(std::string_view bytes) {
  return [bytes](const std::string& temporary) {
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = WriteAll(fd, bytes);
    const int error = errno;
    const bool closed = ::close(fd) == 0;
    if (!ok) errno = error;
    return closed && ok;
  };
}
}  // namespace

SafeWriteResult SafeWriteBytes(const std::string& path, std::string_view bytes) {
  return SafeWriteFile(path, BytesWriter(bytes));
}

PreparedWrite PrepareSafeWriteBytes(const std::string& path, std::string_view bytes) {
  return PrepareSafeWrite(path, BytesWriter(bytes));
}

PreparedWrite PrepareSafeWriteBytesBeside(const std::string& named, const std::string& path, std::string_view bytes) {
  return PrepareSafeWriteBeside(named, path, BytesWriter(bytes));
}

SafeWriteResult CommitTogether(std::initializer_list<PreparedWrite*> writes) {
  return CommitTogether(std::vector<PreparedWrite*>(writes));
}

SafeWriteResult CommitTogether(std::initializer_list<PreparedWrite*> writes, const std::function<std::string()>& check) {
  return CommitTogether(std::vector<PreparedWrite*>(writes), check);
}

std::string SafeWriteTarget(const std::string& path) { return Resolved(path); }

std::string LinkReplacementNote(const std::string& path) {
  struct stat link {};
  if (path.empty() || ::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return {};
  const std::string target = Resolved(path);
  if (target == path) return {};
  return path + " is a symbolic link: the file replaced is " + target + ".";
}

std::string CreateSafeWriteTemporary(const std::string& path, std::error_code& error, std::string* reason) {
  error.clear();
  if (std::string refusal = LinkLoopRefusal(path); !refusal.empty()) {
    error = std::error_code(ELOOP, std::generic_category());
    if (reason != nullptr) *reason = std::move(refusal);
    return {};
  }
  const fs::path target(Resolved(path));
  if (target.filename().string().size() > kLongestEntryName) {
    error = std::error_code(ENAMETOOLONG, std::generic_category());
    return {};
  }
  RemoveDeadTemporaries(target.string());
  std::vector<char> name = TemporaryPattern(target);
  const int fd = mkstemp(name.data());
  if (fd < 0) {
    error = std::error_code(errno, std::generic_category());
    return {};
  }
  ::close(fd);
  return name.data();
}

namespace {
// The name a rename of the write replaces, its folder's links and steps resolved (the name itself
// is not followed: a link there is what the write already resolved).
std::string RenamedName(const std::string& target) {
  std::error_code error;
  const fs::path absolute = fs::absolute(fs::path(target), error).lexically_normal();
  if (error) return target;
  const fs::path folder = fs::canonical(absolute.parent_path(), error);
  return error ? absolute.string() : (folder / absolute.filename()).string();
}

// "<a> and <b> reach one file, which cannot hold both" for the first two of the (requested,
// resolved target) names that would replace one file; empty when each replaces its own.
std::string SharedTargetRefusal(const std::vector<std::pair<std::string, std::string>>& requestedAndTarget) {
  std::vector<std::pair<std::string, const std::string*>> names;
  for (const auto& [requested, target] : requestedAndTarget) {
    const std::string name = RenamedName(target);
    for (const auto& [other, earlier] : names)
      if (other == name) return *earlier + " and " + requested + " reach one file, which cannot hold both";
    names.emplace_back(name, &requested);
  }
  return {};
}

std::string SharedTargetRefusal(const std::vector<PreparedWrite*>& writes) {
  std::vector<std::pair<std::string, std::string>> named;
  for (const PreparedWrite* write : writes) {
    if (!write->Result().ok || write->TemporaryPath().empty()) continue;  // nothing left to rename
    named.emplace_back(write->RequestedPath(), write->TargetPath());
  }
  return SharedTargetRefusal(named);
}
}  // namespace

std::string FilesReachingOneFile(const std::vector<std::string>& paths) {
  std::vector<std::pair<std::string, std::string>> named;
  for (const std::string& path : paths) named.emplace_back(path, SafeWriteTarget(path));
  return SharedTargetRefusal(named);
}

SafeWriteResult CommitTogether(const std::vector<PreparedWrite*>& writes, const std::function<std::string()>& check) {
  if (writes.empty()) return Success();
  if (std::string refusal = SharedTargetRefusal(writes); !refusal.empty()) {
    for (PreparedWrite* write : writes) write->Abandon();
    SafeWriteResult refused = Failure(SafeWriteStage::refused);
    refused.reason = std::move(refusal);
    return refused;
  }
  const FolderLock lock(writes.front()->TargetPath(), true);
  if (!lock.Held()) {
    for (PreparedWrite* write : writes) write->Abandon();
    return lock.Failure();
  }
  if (check) {
    if (std::string refusal = check(); !refusal.empty()) {
      for (PreparedWrite* write : writes) write->Abandon();
      SafeWriteResult refused = Failure(SafeWriteStage::refused);
      refused.reason = std::move(refusal);
      return refused;
    }
  }
  SafeWriteResult result = Success();
  bool renamed = false;
  size_t done = 0;
  std::vector<std::string> written;
  for (PreparedWrite* write : writes) {
    if (!result.ok) {
      write->Abandon();
      continue;
    }
    if (renamed)
      if (void (*hook)() = g_betweenRenames.load()) hook();
    if (void (*step)(size_t) = g_commitStep.load()) step(done);
    result = write->Rename();
    renamed = renamed || (result.ok && !write->TargetPath().empty());
    if (result.ok) {
      written.push_back(write->RequestedPath());
      ++done;
    } else if (writes.size() > 1) {
      result.failed = write->RequestedPath();
      result.written = written;
    }
  }
  if (result.ok)
    if (void (*step)(size_t) = g_commitStep.load()) step(done);
  // One sync of each folder renamed into, after the last rename.
  std::vector<fs::path> folders;
  for (PreparedWrite* write : writes) {
    if (write->TargetPath().empty()) continue;
    const fs::path folder = FolderOf(fs::path(write->TargetPath()));
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
  }
  if (renamed)
    for (const fs::path& folder : folders) SyncFolder(folder);
  return result;
}

// ---- FolderLock ----

FolderLock::FolderLock(const std::string& fileInFolder, bool exclusive) {
  const fs::path folder = FolderOf(fs::path(fileInFolder));
  fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);  // not an input: locked
  if (fd_ < 0) return;
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  Clock::time_point lastLook = start;
  std::optional<Clock::time_point> stoppedSince;
  std::vector<LockHolder> holders;
  for (;;) {
    if (::flock(fd_, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0) return;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) {
      ::close(fd_);  // a folder that cannot be locked (a network share) goes unlocked
      fd_ = -1;
      return;
    }
    const Clock::time_point now = Clock::now();
    if (now - lastLook >= std::chrono::milliseconds(50) || holders.empty()) {
      lastLook = now;
      // The system's list, read while other locks come and go, may miss the holders: a look that
      // finds none keeps what the last one found.
      std::vector<LockHolder> seen = FolderLockHolders(fd_);
      if (!seen.empty()) {
        holders = std::move(seen);
        const bool allStopped =
            std::all_of(holders.begin(), holders.end(), [](const LockHolder& h) { return h.stopped; });
        if (!allStopped) stoppedSince.reset();
        else if (!stoppedSince) stoppedSince = now;
      }
    }
    const bool stoppedTooLong = stoppedSince && now - *stoppedSince >= std::chrono::milliseconds(kFolderLockStoppedWaitMs);
    if (stoppedTooLong || now - start >= std::chrono::milliseconds(kFolderLockWaitMs)) {
      refusal_ = "the folder lock of " + folder.string() + " is held by " + DescribeHolders(holders) +
                 (stoppedTooLong ? ", which is stopped" : ", which has kept it for " +
                                                              std::to_string(kFolderLockWaitMs / 1000) + " s");
      ::close(fd_);
      fd_ = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

SafeWriteResult FolderLock::Failure() const {
  SafeWriteResult result;
  result.stage = SafeWriteStage::lock;
  result.reason = refusal_;
  return result;
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);  // closing the last descriptor releases the lock
}

// ---- Temporaries ----

namespace {
// The temporary a file name is, or nothing: "." + a target's name + ".kw" + <pid>@<8 hex
// digits>.<6 characters>. prefix, when not empty, is the one target's ".<name>.kw".
std::optional<SafeWriteTemporary> AsTemporary(const fs::path& path, const std::string& prefix) {
  const std::string name = path.filename().string();
  constexpr size_t kTail = 1 + 8 + 1 + 6;  // "@" host "." six characters
  size_t restAt = 0;
  if (!prefix.empty()) {
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    restAt = prefix.size();
  } else {
    // The last ".kw" that a run of digits and the tail follow; the target's name is not empty.
    if (name.size() < 2 + 3 + 1 + kTail || name[0] != '.') return std::nullopt;
    const size_t at = name.size() - kTail;
    if (name[at] != '@') return std::nullopt;
    size_t digits = at;
    while (digits > 0 && name[digits - 1] >= '0' && name[digits - 1] <= '9') --digits;
    if (digits < 5 || name.compare(digits - 3, 3, ".kw") != 0) return std::nullopt;
    restAt = digits;
  }
  const std::string_view rest = std::string_view(name).substr(restAt);
  const size_t at = rest.find('@');
  if (at == std::string_view::npos || rest.size() != at + kTail || rest[at + 9] != '.') return std::nullopt;
  const std::optional<long> pid = ProcessIdOf(rest.substr(0, at));
  if (!pid) return std::nullopt;
  for (char c : rest.substr(at + 1, 8))
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return std::nullopt;
  SafeWriteTemporary temporary;
  temporary.path = path.string();
  temporary.target = (path.parent_path() / name.substr(1, restAt - 1 - 3)).string();
  temporary.pid = *pid;
  temporary.thisHost = rest.substr(at + 1, 8) == HostMark();
  temporary.live = !temporary.thisHost || ProcessRuns(temporary.pid);
  return temporary;
}

std::vector<SafeWriteTemporary> TemporariesIn(const fs::path& folder, const std::string& prefix) {
  std::vector<SafeWriteTemporary> found;
  std::vector<std::string> longNames;  // the folder's names too long for a temporary to hold whole
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (std::optional<SafeWriteTemporary> temporary = AsTemporary(it->path(), prefix)) {
      found.push_back(std::move(*temporary));
    } else if (prefix.empty()) {
      const std::string name = it->path().filename().string();
      if (!NameHeldWhole(name)) longNames.push_back(name);
    }
  }
  // A temporary that holds its target's name by start and hash is of the file of the folder whose
  // name gives them.
  for (SafeWriteTemporary& temporary : found) {
    const std::string held = "." + fs::path(temporary.target).filename().string() + ".kw";
    for (const std::string& name : longNames)
      if (TemporaryPrefix(name) == held) temporary.target = (folder / name).string();
  }
  return found;
}

size_t RemoveDead(const std::vector<SafeWriteTemporary>& temporaries) {
  size_t removed = 0;
  for (const SafeWriteTemporary& temporary : temporaries) {
    if (temporary.live) continue;
    std::error_code error;
    if (fs::remove(temporary.path, error)) ++removed;
  }
  return removed;
}
}  // namespace

std::vector<SafeWriteTemporary> FindSafeWriteTemporaries(const std::string& target) {
  const fs::path path(target);
  std::vector<SafeWriteTemporary> found = TemporariesIn(FolderOf(path), TemporaryPrefix(path.filename().string()));
  // Their target is this one, whatever their names hold of it.
  for (SafeWriteTemporary& temporary : found) temporary.target = (FolderOf(path) / path.filename()).string();
  return found;
}

size_t RemoveDeadTemporaries(const std::string& target) { return RemoveDead(FindSafeWriteTemporaries(target)); }

std::vector<SafeWriteTemporary> FindSafeWriteTemporariesInFolder(const std::string& folder) {
  return TemporariesIn(folder.empty() ? fs::path(".") : fs::path(folder), std::string());
}

size_t RemoveDeadTemporariesInFolder(const std::string& folder) {
  return RemoveDead(FindSafeWriteTemporariesInFolder(folder));
}

SafeWriteResult CommitDeadTemporary(const SafeWriteTemporary& temporary) {
  const auto refused = [&temporary](const std::string& why) {
    SafeWriteResult result = Failure(SafeWriteStage::refused);
    result.reason = "the temporary " + temporary.path + " " + why;
    return result;
  };
  const fs::path path(temporary.path), target(temporary.target);
  // Named as a temporary of the target, in its folder, by a process of this machine that has ended.
  const std::optional<SafeWriteTemporary> named =
      FolderOf(path) == FolderOf(target) ? AsTemporary(path, TemporaryPrefix(target.filename().string()))
                                         : std::nullopt;
  if (!named) return refused("is not one of " + temporary.target);
  if (named->live) return refused("is of a process that runs, or of another machine");
  // A link in its place is not followed; a file of another user, or one with another name too,
  // is no file this program's save left.
  const int fd = ::open(temporary.path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);  // not an input: synced
  if (fd < 0) return errno == ELOOP ? refused("is a symbolic link") : Failure(SafeWriteStage::flush, errno);
  struct stat info {};
  std::string why;
  if (::fstat(fd, &info) != 0) why = std::string("cannot be looked at: ") + std::strerror(errno);
  else if (!S_ISREG(info.st_mode)) why = "is not a regular file";
  else if (info.st_uid != ::geteuid()) why = "belongs to another user";
  else if (info.st_nlink != 1) why = "has other names (hard links)";
  if (!why.empty()) {
    ::close(fd);
    return refused(why);
  }
  const bool synced = Sync(fd) == 0;
  const int syncError = errno;
  ::close(fd);
  if (!synced) return Failure(SafeWriteStage::flush, syncError);
  if (std::rename(temporary.path.c_str(), temporary.target.c_str()) != 0) return Failure(SafeWriteStage::rename, errno);
  ForgetPathIdentities();
  SyncFolder(FolderOf(target));
  return Success();
}

// ---- Stamps ----

std::optional<FileStamp> StampFile(const std::string& path, bool withHash, bool ownTemporary) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);  // not an input: hashed
  if (fd < 0) return std::nullopt;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  FileStamp stamp;
  stamp.size = static_cast<uint64_t>(info.st_size);
  stamp.inode = static_cast<uint64_t>(info.st_ino);
  stamp.modifiedNs = static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
  if (withHash && ownTemporary && info.st_size > 0) {
    // From the pages the system holds already, without copying them (a file just written is all
    // in memory); read in pieces where the file cannot be mapped.
    const auto length = static_cast<size_t>(info.st_size);
    // Mapped whole at once (MAP_POPULATE): one walk over the page cache instead of a fault a page.
    void* mapped = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    if (mapped != MAP_FAILED) {
      ContentHash hash;
      hash.Add(static_cast<const unsigned char*>(mapped), length);
      ::munmap(mapped, length);
      ::close(fd);
      stamp.hash = hash.Finish(stamp.size);
      return stamp;
    }
  }
  if (withHash) {
    ContentHash hash;
    std::vector<unsigned char> buffer(1 << 16);
    uint64_t total = 0;
    for (;;) {
      const ssize_t n = ::read(fd, buffer.data(), buffer.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        ::close(fd);
        return std::nullopt;
      }
      if (n == 0) break;
      hash.Add(buffer.data(), static_cast<size_t>(n));
      total += static_cast<uint64_t>(n);
    }
    stamp.size = total;
    stamp.hash = hash.Finish(total);
  }
  ::close(fd);
  return stamp;
}

bool FileMatchesStamp(const std::string& path, const FileStamp& stamp) {
  const std::optional<FileStamp> quick = StampFile(path, false);
  if (!quick || quick->size != stamp.size) return false;
  if (quick->inode == stamp.inode && quick->modifiedNs == stamp.modifiedNs) return true;
  const std::optional<FileStamp> full = StampFile(path, true);
  return full && full->size == stamp.size && full->hash == stamp.hash;
}

void SetBetweenRenamesHook(void (*hook)()) { g_betweenRenames.store(hook); }

void SetCommitStepHook(void (*hook)(size_t)) { g_commitStep.store(hook); }

uint64_t ContentHashOf(std::string_view bytes) {
  ContentHash hash;
  hash.Add(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  return hash.Finish(bytes.size());
}

std::string ContentHashText(std::string_view bytes) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(ContentHashOf(bytes)));
  return text;
}

uint64_t SafeWriteSyncCount() { return g_syncs.load(); }

void InjectSafeWriteFault(SafeWriteStage stage, int error, const std::string& targetSuffix) {
  FaultSuffix() = targetSuffix;
  g_faultError.store(error);
  g_fault.store(stage);
}

}  // namespace kw::core
