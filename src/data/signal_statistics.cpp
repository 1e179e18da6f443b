/*
 * Collects the values of a series, keeping sum and extremes current, and derives the other figures
 * from the kept values. Compute must follow the last AddValue, because the mean and deviation are
 * not updated by adding; the median needs no such call.
 */
#include "data/signal_statistics.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kMissingValue = -999999.0;
}

void SignalStatistics::Reset() {
  values.clear();
  sum = mean = standardDeviation = minimum = maximum = kMissingValue;
  count = 0;
}

void SignalStatistics::AddValue(double value) {
  if (value == kMissingValue) return;
  // The first value replaces the marker left by Reset, which would otherwise be added into the
  // sum.
  sum = count == 0 ? value : sum + value;
  if (count == 0 || value < minimum) minimum = value;
  if (count == 0 || value > maximum) maximum = value;
  values.push_back(value);
  ++count;
}

void SignalStatistics::Compute() {
  if (count == 0) return;
  mean = sum / count;
  double squares = 0.0;
  for (double v : values) squares += (mean - v) * (mean - v);
  // A single value leaves the deviation at the marker, since the divisor would be 0.
  if (count > 1) standardDeviation = std::sqrt(squares / (count - 1));
}

float SignalStatistics::GetMedian() const {
  if (count <= 0 || values.empty()) return static_cast<float>(kMissingValue);
  if (count == 1) return static_cast<float>(values[0]);
  if (count == 2 && values.size() >= 2) {
    if (values[0] == kMissingValue || values[1] == kMissingValue) return static_cast<float>(kMissingValue);
    return static_cast<float>((values[0] + values[1]) / 2.0);
  }
  std::vector<float> sorted(values.begin(), values.end());
  std::sort(sorted.begin(), sorted.end());
  // For 4, 1, 3, 2 the index is 4 / 2 = 2, which picks 3 from 1, 2, 3, 4.
  const size_t middle = std::min(static_cast<size_t>(count) / 2, sorted.size() - 1);
  return sorted[middle];
}
