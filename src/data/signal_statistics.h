// Count, sum, mean, sample standard deviation, minimum, maximum and median of one series;
// the missing-value marker −999999 is never counted.
#pragma once

#include <cstdint>
#include <vector>

struct SignalStatistics {
  SignalStatistics() { Reset(); }

  void Reset();
  void AddValue(double value);
  // Fills the mean and, from two values on, the standard deviation (divisor count − 1).
  void Compute();
  // The middle element of the sorted values (the upper one of an even count above 2).
  float GetMedian() const;

  std::vector<double> values;
  double sum;
  double mean;
  double standardDeviation;
  double minimum;
  double maximum;
  int32_t count;
};
