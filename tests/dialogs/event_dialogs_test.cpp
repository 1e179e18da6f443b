// The event command dialogs offscreen, opened from the commands' editors: OK writes the edited
// parameters into the script text, Cancel leaves it byte for byte; the rules each dialog adds
// (hidden rows, list refusals, frame and time checks, the picker, the signal list).
#include "dialogs/event_dialogs.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

#include "commands/event_creation/event_between.h"
#include "commands/event_creation/event_detection.h"
#include "commands/event_creation/explicit_event.h"
#include "commands/event_creation/onset_event.h"
#include "commands/event_management/event_copy.h"
#include "data/data_table.h"
#include "data/row.h"
#include "dialog_test_support.h"
#include "pipeline/command_dialogs.h"
#include "pipeline/parameter_numbers.h"
#include "platform/scripted_user_interface.h"

namespace {

// Callers end the line with a newline, so that "/FRAME_OFFSET=3" cannot be satisfied by a value
// such as 30.
bool Has(const std::string& text, const std::string& line) { return text.find(line) != std::string::npos; }

// Clicks the Edit button; the value editor it opens must show the text, and is cancelled.
void CancelValueEditor(QDialog& dialog, const char* button, const QString& expected) {
  // The timer has to be set before the click, because the click opens a nested modal loop and
  // returns only when the editor has closed. The flag shows afterwards that the editor really came
  // up.
  bool opened = false;
  QTimer::singleShot(0, [&] {
    auto* editor = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(editor, nullptr);
    // The outer dialog is modal too, so finding it here would mean that no editor had opened on
    // top of it.
    ASSERT_NE(editor, &dialog);
    opened = true;
    auto* value = editor->findChild<QPlainTextEdit*>();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->toPlainText(), expected);
    // Changes the text before cancelling, so the caller can check that the change does not reach
    // its own field.
    value->setPlainText("changed");
    editor->reject();
  });
  Click(dialog, button);
  EXPECT_TRUE(opened);
}

// Fills a table of its own with two files and makes it the global one. RHS and RASI are in both
// files, LHS, " lhs " and RTO in one each. That gives four distinct event names as written, but
// three once trimmed and upper-cased, which is how the tests tell the two kinds of list apart.
class EventDialogsTest : public ::testing::Test {
 protected:
  EventDialogsTest() : previous_(g_pDataTable) {
    g_pDataTable = &table;
    for (const char* file : {"/a.c3d", "/b.c3d"}) {
      EXPECT_TRUE(table.AddSignal(new CRow(file, "RHS", "", SignalTypes::EVENT_LABEL, 0)));
      EXPECT_TRUE(table.AddSignal(new CRow(file, "RASI", "", SignalTypes::TARGET, 0)));
    }
    EXPECT_TRUE(table.AddSignal(new CRow("/a.c3d", "LHS", "", SignalTypes::EVENT_LABEL, 0)));
    EXPECT_TRUE(table.AddSignal(new CRow("/b.c3d", " lhs ", "", SignalTypes::EVENT_LABEL, 0)));
    EXPECT_TRUE(table.AddSignal(new CRow("/b.c3d", "RTO", "", SignalTypes::EVENT_LABEL, 0)));
    kw::dialogs::InstallEventCommandDialogs();
  }
  ~EventDialogsTest() override {
    // Runs before the members are destroyed, so the global pointer leaves this table while it
    // still exists.
    kw::pipeline::RemoveCommandDialogs();
    g_pDataTable = previous_;
  }
  static QListWidget* List(QDialog& d, const char* name) { return Control<QListWidget>(d, name); }
  // The exact match respects letter case and spaces, so "RHS" cannot pick a near variant.
  // Selecting comes first because the add buttons work on the current item.
  static void SelectItem(QListWidget* list, const char* text) {
    const auto found = list->findItems(text, Qt::MatchExactly);
    ASSERT_FALSE(found.isEmpty()) << text;
    list->setCurrentItem(found.front());
  }

