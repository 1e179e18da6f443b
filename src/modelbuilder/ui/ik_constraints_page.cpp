/*
 * Lets the user edit the inverse-kinematics linkages of the active hybrid model, from naming a
 * linkage to building the model with it. The model holds the data: RefillLists rebuilds the combo
 * boxes from it, RefreshPage copies its values into the other controls, and the signal handlers
 * write edits back and mark the document modified. The handlers share current_, the index of the
 * shown linkage in the model's ikLinks, with -1 for none, and it has to be set before RefillLists
 * runs. RefillLists also drops the chosen segment, so a handler that wants to keep it must select
 * it again.
 */
#include "modelbuilder/ui/ik_constraints_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cstdlib>

#include "controls/save_file_prompt.h"
#include "core/scoped_value.h"
#include "controls/model_combo_boxes.h"
#include "core/number_text.h"
#include "data/data_table.h"
#include "dialogs/command_form.h"
#include "controls/object_names.h"
#include "core/strings.h"
#include "models/core/name_compare.h"
#include "models/hybrid/model_definitions.h"
#include "models/core/link_model_base.h"
#include "models/core/segment_base.h"
#include "models/hybrid/hybrid_model.h"
#include "modelbuilder/ik_file.h"
#include "modelbuilder/model_rules.h"
#include "modelbuilder/ui/builder_support.h"
#include "modelbuilder/ui/ik_rotation_dialog.h"
#include "platform/user_interface.h"

