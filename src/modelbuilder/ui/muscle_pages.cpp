#include "modelbuilder/ui/muscle_pages.h"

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

#include "controls/object_names.h"
#include "core/strings.h"
#include "models/core/name_compare.h"
#include "models/hybrid/model_definitions.h"
#include "models/core/muscle.h"
#include "models/hybrid/hybrid_model.h"
#include "models/hybrid/muscle_databases.h"
#include "modelbuilder/model_rules.h"
#include "modelbuilder/ui/builder_support.h"
#include "view3d/scene/scene.h"
#include "workspace/open_close.h"

namespace kw::modelbuilder::ui {
namespace {

QTableWidget* MultiList(QWidget* parent, int id, const char* first) {
  QTableWidget* list = MakeReportList(parent, id, {{first, 172}, {"Muscle Type", 112}});
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  return list;
}

}  // namespace

// ---------------------------------------------------------------- Muscles page

CHybridModelMusclesDlg::CHybridModelMusclesDlg(CHybridModelDialogBar& bar) : bar_(bar) {
  setObjectName(QString::fromStdString(kw::controls::DialogName(330)));
  // The muscle types: plain muscles, and the muscles of the Delp database.
  prototypes_.push_back(std::make_unique<CMuscle>());
  prototypes_.push_back(std::make_unique<CHybridMuscleDelpDB>());
  auto* layout = new QVBoxLayout(this);
  auto* create = new QGroupBox("Create New:", this);
  create->setObjectName(QString::fromStdString(kw::controls::ControlName(1820)));
  auto* grid = new QGridLayout(create);
  muscleChoice_ = new QRadioButton("Muscle", create);
  muscleChoice_->setObjectName(QString::fromStdString(kw::controls::ControlName(1742)));
  groupChoice_ = new QRadioButton("Muscle Group", create);
  groupChoice_->setObjectName(QString::fromStdString(kw::controls::ControlName(1743)));
  grid->addWidget(muscleChoice_, 0, 0);
  grid->addWidget(groupChoice_, 0, 1);
  grid->addWidget(MakeLabel(create, 0, "Type"), 1, 0);
  type_ = new QComboBox(create);
  type_->setObjectName(QString::fromStdString(kw::controls::ControlName(1028)));
  grid->addWidget(type_, 1, 1);
  nameLabel_ = MakeLabel(create, 1745, "Name");
  name_ = new QLineEdit(create);
  name_->setObjectName(QString::fromStdString(kw::controls::ControlName(1345)));
  grid->addWidget(nameLabel_, 2, 0);
  grid->addWidget(name_, 2, 1);
  QPushButton* createButton = MakeButton(create, 1741, "Create Muscle(s)");
  grid->addWidget(createButton, 3, 1);
  grid->addWidget(MakeLabel(create, 1819, "Multi-Select muscles or groups to add"), 4, 0, 1, 2);
  catalogue_ = MultiList(create, 1744, "Muscle Name");
  grid->addWidget(catalogue_, 5, 0, 1, 2);
  layout->addWidget(create);
  groups_ = MultiList(this, 1336, "Muscle Group");
  muscles_ = MultiList(this, 1335, "Muscle Name");
  layout->addWidget(groups_);
  layout->addWidget(muscles_);
  QPushButton* deleteGroup = MakeButton(this, 1733, "Delete Selected Group");
  QPushButton* deleteMuscle = MakeButton(this, 1728, "Delete Selected Muscle");
  QPushButton* build = MakeButton(this, 1246, "Build Model");
  for (QPushButton* button : {deleteGroup, deleteMuscle, build}) layout->addWidget(button);

  QStringList types;
  for (const auto& prototype : prototypes_) types << QString::fromStdString(prototype->GetKindName());
  types.sort();
  type_->addItems(types);
  type_->setCurrentIndex(type_->findText("Kestrova"));
  groupChoice_->setChecked(true);
  nameLabel_->hide();
  name_->hide();

  connect(createButton, &QPushButton::clicked, this, [this] { OnCreate(); });
  connect(deleteMuscle, &QPushButton::clicked, this, [this] { OnDeleteSelectedMuscles(); });
  connect(deleteGroup, &QPushButton::clicked, this, [this] { OnDeleteSelectedGroups(); });
  connect(build, &QPushButton::clicked, this, [this] { OnBuild(); });
  connect(muscleChoice_, &QRadioButton::clicked, this, [this] { RefreshMuscleLists(); });
  connect(groupChoice_, &QRadioButton::clicked, this, [this] { RefreshMuscleLists(); });
  connect(type_, &QComboBox::activated, this, [this](int) { RefreshMuscleLists(); });
  connect(muscles_, &QTableWidget::itemSelectionChanged, this, [this] { OnMuscleSelectionChanged(); });
  connect(muscles_, &QTableWidget::cellDoubleClicked, this, [this](int, int) { OpenSelectedMuscle(); });
  connect(groups_, &QTableWidget::itemSelectionChanged, this, [this] { OnGroupSelectionChanged(); });
}

CHybridModelMusclesDlg::~CHybridModelMusclesDlg() = default;

void CHybridModelMusclesDlg::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  RefreshMuscleLists();
}

