/*
 * Tests two enumerators over the items 1 to n: one gives ordered selections of k items by index,
 * the other hands out triples one at a time until its Next returns false. Helpers copy the results
 * into vectors so that whole sequences can be compared.
 */
#include "numerics/permutations.h"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <vector>

namespace {

// Get returns a bare pointer, so k must not exceed the selection length p was built with.
std::vector<int> Selection(CPermutations& p, int i, int k) {
  const int* items = p.Get(i);
  return std::vector<int>(items, items + k);
}

TEST(CPermutations, LexicographicSelections) {
  CPermutations p(3, 2);
  ASSERT_EQ(p.count(), 6);
  const std::vector<std::vector<int>> expected{{1, 2}, {1, 3}, {2, 1}, {2, 3}, {3, 1}, {3, 2}};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Selection(p, i, 2), expected[static_cast<std::size_t>(i)]) << i;

  CPermutations all(4, 4);
  ASSERT_EQ(all.count(), 24);
  EXPECT_EQ(Selection(all, 0, 4), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(Selection(all, 23, 4), (std::vector<int>{4, 3, 2, 1}));
  EXPECT_THROW(all.Get(24), std::out_of_range);
  EXPECT_THROW(all.Get(-1), std::out_of_range);

  // The count is n! / (n - k)!: one empty selection for k = 0, none when k exceeds n, and 5 * 4 *
  // 3 * 2 = 120.
  EXPECT_EQ(CPermutations(3, 0).count(), 1);
  EXPECT_EQ(CPermutations(3, 4).count(), 0);
  EXPECT_EQ(CPermutations(5, 4).count(), 120);
}

std::vector<std::array<int, 3>> AllTriples(int n) {
  CCombination c(n);
  std::vector<std::array<int, 3>> triples;
  // The size limit in the loop below keeps a Next that fails to end from hanging the test.
  int out[3];
  while (c.Next(out) && triples.size() < 1000) triples.push_back({out[0], out[1], out[2]});
  return triples;
}

TEST(CCombination, ColexicographicTriplesAndEnd) {
  using T = std::vector<std::array<int, 3>>;
  EXPECT_EQ(AllTriples(4), (T{{1, 2, 3}, {1, 2, 4}, {1, 3, 4}, {2, 3, 4}}));
  EXPECT_EQ(AllTriples(5), (T{{1, 2, 3},
                              {1, 2, 4},
                              {1, 3, 4},
                              {2, 3, 4},
                              {1, 2, 5},
                              {1, 3, 5},
                              {2, 3, 5},
                              {1, 4, 5},
                              {2, 4, 5},
                              {3, 4, 5}}));
  // 10 * 9 * 8 / 6 = 120 triples, well under the limit of 1000 in AllTriples.
  EXPECT_EQ(AllTriples(10).size(), 120u);
  // n = 3 yields its one triple and ends; fewer items yield nothing.
  EXPECT_EQ(AllTriples(3), (T{{1, 2, 3}}));
  EXPECT_TRUE(AllTriples(2).empty());
  EXPECT_TRUE(AllTriples(0).empty());

  CCombination done(4);
  int out[3];
  while (done.Next(out)) {
  }
  EXPECT_FALSE(done.Next(out));  // stays ended
}

}  // namespace
