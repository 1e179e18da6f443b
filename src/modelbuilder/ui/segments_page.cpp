/*
 * Keeps the segment list of the active hybrid model in step with the model and turns the page's
 * buttons into changes to it. The handlers that work on the model fetch it anew through
 * ActiveHybridModel and do nothing, or only report, when there is none. Creating, duplicating and
 * reflecting share one path: change the model, refill the list, select the last row, then open
 * that segment through ViewSelectedSegment, which reads the name from the selection. A row number
 * serves as the segment's index in the model, row 0 being the lab, while names in the list are
 * display names and are converted back before a lookup. Open calibration pages are tracked in
 * calibrationPages_, by segment name.
 */
#include "modelbuilder/ui/segments_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "controls/model_combo_boxes.h"
#include "controls/object_names.h"
#include "core/strings.h"
#include "models/core/name_compare.h"
#include "models/hybrid/model_definitions.h"
#include "core/text_catalogue.h"
#include "dialogs/model_dialogs.h"
#include "models/hybrid/hybrid_model.h"
#include "models/hybrid/model_operations.h"
#include "models/hybrid/segment_hh.h"
#include "models/hybrid/segment_kinds.h"
#include "models/hybrid/segment_ksx.h"
#include "modelbuilder/model_rules.h"
#include "modelbuilder/segment_guesser.h"
#include "modelbuilder/ui/device_dialogs.h"
#include "modelbuilder/ui/builder_support.h"
#include "modelbuilder/ui/gait_windows.h"
#include "modelbuilder/ui/segment_calibration_page.h"
#include "view3d/scene/scene.h"
#include "workspace/open_close.h"

