// Runtech PBR headers over arbitrary bytes into a signal table. Every input is parsed; the trial is
// built from one in 32 of the headers that parse (its sizes are bounded by the parse: a rate of
// 1 to 32767 and at most 64 channels), so that the target keeps a fuzzing rate.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "data/data_table.h"
#include "importers/vendor_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  kw::importers::PbrHeader header;
  std::string error;
  const bool parsed = kw::importers::ParsePbrHeader(bytes, header, error);
  if (parsed && (header.rate < 1 || header.rate > 32767 || header.names.size() > 64 ||
                 header.names.size() != header.gains.size()))
    __builtin_trap();
  if (parsed && size % 32 != 0) return 0;
  CDataTable table;
  if (kw::importers::ReadPbrBytes(bytes, "/fuzz/input.pbr", table, error) != parsed) __builtin_trap();
  return 0;
}