const CMuscle* CHybridModelMusclesDlg::Prototype(const std::string& type, bool ignoreCase) const {
  for (const auto& prototype : prototypes_)
    if (ignoreCase ? EqualNoCase(prototype->GetKindName(), type) : prototype->GetKindName() == type)
      return prototype.get();
  return nullptr;
}

void CHybridModelMusclesDlg::RefreshMuscleLists() {
  std::vector<std::vector<std::string>> groups = {{"ALL_MUSCLES", ""}, {"UNASSIGNED", ""}}, muscles;
  LinkModel_Hybrid* model = ActiveHybridModel();
  if (model == nullptr) {
    FillRows(*groups_, groups);
    FillRows(*muscles_, muscles);
    return;
  }
  for (const auto& muscle : model->muscles)
    (muscle->isGroup ? groups : muscles).push_back({muscle->name, muscle->GetKindName()});
  FillRows(*groups_, groups);
  FillRows(*muscles_, muscles);
  const std::string type = type_->currentText().toStdString();
  const bool group = groupChoice_->isChecked();
  nameLabel_->setVisible(!group);
  name_->setVisible(!group);
  std::vector<std::vector<std::string>> catalogue;
  if (const CMuscle* prototype = Prototype(type, false)) {
    std::vector<std::string> muscleNames, groupNames;
    prototype->ListDatabaseEntries(muscleNames, groupNames);
    for (const std::string& name : group ? groupNames : muscleNames)
      if (model->FindMuscle(name) == nullptr) catalogue.push_back({name, type});
  }
  FillRows(*catalogue_, catalogue);
}

std::vector<std::string> CHybridModelMusclesDlg::SelectedNames(QTableWidget* list) const {
  std::vector<std::string> names;
  for (int row = 0; row < list->rowCount(); ++row) {
    QTableWidgetItem* item = list->item(row, 0);
    if (item != nullptr && item->isSelected()) names.push_back(item->text().toStdString());
  }
  return names;
}

void CHybridModelMusclesDlg::OnCreate() {
  std::vector<std::string> names = SelectedNames(catalogue_);
  const std::string typed = TrimmedBlanks(name_->text().toStdString());
  if (name_->isVisible() && !typed.empty()) names.push_back(typed);
  LinkModel_Hybrid* model = ActiveHybridModel();
  if (model == nullptr) {
    Tell("You must select an active model file before creating a Muscle");
    return;
  }
  const CMuscle* prototype = Prototype(type_->currentText().toStdString(), true);
  if (prototype == nullptr) return;
  bool created = false;
  for (const std::string& name : names) {
    if (model->FindMuscle(name) != nullptr) continue;
    if (!kw::models::IsMuscleItemName(name)) {
      Tell("A muscle name may not hold \";\", \"!\", \"/\", \"+\", a quote or a line end.");
      continue;
    }
    std::unique_ptr<CMuscle> muscle = prototype->Create(name, 1, model);
    if (muscle == nullptr) continue;
    model->muscles.push_back(std::move(muscle));
    created = true;
  }
  if (created) MarkDocumentModified();
  RefreshMuscleLists();
  if (name_->isVisible() && !typed.empty()) name_->clear();
}

