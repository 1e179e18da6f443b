/*
 * Edits one graph's settings through a GraphRequest and turns them into a GraphTrace template for
 * the caller. EditGraphDialog hands in the request before exec, LoadControls shows it, and OnDone
 * runs ReadControls, BuildTemplate and CanPlaceGraph in that order before it sets the result. The
 * request is live while the form is open: a change of place, the annotation editor and Clear Form
 * write to it directly. A refusal in OnDone leaves the form open, and the caller's values change
 * only on acceptance.
 */
#include "reports/ui/graph_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>

#include "controls/form_scroll_area.h"
#include "controls/number_fields.h"
#include "data/data_table.h"
#include "data/row.h"
#include "data/signal_types.h"
#include "pipeline/command_dialogs.h"
#include "platform/user_interface.h"
#include "reports/ui/annotation_dialogs.h"
#include "workspace/document/mode_frame.h"
#include "reports/ui/dialog_controls.h"

namespace kw::reports::ui {

namespace {

// These texts are keys as well as captions: the request stores them, and FillNames passes them to
// SignalTypeFromName.
const char* const kTypeNames[] = {"ANALOG", "COFP", "FRAME_NUMBERS", "FREEMOMENT", "GRFORCE", "FORCE",
                                  "LINK_MODEL_BASED", "IAA", "P2D", "TARGET", "DERIVED", "METRIC"};

// An editable box accepts text that is not in its list. A fixed one ignores setCurrentText with an
// unknown text and keeps its selection, which starts at the first item.
QComboBox* Combo(QWidget* parent, int id, const std::vector<std::string>& items, bool editable) {
  auto* combo = Named(new QComboBox(parent), id);
  combo->setEditable(editable);
  for (const std::string& item : items) combo->addItem(Q(item));
  return combo;
}

}  // namespace

CEdit2DGraph::CEdit2DGraph(QWidget* parent) : CFontControlsDialog(224, parent) {
  setWindowTitle("Add / Modify Graph");
  const std::vector<std::string> colours = {"Black", "Blue", "Cyan", "Green", "Purple", "Red", "Yellow"};
  const std::vector<std::string> styles = {"Solid", "Dash", "Dot", "DashDot", "DashDotDot", "NULL"};
  const std::vector<std::string> hatches = {"Solid", "Diagonal Down", "Diagonal Up", "Vertical CrossHatch",
                                            "Diagonal CrossHatch", "Horizontal", "Vertical"};
  const std::vector<std::string> scales = {"Global Min to Max", "Normalize 0% to 100%", "By Explicit Setting"};
  const std::vector<std::string> types(std::begin(kTypeNames), std::end(kTypeNames));
  const std::vector<std::string> folders = {"ORIGINAL", "PROCESSED"};
  // Rows and columns are read by position: entry 3 has index 2 and becomes 3 in the request.
  const std::vector<std::string> cells = {"1", "2", "3", "4", "5"};
  // The request stores the index, from 0 for X to 3 for R, so another order here would change what
  // existing requests mean.
  const std::vector<std::string> components = {"X", "Y", "Z", "R"};
  title_ = Named(new QLineEdit(this), 1065);
  files_ = Combo(this, 1028, {"ALL_FILES", "GLOBAL"}, true);
  lineColor_ = Combo(this, 1104, colours, true);
  lineStyle_ = Combo(this, 1112, styles, false);
  lineBold_ = Named(new QCheckBox("Bold", this), 1310);
  mean_ = Named(new QCheckBox("Graph Mean", this), 1111);
  stdDev_ = Named(new QCheckBox("Graph Standard Deviation", this), 1432);
  bandColor_ = Combo(this, 1128, colours, true);
  bandStyle_ = Combo(this, 1777, styles, false);
  bandBold_ = Named(new QCheckBox("Bold", this), 1446);
  hatch_ = Combo(this, 1188, hatches, false);
  page_ = Named(new kw::controls::WholeNumberSpinBox(this), 1100);
  page_->setRange(1, 125);
  column_ = Combo(this, 1114, cells, false);
  row_ = Combo(this, 1113, cells, false);
  columnSpan_ = Named(new kw::controls::WholeNumberSpinBox(this), 1442);
  rowSpan_ = Named(new kw::controls::WholeNumberSpinBox(this), 1443);
  columnSpan_->setRange(1, 5);
  rowSpan_->setRange(1, 5);
  xLabel_ = Named(new QLineEdit(this), 1064);
  yLabel_ = Named(new QLineEdit(this), 1066);
  xScale_ = Combo(this, 1103, scales, true);
  yScale_ = Combo(this, 1110, scales, true);
  xType_ = Combo(this, 1099, types, false);
  yType_ = Combo(this, 1107, types, false);
  xName_ = Combo(this, 1102, {}, true);
  yName_ = Combo(this, 1109, {}, true);
  xComponent_ = Combo(this, 1108, components, false);
  yComponent_ = Combo(this, 1115, components, false);
  xFolder_ = Combo(this, 1126, folders, true);
  yFolder_ = Combo(this, 1127, folders, true);
  range_ = Named(new QCheckBox("Graph within a range of events", this), 1151);
  rangeBegin_ = Combo(this, 1105, {}, true);
  rangeEnd_ = Combo(this, 1106, {}, true);
  scientific_ = Named(new QCheckBox("Use scientific notation", this), 1568);
  points_ = Named(new QCheckBox("Show Points", this), 1623);
  legend_ = Named(new QLineEdit(this), 1748);
  events_ = Named(new QListWidget(this), 1410);
  events_->setSortingEnabled(true);
  // Unlike the event and excluded lists this one is not sorted: the intermediate events keep the
  // order in which they were added, and ReadControls stores them that way.
  intermediate_ = Named(new QListWidget(this), 1413);
  excluded_ = Named(new QListWidget(this), 1414);
  excluded_->setSortingEnabled(true);
  auto* addIntermediate = Named(new QPushButton(">>", this), 1411);
  auto* removeIntermediate = Named(new QPushButton("<<", this), 1412);
  auto* addExcluded = Named(new QPushButton(">>", this), 1415);
  auto* removeExcluded = Named(new QPushButton("<<", this), 1416);
  p2dStdDev_ = Named(new QCheckBox("Add Standard Deviation", this), 1684);
  p2dComponent_ = Combo(this, 1683, {"1", "2", "3", "4", "5", "6", "7", "8", "9"}, false);
  p2dBar_ = Named(new QCheckBox("Display ON/OFF Bar Graph", this), 1685);
  barPosition_ = Named(new QLineEdit(this), 1746);
  barWidth_ = Named(new QLineEdit(this), 1747);
  kw::controls::InstallNumberField(barPosition_, "Bar position", kw::pipeline::RealNumber().EmptyRefused());
  kw::controls::InstallNumberField(barWidth_, "Bar width", kw::pipeline::RealNumber().EmptyRefused());
  auto* annotations = Named(new QPushButton("Annotations...", this), 1420);
  auto* xModel = Named(new QPushButton("Create/View/Modify Link_Model_Based", this), 1034);
  auto* yModel = Named(new QPushButton("Create/View/Modify Link_Model_Based", this), 1035);
  auto* clear = Named(new QPushButton("Clear Form", this), 1075);
  auto* done = Named(new QPushButton("Done", this), 1071);
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName("IDCANCEL");
  // The cast is unchecked and relies on the base class having installed a QGridLayout. The rows
  // added here start at 5 and leave rows 0 to 4 alone.
  auto* grid = static_cast<QGridLayout*>(layout());
  int r = 5;
  // A single control spans columns 1 to 3; of two, the first takes column 1 and the second spans
  // columns 2 and 3.
  auto add = [&](const char* label, QWidget* a, QWidget* b = nullptr) {
    grid->addWidget(new QLabel(label, this), r, 0);
    grid->addWidget(a, r, 1, 1, b ? 1 : 3);
    if (b) grid->addWidget(b, r, 2, 1, 2);
    ++r;
  };
  add("Graph Title", title_);
  add("Files to Graph", files_);
  add("Line Color / Style", lineColor_, lineStyle_);
  add("Mean / Std Dev", mean_, stdDev_);
  add("Band Color / Style", bandColor_, bandStyle_);
  add("Std Dev Style", hatch_, bandBold_);
  add("Page / Bold", page_, lineBold_);
  add("Column / Span", column_, columnSpan_);
  add("Row / Span", row_, rowSpan_);
  add("X Axis Label / Scale", xLabel_, xScale_);
  add("X Data Type / Name", xType_, xName_);
  add("X Component / Folder", xComponent_, xFolder_);
  add("Y Axis Label / Scale", yLabel_, yScale_);
  add("Y Data Type / Name", yType_, yName_);
  add("Y Component / Folder", yComponent_, yFolder_);
  add("Range Begin / End", rangeBegin_, rangeEnd_);
  add("", range_, scientific_);
  add("Legend", legend_, points_);
  add("Events / Intermediate", events_, intermediate_);
  add("", addIntermediate, removeIntermediate);
  add("Exclude sequences containing these events", excluded_);
  add("", addExcluded, removeExcluded);
  add("P2D", p2dStdDev_, p2dComponent_);
  add("", p2dBar_);
  add("Position / Width", barPosition_, barWidth_);
  add("", annotations, clear);
  add("Link_Model_Based X / Y", xModel, yModel);
  // The buttons must stay the last row added. The 28 calls fill rows 5 to 32 and leave r at 33, so
  // the r - 1 passed to ScrollGridRows is this row.
  add("", done, cancel);
  // Taller than a 1024-pixel screen leaves room for: the form scrolls above its two buttons.
  ScrollGridRows(*this, *grid, r - 1);
  connect(done, &QPushButton::clicked, this, [this] { OnDone(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(clear, &QPushButton::clicked, this, [this] { OnClearForm(); });
  connect(addIntermediate, &QPushButton::clicked, this, [this] { AddIntermediateEvent(); });
  connect(removeIntermediate, &QPushButton::clicked, this, [this] { RemoveIntermediateEvent(); });
  connect(addExcluded, &QPushButton::clicked, this, [this] { AddExcludedEvent(); });
  connect(removeExcluded, &QPushButton::clicked, this, [this] { RemoveExcludedEvent(); });
  connect(annotations, &QPushButton::clicked, this, [this] { OnAnnotations(); });
  connect(xModel, &QPushButton::clicked, this, [this] { OnLinkModelBased(true); });
  connect(yModel, &QPushButton::clicked, this, [this] { OnLinkModelBased(false); });
  // textEdited fires for the user's typing but not for setText, so texts the program loads do not
  // count as typed. The index runs over title, X label and Y label, the order OnLocationChanged
  // relies on.
  int edit = 0;
  for (QLineEdit* typed : {title_, xLabel_, yLabel_}) {
    connect(typed, &QLineEdit::textEdited, this, [this, edit] { typed_[edit] = true; });
    ++edit;
  }
  connect(page_, &QSpinBox::valueChanged, this, [this] { OnLocationChanged(); });
  connect(row_, &QComboBox::activated, this, [this] { OnLocationChanged(); });
  connect(column_, &QComboBox::activated, this, [this] { OnLocationChanged(); });
  // activated fires only on a user's choice; LoadControls sets the types by code and therefore
  // calls FillNames itself.
  connect(xType_, &QComboBox::activated, this, [this] { FillNames(xType_, xName_); });
  connect(yType_, &QComboBox::activated, this, [this] { FillNames(yType_, yName_); });
}

// The annotations have no control on this form and live only in the request. The list is changed
// in place on OK, so the return value is not needed.
void CEdit2DGraph::OnAnnotations() { EditAnnotations(request.annotations, this); }

void CEdit2DGraph::OnLocationChanged() {
  RefreshFontControls();
  // The place goes into the request first, because TakeLocationGraph gets no arguments and has
  // only the request to work from.
  request.page = page_->value();
  request.row = row_->currentIndex() + 1;
  request.column = column_->currentIndex() + 1;
  if (request.page <= 0 && request.row < 1 && request.column < 1) return;
  request.TakeLocationGraph();
  // What the user typed stays: a title typed before the row was chosen goes with the graph.
  std::string* texts[3] = {&request.title, &request.xLabel, &request.yLabel};
  int edit = 0;
  for (QLineEdit* field : {title_, xLabel_, yLabel_}) {
    // A typed field overrides what the request holds after the lookup; an untyped one shows it.
    // With only the title typed, the title goes into the request and both axis labels are replaced
    // on the form.
    if (typed_[edit]) {
      *texts[edit] = S(field->text());
    } else {
      field->setText(Q(*texts[edit]));
    }
    ++edit;
  }
}

void CEdit2DGraph::OnLinkModelBased(bool xAxis) {
  QComboBox* names = xAxis ? xName_ : yName_;
  QComboBox* folders = xAxis ? xFolder_ : yFolder_;
  const QString keptName = names->currentText();
  const QString keptFolder = folders->currentText();
  const QString keptOtherName = (xAxis ? yName_ : xName_)->currentText();
  kw::reports::items::GraphModelSignalValues values;
  const std::string folder = S(keptFolder);
  // When the named signal is found in the chosen files and folder, the dialog starts from its
  // definition. Otherwise it gets default values, without the name in the box.
  if (const CRow* found = kw::reports::items::FindLinkModelSignalInFileSet(
          S(files_->currentText()), S(keptName), SignalTypes::LINK_MODEL_BASED, IsProcessedFolderName(folder), folder)) {
    values.definition = found->modelSignalDefinition;
    values.name = S(keptName);
  }
  if (!kw::pipeline::HasCommandDialog<kw::reports::items::GraphModelSignalValues>()) {
    Show("The link-model-based signal dialog is not installed.");
    return;
  }
  kw::pipeline::RunCommandDialog(values);
  // The dialog may have added a signal, so both axes are filled anew, whichever one was asked for.
  FillNames(xType_, xName_);
  FillNames(yType_, yName_);
  // If the box held A and the dialog leaves B, B is selected only when the refilled list has it.
  // An empty, unchanged or unlisted name brings A back.
  if (!values.name.empty() && Q(values.name) != keptName && names->findText(Q(values.name)) >= 0) {
    names->setCurrentIndex(names->findText(Q(values.name)));
  } else {
    names->setCurrentText(keptName);
  }
  folders->setCurrentText(keptFolder);
  (xAxis ? yName_ : xName_)->setCurrentText(keptOtherName);
  kw::document::Frame().UpdateAllViews();
}

// Lists each signal name of the chosen type once over the loaded files. Clearing the box also
// empties its edit text, so the text is put aside and restored, even when the new type has no such
// signal.
void CEdit2DGraph::FillNames(QComboBox* type, QComboBox* names) {
  const QString typed = names->currentText();
  names->clear();
  const SignalType id = SignalTypeFromName(S(type->currentText()));
  if (g_pDataTable != nullptr) {
    for (const auto& entry : g_pDataTable->FileEntries) {
      const auto* rows = entry->Slot(id);
      if (rows == nullptr) continue;
      for (const auto& row : *rows) {
        if (row != nullptr && names->findText(Q(row->signalName)) < 0) names->addItem(Q(row->signalName));
      }
    }
  }
  names->model()->sort(0);
  names->setCurrentText(typed);
  // The event lists are filled only while the begin list is empty, so once labels are found later
  // calls skip this part. rangeBegin_ also serves as the duplicate check for all three lists.
  if (g_pDataTable != nullptr && rangeBegin_->count() == 0) {
    for (const auto& entry : g_pDataTable->FileEntries) {
      if (const auto* rows = entry->Slot(SignalTypes::EVENT_LABEL)) {
        for (const auto& row : *rows) {
          if (row == nullptr || rangeBegin_->findText(Q(row->signalName)) >= 0) continue;
          rangeBegin_->addItem(Q(row->signalName));
          rangeEnd_->addItem(Q(row->signalName));
          events_->addItem(Q(row->signalName));
        }
      }
    }
  }
}

void CEdit2DGraph::OnInitDialog() {
  CFontControlsDialog::OnInitDialog();
  LoadControls();
}

void CEdit2DGraph::LoadControls() {
  // The texts now come from the request, so a change of place may replace them until the user
  // types again.
  for (bool& typed : typed_) typed = false;
  const kw::reports::items::GraphRequest& q = request;
  title_->setText(Q(q.title));
  files_->setCurrentText(Q(q.filesToGraph));
  lineColor_->setCurrentText(Q(q.lineColor));
  lineStyle_->setCurrentText(Q(q.lineStyle));
  lineBold_->setChecked(q.lineBold);
  mean_->setChecked(q.graphMean);
  stdDev_->setChecked(q.graphStdDev);
  bandColor_->setCurrentText(Q(q.meanColor));
  bandStyle_->setCurrentText(Q(q.meanLineStyle));
  bandBold_->setChecked(q.meanBold);
  hatch_->setCurrentText(Q(q.bandHatch));
  page_->setValue(q.page);
  column_->setCurrentIndex(q.column - 1);
  row_->setCurrentIndex(q.row - 1);
  columnSpan_->setValue(q.columnSpan);
  rowSpan_->setValue(q.rowSpan);
  xLabel_->setText(Q(q.xLabel));
  yLabel_->setText(Q(q.yLabel));
  xScale_->setCurrentText(Q(q.xScale));
  yScale_->setCurrentText(Q(q.yScale));
  // An unknown type gives -1 and leaves the box without a choice. Both types must be set before
  // FillNames reads them.
  xType_->setCurrentIndex(xType_->findText(Q(q.xType)));
  yType_->setCurrentIndex(yType_->findText(Q(q.yType)));
  FillNames(xType_, xName_);
  FillNames(yType_, yName_);
  xName_->setCurrentText(Q(q.xName));
  yName_->setCurrentText(Q(q.yName));
  xComponent_->setCurrentIndex(q.xComponent);
  yComponent_->setCurrentIndex(q.yComponent);
  xFolder_->setCurrentText(Q(q.xFolder));
  yFolder_->setCurrentText(Q(q.yFolder));
  range_->setChecked(q.useEventRange);
  // Has to follow the FillNames calls: adding the first item to an empty box selects it and would
  // replace a text set earlier.
  rangeBegin_->setCurrentText(Q(q.startEvent));
  rangeEnd_->setCurrentText(Q(q.endEvent));
  scientific_->setChecked(q.yScientific);
  points_->setChecked(q.showPoints);
  legend_->setText(Q(q.legendText));
  intermediate_->clear();
  for (const std::string& e : q.intermediateEvents) intermediate_->addItem(Q(e));
  excluded_->clear();
  for (const std::string& e : q.excludedEvents) excluded_->addItem(Q(e));
  p2dStdDev_->setChecked(q.useP2DStdDev);
  p2dComponent_->setCurrentIndex(q.stdDevComponent);
  p2dBar_->setChecked(q.useP2DBarGraph);
  // QString::number gives six significant digits, so a float of 0.1, about 0.1000000015 as a
  // double, shows as 0.1.
  barPosition_->setText(QString::number(static_cast<double>(q.barPosition)));
  barWidth_->setText(QString::number(static_cast<double>(q.barWidth)));
}

// Everything but the place and the spans returns to the defaults of a new GraphRequest, including
// the annotations, which the form does not show.
void CEdit2DGraph::OnClearForm() {
  kw::reports::items::GraphRequest fresh;
  fresh.page = request.page;
  fresh.row = request.row;
  fresh.column = request.column;
  fresh.rowSpan = request.rowSpan;
  fresh.columnSpan = request.columnSpan;
  request = fresh;
  LoadControls();
}

namespace {
// Moves the current entry of one list to another (no repeats in the target).
void MoveCurrent(QListWidget* from, QListWidget* to, bool keepInSource) {
  // With keepInSource the entry is copied rather than moved; a null target means removal only.
  QListWidgetItem* item = from->currentItem();
  if (item == nullptr) return;
  const QString text = item->text();
  if (to != nullptr && to->findItems(text, Qt::MatchExactly).isEmpty()) to->addItem(text);
  // takeItem hands ownership of the item to the caller, so it has to be deleted here.
  if (!keepInSource) delete from->takeItem(from->row(item));
}
}  // namespace

// The event list keeps its entries, so one event can be both intermediate and excluded, and
// removing it from either list needs no move back.
void CEdit2DGraph::AddIntermediateEvent() { MoveCurrent(events_, intermediate_, true); }
void CEdit2DGraph::RemoveIntermediateEvent() { MoveCurrent(intermediate_, nullptr, false); }
void CEdit2DGraph::AddExcludedEvent() { MoveCurrent(events_, excluded_, true); }
void CEdit2DGraph::RemoveExcludedEvent() { MoveCurrent(excluded_, nullptr, false); }

// Overwrites the fields that have a control and leaves others, such as the annotations, as they
// are. A row or column without a choice becomes 0.
void CEdit2DGraph::ReadControls() {
  kw::reports::items::GraphRequest& q = request;
  q.title = S(title_->text());
  q.filesToGraph = S(files_->currentText());
  q.lineColor = S(lineColor_->currentText());
  q.lineStyle = S(lineStyle_->currentText());
  q.lineBold = lineBold_->isChecked();
  q.graphMean = mean_->isChecked();
  q.graphStdDev = stdDev_->isChecked();
  q.meanColor = S(bandColor_->currentText());
  q.meanLineStyle = S(bandStyle_->currentText());
  q.meanBold = bandBold_->isChecked();
  q.bandHatch = S(hatch_->currentText());
  q.page = page_->value();
  q.column = column_->currentIndex() + 1;
  q.row = row_->currentIndex() + 1;
  q.columnSpan = columnSpan_->value();
  q.rowSpan = rowSpan_->value();
  q.xLabel = S(xLabel_->text());
  q.yLabel = S(yLabel_->text());
  q.xScale = S(xScale_->currentText());
  q.yScale = S(yScale_->currentText());
  q.xType = S(xType_->currentText());
  q.yType = S(yType_->currentText());
  q.xName = S(xName_->currentText());
  q.yName = S(yName_->currentText());
  q.xComponent = xComponent_->currentIndex();
  q.yComponent = yComponent_->currentIndex();
  q.xFolder = S(xFolder_->currentText());
  q.yFolder = S(yFolder_->currentText());
  q.useEventRange = range_->isChecked();
  q.startEvent = S(rangeBegin_->currentText());
  q.endEvent = S(rangeEnd_->currentText());
  q.yScientific = scientific_->isChecked();
  q.showPoints = points_->isChecked();
  q.legendText = S(legend_->text());
  q.intermediateEvents.clear();
  for (int i = 0; i < intermediate_->count(); ++i) q.intermediateEvents.push_back(S(intermediate_->item(i)->text()));
  q.excludedEvents.clear();
  for (int i = 0; i < excluded_->count(); ++i) q.excludedEvents.push_back(S(excluded_->item(i)->text()));
  q.useP2DStdDev = p2dStdDev_->isChecked();
  // The component counts only with the box ticked: entry 4 is stored as 3, and an unticked box
  // stores -1 whatever is selected.
  q.stdDevComponent = p2dStdDev_->isChecked() ? p2dComponent_->currentIndex() : -1;
  q.useP2DBarGraph = p2dBar_->isChecked();
  q.barPosition = static_cast<float>(kw::controls::NumberFieldValue(barPosition_, 0.0));
  q.barWidth = static_cast<float>(kw::controls::NumberFieldValue(barWidth_, 1.0));
  q.linkLookupFileSet = "ALL_FILES";
}

void CEdit2DGraph::OnDone() {
  // The two number fields are checked only when the bar graph is wanted; otherwise their content
  // does not hold up Done.
  if (p2dBar_->isChecked() && !kw::controls::NumberFieldsTaken({barPosition_, barWidth_}))
    return;
  // Runs before the checks that follow, so a refused Done has already updated the request, while
  // result is still untouched.
  ReadControls();
  // A graph needs a cell: no row or column chosen is no place.
  if (column_->currentIndex() < 0 || row_->currentIndex() < 0) {
    Show("Choose a row and a column for the graph.");
    return;
  }
  std::string refusal;
  std::vector<std::string> warnings;
  GraphTrace t;
  // A refusal ends here with the form open. Warnings do not stop the work, and they are shown even
  // if the place is then refused.
  if (!request.BuildTemplate(t, refusal, warnings)) {
    Show(refusal);
    return;
  }
  for (const std::string& warning : warnings) Show(warning);
  kw::reports::items::GraphPlacement place;
  // The page is passed unchanged, rows and columns go to a base of 0, and a span becomes the
  // number of further cells. Row 2 with a span of 3 gives row 1 and rowExtent 2, which covers rows
  // 1 to 3 counted from 0.
  place.page = request.page;
  place.row = request.row - 1;
  place.column = request.column - 1;
  place.rowExtent = request.rowSpan - 1;
  place.columnExtent = request.columnSpan - 1;
  if (!kw::reports::items::CanPlaceGraph(t, place, modify, oldPlace)) {
    Show("The graph may not be added at the specified location.");
    return;
  }
  // The local annotations go with the template; the global ones stay in the request for the graph.
  for (const GraphEventEntry& e : request.annotations) {
    // Any scope but 0 goes with the template, so an entry with -1 is treated like a local one.
    if (e.scope != 0) t.annotations.push_back(e);
  }
  result = std::move(t);
  accept();
}

// The dialog edits a copy of the request, so a Cancel also drops what the place changes and the
// annotation editor wrote to it.
bool EditGraphDialog(kw::reports::items::GraphDialogValues& values, QWidget* parent) {
  CEdit2DGraph dialog(parent);
  dialog.request = values.request;
  dialog.modify = values.modify;
  dialog.oldPlace = values.oldPlace;
  if (dialog.exec() != QDialog::Accepted) return false;
  values.request = dialog.request;
  values.result = dialog.result;
  return true;
}

}  // namespace kw::reports::ui
