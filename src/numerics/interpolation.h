// Rounding, least-squares polynomial fit, resampling and cubic-spline interpolation on float series.
// -999999 marks a missing sample where stated.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// Halves round away from zero; values beyond the int32 range saturate and not-a-number gives 0.
int32_t RoundHalfAway(float x);
int32_t RoundHalfAwayD(double x);

void ReverseFloats(float* values, int n);

// Least-squares coefficients (coefficient k multiplies x^k) of a polynomial of degree 0..99; the
// coefficients are left as they were when the normal equations are singular.
void FitPolynomial(int16_t degree, int32_t n, const float* x, const float* y, float* coefficients);

// Solves the (m + 1) x (m + 1) system rows * solution = rhs by scaled Gaussian elimination; the
// solution is left as it was on failure.
void SolvePolynomialSystem(float* solution, int16_t m, const float* const* rows, const float* rhs);

// Up-samples by linear interpolation (factor >= 1). An interval touching a missing sample gives
// missing samples. False for an empty input or a factor below 1.
bool ResampleByFactor(const std::vector<float>& input, float factor, std::vector<float>& output);

// Second derivatives of the interpolating cubic spline; a slope above 9.9e29 gives a natural end.
void SplineSecondDerivatives(const float* y, const float* x, int n, float firstSlope, float lastSlope,
                             float* y2);

// Spline value at `value`; -999999 for a zero-width interval (or fewer than two points).
float SplineInterpolate(int n, const float* y2, const float* x, const float* y, float value);

// Value of up to four leading hexadecimal digits; 0 when the text starts with none.
int32_t ParseHex4(std::string_view text);
