// Large sample arrays (the rows a big file fills) in memory backed by large pages. Where every
// first touch of a small page is costly (virtual machines that map guest pages one at a time), a
// read spends most of its time touching the pages of the rows it fills; large pages, mapped
// before the rows are placed there, make that cost small.
#pragma once

#include <cstddef>

namespace kw::data {

// Call before reserving sample arrays of about `bytes` in all (and FinishSampleArrays after):
// the heap's free top is grown by that much in large pages, mapped at once, so that the arrays
// reserved next are placed there. Only with the GNU C library and large arrays; elsewhere and
// for small amounts nothing is done. Placement is a hint: arrays placed elsewhere work as usual.
void PrepareSampleArrays(std::size_t bytes);
// Ends what PrepareSampleArrays began: memory it prepared that no array took is given back.
void FinishSampleArrays();

}  // namespace kw::data
