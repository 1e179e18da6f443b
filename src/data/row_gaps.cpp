// Gap search and filling, polynomial and threshold replacement, range checks and spline resampling.

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <limits>
#include <string>
#include <vector>

#include "core/processing_log.h"
#include "core/strings.h"
#include "data/row.h"
#include "data/row_operation_helpers.h"
#include "numerics/interpolation.h"

using namespace kw::data;
using namespace kw::data::rowops;

namespace {

constexpr int32_t kSeverityContext = 2;
constexpr int32_t kSeverityInfo = 9;
constexpr int32_t kSeverityError = 11;

// Declared apart from its definition to carry the format attribute: the format is the third
// argument and the values start at the fourth.
void Log(CProcessingLog& log, int32_t severity, const char* format, ...) KW_PRINTF_FORMAT(3, 4);

void Log(CProcessingLog& log, int32_t severity, const char* format, ...) {
  if (log.IsOff()) return;
  va_list args;
  va_start(args, format);
  std::string text = FormatStdStringV(format, args);
  va_end(args);
  log.AddString(text, severity);
}

bool Valid(const CRow& row, int32_t frame, int32_t component) {
  return row.GetValue(frame, component) != kMissing;
}

// True when frames f … f + count - 1 of component 0 are all valid.
bool ValidStretch(const CRow& row, int32_t frame, int32_t count) {
  for (int32_t i = 0; i < count; ++i)
    if (!Valid(row, frame + i, 0)) return false;
  return true;
}

// Component counts are not copied, so the result must already have the source's layout. In place
// there is nothing to do.
void CopySamplesAndRate(CRow& result, const CRow& source) {
  if (&result == &source) return;
  result.samples = source.samples;
  result.rate = source.rate;
}

// ---- Threshold replacement ----

// The value of a list at position i; a single-value list stands for every position.
float ListValue(const std::vector<float>& list, std::size_t i) {
  // With more than one value, i must lie within the list; CheckList makes sure of that before any
  // value is used.
  return list.size() == 1 ? list[0] : list[i];
}

// Accepts a list of one value or of one value per component: for three components, 1 or 3 values
// pass, while 0 or 2 are logged and refused.
bool CheckList(CProcessingLog& log, const CRow& row, const std::vector<float>& list, std::size_t components,
               const char* noneFormat, const char* countFormat) {
  if (list.empty()) {
    Log(log, kSeverityContext, noneFormat, row.signalName.c_str(), 0);
    return false;
  }
  if (list.size() != 1 && list.size() != components) {
    Log(log, kSeverityContext, countFormat, row.signalName.c_str(), static_cast<int>(list.size()),
        static_cast<int>(components));
    return false;
  }
  return true;
}

void LogValueList(CProcessingLog& log, const char* heading, const std::vector<float>& list,
                  const std::vector<int32_t>& components) {
  if (log.IsOff()) return;
  std::string line = heading;
  for (std::size_t i = 0; i < components.size(); ++i) {
    const float v = ListValue(list, i);
    if (std::isnan(v))
      line += FormatStdString("\tElement %d = NAN", components[i]);
    else if (v == kMissing)
      line += FormatStdString("\tElement %d = DATA_NOT_FOUND", components[i]);
    else
      line += FormatStdString("\tElement %d = %f", components[i], static_cast<double>(v));
  }
  log.AddString(line, kSeverityInfo);
}

// A threshold that is missing sets no limit on its side, and with neither set every sample is hit.
// Limits are inclusive: with low 2 and high 8, the samples 2, 8 and 9 are hit and 5 is not.
bool ThresholdHit(float x, float low, float high) {
  const bool hasLow = low != kMissing;
  const bool hasHigh = high != kMissing;
  if (!hasLow && !hasHigh) return true;
  if (hasLow && !hasHigh) return x <= low;
  if (!hasLow) return x >= high;
  return x <= low || x >= high;
}

bool ThresholdTypeAllowed(SignalType type) {
  switch (type) {
    case SignalTypes::TARGET:
    case SignalTypes::ANALOG:
    case SignalTypes::FORCE:
    case SignalTypes::COFP:
    case SignalTypes::FREEMOMENT:
    case SignalTypes::LINK_MODEL_BASED:
    case SignalTypes::P2D:
    case SignalTypes::DERIVED:
      return true;
    default:
      return false;
  }
}

}  // namespace

