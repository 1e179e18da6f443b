// The graph export dialog (484) of both graph-export commands: the graph's lines, each an X and a
// Y signal of an owner with their ranges, drawing and event sequence, and the graph name. The
// rules are those of kw::exporters::GraphExportEditor; this class binds its controls to them.
#pragma once

#include <QDialog>

#include "dialogs/signal_picker_boxes.h"
#include "exporters/table_editors.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTreeWidget;

class CExportXmlGraph2Ddlg : public QDialog {
  Q_OBJECT

 public:
  // Edits values in place; the caller reads them back only after OK.
  explicit CExportXmlGraph2Ddlg(kw::exporters::GraphExportDialogValues& values, QWidget* parent = nullptr);

  // Runs when the dialog is first shown; callable directly to prepare the controls without showing.
  void OnInitDialog();
  void OnXTypeChanged();
  void OnXFolderChanged();
  void OnXNameChanged();
  void OnYTypeChanged();
  void OnYFolderChanged();
  void OnYNameChanged();
  void OnListClick();
  void OnAddLine();
  void OnModifyLine();
  void OnDeleteLine();
  void OnMoveLine(int step);
  void OnAddToSequence();
  void OnRemoveFromSequence();
  void OnMoveInSequence(int step);
  void OnAddToExclusions();
  void OnRemoveFromExclusions();
  void OnOK();

  int SelectionMark() const;
  void SetSelectionMark(int index);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  struct AxisControls {
    kw::dialogs::SignalPickerBoxes signal;
    QComboBox* range = nullptr;
    QLineEdit* maximum = nullptr;
    QLineEdit* minimum = nullptr;
  };
  void ShowAxis(const AxisControls& axis, const GraphAxisSelection& selection, bool withType, bool withRange);
  static void ReadAxis(const AxisControls& axis, GraphAxisSelection& selection);
  void ShowRecord();
  void ShowEventLists();
  void ReadControls();
  void RefreshList();

  kw::exporters::GraphExportDialogValues& values_;
  kw::exporters::GraphExportEditor editor_;
  bool initialised_ = false;

  QLineEdit* file_;
  QPushButton* browse_;
  QLabel* graphNameLabel_;
  QLineEdit* graphName_;
  QTreeWidget* lines_;
  QSpinBox* moveLine_;
  QComboBox* owner_;
  AxisControls x_;
  AxisControls y_;
  QLineEdit* colour_;
  QLineEdit* style_;
  QLineEdit* legend_;
  QListWidget* definedEvents_;
  QListWidget* sequence_;
  QSpinBox* moveEvent_;
  QListWidget* exclusions_;
  QPushButton* ok_;
  QPushButton* cancel_;
};

namespace kw::dialogs {
// The dialog on a copy of values; true with values edited after OK.
bool EditGraphExport(kw::exporters::GraphExportDialogValues& values, QWidget* parent);
// Makes the graph-export commands' editors show the dialog.
void InstallGraphExportDialog();
}  // namespace kw::dialogs
