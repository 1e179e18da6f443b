// File-name values of command parameters ("ALL_FILES", a tag, a pattern with '*', a full path)
// turned into the names of open files, and files and folders on disk listed for a path pattern.
#pragma once

#include <functional>
#include <string>
#include <vector>

class CProcessingLog;

namespace kw::core {
struct CompanionFile;
}
class CWorkspaceFileList;

namespace kw::pipeline {

// The "Error!" line of a command whose list of trials, parameter given values, named none of the
// workspace's: the values and why. A keyword of the active-file bar's selection that no such list
// takes as a file set ("EACH_KWO_WORKSPACE", "ALL_KWO_GLOBALS", "GLOBAL", "MULTIPLE_SELECTION") is
// said to be one (with fileSets, for a list that takes every file set as a tag, the set holds no
// open trial); otherwise no open trial has such a name, tag or '*' pattern.
void LogNoTrialNamed(const std::string& parameter, const std::vector<std::string>& values, CProcessingLog& log,
                     bool fileSets = false);

// Names for one value, against files (null: the process-wide file list; none gives nothing).
void ExpandFileNamePatterns(const std::string& value, bool motionFiles, bool calibrationFiles,
                            const std::string& filterExpression, std::vector<std::string>& names,
                            CWorkspaceFileList* files = nullptr);
void ExpandFileNamePatternList(const std::vector<std::string>& values, bool motionFiles, bool calibrationFiles,
                               const std::string& filterExpression, std::vector<std::string>& names,
                               CWorkspaceFileList* files = nullptr);
// Appends each source name not yet present (blanks trimmed, case ignored).
void MergeUniqueFileNames(std::vector<std::string>& destination, const std::vector<std::string>& source);

// Entries of the folder of pattern whose names match its last part ('*' and '?' wildcards),
// in name order. Folders are listed too; "." and ".." never are.
void ListMatchingFiles(const std::string& pattern, std::vector<std::string>& paths);
// The files matching a companion of named: a name made from named's (the last part may hold '*'
// and '?': "*.enf" files beside a trial), or, with patternOf, the pattern it makes of that name (a
// V1 file of any ending). The name is placed where kw::core::CompanionOf places it, so that through
// a symbolic link the files are those beside the file the link names, as a literal companion is.
// When given, companion gets that place (path: the first match, or the placed pattern when none
// matches) and the first match beside the link that is none of the files found (stale, for
// kw::core::StaleCompanionNote). Every reader that finds a file by a pattern made from another
// file's name finds it so.
std::vector<std::string> ListCompanionMatches(const std::string& named, const std::string& name,
                                              kw::core::CompanionFile* companion = nullptr,
                                              const std::function<std::string(const std::string&)>& patternOf = {});
// Why a pattern without wildcards names no file a reader can read although something of its name
// is there (a directory, a FIFO, a file without read permission), as a phrase after "it"; empty
// for a pattern with wildcards, a readable file, and a name that is not there.
std::string WhyNamedFileUnreadable(const std::string& pattern);
// The first entry ListMatchingFiles gives for pattern, the matches ordered by full path without
// regard to case; a warning goes to log when several match. Empty when none does.
std::string FirstMatchingFile(const std::string& pattern, CProcessingLog& log);
// The matching folders, each with a trailing separator. An empty path leaves paths untouched.
void ListMatchingFolders(std::string path, std::vector<std::string>& folders);

// Wildcard match of a whole name, case ignored.
bool WildcardMatch(const std::string& pattern, const std::string& name);

}  // namespace kw::pipeline
