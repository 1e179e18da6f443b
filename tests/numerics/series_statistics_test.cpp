/*
 * Checks means and standard deviations, taken across series sample by sample or over one list, and
 * the lookup of F critical values. The series functions write into the caller's vector and return
 * false for input they refuse, while the list functions and the lookup answer kMissing instead.
 * Gaps marked kMissing are left out of each sum and its count.
 */
#include "numerics/series_statistics.h"

#include <gtest/gtest.h>

#include <cmath>

#include "numerics/missing_value.h"

namespace {

using kw::numerics::kMissing;

TEST(SeriesStatistics, MeanAndStdDevPerSample) {
  std::vector<float> out{42.0f};
  EXPECT_FALSE(SeriesMean({{1, 2, 3}, {1, 2, 3, 4}}, out));
  // Unequal lengths are refused before out is touched, so the old 42 survives.
  EXPECT_EQ(out, (std::vector<float>{42.0f}));
  EXPECT_FALSE(SeriesMean({}, out));
  EXPECT_FALSE(SeriesStdDev({{1, 2, 3}}, out));
  // The later refusals have emptied out, so a caller must not count on earlier results after a
  // false return.
  EXPECT_TRUE(out.empty());

  const std::vector<std::vector<float>> series{
      {1.0f, kMissing, 5.0f, 2.0f}, {3.0f, kMissing, kMissing, 4.0f}, {5.0f, kMissing, kMissing, 9.0f}};
  ASSERT_TRUE(SeriesMean(series, out));
  EXPECT_EQ(out, (std::vector<float>{3.0f, kMissing, 5.0f, 5.0f}));
  ASSERT_TRUE(SeriesStdDev(series, out));
  ASSERT_EQ(out.size(), 4u);
  EXPECT_FLOAT_EQ(out[0], 2.0f);
  EXPECT_EQ(out[1], kMissing);
  EXPECT_EQ(out[2], kMissing);  // present in one series only
  // The mean is 5, the squared deviations are 9, 1 and 16, and 26 / (3 - 1) = 13. The divisor is
  // one less than the samples present, which is why a single sample has no deviation.
  EXPECT_FLOAT_EQ(out[3], std::sqrt(13.0f));
}

TEST(SeriesStatistics, ValueLists) {
  EXPECT_EQ(ValueListMean({}), kMissing);
  EXPECT_EQ(ValueListMean({kMissing}), kMissing);
  EXPECT_FLOAT_EQ(ValueListMean({1.0f, kMissing, 3.0f}), 2.0f);
  EXPECT_FLOAT_EQ(ValueListStdDev({2.0f, 4.0f}), std::sqrt(2.0f));
  EXPECT_EQ(ValueListStdDev({2.0f, kMissing}), kMissing);
  EXPECT_EQ(ValueListStdDev({}), kMissing);
}

TEST(SeriesStatistics, LongListsAboutAnOffsetKeepTheirMeanAndSpread) {
  std::vector<float> day(8640000);
  for (size_t i = 0; i < day.size(); ++i) day[i] = i % 2 == 0 ? 1000.5f : 999.5f;
  EXPECT_FLOAT_EQ(ValueListMean(day), 1000.0f);
  EXPECT_NEAR(ValueListStdDev(day), 0.5f, 1e-6f);
  // Series near the top of the float range average without overflowing.
  std::vector<float> out;
  ASSERT_TRUE(SeriesMean({{3e38f}, {3.2e38f}}, out));
  EXPECT_FLOAT_EQ(out[0], 3.1e38f);
  ASSERT_TRUE(SeriesStdDev({{3e38f}, {3.2e38f}}, out));
  // Each deviation is 1e37, whose square of 1e74 is far beyond a float, so the squares need a
  // wider type.
  EXPECT_NEAR(out[0], std::sqrt(2.0f) * 1e37f, 1e32f);
}

TEST(FCriticalValue, PublishedTableValues) {
  struct Case {
    int nu, d;
    float alpha, expected;
  };
  // Upper 5 % points of F(d, nu) as published (two or three significant figures), with the first
  // column rounded down to 161 and 199.
  const Case cases[] = {
      {1, 1, 0.05f, 161.0f},    {1, 2, 0.05f, 199.0f},    {2, 1, 0.05f, 18.5f},     {3, 2, 0.05f, 9.55f},
      {5, 1, 0.05f, 6.61f},     {10, 2, 0.05f, 4.10f},    {10, 1, 0.05f, 4.96f},    {20, 1, 0.05f, 4.35f},
      {20, 2, 0.05f, 3.49f},    {30, 1, 0.05f, 4.17f},    {30, 2, 0.05f, 3.32f},    {31, 1, 0.05f, 4.08f},
      {45, 1, 0.05f, 4.00f},    {60, 2, 0.05f, 3.07f},    {119, 1, 0.05f, 3.92f},   {120, 1, 0.05f, 3.84f},
      {1000, 2, 0.05f, 3.00f},  {10, 3, 0.05f, kMissing}, {10, 1, 0.01f, kMissing}, {0, 1, 0.05f, kMissing},
      {10, 0, 0.05f, kMissing}, {-3, 2, 0.05f, kMissing},
  };
  // Values are compared exactly, since they come from a stepped table: nu 30 gives 4.17 and 31
  // already 4.08. An untabled d or alpha, or a nu below 1, gives kMissing.
  for (const Case& c : cases) EXPECT_EQ(FCriticalValue(c.nu, c.d, c.alpha), c.expected) << c.nu << " " << c.d;
}

}  // namespace
