// Per-frame live-data records exchanged with data-capture plug-ins and the streaming client, and
// filled from a motion file one frame at a time.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Every record constructed (default or copy) counts as live until it is destroyed.
struct KWDataV2 {
  KWDataV2();
  KWDataV2(const KWDataV2& other);
  KWDataV2& operator=(const KWDataV2& other) = default;
  ~KWDataV2();

  uint8_t valid = 0;
  float rate = -1.0f;
  int32_t uniqueId = -1;
  float timestamp = -1.0f;
  char name[1024] = {};

  // Copies at most 1023 characters and terminates the name.
  void SetName(std::string_view text);
  std::string GetName() const { return std::string(name); }
  // The record as indented XML lines (indent blanks per level), the name escaped.
  void WriteXml(std::ostream& out, int indent, int level) const;
};

struct TargetDataV2 : KWDataV2 {
  TargetDataV2();
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float residual = -1.0f;
  void WriteXml(std::ostream& out, int indent, int level) const;
};

struct AnalogDataV2 : KWDataV2 {
  float value = 0.0f;
  void WriteXml(std::ostream& out, int indent, int level) const;
};

// A frame of marker records: sorted once by name (trimmed, lower-cased, one record per name) and
// searched by name after that.
class TargetFrameV2 {
 public:
  TargetFrameV2();
  TargetFrameV2(const TargetFrameV2& other);
  TargetFrameV2& operator=(const TargetFrameV2& other);

  // Trims every name, sorts the records by lower-cased name, keeps one record per name and marks
  // the frame sorted.
  void SortByName();
  // Whether a record has the name (trimmed, letter case ignored), and its index, or the index at
  // which it would be inserted; sorts the frame first when it is not.
  bool FindTargetIndex(const std::string& name, int32_t& index);
  // The position of a valid record of the name; false (and -999999 three times) otherwise.
  bool GetTargetPosition(const std::string& name, float& x, float& y, float& z);

  std::vector<TargetDataV2> records;
  int32_t frameNumber = 0;
  bool sorted = true;
};

// A frame of analog records, in the order they came.
class AnalogFrameV2 {
 public:
  AnalogFrameV2();
  std::vector<AnalogDataV2> records;
};

// The lookups callers use: the name trimmed first.
bool FindTargetPosition(const std::string& name, TargetFrameV2& frame, float& x, float& y, float& z);
// The value of the first record of the name (trimmed, letter case ignored), valid or not; false
// (the value untouched) when none has it.
bool FindAnalogValue(const std::string& name, const AnalogFrameV2& frame, float& value);

// The two containers of the real-time landmark tracker that live beside the frames; the tracker
// gives their fields meaning.
struct CPointTrackerEntry {
  std::string name;
  std::string targetName;
};
class CPointTracker {
 public:
  CPointTracker() = default;
  virtual ~CPointTracker() = default;
  // Whether the tracked frame holds a valid record of the name whose x is not -999999.
  bool IsTargetVisible(const std::string& name) const;
  std::vector<CPointTrackerEntry> points;
  TargetFrameV2* frame = nullptr;  // not owned
};

class CTaskParameterEntry {
 public:
  virtual ~CTaskParameterEntry() = default;
};
class CTaskParameters {
 public:
  CTaskParameters() = default;
  virtual ~CTaskParameters() = default;
  std::string first, second, third;
  std::vector<std::unique_ptr<CTaskParameterEntry>> entries;
  std::string fourth;
  bool flag = false;
  std::vector<float> values;
  std::vector<std::string> listA, listB, listC;
  std::vector<int32_t> plainList;
  int16_t shortValue = 0;
  int32_t intValue = 0;
};

namespace kw::motionfile {
// Number of TargetDataV2 records constructed so far.
int64_t TargetRecordsConstructed();
// Number of live-data records alive now.
int64_t LiveRecordCount();
}  // namespace kw::motionfile

// The name a record given the text holds once inserted: at most 1023 characters, up to the first
// NUL, white space trimmed.
std::string TargetRecordName(const std::string& text);

// Inserts a copy of the record (name trimmed of white space) keeping the list sorted by name; a
// record of the same name is replaced.
void InsertSortedTargetData(std::vector<TargetDataV2>& list, const TargetDataV2& record);