// Looks for a gap that has fitPoints valid frames on both sides, judging by component 0 alone.
// Shorter valid stretches inside are counted as part of the gap: with fitPoints 3 and frames 10,
// 11 and 13 missing, the gap is 10 to 13, because frame 12 alone cannot support a fit. The two
// outputs are set only when the result is true.
bool CRow::FindNextGap(int32_t firstFrame, int32_t fitPoints, int32_t lastFrame, int32_t& gapFirst,
                       int32_t& gapLast) const {
  const int32_t frames = GetFrameCount();
  const int32_t a = firstFrame;
  const int32_t k = fitPoints;
  const int32_t n = lastFrame;
  // The search must start at or after frame fitPoints, end before the last frame and span at least
  // fitPoints frames; otherwise no gap is reported.
  if (a >= frames || n >= frames || a < k || n - a < k) return false;
  int32_t f = a;
  while (f <= n && !ValidStretch(*this, f, k)) ++f;
  if (f > n) return false;
  // f begins a stretch of k valid frames, so the first missing frame found from here has at least
  // k valid frames directly before it.
  int32_t g = f;
  while (g <= n && Valid(*this, g, 0)) ++g;
  if (g > n) return false;
  int32_t h = g + 1;
  while (h <= n && !ValidStretch(*this, h, k)) ++h;
  // Without a full valid stretch starting by lastFrame, the gap has no support behind it and is
  // not reported.
  if (h > n) return false;
  gapFirst = g;
  gapLast = h - 1;
  return true;
}

bool CRow::InterpolateGaps(const CRow& source, CProcessingLog& log) {
  const CProcessingStep step = LastStep(*this);
  const int32_t maximumGap = step.maximumGap;
  const int32_t fitPoints = step.numFitPoints;
  CopySamplesAndRate(*this, source);

  // All gaps are collected before any is filled, because the source may be this row and filling
  // would change what the search reads.
  std::vector<std::pair<int32_t, int32_t>> gaps;
  // Leaves fitPoints frames behind the last place where a stretch may start: 100 frames and 5 fit
  // points give 95.
  const int32_t lastFrame = source.GetFrameCount() - fitPoints;
  int32_t first = 0;
  int32_t last = 0;
  // The next search starts on the valid stretch that closed the last gap, so the same frames can
  // support the fits on both of their sides.
  for (int32_t start = fitPoints; source.FindNextGap(start, fitPoints, lastFrame, first, last);
       start = last + 1)
    gaps.emplace_back(first, last);
  for (const auto& [gapFirst, gapLast] : gaps)
    if (gapLast - gapFirst + 1 <= maximumGap) ReplaceByPolynomialFit(gapFirst, gapLast, log);
  // True means that a gap was found, whether or not it was short enough to be filled.
  return !gaps.empty();
}

