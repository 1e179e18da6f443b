// Paths held as strings, folders of the file system, dates as compact numbers and file versions.
// Stored paths may use '\' (as written on other systems) or '/' as separator; functions that
// touch the file system read either.
#pragma once

#include <cstdint>
#include <cstddef>
#include <limits>
#include <string>

// The path with every '\' turned into '/', as the file system here expects it.
std::string NativePath(const std::string& path);

// The text before the last '\' (or, without one, before the last '/'); "X:" becomes "X:\" and
// a path whose only separator leads it gives that separator (the root). Empty without a separator.
std::string FolderOfPath(const std::string& path);
// The folder part of a path, up to and including its last separator ('\' or '/'); empty
// without a separator.
std::string FolderWithSeparator(const std::string& path);
// The folder a file named by a path lies in, absolute and ending in '/': the folder the path
// names, made absolute from the working folder, or the working folder itself for a name without
// one ("t100.c3d" read from the command line lies where the program was started). Empty only
// when the working folder cannot be found.
std::string FolderOfFileOrWorking(const std::string& path);
// A file dialog's filter written "Text|patterns|Text|patterns||" as "Text (patterns);;Text
// (patterns)": a bracketed part at the end of a text is replaced by the patterns, which are
// separated by blanks instead of ';'.
std::string DialogFilterList(const std::string& filter);
// The text after the path's last separator ('\' or '/'); the whole path without one.
std::string NameWithoutFolder(const std::string& path);
// True when path names an existing folder; false for an empty path.
bool PathFolderExists(const std::string& path);
// Reads the whole file at path into bytes: "" when it was read, else why not ("it is a folder",
// "it does not exist", "it cannot be opened", "it cannot be read", and for a file of more than
// limit bytes, or a device that gives more, "it holds more than 16 MiB": such a file is not read
// past its limit); bytes is then left as it was.
std::string ReadWholeFile(const std::string& path, std::string& bytes,
                          std::size_t limit = std::numeric_limits<std::size_t>::max());
// The size as ReadWholeFile names a limit: "16 MiB" for whole mebibytes, else "<n> bytes".
std::string ByteCountText(std::size_t bytes);
// True when the path's last '\' (or, without one, its last '/') is its last character.
bool EndsWithSeparator(const std::string& path);
// True when the two paths name one file: equal once both are made absolute from the working
// folder and normalised ("trial.c3d" and "/data/trial.c3d" in /data), or naming one file on disk
// however they reach it (a link, a hard link, "..": the same device and inode). Empty paths never
// match.
bool SameFilePath(const std::string& a, const std::string& b);
// What SameFilePath compares of one path, taken once for comparing it with many.
struct PathIdentity {
  std::string absolute;  // made absolute from the working folder and normalised; empty for none
  bool onDisk = false;
  uint64_t device = 0;
  uint64_t inode = 0;
};
// The identity of path; without onDisk, only its absolute form (no look at the disk).
PathIdentity IdentityOfPath(const std::string& path, bool onDisk = true);
bool SameFileIdentity(const PathIdentity& a, const PathIdentity& b);
// While one lives, the thread's IdentityOfPath of a path found on disk looks at the disk once: a
// batch of files opened, each compared with every file open already, then costs one look a file
// rather than one a pair. Every file the program commits (the safe-write helper) forgets what was
// kept, since it may have put a new file under a kept path. An inner scope uses the outer's.
class ScopedPathIdentities {
 public:
  ScopedPathIdentities();
  ~ScopedPathIdentities();
  ScopedPathIdentities(const ScopedPathIdentities&) = delete;
  ScopedPathIdentities& operator=(const ScopedPathIdentities&) = delete;

 private:
  bool outermost_ = false;
};
// Forgets the identities the thread's ScopedPathIdentities keeps (none kept without one).
void ForgetPathIdentities();
// True when the folder inner is the folder outer or lies inside it: both made absolute from the
// working folder and normalised ('\' or '/', ".", "..", a trailing separator; links followed as
// far as the folders exist). Folders that only share the start of a name ("/data/lib" and
// "/data/lib2") are apart. Empty paths are never within.
bool FolderWithinFolder(const std::string& inner, const std::string& outer);
// 0 when filePath holds no separator, 1 when its folder exists, -1 when it does not.
int CheckPathFolder(const std::string& filePath);
// Deletes every file and sub-folder below folder, then folder itself. Refuses an empty path, a
// root and a folder that is a symbolic link; links inside the tree are removed, never followed.
// True when the folder is gone; what could not be deleted stays.
bool DeleteFolderTree(const std::string& folder);
// Lets the user pick a folder ("Select a directory"), starting at startFolder; the chosen folder
// with a separator appended, or startFolder unchanged when the user cancels. A start folder
// longer than 259 characters is not offered to the browser.
std::string BrowseForFolder(const std::string& startFolder);

// A calendar date and time with a validity status.
struct CDateTime {
  bool valid = false;
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;

  // A valid value when the fields form a date of the years 100 to 9999 and a time of day;
  // an invalid one otherwise.
  static CDateTime FromFields(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
  static CDateTime CurrentLocalTime();
};

// YYYYMMDD of the date; an invalid date gives 1225.
int32_t DateToNumber(const CDateTime& date);
// HHMMSS of the time; an invalid date-time gives 0.
int32_t TimeToNumber(const CDateTime& time);

struct CFileVersion {
  uint16_t major = 0;
  uint16_t minor = 0;
  uint16_t build = 0;
  uint16_t revision = 0;
  bool valid = false;
};

// True with the four numbers (and the valid flag) set when the file has version information:
// this is so for the running program's own executable; other files have none here.
bool GetFileVersion(const std::string& path, CFileVersion& version);
// With the valid flag: text = "major.minor.build.revision" and true; else false, text unchanged.
bool FileVersionToString(std::string& text, const CFileVersion& version);
