/*
 * Holds one process-wide decoder and lets its picture out only when dimensions, pixel limit and
 * pixel count agree.
 */
#include "platform/image_decoder.h"

#include <utility>

namespace kw::platform {

namespace {
ImageDecoder& InstalledImageDecoder() {
  static ImageDecoder decoder;
  return decoder;
}
}  // namespace

ImageDecoder SetImageDecoder(ImageDecoder decoder) {
  ImageDecoder previous = std::move(InstalledImageDecoder());
  InstalledImageDecoder() = std::move(decoder);
  return previous;
}

bool HasImageDecoder() { return static_cast<bool>(InstalledImageDecoder()); }

std::optional<DecodedImage> DecodeImage(const std::string& bytes, uint64_t maxPixels) {
  // A copy: the decoder may replace itself while it runs.
  const ImageDecoder decoder = InstalledImageDecoder();
  if (!decoder) return std::nullopt;
  std::optional<DecodedImage> image = decoder(bytes, maxPixels);
  if (!image) return std::nullopt;
  // Widened to 64 bits before multiplying, since 70000 x 70000 does not fit in 32. Two negative
  // sides would still give a plausible count (-2 x -3 gives 6), hence the separate sign tests
  // below.
  const uint64_t count = static_cast<uint64_t>(image->width) * static_cast<uint64_t>(image->height);
  if (image->width <= 0 || image->height <= 0 || count > maxPixels || image->pixels.size() != count) return std::nullopt;
  return image;
}

}  // namespace kw::platform
