// Data ranges, sample lookup, curve operations and axis scaling of the 2D graph.
#include <algorithm>
#include <cmath>

#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "numerics/interpolation.h"
#include "numerics/statistics.h"
#include "reports/graphs/graph2d.h"
#include "reports/graphs/graph_data.h"

using namespace kw::reports::graphs;

namespace {
// Finds the data limits of the curves, sets the axis scales from them and maps a cursor position
// back to a sample. Each range method resolves a curve's two signals to table rows, works out how
// many samples to step on each so that both advance together, and takes the minimum and maximum
// over the resulting run. Searches start from sentinel values, which stay in the limits when
// nothing was found and make LimitsSet false. The percent scale (kind 3) relies on the per-curve
// ranges, so these are computed before it is used.
bool IsAnalogType(SignalType type) { return type >= SignalTypes::ANALOG && type <= SignalTypes::FREEMOMENT; }
bool IsP2DOrFrames(const CRow& row) {
  return row.type == SignalTypes::P2D || row.type == SignalTypes::FRAME_NUMBERS;
}

// An empty run yields the sentinel that searches start from, so merging it with std::min leaves
// the result unchanged. MaxOfRun does the same for maxima.
float MinOfRun(const SampleRun& run) {
  return run.count > 0 ? MinOfStrided(run.count, run.first, run.stride) : kUnsetMinimum;
}
float MaxOfRun(const SampleRun& run) {
  return run.count > 0 ? MaxOfStrided(run.count, run.first, run.stride) : kUnsetMaximum;
}

// The X range of a window: lo - 0.05 |lo| <= x <= hi + 0.05 |hi| widens both bounds.
bool InsideWindow(float x, float lo, float hi) {
  // Limits 2 and 4 admit values from 1.9 to 4.2. The margin grows with the bound itself, so a
  // bound of 0 is not widened at all.
  return lo - 0.05f * std::fabs(lo) <= x && x <= hi + 0.05f * std::fabs(hi);
}
}  // namespace

// Gives the faster signal a step above 1 so that both rows advance over the same time. The steps
// are written only where they differ, so callers must set both to 1 first; a missing row leaves
// them untouched.
void GetAxisSampleSteps(const CRow* yRow, const CRow* xRow, int32_t& xStep, int32_t& yStep) {
  if (xRow == nullptr || yRow == nullptr) return;
  if (IsP2DOrFrames(*yRow) && IsP2DOrFrames(*xRow)) return;
  if (yRow->rate > 0.0f && xRow->rate > 0.0f) {
    // With Y at 1000 and X at 100 samples per second, yStep becomes 10. Fractions of the ratio are
    // dropped.
    if (yRow->rate > xRow->rate) yStep = static_cast<int32_t>(yRow->rate / xRow->rate);
    if (xRow->rate > yRow->rate) xStep = static_cast<int32_t>(xRow->rate / yRow->rate);
    return;
  }
  // Without two usable rates, the kind of signal decides. Two signals of the same kind need no
  // step; otherwise the motion file supplies the ratio.
  if (yRow->IsPointRateSignal() == xRow->IsPointRateSignal()) return;
  const ZIdCapDataFile* file = FindMotionFile(yRow->fileName);
  if (file == nullptr) return;
  const int32_t ratio = file->AnalogSamplesPerFrame();
  if (xRow->IsLengthConsistent()) xStep = ratio;
  if (yRow->IsLengthConsistent()) yStep = ratio;
}

// ============================== Ranges ==============================

