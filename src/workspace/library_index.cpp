/*
 * Writes the global signals and motion files of the open workspace into an index, or rebuilds them
 * from one as deferred rows and unread library files. Archive and raw stream calls both end in
 * SerializeIndexRecords, which writes through WriteSignals and WriteMotionFiles or reads through
 * IndexReader. The records carry no field names, so the write order and the read order must change
 * together. Both directions work on the global data table and file registry, and skip the parts
 * that need one that is null. FindWorkspaceFiles stands apart: it walks a folder for workspace
 * files.
 */
#include "workspace/library_index.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <set>
#include <system_error>

#include "core/message_boxes.h"
#include "core/raw_stream.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "platform/archive.h"
#include "platform/user_interface.h"
#include "workspace/file_list.h"
#include "workspace/object_list.h"
#include "workspace/object_records.h"
#include "core/record_io.h"

namespace {
constexpr int32_t kTag = CKWO_Index_Doc::kTag;
constexpr const char* kOffsetsTooLarge =
    "The workspace is too large for its library index: the index was not written.";
// Rows built from an index hold at most this many samples (an index does not hold the data).
constexpr double kMaximumSamples = 50.0e6;
// Smallest stored parameter-offset entry (two empty strings and an int32) and tag.
constexpr uint64_t kMinimumParameterEntryBytes = 2 * (6 + 1) + 6 + 4;
constexpr uint64_t kMinimumTagBytes = 6 + 1;

// Rows still deferred, and rows whose saved offset is 0, are left out. FRAME_NUMBERS rows are left
// out too, because FillTimeRows rebuilds the time rows of a library file from its frame count and
// rates.
bool ShouldIndexRow(const CRow& row) { return !row.deferred && row.savedOffset != 0 && row.type != SignalTypes::FRAME_NUMBERS; }

// "GLOBAL" is matched exactly, while other names must be in the registry, whose search ignores
// case. Without a registry only "GLOBAL" passes.
bool IsIndexedEntry(const std::string& name) {
  int32_t index = 0;
  return name == "GLOBAL" || (g_pWorkspaceFileList != nullptr && g_pWorkspaceFileList->FindSortedName(name, index));
}

// InitialiseLibraryFile sets exactly this pair of flags, so a file that was just built from
// another workspace's index is not copied into this one.
bool IsUnstoredLibraryFile(const ZIdCapDataFile& file) { return file.m_FromWorkspaceLibrary && !file.m_WrittenWithWorkspace; }

// Library files (and files whose parameter section was stored apart) carry no parameter map.
bool WritesParameterMap(const ZIdCapDataFile& file) { return !file.m_FromWorkspaceLibrary; }

void WriteSignals(RecordIo& io) {
  if (g_pDataTable == nullptr) return;
  for (const auto& entry : g_pDataTable->FileEntries) {
    if (!IsIndexedEntry(entry->FileName)) continue;
    for (SignalType type = SignalTypes::FIRST_SLOT; type <= SignalTypes::LAST_SLOT; ++type) {
      if (type == SignalTypes::KINETIC_KINEMATIC) continue;
      for (const auto& row : *entry->Slot(type)) {
        if (!ShouldIndexRow(*row)) continue;
        // ReadSignal takes the fields in this same order: offset, file name, type, folder, signal
        // name, rate. The kind before them is consumed by Read.
        io.WriteInt(kTag, CKWO_Index_Doc::kKindSignal);
        io.WriteLong(kTag, row->savedOffset);
        io.WriteString(kTag, row->fileName);
        io.WriteInt(kTag, row->type);
        io.WriteString(kTag, FolderNameFromFlag(row->processed, row->folder));
        io.WriteString(kTag, row->signalName);
        io.WriteFloat(kTag, row->rate);
      }
    }
  }
}

void WriteMotionFiles(RecordIo& io) {
  if (g_pWorkspaceFileList == nullptr) return;
  for (ZIdCapDataFile* file : g_pWorkspaceFileList->sortedFiles) {
    if (file == nullptr || IsUnstoredLibraryFile(*file)) continue;
    io.WriteInt(kTag, CKWO_Index_Doc::kKindMotionFile);
    io.WriteLong(kTag, file->m_StoredRecordPosition);
    io.WriteString(kTag, file->GetFileName());
    io.WriteLong(kTag, file->m_FrameCount);
    // A point rate of 0 is stored as 1, so the reader gets a rate it can divide by.
    io.WriteFloat(kTag, file->m_PointRate == 0.0f ? 1.0f : file->m_PointRate);
    io.WriteFloat(kTag, file->GetAnalogRate());
    io.WriteBool(kTag, IsCalibrationFile(file));
    // Without a map the block count, position and entry count are still written, as zeros, because
    // ReadMotionFile expects these fields in every motion file record.
    const bool map = WritesParameterMap(*file);
    io.WriteShort(kTag, map ? file->m_ParameterBlockCount : int16_t{0});
    io.WriteLong(kTag, map ? file->m_ParameterRecordsPosition : 0);
    io.WriteInt(kTag, map ? static_cast<int32_t>(file->m_SignalNameMap.size()) : 0);
    if (map) {
      for (const auto& [key, position] : file->m_SignalNameMap) {
        // The key is cut at the first "::", so "A::B::C" is stored as "A" and "B::C", and the
        // reader joins them to the same key again.
        const size_t split = key.find("::");
        io.WriteString(kTag, key.substr(0, split));
        io.WriteString(kTag, split == std::string::npos ? std::string() : key.substr(split + 2));
        // OffsetsFitFormat has already refused positions above the int32 maximum, so this cast
        // keeps the value.
        io.WriteLong(kTag, static_cast<int32_t>(position));
      }
    }
    io.WriteInt(kTag, static_cast<int32_t>(file->m_Tags.size()));
    for (const std::string& tag : file->m_Tags) io.WriteString(kTag, tag);
  }
}

// Lives for one read of one index and owns nothing: the references and pointers belong to the
// caller. Both library and newFiles may be null, and then the new files are simply not reported.
struct IndexReader {
  RecordIo& io;
  int32_t version;
  const std::string& prefix;
  const std::string& workspacePath;
  std::vector<LibraryWorkspace>* library;
  std::vector<ZIdCapDataFile*>* newFiles;

