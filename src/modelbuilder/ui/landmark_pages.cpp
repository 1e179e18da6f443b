/*
 * Lists the landmarks of the active hybrid model and opens a tab for each one being edited. The
 * list page works by row number, which is also the index in the model's landmark vector, while an
 * edit page finds its landmark by name each time. A new landmark lives inside its edit page until
 * Apply or Build Model defines it in the model. Choices of reference points, segment and mode go
 * straight into the landmark and the page is then redrawn from it; the name, offsets and percent
 * flag are read only by StorePageToLandmark. A snapshot kept by the page serves Undo.
 */
#include "modelbuilder/ui/landmark_pages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "core/scoped_value.h"
#include "controls/model_combo_boxes.h"
#include "controls/object_names.h"
#include "core/strings.h"
#include "models/core/name_compare.h"
#include "models/hybrid/model_definitions.h"
#include "core/text_catalogue.h"
#include "models/hybrid/hybrid_model.h"
#include "models/hybrid/model_definitions.h"
#include "modelbuilder/model_rules.h"
#include "modelbuilder/ui/builder_support.h"
#include "view3d/scene/scene.h"
#include "workspace/open_close.h"

namespace kw::modelbuilder::ui {
namespace {

constexpr const char* kGenerated = "This is an automatically generated, non-editable landmark!";

// Only the exact text "-999999" becomes an empty cell; "-999999.0" would be shown as it is. The
// edit page does not use this and shows the stored expression unchanged.
std::string OffsetCell(const std::string& text) { return text == "-999999" ? std::string() : text; }

QComboBox* MakeCombo(QWidget* parent, int id) {
  auto* box = new QComboBox(parent);
  box->setObjectName(QString::fromStdString(kw::controls::ControlName(id)));
  box->setEditable(true);
  // Enter on a typed text must not add it as an entry: the handlers accept a typed name only if it
  // is already in the list that FillCombos built.
  box->setInsertPolicy(QComboBox::NoInsert);
  return box;
}

QRadioButton* MakeRadio(QWidget* parent, int id, const char* text) {
  auto* radio = new QRadioButton(QString::fromUtf8(text), parent);
  radio->setObjectName(QString::fromStdString(kw::controls::ControlName(id)));
  return radio;
}

}  // namespace

// ---------------------------------------------------------------- Landmarks page

CAddModifyLandmarksPP::CAddModifyLandmarksPP(CHybridModelDialogBar& bar) : bar_(bar) {
  setObjectName(QString::fromStdString(kw::controls::DialogName(304)));
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  // The six columns must stay in the order in which RefreshLandmarkList builds its rows; the
  // untitled last one holds the "Calibration Only" note.
  list_ = MakeReportList(this, 1235,
                         {{"Landmark Name", 116}, {"Segment", 64}, {"ML", 64}, {"AP", 64}, {"AXIAL", 64}, {"", 116}});
  row->addWidget(list_);
  upDown_ = new CUpDown(1636, this);
  row->addWidget(upDown_);
  layout->addLayout(row);
  QPushButton* add = MakeButton(this, 1342, "Add New Landmark");
  QPushButton* modify = MakeButton(this, 1351, "Modify Selected Landmark");
  QPushButton* remove = MakeButton(this, 1343, "Delete Selected Landmark");
  QPushButton* build = MakeButton(this, 3, "Build Model");
  for (QPushButton* button : {add, modify, remove, build}) layout->addWidget(button);
  layout->addStretch();
  connect(add, &QPushButton::clicked, this, [this] { OnAddNew(); });
  connect(modify, &QPushButton::clicked, this, [this] { OnModifySelected(); });
  connect(list_, &QTableWidget::cellDoubleClicked, this, [this](int, int) { OnModifySelected(); });
  connect(remove, &QPushButton::clicked, this, [this] { OnDeleteSelected(); });
  connect(build, &QPushButton::clicked, this, [this] { OnBuild(); });
  connect(list_, &QTableWidget::itemSelectionChanged, this, [this] { OnSelectionChanged(); });
  upDown_->moved = [this](int delta) { OnMove(delta); };
}

void CAddModifyLandmarksPP::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  RefreshLandmarkList();
}