void Graph2D::ComputeAutoXRange() {
  if (g_pDataTable == nullptr) return;
  float lo = kUnsetMinimum;
  float hi = kUnsetMaximum;
  for (const GraphTemplate& curve : traces) {
    const CRow* xRow = FindGraphRow(curve.x);
    const CRow* yRow = FindGraphRow(curve.y);
    // A curve contributes to the X range only if both of its rows hold data, since an X sample
    // without a Y value is not drawn.
    if (FloatsPerFrame(xRow) < 1 || FrameCountOf(xRow) < 1) continue;
    if (FloatsPerFrame(yRow) < 1 || FrameCountOf(yRow) < 1) continue;
    int32_t xStep = 1;
    int32_t yStep = 1;
    GetAxisSampleSteps(yRow, xRow, xStep, yStep);
    // A time signal relative to an event range is read from sample 1, whatever frame the curve
    // itself starts at.
    const int32_t first =
        IsRangeRelativeTime(xScaleKind, curve.x.signalName, curve.startEvent) ? 1 : curve.firstFrame;
    int32_t count = curve.frameCount;
    // Leaves out X samples beyond the end of Y: with 200 Y frames and a first frame of 51, at most
    // 150 remain.
    if (FrameCountOf(xRow) > FrameCountOf(yRow)) count = std::min(count, FrameCountOf(yRow) - curve.firstFrame + 1);
    const SampleRun run = CurveWindow(xRow, xStep, first, count, curve.firstFrame, curve.x.component);
    lo = std::min(lo, MinOfRun(run));
    hi = std::max(hi, MaxOfRun(run));
  }
  xMax = hi;
  xMin = lo;
}

void Graph2D::ComputeAutoYRange() {
  if (g_pDataTable == nullptr) return;
  float lo = kUnsetMinimum;
  float hi = kUnsetMaximum;
  for (const GraphTemplate& curve : traces) {
    const CRow* yRow = FindGraphRow(curve.y);
    // A missing X row is tolerated here, as the steps then stay 1.
    if (yRow == nullptr) continue;
    const CRow* xRow = FindGraphRow(curve.x);
    int32_t xStep = 1;
    int32_t yStep = 1;
    GetAxisSampleSteps(yRow, xRow, xStep, yStep);
    const int32_t first =
        IsRangeRelativeTime(yScaleKind, curve.y.signalName, curve.startEvent) ? 1 : curve.firstFrame;
    const SampleRun run = CurveWindow(yRow, yStep, first, curve.frameCount, curve.firstFrame, curve.y.component);
    lo = std::min(lo, MinOfRun(run));
    hi = std::max(hi, MaxOfRun(run));
  }
  // Mean curves are drawn with a band around them, so the range must hold mean minus deviation and
  // mean plus deviation, not just the mean.
  for (const GraphTrace& t : templates) {
    if (!t.meanY || !t.stdDevY) continue;
    const int32_t fpf = FloatsPerFrame(t.meanY.get());
    if (fpf <= 0) continue;
    const int32_t component = t.useP2DStdDev ? t.stdDevComponent : t.y.component;
    // Counts whole frames in the shorter of the two rows: 303 and 300 floats at 3 per frame give
    // 100, so neither is read past its end.
    const int32_t samples =
        static_cast<int32_t>(std::min(t.meanY->samples.size(), t.stdDevY->samples.size()) / static_cast<size_t>(fpf));
    const SampleRun mean = MakeRun(t.meanY.get(), 1, samples, fpf, t.y.component);
    const SampleRun spread = MakeRun(t.stdDevY.get(), 1, samples, fpf, component);
    lo = std::min(lo, MinOfStridedDifference(mean, spread));
    hi = std::max(hi, MaxOfStridedSum(mean, spread));
  }
  yMax = hi;
  yMin = lo;
}

// Stores each curve's own X limits, which the percent scale maps to 0 and 100. The axis limits are
// not touched.
void Graph2D::ComputeTraceRanges() {
  for (GraphTemplate& curve : traces) {
    curve.x.minimum = kUnsetMinimum;
    curve.x.maximum = kUnsetMaximum;
    if (g_pDataTable == nullptr) continue;
    const CRow* xRow = FindGraphRow(curve.x);
    if (xRow != nullptr) {
      const CRow* yRow = FindGraphRow(curve.y);
      int32_t xStep = 1;
      int32_t yStep = 1;
      if (yRow != nullptr) GetAxisSampleSteps(yRow, xRow, xStep, yStep);
      const SampleRun run =
          CurveWindow(xRow, xStep, curve.firstFrame, curve.frameCount, curve.firstFrame, curve.x.component);
      curve.x.minimum = std::min(curve.x.minimum, MinOfRun(run));
      curve.x.maximum = std::max(curve.x.maximum, MaxOfRun(run));
    }
    // No sample was found, so the range becomes 0 to 0 instead of keeping the sentinels.
    if (curve.x.minimum == kUnsetMinimum && curve.x.maximum == kUnsetMaximum) {
      curve.x.minimum = 0.0f;
      curve.x.maximum = 0.0f;
    }
  }
}

