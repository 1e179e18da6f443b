/*
 * Prints report pages through Qt, either on a printer or into a PDF file, and keeps the Print
 * Setup choice that jobs start from. PrintPages takes the file route when the choice names an
 * output file and the printer route otherwise; both end in PrintOnto, where the view draws one
 * page at a time. The printer factory, the set-up choice and the print layer are function-local
 * statics, so they are shared by the whole program. The engine reaches the layer once
 * InstallReportPrinting has run, while the set-up functions work without it.
 */
#include "reports/ui/report_printer.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QPushButton>

#include <algorithm>

#include "controls/object_names.h"
#include "core/program_messages.h"
#include "core/safe_write.h"
#include "core/text_catalogue.h"
#include "pipeline/output_paths.h"
#include "reports/log_scroll.h"
#include "reports/ui/page_export.h"
#include "reports/ui/qt_report_surface.h"

namespace kw::reports::ui {

namespace {
constexpr double kPrintMarginInches = 0.25;  // the printable page is the paper less half an inch each way

PrinterFactory& Factory() {
  static PrinterFactory factory;
  return factory;
}

// An empty printer name stands for the system's default. toFile wins over the name: HasPrinter
// answers false while it is set, even with printers installed.
struct SetupChoice {
  std::string printer;
  bool toFile = false;
};
SetupChoice& Setup() {
  static SetupChoice choice;
  return choice;
}

// Kinds other than 1 and 2 become Letter. PaperKindOf is the way back, so a new paper size has to
// be added to both.
QPageSize PaperSize(int32_t paperKind) {
  if (paperKind == 1) return QPageSize(QPageSize::Legal);
  if (paperKind == 2) return QPageSize(QPageSize::A4);
  return QPageSize(QPageSize::Letter);
}

// The printer's high resolution, which PDF files are written at too.
constexpr int kPdfDotsPerInch = 1200;

// The whole paper of the choice, without margins: the view places its pages on it.
QPageLayout PageLayout(const ReportPrintChoice& choice) {
  // The margins stay at zero because PrintOnto adds kPrintMarginInches itself; a margin here would
  // move the pages of a PDF file twice.
  return QPageLayout(PaperSize(choice.paperKind), choice.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                     QMarginsF(0, 0, 0, 0));
}

int32_t PaperKindOf(const QPageSize& size) {
  if (size.id() == QPageSize::A4) return 2;
  if (size.id() == QPageSize::Legal) return 1;
  return 0;
}

class QtReportPrinter : public IReportPrinter {
 public:
  PrintingMode mode = PrintingMode::kInteractive;

  bool MayAsk() const override { return mode == PrintingMode::kInteractive; }
  bool HasPrinter() const override {
    // An installed factory counts as a printer, and the platform is then not asked for its list.
    return !Setup().toFile && (Factory() || !InstalledPrinterNames().empty());
  }
  bool PrintPages(CInteractiveGraphView& view, const ReportPrintChoice& choice, std::string& error) override {
    if (choice.outputFile.empty()) {
      std::unique_ptr<QPrinter> printer = MakePrinter();
      // The choice goes in before the validity check, since it may name a different printer from
      // the one the object was made with.
      ApplyPrintChoice(*printer, choice);
      if (!printer->isValid()) {
        error = "The printer is not available.";
        return false;
      }
      return PrintOnto(*printer, view, choice.firstPage, choice.lastPage, error);
    }
    // A file is written by the PDF writer alone: no print system is asked. It never replaces a
    // file the workspace has open.
    const kw::pipeline::ScopedOpenFileGuard keepOpenFiles;
    // Holds PrintOnto's message, because the callback can hand back only success or failure.
    std::string drawing;
    const kw::core::SafeWriteResult written = WritePdfFile(choice.outputFile, [&](QPdfWriter& writer) {
      // Resolution and layout must be set before PrintOnto, which starts painting and takes its
      // scale from the device.
      writer.setResolution(kPdfDotsPerInch);
      writer.setPageLayout(PageLayout(choice));
      return PrintOnto(writer, view, choice.firstPage, choice.lastPage, drawing);
    });
    if (written) return true;
    // An empty drawing message means the pages reported no failure, so the write result explains
    // it instead.
    error = drawing.empty() ? written.Describe(choice.outputFile) : drawing;
    return false;
  }
};

QtReportPrinter& Layer() {
  static QtReportPrinter layer;
  return layer;
}
}  // namespace

void InstallReportPrinting(PrintingMode mode) {
  Layer().mode = mode;
  SetReportPrinter(&Layer());
}

void RemoveReportPrinting() {
  // Compares first, so that another printer installed in the meantime stays in place.
  if (ReportPrinter() == &Layer()) SetReportPrinter(nullptr);
}

// Hands back the factory that was set before, so a caller can restore it later. An empty factory
// returns printing to the platform's printers.
PrinterFactory SetPrinterFactory(PrinterFactory factory) {
  PrinterFactory previous = std::move(Factory());
  Factory() = std::move(factory);
  return previous;
}

std::unique_ptr<QPrinter> MakePrinter() {
  // The first call fetches the stored factory and the second runs it. A factory that returns null
  // also falls back to the platform's printer.
  std::unique_ptr<QPrinter> printer = Factory() ? Factory()() : nullptr;
  return printer ? std::move(printer) : std::make_unique<QPrinter>(QPrinter::HighResolution);
}

const std::string& SetupPrinterName() { return Setup().printer; }
void SetSetupPrinterName(const std::string& name) { Setup().printer = name; }
bool SetupPrintsToFile() { return Setup().toFile; }
void SetSetupPrintsToFile(bool toFile) { Setup().toFile = toFile; }

std::vector<std::string> InstalledPrinterNames() {
  std::vector<std::string> names;
  const QString standard = QPrinterInfo::defaultPrinterName();
  if (!standard.isEmpty()) names.push_back(standard.toStdString());
  // The default is already in front and is skipped here: with default B and printers A, B, C the
  // result is B, A, C.
  for (const QString& name : QPrinterInfo::availablePrinterNames())
    if (name != standard) names.push_back(name.toStdString());
  return names;
}

bool RunPrintSetup(const std::vector<std::string>& printers, QWidget* parent) {
  QDialog dialog(parent != nullptr ? parent : QApplication::activeWindow());
  dialog.setObjectName(QString::fromStdString(kw::controls::DialogName(57606)));
  dialog.setWindowTitle("Print Setup");
  auto* names = new QComboBox(&dialog);
  names->setObjectName(QString::fromStdString(kw::controls::ControlName(1136)));
  for (const std::string& name : printers) names->addItem(QString::fromStdString(name));
  names->addItem(QString::fromStdString(GetMessageText(kw::messages::kPdfPrinterName)));
  // The PDF entry is added last and recognised by its index, not its text; with two printers it is
  // 2.
  const int pdf = names->count() - 1;
  const int current = names->findText(QString::fromStdString(SetupPrinterName()));
  // findText gives -1 for a name that is not in the list, which becomes the first entry. With no
  // printers, the PDF file is the only entry.
  names->setCurrentIndex(SetupPrintsToFile() || printers.empty() ? pdf : std::max(current, 0));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QString::fromStdString(kw::controls::ControlName(kw::controls::kIdOk)));
  buttons->button(QDialogButtonBox::Cancel)
      ->setObjectName(QString::fromStdString(kw::controls::ControlName(kw::controls::kIdCancel)));
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  auto* layout = new QFormLayout(&dialog);
  layout->addRow("Printer:", names);
  layout->addRow(buttons);
  if (dialog.exec() != QDialog::Accepted) return false;
  const bool toFile = names->currentIndex() == pdf;
  SetSetupPrintsToFile(toFile);
  // Choosing the PDF file clears the remembered printer. Cancel returned earlier, so it leaves the
  // set-up as it was.
  SetSetupPrinterName(toFile ? std::string() : names->currentText().toStdString());
  return true;
}

