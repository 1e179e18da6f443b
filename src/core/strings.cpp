#include "core/strings.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <functional>
#include <locale>
#include <unordered_set>
#include <vector>

#include "core/untraced.h"

namespace {

// Capacity of FormatStringV's attempt k (1-based): 2048, 6144, 12288, 20480, 30720, 43008.
constexpr int kFormatAttempts = 6;
constexpr int AttemptCapacity(int k) {
  return k <= 1 ? 2048 : AttemptCapacity(k - 1) + 2048 * k;
}
static_assert(AttemptCapacity(kFormatAttempts) == kFormatStringLimit);

// Formats into buf (capacity characters plus a NUL). Returns the full length of the text, or
// -1 on a formatting error.
int FormatInto(char* buf, int capacity, const char* format, va_list args) {
  va_list copy;
  va_copy(copy, args);
  const int n = std::vsnprintf(buf, static_cast<size_t>(capacity) + 1, format, copy);
  va_end(copy);
  return n;
}

bool IsAsciiLower(unsigned char c) {
  return c >= 'a' && c <= 'z';
}
bool IsAsciiUpper(unsigned char c) {
  return c >= 'A' && c <= 'Z';
}

// White space as the classic locale classifies it (space or blank): the six ASCII white-space
// bytes; no byte past ASCII. The program never replaces the global C++ locale, so this is the
// global locale's classification, read from a table instead of a facet looked up per call.
constexpr char kBlanks[] = " \t\n\r\f\v";

constexpr std::array<bool, 256> MakeSpaceTable() {
  std::array<bool, 256> t{};
  for (const char* c = kBlanks; *c != '\0'; ++c) t[static_cast<unsigned char>(*c)] = true;
  return t;
}
constexpr std::array<bool, 256> kSpace = MakeSpaceTable();
inline bool IsTrimSpace(char c) { return kSpace[static_cast<unsigned char>(c)]; }

}  // namespace

namespace {

// Formats into a buffer kept per thread, large enough for the longest text formatted so far (within a
// bound), so that a long text is formatted in one pass: the formatter only counts what does not fit,
// and counting is several times slower than writing. Returns the text's length (-1 on a formatting
// error); the text stays in the buffer until the next call on this thread.
int FormatIntoThreadBuffer(const char* format, va_list args, const char*& text) {
  constexpr std::size_t kKept = 256 * 1024;  // a larger buffer is given back at the next call
  thread_local std::vector<char> buffer(static_cast<std::size_t>(AttemptCapacity(1)) + 1);
  if (buffer.size() > kKept) {
    buffer.resize(kKept);
    buffer.shrink_to_fit();
  }
  int n = FormatInto(buffer.data(), static_cast<int>(buffer.size() - 1), format, args);
  if (n >= 0 && static_cast<std::size_t>(n) >= buffer.size()) {
    buffer.resize(static_cast<std::size_t>(n) + 1);
    n = FormatInto(buffer.data(), n, format, args);
  }
  text = buffer.data();
  return n;
}

// The parts of a text whose format holds only literal text, "%%", "%s" and "%d": these are put
// together directly, since the C library's formatter takes several times as long as copying them.
class DirectParts {
 public:
  // Whether the format holds only literal text and at most kConversions of "%%", "%s" and "%d".
  static bool Direct(const char* format) {
    int conversions = 0;
    for (const char* p = format; *p; ++p) {
      if (*p != '%') continue;
      ++p;
      if ((*p != 's' && *p != 'd' && *p != '%') || ++conversions > kConversions) return false;
    }
    return true;
  }
  // For a Direct format: false, with nothing taken from args, for a null string. Strings are
  // measured no further than limit characters into the text.
  bool Gather(const char* format, va_list args, std::size_t limit) {
    va_list copy;
    va_copy(copy, args);
    bool gathered = true;
    count_ = 0;
    size_ = 0;
    const char* literal = format;
    const char* p = format;
    int numbers = 0;
    for (; *p; ++p) {
      if (*p != '%') continue;
      Add(literal, static_cast<std::size_t>(p - literal));
      ++p;
      literal = p + 1;
      if (*p == '%') {
        literal = p;  // the second '%' starts the next literal
      } else if (*p == 's') {
        const char* s = va_arg(copy, const char*);
        if (!s) {  // left to the formatter, which writes "(null)"
          gathered = false;
          break;
        }
        // A long string is measured as far as kMeasured here and the rest as it is copied, so that
        // each of its stretches is read from memory once.
        const std::size_t room = limit - std::min(limit, size_);
        const std::size_t n = strnlen(s, std::min(room, kMeasured));
        Add(s, n, n == kMeasured && room > kMeasured);
      } else {
        char* digits = digits_[numbers++];
        Add(digits, static_cast<std::size_t>(std::to_chars(digits, digits + kDigits, va_arg(copy, int)).ptr - digits));
      }
    }
    va_end(copy);
    if (gathered) Add(literal, static_cast<std::size_t>(p - literal));
    return gathered;
  }

