// Each input dialog offscreen: OK stores what was entered, Cancel leaves the members alone,
// and a failed check keeps the dialog open with its message.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include "controls/input_dialogs.h"
#include "controls/results_windows.h"
#include "support/shell_test_support.h"

namespace {

// Gives null when no child has that name and type. Callers use the result unchecked, so id and
// widget type must both match the dialog.
template <typename T>
T* Find(QWidget* dialog, int id) {
  return dialog->findChild<T*>(QString("IDC_%1").arg(id));
}

// Runs dialog; edit changes its controls, then button (1 OK, 2 Cancel) is clicked.
int RunDialog(QDialog& dialog, std::function<void(QWidget*)> edit, int button) {
  // exec blocks until the dialog closes, so the edits are handed over beforehand. The captures are
  // copies, which keeps them valid whenever the callback runs.
  OnNextModal([edit, button](QWidget* modal) {
    edit(modal);
    Find<QPushButton>(modal, button)->click();
  });
  return dialog.exec();
}

class InputDialogsTest : public ShellTest {};

}  // namespace

TEST_F(InputDialogsTest, EditTextCancelKeepsTheTextAndOkDropsCarriageReturns) {
  CEditTextDlg dialog;
  dialog.text = "old";
  dialog.title = "Notes";
  auto edit = [](QWidget* modal) {
    EXPECT_EQ(modal->windowTitle(), "Notes");
    EXPECT_EQ(modal->objectName(), "IDD_259");
    Find<QPlainTextEdit>(modal, 1356)->setPlainText("one\r\ntwo");
  };
  // Cancel goes first so that the old text is still there to compare; the same object is then run
  // again with the same edit and OK.
  EXPECT_EQ(RunDialog(dialog, edit, 2), QDialog::Rejected);
  EXPECT_EQ(dialog.text, "old");
  EXPECT_EQ(RunDialog(dialog, edit, 1), QDialog::Accepted);
  EXPECT_EQ(dialog.text, "one\ntwo");
}

TEST_F(InputDialogsTest, IntegerRangeMessageKeepsTheDialogOpen) {
  CInputIntegerDlg dialog;
  dialog.value = 3;
  int shownBoxes = -1;
  OnNextModal([&](QWidget* modal) {
    EXPECT_EQ(modal->windowTitle(), "Input an integer");
    // Cancel is hidden but still exists, so the second dialog of this test can be rejected by
    // clicking it from code.
    EXPECT_FALSE(Find<QPushButton>(modal, 2)->isVisible());
    EXPECT_EQ(Find<QPushButton>(modal, 1)->text(), "Continue >>");
    // This is one above the limit, so OK is refused with a message. The next try, 9999999, is the
    // limit itself and passes.
    Find<QLineEdit>(modal, 1456)->setText("10000000");
    Find<QPushButton>(modal, 1)->click();
    // Counted while the dialog is still open, which ties the one message to the refused value
    // rather than to the accepted one.
    shownBoxes = static_cast<int>(ui.boxes.size());
    EXPECT_TRUE(modal->isVisible());
    Find<QLineEdit>(modal, 1456)->setText("9999999");
    Find<QPushButton>(modal, 1)->click();
  });
  EXPECT_EQ(dialog.exec(), QDialog::Accepted);
  EXPECT_EQ(shownBoxes, 1);
  EXPECT_EQ(ui.boxes[0].text, "Value must be between -9999999 and 9999999!");
  EXPECT_EQ(dialog.value, 9999999);
  CInputIntegerDlg escaped;
  escaped.value = 7;
  EXPECT_EQ(RunDialog(escaped, [](QWidget* m) { Find<QLineEdit>(m, 1456)->setText("8"); }, 2),
            QDialog::Rejected);
  EXPECT_EQ(escaped.value, 7);
}

