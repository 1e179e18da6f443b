// The signal table's part of the workspace file, in both flavours: the table record (row count,
// then per row its identity and signal data record), the samples of a row, the deferred load and
// the normal database file. One reader and one writer serve both flavours through RecordIo.
#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <optional>

#include "core/raw_stream.h"
#include "core/record_io.h"
#include "core/tagged_records.h"
#include "data/data_table.h"
#include "data/marker_components.h"
#include "data/text_fold.h"
#include "data/workspace_services.h"

using kw::data::EqualsNoCase;
using kw::data::Workspace;

namespace {

// Tags of the table's records.
constexpr int32_t kTagBase = 20000522;  // count, type, name lengths and characters, definition
constexpr int32_t kTagProcessed = 20000711;
constexpr int32_t kTagFolder = 20021125;
constexpr int32_t kTagComponents = 20000727;
constexpr int32_t kTagRates = 20050823;
constexpr int32_t kTagDefinitionValue8 = 20000724;
constexpr int32_t kTagDefinitionValue9 = 20030402;  // also the fifth text
constexpr int32_t kTagDefinitionFirstGroup = 20020616;
constexpr int32_t kTagDefinitionSecondGroup = 20040302;
constexpr int32_t kTagDefinitionText7 = 20040629;
constexpr int32_t kTagDefinitionValue5 = 20070404;
constexpr int32_t kTagHistory = 20000718;
constexpr int32_t kTagStepFrames = 20020606;
constexpr int32_t kTagStepScript = 20021204;
constexpr int32_t kTagNormalCount = 20070822;
constexpr int32_t kVersionDefinitionForEveryRow = 20040412;  // older files hold it for every row
constexpr int32_t kVersionDefinitionGroups = 20021030;

// The smallest record: int32 tag, int16 code and a one-byte value.
constexpr uint64_t kSmallestRecord = 7;
// A row identity starts with its type record (tag, code, int32).
constexpr uint64_t kSmallestRow = 10;

// Lookups hand out deferred rows unloaded while a table is read.
class DeferredLoadPause {
 public:
  // The earlier setting is remembered and not assumed to be true, so pauses can be nested. The
  // destructor puts it back on every way out, including an exception thrown while an archive is
  // read.
  explicit DeferredLoadPause(CDataTable& table) : table_(table), previous_(table.LoadDeferredOnLookup) {
    table_.LoadDeferredOnLookup = false;
  }
  ~DeferredLoadPause() { table_.LoadDeferredOnLookup = previous_; }
  // A copy would put the setting back a second time, at the end of its own life.
  DeferredLoadPause(const DeferredLoadPause&) = delete;
  DeferredLoadPause& operator=(const DeferredLoadPause&) = delete;

