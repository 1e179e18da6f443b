#include "dialogs/document_dialogs.h"

#include <QApplication>
#include <memory>

#include "dialogs/force_setting_dialogs.h"
#include "dialogs/orientation_dialog.h"
#include "dialogs/workspace_history_dialog.h"

QWidget* QtDocumentDialogs::Parent() const {
  return parent_ != nullptr ? parent_ : QApplication::activeWindow();
}

std::optional<double> QtDocumentDialogs::ChooseNumber(const std::string& caption, const std::string& label,
                                                      double initial) {
  std::unique_ptr<CSingleValueDlg> dialog;
  if (caption == kObjectHeightCaption) {
    dialog = std::make_unique<CfpOffset>(Parent());
  } else if (caption == kCopDistanceCaption) {
    dialog = std::make_unique<CFP_COFP_DISTANCE>(Parent());
  } else {
    dialog = std::make_unique<CSingleValueDlg>(0, caption, label, Parent());
  }
  dialog->value = initial;
  if (dialog->exec() != QDialog::Accepted) return std::nullopt;
  return dialog->value;
}

std::optional<bool> QtDocumentDialogs::ChooseCorrectOrigin(bool current) {
  CRidureMetricsCorrectionDlg dialog(Parent());
  dialog.correctOrigin = current;
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.correctOrigin;
}

bool QtDocumentDialogs::ChooseMinimumForce(MinimumForceDialog& values) {
  CFPMinValue dialog(Parent());
  dialog.values = values;
  if (dialog.exec() != QDialog::Accepted) return false;
  values = dialog.values;
  return true;
}

bool QtDocumentDialogs::ModifyLabCoordinateSystem(kw::dialogs::ILaboratoryAxesTarget& axes) {
  COrientationDLG dialog(axes, Parent());
  return dialog.exec() == QDialog::Accepted;
}

void QtDocumentDialogs::ViewWorkspaceHistory(const CWorkspaceHistory& history) {
  CWorkspaceHistoryDlg dialog(history, Parent());
  dialog.exec();
}
