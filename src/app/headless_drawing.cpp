#include "app/headless_drawing.h"

#include <QGuiApplication>

#include <cstdio>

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
    static QGuiApplication* application = new QGuiApplication(argc, argv);
    (void)application;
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
