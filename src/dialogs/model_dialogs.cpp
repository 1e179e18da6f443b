/*
 * Two small dialogs that edit a pair of numbers held by a link model. On opening, each fills its
 * boxes with text made from the model's getters. On OK, the trimmed texts go to a rule function,
 * which applies them to the model and answers with a message. An empty message closes the dialog;
 * any other is shown and leaves the dialog open with the typed text intact.
 */
#include "dialogs/model_dialogs.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/message_boxes.h"
#include "dialogs/dialog_template.h"
#include "workspace/document/model_dialog_rules.h"
#include "workspace/workspace_model.h"

namespace {
QString ToQtText(const std::string& text) {
  return QString::fromStdString(text);
}

// The label sits 2 units below the edit's top so that its 10-unit height lines up with the 13-unit
// box: for y = 7 the label spans 9 to 19 and the edit 7 to 20. Both widgets are children of the
// dialog, which deletes them.
QLineEdit* AddLabelledEdit(QWidget& dialog, const DialogTemplateLayout& layout, int labelId,
                           const char* label, int editId, int y) {
  auto* text = new QLabel(label, &dialog);
  layout.Place(*text, labelId, 7, y + 2, 90, 10);
  auto* edit = new QLineEdit(&dialog);
  layout.Place(*edit, editId, 100, y, 70, 13);
  return edit;
}

// False, after showing the message, when a check refused the entries.
bool ChecksPassed(const std::string& message) {
  if (message.empty()) return true;
  ShowMessageBox(message, nullptr, 0, kw::platform::MB_OK);
  return false;
}
}  // namespace

CTotalMassDialog::CTotalMassDialog(IWorkspaceLinkModel& model, QWidget* parent)
    : CInitDialog(parent), model_(model) {
  setObjectName(DialogObjectName(212));
  setWindowTitle(kTotalMassCaption);
  const DialogTemplateLayout layout(*this, 180, 70);
  mass_ = AddLabelledEdit(*this, layout, 1011, "Total Body Mass (kgs):", 1012, 7);
  height_ = AddLabelledEdit(*this, layout, 1013, "Height (meters):", 1014, 25);
  layout.Place(*MakeOkButton(), 1, 62, 49, 50, 14);
  layout.Place(*MakeCancelButton(), 2, 123, 49, 50, 14);
}

void CTotalMassDialog::OnInitDialog() {
  // A default the model took in place of the subject's mass is not offered as the answer.
  const double mass = model_.GetSubjectMass();
  // With a mass of 70 and HasSubjectMass() false the box starts blank; a mass of 0 does not count
  // as assumed and goes through SubjectValueText like a real one.
  const bool assumed = mass > 0.0 && !model_.HasSubjectMass();
  mass_->setText(assumed ? QString() : ToQtText(kw::document::SubjectValueText(mass)));
  height_->setText(ToQtText(kw::document::SubjectValueText(model_.GetSubjectHeight())));
}

void CTotalMassDialog::OnOK() {
  if (!ChecksPassed(kw::document::ApplySubjectMassTexts(model_, mass_->text().trimmed().toStdString(),
                                                    height_->text().trimmed().toStdString())))
    return;
  accept();
}

CSubjectCalDialog::CSubjectCalDialog(IWorkspaceLinkModel& model, QWidget* parent)
    : CInitDialog(parent), model_(model) {
  setObjectName(DialogObjectName(153));
  setWindowTitle(kSubjectCalCaption);
  const DialogTemplateLayout layout(*this, 180, 70);
  start_ = AddLabelledEdit(*this, layout, 1089, "Start:", 1074, 7);
  end_ = AddLabelledEdit(*this, layout, 1090, "End:", 1091, 25);
  layout.Place(*MakeOkButton(), 1, 62, 49, 50, 14);
  layout.Place(*MakeCancelButton(), 2, 123, 49, 50, 14);
}

void CSubjectCalDialog::OnInitDialog() {
  start_->setText(ToQtText(kw::document::FrameNumberText(model_.GetCalibrationStartFrame())));
  end_->setText(ToQtText(kw::document::FrameNumberText(model_.GetCalibrationEndFrame())));
}

void CSubjectCalDialog::OnOK() {
  // Both ends go in one call, start first; swapping them would still compile, since both are plain
  // strings.
  if (!ChecksPassed(kw::document::ApplyCalibrationInterval(model_, start_->text().trimmed().toStdString(),
                                                       end_->text().trimmed().toStdString())))
    return;
  accept();
}
