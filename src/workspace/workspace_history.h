// The workspace history: when, with which program version and under which path a workspace file
// was opened, saved and inserted into another workspace. Stored as one block of tagged records
// (tag 20070116) in both workspace flavours.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/persistent_object.h"

class CArchive;
class CRawStream;
class RecordIo;

class CWorkspaceHistory : public KWSerializeObject {
 public:
  enum Kind : int16_t { kindOpen = 0, kindSave = 1, kindInsert = 2 };
  static constexpr int32_t kTag = 20070116;

  void Clear();
  // Appends an entry for the archive's file (consecutive saves collapse into the latest).
  void AddEntry(CArchive& ar, int16_t kind);
  void AddEntryRaw(CRawStream& stream, int16_t kind);
  void AddEntryForPath(const std::string& path, int16_t kind);
  void Serialize(CArchive& ar);
  void SerializeRaw(CRawStream& stream);
  void SerializeRecords(RecordIo& io);

  int32_t GetCount() const { return static_cast<int32_t>(kinds.size()); }
  // "Open", "Save" or "Insert" (empty for another kind).
  static std::string KindName(int16_t kind);

  std::vector<int32_t> dates;
  std::vector<int32_t> times;
  std::vector<float> versions;
  std::vector<int16_t> kinds;
  std::vector<std::string> paths;

  // The local time of "now"; nothing when the conversion fails. Replaceable for tests.
  static std::function<std::optional<std::tm>()> localTime;
  // The program version: major + third / 100 + special build / 10000.
  static std::function<float()> programVersion;
  static float ProgramVersion(int32_t major, int32_t third, const std::string& specialBuild);

 private:
  void Append(int16_t kind, int32_t date, int32_t time, float version, const std::string& path);
  void RemoveAt(size_t i);
};

// The two process-wide histories.
CWorkspaceHistory& WorkspaceHistory();
CWorkspaceHistory& ReportTemplateHistory();