// Rows follow model->landmarks one to one, without sorting or skipping. Modify, delete, move and
// the scene's selection all use the row as an index into that vector, so a filter or sort added
// here would make them act on the wrong landmark.
void CAddModifyLandmarksPP::RefreshLandmarkList() {
  LinkModel_Hybrid* model = ActiveHybridModel();
  std::vector<std::vector<std::string>> rows;
  if (model != nullptr) {
    for (const auto& landmark : model->landmarks) {
      rows.push_back({landmark->name, kw::controls::SegmentDisplayName(landmark->segmentName),
                      OffsetCell(landmark->offsetExpressions[0]), OffsetCell(landmark->offsetExpressions[1]),
                      OffsetCell(landmark->offsetExpressions[2]), landmark->calibrationOnly ? "Calibration Only" : ""});
    }
  }
  FillRows(*list_, rows);
  // selectRow would otherwise run OnSelectionChanged, which clears and refills
  // scene->selectedLandmarks while the loop below is still walking through it.
  const QSignalBlocker blocker(list_);
  if (kw::view3d::Scene* scene = bar_.GetScene()) {
    // The scene's indices may date from a longer list, so those outside the present rows are
    // skipped.
    for (int32_t index : scene->selectedLandmarks)
      if (index >= 0 && index < list_->rowCount()) list_->selectRow(index);
  }
}

void CAddModifyLandmarksPP::OnSelectionChanged() {
  const int row = SelectedRow(*list_);
  kw::view3d::Scene* scene = bar_.GetScene();
  // With no row selected the scene keeps its earlier selection, which RefreshLandmarkList can then
  // show again.
  if (row < 0 || scene == nullptr || ActiveHybridModel() == nullptr) return;
  scene->selectedLandmarks.clear();
  scene->selectedLandmarks.push_back(row);
}

// Pages of landmarks not yet in the model are passed over, so a new page is never taken for the
// editor of an existing landmark. Names are compared without regard to case.
CEditLandmarkPP* CAddModifyLandmarksPP::FindEditLandmarkPage(const std::string& landmark) const {
  for (CEditLandmarkPP* page : pages_)
    if (!page->IsNew() && EqualNoCase(page->LandmarkName(), landmark)) return page;
  return nullptr;
}

// Refuses with a message when the landmark is generated or still used by something in the model. A
// name the model does not know passes the first test and is judged by its users alone. Without a
// model the answer is a silent false.
bool CAddModifyLandmarksPP::CanDeleteLandmark(const std::string& landmark) const {
  LinkModel_Hybrid* model = ActiveHybridModel();
  if (model == nullptr) return false;
  const CLandmarkItem* item = model->FindLandmark(landmark);
  if (item != nullptr && !item->userGenerated) {
    Tell(kGenerated);
    return false;
  }
  const std::vector<std::string> users = LandmarkUsers(*model, landmark);
  if (users.empty()) return true;
  // Only the first user is reported; the others come up one by one as the user removes each and
  // tries again.
  const std::string& user = users.front();
  // A user is a kind and a name divided by the first blank, so "landmark Hip Centre" gives
  // "landmark" and "Hip Centre", later blanks kept. Without a blank, find gives npos, npos + 1
  // wraps to 0, and both parts are the whole text.
  const size_t blank = user.find(' ');
  const std::string kind = user.substr(0, blank), name = user.substr(blank + 1);
  if (kind == "segment") {
    Tell(FormatMessageText1(23023, kw::controls::SegmentDisplayName(name)));
  } else if (kind == "landmark") {
    Tell(FormatMessageText1(23024, name));
  } else {
    Tell("\tWarning!\tYou cannot delete this landmark because it is used by " + user);
  }
  return false;
}

CEditLandmarkPP* CAddModifyLandmarksPP::OnAddNew() {
  // The empty name makes the page hold a landmark of its own; the model is not touched until that
  // page applies or builds.
  auto* page = new CEditLandmarkPP(*this, "");
  pages_.push_back(page);
  bar_.AddPage(BuilderSheet::Landmarks, page, "Unnamed", true);
  if (list_->rowCount() > 0) list_->scrollToBottom();
  return page;
}

CEditLandmarkPP* CAddModifyLandmarksPP::OnModifySelected() {
  LinkModel_Hybrid* model = ActiveHybridModel();
  const int row = SelectedRow(*list_);
  if (model == nullptr || row < 0 || row >= static_cast<int>(model->landmarks.size())) return nullptr;
  const CLandmarkItem& landmark = *model->landmarks[static_cast<size_t>(row)];
  if (!landmark.userGenerated) {
    Tell(kGenerated);
    return nullptr;
  }
  // One page per landmark: a page already open is brought forward, so two tabs never edit the same
  // landmark with separate snapshots.
  CEditLandmarkPP* page = FindEditLandmarkPage(landmark.name);
  if (page != nullptr) {
    bar_.ActivatePage(page);
  } else {
    page = new CEditLandmarkPP(*this, landmark.name);
    pages_.push_back(page);
    bar_.AddPage(BuilderSheet::Landmarks, page, landmark.name, true);
  }
  SelectRow(*list_, row);
  return page;
}

