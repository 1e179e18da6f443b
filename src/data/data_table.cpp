/*
 * Stores signal rows in a two-level sorted structure: file entries ordered by name, and in each
 * entry one slot per signal type whose rows are ordered by processed flag, name and folder. A
 * lookup picks the entry, then the slot, then the row by binary search, with remembered positions
 * tried first. Insertions use the position that a failed search reports, so searching and
 * inserting must share one ordering. Renames and type changes take a row out and put it back
 * through the same insertion path. Additions and deletions of rows clear IndexValid and call
 * MarkSignalsChanged, and rows are owned by their slot, so a pointer handed out lasts only as long
 * as its row stays in the table.
 */
#include "data/data_table.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "data/marker_components.h"
#include "data/table_search.h"
#include "data/text_fold.h"
#include "data/workspace_services.h"

using kw::data::CompareLowerFold;
using kw::data::CompareUpperFold;
using kw::data::EqualsNoCase;
using kw::data::kMissing;
using kw::data::SortedSearch;
using kw::data::TrimWhitespace;
using kw::data::Workspace;

// Not an owning pointer: the destructor of the table it points to resets it.
CDataTable* g_pDataTable = nullptr;

namespace {

constexpr std::string_view kGlobalPrefix = "GLOBAL::";

// The sort order of every slot: unprocessed rows first, then by name, then by folder, without
// regard to case. An unprocessed "Z" therefore comes before a processed "A". Changing this order
// without re-sorting the slots would break their binary searches.
int CompareIdentity(bool processedA, std::string_view nameA, std::string_view folderA, bool processedB,
                    std::string_view nameB, std::string_view folderB) {
  if (processedA != processedB) return processedA ? 1 : -1;
  const int byName = CompareLowerFold(nameA, nameB);
  return byName != 0 ? byName : CompareLowerFold(folderA, folderB);
}

// Searches a slot for an identity.
bool SearchSlot(const DataTableFileEntry::RowList& slot, bool processed, std::string_view name,
                std::string_view folder, int32_t& position) {
  // On a miss, position receives the index at which a row of this identity has to be inserted to
  // keep the slot sorted; AddSignal and RenameFileEntry insert there directly.
  return SortedSearch(
      static_cast<int64_t>(slot.size()),
      [&](int64_t i) {
        const CRow& row = *slot[static_cast<size_t>(i)];
        return CompareIdentity(row.processed, row.signalName, row.folder, processed, name, folder);
      },
      position);
}

// Words that stand for "no folder" when a caller passes them as one; FindInEntry and DeleteSignal
// turn them into the empty folder. The length is tested first, so at most one comparison is made.
bool IsDefaultFolderWord(std::string_view word) {
  switch (word.size()) {
    case 4:
      return EqualsNoCase(word, "TRUE");
    case 5:
      return EqualsNoCase(word, "FALSE");
    case 8:
      return EqualsNoCase(word, "ORIGINAL");
    case 9:
      return EqualsNoCase(word, "PROCESSED");
    default:
      return false;
  }
}

// TrimmedView, without its call for the usual text that neither begins nor ends with whitespace.
std::string_view Trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  if (text.empty() || (!blank(text.front()) && !blank(text.back()))) return text;
  return kw::data::TrimmedView(text);
}

// The three types that together describe one force platform; RemoveSignalFromSelection deletes
// them as a group for a virtual platform.
bool IsForcePlatformType(SignalType type) {
  return type == SignalTypes::FORCE || type == SignalTypes::COFP || type == SignalTypes::FREEMOMENT;
}

// Skips empty names and names already present in another letter case; the spelling added first is
// the one kept.
void AppendUnique(std::vector<std::string>& names, const std::string& name) {
  if (name.empty()) return;
  for (const std::string& existing : names) {
    if (EqualsNoCase(existing, name)) return;
  }
  names.push_back(name);
}

}  // namespace

// Whitespace before the prefix is accepted, as is any letter case: "  global::HS" counts. The bare
// prefix with nothing after it counts too.
bool HasGlobalPrefix(std::string_view name) {
  // The first letter tried before the folded comparison: most names are not GLOBAL ones.
  if (name.empty() || (name[0] != 'G' && name[0] != 'g' && !kw::data::IsWhitespace(name[0]))) return false;
  name = Trimmed(name);
  return name.size() >= kGlobalPrefix.size() && EqualsNoCase(name.substr(0, kGlobalPrefix.size()), kGlobalPrefix);
}

