// The signal commands' dialogs opened by the commands' EditParameters through the installed
// dialogs: controls found by id, OK writes the script text the values give, Cancel leaves it
// byte-identical, Enter runs the same checks as the accept button, refusals keep the dialog open.
#include "dialogs/signal_command_dialogs.h"

#include "dialogs/command_form.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGridLayout>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeWidget>

#include "commands/signal_filter/window_filters.h"
#include "commands/signal_math/per_signal_math.h"
#include "core/text_catalogue.h"
#include "data/data_table.h"
#include "data/row.h"
#include "dialog_test_support.h"
#include "pipeline/command_dialogs.h"
#include "pipeline/parameter_numbers.h"
#include "platform/scripted_user_interface.h"

namespace {

// Runs the signal commands' EditParameters against real dialog widgets and checks what the open
// dialog shows and what the command holds afterwards. The tests set a command up, then give
// WithDialog two callables: one calls EditParameters and checks its result, the other receives the
// open dialog, edits controls by id and ends it by a button or Enter. The fixture installs the
// dialogs before a test body and removes them after it, while its scripted interface records
// message boxes and answers folder prompts. The last test needs no fixture: it builds the
// cascade's boxes directly over a small table.
class SignalCommandDialogsTest : public ::testing::Test {
 protected:
  SignalCommandDialogsTest() {
    CreateTextCatalogue();
    kw::dialogs::InstallSignalCommandDialogs();
  }
  ~SignalCommandDialogsTest() override { kw::pipeline::RemoveCommandDialogs(); }

  // The text the command has after the values are written back (what OK must give).
  template <class Command, class Values>
  static std::string Expected(const Command& command, const Values& values,
                              void (*write)(Command&, const Values&)) {
    // Works on a fresh instance, so the command under test is only read. Its state travels as
    // script text, and the write function then puts the values on top. The static_cast relies on
    // CreateInstance giving an object that really is a Command.
    std::unique_ptr<CCommandBase> copy = command.CreateInstance();
    auto& typed = static_cast<Command&>(*copy);
    std::string text = command.GetScriptText();
    ParseCommandText(text, typed);
    write(typed, values);
    return typed.GetScriptText();
  }

  // Sends the key straight to the dialog, whichever control has the focus. sendEvent delivers
  // before it returns, so the next line can already check whether the dialog accepted or refused,
  // and the event may live on the stack.
  static void PressEnter(QDialog& dialog) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &press);
  }

  // A new one comes with each test, because the framework builds the fixture afresh, so boxes
  // starts empty. Within one test it gathers the messages of all dialogs opened there, in order.
  kw::platform::ScriptedUserInterface ui;
};

