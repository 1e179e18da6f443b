// The inverse-kinematics dialogs: the frame range of an inverse-kinematics pass (427), in its
// OpenSim-export form with the lumbar tilt, the subtalar flag, a filter cutoff and the version.
#pragma once

#include <vector>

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

namespace kw::dialogs {
// Installs the frame-range dialog for the inverse kinematics.
void InstallIKDialogs();
}  // namespace kw::dialogs
