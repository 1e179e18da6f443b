/*
 * Lays out the Qt pages and dialogs for signal values, metrics, processing history, parameters and
 * graph choice, while their texts and tables come from functions that know no widgets. A caller
 * sets public members or calls a setter, then a fill method asks for a view and copies it into the
 * controls; the value and history pages also refill themselves when shown. Copy, print and export
 * on the value page use the table kept from the last successful fill, not the cells. Controls are
 * named from numeric ids, and the history and parameter windows find their fields again by those
 * names.
 */
#include "datatree/ui/data_views_ui.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTextOption>
#include <QVBoxLayout>

#include "controls/list_controls.h"
#include "controls/object_names.h"
#include "core/safe_write.h"
#include "core/settings.h"
#include "core/text_lines.h"
#include "pipeline/interaction.h"
#include "platform/user_interface.h"

namespace kw::datatree::ui {

namespace {

QString ToQ(const std::string& text) {
  return QString::fromStdString(text);
}

// Returns the same pointer with its own type, so a control can be created, named and stored in one
// expression. ShowStep and Field search by this name, so the ids used there must match.
template <class W>
W* NamedControl(W* widget, int id) {
  widget->setObjectName(ToQ(kw::controls::ControlName(id)));
  return widget;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line;
  return text;
}

// One chooser serves the whole process; handing out a reference lets SetPrinterChooser replace it
// for every value page at once. A null printer from it means that printing was cancelled.
std::function<std::unique_ptr<QPrinter>(QWidget*)>& PrinterChooser() {
  static std::function<std::unique_ptr<QPrinter>(QWidget*)> chooser = [](QWidget* parent) {
    auto printer = std::make_unique<QPrinter>();
    QPrintDialog dialog(printer.get(), parent);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    if (dialog.exec() != QDialog::Accepted) printer.reset();
    return printer;
  };
  return chooser;
}

QTableWidget* MakeTable(QWidget* parent, int id) {
  auto* table = NamedControl(new QTableWidget(parent), id);
  SetReportListStyle(*table);
  return table;
}

}  // namespace

// Sizes are set before contents, because header labels and items need their column or row to
// exist. Painting is held back meanwhile so that a large table is not redrawn cell by cell. An
// empty table leaves zero columns and rows, which is how Clear empties the page.
void ShowValueTable(QTableWidget& widget, const ValueTable& table) {
  widget.setUpdatesEnabled(false);
  widget.clear();
  widget.setColumnCount(static_cast<int>(table.headers.size()));
  QStringList headers;
  for (const std::string& header : table.headers) headers << ToQ(header);
  widget.setHorizontalHeaderLabels(headers);
  for (size_t c = 0; c < table.widths.size(); ++c)
    widget.setColumnWidth(static_cast<int>(c), table.widths[c]);
  widget.setRowCount(static_cast<int>(table.rows.size()));
  for (size_t r = 0; r < table.rows.size(); ++r)
    for (size_t c = 0; c < table.rows[r].size(); ++c)
      widget.setItem(static_cast<int>(r), static_cast<int>(c), new QTableWidgetItem(ToQ(table.rows[r][c])));
  widget.setUpdatesEnabled(true);
}

bool PrintTextPages(QPrinter& printer, const std::string& text) {
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  QFont font("MS Sans Serif");
  font.setPointSize(10);
  painter.setFont(font);
  painter.setBackgroundMode(Qt::OpaqueMode);
  const QRectF page = painter.viewport();
  // Tab stops every eight average characters keep a table's columns on one line. The layout scales
  // the distance from the screen's resolution to the printer's, so it is measured on the screen.
  QTextOption option;
  option.setWrapMode(QTextOption::WordWrap);
  option.setTabStopDistance(8.0 * QFontMetricsF(font).averageCharWidth());
  // Measures with the same font, rectangle and wrapping as the drawText call below, so the two
  // agree on what fits.
  auto fits = [&](const QString& part) {
    return painter.boundingRect(page, part, option).height() <= page.height();
  };
  QString rest = QString::fromStdString(text);
  bool first = true;
  while (!rest.isEmpty()) {
    // The first page is already open after begin, so a new one is asked for only before later
    // parts. Asking after each part instead would leave a blank sheet at the end.
    if (!first && !printer.newPage()) {
      painter.end();
      return false;
    }
    first = false;
    // The longest start of the rest that fits the page, found by halving; never less than one
    // character, so a page too small for any text still moves the job on.
    int low = 1, high = static_cast<int>(rest.size());
    // The middle is rounded up so that low moves whenever a part fits; rounded down, low 7 and
    // high 8 would try 7 for ever. With 10 characters left of which 7 fit, it tries 6 (fits), 8
    // (too long) and 7 (fits), then stops at 7.
    while (low < high) {
      const int middle = (low + high + 1) / 2;
      if (fits(rest.left(middle)))
        low = middle;
      else
        high = middle - 1;
    }
    painter.drawText(page, rest.left(low), option);
    rest.remove(0, low);
  }
  return painter.end();
}

// ============================== Data Values (297) ==============================

void CShowGenericDataDlg::SetPrinterChooser(std::function<std::unique_ptr<QPrinter>(QWidget*)> chooser) {
  PrinterChooser() = std::move(chooser);
}

CShowGenericDataDlg::CShowGenericDataDlg(QWidget* parent) : QWidget(parent) {
  setObjectName(ToQ(kw::controls::DialogName(297)));
  setWindowTitle("Data Values");
  auto* layout = new QVBoxLayout(this);
  title_ = NamedControl(new QLabel(this), 1570);
  layout->addWidget(title_);
  list_ = MakeTable(this, 1571);
  layout->addWidget(list_, 1);
  auto* buttons = new QHBoxLayout;
  auto* copy = NamedControl(new QPushButton("Copy To Clipboard", this), 5172);
  auto* print = NamedControl(new QPushButton("Print ASCII", this), 1620);
  auto* exportButton = NamedControl(new QPushButton("Export ASCII", this), 1572);
  buttons->addWidget(copy);
  buttons->addStretch(1);
  buttons->addWidget(print);
  buttons->addWidget(exportButton);
  layout->addLayout(buttons);
  connect(copy, &QPushButton::clicked, this, [this] { OnCopy(); });
  connect(print, &QPushButton::clicked, this, [this] { OnPrint(); });
  connect(exportButton, &QPushButton::clicked, this, [this] { OnExport(); });
}

void CShowGenericDataDlg::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  FillValues();
}

