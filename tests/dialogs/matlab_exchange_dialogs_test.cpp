// The MATLAB exchange dialogs offscreen: their captions by mode, the rows added, renamed and
// deleted through the controls, the returned type that must be chosen, the Browse path kept as
// chosen (its question naming each selected trial's file), and Done handing the values back while
// Cancel does not.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "dialog_test_support.h"
#include "dialogs/matlab_exchange_dialogs.h"
#include "pipeline/scripted_interaction.h"
#include "platform/scripted_user_interface.h"
#include "plugins/matlab_commands.h"
#include "workspace/workspace_fixture.h"

namespace {

using kw::plugins::ExportMatfileDialogValues;
using kw::plugins::ImportMatfileDialogValues;

kw::plugins::MatlabExchangeChoices Choices() {
  kw::plugins::MatlabExchangeChoices choices;
  choices.AddSignal({false, SignalTypes::ANALOG, "", "EMG1"});
  choices.AddSignal({true, SignalTypes::TARGET, "", "LANK"});
  choices.AddParameter("point", "rate");
  choices.typeNames = {"TARGET", "ANALOG", "FORCE"};
  return choices;
}

void PressDelete(QTreeWidget& list) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  QApplication::sendEvent(&list, &press);
}

QStringList Column(QTreeWidget& list, int column) {
  QStringList texts;
  for (int i = 0; i < list.topLevelItemCount(); ++i) texts << list.topLevelItem(i)->text(column);
  return texts;
}

TEST(MatlabExportDialog, AddsRenamesAndDeletesRowsAndHandsThemBackOnDone) {
  ExportMatfileDialogValues values;
  values.choices = Choices();
  values.sent.parameterGroups = {"POINT", "POINT"};
  values.sent.parameterNames = {"RATE", "LABELS"};
  values.sent.signalNames = {"EMG1"};
  values.sent.signalTypes = {"ANALOG"};
  CCommandExportMatfileDlg dialog(values);
  dialog.InitDialog();
  EXPECT_EQ(dialog.objectName(), "IDD_290");
  EXPECT_EQ(dialog.windowTitle(), "Export Data to Matfile");
  auto* list = Control<QTreeWidget>(dialog, "IDC_1475");
  ASSERT_EQ(list->topLevelItemCount(), 3);
  EXPECT_EQ(Column(*list, 3), (QStringList{"", "", "ORIGINAL"}));
  // Naming the first signal row names the signal, not a parameter (its list grows as needed).
  list->topLevelItem(2)->setText(0, "emg");
  EXPECT_EQ(dialog.Values().sent.signalVariables, (std::vector<std::string>{"emg"}));
  EXPECT_TRUE(dialog.Values().sent.parameterVariables.empty());
  // Text typed into the choice box chooses nothing; a chosen entry adds a row.
  auto* choice = Control<QComboBox>(dialog, "IDC_1029");
  EXPECT_EQ(choice->count(), 3);
  choice->setEditText("ANALOG: EMG9");
  Click(dialog, "IDC_1034");
  EXPECT_EQ(list->topLevelItemCount(), 3);
  choice->setCurrentIndex(1);
  Control<QLineEdit>(dialog, "IDC_1480")->setText("lank");
  Click(dialog, "IDC_1034");
  EXPECT_EQ(Column(*list, 0), (QStringList{"", "", "emg", "lank"}));
  // Deleting the last parameter row moves the signal rows up with their names; no mark, no delete.
  list->setCurrentItem(list->topLevelItem(1));
  PressDelete(*list);
  EXPECT_EQ(Column(*list, 0), (QStringList{"", "emg", "lank"}));
  list->setCurrentItem(nullptr);
  PressDelete(*list);
  EXPECT_EQ(list->topLevelItemCount(), 3);
  // Browse keeps the path's case.
  kw::pipeline::ScriptedPipelineInteraction interaction;
  interaction.saveAnswers.push_back("/Data/Trial_One.MAT");
  Click(dialog, "IDC_1483");
  EXPECT_EQ(interaction.saveTitles, (std::vector<std::string>{"Select or enter Matfile to be written by Kestrova."}));
  EXPECT_EQ(Text(dialog, "IDC_1482"), "/Data/Trial_One.MAT");
  Click(dialog, "IDC_1");
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.Values().fileName, "/Data/Trial_One.MAT");
  EXPECT_EQ(dialog.Values().sent.signalNames, (std::vector<std::string>{"EMG1", "LANK"}));
  EXPECT_EQ(dialog.Values().sent.signalFolders, (std::vector<std::string>{"ORIGINAL", "PROCESSED"}));
}

