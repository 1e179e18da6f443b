/*
 * Mirrors the data tree's model in a Qt tree widget and turns the user's clicks, check marks and
 * menu choices into calls on that model. Item i stands for node i, so items_ has to stay in step
 * with the model's node list: Render rebuilds the items after the nodes change, while RenderImages
 * renews only their icons. Both raise rendering_, which keeps the change and expansion handlers
 * from taking the bar's own edits for the user's. The constructor installs shell hooks and graph
 * pane handling that point into the bar, and the destructor takes them out again.
 */
#include "datatree/ui/data_tree_bar.h"

#include <QApplication>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QTabWidget>
#include <QTreeWidget>

#include <algorithm>
#include <functional>
#include <utility>

#include "core/scoped_value.h"
#include "controls/input_dialogs.h"
#include "controls/object_names.h"
#include "controls/resizable_bases.h"
#include "data/data_table.h"
#include "datatree/context_menus.h"
#include "datatree/event_label_commands.h"
#include "datatree/ui/data_views_ui.h"
#include "pipeline/ui/shell_hooks.h"
#include "reports/graphs/graph_panes.h"
#include "workspace/file_list.h"

namespace kw::datatree::ui {

namespace {

// Qt::UserRole is 0x0100, so this is 0x0101, right below kImageRole at 0x0102. The two must
// differ, because both are stored on the same item.
constexpr int kNodeRole = Qt::UserRole + 1;

// The 21 tree images: plain squares whose colours tell the kinds apart.
const std::vector<QIcon>& TreeIcons() {
  // Built on the first call and shared afterwards. QPixmap needs a running GUI application, so the
  // first call has to come after QApplication exists.
  static const std::vector<QIcon> icons = [] {
    // The position in this array is the image index a node carries. Adding a colour also means
    // changing the loop bound below and the clamp in RenderImages.
    const QColor colours[21] = {
        {0, 0, 0},       {0, 160, 0},     {200, 170, 60},  {120, 120, 120}, {255, 0, 0},     {0, 0, 255},
        {0, 170, 0},     {255, 128, 0},   {160, 0, 160},   {0, 170, 170},   {128, 64, 0},    {255, 0, 255},
        {90, 90, 200},   {200, 200, 0},   {60, 60, 160},   {100, 60, 20},   {0, 90, 160},    {200, 0, 0},
        {40, 40, 40},    {0, 0, 0},       {255, 255, 255}};
    std::vector<QIcon> list;
    for (int i = 0; i < 21; ++i) {
      QPixmap pixmap(16, 16);
      pixmap.fill(Qt::transparent);
      QPainter painter(&pixmap);
      // The inset alone sets the size of the square. The usual 3 gives a rectangle of 15 - 6 = 9,
      // whose outline covers pixels 3 to 12 and leaves three free on either side; 5 gives a side
      // of 5, and 1 gives 13.
      const int inset = i == kImageSmallTarget ? 5 : i == kImageLargeTarget ? 1 : 3;
      painter.setBrush(colours[i]);
      painter.setPen(Qt::black);
      painter.drawRect(inset, inset, 15 - 2 * inset, 15 - 2 * inset);
      list.emplace_back(pixmap);
    }
    return list;
  }();
  return icons;
}

// Runs modally and copies the name and value back only on acceptance, so a cancelled dialog leaves
// the caller's values as they were.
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

// A newName already in values is not handed to the dialog; the field is only written, and only on
// acceptance.
bool ShowRenameItem(RenameItemValues& values, QWidget* parent) {
  CRenameItemDlg dialog(parent);
  dialog.title = values.caption;
  dialog.acceptText = values.acceptText;
  dialog.oldName = values.oldName;
  if (dialog.exec() != QDialog::Accepted) return false;
  values.newName = dialog.newName;
  return true;
}

// Unlike the other dialog functions here, this one writes its result on cancel too: chosen becomes
// -1, so an earlier choice can't linger.
bool ShowGraphLocation(GraphLocationValues& values, QWidget* parent) {
  CSelectGraphLocation dialog(values.count, values.removing, parent);
  const bool accepted = dialog.exec() == QDialog::Accepted;
  values.chosen = accepted ? dialog.chosen : -1;
  return accepted;
}

// The range limits are copied back whether or not useRange is set, so rangeStart and rangeEnd say
// nothing without looking at that flag.
bool ShowMetricName(MetricNameValues& values, QWidget* parent) {
  CEnterMetricName dialog(parent);
  dialog.dataItemName = values.dataItemName;
  dialog.SetSignalName(values.dataItemName);
  dialog.eventLabels = values.eventLabels;
  if (dialog.exec() != QDialog::Accepted) return false;
  values.metricName = dialog.metricName;
  values.useRange = dialog.useRange;
  values.rangeStart = dialog.rangeStart;
  values.rangeEnd = dialog.rangeEnd;
  return true;
}

// Calls itself for an entry that has entries of its own, so menus may nest to any depth. The
// checked callback is asked only about leaf commands, not about separators or submenu titles.
void AddMenuItems(QMenu& menu, const std::vector<MenuItem>& items, const std::function<bool(int32_t)>& checked) {
  for (const MenuItem& item : items) {
    if (item.IsSeparator()) {
      menu.addSeparator();
    } else if (!item.items.empty()) {
      QMenu* sub = menu.addMenu(QString::fromStdString(item.text));
      AddMenuItems(*sub, item.items, checked);
    } else {
      QAction* action = menu.addAction(QString::fromStdString(item.text));
      action->setObjectName(QString::fromStdString(kw::controls::CommandName(item.command)));
      // ShowContextMenu reads the command number back from here once the user has chosen.
      action->setData(item.command);
      // Only a command that is on becomes checkable; the others stay plain entries without an
      // empty check box.
      if (checked(item.command)) {
        action->setCheckable(true);
        action->setChecked(true);
      }
    }
  }
}

}  // namespace

// Nothing is filled here: the tree stays empty until RefreshDataTree or FillDataTree is called.
// The dialog functions capture this so that they can use the dock as parent.
CDataTreeDlg::CDataTreeDlg(QWidget* parent)
    : QDockWidget(parent),
      renameSignalDialog_([this](RenameSignalValues& values) { return ShowRenameSignal(values, this); }),
      renameItemDialog_([this](RenameItemValues& values) { return ShowRenameItem(values, this); }),
      locationDialog_([this](GraphLocationValues& values) { return ShowGraphLocation(values, this); }),
      metricNameDialog_([this](MetricNameValues& values) { return ShowMetricName(values, this); }) {
  setObjectName(QString::fromStdString(kw::controls::DialogName(101)));
  setWindowTitle("Data Tree");
  treeWidget_ = new QTreeWidget(this);
  treeWidget_->setObjectName(QString::fromStdString(kw::controls::ControlName(1000)));
  treeWidget_->setHeaderHidden(true);
  treeWidget_->setRootIsDecorated(true);
  treeWidget_->setStyleSheet("QTreeWidget { background: rgb(195, 195, 195); }");
  setWidget(treeWidget_);
  // Qt sends itemChanged for a new text, icon or data role as well as for a check mark, so
  // OnItemChanged has to sort out the real toggles.
  connect(treeWidget_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) { OnItemChanged(item); });
  connect(treeWidget_, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) { OnExpansion(item, true); });
  connect(treeWidget_, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) { OnExpansion(item, false); });
  connect(treeWidget_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int) {
    // A click on the check box has toggled the subtree already.
    if (std::exchange(checkToggled_, false)) return;
    const Qt::KeyboardModifiers keys = QApplication::keyboardModifiers();
    ClickNode(NodeOf(item), keys & Qt::ControlModifier, keys & Qt::ShiftModifier);
  });
  treeWidget_->setContextMenuPolicy(Qt::CustomContextMenu);
  // With Ctrl held, a right click acts as a Ctrl-click on the label and opens no menu. The
  // position is in viewport coordinates, hence the mapping through viewport(). Over empty space
  // itemAt gives null, the node becomes -1, and both paths do nothing.
  connect(treeWidget_, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    const int32_t node = NodeOf(treeWidget_->itemAt(at));
    if (QApplication::keyboardModifiers() & Qt::ControlModifier) {
      ClickNode(node, true, QApplication::keyboardModifiers() & Qt::ShiftModifier);
      return;
    }
    ShowContextMenu(node, treeWidget_->viewport()->mapToGlobal(at));
  });

  sheet_ = new CResizablePropertySheet("Data View", this);
  sheet_->setObjectName("DataViewSheet");
  sheet_->setWindowFlag(Qt::Tool);
  valuesPage_ = new CShowGenericDataDlg;
  graphPage_ = new CMiniGraphsPP;
  processingPage_ = new CShowProcessingPP;
  sheet_->AddPage(valuesPage_, "Data Values");
  sheet_->AddPage(graphPage_, "Data Graph");
  sheet_->AddPage(processingPage_, "Signal Processing History");
  parameterViewer_ = new CShowParameterData(this);
  parameterViewer_->setWindowFlag(Qt::Tool);
  // The viewer gets a pointer into tree_, not a copy, so it reads the model's current section.
  parameterViewer_->section = &tree_.model.parameterSection;
  metricViewer_ = new CShowMetricDataDlg(this);
  metricViewer_->setWindowFlag(Qt::Tool);

  // These functions capture this, so they may not outlive the bar; the destructor resets them.
  auto& hooks = kw::pipeline::ui::Shell();
  hooks.collectSelectedSignals = [this] {
    tree_.model.CollectCheckedSignals();
    return !tree_.model.CheckedSignals().empty();
  };
  hooks.selectedSignalsForCommand = [this](kw::pipeline::ui::SelectedSignals& out, bool events, bool both) {
    return tree_.model.GetCheckedSignalsForCommand(out.names, out.folders, out.types, events, both);
  };
  // The handler installed before is kept so that the destructor can put it back.
  previousPanes_ = kw::commands::reports::SetGraphPaneSignals(this);
  // The workspace file keeps what the tree graphs.
  kw::datatree::InstallTreeGraphs(&tree_.model);
}

