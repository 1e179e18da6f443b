#pragma once

#include <cstddef>

namespace kw::core {

// Copies `count` floats from `from` to `to` (the two must not overlap). Where the CPU has AVX2 the
// copy runs as 32-byte loads and stores, at the same speed whatever the two addresses are: the
// library's memcpy, moving large blocks with string instructions, runs up to ten times slower when
// the destination lies a few bytes past the source modulo 4 KiB, as rows of samples often do.
void CopyFloats(float* to, const float* from, std::size_t count);

}  // namespace kw::core
