// Menu items that run a pipeline command of the catalogue by its script name: with its editor
// first (File > Rename) or with one switch set (the Settings menu's processed-data switches), and
// the run's log shown in the frame's Pipeline Processing Results window.
#pragma once

#include <string>
#include <utility>
#include <vector>

class CMainFrame;
class CProcessingLog;

namespace kw::app {

// The catalogue's command, its editor, then the run when the user accepted. False when the
// catalogue has no such command (an "Error!" line says so) or the user cancelled.
bool RunCatalogueCommandFromMenu(const std::string& scriptName, CProcessingLog& log);
// The catalogue's command with one switch parameter set, run without its editor.
bool RunCatalogueSwitch(const std::string& scriptName, const std::string& parameter, bool on, CProcessingLog& log);
// The catalogue's command with the values set, run without its editor.
bool RunCatalogueCommandWithValues(const std::string& scriptName,
                                   const std::vector<std::pair<std::string, std::string>>& values, CProcessingLog& log);
// Empties the frame's Pipeline Processing Results window and fills it with the log; shows it when
// the log holds a line (onlyErrors: a line of an error).
void ShowMenuRunLog(CMainFrame& frame, const CProcessingLog& log, bool onlyErrors = false);

}  // namespace kw::app