TEST_F(InputDialogsTest, ModelNameChecksAgainstTheWorkspaceModels) {
  // The names already taken are passed in and compared with case: "Gait" is refused while "gait"
  // is accepted.
  CEnterModelName dialog({"Gait"});
  int boxesWhileOpen = 0;
  OnNextModal([&](QWidget* modal) {
    Find<QPushButton>(modal, 1)->click();  // empty
    Find<QLineEdit>(modal, 1224)->setText("Gait");
    Find<QPushButton>(modal, 1)->click();
    // The two refusals, for the empty name and the taken one, have happened by now. The accepted
    // name must come after this count.
    boxesWhileOpen = static_cast<int>(ui.boxes.size());
    Find<QLineEdit>(modal, 1224)->setText("gait");
    Find<QPushButton>(modal, 1)->click();
  });
  EXPECT_EQ(dialog.exec(), QDialog::Accepted);
  EXPECT_EQ(boxesWhileOpen, 2);
  EXPECT_EQ(ui.boxes[0].text, "Please enter a new model name.");
  EXPECT_EQ(ui.boxes[1].text, "There is already a model with that name!\n\nPlease enter a new model name.");
  EXPECT_EQ(dialog.modelName, "gait");
  CEnterModelName cancelled({});
  cancelled.modelName = "kept";
  RunDialog(cancelled, [](QWidget* m) { Find<QLineEdit>(m, 1224)->setText("other"); }, 2);
  EXPECT_EQ(cancelled.modelName, "kept");
}

TEST_F(InputDialogsTest, CalibrationFileComesFromBrowse) {
  CEnterModelNameAndCalibration dialog({});
  // Replaces the file chooser, so a click on Browse yields a path without opening another window.
  dialog.choosePath = [&](const std::string&) { return settings.folder.File("static.c3d"); };
  // Browse by itself does not touch the member: after Cancel calibrationFile is still empty, and
  // the same click followed by OK stores it.
  EXPECT_EQ(RunDialog(dialog, [](QWidget* m) { Find<QPushButton>(m, 1227)->click(); }, 2), QDialog::Rejected);
  EXPECT_EQ(dialog.calibrationFile, "");
  EXPECT_EQ(RunDialog(dialog, [](QWidget* m) { Find<QPushButton>(m, 1227)->click(); }, 1), QDialog::Accepted);
  EXPECT_EQ(dialog.calibrationFile, settings.folder.File("static.c3d"));
  // No model name was typed, so the model is named by the full path of its calibration file.
  EXPECT_EQ(dialog.modelName, dialog.calibrationFile);
  // The folder of the chosen file ends up in the profile, with its closing separator.
  EXPECT_EQ(GetProfileStdString("Recent Folder", "FilePath"), settings.folder.path() + "/");
}

TEST_F(InputDialogsTest, MetricNameWithSuffixAndRange) {
  CEnterMetricName dialog;
  dialog.SetSignalName("LKnee");
  // RHS is given twice, but the picker lists a label once, hence the count of 2 below.
  dialog.eventLabels = {"RHS", "LHS", "RHS"};
  dialog.metricName = "before";
  auto edit = [](QWidget* m) {
    auto* start = Find<QComboBox>(m, 1028);
    EXPECT_FALSE(start->isVisible());
    EXPECT_EQ(start->count(), 2);
    Find<QLineEdit>(m, 1186)->setText("_MAX");
    // With this box ticked the entered text is a suffix to the signal name, so LKnee and _MAX give
    // LKnee_MAX.
    Find<QCheckBox>(m, 1185)->setChecked(true);
    // Ticking this reveals the range pickers, which are hidden on opening, and OK then sets
    // useRange.
    Find<QCheckBox>(m, 1187)->setChecked(true);
    EXPECT_TRUE(start->isVisible());
    // Picker 1028 stays on the entry it opened with while this one moves to its second. The stored
    // range runs from LHS to RHS, although RHS heads the given labels.
    Find<QComboBox>(m, 1106)->setCurrentIndex(1);
  };
  RunDialog(dialog, edit, 2);
  // Cancel discards the name and the range flag together, even though the edit changed both.
  EXPECT_EQ(dialog.metricName, "before");
  EXPECT_FALSE(dialog.useRange);
  RunDialog(dialog, edit, 1);
  EXPECT_EQ(dialog.metricName, "LKnee_MAX");
  EXPECT_TRUE(dialog.useRange);
  EXPECT_EQ(dialog.rangeStart, "LHS");
  EXPECT_EQ(dialog.rangeEnd, "RHS");
}

