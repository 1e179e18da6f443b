/*
 * Guesses the encoding of XML bytes, keeps the encoding chosen for the process, and supplies
 * tables of character lengths by lead byte. The guess rules out UTF-16 first, then accepts a UTF-8
 * byte order mark, and otherwise weighs the declared name against a walk over the bytes. UTF-16
 * input is converted separately, to UTF-8 or Windows-1252 depending on the process setting, which
 * also picks the default length table.
 */
#include "core/xml_encoding.h"

#include <array>
#include <cstring>

namespace {

using LengthTable = std::array<std::uint8_t, 256>;

// Fills [first, last] of table with length.
constexpr void FillLengths(LengthTable& table, int first, int last, std::uint8_t length) {
  // The counter is an int because an 8-bit one would wrap after 0xFF and never end the loop.
  for (int b = first; b <= last; ++b) table[static_cast<std::size_t>(b)] = length;
}

constexpr LengthTable MakeUtf8Table() {
  // Byte 0 keeps length 0 here and in the other tables, so a loop stepping by these lengths must
  // test for it. Continuation bytes and leads that are not valid in UTF-8 (0xC0, 0xC1, 0xF5 and
  // up) count as single bytes.
  LengthTable t{};
  FillLengths(t, 0x01, 0xC1, 1);
  FillLengths(t, 0xC2, 0xDF, 2);
  FillLengths(t, 0xE0, 0xEF, 3);
  FillLengths(t, 0xF0, 0xF4, 4);
  FillLengths(t, 0xF5, 0xFF, 1);
  return t;
}

constexpr LengthTable MakeSingleByteTable() {
  LengthTable t{};
  FillLengths(t, 0x01, 0xFF, 1);
  return t;
}

constexpr LengthTable MakeShiftJisTable() {
  LengthTable t{};
  FillLengths(t, 0x01, 0x80, 1);
  FillLengths(t, 0x81, 0x9F, 2);
  // These bytes include the half-width katakana, which take one byte between the two ranges of
  // lead bytes.
  FillLengths(t, 0xA0, 0xDF, 1);
  FillLengths(t, 0xE0, 0xEF, 2);
  FillLengths(t, 0xF0, 0xFF, 1);
  return t;
}

constexpr LengthTable MakeGb2312Table() {
  LengthTable t{};
  FillLengths(t, 0x01, 0xA0, 1);
  FillLengths(t, 0xA1, 0xF7, 2);
  FillLengths(t, 0xF8, 0xFF, 1);
  return t;
}

// Big5 and GBK.
constexpr LengthTable MakeBig5Table() {
  LengthTable t{};
  FillLengths(t, 0x01, 0x80, 1);
  FillLengths(t, 0x81, 0xFE, 2);
  t[0xFF] = 1;
  return t;
}

constexpr LengthTable kUtf8 = MakeUtf8Table();
constexpr LengthTable kSingleByte = MakeSingleByteTable();
constexpr LengthTable kShiftJis = MakeShiftJisTable();
constexpr LengthTable kGb2312 = MakeGb2312Table();
constexpr LengthTable kBig5 = MakeBig5Table();

// Shared by the whole process. A table pointer fetched earlier does not follow a later change of
// this value.
int g_encoding = XML_ENCODING_UTF8;

bool IsBlankByte(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

unsigned char LowerAsciiByte(unsigned char c) {
  return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
}

bool StartsWithNoCase(const unsigned char* p, std::size_t available, const char* word) {
  const std::size_t n = std::strlen(word);
  if (available < n) return false;
  for (std::size_t i = 0; i < n; ++i)
    if (LowerAsciiByte(p[i]) != LowerAsciiByte(static_cast<unsigned char>(word[i]))) return false;
  return true;
}

// 1 when every multi-byte lead byte is followed by continuation bytes (as far as the bytes go),
// else 2. The walk stops at a zero byte.
int WalkUtf8(const unsigned char* b, std::size_t count) {
  std::size_t i = 0;
  // The zero test also keeps the walk moving, as the length of byte 0 is 0.
  while (i < count && b[i] != 0) {
    const std::size_t length = kUtf8[b[i]];
    // A sequence cut off by the end of the bytes passes. A Latin-1 0xE9 followed by "t" does not:
    // its length is 3, and 0x74 is no continuation byte.
    for (std::size_t k = 1; k < length && i + k < count; ++k)
      if (b[i + k] < 0x80 || b[i + k] > 0xBF) return XML_ENCODING_SINGLE_BYTE;
    i += length;
  }
  return XML_ENCODING_UTF8;
}

// The encoding named by an 'encoding="..."' declaration in the first 200 bytes, or walkResult.
int EncodingFromDeclaration(const unsigned char* b, std::size_t count, int walkResult) {
  const std::size_t limit = count < 200 ? count : 200;
  static const char kWord[] = "encoding";
  const std::size_t wordLength = sizeof kWord - 1;
  std::size_t i = 0;
  for (;; ++i) {
    // Checked before memcmp so that the comparison stays within the limit.
    if (i + wordLength > limit) return walkResult;
    if (std::memcmp(b + i, kWord, wordLength) == 0) break;
  }
  i += wordLength;
  while (i < limit && IsBlankByte(b[i])) ++i;
  if (i >= limit || b[i] != '=') return walkResult;
  ++i;
  while (i < limit && IsBlankByte(b[i])) ++i;
  if (i >= limit || (b[i] != '"' && b[i] != '\'')) return walkResult;
  ++i;
  while (i < limit && IsBlankByte(b[i])) ++i;
  const unsigned char* name = b + i;
  const std::size_t available = limit - i;
  if (StartsWithNoCase(name, available, "utf-8") || StartsWithNoCase(name, available, "utf8"))
    return walkResult == XML_ENCODING_UTF8 ? XML_ENCODING_UTF8 : XML_ENCODING_NONE;
  if (StartsWithNoCase(name, available, "shiftjis") || StartsWithNoCase(name, available, "shift-jis") ||
      StartsWithNoCase(name, available, "sjis"))
    return XML_ENCODING_SHIFT_JIS;
  if (StartsWithNoCase(name, available, "GB2312")) return XML_ENCODING_GB2312;
  if (StartsWithNoCase(name, available, "Big5")) return XML_ENCODING_BIG5;
  if (StartsWithNoCase(name, available, "GBK")) return XML_ENCODING_GBK;
  return XML_ENCODING_SINGLE_BYTE;
}

// Windows-1252 bytes 0x80-0x9F by Unicode code point (0 where the byte is unassigned).
constexpr char16_t kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char ToCp1252(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
  // U+20AC is entry 0 and becomes byte 0x80. Entries such as 0x0081 map to their own byte; a
  // character found nowhere becomes a single "?".
  for (int i = 0; i < 32; ++i)
    if (kCp1252High[i] == c) return static_cast<char>(0x80 + i);
  return '?';
}

void AppendUtf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    // U+20AC, for example, becomes E2 82 AC. Surrogates are not tested here; the conversion below
    // joins or refuses them first.
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

bool SetGlobalCharEncoding(int encoding) {
  // A refused value leaves the current encoding in place.
  if (encoding < XML_ENCODING_UTF8 || encoding > XML_ENCODING_GBK) return false;
  g_encoding = encoding;
  return true;
}

int GetGlobalCharEncoding() {
  return g_encoding;
}

const std::uint8_t* XmlCharLengthTable(int encoding) {
  switch (encoding) {
    case XML_ENCODING_SINGLE_BYTE:
      return kSingleByte.data();
    case XML_ENCODING_SHIFT_JIS:
      return kShiftJis.data();
    case XML_ENCODING_GB2312:
      return kGb2312.data();
    case XML_ENCODING_BIG5:
    case XML_ENCODING_GBK:
      return kBig5.data();
    // Any value without a case of its own gets the UTF-8 table, so the result is never null.
    default:
      return kUtf8.data();
  }
}

const std::uint8_t* XmlCharLengthTable() {
  return XmlCharLengthTable(g_encoding);
}

int GuessCharEncoding(const void* bytes, std::size_t count) {
  // The length test also covers the reads of the first three bytes below. UTF-16 must go first,
  // since its zero bytes would stop the UTF-8 walk early.
  if (bytes == nullptr || count < 25 || LooksLikeUtf16(bytes, count)) return XML_ENCODING_NONE;
  const auto* b = static_cast<const unsigned char*>(bytes);
  if (b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) return XML_ENCODING_UTF8;
  return EncodingFromDeclaration(b, count, WalkUtf8(b, count));
}

bool LooksLikeUtf16(const void* bytes, std::size_t count, bool* bigEndian) {
  if (bytes == nullptr || count < 2) return false;
  const auto* b = static_cast<const unsigned char*>(bytes);
  bool big = false;
  bool found = false;
  if (b[0] == 0xFF && b[1] == 0xFE) {
    found = true;
  } else if (b[0] == 0xFE && b[1] == 0xFF) {
    found = big = true;
  } else {
    // Latin text in UTF-16 has a zero byte in most characters, always on the same side.
    const std::size_t pairs = (count < 512 ? count : 512) / 2;
    std::size_t lowOnly = 0, highOnly = 0;
    for (std::size_t i = 0; i < pairs; ++i) {
      const unsigned char lo = b[2 * i], hi = b[2 * i + 1];
      if (hi == 0 && lo != 0) ++lowOnly;
      if (lo == 0 && hi != 0) ++highOnly;
    }
    // At least half of the pairs must have their zero on one side and none on the other. "<a" as
    // 3C 00 61 00 gives lowOnly 2 of 2 pairs, hence little-endian.
    if (lowOnly * 2 >= pairs && highOnly == 0) {
      found = true;
    } else if (highOnly * 2 >= pairs && lowOnly == 0) {
      found = big = true;
    }
  }
  // The caller's flag is written only on success and keeps its value otherwise.
  if (found && bigEndian != nullptr) *bigEndian = big;
  return found;
}

bool ConvertUtf16ToProcessEncoding(const void* bytes, std::size_t count, bool bigEndian, std::string& out) {
  out.clear();
  const auto* b = static_cast<const unsigned char*>(bytes);
  const bool toUtf8 = g_encoding == XML_ENCODING_UTF8;
  auto unitAt = [&](std::size_t i) -> char32_t {
    const unsigned first = b[i];
    // With an odd count, the missing second byte of the last unit reads as 0.
    const unsigned second = i + 1 < count ? b[i + 1] : 0;
    return bigEndian ? ((first << 8) | second) : ((second << 8) | first);
  };
  for (std::size_t i = 0; i < count; i += 2) {
    char32_t c = unitAt(i);
    // A zero unit ends the text, and the conversion still succeeds.
    if (c == 0) break;
    // A low surrogate without a high one before it fails. On failure, out keeps what was converted
    // so far.
    if (c >= 0xDC00 && c <= 0xDFFF) return false;
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 2 >= count) return false;
      const char32_t low = unitAt(i + 2);
      if (low < 0xDC00 || low > 0xDFFF) return false;
      // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra step of i then passes
      // over the low half.
      c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
      i += 2;
    }
    if (toUtf8) {
      AppendUtf8(c, out);
    } else {
      out += ToCp1252(c);
    }
  }
  return true;
}
