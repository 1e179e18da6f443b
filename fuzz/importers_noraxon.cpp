// The Noraxon EMG reader over arbitrary bytes: one sample per whole 16-bit word.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "importers/analog_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (kw::importers::ReadNoraxonEmgSamples(bytes).size() != size / 2) __builtin_trap();
  return 0;
}
