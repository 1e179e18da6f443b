// The main frame's plug-in host: made with the frame from the plug-in folder of the settings, the
// Real-Time tab once the catalogue took a data-capture plug-in's command, and a streaming plug-in
// stopped and released when the frame closes. The frame's real-time services: the engine, the
// streaming client, the server window, the basic bar in its slot and the live data window.
#include <QListWidget>
#include <QTabBar>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/document_adapter.h"
#include "app/kestrova_application.h"
#include "app/main_frame.h"
#include "app/mode_tab_bar.h"
#include "core/settings.h"
#include "pipeline/command_catalogue.h"
#include "plugins/plugin_host.h"
#include "plugins/plugin_library.h"
#include "realtime/realtime_commands.h"
#include "realtime/realtime_engine.h"
#include "realtime/streaming_client.h"
#include "realtime/ui/live_data_window.h"
#include "realtime/ui/realtime_model_sheet.h"
#include "realtime/ui/realtime_bar_widget.h"
#include "realtime/ui/server_stream_dialog.h"
#include "controls/plugin_list_box.h"
#include "controls/results_windows.h"
#include "workspace/real_time_signals.h"
#include "support/shell_test_support.h"
#include "kestrova_test_paths.h"

namespace {

class PluginHostFrameTest : public ShellTest {
 protected:
  // The program started with the recording data-capture plug-in in its plug-in folder; null when
  // it did not start.
  CMainFrame* StartWithTheRecorder(kw::app::ProgramSession* session = nullptr) {
    const std::string folder = settings.folder.path() + "/Plugins";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(std::string(KESTROVA_TEST_PLUGIN_FOLDER) + "CaptureRecorder.so",
                               folder + "/CaptureRecorder.so");
    WriteProfileStdString("Recent Folder", "PluginPath", folder);
    kw::app::CKestrovaApp::Options options;
    options.programFolder = settings.folder.path() + "/Release";
    if (session != nullptr) {
      options.document = &session->Adapter();
      options.frameCreated = [session](CMainFrame& created) { session->AttachFrame(created); };
    }
    return app.InitInstance({"kestrova", "-nologo"}, options) ? app.MainFrame() : nullptr;
  }
  kw::app::CKestrovaApp app;
};

TEST_F(PluginHostFrameTest, TheFramesHostGivesTheRealTimeTabAndStopsItsPluginOnClose) {
  CMainFrame* frame = StartWithTheRecorder();
  ASSERT_NE(frame, nullptr);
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

// A plug-in whose command has the name of a built-in command is not registered, and the user is
// told at start-up: the Pipeline Processing Results window shows the line (as the error stream).
TEST_F(PluginHostFrameTest, APluginNamedLikeABuiltInCommandIsShownWhenItIsRefused) {
  const std::string folder = settings.folder.path() + "/Plugins";
  std::filesystem::create_directories(folder + "/Meta-Commands");
  std::ofstream(folder + "/Meta-Commands/Call_Script.ksm") << "! BEGIN_META\n! END_META\n\nComment\n;\n";
  WriteProfileStdString("Recent Folder", "PluginPath", folder);
  kw::app::CKestrovaApp::Options options;
  options.programFolder = settings.folder.path() + "/Release";
  ASSERT_TRUE(app.InitInstance({"kestrova", "-nologo"}, options));
  CMainFrame* frame = app.MainFrame();
  CCommandCatalogue catalogue;
  RegisterAllCommands(catalogue);
  frame->PluginCommandsRegistered();
  CProcessingResultsModelessDlg* results = frame->PipelineResults();
  ASSERT_NE(results, nullptr);
  EXPECT_TRUE(results->isVisible());
  std::vector<std::string> lines;
  for (const CProcessingLogEntry& entry : results->Messages().Entries()) lines.push_back(entry.text);
  EXPECT_EQ(lines, (std::vector<std::string>{"\tWarning! The command Call_Script of the plug-in Call_Script is not "
                                             "registered: its name equals the command Call_Script."}));
  EXPECT_EQ(results->Messages().WarningCount(), 1);
  // Shown once: a second registration adds nothing.
  frame->PluginCommandsRegistered();
  EXPECT_EQ(results->Messages().Entries().size(), 1u);
  app.ExitInstance();
}

TEST_F(PluginHostFrameTest, TheFrameStartsWithItsRealTimeServicesAndWindows) {
  CMainFrame* frame = StartWithTheRecorder();
  ASSERT_NE(frame, nullptr);
  kw::realtime::CRealTimeEngine* engine = frame->RealTimeEngine();
  ASSERT_NE(engine, nullptr);
  EXPECT_EQ(kw::workspace::RealTimeSignals(), engine);
  ASSERT_NE(frame->StreamingClient(), nullptr);
  EXPECT_EQ(kw::realtime::StreamingClient(), frame->StreamingClient());
  EXPECT_EQ(engine->Client(), frame->StreamingClient());
  EXPECT_EQ(engine->PluginHost(), frame->PluginHost());

  // The windows are made hidden; the bar sits in the real-time slot and lists the data-capture
  // plug-ins.
  ASSERT_NE(frame->ServerStreamWindow(), nullptr);
  ASSERT_NE(frame->LiveDataWindow(), nullptr);
  EXPECT_FALSE(frame->ServerStreamWindow()->isVisible());
  EXPECT_FALSE(frame->LiveDataWindow()->isVisible());
  kw::realtime::ui::CRT_Basic_DlgBar* bar = frame->RealTimeBar();
  ASSERT_NE(bar, nullptr);
  QWidget* slot = frame->Bar(CMainFrame::kRealTimeBar);
  ASSERT_NE(slot, nullptr);
  EXPECT_TRUE(slot->isAncestorOf(bar));
  EXPECT_EQ(slot->objectName(), QString("DOCK_%1").arg(kw::realtime::ui::kRealTimeBarId));
  bar->Rules().RefreshPlugins();
  EXPECT_GE(bar->PluginList()->FindPlugin("CaptureRecorder"), 0);

  // View Real Time Data shows the live window; the server command shows the server window.
  EXPECT_TRUE(frame->Router().Dispatch(kw::realtime::ui::kViewRealTimeDataCommand));
  EXPECT_TRUE(frame->LiveDataWindow()->isVisible());
  kw::realtime::CCommandLaunchKestrovaServerDlg launch;
  CProcessingLog log;
  EXPECT_TRUE(launch.Execute(log, false));
  EXPECT_TRUE(frame->ServerStreamWindow()->isVisible());
  app.ExitInstance();
  EXPECT_EQ(kw::workspace::RealTimeSignals(), nullptr);
  EXPECT_EQ(kw::realtime::StreamingClient(), nullptr);
}

// Real Time View needs a data-capture plug-in; with one it opens the Real Time Model Building
// sheet on its snapshot page, whose pages are the real-time model wizard's.
TEST_F(PluginHostFrameTest, RealTimeViewOpensTheRealTimeModelBuildingSheet) {
  auto session = std::make_unique<kw::app::ProgramSession>();
  CMainFrame* frame = StartWithTheRecorder(session.get());
  ASSERT_NE(frame, nullptr);
  frame->PluginCommandsRegistered();
  ASSERT_TRUE(frame->HasDataCapturePlugin());
  kw::realtime::ui::CRTModelBuilderPropertySheet* sheet = kw::realtime::ui::RealTimeModelBuildingSheet();
  ASSERT_NE(sheet, nullptr);
  EXPECT_FALSE(sheet->isVisible());
  EXPECT_EQ(sheet->windowTitle(), "Real Time Model Building");
  ASSERT_EQ(sheet->Tabs()->count(), 3);
  EXPECT_EQ(sheet->Tabs()->widget(1)->objectName(), "IDD_409");
  sheet->Tabs()->setCurrentIndex(2);
  ASSERT_TRUE(frame->Router().Dispatch(33043));
  EXPECT_TRUE(sheet->isVisible());
  EXPECT_EQ(sheet->Tabs()->currentIndex(), 0);
  EXPECT_EQ(sheet->Tabs()->currentWidget()->objectName(), "IDD_402");
  // The functional-joints page lists the active model's joints: none without a model.
  sheet->Tabs()->setCurrentIndex(1);
  EXPECT_EQ(sheet->FunctionalJointsPage()->Joints()->count(), 0);
  sheet->CloseSheet();
  EXPECT_FALSE(sheet->isVisible());
  app.ExitInstance();
}

}  // namespace
