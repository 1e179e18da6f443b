/*
 * Edits the settings of an ASCII export: the file, seven options and a table of signals, each
 * described by the controls below the table. The picker inside editor_ holds the signal being
 * described; choices in the combo boxes go to the picker first, and UpdateControls then redraws
 * the controls from it. Adding, modifying, deleting and moving go through editor_, after which the
 * table is rebuilt from values_.rows. Rows are tracked by index, since a rebuild destroys the
 * table's items. The file name and options are written back only on OK.
 */
#include "dialogs/output_signals_dialog.h"

#include <algorithm>
#include <functional>

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>

#include "controls/save_file_prompt.h"
#include "core/scoped_value.h"
#include "controls/qt_text.h"
#include "dialogs/command_form.h"
#include "dialogs/dialog_template.h"
#include "dialogs/model_dialog.h"
#include "dialogs/signal_picker_boxes.h"

using kw::exporters::OutputSignalsDialogValues;

namespace {

constexpr const char* kFilter =
    "ASCII Text File (*.txt *.p2d *.xml);;XML File (*.xml);;P2D File (*.p2d);;All Files (*.*)";

}  // namespace

// The values are held by reference, so they must outlive the dialog, and OnOK writes into the
// caller's object.
CCommandOutputSignalsDlg::CCommandOutputSignalsDlg(OutputSignalsDialogValues& values, QWidget* parent)
    : CInitDialog(parent), values_(values), editor_(values) {
  // Both options are set here, ahead of the picker's Init call in OnInitDialog.
  editor_.picker.offerAllComponents = true;
  editor_.picker.offerMetricAndEventTypes = true;
  setObjectName(DialogObjectName(279));
  setWindowTitle("Export Data to Ascii File");
  const DialogTemplateLayout layout(*this, 451, 360);
  auto label = [&](int id, int x, int y, int w, int h, const char* text) {
    auto* control = new QLabel(text, this);
    layout.Place(*control, id, x, y, w, h);
    return control;
  };
  auto edit = [&](int id, int x, int y, int w) { return PlaceEdit(*this, layout, id, x, y, w); };
  auto combo = [&](int id, int x, int y, int w) { return PlaceEditableCombo(*this, layout, id, x, y, w); };
  auto button = [&](int id, int x, int y, int w, const char* text) {
    return PlaceButton(*this, layout, id, x, y, w, text);
  };
  auto check = [&](int id, int x, int y, const char* text) {
    auto* control = new QCheckBox(text, this);
    layout.Place(*control, id, x, y, 140, 10);
    return control;
  };
  auto list = [&](int id, int x, int y, int w, int h) {
    auto* control = new QListWidget(this);
    layout.Place(*control, id, x, y, w, h);
    return control;
  };

  label(kStaticControlId, 7, 5, 100, 8, "Exported Ascii File");
  file_ = edit(1447, 7, 15, 330);
  QPushButton* browse = button(1227, 341, 14, 50, "Browse");
  // The order of these boxes is a contract with the arrays in OnInitDialog and OnOK, which match
  // them by position: index 3 is P2D in all three. A new option has to go to the same place in
  // each.
  flags_ = {check(1573, 7, 32, "Use Point Rate"),
            check(1444, 150, 32, "Normalize Data"),
            check(1443, 293, 32, "Export Mean and Standard Deviation"),
            check(1628, 7, 44, "Export in P2D Format"),
            check(1445, 150, 44, "Export Short Filenames"),
            check(1629, 293, 44, "Export in XML Format"),
            check(1446, 7, 56, "Export Without Header Lines")};
  table_ = new QTreeWidget(this);
  table_->setRootIsDecorated(false);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  // Several rows can be selected while one is current. Delete and move work on the selected rows,
  // modify on the current one.
  table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  layout.Place(*table_, 1449, 7, 70, 425, 80);
  layout.Place(*kw::dialogs::StepSpin(this, [this](int step) { OnMoveSignals(step); }), 1454, 433, 70, 11, 80);

  auto* group = new QGroupBox("Signal Properties", this);
  layout.Place(*group, kStaticControlId, 7, 155, 437, 180);
  // The controls inside the frame are its siblings, not its children, so the frame goes to the
  // bottom of the stacking order to keep it from covering them.
  group->lower();
  label(kStaticControlId, 15, 166, 120, 8, "Signal Type");
  type_ = combo(1028, 15, 175, 120);
  label(kStaticControlId, 145, 166, 120, 8, "Signal Folder");
  folder_ = combo(1029, 145, 175, 120);
  label(kStaticControlId, 275, 166, 120, 8, "Signal Name");
  name_ = combo(1384, 275, 175, 160);
  label(2187, 15, 192, 160, 16, "Signal Component\n(X,Y,Z,R) or (1,2,...) or ALL");
  component_ = combo(2070, 15, 210, 120);
  label(kStaticControlId, 145, 200, 120, 8, "Signal Output Precision");
  precision_ = edit(1448, 145, 210, 60);
  label(kStaticControlId, 275, 200, 160, 8, "Number of Points for Normalization");
  points_ = edit(1450, 275, 210, 60);
  label(kStaticControlId, 15, 228, 120, 8, "Defined Events");
  defined_ = list(1410, 15, 238, 120, 70);
  // This list and the exclusions are sorted for display, so their row numbers say nothing about
  // positions in the picker. The event sequence stays unsorted because its order matters and its
  // rows serve directly as picker indexes.
  defined_->setSortingEnabled(true);
  QPushButton* toSequence = button(1411, 139, 250, 20, ">>");
  QPushButton* fromSequence = button(1412, 139, 270, 20, "<<");
  label(kStaticControlId, 163, 228, 110, 8, "Event Sequence");
  sequence_ = list(1413, 163, 238, 110, 70);
  layout.Place(*kw::dialogs::StepSpin(this,
                           [this](int step) {
                             const int row = sequence_->currentRow();
                             // A refused move leaves the list alone. After a successful one the
                             // list is refilled, so the moved event is made current again at its
                             // new row: row 2 with step -1 becomes row 1.
                             if (row < 0 || !editor_.picker.MoveInSequence(static_cast<size_t>(row), step)) return;
                             ShowEventLists();
                             sequence_->setCurrentRow(row + (step < 0 ? -1 : 1));
                           }),
               1417, 274, 238, 11, 70);
  QPushButton* toExclusions = button(1415, 289, 250, 20, ">>");
  QPushButton* fromExclusions = button(1416, 289, 270, 20, "<<");
  label(kStaticControlId, 313, 228, 125, 16, "Exclude sequences containing these events");
  exclusions_ = list(1414, 313, 246, 125, 62);
  exclusions_->setSortingEnabled(true);

  QPushButton* add = button(1306, 7, 340, 90, "Add a New Signal");
  QPushButton* modify = button(1033, 101, 340, 90, "Modify Selected");
  QPushButton* remove = button(1194, 195, 340, 90, "Delete Selected");
  QPushButton* ok = MakeOkButton();
  layout.Place(*ok, 1, 335, 340, 50, 14);
  layout.Place(*MakeCancelButton(), 2, 391, 340, 50, 14);

  connect(browse, &QPushButton::clicked, this, &CCommandOutputSignalsDlg::OnBrowse);
  connect(add, &QPushButton::clicked, this, &CCommandOutputSignalsDlg::OnAddSignal);
  connect(modify, &QPushButton::clicked, this, &CCommandOutputSignalsDlg::OnModifySignal);
  connect(remove, &QPushButton::clicked, this, &CCommandOutputSignalsDlg::OnDeleteSignal);
  connect(table_, &QTreeWidget::itemClicked, this, &CCommandOutputSignalsDlg::OnSignalListClick);
  connect(type_, &QComboBox::activated, this, [this](int index) {
    // filling_ is set while UpdateControls fills the boxes, so a change made by the program is not
    // taken for a choice by the user.
    if (filling_ || index < 0) return;
    editor_.picker.ChooseType(StdText(*type_));
    UpdateControls();
  });
  connect(folder_, &QComboBox::activated, this, [this](int index) {
    if (filling_ || index < 0) return;
    editor_.picker.ChooseFolder(StdText(*folder_));
    UpdateControls();
  });
  connect(name_, &QComboBox::activated, this, [this](int index) {
    if (filling_ || index < 0) return;
    editor_.picker.ChooseName(StdText(*name_));
    UpdateControls();
  });
  connect(toSequence, &QPushButton::clicked, this, [this] {
    if (const QListWidgetItem* item = defined_->currentItem()) {
      editor_.picker.AddToSequence(item->text().toStdString());
      ShowEventLists();
    }
  });
  connect(fromSequence, &QPushButton::clicked, this, [this] {
    if (sequence_->currentRow() < 0) return;
    editor_.picker.RemoveFromSequence(static_cast<size_t>(sequence_->currentRow()));
    ShowEventLists();
  });
  connect(toExclusions, &QPushButton::clicked, this, [this] {
    if (const QListWidgetItem* item = defined_->currentItem())
      if (editor_.picker.AddToExclusions(item->text().toStdString())) ShowEventLists();
  });
  connect(fromExclusions, &QPushButton::clicked, this, [this] {
    const QListWidgetItem* item = exclusions_->currentItem();
    if (item == nullptr) return;
    auto& exclusions = editor_.picker.exclusions;
    // The event is looked up by its text because the sorted list's row need not be its index in
    // the picker's exclusions.
    const auto at = std::find(exclusions.begin(), exclusions.end(), item->text().toStdString());
    if (at == exclusions.end()) return;
    editor_.picker.RemoveFromExclusions(static_cast<size_t>(at - exclusions.begin()));
    ShowEventLists();
  });
}