void CHybridModelMusclesDlg::DeleteMuscleByName(const std::string& name) {
  LinkModel_Hybrid* model = ActiveHybridModel();
  if (model == nullptr || model->FindMuscle(name) == nullptr) return;
  for (CHybridModelMuscleKSXPP* page : std::vector<CHybridModelMuscleKSXPP*>(pages_)) {
    if (!EqualNoCase(page->MuscleName(), name)) continue;
    ForgetPage(page);
    bar_.RemovePage(page);
  }
  const size_t landmarks = model->landmarks.size();
  DeleteMuscle(*model, name);
  if (model->landmarks.size() != landmarks)
    if (kw::view3d::Scene* scene = bar_.GetScene()) scene->selectedLandmarks.clear();
  MarkDocumentModified();
}

void CHybridModelMusclesDlg::OnDeleteSelectedMuscles() {
  LinkModel_Hybrid* model = ActiveHybridModel();
  if (model == nullptr) return;
  kw::workspace::Views().ShowWaitCursor(true);
  for (const std::string& name : SelectedNames(muscles_)) DeleteMuscleByName(name);
  RebuildModel(*model, true);
  model->ClearFlags();
  if (kw::view3d::Scene* scene = bar_.GetScene()) scene->highlightedMuscles.clear();
  RefreshMuscleLists();
  kw::workspace::Views().ShowWaitCursor(false);
}

void CHybridModelMusclesDlg::OnDeleteSelectedGroups() {
  LinkModel_Hybrid* model = ActiveHybridModel();
  const std::vector<std::string> names = SelectedNames(groups_);
  if (model == nullptr || names.empty()) return;
  kw::workspace::Views().ShowWaitCursor(true);
  for (const std::string& name : names) {
    const CMuscle* group = model->FindMuscle(name);
    if (group == nullptr) continue;
    const std::vector<std::string> members = group->groupMembers;
    for (const std::string& member : members) DeleteMuscleByName(member);
    DeleteMuscleByName(name);
  }
  RebuildModel(*model, true);
  model->ClearFlags();
  if (kw::view3d::Scene* scene = bar_.GetScene()) scene->highlightedMuscles.clear();
  RefreshMuscleLists();
  kw::workspace::Views().ShowWaitCursor(false);
}

void CHybridModelMusclesDlg::OnBuild() {
  LinkModel_Hybrid* model = ActiveHybridModel();
  if (model == nullptr) return;
  kw::workspace::Views().SetStatusText("Rebuilding the Model");
  RebuildModel(*model, true);
  RefreshMuscleLists();
  kw::workspace::Views().SetStatusText("Ready");
}

void CHybridModelMusclesDlg::OnMuscleSelectionChanged() {
  kw::view3d::Scene* scene = bar_.GetScene();
  if (scene == nullptr) return;
  scene->highlightedMuscles.clear();
  const std::vector<std::string> names = SelectedNames(muscles_);
  LinkModel_Hybrid* model = ActiveHybridModel();
  if (names.empty() || model == nullptr) return;
  const int index = model->FindMuscleIndex(names.front());
  if (index >= 0) scene->highlightedMuscles.insert(index);
}

void CHybridModelMusclesDlg::OnGroupSelectionChanged() {
  if (kw::view3d::Scene* scene = bar_.GetScene()) scene->highlightedMuscles.clear();
  LinkModel_Hybrid* model = ActiveHybridModel();
  if (model == nullptr) return;
  std::vector<std::string> selected = SelectedNames(groups_);
  const std::string row = selected.empty() ? "ALL_MUSCLES" : selected.front();
  const CMuscle* group = model->FindMuscle(row);
  std::vector<std::vector<std::string>> rows;
  for (const auto& muscle : model->muscles) {
    if (muscle->isGroup || muscle->name.empty()) continue;
    bool listed = false;
    if (row == "ALL_MUSCLES") {
      listed = true;
    } else if (row == "UNASSIGNED") {
      listed = std::none_of(model->muscles.begin(), model->muscles.end(), [&](const auto& other) {
        return other->isGroup && std::find(other->groupMembers.begin(), other->groupMembers.end(), muscle->name) !=
                                     other->groupMembers.end();
      });
    } else if (group != nullptr) {
      listed = std::find(group->groupMembers.begin(), group->groupMembers.end(), muscle->name) != group->groupMembers.end();
    }
    if (listed) rows.push_back({muscle->name, muscle->GetKindName()});
  }
  FillRows(*muscles_, rows);
}

