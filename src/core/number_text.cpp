/*
 * Turns texts into numbers and numbers back into texts with digit loops, std::from_chars and
 * std::to_chars. The prefix readers stop at the first character that does not fit and give 0 when
 * no number is found, while ReadNumberIn demands that the whole text be one number. The
 * typed-number, frame and component readers build on ReadNumberIn and add their own checks of
 * range and wholeness. Successful reads are reported through one shared observer pointer, which
 * has no lock. AppendFixed tries exact 128-bit integer arithmetic first and leaves what does not
 * fit to std::to_chars.
 */
#include "core/number_text.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

namespace kw::core {
namespace {

// The cast is needed because std::isspace is undefined for a negative char, which bytes above 127
// are where char is signed.
bool IsBlank(char c) {
  return std::isspace(static_cast<unsigned char>(c)) != 0;
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Returns text.size() for an empty or all-blank text, so callers must check the index before they
// read a character there.
size_t SkipBlanks(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  return i;
}

// Decimal exponent of the leading significant digit of a number text that from_chars found out
// of range: positive means too large, otherwise too small.
int64_t MagnitudeOf(const std::string& number) {
  // The caller uses only the sign of the result: "12e400" gives 2 + 400 = 402, too large, and
  // "0.001e-400" gives -2 - 400 = -402, too small.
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
  // ParseIntPrefix saturates at the int32 limits, so an exponent of many digits cannot overflow
  // this 64-bit sum.
  if (e != std::string::npos) magnitude += ParseIntPrefix(number.substr(e + 1));
  return magnitude;
}

NumberReadObserver g_numberReadObserver = nullptr;

void Observe(const std::string& text, double value) {
  if (g_numberReadObserver != nullptr) g_numberReadObserver(text, value);
}

}  // namespace

void SetNumberReadObserver(NumberReadObserver observer) { g_numberReadObserver = observer; }

int32_t ParseIntPrefix(const std::string& text, bool* found) {
  size_t i = SkipBlanks(text);
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // The negative limit is one larger, 2147483648, so that "-2147483648" reads exactly. It is
  // negated in 64 bits because int32 cannot hold it.
  const int64_t limit = negative ? -static_cast<int64_t>(std::numeric_limits<int32_t>::min())
                                 : std::numeric_limits<int32_t>::max();
  int64_t value = 0;
  bool any = false;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    any = true;
    value = value * 10 + (text[i] - '0');
    // Clamping after each digit keeps value * 10 + 9 far inside int64 however long the text is:
    // "99999999999" stays at 2147483647 while the remaining digits are still consumed.
    if (value > limit) value = limit;
  }
  if (found != nullptr) *found = any;
  if (any) Observe(text, static_cast<double>(negative ? -value : value));
  return static_cast<int32_t>(negative ? -value : value);
}

size_t DecimalNumberEnd(std::string_view text, size_t from) {
  size_t i = from, digits = 0;
  while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  }
  // Digits on either side of the point count, so "5." and ".5" are numbers and a lone "." is none.
  if (digits == 0) return from;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    // The exponent is scanned with a separate index and taken only once a digit is found, so "1e+"
    // ends after the "1".
    size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    if (j < text.size() && IsDigit(text[j])) {
      while (j < text.size() && IsDigit(text[j])) ++j;
      i = j;
    }
  }
  return i;
}

double ParseDoublePrefix(const std::string& text) {
  size_t i = SkipBlanks(text);
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const size_t start = i;
  // Handing from_chars only this range keeps "inf" and "nan" from being read as numbers here; they
  // give 0.
  const size_t end = DecimalNumberEnd(text, start);
  if (end == start) return 0.0;
  double value = 0.0;
  auto result = std::from_chars(text.data() + start, text.data() + end, value, std::chars_format::general);
  // from_chars leaves value unchanged both for overflow and for underflow, so the text itself must
  // tell which one happened.
  if (result.ec == std::errc::result_out_of_range) {
    value = MagnitudeOf(text.substr(start, end - start)) > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  }
  Observe(text, negative ? -value : value);
  return negative ? -value : value;
}

bool FitsPrecision(double value, NumberPrecision precision) {
  if (!std::isfinite(value)) return false;
  if (precision == NumberPrecision::kDouble) return true;
  // Halfway between the largest float and 2^128 (and past it) rounds to infinity.
  static const double kFloatOverflow = std::ldexp(1.0, 128) - std::ldexp(1.0, 103);
  return std::fabs(value) < kFloatOverflow;
}

