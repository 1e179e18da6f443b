#include "workspace/document/workspace_library.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <system_error>

#include "core/paths.h"
#include "core/raw_stream.h"
#include "core/record_io.h"
#include "core/safe_write.h"
#include "core/settings.h"
#include "core/strings.h"
#include "core/tagged_records.h"
#include "core/scoped_value.h"
#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "pipeline/command_properties.h"
#include "pipeline/parameter_commands.h"
#include "platform/archive.h"
#include "platform/files_read.h"
#include "platform/runtime_class.h"
#include "platform/scripted_user_interface.h"
#include "platform/user_interface.h"
#include "workspace/document/brevant_doc.h"
#include "workspace/document/document_globals.h"
#include "workspace/document/kestrova_doc.h"
#include "workspace/document/recalc_script.h"
#include "workspace/object_list.h"
#include "workspace/object_records.h"
#include "workspace/open_close.h"
#include "workspace/workspace_model.h"

namespace fs = std::filesystem;
using kw::document::ShowDocumentMessage;
using kw::pipeline::EqualsNoCase;

namespace {
// The kind indexes are read as: a workspace's save writes its own back.
constexpr const char* kWorkspaceIndexKind = "workspace index";
constexpr uint64_t kStringRecordBytes = 7;   // tag, code, one-byte length
constexpr uint64_t kNumberRecordBytes = 10;  // tag, code, 32-bit value
constexpr size_t kParameterBlockBytes = 512;
// The most time-row samples an indexed file may ask for when its workspace file is missing.
constexpr double kMaximumIndexedSamples = 16.0 * 1024 * 1024;

// A file the run has read as another kind than an index stands at indexPath (a signal text imported
// under that name): no save replaces or removes it.
bool ReadAsAnotherFile(const std::string& indexPath) {
  const std::vector<std::string> kinds = kw::platform::FileReadKinds(indexPath);
  return std::any_of(kinds.begin(), kinds.end(), [](const std::string& kind) { return kind != kWorkspaceIndexKind; }) &&
         kw::platform::FileReadAt(indexPath, indexPath).empty();
}

// What stands at the index's name of a workspace that gets no index (too large for one) is removed
// as an index of another state of it; a link there, or a file the run has read as another kind, is
// no index of its own and stays.
void RemoveStaleIndex(const std::string& indexPath) {
  std::error_code error;
  if (fs::is_symlink(fs::symlink_status(indexPath, error)) || ReadAsAnotherFile(indexPath)) return;
  fs::remove(indexPath, error);
}

bool HasSuffixNoCase(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() && EqualsNoCase(text.substr(text.size() - suffix.size()), suffix);
}

// The text without its leading prefix; the text itself when it does not start with prefix.
std::string WithoutLeading(const std::string& text, const std::string& prefix) {
  return !prefix.empty() && text.starts_with(prefix) ? text.substr(prefix.size()) : text;
}

// The workspace an index belongs to: the index path without its last ".kwx" (any case), the path
// itself for a file not named so. The folders on the way keep their names.
std::string WorkspaceOfIndex(const std::string& indexPath) {
  return HasSuffixNoCase(indexPath, ".kwx") ? indexPath.substr(0, indexPath.size() - 4) : indexPath;
}

std::string StampText(const kw::core::FileStamp& stamp) {
  return FormatStdString("size=%llu hash=%016llx inode=%llu modified=%lld", static_cast<unsigned long long>(stamp.size),
                         static_cast<unsigned long long>(stamp.hash), static_cast<unsigned long long>(stamp.inode),
                         static_cast<long long>(stamp.modifiedNs));
}

std::optional<kw::core::FileStamp> ParseStamp(const std::string& text) {
  unsigned long long size = 0, hash = 0, inode = 0;
  long long modified = 0;
  char end = 0;
  // not the number rule: the stamp the program wrote
  if (std::sscanf(text.c_str(), "size=%llu hash=%llx inode=%llu modified=%lld%c", &size, &hash, &inode, &modified,
                  &end) != 4)
    return std::nullopt;
  return kw::core::FileStamp{size, hash, inode, modified};
}

void WriteIndexRecords(RecordIo& io, const WorkspaceIndex& index) {
  if (index.stamp) io.WriteString(kIndexStampTag, StampText(*index.stamp));
  for (const IndexedSignal& s : index.signals) {
    io.WriteInt(kIndexTag, 1);
    io.WriteLong(kIndexTag, s.position);
    io.WriteString(kIndexTag, s.fileName);
    io.WriteInt(kIndexTag, s.type);
    io.WriteString(kIndexTag, s.folder);
    io.WriteString(kIndexTag, s.name);
    io.WriteFloat(kIndexTag, s.rate);
  }
  for (const IndexedMotionFile& f : index.files) {
    io.WriteInt(kIndexTag, 2);
    io.WriteLong(kIndexTag, f.position);
    io.WriteString(kIndexTag, f.name);
    io.WriteLong(kIndexTag, f.frames);
    io.WriteFloat(kIndexTag, f.pointRate);
    io.WriteFloat(kIndexTag, f.analogRate);
    io.WriteBool(kIndexTag, f.calibration);
    io.WriteShort(kIndexTag, f.parameterBlocks);
    io.WriteLong(kIndexTag, f.parameterPosition);
    io.WriteInt(kIndexTag, static_cast<int32_t>(f.parameters.size()));
    for (const auto& [key, value] : f.parameters) {
      const size_t split = key.find("::");
      io.WriteString(kIndexTag, split == std::string::npos ? key : key.substr(split + 2));
      io.WriteString(kIndexTag, split == std::string::npos ? std::string() : key.substr(0, split));
      io.WriteLong(kIndexTag, value);
    }
    io.WriteInt(kIndexTag, static_cast<int32_t>(f.tags.size()));
    for (const std::string& tag : f.tags) io.WriteString(kIndexTag, tag);
  }
  io.WriteInt(kIndexTag, kIndexEndKind);
}

bool ReadSignalEntry(RecordIo& io, int32_t version, IndexedSignal& s) {
  io.ReadString(version, kIndexTag, s.fileName);
  io.ReadInt(version, kIndexTag, s.type);
  io.ReadString(version, kIndexTag, s.folder);
  io.ReadString(version, kIndexTag, s.name);
  io.ReadFloat(version, kIndexTag, s.rate);
  return !io.Failed();
}

bool ReadFileEntry(RecordIo& io, int32_t version, IndexedMotionFile& f) {
  io.ReadString(version, kIndexTag, f.name);
  io.ReadLong(version, kIndexTag, f.frames);
  io.ReadFloat(version, kIndexTag, f.pointRate);
  io.ReadFloat(version, kIndexTag, f.analogRate);
  io.ReadBool(version, kIndexTag, f.calibration);
  io.ReadShort(version, kIndexTag, f.parameterBlocks);
  io.ReadLong(version, kIndexTag, f.parameterPosition);
  int32_t count = 0;
  io.ReadInt(version, kIndexTag, count);
  if (io.Failed() || !io.HoldsCount("C3D parameters of " + f.name, count, 2 * kStringRecordBytes + kNumberRecordBytes)) return false;
  for (int32_t i = 0; i < count && !io.Failed(); ++i) {
    std::string name;
    std::string group;
    int32_t value = 0;
    io.ReadString(version, kIndexTag, name);
    io.ReadString(version, kIndexTag, group);
    io.ReadLong(version, kIndexTag, value);
    f.parameters[group + "::" + name] = value;
  }
  int32_t tags = 0;
  io.ReadInt(version, kIndexTag, tags);
  if (io.Failed() || !io.HoldsCount("tags of " + f.name, tags, kStringRecordBytes)) return false;
  for (int32_t i = 0; i < tags && !io.Failed(); ++i) {
    std::string tag;
    io.ReadString(version, kIndexTag, tag);
    f.tags.push_back(tag);
  }
  return !io.Failed();
}

void ReadIndexRecords(RecordIo& io, WorkspaceIndex& index) {
  const int32_t version = index.version;
  if (version < kIndexTag) return;
  int32_t tag = 0;
  int16_t type = 0;
  if (version >= kIndexStampTag && io.PeekRecordHead(tag, type) && tag == kIndexStampTag && type == kw::kRecordString) {
    std::string text;
    if (io.ReadString(version, kIndexStampTag, text)) index.stamp = ParseStamp(text);
  }
  while (!io.Failed() && io.BytesLeft() > 0) {
    const uint64_t before = io.BytesLeft();
    int32_t kind = kIndexEndKind;
    if (!io.ReadInt(version, kIndexTag, kind) || kind == kIndexEndKind) return;
    int32_t position = 0;
    io.ReadLong(version, kIndexTag, position);
    if (kind == 1) {
      IndexedSignal s;
      s.position = position;
      if (!ReadSignalEntry(io, version, s)) return;
      index.signals.push_back(std::move(s));
    } else if (kind == 2) {
      IndexedMotionFile f;
      f.position = position;
      if (!ReadFileEntry(io, version, f)) return;
      index.files.push_back(std::move(f));
    } else {
      return;  // an entry of an unknown kind: its layout cannot be passed over
    }
    if (io.BytesLeft() >= before) return;
  }
}

ZIdCapDataFile* NewLibraryFile() {
  if (const CRuntimeClass* c3d = kw::workspace::ItemClass(kw::workspace::kC3DFile)) {
    std::unique_ptr<CObject> object(c3d->CreateObject());
    if (auto* file = dynamic_cast<ZIdCapDataFile*>(object.get())) {
      (void)object.release();
      return file;
    }
  }
  return new ZIdCapDataFile;
}

CRow* TimeRow(CDataTable& table, const std::string& file, const std::string& name) {
  CRow* row = table.FindSignal(file, name, SignalTypes::FRAME_NUMBERS, false, "");
  if (row != nullptr) return row;
  auto created = std::make_unique<CRow>(file, name, "", SignalTypes::FRAME_NUMBERS, 0);
  CRow* raw = created.get();
  if (!table.AddSignal(raw)) return nullptr;
  (void)created.release();
  return raw;
}

// Writes the index under a temporary beside workspacePath + ".kwx" (the raw flavour for ".kwz").
kw::core::PreparedWrite PrepareIndexFile(const std::string& workspacePath, const WorkspaceIndex& index);

// FRAMES, TIME and ANALOGTIME of an indexed file, built from its rates alone.
void BuildTimeRows(ZIdCapDataFile& file, const IndexedMotionFile& entry) {
  CDataTable* table = g_pDataTable;
  if (table == nullptr) return;
  float p = entry.pointRate;
  float analog = entry.analogRate;
  if (p == 0.0f) p = analog;
  if (p == 0.0f) {
    p = 1.0f;
    analog = 1.0f;
  }
  const float r = entry.pointRate != 0.0f ? entry.analogRate / entry.pointRate : 1.0f;
  file.m_AnalogSamplesPerFrame = static_cast<uint16_t>(std::clamp(r, 0.0f, 65535.0f));
  const int32_t frames = std::max(entry.frames, 0);
  auto fill = [&](CRow* row, float rate) {
    if (row == nullptr) return;
    row->componentsStored = 1;
    row->componentsUsed = 1;
    row->rate = rate;
    row->pointRate = p;
    row->samples.clear();
  };
  CRow* frameRow = TimeRow(*table, file.GetFileName(), "FRAMES");
  fill(frameRow, p);
  CRow* timeRow = TimeRow(*table, file.GetFileName(), table->TimeSignalName);
  fill(timeRow, p);
  for (int32_t i = 1; i <= frames; ++i) {
    if (frameRow != nullptr) frameRow->samples.push_back(static_cast<float>(i));
    if (timeRow != nullptr) timeRow->samples.push_back(static_cast<float>(i - 1) / p);
  }
  CRow* analogRow = TimeRow(*table, file.GetFileName(), table->AnalogTimeSignalName);
  fill(analogRow, analog);
  if (analogRow == nullptr || !(r > 0.0f) || r > 1.0e6f) return;
  std::vector<float>& values = analogRow->samples;
  values.assign(static_cast<size_t>(std::max(0.0, static_cast<double>(frames) * analog / p)), 0.0f);
  for (int32_t k = 0; k < frames; ++k) {
    for (int32_t j = 0; static_cast<float>(j) < r; ++j) {
      const auto at = static_cast<size_t>(r * static_cast<float>(k) + static_cast<float>(j));
      if (at >= values.size()) values.resize(at + 1, 0.0f);
      values[at] = static_cast<float>(k) / p + static_cast<float>(j) / (r * p);
    }
  }
}

void SetIndexedState(ZIdCapDataFile& file, const IndexedMotionFile& entry, const std::string& workspacePath) {
  file.m_DataLoaded = false;
  file.m_RawDataLoaded = false;
  file.m_FromWorkspaceLibrary = true;
  file.m_WrittenWithWorkspace = false;
  file.m_LibraryState = 0;
  if (auto* c3d = dynamic_cast<C3DFile*>(&file)) c3d->m_ReferenceFlag = false;
  file.m_StoredRecordPosition = entry.position;
  file.m_LibraryWorkspacePath = workspacePath;
  file.m_FrameCount = entry.frames;
  file.m_PointRate = entry.pointRate;
  file.m_AnalogRate = entry.analogRate;
  SetCalibrationFileFlag(&file, entry.calibration);
}

void ShowLibraryMessage(const std::string& text) { ShowDocumentMessage(text, kw::platform::MB_ICONEXCLAMATION); }

bool IsRawWorkspaceFile(const std::string& path) { return HasSuffixNoCase(path, ".kwz"); }

// Where the file's object began when the workspace was last read or written.
int32_t WrittenPosition(const ZIdCapDataFile& file) {
  if (const auto* c3d = dynamic_cast<const C3DFile*>(&file)) return c3d->m_WorkspacePosition;
  return file.m_StoredRecordPosition;
}

// True for a file stored as a reference to a library file.
bool IsReference(const ZIdCapDataFile& file) {
  if (const auto* c3d = dynamic_cast<const C3DFile*>(&file)) return c3d->m_ReferenceFlag;
  return file.m_LibraryState == kLibraryReferenceState;
}
}  // namespace

