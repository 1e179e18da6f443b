// Event_Explicit and Event_Between.
#include <gtest/gtest.h>

#include "commands/event_creation/event_between.h"
#include "commands/event_creation/explicit_event.h"
#include "commands/event_fixture.h"

namespace {

// The trial has 300 frames at 100 Hz, and frames count from 1: frame f lies at (f - 1) / 100 s, so
// frame 290 is 2.89 s. Explicit writes to label E and Between to label B.
class EventCommandsTest : public EventTest {
 protected:
  EventCommandsTest() { AddFile(kTrialA, 300, 100.0f); }
  // Non-empty parameters must end in a newline, as the closing ";" follows directly.
  void Explicit(const std::string& parameters) { Run("Event_Explicit\n/EVENT_NAME=E\n" + parameters + ";\n"); }
  void Between(const std::string& parameters) { Run("Event_Between\n/NEW_EVENT_NAME=B\n" + parameters + ";\n"); }
};

}  // namespace

TEST_F(EventCommandsTest, ExplicitFramesAndTimes) {
  struct Case {
    std::string parameters;
    // Empty means that the command creates no event, and then no label may exist either.
    std::vector<float> times;  // of a fresh label
    std::string line;
  };
  // Times land on frames: 0.0123 s is stored as 0.01, while the log shows the time as entered.
  // When both are given, FRAME wins over TIME.
  const std::vector<Case> cases = {
      {"/FRAME=1\n", {0.0f}, "\t\tEvent Frame : 1"},
      {"/FRAME=0\n", {}, "\tError! FRAME holds \"0\", which is below 1; the command was not run."},
      {"/FRAME=-3\n", {}, "\tError! FRAME holds \"-3\", which is below 1; the command was not run."},
      {"/FRAME=EOF\n", {At(300)}, "\t\tEvent Frame : 300"},
      {"/FRAME=eof-10\n", {At(290)}, "\t\tEvent Frame : 290"},
      {"/FRAME=1e1\n", {At(10)}, "\t\tEvent Frame : 10"},
      // A frame counted from the end is EOF-N, N whole frames before the last.
      {"/FRAME=EOF+1\n", {},
       "\tError! FRAME holds \"EOF+1\", which is not EOF or EOF-N (N a whole number of frames before the last); the "
       "command was not run."},
      {"/TIME=EOF-10\n", {At(290)}, "\t\tEvent Frame : 290"},  // frames, not seconds
      {"/TIME=EOF-0.5\n", {},
       "\tError! TIME holds \"EOF-0.5\", which is not EOF or EOF-N (N a whole number of frames before the last); the "
       "command was not run."},
      {"/TIME=0.0123\n", {0.01f}, "\t\tEvent Time : 0.012300"},
      {"/TIME=0\n", {0.0f}, "\t\tEvent Frame : 1"},
      {"/FRAME=2+3\n", {At(5)}, "\t\tEvent Frame Expression : 5.000000"},
      {"/FRAME=7\n/TIME=1.5\n", {At(7)}, "\t\tEvent Frame : 7"},
      {"/FRAME=TARGET::ORIGINAL::NOPE\n", {},
       "\tError! FRAME holds \"TARGET::ORIGINAL::NOPE\", which gives no number for the files selected; the command "
       "was not run."},
      {"/FRAME=6,5\n", {},
       "\tError! FRAME holds \"6,5\", which is not one number (decimals are written with a point); the command was "
       "not run."},
      {"/TIME=abc\n", {}, "\tError! TIME holds \"abc\", which names no signal, metric or tag; the command was not run."},
      {"", {}, "\t\tWarning! Either a frame or a time must be specified."},
  };
  for (const Case& c : cases) {
    // Without this, events of earlier cases would stay in E and spoil the exact comparison.
    if (CRow* old = kw::events::FindEventLabel(kTrialA, "E")) kw::events::RemoveEventLabelRow(*old);
    Explicit(c.parameters);
    EXPECT_EQ(Times(kTrialA, "E"), c.times) << c.parameters;
    EXPECT_EQ(HasLabel(kTrialA, "E"), !c.times.empty()) << c.parameters;  // no empty label is left
    EXPECT_TRUE(Logged(c.line)) << c.parameters << " " << c.line;
  }
  Explicit("/FRAME=7\n");
  // The same event again is only reported: the label keeps one time and one history entry.
  Explicit("/FRAME=7\n");
  EXPECT_TRUE(Logged("\t\tInfo! Duplicate Event \tE at frame = 7"));
  EXPECT_EQ(Times(kTrialA, "E"), std::vector<float>{At(7)});
  const CRow* label = kw::events::FindEventLabel(kTrialA, "E");
  ASSERT_EQ(label->history.size(), 1u);
  EXPECT_EQ(label->history[0].name, "Event_Explicit");

  workspace.files->SetSelection("GLOBAL", false);
  Explicit("/FRAME=9\n");
  EXPECT_TRUE(Logged("\t\tWarning! Events don't have a meaning for GLOBAL signals."));
  // A tag that no file carries leaves the selection empty, which is reported apart from the GLOBAL
  // case.
  workspace.files->SetSelection("NO_SUCH_TAG", false);
  Explicit("/FRAME=9\n");
  EXPECT_TRUE(Logged("\tInfo! No action taken because there were no active files"));
}

