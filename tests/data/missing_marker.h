// The missing-value marker under a short name, for tables of samples in the signal tests.
#pragma once

#include "data/signal_types.h"

namespace kw::data::testing {
inline constexpr float m = kw::data::kMissing;
}  // namespace kw::data::testing
