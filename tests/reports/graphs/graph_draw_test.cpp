/*
 * Draws graphs onto a surface that records each operation instead of painting, then picks
 * operations by kind, colour and pen width and compares their positions. Signal adds a row and its
 * curve and fixes both axes, so that At can work out independently where a sample must appear.
 * Whatever a test changes on the graph has to be set before Draw or DrawInRect. Recorded
 * operations pile up, so a test that draws again clears them first.
 */
#include <gtest/gtest.h>

#include "graph_fixture.h"
#include "reports/graphs/graph_data.h"
#include "numerics/interpolation.h"

using kw::reports::PagePoint;
using kw::reports::RecordingSurface;
using kw::reports::Rgb;
using kw::reports::SurfaceOp;

namespace {

using kw::reports::graphs::kMissing;

// The file walk has 10 frames at 100 Hz, so its times run from 0 to 0.09 s, exactly the X range
// that Signal sets.
class DrawTest : public GraphTest {
 protected:
  DrawTest() {
    File("walk", 10);
    Time("walk", 10, 100.0f);
  }
  // A one-component signal against TIME with explicit limits.
  void Signal(const std::string& name, std::vector<float> values) {
    Row("walk", name, SignalTypes::DERIVED, 1, std::move(values), 100.0f);
    Curve("walk", name, SignalTypes::DERIVED, 10);
    // The upper limit is passed before the lower one, here and for Y. At relies on these numbers,
    // 0.09 and 10, so they have to change together.
    graph.SetXAxisScale(2, 0.09f, 0.0f);
    graph.SetYAxisScale(2, 10.0f, 0.0f);
  }
  // Maps a time and a value to page units, rounding the distance from the plot's edge and not the
  // final coordinate. Page Y grows upwards, since the rectangle runs from 0 down to -6000: value 0
  // gives plotBottom and value 10 gives plotTop. No offset is added because the rectangle starts
  // at 0, 0.
  PagePoint At(float x, float y) const {
    const Graph2D::PlotGeometry g = graph.ComputePlotGeometry(100);
    return {static_cast<int32_t>(g.plotLeft + RoundHalfAwayD(x / 0.09 * (g.plotRight - g.plotLeft))),
            static_cast<int32_t>(g.plotBottom - RoundHalfAwayD(y / 10.0 * (g.plotBottom - g.plotTop)))};
  }
  std::vector<SurfaceOp> Polylines() const { return surface.Ops(SurfaceOp::Kind::kPolyline); }
  RecordingSurface surface;
};

TEST_F(DrawTest, GapsClampingAndTheXTolerance) {
  Signal("Y", {1, 2, kMissing, 4, 20, 6, 7, 8, 9, 10});
  graph.Draw(surface, false, 100);
  const auto lines = Polylines();
  // The missing third sample splits the curve into a line of 2 points and one of 7; nothing
  // bridges the gap.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].points, (std::vector<PagePoint>{At(0.0f, 1), At(0.01f, 2)}));
  ASSERT_EQ(lines[1].points.size(), 7u);
  EXPECT_EQ(lines[1].points[1], At(0.04f, 10));  // 20 is drawn at the top edge
  EXPECT_TRUE(graph.xLimitsAccepted);            // more than two segments
  EXPECT_EQ(surface.FindText("No data"), nullptr);

  // 1e-8 beyond the upper X limit is still drawn, 1e-6 beyond is a gap.
  graph.SetXAxisScale(2, 0.09f - 0.00000001f, 0.0f);
  // Floats near 0.09 are about 7.5e-9 apart, so the limit just set really lies one step below the
  // time of the last sample.
  surface.ops.clear();
  graph.Draw(surface, false, 100);
  ASSERT_EQ(Polylines().size(), 2u);
  EXPECT_EQ(Polylines()[1].points.size(), 7u);
  graph.SetXAxisScale(2, 0.09f - 0.000001f, 0.0f);
  surface.ops.clear();
  graph.Draw(surface, false, 100);
  ASSERT_EQ(Polylines().size(), 2u);
  EXPECT_EQ(Polylines()[1].points.size(), 6u);  // 0.09 lies beyond
}

// A signal that exists but holds only missing values draws no line and still raises no error. The
// message appears once the name matches no signal.
TEST_F(DrawTest, MissingCurvesStillCountAsDrawn) {
  Signal("EMPTY", std::vector<float>(10, kMissing));
  graph.Draw(surface, false, 100);
  EXPECT_TRUE(Polylines().empty());
  EXPECT_EQ(surface.FindText("Error! There are no signals to draw"), nullptr);
  graph.traces[0].y.signalName = "ABSENT";
  surface.ops.clear();
  graph.Draw(surface, false, 100);
  EXPECT_NE(surface.FindText("Error! There are no signals to draw"), nullptr);
  // The text gets shorter with the width, given here in characters of 10 units. At 200 the 25
  // characters of the second text no longer fit, so the third is taken. At 140 the result is "No
  // data" although the third has exactly 14 characters, so the limits are not the bare text
  // lengths.
  const std::pair<int32_t, const char*> widths[] = {
      {35 * 10, "Error! There are no signals to draw"}, {26 * 10, "Error! No signals to draw"},
      {20 * 10, "Error! No data"}, {14 * 10, "No data"}};
  for (auto [w, text] : widths) EXPECT_STREQ(Graph2D::NoCurvesText(w, 10), text) << w;
}

TEST_F(DrawTest, PointsPickedSampleAndCurrentFrame) {
  Signal("Y", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  graph.traces[0].lineStyle = kw::reports::kPenNull;
  graph.traces[0].showPoints = true;
  graph.traces[0].lineColor = static_cast<int32_t>(Rgb(0, 0, 255));
  // The last two arguments are the picked sample, 3, and the current frame, 5.
  graph.DrawInRect(surface, false, 100, false, 0, 0, 3, 5);
  EXPECT_TRUE(Polylines().empty());  // style "none": markers only
  const auto markers = surface.Ops(SurfaceOp::Kind::kRectangle);
  // Ten samples give nine outlined markers, because the picked one is recorded as a filled
  // rectangle instead.
  ASSERT_EQ(markers.size(), 9u);
  // The marker's pen is solid although the curve's style is none; with the curve's own pen the
  // outlines would not show.
  EXPECT_EQ(markers[0].pen.style, kw::reports::kPenSolid);
  EXPECT_EQ(markers[0].pen.color, Rgb(0, 0, 255));
  const PagePoint third = At(0.02f, 3);
  EXPECT_EQ(markers[0].rect, (CRect{At(0.0f, 1).x - 25, At(0.0f, 1).y + 25, At(0.0f, 1).x + 25, At(0.0f, 1).y - 25}));
  // The picked sample (frame 3 of a curve from frame 1): a thick black line and a filled marker.
  bool thick = false;
  for (const SurfaceOp& op : surface.Ops(SurfaceOp::Kind::kLine)) {
    if (op.pen.width == 12 && op.pen.color == 0 && op.points[0].x == third.x) thick = true;
  }
  EXPECT_TRUE(thick);
  bool filled = false;
  for (const SurfaceOp& op : surface.Ops(SurfaceOp::Kind::kFillRect)) filled |= op.rect.left == third.x - 25;
  EXPECT_TRUE(filled);
  // The current frame 5 is drawn across the plot for a graph pane, not on a report page.
  auto frameLines = [&] {
    // Blue is also the curve's colour, but the curve draws no lines here and its markers are
    // rectangles, so only the line at frame 5, (5 - 1) / 100 = 0.04 s, is counted.
    int count = 0;
    for (const SurfaceOp& op : surface.Ops(SurfaceOp::Kind::kLine))
      count += op.pen.color == Rgb(0, 0, 255) && op.points[0].x == At(0.04f, 5).x;
    return count;
  };
  EXPECT_EQ(frameLines(), 1);
  graph.kind = 3;
  surface.ops.clear();
  graph.DrawInRect(surface, false, 100, false, 0, 0, 3, 5);
  EXPECT_EQ(frameLines(), 0);
}

TEST_F(DrawTest, EventMarksAtTheEventTimes) {
  Signal("Y", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  // Event rows hold times in seconds, not one value per frame, so their length is independent of
  // the frame count.
  Row("walk", "LHS", SignalTypes::EVENT_LABEL, 1, {0.02f, kMissing, 0.06f}, 0.0f);
  Row("walk", "RTO", SignalTypes::EVENT_LABEL, 1, {0.04f}, 0.0f);
  graph.showEvents = true;
  graph.markedFrame = 7;  // 0.06 s
  graph.highlightedEvents = {"RTO"};
  graph.Draw(surface, false, 100);
  std::vector<SurfaceOp> normal, marked, highlighted;
  for (const SurfaceOp& op : surface.Ops(SurfaceOp::Kind::kLine)) {
    if (op.pen.color == Rgb(176, 0, 176)) normal.push_back(op);
    if (op.pen.color == Rgb(0, 255, 255)) marked.push_back(op);
    if (op.pen.color == static_cast<kw::reports::ColorRef>(graph.colorMap[0]) && op.pen.width == 48)
      highlighted.push_back(op);
  }
  // Of the four event values only 0.02 gets the plain mark: the missing one is skipped, 0.06
  // matches the marked frame 7, and 0.04 belongs to the highlighted RTO.
  ASSERT_EQ(normal.size(), 1u);
  const PagePoint at = At(0.02f, 3);
  // The plain mark starts on the curve, at value 3 for 0.02 s, and rises 96 units. The marked one
  // starts 12 + 96 units below its curve point.
  EXPECT_EQ(normal[0].points[0], at);
  EXPECT_EQ(normal[0].points[1], (PagePoint{at.x, at.y + 96}));
  EXPECT_EQ(normal[0].pen.width, 12);
  ASSERT_EQ(marked.size(), 1u);
  EXPECT_EQ(marked[0].pen.width, 48);
  EXPECT_EQ(marked[0].points[0].y, At(0.06f, 7).y - 12 - 96);
  ASSERT_EQ(highlighted.size(), 1u);
  EXPECT_EQ(highlighted[0].points[0].x, At(0.04f, 5).x);
}

TEST_F(DrawTest, LegendCornersAndTexts) {
  Signal("Y", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  graph.showLegend = true;
  graph.legendUpperRight = false;
  graph.legendLowerRight = true;
  for (const char* legend : {"first", "second"}) {
    GraphTrace t;
    t.y.signalName = "Y";
    t.y.signalType = SignalTypes::DERIVED;
    t.filesToGraph = "Walk";
    t.legendText = legend;
    graph.templates.push_back(t);
  }
  graph.legendUseText = true;
  graph.legendUseSignalName = false;
  graph.Draw(surface, false, 100);
  const Graph2D::PlotGeometry g = graph.ComputePlotGeometry(100);
  const int32_t size = RoundHalfAwayD(0.5 * g.textHeight);
  // Integer division makes the spacing a tenth larger than the font: a size of 105 gives 105 + 10
  // = 115.
  const int32_t lineHeight = std::abs(size) + std::abs(size) / 10;
  ASSERT_NE(surface.FindText("first"), nullptr);
  // Entries are stacked upwards from the plot's bottom in template order. Being aligned by its
  // top, the second fills the space from two line heights to one, which leaves one line free
  // beneath it.
  EXPECT_EQ(surface.FindText("first")->points[0].y, g.plotBottom + 3 * lineHeight);
  EXPECT_EQ(surface.FindText("second")->points[0].y, g.plotBottom + 2 * lineHeight);
  EXPECT_EQ(surface.FindText("first")->flags, kw::reports::kTaRight | kw::reports::kTaTop);

  struct Case {
    bool tag, folder, signal, text;
    // The parts are joined by " : " in the order tag, signal, text. An empty folder is written as
    // ORIGINAL, and the signal type is put in front only when folder and signal are both shown.
    std::string expected;
  } cases[] = {
      {true, false, true, false, "Walk : Y"},
      {false, true, false, true, "ORIGINAL : first"},
      {false, true, true, false, "DERIVED::ORIGINAL::Y"},
      {true, true, true, true, "Walk : DERIVED::ORIGINAL::Y : first"},
  };
  for (const Case& c : cases) {
    graph.legendUseTagName = c.tag;
    graph.legendUseFolderName = c.folder;
    graph.legendUseSignalName = c.signal;
    graph.legendUseText = c.text;
    surface.ops.clear();
    graph.Draw(surface, false, 100);
    EXPECT_NE(surface.FindText(c.expected), nullptr) << c.expected;
  }
  graph.legendLowerRight = false;
  surface.ops.clear();
  graph.Draw(surface, false, 100);
  EXPECT_EQ(surface.FindText("Walk : DERIVED::ORIGINAL::Y : first"), nullptr);  // no corner: no legend
}

TEST_F(DrawTest, CurvesAreDrawnInTheirDrawOrder) {
  Signal("A", std::vector<float>(10, 1.0f));
  Signal("B", std::vector<float>(10, 2.0f));
  Signal("C", std::vector<float>(10, 3.0f));
  graph.traces[0].drawOrder = 2;
  graph.traces[1].drawOrder = 0;
  graph.traces[2].drawOrder = 1;
  graph.Draw(surface, false, 100);
  std::vector<std::string> order;
  for (const GraphTemplate& curve : graph.traces) order.push_back(curve.y.signalName);
  // Draw sorts the graph's own curve list, so an index taken before drawing can refer to another
  // curve afterwards.
  EXPECT_EQ(order, (std::vector<std::string>{"B", "C", "A"}));
  const auto lines = Polylines();
  ASSERT_EQ(lines.size(), 3u);
  // B, with order 0 and the constant value 2, is drawn first, so the later curves lie on top of
  // it.
  EXPECT_EQ(lines[0].points[0].y, At(0.0f, 2).y);
}

TEST_F(DrawTest, MeanAndBandOfATemplate) {
  Signal("Y", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  GraphTrace t;
  t.graphMean = true;
  t.graphStdDev = true;
  t.meanStdDevLineColor = static_cast<int32_t>(Rgb(200, 0, 0));
  t.stdDevFillStyle = kw::reports::kHatchCross;
  auto row = [](std::vector<float> values) {
    auto r = std::make_shared<CRow>();
    r->componentsStored = r->componentsUsed = 1;
    r->samples = std::move(values);
    return r;
  };
  t.meanX = row({0.0f, 0.03f, 0.06f});
  t.meanY = row({2.0f, 4.0f, kMissing});
  t.stdDevY = row({1.0f, 1.0f, 1.0f});
  graph.templates.push_back(t);
  graph.Draw(surface, false, 100);
  const auto bands = surface.Ops(SurfaceOp::Kind::kFillPolygon);
  ASSERT_EQ(bands.size(), 1u);  // the missing third sample ends the band
  // The band has a lighter tint of the mean's colour, a quarter of the way from white: 255 - 55 /
  // 4 gives 241 for red and 255 - 255 / 4 gives 191 for the others.
  EXPECT_EQ(bands[0].brush, kw::reports::ReportBrush::Hatch(kw::reports::kHatchCross, Rgb(241, 191, 191)));
  // The outline follows the upper edge first and returns along the lower one. Point 0 is 2 + 1 = 3
  // at time 0, and point 2 is 4 - 1 = 3 at 0.03 s.
  EXPECT_EQ(bands[0].points[0], At(0.0f, 3));
  EXPECT_EQ(bands[0].points[2], At(0.03f, 3));
  bool mean = false;
  // The mean line also stops before the missing third value, which leaves two points.
  for (const SurfaceOp& op : Polylines()) mean |= op.pen.color == Rgb(200, 0, 0) && op.points.size() == 2;
  EXPECT_TRUE(mean);
}

}  // namespace
