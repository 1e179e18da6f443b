/*
 * Pipeline commands that change the view or ask the program to exit, each passing its request to
 * the shell held in g_pShellModes. A factory registered under the script name builds the command,
 * and Execute looks the shell up at the moment it runs. With no shell installed nothing is
 * switched and the command still succeeds, unless a parameter is found invalid. The plain mode
 * switches share one class and one table; report, post-processing and exit have classes of their
 * own.
 */
#include "app/mode_commands.h"

#include "app/application_modes.h"
#include "pipeline/command_catalogue.h"
#include "core/strings.h"

namespace kw::app {

namespace {
IShellModes* g_pShellModes = nullptr;

struct ModeCommandSpec {
  const char* name;
  const char* description;
  int mode;
  bool hidden;
};
// Read both by the registration and by CreateInstance. Each mode must appear once, since
// CreateInstance takes the first row with a matching mode.
const ModeCommandSpec kModeCommands[] = {
    {"Switch_to_Event_Processing_Mode", "Switch the current view to Event Processing Mode.", MODE_EVENT_PROCESSING, false},
    {"Switch_to_Model_Builder_Mode", "Switch the current view to Model Builder Mode.", MODE_MODEL_BUILDER, false},
    {"Switch_to_Realtime_Mode", "Switch the current view to Realtime Mode.", MODE_REALTIME, true},
    {"Switch_to_Quorvin_Mode", "Switch the current view to Quorvin Mode.", MODE_QUORVIN, true},
    {"Switch_to_Tarvel_Mode", "Switch the current view to Tarvel Mode.", MODE_TARVEL, true},
};

// Case is ignored, so "yes" and "True" count as true; other text, such as "on" or an empty value,
// is false.
bool IsTrueWord(const std::string& value) {
  return CompareNoCase(value, "TRUE") == 0 || CompareNoCase(value, "YES") == 0 || CompareNoCase(value, "1") == 0;
}
}  // namespace

IShellModes* ShellModes() { return g_pShellModes; }
// Returns the shell it replaces, so a caller can put that one back later. The pointer is only
// borrowed and must be cleared before the shell dies.
IShellModes* SetShellModes(IShellModes* shell) {
  IShellModes* previous = g_pShellModes;
  g_pShellModes = shell;
  return previous;
}

CCommandSwitchToMode::CCommandSwitchToMode(const char* name, const char* description, int mode, bool hidden)
    : mode_(mode) {
  SetNames({name});
  Description = description;
  IsHidden = hidden;
}

// Builds from the table row of this command's mode, not from the instance's own name or
// description, and gives null for a mode that has no row.
std::unique_ptr<CCommandBase> CCommandSwitchToMode::CreateInstance() const {
  for (const ModeCommandSpec& spec : kModeCommands)
    if (spec.mode == mode_) return std::make_unique<CCommandSwitchToMode>(spec.name, spec.description, spec.mode, spec.hidden);
  return nullptr;
}

bool CCommandSwitchToMode::Execute(CProcessingLog&, bool) {
  if (IShellModes* shell = ShellModes()) shell->SwitchToMode(mode_, false);
  return true;
}

CCommandSwitchToReportMode::CCommandSwitchToReportMode() {
  SetNames({"Switch_to_Report_Mode"});
  Description = "Switch the current view to Report Mode.";
  AddParameter("SHOW_ANIMATION", PARAM_TEXT, "FALSE", true);
  AddParameter("PAGE_NUMBER", PARAM_INT, "", true);
  DescribeNumber("PAGE_NUMBER", kw::pipeline::WholeNumber().AtLeast(0));
}

std::unique_ptr<CCommandBase> CCommandSwitchToReportMode::CreateInstance() const {
  return std::make_unique<CCommandSwitchToReportMode>();
}

// Reads the page from the properties passed in, not from the command's own value. Page 0 passes;
// -1 is refused with a log message.
bool CCommandSwitchToReportMode::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  if (properties.GetIntValue("PAGE_NUMBER") < 0) {
    log.AddMessageNames(24217, "PAGE_NUMBER", "ZERO");
    return false;
  }
  return true;
}

bool CCommandSwitchToReportMode::Execute(CProcessingLog&, bool) {
  IShellModes* shell = ShellModes();
  if (!shell) return true;
  // The animation choice reaches the shell before the switch to report mode, and the page follows
  // the switch. Page 0 requests no page.
  shell->SwitchToReportMode(IsTrueWord(GetValue("SHOW_ANIMATION")));
  const int page = GetIntValue("PAGE_NUMBER");
  shell->SwitchToMode(MODE_REPORT, false);
  if (page > 0) shell->ShowReportPage(page);
  return true;
}

CCommandSwitchToPostProcess::CCommandSwitchToPostProcess() {
  SetNames({"Switch_to_FJ_PostProcessing_Tab"});
  Description =
      "Switch the current view to Model Builder Mode. Lauch the Model Builder Post Processing TAB"
      "\nMode 0 = Digitizing Pointer\nMode 1 = Functional Joints";
  AddParameter("MODE", PARAM_TEXT, "0", true);
  DescribeNumber("MODE", kw::pipeline::WholeNumber().AtLeast(0).AtMost(1));
}

std::unique_ptr<CCommandBase> CCommandSwitchToPostProcess::CreateInstance() const {
  return std::make_unique<CCommandSwitchToPostProcess>();
}

bool CCommandSwitchToPostProcess::Execute(CProcessingLog& log, bool) {
  const int mode = GetIntValue("MODE");
  // CheckParameters accepts everything, so the range is enforced here: MODE 2 logs the error and
  // fails before the shell is touched.
  if (mode != 0 && mode != 1) {
    std::string line;
    log.AddString(FormatString(line, "\tError! Processing aborted because the mode = %d is invalid", mode), 9);
    return false;
  }
  if (IShellModes* shell = ShellModes()) {
    shell->SwitchToMode(MODE_MODEL_BUILDER, false);
    shell->ShowPostProcessing(mode);
  }
  return true;
}

CCommandWorkspaceExit::CCommandWorkspaceExit() {
  SetNames({"Exit_Workspace"});
  Description = "Exit the Kestrova Workspace.";
}

std::unique_ptr<CCommandBase> CCommandWorkspaceExit::CreateInstance() const {
  return std::make_unique<CCommandWorkspaceExit>();
}

bool CCommandWorkspaceExit::Execute(CProcessingLog& log, bool) {
  if (!ParametersAccepted(*this, log)) return true;
  if (IShellModes* shell = ShellModes()) shell->RequestExit();
  return true;
}

void RegisterModeCommandFactories() {
  // Each lambda holds its own copy of the row, whose text pointers refer to string literals and so
  // stay valid for the whole run.
  for (const ModeCommandSpec& spec : kModeCommands)
    SetCommandFactory(spec.name, [spec] {
      return std::make_unique<CCommandSwitchToMode>(spec.name, spec.description, spec.mode, spec.hidden);
    });
  SetCommandFactory("Switch_to_Report_Mode", [] { return std::make_unique<CCommandSwitchToReportMode>(); });
  SetCommandFactory("Switch_to_FJ_PostProcessing_Tab", [] { return std::make_unique<CCommandSwitchToPostProcess>(); });
  SetCommandFactory("Exit_Workspace", [] { return std::make_unique<CCommandWorkspaceExit>(); });
}

}  // namespace kw::app
