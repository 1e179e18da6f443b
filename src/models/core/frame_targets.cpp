#include "models/core/frame_targets.h"

#include <algorithm>
#include <cstring>

#include "core/strings.h"
#include "data/text_fold.h"

const TargetDataV2* FindTargetRecord(const std::vector<TargetDataV2>& targets, const std::string& name) {
  std::string key = name;
  TrimLeftWhitespace(key);
  TrimRightWhitespace(key);
  const auto position = std::lower_bound(targets.begin(), targets.end(), key, [](const TargetDataV2& item, const std::string& k) {
    return std::strcmp(item.name, k.c_str()) < 0;
  });
  if (position != targets.end() && key == position->name) return &*position;
  for (const TargetDataV2& record : targets) {
    if (kw::data::EqualsNoCase(record.name, key)) return &record;
  }
  return nullptr;
}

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
  const size_t length = std::min<size_t>(std::strlen(name.c_str()), sizeof(KWDataV2::name) - 1);
  const auto ignored = [](unsigned char c) { return c >= 0x80 || c == ' ' || (c >= '\t' && c <= '\r'); };
  size_t first = 0, last = length;
  while (first < last && ignored(static_cast<unsigned char>(name[first]))) ++first;
  while (last > first && ignored(static_cast<unsigned char>(name[last - 1]))) --last;
  std::string key = name.substr(first, last - first);
  for (char& c : key) {
    const auto u = static_cast<unsigned char>(c);
    c = static_cast<char>(u >= 0x80 ? 0x80 : (u >= 'a' && u <= 'z' ? u - 'a' + 'A' : u));
  }
  return key;
}
