/*
 * Builds two modal forms that edit a command's values and hand them back only when the user
 * accepts. Each constructor copies the caller's values into the dialog's own values member and
 * fills the controls; OnOK reads the controls back, and the Edit function copies the member out
 * after an accepted exec. A list without a choice leaves its stored value alone. The page and span
 * labels, not the spins beside them, hold the numbers OnOK reads. The entities form also looks up
 * the graph at the chosen place to offer its signals.
 */
#include "reports/ui/graph_change_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <functional>

#include "controls/number_fields.h"
#include "core/number_text.h"
#include "data/text_fold.h"
#include "reports/graphs/report_graph.h"
#include "reports/page_view.h"
#include "reports/ui/dialog_controls.h"

namespace kw::reports::ui {

namespace {
// The number a label beside its spin shows, which only the program writes (QString::number).
int32_t Number(const QLabel* label) {
  return kw::core::ParseIntPrefix(S(label->text()));  // not the number rule: a label the program writes
}

// The order matters: the scale boxes are filled from this array, their index picks the stored
// text, and index 2 is the one scale that shows the Min and Max fields.
constexpr const char* kModifyScales[] = {"Normalize 0% to 100%", "Global Min to Max", "By Explicit Setting"};

// A value from 1 to 5 selects the entry one below it: 3 selects index 2, and OnOK adds one to get
// 3 back. Anything else, such as 6, selects nothing, and OnOK then keeps the stored value.
QComboBox* Cells(QWidget* parent, int id, int32_t selected) {
  auto* combo = Named(new QComboBox(parent), id);
  for (int i = 1; i <= 5; ++i) combo->addItem(QString::number(i));
  combo->setCurrentIndex(selected >= 1 && selected <= 5 ? selected - 1 : -1);
  return combo;
}

// A number label with its spin (the spin's range bounds what the label shows).
QLabel* Spun(QWidget* parent, int labelId, int spinId, int32_t value, int32_t low, int32_t high, QSpinBox** spinOut) {
  // The label shows the value as given, while the spin clamps it. With page 200 and a range of 1
  // to 125 the label says 200 and the spin 125, and an OK without touching the spin returns 200.
  auto* label = Named(new QLabel(QString::number(value), parent), labelId);
  auto* spin = Named(new kw::controls::WholeNumberSpinBox(parent), spinId);
  spin->setRange(low, high);
  spin->setValue(value);
  // Connected after setValue, so that clamping the first value does not overwrite the label.
  QObject::connect(spin, &QSpinBox::valueChanged, parent, [label](int v) { label->setText(QString::number(v)); });
  if (spinOut != nullptr) *spinOut = spin;
  return label;
}

// Compares without regard to case; -1 means the text is none of the three scales.
int ScaleIndex(const std::string& text) {
  for (int i = 0; i < 3; ++i) {
    if (kw::data::EqualsNoCase(text, kModifyScales[i])) return i;
  }
  return -1;
}

// Help takes column 0 when there is one. Cancel goes straight to reject without calling ok.
void OkCancel(QDialog* dialog, QGridLayout* grid, int row, const std::function<void()>& ok) {
  auto* okButton = new QPushButton("OK", dialog);
  okButton->setObjectName("IDOK");
  okButton->setDefault(true);
  auto* cancel = new QPushButton("Cancel", dialog);
  cancel->setObjectName("IDCANCEL");
  grid->addWidget(okButton, row, 1);
  grid->addWidget(cancel, row, 2);
  if (QPushButton* help = CommandHelpButton(dialog)) grid->addWidget(help, row, 0);
  QObject::connect(okButton, &QPushButton::clicked, dialog, ok);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
}
}  // namespace

// ============================== Modify Report 2D Line Graph ==============================

CModifyReportLineGraphDlg::CModifyReportLineGraphDlg(const ModifyLineGraphValues& v, QWidget* parent)
    : QDialog(parent), values(v) {
  setObjectName("IDD_452");
  setWindowTitle("Modify Report 2D Line Graph");
  column_ = Cells(this, 1114, v.column);
  row_ = Cells(this, 1113, v.row);
  QSpinBox* columnSpin = nullptr;
  QSpinBox* rowSpin = nullptr;
  QSpinBox* pageSpin = nullptr;
  columnSpan_ = Spun(this, 1444, 1442, v.columnSpan, 1, CInteractiveGraphViewItem::kLargestCellPlace, &columnSpin);
  rowSpan_ = Spun(this, 1445, 1443, v.rowSpan, 1, CInteractiveGraphViewItem::kLargestCellPlace, &rowSpin);
  lowestPage = 1;
  page_ = Spun(this, 1052, 1100, v.page, lowestPage, 125, &pageSpin);
  title_ = Named(new QLineEdit(Q(v.title), this), 1065);
  xLabel_ = Named(new QLineEdit(Q(v.xLabel), this), 1067);
  yLabel_ = Named(new QLineEdit(Q(v.yLabel), this), 1066);
  xScale_ = Named(new QComboBox(this), 1028);
  yScale_ = Named(new QComboBox(this), 1029);
  for (QComboBox* scale : {xScale_, yScale_}) {
    scale->setEditable(true);
    for (const char* text : kModifyScales) scale->addItem(text);
  }
  xMin_ = Named(new QLineEdit(Q(v.xMin), this), 1068);
  xMax_ = Named(new QLineEdit(Q(v.xMax), this), 1069);
  yMin_ = Named(new QLineEdit(Q(v.yMin), this), 1070);
  yMax_ = Named(new QLineEdit(Q(v.yMax), this), 1071);
  scientific_ = Named(new QCheckBox("Use Scientific Notation", this), 5162);
  scientific_->setChecked(v.yScientific);
  auto* grid = new QGridLayout(this);
  LabelledRows rows{grid, this, 0};
  auto line = [&rows](const char* label, QWidget* a, QWidget* b = nullptr, QWidget* c = nullptr) { rows.Add(label, a, b, c); };
  line("Column:", column_, columnSpan_, columnSpin);
  line("Row:", row_, rowSpan_, rowSpin);
  line("Page:", page_, pageSpin);
  line("Graph Title", title_);
  line("X-Axis Label", xLabel_, xScale_);
  auto* xMinLabel = Named(new QLabel("Min", this), 5163);
  auto* xMaxLabel = Named(new QLabel("Max", this), 5164);
  line("", xMinLabel, xMin_);
  line("", xMaxLabel, xMax_);
  line("Y-Axis Label", yLabel_, yScale_);
  auto* yMinLabel = Named(new QLabel("Min", this), 5154);
  auto* yMaxLabel = Named(new QLabel("Max", this), 5155);
  line("", yMinLabel, yMin_);
  line("", yMaxLabel, yMax_);
  line("", scientific_);
  OkCancel(this, grid, rows.row, [this] { OnOK(); });
  xLimits_[0] = xMin_;
  xLimits_[1] = xMax_;
  xLimits_[2] = xMinLabel;
  xLimits_[3] = xMaxLabel;
  yLimits_[0] = yMin_;
  yLimits_[1] = yMax_;
  yLimits_[2] = yMinLabel;
  yLimits_[3] = yMaxLabel;
  for (bool x : {true, false}) {
    QComboBox* scale = x ? xScale_ : yScale_;
    const int index = ScaleIndex(x ? v.xScale : v.yScale);
    scale->setCurrentIndex(index);
    // An unknown scale leaves the limits visible; a known one shows them only for index 2. Hidden
    // fields keep their text, and OnOK still reads them.
    if (index >= 0) {
      for (QWidget* w : x ? xLimits_ : yLimits_) w->setVisible(index == 2);
    }
    connect(scale, &QComboBox::activated, this, [this, x] { OnScaleChosen(x); });
  }
}

// Stores the picked scale at once, before OK. A later Cancel still drops it, because
// EditModifyLineGraph copies values out only on acceptance.
void CModifyReportLineGraphDlg::OnScaleChosen(bool xAxis) {
  QComboBox* scale = xAxis ? xScale_ : yScale_;
  const int index = scale->currentIndex();
  if (index < 0) return;
  (xAxis ? values.xScale : values.yScale) = kModifyScales[index];
  for (QWidget* w : xAxis ? xLimits_ : yLimits_) w->setVisible(index == 2);
  if (!xAxis) values.yScientific = scientific_->isChecked();
}

void CModifyReportLineGraphDlg::OnOK() {
  if (row_->currentIndex() >= 0) values.row = row_->currentIndex() + 1;
  if (column_->currentIndex() >= 0) values.column = column_->currentIndex() + 1;
  values.page = Number(page_);
  values.rowSpan = Number(rowSpan_);
  values.columnSpan = Number(columnSpan_);
  values.title = S(title_->text());
  values.xLabel = S(xLabel_->text());
  values.yLabel = S(yLabel_->text());
  // Typing in the box changes its text without moving the index, so the scale is taken only while
  // the text equals the selected entry. Otherwise the scale held so far stays.
  if (xScale_->currentIndex() >= 0 && xScale_->currentText() == xScale_->itemText(xScale_->currentIndex()))
    values.xScale = kModifyScales[xScale_->currentIndex()];
  if (yScale_->currentIndex() >= 0 && yScale_->currentText() == yScale_->itemText(yScale_->currentIndex()))
    values.yScale = kModifyScales[yScale_->currentIndex()];
  values.xMin = S(xMin_->text());
  values.xMax = S(xMax_->text());
  values.yMin = S(yMin_->text());
  values.yMax = S(yMax_->text());
  values.yScientific = scientific_->isChecked();
  accept();
}

// The dialog works on its own copy, so a Cancel leaves the caller's values as they were.
bool EditModifyLineGraph(ModifyLineGraphValues& values, QWidget* parent) {
  CModifyReportLineGraphDlg dialog(values, parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  values = dialog.values;
  return true;
}

// ============================== Modify Report Graph Entities ==============================

CModifyGraphEntitiesDlg::CModifyGraphEntitiesDlg(const GraphEntitiesValues& v, QWidget* parent)
    : QDialog(parent), values(v) {
  setObjectName("IDD_461");
  setWindowTitle("Modify Report Graph Entities");
  lowestPage = 1;
  QSpinBox* pageSpin = nullptr;
  page_ = Spun(this, 1052, 1100, v.page, lowestPage, 125, &pageSpin);
  row_ = Cells(this, 1113, v.row);
  column_ = Cells(this, 1114, v.column);
  signals_ = Named(new QComboBox(this), 1028);
  auto* addOld = Named(new QPushButton("Add to Old", this), 5181);
  auto* addNew = Named(new QPushButton("Add to New", this), 1071);
  old_ = Named(new QLineEdit(this), 5182);
  new_ = Named(new QLineEdit(this), 5183);
  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel("Page:", this), 0, 0);
  grid->addWidget(page_, 0, 1);
  grid->addWidget(pageSpin, 0, 2);
  grid->addWidget(new QLabel("Row:", this), 1, 0);
  grid->addWidget(row_, 1, 1);
  grid->addWidget(new QLabel("Column:", this), 2, 0);
  grid->addWidget(column_, 2, 1);
  grid->addWidget(new QLabel("Existing Signals at this Location", this), 3, 0);
  grid->addWidget(signals_, 3, 1, 1, 2);
  grid->addWidget(addOld, 4, 1);
  grid->addWidget(addNew, 4, 2);
  grid->addWidget(new QLabel("Existing Signals that is to be Replaced", this), 5, 0);
  grid->addWidget(old_, 5, 1, 1, 2);
  grid->addWidget(new QLabel("Replacement Signal", this), 6, 0);
  grid->addWidget(new_, 6, 1, 1, 2);
  OkCancel(this, grid, 7, [this] { OnOK(); });
  connect(addOld, &QPushButton::clicked, this, [this] { OnAddToOld(); });
  connect(addNew, &QPushButton::clicked, this, [this] { OnAddToNew(); });
  // Spun has already connected its label update to this signal, and Qt calls the slots in the
  // order they were connected. Refill reads the label, so a connection made before that one would
  // list the signals of the previous page.
  connect(pageSpin, &QSpinBox::valueChanged, this, [this] { Refill(); });
  connect(row_, &QComboBox::activated, this, [this] { Refill(); });
  connect(column_, &QComboBox::activated, this, [this] { Refill(); });
  // The first fill uses the passed values, not the controls, so a row of 6 is looked up as 6
  // although the list cannot show it.
  FillEntityList(v.page, v.row, v.column);
}

void CModifyGraphEntitiesDlg::Refill() { FillEntityList(Number(page_), row_->currentIndex() + 1, column_->currentIndex() + 1); }

void CModifyGraphEntitiesDlg::FillEntityList(int32_t page, int32_t row, int32_t column) {
  signals_->clear();
  // Row and column drop to a base of 0 and swap order in the call, while the page is passed
  // unchanged: page 2, row 3, column 1 asks for (2, 0, 2, 0, 0). The cast gives null for no item
  // and for an item of another kind, and the list then stays empty.
  auto* graph = dynamic_cast<ReportGraph2D*>(kw::reports::FindReportItemAt(page, column - 1, row - 1, 0, 0));
  if (graph == nullptr) return;
  for (const std::string& text : kw::commands::reports::GraphEntityTexts(*graph)) signals_->addItem(Q(text));
}

// Replaces the whole field with the selected signal; while the list is empty the field keeps its
// text.
void CModifyGraphEntitiesDlg::OnAddToOld() {
  if (signals_->currentIndex() >= 0) old_->setText(signals_->currentText());
}

void CModifyGraphEntitiesDlg::OnAddToNew() {
  if (signals_->currentIndex() >= 0) new_->setText(signals_->currentText());
}

void CModifyGraphEntitiesDlg::OnOK() {
  if (row_->currentIndex() >= 0) values.row = row_->currentIndex() + 1;
  if (column_->currentIndex() >= 0) values.column = column_->currentIndex() + 1;
  values.page = Number(page_);
  // Both signals come from the text fields, not from the list, so the user can also type one that
  // the list does not show.
  kw::commands::reports::SplitEntityText(S(old_->text()), values.oldX);
  kw::commands::reports::SplitEntityText(S(new_->text()), values.newX);
  accept();
}

bool EditGraphEntities(GraphEntitiesValues& values, QWidget* parent) {
  CModifyGraphEntitiesDlg dialog(values, parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  values = dialog.values;
  return true;
}

}  // namespace kw::reports::ui