// ============================== Index records ==============================

void SerializeIndexRecords(RecordIo& io, WorkspaceIndex& index) {
  if (io.IsStoring()) {
    WriteIndexRecords(io, index);
  } else {
    ReadIndexRecords(io, index);
  }
}

WorkspaceIndex BuildWorkspaceIndex() {
  WorkspaceIndex index;
  index.version = kw::kCurrentFileVersion;
  CDataTable* table = g_pDataTable;
  CWorkspaceFileList* files = g_pWorkspaceFileList;
  if (table == nullptr || files == nullptr) return index;
  for (const auto& entry : table->FileEntries) {
    const bool registered = files->FindFileNoLoad(entry->FileName) != nullptr;
    if (!registered && entry->FileName != "GLOBAL") continue;
    for (SignalType type = SignalTypes::FIRST_SLOT; type <= SignalTypes::LAST_SLOT; ++type) {
      if (type == SignalTypes::KINETIC_KINEMATIC) continue;
      const DataTableFileEntry::RowList* slot = entry->Slot(type);
      if (slot == nullptr) continue;
      for (const auto& row : *slot) {
        if (!row || (row->deferred && !row->deferredLoaded) || row->savedOffset == 0) continue;
        if (row->type == SignalTypes::FRAME_NUMBERS) continue;
        index.signals.push_back({row->savedOffset, row->fileName, row->type,
                                 FolderNameFromFlag(row->processed, row->folder), row->signalName, row->rate});
      }
    }
  }
  for (int32_t i = 0; i < files->GetRegisteredFileCount(); ++i) {
    ZIdCapDataFile* file = files->GetRegisteredFileAt(i);
    if (file == nullptr || (file->m_FromWorkspaceLibrary && !file->m_WrittenWithWorkspace)) continue;
    const bool bare = file->m_FromWorkspaceLibrary || IsReference(*file);
    IndexedMotionFile f;
    f.position = WrittenPosition(*file);
    f.name = file->GetFileName();
    f.frames = file->m_FrameCount;
    f.pointRate = file->GetPointRate();
    f.analogRate = file->GetAnalogRate();
    f.calibration = IsCalibrationFile(file);
    if (!bare) {
      f.parameterBlocks = file->m_ParameterBlockCount;
      f.parameterPosition = file->m_ParameterRecordsPosition;
      for (const auto& [key, value] : file->m_SignalNameMap) f.parameters[key] = static_cast<int32_t>(value);
    }
    f.tags = file->m_Tags;
    index.files.push_back(std::move(f));
  }
  return index;
}

