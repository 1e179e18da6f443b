/*
 * Exercises gap search, polynomial filling, threshold replacement, range checks and resampling of
 * CRow on small synthetic rows. Most gap tests sample a quadratic, so a fit of order 2 has a known
 * answer at each replaced frame, and m marks a missing sample. Filling and fitting take their
 * settings from a CProcessingStep that must be pushed onto the row's history before the call.
 * Frames count from 1, components and vector indexes from 0. Several tests also compare
 * CProcessingLog texts, so rewording a message breaks them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "core/processing_log.h"
#include "data/row.h"
#include "data/signal_types.h"
#include "fake_workspace.h"
#include "missing_marker.h"

namespace {

using kw::data::testing::FakeWorkspace;

using kw::data::kMissing;
using kw::data::testing::m;

// Component c holds the value plus 10 * c, so mixed-up components show in the numbers, while a
// missing sample stays exactly m because later checks test for equality. TARGET rows also get
// component 3, which is -1 where the frame is missing and 0.5 elsewhere.
CRow MakeGapRow(SignalType type, const std::vector<float>& values, int components = 1) {
  CRow row("C:\\gait.c3d", "Knee", "", type, 0);
  for (std::size_t i = 0; i < values.size(); ++i)
    for (int c = 0; c < components; ++c)
      row.SetValue(static_cast<int32_t>(i + 1), c, values[i] == m ? m : values[i] + 10.0f * c);
  if (type == SignalTypes::TARGET)
    for (std::size_t i = 0; i < values.size(); ++i) {
      row.SetValue(static_cast<int32_t>(i + 1), 3, values[i] == m ? -1.0f : 0.5f);
      row.SetValue(static_cast<int32_t>(i + 1), 4, 0.25f);
    }
  return row;
}

CProcessingStep GapStep(int maximumGap, int fit, int order, int start = 0, int end = 0) {
  CProcessingStep step;
  step.maximumGap = maximumGap;
  step.numFitPoints = fit;
  step.polynomialOrder = order;
  step.startFrame = start;
  step.endFrame = end;
  return step;
}

std::vector<float> Column(const CRow& row, int c = 0) {
  std::vector<float> out;
  for (int32_t f = 1; f <= row.GetFrameCount(); ++f) out.push_back(row.GetValue(f, c));
  return out;
}

// A quadratic, which a fit of order 2 reproduces exactly.
float Quadratic(int frame) {
  return 0.5f * static_cast<float>(frame * frame) - 3.0f * static_cast<float>(frame) + 2.0f;
}

std::vector<float> QuadraticWithGaps(int frames, std::initializer_list<std::pair<int, int>> gaps) {
  std::vector<float> v(static_cast<std::size_t>(frames));
  for (int f = 1; f <= frames; ++f) v[static_cast<std::size_t>(f - 1)] = Quadratic(f);
  for (const auto& [first, last] : gaps)
    for (int f = first; f <= last; ++f) v[static_cast<std::size_t>(f - 1)] = m;
  return v;
}

TEST(RowGaps, FindNextGapNeedsFitPointsOnBothSides) {
  struct Case {
    const char* name;
    std::vector<float> values;
    int start;
    bool found;
    int first;
    int last;
  };
  // With 20 frames and 3 fit points the search covers frames 3 to 17. Gaps 6-7 and 10-11 leave
  // just frames 8 and 9 between them, fewer than 3, so they count as one gap from 6 to 11. Frames
  // 2 and 18 lack three valid frames on their outer side.
  const Case cases[] = {
      {"plain gap", QuadraticWithGaps(20, {{8, 10}}), 3, true, 8, 10},
      {"island shorter than K belongs to the gap", QuadraticWithGaps(20, {{6, 7}, {10, 11}}), 3, true, 6, 11},
      {"gap inside the first K frames", QuadraticWithGaps(20, {{2, 2}}), 3, false, 0, 0},
      {"gap inside the last K frames", QuadraticWithGaps(20, {{18, 18}}), 3, false, 0, 0},
      {"no gap", QuadraticWithGaps(20, {}), 3, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CRow row = MakeGapRow(SignalTypes::ANALOG, c.values);
    int32_t first = 0, last = 0;
    EXPECT_EQ(row.FindNextGap(c.start, 3, row.GetFrameCount() - 3, first, last), c.found);
    if (c.found) {
      EXPECT_EQ(first, c.first);
      EXPECT_EQ(last, c.last);
    }
  }
}

TEST(RowGaps, FillsGapsUpToTheMaximumLength) {
  // The gap 8-10 is exactly as long as the maximum of 3 and gets filled; 20-23 has 4 frames and
  // must stay missing. The offset 10 * c only shifts the constant term, so the fit is exact for
  // each component.
  const CRow source = MakeGapRow(SignalTypes::TARGET, QuadraticWithGaps(40, {{8, 10}, {20, 23}}), 3);
  CRow result("C:\\gait.c3d", "Knee", "Filled", SignalTypes::TARGET, 1);
  result.history.push_back(GapStep(3, 3, 2));
  CProcessingLog log;
  EXPECT_TRUE(result.InterpolateGaps(source, log));
  EXPECT_TRUE(log.entries.empty());
  for (int32_t f = 1; f <= 40; ++f) {
    const bool stillMissing = f >= 20 && f <= 23;
    for (int c = 0; c < 3; ++c) {
      if (stillMissing)
        EXPECT_EQ(result.GetValue(f, c), m) << f;
      else
        EXPECT_NEAR(result.GetValue(f, c), Quadratic(f) + 10.0f * c, 2e-3) << f << " " << c;
    }
    // Component 3 tells how a frame was obtained: 0.5 is carried over from the source, 0 marks an
    // interpolated frame and -1 one that is still missing.
    const float residual = result.GetValue(f, 3);
    EXPECT_EQ(residual, stillMissing ? -1.0f : (f >= 8 && f <= 10 ? 0.0f : 0.5f)) << f;
  }

  CRow noGaps = MakeGapRow(SignalTypes::ANALOG, QuadraticWithGaps(20, {}));
  noGaps.history.push_back(GapStep(3, 3, 2));
  EXPECT_FALSE(noGaps.InterpolateGaps(noGaps, log));
}

TEST(RowGaps, PolynomialReplacementChecksItsRange) {
  struct Case {
    const char* name;
    int first;
    int last;
    bool ok;
    const char* message;
  };
  // With 3 fit points in 20 frames, first must be at least 4 so that frames 1 to 3 can support the
  // fit, and last must stay below 20 - 3 = 17.
  const Case cases[] = {
      {"start frame equal to num_fit", 3, 5, false,
       "\tError!! Start frame must be greater than the num_fit!"},
      {"one frame later", 4, 5, true, nullptr},
      {"nothing to replace", 6, 5, false, "\tError!! There must be at least one point to replace!"},
      {"too close to the end", 10, 17, false,
       "\tError!! End frame must be less to num_fit frames before the end of the data!"},
      {"last frame allowed", 10, 16, true, nullptr},
      {"end before start", 8, 5, true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CRow row = MakeGapRow(SignalTypes::ANALOG, QuadraticWithGaps(20, {}));
    row.history.push_back(GapStep(10, 3, 2));
    // Overwriting the range with 100 proves that the expected values come from the fit and not
    // from leftover samples.
    for (int f = c.first; f <= c.last; ++f) row.SetValue(f, 0, 100.0f);
    CProcessingLog log;
    EXPECT_EQ(row.ReplaceByPolynomialFit(c.first, c.last, log), c.ok);
    if (c.message) {
      ASSERT_EQ(log.entries.size(), 1u);
      EXPECT_EQ(log.entries[0].text, c.message);
      EXPECT_EQ(log.entries[0].severity, 11);
    } else {
      EXPECT_TRUE(log.entries.empty());
      for (int f = c.first; f <= c.last; ++f) EXPECT_NEAR(row.GetValue(f, 0), Quadratic(f), 2e-3) << f;
    }
  }
}

TEST(RowGaps, PolynomialReplacementNeedsValidSurroundingFrames) {
  CRow row = MakeGapRow(SignalTypes::ANALOG, QuadraticWithGaps(20, {{5, 5}, {8, 9}}));
  row.history.push_back(GapStep(10, 3, 2));
  CProcessingLog log;
  // The fit for 8-9 needs frames 5 to 7 in front of it, and frame 5 is missing, so the call logs
  // one error and leaves the gap alone.
  EXPECT_FALSE(row.ReplaceByPolynomialFit(8, 9, log));
  ASSERT_EQ(log.entries.size(), 1u);
  EXPECT_EQ(log.entries[0].text, "\tError! Surrounding 'num_fit' frames must contain valid data!");
  EXPECT_EQ(row.GetValue(8, 0), m);
}

TEST(RowGaps, ReplaceFramesUsesTheStepRange) {
  const CRow source = MakeGapRow(SignalTypes::ANALOG, QuadraticWithGaps(20, {{9, 11}}));
  CRow result;
  result.componentsStored = result.componentsUsed = 1;
  // The range 9 to 11 travels in the step, since ReplaceFrames takes no frame arguments. It writes
  // to result, so frame 10 stays missing in source.
  result.history.push_back(GapStep(10, 3, 2, 9, 11));
  CProcessingLog log;
  EXPECT_TRUE(source.ReplaceFrames(result, log));
  EXPECT_NEAR(result.GetValue(10, 0), Quadratic(10), 2e-3);
  EXPECT_EQ(source.GetValue(10, 0), m);
}

// Inputs and outcome of one ReplaceByThresholds call. values needs one entry per listed component,
// a threshold of m is switched off, and expected0 is component 0 afterwards, which equals the
// input when the call is refused.
struct ThresholdCase {
  const char* name;
  SignalType type;
  std::vector<float> values, high, low;
  std::vector<int32_t> components;
  std::vector<float> expected0;
  bool ok;
};

TEST(RowThresholds, ReplacesSamplesCrossingTheThresholds) {
  const std::vector<float> input{-2, -1, 0, 1, 2, 3};
  // Both limits are inclusive: low 0 replaces -2, -1 and 0, and high 2 replaces 2 and 3. With both
  // switched off, each sample in the range is replaced.
  const ThresholdCase cases[] = {
      {"low only", SignalTypes::DERIVED, {9}, {m}, {0}, {0}, {9, 9, 9, 1, 2, 3}, true},
      {"high only", SignalTypes::DERIVED, {9}, {2}, {m}, {0}, {-2, -1, 0, 1, 9, 9}, true},
      {"both", SignalTypes::DERIVED, {9}, {3}, {-2}, {0}, {9, -1, 0, 1, 2, 9}, true},
      {"unconditional", SignalTypes::P2D, {7}, {m}, {m}, {0}, {7, 7, 7, 7, 7, 7}, true},
      {"type not allowed", SignalTypes::METRIC, {7}, {m}, {m}, {0}, input, false},
      {"no values", SignalTypes::DERIVED, {}, {m}, {m}, {0}, input, false},
      {"component out of range", SignalTypes::DERIVED, {7}, {m}, {m}, {1}, input, false},
      {"value count mismatch", SignalTypes::FORCE, {7, 8}, {m}, {m}, {0, 1, 2}, input, false},
  };
  for (const ThresholdCase& c : cases) {
    SCOPED_TRACE(c.name);
    CRow row = MakeGapRow(c.type, input, c.type == SignalTypes::FORCE ? 3 : 1);
    CProcessingLog log;
    EXPECT_EQ(CRow::ReplaceByThresholds(c.values, row, 1, 6, c.high, c.low, c.components, log), c.ok);
    EXPECT_EQ(Column(row), c.expected0);
  }
}

TEST(RowThresholds, LogsItsSettingsAndHandlesTargetAndAnalogRules) {
  CRow target = MakeGapRow(SignalTypes::TARGET, {1, 2, 3}, 3);
  CProcessingLog log;
  // End frame 99 lies past the row's 3 frames; replacement stops at frame 3, yet the log keeps the
  // requested 99. Writing m into component 1 of a TARGET row also sets component 3 to -1 in those
  // frames.
  EXPECT_TRUE(CRow::ReplaceByThresholds({m}, target, 2, 99, {m}, {m}, {1}, log));
  EXPECT_EQ(Column(target, 1), (std::vector<float>{11, m, m}));
  EXPECT_EQ(Column(target, 3), (std::vector<float>{0.5f, -1, -1}));
  ASSERT_EQ(log.entries.size(), 4u);
  EXPECT_EQ(log.entries[0].text, "\t\tSignal Knee\t\tFrames 2 to 99");
  EXPECT_EQ(log.entries[1].text, "\t\tReplacement Values\t\tElement 1 = DATA_NOT_FOUND");

  const float nan = std::numeric_limits<float>::quiet_NaN();
  CRow analog = MakeGapRow(SignalTypes::ANALOG, {1, nan, 3});
  CProcessingLog log2;
  // NaN thresholds on an ANALOG row select just the NaN sample. The comparison below could not
  // pass if it remained, as NaN never equals itself.
  EXPECT_TRUE(CRow::ReplaceByThresholds({5}, analog, 1, 3, {nan}, {nan}, {0}, log2));
  EXPECT_EQ(Column(analog), (std::vector<float>{1, 5, 3}));
  EXPECT_EQ(log2.entries[2].text, "\t\tThresholdHigh Values\t\tElement 0 = NAN");

  CRow bad = MakeGapRow(SignalTypes::DERIVED, {1, 2});
  CProcessingLog log3;
  EXPECT_FALSE(CRow::ReplaceByThresholds({5}, bad, 0, 2, {m}, {m}, {0}, log3));
  EXPECT_EQ(log3.entries.back().text, "\tError! Start frame must be greater than 0!");
}

TEST(RowRangeCheck, ReportsGapsAndMovesTheTimesToValidFrames) {
  FakeWorkspace workspace;
  workspace.Open("C:\\gait.c3d").pointFrames = 20;
  workspace.Open("C:\\gait.c3d").pointRate = 100.0f;
  CRow row = MakeGapRow(SignalTypes::ANALOG, QuadraticWithGaps(20, {{1, 2}, {6, 7}, {10, 12}, {19, 20}}));
  row.rate = 100.0f;
  float start = 0.0f;
  float end = 0.19f;
  CProcessingLog log;
  // At 100 Hz time 0 is frame 1 and 0.19 is frame 20. Missing frames at the edges only move the
  // times inward, to frame 3 (0.02) and frame 18 (0.17). The inner gaps 6-7 and 10-12 exceed the
  // maximum of 0 and make the check fail.
  EXPECT_FALSE(CRow::CheckRangeForGaps(log, row, 0, start, end));
  EXPECT_FLOAT_EQ(start, 0.02f);
  EXPECT_FLOAT_EQ(end, 0.17f);
  ASSERT_EQ(log.entries.size(), 3u);
  EXPECT_EQ(log.entries[0].text,
            "\tWarning! Range (3 to 18) is ignored because there is a gap between frames 6 to 8 "
            "that is greater than the maximum gap (0) allowed");
  EXPECT_EQ(log.entries[2].text, "\tWarning! Number of Gaps=\t2\tThe biggest gap=\t3\tframes");

  CRow clean = MakeGapRow(SignalTypes::TARGET, QuadraticWithGaps(20, {}), 3);
  clean.rate = 100.0f;
  start = 0.0f;
  end = 0.19f;
  EXPECT_TRUE(CRow::CheckRangeForGaps(log, clean, 1, start, end));
  CRow empty = MakeGapRow(SignalTypes::TARGET, QuadraticWithGaps(20, {{1, 20}}), 3);
  empty.rate = 100.0f;
  CProcessingLog quiet;
  // A row without one valid frame fails for either maximum, but is logged only when the maximum is
  // 0.
  EXPECT_FALSE(CRow::CheckRangeForGaps(quiet, empty, 1, start, end));
  EXPECT_TRUE(quiet.entries.empty());
  EXPECT_FALSE(CRow::CheckRangeForGaps(quiet, empty, 0, start, end));
  EXPECT_EQ(quiet.entries.size(), 1u);
}

TEST(RowResample, ReproducesKeepsGapsAndScalesTheRate) {
  std::vector<float> values(101);
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = std::sin(0.1f * static_cast<float>(i));
  values[40] = m;
  CRow source = MakeGapRow(SignalTypes::ANALOG, values);
  source.rate = 100.0f;
  CRow same;
  same.componentsStored = same.componentsUsed = 1;
  EXPECT_TRUE(same.ResampleFrom(source, 101, 1, 101));
  EXPECT_FLOAT_EQ(same.rate, 100.0f);
  for (int32_t f = 1; f <= 101; ++f)
    EXPECT_NEAR(same.GetValue(f, 0), values[static_cast<std::size_t>(f - 1)], 1e-5) << f;

  CRow doubled;
  doubled.componentsStored = doubled.componentsUsed = 1;
  // Spreading source frames 1 to 51 over 101 frames gives a step of 50 / 100 = 0.5 and doubles the
  // rate. Output frame f lies at source frame 1 + (f - 1) / 2, so 21 hits frame 11, which is
  // values[10], and 22 falls at 11.5, where the sine argument is 1.05.
  EXPECT_TRUE(doubled.ResampleFrom(source, 101, 1, 51));
  EXPECT_FLOAT_EQ(doubled.rate, 200.0f);
  EXPECT_EQ(doubled.GetFrameCount(), 101);
  EXPECT_NEAR(doubled.GetValue(21, 0), values[10], 1e-5);
  EXPECT_NEAR(doubled.GetValue(22, 0), std::sin(1.05f), 1e-3);
  EXPECT_EQ(doubled.GetValue(80, 0), m);  // between source frames 40 and 41
  EXPECT_EQ(doubled.GetValue(81, 0), m);  // at source frame 41, which is missing
  EXPECT_FALSE(doubled.ResampleFrom(doubled, 10, 1, 5));
}

}  // namespace
