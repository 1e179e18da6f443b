/*
 * Filters and reshapes float series, some of which mark gaps with kMissing.
 * ButterworthLowPassSegments splits a series at its gaps and sends each long enough run through
 * FilterRun, which pads it and filters it in both directions so that the phase lag cancels. The
 * remaining functions are independent steps: padding, a single forward pass, trimming, and an
 * energy measure.
 */
#include "numerics/filter_kernels.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "numerics/filter_design.h"
#include "numerics/missing_value.h"

namespace {

using kw::numerics::kMissing;
constexpr int kReflections = 10;
constexpr int kMinimumRun = 4;

// Filters one run in place: detrend, pad, forward and backward pass, restore the trend.
void FilterRun(const SecondOrderCoefficients& c, int padding, const float* x, float* y, int length) {
  // A run of n samples has n - 1 mirror partners per end, so a run of 4 reflects 3. The caller's
  // minimum run length also keeps the slope's divisor above zero.
  const int reflect = std::min(kReflections, length - 1);
  const int pad = std::max(reflect, padding);
  const double first = x[0], last = x[length - 1];
  const double slope = (last - first) / (length - 1);
  auto trend = [&](int j) { return first + j * slope; };

  std::vector<double> d(static_cast<std::size_t>(length + 2 * pad));
  // Points at the first real sample, so indices from -pad to length - 1 + pad are valid.
  double* data = d.data() + pad;
  for (int j = 0; j < length; ++j) data[j] = x[j] - trend(j);
  for (int k = 1; k <= reflect; ++k) {
    // Point reflection about the end sample continues both value and slope: with data[0] = 0 and
    // data[1] = 3, data[-1] is -3.
    data[-k] = 2.0 * data[0] - data[k];
    data[length - 1 + k] = 2.0 * data[length - 1] - data[length - 1 - k];
  }
  // Padding beyond the reflected part repeats the outermost reflected value.
  for (int k = reflect + 1; k <= pad; ++k) {
    data[-k] = data[-reflect];
    data[length - 1 + k] = data[length - 1 + reflect];
  }

  std::vector<double> f;
  RunSecondOrderRecursion(c, d, f);
  std::reverse(f.begin(), f.end());
  // Writes back into d, whose size is unchanged, so its storage stays put and data remains valid
  // for the read below.
  RunSecondOrderRecursion(c, f, d);
  std::reverse(d.begin(), d.end());
  for (int j = 0; j < length; ++j) y[j] = static_cast<float>(data[j] + trend(j));
}

}  // namespace

int ButterworthLowPassSegments(float fc, float fs, int padding, const std::vector<float>& in,
                               std::vector<float>& out) {
  SecondOrderCoefficients c;
  if (!DesignSecondOrderFilterWithCorrection(PassCorrectionFactor(1, kFilterKindButterworth),
                                             kFilterKindButterworth, fs, kFilterModeLowPass, fc, c))
    return 1;
  const int n = static_cast<int>(in.size());
  // Starts as all missing, so gaps and runs under four samples come out as kMissing. Collecting
  // here also lets in and out be the same vector.
  std::vector<float> result(in.size(), kMissing);
  bool anyValid = false, anyFiltered = false;
  for (int start = 0; start < n;) {
    if (in[static_cast<std::size_t>(start)] == kMissing) {
      ++start;
      continue;
    }
    int end = start;
    while (end < n && in[static_cast<std::size_t>(end)] != kMissing) ++end;
    anyValid = true;
    if (end - start >= kMinimumRun) {
      FilterRun(c, padding, in.data() + start, result.data() + start, end - start);
      anyFiltered = true;
    }
    start = end;
  }
  out = std::move(result);
  if (anyFiltered) return 0;
  // 0 means at least one run was filtered, -1 that samples exist but their runs are all too short,
  // and 1 that there are no samples or the design was refused.
  return anyValid ? -1 : 1;
}

bool PadByReflection(std::vector<float>& series, int reflect, int padding) {
  const int n = static_cast<int>(series.size());
  reflect = std::max(reflect, 0);
  padding = std::max(padding, 0);
  if (n == 0) return true;
  // Mirror indices beyond the data are clamped to its ends.
  auto at = [&](int i) { return series[static_cast<std::size_t>(std::clamp(i, 0, n - 1))]; };
  // Built beside the series and swapped in; the series' old storage serves the next call.
  thread_local std::vector<float> padded;
  padded.clear();
  padded.reserve(static_cast<std::size_t>(n + 2 * std::max(reflect, padding)));
  // Series 1, 2, 4 with reflect = 2 becomes -2, 0, 1, 2, 4, 6, 7. A padding of 3 then adds one
  // more -2 and 7, so each side grows by the larger of the two counts.
  for (int k = 0; k < reflect; ++k) padded.push_back(2.0f * series[0] - at(reflect - k));
  padded.insert(padded.end(), series.begin(), series.end());
  for (int k = 0; k < reflect; ++k)
    padded.push_back(2.0f * series[static_cast<std::size_t>(n - 1)] - at(n - 2 - k));
  if (padding > reflect) {
    const float front = padded.front(), back = padded.back();
    padded.insert(padded.begin(), static_cast<std::size_t>(padding - reflect), front);
    padded.insert(padded.end(), static_cast<std::size_t>(padding - reflect), back);
  }
  series.swap(padded);
  return true;
}

bool OnePassLowPass(float fc, float fs, const std::vector<float>& in, std::vector<float>& out) {
  SecondOrderCoefficients c;
  if (!(fc < fs / 2.0f) ||
      !DesignSecondOrderFilterWithCorrection(1.0, kFilterKindButterworth, fs, kFilterModeLowPass, fc, c))
    return false;
  // Kept per thread, so that filtering many runs does not allocate for each.
  thread_local std::vector<double> x, y;
  // The input is copied to double before out is written, so both may be the same vector. Gaps are
  // not looked for: kMissing would be filtered like a sample.
  x.assign(in.begin(), in.end());
  RunSecondOrderRecursion(c, x, y);
  out.assign(y.begin(), y.end());
  return true;
}

bool TrimBothEnds(int count, std::vector<float>& series, int minimum) {
  // The larger of count and minimum is cut from each end: 10 samples with 2 and 3 leave 4, while a
  // cut of 5 empties the series.
  const std::size_t c = static_cast<std::size_t>(std::max({count, minimum, 0}));
  if (2 * c >= series.size()) {
    series.clear();
    return true;
  }
  series.erase(series.end() - static_cast<std::ptrdiff_t>(c), series.end());
  series.erase(series.begin(), series.begin() + static_cast<std::ptrdiff_t>(c));
  return true;
}

bool TeagerKaiserEnergy(std::vector<float>& out, const std::vector<float>& in) {
  if (&out == &in) {
    // The pointer overload needs separate buffers: in place, in[i - 1] would already hold a
    // result.
    const std::vector<float> copy = in;
    return TeagerKaiserEnergy(out, copy);
  }
  out.resize(in.size());  // keeps the output's storage
  TeagerKaiserEnergy(out.data(), in.data(), in.size());
  return true;
}

void TeagerKaiserEnergy(float* __restrict out, const float* __restrict in, std::size_t n) {
  if (n < 3) {
    std::fill(out, out + n, kMissing);
    return;
  }
  // The end samples lack a neighbour on one side. For 1, 3, 4 the middle value is 9 - 4 = 5.
  out[0] = out[n - 1] = kMissing;
  for (std::size_t i = 1; i + 1 < n; ++i) out[i] = in[i] * in[i] - in[i - 1] * in[i + 1];
}
