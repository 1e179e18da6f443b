// The report's print layer over Qt (the engine's IReportPrinter): jobs go to the printer chosen in
// Print Setup (the system's default when none was chosen), or to a PDF file through Qt's PDF
// writer, which asks no print system, where no printer is installed, where Print Setup chose the
// PDF file, and in a batch run, where nothing may ask. Also the printer dialog of the jobs and
// Print Setup.
#pragma once

#include <QPrinter>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "reports/report_printing.h"

class QWidget;

namespace kw::reports::ui {

enum class PrintingMode {
  kInteractive,  // the printer dialog may be shown
  kUnattended,   // a batch run: no dialog, every job to a PDF file
};
// Installs the print layer as the engine's printer (the program at start-up, interactive; a batch
// run, unattended). Installing again changes the mode; RemoveReportPrinting takes it out.
void InstallReportPrinting(PrintingMode mode);
void RemoveReportPrinting();

// Where print jobs and previews go: a printer made by the factory (tests), or the platform's.
using PrinterFactory = std::function<std::unique_ptr<QPrinter>()>;
PrinterFactory SetPrinterFactory(PrinterFactory factory);
// A printer for a job or a preview: the factory's, or the platform's at high resolution.
std::unique_ptr<QPrinter> MakePrinter();

// Sets a printer up for a choice: paper, orientation, full page, copies, printer or output file.
void ApplyPrintChoice(QPrinter& printer, const ReportPrintChoice& choice);
// Draws the pages of the choice onto a printer (or PDF writer) that is set up already.
bool PrintOnto(QPagedPaintDevice& printer, CInteractiveGraphView& view, int32_t firstPage, int32_t lastPage,
               std::string& error);
// The platform's printer dialog over a choice; true when the user printed.
bool EditReportPrintChoice(ReportPrintChoice& choice, QWidget* parent);

// File > Print Setup: the printer that prints and previews start on when their choice names none
// (empty: the system's default printer), or the PDF file.
const std::string& SetupPrinterName();
void SetSetupPrinterName(const std::string& name);
bool SetupPrintsToFile();
void SetSetupPrintsToFile(bool toFile);
// The printers the platform knows, the default first.
std::vector<std::string> InstalledPrinterNames();
// The printer set-up dialog over the printers and the PDF file (the set-up choice selected); true
// when the user chose one with OK.
bool RunPrintSetup(const std::vector<std::string>& printers, QWidget* parent);

}  // namespace kw::reports::ui
