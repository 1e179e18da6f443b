/*
 * Checks sample statistics, extremes, sorting and medians on small inputs worked by hand, and on
 * day-long series that would expose single-precision sums. Values equal to kMissing are skipped,
 * but what remains when nothing valid is left differs by function: kMissing, zero or a sentinel of
 * 1e9 in size. Several functions work in place on the caller's data, so the expected order is
 * taken from a copy sorted beforehand.
 */
#include "numerics/statistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "numerics/missing_value.h"

namespace {

using kw::numerics::kMissing;
// NaN never compares equal, even to itself, so it needs its own test beside the one for kMissing,
// which is an ordinary number here.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(SampleStatistics, MeanAndVariance) {
  const float v[4] = {1, 2, 3, 4};
  float mean = -1, variance = -1;
  MeanAndVariance(variance, v, 4, mean);
  EXPECT_FLOAT_EQ(mean, 2.5f);
  // The squared deviations add up to 5 and are divided by all 4 samples, not by 3. The variance is
  // the first argument and the mean the last.
  EXPECT_FLOAT_EQ(variance, 1.25f);
  MeanAndVariance(variance, v, 0, mean);
  // A count of zero overwrites both results with 0, so nothing from the previous call remains.
  EXPECT_EQ(mean, 0.0f);
  EXPECT_EQ(variance, 0.0f);
}

TEST(SampleStatistics, SumsAndMeansSkipMissingValues) {
  EXPECT_FLOAT_EQ(MeanOfValid({2, kMissing, 4}), 3.0f);
  EXPECT_EQ(MeanOfValid({kMissing}), kMissing);
  EXPECT_EQ(MeanOfValid({}), kMissing);
  EXPECT_FLOAT_EQ(SumOfSquaresOfValid({3, kMissing, -4}), 25.0f);
  // A list holding nothing but gaps sums to 0, whereas an empty list gives kMissing. The mean is
  // kMissing in both cases.
  EXPECT_EQ(SumOfSquaresOfValid({kMissing}), 0.0f);
  EXPECT_EQ(SumOfSquaresOfValid({}), kMissing);
  EXPECT_FLOAT_EQ(SumOfAbsOfValid({3, kMissing, -4}), 7.0f);
  EXPECT_EQ(SumOfAbsOfValid({}), kMissing);
}

// A day of samples at 100 Hz about a large offset: single-precision sums lose whole units here.
std::vector<float> DayAboutOffset() {
  std::vector<float> v(8640000);
  for (size_t i = 0; i < v.size(); ++i) v[i] = i % 2 == 0 ? 1000.5f : 999.5f;
  return v;
}

TEST(SampleStatistics, LongSeriesAboutAnOffsetKeepTheirMeanAndSpread) {
  const std::vector<float> day = DayAboutOffset();
  float mean = 0, variance = 0;
  MeanAndVariance(variance, day.data(), static_cast<int>(day.size()), mean);
  EXPECT_FLOAT_EQ(mean, 1000.0f);
  EXPECT_FLOAT_EQ(variance, 0.25f);
  EXPECT_FLOAT_EQ(MeanOfValid(day), 1000.0f);
  // Near 8.64e9 neighbouring floats lie 1024 apart, so adding samples of about 1000 one by one in
  // single precision would drift. The sum has to be kept in a wider type.
  EXPECT_FLOAT_EQ(SumOfAbsOfValid(day), 8.64e9f);
  EXPECT_FLOAT_EQ(SumOfSquaresOfValid(day), 4320000.0f * (1000.5f * 1000.5f + 999.5f * 999.5f));
  // Two middle values near the top of the float range.
  float high[2] = {3e38f, 3.2e38f};
  // The two values add up to 6.2e38, above the float maximum of about 3.4e38, so they cannot be
  // added as floats before halving.
  EXPECT_FLOAT_EQ(SelectMedian(high, 2), 3.1e38f);
}