  CDataTable table;
  kw::platform::ScriptedUserInterface ui;

 private:
  CDataTable* previous_;
};

}  // namespace

TEST_F(EventDialogsTest, EventCommandDialogWritesTheParametersBack) {
  CCommandEventThreshold threshold;
  threshold.SetValue("RESULT_NAME", "ON");
  // The separate component flags are shown as one text: X and Z set, Y not, gives "X+Z".
  threshold.SetValue("SELECT_X", "TRUE");
  threshold.SetValue("SELECT_Z", "TRUE");
  threshold.RefreshScriptText();
  WithDialog([&] { EXPECT_TRUE(threshold.EditParameters()); }, [&](QDialog& d) {
    EXPECT_EQ(d.objectName(), "IDD_480");
    EXPECT_EQ(d.windowTitle(), "Event_Threshold");
    EXPECT_EQ(Text(d, "IDC_1747"), "X+Z");
    EXPECT_EQ(Control<QLabel>(d, "IDC_5295")->text(), "Event_Name");
    // Defined events once each, case kept apart: LHS, " lhs ", RHS, RTO.
    QListWidget* defined = List(d, "IDC_1410");
    EXPECT_EQ(defined->count(), 4);
    EXPECT_FALSE(List(d, "IDC_1420")->isEnabled());  // no sequence yet
    SelectItem(defined, "RHS");
    Click(d, "IDC_1411");
    // The same event may stand in the sequence more than once, so the second click adds a second
    // entry.
    Click(d, "IDC_1411");
    EXPECT_EQ(List(d, "IDC_1413")->count(), 2);
    EXPECT_TRUE(List(d, "IDC_1420")->isEnabled());
    Click(d, "IDC_1415");  // RHS is in the sequence
    EXPECT_EQ(ui.boxes.back().text, "Cannot add to exclude list, it is already in the include event sequence list!");
    // RTO is not in the sequence, so the exclude list takes it where RHS was refused. It may also
    // enter the subsequence, because that list does not clash with the excluded one.
    SelectItem(defined, "RTO");
    Click(d, "IDC_1415");
    Click(d, "IDC_1418");  // the subsequence takes from the same defined list
    EXPECT_EQ(List(d, "IDC_1420")->count(), 1);
    // The double plus is kept as typed and comes back as "X++Y" in the script text, with the empty
    // place between the signs.
    Control<QLineEdit>(d, "IDC_1747")->setText("X++Y");
    Control<QLineEdit>(d, "IDC_1748")->setText("0.5*MAX");
    Control<QCheckBox>(d, "IDC_1427")->setChecked(true);
    // An empty result name is refused with a message, and the dialog keeps the other edits, so the
    // second OK needs just the name.
    Control<QLineEdit>(d, "IDC_1081")->setText("");
    Click(d, "IDC_1");
    ASSERT_TRUE(d.isVisible());
    EXPECT_EQ(ui.boxes.back().text, "You must enter a resulting Event name!");
    Control<QLineEdit>(d, "IDC_1081")->setText("CROSS");
    Click(d, "IDC_1");
  });
  const std::string text = threshold.GetScriptText();
  // The first entry leaves out the parameter's name and checks its value alone; the others check
  // the whole line.
  for (const char* line : {"=CROSS\n", "/SIGNAL_COMPONENTS=X++Y\n", "/THRESHOLD=0.5*MAX\n",
                           "/EVENT_SEQUENCE=RHS+RHS\n", "/EXCLUDE_EVENTS=RTO\n", "/EVENT_SUBSEQUENCE=RTO\n",
                           "/ON_ASCENT=TRUE\n", "/ON_DESCENT=FALSE\n"})
    EXPECT_TRUE(Has(text, line)) << line << "\n" << text;
  // After OK the components live in SIGNAL_COMPONENTS. The old flag is cleared, so the command
  // does not hold the choice in two forms.
  EXPECT_FALSE(threshold.GetBoolValue("SELECT_X"));

  // Cancel leaves the text as it was.
  const std::string before = threshold.GetScriptText();
  WithDialog([&] { EXPECT_FALSE(threshold.EditParameters()); }, [](QDialog& d) {
    // Edits a field before cancelling, so the comparison below would notice a value written too
    // early.
    Control<QLineEdit>(d, "IDC_1081")->setText("OTHER");
    Click(d, "IDC_2");
  });
  EXPECT_EQ(threshold.GetScriptText(), before);
}

