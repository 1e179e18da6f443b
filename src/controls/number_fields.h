// Number fields that a dialog applies itself (not through a command's parameters): each is read by
// a NumberRule, the rule every command's numbers are read by, in the C locale whatever the user's
// locale. A text the rule refuses ("1,5", "12a", "nan", "", "1e999") is shown in a box naming the
// field and the text; the field is selected and the dialog applies nothing.
#pragma once

#include <QSpinBox>

#include <cstdint>
#include <string>
#include <vector>

#include "pipeline/number_rule.h"

class QLineEdit;
class QWidget;

namespace kw::controls {

// Reads the edit by the rule from now on; label names it in a refusal ("Bar position").
void InstallNumberField(QLineEdit* edit, const std::string& label, const kw::pipeline::NumberRule& rule);
// The installed fields inside `within` (or all of them for nullptr), in the order installed.
std::vector<QLineEdit*> InstalledNumberFields(const QWidget* within = nullptr);
// The label and rule of an installed field (an empty label and no rule for any other edit).
std::string NumberFieldLabel(const QLineEdit* edit);
kw::pipeline::NumberRule NumberFieldRule(const QLineEdit* edit);

// The refusal of the field's text, blanks around it trimmed: "Error! Bar width holds "1,5", which
// is not a number ...; nothing was changed." ("" when the rule takes it).
std::string NumberFieldRefusal(const QLineEdit* edit, const std::string& consequence = "nothing was changed");
// How every dialog refuses what it was given: the message in a box (OK) owned by the window of
// `within` (none for null), then field, when given, gets the focus with its text selected; the
// dialog stays open. Returns false, for `return RefuseInDialog(...)` in a check.
bool RefuseInDialog(QWidget* within, const std::string& message, QWidget* field = nullptr);
// True when the rule of every field takes its text; else the first refusal is shown in a box, that
// field gets the focus with its text selected, and false is given.
bool NumberFieldsTaken(const std::vector<QLineEdit*>& edits, const std::string& consequence = "nothing was changed");

// A spin box that takes its whole number as the fields do: a character that is no digit, sign or
// blank ("6,5", "1e3", "0x10") is not taken while it is typed, so that the box shows the number it
// gives (Qt's own box drops a group separator from "6,5" and gives 65).
class WholeNumberSpinBox : public QSpinBox {
 public:
  using QSpinBox::QSpinBox;
  QValidator::State validate(QString& input, int& position) const override;
};

// The number of a field whose text its rule took; whenEmpty for an empty text.
double NumberFieldValue(const QLineEdit* edit, double whenEmpty = 0.0);
int32_t WholeFieldValue(const QLineEdit* edit, int32_t whenEmpty = 0);

}  // namespace kw::controls
