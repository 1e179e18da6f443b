/*
 * Lets the user pick two signed axes from two columns of radio buttons, for either the laboratory
 * or a segment. One constructor builds the controls for both modes, and OnInitDialog then shows
 * those of the mode in use, which a non-null segment_ marks. On OK the checked buttons are turned
 * into an orientation by an accept function; a refusal shows its message and leaves the dialog
 * open, and an accepted choice goes to the target that was handed in.
 */
#include "dialogs/orientation_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <string>

#include "core/message_boxes.h"
#include "dialogs/dialog_template.h"
#include "platform/user_interface.h"
#include "workspace/document/kestrova_doc.h"

using namespace kw::dialogs;

namespace {
// The position in this table is the index shared by buttons, labels and flags: index 3 is "-Y",
// with buttons 1081 and 1086, labels 1591 and 1597, at y = 20 + 14 * 3 = 62.
const char* const kAxisTexts[6] = {"+X", "-X", "+Y", "-Y", "+Z", "-Z"};
// The button ids of the two columns interleave (1083 belongs to the other column), so they need
// tables, while label ids are counted up from a first id.
const int kApIds[6] = {1078, 1079, 1080, 1081, 1082, 1084};
const int kAxialIds[6] = {1083, 1085, 1086, 1087, 1088, 1089};
constexpr int kApLabelFirstId = 1588;
constexpr int kAxialLabelFirstId = 1594;

// The laboratory target of a dialog in segment mode: never asked.
class NoLaboratoryAxes : public ILaboratoryAxesTarget {
 public:
  AxisVector AnteriorPosterior() const override { return {0, 1, 0}; }
  AxisVector Vertical() const override { return {0, 0, 1}; }
  void ApplyOrientation(const LaboratoryOrientation&) override {}
};
// The dialog keeps a reference to its target, so this stand-by object must outlive every dialog in
// segment mode. It has no state and can be shared.
NoLaboratoryAxes g_noLaboratoryAxes;
}  // namespace

COrientationDLG::COrientationDLG(ISegmentOrientationTarget& segment, QWidget* parent)
    : COrientationDLG(g_noLaboratoryAxes, parent) {
  // Set only after the delegated constructor has run, so the construction code can't branch on the
  // mode; OnInitDialog does that.
  segment_ = &segment;
}

COrientationDLG::COrientationDLG(ILaboratoryAxesTarget& target, QWidget* parent)
    : CInitDialog(parent), helpFilePath(CKestrovaDoc::programFolder + "/Kestrova.chm"), target_(target) {
  setObjectName(DialogObjectName(199));
  setWindowTitle(kLaboratoryOrientationTitle);
  const DialogTemplateLayout layout(*this, 200, 150);
  auto* apHeading = new QLabel("A/P Axis", this);
  layout.Place(*apHeading, kStaticControlId, 14, 7, 60, 10);
  axialHeading_ = new QLabel("Axial Axis", this);
  layout.Place(*axialHeading_, 1191, 104, 7, 80, 10);
  // All twelve radio buttons have the same parent and would exclude each other as one set; a group
  // per column allows one choice in each.
  auto* apGroup = new QButtonGroup(this);
  auto* axialGroup = new QButtonGroup(this);
  for (int i = 0; i < 6; ++i) {
    const int y = 20 + 14 * i;
    apButtons_[static_cast<size_t>(i)] = new QRadioButton(kAxisTexts[i], this);
    layout.Place(*apButtons_[static_cast<size_t>(i)], kApIds[i], 14, y, 30, 10);
    apGroup->addButton(apButtons_[static_cast<size_t>(i)]);
    apLabels_[static_cast<size_t>(i)] = new QLabel("Default", this);
    layout.Place(*apLabels_[static_cast<size_t>(i)], kApLabelFirstId + i, 48, y, 40, 10);
    axialButtons_[static_cast<size_t>(i)] = new QRadioButton(kAxisTexts[i], this);
    layout.Place(*axialButtons_[static_cast<size_t>(i)], kAxialIds[i], 104, y, 30, 10);
    axialGroup->addButton(axialButtons_[static_cast<size_t>(i)]);
    axialLabels_[static_cast<size_t>(i)] = new QLabel("Default", this);
    layout.Place(*axialLabels_[static_cast<size_t>(i)], kAxialLabelFirstId + i, 138, y, 40, 10);
  }
  makeDefault_ = new QCheckBox("Make current settings the default orientation", this);
  layout.Place(*makeDefault_, 1008, 14, 108, 180, 10);
  laboratoryOk_ = MakeOkButton();
  layout.Place(*laboratoryOk_, 1, 84, 128, 50, 14);
  // The segment mode's OK button; each mode hides the other's.
  segmentOk_ = new QPushButton("OK", this);
  layout.Place(*segmentOk_, 3, 84, 128, 50, 14);
  segmentOk_->hide();
  connect(segmentOk_, &QPushButton::clicked, this, [this] { OnSegmentOK(); });
  layout.Place(*MakeCancelButton(), 2, 143, 128, 50, 14);
}

