#pragma once

// The one rule by which a value computed in double is stored as a float sample.

#include <cmath>
#include <cstddef>
#include <limits>

#include "data/signal_types.h"

namespace kw::data {

// The float a value computed in double is stored as in a row: a finite value beyond a float's range
// is missing (as a float it would be an infinity) and counted in beyond; an infinity or a
// not-a-number (an input's own) stays what it is.
inline float StoredFloat(double value, std::size_t& beyond) {
  if (std::isfinite(value) && std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max())) {
    ++beyond;
    return kMissing;
  }
  return static_cast<float>(value);
}

}  // namespace kw::data
