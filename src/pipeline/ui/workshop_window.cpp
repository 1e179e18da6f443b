/*
 * Runs the workshop dialog, which edits the caller's main and recalc pipelines in place, so a
 * change takes effect at once and not on closing. A top-level item of the command tree stands for
 * the command at the same index, and sub-items come from meta-command files. Handlers that change
 * the command list therefore follow one path: leave a sub-command, turn the selection into
 * positions, change the pipeline, rebuild the tree and select by position again. Tree changes are
 * made with signals blocked, and the preview, labels and buttons are then refreshed explicitly.
 */
#include "pipeline/ui/workshop_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "controls/save_file_prompt.h"
#include "core/scoped_value.h"
#include "core/message_boxes.h"
#include "core/paths.h"
#include "core/settings.h"
#include "core/strings.h"
#include "core/text_catalogue.h"
#include "pipeline/command_dialogs.h"
#include "pipeline/meta_command_file.h"
#include "pipeline/ui/new_meta_command_dialog.h"
#include "pipeline/ui/qt_pipeline_interaction.h"
#include "pipeline/ui/shell_hooks.h"
#include "pipeline/ui/text_dialogs.h"
#include "platform/program_folders.h"
#include "platform/user_interface.h"
#include "platform_qt/mnemonic_text.h"

using kw::pipeline::ui::CProcessingResultsDlg;

using namespace kw::pipeline::ui;
using kw::pipeline::EqualsNoCase;
using kw::pipeline::JoinList;

namespace {

constexpr int kSaveFailedMessage = 26002;
constexpr int kClearQuestion = 26006;
constexpr int kClearParametersQuestion = 26007;
constexpr int kRecalcExecuteMessage = 26008;
constexpr int kNoCommandMessage = 26010;
constexpr int kClipboardCopyFailedMessage = 21016;

// The parent owns the widget, so nobody deletes it by hand. The object name carries the control's
// number, by which it can be found.
QPushButton* Button(QWidget* parent, const char* id, const char* text) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(id);
  return button;
}

QLabel* Label(QWidget* parent, const char* id, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(id);
  label->setWordWrap(true);
  return label;
}

// An item created with a parent is appended to it, so the order of the nodes is kept. The rest of
// the window relies on this when it uses an item's row as a command index.
void AddNodes(QTreeWidgetItem* parent, const std::vector<TreeNode>& nodes) {
  for (const TreeNode& node : nodes) {
    auto* item = new QTreeWidgetItem(parent, {ToQt(node.text)});
    AddNodes(item, node.children);
  }
}

// The counts of CountLeafItems and CountDescendants taken on the items themselves: the labels are
// counted again at every selection, and copying the whole catalogue's tree each time cost more
// than the rest of the update.
int LeafItemsUnder(const QTreeWidgetItem* parent) {
  int count = 0;
  for (int i = 0; i < parent->childCount(); ++i) {
    const QTreeWidgetItem* child = parent->child(i);
    count += child->childCount() == 0 ? 1 : LeafItemsUnder(child);
  }
  return count;
}

int DescendantsOf(const QTreeWidgetItem* parent) {
  int count = 0;
  for (int i = 0; i < parent->childCount(); ++i) count += 1 + DescendantsOf(parent->child(i));
  return count;
}

// Visits a parent before its children, from top to bottom, so selected top-level items come out in
// ascending order whatever order they were clicked in.
void CollectSelected(QTreeWidgetItem* parent, std::vector<QTreeWidgetItem*>& out) {
  for (int i = 0; i < parent->childCount(); ++i) {
    QTreeWidgetItem* item = parent->child(i);
    if (item->isSelected()) out.push_back(item);
    CollectSelected(item, out);
  }
}

std::vector<QTreeWidgetItem*> SelectedInDisplayOrder(const QTreeWidget* tree) {
  std::vector<QTreeWidgetItem*> items;
  CollectSelected(tree->invisibleRootItem(), items);
  return items;
}

}  // namespace

// The order matters: the loader must be set before the first tree is filled, the settings read
// before the sound box is ticked from them, and the widgets built before anything is shown in
// them.
CPipelineProcessingDlg::CPipelineProcessingDlg(CPipeline& mainPipeline, CPipeline& recalcPipeline,
                                               CCommandCatalogue& catalogue, QWidget* parent)
    : QDialog(parent), main_(mainPipeline), recalc_(recalcPipeline), catalogue_(catalogue) {
  metaCommandLoader = LoadMetaCommandFile;
  // Pairs of description and pattern separated by bars, with a double bar at the end; ChooseFile
  // passes this through DialogFilterList before a file dialog gets it.
  scriptFilter_ = "Script File (*." + scriptExtension_ + ")|*." + scriptExtension_ + "|" +
                  "Script Text File (*.txt)|*.txt|" + "All Files (*.*)|*.*||";
  ReadSettings();
  BuildWindow();
  ShowPipeline(ShownPipeline::Main);
  UpdateControls();
  availTree_->setFocus();
}

CPipelineProcessingDlg::~CPipelineProcessingDlg() = default;

// Missing values are written back, so the settings then hold an entry for them. Anything but TRUE,
// in any case, means no sound and is stored as FALSE.
void CPipelineProcessingDlg::ReadSettings() {
  sound_ = GetProfileStdString("GUI_Properties", "PipelineSoundFile");
  if (sound_.empty()) {
    sound_ = "tada";
    WriteProfileStdString("GUI_Properties", "PipelineSoundFile", sound_);
  }
  playSound_ = EqualsNoCase(GetProfileStdString("GUI_Properties", "PlayPipelineSound"), "TRUE");
  if (!playSound_) WriteProfileStdString("GUI_Properties", "PlayPipelineSound", "FALSE");
}

