/*
 * Shows the model's targets as a checkable tree in a dock and keeps it in step with the model and
 * the 3D scene. RebuildTree creates the items from BuildTargetTreeItems and files each in items_
 * under its target number. A changed check box flows through OnItemChanged into the model, and a
 * new current item flows through OnCurrentChanged into the scene's selectedTargets, after which
 * SyncWithModel repaints the icons. While code changes the tree, rebuilding_ is set so that Qt's
 * signals do not feed those changes back.
 */
#include <QHeaderView>
#include <QMenu>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "controls/object_names.h"
#include "models/classic/builder/classic_builder_windows.h"
#include "models/classic/classic_builder_rules.h"
#include "models/core/static_model.h"
#include "view3d/scene/scene.h"

namespace kw::models::classic::builder {
namespace {

constexpr int kNumberRole = Qt::UserRole;
constexpr int kImageRole = Qt::UserRole + 1;  // 0 real, 1 virtual, 2 highlighted

QIcon ImageIcon(int image) {
  QPixmap pixmap(16, 16);
  pixmap.fill(image == 2 ? QColor(255, 200, 0) : image == 1 ? QColor(90, 160, 255) : QColor(60, 180, 60));
  return QIcon(pixmap);
}

void SetImage(QTreeWidgetItem* item, int image) {
  item->setData(0, kImageRole, image);
  item->setIcon(0, ImageIcon(image));
}

// A label's position is its target number: ORIGIN takes 0, and slot 0 of staticTargetLabels is
// skipped. A label list shorter than staticTargetCount ends the result early.
std::vector<std::string> TreeLabels(const LinkModelWithStaticBase& model) {
  std::vector<std::string> labels{"ORIGIN"};
  for (int32_t k = 1; k <= model.staticTargetCount && static_cast<size_t>(k) < model.staticTargetLabels.size(); ++k)
    labels.push_back(model.staticTargetLabels[static_cast<size_t>(k)]);
  return labels;
}

}  // namespace

CTargetTreeDialogBar::CTargetTreeDialogBar(QWidget* parent) : QDockWidget(parent) {
  setObjectName(QString::fromStdString(kw::controls::DialogName(121)));
  setWindowTitle("Targets");
  tree_ = new QTreeWidget(this);
  tree_->setObjectName(QString::fromStdString(kw::controls::ControlName(1072)));
  tree_->setHeaderHidden(true);
  tree_->setRootIsDecorated(true);
  tree_->setStyleSheet("QTreeWidget { background: rgb(195, 195, 195); }");
  setWidget(tree_);
  // The view has no target menu: the tree's own opens the virtual target dialog on its target.
  tree_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(tree_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    QMenu menu(this);
    QAction* create = menu.addAction("&Create Virtual Target");
    create->setObjectName(QString::fromStdString(kw::controls::ControlName(32841)));
    connect(create, &QAction::triggered, this, [this] { OnCreateVirtualTarget(); });
    menu.exec(tree_->viewport()->mapToGlobal(at));
  });
  // Qt emits itemChanged for icon and role data as well as for check boxes, so SetImage triggers
  // it too; OnItemChanged relies on rebuilding_ to ignore that.
  connect(tree_, &QTreeWidget::itemChanged, this, [this] { OnItemChanged(); });
  connect(tree_, &QTreeWidget::currentItemChanged, this, [this] { OnCurrentChanged(); });
  // A click on the item that is already current emits no currentItemChanged, so clicks are handled
  // as well. The flag is lowered for this call and then put back.
  connect(tree_, &QTreeWidget::itemClicked, this, [this] {
    const bool rebuilding = rebuilding_;
    rebuilding_ = false;
    OnCurrentChanged();
    rebuilding_ = rebuilding;
  });
}

