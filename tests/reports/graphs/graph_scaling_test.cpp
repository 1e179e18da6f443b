/*
 * Checks how a graph sets its axis limits: from the data, from explicit values, normalised, or by
 * widening, and how it fits Y to a window of X. The fixture's constant curve makes the automatic
 * limits predictable. Limits, scale kind and the widening latch live in the graph and carry over
 * from one call to the next, so the order of table rows matters. The last test covers the sample
 * steps that pair rows of different rates.
 */
#include <gtest/gtest.h>

#include "data/motionfile/motion_file.h"
#include "graph_fixture.h"

namespace {

class GraphScalingTest : public GraphTest {
 protected:
  GraphScalingTest() {
    File("walk");
    Time("walk", 100, 100.0f);
    Row("walk", "KNEE", SignalTypes::TARGET, 3, std::vector<float>(300, 4.0f), 100.0f);
    Curve("walk", "KNEE", SignalTypes::TARGET, 100);
  }
};

TEST_F(GraphScalingTest, AutomaticLimitsAndTheEqualLimitsRule) {
  EXPECT_FLOAT_EQ(graph.xMin, 0.0f);
  EXPECT_FLOAT_EQ(graph.xMax, 0.99f);
  // A constant curve is widened by 0.1 each way.
  EXPECT_FLOAT_EQ(graph.yMax, 4.1f);
  // The samples are all 4, so the limits become 4 - 0.1 and 4 + 0.1 instead of an empty range.
  EXPECT_FLOAT_EQ(graph.yMin, 3.9f);
  EXPECT_FLOAT_EQ(graph.yShownMax, graph.yMax);
}

TEST_F(GraphScalingTest, KindsOfEachAxis) {
  struct Case {
    bool yAxis;
    int32_t kind;
    float upper, lower;
    float max, min;
    // Kind 4 is recorded as 2, and the unknown kinds 0 and 5 leave the recorded kind as it was.
    int32_t storedKind;
  } cases[] = {
      {false, 2, 0.8f, 0.2f, 0.8f, 0.2f, 2},   {false, 3, 0.0f, 0.0f, 100.0f, 0.0f, 3},
      {false, 3, 50.0f, 10.0f, 50.0f, 10.0f, 3}, {true, 3, 50.0f, 10.0f, 100.0f, 0.0f, 3},
      {true, 2, 7.0f, 1.0f, 7.0f, 1.0f, 2},      {true, 4, 9.0f, 3.0f, 9.0f, 3.0f, 2},
      {false, 0, 1.0f, 0.0f, 50.0f, 10.0f, 3},   {true, 5, 1.0f, 0.0f, 9.0f, 3.0f, 2},
  };
  // The rows build on each other: the expected limits for kinds 0 and 5 are those left by the
  // previous row of the same axis. For kind 3, X takes the given limits unless both are 0, while Y
  // uses 0..100 whatever is passed.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.yAxis << " kind " << c.kind);
    if (c.yAxis) {
      graph.SetYAxisScale(c.kind, c.upper, c.lower);
      EXPECT_FLOAT_EQ(graph.yMax, c.max);
      EXPECT_FLOAT_EQ(graph.yMin, c.min);
      EXPECT_EQ(graph.yScaleKind, c.storedKind);
    } else {
      graph.SetXAxisScale(c.kind, c.upper, c.lower);
      EXPECT_FLOAT_EQ(graph.xMax, c.max);
      EXPECT_FLOAT_EQ(graph.xMin, c.min);
      EXPECT_EQ(graph.xScaleKind, c.storedKind);
    }
  }
  // Normalised X recomputes every curve's range; Y kind 4 keeps the shown copies.
  EXPECT_FLOAT_EQ(graph.traces[0].x.maximum, 0.99f);
  EXPECT_FLOAT_EQ(graph.yShownMax, 7.0f);
}

TEST_F(GraphScalingTest, WidenOnlyLatch) {
  // These explicit limits are the window that kind 4 is compared with, and they also set the shown
  // maximum checked at the end.
  graph.SetXAxisScale(2, 0.8f, 0.2f);
  struct Step {
    float upper, lower;
    bool latched;
    float max, min;
  } steps[] = {
      {0.7f, 0.3f, false, 0.8f, 0.2f},  // inside: nothing
      {0.8f, 0.2f, false, 0.8f, 0.2f},  // equal: nothing
      {0.9f, 0.2f, true, 0.9f, 0.2f},   // a larger upper limit with an equal lower one latches
      {0.5f, 0.4f, true, 0.5f, 0.4f},   // once latched anything goes
  };
  // The latch survives between calls. The last step is narrower than the current window and passes
  // only because the step before it set the latch.
  for (const Step& s : steps) {
    graph.SetXAxisScale(4, s.upper, s.lower);
    EXPECT_EQ(graph.xLimitsAccepted, s.latched) << s.upper;
    EXPECT_FLOAT_EQ(graph.xMax, s.max);
    EXPECT_FLOAT_EQ(graph.xMin, s.min);
  }
  EXPECT_EQ(graph.xScaleKind, 2);
  EXPECT_FLOAT_EQ(graph.xShownMax, 0.8f);
  // A draw clears the latch.
  kw::reports::RecordingSurface surface;
  // The latch has to be cleared even when there is no curve to draw.
  graph.traces.clear();
  graph.Draw(surface, false, 100);
  EXPECT_FALSE(graph.xLimitsAccepted);
}