// Creates the widgets, lays them out and connects the signals last, so that ticking boxes and
// radio buttons during the setup calls no handler.
void CPipelineProcessingDlg::BuildWindow() {
  setObjectName("250");
  setWindowTitle("Dodezivu Reduzuro");
  setSizeGripEnabled(true);
  radioMain_ = new QRadioButton("&Main pipeline", this);
  radioMain_->setObjectName("5100");
  radioRecalc_ = new QRadioButton("KWO &recalc pipeline", this);
  radioRecalc_->setObjectName("5102");
  radioMain_->setChecked(true);
  open_ = Button(this, "5104", "&Open Pipeline...");
  save_ = Button(this, "5106", "&Save Pipeline As...");
  clear_ = Button(this, "5108", "&Clear Pipeline");
  clearParameters_ = Button(this, "5109", "Clear Parameters");
  step_ = Button(this, "5110", "Ste&p");
  execute_ = Button(this, "5112", "E&xecute Pipeline");
  execute_->setDefault(true);
  halt_ = new QCheckBox("&Halt on first error", this);
  halt_->setObjectName("5114");
  playSoundBox_ = new QCheckBox("Play Sound", this);
  playSoundBox_->setObjectName("1942");
  playSoundBox_->setChecked(playSound_);
  chooseSound_ = Button(this, "5180", "...");
  availLabel_ = Label(this, "5116", "Available comm&ands:");
  availTree_ = new QTreeWidget(this);
  availTree_->setObjectName("5118");
  availTree_->setHeaderHidden(true);
  // Without this policy the tree would not emit the signal that opens the menu connected below.
  availTree_->setContextMenuPolicy(Qt::CustomContextMenu);
  availHelp_ = Label(this, "5120", "No command selected.");
  add_ = Button(this, "5122", ">>");
  remove_ = Button(this, "5124", "<<");
  cmdLabel_ = Label(this, "5126", "Comma&nds in pipeline:");
  cmdTree_ = new QTreeWidget(this);
  cmdTree_->setObjectName("5128");
  cmdTree_->setHeaderHidden(true);
  // Several commands can be selected at once here, while the available tree keeps Qt's default of
  // a single selection.
  cmdTree_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // A double click opens the editor instead, so it must not also fold or unfold a meta-command.
  cmdTree_->setExpandsOnDoubleClick(false);
  cmdTree_->setContextMenuPolicy(Qt::CustomContextMenu);
  spin_ = new QWidget(this);
  spin_->setObjectName("5130");
  up_ = new QToolButton(spin_);
  up_->setObjectName("5130.up");
  up_->setArrowType(Qt::UpArrow);
  down_ = new QToolButton(spin_);
  down_->setObjectName("5130.down");
  down_->setArrowType(Qt::DownArrow);
  auto* spinLayout = new QVBoxLayout(spin_);
  spinLayout->setContentsMargins(0, 0, 0, 0);
  spinLayout->addStretch();
  spinLayout->addWidget(up_);
  spinLayout->addWidget(down_);
  spinLayout->addStretch();
  auto* previewLabel = Label(this, "5132", "Comman&d preview:");
  preview_ = new QTextEdit(this);
  preview_->setObjectName("5134");
  preview_->setReadOnly(true);
  preview_->setLineWrapMode(QTextEdit::NoWrap);
  QFont font("Arial");
  font.setPointSize(8);
  preview_->setFont(font);
  import_ = Button(this, "5136", "&Import Selected Signals");
  edit_ = Button(this, "5138", "&Edit...");
  text_ = Button(this, "5140", "&Text");
  notepad_ = Button(this, "5139", "&Edit w/Notepad");
  cmdHelp_ = Label(this, "5142", "No command selected.");
  cmdHelp_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  availHelp_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  // The labels' access keys lead to the lists and the preview beside them.
  availLabel_->setBuddy(availTree_);
  cmdLabel_->setBuddy(cmdTree_);
  previewLabel->setBuddy(preview_);
  // Made once and reused for each run; not modal, so the results can stay open while the pipeline
  // is edited.
  results_ = new CProcessingResultsDlg(this);
  results_->setObjectName("CProcessingResultsModelessDlg");
  results_->setModal(false);

  // The pipeline and its file buttons on one row, running it on the next, so that the window fits
  // a 1280-pixel screen whatever font the system gives the buttons.
  auto* top = new QVBoxLayout;
  for (const auto& row : {std::initializer_list<QWidget*>{radioMain_, radioRecalc_, open_, save_, clear_,
                                                          clearParameters_},
                          std::initializer_list<QWidget*>{step_, execute_, halt_, playSoundBox_, chooseSound_}}) {
    auto* line = new QHBoxLayout;
    for (QWidget* w : row) line->addWidget(w);
    line->addStretch();
    top->addLayout(line);
  }
  auto* left = new QVBoxLayout;
  left->addWidget(availLabel_);
  left->addWidget(availTree_, 3);
  left->addWidget(availHelp_, 1);
  auto* middleButtons = new QVBoxLayout;
  middleButtons->addStretch();
  middleButtons->addWidget(add_);
  middleButtons->addWidget(remove_);
  middleButtons->addStretch();
  auto* centre = new QGridLayout;
  centre->addWidget(cmdLabel_, 0, 0, 1, 2);
  centre->addWidget(cmdTree_, 1, 0);
  centre->addWidget(spin_, 1, 1);
  auto* right = new QVBoxLayout;
  right->addWidget(previewLabel);
  right->addWidget(preview_, 3);
  auto* editButtons = new QHBoxLayout;
  for (QWidget* w : std::initializer_list<QWidget*>{import_, edit_, text_, notepad_}) editButtons->addWidget(w);
  right->addLayout(editButtons);
  right->addWidget(cmdHelp_, 1);
  auto* columns = new QHBoxLayout;
  // The columns share the width about equally, while the zero keeps the button column at the width
  // it needs.
  columns->addLayout(left, 33);
  columns->addLayout(middleButtons, 0);
  columns->addLayout(centre, 33);
  columns->addLayout(right, 34);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(columns, 1);
  resize(968, 466);

  // Uses clicked and not toggled: ShowPipeline calls setChecked itself, which does not emit
  // clicked, so it is not entered a second time.
  connect(radioMain_, &QRadioButton::clicked, this, [this] { ShowPipeline(ShownPipeline::Main); });
  connect(radioRecalc_, &QRadioButton::clicked, this, [this] { ShowPipeline(ShownPipeline::Recalc); });
  connect(open_, &QPushButton::clicked, this, &CPipelineProcessingDlg::OnOpen);
  connect(save_, &QPushButton::clicked, this, &CPipelineProcessingDlg::OnSave);
  connect(clear_, &QPushButton::clicked, this, &CPipelineProcessingDlg::OnClear);
  connect(clearParameters_, &QPushButton::clicked, this, &CPipelineProcessingDlg::OnClearParameters);
  connect(step_, &QPushButton::clicked, this, &CPipelineProcessingDlg::StepSelectedCommands);
  connect(execute_, &QPushButton::clicked, this, &CPipelineProcessingDlg::ExecutePipeline);
  connect(playSoundBox_, &QCheckBox::toggled, this, [this](bool on) { playSound_ = on; });
  connect(chooseSound_, &QPushButton::clicked, this, &CPipelineProcessingDlg::OnChooseSound);
  connect(add_, &QPushButton::clicked, this, &CPipelineProcessingDlg::OnAdd);
  connect(remove_, &QPushButton::clicked, this, &CPipelineProcessingDlg::OnRemove);
  connect(up_, &QToolButton::clicked, this, [this] { OnMove(true); });
  connect(down_, &QToolButton::clicked, this, [this] { OnMove(false); });
  connect(import_, &QPushButton::clicked, this, &CPipelineProcessingDlg::OnImportSelectedSignals);
  connect(edit_, &QPushButton::clicked, this, &CPipelineProcessingDlg::OnEdit);
  connect(text_, &QPushButton::clicked, this, &CPipelineProcessingDlg::OnText);
  connect(notepad_, &QPushButton::clicked, this, &CPipelineProcessingDlg::OnEditWithNotepad);
  // The selection and the current item can change separately, for instance when a click with Ctrl
  // deselects the current item, so both signals lead to the same refresh.
  connect(availTree_, &QTreeWidget::itemSelectionChanged, this, [this] { cmdAvailHelpCtrlUpdate(); });
  connect(availTree_, &QTreeWidget::currentItemChanged, this, [this] { cmdAvailHelpCtrlUpdate(); });
  connect(availTree_, &QTreeWidget::itemDoubleClicked, this, [this] { OnAdd(); });
  // Held back while an editor is open; EditSelected rebuilds and refreshes once the edit is over.
  connect(cmdTree_, &QTreeWidget::itemSelectionChanged, this, [this] {
    if (!editInProgress_) cmdPreviewAndHelpCtrlsUpdate();
  });
  connect(cmdTree_, &QTreeWidget::itemDoubleClicked, this, [this] { OnEdit(); });
  connect(availTree_, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    QTreeWidgetItem* item = availTree_->itemAt(at);
    if (!item) return;
    // The clicked item is made current first, because both the test below and the copy action read
    // the current item. A category gets no menu.
    availTree_->setCurrentItem(item);
    if (!availCmdSelected()) return;
    QMenu menu(this);
    menu.setObjectName("439");
    menu.addAction("&Copy Command Text", this, &CPipelineProcessingDlg::CopyAvailableCommandText)->setObjectName("38000");
    // The position is in viewport coordinates, so the viewport has to translate it, not the tree.
    menu.exec(availTree_->viewport()->mapToGlobal(at));
  });
  connect(cmdTree_, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    // This menu acts on the existing selection and does not change it, so a right click keeps
    // several selected commands together.
    if (SelectedItemCount() == 0) return;
    QMenu menu(this);
    menu.setObjectName("442");
    menu.addAction("&Copy Command Text", this, &CPipelineProcessingDlg::CopyPipelineCommandText)->setObjectName("38001");
    menu.addAction("Create &Meta-command...", this, &CPipelineProcessingDlg::CreateMetaCommandFromSelection)
        ->setObjectName("38002");
    menu.addAction("Paste From Clipboard", this, &CPipelineProcessingDlg::PasteFromClipboard)->setObjectName("33087");
    menu.exec(cmdTree_->viewport()->mapToGlobal(at));
  });
}

