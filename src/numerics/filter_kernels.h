#pragma once

#include <cstddef>
#include <vector>

// Zero-lag second-order Butterworth low-pass (one forward and one backward pass) over every run of
// valid samples (!= -999999). Each run of at least four samples is detrended by the line through its
// end samples, padded with min(10, L - 1) reflected samples and up to `padding` copies of the outer
// one on each side, filtered and written back with the trend restored; every other output sample is
// -999999. Returns 0 when a run was filtered, -1 when no run was long enough, 1 when the cut-off is
// refused (fc > 0.98 * cf * fs / 2) or no sample is valid.
int ButterworthLowPassSegments(float fc, float fs, int padding, const std::vector<float>& in,
                               std::vector<float>& out);

// Adds max(r, p) samples at each end: r reflected through the end sample, then copies of the outermost.
bool PadByReflection(std::vector<float>& series, int reflect, int padding);

// One forward pass of a second-order Butterworth low-pass at the cut-off fc (no pass correction).
// False when fc >= fs / 2 or the design refuses it.
bool OnePassLowPass(float fc, float fs, const std::vector<float>& in, std::vector<float>& out);

// Removes max(c, m) samples from each end (everything when the series is shorter than twice that).
bool TrimBothEnds(int count, std::vector<float>& series, int minimum);

// Teager-Kaiser energy x[i]^2 - x[i-1] x[i+1]; the two end samples are -999999.
bool TeagerKaiserEnergy(std::vector<float>& out, const std::vector<float>& in);
// The same over n samples into n places that do not overlap them.
void TeagerKaiserEnergy(float* out, const float* in, std::size_t n);
