/*
 * Checks first and second derivatives and rectification of rows against functions sampled at known
 * times. A derivative is written into a result row that already carries the sampling rate in its
 * history; the source supplies just the samples. Frames without the neighbours they need become
 * missing, and for TARGET rows the fourth value tells valid frames (0) from missing ones (-1).
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "data/row.h"
#include "data/signal_types.h"
#include "missing_marker.h"

namespace {

using kw::data::testing::m;

// Frame f samples x at (f - 1) / rate, and component c is that value times c + 1. TARGET frames
// get 0.5 in their fourth and fifth values, which shows later whether the operation rewrote them.
CRow Sampled(SignalType type, int frames, float rate, float (*x)(float), int components = 1) {
  CRow row("C:\\walk.c3d", "Hip", "", type, 0);
  for (int f = 1; f <= frames; ++f) {
    for (int c = 0; c < components; ++c)
      row.SetValue(f, c, x(static_cast<float>(f - 1) / rate) * static_cast<float>(c + 1));
    if (type == SignalTypes::TARGET) {
      row.SetValue(f, 3, 0.5f);
      row.SetValue(f, 4, 0.5f);
    }
  }
  return row;
}

void SetRateStep(CRow& row, float rate) {
  CProcessingStep step;
  step.samplingRate = rate;
  row.history.push_back(step);
}

TEST(RowDerivatives, RecoverAnalyticDerivatives) {
  const float rate = 100.0f;
  // Central differences are exact for a quadratic (first) and a cubic (second derivative).
  const CRow quadratic =
      Sampled(SignalTypes::DERIVED, 50, rate, [](float t) { return 3 * t * t - 2 * t + 1; });
  const CRow cubic = Sampled(SignalTypes::DERIVED, 50, rate, [](float t) { return t * t * t - t; });
  const CRow sine = Sampled(SignalTypes::DERIVED, 200, rate, [](float t) { return std::sin(2.0f * t); });
  CRow first, second, sineFirst, sineSecond;
  for (CRow* r : {&first, &second, &sineFirst, &sineSecond}) SetRateStep(*r, rate);
  EXPECT_TRUE(first.FirstDerivative(quadratic));
  EXPECT_TRUE(second.SecondDerivative(cubic));
  sineFirst.FirstDerivative(sine);
  sineSecond.SecondDerivative(sine);
  EXPECT_EQ(first.GetValue(1, 0), m);
  EXPECT_EQ(first.GetValue(50, 0), m);
  EXPECT_EQ(second.GetValue(1, 0), m);
  for (int f = 2; f <= 49; ++f) {
    const float t = static_cast<float>(f - 1) / rate;
    EXPECT_NEAR(first.GetValue(f, 0), 6 * t - 2, 2e-4) << f;
    // The second difference is divided by the squared interval, 1e-4 here, which magnifies float
    // rounding; hence a tolerance a hundred times wider.
    EXPECT_NEAR(second.GetValue(f, 0), 6 * t, 2e-2) << f;
  }
  for (int f = 2; f <= 199; ++f) {
    const float t = static_cast<float>(f - 1) / rate;
    EXPECT_NEAR(sineFirst.GetValue(f, 0), 2.0f * std::cos(2.0f * t), 1e-3) << f;
    EXPECT_NEAR(sineSecond.GetValue(f, 0), -4.0f * std::sin(2.0f * t), 2e-2) << f;
  }
}

TEST(RowDerivatives, MissingNeighboursAndShortRows) {
  CRow row = Sampled(SignalTypes::DERIVED, 10, 100.0f, [](float t) { return 2 * t; });
  row.SetValue(5, 0, m);
  CRow first, second;
  SetRateStep(first, 100.0f);
  SetRateStep(second, 100.0f);
  first.FirstDerivative(row);
  second.SecondDerivative(row);
  for (int f = 2; f <= 9; ++f) {
    // With frame 5 missing, the first derivative fails at 4 and 6, whose neighbour it is, but not
    // at 5 itself. The second also reads the middle sample, so 4 to 6 fail.
    EXPECT_EQ(first.GetValue(f, 0) == m, f == 4 || f == 6) << f;
    EXPECT_EQ(second.GetValue(f, 0) == m, f >= 4 && f <= 6) << f;
    if (first.GetValue(f, 0) != m) {
      EXPECT_NEAR(first.GetValue(f, 0), 2.0f, 1e-4);
    }
  }
  CRow zeroRate;
  SetRateStep(zeroRate, 0.0f);
  zeroRate.FirstDerivative(row);
  // A rate of 0 yields 0, not missing: both neighbours of frame 3 are present.
  EXPECT_EQ(zeroRate.GetValue(3, 0), 0.0f);

  const CRow shortRow = Sampled(SignalTypes::DERIVED, 2, 100.0f, [](float t) { return t; });
  CRow shortResult;
  SetRateStep(shortResult, 100.0f);
  shortResult.SecondDerivative(shortRow);
  EXPECT_EQ(shortResult.samples, (std::vector<float>{m, m}));
}

TEST(RowDerivatives, TargetResidualsFollowValidity) {
  CRow marker = Sampled(
      SignalTypes::TARGET, 8, 100.0f, [](float t) { return t; }, 3);
  for (int c = 0; c < 3; ++c) marker.SetValue(4, c, m);
  CRow result("C:\\walk.c3d", "HipVel", "", SignalTypes::TARGET, 1);
  SetRateStep(result, 100.0f);
  result.FirstDerivative(marker);
  // Frame 4 is missing in the source, yet its derivative is valid from frames 3 and 5; those two
  // and the ends are not.
  const std::vector<float> residual{-1, 0, -1, 0, -1, 0, 0, -1};
  for (int f = 1; f <= 8; ++f) {
    EXPECT_EQ(result.GetValue(f, 3), residual[static_cast<std::size_t>(f - 1)]) << f;
    EXPECT_EQ(result.GetValue(f, 4), 0.0f) << f;
  }
}

TEST(RowRectify, AbsoluteValuesInPlaceAndValidTargetResiduals) {
  // The samples are -0.015, -0.005, 0.005 and 0.015. Row and source are one object, and the marker
  // put at frame 2 must come through as it is.
  CRow row = Sampled(SignalTypes::DERIVED, 4, 100.0f, [](float t) { return t - 0.015f; });
  row.SetValue(2, 0, m);
  EXPECT_TRUE(row.Rectify(row));
  EXPECT_NEAR(row.GetValue(1, 0), 0.015f, 1e-7);
  EXPECT_EQ(row.GetValue(2, 0), m);
  EXPECT_NEAR(row.GetValue(4, 0), 0.015f, 1e-7);

  CRow marker = Sampled(
      SignalTypes::TARGET, 3, 1.0f, [](float t) { return -t; }, 3);
  for (int c = 0; c < 3; ++c) marker.SetValue(2, c, m);
  CRow rectified("C:\\walk.c3d", "HipAbs", "", SignalTypes::TARGET, 1);
  rectified.Rectify(marker);
  // Frame 3 is t = 2, so component 1 is -2 * 2 and rectifies to 4.
  EXPECT_EQ(rectified.GetValue(3, 1), 4.0f);
  EXPECT_EQ(rectified.GetValue(1, 3), 0.0f);
  EXPECT_EQ(rectified.GetValue(2, 3), -1.0f);
  EXPECT_EQ(rectified.GetValue(3, 3), 0.0f);
  EXPECT_TRUE(rectified.HasValidTargetData());
}

}  // namespace
