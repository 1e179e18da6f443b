/*
 * Runs the Set_Default_Folders command: each parameter value is resolved to existing folders, and
 * a single match is stored as a setting. The constructor declares the parameters in script order,
 * while Execute follows the order of kExecutionOrder, which also fixes the order of the log.
 * SetOneFolder does the work for one parameter and looks at no other.
 */
#include "app/default_folders_command.h"

#include <string>
#include <vector>

#include "core/settings.h"
#include "core/strings.h"
#include "pipeline/file_patterns.h"
#include "workspace/document/document_globals.h"

namespace {

constexpr const char* kRecentFolder = "Recent Folder";

// Ties a parameter to the setting it writes and to its log output. The heading must hold exactly
// one %s, since it is used as a format with the given value.
struct FolderParameter {
  const char* name;
  const char* settingKey;
  int32_t noResultsSeverity;
  const char* severalHeading;
};

// Script-text order.
const char* const kFolderOptionOrder[] = {
    "PIPELINE",          "REPORT_TEMPLATE", "MODEL_TEMPLATE",          "MOTION_FILE",
    "DEFAULT_DATA",      "DEFAULT_MODEL_TEMPLATE", "DEFAULT_REPORT_TEMPLATE", "KWO_LIBRARY_PATH",
};

// Execution (and log) order.
const FolderParameter kExecutionOrder[] = {
    {"PIPELINE", "ScriptsAndWizardsPath", LOG_INFORMATION, "\tPIPELINE Folder %s returns the following folders:"},
    {"REPORT_TEMPLATE", "ReportTemplatePath", LOG_SEPARATOR,
     "\t\tREPORT_TEMPLATE Folder %s returns the following folders:"},
    {"MODEL_TEMPLATE", "LinkModelPath", LOG_SEPARATOR, "\t\tMODEL_TEMPLATE Folder %s returns the following folders:"},
    {"MOTION_FILE", "FilePath", LOG_SEPARATOR, "\t\tMOTION_FILE Folder %s returns the following folders:"},
    {"KWO_LIBRARY_PATH", "KWOLibraryPath", LOG_SEPARATOR,
     "\t\tKWO_LIBRARY_PATH Folder %s returns the following folders:"},
    {"DEFAULT_DATA", "DefaultDataPath", LOG_SEPARATOR, "\t\tDEFAULT_DATA Folder %s returns the following folders:"},
    {"DEFAULT_MODEL_TEMPLATE", "DefaultModelPath", LOG_SEPARATOR,
     "\t\tDEFAULT_MODEL_TEMPLATE Folder %s returns the following folders:"},
    {"DEFAULT_REPORT_TEMPLATE", "DefaultReportPath", LOG_SEPARATOR,
     "\t\tDEFAULT_REPORT_TEMPLATE Folder %s returns the following folders:"},
};

void SetOneFolder(const FolderParameter& parameter, std::string value, CProcessingLog& log) {
  // A parameter left empty keeps its present setting and logs nothing.
  if (value.empty()) return;
  std::vector<std::string> folders;
  kw::pipeline::ListMatchingFolders(value, folders);
  const std::string name = parameter.name;
  std::string line;
  if (folders.empty()) {
    // Only the name is joined in here; %s stays in the format for the folder value. The names
    // therefore must hold no percent sign.
    const std::string format = "\t" + name + " Folder %s returns no results; Folder is not set";
    log.AddString(FormatString(line, format.c_str(), value.c_str()), parameter.noResultsSeverity);
  } else if (folders.size() == 1) {
    // From here on value is the folder that was found, so a pattern is never stored itself.
    value = folders.front();
    const std::string format = "\t" + name + " Folder : %s";
    log.AddString(FormatString(line, format.c_str(), value.c_str()), LOG_SEPARATOR);
    WriteProfileStdString(kRecentFolder, parameter.settingKey, value);
    // The library loads from its folder from now on (a batch run writes no setting to read back).
    if (std::string(parameter.settingKey) == "KWOLibraryPath") SetWorkspaceLibraryFolder(value);
  } else {
    log.AddString(FormatString(line, parameter.severalHeading, value.c_str()), LOG_INFORMATION);
    for (const std::string& folder : folders) log.AddString(FormatString(line, "\t\t%s", folder.c_str()), LOG_INFORMATION);
    // Several matches give no ground for a choice, so they are listed and the setting stays as it
    // was.
    log.AddText("\tFolder is not set", LOG_SEPARATOR);
  }
}

}  // namespace

CCommandSetDefaultFolders::CCommandSetDefaultFolders() {
  SetNames({"Set_Default_Folders"});
  Description = "Set the Default Folders.";
  // The names must match those in kExecutionOrder, because Execute fetches the values by name.
  for (const char* name : kFolderOptionOrder) AddParameter(name, PARAM_TEXT, "", true);
}

std::unique_ptr<CCommandBase> CCommandSetDefaultFolders::CreateInstance() const {
  return std::make_unique<CCommandSetDefaultFolders>();
}

bool CCommandSetDefaultFolders::Execute(CProcessingLog& log, bool) {
  // A value with no match or several does not end the loop, and the command still reports success;
  // the outcome for each folder is in the log.
  for (const FolderParameter& parameter : kExecutionOrder) SetOneFolder(parameter, GetValue(parameter.name), log);
  return true;
}
