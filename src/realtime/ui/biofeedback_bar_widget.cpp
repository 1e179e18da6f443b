/*
 * Builds the control bar that edits the engine's two command pipelines, one for processing and one
 * for graphs, along with the graph display settings. A handler changes the pipeline first, then
 * refills or patches the matching list and restores the selection, so a row number in a list is
 * also the index of its command. Changes made elsewhere arrive through two engine callbacks, which
 * the constructor wraps so that earlier listeners still run. The lists are views of the engine's
 * pipelines, and the engine is looked up anew on each use.
 */
#include "realtime/ui/biofeedback_bar_widget.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QTreeWidget>

#include "core/message_boxes.h"
#include "core/strings.h"
#include "dialogs/dialog_template.h"
#include "pipeline/command_catalogue.h"
#include "platform/user_interface.h"
#include "realtime/biofeedback_bar.h"
#include "realtime/biofeedback_graph.h"
#include "realtime/realtime_engine.h"
#include "realtime/realtime_files.h"
#include "realtime/ui/realtime_bar_widget.h"

namespace kw::realtime::ui {

namespace {

// An up-down control: two arrows, up -1 and down +1.
void UpDown(QWidget* parent, const DialogTemplateLayout& layout, int id, int x, int y,
            const std::function<void(int)>& move) {
  // Both arrows carry the same id, so a suffix tells them apart: 2064 gives IDC_2064_up and
  // IDC_2064_down. Each is 10 units high and the lower one starts 11 below the upper, which leaves
  // a gap of one. With the parent as connection context, Qt drops the connections when the parent
  // is destroyed.
  auto* up = new QToolButton(parent);
  up->setArrowType(Qt::UpArrow);
  layout.Place(*up, id, x, y, 11, 10);
  up->setObjectName(QString::fromStdString("IDC_" + std::to_string(id) + "_up"));
  auto* down = new QToolButton(parent);
  down->setArrowType(Qt::DownArrow);
  layout.Place(*down, id, x, y + 11, 11, 10);
  down->setObjectName(QString::fromStdString("IDC_" + std::to_string(id) + "_down"));
  QObject::connect(up, &QToolButton::clicked, parent, [move] { move(-1); });
  QObject::connect(down, &QToolButton::clicked, parent, [move] { move(1); });
}

// Walks the rows from the top, so the result is ascending and free of duplicates whatever order
// the user clicked in.
std::vector<int> SelectedRows(const QListWidget& list) {
  std::vector<int> rows;
  for (int i = 0; i < list.count(); ++i)
    if (list.item(i)->isSelected()) rows.push_back(i);
  return rows;
}

// Replaces the selection. Rows outside the list are skipped, so passing -1 just clears it. The
// last valid row also becomes the current one, which the add and edit handlers read through
// currentRow().
void SelectRows(QListWidget& list, const std::vector<int>& rows) {
  list.clearSelection();
  for (const int row : rows)
    if (row >= 0 && row < list.count()) {
      // The Select flag moves the current row without dropping rows chosen earlier in the loop;
      // the plain setCurrentRow(row) would leave one row selected in an extended-selection list.
      list.item(row)->setSelected(true);
      list.setCurrentRow(row, QItemSelectionModel::Select);
    }
}

// Clearing the list loses its selection and current row, so a caller that needs them must read
// them before this call and restore them with SelectRows. Signals stay blocked until the function
// returns, so listeners never see the half-filled list.
void FillList(QListWidget& list, const std::vector<std::string>& texts) {
  const QSignalBlocker block(&list);
  list.clear();
  for (const std::string& text : texts) list.addItem(QString::fromStdString(text));
}

void Message(const char* text) { ShowMessageBox(text, nullptr, 0, kw::platform::MB_OK); }

}  // namespace

CRT_Biofeedback_DlgBar::CRT_Biofeedback_DlgBar(QWidget* parent, CRealTimeEngine* engine,
                                               kw::plugins::CPluginHost* host)
    : QWidget(parent), engine_(engine) {
  setObjectName(DialogObjectName(kBiofeedbackBarTemplate));
  setWindowTitle("Realtime Biofeedback ControlBar");
  const DialogTemplateLayout layout(*this, 300, 569);
  basic_ = new CRT_Basic_DlgBar(this, engine, host);
  basic_->move(0, 0);

  // The real-time pipeline.
  PlaceGroup(*this, layout, kStaticControlId, 150, 0, 148, 300, "Real-Time Pipeline ");
  tree_ = new QTreeWidget(this);
  tree_->setHeaderHidden(true);
  layout.Place(*tree_, 1382, 156, 12, 136, 110);
  // With no catalogue the tree stays empty, and AddSelectedProcess returns early on the same
  // condition.
  if (g_pCommandCatalogue != nullptr)
    for (const ProcessCategory& category : kw::realtime::ProcessTree(*g_pCommandCatalogue)) {
      auto* root = new QTreeWidgetItem(tree_, {QString::fromStdString(category.name)});
      for (const std::string& name : category.commands) new QTreeWidgetItem(root, {QString::fromStdString(name)});
    }
  auto* add = PlaceButton(*this, layout, 1306, 156, 126, 30, ">>>");
  auto* remove = PlaceButton(*this, layout, 1035, 190, 126, 30, "<<<");
  processes_ = new QListWidget(this);
  processes_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  layout.Place(*processes_, 1305, 156, 144, 122, 110);
  UpDown(this, layout, 2064, 281, 144, [this](int d) { MoveProcesses(d); });
  auto* open = PlaceButton(*this, layout, 1079, 156, 258, 66, "&Open Pipeline");
  auto* save = PlaceButton(*this, layout, 1358, 226, 258, 66, "&Save Pipeline");
  auto* edit = PlaceButton(*this, layout, 1355, 156, 276, 66, "Edit");
  auto* clear = PlaceButton(*this, layout, 1359, 226, 276, 66, "&Clear Pipeline");
  auto* note = new QLabel(kRealTimePipelineNote, this);
  note->setWordWrap(true);
  layout.Place(*note, kStaticControlId, 156, 292, 136, 8);

  // The real-time graphs and their settings.
  PlaceGroup(*this, layout, kStaticControlId, 150, 304, 148, 262, "Real-Time Graphs");
  graphs_ = new QListWidget(this);
  graphs_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  layout.Place(*graphs_, 1698, 156, 316, 122, 80);
  UpDown(this, layout, 2063, 281, 316, [this](int d) { MoveGraphs(d); });
  auto* addGraph = PlaceButton(*this, layout, 1699, 156, 400, 32, "Add");
  auto* deleteGraph = PlaceButton(*this, layout, 1033, 190, 400, 32, "Delete");
  auto* openGraphs = PlaceButton(*this, layout, 2066, 224, 400, 32, "Open");
  auto* saveGraphs = PlaceButton(*this, layout, 2065, 258, 400, 32, "Save");
  PlaceGroup(*this, layout, 2025, 156, 418, 136, 24, "Graph Display Plane");
  const char* paneTexts[3] = {"X-Y", "Y-Z", "X-Z"};
  const int paneIds[3] = {1702, 1703, 1704};
  // The buttons step 42 units to the right, at x 162, 204 and 246. Their order X-Y, Y-Z, X-Z is
  // relied on by the axes table below, by the index given to ToggleFullScreen and by ShowSettings.
  for (int k = 0; k < 3; ++k) {
    panes_[k] = new QRadioButton(paneTexts[k], this);
    layout.Place(*panes_[k], paneIds[k], 162 + 42 * k, 429, 36, 10);
  }
  panes_[1]->setChecked(true);
  fullScreen_ = new QCheckBox("Full Screen Display", this);
  layout.Place(*fullScreen_, 2149, 156, 446, 130, 10);
  sounds_ = new QCheckBox("Play Sounds", this);
  layout.Place(*sounds_, 1942, 156, 458, 130, 10);
  switchVertical_ = new QCheckBox("Switch Vertical Axis (+/-)", this);
  layout.Place(*switchVertical_, 1832, 156, 470, 130, 10);
  switchHorizontal_ = new QCheckBox("Switch Horizontal Axis (+/-)", this);
  layout.Place(*switchHorizontal_, 1833, 156, 482, 130, 10);
  auto* framesLabel = new QLabel("Frames to Graph", this);
  layout.Place(*framesLabel, 2026, 156, 498, 60, 8);
  framesToGraph_ = new QLineEdit(this);
  layout.Place(*framesToGraph_, 1700, 222, 496, 40, 12);
  auto* gapLabel = new QLabel("Max Frame Gap", this);
  layout.Place(*gapLabel, kStaticControlId, 156, 514, 60, 8);
  maximumGap_ = new QLineEdit(this);
  layout.Place(*maximumGap_, 2035, 222, 512, 40, 12);

  connect(add, &QPushButton::clicked, this, [this] { AddSelectedProcess(); });
  connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this] { AddSelectedProcess(); });
  connect(remove, &QPushButton::clicked, this, [this] { RemoveSelectedProcesses(); });
  connect(clear, &QPushButton::clicked, this, [this] { ClearPipeline(); });
  connect(edit, &QPushButton::clicked, this, [this] { EditFocusedProcess(); });
  connect(processes_, &QListWidget::itemDoubleClicked, this, [this] { EditFocusedProcess(); });
  connect(open, &QPushButton::clicked, this, [this] { OpenRealTimeFile(Engine(), RealTimeFileKind::Pipeline); });
  connect(save, &QPushButton::clicked, this, [this] { SaveRealTimeFile(Engine(), RealTimeFileKind::Pipeline); });
  connect(addGraph, &QPushButton::clicked, this, [this] { AddGraph(); });
  connect(deleteGraph, &QPushButton::clicked, this, [this] { DeleteGraph(); });
  connect(graphs_, &QListWidget::itemDoubleClicked, this, [this] { EditFocusedGraph(); });
  connect(openGraphs, &QPushButton::clicked, this, [this] { OpenRealTimeFile(Engine(), RealTimeFileKind::Graphs); });
  connect(saveGraphs, &QPushButton::clicked, this, [this] { SaveRealTimeFile(Engine(), RealTimeFileKind::Graphs); });
  // Component pairs in the order of panes_, with 0, 1, 2 standing for X, Y, Z. Each connection
  // copies its pair, since this array is gone once the constructor returns.
  const std::array<int32_t, 2> axes[3] = {{0, 1}, {1, 2}, {0, 2}};
  for (int k = 0; k < 3; ++k)
    connect(panes_[k], &QRadioButton::clicked, this, [this, a = axes[k]] { Engine().graphSettings.paneAxes = a; });
  // The boxes and panes listen to clicked, not toggled: setChecked does not emit clicked, so
  // ShowSettings can write engine values into the controls without changing the engine in return.
  connect(fullScreen_, &QCheckBox::clicked, this, [this] {
    const int checked = panes_[0]->isChecked() ? 0 : panes_[1]->isChecked() ? 1 : 2;
    ToggleFullScreen(Engine().graphSettings, checked);
  });
  connect(sounds_, &QCheckBox::clicked, this, [this] { Engine().graphSettings.playSounds ^= true; });
  connect(switchVertical_, &QCheckBox::clicked, this, [this] { Engine().graphSettings.switchVerticalAxis ^= true; });
  connect(switchHorizontal_, &QCheckBox::clicked, this,
          [this] { Engine().graphSettings.switchHorizontalAxis ^= true; });
  // Counts apply when the edit is finished (not per keystroke: "600" passes through "6"), clamped.
  connect(framesToGraph_, &QLineEdit::editingFinished, this, [this] {
    // The current count goes in as the second argument, and the stored result is then written back
    // to the field, so the text shows the number in use even when it differs from what was typed.
    Engine().graphSettings.framesToGraph = ReadFrameCount(framesToGraph_->text().toStdString(), Engine().graphSettings.framesToGraph);
    framesToGraph_->setText(QString::number(Engine().graphSettings.framesToGraph));
  });
  connect(maximumGap_, &QLineEdit::editingFinished, this, [this] {
    Engine().graphSettings.maximumGap = ReadFrameCount(maximumGap_->text().toStdString(), Engine().graphSettings.maximumGap);
    maximumGap_->setText(QString::number(Engine().graphSettings.maximumGap));
  });

  // The engine may outlive the bar or go first: its callbacks reach the bar only while it lives.
  CRealTimeEngine& e = Engine();
  // The wrappers below stay in the engine after the bar is destroyed. They hold a weak pointer to
  // alive_, which expires with the bar, and test it before using this.
  std::weak_ptr<bool> alive = alive_;
  // The callback already installed is moved into the new one and called first, so several bars or
  // other listeners can share the engine. Assigning without this step would cut the earlier
  // listener off.
  e.processingPipelineLoaded = [this, alive, previous = std::move(e.processingPipelineLoaded)] {
    if (previous) previous();
    if (!alive.expired()) UpdateProcessList();
  };
  e.graphSettingsChanged = [this, alive, previous = std::move(e.graphSettingsChanged)] {
    if (previous) previous();
    if (!alive.expired()) UpdateControls();
  };
  UpdateProcessList();
  UpdateControls();
}

