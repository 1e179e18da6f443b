// Large sample arrays (the rows a big file fills) in memory backed by large pages. Where every
// first touch of a small page is costly (virtual machines that map guest pages one at a time), a
// read spends most of its time touching the pages of the rows it fills; large pages, mapped
// before the rows are placed there, make that cost small.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <thread>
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

// Whether a preparation is under way (a PrepareSampleArrays not yet finished), so that a nested one
// would do nothing.
bool PreparingSampleArrays();

// PrepareSampleArrays begun early, for arrays reserved later: the block is taken at once from the
// calling thread's heap (the one the arrays will come from) and its pages are mapped on a thread of
// its own while the caller does other work (a window being built); Ready waits for them and gives
// the block to the arrays reserved next. Until then the heap's other blocks lie beside it. The
// destructor is Ready and FinishSampleArrays. Nested in a preparation, nothing is done.
class SampleArraysMappedBeside {
 public:
  explicit SampleArraysMappedBeside(std::size_t bytes);
  ~SampleArraysMappedBeside();
  SampleArraysMappedBeside(const SampleArraysMappedBeside&) = delete;
  SampleArraysMappedBeside& operator=(const SampleArraysMappedBeside&) = delete;
  void Ready();

 private:
  void* block_ = nullptr;
  std::uintptr_t first_ = 0, mapped_ = 0;
  std::thread mapping_;
};

// PrepareSampleArrays(bytes) while it lives.
class SampleArrayPlacement {
 public:
  explicit SampleArrayPlacement(std::size_t bytes) { PrepareSampleArrays(bytes); }
  ~SampleArrayPlacement() { FinishSampleArrays(); }
  SampleArrayPlacement(const SampleArrayPlacement&) = delete;
  SampleArrayPlacement& operator=(const SampleArrayPlacement&) = delete;
};

// A capacity of at least `count` floats whose block in the C library's heap is a whole number of
// 64-byte lines: arrays reserved one after another with it lie at the same place in a line, so a
// decoder streaming whole lines into them serves every row with one kind of step. With another C
// library, `count` itself.
std::size_t LineMultipleCapacity(std::size_t count);

// Gives each array a capacity of at least its count of floats (LineMultipleCapacity), the new
// storage of them all placed together as PrepareSampleArrays places it: the result rows a command
// fills over a whole trial, so that filling them does not fault page by page. Arrays that hold
// enough already are left alone.
void ReserveSampleArrays(std::span<const std::pair<std::vector<float>*, std::size_t>> arrays);

// The same, placed together in the heap of the calling thread but in small pages, all mapped at
// once by the cores there are (kw::core::ParallelFor) rather than faulted one by one: for the rows
// of a pass that the calling thread reserves and its threads then fill. (Threads reserving for
// themselves would each take their arrays from a heap of their own, page by page. On the virtual
// machines measured, fresh large pages cost more to clear than the small pages they replace.)
void ReserveSampleArraysOnAllCores(std::span<const std::pair<std::vector<float>*, std::size_t>> arrays);

// Maps the pages of [data, data + bytes) at once, shared among the cores there are: a large block
// not yet written (zeroed storage mapped on first write) whose writers would fault it page by
// page. Only with the GNU C library and large blocks; elsewhere nothing is done.
void MapPagesOnAllCores(void* data, std::size_t bytes);

// Gives the array `count` values, those past its present size left as its storage held them rather
// than zeroed: for a row every value of which the caller writes next (a filter's new result), so that
// it is written once. Storage is reserved where too little is (place a batch first with
// ReserveSampleArrays). A smaller count shrinks the array.
void ResizeUnwritten(std::vector<float>& samples, std::size_t count);

// Appends to one array a block at a time, each block copied with stores that pass the caches
// (kw::core::StreamFloats) into the storage the array has reserved beyond its size; Finish makes
// all the blocks part of the array at once. The array's size moves only there: the append that
// makes values part of it (its source that very storage, so nothing is copied) waits for the values
// just streamed to reach memory, so it is made once an array rather than once a block. Each value is
// written once, without the zeros a resize would write first. Where too little is reserved a block is a plain append. Call
// kw::core::FinishStreamedFloats before Finish or before another thread reads the values.
class StreamedAppend {
 public:
  explicit StreamedAppend(std::vector<float>& samples) : samples_(&samples) {}
  void Append(const float* from, std::size_t count);
  // The reserved storage for the next `count` values, to be written there in place (with plain or
  // streaming stores) and then made pending with Placed(count); null where too little is reserved.
  float* Place(std::size_t count);
  void Placed(std::size_t count) { pending_ += count; }
  void Finish();

 private:
  std::vector<float>* samples_;
  std::size_t pending_ = 0;  // floats streamed past the array's size
};

}  // namespace kw::data
