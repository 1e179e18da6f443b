// The metric dialogs on their values: Enter runs the Done checks, the lists and boxes are bound,
// the signal lines and the gait statistics table; Cancel leaves the values as they were.
#include "dialogs/metric_command_dialogs.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

#include "commands/metric/event_duration_metrics.h"
#include "commands/metric/metric_statistics.h"
#include "data/data_table.h"
#include "data/row.h"
#include "dialog_test_support.h"
#include "pipeline/command_dialogs.h"
#include "platform/scripted_user_interface.h"

using namespace kw::metrics;

namespace {

// Points the global g_pDataTable at a table of its own for the length of a test, because the
// dialogs are not handed a table, and collects the message boxes they raise in ui. RHS and RASI
// stand in both files and LTO in one, so the tests can see that lists merge equal names across
// files.
class MetricCommandDialogsTest : public ::testing::Test {
 protected:
  MetricCommandDialogsTest() : previous_(g_pDataTable) {
    g_pDataTable = &table;
    for (const char* file : {"/a.c3d", "/b.c3d"}) {
      EXPECT_TRUE(table.AddSignal(new CRow(file, "RHS", "", SignalTypes::EVENT_LABEL, 0)));
      EXPECT_TRUE(table.AddSignal(new CRow(file, "RASI", "", SignalTypes::TARGET, 0)));
    }
    // Added last but sorted first: LTO becomes row 0 of the event lists and RHS row 1.
    EXPECT_TRUE(table.AddSignal(new CRow("/a.c3d", "LTO", "", SignalTypes::EVENT_LABEL, 0)));
  }
  // Without this the global would point at a destroyed table once the test ends.
  ~MetricCommandDialogsTest() override { g_pDataTable = previous_; }

  // sendEvent delivers the key before it returns, so a refusal box is already in ui.boxes when the
  // caller looks. The key goes to the dialog itself, whichever control has the focus.
  static void PressEnter(QDialog& dialog) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &press);
  }

  CDataTable table;
  kw::platform::ScriptedUserInterface ui;

 private:
  CDataTable* previous_;
};

TEST_F(MetricCommandDialogsTest, EnterRunsTheDoneChecks) {
  MetricTimeBetweenEventsDialogValues values;
  values.metricName = "T";
  // The first function opens the dialog and waits for its result; the second works the controls
  // while it is open. The edit function returns true for OK and false for Cancel.
  WithDialog([&] { EXPECT_TRUE(kw::dialogs::EditMetricTimeBetweenEvents(values, nullptr)); },
             [&](QDialog& d) {
               EXPECT_EQ(d.objectName(), "IDD_278");
               auto* defined = Control<QListWidget>(d, "IDC_1410");
               ASSERT_EQ(defined->count(), 2);  // RHS in both files once, LTO
               // The name is already "T", so the missing event sequence is the one thing wrong
               // here.
               PressEnter(d);
               ASSERT_TRUE(d.isVisible());
               EXPECT_EQ(ui.boxes.back().text, kNeedSequenceMessage);
               defined->setCurrentRow(1);  // RHS (sorted after LTO)
               // Two clicks add the same row twice: a sequence may repeat an event, and RHS to RHS
               // must not be reduced to one entry.
               Control<QPushButton>(d, "IDC_1411")->click();
               Control<QPushButton>(d, "IDC_1411")->click();
               // The sequence is now complete, so the next refusal can be put down to the empty
               // name.
               Control<QLineEdit>(d, "IDC_1186")->setText("");
               PressEnter(d);
               EXPECT_EQ(ui.boxes.back().text, kNeedMetricNameMessage);
               Control<QLineEdit>(d, "IDC_1186")->setText("STRIDE");
               PressEnter(d);
             });
  EXPECT_EQ(values.events.sequence, (std::vector<std::string>{"RHS", "RHS"}));
  EXPECT_EQ(values.metricName, "STRIDE");
  // The test sets no folder, so this is the default.
  EXPECT_EQ(values.metricFolder, "PROCESSED");

  // Real time: the options are hidden.
  values.realTime = true;
  WithDialog([&] { EXPECT_FALSE(kw::dialogs::EditMetricTimeBetweenEvents(values, nullptr)); },
             [](QDialog& d) {
               EXPECT_TRUE(Control<QCheckBox>(d, "IDC_1406")->isHidden());
               Control<QLineEdit>(d, "IDC_1186")->setText("OTHER");
               Control<QPushButton>(d, "IDC_2")->click();
             });
  EXPECT_EQ(values.metricName, "STRIDE");
}