  // Turns one signal record into a deferred row. A row that the table already has is redirected to
  // this workspace and offset; otherwise a new one is made.
  void ReadSignal() {
    std::string file, folder, name;
    int32_t type = 0;
    float rate = 0.0f;
    int32_t offset = 0;
    io.ReadLong(version, kTag, offset);
    io.ReadString(version, kTag, file);
    // The prefix keeps the signals of different workspaces apart: with prefix "A", the stored name
    // "GLOBAL" becomes "A\GLOBAL".
    file = JoinLibraryName(prefix, file);
    io.ReadInt(version, kTag, type);
    io.ReadString(version, kTag, folder);
    io.ReadString(version, kTag, name);
    io.ReadFloat(version, kTag, rate);
    // This test comes after all fields are read, so that without a data table the stream still
    // stands at the next record.
    if (io.Failed() || g_pDataTable == nullptr) return;
    const bool processed = IsProcessedFolderName(folder);
    const std::string userFolder = NormalizeFolderName(folder);
    CRow* row = g_pDataTable->FindSignal(file, name, type, processed, userFolder);
    std::unique_ptr<CRow> created;
    if (row == nullptr) {
      // Offset 0 gives a new row nothing to read later, so none is made.
      if (offset == 0) return;
      created = std::make_unique<CRow>(file, name, userFolder, type, processed ? 1 : 0);
      row = created.get();
    }
    row->deferred = true;
    row->deferredLoaded = false;
    row->deferredOffset = offset;
    row->workspacePath = workspacePath;
    row->rate = rate;
    // The table owns the row only once AddSignal has returned true; otherwise created deletes it
    // here.
    if (created != nullptr && g_pDataTable->AddSignal(created.get())) (void)created.release();
  }