// Can hand out a mutable reference from a const method because the pipelines belong to the caller
// and are held by reference.
CPipeline& CPipelineProcessingDlg::ShownPipelineObject() const {
  return shown_ == ShownPipeline::Main ? main_ : recalc_;
}

// Sets shown_ before anything else, since the title, both trees and the count labels depend on it.
void CPipelineProcessingDlg::ShowPipeline(ShownPipeline shown) {
  shown_ = shown;
  (shown == ShownPipeline::Main ? radioMain_ : radioRecalc_)->setChecked(true);
  setWindowTitle(ToQt("Dodezivu Reduzuro (" + ShownPipelineName(shown_, true) + ")"));
  FillAvailableCommandsTree();
  FillPipelineTree();
}

void CPipelineProcessingDlg::FillAvailableCommandsTree() {
  availTree_->setUpdatesEnabled(false);
  {
    // Clearing and filling would otherwise emit current-item changes and refresh the help and
    // labels in between; the one call at the end replaces them.
    QSignalBlocker block(availTree_);
    availTree_->clear();
    AddNodes(availTree_->invisibleRootItem(), BuildAvailableTree(catalogue_, shown_));
  }
  availTree_->setUpdatesEnabled(true);
  cmdAvailHelpCtrlUpdate();
}

// Rebuilds the tree from the pipeline, so the earlier selection and the expanded state are lost.
// It leaves the last command selected, which makes the next added command go to the end; callers
// that want another selection call SelectPositions or selCmdWithIdx afterwards.
void CPipelineProcessingDlg::FillPipelineTree() {
  cmdTree_->setUpdatesEnabled(false);
  {
    QSignalBlocker block(cmdTree_);
    cmdTree_->clear();
    const bool recalc = shown_ == ShownPipeline::Recalc;
    QPalette palette = cmdTree_->palette();
    // The reddish background tells the recalc pipeline apart from the main one.
    palette.setColor(QPalette::Base, recalc ? QColor(255, 223, 223) : QColor(255, 255, 255));
    cmdTree_->setPalette(palette);
    AddNodes(cmdTree_->invisibleRootItem(), BuildPipelineTree(ShownPipelineObject(), metaCommandLoader));
    // With an empty tree the index is -1, for which Qt returns null, so nothing is selected.
    if (QTreeWidgetItem* last = cmdTree_->topLevelItem(cmdTree_->topLevelItemCount() - 1)) {
      last->setSelected(true);
      // NoUpdate moves only the current item and leaves the selection as just set.
      cmdTree_->setCurrentItem(last, 0, QItemSelectionModel::NoUpdate);
    }
  }
  cmdTree_->setUpdatesEnabled(true);
  UpdateCountLabels();
  cmdPreviewAndHelpCtrlsUpdate();
}