NumberReading ReadNumberIn(const std::string& text, NumberPrecision precision, double& value) {
  size_t first = 0, last = text.size();
  while (first < last && IsBlank(text[first])) ++first;
  while (last > first && IsBlank(text[last - 1])) --last;
  // from_chars takes no plus sign: one is passed over, and a second sign after it is no number.
  const bool plus = first < last && text[first] == '+';
  if (plus) ++first;
  // from_chars accepts a leading minus by itself, so without this check "+-5" would be read as -5
  // once the plus is passed over.
  if (first == last || text[first] == '+' || (plus && text[first] == '-')) return NumberReading::kNotANumber;
  double parsed = 0.0;
  const auto [end, error] = std::from_chars(text.data() + first, text.data() + last, parsed);
  // An out-of-range number still has to reach the end of the text: "1e400" goes on to be unfit,
  // while "1e400x" is no number.
  if (end != text.data() + last || (error != std::errc() && error != std::errc::result_out_of_range))
    return NumberReading::kNotANumber;
  // Underflow counts as unfit too, so "1e-400" is refused here although ParseDoublePrefix reads it
  // as 0. The caller's value is written only for kFits.
  if (error == std::errc::result_out_of_range || !FitsPrecision(parsed, precision)) return NumberReading::kUnfit;
  value = parsed;
  Observe(text, value);
  return NumberReading::kFits;
}

std::string ParameterNumberText(double value, NumberPrecision precision) {
  char text[64];
  const bool single = precision == NumberPrecision::kSingle;
  const auto general = std::to_chars(text, text + sizeof(text), value, std::chars_format::general, 6);
  std::string written(text, general.ptr);
  double read = 0.0;
  // In single precision both sides are compared as floats, so a float 0.1 held in a double, about
  // 0.10000000149, is written "0.1". In double precision that text would not match and the
  // shortest exact text is used.
  const auto same = [&] {
    if (ReadNumberIn(written, NumberPrecision::kDouble, read) != NumberReading::kFits) return false;
    return single ? DoubleToFloat(read) == DoubleToFloat(value) : read == value;
  };
  if (!std::isfinite(value) || same()) return written;
  const auto shortest = single ? std::to_chars(text, text + sizeof(text), DoubleToFloat(value))
                               : std::to_chars(text, text + sizeof(text), value);
  return std::string(text, shortest.ptr);
}

std::optional<double> TypedNumber(const std::string& text, NumberPrecision precision, double lowest,
                                  bool lowestIncluded) {
  double value = 0.0;
  if (ReadNumberIn(text, precision, value) != NumberReading::kFits) return std::nullopt;
  // ReadNumberIn has already refused NaN, which would otherwise pass both comparisons.
  if (value < lowest || (!lowestIncluded && value == lowest)) return std::nullopt;
  return value;
}

std::optional<int32_t> TypedWholeNumber(const std::string& text, int32_t lowest) {
  const std::optional<double> value = TypedNumber(text, NumberPrecision::kDouble, lowest);
  // The lower bound is an int32 that TypedNumber has checked, so testing the upper one here makes
  // the cast below well defined.
  if (!value || *value != std::floor(*value) || *value > std::numeric_limits<int32_t>::max()) return std::nullopt;
  return static_cast<int32_t>(*value);
}

bool ReadWholeNumber(const std::string& text, int64_t& value) {
  constexpr double kLargest = 9007199254740992.0;  // 2^53
  double read = 0.0;
  if (ReadNumberIn(text, NumberPrecision::kDouble, read) != NumberReading::kFits || read != std::floor(read) ||
      std::fabs(read) > kLargest)
    return false;
  value = static_cast<int64_t>(read);
  return true;
}

FrameText ReadFrameText(const std::string& text) {
  // Frames beyond 2^53 are no whole numbers a double keeps apart; no trial has them.
  FrameText frame;
  size_t first = SkipBlanks(text);
  // The subtraction cannot wrap, since SkipBlanks never returns more than the size. A text that
  // begins with EOF is decided inside this block: "EOF5" returns kNone.
  if (text.size() - first >= 3 && std::toupper(static_cast<unsigned char>(text[first])) == 'E' &&
      std::toupper(static_cast<unsigned char>(text[first + 1])) == 'O' &&
      std::toupper(static_cast<unsigned char>(text[first + 2])) == 'F') {
    size_t i = first + 3;
    while (i < text.size() && IsBlank(text[i])) ++i;
    if (i == text.size()) {
      frame.kind = FrameText::Kind::kFromEnd;
      return frame;
    }
    int64_t before = 0;
    // The search for a second minus refuses "EOF--0", whose "-0" reads as zero and so passes the
    // test for negative numbers.
    if (text[i] != '-' || !ReadWholeNumber(text.substr(i + 1), before) || before < 0 || text.find('-', i + 1) != std::string::npos)
      return frame;
    frame.kind = FrameText::Kind::kFromEnd;
    frame.value = before;
    return frame;
  }
  if (ReadWholeNumber(text, frame.value)) frame.kind = FrameText::Kind::kFrame;
  return frame;
}

int32_t ReadComponentText(const std::string& text) {
  size_t first = SkipBlanks(text), last = text.size();
  while (last > first && IsBlank(text[last - 1])) --last;
  // Only a single character can be an axis letter. A digit such as "2" matches none of them and
  // goes on to the number reading below.
  if (last == first + 1) {
    static constexpr char kAxes[] = {'X', 'Y', 'Z', 'R'};
    for (int32_t i = 0; i < 4; ++i)
      if (std::toupper(static_cast<unsigned char>(text[first])) == kAxes[i]) return i;
  }
  double value = 0.0;
  if (ReadNumberIn(text, NumberPrecision::kDouble, value) != NumberReading::kFits || value < 0 ||
      value != std::floor(value) || value > std::numeric_limits<int32_t>::max())
    return -1;
  return static_cast<int32_t>(value);
}

