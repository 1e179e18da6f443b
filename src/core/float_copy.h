#pragma once

#include <cstddef>

namespace kw::core {

// Copies `count` floats from `from` to `to` (the two must not overlap), on the path chosen for
// SimdKernel::FloatCopy. The portable path is the library's memcpy, which moves large blocks with
// string instructions: on some processors those write whole lines without reading them first and
// beat any vector loop; on others they run up to ten times slower when the destination lies a few
// bytes past the source modulo 4 KiB, as rows of samples often do. The AVX2 path (AVX-512 runs it
// too) moves 32-byte vectors at the same speed whatever the two addresses are.
void CopyFloats(float* to, const float* from, std::size_t count);

// Copies as CopyFloats does, with stores that go to memory past the caches: for blocks written once
// into memory much larger than the caches and read again only later (the rows a whole file fills),
// whose lines would otherwise be read in from memory before they are overwritten. Other threads
// see the values once FinishStreamedFloats has returned (this one at once).
void StreamFloats(float* to, const float* from, std::size_t count);
// Waits until the values of the StreamFloats calls before it are in memory.
void FinishStreamedFloats();

// Sets `count` floats to value. Like CopyFloats, each step asks for the line a page ahead, so that a
// long block out of cache does not wait at the start of every page for its translation and first
// lines (the hardware prefetchers stop at a 4 KiB page).
void FillFloats(float* to, std::size_t count, float value);
// How many of `count` floats compare equal to value, reading a page ahead as FillFloats writes.
std::size_t CountFloatsEqual(const float* from, std::size_t count, float value);

}  // namespace kw::core
