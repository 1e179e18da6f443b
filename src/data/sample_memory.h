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
// Ends what PrepareSampleArrays began: memory it prepared that no array took is given back. Calls
// may nest: the outermost pair prepares, for the bytes it names.
void FinishSampleArrays();

// PrepareSampleArrays(bytes) while it lives.
class SampleArrayPlacement {
 public:
  explicit SampleArrayPlacement(std::size_t bytes) { PrepareSampleArrays(bytes); }
  ~SampleArrayPlacement() { FinishSampleArrays(); }
  SampleArrayPlacement(const SampleArrayPlacement&) = delete;
  SampleArrayPlacement& operator=(const SampleArrayPlacement&) = delete;
};

// Gives each array a capacity of at least its count of floats, the new storage of them all placed
// together as PrepareSampleArrays places it: the result rows a command fills over a whole trial, so
// that filling them does not fault page by page. Arrays that hold enough already are left alone.
void ReserveSampleArrays(std::span<const std::pair<std::vector<float>*, std::size_t>> arrays);

// Appends count floats to `samples`, copied with stores that pass the caches (kw::core::StreamFloats)
// into the storage the array has reserved beyond its size, and then made part of it: an append
// whose source is that very storage copies nothing (the C library's memmove returns at once when
// source and destination are one), so each value is written once, without the zeros a resize would
// write first. Where too little is reserved it is a plain append. Call
// kw::core::FinishStreamedFloats before another thread reads the values.
void AppendStreamed(std::vector<float>& samples, const float* from, std::size_t count);

}  // namespace kw::data
