/*
 * Works on paths written with either '\' or '/': functions that reach the disk pass them through
 * NativePath first, while the text helpers cut them as given. Around that it reads whole files
 * under a size limit, compares files and folders by identity, deletes folder trees, packs dates
 * and times into numbers and rewrites dialog filters. Failures of the file system come back as
 * false, an empty value or a reason text. The state kept here between calls is a per-thread map of
 * identities, which IdentityOfPath fills while a ScopedPathIdentities lives.
 */
#include "core/paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "core/number_text.h"
#include "core/strings.h"
#include "platform/file_access.h"
#include "platform/files_read.h"
#include "platform/program_folders.h"
#include "platform/user_interface.h"

namespace fs = std::filesystem;

namespace {

// In bytes; BrowseForFolder offers the dialog an empty start instead of a longer one.
const size_t kBrowserStartFolderLimit = 259;

// Position of the last '\', or without one of the last '/'; npos when there is neither.
size_t LastSeparator(const std::string& path) {
  // A '\' wins even over a later '/': for "a\b/c" the result is 1, not 3.
  size_t backslash = path.rfind('\\');
  return backslash != std::string::npos ? backslash : path.rfind('/');
}

bool IsDriveName(const std::string& path) {
  return path.size() == 2 && path[1] == ':' &&
         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

void RemoveTreeBelow(const fs::path& folder) {
  std::error_code error;
  // The entries are gathered before the first removal, so that the folder does not change under
  // its own iterator.
  std::vector<fs::directory_entry> entries;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    entries.push_back(*it);
  for (const fs::directory_entry& entry : entries) {
    fs::file_status status = entry.symlink_status(error);
    // Depth first, since fs::remove takes a folder only once it is empty. The status is that of
    // the entry itself, so a link to a folder is not descended into.
    if (!error && fs::is_directory(status)) RemoveTreeBelow(entry.path());
    fs::remove(entry.path(), error);  // a link is removed itself, never its target
  }
}

bool IsLeapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month must be 1 to 12, as it indexes the table; FromFields tests it before calling.
int DaysInMonth(int year, int month) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

std::string TwoDigits(int value) {
  return FormatStdString(value > 9 ? "%d" : "0%d", value);
}

}  // namespace

std::string NativePath(const std::string& path) {
  std::string native = path;
  for (char& c : native) {
    if (c == '\\') c = '/';
  }
  return native;
}

std::string FolderOfPath(const std::string& path) {
  size_t separator = LastSeparator(path);
  if (separator == std::string::npos) return {};
  // The root keeps its separator: "/a.txt" gives "/", not an empty text that would read as no
  // folder.
  if (separator == 0) return path.substr(0, 1);
  std::string folder = path.substr(0, separator);
  // "C:\a.txt" is cut to "C:" and gets its '\' back, giving "C:\".
  if (folder.back() == ':') folder += '\\';
  return folder;
}

bool PathFolderExists(const std::string& path) {
  if (path.empty()) return false;
  std::error_code error;
  return fs::is_directory(NativePath(path), error);
}

// Whole multiples of 1 MiB are shortened, others keep their exact count: 2097152 gives "2 MiB",
// 1572864 gives "1572864 bytes".
std::string ByteCountText(std::size_t bytes) {
  if (bytes >= (std::size_t{1} << 20) && bytes % (std::size_t{1} << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
  return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

// Returns an empty text on success, else a reason worded to follow the file's name. bytes is set
// only on success, so a failed read leaves the caller's content as it was.
std::string ReadWholeFile(const std::string& path, std::string& bytes, std::size_t limit) {
  const std::string native = NativePath(path);
  const int fd = kw::platform::OpenInputDescriptor(native);
  if (fd < 0) {
    // errno is looked at before any other call can change it.
    if (errno == ENOENT || errno == ENOTDIR) return "it does not exist";
    const std::string why = kw::platform::WhyFileUnreadable(native);
    return why.empty() ? "it cannot be opened" : "it " + why;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    ::close(fd);
    return S_ISDIR(info.st_mode) ? "it is a folder" : "it cannot be opened";
  }
  const std::string tooLarge = "it holds more than " + ByteCountText(limit);
  // A pipe or device counts as size 0 here, so for it the limit is enforced by the loop below and
  // not by this early test.
  const std::size_t size = S_ISREG(info.st_mode) && info.st_size > 0 ? static_cast<std::size_t>(info.st_size) : 0;
  if (size > limit) {
    ::close(fd);
    return tooLarge;
  }
  // Read straight into the text: room for the size the file has (and a little more, so that its
  // end is seen in the same call), grown where it gives more, up to one byte past the limit (a
  // file that grew meanwhile, a device that never ends).
  const std::size_t most = limit == std::numeric_limits<std::size_t>::max() ? limit : limit + 1;
  std::string read;
  std::size_t got = 0;
  read.resize(std::min(size + 4096, most));
  for (;;) {
    if (got == read.size()) {
      if (got >= most) {
        ::close(fd);
        return tooLarge;
      }
      // Doubles up to the cap, testing against half of it so that the product cannot overflow.
      // With a limit of 10000 and a reported size of 0 the buffer goes 4096, 8192, 10001; filling
      // the last one proves the file too large.
      read.resize(std::min(read.size() > most / 2 ? most : read.size() * 2, most));
    }
    const ssize_t n = ::read(fd, read.data() + got, read.size() - got);
    // A signal interrupted the read before any byte came; nothing is lost by asking again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return "it cannot be read";
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  // Cuts off the zero bytes that resize put after the last byte read.
  read.resize(got);
  bytes = std::move(read);
  return {};
}

bool EndsWithSeparator(const std::string& path) {
  size_t separator = LastSeparator(path);
  return separator != std::string::npos && separator + 1 == path.size();
}

namespace {
// The identities kept while a ScopedPathIdentities lives, by the path as given.
thread_local std::unordered_map<std::string, PathIdentity>* t_identities = nullptr;
}  // namespace

ScopedPathIdentities::ScopedPathIdentities() : outermost_(t_identities == nullptr) {
  // A nested scope uses the map of the outermost one, which alone deletes it; scopes on one thread
  // must therefore end in reverse order of their start.
  if (outermost_) t_identities = new std::unordered_map<std::string, PathIdentity>();
}

ScopedPathIdentities::~ScopedPathIdentities() {
  if (!outermost_) return;
  delete t_identities;
  t_identities = nullptr;
}

void ForgetPathIdentities() {
  // A kept path is answered without asking the disk, so a file replaced under the same name would
  // still show its old inode until the map is emptied. The scope itself stays active.
  if (t_identities != nullptr) t_identities->clear();
}

PathIdentity IdentityOfPath(const std::string& path, bool onDisk) {
  PathIdentity identity;
  if (path.empty()) return identity;
  // With onDisk false the map is passed by, so that a caller wanting only the absolute name gets
  // no device and inode.
  if (onDisk && t_identities != nullptr) {
    if (const auto kept = t_identities->find(path); kept != t_identities->end()) return kept->second;
  }
  std::error_code error;
  const fs::path absolute = fs::absolute(fs::path(NativePath(path)), error).lexically_normal();
  if (error) return identity;
  identity.absolute = absolute.string();
  struct stat found {};
  // stat follows links, so a link and its target get the same device and inode.
  if (onDisk && ::stat(identity.absolute.c_str(), &found) == 0) {
    identity.onDisk = true;
    identity.device = static_cast<uint64_t>(found.st_dev);
    identity.inode = static_cast<uint64_t>(found.st_ino);
    // Only a file found is kept: one not there yet may be made meanwhile.
    if (t_identities != nullptr) t_identities->emplace(path, identity);
  }
  return identity;
}

bool SameFileIdentity(const PathIdentity& a, const PathIdentity& b) {
  // An empty absolute name means the identity could not be found out; two such are not taken as
  // equal.
  if (a.absolute.empty() || b.absolute.empty()) return false;
  if (a.absolute == b.absolute) return true;
  // Two names of one file on disk: a link, a hard link, a folder reached another way.
  return a.onDisk && b.onDisk && a.device == b.device && a.inode == b.inode;
}

bool SameFilePath(const std::string& a, const std::string& b) {
  if (a.empty() || b.empty()) return false;
  return SameFileIdentity(IdentityOfPath(a), IdentityOfPath(b));
}

namespace {
// The folder as FolderWithinFolder compares it: absolute, normalised, links resolved, no trailing
// separator (but the root's).
std::string ComparableFolder(const std::string& folder) {
  std::error_code error;
  fs::path absolute = fs::absolute(fs::path(NativePath(folder)), error);
  if (error) return {};
  // weakly_canonical accepts a path whose last parts do not exist yet; where it fails, the name is
  // normalised as text with its links unresolved.
  const fs::path resolved = fs::weakly_canonical(absolute, error);
  std::string text = (error ? absolute.lexically_normal() : resolved.lexically_normal()).string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}
}  // namespace

bool FolderWithinFolder(const std::string& inner, const std::string& outer) {
  if (inner.empty() || outer.empty()) return false;
  const std::string in = ComparableFolder(inner);
  const std::string out = ComparableFolder(outer);
  if (in.empty() || out.empty()) return false;
  if (in == out) return true;
  // The separator keeps whole names apart: "/data/ab" starts with "/data/a" but not with
  // "/data/a/". The root already ends in one.
  const std::string prefix = out.back() == '/' ? out : out + "/";
  return in.compare(0, prefix.size(), prefix) == 0;
}

// 0 when the path names no folder, 1 when its folder exists, -1 when it does not.
int CheckPathFolder(const std::string& filePath) {
  if (LastSeparator(filePath) == std::string::npos) return 0;
  return PathFolderExists(FolderOfPath(filePath)) ? 1 : -1;
}

bool DeleteFolderTree(const std::string& folder) {
  std::string native = NativePath(folder);
  while (native.size() > 1 && native.back() == '/') native.pop_back();
  // A bare drive such as "C:\" has become "C:" by now and is refused, as is an empty path.
  if (native.empty() || IsDriveName(native)) return false;
  std::error_code error;
  fs::path path(native);
  // Resolved only for this check, so that a root reached through ".." or a link is refused too;
  // the removal below works on the path as given.
  fs::path resolved = fs::weakly_canonical(fs::absolute(path, error), error);
  if (error || resolved == resolved.root_path()) return false;
  // Looks at the entry itself: a link to a folder is refused, not emptied. The trailing separators
  // had to go first, since with one the system would follow the link.
  fs::file_status status = fs::symlink_status(path, error);
  if (error || !fs::is_directory(status)) return false;
  RemoveTreeBelow(path);
  fs::remove(path, error);
  // Single removals may fail without stopping the rest, so the outcome is judged by whether the
  // folder is still there.
  return !fs::exists(fs::symlink_status(path, error));
}

std::string BrowseForFolder(const std::string& startFolder) {
  const std::string offered =
      startFolder.size() > kBrowserStartFolderLimit ? std::string() : NativePath(startFolder);
  std::optional<std::string> chosen =
      kw::platform::UserInterface().BrowseForFolder("Select a directory", offered);
  // A cancelled dialog gives the start folder back exactly as passed, without the '/' that a
  // chosen folder is sure to end in.
  if (!chosen || chosen->empty()) return startFolder;
  std::string result = *chosen;
  if (result.back() != '/') result += '/';
  return result;
}

CDateTime CDateTime::FromFields(int year, int month, int day, int hour, int minute, int second) {
  CDateTime value;
  value.year = year;
  value.month = month;
  value.day = day;
  value.hour = hour;
  value.minute = minute;
  value.second = second;
  // The fields are stored even when out of range; valid alone tells whether they form a real date
  // and time. 29 February passes in 2000 and 2024 but not in 1900.
  value.valid = year >= 100 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
                day <= DaysInMonth(year, month) && hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 &&
                second >= 0 && second <= 59;
  return value;
}

CDateTime CDateTime::CurrentLocalTime() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local) == nullptr) return CDateTime{};
  // tm counts years from 1900 and months from 0. A leap second, reported as 60, becomes 59, as
  // FromFields would otherwise call the time invalid.
  return FromFields(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                    local.tm_sec > 59 ? 59 : local.tm_sec);
}

// Packs the date as year, month, day: 5 March 2024 gives the digits 20240305, so later dates
// compare greater. An invalid date has year -1 and falls back to month 12 and day 25, giving the
// text "01225".
int32_t DateToNumber(const CDateTime& date) {
  int year = date.valid ? date.year : -1;
  int month = date.valid ? date.month : -1;
  int day = date.valid ? date.day : -1;
  if (month <= 0 || month > 12) month = 12;
  if (day <= 0 || day > 31) day = 25;
  std::string text = year < 100 ? std::string("0") : FormatStdString("%d", year);
  text += TwoDigits(month) + TwoDigits(day);
  // not the number rule: digits the program formatted itself
  return kw::core::ParseIntPrefix(text);
}

// Packs the time as hour, minute, second: 09:05:07 gives the text "090507", whose leading zero
// does not survive in the number.
int32_t TimeToNumber(const CDateTime& time) {
  int hour = time.valid ? time.hour : -1;
  int minute = time.valid ? time.minute : -1;
  int second = time.valid ? time.second : -1;
  // not the number rule: digits the program formatted itself
  return kw::core::ParseIntPrefix(TwoDigits(hour) + TwoDigits(minute) + TwoDigits(second));
}

bool GetFileVersion(const std::string& path, CFileVersion& version) {
  version.valid = false;
  if (path.empty()) return false;
  const std::string program = kw::platform::ExecutablePath();
  std::error_code error;
  // Only the running program's own file gets a version. The comparison is by file and not by name,
  // so a link to the program is accepted too.
  if (program.empty() || !fs::equivalent(NativePath(path), program, error) || error) return false;
  const kw::platform::ProgramVersion running = kw::platform::RunningProgramVersion();
  version.major = running.major;
  version.minor = running.minor;
  // The third and fourth parts change names here: patch goes to build, and build goes to revision.
  version.build = running.patch;
  version.revision = running.build;
  version.valid = true;
  return true;
}

bool FileVersionToString(std::string& text, const CFileVersion& version) {
  if (!version.valid) return false;
  FormatString(text, "%i.%i.%i.%i", version.major, version.minor, version.build, version.revision);
  return true;
}

// Cuts after the last separator of either kind, unlike FolderOfPath, and keeps it: "a\b/c" gives
// "a\b/".
std::string FolderWithSeparator(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string FolderOfFileOrWorking(const std::string& path) {
  const std::string folder = FolderWithSeparator(NativePath(path));
  std::error_code error;
  // A bare file name stands for the working folder through ".", and normalising drops the dot:
  // "a.txt" in /home gives "/home/".
  const fs::path absolute = fs::absolute(fs::path(folder.empty() ? std::string(".") : folder), error);
  if (error) return {};
  std::string text = absolute.lexically_normal().string();
  if (text.empty() || text.back() != '/') text += '/';
  return text;
}

// Turns pairs of description and patterns parted by '|' into one list parted by ";;": "Text
// (*.txt)|*.txt;*.log|All|*.*||" gives "Text (*.txt *.log);;All (*.*)".
std::string DialogFilterList(const std::string& filter) {
  std::vector<std::string> parts;
  std::string current;
  for (char c : filter) {
    if (c == '|') {
      parts.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) parts.push_back(current);
  std::string result;
  // Steps by pairs; a last description without patterns is left out.
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].empty()) break;
    std::string description = parts[i];
    const size_t open = description.rfind('(');
    // A closing bracket group in the description is dropped, since the patterns are appended in
    // brackets below and would otherwise show twice.
    if (open != std::string::npos && description.back() == ')') {
      description = description.substr(0, open);
      TrimLeftWhitespace(TrimRightWhitespace(description));
    }
    std::string patterns = parts[i + 1];
    std::replace(patterns.begin(), patterns.end(), ';', ' ');
    TrimRightWhitespace(patterns);
    if (!result.empty()) result += ";;";
    result += description + " (" + patterns + ")";
  }
  return result;
}

std::string NameWithoutFolder(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}