TEST_F(EventCommandsTest, BetweenInsideInstances) {
  // With the LHS label this gives two RHS+LHS instances, frames 101 to 151 and 201 to 251.
  AddLabel(kTrialA, "RHS", {1.0f, 2.0f});
  AddLabel(kTrialA, "LHS", {1.5f, 2.5f});
  struct Case {
    std::string parameters;
    std::vector<float> times;
    std::string line;
  };
  // Without a sequence the range is the whole file, and a negative offset counts back from its
  // end: 300 - 1 = 299. Offset 10 gives 101 + 10 = 111 and 201 + 10 = 211, and instance -1 keeps
  // only the last. The end frame still belongs to the range, so offset 50 reaches 151 while 51 is
  // refused. 0.2 s is 20 frames, and -50 percent of 50 frames is -25, so 151 - 25 = 126, or 1.25
  // s.
  const std::vector<Case> cases = {
      {"/FRAME_OFFSET=0\n", {0.0f}, "\t\tEvent Frame : 1"},
      {"", {0.0f}, "\tInfo! No offset was specified so ZERO was used"},
      {"/FRAME_OFFSET=-1\n", {At(299)}, "\t\tEvent Frame : 299"},
      {"/EVENT_SEQUENCE=RHS+LHS\n/FRAME_OFFSET=10\n", {1.1f, 2.1f}, "\t\tEvent Frame : 111"},
      {"/EVENT_SEQUENCE=RHS+LHS\n/FRAME_OFFSET=10\n/RANGE_INSTANCE=-1\n", {2.1f}, "\t\tEvent Frame : 211"},
      {"/EVENT_SEQUENCE=RHS+LHS\n/FRAME_OFFSET=60\n/RANGE_INSTANCE=1\n", {},
       "\tInfo! No Event was created because Frame 161 is outside of a selected range"},
      {"/EVENT_SEQUENCE=RHS+LHS\n/FRAME_OFFSET=50\n/RANGE_INSTANCE=1\n", {1.5f}, "\t\tEvent Frame : 151"},
      {"/EVENT_SEQUENCE=RHS+LHS\n/FRAME_OFFSET=51\n/RANGE_INSTANCE=1\n", {},
       "\tInfo! No Event was created because Frame 152 is outside of a selected range"},
      {"/EVENT_SEQUENCE=RHS+LHS\n/TIME_OFFSET=0.2\n/RANGE_INSTANCE=2\n", {2.2f}, "\tFrame Offset : 20"},
      {"/EVENT_SEQUENCE=RHS+LHS\n/PERCENT_OFFSET=-5*10\n/RANGE_INSTANCE=1\n", {1.25f},
       "\tFrame Offset : -5*10 = -25"},  // a negative percent counts back from the last event
  };
  for (const Case& c : cases) {
    AddLabel(kTrialA, "B", {});  // an empty label that gets nothing is removed
    Between(c.parameters);
    EXPECT_EQ(Times(kTrialA, "B"), c.times) << c.parameters;
    EXPECT_EQ(HasLabel(kTrialA, "B"), !c.times.empty()) << c.parameters;
    EXPECT_TRUE(Logged(c.line)) << c.parameters << " " << c.line;
  }
  // An offset that is no number, or names no signal that gives one, leaves the command unrun.
  if (CRow* old = kw::events::FindEventLabel(kTrialA, "B")) kw::events::RemoveEventLabelRow(*old);
  // A decimal comma is refused rather than read as 6 or as 65.
  Between("/EVENT_SEQUENCE=RHS+LHS\n/PERCENT_OFFSET=6,5\n");
  EXPECT_TRUE(Logged("\tError! PERCENT_OFFSET holds \"6,5\", which is not one number (decimals are written with a "
                     "point); the command was not run."));
  Between("/EVENT_SEQUENCE=RHS+LHS\n/FRAME_OFFSET=TARGET::ORIGINAL::NOPE\n/RANGE_INSTANCE=1\n");
  EXPECT_TRUE(Logged("\tError! FRAME_OFFSET holds \"TARGET::ORIGINAL::NOPE\", which gives no number for the files "
                     "selected; the command was not run."));
  EXPECT_FALSE(HasLabel(kTrialA, "B"));
  // Run twice on purpose: the first call creates frame 151, the second finds it there.
  Between("/EVENT_SEQUENCE=RHS+LHS\n/FRAME_OFFSET=50\n/RANGE_INSTANCE=1\n");
  Between("/EVENT_SEQUENCE=RHS+LHS\n/FRAME_OFFSET=50\n/RANGE_INSTANCE=1\n");
  EXPECT_TRUE(Logged("\t\tInfo! Duplicate Event \tB at frame = 151"));
  EXPECT_EQ(Times(kTrialA, "B"), std::vector<float>{1.5f});

  workspace.files->SetSelection("GLOBAL", false);
  Between("/NEW_EVENT_NAME=G\n");
  EXPECT_TRUE(Logged("\t\tWarning! Events don't have a meaning for GLOBAL signals."));
}

