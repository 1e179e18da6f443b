/*
 * Computes means, variances, extremes, sorts and medians over float samples, flat arrays and
 * tables. The extreme functions all end in one strided scan, which is given a starting value, a
 * comparison and an optional key window. The sorts share one heap sort that sees its data only
 * through index callbacks, so the same code orders a plain array or whole table columns. Nothing
 * here keeps state between calls; results go to return values, reference arguments or the caller's
 * own buffers.
 */
#include "numerics/statistics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "numerics/missing_value.h"

namespace {

using kw::numerics::kMissing;
constexpr float kMaxStart = -1e9f;
constexpr float kMinStart = 1e9f;
constexpr float kWindowTolerance = 0.05f;

// The marker is compared exactly, so a value merely close to it still counts as a sample.
bool Qualifies(float v) {
  return v != kMissing && !std::isnan(v);
}

// Each bound is relaxed by 5% of its own value: low 10 and high 20 accept keys from 9.5 to 21. A
// not-a-number key fails both comparisons and is left out.
bool InWindow(float key, float low, float high) {
  return key <= high + high * kWindowTolerance && key >= low - low * kWindowTolerance;
}

// Max-heap sort over indices 0..n-1 through two callbacks, so that columns of a table can be sorted.
template <typename Less, typename Swap>
void HeapSortIndices(int n, Less less, Swap swap) {
  if (n < 2) return;
  // Moves element i down until neither child is larger. Only indices below size belong to the
  // heap, so the sorted tail is left untouched.
  auto siftDown = [&](int i, int size) {
    for (;;) {
      const int left = 2 * i + 1;
      if (left >= size) return;
      int child = left;
      if (left + 1 < size && less(left, left + 1)) child = left + 1;
      if (!less(i, child)) return;
      swap(i, child);
      i = child;
    }
  };
  // Leaves have no children to compare with, so building the heap starts at the last parent, n / 2
  // - 1, and works back to the root.
  for (int i = n / 2 - 1; i >= 0; --i) siftDown(i, n);
  for (int last = n - 1; last >= 2; --last) {
    swap(0, last);
    siftDown(0, last);
  }
  // The loop stops with a heap of two, whose larger element is at index 0. For 3, 1, 2 the loop
  // leaves 2, 1, 3 and this swap gives 1, 2, 3. With n = 2 the loop does not run and this step
  // alone finishes the sort.
  if (less(1, 0)) swap(0, 1);
}

template <typename T>
void HeapSortArray(T* values, int n) {
  HeapSortIndices(
      n, [values](int a, int b) { return values[a] < values[b]; },
      [values](int a, int b) { std::swap(values[a], values[b]); });
}

// Keys are read only when windowed is true, which is why the unwindowed callers can pass a null
// pointer. The result never falls on the wrong side of start: a maximum over samples all below
// -1e9 still gives -1e9.
template <typename Better>
float StridedExtreme(int n, const float* keys, int keyStride, const float* values, int valueStride, float low,
                     float high, bool windowed, float start, Better better) {
  float result = start;
  for (int i = 0; i < n; ++i) {
    const float v = values[static_cast<long>(i) * valueStride];
    if (!Qualifies(v)) continue;
    if (windowed && !InWindow(keys[static_cast<long>(i) * keyStride], low, high)) continue;
    if (better(v, result)) result = v;
  }
  return result;
}

bool Greater(float a, float b) {
  return a > b;
}
bool Smaller(float a, float b) {
  return a < b;
}

}  // namespace

// Takes two passes, because the squared deviations need the finished mean. For 1, 2, 3, 4 the mean
// is 2.5, the squares add up to 5 and the variance is 5 / 4 = 1.25.
void MeanAndVariance(float& variance, const float* values, int n, float& mean) {
  if (n <= 0) {
    mean = variance = 0.0f;
    return;
  }
  // Sums in double: a long series about a large offset loses whole units in float.
  double sum = 0.0;
  for (int i = 0; i < n; ++i) sum += values[i];
  const double m = sum / n;
  double squares = 0.0;
  for (int i = 0; i < n; ++i) squares += (m - values[i]) * (m - values[i]);
  mean = static_cast<float>(m);
  variance = static_cast<float>(squares / n);
}

// Only the marker is filtered out; a not-a-number sample enters the sum and makes the mean
// not-a-number.
float MeanOfValid(const std::vector<float>& values) {
  double sum = 0.0;
  int64_t count = 0;
  for (float v : values) {
    if (v == kMissing) continue;
    sum += v;
    ++count;
  }
  return count == 0 ? kMissing : static_cast<float>(sum / static_cast<double>(count));
}

float SumOfSquaresOfValid(const std::vector<float>& values) {
  if (values.empty()) return kMissing;
  double sum = 0.0;
  for (float v : values)
    if (v != kMissing) sum += static_cast<double>(v) * v;
  return static_cast<float>(sum);
}

