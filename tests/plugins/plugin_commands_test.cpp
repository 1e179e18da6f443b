// The commands of plug-ins run from a pipeline: a signal-process library on the selected signals,
// Call_Plugin, meta-commands with their parameters and their questions, the kinds without a
// contract, and the commands of a MATLAB plug-in's text file.
#include "fake_session.h"
#include "plugin_fixture.h"
#include "support/missing_sample.h"

namespace {

class PluginCommandTest : public PluginTest {
 protected:
  PluginCommandTest() {
    AddFile(kWalk, 4, 100.0f);
    AddSeries(kWalk, "S", SignalTypes::ANALOG, {1, 2, kNo, 4});
  }
  std::vector<float> Processed(const std::string& name = "S") {
    const CRow* row = Find(kWalk, name, SignalTypes::ANALOG);
    return row != nullptr ? row->samples : std::vector<float>{};
  }
  bool AnyErrorWith(const std::string& text) const {
    for (const std::string& line : Lines(LOG_ERROR))
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
};

TEST_F(PluginCommandTest, AProcessPluginWritesEachSignalToProcessed) {
  StartHost(MakeFolder("program", {"ScaleSignal"}));
  const struct {
    const char* text;
    std::vector<float> expected;
    const char* error;
  } cases[] = {
      {"ScaleSignal\n/SIGNAL_TYPES=ANALOG\n/SIGNAL_NAMES=S\n/GAIN=3\n;\n", {3, 6, kNo, 12}, ""},
      {"ScaleSignal\n/SIGNAL_TYPES=ANALOG\n/SIGNAL_NAMES=S\n;\n", {2, 4, kNo, 8}, ""},  // the declared default
      {"Call_Plugin\n/PLUGIN_NAME=ScaleSignal\n/SIGNAL_TYPES=ANALOG\n/SIGNAL_NAMES=S\n/GAIN=-1\n;\n", {-1, -2, kNo, -4}, ""},
      {"ScaleSignal\n/SIGNAL_TYPES=ANALOG\n/SIGNAL_NAMES=S\n/GAIN=0\n;\n", {}, "GAIN must not be 0"},
      {"Call_Plugin\n/PLUGIN_NAME=Lowpass_Filter\n;\n", {}, "is not the command of a plug-in"},
  };
  for (const auto& c : cases) {
    log = CProcessingLog();
    if (Find(kWalk, "S", SignalTypes::ANALOG) != nullptr) g_pDataTable->DeleteSignal("S", SignalTypes::ANALOG, kWalk, true, "");
    RunText(c.text);
    EXPECT_EQ(Processed(), c.expected) << c.text;
    EXPECT_EQ(ErrorCount(), *c.error ? 1 : 0) << c.text;
    if (*c.error) EXPECT_TRUE(AnyErrorWith(c.error)) << c.text;
    EXPECT_EQ(Find(kWalk, "S", SignalTypes::ANALOG, false)->samples, (std::vector<float>{1, 2, kNo, 4}));
  }
  // Call_Plugin keeps its text as written.
  const std::string text = "Call_Plugin\n/PLUGIN_NAME=ScaleSignal\n/GAIN=5\n;";
  pipeline.DeleteCommands();
  pipeline.LoadScriptText(text);
  ASSERT_EQ(pipeline.Commands.size(), 1u);
  EXPECT_EQ(pipeline.Commands[0]->GetScriptText(), text);
}

TEST_F(PluginCommandTest, AMetaCommandRunsItsFileWithItsParameterValues) {
  const std::string program = MakeFolder("program", {"ScaleSignal"});
  const std::string header = "! BEGIN_META\n! META_CMD_NAME= Scale_By\n! META_PARAM= FACTOR : float : 5 : yes\n! END_META\n\n";
  WriteFile("program/Meta-Commands/Scale_By.ksm",
            header + "ScaleSignal\n/SIGNAL_TYPES=ANALOG\n/SIGNAL_NAMES=S\n/GAIN=::FACTOR\n;\n");
  StartHost(program);
  RunText("Scale_By\n/FACTOR=4\n;\n");
  EXPECT_EQ(ErrorCount(), 0);
  EXPECT_EQ(Processed(), (std::vector<float>{4, 8, kNo, 16}));
  // A meta-command saved later is a command once the program starts again.
  WriteFile("program/Meta-Commands/Later.ksm", "! BEGIN_META\n! META_PARAM= LEVEL : int : 1 : yes\n! END_META\n\n");
  EXPECT_EQ(catalogue->FindPrototype("Later"), nullptr);
  StartHost(program);
  const CCommandBase* later = catalogue->FindPrototype("Later");
  ASSERT_NE(later, nullptr);
  ASSERT_NE(later->Find("LEVEL"), nullptr);
  EXPECT_EQ(later->Find("LEVEL")->DefaultValue, "1");
}

// A meta-command's body starts programs by the rule of the pipeline that runs it, as a script run
// by Call_Script does: unasked for the user's pipeline, asked first for a workspace file's.
TEST_F(PluginCommandTest, AMetaCommandStartsAProgramByTheRuleOfItsPipeline) {
  WriteFile("program/Meta-Commands/Run_Tool.ksm",
            "! BEGIN_META\n! END_META\n\nCall_EXE\n/EXE_FILE_NAME=/bin/true\n;\n");
  StartHost(MakeFolder("program"));
  kw::pipeline::ScriptedProcessRunner runner;
  RunText("Run_Tool\n;\n");
  EXPECT_TRUE(interaction.confirmations.empty());
  EXPECT_EQ(runner.runs.size(), 1u);

  pipeline.Origin = kw::pipeline::PipelineOrigin::WorkspaceFile;
  RunText("Run_Tool\n;\n");
  EXPECT_EQ(interaction.confirmations.size(), 1u);
  EXPECT_EQ(runner.runs.size(), 1u);
  EXPECT_TRUE(AnyErrorWith("Call_EXE was not run (not confirmed): /bin/true"));
  interaction.confirmAnswers.push_back(true);
  RunText("Run_Tool\n;\n");
  pipeline.Origin = kw::pipeline::PipelineOrigin::User;
  EXPECT_EQ(interaction.confirmations.size(), 2u);
  EXPECT_EQ(runner.runs.size(), 2u);
}

TEST_F(PluginCommandTest, KindsWithoutAContractSaySoAndKeepTheirText) {
  StartHost(MakeFolder("program", {"VirtualMarkers", "CaptureRecorder"}));
  const std::string text = "VirtualMarkers\n/ANY_NAME=1\n;";
  RunText(text);
  EXPECT_TRUE(AnyErrorWith("cannot run plug-ins of that kind"));
  EXPECT_EQ(pipeline.Commands[0]->GetScriptText(), text);
  RunText("CaptureRecorder\n;\n");
  EXPECT_TRUE(AnyErrorWith("driven from the real-time bars"));
}

TEST_F(PluginCommandTest, AMatlabPluginGivesTheCommandsOfItsTextFile) {
  const std::string program = MakeFolder("program", {"MatlabTools"});
  WriteFile("program/Matlab/MatlabTools.txt", "Smooth_Signal\n/WINDOW=5\n;\n\nDetrend_Signal\n;\n");
  StartHost(program);
  EXPECT_EQ(host->MatlabCommandNames("MatlabTools"), (std::vector<std::string>{"Smooth_Signal", "Detrend_Signal"}));
  ASSERT_NE(catalogue->FindPrototype("Smooth_Signal"), nullptr);
  EXPECT_EQ(catalogue->FindPrototype("Smooth_Signal")->GetCategory(), "Matlab");
  FakeMatlabSession session;
  RunText("Smooth_Signal\n/WINDOW=7\n;\n");
  EXPECT_EQ(session.evaluated, (std::vector<std::string>{"Smooth_Signal('WINDOW', '7')"}));
  // From a workspace file it asks first; refused, nothing reaches the session.
  pipeline.Origin = kw::pipeline::PipelineOrigin::WorkspaceFile;
  RunText("Detrend_Signal\n;\n");
  pipeline.Origin = kw::pipeline::PipelineOrigin::User;
  EXPECT_EQ(interaction.confirmations.size(), 1u);
  EXPECT_EQ(session.evaluated.size(), 1u);
  EXPECT_TRUE(AnyErrorWith("not confirmed"));
  // A failure in the session is an error of the command.
  session.replies.push_back({false, "", "undefined function", ""});
  RunText("Smooth_Signal\n;\n");
  EXPECT_TRUE(AnyErrorWith("undefined function"));
}

}  // namespace
