/*
 * Edits three parallel vectors (names, types, default values) through a list widget. exec fills
 * the list from the public fields, the button handlers change list and rowCount together, and
 * accept copies the cells back. Until OK the vectors stay as the caller set them, although
 * rowCount and the last* fields already follow each edit. The caller therefore reads the result
 * only after OK, and only the first rowCount entries.
 */
#include "pipeline/ui/multi_parameter_dialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "pipeline/ui/text_dialogs.h"
#include "platform/user_interface.h"

using kw::pipeline::ui::CInputNameTypeValue;

using kw::pipeline::ui::FromQt;
using kw::pipeline::ui::ToQt;

namespace {

// Logical column numbers, used for all cell access; the order on screen differs.
enum Column { kDefaultColumn = 0, kNameColumn = 1, kTypeColumn = 2 };

void SetUpRowInput(CInputNameTypeValue& input, const std::string& caption) {
  input.setWindowTitle(ToQt(caption));
  input.SetLabels("Name", "Data Type", "Default Value");
}

}  // namespace

CCommandCreateMultiGlobalParametersDlg::CCommandCreateMultiGlobalParametersDlg(QWidget* parent) : QDialog(parent) {
  setObjectName("349");
  setWindowTitle("Set pipeline parameters");
  auto* label = new QLabel(
      "Create pipeline parameters: Use plus sign '+' to separate list of multiple default options", this);
  list_ = new QTreeWidget(this);
  list_->setObjectName("1781");
  list_->setRootIsDecorated(false);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setColumnCount(3);
  list_->setHeaderLabels({"Default Value", "Parameter name", "Type"});
  list_->header()->setSectionsMovable(true);
  // moveSection takes visual positions. The logical numbers stay as they are, so cell texts are
  // still set and read through the Column values.
  list_->header()->moveSection(kDefaultColumn, kTypeColumn);  // shown as name, type, default
  list_->setColumnWidth(kDefaultColumn, 80);
  list_->setColumnWidth(kNameColumn, 100);
  list_->setColumnWidth(kTypeColumn, 60);
  auto* add = new QPushButton("Add new parameter", this);
  add->setObjectName("1306");
  modify_ = new QPushButton("Modify selected parameter", this);
  modify_->setObjectName("1033");
  delete_ = new QPushButton("Delete selected parameters", this);
  delete_->setObjectName("1194");
  connect(add, &QPushButton::clicked, this, &CCommandCreateMultiGlobalParametersDlg::OnAddParameter);
  connect(modify_, &QPushButton::clicked, this, &CCommandCreateMultiGlobalParametersDlg::OnModifyParameter);
  connect(delete_, &QPushButton::clicked, this, &CCommandCreateMultiGlobalParametersDlg::OnDeleteParameter);
  connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { OnDblClkList(); });
  // itemChanged is emitted for changes made by code as well as by the user, which is why the
  // methods that set cell texts block the list's signals first.
  connect(list_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
    if (column != kDefaultColumn || !item->isSelected()) return;
    const std::string text = FromQt(item->text(kDefaultColumn));
    OnEndLabelEditList(&text);
  });
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(add);
  buttons->addWidget(modify_);
  buttons->addWidget(delete_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
  layout->addWidget(list_);
  layout->addLayout(buttons);
  layout->addLayout(kw::pipeline::ui::OkCancelRow(this));
}

// The fields must be set before this call, since the list is built here and not in the
// constructor. Each run discards the rows of the one before.
int CCommandCreateMultiGlobalParametersDlg::exec() {
  Init();
  return QDialog::exec();
}

void CCommandCreateMultiGlobalParametersDlg::Init() {
  list_->clear();
  // A negative count gives an empty list.
  const int rows = std::max(0, rowCount);
  for (int i = 0; i < rows; ++i) {
    // A vector shorter than rowCount yields empty cells instead of a read past its end.
    auto at = [i](const std::vector<std::string>& v) { return i < static_cast<int>(v.size()) ? v[i] : std::string(); };
    AppendRow(at(names), at(types), at(defaultValues));
  }
  // Marks where accept stops overwriting entries and starts appending them.
  initialRowCount_ = rows;
}

void CCommandCreateMultiGlobalParametersDlg::AppendRow(const std::string& name, const std::string& type,
                                                       const std::string& value) {
  // Without the block, setting the default value would run the itemChanged handler for a row that
  // is still being filled.
  QSignalBlocker block(list_);
  auto* item = new QTreeWidgetItem(list_);
  // editItem opens an editor only on an item with this flag. The list has no edit triggers of its
  // own, so OnDblClkList is the way into in-place editing.
  item->setFlags(item->flags() | Qt::ItemIsEditable);
  item->setText(kDefaultColumn, ToQt(value));
  item->setText(kNameColumn, ToQt(name));
  item->setText(kTypeColumn, ToQt(type));
}

