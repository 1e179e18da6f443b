// The workspace signal table (CDataTable): one DataTableFileEntry per motion file (and GLOBAL),
// each with the rows of the type slots 1 to 26 kept sorted for binary search.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/persistent_object.h"
#include "data/row.h"
#include "data/signal_types.h"

class DataTableFileEntry {
 public:
  explicit DataTableFileEntry(std::string fileName);
  ~DataTableFileEntry() = default;
  DataTableFileEntry(const DataTableFileEntry&) = delete;
  DataTableFileEntry& operator=(const DataTableFileEntry&) = delete;

  using RowList = std::vector<std::unique_ptr<CRow>>;
  // The rows of a slot, or null for a type that is not a storage slot.
  RowList* Slot(SignalType type);
  const RowList* Slot(SignalType type) const;

  // Index = type id; index 0 is unused.
  std::array<RowList, SignalTypes::LAST_SLOT + 1> TypeSlots;
  std::string FileName;
  // Per slot and row position, where in the same slot the lookup that came after a find of that row
  // found its own the last time (−1 none; a list may be shorter than its slot): see
  // CDataTable::LastFoundAny.
  std::array<std::vector<int32_t>, SignalTypes::LAST_SLOT + 1> FollowHints;
};

// The order of rows within a slot: processed flag, then name, then folder (lower-case folding).
int CompareRowIdentity(const CRow& a, const CRow& b);

// Created by class name ("CDataTable", schema 1); written and read through SerializeTable and
// SerializeTableRaw, not through its Serialize slot.
class CDataTable : public KWObject, public KWSerializeObject {
  KW_DECLARE_DYNCREATE(CDataTable);

 public:
  CDataTable();
  ~CDataTable() override;
  CDataTable(const CDataTable&) = delete;
  CDataTable& operator=(const CDataTable&) = delete;

  // --- File entries ---
  // True with the entry's index, or false with its insertion point.
  bool FindFileEntry(const std::string& fileName, int32_t& index);
  void AddFileEntry(const std::string& fileName);
  // Renames the entry and its rows' file names; when an entry named newName exists already,
  // the rows are merged into it (rows whose identity clashes stay in the old entry).
  void RenameFileEntry(const std::string& oldName, const std::string& newName);

  // --- Rows ---
  // Takes the row and returns true, or refuses a duplicate identity or a type without a slot
  // (returns false; the row stays the caller's).
  bool AddSignal(CRow* row);
  // Adds the rows in the table's own order (stable for equal identities, so the first of them is
  // taken). Rows the table takes leave the list, refused ones stay in it. Rows of one file and
  // type go into their slot at once (merged with the rows it holds).
  void AddSignals(std::vector<std::unique_ptr<CRow>>& rows);
  CRow* GetSignalAt(int32_t entryIndex, SignalType type, int32_t rowIndex);
  CRow* FindSignalInFile(int32_t entryIndex, SignalType type, const std::string& signalName, bool processed,
                         const std::string& folder);
  CRow* FindSignal(const std::string& fileName, const std::string& signalName, SignalType type,
                   bool processed, const std::string& folder);
  float GetSignalSample(const std::string& fileName, const std::string& signalName, SignalType type,
                        bool processed, const std::string& folder, int32_t frame, int32_t subFramesPerFrame,
                        int32_t subFrame, int32_t component, CRow*& row);
  // Leaves the row unchanged when a different row of the new identity exists, or when the new name
  // begins "GLOBAL::" and the row is not one of GLOBAL (a GLOBAL row takes the name after the
  // prefix); false then.
  bool RenameSignal(const std::string& newName, CRow* row);
  // Leaves the row in place when the new type has no slot or holds its identity already.
  void MoveSignalToType(CRow* row, SignalType newType);
  void DeleteSignalAt(int32_t rowIndex, int32_t entryIndex, SignalType type);
  void DeleteSignal(const std::string& signalName, SignalType type, const std::string& fileName,
                    bool processed, const std::string& folder);
  void DeleteTypeInFile(const std::string& fileName, SignalType type);
  // Removes the signal from GLOBAL when selected, from the selected C3D files and, with
  // includeModels, from the entries of their assigned models; true when a row went.
  bool RemoveSignalFromSelection(const std::string& signalName, SignalType type, bool processed,
                                 const std::string& folder, bool includeModels = true);

  // --- Folders ---
  bool RenameFolder(const std::string& oldFolder, const std::string& newFolder, const std::string& fileName,
                    SignalType type);
  // Refuses a destination ORIGINAL and a destination that names the source folder (compared as
  // displayed, ignoring case) with false and, when refusal is given, the reason; never asks.
  bool CopyFolder(const std::string& sourceFolder, SignalType type, const std::string& fileName,
                  const std::string& destinationFolder, bool overwrite, std::string* refusal = nullptr);
  bool DeleteFolder(const std::string& folder, SignalType type, const std::string& fileName);

