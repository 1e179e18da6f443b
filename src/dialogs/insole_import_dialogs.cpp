/*
 * Builds two modal Qt dialogs at fixed template coordinates and hooks them up to the
 * command-dialog seam. Each dialog edits its own copy of the values it was given: the control
 * handlers write into that copy as the user works, and the installed runner copies it back only
 * after OK, so Cancel discards the edits. The constructors create and connect the controls, and
 * OnInitDialog fills them while the change handlers are held off. The input dialog's Options
 * button starts the sensor dialog through the seam, so InstallInsoleImportDialogs has to run
 * before either can open.
 */
#include "dialogs/insole_import_dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "core/scoped_value.h"
#include "controls/qt_text.h"
#include "dialogs/dialog_template.h"
#include "pipeline/command_dialogs.h"
#include "pipeline/interaction.h"

namespace {

using kw::insole::InsoleInputValues;
using kw::insole::InsoleSensorSelection;

// Short-lived helper for the constructors. It holds references to the dialog and to a layout that
// is a local of the constructor, so it must not be stored or captured by a handler. The widgets
// get the dialog as parent, and Qt deletes them with it.
struct InsoleDialogBuilder {
  QWidget& dialog;
  const DialogTemplateLayout& layout;
  void Label(int x, int y, int w, int h, const char* text) const {
    auto* control = new QLabel(text, &dialog);
    layout.Place(*control, kStaticControlId, x, y, w, h);
  }
  QLineEdit* ShownPath(int id, int x, int y, int w, int h) const {
    auto* control = new QLineEdit(&dialog);
    control->setReadOnly(true);  // the boxes only show the paths; typed text is never taken back
    layout.Place(*control, id, x, y, w, h);
    return control;
  }
  QComboBox* Combo(int id, int x, int y, int w, int h) const {
    auto* control = new QComboBox(&dialog);
    layout.Place(*control, id, x, y, w, h);
    return control;
  }
  QPushButton* Button(int id, int x, int y, int w, int h, const char* text) const {
    auto* control = new QPushButton(text, &dialog);
    // Push buttons inside a QDialog are auto-default unless told otherwise, and Enter would then
    // press one of these instead of OK.
    control->setAutoDefault(false);
    layout.Place(*control, id, x, y, w, h);
    return control;
  }
  void Group(int x, int y, int w, int h, const char* title) const {
    auto* control = new QGroupBox(title, &dialog);
    layout.Place(*control, kStaticControlId, x, y, w, h);
    // Siblings created later lie on top in Qt. Lowering the frame keeps it beneath the controls it
    // surrounds, whatever the order of creation, so they stay visible and clickable.
    control->lower();
  }
};

}  // namespace

// ============================== Dialog (474) ==============================

