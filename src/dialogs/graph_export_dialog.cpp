/*
 * Edits the list of graph lines for an XML export. The controls describe one working record,
 * editor_.current, while the tree shows the stored lines in values_.lines. Clicking a line loads
 * it into the working record and the controls; Add and Modify first read the controls into the
 * record and then have the editor store it. Signal choices and event buttons change the record at
 * once, but the other controls are read only at Add or Modify. After a change to the lines,
 * RefreshList rebuilds the tree.
 */
#include "dialogs/graph_export_dialog.h"

#include <functional>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>

#include "controls/qt_text.h"
#include "dialogs/command_form.h"
#include "dialogs/dialog_template.h"
#include "dialogs/model_dialog.h"
#include "exporters/signal_pickers.h"

namespace {

using kw::exporters::GraphExportEditor;

}  // namespace

// Creates and connects the controls but puts no values in them; that happens in OnInitDialog at
// the first show.
CExportXmlGraph2Ddlg::CExportXmlGraph2Ddlg(kw::exporters::GraphExportDialogValues& values, QWidget* parent)
    : QDialog(parent), values_(values), editor_(values) {
  setObjectName(DialogObjectName(484));
  setWindowTitle("Export Signals to XML Formatted Graph");
  const DialogTemplateLayout layout(*this, 451, 398);
  auto label = [&](int id, int x, int y, int w, const char* text) {
    auto* control = new QLabel(text, this);
    layout.Place(*control, id, x, y, w, 8);
    return control;
  };
  auto edit = [&](int id, int x, int y, int w) { return PlaceEdit(*this, layout, id, x, y, w); };
  auto combo = [&](int id, int x, int y, int w) { return PlaceEditableCombo(*this, layout, id, x, y, w); };
  auto button = [&](int id, int x, int y, int w, const char* text) {
    return PlaceButton(*this, layout, id, x, y, w, text);
  };
  // Sorting is chosen per list, because the order of the event sequence carries meaning and must
  // not be rearranged by the widget.
  auto list = [&](int id, int x, int y, int w, int h, bool sorted) {
    auto* control = new QListWidget(this);
    control->setSortingEnabled(sorted);
    layout.Place(*control, id, x, y, w, h);
    return control;
  };
  label(kStaticControlId, 7, 5, 60, "ODT File");
  file_ = edit(1447, 7, 15, 330);
  browse_ = button(1227, 341, 14, 50, "Browse");
  graphNameLabel_ = label(5334, 7, 32, 60, "Graph Name");
  graphName_ = edit(5333, 70, 30, 200);
  lines_ = new QTreeWidget(this);
  lines_->setRootIsDecorated(false);
  // A line is picked as a whole row and one at a time, which is what lets a single index stand for
  // the selection.
  lines_->setSelectionBehavior(QAbstractItemView::SelectRows);
  lines_->setSelectionMode(QAbstractItemView::SingleSelection);
  layout.Place(*lines_, 1449, 7, 46, 425, 70);
  moveLine_ = kw::dialogs::StepSpin(this, [this](int step) { OnMoveLine(step); });
  layout.Place(*moveLine_, 1454, 433, 46, 11, 70);

  auto* group = new QGroupBox("Signal Properties", this);
  layout.Place(*group, kStaticControlId, 7, 120, 437, 200);
  // Keeps the frame behind the controls that lie within its rectangle.
  group->lower();
  label(kStaticControlId, 15, 130, 60, "Owner");
  owner_ = combo(1170, 15, 140, 140);
  // First row for X, second for Y. The columns run type, folder, name, component, range, maximum,
  // minimum; the loop below uses these positions, so ids and texts must keep the same order.
  const int ids[2][7] = {{5316, 5317, 5321, 5323, 5322, 5326, 5329},
                          {1030, 1031, 1385, 2071, 5325, 5327, 5328}};
  const char* texts[2][7] = {{"X Signal Type", "X Signal Folder", "X Signal Name", "X Component", "X Range", "X Max", "X Min"},
                             {"Y Signal Type", "Y Signal Folder", "Y Signal Name", "Y Component", "Y Range", "Y Max", "Y Min"}};
  AxisControls* axes[2] = {&x_, &y_};
  for (int a = 0; a < 2; ++a) {
    // The Y column starts 145 units right of the X column, a control width of 140 plus a gap of 5.
    // Within a column the maximum stands left and the minimum 75 units further right, so X has
    // them at 15 and 90.
    const int left = a == 0 ? 15 : 160;
    AxisControls& axis = *axes[a];
    label(kStaticControlId, left, 156, 140, texts[a][0]);
    axis.signal.type = combo(ids[a][0], left, 165, 140);
    label(kStaticControlId, left, 180, 140, texts[a][1]);
    axis.signal.folder = combo(ids[a][1], left, 189, 140);
    label(kStaticControlId, left, 204, 140, texts[a][2]);
    axis.signal.name = combo(ids[a][2], left, 213, 140);
    label(kStaticControlId, left, 228, 140, texts[a][3]);
    axis.signal.component = edit(ids[a][3], left, 237, 140);
    label(kStaticControlId, left, 252, 140, texts[a][4]);
    axis.range = combo(ids[a][4], left, 261, 140);
    label(kStaticControlId, left, 276, 65, texts[a][5]);
    axis.maximum = edit(ids[a][5], left, 285, 65);
    label(kStaticControlId, left + 75, 276, 65, texts[a][6]);
    axis.minimum = edit(ids[a][6], left + 75, 285, 65);
  }
  label(kStaticControlId, 305, 130, 130, "Line Color");
  colour_ = edit(1451, 305, 140, 130);
  label(kStaticControlId, 305, 156, 130, "Line Style");
  style_ = edit(1450, 305, 165, 130);
  label(kStaticControlId, 305, 180, 130, "Line Legend Text");
  legend_ = edit(1448, 305, 189, 130);

  label(kStaticControlId, 7, 325, 120, "Defined Events");
  definedEvents_ = list(1410, 7, 334, 120, 40, true);
  auto* toSequence = button(1411, 131, 334, 20, ">>");
  auto* fromSequence = button(1412, 131, 352, 20, "<<");
  label(kStaticControlId, 155, 325, 110, "Event Sequence");
  // Left unsorted so that a row number is also the index into the record's eventSequence, which
  // the remove and move handlers rely on.
  sequence_ = list(1413, 155, 334, 110, 40, false);
  moveEvent_ = kw::dialogs::StepSpin(this, [this](int step) { OnMoveInSequence(step); });
  layout.Place(*moveEvent_, 1417, 266, 334, 11, 40);
  auto* toExclusions = button(1415, 281, 334, 20, ">>");
  auto* fromExclusions = button(1416, 281, 352, 20, "<<");
  label(kStaticControlId, 305, 325, 130, "Exclude Events");
  exclusions_ = list(1414, 305, 334, 130, 40, true);

  auto* add = button(1306, 7, 378, 90, "Add a New Signal");
  auto* modify = button(1033, 101, 378, 90, "Modify Selected");
  auto* remove = button(1194, 195, 378, 90, "Delete Selected");
  ok_ = button(1, 335, 378, 50, "OK");
  ok_->setDefault(true);
  cancel_ = button(2, 391, 378, 50, "Cancel");

  connect(ok_, &QPushButton::clicked, this, &CExportXmlGraph2Ddlg::OnOK);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  // activated is raised when the user picks an item, not when code sets the index, so ShowAxis can
  // refill these boxes without calling the handlers again.
  connect(x_.signal.type, &QComboBox::activated, this, &CExportXmlGraph2Ddlg::OnXTypeChanged);
  connect(x_.signal.folder, &QComboBox::activated, this, &CExportXmlGraph2Ddlg::OnXFolderChanged);
  connect(x_.signal.name, &QComboBox::activated, this, &CExportXmlGraph2Ddlg::OnXNameChanged);
  connect(y_.signal.type, &QComboBox::activated, this, &CExportXmlGraph2Ddlg::OnYTypeChanged);
  connect(y_.signal.folder, &QComboBox::activated, this, &CExportXmlGraph2Ddlg::OnYFolderChanged);
  connect(y_.signal.name, &QComboBox::activated, this, &CExportXmlGraph2Ddlg::OnYNameChanged);
  // itemClicked likewise comes from the user. RefreshList can restore the current row without
  // overwriting what has been typed into the controls.
  connect(lines_, &QTreeWidget::itemClicked, this, &CExportXmlGraph2Ddlg::OnListClick);
  connect(add, &QPushButton::clicked, this, &CExportXmlGraph2Ddlg::OnAddLine);
  connect(modify, &QPushButton::clicked, this, &CExportXmlGraph2Ddlg::OnModifyLine);
  connect(remove, &QPushButton::clicked, this, &CExportXmlGraph2Ddlg::OnDeleteLine);
  connect(toSequence, &QPushButton::clicked, this, &CExportXmlGraph2Ddlg::OnAddToSequence);
  connect(fromSequence, &QPushButton::clicked, this, &CExportXmlGraph2Ddlg::OnRemoveFromSequence);
  connect(toExclusions, &QPushButton::clicked, this, &CExportXmlGraph2Ddlg::OnAddToExclusions);
  connect(fromExclusions, &QPushButton::clicked, this, &CExportXmlGraph2Ddlg::OnRemoveFromExclusions);
}

