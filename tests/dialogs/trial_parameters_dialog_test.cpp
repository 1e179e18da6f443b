// "Modify C3D Trial Parameters" offscreen: the three lists with their blank row, label edits,
// Delete in the focused list only, the take-over from the active file, and OK against Cancel.
#include "dialogs/trial_parameters_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>

#include "data/c3d/c3d_file.h"
#include "dialog_test_support.h"
#include "pipeline/command_dialogs.h"
#include "platform/scripted_user_interface.h"
#include "workspace/workspace_fixture.h"

namespace {

// Reads the rows as displayed, the trailing blank row included, so the expected lists below end in
// three spaces.
QStringList Rows(QWidget& dialog, const char* name) {
  QStringList rows;
  auto* list = Control<QListWidget>(dialog, name);
  for (int i = 0; i < list->count(); ++i) rows << list->item(i)->text();
  return rows;
}
// A label edit that ends on row with text, as the view's editor commits it.
void EditRow(QWidget& dialog, const char* name, int row, const char* text) {
  auto* list = Control<QListWidget>(dialog, name);
  // The row is made current first, as it would be during an edit. Setting the text then raises the
  // list's itemChanged signal, as a commit from the editor does.
  list->setCurrentRow(row);
  list->item(row)->setText(text);
}
void PressDelete(QWidget& dialog, const char* name, int row) {
  auto* list = Control<QListWidget>(dialog, name);
  list->setCurrentRow(row);
  // The key event is delivered straight to the list and handled before sendEvent returns, so the
  // rows can be checked at once and no window needs to be active.
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  QApplication::sendEvent(list, &press);
}

// Gives the tests a workspace without an active file and a recorder for message boxes. A test that
// needs a trial calls AddActiveTrial.
class TrialParametersDialogTest : public ::testing::Test {
 protected:
  // AddActiveTrial passes this table to the file it creates, so it has to be set before that call.
  TrialParametersDialogTest() { g_pDataTable = new CDataTable; }
  C3DFile* AddActiveTrial() {
    // After release() no smart pointer here owns the file. The raw pointer goes to the workspace's
    // file list, and the caller uses it only to write parameters.
    C3DFile* file = C3DFile::CreateEmpty("/data/walk.c3d", g_pDataTable, 4).release();
    workspace.files->AddFileToWorkspace(file);
    workspace.files->SetActiveFile(file);
    return file;
  }
  WorkspaceFixture workspace;
  kw::platform::ScriptedUserInterface ui;
};

TEST_F(TrialParametersDialogTest, EditsReplaceAnEntryOrAddOneFromTheBlankRow) {
  TrialParametersDialogValues values;
  values.notes = {"n1", "n2"};
  values.subjects = {"s1"};
  CCommandModifyTrialDlg dialog(values);
  dialog.InitDialog();
  EXPECT_EQ(dialog.objectName(), "IDD_502");
  EXPECT_EQ(dialog.windowTitle(), "Modify C3D Trial Parameters");
  // Two notes give three rows, so row 2 is the blank one that takes a new entry.
  EXPECT_EQ(Rows(dialog, "IDC_5344"), (QStringList{"n1", "n2", "   "}));
  // An empty list still shows its blank row, so a first entry can be typed at row 0.
  EXPECT_EQ(Rows(dialog, "IDC_5342"), QStringList{"   "});
  EditRow(dialog, "IDC_5344", 1, "second");
  // Text on the blank row turns it into an entry and a fresh blank row follows, so the list grows
  // from three rows to four.
  EditRow(dialog, "IDC_5344", 2, "third");
  EditRow(dialog, "IDC_5342", 0, "d1");
  EditRow(dialog, "IDC_5343", 1, "  ");  // blanks on the blank row add nothing
  EXPECT_EQ(Rows(dialog, "IDC_5344"), (QStringList{"n1", "second", "third", "   "}));
  EXPECT_EQ(Rows(dialog, "IDC_5342"), (QStringList{"d1", "   "}));
  EXPECT_EQ(Rows(dialog, "IDC_5343"), (QStringList{"s1", "   "}));

  // Delete removes the marked entry of the list it is pressed in, and never the blank row.
  Control<QListWidget>(dialog, "IDC_5343")->setCurrentRow(0);
  // Row 0 holds n1. The subjects list also has a marked row, s1, which must survive because the
  // key went to another list.
  PressDelete(dialog, "IDC_5344", 0);
  // Row 1 is the blank row here, so nothing is removed and d1 stays.
  PressDelete(dialog, "IDC_5342", 1);
  EXPECT_EQ(Rows(dialog, "IDC_5344"), (QStringList{"second", "third", "   "}));
  EXPECT_EQ(Rows(dialog, "IDC_5342"), (QStringList{"d1", "   "}));
  EXPECT_EQ(Rows(dialog, "IDC_5343"), (QStringList{"s1", "   "}));

  Control<QCheckBox>(dialog, "IDC_5256")->setChecked(true);
  Control<QLineEdit>(dialog, "IDC_5345")->setText("2024-03-01");
  Click(dialog, "IDC_1");
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // The blank row is left out of the values handed back.
  EXPECT_EQ(dialog.Values().notes, (std::vector<std::string>{"second", "third"}));
  EXPECT_EQ(dialog.Values().descriptions, std::vector<std::string>{"d1"});
  EXPECT_TRUE(dialog.Values().appendToExistingData);
  EXPECT_EQ(dialog.Values().creationDate, "2024-03-01");
}

// Add appends the active file's lists (both spellings of the descriptions), Replace empties the
// lists first; without an active file a message says so and the lists stay.
TEST_F(TrialParametersDialogTest, TakeOverReadsTheActiveFile) {
  TrialParametersDialogValues values;
  values.notes = {"mine"};
  CCommandModifyTrialDlg dialog(values);
  dialog.InitDialog();
  // IDC_1033 is the Add button. No file is active yet, so the click leads to the message.
  Click(dialog, "IDC_1033");
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "There is no active file");
  EXPECT_EQ(Rows(dialog, "IDC_5344"), (QStringList{"mine", "   "}));

