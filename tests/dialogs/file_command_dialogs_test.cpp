// The subjects, folder and rename-files dialogs offscreen: their rules, and OK writing the values
// back to the commands while Cancel changes nothing.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "commands/data_management/folder_commands.h"
#include "commands/file_management/c3d_edit_commands.h"
#include "commands/file_management/file_rename_command.h"
#include "commands/file_management/folder_choices.h"
#include "data/data_table.h"
#include "data/row.h"
#include "dialog_test_support.h"
#include "dialogs/file_command_dialogs.h"
#include "pipeline/command_dialogs.h"
#include "platform/scripted_user_interface.h"

namespace {

// Plays the user on dialogs whose widgets are found by object name, such as "IDC_1" for OK and
// "IDC_2" for Cancel. Some tests build a dialog from plain values and read it afterwards; others
// go through a command's EditParameters, which needs Installed alive so that the command has a
// dialog to open. There, the first callable given to WithDialog opens the dialog and the second
// acts on it. Message boxes land in a ScriptedUserInterface, where their texts can be checked.
void Edit(QWidget& dialog, const char* name, const char* text) {
  auto* edit = Control<QLineEdit>(dialog, name);
  edit->setText(text);
  // Qt sends textEdited only for typing by the user, not for setText, so it is emitted by hand to
  // reach the dialog's edit handling.
  emit edit->textEdited(text);
}
QStringList Items(QWidget& dialog, const char* name) {
  QStringList items;
  auto* combo = Control<QComboBox>(dialog, name);
  for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
  return items;
}

// Ties the registered command dialogs to a scope, so they are removed even when a failed ASSERT
// leaves the test early.
struct Installed {
  Installed() { kw::dialogs::InstallFileCommandDialogs(); }
  ~Installed() { kw::pipeline::RemoveCommandDialogs(); }
};

// ---------------------------------------------------------------------------------------------

TEST(SubjectsDialog, AddSelectsARepeatIgnoringCaseAndDeleteEmptiesTheEdits) {
  SubjectsDialogValues values;
  values.subjects = {{"Anna", "A:", "full", "", "", ""}};
  CCommandModifySubjectsDlg dialog(values);
  dialog.InitDialog();
  EXPECT_EQ(dialog.objectName(), "IDD_468");
  EXPECT_EQ(dialog.windowTitle(), "Modify C3D SUBJECTS Parameter");
  EXPECT_EQ(Text(dialog, "IDC_5249"), "A:");
  auto* names = Control<QComboBox>(dialog, "IDC_5247");
  // "ANNA" matches the listed "Anna" when case is ignored, so Add selects entry 0 and the count
  // stays 1.
  names->setEditText("ANNA");
  Click(dialog, "IDC_5248");
  EXPECT_EQ(names->count(), 1);
  EXPECT_EQ(names->currentIndex(), 0);
  // A name not yet listed is appended and selected, and the edits then show the new subject's own
  // empty values instead of Anna's "A:".
  names->setEditText("Ben");
  Click(dialog, "IDC_5248");
  EXPECT_EQ(Items(dialog, "IDC_5247"), (QStringList{"Anna", "Ben"}));
  EXPECT_EQ(names->currentIndex(), 1);
  EXPECT_EQ(Text(dialog, "IDC_5249"), "");
  Edit(dialog, "IDC_5253", "Hybrid");
  Click(dialog, "IDC_5254");  // Ben goes, Anna is shown
  EXPECT_EQ(Text(dialog, "IDC_5249"), "A:");
  // Deleting the last subject leaves nothing to show, so all five edits must go blank and not keep
  // Anna's texts.
  Click(dialog, "IDC_5254");
  EXPECT_EQ(names->count(), 0);
  for (const char* edit : {"IDC_5249", "IDC_5251", "IDC_5250", "IDC_5253", "IDC_5252"}) EXPECT_EQ(Text(dialog, edit), "");
}

TEST(SubjectsDialog, GetParametersWithoutAnActiveFileKeepsTheList) {
  kw::platform::ScriptedUserInterface ui;
  SubjectsDialogValues values;
  values.subjects = {{"Anna", "", "", "", "", ""}};
  CCommandModifySubjectsDlg dialog(values);
  dialog.InitDialog();
  // This button reads the subjects from the active file. With none active it reports that and must
  // leave the typed list alone.
  Click(dialog, "IDC_1033");
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "There is no active file");
  EXPECT_EQ(Items(dialog, "IDC_5247"), QStringList{"Anna"});
}

