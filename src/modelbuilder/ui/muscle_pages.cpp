/*
 * Shows the muscles and groups of the active hybrid model, creates and deletes them, and edits the
 * landmark path of a single muscle on its own page. The tables hold copies of names, so handlers
 * turn a row back into a muscle by looking its name up in the model, and RefreshMuscleLists copies
 * the names out again after a change. The list page keeps plain pointers to the open muscle pages,
 * while a muscle page keeps a name, and deleting a muscle closes its page first. A path edit runs
 * from a button through MusclePathEditor to the path functions and returns through its changed
 * callback, which marks the document and refills the rows.
 */
#include "modelbuilder/ui/muscle_pages.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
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
#include "modelbuilder/ui/muscle_dialogs.h"
#include "view3d/scene/scene.h"
#include "workspace/open_close.h"

namespace kw::modelbuilder::ui {
namespace {

// Extended selection lets Ctrl and Shift mark several rows, which OnCreate and the two delete
// handlers rely on when they loop over SelectedNames. The number beside each title is the column
// width.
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

  // The texts come from GetKindName so that Prototype can match the chosen text to its object
  // again. Sorting puts the box in another order than prototypes_, so the way back has to go by
  // text and never by index.
  QStringList types;
  for (const auto& prototype : prototypes_) types << QString::fromStdString(prototype->GetKindName());
  types.sort();
  type_->addItems(types);
  type_->setCurrentIndex(type_->findText("Kestrova"));
  // Group mode is the starting state, so the name label and field begin hidden to match it;
  // RefreshMuscleLists keeps the three in step from then on.
  groupChoice_->setChecked(true);
  nameLabel_->hide();
  name_->hide();

  connect(createButton, &QPushButton::clicked, this, [this] { OnCreate(); });
  connect(deleteMuscle, &QPushButton::clicked, this, [this] { OnDeleteSelectedMuscles(); });
  connect(deleteGroup, &QPushButton::clicked, this, [this] { OnDeleteSelectedGroups(); });
  connect(build, &QPushButton::clicked, this, [this] { OnBuild(); });
  // setChecked does not emit clicked, and setCurrentIndex does not emit activated. Code that
  // changes one of these choices itself therefore has to call RefreshMuscleLists afterwards.
  connect(muscleChoice_, &QRadioButton::clicked, this, [this] { RefreshMuscleLists(); });
  connect(groupChoice_, &QRadioButton::clicked, this, [this] { RefreshMuscleLists(); });
  connect(type_, &QComboBox::activated, this, [this](int) { RefreshMuscleLists(); });
  connect(muscles_, &QTableWidget::itemSelectionChanged, this, [this] { OnMuscleSelectionChanged(); });
  connect(muscles_, &QTableWidget::cellDoubleClicked, this, [this](int, int) { OpenSelectedMuscle(); });
  connect(groups_, &QTableWidget::itemSelectionChanged, this, [this] { OnGroupSelectionChanged(); });
}

// Defined here because the header only forward declares CMuscle, and destroying the unique_ptr
// prototypes needs the complete type.
CHybridModelMusclesDlg::~CHybridModelMusclesDlg() = default;

// The active model may have been changed or swapped while the page was hidden, so the lists are
// read anew at each showing.
void CHybridModelMusclesDlg::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  RefreshMuscleLists();
}

// Gives the first prototype whose kind name matches, or null. The object stays owned by
// prototypes_ and serves both as the source of the catalogue and as the factory in OnCreate.
const CMuscle* CHybridModelMusclesDlg::Prototype(const std::string& type, bool ignoreCase) const {
  for (const auto& prototype : prototypes_)
    if (ignoreCase ? EqualNoCase(prototype->GetKindName(), type) : prototype->GetKindName() == type)
      return prototype.get();
  return nullptr;
}

