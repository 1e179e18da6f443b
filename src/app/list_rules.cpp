/*
 * Builds both check-list tips as plain strings and passes them through one cut, so a tip holds at
 * most 79 characters; the cell numbering and the key filter share no state with them.
 */
#include "app/list_rules.h"

namespace kw::app {

namespace {
std::string CutToBuffer(std::string text) {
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

// Item 2, column 3 gives 2 * 1024 + 3 + 1 = 2052. The + 1 keeps cell 0, 0 away from 0, and columns
// 0 to 1023 stay distinct.
int CellToolId(int item, int column) { return item * 1024 + (column % 1024) + 1; }

bool FloatNumEditAccepts(char c) {
  return (c >= '0' && c <= '9') || c == '\b' || c == ' ' || c == '(' || c == ')' || c == '-' || c == '.' ||
         c == 'e' || c == 'E' || c == '+';
}

}  // namespace kw::app
