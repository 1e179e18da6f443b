// The segment-to-force assignment windows: the one-platform assignment (322) and the custom force
// and COP assignment (325) editors, the assignment list (231) with its undo point, and the Qt
// windows by control id, opened from the document as the menu item does.
#include "dialogs/segment_assignment_dialogs.h"

#include <gtest/gtest.h>

#include <tuple>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QKeyEvent>
#include <QTreeWidget>

#include "commands/force/force_fixture.h"
#include "core/ini_file.h"
#include "dialog_test_support.h"
#include "dialogs/document_dialogs.h"
#include "pipeline/command_dialogs.h"

namespace {

using kw::dialogs::AssignmentListEditor;
using kw::dialogs::CustomAssignmentEditor;
using kw::dialogs::OneAssignmentEditor;
using kw::dialogs::OneAssignmentValues;

// An automatic platform entry: its originals equal its values.
CSegmentForceAssignment PlatformEntry(int platform, int segment, int first, int last) {
  CSegmentForceAssignment e;
  e.platformNumber = platform;
  e.segmentIndex = e.originalSegmentIndex = segment;
  e.firstFrame = e.originalFirstFrame = first;
  e.lastFrame = e.originalLastFrame = last;
  e.forceName = e.copName = e.freeMomentName = "";
  return e;
}

CSegmentForceAssignment CustomEntry(const std::string& name, int segment, int first, int last) {
  CSegmentForceAssignment e = PlatformEntry(0, segment, first, last);
  e.customFlag = e.modifiedFlag = true;
  e.forceType = SignalTypes::FORCE, e.copType = SignalTypes::COFP, e.freeMomentType = SignalTypes::FREEMOMENT;
  e.forceFolder = e.copFolder = e.freeMomentFolder = "PROCESSED";
  e.forceName = e.copName = e.freeMomentName = name;
  return e;
}

class SegmentAssignmentDialogsTest : public ForceTest {
 protected:
  SegmentAssignmentDialogsTest() {
    std::vector<std::string> messages;
    names.ParseText("[Segment Names]\nRFT=Right Foot\nLFT=Left Foot\n", messages);
    g_pSegmentNamesIni = &names;
    file = AddPlateTrial("walk.c3d", 100, 1, 2, [](int, int) { return VerticalLoad(0.0f); });
    workspace.files->SetActiveFile(file);
    model = AddForceModel(*file, "model", {"LAB", "RFT", "LFT", "MARK"});
    model->kinematicOnly = {3};
  }
  ~SegmentAssignmentDialogsTest() override { g_pSegmentNamesIni = nullptr; }

  void AddRows(const std::string& name, int components, std::vector<SignalType> types, bool processed = true) {
    for (SignalType type : types) {
      auto* row = new CRow(file->GetFileName(), name, "", type, 1);
      row->processed = processed;
      row->componentsStored = row->componentsUsed = components;
      row->samples.assign(static_cast<size_t>(100 * components), 1.0f);
      ASSERT_TRUE(g_pDataTable->AddSignal(row));
    }
  }
  AssignmentListEditor OpenedList(std::vector<CSegmentForceAssignment> entries) {
    file->m_SegmentForceAssignments = std::move(entries);
    AssignmentListEditor list;
    list.Open();
    return list;
  }