CRT_Biofeedback_DlgBar::~CRT_Biofeedback_DlgBar() = default;

// Chooses the engine on each call: the one given to the constructor, otherwise the process-wide
// one. One of them must exist whenever the bar is built, refreshed or used, because callers
// receive a reference.
CRealTimeEngine& CRT_Biofeedback_DlgBar::Engine() const {
  CRealTimeEngine* e = engine_ != nullptr ? engine_ : RealTimeEngine();
  return *e;
}

void CRT_Biofeedback_DlgBar::FillGraphList() { FillList(*graphs_, ListLabels(Engine().graphPipeline)); }

// Selects the last row after the refill, so with five commands row 4 becomes current, and that is
// the row AddSelectedProcess next passes to AddProcess. An empty pipeline leaves nothing selected.
void CRT_Biofeedback_DlgBar::UpdateProcessList() {
  FillList(*processes_, ScriptNames(Engine().processingPipeline));
  if (processes_->count() > 0) SelectRows(*processes_, {processes_->count() - 1});
}

void CRT_Biofeedback_DlgBar::UpdateControls() {
  // The descriptions are reloaded before the list is filled, so that the labels are made from the
  // reloaded graphs.
  Engine().ReloadGraphDescriptions();
  FillGraphList();
  ShowSettings();
}