namespace kw::modelbuilder::ui {
namespace {

// Not entered: -999999, 0, or the default a build took in its place.
bool MassMissing(const LinkModel_Hybrid& model) { return !model.HasSubjectMass(); }

}  // namespace

// Built on the first call by the lambda and then shared, so the prototypes are asked only once.
const std::vector<std::string>& CHybridModelPP::OfferedNames() {
  // The standard codes, then the names each kind offers (the Helen Hayes devices and sets).
  static const std::vector<std::string> names = [] {
    std::vector<std::string> list = {"RPV", "RTH", "RSK", "RFT", "LTH", "LSK", "LFT", "RTK",
                                     "RTA", "RHE", "RHA", "RFA", "RAR", "LHA", "LFA", "LAR"};
    std::vector<std::string> choices;
    for (const CSegment_Hybrid_Base* prototype : kw::models::HybridSegmentPrototypes())
      prototype->AddSegmentNameChoices(choices);
    // Only a choice not yet listed is appended, which keeps the fixed codes in front: a kind that
    // offers "RTH" again adds nothing. The comparison is exact, so a different letter case counts
    // as a new name.
    for (const std::string& choice : choices) {
      if (std::find(list.begin(), list.end(), choice) == list.end()) list.push_back(choice);
    }
    return list;
  }();
  return names;
}

// The widgets get the page as parent, so Qt deletes them with it. The boxes are filled before any
// signal is connected; otherwise adding names would already run OfferKinds and replace the initial
// kind.
CHybridModelPP::CHybridModelPP(CHybridModelDialogBar& bar) : bar_(bar) {
  setObjectName(QString::fromStdString(kw::controls::DialogName(302)));
  auto* layout = new QVBoxLayout(this);
  auto* create = new QGridLayout;
  create->addWidget(MakeLabel(this, 1050, "Segment Name"), 0, 0);
  name_ = new QComboBox(this);
  name_->setObjectName(QString::fromStdString(kw::controls::ControlName(1000)));
  name_->setEditable(true);
  // Enter in the box leaves a typed name in the edit field without adding it to the offered list.
  name_->setInsertPolicy(QComboBox::NoInsert);
  // As wide as a segment name: the long names of the Helen Hayes sets show in the list.
  name_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  name_->setMinimumContentsLength(12);
  create->addWidget(name_, 1, 0);
  create->addWidget(MakeLabel(this, 1817, "Segment Type"), 0, 1);
  kind_ = new QComboBox(this);
  kind_->setObjectName(QString::fromStdString(kw::controls::ControlName(1028)));
  kind_->setEditable(true);
  kind_->setInsertPolicy(QComboBox::NoInsert);
  create->addWidget(kind_, 1, 1);
  kinematicOnly_ = new QCheckBox("Kinematic Only", this);
  kinematicOnly_->setObjectName(QString::fromStdString(kw::controls::ControlName(1094)));
  create->addWidget(kinematicOnly_, 2, 0);
  QPushButton* createButton = MakeButton(this, 1060, "Create");
  create->addWidget(createButton, 2, 1);
  layout->addLayout(create);
  layout->addWidget(MakeLabel(this, 1818, "Double-Click Segment to View/Edit"));
  auto* listRow = new QHBoxLayout;
  list_ = MakeReportList(this, 1192, {{"Segment Name", 88}, {"Segment Type", 88}, {"Calibrated", 64}, {"Kinetic", 64}});
  listRow->addWidget(list_);
  upDown_ = new CUpDown(5315, this);
  listRow->addWidget(upDown_);
  layout->addLayout(listRow);
  view_ = MakeButton(this, 1613, "Modify Selected Segment");
  QPushButton* remove = MakeButton(this, 1093, "Delete Selected Segment");
  QPushButton* duplicate = MakeButton(this, 2066, "Duplicate Selected Segment");
  // Qt reads a single "&" as a shortcut mark, so it is doubled to show one.
  QPushButton* reflect = MakeButton(this, 2067, "Copy && Reflect Selected Segment");
  for (QPushButton* button : {view_, remove, duplicate, reflect}) layout->addWidget(button);
  layout->addWidget(MakeLabel(this, 2065, "Choose Algorithm for Computing Pose"));
  pose_ = new QComboBox(this);
  pose_->setObjectName(QString::fromStdString(kw::controls::ControlName(2064)));
  pose_->addItems({"Kestrova 6 DOF", "Inverse Kinematics"});
  layout->addWidget(pose_);
  QPushButton* build = MakeButton(this, 1246, "Build Model");
  layout->addWidget(build);
  layout->addStretch();

  kind_->addItem("Kestrova");
  kind_->setCurrentIndex(0);
  for (const std::string& name : OfferedNames())
    name_->addItem(QString::fromStdString(kw::controls::SegmentDisplayName(name)));
  name_->setCurrentIndex(-1);

  // Picking an entry first changes the edit text, which runs OfferKinds as typed, and then emits
  // activated, which runs it again as chosen. The second run decides, so a picked name does not
  // get the fallback kind.
  connect(name_, &QComboBox::activated, this,
          [this](int index) { OfferKinds(index >= 0 ? name_->itemText(index).toStdString() : "", false); });
  connect(name_, &QComboBox::editTextChanged, this, [this](const QString& text) { OfferKinds(text.toStdString(), true); });
  connect(createButton, &QPushButton::clicked, this, [this] { OnCreate(); });
  connect(view_, &QPushButton::clicked, this, [this] { ViewSelectedSegment(); });
  connect(list_, &QTableWidget::cellDoubleClicked, this, [this](int, int) { ViewSelectedSegment(); });
  connect(list_, &QTableWidget::itemSelectionChanged, this, [this] { OnSelectionChanged(); });
  connect(remove, &QPushButton::clicked, this, [this] { OnDelete(); });
  connect(build, &QPushButton::clicked, this, [this] { OnBuild(); });
  connect(pose_, &QComboBox::activated, this, [this](int index) { OnPoseChosen(index); });
  connect(duplicate, &QPushButton::clicked, this, [this] { OnDuplicate(); });
  connect(reflect, &QPushButton::clicked, this, [this] { OnCopyAndReflect(); });
  upDown_->moved = [this](int delta) { OnMove(delta); };
}

void CHybridModelPP::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  RefreshSegmentList();
}