  CIniFile names{true};
  C3DFile* file = nullptr;
  ForceModel* model = nullptr;
};

// 322: the segments offered, the frame rules of OK, and Restore.
TEST_F(SegmentAssignmentDialogsTest, OneAssignmentFramesSegmentsAndRestore) {
  CSegmentForceAssignment entry = PlatformEntry(2, -1, 0, 0);
  entry.structureNumber = 1;
  entry.originalSegmentIndex = 1, entry.originalFirstFrame = 5, entry.originalLastFrame = 40;
  const OneAssignmentValues values = kw::dialogs::OneAssignmentValuesOf(entry, *model, 100, false);
  EXPECT_EQ(values.itemDescription, "FS1_2 \tuse ORIGINAL signal.");
  EXPECT_EQ(values.originalSegment, "Right Foot");
  EXPECT_TRUE(values.restoreAvailable);
  EXPECT_EQ(kw::dialogs::OneAssignmentValuesOf(PlatformEntry(3, 1, 1, 9), *model, 100, true).itemDescription,
            "FP3 \tif it exists, use PROCESSED signal.");

  OneAssignmentEditor editor(values);
  ASSERT_TRUE(editor.Open());
  EXPECT_EQ(editor.segment.entries, (std::vector<std::string>{"Right Foot", "Left Foot", "MARK"}));
  EXPECT_EQ(editor.segment.selected, -1);
  EXPECT_TRUE(editor.restoreShown);
  editor.RestoreOriginal();
  EXPECT_EQ(editor.segment.text, "Right Foot");
  EXPECT_EQ(editor.startText, "5");

  const struct {
    const char* segment;
    const char* start;
    const char* end;
    int first, last;
  } cases[] = {
      {"", "7", "9", 0, 0},                // no segment: no frames
      {"Left Foot", "0", "eof", 1, 100},   // the start at least 1, EOF the frame count
      {"Left Foot", "-4", "500", 1, 100},  // an end past the file is cut
      {"Left Foot", "30", "10", 30, 30},   // an end before the start becomes the start
      {"Left Foot", "500", "600", 100, 100},  // a start past the file is cut to its last frame
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start);
    editor.segment.text = c.segment;
    editor.startText = c.start;
    editor.endText = c.end;
    EXPECT_EQ(editor.Accept(), "");
    EXPECT_EQ(editor.values.startFrame, c.first);
    EXPECT_EQ(editor.values.endFrame, c.last);
  }
  // A frame that is no whole number is refused naming it, the values as they were.
  for (const auto& [start, end, refusal] :
       {std::tuple{"1,5", "90", "Start Frame holds \"1,5\", which is not a whole frame number; nothing was changed."},
        std::tuple{"abc", "90", "Start Frame holds \"abc\", which is not a whole frame number; nothing was changed."},
        std::tuple{"7", "0x10", "End Frame holds \"0x10\", which is not a whole frame number; nothing was changed."},
        std::tuple{"7", "1e39", "End Frame holds \"1e39\", which is not a whole frame number; nothing was changed."}}) {
    editor.segment.text = "Right Foot";
    editor.startText = start;
    editor.endText = end;
    EXPECT_EQ(editor.Accept(), refusal);
    EXPECT_EQ(editor.values.segment, "Left Foot");
    EXPECT_EQ(editor.values.startFrame, 100);
    EXPECT_EQ(editor.values.endFrame, 100);
  }
  OneAssignmentValues noOriginal = values;
  noOriginal.originalSegment.clear();
  OneAssignmentEditor cleared(noOriginal);
  ASSERT_TRUE(cleared.Open());
  cleared.segment.Select(1);
  cleared.RestoreOriginal();
  EXPECT_EQ(cleared.segment.selected, -1);
}