// ============================== Library ==============================

CKWOLibrary::CKWOLibrary() : libraryPath(GetProfileStdString("Recent Folder", "KWOLibraryPath")) {}

void SetWorkspaceLibraryFolder(const std::string& folder) {
  if (g_pWorkspaceLibrary != nullptr) g_pWorkspaceLibrary->SetLibraryPath(folder);
}

std::string CKWOLibrary::RelativeName(const std::string& workspacePath) const {
  return WithoutLeading(workspacePath, libraryPath) + "\\";
}

kw::core::PreparedWrite CKWOLibrary::PrepareIndex(const std::string& workspacePath, const std::string& writtenPath,
                                                  const std::optional<kw::core::FileStamp>& writtenStamp) {
  const std::string indexPath = workspacePath + ".kwx";
  // A workspace whose name leaves no room for its index's ending (past 251 bytes) has none.
  if (const std::string name = fs::path(indexPath).filename().string(); name.size() > kLongestIndexName) {
    ShowLibraryMessage("Warning! The index of " + workspacePath + " was not written: its name, " +
                       std::to_string(name.size()) + " bytes, would be longer than a folder entry may be (" +
                       std::to_string(kLongestIndexName) + " bytes).");
    return {};
  }
  const std::optional<kw::core::FileStamp> size = writtenStamp ? writtenStamp : kw::core::StampFile(writtenPath, false);
  if (size && size->size > kLargestIndexedWorkspace) {
    ShowLibraryMessage("Warning! The index of " + workspacePath +
                       " was not written: the workspace file is too large for the positions an index can hold.");
    return {};
  }
  const std::optional<kw::core::FileStamp> stamp =
      writtenStamp ? writtenStamp : kw::core::StampFile(writtenPath, true, writtenPath != workspacePath);
  if (!stamp) {
    // The written bytes could not be read back: an index without their stamp would never be
    // trusted, so the write fails with the read's reason.
    const int error = errno != 0 ? errno : EIO;
    return kw::core::PrepareSafeWriteBeside(workspacePath, indexPath, [error](const std::string&) {
      errno = error;
      return false;
    });
  }
  WorkspaceIndex index = BuildWorkspaceIndex();
  index.stamp = stamp;
  return PrepareIndexFile(workspacePath, index);
}

namespace {
kw::core::PreparedWrite PrepareIndexFile(const std::string& workspacePath, const WorkspaceIndex& index) {
  // The index of a workspace replaces the index read with it, in its own place beside it; a file
  // read there under that name as anything else (a signal text imported) is kept, as the guard
  // keeps a file read under another name.
  const std::string indexPath = workspacePath + ".kwx";
  const kw::core::ScopedWriteBack own(indexPath);
  std::optional<kw::core::ScopedWriteRefusal> kept;
  if (ReadAsAnotherFile(indexPath))
    kept.emplace(indexPath, "it would replace the file " + indexPath + ", which the program has read");
  return kw::core::PrepareSafeWriteBeside(workspacePath, workspacePath + ".kwx", [&](const std::string& tempPath) {
    bool ok = false;
    CKWO_Index_Doc document;
    if (IsRawWorkspaceFile(workspacePath)) {
      CRawStream stream;
      stream.Open(tempPath, CRawStream::modeWrite);
      if (document.SerializeVersionRaw(document.m_FileVersion, stream)) {
        RawRecordIo io(stream);
        WriteIndexRecords(io, index);
        ok = stream.Flush();
      }
      const int error = stream.WriteError();
      stream.Close();
      errno = error;
    } else {
      CDiskFile file;
      if (file.Open(tempPath, CDiskFile::modeCreate)) {
        try {
          CArchive ar(&file, CArchive::store, &document);
          document.SerializeVersion(document.m_FileVersion, ar);
          ArchiveRecordIo io(ar);
          WriteIndexRecords(io, index);
          ar.Flush();
          ok = file.Flush();
        } catch (const CArchiveException&) {
          ok = false;
        }
        file.Close();
        errno = file.LastError();
      }
    }
    return ok;
  });
}
}  // namespace

kw::core::SafeWriteResult CKWOLibrary::CommitWithIndex(kw::core::PreparedWrite& workspace, kw::core::PreparedWrite& index,
                                                       const std::function<std::string()>& check) {
  if (index) return kw::core::CommitTogether({&workspace, &index}, check);
  const kw::core::FolderLock lock(workspace.TargetPath(), true);
  if (!lock.Held()) {
    workspace.Abandon();
    return lock.Failure();
  }
  if (std::string refusal = check ? check() : std::string(); !refusal.empty()) {
    workspace.Abandon();
    kw::core::SafeWriteResult refused;
    refused.stage = kw::core::SafeWriteStage::refused;
    refused.reason = std::move(refusal);
    return refused;
  }
  kw::core::SafeWriteResult result = workspace.Commit();
  if (result) RemoveStaleIndex(workspace.TargetPath() + ".kwx");
  return result;
}

