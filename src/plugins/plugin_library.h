// Finding and opening plug-in libraries: the candidate files of a plug-in folder (regular files
// only, never a link that leads out of the folder, nothing anyone may write), the check of a
// plug-in name, and the mapping of a library (never unmapped) with the lookup of its exports.
#pragma once

#include <string>
#include <vector>

namespace kw::plugins {

// A plug-in name usable as a script name and a file name: letters, digits and "_", at most 128
// characters, not empty. Names with a separator or ".." never pass.
bool IsPlainPluginName(const std::string& name);

// A file of a plug-in folder that may be loaded.
struct PluginFile {
  std::string name;  // the file name without its extension
  std::string path;  // the file's real path (inside the folder)
};

// The files of the folder with the extension (".so", ".ksm", ".txt"), sorted by name. Each file
// that is not taken adds one line to skipped: a name that is not plain, a link that leads out of
// the folder, a file that is not regular, a file anyone may write. A folder anyone may write gives
// no file and one line; a folder that does not exist gives nothing.
std::vector<PluginFile> ListPluginFolder(const std::string& folder, const std::string& extension,
                                         std::vector<std::string>& skipped);

// The file folder/name + extension when the folder lists it (the same checks); false with the
// reason otherwise.
bool FindPluginFile(const std::string& folder, const std::string& name, const std::string& extension,
                    PluginFile& found, std::string& reason);

// A mapped library. Mapping is through dlopen (RTLD_NOW | RTLD_LOCAL) of the file opened and
// checked once more, so that the file loaded is the file checked. Libraries stay mapped for the
// life of the process.
class PluginModule {
 public:
  PluginModule() = default;
  // Maps the file; false with the loader's reason.
  bool Open(const PluginFile& file, std::string& error);
  bool IsOpen() const { return handle_ != nullptr; }
  void* Handle() const { return handle_; }
  // The address of an export, or null.
  void* Symbol(const char* name) const;

 private:
  void* handle_ = nullptr;
};

// The address of an export of a mapped library handle, or null (null handle included).
void* FindExport(void* handle, const char* name);

}  // namespace kw::plugins