// Takes the counts, full screen and sounds from graphSettings, but the plane and the axis switches
// from shownGraphSettings.
void CRT_Biofeedback_DlgBar::ShowSettings() {
  const CRealTimeEngine& e = Engine();
  const RealTimeGraphSettings& shown = e.shownGraphSettings;
  framesToGraph_->setText(QString::number(e.graphSettings.framesToGraph));
  maximumGap_->setText(QString::number(e.graphSettings.maximumGap));
  // The pair {0, 1} selects button 0 and {0, 2} button 2; {1, 2} and any other pair fall to button
  // 1, Y-Z, so one plane is always checked.
  const int pane = shown.paneAxes == std::array<int32_t, 2>{0, 1} ? 0 : shown.paneAxes == std::array<int32_t, 2>{0, 2} ? 2 : 1;
  panes_[pane]->setChecked(true);
  fullScreen_->setChecked(e.graphSettings.fullScreenDisplay);
  sounds_->setChecked(e.graphSettings.playSounds);
  switchVertical_->setChecked(shown.switchVerticalAxis);
  switchHorizontal_->setChecked(shown.switchHorizontalAxis);
}

// Passes the tree's current text and the list's current row to AddProcess, which reports where the
// command went through index. An empty selection goes in as empty text. Of the results other than
// Added, NothingSelected shows a message and the rest end quietly.
void CRT_Biofeedback_DlgBar::AddSelectedProcess() {
  const QTreeWidgetItem* item = tree_->currentItem();
  const std::string text = item != nullptr ? item->text(0).toStdString() : std::string();
  if (g_pCommandCatalogue == nullptr) return;
  int index = -1;
  const AddProcessResult result =
      AddProcess(Engine().processingPipeline, *g_pCommandCatalogue, text, processes_->currentRow(), index);
  if (result == AddProcessResult::NothingSelected) Message(kSelectProcessText);
  if (result != AddProcessResult::Added) return;
  // The index is used only after an Added result, since it starts as -1. Inserting the single row
  // at the same index keeps list and pipeline aligned without a refill.
  CCommandBase& command = *Engine().processingPipeline.Commands[static_cast<size_t>(index)];
  processes_->insertItem(index, QString::fromStdString(command.ScriptName()));
  SelectRows(*processes_, {index});
  Engine().SayCommandParameters(command);
}

