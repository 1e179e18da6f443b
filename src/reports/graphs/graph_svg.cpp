// The SVG body of the 2D graph: standard-deviation bands, axes with ticks, grid, titles and tick
// labels, one path per curve and one per mean, in the plot geometry of the page at zoom 100.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/strings.h"
#include "core/xml_writer.h"
#include "data/data_table.h"
#include "numerics/interpolation.h"
#include "reports/graphs/graph2d.h"
#include "reports/graphs/graph_data.h"
#include "reports/item_layout.h"

using kw::reports::Truncate;
using namespace kw::reports::graphs;

namespace {


// Turns a Graph2D into lines of SVG markup, pushed onto the caller's vector in painting order.
// WriteSvg drives the work: bands first, then axes, curves, means and bars, so later elements
// cover earlier ones. Curves and means are both reduced to an SvgCurve and an SvgPathStyle and
// share WriteSvgPath, which walks the two rows in step, while SvgMapper places the values on the
// page. These steps share the graph's limits, xMin to yMax, which have to be settled before the
// first line is written. The geometry keeps the drawing's upward y, so rows are made positive on
// output.
std::string Escaped(const std::string& text) { return ToXmlString(text); }

// The page position of curve values in the item's own coordinates (y up, as the drawing's).
struct SvgMapper {
  // The geometry and the limits are copied in, so a mapper must be built after the limits are
  // final. Both spans are divisors: xMax must differ from xMin and yMax from yMin.
  Graph2D::PlotGeometry g;
  float xMin, xMax, yMin, yMax;
  int32_t X(double xv) const {
    // With limits 0 to 100, a plot from 200 to 1200, factor 1 and no shift, the value 25 gives 250
    // + 200 = 450. The limits are widened to double before they are subtracted.
    return Truncate(RoundHalfAwayD((xv - xMin) * g.xFactor / (static_cast<double>(xMax) - xMin) *
                                   (g.plotRight - g.plotLeft)) +
                    g.plotLeft + static_cast<double>(g.xShift));
  }
  // The row made positive, as the document's y grows downwards.
  int32_t Y(double yv) const {
    // With plotTop -100, plotBottom -1100, factor 1 and no shift, a value halfway between the
    // limits gives -1100 - (-500) = -600, written as 600. yMin lands on 1100 and yMax on 100, so
    // larger values sit higher on the page.
    return std::abs(Truncate((g.plotBottom - static_cast<double>(g.yShift)) -
                             RoundHalfAwayD((yv - yMin) * g.yFactor / (static_cast<double>(yMax) - yMin) *
                                            (g.plotBottom - g.plotTop))));
  }
};

// What WriteSvgPath needs of a curve, whether it comes from a trace or from a template's mean. The
// rows are borrowed and must outlive the call.
struct SvgCurve {
  const CRow* xRow = nullptr;
  const CRow* yRow = nullptr;
  GraphSignalRef x;
  GraphSignalRef y;
  // Extents of the values, read only when the axis has scale kind 3; they are the 0 and the 100 of
  // the normalised curve.
  float xNormMax = 0, xNormMin = 0, yNormMax = 0, yNormMin = 0;
  int32_t firstFrame = 1;
  int32_t frameCount = 0;
  // Set when the curve was cut by events; it decides with the scale kind whether a time axis is
  // read from its first sample.
  bool eventRange = false;
};

// The id is a borrowed pointer and goes into the markup unescaped, so it has to be plain text such
// as the literals the callers pass.
struct SvgPathStyle {
  const char* id;
  int32_t penStyle;
  bool bold;
  bool markers;
  int32_t colour;
};

// Appends "M x y " or "L x y " (the path's own number writing: snprintf per point is the cost of
// a long curve).
void AppendPoint(std::string& path, char command, int32_t x, int32_t y) {
  // The text is built from the end of the buffer towards its start, because digits come out lowest
  // first. The longest point has two 11-character numbers, a command and three spaces, 26
  // characters in total, so 32 are enough.
  char buffer[32];
  char* end = buffer + sizeof buffer;
  char* at = end;
  auto number = [&at](int32_t value) {
    // The magnitude is negated in unsigned arithmetic because the lowest int32_t has no positive
    // counterpart.
    uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    // The body runs at least once, so zero is written as "0" and not as nothing.
    do {
      *--at = static_cast<char>('0' + magnitude % 10);
      magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) *--at = '-';
  };
  *--at = ' ';
  // As the buffer fills backwards, y is written before x and the command letter last.
  number(y);
  *--at = ' ';
  number(x);
  *--at = ' ';
  *--at = command;
  path.append(at, static_cast<size_t>(end - at));
}

// A value normalised to 0..100; missing when the range is empty.
float NormaliseOrMissing(float v, float minimum, float maximum) {
  // A flat signal has no span to divide by. Its points become missing, so on an axis of scale kind
  // 3 it leaves no points in the path.
  if (maximum == minimum) return kMissing;
  return Normalise(v, minimum, maximum);
}

}  // namespace

