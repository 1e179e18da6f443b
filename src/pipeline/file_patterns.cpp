/*
 * Turns file names, tags and patterns given to commands into names of open workspace files, and
 * finds files and folders on disk by wildcard. The two searches match differently:
 * ExpandFileNamePatterns knows '*' alone and compares an open file's whole name by pieces, while
 * ListMatchingFiles uses WildcardMatch, which also knows '?', on the last part of a path. Lists of
 * values are expanded one at a time and merged without duplicates. The companion, first-file and
 * folder searches all build on ListMatchingFiles. No state is kept between calls; a caller that
 * passes no file list shares the process-wide one.
 */
#include "pipeline/file_patterns.h"

#include <algorithm>
#include <filesystem>

#include "core/paths.h"
#include "core/processing_log.h"
#include "core/safe_write.h"
#include "core/strings.h"
#include "pipeline/command_properties.h"
#include "pipeline/pipeline.h"
#include "platform/file_access.h"
#include "workspace/file_list.h"
#include "workspace/object_list.h"
#include "workspace/workspace_model.h"

namespace fs = std::filesystem;

namespace kw::pipeline {

namespace {

std::string Lower(std::string s) {
  MakeLower(s);
  return s;
}

// Text of blanks alone gives an empty string; without that early return, substr would be asked to
// start at npos and throw.
std::string TrimBlanks(const std::string& s) {
  const size_t first = s.find_first_not_of(" \t\n\r\f\v");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\n\r\f\v") - first + 1);
}

// The pieces between '*' characters (runs collapsed); the last piece is kept even when empty.
std::vector<std::string> PatternPieces(const std::string& pattern) {
  std::vector<std::string> pieces;
  std::string current;
  bool afterStar = false;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '*') {
      // A leading '*' adds no piece and a run of them counts once, so "*walk**.c3d" gives "walk"
      // and ".c3d".
      if (!afterStar && (!current.empty() || !pieces.empty())) pieces.push_back(current);
      current.clear();
      afterStar = true;
    } else {
      current += pattern[i];
      afterStar = false;
    }
  }
  // A pattern ending in '*' leaves an empty piece here ("walk*" gives "walk" and ""), which
  // PathMatchesPieces reads as no demand on the end of the path. The list is thus never empty, as
  // the back() call there needs.
  pieces.push_back(current);
  return pieces;
}

// The first piece is not tied to the start, so a short pattern can match a full path. With
// "walk*.c3d" and "data/walk01.c3d", "walk" occurs in the path and ".c3d" is found at 11; 11 + 4
// is the path's length of 15, so it matches.
bool PathMatchesPieces(const std::string& path, const std::vector<std::string>& pieces) {
  const std::string lower = Lower(path);
  for (const std::string& piece : pieces) {
    if (!piece.empty() && lower.find(Lower(piece)) == std::string::npos) return false;
  }
  const std::string last = Lower(pieces.back());
  if (last.empty()) return true;
  const size_t at = lower.find(last);
  return at != std::string::npos && at + last.size() == lower.size();
}

}  // namespace

