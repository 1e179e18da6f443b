/*
 * Runs commands that refuse their parameters or fail in their step, and checks that the log ends
 * up with one error line naming the cause. Small command classes play the part: they log a given
 * line and return a given answer, so every mix of message and outcome can be set up from a table.
 * The error is built from what the command itself logged, or stands alone if it logged nothing. It
 * is also what halt-on-error reacts to and what the parameter editor shows.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "pipeline_fixture.h"

namespace {

// A command whose check and whose step log what they are told and answer as told.
class ScriptedCommand : public CCommandBase {
 public:
  ScriptedCommand(std::string checkLine, bool checkPasses, std::string executeLine, bool executePasses)
      : checkLine_(std::move(checkLine)),
        executeLine_(std::move(executeLine)),
        checkPasses_(checkPasses),
        executePasses_(executePasses) {
    SetNames({"Test_Scripted"});
  }
  // Hands over all four settings, so an instance made from this one answers in the same way.
  std::unique_ptr<CCommandBase> CreateInstance() const override {
    return std::make_unique<ScriptedCommand>(checkLine_, checkPasses_, executeLine_, executePasses_);
  }
  bool CheckParameters(CCommandProperties&, CProcessingLog& log) override {
    if (!checkLine_.empty()) log.AddString(checkLine_, LOG_INFORMATION);
    return checkPasses_;
  }
  // A refusal returns true here, so the step itself reports no failure. The run must learn of the
  // refusal from the parameter check, which is why the table below still expects the runner's
  // failure line for refused commands.
  bool Execute(CProcessingLog& log, bool) override {
    if (!ParametersAccepted(*this, log)) return true;
    if (!executeLine_.empty()) log.AddString(executeLine_, LOG_INFORMATION);
    return executePasses_;
  }

 private:
  std::string checkLine_, executeLine_;
  bool checkPasses_, executePasses_;
};

}  // namespace

using RefusedCheckTest = PipelineTest;

// Each row gives the command's lines and answers and the number of errors expected. When the
// command already wrote an "Error!" line, that one stands and none is added. Otherwise its last
// message is reused without its prefix: "\tInfo! No Signal_Types." turns into "\tError!
// Test_Scripted: the parameters were refused: No Signal_Types."
TEST_F(RefusedCheckTest, ARefusalOrAFailureLeavesExactlyOneErrorLine) {
  struct Case {
    const char* what;
    const char* checkLine;
    bool checkPasses;
    const char* executeLine;
    bool executePasses;
    int errors;
    const char* added;  // the line the helper adds, "" when the command's own line stands
  };
  const Case cases[] = {
      {"check refuses with an information line", "\tInfo! No Signal_Types.", false, "", true, 1,
       "\tError! Test_Scripted: the parameters were refused: No Signal_Types."},
      {"check refuses silently", "", false, "", true, 1, "\tError! Test_Scripted: the parameters were refused."},
      {"check refuses with its own error", "\tError! SIGNAL_TYPES is empty.", false, "", true, 1, ""},
      {"step fails with a warning", "", true, "\tWarning! Command Aborted.", false, 1,
       "\tError! Test_Scripted failed: Command Aborted."},
      {"step fails after an information line", "", true, "\tInfo! File Export Failed.", false, 1,
       "\tError! Test_Scripted failed: File Export Failed."},
      {"step fails saying nothing", "", true, "", false, 1, "\tError! Test_Scripted failed."},
      {"step fails with its own error", "", true, "\tError! The file is locked.", false, 1, ""},
      {"step succeeds", "\tInfo! Checked.", true, "\tDone.", true, 0, ""},
  };
  for (const Case& c : cases) {
    // Log and pipeline are emptied for each row, since both the error count and the search for a
    // line cover the whole log.
    log.entries.clear();
    pipeline.DeleteCommands();
    pipeline.AppendCommand(std::make_unique<ScriptedCommand>(c.checkLine, c.checkPasses, c.executeLine, c.executePasses));
    pipeline.Run(nullptr, log, false, false);
    EXPECT_EQ(ErrorCount(), c.errors) << c.what;
    if (*c.added) EXPECT_TRUE(Logged(c.added)) << c.what;
    // The runner's own line for a failed command follows the error: a refused command failed too.
    EXPECT_EQ(Logged("\t###\tRunning Command or Plugin failed###"), !c.executePasses || !c.checkPasses) << c.what;
  }
}

// The command logs information and its Execute returns true, so the added error line is the one
// thing that can trigger the halt.
TEST_F(RefusedCheckTest, HaltOnErrorStopsAtARefusalThatLoggedOnlyInformation) {
  pipeline.AppendCommand(std::make_unique<ScriptedCommand>("\tInfo! Nothing to do.", false, "", true));
  // The test relies on this load leaving the appended command in front; were it replaced, "after"
  // would be logged and the first expectation would fail.
  pipeline.LoadScriptText("**__Add_a_Comment__**\n/COMMENT=after\n;\n");
  pipeline.Run(nullptr, log, true, false);
  EXPECT_TRUE(Comments().empty());
  EXPECT_TRUE(Logged("\nThe pipeline has exited on the first error message\n"));
}

TEST_F(RefusedCheckTest, ACommandThatAbortsWithAWarningLeavesAnError) {
  // Returns false after a warning only: the run carries on, and the error names the command.
  RunText("Set_Pipeline_Parameter_To_List_Of_Signal_Names\n/PARAMETER_NAME=P\n;\n"
          "**__Add_a_Comment__**\n/COMMENT=after\n;\n");
  // Comparing the whole list shows that the warning's text was carried into one error and that no
  // second error was written.
  EXPECT_EQ(Lines(LOG_ERROR), (std::vector<std::string>{"\tError! Set_Pipeline_Parameter_To_List_Of_Signal_Names failed: "
                                                         "Command Aborted. SIGNAL_TYPE was not specified"}));
  EXPECT_EQ(Comments(), (std::vector<std::string>{"after"}));
}

// With the lowest threshold nothing is recorded, so the outcome has to come back through the
// return value alone. Both ways of failing are covered: a refused check and a step that returns
// false.
TEST_F(RefusedCheckTest, ASwitchedOffLogStaysEmpty) {
  log.minimumSeverity = 0;
  ScriptedCommand command("", false, "", true);
  EXPECT_FALSE(command.Run(log, false, nullptr));
  ScriptedCommand failing("", true, "", false);
  EXPECT_FALSE(failing.Run(log, false, nullptr));
  EXPECT_TRUE(log.entries.empty());
}

TEST_F(RefusedCheckTest, TheEditorShowsTheRefusalAsAnError) {
  ScriptedCommand command("\tInfo! Not this way.", false, "", true);
  // The first answer is a text, which the check refuses. The second holds no text, and a single
  // result is expected in total.
  interaction.editAnswers = {std::string("Test_Scripted\n;"), std::nullopt};
  command.EditParameters();
  ASSERT_EQ(interaction.results.size(), 1u);
  const CProcessingLog& shown = interaction.results.front().log;
  // The command's information line comes first and the error made from it second, so the user sees
  // both.
  ASSERT_EQ(shown.entries.size(), 2u);
  EXPECT_EQ(shown.entries[1].text, "\tError! Test_Scripted: the parameters were refused: Not this way.");
}

namespace {

// A command that fails after writing one error line in the way it is told.
class FailingWithOwnLine : public CCommandBase {
 public:
  // The number picks how Execute writes its error line: 0 to 2 go through the log's own methods, 3
  // puts the entry straight into the list.
  explicit FailingWithOwnLine(int way) : way_(way) { SetNames({"Test_Failing"}); }
  std::unique_ptr<CCommandBase> CreateInstance() const override { return std::make_unique<FailingWithOwnLine>(way_); }
  bool CheckParameters(CCommandProperties&, CProcessingLog&) override { return true; }
  bool Execute(CProcessingLog& log, bool) override {
    // All four ways pass this text with information severity, so it has to be recognised as an
    // error by its "Error!" wording.
    const std::string text = "\tError! The device is gone.";
    if (way_ == 0) log.AddString(text, LOG_INFORMATION);
    if (way_ == 1) log.AddEntry(text, LOG_INFORMATION);
    if (way_ == 2) log.AddLine(log.MakeLine(text, LOG_INFORMATION));
    if (way_ == 3) log.entries.push_back({text, LOG_INFORMATION});  // put in without the log's check
    // Forty harmless lines push the error far from the end of the log. A search of just the latest
    // entries would miss it and add a second error.
    for (int i = 0; i < 40; ++i) log.AddString("\tDone " + std::to_string(i), LOG_INFORMATION);
    return false;
  }

 private:
  int way_;
};

}  // namespace

TEST_F(RefusedCheckTest, AFailureAfterItsOwnErrorLineGetsNoSecondOneHoweverTheLineWasWritten) {
  const char* const ways[] = {"AddString", "AddEntry", "AddLine", "straight into the entries"};
  for (int way = 0; way < 4; ++way) {
    log.entries.clear();
    pipeline.DeleteCommands();
    pipeline.AppendCommand(std::make_unique<FailingWithOwnLine>(way));
    pipeline.Run(nullptr, log, false, false);
    EXPECT_TRUE(Logged("\tError! The device is gone.")) << ways[way];
    // Looks for the start of the line that would be added for a failed step, whatever message
    // might follow the name.
    const bool added = std::any_of(log.entries.begin(), log.entries.end(), [](const CProcessingLogEntry& e) {
      return e.text.find("Test_Failing failed") != std::string::npos;
    });
    EXPECT_FALSE(added) << ways[way];
  }
}