// Fits one polynomial per component through the numFitPoints frames on each side of the range and
// writes its values over the range, in place. The order and the number of points come from the
// last history entry.
bool CRow::ReplaceByPolynomialFit(int32_t firstFrame, int32_t lastFrame, CProcessingLog& log) {
  const CProcessingStep step = LastStep(*this);
  const int32_t k = step.numFitPoints;
  const int32_t order = step.polynomialOrder;
  const int32_t n = lastFrame - firstFrame + 1;
  if (n == 0) {
    Log(log, kSeverityError, "\tError!! There must be at least one point to replace!");
    return false;
  }
  if (firstFrame - k < 1) {
    Log(log, kSeverityError, "\tError!! Start frame must be greater than the num_fit!");
    return false;
  }
  // Together with the check before it, this keeps the fit frames inside the row: with 100 frames
  // and k = 5, the range must start at frame 6 or later and end at frame 94 or earlier.
  if (lastFrame + k >= GetFrameCount()) {
    Log(log, kSeverityError,
        "\tError!! End frame must be less to num_fit frames before the end of the data!");
    return false;
  }
  // A range that ends before it starts passes as done with nothing changed; only the exactly empty
  // range above is an error.
  if (n < 0) return true;
  if (k < 1 || order < 0 || order > 99) {
    Log(log, kSeverityError, "\tError!! The polynomial fit has no solution!");
    return false;
  }
  std::vector<float> x(static_cast<std::size_t>(2 * k));
  std::vector<float> y(x.size());
  std::vector<float> coefficients(static_cast<std::size_t>(order + 1));
  for (int32_t c = 0; c < ProcessedComponents(*this); ++c) {
    for (int32_t i = 0; i < k; ++i) {
      // Positions are counted from the first fit frame, which keeps the powers small. For frames
      // 10 to 13 with k = 3, frames 7 to 9 sit at 0 to 2, the range at 3 to 6 and frames 14 to 16
      // at 7 to 9.
      x[static_cast<std::size_t>(i)] = static_cast<float>(i);
      y[static_cast<std::size_t>(i)] = GetValue(firstFrame - k + i, c);
      x[static_cast<std::size_t>(k + i)] = static_cast<float>(k + n + i);
      y[static_cast<std::size_t>(k + i)] = GetValue(lastFrame + 1 + i, c);
    }
    if (std::find(y.begin(), y.end(), kMissing) != y.end()) {
      Log(log, kSeverityInfo, "\tError! Surrounding 'num_fit' frames must contain valid data!");
      return false;
    }
    // A singular system leaves the coefficients alone: the NaN marks that no fit exists.
    std::fill(coefficients.begin(), coefficients.end(), std::numeric_limits<float>::quiet_NaN());
    FitPolynomial(static_cast<int16_t>(order), 2 * k, x.data(), y.data(), coefficients.data());
    if (std::isnan(coefficients[0])) {
      Log(log, kSeverityError, "\tError!! The polynomial fit has no solution!");
      return false;
    }
    for (int32_t f = firstFrame; f <= lastFrame; ++f) {
      // The same position scale as the fit: firstFrame is at k.
      const float at = static_cast<float>(f - firstFrame + k);
      float power = 1.0f;
      float value = 0.0f;
      // Coefficients run from the constant term upwards, so power starts at 1 and gains one factor
      // of the position each time.
      for (const float coefficient : coefficients) {
        value += coefficient * power;
        power *= at;
      }
      SetValue(f, c, value);
      // The replaced frame now holds fitted numbers, so a TARGET's frame is marked valid as well.
      SetTargetFrameState(*this, f, true);
    }
  }
  return true;
}

// The range is read from the result's last history entry. The return value is true even when the
// fit is refused, and the reason is then found only in the log.
bool CRow::ReplaceFrames(CRow& result, CProcessingLog& log) const {
  CopySamplesAndRate(result, *this);
  const CProcessingStep step = LastStep(result);
  result.ReplaceByPolynomialFit(step.startFrame, step.endFrame, log);
  return true;
}

bool CRow::SetDataToNewValues(CRow& result, bool pointFrames, const std::vector<float>& values,
                              const std::vector<float>& high, const std::vector<float>& low,
                              const std::vector<int32_t>& components, CProcessingLog& log) const {
  CopySamplesAndRate(result, *this);
  const CProcessingStep step = LastStep(result);
  int32_t first = step.startFrame;
  int32_t last = step.endFrame;
  // Turns point frames into the analog samples they cover: with a ratio of 10, frames 3 to 5
  // become samples 10 * 2 + 1 = 21 to 50.
  if (pointFrames && result.type == SignalTypes::ANALOG) {
    const int32_t ratio = result.GetFileAnalogRatio();
    first = ratio * (first - 1) + 1;
    last = last * ratio;
  }
  return ReplaceByThresholds(values, result, first, last, high, low, components, log);
}

