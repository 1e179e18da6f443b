// The Edit Report window: the report-item list beside the report view (item lines, page list,
// location fields and Delete), over the list model. While it lives it is the one item list and
// the source of the graphed series the normal-database script reads.
#pragma once

#include <QWidget>

#include "reports/items/report_item_list.h"

class QLineEdit;
class QListWidget;
class QTreeWidget;

namespace kw::reports::ui {

class CReportItemListWindow : public QWidget {
  Q_OBJECT
 public:
  explicit CReportItemListWindow(QWidget* parent = nullptr);
  ~CReportItemListWindow() override;

  items::CReportItemList& List() { return list_; }
  // Collects the items again and shows them.
  void Refresh();
  // Deletes the selected line's item or template.
  void OnDelete();

 private:
  void Show();

  items::CReportItemList list_;
  QTreeWidget* items_ = nullptr;
  QListWidget* pages_ = nullptr;
  QLineEdit* page_ = nullptr;
  QLineEdit* column_ = nullptr;
  QLineEdit* row_ = nullptr;
  items::CReportItemList* previousList_ = nullptr;
  IReportGraphSource* previousSource_ = nullptr;
};

}  // namespace kw::reports::ui