void CPipelineProcessingDlg::UpdateCountLabels() {
  // The first number is the size of the current branch, not of the selection: on a category with 5
  // commands out of 40 the label reads "5 of 40", on a single command just "40".
  auto selectedOf = [](const QTreeWidget* tree) {
    const QTreeWidgetItem* current = tree->currentItem();
    if (!current || current->childCount() == 0) return 0;
    return DescendantsOf(current);
  };
  availLabel_->setText(ToQt(AvailableCountLabel(selectedOf(availTree_), LeafItemsUnder(availTree_->invisibleRootItem()))));
  cmdLabel_->setText(ToQt(PipelineCountLabel(selectedOf(cmdTree_), LeafItemsUnder(cmdTree_->invisibleRootItem()),
                                             ShownPipelineName(shown_, false))));
}

bool CPipelineProcessingDlg::availCmdSelected() const {
  const QTreeWidgetItem* item = availTree_->currentItem();
  return item && IsCommandItemText(catalogue_, FromQt(item->text(0)));
}

// Null when nothing or a category is current, so OnAdd can use it as its only test.
const CCommandBase* CPipelineProcessingDlg::availCmdSelGet() const {
  const QTreeWidgetItem* item = availTree_->currentItem();
  return item ? FindPrototypeByName(catalogue_, FromQt(item->text(0))) : nullptr;
}

const CCommandBase* CPipelineProcessingDlg::cmdSelGet() const {
  const QTreeWidgetItem* item = cmdTree_->currentItem();
  return item ? FindPrototypeByName(catalogue_, FromQt(item->text(0))) : nullptr;
}

// Counts selected items on every level, sub-commands included, unlike SelectedPositions.
int CPipelineProcessingDlg::SelectedItemCount() const { return static_cast<int>(SelectedInDisplayOrder(cmdTree_).size()); }

// Gives -1 when nothing is selected or the first selected item is a sub-command. InsertNewCommand
// takes that -1 as a request to append.
int CPipelineProcessingDlg::cmdItemFirstSelIdxGet() const {
  const std::vector<QTreeWidgetItem*> selected = SelectedInDisplayOrder(cmdTree_);
  if (selected.empty() || selected.front()->parent()) return -1;
  return cmdTree_->indexOfTopLevelItem(selected.front());
}

// Returns ascending indexes that are valid in Commands at the time of the call, so callers may
// index with them directly. Sub-commands are skipped because they have no place in the pipeline
// itself.
std::vector<int> CPipelineProcessingDlg::SelectedPositions() const {
  std::vector<int> positions;
  const int commands = static_cast<int>(ShownPipelineObject().Commands.size());
  for (QTreeWidgetItem* item : SelectedInDisplayOrder(cmdTree_)) {
    if (item->parent()) continue;
    const int position = cmdTree_->indexOfTopLevelItem(item);
    if (position >= 0 && position < commands) positions.push_back(position);
  }
  return positions;
}

bool CPipelineProcessingDlg::CurrentIsSubCommand() const {
  const QTreeWidgetItem* item = cmdTree_->currentItem();
  return item && item->parent();
}

// Moves the selection from a sub-command up to the outermost command holding it, through however
// many nested meta-commands. Does nothing on a top-level item, so a selection of several commands
// survives. Signals are blocked, so the preview and the buttons are not refreshed here.
void CPipelineProcessingDlg::LeaveSubCommand() {
  QTreeWidgetItem* item = cmdTree_->currentItem();
  if (!item || !item->parent()) return;
  while (item->parent()) item = item->parent();
  QSignalBlocker block(cmdTree_);
  cmdTree_->clearSelection();
  cmdTree_->setCurrentItem(item);
  item->setSelected(true);
}

// Selects one command, or none when the index lies past the end, in which case null is returned.
// Stepping uses this after the last command.
QTreeWidgetItem* CPipelineProcessingDlg::selCmdWithIdx(int index) {
  QTreeWidgetItem* item = cmdTree_->topLevelItem(index);
  {
    QSignalBlocker block(cmdTree_);
    cmdTree_->clearSelection();
    if (item) {
      cmdTree_->setCurrentItem(item);
      item->setSelected(true);
    }
  }
  // While an edit runs, the preview waits for the refresh that follows it.
  if (!editInProgress_) cmdPreviewAndHelpCtrlsUpdate();
  return item;
}