namespace kw::reports::graphs {

// Rearranges the stored channels into the red, green, blue order of SVG. Red 255, green 128 and
// blue 0 give "#ff8000", and the zero padding keeps pure blue at six digits, "#0000ff".
std::string SvgColour(int32_t stored) {
  const auto c = static_cast<kw::reports::ColorRef>(stored);
  return FormatStdString("#%06x", kw::reports::RedOf(c) * 65536 + kw::reports::GreenOf(c) * 256 + kw::reports::BlueOf(c));
}

// Gives an attribute that is pasted whole into the path element. Style 5 makes the path fully
// transparent, and unlisted styles give an empty text, which SVG draws as a solid line.
const char* SvgDashText(int32_t penStyle) {
  switch (penStyle) {
    case 1:
      return "stroke-dasharray=\"70 60\"";
    case 2:
      return "stroke-dasharray=\"30 30\"";
    case 3:
      return "stroke-dasharray=\"70 30 30 30\"";
    case 4:
      return "stroke-dasharray=\"70 30 30 30 30 30\"";
    case 5:
      return "opacity=\"0\"";
    default:
      return "";
  }
}

}  // namespace kw::reports::graphs

std::string Graph2D::MakeMantissaFormat(float mantissa) const {
  const double range = static_cast<double>(yMax) - yMin;
  int32_t d = range < 0.01 ? 4 : (range < 1.0 ? 2 : 1);
  const double m = std::fabs(static_cast<double>(mantissa));
  // Only the distance to the nearest whole number matters here, since just the decimals are
  // examined; its sign does not affect the trailing zeros.
  const double r = m - RoundHalfAwayD(m);
  std::string text = FormatStdString(FormatStdString("%%.%df", d).c_str(), r);
  // Each dropped zero costs one decimal. A whole mantissa shrinks from "0.00" to "0." and ends at
  // no decimals; the size test keeps the leading zero from being eaten.
  while (text.size() > 2 && d >= 0 && text.back() == '0') {
    text.pop_back();
    --d;
  }
  // The doubled percent sign survives the formatting, so the returned text is itself a format for
  // one floating-point number.
  return FormatStdString("%%.%df", std::max(d, 0));
}

// SVG paints in document order, so this sequence is the layering. Bands have to come before the
// axes and curves or they would cover them.
void Graph2D::WriteSvg(std::vector<std::string>& lines) {
  FollowSignals();
  // The guard lives until the method returns, so it spans the writing of all layers.
  DrawLimitsGuard limits(*this);
  for (size_t j = 0; j < templates.size(); ++j) {
    if (templates[j].graphStdDev || templates[j].useP2DStdDev) WriteSvgStdDevBand(static_cast<int32_t>(j), lines);
  }
  WriteSvgAxes(lines);
  xLimitsAccepted = false;
  for (size_t i = 0; i < traces.size(); ++i) WriteSvgTrace(lines, static_cast<int32_t>(i));
  for (size_t j = 0; j < templates.size(); ++j) {
    if (templates[j].graphMean) WriteSvgMean(static_cast<int32_t>(j), lines);
  }
  for (size_t j = 0; j < templates.size(); ++j) {
    // Bars come last and therefore lie over the curves and means.
    if (templates[j].useP2DBarGraph) WriteSvgBarGraph(static_cast<int32_t>(j), lines);
  }
}

