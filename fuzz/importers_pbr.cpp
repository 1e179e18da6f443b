// Runtech PBR headers over arbitrary bytes into a signal table.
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
  CDataTable table;
  if (kw::importers::ReadPbrBytes(bytes, "/fuzz/input.pbr", table, error) != parsed) __builtin_trap();
  return 0;
}