// 325: what it offers from the file and the model, the pickers, the automatic mode and the event lists.
TEST_F(SegmentAssignmentDialogsTest, CustomAssignmentPickersModesAndEvents) {
  AddRows("Mat", 3, {SignalTypes::PRESSURE});
  AddRows("HeelStrike", 1, {SignalTypes::EVENT_LABEL});
  AddRows("ToeOff", 1, {SignalTypes::EVENT_LABEL});
  SegmentForceDialogValues values;
  values.signalTexts = {"pressure", "", "", "COFP", "ORIGINAL", "", "NOSUCHTYPE", "ORIGINAL", "X"};
  values.eventSequence = {"HeelStrike"};
  CustomAssignmentEditor editor(values);
  editor.Open();
  EXPECT_EQ(editor.segment.entries, (std::vector<std::string>{"Right Foot", "Left Foot"}));  // MARK: kinematic only
  EXPECT_TRUE(editor.manualEnabled);  // an event sequence without a segment or frames is manual
  EXPECT_EQ(editor.sequence.entries, (std::vector<std::string>{"HeelStrike"}));
  // The first picker's type has one folder with one signal: both chosen. The COP folder holds the
  // two platforms' signals: no name is chosen.
  EXPECT_EQ(editor.pickers[0][0].text, "PRESSURE");
  EXPECT_EQ(editor.pickers[0][1].text, "PROCESSED");
  EXPECT_EQ(editor.pickers[0][2].text, "Mat");
  EXPECT_EQ(editor.pickers[1][2].entries, (std::vector<std::string>{"FP1", "FP2"}));
  EXPECT_EQ(editor.pickers[1][2].selected, -1);
  // A type that names no slot: nothing chosen, and OK gives three empty texts.
  EXPECT_EQ(editor.pickers[2][0].selected, -1);
  EXPECT_TRUE(editor.pickers[2][1].entries.empty());
  editor.Accept();
  EXPECT_EQ(editor.values.signalTexts[2], "Mat");
  for (size_t i = 6; i < 9; ++i) EXPECT_EQ(editor.values.signalTexts[i], "") << i;

  // The event lists: repeats in the sequence, no excluded event that is in it, each excluded once.
  editor.defined.selected = 0;  // HeelStrike
  editor.AppendToSequence();
  EXPECT_EQ(editor.sequence.entries.size(), 2u);
  editor.AddToExcluded();
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, CustomAssignmentEditor::kAlreadyInSequence);
  editor.defined.selected = 1;  // ToeOff
  editor.AddToExcluded();
  editor.AddToExcluded();
  EXPECT_EQ(editor.excluded.entries, (std::vector<std::string>{"ToeOff"}));
  editor.AppendToSequence();
  editor.sequence.selected = 2;
  editor.MoveSequenceEntry(-1);
  EXPECT_EQ(editor.sequence.entries, (std::vector<std::string>{"HeelStrike", "ToeOff", "HeelStrike"}));
  EXPECT_EQ(editor.sequence.selected, 1);
  editor.sequence.selected = 0;
  editor.MoveSequenceEntry(-1);  // nowhere to go
  EXPECT_EQ(editor.sequence.entries[0], "HeelStrike");

  // Add mode with nothing given starts automatic; remove mode never does and hides the box.
  CustomAssignmentEditor automatic{SegmentForceDialogValues()};
  automatic.Open();
  EXPECT_TRUE(automatic.autoChecked);
  EXPECT_FALSE(automatic.manualEnabled);
  automatic.SetAutomatic(false);
  EXPECT_TRUE(automatic.manualEnabled);
  SegmentForceDialogValues remove;
  remove.removeMode = true;
  CustomAssignmentEditor removal(remove);
  removal.Open();
  EXPECT_FALSE(removal.autoBoxShown);
  EXPECT_TRUE(removal.manualEnabled);
  EXPECT_EQ(removal.caption, "Remove Segment Assignment to Force");
}

// 231: the columns of each kind of entry, including an index the model does not have.
TEST_F(SegmentAssignmentDialogsTest, TheListShowsEachKindOfEntry) {
  CSegmentForceAssignment structure = PlatformEntry(1, 2, 5, 9);
  structure.structureNumber = 2;
  CSegmentForceAssignment unassigned = PlatformEntry(3, -1, 10, 20);
  unassigned.originalSegmentIndex = 0;
  CSegmentForceAssignment stale = PlatformEntry(2, 9, 30, 40);
  AssignmentListEditor list = OpenedList({stale, unassigned, CustomEntry("Shoe", 1, 1, 50), structure});
  ASSERT_TRUE(list.columnsShown);
  EXPECT_FALSE(list.updateShown);
  ASSERT_EQ(list.rows.size(), 4u);  // sorted by start frame
  const AssignmentListEditor::Row& custom = list.rows[0];
  EXPECT_EQ(custom[0], "Shoe");
  EXPECT_EQ(custom[1], "Right Foot");
  EXPECT_EQ(custom[4], "Yes");
  EXPECT_EQ(custom[8], "FORCE");
  EXPECT_EQ(custom[16], "Shoe");
  EXPECT_EQ(list.rows[1][0], "FS2_1");
  EXPECT_EQ(list.rows[1][4], "No");
  EXPECT_EQ(list.rows[1][5], "");
  EXPECT_EQ(list.rows[2][0], "FP3");
  EXPECT_EQ(list.rows[2][1], "Not Assigned");
  EXPECT_EQ(list.rows[2][4], "Yes");
  EXPECT_EQ(list.rows[2][5], "Not Assigned");  // original segment 0
  EXPECT_EQ(list.rows[2][8], "");
  EXPECT_EQ(list.rows[3][1], "Not Assigned");  // segment 9 of a four-segment model
}

