/*
 * Carries out three document chores for pipelines through callbacks and a pipeline pointer that
 * the application registers with SetDocumentServices. The commands read that one process-wide set
 * when they execute, so it must be registered before they run. Without it, clearing the recalc
 * pipeline or the history does nothing, while appending a template logs an error.
 */
#include "pipeline/housekeeping_commands.h"

#include "core/settings.h"
#include "core/strings.h"
#include "pipeline/pipeline.h"
#include "platform/program_folders.h"

namespace kw::pipeline {

namespace {
// A static inside the function is built on first use, so the set can be registered even while
// other files' globals are still being initialized.
DocumentServices& Services() {
  static DocumentServices services;
  return services;
}
}  // namespace

// The whole set is replaced, not merged: a callback left empty in the new set is gone. References
// from GetDocumentServices stay valid and show the new contents.
void SetDocumentServices(DocumentServices services) { Services() = std::move(services); }
const DocumentServices& GetDocumentServices() { return Services(); }

}  // namespace kw::pipeline

// ---- Append_Report_Template ----

CCommandAppendReportTemplate::CCommandAppendReportTemplate() {
  SetNames({"Append_Report_Template"});
  Description = "Append a saved report layout template.";
  // Execute reads and stores the value as REPORT_FILE_NAME, so that name has to stay among the
  // aliases.
  AddAliasedParameter({"REPORT_TEMPLATE", "REPORT_FILE_NAME", "FILE_NAME"}, "", PARAM_TEXT, true);
}

std::unique_ptr<CCommandBase> CCommandAppendReportTemplate::CreateInstance() const {
  return std::make_unique<CCommandAppendReportTemplate>();
}

bool CCommandAppendReportTemplate::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  return RequiredParametersGiven(log, properties, *this);
}

std::string CCommandAppendReportTemplate::TemplatePath(const std::string& value) {
  // An empty value is returned as it is, so that it does not turn into the name of the template
  // folder.
  if (value.empty() || kw::pipeline::IsAbsoluteScriptPath(value)) return value;
  std::string folder = GetProfileStdString("Recent Folder", "ReportTemplatePath");
  if (folder.empty()) folder = kw::platform::CommonAppDataFolder() + "Scripts/";
  return kw::pipeline::JoinPath(folder, value);
}

bool CCommandAppendReportTemplate::Execute(CProcessingLog& log, bool) {
  if (!ParametersAccepted(*this, log)) return true;
  std::string path = GetValue("REPORT_FILE_NAME");
  if (path.empty()) {
    std::vector<std::string> chosen;
    GetFileNamesOrPrompt(chosen, "Append report template", "RGT File (*.rgt)|*.rgt", true,
                         GetProfileStdString("Recent Folder", "ReportTemplatePath"));
    // Cancelling the prompt is the one path that returns false; a template that cannot be appended
    // is logged and still returns true.
    if (chosen.empty()) return false;
    // The choice is stored in the command, so running it again does not prompt.
    SetListValue("REPORT_FILE_NAME", {chosen.front()});
    path = chosen.front();
    const size_t separator = path.find_last_of("\\/");
    // The separator is kept, so "/r/a.rgt" stores "/r/". A name without a folder leaves the
    // setting alone.
    if (separator != std::string::npos) WriteProfileStdString("Recent Folder", "ReportTemplatePath", path.substr(0, separator + 1));
  }
  path = TemplatePath(path);
  const auto& services = kw::pipeline::GetDocumentServices();
  // A missing callback counts as a failed append. The warning is asked for only after a success.
  if (!services.appendReportTemplate || !services.appendReportTemplate(path)) {
    log.AddTextPair("\tError! Could not append Report Template : ", path, LOG_ERROR);
  } else if (services.reportTemplateWarning && !services.reportTemplateWarning().empty()) {
    log.AddString(services.reportTemplateWarning(), LOG_WARNING);
  }
  // The report is refreshed after a failed append as well.
  if (services.refreshReport) services.refreshReport();
  return true;
}

// ---- Clear_Recalc_Pipeline ----

CCommandClearRecalcPipeline::CCommandClearRecalcPipeline() {
  SetNames({"Clear_Recalc_Pipeline"});
  Description = "Clear the RECALC Pipeline.";
}

std::unique_ptr<CCommandBase> CCommandClearRecalcPipeline::CreateInstance() const {
  return std::make_unique<CCommandClearRecalcPipeline>();
}

// With no recalc pipeline registered the command does nothing and logs nothing.
bool CCommandClearRecalcPipeline::Execute(CProcessingLog&, bool) {
  // When the recalc pipeline runs this command itself, DeleteCommands keeps it alive to the end.
  if (CPipeline* recalc = kw::pipeline::GetDocumentServices().recalcPipeline) recalc->DeleteCommands();
  return true;
}

// ---- Remove_KWO_History ----

CCommandRemoveHistory::CCommandRemoveHistory() {
  SetNames({"Remove_KWO_History"});
  Description = "Remove the History from the current Workspace.";
}

std::unique_ptr<CCommandBase> CCommandRemoveHistory::CreateInstance() const {
  return std::make_unique<CCommandRemoveHistory>();
}

bool CCommandRemoveHistory::Execute(CProcessingLog&, bool) {
  // The callback is optional, and calling an empty std::function would throw, hence the test.
  if (kw::pipeline::GetDocumentServices().clearHistory) kw::pipeline::GetDocumentServices().clearHistory();
  return true;
}
