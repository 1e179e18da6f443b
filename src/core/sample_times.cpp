#include "core/sample_times.h"

#include <cmath>

namespace kw::core {

int WrittenDecimals(std::string_view cell) {
  const size_t mark = cell.find_last_of(".,");
  if (mark == std::string_view::npos) return 0;
  int decimals = 0;
  for (size_t i = mark + 1; i < cell.size() && cell[i] >= '0' && cell[i] <= '9'; ++i) ++decimals;
  return decimals;
}

double RateOfWrittenTimes(double first, double last, size_t intervals, int decimals) {
  const double span = last - first;
  if (intervals == 0 || !std::isfinite(span) || !(span > 0.0)) return -1.0;
  const double rate = static_cast<double>(intervals) / span;
  // Each time is off by at most half its last decimal, and by a float's rounding three times (the
  // time computed, written from and read into a float).
  const auto error = [&](double t) { return 0.5 * std::pow(10.0, -decimals) + 3.0 * std::ldexp(std::fabs(t), -24); };
  const double tolerance = rate * (error(first) + error(last)) / span;
  for (int k = 0; k <= 9; ++k) {
    const double scale = std::pow(10.0, k);
    const double candidate = std::round(rate * scale) / scale;
    if (std::fabs(candidate - rate) <= tolerance) return candidate;
  }
  return rate;
}

}  // namespace kw::core
