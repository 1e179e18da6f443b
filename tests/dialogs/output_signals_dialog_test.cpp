// "Export Data to Ascii File" as the command's editor, by control id: rows added with their
// defaults and component choices, moved, modified and deleted; the switches as the user left them
// and what OK writes back.
#include "dialogs/output_signals_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTreeWidget>

#include "commands/file_save_export/output_signals_command.h"
#include "dialog_test_support.h"
#include "pipeline/command_dialogs.h"
#include "platform/scripted_user_interface.h"

namespace {

QComboBox* OutputBox(QDialog& dialog, const char* name) { return Control<QComboBox>(dialog, name); }

// Types a TARGET signal into the pickers, a component text and the precision, then adds it.
void AddTargetRow(QDialog& dialog, const char* name, const char* component, const char* precision = "") {
  OutputBox(dialog, "IDC_1028")->setEditText("TARGET");
  OutputBox(dialog, "IDC_1029")->setEditText("ORIGINAL");
  OutputBox(dialog, "IDC_1384")->setEditText(name);
  OutputBox(dialog, "IDC_2070")->setCurrentIndex(-1);
  OutputBox(dialog, "IDC_2070")->setEditText(component);
  Control<QLineEdit>(dialog, "IDC_1448")->setText(precision);
  Click(dialog, "IDC_1306");
}

std::vector<std::string> Names(QTreeWidget& table) {
  std::vector<std::string> names;
  for (int i = 0; i < table.topLevelItemCount(); ++i) names.push_back(table.topLevelItem(i)->text(2).toStdString());
  return names;
}

void SelectRows(QTreeWidget& table, std::initializer_list<int> rows) {
  table.clearSelection();
  for (int row : rows) table.topLevelItem(row)->setSelected(true);
}

TEST(OutputSignalsDialog, RowsSwitchesAndWriteBack) {
  kw::platform::ScriptedUserInterface ui;
  kw::dialogs::InstallOutputSignalsDialog();
  CCommandOutputSignals command;
  std::string text =
      "Export_Data_To_Ascii_File\n/FILE_NAME=out.txt\n/USE_SHORT_FILENAME=TRUE\n/START_LABEL=LHS\n/END_LABEL=RHS\n;\n";
  ParseCommandText(text, command);
  WithDialog([&] { EXPECT_TRUE(command.EditParameters()); },
             [](QDialog& dialog) {
               EXPECT_EQ(dialog.objectName(), "IDD_279");
               EXPECT_EQ(Text(dialog, "IDC_1447"), "out.txt");
               auto* shortNames = Control<QCheckBox>(dialog, "IDC_1445");
               EXPECT_TRUE(shortNames->isChecked());
               shortNames->setChecked(false);
               auto* table = Control<QTreeWidget>(dialog, "IDC_1449");
               // A row without a type is not added.
               Click(dialog, "IDC_1306");
               EXPECT_EQ(table->topLevelItemCount(), 0);
               AddTargetRow(dialog, "A", "All Components");
               AddTargetRow(dialog, "B", "x,y", "3");
               AddTargetRow(dialog, "C", "");
               AddTargetRow(dialog, "D", "Z");
               AddTargetRow(dialog, "E", "1");
               ASSERT_EQ(table->topLevelItemCount(), 5);
               EXPECT_FALSE(shortNames->isChecked());  // refreshes leave the switches alone
               EXPECT_EQ(table->topLevelItem(0)->text(3), "ALL");
               EXPECT_EQ(table->topLevelItem(0)->text(4), "5");
               EXPECT_EQ(table->topLevelItem(0)->text(7), "101");
               EXPECT_EQ(table->topLevelItem(1)->text(3), "X , Y");
               EXPECT_EQ(table->topLevelItem(1)->text(4), "3");
               EXPECT_EQ(table->topLevelItem(2)->text(3), "ALL");  // an empty list shows as ALL

               // Rows 3 and 4 move up together; with row 0 among them nothing moves.
               auto* spin = Control<QSpinBox>(dialog, "IDC_1454");
               SelectRows(*table, {3, 4});
               spin->setValue(-1);
               EXPECT_EQ(Names(*table), (std::vector<std::string>{"A", "B", "D", "E", "C"}));
               EXPECT_TRUE(table->topLevelItem(2)->isSelected());
               EXPECT_TRUE(table->topLevelItem(3)->isSelected());
               SelectRows(*table, {0, 2});
               spin->setValue(-1);
               EXPECT_EQ(Names(*table), (std::vector<std::string>{"A", "B", "D", "E", "C"}));

               // A click shows the row; Modify writes the pickers back into it.
               table->setCurrentItem(table->topLevelItem(1));
               emit table->itemClicked(table->topLevelItem(1), 0);
               EXPECT_EQ(OutputBox(dialog, "IDC_1384")->currentText(), "B");
               EXPECT_EQ(Text(dialog, "IDC_1448"), "3");
               EXPECT_EQ(OutputBox(dialog, "IDC_2070")->currentText(), "X + Y");
               OutputBox(dialog, "IDC_1384")->setEditText("B2");
               Click(dialog, "IDC_1033");
               EXPECT_EQ(table->topLevelItem(1)->text(2), "B2");

               SelectRows(*table, {0, 2, 4});
               Click(dialog, "IDC_1194");
               EXPECT_EQ(Names(*table), (std::vector<std::string>{"B2", "E"}));
               Click(dialog, "IDC_1");
             });
  EXPECT_EQ(command.GetValue("USE_SHORT_FILENAME"), "FALSE");
  EXPECT_EQ(command.GetValue("START_LABEL"), "");
  EXPECT_EQ(command.GetValue("END_LABEL"), "");
  EXPECT_NE(command.GetScriptText().find("B2"), std::string::npos);
  kw::pipeline::RemoveCommandDialogs();
}

}  // namespace
