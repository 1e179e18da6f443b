// The plug-in host: it scans the program's plug-in folders once, when it is built, for plug-in
// libraries (".so"), meta-commands (".ksm" in "Meta-Commands/") and the command lists of MATLAB
// plug-ins ("Matlab/<name>.txt"); it gives the catalogue one command per plug-in by type code,
// and keeps the data-capture plug-in in use (its library, the active and streaming flags, the
// force-parameter table). The first host built is the process-wide one and the pipeline's
// plug-in registry.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "pipeline/meta_command_file.h"
#include "pipeline/plugin_registry.h"
#include "plugins/data_capture.h"

namespace kw::plugins {

// A parameter a plug-in declares for its command (a library's or a meta-command header's).
using PluginParameterDeclaration = kw::pipeline::MetaCommandParameter;

struct DiscoveredPlugin {
  std::string name;
  int32_t type = -1;
  std::string path;         // the library or the meta-command file
  std::string description;  // the library's own line (tool tips)
  std::vector<PluginParameterDeclaration> parameters;
  void* module = nullptr;   // the mapped library; null for a meta-command
};

// The type codes a library may report.
bool IsKnownLibraryType(int32_t type);
// "filter", "data capture", ... for log lines and tool tips.
std::string PluginKindText(int32_t type);

class CPluginHost : public kw::pipeline::IPluginRegistry {
 public:
  // Scans the program's "Plugins/" folder (kw::platform::InstallFolder()) and the plug-in folder
  // ("Recent Folder" "PluginPath", by default the same folder).
  CPluginHost();
  // Scans the two folders given (either may be empty or equal to the other).
  CPluginHost(const std::string& programPluginFolder, const std::string& pluginFolder);
  ~CPluginHost() override;
  CPluginHost(const CPluginHost&) = delete;
  CPluginHost& operator=(const CPluginHost&) = delete;

  const std::vector<DiscoveredPlugin>& Plugins() const { return plugins_; }
  // The plug-in of that name (any case), or null.
  const DiscoveredPlugin* FindPlugin(const std::string& name) const;
  // The type code of the discovered plug-in of that name (any case); -1 when there is none. (The
  // registry's GetPluginType answers for command names: the commands the catalogue took.)
  int32_t PluginTypeOfPlugin(const std::string& name) const {
    const DiscoveredPlugin* plugin = FindPlugin(name);
    return plugin != nullptr ? plugin->type : -1;
  }
  // One line per file or declaration skipped and per command the catalogue refused.
  const std::vector<std::string>& Report() const { return report_; }

  std::string MatlabPluginFolder() const { return pluginFolder_ + "Matlab/"; }
  std::string MetaCommandFolder() const { return pluginFolder_ + "Meta-Commands/"; }
  std::string MetaCommandPath(const std::string& name) const { return MetaCommandFolder() + name + ".ksm"; }
  // The script names of the commands of a MATLAB plug-in's text file, in order.
  std::vector<std::string> MatlabCommandNames(const std::string& pluginName) const;

  // --- The pipeline's plug-in registry ---
  std::vector<kw::pipeline::PluginListing> ListPlugins() const override;
  std::vector<std::unique_ptr<CCommandBase>> MakePluginCommands(const kw::pipeline::PluginListing& plugin) override;
  int32_t GetPluginType(const std::string& commandName) const override;
  void ReportRefusedCommand(const std::string& line) override { report_.push_back(line); }
  void CommandRegistered(const kw::pipeline::PluginListing& plugin, const CCommandBase& command) override;
  std::string PluginFolder() const override { return pluginFolder_; }
  // A data-capture plug-in's command was registered (the main frame's data-capture flag).
  bool HasDataCapturePlugin() const { return hasDataCapturePlugin_; }

  // --- The data-capture plug-in in use ---
  // Makes the discovered library of that plain name the loaded one (any kind); false for an
  // empty or unknown name, a meta-command or a name with a separator.
  bool LoadPluginLibrary(const std::string& name);
  // Forgets the loaded plug-in: its table is emptied and its library is no longer the loaded one
  // (it stays mapped); the active and streaming flags are cleared.
  void ReleasePlugin();
  void* LoadedModule() const { return loaded_ != nullptr ? loaded_->module : nullptr; }
  std::string LoadedPluginName() const { return loaded_ != nullptr ? loaded_->name : std::string(); }
  int32_t LoadedPluginType() const { return loaded_ != nullptr ? loaded_->type : -1; }
  // The exports of the loaded library when it is a data-capture plug-in; none otherwise.
  DataCaptureExports LoadedDataCapture() const;
  // Made when first asked for (a run that streams nothing never needs its 190 KB).
  DataCaptureForceParameterTable& ForceParameterTable();
  bool dataCaptureActive = false;
  bool streaming = false;

 private:
  void Scan(const std::string& programPluginFolder, const std::string& pluginFolder);
  void ScanLibraries(const std::string& folder);
  void ScanMetaCommands();
  bool NameTaken(const std::string& name) const;

  std::string pluginFolder_;
  std::vector<DiscoveredPlugin> plugins_;
  std::vector<std::pair<std::string, int32_t>> commandTypes_;  // registered command names of plug-ins
  std::vector<std::string> report_;
  const DiscoveredPlugin* loaded_ = nullptr;
  std::unique_ptr<DataCaptureForceParameterTable> forceParameters_;
  std::once_flag forceParametersMade_;
  bool hasDataCapturePlugin_ = false;
  kw::pipeline::IPluginRegistry* previousRegistry_ = nullptr;
  bool published_ = false;
};

// The process-wide host (the first one built and still alive), or null.
CPluginHost* PluginHost();

}  // namespace kw::plugins
