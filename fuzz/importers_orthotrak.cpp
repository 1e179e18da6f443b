// The Orthotrak spreadsheet reader over arbitrary bytes: events only from a read spreadsheet,
// each at a frame the start and an offset give.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "importers/event_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const kw::importers::OrthotrakEvents events = kw::importers::ReadOrthotrakEvents(text);
  const size_t count = events.rhs.size() + events.ron.size() + events.rto.size() + events.lhs.size() +
                       events.lon.size() + events.lto.size();
  if (events.outcome != kw::importers::OrthotrakEvents::Outcome::read && count != 0) __builtin_trap();
  if (count > size) __builtin_trap();
  return 0;
}