TEST(Extremes, SentinelsAndSkippedValues) {
  EXPECT_EQ(MaxOfValid({}), kMissing);
  // The two functions differ on an empty list: the maximum is kMissing, but the minimum is its
  // starting value 1e9. With only skipped values both return their starting value.
  EXPECT_EQ(MinOfValid({}), 1e9f);
  EXPECT_EQ(MaxOfValid({kMissing, kMissing}), -1e9f);
  EXPECT_EQ(MinOfValid({kMissing, kNaN}), 1e9f);
  EXPECT_EQ(MaxOfValid({1, kNaN, 5, kMissing, -3}), 5.0f);
  EXPECT_EQ(MinOfValid({1, kNaN, 5, kMissing, -3}), -3.0f);

  // With a stride of 2 the samples read are 1, 7 and NaN. The 100s between them would win the
  // maximum if the stride were ignored.
  const float strided[6] = {1, 100, 7, 100, kNaN, 100};
  EXPECT_EQ(MaxOfStrided(3, strided, 2), 7.0f);
  EXPECT_EQ(MinOfStrided(3, strided, 2), 1.0f);
  EXPECT_EQ(MaxOfStrided(0, strided, 2), -1e9f);
}

TEST(Extremes, WindowAcceptsFivePercentBeyondEachBound) {
  // Keys 9.4, 9.5, 15, 21, 21.1 with values 1..5; the window [10, 20] accepts 9.5 to 21.
  const float keys[5] = {9.4f, 9.5f, 15, 21, 21.1f};
  const float values[10] = {100, 0, 2, 0, 3, 0, 4, 0, 500, 0};
  // Keys advance by 1 and values by 2, so the zeros are padding. The refused keys 9.4 and 21.1
  // carry 100 and 500, which would show up in the maximum if the bounds were wider.
  EXPECT_EQ(MaxOfStridedInWindow(5, keys, 1, values, 2, 10, 20), 4.0f);
  EXPECT_EQ(MinOfStridedInWindow(5, keys, 1, values, 2, 10, 20), 2.0f);
  EXPECT_EQ(MaxOfStridedInWindow(5, keys, 1, values, 2, 100, 200), -1e9f);
}

TEST(Extremes, OverRowsOfATable) {
  const FloatTable table = {{1, 9, kMissing}, {-4, 3, 2}, {kMissing}};
  std::vector<float> scratch = {42};
  EXPECT_EQ(MaxOfRows(scratch, table), 9.0f);
  // Scratch is resized to one extreme per row, and the result is the extreme of those. The row
  // without valid samples contributes its sentinel, which loses to any ordinary value.
  EXPECT_EQ(scratch, (std::vector<float>{9, 3, -1e9f}));
  EXPECT_EQ(MinOfRows(scratch, table), -4.0f);
  EXPECT_EQ(scratch, (std::vector<float>{1, -4, 1e9f}));
}

TEST(Sorting, HeapSortsAgreeWithSortedOrder) {
  std::vector<int> ints = {5, -1, 3, 3, 9, 0, -7, 2, 8, 1, 3};
  std::vector<int> expected = ints;
  std::sort(expected.begin(), expected.end());
  HeapSortInts(ints.data(), static_cast<int>(ints.size()));
  EXPECT_EQ(ints, expected);

  for (int n = 0; n <= 7; ++n) {
    std::vector<float> f;
    // Over i = 0 to 6 the products modulo 7 run 0, 5, 3, 1, 6, 4, 2, so each size gets distinct
    // unsorted values, some of them negative. Sizes 0 and 1 check that the heap is not entered
    // with nothing to sort.
    for (int i = 0; i < n; ++i) f.push_back(float((i * 5) % 7) - 2.5f);
    std::vector<float> sorted = f;
    std::sort(sorted.begin(), sorted.end());
    HeapSortFloats(f.data(), n);
    EXPECT_EQ(f, sorted) << n;
  }
}