TEST_F(InputDialogsTest, SmallPromptsOkAndCancel) {
  CEnterGenericValueDlg value;
  value.value = "1";
  RunDialog(value, [](QWidget* m) { Find<QLineEdit>(m, 1600)->setText("2"); }, 2);
  EXPECT_EQ(value.value, "1");
  RunDialog(value, [](QWidget* m) { Find<QLineEdit>(m, 1600)->setText("2"); }, 1);
  EXPECT_EQ(value.value, "2");

  CInputBooleanDlg boolean;
  boolean.prompt = "Enable";
  RunDialog(boolean, [](QWidget* m) {
    EXPECT_EQ(m->windowTitle(), "Check box to enable item");
    Find<QCheckBox>(m, 2073)->setChecked(true);
  }, 1);
  EXPECT_EQ(boolean.value, 1);

  CInputStringDlg text;
  text.prompt = "Name of the folder";
  text.value = "a";
  RunDialog(text, [](QWidget* m) {
    // This dialog uses its prompt as window title, unlike the boolean one above, whose title is
    // not the prompt "Enable".
    EXPECT_EQ(m->windowTitle(), "Name of the folder");
    Find<QLineEdit>(m, 1634)->setText("b");
  }, 2);  // the hidden Cancel: what Escape does
  EXPECT_EQ(text.value, "a");

  CInputNameAndStringDlg pair;
  pair.name = "N";
  pair.nameFixed = true;
  pair.title = "Parameter";
  RunDialog(pair, [](QWidget* m) {
    // nameFixed disables the name box, and OK still leaves the name as it was given.
    EXPECT_FALSE(Find<QLineEdit>(m, 1635)->isEnabled());
    EXPECT_FALSE(Find<QPlainTextEdit>(m, 1634)->isVisible());  // no value label
    EXPECT_EQ(m->windowTitle(), "Parameter");
  }, 1);
  EXPECT_EQ(pair.name, "N");

  CInputNameTypeValue typed;
  typed.type = "bool";
  RunDialog(typed, [](QWidget* m) {
    // The type set beforehand is the entry shown on opening. OK writes back both type and value,
    // the value as text.
    EXPECT_EQ(Find<QComboBox>(m, 1028)->currentText(), "bool");
    Find<QComboBox>(m, 1028)->setCurrentText("float");
    Find<QLineEdit>(m, 1634)->setText("1.5");
  }, 1);
  EXPECT_EQ(typed.type, "float");
  EXPECT_EQ(typed.value, "1.5");
}

TEST_F(InputDialogsTest, RenameKeepsItsCaptionWithoutTitle) {
  CRenameItemDlg rename;
  rename.oldName = "LKNE";
  rename.newName = "LKNE";
  RunDialog(rename, [](QWidget* m) {
    // With title left unset, the window and its accept button keep their built-in texts.
    EXPECT_EQ(m->windowTitle(), "Rename");
    EXPECT_EQ(Find<QPushButton>(m, 1)->text(), "Rename");
    EXPECT_EQ(Find<QLabel>(m, 1235)->text(), "LKNE");
    Find<QLineEdit>(m, 1400)->setText("LKNEE");
  }, 2);
  EXPECT_EQ(rename.newName, "LKNE");
  // Both texts are set on an object that has already run once, and the next run shows them, so
  // they are not fixed at construction.
  rename.title = "Rename Signal";
  rename.acceptText = "Apply";
  RunDialog(rename, [](QWidget* m) {
    EXPECT_EQ(m->windowTitle(), "Rename Signal");
    EXPECT_EQ(Find<QPushButton>(m, 1)->text(), "Apply");
    Find<QLineEdit>(m, 1400)->setText("LKNEE");
  }, 1);
  EXPECT_EQ(rename.newName, "LKNEE");
}

TEST_F(InputDialogsTest, ModalResultsDialogClassifiesAndNavigates) {
  CProcessingResultsDlg dialog;
  dialog.title = "Parse Script Results";
  CProcessingLog log;
  // Two entries contain an error marker but one is counted: "error! one" is, in spite of its lower
  // case, while the fourth, with the marker inside the text and code 11, is not.
  log.entries = {{"ok", 1}, {"error! one", 1}, {"WARNING! two", 1}, {"three ERROR! late", 11}};
  dialog.AddMessages(log);
  EXPECT_EQ(dialog.ErrorCount(), 1);
  EXPECT_EQ(dialog.WarningCount(), 1);
  int selected = -1;
  OnNextModal([&](QWidget* m) {
    EXPECT_EQ(m->windowTitle(), "Parse Script Results");
    EXPECT_EQ(Find<QLabel>(m, 1564)->text(), "1");
    Find<QPushButton>(m, 1565)->click();
    // Read before OK closes the dialog. Rows count from 0, so 1 is "error! one", the line the
    // button has jumped to.
    selected = static_cast<CProcessingResultsDlg*>(m)->SelectedLine();
    Find<QPushButton>(m, 1)->click();
  });
  EXPECT_EQ(dialog.exec(), QDialog::Accepted);
  EXPECT_EQ(selected, 1);
}
