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

// How the sums over evenly spaced samples are made: each harmonic's sum by a second-order
// recurrence (k harmonics of n samples cost about k n), or all of them at once by a transform of
// any length (the chirp z-transform through Bluestein's convolution, about 3 m log m for the power
// of two m >= 2 n), whichever costs less; the two named ones are for tests.
enum class FourierSums { Automatic, Recurrences, Transform };

// Whether times[j] is j * step for every j, to within a tenth of the step (a series read from
// consecutive frames), and that step.
bool EvenlySpacedTimes(const std::vector<float>& times, double& step);

// FourierCoefficients for values sampled every `step` seconds from 0 (times j * step), computed in
// double precision.
bool FourierCoefficientsEvenlySpaced(std::vector<float>& sineOut, std::vector<float>& cosineOut, float f0,
                                     float highest, int k, const std::vector<float>& values, double step,
                                     FourierSums method = FourierSums::Automatic);

// Value of the series at t (t >= 0); -999999 for t < 0 or coefficient arrays shorter than k.
float FourierSeriesValue(const std::vector<float>& b, int k, float f0, float t, const std::vector<float>& a);

// The series sampled at rate from start to end (inclusive) into out: as many samples as times
// start, start + 1/rate, ... (summed in single precision) stay within end, each at start + j / rate;
// a time below 0 gives -999999.
bool FourierSeriesSignal(int k, float f0, float rate, float start, float end, const std::vector<float>& b,
                         const std::vector<float>& a, std::vector<float>& out,
                         FourierSums method = FourierSums::Automatic);
