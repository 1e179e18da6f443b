/*
 * Small modal prompts that share one cycle: showing a dialog runs Load, which copies its members
 * into the controls, and accepting it runs Check and then Store, which copies the controls back.
 * Cancelling skips Store, so the caller's values stay as they were. Each constructor stacks its
 * controls from top to bottom and ends with AddButtons. Callers set the members before showing the
 * dialog and read them after it was accepted.
 */
#include "controls/input_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>

#include "controls/input_rules.h"
#include "controls/object_names.h"
#include "controls/qt_text.h"
#include "core/message_boxes.h"
#include "core/paths.h"
#include "core/settings.h"

using kw::controls::ControlName;

namespace {
std::string S(const QString& text) { return text.toStdString(); }
// Returns the widget with its own type, so it can be created, named by its number and assigned in
// one expression.
template <typename T>
T* Named(T* widget, int id) {
  widget->setObjectName(Q(ControlName(id)));
  return widget;
}
}  // namespace

KWInputDialog::KWInputDialog(int resource, const char* caption, QWidget* parent) : QDialog(parent) {
  setObjectName(Q(kw::controls::DialogName(resource)));
  setWindowTitle(QString::fromUtf8(caption));
  setModal(true);
  // The layout installs itself on the dialog. The Add functions append to it, so the order of
  // their calls is the order on screen, and the casts of layout() to QVBoxLayout rely on this
  // exact type.
  new QVBoxLayout(this);
}

QLineEdit* KWInputDialog::AddLineEdit(int id) {
  auto* edit = Named(new QLineEdit(this), id);
  layout()->addWidget(edit);
  return edit;
}

QLabel* KWInputDialog::AddLabel(int id, const QString& text) {
  auto* label = Named(new QLabel(text, this), id);
  layout()->addWidget(label);
  return label;
}