// Two rounds on one command: the first edits a field and cancels, the second is refused once,
// corrected and then accepted.
TEST_F(SignalCommandDialogsTest, LowpassOkCancelAndEnter) {
  CCommandLowpassFilter command;
  std::string text = "Lowpass_Filter\n/SIGNAL_NAMES=S\n/FREQUENCY_CUTOFF=6+8\n/FILTER_CLASS=critically_damped\n;\n";
  ParseCommandText(text, command);
  // Read back from the command and not compared with the literal above, since parsing can change
  // the spelling: critically_damped is CRITICALLY_DAMPED in the checks below.
  const std::string before = command.GetScriptText();
  WithDialog([&] { EXPECT_FALSE(command.EditParameters()); },
             [](QDialog& d) {
               Control<QLineEdit>(d, "IDC_1467")->setText("12");
               Control<QPushButton>(d, "IDC_2")->click();
             });
  EXPECT_EQ(command.GetScriptText(), before);

  // Enter with a field that is not an integer: refused like Done, the dialog stays open.
  CutoffFilterDialogValues expected = ReadCutoffFilterDialogValues(command);
  WithDialog([&] { EXPECT_TRUE(command.EditParameters()); },
             [&](QDialog& d) {
               EXPECT_EQ(d.objectName(), "IDD_284");
               EXPECT_EQ(d.windowTitle(), "Lowpass Filter Signals");
               EXPECT_EQ(Control<QComboBox>(d, "IDC_1028")->currentText(), "CRITICALLY_DAMPED");
               // The command holds the list 6+8 but the field shows just its first number. Because
               // this field is not edited, OK must not cut the list down to 6.
               EXPECT_EQ(Control<QLineEdit>(d, "IDC_1467")->text(), "6");
               Control<QLineEdit>(d, "IDC_1468")->setText("two");
               PressEnter(d);
               // Still being visible is the proof of the refusal. A failed ASSERT leaves only this
               // lambda, so the edits below it would be skipped while the test body goes on once
               // WithDialog returns.
               ASSERT_TRUE(d.isVisible());
               // Exactly one box also shows that the cancelled round before raised none, as both
               // rounds share ui.
               ASSERT_EQ(ui.boxes.size(), 1u);
               EXPECT_EQ(ui.boxes[0].text, "Error! # Samples Reflected holds \"two\", which is not a number; nothing was changed.");
               Control<QLineEdit>(d, "IDC_1468")->setText("0");  // typed values below the steps are kept
               Control<QLineEdit>(d, "IDC_1471")->setText("32767");
               Control<QToolButton>(*Control<QWidget>(d, "IDC_2110"), "up")->click();  // stays at the top
               PressEnter(d);
             });
  // These values were read before the dialog opened, so just the two fields edited in it are
  // brought up to date here. The refused "two" must leave no trace.
  expected.numberReflected = 0;
  expected.passes = 32767;
  EXPECT_EQ(command.GetScriptText(), Expected<CCommandBase>(command, expected, WriteCutoffFilterDialogValues));
  EXPECT_EQ(command.GetValue("FREQUENCY_CUTOFF"), "6+8");  // not changed: the list stays
  EXPECT_EQ(command.GetValue("FILTER_CLASS"), "CRITICALLY_DAMPED");
}

// A cut-off the dialog's field takes is the cut-off the command reads after OK, to the float the field
// holds: not the six digits of "%.6g" (12.345678 ran as 12.3457, 1234567 as 1234570).
TEST_F(SignalCommandDialogsTest, TheCutoffTheDialogTookIsTheOneTheCommandReads) {
  // 12.345678 and 1234567 need more than six digits, 0.1 has no exact binary form, and 6 is the
  // plain case. Each value gets its own command, so none inherits the cut-off of the one before.
  for (const char* typed : {"12.345678", "1234567", "0.1", "6"}) {
    CCommandLowpassFilter command;
    std::string text = "Lowpass_Filter\n/SIGNAL_NAMES=S\n/FREQUENCY_CUTOFF=8\n;\n";
    ParseCommandText(text, command);
    WithDialog([&] { EXPECT_TRUE(command.EditParameters()); },
               [&](QDialog& d) {
                 Control<QLineEdit>(d, "IDC_1467")->setText(typed);
                 PressEnter(d);
               });
    const std::vector<double> read = kw::pipeline::NumberListOf(command, "FREQUENCY_CUTOFF");
    // The parameter can hold a list, so one typed number must come back as one entry. Stopping
    // here also guards read[0] below.
    ASSERT_EQ(read.size(), 1u) << typed;
    // Both sides are brought to float before comparing. As a double, 0.1 differs from the float
    // nearest to 0.1, and the two agree only after the cast.
    EXPECT_EQ(static_cast<float>(read[0]), std::stof(typed)) << typed << " became " << command.GetValue("FREQUENCY_CUTOFF");
    // The text must match too, with no added zeros or digits: 0.1 may not come back as
    // 0.100000001.
    EXPECT_EQ(command.GetValue("FREQUENCY_CUTOFF"), typed);
  }
}