// The current item can be unselected, so both are checked; -1 means that there is no row to act
// on.
int CCommandCreateMultiGlobalParametersDlg::MarkedRow() const {
  QTreeWidgetItem* item = list_->currentItem();
  if (!item || !item->isSelected()) return -1;
  return list_->indexOfTopLevelItem(item);
}

void CCommandCreateMultiGlobalParametersDlg::OnAddParameter() {
  CInputNameTypeValue input(this);
  SetUpRowInput(input, "Enter new parameter");
  if (!kw::pipeline::ui::RunNameTypeValueInput(input)) return;
  lastName = input.Name();
  lastType = input.Type();
  lastDefaultValue = input.Value();
  AppendRow(lastName, lastType, lastDefaultValue);
  // Must follow each added row, because accept takes the number of rows to append from rowCount
  // and not from the list.
  ++rowCount;
}

void CCommandCreateMultiGlobalParametersDlg::OnModifyParameter() {
  const int row = MarkedRow();
  if (row < 0) return;
  QTreeWidgetItem* item = list_->topLevelItem(row);
  CInputNameTypeValue input(this);
  SetUpRowInput(input, "Enter New Value for " + FromQt(item->text(kNameColumn)));
  input.SetValues(FromQt(item->text(kNameColumn)), FromQt(item->text(kTypeColumn)), FromQt(item->text(kDefaultColumn)));
  if (!kw::pipeline::ui::RunNameTypeValueInput(input)) return;
  lastName = input.Name();
  lastType = input.Type();
  lastDefaultValue = input.Value();
  // Held to the end of the method, so that the new default value does not start the end-of-edit
  // handling.
  QSignalBlocker block(list_);
  item->setText(kNameColumn, ToQt(lastName));
  item->setText(kDefaultColumn, ToQt(lastDefaultValue));
  item->setText(kTypeColumn, ToQt(lastType));
}

void CCommandCreateMultiGlobalParametersDlg::OnDeleteParameter() {
  const int row = MarkedRow();
  if (row < 0) return;
  kw::platform::MessageBoxRequest box;
  box.text = "Are you sure you want to delete item " + FromQt(list_->topLevelItem(row)->text(kNameColumn));
  box.style = kw::platform::MB_YESNO | kw::platform::MB_ICONEXCLAMATION;
  if (kw::platform::UserInterface().ShowMessageBox(box) != kw::platform::IDYES) return;
  // takeTopLevelItem hands the item over to the caller, so it has to be deleted here.
  delete list_->takeTopLevelItem(row);
  // initialRowCount_ stays as it was, so accept still visits the slots of deleted rows.
  --rowCount;
}

void CCommandCreateMultiGlobalParametersDlg::OnDblClkList() {
  const int row = MarkedRow();
  if (row < 0) return;
  list_->setFocus();
  list_->editItem(list_->topLevelItem(row), kDefaultColumn);
}

// Reached through itemChanged after an in-place edit. Writing the text again under the signal
// block cannot call this method a second time, and the edited row stays current and selected.
void CCommandCreateMultiGlobalParametersDlg::OnEndLabelEditList(const std::string* text) {
  const int row = MarkedRow();
  if (!text || row < 0) return;
  QTreeWidgetItem* item = list_->topLevelItem(row);
  QSignalBlocker block(list_);
  item->setText(kDefaultColumn, ToQt(*text));
  list_->setCurrentItem(item);
  item->setSelected(true);
}

void CCommandCreateMultiGlobalParametersDlg::accept() {
  const int rows = list_->topLevelItemCount();
  // Rows past the end of the list read as empty text, which is what the slots of deleted rows
  // receive.
  auto cell = [this, rows](int row, int column) {
    return row < rows ? FromQt(list_->topLevelItem(row)->text(column)) : std::string();
  };
  auto setAt = [](std::vector<std::string>& v, int i, const std::string& text) {
    if (static_cast<int>(v.size()) <= i) v.resize(i + 1);
    v[i] = text;
  };
  // With 3 rows at the start and one deleted, slots 0 and 1 take the remaining rows, slot 2
  // becomes empty, and rowCount is 2.
  for (int i = 0; i < initialRowCount_; ++i) {
    setAt(names, i, cell(i, kNameColumn));
    setAt(defaultValues, i, cell(i, kDefaultColumn));
    setAt(types, i, cell(i, kTypeColumn));
  }
  // With 2 rows at the start and one added, row 2 is appended. It lands at index 2 as long as the
  // vectors came in no longer than the initial row count.
  for (int i = initialRowCount_; i < rowCount; ++i) {
    names.push_back(cell(i, kNameColumn));
    defaultValues.push_back(cell(i, kDefaultColumn));
    types.push_back(cell(i, kTypeColumn));
  }
  QDialog::accept();
}
