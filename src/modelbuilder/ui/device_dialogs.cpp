/*
 * Shows the two modeless dialogs that tie a KINARM or Lokomat segment to its analog channels, and
 * writes each handled choice to the active model at once. A dialog keeps only the segment's name;
 * each refresh and each edit looks up the active model again. ShowDeviceDialogs detaches and hides
 * both, then attaches and shows the one that fits the segment's class. Filling the combo boxes
 * raises the same signals as the user's choices, so the refreshing_ flag keeps those handlers from
 * writing while a refresh runs.
 */
#include "modelbuilder/ui/device_dialogs.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/scoped_value.h"
#include "controls/object_names.h"
#include "models/devices/segment_kinarm.h"
#include "models/devices/segment_lokomat.h"
#include "models/hybrid/hybrid_model.h"
#include "modelbuilder/device_channels.h"
#include "modelbuilder/ui/builder_support.h"
#include "workspace/document/mode_frame.h"
#include "workspace/document/model_windows.h"

namespace kw::modelbuilder::ui {

namespace {

// The frame owns the dialogs as their parent. A QPointer turns null when the frame deletes its
// dialog, so no dangling pointer is left and AttachDeviceDialogs can make a new one.
QPointer<CHybridKINARMSegmentMarkersDlg> g_kinarmDialog;
QPointer<CHybridLOKOMATSignalsDlg> g_lokomatDialog;

QString DeviceText(const std::string& text) { return QString::fromStdString(text); }

QComboBox* DeviceCombo(QWidget* parent, int id, bool editable) {
  auto* box = new QComboBox(parent);
  box->setObjectName(DeviceText(kw::controls::ControlName(id)));
  box->setEditable(editable);
  // Typed text does not become an entry on Enter, so an entry's index keeps matching its place in
  // the list the box was filled from.
  box->setInsertPolicy(QComboBox::NoInsert);
  return box;
}

void FillChannels(QComboBox& box, const std::vector<AnalogChannelItem>& items, int selection) {
  box.clear();
  for (const AnalogChannelItem& item : items) box.addItem(DeviceText(item.shown));
  // Adding the first entry to an empty box selects it by itself, so the selection is set after the
  // filling, also when it is -1. These calls emit signals; callers hold refreshing_ meanwhile.
  box.setCurrentIndex(selection);
  if (selection < 0 && box.isEditable()) box.setEditText(QString());
}

// OK and Cancel both hide the dialog: every choice is stored as it is made.
void AddHidingButtons(QDialog& dialog, QVBoxLayout& layout) {
  auto* buttons = new QHBoxLayout();
  for (auto [id, text] : {std::pair{1, "OK"}, std::pair{2, "Cancel"}}) {
    QPushButton* button = MakeButton(&dialog, id, text);
    buttons->addWidget(button);
    QObject::connect(button, &QPushButton::clicked, &dialog, &QDialog::hide);
  }
  layout.addLayout(buttons);
}

}  // namespace

CHybridKINARMSegmentMarkersDlg::CHybridKINARMSegmentMarkersDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(DeviceText(kw::controls::DialogName(323)));
  setWindowTitle("KINARM Segment Channels");
  setModal(false);
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout();
  const std::array<std::pair<int, const char*>, 3> channels = {
      std::pair{1028, "Angle"}, std::pair{1030, "Angular Velocity"}, std::pair{1029, "Angular Acceleration"}};
  // The loop index is the channel's number everywhere: the place in boxes_, in the selections and
  // channels of KinarmChannelState, and the value cast to KinarmChannel. Reordering this table
  // alone would store choices under the wrong channel.
  for (size_t i = 0; i < channels.size(); ++i) {
    grid->addWidget(new QLabel(channels[i].second, this), static_cast<int>(i), 0);
    boxes_[i] = DeviceCombo(this, channels[i].first, true);
    grid->addWidget(boxes_[i], static_cast<int>(i), 1);
    connect(boxes_[i], &QComboBox::currentIndexChanged, this, [this, i](int) { OnChannelChosen(i); });
    // Box 0, Angle, has no handler for typed text: it is written only when an entry becomes
    // current. The other two also take a name the trial does not have.
    if (i > 0) connect(boxes_[i], &QComboBox::editTextChanged, this, [this, i](const QString&) { OnChannelTyped(i); });
  }
  layout->addLayout(grid);
  layout->addWidget(new QLabel("Only Angle is required. If Angular Velocity or Angular Acceleration is not provided, it is "
                               "calculated using the default low pass filter and differentiation",
                               this));
  auto* radii = new QGridLayout();
  proximal_ = new QLineEdit(this);
  proximal_->setObjectName(DeviceText(kw::controls::ControlName(1736)));
  distal_ = new QLineEdit(this);
  distal_->setObjectName(DeviceText(kw::controls::ControlName(1036)));
  radii->addWidget(new QLabel("Proximal Radius", this), 0, 0);
  radii->addWidget(proximal_, 0, 1);
  radii->addWidget(new QLabel("Distal Radius", this), 1, 0);
  radii->addWidget(distal_, 1, 1);
  layout->addLayout(radii);
  // textChanged, unlike textEdited, also fires when the program sets the text; RefreshChannels
  // relies on this to write the radii back.
  connect(proximal_, &QLineEdit::textChanged, this, [this](const QString&) { OnRadiusEdited(true); });
  connect(distal_, &QLineEdit::textChanged, this, [this](const QString&) { OnRadiusEdited(false); });
  AddHidingButtons(*this, *layout);
}