// Reads all rows anew from the model and puts the selection back by row number, not by name. A
// caller that added or removed a segment therefore has to select the proper row afterwards.
void CHybridModelPP::RefreshSegmentList() {
  view_->setText("View Segment");
  LinkModel_Hybrid* model = ActiveHybridModel();
  if (model == nullptr) return;
  const int selected = SelectedRow(*list_);
  FillRows(*list_, SegmentRows(*model));
  {
    // Selecting the row again would otherwise run OnSelectionChanged, which resets the highlights
    // and refreshes the dependent pages though the user chose nothing.
    const QSignalBlocker blocker(list_);
    SelectRow(*list_, selected);
  }
  // Any method other than 1 shows as the first entry. setCurrentIndex does not emit activated, so
  // showing the method neither writes it back nor marks the document modified.
  pose_->setCurrentIndex(model->GetPoseMethod() == 1 ? 1 : 0);
}

// Empty when no row is selected or the row has no name cell; the callers take an empty name as "no
// segment".
std::string CHybridModelPP::SelectedName() const {
  const int row = SelectedRow(*list_);
  if (row < 0 || list_->item(row, 0) == nullptr) return {};
  return kw::controls::SegmentNameOfDisplay(list_->item(row, 0)->text().toStdString());
}

// Refills the kind box with the types that accept the name, in prototype order, and preselects the
// first. A typed name that no type accepts gets "Kestrova"; a chosen one leaves the box empty.
void CHybridModelPP::OfferKinds(const std::string& text, bool typed) {
  const QSignalBlocker blocker(kind_);
  kind_->clear();
  if (!typed && text.empty()) return;
  const std::string name = kw::controls::SegmentNameOfDisplay(text);
  for (const CSegment_Hybrid_Base* prototype : kw::models::HybridSegmentPrototypes()) {
    if (prototype->AcceptsSegmentName(name)) kind_->addItem(QString::fromStdString(prototype->GetSegmentTypeText()));
  }
  if (typed && kind_->count() == 0) kind_->addItem("Kestrova");
  kind_->setCurrentIndex(0);
}

// True when the model has a subject mass or the dialog reports success; false also without a
// model.
bool CHybridModelPP::EnsureMass() {
  LinkModel_Hybrid* model = ActiveHybridModel();
  if (model == nullptr) return false;
  if (!MassMissing(*model)) return true;
  return AskSubjectMass(*model, this);
}

bool CHybridModelPP::CreateSegment(const std::string& name, const std::string& kind) {
  LinkModel_Hybrid* model = ActiveHybridModel();
  if (model == nullptr) {
    Tell(GetMessageText(23018));
    return false;
  }
  if (!EnsureMass()) return false;
  if (!kw::models::IsStorableName(name)) {
    Tell("\tError!\tA segment name may not hold \";\", \"!\", a quote or a line end.");
    return false;
  }
  // The kinematic flag comes from the check box, not from a parameter, so other callers also get
  // whatever the box holds at that moment.
  return kw::modelbuilder::CreateSegment(*model, name, kind, kinematicOnly_->isChecked()) != nullptr;
}

void CHybridModelPP::OnCreate() {
  LinkModel_Hybrid* model = ActiveHybridModel();
  if (model == nullptr) {
    Tell(GetMessageText(23018));
    return;
  }
  // CreateSegment makes the same check, but testing here first lets a cancelled dialog have its
  // own message. The later check asks again only if the mass is still missing.
  if (!EnsureMass()) {
    Tell(GetMessageText(23019));
    return;
  }
  const std::string text = name_->currentText().toStdString();
  if (TrimmedBlanks(text).empty()) {
    Tell(GetMessageText(23020));
    return;
  }
  const bool created = CreateSegment(kw::controls::SegmentNameOfDisplay(text), kind_->currentText().toStdString());
  RefreshSegmentList();
  // The name is cleared before the kind because emptying the name field runs OfferKinds, which
  // fills the kind box again.
  name_->setCurrentIndex(-1);
  name_->setEditText({});
  kind_->setEditText({});
  kinematicOnly_->setChecked(false);
  if (created) {
    // Selecting comes first: it makes the new segment current in the bar and gives
    // ViewSelectedSegment its name.
    SelectRow(*list_, list_->rowCount() - 1);
    ViewSelectedSegment();
    MarkDocumentModified();
  }
}

// Letter case is ignored, so one segment does not get two pages through different spellings.
CHybridSegmentKSXPP* CHybridModelPP::CalibrationPage(const std::string& segment) const {
  for (CHybridSegmentKSXPP* page : calibrationPages_)
    if (EqualNoCase(page->SegmentName(), segment)) return page;
  return nullptr;
}

