// The point and analog words of a block of frames of Intel data, decoded as DecodePointRecord and
// DecodeAnalogWord (c3d_samples.h) decode them one at a time, eight frames or samples at a time
// where the CPU has the vector instructions for it (core/simd_level.h). Most files read are Intel
// files; the reader decodes other kinds, and analog counts it repairs, word by word.
#pragma once

#include <cstddef>
#include <cstdint>

namespace c3d {

// One point's records of `count` frames, the first at `record` and each `stride` bytes after the
// last, into out: five samples a frame.
void DecodeIntelPoints(bool isFloat, const uint8_t* record, std::size_t stride, std::size_t count, float scale,
                       float factor, float* out);

// Every point's records of `count` frames, each frame `stride` bytes after the last and point p's
// record the p-th of each frame (from `records`), decoded as DecodeIntelPoints decodes one point's,
// point p's samples to out[p] (none where out[p] is null) with factors[p]. The samples go to memory
// past the caches where whole lines of a row are written (for rows much larger than the caches):
// call kw::core::FinishStreamedFloats before another thread reads them.
void DecodeIntelPointRowsStreamed(bool isFloat, const uint8_t* records, std::size_t stride, std::size_t count,
                                  int points, float scale, const float* factors, float* const* out);

// How many frames of a point (five samples each) written from `at` come before a frame whose samples
// start on a 64-byte line: a block that starts there and holds a multiple of sixteen frames goes to
// the row in whole lines (DecodeIntelPointRowsStreamed).
std::size_t PointFramesToLine(const float* at);

// The analog words of `count` frames: each frame's first word at analog + frame * perFrame, then
// `spf` samples of `channels` words each. Channel c's count * spf samples go to out[c], in order.
// True when any sample came out missing: its value no number (kMissing in its place), or the
// missing value itself; false means every sample is the number its word and scale give.
bool DecodeIntelAnalog(bool isFloat, bool isUnsigned, const uint8_t* analog, std::size_t perFrame,
                       std::size_t count, int spf, int channels, const float* gains, const float* offsets,
                       float* const* out);

// As DecodeIntelAnalog, the samples going to memory past the caches where whole lines of a row are
// written (for rows much larger than the caches): call kw::core::FinishStreamedFloats before another
// thread reads them.
bool DecodeIntelAnalogStreamed(bool isFloat, bool isUnsigned, const uint8_t* analog, std::size_t perFrame,
                               std::size_t count, int spf, int channels, const float* gains,
                               const float* offsets, float* const* out);

}  // namespace c3d
