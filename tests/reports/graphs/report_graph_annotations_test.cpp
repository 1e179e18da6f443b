// Annotations of the report line graph on the page and in SVG: events drawn at every occurrence,
// values and event means drawn once, symbol sizes and pens by scale, SVG elements and colours.
#include <gtest/gtest.h>

#include <cmath>

#include "core/strings.h"
#include "graph_fixture.h"
#include "reports/graphs/report_graph.h"

using kw::reports::RecordingSurface;
using kw::reports::SurfaceOp;

namespace {

GraphEventEntry Entry(int32_t style, const std::string& text, bool averageOnly, const std::string& size = "Normal",
                      int32_t colour = 0x008000) {
  GraphEventEntry e;
  e.style = style;
  e.text = text;
  e.averageOnly = averageOnly;
  e.size = size;
  e.colour = colour;
  return e;
}

// One file of 100 frames at 100 Hz, Y = frame - 1, RHS at 0.2 s, 0.5 s, 0.7 s and 0.9 s; the graph
// shows X 0 .. 0.8 s and Y 0 .. 60.
class AnnotationTest : public GraphTest {
 protected:
  AnnotationTest() {
    File("/t/a.c3d", 100, 100.0f, 10, {"WALK"});
    Time("/t/a.c3d", 100, 100.0f);
    Row("/t/a.c3d", "KNEE", SignalTypes::TARGET, 1, Ramp(100, 0.0f, 1.0f), 100.0f);
    Row("/t/a.c3d", "RHS", SignalTypes::EVENT_LABEL, 1, {0.2f, 0.5f, 0.7f, 0.9f}, 100.0f);
    report.rect = {0, 0, 10000, -6000};
    GraphTrace t;
    t.x.signalName = "TIME";
    t.x.signalType = SignalTypes::FRAME_NUMBERS;
    t.y.signalName = "KNEE";
    t.y.signalType = SignalTypes::TARGET;
    t.filesToGraph = "ALL_FILES";
    report.templates.push_back(t);
    std::vector<std::string> names;
    report.BuildTracesFromTemplate(names, report.templates.back());
    report.SetXAxisScale(2, 0.8f, 0.0f);
    report.SetYAxisScale(2, 60.0f, 0.0f);
  }

  int32_t X(float v, int32_t zoom = 100) const {
    const Graph2D::PlotGeometry g = report.ComputePlotGeometry(zoom);
    return static_cast<int32_t>(report.rect.left + g.plotLeft + g.xShift +
                                std::round(v / 0.8 * (g.plotRight - g.plotLeft)));
  }
  int32_t Y(float v, int32_t zoom = 100) const {
    const Graph2D::PlotGeometry g = report.ComputePlotGeometry(zoom);
    return static_cast<int32_t>(report.rect.top + g.plotBottom - g.yShift -
                                std::round(v / 60.0 * (g.plotBottom - g.plotTop)));
  }