TEST_F(EventDialogsTest, EventCommandDialogHidesWhatTheCommandLacks) {
  // Each flag says whether one group of controls should show for that command. Event_Maximum, for
  // example, has a window and an instance but neither a threshold nor the check boxes.
  struct Case {
    const char* command;
    bool window, instance, threshold, checks;
  } cases[] = {{"Event_Global_Minimum", false, false, false, false},
               {"Event_Maximum", true, true, false, false},
               {"Event_Threshold", true, true, true, true},
               {"Metric_Time_Of_Global_Maximum_From_Event", false, false, false, false}};
  for (const Case& c : cases) {
    EventCommandDialogValues values;
    values.commandName = c.command;
    // Opens the dialog straight from a values object with nothing but the command name set, so
    // what is hidden follows from that name. The call returns false because the dialog is
    // cancelled.
    WithDialog([&] { EXPECT_FALSE(kw::dialogs::EditEventCommand(values, nullptr)); }, [&](QDialog& d) {
      EXPECT_EQ(!Control<QLineEdit>(d, "IDC_5292")->isHidden(), c.window) << c.command;
      EXPECT_EQ(!Control<QLineEdit>(d, "IDC_1622")->isHidden(), c.instance) << c.command;
      EXPECT_EQ(!Control<QLineEdit>(d, "IDC_1748")->isHidden(), c.threshold) << c.command;
      EXPECT_EQ(!Control<QCheckBox>(d, "IDC_1427")->isHidden(), c.checks) << c.command;
      EXPECT_FALSE(Control<QLineEdit>(d, "IDC_1183")->isHidden());
      Click(d, "IDC_2");
    });
  }
  // An empty item before the first plus is kept and holds its place; nothing is added after a
  // trailing plus, so "X+" is one item.
  EXPECT_EQ(EventCommandDialogValues::SplitComponents("+X"), (std::vector<std::string>{"", "X"}));
  EXPECT_EQ(EventCommandDialogValues::SplitComponents("X+"), std::vector<std::string>{"X"});
}

// The components the dialog's field takes are the ones the command reads after OK: a component
// written with a signed exponent is the one number it is, wherever it stands in the list.
TEST_F(EventDialogsTest, TheComponentsTheDialogTookAreTheOnesTheCommandReads) {
  // X, Y and Z read as 0, 1 and 2, and a number stands for itself. The plus inside an exponent
  // does not separate items: "X+0.02e+02" is X and 2, giving {0, 2}, while "0.01E+02+Y+Z" is 1, Y
  // and Z, giving {1, 1, 2}.
  const struct {
    const char* typed;
    std::vector<int32_t> read;
  } cases[] = {{"0.02e+02", {2}}, {"X+0.02e+02", {0, 2}}, {"0.01E+02+Y+Z", {1, 1, 2}}, {" 1 + Z ", {1, 2}},
               {"X+0.2e+01+Y", {0, 2, 1}}};
  for (const auto& c : cases) {
    CCommandEventThreshold threshold;
    // Name and threshold are filled in beforehand, so a refusal of OK points to the component
    // text.
    threshold.SetValue("RESULT_NAME", "ON");
    threshold.SetValue("THRESHOLD", "10");
    threshold.RefreshScriptText();
    WithDialog([&] { EXPECT_TRUE(threshold.EditParameters()); }, [&](QDialog& d) {
      Control<QLineEdit>(d, "IDC_1747")->setText(c.typed);
      Click(d, "IDC_1");
      // A refused text is reported with the dialog's own message, and the dialog is then cancelled
      // so that the remaining cases still run.
      if (d.isVisible() && !ui.boxes.empty()) ADD_FAILURE() << ui.boxes.back().text;
      if (d.isVisible()) Click(d, "IDC_2");
    });
    std::vector<int32_t> read;
    // Reads the parameter back in two steps, splitting the list and then turning each item into
    // its index, so a wrong split shows as a wrong count or value.
    for (const std::string& item : threshold.ListValue("SIGNAL_COMPONENTS")) read.push_back(kw::pipeline::ComponentOf(item));
    EXPECT_EQ(read, c.read) << c.typed << " became " << threshold.GetValue("SIGNAL_COMPONENTS");
  }
}

