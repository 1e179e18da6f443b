/*
 * Checks the filters and window operations that turn one row of samples into another: Butterworth
 * and FFT filters, slope removal, and moving average, RMS and median. The filters read their
 * settings from a processing step that must be in the result row's history before the call, and
 * report problems through a log. They work component by component on runs of valid frames; gaps,
 * and runs too short to filter, come out missing. Results are compared with reference arrays, with
 * straight lines that a low-pass leaves alone, or with a slow recomputation in the test.
 */
#include "data/row_filter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <utility>
#include <span>
#include <vector>

#include "core/processing_log.h"
#include "data/row.h"
#include "data/signal_types.h"
#include "numerics/filter_design.h"

namespace {

#include "butterworth_reference.inc"

using kw::data::kMissing;

// Callers push this step onto the history of the result, not of the source: that is where the
// filter looks for its settings. When filtering in place the two are one row.
CProcessingStep FilterStep(float cutoff, float rate, int reflected = 6, int buffer = 6, int passes = 1) {
  CProcessingStep step;
  step.cutoffFrequency = cutoff;
  step.samplingRate = rate;
  step.reflectedPoints = reflected;
  step.totalBufferSize = buffer;
  step.bidirectionalPasses = passes;
  return step;
}

// Component c above 0 is c times component 0, so component 1 repeats it and component 2 doubles
// it. A TARGET frame also gets 0.7 (or -1 when missing) and 0.3 in its last two values, which
// differ from the 0 a filter writes there and so reveal whether it did.
CRow MakeRow(SignalType type, const std::vector<float>& component0) {
  CRow row("C:\\trial.c3d", "Signal", "", type, 0);
  for (std::size_t i = 0; i < component0.size(); ++i) {
    row.SetValue(static_cast<int32_t>(i + 1), 0, component0[i]);
    for (int c = 1; c < row.componentsUsed; ++c)
      row.SetValue(static_cast<int32_t>(i + 1), c, component0[i] == kMissing ? kMissing : component0[i] * c);
    if (type == SignalTypes::TARGET) {
      row.SetValue(static_cast<int32_t>(i + 1), 3, component0[i] == kMissing ? -1.0f : 0.7f);
      row.SetValue(static_cast<int32_t>(i + 1), 4, 0.3f);
    }
  }
  return row;
}

std::vector<float> Component(const CRow& row, int c) {
  std::vector<float> out;
  for (int32_t f = 1; f <= row.GetFrameCount(); ++f) out.push_back(row.GetValue(f, c));
  return out;
}

struct ReferenceCase {
  const char* name;
  const double* expected;
  float cutoff;
  int reflected;
  int buffer;
  int passes;
  int mode;
};

TEST(RowButterworthFilter, MatchesIndependentZeroLagReference) {
  const ReferenceCase cases[] = {
      {"low-pass, one pass", kLowPassOnePass, 6.0f, 6, 6, 1, kFilterModeLowPass},
      {"low-pass, two passes", kLowPassTwoPasses, 6.0f, 6, 10, 2, kFilterModeLowPass},
      {"high-pass, one pass", kHighPassOnePass, 10.0f, 4, 8, 1, kFilterModeHighPass},
      {"no reflection: the ends repeat", kLowPassNoReflection, 6.0f, 0, 6, 1, kFilterModeLowPass},
  };
  std::vector<float> input(std::begin(kReferenceInput), std::end(kReferenceInput));
  for (const ReferenceCase& c : cases) {
    SCOPED_TRACE(c.name);
    const CRow source = MakeRow(SignalTypes::ANALOG, input);
    CRow result;
    result.type = SignalTypes::ANALOG;
    result.history.push_back(FilterStep(c.cutoff, 100.0f, c.reflected, c.buffer, c.passes));
    CProcessingLog log;
    ASSERT_EQ(result.ButterworthFilter(nullptr, source, kFilterKindButterworth, c.mode, log), 0);
    EXPECT_TRUE(log.entries.empty());
    ASSERT_EQ(result.GetFrameCount(), static_cast<int32_t>(input.size()));
    for (int32_t f = 1; f <= result.GetFrameCount(); ++f)
      EXPECT_NEAR(result.GetValue(f, 0), c.expected[f - 1], 2e-5) << "frame " << f;
  }

  // Four frames are the shortest run the filter accepts, and fewer than the six reflected points
  // asked for, so the reflection cannot be taken in full from the run.
  const CRow four = MakeRow(SignalTypes::ANALOG, std::vector<float>(input.begin(), input.begin() + 4));
  CRow result;
  result.history.push_back(FilterStep(6.0f, 100.0f));
  CProcessingLog log;
  ASSERT_EQ(result.ButterworthFilter(nullptr, four, kFilterKindButterworth, kFilterModeLowPass, log), 0);
  for (int32_t f = 1; f <= 4; ++f)
    EXPECT_NEAR(result.GetValue(f, 0), kLowPassFourFrames[f - 1], 2e-5) << "frame " << f;
}

// With n passes the filter has its -3 dB point at the cut-off asked for.
TEST(RowButterworthFilter, GainAtCutoffIsHalfPowerForEveryPassCount) {
  const float rate = 1000.0f;  // far below the rate, so that frequency warping does not matter
  const float cutoff = 10.0f;
  std::vector<float> sine(4000);
  for (std::size_t i = 0; i < sine.size(); ++i)
    sine[i] = std::sin(2.0f * std::numbers::pi_v<float> * cutoff * static_cast<float>(i) / rate);
  // Repeated passes multiply their losses, so the design has to shift its cut-off with the pass
  // count; otherwise two or three passes would push the peak below 0.707.
  for (int passes : {1, 2, 3}) {
    SCOPED_TRACE(passes);
    CRow row = MakeRow(SignalTypes::ANALOG, sine);
    row.history.push_back(FilterStep(cutoff, rate, 6, 6, passes));
    CProcessingLog log;
    ASSERT_EQ(row.ButterworthFilter(nullptr, row, kFilterKindButterworth, kFilterModeLowPass, log), 0);
    float peak = 0.0f;
    // The middle 2001 frames leave out the ends, where the extension of the signal disturbs the
    // sine. At 100 samples per period they still hold 20 periods, so the sampled peak is close to
    // the true one.
    for (int32_t f = 1000; f <= 3000; ++f) peak = std::max(peak, std::fabs(row.GetValue(f, 0)));
    EXPECT_NEAR(peak, std::sqrt(0.5f), 0.01f);
  }
}

TEST(RowButterworthFilter, RunsAreFilteredSeparatelyAndShortRunsBecomeMissing) {
  std::vector<float> values(40);
  for (std::size_t i = 0; i < values.size(); ++i)
    values[i] = static_cast<float>(i) * 0.5f + 3.0f;  // a straight line comes back unchanged
  values[2] = kMissing;                               // frames 1-2: run of 2
  values[20] = kMissing;                              // frames 4-20 and 22-40
  for (bool inPlace : {false, true}) {
    SCOPED_TRACE(inPlace);
    CRow source = MakeRow(SignalTypes::TARGET, values);
    CRow separate("C:\\trial.c3d", "Filtered", "", SignalTypes::TARGET, 1);
    // With inPlace set both names refer to one row, so the expected values come from the values
    // vector and not from source, which the filter overwrites.
    CRow& result = inPlace ? source : separate;
    result.history.push_back(FilterStep(6.0f, 100.0f));
    CProcessingLog log;
    ASSERT_EQ(result.ButterworthFilter(nullptr, source, kFilterKindButterworth, kFilterModeLowPass, log), 0);
    ASSERT_EQ(result.GetFrameCount(), 40);
    for (int32_t f = 1; f <= 40; ++f) {
      // Frames 1 and 2 hold numbers but form a run shorter than four; frames 3 and 21 are the
      // gaps.
      const bool missing = f <= 3 || f == 21;
      for (int c = 0; c < 3; ++c) {
        if (missing)
          EXPECT_EQ(result.GetValue(f, c), kMissing) << f;
        else
          EXPECT_NEAR(result.GetValue(f, c), values[f - 1] * (c == 0 ? 1 : c), 1e-4) << f;
      }
      // The TARGET's fourth value is rewritten from the outcome, 0 where filtered and -1 where
      // not, so the 0.7 of the source does not carry over.
      EXPECT_EQ(result.GetValue(f, 3), missing ? -1.0f : 0.0f) << f;
      EXPECT_EQ(result.GetValue(f, 4), 0.0f) << f;
    }
  }
}

// Filtered in place in one batch, rows of several components where only some components have
// gaps: each component is filtered over its own runs (a straight line comes back unchanged), its
// gap and its runs shorter than four become missing, and the other components are not disturbed.
TEST(RowButterworthFilter, InPlaceComponentsWithGapsAreFilteredOverTheirRuns) {
  constexpr int kFrames = 40, kComponents = 3;
  // A different offset per component makes values from a neighbouring component stand out: at
  // frame 0 they are 3, 6 and 9.
  auto line = [](int f, int c) { return static_cast<float>(f) * 0.5f + 3.0f * static_cast<float>(c + 1); };
  std::vector<CRow> rows;
  for (int r = 0; r < 9; ++r) {
    CRow row("C:\\trial.c3d", "Signal" + std::to_string(r), "", SignalTypes::ANALOG, 0);
    row.componentsStored = row.componentsUsed = kComponents;
    row.samples.resize(kFrames * kComponents);
    for (int f = 0; f < kFrames; ++f)
      for (int c = 0; c < kComponents; ++c) row.samples[static_cast<std::size_t>(f * kComponents + c)] = line(f, c);
    row.history.push_back(FilterStep(6.0f, 100.0f));
    rows.push_back(row);
  }
  // Row 2: a gap in component 1; row 5: component 2 starts with a run of two.
  auto missingAt = [](int r, int f, int c) { return (r == 2 && c == 1 && f == 20) || (r == 5 && c == 2 && f <= 2); };
  // missingAt describes the output. The input differs in row 5, where frames 0 and 1 of component
  // 2 keep their numbers and become missing just because their run is too short, so they are left
  // out of the marking here.
  for (int r : {2, 5})
    for (int f = 0; f < kFrames; ++f)
      for (int c = 0; c < kComponents; ++c)
        if (missingAt(r, f, c) && !(r == 5 && f < 2)) rows[r].samples[static_cast<std::size_t>(f * kComponents + c)] = kMissing;
  std::vector<RowFilterJob> jobs;
  // Jobs hold pointers into rows, so rows must have its final size by now; growth would move the
  // elements. Result comes first, source second.
  for (CRow& row : rows) jobs.push_back({&row, &row});
  CProcessingLog log;
  ASSERT_EQ(ButterworthFilterRows(jobs, nullptr, kFilterKindButterworth, kFilterModeLowPass, log), 0);
  EXPECT_TRUE(log.entries.empty());
  for (int r = 0; r < 9; ++r)
    for (int f = 0; f < kFrames; ++f)
      for (int c = 0; c < kComponents; ++c) {
        const float value = rows[r].samples[static_cast<std::size_t>(f * kComponents + c)];
        if (missingAt(r, f, c))
          EXPECT_EQ(value, kMissing) << r << " " << f << " " << c;
        else
          EXPECT_NEAR(value, line(f, c), 1e-4) << r << " " << f << " " << c;
      }
}

// A separate result that held other values (here more frames, every one 7) keeps none of them:
// the filtered frames are the filter's, the frames outside its runs and the component it does not
// process are missing, in a filtered batch and when the settings are refused.
TEST(RowButterworthFilter, AReusedResultKeepsNothingOfItsOldValues) {
  constexpr int kFrames = 40, kStored = 4;
  CRow source("C:\\trial.c3d", "Signal", "", SignalTypes::ANALOG, 0);
  source.componentsStored = kStored;
  source.componentsUsed = 3;
  source.samples.resize(kFrames * kStored);
  for (int f = 0; f < kFrames; ++f)
    for (int c = 0; c < kStored; ++c)
      source.samples[static_cast<std::size_t>(f * kStored + c)] =
          f == 2 || f == 20 ? kMissing : static_cast<float>(f) * 0.5f + static_cast<float>(c);
  // 6 is filtered normally; -1 is refused with return code 1, and the old sevens must be gone in
  // that case too.
  for (int reflected : {6, -1}) {
    SCOPED_TRACE(reflected);
    CRow result("C:\\trial.c3d", "Filtered", "", SignalTypes::ANALOG, 1);
    result.componentsStored = kStored;
    // 50 frames against the source's 40, so the row has to shrink as well as be overwritten.
    result.samples.assign((kFrames + 10) * kStored, 7.0f);
    result.history.push_back(FilterStep(6.0f, 100.0f, reflected));
    const RowFilterJob job{&result, &source};
    CProcessingLog log;
    ASSERT_EQ(ButterworthFilterRows(std::span<const RowFilterJob>(&job, 1), nullptr, kFilterKindButterworth,
                                    kFilterModeLowPass, log),
              reflected < 0 ? 1 : 0);
    ASSERT_EQ(result.samples.size(), source.samples.size());
    for (int f = 0; f < kFrames; ++f)
      for (int c = 0; c < kStored; ++c) {
        const float value = result.samples[static_cast<std::size_t>(f * kStored + c)];
        // Component 3 is stored but unused and is not copied from the source. Frames 0 and 1 are a
        // run of two, 2 and 20 the gaps.
        if (reflected < 0 || c == 3 || f <= 2 || f == 20)
          EXPECT_EQ(value, kMissing) << f << " " << c;
        else
          EXPECT_NEAR(value, static_cast<float>(f) * 0.5f + static_cast<float>(c), 1e-4) << f << " " << c;
      }
  }
}

// A new result is given its size without zeros first (each value is written once): whatever its
// storage held before, no value of it is left. Rows with gaps, runs too short to filter, a part
// frame at the end, components stored but not used, too few frames, none valid, a TARGET, and a
// result that held some values of its own: filtered into storage holding one value and then
// another, the results are the same and hold neither.
TEST(RowButterworthFilter, ANewResultHoldsNothingItsStorageHeld) {
  struct Case {
    const char* name;
    SignalType type;
    int frames, stored, used;
    std::vector<int> missing;  // frames (from 0) missing in every component
    int extra;                 // samples past the last whole frame
    int kept;                  // values the result holds before
  };
  // For the gaps 2, 5, 7, 20 and 38 the runs are 0-1, 3-4, 6, 8-19, 21-37 and 39, of which two are
  // long enough to filter. The part frame case has 40 * 3 + 2 = 122 samples, and the result must
  // have the two extra ones as well.
  const Case cases[] = {
      {"whole runs", SignalTypes::ANALOG, 40, 1, 1, {}, 0, 0},
      {"gaps and short runs", SignalTypes::ANALOG, 40, 1, 1, {2, 5, 7, 20, 38}, 0, 0},
      {"components stored, not used", SignalTypes::ANALOG, 40, 4, 3, {2, 20}, 0, 0},
      {"a part frame at the end", SignalTypes::ANALOG, 40, 3, 3, {11}, 2, 0},
      {"three frames", SignalTypes::ANALOG, 3, 1, 1, {}, 0, 0},
      {"nothing valid", SignalTypes::ANALOG, 12, 1, 1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 0, 0},
      {"a target", SignalTypes::TARGET, 40, 5, 3, {9, 30}, 0, 0},
      {"some values of its own", SignalTypes::ANALOG, 40, 2, 2, {15}, 0, 17},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CRow source("C:\\trial.c3d", "Signal", "", c.type, 0);
    source.componentsStored = c.stored;
    source.componentsUsed = c.used;
    source.samples.resize(static_cast<std::size_t>(c.frames * c.stored + c.extra));
    for (std::size_t i = 0; i < source.samples.size(); ++i) {
      const int frame = static_cast<int>(i) / c.stored;
      const bool gap = std::find(c.missing.begin(), c.missing.end(), frame) != c.missing.end();
      // Source values stay between 1 and 3, away from the 7 and -3 planted in the storage.
      source.samples[i] = gap ? kMissing : std::sin(0.3f * static_cast<float>(i)) + 2.0f;
    }
    std::vector<std::vector<float>> results;
    for (const float held : {7.0f, -3.0f}) {
      CRow result("C:\\trial.c3d", "Filtered", "", c.type, 1);
      result.history.push_back(FilterStep(6.0f, 100.0f));
      result.samples.assign(source.samples.size() * 2 + 64, held);
      // Shrinking a vector keeps its allocation, so growing it again inside the filter can reuse
      // memory that still holds the planted number. In the last case 17 of these values also
      // remain as regular elements.
      result.samples.resize(static_cast<std::size_t>(c.kept));
      const RowFilterJob job{&result, &source};
      CProcessingLog log;
      ASSERT_EQ(ButterworthFilterRows(std::span<const RowFilterJob>(&job, 1), nullptr, kFilterKindButterworth,
                                      kFilterModeLowPass, log),
                0);
      ASSERT_EQ(result.samples.size(), source.samples.size());
      for (std::size_t i = 0; i < result.samples.size(); ++i) ASSERT_NE(result.samples[i], held) << i;
      results.push_back(result.samples);
    }
    // A leftover that was mixed into a computed value would not equal held, but would make the two
    // runs differ.
    EXPECT_EQ(results[0], results[1]);
  }
}

TEST(RowButterworthFilter, RefusesBadSettingsWithAnErrorLine) {
  const CRow source = MakeRow(SignalTypes::ANALOG, std::vector<float>(50, 1.0f));
  struct Case {
    const char* name;
    CProcessingStep step;
    bool supplied;
    int expected;
  };
  const double coefficients[5] = {0.2, 0.4, 0.2, 0.4, -0.2};
  // The limit depends on who provides the coefficients: at a rate of 100, a cut-off of 40 is
  // refused when they are designed by the filter and accepted when supplied, while 41 is too high
  // even for supplied ones. With two passes, 38 is already refused.
  const Case cases[] = {
      {"negative reflection", FilterStep(6.0f, 100.0f, -1), false, 1},
      {"0.40 rate designed", FilterStep(40.0f, 100.0f), false, 1},
      {"0.40 rate supplied", FilterStep(40.0f, 100.0f), true, 0},
      {"0.41 rate supplied", FilterStep(41.0f, 100.0f), true, 1},
      {"two passes lower the maximum", FilterStep(38.0f, 100.0f, 6, 6, 2), false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CRow result;
    result.history.push_back(c.step);
    CProcessingLog log;
    EXPECT_EQ(result.ButterworthFilter(c.supplied ? coefficients : nullptr, source, kFilterKindButterworth,
                                       kFilterModeLowPass, log),
              c.expected);
    if (c.expected == 1) {
      ASSERT_EQ(log.entries.size(), 1u);
      EXPECT_EQ(log.entries[0].severity, LOG_ERROR);  // an "Error!" line counts as an error
      EXPECT_NE(log.entries[0].text.find("Error!"), std::string::npos);
      // A refusal still sizes the result to the source and fills it with the marker, so nothing
      // that looks like data remains.
      EXPECT_EQ(Component(result, 0), std::vector<float>(50, kMissing));
    }
  }
}

TEST(RowButterworthFilter, WarnsWhenNothingCanBeFiltered) {
  // The first input has no valid frame; the second has runs of three and one, both below the four
  // needed. Neither is an error: the return code stays 0 and the log gets one warning naming the
  // source's signal and file.
  for (const std::vector<float>& values :
       {std::vector<float>(6, kMissing), std::vector<float>{1, 2, 3, kMissing, 5}}) {
    const CRow source = MakeRow(SignalTypes::ANALOG, values);
    CRow result;
    result.history.push_back(FilterStep(6.0f, 100.0f));
    CProcessingLog log;
    EXPECT_EQ(result.ButterworthFilter(nullptr, source, kFilterKindButterworth, kFilterModeLowPass, log), 0);
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].text, "\t\t\tFILTER WARNING! Couldn't process Signal in file C:\\trial.c3d.");
    EXPECT_EQ(log.entries[0].severity, 17);
    EXPECT_EQ(Component(result, 0), std::vector<float>(values.size(), kMissing));
  }
}