  // The length of the text, or a lower bound of it when a string was measured only in part.
  std::size_t Size() const { return size_; }
  // Whether a part lies in [begin, end).
  bool Within(const char* begin, const char* end) const {
    const std::less<const char*> before;
    for (int i = 0; i < count_; ++i) {
      if (!before(parts_[i].data, begin) && before(parts_[i].data, end)) return true;
    }
    return false;
  }
  // Appends the parts to out, at most limit characters in all.
  void AppendTo(std::string& out, std::size_t limit) const {
    for (int i = 0; i < count_ && limit > 0; ++i) {
      const Part& part = parts_[i];
      const std::size_t n = std::min(part.size, limit);
      out.append(part.data, n);
      limit -= n;
      if (!part.open) continue;
      for (const char* from = part.data + n; limit > 0;) {  // the rest of a long string
        const std::size_t chunk = strnlen(from, std::min(limit, kMeasured));
        out.append(from, chunk);
        limit -= chunk;
        if (chunk < kMeasured) break;
        from += chunk;
      }
    }
  }

 private:
  static constexpr int kConversions = 16;
  static constexpr int kDigits = 12;
  static constexpr std::size_t kMeasured = 4096;
  struct Part {
    const char* data;
    std::size_t size;
    bool open;  // a string measured only as far as kMeasured
  };
  void Add(const char* data, std::size_t size, bool open = false) {
    if (size > 0) parts_[count_++] = Part{data, size, open};
    size_ += size;
  }
  Part parts_[2 * kConversions + 1];  // left unset past count_
  char digits_[kConversions][kDigits];
  int count_ = 0;
  std::size_t size_ = 0;
};

}  // namespace

std::string& FormatStringV(std::string& out, const char* format, va_list args) {
  constexpr auto kLimit = static_cast<std::size_t>(kFormatStringLimit);
  if (DirectParts parts; format && DirectParts::Direct(format) && parts.Gather(format, args, kLimit)) {
    const std::size_t size = std::min(parts.Size(), kLimit);
    if (!parts.Within(out.data(), out.data() + out.capacity() + 1)) {
      out.clear();
      out.reserve(size);
      parts.AppendTo(out, kLimit);
    } else {  // an argument refers to out itself
      std::string text;
      text.reserve(size);
      parts.AppendTo(text, kLimit);
      out.swap(text);
    }
    return out;
  }
  const char* text = nullptr;
  const int n = format ? FormatIntoThreadBuffer(format, args, text) : -1;
  if (n < 0) {
    out.clear();
    return out;
  }
  // The arguments may alias out, so out is assigned last; the text is cut at the limit.
  out.assign(text, static_cast<std::size_t>(std::min(n, kFormatStringLimit)));
  return out;
}

std::string& FormatString(std::string& out, const char* format, ...) {
  va_list args;
  va_start(args, format);
  FormatStringV(out, format, args);
  va_end(args);
  return out;
}

