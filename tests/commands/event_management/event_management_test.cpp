// Event_Delete, Event_Modify and Event_Copy.
#include <gtest/gtest.h>

#include "commands/event_fixture.h"
#include "commands/event_management/event_copy.h"
#include "commands/event_management/event_edit.h"
#include "commands/event_management/event_management_commands.h"

namespace {

// Both trials get 400 frames at 100 Hz in the fixture, so event times run from 0.0 (frame 1) to
// 3.99 (frame 400).
constexpr const char* kFile = "/data/a.c3d";
constexpr const char* kOther = "/data/b.c3d";

// Stands in for an event editor with uncommitted edits. Once a test hands it to
// SetEventEditorState, the commands that change labels find pending edits and refuse.
struct PendingEditor : IEventEditorState {
  bool HasPendingEdits() const override { return true; }
  void Refresh() override { ++refreshes; }
  mutable int refreshes = 0;
};

class EventManagementTest : public EventTest {
 protected:
  // The factories go through the base constructor because they must be registered before the
  // pipeline fixture fills its catalogue; added in this body they would come too late for Run to
  // find the commands.
  EventManagementTest() : EventTest(kw::events::AddEventManagementCommandFactories) {
    // AddFile leaves ALL_FILES selected, so a command acts on both trials unless a test changes
    // the selection.
    AddFile(kFile, 400, 100.0f);
    AddFile(kOther, 400, 100.0f);
  }
};

}  // namespace

// The RHS times give two cycles, 1.0 to 2.0 and 2.0 to 3.0. LTO has one event before them, one
// after, one inside each, and two lying exactly on a bound, so each way of deleting leaves a
// different remainder.
TEST_F(EventManagementTest, DeleteWholeLabelsTimesAndInsideSequences) {
  for (const char* file : {kFile, kOther}) {
    AddLabel(file, "RHS", {1.0f, 2.0f, 3.0f});
    AddLabel(file, "LTO", {0.5f, 1.0f, 1.6f, 2.0f, 2.6f, 3.5f});
    AddLabel(file, "LHS", {1.5f});
    AddLabel(file, "RTO", {0.7f});
  }
  // The count is read first and compared as a difference, since it may already hold rewrites from
  // earlier work. Two files times two labels gives 4.
  const int64_t rewrites = kw::events::EventGroupRewriteCount();
  Run("Event_Delete\n/EVENT_NAME=LHS+RTO\n/TIME=-1\n;\n");
  EXPECT_TRUE(Logged("\tDeleted all occurences of :\tLHS"));
  EXPECT_TRUE(Logged("\tDeleted all occurences of :\tRTO"));
  for (const char* file : {kFile, kOther}) {
    EXPECT_FALSE(HasLabel(file, "LHS"));
    EXPECT_FALSE(HasLabel(file, "RTO"));
  }
  EXPECT_EQ(kw::events::EventGroupRewriteCount() - rewrites, 4);  // one per file and label

  // Exact times: a time off in the last bit deletes nothing; a sequence is then ignored.
  Run("Event_Delete\n/EVENT_NAME=LTO\n/TIME=0.50000006\n/EVENT_SEQUENCE=RHS+RHS\n;\n");
  // 0.50000006 reads as the next float above 0.5, so nothing matches. All six events remaining
  // also shows that the sequence had no effect, as four of them lie within the RHS cycles.
  EXPECT_EQ(Times(kFile, "LTO").size(), 6u);
  Run("Event_Delete\n/EVENT_NAME=LTO\n/TIME=0.5\n/EVENT_SEQUENCE=RHS+RHS\n;\n");
  // 0.5 lies outside both RHS cycles and still goes, because a given time decides alone.
  EXPECT_EQ(Times(kFile, "LTO"), (std::vector<float>{1.0f, 1.6f, 2.0f, 2.6f, 3.5f}));
  // Inside every RHS cycle, bounds included.
  Run("Event_Delete\n/EVENT_NAME=LTO\n/EVENT_SEQUENCE=RHS+RHS\n;\n");
  // 1.0 and 2.0 go as bounds, 1.6 and 2.6 as inner events; 3.5 lies past the last RHS at 3.0 and
  // stays.
  EXPECT_EQ(Times(kFile, "LTO"), std::vector<float>{3.5f});
  EXPECT_EQ(Times(kOther, "LTO"), std::vector<float>{3.5f});
  const CRow* lto = kw::events::FindEventLabel(kFile, "LTO");
  ASSERT_NE(lto, nullptr);
  EXPECT_EQ(lto->history.back().name, "Event_Delete");
  Run("Event_Delete\n/EVENT_NAME=LTO\n/EVENT_SEQUENCE=BOF+EOF\n;\n");
  EXPECT_FALSE(HasLabel(kFile, "LTO"));  // emptied, so removed
  // Emptied by an exact time, a label stays.
  Run("Event_Delete\n/EVENT_NAME=RHS\n/TIME=1.0\n;\n");
  AddLabel(kFile, "ONE", {0.25f});
  Run("Event_Delete\n/EVENT_NAME=ONE\n/TIME=0.25\n;\n");
  EXPECT_TRUE(HasLabel(kFile, "ONE"));
  EXPECT_TRUE(Times(kFile, "ONE").empty());
}