// The up and down buttons step the number the field's rule reads ("1e1" is 10), and leave a text
// the rule refuses as typed (OK then names it), on each stepped field of the dialog.
TEST_F(SignalCommandDialogsTest, StepButtonsStepTheNumberTheFieldHolds) {
  // Each row holds the typed text, then the text after one step up and after one step down. 12.0
  // counts as a whole number and gives 13 or 11, whereas 1.5 does not and stays. 70000 lands on
  // 32767 both ways, because 70001 and 69999 are both above the top. An empty field becomes 1 in
  // either direction.
  const struct {
    const char* typed;
    const char* up;
    const char* down;
  } cases[] = {{"1e1", "11", "9"},   {" 7 ", "8", "6"},   {"+4", "5", "3"},       {"12.0", "13", "11"},
               {"3e2", "301", "299"}, {"70000", "32767", "32767"}, {"", "1", "1"},  {"1,5", "1,5", "1,5"},
               {"1e", "1e", "1e"},   {"0x10", "0x10", "0x10"}, {"nan", "nan", "nan"}, {"1.5", "1.5", "1.5"}};
  // The first id is the edit field, the second the widget that contains its up and down buttons.
  // The buttons are named the same in each such widget, so they have to be looked up inside it and
  // not in the whole dialog.
  const std::pair<const char*, const char*> fields[] = {{"IDC_1468", "IDC_1470"}, {"IDC_1469", "IDC_2109"},
                                                        {"IDC_1471", "IDC_2110"}};
  CCommandLowpassFilter command;
  // One dialog serves all 72 combinations: 3 fields, 12 texts and 2 directions. It ends with
  // Cancel, hence the false result.
  WithDialog([&] { EXPECT_FALSE(command.EditParameters()); },
             [&](QDialog& d) {
               for (const auto& [edit, spin] : fields)
                 for (const auto& c : cases)
                   for (const char* step : {"up", "down"}) {
                     // The text is set again before each click, so a step down starts from the
                     // typed text and not from the result of the step up.
                     Control<QLineEdit>(d, edit)->setText(c.typed);
                     Control<QToolButton>(*Control<QWidget>(d, spin), step)->click();
                     // The first letter of the step picks the column. Both sides are std::string,
                     // so the contents are compared and not pointers.
                     EXPECT_EQ(Control<QLineEdit>(d, edit)->text().toStdString(),
                               std::string(step[0] == 'u' ? c.up : c.down))
                         << edit << " \"" << c.typed << "\" " << step;
                   }
               Control<QPushButton>(d, "IDC_2")->click();
             });
}

TEST_F(SignalCommandDialogsTest, ButterworthCoefficientsAndPasses) {
  CCommandSignalButterworthFilter command;
  command.SetValue("B1", "0.1");
  command.SetValue("NUM_BIDIRECTIONAL_PASSES", "2");
  WithDialog([&] { EXPECT_TRUE(command.EditParameters()); },
             [&](QDialog& d) {
               EXPECT_EQ(d.objectName(), "IDD_425");
               // Coefficients appear with fifteen decimals, on screen and in the command: 0.1 is
               // shown as 0.100000000000000, and 0.25 is stored as 0.250000000000000.
               EXPECT_EQ(Control<QLineEdit>(d, "IDC_2172")->text(), "0.100000000000000");
               // Zero is a proper number, so this reaches the range check and not the number
               // check. The limit belongs to the field: the lowpass dialog accepts 0 for its
               // reflected samples.
               Control<QLineEdit>(d, "IDC_2169")->setText("0");
               Control<QPushButton>(d, "IDC_1")->click();
               ASSERT_TRUE(d.isVisible());
               EXPECT_EQ(ui.boxes.back().text, "Error! # of Bidirectional Passes holds \"0\", which is below 1; nothing was changed.");
               Control<QLineEdit>(d, "IDC_2169")->setText("3");
               Control<QLineEdit>(d, "IDC_2172")->setText("0.25");  // B1, not A2
               Control<QPushButton>(d, "IDC_1")->click();
             });
  EXPECT_EQ(command.GetValue("B1"), "0.250000000000000");
  // The test never edits A2, so finding 6 here shows that the 0.25 went to B1 alone.
  EXPECT_EQ(command.GetValue("A2"), "6.000000000000000");
  EXPECT_EQ(command.GetValue("NUM_BIDIRECTIONAL_PASSES"), "3");
}

