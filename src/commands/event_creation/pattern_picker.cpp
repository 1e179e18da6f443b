/*
 * Keeps the boxes of a pattern choice in step with each other and turns the finished choice into a
 * signal row and a frame range. Open comes first and fills the boxes from the handed-in values;
 * the change handlers then take a box index and refill lists that depend on it. The lists come
 * from rows of table_, while PatternRange looks its rows up in g_pDataTable. A selection is an
 * index into its box's items, so emptying a list also resets the selection to -1.
 */
#include "commands/event_creation/pattern_picker.h"

#include "commands/event_creation/event_sequence_controls.h"
#include "commands/event_creation/target_patterns.h"
#include "data/data_table.h"
#include "data/row.h"
#include "data/signal_types.h"
#include "data/text_fold.h"
#include "workspace/file_list.h"

namespace kw::events {

// The list is sorted for display, so a box index does not match the order written here; the picker
// converts the selected name back to a type instead.
std::vector<std::string> PatternTypeNames() {
  return SortedForListBox({"TARGET", "LINK_MODEL_BASED", "ANALOG", "FORCE", "COFP", "FREEMOMENT", "DERIVED",
                           "KINETIC_KINEMATIC", "LANDMARK"});
}

// Takes the first match, ignoring case, and leaves -1 when nothing matches, so an old selection
// never survives a failed lookup.
void PatternPicker::Box::Select(const std::string& item) {
  selected = -1;
  for (size_t i = 0; i < items.size() && selected < 0; ++i)
    if (kw::data::EqualsNoCase(items[i], item)) selected = static_cast<int32_t>(i);
}

// Compares exactly, unlike Select: "Walk" and "WALK" are both listed, and Select then finds
// whichever was added first.
void PatternPicker::Box::Add(const std::string& item) {
  for (const std::string& existing : items)
    if (existing == item) return;
  items.push_back(item);
}

// Without a selected file every owner passes, and so it does for the rotate entry, which the
// search dialog keeps at index 0. Typed text is not a selection and therefore does not filter
// either.
bool PatternPicker::PassesFile(const std::string& owner) const {
  const std::string chosen = file.Selected();
  if (chosen.empty() || (search_ && file.selected == 0)) return true;
  return kw::data::EqualsNoCase(owner, chosen);
}

void PatternPicker::Open(const std::vector<std::string>& motionFiles) {
  file = {};
  if (search_) file.items.push_back(kRotateThroughActiveFiles);
  file.items.insert(file.items.end(), motionFiles.begin(), motionFiles.end());
  if (search_ && patternFile.empty()) {
    file.selected = 0;
  } else if (!patternFile.empty()) {
    file.Select(patternFile);
    // A handed-in file that is not in the list is kept as text, so that ChosenFile can hand it
    // back unchanged.
    if (file.selected < 0 && search_) file.text = patternFile;
  }
  type = {};
  type.items = PatternTypeNames();
  // The type has to be selected before the fills below, because FillFolders and FillSignals return
  // with empty lists while no type is selected.
  type.Select(SignalTypeName(patternType));
  folder = {};
  signal = {};
  event = {};
  FillFolders();
  FillSignals();
  FillEvents();
  // Outside the search dialog the fills leave signal and folder unselected, so the handed-in
  // values are selected here, once the lists exist.
  signal.Select(patternSignal);
  folder.Select(FolderNameFromFlag(IsProcessedFolderName(patternFolder), patternFolder));
}

void PatternPicker::ForEachRowOfType(SignalType kind, const std::function<void(const CRow&)>& visit) const {
  if (table_ == nullptr) return;
  for (const auto& entry : table_->FileEntries) {
    const DataTableFileEntry::RowList* slot = entry->Slot(kind);
    if (slot == nullptr) continue;
    for (const auto& row : *slot)
      if (PassesFile(row->fileName)) visit(*row);
  }
}

void PatternPicker::FillFolders() {
  folder.items.clear();
  folder.selected = -1;
  if (type.selected < 0 || table_ == nullptr) return;
  const SignalType chosen = SignalTypeFromName(type.Selected());
  ForEachRowOfType(chosen, [this](const CRow& row) { folder.Add(FolderNameFromFlag(row.processed, row.folder)); });
  // The handed-in folder is offered even if no row has it, but only under the type it was handed
  // in with.
  if (chosen == patternType && !patternFolder.empty()) folder.Add(patternFolder);
  if (search_) folder.Select(patternFolder);
}

void PatternPicker::FillSignals() {
  signal.items.clear();
  signal.selected = -1;
  if (type.selected < 0 || table_ == nullptr) return;
  const SignalType chosen = SignalTypeFromName(type.Selected());
  ForEachRowOfType(chosen, [this](const CRow& row) { signal.Add(row.signalName); });
  if (chosen == patternType && !patternSignal.empty()) signal.Add(patternSignal);
  if (search_) signal.Select(patternSignal);
}

void PatternPicker::FillEvents() {
  // Names found for earlier file choices stay.
  const std::string shown = event.Selected();
  // Event names are gathered whatever the chosen type is; only the file filter applies.
  ForEachRowOfType(SignalTypes::EVENT_LABEL, [this](const CRow& row) {
    const std::string name = NormalisedEventName(row.signalName);
    if (!name.empty()) event.Add(name);
  });
  if (search_ && !patternEvent.empty()) event.Add(patternEvent);
  // The name shown before the refill wins over the handed-in event.
  event.Select(shown.empty() ? patternEvent : shown);
}

void PatternPicker::FileChanged(int32_t index) {
  file.selected = index >= 0 && static_cast<size_t>(index) < file.items.size() ? index : -1;
  file.text.clear();
  // Read before the refill, since FillSignals clears the selection. A signal that the new file
  // lacks ends up unselected.
  const std::string keptSignal = signal.Selected(), keptEvent = event.Selected();
  FillSignals();
  FillEvents();
  signal.Select(keptSignal);
  event.Select(keptEvent);
}

void PatternPicker::TypeChanged(int32_t index) {
  type.selected = index >= 0 && static_cast<size_t>(index) < type.items.size() ? index : -1;
  FillSignals();
}

void PatternPicker::SignalChanged(int32_t index) {
  signal.selected = index >= 0 && static_cast<size_t>(index) < signal.items.size() ? index : -1;
  // Folders are narrowed to those in which the chosen signal has a row, and the folder shown
  // before stays selected if it is still among them.
  const std::string shown = folder.Selected();
  folder.items.clear();
  folder.selected = -1;
  const SignalType chosen = SignalTypeFromName(type.Selected());
  const std::string name = signal.Selected();
  if (table_ != nullptr && !name.empty()) {
    for (const auto& entry : table_->FileEntries) {
      const DataTableFileEntry::RowList* slot = entry->Slot(chosen);
      if (slot == nullptr) continue;
      for (const auto& row : *slot)
        if (PassesFile(row->fileName) && kw::data::EqualsNoCase(row->signalName, name))
          folder.Add(FolderNameFromFlag(row->processed, row->folder));
    }
    if (chosen == patternType && kw::data::EqualsNoCase(name, patternSignal) && !patternFolder.empty())
      folder.Add(FolderNameFromFlag(IsProcessedFolderName(patternFolder), patternFolder));
  }
  folder.Select(shown);
}

bool PatternPicker::PatternRange(const CRow*& row, int32_t& first, int32_t& last) const {
  row = nullptr;
  // The rotate entry names no single file, so it yields no pattern, just like a box without a
  // selection.
  if (file.selected < 0 || (search_ && file.selected == 0) || type.selected < 0 || signal.selected < 0 ||
      folder.selected < 0 || event.selected < 0 || g_pDataTable == nullptr)
    return false;
  const std::string fileName = file.Selected();
  const std::string folderText = folder.Selected();
  const bool processed = IsProcessedFolderName(folderText);
  const std::string userFolder = NormalizeFolderName(folderText);
  const CRow* pattern = g_pDataTable->FindSignal(fileName, signal.Selected(), SignalTypeFromName(type.Selected()),
                                                 processed, userFolder);
  const CRow* label = g_pDataTable->FindSignal(fileName, event.Selected(), SignalTypes::EVENT_LABEL, false, "");
  if (pattern == nullptr || label == nullptr || label->GetFrameCount() == 0) return false;
  if (g_pWorkspaceFileList == nullptr || g_pWorkspaceFileList->FindFile(fileName) == nullptr) return false;
  // The range is centred on the first occurrence: centre 120 with radius 10 gives frames 110 to
  // 130. It is not clipped to the signal here, so first can fall below 1 and last can pass the
  // end.
  const int32_t centre = pattern->TimeToFrame(label->GetValue(1, 0));
  // Set only after all checks have passed; on failure row stays null and first and last keep the
  // caller's values.
  row = pattern;
  first = centre - radius;
  last = centre + radius;
  return true;
}

std::string PatternPicker::PatternBytes() const {
  const CRow* row = nullptr;
  int32_t first = 0, last = 0;
  return PatternRange(row, first, last) ? TargetPatternBytes(*row, first, last) : std::string();
}

std::string PatternPicker::ChosenFile() const {
  if (!search_) return file.Selected();
  return file.selected >= 0 ? file.Selected() : file.text;
}

}  // namespace kw::events
