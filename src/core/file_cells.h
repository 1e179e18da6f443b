// The one rule for a number written in a cell of a data file (a sample, a coordinate, a value of
// a table), for every reader of outside data: what the cell holds, and the one warning that says
// what was made missing. Typed parameters follow ReadNumberIn (number_text.h) instead.
//
// A cell is a number when, once the blanks around it and one pair of double quotes are taken away,
// it is an optional sign, digits with an optional decimal mark and digits (a mark with digits on
// one side at least), and an optional exponent, and the precision it is stored in holds it.
// "nan", "inf" and the like, and numbers the precision cannot hold (1e39 in a float, 1e400), are
// unfit: a reader makes them missing and counts them. Any other text ("abc", "12abc", "0x10",
// "1,5" where the mark is a point) is no number: missing and counted too. A number too small for
// the precision is 0 (it is read as the nearest value the precision has).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/number_text.h"

namespace kw::core {

enum class FileCell : uint8_t {
  number,       // value holds it
  empty,        // nothing but blanks (or "")
  missingMark,  // DATA_NOT_FOUND or NODATA (any case): the file's own mark for a missing value
  unfit,        // nan, inf, or beyond the precision's range
  notANumber,   // any other text
};

// What the cell holds; value is set only for a number. decimal is the file's decimal mark, '.' or
// ',' (with ',' a point is no mark).
FileCell ReadFileCell(std::string_view cell, double& value, NumberPrecision precision = NumberPrecision::kDouble,
                      char decimal = '.');
FileCell ReadFileCell(std::string_view cell, float& value, char decimal = '.');

// Whether a reader makes the cell's value missing and counts it: unfit or no number. (An empty
// cell of a row is missing too, and counted, where the format writes no gap as an empty cell.)
inline bool IsCountedMissing(FileCell kind) { return kind == FileCell::unfit || kind == FileCell::notANumber; }

// The cells of one file that a reader made missing, counted by kind with the first of each and the
// line it stands on, said in one warning.
class FileCellTally {
 public:
  // Counts a cell of kind empty, unfit or notANumber (numbers and missing marks are not counted);
  // line from 1, 0 unknown.
  void Count(FileCell kind, std::string_view cell, size_t line = 0);
  void Add(const FileCellTally& other);
  // Whether the next cell of the kind would be the first of it (the one named with its line).
  bool FirstOf(FileCell kind) const;
  size_t Empty() const { return empty_; }
  size_t Unfit() const { return unfit_; }
  size_t NotNumbers() const { return notNumbers_; }
  size_t Total() const { return empty_ + unfit_ + notNumbers_; }
  bool Any() const { return Total() > 0; }
  // Empty when nothing was counted; else, e.g. "4 values are missing: 1 is empty (the first on
  // line 9), 2 are nan, inf or beyond a float's range (the first "1e39", line 12) and 1 is no number
  // (the first "abc", line 14)". what names the cells ("values", "coordinates", "samples").
  std::string Warning(std::string_view what = "values",
                      NumberPrecision precision = NumberPrecision::kSingle) const;

 private:
  size_t empty_ = 0;
  size_t unfit_ = 0;
  size_t notNumbers_ = 0;
  std::string firstUnfit_;
  std::string firstNotNumber_;
  size_t emptyLine_ = 0;
  size_t unfitLine_ = 0;
  size_t notNumberLine_ = 0;
};

}  // namespace kw::core