void COrientationDLG::OnInitDialog() {
  if (segment_ != nullptr) {
    setWindowTitle(kSegmentOrientationTitle);
    axialHeading_->setText("Distal to Proximal");
    makeDefault_->hide();
    laboratoryOk_->hide();
    segmentOk_->show();
    // The laboratory OK button is hidden in this mode, so Enter needs this one as the default.
    segmentOk_->setDefault(true);
    anteriorPosterior_ = segment_->AnteriorPosterior();
    axial_ = segment_->Axial();
    const AxisButtons ap = ButtonsCheckedBy(anteriorPosterior_), axial = ButtonsCheckedBy(axial_);
    for (size_t i = 0; i < 6; ++i) {
      apButtons_[i]->setChecked(ap[i]);
      axialButtons_[i]->setChecked(axial[i]);
      apLabels_[i]->hide();
      axialLabels_[i]->hide();
    }
    return;
  }
  anteriorPosterior_ = target_.AnteriorPosterior();
  axial_ = target_.Vertical();
  // Besides the buttons to check, the result tells which axes are the stored defaults, and these
  // get the "default" label.
  const LaboratoryOrientationStart start =
      StartLaboratoryOrientation(anteriorPosterior_, axial_, ReadLaboratoryDefaults());
  for (size_t i = 0; i < 6; ++i) {
    apButtons_[i]->setChecked(start.apChecked[i]);
    axialButtons_[i]->setChecked(start.axialChecked[i]);
    apLabels_[i]->setText(start.apDefault[i] ? "default" : "");
    axialLabels_[i]->setText(start.axialDefault[i] ? "default" : "");
  }
}

AxisButtons COrientationDLG::Checked(const std::array<QRadioButton*, 6>& buttons) const {
  AxisButtons checked{};
  for (size_t i = 0; i < 6; ++i) checked[i] = buttons[i]->isChecked();
  return checked;
}

void COrientationDLG::OnOK() {
  // An OK that arrives by the common route in segment mode is passed on, so the laboratory target
  // is never applied there.
  if (segment_ != nullptr) {
    OnSegmentOK();
    return;
  }
  std::string error;
  const std::optional<LaboratoryOrientation> orientation =
      AcceptLaboratoryOrientation(anteriorPosterior_, axial_, Checked(apButtons_), Checked(axialButtons_),
                                  makeDefault_->isChecked(), error);
  if (!orientation) {
    ShowMessageBox(error, nullptr, 0, kw::platform::MB_OK);
    return;
  }
  // The stored defaults change only when the box was checked and the axes were accepted.
  if (orientation->makeDefault) WriteLaboratoryDefaults(orientation->anteriorPosterior, orientation->axial);
  target_.ApplyOrientation(*orientation);
  accept();
}

void COrientationDLG::OnSegmentOK() {
  if (segment_ == nullptr) return;
  std::string error;
  // The right angle is tested before anything is stored.
  const std::optional<SegmentOrientation> orientation =
      AcceptSegmentOrientation(anteriorPosterior_, axial_, Checked(apButtons_), Checked(axialButtons_), error);
  if (!orientation) {
    ShowMessageBox(error, nullptr, 0, kw::platform::MB_OK);
    return;
  }
  // The choice is stored in either case, but the dialog closes only when the segment target
  // reports an active model.
  segment_->Store(*orientation);
  if (segment_->HasActiveModel()) accept();
}

void COrientationDLG::OnHelp() {
  kw::platform::UserInterface().OpenAddress("open", LaboratoryHelpAddress(helpFilePath));
}

void COrientationDLG::keyPressEvent(QKeyEvent* event) {
  // F1 is consumed here so that it does not travel on to a parent widget; other keys keep the base
  // class's handling.
  if (event->key() == Qt::Key_F1) {
    OnHelp();
    event->accept();
    return;
  }
  CInitDialog::keyPressEvent(event);
}