  // The three time rows of a file built from the index; false when they would be absurdly large.
  static bool TimeRowSizes(int32_t frames, double pointRate, double analogRate, size_t& analogSize) {
    // The point rate must not be 0, which InitialiseLibraryFile sees to before the call. For
    // example, 100 frames at point rate 100 and analog rate 1000 give 1000 analog samples.
    if (frames < 0 || frames > kMaximumSamples) return false;
    const double size = std::floor(frames * analogRate / pointRate);
    if (!std::isfinite(size) || size > kMaximumSamples) return false;
    analogSize = size > 0.0 ? static_cast<size_t>(size) : 0;
    return true;
  }

  // Returns the existing row or a new one that the table owns, and null when the table refuses it.
  // FillTimeRows then leaves that row out.
  static CRow* FindOrAddTimeRow(const std::string& file, const std::string& name) {
    if (CRow* row = g_pDataTable->FindSignal(file, name, SignalTypes::FRAME_NUMBERS, false, "")) return row;
    auto row = std::make_unique<CRow>(file, name, "", SignalTypes::FRAME_NUMBERS, 0);
    CRow* raw = row.get();
    if (!g_pDataTable->AddSignal(raw)) return nullptr;
    (void)row.release();
    return raw;
  }

  // Builds the frame number, point time and analog time rows. Three frames at 100 with analog rate
  // 200 give the frames 1, 2, 3, the times 0, 0.01, 0.02 and the analog times 0, 0.005, 0.01,
  // 0.015, 0.02, 0.025.
  static void FillTimeRows(const std::string& file, int32_t frames, float pointRate, float analogRate,
                           size_t analogSize) {
    if (g_pDataTable == nullptr) return;
    const double ratio = static_cast<double>(analogRate) / pointRate;
    auto fill = [&](const std::string& name, float rate, std::vector<float> samples) {
      CRow* row = FindOrAddTimeRow(file, name);
      if (row == nullptr) return;
      row->rate = rate;
      row->pointRate = pointRate;
      row->componentsStored = 1;
      row->componentsUsed = 1;
      row->samples = std::move(samples);
    };
    std::vector<float> counts(static_cast<size_t>(frames));
    std::vector<float> times(static_cast<size_t>(frames));
    for (int32_t i = 0; i < frames; ++i) {
      counts[static_cast<size_t>(i)] = static_cast<float>(i + 1);
      times[static_cast<size_t>(i)] = static_cast<float>(i / static_cast<double>(pointRate));
    }
    std::vector<float> analog(analogSize);
    for (int32_t f = 0; f < frames && ratio > 0.0; ++f) {
      for (int32_t j = 0; j < ratio; ++j) {
        const size_t index = static_cast<size_t>(std::floor(f * ratio + j));
        // With a fractional ratio the index can pass the computed size. Three frames at ratio 2.5
        // give a size of 7, but the last frame writes the indices 5, 6 and 7, so the list must
        // grow to 8.
        if (index >= analog.size()) analog.resize(index + 1);
        analog[index] = static_cast<float>(f / static_cast<double>(pointRate) + j / (ratio * pointRate));
      }
    }
    fill("FRAMES", pointRate, std::move(counts));
    fill(g_pDataTable->TimeSignalName, pointRate, std::move(times));
    fill(g_pDataTable->AnalogTimeSignalName, analogRate, std::move(analog));
  }

  // Prefers the class registered for C3D files, so the object may be of a class derived from
  // ZIdCapDataFile. An object of another type is deleted and a plain file made instead. The caller
  // owns the result.
  static ZIdCapDataFile* NewMotionFile() {
    if (const CRuntimeClass* c3d = kw::workspace::ItemClass(kw::workspace::kC3DFile)) {
      std::unique_ptr<CObject> object(c3d->CreateObject());
      if (auto* file = dynamic_cast<ZIdCapDataFile*>(object.get())) {
        (void)object.release();
        return file;
      }
    }
    return new ZIdCapDataFile;
  }