namespace {

// The path of one curve or mean, or nothing when a row is missing.
void WriteSvgPath(const Graph2D& graph, std::vector<std::string>& lines, const SvgCurve& curve,
                  const SvgPathStyle& style) {
  // Nothing is pushed in this case, not even an empty element.
  if (curve.xRow == nullptr || curve.yRow == nullptr) return;
  const SvgMapper map{graph.ComputePlotGeometry(100), graph.xMin, graph.xMax, graph.yMin, graph.yMax};
  const std::string colour = SvgColour(style.colour);
  std::string path = FormatStdString("<path id=\"%s\" stroke=\"%s\" %s %s  fill=\"none\" d=\"", style.id, colour.c_str(),
                         style.bold ? "style=\"&bold-lines;\"" : "style=\"&lines;\"", SvgDashText(style.penStyle));
  std::string markers;
  int32_t xStep = 1;
  int32_t yStep = 1;
  // The steps tell how far to move in each row per point, as the two signals may be sampled at
  // different rates. The Y row is passed first, but the X step comes back first.
  GetAxisSampleSteps(curve.yRow, curve.xRow, xStep, yStep);
  // A time axis counted from the start of the range is read from sample 1, while the other axis
  // starts at firstFrame. With firstFrame 120, X then reads 1, 2, 3 while Y reads 120, 121, 122.
  // The curve holds a flag and not the event's name, so a non-empty text is passed for it.
  const int32_t sx = IsRangeRelativeTime(graph.xScaleKind, curve.x.signalName, curve.eventRange ? "e" : "")
                         ? 1
                         : curve.firstFrame;
  const int32_t sy = IsRangeRelativeTime(graph.yScaleKind, curve.y.signalName, curve.eventRange ? "e" : "")
                         ? 1
                         : curve.firstFrame;
  // Frames count from 1, so a lower start is raised. The stride is in floats: 3 floats per frame
  // and a step of 10 move 30 floats per point.
  const SampleRun xs = MakeRun(curve.xRow, std::max(1, sx), curve.frameCount, xStep * FloatsPerFrame(curve.xRow),
                               curve.x.component);
  const SampleRun ys = MakeRun(curve.yRow, std::max(1, sy), curve.frameCount, yStep * FloatsPerFrame(curve.yRow),
                               curve.y.component);
  // Points are pairs, so the shorter run ends the curve.
  const int32_t count = std::min(xs.count, ys.count);
  // A point such as "L 1234 5678 " takes 12 characters, so 14 per point spares a long curve
  // repeated reallocation.
  path.reserve(path.size() + static_cast<size_t>(count) * 14);
  // Starts true so that the first drawn point opens the path with a move.
  bool gap = true;
  for (int32_t k = 0; k < count; ++k) {
    float xv = xs.At(k);
    float yv = ys.At(k);
    // The forms of a missing sample are folded into one value, so the steps below need a single
    // comparison.
    if (IsMissingSample(xv)) xv = kMissing;
    if (IsMissingSample(yv)) yv = kMissing;
    // Normalising has to come before the limit tests, because on such an axis the limits are
    // compared with the normalised value.
    if (graph.xScaleKind == 3 && xv != kMissing) xv = NormaliseOrMissing(xv, curve.xNormMin, curve.xNormMax);
    if (graph.yScaleKind == 3 && yv != kMissing) yv = NormaliseOrMissing(yv, curve.yNormMin, curve.yNormMax);
    // The axes treat overshoot differently: a point outside the X limits is dropped and breaks the
    // line, while Y is held at the limit. With Y limits 0 to 10, a value of 12 runs along the
    // border at 10.
    if (xv != kMissing && (xv > graph.xMax || xv < graph.xMin)) xv = kMissing;
    if (yv != kMissing) yv = std::clamp(yv, graph.yMin, graph.yMax);
    if (xv == kMissing || yv == kMissing) {
      gap = true;
      continue;
    }
    const int32_t px = map.X(xv);
    const int32_t py = map.Y(yv);
    // Starting a new subpath after a gap keeps the line from bridging missing samples. A lone
    // point between two gaps has only its move and draws no line, though its marker still appears.
    AppendPoint(path, gap ? 'M' : 'L', px, py);
    gap = false;
    if (style.markers) {
      // The square is 50 wide and is centred by the offset of 25. Markers are elements of their
      // own and cannot sit inside the path's data, so they are gathered and appended after it.
      markers += FormatStdString("<rect x=\"%d\" y=\"%d\" height=\"%d\" width=\"%d\" style=\"&lines;\" fill=\"none\" stroke=\"%s\" />",
                     px - 25, py - 25, 50, 50, colour.c_str());
    }
  }
  path += "\" />";
  path += markers;
  lines.push_back(std::move(path));
}

}  // namespace

// Resolves the trace's signals to rows and hands them to WriteSvgPath; an index out of range, a
// hidden line or absent data writes nothing.
void Graph2D::WriteSvgTrace(std::vector<std::string>& lines, int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= traces.size()) return;
  const GraphTemplate& trace = traces[static_cast<size_t>(index)];
  // Leaving here drops the markers too, which a transparent path would not do.
  if (trace.lineStyle == 5) return;
  const CRow* xRow = FindGraphRow(trace.x);
  const CRow* yRow = FindGraphRow(trace.y);
  if (xRow == nullptr || !HasSamples(yRow)) return;
  SvgCurve curve;
  curve.xRow = xRow;
  curve.yRow = yRow;
  curve.x = trace.x;
  curve.y = trace.y;
  // These extents are the trace's working values, so the range computation must have filled them
  // before an axis of scale kind 3 is drawn.
  curve.xNormMax = trace.x.maximum;
  curve.xNormMin = trace.x.minimum;
  curve.yNormMax = trace.y.maximum;
  curve.yNormMin = trace.y.minimum;
  curve.firstFrame = trace.firstFrame;
  curve.frameCount = trace.frameCount;
  curve.eventRange = !trace.startEvent.empty();
  WriteSvgPath(*this, lines, curve, {"Line", trace.lineStyle, trace.lineBold, trace.showPoints, trace.lineColor});
}

