/*
 * Holds the editing rules for the cells of a metric table and the lines of a graph export. Both
 * editors work the same way: the Choose methods fill the public member current, Add or Modify
 * copies it into the list, and Show copies a listed entry back. Changes to current therefore reach
 * the list only through Add or Modify. The list itself belongs to the dialog values passed to the
 * constructor, which the editor holds by reference, so they must outlive it.
 */
#include "exporters/table_editors.h"

#include "exporters/signal_pickers.h"

#include <algorithm>

#include "core/message_boxes.h"
#include "core/strings.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "pipeline/command_properties.h"
#include "platform/user_interface.h"
#include "workspace/file_list.h"
#include "workspace/object_list.h"

namespace kw::exporters {

namespace {

// Only the sign of step counts: -5 moves an item up by one, just as -1 does. A step of 0 gives
// target == index and is refused, as is a move past either end, for example index 0 with step -1.
template <typename T>
bool MoveItem(std::vector<T>& items, int index, int step) {
  const int target = index + (step < 0 ? -1 : step > 0 ? 1 : 0);
  if (index < 0 || index >= static_cast<int>(items.size()) || target < 0 || target >= static_cast<int>(items.size()) ||
      target == index)
    return false;
  std::swap(items[static_cast<size_t>(index)], items[static_cast<size_t>(target)]);
  return true;
}

// The entries behind the erased one move down, so indexes a caller holds for them are one too high
// afterwards.
template <typename T>
bool EraseItem(std::vector<T>& items, int index) {
  if (index < 0 || index >= static_cast<int>(items.size())) return false;
  items.erase(items.begin() + index);
  return true;
}

}  // namespace

// --- Metric table ---

std::vector<std::string> MetricTableEditor::RowTexts(const CExportTableCell& cell) {
  return {cell.row, cell.column, cell.legend, cell.owner, cell.signalType, cell.folder, cell.name, cell.component};
}

// The folder, name and component stay in current until ChooseFolder and ChooseName replace them.
void MetricTableEditor::ChooseType(const std::string& typeName) {
  current.owner.clear();
  current.row.clear();
  current.column.clear();
  current.legend.clear();
  current.values.clear();
  current.signalType = typeName;
}

// A name is only meaningful within its folder, and a component within its name, so both go when
// the folder changes.
void MetricTableEditor::ChooseFolder(const std::string& folder) {
  current.folder = folder;
  current.name.clear();
  current.component.clear();
}

void MetricTableEditor::ChooseName(const std::string& name) {
  current.name = name;
  current.component.clear();
}

// Compares current with the whole list, including the entry it may have been copied from by
// ShowCell. Cells that differ only in their owner or their values count as duplicates.
bool MetricTableEditor::IsDuplicateCell() const {
  return std::any_of(values_.cells.begin(), values_.cells.end(), [&](const CExportTableCell& cell) {
    return kw::pipeline::EqualsNoCase(cell.signalType, current.signalType) && kw::pipeline::EqualsNoCase(cell.folder, current.folder) && kw::pipeline::EqualsNoCase(cell.name, current.name) &&
           kw::pipeline::EqualsNoCase(cell.row, current.row) && kw::pipeline::EqualsNoCase(cell.column, current.column) && kw::pipeline::EqualsNoCase(cell.component, current.component) &&
           kw::pipeline::EqualsNoCase(cell.legend, current.legend);
  });
}

bool MetricTableEditor::AddCell() {
  if (IsDuplicateCell()) return false;
  // A copy is stored and current keeps its contents, so a second call straight afterwards finds
  // the duplicate and returns false.
  values_.cells.push_back(current);
  return true;
}

// There is no duplicate test here, so a shown cell can be written back over itself with, say, only
// its owner changed.
bool MetricTableEditor::ModifyCell(int index) {
  if (index < 0 || index >= static_cast<int>(values_.cells.size())) return false;
  values_.cells[static_cast<size_t>(index)] = current;
  return true;
}

bool MetricTableEditor::DeleteCell(int index) { return EraseItem(values_.cells, index); }

bool MetricTableEditor::MoveCell(int index, int step) { return MoveItem(values_.cells, index, step); }

// An index outside the list, such as -1, leaves current as it is.
void MetricTableEditor::ShowCell(int index) {
  if (index >= 0 && index < static_cast<int>(values_.cells.size())) current = values_.cells[static_cast<size_t>(index)];
}

// --- Graph export ---

int GraphExportEditor::RangeItem(const std::string& range) {
  // The bound must match the number of entries in kRanges. The position found is also the position
  // in kRangeItems: maxmin gives 1, which is "Global Min to Max".
  for (int i = 0; i < 3; ++i) {
    if (kw::pipeline::EqualsNoCase(range, kRanges[i])) return i;
  }
  return -1;
}

// The order fixes the columns: owners, seven texts for X, the same seven for Y, the two event
// lists, then colour, style and legend. The sequence LHS, RHS becomes the single text LHS+RHS.
std::vector<std::string> GraphExportEditor::RowTexts(const GraphLineSpec& line) {
  return {line.owners,      line.x.signalType, line.x.folder,  line.x.name,    line.x.component,
          line.x.range,     line.x.minimum,    line.x.maximum, line.y.signalType, line.y.folder,
          line.y.name,      line.y.component,  line.y.range,   line.y.minimum, line.y.maximum,
          kw::pipeline::JoinList(line.eventSequence, "+"), kw::pipeline::JoinList(line.excludedEvents, "+"),
          line.lineColour,  line.lineStyle,    line.legend};
}

// The type is set after the reset, so the reset cannot wipe it.
void GraphExportEditor::ChooseXType(const std::string& typeName) {
  current.ResetXSelection();
  current.x.signalType = typeName;
}
// Only the name and component are cleared; the range and its limits stay with the axis.
void GraphExportEditor::ChooseXFolder(const std::string& folder) {
  current.x.folder = folder;
  current.x.name.clear();
  current.x.component.clear();
}
void GraphExportEditor::ChooseXName(const std::string& name) {
  current.x.name = name;
  current.x.component.clear();
}
void GraphExportEditor::ChooseYType(const std::string& typeName) {
  current.ResetYSelection();
  current.y.signalType = typeName;
}
void GraphExportEditor::ChooseYFolder(const std::string& folder) {
  current.y.folder = folder;
  current.y.name.clear();
  current.y.component.clear();
}
void GraphExportEditor::ChooseYName(const std::string& name) {
  current.y.name = name;
  current.y.component.clear();
}

// Ranges, event lists, colour, style and legend are not compared either, so the same pair of
// signals with another event sequence counts as listed already.
bool GraphExportEditor::AddLine() {
  const bool duplicate = std::any_of(values_.lines.begin(), values_.lines.end(), [&](const GraphLineSpec& line) {
    return kw::pipeline::EqualsNoCase(line.x.signalType, current.x.signalType) && kw::pipeline::EqualsNoCase(line.x.folder, current.x.folder) &&
           kw::pipeline::EqualsNoCase(line.x.name, current.x.name) && kw::pipeline::EqualsNoCase(line.x.component, current.x.component) &&
           kw::pipeline::EqualsNoCase(line.y.signalType, current.y.signalType) && kw::pipeline::EqualsNoCase(line.y.folder, current.y.folder) &&
           kw::pipeline::EqualsNoCase(line.y.name, current.y.name) && kw::pipeline::EqualsNoCase(line.y.component, current.y.component);
  });
  if (duplicate) return false;
  values_.lines.push_back(current);
  return true;
}

bool GraphExportEditor::ModifyLine(int index) {
  if (index < 0 || index >= static_cast<int>(values_.lines.size())) return false;
  values_.lines[static_cast<size_t>(index)] = current;
  return true;
}

bool GraphExportEditor::DeleteLine(int index) { return EraseItem(values_.lines, index); }

bool GraphExportEditor::MoveLine(int index, int step) { return MoveItem(values_.lines, index, step); }

// Copies the whole line, including both event lists, so the sequence and exclusion methods below
// then edit the copy and not the listed line.
void GraphExportEditor::ShowLine(int index) {
  if (index >= 0 && index < static_cast<int>(values_.lines.size())) current = values_.lines[static_cast<size_t>(index)];
}

void GraphExportEditor::AddToSequence(const std::string& event) { current.eventSequence.push_back(event); }

void GraphExportEditor::RemoveFromSequence(size_t index) {
  // The cast turns static_cast<size_t>(-1) back into -1, which EraseItem ignores.
  EraseItem(current.eventSequence, static_cast<int>(index));
}

bool GraphExportEditor::MoveInSequence(size_t index, int step) {
  return MoveItem(current.eventSequence, static_cast<int>(index), step);
}

bool GraphExportEditor::AddToExclusions(const std::string& event) {
  // The exclusions go first and the sequence second; both are string vectors, so the compiler
  // would not notice a swap.
  return AddEventExclusion(current.excludedEvents, current.eventSequence, event);
}

void GraphExportEditor::RemoveFromExclusions(size_t index) {
  EraseItem(current.excludedEvents, static_cast<int>(index));
}

// Definition i belongs to line i, and a line with no events still gets its own empty definition.
// The line in current counts only once it has been added.
std::vector<EventSequenceFilter> GraphExportEditor::EventSequenceDefinitions() const {
  std::vector<EventSequenceFilter> definitions;
  for (const GraphLineSpec& line : values_.lines) definitions.push_back({line.eventSequence, line.excludedEvents});
  return definitions;
}

}  // namespace kw::exporters