// Three commands share this test and its ui, so the checks look at boxes.back(), the newest
// message, and not at a fixed index.
TEST_F(SignalCommandDialogsTest, GapShiftAndReplaceChecks) {
  CCommandInterpolate interpolate;
  WithDialog([&] { EXPECT_TRUE(interpolate.EditParameters()); },
             [&](QDialog& d) {
               EXPECT_EQ(d.windowTitle(), "Interpolate Missing Data Points");
               // A word that names nothing the gap could be is refused as the run refuses it.
               Control<QLineEdit>(d, "IDC_1460")->setText("ten");
               Control<QPushButton>(d, "IDC_1")->click();
               ASSERT_TRUE(d.isVisible());
               // rfind with position 0 returns 0 only if the message begins with this text, so the
               // wording after "names no" is left open. The whole message is printed when the
               // check fails.
               EXPECT_EQ(ui.boxes.back().text.rfind("Error! Maximum Gap (MAXIMUM_GAP) holds \"ten\", which names no", 0), 0u)
                   << ui.boxes.back().text;
               Control<QLineEdit>(d, "IDC_1460")->setText("10");
               Control<QPushButton>(d, "IDC_1")->click();
             });
  EXPECT_EQ(interpolate.GetValue("MAXIMUM_GAP"), "10");

  CCommandReplace replace;
  const std::string before = replace.GetScriptText();
  WithDialog([&] { EXPECT_TRUE(replace.EditParameters()); },
             [&](QDialog& d) {
               EXPECT_EQ(Control<QLineEdit>(d, "IDC_1466")->text(), "0");  // START_FRAME empty
               Control<QLineEdit>(d, "IDC_1462")->setText("1");
               Control<QPushButton>(d, "IDC_1")->click();
               // At this point the range start is out of range as well, but the message names the
               // polynomial order alone: the order is checked first and the first refusal ends the
               // checks.
               EXPECT_EQ(ui.boxes.back().text, "Error! Polynomial Order holds \"1\", which is below 2; nothing was changed.");
               Control<QLineEdit>(d, "IDC_1462")->setText("4");
               Control<QPushButton>(d, "IDC_1")->click();
               // With the order corrected, the same button gets as far as the range start. The 0
               // was never typed; it is how the dialog showed the empty START_FRAME, and OK does
               // not accept it.
               EXPECT_EQ(ui.boxes.back().text, "Error! Range start holds \"0\", which is below 1; nothing was changed.");
               Control<QLineEdit>(d, "IDC_1466")->setText("5");
               Control<QLineEdit>(d, "IDC_1036")->setText("9");
               // Checked after both refusals, so it covers the two of them before the final
               // accept.
               ASSERT_TRUE(d.isVisible());
               Control<QPushButton>(d, "IDC_1")->click();
             });
  EXPECT_NE(replace.GetScriptText(), before);
  EXPECT_EQ(replace.GetValue("POLYNOMIAL_ORDER"), "4");
  EXPECT_EQ(replace.GetValue("START_FRAME"), "5");
  EXPECT_EQ(replace.GetValue("END_FRAME"), "9");

  CCommandSignalShiftFrames shift;
  // Here an empty value stays empty, on screen and after OK, unlike the empty START_FRAME above,
  // which is shown as 0 and refused.
  shift.SetValue("FRAME_SHIFT", "");
  WithDialog([&] { EXPECT_TRUE(shift.EditParameters()); },
             [](QDialog& d) {
               EXPECT_EQ(d.windowTitle(), "Command Dialog for Shift_Frames");
               EXPECT_EQ(Control<QLabel>(d, "IDC_2221")->text(), "\tNumber of Frames to Shift");
               EXPECT_EQ(Control<QLineEdit>(d, "IDC_1746")->text(), "");
               Control<QLineEdit>(d, "IDC_1747")->setText("0");
               Control<QPushButton>(d, "IDC_1")->click();
             });
  EXPECT_EQ(shift.GetValue("FRAME_SHIFT"), "");
  EXPECT_EQ(shift.GetValue("REPLACEMENT_VALUE"), "0");
}

