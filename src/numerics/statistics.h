// Sample statistics, extremes, heap sorts and the median of float samples.
//
// -999999 marks a missing sample and is skipped where stated. The extreme searches skip missing and
// not-a-number values and return their starting values (-1e9 for a maximum, 1e9 for a minimum) when
// nothing qualifies.
#pragma once

#include <vector>

using FloatTable = std::vector<std::vector<float>>;

// Population mean and variance (no missing-value test); both 0 for n <= 0.
void MeanAndVariance(float& variance, const float* values, int n, float& mean);

// Over the elements other than -999999; -999999 for an empty vector.
float MeanOfValid(const std::vector<float>& values);          // -999999 also when none is valid
float SumOfSquaresOfValid(const std::vector<float>& values);  // 0 when none is valid
float SumOfAbsOfValid(const std::vector<float>& values);      // 0 when none is valid
float MaxOfValid(const std::vector<float>& values);           // -1e9 when none qualifies
float MinOfValid(const std::vector<float>& values);           // 1e9 for an empty vector too

// n elements base[0], base[stride], base[2 * stride], ...
float MaxOfStrided(int n, const float* base, int stride);
float MinOfStrided(int n, const float* base, int stride);
// Only elements whose key k lies in [low - 0.05 * low, high + 0.05 * high] count.
float MaxOfStridedInWindow(int n, const float* keys, int keyStride, const float* values, int valueStride,
                           float low, float high);
float MinOfStridedInWindow(int n, const float* keys, int keyStride, const float* values, int valueStride,
                           float low, float high);
// Fills scratch with the extreme of every row and returns the extreme of those.
float MaxOfRows(std::vector<float>& scratch, const FloatTable& table);
float MinOfRows(std::vector<float>& scratch, const FloatTable& table);

void HeapSortInts(int* values, int n);
void SortIntVector(std::vector<int>& values);
// Collapses runs of equal neighbours to their first element.
void UniqueIntVector(std::vector<int>& values);
void HeapSortFloats(float* values, int n);
// Swaps elements a and b in every row (rows too short for either are left alone).
void SwapColumns(FloatTable& table, int a, int b);
// Reorders the columns of the table so that row keyRow is ascending.
void SortColumnsByRow(int keyRow, FloatTable& table);

// Median of the elements other than -999999; -999999 for an empty vector or when none is valid.
float MedianOfValid(std::vector<float> values);
// Median of n floats (reordered): the middle value, or the mean of the two middle values for even n.
// -999999 for n <= 0.
float SelectMedian(float* values, int n);
