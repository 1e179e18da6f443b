// Dialog 463, "Quorvin Minimum Force Threshold": the calibration tester's minimum force (setting
// "Quorvin" / "MinimumForce", saved as typed on OK) beside the general force-platform minimum,
// shown for comparison only.
#pragma once

#include "dialogs/init_dialog.h"

class QLineEdit;

class CQuorvinFPMinDlg : public CInitDialog {
 public:
  explicit CQuorvinFPMinDlg(QWidget* parent = nullptr);
  void OnOK() override;

 protected:
  void OnInitDialog() override;

 private:
  QLineEdit* testerMinimum_;
  QLineEdit* generalMinimum_;
};

namespace kw::calibration::ui {
// Runs the dialog modally over the parent (the menu command "Modify Minimum Quorvin Force
// Platform Value"); true when it was closed with OK.
bool ModifyQuorvinMinimumForce(QWidget* parent);
}  // namespace kw::calibration::ui
