/*
 * Puts three Qt windows over editor objects that hold the state. The constructors lay out controls
 * and connect signals, OnInitDialog opens the editor, and Refresh copies the editor's state to the
 * controls. A user action changes the editor first and is shown by the next Refresh, so the
 * controls are never the lasting store of a value. In the two assignment windows, typed text
 * reaches the editor only when it is read back, which therefore comes before an action that ends
 * in Refresh. OnOK closes a window only once the editor's result has been taken. The list window
 * opens the other two through callbacks it hands to its editor.
 */
#include "dialogs/segment_assignment_dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdint>
#include <optional>

#include "core/scoped_value.h"
#include "controls/number_fields.h"
#include "controls/qt_text.h"
#include "core/message_boxes.h"
#include "core/number_text.h"
#include "controls/results_windows.h"
#include "dialogs/command_form.h"
#include "dialogs/dialog_template.h"
#include "pipeline/command_dialogs.h"

using kw::dialogs::ComboState;

namespace {

// The order matters: setCurrentIndex replaces the edit text with the chosen entry, so the state's
// own text goes in last. With selected -1 and the text "Foot2", the box shows Foot2 although no
// entry of that name is in the list.
void ShowCombo(QComboBox& box, const ComboState& state) {
  box.clear();
  for (const std::string& entry : state.entries) box.addItem(Q(entry));
  box.setCurrentIndex(state.selected);
  box.setEditText(Q(state.text));
}

// The row is set after the entries are in, as clear() drops the current one; -1 leaves the list
// with no current row.
void ShowList(QListWidget& list, const kw::dialogs::ListState& state) {
  list.clear();
  for (const std::string& entry : state.entries) list.addItem(Q(entry));
  list.setCurrentRow(state.selected);
}

// NoInsert keeps a text typed and confirmed with Enter from being added to the entries. Without it
// the box's rows would no longer match the editor's entries, which are addressed by index.
QComboBox* EditableCombo(QWidget* parent) {
  auto* box = new QComboBox(parent);
  box->setEditable(true);
  box->setInsertPolicy(QComboBox::NoInsert);
  return box;
}

}  // namespace

// ============================== SpinArrows ==============================

SpinArrows::SpinArrows(QWidget* parent, std::function<void(int)> stepped) : QWidget(parent), stepped_(std::move(stepped)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto arrow = [this, layout](Qt::ArrowType type, int delta) {
    auto* button = new QToolButton(this);
    button->setArrowType(type);
    // Holding the mouse down repeats clicked, so a long press runs Step again and again.
    button->setAutoRepeat(true);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    connect(button, &QToolButton::clicked, this, [this, delta] { Step(delta); });
    layout->addWidget(button);
  };
  // The deltas follow list rows, where up means a lower index. Step subtracts the delta from a
  // buddy's number, so the same -1 makes a frame number rise.
  arrow(Qt::UpArrow, -1);
  arrow(Qt::DownArrow, 1);
}

// The buddy must not be null, since the event filter is installed on it at once. The filter is
// what brings the edit's arrow keys to Step.
void SpinArrows::SetBuddy(QLineEdit* buddy, int low, int high) {
  buddy_ = buddy;
  buddy_->installEventFilter(this);
  SetRange(low, high);
}

void SpinArrows::SetRange(int low, int high) {
  low_ = low;
  high_ = high;
}

void SpinArrows::Step(int delta) {
  if (buddy_ != nullptr) {
    // The buddy's whole number steps up with the up arrow, within the range. A text that is no whole
    // number (a typing slip, "EOF") is left for OK to name, not replaced by a step from 0.
    const std::optional<int32_t> typed = kw::core::TypedWholeNumber(buddy_->text().toStdString());
    if (!typed) {
      QApplication::beep();
      return;
    }
    // The 64-bit subtraction cannot overflow at the ends of the int32 range. The upper bound is at
    // least low_, because std::clamp requires ordered bounds: a range of 1 to 0, from a file
    // without frames, acts as 1 to 1. With a range of 1 to 100, up from 100 gives 101 and is cut
    // to 100, and a typed 500 becomes 100 with either arrow.
    const int64_t stepped = static_cast<int64_t>(*typed) - delta;
    const int value = static_cast<int>(std::clamp<int64_t>(stepped, low_, std::max(low_, high_)));
    buddy_->setText(QString::number(value));
  }
  // Reached with or without a buddy, but not after a refused text, which has returned above. The
  // callback may be empty, as it is for the two frame spins.
  if (stepped_) stepped_(delta);
}

