// Reading the leading number of a text the way the C run-time's atoi and atof do, without their
// undefined results on overflow and independent of the global locale.
#pragma once

#include <cstdint>
#include <string>

namespace kw::core {

// Decimal integer prefix: leading white space skipped, an optional sign, then digits up to the
// first other character. No digits gives 0; values beyond int32 saturate. found (optional) tells
// whether any digit was read.
int32_t ParseIntPrefix(const std::string& text, bool* found = nullptr);

// Decimal floating-point prefix (sign, digits, point, digits, exponent). No number gives 0;
// values beyond double become infinity, values too small for it 0.
double ParseDoublePrefix(const std::string& text);

// value as float: values beyond the float range become infinity, NaN stays NaN.
float DoubleToFloat(double value);

}  // namespace kw::core
