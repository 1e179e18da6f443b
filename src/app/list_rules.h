// Texts and filters of the check-list controls, without the controls.
#pragma once

#include <string>
#include <vector>

namespace kw::app {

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

}  // namespace kw::app
