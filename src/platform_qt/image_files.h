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

// The key of the text an image of a set of files carries (a PNG text chunk, a JPEG or GIF comment)
// to tell the files of one export from those of another.
inline constexpr const char* kImageStampKey = "Export";
// The image encoded in the format ("gif" or one of Qt's writers), carrying stamp (when not empty)
// where the format holds a text; false with why when it cannot be encoded.
bool EncodeImage(const QImage& image, const std::string& format, const std::string& stamp, std::string& bytes,
                 std::string& why);
// The stamp (EncodeImage's) the bytes of an image file carry; empty for none.
std::string ImageStampOf(const std::string& bytes);
// The image's file encoded and written whole beside path (prepared), to be committed alone or with
// others (kw::core::CommitTogether); the failure (a refusal, an image that could not be encoded, a
// failed write) leaves the old file as it is and no temporary.
kw::core::SafeWriteResult PrepareImageFile(const QImage& image, const std::string& path, const std::string& format,
                                           const std::string& stamp, kw::core::PreparedWrite& prepared);

// Decodes image bytes with Qt's image reader (the format from the bytes); nothing when it cannot,
// or when the picture has more than maxPixels (refused before its pixels are read).
std::optional<DecodedImage> DecodeImageWithQt(const std::string& bytes, uint64_t maxPixels);
// Installs DecodeImageWithQt as the platform's image decoder.
void InstallQtImageDecoder();

}  // namespace kw::platform
