// The marker of a missing sample or result.
#pragma once

namespace kw::numerics {
inline constexpr float kMissing = -999999.0f;

// A sum of two results, missing when either term is.
inline double SumOrMissing(double a, double b) { return a == kMissing || b == kMissing ? kMissing : a + b; }
}  // namespace kw::numerics
