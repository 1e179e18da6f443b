// Image files from a QImage: PNG, JPEG, BMP and what else Qt's writers know, GIF through giflib
// (Qt writes no GIF). Every file goes through the safe write.
#pragma once

#include <QImage>

#include <string>

namespace kw::platform {

// The lower-cased extension of the path without its dot; empty without one.
std::string LowerImageExtension(const std::string& path);
// "gif" and the formats of Qt's writers ("png", "jpg", "jpeg", "bmp", ...); empty for none.
std::string ImageFormatForPath(const std::string& path);
// Writes the image in the path's format; false for an unknown format or a failed write.
bool SaveImageFile(const QImage& image, const std::string& path);
// Writes the image in the given format ("gif" or one of Qt's writers).
bool SaveImageFileAs(const QImage& image, const std::string& path, const std::string& format);
// A GIF of the image, its colours reduced to at most 256.
bool SaveGifFile(const QImage& image, const std::string& path);

}  // namespace kw::platform
