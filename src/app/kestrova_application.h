// Program start-up: the Qt application, the platform layer and the main window.
#pragma once

class QMainWindow;

namespace kw::app {

// Builds the main window (not shown). The caller owns it.
QMainWindow* CreateMainWindow();

// Runs the program; returns the exit code.
int RunKestrova(int argc, char** argv);

}  // namespace kw::app