bool WildcardMatch(const std::string& pattern, const std::string& name) {
  // Iterative match with backtracking to the last '*'.
  size_t p = 0, n = 0, star = std::string::npos, mark = 0;
  while (n < name.size()) {
    // The comparison goes byte by byte, so '?' stands for one byte, not for one letter of a
    // multi-byte encoding. The casts are needed because tolower is undefined for negative char
    // values.
    if (p < pattern.size() && (pattern[p] == '?' || std::tolower(static_cast<unsigned char>(pattern[p])) ==
                                                        std::tolower(static_cast<unsigned char>(name[n])))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = n;
    } else if (star != std::string::npos) {
      // On a mismatch the last '*' swallows one more character and matching restarts behind it.
      // For "*ab" and "aab", 'b' fails against the second 'a', mark goes from 0 to 1, and "ab"
      // then matches the rest.
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // The name is used up here, so the match holds only if nothing but '*' was left in the pattern.
  return p == pattern.size();
}

void LogNoTrialNamed(const std::string& parameter, const std::vector<std::string>& values, CProcessingLog& log,
                     bool fileSets) {
  static const char* const kSelectionOnly[] = {"EACH_KWO_WORKSPACE", "ALL_KWO_GLOBALS", "GLOBAL", "MULTIPLE_SELECTION"};
  std::string given, keyword;
  // One pass joins the values for the message and finds the first selection keyword among them.
  // The keyword is reported in the table's spelling, whatever case or surrounding blanks the value
  // had.
  for (const std::string& value : values) {
    given += (given.empty() ? "" : "+") + value;
    for (const char* word : kSelectionOnly)
      if (keyword.empty() && EqualsNoCase(TrimBlanks(value), word)) keyword = word;
  }
  const std::string& command = RunningCommandName();
  std::string line = "\tError! " + (command.empty() ? std::string() : command + ": ") + parameter;
  if (given.empty()) {
    line += " is empty and names no trial.";
  } else if (!keyword.empty() && fileSets) {
    line += " " + given + " names no trial: no open trial belongs to the file set " + keyword + ".";
  } else if (!keyword.empty()) {
    line += " " + given + " names no trial: " + keyword +
            " is a selection of the active-file bar (Select_Active_File), not a file set this list takes; name the "
            "trials by their names, tags or * patterns.";
  } else {
    line += " " + given + " names no trial: no open trial has such a name, tag or * pattern.";
  }
  log.AddEntry(line, LOG_ERROR);
}

void ExpandFileNamePatterns(const std::string& value, bool motionFiles, bool calibrationFiles,
                            const std::string& filterExpression, std::vector<std::string>& names,
                            CWorkspaceFileList* files) {
  // The names are cleared before the early returns, so a missing file list or an empty value gives
  // an empty result and not the caller's old names. The value is then tried as ALL_FILES, a known
  // tag, a '*' pattern and a single name, in that order; a tag that contains '*' is therefore
  // still taken as a tag.
  names.clear();
  if (!files) files = g_pWorkspaceFileList;
  if (!files || value.empty()) return;
  if (EqualsNoCase(value, "ALL_FILES")) {
    if (motionFiles) {
      for (int32_t i = 0; i < files->GetRegisteredFileCount(); ++i) names.push_back(files->sortedNames[static_cast<size_t>(i)]);
    }
    if (calibrationFiles) {
      for (IWorkspaceLinkModel* model : CWorkspaceModelList::Models(files->objectList)) {
        if (model) names.push_back(model->GetName());
      }
    }
  } else if (files->IsKnownTag(value)) {
    // Tags select motion files alone: with only calibrationFiles set, a known tag gives no names.
    if (motionFiles) {
      for (const std::string& name : files->sortedNames) {
        const ZIdCapDataFile* file = files->FindFileNoLoad(name);
        if (file && file->IsInFileSet(value)) names.push_back(name);
      }
    }
  } else if (value.find('*') != std::string::npos) {
    const std::vector<std::string> pieces = PatternPieces(value);
    // This list can yield both kinds of file, so each match is sorted by IsCalibrationFile and
    // kept only if its kind was asked for.
    for (int32_t i = 0; i < files->GetObjectListMotionFileCount(); ++i) {
      const ZIdCapDataFile* file = files->GetObjectListMotionFileAt(i);
      if (!file || !PathMatchesPieces(file->GetFileName(), pieces)) continue;
      const bool calibration = IsCalibrationFile(file);
      if ((calibration && calibrationFiles) || (!calibration && motionFiles)) names.push_back(file->GetFileName());
    }
  } else {
    // A direct hit returns the name as the caller wrote it; a hit by path returns the open file's
    // own name.
    if (motionFiles && files->FindFile(value)) {
      names.push_back(value);
    } else if (motionFiles) {
      // The same file named another way: a full path for a file opened by a relative one, a link.
      if (const ZIdCapDataFile* same = files->FindOpenFileByPath(value, true, false))
        names.push_back(same->GetFileName());
    }
    if (calibrationFiles && files->FindCalibrationFileByPath(value)) {
      names.push_back(value);
    } else if (calibrationFiles) {
      if (const ZIdCapDataFile* same = files->FindOpenFileByPath(value, false, true))
        names.push_back(same->GetFileName());
    }
  }
  // The filter runs last, over the names from whichever branch was taken, and keeps their order.
  if (filterExpression.empty()) return;
  std::vector<std::string> kept;
  for (const std::string& name : names) {
    if (files->NamedFilePassesFilter(name, filterExpression)) kept.push_back(name);
  }
  names = kept;
}

void ExpandFileNamePatternList(const std::vector<std::string>& values, bool motionFiles, bool calibrationFiles,
                               const std::string& filterExpression, std::vector<std::string>& names,
                               CWorkspaceFileList* files) {
  for (const std::string& value : values) {
    // A separate list is needed because ExpandFileNamePatterns clears its output. The names
    // already in the caller's list stay in front, and those of later values follow in value order.
    std::vector<std::string> expanded;
    ExpandFileNamePatterns(value, motionFiles, calibrationFiles, filterExpression, expanded, files);
    MergeUniqueFileNames(names, expanded);
  }
}

void MergeUniqueFileNames(std::vector<std::string>& destination, const std::vector<std::string>& source) {
  for (const std::string& name : source) {
    const std::string trimmed = TrimBlanks(name);
    // The search covers names appended earlier in this call, so duplicates within source are
    // dropped too. The first spelling wins and is stored untrimmed.
    const bool present = std::any_of(destination.begin(), destination.end(),
                                     [&](const std::string& d) { return EqualsNoCase(TrimBlanks(d), trimmed); });
    if (!present) destination.push_back(name);
  }
}

std::string FirstMatchingFile(const std::string& pattern, CProcessingLog& log) {
  std::vector<std::string> paths;
  ListMatchingFiles(pattern, paths);
  if (paths.empty()) return {};
  // ListMatchingFiles sorts by byte value, which puts "C.enf" before "b.enf"; this order puts
  // "b.enf" first. Being stable, it leaves names that differ only in case in byte order, so the
  // choice is repeatable.
  std::stable_sort(paths.begin(), paths.end(),
                   [](const std::string& a, const std::string& b) { return CompareNoCase(a, b) < 0; });
  if (paths.size() > 1) {
    log.AddString(FormatStdString("\tWarning! %zu files match %s; the first in name order, %s, is used.", paths.size(),
                                  pattern.c_str(), paths.front().c_str()),
                  LOG_WARNING);
  }
  return paths.front();
}

std::string WhyNamedFileUnreadable(const std::string& pattern) {
  const size_t slash = pattern.find_last_of("/\\");
  // Only the part after the last separator is searched for wildcards, as ListMatchingFiles takes
  // the folder part literally.
  if (pattern.find_first_of("*?", slash == std::string::npos ? 0 : slash + 1) != std::string::npos) return {};
  const std::string why = kw::platform::WhyFileUnreadable(NativePath(pattern));
  // The comparison relies on the exact phrase WhyFileUnreadable returns; if that wording changes,
  // absent files will start to be reported as unreadable.
  return why == "does not exist" ? std::string() : why;
}

void ListMatchingFiles(const std::string& pattern, std::vector<std::string>& paths) {
  paths.clear();
  const std::string native = NativePath(pattern);
  const size_t slash = native.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : native.substr(0, slash));
  const std::string namePattern = slash == std::string::npos ? native : native.substr(slash + 1);
  const std::string prefix = slash == std::string::npos ? std::string() : native.substr(0, slash + 1);
  std::vector<std::string> found;
  std::error_code error;
  // A folder that is absent or cannot be opened gives an empty list, and an error midway ends the
  // search with the entries found so far. The caller gets no sign of either.
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (WildcardMatch(namePattern, name)) found.push_back(prefix + name);
  }
  std::sort(found.begin(), found.end());
  paths = found;
}