// Works on a copy and replaces table_ only on success. When FillGenericValues returns false, the
// title, the cells and table_ all keep the previous content, so copy and export still match the
// screen.
void CShowGenericDataDlg::FillValues() {
  // Reads back a first column the user may have resized, so the new table can be built with that
  // width. After Clear there are no rows and no column to measure, so the request keeps its own
  // value.
  if (list_->rowCount() > 0) request.fileColumnWidth = list_->columnWidth(0);
  request.longFileNames = GetProfileIntStd("GUI_Properties", "LongFilename", 0) > 0;
  ValueTable table = table_;
  if (!FillGenericValues(request, table)) return;
  table_ = std::move(table);
  title_->setText(ToQ(table_.title));
  ShowValueTable(*list_, table_);
}

// The request is reset along with the table; otherwise the next show would fill the page from the
// old signal again.
void CShowGenericDataDlg::Clear() {
  request = {};
  table_ = {};
  title_->clear();
  ShowValueTable(*list_, table_);
}

void CShowGenericDataDlg::OnExport() {
  const std::string path = kw::pipeline::PipelineInteraction().ChooseSaveFile(
      "Export ASCII", "Text File (*.txt)|*.txt|All Files (*.*)|*.*||", "txt");
  if (path.empty()) return;
  const kw::core::SafeWriteResult written = kw::core::SafeWriteBytes(path, Joined(BuildTextLines()));
  if (!written) {
    // This local request belongs to the message box and hides the member of the same name, which
    // stays unchanged.
    kw::platform::MessageBoxRequest request;
    request.text = "Error opening file " + path +
                   " for output, make sure it is not open in another application or read-only!\n\n" +
                   written.Describe(path);
    kw::platform::UserInterface().ShowMessageBox(request);
  }
}

void CShowGenericDataDlg::OnPrint() {
  std::unique_ptr<QPrinter> printer = PrinterChooser()(this);
  if (printer == nullptr) return;
  // The name must be set before PrintTextPages starts the job, because a printer takes no new
  // document name while it is active.
  printer->setDocName(QApplication::applicationName());
  PrintTextPages(*printer, Joined(BuildTextLines()));
}

void CShowGenericDataDlg::OnCopy() {
  CopyTextToClipboard(Joined(BuildTextLines()));
}

// ============================== Metric Data (266) ==============================

CShowMetricDataDlg::CShowMetricDataDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(ToQ(kw::controls::DialogName(266)));
  setWindowTitle("Metric Data");
  auto* layout = new QVBoxLayout(this);
  title_ = NamedControl(new QLabel(this), 1075);
  layout->addWidget(title_);
  list_ = MakeTable(this, 1405);
  layout->addWidget(list_, 1);
}