bool CKWOLibrary::UpdateIndex(const std::string& workspacePath) {
  const std::string indexPath = workspacePath + ".kwx";
  // No save of the folder replaces the workspace between its stamp and the index's rename.
  const kw::core::FolderLock lock(workspacePath, true);
  if (!lock.Held()) {
    ShowLibraryMessage("Error! The index " + indexPath + " was not written: " + lock.Refusal() + ".");
    return false;
  }
  kw::core::PreparedWrite index = PrepareIndex(workspacePath, workspacePath);
  kw::core::SafeWriteResult result = index.Result();
  if (!index && result.stage == kw::core::SafeWriteStage::none) {
    RemoveStaleIndex(indexPath);
    return false;
  }
  if (index) result = index.Commit();
  if (!result)
    ShowLibraryMessage("Error! The index " + indexPath + " was not written; the old one is kept. " +
                       result.Describe(indexPath));
  return static_cast<bool>(result);
}

namespace {
// An index's records from its bytes, in the flavour its magic names; false when the header is
// not an index's. What a damaged index held before the damage is kept.
bool ParseIndex(const std::string& indexPath, const std::string& bytes, WorkspaceIndex& index) {
  const std::string magic = bytes.substr(0, 10);
  CKWO_Index_Doc document;
  bool headerOk = false;
  if (magic == "BREVANTKWZ") {
    CRawStream stream;
    stream.OpenMemory(bytes);
    stream.SetPath(indexPath);
    headerOk = document.SerializeVersionRaw(index.version, stream);
    if (headerOk) {
      RawRecordIo io(stream);
      SerializeIndexRecords(io, index);
    }
  } else {
    CMemFile file(bytes.data(), bytes.size());
    try {
      CArchive ar(&file, CArchive::load, &document);
      headerOk = document.SerializeVersion(document.m_FileVersion, ar);
      index.version = document.m_FileVersion;
      if (headerOk) {
        ArchiveRecordIo io(ar);
        SerializeIndexRecords(io, index);
      }
    } catch (const CArchiveException&) {
      // A damaged index: what was read before the damage is used.
    }
  }
  return headerOk;
}

// The index's bytes; none, with error the system's errno, when it cannot be opened or read.
std::optional<std::string> ReadWholeFile(const std::string& path, int* error = nullptr) {
  const kw::platform::ScopedReadKind reading(kWorkspaceIndexKind);
  CDiskFile file;
  if (!file.Open(path, CDiskFile::modeRead)) {
    if (error != nullptr) *error = file.LastError();
    return std::nullopt;
  }
  std::string bytes;
  char buffer[16384];
  for (std::size_t n; (n = file.Read(buffer, sizeof buffer)) > 0;) bytes.append(buffer, n);
  const int readError = file.ReadError();
  file.Close();
  if (readError != 0) {
    if (error != nullptr) *error = readError;
    return std::nullopt;
  }
  return bytes;
}
}  // namespace

std::optional<kw::core::FileStamp> ReadIndexStamp(const std::string& bytes) {
  const kw::platform::CapturingUserInterface quiet;  // a damaged temporary is no news for the user
  WorkspaceIndex index;
  if (!ParseIndex("", bytes, index)) return std::nullopt;
  return index.stamp;
}

std::string RecoverInterruptedSave(const std::string& workspacePath) {
  const kw::core::FolderLock lock(workspacePath, true);
  if (!lock.Held()) return lock.Refusal();
  auto matches = [](const std::string& indexPath, const std::string& workspace) {
    const std::optional<std::string> bytes = ReadWholeFile(indexPath);
    const std::optional<kw::core::FileStamp> stamp = bytes ? ReadIndexStamp(*bytes) : std::nullopt;
    return stamp && kw::core::FileMatchesStamp(workspace, *stamp);
  };
  // Every workspace of the folder whose save died between its renames gets its new index.
  const std::string folder = fs::path(workspacePath).parent_path().string();
  for (const kw::core::SafeWriteTemporary& temporary : kw::core::FindSafeWriteTemporariesInFolder(folder)) {
    if (temporary.live || !HasSuffixNoCase(temporary.target, ".kwx")) continue;
    const std::string workspace = temporary.target.substr(0, temporary.target.size() - 4);
    if (!matches(temporary.path, workspace) || matches(temporary.target, workspace)) continue;
    // One the helper refuses (not the save's own) is removed below, and the index made again.
    (void)kw::core::CommitDeadTemporary(temporary);
  }
  kw::core::RemoveDeadTemporariesInFolder(folder);
  return {};
}

bool CKWOLibrary::LoadIndex(const std::string& indexPath) {
  const std::string workspacePath = WorkspaceOfIndex(indexPath);
  // An index that is a link (to whatever file) is not followed, and one that is missing is none:
  // the workspace beside it is indexed from its own file, for this run only through a link.
  std::error_code error;
  const fs::file_status status = fs::symlink_status(indexPath, error);
  if (fs::is_symlink(status) || (!fs::exists(status) && fs::is_regular_file(workspacePath, error)))
    return LoadRebuiltIndex(indexPath,
                            fs::is_symlink(status) ? "it is a link to another file, which is not followed" : "it is missing",
                            !fs::is_symlink(status));
  std::string refusal = RecoverInterruptedSave(workspacePath);
  std::optional<std::string> bytes;
  int readError = 0;
  {
    // Read while no save of the folder is half done. The index is checked against its workspace
    // after the lock is let go: one that does not match is looked at again under the lock before it
    // is rebuilt.
    const kw::core::FolderLock reading(indexPath, false);
    if (refusal.empty() && !reading.Held()) refusal = reading.Refusal();
    if (refusal.empty()) bytes = ReadWholeFile(indexPath, &readError);
  }
  // The workspace the index describes is read when one of its trials is: no output replaces it
  // meanwhile.
  if (bytes) kw::platform::NoteFileRead(workspacePath);
  if (!refusal.empty()) {
    ShowLibraryMessage("Error! The index " + indexPath + " was not loaded: " + refusal + ".");
    return false;
  }
  if (!bytes) {
    // Only a refused access may be another program holding the file; any other failure is named.
    if (readError == EACCES || readError == EPERM)
      ShowLibraryMessage("Unable to read from " + indexPath + ", it is opened by someone else.");
    const std::string reason = readError == ENXIO ? "it is a pipe or socket, not a file"
                                                  : std::strerror(readError != 0 ? readError : EIO);
    ShowLibraryMessage("Error! The index " + indexPath + " could not be read: " + reason + ".");
    return false;
  }
  return LoadIndexBytes(indexPath, *bytes);
}

namespace {
// Why an index cannot be trusted for the workspace file beside it; empty when it can (or when
// there is no workspace file to compare it with). An index of another state of its workspace (a
// save that did not finish, a copy of another workspace) would send every deferred read to the
// wrong records, and one without a stamp (an older program's) cannot be told from such an index.
std::string UntrustedReason(const std::string& workspacePath, const WorkspaceIndex& index) {
  std::error_code error;
  if (!fs::exists(workspacePath, error)) return {};
  if (!index.stamp)
    return "it carried no stamp of the workspace file " + workspacePath + " (an older program wrote it)";
  if (!kw::core::FileMatchesStamp(workspacePath, *index.stamp))
    return "it did not describe the workspace file " + workspacePath + " as it is now";
  return {};
}
}  // namespace