// The outer trim comes before the cut so that the 8 characters removed are the prefix and not
// leading blanks; the second trim drops blanks after the colons. " GLOBAL:: HS " gives "HS". A
// name without the prefix comes back untrimmed. The result is a view, so the text behind the
// argument must outlive it.
std::string_view WithoutGlobalPrefix(std::string_view name) {
  if (!HasGlobalPrefix(name)) return name;
  return Trimmed(Trimmed(name).substr(kGlobalPrefix.size()));
}

// An empty result means the name is accepted; otherwise the result is the message that explains
// the refusal.
std::string GlobalEventNameRefusal(const std::string& fileName, const std::string& eventName) {
  if (!HasGlobalPrefix(eventName) || EqualsNoCase(fileName, "GLOBAL")) return {};
  return eventName + " names an event label of GLOBAL, which an event label of a file cannot take";
}

DataTableFileEntry::DataTableFileEntry(std::string fileName) : FileName(std::move(fileName)) {}

// The type is used directly as an index into TypeSlots, so a type without a storage slot yields
// null and callers that accept arbitrary types have to test for it.
DataTableFileEntry::RowList* DataTableFileEntry::Slot(SignalType type) {
  return IsStorageSlot(type) ? &TypeSlots[static_cast<size_t>(type)] : nullptr;
}

const DataTableFileEntry::RowList* DataTableFileEntry::Slot(SignalType type) const {
  return IsStorageSlot(type) ? &TypeSlots[static_cast<size_t>(type)] : nullptr;
}

// The pointers stay owned by the table and dangle once their rows are deleted. Rows are taken as
// they are, without LoadIfDeferred, so a deferred one may still have no samples. A null table,
// unknown file or type without a slot gives an empty list.
std::vector<CRow*> FileRows(CDataTable* table, const std::string& fileName, SignalType type) {
  std::vector<CRow*> rows;
  int32_t entry = -1;
  if (!table || !table->FindFileEntry(fileName, entry)) return rows;
  const DataTableFileEntry::RowList* slot = table->FileEntries[static_cast<size_t>(entry)]->Slot(type);
  if (!slot) return rows;
  for (const auto& row : *slot) rows.push_back(row.get());
  return rows;
}

// Names come in the order they are first met, over all entries including GLOBAL. The comparison
// here is exact, so "RHS" and "rhs" are listed as two names.
std::vector<std::string> TableEventNames(const CDataTable* table) {
  std::vector<std::string> names;
  if (table == nullptr) return names;
  for (const auto& entry : table->FileEntries) {
    const DataTableFileEntry::RowList* rows = entry->Slot(SignalTypes::EVENT_LABEL);
    if (rows == nullptr) continue;
    for (const auto& row : *rows) {
      if (std::find(names.begin(), names.end(), row->signalName) == names.end()) names.push_back(row->signalName);
    }
  }
  return names;
}

// File name and type take no part, so a result of 0 means "same signal" only for rows of the same
// slot.
int CompareRowIdentity(const CRow& a, const CRow& b) {
  return CompareIdentity(a.processed, a.signalName, a.folder, b.processed, b.signalName, b.folder);
}

KW_IMPLEMENT_SERIAL(CDataTable, KWObject, 1)

CDataTable::CDataTable() {
  // The GLOBAL entry exists from the start; FindSignal sends names with the GLOBAL:: prefix to it.
  FileEntries.push_back(std::make_unique<DataTableFileEntry>("GLOBAL"));
}

CDataTable::~CDataTable() {
  // Only the table that is the current global one resets the pointer, so destroying another table
  // leaves it alone.
  if (g_pDataTable == this) g_pDataTable = nullptr;
}

