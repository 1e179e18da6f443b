// Reading the leading number of a text the way the C run-time's atoi and atof do, without their
// undefined results on overflow and independent of the global locale; and writing a number with
// a fixed count of decimals, byte for byte as printf's "%.Nf" writes it.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace kw::core {

// The seam through which tests see every number read from a text: each of the readers below gives
// the text and the number it read (ParseIntPrefix and ParseDoublePrefix their prefix's) to the
// observer installed, none by default. Not thread-safe to change while reads run.
using NumberReadObserver = void (*)(const std::string& text, double value);
void SetNumberReadObserver(NumberReadObserver observer);

// Decimal integer prefix: leading white space skipped, an optional sign, then digits up to the
// first other character. No digits gives 0; values beyond int32 saturate. found (optional) tells
// whether any digit was read.
int32_t ParseIntPrefix(const std::string& text, bool* found = nullptr);

// Decimal floating-point prefix (sign, digits, point, digits, exponent). No number gives 0;
// values beyond double become infinity, values too small for it 0.
double ParseDoublePrefix(const std::string& text);

// Where the decimal number that starts at `from` ends: digits, a point and digits (a digit at
// least), then an exponent when digits follow its 'e'; `from` when no number starts there.
size_t DecimalNumberEnd(std::string_view text, size_t from);

// value as float: values beyond the float range become infinity, NaN stays NaN.
float DoubleToFloat(double value);

// The precision a number is stored in.
enum class NumberPrecision { kSingle, kDouble };
// True when a field of that precision keeps value as the number it is: not NaN, not infinite, and
// in single precision not so large that it rounds to infinity (3.4028235678e38 and more). The one
// check every subject, segment and template number passes before it is stored.
bool FitsPrecision(double value, NumberPrecision precision);
// How a whole text (blanks around it allowed, one leading '+') reads as one decimal number in the
// C locale: kFits with the value when a field of the precision holds it (FitsPrecision); kUnfit for
// a number it cannot hold ("1e400", "nan", "inf"; "1e39" in single precision); kNotANumber for any
// other text ("10-2", "e1", "abc").
enum class NumberReading { kNotANumber, kUnfit, kFits };
NumberReading ReadNumberIn(const std::string& text, NumberPrecision precision, double& value);
// A number typed into an edit of a dialog or page: ReadNumberIn's kFits value when it is not below
// lowest (or, with lowestIncluded false, above it); nothing for any other text, which the edit
// then does not take.
std::optional<double> TypedNumber(const std::string& text, NumberPrecision precision,
                                  double lowest = -std::numeric_limits<double>::infinity(),
                                  bool lowestIncluded = true);
// A whole number typed into an edit (a frame, a count): TypedNumber's value when it is whole, not
// below lowest and an int32 holds it; nothing for any other text ("1.5", "1,5", "12abc", "0x10").
std::optional<int32_t> TypedWholeNumber(const std::string& text,
                                        int32_t lowest = std::numeric_limits<int32_t>::min());
// A whole text as a whole number of up to 2^53 either way (ReadNumberIn's, "1e1" is 10): false for
// any other text ("1.5", "12abc"), and for larger numbers, which a double no longer keeps apart.
bool ReadWholeNumber(const std::string& text, int64_t& value);

// A frame typed as text, read by the one rule of every frame parameter and every frame text of a
// motion file: a whole number (ReadNumberIn's, "1e1" is frame 10), "EOF" (the last frame) or "EOF-N"
// with N a whole number from 0 (N frames before the last), any case, blanks around each part.
// kNone for any other text ("1.5", "1,5", "12abc", "EOF5", "EOF+1"), which names no frame.
struct FrameText {
  enum class Kind { kNone, kFrame, kFromEnd };
  Kind kind = Kind::kNone;
  int64_t value = 0;  // the frame (kFrame) or the frames before the last (kFromEnd)
  // The frame it names in a trial whose last frame is last.
  int64_t FrameIn(int64_t last) const { return kind == Kind::kFromEnd ? last - value : value; }
};
FrameText ReadFrameText(const std::string& text);

// The signal component a text names, by the one rule of every component parameter and component
// text: X, Y, Z and R (any case, blanks around) are 0, 1, 2 and 3 (R a target's residual), a whole
// number from 0 (ReadNumberIn's, "1e1" is 10) itself; -1 for any other text ("abc", "Q", "0x10",
// "1,5", "1.5", "-1", "1e39").
int32_t ReadComponentText(const std::string& text);

// The text a number is written back into a command's parameter with: printf's "%.6g" in the C
// locale when that text reads back (ReadNumberIn) as the same number in the precision, else the
// shortest text that does ("1234567", not "1.23457e+06"), so that the command reads the number it
// was given. NaN and infinity are written "nan" and "inf".
std::string ParameterNumberText(double value, NumberPrecision precision);

// Appends value with `decimals` digits after the point (0 to 17; none and no point for 0),
// exactly as printf("%.*f", decimals, value) in the C locale writes it: correctly rounded from
// the binary value (ties to even), "-0.000000" for negative zero, "inf" and "nan" with their sign.
// Does not depend on the global locale; "%f" is decimals 6.
void AppendFixed(std::string& out, double value, int decimals = 6);
std::string FormatFixed(double value, int decimals = 6);

}  // namespace kw::core
