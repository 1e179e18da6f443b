/*
 * Edits the digitizing wand of the active hybrid model, loads it from and saves it to a file, and
 * asks for the first marker of a rigid body pointer. The wand in the model and the widgets are two
 * copies: RefreshControls carries the model's values to the widgets, and ApplyToModel carries the
 * widgets back through a WandForm that is checked first. Marker choices and the spring box write
 * to the model at once, while the offsets and the tracking markers reach it through ApplyToModel.
 */
#include "modelbuilder/ui/pointer_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "controls/save_file_prompt.h"
#include "core/scoped_value.h"
#include "controls/object_names.h"
#include "controls/results_windows.h"
#include "core/processing_log.h"
#include "core/settings.h"
#include "core/strings.h"
#include "digitizing/pointer_files.h"
#include "digitizing/wand_setup.h"
#include "models/core/link_model_base.h"
#include "models/core/name_compare.h"
#include "models/hybrid/hybrid_model.h"
#include "models/hybrid/model_template.h"
#include "modelbuilder/ui/builder_support.h"
#include "workspace/open_close.h"

namespace kw::modelbuilder::ui {

namespace {

QString Wq(const std::string& text) { return QString::fromStdString(text); }

void Name(QWidget* widget, int id) { widget->setObjectName(Wq(kw::controls::ControlName(id))); }

// The wand field a marker box sets.
std::string& WandField(CDigitizingWandConfig& wand, size_t box) {
  // Boxes 0 to 2 stand for the orientation markers, 3 and 4 for the trigger markers, so box 4
  // gives triggerMarkers[1]. The index is not checked, and the reference lets the caller write
  // straight into the wand.
  return box < 3 ? wand.orientationMarkers[box] : wand.triggerMarkers[box - 3];
}

// Fills the box with the names and shows the stored one: selected when listed, else as text on
// red when marked.
void ShowMarker(QComboBox& box, const std::vector<std::string>& names, const std::string& stored, bool mark) {
  box.clear();
  for (const std::string& name : names) box.addItem(Wq(name));
  // Sorted before the search, because sorting afterwards would move the items and the index found
  // could mean another name.
  box.model()->sort(0);
  const int index = box.findText(Wq(stored), Qt::MatchFixedString);
  box.setCurrentIndex(index);
  // Takes away the red of an earlier fill; without this a marker that has since been put right
  // would stay red.
  box.setStyleSheet(QString());
  if (index < 0) {
    box.setEditText(Wq(stored));
    if (mark && !stored.empty()) box.setStyleSheet("QComboBox { color: black; background: red; }");
  }
}

}  // namespace

CDigitizingPointerConfigurationDialog::CDigitizingPointerConfigurationDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(Wq(kw::controls::DialogName(413)));
  setWindowTitle("Digitizing Pointer Configuration");
  auto* layout = new QVBoxLayout(this);
  auto* tip = new QGroupBox("Define Pointer Tip", this);
  auto* tipLayout = new QGridLayout(tip);
  tipLayout->addWidget(new QLabel("The tip of the wand is defined using two markers on the wand and an offset from one of "
                                  "the markers.\nTypically, the two markers along the long axis of the pointer are used.",
                                  tip),
                       0, 0, 1, 4);
  // The order follows WandField: three orientation boxes, then two trigger boxes. The position in
  // this table is the number that OnMarkerChosen receives.
  static const int kBoxIds[5] = {2120, 2121, 2122, 2126, 2127};
  // The boxes start as children of the dialog, and the group layouts take them over when they are
  // added below. The index is captured by value, so each connection keeps its own.
  for (size_t b = 0; b < boxes_.size(); ++b) {
    boxes_[b] = new QComboBox(this);
    boxes_[b]->setEditable(true);
    boxes_[b]->setInsertPolicy(QComboBox::NoInsert);
    Name(boxes_[b], kBoxIds[b]);
    connect(boxes_[b], &QComboBox::activated, this, [this, b](int) { OnMarkerChosen(b); });
  }
  tipLayout->addWidget(new QLabel("Marker 1:", tip), 1, 0);
  tipLayout->addWidget(boxes_[0], 1, 1);
  tipLayout->addWidget(new QLabel("Marker 2 :", tip), 1, 2);
  tipLayout->addWidget(boxes_[1], 1, 3);
  third_ = new QCheckBox("Use 3rd marker  (When the tip is not aligned with the long axis)", tip);
  Name(third_, 2125);
  tipLayout->addWidget(third_, 2, 0, 1, 3);
  tipLayout->addWidget(boxes_[2], 2, 3);
  tipLayout->addWidget(new QLabel("Offset from marker 1 to the pointer tip (e.g. (0, 0, -0.127) )", tip), 3, 0, 1, 4);
  tipLayout->addWidget(new QLabel("Optional offset (creates an axis landmark for each digitized point)", tip), 5, 0, 1, 4);
  // The first three ids belong to the tip offset and the last three to the optional one. They do
  // not run in numeric order, so a field is found through its place in this table.
  static const int kOffsetIds[6] = {1349, 1347, 1348, 1351, 1352, 1350};
  for (size_t k = 0; k < offsets_.size(); ++k) {
    offsets_[k] = new QLineEdit(tip);
    Name(offsets_[k], kOffsetIds[k]);
    // Fields 0 to 2 go in row 4 and 3 to 5 in row 6, with the remainder by 3 as the column: field
    // 4 lands in row 6, column 1.
    tipLayout->addWidget(offsets_[k], k < 3 ? 4 : 6, static_cast<int>(k % 3));
  }
  layout->addWidget(tip);
  auto* trigger = new QGroupBox("Pointer Trigger Markers for Detecting Spring Compression", this);
  auto* triggerLayout = new QGridLayout(trigger);
  spring_ = new QCheckBox("Check this box if the pointer has a spring compression mechanism", trigger);
  Name(spring_, 1237);
  triggerLayout->addWidget(spring_, 0, 0, 1, 2);
  triggerLayout->addWidget(new QLabel("Trigger Marker 1   (e.g. Marker 1 or 2 for wand pictured above):", trigger), 1, 0);
  triggerLayout->addWidget(boxes_[3], 1, 1);
  triggerLayout->addWidget(new QLabel("Trigger Marker 2   (e.g. Marker 3 or 4 for wand pictured above)", trigger), 2, 0);
  triggerLayout->addWidget(boxes_[4], 2, 1);
  layout->addWidget(trigger);
  auto* trackingBox = new QGroupBox("Tracking Markers", this);
  auto* trackingLayout = new QVBoxLayout(trackingBox);
  trackingLayout->addWidget(new QLabel("Only use for wands where all markers are static, and tip is not spring loaded.",
                                       trackingBox));
  tracking_ = new QListWidget(trackingBox);
  Name(tracking_, 2098);
  tracking_->setSelectionMode(QAbstractItemView::MultiSelection);
  trackingLayout->addWidget(tracking_);
  layout->addWidget(trackingBox);
  auto* buttons = new QHBoxLayout;
  QPushButton* load = MakeButton(this, 2129, "Load from config file");
  QPushButton* save = MakeButton(this, 2133, "Save to config file");
  QPushButton* ok = MakeButton(this, 1, "OK");
  ok->setDefault(true);
  for (QPushButton* button : {load, save, ok}) buttons->addWidget(button);
  layout->addLayout(buttons);
  connect(spring_, &QCheckBox::clicked, this, [this] { OnSpringClicked(); });
  connect(third_, &QCheckBox::clicked, this, [this] { OnUseThirdMarkerClicked(); });
  connect(load, &QPushButton::clicked, this, [this] { OnLoadConfigFile(); });
  connect(save, &QPushButton::clicked, this, [this] { OnSaveConfigFile(); });
  // Runs the overridden accept, so OK closes the dialog only if the wand could be applied.
  connect(ok, &QPushButton::clicked, this, [this] { accept(); });
  // Both path questions are held as replaceable functions, so a caller can supply paths without a
  // file dialog. With an empty function the matching handler does nothing, and a cancelled dialog
  // gives an empty path.
  chooseLoadPath = [this] {
    return QFileDialog::getOpenFileName(this, "Load Digitizing Wand Configuration", QString(),
                                        "KDW File (*.kdw);;INI File (*.ini);;NDI RIG File (*.rig);;All Files (*.*)")
        .toStdString();
  };
  chooseSavePath = [this] {
    // A name without an extension is given ".kdw" before it is asked about.
    return kw::controls::PromptSaveFile(this, kw::controls::PromptOf(kw::controls::SaveDialog::wandConfiguration))
        .toStdString();
  };
  RefreshControls();
}

