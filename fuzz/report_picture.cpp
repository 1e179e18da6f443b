// The pictures of report image items from arbitrary bytes: as the packed bitmap a workspace
// stores and as a bitmap file. A picture that is accepted holds exactly its pixels.
#include <cstddef>
#include <cstdint>
#include <string>

#include "reports/report_image.h"

namespace {
void Check(const std::optional<kw::reports::ReportImage>& image) {
  if (!image) return;
  if (image->width < 0 || image->height < 0) __builtin_trap();
  const uint64_t pixels = static_cast<uint64_t>(image->width) * static_cast<uint64_t>(image->height);
  if (pixels > kw::reports::kMaximumPicturePixels || image->pixels.size() != pixels) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  Check(kw::reports::DecodePackedDib(data, size));
  Check(kw::reports::DecodeBitmapFile(bytes));
  return 0;
}