// Makes exactly these positions selected and the last of them current; positions without an item
// are passed over. An empty list clears the selection but leaves the current item where it was.
void CPipelineProcessingDlg::SelectPositions(const std::vector<int>& positions) {
  {
    QSignalBlocker block(cmdTree_);
    cmdTree_->clearSelection();
    for (int position : positions) {
      if (QTreeWidgetItem* item = cmdTree_->topLevelItem(position)) {
        // NoUpdate is needed here: a plain setCurrentItem would deselect the positions already
        // handled in this loop.
        cmdTree_->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
        item->setSelected(true);
      }
    }
  }
  UpdateCountLabels();
  cmdPreviewAndHelpCtrlsUpdate();
}

void CPipelineProcessingDlg::cmdAvailHelpCtrlUpdate() {
  const QTreeWidgetItem* item = availTree_->currentItem();
  // Descriptions are written with doubled ampersands for one "&".
  availHelp_->setText(kw::platform::WithoutMnemonics(
      ToQt(AvailableHelpText(catalogue_, item ? FromQt(item->text(0)) : std::string()))));
  UpdateCountLabels();
  UpdateControls();
}

// Shows a command's text and description only when exactly one item is selected. Two or more leave
// the preview empty and show a fixed notice; none shows the message for no selection. It ends with
// the count labels and the buttons, so callers need not refresh those separately.
void CPipelineProcessingDlg::cmdPreviewAndHelpCtrlsUpdate() {
  const int selected = SelectedItemCount();
  const std::string none = GetMessageText(kNoCommandMessage);
  std::string preview;
  std::string help = none;
  if (selected >= 2) {
    help = kTwoOrMoreSelectedText;
  } else if (selected == 1) {
    const QTreeWidgetItem* current = cmdTree_->currentItem();
    if (current && current->parent()) {
      // The pipeline holds only the meta-command, so its file is loaded again and the sub-command
      // is found by its row under the parent. This works because the tree has one child per
      // command, in file order; the range check covers a file that became shorter since the tree
      // was built.
      std::unique_ptr<CPipeline> file = metaCommandLoader ? metaCommandLoader(FromQt(current->parent()->text(0))) : nullptr;
      // Qt's indexOfChild takes a non-const pointer, though it only looks the item up.
      const int at = current->parent()->indexOfChild(const_cast<QTreeWidgetItem*>(current));
      if (file && at >= 0 && at < static_cast<int>(file->Commands.size())) {
        preview = file->Commands[at]->GetScriptText();
        help = CommandHelpText(*file->Commands[at]);
      }
    } else {
      const int index = cmdItemFirstSelIdxGet();
      const CPipeline& pipeline = ShownPipelineObject();
      if (index >= 0 && index < static_cast<int>(pipeline.Commands.size())) {
        preview = pipeline.Commands[index]->GetScriptText();
        help = CommandHelpText(*pipeline.Commands[index]);
      }
    }
  }
  preview_->setPlainText(ToQt(preview));
  cmdHelp_->setText(kw::platform::WithoutMnemonics(ToQt(help)));
  UpdateCountLabels();
  UpdateControls();
}

// Gathers the current state, lets ComputeControlStates decide and applies the result. It is called
// after every refresh of either help text, so it must be cheap and must not itself trigger another
// refresh.
void CPipelineProcessingDlg::UpdateControls() {
  ControlInput input;
  input.pipelineItems = cmdTree_->topLevelItemCount();
  input.selectedItems = SelectedItemCount();
  input.currentIsSubCommand = CurrentIsSubCommand();
  input.availableCommandSelected = availCmdSelected();
  // The signals are collected only where the answer counts: for an empty pipeline or a
  // sub-command, ComputeControlStates leaves the import button disabled without looking at it.
  if (input.pipelineItems > 0 && !input.currentIsSubCommand) input.dataTreeHasSelection = CollectSelectedSignals();
  const ControlStates s = ComputeControlStates(input);
  add_->setEnabled(s.add);
  save_->setEnabled(s.save);
  clear_->setEnabled(s.clear);
  execute_->setEnabled(s.execute);
  step_->setEnabled(s.step);
  remove_->setEnabled(s.remove);
  spin_->setEnabled(s.spin);
  import_->setEnabled(s.importSignals);
  edit_->setEnabled(s.edit);
  text_->setEnabled(s.text);
  notepad_->setEnabled(s.editNotepad);
  edit_->setVisible(s.editVisible);
  text_->setVisible(s.textVisible);
  notepad_->setVisible(s.editNotepadVisible);
  // A button that is hidden or disabled must not stay the default one, or Enter would be tied to
  // something the user cannot press.
  if (!s.editVisible || input.pipelineItems == 0) {
    edit_->setDefault(false);
    text_->setDefault(false);
  }
  if (!s.editNotepadVisible) notepad_->setDefault(false);
  if (input.pipelineItems == 0) {
    for (QPushButton* b : {open_, save_, clear_, step_, execute_, remove_, import_}) b->setDefault(false);
  }
  // Only an empty pipeline asks for this, so that the keyboard focus does not stay in a tree
  // without items.
  if (s.focusAvailableTree && cmdTree_->hasFocus()) availTree_->setFocus();
}

void CPipelineProcessingDlg::FocusTrees() {
  if (cmdTree_->topLevelItemCount() > 0) {
    cmdTree_->setFocus();
  } else if (availTree_->topLevelItemCount() > 0) {
    availTree_->setFocus();
  }
}

// The command goes behind the first selected one, or to the end when nothing is selected.
void CPipelineProcessingDlg::OnAdd() {
  const CCommandBase* prototype = availCmdSelGet();
  if (!prototype) return;
  // Must come before the position is read: a sub-command would give -1 and append at the end. With
  // the second of three commands expanded and one of its sub-commands current, the new command
  // lands at index 2, right behind it.
  LeaveSubCommand();
  CPipeline& pipeline = ShownPipelineObject();
  const int index = InsertNewCommand(pipeline, *prototype, cmdItemFirstSelIdxGet());
  FillPipelineTree();
  // The rebuild has selected the last command, so the selection is put on the new one here.
  SelectPositions({index});
  if (QTreeWidgetItem* item = cmdTree_->topLevelItem(index)) item->setExpanded(false);
}

