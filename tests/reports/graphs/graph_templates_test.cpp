/*
 * Checks how templates turn into curves and into mean, deviation and bar rows, and how curves are
 * picked on the page. A template names signals and a choice of files; building it adds a curve for
 * the chosen files that hold both signals. Results such as the mean and bar rows are stored in the
 * graph's own copy of the template, which is where the tests read them. The picking tests use two
 * constant curves and convert values to page positions with the graph's geometry.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "graph_fixture.h"
#include "reports/graphs/graph_data.h"

using kw::reports::PagePoint;

namespace {

using kw::reports::graphs::kMissing;

class TemplateTest : public GraphTest {
 protected:
  // The file name stays empty here: the file choice, a tag or ALL_FILES, decides which files get a
  // curve.
  GraphTrace Template(const std::string& y, SignalType type, const std::string& files = "ALL_FILES") {
    GraphTrace t;
    t.x.signalName = "TIME";
    t.x.signalType = SignalTypes::FRAME_NUMBERS;
    t.y.signalName = y;
    t.y.signalType = type;
    t.filesToGraph = files;
    t.lineColor = static_cast<int32_t>(kw::reports::Rgb(1, 2, 3));
    t.drawOrder = 0;
    return t;
  }
  int32_t Build(GraphTrace t) {
    graph.templates.push_back(std::move(t));
    std::vector<std::string> names;
    // The graph's stored copy is passed, not the argument, because the build writes its results
    // into the template.
    return graph.BuildTracesFromTemplate(names, graph.templates.back());
  }
};

TEST_F(TemplateTest, OneCurvePerSelectedFileThatHoldsBothSignals) {
  // Opened out of name order: curves follow the sorted registry, each with its own file's tags.
  for (const char* name : {"c.c3d", "a.c3d", "b.c3d"}) {
    // Only c.c3d carries the tag Run, so selecting by that tag must give one curve.
    File(name, 10, 100.0f, 10, {std::string(name) == "c.c3d" ? "Run" : "Walk"});
    Time(name, 10, 100.0f);
  }
  Row("a.c3d", "KNEE", SignalTypes::TARGET, 3, std::vector<float>(30, 1.0f), 100.0f);
  Row("c.c3d", "KNEE", SignalTypes::TARGET, 3, std::vector<float>(30, 2.0f), 100.0f);
  Build(Template("KNEE", SignalTypes::TARGET));
  // b.c3d has a time row but no KNEE row, so it gets no curve.
  ASSERT_EQ(graph.traces.size(), 2u);
  EXPECT_EQ(graph.traces[0].x.fileName, "a.c3d");
  EXPECT_EQ(graph.traces[1].y.fileName, "c.c3d");
  EXPECT_EQ(graph.traces[1].lineColor, static_cast<int32_t>(kw::reports::Rgb(1, 2, 3)));
  EXPECT_EQ(graph.traces[1].filesToGraph, "ALL_FILES");
  EXPECT_EQ(graph.traces[1].frameCount, 10);
  EXPECT_TRUE(graph.TraceHasTemplate(1));
  // Rebuilding leaves the same curves; a tag picks its files; a tag no file has picks none.
  std::vector<std::string> names;
  // Building adds to the graph's curve list, so this second call must replace the template's own
  // curves rather than double them.
  graph.BuildTracesFromTemplate(names, graph.templates.back());
  EXPECT_EQ(graph.traces.size(), 2u);
  graph.templates.clear();
  graph.traces.clear();
  Build(Template("KNEE", SignalTypes::TARGET, "Run"));
  ASSERT_EQ(graph.traces.size(), 1u);
  EXPECT_EQ(graph.traces[0].x.fileName, "c.c3d");
  Build(Template("KNEE", SignalTypes::TARGET, "Jump"));
  // The one curve left is the one built for Run; Jump adds none.
  EXPECT_EQ(graph.traces.size(), 1u);
}

TEST_F(TemplateTest, GlobalSignalsAndTheExtraP2DPass) {
  File("a.c3d", 51, 100.0f);
  // The 102 values are 51 frames of two components, so the first component runs 0, 2, 4 up to 100.
  Row("GLOBAL", "NORM_X", SignalTypes::P2D, 2, Ramp(102, 0.0f, 1.0f), 0.0f);
  Row("GLOBAL", "NORM_Y", SignalTypes::P2D, 2, Ramp(102, 0.0f, 1.0f), 0.0f);
  GraphTrace t = Template("NORM_Y", SignalTypes::P2D);
  t.x.signalName = "NORM_X";
  t.x.signalType = SignalTypes::P2D;
  t.useP2DBarGraph = true;
  t.barGraphWidth = 20.0f;
  t.barGraphPosition = 10.0f;
  t.startEvent = "LHS";  // global curves ignore the event range
  t.endEvent = "LHS";
  Build(t);
  ASSERT_EQ(graph.traces.size(), 1u);
  EXPECT_EQ(graph.traces[0].x.fileName, "GLOBAL");
  EXPECT_TRUE(graph.TraceBelongsToTemplate(0, graph.templates[0]));
  const GraphTrace& built = graph.templates[0];
  ASSERT_TRUE(built.barX && built.barY);
  // Bars: value × width + position, in percent, limited to 0..1.
  EXPECT_FLOAT_EQ(built.barY->GetValue(2, 0), 2.0f * 0.2f + 0.1f);
  // Frame 51 holds 100, and 100 * 0.2 + 0.1 = 20.1 is cut to 1.
  EXPECT_FLOAT_EQ(built.barY->GetValue(51, 0), 1.0f);
  EXPECT_FLOAT_EQ(built.barX->GetValue(1, 0), 0.0f);
  // X is scaled by its own range, so 0..100 becomes 0..1.
  EXPECT_FLOAT_EQ(built.barX->GetValue(51, 0), 1.0f);

  // A missing Y signal switches the bar off; a constant X scales to 0, and missing X samples stay out.
  GraphTrace lost = t;
  lost.y.signalName = "NONE";
  // Adding a template can move the stored ones, so the reference taken above must not be used from
  // here on.
  graph.templates.push_back(lost);
  graph.templates.back().PrepareP2DBarGraph();
  EXPECT_FALSE(graph.templates.back().useP2DBarGraph);
  // Three frames whose first components are 5, 5 and missing: the usable X range is empty.
  Row("GLOBAL", "FLAT_X", SignalTypes::P2D, 2, {5, 0, 5, 0, kMissing, 0}, 0.0f);
  GraphTrace flat = t;
  flat.x.signalName = "FLAT_X";
  flat.PrepareP2DBarGraph();
  EXPECT_FLOAT_EQ(flat.barX->GetValue(1, 0), 0.0f);
  EXPECT_FLOAT_EQ(flat.barX->GetValue(3, 0), kMissing);
  EXPECT_FLOAT_EQ(flat.barY->GetValue(1, 0), 0.1f);  // 0 × 20 % + 10 %
}

TEST_F(TemplateTest, EqualTemplatesAndRemoval) {
  File("a.c3d", 10);
  Time("a.c3d", 10, 100.0f);
  Row("a.c3d", "KNEE", SignalTypes::TARGET, 3, std::vector<float>(30, 1.0f), 100.0f);
  Build(Template("KNEE", SignalTypes::TARGET));
  GraphTrace other = Template("KNEE", SignalTypes::TARGET);
  other.lineColor = 99;
  other.graphMean = true;
  EXPECT_TRUE(graph.ContainsTemplate(other));  // colours and options are not compared
  other.excludedEvents = {"RTO"};
  // Excluded events do count in the comparison, unlike colours and options.
  EXPECT_FALSE(graph.ContainsTemplate(other));
  graph.RemoveTemplate(0);
  EXPECT_TRUE(graph.templates.empty());
  // Removing a template also removes the curves built from it.
  EXPECT_TRUE(graph.traces.empty());
}

TEST_F(TemplateTest, MeanOverCyclesOfDifferentLengths) {
  File("a.c3d", 300);
  Time("a.c3d", 300, 100.0f);
  std::vector<float> values;
  for (int f = 0; f < 300; ++f) values.insert(values.end(), {std::sin(f * 0.05f) * 10.0f, 0.0f, 0.0f});
  // Index 3 * 40 is the first component of frame 41. Together with the next frame it lies inside
  // the first cycle, 1 to 80.
  values[3 * 40] = kMissing;  // a short gap is filled before resampling
  values[3 * 41] = std::nanf("");
  Row("a.c3d", "KNEE", SignalTypes::TARGET, 3, values, 100.0f);
  GraphTrace t = Template("KNEE", SignalTypes::TARGET);
  t.graphMean = true;
  t.graphStdDev = true;
  graph.templates.push_back(t);
  graph.yScaleKind = 1;
  // The cycles hold 80, 51 and 100 frames, so they cannot be averaged frame by frame. They are
  // entered by hand instead of through a build, which fixes where each one starts and ends.
  for (auto [first, last] : std::vector<std::pair<int, int>>{{1, 80}, {100, 150}, {200, 299}}) {
    GraphTemplate curve;
    // The curve repeats the template's signals and file choice, so that it counts as one of that
    // template's curves.
    curve.x = {"a.c3d", "TIME", SignalTypes::FRAME_NUMBERS, 0, "", 0};
    curve.y = {"a.c3d", "KNEE", SignalTypes::TARGET, 0, "", 0};
    curve.filesToGraph = "ALL_FILES";
    curve.firstFrame = first;
    curve.lastFrame = last;
    curve.frameCount = last - first + 1;
    graph.traces.push_back(curve);
  }
  std::vector<std::shared_ptr<CRow>> work;
  graph.ComputeMeanAndStdDev(graph.templates[0], work);
  const GraphTrace& mean = graph.templates[0];
  ASSERT_TRUE(mean.meanY && mean.stdDevY && mean.meanX && mean.stdDevX);
  // Whatever their length, the cycles are brought to 101 points before averaging.
  EXPECT_EQ(mean.meanY->GetFrameCount(), 101);
  EXPECT_EQ(mean.stdDevY->GetFrameCount(), 101);
  EXPECT_TRUE(work.empty());
  for (int f = 1; f <= 101; ++f) {
    const float v = mean.meanY->GetValue(f, 0);
    EXPECT_FALSE(std::isnan(v)) << f;
    // The sine has an amplitude of 10; the extra 0.5 leaves room for resampling to overshoot
    // slightly.
    EXPECT_GE(v, -10.5f);
    EXPECT_LE(v, 10.5f);
  }
  EXPECT_LE(mean.meanYMin, mean.meanYMax);
  // Curves of one frame make no rows.
  for (GraphTemplate& curve : graph.traces) curve.lastFrame = curve.firstFrame;
  graph.ComputeMeanAndStdDev(graph.templates[0], work);
  // The rows from the first run must be dropped, not kept as an outdated mean.
  EXPECT_FALSE(graph.templates[0].meanY);
}

TEST_F(TemplateTest, NormalisedMeansAreRescaledFirst) {
  File("a.c3d", 100);
  Time("a.c3d", 100, 100.0f);
  Row("a.c3d", "KNEE", SignalTypes::TARGET, 3, Ramp(300, 0.0f, 1.0f), 100.0f);
  GraphTrace t = Template("KNEE", SignalTypes::TARGET);
  t.graphMean = true;
  // The scale kind must be set before the build, because the build already computes the mean.
  graph.yScaleKind = 3;
  Build(t);
  ASSERT_TRUE(graph.templates[0].meanY);
  EXPECT_NEAR(graph.templates[0].meanYMin, 0.0f, 1e-5);
  // The first component runs from 0 to 297, so without rescaling the maximum would be 297. With a
  // single curve, the mean is that curve.
  EXPECT_NEAR(graph.templates[0].meanYMax, 1.0f, 1e-5);
}

class PickingTest : public GraphTest {
 protected:
  PickingTest() {
    File("walk", 100);
    Time("walk", 100, 100.0f);
    Row("walk", "LOW", SignalTypes::TARGET, 3, std::vector<float>(300, 10.0f), 100.0f);
    Row("walk", "HIGH", SignalTypes::TARGET, 3, std::vector<float>(300, 50.0f), 100.0f);
    Curve("walk", "LOW", SignalTypes::TARGET, 100);
    Curve("walk", "HIGH", SignalTypes::TARGET, 100);
    graph.SetYAxisScale(2, 100.0f, 0.0f);
    g = graph.ComputePlotGeometry(100);
  }
  // The divisor 100 matches the Y limits set in the constructor.
  int32_t Y(float value) const { return graph.rect.top + g.plotBottom + static_cast<int32_t>(value / 100.0 * (g.plotTop - g.plotBottom)); }
  int32_t X(float time) const {
    // The lower X limit is not subtracted, so this holds only while the axis starts at 0, as it
    // does with the automatic limits of these curves.
    return graph.rect.left + g.plotLeft + static_cast<int32_t>(time / (graph.xMax - graph.xMin) * (g.plotRight - g.plotLeft));
  }
  Graph2D::PlotGeometry g;
};

TEST_F(PickingTest, NearestCurvePoint) {
  Graph2D::CurvePoint point;
  ASSERT_TRUE(graph.FindNearestCurvePoint(X(0.5f), Y(12.0f), point));
  EXPECT_EQ(point.curve, 0);
  EXPECT_FLOAT_EQ(point.yValue, 10.0f);
  // Neither curve lies within 7: true all the same, with the last curve's values.
  ASSERT_TRUE(graph.FindNearestCurvePoint(X(0.5f), Y(30.0f), point));
  // 30 is 20 away from both curves, and the lookup still succeeds, so a true result does not prove
  // that the point is near a curve.
  EXPECT_EQ(point.curve, 1);
  EXPECT_FLOAT_EQ(point.yValue, 50.0f);
  EXPECT_FALSE(graph.FindNearestCurvePoint(graph.rect.left, Y(12.0f), point));
  for (GraphTemplate& curve : graph.traces) curve.x.signalName = "FRAMES";
  EXPECT_FALSE(graph.FindNearestCurvePoint(X(0.5f), Y(12.0f), point));
}

TEST_F(PickingTest, CurvePointsAndAdjacentCurves) {
  float x = 0.0f;
  float y = 0.0f;
  // Frames count from 1, so frame 0 gives the default point, as does curve 5 in a graph of two.
  EXPECT_EQ(graph.GetCurvePoint(0, 0, x, y), PagePoint{});  // before the first frame
  EXPECT_EQ(graph.GetCurvePoint(5, 1, x, y), PagePoint{});
  // Frame 51 is 0.5 s at 100 Hz.
  const PagePoint low = graph.GetCurvePoint(0, 51, x, y);
  EXPECT_FLOAT_EQ(y, 10.0f);
  EXPECT_NEAR(low.y, Y(10.0f), 1);
  // Both conversions cut to whole page units, so small differences are allowed.
  EXPECT_NEAR(low.x, X(0.5f), 2);
  int32_t curve = -1;
  int32_t sample = 0;
  // The third argument is the curve to start from. From the lower curve the search finds the upper
  // one, at the same sample.
  EXPECT_TRUE(graph.FindAdjacentCurve(low, 0, 0, curve, sample));
  EXPECT_EQ(curve, 1);
  EXPECT_EQ(sample, 51);
  // Upwards from the top curve there is nothing above: the nearest curve overall.
  const PagePoint high = graph.GetCurvePoint(1, 51, x, y);
  EXPECT_TRUE(graph.FindAdjacentCurve(high, 0, 1, curve, sample));
  EXPECT_EQ(curve, 0);
}

}  // namespace
