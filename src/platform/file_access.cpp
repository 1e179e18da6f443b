#include "platform/file_access.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

namespace kw::platform {

namespace {

// The system's text of an error number, its first letter in lower case ("permission denied").
std::string SystemText(int error) {
  std::string text = std::strerror(error);
  if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  return text;
}

std::string KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "is a directory";
  const char* kind = S_ISFIFO(mode)   ? "a FIFO"
                     : S_ISCHR(mode)  ? "a character device"
                     : S_ISBLK(mode)  ? "a block device"
                     : S_ISSOCK(mode) ? "a socket"
                                      : "of an unknown kind";
  return std::string("is not a regular file (") + kind + ")";
}

}  // namespace

std::string WhyFileUnreadable(const std::string& path) {
  if (path.empty()) return "does not exist";
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    const int error = errno;
    if (error == ENOENT) {
      // A link whose target is gone is named as such.
      struct stat link {};
      return ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)
                 ? "cannot be read: its symbolic link leads nowhere"
                 : "does not exist";
    }
    return "cannot be read: " + SystemText(error);
  }
  if (!S_ISREG(info.st_mode)) return KindOf(info.st_mode);
  // Opened without waiting: the entry may have become a FIFO since it was looked at (not an input:
  // closed again unread).
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return "cannot be read: " + SystemText(errno);
  struct stat opened {};
  const bool regular = ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode);
  ::close(fd);
  return regular ? std::string() : KindOf(opened.st_mode);
}

std::string UnreadableFileLine(const std::string& name, const std::string& path) {
  const std::string why = WhyFileUnreadable(path);
  if (why.empty() || why == "does not exist") return {};
  return "\tError! " + name + " could not be read: it " + why;
}

}  // namespace kw::platform
