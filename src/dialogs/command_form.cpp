/*
 * Supplies the parts command dialogs are built from. CommandForm stacks grids of named, captioned
 * controls and holds OK back until its number fields and the dialog's own callbacks agree.
 * EventListsGroup and SignalCascadeBoxes are views over a model: a user action changes the model,
 * then Refresh or Show redraws the widgets from it. Captions matter beyond their looks, because
 * refusals find and name a field through the label whose buddy it is.
 */
#include "dialogs/command_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "core/scoped_value.h"
#include "controls/input_dialogs.h"
#include "controls/number_fields.h"
#include "controls/object_names.h"
#include "core/number_text.h"
#include "core/strings.h"
#include "pipeline/command_dialogs.h"
#include "platform/user_interface.h"

using kw::controls::ControlName;

namespace kw::dialogs {

QString ToQ(const std::string& text) { return QString::fromStdString(text); }
std::string FromQ(const QString& text) { return text.toStdString(); }

QString FormControlName(int id) { return ToQ(ControlName(id)); }
std::string FormText(const QLineEdit* edit) { return FromQ(edit->text()); }

std::string FieldLabel(const QWidget* field) {
  const QWidget* owner = field;
  // An editable list's edit is labelled through its list.
  if (auto* combo = qobject_cast<const QComboBox*>(field->parentWidget())) owner = combo;
  // The whole window is searched, so the field must already belong to the dialog and some label
  // must have it as buddy; otherwise the result is empty.
  for (const QLabel* label : field->window()->findChildren<QLabel*>()) {
    if (label->buddy() != owner) continue;
    // Further lines are hints to the user: "Signal Component\n(X,Y,Z,R) or ..." gives "Signal
    // Component". A caption "&Rate: " ends up as "Rate" after the steps below.
    std::string text = FromQ(label->text().section('\n', 0, 0));
    std::erase(text, '&');
    text = TrimmedBlanks(text);
    while (!text.empty() && (text.back() == ':' || text.back() == ' ')) text.pop_back();
    return text;
  }
  return {};
}

CommandForm::CommandForm(int resource, const std::string& caption, QWidget* parent) : QDialog(parent) {
  setObjectName(ToQ(kw::controls::DialogName(resource)));
  setWindowTitle(ToQ(caption));
  // Group and Buttons append here, so the order of the calls is the order from top to bottom.
  body = new QVBoxLayout(this);
}

// With neither title nor label id the grid goes straight into the body without a frame. Otherwise
// it fills a new group box, which carries the id's name if there is one.
QGridLayout* CommandForm::Group(const QString& title, int labelId) {
  if (title.isEmpty() && labelId == 0) {
    auto* grid = new QGridLayout;
    body->addLayout(grid);
    return grid;
  }
  auto* group = new QGroupBox(title, this);
  if (labelId) group->setObjectName(FormControlName(labelId));
  auto* grid = new QGridLayout(group);
  body->addWidget(group);
  return grid;
}

QLineEdit* CommandForm::Edit(QGridLayout* grid, int id, const QString& label, const std::string& text, int labelId) {
  // Fields land below one another in call order. A fresh QGridLayout already reports one row, so
  // the first field goes to row 1.
  const int row = grid->rowCount();
  auto* caption = new QLabel(label, this);
  if (labelId) caption->setObjectName(FormControlName(labelId));
  auto* edit = new QLineEdit(ToQ(text), this);
  edit->setObjectName(FormControlName(id));
  // FieldLabel depends on this link to name the field in messages, so a caption without it would
  // leave the field nameless.
  caption->setBuddy(edit);
  grid->addWidget(caption, row, 0);
  grid->addWidget(edit, row, 1);
  return edit;
}

// Adds a down and an up button in the column right of the edit. The edit must already be in this
// grid, because its cell is looked up there: a field at row 3, column 1 gets its buttons at row 3,
// column 2.
QWidget* CommandForm::StepButtons(QGridLayout* grid, QLineEdit* edit, int id, int minimum, int maximum) {
  auto* holder = new QWidget(this);
  holder->setObjectName(FormControlName(id));
  auto* layout = new QHBoxLayout(holder);
  layout->setContentsMargins(0, 0, 0, 0);
  for (int step : {-1, 1}) {
    auto* button = new QToolButton(holder);
    button->setObjectName(step < 0 ? "down" : "up");
    button->setArrowType(step < 0 ? Qt::DownArrow : Qt::UpArrow);
    layout->addWidget(button);
    connect(button, &QToolButton::clicked, edit, [edit, step, minimum, maximum] {
      // The number the field holds by the whole-number rule ("1e1" is 10), an empty field 0; a text
      // that is none is left as typed, for OK to name.
      const std::string text = edit->text().trimmed().toStdString();
      const std::optional<int32_t> held = text.empty() ? std::optional<int32_t>(0) : kw::core::TypedWholeNumber(text);
      if (!held) return;
      // The sum is made in 64 bits so that stepping up from 2147483647 cannot overflow before the
      // clamp. With limits 0 to 10, an empty field stepped up gives 1, 10 stepped up stays 10, and
      // a typed 50 stepped down gives 10.
      const int64_t value = std::clamp<int64_t>(int64_t{*held} + step, minimum, maximum);
      edit->setText(QString::number(value));
    });
  }
  int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
  grid->getItemPosition(grid->indexOf(edit), &row, &column, &rowSpan, &columnSpan);
  grid->addWidget(holder, row, column + 1);
  return holder;
}

QCheckBox* CommandForm::Check(QGridLayout* grid, int id, const QString& text, bool checked) {
  auto* box = new QCheckBox(text, this);
  box->setObjectName(FormControlName(id));
  box->setChecked(checked);
  grid->addWidget(box, grid->rowCount(), 0, 1, 2);
  return box;
}

QComboBox* CommandForm::Combo(QGridLayout* grid, int id, const QString& label, bool editable) {
  const int row = grid->rowCount();
  auto* combo = new QComboBox(this);
  combo->setObjectName(FormControlName(id));
  combo->setEditable(editable);
  if (editable) combo->setInsertPolicy(QComboBox::NoInsert);
  if (!label.isEmpty()) {
    auto* caption = new QLabel(label, this);
    // The buddy is the combo, not its inner line edit, which is why FieldLabel goes from such an
    // edit to its parent. With an empty label the combo still takes column 1 and lines up with the
    // other fields.
    caption->setBuddy(combo);
    grid->addWidget(caption, row, 0);
  }
  grid->addWidget(combo, row, 1);
  return combo;
}

QPushButton* CommandForm::Button(QGridLayout* grid, int id, const QString& text, int row, int column) {
  auto* button = new QPushButton(text, this);
  button->setObjectName(FormControlName(id));
  // Keeps Enter for the accept button that Buttons makes the default.
  button->setAutoDefault(false);
  grid->addWidget(button, row, column);
  return button;
}

QPushButton* CommandForm::Buttons(int acceptId, const QString& acceptText) {
  auto* row = new QHBoxLayout;
  auto* ok = new QPushButton(acceptText, this);
  ok->setObjectName(FormControlName(acceptId));
  ok->setDefault(true);
  auto* cancel = new QPushButton("Cancel", this);
  cancel->setObjectName(FormControlName(kw::controls::kIdCancel));
  cancel->setAutoDefault(false);
  // Help opens the reference page of the command being edited.
  const std::string command = kw::pipeline::EditingCommandName();
  if (!command.empty() && kw::pipeline::GetCommandHelp()) {
    auto* help = new QPushButton("Help", this);
    help->setObjectName("Help");
    help->setAutoDefault(false);
    row->addWidget(help);
    connect(help, &QPushButton::clicked, this, [command] {
      // The handler is fetched again at the click, as it may have been replaced or cleared since
      // the button was made.
      if (const kw::pipeline::CommandHelp& open = kw::pipeline::GetCommandHelp()) open(command);
    });
  }
  row->addStretch();
  row->addWidget(ok);
  row->addWidget(cancel);
  body->addLayout(row);
  // The call through &QDialog::accept is virtual, so OK runs CommandForm::accept with its checks,
  // not the plain QDialog version.
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  return ok;
}

void CommandForm::NumberField(QLineEdit* edit, const kw::pipeline::NumberRule& rule, const std::string& label) {
  // The field gives a number (NumberOf, WholeOf): an empty one gives none, unless its rule says what
  // it means.
  kw::pipeline::NumberRule taken = rule;
  if (taken.empty != kw::pipeline::NumberRule::Empty::kAllowed) taken.EmptyRefused();
  // Without an explicit label the caption is looked up now, so the field needs its buddy label
  // before this call. The list entry below is what makes accept check the field.
  kw::controls::InstallNumberField(edit, label.empty() ? FieldLabel(edit) : label, taken);
  numberFields_.push_back(edit);
}

double CommandForm::NumberOf(const QLineEdit* edit, double whenEmpty) {
  return kw::controls::NumberFieldValue(edit, whenEmpty);
}

int32_t CommandForm::WholeOf(const QLineEdit* edit, int32_t whenEmpty) {
  return kw::controls::WholeFieldValue(edit, whenEmpty);
}

// Three gates in a fixed order: the number fields, onAccept, then checkEdited. The first refusal
// returns and leaves the dialog open. onAccept therefore runs after the fields have passed, but it
// can run again on a later OK when checkEdited refuses, so it must bear repeating.
void CommandForm::accept() {
  std::vector<QLineEdit*> fields;
  // Hidden or disabled fields are left out, since the user could not correct them. isVisibleTo
  // also counts a field as hidden when a group around it is hidden.
  for (QLineEdit* edit : numberFields_)
    if (edit->isVisibleTo(this) && edit->isEnabled()) fields.push_back(edit);
  if (!kw::controls::NumberFieldsTaken(fields)) return;
  if (onAccept && !onAccept()) return;
  if (checkEdited) {
    if (const std::optional<kw::pipeline::DialogNumberRefusal> refusal = checkEdited()) {
      Refuse(*refusal);
      return;
    }
  }
  QDialog::accept();
}

bool CommandForm::Refuse(const std::string& message, QWidget* field) {
  return kw::controls::RefuseInDialog(this, message, field);
}

bool CommandForm::Refuse(const kw::pipeline::DialogNumberRefusal& refusal) { return RefuseNumber(this, refusal); }

bool RefuseNumber(QWidget* dialog, const kw::pipeline::DialogNumberRefusal& refusal) {
  // The field that holds the refused text: its label names it beside the parameter. Of several
  // fields holding it (empty ones), the one labelled as the parameter, else none.
  std::vector<QLineEdit*> holding;
  // The field text is trimmed before the comparison, so a field holding " abc " matches a refusal
  // of "abc".
  for (QLineEdit* edit : dialog->findChildren<QLineEdit*>())
    if (edit->isVisibleTo(dialog) && edit->isEnabled() && TrimmedBlanks(FormText(edit)) == refusal.text)
      holding.push_back(edit);
  // A single holder is taken whatever its label says. With several, the field stays null unless
  // the loop below finds a label that matches the parameter.
  QLineEdit* field = holding.size() == 1 ? holding.front() : nullptr;
  for (QLineEdit* edit : holding) {
    std::string label = FieldLabel(edit);
    // Parameter names are matched with underscores for blanks: the label "Cut Off" is compared as
    // "Cut_Off".
    std::replace(label.begin(), label.end(), ' ', '_');
    if (CompareNoCase(label, refusal.parameter) == 0) field = edit;
  }
  std::string message = refusal.message;
  const std::string label = field != nullptr ? FieldLabel(field) : std::string();
  const std::string named = "Error! " + refusal.parameter + " ";
  // For parameter Cut_Off, "Error! Cut_Off is bad" becomes "Error! Threshold (Cut_Off) is bad" in
  // a field labelled "Threshold". If label and parameter are the same word, the name appears once.
  // A message that starts differently, or has no labelled field, is shown unchanged.
  if (!label.empty() && message.rfind(named, 0) == 0)
    message.replace(0, named.size(), "Error! " + (CompareNoCase(label, refusal.parameter) == 0
                                                       ? label
                                                       : label + " (" + refusal.parameter + ")") + " ");
  return kw::controls::RefuseInDialog(dialog, message, field);
}

// ---- event lists ----

EventListsGroup::EventListsGroup(kw::events::EventSequenceControls& controls, const QString& title, int firstId,
                                 QWidget* parent, QListWidget* sharedDefined, bool stacked)
    : QGroupBox(title, parent), ownsDefined_(sharedDefined == nullptr), controls_(controls) {
  auto* grid = new QGridLayout(this);
  // The exclude column: beside the sequence, or under it (its label, then its buttons and list).
  const int excludeRow = stacked ? 3 : 1;
  const int excludeColumn = stacked ? 2 : 4;
  if (ownsDefined_) grid->addWidget(new QLabel("Defined Events", this), 0, 0);
  grid->addWidget(new QLabel("Event Sequence", this), 0, 2);
  auto* excludeLabel = new QLabel("Exclude sequences containing these events", this);
  excludeLabel->setWordWrap(stacked);
  if (stacked) {
    grid->addWidget(excludeLabel, 3, 0, 1, 4);
  } else {
    grid->addWidget(excludeLabel, 0, 4);
  }
  // Control names follow from firstId plus a fixed offset: with firstId 1100 the sequence list is
  // 1103, the excluded list 1104 and the mover 1107. Offset 0 goes unused when the defined list is
  // shared.
  auto list = [&](int offset) {
    auto* l = new QListWidget(this);
    l->setObjectName(FormControlName(firstId + offset));
    if (stacked) {
      // As wide as the event names they hold, and room for a dozen letters.
      l->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
      l->setMinimumWidth(l->fontMetrics().horizontalAdvance(QString(12, 'M')));
    }
    return l;
  };
  auto button = [&](int offset, const char* text) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(FormControlName(firstId + offset));
    b->setAutoDefault(false);
    return b;
  };
  // With a shared list, both ">>" buttons take their event from the other owner's selection, and
  // Refresh leaves filling that list to its owner.
  defined_ = ownsDefined_ ? list(0) : sharedDefined;
  sequence_ = list(3);
  excluded_ = list(4);
  if (ownsDefined_) grid->addWidget(defined_, 1, 0, 2, 1);
  grid->addWidget(sequence_, 1, 2, 2, 1);
  // Stacked, the label occupies row 3 and the list starts in row 4; side by side, the list starts
  // in row 1 of column 4, under its label.
  grid->addWidget(excluded_, stacked ? excludeRow + 1 : excludeRow, excludeColumn, 2, 1);
  auto* add = button(1, ">>");
  auto* remove = button(2, "<<");
  auto* exclude = button(5, ">>");
  auto* unexclude = button(6, "<<");
  auto* sequenceButtons = new QVBoxLayout;
  sequenceButtons->addWidget(add);
  sequenceButtons->addWidget(remove);
  grid->addLayout(sequenceButtons, 1, 1);
  auto* excludeButtons = new QVBoxLayout;
  excludeButtons->addWidget(exclude);
  excludeButtons->addWidget(unexclude);
  if (stacked) {
    grid->addLayout(excludeButtons, excludeRow + 1, 1);
  } else {
    grid->addLayout(excludeButtons, 2, 3);
  }
  auto* mover = new QWidget(this);
  spinId_ = firstId + 7;
  mover->setObjectName(FormControlName(firstId + 7));
  auto* moverLayout = new QVBoxLayout(mover);
  moverLayout->setContentsMargins(0, 0, 0, 0);
  for (int delta : {-1, 1}) {
    auto* arrow = new QToolButton(mover);
    arrow->setObjectName(delta < 0 ? "up" : "down");
    arrow->setArrowType(delta < 0 ? Qt::UpArrow : Qt::DownArrow);
    moverLayout->addWidget(arrow);
    // A positive change of the up-down control moves the entry towards the end of the list.
    connect(arrow, &QToolButton::clicked, this, [this, delta] {
      const int row = sequence_->currentRow();
      // No selection is row -1, which the cast below would turn into a huge index.
      if (row < 0) return;
      const size_t moved = controls_.MoveSequenceEntry(static_cast<size_t>(row), delta);
      Refresh();
      // Refresh puts the selection back on the old row number, where a neighbour now stands, so it
      // has to be moved to the entry's new place afterwards.
      sequence_->setCurrentRow(static_cast<int>(moved));
      Changed();
    });
  }
  grid->addWidget(mover, 1, 3);
  auto chosen = [this] { return defined_->currentItem() ? FromQ(defined_->currentItem()->text()) : std::string(); };
  connect(add, &QPushButton::clicked, this, [this, chosen] {
    controls_.AddToSequence(chosen());
    Refresh();
    Changed();
  });
  connect(remove, &QPushButton::clicked, this, [this] {
    if (sequence_->currentRow() < 0) return;
    const int row = sequence_->currentRow();
    controls_.RemoveFromSequence(static_cast<size_t>(row));
    Refresh();
    // Selects the entry above the removed one: after removing row 2, row 1 is current; after
    // removing row 0, the value -1 clears the selection.
    sequence_->setCurrentRow(row - 1);
    Changed();
  });
  connect(exclude, &QPushButton::clicked, this, [this, chosen] {
    // A non-empty result is the reason for the refusal. It is shown to the user, and neither the
    // lists nor the changed callback are touched.
    const std::string refusal = controls_.AddToExcluded(chosen());
    if (!refusal.empty()) {
      kw::controls::RefuseInDialog(this, refusal);
      return;
    }
    Refresh();
    Changed();
  });
  connect(unexclude, &QPushButton::clicked, this, [this] {
    if (!excluded_->currentItem()) return;
    controls_.RemoveFromExcluded(FromQ(excluded_->currentItem()->text()));
    Refresh();
    Changed();
  });
  // Fills the lists for the first time without calling Changed, as the user has edited nothing
  // yet.
  Refresh();
}

