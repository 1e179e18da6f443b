#include "commands/event_creation/series_resampling.h"

#include <gtest/gtest.h>

#include <cmath>

#include "numerics/missing_value.h"

namespace {
constexpr float kNatural = 1e30f;
}  // namespace

TEST(SeriesResampling, Linear) {
  std::vector<float> out;
  const std::vector<float> five = {0, 1, 2, 3, 4};
  EXPECT_EQ(ResampleLinear(five, 101, false, out), 101);
  EXPECT_FLOAT_EQ(out[1], 0.04f);
  EXPECT_NEAR(out[50], 2.0f, 1e-5f);
  EXPECT_NEAR(out[100], 4.0f, 1e-5f);
  // A missing sample makes every point after the sample before it, up to the one after it, missing.
  std::vector<float> gap = five;
  gap[2] = kw::numerics::kMissing;
  ResampleLinear(gap, 101, false, out);
  for (int k = 0; k <= 100; ++k) {
    if (k == 25 || k == 75) continue;  // exactly at samples 1 and 3, up to the accumulated step
    EXPECT_EQ(out[static_cast<size_t>(k)] == kw::numerics::kMissing, k > 25 && k < 75) << k;
  }
  // The input's own length copies it (and rescales when asked); a time axis 0.5 … 1.5 s gives 0 … 100.
  EXPECT_EQ(ResampleLinear({0.5f, 1.0f, 1.5f}, 3, true, out), 3);
  EXPECT_EQ(out, (std::vector<float>{0.0f, 50.0f, 100.0f}));
  ResampleLinear({0.5f, kw::numerics::kMissing, 1.5f}, 3, true, out);
  EXPECT_EQ(out, (std::vector<float>{0.0f, kw::numerics::kMissing, 100.0f}));  // missing values take no part
  ResampleLinear({2.0f, 2.0f, 2.0f}, 5, true, out);
  EXPECT_EQ(out, std::vector<float>(5, kw::numerics::kMissing));  // a flat series has no range
  EXPECT_EQ(ResampleLinear(five, 1, false, out), 0);
  EXPECT_EQ(ResampleLinear({}, 101, false, out), 0);
  // One sample has no neighbour to interpolate with: every point is that sample.
  EXPECT_EQ(ResampleLinear({4.0f}, 101, false, out), 101);
  EXPECT_EQ(out, std::vector<float>(101, 4.0f));
}

TEST(SeriesResampling, SplinesAndSegments) {
  std::vector<float> out;
  std::vector<float> line(400);
  for (size_t i = 0; i < line.size(); ++i) line[i] = 3.0f * static_cast<float>(i) + 1.0f;
  // A segment of a longer valid series: one point per sample, the series' own values.
  EXPECT_EQ(NormalizeSegmentSpline(line, 100, 200, 101, kNatural, kNatural, out), 101);
  for (int k = 0; k <= 100; ++k) EXPECT_NEAR(out[static_cast<size_t>(k)], line[static_cast<size_t>(100 + k)], 1e-3f) << k;
  // A single missing sample inside the segment: the points within one sample of it are missing.
  std::vector<float> holed = line;
  holed[150] = kw::numerics::kMissing;
  NormalizeSegmentSpline(holed, 100, 200, 201, kNatural, kNatural, out);
  for (int k = 0; k <= 200; ++k) {
    const float t = 0.5f * static_cast<float>(k);  // position from the segment start
    EXPECT_EQ(out[static_cast<size_t>(k)] == kw::numerics::kMissing, t > 49.0f && t < 51.0f) << k;
  }
  // Fewer than five valid samples: nothing.
  EXPECT_EQ(ResampleSpline({1, 2, kw::numerics::kMissing, 4, kw::numerics::kMissing, 6}, 11, kNatural,
                           kNatural, out),
            0);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(ResampleSpline({0, 1, 2, 3, 4, 5}, 11, kNatural, kNatural, out), 11);
  EXPECT_NEAR(out[5], 2.5f, 1e-4f);
  EXPECT_EQ(ResampleSpline({0, 1, 2}, 1, kNatural, kNatural, out), 0);
}

TEST(SeriesResampling, ValidContext) {
  // More than ten missing samples before the segment cut the context there.
  std::vector<float> series(60, 1.0f);
  for (int i = 5; i < 17; ++i) series[static_cast<size_t>(i)] = kw::numerics::kMissing;
  int32_t s = 20, e = 30;
  EXPECT_TRUE(TrimToValidContext(series, s, e));
  EXPECT_EQ(s, 3);  // index 17 became 0
  EXPECT_EQ(e, 13);
  EXPECT_EQ(series.size(), 43u);  // the valid data after the segment stays
  // Without valid data after it the segment ends the series.
  std::vector<float> tail(40, 1.0f);
  for (int i = 25; i < 40; ++i) tail[static_cast<size_t>(i)] = kw::numerics::kMissing;
  s = 0;
  e = 24;
  TrimToValidContext(tail, s, e);
  EXPECT_EQ(tail.size(), 25u);
  std::vector<float> none;
  EXPECT_FALSE(TrimToValidContext(none, s, e));
}

TEST(SeriesResampling, ReplaceAllFromStart) {
  std::string text = "a %1 b %1";
  EXPECT_EQ(ReplaceAllFromStart(text, "%1", "%s"), 2);
  EXPECT_EQ(text, "a %s b %s");
  std::string loop = "x";
  EXPECT_EQ(ReplaceAllFromStart(loop, "x", "xx"), 0);  // would never end
  EXPECT_EQ(loop, "x");
}