// Copies the model's wand into all the widgets, and leaves them as they are when there is no
// active hybrid model.
void CDigitizingPointerConfigurationDialog::RefreshControls() {
  LinkModel_Hybrid* model = ActiveHybridModel();
  if (model == nullptr) return;
  // While this is set OnMarkerChosen returns at once, so a box that is being refilled cannot write
  // into the wand being read.
  const kw::core::ScopedValue fillingNow(filling_, true);
  const CDigitizingWandConfig& wand = model->digitizingWand;
  const std::vector<std::string> names = kw::digitizing::ModelTargetNames(*model);
  spring_->setChecked(wand.hasSpring);
  for (size_t b = 0; b < boxes_.size(); ++b) {
    const std::string& stored = b < 3 ? wand.orientationMarkers[b] : wand.triggerMarkers[b - 3];
    // An orientation marker that is not among the model's targets is shown in red. A trigger
    // marker is marked this way only for a wand with a spring, since its box is disabled
    // otherwise.
    ShowMarker(*boxes_[b], names, stored, b < 3 || wand.hasSpring);
  }
  // The wand has no separate flag for the third marker: a stored name is what ticks the box.
  third_->setChecked(!wand.orientationMarkers[2].empty());
  boxes_[2]->setEnabled(third_->isChecked());
  const kw::digitizing::WandForm form = kw::digitizing::DescribeWand(*model);
  for (size_t k = 0; k < offsets_.size(); ++k) offsets_[k]->setText(Wq(form.offsets[k]));
  tracking_->clear();
  for (const std::string& name : names) tracking_->addItem(Wq(name));
  tracking_->setEnabled(!wand.hasSpring);
  boxes_[3]->setEnabled(wand.hasSpring);
  boxes_[4]->setEnabled(wand.hasSpring);
  // Refilling has left no row selected, and for a wand with a spring it stays so. Otherwise the
  // stored tracking markers are selected again, compared without case.
  if (!wand.hasSpring) {
    for (int i = 0; i < tracking_->count(); ++i) {
      const std::string name = tracking_->item(i)->text().toStdString();
      const bool tracked = std::any_of(wand.trackingMarkers.begin(), wand.trackingMarkers.end(),
                                       [&](const std::string& m) { return EqualNoCase(m, name); });
      tracking_->item(i)->setSelected(tracked);
    }
  }
}