namespace kw::modelbuilder::ui {
namespace {

// Works on its own copy of the name and changes spaces only: "left leg" becomes "left_leg", while
// a tab stays.
std::string Underscored(std::string name) {
  for (char& c : name)
    if (c == ' ') c = '_';
  return name;
}

}  // namespace

// Builds and connects the controls without reading a model; showEvent fills them. Object names are
// made from control ids, which is also how EnableEventLists finds its children, so an id changed
// here must change there too.
CGomConstraintsPP::CGomConstraintsPP(CHybridModelDialogBar& bar) : bar_(bar) {
  setObjectName(QString::fromStdString(kw::controls::DialogName(397)));
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  const auto combo = [this](int id, bool editable) {
    auto* box = new QComboBox(this);
    box->setObjectName(QString::fromStdString(kw::controls::ControlName(id)));
    box->setEditable(editable);
    // Text typed into the editable linkage box must not become an item, because item positions are
    // used as indices into the model's ikLinks.
    box->setInsertPolicy(QComboBox::NoInsert);
    return box;
  };
  grid->addWidget(MakeLabel(this, 0, "Linkage:"), 0, 0);
  // Editable, since OnDefaults and OnAdd read a linkage name from the text as well as from a
  // chosen entry.
  linkage_ = combo(5261, true);
  grid->addWidget(linkage_, 0, 1);
  QPushButton* newLinkage = MakeButton(this, 5259, "New Linkage");
  QPushButton* rename = MakeButton(this, 5299, "Rename");
  QPushButton* deleteLinkage = MakeButton(this, 5211, "Delete Linkage");
  QPushButton* defaults = MakeButton(this, 2076, "Defaults");
  QPushButton* deleteAll = MakeButton(this, 5210, "Delete IK Info");
  auto* linkageButtons = new QHBoxLayout;
  for (QPushButton* button : {newLinkage, rename, deleteLinkage}) linkageButtons->addWidget(button);
  grid->addLayout(linkageButtons, 1, 0, 1, 2);
  grid->addWidget(defaults, 2, 0);
  grid->addWidget(deleteAll, 2, 1);
  grid->addWidget(MakeLabel(this, 0, "Segment:"), 3, 0);
  segment_ = combo(1028, false);
  grid->addWidget(segment_, 3, 1);
  grid->addWidget(MakeLabel(this, 0, "Parent:"), 4, 0);
  parent_ = combo(2243, false);
  grid->addWidget(parent_, 4, 1);
  grid->addWidget(MakeLabel(this, 0, "Filter Frequency:"), 5, 0);
  frequency_ = new QLineEdit(this);
  frequency_->setObjectName(QString::fromStdString(kw::controls::ControlName(2077)));
  grid->addWidget(frequency_, 5, 1);
  grid->addWidget(MakeLabel(this, 0, "Weight Factor:"), 6, 0);
  weight_ = new QLineEdit(this);
  weight_->setObjectName(QString::fromStdString(kw::controls::ControlName(2075)));
  grid->addWidget(weight_, 6, 1);
  layout->addLayout(grid);
  QLabel* mobilizers = MakeLabel(this, 5188, "Mobilizers (Degrees of Freedom):");
  layout->addWidget(mobilizers);
  auto* freedoms = new QHBoxLayout;
  const char* names[6] = {"X_Trans", "Y_Trans", "Z_Trans", "Rot 1", "Rot 2", "Rot 3"};
  for (int i = 0; i < 6; ++i) {
    freedoms_[static_cast<size_t>(i)] = new QCheckBox(names[i], this);
    // The ids run in the order of the names: i = 0 gives 2068 for X_Trans and i = 3 gives 2071 for
    // Rot 1. The same index selects the entry of ikDegreesOfFreedom.
    freedoms_[static_cast<size_t>(i)]->setObjectName(QString::fromStdString(kw::controls::ControlName(2068 + i)));
    freedoms->addWidget(freedoms_[static_cast<size_t>(i)]);
    // The clicked signal comes from the user only. With toggled, the setChecked calls in
    // RefreshPage and OnChooseSegment would also run OnDegreeOfFreedom and change the model.
    connect(freedoms_[static_cast<size_t>(i)], &QCheckBox::clicked, this,
            [this, i](bool checked) { OnDegreeOfFreedom(i, checked); });
  }
  layout->addLayout(freedoms);
  auto* edit = new QHBoxLayout;
  QPushButton* add = MakeButton(this, 2185, "Add");
  QPushButton* remove = MakeButton(this, 2184, "Delete");
  QPushButton* rotations = MakeButton(this, 2266, "Direction of Rots");
  edit->addWidget(add);
  edit->addWidget(remove);
  edit->addWidget(rotations);
  layout->addLayout(edit);
  chain_ = MakeReportList(this, 2074, {{"Segment", 96}, {"Parent", 96}, {"Translations", 72}, {"Rotations", 96}});
  layout->addWidget(chain_);
  layout->addWidget(MakeLabel(this, 0, "Algorithm for Computing Pose"));
  algorithm_ = combo(5151, false);
  // The order matters: index 1 is stored as pose method 1 and index 0 as 0, and RefillLists
  // selects the entry the same way.
  algorithm_->addItems({"Kestrova 6 DOF", "Inverse Kinematics"});
  layout->addWidget(algorithm_);
  fit_ = new QCheckBox("Fit Subject Cal to IK Model", this);
  fit_->setObjectName(QString::fromStdString(kw::controls::ControlName(5179)));
  allFrames_ = new QCheckBox("Use All Frames for Build", this);
  allFrames_->setObjectName(QString::fromStdString(kw::controls::ControlName(5152)));
  trackWithout_ = new QCheckBox("Track w/o Target Checking", this);
  trackWithout_->setObjectName(QString::fromStdString(kw::controls::ControlName(5171)));
  for (QCheckBox* box : {fit_, allFrames_, trackWithout_}) layout->addWidget(box);
  events_ = new kw::dialogs::EventListsGroup(eventControls_, "", 1410, this, nullptr, true);
  layout->addWidget(events_);
  auto* optimisation = new QGroupBox("Optimization", this);
  auto* optimisationGrid = new QGridLayout(optimisation);
  optimiser_ = combo(5153, false);
  optimisationGrid->addWidget(optimiser_, 0, 0, 1, 2);
  const char* toleranceNames[3] = {"F Tolerance", "X Tolerance", "G Tolerance"};
  for (int k = 0; k < 3; ++k) {
    optimisationGrid->addWidget(new QLabel(toleranceNames[k], optimisation), k + 1, 0);
    tolerances_[static_cast<size_t>(k)] = new QLineEdit(optimisation);
    tolerances_[static_cast<size_t>(k)]->setObjectName(QString::fromStdString(kw::controls::ControlName(2078 + k)));
    optimisationGrid->addWidget(tolerances_[static_cast<size_t>(k)], k + 1, 1);
    // The textEdited signal is not sent by setText, so when RefreshPage shows a rounded tolerance,
    // the rounded text is not written back to the model.
    connect(tolerances_[static_cast<size_t>(k)], &QLineEdit::textEdited, this,
            [this, k](const QString& text) { OnTolerance(k, text.toStdString()); });
  }
  annealing_ = new QCheckBox("Start Optimizer with Simulated Annealing", optimisation);
  annealing_->setObjectName(QString::fromStdString(kw::controls::ControlName(2265)));
  optimisationGrid->addWidget(annealing_, 4, 0, 1, 2);
  layout->addWidget(optimisation);
  auto* files = new QHBoxLayout;
  QPushButton* load = MakeButton(this, 2246, "Load IK Info");
  QPushButton* save = MakeButton(this, 1033, "Save IK Info");
  files->addWidget(load);
  files->addWidget(save);
  layout->addLayout(files);
  QPushButton* apply = MakeButton(this, 1247, "Apply");
  QPushButton* build = MakeButton(this, 2245, "Build Model");
  build->setDefault(true);
  layout->addWidget(apply);
  layout->addWidget(build);
  layout->addStretch();
  // These controls, and the six freedom boxes added next, are created and connected like the rest,
  // but showEvent hides them each time the page is shown.
  hidden_ = {load, save, add, remove, rotations, mobilizers, apply};
  for (QCheckBox* box : freedoms_) hidden_.push_back(box);
  // The event lists stay disabled until RefreshPage finds a chosen segment or the user clicks "Use
  // All Frames for Build".
  EnableEventLists(false);

  // The activated signal reports a user's choice only, so selecting the current linkage from code
  // in RefillLists does not lead back into OnChooseLinkage.
  connect(linkage_, &QComboBox::activated, this, [this](int index) { OnChooseLinkage(index); });
  connect(newLinkage, &QPushButton::clicked, this, [this] { OnNewLinkage(); });
  connect(rename, &QPushButton::clicked, this, [this] { OnRename(); });
  connect(rotations, &QPushButton::clicked, this, [this] { OnDirectionOfRotations(); });
  connect(optimiser_, &QComboBox::activated, this, [](int index) {
    if (LinkModel_Hybrid* model = ActiveHybridModel()) {
      model->ikOptimizer = index == 1 ? 1 : 0;
      MarkDocumentModified();
    }
  });
  // Each flag toggled in the model; the page shows what it then holds.
  const auto flag = [this](QCheckBox* box, auto&& toggle) {
    // The box's own new state is ignored: the model's flag is flipped and RefreshPage then sets
    // the box from it, so the two cannot drift apart. The active model is looked up at each click
    // rather than captured.
    connect(box, &QCheckBox::clicked, this, [this, toggle] {
      LinkModel_Hybrid* model = ActiveHybridModel();
      if (model == nullptr) return;
      toggle(*model);
      MarkDocumentModified();
      RefreshPage();
    });
  };
  flag(fit_, [](LinkModel_Hybrid& model) { model.fitCalibrationFile = !model.fitCalibrationFile; });
  flag(trackWithout_, [](LinkModel_Hybrid& model) { model.ikRelaxedTargets = !model.ikRelaxedTargets; });
  flag(annealing_, [](LinkModel_Hybrid& model) { model.startWithSimulatedAnnealing = !model.startWithSimulatedAnnealing; });
  // This flag is a number, so any nonzero value turns to 0 and 0 turns to 1. The event lists are
  // switched here as well because RefreshPage does so only while a segment is chosen.
  flag(allFrames_, [this](LinkModel_Hybrid& model) {
    model.ikUseAllFrames = model.ikUseAllFrames != 0 ? 0 : 1;
    EnableEventLists(model.ikUseAllFrames == 0);
  });
  events_->changed = [this] { OnEventListsChanged(); };
  connect(deleteLinkage, &QPushButton::clicked, this, [this] { OnDeleteLinkage(); });
  connect(defaults, &QPushButton::clicked, this, [this] { OnDefaults(); });
  connect(deleteAll, &QPushButton::clicked, this, [this] { DeleteIKInfo(); });
  connect(segment_, &QComboBox::activated, this, [this](int) { OnChooseSegment(); });
  connect(add, &QPushButton::clicked, this, [this] { OnAdd(); });
  connect(remove, &QPushButton::clicked, this, [this] { OnDelete(); });
  connect(weight_, &QLineEdit::textEdited, this, [this] { OnWeightOrFrequency(); });
  connect(frequency_, &QLineEdit::textEdited, this, [this] { OnWeightOrFrequency(); });
  connect(algorithm_, &QComboBox::activated, this, [](int index) {
    if (LinkModel_Hybrid* model = ActiveHybridModel()) {
      model->SetPoseMethod(index == 1 ? 1 : 0);
      MarkDocumentModified();
    }
  });
  // A click on a row chooses that segment as if picked in the combo box. The row is checked
  // against the linkage first, and RefreshPage is called by hand because setCurrentIndex does not
  // send activated.
  connect(chain_, &QTableWidget::cellClicked, this, [this](int row, int) {
    CIKLink* link = Link();
    if (link == nullptr || row < 0 || row >= static_cast<int>(link->segmentNames.size())) return;
    segment_->setCurrentIndex(segment_->findText(
        QString::fromStdString(kw::controls::SegmentDisplayName(link->segmentNames[static_cast<size_t>(row)])),
        Qt::MatchFixedString));
    RefreshPage();
  });
  connect(load, &QPushButton::clicked, this, [this] { OnLoad(); });
  connect(save, &QPushButton::clicked, this, [this] { OnSave(); });
  // Apply and Build Model share one handler and differ only in whether the pose is to be
  // recomputed.
  connect(apply, &QPushButton::clicked, this, [this] { OnBuild(false); });
  connect(build, &QPushButton::clicked, this, [this] { OnBuild(true); });
  // Kept in a member that OnLoad and OnSave test before calling, so the prompt can be replaced. An
  // empty path means the user cancelled.
  chooseFile = [this](bool save) {
    const QString filter = "IK Degrees of Freedom (*.kik);;All Files (*)";
    return (save ? kw::controls::PromptSaveFile(this, kw::controls::PromptOf(kw::controls::SaveDialog::ikInfo))
                 : QFileDialog::getOpenFileName(this, "Load IK Info", QString(), filter))
        .toStdString();
  };
  // A cancelled prompt and an empty entry both come back as "", which OnNewLinkage and OnRename
  // take as nothing to do.
  askLinkageName = [] {
    return kw::platform::UserInterface().PromptText("New Linkage", "Linkage name:", "").value_or("");
  };
}

// The model may have changed while the page was hidden, so everything is read again on each
// showing.
void CGomConstraintsPP::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  for (QWidget* control : hidden_) control->hide();
  // The parent is shown for information; it is set from the chosen segment in RefreshPage.
  parent_->setEnabled(false);
  LinkModel_Hybrid* model = ActiveHybridModel();
  if (model == nullptr) return;
  // An index that no longer fits falls back to the last linkage: 3 with two linkages left becomes
  // 1, and with none left it becomes -1.
  if (current_ < 0 || current_ >= static_cast<int>(model->ikLinks.size()))
    current_ = static_cast<int>(model->ikLinks.size()) - 1;
  RefillLists();
  RefreshPage();
}