// The Cancel button is created and connected even when hidden, so cancelButton can be used after
// this call in either case.
void KWInputDialog::AddButtons(const char* okText, bool cancelVisible) {
  auto* row = new QHBoxLayout;
  okButton = Named(new QPushButton(QString::fromUtf8(okText), this), kw::controls::kIdOk);
  okButton->setDefault(true);
  cancelButton = Named(new QPushButton("Cancel", this), kw::controls::kIdCancel);
  cancelButton->setVisible(cancelVisible);
  row->addStretch();
  row->addWidget(okButton);
  row->addWidget(cancelButton);
  static_cast<QVBoxLayout*>(layout())->addLayout(row);
  // accept is virtual, so naming the QDialog member still reaches the override below with its
  // check.
  connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void KWInputDialog::showEvent(QShowEvent* event) {
  // Spontaneous show events come from the window system, for example when a minimised window is
  // restored; loading then would overwrite what the user has typed. Each show made by the program
  // does load, so one dialog object can be used again with new values.
  if (!event->spontaneous()) Load();
  QDialog::showEvent(event);
}

void KWInputDialog::accept() {
  // An empty text means the input is valid. Anything else is shown as the message, and the dialog
  // stays open with the input untouched.
  const std::string problem = Check();
  if (!problem.empty()) {
    ShowMessageBox(problem, nullptr, 0, kw::platform::MB_OK | kw::platform::MB_ICONEXCLAMATION);
    return;
  }
  // Stored before the base class closes the dialog and emits accepted, so whoever reacts to that
  // already finds the new values.
  Store();
  QDialog::accept();
}

// Edit ----------------------------------------------------------------------------------------

CEditTextDlg::CEditTextDlg(QWidget* parent) : KWInputDialog(259, "Edit", parent) {
  editor_ = Named(new QPlainTextEdit(this), 1356);
  layout()->addWidget(editor_);
  setSizeGripEnabled(true);
  AddButtons("OK", true);
}
// The title member replaces the caption given in the constructor.
void CEditTextDlg::Load() {
  editor_->setPlainText(Q(text));
  setWindowTitle(Q(title));
}
void CEditTextDlg::Store() { text = kw::controls::RemoveCarriageReturns(S(editor_->toPlainText())); }

// Enter Value ---------------------------------------------------------------------------------

CEnterGenericValueDlg::CEnterGenericValueDlg(QWidget* parent) : KWInputDialog(301, "Enter Value", parent) {
  prompt_ = AddLabel(1455, QString());
  value_ = AddLineEdit(1600);
  AddButtons("OK", true);
}
void CEnterGenericValueDlg::Load() {
  prompt_->setText(Q(prompt));
  value_->setText(Q(value));
}
void CEnterGenericValueDlg::Store() { value = S(value_->text()); }

// Enter Metric Name ---------------------------------------------------------------------------

CEnterMetricName::CEnterMetricName(QWidget* parent) : KWInputDialog(228, "Enter Metric Name", parent) {
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel("Data Item Name :", this));
  dataItem_ = Named(new QLabel(this), 1236);
  row->addWidget(dataItem_, 1);
  static_cast<QVBoxLayout*>(layout())->addLayout(row);
  name_ = AddLineEdit(1186);
  suffix_ = Named(new QCheckBox("Add as suffix to signal name", this), 1185);
  layout()->addWidget(suffix_);
  useRange_ = Named(new QCheckBox("Use Range", this), 1187);
  layout()->addWidget(useRange_);
  start_ = Named(new QComboBox(this), 1028);
  end_ = Named(new QComboBox(this), 1106);
  layout()->addWidget(start_);
  layout()->addWidget(end_);
  // toggled fires only when the state changes. Load therefore hides the two lists itself, since
  // unchecking a box that is already unchecked emits nothing.
  connect(useRange_, &QCheckBox::toggled, this, [this](bool on) {
    start_->setVisible(on);
    end_->setVisible(on);
  });
  AddButtons("OK", true);
}
void CEnterMetricName::Load() {
  dataItem_->setText(Q(dataItemName));
  start_->clear();
  end_->clear();
  // Collects each label once and sorts the result: RTO, LHS, RTO becomes LHS, RTO. The comparison
  // is by character code, so capitals come before small letters.
  std::vector<std::string> names;
  for (const std::string& label : eventLabels)
    if (std::find(names.begin(), names.end(), label) == names.end()) names.push_back(label);
  std::sort(names.begin(), names.end());
  for (const std::string& label : names) {
    start_->addItem(Q(label));
    end_->addItem(Q(label));
  }
  useRange_->setChecked(false);
  start_->hide();
  end_->hide();
}
// Without a range, rangeStart and rangeEnd keep their former values, so useRange has to be looked
// at first.
void CEnterMetricName::Store() {
  metricName = kw::controls::ComposeMetricName(S(name_->text()), suffix_->isChecked(), signalName);
  useRange = useRange_->isChecked();
  if (useRange) {
    rangeStart = S(start_->currentText());
    rangeEnd = S(end_->currentText());
  }
}

// Enter Model Name ----------------------------------------------------------------------------

CEnterModelName::CEnterModelName(std::vector<std::string> modelNames, QWidget* parent)
    : KWInputDialog(235, "Enter Model Name", parent), modelNames_(std::move(modelNames)) {
  name_ = AddLineEdit(1224);
  AddButtons("OK", true);
}
void CEnterModelName::Load() { name_->setText(Q(modelName)); }
// Works with the names handed to the constructor; a model added since then is not among them.
std::string CEnterModelName::Check() { return kw::controls::CheckNewModelName(S(name_->text()), modelNames_); }
void CEnterModelName::Store() { modelName = S(name_->text()); }

// Enter C3D Calibration File ------------------------------------------------------------------

