/*
 * Builds the dialogs as fixed layouts of labels, edits and check boxes, then moves values between
 * those controls and the public members. OnInitDialog copies the members into the controls; OnOK
 * copies them back and calls accept. Where a number is typed, OnOK goes through ReadNumber first,
 * and a refused entry returns before any member is written, so the dialog stays open with the
 * user's text still in the edit. The 208 and 230 dialogs share CSingleValueDlg and differ in
 * resource number, texts and an optional note.
 */
#include "dialogs/force_setting_dialogs.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

#include "core/message_boxes.h"
#include "dialogs/value_text.h"

namespace {

constexpr int kValueEditId = 1000;
constexpr int kNoteId = 1001;
constexpr int kNewMinimumId = 1375;
constexpr int kMakeDefaultId = 1377;

QString ToQt(const std::string& text) {
  return QString::fromStdString(text);
}

QLabel* MakeLabel(QWidget& parent, const DialogTemplateLayout& layout, int id, int x, int y, int w, int h,
                  const std::string& text) {
  auto* label = new QLabel(ToQt(text), &parent);
  // Wrapping lets a long note run over several lines inside its fixed rectangle. The parent passed
  // to the constructor owns the label.
  label->setWordWrap(true);
  layout.Place(*label, id, x, y, w, h);
  return label;
}

// The number in the edit (within a float's range when asFloat), or a message and nothing.
std::optional<double> ReadNumber(const QLineEdit& edit, bool asFloat) {
  std::optional<double> value = kw::dialogs::ParseDialogNumber(edit.text().toStdString());
  // A value such as 1e39 fits a double but becomes infinite as a float, whose largest value is
  // about 3.4e38. It is dropped here, so it gets the same message as text that is not a number.
  if (value && asFloat && !std::isfinite(static_cast<float>(*value))) value.reset();
  if (!value) ShowMessageBox(kw::dialogs::kEnterNumber, nullptr, 0, kw::platform::MB_OK);
  return value;
}

}  // namespace

// ------------------------------ 205 ------------------------------

CRidureMetricsCorrectionDlg::CRidureMetricsCorrectionDlg(QWidget* parent) : CInitDialog(parent) {
  setObjectName(DialogObjectName(205));
  setWindowTitle(kCorrectOriginCaption);
  const DialogTemplateLayout layout(*this, 260, 62);
  check_ =
      new QCheckBox("Perform automatic correction (Always use a -VE FORCE_PLATFORM:ORIGIN z-value.)", this);
  layout.Place(*check_, 1110, 7, 10, 246, 20);
  layout.Place(*MakeOkButton(), 1, 142, 40, 50, 14);
  layout.Place(*MakeCancelButton(), 2, 203, 40, 50, 14);
}

void CRidureMetricsCorrectionDlg::OnInitDialog() {
  check_->setChecked(correctOrigin);
}

void CRidureMetricsCorrectionDlg::OnOK() {
  correctOrigin = check_->isChecked();
  accept();
}

// ------------------------------ 208 / 230 ------------------------------

CSingleValueDlg::CSingleValueDlg(int resource, const std::string& caption, const std::string& label,
                                 QWidget* parent)
    : CInitDialog(parent), layout_(*this, 250, 90) {
  setObjectName(DialogObjectName(resource));
  setWindowTitle(ToQt(caption));
  MakeLabel(*this, layout_, kStaticControlId, 7, 12, 80, 10, label);
  edit_ = new QLineEdit(this);
  layout_.Place(*edit_, kValueEditId, 90, 10, 80, 13);
  layout_.Place(*MakeOkButton(), 1, 132, 70, 50, 14);
  layout_.Place(*MakeCancelButton(), 2, 193, 70, 50, 14);
}

// Works on the member layout_ because derived constructors call this after the base constructor
// has finished. The note covers y 30 to 66, which keeps it clear of the buttons at y 70.
QLabel* CSingleValueDlg::AddNote(const std::string& text) {
  return MakeLabel(*this, layout_, kNoteId, 7, 30, 236, 36, text);
}

void CSingleValueDlg::OnInitDialog() {
  edit_->setText(ToQt(kw::dialogs::FormatDialogNumber(value)));
}

void CSingleValueDlg::OnOK() {
  const std::optional<double> number = ReadNumber(*edit_, false);
  // Returning without accept keeps the dialog open, and value still holds what the caller set.
  if (!number) return;
  value = *number;
  accept();
}

CfpOffset::CfpOffset(QWidget* parent)
    : CSingleValueDlg(208, kObjectHeightCaption, "Vertical Height (mm)", parent) {}

CFP_COFP_DISTANCE::CFP_COFP_DISTANCE(QWidget* parent)
    : CSingleValueDlg(230, kCopDistanceCaption, "Distance (m)", parent) {
  AddNote(
      "Note: this value also changes the current model. The model metric Segment_to_COFP_Distance "
      "changes only the model.");
}

// ------------------------------ 229 ------------------------------

CFPMinValue::CFPMinValue(QWidget* parent) : CInitDialog(parent) {
  setObjectName(DialogObjectName(229));
  setWindowTitle(kMinimumForceCaption);
  const DialogTemplateLayout layout(*this, 240, 112);
  MakeLabel(*this, layout, kStaticControlId, 7, 7, 226, 10, "Default Force Platform Minimum Threshold");
  // Created empty, as is the current value below, because the caller fills values after
  // construction; OnInitDialog puts the texts in.
  defaultValue_ = MakeLabel(*this, layout, 1374, 17, 19, 216, 10, "");
  MakeLabel(*this, layout, kStaticControlId, 7, 35, 80, 10, "Current Minimum");
  currentValue_ = MakeLabel(*this, layout, 1376, 90, 35, 143, 10, "");
  MakeLabel(*this, layout, kStaticControlId, 7, 53, 80, 10, "New Minimum");
  newMinimum_ = new QLineEdit(this);
  layout.Place(*newMinimum_, kNewMinimumId, 90, 51, 80, 13);
  makeDefault_ = new QCheckBox("Make this value the default", this);
  layout.Place(*makeDefault_, kMakeDefaultId, 7, 71, 200, 10);
  layout.Place(*MakeOkButton(), 1, 122, 91, 50, 14);
  layout.Place(*MakeCancelButton(), 2, 183, 91, 50, 14);
}

void CFPMinValue::OnInitDialog() {
  defaultValue_->setText(ToQt(values.defaultValue));
  currentValue_->setText(ToQt(values.currentText));
  newMinimum_->setText(ToQt(kw::dialogs::FormatDialogFloat(values.newMinimum)));
  makeDefault_->setChecked(values.makeDefault);
}

void CFPMinValue::OnOK() {
  const std::optional<double> number = ReadNumber(*newMinimum_, true);
  if (!number) return;
  // The narrowing cannot overflow, since ReadNumber was asked for the float range. Both members
  // are written after that check, so a refused number leaves the make-default flag unchanged too.
  values.newMinimum = static_cast<float>(*number);
  values.makeDefault = makeDefault_->isChecked();
  accept();
}
