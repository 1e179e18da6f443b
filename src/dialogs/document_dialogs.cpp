/*
 * Runs the document's dialogs modally and turns their outcome into plain return values. For the
 * choices, the caller's value is put into the dialog before exec() and read back after it, and a
 * cancelled dialog gives an empty optional or false. The dialogs over a model, the laboratory axes
 * or the workspace history get that object by reference instead. Parent() supplies the window for
 * them all, and the two model file choosers share RunModelFileDialog.
 */
#include "dialogs/document_dialogs.h"
#include "controls/save_file_prompt.h"
#include "dialogs/model_signal_dialog.h"

#include <QApplication>
#include <QFileDialog>
#include <memory>

#include "core/message_boxes.h"
#include "core/paths.h"
#include "dialogs/force_setting_dialogs.h"
#include "dialogs/model_dialogs.h"
#include "dialogs/orientation_dialog.h"
#include "dialogs/segment_assignment_dialogs.h"
#include "dialogs/workspace_history_dialog.h"
#include "workspace/document/model_dialog_rules.h"

// Looked up anew at each call, so without a fixed parent a dialog opens over the window active at
// that moment. The result can still be null when the application has no active window.
QWidget* QtDocumentDialogs::Parent() const {
  return parent_ != nullptr ? parent_ : QApplication::activeWindow();
}

std::optional<double> QtDocumentDialogs::ChooseNumber(const std::string& caption, const std::string& label,
                                                      double initial) {
  // The caption alone picks the class. All three are used through the base type, so value serves
  // as both input and result; label reaches just the plain dialog.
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

// Cancel and an accepted "false" differ: the first is an empty optional, the second an optional
// holding false. Callers have to test for a value before reading it.
std::optional<bool> QtDocumentDialogs::ChooseCorrectOrigin(bool current) {
  CRidureMetricsCorrectionDlg dialog(Parent());
  dialog.correctOrigin = current;
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.correctOrigin;
}

bool QtDocumentDialogs::ChooseMinimumForce(MinimumForceDialog& values) {
  CFPMinValue dialog(Parent());
  // The dialog edits its own copy, so values changes on accept alone.
  dialog.values = values;
  if (dialog.exec() != QDialog::Accepted) return false;
  values = dialog.values;
  return true;
}

bool QtDocumentDialogs::ModifyLabCoordinateSystem(kw::force::ILaboratoryAxesTarget& axes) {
  COrientationDLG dialog(axes, Parent());
  return dialog.exec() == QDialog::Accepted;
}

void QtDocumentDialogs::ViewWorkspaceHistory(const CWorkspaceHistory& history) {
  CWorkspaceHistoryDlg dialog(history, Parent());
  dialog.exec();
}

void QtDocumentDialogs::ViewSegmentForceAssignments() { kw::dialogs::RunSegmentAssignmentList(Parent()); }

namespace {
std::optional<std::string> RunModelFileDialog(QWidget* parent, const ModelFileDialogRequest& request, bool save) {
  if (save) {
    kw::controls::SaveFilePrompt prompt = kw::controls::PromptOf(kw::controls::SaveDialog::modelFile);
    prompt.title = QString::fromStdString(request.title);
    prompt.start = QString::fromStdString(request.startFolder);
    prompt.filter = QString::fromStdString(DialogFilterList(request.filter));
    prompt.defaultSuffix = QString::fromStdString(request.defaultExtension);
    const QString path = kw::controls::PromptSaveFile(parent, prompt);
    // An empty path is how the prompt reports that no file was chosen.
    if (path.isEmpty()) return std::nullopt;
    return path.toStdString();
  }
  QFileDialog dialog(parent, QString::fromStdString(request.title), QString::fromStdString(request.startFolder),
                     QString::fromStdString(DialogFilterList(request.filter)));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  if (!request.defaultExtension.empty()) dialog.setDefaultSuffix(QString::fromStdString(request.defaultExtension));
  // The list is checked before front(), which needs at least one entry. ExistingFile mode allows a
  // single file, so the first entry is the whole choice.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().front().toStdString();
}
}  // namespace

std::optional<std::string> QtDocumentDialogs::ChooseModelFileToOpen(const ModelFileDialogRequest& request) {
  return RunModelFileDialog(Parent(), request, false);
}

std::optional<std::string> QtDocumentDialogs::ChooseModelFileToSave(const ModelFileDialogRequest& request) {
  return RunModelFileDialog(Parent(), request, true);
}

bool QtDocumentDialogs::ModifySubjectMass(IWorkspaceLinkModel& model) {
  CTotalMassDialog dialog(model, Parent());
  return dialog.exec() == QDialog::Accepted;
}

void QtDocumentDialogs::ModifyCalibrationFrameRange() {
  IWorkspaceLinkModel* model = kw::document::CalibrationIntervalModel();
  // The dialog takes the model by reference, so a null pointer has to be stopped here; the user
  // gets a message instead of the dialog.
  if (model == nullptr) {
    ShowMessageBox(kw::document::kTextNoCalibrationRangeModel, nullptr, 0, kw::platform::MB_OK);
    return;
  }
  CSubjectCalDialog dialog(*model, Parent());
  dialog.exec();
}

bool QtDocumentDialogs::RunComputeModelBasedData() {
  kw::dialogs::RunComputeModelBasedDataDialog(Parent());
  return true;
}
