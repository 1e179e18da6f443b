// The metric table dialog driven through its controls: cells added, refused as duplicates, moved,
// modified and deleted, and what OK and Cancel give back.
#include "dialogs/metric_table_dialog.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "dialogs/dialog_test_support.h"

namespace {

using kw::exporters::CExportTableCell;
using kw::exporters::MetricTableDialogValues;

// The owner, signal type, folder and component are the same in each cell built here, so two cells
// differ only by name, row and column. The legend keeps the default of CExportTableCell.
CExportTableCell Cell(const std::string& name, const std::string& row, const std::string& column) {
  CExportTableCell cell;
  cell.owner = "ALL_FILES";
  cell.signalType = "METRIC";
  cell.folder = "ORIGINAL";
  cell.name = name;
  cell.component = "0";
  cell.row = row;
  cell.column = column;
  return cell;
}

// Types the cell into the eight boxes.
void TypeCell(QDialog& dialog, const CExportTableCell& cell) {
  // setEditText changes the text only of an editable combo box, so these four boxes must accept
  // free text.
  Control<QComboBox>(dialog, "IDC_1170")->setEditText(QString::fromStdString(cell.owner));
  Control<QComboBox>(dialog, "IDC_5316")->setEditText(QString::fromStdString(cell.signalType));
  Control<QComboBox>(dialog, "IDC_5317")->setEditText(QString::fromStdString(cell.folder));
  Control<QComboBox>(dialog, "IDC_5321")->setEditText(QString::fromStdString(cell.name));
  Control<QLineEdit>(dialog, "IDC_5323")->setText(QString::fromStdString(cell.component));
  Control<QLineEdit>(dialog, "IDC_1448")->setText(QString::fromStdString(cell.row));
  Control<QLineEdit>(dialog, "IDC_1450")->setText(QString::fromStdString(cell.column));
  // The legend box is written as well, so text left from an earlier cell does not carry over into
  // the next one.
  Control<QLineEdit>(dialog, "IDC_1451")->setText(QString::fromStdString(cell.legend));
}

// Keeps the order of the cells, so a comparison checks their sequence as well as which ones are
// left.
std::vector<std::string> Names(const MetricTableDialogValues& values) {
  std::vector<std::string> names;
  for (const CExportTableCell& cell : values.cells) names.push_back(cell.name);
  return names;
}

TEST(MetricTableDialog, CellsAreEditedThroughTheControlsAndReturnedOnOK) {
  MetricTableDialogValues values;
  values.fileName = "/d/report.odt";
  values.tableName = "Results";
  values.cells = {Cell("Speed", "1", "1")};
  // The first lambda opens the dialog and checks its result; the second works the controls while
  // it is open and has to end by closing it.
  WithDialog([&] { EXPECT_TRUE(kw::dialogs::EditMetricTable(values, nullptr)); },
             [](QDialog& dialog) {
               // The cast is unchecked and holds because EditMetricTable opens this class; it
               // gives access to the mark and move methods called directly below.
               auto& self = static_cast<CExportXMLMetricsDlg&>(dialog);
               EXPECT_EQ(dialog.objectName(), "IDD_485");
               auto* list = Control<QTreeWidget>(dialog, "IDC_1449");
               // On failure ASSERT_EQ leaves the lambda, so the item read next is not a null
               // pointer. Column 6 of the list holds the name, column 2 the legend.
               ASSERT_EQ(list->topLevelItemCount(), 1);
               EXPECT_EQ(list->topLevelItem(0)->text(6), "Speed");
               EXPECT_EQ(Control<QLineEdit>(dialog, "IDC_1452")->text(), "Results");

               CExportTableCell cadence = Cell("Cadence", "2", "1");
               TypeCell(dialog, cadence);
               Control<QPushButton>(dialog, "IDC_1306")->click();
               cadence.owner = "GLOBAL";  // differs only in its owner: a duplicate
               TypeCell(dialog, cadence);
               Control<QPushButton>(dialog, "IDC_1306")->click();
               // Speed plus one Cadence; had the second Cadence been accepted, the count would be
               // 3.
               ASSERT_EQ(list->topLevelItemCount(), 2);

               self.SetSelectionMark(0);
               self.OnMoveCell(-1);  // the first cell cannot move up
               EXPECT_EQ(list->topLevelItem(0)->text(6), "Speed");
               // Speed goes from row 0 to row 1 and Cadence takes row 0. The mark follows the
               // moved cell, which the click and Modify below rely on.
               self.OnMoveCell(1);
               EXPECT_EQ(list->topLevelItem(1)->text(6), "Speed");
               EXPECT_EQ(self.SelectionMark(), 1);

               // A click shows the cell; Modify writes the boxes back over it.
               self.OnCellListClick();
               // The row box still held Cadence's "2" from the typing above, so "1" shows that the
               // click loaded Speed.
               EXPECT_EQ(Control<QLineEdit>(dialog, "IDC_1448")->text(), "1");
               Control<QLineEdit>(dialog, "IDC_1451")->setText("Walking speed");
               Control<QPushButton>(dialog, "IDC_1033")->click();
               EXPECT_EQ(list->topLevelItem(1)->text(2), "Walking speed");

               // Row 0 is Cadence after the move, so the delete leaves only Speed with its new
               // legend.
               self.SetSelectionMark(0);
               Control<QPushButton>(dialog, "IDC_1194")->click();
               Control<QLineEdit>(dialog, "IDC_1452")->setText("Summary");
               Control<QPushButton>(dialog, "IDC_1")->click();
             });
  // OK writes the edited table name and cells back into the caller's values, while the file name
  // comes back as it went in.
  EXPECT_EQ(values.tableName, "Summary");
  EXPECT_EQ(values.fileName, "/d/report.odt");
  EXPECT_EQ(Names(values), (std::vector<std::string>{"Speed"}));
  EXPECT_EQ(values.cells[0].legend, "Walking speed");
}

// Makes a change of each kind, a new table name and an added cell, before Cancel, so that either
// one leaking into the caller's values would show.
TEST(MetricTableDialog, CancelReturnsNothing) {
  MetricTableDialogValues values;
  values.tableName = "Results";
  values.cells = {Cell("Speed", "1", "1")};
  WithDialog([&] { EXPECT_FALSE(kw::dialogs::EditMetricTable(values, nullptr)); },
             [](QDialog& dialog) {
               Control<QPushButton>(dialog, "IDC_1194")->click();  // nothing marked: nothing deleted
               EXPECT_EQ(Control<QTreeWidget>(dialog, "IDC_1449")->topLevelItemCount(), 1);
               Control<QLineEdit>(dialog, "IDC_1452")->setText("Other");
               TypeCell(dialog, Cell("Cadence", "2", "1"));
               Control<QPushButton>(dialog, "IDC_1306")->click();
               Control<QPushButton>(dialog, "IDC_2")->click();
             });
  EXPECT_EQ(values.tableName, "Results");
  EXPECT_EQ(Names(values), (std::vector<std::string>{"Speed"}));
}

}  // namespace
