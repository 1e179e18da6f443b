// "Compute Model Based Data" (dialog 264) over the widget-free ModelSignalForm: edit mode as
// Compute_Model_Based_Data's editor, create mode from the Model menu.
#pragma once

#include <QDialog>
#include <array>

#include "commands/model_based_data/compute_model_based_data.h"
#include "commands/model_based_data/model_signal_form.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

class CComputeLinkModelBasedDlg : public QDialog {
  Q_OBJECT
 public:
  CComputeLinkModelBasedDlg(const kw::models::ModelSignalDialogValues& values, bool createMode,
                            QWidget* parent = nullptr);
  kw::models::ModelSignalForm& Form() { return form_; }
  // Done (or Create), also what the Enter key does.
  void OnDone();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Show();     // form -> widgets
  // Makes the help label as tall as its wrapped text at its width (the window grows with it).
  void FitHelp();
  void Collect();  // widgets -> form
  kw::models::ModelSignalForm form_;
  bool showing_ = false;
  QComboBox *dataName_, *folder_, *type_, *normalisation_, *metric_, *segment_, *reference_, *resolution_, *cardan_;
  QLabel *help_, *segmentLabel_, *referenceLabel_, *resolutionLabel_, *cardanLabel_, *negateLabel_, *metricLabel_;
  std::array<QCheckBox*, 3> negate_{};
  QCheckBox* useCardan_;
  QWidget* normalisationGroup_;
  QPushButton *done_, *cancel_;
};

namespace kw::dialogs {
// Edit mode: true when the user accepted; the values then hold the edits.
bool EditComputeModelBasedData(kw::models::ModelSignalDialogValues& values, QWidget* parent);
// Create mode (the Model menu): the dialog stays open for one signal after another.
void RunComputeModelBasedDataDialog(QWidget* parent);
// Installs the edit-mode dialog as Compute_Model_Based_Data's editor, and the create-mode dialog
// as the graph dialog's link-model-based signal dialog (it starts from the axis's signal).
void InstallComputeModelBasedDataDialog();
}  // namespace kw::dialogs