TEST_F(GraphScalingTest, FittingYToAnXWindow) {
  Row("walk", "SWING", SignalTypes::TARGET, 3, [] {
    std::vector<float> v;
    // The first component equals the sample index, so the fitted Y limits tell directly which
    // samples were taken.
    for (int f = 0; f < 100; ++f) v.insert(v.end(), {static_cast<float>(f), 0.0f, 0.0f});
    return v;
  }(), 100.0f);
  graph.traces.clear();
  Curve("walk", "SWING", SignalTypes::TARGET, 100);
  graph.FitYAxisToXWindow(0.5f, 0.21f);  // times 0.21 .. 0.5 widened by 5 %: 0.1995 .. 0.525
  // Samples are 0.01 s apart, so index 20 (0.20 s) is the first inside the window and index 52
  // (0.52 s) the last.
  EXPECT_FLOAT_EQ(graph.yMin, 20.0f);
  EXPECT_FLOAT_EQ(graph.yMax, 52.0f);
  // Negative bounds widen as well (the low bound goes down, not up).
  Row("walk", "NEGATIVE", SignalTypes::FRAME_NUMBERS, 1, Ramp(100, -10.0f, 0.1f), 100.0f);
  graph.traces.clear();
  std::string x = "NEGATIVE";
  std::string y = "SWING";
  graph.AddTrace("walk", x, SignalTypes::FRAME_NUMBERS, 0, "", 0, "walk", y, SignalTypes::TARGET, 0, "", 0, 1, 100, false);
  graph.FitYAxisToXWindow(-5.0f, -9.0f);  // x in [-9.45, -4.75]: samples 6 .. 52
  // Sample i has X = -10 + 0.1 * i. The bound -9.45 falls at 5.5 and -4.75 at 52.5, so indices 6
  // to 52 remain.
  EXPECT_FLOAT_EQ(graph.yMin, 6.0f);
  EXPECT_FLOAT_EQ(graph.yMax, 52.0f);
  graph.traces.clear();
  graph.FitYAxisToXWindow(1.0f, 0.0f);
  // With no curve to fit, the limits return to the inverted, unset state.
  EXPECT_EQ(graph.yMax, -1e9f);
  EXPECT_EQ(graph.yMin, 1e9f);
}

TEST_F(GraphTest, SampleStepsBetweenRates) {
  File("walk", 100, 100.0f, 10);
  CRow* time = Time("walk", 100, 100.0f);
  CRow* frames = Time("walk", 100, 100.0f, "FRAMES");
  // The analog row has ten samples per point frame, 1000 Hz against 100 Hz, so its index must
  // advance by 10 for each step of the time row.
  CRow* emg = Row("walk", "EMG", SignalTypes::ANALOG, 1, std::vector<float>(1000, 1.0f), 1000.0f);
  CRow* normal = Row("GLOBAL", "NORM", SignalTypes::P2D, 1, std::vector<float>(51, 1.0f), 0.0f);
  CRow* unrated = Row("walk", "FZ", SignalTypes::FORCE, 1, std::vector<float>(1000, 1.0f), 0.0f);
  struct Case {
    const CRow* y;
    const CRow* x;
    int32_t xStep, yStep;
  } cases[] = {
      {emg, time, 1, 10},       {time, emg, 10, 1}, {time, time, 1, 1}, {normal, frames, 1, 1},
      // Without both rates the point-rate tests decide: the force row is sampled at the analog rate.
      {unrated, time, 1, 10},
      {emg, nullptr, 1, 1},
  };
  for (const Case& c : cases) {
    // Both steps start at 1, so the case without an X row passes whether the function writes them
    // or leaves them alone.
    int32_t xStep = 1;
    int32_t yStep = 1;
    GetAxisSampleSteps(c.y, c.x, xStep, yStep);
    EXPECT_EQ(xStep, c.xStep) << (c.y ? c.y->signalName : "") << "/" << (c.x ? c.x->signalName : "null");
    EXPECT_EQ(yStep, c.yStep) << (c.y ? c.y->signalName : "") << "/" << (c.x ? c.x->signalName : "null");
  }
}

}  // namespace