std::optional<WorkspaceIndex> CKWOLibrary::RebuildIndex(const std::string& indexPath, const std::string& untrusted,
                                                        bool mayWrite) {
  const std::string workspacePath = WorkspaceOfIndex(indexPath);
  const std::string what = "The index " + indexPath;
  const bool writes = mayWrite && g_bWriteRebuiltIndexes;
  // Exclusive when the rebuilt index is written: no save of the folder runs meanwhile.
  const kw::core::FolderLock lock(workspacePath, writes);
  if (!lock.Held()) {
    ShowLibraryMessage("Error! " + what + " was not loaded (" + untrusted + "): " + lock.Refusal() + ".");
    return std::nullopt;
  }
  WorkspaceIndex index;
  // A save that was under way when the index was read may have replaced both files since.
  if (const std::optional<std::string> now = ReadWholeFile(indexPath)) {
    const kw::platform::CapturingUserInterface quiet;
    if (ParseIndex(indexPath, *now, index) && UntrustedReason(workspacePath, index).empty()) return index;
  }
  index = WorkspaceIndex{};
  std::vector<std::string> why;
  CBrevantDoc* document = g_pDocument;
  const std::optional<kw::core::FileStamp> before = kw::core::StampFile(workspacePath, true);
  bool read = false;
  if (document == nullptr) {
    why.push_back("no document can read it");
  } else if (!before) {
    why.push_back(std::strerror(errno != 0 ? errno : EIO));
  } else if (before->size > kLargestIndexedWorkspace) {
    why.push_back("it is too large for the positions an index can hold");
  } else {
    read = document->ReadWorkspaceIndex(workspacePath, index, why);
    if (read && !kw::core::FileMatchesStamp(workspacePath, *before)) {
      why.push_back("it changed while it was read");
      read = false;
    }
  }
  if (!read) {
    ShowLibraryMessage(kw::document::ReadRefusal(
        what + " was not loaded: " + untrusted + ", and the workspace file could not be read to rebuild it",
        why, "no file of it was added"));
    return std::nullopt;
  }
  index.stamp = before;
  const std::string rebuilt =
      "Warning! " + what + " was not used: " + untrusted + "; it was rebuilt from the workspace file";
  if (!writes) {
    ShowLibraryMessage(rebuilt + " for this run only; the index file is left as it is.");
    return index;
  }
  kw::core::PreparedWrite write = PrepareIndexFile(workspacePath, index);
  const kw::core::SafeWriteResult result = write ? write.Commit() : write.Result();
  if (result) {
    ShowLibraryMessage(rebuilt + " and written again.");
  } else {
    ShowLibraryMessage(
        "Error! " + what + " was not used: " + untrusted +
        "; it was rebuilt from the workspace file for this session, but the rebuilt index was not "
        "written, the old one is kept. " +
        result.Describe(indexPath));
  }
  return index;
}

bool CKWOLibrary::LoadRebuiltIndex(const std::string& indexPath, const std::string& untrusted, bool mayWrite) {
  std::optional<WorkspaceIndex> rebuilt = RebuildIndex(indexPath, untrusted, mayWrite);
  if (!rebuilt) return false;
  UseIndex(indexPath, *rebuilt);
  return true;
}

bool CKWOLibrary::LoadIndexBytes(const std::string& indexPath, const std::string& bytes) {
  const std::string workspacePath = WorkspaceOfIndex(indexPath);
  WorkspaceIndex index;
  if (!ParseIndex(indexPath, bytes, index)) {
    // Not an index (garbage, another kind of file): its workspace is indexed from its own file.
    std::error_code error;
    if (fs::is_regular_file(workspacePath, error)) return LoadRebuiltIndex(indexPath, "it is not an index", true);
    ShowLibraryMessage("Error! The index " + indexPath + " was not loaded: it is not an index, and there is no "
                       "workspace file " + workspacePath + " to index; no file of it was added.");
    return false;
  }
  if (const std::string untrusted = UntrustedReason(workspacePath, index); !untrusted.empty()) {
    std::optional<WorkspaceIndex> rebuilt = RebuildIndex(indexPath, untrusted);
    if (!rebuilt) return false;
    index = std::move(*rebuilt);
  }
  UseIndex(indexPath, index);
  return true;
}

void CKWOLibrary::UseIndex(const std::string& indexPath, const WorkspaceIndex& index) {
  const std::string workspacePath = WorkspaceOfIndex(indexPath);
  const std::string relative = RelativeName(workspacePath);
  workspaces.push_back({relative, {}});
  // The deferred reads compare the file with the state the index described: as it is now, where
  // that state was told from its bytes (a copied pair), so that each later check is one stat.
  WorkspaceState state;
  state.stamp = index.stamp;
  if (const std::optional<kw::core::FileStamp> now = kw::core::StampFile(workspacePath, false);
      now && index.stamp && now->size == index.stamp->size)
    state.stamp = kw::core::FileStamp{now->size, index.stamp->hash, now->inode, now->modifiedNs};
  states_[workspacePath] = state;
  std::erase_if(refusedRecords_, [&](const auto& record) { return record.first == workspacePath; });

  std::error_code error;
  CDataTable* table = g_pDataTable;
  if (table == nullptr) return;
  const bool loadOnLookup = table->LoadDeferredOnLookup;
  table->LoadDeferredOnLookup = false;
  for (const IndexedSignal& s : index.signals) AddIndexedSignal(s, relative, workspacePath);
  // The time rows of an indexed file are built from its frame count and rates; they cannot be
  // longer than the samples its workspace file could hold.
  const uintmax_t workspaceBytes = fs::file_size(workspacePath, error);
  const double limit = error ? static_cast<double>(kMaximumIndexedSamples)
                             : std::min<double>(static_cast<double>(workspaceBytes) / 4.0, kMaximumIndexedSamples);
  bool refused = false;
  for (const IndexedMotionFile& f : index.files) {
    const double ratio = f.pointRate != 0.0f ? static_cast<double>(f.analogRate) / f.pointRate : 1.0;
    if (f.frames < 0 || f.frames > limit || !(std::abs(ratio) * f.frames <= limit)) {
      refused = true;
      continue;
    }
    AddIndexedFile(f, relative, workspacePath);
  }
  if (refused) ShowLibraryMessage("The index " + indexPath + " does not match its workspace file.");
  table->LoadDeferredOnLookup = loadOnLookup;
  table->IndexValid = false;
}

void CKWOLibrary::AddIndexedSignal(const IndexedSignal& entry, const std::string& relative,
                                   const std::string& workspacePath) {
  CDataTable& table = *g_pDataTable;
  if (entry.type < SignalTypes::FIRST_SLOT || entry.type > SignalTypes::LAST_SLOT) return;
  const std::string fileName = relative + entry.fileName;
  const bool processed = IsProcessedFolderName(entry.folder);
  const std::string folder = NormalizeFolderName(entry.folder);
  const auto type = static_cast<SignalType>(entry.type);
  auto mark = [&](CRow& row) {
    row.deferred = true;
    row.deferredLoaded = false;
    row.deferredOffset = entry.position;
    row.workspacePath = workspacePath;
    row.rate = entry.rate;
  };
  if (CRow* row = table.FindSignal(fileName, entry.name, type, processed, folder)) {
    mark(*row);
    return;
  }
  if (entry.position == 0) return;
  auto row = std::make_unique<CRow>(fileName, entry.name, folder, type, processed ? 1 : 0);
  mark(*row);
  if (table.AddSignal(row.get())) (void)row.release();
}

