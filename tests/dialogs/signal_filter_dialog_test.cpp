// The filter command dialog on its model: shown fields, the event lists and their buttons, OK and
// Cancel; and the filter commands' EditParameters through the installed dialog.
#include "dialogs/signal_filter_dialog.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>

#include "commands/signal_filter/range_filters.h"
#include "dialog_test_support.h"
#include "pipeline/command_dialogs.h"
#include "platform/scripted_user_interface.h"

namespace {

// The command gives the model its sequence, RHS then RTO, while the defined events are set by
// hand. This fixes the rows the first test relies on: 0 is RHS, 1 is LHS and 2 is RTO.
FilterDialogModel GcvsplModel() {
  CCommandSignalGCVSPL command;
  command.SetValue("EVENT_SEQUENCE", "RHS+RTO");
  FilterDialogModel model = ReadFilterDialogModel(command);
  model.definedEvents = {"RHS", "LHS", "RTO"};
  return model;
}

TEST(SignalFilterDialog, FieldsListsAndOk) {
  CCommandSignalFilterBaseDlg dialog(GcvsplModel());
  EXPECT_EQ(dialog.objectName(), "IDD_457");
  EXPECT_EQ(dialog.windowTitle(), "GCVSPL");
  // GCVSPL shows its spline order, variance, maximum gap, mode and derivative; not fill gaps.
  EXPECT_FALSE(Control<QLineEdit>(dialog, "IDC_1467")->isHidden());
  EXPECT_EQ(Control<QLabel>(dialog, "IDC_5168")->text(), "Num Spline Order");
  EXPECT_EQ(Control<QLineEdit>(dialog, "IDC_1467")->text(), "2");
  EXPECT_TRUE(Control<QLineEdit>(dialog, "IDC_1470")->isHidden());

  auto* defined = Control<QListWidget>(dialog, "IDC_1410");
  auto* sequence = Control<QListWidget>(dialog, "IDC_1413");
  auto* excluded = Control<QListWidget>(dialog, "IDC_1414");
  // Must exist before the refused click, because the message box is recorded in its boxes.
  kw::platform::ScriptedUserInterface ui;
  defined->setCurrentRow(0);
  Control<QPushButton>(dialog, "IDC_1415")->click();  // RHS is in the sequence: refused with a message
  EXPECT_EQ(excluded->count(), 0);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text,
            "Cannot add to exclude list, it is already in the include event sequence list!");
  // LHS is not in the sequence, so the same button now accepts it.
  defined->setCurrentRow(1);
  Control<QPushButton>(dialog, "IDC_1415")->click();
  EXPECT_EQ(excluded->count(), 1);

  defined->setCurrentRow(2);
  Control<QPushButton>(dialog, "IDC_1411")->click();  // RTO again, at the end
  // The sequence is now RHS, RTO, RTO. Moving row 2 up swaps two equal names, so only the current
  // row, which follows the moved entry to 1, shows that the button worked.
  sequence->setCurrentRow(2);
  Control<QToolButton>(dialog, "up")->click();
  EXPECT_EQ(sequence->currentRow(), 1);
  // Taking out row 0 removes RHS and leaves the two RTO entries that the model must hold after OK.
  sequence->setCurrentRow(0);
  Control<QPushButton>(dialog, "IDC_1412")->click();
  Control<QLineEdit>(dialog, "IDC_1467")->setText("3");
  Control<QLineEdit>(dialog, "IDC_1036")->setText("SMOOTH");

  RunModal(dialog, [](QDialog& d) { Control<QPushButton>(d, "IDC_1")->click(); });
  const FilterDialogModel& model = dialog.Model();
  EXPECT_EQ(model.sequence, (std::vector<std::string>{"RTO", "RTO"}));
  EXPECT_EQ(model.excluded, std::vector<std::string>{"LHS"});
  // The first field of the model is the spline order, the one typed into IDC_1467.
  EXPECT_EQ(model.fields[0].text, "3");
  EXPECT_EQ(model.resultFolder, "SMOOTH");
}

TEST(SignalFilterDialog, CommandsEditThroughTheInstalledDialog) {
  kw::dialogs::InstallSignalFilterDialog();
  CCommandSignalTeagerKaiserEnergy command;
  // EditParameters does not return until the dialog closes, so the second lambda types and presses
  // OK while the call is still running.
  WithDialog([&] { EXPECT_TRUE(command.EditParameters()); },
             [](QDialog& d) {
               Control<QLineEdit>(d, "IDC_1036")->setText("TKE");
               Control<QPushButton>(d, "IDC_1")->click();
             });
  EXPECT_EQ(command.GetValue("RESULT_FOLDER"), "TKE");
  EXPECT_NE(command.GetScriptText().find("/RESULT_FOLDER=TKE"), std::string::npos);
  // The same edit ended by Cancel: EditParameters returns false and the typed OTHER is dropped, so
  // the folder is still TKE from the first run.
  WithDialog([&] { EXPECT_FALSE(command.EditParameters()); },
             [](QDialog& d) {
               Control<QLineEdit>(d, "IDC_1036")->setText("OTHER");
               Control<QPushButton>(d, "IDC_2")->click();
             });
  EXPECT_EQ(command.GetValue("RESULT_FOLDER"), "TKE");
  // The installed dialog outlives the command, so an empty one is set in its place to keep it from
  // reaching later tests.
  kw::pipeline::SetCommandDialog<FilterDialogModel>({});
}

}  // namespace