// Returning true consumes the key, so the edit does not handle it a second time. Other keys and
// other objects go on to the base class.
bool SpinArrows::eventFilter(QObject* watched, QEvent* event) {
  if (watched == buddy_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
      Step(key == Qt::Key_Up ? -1 : 1);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

// ============================== 322 ==============================

CViewModifySegmentFPAssignment::CViewModifySegmentFPAssignment(const kw::dialogs::OneAssignmentValues& values,
                                                               QWidget* parent)
    : CInitDialog(parent), editor_(values) {
  setObjectName(DialogObjectName(322));
  setWindowTitle("View / Modify Segment to Force Assignments");
  const DialogTemplateLayout layout(*this, 290, 160);
  auto label = [&](int id, int x, int y, int w, const char* text) {
    auto* control = new QLabel(text, this);
    layout.Place(*control, id, x, y, w, 8);
    return control;
  };
  label(kStaticControlId, 7, 7, 276, "This is either a force platform or force structure. The signal cannot be modified.");
  label(kStaticControlId, 7, 24, 50, "Force");
  texts_[0] = label(1689, 60, 24, 220, "");
  auto* hidden = new QComboBox(this);
  layout.Place(*hidden, 1028, 60, 36, 100, 60);
  hidden->hide();
  label(kStaticControlId, 7, 42, 50, "Segment");
  segment_ = EditableCombo(this);
  layout.Place(*segment_, 1391, 60, 40, 110, 100);
  texts_[1] = label(1396, 180, 42, 100, "");
  // A frame row: its caption, the edit with its arrows, and the original value's text.
  auto frameRow = [&](const char* caption, int y, int editId, int spinId, int textId, QLineEdit*& edit,
                      SpinArrows*& spin) {
    label(kStaticControlId, 7, y + 2, 50, caption);
    edit = new QLineEdit(this);
    layout.Place(*edit, editId, 60, y, 50, 12);
    spin = new SpinArrows(this, nullptr);
    layout.Place(*spin, spinId, 111, y, 10, 12);
    return label(textId, 180, y + 2, 100, "");
  };
  // frameRow fills the edit and spin members through its reference parameters and returns the
  // label for the original value. The two spins get their buddy and range in OnInitDialog, because
  // the frame count is known only after the editor has opened.
  texts_[2] = frameRow("Start Frame", 60, 1076, 1691, 1695, start_, startSpin_);
  texts_[3] = frameRow("End Frame", 78, 1075, 1101, 1694, end_, endSpin_);
  frameCount_ = label(5183, 7, 98, 200, "Number of frames in file =");
  restore_ = new QPushButton("Restore Original Assignment", this);
  // In a QDialog a push button is auto-default unless told otherwise, and Enter could then press
  // this one instead of OK.
  restore_->setAutoDefault(false);
  layout.Place(*restore_, 1693, 7, 114, 120, 14);
  auto* reset = new QPushButton("Reset Auto Assignment", this);
  reset->setAutoDefault(false);
  layout.Place(*reset, 1696, 135, 114, 120, 14);
  reset->hide();
  layout.Place(*MakeCancelButton(), 2, 170, 138, 50, 14);
  layout.Place(*MakeOkButton(), 1, 230, 138, 50, 14);

  auto readBack = [this] {
    editor_.segment.text = segment_->currentText().toStdString();
    editor_.startText = start_->text().toStdString();
    editor_.endText = end_->text().toStdString();
  };
  connect(restore_, &QPushButton::clicked, this, [this, readBack] {
    readBack();
    editor_.RestoreOriginal();
    Refresh();
  });
  connect(reset, &QPushButton::clicked, this, [this, readBack] {
    readBack();
    editor_.ResetAutoAssignment();
    Refresh();
  });
}

// Open needs an active file with a model. If it fails, the reject is queued, so it runs from the
// event loop and not in the middle of the initialization. The static texts are set once here; the
// fields that can change are left to Refresh.
void CViewModifySegmentFPAssignment::OnInitDialog() {
  if (!editor_.Open()) {
    QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
    return;
  }
  texts_[0]->setText(Q(editor_.values.itemDescription));
  texts_[1]->setText(Q(editor_.values.originalSegment));
  texts_[2]->setText(Q(editor_.values.originalStartFrame));
  texts_[3]->setText(Q(editor_.values.originalEndFrame));
  frameCount_->setText(Q(editor_.values.frameCountText));
  startSpin_->SetBuddy(start_, 1, editor_.frameCount);
  endSpin_->SetBuddy(end_, 1, editor_.frameCount);
  Refresh();
}

void CViewModifySegmentFPAssignment::Refresh() {
  ShowCombo(*segment_, editor_.segment);
  start_->setText(Q(editor_.startText));
  end_->setText(Q(editor_.endText));
  restore_->setVisible(editor_.restoreShown);
}

// Accept returns an empty string when it has taken the fields and otherwise the reason for
// refusing. On a refusal the dialog stays open with the text as typed, so the user can correct it.
void CViewModifySegmentFPAssignment::OnOK() {
  editor_.segment.text = segment_->currentText().toStdString();
  editor_.startText = start_->text().toStdString();
  editor_.endText = end_->text().toStdString();
  if (const std::string refused = editor_.Accept(); !refused.empty()) {
    ShowMessageBox("Error! " + refused, nullptr, 0, kw::platform::MB_OK | kw::platform::MB_ICONEXCLAMATION);
    return;
  }
  accept();
}

// ============================== 325 ==============================

CAddCustomForceAndCOPDlg::CAddCustomForceAndCOPDlg(const SegmentForceDialogValues& values, QWidget* parent)
    : CInitDialog(parent), editor_(values) {
  setObjectName(DialogObjectName(325));
  setWindowTitle("Add/Modify Segment Assignment to Force");
  const DialogTemplateLayout layout(*this, 420, 250);
  auto label = [&](int x, int y, int w, const char* text) {
    auto* control = new QLabel(text, this);
    layout.Place(*control, kStaticControlId, x, y, w, 8);
  };
  auto button = [&](int id, int x, int y, const char* text) {
    auto* control = new QPushButton(text, this);
    control->setAutoDefault(false);
    layout.Place(*control, id, x, y, 24, 14);
    return control;
  };
  auto list = [&](int id, int x, int y) {
    auto* control = new QListWidget(this);
    layout.Place(*control, id, x, y, 90, 90);
    return control;
  };

  label(50, 7, 110, "Force Signal");
  label(170, 7, 110, "Center of Pressure Signal");
  label(290, 7, 110, "Freemoment Signal");
  label(7, 20, 40, "Type");
  label(7, 36, 40, "Folder");
  label(7, 52, 40, "Name");
  // The first index p is the column (force, center of pressure, freemoment) and the second index b
  // is the row (type, folder, name). The editor's pickers use the same two indexes. For p = 2 and
  // b = 1 the box lands at x = 50 + 240 = 290 and y = 18 + 16 = 34, below its heading and beside
  // "Folder".
  constexpr int kPickerIds[3][3] = {{1708, 1029, 1030}, {1709, 1031, 1392}, {1711, 1032, 1393}};
  for (int p = 0; p < 3; ++p)
    for (int b = 0; b < 3; ++b) {
      QComboBox* box = EditableCombo(this);
      layout.Place(*box, kPickerIds[p][b], 50 + 120 * p, 18 + 16 * b, 110, 100);
      pickers_[static_cast<size_t>(p)][static_cast<size_t>(b)] = box;
      connect(box, &QComboBox::activated, this, [this, p, b](int index) {
        // Refresh sets filling_ while it fills the boxes, so a signal raised by the filling is not
        // taken for a choice of the user. SelectSignal may change the boxes below the chosen one,
        // hence the full Refresh afterwards.
        if (filling_) return;
        ReadTexts();
        editor_.SelectSignal(p, b, index);
        Refresh();
      });
    }
  automatic_ = new QCheckBox("Automatically assign segment and frames", this);
  layout.Place(*automatic_, 1749, 7, 72, 200, 10);
  label(7, 90, 50, "Segment");
  segment_ = EditableCombo(this);
  layout.Place(*segment_, 1391, 60, 88, 110, 100);
  label(180, 90, 50, "Start Frame");
  start_ = new QLineEdit(this);
  layout.Place(*start_, 1076, 230, 88, 40, 12);
  label(280, 90, 50, "End Frame");
  end_ = new QLineEdit(this);
  layout.Place(*end_, 1075, 330, 88, 40, 12);
  // Decided once, from the values given to the constructor. Without wholeFrames the two edits take
  // free text, and OnOK leaves out the number check as well.
  if (editor_.values.wholeFrames) {
    const kw::pipeline::NumberRule frame = kw::pipeline::WholeNumber().AtLeast(1).EmptyRefused();
    kw::controls::InstallNumberField(start_, "Start Frame", frame);
    kw::controls::InstallNumberField(end_, "End Frame", frame);
  }
  label(7, 108, 90, "Defined Events");
  defined_ = list(1410, 7, 120);
  defined_->setSortingEnabled(false);  // the editor keeps the order
  QPushButton* toSequence = button(1411, 102, 135, ">>");
  QPushButton* fromSequence = button(1412, 102, 155, "<<");
  label(131, 108, 90, "Event Sequence");
  sequence_ = list(1413, 131, 120);
  // This spin never gets a buddy, so a step only runs the callback. The list's current row is read
  // first, because the editor moves the entry that sequence.selected names; the up arrow passes -1
  // and moves it one row earlier.
  move_ = new SpinArrows(this, [this](int delta) {
    editor_.sequence.selected = sequence_->currentRow();
    editor_.MoveSequenceEntry(delta);
    Refresh();
  });
  layout.Place(*move_, 1417, 223, 150, 10, 20);
  QPushButton* toExcluded = button(1415, 240, 135, ">>");
  QPushButton* fromExcluded = button(1416, 240, 155, "<<");
  label(269, 108, 140, "Exclude sequences containing these events");
  excluded_ = list(1414, 269, 120);
  layout.Place(*MakeOkButton(), 1, 300, 228, 50, 14);
  layout.Place(*MakeCancelButton(), 2, 360, 228, 50, 14);

  // Wraps an editor action into a slot that reads the controls, acts and shows the result. Refresh
  // rewrites the fields from the editor, so without ReadTexts first a segment or frame just typed
  // would be lost, and the list actions would work on an old selection.
  auto act = [this](auto&& action) {
    return [this, action] {
      ReadTexts();
      action();
      Refresh();
    };
  };
  // clicked is emitted for a user's click but not for setChecked, so Refresh can set the box
  // without starting this action again.
  connect(automatic_, &QCheckBox::clicked, this, act([this] { editor_.SetAutomatic(automatic_->isChecked()); }));
  connect(toSequence, &QPushButton::clicked, this, act([this] { editor_.AppendToSequence(); }));
  connect(fromSequence, &QPushButton::clicked, this, act([this] { editor_.RemoveFromSequence(); }));
  connect(toExcluded, &QPushButton::clicked, this, act([this] { editor_.AddToExcluded(); }));
  connect(fromExcluded, &QPushButton::clicked, this, act([this] { editor_.RemoveFromExcluded(); }));
}

// Takes only the texts of the combo boxes, not their indexes, because Accept stores texts and a
// typed name may match no entry. currentRow() is -1 when nothing is selected, which the editor's
// list actions test for.
void CAddCustomForceAndCOPDlg::ReadTexts() {
  for (size_t p = 0; p < 3; ++p)
    for (size_t b = 0; b < 3; ++b) editor_.pickers[p][b].text = pickers_[p][b]->currentText().toStdString();
  editor_.segment.text = segment_->currentText().toStdString();
  editor_.startText = start_->text().toStdString();
  editor_.endText = end_->text().toStdString();
  editor_.defined.selected = defined_->currentRow();
  editor_.sequence.selected = sequence_->currentRow();
  editor_.excluded.selected = excluded_->currentRow();
}

// The caption is known only after Open, which chooses it by add or remove mode; until then the
// constructor's title stands.
void CAddCustomForceAndCOPDlg::OnInitDialog() {
  editor_.Open();
  setWindowTitle(Q(editor_.caption));
  Refresh();
}

void CAddCustomForceAndCOPDlg::Refresh() {
  const kw::core::ScopedValue fillingNow(filling_, true);
  for (size_t p = 0; p < 3; ++p)
    for (size_t b = 0; b < 3; ++b) ShowCombo(*pickers_[p][b], editor_.pickers[p][b]);
  automatic_->setVisible(editor_.autoBoxShown);
  automatic_->setChecked(editor_.autoChecked);
  ShowCombo(*segment_, editor_.segment);
  start_->setText(Q(editor_.startText));
  end_->setText(Q(editor_.endText));
  ShowList(*defined_, editor_.defined);
  ShowList(*sequence_, editor_.sequence);
  ShowList(*excluded_, editor_.excluded);
  // The nine signal pickers are not in this list: Accept stores their texts in automatic mode too,
  // so they stay open to choice.
  for (QWidget* control : std::initializer_list<QWidget*>{segment_, start_, end_, move_, excluded_, sequence_, defined_})
    control->setEnabled(editor_.manualEnabled);
}

void CAddCustomForceAndCOPDlg::OnOK() {
  ReadTexts();
  // Frames typed for a list entry must be whole numbers; automatic mode uses none.
  if (editor_.values.wholeFrames && editor_.manualEnabled && !kw::controls::NumberFieldsTaken({start_, end_})) return;
  // Accept overwrites editor_.values before the edited command has judged them. The copy is put
  // back on a refusal, so Values() does not return refused input, while the controls keep what was
  // typed.
  const SegmentForceDialogValues shown = editor_.values;
  editor_.Accept();
  // The command being edited refuses a frame its rule does not take.
  if (!kw::dialogs::EditedValuesTaken(this, editor_.values)) {
    editor_.values = shown;
    return;
  }
  accept();
}

// ============================== 231 ==============================

CViewModifySegmentFPAssignments::CViewModifySegmentFPAssignments(QWidget* parent) : CInitDialog(parent) {
  setObjectName(DialogObjectName(231));
  setWindowTitle("View / Modify Force Platform Segment Assignments");
  const DialogTemplateLayout layout(*this, 520, 250);
  list_ = new QTreeWidget(this);
  list_->setRootIsDecorated(false);
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setHeaderHidden(true);
  layout.Place(*list_, 1195, 7, 7, 506, 200);
  // Two rows, each button wide enough for its label.
  auto button = [&](int id, int x, int y, int w, const char* text) {
    auto* control = new QPushButton(text, this);
    control->setAutoDefault(false);
    layout.Place(*control, id, x, y, w, 14);
    return control;
  };
  QPushButton* add = button(1697, 7, 214, 164, "Add Segment Assignment");
  QPushButton* modify = button(1033, 178, 214, 164, "Modify Segment Assignment");
  QPushButton* remove = button(1194, 349, 214, 164, "Delete Segment Assignment");
  update_ = button(5184, 7, 232, 164, "Update Segment Assignment");
  removeOverlaps_ = button(5185, 178, 232, 164, "Remove Overlaps");
  layout.Place(*MakeOkButton(), 1, 463, 232, 50, 14);

  // The editor has no widgets of its own and reaches the other windows through these callbacks.
  // The dialog works on a copy, and values is assigned only after OK, so Cancel returns false with
  // the caller's values untouched.
  editor_.editForceItem = [this](kw::dialogs::OneAssignmentValues& values) {
    CViewModifySegmentFPAssignment dialog(values, this);
    if (dialog.exec() != QDialog::Accepted) return false;
    values = dialog.Values();
    return true;
  };
  editor_.editCustom = [this](SegmentForceDialogValues& values) {
    CAddCustomForceAndCOPDlg dialog(values, this);
    if (dialog.exec() != QDialog::Accepted) return false;
    values = dialog.Values();
    return true;
  };
  editor_.showResults = [this](const CProcessingLog& log) {
    CProcessingResultsModelessDlg results("SegmentAssignments", this);
    results.Clear();
    results.AppendMessages(log);
    // exec() waits until the results window is closed, so the local window outlives its use.
    results.exec();
  };
  // SelectedRows() is called inside the action, before Refresh clears the list and the selection
  // with it. After an action the user therefore has to select rows again.
  auto act = [this](auto&& action) {
    return [this, action] {
      action();
      Refresh();
    };
  };
  connect(add, &QPushButton::clicked, this, act([this] { editor_.Add(); }));
  connect(modify, &QPushButton::clicked, this, act([this] { editor_.Modify(SelectedRows()); }));
  connect(remove, &QPushButton::clicked, this, act([this] { editor_.Delete(SelectedRows()); }));
  connect(update_, &QPushButton::clicked, this, act([this] { editor_.Update(); }));
  connect(removeOverlaps_, &QPushButton::clicked, this, act([this] { editor_.RemoveOverlaps(); }));
  connect(list_, &QTreeWidget::itemDoubleClicked, this, act([this] { editor_.Modify(SelectedRows()); }));
}

void CViewModifySegmentFPAssignments::OnInitDialog() {
  editor_.Open();
  // setHeaderLabels also creates the columns, so it comes before the loop over columnCount().
  if (editor_.columnsShown) {
    QStringList titles;
    for (const char* title : kw::dialogs::AssignmentListEditor::kColumnTitles) titles << title;
    list_->setHeaderLabels(titles);
    list_->setHeaderHidden(false);
    list_->header()->setSectionsMovable(true);
    for (int c = 0; c < list_->columnCount(); ++c) list_->setColumnWidth(c, c == 0 ? 96 : 72);
  }
  Refresh();
}

// The indexes match editor_.rows because Refresh adds one top-level item per row in the same order
// and the tree is not sorted. selectedItems() promises no list order, so the result is sorted
// ascending for the editor.
std::vector<int> CViewModifySegmentFPAssignments::SelectedRows() const {
  std::vector<int> rows;
  for (QTreeWidgetItem* item : list_->selectedItems()) rows.push_back(list_->indexOfTopLevelItem(item));
  std::sort(rows.begin(), rows.end());
  return rows;
}

void CViewModifySegmentFPAssignments::Refresh() {
  list_->clear();
  for (const auto& row : editor_.rows) {
    auto* item = new QTreeWidgetItem(list_);
    for (size_t c = 0; c < row.size(); ++c) item->setText(static_cast<int>(c), Q(row[c]));
  }
  update_->setVisible(editor_.updateShown);
  removeOverlaps_->setVisible(editor_.removeOverlapsShown);
}

// If Accept refuses, the window stays open and the list is drawn anew from the editor's rows.
void CViewModifySegmentFPAssignments::OnOK() {
  if (editor_.Accept()) {
    accept();
    return;
  }
  Refresh();
}

// The editor's Escape comes first, because the base call hides the dialog and ends exec().
void CViewModifySegmentFPAssignments::reject() {
  editor_.Escape();
  QDialog::reject();
}

namespace kw::dialogs {

void InstallSegmentAssignmentDialogs() {
  // The handler edits a copy and writes values back only after OK; false tells the caller that the
  // user canceled.
  kw::pipeline::SetCommandDialog<SegmentForceDialogValues>([](SegmentForceDialogValues& values) {
    CAddCustomForceAndCOPDlg dialog(values, QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted) return false;
    values = dialog.Values();
    return true;
  });
}

void RunSegmentAssignmentList(QWidget* parent) {
  // The result of exec() is not needed, as the editor has been told of OK or Escape by the time it
  // returns.
  CViewModifySegmentFPAssignments dialog(parent != nullptr ? parent : QApplication::activeWindow());
  dialog.exec();
}

}  // namespace kw::dialogs
