/*
 * Holds the one process-wide pointer to the plug-in registry and answers folder and type questions
 * through it, falling back on the settings or on -1 while none is installed. The meta-command
 * paths build on PluginFolder(), so they follow a change of registry at once.
 * RegisterPluginCommands moves the registry's commands into the catalogue and reports each outcome
 * back, which means the registry has to be installed before it is called.
 */
#include "pipeline/plugin_registry.h"

#include "core/settings.h"
#include "core/strings.h"
#include "pipeline/command_catalogue.h"
#include "platform/program_folders.h"

namespace kw::pipeline {

namespace {

// Not owned and not locked: whoever installs a registry keeps it alive until another one or null
// replaces it.
IPluginRegistry* g_registry = nullptr;

}  // namespace

IPluginRegistry* SetPluginRegistry(IPluginRegistry* registry) {
  IPluginRegistry* previous = g_registry;
  g_registry = registry;
  return previous;
}

IPluginRegistry* InstalledPluginRegistry() { return g_registry; }

std::string FolderWithSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
  return folder;
}

std::string PluginFolderFromSettings() {
  const std::string folder = GetProfileStdString("Recent Folder", "PluginPath");
  // The install folder is joined as it stands, so it has to bring its own trailing separator.
  return folder.empty() ? kw::platform::InstallFolder() + "Plugins/" : FolderWithSlash(folder);
}

std::string PluginFolder() {
  // FolderWithSlash leaves an empty folder empty, so a registry without a folder also ends up with
  // the settings; "/opt/p" becomes "/opt/p/".
  const std::string folder = g_registry ? FolderWithSlash(g_registry->PluginFolder()) : std::string();
  return folder.empty() ? PluginFolderFromSettings() : folder;
}

std::string MetaCommandFolder() { return PluginFolder() + "Meta-Commands/"; }

std::string MetaCommandPath(const std::string& name) { return MetaCommandFolder() + name + ".ksm"; }

int32_t PluginTypeOf(const std::string& commandName) {
  return g_registry ? g_registry->GetPluginType(commandName) : -1;
}

void RegisterPluginCommands(CCommandCatalogue& catalogue) {
  if (g_registry == nullptr) return;
  for (const PluginListing& plugin : g_registry->ListPlugins()) {
    for (std::unique_ptr<CCommandBase>& command : g_registry->MakePluginCommands(plugin)) {
      if (!command) continue;
      const CCommandBase* clash = nullptr;
      std::string clashingName;
      // Tests every alias, not just the script name, before the command is given away; the
      // clashing alias is kept for the message.
      for (const std::string& name : command->Names) {
        clash = catalogue.FindPrototype(name);
        if (clash != nullptr) {
          clashingName = name;
          break;
        }
      }
      if (clash != nullptr) {
        g_registry->ReportRefusedCommand(FormatStdString(
            "The command %s of the plug-in %s is not registered: its name equals the command %s.",
            clashingName.c_str(), plugin.name.c_str(), clash->ScriptName().c_str()));
        continue;
      }
      // Both are taken before the move, which leaves command empty; the messages and
      // CommandRegistered still need them.
      const std::string name = command->ScriptName();
      const CCommandBase* registered = command.get();
      if (!catalogue.RegisterCommand(std::move(command))) {
        g_registry->ReportRefusedCommand(FormatStdString("The command %s of the plug-in %s is not registered.",
                                                         name.c_str(), plugin.name.c_str()));
        continue;
      }
      g_registry->CommandRegistered(plugin, *registered);
    }
  }
}

}  // namespace kw::pipeline