void CCommandOutputSignalsDlg::OnInitDialog() {
  file_->setText(Q(values_.fileName));
  const bool flags[7] = {values_.usePointRate, values_.normalize,      values_.meanAndStdDev, values_.p2d,
                         values_.shortFileNames, values_.xml, values_.withoutHeader};
  for (size_t i = 0; i < 7; ++i) flags_[i]->setChecked(flags[i]);
  editor_.picker.Init();
  kw::dialogs::ShowListItems(*defined_, editor_.picker.DefinedEvents());
  QStringList headings = {"Type", "Folder", "Name", "Component", "Precision", "Event Sequence", "Exclude Label",
                          "Normalize Points"};
  table_->setHeaderLabels(headings);
  // The header labels must be set first, since they give the table its eight columns. The first
  // five are narrow; the event and normalization columns get more room.
  for (int c = 0; c < table_->columnCount(); ++c) table_->setColumnWidth(c, c < 5 ? 68 : 128);
  RefreshSignalList();
}

// The index of the current row, or -1 for none. The current row need not be one of the selected
// rows.
int CCommandOutputSignalsDlg::SelectionMark() const {
  QTreeWidgetItem* item = table_->currentItem();
  return item != nullptr ? table_->indexOfTopLevelItem(item) : -1;
}