TEST(SubjectsDialog, OkWritesTheCommandsListsAndCancelChangesNothing) {
  Installed installed;
  CCommandModifySubjectParameters command;
  // List values are joined with '+', so NAMES holds one item and MODEL_PARAMS two; the longer list
  // decides how many subjects the dialog shows.
  command.SetValue("NAMES", "Anna");
  command.SetValue("MODEL_PARAMS", "p1+p2");  // longer than NAMES: a second subject without a name
  WithDialog([&] { EXPECT_FALSE(command.EditParameters()); },
             [](QDialog& d) {
               EXPECT_EQ(Items(d, "IDC_5247"), (QStringList{"Anna", ""}));
               Edit(d, "IDC_5249", "X:");
               Click(d, "IDC_2");
             });
  // The "X:" typed before Cancel must not have reached the command.
  EXPECT_EQ(command.GetValue("LABEL_PREFIXES"), "");
  WithDialog([&] { EXPECT_TRUE(command.EditParameters()); },
             [](QDialog& d) {
               Edit(d, "IDC_5249", "A:");
               Control<QCheckBox>(d, "IDC_5256")->setChecked(true);
               Click(d, "IDC_1");
             });
  // Each list written by OK has one item per subject, so the second subject keeps its place as an
  // empty item and USED becomes 2.
  std::vector<std::string> prefixes;
  command.GetListValue("LABEL_PREFIXES", prefixes);
  EXPECT_EQ(prefixes, (std::vector<std::string>{"A:", ""}));
  EXPECT_EQ(command.GetIntValue("USED"), 2);
  EXPECT_EQ(command.GetIntValue("IS_STATIC"), 1);
}

// ---------------------------------------------------------------------------------------------

class FolderDialog : public ::testing::Test {
 protected:
  // Both files get the same four signals, so every folder occurs twice in the table. With an empty
  // folder name, the last argument decides the folder: 0 lists as ORIGINAL, 1 as PROCESSED.
  FolderDialog() {
    for (const char* file : {"/a/walk.c3d", "/a/run.c3d"}) {
      table.AddFileEntry(file);
      table.AddSignal(new CRow(file, "RFT1", "", SignalTypes::TARGET, 0));
      table.AddSignal(new CRow(file, "RFT1", "", SignalTypes::TARGET, 1));
      table.AddSignal(new CRow(file, "RFT2", "Smooth", SignalTypes::TARGET, 1));
      table.AddSignal(new CRow(file, "FZ1", "", SignalTypes::ANALOG, 1));
    }
  }
  CDataTable table;
  kw::platform::ScriptedUserInterface ui;
};

TEST_F(FolderDialog, ListsEachFolderOnceAndOriginalOnlyWhenAsked) {
  // Sorting both results keeps the test independent of the order in which the choices are
  // returned.
  auto sorted = [](std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
  };
  EXPECT_EQ(sorted(kw::files::FolderChoices(table, false)),
            (std::vector<std::string>{"ANALOG : PROCESSED", "TARGET : PROCESSED", "TARGET : SMOOTH"}));
  EXPECT_EQ(sorted(kw::files::FolderChoices(table, true)),
            (std::vector<std::string>{"ANALOG : PROCESSED", "TARGET : ORIGINAL", "TARGET : PROCESSED",
                                      "TARGET : SMOOTH"}));
}

