#include "core/number_text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

namespace kw::core {
namespace {

bool IsBlank(char c) {
  return std::isspace(static_cast<unsigned char>(c)) != 0;
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

size_t SkipBlanks(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  return i;
}

// Decimal exponent of the leading significant digit of a number text that from_chars found out
// of range: positive means too large, otherwise too small.
int64_t MagnitudeOf(const std::string& number) {
  size_t i = 0;
  int64_t magnitude = 0;
  while (i < number.size() && number[i] == '0') ++i;
  size_t integerDigits = 0;
  while (i < number.size() && IsDigit(number[i])) ++i, ++integerDigits;
  if (integerDigits > 0) {
    magnitude = static_cast<int64_t>(integerDigits);
  } else if (i < number.size() && number[i] == '.') {
    ++i;
    while (i < number.size() && number[i] == '0') ++i, --magnitude;
  }
  size_t e = number.find_first_of("eE");
  if (e != std::string::npos) magnitude += ParseIntPrefix(number.substr(e + 1));
  return magnitude;
}

}  // namespace

int32_t ParseIntPrefix(const std::string& text, bool* found) {
  size_t i = SkipBlanks(text);
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const int64_t limit = negative ? -static_cast<int64_t>(std::numeric_limits<int32_t>::min())
                                 : std::numeric_limits<int32_t>::max();
  int64_t value = 0;
  bool any = false;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    any = true;
    value = value * 10 + (text[i] - '0');
    if (value > limit) value = limit;
  }
  if (found != nullptr) *found = any;
  return static_cast<int32_t>(negative ? -value : value);
}

double ParseDoublePrefix(const std::string& text) {
  size_t i = SkipBlanks(text);
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const size_t start = i;
  size_t digits = 0;
  while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return 0.0;
  size_t end = i;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    if (j < text.size() && IsDigit(text[j])) {
      while (j < text.size() && IsDigit(text[j])) ++j;
      end = j;
    }
  }
  double value = 0.0;
  auto result = std::from_chars(text.data() + start, text.data() + end, value, std::chars_format::general);
  if (result.ec == std::errc::result_out_of_range) {
    value = MagnitudeOf(text.substr(start, end - start)) > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  }
  return negative ? -value : value;
}

float DoubleToFloat(double value) {
  if (std::isnan(value)) return std::numeric_limits<float>::quiet_NaN();
  if (value > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
  if (value < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(value);
}

void AppendFixed(std::string& out, double value, int decimals) {
  decimals = std::clamp(decimals, 0, 17);
  if (!std::isfinite(value)) {
    if (std::signbit(value)) out += '-';
    out += std::isnan(value) ? "nan" : "inf";
    return;
  }
  // The longest result: 309 integer digits, the point, 17 decimals and the sign.
  char buffer[340];
  const std::to_chars_result written =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  out.append(buffer, written.ptr);
}

std::string FormatFixed(double value, int decimals) {
  std::string text;
  AppendFixed(text, value, decimals);
  return text;
}

}  // namespace kw::core
