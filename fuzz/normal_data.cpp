// Normal-data text reader: header, data lines and word splitting.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "importers/normal_data_import.h"

using namespace kw::importers;

// Holds an accepted table to frames times floatsPerFrame samples, then takes words from the first
// line whether or not the table parsed.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  NormalDataTable table;
  if (ParseNormalData(text, table)) {
    if (table.samples.size() !=
        static_cast<std::size_t>(table.frames) * static_cast<std::size_t>(table.floatsPerFrame))
      __builtin_trap();
  }
  const std::string line(text.substr(0, text.find('\n')));
  // Starting at -1 tries a negative index, and short lines get indexes past their last word.
  for (int32_t n = -1; n < 4; ++n)
    if (GetNthWord(line, n).size() > line.size()) __builtin_trap();
  return 0;
}
