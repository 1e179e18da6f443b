/*
 * Keeps a log of opens, saves and inserts as five parallel vectors, where one index across all
 * five makes up one entry. AddEntryForPath stamps new entries through two replaceable hooks, one
 * for the clock and one for the program version. Archives and raw streams are each wrapped in a
 * RecordIo so that both go through SerializeRecords, which logs a save before writing and an open
 * or insert after reading. Reading appends to the entries already held, so a caller that wants a
 * fresh history calls Clear first.
 */
#include "workspace/workspace_history.h"

#include <cstdlib>

#include "core/exec_image_version.h"
#include "core/raw_stream.h"
#include "platform/archive.h"
#include "core/record_io.h"

namespace {
std::optional<std::tm> SystemLocalTime() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local) == nullptr) return std::nullopt;
  return local;
}

float DefaultProgramVersion() {
  const CExecImageVersion& version = CreateExecImageVersion();
  return CWorkspaceHistory::ProgramVersion(version.major, version.patch, "");
}
}  // namespace

std::function<std::optional<std::tm>()> CWorkspaceHistory::localTime = SystemLocalTime;
std::function<float()> CWorkspaceHistory::programVersion = DefaultProgramVersion;

CWorkspaceHistory& WorkspaceHistory() {
  static CWorkspaceHistory history;
  return history;
}

CWorkspaceHistory& ReportTemplateHistory() {
  static CWorkspaceHistory history;
  return history;
}

// Packs three parts into one float: 6, 3 and "12" give 6 + 0.03 + 0.0012 = 6.0312. Text that does
// not start with a number adds 0, and a third part of 100 or more spills into the major part.
float CWorkspaceHistory::ProgramVersion(int32_t major, int32_t third, const std::string& specialBuild) {
  // not the number rule: the program's own build text, a leading number by its version rule
  const double special = std::strtod(specialBuild.c_str(), nullptr);
  return static_cast<float>(major + third / 100.0 + special / 10000.0);
}

std::string CWorkspaceHistory::KindName(int16_t kind) {
  switch (kind) {
    case kindOpen: return "Open";
    case kindSave: return "Save";
    case kindInsert: return "Insert";
    default: return {};
  }
}

void CWorkspaceHistory::Clear() {
  dates.clear();
  times.clear();
  versions.clear();
  kinds.clear();
  paths.clear();
}

void CWorkspaceHistory::Append(int16_t kind, int32_t date, int32_t time, float version, const std::string& path) {
  kinds.push_back(kind);
  dates.push_back(date);
  times.push_back(time);
  versions.push_back(version);
  paths.push_back(path);
}

// The index must be below GetCount(); later entries move down by one in all five vectors together.
void CWorkspaceHistory::RemoveAt(size_t i) {
  kinds.erase(kinds.begin() + static_cast<std::ptrdiff_t>(i));
  dates.erase(dates.begin() + static_cast<std::ptrdiff_t>(i));
  times.erase(times.begin() + static_cast<std::ptrdiff_t>(i));
  versions.erase(versions.begin() + static_cast<std::ptrdiff_t>(i));
  paths.erase(paths.begin() + static_cast<std::ptrdiff_t>(i));
}

void CWorkspaceHistory::AddEntryForPath(const std::string& path, int16_t kind) {
  // Only the last entry is looked at and its path is not compared, so open, save, save leaves the
  // open and the newer save, even when that save went to another path.
  if (kind == kindSave && !kinds.empty() && kinds.back() == kindSave) RemoveAt(kinds.size() - 1);
  const std::optional<std::tm> now = localTime ? localTime() : std::nullopt;
  int32_t date = 0;
  // Works out to -10101, stored with date 0 when there is no clock reading. Being non-zero, it
  // keeps such an entry from matching the blank test in SerializeRecords.
  int32_t time = (-1 * 100 - 1) * 100 - 1;
  if (now) {
    date = ((now->tm_year + 1900) * 100 + now->tm_mon + 1) * 100 + now->tm_mday;
    // Decimal digits hold the fields, so 14:05:09 becomes 140509 and later times of a day compare
    // greater.
    time = (now->tm_hour * 100 + now->tm_min) * 100 + now->tm_sec;
  }
  Append(kind, date, time, programVersion ? programVersion() : 0.0f, path);
}

void CWorkspaceHistory::AddEntry(CArchive& ar, int16_t kind) {
  AddEntryForPath(ar.GetFile() != nullptr ? ar.GetFile()->GetFilePath() : std::string(), kind);
}

void CWorkspaceHistory::AddEntryRaw(CRawStream& stream, int16_t kind) { AddEntryForPath(stream.GetPath(), kind); }

void CWorkspaceHistory::Serialize(CArchive& ar) {
  ArchiveRecordIo io(ar);
  SerializeRecords(io);
}

void CWorkspaceHistory::SerializeRaw(CRawStream& stream) {
  RawRecordIo io(stream);
  SerializeRecords(io);
}

void CWorkspaceHistory::SerializeRecords(RecordIo& io) {
  if (!io.SerializeVersion(*this)) return;
  if (io.IsStoring()) {
    // Must come before the count is written, so that the stored block contains this very save.
    AddEntryForPath(io.Path(), kindSave);
    io.WriteInt(kTag, GetCount());
    for (size_t i = 0; i < kinds.size(); ++i) {
      io.WriteLong(kTag, dates[i]);
      io.WriteLong(kTag, times[i]);
      io.WriteFloat(kTag, versions[i]);
      io.WriteString(kTag, paths[i]);
      io.WriteShort(kTag, kinds[i]);
    }
    return;
  }
  const int32_t version = m_FileVersion;
  int32_t count = 0;
  io.ReadInt(version, kTag, count);
  // Each entry takes at least five record headers; a count the bytes left cannot hold is damage.
  constexpr uint64_t kMinimumEntryBytes = 5 * 6 + 4 + 4 + 4 + 1 + 2;
  if (!io.HoldsCount("entries of the workspace history", count, kMinimumEntryBytes)) count = 0;
  // Taken before the blanks are appended; afterwards the vectors would look filled for a plain
  // open too, and it would be logged as an insert.
  const bool hadEntries = !kinds.empty();
  const size_t first = kinds.size();
  for (int32_t i = 0; i < count; ++i) Append(kindOpen, 0, 0, 0.0f, "");
  for (size_t i = first; i < kinds.size() && !io.Failed(); ++i) {
    io.ReadLong(version, kTag, dates[i]);
    io.ReadLong(version, kTag, times[i]);
    io.ReadFloat(version, kTag, versions[i]);
    io.ReadString(version, kTag, paths[i]);
    io.ReadShort(version, kTag, kinds[i]);
  }
  // Drops entries still blank because reading stopped early. Going from the back, RemoveAt shifts
  // only entries already checked.
  for (size_t i = kinds.size(); i-- > 0;) {
    if (kinds[i] == 0 && dates[i] == 0 && times[i] == 0 && paths[i].empty()) RemoveAt(i);
  }
  AddEntryForPath(io.Path(), hadEntries ? kindInsert : kindOpen);
}
