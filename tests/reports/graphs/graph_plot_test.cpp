#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "graph_fixture.h"
#include "numerics/interpolation.h"

using kw::reports::PagePoint;
using kw::reports::RecordingSurface;
using kw::reports::SurfaceOp;

namespace {

class PlotTest : public GraphTest {
 protected:
  void Limits(float xLow, float xHigh, float yLow, float yHigh) {
    graph.SetXAxisScale(2, xHigh, xLow);
    graph.SetYAxisScale(2, yHigh, yLow);
  }
  void Draw() {
    surface.ops.clear();
    graph.DrawPlot(surface, 100);
  }
  // The lines drawn, as (x1, y1, x2, y2).
  std::vector<std::array<int32_t, 4>> Lines() const {
    std::vector<std::array<int32_t, 4>> lines;
    for (const SurfaceOp& op : surface.Ops(SurfaceOp::Kind::kLine))
      lines.push_back({op.points[0].x, op.points[0].y, op.points[1].x, op.points[1].y});
    return lines;
  }
  RecordingSurface surface;
};

TEST_F(PlotTest, TickLabelFormatsFollowTheRange) {
  struct Case {
    float low, high;
    const char *lower, *upper, *middle;
  } cases[] = {{0.001f, 0.005f, "0.0010", "0.0050", "0.0030"},
               {0.0f, 0.5f, "0.00", "0.50", "0.25"},
               {0.0f, 20.0f, "0.0", "20.0", "10.0"},
               {-3.0f, -1.0f, "-3.0", "-1.0", "-2.0"}};
  for (const Case& c : cases) {
    Limits(0.0f, 1.0f, c.low, c.high);
    Draw();
    for (const char* text : {c.lower, c.upper, c.middle}) EXPECT_NE(surface.FindText(text), nullptr) << text;
  }
  // The label factor multiplies the limits before they are printed.
  graph.yLabelFactor = 1000.0f;
  Limits(0.0f, 1.0f, 0.0f, 0.005f);
  Draw();
  EXPECT_NE(surface.FindText("5.0"), nullptr);
}

TEST_F(PlotTest, ScientificLabelsAndTheirSuperscripts) {
  graph.yScientific = true;
  Limits(0.0f, 1.0f, 0.0f, 2500.0f);
  Draw();
  ASSERT_NE(surface.FindText("2.5x10"), nullptr);
  EXPECT_NE(surface.FindText("0.0"), nullptr);  // 0 has no exponent
  EXPECT_NE(surface.FindText("1.2x10"), nullptr);  // 1.25 printed with one decimal rounds to even
  int superscripts = 0;
  for (const std::string& text : surface.Texts()) superscripts += text == "3";
  EXPECT_EQ(superscripts, 2);
  EXPECT_EQ(surface.FindText("3")->font.height, -100);  // half the tick-label height
  // The upper label moves left by the exponent's width.
  const Graph2D::PlotGeometry g = graph.ComputePlotGeometry(100);
  const int32_t t = 220 / g.sizeClass;
  const int32_t labelX = static_cast<int32_t>(RoundHalfAwayD(g.plotLeft - 1.5 * t));
  EXPECT_EQ(surface.FindText("2.5x10")->points[0].x, labelX - 50);

  float mantissa = 0.0f;
  int32_t exponent = 0;
  struct Split {
    float v, m;
    int32_t e;
  } splits[] = {{2500.0f, 2.5f, 3}, {0.004f, 4.0f, -3}, {-0.5f, -5.0f, -1}, {7.0f, 7.0f, 0}, {0.0f, 0.0f, 0}};
  for (const Split& s : splits) {
    kw::reports::SplitScientific(s.v, mantissa, exponent);
    EXPECT_NEAR(mantissa, s.m, 1e-5) << s.v;
    EXPECT_EQ(exponent, s.e) << s.v;
  }
  // Values that are not finite keep themselves and end the split at once.
  kw::reports::SplitScientific(std::numeric_limits<float>::infinity(), mantissa, exponent);
  EXPECT_EQ(exponent, 0);
  graph.SetYAxisScale(2, std::numeric_limits<float>::infinity(), 0.0f);
  Draw();
  EXPECT_FALSE(surface.ops.empty());
}

TEST_F(PlotTest, LongLabelsShrinkOrAreCut) {
  Limits(0.0f, 1.0f, -12345.0f, 1000.0f);
  Draw();
  ASSERT_NE(surface.FindText("-12345.0"), nullptr);
  EXPECT_EQ(surface.FindText("-12345.0")->font.height, -125);  // 8 characters: 5/8 of -200

  const Graph2D::PlotGeometry g = graph.ComputePlotGeometry(100);
  const int32_t room = g.plotRight - g.plotLeft;
  graph.xLabel = std::string(200, 'x');
  Draw();
  const SurfaceOp* shrunk = surface.FindText(graph.xLabel);
  ASSERT_NE(shrunk, nullptr);
  EXPECT_LE(static_cast<int32_t>(graph.xLabel.size()) * (std::abs(shrunk->font.height) / 2), room);
  EXPECT_GT(shrunk->font.height, -200);

  graph.xLabel = std::string(static_cast<size_t>(room) + 40, 'y');
  Draw();
  std::string cut;
  for (const std::string& text : surface.Texts()) {
    if (text.size() > 3 && text.substr(text.size() - 3) == "...") cut = text;
  }
  ASSERT_FALSE(cut.empty());
  EXPECT_LE(static_cast<int32_t>(cut.size()), room);
  graph.xLabel = "abc";  // three characters are never cut
  graph.yLabel = std::string(20000, 'z');
  Draw();
  EXPECT_NE(surface.FindText("abc"), nullptr);
}

TEST_F(PlotTest, TicksGridZeroLineAndBackground) {
  const Graph2D::PlotGeometry g = graph.ComputePlotGeometry(100);
  const int32_t x0 = g.plotLeft;
  const int32_t yb = g.plotBottom;
  const int32_t t = 220 / g.sizeClass;
  Limits(0.0f, 1.0f, 0.0f, 10.0f);
  graph.xTics = 1;
  graph.yTics = 0;
  Draw();
  std::vector<std::array<int32_t, 4>> lines = Lines();
  // The X axis, its single tick at the start, the Y axis; no Y ticks and no zero line.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], (std::array<int32_t, 4>{x0, yb, x0, yb - t}));
  EXPECT_TRUE(surface.Ops(SurfaceOp::Kind::kFillRect).empty());

  graph.xTics = 5;
  graph.yTics = 3;
  Limits(0.0f, 1.0f, -1.0f, 10.0f);
  graph.showGrid = true;
  graph.xGridLines = 0;
  graph.yGridLines = 3;
  graph.plotPercent = 100.0;
  Draw();
  lines = Lines();
  // Axis, 5 ticks, axis, 3 ticks, 3 dotted grid lines, the zero line.
  ASSERT_EQ(lines.size(), 1u + 5 + 1 + 3 + 3 + 1);
  int dotted = 0;
  for (const SurfaceOp& op : surface.Ops(SurfaceOp::Kind::kLine)) dotted += op.pen.style == kw::reports::kPenDot;
  EXPECT_EQ(dotted, 3);
  const Graph2D::PlotGeometry full = graph.ComputePlotGeometry(100);
  const double plotH = full.height * (full.bottomFraction - full.topFraction);
  EXPECT_EQ(lines.back()[1], static_cast<int32_t>(full.plotBottom + plotH * -1.0 / 11.0));
  const auto fills = surface.Ops(SurfaceOp::Kind::kFillRect);
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_EQ(fills[0].brush, kw::reports::ReportBrush::Solid(kw::reports::Rgb(240, 240, 240)));
  // Grid counts that are not positive draw no grid and divide by nothing.
  graph.yGridLines = -2;
  Draw();
  EXPECT_EQ(Lines().size(), 1u + 5 + 1 + 3 + 1);
}

TEST_F(PlotTest, UnsetLimitsDrawNoLabelsAndEqualLimitsAreWidened) {
  Draw();  // a fresh graph: +1e9 / -1e9
  EXPECT_TRUE(surface.Texts().empty());
  EXPECT_FALSE(Lines().empty());
  Limits(0.0f, 1.0f, 5.0f, 5.0f);
  graph.traces.resize(1);  // a curve without signals: the plot is drawn, then the no-data text
  surface.ops.clear();
  graph.Draw(surface, false, 100);
  EXPECT_NE(surface.FindText("4.90"), nullptr);
  EXPECT_NE(surface.FindText("5.10"), nullptr);
  EXPECT_EQ(graph.yMax, 5.0f);  // the stored limits stay as set
}

TEST_F(PlotTest, HighlightedRangeAndTitle) {
  Limits(0.0f, 1.0f, 0.0f, 10.0f);
  graph.SetSelectedRange(0.25f, 0.75f);
  graph.title = "Knee";
  Draw();
  const auto rects = surface.Ops(SurfaceOp::Kind::kRectangle);
  ASSERT_EQ(rects.size(), 1u);
  const auto fills = surface.Ops(SurfaceOp::Kind::kFillRect);
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_EQ(fills[0].rect.left, rects[0].rect.left + 12);
  EXPECT_EQ(fills[0].rect.top, rects[0].rect.top - 12);
  EXPECT_EQ(fills[0].brush, kw::reports::ReportBrush::Solid(kw::reports::Rgb(206, 235, 235)));
  const SurfaceOp* title = surface.FindText("Knee");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->font.height, -200);  // NORMAL: twice half the tick-label height
}

}  // namespace