CHybridSegmentKSXPP* CHybridModelPP::ShowCalibrationPage(const std::string& segment) {
  LinkModel_Hybrid* model = ActiveHybridModel();
  // The cast gives null both for an unknown name and for a segment of another kind, so only a
  // CSegment_KSX gets a page.
  if (model == nullptr || dynamic_cast<CSegment_KSX*>(model->FindBodySegment(segment)) == nullptr) return nullptr;
  CHybridSegmentKSXPP* page = CalibrationPage(segment);
  if (page == nullptr) {
    page = new CHybridSegmentKSXPP(bar_, segment);
    calibrationPages_.push_back(page);
    bar_.AddPage(BuilderSheet::Segments, page, kw::controls::SegmentDisplayName(segment), true);
  } else {
    bar_.ActivatePage(page);
  }
  // Runs for a new and for a reused page, so a tab opened earlier shows the segment's present
  // values.
  page->FillPage();
  return page;
}

void CHybridModelPP::CloseCalibrationPage(CHybridSegmentKSXPP* page) {
  // Taken off the list before the bar removes it, so CalibrationPage can no longer return a page
  // that is going away.
  std::erase(calibrationPages_, page);
  bar_.RemovePage(page);
  bar_.ActivatePage(this);
}

void CHybridModelPP::CloseCalibrationPages() {
  // Loops over a copy because the erase in the body would invalidate iterators into
  // calibrationPages_. Unlike CloseCalibrationPage, this leaves the choice of active page to the
  // bar.
  for (CHybridSegmentKSXPP* page : std::vector<CHybridSegmentKSXPP*>(calibrationPages_)) {
    std::erase(calibrationPages_, page);
    bar_.RemovePage(page);
  }
}

void CHybridModelPP::ViewSelectedSegment() {
  bar_.ClearHighlights();
  const std::string name = SelectedName();
  if (name.empty() || ActiveHybridModel() == nullptr) return;
  // A Helen Hayes or Coda segment shows its marker dialog, a device segment its channel window,
  // instead of the generic page.
  const bool markers = ShowSegmentMarkers(name);
  // Both calls are made before either result is tested, so a segment with markers and channels
  // gets both windows. Joining them with || would skip the second.
  const bool channels = ShowDeviceDialogs(name);
  if (markers || channels) return;
  ShowCalibrationPage(name);
}

void CHybridModelPP::SelectSegmentRow(int segment) {
  SelectRow(*list_, segment);
}

void CHybridModelPP::OnSelectionChanged() {
  // Cleared before the early return, so that losing the selection also removes the old highlight.
  bar_.ClearHighlights();
  LinkModel_Hybrid* model = ActiveHybridModel();
  const std::string name = SelectedName();
  if (model == nullptr || name.empty()) return;
  // The current segment has to be set before RefreshSegmentDependents, since the properties page
  // shows the one the bar holds.
  bar_.SetCurrentSegment(model->FindSegmentIndex(name));
  bar_.HighlightSegment(model->FindSegmentIndex(name));
  bar_.RefreshSegmentDependents();
}

