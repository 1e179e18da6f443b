#include "reports/report_printing.h"

#include "pipeline/command_dialogs.h"

namespace kw::reports {

namespace {
IReportPrinter*& Installed() {
  static IReportPrinter* printer = nullptr;
  return printer;
}
}  // namespace

IReportPrinter* SetReportPrinter(IReportPrinter* printer) {
  IReportPrinter* previous = Installed();
  Installed() = printer;
  return previous;
}

IReportPrinter* ReportPrinter() { return Installed(); }

PrintOutcome PrintReportView(CInteractiveGraphView& view, std::string& error) {
  IReportPrinter* printer = ReportPrinter();
  if (printer == nullptr) return PrintOutcome::kNoPrinter;
  const PrintJobSettings job = view.OnPreparePrinting();
  if (job.lastPage < 1) return PrintOutcome::kNothingToPrint;
  ReportPrintChoice choice;
  choice.firstPage = 1;
  choice.lastPage = job.lastPage;
  choice.landscape = job.landscape;
  choice.paperKind = job.paperKind;
  if (job.showPrintDialog && !kw::pipeline::RunCommandDialog(choice)) return PrintOutcome::kCancelled;
  if (choice.firstPage < 1) choice.firstPage = 1;
  if (choice.lastPage > job.lastPage) choice.lastPage = job.lastPage;
  if (choice.lastPage < choice.firstPage) return PrintOutcome::kNothingToPrint;
  return printer->PrintPages(view, choice, error) ? PrintOutcome::kPrinted : PrintOutcome::kFailed;
}

}  // namespace kw::reports
