#include "models/core/frame_targets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<TargetDataV2> Records(const std::vector<std::string>& names) {
  std::vector<TargetDataV2> records(names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    records[i].SetName(names[i]);
    records[i].valid = 1;
    records[i].x = static_cast<float>(i);
  }
  return records;
}

// Index of the record a lookup finds, -1 for none; each name looked up with no hint, with the
// hint its first lookup leaves, and with a hint at every other record.
TEST(FrameTargets, ALookupFindsTheFirstRecordOfTheNameWhateverTheHint) {
  // Sorted byte-wise as the records are kept: "A" before "AB" before "B", and a byte past ASCII
  // after every ASCII letter.
  const std::vector<TargetDataV2> records = Records({"A", "AB", "AB", "B", "Z", "\xE9t\xE9"});
  const std::string longName(1023, 'Q');
  const struct {
    std::string name;
    int expected;
  } cases[] = {
      {"A", 0},
      {"AB", 1},            // the first of two
      {" AB\t", 1},         // white space trimmed
      {"ab", 1},            // no exact record: the first equal ignoring case
      {"B", 3},
      {"\xE9t\xE9", 5},     // bytes past ASCII order after letters
      {"ABC", -1},
      {"", -1},
      {std::string("A\0B", 3), -1},  // a name holding a NUL names no record
      {longName, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int32_t hint = -1;
    const TargetDataV2* found = FindTargetRecordFrom(records, c.name, hint);
    EXPECT_EQ(found == nullptr ? -1 : static_cast<int>(found - records.data()), c.expected);
    const TargetRecordKey key = MakeTargetRecordKey(c.name);
    for (int32_t start = -1; start <= static_cast<int32_t>(records.size()); ++start) {
      int32_t moved = start;
      const TargetDataV2* again = FindTargetRecordByKey(records, key, moved);
      EXPECT_EQ(again == nullptr ? -1 : static_cast<int>(again - records.data()), c.expected) << "hint " << start;
    }
    int32_t kept = hint;
    EXPECT_EQ(FindTargetRecordFrom(records, c.name, kept), found);
  }
  // A record name of the longest length, found by its full name.
  const std::vector<TargetDataV2> longest = Records({"A", longName});
  int32_t hint = -1;
  EXPECT_EQ(FindTargetRecordFrom(longest, longName, hint), &longest[1]);
  EXPECT_EQ(FindTargetRecordFrom(longest, longName + "Q", hint), nullptr);
}

}  // namespace
