// Start-up to a built main window (all start-up steps, window not shown), offscreen.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>
#include <filesystem>

#include "app/kestrova_application.h"
#include "app/main_frame.h"
#include "core/settings.h"
#include "platform/scripted_user_interface.h"

namespace {

// Kept for the whole run: Qt's font caches end after static destruction otherwise.
QApplication& Application() {
  static int argc = 1;
  static char name[] = "startup_bench";
  static char* argv[] = {name, nullptr};
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

void BM_StartupToBuiltMainWindow(benchmark::State& state) {
  Application();
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "kestrova-startup-bench";
  std::filesystem::create_directories(folder);
  kw::core::SetSettingsFilePath((folder / "Kestrova.ini").string());
  kw::platform::ScriptedUserInterface ui;
  for (auto _ : state) {
    kw::app::CKestrovaApp app;
    kw::app::CKestrovaApp::Options options;
    options.showWindow = false;
    options.programFolder = folder.string();
    bool ok = app.InitInstance({"kestrova", "-nologo"}, options);
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(app.MainFrame());
    app.ExitInstance();
  }
  kw::core::SetSettingsFilePath("");
  std::error_code error;
  std::filesystem::remove_all(folder, error);
}
BENCHMARK(BM_StartupToBuiltMainWindow)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
