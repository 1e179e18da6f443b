/*
 * Lists the files of a plug-in folder that pass the checks, and maps libraries for the host.
 * Listing resolves the folder and each file to real paths, and refuses by name, location, file
 * type and write permission. Opening repeats the type and permission checks on a descriptor,
 * because the file may have changed since it was listed. Exports are then looked up through the
 * mapped handle.
 */
#include "plugins/plugin_library.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/files_read.h"

namespace kw::plugins {

namespace {

namespace fs = std::filesystem;

constexpr size_t kMaxPluginNameLength = 128;

// Tests the write bit for others: mode 0757 has it, mode 0755 does not.
bool AnyoneMayWrite(const struct stat& status) { return (status.st_mode & S_IWOTH) != 0; }

// Why the file at path (a directory entry of the canonical folder) may not be loaded; empty when it may.
std::string RefusalOf(const fs::path& canonicalFolder, const fs::path& path, fs::path& real) {
  std::error_code error;
  // Links are resolved first, so the tests below look at the target. A link to a file directly in
  // the same folder passes; one to a file elsewhere, a subfolder included, is refused.
  real = fs::canonical(path, error);
  if (error) return "it cannot be resolved (" + error.message() + ")";
  if (real.parent_path() != canonicalFolder) return "it is a link that leads out of the folder";
  struct stat status {};
  if (::stat(real.c_str(), &status) != 0) return "it cannot be read";
  if (!S_ISREG(status.st_mode)) return "it is not a regular file";
  if (AnyoneMayWrite(status)) return "anyone may write it";
  return {};
}

}  // namespace

bool IsPlainPluginName(const std::string& name) {
  if (name.empty() || name.size() > kMaxPluginNameLength) return false;
  // Written as ranges instead of std::isalnum, so the answer does not change with the locale.
  return std::all_of(name.begin(), name.end(), [](unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  });
}

std::vector<PluginFile> ListPluginFolder(const std::string& folder, const std::string& extension,
                                         std::vector<std::string>& skipped) {
  std::vector<PluginFile> files;
  std::error_code error;
  if (folder.empty() || !fs::is_directory(folder, error)) return files;
  // RefusalOf compares parent folders as paths, which only works if this one is free of links and
  // ".." too.
  const fs::path canonicalFolder = fs::canonical(folder, error);
  if (error) return files;
  struct stat status {};
  if (::stat(canonicalFolder.c_str(), &status) != 0) return files;
  if (AnyoneMayWrite(status)) {
    skipped.push_back("The plug-in folder " + canonicalFolder.string() + " is skipped: anyone may write it.");
    return files;
  }
  fs::directory_iterator it(canonicalFolder, error);
  // The error-code form of increment does not throw. An error in the middle ends the walk, and the
  // files gathered so far are still returned.
  for (; !error && it != fs::directory_iterator(); it.increment(error)) {
    const fs::path path = it->path();
    // The comparison includes the dot and the case. Files with another extension are passed over
    // without a report line.
    if (path.extension() != extension) continue;
    // Only the last extension is removed: "a.b.so" gives "a.b", which the dot then makes invalid.
    const std::string name = path.stem().string();
    if (!IsPlainPluginName(name)) {
      skipped.push_back("The plug-in file " + path.string() +
                        " is skipped: its name may hold only letters, digits and \"_\".");
      continue;
    }
    fs::path real;
    const std::string refusal = RefusalOf(canonicalFolder, path, real);
    if (!refusal.empty()) {
      skipped.push_back("The plug-in file " + path.string() + " is skipped: " + refusal + ".");
      continue;
    }
    files.push_back({name, real.string()});
  }
  // Directory order is unspecified, so sorting makes the result repeatable. Upper case sorts
  // first: of "Filter" and "filter", the host, which ignores case, keeps "Filter".
  std::sort(files.begin(), files.end(), [](const PluginFile& a, const PluginFile& b) { return a.name < b.name; });
  return files;
}

bool FindPluginFile(const std::string& folder, const std::string& name, const std::string& extension,
                    PluginFile& found, std::string& reason) {
  // Checked before the folder is read, so a name with a separator never becomes part of a search.
  if (!IsPlainPluginName(name)) {
    reason = "\"" + name + "\" is not a plain plug-in name";
    return false;
  }
  std::vector<std::string> skipped;
  for (const PluginFile& file : ListPluginFolder(folder, extension, skipped)) {
    // The case must match here, unlike in the host's own lookup by name.
    if (file.name == name) {
      found = file;
      return true;
    }
  }
  reason = skipped.empty() ? "the plug-in folder has no file " + name + extension : skipped.front();
  return false;
}

bool PluginModule::Open(const PluginFile& file, std::string& error) {
  // The file is opened without following a link and checked on its descriptor; the loader maps
  // that descriptor's file, so a file swapped after the check is never the one loaded. The
  // descriptor stays open with the mapping: the loader knows a library by the name it was given,
  // and a descriptor number used again would name the library loaded first.
  const int descriptor = kw::platform::OpenInputDescriptor(file.path, O_NOFOLLOW);
  // The path was resolved when it was listed, so a link found at its end now means that the file
  // was replaced; O_NOFOLLOW makes the open fail then.
  if (descriptor < 0) {
    error = "the library cannot be opened";
    return false;
  }
  struct stat status {};
  if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) || AnyoneMayWrite(status)) {
    ::close(descriptor);
    error = "the library is not a regular file only its owner may write";
    return false;
  }
  const std::string mapped = "/proc/self/fd/" + std::to_string(descriptor);
  ::dlerror();
  // RTLD_NOW makes an unresolved function fail here instead of at its first call. RTLD_LOCAL keeps
  // the exports of one plug-in from resolving symbols of another, which matters because plug-ins
  // export the same names.
  handle_ = ::dlopen(mapped.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    ::close(descriptor);
    const char* reason = ::dlerror();
    error = reason ? reason : "the library could not be loaded";
    return false;
  }
  return true;
}

void* PluginModule::Symbol(const char* name) const { return FindExport(handle_, name); }

void* FindExport(void* handle, const char* name) {
  // A null handle must not reach dlsym: on Linux it equals RTLD_DEFAULT and would search the whole
  // program instead of one library.
  if (handle == nullptr || name == nullptr) return nullptr;
  return ::dlsym(handle, name);
}

}  // namespace kw::plugins
