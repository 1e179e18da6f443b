// The signal pickers the export dialogs share: owner, type, folder and name combo boxes filled
// from the workspace's owners and the signal table's index, and the component box beside them.
#pragma once

#include <string>
#include <vector>

class QComboBox;
class QLineEdit;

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

}  // namespace kw::dialogs