// Everything that can stop the deletion, from the lab row to landmarks in use, is tested before
// the page is closed and the segment removed.
void CHybridModelPP::OnDelete() {
  LinkModel_Hybrid* model = ActiveHybridModel();
  if (model == nullptr) return;
  const int row = SelectedRow(*list_);
  if (row < 0) return;
  if (row == 0) {
    Tell("You cannot delete the lab segment!");
    return;
  }
  const std::string name = SelectedName();
  CSegment_Base* segment = model->FindBodySegment(name);
  if (segment == nullptr) return;
  if (!AskYesNo("Are you sure you want to delete segment " + kw::controls::SegmentDisplayName(name) + "?")) return;
  // Asked only for a Helen Hayes segment with the code "RPV". The answer is kept on the segment
  // itself, so it has to be set before RemoveSegment.
  if (auto* pelvis = dynamic_cast<CSegment_HH*>(segment); pelvis != nullptr && pelvis->Code() == "RPV")
    pelvis->removeSubjectDataOnDelete =
        AskYesNo("Do you also want to remove the Subject Data created by the Helen Hayes Pelvis you are deleting?");
  kw::workspace::Views().ShowWaitCursor(true);
  // Landmarks in use end the deletion with the model unchanged. A return after the wait cursor is
  // switched on has to switch it off first, as here.
  if (kw::models::SegmentLandmarksInUse(*model, *segment)) {
    kw::workspace::Views().ShowWaitCursor(false);
    return;
  }
  // Closed while the segment is still in the model, so no calibration tab is left for a removed
  // segment.
  if (CHybridSegmentKSXPP* page = CalibrationPage(name)) CloseCalibrationPage(page);
  if (kw::view3d::Scene* scene = bar_.GetScene()) scene->selectedSegments.erase(row);
  CProcessingLog log = kw::models::NewModelLog();
  const bool removed = kw::models::RemoveSegment(*model, name, log);
  model->ClearFlags();
  kw::workspace::Views().ShowWaitCursor(false);
  if (!removed) return;
  MarkDocumentModified();
  RefreshSegmentList();
  // Selects the segment that moved up into the freed row, or the new last one. With five rows,
  // deleting row 2 selects row 2 again, while deleting row 4 gives min(4, 3) = 3.
  SelectRow(*list_, std::min(row, list_->rowCount() - 1));
}

void CHybridModelPP::OnBuild() {
  LinkModel_Hybrid* model = ActiveHybridModel();
  if (model == nullptr) return;
  kw::workspace::Views().SetStatusText("Rebuilding the Model");
  RebuildModel(*model, true);
  RefreshSegmentList();
  kw::workspace::Views().SetStatusText("Ready");
}

void CHybridModelPP::OnPoseChosen(int index) {
  if (LinkModel_Hybrid* model = ActiveHybridModel()) {
    // The entry's position is the stored method, 0 or 1, so the order of the items in the box must
    // not change.
    model->SetPoseMethod(index == 1 ? 1 : 0);
    MarkDocumentModified();
  }
}

void CHybridModelPP::OnDuplicate() {
  LinkModel_Hybrid* model = ActiveHybridModel();
  const std::string name = SelectedName();
  if (model == nullptr || name.empty()) return;
  // DuplicateSegment is not passed this box; the state set here is what a following CreateSegment
  // would read.
  kinematicOnly_->setChecked(true);
  if (model->FindBodySegment(name) == nullptr || !EnsureMass()) return;
  CSegment_Hybrid_Base* copy = DuplicateSegment(*model, name);
  RefreshSegmentList();
  if (copy == nullptr) return;
  MarkDocumentModified();
  SelectRow(*list_, list_->rowCount() - 1);
  ViewSelectedSegment();
}

void CHybridModelPP::OnCopyAndReflect() {
  LinkModel_Hybrid* model = ActiveHybridModel();
  const std::string name = SelectedName();
  if (model == nullptr || name.empty()) return;
  kinematicOnly_->setChecked(false);
  // A name without a counterpart on the other side ends here, before EnsureMass, so the mass
  // dialog does not open for nothing.
  if (model->FindBodySegment(name) == nullptr || MirrorSegmentCode(name).empty() || !EnsureMass()) return;
  CSegment_Hybrid_Base* copy = CopyAndReflectSegment(*model, name);
  // Refreshed before the null test, so the list matches the model even when no copy was made.
  RefreshSegmentList();
  if (copy == nullptr) return;
  MarkDocumentModified();
  SelectRow(*list_, list_->rowCount() - 1);
  ViewSelectedSegment();
}

void CHybridModelPP::OnMove(int delta) {
  LinkModel_Hybrid* model = ActiveHybridModel();
  const int row = SelectedRow(*list_);
  if (model == nullptr || row < 0) return;
  // MoveSegment returns the row where the segment ended up. If row 2 comes back as 1, row 1 is
  // selected and the document marked; if it comes back as 2, nothing moved and the document stays
  // unmarked.
  const int moved = MoveSegment(*model, row, delta);
  FillRows(*list_, SegmentRows(*model));
  SelectRow(*list_, moved);
  if (moved != row) MarkDocumentModified();
  // The build follows the refill and runs even when the row did not change.
  CProcessingLog log = kw::models::NewModelLog();
  model->BuildModel(log);
}

}  // namespace kw::modelbuilder::ui
