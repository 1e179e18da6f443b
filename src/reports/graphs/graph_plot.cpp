// The plot frame of the 2D graph: geometry, axes, ticks, tick labels, axis labels, grid, zero
// line, highlighted range and title.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/strings.h"
#include "numerics/interpolation.h"
#include "reports/graphs/graph2d.h"
#include "reports/graphs/graph_data.h"
#include "reports/item_layout.h"
#include "reports/report_text.h"

using kw::reports::ReportBrush;
using kw::reports::ReportFont;
using kw::reports::ReportSurface;
using kw::reports::Rgb;
using kw::reports::Truncate;
using namespace kw::reports::graphs;

namespace kw::reports {

// Turns a graph's limits, layout and settings into drawing calls for everything around the curves.
// ComputePlotGeometry yields offsets relative to the item rectangle, and DrawPlot adds the
// rectangle's corner and the centring shifts to get the absolute edges that the later steps share.
// Y grows upwards, so heights and vertical offsets such as plotBottom are negative. Drawing order
// matters: a font must be selected before text is measured or written, and later steps paint over
// earlier ones. Without complete limits the axes and ticks are still drawn, but numbers and the
// zero line are left out.
const char* LabelFormatForRange(double d) {
  // The narrower the range, the more decimals: a span of 0.005 gets four, 0.5 gets two and 20 gets
  // one. A negative span also takes this first branch.
  if (d < 0.01) return "%.4f";
  if (d < 1.0) return "%.2f";
  return "%.1f";
}

void SplitScientific(float v, float& mantissa, int32_t& exponent) {
  mantissa = v;
  exponent = 0;
  // Zero, infinity and NaN can never be scaled into that interval, so they leave with exponent 0,
  // which DrawPlot reads as "keep the plain label".
  if (v == 0.0f || !std::isfinite(v)) {
    if (v == 0.0f) mantissa = 0.0f;
    return;
  }
  const bool small = std::fabs(v) <= 1.0f;
  const float factor = small ? 10.0f : 0.1f;
  const int32_t step = small ? -1 : 1;
  // At most the exponent range of a float: every finite value ends inside it.
  for (int i = 0; i < 90 && (std::fabs(mantissa) < 1.0f || std::fabs(mantissa) >= 10.0f); ++i) {
    mantissa *= factor;
    exponent += step;
  }
}

}  // namespace kw::reports

namespace {
std::string Formatted(const char* format, double value) {
  std::string text;
  FormatString(text, format, value);
  return text;
}
}  // namespace

// Compares exactly with the start values of the range searches, so a search that met no sample
// counts as unset. One unset bound is enough to make the result false.
bool Graph2D::LimitsSet() const {
  return xMin != kUnsetMinimum && xMax != kUnsetMaximum && yMin != kUnsetMinimum && yMax != kUnsetMaximum;
}

Graph2D::PlotGeometry Graph2D::ComputePlotGeometry(int32_t zoomPercent) const {
  const kw::reports::ReportItemLayout layout =
      kw::reports::ComputeReportItemLayout(zoomPercent, rect.left, rect.top, rect.right, rect.bottom, plotPercent);
  PlotGeometry g;
  g.leftFraction = layout.plotLeft;
  g.rightFraction = layout.plotRight;
  g.topFraction = layout.plotTop;
  g.bottomFraction = layout.plotBottom;
  g.sizeClass = layout.textSizeClass;
  g.textHeight = layout.fontHeight;
  g.lineWidth = layout.lineWidth;
  g.width = rect.right - rect.left;
  g.height = rect.bottom - rect.top;
  // These are offsets from the rectangle's left and top, not absolute positions. DrawPlot and
  // GetDataAtPoint both add the corner themselves.
  g.plotLeft = RoundHalfAwayD(g.width * g.leftFraction);
  g.plotRight = RoundHalfAwayD(g.width * g.rightFraction);
  g.plotTop = RoundHalfAwayD(g.height * g.topFraction);
  g.plotBottom = RoundHalfAwayD(g.height * g.bottomFraction);
  // Equal limits would divide by zero below, so such a graph keeps its unshrunk geometry.
  if (equalAxisScale && LimitsSet() && xMax != xMin && yMax != yMin) {
    const float sx = std::fabs(static_cast<float>(g.plotRight - g.plotLeft) / (xMax - xMin));
    const float sy = std::fabs(static_cast<float>(g.plotBottom - g.plotTop) / (yMax - yMin));
    // The axis with more drawing units per data unit is shrunk to match the other. With a plot
    // 1000 wide and 500 high and both ranges 10, sx is 100 and sy is 50, so xFactor becomes 0.5
    // and xShift 250, which centres the narrower plot.
    if (sy >= sx) {
      g.yFactor = sy > 0.0f ? sx / sy : 1.0f;
      const float span = static_cast<float>(g.plotBottom - g.plotTop);
      g.yShift = (span - span * g.yFactor) * 0.5f;
    } else {
      // sx is greater than sy here and neither is negative, so the divisor cannot be zero.
      g.xFactor = sy / sx;
      const float span = static_cast<float>(g.plotRight - g.plotLeft);
      g.xShift = (span - span * g.xFactor) * 0.5f;
    }
  }
  return g;
}

