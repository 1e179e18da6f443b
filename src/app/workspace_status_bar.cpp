/*
 * Shows the workspace as a table of motion files and models, with optional data columns and one
 * column for each file tag, and lists scripts that can be run. FillTable takes a fresh status from
 * the document, builds rows_, and fills the table from a sorted list. Each cell stores its row's
 * record, an index into rows_, so RowAt can lead a click back to its data whatever the sort order.
 * Clicks change the document first and then refill the table. While such a change runs, busy_
 * turns nested refills away.
 */
#include "app/workspace_status_bar.h"

#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>
#include <optional>

#include "core/scoped_value.h"
#include "app/column_editor_dialog.h"
#include "app/drawn_icons.h"
#include "app/frame_document.h"
#include "controls/object_names.h"
#include "controls/qt_text.h"
#include "pipeline/script_lists.h"
#include "platform/user_interface.h"

using namespace kw::app;
using kw::controls::ControlName;
using kw::controls::DialogName;

namespace {
// Returns the widget it was given with its type kept, so a control can be created, named and
// stored in one expression.
template <typename T>
T* NamedStatusControl(T* widget, int id) {
  widget->setObjectName(Q(ControlName(id)));
  return widget;
}
// The item role that holds a row's record, which RowAt reads back as an index into rows_.
constexpr int kRecordRole = Qt::UserRole + 1;
}  // namespace

CWorkspaceStatusDlgBar::CWorkspaceStatusDlgBar(QWidget* parent) : QWidget(parent) {
  setObjectName(Q(DialogName(319)));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel("Report Pages :", this));
  pages_ = NamedStatusControl(new QLabel("0", this), 1653);
  top->addWidget(pages_);
  top->addStretch();
  auto* columns = NamedStatusControl(new QPushButton("Modify Data Columns", this), 1907);
  top->addWidget(columns);
  addTag_ = NamedStatusControl(new QPushButton("Add New File Tag", this), 1652);
  addTag_->hide();
  top->addWidget(addTag_);
  layout->addLayout(top);
  connect(columns, &QPushButton::clicked, this, [this] { OnModifyDataColumns(); });
  connect(addTag_, &QPushButton::clicked, this, [this] { OnAddNewFileTag(); });
  table_ = NamedStatusControl(new QTableWidget(this), 1665);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->verticalHeader()->hide();
  table_->setShowGrid(true);
  layout->addWidget(table_, 1);
  scriptsGroup_ = NamedStatusControl(new QGroupBox("Pipeline Processes / Wizards", this), 1997);
  auto* scriptsLayout = new QVBoxLayout(scriptsGroup_);
  scripts_ = NamedStatusControl(new QListWidget(scriptsGroup_), 1660);
  // The list sorts by the shown name, so a row number says nothing about the order in which
  // StatusScripts returned the scripts.
  scripts_->setSortingEnabled(true);
  scriptsLayout->addWidget(scripts_);
  execute_ = NamedStatusControl(new QPushButton("Execute", scriptsGroup_), 1659);
  scriptsLayout->addWidget(execute_);
  layout->addWidget(scriptsGroup_);
  scriptsGroup_->hide();
  connect(execute_, &QPushButton::clicked, this, [this] { OnExecute(); });
  connect(scripts_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    // OnExecute reads the current item, so the double-clicked one has to be made current first.
    scripts_->setCurrentItem(item);
    OnExecute();
  });
  connect(table_, &QTableWidget::cellClicked, this, [this](int r, int c) { OnClickTable(r, c); });
  connect(table_, &QTableWidget::cellDoubleClicked, this, [this](int r, int c) { OnDblclkTable(r, c); });
  connect(table_->horizontalHeader(), &QHeaderView::sectionClicked, this,
          [this](int c) { OnHeaderItemClick(c); });
}

