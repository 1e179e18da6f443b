// The dialogs of the file commands: "Modify C3D SUBJECTS Parameter" (468) over the subjects model,
// "Enter Folder Parameters" (281) over the folder choices, and "Rename Files" (356); and the
// installation of these and of the manufacturer dialog behind the command-dialog seam.
#pragma once

#include <string>

#include "commands/file_management/c3d_edit_commands.h"
#include "commands/file_management/file_rename_command.h"
#include "data/signal_types.h"
#include "dialogs/init_dialog.h"
#include "dialogs/subjects_dialog_model.h"

class CDataTable;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

class CCommandModifySubjectsDlg : public CInitDialog {
 public:
  explicit CCommandModifySubjectsDlg(const SubjectsDialogValues& values, QWidget* parent = nullptr);

  // The values as OK left them (as handed in after Cancel).
  const SubjectsDialogValues& Values() const { return model_.values; }

  void OnAdd();
  void OnDelete();
  void OnGetParameters();
  void OnOK() override;

 protected:
  void OnInitDialog() override;

 private:
  void FillCombo();
  void ShowSelectedSubject();

  kw::dialogs::SubjectsDialogModel model_;
  QComboBox* names_;
  QLineEdit* prefix_;
  QLineEdit* markerSet_;
  QLineEdit* displaySet_;
  QLineEdit* model3d_;
  QLineEdit* modelParams_;
  QCheckBox* overwrite_;
  QCheckBox* isStatic_;
  QCheckBox* usesPrefixes_;
  bool showing_ = false;
};

class CCommandCopyRenameFolderDlg : public CInitDialog {
 public:
  explicit CCommandCopyRenameFolderDlg(const CDataTable* table, QWidget* parent = nullptr);

  std::string caption;
  std::string okText;
  bool includeOriginal = false;
  bool showOverwrite = false;
  SignalType signalType = -1;
  std::string folderName;
  std::string destinationFolder;
  bool overwrite = false;

  void OnOK() override;

 protected:
  void OnInitDialog() override;

 private:
  const CDataTable* table_;
  QComboBox* source_;
  QLineEdit* destination_;
  QCheckBox* overwriteBox_;
  QPushButton* ok_;
};

class CCommandFileRenameFilesDlg : public CInitDialog {
 public:
  explicit CCommandFileRenameFilesDlg(const RenameFilesDialogValues& values, QWidget* parent = nullptr);

  const RenameFilesDialogValues& Values() const { return values_; }
  void OnOK() override;

 protected:
  void OnInitDialog() override;

 private:
  void ApplyEnabling();

  RenameFilesDialogValues values_;
  QComboBox* existing_;
  QLineEdit* newName_;
  QCheckBox* removePaths_;
  QCheckBox* searchReplace_;
  QCheckBox* calibration_;
  QLineEdit* searchFor_;
  QLineEdit* replaceWith_;
};

namespace kw::dialogs {

// Installs the folder, subjects, trial-parameters, rename-files and manufacturer dialogs for the
// commands that open them.
void InstallFileCommandDialogs();

}  // namespace kw::dialogs