TEST_F(EventDialogsTest, CopyEventLabelNormalisesAndShowsPerCaller) {
  CCommandEventCopy copy;
  // Lower case on purpose: the dialog has to find it as RHS in its upper-cased list.
  copy.SetValue("EVENT_NAME", "rhs");
  copy.RefreshScriptText();
  WithDialog([&] { EXPECT_TRUE(copy.EditParameters()); }, [&](QDialog& d) {
    EXPECT_EQ(d.objectName(), "IDD_222");
    auto* combo = Control<QComboBox>(d, "IDC_1028");
    EXPECT_EQ(combo->count(), 3);  // LHS, RHS, RTO: upper-cased, trimmed, once
    EXPECT_EQ(combo->currentText(), "RHS");
    EXPECT_EQ(List(d, "IDC_1410")->count(), 3);
    EXPECT_FALSE(Control<QLineEdit>(d, "IDC_1185")->isHidden());
    // The new name gets the same treatment as the listed ones: the spaces go and the letters are
    // raised, giving RHS_LATE.
    Control<QLineEdit>(d, "IDC_1081")->setText(" rhs_late ");
    Control<QLineEdit>(d, "IDC_1183")->setText("3");
    // Above the upper limit of 32768, so OK names the field and the value and stays open; 2 is
    // then accepted.
    Control<QLineEdit>(d, "IDC_5212")->setText("40000");
    Click(d, "IDC_1");
    ASSERT_TRUE(d.isVisible());
    EXPECT_EQ(ui.boxes.back().text, "Error! Range Instance holds \"40000\", which is above 32768; nothing was changed.");
    Control<QLineEdit>(d, "IDC_5212")->setText("2");
    Click(d, "IDC_1");
  });
  const std::string text = copy.GetScriptText();
  for (const char* line : {"/EVENT_NAME=RHS\n", "/NEW_EVENT_NAME=RHS_LATE\n", "/FRAME_OFFSET=3\n", "/RANGE_INSTANCE=2\n"})
    EXPECT_TRUE(Has(text, line)) << line << "\n" << text;

  CCommandEventBetween between;
  // This command's dialog hides the percent field. The value has to survive in the hidden control,
  // or an edit of something else would lose it.
  between.SetValue("PERCENT_OFFSET", "50");
  between.RefreshScriptText();
  const std::string before = between.GetScriptText();
  WithDialog([&] { EXPECT_FALSE(between.EditParameters()); }, [](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), "Create Event Within an Event Sequence");
    EXPECT_TRUE(Control<QComboBox>(d, "IDC_1028")->isHidden());
    // isVisibleTo also notices a hidden parent, and it answers as if the dialog itself were shown;
    // isHidden looks at the control alone.
    EXPECT_FALSE(Control<QLineEdit>(d, "IDC_1622")->isVisibleTo(&d));
    EXPECT_TRUE(Control<QLineEdit>(d, "IDC_1185")->isHidden());  // kept as it was
    EXPECT_EQ(Text(d, "IDC_1185"), "50");
    Click(d, "IDC_2");
  });
  EXPECT_EQ(between.GetScriptText(), before);

  // The Edit Events copy: only the given event, no range controls, instance labels kept.
  CopyEventDialogValues values;
  values.eventName = "LHS";
  // With this off the combo offers just the event handed in, although the table holds more.
  values.fillEventsFromWorkspace = false;
  values.showSequenceControls = false;
  WithDialog([&] { EXPECT_FALSE(kw::dialogs::EditCopyEventLabel(values, nullptr)); }, [](QDialog& d) {
    EXPECT_EQ(Control<QComboBox>(d, "IDC_1028")->count(), 1);
    // Accepts either way of hiding the list, by itself or through a hidden parent.
    EXPECT_TRUE(List(d, "IDC_1413")->isHidden() || !List(d, "IDC_1413")->isVisibleTo(&d));
    EXPECT_TRUE(Control<QLineEdit>(d, "IDC_1622")->isHidden());
    EXPECT_FALSE(Control<QLabel>(d, "IDC_5265")->isHidden());
    Click(d, "IDC_2");
  });
}