std::vector<int> CCommandOutputSignalsDlg::SelectedRows() const {
  std::vector<int> rows;
  for (QTreeWidgetItem* item : table_->selectedItems()) rows.push_back(table_->indexOfTopLevelItem(item));
  // Qt does not promise an order for selected items, so the rows are sorted to give the editor
  // ascending indexes.
  std::sort(rows.begin(), rows.end());
  return rows;
}

void CCommandOutputSignalsDlg::ShowEventLists() {
  kw::dialogs::ShowListItems(*sequence_, editor_.picker.sequence);
  kw::dialogs::ShowListItems(*exclusions_, editor_.picker.exclusions);
}

void CCommandOutputSignalsDlg::UpdateControls() {
  // Set for the whole of the redraw, which stops the combo box handlers from calling back into the
  // picker.
  const kw::core::ScopedValue fillingNow(filling_, true);
  const CSignalOutputSpec& s = editor_.picker.selection;
  const std::string typeName = s.type >= 0 ? SignalTypeName(s.type) : std::string();
  kw::dialogs::ShowChoices(*type_, editor_.picker.TypeChoices(), typeName, false);
  // Folders and names are offered only for a type above 0; otherwise the lists are empty and just
  // the selection's own text is passed on.
  kw::dialogs::ShowChoices(*folder_, s.type > 0 ? editor_.picker.FolderChoices() : std::vector<std::string>{},
                           s.folder, false);
  kw::dialogs::ShowChoices(*name_, s.type > 0 ? editor_.picker.NameChoices() : std::vector<std::string>{}, s.name,
                           false);
  // The components: X, Y, Z and R select their positions, anything else is written into the box.
  component_->clear();
  for (const std::string& choice : editor_.picker.ComponentChoices()) component_->addItem(Q(choice));
  const std::string joined = JoinPlusList(s.components.names);
  static const char* const kAxes[] = {"X", "Y", "Z", "R"};
  int position = -1;
  for (int i = 0; i < 4; ++i)
    if (joined == kAxes[i]) position = i;
  // This relies on the choices beginning with X, Y, Z and R in that order: "Y" selects position 1.
  // For other text the index becomes -1 first and the text is then written into the box, so that
  // ComponentPosition reports it as typed.
  component_->setCurrentIndex(position);
  if (position < 0) component_->setEditText(Q(joined));
  ShowEventLists();
}

// The combo boxes are editable, and a typed text reaches the picker only through this call. Add
// and modify therefore run it before they hand the selection to the editor. An empty type becomes
// -1.
void CCommandOutputSignalsDlg::ReadPickerTexts() {
  CSignalOutputSpec& s = editor_.picker.selection;
  const std::string type = StdText(*type_);
  s.type = type.empty() ? -1 : SignalTypeFromName(type);
  s.folder = StdText(*folder_);
  s.name = StdText(*name_);
}

int CCommandOutputSignalsDlg::ComponentPosition() const {
  const int index = component_->currentIndex();
  // An editable box can keep its old index while other text is typed, so the index counts only if
  // its item still matches the text. With "Y" chosen and "ALL" typed over it, the result is -1 and
  // the text decides.
  return index >= 0 && component_->itemText(index) == component_->currentText() ? index : -1;
}

