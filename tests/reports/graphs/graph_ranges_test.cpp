/*
 * Checks how a graph finds its axis ranges in the curve data, how a page position is turned back
 * into a curve sample, and how event sequences cut one curve into several. The tests store rows
 * under a file and signal name through the GraphTest helpers, add curves that refer to those
 * names, and then question the graph. Page positions are worked out from the same plot geometry
 * that the graph reports. The event test swaps in a process-wide search function and has to put it
 * back before it ends.
 */
#include <gtest/gtest.h>

#include <functional>

#include "data/motionfile/motion_file.h"
#include "data/motionfile/motion_file_services.h"
#include "graph_fixture.h"
#include "reports/graphs/graph_data.h"

namespace {

using kw::reports::graphs::kMissing;

TEST_F(GraphTest, RangesWithoutUsableData) {
  // Without curves the limits stay inverted, maximum below minimum, which marks them as unset.
  graph.ComputeAutoXRange();
  graph.ComputeAutoYRange();
  EXPECT_EQ(graph.xMax, -1e9f);
  EXPECT_EQ(graph.xMin, 1e9f);
  EXPECT_EQ(graph.yMax, -1e9f);
  EXPECT_EQ(graph.yMin, 1e9f);
  File("walk");
  Row("walk", "TIME", SignalTypes::FRAME_NUMBERS, 1, std::vector<float>(10, kMissing), 100.0f);
  Row("walk", "X", SignalTypes::TARGET, 3, std::vector<float>(30, kMissing), 100.0f);
  Curve("walk", "X", SignalTypes::TARGET, 10);
  graph.ComputeTraceRanges();
  graph.ComputeYTraceRanges();
  // When no sample is usable the two axes differ: a curve's X range falls back to 0..0, while its
  // Y range stays inverted.
  EXPECT_EQ(graph.traces[0].x.minimum, 0.0f);
  EXPECT_EQ(graph.traces[0].x.maximum, 0.0f);
  EXPECT_EQ(graph.traces[0].y.minimum, 1e9f);
  EXPECT_EQ(graph.traces[0].y.maximum, -1e9f);
}

TEST_F(GraphTest, EventCutCurvesMeasureTimeFromTheRangeStart) {
  File("walk", 400);
  Time("walk", 400, 100.0f);
  Row("walk", "X", SignalTypes::TARGET, 3, Ramp(1200, 0.0f, 1.0f), 100.0f);
  Curve("walk", "X", SignalTypes::TARGET, 400);
  // Frame 201 lies at 2.00 s in the file, but a curve with a start event counts from there. Its
  // 100 frames at 100 Hz therefore span 0 to 99/100 = 0.99 s.
  graph.traces[0].firstFrame = 201;
  graph.traces[0].lastFrame = 300;
  graph.traces[0].frameCount = 100;
  graph.traces[0].startEvent = "LHS";
  graph.SetXAxisScale(1, 0.0f, 0.0f);
  EXPECT_FLOAT_EQ(graph.xMin, 0.0f);
  EXPECT_FLOAT_EQ(graph.xMax, 0.99f);
  graph.SetYAxisScale(1, 0.0f, 0.0f);
  // The row holds three components per frame, so frame 201 starts at sample (201 - 1) * 3 = 600 of
  // the ramp.
  EXPECT_FLOAT_EQ(graph.yMin, 600.0f);  // Y is read inside the range
}

TEST_F(GraphTest, MeanBandWidensTheAutomaticYRange) {
  GraphTrace band;
  band.meanY = std::make_shared<CRow>();
  band.meanY->componentsStored = 1;
  band.meanY->samples = {0.0f, 1.0f, 2.0f};
  // Copying the mean row carries over its component count, so only the samples need replacing.
  band.stdDevY = std::make_shared<CRow>(*band.meanY);
  band.stdDevY->samples = {1.0f, 1.0f, 1.0f};
  graph.templates.push_back(band);
  graph.SetYAxisScale(1, 0.0f, 0.0f);
  // The lowest mean less its deviation is 0 - 1 = -1, and the highest plus its deviation is 2 + 1
  // = 3. No curve is present, so the limits come from the band alone.
  EXPECT_FLOAT_EQ(graph.yMin, -1.0f);
  EXPECT_FLOAT_EQ(graph.yMax, 3.0f);
}

class PointLookupTest : public GraphTest {
 protected:
  PointLookupTest() {
    File("walk", 100);
    Time("walk", 100, 100.0f);
    Row("walk", "LOW", SignalTypes::TARGET, 3, std::vector<float>(300, 10.0f), 100.0f);
    Row("walk", "HIGH", SignalTypes::TARGET, 3, std::vector<float>(300, 50.0f), 100.0f);
    Curve("walk", "LOW", SignalTypes::TARGET, 100);
    Curve("walk", "HIGH", SignalTypes::TARGET, 100);
    // With limits 0..100, the 7 % tolerance of the lookup equals 7 units of Y.
    graph.SetYAxisScale(2, 100.0f, 0.0f);
    geometry = graph.ComputePlotGeometry(100);
  }
  // The page point of a value pair.
  kw::reports::PagePoint At(float time, float value) const {
    const double x = graph.rect.left + geometry.plotLeft +
                     (time - graph.xMin) / (graph.xMax - graph.xMin) * (geometry.plotRight - geometry.plotLeft);
    // The divisor 100 repeats the Y limits set in the constructor, so this helper is wrong once a
    // test changes them.
    const double y = graph.rect.top + geometry.plotBottom +
                     value / 100.0 * (geometry.plotTop - geometry.plotBottom);
    return {static_cast<int32_t>(x), static_cast<int32_t>(y)};
  }
  Graph2D::PlotGeometry geometry;
};

TEST_F(PointLookupTest, TheNearerCurveWithinTheTolerance) {
  Graph2D::CurvePoint point;
  auto p = At(0.5f, 12.0f);
  ASSERT_TRUE(graph.GetDataAtPoint(p.x, p.y, point));
  EXPECT_EQ(point.curve, 0);
  EXPECT_FLOAT_EQ(point.yValue, 10.0f);
  // 0.5 s at 100 Hz is frame 51, as frames count from 1. One frame of slack covers the cut to
  // whole page units.
  EXPECT_NEAR(point.frame, 51, 1);
  p = At(0.5f, 46.0f);
  ASSERT_TRUE(graph.GetDataAtPoint(p.x, p.y, point));
  EXPECT_EQ(point.curve, 1);
  p = At(0.5f, 30.0f);  // 20 away from both: outside 7 % of the range
  EXPECT_FALSE(graph.GetDataAtPoint(p.x, p.y, point));
  // The item's border is outside.
  EXPECT_FALSE(graph.GetDataAtPoint(graph.rect.left, p.y, point));
  EXPECT_FALSE(graph.GetDataAtPoint(p.x, graph.rect.top, point));
  // At the last sample the next one lies past the row: the last sample is used.
  p = At(0.99f, 10.5f);
  EXPECT_TRUE(graph.GetDataAtPoint(p.x, p.y, point));
}

TEST_F(PointLookupTest, OnlyTimeAndFrameAxesAreLookedUp) {
  // This row has the same type and values as TIME, so the refusal below can come from the signal
  // name alone.
  Row("walk", "OTHER", SignalTypes::FRAME_NUMBERS, 1, Ramp(100, 0.0f, 0.01f), 100.0f);
  for (GraphTemplate& curve : graph.traces) curve.x.signalName = "OTHER";
  Graph2D::CurvePoint point;
  const auto p = At(0.5f, 10.0f);
  EXPECT_FALSE(graph.GetDataAtPoint(p.x, p.y, point));
  // Equal explicit limits are widened while looking up, so nothing divides by a zero range.
  for (GraphTemplate& curve : graph.traces) curve.x.signalName = "TIME";
  graph.SetYAxisScale(2, 10.0f, 10.0f);
  // After a symmetric widening the value 10 lies midway between plot top and bottom, which is
  // where this point is taken.
  ASSERT_TRUE(graph.GetDataAtPoint(p.x, graph.rect.top + (geometry.plotTop + geometry.plotBottom) / 2, point));
  EXPECT_EQ(point.curve, 0);
  EXPECT_EQ(graph.yMax, 10.0f);
}

TEST_F(GraphTest, EventRangesSplitCurvesIntoInstances) {
  ZIdCapDataFile* file = File("walk", 1000);
  Time("walk", 1000, 100.0f);
  Row("walk", "X", SignalTypes::TARGET, 3, std::vector<float>(3000, 1.0f), 100.0f);
  Curve("walk", "X", SignalTypes::TARGET, 1000);
  // Three instances of the sequence: 1.0-2.0 s, 3.0-4.5 s, 6.0-7.0 s.
  const std::vector<std::pair<float, float>> instances = {{1.0f, 2.0f}, {3.0f, 4.5f}, {6.0f, 7.0f}};
  // The stub answers with the first instance that starts strictly after the given time. The strict
  // comparison moves a repeated search forward instead of finding the same instance again.
  kw::motionfile::SetEventSequenceSearch([&](int32_t, float& start, const std::vector<std::string>&, const std::string&,
                                             const std::vector<std::string>&, float& end, float) {
    for (const auto& [s, e] : instances) {
      if (s > start) {
        start = s;
        end = e;
        return true;
      }
    }
    return false;
  });
  graph.traces[0].drawOrder = 4;
  EXPECT_TRUE(graph.ApplyEventRange(*file, {"RTO"}, {}, "LHS", "LHS", 0));
  // The stub refers to the local list of instances, so it is removed before an ASSERT can leave
  // the test early.
  kw::motionfile::SetEventSequenceSearch(nullptr);
  ASSERT_EQ(graph.traces.size(), 3u);
  // Seconds become frames as time * 100 + 1, so 1.0 s is frame 101. Both ends count: 3.0 to 4.5 s
  // is frames 301 to 451, which makes 151.
  EXPECT_EQ(graph.traces[0].firstFrame, 101);
  EXPECT_EQ(graph.traces[0].lastFrame, 201);
  EXPECT_EQ(graph.traces[1].firstFrame, 301);
  EXPECT_EQ(graph.traces[1].frameCount, 151);
  EXPECT_EQ(graph.traces[2].drawOrder, 4);
  EXPECT_EQ(graph.traces[2].startEvent, "LHS");
  // A sequence that does not occur leaves an empty curve; unknown labels answer false.
  EXPECT_TRUE(graph.ApplyEventRange(*file, {"RTO"}, {}, "LHS", "LHS", 2));
  EXPECT_EQ(graph.traces[2].frameCount, 0);
  EXPECT_FALSE(graph.ApplyEventRange(*file, {}, {}, "NOPE", "NADA", 2));
}

}  // namespace