void CWorkspaceStatusDlgBar::UpdateStatus() {
  // OnClickTable sets busy_ while it changes the document, and refills the table itself
  // afterwards.
  if (busy_) return;
  addTag_->hide();
  execute_->hide();
  scripts_->hide();
  scriptsGroup_->hide();
  pages_->setText(QString::number(document_ ? document_->ReportPageCount() : 0));
  FillTable();
  FillScriptsList();
  update();
}

void CWorkspaceStatusDlgBar::FillScriptsList() {
  // The folder is kept because the items store only file names. OnExecute joins the two, so both
  // must come from the same fill.
  scriptsFolder_ = ScriptsAndWizardsFolder();
  scripts_->clear();
  for (const StatusScript& script : StatusScripts(scriptsFolder_)) {
    auto* item = new QListWidgetItem(Q(script.name));
    item->setData(Qt::UserRole, Q(script.fileName));
    scripts_->addItem(item);
  }
}

void CWorkspaceStatusDlgBar::SetDataColumns(std::vector<std::string> expressions,
                                            std::vector<std::string> titles) {
  // Keeps one title for each expression: three expressions with one title get two empty titles,
  // and surplus titles are dropped. FillTable makes its headings from the titles, so unequal lists
  // would shift the tag columns. The table itself is not refilled here.
  titles.resize(expressions.size());
  dataExpressions_ = std::move(expressions);
  dataTitles_ = std::move(titles);
}

void CWorkspaceStatusDlgBar::OnModifyDataColumns() {
  CAddModifyWorkspaceColumnsDlg dialog(this);
  dialog.dataTexts = dataExpressions_;
  dialog.headerTexts = dataTitles_;
  // The dialog works on copies, so cancelling leaves the columns unchanged.
  if (dialog.exec() != QDialog::Accepted) return;
  SetDataColumns(dialog.dataTexts, dialog.headerTexts);
  FillTable();
}

void CWorkspaceStatusDlgBar::OnExecute() {
  QListWidgetItem* item = scripts_->currentItem();
  if (item == nullptr || document_ == nullptr) return;
  document_->RunScriptFileInWorkshop(
      StatusScriptPath(scriptsFolder_, item->data(Qt::UserRole).toString().toStdString()));
}

// Adds a tag column to the table in place, without a refill. The document is not told here; it
// first hears of the tag when OnClickTable passes it to ToggleTag. FillTable takes tags_ afresh
// from the document.
void CWorkspaceStatusDlgBar::OnAddNewFileTag() {
  std::optional<std::string> tag =
      kw::platform::UserInterface().PromptText("Add New File Tag", "Enter the new file tag :", "");
  if (!tag) return;
  const int position = InsertStatusTag(tags_, *tag);
  // A negative position means that the tag was not inserted, so rows and table stay as they are.
  if (position < 0) return;
  // Opens the same position in the rows' tag bits, so that tagBits[t] still belongs to tags_[t].
  InsertStatusTagBit(rows_, position);
  // With FirstTag() at 6, a tag inserted at position 1 gets column 7, and the columns from there
  // on move right.
  const int column = Columns().FirstTag() + position;
  table_->insertColumn(column);
  table_->setHorizontalHeaderItem(column, new QTableWidgetItem(Q(*tag)));
  table_->setColumnWidth(column, StatusNewTagWidth(*tag));
  for (int r = 0; r < table_->rowCount(); ++r)
    if (const StatusRow* row = RowAt(r)) SetTagCell(r, column, *row, false);
}

// A row without a file gets an empty cell with no icon, but still the record and colour of its
// row.
void CWorkspaceStatusDlgBar::SetTagCell(int tableRow, int column, const StatusRow& row, bool carried) {
  auto* item = new QTableWidgetItem(row.hasFile ? (carried ? "x" : "-") : "");
  item->setData(kRecordRole, row.record);
  item->setBackground(QColor(row.colour.red, row.colour.green, row.colour.blue));
  item->setTextAlignment(Qt::AlignCenter);
  if (row.hasFile) item->setIcon(StatusTableIcon(carried ? 5 : 4));
  table_->setItem(tableRow, column, item);
}