 private:
  CDataTable& table_;
  bool previous_;
};

// --- Row identity ---

struct RowIdentity {
  SignalType type = 0;
  bool processed = false;
  std::string signalName;
  std::string fileName;
  std::string folder;
};

// The length comes first, then each character as a record of its own. ReadCharacters therefore
// bounds the length by the smallest record size and not by one byte per character.
void WriteCharacters(RecordIo& io, const std::string& text) {
  io.WriteInt(kTagBase, static_cast<int32_t>(text.size()));
  for (char c : text) io.WriteChar(kTagBase, c);
}

// The slot under which the row is filed is written as its type, not the row's own type field.
// ReadIdentity must take the records in exactly this order.
void WriteIdentity(RecordIo& io, const CRow& row, SignalType slot) {
  io.WriteInt(kTagBase, slot);
  io.WriteBool(kTagProcessed, row.processed);
  WriteCharacters(io, row.signalName);
  // GLOBAL is stored as "DEFAULT" for P2D rows only; ReadIdentity turns "DEFAULT" back into
  // "GLOBAL" for a row of any type.
  const bool globalNorm = slot == SignalTypes::P2D && EqualsNoCase(row.fileName, "GLOBAL");
  WriteCharacters(io, globalNorm ? std::string("DEFAULT") : row.fileName);
  io.WriteString(kTagFolder, row.folder);
}

bool ReadCharacters(RecordIo& io, int32_t version, std::string& text) {
  int32_t length = 0;
  if (!io.ReadBoundedCount(version, kTagBase, kSmallestRecord, length)) return false;
  io.ReadChars(version, text, length);
  return !io.Failed();
}

bool ReadIdentity(RecordIo& io, int32_t version, RowIdentity& identity) {
  io.ReadInt(version, kTagBase, identity.type);
  io.ReadBool(version, kTagProcessed, identity.processed);
  if (!ReadCharacters(io, version, identity.signalName) || !ReadCharacters(io, version, identity.fileName))
    return false;
  // Trailing whitespace goes before the comparison with "DEFAULT", so a padded name is recognised
  // too, and later lookups use the bare name.
  size_t end = identity.fileName.size();
  while (end > 0 && kw::data::IsWhitespace(identity.fileName[end - 1])) --end;
  identity.fileName.resize(end);
  if (EqualsNoCase(identity.fileName, "DEFAULT")) identity.fileName = "GLOBAL";
  io.ReadString(version, kTagFolder, identity.folder);
  return !io.Failed();
}

// The table's row for the identity: found (samples emptied, no longer deferred) or newly added.
// Null when the table cannot hold it.
CRow* TakeRow(CDataTable& table, const RowIdentity& identity) {
  if (CRow* row = table.FindSignal(identity.fileName, identity.signalName, identity.type, identity.processed,
                                   identity.folder)) {
    // The old samples must go first: a record with a sample count of 0 leaves the row's samples
    // untouched when read, so stale ones would survive.
    row->samples.clear();
    row->deferred = false;
    return row;
  }
  // A type above the last storage slot has no slot of its own. Such a row becomes a processed
  // TARGET row whose folder is the type's name, so type 107 is filed under the folder
  // "JOINT_ANGLE".
  auto row = identity.type > SignalTypes::LAST_SLOT
                 ? std::make_unique<CRow>(identity.fileName, identity.signalName,
                                          SignalTypeName(identity.type), SignalTypes::TARGET, 1)
                 : std::make_unique<CRow>(identity.fileName, identity.signalName, identity.folder,
                                          identity.type, identity.processed ? 1 : 0);
  // The table owns the row once AddSignal returns true, and only then is the pointer released.
  // When it returns false the row is destroyed here and the caller gets null.
  if (!table.AddSignal(row.get())) return nullptr;
  return row.release();
}

// --- Signal data record ---

std::string BuiltScriptText(const CProcessingStep& step) {
  // Rebuilds the command text of a step from its numbers. The four names are compared exactly,
  // case and blank included; a step with any other name gives an empty text.
  std::string text;
  if (step.name == "Interpolate") {
    AppendFormattedText(text, "Interpolate\n/MAXIMUM_GAP=%d\n/NUM_FIT=%d\n/POLYNOMIAL_ORDER=%d\n;",
                        step.maximumGap, step.numFitPoints, step.polynomialOrder);
  } else if (step.name == "Replace") {
    AppendFormattedText(text, "Replace\n/NUM_FIT=%d\n/POLYNOMIAL_ORDER=%d\n/START_FRAME=%d\n/END_FRAME=%d\n;",
                        step.numFitPoints, step.polynomialOrder, step.startFrame, step.endFrame);
  } else if (step.name == "Lowpass Filter") {
    AppendFormattedText(text, "Lowpass_Filter\n/FREQUENCY_CUTOFF=%f\n/NUM_REFLECTED=%d\n;",
                        static_cast<double>(step.cutoffFrequency), step.reflectedPoints);
  } else if (step.name == "Highpass Filter") {
    AppendFormattedText(text, "Highpass_Filter\n/FREQUENCY_CUTOFF=%f\n/NUM_REFLECTED=%d\n;",
                        static_cast<double>(step.cutoffFrequency), step.reflectedPoints);
  }
  return text;
}

// The order of these records is the file format: ReadDefinition reads them in the same sequence,
// so a field added or moved here has to be added or moved there.
void WriteDefinition(RecordIo& io, const LinkModelSignalDefinition& d) {
  io.WriteInt(kTagBase, d.value0);
  io.WriteString(kTagBase, d.text1);
  io.WriteString(kTagBase, d.text2);
  io.WriteString(kTagBase, d.text3);
  io.WriteInt(kTagDefinitionValue8, d.value8);
  io.WriteInt(kTagDefinitionValue9, d.value9);
  io.WriteString(kTagDefinitionValue9, d.text10);
  for (int32_t v : d.firstGroup) io.WriteInt(kTagDefinitionFirstGroup, v);
  for (int32_t v : d.secondGroup) io.WriteInt(kTagDefinitionSecondGroup, v);
  io.WriteString(kTagDefinitionText7, d.text7);
  io.WriteInt(kTagDefinitionValue5, d.value5);
}

void ReadDefinition(RecordIo& io, int32_t v, LinkModelSignalDefinition& d) {
  io.ReadInt(v, kTagBase, d.value0);
  io.ReadString(v, kTagBase, d.text1);
  io.ReadString(v, kTagBase, d.text2);
  io.ReadString(v, kTagBase, d.text3);
  io.ReadInt(v, kTagDefinitionValue8, d.value8);
  // The fields below are preset before their reads, so a read that leaves its target alone ends in
  // the default and not in what the row held before.
  d.value9 = 0;
  io.ReadInt(v, kTagDefinitionValue9, d.value9);
  d.text10.clear();
  io.ReadString(v, kTagDefinitionValue9, d.text10);
  // The version is compared with a tag here. Files of exactly version 20020616 go on to the groups
  // although they are below 20021030; all others below that limit end their definition at this
  // point.
  if (v != kTagDefinitionFirstGroup && v < kVersionDefinitionGroups) return;
  for (int32_t& value : d.firstGroup) io.ReadInt(v, kTagDefinitionFirstGroup, value);
  // The default is the sequence 0, 1, 2 and not zeros, so it must be set before the loop reads
  // over it.
  d.secondGroup = {0, 1, 2};
  for (int32_t& value : d.secondGroup) io.ReadInt(v, kTagDefinitionSecondGroup, value);
  io.ReadString(v, kTagDefinitionText7, d.text7);
  d.value5 = 0;
  io.ReadInt(v, kTagDefinitionValue5, d.value5);
}

void WriteStep(RecordIo& io, const CProcessingStep& step) {
  io.WriteString(kTagHistory, step.name);
  io.WriteInt(kTagHistory, step.maximumGap);
  io.WriteInt(kTagHistory, step.numFitPoints);
  io.WriteInt(kTagHistory, step.polynomialOrder);
  io.WriteFloat(kTagHistory, step.cutoffFrequency);
  io.WriteInt(kTagHistory, step.reflectedPoints);
  io.WriteFloat(kTagHistory, step.samplingRate);
  io.WriteInt(kTagStepFrames, step.startFrame);
  io.WriteInt(kTagStepFrames, step.endFrame);
  io.WriteString(kTagStepScript, step.scriptText);
}

// Reads in the order of WriteStep. The step starts fresh, so nothing is carried over from the step
// before.
CProcessingStep ReadStep(RecordIo& io, int32_t v) {
  CProcessingStep step;
  io.ReadString(v, kTagHistory, step.name);
  io.ReadInt(v, kTagHistory, step.maximumGap);
  io.ReadInt(v, kTagHistory, step.numFitPoints);
  io.ReadInt(v, kTagHistory, step.polynomialOrder);
  io.ReadFloat(v, kTagHistory, step.cutoffFrequency);
  io.ReadInt(v, kTagHistory, step.reflectedPoints);
  io.ReadFloat(v, kTagHistory, step.samplingRate);
  io.ReadInt(v, kTagStepFrames, step.startFrame);
  io.ReadInt(v, kTagStepFrames, step.endFrame);
  io.ReadString(v, kTagStepScript, step.scriptText);
  // Has to come after all the numbers are read, because the text is built from them. A stored text
  // is kept as it is.
  if (step.scriptText.empty()) step.scriptText = BuiltScriptText(step);
  return step;
}

// Steps over the samples of a row as CRow::Serialize and CRow::SerializeRaw store them (version
// header, count, floats), failing as they do when the bytes left cannot hold the count.
void SkipSamples(RecordIo& io, CRow& row) {
  // The version header is read even though the samples are not wanted: it stands before the count,
  // which would otherwise be read from the wrong bytes.
  if (!io.SerializeVersion(row)) return;
  if (auto* raw = dynamic_cast<RawRecordIo*>(&io)) {
    CRawStream& stream = raw->Stream();
    int32_t count = 0;
    // A count of 250 moves the position on by 1000 bytes. When the count cannot be read, the
    // position is not moved any further.
    if (stream.ReadCount(count, sizeof(float)))
      stream.Seek(static_cast<int32_t>(stream.GetPosition() + static_cast<int64_t>(count) * sizeof(float)));
  } else if (auto* archive = dynamic_cast<ArchiveRecordIo*>(&io)) {
    CArchive& ar = archive->Archive();
    ar.Skip(static_cast<uint64_t>(ArchiveReadCount(ar, sizeof(float))) * sizeof(float));
  }
}

// Handles one signal data record in both directions and for both file flavours; the row's identity
// is not part of it and must be known already. The version is kept in versionHolder, whose
// m_FileVersion then steers the reading. A return before the samples leaves the stream in the
// middle of the record, so callers have to check for failure before they read on.
void SignalData(RecordIo& io, CRow& row, CDataTable& versionHolder) {
  if (!io.SerializeVersion(versionHolder)) return;
  // The type of the row decides whether a definition is written or expected, so it must be set
  // before this call, also when reading.
  const bool definition = row.type == SignalTypes::LINK_MODEL_BASED;
  if (io.IsStoring()) {
    io.WriteInt(kTagComponents, row.componentsUsed);
    io.WriteInt(kTagComponents, row.componentsStored);
    io.WriteFloat(kTagRates, row.rate);
    io.WriteFloat(kTagRates, row.reservedRate);
    io.WriteFloat(kTagRates, row.pointRate);
    if (definition) WriteDefinition(io, row.modelSignalDefinition);
    io.WriteInt(kTagHistory, static_cast<int32_t>(row.history.size()));
    for (const CProcessingStep& step : row.history) WriteStep(io, step);
    io.SerializeItem(row);
    return;
  }
  const int32_t v = versionHolder.m_FileVersion;
  io.ReadInt(v, kTagComponents, row.componentsUsed);
  io.ReadInt(v, kTagComponents, row.componentsStored);
  KeepMarkerComponents(row);  // a workspace saved with a marker's residual and mask as components
  io.ReadFloat(v, kTagRates, row.rate);
  // Both rates below are set to 0 before their reads, so a row that is read over does not keep its
  // earlier rates if the read leaves them alone.
  row.reservedRate = 0.0f;
  io.ReadFloat(v, kTagRates, row.reservedRate);
  row.pointRate = 0.0f;
  io.ReadFloat(v, kTagRates, row.pointRate);
  // Below version 20040412 the definition has to be read for an ANALOG row as well, even if nobody
  // uses it. Left unread, its records would stand where the step count is expected.
  if (v < kVersionDefinitionForEveryRow || definition) ReadDefinition(io, v, row.modelSignalDefinition);
  int32_t steps = 0;
  if (!io.ReadBoundedCount(v, kTagHistory, kSmallestRow, steps, "processing steps of the signal " + row.signalName)) return;
  // The steps are added to the history already in the row, and the loop ends at the first failure
  // instead of running through the full count.
  for (int32_t i = 0; i < steps && !io.Failed(); ++i) row.history.push_back(ReadStep(io, v));
  if (io.Failed()) return;
  // A check only needs to get past the samples to the next row, so they are stepped over without
  // being stored.
  if (versionHolder.CheckOnly) {
    SkipSamples(io, row);
  } else {
    io.SerializeItem(row);
  }
}

// --- Table record ---

bool IsWrittenSlot(SignalType slot) {
  // WriteTable asks this in its counting pass and again in its writing pass; both must leave out
  // the same slots, or the stored count would not match the rows that follow.
  return slot != SignalTypes::KINETIC_KINEMATIC;
}

void WriteTable(RecordIo& io, CDataTable& table) {
  if (!io.SerializeVersion(table)) return;
  // The count stands before the rows in the file, so the table is walked twice. Any condition that
  // leaves out a row has to be the same in both passes.
  int32_t count = 0;
  for (const auto& entry : table.FileEntries)
    for (SignalType slot = SignalTypes::FIRST_SLOT; slot <= SignalTypes::LAST_SLOT; ++slot)
      if (IsWrittenSlot(slot))
        for (const auto& row : *entry->Slot(slot)) count += row->deferred ? 0 : 1;
  io.WriteInt(kTagBase, count);
  if (count == 0) return;
  for (const auto& entry : table.FileEntries) {
    IMotionFileInfo* file = kw::data::FindOpenMotionFile(entry->FileName);
    for (SignalType slot = SignalTypes::FIRST_SLOT; slot <= SignalTypes::LAST_SLOT; ++slot) {
      if (!IsWrittenSlot(slot)) continue;
      for (const auto& row : *entry->Slot(slot)) {
        // This holds for a deferred row even after its data was loaded: LoadDeferredData sets
        // deferredLoaded and does not clear deferred.
        if (row->deferred) continue;
        // The mark is set by the first row really written, so a library file whose rows are all
        // deferred is not marked here.
        if (file != nullptr && file->IsLibraryEntry()) file->SetWrittenWithWorkspace(true);
        WriteIdentity(io, *row, slot);
        // Taken after the identity and before the data, so the offset points at the signal data
        // record. LoadDeferredData expects this kind of position, as it reads no identity.
        row->savedOffset = io.Position();
        SignalData(io, *row, table);
      }
    }
  }
}

// The file name to read a row under, or nothing when the row is to be ignored.
std::optional<std::string> ResolveClash(std::string fileName) {
  IWorkspaceServices& workspace = Workspace();
  WorkspaceClashState& state = workspace.ClashState();
  // Cleared for every row, so a hit for the previous row's file does not count for this one. The
  // action and the suffix stay, which carries one decision through the whole table.
  state.found = false;
  bool clash = false;
  int32_t index = 0;
  if (workspace.FindSortedName(fileName, index)) {
    IMotionFileInfo* file = workspace.GetRegisteredFileAt(index);
    // A name that is registered without a file object counts as a clash, just like one whose file
    // is not a library entry.
    clash = file == nullptr || !file->IsLibraryEntry();
    if (!clash) {
      state.found = true;
      state.foundFile = file;
    }
  } else if (IMotionFileInfo* calibration = workspace.FindCalibrationFileByPath(fileName)) {
    clash = !calibration->IsLibraryEntry();
    state.found = !clash;
  } else if (IMotionFileInfo* same = workspace.FindOpenFileByPath(fileName)) {
    // The same file open under another name: its rows clash as its object will.
    clash = !same->IsLibraryEntry();
  }
  if (!clash) return fileName;
  // The answer to the question below is stored in the action, so one table asks at most once.
  // After that each clashing row is either ignored or renamed without a question.
  if (state.action == WorkspaceClashState::ignore) return std::nullopt;
  if (state.action == WorkspaceClashState::ask) {
    const std::optional<std::string> suffix = workspace.AskClashAction(fileName);
    if (!suffix) {
      state.action = WorkspaceClashState::ignore;
      return std::nullopt;
    }
    state.action = WorkspaceClashState::appendSuffix;
    state.suffix = *suffix;
  }
  // With the suffix "B" the rows of "trial" are read under "trial B". If FindClash returns false
  // for the new name, the row is ignored.
  fileName += " " + state.suffix;
  if (!workspace.FindClash(fileName)) return std::nullopt;
  return fileName;
}

// Reads n rows into the table; clash resolution and saved offsets only for workspace files.
void ReadRows(RecordIo& io, CDataTable& table, int32_t version, int32_t count, bool workspaceFile) {
  for (int32_t i = 0; i < count && !io.Failed(); ++i) {
    RowIdentity identity;
    if (!ReadIdentity(io, version, identity)) return;
    std::optional<std::string> fileName = identity.fileName;
    // Rows of a normal database keep the file name they were stored with; no question is asked and
    // the clash state is not touched.
    if (workspaceFile) fileName = ResolveClash(identity.fileName);
    CRow* row = nullptr;
    std::unique_ptr<CRow> scratch;
    if (fileName) {
      identity.fileName = *fileName;
      row = TakeRow(table, identity);
    }
    // The scratch row is there to take in the data record. The bytes have to be consumed even when
    // nobody wants them, because the next row's identity starts right behind them. The row is
    // destroyed at the end of this pass.
    if (row == nullptr) {  // ignored, or an identity the table cannot hold: read and drop
      scratch =
          std::make_unique<CRow>(fileName ? identity.fileName : std::string("Ignore File !!!!"),
                                 identity.signalName, identity.folder, identity.type, identity.processed);
      row = scratch.get();
    }
    // Same position as in WriteTable, between identity and data, so an offset means the same after
    // loading as after saving.
    if (workspaceFile) row->savedOffset = io.Position();
    SignalData(io, *row, table);
  }
}

void ReadTable(RecordIo& io, CDataTable& table) {
  // Lookups made by TakeRow would otherwise load a deferred row's samples just before they are
  // cleared.
  DeferredLoadPause pause(table);
  if (!io.SerializeVersion(table)) return;
  int32_t count = 0;
  if (!io.ReadBoundedCount(table.m_FileVersion, kTagBase, kSmallestRow, count, "signals of the data table")) return;
  ReadRows(io, table, table.m_FileVersion, count, true);
}

}  // namespace

