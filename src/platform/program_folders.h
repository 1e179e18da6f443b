// Where the program keeps its files on this desktop: the shared data folder, the per-user data
// and configuration folders, the executable's folder and the install layout, and the version of
// the running program. Every folder returned ends with '/'.
#pragma once

#include <cstdint>
#include <string>

namespace kw::platform {

// Shared application data of the product: $KESTROVA_DATA_DIR when set, else
// $XDG_DATA_HOME/Kestrova/ (~/.local/share/Kestrova/ when XDG_DATA_HOME is unset or relative).
// Device and naming configuration lives in its "config" sub-folder.
std::string CommonAppDataFolder();
// The user's local application data: $XDG_DATA_HOME/ or ~/.local/share/.
std::string LocalAppDataFolder();
// The user's configuration folder of the product: $XDG_CONFIG_HOME/Kestrova/ or
// ~/.config/Kestrova/.
std::string UserConfigFolder();
// The user's home folder ($HOME, else the password database, else "/").
std::string HomeFolder();

// Full path of the running executable (from /proc/self/exe); empty when unknown.
std::string ExecutablePath();
// Folder of the running executable; empty when unknown.
std::string ExecutableFolder();
// Root of the installation: the executable's folder, or its parent when the executable sits in
// a folder named "bin", "Debug" or "Release". Sub-folders such as "models/", "locales/" and
// "Tools/" are found below it.
std::string InstallFolder();
// InstallFolder() followed by name and '/'.
std::string InstallSubfolder(const std::string& name);

// Version of the running program, from the build's version header.
struct ProgramVersion {
  uint16_t major = 0;
  uint16_t minor = 0;
  uint16_t patch = 0;
  uint16_t build = 0;
};
ProgramVersion RunningProgramVersion();
// The application title ("Kestrova").
std::string ApplicationTitle();

}  // namespace kw::platform
