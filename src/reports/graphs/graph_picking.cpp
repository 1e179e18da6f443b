// Picking on the 2D graph: the curve point nearest a page point, the page point of a sample and
// the curve next above or below the data cursor.
#include <algorithm>
#include <cmath>

#include "data/motionfile/motion_file.h"
#include "numerics/interpolation.h"
#include "reports/graphs/graph2d.h"
#include "reports/graphs/graph_data.h"

using kw::reports::PagePoint;
using kw::reports::Truncate;
using namespace kw::reports::graphs;

namespace {
// A curve's values at a sample index, normalised and limited as the drawing does; false when
// either is missing.
bool CurveValues(const Graph2D& graph, const GraphTemplate& curve, float x, float y, float& xOut, float& yOut) {
  if (x == kMissing || y == kMissing || std::isnan(x) || std::isnan(y)) return false;
  // Normalising comes before the limit tests because on this scale kind the axis limits are
  // percentages too.
  if (graph.xScaleKind == 3) x = Normalise(x, curve.x.minimum, curve.x.maximum);
  if (x > graph.xMax || x < graph.xMin) return false;
  if (graph.yScaleKind == 3) y = Normalise(y, curve.y.minimum, curve.y.maximum);
  xOut = x;
  // X outside the axis rejects the sample, but Y is pulled to the edge: on a 0 to 100 axis, a Y of
  // 130 becomes 100 and can still be picked there.
  yOut = std::clamp(y, graph.yMin, graph.yMax);
  return true;
}
}  // namespace

// Goes through the traces in order and stops at the first whose value lies close to the pointer's
// height. If none does, the result is still true and point describes the last trace that got as
// far as having its sample computed, so true alone does not mean a close hit.
bool Graph2D::FindNearestCurvePoint(int32_t px, int32_t py, CurvePoint& point) {
  point.xValue = 0.0f;
  point.yValue = 0.0f;
  // Page Y grows upwards, so bottom is the smaller value; points exactly on the frame do not
  // count.
  if (!(rect.left < px && px < rect.right && rect.bottom < py && py < rect.top)) return false;
  DrawLimitsGuard limits(*this);
  const PlotGeometry g = ComputePlotGeometry(100);
  for (size_t i = 0; i < traces.size(); ++i) {
    const GraphTemplate& curve = traces[i];
    if (curve.x.fileName == "GLOBAL") continue;
    CRow* xRow = FindGraphRow(curve.x);
    CRow* yRow = FindGraphRow(curve.y);
    point.xRow = xRow;
    point.yRow = yRow;
    int32_t xStep = 1;
    int32_t yStep = 1;
    if (yRow != nullptr) GetAxisSampleSteps(yRow, xRow, xStep, yStep);
    // Inverse of the X mapping in GetCurvePoint. With rect.left 0, a plot from 100 to 1100, no
    // shift, factor 1 and an axis from 0 to 2, px 600 gives 500 * 2 / 1000 = 1.0.
    const double xp = ((px - rect.left - g.plotLeft) - g.xShift) * static_cast<double>(xMax - xMin) /
                          ((g.plotRight - g.plotLeft) * static_cast<double>(g.xFactor)) +
                      xMin;
    if (xp < 0.0) return false;
    // The sample is derived from a time, so a curve over another signal ends the whole search, not
    // just its own turn.
    if (!IsTimeAxisName(curve.x.signalName)) return false;
    const ZIdCapDataFile* file = FindMotionFile(curve.x.fileName);
    if (file == nullptr) continue;
    const float rate = curve.x.signalName == "TIME" ? file->GetPointRate() : file->GetAnalogRate();
    // A normalised axis holds percentages, which are turned back into time: 25 on a curve running
    // from 2 to 4 is 2.5.
    const double t = xScaleKind == 3 ? curve.x.minimum + (curve.x.maximum - curve.x.minimum) * xp / 100.0 : xp;
    const int32_t sample = Truncate(t * rate + 1.5);
    // Set before the range and missing-value tests, so a caller may receive a frame beyond the
    // curve's data and has to limit it.
    point.curve = static_cast<int32_t>(i);
    point.frame = sample;
    const double yp = (rect.top + g.plotBottom - g.yShift - py) * static_cast<double>(yMax - yMin) /
                          ((g.plotBottom - g.plotTop) * static_cast<double>(g.yFactor)) +
                      yMin;
    const SampleRun xs = MakeRun(xRow, 1, FrameCountOf(xRow), FloatsPerFrame(xRow) * xStep, curve.x.component);
    const SampleRun ys = MakeRun(yRow, 1, FrameCountOf(yRow), FloatsPerFrame(yRow) * yStep, curve.y.component);
    // Samples count from 1 while the runs are read from index 0, hence the bounds here and the
    // sample - 1 below.
    if (sample < 1 || sample > xs.count || sample > ys.count) continue;
    float x = 0.0f;
    float y = 0.0f;
    if (!CurveValues(*this, curve, xs.At(sample - 1), ys.At(sample - 1), x, y)) continue;
    point.xValue = x;
    point.yValue = y;
    point.xComponent = curve.x.component;
    point.yComponent = curve.y.component;
    // The tolerance is 7% of the Y axis, so on an axis from 0 to 200 the value must be less than
    // 14 away. Both sides are in axis units because CurveValues has already normalised y.
    if (std::fabs(y - yp) < 0.07 * (static_cast<double>(yMax) - yMin)) return true;
  }
  return true;
}

