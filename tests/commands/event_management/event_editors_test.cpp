// The all-events editor (listing, signal values, sorting, edits, commit and undo with their history
// texts), the create-event editor and the event index query.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "commands/event_creation/event_between.h"
#include "commands/event_fixture.h"
#include "commands/event_management/all_events_editor.h"
#include "commands/event_management/create_event_editor.h"
#include "commands/event_management/event_management_commands.h"
#include "commands/event_management/event_views.h"
#include "core/scratch_folder.h"
#include "data/c3d/c3d_file.h"
#include "pipeline/scripted_interaction.h"
#include "platform/scripted_user_interface.h"
#include "support/full_section.h"

using kw::events::AllEventsEditor;
using kw::events::CreateEventEditor;

namespace {

constexpr const char* kEdited = "/data/edit.c3d";
constexpr const char* kSecond = "/data/second.c3d";

struct RecordingViews : IEventViews {
  void ShowAnimationFrame(int32_t frame) override { shownFrames.push_back(frame); }
  void SetGraphPanesMarkedFrame(int32_t frame) override { marked.push_back(frame); }
  void EventLabelsChanged() override { ++changes; }
  std::vector<int32_t> shownFrames, marked;
  int changes = 0;
};

class EventEditorsTest : public EventTest {
 protected:
  EventEditorsTest() : EventTest(kw::events::AddEventManagementCommandFactories) {
    AddFile(kEdited, 100, 100.0f);
    AddFile(kSecond, 100, 100.0f);
    workspace.files->SetSelection(kEdited, false);
    previousViews_ = kw::events::SetEventViews(&views);
    kw::events::SetEventEditorState(&editor);
  }
  ~EventEditorsTest() override { kw::events::SetEventViews(previousViews_); }

  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (size_t e : editor.displayOrder) names.push_back(editor.entries[e].name);
    return names;
  }
  std::vector<int32_t> Frames() const {
    std::vector<int32_t> frames;
    for (size_t e : editor.displayOrder) frames.push_back(editor.entries[e].frame);
    return frames;
  }
  static std::string LastHistory(const CRow* label) {
    return label != nullptr && !label->history.empty() ? label->history.back().scriptText : std::string();
  }

  RecordingViews views;
  AllEventsEditor editor;
  kw::pipeline::ScriptedCommandDialog<CopyEventDialogValues> copyDialog;
  kw::pipeline::ScriptedCommandDialog<RenameEventValues> renameDialog;

 private:
  IEventViews* previousViews_ = nullptr;
};

}  // namespace

TEST(FindEventIndexAtFrame, MatchesTheFrameOfTheTime) {
  CRow label("/f.c3d", "RHS", "", SignalTypes::EVENT_LABEL, 0);
  label.componentsStored = label.componentsUsed = 1;
  label.samples = {0.10f, 0.20f, 0.30f};
  const std::pair<float, int32_t> cases[] = {{0.2f, 1}, {0.204f, 1}, {0.1f, 0}, {0.5f, -1}, {-0.3f, -1}};
  for (const auto& [time, index] : cases)
    EXPECT_EQ(kw::events::FindEventIndexAtFrame(label, time, 100.0f), index) << time;
  CRow empty("/f.c3d", "RHS", "", SignalTypes::EVENT_LABEL, 0);
  EXPECT_EQ(kw::events::FindEventIndexAtFrame(empty, 0.1f, 100.0f), -1);
  CRow marker("/f.c3d", "M", "", SignalTypes::TARGET, 0);
  EXPECT_EQ(kw::events::FindEventIndexAtFrame(marker, 0.1f, 100.0f), -999999);
}

TEST_F(EventEditorsTest, ListsTheActiveFileByTimeOrByName) {
  AddLabel(kEdited, "RHS", {0.10f, 1.20f});
  AddLabel(kEdited, "LHS", {0.60f});
  AddLabel(kSecond, "RTO", {0.3f});
  editor.Refresh();
  EXPECT_EQ(Names(), (std::vector<std::string>{"RHS", "LHS", "RHS"}));
  EXPECT_EQ(Frames(), (std::vector<int32_t>{11, 61, 121}));
  EXPECT_EQ(editor.Lines()[0], "              RHS\t        11\t   0.100");
  editor.SortByName();
  EXPECT_EQ(Names(), (std::vector<std::string>{"LHS", "RHS", "RHS"}));
  EXPECT_EQ(Frames(), (std::vector<int32_t>{61, 11, 121}));

  // Frames round half up from time × rate + 1.5, in single precision.
  const std::pair<float, int32_t> frames[] = {{0.125f, 14}, {0.12f, 13}, {0.005f, 1}};
  for (const auto& [time, frame] : frames) EXPECT_EQ(kw::events::ListedEventFrame(time, 100.0f), frame) << time;

  // Selecting a line shows its frame.
  editor.SelectLine(2);
  EXPECT_EQ(views.shownFrames.back(), 121);
  EXPECT_EQ(views.marked.back(), 121);
  EXPECT_TRUE(AllEventsEditor::AnyEventLabels());
}

