#include "exporters/export_paths.h"

#include "core/paths.h"
#include "core/processing_log.h"
#include "core/safe_write.h"

namespace kw::exporters {

bool CheckExportFolder(const std::string& fileName, CProcessingLog& log, const std::string& forFile) {
  if (fileName.empty()) return true;
  const std::string path = ResolveExportPath(fileName, forFile);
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

bool WriteExportFileSet(const std::vector<std::pair<std::string, std::string>>& files, CProcessingLog& log,
                        bool logWritten) {
  std::string others;  // the files of the set, for the failure line
  for (const auto& [path, text] : files) others += (others.empty() ? "" : ", ") + path;
  std::vector<kw::core::PreparedWrite> prepared;
  prepared.reserve(files.size());
  std::string failedPath;
  kw::core::SafeWriteResult result;
  for (const auto& [path, text] : files) {
    prepared.push_back(kw::core::PrepareSafeWriteBytes(path, text));
    if (!prepared.back()) {
      result = prepared.back().Result();
      failedPath = path;
      break;
    }
  }
  if (failedPath.empty()) {
    std::vector<kw::core::PreparedWrite*> writes;
    for (kw::core::PreparedWrite& write : prepared) writes.push_back(&write);
    result = kw::core::CommitTogether(writes);
    if (!result) failedPath = files.front().first;
  }
  if (!result) {
    for (kw::core::PreparedWrite& write : prepared) write.Abandon();
    log.AddEntry("	Error! " + result.Describe(failedPath) + "; none of " + others + " was written.", LOG_ERROR);
    return false;
  }
  if (logWritten)
    for (const auto& [path, text] : files) log.AddMessageArg(24009, path);
  return true;
}

std::string WithExtension(const std::string& path, const std::string& extension) {
  const std::string native = NativePath(path);
  const std::string folder = FolderWithSeparator(native);
  const std::string name = native.substr(folder.size());
  const size_t dot = name.rfind('.');
  const std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
  return folder + stem + extension;
}

std::string WithoutExtension(const std::string& path) {
  return WithExtension(path, "");
}

}  // namespace kw::exporters