// The earlier pane handler returns only if this bar is still the installed one; a handler set
// later by someone else stays in place.
CDataTreeDlg::~CDataTreeDlg() {
  kw::datatree::RemoveTreeGraphs(&tree_.model);
  if (kw::commands::reports::GraphPaneSignals() == this) kw::commands::reports::SetGraphPaneSignals(previousPanes_);
  auto& hooks = kw::pipeline::ui::Shell();
  hooks.collectSelectedSignals = nullptr;
  hooks.selectedSignalsForCommand = nullptr;
}

// When Refresh reports false the items on screen are left alone.
void CDataTreeDlg::RefreshDataTree() {
  if (tree_.Refresh()) Render();
}

void CDataTreeDlg::FillDataTree() {
  if (tree_.FillDataTree()) Render();
}

// The model lets go first and Render comes last, so the items are rebuilt from the model's state
// after the release.
void CDataTreeDlg::ReleaseWorkspaceObjects() {
  tree_.model.ReleaseWorkspaceObjects();
  // The signal the Data View shows belongs to the workspace that goes: its pages show none.
  valuesPage_->Clear();
  processingPage_->SetSignal(0, std::string(), false, std::string());
  processingPage_->FillHistory();
  // The last two arguments are the first and last frame, as in ShowDataView; 1 to 0 is a range
  // without frames.
  graphPage_->Graph().SetSignal(std::string(), std::string(), 0, false, std::string(), 1, 0);
  graphPage_->update();
  Render();
}

