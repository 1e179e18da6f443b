// The signal pickers the export dialogs share: owner, type, folder and name combo boxes filled
// from the workspace's owners and the signal table's index, and the component box beside them;
// and the plain lists and step arrows of these and the force dialogs.
#pragma once

#include <functional>
#include <string>
#include <vector>

class QComboBox;
class QLineEdit;
class QListWidget;
class QSpinBox;
class QWidget;

namespace kw::dialogs {

// Fills the box with the choices and selects text (found ignoring case). A text that is not among
// them is appended and selected when appendMissing, else written into the box with no item
// selected; an empty text selects nothing.
void ShowChoices(QComboBox& box, const std::vector<std::string>& choices, const std::string& text, bool appendMissing);

struct SignalPickerBoxes {
  QComboBox* type = nullptr;
  QComboBox* folder = nullptr;
  QComboBox* name = nullptr;
  QLineEdit* component = nullptr;
};

// The boxes for the signal: the type box (when withType), then folder and name boxes from the
// index (empty for NO_SELECTION, the name box also for a folder the index lacks) and the
// component (empty for NO_SELECTION).
void ShowSignalPicker(const SignalPickerBoxes& boxes, bool withType, const std::string& type, const std::string& folder,
                      const std::string& name, const std::string& component);

// The owner box: the workspace's owner choices, the owner selected or typed.
void ShowOwnerChoices(QComboBox& box, const std::string& owner);

// The list shows exactly the items, in their order.
void ShowListItems(QListWidget& list, const std::vector<std::string>& items);

// A spin that only reports steps (onStep with -1 or +1): it returns to 0 after each one.
QSpinBox* StepSpin(QWidget* parent, const std::function<void(int)>& onStep);

}  // namespace kw::dialogs
