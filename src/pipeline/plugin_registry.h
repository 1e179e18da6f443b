// What the pipeline engine knows of plug-ins: the list of discovered plug-ins the catalogue
// registers a command for, their type codes, the commands each one gives and the folders the
// Workshop saves meta-commands into. The plug-in host installs the registry before the catalogue
// is filled; without one no plug-in is known and the folders follow the settings.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pipeline/command_base.h"

class CCommandCatalogue;

namespace kw::pipeline {

// The type code of a meta-command (a ".ksm" file of the meta-command folder).
inline constexpr int32_t kMetaCommandPluginType = 13;
// The type code of a data-capture plug-in.
inline constexpr int32_t kDataCapturePluginType = 3;

struct PluginListing {
  std::string name;
  int32_t type = -1;
};

class IPluginRegistry {
 public:
  virtual ~IPluginRegistry() = default;
  // The discovered plug-ins (meta-commands included), in discovery order.
  virtual std::vector<PluginListing> ListPlugins() const = 0;
  // The commands registered for one plug-in, in order; none for a kind that gives none.
  virtual std::vector<std::unique_ptr<CCommandBase>> MakePluginCommands(const PluginListing& plugin) = 0;
  // The type code of the plug-in that gives the command of this name (any case); -1 when none.
  virtual int32_t GetPluginType(const std::string& commandName) const = 0;
  // Told of a plug-in command the catalogue refused, with the reason.
  virtual void ReportRefusedCommand(const std::string& line) = 0;
  // Told of each plug-in command the catalogue registered (GetPluginType then knows its names).
  virtual void CommandRegistered(const PluginListing& plugin, const CCommandBase& command) = 0;
  // The plug-in folder as it was read when the plug-ins were scanned (ends with '/').
  virtual std::string PluginFolder() const = 0;
};

// Installs the registry (not owned); returns the previous one. Null removes it.
IPluginRegistry* SetPluginRegistry(IPluginRegistry* registry);
IPluginRegistry* InstalledPluginRegistry();

// The folder with a '/' added unless it ends with '/' or '\\'; an empty folder stays empty.
std::string FolderWithSlash(std::string folder);
// "Recent Folder" "PluginPath", or the install folder's "Plugins/" when the setting is empty;
// always ending with '/'.
std::string PluginFolderFromSettings();
// The installed registry's plug-in folder, else PluginFolderFromSettings().
std::string PluginFolder();
// The plug-in folder followed by "Meta-Commands/".
std::string MetaCommandFolder();
// MetaCommandFolder() + name + ".ksm".
std::string MetaCommandPath(const std::string& name);
// The installed registry's type code for the command name; -1 without a registry.
int32_t PluginTypeOf(const std::string& commandName);

// Registers the commands of every plug-in of the installed registry into the catalogue, in the
// registry's order (RegisterAllCommands calls it after the command table). A command one of
// whose names equals a registered name in any letter case is not registered and the registry is
// told why.
void RegisterPluginCommands(CCommandCatalogue& catalogue);

}  // namespace kw::pipeline