// Every check comes before the first write, so a false result leaves the row as it was. Entry i of
// each list belongs to components[i], not to component i.
bool CRow::ReplaceByThresholds(const std::vector<float>& values, CRow& row, int32_t firstFrame,
                               int32_t lastFrame, const std::vector<float>& high,
                               const std::vector<float>& low, const std::vector<int32_t>& components,
                               CProcessingLog& log) {
  const std::size_t count = components.size();
  if (!CheckList(
          log, row, values, count, "\t\tSignal %s\tNo action taken. There are %d ReplacementValues Specified",
          "\t\tSignal %s\tNo action taken. There are %d ReplacementValues and %d Components Specified") ||
      !CheckList(log, row, high, count,
                 "\t\tSignal %s\tNo action taken. There are %d ThresholdHigh Values Specified",
                 "\t\tSignal %s\tNo action taken. There are %d ThresholdHigh and %d Components Specified") ||
      !CheckList(
          log, row, low, count, "\t\tSignal %s\tNo action taken. There are %d fThresholdLow ValuesSpecified",
          "\t\tSignal %s\tNo action taken. There are %d fThresholdLow Values and %d Components Specified"))
    return false;
  // Each component must be one the row uses, as the loop below reads and writes it without further
  // checks.
  for (const int32_t component : components) {
    if (component < 0 || component >= row.componentsUsed) {
      Log(log, kSeverityContext,
          "\t\tSignal %s\tNo action taken. The specified component (%d) is greater than the number of "
          "elements in the signal",
          row.signalName.c_str(), component);
      return false;
    }
  }
  Log(log, kSeverityInfo, "\t\tSignal %s\t\tFrames %d to %d", row.signalName.c_str(), firstFrame, lastFrame);
  LogValueList(log, "\t\tReplacement Values\t", values, components);
  LogValueList(log, "\t\tThresholdHigh Values\t", high, components);
  LogValueList(log, "\t\tThresholdLow Values\t", low, components);

  // A range that ends before it starts holds no frame either.
  if (lastFrame - firstFrame + 1 <= 0) {
    Log(log, kSeverityError, "\tError! There must be at least one point to replace!");
    return false;
  }
  if (firstFrame <= 0) {
    Log(log, kSeverityError, "\tError! Start frame must be greater than 0!");
    return false;
  }
  if (!ThresholdTypeAllowed(row.type)) {
    Log(log, kSeverityError, "\tWarning! Only the following Signal Types are permitted for this command");
    Log(log, kSeverityError, "\t\tTARGETS, ANALOG, DERIVED, FORCE, COFP, FREEMMOMENT, P2D");
    return false;
  }
  // An end past the row is cut back to its last frame. If the start lies past it too, the loop
  // does not run and the result is still true.
  lastFrame = std::min(lastFrame, row.GetFrameCount());
  for (int32_t f = firstFrame; f <= lastFrame; ++f) {
    for (std::size_t i = 0; i < count; ++i) {
      const int32_t c = components[i];
      const float x = row.GetValue(f, c);
      const float lowValue = ListValue(low, i);
      const float highValue = ListValue(high, i);
      // Only the three coordinates of a TARGET are replaced; its residual follows from them below.
      if (row.type == SignalTypes::TARGET && c > 2) continue;
      if (row.type == SignalTypes::ANALOG) {
        if (c != 0) continue;
        // Two NaN thresholds ask for the NaN samples themselves to be replaced. They need this
        // test of their own, because no comparison with NaN is ever true.
        const bool nanThresholds = std::isnan(lowValue) && std::isnan(highValue);
        if (nanThresholds ? std::isnan(x) : ThresholdHit(x, lowValue, highValue))
          row.SetValue(f, c, values[0]);
        continue;
      }
      if (!ThresholdHit(x, lowValue, highValue)) continue;
      const float replacement = ListValue(values, i);
      row.SetValue(f, c, replacement);
      // One missing coordinate makes the whole marker frame invalid, which the residual of -1
      // records.
      if (row.type == SignalTypes::TARGET && replacement == kMissing)
        StoreIfPresent(row, f, kResidualComponent, -1.0f);
    }
  }
  return true;
}

