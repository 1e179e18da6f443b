/*
 * Computes means and sample standard deviations that skip values marked as missing, across
 * parallel series or within one list, and looks up critical F values. Sums run in double and are
 * rounded to float on output. A result without enough valid values is itself the missing mark, so
 * callers must test for it. Each standard deviation first runs the matching mean.
 */
#include "numerics/series_statistics.h"

#include <cmath>
#include <cstdint>

#include "numerics/missing_value.h"

namespace {

using kw::numerics::kMissing;

constexpr float kF1[30] = {161.0f, 18.5f, 10.1f, 7.71f, 6.61f, 5.99f, 5.59f, 5.32f, 5.12f, 4.96f,
                           4.84f,  4.75f, 4.67f, 4.60f, 4.54f, 4.49f, 4.45f, 4.41f, 4.38f, 4.35f,
                           4.32f,  4.30f, 4.28f, 4.26f, 4.24f, 4.23f, 4.21f, 4.20f, 4.18f, 4.17f};
constexpr float kF2[30] = {199.0f, 19.0f, 9.55f, 6.94f, 5.79f, 5.14f, 4.74f, 4.46f, 4.26f, 4.10f,
                           3.98f,  3.89f, 3.81f, 3.74f, 3.68f, 3.63f, 3.59f, 3.55f, 3.52f, 3.49f,
                           3.47f,  3.44f, 3.42f, 3.40f, 3.39f, 3.37f, 3.35f, 3.34f, 3.33f, 3.32f};
constexpr float kF1Beyond[4] = {4.08f, 4.00f, 3.92f, 3.84f};
constexpr float kF2Beyond[4] = {3.23f, 3.15f, 3.07f, 3.00f};

}  // namespace

bool SeriesMean(const std::vector<std::vector<float>>& series, std::vector<float>& out) {
  if (series.empty()) return false;
  const std::size_t length = series.front().size();
  for (const auto& s : series)
    if (s.size() != length) return false;
  out.resize(length);
  for (std::size_t i = 0; i < length; ++i) {
    double sum = 0.0;
    int count = 0;
    for (const auto& s : series)
      if (s[i] != kMissing) {
        sum += s[i];
        ++count;
      }
    // The divisor is counted per sample: 2, missing, 4 gives 6 / 2 = 3.
    out[i] = count > 0 ? static_cast<float>(sum / count) : kMissing;
  }
  return true;
}

bool SeriesStdDev(const std::vector<std::vector<float>>& series, std::vector<float>& out) {
  std::vector<float> mean;
  // SeriesMean also checks the input. When it fails, out keeps its old content, whereas a single
  // series empties it below.
  if (!SeriesMean(series, mean)) return false;
  if (series.size() == 1) {
    out.clear();
    return false;
  }
  out.resize(mean.size());
  for (std::size_t i = 0; i < mean.size(); ++i) {
    double sum = 0.0;
    int count = 0;
    if (mean[i] != kMissing)
      for (const auto& s : series)
        if (s[i] != kMissing) {
          // Deviations are from the mean already rounded to float; ValueListStdDev keeps its mean
          // in double.
          const double d = static_cast<double>(s[i]) - mean[i];
          sum += d * d;
          ++count;
        }
    // 1, 3 and a missing value give mean 2, squares summing to 2 and divisor 1, so 1.414. A lone
    // valid value has no spread and gives the missing mark.
    out[i] = count > 1 ? static_cast<float>(std::sqrt(sum / (count - 1))) : kMissing;
  }
  return true;
}

namespace {
// The mean of the values other than the missing mark, summed in double; false when there are none.
bool DoubleMeanOfValid(const std::vector<float>& values, double& mean, int64_t& count) {
  double sum = 0.0;
  count = 0;
  for (float v : values)
    if (v != kMissing) {
      sum += v;
      ++count;
    }
  if (count == 0) return false;
  mean = sum / static_cast<double>(count);
  return true;
}
}  // namespace

float ValueListMean(const std::vector<float>& values) {
  double mean = 0.0;
  int64_t count = 0;
  return DoubleMeanOfValid(values, mean, count) ? static_cast<float>(mean) : kMissing;
}

float ValueListStdDev(const std::vector<float>& values) {
  double mean = 0.0;
  int64_t count = 0;
  // The call on the left fills count, so it must stay ahead of the count test.
  if (!DoubleMeanOfValid(values, mean, count) || count < 2) return kMissing;
  double sum = 0.0;
  for (float v : values)
    if (v != kMissing) sum += (v - mean) * (v - mean);
  return static_cast<float>(std::sqrt(sum / static_cast<double>(count - 1)));
}

float FCriticalValue(int nu, int d, float alpha) {
  if (std::fabs(alpha - 0.05f) > 1e-6f || nu < 1 || (d != 1 && d != 2)) return kMissing;
  const float* table = d == 1 ? kF1 : kF2;
  const float* beyond = d == 1 ? kF1Beyond : kF2Beyond;
  // Tables start at nu = 1, so nu = 10 with d = 1 reads kF1[9] = 4.96. Past 30 the values go in
  // steps without interpolation: nu = 50 gives 4.00.
  if (nu <= 30) return table[nu - 1];
  if (nu < 40) return beyond[0];
  if (nu < 60) return beyond[1];
  if (nu < 120) return beyond[2];
  return beyond[3];
}
