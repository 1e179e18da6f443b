/*
 * Checks arithmetic that changes a row's samples in place: adding, scaling, noise and subtraction
 * of another row. Samples lie frame after frame with componentsStored values per frame, of which
 * the first componentsUsed take part. Missing samples must come through untouched. Two rows
 * combine when their component counts match or one of them is 1, and likewise for their frame
 * counts; the single one is then repeated across the other.
 */
#include <gtest/gtest.h>

#include "data/row.h"

using kw::data::kMissing;

namespace {

// Numbers the samples in storage order, so with 3 components and start 10, frame 2 holds 13, 14,
// 15. A step of 0 makes a constant row.
CRow MakeRow(SignalType type, int32_t used, int32_t frames, float start, float step = 1.0f) {
  CRow row("f", "s", "", type, 0);
  row.componentsUsed = row.componentsStored = used;
  for (int32_t i = 0; i < frames * used; ++i) row.samples.push_back(start + step * static_cast<float>(i));
  return row;
}

}  // namespace

TEST(RowArithmetic, AddConstantRepacksToUsedComponents) {
  CRow target("f", "T", "", SignalTypes::TARGET, 0);
  // Two frames of five stored values. The operation keeps the three used ones and drops the last
  // two of each frame, leaving 2 x 3 samples.
  target.samples = {1, 2, 3, 0.5f, 0, kMissing, kMissing, kMissing, -1, 0};
  target.AddConstantToComponent(1.0f, 0);
  EXPECT_EQ(target.componentsStored, 3);
  EXPECT_EQ(target.componentsUsed, 3);
  EXPECT_EQ(target.samples, (std::vector<float>{2, 2, 3, kMissing, kMissing, kMissing}));
  target.AddConstantToComponent(1.0f, 7);  // out of range: values unchanged
  EXPECT_EQ(target.samples, (std::vector<float>{2, 2, 3, kMissing, kMissing, kMissing}));
}

TEST(RowArithmetic, ScaleKeepsMissingAndNoiseOfZeroAmplitudeChangesNothing) {
  CRow row = MakeRow(SignalTypes::ANALOG, 1, 3, kMissing, 0.0f);
  row.ScaleComponent(2.0f, 0);
  // Doubling the marker would turn it into an ordinary number that no longer reads as missing.
  EXPECT_EQ(row.samples, (std::vector<float>(3, kMissing)));
  CRow force = MakeRow(SignalTypes::FORCE, 3, 4, 1.0f);
  const std::vector<float> before = force.samples;
  EXPECT_EQ(force.AddNoiseToComponent(0.0f, 1), 4);
  EXPECT_EQ(force.samples, before);
  force.ScaleComponent(-2.0f, 2);
  EXPECT_EQ(force.samples[2], -6.0f);
  EXPECT_EQ(force.samples[1], 2.0f);
}

TEST(RowArithmetic, NoiseStaysWithinAmplitude) {
  kw::data::SeedRowNoise(7);
  CRow row = MakeRow(SignalTypes::ANALOG, 1, 500, 0.0f, 0.0f);
  row.samples[10] = kMissing;
  row.AddNoiseToComponent(0.5f, 0);
  EXPECT_EQ(row.samples[10], kMissing);
  bool changed = false;
  for (size_t i = 0; i < row.samples.size(); ++i) {
    if (i == 10) continue;
    EXPECT_LE(std::abs(row.samples[i]), 0.5f);
    changed = changed || row.samples[i] != 0.0f;
  }
  EXPECT_TRUE(changed);
}

