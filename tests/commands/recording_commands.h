// Stand-ins for commands of other subsystems that event commands run by name: each declares the
// parameters of the real command, records the values it was run with and may act on the signals.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "pipeline/command_base.h"
#include "pipeline/command_catalogue.h"

struct RecordedRun {
  std::string command;
  std::map<std::string, std::string> values;  // by canonical parameter name
  std::string Value(const std::string& name) const {
    const auto found = values.find(name);
    return found == values.end() ? std::string() : found->second;
  }
};

inline std::vector<RecordedRun>& RecordedRuns() {
  static std::vector<RecordedRun> runs;
  return runs;
}

class CRecordingCommand : public CCommandBase {
 public:
  using Effect = std::function<bool(const RecordedRun&)>;
  CRecordingCommand(const std::string& name, const std::vector<std::vector<std::string>>& parameters, Effect effect)
      : parameters_(parameters), effect_(std::move(effect)) {
    SetNames({name});
    for (const auto& names : parameters) AddAliasedParameter(names, "", PARAM_TEXT, true);
  }
  std::unique_ptr<CCommandBase> CreateInstance() const override {
    return std::make_unique<CRecordingCommand>(ScriptName(), parameters_, effect_);
  }
  bool CheckParameters(CCommandProperties&, CProcessingLog&) override { return true; }
  bool Execute(CProcessingLog&, bool) override {
    RecordedRun run;
    run.command = ScriptName();
    for (const CCommandParameter& p : Parameters) run.values[p.CanonicalName()] = p.Value;
    RecordedRuns().push_back(run);
    return effect_ ? effect_(run) : true;
  }

 private:
  std::vector<std::vector<std::string>> parameters_;
  Effect effect_;
};

// Installs a recording stand-in for the command of that name (before the catalogue is filled);
// RemoveRecordingCommand gives the name back to its placeholder.
inline void InstallRecordingCommand(const std::string& name, const std::vector<std::vector<std::string>>& parameters,
                                    CRecordingCommand::Effect effect = {}) {
  SetCommandFactory(name, [name, parameters, effect] {
    return std::make_unique<CRecordingCommand>(name, parameters, effect);
  });
}
inline void RemoveRecordingCommand(const std::string& name) { SetCommandFactory(name, nullptr); }

// The parameter names of the commands the event commands drive.
inline const std::vector<std::vector<std::string>>& GenerateMetricParameters() {
  static const std::vector<std::vector<std::string>> names = {
      g_SignalNamesAliases, g_SignalTypesAliases, g_SignalFolderAliases, {"METRIC_PROCESS"}, {"METRIC_NAME"},
      {"APPEND_SUFFIX"},    {"RANGE_START"},      {"RANGE_END"}};
  return names;
}
