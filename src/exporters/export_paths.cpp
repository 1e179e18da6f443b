#include "exporters/export_paths.h"

#include <filesystem>

#include "core/paths.h"
#include "core/settings.h"
#include "pipeline/parameter_commands.h"

namespace kw::exporters {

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
