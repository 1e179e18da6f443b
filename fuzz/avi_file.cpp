// Reads an AVI file of our writer's kind from arbitrary bytes: chunk and list sizes, the index
// entries' offsets and lengths all come from the data.
#include <cstdint>
#include <vector>

#include "view3d/scene/avi_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  const kw::view3d::AviFileInfo info = kw::view3d::ReadAviFile(bytes, true);
  (void)info;
  return 0;
}
