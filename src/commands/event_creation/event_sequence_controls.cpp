/*
 * Holds the lists behind the event dialogs as plain data, with no drawing. One half edits the
 * offered, sequence and excluded names in place. The other half keeps a signal pick and four boxes
 * in step: type decides the folders, folder the names, and a change higher up clears the parts of
 * the pick below it before the boxes are refilled. The fill routines read the pick and the table's
 * index, so the pick has to be updated first. A null table leaves only choices that come from the
 * pick itself, and the fixed component list.
 */
#include "commands/event_creation/event_sequence_controls.h"

#include <algorithm>

#include "data/data_table.h"
#include "data/signal_types.h"
#include "core/strings.h"
#include "data/text_fold.h"

using kw::data::EqualsNoCase;

namespace kw::events {

namespace {

// Names that differ only in case compare as equal here, so a stable sort keeps them in their
// incoming order. The casts matter because tolower is undefined for negative char values, which
// accented letters can give.
bool LessNoCase(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
  });
}

bool ContainsNoCase(const std::vector<std::string>& list, const std::string& text) {
  return std::any_of(list.begin(), list.end(), [&](const std::string& s) { return EqualsNoCase(s, text); });
}

int FindNoCase(const std::vector<std::string>& list, const std::string& text) {
  for (size_t i = 0; i < list.size(); ++i)
    if (EqualsNoCase(list[i], text)) return static_cast<int>(i);
  return -1;
}

void DropEmpty(std::vector<std::string>& list) {
  list.erase(std::remove(list.begin(), list.end(), std::string()), list.end());
}

// The first four choices stand at the same positions as the letters below. ShowCurrentValues
// selects a choice by the index of its letter, so both arrays must keep this order.
constexpr const char* kComponentChoices[] = {"1 (X)", "2 (Y)", "3 (Z)", "4 (R)", "5"};
constexpr const char* kComponentLetters[] = {"X", "Y", "Z", "R"};

}  // namespace

// Works on a copy, so a row number in a sorted box is not a position in the list it came from.
std::vector<std::string> SortedForListBox(std::vector<std::string> items) {
  std::stable_sort(items.begin(), items.end(), LessNoCase);
  return items;
}

void EventSequenceControls::SetLists(std::vector<std::string> sequenceItems,
                                     std::vector<std::string> excludedItems) {
  DropEmpty(sequenceItems);
  DropEmpty(excludedItems);
  sequence = std::move(sequenceItems);
  excluded = std::move(excludedItems);
}

// Names already held stay in front and new ones follow. The comparison is exact, so "Heel" and
// "HEEL" are both offered.
size_t EventSequenceControls::FillDefinedEvents(const CDataTable* table) {
  DropEmpty(definedEvents);
  if (table) {
    for (const auto& entry : table->FileEntries) {
      const DataTableFileEntry::RowList* slot = entry->Slot(SignalTypes::EVENT_LABEL);
      if (!slot) continue;
      for (const auto& row : *slot)
        if (std::find(definedEvents.begin(), definedEvents.end(), row->signalName) == definedEvents.end())
          definedEvents.push_back(row->signalName);
    }
  }
  return definedEvents.size();
}

std::string NormalisedEventName(std::string name) {
  MakeUpperLocale(name);
  TrimLeftWhitespace(name);
  TrimRightWhitespace(name);
  return name;
}

std::vector<std::string> NormalisedWorkspaceEventNames(const CDataTable* table) {
  std::vector<std::string> names;
  if (table == nullptr) return names;
  for (const auto& entry : table->FileEntries) {
    const DataTableFileEntry::RowList* slot = entry->Slot(SignalTypes::EVENT_LABEL);
    if (!slot) continue;
    for (const auto& row : *slot) {
      const std::string name = NormalisedEventName(row->signalName);
      // The test follows normalising, so " rhs" and "RHS" give one entry, and a name of white
      // space alone has become empty and is skipped.
      if (!name.empty() && !ContainsNoCase(names, name)) names.push_back(name);
    }
  }
  return names;
}

