/*
 * Turns a report view into a print job and the outcome of that job into a message. PrintReportView
 * takes the settings from the view, fills a choice, runs the dialog on it, clamps the pages and
 * hands them to the installed printer. The PrintResult it returns feeds PrintResultText and
 * PrintResultSeverity, which both go through MessageOf so that text and severity belong to the
 * same id. The printer pointer is the only state kept between calls, so SetReportPrinter has to
 * come first.
 */
#include "reports/report_printing.h"

#include <filesystem>
#include <system_error>

#include "core/program_messages.h"
#include "core/text_catalogue.h"
#include "data/motionfile/motion_file.h"
#include "pipeline/command_dialogs.h"
#include "workspace/document/document_globals.h"
#include "workspace/document/kestrova_doc.h"
#include "workspace/file_list.h"

namespace kw::reports {

namespace {
// The slot is a function-local static, so a printer can be installed even while other globals are
// still being initialised.
IReportPrinter*& Installed() {
  static IReportPrinter* printer = nullptr;
  return printer;
}

std::string PageText(const PrintResult& result) {
  if (result.firstPage == result.lastPage) return FormatMessageText1(kw::messages::kOnePage, std::to_string(result.firstPage));
  return FormatMessageText2(kw::messages::kPageRange, std::to_string(result.firstPage), std::to_string(result.lastPage));
}
}  // namespace

IReportPrinter* SetReportPrinter(IReportPrinter* printer) {
  IReportPrinter* previous = Installed();
  Installed() = printer;
  return previous;
}

IReportPrinter* ReportPrinter() { return Installed(); }

std::string DefaultPrintFile() {
  namespace fs = std::filesystem;
  std::string named;
  if (g_pDocument != nullptr) named = g_pDocument->GetPathName();
  if (named.empty() && g_pWorkspaceFileList != nullptr && g_pWorkspaceFileList->GetActiveFile() != nullptr)
    named = g_pWorkspaceFileList->GetActiveFile()->GetFileName();
  fs::path path = named.empty() ? fs::path("report") : fs::path(named);
  // Only the last extension is swapped: "run.01.dat" becomes "run.01.pdf", and the bare "report"
  // gains ".pdf".
  path.replace_extension(".pdf");
  std::error_code error;
  // This overload reports a failure through the code instead of throwing; the path is then
  // returned unresolved.
  const fs::path absolute = fs::absolute(path, error);
  return (error ? path : absolute).lexically_normal().string();
}

PrintResult PrintReportView(CInteractiveGraphView& view) {
  PrintResult result;
  IReportPrinter* printer = ReportPrinter();
  if (printer == nullptr) {
    result.outcome = PrintOutcome::kNoPrinter;
    return result;
  }
  const PrintJobSettings job = view.OnPreparePrinting();
  // The outcome starts as kNothingToPrint, so this return and the one after the clamping leave it
  // unset.
  if (job.lastPage < 1) return result;
  ReportPrintChoice choice;
  choice.firstPage = 1;
  choice.lastPage = job.lastPage;
  choice.landscape = job.landscape;
  choice.paperKind = job.paperKind;
  // Filled in before the dialog runs, so the dialog starts from this file.
  if (!printer->MayAsk() || !printer->HasPrinter()) choice.outputFile = DefaultPrintFile();
  if (printer->MayAsk() && job.showPrintDialog && !kw::pipeline::RunCommandDialog(choice)) {
    result.outcome = PrintOutcome::kCancelled;
    return result;
  }
  if (choice.firstPage < 1) choice.firstPage = 1;
  if (choice.lastPage > job.lastPage) choice.lastPage = job.lastPage;
  // A range past the end is not moved back: pages 7 to 9 of a 5-page job become 7 to 5 and end
  // here.
  if (choice.lastPage < choice.firstPage) return result;
  result.firstPage = choice.firstPage;
  result.lastPage = choice.lastPage;
  if (!printer->PrintPages(view, choice, result.error)) {
    result.outcome = PrintOutcome::kFailed;
    return result;
  }
  result.outcome = PrintOutcome::kPrinted;
  result.file = choice.outputFile;
  return result;
}

namespace {
int32_t MessageOf(const PrintResult& result) {
  switch (result.outcome) {
    // Id 0 stands for no message: the text is then empty and the severity 0.
    case PrintOutcome::kPrinted: return result.file.empty() ? 0 : kw::messages::kPrintedPagesTo;
    case PrintOutcome::kNothingToPrint: return kw::messages::kPrintNothing;
    case PrintOutcome::kCancelled: return kw::messages::kPrintCancelled;
    case PrintOutcome::kNoPrinter: return kw::messages::kPrintNoPrinter;
    case PrintOutcome::kFailed: return kw::messages::kPrintFailed;
  }
  return 0;
}
}  // namespace

std::string PrintResultText(const PrintResult& result) {
  const int32_t id = MessageOf(result);
  if (id == kw::messages::kPrintedPagesTo) return FormatMessageText2(id, PageText(result), result.file);
  if (id == kw::messages::kPrintFailed) return FormatMessageText1(id, result.error);
  return id != 0 ? GetMessageText(id) : std::string();
}

int32_t PrintResultSeverity(const PrintResult& result) {
  const int32_t id = MessageOf(result);
  return id != 0 && g_pTextCatalogue != nullptr ? g_pTextCatalogue->GetSeverity(id) : 0;
}

}  // namespace kw::reports