// Highlights are set after the rebuild so that they reach the panes just made. Graphing affects
// the node icons and not the node list, so RenderImages is enough.
void CDataTreeDlg::GraphSelectedSignals() {
  kw::datatree::GraphSelectedSignals(tree_.model);
  for (const std::string& name : tree_.model.highlightedEvents) kw::reports::SetGraphPanesEventHighlight(name, true);
  RenderImages();
}

void CDataTreeDlg::ClearGraphSelection() {
  kw::datatree::ClearGraphSelection(tree_.model);
  RenderImages();
}

// When the model does not add the signal, this returns false before highlights or icons are
// touched. A negative place means append.
bool CDataTreeDlg::GraphSignalInPane(SignalType type, const std::string& name, bool processed,
                                     const std::string& folder, int32_t component, int32_t pane, int32_t place,
                                     float zoomStart, float zoomEnd) {
  // An appended signal keeps no zoom range.
  if (place < 0) zoomStart = zoomEnd = 0.0f;
  if (!kw::datatree::AddGraphSignal(tree_.model, name, processed, folder, type, component, pane, place, zoomStart,
                                    zoomEnd))
    return false;
  for (const std::string& label : tree_.model.highlightedEvents) kw::reports::SetGraphPanesEventHighlight(label, true);
  RenderImages();
  return true;
}

