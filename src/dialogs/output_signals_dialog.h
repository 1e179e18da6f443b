// "Export Data to Ascii File" (279), the parameter dialog of Export_Data_To_Ascii_File: the file,
// seven switches and the signal table, each row with its components, precision, normalisation
// points and event sequence. The rules are those of kw::exporters::OutputSignalsEditor; this class
// binds its controls to them.
#pragma once

#include <array>

#include "dialogs/init_dialog.h"
#include "exporters/output_signals_editor.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QSpinBox;
class QTreeWidget;

class CCommandOutputSignalsDlg : public CInitDialog {
 public:
  // Edits values in place; the caller keeps them only after OK.
  explicit CCommandOutputSignalsDlg(kw::exporters::OutputSignalsDialogValues& values, QWidget* parent = nullptr);

  kw::exporters::OutputSignalsEditor& Editor() { return editor_; }
  void RefreshSignalList();
  void OnBrowse();
  void OnAddSignal();
  void OnModifySignal();
  void OnDeleteSignal();
  void OnMoveSignals(int step);
  void OnSignalListClick();
  void OnOK() override;

 protected:
  void OnInitDialog() override;

 private:
  // The pickers, the component combo and the event lists show the editor's selection.
  void UpdateControls();
  void ShowEventLists();
  // The picker texts as typed into the selection (a type by name).
  void ReadPickerTexts();
  int ComponentPosition() const;
  int SelectionMark() const;
  std::vector<int> SelectedRows() const;

  kw::exporters::OutputSignalsDialogValues& values_;
  kw::exporters::OutputSignalsEditor editor_;
  QLineEdit* file_;
  std::array<QCheckBox*, 7> flags_{};  // 1573, 1444, 1443, 1628, 1445, 1629, 1446
  QTreeWidget* table_;
  QComboBox* type_;
  QComboBox* folder_;
  QComboBox* name_;
  QComboBox* component_;
  QLineEdit* precision_;
  QLineEdit* points_;
  QListWidget* defined_;
  QListWidget* sequence_;
  QListWidget* exclusions_;
  bool filling_ = false;
};

namespace kw::dialogs {

void InstallOutputSignalsDialog();

}  // namespace kw::dialogs
