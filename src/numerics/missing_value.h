// The marker of a missing sample or result.
#pragma once

namespace kw::numerics {
inline constexpr float kMissing = -999999.0f;
}  // namespace kw::numerics