TEST_F(SignalCommandDialogsTest, SignalMathValueLabelAndResultNames) {
  CCommandRectify rectify;
  // One type and one folder serve three names, and the dialog still lists a row for each name. The
  // folder is written as TRUE, while the row shows PROCESSED.
  std::string text = "Rectify\n/SIGNAL_TYPES=ANALOG\n/SIGNAL_NAMES=A+B+C\n/SIGNAL_FOLDER=TRUE\n;\n";
  ParseCommandText(text, rectify);
  WithDialog([&] { EXPECT_TRUE(rectify.EditParameters()); },
             [](QDialog& d) {
               EXPECT_EQ(d.windowTitle(), "Rectify");
               // The value field stays hidden for this command. The moving RMS command further
               // down uses the same control, IDC_1485, for its window length.
               EXPECT_TRUE(Control<QLineEdit>(d, "IDC_1485")->isHidden());
               auto* table = Control<QTreeWidget>(d, "IDC_1486");
               EXPECT_EQ(table->columnCount(), 4);
               ASSERT_EQ(table->topLevelItemCount(), 3);
               EXPECT_EQ(table->topLevelItem(0)->text(2), "PROCESSED");
               table->topLevelItem(1)->setText(0, "B_ABS");  // the end of an in-place edit
               Control<QPushButton>(d, "IDC_1")->click();
             });
  // The list keeps one place per signal. Only the middle row was renamed, so A and C leave empty
  // places: nothing, B_ABS, nothing.
  EXPECT_EQ(rectify.GetValue("RESULT_NAMES"), "+B_ABS+");

  CCommandSignalMovingRMS rms;
  rms.SetValue("NUM_WINDOW_FRAMES", "7");
  WithDialog([&] { EXPECT_TRUE(rms.EditParameters()); },
             [](QDialog& d) {
               EXPECT_EQ(Control<QLabel>(d, "IDC_5165")->text(), "Num Window Frames");
               EXPECT_EQ(Control<QLineEdit>(d, "IDC_1485")->text(), "7");
               Control<QLineEdit>(d, "IDC_1485")->setText("9");
               Control<QPushButton>(d, "IDC_1")->click();
             });
  EXPECT_EQ(rms.GetValue("NUM_WINDOW_FRAMES"), "9");
}