  // --- Signal index ---
  void BuildSignalIndex();

  // --- Persistence ---
  void Serialize(CArchive&) override {}
  // The table record: row count, then per row its identity and signal data record.
  void SerializeTable(CArchive& ar);
  void SerializeTableRaw(CRawStream& stream);
  // The signal data record of one row, judged by the version of the table given.
  static void SerializeSignal(CArchive& ar, CRow& row, CDataTable& versionHolder);
  static void SerializeSignalRaw(CDataTable& versionHolder, CRawStream& stream, CRow& row);
  // The normal database file (".knd"): the rows of one folder of one slot of GLOBAL.
  void SerializeNormalData(const std::string& folder, CArchive& ar, SignalType type);

  // --- Fields ---
  std::string TimeSignalName = "TIME";
  std::string AnalogTimeSignalName = "ANALOGTIME";
  std::vector<std::string> IndexTypeNames;
  std::vector<int32_t> IndexTypeIds;
  std::vector<std::vector<std::string>> IndexFolders;  // by type id 0 … 26
  std::vector<std::vector<std::vector<std::string>>>
      IndexSignalNames;  // by type id, parallel to IndexFolders
  bool IndexValid = false;
  // Counts the changes of the table's signals: every row added, deleted, renamed or moved (which
  // also makes the index stale), and every change of samples in place that its maker reports
  // (MarkSignalsChanged; each pipeline command does after it ran). What is drawn from the signals
  // keeps the count it was drawn for and takes them again when it differs.
  uint64_t ChangeCount = 0;
  void MarkSignalsChanged() { ++ChangeCount; }
  // Whether a change of the table's rows modifies the workspace: false for a table that is no
  // part of it (the live frames' signals, which nothing saves).
  bool partOfWorkspace = true;
  // The workspace told it was modified, when the table is part of it.
  void MarkWorkspaceModified() const;
  int32_t LastEntryIndex = -1;
  // Where lookups found their rows, tried before the binary search: per processed flag the row found
  // last (the next lookup tries the positions after and at it, so a walk over the rows in table order
  // needs one comparison each), and the last find of either flag, whose position in its slot's
  // FollowHints names where the lookup after it found its row the time before (so a walk that
  // alternates between sources and results named unlike them finds each at once when repeated). A
  // position is taken only when the row there has the identity looked for (a full comparison), so
  // rows added, removed, renamed or moved since only cost the search.
  struct LookupHint {
    const void* slot = nullptr;
    int32_t position = -1;
  };
  LookupHint LastFound[2];
  LookupHint LastFoundAny;
  int32_t UseProcessedTargets = 1;
  int32_t UseProcessedAnalogs = 0;
  int32_t UseProcessedForces = 0;
  int32_t ResultsWindowMode = 1;
  int32_t ModelResultsWindowMode = 1;
  std::vector<std::unique_ptr<DataTableFileEntry>> FileEntries;

  // When false, lookups hand out deferred rows without loading them (used while a table is read).
  bool LoadDeferredOnLookup = true;
  // A table that only checks a file: the rows read into it step over their samples (each count
  // still checked against the bytes left) instead of holding a copy of them.
  bool CheckOnly = false;

 private:
  CRow* LoadIfDeferred(CRow* row);
  // FindSignalInFile on views of the name and folder word.
  CRow* FindInEntry(int32_t entryIndex, SignalType type, std::string_view signalName, bool processed,
                    std::string_view folder);
  // The position of this very row in its slot, or −1.
  int32_t FindRowPosition(const DataTableFileEntry& entry, const CRow& row) const;
};

// The process-wide signal table (null until the document creates it).
extern CDataTable* g_pDataTable;

// Whether a signal name begins "GLOBAL::" (any case, after any blanks, as a row trims its name):
// it names a row of the GLOBAL entry.
bool HasGlobalPrefix(std::string_view name);
// The name of the GLOBAL row such a name addresses: the text after the prefix, trimmed. A name
// without the prefix is returned as it is.
std::string_view WithoutGlobalPrefix(std::string_view name);
// The reason a motion file's event label cannot take the name, or empty when it can: a "GLOBAL::"
// name (any case) is GLOBAL's label, which holds no event of the file, so a label renamed, copied,
// made or read in by that name for the file would lose its events or be made out of reach of the
// name. Every maker of a file's label (the event commands, the live labels, the readers) asks it.
std::string GlobalEventNameRefusal(const std::string& fileName, const std::string& eventName);

// The rows of a file's slot of a type, in slot order; none for a null table, a file without an
// entry or a type without a slot.
std::vector<CRow*> FileRows(CDataTable* table, const std::string& fileName, SignalType type);
// The names of the EVENT_LABEL rows of every entry (each motion file and GLOBAL), in table order,
// each name once (exact comparison); none for a null table.
std::vector<std::string> TableEventNames(const CDataTable* table);
