#include "geometry/model_folder.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "core/settings.h"
#include "platform/program_folders.h"

namespace kw::geometry {

namespace {
GeometryReporter& Reporter() {
  static GeometryReporter reporter;
  return reporter;
}

bool IsRegularFile(const std::string& path) {
  std::error_code error;
  return !path.empty() && std::filesystem::is_regular_file(path, error);
}

std::string Slashed(std::string text) {
  for (char& c : text)
    if (c == '\\') c = '/';
  return text;
}
}  // namespace

std::string ModelFolder() {
  std::string folder = Slashed(GetProfileStdString("Recent Folder", "ModelPath"));
  if (folder.empty()) folder = kw::platform::InstallFolder();
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

std::string JoinModelPath(const std::string& folder, const std::string& name) {
  std::string base = Slashed(folder);
  std::string file = Slashed(name);
  if (base.empty()) return file;
  if (base.back() != '/') base += '/';
  size_t skip = 0;
  while (skip < file.size() && file[skip] == '/') ++skip;
  return base + file.substr(skip);
}

std::string FindModelFile(const std::string& name, bool* inModelFolder) {
  if (inModelFolder) *inModelFolder = false;
  if (name.empty()) return {};
  const std::string inFolder = JoinModelPath(ModelFolder(), name);
  if (IsRegularFile(inFolder)) {
    if (inModelFolder) *inModelFolder = true;
    return inFolder;
  }
  const std::string own = Slashed(name);
  if (IsRegularFile(own)) return own;
  return {};
}

bool ReadWholeFile(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size < 0) return false;
  in.seekg(0, std::ios::beg);
  bytes.resize(static_cast<size_t>(size));
  if (size > 0) in.read(bytes.data(), size);
  return static_cast<bool>(in) || in.eof();
}

GeometryReporter SetGeometryReporter(GeometryReporter reporter) {
  GeometryReporter previous = std::move(Reporter());
  Reporter() = std::move(reporter);
  return previous;
}

void ReportGeometry(const std::string& text) {
  if (Reporter()) Reporter()(text);
}

}  // namespace kw::geometry
