#include "platform/files_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <system_error>

namespace kw::platform {

namespace fs = std::filesystem;

namespace {

struct FileRead {
  dev_t device = 0;
  ino_t inode = 0;
  std::string path;  // absolute, links followed
  std::string kind;
  std::vector<std::string> names;  // every name it was read under (FileNameOf)
  // The file as last read at path (or written back there by this program).
  off_t size = 0;
  struct timespec modified {};
};

std::mutex g_lock;
std::vector<FileRead> g_files;
thread_local ScopedReadKind* t_kind = nullptr;

bool SameState(const FileRead& file, const struct stat& info) {
  return file.device == info.st_dev && file.inode == info.st_ino && file.size == info.st_size &&
         file.modified.tv_sec == info.st_mtim.tv_sec && file.modified.tv_nsec == info.st_mtim.tv_nsec;
}

// Every entry of the path takes the file now there as the one the program knows.
void TakeState(const std::string& absolute, const struct stat& info) {
  for (FileRead& file : g_files)
    if (file.path == absolute) {
      file.device = info.st_dev;
      file.inode = info.st_ino;
      file.size = info.st_size;
      file.modified = info.st_mtim;
    }
}

std::string AbsoluteOf(const fs::path& path) {
  std::error_code error;
  fs::path absolute = fs::weakly_canonical(path, error);
  if (error) absolute = fs::absolute(path, error).lexically_normal();
  return error ? path.string() : absolute.string();
}

std::string CurrentKind();

// The registry's own calls (stat, the links followed) leave errno as the caller had it: a reader
// or writer reports the system's reason of its own failure.
class KeepErrno {
 public:
  KeepErrno() : saved_(errno) {}
  ~KeepErrno() { errno = saved_; }
  KeepErrno(const KeepErrno&) = delete;
  KeepErrno& operator=(const KeepErrno&) = delete;

 private:
  int saved_;
};

void Note(const fs::path& path, const struct stat& info) {
  const KeepErrno keep;
  if (!S_ISREG(info.st_mode)) return;  // a device or pipe is never replaced by a write
  const std::string name = FileNameOf(path.string());
  FileRead read{info.st_dev, info.st_ino, AbsoluteOf(path), CurrentKind(), {name}, info.st_size, info.st_mtim};
  const std::lock_guard<std::mutex> hold(g_lock);
  // A file read again is known as it is now, under every kind it was read as.
  TakeState(read.path, info);
  const auto known = std::find_if(g_files.begin(), g_files.end(), [&read](const FileRead& file) {
    return file.path == read.path && file.kind == read.kind;
  });
  if (known == g_files.end()) g_files.push_back(std::move(read));
  else if (std::find(known->names.begin(), known->names.end(), name) == known->names.end()) known->names.push_back(name);
}

// Whether the entry is the file a write of the path (stat'ed as info when exists) would replace.
bool IsFileAt(const FileRead& file, const std::string& absolute, bool exists, const struct stat& info) {
  if (file.path == absolute) return true;
  // The same file under another name (a hard link), while the name read still holds it (its
  // inode is not one the system has given again since the file read was removed).
  struct stat now {};
  return exists && file.device == info.st_dev && file.inode == info.st_ino && ::stat(file.path.c_str(), &now) == 0 &&
         now.st_dev == file.device && now.st_ino == file.inode;
}

// A FIFO or socket, found without opening it.
bool IsPipeOrSocket(const char* path) {
  struct stat info {};
  return ::stat(path, &info) == 0 && (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode));
}

}  // namespace

std::ifstream OpenInputFile(const fs::path& path, std::ios::openmode mode) {
  if (IsPipeOrSocket(path.c_str())) {
    std::ifstream refused;
    refused.setstate(std::ios::failbit);
    errno = ENXIO;
    return refused;
  }
  std::ifstream in(path, mode | std::ios::in);
  if (in) {
    const KeepErrno keep;
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) Note(path, info);
  }
  return in;
}

int OpenInputDescriptor(const std::string& path, int flags) {
  // Opened without waiting (a FIFO no one writes would block the open), then refused when it is
  // a FIFO or socket: what is read for the work is a file.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | flags);
  if (fd < 0) return fd;
  struct stat info {};
  if (::fstat(fd, &info) == 0 && (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode))) {
    ::close(fd);
    errno = ENXIO;
    return -1;
  }
  // A regular file ignores the flag; a device is read as asked.
  if ((flags & O_NONBLOCK) == 0 && !S_ISREG(info.st_mode)) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  if (info.st_mode != 0) Note(path, info);
  return fd;
}

std::FILE* OpenInputStream(const std::string& path) {
  const int fd = OpenInputDescriptor(path);
  if (fd < 0) return nullptr;
  std::FILE* in = ::fdopen(fd, "rb");
  if (in == nullptr) {
    const KeepErrno keep;
    ::close(fd);
  }
  return in;
}

