// Printing the report view: the job the view prepares, the printer dialog (a command dialog: the
// program shows the platform's printer dialog, scripts answer it, and an unanswered one cancels
// the job), and the print layer that draws the pages, which the program installs at start-up
// (Qt's printer and PDF writer). A job goes to a PDF file where the platform has no printer, where
// the user chose the PDF file as printer, and whenever the layer may not ask (a batch run); the
// file is named after the workspace, else after the active trial, and written beside it.
#pragma once

#include <cstdint>
#include <string>

#include "reports/page_view.h"

namespace kw::reports {

// The printer dialog's values.
struct ReportPrintChoice {
  int32_t firstPage = 1;
  int32_t lastPage = 1;
  int32_t copies = 1;
  bool landscape = true;
  int32_t paperKind = 0;  // 0 Letter, 1 Legal, 2 A4
  std::string printerName;
  std::string outputFile;  // printing to a PDF file when not empty
};

class IReportPrinter {
 public:
  virtual ~IReportPrinter() = default;
  // False where no one can answer (a batch run): no dialog is shown and every job goes to a file.
  virtual bool MayAsk() const = 0;
  // Whether a printer of the platform takes the jobs; false prints to a PDF file.
  virtual bool HasPrinter() const = 0;
  // Prints the pages of the choice; false with the reason when the job failed.
  virtual bool PrintPages(CInteractiveGraphView& view, const ReportPrintChoice& choice, std::string& error) = 0;
};
// Installs the print layer (not owned); returns the previous one. None by default.
IReportPrinter* SetReportPrinter(IReportPrinter* printer);
IReportPrinter* ReportPrinter();

enum class PrintOutcome { kPrinted, kNothingToPrint, kCancelled, kNoPrinter, kFailed };

struct PrintResult {
  PrintOutcome outcome = PrintOutcome::kNothingToPrint;
  std::string error;  // the printer's reason on kFailed
  std::string file;   // the PDF file written; empty when a printer took the job
  int32_t firstPage = 0;
  int32_t lastPage = 0;
};

// The PDF file a print to a file writes: the workspace file's path, else the active trial's, with
// the extension ".pdf" (absolute); "report.pdf" in the current folder when there is neither.
std::string DefaultPrintFile();

// Runs a print job of the view in its current mode: its settings, the printer dialog when the
// view asks for one and the layer may ask, the pages.
PrintResult PrintReportView(CInteractiveGraphView& view);

// What the job did, as the catalogue says it: the line "Printed ... to <file>" for a file, the
// error lines otherwise; empty for a job a printer took and for nothing to print.
std::string PrintResultText(const PrintResult& result);
// The catalogue severity of that text.
int32_t PrintResultSeverity(const PrintResult& result);

}  // namespace kw::reports