void CAddModifyLandmarksPP::OnDeleteSelected() {
  LinkModel_Hybrid* model = ActiveHybridModel();
  int row = SelectedRow(*list_);
  if (model == nullptr || row < 0 || row >= static_cast<int>(model->landmarks.size())) return;
  // A copy, not a reference, because the name is still needed while RemoveLandmark takes the
  // landmark out of the model.
  const std::string name = model->landmarks[static_cast<size_t>(row)]->name;
  if (!CanDeleteLandmark(name)) return;
  kw::workspace::Views().ShowWaitCursor(true);
  // The edit page goes before its landmark does, since it looks the landmark up by name and would
  // otherwise stay open with nothing to show.
  if (CEditLandmarkPP* page = FindEditLandmarkPage(name)) {
    ForgetPage(page);
    bar_.RemovePage(page);
  }
  model->RemoveLandmark(name);
  MarkDocumentModified();
  RebuildModel(*model, true);
  // The scene stores indices, and those after the removed row now mean other landmarks. They are
  // cleared before the refresh, which would otherwise select rows from them.
  if (kw::view3d::Scene* scene = bar_.GetScene()) scene->selectedLandmarks.clear();
  RefreshLandmarkList();
  // The row above becomes selected: deleting row 3 selects row 2. Deleting row 0 keeps row 0, now
  // the landmark that was second.
  if (row > 0) --row;
  if (list_->rowCount() > 0) SelectRow(*list_, row);
  kw::workspace::Views().ShowWaitCursor(false);
}

// Only the sign of delta counts, so any positive value moves the landmark one row down and any
// other one row up. At either end nothing is swapped and the document is not marked modified. The
// model is not rebuilt here.
void CAddModifyLandmarksPP::OnMove(int delta) {
  LinkModel_Hybrid* model = ActiveHybridModel();
  int row = SelectedRow(*list_);
  if (model == nullptr || row < 0) return;
  const int count = static_cast<int>(model->landmarks.size());
  const int to = delta > 0 ? row + 1 : row - 1;
  if (to >= 0 && to < count) {
    std::swap(model->landmarks[static_cast<size_t>(row)], model->landmarks[static_cast<size_t>(to)]);
    row = to;
    MarkDocumentModified();
  }
  // The refresh selects the row the scene still remembers, which is the old one after a swap;
  // SelectRow then moves the selection to the landmark's new row.
  RefreshLandmarkList();
  SelectRow(*list_, row);
}

void CAddModifyLandmarksPP::OnBuild() {
  if (LinkModel_Hybrid* model = ActiveHybridModel()) RebuildModel(*model, true);
}

// Drops the pointer from the list of open pages and nothing more; taking the tab away is a
// separate call to the bar.
void CAddModifyLandmarksPP::ForgetPage(CEditLandmarkPP* page) { std::erase(pages_, page); }

void CAddModifyLandmarksPP::ClosePages() {
  // The loop runs over a copy because ForgetPage erases from pages_ and would invalidate the
  // iterators.
  for (CEditLandmarkPP* page : std::vector<CEditLandmarkPP*>(pages_)) {
    ForgetPage(page);
    bar_.RemovePage(page);
  }
}

void CAddModifyLandmarksPP::RenamePage(CEditLandmarkPP* page) {
  CResizablePropertySheet* sheet = bar_.Sheet(BuilderSheet::Landmarks);
  (void)sheet;
  bar_.SetPageTitle(page, page->LandmarkName());
}

// ---------------------------------------------------------------- Edit Landmark page

