// The categorised list box (headers with a plus or minus box over their items) and the tree
// with explorer-like multiple selection.
#pragma once

#include <QListWidget>
#include <QTreeWidget>

#include <functional>

#include "controls/category_list.h"

class CCatListBox : public QListWidget {
  Q_OBJECT
 public:
  explicit CCatListBox(bool sorted = false, QWidget* parent = nullptr);
  int32_t AddCategory(const char* name);
  int32_t AddItem(const char* category, const std::string& text);
  int32_t ExpandCategory(const std::string& category, bool expand);
  int32_t GetItemCheck(const std::string& category, int32_t position) const { return rows_.GetItemCheck(category, position); }
  int32_t SetItemCheck(const std::string& category, int32_t position, int32_t state);
  void RemoveAllCategories();
  // A click on the box of row (the header's plus or minus, an item's check box).
  void OnBoxClicked(int row);

  bool showCheckBoxes = false;
  const kw::controls::CategoryRows& Model() const { return rows_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void ShowRows();
  kw::controls::CategoryRows rows_;
};

class CMultiTree : public QTreeWidget {
  Q_OBJECT
 public:
  explicit CMultiTree(QWidget* parent = nullptr);
  int GetSelectedCount() const;
  QTreeWidgetItem* GetFirstSelectedItem() const;
  void ClearSelectionExcept(QTreeWidgetItem* keep);
  // Selects the visible items from first to second inclusive; clearOthers deselects the rest.
  void SelectRange(QTreeWidgetItem* first, QTreeWidgetItem* second, bool clearOthers);
  void SelectChildren(QTreeWidgetItem* parent, bool select, bool recursive);
  // Asked before an item's selection changes; false refuses the change.
  std::function<bool(QTreeWidgetItem* item, bool select)> selectionChanging;

 protected:
  QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index, const QEvent* event) const override;

 private:
  std::vector<QTreeWidgetItem*> VisibleItems() const;
};
