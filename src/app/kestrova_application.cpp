#include "app/kestrova_application.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>

#include "core/message_boxes.h"
#include "kestrova_version.h"
#include "platform/user_interface.h"
#include "platform_qt/qt_user_interface.h"

namespace kw::app {

QMainWindow* CreateMainWindow() {
  auto* window = new QMainWindow;
  window->setObjectName("IDR_MAINFRAME");
  window->setWindowTitle(KESTROVA_APP_TITLE);
  auto* centre = new QLabel(window);
  centre->setObjectName("Workspace");
  window->setCentralWidget(centre);
  window->statusBar()->showMessage("Ready");
  window->resize(1024, 768);
  return window;
}

int RunKestrova(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(KESTROVA_APP_TITLE);
  QApplication::setApplicationVersion(KESTROVA_VERSION_STRING);
  platform::QtUserInterface ui;
  platform::SetUserInterface(&ui);
  platform::SetMessageBoxHelpHandler([](unsigned id) { MessageBoxHelpCallback(id); });
  QMainWindow* window = CreateMainWindow();
  window->show();
  int rc = QApplication::exec();
  delete window;
  platform::SetUserInterface(nullptr);
  return rc;
}

}  // namespace kw::app
