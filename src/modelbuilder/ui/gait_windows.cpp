/*
 * Builds the marker assignment bar of the conventional gait model and the two segment marker
 * dialogs, and carries values between their widgets and the model. The bar works in whole states:
 * a state struct read from the model fills every widget, and storing reads the widgets back into a
 * fresh one. The dialogs instead keep a segment name, look up the active hybrid model on each
 * event and write a change at once. The windows live in file-level pointers filled by
 * AttachGaitWindows, and the functions at the end call MakeModelWindows before they read those
 * pointers.
 */
#include "modelbuilder/ui/gait_windows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "core/scoped_value.h"
#include "controls/object_names.h"
#include "models/classic/vcm_model.h"
#include "models/hybrid/hybrid_model.h"
#include "modelbuilder/ui/builder_support.h"
#include "view3d/scene/scene.h"
#include "workspace/document/mode_frame.h"
#include "workspace/document/model_windows.h"

namespace kw::modelbuilder::ui {

namespace {

QString GaitText(const std::string& text) { return QString::fromStdString(text); }

// The main frame owns these widgets as their Qt parent. A QPointer turns null when its widget is
// destroyed, so the accessors below never hand out a dangling pointer, and AttachGaitWindows can
// tell that a window has to be created again.
QPointer<CModelVCMAssignTgtsDlgBar> g_gaitBar;
QPointer<CSegmentMarkersDlg> g_helenHayesDialog;
QPointer<CSegmentMarkersDlg> g_codaDialog;

QCheckBox* GaitCheck(QWidget* parent, int id, const char* text) {
  auto* box = new QCheckBox(text, parent);
  box->setObjectName(GaitText(kw::controls::ControlName(id)));
  return box;
}

}  // namespace

// ------------------------------------------------------------------------------------------------
// The conventional gait bar

CModelVCMAssignTgtsDlgBar::CModelVCMAssignTgtsDlgBar(QWidget* parent) : QDockWidget(parent) {
  setObjectName(GaitText(kw::controls::DialogName(247)));
  setWindowTitle("VCM Model ControlBar");
  setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
  auto* body = new QWidget(this);
  auto* layout = new QVBoxLayout(body);
  // The device lists' labels have ids of their own; the others are plain labels.
  static const std::array<int, 6> kDeviceLabels = {1282, 1283, 1284, 1285, 1286, 1287};
  // Extra captions by group title. A group named here gets its captions first, so in "Thigh" they
  // take rows 0 and 1 and the first marker list starts at row 2.
  static const std::pair<const char*, std::pair<int, const char*>> kAdditional[] = {
      {"Thigh", {1281, "HH_RHIP"}}, {"Thigh", {1280, "HH_LHIP"}},     {"Shank", {1279, "HH_RKNEE"}},
      {"Shank", {1278, "HH_LKNEE"}}, {"Feet", {1277, "HH_RANKLE"}}, {"Feet", {1276, "HH_LANKLE"}}};
  QGroupBox* group = nullptr;
  QGridLayout* grid = nullptr;
  std::string current;
  // Counts the roles met in the alignment device group and picks their label ids from
  // kDeviceLabels. The role table may hold at most six such roles, or the index runs past the
  // array.
  size_t device = 0;
  int row = 0;
  for (size_t i = 0; i < kVcmBarRoles; ++i) {
    const VcmBarRole& role = VcmBarRoles()[i];
    // A new box starts whenever the group text differs from the previous role's, so the roles of
    // one group must stand next to each other in the table. A group split in two would give two
    // boxes with the same title.
    if (current != role.group) {
      current = role.group;
      group = new QGroupBox(role.group, body);
      grid = new QGridLayout(group);
      layout->addWidget(group);
      row = 0;
      for (const auto& [owner, label] : kAdditional) {
        if (current != owner) continue;
        grid->addWidget(MakeLabel(group, label.first, ("Additional Tracking: " + std::string(label.second)).c_str()), row++,
                        0, 1, 2);
      }
      if (current == "Knee Alignment Device") deviceControls_.push_back(group);
    }
    const bool isDevice = current == "Knee Alignment Device";
    QLabel* label = isDevice ? MakeLabel(group, kDeviceLabels[device++], role.label) : new QLabel(role.label, group);
    auto* list = new QComboBox(group);
    list->setObjectName(GaitText(kw::controls::ControlName(role.id)));
    // An editable list accepts a marker name that is not among the labels. Show and Read both
    // handle such free text.
    list->setEditable(true);
    list->setInsertPolicy(QComboBox::InsertAlphabetically);
    grid->addWidget(label, row, 0);
    grid->addWidget(list, row++, 1);
    // The list's position is the role's index, and the texts and selections of VcmBarState use the
    // same index. The order of the role table therefore ties widgets and state together.
    lists_[i] = list;
    if (isDevice) deviceControls_.insert(deviceControls_.end(), {label, list});
  }
  useLeft_ = GaitCheck(body, 1556, "Use Left Leg");
  useRight_ = GaitCheck(body, 1557, "Use Right Leg");
  useKad_ = GaitCheck(body, 1248, "Use Knee Alignment Device");
  thirdMetatarsal_ = GaitCheck(body, 1405, "Use Marker above 3rd Metatarsal instead of Lateral to 5th Metatarsal");
  for (QCheckBox* box : {useLeft_, useRight_, useKad_, thirdMetatarsal_}) layout->addWidget(box);
  useLeft_->setChecked(true);
  useRight_->setChecked(true);
  QPushButton* properties = MakeButton(body, 1051, "Segment Properties");
  // The callback is looked up at each click, so it may be installed after the bar is built. While
  // it is empty the button does nothing.
  connect(properties, &QPushButton::clicked, this, [this] {
    if (openSegmentProperties) openSegmentProperties();
  });
  QPushButton* build = MakeButton(body, 1246, "Build Model");
  QPushButton* measurements = MakeButton(body, 1247, "Enter Measurements");
  for (QPushButton* button : {properties, build, measurements}) layout->addWidget(button);
  build->hide();
  measurements->hide();
  layout->addStretch();
  setWidget(body);
}

// Refills the whole form from a state. The selections are indexes into state.labels, but the lists
// are sorted after filling, so each one is translated through its text. With labels {"RKNE",
// "LASI"} and selection 0, sorting moves "RKNE" to row 1, and findText returns 1.
void CModelVCMAssignTgtsDlgBar::Show(const VcmBarState& state) {
  for (size_t i = 0; i < kVcmBarRoles; ++i) {
    QComboBox* list = lists_[i];
    list->clear();
    for (const std::string& label : state.labels) list->addItem(GaitText(label));
    list->model()->sort(0);
    const int selected = state.selections[i] >= 0 ? list->findText(GaitText(state.labels[static_cast<size_t>(state.selections[i])]),
                                                                   Qt::MatchFixedString)
                                                  : -1;
    list->setCurrentIndex(selected);
    // Reached when the role has no selection or its label was not found. The text must be set
    // after setCurrentIndex(-1), because that call empties the edit field.
    if (selected < 0) list->setEditText(GaitText(state.texts[i]));
  }
  useLeft_->setChecked(state.useLeftLeg);
  useRight_->setChecked(state.useRightLeg);
  useKad_->setChecked(state.useKad);
  thirdMetatarsal_->setChecked(state.useThirdMetatarsal);
  for (QWidget* control : deviceControls_) control->setVisible(state.devicesShown);
}

// Fills only the texts and the four check boxes. Labels, selections and devicesShown keep the
// defaults of VcmBarState, so whoever receives this state has to work from the marker names as
// text.
VcmBarState CModelVCMAssignTgtsDlgBar::Read() const {
  VcmBarState state;
  for (size_t i = 0; i < kVcmBarRoles; ++i) state.texts[i] = lists_[i]->currentText().toStdString();
  state.useLeftLeg = useLeft_->isChecked();
  state.useRightLeg = useRight_->isChecked();
  state.useKad = useKad_->isChecked();
  state.useThirdMetatarsal = thirdMetatarsal_->isChecked();
  return state;
}

// A null model or one of another type fails the cast. In that case, and when RefreshVcmBar returns
// false, the bar keeps what it showed before.
void CModelVCMAssignTgtsDlgBar::RefreshFromModel(IWorkspaceLinkModel* model) {
  auto* vcm = dynamic_cast<LinkModel_VCM*>(model);
  VcmBarState state;
  if (vcm == nullptr || !RefreshVcmBar(*vcm, state)) return;
  Show(state);
}

void CModelVCMAssignTgtsDlgBar::StoreIntoModel(LinkModel_VCM& model) { StoreVcmBar(model, Read()); }

void CModelVCMAssignTgtsDlgBar::CreateVirtualAnkleTargets(LinkModel_VCM& model) {
  VcmBarState state;
  // The qualified name is needed: inside the class, the plain name finds this member, not the
  // namespace function. The form is redrawn only when that function reports success through its
  // result.
  if (kw::modelbuilder::CreateVirtualAnkleTargets(model, state)) Show(state);
}

// ------------------------------------------------------------------------------------------------
// The segment marker dialogs

CSegmentMarkersDlg::CSegmentMarkersDlg(MarkerDialog kind, QWidget* parent) : QDialog(parent), kind_(kind) {
  // Any kind other than Coda takes the Helen Hayes branch: three roles instead of four, plus the
  // note and the Close button.
  const bool coda = kind == MarkerDialog::Coda;
  setObjectName(GaitText(kw::controls::DialogName(coda ? 309 : 299)));
  setWindowTitle(coda ? "Coda Segment Markers" : "Helen Hayes/Derived Segment Markers");
  setModal(false);
  auto* layout = new QVBoxLayout(this);
  group_ = new QGroupBox(this);
  group_->setObjectName(GaitText(kw::controls::ControlName(1396)));
  auto* grid = new QGridLayout(group_);
  static const std::array<int, 4> kLabels = {1581, 1582, 1586, 1588};
  static const std::array<int, 4> kBoxes = {1583, 1584, 1585, 1587};
  // The role count also places the rows below. With four roles the check box is in row 4, the
  // caption in row 5 and the list in row 6; with three, each moves up by one.
  const size_t roles = coda ? 4 : 3;
  for (size_t i = 0; i < roles; ++i) {
    QLabel* label = MakeLabel(group_, kLabels[i], ("Marker " + std::to_string(i + 1)).c_str());
    auto* box = new QComboBox(group_);
    box->setObjectName(GaitText(kw::controls::ControlName(kBoxes[i])));
    box->setEditable(false);
    grid->addWidget(label, static_cast<int>(i), 0);
    grid->addWidget(box, static_cast<int>(i), 1);
    roleLabels_.push_back(label);
    roleBoxes_.push_back(box);
    // This signal also fires when code changes the index, as RefreshMarkers does while clearing
    // and filling the boxes. OnRoleChosen relies on refreshing_ to ignore those calls.
    connect(box, &QComboBox::currentIndexChanged, this, [this, i](int) { OnRoleChosen(i); });
  }
  useCalibration_ = GaitCheck(group_, 1621, "Use Calibration Targets for Tracking");
  grid->addWidget(useCalibration_, static_cast<int>(roles), 0, 1, 2);
  grid->addWidget(new QLabel("Tracking Targets/Landmarks (Ctrl-Click to select multiple items)", group_),
                  static_cast<int>(roles) + 1, 0, 1, 2);
  tracking_ = new QListWidget(group_);
  tracking_->setObjectName(GaitText(kw::controls::ControlName(1014)));
  tracking_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  grid->addWidget(tracking_, static_cast<int>(roles) + 2, 0, 1, 2);
  layout->addWidget(group_);
  if (!coda) {
    layout->addWidget(new QLabel("NOTE: The marker radius has been set to a default value. Please modify the value in the "
                                 "Subject Data tab to the correct value.",
                                 this));
    QPushButton* close = MakeButton(this, 1, "Close");
    layout->addWidget(close);
    connect(close, &QPushButton::clicked, this, &QDialog::hide);
  }
  // The clicked signal comes from the user only. With toggled, the setChecked call in
  // RefreshMarkers would lead back into the handler, which itself calls RefreshMarkers.
  connect(useCalibration_, &QCheckBox::clicked, this, [this] { OnUseCalibrationTargets(); });
  // A mouse click stores the selection; keyboard moves store nothing until the next click.
  connect(tracking_, &QListWidget::itemClicked, this, [this](QListWidgetItem*) { OnTrackingClicked(); });
}

void CSegmentMarkersDlg::Attach(const std::string& segment) {
  segment_ = segment;
  RefreshMarkers();
}

// Rebuilds the dialog from the active hybrid model. Everything is cleared before the model is
// checked, so without a model, a segment name or a readable state the boxes and the tracking list
// stay empty.
void CSegmentMarkersDlg::RefreshMarkers() {
  const kw::core::ScopedValue refreshingNow(refreshing_, true);
  // Clearing the list loses its scroll position. It is saved here and put back at the end, so a
  // refresh does not make the list jump.
  const int scroll = tracking_->verticalScrollBar()->value();
  for (QComboBox* box : roleBoxes_) box->clear();
  tracking_->clear();
  LinkModel_Hybrid* model = ActiveHybridModel();
  MarkerDialogState state;
  if (model == nullptr || segment_.empty() || !ReadMarkerDialog(*model, segment_, state)) {
    return;
  }
  // The role boxes and the tracking list are filled in this one order and never sorted, so a row
  // number is also an index into these items. The selections read from the state and the rows
  // stored by OnTrackingClicked depend on that.
  const std::vector<MarkerItem> items = MarkerItems(*model);
  for (QComboBox* box : roleBoxes_) {
    for (const MarkerItem& item : items) box->addItem(GaitText(item.name));
  }
  if (!state.useCalibrationTargets) {
    for (const MarkerItem& item : items) tracking_->addItem(GaitText(item.name));
  }
  group_->setTitle(GaitText(state.title));
  // When the state names fewer roles than there are boxes, the remaining boxes get a blank label
  // and index -1, which means no choice.
  for (size_t i = 0; i < roleBoxes_.size(); ++i) {
    roleLabels_[i]->setText(i < state.roles.size() ? GaitText(state.roles[i]) : QString());
    roleBoxes_[i]->setCurrentIndex(i < state.roleSelections.size() ? state.roleSelections[i] : -1);
  }
  useCalibration_->setChecked(state.useCalibrationTargets);
  tracking_->setEnabled(!state.useCalibrationTargets);
  if (!state.useCalibrationTargets) {
    for (int row : state.trackingRows) tracking_->item(row)->setSelected(true);
    // The 3D highlight follows the dialog only while separate tracking targets are in use;
    // otherwise the scene keeps its earlier selection. A segment index of 0 or below leaves no
    // segment highlighted.
    if (scene_ != nullptr) {
      scene_->selectedSegments.clear();
      const int index = model->FindSegmentIndex(segment_);
      if (index > 0) scene_->selectedSegments.push_back(index);
      scene_->selectedTargets.clear();
      for (int number : state.highlightedMarkers) scene_->selectedTargets.insert(number);
    }
  }
  tracking_->verticalScrollBar()->setValue(scroll);
}

void CSegmentMarkersDlg::OnRoleChosen(size_t role) {
  if (refreshing_) return;
  LinkModel_Hybrid* model = ActiveHybridModel();
  if (model == nullptr || role >= roleLabels_.size()) return;
  // The role is identified by its label text, which RefreshMarkers took from the state. Changing
  // how those labels are displayed would change the key passed to the model.
  SetMarkerRole(*model, segment_, roleLabels_[role]->text().toStdString(), roleBoxes_[role]->currentIndex());
}

void CSegmentMarkersDlg::OnUseCalibrationTargets() {
  LinkModel_Hybrid* model = ActiveHybridModel();
  if (model == nullptr) return;
  SetUseCalibrationTargets(*model, segment_, useCalibration_->isChecked());
  // The tracking list is empty and disabled in one mode and filled in the other, so the dialog is
  // rebuilt after the switch.
  RefreshMarkers();
}

void CSegmentMarkersDlg::OnTrackingClicked() {
  LinkModel_Hybrid* model = ActiveHybridModel();
  if (model == nullptr) return;
  std::vector<int> rows;
  for (const QListWidgetItem* item : tracking_->selectedItems()) rows.push_back(tracking_->row(item));
  // The document is marked as modified only when the store call returns true.
  if (StoreTrackingSelection(*model, segment_, rows)) MarkDocumentModified();
}

// ------------------------------------------------------------------------------------------------

void AttachGaitWindows(QMainWindow& frame, kw::view3d::Scene* scene) {
  // Repeated calls create only the windows whose pointer is null, but they always hand the dialogs
  // the given scene. A null scene is accepted, and RefreshMarkers then skips the highlighting.
  if (g_gaitBar == nullptr) {
    g_gaitBar = new CModelVCMAssignTgtsDlgBar(&frame);
    frame.addDockWidget(Qt::RightDockWidgetArea, g_gaitBar);
    g_gaitBar->hide();
  }
  if (g_helenHayesDialog == nullptr) g_helenHayesDialog = new CSegmentMarkersDlg(MarkerDialog::HelenHayes, &frame);
  if (g_codaDialog == nullptr) g_codaDialog = new CSegmentMarkersDlg(MarkerDialog::Coda, &frame);
  g_helenHayesDialog->SetScene(scene);
  g_codaDialog->SetScene(scene);
}

CModelVCMAssignTgtsDlgBar* ConventionalGaitBar() {
  kw::document::MakeModelWindows();
  return g_gaitBar;
}

CSegmentMarkersDlg* SegmentMarkersDialog(MarkerDialog kind) {
  kw::document::MakeModelWindows();
  // Both pointers are read after MakeModelWindows, so windows created by that call are seen. The
  // result is null for any other kind, or while the dialog does not exist.
  return kind == MarkerDialog::Coda ? g_codaDialog.data() : kind == MarkerDialog::HelenHayes ? g_helenHayesDialog.data() : nullptr;
}

void ShowConventionalGaitBar(bool show, IWorkspaceLinkModel* model) {
  kw::document::MakeModelWindows();
  if (g_gaitBar == nullptr) return;
  // Refilling comes before showing, so the bar does not appear with old contents first.
  if (show) g_gaitBar->RefreshFromModel(model);
  g_gaitBar->setVisible(show);
}

bool ShowSegmentMarkers(const std::string& segment) {
  kw::document::MakeModelWindows();
  for (CSegmentMarkersDlg* dialog : {g_helenHayesDialog.data(), g_codaDialog.data()}) {
    if (dialog == nullptr) continue;
    // Both dialogs are hidden and detached before the new segment is looked up. Every failing path
    // below can then simply return false, with no dialog left open on an earlier segment.
    dialog->hide();
    dialog->Attach("");
  }
  LinkModel_Hybrid* model = ActiveHybridModel();
  const auto* hybrid = model != nullptr ? dynamic_cast<const CSegment_Hybrid_Base*>(model->FindBodySegment(segment)) : nullptr;
  // An unknown segment, or one that is not a hybrid segment, gives null here. So does a hybrid
  // segment whose kind has neither of the two dialogs.
  CSegmentMarkersDlg* dialog = hybrid != nullptr ? SegmentMarkersDialog(MarkerDialogOf(*hybrid)) : nullptr;
  if (dialog == nullptr) return false;
  dialog->Attach(segment);
  dialog->show();
  // Attach may have changed the highlighted segment and targets in the scene, so the views are
  // updated after it.
  kw::document::Frame().UpdateAllViews();
  return true;
}

}  // namespace kw::modelbuilder::ui
