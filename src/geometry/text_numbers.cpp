/*
 * Reads a leading number from text, with std::from_chars where it can and strtod or strtoll
 * otherwise. What follows the number is ignored, and text without one gives 0. The pointer forms
 * need a NUL-terminated string and can report where reading stopped; the field forms stay inside
 * their view and copy it to a terminated buffer before falling back on the pointer forms.
 */
#include "geometry/text_numbers.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace kw::geometry {

namespace {
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

double ParseDouble(const char* text, const char** end) {
  const char* p = text;
  while (IsSpace(*p)) ++p;
  const char* body = p;
  bool negative = false;
  // from_chars takes no plus sign, so the sign is stepped over here and applied to the result:
  // "-2.5/7" gives -2.5 with end at the slash.
  if (*body == '+' || *body == '-') {
    negative = *body == '-';
    ++body;
  }
  // Plain decimals take the fast path; hexadecimal, infinity and NaN go to strtod.
  const bool plain = IsDigit(*body) || (*body == '.' && IsDigit(body[1]));
  // from_chars would read "0x1A" as 0 and stop at the x; strtod gives 26.
  const bool hex = body[0] == '0' && (body[1] == 'x' || body[1] == 'X');
  if (plain && !hex) {
    double value = 0.0;
    const char* limit = body;
    while (*limit != '\0' && !IsSpace(*limit)) ++limit;
    // not the number rule: the geometry formats' leading-number read (text_numbers.h)
    const std::from_chars_result r = std::from_chars(body, limit, value);
    if (r.ec == std::errc()) {
      if (end) *end = r.ptr;
      return negative ? -value : value;
    }
  }
  char* stop = nullptr;
  // Starts again from text, not body, so that strtod sees the sign; a value out of range for the
  // fast path also arrives here.
  const double value = std::strtod(text, &stop);  // not the number rule: as above
  if (end) *end = stop;
  return value;
}

int32_t ParseInt(const char* text, const char** end) {
  char* stop = nullptr;
  errno = 0;
  // not the number rule: the geometry formats' leading-number read (text_numbers.h)
  const long long value = std::strtoll(text, &stop, 10);
  if (end) *end = stop;
  // strtoll saturates at the long long limits, so an overflow of either width ends as a clamp:
  // "3000000000" gives 2147483647.
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

double ParseDouble(std::string_view field) {
  if (field.empty()) return 0.0;
  const char* first = field.data();
  const char* last = first + field.size();
  const char* body = first;
  bool negative = false;
  if (body < last && (*body == '+' || *body == '-')) {
    negative = *body == '-';
    ++body;
  }
  const bool plain = body < last && (IsDigit(*body) || (*body == '.' && body + 1 < last && IsDigit(body[1])));
  const bool hex = body + 1 < last && body[0] == '0' && (body[1] == 'x' || body[1] == 'X');
  if (plain && !hex) {
    double value = 0.0;
    // not the number rule: the geometry formats' leading-number read (text_numbers.h)
    if (std::from_chars(body, last, value).ec == std::errc()) return negative ? -value : value;
  }
  char buffer[128];
  // The view need not end in a NUL, which the pointer form requires; fields up to 127 characters
  // avoid the string copy.
  if (field.size() < sizeof buffer) {
    std::memcpy(buffer, field.data(), field.size());
    buffer[field.size()] = '\0';
    return ParseDouble(buffer);
  }
  const std::string copy(field);
  return ParseDouble(copy.c_str());
}

int32_t ParseInt(std::string_view field) {
  if (field.empty()) return 0;
  const char* first = field.data();
  const char* last = first + field.size();
  const char* body = first < last && *first == '+' ? first + 1 : first;
  long long value = 0;
  // not the number rule: the geometry formats' leading-number read (text_numbers.h)
  const std::from_chars_result r = std::from_chars(body, last, value);
  // A field such as "7/2/3" gives 7 here. Leading blanks or a value beyond long long fail and go
  // to strtoll below.
  if (r.ec == std::errc()) {
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
  }
  char buffer[128];
  if (field.size() < sizeof buffer) {
    std::memcpy(buffer, field.data(), field.size());
    buffer[field.size()] = '\0';
    return ParseInt(buffer);
  }
  const std::string copy(field);
  return ParseInt(copy.c_str());
}

}  // namespace kw::geometry