TEST(RowButterworthFilter, BatchOfRowsMatchesRowByRow) {
  std::vector<CRow> sources, single, batch;
  // The rows differ in length (100 to 102 frames) and type, row 4 has a gap and row 7 another
  // cut-off, so the batch cannot be treated as one uniform block.
  for (int s = 0; s < 11; ++s) {
    std::vector<float> values(100 + (s % 3));
    for (std::size_t i = 0; i < values.size(); ++i)
      values[i] = std::sin(0.05f * static_cast<float>(i * (s + 1))) + 0.01f * static_cast<float>(i);
    if (s == 4) values[50] = kMissing;
    sources.push_back(MakeRow(s % 2 ? SignalTypes::FORCE : SignalTypes::ANALOG, values));
  }
  single.resize(sources.size());
  // Both vectors get their size before the loop takes addresses of batch's elements, which a later
  // growth would invalidate.
  batch.resize(sources.size());
  std::vector<RowFilterJob> jobs;
  CProcessingLog log;
  for (std::size_t s = 0; s < sources.size(); ++s) {
    single[s].history.push_back(FilterStep(s == 7 ? 8.0f : 6.0f, 100.0f));
    batch[s].history = single[s].history;
    single[s].ButterworthFilter(nullptr, sources[s], kFilterKindButterworth, kFilterModeLowPass, log);
    jobs.push_back({&batch[s], &sources[s]});
  }
  EXPECT_EQ(ButterworthFilterRows(jobs, nullptr, kFilterKindButterworth, kFilterModeLowPass, log), 0);
  // Equality is exact, so grouping rows must not change even the rounding.
  for (std::size_t s = 0; s < sources.size(); ++s) EXPECT_EQ(batch[s].samples, single[s].samples) << s;
}

