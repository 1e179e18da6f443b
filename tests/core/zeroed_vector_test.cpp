#include <gtest/gtest.h>

#include <algorithm>

#include "core/zeroed_vector.h"

// New elements read as zero however they are made, a block written before included; elements
// given a value keep it.
TEST(ZeroedVector, NewElementsAreZeroAndGivenValuesStay) {
  kw::core::ZeroedVector<float> v(1000);
  EXPECT_TRUE(std::all_of(v.begin(), v.end(), [](float x) { return x == 0.0f; }));
  std::fill(v.begin(), v.end(), 7.0f);
  kw::core::AssignZeroed(v, 1 << 20);  // a large block, mapped afresh
  ASSERT_EQ(v.size(), size_t{1} << 20);
  EXPECT_TRUE(std::all_of(v.begin(), v.end(), [](float x) { return x == 0.0f; }));
  std::fill(v.begin(), v.end(), 3.0f);
  kw::core::AssignZeroed(v, 100);  // a small one, from memory the heap had
  ASSERT_EQ(v.size(), 100u);
  EXPECT_TRUE(std::all_of(v.begin(), v.end(), [](float x) { return x == 0.0f; }));
  v.resize(200, 5.0f);
  EXPECT_EQ(v[99], 0.0f);
  EXPECT_EQ(v[100], 5.0f);
  EXPECT_EQ(v[199], 5.0f);
  v.push_back(2.5f);
  EXPECT_EQ(v.back(), 2.5f);
}