// Returns true with the entry's index, or false with the index at which an entry of that name
// belongs. Callers insert at that index without searching again.
bool CDataTable::FindFileEntry(const std::string& fileName, int32_t& index) {
  const int64_t n = static_cast<int64_t>(FileEntries.size());
  bool found = false;
  // The remembered index may be out of date after entries were inserted or erased, so it is
  // checked against the size and its name is compared before it is used.
  if (LastEntryIndex >= 0 && LastEntryIndex < n) {
    const std::string& last = FileEntries[static_cast<size_t>(LastEntryIndex)]->FileName;
    // The same name as it stands (the usual case) or only in letter case.
    found = last == fileName || CompareUpperFold(last, fileName) == 0;
  }
  if (found) {
    index = LastEntryIndex;
  } else {
    // Entries are ordered by CompareUpperFold while slots use CompareLowerFold; the search must
    // use the same comparison the entries were inserted by.
    found = SortedSearch(
        n,
        [&](int64_t i) { return CompareUpperFold(FileEntries[static_cast<size_t>(i)]->FileName, fileName); },
        index);
  }
  // After a miss this is the insertion point, which becomes the new entry's index if the caller
  // inserts there. If it does not, the checks at the top reject the value next time.
  LastEntryIndex = index;
  return found;
}

void CDataTable::AddFileEntry(const std::string& fileName) {
  int32_t index = 0;
  if (FindFileEntry(fileName, index)) return;
  FileEntries.insert(FileEntries.begin() + index, std::make_unique<DataTableFileEntry>(fileName));
  IndexValid = false;
  MarkSignalsChanged();
}

// Tables that are not part of the workspace can change without setting its modified flag.
void CDataTable::MarkWorkspaceModified() const {
  if (partOfWorkspace) Workspace().SetModifiedFlag(true);
}

// Takes ownership only when it returns true. On false (null row, type without a slot, or identity
// already held) the row still belongs to the caller. The file entry is created before the slot is
// examined, so it can exist even though the row was refused.
bool CDataTable::AddSignal(CRow* row) {
  if (row == nullptr) return false;
  KeepMarkerComponents(*row);
  int32_t entryIndex = 0;
  if (!FindFileEntry(row->fileName, entryIndex)) {
    FileEntries.insert(FileEntries.begin() + entryIndex, std::make_unique<DataTableFileEntry>(row->fileName));
    IndexValid = false;
    MarkSignalsChanged();
  }
  DataTableFileEntry::RowList* slot = FileEntries[static_cast<size_t>(entryIndex)]->Slot(row->type);
  if (slot == nullptr) return false;
  MarkWorkspaceModified();
  int32_t position = 0;
  // One search serves both purposes: a hit means a duplicate, a miss supplies the insertion point.
  if (SearchSlot(*slot, row->processed, row->signalName, row->folder, position)) return false;
  slot->insert(slot->begin() + position, std::unique_ptr<CRow>(row));
  IndexValid = false;
  MarkSignalsChanged();
  return true;
}

// Rows that are taken leave a null pointer in the caller's vector; those still set afterwards were
// refused and remain the caller's.
void CDataTable::AddSignals(std::vector<std::unique_ptr<CRow>>& rows) {
  // Pointers to the caller's elements are sorted instead of the elements, so the vector keeps its
  // own order and moving through a pointer empties the right element.
  std::vector<std::unique_ptr<CRow>*> order;
  order.reserve(rows.size());
  for (auto& r : rows)
    if (r) order.push_back(&r);
  if (order.empty()) return;
  // Rows given in their order (a pass's rows made in it) are left so.
  const auto byIdentity = [](const auto* a, const auto* b) { return CompareRowIdentity(**a, **b) < 0; };
  // The stable sort keeps rows of equal identity in the caller's order, so the first of them is
  // the one added.
  if (!std::is_sorted(order.begin(), order.end(), byIdentity)) std::stable_sort(order.begin(), order.end(), byIdentity);
  for (auto* r : order) KeepMarkerComponents(**r);
  const CRow& first = **order.front();
  // The bulk paths below need a single target slot. File names are compared exactly here, so names
  // that differ only in case take the row-by-row path, where FindFileEntry folds them.
  const bool oneSlot = std::all_of(order.begin(), order.end(), [&](const auto* r) {
    return (*r)->type == first.type && (*r)->fileName == first.fileName;
  });
  DataTableFileEntry::RowList* slot = nullptr;
  if (oneSlot) {
    int32_t entryIndex = 0;
    if (!FindFileEntry(first.fileName, entryIndex)) {
      FileEntries.insert(FileEntries.begin() + entryIndex, std::make_unique<DataTableFileEntry>(first.fileName));
      IndexValid = false;
      MarkSignalsChanged();
    }
    slot = FileEntries[static_cast<size_t>(entryIndex)]->Slot(first.type);
    if (slot == nullptr) return;
  }
  if (slot == nullptr) {
    // The caller's pointer is released only after AddSignal has taken the row; releasing it
    // earlier would leak a refused one.
    for (auto* r : order)
      if (AddSignal(r->get())) r->release();
    return;
  }
  if (!slot->empty()) {
    // Merged into the slot in one pass: rows whose identity the slot (or an earlier row) holds
    // stay with the caller.
    MarkWorkspaceModified();
    std::vector<std::unique_ptr<CRow>*> added;
    added.reserve(order.size());
    // The rows arrive sorted, so equal identities are neighbours and comparing with the last
    // accepted row is enough to catch repeats within the batch.
    for (auto* r : order) {
      int32_t position = 0;
      if (SearchSlot(*slot, (*r)->processed, (*r)->signalName, (*r)->folder, position)) continue;
      if (!added.empty() && CompareRowIdentity(**added.back(), **r) == 0) continue;
      added.push_back(r);
    }
    if (added.empty()) return;
    DataTableFileEntry::RowList merged;
    merged.reserve(slot->size() + added.size());
    // Both lists are sorted and share no identity, so one pass merges them. With A, C in the slot
    // and B, D added: A is moved, B goes in before C, and D is left for the closing loop.
    size_t next = 0;
    for (auto& existing : *slot) {
      while (next < added.size() && CompareRowIdentity(**added[next], *existing) < 0) merged.push_back(std::move(*added[next++]));
      merged.push_back(std::move(existing));
    }
    while (next < added.size()) merged.push_back(std::move(*added[next++]));
    slot->swap(merged);
    IndexValid = false;
    MarkSignalsChanged();
    return;
  }
  MarkWorkspaceModified();
  // Into an empty slot the sorted rows can simply be appended; no search is needed to keep the
  // order.
  slot->reserve(order.size());
  for (auto* r : order) {
    if (!slot->empty() && CompareRowIdentity(*slot->back(), **r) == 0) continue;  // a repeated identity
    slot->push_back(std::move(*r));
  }
  IndexValid = false;
  MarkSignalsChanged();
}