CEditLandmarkPP::CEditLandmarkPP(CAddModifyLandmarksPP& list, const std::string& landmark)
    : list_(list), name_(landmark) {
  setObjectName(QString::fromStdString(kw::controls::DialogName(305)));
  // An empty name means a new landmark: own_ holds it, and Landmark() returns it instead of
  // searching the model.
  if (landmark.empty()) {
    own_.emplace();
    own_->name = "Unnamed";
  }
  auto* layout = new QVBoxLayout(this);
  auto* nameRow = new QHBoxLayout;
  nameRow->addWidget(MakeLabel(this, 0, "Landmark Name"));
  nameEdit_ = new QLineEdit(this);
  nameEdit_->setObjectName(QString::fromStdString(kw::controls::ControlName(1236)));
  nameRow->addWidget(nameEdit_);
  layout->addLayout(nameRow);
  auto* orientation = new QGroupBox("Define Orientation Using:", this);
  auto* grid = new QGridLayout(orientation);
  segmentMode_ = MakeRadio(orientation, 1625, "Existing Segment");
  referenceMode_ = MakeRadio(orientation, 1624, "Targets and/or Landmarks");
  grid->addWidget(segmentMode_, 0, 0);
  segment_ = new CSegmentComboBox(&ActiveModelPicker(), orientation);
  segment_->setObjectName(QString::fromStdString(kw::controls::ControlName(1333)));
  grid->addWidget(segment_, 0, 1);
  grid->addWidget(referenceMode_, 1, 0);
  const int ids[4] = {1028, 1029, 1030, 1614};
  const char* labels[4] = {"Starting Point (Reference)", "Ending Point (On a line)", "*Lateral object (On a plane)",
                           "*Project From (Projection onto a line or plane)"};
  // The order is fixed: box i edits targetNames[i] and targetTypes[i], so 0 is the start point, 1
  // the end point, 2 the lateral object and 3 the projection.
  for (int i = 0; i < 4; ++i) {
    grid->addWidget(MakeLabel(orientation, 0, labels[i]), 2 + i, 0);
    references_[static_cast<size_t>(i)] = MakeCombo(orientation, ids[i]);
    grid->addWidget(references_[static_cast<size_t>(i)], 2 + i, 1);
  }
  grid->addWidget(MakeLabel(orientation, 0, "* = Optional"), 6, 0);
  layout->addWidget(orientation);
  auto* offsetGroup = new QGroupBox("Landmark Offset from Start Point (Reference) or Segment Origin", this);
  auto* offsetGrid = new QGridLayout(offsetGroup);
  offsetGrid->addWidget(MakeLabel(offsetGroup, 0, "Landmark Is:"), 0, 0);
  toExisting_ = MakeRadio(offsetGroup, 1730, "Offset to Existing Calibration \nTarget or Landmark");
  byValues_ = MakeRadio(offsetGroup, 1731, "Offset Using the Following ML/AP/AXIAL Offsets");
  offsetGrid->addWidget(toExisting_, 1, 0);
  offsetTarget_ = MakeCombo(offsetGroup, 1615);
  offsetGrid->addWidget(offsetTarget_, 1, 1);
  offsetGrid->addWidget(byValues_, 2, 0);
  const int offsetIds[3] = {1349, 1347, 1348};
  const int labelIds[3] = {1626, 1627, 1191};
  for (int i = 0; i < 3; ++i) {
    offsetLabels_[static_cast<size_t>(i)] = MakeLabel(offsetGroup, labelIds[i], "");
    offsetGrid->addWidget(offsetLabels_[static_cast<size_t>(i)], 3 + i, 0);
    offsets_[static_cast<size_t>(i)] = new QLineEdit(offsetGroup);
    offsets_[static_cast<size_t>(i)]->setObjectName(QString::fromStdString(kw::controls::ControlName(offsetIds[i])));
    offsetGrid->addWidget(offsets_[static_cast<size_t>(i)], 3 + i, 1);
  }
  percent_ = new QCheckBox("Offset by Percent (1.0 = 100%) (Meters when not checked) ", offsetGroup);
  percent_->setObjectName(QString::fromStdString(kw::controls::ControlName(1578)));
  offsetGrid->addWidget(percent_, 6, 0, 1, 2);
  layout->addWidget(offsetGroup);
  calibrationOnly_ = new QCheckBox("Calibration Only Landmark (Not generated for assigned motion file(s))", this);
  calibrationOnly_->setObjectName(QString::fromStdString(kw::controls::ControlName(1606)));
  layout->addWidget(calibrationOnly_);
  auto* buttons = new QHBoxLayout;
  QPushButton* close = MakeButton(this, 1, "Close Tab");
  QPushButton* undo = MakeButton(this, 2, "Undo Changes");
  QPushButton* apply = MakeButton(this, 1350, "Apply");
  QPushButton* build = MakeButton(this, 3, "Build Model");
  for (QPushButton* button : {close, undo, apply, build}) buttons->addWidget(button);
  layout->addLayout(buttons);
  layout->addStretch();

  for (int i = 0; i < 4; ++i) {
    QComboBox* box = references_[static_cast<size_t>(i)];
    // activated comes from the user only, not from setCurrentIndex, so redrawing the page does not
    // count as a choice.
    connect(box, &QComboBox::activated, this, [this, i, box](int index) {
      OnChooseReference(i, index >= 0 ? box->itemText(index).toStdString() : std::string());
    });
    // Typing counts only when the text is empty or equals an entry. On the way to an entry "RHIP",
    // the text "RHI" changes nothing in the landmark unless it is an entry too. An empty text
    // clears the reference.
    connect(box->lineEdit(), &QLineEdit::textEdited, this, [this, i, box](const QString& text) {
      const int at = box->findText(text, Qt::MatchExactly);
      if (text.isEmpty() || at >= 0) OnChooseReference(i, text.toStdString());
    });
  }
  connect(offsetTarget_, &QComboBox::activated, this,
          [this](int index) { OnChooseOffsetTarget(index >= 0 ? offsetTarget_->itemText(index).toStdString() : ""); });
  connect(offsetTarget_->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
    if (text.isEmpty() || offsetTarget_->findText(text, Qt::MatchExactly) >= 0) OnChooseOffsetTarget(text.toStdString());
  });
  connect(segment_, &QComboBox::activated, this, [this](int) { OnChooseSegment(); });
  // clicked is used rather than toggled because RefreshPage calls setChecked on these buttons,
  // which emits toggled but not clicked; with toggled a redraw would run the handlers.
  connect(segmentMode_, &QRadioButton::clicked, this, [this] { OnModeClicked(false); });
  connect(referenceMode_, &QRadioButton::clicked, this, [this] { OnModeClicked(true); });
  connect(toExisting_, &QRadioButton::clicked, this, [this] { OnOffsetToExistingClicked(true); });
  connect(byValues_, &QRadioButton::clicked, this, [this] { OnOffsetToExistingClicked(false); });
  connect(calibrationOnly_, &QCheckBox::clicked, this, [this] { OnCalibrationOnlyClicked(); });
  connect(apply, &QPushButton::clicked, this, [this] { OnApply(); });
  connect(build, &QPushButton::clicked, this, [this] { OnBuild(); });
  connect(undo, &QPushButton::clicked, this, [this] { OnUndo(); });
  connect(close, &QPushButton::clicked, this, [this] { OnCloseTab(); });

  segmentMode_->setChecked(true);
  // The boxes need their entries before RefreshPage can select names in them. The snapshot comes
  // last because RefreshPage may clear the landmark's percentage flag.
  FillCombos(true);
  nameEdit_->setText(QString::fromStdString(LandmarkName()));
  RefreshPage();
  if (CLandmarkItem* item = Landmark()) saved_ = *item;
}

