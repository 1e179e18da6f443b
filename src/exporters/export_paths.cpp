/*
 * Checks an export's destination folder, writes one text or a set of files that must change
 * together, and edits file extensions. The functions share no state: the caller gets the outcome
 * as the return value, and the reason for a failure goes to the log. A set is placed, optionally
 * compared with the old files, prepared and then committed. The comparison has to come before the
 * commit, because it reads the bytes that the commit replaces.
 */
#include "exporters/export_paths.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/paths.h"
#include "core/processing_log.h"
#include "core/safe_write.h"

namespace kw::exporters {

bool CheckExportFolder(const std::string& fileName, CProcessingLog& log, const std::string& forFile) {
  if (fileName.empty()) return true;
  const std::string path = ResolveExportPath(fileName, forFile);
  // Three outcomes: a negative result stops the export, zero only warns and lets it go on, and a
  // positive one passes silently.
  const int folder = CheckPathFolder(path);
  if (folder == 0) log.AddMessage(24065);
  if (folder < 0) {
    log.AddMessageArg(24064, path);
    return false;
  }
  return true;
}

bool WriteExportFile(const std::string& path, const std::string& text, CProcessingLog& log, bool logWritten) {
  const kw::core::SafeWriteResult written = kw::core::SafeWriteBytes(path, text);
  if (!written) {
    log.AddEntry("\tError! " + written.Describe(path), LOG_ERROR);
    return false;
  }
  if (logWritten) log.AddMessageArg(24009, path);
  return true;
}

std::optional<std::string> ReadOldOutput(const std::string& path) {
  std::error_code error;
  // The error_code overload turns a file system error into "no old file" instead of an exception.
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);  // not an input: the old file an export replaces
  if (!in) return std::nullopt;
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WarnOfTornSet(const std::vector<std::string>& paths, CProcessingLog& log) {
  std::string names;
  // Two paths read "a and b", three read "a, b and c".
  for (size_t i = 0; i < paths.size(); ++i)
    names += (i == 0 ? "" : i + 1 == paths.size() ? " and " : ", ") + paths[i];
  log.AddEntry("\tWarning! " + names + " were of two exports (a save of them was cut short); " +
                   (paths.size() == 2 ? "both are" : "all are") + " replaced now.",
               LOG_WARNING);
}

bool WriteExportFileSet(const std::vector<std::pair<std::string, std::string>>& files, CProcessingLog& log,
                        bool logWritten, const FileSetCheck& check, size_t named) {
  // Where each file goes: the one named where it is named, the others beside it.
  const std::string& main = files.at(named).first;
  std::vector<std::string> placed;
  // Addresses are compared, not texts, so exactly the entry at named keeps its own path. This
  // relies on the loop binding by reference; a copied pair would never match.
  for (const auto& [path, text] : files) placed.push_back(&path == &main ? path : kw::core::WrittenBesidePath(main, path));
  std::string others;  // the files of the set, for the failure line
  for (const std::string& path : placed) others += (others.empty() ? "" : ", ") + path;
  if (check) {
    std::vector<std::string> old, paths;
    for (const std::string& path : placed) {
      std::optional<std::string> bytes = ReadOldOutput(path);
      // One missing old file ends the reading, which leaves old shorter than files, so an
      // incomplete set is never passed to check.
      if (!bytes) break;
      old.push_back(std::move(*bytes));
      paths.push_back(path);
    }
    if (old.size() == files.size() && check(old) == PairCheck::differs) WarnOfTornSet(paths, log);
  }
  std::vector<kw::core::PreparedWrite> prepared;
  prepared.reserve(files.size());
  std::string failedPath;
  kw::core::SafeWriteResult result;
  for (size_t i = 0; i < files.size(); ++i) {
    const auto& [path, text] = files[i];
    prepared.push_back(i == named ? kw::core::PrepareSafeWriteBytes(path, text)
                                  : kw::core::PrepareSafeWriteBytesBeside(main, path, text));
    // The first failure ends the preparation. No commit has run by then, so the later files need
    // no handling.
    if (!prepared.back()) {
      result = prepared.back().Result();
      failedPath = placed[i];
      break;
    }
  }
  if (failedPath.empty()) {
    std::vector<kw::core::PreparedWrite*> writes;
    // Pointers are taken only after prepared has stopped growing; a later push_back could
    // invalidate them.
    for (kw::core::PreparedWrite& write : prepared) writes.push_back(&write);
    result = kw::core::CommitTogether(writes);
    if (!result) failedPath = placed.front();
  }
  if (!result) {
    // Runs after a failed preparation as well as a failed commit, over each write prepared so far.
    for (kw::core::PreparedWrite& write : prepared) write.Abandon();
    log.AddEntry("\tError! " + result.Describe(failedPath) + (result.NothingWritten() ? "; none of " + others + " was written." : "."),
                 LOG_ERROR);
    return false;
  }
  if (logWritten)
    for (const std::string& path : placed) log.AddMessageArg(24009, path);
  return true;
}

std::string WithExtension(const std::string& path, const std::string& extension) {
  const std::string native = NativePath(path);
  const std::string folder = FolderWithSeparator(native);
  const std::string name = native.substr(folder.size());
  const size_t dot = name.rfind('.');
  // A leading dot does not start an extension: with ".xml", ".knee" becomes ".knee.xml". Only the
  // last extension goes, so "knee.v1.txt" becomes "knee.v1.xml".
  const std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
  return folder + stem + extension;
}

std::string WithoutExtension(const std::string& path) {
  return WithExtension(path, "");
}

}  // namespace kw::exporters
