// Byte layout of a C3D file: 512-byte blocks, the header words, the three processor kinds with their
// 16-bit and float encodings, the fourth word of a point and the conversion of a parameter section
// between processor kinds.
#pragma once

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>

namespace c3d {

inline constexpr std::size_t kBlockSize = 512;
inline constexpr uint8_t kKey = 0x50;
inline constexpr int kMaxHeaderEvents = 18;
inline constexpr int kEventsValidMark = 12345;
inline constexpr float kMissing = -999999.0f;

// Processor kinds as stored in parameter byte 3 (83 + kind).
enum Processor : int { kIntel = 1, kDec = 2, kMips = 3 };
inline constexpr int kProcessorByteBase = 83;

// Header byte offsets.
namespace header {
inline constexpr std::size_t kFirstParameterBlock = 0;
inline constexpr std::size_t kKeyByte = 1;
inline constexpr std::size_t kPoints = 2;            // word 2
inline constexpr std::size_t kAnalogPerFrame = 4;    // word 3
inline constexpr std::size_t kFirstFrame = 6;        // word 4
inline constexpr std::size_t kLastFrame = 8;         // word 5
inline constexpr std::size_t kMaxGap = 10;           // word 6
inline constexpr std::size_t kScale = 12;            // words 7-8
inline constexpr std::size_t kDataStart = 16;        // word 9
inline constexpr std::size_t kSamplesPerFrame = 18;  // word 10
inline constexpr std::size_t kRate = 20;             // words 11-12
inline constexpr std::size_t kEventsValid = 298;     // word 150
inline constexpr std::size_t kEventCount = 300;      // word 151
inline constexpr std::size_t kEventTimes = 304;      // 18 floats
inline constexpr std::size_t kEventFlags = 376;      // 18 bytes
inline constexpr std::size_t kEventLabels = 396;     // 18 x 4 characters
}  // namespace header

// Kinds other than DEC and MIPS are Intel.
inline bool IsBigEndian(int kind) {
  return kind == kMips;
}

// The readers are inline: the data reader calls them for every value.
inline uint16_t ReadWordAs(int kind, const uint8_t* p) {
  if (IsBigEndian(kind)) return static_cast<uint16_t>((p[0] << 8) | p[1]);
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
// The writers, for a kind known when compiling (the data writer and the reader's round-trip check
// call them for every value) and for one known at run time.
template <int Kind>
inline void WriteWordAsT(uint8_t* p, uint16_t value) {
  if constexpr (Kind == kMips) {
    p[0] = static_cast<uint8_t>(value >> 8);
    p[1] = static_cast<uint8_t>(value);
  } else {
    p[0] = static_cast<uint8_t>(value);
    p[1] = static_cast<uint8_t>(value >> 8);
  }
}
void WriteWordAs(int kind, uint8_t* p, uint16_t value);
inline int16_t ReadShortAs(int kind, const uint8_t* p) {
  return static_cast<int16_t>(ReadWordAs(kind, p));
}
inline void WriteShortAs(int kind, uint8_t* p, int16_t v) {
  WriteWordAs(kind, p, static_cast<uint16_t>(v));
}
// An integer parameter's value (a signed word) that cannot be negative, as a count or a frame
// number: other programs store those as unsigned words, so below 0 it is the word above 32767
// (-25536 is 40000). Values outside a word (a float record's) are left as they are.
inline int32_t UnsignedWord(int32_t value) {
  return value < 0 && value >= -32768 ? value + 65536 : value;
}
// A pair of frame numbers in words (a zeroing range): the unsigned words where the pair read signed
// names no frame, so that a range another program stored above 32767 reads as it was written and
// a range this program wrote signed (a first frame below 1 before a later last) stays.
inline bool PairNeedsUnsignedWords(int32_t first, int32_t last) {
  return (first < 0 || last < 0) && (last < first || last < 1);
}
inline float ReadFloatAs(int kind, const uint8_t* p) {
  uint32_t bits = 0;
  if (kind == kDec) {
    if ((p[0] | p[1] | p[2] | p[3]) == 0) return 0.0f;
    bits = static_cast<uint32_t>(p[2]) | (static_cast<uint32_t>(p[3]) << 8) |
           (static_cast<uint32_t>(p[0]) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(p[1] - 1)) << 24);
  } else if (kind == kMips) {
    bits = (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | p[3];
  } else {
    bits = p[0] | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
  }
  return std::bit_cast<float>(bits);
}
template <int Kind>
inline void WriteFloatAsT(uint8_t* p, float value) {
  const uint32_t bits = std::bit_cast<uint32_t>(value);
  if constexpr (Kind == kDec) {
    if (bits == 0) {
      p[0] = p[1] = p[2] = p[3] = 0;
      return;
    }
    p[0] = static_cast<uint8_t>(bits >> 16);
    p[1] = static_cast<uint8_t>((bits >> 24) + 1);
    p[2] = static_cast<uint8_t>(bits);
    p[3] = static_cast<uint8_t>(bits >> 8);
  } else if constexpr (Kind == kMips) {
    p[0] = static_cast<uint8_t>(bits >> 24);
    p[1] = static_cast<uint8_t>(bits >> 16);
    p[2] = static_cast<uint8_t>(bits >> 8);
    p[3] = static_cast<uint8_t>(bits);
  } else {
    p[0] = static_cast<uint8_t>(bits);
    p[1] = static_cast<uint8_t>(bits >> 8);
    p[2] = static_cast<uint8_t>(bits >> 16);
    p[3] = static_cast<uint8_t>(bits >> 24);
  }
}
void WriteFloatAs(int kind, uint8_t* p, float value);

// Residual and camera mask of a point whose fourth value starts at p; integer data when scale >= 0.
// The residual is -1 for a point that is not valid in its frame.
namespace detail {
// Float truncated toward zero into 32 bits; values outside the range (and NaN) give a value whose
// low 16 bits are negative, so the point counts as invalid.
inline int32_t TruncateFourthValue(float v) {
  if (!(std::fabs(v) < 2147483520.0f)) return -1;
  return static_cast<int32_t>(v);
}
}  // namespace detail
inline float DecodeResidual(int kind, const uint8_t* p, float scale) {
  if (scale >= 0.0f) {
    const int16_t word = ReadShortAs(kind, p);
    if (word < 0) return -1.0f;
    return static_cast<float>(word & 0xFF) * scale;
  }
  const int32_t v = detail::TruncateFourthValue(ReadFloatAs(kind, p));
  if (static_cast<int16_t>(static_cast<uint16_t>(v & 0xFFFF)) < 0) return -1.0f;
  return static_cast<float>(v & 0xFF) * std::fabs(scale);
}
inline float DecodeCameraMask(int kind, const uint8_t* p, float scale) {
  if (scale >= 0.0f) {
    const uint16_t word = ReadWordAs(kind, p);
    return static_cast<float>(word >> 8);
  }
  const int32_t v = detail::TruncateFourthValue(ReadFloatAs(kind, p));
  if (static_cast<int16_t>(static_cast<uint16_t>(v & 0xFFFF)) < 0) return 0.0f;
  return static_cast<float>((v >> 8) & 0xFF);
}
// The fourth value of a point as the writer stores it: invalid points (residual -1) are always
// written invalid (a negative word, or -1.0 in float data).
template <int Kind>
inline void EncodeFourthValueT(uint8_t* p, float scale, float residual, float mask) {
  const bool invalid = residual < 0.0f || !std::isfinite(residual);
  int32_t m = 0;
  if (std::isfinite(mask) && mask > 0.0f && mask < 256.0f) m = static_cast<int32_t>(mask);
  if (scale >= 0.0f) {
    if (invalid) {
      WriteWordAsT<Kind>(p, 0xFFFF);
      return;
    }
    float r = scale > 0.0f ? residual / scale : 0.0f;
    int32_t rb = static_cast<int32_t>(std::lround(std::fmin(r, 255.0f)));
    if (rb < 0) rb = 0;
    // The high byte holds the camera mask; a mask of 128 or more would make the word negative.
    WriteWordAsT<Kind>(p, static_cast<uint16_t>(((m & 0x7F) << 8) | (rb & 0xFF)));
    return;
  }
  // The format marks an invalid float point by a negative fourth value (65535.0, which some
  // writers use, reads as invalid here but as a valid point elsewhere).
  if (invalid) {
    WriteFloatAsT<Kind>(p, -1.0f);
    return;
  }
  const float r = residual / std::fabs(scale);
  int32_t rb = static_cast<int32_t>(std::fmin(r + 0.5f, 255.0f));
  if (rb < 0) rb = 0;
  WriteFloatAsT<Kind>(p, static_cast<float>(((m & 0x7F) << 8) + rb));
}
void EncodeFourthValue(int kind, uint8_t* p, float scale, float residual, float mask);

// The parameter record walk of a section, bounded by its size. Every field reached through it lies
// inside the section; a record whose fixed fields do not fit ends the walk.
struct RecordView {
  std::size_t position = 0;  // name-length byte
  int nameSize = 0;          // |name length|
  bool locked = false;
  int id = 0;                 // negative for a group
  std::size_t offsetPos = 0;  // position of the offset word
  uint16_t offset = 0;
  // Parameter fields (valid when IsParameter() and bodyFits).
  int type = 0;
  int dimCount = 0;
  std::size_t dimsPos = 0;
  std::size_t dataPos = 0;
  std::size_t dataBytes = 0;  // product of dimensions times the value size
  std::size_t valueCount = 0;
  bool bodyFits = false;  // type, dimensions and data lie inside the section
  bool IsGroup() const { return id < 0; }
  bool IsParameter() const { return id > 0; }
  std::size_t Next() const { return offsetPos + offset; }
};

// Size in bytes of one value of a parameter type (-1, 1, 2, 4); 0 for an unknown type.
int ValueSize(int type);

// Parses the record at pos; false when its name-length byte is 0 or its fixed fields leave the section.
bool ParseRecord(std::span<const uint8_t> section, int kind, std::size_t pos, RecordView& out);

// Re-encodes a parameter section from the input to the output kind in place (byte 3, offsets,
// 16-bit and float values).
void ConvertParameterSection(std::span<uint8_t> section, int inKind, int outKind);

}  // namespace c3d
