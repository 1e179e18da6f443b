/*
 * Tests the column editor on two levels: the list of header and data texts by itself, and the
 * dialog that edits such a list. The list tests call its methods directly and check the returned
 * row or flag. The dialog tests open it through RunModal and press its buttons from a callback
 * while it is up. The fixture's two columns go in before the dialog opens and are read back after
 * it closes, since OK is what carries the edits over.
 */
#include "app/column_editor_dialog.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "support/modal_dialog_driver.h"

namespace {

using kw::app::WorkspaceColumnList;
using kw::test::Click;
using kw::test::Find;
using kw::test::RunModal;

TEST(WorkspaceColumnList, EditsKeepTheTwoListsParallel) {
  WorkspaceColumnList columns;
  columns.Add("Name", "PARAMETER::SUBJECT::NAME");
  columns.Add("", "");
  columns.Add("Step", "METRIC::PROCESSED::STEP_LENGTH");
  EXPECT_EQ(columns.Count(), 3);
  // Move takes a row and a step and returns the row's new place, or -1 if it would leave the list.
  // The last call moves "Step" from row 2 to row 1, so the empty column drops to row 2, and both
  // lists must change alike.
  EXPECT_EQ(columns.Move(0, -1), -1);  // the first row cannot go up
  EXPECT_EQ(columns.Move(2, 1), -1);   // the last cannot go down
  EXPECT_EQ(columns.Move(2, -1), 1);
  EXPECT_EQ(columns.headerTexts, (std::vector<std::string>{"Name", "Step", ""}));
  EXPECT_EQ(columns.dataTexts[1], "METRIC::PROCESSED::STEP_LENGTH");
  EXPECT_FALSE(columns.Modify(-1, "x", "y"));
  EXPECT_FALSE(columns.Remove(3));
  EXPECT_TRUE(columns.Remove(0));
  EXPECT_EQ(columns.headerTexts, (std::vector<std::string>{"Step", ""}));
  EXPECT_EQ(columns.dataTexts, (std::vector<std::string>{"METRIC::PROCESSED::STEP_LENGTH", ""}));
}

class ColumnEditorDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    dialog.headerTexts = {"Name", "Step"};
    dialog.dataTexts = {"PARAMETER::SUBJECT::NAME", "METRIC::PROCESSED::STEP_LENGTH"};
  }
  QTreeWidget* List() { return Find<QTreeWidget>(dialog, "IDC_1909"); }
  // Makes the row current and also selected, because the two are separate states in a tree widget.
  void Select(int row) {
    List()->setCurrentItem(List()->topLevelItem(row));
    List()->topLevelItem(row)->setSelected(true);
  }
  CAddModifyWorkspaceColumnsDlg dialog;
};

TEST_F(ColumnEditorDialog, ShowsItsCaptionsAndRowsAndAddsAnEmptyColumn) {
  const int result = RunModal(dialog, [&] {
    EXPECT_EQ(dialog.windowTitle(), "Add/Modify Columns");
    ASSERT_NE(List(), nullptr);
    EXPECT_EQ(List()->headerItem()->text(0), "Header");
    EXPECT_EQ(List()->headerItem()->text(1), "Data / Expression");
    ASSERT_EQ(List()->topLevelItemCount(), 2);
    EXPECT_EQ(List()->topLevelItem(1)->text(1), "METRIC::PROCESSED::STEP_LENGTH");
    EXPECT_TRUE(Find<QPushButton>(dialog, "IDC_1306")->isDefault());
    EXPECT_EQ(Find<QPushButton>(dialog, "IDC_1306")->text(), "Add Column");
    // An empty header with empty data is a valid column; it is added and also survives OK.
    Click(dialog, "IDC_1306");  // both edits empty
    EXPECT_EQ(List()->topLevelItemCount(), 3);
    Click(dialog, "IDC_1");
  });
  EXPECT_EQ(result, QDialog::Accepted);
  EXPECT_EQ(dialog.headerTexts, (std::vector<std::string>{"Name", "Step", ""}));
  EXPECT_EQ(dialog.dataTexts.back(), "");
}

TEST_F(ColumnEditorDialog, ClickModifyMoveAndRemoveFollowTheSelection) {
  RunModal(dialog, [&] {
    // With no row selected, Remove and Modify must leave both rows in place.
    Click(dialog, "IDC_1033");  // no selection: nothing removed
    Click(dialog, "IDC_1034");
    EXPECT_EQ(List()->topLevelItemCount(), 2);
    Select(1);
    // Selecting a row from code sends no click signal, so it is emitted by hand. The click is what
    // fills the two edits from the row.
    emit List()->itemClicked(List()->topLevelItem(1), 0);
    EXPECT_EQ(Find<QLineEdit>(dialog, "IDC_1911")->text(), "Step");
    EXPECT_EQ(Find<QLineEdit>(dialog, "IDC_1746")->text(), "METRIC::PROCESSED::STEP_LENGTH");
    Find<QLineEdit>(dialog, "IDC_1911")->setText("Stride");
    Click(dialog, "IDC_1034");
    EXPECT_EQ(List()->topLevelItem(1)->text(0), "Stride");
    Click(dialog, "IDC_1912_up");
    EXPECT_EQ(List()->topLevelItem(0)->text(0), "Stride");
    // The selection has to travel with the moved row, since the next buttons act on it. If it
    // stayed on row 1, Remove below would delete "Name" instead of "Stride".
    ASSERT_EQ(List()->selectedItems().size(), 1);
    EXPECT_EQ(List()->selectedItems().front(), List()->topLevelItem(0));
    Click(dialog, "IDC_1912_up");  // already first
    EXPECT_EQ(List()->topLevelItem(0)->text(0), "Stride");
    Click(dialog, "IDC_1033");
    EXPECT_EQ(List()->topLevelItemCount(), 1);
    Click(dialog, "IDC_1");
  });
  EXPECT_EQ(dialog.headerTexts, (std::vector<std::string>{"Name"}));
  EXPECT_EQ(dialog.dataTexts, (std::vector<std::string>{"PARAMETER::SUBJECT::NAME"}));
}

TEST_F(ColumnEditorDialog, CancelLeavesTheColumnsAsTheyWere) {
  const int result = RunModal(dialog, [&] {
    // Adds one column and removes another, so that comparing the count alone would not notice an
    // edit that slipped through; the headers are compared as well.
    Click(dialog, "IDC_1306");
    Select(0);
    Click(dialog, "IDC_1033");
    dialog.reject();  // Esc or the close box
  });
  EXPECT_EQ(result, QDialog::Rejected);
  EXPECT_EQ(dialog.headerTexts, (std::vector<std::string>{"Name", "Step"}));
  EXPECT_EQ(dialog.dataTexts.size(), 2u);
}

}  // namespace