void ApplyPrintChoice(QPrinter& printer, const ReportPrintChoice& choice) {
  // The job's own printer goes before the one from Print Setup; if both are empty, the printer
  // object keeps its own.
  const std::string& name = choice.printerName.empty() ? SetupPrinterName() : choice.printerName;
  if (!name.empty()) printer.setPrinterName(QString::fromStdString(name));
  if (!choice.outputFile.empty()) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(choice.outputFile));
  }
  printer.setFullPage(true);
  printer.setPageLayout(PageLayout(choice));
  // A copy count of zero or less prints one copy.
  printer.setCopyCount(std::max(1, choice.copies));
}

bool PrintOnto(QPagedPaintDevice& printer, CInteractiveGraphView& view, int32_t firstPage, int32_t lastPage,
               std::string& error) {
  QPainter painter;
  if (!painter.begin(&printer)) {
    error = "The printer could not be opened.";
    return false;
  }
  const double dpi = printer.logicalDpiX();
  // The margin in device dots: at 1200 dots per inch the drawing starts 300 dots in from the left
  // and the top.
  const QPointF origin(kPrintMarginInches * dpi, kPrintMarginInches * dpi);
  for (int32_t page = firstPage; page <= lastPage; ++page) {
    // Beginning the painter already opens the first page, so pages 3 to 5 need just two new ones.
    if (page > firstPage && !printer.newPage()) {
      error = "The printer could not start a new page.";
      painter.end();
      return false;
    }
    QtReportSurface surface(painter, kPrinterUnitsPerInch, dpi, dpi, origin);
    view.OnPrint(surface, page, firstPage, lastPage);
  }
  // Ended explicitly rather than by the destructor, so that a failure while finishing the job
  // reaches the caller.
  if (!painter.end()) {
    error = "The printer could not finish the job.";
    return false;
  }
  return true;
}

// The choice is written only after the dialog is accepted; a cancelled dialog leaves it untouched.
bool EditReportPrintChoice(ReportPrintChoice& choice, QWidget* parent) {
  QPrinter printer(QPrinter::HighResolution);
  ApplyPrintChoice(printer, choice);
  QPrintDialog dialog(&printer, parent != nullptr ? parent : QApplication::activeWindow());
  // The incoming last page is also the highest page the user can enter, with 1 as the least.
  dialog.setMinMax(1, std::max(1, choice.lastPage));
  dialog.setFromTo(choice.firstPage, choice.lastPage);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
  if (dialog.exec() != QDialog::Accepted) return false;
  choice.printerName = printer.printerName().toStdString();
  choice.outputFile = printer.outputFileName().toStdString();
  choice.copies = printer.copyCount();
  // Without a typed range the choice keeps its pages. For a choice of 1 to 8, entering 3 to 5
  // narrows it to those pages.
  if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
    choice.firstPage = printer.fromPage();
    choice.lastPage = printer.toPage();
  }
  choice.landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
  choice.paperKind = PaperKindOf(printer.pageLayout().pageSize());
  return true;
}

}  // namespace kw::reports::ui
