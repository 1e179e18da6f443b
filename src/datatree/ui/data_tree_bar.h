// The data tree bar (dialog bar 101): a dock holding the checkable tree 1000 that shows the data
// tree's model. Check marks go down a whole subtree (no automatic tristate), the expand buttons
// keep their keys across refills, and the workshop takes the checked signals through its hooks.
#pragma once

#include <QDockWidget>

#include <memory>

#include "datatree/data_tree.h"
#include "datatree/tree_editing.h"
#include "pipeline/command_dialogs.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace kw::datatree::ui {

class CDataTreeDlg : public QDockWidget {
 public:
  explicit CDataTreeDlg(QWidget* parent = nullptr);
  ~CDataTreeDlg() override;

  // Rebuilds the signal index, then refills.
  void RefreshDataTree();
  // Refills from the index as it stands (nothing changes while it is stale).
  void FillDataTree();

  DataTree& Tree() { return tree_; }
  QTreeWidget* TreeWidget() const { return treeWidget_; }
  // The node of a tree item, -1 for none.
  int32_t NodeOf(const QTreeWidgetItem* item) const;
  // The context menu of a node: the signal and folder edits its menu holds ("ID_<command>" actions).
  void ShowContextMenu(int32_t node, const QPoint& globalPosition);
  // Carries out one context command on a node; false for a command the node's menu lacks.
  bool RunContextCommand(int32_t node, int command);

 private:
  void Render();
  void OnItemChanged(QTreeWidgetItem* item);
  void OnExpansion(QTreeWidgetItem* item, bool expanded);

  DataTree tree_;
  QTreeWidget* treeWidget_ = nullptr;
  std::vector<QTreeWidgetItem*> items_;  // by node
  bool rendering_ = false;
  // The two small dialogs of the edits, shown over the bar.
  kw::pipeline::ScopedCommandDialog<RenameSignalValues> renameSignalDialog_;
  kw::pipeline::ScopedCommandDialog<RenameItemValues> renameItemDialog_;
};

}  // namespace kw::datatree::ui