TEST_F(SignalCommandDialogsTest, DivideSignalsGlobalNames) {
  CDataTable table;
  CDataTable* previous = g_pDataTable;
  // The dialog gets its signals through this global pointer, so it is aimed at the local table for
  // the length of the test. The last line puts the old pointer back, because the table ends with
  // this function.
  g_pDataTable = &table;
  ASSERT_TRUE(table.AddSignal(new CRow("GLOBAL", "GMEAN", "", SignalTypes::DERIVED, 1)));
  ASSERT_TRUE(table.AddSignal(new CRow("/a.c3d", "LOCAL", "", SignalTypes::DERIVED, 0)));
  CCommandDivideSignals divide;
  std::string text =
      "Divide_Signals\n/SIGNAL_NAMES=GLOBAL::GMEAN+LOCAL\n/SIGNAL_TYPES=DERIVED+DERIVED\n"
      "/SIGNAL_FOLDER=PROCESSED+ORIGINAL\n/RESULT_NAME=Q\n;\n";
  ParseCommandText(text, divide);
  const std::string names = divide.GetValue("SIGNAL_NAMES");
  WithDialog([&] { EXPECT_TRUE(divide.EditParameters()); },
             [](QDialog& d) {
               // The GLOBAL:: prefix of the first name is turned into a ticked box, and the name
               // itself is listed without it. The second name has no prefix, so the other box
               // stays clear.
               EXPECT_TRUE(Control<QCheckBox>(d, "IDC_1722")->isChecked());
               EXPECT_FALSE(Control<QCheckBox>(d, "IDC_1721")->isChecked());
               auto* numeratorNames = Control<QComboBox>(d, "IDC_1028");
               // The table holds two signals, yet each list offers one: the numerator only the
               // global signal, the denominator only the local one.
               ASSERT_EQ(numeratorNames->count(), 1);
               EXPECT_EQ(numeratorNames->itemText(0), "GMEAN");
               EXPECT_EQ(numeratorNames->currentText(), "GMEAN");
               auto* denominatorNames = Control<QComboBox>(d, "IDC_1720");
               ASSERT_EQ(denominatorNames->count(), 1);
               EXPECT_EQ(denominatorNames->itemText(0), "LOCAL");
               Control<QPushButton>(d, "IDC_1")->click();
             });
  // Nothing was edited, so OK has to put the prefix back and give the same names as before.
  EXPECT_EQ(divide.GetValue("SIGNAL_NAMES"), names);
  g_pDataTable = previous;
}

TEST_F(SignalCommandDialogsTest, PlanarAngleChecksAndProjection) {
  CCommandSignalMathPlanarAngle angle;
  std::string text =
      "Compute_Planar_Angle\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=A+B+C\n/PROJECTION_PLANE=SAGITTAL\n;\n";
  ParseCommandText(text, angle);
  WithDialog([&] { EXPECT_TRUE(angle.EditParameters()); },
             [&](QDialog& d) {
               EXPECT_EQ(d.objectName(), "IDD_381");
               EXPECT_TRUE(Control<QRadioButton>(d, "IDC_1938")->isChecked());
               EXPECT_TRUE(Control<QComboBox>(d, "IDC_1031")->isHidden());
               // SAGITTAL matches none of these five buttons, so the dialog opens with no
               // projection chosen.
               for (int id : {1930, 1931, 1932, 1933, 1940})
                 EXPECT_FALSE(Control<QRadioButton>(d, ("IDC_" + std::to_string(id)).c_str())->isChecked());
               // The command names its first target plain A. The full form typed here still counts
               // as the same target, so the duplicate check refuses it.
               Control<QComboBox>(d, "IDC_1030")->setEditText("TARGET::ORIGINAL::A");
               Control<QPushButton>(d, "IDC_1")->click();
               ASSERT_TRUE(d.isVisible());
               EXPECT_EQ(ui.boxes.back().text, "\tError!\tTarget TARGET::ORIGINAL::A has been used more than once.");
               // Replaces the third target, which ends the duplicate and turns A+B+C into A+B+D.
               Control<QComboBox>(d, "IDC_1030")->setEditText("D");
               Control<QRadioButton>(d, "IDC_1935")->click();
               Control<QPushButton>(d, "IDC_1")->click();
             });
  EXPECT_EQ(angle.GetValue("PROJECTION_PLANE"), "SAGITTAL");  // no projection chosen: kept
  EXPECT_EQ(angle.GetValue("SIGNAL_NAMES"), "A+B+D");
  EXPECT_EQ(angle.GetValue("USE_RIGHT_HAND_RULE"), "FALSE");

  // Taken again after the accepted round, since the text has changed by now. The cancelled round
  // below must preserve the edited state, not the one first parsed.
  const std::string before = angle.GetScriptText();
  WithDialog([&] { EXPECT_FALSE(angle.EditParameters()); },
             [](QDialog& d) {
               Control<QRadioButton>(d, "IDC_1940")->click();
               // Choosing this button brings up a further edit field. Cancel then has to drop the
               // choice along with the rest.
               EXPECT_FALSE(Control<QLineEdit>(d, "IDC_2224")->isHidden());
               Control<QPushButton>(d, "IDC_2")->click();
             });
  EXPECT_EQ(angle.GetScriptText(), before);
}