TEST_F(EventDialogsTest, ExplicitEventKeepsFrameOrTimeAndChecksThem) {
  CCommandEventExplicit command;
  command.SetValue("EVENT_NAME", "MARK");
  // A fraction on purpose. The first OK warns, writes 3 into the field and keeps the dialog open,
  // so the user sees the corrected frame before the second OK accepts it.
  command.SetValue("FRAME", "2.5");
  command.RefreshScriptText();
  WithDialog([&] { EXPECT_TRUE(command.EditParameters()); }, [&](QDialog& d) {
    auto* frame = Control<QCheckBox>(d, "IDC_1884");
    auto* time = Control<QCheckBox>(d, "IDC_1885");
    EXPECT_TRUE(frame->isChecked());
    // Frame and time exclude each other: while the frame is chosen, the time field is disabled.
    EXPECT_FALSE(Control<QLineEdit>(d, "IDC_1422")->isEnabled());
    frame->click();  // a click on the chosen box keeps it chosen
    EXPECT_TRUE(frame->isChecked());
    EXPECT_FALSE(time->isChecked());
    Click(d, "IDC_1");
    ASSERT_TRUE(d.isVisible());
    EXPECT_EQ(ui.boxes.back().text, "Warning! Frame = 2.500000 will be rounded to 3");
    EXPECT_EQ(Text(d, "IDC_1420"), "3");
    Click(d, "IDC_1");  // accepted now
  });
  EXPECT_EQ(command.GetValue("FRAME"), "3");
  EXPECT_EQ(command.GetValue("TIME"), "");

  // Frames are rounded first and then raised to at least 1: 0.4 becomes 0 and then 1, and -1.5
  // becomes -2, half away from zero, and then 1. The word EOF passes unchanged. Times are not
  // rounded, so 1.25 stands, but a negative one is refused.
  struct Case {
    bool frame;
    const char* text;
    const char* warning;
    const char* corrected;
  } cases[] = {{true, "0.4", "Warning! Frame = 0 is less than 1; it will be set to 1", "1"},
               {true, "-1.5", "Warning! Frame = -2 is less than 1; it will be set to 1", "1"},
               {true, "EOF", "", "EOF"},
               {false, "-0.1", "Warning! Time= -0.100000 is less than 0", ""},
               {false, "1.25", "", ""}};
  for (const Case& c : cases) {
    ExplicitEventDialogValues values;
    (c.frame ? values.frameText : values.timeText) = c.text;
    // An empty return means accepted; any other text is the warning to show.
    EXPECT_EQ(values.Accept(c.frame), c.warning) << c.text;
    if (c.frame) EXPECT_EQ(values.frameText, c.corrected) << c.text;
    // The field that was not chosen has to end up empty, so a command never holds both a frame and
    // a time.
    EXPECT_TRUE((c.frame ? values.timeText : values.frameText).empty());
  }
}

