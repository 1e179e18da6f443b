/*
 * Gathers the folders and signal names found in the selected files, listed per signal type, and
 * keeps them until the index is marked invalid. Names are collected in file and slot order and
 * sorted only at the end, when duplicates are dropped. Within a type, folder k and name list k
 * belong together.
 */
#include <algorithm>

#include "data/data_table.h"
#include "data/text_fold.h"
#include "data/workspace_services.h"

using kw::data::CompareUpperFold;

namespace {

// This order is also that of IndexTypeNames and IndexTypeIds, which hold each of these types even
// when no row has it.
constexpr SignalType kIndexedTypes[] = {
    SignalTypes::EVENT_LABEL,
    SignalTypes::TARGET,
    SignalTypes::ANALOG,
    SignalTypes::FORCE,
    SignalTypes::COFP,
    SignalTypes::FREEMOMENT,
    SignalTypes::LANDMARK,
    SignalTypes::LINK_MODEL_BASED,
    SignalTypes::KINETIC_KINEMATIC,
    SignalTypes::DERIVED,
    SignalTypes::IAA,
    SignalTypes::METRIC,
    SignalTypes::P2D,
    SignalTypes::FRAME_NUMBERS,
    SignalTypes::ROTATION,
    SignalTypes::EMG,
    SignalTypes::PRESSURE,
};

bool IsIndexedType(SignalType type) {
  for (SignalType indexed : kIndexedTypes) {
    if (indexed == type) return true;
  }
  return false;
}

void IndexRow(const CRow& row, std::vector<std::string>& folders,
              std::vector<std::vector<std::string>>& names) {
  const std::string display = FolderNameFromFlag(row.processed, row.folder);
  size_t k = 0;
  while (k < folders.size() && CompareUpperFold(folders[k], display) != 0) ++k;
  // Folders that differ only in case share one entry, under the spelling met first.
  if (k == folders.size()) {
    folders.push_back(display);
    names.emplace_back();
  }
  names[k].push_back(row.signalName);
}

// Sorts each folder's names ignoring case and keeps the first spelling met of each (the names were
// gathered in file and slot order); one sort instead of an insertion per row.
void SortIndexNames(std::vector<std::vector<std::string>>& names) {
  for (std::vector<std::string>& list : names) {
    // The sort must be stable: unique keeps the first of each run of equal names, which is then
    // the first one gathered. "LHip" followed by "lhip" leaves "LHip".
    std::stable_sort(list.begin(), list.end(),
                     [](const std::string& a, const std::string& b) { return CompareUpperFold(a, b) < 0; });
    list.erase(std::unique(list.begin(), list.end(),
                           [](const std::string& a, const std::string& b) { return CompareUpperFold(a, b) == 0; }),
               list.end());
  }
}

}  // namespace

void CDataTable::BuildSignalIndex() {
  // Rows or selections changed later show up only once IndexValid has been cleared.
  if (IndexValid) return;
  IndexValid = true;
  IndexTypeNames.clear();
  IndexTypeIds.clear();
  for (SignalType type : kIndexedTypes) {
    IndexTypeNames.push_back(SignalTypeName(type));
    IndexTypeIds.push_back(type);
  }
  IndexFolders.assign(SignalTypes::LAST_SLOT + 1, {});
  IndexSignalNames.assign(SignalTypes::LAST_SLOT + 1, {});
  IWorkspaceServices& workspace = kw::data::Workspace();
  const int32_t selected = workspace.GetSelectedCount();
  for (int32_t i = 0; i < selected; ++i) {
    int32_t entryIndex = 0;
    if (!FindFileEntry(workspace.GetSelectedName(i), entryIndex)) continue;
    const DataTableFileEntry& entry = *FileEntries[static_cast<size_t>(entryIndex)];
    for (SignalType slotType = SignalTypes::FIRST_SLOT; slotType <= SignalTypes::LAST_SLOT; ++slotType) {
      for (const auto& row : *entry.Slot(slotType)) {
        // A row is filed under its own type, not the slot it was found in, so that type must pass
        // both tests before it indexes the lists.
        if (!IsIndexedType(row->type) || !IsStorageSlot(row->type)) continue;
        const auto type = static_cast<size_t>(row->type);
        IndexRow(*row, IndexFolders[type], IndexSignalNames[type]);
      }
    }
  }
  for (auto& names : IndexSignalNames) SortIndexNames(names);
}