TEST_F(MetricCommandDialogsTest, SimpleMetricBoxes) {
  MetricSimpleDialogValues values;
  values.scriptName = "Metric_Minimum";
  values.x = true;
  WithDialog([&] { EXPECT_TRUE(kw::dialogs::EditMetricSimple(values, nullptr)); },
             [&](QDialog& d) {
               EXPECT_EQ(d.windowTitle(), "Metric_Minimum");
               EXPECT_EQ(Control<QCheckBox>(d, "IDC_5159")->text(), "Compute Minimum of the Minimums");
               // X is on from the values. Adding the other two components makes the set complete,
               // which checks the "All Components" box and clears the single ones, so the command
               // gets ALL_COMPONENTS and not three names.
               Control<QCheckBox>(d, "IDC_1026")->click();
               Control<QCheckBox>(d, "IDC_1027")->click();  // all three: "All Components"
               EXPECT_TRUE(Control<QCheckBox>(d, "IDC_1750")->isChecked());
               EXPECT_FALSE(Control<QCheckBox>(d, "IDC_1025")->isChecked());
               Control<QPushButton>(d, "IDC_1")->click();
               // The name is still empty, so the first OK is refused and the dialog stays open for
               // the second.
               EXPECT_EQ(ui.boxes.back().text, kNeedMetricNameMessage);
               Control<QLineEdit>(d, "IDC_1186")->setText("LOW");
               Control<QCheckBox>(d, "IDC_5159")->setChecked(true);
               Control<QPushButton>(d, "IDC_1")->click();
             });
  EXPECT_EQ(values.Components(), std::vector<std::string>{"ALL_COMPONENTS"});
  EXPECT_TRUE(values.globalExtreme);
}

TEST_F(MetricCommandDialogsTest, SignalLinesAndTheGaitTable) {
  MetricAtEventDialogValues at;
  // Type, name and folder together must match one line of the signal list for the dialog to open
  // on it.
  at.signalType = "TARGET";
  at.signalName = "RASI";
  at.signalFolder = "ORIGINAL";
  at.metricName = "V";
  WithDialog([&] { EXPECT_TRUE(kw::dialogs::EditMetricAtEvent(at, nullptr)); },
             [&](QDialog& d) {
               auto* signal = Control<QComboBox>(d, "IDC_1384");
               // RASI exists in two files but is offered once, since the line names no file.
               ASSERT_EQ(signal->count(), 1);
               EXPECT_EQ(signal->currentText(), "TARGET: RASI   Folder: ORIGINAL");
               PressEnter(d);
               // The signal and metric name are filled in already, which leaves the event as the
               // missing choice.
               EXPECT_EQ(ui.boxes.back().text, kNeedEventMessage);
               Control<QComboBox>(d, "IDC_1028")->setCurrentIndex(0);
               PressEnter(d);
             });
  EXPECT_EQ(at.eventName, "LTO");  // the first event of the table

  SignalStatsDialogValues stats;
  WithDialog([&] { EXPECT_TRUE(kw::dialogs::EditSignalStats(stats, nullptr)); },
             [&](QDialog& d) {
               auto* type = Control<QComboBox>(d, "IDC_1028");
               type->setEditText("NOPE");
               Control<QPushButton>(d, "IDC_1306")->click();
               EXPECT_EQ(ui.boxes.back().text, kEntryNotAddedMessage);
               // The table holds no analog signal, yet this entry is taken. An unknown type such
               // as NOPE is refused, while a typed name need not exist in the table.
               type->setEditText("ANALOG");
               Control<QComboBox>(d, "IDC_1029")->setEditText("ORIGINAL");
               Control<QComboBox>(d, "IDC_1384")->setEditText("EMG");
               Control<QComboBox>(d, "IDC_2070")->setEditText("7");
               Control<QCheckBox>(d, "IDC_2173")->setChecked(true);
               Control<QPushButton>(d, "IDC_1306")->click();
               auto* list = Control<QTreeWidget>(d, "IDC_1486");
               ASSERT_EQ(list->topLevelItemCount(), 1);
               // The box counts components from 1 and the list from 0, so a typed 7 is held as 6.
               EXPECT_EQ(list->topLevelItem(0)->text(3), "6");
               // The change below applies to the current row, so the new row is made current
               // first.
               list->setCurrentItem(list->topLevelItem(0));
               // An empty name refuses the whole change, and the entry read back after OK is still
               // EMG.
               Control<QComboBox>(d, "IDC_1384")->setEditText("");
               Control<QPushButton>(d, "IDC_1033")->click();
               EXPECT_EQ(ui.boxes.back().text, kEntryNotModifiedMessage);
               Control<QPushButton>(d, "IDC_1")->click();
             });
  ASSERT_EQ(stats.entries.size(), 1u);
  EXPECT_EQ(stats.entries[0].name, "EMG");
  EXPECT_TRUE(stats.entries[0].left);

  MetricConvexHullDialogValues hull;
  WithDialog([&] { EXPECT_TRUE(kw::dialogs::EditMetricConvexHull(hull, nullptr)); },
             [](QDialog& d) {
               // Row 0 is LTO; the button then moves it into the hull's sequence.
               Control<QListWidget>(d, "IDC_2252")->setCurrentRow(0);
               Control<QPushButton>(d, "IDC_2253")->click();
               Control<QLineEdit>(d, "IDC_2250")->setText("4");  // accepted unchecked
               Control<QPushButton>(d, "IDC_1")->click();
             });
  EXPECT_EQ(hull.events.sequence, std::vector<std::string>{"LTO"});
  // The dimensions are kept as text, so the typed 4 comes back as a string.
  EXPECT_EQ(hull.dimensions, "4");
}

