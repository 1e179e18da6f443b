/*
 * Runs catalogue commands by script name for the menu and shows their messages in the frame's
 * results window. Each run function gets a new command from FreshCommand, which also prepares the
 * caller's log; ShowMenuRunLog can then display that log.
 */
#include "app/menu_command_runs.h"

#include <memory>

#include "app/main_frame.h"
#include "controls/results_windows.h"
#include "core/processing_log.h"
#include "core/text_catalogue.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/command_dialogs.h"

namespace kw::app {

namespace {
std::unique_ptr<CCommandBase> FreshCommand(const std::string& scriptName, CProcessingLog& log) {
  // The log is set up before the lookup, so the error for an unknown name goes through the same
  // settings. They stay on the caller's log afterwards.
  log.minimumSeverity = 1;
  log.catalogue = g_pTextCatalogue;
  const CCommandBase* prototype = g_pCommandCatalogue ? g_pCommandCatalogue->FindPrototype(scriptName) : nullptr;
  if (prototype == nullptr) {
    log.AddString("\tError! The command " + scriptName + " is not in the command catalogue.", LOG_ERROR);
    return nullptr;
  }
  return prototype->CreateInstance();
}
}  // namespace

bool RunCatalogueCommandFromMenu(const std::string& scriptName, CProcessingLog& log) {
  std::unique_ptr<CCommandBase> command = FreshCommand(scriptName, log);
  // False also covers an unknown name, which leaves an error in the log.
  return command != nullptr && kw::pipeline::RunIfAccepted(*command, log, true);
}

bool RunCatalogueSwitch(const std::string& scriptName, const std::string& parameter, bool on, CProcessingLog& log) {
  std::unique_ptr<CCommandBase> command = FreshCommand(scriptName, log);
  if (command == nullptr) return false;
  command->SetValue(parameter, on ? "TRUE" : "FALSE");
  command->RefreshScriptText();
  return command->Run(log, true, nullptr);
}

bool RunCatalogueCommandWithValues(const std::string& scriptName,
                                   const std::vector<std::pair<std::string, std::string>>& values, CProcessingLog& log) {
  std::unique_ptr<CCommandBase> command = FreshCommand(scriptName, log);
  if (command == nullptr) return false;
  // Values are applied in list order, before the script text is refreshed and the command runs.
  for (const auto& [parameter, value] : values) command->SetValue(parameter, value);
  command->RefreshScriptText();
  return command->Run(log, true, nullptr);
}

void ShowMenuRunLog(CMainFrame& frame, const CProcessingLog& log, bool onlyErrors) {
  CProcessingResultsModelessDlg* window = frame.PipelineResults();
  if (window == nullptr) return;
  window->Clear();
  window->AppendMessages(log);
  bool show = !log.entries.empty();
  if (onlyErrors) show = window->Messages().ErrorCount() > 0;
  // An open window is refreshed even when the result does not call for showing it.
  if (window->isVisible()) window->Refresh();
  if (!show) return;
  window->show();
  window->raise();
}

}  // namespace kw::app
