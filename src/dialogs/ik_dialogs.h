// The inverse-kinematics dialogs: the frame range of an inverse-kinematics pass (427), in its
// OpenSim-export form with the lumbar tilt, the subtalar flag, a filter cutoff and the version;
// and the four files of the joint rotations from inertial sensors (479).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "commands/file_management/imu_rotations_command.h"

#include "dialogs/init_dialog.h"
#include "models/core/inverse_kinematics.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

class CGOMFrameDialog : public CInitDialog {
 public:
  explicit CGOMFrameDialog(kw::models::IKFrameRangeValues& values, QWidget* parent = nullptr);
  // Reads the edits; a range outside the file is refused with a message and the dialog stays open.
  void OnOK() override;

 protected:
  void OnInitDialog() override;

 private:
  kw::models::IKFrameRangeValues& values_;
  QLineEdit* fileName_;
  QLineEdit* start_;
  QLineEdit* end_;
  QLineEdit* lumbarTilt_;
  QCheckBox* subtalarZero_;
  QLineEdit* filterCutoff_;
  QComboBox* version_;
  QLabel* lastFrame_;
  std::vector<QWidget*> openSimControls_;
};

// The files of Joint_Rotations_From_ZIR_IMU: the motion file that receives the series, chosen
// among the loaded files (each item holds its full path; names that repeat show their folder),
// and the three raw recordings chosen with "..." (a path is never typed). It opens on the
// command's files; only OK gives the choices back.
class CNIOSH_IMU_DIALOG : public CInitDialog {
 public:
  explicit CNIOSH_IMU_DIALOG(ImuInputValues& values, QWidget* parent = nullptr);
  void OnOK() override;

  // The file-open dialog of "...": the chosen path, nothing when cancelled. Replaceable (tests).
  std::function<std::optional<std::string>(const std::string& title)> openFileDialog;

 protected:
  void OnInitDialog() override;

 private:
  void Browse(QLineEdit* edit, std::string& file, const char* title);

  ImuInputValues& values_;
  ImuInputValues edited_;
  QComboBox* c3dFile_;
  QLineEdit* motionFile_;
  QLineEdit* floorFile_;
  QLineEdit* standingFile_;
};

namespace kw::dialogs {
// The items of the C3D list, sorted: each loaded file's name, with its folder when another
// loaded file has the same name; the full paths in the same order.
std::vector<std::pair<std::string, std::string>> ImuFileItems(const std::vector<std::string>& loadedFiles);
// Installs the frame-range dialog for the inverse kinematics and the IMU input dialog.
void InstallIKDialogs();
}  // namespace kw::dialogs
