/*
 * Writes names as cells of tab-separated text: every tab, line feed or carriage return becomes one
 * blank, and a name altered this way can yield one warning that quotes it before and after.
 */
#include "core/tab_cells.h"

#include <algorithm>

namespace kw::core {

bool AppendTabCellChanged(std::string& out, std::string_view text) {
  // Only the appended part is scanned, so the tabs already separating cells in out stay.
  const size_t start = out.size();
  out += text;
  bool changed = false;
  for (size_t i = start; i < out.size(); ++i) {
    if (out[i] == '\t' || out[i] == '\n' || out[i] == '\r') {
      out[i] = ' ';
      changed = true;
    }
  }
  return changed;
}

std::string TabCellWarning(std::string_view file, std::string_view what, std::string_view name) {
  std::string shown, cell;
  for (const char c : name) {
    if (c == '\t') shown += "\\t";
    else if (c == '\n') shown += "\\n";
    else if (c == '\r') shown += "\\r";
    else shown += c;
  }
  AppendTabCellChanged(cell, name);
  return "Warning! " + std::string(file) + ": the " + std::string(what) + " \"" + shown +
         "\" holds a tab or a line end, which a cell of the text cannot hold; it is written \"" + cell + "\"";
}

void AppendNameCell(std::string& out, std::string_view name, std::string_view file, std::string_view what,
                    std::vector<std::string>* warnings) {
  // The append must be tested first: with the null test in front, a caller without warnings would
  // get no cell.
  if (!AppendTabCellChanged(out, name) || warnings == nullptr) return;
  std::string warning = TabCellWarning(file, what, name);
  if (std::find(warnings->begin(), warnings->end(), warning) == warnings->end()) warnings->push_back(std::move(warning));
}

}  // namespace kw::core