TEST_F(EventEditorsTest, ChosenSignalGivesValueColumns) {
  AddLabel(kEdited, "RHS", {0.0f, 0.01f});
  std::vector<float> marker(100 * 5, 1.5f);
  marker[5] = kNo;  // frame 2, x
  AddSignal(kEdited, "M", SignalTypes::TARGET, marker);
  auto* analog = AddSignal(kEdited, "EMG1", SignalTypes::ANALOG, {0.25f, 0.5f, 0.75f, 1.0f, 2.0f, 3.0f});
  analog->rate = 1000.0f;
  workspace.files->FindFile(kEdited)->m_AnalogSamplesPerFrame = 2;
  editor.Refresh();
  const std::vector<std::string> chooser = editor.ChooserLines();
  ASSERT_EQ(chooser.size(), 3u);
  EXPECT_EQ(chooser[0], "Select a signal");
  EXPECT_EQ(chooser[1], "    TARGET : M, Original ");
  editor.SelectSignal(1);
  EXPECT_EQ(editor.ChooserSelection(), 1);
  EXPECT_EQ(editor.Lines()[0], "              RHS\t         1\t    0.00\t  1.500\t  1.500\t  1.500");
  EXPECT_EQ(editor.Lines()[1], "              RHS\t         2\t    0.01\tNo Data\t  1.500\t  1.500");
  // An analog signal: one column, the first analog sample of the point frame.
  editor.SelectSignal(2);
  EXPECT_EQ(editor.Lines()[1], "              RHS\t         2\t    0.01\t  0.750\t       \t       ");
  // The choice survives a refresh by its identity; "Select a signal" returns to three columns.
  editor.Refresh();
  EXPECT_EQ(editor.ChooserSelection(), 2);
  editor.SelectSignal(0);
  EXPECT_EQ(editor.Lines()[0], "              RHS\t         1\t   0.000");
}

TEST_F(EventEditorsTest, StepsWithinTheFileAndRefusesClashes) {
  AddLabel(kEdited, "RHS", {0.50f, 0.98f});
  AddLabel(kEdited, "LHS", {0.0f});
  AddLabel(kEdited, "LTO", {0.52f});
  editor.Refresh();
  // Lines by time: LHS 1, RHS 51, LTO 53, RHS 99.
  ASSERT_EQ(Frames(), (std::vector<int32_t>{1, 51, 53, 99}));
  editor.selectedLine = 1;
  EXPECT_TRUE(editor.StepEvent(-1));
  EXPECT_EQ(Frames()[1], 50);
  EXPECT_EQ(editor.Lines()[1], "*             RHS\t        50\t   0.490");
  EXPECT_EQ(views.shownFrames.back(), 50);
  EXPECT_TRUE(editor.HasPendingEdits());
  EXPECT_TRUE(editor.StepEvent(1));
  EXPECT_TRUE(editor.StepEvent(1));
  EXPECT_EQ(Frames()[1], 52);
  // Frame 1 does not step back; the last RHS is not stepped onto the last frame's time.
  editor.selectedLine = 0;
  EXPECT_FALSE(editor.StepEvent(-1));
  editor.selectedLine = 3;
  EXPECT_FALSE(editor.StepEvent(1));
  EXPECT_EQ(Times(kEdited, "RHS").back(), 0.98f);
  // An event of the same label within half a frame refuses the move.
  AddLabel(kEdited, "LTO", {0.52f, 0.53f});
  editor.pendingChanges = false;
  editor.Refresh();
  editor.selectedLine = 2;  // LTO 53
  EXPECT_FALSE(editor.StepEvent(1));
  EXPECT_EQ(Times(kEdited, "LTO"), (std::vector<float>{0.52f, 0.53f}));
}