// Gives null without a model or a valid current linkage. The model keeps ownership, so the pointer
// must not be used after that linkage is erased.
CIKLink* CGomConstraintsPP::Link() const {
  LinkModel_Hybrid* model = ActiveHybridModel();
  if (model == nullptr || current_ < 0 || current_ >= static_cast<int>(model->ikLinks.size())) return nullptr;
  return model->ikLinks[static_cast<size_t>(current_)].get();
}

// Turns the displayed text back into the segment's name and looks it up in the model. Gives null
// when nothing is chosen, so callers test the result.
CSegment_Base* CGomConstraintsPP::SelectedSegment() const {
  LinkModel_Hybrid* model = ActiveHybridModel();
  if (model == nullptr || segment_->currentIndex() < 0) return nullptr;
  return model->FindBodySegment(kw::controls::SegmentNameOfDisplay(segment_->currentText().toStdString()));
}

// Names are compared without regard to case, so "Pelvis" in the linkage matches a segment named
// "PELVIS".
bool CGomConstraintsPP::InCurrentLink(const CSegment_Base& segment) const {
  const CIKLink* link = Link();
  if (link == nullptr) return false;
  for (const std::string& name : link->segmentNames)
    if (EqualNoCase(name, segment.name)) return true;
  return false;
}

// Rebuilds the combo boxes from the model and selects the linkage at current_. The segment and
// parent choices are lost. filling_ is true for the duration and is put back on leaving.
void CGomConstraintsPP::RefillLists() {
  LinkModel_Hybrid* model = ActiveHybridModel();
  if (model == nullptr) return;
  const kw::core::ScopedValue fillingNow(filling_, true);
  eventControls_.FillDefinedEvents(g_pDataTable);
  events_->Refresh();
  for (QComboBox* box : {segment_, parent_, linkage_, optimiser_}) {
    const QSignalBlocker blocker(box);
    box->clear();
  }
  for (const auto& segment : model->segments) {
    const QString display = QString::fromStdString(kw::controls::SegmentDisplayName(segment->name));
    parent_->addItem(display);
    // The laboratory can be a parent but cannot itself be constrained. The two boxes therefore
    // have different positions for the same segment, and entries are found by text, not by index.
    if (display != "LAB") segment_->addItem(display);
  }
  // Qt selects the first item added to an empty combo box, so both choices are cleared again after
  // filling.
  segment_->setCurrentIndex(-1);
  parent_->setCurrentIndex(-1);
  optimiser_->addItems({"LEVENBERG_MARQUARDT", "QUASI_NEWTON"});
  optimiser_->setCurrentIndex(model->ikOptimizer == 1 ? 1 : 0);
  for (const auto& link : model->ikLinks) linkage_->addItem(QString::fromStdString(link->name));
  // The entries were added in the order of ikLinks, so current_ serves as the position here; -1
  // leaves no linkage selected.
  linkage_->setCurrentIndex(current_);
  algorithm_->setCurrentIndex(model->GetPoseMethod() != 0 ? 1 : 0);
}

