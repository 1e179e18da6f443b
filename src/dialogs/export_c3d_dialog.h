// The dialog (203) that chooses a motion file, a new file name and the variations of one C3D
// export; the caller reads the options after OK and runs the export.
#pragma once

#include <QDialog>
#include <functional>
#include <optional>
#include <string>

#include "dialogs/export_c3d_choices.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;

class CExportC3DFileDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CExportC3DFileDlg(IExportFileSource& files, QWidget* parent = nullptr);

  // Filled by Export; as constructed (frames "1" to "EOF") when the dialog was cancelled.
  C3DExportOptions options = InitialExportDialogOptions();

  // The save-file dialog of Browse: the chosen path, nothing when cancelled. Replaceable (tests);
  // the default shows a QFileDialog.
  std::function<std::optional<std::string>(const SaveFileRequest&)> fileDialog;

  // Runs when the dialog is first shown; callable directly to prepare the controls without showing.
  void OnInitDialog();
  void OnFileChanged();
  void OnBrowse();
  void OnExport();

  // What the controls hold, as Export reads them.
  ExportDialogInputs CurrentInputs() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  std::optional<std::string> ChooseSaveFile(const SaveFileRequest& request);

  IExportFileSource& files_;
  std::string chosenFullPath_;
  bool initialised_ = false;

  QComboBox* file_;
  QLineEdit* newFileName_;
  QPushButton* browse_;
  QTreeWidget* events_;
  QCheckBox* originalFirstFrame_;
  QCheckBox* allLandmarks_;
  QCheckBox* digitizingLandmarks_;
  QCheckBox* functionalLandmarks_;
  QCheckBox* junkTargets_;
  QCheckBox* processedData_;
  QCheckBox* fourCharacterLabels_;
  QCheckBox* truncateParameters_;
  QCheckBox* oldEventLabels_;
  QComboBox* endian_;
  QLineEdit* startFrame_;
  QLineEdit* endFrame_;
  QLineEdit* unused_;
  QPushButton* export_;
  QPushButton* cancel_;
};