TEST(RowArithmetic, SubtractBroadcastsByComponentAndFrame) {
  CRow xyz = MakeRow(SignalTypes::FORCE, 3, 10, 10.0f);
  const CRow single = MakeRow(SignalTypes::ANALOG, 1, 10, 1.0f);
  CRow expected = xyz;
  xyz.SubtractSignal(single);
  ASSERT_EQ(xyz.GetFrameCount(), 10);
  for (int f = 1; f <= 10; ++f)
    for (int c = 0; c < 3; ++c)
      EXPECT_EQ(xyz.GetValue(f, c), expected.GetValue(f, c) - single.GetValue(f, 0));

  CRow many = MakeRow(SignalTypes::FORCE, 3, 100, 0.0f);
  many.rate = 100.0f;
  CRow one = MakeRow(SignalTypes::FORCE, 3, 1, 1.0f);
  one.rate = 200.0f;
  many.SubtractSignal(one);
  EXPECT_EQ(many.GetFrameCount(), 100);
  // Frame 50 starts at sample 49 * 3, so component 2 holds 149, and less 3 from the single frame
  // that gives 146. The one-frame row's rate of 200 has no say in the result.
  EXPECT_EQ(many.GetValue(50, 2), static_cast<float>(49 * 3 + 2) - 3.0f);
  EXPECT_EQ(many.rate, 100.0f);
}

TEST(RowArithmetic, SubtractRefusalsRatesAndEmptyStart) {
  CRow hundred = MakeRow(SignalTypes::FORCE, 3, 100, 0.0f);
  hundred.SubtractSignal(MakeRow(SignalTypes::FORCE, 3, 90, 0.0f));
  // Row shapes that cannot combine empty the target instead of leaving it as it was.
  EXPECT_TRUE(hundred.samples.empty());

  CRow a = MakeRow(SignalTypes::ANALOG, 1, 5, 5.0f);
  a.rate = 100.0f;
  CRow b = MakeRow(SignalTypes::ANALOG, 1, 5, 1.0f);
  b.rate = 200.0f;
  b.samples[2] = kMissing;
  a.SubtractSignal(b);
  // Different rates do not stop the subtraction, but no single rate fits the result, so 0 is
  // stored.
  EXPECT_EQ(a.rate, 0.0f);
  EXPECT_EQ(a.samples, (std::vector<float>{4, 4, kMissing, 4, 4}));

  CRow empty("f", "d", "", SignalTypes::DERIVED, 1);
  empty.rate = 50.0f;
  CRow target("f", "T", "", SignalTypes::TARGET, 0);
  target.samples = {1, 2, 3, 0, 0, 4, 5, 6, -1, 0};
  empty.SubtractSignal(target);
  EXPECT_EQ(empty.componentsStored, 3);
  // An empty row takes the other's used values as they are, not negated, and keeps its own rate.
  EXPECT_EQ(empty.samples, (std::vector<float>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(empty.rate, 50.0f);

  CRow self = MakeRow(SignalTypes::ANALOG, 1, 3, 2.0f);
  self.SubtractSignal(self);
  EXPECT_EQ(self.samples, (std::vector<float>{0, 0, 0}));
}

TEST(RowArithmetic, CombinationRules) {
  const CRow a3x10 = MakeRow(SignalTypes::FORCE, 3, 10, 0);
  const CRow a2x10 = MakeRow(SignalTypes::FORCE, 2, 10, 0);
  const CRow a1x10 = MakeRow(SignalTypes::ANALOG, 1, 10, 0);
  const CRow a3x1 = MakeRow(SignalTypes::FORCE, 3, 1, 0);
  const CRow a3x9 = MakeRow(SignalTypes::FORCE, 3, 9, 0);
  EXPECT_FALSE(a3x10.CanCombineWith(a2x10));
  EXPECT_TRUE(a3x10.CanCombineWith(a1x10));
  EXPECT_TRUE(a3x10.CanCombineWith(a3x1));
  EXPECT_FALSE(a3x10.CanCombineWith(a3x9));

  CRow result;
  CRow first = a1x10;
  int32_t frames = 0;
  bool fc = false, sc = false, ff = false, sf = false;
  // 3 components x 1 frame with 1 component x 10 frames gives 3 x 10: the larger count wins on
  // both axes.
  CRow::GetCombinedShape(result, a3x1, first, frames, fc, sc, ff, sf);
  EXPECT_EQ(result.componentsUsed, 3);
  EXPECT_EQ(result.componentsStored, 3);
  EXPECT_EQ(frames, 10);
  EXPECT_TRUE(fc);
  EXPECT_FALSE(sc);
  EXPECT_FALSE(ff);
  EXPECT_TRUE(sf);
}
