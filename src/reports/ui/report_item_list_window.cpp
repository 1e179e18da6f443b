/*
 * Shows the list model in a tree of item lines and a page list, and passes the user's selection,
 * location fields and deletions back to it. Refresh goes to the model, whose refilled callback is
 * Show, which rebuilds both widgets from the model's lines. The constructor registers the model as
 * the global item list and graph source, and the destructor hands both back.
 */
#include "reports/ui/report_item_list_window.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

#include "reports/report_item.h"

namespace kw::reports::ui {

CReportItemListWindow::CReportItemListWindow(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("EditReportWindow"));
  setWindowTitle(QStringLiteral("Edit Report"));
  auto* grid = new QGridLayout(this);
  items_ = new QTreeWidget(this);
  items_->setObjectName(QStringLiteral("ReportItems"));
  items_->setColumnCount(12);
  items_->setRootIsDecorated(false);
  items_->setHeaderLabels({"Page Col Row", "Type", "Name", "Kind", "Comp", "Files", "X Type", "X Name", "X Kind",
                           "X Comp", "Start", "End"});
  pages_ = new QListWidget(this);
  pages_->setObjectName(QStringLiteral("ReportPages"));
  page_ = new QLineEdit(this);
  page_->setObjectName(QStringLiteral("Page"));
  column_ = new QLineEdit(this);
  column_->setObjectName(QStringLiteral("Column"));
  row_ = new QLineEdit(this);
  row_->setObjectName(QStringLiteral("Row"));
  auto* remove = new QPushButton(QStringLiteral("Delete"), this);
  remove->setObjectName(QStringLiteral("Delete"));
  grid->addWidget(items_, 0, 0, 1, 7);
  grid->addWidget(new QLabel(QStringLiteral("Page"), this), 1, 0);
  grid->addWidget(page_, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("Column"), this), 1, 2);
  grid->addWidget(column_, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("Row"), this), 1, 4);
  grid->addWidget(row_, 1, 5);
  grid->addWidget(remove, 1, 6);
  grid->addWidget(pages_, 2, 0, 1, 7);
  connect(remove, &QPushButton::clicked, this, &CReportItemListWindow::OnDelete);
  // Keeps the model's selected line in step with the tree, -1 for none, and fills the location
  // fields from the item behind the line. Column and row are stored from 0 and shown from 1, so a
  // stored column 0 reads "1"; the page is shown as stored.
  connect(items_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current, QTreeWidgetItem*) {
    const int line = current == nullptr ? -1 : items_->indexOfTopLevelItem(current);
    list_.selectedLine = line;
    if (line < 0 || static_cast<size_t>(line) >= list_.rowMap.size()) return;
    const CInteractiveGraphViewItem& item =
        *list_.collected[static_cast<size_t>(list_.rowMap[static_cast<size_t>(line)].collected)].item;
    page_->setText(QString::number(item.page));
    column_->setText(QString::number(item.column + 1));
    row_->setText(QString::number(item.row + 1));
  });
  // Set before the first Refresh below, so that the first filling already reaches the widgets.
  list_.refilled = [this] { Show(); };
  previousList_ = items::SetReportItemList(&list_);
  previousSource_ = kw::document::SetReportGraphs(&list_);
  Refresh();
}

CReportItemListWindow::~CReportItemListWindow() {
  // Restores the earlier registration only while this window's model is still the registered one,
  // so a list registered later is not displaced.
  if (items::ReportItemList() == &list_) items::SetReportItemList(previousList_);
  if (&kw::document::ReportGraphs() == &list_) kw::document::SetReportGraphs(previousSource_);
}

void CReportItemListWindow::Refresh() { list_.Refresh(); }

void CReportItemListWindow::Show() {
  // Read before the tree is cleared, with its signals blocked: clearing would otherwise report
  // that no line is current, and the handler would set selectedLine to -1.
  const int32_t selected = list_.selectedLine;
  items_->blockSignals(true);
  items_->clear();
  for (const items::CReportItemList::Line& line : list_.lines) {
    QStringList texts;
    for (const std::string& text : line) texts << QString::fromStdString(text);
    items_->addTopLevelItem(new QTreeWidgetItem(texts));
  }
  if (selected >= 0 && selected < items_->topLevelItemCount()) items_->setCurrentItem(items_->topLevelItem(selected));
  items_->blockSignals(false);
  pages_->clear();
  for (const std::string& line : list_.pageLines) pages_->addItem(QString::fromStdString(line));
  if (list_.selectedPageLine >= 0) pages_->setCurrentRow(list_.selectedPageLine);
}

void CReportItemListWindow::OnDelete() {
  // The model takes the location from its own text fields, so they are copied before the deletion.
  list_.pageField = page_->text().toStdString();
  list_.columnField = column_->text().toStdString();
  list_.rowField = row_->text().toStdString();
  list_.DeleteSelectedItem();
  Show();
}

}  // namespace kw::reports::ui
