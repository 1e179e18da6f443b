// Why a file named for reading cannot be read, in the system's own words, found without opening
// anything that is not a regular file (a FIFO named as a trial never blocks the caller).
#pragma once

#include <string>

namespace kw::platform {

// Empty when path names a regular file that opens for reading. Otherwise the reason, as a phrase
// that follows "It ...": "is a directory", "is not a regular file (a FIFO)", "cannot be read:
// permission denied", "cannot be read: too many levels of symbolic links", "does not exist".
std::string WhyFileUnreadable(const std::string& path);

}  // namespace kw::platform