// --- CRow samples ---

void CRow::Serialize(CArchive& ar) {
  SerializeVersion(m_FileVersion, ar);
  static_assert(std::endian::native == std::endian::little, "samples are stored little-endian");
  if (ar.IsStoring()) {
    ar << static_cast<int32_t>(samples.size());
    // An empty vector may have a null data pointer, so nothing is written beyond the count.
    if (!samples.empty()) ar.Write(samples.data(), samples.size() * sizeof(float));
    return;
  }
  const int32_t count = ArchiveReadCount(ar, sizeof(float));
  if (count == 0) return;
  // The samples are read into a separate vector and moved over at the end, so an exception from
  // the read leaves the row's earlier samples whole.
  std::vector<float> values(static_cast<size_t>(count));
  ar.ReadExact(values.data(), values.size() * sizeof(float));
  samples = std::move(values);
}

// The result is true on every path, also when the count or the floats cannot be read. Whether
// reading worked has to be asked of the stream, as ReadDeferredRaw does with Failed.
bool CRow::SerializeRaw(CRawStream& stream) {
  SerializeVersionRaw(m_FileVersion, stream);
  if (stream.IsStoring()) {
    stream.WriteInt(static_cast<int32_t>(samples.size()));
    stream.WriteFloats(samples.data(), samples.size());
    return true;
  }
  int32_t count = 0;
  if (!stream.ReadCount(count, sizeof(float)) || count == 0) return true;
  std::vector<float> values;
  if (!stream.ReadFloats(values, static_cast<size_t>(count))) return true;  // the row keeps its samples
  samples = std::move(values);
  return true;
}