TEST_F(EventManagementTest, DeletingWaitsForTheEditorsPendingEdits) {
  AddLabel(kFile, "RHS", {1.0f, 2.0f});
  PendingEditor editor;
  kw::events::SetEventEditorState(&editor);
  Run("Event_Delete\n/EVENT_NAME=RHS+LHS\n;\n");
  // One error per name, not per trial, though two trials are selected. LHS exists in neither trial
  // and is refused just the same.
  EXPECT_EQ(Lines(LOG_ERROR).size(), 2u);  // 24113 once per name
  EXPECT_TRUE(HasLabel(kFile, "RHS"));
  Run("Event_Delete\n/EVENT_NAME=RHS\n/TIME=1.0\n;\n");
  EXPECT_EQ(Times(kFile, "RHS").size(), 2u);
  Run("Event_Modify\n/EVENT_NAME=RHS\n/OLD_TIME=1.0\n/NEW_TIME=1.5\n;\n");
  Run("Event_Copy\n/EVENT_NAME=RHS\n/NEW_EVENT_NAME=X\n/FRAME_OFFSET=1\n;\n");
  // Checked once after both commands: a modify that went through would show 1.5 here, and a copy
  // would have made X.
  EXPECT_EQ(Times(kFile, "RHS"), (std::vector<float>{1.0f, 2.0f}));
  EXPECT_FALSE(HasLabel(kFile, "X"));
}

TEST_F(EventManagementTest, ModifyMovesEventsAtAFrameOrTime) {
  AddLabel(kFile, "RHS", {At(10), 1.0f});
  Run("Event_Modify\n/EVENT_NAME=RHS\n/OLD_FRAME=10\n/NEW_FRAME=20\n;\n");
  // Frame 10 is 0.09 s and frame 20 is 0.19 s, so the moved event still comes before 1.0.
  EXPECT_EQ(Times(kFile, "RHS"), (std::vector<float>{At(20), 1.0f}));
  EXPECT_TRUE(Logged("\tWarning! Event time or frame was invalid"));  // the other file lacks the label
  EXPECT_FALSE(HasLabel(kOther, "RHS"));
  // A frame past the trial is refused naming it, not moved to the last frame; EOF is the last.
  Run("Event_Modify\n/EVENT_NAME=RHS\n/OLD_FRAME=20\n/NEW_FRAME=900\n;\n");
  EXPECT_TRUE(ErrorWith("NEW_FRAME holds \"900\", which is no frame of"));
  EXPECT_EQ(Times(kFile, "RHS"), (std::vector<float>{At(20), 1.0f}));
  Run("Event_Modify\n/EVENT_NAME=RHS\n/OLD_FRAME=2e1\n/NEW_FRAME=EOF\n;\n");
  // 2e1 is read as frame 20, and EOF as frame 400, which is 3.99 s. The moved event now follows
  // 1.0, as the label keeps its times in ascending order.
  EXPECT_EQ(Times(kFile, "RHS"), (std::vector<float>{1.0f, At(400)}));
  Run("Event_Modify\n/EVENT_NAME=RHS\n/OLD_FRAME=20\n;\n");
  EXPECT_TRUE(Logged("\t\tWarning! Either a frame or a time must be specified."));
  Run("Event_Modify\n/EVENT_NAME=RHS\n/OLD_TIME=1.0\n/NEW_TIME=3.992\n;\n");
  // 3.992 × 100 + 1.5 is 400.7, which gives frame 400, where the event at 3.99 already sits. The
  // move is refused and the event at 1.0 keeps its place.
  EXPECT_TRUE(Logged("\t\tInfo! Duplicate Event \tRHS at frame = 400")) << "the frame of the time, not the time";
  EXPECT_EQ(Times(kFile, "RHS"), (std::vector<float>{1.0f, At(400)}));
  Run("Event_Modify\n/EVENT_NAME=RHS\n/OLD_TIME=1.0\n/NEW_TIME=9.5\n;\n");
  EXPECT_TRUE(Logged("\t\tWarning! Event_Label RHS was not created because the specified time 9.500000 isn't valid."));
  Run("Event_Modify\n/EVENT_NAME=RHS\n/OLD_TIME=1.0\n/NEW_TIME=1.25\n;\n");
  EXPECT_EQ(Times(kFile, "RHS"), (std::vector<float>{1.25f, At(400)}));
  EXPECT_EQ(kw::events::FindEventLabel(kFile, "RHS")->history.back().name, "Event_Modify");
}