// The handlers call this after Refresh, so a callback finds the lists already in step with the
// model. Having no callback is allowed.
void EventListsGroup::Changed() {
  if (changed) changed();
}

void EventListsGroup::SetListsEnabled(bool enabled) {
  // Direct children are enough and also set the limits: the arrows sit inside the mover and keep
  // their state, and a shared defined list belongs to another parent and is not touched.
  for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (child->objectName() == FormControlName(spinId_)) continue;
    if (qobject_cast<QListWidget*>(child) || qobject_cast<QPushButton*>(child)) child->setEnabled(enabled);
  }
}

void EventListsGroup::Refresh() {
  auto fill = [](QListWidget* list, const std::vector<std::string>& items) {
    const int row = list->currentRow();
    list->clear();
    for (const std::string& item : items) list->addItem(ToQ(item));
    // The selection is restored by row number, not by text. If the last of four entries was
    // current and the list shrinks to three, row 3 is out of range and nothing is selected.
    if (row >= 0 && row < list->count()) list->setCurrentRow(row);
  };
  if (ownsDefined_) fill(defined_, controls_.ShownDefinedEvents());
  fill(sequence_, controls_.sequence);
  fill(excluded_, controls_.ShownExcluded());
}

SignalCascadeBoxes::SignalCascadeBoxes(kw::events::SignalPickerCascade& cascade, QGridLayout* grid, QWidget* parent)
    : QObject(parent), cascade_(cascade) {
  auto box = [&](int id, const char* label, QLabel** caption = nullptr) {
    const int row = grid->rowCount();
    auto* combo = new QComboBox(parent);
    combo->setObjectName(FormControlName(id));
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    auto* text = new QLabel(label, parent);
    text->setBuddy(combo);
    if (caption) {
      // The caption gets a name and is handed back because Show hides it together with its combo.
      text->setObjectName(FormControlName(2187));
      *caption = text;
    }
    grid->addWidget(text, row, 0);
    grid->addWidget(combo, row, 1);
    return combo;
  };
  type_ = box(1028, "Signal Type");
  folder_ = box(1029, "Signal Folder");
  name_ = box(1384, "Signal Name");
  component_ = box(2070, "Signal Component\n(X,Y,Z,R) or (1,2,...) or ALL", &componentLabel_);
  // Wraps a cascade handler for a choice from a list. One choice can change the contents of the
  // other boxes, so they are redrawn from the model afterwards.
  auto selected = [this](void (kw::events::SignalPickerCascade::*handler)(int)) {
    return [this, handler](int index) {
      if (showing_) return;
      (cascade_.*handler)(index);
      Show();
    };
  };
  // Typing updates the model but does not call Show, since refilling the box would replace the
  // text and move the cursor under the user's hands.
  auto edited = [this](void (kw::events::SignalPickerCascade::*handler)(const std::string&)) {
    return [this, handler](const QString& text) {
      if (!showing_) (cascade_.*handler)(FromQ(text));
    };
  };
  connect(type_, &QComboBox::activated, this, selected(&kw::events::SignalPickerCascade::TypeSelected));
  connect(folder_, &QComboBox::activated, this, selected(&kw::events::SignalPickerCascade::FolderSelected));
  connect(name_, &QComboBox::activated, this, selected(&kw::events::SignalPickerCascade::NameSelected));
  connect(type_->lineEdit(), &QLineEdit::textEdited, this, edited(&kw::events::SignalPickerCascade::TypeEdited));
  connect(folder_->lineEdit(), &QLineEdit::textEdited, this, edited(&kw::events::SignalPickerCascade::FolderEdited));
  connect(name_->lineEdit(), &QLineEdit::textEdited, this, edited(&kw::events::SignalPickerCascade::NameEdited));
  connect(component_->lineEdit(), &QLineEdit::textEdited, this, edited(&kw::events::SignalPickerCascade::ComponentEdited));
}