// The landmark is searched by name at each call and the pointer is not kept, as the model's
// landmarks can be removed or redefined between events. Null when there is no model or the
// landmark has gone, so callers must test it.
CLandmarkItem* CEditLandmarkPP::Landmark() {
  if (own_) return &*own_;
  LinkModel_Hybrid* model = ActiveHybridModel();
  return model != nullptr ? model->FindLandmark(name_) : nullptr;
}

// Fills the boxes with the model's landmarks, then the calibration targets, then the virtual
// targets, and leaves them without a selection. With withOffsetTarget false the offset target box
// keeps its entries and its choice.
void CEditLandmarkPP::FillCombos(bool withOffsetTarget) {
  LinkModel_Hybrid* model = ActiveHybridModel();
  std::vector<std::string> entries;
  if (model != nullptr) {
    const std::string own = LandmarkName();
    // The landmark itself is left out so that it cannot be chosen as its own reference.
    for (const auto& landmark : model->landmarks)
      if (!EqualNoCase(landmark->name, own)) entries.push_back(landmark->name);
    for (const std::string& label : ActiveModelPicker().CalibrationTargetLabels()) entries.push_back(label);
    for (const auto& target : model->virtualTargets) entries.push_back(target.name);
  }
  std::vector<QComboBox*> boxes(references_.begin(), references_.end());
  if (withOffsetTarget) boxes.push_back(offsetTarget_);
  for (QComboBox* box : boxes) {
    const QSignalBlocker blocker(box);
    box->clear();
    for (const std::string& entry : entries) box->addItem(QString::fromStdString(entry));
    // Adding to an empty box makes the first entry current, which would look like a choice, so the
    // index is put back to -1.
    box->setCurrentIndex(-1);
  }
  const QSignalBlocker blocker(segment_);
  segment_->Fill();
  segment_->setCurrentIndex(-1);
}

// Landmarks may have been added, renamed or removed from other tabs, so the entries are rebuilt at
// each showing. The snapshot is taken anew too: Undo goes back to the latest showing or Build
// Model, whichever came later.
void CEditLandmarkPP::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  FillCombos(false);
  RefreshPage();
  if (CLandmarkItem* item = Landmark()) saved_ = *item;
}