// Draws the rows a template has derived, either averaged by ComputeMeanAndStdDev or copied by
// PrepareP2DStdDev. Without both rows nothing is written.
void Graph2D::WriteSvgMean(int32_t index, std::vector<std::string>& lines) {
  if (index < 0 || static_cast<size_t>(index) >= templates.size()) return;
  const GraphTrace& entry = templates[static_cast<size_t>(index)];
  if (!entry.meanX || !entry.meanY) return;
  SvgCurve curve;
  // The template keeps ownership through its shared pointers; the curve borrows the rows for the
  // length of the call.
  curve.xRow = entry.meanX.get();
  curve.yRow = entry.meanY.get();
  curve.x = entry.x;
  curve.y = entry.y;
  curve.xNormMax = entry.meanXMax;
  curve.xNormMin = entry.meanXMin;
  curve.yNormMax = entry.meanYMax;
  curve.yNormMin = entry.meanYMin;
  // A derived row has its own clock, so it is drawn from frame 1 over its full length, whatever
  // range the source curves had. eventRange stays false for the same reason.
  curve.firstFrame = 1;
  curve.frameCount = FrameCountOf(entry.meanY.get());
  WriteSvgPath(*this, lines, curve,
               {"Mean", entry.meanStdDevLineStyle, entry.meanStdDevLineBold, entry.showPoints, entry.meanStdDevLineColor});
}

void Graph2D::WriteSvgBarGraph(int32_t index, std::vector<std::string>& lines) {
  // The index is not tested here; WriteSvg passes positions within the template list.
  const std::vector<CRect> bars = TemplateBarRects(index, 100, 0, 0);
  if (bars.empty()) return;
  // The drawing's y runs up from the item's top (negative below it); the document's runs down.
  std::string group = "<g id=\"Bars\" stroke=\"none\" fill=\"" +
                      SvgColour(templates[static_cast<size_t>(index)].lineColor) + "\">";
  for (const CRect& bar : bars) {
    // The corners may come in either order, hence the minimum and the absolute differences. A bar
    // with top -300 and bottom -1100 becomes y 300 with height 800.
    group += FormatStdString("<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" />", std::min(bar.left, bar.right),
                             std::min(std::abs(bar.top), std::abs(bar.bottom)), std::abs(bar.right - bar.left),
                             std::abs(std::abs(bar.top) - std::abs(bar.bottom)));
  }
  lines.push_back(group + "</g>");
}