// --- CDataTable ---

void CDataTable::SerializeTable(CArchive& ar) {
  ArchiveRecordIo io(ar);
  if (ar.IsStoring())
    WriteTable(io, *this);
  else
    ReadTable(io, *this);
}

void CDataTable::SerializeTableRaw(CRawStream& stream) {
  RawRecordIo io(stream);
  if (stream.IsStoring())
    WriteTable(io, *this);
  else
    ReadTable(io, *this);
}

// Reads or writes a single data record at the archive's current position. When reading, the
// version found is left in versionHolder, so a caller that needs the old one must save it first.
void CDataTable::SerializeSignal(CArchive& ar, CRow& row, CDataTable& versionHolder) {
  ArchiveRecordIo io(ar);
  SignalData(io, row, versionHolder);
}

void CDataTable::SerializeSignalRaw(CDataTable& versionHolder, CRawStream& stream, CRow& row) {
  RawRecordIo io(stream);
  SignalData(io, row, versionHolder);
}

// Writes or reads the rows of one type that belong to the file name "GLOBAL". The folder name and
// the type select rows only when storing; loading takes whatever the file holds.
void CDataTable::SerializeNormalData(const std::string& folderName, CArchive& ar, SignalType type) {
  ArchiveRecordIo io(ar);
  if (ar.IsStoring()) {
    int32_t entryIndex = 0;
    // Without a GLOBAL entry the slot stays null and the file gets a count of 0, which reads back
    // as an empty list.
    const DataTableFileEntry::RowList* slot = FindFileEntry("GLOBAL", entryIndex)
                                                  ? FileEntries[static_cast<size_t>(entryIndex)]->Slot(type)
                                                  : nullptr;
    // The version is a bare number ahead of the first record, and loading picks it up the same way
    // before any tagged read.
    ar << kw::kCurrentFileVersion;
    // The rows are gathered first because their number is written before them. The folder is
    // compared in its shown form: a processed row with an empty folder matches "PROCESSED", and an
    // unprocessed one matches only "ORIGINAL".
    std::vector<CRow*> rows;
    if (slot != nullptr)
      for (const auto& row : *slot)
        if (EqualsNoCase(FolderNameFromFlag(row->processed, row->folder), folderName))
          rows.push_back(row.get());
    io.WriteInt(kTagNormalCount, static_cast<int32_t>(rows.size()));
    for (CRow* row : rows) {
      WriteIdentity(io, *row, type);
      SignalData(io, *row, *this);
    }
    return;
  }
  DeferredLoadPause pause(*this);
  int32_t stored = 0;
  ar >> stored;
  // The remapped version goes to the table and to the archive's document, so both agree before the
  // rows are read.
  m_FileVersion = kw::RemapFileVersion(stored);
  if (auto* document = dynamic_cast<KWSerializeDocument*>(ar.m_pDocument))
    document->m_FileVersion = m_FileVersion;
  int32_t count = 0;
  if (!io.ReadBoundedCount(m_FileVersion, kTagNormalCount, kSmallestRow, count, "signals of the normal data")) return;
  ReadRows(io, *this, m_FileVersion, count, false);
}

