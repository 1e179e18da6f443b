// Builds the 3D view's stroke font from arbitrary bytes as a glyph file, then draws every code:
// record lengths, pair counts and coordinates come from the data.
#include <cstdint>
#include <string>

#include "geometry/stroke_font.h"
#include "geometry_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const CRomanFont font(std::string(reinterpret_cast<const char*>(data), size));
  std::string every;
  for (int code = -128; code < 128; ++code) every += static_cast<char>(code);
  const float white[3] = {1, 1, 1};
  MeshReadingSink sink;
  font.DrawString(sink, every, 1.0f, true, true, white);
  sink.sum += font.TextWidth(every);
  if (sink.depth != 0) __builtin_trap();
  return 0;
}