TEST_F(FolderDialog, ChoiceTextsAreParsedAsTypeAndFolder) {
  // An unknown type still parses, with type 0, and blanks around the folder are dropped. Only a
  // text that cannot be split, here the empty one, returns false, and then both outputs keep what
  // they held.
  struct Case {
    const char* text;
    bool ok;
    SignalType type;
    const char* folder;
  } cases[] = {{"ANALOG : PROCESSED", true, SignalTypes::ANALOG, "PROCESSED"},
               {"LINK_MODEL_BASED : MyData ", true, SignalTypes::LINK_MODEL_BASED, "MyData"},
               {"NOTATYPE : X", true, 0, "X"},
               {"", false, SignalTypes::TARGET, "kept"}};
  for (const Case& c : cases) {
    // Both outputs start from recognisable values for each case, so an untouched output can be
    // told from a written one.
    SignalType type = SignalTypes::TARGET;
    std::string folder = "kept";
    EXPECT_EQ(kw::files::ParseFolderChoice(c.text, type, folder), c.ok) << c.text;
    EXPECT_EQ(type, c.type) << c.text;
    EXPECT_EQ(folder, c.folder) << c.text;
  }
}

TEST_F(FolderDialog, PresetIsSelectedAndAnEmptyChoiceKeepsTheDialogOpen) {
  CCommandCopyRenameFolderDlg dialog(&table);
  dialog.signalType = SignalTypes::LINK_MODEL_BASED;
  // The preset is trimmed and put in upper case, giving "MINE". No signal in the table has that
  // folder, but the dialog must show it all the same.
  dialog.folderName = " Mine ";
  dialog.showOverwrite = false;
  dialog.okText = "Copy";
  const int result = RunModal(dialog, [&](QDialog& d) {
    EXPECT_EQ(d.objectName(), "IDD_281");
    auto* source = Control<QComboBox>(d, "IDC_1457");
    EXPECT_EQ(source->currentText(), "LINK_MODEL_BASED : MINE");
    EXPECT_TRUE(Control<QCheckBox>(d, "IDC_1459")->isHidden());
    EXPECT_EQ(Control<QPushButton>(d, "IDC_1")->text(), "Copy");
    // Both the selection and the edit text have to go, as either one could still supply a folder
    // to OK.
    source->setCurrentIndex(-1);
    source->setEditText("");
    Click(d, "IDC_1");
    EXPECT_TRUE(d.isVisible());  // "No Source Folder Selected!" and a second chance
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "No Source Folder Selected!");
    source->setCurrentIndex(source->findText("TARGET : SMOOTH"));
    Control<QLineEdit>(d, "IDC_1458")->setText("Filtered");
    Click(d, "IDC_1");
  });
  EXPECT_EQ(result, QDialog::Accepted);
  EXPECT_EQ(dialog.signalType, SignalTypes::TARGET);
  // The folder comes back as the choice text spells it, in upper case, although the signals were
  // added with "Smooth".
  EXPECT_EQ(dialog.folderName, "SMOOTH");
  EXPECT_EQ(dialog.destinationFolder, "Filtered");
}

TEST_F(FolderDialog, CopyFolderTakesTheDialogsFoldersOnOkOnly) {
  Installed installed;
  // The command's dialog lists the folders of the global table, so the fixture's table stands in
  // for it. The old pointer is put back at the end because this table dies with the fixture.
  CDataTable* saved = std::exchange(g_pDataTable, &table);
  CCommandCopyFolder command;
  command.SetValue("SIGNAL_TYPE", "TARGET");
  command.SetValue("EXISTING_FOLDER", "Smooth");
  // Brings the script text in line with the two values just set, giving a baseline that Cancel
  // must leave unchanged.
  command.RefreshScriptText();
  const std::string before = command.GetScriptText();
  WithDialog([&] { EXPECT_FALSE(command.EditParameters()); },
             [](QDialog& d) {
               EXPECT_EQ(d.objectName(), "IDD_281");
               Control<QLineEdit>(d, "IDC_1458")->setText("Other");
               Click(d, "IDC_2");
             });
  EXPECT_EQ(command.GetScriptText(), before);
  WithDialog([&] { EXPECT_TRUE(command.EditParameters()); },
             [](QDialog& d) {
               EXPECT_FALSE(Control<QCheckBox>(d, "IDC_1459")->isHidden());
               auto* source = Control<QComboBox>(d, "IDC_1457");
               // One choice fills two parameters: "ANALOG : PROCESSED" is split into SIGNAL_TYPE
               // and EXISTING_FOLDER in the script below.
               source->setCurrentIndex(source->findText("ANALOG : PROCESSED"));
               Control<QLineEdit>(d, "IDC_1458")->setText("Filtered");
               Control<QCheckBox>(d, "IDC_1459")->setChecked(true);
               Click(d, "IDC_1");
             });
  EXPECT_EQ(command.GetScriptText(),
            "Copy_Folder\n/SIGNAL_TYPE=ANALOG\n/EXISTING_FOLDER=PROCESSED\n/NEW_FOLDER_NAME=Filtered\n"
            "/OVERWRITE_EXISTING_SIGNALS=TRUE\n;");
  g_pDataTable = saved;
}