CInsoleInputDlg::CInsoleInputDlg(const InsoleInputValues& values, QWidget* parent)
    : CInitDialog(parent), values_(values) {
  setObjectName(DialogObjectName(474));
  setWindowTitle("Dialog");
  const DialogTemplateLayout layout(*this, 372, 240);
  const InsoleDialogBuilder b{*this, layout};
  b.Label(10, 12, 80, 8, "C3D File:");
  motionFile_ = b.Combo(5271, 95, 10, 200, 120);
  b.Label(10, 32, 80, 8, "Shoe Calibration File");
  shoeCalibration_ = b.Combo(5303, 95, 30, 200, 120);
  QPushButton* options = b.Button(5310, 305, 29, 57, 14, "Options");

  b.Group(7, 52, 358, 62, "Left Foot");
  b.Label(15, 70, 80, 8, "Pedar Output File:");
  leftOutput_ = b.ShownPath(5270, 100, 68, 232, 14);
  QPushButton* leftOutput = b.Button(5269, 337, 68, 20, 14, "...");
  b.Label(15, 92, 80, 8, "Sole Definition File:");
  leftDefinition_ = b.ShownPath(1746, 100, 90, 232, 14);
  QPushButton* leftDefinition = b.Button(1033, 337, 90, 20, 14, "...");

  b.Group(7, 122, 358, 88, "Right Foot");
  sameAsLeft_ = new QCheckBox("Same as Left Files", this);
  layout.Place(*sameAsLeft_, 1022, 100, 134, 100, 10);
  b.Label(15, 158, 80, 8, "Pedar Output File:");
  rightOutput_ = b.ShownPath(1747, 100, 156, 232, 14);
  QPushButton* rightOutput = b.Button(5266, 337, 156, 20, 14, "...");
  b.Label(15, 180, 80, 8, "Sole Definition File:");
  rightDefinition_ = b.ShownPath(1748, 100, 178, 232, 14);
  QPushButton* rightDefinition = b.Button(5267, 337, 178, 20, 14, "...");

  layout.Place(*MakeOkButton(), 1, 255, 219, 50, 14);
  layout.Place(*MakeCancelButton(), 2, 312, 219, 50, 14);

  // The browse handlers name their target by pointer to member, which lets one Browse serve all
  // four paths.
  connect(leftOutput, &QPushButton::clicked, this, [this] { Browse(&InsoleInputValues::leftOutput, "Pedar Output File"); });
  connect(leftDefinition, &QPushButton::clicked, this,
          [this] { Browse(&InsoleInputValues::leftDefinition, "Sole Definition File"); });
  connect(rightOutput, &QPushButton::clicked, this, [this] { Browse(&InsoleInputValues::rightOutput, "Pedar Output File"); });
  connect(rightDefinition, &QPushButton::clicked, this,
          [this] { Browse(&InsoleInputValues::rightDefinition, "Sole Definition File"); });
  // Only the flag is recorded; the right foot's paths and boxes are left as they are.
  connect(sameAsLeft_, &QCheckBox::toggled, this, [this](bool on) { values_.sameAsLeft = on; });
  const std::pair<QComboBox*, std::string InsoleInputValues::*> combos[] = {
      {motionFile_, &InsoleInputValues::motionFile}, {shoeCalibration_, &InsoleInputValues::shoeCalibrationFile}};
  for (const auto& [combo, field] : combos) {
    // The init-captures copy the pointer and the member pointer into the handler, which runs long
    // after the loop variables are gone.
    connect(combo, &QComboBox::currentIndexChanged, this, [this, combo = combo, field = field](int index) {
      // The entry's text is the short name and its data is the path, and the path is what gets
      // stored. An index of -1 means no entry is selected and keeps the earlier path.
      if (index >= 0) values_.*field = combo->itemData(index).toString().toStdString();
    });
  }
  connect(options, &QPushButton::clicked, this, [this] {
    InsoleSensorSelection selection = InsoleSensorSelection::Defaults();
    // The numbers are taken over only when the sensor dialog ends with OK; Cancel leaves
    // targetNumbers untouched.
    if (kw::pipeline::RunCommandDialog(selection)) values_.targetNumbers = selection.numbers;
  });
}

void CInsoleInputDlg::OnInitDialog() {
  // Both boxes list the workspace's motion files by short name, sorted; nothing is chosen until
  // the user picks an entry (or the path handed in is one of them).
  std::vector<size_t> order(values_.motionFiles.size());
  // Sorts indices rather than the files, so values_.motionFiles keeps its order. Short names
  // "walk", "run", "walk" give the order 1, 0, 2: the stable sort leaves equal names in their
  // original sequence.
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(), [this](size_t a, size_t b) {
    return values_.motionFiles[a].shortName < values_.motionFiles[b].shortName;
  });
  const std::string chosen[] = {values_.motionFile, values_.shoeCalibrationFile};
  QComboBox* combos[] = {motionFile_, shoeCalibration_};
  for (size_t c = 0; c < 2; ++c) {
    // Adding the first entry to an empty combo box selects it and emits currentIndexChanged.
    // Without the blocker that would overwrite the path handed in with the first file of the list.
    const QSignalBlocker blocker(combos[c]);
    for (size_t i : order) combos[c]->addItem(Q(values_.motionFiles[i].shortName), Q(values_.motionFiles[i].path));
    // findData gives -1 for a path that is not in the list. The box then shows no choice, but
    // values_ still holds the path and returns it on OK unless the user picks another.
    combos[c]->setCurrentIndex(chosen[c].empty() ? -1 : combos[c]->findData(Q(chosen[c])));
  }
  {
    const QSignalBlocker blocker(sameAsLeft_);
    sameAsLeft_->setChecked(values_.sameAsLeft);
  }
  ShowPaths();
}