// Reads the samples in place on first access, and only while LoadDeferredOnLookup is set. The same
// row is returned whether or not the data arrived, so callers that need samples must check.
CRow* CDataTable::LoadIfDeferred(CRow* row) {
  if (row != nullptr && LoadDeferredOnLookup && row->deferred && row->samples.empty())
    row->LoadDeferredData(*this);
  return row;
}

CRow* CDataTable::GetSignalAt(int32_t entryIndex, SignalType type, int32_t rowIndex) {
  // The unsigned cast lets one comparison cover both ends: an index of -1 becomes 4294967295 and
  // fails the size test.
  if (static_cast<uint32_t>(entryIndex) >= FileEntries.size()) return nullptr;
  DataTableFileEntry::RowList* slot = FileEntries[static_cast<size_t>(entryIndex)]->Slot(type);
  if (slot == nullptr || static_cast<uint32_t>(rowIndex) >= slot->size()) return nullptr;
  return LoadIfDeferred((*slot)[static_cast<size_t>(rowIndex)].get());
}

// The GLOBAL:: prefix is not interpreted here; FindSignal does that before it chooses the entry.
CRow* CDataTable::FindSignalInFile(int32_t entryIndex, SignalType type, const std::string& signalName,
                                   bool processed, const std::string& folder) {
  return FindInEntry(entryIndex, type, signalName, processed, folder);
}

