// Names in tab-separated text: the cell rule with what it changed, and the warning a writer gives
// of a name its cells could not hold as it is.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kw::core {

// Appends text as one cell of tab-separated text (each tab, line feed and carriage return a blank,
// so that the cell keeps its column and its line); true when it held one, so the cell differs.
bool AppendTabCellChanged(std::string& out, std::string_view text);

// "Warning! <file>: the <what> "<name>" holds a tab or a line end, which a cell of the text cannot
// hold; it is written "<cell>"", the name's tabs and line ends shown as \t, \n and \r.
std::string TabCellWarning(std::string_view file, std::string_view what, std::string_view name);

// A writer's cell of a name: AppendTabCellChanged, and when the cell differs, its TabCellWarning
// added to warnings (when given) unless they hold it already.
void AppendNameCell(std::string& out, std::string_view name, std::string_view file, std::string_view what,
                    std::vector<std::string>* warnings);

}  // namespace kw::core
