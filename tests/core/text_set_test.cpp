#include "core/text_set.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>

using kw::core::TextSet;

// Random inserts and lookups agree with std::set through growth, clearing and reuse; long texts,
// the empty text and texts that differ only at the end included.
TEST(TextSet, AgreesWithAnOrderedSet) {
  std::mt19937 random(3);
  TextSet set;
  for (int round = 0; round < 3; ++round) {
    std::set<std::string> reference;
    if (round == 2) set.Reserve(500);
    for (int i = 0; i < 2000; ++i) {
      std::string text = "1:" + std::to_string(random() % 700);
      if (random() % 5 == 0) text += std::string(20, 'X');
      if (random() % 50 == 0) text.clear();
      if (random() % 2 == 0) {
        EXPECT_EQ(set.Insert(text), reference.insert(text).second) << text;
      } else {
        EXPECT_EQ(set.Contains(text), reference.count(text) == 1) << text;
      }
    }
    EXPECT_EQ(set.Size(), reference.size());
    set.Clear();
    EXPECT_EQ(set.Size(), 0u);
    EXPECT_FALSE(set.Contains(*reference.begin()));
  }
}
