/*
 * Builds and runs a modal editor for a FilterDialogModel, working on its own copy so that the
 * caller's model changes only after OK. The constructor creates the controls and wires the
 * buttons. From then on the list handlers change the copy at once and redraw the list they
 * touched, while the text boxes are read only in accept(). That function writes the texts into a
 * second copy, has it checked, and keeps it only if the check passes. EditSignalFilterDialog hands
 * the result back, and InstallSignalFilterDialog registers that function as the editor for this
 * model type.
 */
#include "dialogs/signal_filter_dialog.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "controls/number_fields.h"
#include "controls/object_names.h"
#include "dialogs/command_form.h"
#include "pipeline/command_dialogs.h"

using kw::controls::ControlName;
using namespace kw::dialogs;

namespace {


// The value edits and their labels, in dialog order.
constexpr int kEdits[6] = {1467, 1468, 1469, 1470, 1471, 1472};
// Paired with kEdits by position: label 5168 belongs to edit 1467, 5169 to 1468 and so on. The
// constructor walks both arrays with one index, so they must keep the same length and order.
constexpr int kLabels[6] = {5168, 5169, 5170, 5171, 5172, 5173};

QListWidget* MakeList(int id, QWidget* parent) {
  auto* list = new QListWidget(parent);
  list->setObjectName(FormControlName(id));
  return list;
}

QPushButton* MakeButton(int id, const char* text, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(FormControlName(id));
  return button;
}

// Rebuilding the whole list keeps row n equal to element n of the vector, which the handlers rely
// on when they pass a row to the model as an index. Clearing also drops the current row, so a
// caller that wants a selection must set it again.
void Fill(QListWidget* list, const std::vector<std::string>& items) {
  list->clear();
  for (const std::string& item : items) list->addItem(ToQ(item));
}

}  // namespace

CCommandSignalFilterBaseDlg::CCommandSignalFilterBaseDlg(const FilterDialogModel& model, QWidget* parent)
    : QDialog(parent), model_(model) {
  setObjectName(QString::fromStdString(kw::controls::DialogName(457)));
  setWindowTitle(ToQ(model_.title.empty() ? "Command Signal Math Base" : model_.title));
  auto* layout = new QVBoxLayout(this);

  auto* values = new QGridLayout;
  values->addWidget(new QLabel("Result Folder", this), 0, 0);
  folder_ = new QLineEdit(ToQ(model_.resultFolder), this);
  folder_->setObjectName(FormControlName(kIdcFilterResultFolder));
  values->addWidget(folder_, 0, 1);
  // All six label and edit pairs are created hidden and entered in the maps under the edit's id.
  // Row 0 holds the result folder, so pair i goes to row i + 1: edit 1469 has i = 2 and sits in
  // row 3 beside label 5170.
  for (int i = 0; i < 6; ++i) {
    auto* label = new QLabel(this);
    label->setObjectName(FormControlName(kLabels[i]));
    auto* edit = new QLineEdit(this);
    edit->setObjectName(FormControlName(kEdits[i]));
    label->hide();
    edit->hide();
    values->addWidget(label, i + 1, 0);
    values->addWidget(edit, i + 1, 1);
    labels_[kEdits[i]] = label;
    edits_[kEdits[i]] = edit;
  }
  // Only the fields the command uses are shown.
  for (const FilterDialogModel::Field& field : model_.fields) {
    // A field whose id is not one of the six edits has no control and is skipped. The check must
    // come before the labels_[...] lookups below, because operator[] would insert a null label for
    // an unknown id.
    const auto edit = edits_.find(field.editId);
    if (edit == edits_.end()) continue;
    edit->second->setText(ToQ(field.text));
    edit->second->show();
    labels_[field.editId]->setText(ToQ(field.label));
    labels_[field.editId]->show();
  }
  layout->addLayout(values);

  auto* events = new QGroupBox("Select Range by Events", this);
  auto* grid = new QGridLayout(events);
  grid->addWidget(new QLabel("Defined Events", events), 0, 0);
  grid->addWidget(new QLabel("Event Sequence", events), 0, 2);
  grid->addWidget(new QLabel("Exclude sequences containing these events", events), 0, 4);
  defined_ = MakeList(kIdcDefinedEvents, events);
  sequence_ = MakeList(kIdcEventSequence, events);
  excluded_ = MakeList(kIdcExcludedEvents, events);
  // The lists span both button rows. Column 3 is shared: the up and down arrows in row 1 act on
  // the sequence to their left, and the exclude buttons in row 2 serve the list to their right.
  grid->addWidget(defined_, 1, 0, 2, 1);
  grid->addWidget(sequence_, 1, 2, 2, 1);
  grid->addWidget(excluded_, 1, 4, 2, 1);
  auto* sequenceButtons = new QVBoxLayout;
  auto* add = MakeButton(kIdcAddToSequence, ">>", events);
  auto* remove = MakeButton(kIdcRemoveFromSequence, "<<", events);
  sequenceButtons->addWidget(add);
  sequenceButtons->addWidget(remove);
  grid->addLayout(sequenceButtons, 1, 1);
  auto* mover = new QWidget(events);
  mover->setObjectName(FormControlName(kIdcMoveSequenceEntry));
  auto* moverLayout = new QVBoxLayout(mover);
  moverLayout->setContentsMargins(0, 0, 0, 0);
  auto* up = new QToolButton(mover);
  up->setObjectName("up");
  up->setArrowType(Qt::UpArrow);
  auto* down = new QToolButton(mover);
  down->setObjectName("down");
  down->setArrowType(Qt::DownArrow);
  moverLayout->addWidget(up);
  moverLayout->addWidget(down);
  grid->addWidget(mover, 1, 3);
  auto* excludeButtons = new QVBoxLayout;
  auto* exclude = MakeButton(kIdcAddToExcluded, ">>", events);
  auto* unexclude = MakeButton(kIdcRemoveFromExcluded, "<<", events);
  excludeButtons->addWidget(exclude);
  excludeButtons->addWidget(unexclude);
  grid->addLayout(excludeButtons, 2, 3);
  layout->addWidget(events);

  auto* buttons = new QHBoxLayout;
  auto* ok = MakeButton(kw::controls::kIdOk, "OK", this);
  auto* cancel = MakeButton(kw::controls::kIdCancel, "Cancel", this);
  // Makes Enter in a text box press OK. The other push buttons are auto-default inside a QDialog,
  // so without this one of them could take the key.
  ok->setDefault(true);
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);

  connect(add, &QPushButton::clicked, this, &CCommandSignalFilterBaseDlg::AddToSequence);
  // The clicked item that the signal carries is not used; the handler reads the current row, which
  // the double click has already set.
  connect(defined_, &QListWidget::itemDoubleClicked, this, &CCommandSignalFilterBaseDlg::AddToSequence);
  connect(remove, &QPushButton::clicked, this, &CCommandSignalFilterBaseDlg::RemoveFromSequence);
  connect(exclude, &QPushButton::clicked, this, &CCommandSignalFilterBaseDlg::AddToExcluded);
  connect(unexclude, &QPushButton::clicked, this, &CCommandSignalFilterBaseDlg::RemoveFromExcluded);
  // A positive change of the up-down control moves the entry towards the end of the list.
  connect(down, &QToolButton::clicked, this, [this] { MoveEntry(1); });
  connect(up, &QToolButton::clicked, this, [this] { MoveEntry(-1); });
  // QDialog::accept is virtual, so this connection reaches the override below, and the edits are
  // checked before the dialog closes.
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  FillLists();
}

