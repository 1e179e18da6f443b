#pragma once

#include <vector>

// Radix-2 FFT of n points (n a power of two, n >= 2). imagIn may be null (zeros). The outputs are
// resized to n. Returns false, writing nothing, for a bad n, an absent array or inputs shorter than n.
bool FFT(const std::vector<float>* realIn, int n, bool inverse, const std::vector<float>* imagIn,
         std::vector<float>* realOut, std::vector<float>* imagOut);

// Fourier-series coefficients of values sampled at times: A[i] (cosine) and B[i] (sine) for the
// frequencies i * f0, i < k; frequencies above highest get 0. A[0] is twice the mean.
bool FourierCoefficients(std::vector<float>& sineOut, std::vector<float>& cosineOut, float f0, float highest,
                         int k, const std::vector<float>& values, const std::vector<float>& times);

// Value of the series at t (t >= 0); -999999 for t < 0 or coefficient arrays shorter than k.
float FourierSeriesValue(const std::vector<float>& b, int k, float f0, float t, const std::vector<float>& a);

// The series sampled at rate from start to end (inclusive) into out.
bool FourierSeriesSignal(int k, float f0, float rate, float start, float end, const std::vector<float>& b,
                         const std::vector<float>& a, std::vector<float>& out);