// Gathers one row for each segment of the current linkage that the model can find. Without a
// linkage the rows are empty. It leaves the edit fields alone, so handlers can call it while the
// user is typing.
void CGomConstraintsPP::FillChain() {
  LinkModel_Hybrid* model = ActiveHybridModel();
  std::vector<std::vector<std::string>> rows;
  if (const CIKLink* link = Link(); link != nullptr && model != nullptr) {
    for (const std::string& name : link->segmentNames) {
      const CSegment_Base* segment = model->FindSegment(name);
      if (segment == nullptr) continue;
      const std::array<std::string, 2> texts = ChainTexts(*segment);
      rows.push_back({kw::controls::SegmentDisplayName(segment->name),
                      kw::controls::SegmentDisplayName(segment->ikParentName), texts[0], texts[1]});
    }
  }
  FillRows(*chain_, rows);
}

// Copies the model into the controls. The freedoms, weight, frequency and parent are filled only
// for a segment already in the current linkage; for another one they keep what OnChooseSegment or
// the user put there, ready for OnAdd.
void CGomConstraintsPP::RefreshPage() {
  LinkModel_Hybrid* model = ActiveHybridModel();
  if (model == nullptr) return;
  const kw::core::ScopedValue fillingNow(filling_, true);
  // The lists are handed to eventControls_ first, since events_ is refreshed from them in the next
  // step.
  eventControls_.SetLists(model->ikEventSequence, model->ikExcludedEvents);
  events_->Refresh();
  allFrames_->setChecked(model->ikUseAllFrames != 0);
  trackWithout_->setChecked(model->ikRelaxedTargets);
  // The box is visible only while the flag is set, so unticking it also makes it disappear.
  trackWithout_->setVisible(model->ikRelaxedTargets);
  annealing_->setChecked(model->startWithSimulatedAnnealing);
  fit_->setChecked(model->fitCalibrationFile);
  const float tolerances[3] = {model->fTolerance, model->xTolerance, model->gTolerance};
  // Shown with up to six significant digits: 0.00001 appears as "1e-05".
  for (size_t k = 0; k < 3; ++k) tolerances_[k]->setText(QString::fromStdString(FormatStdString("%g", tolerances[k])));
  // Stands before the test of current_, so it also runs for a model without linkages.
  AssignRequiredTrackingTargets(*model);
  if (current_ < 0) {
    return;
  }
  {
    const QSignalBlocker blocker(linkage_);
    // The box may still hold fewer entries than current_ needs, for it is filled by RefillLists
    // and not here.
    if (current_ < linkage_->count()) linkage_->setCurrentIndex(current_);
  }
  FillChain();
  CSegment_Base* segment = SelectedSegment();
  if (segment != nullptr && InCurrentLink(*segment)) {
    for (size_t k = 0; k < 6; ++k) freedoms_[k]->setChecked(segment->ikDegreesOfFreedom[k] != 0);
    weight_->setText(QString::fromStdString(FormatStdString("%0.6g", segment->ikWeightFactor)));
    frequency_->setText(QString::fromStdString(FormatStdString("%0.6g", segment->ikFilterFrequency)));
    const QSignalBlocker blocker(parent_);
    // An empty parent name stands for the laboratory and is shown as "LAB".
    parent_->setCurrentIndex(parent_->findText(
        QString::fromStdString(kw::controls::SegmentDisplayName(segment->ikParentName.empty() ? "LAB" : segment->ikParentName)),
        Qt::MatchFixedString));
    if (const CIKLink* link = Link())
      for (size_t i = 0; i < link->segmentNames.size(); ++i)
        if (EqualNoCase(link->segmentNames[i], segment->name)) SelectRow(*chain_, static_cast<int>(i));
  }
  // The event lists can be used only when a segment is chosen and the build does not take all
  // frames.
  if (segment != nullptr) EnableEventLists(model->ikUseAllFrames == 0);
}