void CHybridModelMusclesDlg::RefreshMuscleLists() {
  // The two fixed rows are filters and not groups of the model. OnGroupSelectionChanged recognises
  // them by exactly these texts, so both places have to change together.
  std::vector<std::vector<std::string>> groups = {{"ALL_MUSCLES", ""}, {"UNASSIGNED", ""}}, muscles;
  LinkModel_Hybrid* model = ActiveHybridModel();
  if (model == nullptr) {
    FillRows(*groups_, groups);
    FillRows(*muscles_, muscles);
    return;
  }
  // The model keeps muscles and groups in one list and isGroup picks the table. Both operands are
  // vectors of the same type, so the conditional yields a reference and push_back reaches the real
  // vector, not a copy.
  for (const auto& muscle : model->muscles)
    (muscle->isGroup ? groups : muscles).push_back({muscle->name, muscle->GetKindName()});
  FillRows(*groups_, groups);
  FillRows(*muscles_, muscles);
  const std::string type = type_->currentText().toStdString();
  const bool group = groupChoice_->isChecked();
  nameLabel_->setVisible(!group);
  name_->setVisible(!group);
  std::vector<std::vector<std::string>> catalogue;
  // Only entries the model does not have yet are offered. If the database lists groups A and B and
  // the model already holds A, the catalogue gets the single row B.
  if (const CMuscle* prototype = Prototype(type, false)) {
    std::vector<std::string> muscleNames, groupNames;
    prototype->ListDatabaseEntries(muscleNames, groupNames);
    for (const std::string& name : group ? groupNames : muscleNames)
      if (model->FindMuscle(name) == nullptr) catalogue.push_back({name, type});
  }
  FillRows(*catalogue_, catalogue);
}

// Walks the rows from top to bottom, so the names come in table order and not in the order they
// were clicked. Callers that take front() get the topmost selected row.
std::vector<std::string> CHybridModelMusclesDlg::SelectedNames(QTableWidget* list) const {
  std::vector<std::string> names;
  for (int row = 0; row < list->rowCount(); ++row) {
    QTableWidgetItem* item = list->item(row, 0);
    if (item != nullptr && item->isSelected()) names.push_back(item->text().toStdString());
  }
  return names;
}

// Tries each selected catalogue name and then the typed one on its own: a refused name is reported
// and passed over, and the others are still made.
void CHybridModelMusclesDlg::OnCreate() {
  std::vector<std::string> names = SelectedNames(catalogue_);
  const std::string typed = TrimmedBlanks(name_->text().toStdString());
  // The field is hidden in group mode, so text left there from muscle mode is not taken for a
  // name.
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
    // Tested inside the loop, after earlier names have been added, so a name that is both selected
    // and typed is not made twice.
    if (model->FindMuscle(name) != nullptr) continue;
    if (!kw::models::IsMuscleItemName(name)) {
      Tell("A muscle name may not hold \";\", \"!\", \"/\", \"+\", a quote or a line end.");
      continue;
    }
    // A database kind makes only the muscles its database holds.
    if (prototype->GetKindName() == "Delp" && !prototype->HasDatabaseEntry(name)) {
      Tell("The Delp muscle database holds no muscle " + name + ": no muscle was made.");
      continue;
    }
    // A null result leaves the model as it was; otherwise ownership passes to the model's list.
    std::unique_ptr<CMuscle> muscle = prototype->Create(name, 1, model);
    if (muscle == nullptr) continue;
    model->muscles.push_back(std::move(muscle));
    created = true;
  }
  // Marked once after the loop, and only if a muscle was added, so a run in which every name was
  // refused does not mark the document.
  if (created) MarkDocumentModified();
  RefreshMuscleLists();
  if (name_->isVisible() && !typed.empty()) name_->clear();
}

