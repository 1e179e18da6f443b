#include "datatree/ui/data_tree_bar.h"

#include <QMenu>
#include <QTreeWidget>

#include "controls/input_dialogs.h"

#include "controls/object_names.h"
#include "data/data_table.h"
#include "datatree/event_label_commands.h"
#include "pipeline/ui/shell_hooks.h"

namespace kw::datatree::ui {

namespace {

constexpr int kNodeRole = Qt::UserRole + 1;
constexpr int kDeleteSignal = 32858, kRenameLabel = 32972, kCopyFolder = 32951, kDeleteFolder = 32952,
              kRenameFolder = 32953;
constexpr int kCopyEvent = 32854, kDeleteEvent = 32798, kRenameEvent = 32807;

// The edits a context menu holds, in menu order.
std::vector<std::pair<int, const char*>> EditsOfMenu(int32_t menu) {
  switch (menu) {
    case 129: return {{kDeleteSignal, "&Delete Data"}, {kRenameLabel, "Rename Label"}};
    case 148: return {{kDeleteSignal, "&Delete Signal"}, {kRenameLabel, "Rename Label"}};
    case 149: return {{kDeleteSignal, "&Delete Signal"}};
    case 130: case 145: case 146: case 147: case 153: case 154: case 155: case 478:
      return {{kRenameLabel, "Rename Label"}};
    case 150: return {{kRenameLabel, "Rename Metric"}};
    case 152: case 169: return {{kCopyFolder, "&Copy Folder"}};
    case 151: case 157: case 170:
      return {{kCopyFolder, "&Copy Folder"}, {kDeleteFolder, "&Delete Folder"}, {kRenameFolder, "&Rename Folder"}};
    case 476: return {{kCopyFolder, "Copy Folder"}, {kDeleteFolder, "Delete Folder"}};
    case 141: return {{kCopyEvent, "&Copy Event"}, {kDeleteEvent, "&Delete Event"}, {kRenameEvent, "&Rename Event"}};
    default: return {};
  }
}

bool ShowRenameSignal(RenameSignalValues& values, QWidget* parent) {
  CInputNameAndStringDlg dialog(parent);
  dialog.title = values.caption;
  dialog.name = values.name;
  dialog.nameLabel = values.nameLabel;
  dialog.valueLabel = values.valueLabel;
  dialog.value = values.value;
  if (dialog.exec() != QDialog::Accepted) return false;
  values.name = dialog.name;
  values.value = dialog.value;
  return true;
}

bool ShowRenameItem(RenameItemValues& values, QWidget* parent) {
  CRenameItemDlg dialog(parent);
  dialog.title = values.caption;
  dialog.acceptText = values.acceptText;
  dialog.oldName = values.oldName;
  if (dialog.exec() != QDialog::Accepted) return false;
  values.newName = dialog.newName;
  return true;
}

}  // namespace

CDataTreeDlg::CDataTreeDlg(QWidget* parent)
    : QDockWidget(parent),
      renameSignalDialog_([this](RenameSignalValues& values) { return ShowRenameSignal(values, this); }),
      renameItemDialog_([this](RenameItemValues& values) { return ShowRenameItem(values, this); }) {
  setObjectName(QString::fromStdString(kw::controls::DialogName(101)));
  setWindowTitle("Data Tree");
  treeWidget_ = new QTreeWidget(this);
  treeWidget_->setObjectName(QString::fromStdString(kw::controls::ControlName(1000)));
  treeWidget_->setHeaderHidden(true);
  treeWidget_->setRootIsDecorated(true);
  treeWidget_->setStyleSheet("QTreeWidget { background: rgb(195, 195, 195); }");
  setWidget(treeWidget_);
  connect(treeWidget_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) { OnItemChanged(item); });
  connect(treeWidget_, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) { OnExpansion(item, true); });
  connect(treeWidget_, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) { OnExpansion(item, false); });
  treeWidget_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(treeWidget_, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    ShowContextMenu(NodeOf(treeWidget_->itemAt(at)), treeWidget_->viewport()->mapToGlobal(at));
  });

  auto& hooks = kw::pipeline::ui::Shell();
  hooks.collectSelectedSignals = [this] {
    tree_.model.CollectCheckedSignals();
    return !tree_.model.CheckedSignals().empty();
  };
  hooks.selectedSignalsForCommand = [this](kw::pipeline::ui::SelectedSignals& out, bool events, bool both) {
    return tree_.model.GetCheckedSignalsForCommand(out.names, out.folders, out.types, events, both);
  };
}

