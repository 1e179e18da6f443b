// What the small command dialogs share: a dialog named by its resource with its controls named by
// their ids, grouped fields, edits with step buttons, the accept button (the default, so that
// Enter runs the same checks), refusals shown in a message box that leave the dialog open, and the
// event-sequence lists over a kw::events::EventSequenceControls.
#pragma once

#include <QDialog>
#include <QGroupBox>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "commands/event_creation/event_sequence_controls.h"
#include "pipeline/command_dialogs.h"
#include "pipeline/number_rule.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QVBoxLayout;

namespace kw::dialogs {

QString ToQ(const std::string& text);
std::string FromQ(const QString& text);
// The object name of the control with the id ("IDC_<id>").
QString FormControlName(int id);
// The text of a line edit as a byte string.
std::string FormText(const QLineEdit* edit);
// The field's name as its label shows it: the first line, without the shortcut mark and a
// closing colon; empty for a field without a label.
std::string FieldLabel(const QWidget* field);

class CommandForm : public QDialog {
  Q_OBJECT
 public:
  CommandForm(int resource, const std::string& caption, QWidget* parent);

  // A titled group (or, with an empty title, a plain grid) added below the others.
  QGridLayout* Group(const QString& title, int labelId = 0);
  // A label and an edit in the next row of grid; the label's id is optional.
  QLineEdit* Edit(QGridLayout* grid, int id, const QString& label, const std::string& text, int labelId = 0);
  // Up and down buttons beside an integer edit (the widget is named by the spin's id): they step
  // the value within [minimum, maximum]; typed values are not limited by them.
  QWidget* StepButtons(QGridLayout* grid, QLineEdit* edit, int id, int minimum, int maximum);
  QCheckBox* Check(QGridLayout* grid, int id, const QString& text, bool checked);
  QComboBox* Combo(QGridLayout* grid, int id, const QString& label, bool editable);
  QPushButton* Button(QGridLayout* grid, int id, const QString& text, int row, int column);
  // The accept button (default) and "Cancel" at the bottom.
  QPushButton* Buttons(int acceptId, const QString& acceptText);

  // Reads the edit by the rule from now on (kw::controls::InstallNumberField), named by label or
  // else by the text of its label: a text the rule refuses keeps the dialog open with a box naming
  // the field and the text, and so does an empty one unless the rule allows it. A hidden or disabled
  // field is not read.
  void NumberField(QLineEdit* edit, const kw::pipeline::NumberRule& rule, const std::string& label = {});
  // The number of a number field its rule took (whenEmpty for an empty text).
  static double NumberOf(const QLineEdit* edit, double whenEmpty = 0.0);
  static int32_t WholeOf(const QLineEdit* edit, int32_t whenEmpty = 0);

  // Runs on accept (the button or Enter) once the number fields were taken; false keeps the dialog
  // open.
  std::function<bool()> onAccept;
  // Runs after onAccept: the refusal of the values it filled by the command being edited (its
  // number parameters' rules), which keeps the dialog open; FinishForm sets it.
  std::function<std::optional<kw::pipeline::DialogNumberRefusal>()> checkEdited;
  void accept() override;
  // Shows the message (OK button), makes field current; returns false.
  bool Refuse(const std::string& message, QWidget* field = nullptr);
  // Shows a number parameter's refusal, naming the field that holds its text and selecting it.
  bool Refuse(const kw::pipeline::DialogNumberRefusal& refusal);

  QVBoxLayout* body = nullptr;

 private:
  std::vector<QLineEdit*> numberFields_;  // the fields OK reads (NumberField)
};

// Shows a number parameter's refusal in the dialog (kw::controls::RefuseInDialog), naming the
// field that holds its text by its label beside the parameter and selecting it; returns false.
bool RefuseNumber(QWidget* dialog, const kw::pipeline::DialogNumberRefusal& refusal);

// For a dialog's OK: true when the command being edited takes the edited values
// (kw::pipeline::RefusedDialogValues); else its refusal is shown (RefuseNumber) and false given.
template <typename Values>
bool EditedValuesTaken(QWidget* dialog, const Values& edited) {
  const std::optional<kw::pipeline::DialogNumberRefusal> refusal = kw::pipeline::RefusedDialogValues(edited);
  return !refusal || RefuseNumber(dialog, *refusal);
}

// Runs the form; once accepted, the edited values become the values. Its accept refuses edited
// values the command being edited refuses (kw::pipeline::RefusedDialogValues).
template <typename Values>
bool FinishForm(CommandForm& form, Values& values, const Values& edited) {
  form.checkEdited = [&edited] { return kw::pipeline::RefusedDialogValues(edited); };
  if (form.exec() != QDialog::Accepted) return false;
  values = edited;
  return true;
}

// The defined-events, sequence and exclude lists with their buttons and up-down control; ids
// firstId (defined events) to firstId + 7 (the up-down control holding "up" and "down").
class EventListsGroup : public QGroupBox {
  Q_OBJECT
 public:
  // With sharedDefined, the group takes its events from that list (of another group) and makes
  // no Defined Events list of its own (its id stays unused). Stacked puts the exclude list under
  // the sequence list instead of beside it, for a narrow page.
  EventListsGroup(kw::events::EventSequenceControls& controls, const QString& title, int firstId, QWidget* parent,
                  QListWidget* sharedDefined = nullptr, bool stacked = false);
  void Refresh();
  QListWidget* DefinedList() const { return defined_; }
  // Enables or disables the lists and their buttons; the up-down control stays enabled.
  void SetListsEnabled(bool enabled);
  // Told after every change the buttons made.
  std::function<void()> changed;

 private:
  void Changed();
  bool ownsDefined_ = true;
  int spinId_ = 0;
  kw::events::EventSequenceControls& controls_;
  QListWidget* defined_ = nullptr;
  QListWidget* sequence_ = nullptr;
  QListWidget* excluded_ = nullptr;
};

// The type (1028), folder (1029), name (1384) and component (2070, label 2187) boxes over a
// kw::events::SignalPickerCascade: selections and typed texts go to the cascade, which refills
// the boxes below them.
class SignalCascadeBoxes : public QObject {
  Q_OBJECT
 public:
  SignalCascadeBoxes(kw::events::SignalPickerCascade& cascade, QGridLayout* grid, QWidget* parent);
  // The boxes from the cascade (after FillChoiceLists or ShowCurrentValues).
  void Show();

 private:
  kw::events::SignalPickerCascade& cascade_;
  QComboBox* type_ = nullptr;
  QComboBox* folder_ = nullptr;
  QComboBox* name_ = nullptr;
  QComboBox* component_ = nullptr;
  QLabel* componentLabel_ = nullptr;
  bool showing_ = false;
};

// The value editor of the "Edit" buttons: the text in a larger editor, labelled; true on OK.
bool EditValueText(QWidget* parent, const std::string& label, std::string& value,
                   const std::string& title = "Enter New Value for the Low Threshhold");

}  // namespace kw::dialogs