  C3DFile* file = AddActiveTrial();
  file->WriteStringArrayParameter({"a", "b", "c"}, "TRIAL", "NOTES", "");
  file->WriteStringArrayParameter({"plural"}, "TRIAL", "DESCRIPTIONS", "");
  file->WriteStringArrayParameter({"singular"}, "TRIAL", "DESCRIPTION", "");
  file->WriteStringArrayParameter({"S01"}, "TRIAL", "SUBJECTS", "");
  Click(dialog, "IDC_1033");
  // Add keeps mine and puts the file's notes after it. The one-letter notes come back padded with
  // blanks to four characters, and the dialog shows them with that padding.
  EXPECT_EQ(Rows(dialog, "IDC_5344"), (QStringList{"mine", "a   ", "b   ", "c   ", "   "}));
  // The two parameters are separate, so each gives its own entry, the one from DESCRIPTIONS first.
  EXPECT_EQ(Rows(dialog, "IDC_5342"), (QStringList{"plural", "singular", "   "}));
  // IDC_1034 is Replace. Had the lists not been emptied first, mine would remain and a, b and c
  // would appear twice.
  Click(dialog, "IDC_1034");
  EXPECT_EQ(Rows(dialog, "IDC_5344"), (QStringList{"a   ", "b   ", "c   ", "   "}));
  EXPECT_EQ(Rows(dialog, "IDC_5343"), (QStringList{"S01 ", "   "}));
  // Still the one box from the click without a file; neither later take-over raised another.
  EXPECT_EQ(ui.boxes.size(), 1u);
}

TEST_F(TrialParametersDialogTest, TheCommandKeepsItsParametersOnCancel) {
  kw::dialogs::InstallTrialParametersDialog();
  CCommandModifyTrialParameters command;
  command.SetValue("NOTES", "keep");
  WithDialog([&] { EXPECT_FALSE(command.EditParameters()); },
             [](QDialog& dialog) {
               // Row 0 holds keep, so this changes an existing entry, and Cancel must leave the
               // command's value alone.
               EditRow(dialog, "IDC_5344", 0, "changed");
               Click(dialog, "IDC_2");
             });
  EXPECT_EQ(command.GetValue("NOTES"), "keep");
  WithDialog([&] { EXPECT_TRUE(command.EditParameters()); },
             [](QDialog& dialog) {
               // The dialog is filled from the command again, so row 0 is keep and row 1 the blank
               // row, where the text becomes a second entry.
               EditRow(dialog, "IDC_5344", 1, "added");
               Control<QCheckBox>(dialog, "IDC_5257")->setChecked(true);
               Click(dialog, "IDC_1");
             });
  // Several entries are stored in one value joined by a plus sign.
  EXPECT_EQ(command.GetValue("NOTES"), "keep+added");
  EXPECT_EQ(command.GetValue("LOAD_ENF_FILE"), "TRUE");
  // Installed dialogs would otherwise stay in place for tests that run later in the same process.
  kw::pipeline::RemoveCommandDialogs();
}

}  // namespace