TEST_F(EventManagementTest, CopyWithOffsetsRangesAndInstances) {
  for (const char* file : {kFile, kOther}) {
    AddLabel(file, "RHS", {1.0f, 2.0f, 3.0f});
    AddLabel(file, "LTO", {1.6f, 2.6f});
  }
  struct Case {
    std::string parameters;
    std::vector<float> times;  // of the new label
  };
  // LTO is at 1.6 and 2.6, one in each RHS cycle. RANGE_INSTANCE -1 picks the last cycle, while 3
  // picks none because there are two. With PERCENT_OFFSET=50 in the second cycle, half of its 1.0
  // s is added to 2.6, giving 3.1. An offset of 150 frames moves 1.6 to 3.1, but 2.6 to 4.1, past
  // the end at 3.99.
  const std::vector<Case> cases = {
      {"/FRAME_OFFSET=2\n", {1.62f, 2.62f}},
      {"/FRAME_OFFSET=0\n/EVENT_SEQUENCE=RHS+RHS\n", {1.6f, 2.6f}},
      {"/FRAME_OFFSET=0\n/EVENT_SEQUENCE=RHS+RHS\n/RANGE_INSTANCE=-1\n", {2.6f}},
      {"/FRAME_OFFSET=0\n/EVENT_SEQUENCE=RHS+RHS\n/EVENT_INSTANCE=1\n/RANGE_INSTANCE=3\n", {}},
      {"/FRAME_OFFSET=0\n/START_AT_EVENT=RHS\n", {}},  // every range starts and ends at one event
      {"/TIME_OFFSET=0.05\n", {1.65f, 2.65f}},
      {"/TIME_OFFSET=0\n", {1.6f, 2.6f}},
      {"/FRAME_OFFSET=-100\n", {0.6f, 1.6f}},
      {"/FRAME_OFFSET=EOF\n", {}},  // 400 frames later: outside the file
      {"/PERCENT_OFFSET=50\n/EVENT_SEQUENCE=RHS+RHS\n/RANGE_INSTANCE=2\n", {3.1f}},
      {"/PERCENT_OFFSET=150\n", {}},
      {"/FRAME_OFFSET=150\n", {3.1f}},  // the second copy would lie after the file
  };
  for (const Case& c : cases) {
    Run("Event_Copy\n/EVENT_NAME=LTO\n/NEW_EVENT_NAME=NEW\n" + c.parameters + ";\n");
    EXPECT_EQ(Times(kFile, "NEW"), c.times) << c.parameters;
    // A copy that yields no event must not leave an empty label behind.
    EXPECT_EQ(HasLabel(kFile, "NEW"), !c.times.empty()) << c.parameters;
    // NEW is removed from both trials so that each case starts without it; events left from one
    // case would otherwise mix with the next.
    if (CRow* made = kw::events::FindEventLabel(kFile, "NEW")) kw::events::RemoveEventLabelRow(*made);
    if (CRow* made = kw::events::FindEventLabel(kOther, "NEW")) kw::events::RemoveEventLabelRow(*made);
  }
  Run("Event_Copy\n/EVENT_NAME=LTO\n/NEW_EVENT_NAME=NEW\n/PERCENT_OFFSET=150\n;\n");
  EXPECT_TRUE(Logged("\t\tWarning! Percent Offset must be a value from 0 to 100; the file was passed over: 150"));
  Run("Event_Copy\n/EVENT_NAME=LTO\n/NEW_EVENT_NAME=NEW\n/FRAME_OFFSET=TARGET::ORIGINAL::NOPE\n;\n");
  EXPECT_TRUE(ErrorWith("FRAME_OFFSET holds \"TARGET::ORIGINAL::NOPE\", which gives no number for the files selected"));
  EXPECT_FALSE(HasLabel(kFile, "NEW"));
  Run("Event_Copy\n/EVENT_NAME=LTO\n/NEW_EVENT_NAME=LTO\n/FRAME_OFFSET=0\n;\n");
  // Copying a label onto itself with no offset meets its own events: 1.6 s is frame 161, already
  // taken, so LTO stays as it was.
  EXPECT_TRUE(Logged("\t\tInfo! Duplicate Event \tLTO at frame = 161"));
  EXPECT_EQ(Times(kFile, "LTO"), (std::vector<float>{1.6f, 2.6f}));
  Run("Event_Copy\n/EVENT_NAME=LTO\n/NEW_EVENT_NAME=NEW\n/FRAME_OFFSET=180\n;\n");
  EXPECT_TRUE(Logged("\t\tWarning! Event_Label LTO was not created because the specified frame 441 isn't valid."));
  // The event at 2.6 is frame 261, and 180 more makes 441, past frame 400. The one at 1.6 is still
  // copied, to 3.4, so one refused event does not stop the others.
  EXPECT_EQ(Times(kFile, "NEW"), std::vector<float>{3.4f});
  Run("Event_Copy\n/EVENT_NAME=LTO\n/NEW_EVENT_NAME=NEW\n;\n");
  EXPECT_TRUE(Logged("\t\tWarning! Either a frame, a time, or a percent offset must be specified."));
  workspace.files->SetSelection("GLOBAL", false);
  Run("Event_Copy\n/EVENT_NAME=LTO\n/NEW_EVENT_NAME=G\n/FRAME_OFFSET=1\n;\n");
  EXPECT_TRUE(Logged("\t\tWarning! Events don't have a meaning for GLOBAL signals."));
}