// Finds the lists among the group's children by object name; an id without a matching child is
// skipped.
void CGomConstraintsPP::EnableEventLists(bool enabled) {
  for (int id : {1410, 1413, 1414})
    if (QWidget* list = events_->findChild<QWidget*>(QString::fromStdString(kw::controls::ControlName(id))))
      list->setEnabled(enabled);
}

// Both lists are written back whole, whichever of them was edited. No refresh is needed, as the
// group already shows them.
void CGomConstraintsPP::OnEventListsChanged() {
  LinkModel_Hybrid* model = ActiveHybridModel();
  if (model == nullptr) return;
  model->ikEventSequence = eventControls_.sequence;
  model->ikExcludedEvents = eventControls_.excluded;
  MarkDocumentModified();
}

// Runs at each keystroke. Text that is refused, such as "-1", leaves the last accepted tolerance
// in the model, and the field is not rewritten while the user types.
void CGomConstraintsPP::OnTolerance(int which, const std::string& text) {
  LinkModel_Hybrid* model = ActiveHybridModel();
  // Only a plain decimal number of 0 or more that a float holds is taken ("0x10" is no 16).
  const std::optional<double> number = kw::core::TypedNumber(text, kw::core::NumberPrecision::kSingle, 0.0);
  if (model == nullptr || !number) return;
  // Same order as the labels in the constructor and the array in RefreshPage: which = 2 is the G
  // tolerance.
  float* tolerances[3] = {&model->fTolerance, &model->xTolerance, &model->gTolerance};
  *tolerances[which] = static_cast<float>(*number);
  MarkDocumentModified();
}

