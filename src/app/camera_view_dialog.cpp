/*
 * Edits one set of camera values, either live against the 3D view or as the modal editor of a
 * pipeline command. The public members, the controls and g_pView3dCamera are three separate
 * copies: ShowValues moves members to controls, ReadControls moves them back, and RefreshControls
 * and ApplyToView exchange members with the view. A change in one copy reaches the others only
 * through these calls. EditCameraPerspective fills the members, runs the dialog and copies the
 * members out again when it is accepted.
 */
#include "app/camera_view_dialog.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "controls/model_combo_boxes.h"
#include "controls/number_fields.h"
#include "controls/object_names.h"
#include "core/strings.h"
#include "pipeline/command_dialogs.h"

using kw::controls::ControlName;

namespace {
// Same order as the camera array; each text also names its box to InstallNumberField.
const char* const kValueLabels[6] = {"X Center", "Y Center", "Z Center", "Zoom", "Pan", "Tilt"};

QString Name(int id) { return QString::fromStdString(ControlName(id)); }

float ReadValue(const QLineEdit* edit) { return static_cast<float>(kw::controls::NumberFieldValue(edit)); }
}  // namespace

CSetSegmentPerspectiveDlg::CSetSegmentPerspectiveDlg(kw::controls::IModelPickerSource* segments, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QString::fromStdString(kw::controls::DialogName(253)));
  auto* layout = new QVBoxLayout(this);
  stationary_ = new QRadioButton("Use Stationary Camera", this);
  stationary_->setObjectName(Name(kw::app::kIdcStationaryCamera));
  trackSegment_ = new QRadioButton("Move Camera to Track Segment CG", this);
  trackSegment_->setObjectName(Name(kw::app::kIdcTrackSegment));
  layout->addWidget(stationary_);
  layout->addWidget(trackSegment_);
  segments_ = new CSegmentComboBox(segments, this);
  segments_->setObjectName(Name(kw::app::kIdcCameraSegment));
  layout->addWidget(segments_);
  auto* grid = new QGridLayout;
  for (int i = 0; i < 6; ++i) {
    grid->addWidget(new QLabel(kValueLabels[i], this), i, 0);
    edits_[static_cast<size_t>(i)] = new QLineEdit(this);
    // Ids run on from the first one, so zoom, at index 3, gets 1328 + 3 = 1331.
    edits_[static_cast<size_t>(i)]->setObjectName(Name(kw::app::kIdcCameraFirstValue + i));
    kw::controls::InstallNumberField(edits_[static_cast<size_t>(i)], kValueLabels[i],
                                     kw::pipeline::RealNumber().EmptyRefused());
    grid->addWidget(edits_[static_cast<size_t>(i)], i, 1);
  }
  layout->addLayout(grid);
  auto* buttons = new QHBoxLayout;
  ok_ = new QPushButton("OK", this);
  ok_->setObjectName(Name(kw::controls::kIdOk));
  save_ = new QPushButton(this);
  save_->setObjectName(Name(kw::app::kIdcCameraSave));
  close_ = new QPushButton(this);
  close_->setObjectName(Name(kw::controls::kIdCancel));
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addWidget(save_);
  buttons->addWidget(close_);
  layout->addLayout(buttons);
  connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
  connect(save_, &QPushButton::clicked, this, &CSetSegmentPerspectiveDlg::OnSave);
  connect(close_, &QPushButton::clicked, this, &QDialog::reject);
  // Must come after the three buttons exist, since it gives Save and Close their texts and hides
  // OK.
  SetPipelineCommandMode(false);
}

void CSetSegmentPerspectiveDlg::SetPipelineCommandMode(bool on) {
  pipelineMode_ = on;
  setWindowTitle(on ? "Set Camera Perspective Pipeline Command Dialog" : "Set Camera Perspective in 3D Viewer");
  save_->setText(on ? "Save Dialog Data To The Pipeline Command" : "Save Current Camera Settings");
  close_->setText(on ? "Cancel" : "Close");
  ok_->setVisible(on);
  // OK is the default button only while it is shown; in viewer mode keyPressEvent deals with Enter
  // itself.
  ok_->setDefault(on);
}

void CSetSegmentPerspectiveDlg::ShowValues() {
  // Filling comes before selecting, as the remembered name can only be found in a filled list.
  segments_->Fill();
  segments_->SelectSegment(segmentName_);
  SetTrackingChoice(tracking);
  // The boxes hold three decimals, and ReadControls reads them back from there: 1.23456 is shown
  // as 1.235 and becomes 1.235 once it is saved.
  for (size_t i = 0; i < 6; ++i)
    edits_[i]->setText(QString::fromStdString(FormatStdString("%0.3f", static_cast<double>(camera[i]))));
}

