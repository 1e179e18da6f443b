// Why a file named for reading cannot be read, in the system's own words, found without opening
// anything that is not a regular file (a FIFO named as a trial never blocks the caller).
#pragma once

#include <string>

namespace kw::platform {

// Empty when path names a regular file that opens for reading. Otherwise the reason, as a phrase
// that follows "It ...": "is a directory", "is not a regular file (a FIFO)", "cannot be read:
// permission denied", "cannot be read: too many levels of symbolic links", "does not exist".
std::string WhyFileUnreadable(const std::string& path);

// The line a command logs for a file it was given that is there but cannot be read:
// "\tError! NAME could not be read: it REASON" (NAME as the user gave it, path as opened). Empty
// when the file reads or does not exist (a missing file is reported in the command's own words).
std::string UnreadableFileLine(const std::string& name, const std::string& path);

}  // namespace kw::platform
