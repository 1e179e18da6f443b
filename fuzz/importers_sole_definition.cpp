// The sole definition reader over arbitrary bytes, for an insole of one sensor and of the most.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "importers/insole_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const int32_t sensors : {1, kw::importers::kMaxInsoleSensors}) {
    kw::importers::SoleDefinition definition;
    std::string error;
    if (kw::importers::ReadSoleDefinitionText(text, sensors, definition, error)) {
      if (definition.read < 1 || definition.read > sensors) __builtin_trap();
      if (definition.areas.size() != static_cast<size_t>(sensors) ||
          definition.sensors.size() != static_cast<size_t>(sensors))
        __builtin_trap();
    } else if (error.empty()) {
      __builtin_trap();  // a refusal always says why
    }
  }
  return 0;
}