  // Initialises a file as an unread library file; false when its counts cannot be used.
  bool InitialiseLibraryFile(ZIdCapDataFile& file, const std::string& path, int32_t offset, int32_t frames,
                             float pointRate, float analogRate, bool calibration) {
    if (!std::isfinite(pointRate) || !std::isfinite(analogRate) || pointRate < 0.0f || analogRate < 0.0f) return false;
    float p = pointRate;
    float a = analogRate;
    int32_t samplesPerFrame = 1;
    if (p == 0.0f) {
      p = a != 0.0f ? a : 1.0f;
      if (a == 0.0f) a = 1.0f;
    } else if (a == 0.0f) {
      a = p;  // no analog data: the analog time runs with the point frames
    } else {
      const double ratio = static_cast<double>(a) / p;
      // The samples per frame go into a 16-bit field, so a ratio above 65535 is refused.
      if (ratio > std::numeric_limits<uint16_t>::max()) return false;
      samplesPerFrame = static_cast<int32_t>(ratio);
    }
    size_t analogSize = 0;
    if (!TimeRowSizes(frames, p, a, analogSize)) return false;
    // All refusals lie above this point, so a false result leaves the fields of the file unset.
    // From here the file is marked unread, with the workspace path and record position that tell
    // where its data lies.
    file.m_DataLoaded = false;
    file.m_RawDataLoaded = false;
    file.m_FromWorkspaceLibrary = true;
    file.m_WrittenWithWorkspace = false;
    file.m_FileName = path;
    file.m_StoredRecordPosition = offset;
    file.m_LibraryWorkspacePath = workspacePath;
    file.m_FrameCount = frames;
    file.m_PointRate = pointRate;
    file.m_AnalogRate = analogRate;
    file.m_AnalogSamplesPerFrame = static_cast<uint16_t>(samplesPerFrame);
    file.m_pDataTable = g_pDataTable;
    SetCalibrationFileFlag(&file, calibration);
    FillTimeRows(path, frames, p, a, analogSize);
    return true;
  }

  // Checks a count against the bytes left before the caller loops on it, so a damaged count can't
  // cause a huge list. A parameter entry takes at least 24 bytes: with 240 bytes left, 10 entries
  // pass and 11 fail. On failure the count is 0 and the whole read is marked failed.
  bool ReadCount(int32_t& count, uint64_t minimumBytes) {
    count = 0;
    io.ReadInt(version, kTag, count);
    if (count >= 0 && static_cast<uint64_t>(count) <= io.BytesLeft() / minimumBytes) return true;
    count = 0;
    io.Fail();
    return false;
  }

