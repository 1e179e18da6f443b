/*
 * Finds geometry files and passes reader messages to one installed reporter. FindModelFile tries
 * the model folder and then the name itself. While a ModelFileLookupScope is open, the folder and
 * each answer are kept in a per-thread LookupMemory, which the outermost scope empties when it
 * ends.
 */
#include "geometry/model_folder.h"

#include <sys/stat.h>

#include <map>
#include <optional>
#include <tuple>
#include <utility>

#include "core/paths.h"
#include "core/settings.h"
#include "platform/program_folders.h"

namespace kw::geometry {

namespace {
GeometryReporter& Reporter() {
  static GeometryReporter reporter;
  return reporter;
}

// A regular file, links followed.
bool IsRegularFile(const std::string& path) {
  struct stat info {};
  return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The answers of the lookup scopes open on this thread.
struct LookupMemory {
  int depth = 0;
  std::optional<std::string> folder;
  std::map<std::string, std::pair<std::string, bool>, std::less<>> found;  // name: path, in the model folder
};
LookupMemory& Memory() {
  thread_local LookupMemory memory;
  return memory;
}

std::string Slashed(std::string text) {
  for (char& c : text)
    if (c == '\\') c = '/';
  return text;
}
}  // namespace

ModelFileLookupScope::ModelFileLookupScope() { ++Memory().depth; }

ModelFileLookupScope::~ModelFileLookupScope() {
  LookupMemory& memory = Memory();
  // Only the outermost scope clears, so an inner one ending early does not cost the outer one its
  // answers.
  if (--memory.depth > 0) return;
  memory.folder.reset();
  memory.found.clear();
}

namespace {
std::string LookUpModelFolder() {
  std::string folder = Slashed(GetProfileStdString("Recent Folder", "ModelPath"));
  if (folder.empty()) folder = kw::platform::InstallFolder();
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

// Even an absolute name is tried under the model folder first: "/data/arm.ksg" becomes the folder
// plus "data/arm.ksg", and only then is it used as given.
std::string LookUpModelFile(const std::string& name, bool& inModelFolder) {
  inModelFolder = false;
  const std::string inFolder = JoinModelPath(ModelFolder(), name);
  if (IsRegularFile(inFolder)) {
    inModelFolder = true;
    return inFolder;
  }
  const std::string own = Slashed(name);
  if (IsRegularFile(own)) return own;
  return {};
}
}  // namespace

std::string ModelFolder() {
  LookupMemory& memory = Memory();
  if (memory.depth == 0) return LookUpModelFolder();
  // Read once per scope, so a changed setting is noticed only after the outermost scope ends.
  if (!memory.folder) memory.folder = LookUpModelFolder();
  return *memory.folder;
}

// "C:\Models" and "\arm.ksg" give "C:/Models/arm.ksg". With an empty folder the name keeps its
// leading slashes.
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
  LookupMemory& memory = Memory();
  bool found = false;
  std::string path;
  if (memory.depth == 0) {
    path = LookUpModelFile(name, found);
  } else if (auto known = memory.found.find(name); known != memory.found.end()) {
    std::tie(path, found) = known->second;
  } else {
    path = LookUpModelFile(name, found);
    // Misses are stored too, as an empty path, so a file created during the scope stays unfound
    // until it ends.
    memory.found.emplace(name, std::make_pair(path, found));
  }
  if (inModelFolder) *inModelFolder = found;
  return path;
}

// The global function returns an empty result on success. The leading :: is needed because the
// plain name would mean this function.
bool ReadWholeFile(const std::string& path, std::string& bytes) { return ::ReadWholeFile(path, bytes).empty(); }

// Returns the previous reporter so that a caller can put it back later.
GeometryReporter SetGeometryReporter(GeometryReporter reporter) {
  GeometryReporter previous = std::move(Reporter());
  Reporter() = std::move(reporter);
  return previous;
}

void ReportGeometry(const std::string& text) {
  if (Reporter()) Reporter()(text);
}

}  // namespace kw::geometry
