#include "core/safe_write.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace kw::core {
namespace {

namespace fs = std::filesystem;

std::atomic<SafeWriteStage> g_fault{SafeWriteStage::none};
std::atomic<int> g_faultError{0};

bool Faulted(SafeWriteStage stage) { return g_fault.load() == stage; }

thread_local ScopedReplacedFileWatcher* t_replacedWatcher = nullptr;
thread_local std::function<void(const std::string&)>* t_replacedCall = nullptr;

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
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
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

// ".<name>.kw" : what every temporary of the target's name begins with.
std::string TemporaryPrefix(const std::string& fileName) { return "." + fileName + ".kw"; }

bool AllDigits(std::string_view text) {
  if (text.empty() || text.size() > 10) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

bool ProcessRuns(long pid) {
  if (pid <= 0) return false;
  if (pid == static_cast<long>(::getpid())) return true;
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// The file a link at path names (path itself when it is no link).
std::string Resolved(const std::string& path) {
  struct stat link {};
  if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    if (char* real = ::realpath(path.c_str(), nullptr)) {
      std::string resolved = real;
      std::free(real);
      return resolved;
    }
  }
  return path;
}

fs::path FolderOf(const fs::path& target) {
  fs::path folder = target.parent_path();
  return folder.empty() ? fs::path(".") : folder;
}

void SyncFolder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)::fsync(fd);
  ::close(fd);
}