void CCommandOutputSignalsDlg::RefreshSignalList() {
  // The current row and the selection are saved as indexes before the table is cleared. Callers
  // that change which row sits at an index must clear both beforehand, or the old indexes would
  // mark other rows.
  const int mark = SelectionMark();
  std::vector<int> selected = SelectedRows();
  editor_.ShowRow(mark);
  UpdateControls();
  table_->clear();
  for (const CSignalOutputSpec& row : values_.rows) {
    QStringList texts;
    for (const std::string& text : kw::exporters::OutputSignalsEditor::RowTexts(row)) texts << Q(text);
    // The table given as parent owns the new item and appends it, so rows stand in the order of
    // values_.rows.
    new QTreeWidgetItem(table_, texts);
  }
  if (mark >= 0 && mark < table_->topLevelItemCount()) table_->setCurrentItem(table_->topLevelItem(mark));
  // Making an item current also selects it, so the selection is emptied before the saved one is
  // restored.
  table_->clearSelection();
  for (int row : selected)
    if (row >= 0 && row < table_->topLevelItemCount()) table_->topLevelItem(row)->setSelected(true);
}

void CCommandOutputSignalsDlg::OnBrowse() {
  kw::controls::SaveFilePrompt prompt = kw::controls::PromptOf(kw::controls::SaveDialog::asciiExport);
  prompt.filter = kFilter;
  prompt.defaultSuffix = "txt";
  const QString path = kw::controls::PromptSaveFile(this, prompt);
  // An empty path means the prompt was cancelled, and the name already entered stays.
  if (!path.isEmpty()) file_->setText(path);
}

void CCommandOutputSignalsDlg::OnAddSignal() {
  ReadPickerTexts();
  editor_.AddRow(StdText(*precision_), StdText(*points_), ComponentPosition(), StdText(*component_));
  RefreshSignalList();
}

void CCommandOutputSignalsDlg::OnModifySignal() {
  ReadPickerTexts();
  // The row is changed only if the editor accepts it; otherwise the table and the entered texts
  // stay as they are.
  if (editor_.ModifyRow(SelectionMark(), StdText(*precision_), StdText(*points_), ComponentPosition(),
                        StdText(*component_)))
    RefreshSignalList();
}

void CCommandOutputSignalsDlg::OnDeleteSignal() {
  editor_.DeleteRows(SelectedRows());
  // With three rows and row 1 deleted, the former row 2 moves to index 1 and would be marked by
  // the refresh, so selection and current row are dropped first.
  table_->clearSelection();
  table_->setCurrentItem(nullptr);
  RefreshSignalList();
}

void CCommandOutputSignalsDlg::OnMoveSignals(int step) {
  std::vector<int> rows = SelectedRows();
  // From here on, rows is taken to hold the new positions, and they are used without a range
  // check. A true result must therefore mean at least one row was moved.
  if (!editor_.MoveRows(rows, step)) return;
  table_->clearSelection();
  table_->setCurrentItem(nullptr);
  RefreshSignalList();
  for (int row : rows) table_->topLevelItem(row)->setSelected(true);
  // Moving up makes the lowest moved row current, moving down the topmost: for new positions 1 and
  // 2 after a move up, row 2 becomes current.
  QTreeWidgetItem* last = table_->topLevelItem(step < 0 ? rows.back() : rows.front());
  // NoUpdate keeps the whole moved block selected; a plain change of the current item would reduce
  // the selection to that row, and the next step would move it alone.
  table_->setCurrentItem(last, 0, QItemSelectionModel::NoUpdate);
  table_->scrollToItem(last);
}

void CCommandOutputSignalsDlg::OnSignalListClick() {
  const int mark = SelectionMark();
  if (mark < 0 || static_cast<size_t>(mark) >= values_.rows.size()) return;
  editor_.ShowRow(mark);
  const CSignalOutputSpec& row = values_.rows[static_cast<size_t>(mark)];
  // UpdateControls does not touch precision and point count, because they are not drawn from the
  // picker, so a clicked row's texts are put in here.
  precision_->setText(Q(row.precision));
  points_->setText(Q(row.normalizationPoints));
  UpdateControls();
}

void CCommandOutputSignalsDlg::OnOK() {
  values_.fileName = StdText(*file_);
  bool* flags[7] = {&values_.usePointRate, &values_.normalize,      &values_.meanAndStdDev, &values_.p2d,
                    &values_.shortFileNames, &values_.xml, &values_.withoutHeader};
  for (size_t i = 0; i < 7; ++i) *flags[i] = flags_[i]->isChecked();
  // The check is handed the filled values, so they are written before it runs. If it returns false
  // the dialog stays open with the entries in place.
  if (!kw::dialogs::EditedValuesTaken(this, values_)) return;
  accept();
}

namespace kw::dialogs {

void InstallOutputSignalsDialog() { InstallModelDialog<CCommandOutputSignalsDlg, OutputSignalsDialogValues>(); }

}  // namespace kw::dialogs
