// The controls of the shown platform that the two force-platform dialogs share (type, zeros,
// origin, corners, the matrix grid with its row captions and channels, the COP section): each
// dialog places them on its own template; they show ForcePlatformControls and store what the
// user types back into it.
#pragma once

#include <array>

#include "dialogs/force_platform_editor.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QObject;

namespace kw::dialogs {

struct ForcePlatformWidgets {
  QLabel* typeCaption = nullptr;
  QComboBox* type = nullptr;
  std::array<QLineEdit*, 2> zeros{};
  std::array<QLineEdit*, 3> origin{};
  std::array<QLineEdit*, 4> cornerOrder{};
  std::array<std::array<QLineEdit*, 3>, 4> corners{};
  std::array<QLineEdit*, 144> cells{};
  std::array<QLabel*, 12> rowCaptions{};
  std::array<QLineEdit*, 12> channels{};
  QGroupBox* copGroup = nullptr;
  QLabel* copCaption = nullptr;
  std::array<QLineEdit*, 12> cop{};
  QGroupBox* miscellaneousGroup = nullptr;
  QLabel* translationCaption = nullptr;
  QLabel* rotationCaption = nullptr;
  std::array<QLineEdit*, 3> copMiscellaneous{};

  // The texts, enabled states and the COP section of c (an edit's text is set only when it differs).
  void Show(const ForcePlatformControls& c) const;
  // Typing into the origin, corner, matrix and COP edits stores into c unless filling is set (the
  // zeros and channels go through each dialog's own editor).
  void StoreTyped(QObject& owner, ForcePlatformControls& c, const bool& filling) const;
};

// Sets the edit's text when it differs (so that the cursor stays where the user left it).
void SetEditText(QLineEdit* edit, const std::string& text);

}  // namespace kw::dialogs