// Narrows the times to the first and last valid samples in the range and returns true when nothing
// between them is missing. If the range holds no valid sample, it returns false and leaves both
// times alone.
bool CRow::CheckRangeForGaps(CProcessingLog& log, const CRow& row, int32_t component, float& startTime,
                             float& endTime) {
  const int32_t f1 = row.TimeToFrame(startTime);
  const int32_t f2 = row.TimeToFrame(endTime);
  // For these types only component 0 gives warnings, so that a gap shared by the components is not
  // logged once for each. The result is worked out the same either way.
  const bool quiet = component > 0 && (row.type == SignalTypes::TARGET || row.type == SignalTypes::FORCE ||
                                       row.type == SignalTypes::COFP || row.type == SignalTypes::FREEMOMENT ||
                                       row.type == SignalTypes::LINK_MODEL_BASED);
  CProcessingLog& target = log;
  auto warn = [&](const std::string& text) {
    if (!quiet && !target.IsOff()) target.AddString(text, kSeverityInfo);
  };
  int32_t first = std::max(f1, 1);
  while (first <= f2 && !Valid(row, first, component)) ++first;
  if (f2 < 1 || first > f2) {
    warn(FormatStdString("\tWarning! No data was found between frames %d and %d", f1, f2));
    return false;
  }
  startTime = row.FrameToTime(first);
  // This walk back ends at first at the latest, since that frame is known to be valid.
  int32_t lastValid = f2;
  while (lastValid >= 1 && !Valid(row, lastValid, component)) --lastValid;
  endTime = row.FrameToTime(lastValid);

  // A range whose samples are all present (the usual case) is told so by one pass that compares
  // them all: both ends are valid, so every sample between lies within the row.
  if (row.componentsStored >= 1 && component >= 0) {
    const std::size_t stride = static_cast<std::size_t>(row.componentsStored);
    const float* x = row.samples.data() + static_cast<std::size_t>(first - 1) * stride + static_cast<std::size_t>(component);
    const std::size_t count = static_cast<std::size_t>(lastValid - first + 1);
    // The scan gives the index of the first missing sample, or count when there is none.
    if (kw::data::rowops::ScanSamples(x, stride, 0, count, true) == count) return true;
  }
  int32_t gaps = 0;
  int32_t longest = 0;
  // Zero means that no gap is open, which works because frames count from 1. Frame lastValid is
  // valid, so a gap that opens in the loop also closes in it.
  int32_t gapStart = 0;
  for (int32_t f = first; f <= lastValid; ++f) {
    const bool valid = Valid(row, f, component);
    if (!valid && gapStart == 0) gapStart = f;
    if (valid && gapStart != 0) {
      ++gaps;
      // f is the first valid frame after the gap: with frames 20 to 22 missing, f is 23 and the
      // length is 3.
      longest = std::max(longest, f - gapStart);
      warn(FormatStdString(
          "\tWarning! Range (%d to %d) is ignored because there is a gap between frames %d to "
          "%d that is greater than the maximum gap (%d) allowed",
          first, lastValid, gapStart, f, 0));
      gapStart = 0;
    }
  }
  if (gaps > 0)
    warn(FormatStdString("\tWarning! Number of Gaps=\t%d\tThe biggest gap=\t%d\tframes", gaps, longest));
  return gaps == 0;
}

