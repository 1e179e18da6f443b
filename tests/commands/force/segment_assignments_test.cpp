/*
 * Runs the commands that add and remove segment-to-force assignments from script text, then checks
 * the trial's assignment list, the log and the model's recorded force updates. The first fixture
 * prepares a 100-frame trial with one plate, a four-segment model, a table of display names and a
 * stubbed event search; the removal fixture builds on it and puts entries straight into the list.
 * Most tests send text through Run and read file->m_SegmentForceAssignments back, while the last
 * one passes parameters through a scripted dialog. Cases in a loop share one trial, so each loop
 * empties the list first.
 */
#include "commands/force/segment_assignments.h"

#include "core/ini_file.h"
#include "data/motionfile/motion_file_services.h"
#include "force/segment_force_assignment.h"
#include "force_fixture.h"
#include "pipeline/scripted_interaction.h"

namespace {

// The name table and the event search are process-wide hooks, set in the constructor and cleared
// in the destructor so that no later test meets them. Segment indices follow the model's list: LAB
// 0, RFT 1, LFT 2 and MARK 3, the last being kinematic only.
class SegmentAssignmentTest : public ForceTest {
 protected:
  // LFT and LSK carry the same display name, so Left Foot has no single code, while Right Foot
  // leads to RFT alone.
  SegmentAssignmentTest() {
    std::vector<std::string> messages;
    names.ParseText("[Segment Names]\nRFT=Right Foot\nLFT=Left Foot\nLSK=Left Foot\n", messages);
    g_pSegmentNamesIni = &names;
    // Event windows of the sequence "A": seconds 0.2 to 0.3 and 0.5 to 0.6.
    kw::motionfile::SetEventSequenceSearch([](int32_t, float& start, const std::vector<std::string>& sequence,
                                              const std::string&, const std::vector<std::string>&, float& end,
                                              float) {
      if (sequence != std::vector<std::string>{"A"}) return false;
      // The search moves forward from start. A negative start gives the first window, a start
      // below 0.4 the second, and a later one ends the search. Passing back 0.2 or 0.3 leads to
      // the second window and 0.5 or 0.6 to false, so a caller that loops on the result stops
      // after two windows.
      if (start < 0.0f) {
        start = 0.2f;
        end = 0.3f;
        return true;
      }
      if (start < 0.4f) {
        start = 0.5f;
        end = 0.6f;
        return true;
      }
      return false;
    });
    file = AddPlateTrial("walk.c3d", 100, 1, 1, [](int, int) { return VerticalLoad(0.0f); });
    model = AddForceModel(*file, "model", {"LAB", "RFT", "LFT", "MARK"});
    model->kinematicOnly = {3};
    AddCustomSignals("MyForce", 3);
  }
  ~SegmentAssignmentTest() override {
    // Cleared in the destructor body, before the member names is destroyed, so the global is not
    // left pointing at a dead table.
    g_pSegmentNamesIni = nullptr;
    kw::motionfile::SetEventSequenceSearch(nullptr);
  }
  // Adds three rows under one name, each sized for the trial's 100 frames. forceType replaces just
  // the first type, so Voltage gets an ANALOG row in place of a FORCE row. A failed ASSERT_TRUE
  // leaves only this helper; the calling test carries on.
  void AddCustomSignals(const std::string& name, int components, SignalType forceType = SignalTypes::FORCE) {
    for (SignalType type : {forceType, SignalType(SignalTypes::COFP), SignalType(SignalTypes::FREEMOMENT)}) {
      auto* row = new CRow(file->GetFileName(), name, "", type, 1);
      row->componentsStored = row->componentsUsed = components;
      row->samples.assign(static_cast<size_t>(100 * components), 1.0f);
      ASSERT_TRUE(g_pDataTable->AddSignal(row));
    }
  }
  // Names no free moment signal, which is why the log text expected for 2*5 ends in
  // FREEMOMENT::ORIGINAL:: with nothing after it. AUTO_ASSIGN is left out too, and the command
  // then assigns automatically.
  static std::string Custom(const std::string& name = "MyForce") {
    return "/FORCE_SIGNAL_FOLDER=PROCESSED\n/FORCE_SIGNAL_NAME=" + name + "\n/COP_SIGNAL_FOLDER=PROCESSED\n/COP_SIGNAL_NAME=" +
           name + "\n";
  }
  // Gives names but neither folders nor types. That is enough for the adding command to recognise
  // the plate; the removal tests append types and folders.
  static std::string Platform(const std::string& name = "FP1") {
    return "/FORCE_SIGNAL_NAME=" + name + "\n/COP_SIGNAL_NAME=" + name + "\n/FREEMOMENT_SIGNAL_NAME=" + name + "\n";
  }
  std::vector<std::pair<int, int>> Ranges() const {
    std::vector<std::pair<int, int>> ranges;
    for (const auto& a : file->m_SegmentForceAssignments) ranges.emplace_back(a.firstFrame, a.lastFrame);
    return ranges;
  }