// A 64-bit hash of the bytes, eight at a time.
class ContentHash {
 public:
  void Add(const unsigned char* bytes, size_t count) {
    for (size_t i = 0; i < count; ++i) {
      word_ |= static_cast<uint64_t>(bytes[i]) << (8 * filled_);
      if (++filled_ == 8) Mix();
    }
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

}  // namespace

std::string SafeWriteResult::Describe(const std::string& path) const {
  if (ok) return {};
  const std::string cause = error ? std::string(std::strerror(error.value())) : std::string();
  std::string reason;
  switch (stage) {
    case SafeWriteStage::createTemporary:
      reason = "no temporary file could be created in its folder" + (cause.empty() ? "" : ": " + cause);
      break;
    case SafeWriteStage::write: reason = cause.empty() ? "the data could not be written" : cause; break;
    case SafeWriteStage::flush: reason = cause.empty() ? "the data could not be flushed to disk" : cause; break;
    case SafeWriteStage::rename:
      reason = "the temporary file could not replace it" + (cause.empty() ? "" : ": " + cause);
      break;
    case SafeWriteStage::none: reason = cause.empty() ? "unknown failure" : cause; break;
  }
  return "Unable to write " + path + ": " + reason;
}

// ---- PreparedWrite ----

PreparedWrite::PreparedWrite(PreparedWrite&& other) noexcept
    : result_(other.result_), temporary_(std::move(other.temporary_)), target_(std::move(other.target_)) {
  other.temporary_.clear();
}

PreparedWrite& PreparedWrite::operator=(PreparedWrite&& other) noexcept {
  if (this != &other) {
    Abandon();
    result_ = other.result_;
    temporary_ = std::move(other.temporary_);
    target_ = std::move(other.target_);
    other.temporary_.clear();
  }
  return *this;
}

PreparedWrite::~PreparedWrite() { Abandon(); }

void PreparedWrite::Abandon() {
  if (temporary_.empty()) return;
  std::error_code ignored;
  fs::remove(temporary_, ignored);
  temporary_.clear();
}

SafeWriteResult PreparedWrite::Commit() {
  if (!result_.ok) return result_;
  if (temporary_.empty()) return result_;  // written in place
  if (Faulted(SafeWriteStage::rename)) {
    Abandon();
    return result_ = Failure(SafeWriteStage::rename, FaultError(EACCES));
  }
  const bool replacing = IsRegularFile(target_);
  if (std::rename(temporary_.c_str(), target_.c_str()) != 0) {
    const int error = errno;
    Abandon();
    return result_ = Failure(SafeWriteStage::rename, error);
  }
  temporary_.clear();
  SyncFolder(FolderOf(fs::path(target_)));
  if (replacing && t_replacedCall != nullptr && *t_replacedCall) {
    std::error_code error;
    const fs::path absolute = fs::absolute(fs::path(target_), error);
    (*t_replacedCall)(error ? target_ : absolute.lexically_normal().string());
  }
  return result_;
}

ScopedReplacedFileWatcher::ScopedReplacedFileWatcher(std::function<void(const std::string& path)> watcher)
    : watcher_(std::move(watcher)), previous_(t_replacedWatcher) {
  t_replacedWatcher = this;
  t_replacedCall = &watcher_;
}

ScopedReplacedFileWatcher::~ScopedReplacedFileWatcher() {
  t_replacedWatcher = previous_;
  t_replacedCall = previous_ != nullptr ? &previous_->watcher_ : nullptr;
}

PreparedWrite PrepareSafeWrite(const std::string& path, const std::function<bool(const std::string&)>& write) {
  PreparedWrite prepared;
  prepared.target_ = path;
  if (path.empty()) {
    prepared.result_ = Failure(SafeWriteStage::createTemporary, ENOENT);
    return prepared;
  }
  struct stat found {};
  if (::stat(path.c_str(), &found) == 0 && !S_ISREG(found.st_mode)) {
    // A device, pipe or folder is written as it is, never replaced by a regular file.
    if (S_ISDIR(found.st_mode)) {
      prepared.result_ = Failure(SafeWriteStage::createTemporary, EISDIR);
      return prepared;
    }
    errno = 0;
    const bool written = write(path);
    const int error = errno;
    if (!written || Faulted(SafeWriteStage::write)) {
      prepared.result_ = Failure(SafeWriteStage::write, written ? FaultError(0) : error);
      return prepared;
    }
    prepared.result_ = Success();
    return prepared;
  }
  // A link is followed: the file it names is replaced, the link stays.
  prepared.target_ = Resolved(path);
  const fs::path target(prepared.target_);
  RemoveDeadTemporaries(prepared.target_);
  const std::string pattern = (FolderOf(target) / (TemporaryPrefix(target.filename().string()) +
                                                   std::to_string(::getpid()) + "@" + HostMark() + ".XXXXXX"))
                                  .string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (Faulted(SafeWriteStage::createTemporary)) {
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

  errno = 0;
  const bool written = write(prepared.temporary_);
  const int writeError = errno;
  if (!written) return fail(SafeWriteStage::write, writeError);
  if (Faulted(SafeWriteStage::write)) return fail(SafeWriteStage::write, FaultError(0));

  struct stat existing {};
  const mode_t mode = ::stat(prepared.target_.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : DefaultMode();
  const int sync = ::open(prepared.temporary_.c_str(), O_RDONLY | O_CLOEXEC);
  if (sync < 0) return fail(SafeWriteStage::flush, errno);
  const bool synced = ::fsync(sync) == 0 && ::fchmod(sync, mode) == 0;
  const int syncError = errno;
  ::close(sync);
  if (!synced) return fail(SafeWriteStage::flush, syncError);
  if (Faulted(SafeWriteStage::flush)) return fail(SafeWriteStage::flush, FaultError(EIO));
  prepared.result_ = Success();
  return prepared;
}

SafeWriteResult SafeWriteFile(const std::string& path, const std::function<bool(const std::string&)>& write) {
  PreparedWrite prepared = PrepareSafeWrite(path, write);
  if (!prepared) return prepared.Result();
  return prepared.Commit();
}

SafeWriteResult SafeWriteBytes(const std::string& path, std::string_view bytes) {
  return SafeWriteFile(path, [bytes](const std::string& temporary) {
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = WriteAll(fd, bytes);
    const int error = errno;
    const bool closed = ::close(fd) == 0;
    if (!ok) errno = error;
    return closed && ok;
  });
}

SafeWriteResult CommitTogether(std::initializer_list<PreparedWrite*> writes) {
  if (writes.size() == 0) return Success();
  const FolderLock lock((*writes.begin())->TargetPath(), true);
  SafeWriteResult result = Success();
  for (PreparedWrite* write : writes) {
    if (!result.ok) {
      write->Abandon();
      continue;
    }
    result = write->Commit();
  }
  return result;
}

// ---- FolderLock ----

FolderLock::FolderLock(const std::string& fileInFolder, bool exclusive) {
  const fs::path folder = FolderOf(fs::path(fileInFolder));
  fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) return;
  while (::flock(fd_, exclusive ? LOCK_EX : LOCK_SH) != 0) {
    if (errno == EINTR) continue;
    ::close(fd_);  // a folder that cannot be locked (a network share) goes unlocked
    fd_ = -1;
    return;
  }
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);  // closing the last descriptor releases the lock
}

// ---- Temporaries ----

std::vector<SafeWriteTemporary> FindSafeWriteTemporaries(const std::string& target) {
  std::vector<SafeWriteTemporary> found;
  const fs::path path(target);
  const std::string prefix = TemporaryPrefix(path.filename().string());
  std::error_code error;
  for (fs::directory_iterator it(FolderOf(path), error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    // <pid>@<8 hex digits>.<6 characters>
    const std::string_view rest = std::string_view(name).substr(prefix.size());
    const size_t at = rest.find('@');
    if (at == std::string_view::npos || rest.size() != at + 1 + 8 + 1 + 6 || rest[at + 9] != '.') continue;
    const std::string_view pid = rest.substr(0, at);
    if (!AllDigits(pid)) continue;
    SafeWriteTemporary temporary;
    temporary.path = it->path().string();
    temporary.pid = std::strtol(std::string(pid).c_str(), nullptr, 10);
    temporary.thisHost = rest.substr(at + 1, 8) == HostMark();
    temporary.live = !temporary.thisHost || ProcessRuns(temporary.pid);
    found.push_back(std::move(temporary));
  }
  return found;
}

size_t RemoveDeadTemporaries(const std::string& target) {
  size_t removed = 0;
  for (const SafeWriteTemporary& temporary : FindSafeWriteTemporaries(target)) {
    if (temporary.live) continue;
    std::error_code error;
    if (fs::remove(temporary.path, error)) ++removed;
  }
  return removed;
}

// ---- Stamps ----

std::optional<FileStamp> StampFile(const std::string& path, bool withHash) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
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

void InjectSafeWriteFault(SafeWriteStage stage, int error) {
  g_faultError.store(error);
  g_fault.store(stage);
}

}  // namespace kw::core