// Tries up to three predicted positions before the binary search. Each prediction is checked
// against the full identity, so an outdated one costs a comparison but cannot return the wrong
// row.
CRow* CDataTable::FindInEntry(int32_t entryIndex, SignalType type, std::string_view signalName,
                              bool processed, std::string_view folder) {
  if (entryIndex < 0 || static_cast<size_t>(entryIndex) >= FileEntries.size() || signalName.empty())
    return nullptr;
  DataTableFileEntry& entry = *FileEntries[static_cast<size_t>(entryIndex)];
  DataTableFileEntry::RowList* slot = entry.Slot(type);
  if (slot == nullptr || slot->empty()) return nullptr;
  // The slot keeps its rows in identity order, the processed ones last: a side it holds no row of
  // is not searched.
  if (processed ? !static_cast<bool>(slot->back()->processed) : static_cast<bool>(slot->front()->processed))
    return nullptr;
  const std::string_view name = Trimmed(signalName);
  const std::string_view folderKey =
      (!folder.empty() && IsDefaultFolderWord(folder)) ? std::string_view() : Trimmed(folder);
  // Inlined: each lookup tries one to three candidates.
  const auto holdsKey = [&](int32_t candidate) __attribute__((always_inline)) {
    // Hints may date from a time when the slot was longer, and unset ones are -1, so the range is
    // tested before the row is touched.
    if (candidate < 0 || static_cast<size_t>(candidate) >= slot->size()) return false;
    const CRow& row = *(*slot)[static_cast<size_t>(candidate)];
    if (static_cast<bool>(row.processed) != processed) return false;
    // Texts equal byte for byte are equal folded: the usual hit needs no folding.
    if (row.signalName == name && row.folder == folderKey) return true;
    return CompareIdentity(row.processed, row.signalName, row.folder, processed, name, folderKey) == 0;
  };
  // follow[p] holds the position found after the row at p was found. A caller that cycles through
  // rows 4, 9, 2 sets follow[4] = 9, follow[9] = 2 and, on returning to 4, follow[2] = 4; from
  // then on the cycle needs no search.
  std::vector<int32_t>& follow = entry.FollowHints[static_cast<size_t>(type)];
  // Only a previous find in this same slot counts; after a find in another slot there is no
  // predecessor and -1 switches the follow hint off.
  const int32_t before = LastFoundAny.slot == slot ? LastFoundAny.position : -1;
  // Processed and unprocessed lookups have separate hints, so a caller that alternates between the
  // two sides keeps its place on both.
  LookupHint& last = LastFound[processed ? 1 : 0];
  int32_t position = -1;
  if (before >= 0 && static_cast<size_t>(before) < follow.size() &&
      holdsKey(follow[static_cast<size_t>(before)])) {
    position = follow[static_cast<size_t>(before)];
  } else if (last.slot == slot && holdsKey(last.position + 1)) {
    // The row after the last one found: the usual hit when a caller walks the slot in order.
    position = last.position + 1;
  } else if (last.slot == slot && holdsKey(last.position)) {
    position = last.position;
  } else if (!SearchSlot(*slot, processed, name, folderKey, position)) {
    return nullptr;
  }
  if (before >= 0 && static_cast<size_t>(before) < slot->size()) {
    // Grown to the slot's size at once, with -1 for positions that have no successor recorded yet.
    if (follow.size() <= static_cast<size_t>(before)) follow.resize(slot->size(), -1);
    follow[static_cast<size_t>(before)] = position;
  }
  // The slot pointer stored here is only compared with the current slot in later lookups, not
  // followed.
  last = {slot, position};
  LastFoundAny = {slot, position};
  CRow* row = LoadIfDeferred((*slot)[static_cast<size_t>(position)].get());
  // A deferred row whose data could not be read (its library workspace said why) is no signal to
  // compute or export with: it is not found.
  if (LoadDeferredOnLookup && row->deferred && !row->deferredLoaded && row->samples.empty()) return nullptr;
  return row;
}

// A GLOBAL:: name overrides the file: "walk.c3d" with "GLOBAL::HS" looks for "HS" in the GLOBAL
// entry. The file name must be non-empty even then.
CRow* CDataTable::FindSignal(const std::string& fileName, const std::string& signalName, SignalType type,
                             bool processed, const std::string& folder) {
  if (fileName.empty() || signalName.empty() || type < 0) return nullptr;
  int32_t entryIndex = 0;
  if (HasGlobalPrefix(signalName)) {
    if (!FindFileEntry("GLOBAL", entryIndex)) return nullptr;
    return FindInEntry(entryIndex, type, WithoutGlobalPrefix(signalName), processed, folder);
  }
  if (!FindFileEntry(fileName, entryIndex)) return nullptr;
  return FindInEntry(entryIndex, type, signalName, processed, folder);
}