TEST_F(EventEditorsTest, CommitRecordsTheEditsAndUndoRestoresThem) {
  AddLabel(kEdited, "RHS", {0.10f, 0.50f});
  AddLabel(kEdited, "LHS", {0.30f});
  editor.Refresh();
  editor.selectedLine = 2;  // RHS 0.50
  editor.StepEvent(-1);
  editor.selectedLine = 1;  // LHS, its only event: the label goes
  editor.DeleteLabel();
  EXPECT_FALSE(HasLabel(kEdited, "LHS"));
  EXPECT_EQ(editor.Lines().size(), 2u);
  // Commands that change labels refuse meanwhile.
  Run("Event_Delete\n/EVENT_NAME=RHS\n/TIME=-1\n;\n");
  EXPECT_EQ(ErrorCount(), 1);
  EXPECT_EQ(Times(kEdited, "RHS").size(), 2u);

  editor.UndoChanges();
  EXPECT_EQ(Times(kEdited, "RHS"), (std::vector<float>{0.10f, 0.50f}));
  EXPECT_EQ(Times(kEdited, "LHS"), std::vector<float>{0.30f});  // made again
  EXPECT_FALSE(editor.HasPendingEdits());

  editor.selectedLine = 2;
  editor.StepEvent(1);
  editor.selectedLine = 0;
  editor.DeleteLabel();
  editor.CommitChanges();
  const CRow* rhs = kw::events::FindEventLabel(kEdited, "RHS");
  ASSERT_NE(rhs, nullptr);
  ASSERT_EQ(rhs->history.size(), 2u);
  EXPECT_EQ(rhs->history[0].name, "Modify_Event");
  EXPECT_EQ(rhs->history[0].scriptText,
            "Modify_Event\n/EVENT_NAME=RHS\n! /OLD_FRAME=\n! /NEW_FRAME=\n/OLD_TIME=0.5\n/NEW_TIME=0.51\n;");
  EXPECT_EQ(rhs->history[1].scriptText,
            "Delete_Event\n/EVENT_NAME=RHS\n! /EVENT_SEQUENCE=\n! /EXCLUDE_EVENTS=\n/TIME=0.1\n;");
  EXPECT_EQ(Frames(), (std::vector<int32_t>{31, 52}));
  EXPECT_EQ(editor.Lines()[0][0], ' ');  // the marks are gone

  // Delete All Labels asks nothing; undo brings every event back.
  editor.DeleteAllLabels();
  EXPECT_TRUE(editor.Lines().empty());
  EXPECT_FALSE(HasLabel(kEdited, "RHS"));
  EXPECT_TRUE(ui.boxes.empty());
  editor.UndoChanges();
  EXPECT_EQ(Frames(), (std::vector<int32_t>{31, 52}));

  // A refresh with pending edits asks; No undoes them.
  editor.selectedLine = 0;
  editor.DeleteLabel();
  ui.boxAnswers.push_back(kw::platform::IDNO);
  editor.Refresh();
  EXPECT_EQ(ui.boxes.back().text, "Save modifications to event labels?");
  EXPECT_EQ(Frames(), (std::vector<int32_t>{31, 52}));
}

