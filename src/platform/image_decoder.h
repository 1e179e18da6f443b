// Pictures decoded from the bytes of an image file (PNG, JPEG, BMP, GIF, ...) through the decoder
// the program installs (Qt's image reader, platform_qt/image_files.h); tests install their own.
// Without one nothing decodes.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kw::platform {

// Pixels as 0xAARRGGBB, rows from the top.
struct DecodedImage {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> pixels;
};

// Decodes the bytes; nothing for bytes it cannot read or for a picture of more than maxPixels.
using ImageDecoder = std::function<std::optional<DecodedImage>(const std::string& bytes, uint64_t maxPixels)>;

// Installs the decoder (an empty one removes it); returns the previous one.
ImageDecoder SetImageDecoder(ImageDecoder decoder);
bool HasImageDecoder();
std::optional<DecodedImage> DecodeImage(const std::string& bytes, uint64_t maxPixels);

}  // namespace kw::platform
