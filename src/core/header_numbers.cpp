#include "core/header_numbers.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "core/strings.h"

namespace kw::core {

namespace {

// An optional sign, digits with an optional point and digits (a digit on one side at least), an
// optional exponent: nothing else (no hex, no "inf", no "nan", no comma).
bool IsPlainHeaderDecimal(std::string_view t) {
  size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  size_t digits = 0;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++digits;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    size_t exponent = 0;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, ++exponent;
    if (exponent == 0) return false;
  }
  return i == t.size();
}

// Whether the readers' float holds the number: 0, or a magnitude between the least normal float
// and the largest (a rate or scale of 1e39 would become infinite, one of 1e-39 nothing).
bool FitsAFloat(double value) {
  const double magnitude = std::fabs(value);
  return magnitude == 0.0 ||
         (magnitude >= std::numeric_limits<float>::min() && magnitude <= std::numeric_limits<float>::max());
}

// Whether the text is a plain decimal of a finite double that no float holds.
bool BeyondAFloat(std::string_view t) {
  if (!IsPlainHeaderDecimal(t)) return false;
  if (t.front() == '+') t.remove_prefix(1);
  double parsed = 0.0;
  // not the number rule: a header field's own rule (a plain decimal, checked whole above)
  const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), parsed);
  if (error == std::errc::result_out_of_range) return true;
  return error == std::errc() && std::isfinite(parsed) && !FitsAFloat(parsed);
}

std::string HeaderBound(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.0f", value);
  return text;
}

}  // namespace

bool ReadHeaderNumber(std::string_view text, HeaderKind kind, double& value, double smallest, double largest) {
  std::string_view t = TrimmedWhitespaceView(text);
  if (t.size() >= 2 && t.front() == '"' && t.back() == '"') t = TrimmedWhitespaceView(t.substr(1, t.size() - 2));
  if (!IsPlainHeaderDecimal(t)) return false;
  if (t.front() == '+') t.remove_prefix(1);
  double parsed = 0.0;
  // not the number rule: a header field's own rule, which takes what ReadNumberIn takes of it
  const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), parsed);
  if (error != std::errc() || end != t.data() + t.size() || !std::isfinite(parsed)) return false;
  if (!FitsAFloat(parsed)) return false;
  switch (kind) {
    case HeaderKind::count:
      if (parsed != std::floor(parsed) || parsed < 0.0 || parsed > largest) return false;
      break;
    case HeaderKind::integer:
      if (parsed != std::floor(parsed) || parsed < smallest || parsed > largest) return false;
      break;
    case HeaderKind::rate:
      if (!(parsed > 0.0)) return false;
      break;
    case HeaderKind::number:
      break;
  }
  value = parsed == 0.0 ? 0.0 : parsed;  // no negative zero
  return true;
}

bool ReadHeaderNumberEitherMark(std::string_view text, HeaderKind kind, double& value) {
  if (ReadHeaderNumber(text, kind, value)) return true;
  const size_t comma = text.find(',');
  if (comma == std::string_view::npos || text.find(',', comma + 1) != std::string_view::npos ||
      text.find('.') != std::string_view::npos)
    return false;
  std::string pointed(text);
  pointed[comma] = '.';
  return ReadHeaderNumber(pointed, kind, value);
}

bool ReadHeaderCount(std::string_view text, int64_t& value, int64_t largest) {
  double v = 0.0;
  if (!ReadHeaderNumber(text, HeaderKind::count, v, 0.0, static_cast<double>(largest))) return false;
  value = static_cast<int64_t>(v);
  return true;
}

bool ReadHeaderInteger(std::string_view text, int64_t& value, int64_t smallest, int64_t largest) {
  double v = 0.0;
  if (!ReadHeaderNumber(text, HeaderKind::integer, v, static_cast<double>(smallest), static_cast<double>(largest)))
    return false;
  value = static_cast<int64_t>(v);
  return true;
}

bool ReadHeaderRate(std::string_view text, double& value) { return ReadHeaderNumber(text, HeaderKind::rate, value); }

std::string HeaderFieldReason(std::string_view field, std::string_view text, HeaderKind kind, double smallest,
                              double largest) {
  std::string reason = "its " + std::string(field) + " \"" + std::string(TrimmedWhitespaceView(text)) + "\" is no ";
  std::string_view t = TrimmedWhitespaceView(text);
  if (t.size() >= 2 && t.front() == '"' && t.back() == '"')
    t = TrimmedWhitespaceView(t.substr(1, t.size() - 2));
  if ((kind == HeaderKind::rate || kind == HeaderKind::number) && BeyondAFloat(t))
    return reason + (kind == HeaderKind::rate ? "rate" : "number") + ": it lies beyond a float's range";
  switch (kind) {
    case HeaderKind::count:
      return reason + "count (a whole number from 0 to " + HeaderBound(largest) + ")";
    case HeaderKind::integer:
      return reason + "whole number from " + HeaderBound(smallest) + " to " + HeaderBound(largest);
    case HeaderKind::rate:
      return reason + "rate (a number above 0)";
    case HeaderKind::number:
      break;
  }
  return reason + "number";
}

}  // namespace kw::core