TEST(Sorting, UniqueCollapsesNeighbouringRuns) {
  std::vector<int> v = {1, 1, 2, 1, 3, 3};
  UniqueIntVector(v);
  // The second run of 1 stays because only equal neighbours are merged. A list of distinct values
  // needs SortIntVector first, as below.
  EXPECT_EQ(v, (std::vector<int>{1, 2, 1, 3}));
  v = {1, 1, 2, 1, 3, 3};
  SortIntVector(v);
  UniqueIntVector(v);
  EXPECT_EQ(v, (std::vector<int>{1, 2, 3}));
  std::vector<int> one = {4};
  SortIntVector(one);
  UniqueIntVector(one);
  EXPECT_EQ(one, (std::vector<int>{4}));
}

TEST(Sorting, ColumnsFollowTheKeyRow) {
  FloatTable table = {{3, 1, 2}, {30, 10, 20}};
  SortColumnsByRow(0, table);
  EXPECT_EQ(table[0], (std::vector<float>{1, 2, 3}));
  EXPECT_EQ(table[1], (std::vector<float>{10, 20, 30}));

  FloatTable byLast = {{1, 2, 3, 4}, {4, 1, 3, 2}};
  SortColumnsByRow(1, byLast);
  // Sorting the keys 4, 1, 3, 2 takes columns 1, 3, 2, 0 in that order, and the first row follows
  // although it comes before the key row.
  EXPECT_EQ(byLast[0], (std::vector<float>{2, 4, 3, 1}));

  FloatTable single = {{5}};
  SortColumnsByRow(0, single);
  EXPECT_EQ(single[0], (std::vector<float>{5}));
  FloatTable empty;
  SortColumnsByRow(0, empty);
  SortColumnsByRow(5, table);  // no such key row: unchanged
  EXPECT_EQ(table[0], (std::vector<float>{1, 2, 3}));

  FloatTable ragged = {{1, 2, 3}, {7}};
  SwapColumns(ragged, 0, 2);
  EXPECT_EQ(ragged[0], (std::vector<float>{3, 2, 1}));
  // The short row has no column 2, so it is left as it was while the longer row is swapped.
  EXPECT_EQ(ragged[1], (std::vector<float>{7}));
}

TEST(Median, ValidSamplesOnly) {
  EXPECT_EQ(MedianOfValid({5, kMissing, 1, 3}), 3.0f);
  EXPECT_EQ(MedianOfValid({4, 1, 3, 2}), 2.5f);
  EXPECT_EQ(MedianOfValid({7}), 7.0f);
  EXPECT_EQ(MedianOfValid({kMissing, kMissing}), kMissing);
  EXPECT_EQ(MedianOfValid({}), kMissing);
  EXPECT_EQ(MedianOfValid({2, 2, 2, 9}), 2.0f);

  const std::vector<float> data = {9, kMissing, 4, 6};
  const std::vector<float> before = data;
  EXPECT_EQ(MedianOfValid(data), 6.0f);
  EXPECT_EQ(data, before);  // the caller's data is never reordered

  // Against a full sort for many sizes and repeated values.
  for (int n = 1; n <= 40; ++n) {
    std::vector<float> v;
    for (int i = 0; i < n; ++i) v.push_back(float((i * 37 + 11) % 17));
    // The reference is copied before the call because SelectMedian takes writable data and may
    // reorder it.
    std::vector<float> sorted = v;
    std::sort(sorted.begin(), sorted.end());
    // An even count averages the two middle values. For n = 2 these are indices 0 and 1, and the
    // loop starts at 1 because n = 0 would index below zero.
    const float expected = (n % 2) ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2.0f;
    EXPECT_EQ(SelectMedian(v.data(), n), expected) << n;
  }
  // With a count of zero the pointer is not read, so null is accepted.
  EXPECT_EQ(SelectMedian(nullptr, 0), kMissing);
}

}  // namespace
