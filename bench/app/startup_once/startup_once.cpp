// One start-up of the program in a fresh process, for the start-up benchmark: the program's
// session, its 3D view and the files given, up to the built main window (not shown); then an exit
// without tear-down. Arguments: the settings folder, then the files. Exits 0 when the window was
// built, after printing the number of files and folders it synced to disk. With the one argument
// "--bare" it builds a bare Qt main window instead, the start-up's anchor.
#include <unistd.h>

#include <QApplication>
#include <QMainWindow>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/document_adapter.h"
#include "app/kestrova_application.h"
#include "app/main_frame.h"
#include "core/safe_write.h"
#include "core/settings.h"
#include "platform/scripted_user_interface.h"
#include "view3d/view3d.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  int qtArgc = 1;
  QApplication application(qtArgc, argv);
  if (std::string(argv[1]) == "--bare") {
    QMainWindow window;
    window.resize(1280, 1024);
    window.ensurePolished();
    _exit(window.winId() != 0 ? 0 : 1);
  }
  kw::platform::ScriptedUserInterface ui;
  const std::string folder = argv[1];
  kw::core::SetSettingsFilePath(folder + "/Kestrova.ini");
  CMainFrame::SetView3dFactory([](QWidget* parent) { return kw::view3d::CreateView3d(parent); });
  std::vector<std::string> args = {"kestrova", "-nologo"};
  for (int i = 2; i < argc; ++i) args.push_back(argv[i]);
  kw::app::ProgramSession session;
  kw::app::CKestrovaApp app;
  kw::app::CKestrovaApp::Options options;
  options.showWindow = false;
  options.programFolder = folder;
  options.document = &session.Adapter();
  options.frameCreated = [&session](CMainFrame& frame) { session.AttachFrame(frame); };
  const bool built = app.InitInstance(args, options) && app.MainFrame() != nullptr;
  std::printf("%llu\n", static_cast<unsigned long long>(kw::core::SafeWriteSyncCount()));
  std::fflush(stdout);
  _exit(built ? 0 : 1);
}
