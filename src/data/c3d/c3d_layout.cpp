/*
 * Picks the compile-time writer for a processor kind known at run time, and re-encodes a parameter
 * section in place. ConvertParameterSection walks the records from byte 4: ParseRecord decodes
 * each one in the input kind into a RecordView, then the offset word and any data that fits are
 * rewritten in the output kind. The walk continues from the decoded view, because the bytes behind
 * it have already changed.
 */
#include "data/c3d/c3d_layout.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace c3d {

void WriteWordAs(int kind, uint8_t* p, uint16_t value) {
  IsBigEndian(kind) ? WriteWordAsT<kMips>(p, value) : WriteWordAsT<kIntel>(p, value);
}

void WriteFloatAs(int kind, uint8_t* p, float value) {
  switch (kind) {
    case kDec:
      return WriteFloatAsT<kDec>(p, value);
    case kMips:
      return WriteFloatAsT<kMips>(p, value);
    default:
      return WriteFloatAsT<kIntel>(p, value);
  }
}

void EncodeFourthValue(int kind, uint8_t* p, float scale, float residual, float mask) {
  switch (kind) {
    case kDec:
      return EncodeFourthValueT<kDec>(p, scale, residual, mask);
    case kMips:
      return EncodeFourthValueT<kMips>(p, scale, residual, mask);
    default:
      return EncodeFourthValueT<kIntel>(p, scale, residual, mask);
  }
}

int ValueSize(int type) {
  switch (type) {
    case -1:
    case 1:
      return 1;
    case 2:
      return 2;
    case 4:
      return 4;
    default:
      return 0;
  }
}

bool ParseRecord(std::span<const uint8_t> section, int kind, std::size_t pos, RecordView& out) {
  const std::size_t size = section.size();
  if (pos + 2 > size) return false;
  const auto nameLength = static_cast<int8_t>(section[pos]);
  if (nameLength == 0) return false;
  out = RecordView{};
  out.position = pos;
  // The sign is the lock flag: a length byte of -5 means a locked record with a 5-byte name.
  out.nameSize = nameLength < 0 ? -static_cast<int>(nameLength) : nameLength;
  out.locked = nameLength < 0;
  out.id = static_cast<int8_t>(section[pos + 1]);
  out.offsetPos = pos + 2 + static_cast<std::size_t>(out.nameSize);
  if (out.offsetPos + 2 > size) return false;
  out.offset = ReadWordAs(kind, &section[out.offsetPos]);
  if (out.id <= 0) return true;
  // Parameter body: type, dimension count, dimensions, data.
  const std::size_t typePos = out.offsetPos + 2;
  // From here on, a body that does not fit still returns true with bodyFits false, so the caller
  // can follow the offset to the next record.
  if (typePos + 2 > size) return true;
  out.type = static_cast<int8_t>(section[typePos]);
  out.dimCount = section[typePos + 1];
  out.dimsPos = typePos + 2;
  if (out.dimsPos + static_cast<std::size_t>(out.dimCount) > size) return true;
  // With no dimensions this stays 1, a single value; a zero dimension makes it 0, an empty body.
  std::size_t count = 1;
  // A product beyond the section can never fit; capping it keeps the multiplication from overflowing.
  for (int i = 0; i < out.dimCount; ++i)
    count = std::min<std::size_t>(count * section[out.dimsPos + i], size + 1);
  out.dataPos = out.dimsPos + static_cast<std::size_t>(out.dimCount);
  const int valueSize = ValueSize(out.type);
  if (valueSize == 0) return true;
  out.valueCount = count;
  out.dataBytes = count * static_cast<std::size_t>(valueSize);
  out.bodyFits = out.dataPos <= size && out.dataBytes <= size - out.dataPos;
  return true;
}

void ConvertParameterSection(std::span<uint8_t> section, int inKind, int outKind) {
  if (section.size() < 4) return;
  section[3] = static_cast<uint8_t>(kProcessorByteBase + outKind);
  // Intel and DEC both store words low byte first, so 16-bit data is swapped only when one side is
  // MIPS; float encodings differ between all three.
  const bool swapWords = IsBigEndian(inKind) != IsBigEndian(outKind);
  std::size_t pos = 4;
  RecordView r;
  while (pos < section.size() && ParseRecord(section, inKind, pos, r)) {
    WriteWordAs(outKind, &section[r.offsetPos], r.offset);
    if (r.IsParameter() && r.bodyFits) {
      uint8_t* data = &section[r.dataPos];
      if (r.type == 2 && swapWords) {
        for (std::size_t i = 0; i < r.valueCount; ++i) std::swap(data[2 * i], data[2 * i + 1]);
      } else if (r.type == 4 && inKind != outKind) {
        for (std::size_t i = 0; i < r.valueCount; ++i)
          WriteFloatAs(outKind, data + 4 * i, ReadFloatAs(inKind, data + 4 * i));
      }
    }
    // A zero offset ends the walk; any other moves pos forward, so the loop terminates.
    if (r.offset == 0) break;
    pos = r.Next();
  }
}

}  // namespace c3d