TEST_F(SignalCommandDialogsTest, SetDataAndDftDialogs) {
  CCommandSetDataToNewValues setData;
  // A threshold may be an expression and not just a number. Written in lower case here, it is
  // shown and stored in capitals.
  setData.SetValue("THRESHOLD_HIGH", "abs(x)");
  WithDialog([&] { EXPECT_TRUE(setData.EditParameters()); },
             [](QDialog& d) {
               EXPECT_EQ(Control<QLineEdit>(d, "IDC_1682")->text(), "ABS(X)");
               // Two fields are emptied, and OK stores the word NO_DATA for each of them instead
               // of an empty value.
               Control<QLineEdit>(d, "IDC_1681")->setText("");
               Control<QLineEdit>(d, "IDC_1683")->setText("");
               // Both boxes are set outright, so the checks on components and point rate do not
               // depend on how the dialog opened.
               Control<QCheckBox>(d, "IDC_1750")->setChecked(true);
               Control<QCheckBox>(d, "IDC_1680")->setChecked(false);
               Control<QPushButton>(d, "IDC_1")->click();
             });
  EXPECT_EQ(setData.GetValue("REPLACEMENT_VALUES"), "NO_DATA");
  EXPECT_EQ(setData.GetValue("THRESHOLD_LOW"), "NO_DATA");
  EXPECT_EQ(setData.GetValue("THRESHOLD_HIGH"), "ABS(X)");
  EXPECT_EQ(setData.GetValue("SIGNAL_COMPONENTS"), "ALL_COMPONENTS");
  EXPECT_EQ(setData.GetValue("USE_POINT_RATE"), "FALSE");

  CCommandSignalDftFilter dft;
  dft.SetValue("FREQUENCY_CUTOFF", "4");
  WithDialog([&] { EXPECT_TRUE(dft.EditParameters()); },
             [](QDialog& d) {
               EXPECT_EQ(d.windowTitle(), "Filter signals using a DFT");
               EXPECT_EQ(Control<QLabel>(d, "IDC_5157")->text(), "Frequency Cutoff");
               EXPECT_EQ(Control<QLineEdit>(d, "IDC_2194")->text(), "4");
               // These controls exist in the dialog but stay hidden for this command, so they are
               // looked up and tested for being hidden, not for being absent.
               EXPECT_TRUE(Control<QCheckBox>(d, "IDC_2198")->isHidden());
               EXPECT_TRUE(Control<QLineEdit>(d, "IDC_2200")->isHidden());
               Control<QLineEdit>(d, "IDC_2194")->setText("5");
               Control<QPushButton>(d, "IDC_1")->click();
             });
  EXPECT_EQ(dft.GetValue("FREQUENCY_CUTOFF"), "5");
}

