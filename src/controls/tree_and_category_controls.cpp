/*
 * The list box keeps its categories in a row model and rebuilds its widget items from that model
 * after a change, so a widget row number is also an index into the model's rows. The tree adds a
 * veto to the selection changes Qt derives from user input, and helpers that select, count and
 * clear. Most of those helpers walk the rows that expanded parents show, while SelectChildren
 * follows the parent-child links and so reaches collapsed branches too.
 */
#include "controls/tree_and_category_controls.h"

#include <QKeyEvent>
#include <QMouseEvent>

CCatListBox::CCatListBox(bool sorted, QWidget* parent) : QListWidget(parent), rows_(sorted) {}

// Adds exactly one widget item per model row, in the same order; OnBoxClicked and the double click
// rely on this match. The current row is kept by number, not by item, because clear() deletes the
// old items.
void CCatListBox::ShowRows() {
  const int current = currentRow();
  setUpdatesEnabled(false);
  clear();
  for (const kw::controls::CategoryRows::Row& row : rows_.Rows()) {
    auto* item = new QListWidgetItem(this);
    // A negative item index marks a category's header row; otherwise it is the position within the
    // category's items.
    if (row.item < 0) {
      item->setText(QString("%1 %2").arg(row.category->expanded ? "[-]" : "[+]",
                                         QString::fromStdString(row.category->name)));
      QFont bold = item->font();
      bold.setBold(true);
      item->setFont(bold);
    } else {
      const kw::controls::CatItem& entry = row.category->items[static_cast<size_t>(row.item)];
      item->setText("    " + QString::fromStdString(entry.text));
      // A check value other than 0 or 1 gives the item no check box.
      if (showCheckBoxes && (entry.check == 0 || entry.check == 1))
        item->setCheckState(entry.check ? Qt::Checked : Qt::Unchecked);
    }
  }
  // With row 7 current and 5 rows left, row 4 becomes current; an emptied list gives -1, which
  // means no current row.
  setCurrentRow(std::min(current, count() - 1));
  setUpdatesEnabled(true);
}

int32_t CCatListBox::AddCategory(const char* name) {
  int32_t result = rows_.AddCategory(name);
  ShowRows();
  return result;
}

int32_t CCatListBox::AddItem(const char* category, const std::string& text) {
  int32_t result = rows_.AddItem(category, text);
  ShowRows();
  return result;
}

int32_t CCatListBox::ExpandCategory(const std::string& category, bool expand) {
  int32_t result = rows_.ExpandCategory(category, expand);
  ShowRows();
  return result;
}

int32_t CCatListBox::SetItemCheck(const std::string& category, int32_t position, int32_t state) {
  int32_t result = rows_.SetItemCheck(category, position, state);
  ShowRows();
  return result;
}

void CCatListBox::RemoveAllCategories() {
  rows_.RemoveAll();
  clear();
}

void CCatListBox::OnBoxClicked(int row) {
  setCurrentRow(row);
  rows_.ClickBox(row, showCheckBoxes);
  ShowRows();
}

void CCatListBox::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Space && currentRow() >= 0) OnBoxClicked(currentRow());
  QListWidget::keyPressEvent(event);
}

void CCatListBox::mouseDoubleClickEvent(QMouseEvent* event) {
  const int row = indexAt(event->position().toPoint()).row();
  // indexAt gives row -1 for a click below the last row, so the row is tested before it indexes
  // the model. Only headers react to a double click here.
  if (row >= 0 && rows_.Rows()[static_cast<size_t>(row)].item < 0) OnBoxClicked(row);
  QListWidget::mouseDoubleClickEvent(event);
}

CMultiTree::CMultiTree(QWidget* parent) : QTreeWidget(parent) {
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setHeaderHidden(true);
  // Collapsing a node deselects its hidden descendants.
  connect(this, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) { SelectChildren(item, false, true); });
}

// Qt asks here which selection change an input event makes. The callback is consulted only when
// the item's state would really flip, and a refusal returns NoUpdate, which leaves the whole
// selection as it was, other items included. The setSelected calls of the methods below do not
// pass through here.
QItemSelectionModel::SelectionFlags CMultiTree::selectionCommand(const QModelIndex& index, const QEvent* event) const {
  QItemSelectionModel::SelectionFlags flags = QTreeWidget::selectionCommand(index, event);
  if (selectionChanging && index.isValid() && (flags & (QItemSelectionModel::Select | QItemSelectionModel::Toggle |
                                                        QItemSelectionModel::Deselect))) {
    QTreeWidgetItem* item = itemFromIndex(index);
    // Toggle carries no direction, so the new state is the opposite of the item's present one; the
    // other commands select unless Deselect is set.
    const bool select = (flags & QItemSelectionModel::Toggle) ? !item->isSelected()
                                                               : !(flags & QItemSelectionModel::Deselect);
    if (item->isSelected() != select && !selectionChanging(item, select)) return QItemSelectionModel::NoUpdate;
  }
  return flags;
}

std::vector<QTreeWidgetItem*> CMultiTree::VisibleItems() const {
  std::vector<QTreeWidgetItem*> items;
  // itemBelow steps in display order and skips the children of collapsed nodes; an empty tree has
  // no item 0 and gives an empty list.
  for (QTreeWidgetItem* item = topLevelItem(0); item; item = itemBelow(item)) items.push_back(item);
  return items;
}

int CMultiTree::GetSelectedCount() const {
  int count = 0;
  for (QTreeWidgetItem* item : VisibleItems())
    if (item->isSelected()) ++count;
  return count;
}

QTreeWidgetItem* CMultiTree::GetFirstSelectedItem() const {
  for (QTreeWidgetItem* item : VisibleItems())
    if (item->isSelected()) return item;
  return nullptr;
}

// A null keep matches no item, so every visible one is deselected.
void CMultiTree::ClearSelectionExcept(QTreeWidgetItem* keep) {
  for (QTreeWidgetItem* item : VisibleItems())
    if (item != keep) item->setSelected(false);
}

// The ends may come in either order: with rows A to D, first D and second B select B, C and D, and
// clearOthers deselects A. Both must be visible rows, as the range closes only when its second
// edge is met.
void CMultiTree::SelectRange(QTreeWidgetItem* first, QTreeWidgetItem* second, bool clearOthers) {
  bool inside = false;
  for (QTreeWidgetItem* item : VisibleItems()) {
    const bool edge = item == first || item == second;
    if (edge && !inside) {
      inside = true;
      item->setSelected(true);
      // A single item is both edges, so the range closes at once instead of running on to the last
      // row.
      if (first == second) inside = false;
      continue;
    }
    if (inside) {
      item->setSelected(true);
      if (edge) inside = false;
      continue;
    }
    if (clearOthers) item->setSelected(false);
  }
}

// The parent's own selection is left alone; without recursive only its direct children change.
void CMultiTree::SelectChildren(QTreeWidgetItem* parent, bool select, bool recursive) {
  for (int i = 0; i < parent->childCount(); ++i) {
    QTreeWidgetItem* child = parent->child(i);
    child->setSelected(select);
    if (recursive) SelectChildren(child, select, true);
  }
}