std::vector<std::string> ListCompanionMatches(const std::string& named, const std::string& name,
                                              kw::core::CompanionFile* companion,
                                              const std::function<std::string(const std::string&)>& patternOf) {
  kw::core::CompanionFile place = kw::core::CompanionOf(named, name);
  // Whatever CompanionOf put in stale is dropped, since stale is worked out below from the
  // pattern's matches.
  place.stale.clear();
  const std::string pattern = patternOf ? patternOf(name) : name;
  if (patternOf) place.path = patternOf(place.path);
  std::vector<std::string> found;
  ListMatchingFiles(place.path, found);
  if (place.path != pattern) {
    // A match beside the link is left unless it is one of the files found (a link to one of them).
    std::vector<std::string> beside;
    ListMatchingFiles(pattern, beside);
    for (const std::string& entry : beside) {
      const bool taken = std::any_of(found.begin(), found.end(), [&](const std::string& match) {
        std::error_code error;
        // Files are compared by identity, not by name, so a link to a found file counts as taken.
        // If the comparison fails, the entry is not taken and may be reported as stale.
        return fs::equivalent(fs::path(NativePath(entry)), fs::path(NativePath(match)), error) && !error;
      });
      if (!taken) {
        place.stale = entry;
        break;
      }
    }
  }
  if (companion != nullptr) {
    if (!found.empty()) place.path = found.front();
    *companion = std::move(place);
  }
  return found;
}

void ListMatchingFolders(std::string path, std::vector<std::string>& folders) {
  if (path.empty()) return;
  // With the separator left on, the last part would be empty and match no entry. A lone "/" is
  // kept, as removing it would leave no path.
  if (path.size() > 1 && (path.back() == '\\' || path.back() == '/')) path.pop_back();
  folders.clear();
  std::vector<std::string> entries;
  ListMatchingFiles(path, entries);
  for (const std::string& entry : entries) {
    std::error_code error;
    // Symbolic links are not followed.
    if (fs::is_directory(fs::symlink_status(entry, error))) folders.push_back(entry + "/");
  }
}

}  // namespace kw::pipeline
