// Lookups in one frame's target records (kept sorted by name).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/motionfile/frame_records.h"

// The record of the name (white space trimmed; exact, else ignoring case), or null.
const TargetDataV2* FindTargetRecord(const std::vector<TargetDataV2>& targets, const std::string& name);
// The same, trying first the record at hint (where an exact match of the name was found before)
// and keeping where an exact match is found now.
const TargetDataV2* FindTargetRecordFrom(const std::vector<TargetDataV2>& targets, const std::string& name,
                                         int32_t& hint);
// A name as the lookups take it: white space trimmed (a view into the name, which must outlive it),
// or none at all for a name holding a NUL (records end at their first NUL, the name does not).
struct TargetRecordKey {
  std::string_view key;
  bool matchesNone = false;
};
TargetRecordKey MakeTargetRecordKey(const std::string& name);
// FindTargetRecordFrom for a name made into its key before, so that a name looked up in every
// frame is trimmed once.
const TargetDataV2* FindTargetRecordByKey(const std::vector<TargetDataV2>& targets, const TargetRecordKey& key,
                                          int32_t& hint);
// Writes x, y, z of the named record when it is valid (-999999 three times otherwise); returns
// whether a record of the name was found.
bool FindTargetPosition(const std::vector<TargetDataV2>& targets, const std::string& name, float position[3]);
// A key under which every record name that a lookup of name could find falls together with it
// (coarser than the lookup: white space and bytes past ASCII are ignored at the ends and every byte
// past ASCII counts alike), so that keys that differ name records no lookup of the other finds.
std::string FrameRecordKey(const std::string& name);
