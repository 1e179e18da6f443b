// How a text file of numbers writes them, the one rule for cutting its rows into cells: what
// separates its fields (tabs and blanks, semicolons or commas) and what marks the decimal point (a
// point or a comma), which all its rows share. Laboratories export the same layout in their own
// locale ("1,5;2,5" where another writes "1.5\t2.5"); the readers take the form from the file's
// own data rows rather than from a fixed rule, so that no number is read from half a field and no
// one cell chooses how the others are cut. Each cell then follows file_cells.h.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_cells.h"

namespace kw::core {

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
// The fields of a data row (line, a trimmed view into text) as SplitNumberFields cuts it as it was
// written: the tabs the trimming took from its start and end enclose empty first and last fields,
// so that a row of tabs whose first or last cell is empty keeps every other cell in its column.
void SplitRowFields(std::string_view text, std::string_view line, NumberFormat format,
                    std::vector<std::string_view>& fields);

// The whole field as a finite number in the format, by the one rule for cells (file_cells.h):
// with a decimal comma "-0,25" is -0.25 and a field with a point is no number; with a decimal
// point a field with a comma is none. A number between double quotes is that number.
bool ParseFormatNumber(std::string_view field, NumberFormat format, float& value);
// What the field holds in the format, by the same rule (value set for a number).
FileCell ReadFormatCell(std::string_view field, NumberFormat format, float& value);

// Whether a field marks a missing value: empty, DATA_NOT_FOUND or NODATA (any case), perhaps
// between double quotes. (nan and inf are no marks: they are unfit values, made missing and
// counted.)
bool IsMissingField(std::string_view field);

// The format the lines share: under it every line has at least minFields fields (and at least
// one), with numbers among them and no more than one field in five of another text (empty fields,
// missing marks, nan, inf and numbers beyond the range count for no form); the fields before
// firstNumber (which a reader does not take as numbers) may hold anything. Semicolons or commas are
// the separator only when every line of more than one field holds one (a decimal comma of one cell
// among tabs is that cell's, read as no number). Of the forms that hold, the one that reads the
// fewest cells as text, tried in this order: semicolons with decimal commas, semicolons with points,
// tabs or blanks with points, tabs or blanks with decimal commas, commas with points, commas with
// decimal commas (numbers between quotes). Nothing when no form holds.
std::optional<NumberFormat> DetectNumberFormat(const std::vector<std::string_view>& lines, size_t minFields,
                                               size_t firstNumber = 0);

// The rows a file's form is decided by: its first 16 data rows, and, when none of them writes a
// decimal mark (a point or a comma beside a digit), the first later row that does. A file whose
// first rows hold whole numbers thus takes its decimal mark from the first number that shows one
// ("1,5" in row 40 among tabs), not the first form that reads whole numbers. The rows between are
// not kept.
class FormProbe {
 public:
  static constexpr size_t kRows = 16;
  FormProbe() = default;
  FormProbe(const FormProbe&) = delete;
  FormProbe& operator=(const FormProbe&) = delete;
  // Whether the probe takes another row.
  bool Wants() const { return rows_.size() < kRows || !marked_; }
  // The next data row (a view that outlives the probe), or a copy of it.
  void Add(std::string_view row);
  void AddCopy(std::string row);
  bool Empty() const { return rows_.empty(); }
  const std::vector<std::string_view>& Rows() const { return rows_; }
  // DetectNumberFormat over the rows kept.
  std::optional<NumberFormat> Decide(size_t minFields, size_t firstNumber = 0) const {
    return DetectNumberFormat(rows_, minFields, firstNumber);
  }
  // Whether a row writes a decimal mark.
  static bool WritesDecimalMark(std::string_view row);

 private:
  bool Takes(std::string_view row);
  std::vector<std::string_view> rows_;
  std::deque<std::string> owned_;
  bool marked_ = false;
};

// The cells of one file's sample rows that a reader made missing, by the one rule for cells:
// counted by kind with the line of the first of each, and the rows whose fields do not fit the
// file's rows (short of fields, or, where blanks alone cut them or commas both separate and mark
// decimals, of a count that places no value), said in warnings.
class SampleCells {
 public:
  // text: the whole text the rows are views into.
  explicit SampleCells(std::string_view text) : text_(text) {}
  // The value of a cell of line in the format: its number; mark for a missing mark (DATA_NOT_FOUND,
  // NODATA); missing for an empty cell, nan, inf, a number beyond a float or text, counted.
  float Read(std::string_view cell, std::string_view line, NumberFormat format, float mark, float missing);
  // Counts a cell of the kind (empty, unfit or no number) of line.
  void Count(FileCell kind, std::string_view cell, std::string_view line);
  // A row short of the fields of a whole row: the values it lacks are missing; unplaced, all of its
  // values (no value's column is known). fields: those the row holds, so that the warning names
  // the column where its values end (0: not named).
  void CountShort(std::string_view line, bool unplaced, size_t fields = 0);
  // A row of more fields than a whole row where a comma separates them: one may hold a decimal comma,
  // and no value's column is known; all of its values are missing.
  void CountLong(std::string_view line);
  // Whether line (a view into the text) is cut at tabs or the format's separator (each of which
  // encloses a field, so that an empty one keeps its place), not at blanks alone.
  bool CutAtSeparators(std::string_view line, NumberFormat format) const;
  // The warnings, each without a severity word: the missing cells (named by what, "sample values")
  // and the rows that do not fit the needed fields of a whole row.
  std::vector<std::string> Warnings(std::string_view what, size_t needed) const;

 private:
  std::string_view text_;
  FileCellTally tally_;
  size_t shortRows_ = 0, unplaced_ = 0, longRows_ = 0;
  size_t firstShort_ = 0, firstLong_ = 0;
  size_t firstShortEnd_ = 0;  // the first column the first placed short row lacks (from 1), 0: none
};

}  // namespace kw::core