TEST_F(EventCommandsTest, DialogValuesGoBackIntoTheParameters) {
  CCommandEventExplicit explicitEvent;
  // The values are event name, frame text and time text, in that order.
  ApplyExplicitEventDialogValues(explicitEvent, {"RHS", "12", ""});
  const ExplicitEventDialogValues read = ReadExplicitEventDialogValues(explicitEvent);
  EXPECT_EQ(read.eventName, "RHS");
  EXPECT_EQ(read.frameText, "12");
  // The empty TIME is still written, but behind a "!", while the filled parameters stand as plain
  // lines.
  EXPECT_EQ(explicitEvent.GetScriptText(), "Event_Explicit\n/EVENT_NAME=RHS\n/FRAME=12\n! /TIME=\n;");

  CCommandEventBetween between;
  CopyEventDialogValues values = ReadEventBetweenDialogValues(between);
  EXPECT_EQ(values.windowTitle, "Create Event Within an Event Sequence");
  EXPECT_FALSE(values.showPercentOffset);
  values.newEventName = "mid";
  values.rangeInstance = -1;
  values.sequence = {"RHS", "LHS"};
  values.percentOffset = "50";
  ApplyEventBetweenDialogValues(between, values);
  // Entered as "mid": applying the dialog values puts the name in upper case.
  EXPECT_EQ(between.GetValue("NEW_EVENT_NAME"), "MID");
  EXPECT_EQ(between.GetValue("RANGE_INSTANCE"), "-1");
  // The separate names of the dialog list are joined with "+", the form the script uses.
  EXPECT_EQ(between.GetValue("EVENT_SEQUENCE"), "RHS+LHS");
}

TEST_F(EventCommandsTest, ParameterEditorIsTheDialogWhenOneIsInstalledElseTheText) {
  CCommandEventExplicit command;
  // No dialog yet: the script-text editor.
  interaction.editAnswers.push_back(std::string("Event_Explicit\n/EVENT_NAME=LHS\n/FRAME=4\n;"));
  // The queued text answers the editor, and its values replace those of the command.
  EXPECT_TRUE(command.EditParameters());
  EXPECT_EQ(command.GetValue("EVENT_NAME"), "LHS");
  {
    // The braces limit the dialog's life to this part of the test. While it exists, EditParameters
    // goes to it and not to the text editor.
    kw::pipeline::ScriptedCommandDialog<ExplicitEventDialogValues> dialog;
    // The answer is queued before the call that uses it. It changes only the frame, so the LHS
    // seen below must have come from the command itself.
    dialog.Accept([](ExplicitEventDialogValues& values) { values.frameText = "9"; });
    EXPECT_TRUE(command.EditParameters());
    ASSERT_EQ(dialog.shown.size(), 1u);
    EXPECT_EQ(dialog.shown[0].eventName, "LHS");
    EXPECT_EQ(command.GetValue("FRAME"), "9");
    // The edit is made and then cancelled, so EditParameters has to return false and FRAME must
    // stay 9 instead of becoming 12.
    dialog.Cancel([](ExplicitEventDialogValues& values) { values.frameText = "12"; });
    EXPECT_FALSE(command.EditParameters());
    EXPECT_EQ(command.GetValue("FRAME"), "9");
  }
}
