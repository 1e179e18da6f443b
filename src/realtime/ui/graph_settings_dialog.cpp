/*
 * Edits the settings on a private copy of the form, so the caller's form changes only after OK has
 * gone through. The constructor fills the controls from that copy; accept() reads them back into
 * it and closes the dialog only if the values are taken. EditGraphSettings then copies the result
 * out, and Cancel leaves the caller's form as it was.
 */
#include "realtime/ui/graph_settings_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "controls/object_names.h"
#include "dialogs/command_form.h"
#include "pipeline/command_dialogs.h"

namespace kw::realtime::ui {

namespace {
// Returns the widget it was given, so a control can be made, named, stored in its member and laid
// out in one expression.
template <typename T>
T* Named(T* widget, int id) {
  widget->setObjectName(QString::fromStdString(kw::controls::ControlName(id)));
  return widget;
}
}  // namespace

CCommandModifyRTGraphSettingsDlg::CCommandModifyRTGraphSettingsDlg(QWidget* parent, const GraphSettingsForm& form)
    : QDialog(parent), form_(form) {
  setObjectName(QString::fromStdString(kw::controls::DialogName(kGraphSettingsDialogTemplate)));
  setWindowTitle("Real Time Graph Settings Dialog");
  auto* grid = new QGridLayout(this);
  auto* plane = Named(new QGroupBox("Graph Display Plane", this), 2025);
  auto* planeRow = new QHBoxLayout(plane);
  const char* texts[3] = {"X-Y", "Y-Z", "X-Z"};
  const int ids[3] = {1702, 1703, 1704};
  // The order here fixes the meaning of panes_: 0 is X-Y, 1 is Y-Z, 2 is X-Z. The selection below
  // and accept() both rely on it. The shared parent makes the three buttons exclude one another.
  for (int k = 0; k < 3; ++k) planeRow->addWidget(panes_[k] = Named(new QRadioButton(texts[k], plane), ids[k]));
  grid->addWidget(plane, 0, 0, 1, 2);
  grid->addWidget(fullScreen_ = Named(new QCheckBox("Full Screen Display", this), 2149), 1, 0);
  grid->addWidget(sounds_ = Named(new QCheckBox("Play Sounds", this), 1942), 1, 1);
  grid->addWidget(vertical_ = Named(new QCheckBox("Switch Vertical Axis (+/-)", this), 1832), 2, 0);
  grid->addWidget(horizontal_ = Named(new QCheckBox("Switch Horizontal Axis (+/-)", this), 1833), 2, 1);
  grid->addWidget(Named(new QLabel("Frames to Graph", this), 2026), 3, 0);
  grid->addWidget(frames_ = Named(new QLineEdit(this), 1700), 3, 1);
  grid->addWidget(new QLabel("Max Frame Gap", this), 4, 0);
  grid->addWidget(gap_ = Named(new QLineEdit(this), 2035), 4, 1);
  auto* buttons = new QDialogButtonBox(this);
  auto* ok = Named(buttons->addButton("OK", QDialogButtonBox::AcceptRole), 1);
  Named(buttons->addButton("Cancel", QDialogButtonBox::RejectRole), 2);
  ok->setDefault(true);
  grid->addWidget(buttons, 5, 0, 1, 2);
  // accept() is virtual, so OK reaches the override below even though QDialog's is named here.
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  fullScreen_->setChecked(form_.fullScreen);
  sounds_->setChecked(form_.playSounds);
  vertical_->setChecked(form_.switchVertical);
  horizontal_->setChecked(form_.switchHorizontal);
  frames_->setText(QString::fromStdString(form_.framesToGraph));
  gap_->setText(QString::fromStdString(form_.maximumGap));
  const std::string pane = PaneWord(form_.pane);
  // A word other than XY or XZ selects Y-Z, so the dialog never opens without a plane chosen.
  panes_[pane == "XY" ? 0 : pane == "XZ" ? 2 : 1]->setChecked(true);
}

void CCommandModifyRTGraphSettingsDlg::accept() {
  const GraphSettingsForm shown = form_;
  form_.framesToGraph = frames_->text().toStdString();
  form_.maximumGap = gap_->text().toStdString();
  form_.fullScreen = fullScreen_->isChecked();
  form_.playSounds = sounds_->isChecked();
  form_.switchVertical = vertical_->isChecked();
  form_.switchHorizontal = horizontal_->isChecked();
  if (panes_[0]->isChecked()) form_.pane = "XY";
  else if (panes_[2]->isChecked()) form_.pane = "XZ";
  else if (panes_[1]->isChecked()) form_.pane = "YZ";
  // On refusal the copy goes back to its earlier values and the dialog stays open. The controls
  // are not reset, so the user can correct what was typed.
  if (!kw::dialogs::EditedValuesTaken(this, form_)) {
    form_ = shown;
    return;
  }
  QDialog::accept();
}

bool EditGraphSettings(QWidget* parent, GraphSettingsForm& form) {
  CCommandModifyRTGraphSettingsDlg dialog(parent, form);
  if (dialog.exec() != QDialog::Accepted) return false;
  form = dialog.Form();
  return true;
}

}  // namespace kw::realtime::ui