// A typed component is read by the number rule before the signal is added or modified: the
// refusal names the box and the text, and the list keeps what it had.
TEST_F(MetricCommandDialogsTest, ATypedComponentThatIsNoWholeNumberIsRefused) {
  SignalStatsDialogValues stats;
  WithDialog([&] { EXPECT_TRUE(kw::dialogs::EditSignalStats(stats, nullptr)); },
             [&](QDialog& d) {
               Control<QComboBox>(d, "IDC_1028")->setEditText("ANALOG");
               Control<QComboBox>(d, "IDC_1029")->setEditText("ORIGINAL");
               Control<QComboBox>(d, "IDC_1384")->setEditText("EMG");
               auto* component = Control<QComboBox>(d, "IDC_2070");
               auto* list = Control<QTreeWidget>(d, "IDC_1486");
               // Each text fails in its own way: a decimal comma, a trailing letter, a hex prefix,
               // a word that some number parsers accept, a component below the first, a number
               // beyond 32 bits, and nothing at all. A 0 let through would be stored as -1.
               for (const char* typed : {"1,5", "2a", "0x10", "nan", "0", "99999999999", ""}) {
                 // Adds the typed text to a failure report, since the same checks run for each
                 // entry.
                 SCOPED_TRACE(typed);
                 // Emptied on each pass so that a count of 1 means this click raised exactly one
                 // box.
                 ui.boxes.clear();
                 component->setEditText(typed);
                 Control<QPushButton>(d, "IDC_1306")->click();
                 ASSERT_EQ(ui.boxes.size(), 1u);
                 // rfind with position 0 tests for a prefix, so the rest of the message may vary.
                 // The empty text has a message of its own because there is nothing to quote.
                 EXPECT_EQ(ui.boxes[0].text.rfind(*typed ? std::string("Error! Signal Component holds \"") + typed + "\", "
                                                         : std::string("Error! Signal Component is empty"), 0),
                           0u) << ui.boxes[0].text;
                 EXPECT_EQ(list->topLevelItemCount(), 0);
               }
               // The same dialog then accepts a good number, so the refusals have left nothing
               // behind that blocks it.
               component->setEditText("7");
               Control<QPushButton>(d, "IDC_1306")->click();
               ASSERT_EQ(list->topLevelItemCount(), 1);
               list->setCurrentItem(list->topLevelItem(0));
               // A parser that stopped at the comma would read 3 and store 2; the row must keep
               // its 6.
               component->setEditText("3,5");
               Control<QPushButton>(d, "IDC_1033")->click();
               EXPECT_EQ(list->topLevelItem(0)->text(3), "6");
               Control<QPushButton>(d, "IDC_1")->click();
             });
  ASSERT_EQ(stats.entries.size(), 1u);
  EXPECT_EQ(stats.entries[0].component, 6);
}

// The commands open their dialogs through the installed seam: OK writes the values back into the
// command's text, Cancel leaves the text as it was.
TEST_F(MetricCommandDialogsTest, CommandsEditThroughTheirDialogs) {
  // The commands find their dialogs through this installation, which outlasts the command objects
  // and is taken back at the end of the test.
  kw::dialogs::InstallMetricCommandDialogs();
  CCommandMetricMean mean;
  WithDialog([&] { EXPECT_TRUE(mean.EditParameters()); },
             [](QDialog& d) {
               EXPECT_EQ(d.objectName(), "IDD_333");
               Control<QLineEdit>(d, "IDC_1186")->setText("AVG");
               Control<QPushButton>(d, "IDC_1")->click();
             });
  EXPECT_EQ(mean.GetValue("METRIC_NAME"), "AVG");
  // The newline in the search text makes sure the value ends there: AVG2 would not match.
  EXPECT_NE(mean.GetScriptText().find("METRIC_NAME=AVG\n"), std::string::npos) << mean.GetScriptText();

  CCommandMetricTimeBetweenEvents time;
  // Comparing the whole script text catches a change to any parameter, not just to the name typed
  // before Cancel.
  const std::string before = time.GetScriptText();
  WithDialog([&] { EXPECT_FALSE(time.EditParameters()); },
             [](QDialog& d) {
               EXPECT_EQ(d.objectName(), "IDD_278");
               Control<QLineEdit>(d, "IDC_1186")->setText("OTHER");
               Control<QPushButton>(d, "IDC_2")->click();
             });
  EXPECT_EQ(time.GetScriptText(), before);
  // The checks above are EXPECT and not ASSERT, so a failed one still reaches this call and later
  // tests do not inherit the installed dialogs.
  kw::pipeline::RemoveCommandDialogs();
}

}  // namespace
