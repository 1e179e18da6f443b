/*
 * Turns a series with gaps into a fixed number of equally spaced points, by straight lines between
 * neighbouring samples or by a cubic spline fitted to the valid samples alone. Both spline
 * functions build a MissingAwareSpline, ask Usable, and then evaluate it from left to right, since
 * its cursors only move forward. The segment variant first cuts its own copy of the input with
 * TrimToValidContext and then counts positions from the segment start, so valid neighbours outside
 * the segment still shape the curve at its ends. The caller's input is not changed.
 */
#include "commands/event_creation/series_resampling.h"

#include <algorithm>
#include <cmath>

#include "core/strings.h"
#include "numerics/interpolation.h"

namespace {

constexpr float kMissing = -999999.0f;

// The spline through the valid samples of a series, evaluated at increasing positions.
class MissingAwareSpline {
 public:
  // Samples at positions index - origin; missing positions below minimumMissing are dropped.
  MissingAwareSpline(const std::vector<float>& series, float origin, float startSlope, float endSlope,
                     float minimumMissing) {
    for (size_t i = 0; i < series.size(); ++i) {
      const float position = static_cast<float>(i) - origin;
      if (series[i] == kMissing) {
        // A missing sample blanks only points less than one sample away, so one lying before the
        // first evaluated position can be dropped.
        if (position >= minimumMissing) missing_.push_back(position);
      } else {
        x_.push_back(position);
        y_.push_back(series[i]);
      }
    }
    // With fewer than five valid samples y2_ stays empty, so At may be called only after Usable
    // has returned true.
    if (x_.size() >= 5) {
      y2_.assign(x_.size(), 0.0f);
      SplineSecondDerivatives(y_.data(), x_.data(), static_cast<int>(x_.size()), startSlope, endSlope, y2_.data());
    }
  }
  bool Usable() const { return x_.size() >= 5; }

  // The value at t; t must not decrease from one call to the next.
  float At(float t) {
    while (missingCursor_ < missing_.size() && missing_[missingCursor_] + 1.0f <= t) ++missingCursor_;
    float value = 0.0f;
    // Both bounds are strict: a missing sample at 4 blanks t = 3.5 and t = 4.9, but not t = 3 or t
    // = 5.
    if (missingCursor_ < missing_.size() && missing_[missingCursor_] - 1.0f < t &&
        t < missing_[missingCursor_] + 1.0f) {
      value = kMissing;
    } else if (validCursor_ < x_.size() && t == x_[validCursor_]) {
      value = y_[validCursor_];
    } else {
      value = SplineInterpolate(static_cast<int>(x_.size()), y2_.data(), x_.data(), y_.data(), t);
    }
    if (validCursor_ < x_.size() && t > x_[validCursor_]) ++validCursor_;
    return value;
  }

 private:
  // Filled in index order, so x_ and missing_ are ascending; the cursors below and the spline
  // routines rely on that.
  std::vector<float> x_, y_, y2_, missing_;
  size_t missingCursor_ = 0, validCursor_ = 0;
};

void Rescale(std::vector<float>& values) {
  // Start values outside the expected data range; if all samples are missing they stay as they are
  // and the second loop changes nothing.
  float lowest = 1e8f, highest = -1e8f;
  for (float v : values) {
    if (v == kMissing) continue;
    lowest = std::min(lowest, v);
    highest = std::max(highest, v);
  }
  for (float& v : values) {
    if (v == kMissing) continue;
    // A flat series has no range to scale to.
    v = highest > lowest ? (v - lowest) * 100.0f / (highest - lowest) : kMissing;
  }
}

}  // namespace

int32_t ResampleLinear(const std::vector<float>& input, int32_t points, bool rescale, std::vector<float>& output) {
  output.clear();
  const auto n = static_cast<int64_t>(input.size());
  if (points == n) {
    output = input;
  } else if (n == 0 || points < 2) {
    return 0;
  } else if (n == 1) {
    // One sample: every point is that sample (there is no pair to interpolate between).
    output.assign(static_cast<size_t>(points), input[0]);
  } else {
    // Each position from its index: a position stepped along in float drifts over many points.
    const double step = static_cast<double>(n - 1) / static_cast<double>(points - 1);
    // Going from 5 samples to 9 points gives a step of 0.5: point 1 lies at t = 0.5, so j = 1 and
    // v = 0.5, the mean of samples 0 and 1.
    output.push_back(input[0]);
    while (static_cast<int64_t>(output.size()) < points) {
      const double t = step * static_cast<double>(output.size());
      const auto j = static_cast<int64_t>(std::ceil(t));
      if (j >= n) break;
      const float v = static_cast<float>(t - static_cast<double>(j - 1));
      const float a = input[static_cast<size_t>(j - 1)], b = input[static_cast<size_t>(j)];
      output.push_back(a == kMissing || b == kMissing ? kMissing : (1.0f - v) * a + v * b);
    }
    // Rounding can lift the last position just above n - 1, which ends the loop one point early;
    // the last sample then fills that place.
    if (static_cast<int64_t>(output.size()) < points) output.push_back(input[static_cast<size_t>(n - 1)]);
  }
  if (rescale) Rescale(output);
  return static_cast<int32_t>(output.size());
}

