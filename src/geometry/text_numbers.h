// Number conversion of the geometry text readers: the standard conversions' results (the longest
// number at the start of the text, 0 when there is none), with a fast path for plain decimals.
#pragma once

#include <cstdint>
#include <string_view>

namespace kw::geometry {
// As strtod: leading blanks, a sign, digits, a point, an exponent, "inf", "nan", hexadecimal.
double ParseDouble(const char* text, const char** end = nullptr);
// As strtol in base 10, clamped to int32.
int32_t ParseInt(const char* text, const char** end = nullptr);
// The same for a field of text that holds no blanks (the whole field, not NUL-terminated).
double ParseDouble(std::string_view field);
int32_t ParseInt(std::string_view field);
}  // namespace kw::geometry