// Redraws every control except the name edit from the landmark and decides which are enabled.
// Offsets and a percent flag not yet stored are replaced. It also writes to the landmark:
// usePercentage is cleared where percentages do not apply.
void CEditLandmarkPP::RefreshPage() {
  CLandmarkItem* landmark = Landmark();
  if (landmark == nullptr || refreshing_) return;
  const kw::core::ScopedValue refreshingNow(refreshing_, true);
  // The blockers live until the method returns, so none of the selections made below emits a
  // signal.
  std::vector<QSignalBlocker> blockers;
  for (QComboBox* box : references_) blockers.emplace_back(box);
  blockers.emplace_back(offsetTarget_);
  blockers.emplace_back(segment_);
  calibrationOnly_->setChecked(landmark->calibrationOnly);
  segmentMode_->setChecked(!landmark->useTargets);
  referenceMode_->setChecked(landmark->useTargets);
  percent_->setEnabled(true);
  // A name that is not among the entries gives index -1 and shows as no selection; the landmark
  // still keeps the name.
  const auto select = [](QComboBox* box, const std::string& text) {
    box->setCurrentIndex(box->findText(QString::fromStdString(text), Qt::MatchExactly));
  };
  for (QComboBox* box : references_) box->setCurrentIndex(-1);
  const size_t points = landmark->targetNames.size();
  // An offset that does not apply is blanked as well as disabled, so the next StorePageToLandmark
  // stores an empty expression for it.
  const auto fillOffsets = [&](std::array<bool, 3> shown) {
    for (size_t k = 0; k < 3; ++k) {
      offsets_[k]->setText(shown[k] ? QString::fromStdString(landmark->offsetExpressions[k]) : QString());
      offsets_[k]->setEnabled(shown[k]);
    }
  };
  const std::array<const char*, 3> anatomical = {"ML", "AP", "AXIAL"};
  if (!landmark->useTargets) {
    segment_->setEnabled(true);
    segment_->SelectSegment(landmark->segmentName.empty() ? "LAB" : landmark->segmentName);
    // An empty segment name stands for the laboratory here. Its axes are labelled X, Y and Z
    // instead of ML, AP and AXIAL, and percentages are switched off.
    const bool laboratory = landmark->segmentName.empty() || EqualNoCase(landmark->segmentName, "LAB");
    const std::array<const char*, 3> xyz = {"X", "Y", "Z"};
    for (size_t k = 0; k < 3; ++k) offsetLabels_[k]->setText(laboratory ? xyz[k] : anatomical[k]);
    if (laboratory) {
      landmark->usePercentage = false;
      percent_->setEnabled(false);
    }
    references_[0]->setEnabled(true);
    if (points > 0) select(references_[0], landmark->targetNames[0]);
    for (int i = 1; i < 4; ++i) references_[static_cast<size_t>(i)]->setEnabled(false);
    fillOffsets({true, true, true});
  } else {
    references_[0]->setEnabled(true);
    segment_->setEnabled(false);
    for (int i = 1; i < 4; ++i) references_[static_cast<size_t>(i)]->setEnabled(false);
    for (size_t k = 0; k < 3; ++k) offsetLabels_[k]->setText(anatomical[k]);
    // Each reference opens the next: with one name the end point can be chosen, with two the
    // lateral object and the projection.
    if (points >= 1) {
      references_[1]->setEnabled(true);
      select(references_[0], landmark->targetNames[0]);
    }
    if (points >= 2) {
      select(references_[1], landmark->targetNames[1]);
      references_[2]->setEnabled(true);
      references_[3]->setEnabled(true);
    }
    if (points >= 3) select(references_[2], landmark->targetNames[2]);
    if (points >= 4) select(references_[3], landmark->targetNames[3]);
    // The number of reference points decides which offsets can be typed: three give ML, AP and
    // AXIAL, two give AXIAL alone, and any other count, four with a projection included, gives
    // none.
    fillOffsets({points == 3, points == 3, points == 2 || points == 3});
  }
  toExisting_->setChecked(landmark->useReferenceLocation);
  byValues_->setChecked(!landmark->useReferenceLocation);
  // This must follow the branches above, because an offset to an existing item overrules what they
  // enabled: the offsets, the percentage and the projection are switched off in both modes.
  if (landmark->useReferenceLocation) {
    for (QLineEdit* edit : offsets_) edit->setEnabled(false);
    offsetTarget_->setEnabled(true);
    select(offsetTarget_, landmark->referenceLocationName);
    landmark->usePercentage = false;
    percent_->setEnabled(false);
    references_[3]->setEnabled(false);
  } else {
    offsetTarget_->setEnabled(false);
  }
  calibrationOnly_->setChecked(landmark->calibrationOnly);
  // Set last, since either branch above may just have cleared the flag.
  percent_->setChecked(landmark->usePercentage);
}

