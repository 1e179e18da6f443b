// The metric table dialog (485) of both metric-table commands: a list of cells, each a signal
// with its row, column and legend in the table, and the table name. The rules are those of
// kw::exporters::MetricTableEditor; this class binds its controls to them.
#pragma once

#include <QDialog>

#include "exporters/table_editors.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTreeWidget;

class CExportXMLMetricsDlg : public QDialog {
  Q_OBJECT

 public:
  // Edits values in place; the file and table names and the cells are read back only after OK.
  explicit CExportXMLMetricsDlg(kw::exporters::MetricTableDialogValues& values, QWidget* parent = nullptr);

  // Runs when the dialog is first shown; callable directly to prepare the controls without showing.
  void OnInitDialog();
  void OnSignalTypeChanged();
  void OnSignalFolderChanged();
  void OnSignalNameChanged();
  void OnAddCell();
  void OnCellListClick();
  void OnModifyCell();
  void OnDeleteCell();
  void OnMoveCell(int step);
  void OnOK();

  // The list's selection mark (-1 for none).
  int SelectionMark() const;
  void SetSelectionMark(int index);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FillCellControls();
  void FillOwnerChoices();
  // The type (when withType), folder, name and component boxes for the current cell.
  void ShowSignal(bool withType);
  void ShowCellPlacement(bool marked);
  void RefreshCellList();
  void ReadCellControls();

  kw::exporters::MetricTableDialogValues& values_;
  kw::exporters::MetricTableEditor editor_;
  bool initialised_ = false;

  QLineEdit* file_;
  QPushButton* browse_;
  QTreeWidget* cells_;
  QSpinBox* move_;
  QLineEdit* tableName_;
  QComboBox* owner_;
  QComboBox* type_;
  QComboBox* folder_;
  QComboBox* name_;
  QLineEdit* component_;
  QLineEdit* row_;
  QLineEdit* column_;
  QLineEdit* legend_;
  QPushButton* add_;
  QPushButton* modify_;
  QPushButton* delete_;
  QPushButton* ok_;
  QPushButton* cancel_;
};

namespace kw::dialogs {
// The dialog on a copy of values; true with values edited after OK.
bool EditMetricTable(kw::exporters::MetricTableDialogValues& values, QWidget* parent);
// Makes the metric-table commands' editors show the dialog.
void InstallMetricTableDialog();
}  // namespace kw::dialogs