// With a sub-command current, the whole meta-command holding it is removed, because a sub-command
// is not an entry of this pipeline.
void CPipelineProcessingDlg::OnRemove() {
  LeaveSubCommand();
  RemoveCommands(ShownPipelineObject(), SelectedPositions());
  FillPipelineTree();
  // Nothing stays selected, so a second "<<" cannot remove a command the user did not pick.
  SelectPositions({});
}

void CPipelineProcessingDlg::OnMove(bool up) {
  LeaveSubCommand();
  const std::vector<int> positions = SelectedPositions();
  if (positions.empty()) return;
  const auto moved = MoveCommands(ShownPipelineObject(), positions, up);
  // Null means the block already touches the end it should move towards; the pipeline is unchanged
  // then, and so are the tree and its selection.
  if (!moved) return;
  FillPipelineTree();
  SelectPositions(*moved);
  cmdTree_->setFocus();
}

// Edits one command, the first selected, in its dialog or as text. The text may come back as
// several commands, which then replace the one edited, so the reference to it must not be used
// after SplitEditedCommand.
void CPipelineProcessingDlg::EditSelected(bool asText) {
  int index = -1;
  int count = 0;
  {
    // Given back however the edit ends: an edit that stopped leaves the next one possible.
    const kw::core::ScopedValue editing(editInProgress_, true);
    LeaveSubCommand();
    index = cmdItemFirstSelIdxGet();
    CPipeline& pipeline = ShownPipelineObject();
    if (index < 0 || index >= static_cast<int>(pipeline.Commands.size())) return;
    CCommandBase& command = *pipeline.Commands[index];
    if (asText) {
      command.EditParametersAsText();
    } else {
      // Lives just for the parameter dialog: the braces end it before the command may be replaced
      // below.
      const kw::pipeline::EditingCommandScope editingCommand(command);
      command.EditParameters();
    }
    count = SplitEditedCommand(pipeline, index);
  }
  // Done after the scope above has closed, so that editInProgress_ is back and selection changes
  // refresh the preview again.
  FillPipelineTree();
  std::vector<int> positions;
  // Selects every part of a split command: index 2 with three parts gives 2, 3 and 4. Without a
  // split it is just index 2.
  for (int i = 0; i < std::max(count, 1); ++i) positions.push_back(index + i);
  SelectPositions(count > 1 ? positions : std::vector<int>{index});
  cmdTree_->setFocus();
}

void CPipelineProcessingDlg::OnEdit() { EditSelected(false); }
void CPipelineProcessingDlg::OnText() { EditSelected(true); }

// Returns an empty string on cancel, which the callers take as "do nothing". When the fileDialog
// hook is set, it answers in place of a real dialog and gets the request unconverted.
std::string CPipelineProcessingDlg::ChooseFile(const WorkshopFileRequest& request) {
  if (fileDialog) return fileDialog(request);
  const QString filter = ToQt(DialogFilterList(request.filter));
  if (request.save) {
    kw::controls::SaveFilePrompt prompt = kw::controls::PromptOf(kw::controls::SaveDialog::workshopScript);
    prompt.title = ToQt(request.title);
    prompt.start = ToQt(request.startFolder);
    prompt.filter = filter;
    prompt.defaultSuffix = ToQt(request.defaultExtension);
    return FromQt(kw::controls::PromptSaveFile(this, prompt));
  }
  QFileDialog dialog(this, ToQt(request.title), ToQt(request.startFolder), filter);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setDefaultSuffix(ToQt(request.defaultExtension));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return FromQt(dialog.selectedFiles().front());
}

// Asks whether to replace or append only when there are commands already. The file is chosen
// before anything is cleared, so cancelling either question leaves the pipeline as it was.
void CPipelineProcessingDlg::OnOpen() {
  bool replace = true;
  if (cmdTree_->topLevelItemCount() > 0) {
    const int answer = AskYesNoCancelCustom(nullptr, "Replace", "Append");
    if (answer == kw::platform::IDCANCEL) {
      FocusTrees();
      return;
    }
    // The Yes button is labelled "Replace" and the No button "Append", so anything but Yes
    // appends.
    replace = answer == kw::platform::IDYES;
  }
  WorkshopFileRequest request;
  request.title = "Open " + ShownPipelineName(shown_, true);
  request.filter = scriptFilter_;
  request.defaultExtension = scriptExtension_;
  request.startFolder = RecentFolderOrDefault("ScriptPath");
  const std::string path = ChooseFile(request);
  if (!path.empty()) {
    if (replace) {
      ClearPipeline();
    } else {
      // Only the tree is emptied; the commands stay in the pipeline and the loaded ones join them.
      cmdTree_->clear();
    }
    ShownPipelineObject().LoadScriptFile(path);
    AddRecentScriptFile(path);
    WriteProfileStdString("Recent Folder", "ScriptPath", FolderWithSeparator(path));
    FillPipelineTree();
  }
  FocusTrees();
}

// The recent list and folder are updated only after a successful write, so a path that could not
// be saved is not offered again.
void CPipelineProcessingDlg::OnSave() {
  WorkshopFileRequest request;
  request.save = true;
  request.title = "Save " + ShownPipelineName(shown_, true);
  request.filter = scriptFilter_;
  request.defaultExtension = scriptExtension_;
  request.startFolder = RecentFolderOrDefault("ScriptPath");
  const std::string path = ChooseFile(request);
  if (!path.empty()) {
    if (const kw::core::SafeWriteResult saved = SavePipelineScript(ShownPipelineObject(), path)) {
      AddRecentScriptFile(path);
      WriteProfileStdString("Recent Folder", "ScriptPath", FolderWithSeparator(path));
    } else {
      // A refusal is no fault of the disk: its own reason alone.
      const std::string why = saved.Describe(path);
      ShowMessageBox(saved.stage == kw::core::SafeWriteStage::refused ? why : GetMessageText(kSaveFailedMessage) + "\n\n" + why,
                     nullptr, 0, kw::platform::MB_OK | kw::platform::MB_ICONEXCLAMATION);
    }
  }
  cmdPreviewAndHelpCtrlsUpdate();
  FocusTrees();
}

