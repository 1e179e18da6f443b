/*
 * Renames, copies and deletes whole folders of signal rows within one type slot of one file entry.
 * A folder is not an object here but a text on each row, so every operation scans the slot for
 * rows whose displayed folder name matches. Because the folder is part of the sort identity,
 * changed or copied rows go back in through AddSignal rather than being edited in place. Each
 * operation that succeeds flags the workspace as modified.
 */
#include <string>
#include <vector>

#include "data/data_table.h"
#include "data/text_fold.h"
#include "data/workspace_services.h"

using kw::data::EqualsNoCase;
using kw::data::Workspace;

namespace {

// Compares the folder name derived from the processed flag and the folder text together, ignoring
// case, so the stored text alone does not decide a match.
bool InFolder(const CRow& row, const std::string& folderName) {
  return EqualsNoCase(FolderNameFromFlag(row.processed, row.folder), folderName);
}

bool Refuse(std::string* refusal, const char* text) {
  if (refusal != nullptr) *refusal = text;
  return false;
}

}  // namespace

// All or nothing: one name clash in the new folder returns false before any row is touched. A slot
// with no matching rows still returns true.
bool CDataTable::RenameFolder(const std::string& oldFolder, const std::string& newFolder,
                              const std::string& fileName, SignalType type) {
  int32_t entryIndex = 0;
  if (!FindFileEntry(fileName, entryIndex) || !IsStorageSlot(type)) return false;
  DataTableFileEntry& entry = *FileEntries[static_cast<size_t>(entryIndex)];
  DataTableFileEntry::RowList& slot = *entry.Slot(type);
  const std::string newText = NormalizeFolderName(newFolder);
  // Unprocessed rows are left out unless they are P2D.
  auto takesPart = [&](const CRow& row) {
    return InFolder(row, oldFolder) && (row.processed || row.type == SignalTypes::P2D);
  };
  std::vector<std::string> names;
  for (const auto& row : slot) {
    if (takesPart(*row)) names.push_back(row->signalName);
  }
  for (const std::string& name : names) {
    if (FindSignal(entry.FileName, name, type, true, newText) != nullptr) return false;
  }
  const bool fromOriginal = EqualsNoCase(oldFolder, "ORIGINAL") && !EqualsNoCase(newFolder, "ORIGINAL");
  std::vector<std::unique_ptr<CRow>> kept;
  // Walking backwards keeps the positions still to visit valid after each erase. Rows leave the
  // slot because a new folder or flag may change their sorted place.
  for (size_t i = slot.size(); i-- > 0;) {
    if (!takesPart(*slot[i])) continue;
    slot[i]->folder = newText;
    if (fromOriginal) slot[i]->processed = true;
    kept.push_back(std::move(slot[i]));
    slot.erase(slot.begin() + static_cast<std::ptrdiff_t>(i));
  }
  for (auto& row : kept) {
    CRow* raw = row.release();
    if (!AddSignal(raw)) delete raw;  // cannot happen: the clash test above ran first
  }
  IndexValid = false;
  MarkSignalsChanged();
  Workspace().SetModifiedFlag(true);
  return true;
}

// A missing file entry returns false without setting refusal, while a type without a slot copies
// nothing and returns true.
bool CDataTable::CopyFolder(const std::string& sourceFolder, SignalType type, const std::string& fileName,
                            const std::string& destinationFolder, bool overwrite, std::string* refusal) {
  if (EqualsNoCase(destinationFolder, "ORIGINAL"))
    return Refuse(refusal, "Copying processed items to an ORIGINAL folder is not permitted!");
  if (EqualsNoCase(FolderNameFromFlag(IsProcessedFolderName(sourceFolder), NormalizeFolderName(sourceFolder)),
                   FolderNameFromFlag(IsProcessedFolderName(destinationFolder),
                                      NormalizeFolderName(destinationFolder))))
    return Refuse(refusal, "Source and destination folders are the same!");
  int32_t entryIndex = 0;
  if (!FindFileEntry(fileName, entryIndex)) return false;  // nothing to copy from
  const std::string entryName = FileEntries[static_cast<size_t>(entryIndex)]->FileName;
  const bool destinationProcessed = IsProcessedFolderName(destinationFolder);
  const std::string destinationText = NormalizeFolderName(destinationFolder);
  if (IsStorageSlot(type)) {
    // Only destination rows that share a name with a source row are deleted. With source A, B and
    // destination B, C, overwriting replaces B, adds A and keeps C; without it, B stays as it was
    // and only A is added.
    if (overwrite) {
      // Names are collected first, since deleting inside the loop would change the slot being
      // iterated.
      std::vector<std::string> noted;
      for (const auto& row : *FileEntries[static_cast<size_t>(entryIndex)]->Slot(type)) {
        if (InFolder(*row, sourceFolder) &&
            FindSignal(entryName, row->signalName, type, destinationProcessed, destinationText) != nullptr)
          noted.push_back(row->signalName);
      }
      for (const std::string& name : noted)
        DeleteSignal(name, type, entryName, destinationProcessed, destinationText);
    }
    // Copies are gathered first: adding them reorders the slot.
    std::vector<CRow*> copies;
    // The entry is looked up again by name after the deletions, so the slot reference is taken
    // fresh.
    FindFileEntry(entryName, entryIndex);
    const DataTableFileEntry::RowList& slot = *FileEntries[static_cast<size_t>(entryIndex)]->Slot(type);
    for (size_t i = slot.size(); i-- > 0;) {
      const CRow& row = *slot[i];
      if (!InFolder(row, sourceFolder)) continue;
      if (FindSignal(entryName, row.signalName, type, destinationProcessed, destinationText) != nullptr)
        continue;
      CRow* copy = new CRow(row.fileName, row.signalName, destinationText, row.type, 1);
      copy->signalName = row.signalName;  // a GLOBAL:: prefix in a name is not read again
      copy->fileName = row.fileName;
      copy->CopyAttributes(row);
      copies.push_back(copy);
    }
    for (CRow* copy : copies) {
      // A refused row stays the caller's, so it is freed here.
      if (!AddSignal(copy)) delete copy;
    }
  }
  Workspace().SetModifiedFlag(true);
  return true;
}

bool CDataTable::DeleteFolder(const std::string& folder, SignalType type, const std::string& fileName) {
  int32_t entryIndex = 0;
  if (!FindFileEntry(fileName, entryIndex)) return false;
  if (IsStorageSlot(type)) {
    DataTableFileEntry::RowList& slot = *FileEntries[static_cast<size_t>(entryIndex)]->Slot(type);
    // Goes from the end, so a deletion shifts only rows already checked.
    for (size_t i = slot.size(); i-- > 0;) {
      if (InFolder(*slot[i], folder)) DeleteSignalAt(static_cast<int32_t>(i), entryIndex, type);
    }
  }
  Workspace().SetModifiedFlag(true);
  return true;
}