void CCommandSignalFilterBaseDlg::FillLists() {
  Fill(defined_, model_.definedEvents);
  Fill(sequence_, model_.sequence);
  Fill(excluded_, model_.excluded);
}

// Only the sequence list is redrawn, so the event stays selected in the defined list. Without a
// current row the index is -1, which would turn into a huge size_t, hence the early return here
// and in the other handlers.
void CCommandSignalFilterBaseDlg::AddToSequence() {
  const int row = defined_->currentRow();
  if (row < 0) return;
  model_.AddToSequence(static_cast<size_t>(row));
  Fill(sequence_, model_.sequence);
}

void CCommandSignalFilterBaseDlg::RemoveFromSequence() {
  const int row = sequence_->currentRow();
  if (row < 0) return;
  model_.RemoveFromSequence(static_cast<size_t>(row));
  Fill(sequence_, model_.sequence);
}

// The event is taken from the defined list, not from the excluded one. The model may refuse it by
// returning a non-empty text, which is shown to the user while the excluded list stays as it was.
void CCommandSignalFilterBaseDlg::AddToExcluded() {
  const int row = defined_->currentRow();
  if (row < 0) return;
  const std::string refusal = model_.AddToExcluded(static_cast<size_t>(row));
  if (!refusal.empty()) {
    kw::controls::RefuseInDialog(this, refusal);
    return;
  }
  Fill(excluded_, model_.excluded);
}

void CCommandSignalFilterBaseDlg::RemoveFromExcluded() {
  const int row = excluded_->currentRow();
  if (row < 0) return;
  model_.RemoveFromExcluded(static_cast<size_t>(row));
  Fill(excluded_, model_.excluded);
}

void CCommandSignalFilterBaseDlg::MoveEntry(int delta) {
  const int row = sequence_->currentRow();
  if (row < 0) return;
  const size_t moved = model_.MoveSequenceEntry(static_cast<size_t>(row), delta);
  Fill(sequence_, model_.sequence);
  // Redrawing lost the selection, so it is put on the entry's new row. Repeated clicks on an arrow
  // then keep moving the same entry.
  sequence_->setCurrentRow(static_cast<int>(moved));
}

void CCommandSignalFilterBaseDlg::accept() {
  // Texts go into a copy so that a failed check leaves model_ without them. The event lists need
  // no reading back, because their handlers have already updated model_.
  FilterDialogModel edited = model_;
  edited.resultFolder = folder_->text().toStdString();
  for (FilterDialogModel::Field& field : edited.fields) {
    const auto edit = edits_.find(field.editId);
    if (edit != edits_.end()) field.text = edit->second->text().toStdString();
  }
  // Returning without calling the base class keeps the dialog open with the typed texts still in
  // the boxes, so the user can correct them.
  if (!EditedValuesTaken(this, edited)) return;
  model_ = std::move(edited);
  // The base version must be named explicitly; a plain accept() would call this function again.
  QDialog::accept();
}

namespace kw::dialogs {

bool EditSignalFilterDialog(FilterDialogModel& model, QWidget* parent) {
  CCommandSignalFilterBaseDlg dialog(model, parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  // Reached only after OK. On Cancel the edits vanish with the dialog, including the list changes
  // already made in its copy.
  model = dialog.Model();
  return true;
}

void InstallSignalFilterDialog() {
  // The parent window is looked up each time the dialog is opened, not once at installation, when
  // the window may not exist yet.
  kw::pipeline::SetCommandDialog<FilterDialogModel>(
      [](FilterDialogModel& model) { return EditSignalFilterDialog(model, QApplication::activeWindow()); });
}

}  // namespace kw::dialogs
