/*
 * Checks two kinds of statistics on CRow data: mean and standard deviation per frame across
 * several rows, and results per component taken over all frames or over event windows. Samples
 * equal to m are left out of both. FixedWindows replaces the shared event search for as long as it
 * lives, which gives the window test known times. Rows name their recording by file, and tests
 * that depend on its rate open that name in FakeWorkspace first.
 */
#include "data/row_statistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "data/row.h"
#include "data/signal_types.h"
#include "fake_workspace.h"
#include "missing_marker.h"

namespace {

using kw::data::testing::FakeWorkspace;

using kw::data::testing::m;
const char* const kRunFile = "C:\\run.c3d";

// The outer vector holds frames, the inner one components. The first frame sets the component
// count, so the others should have the same length.
CRow Row(std::vector<std::vector<float>> frames, float rate = 100.0f,
         SignalType type = SignalTypes::DERIVED) {
  CRow row(kRunFile, "Sig", "", type, 1);
  row.componentsStored = row.componentsUsed = static_cast<int32_t>(frames.empty() ? 1 : frames[0].size());
  row.rate = rate;
  for (std::size_t f = 0; f < frames.size(); ++f)
    for (std::size_t c = 0; c < frames[f].size(); ++c)
      row.SetValue(static_cast<int32_t>(f + 1), static_cast<int32_t>(c), frames[f][c]);
  return row;
}

// Windows from fixed (start, end) times, one per call.
class FixedWindows : public IEventWindowSearch {
 public:
  explicit FixedWindows(std::vector<std::pair<float, float>> times) : times_(std::move(times)) {
    previous_ = kw::data::SetEventWindowSearch(this);
  }
  // Puts the earlier search back, so nested objects must be destroyed in reverse order of
  // creation.
  ~FixedWindows() override { kw::data::SetEventWindowSearch(previous_); }
  // start is both input and output: the first window beginning strictly after it is returned, so
  // passing the last start back steps onward. With windows at 0.01 and 0.05, a start of 0 yields
  // 0.01, then 0.05, then false. The times must be sorted by start.
  bool GetEventBoundedTimes(const std::string& endEvent, float& start, IMotionFileInfo&,
                            const std::string& startEvent, float& end) override {
    EXPECT_EQ(startEvent, "FS");
    EXPECT_EQ(endEvent, "FO");
    std::size_t next = 0;
    while (next < times_.size() && times_[next].first <= start) ++next;
    if (next == times_.size()) return false;
    start = times_[next].first;
    end = times_[next].second;
    return true;
  }