// The chain is refilled however the dialog was closed, since its Rotations column may have
// changed.
void CGomConstraintsPP::OnDirectionOfRotations() {
  CSegment_Base* segment = SelectedSegment();
  if (segment == nullptr) return;
  CDialogIKRotationOrder dialog(segment->name, this);
  dialog.exec();
  FillChain();
}

void CGomConstraintsPP::OnChooseLinkage(int index) {
  current_ = index;
  RefillLists();
  RefreshPage();
}

// A refused name is reported with the reason from AddIKLinkage and ends the action. The new
// linkage is the last one, so it becomes current.
void CGomConstraintsPP::OnNewLinkage() {
  LinkModel_Hybrid* model = ActiveHybridModel();
  if (model == nullptr || !askLinkageName) return;
  const std::string name = TrimmedBlanks(askLinkageName());
  if (name.empty()) return;
  std::string reason;
  if (!AddIKLinkage(*model, name, reason)) {
    Tell(reason);
    return;
  }
  current_ = static_cast<int>(model->ikLinks.size()) - 1;
  CProcessingLog log = kw::models::NewModelLog();
  model->UpdateIKProperties(&log);
  AfterModelChange();
}

// The linkage is renamed in place, so current_ still points at it and only the lists have to be
// rebuilt.
void CGomConstraintsPP::OnRename() {
  LinkModel_Hybrid* model = ActiveHybridModel();
  if (model == nullptr || Link() == nullptr || !askLinkageName) return;
  const std::string name = TrimmedBlanks(askLinkageName());
  if (name.empty()) return;
  std::string reason;
  if (!RenameIKLinkage(*model, current_, name, reason)) {
    Tell(reason);
    return;
  }
  AfterModelChange();
}

// The common end of the handlers that change linkages. current_ must already be right, and
// RefillLists goes first because RefreshPage selects from the lists it fills.
void CGomConstraintsPP::AfterModelChange() {
  MarkDocumentModified();
  RefillLists();
  RefreshPage();
}

void CGomConstraintsPP::OnDeleteLinkage() {
  LinkModel_Hybrid* model = ActiveHybridModel();
  CIKLink* link = Link();
  if (model == nullptr || link == nullptr) return;
  // The reset takes the linkage's index, so it has to come before the erase. After the erase, link
  // points to a deleted object.
  ResetLinkage(*model, current_);
  model->ikLinks.erase(model->ikLinks.begin() + current_);
  // The last remaining linkage becomes current: deleting the first of three gives 1, deleting the
  // only one gives -1.
  current_ = static_cast<int>(model->ikLinks.size()) - 1;
  AfterModelChange();
}