// Writes only a name picked from the list, at once; typed text that matches no item waits for
// ApplyToModel. The refresh then judges all the boxes again, which also clears the red from a
// marker that now exists.
void CDigitizingPointerConfigurationDialog::OnMarkerChosen(size_t box) {
  LinkModel_Hybrid* model = ActiveHybridModel();
  if (filling_ || model == nullptr || boxes_[box]->currentIndex() < 0) return;
  WandField(model->digitizingWand, box) = boxes_[box]->currentText().toStdString();
  RefreshControls();
}

void CDigitizingPointerConfigurationDialog::OnSpringClicked() {
  LinkModel_Hybrid* model = ActiveHybridModel();
  if (model == nullptr) return;
  // The model's flag is flipped and the check box set from it, so the two agree afterwards even if
  // they had drifted apart. setChecked does not emit clicked, so this does not call itself again.
  model->digitizingWand.hasSpring = !model->digitizingWand.hasSpring;
  spring_->setChecked(model->digitizingWand.hasSpring);
  // Tracking markers and trigger markers exclude each other: a spring opens the two trigger boxes
  // and closes the tracking list, and no spring does the reverse.
  tracking_->setEnabled(!model->digitizingWand.hasSpring);
  boxes_[3]->setEnabled(model->digitizingWand.hasSpring);
  boxes_[4]->setEnabled(model->digitizingWand.hasSpring);
}

void CDigitizingPointerConfigurationDialog::OnUseThirdMarkerClicked() {
  LinkModel_Hybrid* model = ActiveHybridModel();
  if (model == nullptr) return;
  // Unticking has to clear the stored name, or the next RefreshControls would tick the box again.
  // Ticking stores nothing and just opens the box for a choice.
  if (!third_->isChecked()) model->digitizingWand.orientationMarkers[2].clear();
  boxes_[2]->setEnabled(third_->isChecked());
}