void NoteFileRead(const std::string& path) {
  const KeepErrno keep;
  struct stat info {};
  if (!path.empty() && ::stat(path.c_str(), &info) == 0) Note(path, info);
}

std::string FileReadAt(const std::string& path, const std::string& writtenBack) {
  const KeepErrno keep;
  if (path.empty()) return {};
  {
    const std::lock_guard<std::mutex> hold(g_lock);
    if (g_files.empty()) return {};
  }
  struct stat info {};
  const bool exists = ::stat(path.c_str(), &info) == 0;
  const std::string absolute = AbsoluteOf(path);
  const std::string own = writtenBack.empty() ? std::string() : FileNameOf(writtenBack);
  const std::lock_guard<std::mutex> hold(g_lock);
  for (const FileRead& file : g_files) {
    if (!IsFileAt(file, absolute, exists, info)) continue;
    if (!own.empty() && std::all_of(file.names.begin(), file.names.end(), [&own](const std::string& name) {
          return name == own;
        }))
      continue;
    return file.path;
  }
  return {};
}

std::string FileNameOf(const std::string& path) {
  const KeepErrno keep;
  if (path.empty()) return {};
  std::error_code error;
  const fs::path given(path);
  fs::path name = given.filename();
  fs::path folder = given.parent_path();
  // "folder/." and "folder/.." name a folder: the whole path is resolved.
  if (name.empty() || name == "." || name == "..") {
    name.clear();
    folder = given;
  }
  fs::path resolved = fs::weakly_canonical(folder.empty() ? fs::path(".") : folder, error);
  if (error) resolved = fs::absolute(folder, error).lexically_normal();
  return (name.empty() ? resolved : resolved / name).string();
}

std::vector<std::string> FileReadKinds(const std::string& path) {
  const KeepErrno keep;
  std::vector<std::string> kinds;
  if (path.empty()) return kinds;
  struct stat info {};
  const bool exists = ::stat(path.c_str(), &info) == 0;
  const std::string absolute = AbsoluteOf(path);
  const std::lock_guard<std::mutex> hold(g_lock);
  for (const FileRead& file : g_files)
    if (IsFileAt(file, absolute, exists, info) && std::find(kinds.begin(), kinds.end(), file.kind) == kinds.end())
      kinds.push_back(file.kind);
  return kinds;
}

std::string ChangedSinceRead(const std::string& path) {
  const KeepErrno keep;
  if (path.empty()) return {};
  {
    const std::lock_guard<std::mutex> hold(g_lock);
    if (g_files.empty()) return {};
  }
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return {};
  const std::string absolute = AbsoluteOf(path);
  const std::lock_guard<std::mutex> hold(g_lock);
  for (const FileRead& file : g_files)
    if (file.path == absolute && !SameState(file, info)) return "it was changed on disk since the program read it";
  return {};
}

void NoteFileWrittenBack(const std::string& path) {
  const KeepErrno keep;
  {
    const std::lock_guard<std::mutex> hold(g_lock);
    if (g_files.empty()) return;
  }
  struct stat info {};
  if (path.empty() || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return;
  const std::string absolute = AbsoluteOf(path);
  const std::lock_guard<std::mutex> hold(g_lock);
  TakeState(absolute, info);
}

class ReadKindAccess {
 public:
  static std::string Of(const ScopedReadKind* scope) { return scope != nullptr ? scope->kind_ : std::string(); }
};

namespace {
std::string CurrentKind() { return ReadKindAccess::Of(t_kind); }
}  // namespace

ScopedReadKind::ScopedReadKind(std::string kind) : kind_(std::move(kind)), previous_(t_kind) { t_kind = this; }

ScopedReadKind::~ScopedReadKind() { t_kind = previous_; }

void ForgetFileRead(const std::string& path) {
  const KeepErrno keep;
  {
    const std::lock_guard<std::mutex> hold(g_lock);
    if (g_files.empty()) return;
  }
  struct stat info {};
  const bool exists = ::stat(path.c_str(), &info) == 0;
  const std::string absolute = AbsoluteOf(path);
  const std::lock_guard<std::mutex> hold(g_lock);
  std::erase_if(g_files, [&](const FileRead& file) {
    return file.path == absolute || (exists && file.device == info.st_dev && file.inode == info.st_ino);
  });
}

std::vector<std::string> FilesRead() {
  const std::lock_guard<std::mutex> hold(g_lock);
  std::vector<std::string> paths;
  for (const FileRead& file : g_files) paths.push_back(file.path);
  return paths;
}

void ForgetFilesRead() {
  const std::lock_guard<std::mutex> hold(g_lock);
  g_files.clear();
}

}  // namespace kw::platform