// Gives the named linkage the default setup. The name is the text in the linkage box: "left leg"
// becomes "left_leg" and a blank text becomes "default". A linkage that already has the name is
// reset and used again, otherwise one is added.
void CGomConstraintsPP::OnDefaults() {
  LinkModel_Hybrid* model = ActiveHybridModel();
  if (model == nullptr) return;
  std::string name = Underscored(TrimmedBlanks(linkage_->currentText().toStdString()));
  if (name.empty()) name = "default";
  // Checked before the model is touched, so a refused name changes nothing.
  if (!kw::models::IsStorableName(name)) {
    Tell("A linkage name may not hold \";\", \"!\", a quote or a line end.");
    return;
  }
  int index = -1;
  for (size_t i = 0; i < model->ikLinks.size(); ++i)
    if (EqualNoCase(model->ikLinks[i]->name, name)) index = static_cast<int>(i);
  if (index >= 0) {
    ResetLinkage(*model, index);
  } else {
    model->AddIKLink(name);
    index = static_cast<int>(model->ikLinks.size()) - 1;
  }
  current_ = index;
  // Passes the name as the linkage stores it, which may differ in case from the typed one: with
  // "Legs" present, typing "LEGS" passes "Legs".
  model->CreateDefaultIKLinks(model->ikLinks[static_cast<size_t>(index)]->name);
  model->AssignDefaultIKDegreesOfFreedom();
  model->ikRelaxedTargets = false;
  CProcessingLog log = kw::models::NewModelLog();
  // Comes after the links, the freedoms and the flag are in place, so that it works on the
  // finished setup.
  model->UpdateIKProperties(&log);
  AfterModelChange();
}

void CGomConstraintsPP::DeleteIKInfo() {
  LinkModel_Hybrid* model = ActiveHybridModel();
  if (model == nullptr) return;
  // The qualified name is needed: inside the class a plain DeleteIKInfo would find this method
  // instead of the free function.
  kw::modelbuilder::DeleteIKInfo(*model);
  current_ = -1;
  AfterModelChange();
}

// The boxes are cleared first because RefreshPage ticks them only for a segment of the linkage.
// Any other segment starts with nothing ticked, frequency 6.0 and weight 1.0, and these reach the
// model only through OnAdd.
void CGomConstraintsPP::OnChooseSegment() {
  for (QCheckBox* box : freedoms_) box->setChecked(false);
  CSegment_Base* segment = SelectedSegment();
  if (segment != nullptr && !InCurrentLink(*segment)) {
    frequency_->setText("6.0");
    weight_->setText("1.0");
  }
  RefreshPage();
}

// Adds the chosen segment to the current linkage under the chosen parent, then stores the
// freedoms, weight and frequency from the page. When no linkage is chosen, one is first created
// from the text in the linkage box.
void CGomConstraintsPP::OnAdd() {
  LinkModel_Hybrid* model = ActiveHybridModel();
  CSegment_Base* segment = SelectedSegment();
  if (model == nullptr || segment == nullptr || parent_->currentIndex() < 0) return;
  const std::string parent = kw::controls::SegmentNameOfDisplay(parent_->currentText().toStdString());
  if (current_ < 0 || linkage_->currentIndex() < 0) {
    const std::string name = TrimmedBlanks(linkage_->currentText().toStdString());
    if (name.empty()) return;
    std::string reason;
    if (!AddIKLinkage(*model, name, reason)) {
      Tell(reason);
      return;
    }
    current_ = static_cast<int>(model->ikLinks.size()) - 1;
  }
  std::string reason;
  if (!AddSegmentToLinkage(*model, current_, segment->name, parent, reason)) {
    Tell("Error! Segment not added because IK Linkage would be invalid");
    RefillLists();
    RefreshPage();
    return;
  }
  CIKLink& link = *model->ikLinks[static_cast<size_t>(current_)];
  const bool fromLab = EqualNoCase(parent, "LAB");
  // A segment whose parent is the laboratory gets all six freedoms whatever is ticked. Otherwise
  // only ticked boxes get a number and the rest get 0, meaning locked: ticking X_Trans and Rot 1
  // fills entries 0 and 3. Each number is stored before the next is asked for.
  for (size_t k = 0; k < 6; ++k)
    segment->ikDegreesOfFreedom[k] = fromLab || freedoms_[k]->isChecked() ? link.NextDegreeOfFreedom() : 0;
  TakeWeightAndFrequency(*segment);
  CProcessingLog log = kw::models::NewModelLog();
  model->UpdateIKProperties(&log);
  MarkDocumentModified();
  // Must be read before RefillLists, which clears the choice; the segment is then found again by
  // its text.
  const std::string chosen = segment_->currentText().toStdString();
  RefillLists();
  segment_->setCurrentIndex(segment_->findText(QString::fromStdString(chosen), Qt::MatchFixedString));
  RefreshPage();
}

