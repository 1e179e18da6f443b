/*
 * Lets the user edit a list of header and data pairs, working on a copy that reaches the caller
 * only on accept. exec loads the public dataTexts and headerTexts into columns_ and fills the
 * tree; the button handlers change columns_ first and then repeat the change in the tree; accept
 * copies the result back. Row i of the tree always stands for pair i of columns_, and the handlers
 * rely on this when they pass a row index to the list.
 */
#include "app/column_editor_dialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <utility>

namespace kw::app {

// The two vectors run in parallel, entry i of one belonging to entry i of the other, so every
// change must touch both.
void WorkspaceColumnList::Add(const std::string& header, const std::string& data) {
  headerTexts.push_back(header);
  dataTexts.push_back(data);
}

// Refuses an index out of range, including the -1 that SelectionMark gives for no selection;
// callers therefore pass it on untested.
bool WorkspaceColumnList::Modify(int index, const std::string& header, const std::string& data) {
  if (index < 0 || index >= Count()) return false;
  headerTexts[static_cast<size_t>(index)] = header;
  dataTexts[static_cast<size_t>(index)] = data;
  return true;
}

bool WorkspaceColumnList::Remove(int index) {
  if (index < 0 || index >= Count()) return false;
  headerTexts.erase(headerTexts.begin() + index);
  dataTexts.erase(dataTexts.begin() + index);
  return true;
}

// Only the sign of delta counts, so -5 also moves one place up. Returns the new index, or -1 when
// nothing moves: with three columns, index 2 moved down would be 3 and is refused.
int WorkspaceColumnList::Move(int index, int delta) {
  if (index < 0 || index >= Count() || delta == 0) return -1;
  const int other = delta < 0 ? index - 1 : index + 1;
  if (other < 0 || other >= Count()) return -1;
  std::swap(headerTexts[static_cast<size_t>(index)], headerTexts[static_cast<size_t>(other)]);
  std::swap(dataTexts[static_cast<size_t>(index)], dataTexts[static_cast<size_t>(other)]);
  return other;
}

}  // namespace kw::app

namespace {
QPushButton* MakeButton(QWidget* parent, int id, const char* text) {
  auto* button = new QPushButton(QString::fromUtf8(text), parent);
  button->setObjectName(QStringLiteral("IDC_%1").arg(id));
  // Qt makes push buttons in a dialog auto-default, and the one with focus would then take over
  // Enter. Turning it off leaves Enter to the button set as default.
  button->setAutoDefault(false);
  return button;
}
}  // namespace

CAddModifyWorkspaceColumnsDlg::CAddModifyWorkspaceColumnsDlg(QWidget* parent) : QDialog(parent) {
  setObjectName("IDD_376");
  setWindowTitle("Add/Modify Columns");

  list_ = new QTreeWidget(this);
  list_->setObjectName("IDC_1909");
  list_->setRootIsDecorated(false);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  // Dragging a header section changes only what is seen: columns 0 and 1 keep their numbers, so
  // WriteRow still puts each text in the right one.
  list_->header()->setSectionsMovable(true);

  auto* up = new QToolButton(this);
  up->setObjectName("IDC_1912_up");
  up->setArrowType(Qt::UpArrow);
  auto* down = new QToolButton(this);
  down->setObjectName("IDC_1912_down");
  down->setArrowType(Qt::DownArrow);
  auto* upDown = new QWidget(this);
  upDown->setObjectName("IDC_1912");
  auto* upDownLayout = new QVBoxLayout(upDown);
  upDownLayout->setContentsMargins(0, 0, 0, 0);
  upDownLayout->addWidget(up);
  upDownLayout->addWidget(down);
  up->setParent(upDown);
  down->setParent(upDown);

  dataEdit_ = new QLineEdit(this);
  dataEdit_->setObjectName("IDC_1746");
  headerEdit_ = new QLineEdit(this);
  headerEdit_->setObjectName("IDC_1911");

  auto* add = MakeButton(this, 1306, "Add Column");
  // Enter in either text box therefore adds a column instead of closing the dialog.
  add->setDefault(true);
  auto* modify = MakeButton(this, 1034, "Modify Selected");
  auto* remove = MakeButton(this, 1033, "Remove");
  auto* close = MakeButton(this, 1, "Close");

  auto* layout = new QVBoxLayout(this);
  auto* listRow = new QHBoxLayout;
  listRow->addWidget(list_);
  listRow->addWidget(upDown);
  layout->addLayout(listRow);
  layout->addWidget(new QLabel("Column Header", this));
  layout->addWidget(headerEdit_);
  layout->addWidget(new QLabel(
      "Data or Expression (e.g.; PARAMETER::SUBJECT::NAME or METRIC::PROCESSED::STEP_LENGTH)", this));
  layout->addWidget(dataEdit_);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {add, modify, remove, close}) buttons->addWidget(b);
  layout->addLayout(buttons);

  connect(add, &QPushButton::clicked, this, &CAddModifyWorkspaceColumnsDlg::OnAddColumn);
  connect(modify, &QPushButton::clicked, this, &CAddModifyWorkspaceColumnsDlg::OnModifySelected);
  connect(remove, &QPushButton::clicked, this, &CAddModifyWorkspaceColumnsDlg::OnRemove);
  // Close keeps the edits, as it runs accept. Leaving by Escape rejects the dialog, and the
  // caller's lists stay as they were.
  connect(close, &QPushButton::clicked, this, &CAddModifyWorkspaceColumnsDlg::accept);
  connect(up, &QToolButton::clicked, this, [this] { OnUpDown(-1); });
  connect(down, &QToolButton::clicked, this, [this] { OnUpDown(1); });
  connect(list_, &QTreeWidget::itemClicked, this, [this] { OnListClicked(); });
}