// Low- and high-pass of the FFT filter split the spectrum at the cut-off: they add up to the input,
// and a tone just above the cut-off leaves the low-pass.
TEST(RowFftFilter, BandsAreComplementaryAndLowPassDropsContentAboveCutoff) {
  const float rate = 128.0f;  // 64 frames: transform length 128, bins 1 Hz apart
  std::vector<float> values(64);
  for (std::size_t i = 0; i < values.size(); ++i) {
    const float t = static_cast<float>(i) / rate;
    values[i] = 2.0f + std::sin(2.0f * std::numbers::pi_v<float> * 3.0f * t) +
                std::sin(2.0f * std::numbers::pi_v<float> * 11.0f * t);
  }
  values.back() = values.front();  // no trend: both bands then see the same extended buffer
  const CRow source = MakeRow(SignalTypes::ANALOG, values);
  CRow low, high;
  // 10 Hz lies between the two tones of 3 and 11 Hz, so the low-pass keeps the first along with
  // the mean and the high-pass the second.
  low.history.push_back(FilterStep(10.0f, rate));
  high.history = low.history;
  CProcessingLog log;
  EXPECT_EQ(low.FftFilter(source, kFilterModeLowPass, log), 0);
  EXPECT_EQ(high.FftFilter(source, kFilterModeHighPass, log), 0);
  EXPECT_TRUE(log.entries.empty());
  // The sum stays near 0 if the 11 Hz tone passes. If it is removed, the difference is minus the
  // tone, whose square averages about 1/2 over 64 frames, hence -32.
  double residual11 = 0.0;
  for (int32_t f = 1; f <= 64; ++f) {
    const float t = static_cast<float>(f - 1) / rate;
    EXPECT_NEAR(low.GetValue(f, 0) + high.GetValue(f, 0), values[f - 1], 1e-4);
    residual11 +=
        (low.GetValue(f, 0) - values[f - 1]) * std::sin(2.0f * std::numbers::pi_v<float> * 11.0f * t);
  }
  // Projection of (low - input) on the 11 Hz tone: about -32 when the tone is removed.
  EXPECT_LT(residual11, -24.0) << residual11;
}

