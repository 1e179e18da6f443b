/*
 * Forwards calls to one shared table of hooks, testing each first because calling an empty
 * std::function throws.
 */
#include "pipeline/ui/shell_hooks.h"

namespace kw::pipeline::ui {

ShellHooks& Shell() {
  // Built on first use, so it is ready even during static initialisation.
  static ShellHooks hooks;
  return hooks;
}

bool CollectSelectedSignals() { return Shell().collectSelectedSignals ? Shell().collectSelectedSignals() : false; }

bool SelectedSignalsForCommand(SelectedSignals& out, bool acceptsEvents, bool acceptsBothFolders) {
  // Without the hook, out keeps what the caller put in it.
  if (!Shell().selectedSignalsForCommand) return false;
  return Shell().selectedSignalsForCommand(out, acceptsEvents, acceptsBothFolders);
}

int ResultsDisplayMode() { return Shell().resultsDisplayMode ? Shell().resultsDisplayMode() : 1; }

void RefreshAllModelessWindows() {
  if (Shell().refreshAllModelessWindows) Shell().refreshAllModelessWindows();
}

void KeepPipelineRunLog(const CProcessingLog& log) {
  if (Shell().pipelineRunLog) Shell().pipelineRunLog(log);
}

}  // namespace kw::pipeline::ui