// --- Deferred load ---

namespace {

// Reads the signal data record at the file's position into the row, archive flavour.
bool ReadDeferredArchive(CDiskFile& file, int32_t version, CRow& row, CDataTable& table) {
  KWSerializeDocument document;  // carries the file's version for this archive only
  document.m_FileVersion = version;
  try {
    // The archive goes on from the file's current position, so the caller must have moved the file
    // to the record first.
    CArchive ar(&file, CArchive::load, &document);
    CDataTable::SerializeSignal(ar, row, table);
  } catch (const CArchiveException&) {
    // The exception ends here and becomes a false result, so a broken record is reported in the
    // same way as in the raw flavour.
    return false;
  }
  return true;
}

// The same for a raw-flavour file, opened at the position.
bool ReadDeferredRaw(const std::string& path, int32_t offset, int32_t version, CRow& row, CDataTable& table) {
  KWSerializeDocument owner;
  CRawStream stream;
  stream.Open(path, CRawStream::modeRead);
  // Reading starts in the middle of the file, past its header, so the stream is told the version
  // that the caller took from there.
  stream.SetHeaderRead(&owner, version);
  if (!stream.Seek(offset)) return false;
  CDataTable::SerializeSignalRaw(table, stream, row);
  return !stream.Failed();
}

}  // namespace