TEST(RowFftFilter, CutoffAboveNyquistKeepsEverythingInTheLowPassAndNothingInTheHighPass) {
  std::vector<float> values{1, 4, 2, 8, 5, 7, 3, 6, 9, 2};
  const CRow source = MakeRow(SignalTypes::ANALOG, values);
  CRow low, high;
  // 60 is above half the rate of 100. Unlike the Butterworth filter, which refuses such a setting,
  // the FFT filter carries on, and there is just nothing above the cut-off to remove.
  low.history.push_back(FilterStep(60.0f, 100.0f));
  high.history = low.history;
  CProcessingLog log;
  low.FftFilter(source, kFilterModeLowPass, log);
  high.FftFilter(source, kFilterModeHighPass, log);
  for (int32_t f = 1; f <= 10; ++f) {
    EXPECT_NEAR(low.GetValue(f, 0), values[f - 1], 1e-4);
    EXPECT_NEAR(high.GetValue(f, 0), 0.0f, 1e-4);
  }
}

TEST(RowFftFilter, FiltersRunsOfThreeAndMarksTargetFrames) {
  // Here three frames are enough where the Butterworth filter needs four, so frames 1 to 3 are
  // filtered and the pair 5 and 6 becomes missing. The cut-off above half the rate makes the
  // filtered values equal the input.
  const CRow source = MakeRow(SignalTypes::TARGET, {1, 2, 3, kMissing, 4, 5});
  CRow result("C:\\trial.c3d", "Out", "", SignalTypes::TARGET, 1);
  result.history.push_back(FilterStep(60.0f, 100.0f));
  CProcessingLog log;
  result.FftFilter(source, kFilterModeLowPass, log);
  const std::vector<float> expected{1, 2, 3, kMissing, kMissing, kMissing};
  for (int32_t f = 1; f <= 6; ++f) {
    EXPECT_NEAR(result.GetValue(f, 0), expected[f - 1], 1e-4) << f;
    EXPECT_EQ(result.GetValue(f, 3), f <= 3 ? 0.0f : -1.0f) << f;
  }
}