void CExportXmlGraph2Ddlg::showEvent(QShowEvent* event) {
  // A dialog can be shown more than once, for example after being hidden, and a second
  // initialisation would reset the record being edited. Filling comes before the base call, so the
  // controls are ready when the dialog appears.
  if (!initialised_) OnInitDialog();
  QDialog::showEvent(event);
}

void CExportXmlGraph2Ddlg::OnInitDialog() {
  initialised_ = true;
  graphNameLabel_->setVisible(values_.showGraphName);
  graphName_->setVisible(values_.showGraphName);
  graphName_->setText(Q(values_.graphName));
  // Twenty headings, matched by position with the texts RowTexts returns for a line. A column
  // added or moved in one has to change in the other.
  const char* headings[] = {"Owner",  "XType",  "XFolder", "XName",          "XComponent",    "XRange",     "XMin",
                            "XMax",   "YType",  "YFolder", "YName",          "YComponent",    "YRange",     "YMin",
                            "YMax",   "Event Sequence",    "Exclude Label",  "Line Color",    "Line Style", "Line Legend"};
  QStringList labels;
  for (const char* heading : headings) labels << heading;
  lines_->setColumnCount(static_cast<int>(labels.size()));
  lines_->setHeaderLabels(labels);
  // Columns 15 and 16, counted from 0, are the event sequence and the excluded labels; they are
  // wider because they can hold several names.
  for (int i = 0; i < lines_->columnCount(); ++i) lines_->setColumnWidth(i, i == 15 || i == 16 ? 128 : 68);
  // Start from a blank record; no stored line is loaded until the user clicks one.
  editor_.current.Reset();
  kw::dialogs::ShowListItems(*definedEvents_, kw::exporters::DefinedEventNames());
  for (QComboBox* range : {x_.range, y_.range}) {
    // Signals are held back while the items are replaced. The items must be in place before
    // ShowRecord, which selects one of them by index.
    const QSignalBlocker block(range);
    range->clear();
    for (const char* item : GraphExportEditor::kRangeItems) range->addItem(item);
  }
  ShowRecord();
  RefreshList();
  ShowEventLists();
}