std::string FormatStdStringV(const char* format, va_list args) {
  if (!format) return std::string();
  if (DirectParts parts; DirectParts::Direct(format) && parts.Gather(format, args, SIZE_MAX)) {
    std::string text;
    text.reserve(parts.Size());
    parts.AppendTo(text, SIZE_MAX);
    return text;
  }
  const char* text = nullptr;
  const int n = FormatIntoThreadBuffer(format, args, text);
  if (n < 0) return std::string();
  return std::string(text, strnlen(text, static_cast<std::size_t>(n)));  // up to the first NUL
}

size_t NameRepeats(std::vector<std::string>& names, const std::vector<std::string>& taken) {
  auto key = [](std::string name) {
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
  };
  std::unordered_set<std::string> reserved;
  for (const std::string& name : taken) reserved.insert(key(name));
  // Every name of the list is used where it first stands, so that a repeat takes no name a later
  // item has.
  std::unordered_set<std::string> used = reserved;
  for (const std::string& name : names) used.insert(key(name));
  std::unordered_set<std::string> kept;
  size_t renamed = 0;
  for (std::string& name : names) {
    const std::string own = key(name);
    if (reserved.count(own) == 0 && kept.insert(own).second) continue;
    for (int n = 2;; ++n) {
      std::string numbered = NumberedName(name + "_", n);
      if (used.insert(key(numbered)).second) {
        name = std::move(numbered);
        break;
      }
    }
    ++renamed;
  }
  return renamed;
}

std::vector<std::string> NameRepeatsSaid(std::vector<std::string>& names, std::string_view what) {
  const std::vector<std::string> given = names;
  std::vector<std::string> said;
  if (NameRepeats(names) == 0) return said;
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] != given[i])
      said.push_back("it names two " + std::string(what) + " " + given[i] + "; the repeat is named " + names[i]);
  return said;
}

std::string NumberedName(std::string_view base, int number) {
  char digits[12];
  const char* end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  std::string name;
  name.reserve(base.size() + static_cast<std::size_t>(end - digits));
  name.append(base).append(digits, static_cast<std::size_t>(end - digits));
  return name;
}

std::string FormatStdString(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string result = FormatStdStringV(format, args);
  va_end(args);
  return result;
}

std::string& FormatFloat(std::string& out, float value, const char* format) {
  return FormatDouble(out, static_cast<double>(value), format);
}

std::string& FormatDouble(std::string& out, double value, const char* format) {
#if defined(__GNUC__) || defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#endif
  return FormatString(out, format, value);
#if defined(__GNUC__) || defined(__clang__)
#pragma GCC diagnostic pop
#endif
}

