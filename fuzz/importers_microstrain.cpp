// The Microstrain text reader over arbitrary bytes; the first byte picks the counter limit.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "analog_reader_checks.h"
#include "importers/analog_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int64_t limit = int64_t{data[0]} * 1000;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const kw::importers::AnalogFileRead read = kw::importers::ReadMicrostrainAnalogText(text, limit);
  // A counter c lands at c + 1, so no channel holds more than limit + 2 samples.
  CheckAnalogRead(read, static_cast<size_t>(limit) + 2, true);
  return 0;
}
