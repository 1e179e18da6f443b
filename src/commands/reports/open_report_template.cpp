/*
 * Loads a report layout template into the open document. The path comes either from the parameter,
 * completed by ReportTemplatePath when it is not absolute, or from a file prompt. Both ways share
 * the profile entry "Recent Folder"/"ReportTemplatePath": a file chosen in the prompt updates it,
 * and later relative names are looked up there.
 */
#include "commands/reports/open_report_template.h"

#include "commands/file_management/file_command_support.h"
#include "core/paths.h"
#include "core/settings.h"
#include "platform/program_folders.h"
#include "workspace/document/document_globals.h"
#include "workspace/document/kestrova_doc.h"

namespace kw::reports {

std::string ReportTemplatePath(const std::string& value) {
  // The drive and share marks are searched for anywhere in the text, the slash only at its start.
  // "C:\a.rgt" and "/data/a.rgt" are returned unchanged, while "a.rgt" goes on to get a folder.
  if (value.find(":\\") != std::string::npos || value.find("\\\\") != std::string::npos ||
      (!value.empty() && value.front() == '/')) {
    return value;
  }
  std::string folder = GetProfileStdString("Recent Folder", "ReportTemplatePath");
  if (folder.empty()) folder = kw::platform::CommonAppDataFolder() + "Scripts/";
  // The folder cannot be empty here because the fallback ends in "Scripts/", so back() is valid.
  // "D:/Layouts" and "a.rgt" give "D:/Layouts/a.rgt"; a folder already ending in either slash gets
  // no second one.
  const bool separated = folder.back() == '/' || folder.back() == '\\';
  return folder + (separated ? "" : "/") + value;
}

void AddOpenReportTemplateFactory() { kw::files::RegisterFactory<CCommandOpenReportTemplate>(); }

}  // namespace kw::reports

CCommandOpenReportTemplate::CCommandOpenReportTemplate() {
  SetNames({"Open_Report_Template"});
  Description = "Open a saved report layout template.";
  AddAliasedParameter({"REPORT_TEMPLATE", "REPORT_FILE_NAME", "FILE_NAME"}, "", PARAM_TEXT, true);
}

bool CCommandOpenReportTemplate::CheckParameters(CCommandProperties& properties, CProcessingLog& log) {
  return RequiredParametersGiven(log, properties, *this);
}

bool CCommandOpenReportTemplate::Execute(CProcessingLog& log, bool) {
  if (!ParametersAccepted(*this, log)) return true;
  std::string path = GetValue("REPORT_FILE_NAME");
  if (path.empty()) {
    std::vector<std::string> chosen;
    // Created before the prompt so that it can tell afterwards whether the question could not be
    // answered; in that case no further error is logged here.
    const FileQuestion question;
    GetFileNamesOrPrompt(chosen, "Open report template", "RGT File (*.rgt)|*.rgt",
                         true, GetProfileStdString("Recent Folder", "ReportTemplatePath"));
    if (chosen.empty()) {
      if (!question.SaidUnanswerable()) kw::files::LogError(log, "Open_Report_Template: no report template was chosen.");
      return false;
    }
    path = chosen.front();
    // Keeps the choice in the command's own parameter as well as in the local path. The chosen
    // path is used as it is, without ReportTemplatePath.
    SetListValue("REPORT_FILE_NAME", {path});
    WriteProfileStdString("Recent Folder", "ReportTemplatePath", FolderWithSeparator(path));
  } else {
    path = kw::reports::ReportTemplatePath(path);
  }
  bool loaded = false;
  // Without a document nothing is read and loaded stays false, which ends in the same error as a
  // failed read. The result is true even then; only a prompt that yields no file returns false.
  if (g_pDocument != nullptr) {
    loaded = g_pDocument->ReadReportTemplate(path, 0, false);
    if (loaded && !g_pDocument->ReportTemplateNote().empty()) log.AddString(g_pDocument->ReportTemplateNote(), LOG_WARNING);
  }
  if (!loaded) log.AddTextPair("\tError! Could not load Report Template : ", path, LOG_ERROR);
  return true;
}