// The combo boxes are not refilled, so the removed segment stays chosen.
void CGomConstraintsPP::OnDelete() {
  LinkModel_Hybrid* model = ActiveHybridModel();
  CSegment_Base* segment = SelectedSegment();
  if (model == nullptr || segment == nullptr) return;
  model->RemoveSegmentFromIK(*segment);
  MarkDocumentModified();
  RefreshPage();
}

// Frees or locks one freedom of a segment in the current linkage. For a segment not yet added, the
// tick stays on the page until OnAdd reads it.
void CGomConstraintsPP::OnDegreeOfFreedom(int which, bool free) {
  LinkModel_Hybrid* model = ActiveHybridModel();
  CSegment_Base* segment = SelectedSegment();
  CIKLink* link = Link();
  if (model == nullptr || segment == nullptr || link == nullptr || !InCurrentLink(*segment)) return;
  int32_t& number = segment->ikDegreesOfFreedom[static_cast<size_t>(which)];
  // A number is taken only when the freedom has none, so a repeated request does not use up
  // another.
  if (free && number == 0) {
    number = link->NextDegreeOfFreedom();
  } else if (!free && number != 0) {
    // The linkage needs the old number to remove it, so the entry is set to 0 only afterwards.
    model->RemoveIKDegreeOfFreedom(*link, number);
    number = 0;
  }
  MarkDocumentModified();
  FillChain();
}

// Each field is judged by itself: with "abc" as weight and "6" as frequency, only the frequency is
// stored.
void CGomConstraintsPP::TakeWeightAndFrequency(CSegment_Base& segment) const {
  // Each a plain decimal number of 0 or more that a float holds; any other text leaves the value.
  const auto take = [](const QLineEdit& edit, float& value) {
    if (const std::optional<double> number =
            kw::core::TypedNumber(edit.text().toStdString(), kw::core::NumberPrecision::kSingle, 0.0))
      value = static_cast<float>(*number);
  };
  take(*weight_, segment.ikWeightFactor);
  take(*frequency_, segment.ikFilterFrequency);
}

void CGomConstraintsPP::OnWeightOrFrequency() {
  CSegment_Base* segment = SelectedSegment();
  // Nothing is stored for a segment outside the linkage; its values wait in the fields for OnAdd.
  if (filling_ || segment == nullptr || !InCurrentLink(*segment)) return;
  TakeWeightAndFrequency(*segment);
  MarkDocumentModified();
  // Only the chain is redrawn. RefreshPage would rewrite the field being typed in, turning a
  // half-typed "6." into "6".
  FillChain();
}

// The linkages are checked first; if that fails, the log is shown and the model is neither updated
// nor rebuilt. The IK properties are brought up to date before the rebuild, which uses the model
// as it then stands.
void CGomConstraintsPP::OnBuild(bool recompute) {
  LinkModel_Hybrid* model = ActiveHybridModel();
  if (model == nullptr) return;
  if (recompute) model->useBayesianPose = false;
  CProcessingLog log = kw::models::NewModelLog();
  if (!CheckAllIKLinkages(*model, &log)) {
    log.AddString("The model cannot be built. Please fix the IK constraints.", 11);
    bar_.ShowResults(log);
    return;
  }
  model->UpdateIKProperties(&log);
  RebuildModel(*model, recompute);
}

void CGomConstraintsPP::OnLoad() {
  LinkModel_Hybrid* model = ActiveHybridModel();
  if (model == nullptr || !chooseFile) return;
  const std::string path = chooseFile(false);
  if (path.empty()) return;
  CProcessingLog log = kw::models::NewModelLog();
  const bool loaded = LoadKikFile(*model, path, log);
  // A failed load shows its log but does not return: the page is refilled from whatever linkages
  // the model now holds, with the last one current.
  if (!loaded) bar_.ShowResults(log);
  current_ = static_cast<int>(model->ikLinks.size()) - 1;
  AfterModelChange();
}

// Saving does not mark the document modified, and the log is shown only on failure.
void CGomConstraintsPP::OnSave() {
  LinkModel_Hybrid* model = ActiveHybridModel();
  if (model == nullptr || !chooseFile) return;
  const std::string path = chooseFile(true);
  if (path.empty()) return;
  CProcessingLog log = kw::models::NewModelLog();
  if (!SaveKikFile(*model, path, log)) bar_.ShowResults(log);
}

}  // namespace kw::modelbuilder::ui