// Redraws the four boxes from the cascade, with showing_ set so that the handlers ignore signals
// raised meanwhile. The constructor does not call it, so the boxes stay empty until the owner
// does.
void SignalCascadeBoxes::Show() {
  const kw::core::ScopedValue filling(showing_, true);  // given back on every exit
  auto fill = [](QComboBox* combo, const kw::events::SignalPickerCascade::Box& box) {
    combo->clear();
    for (const std::string& item : box.items) combo->addItem(ToQ(item));
    combo->setCurrentIndex(box.selected);
    // Index -1 has just cleared the edit field, so a free text must be written after it. With a
    // selected entry the field already shows that entry.
    if (box.selected < 0) combo->setEditText(ToQ(box.text));
  };
  fill(type_, cascade_.type);
  fill(folder_, cascade_.folder);
  fill(name_, cascade_.name);
  fill(component_, cascade_.component);
  component_->setVisible(cascade_.showComponents);
  componentLabel_->setVisible(cascade_.showComponents);
}

// value is both input and result: it is written back only on OK, and Cancel returns false with it
// untouched. True means OK was pressed, even if the text is the same as before.
bool EditValueText(QWidget* parent, const std::string& label, std::string& value, const std::string& title) {
  CInputNameAndStringDlg editor(parent);
  editor.title = title;
  editor.nameLabel = label;
  editor.name = label;
  editor.nameFixed = true;
  editor.value = value;
  if (editor.exec() != QDialog::Accepted) return false;
  value = editor.value;
  return true;
}

}  // namespace kw::dialogs
