/*
 * Keeps one registry of line edits, each with a label and a number rule, and checks and reads
 * their text through it. An edit is to be registered with InstallNumberField, checked with
 * NumberFieldsTaken, and only then read with NumberFieldValue or WholeFieldValue. That order
 * matters because the readers report no error: text they cannot read comes back as the fallback
 * value, just like an empty field.
 */
#include "controls/number_fields.h"

#include <QLineEdit>
#include <QObject>
#include <QWidget>

#include <algorithm>
#include <cmath>

#include "core/number_text.h"
#include "core/strings.h"
#include "pipeline/parameter_numbers.h"
#include "platform/user_interface.h"

namespace kw::controls {

namespace {

struct Field {
  QLineEdit* edit;
  std::string label;
  kw::pipeline::NumberRule rule;
};

// UI thread only, like the edits themselves; a field leaves when its edit is destroyed.
std::vector<Field>& Fields() {
  static std::vector<Field> fields;
  return fields;
}

// The result points into the vector, so use it before another field is installed or an edit is
// destroyed.
const Field* Find(const QLineEdit* edit) {
  for (const Field& field : Fields())
    if (field.edit == edit) return &field;
  return nullptr;
}

std::string Text(const QLineEdit* edit) { return TrimmedBlanks(edit->text().toStdString()); }

bool Inside(const QWidget* widget, const QWidget* within) {
  // The walk starts at the widget itself, so a widget is inside itself. It also crosses window
  // borders: fields of a dialog parented to `within` count too.
  for (const QWidget* w = widget; w != nullptr; w = w->parentWidget())
    if (w == within) return true;
  return false;
}

}  // namespace

void InstallNumberField(QLineEdit* edit, const std::string& label, const kw::pipeline::NumberRule& rule) {
  std::vector<Field>& fields = Fields();
  auto known = std::find_if(fields.begin(), fields.end(), [edit](const Field& f) { return f.edit == edit; });
  if (known != fields.end()) {
    known->label = label;
    known->rule = rule;
    return;
  }
  fields.push_back({edit, label, rule});
  // The signal comes from the QObject destructor, when the QLineEdit part is already gone, so the
  // lambda only compares addresses. Without the removal, a later edit at the same address would
  // inherit the old rule. Reinstalling returns above, which keeps it to one connection per edit.
  QObject::connect(edit, &QObject::destroyed, [edit] {
    std::vector<Field>& all = Fields();
    all.erase(std::remove_if(all.begin(), all.end(), [edit](const Field& f) { return f.edit == edit; }), all.end());
  });
}

std::vector<QLineEdit*> InstalledNumberFields(const QWidget* within) {
  std::vector<QLineEdit*> edits;
  for (const Field& field : Fields())
    if (within == nullptr || Inside(field.edit, within)) edits.push_back(field.edit);
  return edits;
}

std::string NumberFieldLabel(const QLineEdit* edit) {
  const Field* field = Find(edit);
  return field != nullptr ? field->label : std::string();
}

kw::pipeline::NumberRule NumberFieldRule(const QLineEdit* edit) {
  const Field* field = Find(edit);
  return field != nullptr ? field->rule : kw::pipeline::NumberRule{};
}

std::string NumberFieldRefusal(const QLineEdit* edit, const std::string& consequence) {
  const Field* field = Find(edit);
  if (field == nullptr) return {};
  return kw::pipeline::NumberFieldsRefusal({{field->label, Text(edit), field->rule}}, consequence);
}

bool RefuseInDialog(QWidget* within, const std::string& message, QWidget* field) {
  kw::platform::MessageBoxRequest box;
  box.owner = within != nullptr ? static_cast<QWidget*>(within->window()) : nullptr;
  box.text = message;
  box.caption = "Kestrova";
  box.style = kw::platform::MB_OK | kw::platform::MB_ICONEXCLAMATION;
  kw::platform::UserInterface().ShowMessageBox(box);
  if (field != nullptr) field->setFocus(Qt::OtherFocusReason);
  // Focus given for this reason does not select the text by itself. The cast gives null for a null
  // field or another kind of widget.
  if (auto* edit = qobject_cast<QLineEdit*>(field)) edit->selectAll();
  return false;
}

bool NumberFieldsTaken(const std::vector<QLineEdit*>& edits, const std::string& consequence) {
  for (QLineEdit* edit : edits) {
    const std::string refused = NumberFieldRefusal(edit, consequence);
    if (!refused.empty()) return RefuseInDialog(edit, refused, edit);
  }
  return true;
}

QValidator::State WholeNumberSpinBox::validate(QString& input, int& position) const {
  // Invalid makes the box reject the keystroke, so the comma of "6,5" never gets in. The input
  // includes any prefix or suffix, which must pass this test too.
  for (const QChar c : input)
    if (!c.isDigit() && c != '+' && c != '-' && c != ' ') return QValidator::Invalid;
  return QSpinBox::validate(input, position);
}

double NumberFieldValue(const QLineEdit* edit, double whenEmpty) {
  const std::string text = Text(edit);
  if (text.empty()) return whenEmpty;
  double value = 0.0;
  const Field* field = Find(edit);
  const auto precision = field != nullptr ? field->rule.precision : kw::core::NumberPrecision::kDouble;
  if (kw::core::ReadNumberIn(text, precision, value) != kw::core::NumberReading::kFits) return whenEmpty;
  return value;
}

int32_t WholeFieldValue(const QLineEdit* edit, int32_t whenEmpty) {
  const double value = NumberFieldValue(edit, whenEmpty);
  // Tested before rounding, and written so that NaN fails as well. Halves round away from zero:
  // 2.5 gives 3, but 2147483647.4 is out of range and gives whenEmpty.
  if (!(value >= -2147483648.0 && value <= 2147483647.0)) return whenEmpty;
  return static_cast<int32_t>(std::lround(value));
}

}  // namespace kw::controls