TEST_F(EventDialogsTest, OnsetThresholdPickerAndGaitDialogs) {
  CCommandEventOnset onset;
  // No file defines this event. The combo still has to offer it, since otherwise OK would replace
  // the command's value with another one.
  onset.SetValue("START_AT_EVENT", "xyz");
  onset.RefreshScriptText();
  WithDialog([&] { EXPECT_TRUE(onset.EditParameters()); }, [&](QDialog& d) {
    auto* start = Control<QComboBox>(d, "IDC_1028");
    EXPECT_EQ(start->count(), 4);  // LHS, RHS, RTO and the handed-in xyz
    EXPECT_EQ(start->currentText(), "xyz");
    Control<QLineEdit>(d, "IDC_1423")->setText("12");
    // The Edit button opens the value editor with the typed text; Cancel keeps it.
    CancelValueEditor(d, "IDC_5276", "12");
    EXPECT_EQ(Text(d, "IDC_1423"), "12");
    // The frame window has a lower limit of 1, so 0 is refused and 4 accepted; the threshold typed
    // earlier stays through the refusal.
    Control<QLineEdit>(d, "IDC_1422")->setText("0");
    Click(d, "IDC_1");
    EXPECT_EQ(ui.boxes.back().text, "Error! Frame Window holds \"0\", which is below 1; nothing was changed.");
    Control<QLineEdit>(d, "IDC_1422")->setText("4");
    Click(d, "IDC_1");
  });
  EXPECT_EQ(onset.GetValue("THRESHOLD"), "12");
  EXPECT_EQ(onset.GetValue("START_AT_EVENT"), "xyz");

  CCommandEventThreshold threshold;
  // Type, folder and name together form the picker's text, here "TARGET::ORIGINAL::RASI".
  threshold.SetValue("SIGNAL_TYPES", "TARGET");
  threshold.SetValue("SIGNAL_FOLDER", "ORIGINAL");
  threshold.SetValue("SIGNAL_NAMES", "RASI");
  threshold.RefreshScriptText();
  // Calls EditParametersDialog, not the EditParameters used above: for the same command it opens a
  // dialog with a single signal picker.
  WithDialog([&] { EXPECT_TRUE(threshold.EditParametersDialog()); }, [&](QDialog& d) {
    auto* picker = Control<QComboBox>(d, "IDC_2055");
    EXPECT_EQ(picker->findText("TARGET::ORIGINAL::RASI"), picker->currentIndex());
    EXPECT_GE(picker->count(), 2 * 2);  // once per file
    picker->setEditText("RASI");
    Click(d, "IDC_1");
    ASSERT_TRUE(d.isVisible()) << "a picker text without two separators keeps the dialog open";
    EXPECT_EQ(ui.boxes.back().text, kPickerNeedsSeparators);
    // The signal is not in the table, yet the text is taken because it has both separators. OK
    // splits it at them into the three signal parameters checked below.
    picker->setEditText("DERIVED::PROCESSED::SPEED");
    // The threshold the command was placed with is empty: no number, so OK is refused until one is given.
    Click(d, "IDC_1");
    ASSERT_TRUE(d.isVisible());
    EXPECT_EQ(ui.boxes.back().text, "Error! Threshold is empty, and a number is needed; nothing was changed.");
    Control<QLineEdit>(d, "IDC_1423")->setText("5");
    Click(d, "IDC_1");
  });
  EXPECT_EQ(threshold.GetValue("THRESHOLD"), "5");
  EXPECT_EQ(threshold.GetValue("SIGNAL_TYPES"), "DERIVED");
  EXPECT_EQ(threshold.GetValue("SIGNAL_FOLDER"), "PROCESSED");
  EXPECT_EQ(threshold.GetValue("SIGNAL_NAMES"), "SPEED");

  // Uses one values object for both runs: real time hides a check box and the click sets selectZ,
  // then the second run, with real time off, changes the frame window.
  GaitLabelsDialogValues gait;
  gait.realTime = true;
  WithDialog([&] { EXPECT_TRUE(kw::dialogs::EditGaitLabels(gait, nullptr)); }, [](QDialog& d) {
    EXPECT_EQ(d.objectName(), "IDD_272");
    EXPECT_TRUE(Control<QCheckBox>(d, "IDC_1425")->isHidden());
    Click(d, "IDC_1024");
    Click(d, "IDC_1");
  });
  EXPECT_TRUE(gait.selectZ);
  gait.realTime = false;
  WithDialog([&] { EXPECT_TRUE(kw::dialogs::EditGaitLabels(gait, nullptr)); }, [](QDialog& d) {
    Control<QLineEdit>(d, "IDC_1422")->setText("99999");  // beyond the step buttons, accepted
    Click(d, "IDC_1");
  });
  EXPECT_EQ(gait.frameWindow, 99999);
}