bool CRow::LoadDeferredData(CDataTable& table) {
  // A row is loaded successfully at most once, and a refusal is final. The failures before the
  // header is read do not set deferredRefused, so a later call may try again when the file has
  // become available.
  if (!deferred || deferredLoaded || deferredRefused) return false;
  IWorkspaceServices& workspace = Workspace();
  if (!workspace.MayReadLibraryWorkspace(workspacePath)) return false;
  CDiskFile file;
  if (!file.Open(workspacePath, CDiskFile::modeRead)) return false;
  char magic[kw::kMagicLength] = {};
  int32_t stored = 0;
  // A file that is no workspace, or a record outside it, cannot be read later either.
  auto refuse = [this] {
    deferredRefused = true;
    return false;
  };
  if (file.Read(magic, sizeof magic) != sizeof magic || file.Read(&stored, sizeof stored) != sizeof stored)
    return refuse();
  const std::string_view kind(magic, sizeof magic);
  const bool raw = kind == kw::kRawMagic;
  if (!raw && kind != kw::kArchiveMagic) return refuse();
  // The record must start past the header and inside the file.
  const uint64_t headerEnd = kw::kMagicLength + sizeof stored;
  // The signed comparison comes first and catches negative offsets, so the conversion to an
  // unsigned number after it cannot turn one into a huge position. An offset equal to the file
  // length is refused too, as no byte is left to read.
  if (deferredOffset < static_cast<int32_t>(headerEnd) ||
      static_cast<uint64_t>(deferredOffset) >= file.GetLength() ||
      !file.Seek(static_cast<uint64_t>(deferredOffset)))
    return refuse();
  // The record is read into a copy, kept only when whole; the table's (and the workspace
  // document's) file version stays as it is.
  const int32_t version = kw::RemapFileVersion(stored);
  const int32_t tableVersion = table.m_FileVersion;
  CRow loaded(*this);
  const bool read = raw ? ReadDeferredRaw(workspacePath, deferredOffset, version, loaded, table)
                        : ReadDeferredArchive(file, version, loaded, table);
  // Reading the record put the file's version into the table. It is put back before any of the
  // returns below, so a failed load does not change it either.
  table.m_FileVersion = tableVersion;
  // A workspace replaced while the record was read may have given another file's bytes.
  if (!workspace.MayReadLibraryWorkspace(workspacePath)) return false;
  // Comes after the second permission check, so a file replaced during the read does not mark the
  // row as refused for good.
  if (!read) return refuse();
  loaded.rate = rate;  // the rate known before the load wins over the stored one
  // Set on the copy, so the flag and the samples reach the row together in the one assignment that
  // follows; until then the row is unchanged.
  loaded.deferredLoaded = true;
  *this = std::move(loaded);
  return true;
}