// Writes a band as a group of polygons around the mean. The fill is set once on the group, and a
// hatched fill needs its pattern element pushed first.
void Graph2D::WriteSvgStdDevBand(int32_t index, std::vector<std::string>& lines) {
  if (index < 0 || static_cast<size_t>(index) >= templates.size()) return;
  const GraphTrace& entry = templates[static_cast<size_t>(index)];
  const auto base = static_cast<kw::reports::ColorRef>(entry.useP2DStdDev ? entry.lineColor : entry.meanStdDevLineColor);
  // Mixes one part colour with three parts white, as 765 is 3 times 255. A channel of 0 becomes
  // 191 and 255 stays 255, so the band is paler than its line.
  const auto tint = [](int channel) { return (channel + 765) / 4; };
  const std::string t = FormatStdString("#%06x", tint(kw::reports::RedOf(base)) * 65536 + tint(kw::reports::GreenOf(base)) * 256 +
                                         tint(kw::reports::BlueOf(base)));
  const char* tc = t.c_str();
  std::string fill;
  switch (entry.stdDevFillStyle) {
    case 9:
      // Opacity on the group applies to the finished group, so overlapping polygons do not darken
      // each other.
      fill = FormatStdString("fill=\"%s\" opacity=\"0.7\" ", tc);
      break;
    case 0:
      fill = "fill=\"URL(#Horizontal)\"";
      // The tile is measured in user space, so the line spacing stays the same whatever the size
      // of the polygon it fills.
      lines.push_back(FormatStdString("<pattern id=\"Horizontal\"  x=\"0\" y=\"0\" width=\"115\" height=\"100\" "
                          "patternUnits=\"userSpaceOnUse\"><line x1=\"0\" y1=\"0\" x2=\"115\" y2=\"0\" stroke=\"%s\" "
                          "stroke-width=\"%d\" /></pattern>",
                          tc, 8));
      break;
    case 2:
      fill = "fill=\"URL(#Diagonal-Up)\"";
      // The diagonal hatches are upright lines whose whole tile is rotated by 15 degrees, to one
      // side here and to the other for style 3.
      lines.push_back(FormatStdString("<pattern id=\"Diagonal-Up\"  x=\"0\" y=\"0\" width=\"115\" height=\"100\" "
                          "patternTransform=\"rotate(-15)\" patternUnits=\"userSpaceOnUse\"><line x1=\"0\" y1=\"0\" "
                          "x2=\"0\" y2=\"100\" stroke=\"%s\" stroke-width=\"%d\" /></pattern>",
                          tc, 8));
      break;
    case 3:
      fill = "fill=\"URL(#Diagonal-Down)\"";
      lines.push_back(FormatStdString("<pattern id=\"Diagonal-Down\"  x=\"0\" y=\"0\" width=\"115\" height=\"100\" "
                          "patternTransform=\"rotate(15)\" patternUnits=\"userSpaceOnUse\"><line x1=\"0\" y1=\"0\" "
                          "x2=\"0\" y2=\"100\" stroke=\"%s\" stroke-width=\"%d\" /></pattern>",
                          tc, 8));
      break;
    case 4:
      fill = "fill=\"URL(#Vertical-CrossHatch)\"";
      lines.push_back(FormatStdString("<pattern id=\"Vertical-CrossHatch\"  x=\"0\" y=\"0\" width=\"115\" height=\"100\" "
                          "patternUnits=\"userSpaceOnUse\"><line x1=\"0\" y1=\"0\" x2=\"0\" y2=\"100\" stroke=\"%s\" "
                          "stroke-width=\"%d\" /><line x1=\"0\" y1=\"0\" x2=\"115\" y2=\"0\" stroke=\"%s\" "
                          "stroke-width=\"%d\" /></pattern>",
                          tc, 8, tc, 8));
      break;
    case 5:
      fill = "fill=\"URL(#Diagonal-CrossHatch)\"";
      lines.push_back(FormatStdString("<pattern id=\"Diagonal-CrossHatch\"  x=\"0\" y=\"0\" width=\"115\" height=\"100\" "
                          "patternTransform=\"rotate(15)\" patternUnits=\"userSpaceOnUse\"><line x1=\"0\" y1=\"0\" "
                          "x2=\"0\" y2=\"100\" stroke=\"%s\" stroke-width=\"%d\" /><line x1=\"0\" y1=\"0\" x2=\"115\" "
                          "y2=\"0\" stroke=\"%s\" stroke-width=\"%d\" /></pattern>",
                          tc, 8, tc, 8));
      break;
    default:
      // Also catches style values that have no case of their own.
      fill = "fill=\"URL(#Vertical)\"";
      lines.push_back(FormatStdString("<pattern id=\"Vertical\"  x=\"0\" y=\"0\" width=\"115\" height=\"100\" "
                          "patternUnits=\"userSpaceOnUse\"><line x1=\"0\" y1=\"0\" x2=\"0\" y2=\"100\" stroke=\"%s\" "
                          "stroke-width=\"%d\" /></pattern>",
                          tc, 8));
      break;
  }
  // Opened even when there are no mean rows; the closing line at the end is written on the same
  // terms, so the markup stays balanced.
  lines.push_back(FormatStdString("<g %s stroke-width=\"0\" >", fill.c_str()));
  if (entry.meanX && entry.meanY) {
    const PlotGeometry g = ComputePlotGeometry(100);
    const SvgMapper map{g, xMin, xMax, yMin, yMax};
    // For P2D bands stdDevY is a copy of the whole Y signal, so the spread sits in a component of
    // its own. A computed spread uses the same component as the mean.
    const int32_t spreadComponent = entry.useP2DStdDev ? entry.stdDevComponent : entry.y.component;
    const int32_t count = std::min(FrameCountOf(entry.meanX.get()), FrameCountOf(entry.meanY.get()));
    const SampleRun mx = MakeRun(entry.meanX.get(), 1, count, FloatsPerFrame(entry.meanX.get()), entry.x.component);
    const SampleRun my = MakeRun(entry.meanY.get(), 1, count, FloatsPerFrame(entry.meanY.get()), entry.y.component);
    // The code that fills the means sets both spread rows along with them, so they are read here
    // without a test of their own.
    const SampleRun sxs = MakeRun(entry.stdDevX.get(), 1, count, FloatsPerFrame(entry.stdDevX.get()), entry.x.component);
    const SampleRun sys =
        MakeRun(entry.stdDevY.get(), 1, count, FloatsPerFrame(entry.stdDevY.get()), spreadComponent);
    const int32_t left = g.plotLeft;
    const int32_t right = g.plotRight;
    struct Edges {
      int32_t xLow, xHigh, yLow, yHigh;
    };
    // The band's side edges are cut at the plot's borders, so a wide X spread cannot run out over
    // the labels.
    const auto column = [&](double v) {
      if (v < xMin) return left;
      if (v > xMax) return right;
      return map.X(v);
    };
    // Clamping in value space before mapping keeps the upper and lower edges within the Y limits.
    const auto rowOf = [&](double v) { return map.Y(std::clamp(v, static_cast<double>(yMin), static_cast<double>(yMax))); };
    bool havePrevious = false;
    Edges p{};
    for (int32_t k = 0; k < std::min(mx.count, my.count); ++k) {
      float x = mx.At(k);
      float y = my.At(k);
      // Where a spread row is shorter than the mean, the band narrows to the mean itself.
      const float sx = k < sxs.count ? sxs.At(k) : 0.0f;
      const float sy = k < sys.count ? sys.At(k) : 0.0f;
      if (IsMissingSample(x)) x = kMissing;
      if (IsMissingSample(y)) y = kMissing;
      if (xScaleKind == 3 && x != kMissing) x = NormaliseOrMissing(x, entry.meanXMin, entry.meanXMax);
      if (yScaleKind == 3 && y != kMissing) y = NormaliseOrMissing(y, entry.meanYMin, entry.meanYMax);
      if (y != kMissing) y = std::clamp(y, yMin, yMax);
      // Forgetting the previous point stops the band from being joined across a gap or across
      // points outside the X limits.
      if (x == kMissing || x < xMin || x > xMax || y == kMissing) {
        havePrevious = false;
        continue;
      }
      const double spreadX = IsMissingSample(sx) ? 0.0 : sx;
      const double spreadY = IsMissingSample(sy) ? 0.0 : sy;
      const Edges c{column(x - spreadX), column(x + spreadX), rowOf(y - spreadY), rowOf(y + spreadY)};
      // The first point after a gap is stored without being drawn, as a strip needs two points.
      if (havePrevious) {
        // Three shapes cover the step: the spread box at the current point and two quadrilaterals
        // joining its opposite corners to the previous box. With no X spread the box shrinks to a
        // line and the two quadrilaterals coincide.
        lines.push_back(FormatStdString("<polygon  points=\"%d %d %d %d %d %d %d %d\"/>", c.xLow, c.yLow, c.xHigh, c.yLow, c.xHigh,
                            c.yHigh, c.xLow, c.yHigh));
        lines.push_back(FormatStdString("<polygon points=\"%d %d %d %d %d %d %d %d\"/>", p.xLow, p.yLow, c.xLow, c.yLow, c.xHigh,
                            c.yHigh, p.xHigh, p.yHigh));
        lines.push_back(FormatStdString("<polygon points=\"%d %d %d %d %d %d %d %d\"/>", p.xHigh, p.yLow, c.xHigh, c.yLow, c.xLow,
                            c.yHigh, p.xLow, p.yHigh));
      }
      p = c;
      havePrevious = true;
    }
  }
  lines.push_back("</g>");
}