void CKWOLibrary::AddIndexedFile(const IndexedMotionFile& entry, const std::string& relative,
                                 const std::string& workspacePath) {
  CWorkspaceFileList* files = g_pWorkspaceFileList;
  if (files == nullptr) return;
  const std::string fullName = relative + entry.name;
  ZIdCapDataFile* file = files->FindFileNoLoad(fullName);
  if (file == nullptr) {
    file = NewLibraryFile();
    file->m_pDataTable = g_pDataTable;
    file->m_FileName = fullName;
    SetIndexedState(*file, entry, workspacePath);
    BuildTimeRows(*file, entry);
    files->AddFileToWorkspace(file);
  } else if (IsReference(*file)) {
    SetIndexedState(*file, entry, workspacePath);
    BuildTimeRows(*file, entry);
  } else {
    return;  // opened in the ordinary way: left as it is
  }
  workspaces.back().fileNames.push_back(entry.name);
  for (const std::string& tag : entry.tags) file->AddTag(tag);
  for (const auto& [key, value] : entry.parameters) file->m_SignalNameMap[key] = static_cast<uint32_t>(value);
  file->m_ParameterRecordsPosition = entry.parameterPosition;
  file->m_ParameterBlockCount = entry.parameterBlocks;
  files->RebuildTagList();
}

std::vector<std::string> CKWOLibrary::WalkLibrary(const std::string& root, const std::string& suffix,
                                                  std::vector<std::string>* folders) {
  std::vector<std::string> found;
  if (root.empty()) return found;
  std::deque<std::string> queue{root};
  std::set<std::string> visited;
  while (!queue.empty()) {
    std::string folder = queue.front();
    queue.pop_front();
    std::error_code error;
    if (!fs::is_directory(fs::symlink_status(folder, error)) && folder != root) continue;
    if (!fs::is_directory(folder, error)) continue;
    const std::string canonical = fs::weakly_canonical(folder, error).string();
    if (!visited.insert(error ? folder : canonical).second) continue;
    if (folder.back() != '/' && folder.back() != '\\') folder += '/';
    if (folders != nullptr) folders->push_back(folder);
    std::vector<fs::directory_entry> entries;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) entries.push_back(*it);
    std::sort(entries.begin(), entries.end(),
              [](const fs::directory_entry& a, const fs::directory_entry& b) { return a.path() < b.path(); });
    for (const fs::directory_entry& entry : entries) {
      std::error_code statusError;
      if (entry.is_symlink(statusError)) continue;  // never followed
      const std::string name = entry.path().filename().string();
      if (entry.is_directory(statusError)) {
        queue.push_back(folder + name + "/");
      } else if (HasSuffixNoCase(name, suffix)) {
        found.push_back(folder + name);
      }
    }
  }
  return found;
}

void CKWOLibrary::LoadAllIndexes() {
  UnloadLibraryFiles();
  // Every workspace by its index, one whose index is missing, a link or no index among them (each
  // said); then the indexes whose workspace the walk does not list (a link, or none beside them).
  std::set<std::string> loaded;
  for (const std::string& workspace : WalkLibrary(libraryPath, ".kwo")) {
    loaded.insert(workspace + ".kwx");
    LoadIndex(workspace + ".kwx");
  }
  for (const std::string& index : WalkLibrary(libraryPath, ".kwo.kwx"))
    if (loaded.count(index) == 0) LoadIndex(index);
}

void CKWOLibrary::CatalogFiles(CBrevantDoc& document) {
  const kw::document::RecalcReadOrigin origin(kw::pipeline::PipelineOrigin::Library);
  for (const std::string& path : WalkLibrary(libraryPath, ".kwo")) {
    document.ClearWorkspace();
    bool read = false;
    {
      const kw::core::ScopedValue quiet(g_bQuietLoad, true);
      read = document.OnOpenDocument(path);
    }
    if (read) UpdateIndex(path);
  }
  document.ClearWorkspace();
}

namespace {
// Passes every request on to the interface installed before it, keeping the texts of the boxes
// shown meanwhile.
class BoxTextRecorder : public kw::platform::IUserInterface {
 public:
  BoxTextRecorder() : target_(kw::platform::UserInterface()), previous_(kw::platform::SetUserInterface(this)) {}
  ~BoxTextRecorder() override { kw::platform::SetUserInterface(previous_); }
  BoxTextRecorder(const BoxTextRecorder&) = delete;
  BoxTextRecorder& operator=(const BoxTextRecorder&) = delete;

  std::vector<std::string> texts;

  int ShowMessageBox(const kw::platform::MessageBoxRequest& request) override {
    texts.push_back(request.text);
    return Previous().ShowMessageBox(request);
  }
  bool OpenAddress(const std::string& verb, const std::string& address) override {
    return Previous().OpenAddress(verb, address);
  }
  void Beep(unsigned sound) override { Previous().Beep(sound); }
  bool PlaySoundFile(const std::string& path) override { return Previous().PlaySoundFile(path); }
  bool PlayNamedSound(const std::string& name) override { return Previous().PlayNamedSound(name); }
  bool SetClipboardText(const std::string& text) override { return Previous().SetClipboardText(text); }
  std::string GetClipboardText() override { return Previous().GetClipboardText(); }
  std::optional<std::string> BrowseForFolder(const std::string& title, const std::string& start) override {
    return Previous().BrowseForFolder(title, start);
  }
  std::optional<std::string> PromptText(const std::string& title, const std::string& label,
                                        const std::string& initial) override {
    return Previous().PromptText(title, label, initial);
  }

 private:
  kw::platform::IUserInterface& Previous() { return target_; }
  kw::platform::IUserInterface& target_;  // the one installed before (or the headless one)
  kw::platform::IUserInterface* previous_ = nullptr;
};

bool IsSeparator(char c) { return c == '/' || c == '\\'; }
}  // namespace

std::string PathUnderCopy(const std::string& path, const std::string& source, const std::string& destination) {
  size_t base = source.size();
  while (base > 0 && IsSeparator(source[base - 1])) --base;
  if (base == 0 || path.size() < base || path.compare(0, base, source, 0, base) != 0) return {};
  if (path.size() > base && !IsSeparator(path[base])) return {};
  size_t start = base;
  while (start < path.size() && IsSeparator(path[start])) ++start;
  std::string copy = destination;
  if (copy.empty() || !IsSeparator(copy.back())) copy += '/';
  return copy + path.substr(start);
}

std::string KwzCopyPath(const std::string& path, const std::string& source, const std::string& destination) {
  std::string copy = PathUnderCopy(path, source, destination);
  if (copy.empty() || !HasSuffixNoCase(NameWithoutFolder(copy), ".kwo")) return {};
  copy.replace(copy.size() - 4, 4, ".kwz");
  return copy;
}

