// "Modify Force Structure Parameters" (422), the force-structure editor of
// Modify_Force_Structure_Parameters and of the Force menu, over the widget-free model.
#pragma once

#include <array>

#include "dialogs/force_structure_dialog_model.h"
#include "dialogs/init_dialog.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;

class CModifyForceStructuresDlg : public CInitDialog {
 public:
  explicit CModifyForceStructuresDlg(const CForceStructureParameterItems& structures, QWidget* parent = nullptr);

  // The records as OK left them (as handed in after Cancel).
  const CForceStructureParameterItems& Structures() const { return model_.records; }
  kw::dialogs::ForceStructureDialogModel& Model() { return model_; }

  void OnGetCurrent();
  void OnOK() override;

 protected:
  void OnInitDialog() override;

 private:
  // Fills every control from the model (the record values are not written back meanwhile).
  void ShowCurrent();

  kw::dialogs::ForceStructureDialogModel model_;
  QListWidget* structures_;
  QListWidget* platforms_;
  QListWidget* surfaces_;
  QComboBox* types_;
  QCheckBox* kinetics_;
  QCheckBox* combine_;
  std::array<QComboBox*, 4> cornerChoices_{};
  std::array<std::array<QLineEdit*, 3>, 4> cornerEdits_{};
  bool filling_ = false;
};

namespace kw::dialogs {

// Installs the dialog for Modify_Force_Structure_Parameters (its records type).
void InstallForceStructureDialog();

}  // namespace kw::dialogs
