// The real-time loading commands: which file they load (one match, none and a prompt, two), the
// folder they remember, the graph settings, the plug-in chosen through the bar, and the server
// window.
#include <gtest/gtest.h>

#include "core/scratch_folder.h"
#include "core/settings.h"
#include "core/text_catalogue.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/pipeline.h"
#include "pipeline/scripted_interaction.h"
#include "realtime/realtime_bar.h"
#include "realtime/realtime_commands.h"
#include "realtime/realtime_engine.h"

namespace kw::realtime {
namespace {

// Two complete commands, each closed by its own semicolon, so a pipeline loaded from this text
// holds exactly 2 commands. The tests use that count as the sign that a file was really loaded.
constexpr const char* kTwoCommands = "Set_Pipeline_Parameter\n/PARAMETER_NAME=A\n/PARAMETER_VALUE=1\n;\n"
                                     "Set_Pipeline_Parameter\n/PARAMETER_NAME=B\n/PARAMETER_VALUE=2\n;\n";

// Run hands a command nothing but the log, yet the tests read the results from engine and
// interaction, so the commands reach both through shared state and not through arguments.
class RealTimeCommandsTest : public ::testing::Test {
 protected:
  RealTimeCommandsTest() {
    CreateTextCatalogue();
    // Set before any command runs, so the folder a load remembers is written to this test's
    // scratch folder.
    kw::core::SetSettingsFilePath(scratch.File("settings.ini"));
    AddRealTimeCommandFactories();
    catalogue = std::make_unique<CCommandCatalogue>();
    RegisterAllCommands(*catalogue);
    engine.processingPipelineLoaded = [this] { ++pipelineLoads; };
    engine.graphSettingsChanged = [this] { ++graphChanges; };
  }
  // A destructor's body runs before the members are destroyed, so the settings path is let go
  // while the scratch folder still exists.
  ~RealTimeCommandsTest() override { kw::core::SetSettingsFilePath(""); }
  // Runs the command text; its Execute result.
  bool Run(std::string text) {
    // Kept in the fixture so that a test can still question the command after it ran; the next Run
    // replaces it. The log is not emptied here, so entries add up over several runs unless the
    // test assigns a new one.
    command = CreateCommandFromText(text);
    return command->Execute(log, false);
  }
  int ErrorCount() const {
    int errors = 0;
    for (const CProcessingLogEntry& entry : log.entries) errors += entry.severity == LOG_ERROR ? 1 : 0;
    return errors;
  }
  // Compares the whole text of an entry, whatever its severity.
  bool LoggedLine(const std::string& text) const {
    for (const CProcessingLogEntry& entry : log.entries)
      if (entry.text == text) return true;
    return false;
  }
  ScratchFolder scratch;
  kw::pipeline::ScriptedPipelineInteraction interaction;
  std::unique_ptr<CCommandCatalogue> catalogue;
  CRealTimeEngine engine;
  std::unique_ptr<CCommandBase> command;
  CProcessingLog log;
  int pipelineLoads = 0, graphChanges = 0;
};

TEST_F(RealTimeCommandsTest, APatternWithOneMatchLoadsItAndRemembersItsFolder) {
  scratch.Write("live.rts", kTwoCommands);
  scratch.Write("notes.txt", "x");
  // The pattern is joined with a backslash, while the remembered folder below ends in a forward
  // slash. Only live.rts fits the pattern; notes.txt is there to be passed over.
  EXPECT_TRUE(Run("Load_RT_Pipeline\n/FILE_NAME=" + scratch.path() + "\\*.rts\n;"));
  EXPECT_EQ(engine.processingPipeline.Commands.size(), 2u);
  EXPECT_TRUE(engine.processingPipeline.RealTime);
  EXPECT_EQ(pipelineLoads, 1);
  EXPECT_EQ(GetProfileStdString("Recent Folder", "ScriptPath"), scratch.path() + "/");
  EXPECT_TRUE(interaction.fileTitles.empty());
}

TEST_F(RealTimeCommandsTest, NoFileOrTwoFilesLoadNothing) {
  scratch.Write("a.rts", kTwoCommands);
  scratch.Write("b.rts", kTwoCommands);
  EXPECT_FALSE(Run("Load_RT_Pipeline\n/FILE_NAME=" + scratch.path() + "/*.rts\n;"));
  EXPECT_TRUE(LoggedLine(kMoreThanOneRealTimeFileText));
  EXPECT_FALSE(Run("Load_RT_Graph_Pipeline\n/FILE_NAME=" + scratch.path() + "/*.rts\n;"));
  // The total of both commands, since the log was not renewed between them.
  EXPECT_EQ(ErrorCount(), 2);
  // An empty name asks; a cancelled choice says the pipeline was not given.
  log = CProcessingLog();
  EXPECT_FALSE(Run("Load_RT_Pipeline\n;"));
  // The titles are not cleared with the log, so a count of 1 also shows that the two ambiguous
  // patterns above opened no prompt.
  EXPECT_EQ(interaction.fileTitles.size(), 1u);
  EXPECT_TRUE(LoggedLine(kRealTimePipelineMissingText));
  EXPECT_GE(ErrorCount(), 1);
  // A chosen file is loaded.
  interaction.fileAnswers.push_back({scratch.File("a.rts")});
  EXPECT_TRUE(Run("Load_RT_Pipeline\n;"));
  EXPECT_EQ(engine.processingPipeline.Commands.size(), 2u);
}

TEST_F(RealTimeCommandsTest, TheGraphPipelineSetsTheFullScreenDisplay) {
  const std::string file = scratch.Write("graphs.agv", kTwoCommands);
  // Differs from the {0, 1} expected after the load, so the check proves that turning full screen
  // on rewrites the axes.
  engine.graphSettings.paneAxes = {1, 2};
  EXPECT_TRUE(Run("Load_RT_Graph_Pipeline\n/FILE_NAME=" + file + "\n/FULL_SCREEN_DISPLAY=yes\n;"));
  EXPECT_EQ(engine.graphPipeline.Commands.size(), 2u);
  EXPECT_EQ(engine.graphSettings.paneAxes, (std::array<int32_t, 2>{0, 1}));
  EXPECT_TRUE(engine.graphSettings.fullScreenDisplay);
  // Another pair that full screen would overwrite: finding {0, 2} afterwards shows that a load
  // with FALSE leaves the axes alone.
  engine.graphSettings.paneAxes = {0, 2};
  EXPECT_TRUE(Run("Load_RT_Graph_Pipeline\n/FILE_NAME=" + file + "\n/FULL_SCREEN_DISPLAY=FALSE\n;"));
  EXPECT_FALSE(engine.graphSettings.fullScreenDisplay);
  EXPECT_EQ(engine.graphSettings.paneAxes, (std::array<int32_t, 2>{0, 2}));
  // One change for each of the two loads, so switching full screen off is reported as well.
  EXPECT_EQ(graphChanges, 2);
}

// A bar view that knows a single plug-in, at row 3, and matches its name exactly; any other name
// gives -1.
class FoundPlugins : public IRealTimeBarView {
 public:
  void ClearPlugins() override {}
  void AddPlugin(const std::string&) override {}
  int FindPlugin(const std::string& name) const override { return name == "capturerecorder" ? 3 : -1; }
  void SelectPluginRow(int row) override { selected = row; }
  void ShowStartStreaming(bool) override {}
  void SetStartStreamingText(const std::string&) override {}
  void ShowConfigure(bool) override {}
  void ShowPerformCapture(bool) override {}
  void CheckUnits(float) override {}
  void SetFrameRateText(const std::string&) override {}
  std::string FrameRateText() const override { return {}; }
  void SetFramesToAverageText(const std::string&) override {}
  void ShowZeroBaseline(bool) override {}
  bool IsVisible() const override { return true; }
  void ShowStatus(const std::string&) override {}
  void ShowCaptureResults(const CProcessingLog&) override {}
  // Starts at -2, which FindPlugin never returns, so a row that was never selected differs from a
  // selection of "not found" (-1).
  int selected = -2;
};

TEST_F(RealTimeCommandsTest, RefusedParametersFailWithAnErrorAndChangeNothing) {
  scratch.Write("a.rts", kTwoCommands);
  // Loaded first so that the refused commands have something to leave intact: its 2 commands must
  // still be there after each of them.
  ASSERT_TRUE(Run("Load_RT_Pipeline\n/FILE_NAME=" + scratch.File("a.rts") + "\n;"));
  FoundPlugins view;
  CRealTimeBarRules bar(&engine, nullptr, &view);
  SetRealTimeBar(&bar);
  // Each command is tried with its parameter absent and with it present but empty. Unlike
  // Load_RT_Pipeline, the graph command does not prompt for a missing name, hence the unchanged
  // title count.
  for (const char* text : {"Load_RT_Graph_Pipeline\n;", "Load_RT_Graph_Pipeline\n/FILE_NAME=\n;", "Load_RT_Plugin\n;",
                           "Load_RT_Plugin\n/PLUGIN_NAME=\n;"}) {
    log = CProcessingLog();
    const size_t asked = interaction.fileTitles.size();
    EXPECT_FALSE(Run(text)) << text;
    EXPECT_GE(ErrorCount(), 1) << text;
    bool named = false;
    // One and the same entry must be an error and carry the marker; two entries that each meet
    // half of this do not count.
    for (const CProcessingLogEntry& entry : log.entries)
      named = named || (entry.severity == LOG_ERROR && entry.text.find("Error!") != std::string::npos);
    EXPECT_TRUE(named) << text;
    EXPECT_EQ(interaction.fileTitles.size(), asked) << text;
    EXPECT_TRUE(engine.graphPipeline.Commands.empty()) << text;
    EXPECT_EQ(engine.processingPipeline.Commands.size(), 2u) << text;
    EXPECT_EQ(bar.SelectedPlugin(), "") << text;
  }
  // The bar is a local registered by pointer, so it is unregistered before it goes out of scope.
  // The checks after registration are EXPECTs, which do not return early; a failing ASSERT there
  // would skip this line.
  SetRealTimeBar(nullptr);
}

TEST_F(RealTimeCommandsTest, ThePluginIsChosenThroughTheBarAndAPathIsRefused) {
  FoundPlugins view;
  CRealTimeBarRules bar(&engine, nullptr, &view);
  SetRealTimeBar(&bar);
  EXPECT_TRUE(Run("Load_RT_Plugin\n/PLUGIN_NAME=capturerecorder\n;"));
  EXPECT_EQ(bar.SelectedPlugin(), "capturerecorder");
  EXPECT_EQ(view.selected, 3);
  // A name the view cannot find is still accepted: the bar keeps it as the selected plug-in and
  // the view is given row -1.
  EXPECT_TRUE(Run("Load_RT_Plugin\n/PLUGIN_NAME=Elsewhere\n;"));
  EXPECT_EQ(view.selected, -1);
  // A parent folder, an absolute path and a backslash subfolder. Each is refused before the
  // selection changes, so "Elsewhere" from the run above stays.
  for (const char* path : {"../CaptureRecorder", "/tmp/evil", "sub\\CaptureRecorder"}) {
    EXPECT_FALSE(Run(std::string("Load_RT_Plugin\n/PLUGIN_NAME=") + path + "\n;")) << path;
    EXPECT_EQ(bar.SelectedPlugin(), "Elsewhere") << path;
  }
  SetRealTimeBar(nullptr);
}

TEST_F(RealTimeCommandsTest, TheServerWindowIsShownEachTime) {
  int shown = 0;
  SetServerWindowLauncher([&shown] { ++shown; });
  EXPECT_TRUE(Run("Launch_Kestrova_Server_Dialog\n;"));
  EXPECT_TRUE(Run("Launch_Kestrova_Server_Dialog\n;"));
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(command->GetCategory(), "Pipeline Control");
  // The launcher holds a reference to the local counter, so it is removed before the counter goes.
  // Without a launcher the command still succeeds.
  SetServerWindowLauncher(nullptr);
  EXPECT_TRUE(Run("Launch_Kestrova_Server_Dialog\n;"));
  // Covers all three runs, as the log was never renewed.
  EXPECT_TRUE(log.entries.empty());
}

}  // namespace
}  // namespace kw::realtime