size_t EventSequenceControls::FillNormalisedDefinedEvents(const CDataTable* table) {
  DropEmpty(definedEvents);
  // The names are already unique among themselves; this test is against entries that definedEvents
  // held before the call.
  for (const std::string& name : NormalisedWorkspaceEventNames(table))
    if (!ContainsNoCase(definedEvents, name)) definedEvents.push_back(name);
  return definedEvents.size();
}

void EventSequenceControls::AddToSequence(const std::string& label) {
  if (!label.empty()) sequence.push_back(label);
}

// Takes a position, not a label, because the same label may stand in the sequence several times. A
// position past the end is ignored.
void EventSequenceControls::RemoveFromSequence(size_t index) {
  if (index < sequence.size()) sequence.erase(sequence.begin() + static_cast<std::ptrdiff_t>(index));
}

std::string EventSequenceControls::AddToExcluded(const std::string& label) {
  if (label.empty()) return {};
  if (ContainsNoCase(sequence, label)) return kExcludeInSequenceMessage;
  if (!ContainsNoCase(excluded, label)) excluded.push_back(label);
  return {};
}

void EventSequenceControls::RemoveFromExcluded(const std::string& label) {
  const auto it = std::find(excluded.begin(), excluded.end(), label);
  if (it != excluded.end()) excluded.erase(it);
}

// Only the sign of delta counts: with three entries, index 2 and delta -4 swaps with 1 and returns
// 1, while index 2 and delta 1 gives target 3 and returns 2.
size_t EventSequenceControls::MoveSequenceEntry(size_t index, int delta) {
  if (index >= sequence.size() || delta == 0) return index;
  const size_t target = delta < 0 ? index - 1 : index + 1;
  // For index 0 the unsigned subtraction above has wrapped to a huge value, so target must not be
  // used here.
  if (index == 0 && delta < 0) return index;
  if (target >= sequence.size()) return index;
  std::swap(sequence[index], sequence[target]);
  return target;
}

// ---- the signal cascade ----

int SignalPickerCascade::IndexTypePosition(int typeId) const {
  if (!table_ || typeId < 0 || static_cast<size_t>(typeId) >= table_->IndexFolders.size()) return -1;
  return typeId;
}

void SignalPickerCascade::FillChoiceLists() {
  folder.Clear();
  name.Clear();
  type.Clear();
  component.Clear();
  if (table_) {
    for (const std::string& typeName : table_->IndexTypeNames) {
      const int id = SignalTypeFromName(typeName);
      if (IndexTypePosition(id) < 0 || table_->IndexFolders[static_cast<size_t>(id)].empty()) continue;
      if (!offerEventAndMetricTypes && (id == SignalTypes::EVENT_LABEL || id == SignalTypes::METRIC)) continue;
      type.items.push_back(typeName);
    }
  }
  if (showComponents) {
    FillComponentBox();
    component.Select(0);
    // Keeps the pick equal to the choice just selected in the box.
    signal.components = {"X"};
  }
}

void SignalPickerCascade::FillTypeBox() {
  type.Clear();
  if (table_) {
    for (const std::string& typeName : table_->IndexTypeNames) {
      const int id = SignalTypeFromName(typeName);
      if (IndexTypePosition(id) >= 0 && !table_->IndexFolders[static_cast<size_t>(id)].empty())
        type.items.push_back(typeName);
    }
  }
  const std::string current = signal.type >= 0 ? SignalTypeName(signal.type) : std::string();
  int at = FindNoCase(type.items, current);
  // A current type that the index does not list is appended, so the box can still show and select
  // it.
  if (at < 0 && !current.empty()) {
    type.items.push_back(current);
    at = static_cast<int>(type.items.size()) - 1;
  }
  type.Select(at);
}

void SignalPickerCascade::FillFolderBox() {
  folder.Clear();
  const int position = IndexTypePosition(signal.type);
  if (position >= 0) folder.items = table_->IndexFolders[static_cast<size_t>(position)];
  int at = FindNoCase(folder.items, signal.folder);
  // A folder missing from the index is kept as an extra last item: with folders A and B and a pick
  // of C, C gets position 2.
  if (at < 0 && !signal.folder.empty()) {
    folder.items.push_back(signal.folder);
    at = static_cast<int>(folder.items.size()) - 1;
  }
  if (at < 0 && !folder.items.empty()) {
    at = 0;
    // The default goes into the pick as well, since FillNameBox and ShowCurrentValues rely on it.
    signal.folder = folder.items[0];
  }
  folder.Select(at);
}

