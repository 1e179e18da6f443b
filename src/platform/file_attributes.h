// What the file system tells of an entry beyond its type: whether its contents are stored
// compressed or encrypted (as the file system reports it; false where it cannot tell).
#pragma once

#include <string>

namespace kw::platform {

struct FileStorageFlags {
  bool compressed = false;
  bool encrypted = false;
};

// Does not follow a symbolic link at path; all false when the entry cannot be read.
FileStorageFlags ReadFileStorageFlags(const std::string& path);

}  // namespace kw::platform