void CRT_Biofeedback_DlgBar::RemoveSelectedProcesses() {
  const int select = RemoveProcesses(Engine().processingPipeline, SelectedRows(*processes_));
  // A result of -2 leaves the list and its selection as they are. Any other value is the row to
  // select after the refill, and one outside the list selects nothing.
  if (select == -2) return;
  FillList(*processes_, ScriptNames(Engine().processingPipeline));
  SelectRows(*processes_, {select});
}

// Any answer but Yes, including closing the box, keeps the pipeline. The commands go first and the
// rows after them, and both end up empty.
void CRT_Biofeedback_DlgBar::ClearPipeline() {
  if (ShowMessageBox(kClearPipelineQuestion, nullptr, 0, kw::platform::MB_YESNO | kw::platform::MB_ICONEXCLAMATION) !=
      kw::platform::IDYES)
    return;
  Engine().processingPipeline.DeleteCommands();
  processes_->clear();
}

void CRT_Biofeedback_DlgBar::EditFocusedProcess() {
  const int focus = processes_->currentRow();
  CPipeline& pipeline = Engine().processingPipeline;
  // currentRow() is -1 when no row is current, and the upper bound is checked against the pipeline
  // because that is what gets indexed.
  if (focus < 0 || focus >= static_cast<int>(pipeline.Commands.size())) return;
  CCommandBase& command = *pipeline.Commands[static_cast<size_t>(focus)];
  if (command.EditParametersDialog()) Engine().SayCommandParameters(command);
}