// Turns a one-based sample of a trace into its page position. On failure it returns an empty point
// and leaves xValue and yValue untouched.
PagePoint Graph2D::GetCurvePoint(int32_t index, int32_t sample, float& xValue, float& yValue) {
  if (index < 0 || static_cast<size_t>(index) >= traces.size()) return {};
  const GraphTemplate& curve = traces[static_cast<size_t>(index)];
  // The upper end is included, which is why the runs below hold frameCount + 1 samples: first
  // frame 10 with count 5 accepts 10 to 15, or k from 0 to 5.
  if (sample < curve.firstFrame || sample > curve.firstFrame + curve.frameCount) return {};
  const CRow* xRow = FindGraphRow(curve.x);
  const CRow* yRow = FindGraphRow(curve.y);
  if (!HasSamples(xRow) || yRow == nullptr) return {};
  DrawLimitsGuard limits(*this);
  const SampleRun xs = MakeRun(xRow, curve.firstFrame, curve.frameCount + 1, FloatsPerFrame(xRow), curve.x.component);
  const SampleRun ys = MakeRun(yRow, curve.firstFrame, curve.frameCount + 1, FloatsPerFrame(yRow), curve.y.component);
  const int32_t k = sample - curve.firstFrame;
  if (k >= xs.count || k >= ys.count) return {};
  float x = 0.0f;
  float y = 0.0f;
  if (!CurveValues(*this, curve, xs.At(k), ys.At(k), x, y)) return {};
  const PlotGeometry g = ComputePlotGeometry(100);
  const double x0 = rect.left + g.xShift + g.plotLeft;
  xValue = x;
  yValue = y;
  // Only the offset within the plot is rounded, then added to the plot's origin. With a plot from
  // 100 to 1100 and an axis from 0 to 2, x = 1.0 gives 100 + 500 = 600.
  return {Truncate(x0 + RoundHalfAwayD((x - xMin) / (static_cast<double>(xMax) - xMin) * (g.plotRight - g.plotLeft) *
                                       g.xFactor)),
          Truncate(rect.top - g.yShift + g.plotBottom -
                   RoundHalfAwayD((y - yMin) / (static_cast<double>(yMax) - yMin) * (g.plotBottom - g.plotTop) *
                                  g.yFactor))};
}

// Measures the page distance to the samples of the other curves and keeps the closest overall,
// above and below. A negative current leaves no curve out. The result is true even when no point
// was found; curveOut and sampleOut then keep the caller's values.
bool Graph2D::FindAdjacentCurve(PagePoint p, int32_t direction, int32_t current, int32_t& curveOut, int32_t& sampleOut) {
  struct Best {
    double distance = 1e9;
    int32_t curve = -1;
    int32_t sample = 0;
  };
  Best nearest;
  Best above;
  Best below;
  for (int32_t i = 0; i < static_cast<int32_t>(traces.size()); ++i) {
    if (i == current) continue;
    const GraphTemplate& curve = traces[static_cast<size_t>(i)];
    for (int32_t k = 0; k < curve.frameCount; ++k) {
      float x = 0.0f;
      float y = 0.0f;
      const PagePoint s = GetCurvePoint(i, curve.firstFrame + k, x, y);
      // GetCurvePoint's empty point marks a sample that cannot be shown, so 0, 0 is skipped rather
      // than measured.
      if (s.x == 0 && s.y == 0) continue;
      const double d = std::hypot(static_cast<double>(s.x) - p.x, static_cast<double>(s.y) - p.y);
      auto keep = [&](Best& best) {
        // The strict comparison lets the earlier curve and sample win a tie.
        if (d < best.distance) best = {d, i, k + curve.firstFrame};
      };
      keep(nearest);
      // A point at the cursor's own height counts as above.
      keep(s.y >= p.y ? above : below);
    }
  }
  // Direction 0 looks up, any other value down. With nothing on the wanted side the nearest point
  // on the other side is taken, so from the topmost curve a step up lands on a curve below.
  const Best& chosen = direction == 0 ? (above.curve >= 0 ? above : nearest) : (below.curve >= 0 ? below : nearest);
  if (chosen.curve >= 0) {
    curveOut = chosen.curve;
    sampleOut = chosen.sample;
  }
  return true;
}