// The flags say how much to redraw. After a choice in one of the signal boxes both are false, so
// the type box is left as it is and range or limit texts the user has typed but not stored are
// kept.
void CExportXmlGraph2Ddlg::ShowAxis(const AxisControls& axis, const GraphAxisSelection& selection, bool withType,
                                    bool withRange) {
  kw::dialogs::ShowSignalPicker(axis.signal, withType, selection.signalType, selection.folder, selection.name,
                                selection.component);
  if (!withRange) return;
  const int item = GraphExportEditor::RangeItem(selection.range);
  const QSignalBlocker block(axis.range);
  axis.range->setCurrentIndex(item);
  // A range that is not one of the items is shown as free text, and the two limit edits are left
  // alone.
  if (item < 0) {
    axis.range->setEditText(Q(selection.range));
    return;
  }
  // Item 2 is the range with explicit limits. For the other items the edits are cleared, so that
  // old limits do not seem to apply.
  const bool explicitRange = item == 2;
  axis.minimum->setText(explicitRange ? Q(selection.minimum) : QString());
  axis.maximum->setText(explicitRange ? Q(selection.maximum) : QString());
}

void CExportXmlGraph2Ddlg::ShowRecord() {
  kw::dialogs::ShowOwnerChoices(*owner_, editor_.current.owners);
  ShowAxis(x_, editor_.current.x, true, true);
  ShowAxis(y_, editor_.current.y, true, true);
}

void CExportXmlGraph2Ddlg::ShowEventLists() {
  kw::dialogs::ShowListItems(*sequence_, editor_.current.eventSequence);
  kw::dialogs::ShowListItems(*exclusions_, editor_.current.excludedEvents);
}

