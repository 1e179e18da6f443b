// Pictures of report items: the packed device-independent bitmap that workspaces store (a 40-byte
// bitmap-information header, the colour table, the pixel rows), bitmap files, and picture files
// of other formats through the platform's image decoder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "reports/report_surface.h"

namespace kw::reports {

// Picture files larger than this are not read.
inline constexpr uint64_t kMaximumPictureFileBytes = 64ull << 20;
// Pictures with more pixels than this are refused.
inline constexpr uint64_t kMaximumPicturePixels = 50'000'000;

// A packed bitmap of the picture: 32 bits per pixel, rows from the bottom, no colour table.
std::string EncodePackedDib(const ReportImage& image);
// A PNG file of the picture: 8-bit RGBA, the pixel rows stored without compression.
std::string EncodePng(const ReportImage& image);

// Reads a packed bitmap: header size 40, one plane, 1, 4, 8, 16, 24 or 32 bits per pixel,
// uncompressed (or bit fields for 16 and 32), the colour table and every row inside the block.
// Anything else gives nothing. A width or height of 0 gives an empty picture.
std::optional<ReportImage> DecodePackedDib(const uint8_t* bytes, size_t size);
std::optional<ReportImage> DecodePackedDib(const std::string& bytes);

// A bitmap file (the 14-byte file header "BM", then a packed bitmap).
std::optional<ReportImage> DecodeBitmapFile(const std::string& bytes);

// What reading a picture file gave.
enum class PictureLoad { kLoaded, kNotFound, kUnreadable };

// Reads a picture file: only a regular file of at most kMaximumPictureFileBytes is opened; bitmap
// files are decoded here, other formats (PNG, JPEG, GIF, ...) by the platform's image decoder
// (platform/image_decoder.h). Nothing when it cannot be read; outcome tells a missing file from
// one that cannot be loaded.
std::optional<ReportImage> LoadPictureFile(const std::string& path, PictureLoad* outcome = nullptr);

}  // namespace kw::reports
