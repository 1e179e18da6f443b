#include "core/safe_write.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace kw::core {
namespace {

std::atomic<SafeWriteStage> g_fault{SafeWriteStage::none};

bool Faulted(SafeWriteStage stage) { return g_fault.load() == stage; }

SafeWriteResult Failure(SafeWriteStage stage, int error = 0) {
  SafeWriteResult result;
  result.stage = stage;
  if (error != 0) result.error = std::error_code(error, std::generic_category());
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

}  // namespace

std::string SafeWriteResult::Describe(const std::string& path) const {
  if (ok) return {};
  std::string reason;
  switch (stage) {
    case SafeWriteStage::createTemporary: reason = "no temporary file could be created in its folder"; break;
    case SafeWriteStage::write: reason = "the data could not be written"; break;
    case SafeWriteStage::flush: reason = "the data could not be flushed to disk"; break;
    case SafeWriteStage::rename: reason = "the temporary file could not replace it"; break;
    case SafeWriteStage::none: reason = "unknown failure"; break;
  }
  if (error) reason += " (" + error.message() + ")";
  return "Unable to write " + path + ": " + reason;
}

SafeWriteResult SafeWriteFile(const std::string& path, const std::function<bool(const std::string&)>& write) {
  namespace fs = std::filesystem;
  if (path.empty()) return Failure(SafeWriteStage::createTemporary, ENOENT);
  struct stat found {};
  if (::stat(path.c_str(), &found) == 0 && !S_ISREG(found.st_mode)) {
    // A device, pipe or folder is written as it is, never replaced by a regular file.
    if (S_ISDIR(found.st_mode)) return Failure(SafeWriteStage::createTemporary, EISDIR);
    if (!write(path) || Faulted(SafeWriteStage::write)) return Failure(SafeWriteStage::write, 0);
    SafeWriteResult result;
    result.ok = true;
    return result;
  }
  // A link is followed: the file it names is replaced, the link stays.
  std::string resolvedPath = path;
  struct stat link {};
  if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    if (char* real = ::realpath(path.c_str(), nullptr)) {
      resolvedPath = real;
      std::free(real);
    }
  }
  const fs::path target(resolvedPath);
  fs::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (Faulted(SafeWriteStage::createTemporary)) return Failure(SafeWriteStage::createTemporary, EACCES);
  const int fd = mkstemp(name.data());
  if (fd < 0) return Failure(SafeWriteStage::createTemporary, errno);
  const std::string temporary(name.data());
  auto fail = [&](SafeWriteStage stage, int error) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
    return Failure(stage, error);
  };
  ::close(fd);

  if (!write(temporary) || Faulted(SafeWriteStage::write)) return fail(SafeWriteStage::write, 0);

  struct stat existing {};
  const mode_t mode = ::stat(resolvedPath.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : DefaultMode();
  const int sync = ::open(temporary.c_str(), O_RDONLY);
  if (sync < 0) return fail(SafeWriteStage::flush, errno);
  const bool synced = ::fsync(sync) == 0 && ::fchmod(sync, mode) == 0;
  const int syncError = errno;
  ::close(sync);
  if (!synced || Faulted(SafeWriteStage::flush)) return fail(SafeWriteStage::flush, synced ? EIO : syncError);

  if (Faulted(SafeWriteStage::rename)) return fail(SafeWriteStage::rename, EACCES);
  if (std::rename(temporary.c_str(), resolvedPath.c_str()) != 0) return fail(SafeWriteStage::rename, errno);
  SafeWriteResult result;
  result.ok = true;
  return result;
}

SafeWriteResult SafeWriteBytes(const std::string& path, std::string_view bytes) {
  return SafeWriteFile(path, [bytes](const std::string& temporary) {
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_TRUNC);
    if (fd < 0) return false;
    const bool ok = WriteAll(fd, bytes);
    return ::close(fd) == 0 && ok;
  });
}

void InjectSafeWriteFault(SafeWriteStage stage) { g_fault.store(stage); }

}  // namespace kw::core
