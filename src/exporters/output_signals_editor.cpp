/*
 * Turns the picks made in a signal dialog into rows of a signal table and back. The picker holds a
 * working selection, narrowed from type to folder to name, and keeps its event lists apart from
 * it. AddRow and ModifyRow copy both into a row, and ShowRow loads a row back, so edits in the
 * picker reach the table only through those two calls. The rows live in the values object the
 * editor refers to, which must outlive the editor.
 */
#include "exporters/output_signals_editor.h"

#include <algorithm>

#include "pipeline/command_properties.h"

namespace kw::exporters {

namespace {

std::string Joined(const std::vector<std::string>& items, const char* separator) {
  return kw::pipeline::JoinList(items, separator);
}

}  // namespace

// The "All Components" test comes before the split because the split also breaks at blanks and
// would give two items. The fifth choice, position 4, has no axis letter, so its text "5" goes to
// the split.
std::vector<std::string> ComponentsFromChoice(int position, const std::string& text) {
  static const char* const kAxes[] = {"X", "Y", "Z", "R"};
  if (position >= 0 && position < 4) return {kAxes[position]};
  if (kw::pipeline::EqualsNoCase(kw::pipeline::Trimmed(text), "All Components")) return {"ALL"};
  return SplitComponentItems(text);
}

void SignalSelectionEditor::Init() {
  definedEvents_ = DefinedEventNames();
  selection.components.SetNames({"X"});
}

std::vector<std::string> SignalSelectionEditor::TypeChoices() const {
  std::vector<std::string> names = IndexTypeChoices();
  if (!offerMetricAndEventTypes) {
    std::erase_if(names, [](const std::string& name) {
      const SignalType type = SignalTypeFromName(name);
      return type == SignalTypes::EVENT_LABEL || type == SignalTypes::METRIC;
    });
  }
  return names;
}

std::vector<std::string> SignalSelectionEditor::FolderChoices() const {
  return IndexFolderChoices(SignalTypeName(selection.type));
}

std::vector<std::string> SignalSelectionEditor::NameChoices() const {
  return IndexNameChoices(SignalTypeName(selection.type), selection.folder);
}

std::vector<std::string> SignalSelectionEditor::ComponentChoices() const {
  std::vector<std::string> choices(std::begin(kComponentChoices), std::end(kComponentChoices) - 1);
  if (offerAllComponents) choices.push_back(kComponentChoices[5]);
  return choices;
}

void SignalSelectionEditor::ChooseType(const std::string& typeName) {
  const SignalType type = SignalTypeFromName(typeName);
  // Picking the current type again keeps the folder, name and components. ChooseFolder and
  // ChooseName have no such test and clear what depends on them even when the same value is
  // picked.
  if (type == selection.type) return;
  selection.type = type;
  selection.folder.clear();
  selection.name.clear();
  selection.components.SetNames({});
}

void SignalSelectionEditor::ChooseFolder(const std::string& folder) {
  selection.folder = folder;
  selection.name.clear();
  selection.components.SetNames({});
}

void SignalSelectionEditor::ChooseName(const std::string& name) {
  selection.name = name;
  selection.components.SetNames({});
}

void SignalSelectionEditor::TypeComponent(const std::string& text) {
  selection.components.SetNames({text});
}

void SignalSelectionEditor::AddToSequence(const std::string& event) {
  if (sequence.size() == 1 && sequence.front().empty()) sequence.clear();
  sequence.push_back(event);
}

void SignalSelectionEditor::RemoveFromSequence(size_t index) {
  if (index < sequence.size()) sequence.erase(sequence.begin() + static_cast<std::ptrdiff_t>(index));
}

bool SignalSelectionEditor::MoveInSequence(size_t index, int step) {
  // Only the sign of step counts: 5 moves one place, like 1. A step of 0 gives the item's own
  // place, so nothing changes and the result is still true.
  const long target = static_cast<long>(index) + (step < 0 ? -1 : step > 0 ? 1 : 0);
  if (index >= sequence.size() || target < 0 || target >= static_cast<long>(sequence.size())) return false;
  std::swap(sequence[index], sequence[static_cast<size_t>(target)]);
  return true;
}

bool SignalSelectionEditor::AddToExclusions(const std::string& event) {
  return AddEventExclusion(exclusions, sequence, event);
}

void SignalSelectionEditor::RemoveFromExclusions(size_t index) {
  if (index < exclusions.size()) exclusions.erase(exclusions.begin() + static_cast<std::ptrdiff_t>(index));
}

std::vector<std::string> OutputSignalsEditor::RowTexts(const CSignalOutputSpec& row) {
  const std::vector<std::string>& components = row.components.names;
  const std::string component = components.empty()       ? std::string("ALL")
                                : components.size() == 1 ? components.front()
                                                         : Joined(components, " , ");
  return {SignalTypeName(row.type),        row.folder,
          row.name,                        component,
          row.precision,                   Joined(row.eventSequence, " , "),
          Joined(row.excludedEvents, " , "), row.normalizationPoints};
}

void OutputSignalsEditor::ShowRow(int index) {
  if (index >= 0 && static_cast<size_t>(index) < values_.rows.size()) {
    const CSignalOutputSpec& row = values_.rows[static_cast<size_t>(index)];
    picker.selection = row;
    picker.sequence = row.eventSequence;
    picker.exclusions = row.excludedEvents;
  } else {
    // An index outside the table, such as -1, resets the event lists as well, so that events of
    // the row shown before do not slip into the next AddRow.
    picker.selection = CSignalOutputSpec();
    picker.sequence.clear();
    picker.exclusions.clear();
  }
}

bool OutputSignalsEditor::AddRow(const std::string& precision, const std::string& points, int componentPosition,
                                 const std::string& componentText) {
  CSignalOutputSpec row = picker.selection;
  row.precision = precision.empty() ? "5" : precision;
  row.normalizationPoints = points.empty() ? "101" : points;
  // The components come from the combo and the events from the picker's own lists, because editing
  // those lists does not update the copies inside selection.
  row.components.SetNames(ComponentsFromChoice(componentPosition, componentText));
  row.eventSequence = picker.sequence;
  row.excludedEvents = picker.exclusions;
  if (row.type <= 0) return false;
  values_.rows.push_back(row);
  return true;
}

bool OutputSignalsEditor::ModifyRow(int index, const std::string& precision, const std::string& points,
                                    int componentPosition, const std::string& componentText) {
  // The same type test as Add: a row without a known type is never stored.
  if (index < 0 || static_cast<size_t>(index) >= values_.rows.size() || picker.selection.type <= 0 ||
      picker.selection.folder.empty())
    return false;
  // The stored row is replaced whole by the picker's selection, so ShowRow must have loaded it
  // first if its untouched fields are to survive.
  CSignalOutputSpec row = picker.selection;
  row.components.SetNames(ComponentsFromChoice(componentPosition, componentText));
  row.eventSequence = picker.sequence;
  row.excludedEvents = picker.exclusions;
  row.precision = precision;
  row.normalizationPoints = points;
  values_.rows[static_cast<size_t>(index)] = row;
  return true;
}

// Erasing from the highest index down keeps the lower ones valid. {3, 1, 3} becomes {1, 3} and
// removes row 3, then row 1; with the duplicate left in, a second erase at 3 would take the row
// that had moved up into its place. Indices outside the table are skipped.
void OutputSignalsEditor::DeleteRows(std::vector<int> indices) {
  std::sort(indices.begin(), indices.end());
  indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
  for (auto it = indices.rbegin(); it != indices.rend(); ++it) {
    if (*it >= 0 && static_cast<size_t>(*it) < values_.rows.size())
      values_.rows.erase(values_.rows.begin() + *it);
  }
}

bool OutputSignalsEditor::MoveRows(std::vector<int>& indices, int step) {
  std::sort(indices.begin(), indices.end());
  indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
  const auto size = static_cast<int>(values_.rows.size());
  if (indices.empty() || step == 0 || indices.front() < 0 || indices.back() >= size) return false;
  if ((step < 0 && indices.front() == 0) || (step > 0 && indices.back() == size - 1)) return false;
  if (step < 0) {
    // Moving up starts at the lowest index and moving down at the highest, so each row trades
    // places with one outside the selection. With rows A B C D, indices {1, 2} and step -1, the
    // swaps give B A C D and then B C A D, and the indices become {0, 1}.
    for (int& index : indices) {
      std::swap(values_.rows[static_cast<size_t>(index)], values_.rows[static_cast<size_t>(index - 1)]);
      --index;
    }
  } else {
    for (auto it = indices.rbegin(); it != indices.rend(); ++it) {
      std::swap(values_.rows[static_cast<size_t>(*it)], values_.rows[static_cast<size_t>(*it + 1)]);
      ++*it;
    }
  }
  return true;
}

}  // namespace kw::exporters
