// The drawing library the batch program loads the first time a command draws: Qt's report image
// and PDF writers and picture decoder, over the engine of the program that loads it (its symbols
// come from that program; this library holds none of the engine).
#include <string>

#include "app/headless_drawing.h"

extern "C" __attribute__((visibility("default"))) bool KestrovaInstallDrawing(std::string& reason) {
  return kw::app::InstallHeadlessDrawing(reason);
}