// The shared path for single and group deletion. The open page is closed and the Add/Modify dialog
// told while the muscle still exists; the other way round, they would hold a name that no longer
// leads to a muscle. The rebuild is left to the caller, so that several deletions need just one.
void CHybridModelMusclesDlg::DeleteMuscleByName(const std::string& name) {
  LinkModel_Hybrid* model = ActiveHybridModel();
  if (model == nullptr || model->FindMuscle(name) == nullptr) return;
  ClosePageOf(name);
  bar_.AddMuscleDialog()->ForgetMuscle(name);
  // Deleting a muscle can take landmarks with it, and a changed count is the sign of that. The
  // scene's landmark selection is then dropped, since it could refer to landmarks that are gone.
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
  // Highlights are stored as positions in the muscle list, and positions shift when an entry goes.
  // With muscles at 0, 1 and 2, removing the first would leave a highlight on 2 pointing past the
  // end, so the set is emptied.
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
    // Looked up afresh for each name, because deleting an earlier group and its members may have
    // removed this one as well.
    const CMuscle* group = model->FindMuscle(name);
    if (group == nullptr) continue;
    // The member names are copied because each deletion changes the model and could alter or free
    // the group's own list during the loop. The group goes last and by name, since the group
    // pointer may no longer be valid by then.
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

// The check for a model comes before the first status text, so "Rebuilding the Model" is not shown
// unless a rebuild follows and "Ready" replaces it.
void CHybridModelMusclesDlg::OnBuild() {
  LinkModel_Hybrid* model = ActiveHybridModel();
  if (model == nullptr) return;
  kw::workspace::Views().SetStatusText("Rebuilding the Model");
  RebuildModel(*model, true);
  RefreshMuscleLists();
  kw::workspace::Views().SetStatusText("Ready");
}

// The old highlight goes first, so an empty selection or a missing model leaves nothing
// highlighted. Of several selected rows just the topmost is highlighted, by its index in the
// model's list.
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

// Narrows the muscles table to the topmost selected group row. With no row selected it behaves as
// if ALL_MUSCLES were chosen.
void CHybridModelMusclesDlg::OnGroupSelectionChanged() {
  if (kw::view3d::Scene* scene = bar_.GetScene()) scene->highlightedMuscles.clear();
  LinkModel_Hybrid* model = ActiveHybridModel();
  if (model == nullptr) return;
  std::vector<std::string> selected = SelectedNames(groups_);
  const std::string row = selected.empty() ? "ALL_MUSCLES" : selected.front();
  // Read only in the last branch below, after both fixed rows have been dealt with. A row whose
  // group has left the model gives null and lists no muscles.
  const CMuscle* group = model->FindMuscle(row);
  std::vector<std::vector<std::string>> rows;
  for (const auto& muscle : model->muscles) {
    if (muscle->isGroup || muscle->name.empty()) continue;
    bool listed = false;
    if (row == "ALL_MUSCLES") {
      listed = true;
    } else if (row == "UNASSIGNED") {
      // A muscle is unassigned when no group holds its name. With one group of A and B and another
      // of B, a muscle C is listed while A and B are not. The whole list is scanned for each
      // muscle, so the work grows with the square of its length.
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

// Brings the muscle's page to the front, or makes one if none is open, so a muscle has at most one
// page. Names are compared without case. Gives null when there is no active model or it lacks the
// muscle.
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
  // The page takes the name as the muscle stores it, not as the caller wrote it. It is entered in
  // pages_ before the bar gets it, so anything the bar sets off can already find it there.
  auto* page = new CHybridModelMuscleKSXPP(*this, model->FindMuscle(name)->name);
  pages_.push_back(page);
  bar_.AddPage(BuilderSheet::Muscles, page, page->MuscleName(), true);
  return page;
}

// Gives null when no row is marked. OpenMuscle checks the name against the model again, as the row
// may be older than the model's present state.
CHybridModelMuscleKSXPP* CHybridModelMusclesDlg::OpenSelectedMuscle() {
  const int row = SelectedRow(*muscles_);
  if (row < 0) return nullptr;
  std::string name = muscles_->item(row, 0) != nullptr ? muscles_->item(row, 0)->text().toStdString() : "";
  if (name.empty() && muscles_->item(row, 1) != nullptr) name = muscles_->item(row, 1)->text().toStdString();
  return OpenMuscle(name);
}

// Drops the pointer and leaves the widget alone; the callers here follow it with RemovePage on the
// bar.
void CHybridModelMusclesDlg::ForgetPage(CHybridModelMuscleKSXPP* page) { std::erase(pages_, page); }

void CHybridModelMusclesDlg::ClosePageOf(const std::string& name) {
  // Loops over a copy, since ForgetPage erases from pages_ and would invalidate the iterators of a
  // loop over the vector itself.
  for (CHybridModelMuscleKSXPP* page : std::vector<CHybridModelMuscleKSXPP*>(pages_)) {
    if (!EqualNoCase(page->MuscleName(), name)) continue;
    ForgetPage(page);
    bar_.RemovePage(page);
  }
}

// A page finds its muscle by name, so it has to learn the new one. Left with the old name, its
// lookup would give null, the path would come up empty and the edits would do nothing.
void CHybridModelMusclesDlg::FollowRename(const std::string& from, const std::string& to) {
  for (CHybridModelMuscleKSXPP* page : pages_) {
    if (!EqualNoCase(page->MuscleName(), from)) continue;
    page->FollowRename(to);
    bar_.SetPageTitle(page, to);
  }
}

// Removes the pages directly and does not run OnCloseTab, so a new name typed on a page but not
// yet taken over is dropped.
void CHybridModelMusclesDlg::ClosePages() {
  for (CHybridModelMuscleKSXPP* page : std::vector<CHybridModelMuscleKSXPP*>(pages_)) {
    ForgetPage(page);
    bar_.RemovePage(page);
  }
}

// isVisible is true only if the page and all its parents are shown, so a page behind another tab
// or on a hidden sheet does not count.
CHybridModelMuscleKSXPP* CHybridModelMusclesDlg::ActiveMusclePage() const {
  for (CHybridModelMuscleKSXPP* page : pages_)
    if (page->isVisible()) return page;
  return nullptr;
}

// ---------------------------------------------------------------- Muscle path editor

MusclePathEditor::MusclePathEditor(QWidget& owner, QBoxLayout& layout, int nameLabelId, const char* nameLabel,
                                   int nameWidth) {
  auto* nameRow = new QHBoxLayout;
  nameRow->addWidget(MakeLabel(&owner, nameLabelId, nameLabel));
  name = new QLineEdit(&owner);
  name->setObjectName(QString::fromStdString(kw::controls::ControlName(1345)));
  nameRow->addWidget(name);
  layout.addLayout(nameRow);
  auto* pathRow = new QHBoxLayout;
  path = MakeReportList(&owner, 1235, {{"Landmark Type", 60}, {"Landmark Name", nameWidth}});
  path->horizontalHeader()->setSectionsMovable(true);
  pathRow->addWidget(path);
  upDown = new CUpDown(1344, &owner);
  pathRow->addWidget(upDown);
  layout.addLayout(pathRow);
  landmark = new QComboBox(&owner);
  landmark->setObjectName(QString::fromStdString(kw::controls::ControlName(1028)));
  landmark->setEditable(true);
  // Keeps Enter from adding typed text to the box as an item; the items come from Fill alone.
  landmark->setInsertPolicy(QComboBox::NoInsert);
  layout.addWidget(landmark);
  QPushButton* append = MakeButton(&owner, 1342, "Append Landmark");
  QPushButton* remove = MakeButton(&owner, 1343, "Delete Selected Landmark");
  layout.addWidget(append);
  layout.addWidget(remove);
  // The lambdas capture the editor itself, with the owner as context, so they are disconnected
  // when the owner goes. The editor must therefore stay at one address for as long as its owner
  // can send clicks; copying or moving it would leave them bound to the old object.
  QObject::connect(append, &QPushButton::clicked, &owner, [this] { Append(landmark->currentText().toStdString()); });
  QObject::connect(remove, &QPushButton::clicked, &owner, [this] { DeleteMarked(); });
  upDown->moved = [this](int delta) { Move(delta); };
}

// The marked row is read before the edit, as the callback refills the list. If the entry is not
// accepted the callback does not run, so the document is not marked.
void MusclePathEditor::Append(const std::string& text) {
  CMuscle* edited = muscle ? muscle() : nullptr;
  const int marked = SelectedRow(*path);
  if (edited == nullptr || !SetMusclePathEntry(edited->path, marked, text)) return;
  if (changed) changed(marked);
}

void MusclePathEditor::DeleteMarked() {
  CMuscle* edited = muscle ? muscle() : nullptr;
  if (edited == nullptr || !DeleteMusclePathEntry(edited->path, SelectedRow(*path))) return;
  // Without the -1, Fill would keep the mark on the same row number, which now belongs to the
  // entry after the deleted one.
  if (changed) changed(-1);
}

void MusclePathEditor::Move(int delta) {
  CMuscle* edited = muscle ? muscle() : nullptr;
  const int marked = SelectedRow(*path);
  if (edited == nullptr || marked < 0) return;
  // The result is the row the entry ended up in. If an entry at row 0 cannot go higher, 0 comes
  // back, nothing has changed and the callback is skipped.
  const int to = MoveMusclePathEntry(edited->path, marked, delta);
  if (to != marked && changed) changed(to);
}

// The mark is kept by row number and not by entry, so a caller that has moved or deleted an entry
// selects the right row afterwards. A null muscle empties the path list.
void MusclePathEditor::Fill(const CMuscle* shown, QStringList names) {
  const int marked = SelectedRow(*path);
  FillRows(*path, shown != nullptr ? MusclePathRows(shown->path) : std::vector<std::vector<std::string>>{});
  {
    // Putting the mark back is no choice of the user, so listeners are not told of it.
    const QSignalBlocker blocker(path);
    SelectRow(*path, marked);
  }
  const QSignalBlocker blocker(landmark);
  const QString text = landmark->currentText();
  landmark->clear();
  names.sort();
  landmark->addItems(names);
  // Filling an empty combo box makes its first item current and puts that name in the edit field.
  // Clearing the index undoes this before the user's own text is put back.
  landmark->setCurrentIndex(-1);
  landmark->setEditText(text);
}

// ---------------------------------------------------------------- Muscle page

CHybridModelMuscleKSXPP::CHybridModelMuscleKSXPP(CHybridModelMusclesDlg& list, const std::string& muscle)
    : list_(list), muscle_(muscle), layout_(new QVBoxLayout(this)), editor_(*this, *layout_, 0, "Muscle Name :", 256) {
  // layout_ has to be built before editor_, whose constructor already adds widgets to it. The
  // order of the members in the class decides this, not the order of the initialiser list.
  setObjectName(QString::fromStdString(kw::controls::DialogName(331)));
  editor_.name->setText(QString::fromStdString(muscle));
  QPushButton* close = MakeButton(this, 1, "Close Tab");
  layout_->addWidget(close);
  layout_->addStretch();
  connect(close, &QPushButton::clicked, this, [this] { OnCloseTab(); });
  editor_.muscle = [this] { return Muscle(); };
  // The refill comes before the selection because Fill restores the old mark. When the entry in
  // row 2 moves up, the list is refilled with row 2 marked, and then row 1 is selected.
  editor_.changed = [this](int select) {
    MarkDocumentModified();
    RefreshPathList();
    SelectRow(*editor_.path, select);
  };
  RefreshPathList();
}

// Looked up at each call, so no pointer outlives a deletion. The result is null when there is no
// active model or the muscle has gone, and callers must check it.
CMuscle* CHybridModelMuscleKSXPP::Muscle() const {
  LinkModel_Hybrid* model = ActiveHybridModel();
  return model != nullptr ? model->FindMuscle(muscle_) : nullptr;
}

void CHybridModelMuscleKSXPP::RefreshPathList() {
  QStringList names;
  if (LinkModel_Hybrid* model = ActiveHybridModel())
    for (const auto& landmark : model->landmarks) names << QString::fromStdString(landmark->name);
  editor_.Fill(Muscle(), names);
}

void CHybridModelMuscleKSXPP::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The path is refreshed ahead of the scene check, so it is current even where there is no 3D
  // view. The page's own muscle then replaces whatever was highlighted.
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

// Takes over an edited name and then closes the tab. A refused name shows the reason and leaves
// the tab open with the typed text still in the field.
void CHybridModelMuscleKSXPP::OnCloseTab() {
  LinkModel_Hybrid* model = ActiveHybridModel();
  const std::string name = TrimmedBlanks(editor_.name->text().toStdString());
  CMuscle* muscle = Muscle();
  // A renamed muscle takes its new name on closing, never a name another muscle has.
  if (model != nullptr && muscle != nullptr && name != muscle->name) {
    std::string reason;
    // Copied before NameMuscle changes the muscle, because the Add/Modify dialog needs the old
    // name as well as the new one.
    const std::string before = muscle->name;
    if (!NameMuscle(*model, *muscle, name, muscle->name.empty(), reason)) {
      Tell(reason);
      return;
    }
    list_.Bar().AddMuscleDialog()->FollowRename(before, name);
    MarkDocumentModified();
  }
  // The list page drops its pointer before the bar removes the page, so pages_ does not keep a
  // removed page. The refresh at the end brings a changed name into the tables.
  list_.ForgetPage(this);
  list_.Bar().RemovePage(this);
  list_.Bar().ActivatePage(&list_);
  list_.RefreshMuscleLists();
}

}  // namespace kw::modelbuilder::ui
