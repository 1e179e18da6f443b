// Per-frame live-data records exchanged with data-capture plug-ins and the streaming client, and
// filled from a motion file one frame at a time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct KWDataV2 {
  uint8_t valid = 0;
  float rate = -1.0f;
  int32_t uniqueId = -1;
  float timestamp = -1.0f;
  char name[1024] = {};

  // Copies at most 1023 characters and terminates the name.
  void SetName(const std::string& text);
  std::string GetName() const { return std::string(name); }
};

struct TargetDataV2 : KWDataV2 {
  TargetDataV2();
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float residual = -1.0f;
};

struct AnalogDataV2 : KWDataV2 {
  float value = 0.0f;
};

namespace kw::motionfile {
// Number of TargetDataV2 records constructed so far.
int64_t TargetRecordsConstructed();
}  // namespace kw::motionfile

// The name a record given the text holds once inserted: at most 1023 characters, up to the first
// NUL, white space trimmed.
std::string TargetRecordName(const std::string& text);

// Inserts a copy of the record (name trimmed of white space) keeping the list sorted by name; a
// record of the same name is replaced.
void InsertSortedTargetData(std::vector<TargetDataV2>& list, const TargetDataV2& record);
