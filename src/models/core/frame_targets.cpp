/*
 * Finds target records by name and builds folded name keys. Every record lookup ends in
 * FindTargetRecordByKey, which tries the caller's hint, then a binary search, then a scan that
 * ignores case. The first two steps rely on the list being sorted by name in the byte order of
 * CompareName.
 */
#include "models/core/frame_targets.h"

#include <algorithm>
#include <cstring>

#include "core/strings.h"
#include "data/text_fold.h"

namespace {

// std::string_view(item.name).compare(key) for a key without a NUL, without measuring the name first.
int CompareName(const TargetDataV2& item, std::string_view key) {
  // The size limit covers a name that fills its array without a NUL. Bytes compare as unsigned,
  // and a prefix sorts first: "RAN" comes before "RANK".
  const char* name = item.name;
  const size_t size = sizeof item.name;
  for (size_t i = 0;; ++i) {
    const bool nameEnds = i == size || name[i] == '\0';
    if (i == key.size()) return nameEnds ? 0 : 1;
    if (nameEnds) return -1;
    const auto a = static_cast<unsigned char>(name[i]), b = static_cast<unsigned char>(key[i]);
    if (a != b) return a < b ? -1 : 1;
  }
}

bool Before(const TargetDataV2& item, std::string_view key) { return CompareName(item, key) < 0; }

}  // namespace

const TargetDataV2* FindTargetRecord(const std::vector<TargetDataV2>& targets, const std::string& name) {
  int32_t hint = -1;
  return FindTargetRecordFrom(targets, name, hint);
}

TargetRecordKey MakeTargetRecordKey(const std::string& name) {
  // CompareName expects a key without a NUL, so such a name is marked as matching nothing. The key
  // is a view, so the name must outlive it.
  if (name.find('\0') != std::string::npos) return {std::string_view(), true};
  return {TrimmedWhitespaceView(name), false};
}

const TargetDataV2* FindTargetRecordFrom(const std::vector<TargetDataV2>& targets, const std::string& name,
                                         int32_t& hint) {
  return FindTargetRecordByKey(targets, MakeTargetRecordKey(name), hint);
}

const TargetDataV2* FindTargetRecordByKey(const std::vector<TargetDataV2>& targets, const TargetRecordKey& lookup,
                                          int32_t& hint) {
  if (lookup.matchesNone) return nullptr;
  const std::string_view key = lookup.key;
  // The record found last time, when it is still the first of that name.
  const size_t h = static_cast<size_t>(hint);
  // The predecessor must sort before the key; among duplicates the hint thus gives the same record
  // as the binary search.
  if (hint >= 0 && h < targets.size() && CompareName(targets[h], key) == 0 && (h == 0 || Before(targets[h - 1], key)))
    return &targets[h];
  const auto position = std::lower_bound(targets.begin(), targets.end(), key, Before);
  if (position != targets.end() && CompareName(*position, key) == 0) {
    hint = static_cast<int32_t>(position - targets.begin());
    return &*position;
  }
  // A match found only by ignoring case leaves the hint unchanged, so the next such lookup scans
  // again.
  for (const TargetDataV2& record : targets) {
    if (kw::data::EqualsNoCase(record.name, key)) return &record;
  }
  return nullptr;
}

// The result tells whether the record exists, not whether it is usable: an invalid record returns
// true with all coordinates at -999999.
bool FindTargetPosition(const std::vector<TargetDataV2>& targets, const std::string& name, float position[3]) {
  const TargetDataV2* record = FindTargetRecord(targets, name);
  if (record != nullptr && record->valid) {
    position[0] = record->x;
    position[1] = record->y;
    position[2] = record->z;
  } else {
    position[0] = position[1] = position[2] = -999999.0f;
  }
  return record != nullptr;
}

std::string FrameRecordKey(const std::string& name) {
  // The name is cut to what the record's field can hold before trimming.
  const size_t length = std::min<size_t>(std::strlen(name.c_str()), sizeof(KWDataV2::name) - 1);
  const auto ignored = [](unsigned char c) { return c >= 0x80 || c == ' ' || (c >= '\t' && c <= '\r'); };
  size_t first = 0, last = length;
  while (first < last && ignored(static_cast<unsigned char>(name[first]))) ++first;
  while (last > first && ignored(static_cast<unsigned char>(name[last - 1]))) --last;
  std::string key = name.substr(first, last - first);
  for (char& c : key) {
    const auto u = static_cast<unsigned char>(c);
    // All bytes from 0x80 up become one value, so names that differ only in such bytes share a
    // key. " rAnk" gives "RANK".
    c = static_cast<char>(u >= 0x80 ? 0x80 : (u >= 'a' && u <= 'z' ? u - 'a' + 'A' : u));
  }
  return key;
}