CDataTreeDlg::~CDataTreeDlg() {
  auto& hooks = kw::pipeline::ui::Shell();
  hooks.collectSelectedSignals = nullptr;
  hooks.selectedSignalsForCommand = nullptr;
}

void CDataTreeDlg::RefreshDataTree() {
  if (tree_.Refresh()) Render();
}

void CDataTreeDlg::FillDataTree() {
  if (tree_.FillDataTree()) Render();
}

int32_t CDataTreeDlg::NodeOf(const QTreeWidgetItem* item) const {
  return item != nullptr ? item->data(0, kNodeRole).toInt() : -1;
}

void CDataTreeDlg::ShowContextMenu(int32_t node, const QPoint& globalPosition) {
  if (node < 0) return;
  const CRow* row = tree_.FindSelectedRow(node);
  const auto edits = EditsOfMenu(tree_.model.ContextMenuFor(node, row ? row->componentsUsed : -1));
  if (edits.empty()) return;
  QMenu menu(this);
  for (const auto& [command, text] : edits) {
    QAction* action = menu.addAction(QString::fromUtf8(text));
    action->setObjectName(QString::fromStdString(kw::controls::CommandName(command)));
    action->setData(command);
  }
  QAction* chosen = menu.exec(globalPosition);
  // The menu may have outlived a refill: the node is decoded again from the model as it stands.
  if (chosen != nullptr) RunContextCommand(node, chosen->data().toInt());
}

bool CDataTreeDlg::RunContextCommand(int32_t node, int command) {
  const CRow* row = tree_.FindSelectedRow(node);
  bool offered = false;
  for (const auto& edit : EditsOfMenu(tree_.model.ContextMenuFor(node, row ? row->componentsUsed : -1)))
    offered = offered || edit.first == command;
  if (!offered) return false;
  switch (command) {
    case kDeleteSignal: DeleteContextSignal(tree_, node); break;
    case kRenameLabel: RenameContextSignal(tree_, node); break;
    case kCopyFolder: CopyContextFolder(tree_, node); break;
    case kDeleteFolder: DeleteContextFolder(tree_, node); break;
    case kRenameFolder: RenameContextFolder(tree_, node); break;
    case kCopyEvent: CopyContextEvent(tree_, node); break;
    case kDeleteEvent: DeleteContextEvent(tree_, node); break;
    case kRenameEvent: RenameContextEvent(tree_, node); break;
    default: return false;
  }
  Render();
  return true;
}

void CDataTreeDlg::Render() {
  rendering_ = true;
  treeWidget_->setUpdatesEnabled(false);
  treeWidget_->clear();
  items_.clear();
  const std::vector<TreeNode>& nodes = tree_.model.Nodes();
  for (size_t i = 0; i < nodes.size(); ++i) {
    const TreeNode& node = nodes[i];
    QTreeWidgetItem* item = node.parent < 0 ? new QTreeWidgetItem(treeWidget_)
                                            : new QTreeWidgetItem(items_[static_cast<size_t>(node.parent)]);
    item->setText(0, QString::fromStdString(node.text));
    item->setData(0, kNodeRole, static_cast<int>(i));
    item->setFlags((item->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsAutoTristate);
    item->setCheckState(0, node.checked ? Qt::Checked : Qt::Unchecked);
    items_.push_back(item);
  }
  for (size_t i = 0; i < nodes.size(); ++i) items_[i]->setExpanded(nodes[i].expanded);
  treeWidget_->setUpdatesEnabled(true);
  rendering_ = false;
}

void CDataTreeDlg::OnItemChanged(QTreeWidgetItem* item) {
  if (rendering_) return;
  const int32_t node = NodeOf(item);
  if (node < 0) return;
  const bool checked = item->checkState(0) == Qt::Checked;
  tree_.model.SetCheckRecursive(node, checked);
  // The whole subtree takes the item's state; changes made here are not handled again.
  rendering_ = true;
  const std::vector<TreeNode>& nodes = tree_.model.Nodes();
  for (size_t i = 0; i < nodes.size(); ++i)
    items_[i]->setCheckState(0, nodes[i].checked ? Qt::Checked : Qt::Unchecked);
  rendering_ = false;
}

void CDataTreeDlg::OnExpansion(QTreeWidgetItem* item, bool expanded) {
  if (rendering_) return;
  const int32_t node = NodeOf(item);
  const std::vector<std::string> path = tree_.model.PathTexts(node);
  if (path.empty()) return;
  const std::string folder = path.size() >= 2 ? path[path.size() - 2] : std::string();
  tree_.model.SetExpandedNode(path.back(), folder, expanded);
}

}  // namespace kw::datatree::ui
