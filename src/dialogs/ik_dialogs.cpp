#include "dialogs/ik_dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/message_boxes.h"
#include "dialogs/dialog_template.h"
#include "pipeline/command_dialogs.h"
#include "platform/user_interface.h"

using kw::models::IKFrameRangeValues;
using kw::models::OpenSimVersion;

CGOMFrameDialog::CGOMFrameDialog(IKFrameRangeValues& values, QWidget* parent) : CInitDialog(parent), values_(values) {
  setObjectName(DialogObjectName(427));
  setWindowTitle("Inverse Kinematics Frame Range");
  const DialogTemplateLayout layout(*this, 323, 146);
  const auto label = [&](const char* text, int id, int x, int y, int w, int h) {
    auto* made = new QLabel(text, this);
    layout.Place(*made, id, x, y, w, h);
    return made;
  };
  const auto edit = [&](int id, int x, int y, int w, int h) {
    auto* made = new QLineEdit(this);
    layout.Place(*made, id, x, y, w, h);
    return made;
  };
  label("Processing File:", 2187, 4, 11, 51, 8);
  fileName_ = edit(2188, 63, 7, 253, 17);
  fileName_->setReadOnly(true);
  label("Start Frame", 2179, 13, 39, 42, 8);
  start_ = edit(2178, 63, 35, 40, 14);
  label("End Frame", 2180, 134, 38, 35, 8);
  end_ = edit(1746, 175, 35, 40, 14);
  openSimControls_.push_back(label("Lumbar Tilt", 5153, 19, 70, 36, 8));
  lumbarTilt_ = edit(5150, 63, 67, 40, 14);
  subtalarZero_ = new QCheckBox("Set Subtalar Angles to Zero", this);
  layout.Place(*subtalarZero_, 5149, 144, 71, 101, 10);
  openSimControls_.push_back(label("Filter Cutoff:", 5218, 17, 99, 38, 8));
  filterCutoff_ = edit(5219, 63, 96, 40, 14);
  openSimControls_.push_back(label("OpenSimVersion", 5279, 144, 92, 54, 8));
  version_ = new QComboBox(this);
  layout.Place(*version_, 1028, 205, 90, 94, 30);
  openSimControls_.insert(openSimControls_.end(), {lumbarTilt_, subtalarZero_, filterCutoff_, version_});
  label("Last Frame", kStaticControlId, 20, 122, 39, 10);
  lastFrame_ = label("", 2189, 76, 123, 39, 8);
  layout.Place(*MakeOkButton(), 1, 140, 124, 50, 14);
  layout.Place(*MakeCancelButton(), 2, 209, 124, 50, 14);
}

void CGOMFrameDialog::OnInitDialog() {
  start_->setText(QString::number(values_.startFrame));
  end_->setText(QString::number(values_.endFrame));
  fileName_->setText(QString::fromStdString(values_.fileName));
  lastFrame_->setText(QString::number(values_.lastFrame));
  version_->clear();
  version_->addItems({"1.9 or earlier", "2.0 to 2.2", "2.3 Beta and newer"});
  version_->setCurrentIndex(2);
  if (values_.openSimForm) {
    setWindowTitle("OpenSim Export");
    values_.lumbarTilt = 0.0f;
    lumbarTilt_->setText("0");
    values_.subtalarZero = true;
    subtalarZero_->setChecked(true);
    filterCutoff_->setText("6");
  }
  for (QWidget* control : openSimControls_) control->setVisible(values_.openSimForm);
}

void CGOMFrameDialog::OnOK() {
  IKFrameRangeValues edited = values_;
  edited.startText = start_->text().toStdString();
  edited.endText = end_->text().toStdString();
  if (edited.openSimForm) {
    edited.lumbarTiltText = lumbarTilt_->text().toStdString();
    edited.filterCutoffText = filterCutoff_->text().toStdString();
    edited.subtalarZero = subtalarZero_->isChecked();
    const int choice = version_->currentIndex();
    edited.version = choice == 0 ? OpenSimVersion::kUpTo19 : choice == 2 ? OpenSimVersion::k23AndNewer : OpenSimVersion::k20To22;
  }
  const std::string refusal = edited.Accept();
  if (!refusal.empty()) {
    ShowMessageBox(refusal + ".", nullptr, 0, kw::platform::MB_OK);
    return;
  }
  values_ = edited;
  accept();
}

namespace kw::dialogs {

void InstallIKDialogs() {
  kw::pipeline::SetCommandDialog<IKFrameRangeValues>([](IKFrameRangeValues& values) {
    CGOMFrameDialog dialog(values, QApplication::activeWindow());
    return dialog.exec() == QDialog::Accepted;
  });
}

}  // namespace kw::dialogs
