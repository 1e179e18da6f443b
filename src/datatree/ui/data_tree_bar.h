// The data tree bar (dialog bar 101): a dock holding the checkable tree 1000 that shows the data
// tree's model. Check marks go down a whole subtree (no automatic tristate), the expand buttons
// keep their keys across refills, a click shows the "Data View" sheet or a parameter, Ctrl/Shift-
// click graphs, and the context menus run the tree's commands.
#pragma once

#include <QDockWidget>

#include <memory>

#include "datatree/data_tree.h"
#include "datatree/data_tree_graphs.h"
#include "commands/reports/graph_pane_seam.h"
#include "datatree/tree_commands.h"
#include "datatree/tree_editing.h"
#include "pipeline/command_dialogs.h"

class CResizablePropertySheet;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;

namespace kw::datatree::ui {

class CMiniGraphsPP;
class CShowGenericDataDlg;
class CShowMetricDataDlg;
class CShowParameterData;
class CShowProcessingPP;

// The role of a tree item that holds its image index.
constexpr int kImageRole = 0x0102;  // Qt::UserRole + 2

class CDataTreeDlg : public QDockWidget, public kw::commands::reports::IGraphPaneSignals {
 public:
  explicit CDataTreeDlg(QWidget* parent = nullptr);
  ~CDataTreeDlg() override;

  // Rebuilds the signal index, then refills.
  void RefreshDataTree();
  // Refills from the index as it stands (nothing changes while it is stale).
  void FillDataTree();
  // Rebuilds the data-tree graphs from the graph selection (highlighted events included).
  void GraphSelectedSignals();
  void ClearGraphSelection();
  // The workspace is about to be freed: the tree shows nothing of it until the next fill.
  void ReleaseWorkspaceObjects();

  // --- The panes of the pane commands (installed while the bar lives) ---
  void RefreshTree() override { RefreshDataTree(); }
  bool GraphSignalInPane(SignalType type, const std::string& name, bool processed, const std::string& folder,
                         int32_t component, int32_t pane, int32_t place, float zoomStart, float zoomEnd) override;
  void RemovePaneSignals(int32_t pane, int32_t place) override;
  int32_t PaneCount() const override { return tree_.model.graphCount; }
  void RemoveAllPanes() override { ClearGraphSelection(); }
  bool RemoveChosenPane() override;

  DataTree& Tree() { return tree_; }
  QTreeWidget* TreeWidget() const { return treeWidget_; }
  // The node of a tree item, -1 for none.
  int32_t NodeOf(const QTreeWidgetItem* item) const;
  QTreeWidgetItem* ItemOf(int32_t node) const;
  // A click on a node's label with the keys held.
  void ClickNode(int32_t node, bool ctrl, bool shift);
  // The context menu of a node as the bar shows it (null when the node has none).
  std::unique_ptr<QMenu> BuildContextMenu(int32_t node);
  void ShowContextMenu(int32_t node, const QPoint& globalPosition);
  // Carries out one context command on a node; false for a command the node's menu lacks.
  bool RunContextCommand(int32_t node, int command);
  // Docked: as tall as the 2D view.
  void DockToViewHeight(int viewHeight);

  CResizablePropertySheet* DataViewSheet() const { return sheet_; }
  CShowGenericDataDlg* DataValuesPage() const { return valuesPage_; }
  CMiniGraphsPP* MiniGraphPage() const { return graphPage_; }
  CShowProcessingPP* ProcessingPage() const { return processingPage_; }
  CShowParameterData* ParameterViewer() const { return parameterViewer_; }
  CShowMetricDataDlg* MetricViewer() const { return metricViewer_; }

 private:
  void Render();
  void RenderImages();
  void OnItemChanged(QTreeWidgetItem* item);
  void OnExpansion(QTreeWidgetItem* item, bool expanded);
  void ShowDataView(const DataViewSignal& signal);

  DataTree tree_;
  kw::commands::reports::IGraphPaneSignals* previousPanes_ = nullptr;
  QTreeWidget* treeWidget_ = nullptr;
  std::vector<QTreeWidgetItem*> items_;  // by node
  bool rendering_ = false;
  bool checkToggled_ = false;
  CResizablePropertySheet* sheet_ = nullptr;
  CShowGenericDataDlg* valuesPage_ = nullptr;
  CMiniGraphsPP* graphPage_ = nullptr;
  CShowProcessingPP* processingPage_ = nullptr;
  CShowParameterData* parameterViewer_ = nullptr;
  CShowMetricDataDlg* metricViewer_ = nullptr;
  // The small dialogs of the commands, shown over the bar.
  kw::pipeline::ScopedCommandDialog<RenameSignalValues> renameSignalDialog_;
  kw::pipeline::ScopedCommandDialog<RenameItemValues> renameItemDialog_;
  kw::pipeline::ScopedCommandDialog<GraphLocationValues> locationDialog_;
  kw::pipeline::ScopedCommandDialog<MetricNameValues> metricNameDialog_;
};

}  // namespace kw::datatree::ui
