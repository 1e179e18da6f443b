// The program users start: a batch run ("--batch") runs here, over the engine alone, with no Qt
// library loaded unless a command draws (then the drawing library beside the program is loaded);
// "--version" and "--help" are answered here; every other start goes on as the window program
// beside it, with the same arguments.
#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/batch_run.h"
#include "app/headless_session.h"
#include "app/startup_rules.h"
#include "platform/program_folders.h"

namespace {

// The drawing library's entry: installs Qt's drawing into the engine's seams.
using InstallDrawing = bool (*)(std::string& reason);

bool LoadDrawingLibrary(std::string& reason) {
  const std::string path = kw::platform::ExecutableFolder() + KESTROVA_DRAWING_LIBRARY;
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* error = dlerror();
    reason = "the drawing library could not be loaded (" + std::string(error != nullptr ? error : path) + ")";
    return false;
  }
  auto install = reinterpret_cast<InstallDrawing>(dlsym(library, "KestrovaInstallDrawing"));
  if (install == nullptr) {
    reason = path + " is not the program's drawing library";
    return false;
  }
  return install(reason);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv, argv + argc);
  const kw::app::CommandLine line = kw::app::ParseCommandLine(arguments);
  // Answered here: the window program needs a display even to say its version.
  if (const std::string answer = kw::app::CommandLineAnswer(line); !answer.empty()) {
    std::fputs(answer.c_str(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  if (line.batch) {
    kw::app::SetDrawingLoader(LoadDrawingLibrary);
    return kw::app::RunBatch(argc, argv, true);  // main returns at once
  }
  const std::string window = kw::platform::ExecutableFolder() + KESTROVA_WINDOW_PROGRAM;
  execv(window.c_str(), argv);
  std::fprintf(stderr, "kestrova: the window program %s could not be started: %s\n", window.c_str(), std::strerror(errno));
  return 127;
}
