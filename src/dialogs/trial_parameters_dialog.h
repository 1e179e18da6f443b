// "Modify C3D Trial Parameters" (502), the dialog of Modify_C3D_Trial_Parameters, over the
// widget-free trial-parameters model.
#pragma once

#include <array>

#include "dialogs/init_dialog.h"
#include "dialogs/trial_parameters_dialog_model.h"

class QCheckBox;
class QLineEdit;
class QListWidget;

class CCommandModifyTrialDlg : public CInitDialog {
 public:
  explicit CCommandModifyTrialDlg(const TrialParametersDialogValues& values, QWidget* parent = nullptr);

  // The values as OK left them (as handed in after Cancel).
  const TrialParametersDialogValues& Values() const { return model_.values; }

  void OnTakeOver(bool replace);
  void OnOK() override;

 protected:
  void OnInitDialog() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  using List = kw::dialogs::TrialParametersDialogModel::List;
  void ShowLists();

  kw::dialogs::TrialParametersDialogModel model_;
  std::array<QListWidget*, 3> lists_{};
  QCheckBox* append_;
  QCheckBox* loadEnf_;
  QCheckBox* overwrite_;
  QLineEdit* creationDate_;
  bool showing_ = false;
};

namespace kw::dialogs {

// Installs the dialog for Modify_C3D_Trial_Parameters.
void InstallTrialParametersDialog();

}  // namespace kw::dialogs
