/*
 * Edits the cells of an exported metric table: a list shows the cells, and the boxes below it hold
 * one cell being worked on. Input flows from the controls into editor_.current through
 * ReadCellControls, and from there editor_ adds to or changes the cells. The list is then rebuilt
 * from values_.cells, so values_ and editor_ must refer to the same data. List row and cell index
 * are the same number throughout, with -1 for no selection.
 */
#include "dialogs/metric_table_dialog.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>

#include "controls/qt_text.h"
#include "dialogs/command_form.h"
#include "dialogs/dialog_template.h"
#include "dialogs/model_dialog.h"
#include "dialogs/signal_picker_boxes.h"
#include "exporters/signal_pickers.h"

namespace {

using kw::exporters::CExportTableCell;



}  // namespace

// Creates and connects the controls only; their contents are filled in by OnInitDialog at first
// show.
CExportXMLMetricsDlg::CExportXMLMetricsDlg(kw::exporters::MetricTableDialogValues& values, QWidget* parent)
    : QDialog(parent), values_(values), editor_(values) {
  setObjectName(DialogObjectName(485));
  setWindowTitle("Dialog");
  const DialogTemplateLayout layout(*this, 471, 345);
  auto label = [&](int id, int x, int y, int w, int h, const char* text) {
    auto* control = new QLabel(text, this);
    layout.Place(*control, id, x, y, w, h);
  };
  auto group = [&](int x, int y, int w, int h, const char* text) {
    auto* control = new QGroupBox(text, this);
    layout.Place(*control, kStaticControlId, x, y, w, h);
    // A group box created after other controls would lie on top of those it overlaps, so it is
    // moved to the bottom of the stack.
    control->lower();
  };
  auto edit = [&](int id, int x, int y, int w, int h) {
    auto* control = new QLineEdit(this);
    layout.Place(*control, id, x, y, w, h);
    return control;
  };
  auto combo = [&](int id, int x, int y, int w, int h) {
    auto* control = new QComboBox(this);
    control->setEditable(true);
    // Typed text is accepted, but pressing Enter does not add it to the list.
    control->setInsertPolicy(QComboBox::NoInsert);
    layout.Place(*control, id, x, y, w, h);
    return control;
  };
  auto button = [&](int id, int x, int y, int w, int h, const char* text) {
    auto* control = new QPushButton(text, this);
    // Push buttons in a QDialog are auto-default unless told otherwise and could take over the
    // Enter key. Switching this off leaves OK as the default button.
    control->setAutoDefault(false);
    layout.Place(*control, id, x, y, w, h);
    return control;
  };
  label(kStaticControlId, 7, 5, 71, 8, "Exported Ascii File");
  file_ = edit(1447, 7, 18, 378, 14);
  browse_ = button(1227, 389, 18, 50, 14, "Browse");
  cells_ = new QTreeWidget(this);
  cells_->setRootIsDecorated(false);
  cells_->setSelectionBehavior(QAbstractItemView::SelectRows);
  cells_->setSelectionMode(QAbstractItemView::SingleSelection);
  layout.Place(*cells_, 1449, 7, 38, 425, 71);
  move_ = new QSpinBox(this);
  // The resting value 0 lies between the two steps, so either arrow always has a value to move to.
  move_->setRange(-1, 1);
  move_->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
  layout.Place(*move_, 1454, 433, 38, 11, 71);
  group(7, 113, 444, 29, "Table Name");
  tableName_ = edit(1452, 15, 125, 192, 12);
  group(7, 148, 444, 149, "Cell Properties");
  label(kStaticControlId, 17, 162, 45, 8, "Signal Owner");
  owner_ = combo(1170, 15, 173, 192, 247);
  label(kStaticControlId, 15, 188, 45, 8, "Signal Type");
  type_ = combo(5316, 15, 199, 192, 247);
  label(kStaticControlId, 15, 214, 66, 8, "Signal Folder");
  folder_ = combo(5317, 15, 225, 192, 282);
  label(kStaticControlId, 15, 240, 40, 8, "Signal Name");
  name_ = combo(5321, 15, 251, 192, 336);
  label(2187, 15, 266, 60, 8, "Component");
  component_ = edit(5323, 15, 277, 192, 12);
  label(kStaticControlId, 244, 161, 45, 8, "Row");
  row_ = edit(1448, 241, 172, 157, 12);
  label(kStaticControlId, 244, 189, 45, 8, "Column");
  column_ = edit(1450, 241, 199, 157, 12);
  label(kStaticControlId, 244, 215, 45, 8, "Legend Text");
  legend_ = edit(1451, 241, 226, 157, 12);
  add_ = button(1306, 53, 304, 105, 14, "Add a New Signal");
  modify_ = button(1033, 181, 304, 105, 14, "Modify Selected");
  delete_ = button(1194, 307, 304, 105, 14, "Delete Selected");
  ok_ = button(1, 205, 324, 50, 14, "OK");
  ok_->setDefault(true);
  cancel_ = button(2, 414, 324, 50, 14, "Cancel");

  connect(ok_, &QPushButton::clicked, this, &CExportXMLMetricsDlg::OnOK);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  // The three picker boxes use activated, which fires for user choices only, so refilling them
  // from code does not call the handlers again.
  connect(type_, &QComboBox::activated, this, &CExportXMLMetricsDlg::OnSignalTypeChanged);
  connect(folder_, &QComboBox::activated, this, &CExportXMLMetricsDlg::OnSignalFolderChanged);
  connect(name_, &QComboBox::activated, this, &CExportXMLMetricsDlg::OnSignalNameChanged);
  connect(add_, &QPushButton::clicked, this, &CExportXMLMetricsDlg::OnAddCell);
  connect(cells_, &QTreeWidget::itemClicked, this, &CExportXMLMetricsDlg::OnCellListClick);
  connect(modify_, &QPushButton::clicked, this, &CExportXMLMetricsDlg::OnModifyCell);
  connect(delete_, &QPushButton::clicked, this, &CExportXMLMetricsDlg::OnDeleteCell);
  // The up-down control only reports a step: it returns to 0 after each one.
  connect(move_, &QSpinBox::valueChanged, this, [this](int step) {
    if (step == 0) return;
    OnMoveCell(step);
    // Signals are blocked while the value goes back, so the reset is not reported as another
    // change. Without the reset a second step in the same direction would already be at the limit
    // and report nothing.
    const QSignalBlocker block(move_);
    move_->setValue(0);
  });
}