void CDataTreeDlg::RemovePaneSignals(int32_t pane, int32_t place) {
  kw::datatree::RemoveGraphSignals(tree_.model, pane, place);
  RenderImages();
}

bool CDataTreeDlg::RemoveChosenPane() {
  const bool removed = kw::datatree::RemoveChosenGraph(tree_.model);
  if (removed) RenderImages();
  return removed;
}

// Gives the index that Render stored on the item. Callers test for a negative result, which stands
// for no item.
int32_t CDataTreeDlg::NodeOf(const QTreeWidgetItem* item) const {
  return item != nullptr ? item->data(0, kNodeRole).toInt() : -1;  // not the number rule: a Qt role's value
}

// The reverse of NodeOf, with null for an index out of range. The pointer is good only until the
// next Render, which deletes the items.
QTreeWidgetItem* CDataTreeDlg::ItemOf(int32_t node) const {
  return node >= 0 && static_cast<size_t>(node) < items_.size() ? items_[static_cast<size_t>(node)] : nullptr;
}

// ClickTreeLabel decides what the click means and does the model's part; the switch only brings
// the windows up to date. The signal it passes along is used just for ShowDataView.
void CDataTreeDlg::ClickNode(int32_t node, bool ctrl, bool shift) {
  if (node < 0) return;
  DataViewSignal signal;
  switch (ClickTreeLabel(tree_.model, node, ctrl, shift, signal)) {
    case ClickResult::ShowParameter:
      // The path is written straight into the viewer's fields, so this must come before
      // ShowParameter.
      tree_.model.GetParameterPath(node, parameterViewer_->group, parameterViewer_->parameter);
      parameterViewer_->ShowParameter();
      parameterViewer_->show();
      break;
    case ClickResult::ShowDataView:
      ShowDataView(signal);
      break;
    case ClickResult::Graphed:
      for (const std::string& name : tree_.model.highlightedEvents)
        kw::reports::SetGraphPanesEventHighlight(name, true);
      RenderImages();
      break;
    case ClickResult::Nothing:
      break;
  }
}

// Each of the three pages is given the signal, but only the one in front is filled now. The graph
// page has no fill step here and just repaints.
void CDataTreeDlg::ShowDataView(const DataViewSignal& signal) {
  valuesPage_->request.name = signal.name;
  valuesPage_->request.type = signal.type;
  valuesPage_->request.folder = signal.folder;
  valuesPage_->request.processed = signal.processed;
  processingPage_->SetSignal(signal.type, signal.name, signal.processed, signal.folder);
  graphPage_->Graph().SetSignal(signal.file, signal.name, signal.type, signal.processed, signal.folder, 1,
                                signal.lastFrame);
  sheet_->show();
  // The page in front reloads.
  if (QWidget* page = sheet_->Tabs()->currentWidget()) {
    if (page == valuesPage_) valuesPage_->FillValues();
    if (page == processingPage_) processingPage_->FillHistory();
    page->update();
  }
}

std::unique_ptr<QMenu> CDataTreeDlg::BuildContextMenu(int32_t node) {
  if (node < 0) return nullptr;
  // A node without a row passes -1 as its component count. RunContextCommand looks up the menu
  // with the same expression; the two must agree, or a command shown here could be refused there.
  const CRow* row = tree_.FindSelectedRow(node);
  const ContextMenu& menu = ContextMenuOf(tree_.model.ContextMenuFor(node, row ? row->componentsUsed : -1));
  if (menu.items.empty()) return nullptr;
  const DecodedItem item = tree_.model.DecodeTreeItem(node);
  ZIdCapDataFile* active = g_pWorkspaceFileList != nullptr ? g_pWorkspaceFileList->GetActiveFile() : nullptr;
  const auto& highlighted = tree_.model.highlightedEventNodes;
  // The lambda holds references to locals, which is fine because AddMenuItems calls it only while
  // this method runs. Of the four target entries at most one is ticked: display mode 0 ticks
  // medium, 1 small, 2 large and 3 the hidden one. Without an active file none is.
  auto checked = [&](int32_t command) {
    switch (command) {
      case kHighlightEvent: return std::find(highlighted.begin(), highlighted.end(), node) != highlighted.end();
      case kDrawTargetSmall: return active != nullptr && active->GetPointDisplayMode(item.name) == 1;
      case kDrawTargetMedium: return active != nullptr && active->GetPointDisplayMode(item.name) == 0;
      case kDrawTargetLarge: return active != nullptr && active->GetPointDisplayMode(item.name) == 2;
      case kDontDrawTarget: return active != nullptr && active->GetPointDisplayMode(item.name) == 3;
      case kDrawForcePlatform: return active != nullptr && active->IsForcePlatformDrawn(item.name);
      default: return false;
    }
  };
  auto qmenu = std::make_unique<QMenu>(QString::fromStdString(menu.popup), this);
  AddMenuItems(*qmenu, menu.items, checked);
  return qmenu;
}

