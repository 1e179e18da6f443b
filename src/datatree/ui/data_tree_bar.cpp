#include "datatree/ui/data_tree_bar.h"

#include <QTreeWidget>

#include "controls/object_names.h"
#include "data/data_table.h"
#include "pipeline/ui/shell_hooks.h"

namespace kw::datatree::ui {

namespace {
constexpr int kNodeRole = Qt::UserRole + 1;
}

CDataTreeDlg::CDataTreeDlg(QWidget* parent) : QDockWidget(parent) {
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