CEnterModelNameAndCalibration::CEnterModelNameAndCalibration(std::vector<std::string> modelNames,
                                                             QWidget* parent)
    : KWInputDialog(237, "Enter C3D Calibration File", parent), modelNames_(std::move(modelNames)) {
  auto* row = new QHBoxLayout;
  path_ = Named(new QLineEdit(this), 1228);
  // The path can be changed through Browse only, which keeps the text shown equal to browsed_.
  path_->setReadOnly(true);
  auto* browse = Named(new QPushButton("Browse", this), 1227);
  row->addWidget(path_, 1);
  row->addWidget(browse);
  static_cast<QVBoxLayout*>(layout())->addLayout(row);
  AddButtons("OK", true);
  connect(browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
  // Held in a std::function so that the file choice can be replaced. An empty result means nothing
  // was chosen.
  choosePath = [this](const std::string& folder) {
    return S(QFileDialog::getOpenFileName(this, QString(), Q(folder),
                                          "C3D File (*.c3d);;All Files (*.*)"));
  };
}
void CEnterModelNameAndCalibration::Load() {
  // Browsing changes this working copy, and calibrationFile follows only in Store, so Cancel keeps
  // the former file.
  browsed_ = calibrationFile;
  path_->setText(Q(browsed_));
}
// An empty path leaves the earlier choice in place. The folder is remembered at once, so it stays
// remembered even if the dialog is cancelled afterwards.
void CEnterModelNameAndCalibration::OnBrowse() {
  std::string path = choosePath ? choosePath(RecentFolderOrDefault("FilePath")) : "";
  if (path.empty()) return;
  browsed_ = path;
  path_->setText(Q(path));
  WriteProfileStdString("Recent Folder", "FilePath", FolderWithSeparator(path));
}
std::string CEnterModelNameAndCalibration::Check() {
  return kw::controls::CheckCalibrationModel(browsed_, modelNames_);
}
// Both members receive the full path; modelName is not shortened to a file name.
void CEnterModelNameAndCalibration::Store() {
  calibrationFile = browsed_;
  modelName = browsed_;
}

// Boolean, integer and string prompts ---------------------------------------------------------

CInputBooleanDlg::CInputBooleanDlg(QWidget* parent)
    : KWInputDialog(398, "Check box to enable item", parent) {
  value_ = Named(new QCheckBox(this), 2073);
  auto* row = new QHBoxLayout;
  prompt_ = Named(new QLabel(this), 1455);
  row->addWidget(value_);
  row->addWidget(prompt_, 1);
  static_cast<QVBoxLayout*>(layout())->addLayout(row);
  // Cancel is hidden here, but Escape still rejects the dialog without storing, so the caller
  // cannot take an answer for granted.
  AddButtons("Continue >>", false);
}
void CInputBooleanDlg::Load() {
  prompt_->setText(Q(prompt));
  // Every value but 0 shows as checked, while Store writes only 1 or 0: a 5 comes back as 1.
  value_->setChecked(value != 0);
}
void CInputBooleanDlg::Store() { value = value_->isChecked() ? 1 : 0; }

// The limits set here are starting values. Check reads the members when the dialog is accepted, so
// a range set after construction is the one that counts.
CInputIntegerDlg::CInputIntegerDlg(QWidget* parent)
    : KWInputDialog(280, "Input an integer", parent),
      minimum(kw::controls::kInputIntegerMinimum),
      maximum(kw::controls::kInputIntegerMaximum) {
  prompt_ = AddLabel(1455, QString());
  value_ = AddLineEdit(1456);
  AddButtons("Continue >>", false);
}
void CInputIntegerDlg::Load() {
  prompt_->setText(Q(prompt));
  value_->setText(QString::number(value));
}
// Leaves the number in checked_ for Store, which does not parse the text again. Store is therefore
// valid only after a successful Check.
std::string CInputIntegerDlg::Check() {
  return kw::controls::CheckIntegerInput(S(value_->text()), minimum, maximum, checked_);
}
void CInputIntegerDlg::Store() { value = checked_; }

CInputNameAndStringDlg::CInputNameAndStringDlg(QWidget* parent) : KWInputDialog(313, "", parent) {
  nameLabel_ = AddLabel(1638, "Name");
  name_ = AddLineEdit(1635);
  valueLabel_ = AddLabel(1637, "Value");
  value_ = Named(new QPlainTextEdit(this), 1634);
  layout()->addWidget(value_);
  AddButtons("OK", true);
}
// A fixed name is disabled but still read back by Store, and so returns as it was shown. An empty
// valueLabel hides the value box, whose text is nevertheless loaded and stored.
void CInputNameAndStringDlg::Load() {
  name_->setText(Q(name));
  value_->setPlainText(Q(value));
  nameLabel_->setText(Q(nameLabel));
  valueLabel_->setText(Q(valueLabel));
  name_->setEnabled(!nameFixed);
  value_->setVisible(!valueLabel.empty());
  setWindowTitle(Q(title));
}
void CInputNameAndStringDlg::Store() {
  name = S(name_->text());
  value = S(value_->toPlainText());
}

CInputNameTypeValue::CInputNameTypeValue(QWidget* parent) : KWInputDialog(347, "", parent) {
  nameLabel_ = AddLabel(1638, "Name");
  name_ = AddLineEdit(1635);
  typeLabel_ = AddLabel(1783, "Type");
  type_ = Named(new QComboBox(this), 1028);
  type_->addItems({"int", "float", "bool", "string"});
  layout()->addWidget(type_);
  valueLabel_ = AddLabel(1637, "Value");
  value_ = AddLineEdit(1634);
  AddButtons("OK", true);
}
void CInputNameTypeValue::Load() {
  name_->setText(Q(name));
  value_->setText(Q(value));
  nameLabel_->setText(Q(nameLabel));
  typeLabel_->setText(Q(typeLabel));
  valueLabel_->setText(Q(valueLabel));
  // A type that is not among the four entries falls back to the first, so an unknown one comes
  // back as "int" after OK, even when name and type are fixed.
  int index = type_->findText(Q(type));
  type_->setCurrentIndex(index >= 0 ? index : 0);
  name_->setEnabled(!nameAndTypeFixed);
  type_->setEnabled(!nameAndTypeFixed);
  setWindowTitle(Q(title));
}
void CInputNameTypeValue::Store() {
  name = S(name_->text());
  value = S(value_->text());
  type = S(type_->currentText());
}

CInputStringDlg::CInputStringDlg(QWidget* parent) : KWInputDialog(315, "", parent) {
  prompt_ = AddLabel(1455, QString());
  value_ = AddLineEdit(1634);
  AddButtons("Continue >>", false);
}
void CInputStringDlg::Load() {
  prompt_->setText(Q(prompt));
  value_->setText(Q(value));
  // The prompt serves as the caption too, replacing the empty one from the constructor.
  setWindowTitle(Q(prompt));
}
void CInputStringDlg::Store() { value = S(value_->text()); }

// Rename --------------------------------------------------------------------------------------

CRenameItemDlg::CRenameItemDlg(QWidget* parent) : KWInputDialog(265, "Rename", parent) {
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel("Old Name", this));
  oldName_ = Named(new QLabel(this), 1235);
  row->addWidget(oldName_, 1);
  static_cast<QVBoxLayout*>(layout())->addLayout(row);
  newName_ = AddLineEdit(1400);
  AddButtons("Rename", true);
}
// Title and button text are optional; where they are empty, the "Rename" given in the constructor
// remains.
void CRenameItemDlg::Load() {
  oldName_->setText(Q(oldName));
  newName_->setText(Q(newName));
  if (!title.empty()) setWindowTitle(Q(title));
  if (!acceptText.empty()) okButton->setText(Q(acceptText));
}
// Only newName changes, so after OK the caller has the old and the new name side by side.
void CRenameItemDlg::Store() { newName = S(newName_->text()); }