float SumOfAbsOfValid(const std::vector<float>& values) {
  if (values.empty()) return kMissing;
  double sum = 0.0;
  for (float v : values)
    if (v != kMissing) sum += std::fabs(v);
  return static_cast<float>(sum);
}

float MaxOfValid(const std::vector<float>& values) {
  if (values.empty()) return kMissing;
  return MaxOfStrided(static_cast<int>(values.size()), values.data(), 1);
}

float MinOfValid(const std::vector<float>& values) {
  return MinOfStrided(static_cast<int>(values.size()), values.data(), 1);
}

float MaxOfStrided(int n, const float* base, int stride) {
  return StridedExtreme(n, nullptr, 0, base, stride, 0, 0, false, kMaxStart, Greater);
}

float MinOfStrided(int n, const float* base, int stride) {
  return StridedExtreme(n, nullptr, 0, base, stride, 0, 0, false, kMinStart, Smaller);
}

float MaxOfStridedInWindow(int n, const float* keys, int keyStride, const float* values, int valueStride,
                           float low, float high) {
  return StridedExtreme(n, keys, keyStride, values, valueStride, low, high, true, kMaxStart, Greater);
}

float MinOfStridedInWindow(int n, const float* keys, int keyStride, const float* values, int valueStride,
                           float low, float high) {
  return StridedExtreme(n, keys, keyStride, values, valueStride, low, high, true, kMinStart, Smaller);
}

float MaxOfRows(std::vector<float>& scratch, const FloatTable& table) {
  scratch.clear();
  // An empty row contributes the missing marker, which the final scan skips, so it cannot pass for
  // a real maximum.
  for (const auto& row : table) scratch.push_back(MaxOfValid(row));
  return MaxOfValid(scratch);
}

float MinOfRows(std::vector<float>& scratch, const FloatTable& table) {
  scratch.clear();
  for (const auto& row : table) scratch.push_back(MinOfValid(row));
  return MinOfValid(scratch);
}

void HeapSortInts(int* values, int n) {
  HeapSortArray(values, n);
}

void SortIntVector(std::vector<int>& values) {
  if (values.size() < 2) return;
  std::vector<int> copy = values;
  HeapSortInts(copy.data(), static_cast<int>(copy.size()));
  values = copy;
}

// Equal values that are not adjacent survive: 1, 1, 2, 1 becomes 1, 2, 1. Sort first to obtain
// distinct values.
void UniqueIntVector(std::vector<int>& values) {
  if (values.size() < 2) return;
  values.erase(std::unique(values.begin(), values.end()), values.end());
}

void HeapSortFloats(float* values, int n) {
  HeapSortArray(values, n);
}

void SwapColumns(FloatTable& table, int a, int b) {
  // Both indices are tested because the max below would hide a single negative one.
  if (a < 0 || b < 0) return;
  for (auto& row : table) {
    if (static_cast<size_t>(std::max(a, b)) < row.size()) std::swap(row[a], row[b]);
  }
}

// The first row sets the number of columns, and the key row must be at least that long. Columns
// with equal keys may change their relative order, as heap sort is not stable.
void SortColumnsByRow(int keyRow, FloatTable& table) {
  if (table.empty() || keyRow < 0 || static_cast<size_t>(keyRow) >= table.size()) return;
  const int columns = static_cast<int>(table[0].size());
  if (columns < 2 || table[keyRow].size() < static_cast<size_t>(columns)) return;
  // This must stay a reference: each swap also moves the keys, and the next comparison has to see
  // them in their new places.
  const std::vector<float>& key = table[keyRow];
  HeapSortIndices(
      columns, [&key](int a, int b) { return key[a] < key[b]; },
      [&table](int a, int b) { SwapColumns(table, a, b); });
}

float SelectMedian(float* values, int n) {
  if (n <= 0) return kMissing;
  // Not-a-number orders after every number, so the ordering stays strict and weak.
  auto less = [](float a, float b) { return a < b || (!std::isnan(a) && std::isnan(b)); };
  // For even n this is the lower middle: n = 4 gives index 1. For 4, 1, 3, 2 the selection puts 2
  // there and the smallest element after it is 3, so the median is 2.5.
  const int k = (n - 1) / 2;
  std::nth_element(values, values + k, values + n, less);
  if (n % 2 == 1) return values[k];
  const float upper = *std::min_element(values + k + 1, values + n, less);
  return static_cast<float>((static_cast<double>(values[k]) + upper) / 2.0);
}

float MedianOfValid(std::vector<float> values) {
  std::vector<float> valid;
  valid.reserve(values.size());
  for (float v : values)
    if (v != kMissing) valid.push_back(v);
  // The unfiltered copy is no longer needed, so its memory is offered back before the selection.
  values.clear();
  values.shrink_to_fit();
  if (valid.empty()) return kMissing;
  return SelectMedian(valid.data(), static_cast<int>(valid.size()));
}
