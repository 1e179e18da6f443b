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
};

std::mutex g_lock;
std::vector<FileRead> g_files;

std::string AbsoluteOf(const fs::path& path) {
  std::error_code error;
  fs::path absolute = fs::weakly_canonical(path, error);
  if (error) absolute = fs::absolute(path, error).lexically_normal();
  return error ? path.string() : absolute.string();
}

void Note(const fs::path& path, const struct stat& info) {
  if (!S_ISREG(info.st_mode)) return;  // a device or pipe is never replaced by a write
  FileRead read{info.st_dev, info.st_ino, AbsoluteOf(path)};
  const std::lock_guard<std::mutex> hold(g_lock);
  const bool known = std::any_of(g_files.begin(), g_files.end(), [&read](const FileRead& file) {
    return file.device == read.device && file.inode == read.inode && file.path == read.path;
  });
  if (!known) g_files.push_back(std::move(read));
}

void NoteDescriptor(const std::string& path, int fd) {
  struct stat info {};
  if (fd >= 0 && ::fstat(fd, &info) == 0) Note(path, info);
}

}  // namespace

std::ifstream OpenInputFile(const fs::path& path, std::ios::openmode mode) {
  std::ifstream in(path, mode | std::ios::in);
  struct stat info {};
  if (in && ::stat(path.c_str(), &info) == 0) Note(path, info);
  return in;
}

int OpenInputDescriptor(const std::string& path, int flags) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | flags);
  if (fd >= 0) {
    const int saved = errno;
    NoteDescriptor(path, fd);
    errno = saved;
  }
  return fd;
}

std::FILE* OpenInputStream(const std::string& path) {
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (in != nullptr) NoteDescriptor(path, ::fileno(in));
  return in;
}

void NoteFileRead(const std::string& path) {
  struct stat info {};
  if (!path.empty() && ::stat(path.c_str(), &info) == 0) Note(path, info);
}

std::string FileReadAt(const std::string& path) {
  if (path.empty()) return {};
  {
    const std::lock_guard<std::mutex> hold(g_lock);
    if (g_files.empty()) return {};
  }
  struct stat info {};
  const bool exists = ::stat(path.c_str(), &info) == 0;
  const std::string absolute = AbsoluteOf(path);
  const std::lock_guard<std::mutex> hold(g_lock);
  for (const FileRead& file : g_files) {
    if (file.path == absolute) return file.path;
    // The same file under another name (a hard link), while the name read still holds it (its
    // inode is not one the system has given again since the file read was removed).
    struct stat now {};
    if (exists && file.device == info.st_dev && file.inode == info.st_ino && ::stat(file.path.c_str(), &now) == 0 &&
        now.st_dev == file.device && now.st_ino == file.inode)
      return file.path;
  }
  return {};
}

void ForgetFileRead(const std::string& path) {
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
