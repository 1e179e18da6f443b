// Image files from a QImage: PNG, JPEG, BMP and what else Qt's writers know, GIF through giflib
// (Qt writes no GIF). Every file goes through the safe write. Reading: the decoder of the
// platform's image seam (platform/image_decoder.h) over Qt's image reader.
#pragma once

#include <QImage>

#include <cstdint>
#include <optional>
#include <string>

#include "core/safe_write.h"
#include "platform/image_decoder.h"

namespace kw::platform {

// The lower-cased extension of the path without its dot; empty without one.
std::string LowerImageExtension(const std::string& path);
// "gif" and the formats of Qt's writers ("png", "jpg", "jpeg", "bmp", ...); empty for none.
std::string ImageFormatForPath(const std::string& path);
// Writes the image in the path's format; a failure for an unknown format, an image that could not
// be encoded or a failed write (the file is encoded in memory first, so that a write the system
// cuts short is seen and the old file kept).
kw::core::SafeWriteResult SaveImageFile(const QImage& image, const std::string& path);
// Writes the image in the given format ("gif" or one of Qt's writers).
kw::core::SafeWriteResult SaveImageFileAs(const QImage& image, const std::string& path, const std::string& format);
// A GIF of the image, its colours reduced to at most 256.
kw::core::SafeWriteResult SaveGifFile(const QImage& image, const std::string& path);

// Decodes image bytes with Qt's image reader (the format from the bytes); nothing when it cannot,
// or when the picture has more than maxPixels (refused before its pixels are read).
std::optional<DecodedImage> DecodeImageWithQt(const std::string& bytes, uint64_t maxPixels);
// Installs DecodeImageWithQt as the platform's image decoder.
void InstallQtImageDecoder();

}  // namespace kw::platform