// Empties the commands and the tree together, as the two have to match, then refreshes. It asks
// nothing; OnClear and OnOpen do the asking.
void CPipelineProcessingDlg::ClearPipeline() {
  ShownPipelineObject().DeleteCommands();
  cmdTree_->clear();
  UpdateCountLabels();
  cmdPreviewAndHelpCtrlsUpdate();
}

void CPipelineProcessingDlg::OnClear() {
  if (AskYesNoMessageArg(kClearQuestion, nullptr, ShownPipelineName(shown_, false)) == kw::platform::IDYES) {
    ClearPipeline();
  }
  FocusTrees();
}

void CPipelineProcessingDlg::OnClearParameters() {
  if (AskYesNoMessageArg(kClearParametersQuestion, nullptr, ShownPipelineName(shown_, false)) == kw::platform::IDYES) {
    ShownPipelineObject().ResetForRun();
  }
  FocusTrees();
}

// The log is kept and the window filled whether or not it is shown. Mode 1 shows it after each
// run, mode 2 only when there are errors, and any other mode only when the caller passes always.
void CPipelineProcessingDlg::ShowResults(const CProcessingLog& log, bool always) {
  KeepPipelineRunLog(log);
  results_->Clear();
  results_->AddMessages(log);
  const int mode = ResultsDisplayMode();
  // ErrorCount is read after AddMessages, so it counts the errors of this run and not of the one
  // before.
  const bool show = always || mode == 1 || (mode == 2 && results_->ErrorCount() > 0);
  if (show) {
    results_->setWindowTitle("Processing Results");
    results_->show();
    results_->raise();
  }
}

// Replaces the messages without showing or raising the window, so a results window the user has
// closed stays closed.
void CPipelineProcessingDlg::RefreshResultsAfterResume(const CProcessingLog& log) {
  KeepPipelineRunLog(log);
  results_->Clear();
  results_->AddMessages(log);
  results_->update();
}

void CPipelineProcessingDlg::PlayCompletionSound() {
  if (!playSound_) return;
  // A sound name such as "tada" is not a file here: the system's default sound stands in.
  if (!kw::platform::UserInterface().PlaySoundFile(sound_)) kw::platform::UserInterface().Beep(kw::platform::BEEP_DEFAULT);
}

// Runs only the selected commands, in pipeline order, and then selects the one after the last run,
// so that pressing Step again walks down the pipeline. The results are shown whatever the display
// mode is.
void CPipelineProcessingDlg::StepSelectedCommands() {
  LeaveSubCommand();
  const std::vector<int> positions = SelectedPositions();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  results_->hide();
  CollectSelectedSignals();
  CProcessingLog log;
  CPipeline& pipeline = ShownPipelineObject();
  pipeline.HaltOnError = halt_->isChecked();
  for (int position : positions) {
    // Checked again for each command, because one that ran before may have shortened the pipeline.
    if (position >= static_cast<int>(pipeline.Commands.size())) continue;
    pipeline.NextIndex = static_cast<unsigned>(position);
    pipeline.RunCommand(log, pipeline.NextIndex, pipeline.HaltOnError);
    // After running positions 1 and 3 this stands at 4, which is the command selected below; past
    // the end, nothing is selected.
    ++pipeline.NextIndex;
  }
  // Read back because a run can change the flag, and the box should show what now applies.
  halt_->setChecked(pipeline.HaltOnError);
  // The commands may have changed the pipeline (a breakpoint, a nested script): rebuild first.
  FillPipelineTree();
  selCmdWithIdx(static_cast<int>(pipeline.NextIndex));
  UpdateCountLabels();
  cmdPreviewAndHelpCtrlsUpdate();
  cmdTree_->setFocus();
  ShowResults(log, true);
  RefreshAllModelessWindows();
  QApplication::restoreOverrideCursor();
  PlayCompletionSound();
}

// Runs the whole main pipeline, or hands over to the workspace's Recalc when the recalc pipeline
// is shown.
void CPipelineProcessingDlg::ExecutePipeline() {
  if (shown_ == ShownPipeline::Recalc) {
    // The recalc pipeline runs only as part of Recalc: it is said, then Recalc runs over the
    // workspace as the tool bar's button does.
    ShowInfoMessage(kRecalcExecuteMessage);
    // Without the hook there is nothing to run, so it stops after the message.
    if (!Shell().recalcWorkspace) return;
    CProcessingLog log;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Shell().recalcWorkspace(log);
    ShowResults(log, false);
    RefreshAllModelessWindows();
    QApplication::restoreOverrideCursor();
    FillPipelineTree();
    PlayCompletionSound();
    return;
  }
  CollectSelectedSignals();
  CProcessingLog log;
  main_.HaltOnError = halt_->isChecked();
  main_.Run(nullptr, log, main_.HaltOnError, true);
  halt_->setChecked(main_.HaltOnError);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  ShowResults(log, false);
  RefreshAllModelessWindows();
  QApplication::restoreOverrideCursor();
  // Rebuilt after the run, since the commands may have changed the pipeline.
  FillPipelineTree();
  PlayCompletionSound();
}

// Main must be shown first: ClearPipeline, FillPipelineTree and ExecutePipeline act on the shown
// pipeline, so with the recalc one shown, that one would be emptied and the wrong branch run. The
// commands already in the main pipeline are replaced without asking.
void CPipelineProcessingDlg::RunScriptInWorkshop(const std::string& path) {
  ShowPipeline(ShownPipeline::Main);
  ClearPipeline();
  main_.LoadScriptFile(path);
  AddRecentScriptFile(path);
  FillPipelineTree();
  ExecutePipeline();
}