void CWorkspaceStatusDlgBar::FillTable() {
  if (busy_) return;
  // Without a document an empty status is used, so the old contents are still cleared away.
  StatusInput input = document_ ? document_->WorkspaceStatus() : StatusInput{};
  input.longFilenames = longFilenames;
  rows_ = BuildStatusRows(input, sortColumn_);
  tags_ = input.tags;
  // The evaluator dereferences document_, so it is passed only when there is one.
  if (document_) {
    ComputeDataColumns(
        rows_, dataExpressions_,
        [this](const std::string& file, const std::string& model, const std::string& expression) {
          return document_->EvaluateDataColumn(file, model, expression);
        });
  } else {
    ComputeDataColumns(rows_, dataExpressions_, nullptr);
  }
  const StatusColumnLayout columns = Columns();
  std::vector<StatusRow> shown =
      SortStatusRows(rows_, sortColumn_, descending_, longFilenames, columns.dataColumns);
  table_->setUpdatesEnabled(false);
  // Removes items and headings but keeps the table's dimensions, so the column and row counts are
  // set again below.
  table_->clear();
  QStringList headings = {"Motion Files", "Models/Calibration Files", "KWO Workspace", "Active"};
  for (const std::string& title : dataTitles_) headings << Q(title);
  for (const std::string& tag : tags_) headings << Q(tag);
  // Four fixed columns come first, then data, then tags: two data columns and three tags make
  // nine.
  table_->setColumnCount(headings.size());
  table_->setHorizontalHeaderLabels(headings);
  table_->setRowCount(static_cast<int>(shown.size()));
  for (int c = 0; c < 3; ++c) table_->setColumnWidth(c, 200);
  table_->setColumnWidth(kStatusActiveColumn, 74);
  for (int d = 0; d < columns.dataColumns; ++d)
    table_->setColumnWidth(4 + d, StatusTitleWidth(dataTitles_[static_cast<size_t>(d)]));
  for (int t = 0; t < static_cast<int>(tags_.size()); ++t)
    table_->setColumnWidth(columns.FirstTag() + t, StatusTitleWidth(tags_[static_cast<size_t>(t)]));
  QHeaderView* header = table_->horizontalHeader();
  // Moves only the visual place: the workspace column comes first and the model column second,
  // while cells and click handlers keep the logical numbers. visualIndex is asked each time
  // because an earlier fill has already moved the sections.
  header->moveSection(header->visualIndex(kStatusWorkspaceColumn), 0);
  header->moveSection(header->visualIndex(kStatusModelColumn), 1);
  header->setSortIndicatorShown(true);
  header->setSortIndicator(sortColumn_, descending_ ? Qt::DescendingOrder : Qt::AscendingOrder);
  for (int r = 0; r < static_cast<int>(shown.size()); ++r) {
    const StatusRow& row = shown[r];
    const QColor background(row.colour.red, row.colour.green, row.colour.blue);
    // Gives the cell its row's record and colour. The record matters most in column 0, the one
    // RowAt reads.
    auto cell = [&](int column, const std::string& text) {
      auto* item = new QTableWidgetItem(Q(text));
      item->setData(kRecordRole, row.record);
      item->setBackground(background);
      table_->setItem(r, column, item);
      return item;
    };
    QTableWidgetItem* file = cell(kStatusFileColumn, row.fileText);
    if (row.record != 0) file->setIcon(StatusTableIcon(row.image));
    cell(kStatusModelColumn, row.modelText);
    QTableWidgetItem* workspace = cell(kStatusWorkspaceColumn, row.workspaceText);
    if (row.record == 0 && (sortColumn_ == kStatusModelColumn || sortColumn_ == kStatusWorkspaceColumn))
      workspace->setIcon(StatusTableIcon(6));
    QTableWidgetItem* active = cell(kStatusActiveColumn, row.hasFile ? (row.selected ? "Yes" : "No") : "");
    active->setTextAlignment(Qt::AlignCenter);
    if (row.hasFile) active->setIcon(StatusTableIcon(row.selected ? 9 : 8));
    for (int d = 0; d < columns.dataColumns; ++d)
      cell(4 + d, static_cast<size_t>(d) < row.dataTexts.size() ? row.dataTexts[static_cast<size_t>(d)] : "");
    // A row with fewer bits than there are tags counts as not carrying the remaining ones.
    for (size_t t = 0; t < tags_.size(); ++t)
      SetTagCell(r, columns.FirstTag() + static_cast<int>(t), row, t < row.tagBits.size() && row.tagBits[t]);
  }
  table_->setUpdatesEnabled(true);
}