  // Reads the complete record into locals first and touches the workspace only when nothing
  // failed, so a truncated record adds no file.
  void ReadMotionFile() {
    std::string path;
    int32_t offset = 0, frames = 0, parameterOffset = 0;
    float pointRate = 0.0f, analogRate = 0.0f;
    bool calibration = false;
    int16_t blocks = 0;
    io.ReadLong(version, kTag, offset);
    io.ReadString(version, kTag, path);
    path = JoinLibraryName(prefix, path);
    io.ReadLong(version, kTag, frames);
    io.ReadFloat(version, kTag, pointRate);
    io.ReadFloat(version, kTag, analogRate);
    io.ReadBool(version, kTag, calibration);
    io.ReadShort(version, kTag, blocks);
    io.ReadLong(version, kTag, parameterOffset);
    std::vector<std::pair<std::string, int32_t>> parameters;
    int32_t count = 0;
    if (!ReadCount(count, kMinimumParameterEntryBytes)) return;
    for (int32_t i = 0; i < count && !io.Failed(); ++i) {
      std::string group, name;
      int32_t position = 0;
      io.ReadString(version, kTag, group);
      io.ReadString(version, kTag, name);
      io.ReadLong(version, kTag, position);
      parameters.emplace_back(group + "::" + name, position);
    }
    std::vector<std::string> tags;
    if (!ReadCount(count, kMinimumTagBytes)) return;
    for (int32_t i = 0; i < count && !io.Failed(); ++i) {
      std::string tag;
      io.ReadString(version, kTag, tag);
      tags.push_back(tag);
    }
    if (io.Failed() || g_pWorkspaceFileList == nullptr) return;

    // The lookup must not load: reading an index should leave library files unread.
    ZIdCapDataFile* file = g_pWorkspaceFileList->FindFileNoLoad(path);
    if (file == nullptr) {
      std::unique_ptr<ZIdCapDataFile> created(NewMotionFile());
      if (!InitialiseLibraryFile(*created, path, offset, frames, pointRate, analogRate, calibration)) {
        ForgetCalibrationFileFlag(created.get());
        created->m_pDataTable = nullptr;
        return;
      }
      // The object list takes the file, so ownership is given up before the call.
      file = created.release();
      g_pWorkspaceFileList->AddFileToWorkspace(file);
      // The name goes to the last workspace of the library, so the caller must have appended that
      // workspace before reading its index.
      if (library != nullptr && !library->empty()) library->back().fileNames.push_back(path);
      if (newFiles != nullptr) newFiles->push_back(file);
    }
    // A registered file of the same name that didn't come from a library keeps its own tags and
    // parameter positions.
    if (!IsLibraryFile(file)) return;
    for (const std::string& tag : tags) file->AddTag(tag);
    for (const auto& [key, position] : parameters) file->m_SignalNameMap[key] = static_cast<uint32_t>(position);
    file->m_ParameterBlockCount = blocks;
    file->m_ParameterRecordsPosition = parameterOffset;
  }

  void Read() {
    // Rows are looked up by name during the read, so loading on lookup is switched off for the
    // loop and its earlier value is put back afterwards.
    const bool loadDeferred = g_pDataTable != nullptr && g_pDataTable->LoadDeferredOnLookup;
    if (g_pDataTable != nullptr) g_pDataTable->LoadDeferredOnLookup = false;
    while (!io.Failed() && io.BytesLeft() > 0) {
      int32_t kind = 0;
      if (!io.ReadInt(version, kTag, kind) || kind == CKWO_Index_Doc::kKindEnd) break;
      if (kind == CKWO_Index_Doc::kKindSignal) {
        ReadSignal();
      } else if (kind == CKWO_Index_Doc::kKindMotionFile) {
        ReadMotionFile();
      } else {
        // A record of another kind is passed over as a single int32, and reading goes on with the
        // next kind.
        int32_t offset = 0;
        io.ReadLong(version, kTag, offset);
      }
    }
    if (g_pDataTable != nullptr) g_pDataTable->LoadDeferredOnLookup = loadDeferred;
  }
};
}  // namespace

std::string IndexPathOf(const std::string& workspacePath) { return workspacePath + ".kwx"; }

bool CKWO_Index_Doc::OffsetsFitFormat(const std::string& workspacePath) {
  if (!workspacePath.empty()) {
    // A size that can't be had, such as that of a file not yet on disk, doesn't count as too
    // large; the offsets below are still checked.
    std::error_code error;
    const auto size = std::filesystem::file_size(workspacePath, error);
    if (!error && size > static_cast<uintmax_t>(std::numeric_limits<int32_t>::max())) return false;
  }
  if (g_pDataTable != nullptr) {
    for (const auto& entry : g_pDataTable->FileEntries) {
      for (SignalType type = SignalTypes::FIRST_SLOT; type <= SignalTypes::LAST_SLOT; ++type) {
        for (const auto& row : *entry->Slot(type)) {
          // A negative value marks an offset that doesn't fit. All rows are tested, including
          // those that WriteSignals would leave out.
          if (row->savedOffset < 0) return false;
        }
      }
    }
  }
  if (g_pWorkspaceFileList != nullptr) {
    for (const ZIdCapDataFile* file : g_pWorkspaceFileList->sortedFiles) {
      if (file == nullptr) continue;
      if (file->m_StoredRecordPosition < 0 || file->m_ParameterRecordsPosition < 0) return false;
      for (const auto& entry : file->m_SignalNameMap) {
        if (entry.second > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) return false;
      }
    }
  }
  return true;
}

