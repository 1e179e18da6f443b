#pragma once

#include <vector>

// Sample-by-sample mean of equally long series, skipping -999999; false (out untouched) when there
// is no series or the lengths differ.
bool SeriesMean(const std::vector<std::vector<float>>& series, std::vector<float>& out);
// Sample-by-sample standard deviation (divisor k - 1); false with an empty output for one series.
bool SeriesStdDev(const std::vector<std::vector<float>>& series, std::vector<float>& out);

float ValueListMean(const std::vector<float>& values);
float ValueListStdDev(const std::vector<float>& values);

// Upper 5 % critical value of F(d, nu) for d = 1 or 2; -999999 otherwise.
float FCriticalValue(int nu, int d, float alpha);
