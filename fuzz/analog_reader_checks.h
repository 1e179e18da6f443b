// What every analog reader's result must hold, whatever the bytes: a refusal carries no channels,
// a read gives a rate that is a number not below 0 (or the unset -1) and channels of at most
// maxSamples samples.
#pragma once

#include <cmath>
#include <cstddef>

#include "importers/analog_readers.h"

inline void CheckAnalogRead(const kw::importers::AnalogFileRead& read, size_t maxSamples, bool equalLengths) {
  if (!read.ok) {
    if (!read.channels.empty()) __builtin_trap();
    return;
  }
  if (!(read.rate >= 0.0) && read.rate != -1.0) __builtin_trap();
  for (const kw::importers::AnalogFileChannel& channel : read.channels) {
    if (equalLengths && channel.samples.size() != read.channels.front().samples.size()) __builtin_trap();
    if (channel.samples.size() > maxSamples) __builtin_trap();
  }
}