bool CKWOLibrary::CopyToKwzLibrary(CBrevantDoc& document, const std::string& source, const std::string& destination) {
  std::vector<std::string> folders;
  const std::vector<std::string> workspaceFiles = WalkLibrary(source, ".kwo", &folders);
  std::vector<std::string> notCopied;  // "<what>: <why>"
  for (const std::string& folder : folders) {
    const std::string made = PathUnderCopy(folder, source, destination);
    std::error_code error;
    if (made.empty()) {
      notCopied.push_back("the folder " + folder + ": it does not lie in " + source);
    } else if (fs::create_directories(NativePath(made), error); error) {
      notCopied.push_back("the folder " + made + ": it cannot be made (" + error.message() + ")");
    }
  }
  size_t failedWorkspaces = 0;
  const kw::document::RecalcReadOrigin origin(kw::pipeline::PipelineOrigin::Library);
  for (const std::string& path : workspaceFiles) {
    const std::string copy = KwzCopyPath(path, source, destination);
    if (copy.empty()) {
      ++failedWorkspaces;
      notCopied.push_back(path + ": it does not lie in " + source);
      continue;
    }
    document.ClearWorkspace();
    bool read = false;
    std::vector<std::string> shown;
    {
      BoxTextRecorder recorder;
      read = document.OnOpenDocument(path);
      shown = std::move(recorder.texts);
    }
    if (!read) {
      ++failedWorkspaces;
      std::string why = path + ": it was not read";
      for (const std::string& text : shown) why += "\n    " + text;
      notCopied.push_back(why);
      continue;
    }
    if (!document.SaveWorkspaceFile(copy, false)) {
      ++failedWorkspaces;
      notCopied.push_back(path + ": its copy was not written (" + document.LastSaveError() + ")");
    }
  }
  document.ClearWorkspace();
  if (workspaceFiles.empty()) {
    ShowLibraryMessage("Error! No library workspace (.kwo) was found in " + source + ": nothing was copied to " +
                       destination + ".");
    return false;
  }
  if (notCopied.empty()) return true;
  std::string text =
      failedWorkspaces == 0
          ? "Error! The library workspaces in " + source + " were copied to " + destination + ", but not every folder:"
          : "Error! " + std::to_string(failedWorkspaces) + " of " + std::to_string(workspaceFiles.size()) +
                " library workspaces in " + source + " were not copied to " + destination + ":";
  for (const std::string& line : notCopied) text += "\n" + line;
  ShowLibraryMessage(text);
  return false;
}

void CKWOLibrary::UnloadLibraryFiles() {
  CWorkspaceFileList* files = g_pWorkspaceFileList;
  if (files == nullptr) return;
  for (int32_t i = files->GetSelectedCount() - 1; i >= 0; --i) {
    if (ZIdCapDataFile* file = files->FindFileNoLoad(files->GetSelectedName(i))) UnloadLibraryFile(*file);
  }
  if (g_pWorkspaceModelList == nullptr) return;
  std::vector<IWorkspaceLinkModel*> models = CWorkspaceModelList::Models(g_pWorkspaceModelList->objectList);
  for (size_t i = models.size(); i-- > 0;) {
    auto* library = dynamic_cast<ILibraryModel*>(models[i]);
    if (library != nullptr && library->IsFromLibrary()) RemoveFileFromWorkspace(models[i]->GetName());
  }
}

void CKWOLibrary::UnloadLibraryFile(ZIdCapDataFile& file) {
  if (!file.m_FromWorkspaceLibrary) return;
  CWorkspaceFileList* files = g_pWorkspaceFileList;
  if (files == nullptr) return;
  const std::string name = file.GetFileName();
  const std::string relative = RelativeName(file.m_LibraryWorkspacePath);
  const bool wasSelection = EqualsNoCase(files->GetSelectionText(), name);
  files->DeselectName(name);
  files->RemoveFile(name);
  if (wasSelection) files->SetSelection("ALL_FILES", false);
  const std::string shortName = WithoutLeading(name, relative);

  for (size_t w = workspaces.size(); w-- > 0;) {
    LibraryWorkspace& workspace = workspaces[w];
    if (!EqualsNoCase(workspace.relativeName, relative)) continue;
    auto held = std::find_if(workspace.fileNames.begin(), workspace.fileNames.end(),
                             [&](const std::string& n) { return EqualsNoCase(n, shortName); });
    if (held == workspace.fileNames.end()) continue;
    workspace.fileNames.erase(held);
    if (workspace.fileNames.empty()) {
      workspaces.erase(workspaces.begin() + static_cast<std::ptrdiff_t>(w));
      CDataTable* table = g_pDataTable;
      if (table == nullptr) return;
      for (size_t e = table->FileEntries.size(); e-- > 0;) {
        DataTableFileEntry& entry = *table->FileEntries[e];
        if (!EqualsNoCase(entry.FileName, relative + "GLOBAL")) continue;
        bool allDeferred = true;
        for (SignalType type = SignalTypes::FIRST_SLOT; type <= SignalTypes::LAST_SLOT; ++type) {
          DataTableFileEntry::RowList* slot = entry.Slot(type);
          if (slot == nullptr) continue;
          for (size_t r = slot->size(); r-- > 0;) {
            if ((*slot)[r]->deferred && !(*slot)[r]->deferredLoaded) {
              slot->erase(slot->begin() + static_cast<std::ptrdiff_t>(r));
            } else {
              allDeferred = false;
            }
          }
        }
        if (allDeferred) table->FileEntries.erase(table->FileEntries.begin() + static_cast<std::ptrdiff_t>(e));
        table->IndexValid = false;
        table->LastEntryIndex = -1;
        break;
      }
    }
    return;
  }
}

// ============================== Deferred loads ==============================

bool CKWOLibrary::MayReadWorkspace(const std::string& workspacePath) {
  const auto known = states_.find(workspacePath);
  if (known == states_.end()) return true;
  WorkspaceState& state = known->second;
  if (state.refused) return false;
  std::string why;
  errno = 0;
  const std::optional<kw::core::FileStamp> now = kw::core::StampFile(workspacePath, false);
  if (!now) {
    why = std::string("it cannot be opened (") + std::strerror(errno != 0 ? errno : ENOENT) + ")";
  } else if (!state.stamp) {
    why = "its index carried no stamp of it";
  } else if (now->size != state.stamp->size) {
    why = "it changed on disk after its index was read (another program or run has saved it since)";
  } else if (now->inode != state.stamp->inode || now->modifiedNs != state.stamp->modifiedNs) {
    // Another file of that size: the same bytes (a copy kept its contents) or not.
    const std::optional<kw::core::FileStamp> hashed = kw::core::StampFile(workspacePath, true);
    if (hashed && hashed->size == state.stamp->size && hashed->hash == state.stamp->hash) {
      state.stamp = kw::core::FileStamp{now->size, hashed->hash, now->inode, now->modifiedNs};
    } else {
      why = "it changed on disk after its index was read (another program or run has saved it since)";
    }
  }
  if (why.empty()) return true;
  state.refused = true;
  ShowLibraryMessage("Error! The library workspace " + workspacePath + " was not read: " + why +
                     "; none of its trials and signals is read from it until the library is loaded again.");
  return false;
}

bool CKWOLibrary::RecordRefused(const std::string& workspacePath, int32_t position) const {
  return refusedRecords_.count({workspacePath, position}) != 0;
}

void CKWOLibrary::RefuseRecord(const std::string& workspacePath, int32_t position) {
  refusedRecords_.insert({workspacePath, position});
}

void ReadIndexedVersion(CArchive& ar) {
  if (!ar.IsLoading()) throw CArchiveException(CArchiveException::writeOnly);
  CFile* file = ar.GetFile();
  if (file == nullptr || !file->Seek(10)) throw CArchiveException(CArchiveException::endOfFile);
  int32_t stored = 0;
  ar >> stored;
  const int32_t version = stored == 200100914 ? 20100914 : stored;
  if (auto* document = dynamic_cast<KWSerializeObject*>(ar.m_pDocument)) document->m_FileVersion = version;
}

