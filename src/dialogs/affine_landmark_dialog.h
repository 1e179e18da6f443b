// "Add Landmark With Affine Scaling" (dialog 393), the editor of Add_Landmark_Using_Affine_Scaling
// over its widget-free form.
#pragma once

#include <QDialog>
#include <array>
#include <string>
#include <vector>

#include "commands/model_building/landmark_commands.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

// The model list the dialog offers: one entry per link model of the workspace.
struct AffineDialogModel {
  std::string fullName;   // the calibration file's path
  std::string shortName;  // the text after the last separator
};

class CCommandAddAffineLandmarkDlg : public QDialog {
  Q_OBJECT
 public:
  // models in workspace order; segments as display names (the last model's body segments);
  // longNames: the "Long Filenames" view option.
  CCommandAddAffineLandmarkDlg(const kw::models::AffineLandmarkForm& form, std::vector<AffineDialogModel> models,
                               std::vector<std::string> segments, bool longNames, QWidget* parent = nullptr);
  const kw::models::AffineLandmarkForm& Form() const { return form_; }
  void OnOK();

 private:
  kw::models::AffineLandmarkForm form_;
  std::vector<AffineDialogModel> models_;
  int startModel_ = -1;  // the model whose name the form held at start-up
  QString startText_;
  QLineEdit* name_;
  QComboBox* calibration_;
  QComboBox* segment_;
  std::array<QLineEdit*, 15> edits_{};
  QCheckBox* scaleML_;
  QCheckBox* scaleAxial_;
};

namespace kw::dialogs {
// The dialog over the workspace's models; true on OK (the form then holds the edits).
bool EditAffineLandmark(kw::models::AffineLandmarkForm& form, QWidget* parent);
// Installs it as Add_Landmark_Using_Affine_Scaling's editor.
void InstallAffineLandmarkDialog();
}  // namespace kw::dialogs