// The three X handlers follow one pattern: pass the choice to the editor, then redraw the X
// controls from the updated record, since a choice higher up can change what is offered below it.
void CExportXmlGraph2Ddlg::OnXTypeChanged() {
  if (x_.signal.type->currentIndex() < 0) return;
  editor_.ChooseXType(StdText(*x_.signal.type));
  ShowAxis(x_, editor_.current.x, false, false);
}
void CExportXmlGraph2Ddlg::OnXFolderChanged() {
  // A folder has meaning only within a type, and a name only within a type and folder, so a
  // handler stops if a box above its own has no selection.
  if (x_.signal.type->currentIndex() < 0 || x_.signal.folder->currentIndex() < 0) return;
  editor_.ChooseXFolder(StdText(*x_.signal.folder));
  ShowAxis(x_, editor_.current.x, false, false);
}
void CExportXmlGraph2Ddlg::OnXNameChanged() {
  if (x_.signal.type->currentIndex() < 0 || x_.signal.folder->currentIndex() < 0 || x_.signal.name->currentIndex() < 0)
    return;
  editor_.ChooseXName(StdText(*x_.signal.name));
  ShowAxis(x_, editor_.current.x, false, false);
}
// The Y handlers mirror the X ones on the other axis and leave the X controls alone.
void CExportXmlGraph2Ddlg::OnYTypeChanged() {
  if (y_.signal.type->currentIndex() < 0) return;
  editor_.ChooseYType(StdText(*y_.signal.type));
  ShowAxis(y_, editor_.current.y, false, false);
}
void CExportXmlGraph2Ddlg::OnYFolderChanged() {
  if (y_.signal.type->currentIndex() < 0 || y_.signal.folder->currentIndex() < 0) return;
  editor_.ChooseYFolder(StdText(*y_.signal.folder));
  ShowAxis(y_, editor_.current.y, false, false);
}
void CExportXmlGraph2Ddlg::OnYNameChanged() {
  if (y_.signal.type->currentIndex() < 0 || y_.signal.folder->currentIndex() < 0 || y_.signal.name->currentIndex() < 0)
    return;
  editor_.ChooseYName(StdText(*y_.signal.name));
  ShowAxis(y_, editor_.current.y, false, false);
}

void CExportXmlGraph2Ddlg::ReadAxis(const AxisControls& axis, GraphAxisSelection& selection) {
  selection.signalType = StdText(*axis.signal.type);
  selection.folder = StdText(*axis.signal.folder);
  selection.name = StdText(*axis.signal.name);
  selection.component = StdText(*axis.signal.component);
  // An item stands for its range word; a text typed over the items is kept as typed.
  const int item = axis.range->findText(axis.range->currentText(), Qt::MatchExactly);
  // The text is looked up instead of using currentIndex, because typing in an editable box can
  // leave the index on the item chosen before. The bound of 3 keeps the index within the range
  // words used here.
  selection.range = item >= 0 && item < 3 ? GraphExportEditor::kRanges[item] : StdText(*axis.range);
  selection.minimum = StdText(*axis.minimum);
  selection.maximum = StdText(*axis.maximum);
}

// Must run before the editor adds or modifies a line. Component, range, limits, colour, style and
// legend have no change handlers, so text typed there would otherwise be missing from the stored
// line.
void CExportXmlGraph2Ddlg::ReadControls() {
  editor_.current.owners = StdText(*owner_);
  ReadAxis(x_, editor_.current.x);
  ReadAxis(y_, editor_.current.y);
  editor_.current.lineStyle = StdText(*style_);
  editor_.current.lineColour = StdText(*colour_);
  editor_.current.legend = StdText(*legend_);
  // The event lists are the current record's already (each button edits it).
}

int CExportXmlGraph2Ddlg::SelectionMark() const {
  QTreeWidgetItem* item = lines_->currentItem();
  // The tree is flat, so the top-level index is also the line's index in values_.lines; -1 means
  // that no row is current.
  return item != nullptr ? lines_->indexOfTopLevelItem(item) : -1;
}

void CExportXmlGraph2Ddlg::SetSelectionMark(int index) {
  // An index outside the list passes null, which leaves the tree without a current item.
  lines_->setCurrentItem(index >= 0 && index < lines_->topLevelItemCount() ? lines_->topLevelItem(index) : nullptr);
}

void CExportXmlGraph2Ddlg::RefreshList() {
  const int mark = SelectionMark();
  lines_->clear();
  for (const GraphLineSpec& line : values_.lines) {
    QStringList texts;
    for (const std::string& text : GraphExportEditor::RowTexts(line)) texts << Q(text);
    // The tree given to the constructor takes the item in at the end and owns it.
    new QTreeWidgetItem(lines_, texts);
  }
  if (mark >= 0 && mark < lines_->topLevelItemCount()) {
    QTreeWidgetItem* item = lines_->topLevelItem(mark);
    lines_->setCurrentItem(item);
    item->setSelected(true);
    lines_->scrollToItem(item);
  }
}