float DoubleToFloat(double value) {
  if (std::isnan(value)) return std::numeric_limits<float>::quiet_NaN();
  // Out-of-range values are replaced before the cast, because converting a double beyond the float
  // range is undefined.
  if (value > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
  if (value < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(value);
}

namespace {

// Both tables are indexed by the count of decimals, 0 to 17, which AppendFixed clamps before the
// call. A larger count would need longer tables and new bounds for the 128-bit product and the
// shift.
constexpr uint64_t kPowersOf5[18] = {1ull,          5ull,           25ull,           125ull,          625ull,
                                     3125ull,       15625ull,       78125ull,        390625ull,       1953125ull,
                                     9765625ull,    48828125ull,    244140625ull,    1220703125ull,   6103515625ull,
                                     30517578125ull, 152587890625ull, 762939453125ull};
constexpr uint64_t kPowersOf10[18] = {1ull,
                                      10ull,
                                      100ull,
                                      1000ull,
                                      10000ull,
                                      100000ull,
                                      1000000ull,
                                      10000000ull,
                                      100000000ull,
                                      1000000000ull,
                                      10000000000ull,
                                      100000000000ull,
                                      1000000000000ull,
                                      10000000000000ull,
                                      100000000000000ull,
                                      1000000000000000ull,
                                      10000000000000000ull,
                                      100000000000000000ull};

// The common case in exact integer arithmetic: value = mantissa x 2^exponent, so value x 10^d =
// mantissa x 5^d x 2^(exponent + d), rounded half to even as printf rounds. False (nothing
// written) when the scaled value does not fit 64 bits; the general writer then serves.
bool AppendFixedSmall(std::string& out, double value, int decimals) {
  const uint64_t bits = std::bit_cast<uint64_t>(value);
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  if (biased >= 1023 + 40) return false;  // 2^40 and beyond, infinity and NaN
  uint64_t mantissa = bits & ((uint64_t{1} << 52) - 1);
  // Zero and subnormal numbers keep this exponent and have no implicit leading bit. For others the
  // bias of 1023 and the 52 fraction bits give 1075, so 1.0 is 2^52 x 2^-52.
  int exponent = -1074;
  if (biased != 0) {
    mantissa |= uint64_t{1} << 52;
    exponent = biased - 1075;
  }
  using U128 = unsigned __int128;
  const U128 scaled = static_cast<U128>(mantissa) * kPowersOf5[decimals];  // below 2^93
  const int shift = exponent + decimals;
  U128 rounded;
  if (shift >= 0) {
    rounded = scaled << shift;  // shift is at most 39 - 52 + 17 = 4
  } else if (-shift >= 94) {
    rounded = 0;  // below half a unit of the last decimal
  } else {
    // For 0.125 with 2 decimals, scaled is 25 x 2^52 and k is 53: the quotient is 12 and the
    // remainder exactly half, so the even 12 stays and "0.12" results. 0.375 gives 37 and a half,
    // which goes up to 38.
    const int k = -shift;
    rounded = scaled >> k;
    const U128 remainder = scaled & ((U128{1} << k) - 1);
    const U128 half = U128{1} << (k - 1);
    if (remainder > half || (remainder == half && (rounded & 1) != 0)) ++rounded;
  }
  if ((rounded >> 64) != 0) return false;
  const uint64_t units = static_cast<uint64_t>(rounded);
  uint64_t whole = units / kPowersOf10[decimals];
  uint64_t fraction = units % kPowersOf10[decimals];
  char buffer[48];
  char* end = buffer + sizeof buffer;
  // Digits are written backwards from the end of the buffer, fraction first, so exactly `decimals`
  // of them appear and leading zeros such as those of "0.05" are kept.
  char* p = end;
  for (int i = 0; i < decimals; ++i) {
    *--p = static_cast<char>('0' + fraction % 10);
    fraction /= 10;
  }
  if (decimals > 0) *--p = '.';
  // The loop runs at least once, so a whole part of zero still writes its "0".
  do {
    *--p = static_cast<char>('0' + whole % 10);
    whole /= 10;
  } while (whole != 0);
  // The sign comes from the sign bit and not from the rounded digits, so -0.001 with 2 decimals is
  // "-0.00".
  if ((bits >> 63) != 0) *--p = '-';
  out.append(p, end);
  return true;
}

}  // namespace

void AppendFixed(std::string& out, double value, int decimals) {
  decimals = std::clamp(decimals, 0, 17);
  // A false return has appended nothing, so the general path below starts from an unchanged out.
  if (AppendFixedSmall(out, value, decimals)) return;
  if (!std::isfinite(value)) {
    // signbit also sees the sign of a NaN, which a comparison with 0 would not.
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
