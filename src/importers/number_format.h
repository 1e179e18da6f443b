// The text readers' side of the rule for files of numbers (core/number_form.h): the form of a
// text's data lines found after its header, and the text read on as the same with tabs and
// decimal points.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_cells.h"
#include "core/number_form.h"

namespace kw::importers {

using kw::core::DescribeNumberFormat;
using kw::core::DetectNumberFormat;
using kw::core::IsMissingField;
using kw::core::NumberFormat;
using kw::core::ParseFormatNumber;
using kw::core::ReadFormatCell;
using kw::core::SampleCells;
using kw::core::SplitNumberFields;
using kw::core::SplitRowFields;

// The text with tabs between fields and decimal points: each separator of the format becomes a
// tab and, with decimal commas, each comma of a line that begins like a number (a digit, a sign or
// a point) becomes a point, as does the comma of a field of another line that is a number with a
// decimal comma ("FREQUENCY 120,5"). Lines keep their ends and every other byte.
std::string WithTabsAndPoints(std::string_view text, NumberFormat format);

// The format of a text's lines of numbers (the lines that begin like a number a FormProbe takes,
// after the first line that begins with after, when it is given; a last line the end of the text
// cuts is not looked at)
// when it is another than tabs or blanks with decimal points: semicolons or commas between fields,
// or decimal commas. Nothing for tabs and points, and for lines in no format.
std::optional<NumberFormat> OtherLocale(std::string_view text, std::string_view after, size_t minFields);

// The text as a reader of lines of numbers takes it: when OtherLocale finds them written in another
// locale, the same text with tabs and points (kept in owned); else the text as it is.
std::string_view TextInTabsAndPoints(std::string_view text, std::string_view after, size_t minFields,
                                     std::string& owned);

// The first field of a line at blanks, tabs, semicolons or commas; one between double quotes
// whole ("0,0005" of "0,0005";"1,25", quotes and all).
std::string_view FirstFieldOf(std::string_view line);

// Whether a line begins as a line of numbers does: with a digit, a sign or a point, perhaps after
// a double quote.
bool BeginsLikeANumber(std::string_view line);

}  // namespace kw::importers