TEST(RowRemoveSlope, RotatesAboutTheFirstPoint) {
  CRow source("C:\\trial.c3d", "M", "", SignalTypes::TARGET, 0);
  source.SetValue(1, 0, 2.0f);
  source.SetValue(1, 1, 1.0f);
  source.SetValue(1, 3, 0.5f);
  source.SetValue(2, 0, kMissing);
  source.SetValue(2, 1, kMissing);
  source.SetValue(2, 4, 0.0f);
  const float p1[3] = {1.0f, 1.0f, 0.0f};
  const float vertical[3] = {1.0f, 5.0f, 0.0f};
  const float diagonal[3] = {2.0f, 2.0f, 0.0f};
  CProcessingLog log;
  CRow result("C:\\trial.c3d", "R", "", SignalTypes::TARGET, 1);
  // The data turn about p1 by minus the line's angle. The point (2, 1) lies at offset (1, 0);
  // turned by -90 degrees it is (0, -1), and adding (1, 1) gives (1, 0). With the diagonal the
  // offset becomes (0.707, -0.707).
  result.RemoveSlope(log, source, p1, vertical, 0, 1);  // pi/2
  EXPECT_NEAR(result.GetValue(1, 0), 1.0f, 1e-6);
  EXPECT_NEAR(result.GetValue(1, 1), 0.0f, 1e-6);
  EXPECT_EQ(result.GetValue(1, 3), 0.0f);
  EXPECT_EQ(result.GetValue(2, 0), kMissing);
  EXPECT_EQ(result.GetValue(2, 3), -1.0f);
  result.RemoveSlope(log, source, p1, diagonal, 0, 1);  // pi/4: the point on the line lands on it
  EXPECT_NEAR(result.GetValue(1, 0), 1.0f + std::sqrt(0.5f), 1e-6);
  EXPECT_NEAR(result.GetValue(1, 1), 1.0f - std::sqrt(0.5f), 1e-6);
  EXPECT_TRUE(log.entries.empty());
  // A rotated frame lies in the plane Z = 0, its fourth and fifth values 0 (a TARGET's residual and
  // a five-value row alike); a frame without a position stays missing.
  CRow fiveValues("C:\\trial.c3d", "D", "", SignalTypes::DERIVED, 0);
  fiveValues.componentsStored = fiveValues.componentsUsed = 5;
  fiveValues.samples = {2, 1, 7, 3, 4, kMissing, kMissing, kMissing, kMissing, kMissing};
  CRow derived("C:\\trial.c3d", "R", "", SignalTypes::DERIVED, 1);
  derived.componentsStored = derived.componentsUsed = 5;  // as the command's result copies them
  // Both layouts run through the same checks: the Z value 7 and the extra 3 and 4 of the second
  // row must be replaced by 0, not carried along.
  for (const auto& [from, to] : {std::pair{&source, &result}, std::pair{&fiveValues, &derived}}) {
    to->RemoveSlope(log, *from, p1, diagonal, 0, 1);
    for (int32_t c = 2; c <= 4; ++c) EXPECT_EQ(to->GetValue(1, c), 0.0f) << from->signalName << c;
    EXPECT_EQ(to->GetValue(2, 0), kMissing) << from->signalName;
  }
  EXPECT_EQ(result.GetValue(2, 2), kMissing);
  EXPECT_EQ(derived.GetValue(2, 2), kMissing);

  // A line with an undefined end has no angle. The result then loses the rotation written by the
  // calls above and is marked missing, and one warning is logged.
  const float missing[3] = {kMissing, 1.0f, 0.0f};
  result.RemoveSlope(log, source, missing, diagonal, 0, 1);
  ASSERT_EQ(log.entries.size(), 1u);
  EXPECT_EQ(log.entries[0].text, "WARNING! Couldn't process M in file C:\\trial.c3d.");
  EXPECT_EQ(result.GetValue(1, 0), kMissing);
}

