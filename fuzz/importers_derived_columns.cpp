// The reader of plain number columns over arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "analog_reader_checks.h"
#include "importers/analog_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // At most one sample of a channel per line, and a line takes a byte at the least.
  CheckAnalogRead(kw::importers::ReadDerivedColumnsText(text), size + 1, true);
  return 0;
}
