/*
 * Checks how a command and its settings dialog work together. The command copies its parameters
 * into a plain values struct, RunCommandDialog passes that struct to the dialog installed for its
 * type, and the command writes the values back only on acceptance. ScriptedCommandDialog plays the
 * user: it queues Accept and Cancel answers, with or without an edit, and keeps in shown the
 * values it was opened with. The scripted object must stay in scope while the command runs, since
 * its lifetime decides which dialog answers.
 */
#include <gtest/gtest.h>

#include "pipeline/command_dialogs.h"
#include "pipeline/prompt_commands.h"
#include "pipeline_fixture.h"

namespace {

// A command with a dialog of its own, written as a later command would write it.
struct ShiftDialogValues {
  std::string frames;
};
// Has the same member as ShiftDialogValues, so only the type tells the two apart when a dialog is
// looked up.
struct OtherDialogValues {
  std::string frames;
};

class ShiftCommand : public CCommandBase {
 public:
  ShiftCommand() {
    SetNames({"Test_Shift"});
    AddParameter("FRAME_SHIFT", PARAM_INT, "0", true);
  }
  std::unique_ptr<CCommandBase> CreateInstance() const override { return std::make_unique<ShiftCommand>(); }
  bool CheckParameters(CCommandProperties&, CProcessingLog&) override { return true; }
  bool EditParameters() override {
    ShiftDialogValues values{GetValue("FRAME_SHIFT")};
    // The edits live only in the local struct, so returning before SetValue drops them and leaves
    // the parameter and script text as they were.
    if (!kw::pipeline::RunCommandDialog(values)) return false;
    SetValue("FRAME_SHIFT", values.frames);
    RefreshScriptText();
    return true;
  }
  bool Execute(CProcessingLog& log, bool) override {
    log.AddString("\tShifted by " + GetValue("FRAME_SHIFT"), LOG_INFORMATION);
    return true;
  }
};

using kw::pipeline::ScriptedCommandDialog;

}  // namespace

using CommandDialogsTest = PipelineTest;

TEST_F(CommandDialogsTest, ACommandRunsOnlyWhenItsDialogWasAccepted) {
  ShiftCommand command;
  // No dialog installed (a headless run): answered as Cancel, nothing runs.
  EXPECT_FALSE(kw::pipeline::RunIfAccepted(command, log));
  EXPECT_TRUE(log.entries.empty());

  ScriptedCommandDialog<ShiftDialogValues> dialog;
  // The edit sets 9 before cancelling, so the 0 found below shows that a made edit was dropped.
  dialog.Cancel([](ShiftDialogValues& values) { values.frames = "9"; });
  EXPECT_FALSE(kw::pipeline::RunIfAccepted(command, log));
  EXPECT_TRUE(log.entries.empty());
  EXPECT_EQ(command.GetValue("FRAME_SHIFT"), "0");

  dialog.Accept([](ShiftDialogValues& values) { values.frames = "3"; });
  EXPECT_TRUE(kw::pipeline::RunIfAccepted(command, log));
  EXPECT_TRUE(Logged("\tShifted by 3"));
  EXPECT_EQ(command.GetScriptText(), "Test_Shift\n/FRAME_SHIFT=3\n;");
  ASSERT_EQ(dialog.shown.size(), 2u);
  EXPECT_EQ(dialog.shown[1].frames, "0");  // shown with the values the command had
}

TEST_F(CommandDialogsTest, EachModelTypeHasItsOwnSlotAndAScopeRestoresThePreviousDialog) {
  ShiftCommand command;
  ScriptedCommandDialog<ShiftDialogValues> outer;
  {
    ScriptedCommandDialog<ShiftDialogValues> inner;
    ScriptedCommandDialog<OtherDialogValues> unrelated;
    inner.Accept();
    EXPECT_TRUE(command.EditParameters());
    EXPECT_EQ(inner.shown.size(), 1u);
    EXPECT_TRUE(unrelated.shown.empty());
  }
  // inner has gone out of scope, so outer answers again; its shown list is still empty because
  // inner took the earlier call.
  outer.Accept();
  EXPECT_TRUE(command.EditParameters());
  EXPECT_EQ(outer.shown.size(), 1u);
  // An empty queue answers Cancel.
  EXPECT_FALSE(command.EditParameters());
  // A dialog that finds no queued answer is still recorded as shown, hence 2.
  EXPECT_EQ(outer.shown.size(), 2u);
}

TEST_F(CommandDialogsTest, MultiplePromptDefinitionsRoundTrip) {
  pipeline.LoadScriptText(
      "Prompt_For_Multiple_Pipeline_Parameter_Values\n/PIPELINE_PARAMETER_NAME=A+B\n/DATATYPE=int\n;\n");
  CCommandBase& command = *pipeline.Commands[0];
  ScriptedCommandDialog<MultiplePromptDefinitions> dialog;
  dialog.Accept([](MultiplePromptDefinitions& rows) {
    rows.names.push_back("C");
    rows.types.push_back("float");
    rows.defaultValues.push_back("2.5");
  });
  EXPECT_TRUE(command.EditParameters());
  ASSERT_EQ(dialog.shown.size(), 1u);
  // Shorter lists are padded to one entry per name.
  EXPECT_EQ(dialog.shown[0].names, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(dialog.shown[0].types, (std::vector<std::string>{"int", ""}));
  EXPECT_EQ(dialog.shown[0].defaultValues, (std::vector<std::string>{"", ""}));
  EXPECT_EQ(command.GetValue("PIPELINE_PARAMETER_NAME"), "A+B+C");
  // The empty type of B keeps its place between the plus signs, so float stays with C, the third
  // name.
  EXPECT_EQ(command.GetValue("DATATYPE"), "int++float");
  EXPECT_EQ(command.GetValue("DEFAULT_VALUE"), "++2.5");
  EXPECT_NE(command.GetScriptText().find("/PIPELINE_PARAMETER_NAME=A+B+C\n"), std::string::npos);

  const std::string before = command.GetScriptText();
  dialog.Cancel([](MultiplePromptDefinitions& rows) { rows.names.clear(); });
  EXPECT_FALSE(command.EditParameters());
  EXPECT_EQ(command.GetScriptText(), before);
}