// The first match wins, in the order landmark, target, virtual target, so a name held by both a
// landmark and a target gets the landmark's kind. A name found nowhere counts as "TARGET"; without
// a model the kind is empty.
std::string CEditLandmarkPP::KindOf(const std::string& name) const {
  LinkModel_Hybrid* model = ActiveHybridModel();
  if (model == nullptr) return {};
  std::string found;
  std::array<float, 3> location{};
  if (model->GetStaticItemLocation(name, found, "LANDMARK", location)) return found;
  if (model->GetStaticItemLocation(name, found, "TARGET", location)) return found;
  if (model->GetStaticItemLocation(name, found, "VIRTUAL TARGET", location)) return "VIRTUAL TARGET";
  return "TARGET";
}

// Names and types are parallel and must shrink together. Only blanks at the end go: "A", "", "C",
// "" becomes "A", "", "C", because removing the inner blank would turn the lateral object into the
// end point.
void CEditLandmarkPP::TrimReferencePoints(CLandmarkItem& landmark) {
  while (!landmark.targetNames.empty() && landmark.targetNames.back().empty()) {
    landmark.targetNames.pop_back();
    landmark.targetTypes.pop_back();
  }
}

void CEditLandmarkPP::OnChooseReference(int index, const std::string& text) {
  CLandmarkItem* landmark = Landmark();
  if (landmark == nullptr) return;
  const size_t at = static_cast<size_t>(index);
  // Both vectors grow to reach the chosen place, with blanks between: choosing index 2 when one
  // name is stored gives three entries, the middle one empty.
  if (landmark->targetNames.size() <= at) {
    landmark->targetNames.resize(at + 1);
    landmark->targetTypes.resize(at + 1);
  }
  landmark->targetNames[at] = text;
  landmark->targetTypes[at] = text.empty() ? std::string() : KindOf(text);
  if (text.empty()) TrimReferencePoints(*landmark);
  RefreshPage();
}

void CEditLandmarkPP::OnChooseOffsetTarget(const std::string& text) {
  CLandmarkItem* landmark = Landmark();
  if (landmark == nullptr) return;
  landmark->referenceLocationName = text;
  std::string kind;
  if (!text.empty() && ActiveHybridModel() != nullptr) {
    std::string found;
    std::array<float, 3> location{};
    const bool located = ActiveHybridModel()->GetStaticItemLocation(text, found, "LANDMARK", location);
    // Only landmarks are looked for; whatever else is named, a virtual target included, is stored
    // as "TARGET".
    kind = located ? found : "TARGET";
  }
  landmark->referenceLocationType = kind;
  RefreshPage();
}

void CEditLandmarkPP::OnChooseSegment() {
  CLandmarkItem* landmark = Landmark();
  if (landmark == nullptr) return;
  std::string code;
  // Without a valid selection the landmark keeps its earlier segment, and RefreshPage shows that
  // one again.
  if (segment_->GetSelection(code) >= 0) landmark->segmentName = code;
  RefreshPage();
}

void CEditLandmarkPP::OnModeClicked(bool referencePoints) {
  CLandmarkItem* landmark = Landmark();
  if (landmark == nullptr) return;
  landmark->useTargets = referencePoints;
  // Going back to an existing segment keeps the start point alone, the one reference that mode
  // uses. The other names are dropped, so switching again does not bring them back; Undo does for
  // a landmark already in the model.
  if (!referencePoints) {
    if (landmark->targetNames.size() > 1) {
      landmark->targetNames.resize(1);
      landmark->targetTypes.resize(1);
    }
    TrimReferencePoints(*landmark);
  }
  RefreshPage();
}

void CEditLandmarkPP::OnOffsetToExistingClicked(bool existing) {
  if (CLandmarkItem* landmark = Landmark()) {
    landmark->useReferenceLocation = existing;
    RefreshPage();
  }
}

void CEditLandmarkPP::OnCalibrationOnlyClicked() {
  // The flag is flipped rather than read from the box; the two agree because RefreshPage sets the
  // box from the flag and each click changes both once.
  if (CLandmarkItem* landmark = Landmark()) landmark->calibrationOnly = !landmark->calibrationOnly;
}

