#include "exporters/export_paths.h"

#include <filesystem>

#include "core/paths.h"
#include "core/processing_log.h"
#include "core/safe_write.h"
#include "core/settings.h"
#include "pipeline/parameter_commands.h"

namespace kw::exporters {

bool CheckExportFolder(const std::string& fileName, CProcessingLog& log) {
  if (fileName.empty()) return true;
  const int folder = CheckPathFolder(fileName);
  if (folder == 0) log.AddMessage(24065);
  if (folder < 0) {
    log.AddMessageArg(24064, fileName);
    return false;
  }
  return true;
}

bool WriteExportFile(const std::string& path, const std::string& text, CProcessingLog& log, bool logWritten) {
  const kw::core::SafeWriteResult written = kw::core::SafeWriteBytes(path, text);
  if (!written) {
    log.AddEntry("\t" + written.Describe(path), LOG_INFORMATION);
    return false;
  }
  if (logWritten) log.AddMessageArg(24009, path);
  return true;
}

std::string ResolveExportPath(const std::string& fileName) {
  const std::string native = NativePath(fileName);
  if (fileName.empty() || CheckPathFolder(fileName) != 0) return native;
  std::string folder = FolderOfPath(NativePath(kw::pipeline::WorkspaceDocumentPath()));
  if (folder.empty() || !PathFolderExists(folder)) folder = NativePath(GetProfileStdString("Recent Folder", "FilePath"));
  if (folder.empty() || !PathFolderExists(folder)) return native;
  return (std::filesystem::path(folder) / native).string();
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