void SignalPickerCascade::FillNameBox() {
  name.Clear();
  const int position = IndexTypePosition(signal.type);
  if (position >= 0 && !table_->IndexFolders[static_cast<size_t>(position)].empty()) {
    if (folder.selected < 0) return;
    const auto& byFolder = table_->IndexSignalNames[static_cast<size_t>(position)];
    // An appended folder can lie past the index's name lists. The bound check then leaves the box
    // with just the pick's own name, if it has one.
    if (static_cast<size_t>(folder.selected) < byFolder.size()) name.items = byFolder[static_cast<size_t>(folder.selected)];
  }
  int at = FindNoCase(name.items, signal.name);
  if (at < 0 && !signal.name.empty()) {
    name.items.push_back(signal.name);
    at = static_cast<int>(name.items.size()) - 1;
  }
  name.Select(at);
}

void SignalPickerCascade::FillComponentBox() {
  component.Clear();
  for (const char* item : kComponentChoices) component.items.push_back(item);
  if (offerAllComponents) component.items.push_back("All Components");
}

void SignalPickerCascade::ShowCurrentValues() {
  folder.Clear();
  name.Clear();
  type.Clear();
  component.Clear();
  FillTypeBox();
  if (signal.type < 0) return;
  FillFolderBox();
  if (signal.folder.empty()) return;
  FillNameBox();
  FillComponentBox();
  // Several components joined, or none, match no single letter, so they appear as edit text with
  // no position selected.
  const std::string joined = JoinPlusList(signal.components);
  for (int i = 0; i < 4; ++i)
    if (joined == kComponentLetters[i]) {
      component.Select(i);
      return;
    }
  component.text = joined;
}

void SignalPickerCascade::TypeSelected(int index) {
  if (!table_ || index < 0 || static_cast<size_t>(index) >= type.items.size()) return;
  type.Select(index);
  const int id = SignalTypeFromName(type.items[static_cast<size_t>(index)]);
  // Choosing the same type again keeps the folder, name and components already picked.
  if (id == signal.type) return;
  signal.type = id;
  // Cleared before the refill, because the fill routines would otherwise append the old folder and
  // name as choices under the new type.
  signal.folder.clear();
  signal.name.clear();
  signal.components.clear();
  ShowCurrentValues();
}

void SignalPickerCascade::FolderSelected(int index) {
  if (!table_ || index < 0 || static_cast<size_t>(index) >= folder.items.size()) return;
  folder.Select(index);
  if (folder.items[static_cast<size_t>(index)] != signal.folder) {
    signal.folder = folder.items[static_cast<size_t>(index)];
    // The old name has to go before FillNameBox runs, or it would be added to the new folder's
    // names.
    signal.name.clear();
    signal.components.clear();
  }
  FillNameBox();
}

void SignalPickerCascade::NameSelected(int index) {
  if (!table_ || index < 0 || static_cast<size_t>(index) >= name.items.size()) return;
  name.Select(index);
  if (name.items[static_cast<size_t>(index)] != signal.name) {
    signal.name = name.items[static_cast<size_t>(index)];
    signal.components.clear();
  }
  if (showComponents) FillComponentBox();
}

// Typing changes the text and the pick only; the selected position and the boxes below stay as
// they are until a fill routine runs.
void SignalPickerCascade::TypeEdited(const std::string& text) {
  type.text = text;
  signal.type = SignalTypeFromName(text);
}
void SignalPickerCascade::FolderEdited(const std::string& text) {
  folder.text = text;
  signal.folder = text;
}
void SignalPickerCascade::NameEdited(const std::string& text) {
  name.text = text;
  signal.name = text;
}
void SignalPickerCascade::ComponentEdited(const std::string& text) {
  component.text = text;
  // The whole text becomes one entry and is not split, so "X+Y" is held as a single component
  // string.
  signal.components = {text};
}

}  // namespace kw::events
