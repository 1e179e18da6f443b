// How a text file of numbers writes them: what separates its fields (tabs and blanks, semicolons
// or commas) and what marks the decimal point (a point or a comma). Laboratories export the same
// layout in their own locale ("1,5;2,5" where another writes "1.5\t2.5"); the readers take the
// form from the file's own data lines rather than from a fixed rule, so that no number is read
// from half a field.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_cells.h"

namespace kw::importers {

struct NumberFormat {
  // '\t': tabs and runs of blanks separate fields. ';' or ',': each such character and each tab
  // separates, and a run of blanks does too; blanks beside a separator add no field.
  char separator = '\t';
  // '.' or ','.
  char decimal = '.';
  bool operator==(const NumberFormat&) const = default;
};

// "tabs or blanks and decimal points", "semicolons and decimal commas" ...
std::string DescribeNumberFormat(NumberFormat format);

// The fields of a trimmed line in the format (views into the line); an empty line has none. A
// field that begins with a double quote runs at least to the next one: separators between them
// belong to it ("0,5";"1,5" holds two fields).
void SplitNumberFields(std::string_view line, NumberFormat format, std::vector<std::string_view>& fields);

// The whole field as a finite number in the format, by the one rule for cells (core/file_cells.h):
// with a decimal comma "-0,25" is -0.25 and a field with a point is no number; with a decimal
// point a field with a comma is none. A number between double quotes is that number.
bool ParseFormatNumber(std::string_view field, NumberFormat format, float& value);
// What the field holds in the format, by the same rule (value set for a number).
kw::core::FileCell ReadFormatCell(std::string_view field, NumberFormat format, float& value);

// Whether a field marks a missing value: empty, DATA_NOT_FOUND or NODATA (any case), perhaps
// between double quotes. (nan and inf are no marks: they are unfit values, made missing and
// counted.)
bool IsMissingField(std::string_view field);

// The format under which every line has at least minFields fields (and at least one), with
// numbers among them and no more than one field in five of another text (empty fields, missing
// marks, nan, inf and numbers beyond the range count for no form); the fields before firstNumber
// (which a reader does not take as numbers) may hold anything. The forms are tried in this order:
// semicolons with decimal commas, semicolons with points (only when a line holds a semicolon), tabs
// or blanks with points, tabs or blanks with decimal commas, commas with points, commas with
// decimal commas (numbers between quotes). Nothing when no form holds.
std::optional<NumberFormat> DetectNumberFormat(const std::vector<std::string_view>& lines, size_t minFields,
                                               size_t firstNumber = 0);

// The text with tabs between fields and decimal points: each separator of the format becomes a
// tab and, with decimal commas, each comma of a line that begins like a number (a digit, a sign or
// a point) becomes a point, as does the comma of a field of another line that is a number with a
// decimal comma ("FREQUENCY 120,5"). Lines keep their ends and every other byte.
std::string WithTabsAndPoints(std::string_view text, NumberFormat format);

// The format of a text's lines of numbers (up to 16 that begin like a number, after the first line
// that begins with after, when it is given; a last line the end of the text cuts is not looked at)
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