// A dialog can be shown more than once, and the flag keeps later shows from wiping what has been
// entered.
void CExportXMLMetricsDlg::showEvent(QShowEvent* event) {
  if (!initialised_) OnInitDialog();
  QDialog::showEvent(event);
}

void CExportXMLMetricsDlg::OnInitDialog() {
  initialised_ = true;
  tableName_->setText(Q(values_.tableName));
  cells_->setColumnCount(8);
  cells_->setHeaderLabels({"Row", "Column", "Legend", "Owner", "Type", "Folder", "Name", "Component"});
  const int widths[] = {38, 38, 128, 68, 68, 128, 128, 38};
  for (int i = 0; i < 8; ++i) cells_->setColumnWidth(i, widths[i]);
  // Owner, placement, legend and values start out empty. The signal type, folder, name and
  // component of editor_.current are not cleared and appear in the boxes.
  editor_.current.owner.clear();
  editor_.current.row.clear();
  editor_.current.column.clear();
  editor_.current.legend.clear();
  editor_.current.values.clear();
  FillCellControls();
  RefreshCellList();
}

void CExportXMLMetricsDlg::FillCellControls() {
  FillOwnerChoices();
  ShowSignal(true);
}

void CExportXMLMetricsDlg::FillOwnerChoices() { kw::dialogs::ShowOwnerChoices(*owner_, editor_.current.owner); }

// Shows the signal of editor_.current. A complete refill passes true for withType, while the
// handlers of the three boxes pass false, as the type is not what needs refreshing there.
void CExportXMLMetricsDlg::ShowSignal(bool withType) {
  const CExportTableCell& cell = editor_.current;
  kw::dialogs::ShowSignalPicker({type_, folder_, name_, component_}, withType, cell.signalType, cell.folder, cell.name,
                                cell.component);
}

// Row, column and legend are blanked when no cell is marked, instead of showing leftovers from
// editor_.current.
void CExportXMLMetricsDlg::ShowCellPlacement(bool marked) {
  row_->setText(marked ? Q(editor_.current.row) : QString());
  column_->setText(marked ? Q(editor_.current.column) : QString());
  legend_->setText(marked ? Q(editor_.current.legend) : QString());
}

void CExportXMLMetricsDlg::OnSignalTypeChanged() {
  // Typed text without a list selection has index -1 and is ignored here; ReadCellControls picks
  // it up later. The folder and name handlers also require a selection in the boxes before them.
  if (type_->currentIndex() < 0) return;
  editor_.ChooseType(StdText(*type_));
  ShowSignal(false);
}

void CExportXMLMetricsDlg::OnSignalFolderChanged() {
  if (type_->currentIndex() < 0 || folder_->currentIndex() < 0) return;
  editor_.ChooseFolder(StdText(*folder_));
  ShowSignal(false);
}

