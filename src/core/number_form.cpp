#include "core/number_form.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/file_rows.h"

namespace kw::core {

std::string DescribeNumberFormat(NumberFormat format) {
  const char* fields = format.separator == ';'   ? "semicolons"
                       : format.separator == ',' ? "commas"
                                                 : "tabs or blanks";
  return std::string(fields) + (format.decimal == ',' ? " and decimal commas" : " and decimal points");
}

void SplitNumberFields(std::string_view line, NumberFormat format, std::vector<std::string_view>& fields) {
  fields.clear();
  const char hard = format.separator;
  auto isHard = [hard](char c) { return c == '\t' || c == hard; };
  const char* p = line.data();
  const char* const end = p + line.size();
  if (p == end) return;
  while (true) {
    const char* start = p;
    // A field between double quotes may hold separators ("0,5101" among commas).
    if (*p == '"')
      if (const void* close = std::memchr(p + 1, '"', static_cast<size_t>(end - p - 1)))
        p = static_cast<const char*>(close) + 1;
    while (p < end && *p != ' ' && !isHard(*p)) ++p;
    fields.emplace_back(start, static_cast<size_t>(p - start));
    if (p >= end) return;
    // A run of blanks and separators: one field boundary, and an empty field for each separator
    // after the first.
    int separators = 0;
    while (p < end && (*p == ' ' || isHard(*p))) separators += isHard(*p++) ? 1 : 0;
    for (int extra = 1; extra < separators; ++extra) fields.emplace_back();
    if (p >= end) {
      // A separator at the end of the line encloses an empty last field.
      if (separators > 0) fields.emplace_back();
      return;
    }
  }
}

bool ParseFormatNumber(std::string_view field, NumberFormat format, float& value) {
  return ReadFileCell(field, value, format.decimal) == FileCell::number;
}

FileCell ReadFormatCell(std::string_view field, NumberFormat format, float& value) {
  return ReadFileCell(field, value, format.decimal);
}

bool IsMissingField(std::string_view field) {
  float value = 0.0f;
  const FileCell kind = ReadFileCell(field, value);
  return kind == FileCell::empty || kind == FileCell::missingMark;
}

namespace {

// Whether the separator stands in the line outside double quotes.
bool HoldsSeparator(std::string_view line, char separator) {
  bool quoted = false;
  for (char c : line) {
    quoted = quoted != (c == '"');
    if (c == separator && !quoted) return true;
  }
  return false;
}

}  // namespace

std::optional<NumberFormat> DetectNumberFormat(const std::vector<std::string_view>& lines, size_t minFields,
                                               size_t firstNumber) {
  // Commas between fields with decimal commas only where the numbers are quoted ("0,5","1,5").
  static constexpr NumberFormat kForms[] = {{';', ','},  {';', '.'}, {'\t', '.'},
                                            {'\t', ','}, {',', '.'}, {',', ','}};
  std::vector<std::string_view> fields;
  // The separator is what every line shares: semicolons or commas separate only where each line of
  // more than one field holds one, so that one cell ("161,25" among decimal points) does not choose
  // the separator of the whole file. Of the forms that hold, the one that reads the fewest cells as
  // text wins (the first in the order among equals): the decimal mark most cells write.
  const bool semicolons = std::any_of(
      lines.begin(), lines.end(), [](std::string_view l) { return l.find(';') != std::string_view::npos; });
  std::optional<NumberFormat> best;
  size_t fewest = SIZE_MAX;
  for (const NumberFormat& form : kForms) {
    if (form.separator == ';' && !semicolons) continue;
    bool holds = !lines.empty();
    // Cells that are no number in the form: a few among numbers (text a lab wrote in a cell) leave
    // the form standing; a form that reads most of them as text is not the file's. So do a few lines
    // short of fields (an empty cell among blanks), which the reader says.
    size_t numbers = 0, others = 0, shortLines = 0;
    for (size_t i = 0; holds && i < lines.size(); ++i) {
      SplitNumberFields(lines[i], form, fields);
      if (fields.size() < std::max<size_t>(minFields, 1)) ++shortLines;
      holds = !fields.empty() && shortLines * 4 <= lines.size() && shortLines < lines.size();
      if (holds && form.separator != '\t' && fields.size() > 1)
        holds = HoldsSeparator(lines[i], form.separator);
      for (size_t k = firstNumber; holds && k < fields.size(); ++k) {
        float value = 0.0f;
        switch (ReadFileCell(fields[k], value, form.decimal)) {
          case FileCell::number:
            ++numbers;
            break;
          case FileCell::notANumber:
            ++others;
            break;
          default:
            break;  // empty, a missing mark, nan, inf or beyond the range: no number, in any form
        }
      }
    }
    if (holds && numbers > 0 && others * 4 <= numbers && others < fewest) {
      best = form;
      fewest = others;
    }
  }
  return best;
}

bool FormProbe::WritesDecimalMark(std::string_view row) {
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  for (size_t i = 0; i < row.size(); ++i)
    if ((row[i] == '.' || row[i] == ',') &&
        ((i > 0 && digit(row[i - 1])) || (i + 1 < row.size() && digit(row[i + 1]))))
      return true;
  return false;
}

bool FormProbe::Takes(std::string_view row) {
  const bool marks = WritesDecimalMark(row);
  if (rows_.size() >= kRows && !marks) return false;
  marked_ = marked_ || marks;
  return true;
}

void FormProbe::Add(std::string_view row) {
  if (Takes(row)) rows_.push_back(row);
}

void FormProbe::AddCopy(std::string row) {
  if (Takes(row)) rows_.push_back(owned_.emplace_back(std::move(row)));
}

void SplitRowFields(std::string_view text, std::string_view line, NumberFormat format,
                    std::vector<std::string_view>& fields) {
  SplitNumberFields(line.empty() ? line : WholeRow(text, line), format, fields);
}

float SampleCells::Read(std::string_view cell, std::string_view line, NumberFormat format, float mark,
                        float missing) {
  float value = 0.0f;
  const FileCell kind = ReadFormatCell(cell, format, value);
  if (kind == FileCell::number) return value;
  if (kind == FileCell::missingMark) return mark;
  Count(kind, cell, line);
  return missing;
}

void SampleCells::Count(FileCell kind, std::string_view cell, std::string_view line) {
  tally_.Count(kind, cell, tally_.FirstOf(kind) ? LineNumberOf(text_, line) : 0);
}

void SampleCells::CountShort(std::string_view line, bool unplaced, size_t fields) {
  if (shortRows_++ == 0) {
    firstShort_ = LineNumberOf(text_, line);
    firstShortEnd_ = unplaced || fields == 0 ? 0 : fields + 1;
  }
  unplaced_ += unplaced ? 1 : 0;
}

void SampleCells::CountLong(std::string_view line) {
  if (longRows_++ == 0) firstLong_ = LineNumberOf(text_, line);
}

bool SampleCells::CutAtSeparators(std::string_view line, NumberFormat format) const {
  if (line.find('\t') != std::string_view::npos || TrailingTabs(text_, line) > 0 ||
      LeadingTabs(text_, line) > 0)
    return true;
  return format.separator != '\t' && line.find(format.separator) != std::string_view::npos;
}

std::vector<std::string> SampleCells::Warnings(std::string_view what, size_t needed) const {
  std::vector<std::string> warnings;
  if (tally_.Any()) warnings.push_back(tally_.Warning(what));
  auto rows = [](size_t n) { return std::to_string(n) + (n == 1 ? " row holds" : " rows hold"); };
  if (shortRows_ > 0) {
    const bool one = shortRows_ == 1;
    std::string text = rows(shortRows_) + " fewer than the " + std::to_string(needed) +
                       " fields of a whole row (" + (one ? "line " : "the first on line ") +
                       std::to_string(firstShort_) +
                       (firstShortEnd_ > 0 ? ", from column " + std::to_string(firstShortEnd_) + " on" : std::string()) +
                       "): ";
    if (unplaced_ == shortRows_)
      text +=
          std::string(
              one ? "blanks alone cut it, so that no value's column is known, and all its values are"
                  : "blanks alone cut them, so that no value's column is known, and all their values are") +
          " missing";
    else if (unplaced_ == 0)
      text += one ? "the values it lacks are missing" : "the values they lack are missing";
    else
      text += "the values they lack are missing, and all values of the " + std::to_string(unplaced_) +
              " that blanks alone cut, since no value's column is known";
    warnings.push_back(text);
  }
  if (longRows_ > 0) {
    const bool one = longRows_ == 1;
    warnings.push_back(
        rows(longRows_) + " more than the " + std::to_string(needed) + " fields of a whole row (" +
        (one ? "line " : "the first on line ") + std::to_string(firstLong_) +
        "), a number with a decimal comma among the commas perhaps: " +
        (one ? "its values are" : "their values are") + " missing, since no value's column is known");
  }
  return warnings;
}

}  // namespace kw::core