// Gathers the widgets into a form, has it checked and applies it to the model. It returns false
// after telling the user why, and the document is marked only on success; recompute is handed on
// unchanged, true from OK and false from saving.
bool CDigitizingPointerConfigurationDialog::ApplyToModel(bool recompute) {
  LinkModel_Hybrid* model = ActiveHybridModel();
  if (model == nullptr) return false;
  kw::digitizing::WandForm form;
  for (size_t k = 0; k < 3; ++k) form.orientationMarkers[k] = boxes_[k]->currentText().toStdString();
  form.useThirdMarker = third_->isChecked();
  for (size_t k = 0; k < offsets_.size(); ++k) form.offsets[k] = offsets_[k]->text().toStdString();
  form.hasSpring = spring_->isChecked();
  form.triggerMarkers = {boxes_[3]->currentText().toStdString(), boxes_[4]->currentText().toStdString()};
  for (int i = 0; i < tracking_->count(); ++i)
    if (tracking_->item(i)->isSelected()) form.trackingMarkers.push_back(tracking_->item(i)->text().toStdString());
  // Checked before the model is touched, so a refused form leaves the wand as it was.
  if (const std::string refused = kw::digitizing::WandFormRefusal(form); !refused.empty()) {
    Tell(refused);
    return false;
  }
  kw::workspace::Views().ShowWaitCursor(true);
  const bool applied = kw::digitizing::ApplyWandToModel(*model, form, recompute);
  // Restored before the result is looked at, so a message does not come up under the wait cursor.
  kw::workspace::Views().ShowWaitCursor(false);
  if (!applied) {
    Tell("The wand was not changed: a marker name holds a character that a model template cannot store.");
    return false;
  }
  MarkDocumentModified();
  return true;
}

// A refused wand leaves the dialog open, so the entries can be corrected.
void CDigitizingPointerConfigurationDialog::accept() {
  if (ApplyToModel(true)) QDialog::accept();
}

void CDigitizingPointerConfigurationDialog::OnLoadConfigFile() {
  LinkModel_Hybrid* model = ActiveHybridModel();
  if (model == nullptr || !chooseLoadPath) return;
  const std::string path = chooseLoadPath();
  // The kind of file is told by the last four characters, so "probe.kdw" gives ".kdw". Shorter
  // paths, such as the empty one after a cancel, must stop here, because the subtraction below is
  // unsigned and would wrap.
  if (path.size() < 4) return;
  const std::string extension = path.substr(path.size() - 4);
  if (EqualNoCase(extension, ".ini") || EqualNoCase(extension, ".rig")) {
    kw::digitizing::LoadPointerFile(model->digitizingWand, path);
  } else if (EqualNoCase(extension, ".kdw")) {
    // Through the restricted loader: a wand file may hold only the wand's own statements.
    CProcessingLog log = kw::models::NewModelLog();
    model->LoadModelTemplate(path, true, log);
    bool failed = false;
    // One entry at LOG_ERROR or above brings up the whole log; lesser messages alone do not. The
    // controls are refreshed in both cases, so they show what the model holds after the load.
    for (const auto& entry : log.entries) failed = failed || entry.severity >= LOG_ERROR;
    if (failed) {
      CProcessingResultsDlg results(this);
      results.title = "Load Digitizing Wand Configuration";
      results.AddMessages(log);
      results.exec();
    }
  } else {
    // Another extension loads nothing, so the widgets keep what the user has entered.
    return;
  }
  RefreshControls();
}

void CDigitizingPointerConfigurationDialog::OnSaveConfigFile() {
  LinkModel_Hybrid* model = ActiveHybridModel();
  if (model == nullptr || !chooseSavePath) return;
  const std::string path = chooseSavePath();
  if (path.empty()) return;
  // The file is written from the model and not from the widgets, so the form has to be applied
  // first. If it is refused, no file is written.
  if (!ApplyToModel(false)) return;
  CProcessingLog log = kw::models::NewModelLog();
  if (!kw::models::SaveDigitizingFile(*model, path, log)) Tell("The digitizing wand configuration could not be saved to " + path);
}

CPointerStartingMarkerDlg::CPointerStartingMarkerDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(Wq(kw::controls::DialogName(365)));
  setWindowTitle("Pointer Starting Marker");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel("The name of the first marker of the rigid body pointer:", this));
  edit_ = new QLineEdit(this);
  Name(edit_, 1000);
  layout->addWidget(edit_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

void InstallPointerStartingMarkerQuery() {
  // The digitizing code calls this when it needs the starting marker. The lambda captures nothing
  // and builds a new dialog for each question, so it does not depend on any window staying open.
  // Cancel gives nullopt, which the caller can tell from an empty name that was accepted.
  kw::digitizing::SetRigStartQuery([]() -> std::optional<std::string> {
    CPointerStartingMarkerDlg dialog;
    // The field starts with the name kept in the settings, so OK alone confirms it. The answer is
    // only returned here, not stored.
    dialog.Edit()->setText(Wq(GetProfileStdString(kw::digitizing::kPointerSection, kw::digitizing::kPointerStartKey)));
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Edit()->text().toStdString();
  });
}

}  // namespace kw::modelbuilder::ui