CHybridModelMuscleKSXPP* CHybridModelMusclesDlg::OpenMuscle(const std::string& name) {
  LinkModel_Hybrid* model = ActiveHybridModel();
  if (model == nullptr || model->FindMuscle(name) == nullptr) return nullptr;
  if (kw::view3d::Scene* scene = bar_.GetScene()) {
    scene->selectedTargets.clear();
    scene->segmentBarTargets.clear();
  }
  for (CHybridModelMuscleKSXPP* page : pages_) {
    if (!EqualNoCase(page->MuscleName(), name)) continue;
    bar_.ActivatePage(page);
    return page;
  }
  auto* page = new CHybridModelMuscleKSXPP(*this, model->FindMuscle(name)->name);
  pages_.push_back(page);
  bar_.AddPage(BuilderSheet::Muscles, page, page->MuscleName(), true);
  return page;
}

CHybridModelMuscleKSXPP* CHybridModelMusclesDlg::OpenSelectedMuscle() {
  const int row = SelectedRow(*muscles_);
  if (row < 0) return nullptr;
  std::string name = muscles_->item(row, 0) != nullptr ? muscles_->item(row, 0)->text().toStdString() : "";
  if (name.empty() && muscles_->item(row, 1) != nullptr) name = muscles_->item(row, 1)->text().toStdString();
  return OpenMuscle(name);
}

void CHybridModelMusclesDlg::ForgetPage(CHybridModelMuscleKSXPP* page) { std::erase(pages_, page); }

void CHybridModelMusclesDlg::ClosePages() {
  for (CHybridModelMuscleKSXPP* page : std::vector<CHybridModelMuscleKSXPP*>(pages_)) {
    ForgetPage(page);
    bar_.RemovePage(page);
  }
}

CHybridModelMuscleKSXPP* CHybridModelMusclesDlg::ActiveMusclePage() const {
  for (CHybridModelMuscleKSXPP* page : pages_)
    if (page->isVisible()) return page;
  return nullptr;
}

// ---------------------------------------------------------------- Muscle page

CHybridModelMuscleKSXPP::CHybridModelMuscleKSXPP(CHybridModelMusclesDlg& list, const std::string& muscle)
    : list_(list), muscle_(muscle) {
  setObjectName(QString::fromStdString(kw::controls::DialogName(331)));
  auto* layout = new QVBoxLayout(this);
  auto* nameRow = new QHBoxLayout;
  nameRow->addWidget(MakeLabel(this, 0, "Muscle Name :"));
  name_ = new QLineEdit(QString::fromStdString(muscle), this);
  name_->setObjectName(QString::fromStdString(kw::controls::ControlName(1345)));
  nameRow->addWidget(name_);
  layout->addLayout(nameRow);
  auto* pathRow = new QHBoxLayout;
  path_ = MakeReportList(this, 1235, {{"Landmark Type", 60}, {"Landmark Name", 256}});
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
  QPushButton* close = MakeButton(this, 1, "Close Tab");
  for (QPushButton* button : {append, remove, close}) layout->addWidget(button);
  layout->addStretch();
  connect(append, &QPushButton::clicked, this, [this] { AppendLandmark(landmark_->currentText().toStdString()); });
  connect(remove, &QPushButton::clicked, this, [this] { OnDeleteSelectedLandmark(); });
  connect(close, &QPushButton::clicked, this, [this] { OnCloseTab(); });
  upDown_->moved = [this](int delta) { OnMove(delta); };
  RefreshPathList();
}

CMuscle* CHybridModelMuscleKSXPP::Muscle() const {
  LinkModel_Hybrid* model = ActiveHybridModel();
  return model != nullptr ? model->FindMuscle(muscle_) : nullptr;
}