KW_UNTRACED int CompareUpperCopies(std::string a, std::string b) {
  MakeUpper(a);
  MakeUpper(b);
  const size_t common = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < common; ++i) {
    const auto x = static_cast<unsigned char>(a[i]);
    const auto y = static_cast<unsigned char>(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

KW_UNTRACED int CompareNoCase(std::string_view a, std::string_view b) {
  const auto upper = [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return IsAsciiLower(u) ? static_cast<unsigned char>(u - 'a' + 'A') : u;
  };
  const size_t common = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < common; ++i) {
    const unsigned char x = upper(a[i]);
    const unsigned char y = upper(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

std::string StringMid(const std::string& s, int first, int count) {
  const long long length = static_cast<long long>(s.size());
  long long f = first < 0 ? 0 : first;
  long long c = count < 0 ? 0 : count;
  if (f + c > length) c = length - f;
  if (f >= length || c <= 0) return std::string();
  return s.substr(static_cast<size_t>(f), static_cast<size_t>(c));
}

std::string StringMidFrom(const std::string& s, int first) {
  const long long count = static_cast<long long>(s.size()) - first;
  return StringMid(s, first, count > 0x7fffffff ? 0x7fffffff : static_cast<int>(count));
}

KW_UNTRACED void MakeUpper(std::string& s) {
  for (char& c : s)
    if (IsAsciiLower(static_cast<unsigned char>(c))) c = static_cast<char>(c - 'a' + 'A');
}

KW_UNTRACED void MakeLower(std::string& s) {
  for (char& c : s)
    if (IsAsciiUpper(static_cast<unsigned char>(c))) c = static_cast<char>(c - 'A' + 'a');
}

void MakeUpperLocale(std::string& s) {
  const auto& ctype = std::use_facet<std::ctype<char>>(std::locale());
  ctype.toupper(s.data(), s.data() + s.size());
}

KW_UNTRACED std::string& TrimLeftWhitespace(std::string& s) {
  size_t i = 0;
  while (i < s.size() && IsTrimSpace(s[i])) ++i;
  s.erase(0, i);
  return s;
}

KW_UNTRACED std::string_view TrimmedWhitespaceView(std::string_view s) {
  while (!s.empty() && IsTrimSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsTrimSpace(s.back())) s.remove_suffix(1);
  return s;
}

KW_UNTRACED std::string& TrimRightWhitespace(std::string& s) {
  size_t n = s.size();
  while (n > 0 && IsTrimSpace(s[n - 1])) --n;
  s.resize(n);
  return s;
}

std::string& TrimLeftChars(std::string& s, const std::string& set) {
  const size_t pos = s.find_first_not_of(set);
  if (pos != std::string::npos) s.erase(0, pos);
  return s;
}

std::string& TrimRightChars(std::string& s, const std::string& set) {
  while (!s.empty() && s.back() == '\0') s.pop_back();
  const size_t pos = s.find_last_not_of(set);
  if (pos != std::string::npos) s.resize(pos + 1);
  return s;
}

std::string& TrimBlanks(std::string& s) {
  while (!s.empty() && s.back() == '\0') s.pop_back();
  const size_t last = s.find_last_not_of(kBlanks);
  if (last == std::string::npos) {
    s.clear();
    return s;
  }
  s.erase(last + 1);
  s.erase(0, s.find_first_not_of(kBlanks));
  return s;
}

std::string TrimmedBlanks(std::string s) {
  TrimBlanks(s);
  return s;
}

int ReplaceAll(std::string& s, const char* search, const char* replacement) {
  if (!search || !*search || s.empty()) return 0;
  const size_t searchLength = std::strlen(search);
  const char* with = replacement ? replacement : "";
  const size_t withLength = std::strlen(with);
  if (withLength > searchLength) {
    size_t matches = 0;
    for (size_t p = s.find(search); p != std::string::npos; p = s.find(search, p + searchLength)) ++matches;
    s.reserve(s.size() + matches * (withLength - searchLength));
  }
  int count = 0;
  size_t pos = 0;
  while (pos < s.size()) {
    const size_t found = s.find(search, pos, searchLength);
    if (found == std::string::npos) break;
    s.replace(found, searchLength, with, withLength);
    pos = found + withLength;
    ++count;
  }
  return count;
}

int ReplaceAllRescan(std::string search, std::string replacement, std::string& s) {
  // An empty search text, or a replacement holding the search text, would never end.
  if (search.empty() || replacement.find(search) != std::string::npos) return 0;
  int count = 0;
  for (size_t p = s.find(search); p != std::string::npos; p = s.find(search)) {
    s.replace(p, search.size(), replacement);
    ++count;
  }
  return count;
}

std::string Base64Encode(std::string_view bytes) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const uint32_t w = (static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << 16) |
                       (static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8) |
                       static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 2]));
    for (int s = 18; s >= 0; s -= 6) out += kAlphabet[(w >> s) & 0x3F];
  }
  const size_t rest = bytes.size() - i;
  if (rest > 0) {
    uint32_t w = static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
    if (rest == 2) w |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
    out += kAlphabet[(w >> 18) & 0x3F];
    out += kAlphabet[(w >> 12) & 0x3F];
    out += rest == 2 ? kAlphabet[(w >> 6) & 0x3F] : '=';
    out += '=';
  }
  return out;
}