TEST_F(SignalCommandDialogsTest, ParameterToFilesBrowse) {
  CCommandCreateGlobalParameterSetToKWOFiles command;
  command.SetValue("KWO_FOLDER", "/old");
  // The answers are used up in order, one for each press of the browse button. The empty optional
  // plays a cancelled prompt, and the second entry a chosen folder.
  ui.textAnswers = {std::nullopt, std::string("/data/trials")};
  WithDialog([&] { EXPECT_TRUE(command.EditParameters()); },
             [](QDialog& d) {
               EXPECT_EQ(d.windowTitle(), "Set pipeline parameter to files on disk");
               Control<QPushButton>(d, "IDC_1227")->click();  // cancelled: the folder stays
               EXPECT_EQ(Control<QLineEdit>(d, "IDC_1833")->text(), "/old");
               Control<QPushButton>(d, "IDC_1227")->click();
               // The answer has no slash at its end; the dialog adds one before showing the
               // folder, and OK stores it in that form.
               EXPECT_EQ(Control<QLineEdit>(d, "IDC_1833")->text(), "/data/trials/");
               Control<QCheckBox>(d, "IDC_1832")->setChecked(true);
               Control<QLineEdit>(d, "IDC_1746")->setText("FILES");
               Control<QPushButton>(d, "IDC_1")->click();
             });
  EXPECT_EQ(command.GetValue("KWO_FOLDER"), "/data/trials/");
  EXPECT_EQ(command.GetValue("PARAMETER_NAME"), "FILES");
  EXPECT_EQ(command.GetValue("SEARCH_SUBFOLDERS"), "TRUE");
  EXPECT_EQ(ui.prompts.back(), "Select a directory");
}

}  // namespace

namespace {

TEST(SignalCascadeBoxes, SelectionsRefillTheBoxesBelow) {
  CDataTable table;
  table.IndexTypeNames = {"TARGET", "ANALOG"};
  // The outer lists are indexed by signal type, so they are sized up to the last slot before
  // single types are filled in.
  table.IndexFolders.assign(SignalTypes::LAST_SLOT + 1, {});
  table.IndexSignalNames.assign(SignalTypes::LAST_SLOT + 1, {});
  table.IndexFolders[SignalTypes::TARGET] = {"ORIGINAL", "SMOOTH"};
  // The inner lists run parallel to the folders: ORIGINAL holds LASI and RASI, SMOOTH only RASI.
  // The differing lengths make a refill visible in the counts below.
  table.IndexSignalNames[SignalTypes::TARGET] = {{"LASI", "RASI"}, {"RASI"}};
  table.IndexFolders[SignalTypes::ANALOG] = {"ORIGINAL"};
  table.IndexSignalNames[SignalTypes::ANALOG] = {{"EMG"}};
  kw::events::SignalPickerCascade cascade(&table);
  QDialog dialog;
  auto* grid = new QGridLayout(&dialog);
  kw::dialogs::SignalCascadeBoxes boxes(cascade, grid, &dialog);
  cascade.FillChoiceLists();
  boxes.Show();
  EXPECT_TRUE(Control<QComboBox>(dialog, "IDC_2070")->isHidden());  // components not shown
  auto* type = Control<QComboBox>(dialog, "IDC_1028");
  ASSERT_EQ(type->count(), 2);
  type->setCurrentIndex(0);
  // Qt emits activated only when a user picks an entry, not for setCurrentIndex, so the test sends
  // the signal itself.
  emit type->activated(0);
  auto* folder = Control<QComboBox>(dialog, "IDC_1029");
  // Picking TARGET filled the folder box and selected its first entry without any further action.
  EXPECT_EQ(folder->currentText(), "ORIGINAL");
  folder->setCurrentIndex(1);
  emit folder->activated(1);
  EXPECT_EQ(cascade.signal.folder, "SMOOTH");
  // SMOOTH has one name where ORIGINAL has two, so a count of 1 proves that the names were
  // refilled for the new folder.
  EXPECT_EQ(Control<QComboBox>(dialog, "IDC_1384")->count(), 1);
  Control<QComboBox>(dialog, "IDC_1384")->setEditText("TYPED");  // typed: the edit field says so
  // setEditText does not emit textEdited, which Qt keeps for typing by the user, so this is sent
  // by hand as well. TYPED is not in the list, and the cascade must take it all the same.
  emit Control<QComboBox>(dialog, "IDC_1384")->lineEdit()->textEdited("TYPED");
  EXPECT_EQ(cascade.signal.name, "TYPED");
}

}  // namespace