// Writes the frame and texts of the plot. Axes, ticks, titles and grid do not depend on the limits
// being set; the value labels do, and "NO DATA" takes their place.
void Graph2D::WriteSvgAxes(std::vector<std::string>& lines) {
  std::string xLower, xUpper, xMiddle, yLower, yUpper, yMiddle;
  const bool set = LimitsSet();
  if (set) {
    FormatAxisLabels(false, xLower, xUpper, xMiddle);
    FormatAxisLabels(true, yLower, yUpper, yMiddle);
  }
  const PlotGeometry g = ComputePlotGeometry(100);
  const float plotW = static_cast<float>(g.width * (g.rightFraction - g.leftFraction));
  const float plotH = static_cast<float>(g.height * (g.bottomFraction - g.topFraction));
  const double x0 = g.xShift + g.plotLeft;
  const double x1 = g.plotRight - g.xShift;
  const double yb = g.plotBottom - g.yShift;
  const double yt = g.plotTop + g.yShift;
  // Ticks include both ends, so 5 ticks make 4 intervals; a single tick has none and gets step 0.
  // The step is rounded to a whole unit: 4 ticks over 1000 are 333 apart and the last falls at
  // 999.
  const int32_t xStep = xTics > 1 ? std::abs(RoundHalfAwayD(plotW / (xTics - 1))) : 0;
  const int32_t yStep = yTics > 1 ? std::abs(RoundHalfAwayD(plotH / (yTics - 1))) : 0;
  // A size class of zero is replaced, as it is a divisor below.
  const int32_t sizeClass = g.sizeClass != 0 ? g.sizeClass : 1;
  const int32_t t = tickLabelFont.height / sizeClass;
  const double ty = static_cast<double>(tickLabelFont.height) * g.yFactor / sizeClass;
  const int32_t th = g.textHeight;
  const int32_t ath = std::abs(th);

  // Equals yb with its sign turned, the same row the other lines reach through fabs.
  const int32_t axisY = Truncate(g.yShift - static_cast<double>(g.plotBottom));
  lines.push_back(FormatStdString("<line id=\"x-axis\" x1=\"%d\" y1=\"%d\" x2=\"%d\" y2=\"%d\" style=\"&axis;\" />", Truncate(x0),
                      axisY, Truncate(x1), axisY));
  for (int32_t i = 0; i < xTics; ++i) {
    const double x = x0 + static_cast<double>(i) * xStep * g.xFactor;
    lines.push_back(FormatStdString("<line id=\"x-axis-tic%d\" x1=\"%.0f\" y1=\"%.0f\" x2=\"%.0f\" y2=\"%.0f\" style=\"&axis;\" />",
                        i, x, std::fabs(yb), x, std::fabs(yb + t)));
  }
  lines.push_back(FormatStdString("<line id=\"y-axis\" x1=\"%.0f\" y1=\"%.0f\" x2=\"%.0f\" y2=\"%.0f\" style=\"&axis;\" />", x0,
                      std::fabs(yt), x0, std::fabs(yb)));
  // The X span is a divisor here, so an empty one skips the highlight.
  if (rangeHighlighted && xMax != xMin) {
    const long l = RoundHalfAwayD(g.width * g.leftFraction);
    const long xp = RoundHalfAwayD(g.width * g.rightFraction) - l;
    const long xa = l + RoundHalfAwayD((rangeStart - xMin) / (static_cast<double>(xMax) - xMin) * xp);
    const long xbEnd = l + RoundHalfAwayD((rangeEnd - xMin) / (static_cast<double>(xMax) - xMin) * xp);
    const long ya = std::abs(RoundHalfAwayD(g.height * g.topFraction));
    const long ybEnd = std::abs(RoundHalfAwayD(g.height * g.bottomFraction));
    lines.push_back(FormatStdString("<rect x=\"%ld\" y=\"%ld\" width=\"%ld\" height=\"%ld\"/>", xa, ya, xbEnd - xa, ybEnd - ya));
    // The first rectangle has no fill attribute and is black by SVG's default. This one is inset
    // by 12 on each side and covers it, which leaves a frame 12 wide around the pale area.
    lines.push_back(FormatStdString("<rect x=\"%ld\" y=\"%ld\" width=\"%ld\" height=\"%ld\" fill=\"#%x\" />", xa + 12, ya + 12,
                        xbEnd - xa - 24, ybEnd - ya - 24, 206 * 65536 + 235 * 256 + 235));
  }
  for (int32_t i = 0; i < yTics; ++i) {
    // Steps upward from the bottom: with yb -1100, a step of 250 and factor 1 the ticks fall at
    // 1100, 850 and 600.
    const double y = std::fabs(yb + static_cast<double>(i) * yStep * g.yFactor);
    lines.push_back(FormatStdString("<line id=\"y-axis-tic%d\" x1=\"%.0f\" y1=\"%.0f\" x2=\"%.0f\" y2=\"%.0f\" style=\"&axis;\" />",
                        i, x0, y, x0 + t, y));
  }
  const double centreX = x0 + RoundHalfAwayD(plotW * g.xFactor * 0.5);
  {
    // Long titles get a smaller font to fit; the length is counted in bytes, so multi-byte
    // characters reach the limit sooner.
    const double f = xLabel.size() > 60 ? 0.6 : 1.0;
    const int32_t y = ath + Truncate(std::fabs(static_cast<double>(ath)) +
                                     std::fabs(RoundHalfAwayD(1.5 * t + g.plotBottom * g.yFactor) - g.yShift));
    lines.push_back(FormatStdString("<text x=\"%.0f\" y=\"%d\" font-size=\"%d\" text-anchor=\"middle\">%s</text>", centreX, y,
                        RoundHalfAwayD(ath * f), Escaped(xLabel).c_str()));
  }
  {
    const double f = yLabel.size() > 50 ? 0.4 : (yLabel.size() > 30 ? 0.7 : 1.0);
    const int32_t x = RoundHalfAwayD(Truncate(g.xShift + g.plotLeft + t) * 0.5);
    // The same point is used as the text's anchor and as the centre of its rotation, so the title
    // turns in place.
    const double y = std::fabs(yt + (g.plotBottom - g.plotTop) * g.yFactor * 0.5 + th / 3);
    lines.push_back(FormatStdString("<text x=\"%d\" y=\"%.0f\" font-size=\"%d\" text-anchor=\"middle\" "
                        "transform=\"rotate(-90,%d,%.0f)\">%s</text>",
                        x, y, RoundHalfAwayD(ath * f), x, y, Escaped(yLabel).c_str()));
  }
  if (showGrid) {
    const int32_t xg = xGridLines > 0 ? std::abs(RoundHalfAwayD(plotW / xGridLines)) : 0;
    const int32_t yg = yGridLines > 0 ? std::abs(RoundHalfAwayD(plotH / yGridLines)) : 0;
    const char* gridLine =
        "<line x1=\"%.0f\" y1=\"%.0f\" x2=\"%.0f\" y2=\"%.0f\" stroke-dasharray=\"60 60\" style=\"&axis;\" "
        "fill-opacity=\"0\" />";
    // Counting starts at 1, as the axis already marks position 0. Four lines over 1000 fall at
    // 250, 500, 750 and 1000, the last on the far border.
    for (int32_t k = 1; k <= yGridLines; ++k) {
      const double y = (std::abs(g.plotBottom) + static_cast<double>(g.yShift)) - static_cast<double>(k) * yg * g.yFactor;
      lines.push_back(FormatStdString(gridLine, x0, y, x1, y));
    }
    for (int32_t k = 1; k <= xGridLines; ++k) {
      const double x = x0 + static_cast<double>(k) * xg * g.xFactor;
      lines.push_back(FormatStdString(gridLine, x, std::abs(g.plotTop) - static_cast<double>(g.yShift), x,
                          std::abs(g.plotBottom) + static_cast<double>(g.yShift)));
    }
  }
  const char* titleFormat = "<text x=\"%.0f\" y=\"%.0f\" font-size=\"%d\" text-anchor=\"middle\">%s</text>";
  lines.push_back(FormatStdString(titleFormat, centreX, std::abs(g.plotTop) - static_cast<double>(g.yShift) - std::fabs(1.5 * th),
                      ath, Escaped(title).c_str()));
  if (set) {
    const double yl = ath + std::fabs(std::abs(RoundHalfAwayD(g.plotBottom + 1.5 * ty)) + static_cast<double>(g.yShift));
    lines.push_back(FormatStdString(titleFormat, x0, yl, ath, xLower.c_str()));
    lines.push_back(FormatStdString(titleFormat, x1, yl, ath, xUpper.c_str()));
    lines.push_back(FormatStdString("<text x=\"%.0f\" y=\"%.0f\" font-size=\"%.0f\" baseline-shift=\"super\" "
                        "text-anchor=\"middle\">%s</text>",
                        x0 + (g.plotRight - g.plotLeft) * g.xFactor * 0.5, yl, ath * 0.6, xMiddle.c_str()));
    const double xl = std::abs(RoundHalfAwayD(g.plotLeft + 1.5 * t)) + static_cast<double>(g.xShift);
    const int32_t s = std::abs(RoundHalfAwayD(th * 0.6));
    if (yScientific) {
      struct Label {
        float value;
        std::string* text;
        int32_t size;
      };
      // Sizes for the raised exponents, rounded at each stage: a text height of 100 gives 60, then
      // 48 for the end labels and 38 for the middle one.
      const int32_t power = std::abs(RoundHalfAwayD(RoundHalfAwayD(th * 0.6) * 0.8));
      const int32_t middlePower = std::abs(RoundHalfAwayD(RoundHalfAwayD(th * 0.6) * 0.8 * 0.8));
      const Label labels[3] = {{yMin, &yLower, power}, {yMax, &yUpper, power}, {(yMin + yMax) * 0.5f, &yMiddle, middlePower}};
      for (const Label& label : labels) {
        float mantissa = 0.0f;
        int32_t exponent = 0;
        kw::reports::SplitScientific(label.value, mantissa, exponent);
        // Without a power of ten the label from FormatAxisLabels stays; otherwise it is replaced.
        // A mantissa of 1.5 with exponent 3 reads 1.5x10 with a raised 3, if the Y range is 1 or
        // more.
        if (exponent == 0) continue;
        *label.text = FormatStdString(MakeMantissaFormat(mantissa).c_str(), static_cast<double>(mantissa)) + "x10" +
                      FormatStdString("<tspan baseline-shift=\"super\" font-size=\"%d\">%d</tspan>", label.size, exponent);
      }
    }
    const char* yFormat = "<text x=\"%.0f\" y=\"%.0f\" font-size=\"%d\" text-anchor=\"end\">%s</text>";
    // The value labels are inserted unescaped because the scientific form contains markup;
    // escaping it would show the markup as text.
    lines.push_back(FormatStdString(yFormat, xl, std::fabs(yb + ty), s, yLower.c_str()));
    lines.push_back(FormatStdString(yFormat, xl, std::fabs(yt + ty), s, yUpper.c_str()));
    lines.push_back(FormatStdString("<text x=\"%.0f\" y=\"%.0f\" font-size=\"%.0f\" baseline-shift=\"super\" "
                        "text-anchor=\"end\">%s</text>",
                        xl, std::fabs(yt + (g.plotBottom - g.plotTop) * g.yFactor * 0.5) + std::abs(th / 2), s * 0.8,
                        yMiddle.c_str()));
    // Drawn when zero lies strictly between the limits, as at either limit it would fall on the
    // border. With limits -5 and 15 the quotient is -0.25, a quarter of the plot's height from the
    // bottom.
    if (showBaseline && yMax > 0.0f && yMin < 0.0f) {
      const double y = (std::abs(g.plotBottom) + static_cast<double>(g.yShift)) -
                       g.yFactor * plotH * yMin / (static_cast<double>(yMax) - yMin);
      lines.push_back(FormatStdString("<line id=\"base-line\" x1=\"%.0f\" y1=\"%.0f\" x2=\"%.0f\" y2=\"%.0f\" style=\"&axis;\"/>", x0,
                          y, x1, y));
    }
  } else {
    lines.push_back(FormatStdString(titleFormat, centreX,
                        (std::abs(g.plotTop) - static_cast<double>(g.yShift)) +
                            (std::abs(g.plotBottom) - std::abs(g.plotTop)) * g.yFactor * 0.5 - ath / 3,
                        ath, "NO DATA"));
  }
}