// The number of decimals follows the range after the label factor is applied. Limits 0 and 5000
// with a factor of 0.001 give "0.0", "5.0" and the middle "2.5".
void Graph2D::FormatAxisLabels(bool yAxis, std::string& lower, std::string& upper, std::string& middle) const {
  const float factor = yAxis ? yLabelFactor : xLabelFactor;
  const double lo = static_cast<double>(yAxis ? yMin : xMin) * factor;
  const double hi = static_cast<double>(yAxis ? yMax : xMax) * factor;
  const char* format = kw::reports::LabelFormatForRange(hi - lo);
  lower = Formatted(format, lo);
  upper = Formatted(format, hi);
  middle = Formatted(format, (hi + lo) * 0.5);
}

void Graph2D::DrawPlot(ReportSurface& surface, int32_t zoomPercent) {
  const bool set = LimitsSet();
  std::string xLower, xUpper, xMiddle, yLower, yUpper, yMiddle;
  if (set) {
    FormatAxisLabels(false, xLower, xUpper, xMiddle);
    FormatAxisLabels(true, yLower, yUpper, yMiddle);
  }
  const char* mantissaFormat = kw::reports::LabelFormatForRange(static_cast<double>(yMax) - yMin);
  if (placeholder) DrawPlaceholderBox(surface, rect, "Graph Rectangle");

  PlotGeometry g = ComputePlotGeometry(zoomPercent);
  // Font heights are negative, so max limits the size: -350 becomes -200, while -120 stays.
  int32_t textHeight = std::max(g.textHeight, -200);
  const double left = rect.left;
  const double top = rect.top;
  if (plotPercent == 100.0) {
    surface.FillRect({rect.left + RoundHalfAwayD(g.width * g.leftFraction), rect.top + RoundHalfAwayD(g.height * g.topFraction),
                      rect.left + RoundHalfAwayD(g.width * g.rightFraction),
                      rect.top + RoundHalfAwayD(g.height * g.bottomFraction)},
                     ReportBrush::Solid(Rgb(240, 240, 240)));
  }
  const double plotW = g.width * (g.rightFraction - g.leftFraction);
  const double plotH = g.height * (g.bottomFraction - g.topFraction);
  // The tick count includes both ends, so there is one gap fewer than ticks: 5 ticks over 1000
  // units stand 250 apart. A single tick needs no step, and the test avoids a division by zero.
  const int32_t xStep = xTics > 1 ? std::abs(RoundHalfAwayD(plotW / (xTics - 1))) : 0;
  const int32_t yStep = yTics > 1 ? std::abs(RoundHalfAwayD(plotH / (yTics - 1))) : 0;

  kw::reports::SurfaceStateGuard guard(surface);
  kw::reports::SelectFontOrReport(surface, tickLabelFont.WithHeight(textHeight));
  // Metrics describe the font selected at this moment, so the tick font has to be chosen first.
  // Tick lengths and label offsets derive from this line height.
  const kw::reports::TextMetrics metrics = surface.Metrics();
  const int32_t lineHeight = metrics.height + metrics.externalLeading;
  surface.SetTextAlign(kw::reports::kTaLeft | kw::reports::kTaTop);

  // The shifts are added on one side and subtracted on the other, which moves opposite edges
  // inwards by the same amount and keeps an equal-scale plot centred.
  const double x0 = left + g.xShift + g.plotLeft;
  const double x1 = left - g.xShift + g.plotRight;
  const double yb = top - g.yShift + g.plotBottom;
  const double yt = top + g.yShift + g.plotTop;
  // Tick length is a whole number of units, while ty keeps its fraction and shrinks with the Y
  // axis because it serves as a vertical text offset.
  const int32_t t = g.sizeClass != 0 ? lineHeight / g.sizeClass : 0;
  const double ty = static_cast<double>(lineHeight) * g.yFactor / g.sizeClass;

  surface.MoveTo(Truncate(x0), Truncate(yb));
  surface.LineTo(Truncate(x1), Truncate(yb));
  for (int32_t i = 0; i < xTics; ++i) {
    const int32_t x = Truncate(x0 + static_cast<double>(i) * xStep * g.xFactor);
    surface.MoveTo(x, Truncate(yb));
    surface.LineTo(x, Truncate(yb - t));
  }
  surface.MoveTo(Truncate(x0), Truncate(yt));
  surface.LineTo(Truncate(x0), Truncate(yb));

  if (rangeHighlighted && xMax != xMin) {
    const int32_t leftEdge = rect.left + RoundHalfAwayD(g.width * g.leftFraction);
    const int32_t xp = RoundHalfAwayD(g.width * g.rightFraction) - RoundHalfAwayD(g.width * g.leftFraction);
    // Maps a data value linearly onto the plot width: with limits 0 to 100 and a width of 800, a
    // start of 25 lies 200 units from the left edge.
    const int32_t xs = leftEdge + RoundHalfAwayD((rangeStart - xMin) / (xMax - xMin) * xp);
    const int32_t xe = leftEdge + RoundHalfAwayD((rangeEnd - xMin) / (xMax - xMin) * xp);
    const int32_t rt = rect.top + RoundHalfAwayD(g.height * g.topFraction);
    const int32_t rb = rect.top + RoundHalfAwayD(g.height * g.bottomFraction);
    surface.Rectangle({xs, rt, xe, rb});
    // The fill is inset by 12 units on each side so that the outline stays visible. Since Y grows
    // upwards, that means minus at the top and plus at the bottom. The grid comes later and lies
    // over it.
    surface.FillRect({xs + 12, rt - 12, xe - 12, rb + 12}, ReportBrush::Solid(Rgb(206, 235, 235)));
  }
  for (int32_t i = 0; i < yTics; ++i) {
    const int32_t y = Truncate(yb + static_cast<double>(i) * yStep * g.yFactor);
    surface.MoveTo(Truncate(x0), y);
    surface.LineTo(Truncate(x0 - t), y);
  }

  int32_t middleWidth = 0;
  if (set) {
    surface.SetTextAlign(kw::reports::kTaCenter | kw::reports::kTaTop);
    const int32_t xLabelY = Truncate(top - g.yShift + RoundHalfAwayD(g.plotBottom - 1.5 * ty));
    surface.TextOut(Truncate(x0), xLabelY, xLower);
    surface.TextOut(Truncate(x1), xLabelY, xUpper);
    surface.SetTextAlign(kw::reports::kTaRight | kw::reports::kTaTop);

    int32_t lowerExponentWidth = 0;
    int32_t upperExponentWidth = 0;
    int32_t middleExponentWidth = 0;
    if (yScientific) {
      // Exponents are written first, in half-size type and right-aligned. Their widths are kept so
      // that the main labels can later be moved left to make room for them.
      kw::reports::SelectFontOrReport(surface, tickLabelFont.WithHeight(Truncate(textHeight * 0.5)));
      // One Y label in scientific form: the value to split, the text to replace, where to store
      // the exponent's width, and where the exponent is drawn.
      struct Scientific {
        float value;
        std::string* label;
        int32_t* width;
        double x;
        double y;
      };
      const double labelX = left + g.xShift + RoundHalfAwayD(g.plotLeft - 1.5 * t);
      const Scientific values[3] = {
          {yMin, &yLower, &lowerExponentWidth, labelX, top - g.yShift + g.plotBottom + ty},
          {yMax, &yUpper, &upperExponentWidth, labelX, top + g.yShift + g.plotTop + ty},
          {(yMax + yMin) * 0.5f, &yMiddle, &middleExponentWidth, left + g.xShift + g.plotLeft - t,
           top + g.yShift + g.plotTop + (g.plotBottom - g.plotTop) * g.yFactor * 0.5 - textHeight / 3}};
      for (const Scientific& s : values) {
        float mantissa = 0.0f;
        int32_t exponent = 0;
        kw::reports::SplitScientific(s.value, mantissa, exponent);
        // The plain text and zero width remain for values that need no power of ten. Otherwise
        // 2500 becomes "2.5x10" with a small 3 beside it.
        if (exponent == 0) continue;
        *s.label = Formatted(mantissaFormat, mantissa) + "x10";
        std::string power;
        FormatString(power, "%d", exponent);
        *s.width = surface.TextExtent(power).cx;
        surface.TextOut(Truncate(s.x), Truncate(s.y), power);
      }
      kw::reports::SelectFontOrReport(surface, tickLabelFont.WithHeight(textHeight));
    }
    const size_t longest = std::max(yLower.size(), yUpper.size());
    // Long end labels shrink in proportion to their length: 8 characters at height -200 give -125.
    // The middle label has its own smaller font and is not counted.
    if (longest > 5) {
      kw::reports::SelectFontOrReport(surface,
                                      tickLabelFont.WithHeight(Truncate(textHeight / (static_cast<double>(longest) / 5.0))));
    }
    const double labelX = left + g.xShift + RoundHalfAwayD(g.plotLeft - 1.5 * t);
    surface.TextOut(Truncate(labelX - lowerExponentWidth), Truncate(top - g.yShift + g.plotBottom + ty), yLower);
    surface.TextOut(Truncate(labelX - upperExponentWidth), Truncate(top + g.yShift + g.plotTop + ty), yUpper);
    kw::reports::SelectFontOrReport(surface, tickLabelFont.WithHeight(Truncate(textHeight / 1.5)));
    surface.SetTextAlign(kw::reports::kTaCenter | kw::reports::kTaTop);
    surface.TextOut(Truncate(left + g.xShift + g.plotLeft + (g.plotRight - g.plotLeft) * g.xFactor * 0.5),
                    Truncate(top - g.yShift + g.plotBottom - t), xMiddle);
    surface.SetTextAlign(kw::reports::kTaRight | kw::reports::kTaTop);
    // The height is negative, so subtracting a third of it raises the top-aligned text to sit
    // around the middle of the axis.
    surface.TextOut(
        Truncate(left + g.xShift + g.plotLeft - t - middleExponentWidth),
        Truncate(top + g.yShift + g.plotTop + (g.plotBottom - g.plotTop) * g.yFactor * 0.5 - textHeight / 3), yMiddle);
    // Must be measured while the middle label's font is still selected; the Y axis label uses this
    // width to stay clear of the number.
    middleWidth = surface.TextExtent(yMiddle).cx;
  }
  kw::reports::SelectFontOrReport(surface, tickLabelFont.WithHeight(textHeight));
  surface.SetTextAlign(kw::reports::kTaCenter | kw::reports::kTaTop);

  // The axis labels, made smaller in 10 % steps and then shortened until they fit.
  auto fit = [&surface](const kw::reports::GraphFont& font, std::string text, int32_t height, double room,
                        bool stopAtZero) {
    while (true) {
      kw::reports::SelectFontOrReport(surface, font.WithHeight(height));
      if (surface.TextExtent(text).cx <= room) return text;
      const int32_t smaller = Truncate(height * 0.9);
      if (smaller < 0) {
        height = smaller;
        continue;
      }
      // Shortening starts when the height can shrink no further. Four characters go and three dots
      // come, so each pass loses one character, and stopping at three guarantees an end.
      if (text.size() <= 3) return text;
      text = text.substr(0, text.size() - 4) + "...";
      if (stopAtZero) {
        kw::reports::SelectFontOrReport(surface, font.WithHeight(height));
        return text;
      }
    }
  };
  if (!xLabel.empty()) {
    const int32_t y0 = Truncate(top - g.yShift + RoundHalfAwayD(g.plotBottom - 1.5 * ty));
    // Places the label 30 % of the way from the tick label row towards the bottom of the
    // rectangle.
    const int32_t labelY = Truncate(y0 - (static_cast<double>(y0) - rect.bottom) * 0.3);
    const std::string text = fit(xLabelFont, xLabel, textHeight, std::fabs(x1 - x0), false);
    surface.TextOut(Truncate(x0 + RoundHalfAwayD(plotW * g.xFactor * 0.5)), labelY, text);
  }
  if (!yLabel.empty()) {
    const int32_t yu = Truncate(top + g.yShift + g.plotTop + ty - std::fabs(1.25 * textHeight));
    const int32_t yl = Truncate(top - g.yShift + g.plotBottom + ty + 50);
    // The text width is compared with a vertical distance, because this label runs along the Y
    // axis.
    const std::string text = fit(yLabelFont, yLabel, textHeight, std::abs(yu - yl), true);
    surface.SetTextAlign(kw::reports::kTaCenter | kw::reports::kTaBottom);
    // Leaves 1.4 widths of the middle number free, but never goes left of coordinate 190.
    const int32_t labelX = std::max(Truncate(left + g.xShift + (g.plotLeft - t) - 1.4 * middleWidth), 190);
    surface.TextOut(labelX,
                    Truncate(top + g.yShift + g.plotTop + (g.plotBottom - g.plotTop) * g.yFactor * 0.5 - textHeight / 3),
                    text);
    surface.SetTextAlign(kw::reports::kTaLeft | kw::reports::kTaTop);
  }

  if (showGrid && (xGridLines > 0 || yGridLines > 0)) {
    const kw::reports::ReportPen pen = surface.Pen();
    surface.SetPen({kw::reports::kPenDot, 0, Rgb(128, 128, 128)});
    surface.SetBackgroundTransparent(true);
    // Here the count is the number of gaps, unlike the ticks: 4 lines over 1000 units fall at 250,
    // 500, 750 and 1000, the last on the far edge.
    const int32_t xg = xGridLines > 0 ? std::abs(RoundHalfAwayD(plotW / xGridLines)) : 0;
    const int32_t yg = yGridLines > 0 ? std::abs(RoundHalfAwayD(plotH / yGridLines)) : 0;
    for (int32_t i = 1; i <= yGridLines; ++i) {
      const int32_t y = Truncate(yb + static_cast<double>(i) * yg * g.yFactor);
      surface.MoveTo(Truncate(x0), y);
      surface.LineTo(Truncate(x1), y);
    }
    for (int32_t i = 1; i <= xGridLines; ++i) {
      const int32_t x = Truncate(x0 + static_cast<double>(i) * xg * g.xFactor);
      surface.MoveTo(x, Truncate(yt));
      surface.LineTo(x, Truncate(yb));
    }
    surface.SetPen(pen);
  }
  if (set && showBaseline && yMin < 0.0f && 0.0f < yMax) {
    // plotH and yMin are both negative, so the offset points up from the bottom axis: limits -20
    // and 80 with plotH -500 put zero 100 units above it.
    const int32_t y = Truncate(yb + g.yFactor * plotH * yMin / (static_cast<double>(yMax) - yMin));
    surface.MoveTo(Truncate(x0), y);
    surface.LineTo(Truncate(x1), y);
  }
  if (!title.empty()) {
    // Copies just the font part of the graph, so changing the alignment for the title does not
    // alter the graph itself.
    CFontItem font = *this;
    font.alignTop = false;
    CRect box{Truncate(left + g.xShift + g.plotLeft), rect.top, rect.right, Truncate(yt)};
    kw::reports::DrawTextInRect(box, textHeight / 2, font, title, surface);
  }
}