// The chosen action belongs to the menu, so the menu has to live until the command number has been
// read. Dismissing the menu gives null and runs nothing.
void CDataTreeDlg::ShowContextMenu(int32_t node, const QPoint& globalPosition) {
  std::unique_ptr<QMenu> menu = BuildContextMenu(node);
  if (menu == nullptr) return;
  QAction* chosen = menu->exec(globalPosition);
  if (chosen != nullptr) RunContextCommand(node, chosen->data().toInt());  // not the number rule: a Qt role's value
}

// Checks that the node's menu offers the command before doing anything, so callers can pass a
// number that did not come from a menu. True means the command was offered and run, not that it
// changed something.
bool CDataTreeDlg::RunContextCommand(int32_t node, int command) {
  const CRow* row = tree_.FindSelectedRow(node);
  if (!MenuOffers(ContextMenuOf(tree_.model.ContextMenuFor(node, row ? row->componentsUsed : -1)), command))
    return false;
  if (IsGraphCommand(command)) {
    RunGraphCommand(tree_.model, node, command);
    for (const std::string& name : tree_.model.highlightedEvents) kw::reports::SetGraphPanesEventHighlight(name, true);
    RenderImages();
    return true;
  }
  // Taken before the command runs. Comparing it afterwards shows whether the data table changed,
  // so the results of the editing functions below can be ignored.
  const uint64_t changes = g_pDataTable != nullptr ? g_pDataTable->ChangeCount : 0;
  switch (command) {
    case 32858: DeleteContextSignal(tree_, node); break;
    case 32972: case 32973: case 32974: case 32975: case 32976: case 33026: RenameContextSignal(tree_, node); break;
    case 32951: CopyContextFolder(tree_, node); break;
    case 32952: DeleteContextFolder(tree_, node); break;
    case 32953: RenameContextFolder(tree_, node); break;
    case kCopyEvent: CopyContextEvent(tree_, node); break;
    case kDeleteEvent: DeleteContextEvent(tree_, node); break;
    case kRenameEvent: RenameContextEvent(tree_, node); break;
    // A highlight leaves node texts and table alone, so it returns early with new icons and skips
    // the full redraw. The added flag switches the highlight on or off in the panes.
    case kHighlightEvent: {
      std::string name;
      bool added = false;
      if (ToggleEventHighlight(tree_.model, node, name, added)) kw::reports::SetGraphPanesEventHighlight(name, added);
      RenderImages();
      return true;
    }
    default:
      RunTreeMenuCommand(tree_, node, command);
      break;
  }
  // Must come before the graphs are rebuilt: GraphSelectedSignals ends in RenderImages, which
  // pairs items with nodes by index and so needs items made from the current nodes.
  Render();
  // A signal renamed or deleted, a folder changed: the graphs show it at once.
  if (g_pDataTable != nullptr && g_pDataTable->ChangeCount != changes) GraphSelectedSignals();
  return true;
}

// A floating dock keeps its size, and so does a docked one when the view has no height yet. The
// width is passed through unchanged.
void CDataTreeDlg::DockToViewHeight(int viewHeight) {
  if (isFloating() || viewHeight <= 0) return;
  resize(width(), viewHeight);
}

