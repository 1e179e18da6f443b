// Reads arbitrary bytes line by line and runs every field function on each line.
#include "core/text_lines.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool commas = (data[0] & 1) != 0;
  const bool spaces = (data[0] & 2) != 0;
  const bool tabsOnly = (data[0] & 4) != 0;
  std::istringstream in(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  size_t total = 0;
  while (in) {
    std::string line = ReadTextLine(in, commas, spaces);
    total += line.size();
    if (total > size) __builtin_trap();  // no byte is read twice
    const int count = CountLineFields(tabsOnly, line);
    for (int n = 0; n <= count && n < 64; ++n) GetLineField(line, n, tabsOnly);
    GetLineField(line, 1 << 20, !tabsOnly);
    GetEqualsField(line, count % 4);
    HexStringToInt(line);
    std::string copy = line;
    MarkEmptyFields(copy);
    copy = line;
    ColonsToTabs(copy);
    SpaceRunsToUnderscores(copy);
  }
  return 0;
}
