// The one rule for a number in the header of a data file (a frame or channel count, a rate, a
// scale, an offset, a start frame or time, a dimension), for every reader of outside data: the
// whole field is one plain decimal in the C locale, finite, within the field's range and one a
// float holds (the readers keep rates and scales as floats: 1e39 would be infinite, 1e-39 nothing).
// "120,5", "100abc", "0x10", "nan", "inf", "1e39", an empty field, a count past its type and a
// negative count are no header number: the reader refuses the file, naming the field and its text
// (HeaderFieldReason).
// The cells of the data follow file_cells.h instead.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kw::core {

// What a header field must hold.
enum class HeaderKind : uint8_t {
  count,    // a whole number from 0 to the field's largest ("12", "12.0")
  rate,     // a number above 0 ("100", "119.88")
  number,   // any finite number (a scale, an offset, a start time)
  integer,  // a whole number within the field's range, of either sign (a start frame)
};

// The field's text as the header holds it, blanks around it and one pair of double quotes taken
// away; value set when it keeps the rule. largest bounds a count or an integer (smallest an
// integer); a rate and a number are bounded by a float's range.
bool ReadHeaderNumber(std::string_view text, HeaderKind kind, double& value, double smallest = -2147483648.0,
                      double largest = 2147483647.0);
// The same for a header that the file writes in its locale ("DELTA : 0,001"): the decimal mark is a
// point, or one comma where the field holds no point.
bool ReadHeaderNumberEitherMark(std::string_view text, HeaderKind kind, double& value);
// A count that fits an int32 (or largest); value set when it keeps the rule.
bool ReadHeaderCount(std::string_view text, int64_t& value, int64_t largest = 2147483647);
// A whole number from smallest to largest.
bool ReadHeaderInteger(std::string_view text, int64_t& value, int64_t smallest = -2147483647 - 1,
                       int64_t largest = 2147483647);
// A rate above 0.
bool ReadHeaderRate(std::string_view text, double& value);

// The reason a reader gives for a field that breaks the rule, e.g. `its NumFrames "100abc" is no
// count (a whole number from 0 to 2147483647)`. field names it as the file does.
std::string HeaderFieldReason(std::string_view field, std::string_view text, HeaderKind kind,
                              double smallest = -2147483648.0, double largest = 2147483647.0);

}  // namespace kw::core