void CExportXMLMetricsDlg::OnSignalNameChanged() {
  if (type_->currentIndex() < 0 || folder_->currentIndex() < 0 || name_->currentIndex() < 0) return;
  editor_.ChooseName(StdText(*name_));
  ShowSignal(false);
}

// Fills editor_.current only. No cell in the list changes until AddCell or ModifyCell is called,
// so this must run before either of them.
void CExportXMLMetricsDlg::ReadCellControls() {
  editor_.current.owner = StdText(*owner_);
  editor_.current.signalType = StdText(*type_);
  editor_.current.folder = StdText(*folder_);
  editor_.current.name = StdText(*name_);
  editor_.current.component = StdText(*component_);
  editor_.current.row = StdText(*row_);
  editor_.current.column = StdText(*column_);
  editor_.current.legend = StdText(*legend_);
}

void CExportXMLMetricsDlg::OnAddCell() {
  ReadCellControls();
  editor_.AddCell();
  RefreshCellList();
}

int CExportXMLMetricsDlg::SelectionMark() const {
  QTreeWidgetItem* item = cells_->currentItem();
  return item != nullptr ? cells_->indexOfTopLevelItem(item) : -1;
}

// An index outside the list clears the selection.
void CExportXMLMetricsDlg::SetSelectionMark(int index) {
  cells_->setCurrentItem(index >= 0 && index < cells_->topLevelItemCount() ? cells_->topLevelItem(index) : nullptr);
}

void CExportXMLMetricsDlg::RefreshCellList() {
  // The selected row is remembered first, because clear removes the items and the selection with
  // them.
  const int mark = SelectionMark();
  cells_->clear();
  for (const CExportTableCell& cell : values_.cells) {
    QStringList texts;
    for (const std::string& text : kw::exporters::MetricTableEditor::RowTexts(cell)) texts << Q(text);
    new QTreeWidgetItem(cells_, texts);
  }
  // The same row number is selected again, not the same cell. After deleting row 0 of three, the
  // former second cell is selected; after deleting row 2, only rows 0 and 1 remain and nothing is
  // selected.
  if (mark >= 0 && mark < cells_->topLevelItemCount()) {
    QTreeWidgetItem* item = cells_->topLevelItem(mark);
    cells_->setCurrentItem(item);
    item->setSelected(true);
    cells_->scrollToItem(item);
  }
}

void CExportXMLMetricsDlg::OnCellListClick() {
  const int mark = SelectionMark();
  const bool marked = mark >= 0 && mark < static_cast<int>(values_.cells.size());
  if (marked) {
    // ShowCell comes first because the controls are filled from editor_.current. A click that
    // leaves no valid row skips this, so the signal boxes keep their contents and only the
    // placement is blanked.
    editor_.ShowCell(mark);
    FillCellControls();
  }
  ShowCellPlacement(marked);
}

void CExportXMLMetricsDlg::OnModifyCell() {
  ReadCellControls();
  // The index may be -1 when nothing is selected; the list is rebuilt only if the editor reports a
  // change.
  if (editor_.ModifyCell(SelectionMark())) RefreshCellList();
}

void CExportXMLMetricsDlg::OnDeleteCell() {
  const int mark = SelectionMark();
  if (!editor_.DeleteCell(mark)) return;
  RefreshCellList();
}

void CExportXMLMetricsDlg::OnMoveCell(int step) {
  const int mark = SelectionMark();
  if (!editor_.MoveCell(mark, step)) return;
  // The selection follows the cell before the list is rebuilt, since RefreshCellList restores
  // whichever row is selected when it starts. Moving row 2 by -1 selects row 1 in the old list,
  // and row 1 is selected again in the new one.
  SetSelectionMark(mark + (step < 0 ? -1 : 1));
  RefreshCellList();
}

void CExportXMLMetricsDlg::OnOK() {
  // The table name is not tracked while typing, so it is stored before the values are checked. If
  // they are not taken, the dialog stays open.
  values_.tableName = StdText(*tableName_);
  if (!kw::dialogs::EditedValuesTaken(this, values_)) return;
  accept();
}

namespace kw::dialogs {

bool EditMetricTable(kw::exporters::MetricTableDialogValues& values, QWidget* parent) {
  return EditModelWithDialog<CExportXMLMetricsDlg>(values, parent);
}

void InstallMetricTableDialog() { InstallModelDialog<CExportXMLMetricsDlg, kw::exporters::MetricTableDialogValues>(); }

}  // namespace kw::dialogs
