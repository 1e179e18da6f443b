/*
 * Makes at most one statx call per lookup, accepting cached attributes rather than forcing a sync
 * with a remote server.
 */
#include "platform/file_attributes.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace kw::platform {

FileStorageFlags ReadFileStorageFlags(const std::string& path) {
  FileStorageFlags flags;
  if (path.empty()) return flags;
  struct statx info {};
  if (statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW | AT_STATX_DONT_SYNC, STATX_BASIC_STATS, &info) != 0)
    return flags;
  // The mask tells which attribute bits the file system supports; a bit outside it counts as
  // false.
  const auto known = info.stx_attributes_mask;
  flags.compressed = (known & STATX_ATTR_COMPRESSED) && (info.stx_attributes & STATX_ATTR_COMPRESSED);
  flags.encrypted = (known & STATX_ATTR_ENCRYPTED) && (info.stx_attributes & STATX_ATTR_ENCRYPTED);
  return flags;
}

}  // namespace kw::platform
