#pragma once

// Fourier transform of real series through a complex transform of half the length (split real and
// imaginary arrays, radix 2), in single precision. The twiddles are computed in double and kept per
// thread for the last length used. The kernels run on the vector path chosen for SimdKernel::RealFft
// (core/simd_level.h).

namespace kw::numerics {

// X[k] = sum_j x[j] exp(-2 pi i j k / n) for k = 0 .. n/2 into re and im (n/2 + 1 values each).
// n is a power of two, at least 4.
void RealFftForward(const float* x, int n, float* re, float* im);

// The real series of the half spectrum re, im (n/2 + 1 values; the imaginary parts of bins 0 and n/2
// are ignored): x[j] = (1/n) sum_k X[k] exp(2 pi i j k / n) over the whole Hermitian spectrum.
void RealFftInverse(const float* re, const float* im, int n, float* x);

// Transforms x (n values) forwards, zeroes the bins from firstBin on (lowPass) or below it (otherwise),
// together with their conjugate mirrors, and transforms back, in place.
void RealFftBandFilter(float* x, int n, int firstBin, bool lowPass);

}  // namespace kw::numerics