// Spreads the given number of frames evenly over the source's firstFrame to lastFrame, taking each
// value from a spline through the valid samples. At least two frames are needed because the
// spacing divides by frames - 1, and the source must be another row because it is read while this
// one is written.
bool CRow::ResampleFrom(const CRow& source, int32_t frames, int32_t firstFrame, int32_t lastFrame) {
  if (frames < 2 || lastFrame <= firstFrame || &source == this) return false;
  const int32_t span = lastFrame - firstFrame;
  // Storage is made only for an empty row, so the component counts must be set beforehand;
  // existing samples keep their size.
  if (samples.empty())
    samples.assign(static_cast<std::size_t>(frames) * static_cast<std::size_t>(std::max(componentsStored, 0)),
                   0.0f);
  // Keeps the duration: 101 frames over a span of 50 at a rate of 100 give 100 * 100 / 50 = 200.
  if (source.rate > 0.0f)
    rate = static_cast<float>(frames - 1) * source.rate / static_cast<float>(span);
  else if (source.IsPointRateSignal())
    rate = source.GetFilePointRate();
  else if (source.IsLengthConsistent())
    rate = source.GetFileAnalogRate();
  else
    rate = 0.0f;

  std::vector<float> x, y, y2;
  for (int32_t c = 0; c < componentsUsed; ++c) {
    x.clear();
    y.clear();
    for (int32_t f = firstFrame; f <= lastFrame; ++f) {
      const float v = source.GetValue(f, c);
      // Missing samples give no knot, but the others keep their frame positions, so the spline
      // bridges a gap at its true width.
      if (v == kMissing) continue;
      x.push_back(static_cast<float>(f - firstFrame + 1));
      y.push_back(v);
    }
    const int knots = static_cast<int>(x.size());
    y2.assign(x.size(), 0.0f);
    if (knots >= 2) SplineSecondDerivatives(y.data(), x.data(), knots, 1e30f, 1e30f, y2.data());
    auto spline = [&](float at) {
      // Fewer than two valid samples make no curve, and the whole component then becomes missing.
      return knots >= 2 ? SplineInterpolate(knots, y2.data(), x.data(), y.data(), at) : kMissing;
    };
    for (int32_t j = 1; j <= frames; ++j) {
      // Positions run from 1 to span + 1 on the knots' scale: with a span of 10 and 21 frames, j =
      // 2 lies at 1 * 10 / 20 + 1 = 1.5.
      const float position =
          static_cast<float>(j - 1) * static_cast<float>(span) / static_cast<float>(frames - 1) + 1.0f;
      const int32_t b0 = static_cast<int32_t>(static_cast<float>(span + 1) * static_cast<float>(j) /
                                              static_cast<float>(frames));
      // Both frame numbers are kept at 1 or above. With a span of 10 and 21 frames, j = 1 gives b0
      // = 0 and so b = q = 1, while j = 2 gives b = 1 and q = 2.
      const int32_t q = std::max(std::min(b0 + 1, span), 1);
      const int32_t b = std::max(b0, 1);
      const bool missingB = !Valid(source, firstFrame + b - 1, c);
      const bool missingQ = !Valid(source, firstFrame + q - 1, c);
      const float atB = static_cast<float>(b);
      const float atQ = static_cast<float>(q);
      float value;
      // The spline yields a number inside gaps too, so validity is decided from the source frames.
      // A position exactly on b or q depends on that frame alone; any other position needs both to
      // be valid.
      if ((position == atB && missingB) || (position == atQ && missingQ))
        value = kMissing;
      else if (position == atB || position == atQ)
        value = spline(position);
      else
        value = missingB || missingQ ? kMissing : spline(position);
      SetValue(j, c, value);
    }
  }
  // A point frame is valid where its three coordinates are.
  for (int32_t j = 1; j <= frames; ++j)
    SetTargetFrameState(*this, j, GetValue(j, 0) != kMissing && GetValue(j, 1) != kMissing && GetValue(j, 2) != kMissing);
  return true;
}