  CIniFile names{true};
  C3DFile* file = nullptr;
  ForceModel* model = nullptr;
};

TEST_F(SegmentAssignmentTest, TheFrameRulesOfAnAssignment) {
  struct Case {
    const char* frames;
    std::vector<std::pair<int, int>> ranges;
    const char* line;  // a line that must be logged, or empty
  };
  // Events become frames counted from 1 at 100 per second: 0.2 s gives 0.2 * 100 + 1 = 21 and 0.6
  // s gives 61. A start frame without an end adds no range, so START_FRAME=5 with event A yields
  // just the two windows. The full range 25 to 55 touches both windows, and all three join into 21
  // to 61. Frame texts may be expressions: 2*5 is 10, and EOF-10 is 100 - 10 = 90.
  const Case cases[] = {
      // A frame is one of the trial's (1 to 100): one before or past them is refused, not moved.
      {"/START_FRAME=0\n/END_FRAME=eof", {}, "\tError! START_FRAME holds \"0\", which is below 1"},
      {"/START_FRAME=-5\n/END_FRAME=10", {}, "\tError! START_FRAME holds \"-5\", which is below 1"},
      {"/START_FRAME=20\n/END_FRAME=500", {}, "\tError! END_FRAME holds \"500\", which is no frame of"},
      {"/START_FRAME=20\n/END_FRAME=eof", {{20, 100}}, ""},
      {"/START_FRAME=20\n/END_FRAME=EOF-10", {{20, 90}}, ""},
      {"/START_FRAME=60\n/END_FRAME=50", {}, "\tWarning! No assignment was made because nStartFrame > nEndFrame"},
      {"/START_FRAME=5", {}, ""},
      {"/START_FRAME=5\n/EVENT_SEQUENCE=A", {{21, 31}, {51, 61}}, ""},
      {"/START_FRAME=25\n/END_FRAME=55\n/EVENT_SEQUENCE=A", {{21, 61}}, ""},
      {"/START_FRAME=2*5\n/END_FRAME=12",
       {{10, 12}},
       "\tSegment:\tRFT\tAssign Frames: 10 to 12\n\t\tForce:\tFORCE::PROCESSED::MyForce\tCOP:\t"
       "COFP::PROCESSED::MyForce\tFreeMoment:\tFREEMOMENT::ORIGINAL::"},
      {"/AUTO_ASSIGN=FALSE", {}, "\tWarning! No action taken because no frames or events were specified."},
      // The whole text is the number; a text that is none adds nothing and says so.
      {"/START_FRAME=1e1\n/END_FRAME=2E1", {{10, 20}}, ""},
      {"/START_FRAME=12abc\n/END_FRAME=20", {}, "\tError! START_FRAME holds \"12abc\", "},
      {"/START_FRAME=2.5\n/END_FRAME=20", {}, "\tError! START_FRAME holds \"2.5\", "},
      {"/START_FRAME=1\n/END_FRAME=99999999999", {}, "\tError! END_FRAME holds \"99999999999\", "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frames);
    file->m_SegmentForceAssignments.clear();
    Run("Assign_Segments_To_Force_And_COP\n" + Custom() + "/AUTO_ASSIGN=FALSE\n/SEGMENT_NAME=RFT\n" + c.frames + "\n;\n");
    EXPECT_EQ(Ranges(), c.ranges) << LogText();
    // The search runs over the whole log text, so a case may give just the beginning of a message
    // or, as with 2*5, text that spans two lines.
    if (*c.line) EXPECT_NE(LogText().find(c.line), std::string::npos) << LogText();
    for (const auto& a : file->m_SegmentForceAssignments) {
      // Explicit frames or events mark an entry as custom and modified, unlike the automatic entry
      // tested further down, whose customFlag is false.
      EXPECT_TRUE(a.customFlag);
      EXPECT_TRUE(a.modifiedFlag);
      EXPECT_EQ(a.segmentIndex, 1);
    }
  }
}

TEST_F(SegmentAssignmentTest, SignalsSegmentsAndModelsAreChecked) {
  struct Case {
    std::string parameters;
    std::vector<std::string> lines;
  };
  AddCustomSignals("Flat", 2);
  AddCustomSignals("Voltage", 3, SignalTypes::ANALOG);
  // Voltage has three components, so that run gets as far as the free moment, where Flat stops it
  // with two. An unknown segment is treated by kind of force: for a custom signal it is an error
  // and nothing is added, while a plate is still added, with a warning and no segment.
  const Case cases[] = {
      {"", {"\tError! Processing aborted because a valid Force was not specified!",
            "\tError! Processing aborted because a valid Center of Pressure was not specified!"}},
      {Custom("Nothing"), {"\tWarning! Force Signal does not exist, assignment not performed!"}},
      {Custom("Flat"), {"\tWarning! No force was assigned because the Force signal Flat has fewer than 3 elements"}},
      {"/FORCE_SIGNAL_TYPE=ANALOG\n" + Custom("Voltage") + "/FREEMOMENT_SIGNAL_FOLDER=PROCESSED\n"
           "/FREEMOMENT_SIGNAL_NAME=Flat\n",
       {"\tWarning! No force was assigned because the Free Moment signal Flat has fewer than 3 elements"}},
      {Custom() + "/AUTO_ASSIGN=NO\n/SEGMENT_NAME=Knee\n/START_FRAME=1\n/END_FRAME=5\n",
       {"\tError! Segment Knee does not exist in the active model!"}},
      {Custom() + "/AUTO_ASSIGN=NO\n/SEGMENT_NAME=MARK\n/START_FRAME=1\n/END_FRAME=5\n",
       {"\tError! Segment MARK is kinematic only and cannot be assigned a force!"}},
      {Platform(), {"\tWarning! Assignment not added because you cannot add an autoassigned force platform or force "
                    "structure"}},
      {Platform() + "/AUTO_ASSIGN=NO\n/SEGMENT_NAME=Knee\n/START_FRAME=1\n/END_FRAME=5\n",
       {"\tWarning! Segment Knee does not exist in the active model; the force is assigned to no segment."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parameters);
    // Emptying the list before each run leaves only the last case's entry for the checks after the
    // loop.
    file->m_SegmentForceAssignments.clear();
    Run("Assign_Segments_To_Force_And_COP\n" + c.parameters + ";\n");
    for (const std::string& line : c.lines) EXPECT_TRUE(Logged(line)) << LogText();
  }
  // The platform item of the last case went to no segment with empty signal fields.
  ASSERT_EQ(file->m_SegmentForceAssignments.size(), 1u);
  const CSegmentForceAssignment& a = file->m_SegmentForceAssignments[0];
  // A plate entry is known by its number, here 1 from FP1; its signal type stays -1 and its name
  // empty. A segment index of -1 means no segment.
  EXPECT_EQ(a.platformNumber, 1);
  EXPECT_EQ(a.segmentIndex, -1);
  EXPECT_EQ(a.forceType, -1);
  EXPECT_TRUE(a.forceName.empty());

  // A file without a model: after the signal checks, message 25015.
  file->SetModelName("");
  // The custom signals are valid, so the missing model is what stops this run.
  Run("Assign_Segments_To_Force_And_COP\n" + Custom() + ";\n");
  EXPECT_TRUE(Logged("\tWarning! There is no Link Model assigned to the motion file (" + file->GetFileName() +
                     "), no action performed for this file."));
}

TEST_F(SegmentAssignmentTest, AnAutomaticHandOverIsAppendedOnceAndAssigned) {
  Run("Assign_Segments_To_Force_And_COP\n" + Custom() + ";\n");
  Run("Assign_Segments_To_Force_And_COP\n" + Custom() + ";\n");
  EXPECT_TRUE(Logged("\tAutoassign Segments and Frames"));
  // The second run adds no equal entry, yet the forces are assigned both times: one entry, two
  // recorded assignments.
  ASSERT_EQ(file->m_SegmentForceAssignments.size(), 1u);
  EXPECT_TRUE(file->m_SegmentForceAssignments[0].autoFlag);
  EXPECT_FALSE(file->m_SegmentForceAssignments[0].customFlag);
  EXPECT_EQ(model->forcesAssigned.size(), 2u);
}

TEST_F(SegmentAssignmentTest, ADisplayNameBecomesItsSegmentCode) {
  Run("Assign_Segments_To_Force_And_COP\n" + Custom() + "/AUTO_ASSIGN=0\n/SEGMENT_NAME=Right Foot\n/START_FRAME=1\n"
      "/END_FRAME=5\n;\n");
  ASSERT_EQ(file->m_SegmentForceAssignments.size(), 1u);
  EXPECT_EQ(file->m_SegmentForceAssignments[0].segmentIndex, 1);
  // A display name of two codes is used as given.
  Run("Assign_Segments_To_Force_And_COP\n" + Custom() + "/AUTO_ASSIGN=0\n/SEGMENT_NAME=Left Foot\n/START_FRAME=1\n"
      "/END_FRAME=5\n;\n");
  // Neither LFT nor LSK is put in place of the shared name, so the lookup fails although the model
  // has a segment LFT.
  EXPECT_TRUE(Logged("\tError! Segment Left Foot does not exist in the active model!"));
}

// ---------------------------------------------------------------------------------------------

class SegmentRemovalTest : public SegmentAssignmentTest {
 protected:
  // Puts an entry into the list without running the adding command. Platform 0 makes a custom
  // entry, known by type and name and carrying both flags; another number makes a plate entry that
  // counts as unmodified. Use the returned reference before the list changes again, since growth
  // can move the elements.
  CSegmentForceAssignment& AddEntry(int segment, int first, int last, int platform = 1) {
    CSegmentForceAssignment a;
    a.segmentIndex = segment;
    a.platformNumber = platform;
    a.firstFrame = first;
    a.lastFrame = last;
    if (platform == 0) {
      a.forceType = SignalTypes::FORCE;
      a.forceName = "MyForce";
      a.customFlag = a.modifiedFlag = true;
    }
    file->m_SegmentForceAssignments.push_back(a);
    return file->m_SegmentForceAssignments.back();
  }
  void Remove(const std::string& parameters) {
    Run("Remove_Segment_Assignment_To_Force_And_COP\n" + parameters + ";\n");
  }
  // The log names segments by display name, so callers pass Right Foot and not RFT.
  std::string Line(const std::string& segment, const std::string& force, int from, int to) {
    return FormatStdString("\tSegment:\t%s\tForce:\t%s\tRemove Assignment for Frames: %d to %d", segment.c_str(),
                           force.c_str(), from, to);
  }
};

TEST_F(SegmentRemovalTest, OverlapKindsTrimSplitOrTakeTheSegment) {
  struct Case {
    int first, last;
    const char* range;
    std::vector<std::pair<int, int>> ranges;
    std::vector<std::pair<int, int>> lines;
  };
  // Both ends of a range are removed: 40 to 60 out of 1 to 100 leaves 1 to 39 and 61 to 100, and 1
  // to 10 out of 10 to 50 costs frame 10 alone. When the removal covers the whole entry, as 5 to
  // EOF does for 10 to 50, the plate entry keeps its frames and loses its segment instead.
  const Case cases[] = {
      {1, 100, "/START_FRAME=40\n/END_FRAME=60", {{1, 39}, {61, 100}}, {{1, 40}, {60, 100}}},
      {1, 100, "/START_FRAME=100\n/END_FRAME=EOF", {{1, 99}}, {{100, 100}}},
      {10, 50, "/START_FRAME=1\n/END_FRAME=10", {{11, 50}}, {{10, 10}}},
      {10, 50, "/START_FRAME=5\n/END_FRAME=EOF", {{10, 50}}, {{10, 50}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.range);
    file->m_SegmentForceAssignments.clear();
    model->recomputed.clear();
    AddEntry(1, c.first, c.last);
    Remove(Platform() + "/FORCE_SIGNAL_TYPE=FORCE\n/FORCE_SIGNAL_FOLDER=ORIGINAL\n/COP_SIGNAL_TYPE=COFP\n"
           "/COP_SIGNAL_FOLDER=ORIGINAL\n/FREEMOMENT_SIGNAL_TYPE=FREEMOMENT\n/FREEMOMENT_SIGNAL_FOLDER=ORIGINAL\n"
           "/SEGMENT_NAME=RFT\n" + c.range + "\n");
    EXPECT_EQ(Ranges(), c.ranges) << LogText();
    for (const auto& [from, to] : c.lines) EXPECT_TRUE(Logged(Line("Right Foot", "FP1", from, to))) << LogText();
    const CSegmentForceAssignment& a = file->m_SegmentForceAssignments[0];
    EXPECT_TRUE(a.modifiedFlag);
    // The original fields hold the range from before the command. In the first piece of the split
    // the current range is 1 to 39 while the original one stays 1 to 100.
    EXPECT_EQ(a.originalFirstFrame, c.first);
    EXPECT_EQ(a.originalLastFrame, c.last);
    // Building a std::string makes this a comparison of text; two const char pointers would be
    // compared by address.
    EXPECT_EQ(a.segmentIndex, c.range == std::string("/START_FRAME=5\n/END_FRAME=EOF") ? -1 : 1);
    // A split leaves two entries but changes one segment, so one recomputation is expected.
    EXPECT_EQ(model->recomputed.size(), 1u);
  }
}

TEST_F(SegmentRemovalTest, AllSegmentsAndAllForceItems) {
  AddEntry(1, 10, 20, 0);   // custom, deleted
  AddEntry(2, 30, 40);      // platform: no segment
  AddEntry(3, 30, 40);      // kinematic only: not visited
  AddEntry(0, 30, 40);      // LAB: not visited
  Remove("");
  // Custom entries are erased, while plate entries stay and lose only their segment. The erase
  // moves the others up by one, so index 0 is now the LFT entry, with its former segment 2 kept in
  // originalSegmentIndex.
  ASSERT_EQ(file->m_SegmentForceAssignments.size(), 3u);
  EXPECT_EQ(file->m_SegmentForceAssignments[0].segmentIndex, -1);
  EXPECT_EQ(file->m_SegmentForceAssignments[0].originalSegmentIndex, 2);
  EXPECT_EQ(file->m_SegmentForceAssignments[1].segmentIndex, 3);
  EXPECT_EQ(file->m_SegmentForceAssignments[2].segmentIndex, 0);
  EXPECT_TRUE(Logged("\tSegment :\tUse All Segments"));
  EXPECT_EQ(model->recomputed.size(), 2u);  // once per changed segment
}

TEST_F(SegmentRemovalTest, WhatIsNotFoundIsSaid) {
  AddEntry(1, 10, 20, 0);
  // A custom assignment is not found under its own names.
  Remove(Custom() + "/FORCE_SIGNAL_TYPE=FORCE\n/COP_SIGNAL_TYPE=COFP\n/FREEMOMENT_SIGNAL_TYPE=FREEMOMENT\n"
         "/FREEMOMENT_SIGNAL_FOLDER=PROCESSED\n/FREEMOMENT_SIGNAL_NAME=MyForce\n/SEGMENT_NAME=RFT\n");
  EXPECT_TRUE(Logged("\tWarning:\tNo assignment was deleted because the Assignment (Segment or Force) wasn't found"));
  EXPECT_TRUE(model->recomputed.empty());
  // A force name alone is an incomplete description and is refused. Leaving out all signals, as
  // the next calls do, selects the segment's assignments whatever their force.
  Remove("/FORCE_SIGNAL_NAME=FP1\n");
  EXPECT_TRUE(Logged("\tError! There is missing information in the Force, COP, or Freemoment signals"));
  Remove("/SEGMENT_NAME=Knee\n");
  EXPECT_TRUE(Logged("\tProcessing all assignments for this segment"));
  EXPECT_TRUE(Logged("\tError! Segment Knee does not exist in the active model!"));
  Remove("/SEGMENT_NAME=RFT\n/START_FRAME=200\n/END_FRAME=300\n");
  EXPECT_TRUE(ErrorWith("START_FRAME holds \"200\", which is no frame of")) << LogText();
  Remove("/SEGMENT_NAME=RFT\n/START_FRAME=90\n/END_FRAME=80\n");
  EXPECT_TRUE(Logged("\tWarning! No assignment was deleted because nStartFrame > nEndFrame"));
  Remove("/SEGMENT_NAME=RFT\n/START_FRAME=50\n/END_FRAME=60\n");
  EXPECT_TRUE(Logged("\tWarning:\tNo assignment was deleted because the Assignment (Segment or Force) wasn't found"));
  EXPECT_EQ(Ranges(), (std::vector<std::pair<int, int>>{{10, 20}}));
  // Event windows are removed as well.
  Remove("/SEGMENT_NAME=RFT\n/EVENT_SEQUENCE=A\n");
  // The first window starts at frame 21, one past the entry's last frame, so the entry stays
  // whole.
  EXPECT_EQ(Ranges(), (std::vector<std::pair<int, int>>{{10, 20}}));
  AddEntry(1, 15, 70);
  Remove(Platform() + "/FORCE_SIGNAL_TYPE=FORCE\n/FORCE_SIGNAL_FOLDER=ORIGINAL\n/COP_SIGNAL_TYPE=COFP\n"
         "/COP_SIGNAL_FOLDER=ORIGINAL\n/FREEMOMENT_SIGNAL_TYPE=FREEMOMENT\n/FREEMOMENT_SIGNAL_FOLDER=ORIGINAL\n"
         "/SEGMENT_NAME=RFT\n/EVENT_SEQUENCE=A\n");
  // The windows 21 to 31 and 51 to 61 are both cut out: 15 to 70 becomes 15 to 20 and 32 to 70,
  // and the latter becomes 32 to 50 and 62 to 70. The custom entry 10 to 20 stays as it is.
  EXPECT_EQ(Ranges(), (std::vector<std::pair<int, int>>{{10, 20}, {15, 20}, {32, 50}, {62, 70}}));
  EXPECT_EQ(file->m_SegmentForceAssignments[1].originalFirstFrame, 15);
  EXPECT_EQ(file->m_SegmentForceAssignments[1].originalLastFrame, 70);
}

TEST_F(SegmentRemovalTest, TheDialogTakesAndGivesTheParameters) {
  kw::pipeline::ScriptedCommandDialog<SegmentForceDialogValues> dialog;
  CCommandDeleteSegmentAssignmentToForce command;
  std::string text = "Remove_Segment_Assignment_To_Force_And_COP\n/SEGMENT_NAME=Right Foot\n/EVENT_SEQUENCE=A+B\n;\n";
  ParseCommandText(text, command);
  // Each Accept scripts the answer to the EditParameters call that follows it; shown keeps the
  // values the dialog was opened with, before the answer changed them.
  dialog.Accept([](SegmentForceDialogValues& v) {
    v.segment = "Left Foot";
    v.eventSequence = {"C"};
    v.signalTexts[2] = "FP2";
  });
  ASSERT_TRUE(command.EditParameters());
  EXPECT_EQ(dialog.shown[0].caption, "Remove Segment Assignment to Force");
  EXPECT_EQ(dialog.shown[0].segment, "Right Foot");  // the dialog shows it by its display name
  EXPECT_EQ(dialog.shown[0].eventSequence, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(command.GetValue("SEGMENT_NAME"), "Left Foot");  // two codes share it: kept as given
  EXPECT_EQ(command.GetValue("EVENT_SEQUENCE"), "C");
  EXPECT_EQ(command.GetValue("FORCE_SIGNAL_NAME"), "FP2");

  CCommandAddCustomForceAndCOP add;
  dialog.Accept([](SegmentForceDialogValues& v) {
    v.autoAssign = true;
    v.segment = "RFT";
  });
  ASSERT_TRUE(add.EditParameters());
  EXPECT_EQ(dialog.shown[1].caption, "Add/Modify Segment Assignment to Force");
  // With automatic assignment on, the segment chosen in the dialog is dropped, so RFT does not
  // reach the parameter.
  EXPECT_EQ(add.GetValue("SEGMENT_NAME"), "");
  EXPECT_EQ(add.GetValue("AUTO_ASSIGN"), "TRUE");
  // Both modes keep the model's segment name of a display name in the parameter.
  dialog.Accept([](SegmentForceDialogValues& v) {
    v.autoAssign = false;
    v.segment = "Right Foot";
  });
  ASSERT_TRUE(add.EditParameters());
  EXPECT_EQ(add.GetValue("SEGMENT_NAME"), "RFT");
}

}  // namespace