TEST_F(EventDialogsTest, RenameEventHandsBackTheTextAsTyped) {
  RenameEventValues values;
  values.oldName = "RHS";
  WithDialog([&] { EXPECT_TRUE(kw::dialogs::EditRenameEvent(values, nullptr)); }, [](QDialog& d) {
    EXPECT_EQ(d.objectName(), "IDD_167");
    EXPECT_EQ(Control<QLabel>(d, "IDC_1235")->text(), "RHS");
    // The spaces are typed on purpose. This dialog returns the name untouched, unlike the copy
    // dialog, which trims and upper-cases it.
    Control<QLineEdit>(d, "IDC_1081")->setText(" Heel ");
    Click(d, "IDC_1");
  });
  EXPECT_EQ(values.newName, " Heel ");
}

TEST_F(EventDialogsTest, GlobalMeanSignalListAndPoints) {
  GlobalMeanDialogValues values;
  CSignalOutputSpec spec;
  spec.type = SignalTypes::TARGET;
  spec.folder = "ORIGINAL";
  spec.name = "RASI";
  spec.components.SetNames({"X"});
  spec.eventSequence = {"RHS", "RTO"};
  values.selections = {spec};
  WithDialog([&] { EXPECT_TRUE(kw::dialogs::EditGlobalMean(values, nullptr)); }, [&](QDialog& d) {
    auto* list = Control<QTreeWidget>(d, "IDC_1486");
    ASSERT_EQ(list->topLevelItemCount(), 1);
    // Column 4 shows the event sequence as one text, its names joined with a plus.
    EXPECT_EQ(list->topLevelItem(0)->text(4), "RHS+RTO");
    // A type the boxes do not know: Add does nothing and Modify refuses.
    auto* type = Control<QComboBox>(d, "IDC_1028");
    type->setEditText("NO_SUCH_TYPE");
    // Qt emits textEdited for typing but not for text set by code, so the signal is sent by hand
    // to let the dialog react as it does to a user.
    emit type->lineEdit()->textEdited("NO_SUCH_TYPE");
    Click(d, "IDC_1306");
    EXPECT_EQ(list->topLevelItemCount(), 1);
    // Modify works on the current row, so one is selected first; the refusal then comes from the
    // incomplete signal choice.
    list->setCurrentItem(list->topLevelItem(0));
    Click(d, "IDC_1033");
    EXPECT_EQ(ui.boxes.back().text, "Signal selection is not complete, item not modified!");
    // Three points are the least allowed, so 2 is refused; after the correction to 51 the same
    // dialog goes on.
    Control<QLineEdit>(d, "IDC_1746")->setText("2");
    Click(d, "IDC_1");
    ASSERT_TRUE(d.isVisible());
    EXPECT_EQ(ui.boxes.back().text, "Error! Frames to Normalize to holds \"2\", which is below 3; nothing was changed.");
    Control<QLineEdit>(d, "IDC_1746")->setText("51");
    // Removes the selected row. OK accepts the empty list, and the caller gets no selections back
    // but does get the new number of points.
    Click(d, "IDC_1194");
    EXPECT_EQ(list->topLevelItemCount(), 0);
    Click(d, "IDC_1");
  });
  EXPECT_TRUE(values.selections.empty());
  EXPECT_EQ(values.points, 51);
}
