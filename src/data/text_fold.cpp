/*
 * Compares, trims and upper-cases text byte by byte, changing ASCII letters only and using no
 * locale. Both public comparisons instantiate one template with their folding function, so they
 * agree on what is equal and differ only in order. Trimming works on a view, which TrimWhitespace
 * then copies into a string of its own.
 */
#include "data/text_fold.h"

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/untraced.h"

namespace kw::data {
namespace {

KW_UNTRACED unsigned char FoldUpper(unsigned char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : c;
}
KW_UNTRACED unsigned char FoldLower(unsigned char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c;
}

template <unsigned char (*Fold)(unsigned char)>
KW_UNTRACED int CompareFolded(std::string_view a, std::string_view b) {
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  size_t i = 0;
  // Bytes equal as they stand are equal folded: those are passed over eight at a time, up to the
  // first byte that differs.
  for (; i + 8 <= n; i += 8) {
    uint64_t x, y;
    std::memcpy(&x, a.data() + i, 8);
    std::memcpy(&y, b.data() + i, 8);
    if (x != y) {
      // The lowest differing bit lies in the first differing byte: "abcdefgh" against "abcdeFgh"
      // differs at bit 45, and 45 / 8 skips 5 bytes. On other byte orders the loop below rescans
      // the block.
      if constexpr (std::endian::native == std::endian::little)
        i += static_cast<size_t>(std::countr_zero(x ^ y)) / 8;
      break;
    }
  }
  for (; i < n; ++i) {
    // A raw difference may vanish once folded, so the scan continues to the end. Unsigned values
    // rank bytes above 127 after ASCII.
    const unsigned char x = Fold(static_cast<unsigned char>(a[i]));
    const unsigned char y = Fold(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

}  // namespace

int CompareUpperFold(std::string_view a, std::string_view b) {
  return CompareFolded<FoldUpper>(a, b);
}
int CompareLowerFold(std::string_view a, std::string_view b) {
  return CompareFolded<FoldLower>(a, b);
}

KW_UNTRACED bool IsWhitespace(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

std::string TrimWhitespace(std::string_view text) {
  return std::string(TrimmedView(text));
}

// The result borrows the caller's storage. Text of nothing but whitespace gives an empty view, as
// begin meets end.
KW_UNTRACED std::string_view TrimmedView(std::string_view text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && IsWhitespace(text[begin])) ++begin;
  while (end > begin && IsWhitespace(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

std::string ToUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(FoldUpper(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace kw::data