// Moves the name, segment, offsets and percent flag from the page into the landmark. False means
// Apply or Build must stop; the user has been told why, except when there is no model or landmark.
bool CEditLandmarkPP::StorePageToLandmark() {
  LinkModel_Hybrid* model = ActiveHybridModel();
  CLandmarkItem* landmark = Landmark();
  if (model == nullptr || landmark == nullptr) return false;
  landmark->usePercentage = percent_->isChecked();
  const std::string name = TrimmedBlanks(nameEdit_->text().toStdString());
  // The placeholder name is refused only for a new landmark, and only in this exact spelling.
  if (own_ && name == "Unnamed") {
    Tell("You must give the new landmark a name!");
    return false;
  }
  if (name.empty() || !kw::models::IsStorableName(name)) {
    Tell("A landmark name may not be empty or hold \";\", \"!\", a quote or a line end.");
    return false;
  }
  const CLandmarkItem* other = model->FindLandmark(name);
  // Comparing pointers lets an existing landmark keep its own name. A new one is not in the model
  // yet, so there any hit is a clash.
  if (other != nullptr && other != landmark) {
    Tell("There is already a landmark by that name!");
    return false;
  }
  if (!landmark->useTargets) {
    std::string code;
    if (segment_->GetSelection(code) < 0) {
      Tell("You must select a segment name to attach the landmark to!");
      return false;
    }
    landmark->segmentName = code;
  } else {
    // With reference points the orientation does not come from a segment, so no segment name may
    // remain.
    landmark->segmentName.clear();
  }
  for (size_t k = 0; k < 3; ++k) landmark->offsetExpressions[k] = TrimmedBlanks(offsets_[k]->text().toStdString());
  if (own_) {
    own_->name = name;
  } else if (!EqualNoCase(name_, name) || name_ != name) {
    // A change of case alone, "hip" to "Hip", also comes here, though the names count as equal
    // elsewhere.
    std::string reason;
    if (!RenameLandmark(*model, name_, name, reason)) {
      Tell(reason);
      return false;
    }
    // name_ follows only after the rename has succeeded; Landmark() searches by it and would
    // otherwise lose the landmark.
    name_ = name;
  }
  return true;
}

void CEditLandmarkPP::OnApply() {
  if (!StorePageToLandmark()) return;
  LinkModel_Hybrid* model = ActiveHybridModel();
  kw::workspace::Views().ShowWaitCursor(true);
  if (own_) {
    CProcessingLog log = kw::models::NewModelLog();
    // On failure own_ is kept, so the page still holds its new landmark and the user can correct
    // it and apply again.
    if (!kw::models::DefineLandmark(*model, *own_, log)) {
      kw::workspace::Views().ShowWaitCursor(false);
      return;
    }
    // The name is taken before own_ is released, since from then on Landmark() finds the landmark
    // in the model by name_.
    name_ = own_->name;
    own_.reset();
  }
  list_.RenamePage(this);
  RebuildModel(*model, false);
  MarkDocumentModified();
  kw::workspace::Views().ShowWaitCursor(false);
  // With an offset to an existing item the offset edits are disabled, so this refill shows the
  // expressions as the landmark holds them after the rebuild.
  if (CLandmarkItem* landmark = Landmark(); landmark != nullptr && landmark->useReferenceLocation) RefreshPage();
  list_.RefreshLandmarkList();
}

void CEditLandmarkPP::OnBuild() {
  if (!StorePageToLandmark()) return;
  LinkModel_Hybrid* model = ActiveHybridModel();
  // Landmark() cannot be null here, because StorePageToLandmark succeeded and name_ follows a
  // rename. Undo after a build therefore returns to what was built; Apply leaves the snapshot as
  // it was.
  saved_ = *Landmark();
  if (own_) {
    CProcessingLog log = kw::models::NewModelLog();
    if (!kw::models::DefineLandmark(*model, *own_, log)) return;
    name_ = own_->name;
    own_.reset();
    list_.RenamePage(this);
  }
  MarkDocumentModified();
  RebuildModel(*model, true);
  list_.RefreshLandmarkList();
}

void CEditLandmarkPP::OnUndo() {
  // A landmark still held by the page is not restored; its edits are only filled again from it.
  if (!own_) {
    if (CLandmarkItem* landmark = Landmark()) {
      // The snapshot may carry a name from before a rename. Restoring that too would bypass
      // RenameLandmark and leave name_ pointing at no landmark.
      const std::string name = landmark->name;
      *landmark = saved_;
      landmark->name = name;  // a name changes only through Apply
    }
  }
  nameEdit_->setText(QString::fromStdString(LandmarkName()));
  RefreshPage();
}

// Closing does not undo: choices already written to a landmark of the model stay there, while
// texts not stored and a landmark never applied go with the page. RemovePage must leave the page
// alive until this handler ends, as list_ is read after it.
void CEditLandmarkPP::OnCloseTab() {
  list_.ForgetPage(this);
  list_.Bar().RemovePage(this);
  list_.Bar().ActivatePage(&list_);
  kw::workspace::Views().FillDataTree();
}

}  // namespace kw::modelbuilder::ui
