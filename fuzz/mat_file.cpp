// MAT files from arbitrary bytes: the reader's header and element checks, the names, and every
// variable read (numbers, characters, or a refusal).
#include <cstdint>
#include <span>
#include <string>

#include "plugins/mat_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kw::plugins::MatFileReader reader;
  std::string error;
  if (!reader.OpenBytes(std::span<const uint8_t>(data, size), error)) return 0;
  size_t read = 0;
  for (const std::string& name : reader.Names()) {
    if (++read > 64) break;
    kw::plugins::MatlabValue value;
    if (reader.Read(name, value, error) && value.kind == kw::plugins::MatlabValue::Kind::Numeric && !value.numbers.empty())
      (void)value.At(value.rows - 1, value.columns - 1);
  }
  return 0;
}
