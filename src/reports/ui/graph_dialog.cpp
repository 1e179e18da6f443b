#include "reports/ui/graph_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include "data/data_table.h"
#include "data/row.h"
#include "platform/user_interface.h"

namespace kw::reports::ui {

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

const char* const kTypeNames[] = {"ANALOG", "COFP", "FRAME_NUMBERS", "FREEMOMENT", "GRFORCE", "FORCE",
                                  "LINK_MODEL_BASED", "IAA", "P2D", "TARGET", "DERIVED", "METRIC"};

template <class W>
W* Named(W* widget, int id) {
  widget->setObjectName(QStringLiteral("IDC_%1").arg(id));
  return widget;
}

QComboBox* Combo(QWidget* parent, int id, const std::vector<std::string>& items, bool editable) {
  auto* combo = Named(new QComboBox(parent), id);
  combo->setEditable(editable);
  for (const std::string& item : items) combo->addItem(Q(item));
  return combo;
}

void Show(const std::string& text) {
  kw::platform::MessageBoxRequest box;
  box.text = text;
  box.caption = "Kestrova";
  kw::platform::UserInterface().ShowMessageBox(box);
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
  const std::vector<std::string> cells = {"1", "2", "3", "4", "5"};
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
  page_ = Named(new QSpinBox(this), 1100);
  page_->setRange(1, 125);
  column_ = Combo(this, 1114, cells, false);
  row_ = Combo(this, 1113, cells, false);
  columnSpan_ = Named(new QSpinBox(this), 1442);
  rowSpan_ = Named(new QSpinBox(this), 1443);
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
  auto* done = Named(new QPushButton("Done", this), 1071);
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName("IDCANCEL");
  auto* grid = static_cast<QGridLayout*>(layout());
  int r = 5;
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
  add("", done, cancel);
  connect(done, &QPushButton::clicked, this, [this] { OnDone(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(xType_, &QComboBox::activated, this, [this] { FillNames(xType_, xName_); });
  connect(yType_, &QComboBox::activated, this, [this] { FillNames(yType_, yName_); });
}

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
  if (g_pDataTable != nullptr && rangeBegin_->count() == 0) {
    for (const auto& entry : g_pDataTable->FileEntries) {
      if (const auto* rows = entry->Slot(SignalTypes::EVENT_LABEL)) {
        for (const auto& row : *rows) {
          if (row == nullptr || rangeBegin_->findText(Q(row->signalName)) >= 0) continue;
          rangeBegin_->addItem(Q(row->signalName));
          rangeEnd_->addItem(Q(row->signalName));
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
  rangeBegin_->setCurrentText(Q(q.startEvent));
  rangeEnd_->setCurrentText(Q(q.endEvent));
  scientific_->setChecked(q.yScientific);
  points_->setChecked(q.showPoints);
  legend_->setText(Q(q.legendText));
}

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
  q.linkLookupFileSet = "ALL_FILES";
}

void CEdit2DGraph::OnDone() {
  ReadControls();
  // A graph needs a cell: no row or column chosen is no place.
  if (column_->currentIndex() < 0 || row_->currentIndex() < 0) {
    Show("Choose a row and a column for the graph.");
    return;
  }
  std::string refusal;
  std::vector<std::string> warnings;
  GraphTrace t;
  if (!request.BuildTemplate(t, refusal, warnings)) {
    Show(refusal);
    return;
  }
  for (const std::string& warning : warnings) Show(warning);
  kw::reports::items::GraphPlacement place;
  place.page = request.page;
  place.row = request.row - 1;
  place.column = request.column - 1;
  place.rowExtent = request.rowSpan - 1;
  place.columnExtent = request.columnSpan - 1;
  if (!kw::reports::items::CanPlaceGraph(t, place, modify, oldPlace)) {
    Show("The graph may not be added at the specified location.");
    return;
  }
  result = std::move(t);
  accept();
}

bool EditGraphRequest(kw::reports::items::GraphRequest& request, GraphTrace& result, QWidget* parent) {
  CEdit2DGraph dialog(parent);
  dialog.request = request;
  if (dialog.exec() != QDialog::Accepted) return false;
  request = dialog.request;
  result = dialog.result;
  return true;
}

}  // namespace kw::reports::ui
