/*
 * Converts pictures between bytes and 32-bit pixels kept as 0xAARRGGBB, top row first. The bitmap
 * readers end in Decode, which checks the claimed sizes against the block before it allocates or
 * reads a pixel. LoadPictureFile stands above them: it limits what is opened, then lets the first
 * two bytes, not the extension, choose between DecodeBitmapFile and the platform's decoder. The
 * two encoders work only from the picture passed in and treat an empty one as 0 by 0.
 */
#include "reports/report_image.h"

#include <algorithm>
#include <array>
#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/files_read.h"
#include "platform/image_decoder.h"

namespace kw::reports {

namespace {
constexpr uint32_t kHeaderSize = 40;
constexpr uint32_t kRgb = 0;
constexpr uint32_t kBitFields = 3;
constexpr size_t kFileHeaderSize = 14;

uint32_t Get32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

void Put32(std::string& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}
void Put16(std::string& out, uint16_t value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>(value >> 8));
}

// The channel of a bit-field mask scaled to 0..255.
uint32_t Channel(uint32_t value, uint32_t mask) {
  // A zero mask has no set bit, so the loop below would never find one to stop at.
  if (mask == 0) return 0;
  int shift = 0;
  while (((mask >> shift) & 1u) == 0) ++shift;
  // Half of field is added before the division to round to nearest: mask 0x7C00 gives shift 10 and
  // field 31, so a stored 16 becomes (4080 + 15) / 31 = 132 and 31 becomes 255.
  const uint32_t field = mask >> shift;
  const uint32_t bits = (value & mask) >> shift;
  return field == 0 ? 0 : (bits * 255u + field / 2) / field;
}

// Decodes from the header at bytes; pixelOffset, when given and inside the block, is where the
// rows begin (a bitmap file says so in its own header).
std::optional<ReportImage> Decode(const uint8_t* bytes, size_t size, std::optional<size_t> pixelOffset) {
  if (bytes == nullptr || size < kHeaderSize) return std::nullopt;
  const uint32_t headerSize = Get32(bytes);
  const int32_t width = static_cast<int32_t>(Get32(bytes + 4));
  const int32_t rawHeight = static_cast<int32_t>(Get32(bytes + 8));
  const uint16_t planes = Get16(bytes + 12);
  const uint16_t bits = Get16(bytes + 14);
  const uint32_t compression = Get32(bytes + 16);
  const uint32_t used = Get32(bytes + 32);
  // INT32_MIN is refused because the negation below has no 32-bit result for it.
  if (headerSize != kHeaderSize || planes != 1 || width < 0 || rawHeight == INT32_MIN) return std::nullopt;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return std::nullopt;
  const bool fields = compression == kBitFields && (bits == 16 || bits == 32);
  if (compression != kRgb && !fields) return std::nullopt;
  const bool topDown = rawHeight < 0;
  const int32_t height = topDown ? -rawHeight : rawHeight;

  // A count of 0 stands for the full palette, 16 entries at 4 bits.
  uint64_t colours = used != 0 ? used : (1ull << bits);
  if (colours > 256 || bits == 32) colours = 0;
  // Above 8 bits the pixels do not use the palette, but it still takes room, as do the three
  // masks: a 16-bit picture with bit fields and used 0 has 3 entries, so its rows start at 40 + 12
  // = 52.
  uint64_t tableEntries = bits <= 8 ? colours : static_cast<uint64_t>(used) + (fields ? 3 : 0);
  if (bits > 8 && used > 256) return std::nullopt;
  const uint64_t tableBytes = tableEntries * 4;
  if (kHeaderSize + tableBytes > size) return std::nullopt;
  // Rows are padded to whole 32-bit words: 3 pixels of 24 bits are 72 bits, which gives (72 + 31)
  // / 32 = 3 words or 12 bytes, of which 9 hold pixels.
  const uint64_t stride = ((static_cast<uint64_t>(width) * bits + 31) / 32) * 4;
  uint64_t start = kHeaderSize + tableBytes;
  // An offset inside the header or table, or past the block, is ignored and the rows are taken
  // right behind the table.
  if (pixelOffset && *pixelOffset >= start && *pixelOffset <= size) start = *pixelOffset;
  if (static_cast<uint64_t>(width) * static_cast<uint64_t>(height) > kMaximumPicturePixels) return std::nullopt;
  // start is at most size here, so the subtraction cannot wrap; after this test the row reads
  // below stay inside the block.
  if (stride * static_cast<uint64_t>(height) > size - start) return std::nullopt;
  // No pixels: an empty picture (its rows, however many are claimed, hold nothing to read).
  if (width == 0 || height == 0) return ReportImage{};

  ReportImage image;
  image.width = width;
  image.height = height;
  image.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0xFF000000u);
  const uint8_t* table = bytes + kHeaderSize;
  uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
  if (bits == 32) {
    masks[0] = 0x00FF0000;
    masks[1] = 0x0000FF00;
    masks[2] = 0x000000FF;
  }
  if (fields) {
    const uint8_t* maskBytes = bytes + kHeaderSize + static_cast<size_t>(used) * 4;
    for (int i = 0; i < 3; ++i) masks[i] = Get32(maskBytes + 4 * i);
  }
  auto paletteColour = [&](uint32_t index) -> uint32_t {
    // A stored index can exceed a short table, such as 12 in a 4-bit picture with 10 colours; it
    // gives opaque black rather than bytes from behind the table.
    if (index >= colours) return 0xFF000000u;
    const uint8_t* entry = table + static_cast<size_t>(index) * 4;
    return 0xFF000000u | (static_cast<uint32_t>(entry[2]) << 16) | (static_cast<uint32_t>(entry[1]) << 8) | entry[0];
  };
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* line = bytes + start + static_cast<size_t>(stride) * static_cast<size_t>(y);
    // Bottom-up pictures store the last row first: with height 3, stored row 0 goes to picture row
    // 2.
    const int32_t target = topDown ? y : height - 1 - y;
    uint32_t* out = image.pixels.data() + static_cast<size_t>(target) * static_cast<size_t>(width);
    for (int32_t x = 0; x < width; ++x) {
      uint32_t argb = 0xFF000000u;
      switch (bits) {
        case 1: argb = paletteColour((line[x / 8] >> (7 - x % 8)) & 1u); break;
        case 4: argb = paletteColour((line[x / 2] >> (x % 2 == 0 ? 4 : 0)) & 0xFu); break;
        case 8: argb = paletteColour(line[x]); break;
        case 16: {
          const uint32_t v = Get16(line + 2 * x);
          argb |= (Channel(v, masks[0]) << 16) | (Channel(v, masks[1]) << 8) | Channel(v, masks[2]);
          break;
        }
        case 24: {
          const uint8_t* p = line + 3 * static_cast<size_t>(x);
          argb |= (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[1]) << 8) | p[0];
          break;
        }
        default: {
          // The fourth byte falls outside the default masks, so a stored alpha is dropped and the
          // pixel is opaque.
          const uint32_t v = Get32(line + 4 * static_cast<size_t>(x));
          argb |= (Channel(v, masks[0]) << 16) | (Channel(v, masks[1]) << 8) | Channel(v, masks[2]);
          break;
        }
      }
      out[x] = argb;
    }
  }
  return image;
}
}  // namespace