namespace {
// The stored record of a deferred read, in the flavour of its workspace file.
using DeferredRecord = std::function<bool(RecordIo& io, CArchive* ar, CRawStream* stream, int32_t version)>;

// Reads the record at the position of a workspace file of either flavour, at the version of the
// file's header; false when the file cannot be opened, the position lies outside its records or
// the record is damaged (the archive's reason added to reasons).
bool ReadStoredRecord(const std::string& path, int32_t position, std::vector<std::string>& reasons,
                      const DeferredRecord& read) {
  CDiskFile file;
  if (!file.Open(path, CDiskFile::modeRead)) return false;
  constexpr int32_t kHeaderBytes = static_cast<int32_t>(kw::kMagicLength) + 4;
  const bool inside = position >= kHeaderBytes && static_cast<uint64_t>(position) < file.GetLength();
  CKWO_Index_Doc document;
  if (IsRawWorkspaceFile(path)) {
    file.Close();
    CRawStream stream;
    stream.Open(path, CRawStream::modeRead);
    RawRecordIo io(stream);
    if (!document.SerializeVersionRaw(document.m_FileVersion, stream)) return false;
    if (!inside) io.Fail();
    if (!stream.Seek(position)) return false;
    return read(io, nullptr, &stream, document.m_FileVersion) && !stream.Failed();
  }
  try {
    CArchive ar(&file, CArchive::load, &document);
    ReadIndexedVersion(ar);
    ArchiveRecordIo io(ar);
    if (!inside || !file.Seek(static_cast<uint64_t>(position))) io.Fail();
    return read(io, &ar, nullptr, document.m_FileVersion);
  } catch (const CArchiveException& e) {
    reasons.push_back(!e.m_reason.empty()                          ? e.m_reason
                      : e.m_cause != CArchiveException::endOfFile ? std::string(kw::document::kTextBadFormat)
                                                                  : std::string(kw::document::kTextEndOfFile));
    return false;
  }
}

// ReadStoredRecord with its messages held back: a record that reads shows what its reading showed;
// one that does not is refused (when `report`) in one message naming what, the workspace file and
// the reader's reasons. A workspace file that cannot be opened shows nothing: a later call tries
// again.
bool ReadDeferredRecord(const std::string& what, const std::string& path, int32_t position, bool report,
                        const DeferredRecord& read, bool* reported = nullptr) {
  std::vector<std::string> reasons;
  std::vector<kw::platform::MessageBoxRequest> shown;
  bool ok = false;
  {
    const kw::platform::CapturingUserInterface capture;
    ok = ReadStoredRecord(path, position, reasons, read);
    shown = capture.requests;
  }
  if (ok) {
    for (const kw::platform::MessageBoxRequest& request : shown) kw::platform::UserInterface().ShowMessageBox(request);
    return true;
  }
  std::vector<std::string> why;
  for (const kw::platform::MessageBoxRequest& request : shown) why.push_back(request.text);
  why.insert(why.end(), reasons.begin(), reasons.end());
  if (report && !why.empty())
    ShowLibraryMessage(kw::document::ReadRefusal(what + " was not read from " + path, why, "it stays unread"));
  if (reported != nullptr) *reported = !why.empty();
  return false;
}

// A deferred read of the record at position of a library workspace: refused while the workspace is
// not the file its index described (said once by the library) or the record was found damaged
// before (said then); a record found damaged now is said once and refused from then on. A
// workspace replaced while the record was read leaves it unread.
bool ReadLibraryRecord(const std::string& what, const std::string& path, int32_t position, bool report,
                       const DeferredRecord& read) {
  CKWOLibrary* library = g_pWorkspaceLibrary;
  if (library != nullptr && (!library->MayReadWorkspace(path) || library->RecordRefused(path, position))) return false;
  bool reported = false;
  const bool ok = ReadDeferredRecord(what, path, position, report, read, &reported);
  if (library == nullptr) return ok;
  if (!library->MayReadWorkspace(path)) return false;
  if (!ok && reported) library->RefuseRecord(path, position);
  return ok;
}
}  // namespace

void LoadIndexedMotionFile(ZIdCapDataFile& file) {
  if (file.m_DataLoaded) return;
  const bool read = ReadLibraryRecord("The library file " + file.GetFileName(), file.m_LibraryWorkspacePath,
                                       file.m_StoredRecordPosition, true,
                                       [&](RecordIo&, CArchive* ar, CRawStream* stream, int32_t) {
                                         if (ar == nullptr) return file.SerializeRaw(*stream);
                                         file.Serialize(*ar);
                                         return true;
                                       });
  if (!read) return;
  file.m_DataLoaded = true;
  file.m_RawDataLoaded = true;
  file.SetModelName("");
  file.SetCalibrationFileName("");
  // A C3D trial holds the frames of its rows where its section cannot state them.
  if (auto* trial = dynamic_cast<C3DFile*>(&file)) trial->TakeFramesOfRows();
}

void LoadIndexedModel(IWorkspaceLinkModel* model) {
  if (model == nullptr || model->IsLoaded()) return;
  auto* library = dynamic_cast<ILibraryModel*>(model);
  if (library == nullptr) return;
  const bool read = ReadLibraryRecord("The library model " + model->GetName(), library->LibraryWorkspacePath(),
                                       library->DeferredPosition(), true,
                                       [&](RecordIo&, CArchive* ar, CRawStream* stream, int32_t) {
                                         if (ar == nullptr) return library->SerializeRaw(*stream);
                                         library->Serialize(*ar);
                                         return true;
                                       });
  if (read) library->SetLoaded(true);
}

bool LoadIndexedC3DData(ZIdCapDataFile& file, std::vector<char>& blocks) {
  if (file.m_ParameterBlockCount < 0) return false;
  constexpr uint64_t kCharacterRecordBytes = 7;  // tag, code, one byte
  const size_t bytes = static_cast<size_t>(file.m_ParameterBlockCount) * kParameterBlockBytes;
  std::vector<char> read;
  const bool ok = ReadLibraryRecord("The C3D parameters of " + file.GetFileName(), file.m_LibraryWorkspacePath,
                                     file.m_ParameterRecordsPosition, false,
                                     [&](RecordIo& io, CArchive*, CRawStream*, int32_t version) {
                                       file.m_FileVersion = version;
                                       // Room is made only for blocks the records left can hold.
                                       io.HoldsCount("C3D parameter bytes of " + file.GetFileName(),
                                                     static_cast<int64_t>(bytes), kCharacterRecordBytes);
                                       if (!io.Failed()) read.resize(bytes);
                                       for (size_t i = 0; i < bytes && !io.Failed(); ++i)
                                         io.ReadChar(version, kw::kCharacterTag, read[i]);
                                       return !io.Failed();
                                     });
  if (!ok) return false;
  blocks = std::move(read);
  file.m_RawDataLoaded = true;
  return true;
}

std::string ReplaceNoCase(const std::string& text, const std::string& find, const std::string& replacement) {
  std::string result = text;
  kw::pipeline::ReplaceAllNoCase(result, find, replacement);
  return result;
}
