// What the workshop and the script lists need of the rest of the program (the data tree, the
// processing-results display mode, the refresh of the modeless windows), as replaceable hooks.
// Until the program installs them they do nothing: no data-tree selection, display mode 1
// (always show the results).
#pragma once

#include <functional>
#include <string>
#include <vector>

class CProcessingLog;

namespace kw::pipeline::ui {

struct SelectedSignals {
  std::vector<std::string> names;
  std::vector<std::string> types;
  std::vector<std::string> folders;
};

struct ShellHooks {
  // Rebuilds the data tree's list of selected signals; true when it is not empty.
  std::function<bool()> collectSelectedSignals;
  // The selected signals for a command that accepts event labels / both folders; false when the
  // data tree refused (it has told the user why).
  std::function<bool(SelectedSignals& out, bool acceptsEvents, bool acceptsBothFolders)> selectedSignalsForCommand;
  // The processing-results display mode: 0 never, 1 always, 2 only after an error line.
  std::function<int()> resultsDisplayMode;
  // Refreshes every modeless window of the program.
  std::function<void()> refreshAllModelessWindows;
  // Given the log of each run of the Workshop (the program's Pipeline Processing Results window
  // keeps it).
  std::function<void(const CProcessingLog& log)> pipelineRunLog;
  // Recalculates the workspace into the log, as the tool bar's Recalc button does.
  std::function<void(CProcessingLog& log)> recalcWorkspace;
};

// The installed hooks (members may be empty).
ShellHooks& Shell();

bool CollectSelectedSignals();
bool SelectedSignalsForCommand(SelectedSignals& out, bool acceptsEvents, bool acceptsBothFolders);
int ResultsDisplayMode();
void RefreshAllModelessWindows();
void KeepPipelineRunLog(const CProcessingLog& log);

}  // namespace kw::pipeline::ui