// Null is accepted and does nothing, so the callers can pass the result of a failed lookup. The
// text gets "\r\n" line ends, as in a saved script.
void CPipelineProcessingDlg::CopyCommandTextToClipboard(const CCommandBase* command) {
  if (!command) return;
  if (!kw::platform::UserInterface().SetClipboardText(TextModeBytes(command->GetScriptText()))) {
    ShowErrorMessage(kClipboardCopyFailedMessage);
  }
}

void CPipelineProcessingDlg::CopyAvailableCommandText() { CopyCommandTextToClipboard(availCmdSelGet()); }

void CPipelineProcessingDlg::CopyPipelineCommandText() { CopyCommandTextToClipboard(cmdSelGet()); }

void CPipelineProcessingDlg::PasteFromClipboard() {
  const std::string text = kw::platform::UserInterface().GetClipboardText();
  if (text.empty()) return;
  CPipeline parsed;
  parsed.LoadScriptText(text);
  CProcessingLog quiet;
  // Each parsed command is turned into text again and built afresh, so parsed keeps its own
  // objects and can be destroyed as usual.
  for (const auto& command : parsed.Commands) {
    std::string source = command->GetScriptText();
    std::unique_ptr<CCommandBase> fresh = CreateCommandFromText(source);
    main_.AddCommand(fresh, quiet);
  }
  FillAvailableCommandsTree();
  FillPipelineTree();
}

void CPipelineProcessingDlg::CreateMetaCommandFromSelection() {
  LeaveSubCommand();
  std::vector<const CCommandBase*> commands;
  // The pointers are borrowed from the pipeline, so Commands must not change until MetaCommandBody
  // has read them. SelectedPositions has already checked the range.
  for (int position : SelectedPositions()) commands.push_back(ShownPipelineObject().Commands[position].get());
  CNewMetaCmdDlg dialog(kw::pipeline::MetaCommandBody(commands), MetaCommandFolder(), this);
  dialog.exec();
}

// Writes the signals selected in the data tree into each selected command, leaving out those for
// which no fitting selection is found. It changes parameters only, so the tree is not rebuilt.
void CPipelineProcessingDlg::OnImportSelectedSignals() {
  CPipeline& pipeline = ShownPipelineObject();
  const std::vector<int> positions = SelectedPositions();
  bool first = true;
  for (int position : positions) {
    CCommandBase& command = *pipeline.Commands[position];
    SelectedSignals selection;
    if (!SelectedSignalsForCommand(selection, command.AcceptsEventSignals(), command.AcceptsBothFolders())) continue;
    // Only the first command that takes the signals reads them from their own folders; later ones
    // work on its results. With two folders, the second command gets "PROCESSED+PROCESSED".
    if (!first) {
      for (std::string& folder : selection.folders) folder = "PROCESSED";
    }
    // Set only after a command has taken the signals, so a skipped one does not use up the first
    // place.
    first = false;
    command.SetValue("SIGNAL_TYPES", JoinList(selection.types, "+"));
    command.SetValue("SIGNAL_NAMES", JoinList(selection.names, "+"));
    command.SetValue("SIGNAL_FOLDER", JoinList(selection.folders, "+"));
    // Has to follow the three SetValue calls, so that the script text shows the new values.
    command.RefreshScriptText();
  }
  // With several commands selected the preview stays empty, so only a single one is shown.
  if (positions.size() == 1) preview_->setPlainText(ToQt(pipeline.Commands[positions.front()]->GetScriptText()));
}

// Opens the file of the meta-command directly around the current sub-command, which is the inner
// one when they are nested.
void CPipelineProcessingDlg::OnEditWithNotepad() {
  const QTreeWidgetItem* current = cmdTree_->currentItem();
  if (!current || !current->parent()) return;
  const std::string path = MetaCommandPath(FromQt(current->parent()->text(0)));
  const std::string editor = GetProfileStdString("External Programs", "Favorites_Editor");
  // Writes the empty entry so that the key exists in the settings for the user to fill in. An
  // empty editor leaves the choice of program to the system.
  if (editor.empty()) WriteProfileStdString("External Programs", "Favorites_Editor", "");
  if (startEditor) {
    startEditor(editor, path);
  } else if (editor.empty()) {
    kw::platform::UserInterface().OpenAddress("open", path);
  } else {
    QProcess::startDetached(ToQt(editor), {ToQt(path)});
  }
}

void CPipelineProcessingDlg::OnChooseSound() {
  WorkshopFileRequest request;
  request.title = "Open";
  request.filter = "WAV File (*.wav)|*.wav|All Files (*.*)|*.*||";
  request.defaultExtension = "wav";
  const size_t slash = sound_.find_last_of("/\\");
  // Starts in the folder of the current sound: "sounds/ding.wav" gives "sounds", while a bare name
  // such as "tada" gives no folder.
  request.startFolder = sound_.empty() ? kw::platform::ExecutableFolder()
                                       : (slash == std::string::npos ? std::string() : sound_.substr(0, slash));
  // Cancel keeps the sound the user had chosen.
  const std::string path = ChooseFile(request);
  if (path.empty()) return;
  sound_ = path;
  WriteProfileStdString("GUI_Properties", "PipelineSoundFile", sound_);
}

// On return to this window the preview and buttons are computed again, because signals may have
// been selected elsewhere or a meta-command file changed in an editor meanwhile. The event still
// goes on to QDialog.
bool CPipelineProcessingDlg::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate) {
    cmdPreviewAndHelpCtrlsUpdate();
    FocusTrees();
  }
  return QDialog::event(e);
}

// Only F1 is handled here; other keys must reach QDialog, which gives Enter and Escape their usual
// meaning.
void CPipelineProcessingDlg::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_F1) {
    kw::platform::UserInterface().OpenAddress("open", kw::platform::InstallFolder() + "Help/Kestrova.chm::/pipeline.htm");
    return;
  }
  QDialog::keyPressEvent(e);
}