// Delete unassigns an automatic entry (once) and removes user-added and kinematic-only ones;
// Modify back to the originals clears the modified mark; OK commits or restores.
TEST_F(SegmentAssignmentDialogsTest, DeleteModifyAndTheUndoPoint) {
  CSegmentForceAssignment marker = PlatformEntry(2, 3, 60, 70);
  AssignmentListEditor list = OpenedList({PlatformEntry(1, 1, 1, 50), CustomEntry("Shoe", 2, 55, 58), marker});
  EXPECT_TRUE(list.Accept());  // nothing changed: no question
  EXPECT_TRUE(ui.boxes.empty());

  list.Delete({0, 1, 2});
  const auto& entries = file->m_SegmentForceAssignments;
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].segmentIndex, -1);
  EXPECT_EQ(entries[0].originalSegmentIndex, 1);
  EXPECT_TRUE(entries[0].modifiedFlag);
  list.Delete({0});
  EXPECT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].originalLastFrame, 50);

  // Modify: the one-assignment dialog's OK back to the original segment and frames.
  std::vector<OneAssignmentValues> shown;
  list.editForceItem = [&shown](OneAssignmentValues& v) {
    shown.push_back(v);
    v.segment = "Right Foot";
    v.startFrame = 1;
    v.endFrame = 50;
    return true;
  };
  list.Modify({0});
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(shown[0].restoreAvailable);
  EXPECT_EQ(entries[0].segmentIndex, 1);
  EXPECT_FALSE(entries[0].modifiedFlag);
  EXPECT_EQ(list.rows[0][4], "No");

  // Three entries became one: OK asks; No puts them back and stays open; Yes recomputes.
  ui.boxAnswers = {kw::platform::IDNO};
  EXPECT_FALSE(list.Accept());
  EXPECT_EQ(ui.boxes.back().text, "Force Platform assignments have been modified. Do you want to commit the changes?");
  EXPECT_EQ(entries.size(), 3u);
  list.Delete({1});
  EXPECT_TRUE(list.Accept());
  EXPECT_EQ(model->recomputed, (std::vector<std::string>{file->GetFileName()}));
}

// A new segment over the same frames is a change; Escape asks as OK does and, on No, restores.
TEST_F(SegmentAssignmentDialogsTest, AnotherSegmentCountsAndEscapeRestores) {
  AssignmentListEditor list = OpenedList({PlatformEntry(1, 1, 1, 50)});
  list.editForceItem = [](OneAssignmentValues& v) {
    v.segment = "Left Foot";
    return true;
  };
  list.Modify({0});
  EXPECT_EQ(file->m_SegmentForceAssignments[0].segmentIndex, 2);
  ui.boxAnswers = {kw::platform::IDNO};
  list.Escape();
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(file->m_SegmentForceAssignments[0].segmentIndex, 1);
  EXPECT_TRUE(model->recomputed.empty());
}

// Add runs the command over the dialog's values, and OK then asks; Remove Overlaps merges.
TEST_F(SegmentAssignmentDialogsTest, AddRunsTheCommandAndOverlapsMerge) {
  AddRows("Shoe", 3, {SignalTypes::FORCE, SignalTypes::COFP, SignalTypes::FREEMOMENT});
  AssignmentListEditor list = OpenedList({});
  std::vector<SegmentForceDialogValues> shown;
  auto frames = [&shown](const char* start, const char* end) {
    return [&shown, start, end](SegmentForceDialogValues& v) {
      shown.push_back(v);
      v.autoAssign = false;
      v.segment = "Right Foot";
      v.startFrame = start;
      v.endFrame = end;
      v.signalTexts[2] = v.signalTexts[5] = v.signalTexts[8] = "Shoe";
      return true;
    };
  };
  list.editCustom = frames("1", "10");
  list.Add();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(shown[0].autoAssign);
  EXPECT_EQ(shown[0].signalTexts[4], "PROCESSED");
  ASSERT_EQ(list.rows.size(), 1u);
  EXPECT_EQ(list.rows[0][1], "Right Foot");
  EXPECT_EQ(list.rows[0][3], "10");
  EXPECT_TRUE(list.Accept());  // the snapshot lacks the new entry: Yes, the scripted default
  EXPECT_EQ(ui.boxes.back().text, "Force Platform assignments have been modified. Do you want to commit the changes?");

  AssignmentListEditor overlapping = OpenedList({CustomEntry("Shoe", 1, 1, 10), CustomEntry("Shoe", 1, 5, 20)});
  overlapping.RemoveOverlaps();
  ASSERT_EQ(file->m_SegmentForceAssignments.size(), 1u);
  EXPECT_EQ(overlapping.rows[0][2], "1");
  EXPECT_EQ(overlapping.rows[0][3], "20");
  // Two identical entries keep the first.
  CSegmentForceAssignment first = CustomEntry("Shoe", 1, 1, 10), second = first;
  second.autoFlag = true;
  AssignmentListEditor same = OpenedList({first, second});
  same.RemoveOverlaps();
  ASSERT_EQ(file->m_SegmentForceAssignments.size(), 1u);
  EXPECT_FALSE(file->m_SegmentForceAssignments[0].autoFlag);
}

