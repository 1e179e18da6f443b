#include "app/headless_drawing.h"

#include <QGuiApplication>

#include <clocale>
#include <cstdio>
#include <string>

#include "platform/image_decoder.h"
#include "platform_qt/image_files.h"
#include "platform_qt/numeric_locale.h"
#include "reports/report_export.h"
#include "reports/ui/page_export.h"
#include "reports/ui/report_printer.h"

namespace kw::app {

bool InstallHeadlessDrawing(std::string& reason) {
  if (QCoreApplication::instance() == nullptr) {
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
      if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    });
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The application keeps these for its whole life, which is the process's.
    static int argc = 1;
    static char name[] = "kestrova";
    static char* argv[] = {name, nullptr};
    // The application applies the environment's locale to the C library; the batch run keeps the
    // one it ran in (its log's system reasons in one language whether a command drew or not).
    const std::string locale = std::setlocale(LC_ALL, nullptr);
    static QGuiApplication* application = new QGuiApplication(argc, argv);
    (void)application;
    std::setlocale(LC_ALL, locale.c_str());
    kw::platform::KeepNumbersInTheCLocale();
  }
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
    reason = "the process has no graphical application";
    return false;
  }
  static kw::reports::ui::QtReportImageExporter exporter;
  kw::reports::SetReportImageExporter(&exporter);
  kw::platform::InstallQtImageDecoder();
  // Nothing asks where to print: every print is a PDF file beside the workspace or the trial.
  kw::reports::ui::InstallReportPrinting(kw::reports::ui::PrintingMode::kUnattended);
  return true;
}

}  // namespace kw::app