// Both calls are needed: Qt ignores unchecking the checked button of an exclusive pair, so the
// switch happens when the other one is checked. The tracking member is not touched here.
void CSetSegmentPerspectiveDlg::SetTrackingChoice(bool on) {
  trackSegment_->setChecked(on);
  stationary_->setChecked(!on);
}

// Undoes the scaling of ApplyCameraValues: a stored pan of 60 at sensitivity 0.5 is shown as 30.
// Without a 3D camera the members are shown as they stand.
void CSetSegmentPerspectiveDlg::RefreshControls() {
  if (const CView3dCamera* view = g_pView3dCamera) {
    const float sensitivity = MouseSensitivity();
    camera = {view->centre[0], view->centre[1], view->centre[2], view->zoom, view->pan * sensitivity,
              view->tilt * sensitivity};
    tracking = view->trackSegment;
  }
  ShowValues();
}

void CSetSegmentPerspectiveDlg::SelectSegment(const std::string& segmentName) {
  segmentName_ = segmentName;
  segments_->SelectSegment(segmentName);
}

bool CSetSegmentPerspectiveDlg::ReadControls() {
  // All six boxes are checked before a member changes, so a refusal never leaves the members half
  // updated.
  if (!kw::controls::NumberFieldsTaken({edits_.begin(), edits_.end()})) return false;
  tracking = trackSegment_->isChecked();
  std::string segment;
  // With nothing selected the earlier name stays, so a segment that the current model lacks is not
  // lost from the command.
  if (segments_->GetSelection(segment) >= 0) segmentName_ = segment;
  for (size_t i = 0; i < 6; ++i) camera[i] = ReadValue(edits_[i]);
  return true;
}

void CSetSegmentPerspectiveDlg::ApplyToView() {
  if (CView3dCamera* view = g_pView3dCamera) {
    view->trackSegment = tracking;
    ApplyCameraValues(*view, camera);
  }
}

// In pipeline mode Save does the same as OK. In the viewer it applies the values and keeps the
// window open, and a refused box changes nothing.
void CSetSegmentPerspectiveDlg::OnSave() {
  if (pipelineMode_) {
    accept();
    return;
  }
  if (ReadControls()) ApplyToView();
}

void CSetSegmentPerspectiveDlg::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // Enter on the number pad carries KeypadModifier, which is masked out so that both Enter keys
  // work. Enter with Shift, Ctrl or Alt goes on to QDialog.
  if (!enter || pipelineMode_ || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
    QDialog::keyPressEvent(event);
    return;
  }
  event->accept();
  if (!ReadControls()) return;
  ApplyToView();
  // Reads the view back so that the boxes show the values it now holds, in the three-decimal form.
  RefreshControls();
}

// A refused number returns before QDialog::accept, which keeps the dialog open for correction.
// Accepting moves the current 3D view at once, in pipeline mode too, before the command is
// executed.
void CSetSegmentPerspectiveDlg::accept() {
  if (!ReadControls()) return;
  ApplyToView();
  QDialog::accept();
}

namespace kw::app {

bool EditCameraPerspective(CameraPerspectiveValues& values, kw::controls::IModelPickerSource* segments,
                           QWidget* parent) {
  CSetSegmentPerspectiveDlg dialog(segments, parent);
  dialog.tracking = values.tracking;
  dialog.SetSegmentName(values.segment);
  dialog.camera = values.camera;
  dialog.SetPipelineCommandMode(true);
  // Comes after the members are set, because it copies them into the controls; values set later
  // would not be seen.
  dialog.ShowValues();
  if (dialog.exec() != QDialog::Accepted) return false;
  values.tracking = dialog.tracking;
  values.segment = dialog.GetSegmentName();
  values.camera = dialog.camera;
  return true;
}

void InstallCameraPerspectiveDialog(kw::controls::IModelPickerSource* segments) {
  // The lambda keeps the bare pointer, so segments must outlive the installed dialog.
  kw::pipeline::SetCommandDialog<CameraPerspectiveValues>([segments](CameraPerspectiveValues& values) {
    return EditCameraPerspective(values, segments, QApplication::activeWindow());
  });
}

}  // namespace kw::app