void CHybridKINARMSegmentMarkersDlg::Attach(const std::string& segment) {
  // An empty name detaches the dialog: the refresh empties the channel boxes, and the edit
  // handlers return without writing.
  segment_ = segment;
  RefreshChannels();
}

void CHybridKINARMSegmentMarkersDlg::RefreshChannels() {
  LinkModel_Hybrid* model = ActiveHybridModel();
  if (model == nullptr) return;
  KinarmChannelState state;
  {
    // The flag covers only this block. It must be off again before the radii are set below, whose
    // write-back is wanted.
    const kw::core::ScopedValue refreshingNow(refreshing_, true);
    for (QComboBox* box : boxes_) box->clear();
    // Leaving here keeps the boxes empty but the radius fields as they were; with an empty segment
    // name, edits of them are ignored.
    if (segment_.empty() || !ReadKinarmChannels(*model, segment_, state)) return;
    const std::vector<AnalogChannelItem> items = AnalogChannelItems(*model);
    for (size_t i = 0; i < boxes_.size(); ++i) {
      FillChannels(*boxes_[i], items, state.selections[i]);
      // A typed channel the trial lacks stays as typed.
      if (state.selections[i] < 0 && i > 0) boxes_[i]->setEditText(DeviceText(state.channels[i]));
    }
  }
  // The fields are enabled before their texts are set, because OnRadiusEdited ignores a disabled
  // field. When the radii do not apply, the fields keep their last texts, greyed out.
  proximal_->setEnabled(state.radiiEnabled);
  distal_->setEnabled(state.radiiEnabled);
  // The shown radii are written back, as an edit of the fields would.
  if (state.radiiEnabled) {
    // A text that differs from the shown one runs OnRadiusEdited, so merely attaching a segment
    // can mark the document modified.
    proximal_->setText(DeviceText(state.proximalRadius));
    distal_->setText(DeviceText(state.distalRadius));
  }
}

void CHybridKINARMSegmentMarkersDlg::OnChannelChosen(size_t channel) {
  LinkModel_Hybrid* model = ActiveHybridModel();
  if (refreshing_ || model == nullptr || segment_.empty()) return;
  // The index is a position in the list AnalogChannelItems gave at the last refresh, so the boxes
  // need a refresh when the model's channels change. The document is marked only when the call
  // reports true.
  if (ChooseKinarmChannel(*model, segment_, static_cast<KinarmChannel>(channel), boxes_[channel]->currentIndex()))
    MarkDocumentModified();
}

void CHybridKINARMSegmentMarkersDlg::OnChannelTyped(size_t channel) {
  LinkModel_Hybrid* model = ActiveHybridModel();
  if (refreshing_ || model == nullptr || segment_.empty()) return;
  // editTextChanged comes with each keystroke, so partly typed names reach TypeKinarmChannel too,
  // and also when an entry is chosen, which the next test filters out.
  const std::string text = boxes_[channel]->currentText().toStdString();
  // A chosen entry stores the channel's own spelling, not the shown one.
  if (boxes_[channel]->currentIndex() >= 0 && boxes_[channel]->itemText(boxes_[channel]->currentIndex()).toStdString() == text)
    return;
  if (TypeKinarmChannel(*model, segment_, static_cast<KinarmChannel>(channel), text)) MarkDocumentModified();
}

// Does not test refreshing_, unlike the channel handlers, since the texts set by a refresh are
// meant to pass through here.
void CHybridKINARMSegmentMarkersDlg::OnRadiusEdited(bool proximal) {
  LinkModel_Hybrid* model = ActiveHybridModel();
  if (model == nullptr || segment_.empty()) return;
  const QLineEdit* field = proximal ? proximal_ : distal_;
  if (!field->isEnabled()) return;
  if (SetKinarmRadius(*model, segment_, proximal, field->text().toStdString())) MarkDocumentModified();
}