// The Y counterpart of ComputeTraceRanges. A curve without a Y row keeps the sentinels.
void Graph2D::ComputeYTraceRanges() {
  for (GraphTemplate& curve : traces) {
    curve.y.minimum = kUnsetMinimum;
    curve.y.maximum = kUnsetMaximum;
    if (g_pDataTable == nullptr) continue;
    const CRow* yRow = FindGraphRow(curve.y);
    if (yRow == nullptr) continue;
    const CRow* xRow = FindGraphRow(curve.x);
    int32_t xStep = 1;
    int32_t yStep = 1;
    GetAxisSampleSteps(yRow, xRow, xStep, yStep);
    const SampleRun run =
        CurveWindow(yRow, yStep, curve.firstFrame, curve.frameCount, curve.firstFrame, curve.y.component);
    curve.y.minimum = std::min(curve.y.minimum, MinOfRun(run));
    curve.y.maximum = std::max(curve.y.maximum, MaxOfRun(run));
  }
}

// ============================== Sample lookup ==============================

bool Graph2D::GetDataAtPoint(int32_t x, int32_t y, CurvePoint& point) {
  if (g_pDataTable == nullptr) return false;
  point.xValue = 0.0f;
  point.yValue = 0.0f;
  // Y grows upwards, so bottom is the smaller bound. Points on the border do not count.
  if (!(rect.left < x && x < rect.right && rect.bottom < y && y < rect.top)) return false;
  if (traces.empty()) return false;
  DrawLimitsGuard limits(*this);
  double best = 999999999.9;
  CurvePoint found;
  for (size_t i = 0; i < traces.size(); ++i) {
    const GraphTemplate& curve = traces[i];
    if (!LimitsSet()) continue;
    CRow* xRow = FindGraphRow(curve.x);
    CRow* yRow = FindGraphRow(curve.y);
    point.xRow = xRow;
    point.yRow = yRow;
    if (!HasSamples(xRow) || !HasSamples(yRow)) continue;
    int32_t xStep = 1;
    int32_t yStep = 1;
    GetAxisSampleSteps(yRow, xRow, xStep, yStep);
    const SampleRun xs = MakeRun(xRow, 1, FrameCountOf(xRow), FloatsPerFrame(xRow) * xStep, curve.x.component);
    const SampleRun ys = MakeRun(yRow, 1, FrameCountOf(yRow), FloatsPerFrame(yRow) * yStep, curve.y.component);
    const PlotGeometry g = ComputePlotGeometry(100);
    // Inverts the mapping DrawPlot uses, including shift and shrink factor: 250 units into a plot
    // 1000 wide with limits 0 to 10 gives 2.5.
    const double xv = xMin + ((x - rect.left - g.plotLeft) - g.xShift) * static_cast<double>(xMax - xMin) /
                                 ((g.plotRight - g.plotLeft) * static_cast<double>(g.xFactor));
    if (xv < 0.0) return false;
    float rate = 1.0f;
    if (const ZIdCapDataFile* file = FindMotionFile(curve.x.fileName)) {
      rate = curve.x.signalName == "TIME" ? file->GetPointRate() : file->GetAnalogRate();
    }
    double v = xv;
    // On the percent scale the cursor value is turned back into the signal's unit: 50 on a curve
    // running from 2 to 4 means 3.
    if (xScaleKind == 3) v = curve.x.minimum + xv / 100.0 * (curve.x.maximum - curve.x.minimum);
    double t = 0.0;
    if (IsTimeAxisName(curve.x.signalName)) {
      t = v * rate;
    } else if (curve.x.signalName == "FRAMES") {
      t = v;
    } else {
      // Other X signals do not lead directly from a value to a frame, so their curves are not
      // searched.
      continue;
    }
    // Frames count from 1. For t = 250.6 the neighbours are 251 and 252, and the nearest frame is
    // 252.
    int32_t frame = kw::reports::Truncate(t + 1.5);
    int32_t i1 = kw::reports::Truncate(t + 1.0);
    int32_t i2 = kw::reports::Truncate(t + 2.0);
    const double yv = yMin + (rect.top + g.plotBottom - g.yShift - y) * static_cast<double>(yMax - yMin) /
                                 ((g.plotBottom - g.plotTop) * static_cast<double>(g.yFactor));
    if (i1 > FrameCountOf(xRow)) return false;
    float x1 = RunValueOrLast(xs, i1 - 1);
    float x2 = RunValueOrLast(xs, i2 - 1);
    const bool xPastEnd = i2 - 1 >= xs.count;
    if (xScaleKind == 3) {
      // The cursor value is still on the axis scale, so the neighbours have to be brought to that
      // scale before they are compared with it.
      x1 = Normalise(x1, curve.x.minimum, curve.x.maximum);
      x2 = Normalise(x2, curve.x.minimum, curve.x.maximum);
    }
    // The cursor's position between the two X samples is reused for Y: x1 = 2.50, x2 = 2.51 and a
    // cursor at 2.504 give 0.4, so Y values 10 and 20 yield 14. Equal neighbours or the end of the
    // data give 0, which avoids a division by zero.
    const double f = (xPastEnd || x2 == x1) ? 0.0 : (xv - x1) / (static_cast<double>(x2) - x1);
    double xi = x1 + f * (static_cast<double>(x2) - x1);
    if (x1 < xMin || x2 > xMax) xi = kMissing;
    if (i1 > FrameCountOf(yRow)) return false;
    // X was read from sample 1 but Y lies at the curve's own frames, so index 5 with first frame
    // 101 becomes 105. This must come after the X lookups and before the Y lookups.
    if (IsRangeRelativeTime(xScaleKind, curve.x.signalName, curve.startEvent)) {
      i1 += curve.firstFrame - 1;
      i2 += curve.firstFrame - 1;
      frame += curve.firstFrame - 1;
    }
    const float y1 = RunValueOrLast(ys, i1 - 1);
    const float y2 = RunValueOrLast(ys, i2 - 1);
    const double fy = i2 - 1 >= ys.count ? 0.0 : f;
    double yi = y1 + fy * (static_cast<double>(y2) - y1);
    // A gap on either side makes the interpolated value meaningless, so the curve is passed over.
    if (y1 == kMissing || y2 == kMissing) yi = kMissing;
    if (yScaleKind == 3 && yi != kMissing) yi = Normalise(static_cast<float>(yi), curve.y.minimum, curve.y.maximum);
    // Values beyond the limits are compared as if they lay on the plot's edge.
    if (yi != kMissing) yi = std::clamp(yi, static_cast<double>(yMin), static_cast<double>(yMax));
    if (xi == kMissing || yi == kMissing) continue;
    const double d = std::fabs(yi - yv);
    // The tolerance is 7 % of the Y range, 14 for limits 0 to 200. On a tie the earlier curve
    // wins.
    if (d < 0.07 * std::fabs(static_cast<double>(yMax) - yMin) && d < best) {
      best = d;
      found.xValue = static_cast<float>(xi);
      // Reports the stored sample of the nearest frame; the interpolated, scaled and clamped value
      // serves just to measure the distance.
      found.yValue = RunValueOrLast(ys, frame - 1);
      found.xComponent = curve.x.component;
      found.yComponent = curve.y.component;
      found.xRow = xRow;
      found.yRow = yRow;
      found.frame = frame;
      found.curve = static_cast<int32_t>(i);
    }
  }
  if (best < 999999999.89999) {
    point = found;
    return true;
  }
  return false;
}