void CTargetTreeDialogBar::RebuildTree() {
  rebuilding_ = true;
  // The pointers go first because tree_->clear() deletes the items they point to.
  items_.clear();
  tree_->clear();
  LinkModelWithStaticBase* model = ActiveClassicModel();
  if (model == nullptr || model->staticTargetCount <= 0) {
    rebuilding_ = false;
    return;
  }
  const std::vector<int32_t> highlighted = scene_ != nullptr ? scene_->selectedTargets.Items() : std::vector<int32_t>{};
  for (const TargetTreeItem& entry : BuildTargetTreeItems(*model, TreeLabels(*model), highlighted)) {
    // Parents come earlier in the list than their children, so a virtual target's parent is
    // already in items_.
    QTreeWidgetItem* parent = entry.parent >= 0 && static_cast<size_t>(entry.parent) < items_.size()
                                  ? items_[static_cast<size_t>(entry.parent)]
                                  : nullptr;
    auto* item = parent != nullptr ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree_);
    item->setText(0, QString::fromStdString(entry.text));
    item->setData(0, kNumberRole, entry.number);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, entry.checked ? Qt::Checked : Qt::Unchecked);
    SetImage(item, entry.image);
    // Virtual targets arrive by level, not by number: with 3 real targets, 5 may come before 4,
    // which grows items_ from 4 to 6 slots and leaves slot 4 null until its item arrives.
    if (items_.size() <= static_cast<size_t>(entry.number)) items_.resize(static_cast<size_t>(entry.number) + 1, nullptr);
    items_[static_cast<size_t>(entry.number)] = item;
    if (parent != nullptr) parent->setExpanded(true);
  }
  if (highlighted.empty() && tree_->topLevelItemCount() > 0) tree_->setCurrentItem(tree_->topLevelItem(0));
  rebuilding_ = false;
}

void CTargetTreeDialogBar::SyncWithModel() {
  LinkModelWithStaticBase* model = ActiveClassicModel();
  if (model == nullptr || model->Kind() != LinkModelKind::KSX || items_.empty()) return;
  // The earlier value is restored at the end, so a call made during a rebuild does not lift the
  // guard.
  const bool rebuilding = rebuilding_;
  rebuilding_ = true;
  const kw::view3d::IndexList none;
  const kw::view3d::IndexList& highlighted = scene_ != nullptr ? scene_->selectedTargets : none;
  if (highlighted.empty() && tree_->topLevelItemCount() > 0) {
    SetImage(tree_->topLevelItem(0), 2);
    tree_->setCurrentItem(tree_->topLevelItem(0));
  }
  // With several highlighted targets, the one with the highest number ends up current.
  for (size_t number = 0; number < items_.size(); ++number) {
    QTreeWidgetItem* item = items_[number];
    if (item == nullptr) continue;
    const bool virtualTarget = number > static_cast<size_t>(model->staticTargetCount);
    if (highlighted.count(static_cast<int32_t>(number)) != 0) {
      SetImage(item, 2);
      tree_->setCurrentItem(item);
    } else if (!(highlighted.empty() && item == tree_->topLevelItem(0))) {
      SetImage(item, virtualTarget ? 1 : 0);
    }
  }
  rebuilding_ = rebuilding;
  tree_->viewport()->update();
}

int CTargetTreeDialogBar::SelectedTargetNumber() const {
  QTreeWidgetItem* item = tree_->currentItem();
  if (item == nullptr || items_.empty()) return -999999;
  return item->data(0, kNumberRole).toInt();  // not the number rule: a Qt role's value
}

void CTargetTreeDialogBar::OnCreateVirtualTarget() {
  if (ActiveClassicModel() == nullptr) return;
  const int number = SelectedTargetNumber();
  QTreeWidgetItem* item = tree_->currentItem();
  CVirtualDialog dialog(number >= 0 ? number : -1, item != nullptr ? item->text(0).toStdString() : std::string(), this);
  dialog.exec();
}

void CTargetTreeDialogBar::OnItemChanged() {
  if (rebuilding_) return;
  LinkModelWithStaticBase* model = ActiveClassicModel();
  if (model == nullptr) return;
  // The whole tree is sent, not just the changed item, because WriteTreeChecks refuses a list that
  // lacks some of the real targets.
  std::vector<TargetTreeItem> entries;
  for (size_t number = 0; number < items_.size(); ++number) {
    if (items_[number] == nullptr) continue;
    TargetTreeItem entry;
    entry.number = static_cast<int32_t>(number);
    entry.checked = items_[number]->checkState(0) == Qt::Checked;
    entries.push_back(entry);
  }
  WriteTreeChecks(*model, entries);
}

void CTargetTreeDialogBar::OnCurrentChanged() {
  if (rebuilding_ || scene_ == nullptr) return;
  const int number = SelectedTargetNumber();
  if (number < 0) return;
  std::vector<int32_t> highlighted = scene_->selectedTargets.Items();
  // With 4 and 7 selected, moving to 7 changes nothing, while moving to 2 leaves just 2 selected
  // and moving to ORIGIN empties the selection.
  if (!SelectTreeTarget(number, highlighted)) return;
  scene_->selectedTargets.clear();
  for (int32_t t : highlighted) scene_->selectedTargets.insert(t);
  SyncWithModel();
}

}  // namespace kw::models::classic::builder
