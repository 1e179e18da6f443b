/*
 * Edits the active model's muscles through two dialogs, one listing them and one changing a single
 * muscle's name and path. The editing dialog holds either a pointer to a new muscle owned by its
 * caller or the name of a muscle in the model, which it looks up again at each use. Path changes
 * reach the muscle at once through PathChanged, while the name waits for OnDone. Adding or
 * deleting a muscle in the list dialog rebuilds the model, marks the document modified and refills
 * the lists.
 */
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

CAddMuscle::CAddMuscle(QWidget* parent)
    : QDialog(parent), layout_(new QVBoxLayout(this)), editor_(*this, *layout_, 1638, "Muscle :", 120) {
  // The editor's constructor uses *layout_, so layout_ must stay declared before editor_ in the
  // class: members are initialised in declaration order.
  setObjectName(QString::fromStdString(kw::controls::DialogName(256)));
  setWindowTitle("Add/Modify Muscle");
  auto* buttons = new QHBoxLayout;
  QPushButton* done = MakeButton(this, 1, "Done");
  done->setDefault(true);
  QPushButton* cancel = MakeButton(this, 2, "Cancel");
  buttons->addWidget(done);
  buttons->addWidget(cancel);
  layout_->addLayout(buttons);
  connect(done, &QPushButton::clicked, this, [this] { OnDone(); });
  // Cancel bypasses OnDone, so a typed name is dropped; path changes already made to a muscle of
  // the model stay.
  connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
  // The editor asks for the muscle through this callback, so it follows a switch between a new
  // muscle and a named one.
  editor_.muscle = [this] { return Muscle(); };
  editor_.changed = [this](int select) { PathChanged(select); };
}

// A new muscle takes precedence over a held name. Callers must expect null, which is the answer
// when nothing is held and no new muscle is set, or when no hybrid model is active.
CMuscle* CAddMuscle::Muscle() const {
  if (newMuscle_ != nullptr) return newMuscle_;
  LinkModel_Hybrid* model = ActiveHybridModel();
  if (model == nullptr || muscleName_.empty()) return nullptr;
  return model->FindMuscle(muscleName_);
}

// The pointer is not owned: the muscle must outlive its use here, or ForgetMuscle() must be called
// first. Clearing the name keeps the two ways of holding a muscle apart.
void CAddMuscle::SetNewMuscle(CMuscle* muscle) {
  newMuscle_ = muscle;
  muscleName_.clear();
  Load();
}

void CAddMuscle::GiveMuscle(const std::string& name) {
  // A leftover new muscle would win over the name in Muscle().
  newMuscle_ = nullptr;
  muscleName_ = name;
  Load();
}

void CAddMuscle::Load() {
  editor_.path->clearSelection();
  if (LinkModel_Hybrid* model = ActiveHybridModel()) {
    const CMuscle* muscle = Muscle();
    unnamed_ = muscle == nullptr || muscle->name.empty();
    // A nameless muscle is offered a name by the number of the model's muscles.
    editor_.name->setText(unnamed_ ? QString("Lines %1").arg(model->muscles.size()) : QString::fromStdString(muscle->name));
  }
  RefreshMuscle();
}

// Only a held name is dropped; a new muscle set by pointer is not affected.
void CAddMuscle::ForgetMuscle(const std::string& name) {
  if (EqualNoCase(muscleName_, name)) muscleName_.clear();
}

void CAddMuscle::ForgetMuscle() {
  newMuscle_ = nullptr;
  muscleName_.clear();
}

void CAddMuscle::FollowRename(const std::string& from, const std::string& to) {
  // The check for an empty held name keeps a dialog that holds nothing from picking up a muscle
  // when the old name is empty too.
  if (!muscleName_.empty() && EqualNoCase(muscleName_, from)) muscleName_ = to;
}