// ============================== Curves ==============================

void Graph2D::AddTrace(const std::string& xFile, std::string& xName, SignalType xType, int32_t xProcessed,
                       const std::string& xFolder, int32_t xComponent, const std::string& yFile, std::string& yName,
                       SignalType yType, int32_t yProcessed, const std::string& yFolder, int32_t yComponent,
                       int32_t firstFrame, int32_t lastFrame, bool rescale) {
  // May change the names through its references, so it has to run before they are copied into the
  // curve.
  NameAnalogTimeAxes(xType, xName, yType, yName);
  GraphTemplate curve;
  curve.drawOrder = -1;
  curve.x = {xFile, xName, xType, xProcessed, xFolder, xComponent};
  curve.y = {yFile, yName, yType, yProcessed, yFolder, yComponent};
  curve.firstFrame = firstFrame;
  curve.lastFrame = lastFrame;
  // Both ends belong to the range: frames 11 to 20 are 10 frames.
  curve.frameCount = lastFrame - firstFrame + 1;
  curve.stdDevFillStyle = kw::reports::kSolidFillCode;
  traces.push_back(std::move(curve));
  if (!rescale) return;
  // Fixed and percent scales keep their limits when a curve is added. Kind 1 ignores the two
  // zeros.
  if (xScaleKind == 1) SetXAxisScale(1, 0.0f, 0.0f);
  if (yScaleKind == 1) SetYAxisScale(1, 0.0f, 0.0f);
}

