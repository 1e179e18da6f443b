#include "modelbuilder/ui/muscle_dialogs.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

#include "controls/object_names.h"
#include "core/strings.h"
#include "models/core/muscle.h"
#include "models/core/name_compare.h"
#include "models/hybrid/hybrid_model.h"
#include "modelbuilder/model_rules.h"
#include "modelbuilder/ui/builder_support.h"
#include "modelbuilder/ui/hybrid_model_bar.h"
#include "modelbuilder/ui/muscle_pages.h"
#include "view3d/scene/scene.h"

namespace kw::modelbuilder::ui {

// ---------------------------------------------------------------- Add/Modify Muscle

CAddMuscle::CAddMuscle(QWidget* parent) : QDialog(parent) {
  setObjectName(QString::fromStdString(kw::controls::DialogName(256)));
  setWindowTitle("Add/Modify Muscle");
  auto* layout = new QVBoxLayout(this);
  auto* nameRow = new QHBoxLayout;
  nameRow->addWidget(MakeLabel(this, 1638, "Muscle :"));
  name_ = new QLineEdit(this);
  name_->setObjectName(QString::fromStdString(kw::controls::ControlName(1345)));
  nameRow->addWidget(name_);
  layout->addLayout(nameRow);
  auto* pathRow = new QHBoxLayout;
  path_ = MakeReportList(this, 1235, {{"Landmark Type", 60}, {"Landmark Name", 120}});
  path_->horizontalHeader()->setSectionsMovable(true);
  pathRow->addWidget(path_);
  upDown_ = new CUpDown(1344, this);
  pathRow->addWidget(upDown_);
  layout->addLayout(pathRow);
  landmark_ = new QComboBox(this);
  landmark_->setObjectName(QString::fromStdString(kw::controls::ControlName(1028)));
  landmark_->setEditable(true);
  landmark_->setInsertPolicy(QComboBox::NoInsert);
  layout->addWidget(landmark_);
  QPushButton* append = MakeButton(this, 1342, "Append Landmark");
  QPushButton* remove = MakeButton(this, 1343, "Delete Selected Landmark");
  layout->addWidget(append);
  layout->addWidget(remove);
  auto* buttons = new QHBoxLayout;
  QPushButton* done = MakeButton(this, 1, "Done");
  done->setDefault(true);
  QPushButton* cancel = MakeButton(this, 2, "Cancel");
  buttons->addWidget(done);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  connect(append, &QPushButton::clicked, this, [this] { AppendLandmark(landmark_->currentText().toStdString()); });
  connect(remove, &QPushButton::clicked, this, [this] { OnDeleteSelectedLandmark(); });
  connect(done, &QPushButton::clicked, this, [this] { OnDone(); });
  connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
  upDown_->moved = [this](int delta) { OnMove(delta); };
}

CMuscle* CAddMuscle::Muscle() const {
  if (newMuscle_ != nullptr) return newMuscle_;
  LinkModel_Hybrid* model = ActiveHybridModel();
  if (model == nullptr || muscleName_.empty()) return nullptr;
  return model->FindMuscle(muscleName_);
}

void CAddMuscle::SetNewMuscle(CMuscle* muscle) {
  newMuscle_ = muscle;
  muscleName_.clear();
  Load();
}

void CAddMuscle::GiveMuscle(const std::string& name) {
  newMuscle_ = nullptr;
  muscleName_ = name;
  Load();
}

void CAddMuscle::Load() {
  path_->clearSelection();
  if (LinkModel_Hybrid* model = ActiveHybridModel()) {
    const CMuscle* muscle = Muscle();
    unnamed_ = muscle == nullptr || muscle->name.empty();
    // A nameless muscle is offered a name by the number of the model's muscles.
    name_->setText(unnamed_ ? QString("Lines %1").arg(model->muscles.size()) : QString::fromStdString(muscle->name));
  }
  RefreshMuscle();
}

void CAddMuscle::ForgetMuscle(const std::string& name) {
  if (EqualNoCase(muscleName_, name)) muscleName_.clear();
}

void CAddMuscle::ForgetMuscle() {
  newMuscle_ = nullptr;
  muscleName_.clear();
}

void CAddMuscle::FollowRename(const std::string& from, const std::string& to) {
  if (!muscleName_.empty() && EqualNoCase(muscleName_, from)) muscleName_ = to;
}

void CAddMuscle::RefreshMuscle() {
  FillRows(*path_, {});
  const QSignalBlocker blocker(landmark_);
  const QString text = landmark_->currentText();
  landmark_->clear();
  LinkModel_Hybrid* model = ActiveHybridModel();
  if (model == nullptr) return;
  if (const CMuscle* muscle = Muscle()) FillRows(*path_, MusclePathRows(muscle->path));
  // The model's targets and landmarks, sorted together.
  QStringList names;
  for (const std::string& target : ActiveModelPicker().CalibrationTargetLabels()) names << QString::fromStdString(target);
  for (const auto& landmark : model->landmarks) names << QString::fromStdString(landmark->name);
  names.sort();
  landmark_->addItems(names);
  landmark_->setCurrentIndex(-1);
  landmark_->setEditText(text);
}

void CAddMuscle::PathChanged(int select) {
  if (newMuscle_ == nullptr) MarkDocumentModified();
  RefreshMuscle();
  SelectRow(*path_, select);
}

void CAddMuscle::AppendLandmark(const std::string& name) {
  CMuscle* muscle = Muscle();
  const int marked = SelectedRow(*path_);
  if (muscle == nullptr || !SetMusclePathEntry(muscle->path, marked, name)) return;
  PathChanged(marked);
}

void CAddMuscle::OnDeleteSelectedLandmark() {
  CMuscle* muscle = Muscle();
  if (muscle == nullptr || !DeleteMusclePathEntry(muscle->path, SelectedRow(*path_))) return;
  PathChanged(-1);
}

void CAddMuscle::OnMove(int delta) {
  CMuscle* muscle = Muscle();
  const int marked = SelectedRow(*path_);
  if (muscle == nullptr || marked < 0) return;
  const int to = MoveMusclePathEntry(muscle->path, marked, delta);
  if (to != marked) PathChanged(to);
}

void CAddMuscle::TakePickedPoint(const std::string& name) {
  CMuscle* muscle = Muscle();
  if (muscle == nullptr || name.empty()) return;
  TogglePickedMusclePoint(muscle->path, name);
  PathChanged(-1);
}

void CAddMuscle::OnDone() {
  LinkModel_Hybrid* model = ActiveHybridModel();
  CMuscle* muscle = Muscle();
  if (model == nullptr || muscle == nullptr) {
    accept();
    return;
  }
  const std::string name = TrimmedBlanks(name_->text().toStdString());
  if (unnamed_ || name != muscle->name) {
    const std::string before = muscle->name;
    std::string reason;
    if (!NameMuscle(*model, *muscle, name, unnamed_, reason)) {
      Tell(reason);
      return;
    }
    unnamed_ = false;
    if (newMuscle_ == nullptr) {
      muscleName_ = muscle->name;
      if (CHybridModelDialogBar* bar = HybridModelBar()) bar->MuscleRenamed(before, muscle->name);
      MarkDocumentModified();
    }
  }
  // A new muscle is appended and the model rebuilt by the window that added it.
  if (newMuscle_ == nullptr) {
    RebuildModel(*model, true);
    if (editor_ != nullptr) {
      editor_->RefreshMuscleList();
      editor_->show();
      editor_->raise();
    }
  }
  accept();
}

// ---------------------------------------------------------------- Add/Modify Muscles

CEditMusclesDlg::CEditMusclesDlg(CHybridModelDialogBar& bar, QWidget* parent) : QDialog(parent), bar_(bar) {
  setObjectName(QString::fromStdString(kw::controls::DialogName(255)));
  setWindowTitle("Add/Modify Muscles");
  auto* layout = new QVBoxLayout(this);
  list_ = MakeReportList(this, 1335, {{"Muscle Name", 86}, {"Origin", 86}, {"Insertion", 86}});
  list_->horizontalHeader()->setSectionsMovable(true);
  layout->addWidget(list_);
  QPushButton* add = MakeButton(this, 1336, "Add New Muscle");
  QPushButton* modify = MakeButton(this, 1034, "Modify Selected Muscle");
  QPushButton* remove = MakeButton(this, 1033, "Delete Selected Muscle");
  QPushButton* landmarks = MakeButton(this, 1346, "Edit Landmarks");
  QPushButton* done = MakeButton(this, 1, "Done");
  for (QPushButton* button : {add, modify, remove, landmarks, done}) layout->addWidget(button);
  // The window's close box hides the dialog; Done is never shown.
  done->hide();
  connect(add, &QPushButton::clicked, this, [this] { OnAddNewMuscle(); });
  connect(modify, &QPushButton::clicked, this, [this] { OnModifySelectedMuscle(); });
  connect(remove, &QPushButton::clicked, this, [this] { OnDeleteSelectedMuscle(); });
  connect(landmarks, &QPushButton::clicked, this, [this] { OnEditLandmarks(); });
  connect(done, &QPushButton::clicked, this, [this] { hide(); });
}

void CEditMusclesDlg::RefreshMuscleList() {
  LinkModel_Hybrid* model = ActiveHybridModel();
  FillRows(*list_, model != nullptr ? MuscleEditorRows(*model) : std::vector<std::vector<std::string>>{});
}

void CEditMusclesDlg::OnAddNewMuscle() {
  LinkModel_Hybrid* model = ActiveHybridModel();
  if (model != nullptr) {
    auto muscle = std::make_unique<CMuscle>();
    CAddMuscle dialog(this);
    dialog.SetNewMuscle(muscle.get());
    // The model is looked up again: it may have gone while the dialog ran.
    if (dialog.exec() == QDialog::Accepted && ActiveHybridModel() == model && !muscle->name.empty()) {
      model->muscles.push_back(std::move(muscle));
      RebuildModel(*model, true);
      MarkDocumentModified();
      if (CHybridModelMusclesDlg* page = bar_.MusclesPage()) page->RefreshMuscleLists();
    }
  }
  RefreshMuscleList();
}

void CEditMusclesDlg::OnModifySelectedMuscle() {
  LinkModel_Hybrid* model = ActiveHybridModel();
  const int row = SelectedRow(*list_);
  if (model == nullptr || row < 0 || row >= static_cast<int>(model->muscles.size())) return;
  CAddMuscle* dialog = bar_.AddMuscleDialog();
  dialog->GiveMuscle(model->muscles[static_cast<size_t>(row)]->name);
  dialog->show();
  dialog->raise();
  hide();
  RefreshMuscleList();
}

void CEditMusclesDlg::OnDeleteSelectedMuscle() {
  LinkModel_Hybrid* model = ActiveHybridModel();
  const int row = SelectedRow(*list_);
  if (model == nullptr || row < 0 || row >= static_cast<int>(model->muscles.size())) return;
  const std::string name = model->muscles[static_cast<size_t>(row)]->name;
  bar_.MusclesPage()->ClosePageOf(name);
  bar_.AddMuscleDialog()->ForgetMuscle(name);
  if (kw::view3d::Scene* scene = bar_.GetScene()) scene->highlightedMuscles.clear();
  // The muscle's landmarks stay in the model.
  model->muscles.erase(model->muscles.begin() + row);
  RebuildModel(*model, true);
  MarkDocumentModified();
  bar_.MusclesPage()->RefreshMuscleLists();
  RefreshMuscleList();
  if (list_->rowCount() > 0) SelectRow(*list_, std::max(row - 1, 0));
}

void CEditMusclesDlg::OnEditLandmarks() { bar_.ShowSheet(BuilderSheet::Landmarks); }

}  // namespace kw::modelbuilder::ui