void CShowMetricDataDlg::FillValues() {
  const ValueTable table = FillMetricValues(name, folder, processed);
  title_->setText(ToQ(table.title));
  // Without a metric name only the rows are removed; the columns of an earlier fill stay, and the
  // title has already been updated.
  if (name.empty()) {
    list_->setRowCount(0);
    return;
  }
  ShowValueTable(*list_, table);
}

// ============================== Processing history (133) ==============================

CShowProcessingPP::CShowProcessingPP(QWidget* parent) : QWidget(parent) {
  setObjectName(ToQ(kw::controls::DialogName(133)));
  setWindowTitle("Signal Processing History");
  auto* layout = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  list_ = NamedControl(new QListWidget(this), 1004);
  left->addWidget(list_, 1);
  auto* copy = NamedControl(new QPushButton("Copy To ClipBoard", this), 5173);
  left->addWidget(copy);
  layout->addLayout(left);
  group_ = NamedControl(new QGroupBox("Filter Properties", this), 1009);
  auto* grid = new QVBoxLayout(group_);
  // Labels are created before edits, so the layout stacks the four labels above the five edits,
  // whatever rows a step has.
  const int labels[] = {1011, 1015, 1018, 1020};
  const int edits[] = {1014, 1016, 1017, 1021, 1022};
  for (int id : labels) stepControls_.push_back(NamedControl(new QLabel(group_), id));
  for (int id : edits) {
    auto* edit = NamedControl(new QLineEdit(group_), id);
    edit->setReadOnly(true);
    stepControls_.push_back(edit);
  }
  for (QWidget* control : stepControls_) grid->addWidget(control);
  description_ = NamedControl(new QLabel(group_), 1401);
  description_->setWordWrap(true);
  grid->addWidget(description_, 1);
  layout->addWidget(group_, 1);
  connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row >= 0) ShowStep(row);
  });
  connect(copy, &QPushButton::clicked, this, [this] { OnCopyToClipboard(); });
  HideStepControls();
}

// Only stores the key of the signal. A page that is already visible keeps its old steps until
// FillHistory is called or the page is shown again.
void CShowProcessingPP::SetSignal(SignalType type, const std::string& name, bool processed,
                                  const std::string& folder) {
  type_ = type;
  name_ = name;
  processed_ = processed;
  folder_ = folder;
}

void CShowProcessingPP::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  FillHistory();
}

// The children are hidden one by one as well as their group, because showing the group alone would
// bring them all back. ShowStep then shows just those the step uses.
void CShowProcessingPP::HideStepControls() {
  group_->hide();
  description_->hide();
  for (QWidget* control : stepControls_) control->hide();
}

// Signals are blocked during the rebuild so that changes of the current row do not call ShowStep
// on a half-filled list. The first step is therefore shown by a direct call. An unknown signal
// leaves the list empty and the group hidden.
void CShowProcessingPP::FillHistory() {
  const QSignalBlocker blocker(list_);
  list_->clear();
  const CRow* row = ProcessingSignal(type_, name_, processed_, folder_);
  HideStepControls();
  if (row == nullptr) return;
  for (const CProcessingStep& step : row->history) list_->addItem(ToQ(step.name));
  if (!row->history.empty()) ShowStep(0);
}

// Looks the signal up again by its key instead of keeping a row pointer between calls, so a signal
// that is no longer found just leaves the group hidden. So does an index outside the history: with
// 3 steps, 0 to 2 are accepted.
void CShowProcessingPP::ShowStep(int index) {
  HideStepControls();
  const CRow* row = ProcessingSignal(type_, name_, processed_, folder_);
  if (row == nullptr || index < 0 || static_cast<size_t>(index) >= row->history.size()) return;
  const StepView view = kw::datatree::ShowStep(row->history[static_cast<size_t>(index)]);
  if (!view.groupShown) return;
  group_->setTitle(ToQ(view.caption));
  group_->show();
  for (const StepRow& stepRow : view.rows) {
    if (auto* label = findChild<QLabel*>(ToQ(kw::controls::ControlName(stepRow.labelId)))) {
      label->setText(ToQ(stepRow.label));
      label->show();
    }
    for (const auto& [id, value] : stepRow.edits) {
      if (auto* edit = findChild<QLineEdit*>(ToQ(kw::controls::ControlName(id)))) {
        edit->setText(ToQ(value));
        edit->show();
      }
    }
  }
  if (!view.description.empty()) {
    description_->setText(ToQ(view.description));
    description_->show();
  }
}