bool Graph2D::ApplyEventRange(ZIdCapDataFile& file, const std::vector<std::string>& intermediate,
                              const std::vector<std::string>& excluded, const std::string& startLabel,
                              const std::string& endLabel, int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= traces.size()) return false;
  GraphTemplate& target = traces[static_cast<size_t>(index)];
  // The curve is emptied first, so it keeps a frame count of 0 if no instance of the event
  // sequence is found.
  target.firstFrame = 1;
  target.lastFrame = 1;
  target.frameCount = 0;
  target.startEvent = startLabel;
  target.endEvent = endLabel;
  // Works on a copy because push_back below may move the vector's elements and leave target
  // dangling. The copy also passes the curve's other settings on to each instance.
  GraphTemplate copy = target;
  auto analog = [](const GraphSignalRef& ref) {
    if (ref.signalName == "ANALOGTIME" || IsAnalogType(ref.signalType)) return true;
    if (ref.signalType != SignalTypes::DERIVED) return false;
    const CRow* row = FindGraphRow(ref);
    return row != nullptr && row->IsLengthConsistent();
  };
  // Frames are counted at the analog rate only if both axes are analog; one point-rate axis is
  // enough to use the point rate.
  const float rate = analog(copy.x) && analog(copy.y) ? file.GetAnalogRate() : file.GetPointRate();
  float s = -1.0f;
  float e = -1.0f;
  int32_t found = 0;
  // Each instance lies after the previous one; a search that does not move on ends the walk.
  while (found < 1000000) {
    const float previousStart = s;
    const float previousEnd = e;
    if (!file.GetEventSequenceTimes(startLabel, intermediate, endLabel, excluded, s, e)) break;
    if (found > 0 && !(s > previousStart || e > previousEnd)) break;
    // Converts seconds to a frame counted from 1: 1.25 s at 100 per second gives 126.
    copy.firstFrame = RoundHalfAway(s * rate) + 1;
    copy.lastFrame = RoundHalfAway(e * rate) + 1;
    copy.frameCount = copy.lastFrame - copy.firstFrame + 1;
    copy.startEvent = startLabel;
    copy.endEvent = endLabel;
    // The first instance replaces the given curve, and each further one becomes a new curve at the
    // end.
    if (found == 0) {
      traces[static_cast<size_t>(index)] = copy;
    } else {
      traces.push_back(copy);
    }
    ++found;
  }
  if (found > 0) return true;
  // With no instance found, the result is false only if the search marked a time as missing.
  return !(s == kMissing || e == kMissing);
}

// ============================== Axis scaling ==============================

void Graph2D::SetXAxisScale(int32_t scaleKind, float upper, float lower) {
  switch (scaleKind) {
    case 1:
      xScaleKind = 1;
      ComputeAutoXRange();
      // A constant signal would give a range of zero, by which the mapping divides; 5 becomes
      // about 4.9 to 5.1.
      if (xMax == xMin) {
        xMax += 0.1f;
        xMin -= 0.1f;
      }
      xShownMax = xMax;
      xShownMin = xMin;
      break;
    case 2:
      xScaleKind = 2;
      xMax = upper;
      xMin = lower;
      xShownMax = xMax;
      xShownMin = xMin;
      break;
    case 3:
      // GetDataAtPoint needs each curve's own range to convert percent values, so it is refreshed
      // on switching to this scale.
      ComputeTraceRanges();
      xScaleKind = 3;
      // Two zeros stand for the full 0 to 100 range; other values select a part of it.
      if (upper == 0.0f && lower == 0.0f) {
        xMax = 100.0f;
        xMin = 0.0f;
      } else {
        xMax = upper;
        xMin = lower;
      }
      xShownMax = xMax;
      xShownMin = xMin;
      break;
    case 4:
      if (!xLimitsAccepted) {
        // The first change must contain the current limits and be wider on at least one side. From
        // 0 to 10, a change to 0 to 12 is accepted and one to 2 to 8 is not; once one was
        // accepted, later calls may also narrow the range.
        xLimitsAccepted = (xMax < upper && xMin > lower) || (xMax == upper && xMin > lower) ||
                          (xMax < upper && xMin == lower);
      }
      if (xLimitsAccepted) {
        xMax = upper;
        xMin = lower;
      }
      break;
    default:
      break;
  }
}