// An empty result means no file was chosen and changes nothing. The left paths go through the
// choosers of InsoleInputValues instead of being assigned directly, and the closing ShowPaths
// refreshes all four boxes, so anything those choosers set becomes visible.
void CInsoleInputDlg::Browse(std::string InsoleInputValues::*path, const char* title) {
  const std::vector<std::string> chosen = kw::pipeline::PipelineInteraction().ChooseOpenFiles(title, "", true, "");
  if (chosen.empty()) return;
  if (path == &InsoleInputValues::leftOutput) {
    values_.ChooseLeftOutput(chosen.front());
  } else if (path == &InsoleInputValues::leftDefinition) {
    values_.ChooseLeftDefinition(chosen.front());
  } else {
    values_.*path = chosen.front();
  }
  ShowPaths();
}

void CInsoleInputDlg::ShowPaths() {
  leftOutput_->setText(Q(values_.leftOutput));
  leftDefinition_->setText(Q(values_.leftDefinition));
  rightOutput_->setText(Q(values_.rightOutput));
  rightDefinition_->setText(Q(values_.rightDefinition));
}

// There is nothing to collect here because the handlers have kept values_ current.
void CInsoleInputDlg::OnOK() { accept(); }

// ============================== Select Sensors To Calibrate With Shoe (482) ==============================

CInsoleSensorsDlg::CInsoleSensorsDlg(const InsoleSensorSelection& selection, QWidget* parent)
    : CInitDialog(parent), selection_(selection) {
  setObjectName(DialogObjectName(482));
  setWindowTitle("Select Sensors To Calibrate With Shoe");
  const DialogTemplateLayout layout(*this, 198, 180);
  const InsoleDialogBuilder b{*this, layout};
  b.Label(7, 7, 184, 8, "Select which sensors have targets on them:");
  sensors_ = new QTreeWidget(this);
  sensors_->setHeaderHidden(true);
  sensors_->setRootIsDecorated(false);
  layout.Place(*sensors_, 5311, 7, 20, 110, 153);
  // This text is a literal and does not follow InsoleSensorSelection::Defaults(); a change to the
  // defaults has to be made here as well.
  auto* defaults = new QLabel("Defaults:\n 7, 11,\n 28, 31,\n 35, 39,\n 83, 89", this);
  defaults->setWordWrap(true);
  layout.Place(*defaults, kStaticControlId, 127, 20, 64, 64);
  layout.Place(*MakeOkButton(), 1, 141, 141, 50, 14);
  layout.Place(*MakeCancelButton(), 2, 141, 159, 50, 14);
  // A tick (by mouse or space bar) appends its number; an untick removes it.
  connect(sensors_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) {
    // itemChanged does not tell a user's tick from a change made in code, so changes during the
    // filling must not reach the selection, whose order depends on the ticks.
    if (filling_) return;
    // not the number rule: the sensor number the list was filled with
    selection_.Toggle(item->text(0).toInt(), item->checkState(0) == Qt::Checked);
  });
}

void CInsoleSensorsDlg::OnInitDialog() {
  const kw::core::ScopedValue fillingNow(filling_, true);
  // The row text is the sensor number itself, 1 to 99, and the change handler reads it back with
  // toInt. Changing the text to anything but a plain number would break that.
  for (int32_t number = 1; number <= 99; ++number) {
    auto* item = new QTreeWidgetItem(QStringList{QString::number(number)});
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, selection_.IsChecked(number) ? Qt::Checked : Qt::Unchecked);
    sensors_->addTopLevelItem(item);
  }
}

void CInsoleSensorsDlg::OnOK() { accept(); }

namespace kw::dialogs {

// Each runner returns false on Cancel and leaves the caller's values as they were.
void InstallInsoleImportDialogs() {
  kw::pipeline::SetCommandDialog<InsoleInputValues>([](InsoleInputValues& values) {
    CInsoleInputDlg dialog(values, QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted) return false;
    values = dialog.Values();
    return true;
  });
  kw::pipeline::SetCommandDialog<InsoleSensorSelection>([](InsoleSensorSelection& selection) {
    // The sensor dialog opens while the input dialog is running modally, so the active modal
    // widget is the input dialog, which becomes the parent and keeps the new window in front of
    // it.
    CInsoleSensorsDlg dialog(selection, QApplication::activeModalWidget());
    if (dialog.exec() != QDialog::Accepted) return false;
    selection = dialog.Selection();
    return true;
  });
}

}  // namespace kw::dialogs