TEST_F(EventEditorsTest, RenameMovesTheEventAndCopyCommitsAtOnce) {
  AddLabel(kEdited, "LHS", {0.20f});
  AddLabel(kEdited, "RHS", {0.50f});
  editor.SortByName();
  editor.selectedLine = 0;  // LHS
  renameDialog.Accept([](RenameEventValues& v) { v.newName = "ALHS"; });
  editor.RenameLabel();
  EXPECT_EQ(renameDialog.shown.back().oldName, "LHS");
  EXPECT_EQ(ui.boxes.back().text, "Are you sure you want to rename event LHS at frame 21 to event ALHS?");
  EXPECT_EQ(Names(), (std::vector<std::string>{"ALHS", "RHS"}));
  EXPECT_FALSE(HasLabel(kEdited, "LHS"));
  EXPECT_EQ(Times(kEdited, "ALHS"), std::vector<float>{0.20f});
  // Renamed and deleted again before a commit: nothing to record or undo for the new entry.
  editor.selectedLine = 0;
  editor.DeleteLabel();
  editor.UndoChanges();
  EXPECT_EQ(Times(kEdited, "LHS"), std::vector<float>{0.20f});
  EXPECT_FALSE(HasLabel(kEdited, "ALHS"));
  // The same name or an empty one does nothing.
  for (const char* name : {"LHS", ""}) {
    editor.selectedLine = 0;
    renameDialog.Accept([name](RenameEventValues& v) { v.newName = name; });
    editor.RenameLabel();
    EXPECT_FALSE(editor.HasPendingEdits()) << name;
  }

  // Copy RHS at frame 51 to LHS three frames on (2.5 rounds away from zero), committed at once.
  editor.SortByFrame();
  editor.selectedLine = 1;
  copyDialog.Accept([](CopyEventDialogValues& v) {
    v.newEventName = "LHS";
    v.frameOffset = " 2.5 ";
  });
  editor.CopyLabel();
  EXPECT_FALSE(copyDialog.shown.back().showSequenceControls);
  EXPECT_FALSE(copyDialog.shown.back().fillEventsFromWorkspace);
  EXPECT_EQ(copyDialog.shown.back().frameOffset, "0");
  EXPECT_EQ(ui.boxes.back().text,
            "Are you sure you want to copy event RHS at frame 51 to event LHS frame 54?\n\n"
            "NOTE: Copying an event is instantly committed.");
  EXPECT_FALSE(editor.HasPendingEdits());
  ASSERT_EQ(Times(kEdited, "LHS").size(), 2u);
  EXPECT_NEAR(Times(kEdited, "LHS")[1], 0.53f, 1e-6f);
  EXPECT_EQ(LastHistory(kw::events::FindEventLabel(kEdited, "LHS")).substr(0, 30), "Explicit\n/EVENT_NAME=LHS\n! /FR");
  // A text that is no number copies nothing, nor one whose number is only its start ("1-2" once
  // copied at offset 1) or that no frame holds.
  for (const char* typed : {"abc", "1-2", "2.5.1", "1e999", "1e12", "e"}) {
    SCOPED_TRACE(typed);
    editor.selectedLine = 0;
    copyDialog.Accept([typed](CopyEventDialogValues& v) {
      v.newEventName = "X";
      v.frameOffset = typed;
    });
    ui.boxes.clear();
    editor.CopyLabel();
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes.back().text, "Enter a valid frame offset!");
    EXPECT_FALSE(HasLabel(kEdited, "X"));
  }
}

// A GLOBAL:: name (any case) is GLOBAL's event label: the windows' rename, copy and create refuse
// it for the trial in an "Error!" box before anything is asked or changed, and the trial's events
// stay as they were.
TEST_F(EventEditorsTest, AGlobalNameIsRefusedByRenameCopyAndCreate) {
  AddLabel(kEdited, "LHS", {0.20f});
  for (const char* name : {"GLOBAL::RHS", " global::RHS"}) {
    SCOPED_TRACE(name);
    editor.Refresh();
    editor.selectedLine = 0;
    ui.boxes.clear();
    renameDialog.Accept([name](RenameEventValues& v) { v.newName = name; });
    editor.RenameLabel();
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text,
              "Error! " + std::string(name) +
                  " names an event label of GLOBAL, which an event label of a file cannot take; "
                  "LHS keeps its event.");
    editor.selectedLine = 0;
    ui.boxes.clear();
    copyDialog.Accept([name](CopyEventDialogValues& v) { v.newEventName = name; });
    editor.CopyLabel();
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_NE(ui.boxes[0].text.find("; nothing was copied."), std::string::npos) << ui.boxes[0].text;
    ui.boxes.clear();
    CreateEventEditor create;
    create.eventNameText = name;
    EXPECT_FALSE(create.Create("5"));
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_NE(ui.boxes[0].text.find("; no event was created."), std::string::npos) << ui.boxes[0].text;
    EXPECT_FALSE(editor.HasPendingEdits());
    EXPECT_EQ(Names(), std::vector<std::string>{"LHS"});
    EXPECT_EQ(Times(kEdited, "LHS"), std::vector<float>{0.20f});
    EXPECT_FALSE(HasLabel("GLOBAL", "RHS"));
  }
}

TEST_F(EventEditorsTest, CreateEventNamesFromTheIniAndTheWorkspace) {
  const std::filesystem::path ini = std::filesystem::temp_directory_path() / "kw_event_names_test.ini";
  {
    std::ofstream out(ini);
    out << "[EventNames]\nEvent1=RHS\nEvent2=  LHS  \nEvent3=RTO\n";
  }
  AddLabel(kSecond, "rhs", {0.1f});
  AddLabel(kSecond, "Step", {0.1f});
  CreateEventEditor create;
  create.LoadEventNames(ini.string());
  EXPECT_EQ(create.Lines(), (std::vector<std::string>{"RHS", "LHS", "RTO", "Step"}));
  {
    std::ofstream out(ini);
    out << "[EventNames]\nEvent1=RHS\nEvent3=RTO\n";
  }
  create.LoadEventNames(ini.string());
  EXPECT_EQ(create.Lines(), (std::vector<std::string>{"RHS", "unknown", "Step"}));
  std::filesystem::remove(ini);
  create.LoadEventNames(ini.string());
  EXPECT_EQ(create.Lines(), (std::vector<std::string>{"rhs", "Step"}));
}

