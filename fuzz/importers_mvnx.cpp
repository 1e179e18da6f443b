// MVNX inertial motion files over arbitrary bytes: the one-frame motion file and its segments.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "importers/vendor_readers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // Declared before the file that is given its address, so it is destroyed after that file.
  CDataTable table;
  std::string error;
  std::vector<kw::importers::CMvnSegment> segments;
  std::unique_ptr<C3DFile> file = kw::importers::ReadMvnxBytes(text, &table, "/fuzz/input.mvnx", error, &segments);
  if (file == nullptr) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  // Writing the rate test as a negated "greater than" also traps a NaN rate, which a plain "<= 0"
  // would let through.
  if (file->m_FrameCount != 1 || !(file->GetPointRate() > 0.0f)) __builtin_trap();
  return 0;
}
