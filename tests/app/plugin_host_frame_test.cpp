// The main frame's plug-in host: made with the frame from the plug-in folder of the settings, the
// Real-Time tab once the catalogue took a data-capture plug-in's command, and a streaming plug-in
// stopped and released when the frame closes.
#include <QTabBar>
#include <gtest/gtest.h>

#include <filesystem>

#include "app/kestrova_application.h"
#include "app/main_frame.h"
#include "app/mode_tab_bar.h"
#include "core/settings.h"
#include "pipeline/command_catalogue.h"
#include "plugins/plugin_host.h"
#include "plugins/plugin_library.h"
#include "support/shell_test_support.h"

namespace {

class PluginHostFrameTest : public ShellTest {};

TEST_F(PluginHostFrameTest, TheFramesHostGivesTheRealTimeTabAndStopsItsPluginOnClose) {
  const std::string folder = settings.folder.path() + "/Plugins";
  std::filesystem::create_directories(folder);
  std::filesystem::copy_file(std::string(KESTROVA_TEST_PLUGIN_FOLDER) + "CaptureRecorder.so", folder + "/CaptureRecorder.so");
  WriteProfileStdString("Recent Folder", "PluginPath", folder);
  kw::app::CKestrovaApp app;
  kw::app::CKestrovaApp::Options options;
  options.programFolder = settings.folder.path() + "/Release";
  ASSERT_TRUE(app.InitInstance({"kestrova", "-nologo"}, options));
  CMainFrame* frame = app.MainFrame();
  kw::plugins::CPluginHost* host = frame->PluginHost();
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(kw::plugins::PluginHost(), host);
  ASSERT_NE(host->FindPlugin("CaptureRecorder"), nullptr);
  EXPECT_EQ(frame->ModeTabBar()->Tabs()->count(), 6);
  CCommandCatalogue catalogue;
  RegisterAllCommands(catalogue);
  frame->PluginCommandsRegistered();
  EXPECT_TRUE(frame->HasDataCapturePlugin());
  ASSERT_EQ(frame->ModeTabBar()->Tabs()->count(), 7);
  EXPECT_EQ(frame->ModeTabBar()->Tabs()->tabText(3), "Real-Time");

  ASSERT_TRUE(host->LoadPluginLibrary("CaptureRecorder"));
  void* module = host->LoadedModule();
  host->dataCaptureActive = host->streaming = true;
  frame->close();
  EXPECT_EQ(host->LoadedModule(), nullptr);
  EXPECT_FALSE(host->dataCaptureActive);
  const auto calls = reinterpret_cast<const char* (*)()>(kw::plugins::FindExport(module, "TestRecorderCalls"));
  ASSERT_NE(calls, nullptr);
  EXPECT_STREQ(calls(), "stop;");
  app.ExitInstance();
}

}  // namespace