// The command's own dialog over a workspace of two selected trials: Browse asks about the file each
// trial's export writes, not the name chosen, which no export of several trials writes.
TEST(MatlabExportDialog, BrowseAsksAboutTheFileOfEachSelectedTrial) {
  if (g_pDataTable == nullptr) g_pDataTable = new CDataTable;  // the workspace's list deletes it
  {
    WorkspaceFixture workspace;
    workspace.Add("/data/walk.c3d");
    workspace.Add("/data/run.c3d");
    workspace.files->SetSelection("ALL_FILES", false);
    ASSERT_EQ(workspace.files->GetSelectedCount(), 2);
    kw::dialogs::InstallMatlabExchangeDialogs();
    kw::plugins::CCommandExportMatfile command;
    kw::pipeline::ScriptedPipelineInteraction interaction;
    interaction.saveAnswers.push_back("/chosen/out.mat");
    bool edited = false;
    WithDialog([&] { edited = command.EditParameters(); },
               [](QDialog& dialog) {
                 EXPECT_EQ(dialog.objectName(), "IDD_290");
                 Click(dialog, "IDC_1483");
                 Click(dialog, "IDC_1");
               });
    EXPECT_TRUE(edited);
    EXPECT_EQ(command.GetValue("FILE_NAME"), "/chosen/out.mat");
    ASSERT_EQ(interaction.saveQuestionFiles.size(), 1u);
    EXPECT_EQ(interaction.saveQuestionFiles[0],
              (std::vector<std::string>{"/chosen/out_run.mat", "/chosen/out_walk.mat"}));
  }
}

TEST(MatlabExportDialog, MatlabModeNamesAVariableAndHasNoBrowse) {
  ExportMatfileDialogValues values;
  values.matlabMode = true;
  CCommandExportMatfileDlg dialog(values);
  dialog.InitDialog();
  EXPECT_EQ(dialog.windowTitle(), "Export Data to Matlab");
  EXPECT_TRUE(Control<QPushButton>(dialog, "IDC_1483")->isHidden());
  EXPECT_EQ(Control<QLabel>(dialog, "IDC_1753")->text(), "Matlab Var Name");
  ImportMatfileDialogValues imported;
  imported.matlabMode = true;
  CCommandImportMatfileDlg importDialog(imported);
  importDialog.InitDialog();
  EXPECT_EQ(importDialog.windowTitle(), "Import Data from Matlab");
  EXPECT_TRUE(Control<QPushButton>(importDialog, "IDC_1481")->isHidden());
  EXPECT_EQ(Control<QLabel>(importDialog, "IDC_1759")->text(), "Matlab Var");
}

TEST(MatlabImportDialog, AReturnedRowNeedsAChosenTypeAndCancelHandsNothingBack) {
  kw::platform::ScriptedUserInterface ui;
  ImportMatfileDialogValues values;
  values.typeNames = {"TARGET", "ANALOG"};
  CCommandImportMatfileDlg dialog(values);
  EXPECT_EQ(RunModal(dialog,
                     [&](QDialog&) {
                       auto* type = Control<QComboBox>(dialog, "IDC_1477");
                       EXPECT_EQ(type->itemText(0), "ANALOG");  // sorted
                       type->setEditText("ANALOG");              // typed, not chosen
                       Click(dialog, "IDC_1033");
                       ASSERT_EQ(ui.boxes.size(), 1u);
                       EXPECT_EQ(ui.boxes[0].text, "You must select a Kestrova signal type!");
                       type->setCurrentIndex(1);
                       Control<QLineEdit>(dialog, "IDC_1480")->setText("Mine");
                       Control<QLineEdit>(dialog, "IDC_1478")->setText("LKNE");
                       Control<QLineEdit>(dialog, "IDC_1479")->setText("knee");
                       Click(dialog, "IDC_1033");
                       auto* list = Control<QTreeWidget>(dialog, "IDC_1476");
                       ASSERT_EQ(list->topLevelItemCount(), 1);
                       EXPECT_EQ(list->topLevelItem(0)->text(2), "Mine");
                       Click(dialog, "IDC_2");
                     }),
            QDialog::Rejected);
  EXPECT_EQ(dialog.Values().returned.RowCount(), 1u);  // the dialog's copy only
  EXPECT_EQ(values.returned.RowCount(), 0u);
}

}  // namespace