TEST(RowMovingWindows, AverageRmsAndMedian) {
  const std::vector<float> values{1, 5, 2, 8, kMissing, 3, 4, 6};
  const CRow analog = MakeRow(SignalTypes::ANALOG, values);
  const CRow derived = MakeRow(SignalTypes::DERIVED, values);
  struct Case {
    const char* name;
    void (CRow::*filter)(const CRow&, int32_t);
    const CRow* source;
    std::vector<float> expected;
  };
  const float m = kMissing;
  // With window 3 over 1, 5, 2, 8, gap, 3, 4, 6, frame 2 averages 8 / 3, frame 3 averages 5, and
  // frames 4 to 6 touch the gap. For RMS, frame 2 is the root of (1 + 25 + 4) / 3 = 10. The edges
  // have no full window and give 0 for ANALOG but missing for DERIVED.
  const Case cases[] = {
      {"average analog", &CRow::MovingAverage, &analog, {0, 8.0f / 3, 5, m, m, m, 13.0f / 3, 0}},
      {"average derived", &CRow::MovingAverage, &derived, {m, 8.0f / 3, 5, m, m, m, 13.0f / 3, m}},
      {"rms",
       &CRow::MovingRms,
       &derived,
       {m, std::sqrt(10.0f), std::sqrt(31.0f), m, m, m, std::sqrt(61.0f / 3), m}},
      {"median", &CRow::MovingMedian, &derived, {m, 2, 5, m, m, m, 4, m}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CRow result;
    result.type = c.source->type;
    (result.*c.filter)(*c.source, 3);
    const std::vector<float> got = Component(result, 0);
    ASSERT_EQ(got.size(), c.expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.expected[i], 1e-5) << i;
  }
  CRow inPlace = derived;
  // A window of 5 centred on any of the frames 3 to 6 includes the missing frame 5, and the other
  // frames are edges, so no value is left.
  inPlace.MovingMedian(inPlace, 5);
  EXPECT_EQ(Component(inPlace, 0), (std::vector<float>{m, m, m, m, m, m, m, m}));
}

// The sliding windows against window-by-window results: a long clean signal (every window slid), one
// with a missing sample, and one whose infinite sample must not stay in the sums after it has passed.
TEST(RowMovingWindows, SlidingWindowsMatchWindowByWindowResults) {
  const float m = kMissing;
  std::vector<float> clean(41);
  for (std::size_t i = 0; i < clean.size(); ++i)
    clean[i] = std::sin(0.37f * static_cast<float>(i)) * 3.0f + 0.5f;
  std::vector<float> gap = clean, infinite = clean;
  gap[20] = m;
  // A running sum that added infinity and later subtracted it would become NaN and stay so;
  // windows centred from index 16 on must be finite again.
  infinite[12] = std::numeric_limits<float>::infinity();
  const int32_t window = 7, half = 3;
  enum Statistic { Average, Rms, Median };
  for (const auto& [name, values] : {std::pair{"clean", clean}, {"gap", gap}, {"infinite", infinite}}) {
    for (const Statistic statistic : {Average, Rms, Median})
      for (const SignalType type : {SignalTypes::ANALOG, SignalTypes::DERIVED}) {  // one component, three
        SCOPED_TRACE(std::string(name) + " " + std::to_string(statistic) + " " + std::to_string(type));
        const CRow source = MakeRow(type, values);
        CRow result;
        result.type = type;
        if (statistic == Rms)
          result.MovingRms(source, window);
        else if (statistic == Median)
          result.MovingMedian(source, window);
        else
          result.MovingAverage(source, window);
        const int32_t frames = static_cast<int32_t>(values.size());
        for (int32_t c = 0; c < source.componentsUsed; ++c) {
          const std::vector<float> got = Component(result, c);
          ASSERT_EQ(got.size(), values.size());
          for (int32_t f = 0; f < frames; ++f) {
            float expected = type == SignalTypes::ANALOG ? 0.0f : m;  // the edges
            // With 41 frames and a half width of 3, indices 3 to 37 have a full window.
            if (f >= half && f < frames - half) {
              expected = m;
              double sum = 0.0;
              bool missing = false;
              std::vector<float> sorted;
              for (int32_t j = f - half; j <= f + half; ++j) {
                const float v = source.GetValue(j + 1, c);
                missing |= v == m;
                sum += statistic == Rms ? static_cast<double>(v) * v : v;
                sorted.push_back(v);
              }
              std::sort(sorted.begin(), sorted.end());
              if (!missing)
                expected = statistic == Median ? sorted[static_cast<std::size_t>(half)]
                                               : static_cast<float>(statistic == Rms ? std::sqrt(sum / window)
                                                                                     : sum / window);
            }
            // Infinity minus infinity is NaN, which no tolerance accepts, so infinite results are
            // compared apart. The median stays finite, as the infinity sorts to the end of the
            // window.
            if (std::isinf(expected))
              EXPECT_TRUE(std::isinf(got[static_cast<std::size_t>(f)])) << c << " " << f;
            else
              EXPECT_NEAR(got[static_cast<std::size_t>(f)], expected, 1e-5f * (1.0f + std::fabs(expected)))
                  << c << " " << f;
          }
        }
      }
  }
}

TEST(RowMovingWindows, TargetEdgesAndGapsAreMissingMarkers) {
  const CRow source = MakeRow(SignalTypes::TARGET, {1, 2, 3, 4, kMissing, 6, 7});
  CRow result("C:\\trial.c3d", "Avg", "", SignalTypes::TARGET, 1);
  result.MovingAverage(source, 3);
  // Frames 2 and 3 have complete windows. Frames 1 and 7 are edges and 4 to 6 touch the gap, and
  // both kinds carry -1, unlike the zeros at the edges of an ANALOG row.
  const std::vector<float> residual{-1, 0, 0, -1, -1, -1, -1};
  for (int32_t f = 1; f <= 7; ++f) EXPECT_EQ(result.GetValue(f, 3), residual[f - 1]) << f;
  EXPECT_NEAR(result.GetValue(2, 1), 2.0f, 1e-6);
}

}  // namespace
