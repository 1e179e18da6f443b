// Large sample arrays (the rows a big file fills) in memory backed by large pages. Where every
// first touch of a small page is costly (virtual machines that map guest pages one at a time), a
// read spends most of its time touching the pages of the rows it fills; large pages, mapped
// before the rows are placed there, make that cost small.
#pragma once

#include <cstddef>
#include <span>
#include <utility>
#include <vector>

namespace kw::data {

// Call before reserving sample arrays of about `bytes` in all (and FinishSampleArrays after):
// the heap's free top is grown by that much in large pages, mapped at once, so that the arrays
// reserved next are placed there. Only with the GNU C library and large arrays; elsewhere and
// for small amounts nothing is done. Placement is a hint: arrays placed elsewhere work as usual.
void PrepareSampleArrays(std::size_t bytes);
// Ends what PrepareSampleArrays began: memory it prepared that no array took is given back.
void FinishSampleArrays();

// Gives each array a capacity of at least its count of floats, the new storage of them all placed
// together as PrepareSampleArrays places it: the result rows a command fills over a whole trial, so
// that filling them does not fault page by page. Arrays that hold enough already are left alone.
void ReserveSampleArrays(std::span<const std::pair<std::vector<float>*, std::size_t>> arrays);

}  // namespace kw::data