int32_t ResampleSpline(const std::vector<float>& input, int32_t points, float startSlope, float endSlope,
                       std::vector<float>& output) {
  if (points <= 1 || input.empty()) return 0;
  output.clear();
  const auto n = static_cast<int64_t>(input.size());
  if (points == n) {
    output = input;
    return static_cast<int32_t>(n);
  }
  // Filled up front because the loop may stop early when rounding carries t past the last sample;
  // the points not reached then stay missing and are not counted in the result.
  output.assign(static_cast<size_t>(points), kMissing);
  MissingAwareSpline spline(input, 0.0f, startSlope, endSlope, -1e30f);
  if (!spline.Usable()) {
    output.clear();
    return 0;
  }
  const float step = static_cast<float>(n - 1) / static_cast<float>(points - 1);
  int32_t written = 0;
  for (int32_t k = 0; k < points; ++k) {
    const float t = static_cast<float>(k) * step;
    if (t > static_cast<float>(n - 1)) break;
    output[static_cast<size_t>(k)] = spline.At(t);
    ++written;
  }
  return written;
}

int32_t NormalizeSegmentSpline(const std::vector<float>& input, int32_t s, int32_t e, int32_t points,
                               float startSlope, float endSlope, std::vector<float>& output) {
  if (points < 2 || input.empty()) return 0;
  std::vector<float> copy = input;
  // Moves s and e to indices within the cut copy; from here on they no longer refer to the input.
  TrimToValidContext(copy, s, e);
  if (s == 0 && e == static_cast<int32_t>(copy.size()) - 1) return ResampleSpline(copy, points, startSlope, endSlope, output);
  output.resize(static_cast<size_t>(points), kMissing);
  // With s as origin the segment starts at position 0 and the context before it has negative
  // positions. For s = 20, e = 60 and 101 points the step is 0.4.
  MissingAwareSpline spline(copy, static_cast<float>(s), startSlope, endSlope, 0.0f);
  if (!spline.Usable()) {
    output.clear();
    return 0;
  }
  const float step = static_cast<float>(e - s) / static_cast<float>(points - 1);
  for (int32_t k = 0; k < points; ++k) output[static_cast<size_t>(k)] = spline.At(static_cast<float>(k) * step);
  return points;
}

bool TrimToValidContext(std::vector<float>& series, int32_t& s, int32_t& e) {
  if (series.empty()) return false;
  auto n = static_cast<int32_t>(series.size());
  s = std::max(s, 0);
  e = std::min(e, n - 1);
  int32_t c = 0;
  int32_t run = 0;
  // Starts up to 9 samples inside the segment, so that a gap reaching across its start is counted
  // in full. With s = 50 and samples 30 to 40 missing, the run reaches 11 at index 30 and c stays
  // 41; the cut then makes s = 9.
  for (int32_t i = std::min(s + 9, n - 1); i >= 0; --i) {
    if (series[static_cast<size_t>(i)] == kMissing) {
      if (++run > 10) break;
    } else {
      run = 0;
      c = i;
    }
  }
  if (c < s) {
    series.erase(series.begin(), series.begin() + c);
    s -= c;
    e -= c;
  } else {
    series.erase(series.begin(), series.begin() + s);
    e -= s;
    s = 0;
  }
  n = static_cast<int32_t>(series.size());
  int32_t f = e - 10;
  if (e >= 10) {
    run = 0;
    for (int32_t i = e - 10; i < n; ++i) {
      if (series[static_cast<size_t>(i)] == kMissing) {
        if (++run > 10) break;
      } else {
        run = 0;
        f = i;
      }
    }
  }
  if (!(f > e) && e + 1 < n) series.erase(series.begin() + e + 1, series.end());
  return true;
}

// The argument order differs from ReplaceAllRescan, which takes the text last.
int32_t ReplaceAllFromStart(std::string& text, const std::string& searched, const std::string& replacement) {
  return ReplaceAllRescan(searched, replacement, text);
}
