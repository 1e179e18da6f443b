#include "data/motionfile/frame_records.h"

#include <algorithm>
#include <cstring>

#include "core/strings.h"

namespace {
int64_t g_targetRecords = 0;
}

void KWDataV2::SetName(const std::string& text) {
  const size_t length = std::min<size_t>(text.size(), sizeof(name) - 1);
  std::memcpy(name, text.data(), length);
  name[length] = '\0';
}

TargetDataV2::TargetDataV2() {
  ++g_targetRecords;
}

int64_t kw::motionfile::TargetRecordsConstructed() {
  return g_targetRecords;
}

std::string TargetRecordName(const std::string& text) {
  std::string key(text.data(), std::min<size_t>(std::strlen(text.c_str()), sizeof(KWDataV2::name) - 1));
  TrimLeftWhitespace(key);
  TrimRightWhitespace(key);
  return key;
}

void InsertSortedTargetData(std::vector<TargetDataV2>& list, const TargetDataV2& record) {
  const std::string key = TargetRecordName(record.name);
  auto position = std::lower_bound(
      list.begin(), list.end(), key,
      [](const TargetDataV2& item, const std::string& k) { return std::strcmp(item.name, k.c_str()) < 0; });
  if (position != list.end() && key == position->name) {
    *position = record;
    position->SetName(key);
    return;
  }
  position = list.insert(position, record);
  position->SetName(key);
}