// Frames count from 1, sub-frames and components from 0. The row used is handed back through the
// last parameter, null if there is none.
float CDataTable::GetSignalSample(const std::string& fileName, const std::string& signalName, SignalType type,
                                  bool processed, const std::string& folder, int32_t frame,
                                  int32_t subFramesPerFrame, int32_t subFrame, int32_t component,
                                  CRow*& row) {
  row = FindSignal(fileName, signalName, type, processed, folder);
  // A processed signal that does not exist falls back to the unprocessed one of the same name and
  // folder.
  if (row == nullptr && processed) row = FindSignal(fileName, signalName, type, false, folder);
  if (row == nullptr) return kMissing;
  // Frame 3, 10 sub-frames per frame, sub-frame 4, 3 components stored and component 1 give ((3 -
  // 1) * 10 + 4) * 3 + 1 = 73. The cast makes the arithmetic 64-bit, so large frame numbers do not
  // overflow.
  const int64_t index =
      ((static_cast<int64_t>(frame) - 1) * subFramesPerFrame + subFrame) * row->componentsStored + component;
  if (index < 0 || index >= static_cast<int64_t>(row->samples.size())) return kMissing;
  return row->samples[static_cast<size_t>(index)];
}

// Finds this very object, not just one of equal identity: a loose row whose identity the table
// also holds gives -1. The row's name, folder and processed flag must still be those it was sorted
// by, so call this before changing them.
int32_t CDataTable::FindRowPosition(const DataTableFileEntry& entry, const CRow& row) const {
  const DataTableFileEntry::RowList* slot = entry.Slot(row.type);
  if (slot == nullptr) return -1;
  int32_t position = 0;
  SearchSlot(*slot, row.processed, row.signalName, row.folder, position);
  if (position >= 0 && static_cast<size_t>(position) < slot->size() &&
      (*slot)[static_cast<size_t>(position)].get() == &row)
    return position;
  return -1;
}

// True means the row now has the name or already had it, false that the rename was refused. A name
// differing only in letter case counts as already held and leaves the stored spelling.
bool CDataTable::RenameSignal(const std::string& newName, CRow* row) {
  if (row == nullptr) return false;
  // A row of another entry so named would be out of reach of every lookup of its name, which
  // finds GLOBAL's.
  const bool global = HasGlobalPrefix(newName);
  if (global && !EqualsNoCase(row->fileName, "GLOBAL")) return false;
  if (EqualsNoCase(row->signalName, global ? WithoutGlobalPrefix(newName) : std::string_view(newName))) return true;
  const std::string trimmed = TrimWhitespace(WithoutGlobalPrefix(newName));
  // Copied before the change, because the file's label is looked up by the old name further down.
  const std::string oldName = row->signalName;
  int32_t entryIndex = 0;
  const bool hasEntry = FindFileEntry(row->fileName, entryIndex);
  DataTableFileEntry* entry = hasEntry ? FileEntries[static_cast<size_t>(entryIndex)].get() : nullptr;
  const int32_t position = entry != nullptr ? FindRowPosition(*entry, *row) : -1;
  if (position >= 0) {
    DataTableFileEntry::RowList& slot = *entry->Slot(row->type);
    int32_t clash = 0;
    if (SearchSlot(slot, row->processed, trimmed, row->folder, clash) &&
        slot[static_cast<size_t>(clash)].get() != row)
      return false;  // a different signal holds the new identity: the row stays as it is
    // The name is part of the sort key, so the row is taken out, renamed and inserted again;
    // changing it in place would leave the slot out of order. The clash test above ensures that
    // AddSignal accepts the row, and the caller's pointer stays valid because the object itself
    // does not move.
    std::unique_ptr<CRow> owned = std::move(slot[static_cast<size_t>(position)]);
    slot.erase(slot.begin() + position);
    owned->signalName = trimmed;
    AddSignal(owned.release());
  } else {
    row->signalName = trimmed;
    IndexValid = false;
    MarkSignalsChanged();
  }
  // Only unprocessed targets, analog signals and event labels are passed on to the C3D file's own
  // labels; for other rows the rename ends here. An event label must also have no folder.
  if (row->processed || (row->type != SignalTypes::TARGET && row->type != SignalTypes::ANALOG &&
                         row->type != SignalTypes::EVENT_LABEL))
    return true;
  IWorkspaceServices& workspace = Workspace();
  IMotionFileInfo* file = workspace.FindFile(row->fileName);
  if (file == nullptr || !file->IsC3DFile()) file = workspace.FindCalibrationFileByPath(row->fileName);
  if (file == nullptr || !file->IsC3DFile()) return true;
  if (row->type == SignalTypes::TARGET)
    file->RenamePointLabel(oldName, trimmed);
  else if (row->type == SignalTypes::ANALOG)
    file->RenameAnalogLabel(oldName, trimmed);
  else if (row->folder.empty())
    file->RenameEventLabel(oldName, trimmed);
  return true;
}

