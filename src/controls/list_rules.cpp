/*
 * Holds the text, filter and sizing rules of the list controls as plain functions without state,
 * so they work on strings and numbers alone. The two tool tip builders differ in their separators
 * but share the final cut to the buffer size.
 */
#include "controls/list_rules.h"

#include <algorithm>

namespace kw::controls {

namespace {
std::string CutToBuffer(std::string text) {
  // At most 79 characters stay, which leaves the last place of the 80 for the NUL.
  if (text.size() > kToolTipBuffer - 1) text.resize(kToolTipBuffer - 1);
  return text;
}
}  // namespace

std::string CheckListCtrlToolTip(const std::string& cellText, const std::vector<std::string>& checkedNames) {
  std::string text = cellText;
  if (!checkedNames.empty()) {
    std::string names;
    for (size_t i = 0; i < checkedNames.size(); ++i) names += (i ? "   " : "") + checkedNames[i];
    if (!text.empty()) text += " ";
    text += "(Checked: " + names + ")";
  }
  return CutToBuffer(text);
}

std::string CheckListBoxToolTip(const std::string& itemText, const std::vector<std::string>& checkedNames) {
  std::string text = itemText;
  if (!checkedNames.empty()) {
    text += " (Checked:";
    for (const std::string& name : checkedNames) text += " " + name;
    text += ")";
  }
  return CutToBuffer(text);
}

// Cell (0, 0) gives 1 and cell (2, 3) gives 2 * 1024 + 3 + 1 = 2052. Identifiers are distinct only
// while columns stay below 1024.
int CellToolId(int item, int column) { return item * 1024 + (column % 1024) + 1; }

bool FloatNumEditAccepts(char c) {
  return (c >= '0' && c <= '9') || c == '\b' || c == ' ' || c == '(' || c == ')' || c == '-' || c == '.' ||
         c == 'e' || c == 'E' || c == '+';
}

}  // namespace kw::controls

namespace kw::controls {

bool InPlaceEditAccepts(const std::string& valid, char c) {
  if (valid.empty()) return true;
  if (c == 8 || c == 3 || c == 22 || c == 24) return true;
  return valid.find(c) != std::string::npos;
}

bool InPlaceEditPasteAllowed(const std::string& valid, const std::string& clipboard) {
  if (valid.empty()) return true;
  // An empty clipboard text passes, as it holds no invalid character.
  return clipboard.find_first_not_of(valid) == std::string::npos;
}

InPlaceComboSetUp SetUpInPlaceCombo(std::vector<std::string> entries, const std::string& cellText, int selected) {
  InPlaceComboSetUp setUp;
  // A selection outside the entries, such as -1, falls back to the cell text.
  if (selected >= 0 && selected < static_cast<int>(entries.size()))
    setUp.initialText = entries[static_cast<size_t>(selected)];
  else
    setUp.initialText = cellText;
  if (!setUp.initialText.empty() &&
      std::find(entries.begin(), entries.end(), setUp.initialText) == entries.end())
    entries.insert(entries.begin(), setUp.initialText);
  setUp.entries = std::move(entries);
  return setUp;
}

int InPlaceComboHeight(int cellHeight, size_t entries) {
  return cellHeight * (entries < 10 ? static_cast<int>(entries) + 10 : 11);
}

// Both greys darken as ring grows: with several rings, ring 0 gets 255 and 127, ring 1 gets 192 +
// 31 = 223 and 85. The integer divisions round down.
BevelRing BevelRingGreys(int rings, int ring) {
  if (rings == 1) return BevelRing{255, 128};
  return BevelRing{192 + 63 / (ring + 1), 255 / (ring + 2)};
}

}  // namespace kw::controls