// Returns null for a missing item or a record outside rows_. The pointer goes straight into rows_,
// so it must not be used after a refill.
const StatusRow* CWorkspaceStatusDlgBar::RowAt(int tableRow) const {
  QTableWidgetItem* item = table_->item(tableRow, 0);
  if (!item) return nullptr;
  const int record = item->data(kRecordRole).toInt();  // not the number rule: a Qt role's value
  return record >= 0 && record < static_cast<int>(rows_.size()) ? &rows_[static_cast<size_t>(record)]
                                                                : nullptr;
}

void CWorkspaceStatusDlgBar::OnClickTable(int tableRow, int column) {
  const StatusRow* row = RowAt(tableRow);
  if (!row) return;
  {
    // Holds busy_ for this block only, so a call back into UpdateStatus or FillTable returns at
    // once and row stays valid.
    const kw::core::ScopedValue busyNow(busy_, true);
    const std::string path = row->fileFullPath;
    if (column == kStatusActiveColumn) {
      if (document_) document_->ToggleSelected(path);
      if (refreshFileBar) refreshFileBar();
    } else if (const int tag = column - Columns().FirstTag();
               tag >= 0 && row->hasFile && tag < static_cast<int>(tags_.size())) {
      // With FirstTag() at 6, a click in column 7 toggles tag 1. Columns before the first tag give
      // a negative number and toggle nothing.
      if (document_) document_->ToggleTag(path, tags_[static_cast<size_t>(tag)]);
      if (refreshFileBar) refreshFileBar();
    }
  }
  // Must come after the block: while busy_ is still set, FillTable would return without doing
  // anything.
  FillTable();
  // Scrolls to the row below the clicked one, so the next row is in view too. The last row is the
  // limit: in a table of 10, clicking row 9 gives min(10, 9), which is 9.
  table_->scrollToItem(table_->item(std::min(tableRow + 1, table_->rowCount() - 1), 0));
}

void CWorkspaceStatusDlgBar::OnDblclkTable(int tableRow, int column) {
  const StatusRow* row = RowAt(tableRow);
  if (!row) return;
  if (column == kStatusFileColumn && (row->hasFile || row->record == 0)) {
    // Copied before the calls below, because busy_ is not set here and a refill during them would
    // replace the rows that row points into.
    const std::string selection = row->fileFullPath;
    if (switchToMode) switchToMode(1);
    if (document_) document_->SetSelection(selection);
    if (refreshFileBar) refreshFileBar();
  } else if (column == kStatusModelColumn && !row->modelName.empty()) {
    if (document_) document_->SetSelection("ALL_FILES");
    if (switchToMode) switchToMode(2);
  }
}

void CWorkspaceStatusDlgBar::OnHeaderItemClick(int column) {
  // Clicking the sorted column again flips the direction, and another column starts ascending. The
  // comparison needs the old sortColumn_, so that is updated afterwards.
  descending_ = column == sortColumn_ ? !descending_ : false;
  sortColumn_ = column;
  FillTable();
}
