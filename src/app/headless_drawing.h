// Qt's drawing for a process without a window, for the headless session: a GUI application on
// the offscreen platform (unless the process has one), the report view's image and PDF writers,
// Qt's picture decoder and the report's print layer over Qt, unattended (every job a PDF file). Qt's debug output and warnings go nowhere, its critical and fatal
// messages to the error output, so that the run's own lines stand alone on the output.
#pragma once

#include <string>

namespace kw::app {

// Installs them into the engine's seams; the headless session's DrawingLoader.
bool InstallHeadlessDrawing(std::string& reason);

}  // namespace kw::app
