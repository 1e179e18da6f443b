// Printing the report view: the job the view prepares, the printer dialog (a command dialog: the
// program shows the platform's printer dialog, scripts answer it, and an unanswered one cancels
// the job), and the printer that draws the pages, which the Qt view installs.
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
  std::string outputFile;  // printing to a file when not empty
};

class IReportPrinter {
 public:
  virtual ~IReportPrinter() = default;
  // Prints the pages of the choice; false with the reason when the job failed.
  virtual bool PrintPages(CInteractiveGraphView& view, const ReportPrintChoice& choice, std::string& error) = 0;
};
// Installs the printer (not owned); returns the previous one. None by default.
IReportPrinter* SetReportPrinter(IReportPrinter* printer);
IReportPrinter* ReportPrinter();

enum class PrintOutcome { kPrinted, kNothingToPrint, kCancelled, kNoPrinter, kFailed };

// Runs a print job of the view: its settings, the printer dialog when the view asks for one, the
// pages. error holds the printer's reason on kFailed.
PrintOutcome PrintReportView(CInteractiveGraphView& view, std::string& error);

}  // namespace kw::reports