void CExportXmlGraph2Ddlg::OnListClick() {
  const int mark = SelectionMark();
  // Guards the editor against a row that has no stored line.
  if (mark < 0 || mark >= static_cast<int>(values_.lines.size())) return;
  editor_.ShowLine(mark);
  ShowRecord();
  const GraphLineSpec& line = editor_.current;
  // ShowRecord covers the owner, the signals and the ranges. These three texts are separate
  // controls and have to be set here.
  legend_->setText(Q(line.legend));
  colour_->setText(Q(line.lineColour));
  style_->setText(Q(line.lineStyle));
  // Must follow ShowRecord, which blanks the limits unless the range is the explicit one. Setting
  // them again shows the stored limits whatever the range, so a later Modify reads them back
  // unchanged.
  x_.minimum->setText(Q(line.x.minimum));
  x_.maximum->setText(Q(line.x.maximum));
  y_.minimum->setText(Q(line.y.minimum));
  y_.maximum->setText(Q(line.y.maximum));
  ShowEventLists();
}

// Stores the controls as a line of its own, even if an existing line is selected. RefreshList
// keeps the earlier mark, so a following Modify still aims at that position.
void CExportXmlGraph2Ddlg::OnAddLine() {
  ReadControls();
  editor_.AddLine();
  RefreshList();
}

void CExportXmlGraph2Ddlg::OnModifyLine() {
  ReadControls();
  // The editor's answer decides whether the tree is rebuilt; when it refuses the mark, the list
  // stays as it was.
  if (editor_.ModifyLine(SelectionMark())) RefreshList();
}

void CExportXmlGraph2Ddlg::OnDeleteLine() {
  // The controls keep the deleted line's values, so it can be put back with Add.
  if (editor_.DeleteLine(SelectionMark())) RefreshList();
}

void CExportXmlGraph2Ddlg::OnMoveLine(int step) {
  const int mark = SelectionMark();
  if (!editor_.MoveLine(mark, step)) return;
  SetSelectionMark(mark + (step < 0 ? -1 : 1));
  RefreshList();
}

void CExportXmlGraph2Ddlg::OnAddToSequence() {
  const QListWidgetItem* item = definedEvents_->currentItem();
  if (item == nullptr) return;
  // The event is copied by name and stays in the list of defined events. The change goes to the
  // working record and reaches a stored line with the next Add or Modify.
  editor_.AddToSequence(item->text().toStdString());
  ShowEventLists();
}

void CExportXmlGraph2Ddlg::OnRemoveFromSequence() {
  const int row = sequence_->currentRow();
  if (row < 0) return;
  editor_.RemoveFromSequence(static_cast<size_t>(row));
  ShowEventLists();
}

void CExportXmlGraph2Ddlg::OnMoveInSequence(int step) {
  const int row = sequence_->currentRow();
  if (row < 0 || !editor_.MoveInSequence(static_cast<size_t>(row), step)) return;
  ShowEventLists();
  // Refilling the list loses its current row, so the row is set afterwards and follows the moved
  // event. From row 1 a positive step selects row 2, and repeated steps keep moving the same
  // event.
  sequence_->setCurrentRow(row + (step < 0 ? -1 : 1));
}

void CExportXmlGraph2Ddlg::OnAddToExclusions() {
  const QListWidgetItem* item = definedEvents_->currentItem();
  if (item == nullptr) return;
  // Redraws only when the editor reports that the exclusions changed.
  if (editor_.AddToExclusions(item->text().toStdString())) ShowEventLists();
}

void CExportXmlGraph2Ddlg::OnRemoveFromExclusions() {
  const int row = exclusions_->currentRow();
  if (row < 0) return;
  editor_.RemoveFromExclusions(static_cast<size_t>(row));
  ShowEventLists();
}

void CExportXmlGraph2Ddlg::OnOK() {
  // The graph name is the one control read here; lines are already in values_. Signal properties
  // typed since the last Add or Modify are not stored by OK.
  values_.graphName = StdText(*graphName_);
  // If the values are not taken the function returns without accept, so the dialog stays open for
  // further editing.
  if (!kw::dialogs::EditedValuesTaken(this, values_)) return;
  accept();
}

namespace kw::dialogs {

bool EditGraphExport(kw::exporters::GraphExportDialogValues& values, QWidget* parent) {
  return EditModelWithDialog<CExportXmlGraph2Ddlg>(values, parent);
}

// Registers this dialog class for its values type through the shared template; EditGraphExport
// above runs the same class directly on values the caller supplies.
void InstallGraphExportDialog() { InstallModelDialog<CExportXmlGraph2Ddlg, kw::exporters::GraphExportDialogValues>(); }

}  // namespace kw::dialogs