  ReportGraph2D report;
};

TEST_F(AnnotationTest, EveryOccurrenceDrawnInsideTheXRangeAndClampedToTheYRange) {
  report.annotations.push_back(Entry(3, "RHS", false));
  RecordingSurface surface;
  report.DrawTemplateAnnotations(surface, 0, 100);
  const std::vector<SurfaceOp> boxes = surface.Ops(SurfaceOp::Kind::kPolyline);
  // 0.9 s lies beyond the X axis; 0.7 s (Y 70) is drawn on the Y limit 60.
  ASSERT_EQ(boxes.size(), 3u);
  const int32_t s = 36;
  const float xs[] = {0.2f, 0.5f, 0.7f};
  const float ys[] = {20.0f, 50.0f, 60.0f};
  for (size_t k = 0; k < 3; ++k) {
    ASSERT_EQ(boxes[k].points.size(), 5u);
    EXPECT_EQ(boxes[k].points[0].x, X(xs[k]) - s) << k;
    EXPECT_EQ(boxes[k].points[0].y, Y(ys[k]) - s) << k;
    EXPECT_EQ(boxes[k].points[2].x, X(xs[k]) + s) << k;
    EXPECT_EQ(boxes[k].pen.width, 12);
    EXPECT_EQ(boxes[k].pen.color, 0x008000u);
  }
}

TEST_F(AnnotationTest, PensAndSymbolSizesFollowTheScale) {
  struct Case {
    int32_t style;
    const char* size;
    int32_t zoom;
    int32_t penWidth;
    int32_t extent;  // half the first line's length
  } cases[] = {
      {1, "Normal", 100, 12, 5 * 36},  // ticks: 5s each way
      {1, "Normal", 50, 6, 5 * 18},
      {1, "Small", 100, 12, 5 * 16},
      {1, "Large", 100, 12, 5 * 56},
      {5, "Normal", 100, 72, 36},      // cross: six line units
      {5, "Normal", 50, 36, 18},
      {9, "Normal", 100, 24, 10 * 36 / 2},  // arrow: two line units; the shaft is 10s long
  };
  for (const Case& c : cases) {
    report.annotations = {Entry(c.style, "RHS", false, c.size)};
    RecordingSurface surface;
    report.DrawTemplateAnnotations(surface, 0, c.zoom);
    const std::vector<SurfaceOp> lines = surface.Ops(SurfaceOp::Kind::kLine);
    ASSERT_FALSE(lines.empty()) << c.style;
    EXPECT_EQ(lines[0].pen.width, c.penWidth) << c.style << " " << c.zoom;
    EXPECT_EQ(std::abs(lines[0].points[1].y - lines[0].points[0].y), 2 * c.extent) << c.style << " " << c.size;
  }
}

TEST_F(AnnotationTest, MissingEventDrawsNothingAndKeepsThePen) {
  report.annotations.push_back(Entry(3, "LHS", false));
  RecordingSurface surface;
  const kw::reports::ReportPen pen{kw::reports::kPenSolid, 7, 0x123456};
  surface.SetPen(pen);
  report.DrawTemplateAnnotations(surface, 0, 100);
  report.DrawAverageAnnotations(surface, 100);
  EXPECT_TRUE(surface.ops.empty());
  EXPECT_EQ(surface.Pen(), pen);
}

TEST_F(AnnotationTest, DrawnOnceAtValuesAndEventMeans) {
  struct Case {
    const char* text;
    int32_t style;
    bool drawn;
    float x, y;
  } cases[] = {
      {"0.4,30", 3, true, 0.4f, 30.0f},  // "x,y" in axis units
      {"0.4", 3, true, 0.4f, 0.0f},      // "x": y is 0
      // The mean of 0.2, 0.5 and 0.7 s (0.9 s lies outside the saved range), Y not clamped.
      {"RHS", 3, true, 1.4f / 3.0f, 140.0f / 3.0f},
      {"0.4,90", 3, false, 0, 0},         // Y mean above the axis: nothing
      {"0.4,90", 2, true, 0.4f, 90.0f},   // a vertical line is drawn all the same
      {"1.5", 3, false, 0, 0},            // X beyond the axis
      {"-3", 3, false, 0, 0},             // not a value: an event label that does not exist
      {"LHS", 3, false, 0, 0},
  };
  for (const Case& c : cases) {
    report.annotations = {Entry(c.style, c.text, true)};
    RecordingSurface surface;
    report.DrawAverageAnnotations(surface, 100);
    EXPECT_EQ(!surface.ops.empty(), c.drawn) << c.text;
    if (!c.drawn || surface.ops.empty()) continue;
    if (c.style == 3) {
      ASSERT_EQ(surface.ops[0].points.size(), 5u);
      EXPECT_NEAR(surface.ops[0].points[0].x + 36, X(c.x), 1) << c.text;
      EXPECT_NEAR(surface.ops[0].points[0].y + 36, Y(c.y), 1) << c.text;
    } else {
      EXPECT_NEAR(surface.ops[0].points[0].x, X(c.x), 1) << c.text;
    }
  }
}

TEST_F(AnnotationTest, EmptyAxisRangeGivesNoPosition) {
  report.annotations = {Entry(3, "RHS", false), Entry(3, "0.4,30", true)};
  report.xMax = report.xMin = 0.4f;
  RecordingSurface surface;
  report.DrawTemplateAnnotations(surface, 0, 100);
  report.DrawAverageAnnotations(surface, 100);
  std::vector<std::string> lines;
  report.WriteTemplateAnnotationsSvg(lines, 0);
  report.WriteAverageAnnotationsSvg(lines);
  EXPECT_TRUE(surface.ops.empty());
  EXPECT_TRUE(lines.empty());
}

TEST_F(AnnotationTest, SvgElementsColoursAndDashes) {
  report.rect = {0, 0, 10000, -6000};
  const Graph2D::PlotGeometry g = report.ComputePlotGeometry(100);
  auto sx = [&](float v) { return static_cast<int32_t>(g.plotLeft + g.xShift + std::round(v / 0.8 * (g.plotRight - g.plotLeft))); };
  auto sy = [&](float v) {
    return static_cast<int32_t>(std::abs(g.plotBottom - g.yShift - std::round(v / 60.0 * (g.plotBottom - g.plotTop))));
  };
  const int32_t x = sx(0.2f);
  const int32_t y = sy(20.0f);
  const std::string green = "#008000";
  {
    report.annotations = {Entry(3, "RHS", false)};
    std::vector<std::string> lines;
    report.WriteTemplateAnnotationsSvg(lines, 0);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], FormatStdString("<rect x=\"%d\" y=\"%d\" height=\"72\" width=\"72\" stroke-width=\"12\" "
                                        "fill=\"none\" stroke=\"%s\"  />\n",
                                        x - 36, y - 36, green.c_str()));
  }
  {
    report.annotations = {Entry(5, "RHS", false, "Small", 0x008080)};  // yellow
    std::vector<std::string> lines;
    report.WriteTemplateAnnotationsSvg(lines, 0);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], FormatStdString("<line x1=\"%d\" y1=\"%d\" x2=\"%d\" y2=\"%d\" stroke-width=\"24\" "
                                        "stroke=\"#808000\"  />\n",
                                        x - 16, y - 16, x + 16, y + 16));
  }
  {
    // An up arrow points as on the page: its wings and shaft lie below the point.
    report.annotations = {Entry(8, "RHS", false)};
    std::vector<std::string> lines;
    report.WriteTemplateAnnotationsSvg(lines, 0);
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[2], FormatStdString("<line x1=\"%d\" y1=\"%d\" x2=\"%d\" y2=\"%d\" stroke-width=\"24\" "
                                        "stroke=\"%s\"  />\n",
                                        x, y + 360, x, y, green.c_str()));
  }
  // A vertical line takes the template's dash; other styles none.
  for (const auto& [lineStyle, dash] : std::vector<std::pair<int32_t, std::string>>{
           {2, "stroke-dasharray=\"30 30\""}, {5, "opacity=\"0\""}, {0, ""}}) {
    report.templates[0].lineStyle = lineStyle;
    report.annotations = {Entry(2, "RHS", false)};
    std::vector<std::string> lines;
    report.WriteTemplateAnnotationsSvg(lines, 0);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], FormatStdString("<line x1=\"%d\" y1=\"%.0f\" x2=\"%d\" y2=\"%.0f\" stroke-width=\"12\" "
                                        "stroke=\"%s\" %s />\n",
                                        x, std::abs(g.plotTop) - g.yShift, x, std::abs(g.plotBottom) + g.yShift,
                                        green.c_str(), dash.c_str()));
  }
}