void CShowProcessingPP::OnCopyToClipboard() {
  const CRow* row = ProcessingSignal(type_, name_, processed_, folder_);
  if (row != nullptr) CopyTextToClipboard(ProcessingHistoryText(row->history));
}

// ============================== Parameter Data (166) ==============================

CShowParameterData::CShowParameterData(QWidget* parent) : QDialog(parent) {
  setObjectName(ToQ(kw::controls::DialogName(166)));
  setWindowTitle("Parameter Data");
  auto* layout = new QVBoxLayout(this);
  auto row = [&](const char* fixed, int id) {
    auto* line = new QHBoxLayout;
    if (fixed != nullptr) line->addWidget(new QLabel(fixed, this));
    line->addWidget(NamedControl(new QLabel(this), id), 1);
    layout->addLayout(line);
  };
  auto* name = new QHBoxLayout;
  name->addWidget(NamedControl(new QLabel("Name", this), 1074));
  name->addWidget(NamedControl(new QLabel(this), 1075), 1);
  layout->addLayout(name);
  row("Description :", 1076);
  row(nullptr, 1073);
  row("Data Type :", 1131);
  row("Dimensions :", 1132);
  list_ = NamedControl(new QListWidget(this), 1077);
  layout->addWidget(list_, 1);
}

// An id without a label gives null. ShowParameter relies on the constructor having made all six
// labels it asks for, so change ids in both places.
QLabel* CShowParameterData::Field(int id) const {
  return findChild<QLabel*>(ToQ(kw::controls::ControlName(id)));
}

// The caller sets section, group and parameter first, and the section must stay alive during the
// call. A null section is replaced by a shared empty one, so the view function still gets a valid
// reference.
void CShowParameterData::ShowParameter() {
  static const C3DParameterSection empty;
  const ParameterView view =
      kw::datatree::ShowParameter(section != nullptr ? *section : empty, group, parameter);
  Field(1074)->setText(ToQ(view.heading));
  Field(1075)->setText(ToQ(view.name));
  Field(1076)->setText(ToQ(view.description));
  Field(1073)->setText(ToQ(view.locked));
  Field(1131)->setText(ToQ(view.dataType));
  Field(1132)->setText(ToQ(view.dimensions));
  list_->clear();
  for (const std::string& line : view.lines) list_->addItem(ToQ(line));
}

// ============================== Mini graph page (346) ==============================

CMiniGraphsPP::CMiniGraphsPP(QWidget* parent) : QWidget(parent) {
  setObjectName(ToQ(kw::controls::DialogName(346)));
  setWindowTitle("Data Graph");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  area_ = new kw::controls::MiniGraphWidget(this);
  area_->setObjectName(ToQ(kw::controls::ControlName(1780)));
  layout->addWidget(area_, 1);
}

void CMiniGraphsPP::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Coming back to the page redraws the plot even at the same size.
  area_->graphs.redrawPending = 0;
  area_->update();
}

// ============================== Add To Graph (160) ==============================

CSelectGraphLocation::CSelectGraphLocation(int32_t count, bool removing, QWidget* parent) : QDialog(parent) {
  setObjectName(ToQ(kw::controls::DialogName(160)));
  setWindowTitle(removing ? "Remove a Graph" : "Add To Graph");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(removing ? "Select the graph to remove." : "Select a graph location to add to the selected signal.", this));
  const int ids[] = {1025, 1026, 1052, 1053, 1054};
  for (int k = 0; k < 5; ++k) {
    auto* button = NamedControl(new QRadioButton(QString("Graph %1").arg(k + 1), this), ids[k]);
    // The first button stays visible even for a count of 0. A count of 3 shows Graph 1 to Graph 3,
    // and a count above 5 still shows five.
    button->setVisible(k == 0 || k < count);
    layout->addWidget(button);
    // The zero-based position is stored, not the control id. No button is checked at the start, so
    // accepting without a pick leaves chosen at -1.
    connect(button, &QRadioButton::clicked, this, [this, k] { chosen = k; });
  }
  auto* buttons = new QHBoxLayout;
  auto* add = NamedControl(new QPushButton(removing ? "Remove" : "Add", this), 1056);
  auto* cancel = NamedControl(new QPushButton("Cancel", this), 1036);
  add->setDefault(true);
  buttons->addWidget(add);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  connect(add, &QPushButton::clicked, this, &QDialog::accept);
  // Drops a pick made before Cancel was pressed, so chosen does not name a graph that was not
  // confirmed.
  connect(cancel, &QPushButton::clicked, this, [this] {
    chosen = -1;
    reject();
  });
}

}  // namespace kw::datatree::ui