// A row the table does not hold only has its type changed. A row it holds moves between slots of
// the same entry.
void CDataTable::MoveSignalToType(CRow* row, SignalType newType) {
  if (row == nullptr || row->type == newType) return;
  int32_t entryIndex = 0;
  DataTableFileEntry* entry =
      FindFileEntry(row->fileName, entryIndex) ? FileEntries[static_cast<size_t>(entryIndex)].get() : nullptr;
  const int32_t position = entry != nullptr ? FindRowPosition(*entry, *row) : -1;
  if (position < 0) {
    row->type = newType;
    return;
  }
  DataTableFileEntry::RowList* target = entry->Slot(newType);
  int32_t clash = 0;
  if (target == nullptr || SearchSlot(*target, row->processed, row->signalName, row->folder, clash))
    return;  // no slot for the type, or its identity is taken there: the row stays where it is
  // The old slot is fetched through row->type, so the type may change only after the row has been
  // taken out of it.
  DataTableFileEntry::RowList& slot = *entry->Slot(row->type);
  std::unique_ptr<CRow> owned = std::move(slot[static_cast<size_t>(position)]);
  slot.erase(slot.begin() + position);
  owned->type = newType;
  AddSignal(owned.release());
}

// The entry is taken out before the new name is searched, so a rename that changes only letter
// case does not clash with itself.
void CDataTable::RenameFileEntry(const std::string& oldName, const std::string& newName) {
  int32_t oldIndex = 0;
  if (!FindFileEntry(oldName, oldIndex)) return;
  std::unique_ptr<DataTableFileEntry> entry = std::move(FileEntries[static_cast<size_t>(oldIndex)]);
  FileEntries.erase(FileEntries.begin() + oldIndex);
  // Erasing shifted the entries behind the old one, so the remembered index no longer applies.
  LastEntryIndex = -1;
  IndexValid = false;
  MarkSignalsChanged();
  int32_t newIndex = 0;
  if (!FindFileEntry(newName, newIndex)) {
    entry->FileName = newName;
    // Each row carries its own copy of the file name, which RenameSignal and MoveSignalToType use
    // to find the entry; it has to change together with the entry's name.
    for (auto& slot : entry->TypeSlots)
      for (auto& row : slot) row->fileName = newName;
    FileEntries.insert(FileEntries.begin() + newIndex, std::move(entry));
    LastEntryIndex = newIndex;
    return;
  }
  // An entry of the new name exists: its rows are joined by the renamed ones. A row whose identity
  // is held there already stays behind in the old entry, which is kept only while it holds rows.
  DataTableFileEntry& target = *FileEntries[static_cast<size_t>(newIndex)];
  bool leftBehind = false;
  for (SignalType type = SignalTypes::FIRST_SLOT; type <= SignalTypes::LAST_SLOT; ++type) {
    DataTableFileEntry::RowList& from = *entry->Slot(type);
    DataTableFileEntry::RowList& to = *target.Slot(type);
    DataTableFileEntry::RowList kept;
    for (auto& row : from) {
      int32_t position = 0;
      if (SearchSlot(to, row->processed, row->signalName, row->folder, position)) {
        kept.push_back(std::move(row));
        continue;
      }
      // The joined rows take the existing entry's spelling, which may differ in case from the new
      // name passed in.
      row->fileName = target.FileName;
      to.insert(to.begin() + position, std::move(row));
    }
    leftBehind = leftBehind || !kept.empty();
    from = std::move(kept);
  }
  if (leftBehind) {
    // The old entry is no longer in the list, so this search serves only to find its insertion
    // point and its result is ignored.
    int32_t index = 0;
    FindFileEntry(entry->FileName, index);
    FileEntries.insert(FileEntries.begin() + index, std::move(entry));
  }
  LastEntryIndex = -1;
  MarkWorkspaceModified();
}

void CDataTable::DeleteSignalAt(int32_t rowIndex, int32_t entryIndex, SignalType type) {
  if (entryIndex < 0 || static_cast<size_t>(entryIndex) >= FileEntries.size()) return;
  MarkWorkspaceModified();
  DataTableFileEntry::RowList* slot = FileEntries[static_cast<size_t>(entryIndex)]->Slot(type);
  if (slot == nullptr || rowIndex < 0 || static_cast<size_t>(rowIndex) >= slot->size()) return;
  // Erasing destroys the row, so pointers to it dangle and the rows behind it move down by one.
  slot->erase(slot->begin() + rowIndex);
  IndexValid = false;
  MarkSignalsChanged();
}

