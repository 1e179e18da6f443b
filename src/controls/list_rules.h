// Texts and filters of the check-list controls, without the controls.
#pragma once

#include <string>
#include <vector>

namespace kw::controls {

inline constexpr size_t kToolTipBuffer = 80;  // characters, the closing NUL included

// The list control's cell tip: the cell text, then " (Checked: " and the checked items' names
// joined by three blanks; cut to the tool tip's buffer.
std::string CheckListCtrlToolTip(const std::string& cellText, const std::vector<std::string>& checkedNames);
// The list box's item tip: the item text, then " (Checked:" and " <name>" per checked item.
std::string CheckListBoxToolTip(const std::string& itemText, const std::vector<std::string>& checkedNames);
// The cell tool identifier of a list control cell (0 is never a cell).
int CellToolId(int item, int column);

// Whether the numeric edit takes a typed character: digits, backspace, blank, "(", ")", "-", "."
// and the exponent characters "e", "E" and "+" (so a typed 1.5e3 stays 1.5e3).
bool FloatNumEditAccepts(char c);

}  // namespace kw::controls

namespace kw::controls {

// The in-place edit's filter: with valid characters set, only those, backspace and the copy,
// paste and cut control characters (3, 22, 24) pass; with none set, everything passes.
bool InPlaceEditAccepts(const std::string& validCharacters, char c);
// A paste goes ahead only when every character of the clipboard text is valid (or none are set).
bool InPlaceEditPasteAllowed(const std::string& validCharacters, const std::string& clipboard);

// The drop-down list of a cell: its entries and initial text (selected entry's text, else the
// cell text when not empty); an initial text not among the entries leads them.
struct InPlaceComboSetUp {
  std::vector<std::string> entries;
  std::string initialText;
};
InPlaceComboSetUp SetUpInPlaceCombo(std::vector<std::string> entries, const std::string& cellText, int selected);
// The drop-down's height: the cell height times (entries + 10), or times 11 from 10 entries on.
int InPlaceComboHeight(int cellHeight, size_t entries);

// The grey levels of bevel ring i of a bevel with the given number of rings.
struct BevelRing {
  int light = 255;
  int dark = 128;
};
BevelRing BevelRingGreys(int rings, int ring);

}  // namespace kw::controls