bool CKWO_Index_Doc::SerializeIndexRecords(const std::string& prefix, RecordIo& io, const std::string& workspacePath,
                                           std::vector<LibraryWorkspace>* library,
                                           std::vector<ZIdCapDataFile*>* newFiles) {
  if (io.IsStoring()) {
    // This check must precede SerializeVersion, since a refusal promises that nothing has been
    // written.
    if (!OffsetsFitFormat(workspacePath)) {
      kw::platform::MessageBoxRequest box;
      box.text = kOffsetsTooLarge;
      box.style = kw::platform::MB_ICONEXCLAMATION;
      kw::platform::UserInterface().ShowMessageBox(box);
      return false;
    }
    if (!io.SerializeVersion(*this)) return false;
    WriteSignals(io);
    WriteMotionFiles(io);
    io.WriteInt(kTag, kKindEnd);
    return true;
  }
  if (!io.SerializeVersion(*this)) return false;
  // The reader copies m_FileVersion, so it is built after SerializeVersion has run.
  IndexReader reader{io, m_FileVersion, prefix, workspacePath, library, newFiles};
  reader.Read();
  return !io.Failed();
}

bool CKWO_Index_Doc::SerializeIndex(const std::string& prefix, CArchive& ar, const std::string& workspacePath,
                                    std::vector<LibraryWorkspace>* library, std::vector<ZIdCapDataFile*>* newFiles) {
  // The archive points to this document only during the call. The earlier pointer is put back on
  // the exception path too, before the exception goes on to the caller.
  CDocument* previous = ar.m_pDocument;
  ar.m_pDocument = this;
  ArchiveRecordIo io(ar);
  bool result = false;
  try {
    result = SerializeIndexRecords(prefix, io, workspacePath, library, newFiles);
  } catch (...) {
    ar.m_pDocument = previous;
    throw;
  }
  ar.m_pDocument = previous;
  return result;
}

bool CKWO_Index_Doc::SerializeIndexRaw(const std::string& prefix, CRawStream& stream, const std::string& workspacePath,
                                       std::vector<LibraryWorkspace>* library,
                                       std::vector<ZIdCapDataFile*>* newFiles) {
  RawRecordIo io(stream);
  return SerializeIndexRecords(prefix, io, workspacePath, library, newFiles);
}

std::vector<std::string> CWorkspaceLibrary::FindWorkspaceFiles() const {
  namespace fs = std::filesystem;
  std::vector<std::string> found;
  std::set<fs::path> visited;
  std::vector<fs::path> pending{fs::path(folder_)};
  std::error_code error;
  while (!pending.empty()) {
    const fs::path folder = pending.back();
    pending.pop_back();
    const fs::path real = fs::weakly_canonical(folder, error);
    // The resolved path identifies a folder, so one reached by two spellings is walked once. A
    // folder that can't be resolved is skipped and the walk goes on.
    if (error || !visited.insert(real).second) continue;
    for (fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error), end;
         !error && it != end; it.increment(error)) {
      const fs::file_status status = it->symlink_status(error);
      // Links are skipped before the directory test, so the walk can't leave the folder through
      // them or run in a circle. The starting folder isn't tested and may itself be a link.
      if (error || fs::is_symlink(status)) continue;
      if (fs::is_directory(status)) {
        pending.push_back(it->path());
        continue;
      }
      std::string extension = it->path().extension().string();
      // Folding to lower case lets "A.KWO" match. An index such as "A.kwo.kwx" has the extension
      // ".kwx" and isn't taken.
      for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (fs::is_regular_file(status) && (extension == ".kwo" || extension == ".kwz")) found.push_back(it->path().string());
    }
    error.clear();
  }
  // Directory order is unspecified, so sorting gives callers a repeatable order.
  std::sort(found.begin(), found.end());
  return found;
}