void CAddMuscle::RefreshMuscle() {
  LinkModel_Hybrid* model = ActiveHybridModel();
  if (model == nullptr) {
    editor_.Fill(nullptr, {});
    return;
  }
  // The model's targets and landmarks, sorted together.
  QStringList names;
  for (const std::string& target : ActiveModelPicker().CalibrationTargetLabels()) names << QString::fromStdString(target);
  for (const auto& landmark : model->landmarks) names << QString::fromStdString(landmark->name);
  editor_.Fill(Muscle(), names);
}

void CAddMuscle::PathChanged(int select) {
  // A new muscle is not in the model yet, so changing its path does not alter the document.
  if (newMuscle_ == nullptr) MarkDocumentModified();
  RefreshMuscle();
  // The row is marked after the refill, so that the index refers to the new rows.
  SelectRow(*editor_.path, select);
}

void CAddMuscle::TakePickedPoint(const std::string& name) {
  CMuscle* muscle = Muscle();
  if (muscle == nullptr || name.empty()) return;
  TogglePickedMusclePoint(muscle->path, name);
  PathChanged(-1);
}

// Commits the name and, for a muscle of the model, rebuilds. With no model or no muscle there is
// nothing to commit and the dialog just closes.
void CAddMuscle::OnDone() {
  LinkModel_Hybrid* model = ActiveHybridModel();
  CMuscle* muscle = Muscle();
  if (model == nullptr || muscle == nullptr) {
    accept();
    return;
  }
  const std::string name = TrimmedBlanks(editor_.name->text().toStdString());
  // A muscle that came without a name always goes through NameMuscle, so an offered name left as
  // it stands is checked and stored as well.
  if (unnamed_ || name != muscle->name) {
    const std::string before = muscle->name;
    std::string reason;
    // A refused name is explained and the dialog stays open with the typed text, so the user can
    // correct it.
    if (!NameMuscle(*model, *muscle, name, unnamed_, reason)) {
      Tell(reason);
      return;
    }
    unnamed_ = false;
    if (newMuscle_ == nullptr) {
      // The held name has to follow the rename, otherwise Muscle() would go on looking for the old
      // one.
      muscleName_ = muscle->name;
      if (CHybridModelDialogBar* bar = HybridModelBar()) bar->MuscleRenamed(before, muscle->name);
      MarkDocumentModified();
    }
  }
  // A new muscle is appended and the model rebuilt by the window that added it.
  if (newMuscle_ == nullptr) {
    // This runs even when the name is unchanged, since PathChanged does not rebuild the model
    // after path edits.
    RebuildModel(*model, true);
    if (musclesDialog_ != nullptr) {
      musclesDialog_->RefreshMuscleList();
      musclesDialog_->show();
      musclesDialog_->raise();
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
  // Dragging a header changes only the visual order of the columns; the logical columns that
  // FillRows fills stay the same.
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
  // Modify and Delete use the marked row as an index into model->muscles, so the rows must stay in
  // that order, one for each muscle.
  FillRows(*list_, model != nullptr ? MuscleEditorRows(*model) : std::vector<std::vector<std::string>>{});
}

void CEditMusclesDlg::OnAddNewMuscle() {
  LinkModel_Hybrid* model = ActiveHybridModel();
  if (model != nullptr) {
    // Owned here while the dialog runs. The dialog is declared after it and so is destroyed first,
    // and a cancelled muscle is freed at the end of the block.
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
  // Guards the index below against no selection and against a list that is longer than the model's
  // present muscles.
  if (model == nullptr || row < 0 || row >= static_cast<int>(model->muscles.size())) return;
  CAddMuscle* dialog = bar_.AddMuscleDialog();
  // The name is handed over, not the pointer, so the modeless dialog can outlast the muscle
  // object.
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
  // A copy, because the muscle and its name are destroyed by the erase below. The property page
  // and the editing dialog let go of the muscle before that.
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
  // The row before the deleted one is marked: deleting row 3 marks row 2, deleting row 0 marks the
  // new row 0, and an emptied list marks nothing.
  if (list_->rowCount() > 0) SelectRow(*list_, std::max(row - 1, 0));
}

void CEditMusclesDlg::OnEditLandmarks() { bar_.ShowSheet(BuilderSheet::Landmarks); }

}  // namespace kw::modelbuilder::ui