void CDataTreeDlg::Render() {
  {
    // Given back however the filling ends: a tree left half filled still answers and repaints.
    const kw::core::ScopedValue renderingNow(rendering_, true);
    // Declared after the rendering_ guard and therefore undone first, so painting is switched on
    // again while the handlers are still muted.
    const kw::core::AtScopeEnd repainted([this] { treeWidget_->setUpdatesEnabled(true); });
    treeWidget_->setUpdatesEnabled(false);
    // clear() deletes the items, which leaves the pointers in items_ dangling until the next line
    // drops them.
    treeWidget_->clear();
    items_.clear();
    const std::vector<TreeNode>& nodes = tree_.model.Nodes();
    items_.reserve(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i) {
      const TreeNode& node = nodes[i];
      // A parent must stand before its children in the node list. Node 5 with parent 2 finds
      // items_[2] already made, whereas a parent index of 5 or more would read past the end.
      QTreeWidgetItem* item = node.parent < 0 ? new QTreeWidgetItem(treeWidget_)
                                              : new QTreeWidgetItem(items_[static_cast<size_t>(node.parent)]);
      item->setText(0, QString::fromStdString(node.text));
      item->setData(0, kNodeRole, static_cast<int>(i));
      // With automatic tristate Qt would derive a parent's mark from its children; here the marks
      // come from the model alone.
      item->setFlags((item->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsAutoTristate);
      item->setCheckState(0, node.checked ? Qt::Checked : Qt::Unchecked);
      items_.push_back(item);
    }
    // A second pass, so that the children exist before their parent is opened. The expansion
    // signals this sends are ignored because rendering_ is set.
    for (size_t i = 0; i < nodes.size(); ++i) items_[i]->setExpanded(nodes[i].expanded);
    RenderImages();
  }
  if (metricViewer_->isVisible()) metricViewer_->FillValues();
}

void CDataTreeDlg::RenderImages() {
  const std::vector<TreeNode>& nodes = tree_.model.Nodes();
  // Setting the role and the icon sends itemChanged. When Render is the caller, the guard gives
  // back true, so Render's own protection lasts.
  const kw::core::ScopedValue renderingNow(rendering_, true);
  for (size_t i = 0; i < nodes.size() && i < items_.size(); ++i) {
    // An image of 25 is drawn as 20 and one of -1 as 0. The icon test below matters for image 0: a
    // fresh item has no role value, which also reads as 0, and would otherwise be skipped and stay
    // without an icon.
    const int image = std::clamp(nodes[i].image, 0, 20);
    // not the number rule: a Qt role's value
    if (items_[i]->data(0, kImageRole).toInt() == image && !items_[i]->icon(0).isNull()) continue;
    items_[i]->setData(0, kImageRole, image);
    items_[i]->setIcon(0, TreeIcons()[static_cast<size_t>(image)]);
  }
}

// A change that leaves the check mark equal to the model's was to some other role and is dropped.
void CDataTreeDlg::OnItemChanged(QTreeWidgetItem* item) {
  if (rendering_) return;
  const int32_t node = NodeOf(item);
  if (node < 0) return;
  const bool checked = item->checkState(0) == Qt::Checked;
  if (checked == tree_.model.Nodes()[static_cast<size_t>(node)].checked) return;
  // Tells the itemClicked handler, which Qt runs after the change, not to treat the same click as
  // one on the label.
  checkToggled_ = true;
  tree_.model.SetCheckRecursive(node, checked);
  // The whole subtree takes the item's state; changes made here are not handled again.
  const kw::core::ScopedValue renderingNow(rendering_, true);
  const std::vector<TreeNode>& nodes = tree_.model.Nodes();
  // Walks the whole list and not just the subtree; items whose mark already matches simply keep
  // it.
  for (size_t i = 0; i < nodes.size(); ++i)
    items_[i]->setCheckState(0, nodes[i].checked ? Qt::Checked : Qt::Unchecked);
}

void CDataTreeDlg::OnExpansion(QTreeWidgetItem* item, bool expanded) {
  if (rendering_) return;
  const int32_t node = NodeOf(item);
  const std::vector<std::string> path = tree_.model.PathTexts(node);
  if (path.empty()) return;
  // The key is the node's text plus its parent's. A path of A, B, C stores C under folder B; a
  // top-level node gets an empty folder. Since it holds texts and not indices, it still fits after
  // a refill renumbers the nodes.
  const std::string folder = path.size() >= 2 ? path[path.size() - 2] : std::string();
  tree_.model.SetExpandedNode(path.back(), folder, expanded);
}

}  // namespace kw::datatree::ui
