// The missing-sample marker under the short name the command test fixtures share (a unity
// batch can hold files of several fixtures).
#pragma once

#include "data/signal_types.h"

inline constexpr float kNo = kw::data::kMissing;