// The working copy and the rows are set up here, so the dialog has to be opened with exec. The
// caller's two lists must be equally long, since each row reads both at the same index.
int CAddModifyWorkspaceColumnsDlg::exec() {
  columns_.dataTexts = dataTexts;
  columns_.headerTexts = headerTexts;
  FillList();
  return QDialog::exec();
}

void CAddModifyWorkspaceColumnsDlg::accept() {
  dataTexts = columns_.dataTexts;
  headerTexts = columns_.headerTexts;
  QDialog::accept();
}

void CAddModifyWorkspaceColumnsDlg::FillList() {
  list_->clear();
  list_->setColumnCount(2);
  list_->setHeaderLabels({"Header", "Data / Expression"});
  list_->setColumnWidth(0, 200);
  list_->setColumnWidth(1, 200);
  for (int i = 0; i < columns_.Count(); ++i) {
    // The constructor appends the item to the tree, which owns it; that makes it row i, where
    // WriteRow looks for it.
    new QTreeWidgetItem(list_);
    WriteRow(i);
  }
}

void CAddModifyWorkspaceColumnsDlg::WriteRow(int index) {
  QTreeWidgetItem* item = list_->topLevelItem(index);
  if (!item) return;
  item->setText(0, QString::fromStdString(columns_.headerTexts[static_cast<size_t>(index)]));
  item->setText(1, QString::fromStdString(columns_.dataTexts[static_cast<size_t>(index)]));
}

// Single selection means the first selected item is the only one.
int CAddModifyWorkspaceColumnsDlg::SelectionMark() const {
  const auto selected = list_->selectedItems();
  return selected.isEmpty() ? -1 : list_->indexOfTopLevelItem(selected.front());
}

// An index without a row just clears the selection.
void CAddModifyWorkspaceColumnsDlg::SelectOnly(int index) {
  QTreeWidgetItem* item = list_->topLevelItem(index);
  list_->clearSelection();
  if (!item) return;
  list_->setCurrentItem(item);
  item->setSelected(true);
  list_->scrollToItem(item);
}

void CAddModifyWorkspaceColumnsDlg::OnAddColumn() {
  columns_.Add(headerEdit_->text().toStdString(), dataEdit_->text().toStdString());
  new QTreeWidgetItem(list_);
  // The new pair and the new row are both last in their lists, so they share this index. Empty
  // texts are accepted as they are.
  WriteRow(columns_.Count() - 1);
}

void CAddModifyWorkspaceColumnsDlg::OnModifySelected() {
  const int index = SelectionMark();
  if (columns_.Modify(index, headerEdit_->text().toStdString(), dataEdit_->text().toStdString())) WriteRow(index);
}

void CAddModifyWorkspaceColumnsDlg::OnRemove() {
  const int index = SelectionMark();
  // takeTopLevelItem hands the item over to the caller, so it is deleted here. A refused index
  // leaves the tree untouched.
  if (columns_.Remove(index)) delete list_->takeTopLevelItem(index);
}

void CAddModifyWorkspaceColumnsDlg::OnUpDown(int delta) {
  const int index = SelectionMark();
  const int moved = columns_.Move(index, delta);
  if (moved < 0) return;
  // Both swapped rows are rewritten in place. With B selected in A, B, C, moving up gives index 1
  // and moved 0, and the rows become B, A, C.
  WriteRow(index);
  WriteRow(moved);
  // The selection follows the column, so repeated clicks carry the same one further.
  SelectOnly(moved);
}

// Runs on mouse clicks only: a row selected by SelectOnly after a move does not overwrite what is
// typed in the boxes.
void CAddModifyWorkspaceColumnsDlg::OnListClicked() {
  const int index = SelectionMark();
  if (index < 0 || index >= columns_.Count()) return;
  headerEdit_->setText(QString::fromStdString(columns_.headerTexts[static_cast<size_t>(index)]));
  dataEdit_->setText(QString::fromStdString(columns_.dataTexts[static_cast<size_t>(index)]));
}
