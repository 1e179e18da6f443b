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

void InsertSortedTargetData(std::vector<TargetDataV2>& list, const TargetDataV2& record) {
  TargetDataV2 copy = record;
  std::string key = record.GetName();
  TrimLeftWhitespace(key);
  TrimRightWhitespace(key);
  copy.SetName(key);
  auto position =
      std::lower_bound(list.begin(), list.end(), key,
                       [](const TargetDataV2& item, const std::string& k) { return item.GetName() < k; });
  if (position != list.end() && position->GetName() == key) {
    *position = copy;
    return;
  }
  list.insert(position, copy);
}