// The windows: the document's dialogs open the list, its Modify opens 322 by control id, and OK
// commits.
TEST_F(SegmentAssignmentDialogsTest, TheListWindowAndItsOneAssignmentWindow) {
  file->m_SegmentForceAssignments = {PlatformEntry(1, 1, 1, 50)};
  QtDocumentDialogs dialogs;
  WithDialog([&] { dialogs.ViewSegmentForceAssignments(); },
             [](QDialog& dialog) {
               EXPECT_EQ(dialog.objectName(), "IDD_231");
               auto* list = Control<QTreeWidget>(dialog, "IDC_1195");
               ASSERT_EQ(list->topLevelItemCount(), 1);
               EXPECT_EQ(list->headerItem()->text(16), "Freemoment Name - Custom");
               EXPECT_FALSE(Control<QPushButton>(dialog, "IDC_5184")->isVisible());
               list->topLevelItem(0)->setSelected(true);
               WithDialog([&] { Click(dialog, "IDC_1033"); },
                          [](QDialog& one) {
                            EXPECT_EQ(one.objectName(), "IDD_322");
                            EXPECT_EQ(Control<QLabel>(one, "IDC_5183")->text(), "Number of Frames in File = 100");
                            EXPECT_EQ(Control<QComboBox>(one, "IDC_1391")->currentText(), "Right Foot");
                            EXPECT_FALSE(Control<QPushButton>(one, "IDC_1693")->isVisible());
                            // The arrow keys step a whole frame within the file; a text that is
                            // no whole number stays for OK to name (it was stepped from 0).
                            auto* start = Control<QLineEdit>(one, "IDC_1076");
                            for (const auto& [typed, key, stepped] :
                                 {std::tuple{"5", Qt::Key_Down, "4"}, std::tuple{" 1e1 ", Qt::Key_Up, "11"},
                                  std::tuple{"100", Qt::Key_Up, "100"}, std::tuple{"1", Qt::Key_Down, "1"},
                                  std::tuple{"12abc", Qt::Key_Up, "12abc"}, std::tuple{"EOF", Qt::Key_Down, "EOF"},
                                  std::tuple{"3,5", Qt::Key_Up, "3,5"}}) {
                              start->setText(typed);
                              QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
                              QApplication::sendEvent(start, &press);
                              EXPECT_EQ(start->text().toStdString(), stepped) << typed;
                            }
                            start->setText("1");
                            Control<QComboBox>(one, "IDC_1391")->setCurrentIndex(1);
                            Control<QLineEdit>(one, "IDC_1075")->setText("EOF");
                            Click(one, "IDC_1");
                          });
               EXPECT_EQ(list->topLevelItem(0)->text(1), "Left Foot");
               EXPECT_EQ(list->topLevelItem(0)->text(3), "100");
               Click(dialog, "IDC_1");
             });
  EXPECT_EQ(model->recomputed.size(), 1u);
  EXPECT_EQ(file->m_SegmentForceAssignments[0].segmentIndex, 2);
}

