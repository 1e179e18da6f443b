// The commands the catalogue registers for discovered plug-ins, one class per kind of type code,
// and Call_Plugin, which runs a plug-in's command by name.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pipeline/command_base.h"
#include "plugins/plugin_host.h"

namespace kw::plugins {

// The category of a plug-in command by its plug-in's type code (empty for a code that registers
// nothing).
std::string PluginCategory(int32_t type);

// What every plug-in command shares: the plug-in's name, type code and category, and the
// parameters the plug-in declares.
class CCommandPluginBase : public CCommandBase {
 public:
  std::string GetCategory() const override { return category_; }
  const std::string& PluginName() const { return pluginName_; }

 protected:
  CCommandPluginBase(const std::string& scriptName, const std::string& pluginName, int32_t type);
  // Adds the declared parameters the command does not have yet.
  void AddDeclaredParameters(const std::vector<PluginParameterDeclaration>& parameters);
  // Clones the names, parameters and text into a fresh command of the same kind.
  template <typename Command>
  std::unique_ptr<CCommandBase> CloneInto(std::unique_ptr<Command> copy) const {
    CopyCommandProperties(*this, *copy);
    return copy;
  }

 private:
  std::string pluginName_;
  std::string category_;
};

// Types 0, 1, 4 and 5: each signal of the selected files through the library's
// KestrovaPluginProcessSignal; results go to PROCESSED under the signal's name.
class CCommandPluginProcess : public CCommandPluginBase {
 public:
  CCommandPluginProcess(const DiscoveredPlugin& plugin);
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;

 private:
  CCommandPluginProcess(const std::string& name, int32_t type, void* module);
  void* module_;
};

// Type 3: carries the parameters the data-capture plug-in declares (CAPTURE_UNITS); the plug-in
// itself is driven from the real-time bars, not from a pipeline.
class CCommandPluginDataCapture : public CCommandPluginBase {
 public:
  explicit CCommandPluginDataCapture(const DiscoveredPlugin& plugin);
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  bool CheckParameters(CCommandProperties&, CProcessingLog&) override { return true; }
  bool Execute(CProcessingLog& log, bool haltOnError) override;

 private:
  explicit CCommandPluginDataCapture(const std::string& name);
};

// Type 9: one command of a MATLAB plug-in's text file. Its parameters are those the file's
// command gives (their values as defaults); running it calls the MATLAB-language function of the
// command's name in the session with the parameters as name and value texts.
class CCommandPluginMatlab : public CCommandPluginBase {
 public:
  CCommandPluginMatlab(const std::string& commandText, const std::string& pluginName);
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  bool CheckParameters(CCommandProperties&, CProcessingLog&) override { return true; }
  bool Execute(CProcessingLog& log, bool haltOnError) override;

 private:
  CCommandPluginMatlab(const std::string& name, const std::string& pluginName, int);
};

// Type 13: a meta-command; runs its file's commands in a pipeline of its own whose pipeline
// parameters include the meta-command's parameter values.
class CCommandPluginMetaCommand : public CCommandPluginBase {
 public:
  explicit CCommandPluginMetaCommand(const DiscoveredPlugin& plugin);
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;

 private:
  CCommandPluginMetaCommand(const std::string& name, std::string path);
  std::string path_;
};

// Types 2, 6, 7, 10, 12 and 200: no calling contract is known; the command keeps its text and
// says so when it runs.
class CCommandPluginWithoutContract : public CCommandPluginBase {
 public:
  explicit CCommandPluginWithoutContract(const DiscoveredPlugin& plugin);
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  bool CheckParameters(CCommandProperties&, CProcessingLog&) override { return true; }
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  bool KeepsTextVerbatim() const override { return true; }

 private:
  CCommandPluginWithoutContract(const std::string& name, int32_t type);
};

// The commands of one discovered plug-in (a MATLAB plug-in gives one per command of its file,
// read from the folder given).
std::vector<std::unique_ptr<CCommandBase>> MakeCommandsForPlugin(const DiscoveredPlugin& plugin,
                                                                 const std::string& matlabFolder,
                                                                 std::vector<std::string>& report);

// Call_Plugin: runs the plug-in command named by PLUGIN_NAME with the command's other
// parameters (its text is kept as written).
class CCommandCallPlugin : public CCommandBase {
 public:
  CCommandCallPlugin();
  std::unique_ptr<CCommandBase> CreateInstance() const override;
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Signal Process"; }
  bool KeepsTextVerbatim() const override { return true; }
};

// Gives the catalogue the factories of Call_Plugin and the MATLAB commands.
void AddPluginCommandFactories();

}  // namespace kw::plugins