CHybridLOKOMATSignalsDlg::CHybridLOKOMATSignalsDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(DeviceText(kw::controls::DialogName(345)));
  setWindowTitle("Lokomat Signals");
  setModal(false);
  auto* layout = new QVBoxLayout(this);
  title_ = MakeLabel(this, 1782, "Lokomat Segment");
  layout->addWidget(title_);
  auto* grid = new QGridLayout();
  angle_ = DeviceCombo(this, 1028, false);
  // Neither box can be typed into, so every channel and landmark shown here comes from the lists
  // filled by RefreshSignals.
  joint_ = DeviceCombo(this, 1777, false);
  grid->addWidget(new QLabel("Segment Angle Pot", this), 0, 0);
  grid->addWidget(angle_, 0, 1);
  grid->addWidget(new QLabel("Segment Proximal Joint Landmark", this), 1, 0);
  grid->addWidget(joint_, 1, 1);
  layout->addLayout(grid);
  layout->addWidget(new QLabel("Leave the joint landmark empty for the lower lokomat segments", this));
  connect(angle_, &QComboBox::currentIndexChanged, this, [this](int) { OnAngleChosen(); });
  AddHidingButtons(*this, *layout);
}

void CHybridLOKOMATSignalsDlg::Attach(const std::string& segment) {
  segment_ = segment;
  RefreshSignals();
}

void CHybridLOKOMATSignalsDlg::RefreshSignals() {
  LinkModel_Hybrid* model = ActiveHybridModel();
  LokomatSignalState state;
  // All reading comes before the first change to a widget: without a model, a segment name or
  // readable signals, the dialog keeps what it showed.
  if (model == nullptr || segment_.empty() || !ReadLokomatSignals(*model, segment_, state)) return;
  // Holds to the end of the function, so neither emptying nor filling the angle box is taken for a
  // choice by OnAngleChosen.
  const kw::core::ScopedValue refreshingNow(refreshing_, true);
  title_->setText(DeviceText(state.title));
  FillChannels(*angle_, AnalogChannelItems(*model), state.angleSelection);
  joint_->clear();
  for (const std::string& landmark : state.landmarks) joint_->addItem(DeviceText(landmark));
  joint_->setCurrentIndex(state.landmarkSelection);
}

void CHybridLOKOMATSignalsDlg::OnAngleChosen() {
  LinkModel_Hybrid* model = ActiveHybridModel();
  if (refreshing_ || model == nullptr || segment_.empty()) return;
  if (ChooseLokomatAngle(*model, segment_, angle_->currentIndex())) MarkDocumentModified();
}

void AttachDeviceDialogs(QMainWindow& frame) {
  // Only a missing dialog is made, so calling this again keeps the existing ones and their
  // attached segments.
  if (g_kinarmDialog == nullptr) g_kinarmDialog = new CHybridKINARMSegmentMarkersDlg(&frame);
  if (g_lokomatDialog == nullptr) g_lokomatDialog = new CHybridLOKOMATSignalsDlg(&frame);
}

CHybridKINARMSegmentMarkersDlg* KinarmChannelsDialog() {
  // The pointer is read only after this call, which may bring the dialogs into being; callers
  // still get null when none is attached.
  kw::document::MakeModelWindows();
  return g_kinarmDialog.data();
}
CHybridLOKOMATSignalsDlg* LokomatSignalsDialog() {
  kw::document::MakeModelWindows();
  return g_lokomatDialog.data();
}

bool ShowDeviceDialogs(const std::string& segment) {
  kw::document::MakeModelWindows();
  // Both dialogs are hidden and detached first, whatever the new segment is. At most one is then
  // visible, and the other cannot write to a segment chosen earlier.
  if (g_kinarmDialog != nullptr) {
    g_kinarmDialog->hide();
    g_kinarmDialog->Attach("");
  }
  if (g_lokomatDialog != nullptr) {
    g_lokomatDialog->hide();
    g_lokomatDialog->Attach("");
  }
  LinkModel_Hybrid* model = ActiveHybridModel();
  // With no model or no segment of that name this is null; both casts below then fail and the
  // result is false with both dialogs hidden.
  const CSegment_Base* found = model != nullptr ? model->FindBodySegment(segment) : nullptr;
  bool shown = false;
  if (dynamic_cast<const CSegment_KINARM*>(found) != nullptr && g_kinarmDialog != nullptr) {
    // Attached before it is shown, so the dialog appears already filled with the segment's
    // channels.
    g_kinarmDialog->Attach(segment);
    g_kinarmDialog->show();
    shown = true;
  } else if (dynamic_cast<const CSegment_LOKOMAT*>(found) != nullptr && g_lokomatDialog != nullptr) {
    g_lokomatDialog->Attach(segment);
    g_lokomatDialog->show();
    shown = true;
  }
  if (shown) kw::document::Frame().UpdateAllViews();
  return shown;
}

}  // namespace kw::modelbuilder::ui
