#pragma once

// Zero-lag second-order recursive filtering of runs of valid samples: the run is detrended (low-pass),
// extended at both ends by reflection, filtered forwards and backwards, and written back.

#include <cstddef>
#include <span>

#include "numerics/filter_design.h"

namespace kw::data {

struct ZeroLagSettings {
  ::SecondOrderCoefficients coefficients;  // y[i] = a0 x[i] + a1 x[i-1] + a2 x[i-2] + b1 y[i-1] + b2 y[i-2]
  int reflected = 6;                       // points reflected at each end (>= 0)
  int bufferSize = 6;                      // total points added at each end
  int passes = 1;                          // forward-and-backward runs over the extended buffer
  bool removeTrend = true;                 // low-pass: filter the run without the line through its end points
};

// One run of `length` samples read from source[0], source[stride], ... and written to target with the
// same stride. Source and target may be the same memory.
struct StridedRun {
  const float* source = nullptr;
  float* target = nullptr;
  std::ptrdiff_t stride = 1;
  int length = 0;
};

// Filters every run (each of at least 4 samples) with the same settings. Runs of equal length are
// filtered side by side, so a batch of many runs costs much less than filtering them one by one.
void ZeroLagFilterRuns(std::span<const StridedRun> runs, const ZeroLagSettings& settings);

// As ZeroLagFilterRuns, for runs not yet looked at for missing samples (kMissing): a run holding one is
// left unwritten and flagged in `missing` (one flag a run, 1 or 0; a run of fewer than 4 samples is
// neither filtered nor flagged), for the caller to filter its runs of valid samples instead. Runs
// beyond the flags' count are not filtered.
void ZeroLagFilterRunsUnlessMissing(std::span<const StridedRun> runs, const ZeroLagSettings& settings,
                                    std::span<unsigned char> missing);

// Convenience for one contiguous run, filtered in place.
void ZeroLagFilterRun(std::span<float> values, const ZeroLagSettings& settings);

}  // namespace kw::data