// A trial without the event is passed over said, naming it; a copy that copied nothing at all is
// an error, never a run that went through.
TEST_F(EventManagementTest, ACopyThatCopiesNothingIsAnErrorAndEachTrialPassedOverIsNamed) {
  AddLabel(kOther, "RHS", {1.0f, 2.0f});
  Run("Event_Copy\n/EVENT_NAME=RHS\n/NEW_EVENT_NAME=R2\n/FRAME_OFFSET=1\n;\n");
  EXPECT_EQ(Times(kOther, "R2"), (std::vector<float>{1.01f, 2.01f}));
  EXPECT_TRUE(Logged(std::string("\t\tWarning! ") + kFile + " has no event RHS; nothing was copied from it."));
  // One trial without the event gives a warning; it is no error as long as another trial had
  // something copied.
  EXPECT_FALSE(ErrorWith("Event_Copy"));
  // Again: every event is there already, which is no failure.
  Run("Event_Copy\n/EVENT_NAME=RHS\n/NEW_EVENT_NAME=R2\n/FRAME_OFFSET=1\n;\n");
  EXPECT_FALSE(ErrorWith("Event_Copy"));
  struct Case {
    std::string parameters;
    std::string reason;
  };
  // The reasons separate a missing event from events that exist but all drop out: 500 frames is
  // longer than either trial, and instance 3 asks for more than the two RHS events there are.
  const std::vector<Case> cases = {
      {"/EVENT_NAME=LTO\n/NEW_EVENT_NAME=L2\n/FRAME_OFFSET=1\n", "no trial selected has the event LTO"},
      {"/EVENT_NAME=RHS\n/NEW_EVENT_NAME=R3\n/FRAME_OFFSET=500\n",
       "each event RHS of the trials selected lies outside its trial when moved, or outside the ranges and instances chosen"},
      {"/EVENT_NAME=RHS\n/NEW_EVENT_NAME=R3\n/FRAME_OFFSET=0\n/EVENT_INSTANCE=3\n",
       "each event RHS of the trials selected lies outside its trial when moved, or outside the ranges and instances chosen"},
  };
  for (const Case& c : cases) {
    Run("Event_Copy\n" + c.parameters + ";\n");
    std::string lines;
    // The whole log is gathered so that a failing case prints what the command said instead.
    for (const auto& entry : log.entries) lines += entry.text + "\n";
    EXPECT_TRUE(ErrorWith("Event_Copy: nothing was copied: " + c.reason + ".")) << c.parameters << lines;
  }
}

TEST_F(EventManagementTest, CopyDialogValues) {
  CCommandEventCopy copy;
  std::string text = "Event_Copy\n/EVENT_NAME=RHS\n/NEW_EVENT_NAME=R2\n/START_AT_EVENT=LHS\n/END_AT_EVENT=LTO\n;";
  ParseCommandText(text, copy);
  CopyEventDialogValues values = ReadEventCopyDialogValues(copy);
  EXPECT_TRUE(values.showPercentOffset);
  // The dialog has one sequence list, so the start and end events are read into it in that order.
  EXPECT_EQ(values.sequence, (std::vector<std::string>{"LHS", "LTO"}));
  values.newEventName = "r3";
  ApplyEventCopyDialogValues(copy, values);
  // Applying writes the pair back as EVENT_SEQUENCE and empties START_AT_EVENT, so the range is
  // not given in two forms. The new name is stored in capitals.
  EXPECT_EQ(copy.GetValue("EVENT_SEQUENCE"), "LHS+LTO");
  EXPECT_EQ(copy.GetValue("START_AT_EVENT"), "");
  EXPECT_EQ(copy.GetValue("NEW_EVENT_NAME"), "R3");
}
