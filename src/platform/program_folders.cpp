/*
 * Composes folder names from environment variables, the password database and the link to the
 * running program in /proc. The data and configuration folders go through XdgFolder, which falls
 * back on HomeFolder, while the install folders are derived from ExecutablePath. Nothing here
 * creates a folder or tests that it exists.
 */
#include "platform/program_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "kestrova_version.h"

namespace kw::platform {
namespace {

const char kProductFolder[] = "Kestrova";

std::string WithSlash(std::string folder) {
  // An empty name becomes "/", the root, so a caller for whom empty means unknown has to return
  // before calling this.
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

// An environment variable holding an absolute path; empty otherwise (relative XDG values are
// to be ignored).
std::string AbsoluteEnvironmentPath(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || value[0] != '/') return {};
  return value;
}

std::string XdgFolder(const char* variable, const char* fallbackBelowHome) {
  std::string folder = AbsoluteEnvironmentPath(variable);
  // HomeFolder ends with '/', so the fallback must start without one: "/home/user/" + ".config".
  if (folder.empty()) folder = HomeFolder() + fallbackBelowHome;
  return WithSlash(folder);
}

}  // namespace

std::string HomeFolder() {
  std::string home = AbsoluteEnvironmentPath("HOME");
  if (!home.empty()) return WithSlash(home);
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when the system names no limit; a fixed size serves then.
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd entry{};
  passwd* result = nullptr;
  // A user without an entry yields 0 with a null result, so both are tested. The strings of entry
  // lie in buffer, and WithSlash copies the folder before buffer goes.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result != nullptr &&
      result->pw_dir != nullptr && result->pw_dir[0] == '/') {
    return WithSlash(result->pw_dir);
  }
  return "/";
}

std::string CommonAppDataFolder() {
  const char* overridden = std::getenv("KESTROVA_DATA_DIR");
  // Taken as it stands: the product folder is not appended, and a relative path is accepted,
  // unlike the XDG variables.
  if (overridden != nullptr && overridden[0] != '\0') return WithSlash(overridden);
  return LocalAppDataFolder() + kProductFolder + "/";
}

std::string LocalAppDataFolder() {
  return XdgFolder("XDG_DATA_HOME", ".local/share");
}

std::string UserConfigFolder() {
  return XdgFolder("XDG_CONFIG_HOME", ".config") + kProductFolder + "/";
}

std::string ExecutablePath() {
  // A process's program does not move while it runs: asked once (models ask per segment).
  static const std::string path = [] {
    std::error_code error;
    std::filesystem::path found = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : found.string();
  }();
  return path;
}

std::string ExecutableFolder() {
  std::string path = ExecutablePath();
  if (path.empty()) return {};
  return WithSlash(std::filesystem::path(path).parent_path().string());
}

std::string InstallFolder() {
  // Made from the program's path, which does not move: worked out once.
  static const std::string installed = [] {
    std::string folder = ExecutableFolder();
    if (folder.empty()) return folder;
    // The closing slash is taken off because a path ending in one has an empty filename.
    // "/opt/app/bin/" then gives the name "bin" and the result "/opt/app/".
    std::filesystem::path path(folder.substr(0, folder.size() - 1));
    std::string name = path.filename().string();
    if ((name == "bin" || name == "Debug" || name == "Release") && path.has_parent_path() &&
        path.parent_path() != path) {
      return WithSlash(path.parent_path().string());
    }
    return folder;
  }();
  return installed;
}

std::string InstallSubfolder(const std::string& name) {
  return WithSlash(InstallFolder() + name);
}

ProgramVersion RunningProgramVersion() {
  return ProgramVersion{KESTROVA_VERSION_MAJOR, KESTROVA_VERSION_MINOR, KESTROVA_VERSION_PATCH,
                        KESTROVA_VERSION_BUILD};
}

std::string ApplicationTitle() {
  return KESTROVA_APP_TITLE;
}

}  // namespace kw::platform
