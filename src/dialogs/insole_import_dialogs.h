// The two dialogs of Import_Pedar_Data: "Dialog" (474), the trial, the shoe calibration trial and
// the output and sole definition files of each insole, and "Select Sensors To Calibrate With
// Shoe" (482), the insole sensors that carry targets; and their installation behind the
// command-dialog seam (the command's values are insole_import_command.h's).
#pragma once

#include "commands/file_open_import/insole_import_command.h"
#include "dialogs/init_dialog.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QTreeWidget;

class CInsoleInputDlg : public CInitDialog {
 public:
  explicit CInsoleInputDlg(const kw::insole::InsoleInputValues& values, QWidget* parent = nullptr);

  const kw::insole::InsoleInputValues& Values() const { return values_; }

  void OnOK() override;

 protected:
  void OnInitDialog() override;

 private:
  // A "..." button: the chosen file becomes the path and shows in its box.
  void Browse(std::string kw::insole::InsoleInputValues::*path, const char* title);
  void ShowPaths();

  kw::insole::InsoleInputValues values_;
  QComboBox* motionFile_;
  QComboBox* shoeCalibration_;
  QLineEdit* leftOutput_;
  QLineEdit* leftDefinition_;
  QLineEdit* rightOutput_;
  QLineEdit* rightDefinition_;
  QCheckBox* sameAsLeft_;
};

class CInsoleSensorsDlg : public CInitDialog {
 public:
  explicit CInsoleSensorsDlg(const kw::insole::InsoleSensorSelection& selection, QWidget* parent = nullptr);

  // The numbers ticked, in the order they were ticked.
  const kw::insole::InsoleSensorSelection& Selection() const { return selection_; }

  void OnOK() override;

 protected:
  void OnInitDialog() override;

 private:
  kw::insole::InsoleSensorSelection selection_;
  QTreeWidget* sensors_;
  bool filling_ = false;
};

namespace kw::dialogs {

// Installs both dialogs; "Options" of 474 runs 482 through the same seam.
void InstallInsoleImportDialogs();

}  // namespace kw::dialogs