// Modify on a custom entry: a frame that is not a whole number is refused in the dialog, which stays
// open, and the entry keeps its frames; "1e2" is the whole number it writes.
TEST_F(SegmentAssignmentDialogsTest, ModifyingACustomEntryTakesOnlyWholeFrames) {
  AddRows("Shoe", 3, {SignalTypes::FORCE, SignalTypes::COFP, SignalTypes::FREEMOMENT});
  file->m_SegmentForceAssignments = {CustomEntry("Shoe", 1, 5, 20)};
  QtDocumentDialogs dialogs;
  WithDialog([&] { dialogs.ViewSegmentForceAssignments(); },
             [&](QDialog& dialog) {
               auto* list = Control<QTreeWidget>(dialog, "IDC_1195");
               ASSERT_EQ(list->topLevelItemCount(), 1);
               for (const char* typed : {"12abc", "1e999", "", "99999999999", "2.5", "0"}) {
                 SCOPED_TRACE(typed);
                 ui.boxes.clear();
                 list->topLevelItem(0)->setSelected(true);  // the list is filled again after each edit
                 WithDialog([&] { Click(dialog, "IDC_1033"); },
                            [&](QDialog& custom) {
                              Control<QLineEdit>(custom, "IDC_1076")->setText(typed);
                              Click(custom, "IDC_1");
                              EXPECT_TRUE(custom.isVisible());
                              Click(custom, "IDC_2");
                            });
                 ASSERT_EQ(ui.boxes.size(), 1u);
                 EXPECT_EQ(ui.boxes[0].text.rfind("Error! Start Frame ", 0), 0u) << ui.boxes[0].text;
                 EXPECT_EQ(file->m_SegmentForceAssignments[0].firstFrame, 5);
               }
               ui.boxes.clear();
               list->topLevelItem(0)->setSelected(true);
               WithDialog([&] { Click(dialog, "IDC_1033"); },
                          [&](QDialog& custom) {
                            Control<QLineEdit>(custom, "IDC_1076")->setText(" 1e1 ");
                            Click(custom, "IDC_1");
                          });
               EXPECT_TRUE(ui.boxes.empty());
               EXPECT_EQ(file->m_SegmentForceAssignments[0].firstFrame, 10);
               EXPECT_EQ(file->m_SegmentForceAssignments[0].lastFrame, 20);
               Click(dialog, "IDC_1");
             });
}

// 325 as the command's editor: the pickers by control id, and the automatic box.
TEST_F(SegmentAssignmentDialogsTest, TheCustomDialogEditsTheCommand) {
  AddRows("Shoe", 3, {SignalTypes::FORCE, SignalTypes::COFP});
  kw::dialogs::InstallSegmentAssignmentDialogs();
  CCommandAddCustomForceAndCOP command;
  WithDialog([&] { EXPECT_TRUE(command.EditParameters()); },
             [](QDialog& dialog) {
               EXPECT_EQ(dialog.objectName(), "IDD_325");
               EXPECT_EQ(dialog.windowTitle(), "Add/Modify Segment Assignment to Force");
               auto* automatic = Control<QCheckBox>(dialog, "IDC_1749");
               EXPECT_TRUE(automatic->isChecked());
               EXPECT_FALSE(Control<QComboBox>(dialog, "IDC_1391")->isEnabled());
               automatic->click();
               EXPECT_TRUE(Control<QComboBox>(dialog, "IDC_1391")->isEnabled());
               Control<QComboBox>(dialog, "IDC_1391")->setCurrentIndex(1);  // Left Foot
               Control<QLineEdit>(dialog, "IDC_1076")->setText("3");
               auto* folder = Control<QComboBox>(dialog, "IDC_1029");
               EXPECT_EQ(folder->currentText(), "ORIGINAL");  // the command's default
               EXPECT_EQ(Control<QComboBox>(dialog, "IDC_1030")->count(), 2);  // FP1 and FP2
               const int processed = folder->findText("PROCESSED");
               folder->setCurrentIndex(processed);
               emit folder->activated(processed);
               EXPECT_EQ(Control<QComboBox>(dialog, "IDC_1030")->currentText(), "Shoe");
               Click(dialog, "IDC_1");
             });
  EXPECT_EQ(command.GetValue("AUTO_ASSIGN"), "FALSE");
  EXPECT_EQ(command.GetValue("SEGMENT_NAME"), "LFT");
  EXPECT_EQ(command.GetValue("START_FRAME"), "3");
  EXPECT_EQ(command.GetValue("FORCE_SIGNAL_NAME"), "Shoe");
  kw::pipeline::RemoveCommandDialogs();
}

}  // namespace
