// Number conversion of the geometry text readers (Wavefront object and material files, the colour
// file, VRML): the standard conversions' results (the longest number at the start of the text, 0 when
// there is none), with a fast path for plain decimals. These formats' own rule, which the geometry
// files the program opens rely on ("v 1 2 3abc" is the vertex 1, 2, 3), so not the number rule of
// core/number_text.h.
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
