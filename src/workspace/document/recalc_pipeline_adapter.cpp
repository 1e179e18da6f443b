/*
 * Lets the workspace's model-signal maintenance count, inspect, rewrite, delete and append
 * commands of the pipeline behind g_pRecalcPipeline. The adapter holds no commands itself; it
 * hands out one reusable CommandView, pointed at the command last asked for. Definitions reach a
 * command through WriteDefinition, which sets its parameters and then brings its cached text into
 * line. RecalcPipelineInstallation registers an adapter with the workspace and puts the former
 * pipeline back when it ends.
 */
#include "workspace/document/recalc_pipeline_adapter.h"

#include "pipeline/command_catalogue.h"
#include "pipeline/model_signal_command.h"
#include "pipeline/pipeline.h"
#include "workspace/document/document_globals.h"

namespace kw::document {
namespace {

void WriteDefinition(CCommandBase& command, const LinkModelSignalDefinition& definition,
                     const std::string& signalName) {
  kw::pipeline::SetParametersFromDefinition(command, definition, signalName);
  // With an empty cache there is no old text to replace, so setting the parameters is enough.
  if (command.GetCachedScriptText().empty()) return;
  // A command that keeps its text as read (the placeholder of a class not built yet) would
  // write the old values back: its text is generated from the new parameters instead.
  if (command.KeepsTextVerbatim()) {
    command.SetCachedScriptText("");
  } else {
    command.RefreshScriptText();
  }
}

bool IsModelCommand(const CCommandBase& command) {
  return kw::pipeline::EqualsNoCase(command.ScriptName(), kComputeModelBasedData);
}

// A command read from script text whose class does not declare the model parameters keeps
// them only in its cached text; they are declared and read back from it.
void ReadUndeclaredModelParameters(CCommandBase& command) {
  // Finding RESULT_NAME counts as having the model parameters declared, so values set since then
  // are not overwritten from the cached text.
  if (!IsModelCommand(command) || command.Find("RESULT_NAME") != nullptr) return;
  std::string text = command.GetCachedScriptText();
  if (text.empty()) return;
  kw::pipeline::DeclareModelSignalParameters(command);
  ParseCommandText(text, command);
}

}  // namespace

class RecalcPipelineAdapter::CommandView : public IRecalcCommand {
 public:
  // Not owned: the pipeline keeps the command. Null until GetCommandAt sets it, and again after
  // DeleteCommandAt.
  CCommandBase* command = nullptr;
  std::string GetName() const override { return command->ScriptName(); }
  std::string GetResultName() const override { return command->GetValue("RESULT_NAME"); }
  void SetFromDefinition(const LinkModelSignalDefinition& definition,
                         const std::string& signalName) override {
    WriteDefinition(*command, definition, signalName);
  }
};

RecalcPipelineAdapter::RecalcPipelineAdapter() : view_(std::make_unique<CommandView>()) {}
RecalcPipelineAdapter::~RecalcPipelineAdapter() = default;

int32_t RecalcPipelineAdapter::GetCommandCount() const {
  return g_pRecalcPipeline != nullptr ? static_cast<int32_t>(g_pRecalcPipeline->Commands.size()) : 0;
}

IRecalcCommand* RecalcPipelineAdapter::GetCommandAt(int32_t index) {
  if (index < 0 || index >= GetCommandCount()) return nullptr;
  CCommandBase* command = g_pRecalcPipeline->Commands[static_cast<size_t>(index)].get();
  if (command == nullptr) return nullptr;
  // Has to happen before the view is handed out, because GetResultName reads the parameter and not
  // the cached text.
  ReadUndeclaredModelParameters(*command);
  view_->command = command;
  return view_.get();
}

void RecalcPipelineAdapter::DeleteCommandAt(int32_t index) {
  if (index < 0 || index >= GetCommandCount()) return;
  auto& commands = g_pRecalcPipeline->Commands;
  // The view may point at the command about to be destroyed, so it is cleared first; callers must
  // fetch a view again after a deletion. Later commands move down by one: after deleting index 2,
  // the former 3 is found at 2.
  view_->command = nullptr;
  commands.erase(commands.begin() + index);
}

void RecalcPipelineAdapter::AppendModelCommand(const LinkModelSignalDefinition& definition,
                                               const std::string& signalName) {
  if (g_pRecalcPipeline == nullptr || g_pCommandCatalogue == nullptr) return;
  const CCommandBase* prototype = g_pCommandCatalogue->FindPrototype(kComputeModelBasedData);
  if (prototype == nullptr) return;
  std::unique_ptr<CCommandBase> command = prototype->CreateInstance();
  WriteDefinition(*command, definition, signalName);
  g_pRecalcPipeline->AppendCommand(std::move(command));
}

// adapter_ is declared before previous_, so it is fully constructed when its address is handed
// over.
RecalcPipelineInstallation::RecalcPipelineInstallation()
    : previous_(kw::workspace::SetRecalcPipeline(&adapter_)) {}

// The body runs before adapter_ is destroyed, so the workspace lets go of the adapter while it
// still exists. Nested installations must end in reverse order to restore the right pipeline.
RecalcPipelineInstallation::~RecalcPipelineInstallation() {
  kw::workspace::SetRecalcPipeline(previous_);
}

}  // namespace kw::document
