// The line and field forms of the laboratory text formats (force-platform, sectioned analog and
// time-column files): a line ends at CR or LF, line ends before a line are skipped, and the line
// is trimmed; fields are cut at tabs or commas, empty fields counting. Every byte other than a
// line end is kept (names with "µ" or "°" stay whole).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kw::importers {

// Reads trimmed lines from text in memory.
class TrimmedLineReader {
 public:
  // A leading UTF-8 byte-order mark is no part of the first line.
  explicit TrimmedLineReader(std::string_view text)
      : text_(text.starts_with("\xEF\xBB\xBF") ? text.substr(3) : text) {}
  // The next line: CR and LF before it are skipped; it ends at the next CR or LF or at the end of
  // the text, and is trimmed (it may then be empty: a line of blanks). False, with an empty line,
  // when the text ends before any character.
  bool ReadTrimmedLine(std::string_view& line);
  bool AtEnd() const;
  void Rewind() { pos_ = 0; }
  // Lines read since the start or the last rewind.
  size_t LinesRead() const { return lines_; }

 private:
  std::string_view text_;
  size_t pos_ = 0;
  size_t lines_ = 0;
};

// Field i (from 0) of a line split at tabs: the text between the i-th and (i+1)-th tab, as it
// stands; empty past the last field.
std::string_view GetTabField(std::string_view line, size_t i);
// The text without its double quotes and blanks.
std::string RemoveQuotesAndBlanks(std::string_view text);
// Field i of a line split at commas; empty past the last field.
std::string_view GetCommaField(std::string_view line, size_t i);
// The number of leading non-empty comma fields.
size_t CountLeadingCommaFields(std::string_view line);

}  // namespace kw::importers