// ---------------------------------------------------------------------------------------------

TEST(RenameFilesDialog, EnablingRuleAndDisabledTextsHandedBack) {
  RenameFilesDialogValues values;
  // This name is not among the existing choices, yet the combo must still show it.
  values.existingFileName = "/gone/trial.c3d";
  values.newFileName = "kept";
  values.existingChoices = {"ALL_FILES", "Left"};
  CCommandFileRenameFilesDlg dialog(values);
  const int result = RunModal(dialog, [](QDialog& d) {
    EXPECT_EQ(d.objectName(), "IDD_356");
    EXPECT_EQ(Control<QComboBox>(d, "IDC_1809")->currentText(), "/gone/trial.c3d");
    auto* newName = Control<QLineEdit>(d, "IDC_1085");
    auto* search = Control<QLineEdit>(d, "IDC_1746");
    EXPECT_TRUE(newName->isEnabled());
    EXPECT_FALSE(search->isEnabled());
    // Turning search and replace on makes the new name irrelevant, so that edit is disabled while
    // the search and replace edits open up.
    Click(d, "IDC_1815");
    EXPECT_FALSE(newName->isEnabled());
    EXPECT_TRUE(search->isEnabled());
    EXPECT_TRUE(Control<QLineEdit>(d, "IDC_1747")->isEnabled());
    Click(d, "IDC_1814");
    Click(d, "IDC_1815");  // search off, path removal on: the new name stays disabled
    EXPECT_FALSE(newName->isEnabled());
    EXPECT_FALSE(search->isEnabled());
    // The search edit is disabled at this point, but OK still hands its text back, just as it does
    // the disabled new name "kept".
    search->setText("old");
    Click(d, "IDC_1");
  });
  EXPECT_EQ(result, QDialog::Accepted);
  EXPECT_EQ(dialog.Values().newFileName, "kept");
  EXPECT_EQ(dialog.Values().searchFor, "old");
  EXPECT_TRUE(dialog.Values().removeFilePath);
  EXPECT_FALSE(dialog.Values().useSearchReplace);
}

TEST(RenameFilesDialog, OkWritesTheCommandAndCancelChangesNothing) {
  Installed installed;
  CCommandFileRenameFile command;
  WithDialog([&] { EXPECT_FALSE(command.EditParameters()); },
             [](QDialog& d) {
               Control<QLineEdit>(d, "IDC_1085")->setText("changed");
               Click(d, "IDC_2");
             });
  EXPECT_EQ(command.GetValue("NEW_FILE_NAME"), "");
  WithDialog([&] { EXPECT_TRUE(command.EditParameters()); },
             [](QDialog& d) {
               EXPECT_TRUE(Items(d, "IDC_1809").contains("ALL_FILES"));
               Control<QLineEdit>(d, "IDC_1085")->setText("renamed");
               // Removing the path disables the new name after it was typed; the command must
               // receive "renamed" nevertheless.
               Click(d, "IDC_1814");
               Click(d, "IDC_1");
             });
  EXPECT_EQ(command.GetValue("NEW_FILE_NAME"), "renamed");
  EXPECT_TRUE(command.GetBoolValue("REMOVE_FILE_PATH"));
}

}  // namespace