// Compares names as given, apart from letter case: unlike FindSignal, it neither trims them nor
// interprets the GLOBAL:: prefix.
void CDataTable::DeleteSignal(const std::string& signalName, SignalType type, const std::string& fileName,
                              bool processed, const std::string& folder) {
  if (fileName.empty() || signalName.empty() || type < 0) return;
  const std::string folderKey = IsDefaultFolderWord(folder) ? std::string() : folder;
  int32_t entryIndex = 0;
  if (!FindFileEntry(fileName, entryIndex)) return;
  const DataTableFileEntry::RowList* slot = FileEntries[static_cast<size_t>(entryIndex)]->Slot(type);
  if (slot == nullptr) return;
  for (size_t i = 0; i < slot->size(); ++i) {
    const CRow& row = *(*slot)[i];
    if (row.processed == processed && EqualsNoCase(row.signalName, signalName) &&
        EqualsNoCase(row.folder, folderKey)) {
      DeleteSignalAt(static_cast<int32_t>(i), entryIndex, type);
      // Stops at the first match: an identity occurs once per slot, and the deletion has shifted
      // the indices.
      return;
    }
  }
}

// Removes processed and unprocessed rows of all folders; the file entry itself stays, even if it
// is now empty.
void CDataTable::DeleteTypeInFile(const std::string& fileName, SignalType type) {
  int32_t entryIndex = 0;
  if (!FindFileEntry(fileName, entryIndex)) return;
  DataTableFileEntry::RowList* slot = FileEntries[static_cast<size_t>(entryIndex)]->Slot(type);
  if (slot == nullptr) return;
  while (!slot->empty()) slot->pop_back();
  IndexValid = false;
  MarkSignalsChanged();
}

// Gathers the names first: GLOBAL, the selected C3D files and, if asked for, their models. A model
// shared by several files is handled once. Returns true if the signal was found under at least one
// name and is gone afterwards.
bool CDataTable::RemoveSignalFromSelection(const std::string& signalName, SignalType type, bool processed,
                                           const std::string& folder, bool includeModels) {
  IWorkspaceServices& workspace = Workspace();
  std::vector<std::string> names;
  const int32_t selected = workspace.GetSelectedCount();
  for (int32_t i = 0; i < selected; ++i) {
    const std::string name = workspace.GetSelectedName(i);
    if (name.empty()) continue;
    if (EqualsNoCase(name, "GLOBAL")) {
      AppendUnique(names, name);
      continue;
    }
    const IMotionFileInfo* file = workspace.FindFile(name);
    if (file == nullptr || !file->IsC3DFile()) continue;
    AppendUnique(names, name);
    if (includeModels) AppendUnique(names, file->GetModelName());
  }
  bool removed = false;
  for (const std::string& name : names) {
    // The row found is the one deleted: a GLOBAL:: name finds the GLOBAL entry's row.
    CRow* found = FindSignal(name, signalName, type, processed, folder);
    if (found == nullptr) continue;
    // The row may no longer exist after this call, so the lines below work from names and not from
    // the pointer.
    found->DeleteFromTable(*this);
    if (IsForcePlatformType(type)) {
      IMotionFileInfo* file = workspace.FindFile(name);
      // An indexed file that is not yet loaded is loaded first, before its virtual platform name
      // is read.
      if (file != nullptr && file->IsIndexed() && !file->IsLoaded()) workspace.LoadIndexedMotionFile(*file);
      if (file != nullptr && CompareLowerFold(file->VirtualForcePlatformName(), signalName) == 0) {
        file->SetHasVirtualForcePlatform(false);
        // Once one signal of the virtual platform is gone the flag is cleared, and the other two
        // types of the same name go with it.
        for (SignalType other : {SignalTypes::FORCE, SignalTypes::COFP, SignalTypes::FREEMOMENT}) {
          if (other != type) DeleteSignal(signalName, other, name, processed, folder);
        }
      }
    }
    // Looks the signal up again, so a row that is still there is not reported as removed. For a
    // GLOBAL:: name the first pass deletes the shared row and later names find nothing, which
    // leaves the result true.
    if (FindSignal(name, signalName, type, processed, folder) == nullptr) removed = true;
  }
  return removed;
}