TEST_F(AnnotationTest, SvgMeansAndTheGraphBody) {
  std::vector<std::string> body;
  report.Graph2D::WriteSvg(body);
  std::vector<std::string> all;
  report.WriteSvg(all);
  EXPECT_EQ(all, body);  // no annotations: the graph's body alone

  report.annotations = {Entry(3, "0.4,30", true), Entry(3, "0.4,90", true), Entry(3, "NONE", true)};
  std::vector<std::string> lines;
  report.WriteAverageAnnotationsSvg(lines);
  const Graph2D::PlotGeometry g = report.ComputePlotGeometry(100);
  const float xm = static_cast<float>(g.plotLeft + g.xShift + std::round(0.4 / 0.8 * (g.plotRight - g.plotLeft)));
  const float ym = std::abs(static_cast<float>(g.plotBottom - g.yShift - std::round(30.0 / 60.0 * (g.plotBottom - g.plotTop))));
  // The mean beyond the Y axis is clipped as on the page; an event that never occurs writes nothing.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], FormatStdString("<rect x=\"%d\" y=\"%d\" height=\"72\" width=\"72\" stroke-width=\"12\" "
                                      "fill=\"none\" stroke=\"#008000\"  />\n",
                                      static_cast<int32_t>(xm - 36), static_cast<int32_t>(ym - 36)));
}

}  // namespace