// Alpha is not kept: the fourth byte is written as 0 and DecodePackedDib returns opaque pixels. An
// empty picture gives the 40-byte header alone, which reads back as empty.
std::string EncodePackedDib(const ReportImage& image) {
  std::string out;
  const int32_t width = image.Empty() ? 0 : image.width;
  const int32_t height = image.Empty() ? 0 : image.height;
  out.reserve(kHeaderSize + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  Put32(out, kHeaderSize);
  Put32(out, static_cast<uint32_t>(width));
  Put32(out, static_cast<uint32_t>(height));
  Put16(out, 1);
  Put16(out, 32);
  for (int i = 0; i < 6; ++i) Put32(out, 0);
  for (int32_t y = height - 1; y >= 0; --y) {
    for (int32_t x = 0; x < width; ++x) {
      const uint32_t argb = image.At(x, y);
      out.push_back(static_cast<char>(argb & 0xFF));
      out.push_back(static_cast<char>((argb >> 8) & 0xFF));
      out.push_back(static_cast<char>((argb >> 16) & 0xFF));
      out.push_back(0);
    }
  }
  return out;
}

namespace {
void PutBig32(std::string& out, uint32_t value) {
  for (int i = 3; i >= 0; --i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

uint32_t Crc32(std::string_view bytes) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  uint32_t c = 0xFFFFFFFFu;
  for (char b : bytes) c = table[(c ^ static_cast<uint8_t>(b)) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// The length counts the data alone, while the checksum covers the type and the data.
void PutChunk(std::string& out, const char* type, const std::string& data) {
  PutBig32(out, static_cast<uint32_t>(data.size()));
  const std::string typed = std::string(type, 4) + data;
  out += typed;
  PutBig32(out, Crc32(typed));
}
}  // namespace

std::string EncodePng(const ReportImage& image) {
  const uint32_t width = image.Empty() ? 0 : static_cast<uint32_t>(image.width);
  const uint32_t height = image.Empty() ? 0 : static_cast<uint32_t>(image.height);
  std::string header;
  PutBig32(header, width);
  PutBig32(header, height);
  // The explicit length keeps the zero bytes, at which a plain literal would end.
  header += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, no filter choice, no interlace
  // The rows, each after its filter byte 0, in stored deflate blocks of at most 65535 bytes.
  std::string raw;
  raw.reserve(static_cast<size_t>(height) * (1 + 4 * static_cast<size_t>(width)));
  for (uint32_t y = 0; y < height; ++y) {
    raw.push_back(0);
    for (uint32_t x = 0; x < width; ++x) {
      const uint32_t argb = image.At(static_cast<int32_t>(x), static_cast<int32_t>(y));
      raw.push_back(static_cast<char>((argb >> 16) & 0xFF));
      raw.push_back(static_cast<char>((argb >> 8) & 0xFF));
      raw.push_back(static_cast<char>(argb & 0xFF));
      raw.push_back(static_cast<char>((argb >> 24) & 0xFF));
    }
  }
  std::string zlib("\x78\x01", 2);
  size_t at = 0;
  // The body runs once even when there are no rows, because the stream needs a final block. 70000
  // bytes give blocks of 65535 and 4465, and only the second carries the final flag.
  do {
    const size_t length = std::min<size_t>(65535, raw.size() - at);
    zlib.push_back(at + length == raw.size() ? 1 : 0);
    Put16(zlib, static_cast<uint16_t>(length));
    Put16(zlib, static_cast<uint16_t>(~length & 0xFFFF));
    zlib.append(raw, at, length);
    at += length;
  } while (at < raw.size());
  // This is the Adler-32 sum of the rows themselves, not of the block headers; the modulus keeps
  // both halves below 65536 so that they pack into one word.
  uint32_t a = 1;
  uint32_t b = 0;
  for (char c : raw) {
    a = (a + static_cast<uint8_t>(c)) % 65521;
    b = (b + a) % 65521;
  }
  PutBig32(zlib, (b << 16) | a);
  std::string png("\x89PNG\r\n\x1a\n", 8);
  PutChunk(png, "IHDR", header);
  PutChunk(png, "IDAT", zlib);
  PutChunk(png, "IEND", std::string());
  return png;
}

std::optional<ReportImage> DecodePackedDib(const uint8_t* bytes, size_t size) {
  return Decode(bytes, size, std::nullopt);
}

std::optional<ReportImage> DecodePackedDib(const std::string& bytes) {
  return Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), std::nullopt);
}

std::optional<ReportImage> DecodeBitmapFile(const std::string& bytes) {
  if (bytes.size() < kFileHeaderSize + kHeaderSize || bytes[0] != 'B' || bytes[1] != 'M') return std::nullopt;
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  const uint32_t offBits = Get32(data + 10);
  std::optional<size_t> pixelOffset;
  // The file counts from its own start but Decode from behind the file header, so 54 becomes 40. A
  // smaller value would wrap and is left out.
  if (offBits >= kFileHeaderSize) pixelOffset = offBits - kFileHeaderSize;
  return Decode(data + kFileHeaderSize, bytes.size() - kFileHeaderSize, pixelOffset);
}

std::optional<ReportImage> LoadPictureFile(const std::string& path, PictureLoad* outcome) {
  PictureLoad ignored = PictureLoad::kLoaded;
  PictureLoad& result = outcome != nullptr ? *outcome : ignored;
  // The outcome is set ahead of each group of tests, so an early return already carries its
  // reason.
  result = PictureLoad::kNotFound;
  if (path.empty()) return std::nullopt;
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  if (error || !std::filesystem::exists(status)) return std::nullopt;
  result = PictureLoad::kUnreadable;
  if (!std::filesystem::is_regular_file(status)) return std::nullopt;
  const uintmax_t size = std::filesystem::file_size(path, error);
  if (error || size > kMaximumPictureFileBytes) return std::nullopt;
  std::ifstream in = kw::platform::OpenInputFile(path);
  if (!in) return std::nullopt;
  std::string bytes;
  bytes.resize(static_cast<size_t>(size));
  in.read(bytes.data(), static_cast<std::streamsize>(size));
  // The file may have shrunk since its size was taken; only the bytes read are decoded.
  bytes.resize(static_cast<size_t>(in.gcount()));
  std::optional<ReportImage> image;
  if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M') {
    image = DecodeBitmapFile(bytes);
  } else if (std::optional<kw::platform::DecodedImage> decoded = kw::platform::DecodeImage(bytes, kMaximumPicturePixels)) {
    image = ReportImage{decoded->width, decoded->height, std::move(decoded->pixels)};
  }
  // An empty picture is returned but reported as kUnreadable, so callers that ignore the outcome
  // must test Empty as well.
  if (image && !image->Empty()) result = PictureLoad::kLoaded;
  return image;
}

}  // namespace kw::reports