// Works like SetXAxisScale, except that percent always spans 0 to 100 and kind 4 takes the limits
// without a test.
void Graph2D::SetYAxisScale(int32_t scaleKind, float upper, float lower) {
  switch (scaleKind) {
    case 1:
      yScaleKind = 1;
      ComputeAutoYRange();
      if (yMax == yMin) {
        yMax += 0.1f;
        yMin -= 0.1f;
      }
      yShownMax = yMax;
      yShownMin = yMin;
      break;
    case 2:
      yMax = upper;
      yMin = lower;
      yScaleKind = 2;
      yShownMax = yMax;
      yShownMin = yMin;
      break;
    case 3:
      ComputeYTraceRanges();
      yMax = 100.0f;
      yMin = 0.0f;
      yScaleKind = 3;
      yShownMax = yMax;
      yShownMin = yMin;
      break;
    case 4:
      yMax = upper;
      yMin = lower;
      break;
    default:
      break;
  }
}

// Sets the Y limits to the valid samples whose X value lies in the given window. If there are
// none, the sentinels are stored and LimitsSet becomes false.
void Graph2D::FitYAxisToXWindow(float upper, float lower) {
  float hi = kUnsetMaximum;
  float lo = kUnsetMinimum;
  for (const GraphTemplate& curve : traces) {
    const CRow* xRow = FindGraphRow(curve.x);
    const CRow* yRow = FindGraphRow(curve.y);
    if (xRow == nullptr || yRow == nullptr) continue;
    int32_t xStep = 1;
    int32_t yStep = 1;
    GetAxisSampleSteps(yRow, xRow, xStep, yStep);
    const int32_t xStride = FloatsPerFrame(xRow) * xStep;
    const int32_t yStride = FloatsPerFrame(yRow) * yStep;
    if (xStride <= 0 || yStride <= 0) continue;
    const SampleRun xs = MakeRun(xRow, curve.firstFrame, curve.frameCount, xStride, curve.x.component);
    const int32_t yFirst = IsRangeRelativeTime(yScaleKind, curve.y.signalName, curve.startEvent) ? 1 : curve.firstFrame;
    const SampleRun ys = MakeRun(yRow, yFirst, curve.frameCount, yStride, curve.y.component);
    if (xs.count <= 0 || ys.count <= 0) continue;
    if (yScaleKind == 3) {
      // The percent scale is fixed, so the samples need not be searched.
      lo = 0.0f;
      hi = 100.0f;
      continue;
    }
    // The window of a range-relative axis counts from the curve's first sample: 0 to 1 with a
    // first X of 2 means 2 to 3.
    const float offset = IsRangeRelativeTime(xScaleKind, curve.x.signalName, curve.startEvent) ? xs.At(0) : 0.0f;
    float windowLow = offset + lower;
    float windowHigh = offset + upper;
    if (xScaleKind == 3) {
      const float x0 = xs.At(0);
      const float d = xs.At(xs.count - 1) - x0;
      // Percent bounds are turned into X values between the first and last sample: 25 to 75 on a
      // run from 2 to 6 means 3 to 5.
      windowLow = x0 + d * lower / 100.0f;
      windowHigh = x0 + d * upper / 100.0f;
    }
    // The runs can differ in length, so pairs are formed only as far as both reach.
    const int32_t count = std::min(xs.count, ys.count);
    for (int32_t k = 0; k < count; ++k) {
      const float xv = xs.At(k);
      const float yv = ys.At(k);
      if (!IsValidSample(yv) || !InsideWindow(xv, windowLow, windowHigh)) continue;
      lo = std::min(lo, yv);
      hi = std::max(hi, yv);
    }
  }
  yMax = hi;
  yMin = lo;
}