// A C3D trial whose parameter section is all but full (from 640 bytes free to none): the window's
// event is made and written whole, or not made, said in an "Error!" box naming the trial.
TEST_F(EventEditorsTest, CreateEventOnATrialWithoutRoomForItSaysWhy) {
  kw::platform::ScriptedUserInterface ui;
  ScratchFolder folder;
  int made = 0, refused = 0;
  for (int free = 640; free >= 0; free -= 16) {
    SCOPED_TRACE(std::to_string(free) + " bytes free");
    auto* file = new C3DFile();
    const std::string path = folder.File("full" + std::to_string(free) + ".c3d");
    file->SetFileName(path);
    file->m_FrameCount = 100;
    file->m_PointRate = 100.0f;
    FillParameterSection(*file, static_cast<std::size_t>(free));
    workspace.files->AddFileToWorkspace(file);
    workspace.files->SetSelection(path, false);
    CreateEventEditor create;
    create.eventNameText = std::string(30, 'V');
    ui.boxes.clear();
    if (create.Create("5")) {
      ++made;
      EXPECT_TRUE(ui.boxes.empty());
      EXPECT_EQ(Times(path, create.eventNameText), std::vector<float>{0.04f});
      continue;
    }
    ++refused;
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text.rfind("Error! " + path + " is left with its events as they were: ", 0), 0u)
        << ui.boxes[0].text;
    EXPECT_NE(ui.boxes[0].text.find("has no room for "), std::string::npos) << ui.boxes[0].text;
    EXPECT_FALSE(HasLabel(path, create.eventNameText));
  }
  EXPECT_GT(made, 0) << "no event had room";
  EXPECT_GT(refused, 0) << "every event had room";
}

TEST_F(EventEditorsTest, CreateEventAtTheAnimationFrameWithOneUndo) {
  CreateEventEditor create;
  create.iniEventNames = {"RHS", "LHS"};
  create.SelectLine(0);
  EXPECT_TRUE(create.Create("101"));
  EXPECT_EQ(Times(kEdited, "RHS"), std::vector<float>{0.99f});  // the file's last frame is 100
  EXPECT_EQ(LastHistory(kw::events::FindEventLabel(kEdited, "RHS")),
            "Explicit\n/EVENT_NAME=RHS\n! /FRAME=\n/TIME=0.99\n;");
  EXPECT_EQ(create.eventNameText, "LHS");  // advanced
  EXPECT_GE(views.changes, 1);
  // The same frame again is refused by the label: the undo record stays.
  create.SelectLine(0);
  EXPECT_FALSE(create.Create(" +100xyz"));
  EXPECT_TRUE(create.Undo());
  EXPECT_FALSE(HasLabel(kEdited, "RHS"));  // emptied, so removed
  EXPECT_FALSE(create.CanUndo());

  // An unlisted name is appended and selected, without advancing; no digits mean frame 1.
  create.eventNameText = " Foot Strike ";
  EXPECT_TRUE(create.Create(""));
  EXPECT_EQ(create.Lines().back(), "Foot Strike");
  EXPECT_EQ(create.selectedLine, 2);
  EXPECT_EQ(Times(kEdited, "Foot Strike"), std::vector<float>{0.0f});
  // With the last line selected, advancing wraps to the first.
  create.SelectLine(2);
  create.eventNameText = "foot strike";
  create.Create("5");
  EXPECT_EQ(create.eventNameText, "RHS");

  // No name, or not exactly one selected file: a box and nothing made.
  create.eventNameText = "  ";
  EXPECT_FALSE(create.Create("5"));
  EXPECT_EQ(ui.boxes.back().text, "Error! You must select or enter an event name to create!");
  workspace.files->SetSelection("ALL_FILES", false);
  create.eventNameText = "RHS";
  EXPECT_FALSE(create.Create("5"));
  EXPECT_EQ(ui.boxes.back().text,
            "Create event not performed. - Command is ignored because there is no Active File.");
  EXPECT_FALSE(HasLabel(kEdited, "RHS"));
}