void CHybridModelMuscleKSXPP::RefreshPathList() {
  std::vector<std::vector<std::string>> rows;
  if (CMuscle* muscle = Muscle()) {
    const size_t n = muscle->path.size();
    for (size_t i = 0; i < n; ++i)
      rows.push_back({i == 0 ? "Origin" : (i + 1 == n ? "Insertion" : "Tether"), muscle->path[i]});
  }
  const int marked = SelectedRow(*path_);
  FillRows(*path_, rows);
  {
    const QSignalBlocker blocker(path_);
    SelectRow(*path_, marked);
  }
  const QSignalBlocker blocker(landmark_);
  const QString text = landmark_->currentText();
  landmark_->clear();
  QStringList names;
  if (LinkModel_Hybrid* model = ActiveHybridModel())
    for (const auto& landmark : model->landmarks) names << QString::fromStdString(landmark->name);
  names.sort();
  landmark_->addItems(names);
  landmark_->setCurrentIndex(-1);
  landmark_->setEditText(text);
}

void CHybridModelMuscleKSXPP::AppendLandmark(const std::string& landmark) {
  CMuscle* muscle = Muscle();
  if (muscle == nullptr || landmark.empty() || !kw::models::IsMuscleItemName(landmark)) return;
  const int marked = SelectedRow(*path_);
  if (marked >= 0 && marked < static_cast<int>(muscle->path.size())) {
    muscle->path[static_cast<size_t>(marked)] = landmark;
  } else {
    muscle->path.push_back(landmark);
  }
  MarkDocumentModified();
  RefreshPathList();
}

void CHybridModelMuscleKSXPP::OnDeleteSelectedLandmark() {
  CMuscle* muscle = Muscle();
  const int marked = SelectedRow(*path_);
  if (muscle == nullptr || marked < 0 || marked >= static_cast<int>(muscle->path.size())) return;
  muscle->path.erase(muscle->path.begin() + marked);
  path_->clearSelection();
  MarkDocumentModified();
  RefreshPathList();
}

void CHybridModelMuscleKSXPP::OnMove(int delta) {
  CMuscle* muscle = Muscle();
  const int marked = SelectedRow(*path_);
  if (muscle == nullptr || marked < 0) return;
  const int to = marked + delta;
  if (to < 0 || to >= static_cast<int>(muscle->path.size())) return;
  std::swap(muscle->path[static_cast<size_t>(marked)], muscle->path[static_cast<size_t>(to)]);
  MarkDocumentModified();
  RefreshPathList();
  SelectRow(*path_, to);
}

void CHybridModelMuscleKSXPP::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  RefreshPathList();
  kw::view3d::Scene* scene = list_.Bar().GetScene();
  LinkModel_Hybrid* model = ActiveHybridModel();
  if (scene == nullptr || model == nullptr) return;
  scene->highlightedMuscles.clear();
  const int index = model->FindMuscleIndex(muscle_);
  if (index >= 0) scene->highlightedMuscles.insert(index);
}

void CHybridModelMuscleKSXPP::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  if (kw::view3d::Scene* scene = list_.Bar().GetScene()) scene->highlightedMuscles.clear();
}

void CHybridModelMuscleKSXPP::OnCloseTab() {
  LinkModel_Hybrid* model = ActiveHybridModel();
  const std::string name = TrimmedBlanks(name_->text().toStdString());
  CMuscle* muscle = Muscle();
  if (name == "Unnamed" && muscle != nullptr && muscle->name.empty()) {
    Tell("You must give the new muscle a name!");
    return;
  }
  // A renamed muscle takes its new name on closing, never a name another muscle has.
  if (model != nullptr && muscle != nullptr && name != muscle->name) {
    const CMuscle* other = model->FindMuscle(name);
    if (other != nullptr && other != muscle) {
      Tell("There is already a muscle with that name!");
      return;
    }
    if (name.empty() || !kw::models::IsMuscleItemName(name)) {
      Tell("A muscle name may not be empty or hold \";\", \"!\", \"/\", \"+\", a quote or a line end.");
      return;
    }
    for (const auto& group : model->muscles)
      for (std::string& member : group->groupMembers)
        if (member == muscle->name) member = name;
    muscle->name = name;
    MarkDocumentModified();
  }
  list_.ForgetPage(this);
  list_.Bar().RemovePage(this);
  list_.Bar().ActivatePage(&list_);
  list_.RefreshMuscleLists();
}

}  // namespace kw::modelbuilder::ui