// MoveCommands returns the rows to select afterwards. Selecting them again lets repeated arrow
// clicks carry the same commands along. The old selection is read before FillList wipes it.
void CRT_Biofeedback_DlgBar::MoveProcesses(int delta) {
  const std::vector<int> moved = MoveCommands(Engine().processingPipeline, SelectedRows(*processes_), delta);
  FillList(*processes_, ScriptNames(Engine().processingPipeline));
  SelectRows(*processes_, moved);
}

void CRT_Biofeedback_DlgBar::AddGraph() {
  auto graph = std::make_unique<CCommandBiofeedbackGraph>();
  graph->EditParameters();
  // The graph is kept whatever the dialog ended with; one the rules refuse is said, and not drawn.
  CCommandBiofeedbackGraph& added = *graph;
  Engine().graphPipeline.Commands.push_back(std::move(graph));
  FillGraphList();
  Engine().SayCommandParameters(added);
}

void CRT_Biofeedback_DlgBar::DeleteGraph() {
  int select = -1;
  // The full qualification is needed: inside this class the plain name would find the member with
  // the same name instead of the engine layer's function.
  if (!kw::realtime::DeleteGraph(Engine().graphPipeline, graphs_->currentRow(), select)) {
    Message(kNoGraphToDeleteText);
    return;
  }
  FillGraphList();
  SelectRows(*graphs_, {select});
}

void CRT_Biofeedback_DlgBar::EditFocusedGraph() {
  CPipeline& pipeline = Engine().graphPipeline;
  const int focus = graphs_->currentRow();
  if (focus < 0 || focus >= static_cast<int>(pipeline.Commands.size())) return;
  CCommandBase& graph = *pipeline.Commands[static_cast<size_t>(focus)];
  const bool edited = graph.EditParameters();
  // The list is refilled and the row selected again even if the dialog was cancelled; the
  // parameters are said only after a successful edit. The graph reference survives, as just the
  // widget's rows are rebuilt.
  FillGraphList();
  SelectRows(*graphs_, {focus});
  if (edited) Engine().SayCommandParameters(graph);
}

// Works as MoveProcesses does, on the graph pipeline and its own list.
void CRT_Biofeedback_DlgBar::MoveGraphs(int delta) {
  const std::vector<int> moved = MoveCommands(Engine().graphPipeline, SelectedRows(*graphs_), delta);
  FillGraphList();
  SelectRows(*graphs_, moved);
}

}  // namespace kw::realtime::ui