 private:
  std::vector<std::pair<float, float>> times_;
  IEventWindowSearch* previous_ = nullptr;
};

TEST(RowStatistics, MeanAndStdDevSignals) {
  const CRow a = Row({{1}, {m}, {m}, {4}}, 100.0f);
  const CRow b = Row({{3}, {5}, {m}, {4}}, 100.0f);
  const CRow* const rows[] = {&a, &b};
  CRow mean, sd;
  mean.componentsStored = mean.componentsUsed = 1;
  sd.componentsStored = sd.componentsUsed = 1;
  ComputeMeanSignal(rows, mean);
  ComputeMeanAndStdDevSignal(rows, sd, mean);
  // Frame 1 averages 1 and 3, frame 2 has only the 5, and frame 3 has no value. The deviation
  // divides by n - 1, giving sqrt(2 / 1) for frame 1, and is m for frame 2 because one value is
  // not enough.
  EXPECT_EQ(mean.samples, (std::vector<float>{2, 5, m, 4}));
  EXPECT_NEAR(sd.samples[0], std::sqrt(2.0f), 1e-6);
  EXPECT_EQ(sd.samples[1], m);
  EXPECT_EQ(sd.samples[2], m);
  EXPECT_EQ(sd.samples[3], 0.0f);
  EXPECT_FLOAT_EQ(mean.rate, 100.0f);

  const CRow c = Row({{1}}, 200.0f);
  const CRow z = Row({{1}}, 0.0f);
  const CRow* const mixed[] = {&a, &b, &c};
  const CRow* const withZero[] = {&a, &b, &z};
  ComputeMeanSignal(mixed, mean);
  // The rates are averaged: (100 + 100 + 200) / 3.
  EXPECT_NEAR(mean.rate, 133.33f, 0.01f);
  ComputeMeanAndStdDevSignal(withZero, sd, mean);
  EXPECT_EQ(sd.rate, 0.0f);
}

TEST(RowStatistics, PooledStatisticsOverWholeRows) {
  const CRow a = Row({{1, 10}, {5, m}, {3, 30}});
  const CRow b = Row({{7, m}, {m, m}});
  const CRow* const rows[] = {&a, &b};
  struct Case {
    void (*op)(const std::string&, ConstRowList, CRow&, const std::string&);
    std::vector<float> expected;
  };
  // Component 0 pools 1, 5, 3 and 7, component 1 pools 10 and 30. Their squared deviations add up
  // to 20 and 200, divided by n - 1 = 3 and 1.
  const Case cases[] = {
      {ComputeWindowMaximum, {7, 30}},
      {ComputeWindowMinimum, {1, 10}},
      {ComputeWindowMean, {4, 20}},
      {ComputeWindowMedian, {5, 20}},
      {ComputeWindowStdDev, {std::sqrt(20.0f / 3.0f), std::sqrt(200.0f)}},
  };
  for (const Case& c : cases) {
    CRow result;
    c.op("", ConstRowList(rows), result, "");
    ASSERT_EQ(result.samples.size(), c.expected.size());
    EXPECT_EQ(result.componentsStored, 2);
    for (std::size_t i = 0; i < c.expected.size(); ++i) EXPECT_NEAR(result.samples[i], c.expected[i], 1e-5);
  }
  const CRow single = Row({{1, 5}, {2, m}});
  const CRow* const one[] = {&single};
  CRow sd;
  ComputeWindowStdDev("", one, sd, "");
  EXPECT_EQ(sd.samples[1], m);
  const CRow empty = Row({{m}});
  const CRow* const none[] = {&empty};
  CRow max;
  ComputeWindowMaximum("", none, max, "");
  EXPECT_TRUE(max.samples.empty());
}

TEST(RowStatistics, EventWindowsSelectFrames) {
  FakeWorkspace workspace;
  auto& file = workspace.Open(kRunFile);
  file.pointFrames = 10;
  file.pointRate = 100.0f;
  // At 100 Hz time t is frame 100 * t + 1, so the windows cover frames 2-4 and 6-9. The row's own
  // rate is 0, so the conversion has to use the open file's rate.
  FixedWindows search({{0.01f, 0.03f}, {0.05f, 0.08f}});
  std::vector<std::vector<float>> frames;
  for (int f = 1; f <= 10; ++f)
    frames.push_back({static_cast<float>(f), static_cast<float>(-f), f == 7 ? m : 1.0f});
  const CRow row = Row(frames, 0.0f, SignalTypes::LINK_MODEL_BASED);
  CRow rms;
  ComputeWindowRms("FS", "FO", rms, row);
  // X over frames 2-4 and 6-9, then Y, then Z.
  const std::vector<float> expected{
      std::sqrt(29.0f / 3), std::sqrt(230.0f / 4), std::sqrt(29.0f / 3), std::sqrt(230.0f / 4), 1.0f, 1.0f};
  ASSERT_EQ(rms.samples.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(rms.samples[i], expected[i], 1e-5) << i;
  CRow sum;
  ComputeWindowSum("FS", "FO", sum, row);
  // Z sums to 3 in both windows: the second has four frames, but frame 7 is missing.
  EXPECT_EQ(sum.samples, (std::vector<float>{9, 30, -9, -30, 3, 3}));
  const CRow* const rows[] = {&row};
  CRow max;
  ComputeWindowMaximum("FS", rows, max, "FO");
  // Unlike the sum and RMS, the maximum merges both windows into one value per component.
  EXPECT_EQ(max.samples, (std::vector<float>{9, -2, 1}));
  // With both texts set, a row whose file is not open contributes nothing.
  CRow closed = row;
  closed.fileName = "C:\\other.c3d";
  const CRow* const closedRows[] = {&closed};
  std::vector<SignalStatistics> statistics;
  EXPECT_FALSE(CollectWindowStatistics(statistics, closedRows, "FS", "FO"));
}

TEST(RowStatistics, IntegralOfConstantAndFileRequirement) {
  FakeWorkspace workspace;
  auto& file = workspace.Open(kRunFile);
  file.pointFrames = 101;
  file.pointRate = 100.0f;
  const CRow ones = Row(std::vector<std::vector<float>>(101, {1.0f}), 0.0f);
  CRow integral;
  ComputeWindowIntegral("", integral, ones, "");
  ASSERT_EQ(integral.samples.size(), 1u);
  // 101 samples of 1 span 100 intervals of 0.01 s, hence 1.0 and not 1.01.
  EXPECT_NEAR(integral.samples[0], 1.0f, 1e-5);
  CRow inPlace = ones;
  ComputeWindowIntegral("", inPlace, inPlace, "");
  EXPECT_EQ(inPlace.samples.size(), 1u);

  CRow elsewhere = ones;
  elsewhere.fileName = "C:\\closed.c3d";
  ComputeWindowIntegral("", integral, elsewhere, "");
  // integral held one sample from the first call, so this also shows that an old result is cleared
  // when the row's file is not open.
  EXPECT_TRUE(integral.samples.empty());
}

}  // namespace
