#include "importers/number_format.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/file_cells.h"
#include "importers/text_bytes.h"

namespace kw::importers {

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
      if (const void* close = std::memchr(p + 1, '"', static_cast<size_t>(end - p - 1))) p = static_cast<const char*>(close) + 1;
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
  return kw::core::ReadFileCell(field, value, format.decimal) == kw::core::FileCell::number;
}

kw::core::FileCell ReadFormatCell(std::string_view field, NumberFormat format, float& value) {
  return kw::core::ReadFileCell(field, value, format.decimal);
}

bool IsMissingField(std::string_view field) {
  float value = 0.0f;
  const kw::core::FileCell kind = kw::core::ReadFileCell(field, value);
  return kind == kw::core::FileCell::empty || kind == kw::core::FileCell::missingMark;
}

std::optional<NumberFormat> DetectNumberFormat(const std::vector<std::string_view>& lines, size_t minFields,
                                               size_t firstNumber) {
  const bool semicolons = std::any_of(
      lines.begin(), lines.end(), [](std::string_view l) { return l.find(';') != std::string_view::npos; });
  // Commas between fields with decimal commas only where the numbers are quoted ("0,5","1,5").
  static constexpr NumberFormat kForms[] = {{';', ','}, {';', '.'}, {'\t', '.'}, {'\t', ','}, {',', '.'}, {',', ','}};
  std::vector<std::string_view> fields;
  // The form that reads the fewest cells as text wins (the first in the order among equals).
  std::optional<NumberFormat> best;
  size_t fewest = SIZE_MAX;
  for (const NumberFormat& form : kForms) {
    if (form.separator == ';' && !semicolons) continue;
    bool holds = !lines.empty();
    // Cells that are no number in the form: a few among numbers (text a lab wrote in a cell) leave
    // the form standing; a form that reads most of them as text is not the file's.
    size_t numbers = 0, others = 0;
    for (size_t i = 0; holds && i < lines.size(); ++i) {
      SplitNumberFields(lines[i], form, fields);
      holds = fields.size() >= std::max<size_t>(minFields, 1);
      for (size_t k = firstNumber; holds && k < fields.size(); ++k) {
        float value = 0.0f;
        switch (kw::core::ReadFileCell(fields[k], value, form.decimal)) {
          case kw::core::FileCell::number: ++numbers; break;
          case kw::core::FileCell::notANumber: ++others; break;
          default: break;  // empty, a missing mark, nan, inf or beyond the range: no number, in any form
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

std::optional<NumberFormat> OtherLocale(std::string_view text, std::string_view after, size_t minFields) {
  TextLines lines(text);
  std::string_view line;
  if (!after.empty()) {
    bool found = false;
    while (!found && lines.Next(line)) found = StartsWithNoCase(line, after);
    if (!found) return std::nullopt;
  }
  std::vector<std::string_view> probe;
  while (probe.size() < 16 && lines.Next(line))
    if (BeginsLikeANumber(line) && !IsCutLastLine(text, line)) probe.push_back(line);
  const std::optional<NumberFormat> format = DetectNumberFormat(probe, minFields);
  if (!format || *format == NumberFormat{}) return std::nullopt;
  return format;
}

std::string_view TextInTabsAndPoints(std::string_view text, std::string_view after, size_t minFields,
                                     std::string& owned) {
  const std::optional<NumberFormat> format = OtherLocale(text, after, minFields);
  if (!format) return text;
  owned = WithTabsAndPoints(text, *format);
  return owned;
}

std::string_view FirstFieldOf(std::string_view line) {
  size_t from = 0;
  if (!line.empty() && line.front() == '"') {
    const size_t close = line.find('"', 1);
    if (close != std::string_view::npos) from = close + 1;
  }
  return line.substr(0, line.find_first_of(" \t;,", from));
}

bool BeginsLikeANumber(std::string_view line) {
  if (line.empty()) return false;
  const char c = line[0] == '"' && line.size() > 1 ? line[1] : line[0];
  return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.';
}

std::string WithTabsAndPoints(std::string_view text, NumberFormat format) {
  std::string out(text);
  size_t start = 0;
  while (start < out.size()) {
    size_t end = out.find_first_of("\r\n", start);
    if (end == std::string::npos) end = out.size();
    // Separators between double quotes belong to their field.
    if (format.separator != '\t') {
      bool quoted = false;
      for (size_t i = start; i < end; ++i) {
        quoted = quoted != (out[i] == '"');
        if (out[i] == format.separator && !quoted) out[i] = '\t';
      }
    }
    if (format.decimal == ',') {
      const size_t first = out.find_first_not_of(" \t", start);
      if (first < end && BeginsLikeANumber(std::string_view(out).substr(first, end - first))) {
        for (size_t i = first; i < end; ++i)
          if (out[i] == ',') out[i] = '.';
      } else {
        // A header line: the fields that are numbers with a decimal comma ("FREQUENCY 120,5").
        for (size_t at = start; at < end;) {
          const size_t fieldEnd = std::min(out.find_first_of(" \t", at), end);
          const std::string_view field = std::string_view(out).substr(at, fieldEnd - at);
          float value = 0.0f;
          if (field.find(',') != std::string_view::npos && ParseFormatNumber(field, format, value))
            out[at + field.find(',')] = '.';
          at = fieldEnd + 1;
        }
      }
    }
    start = end + 1;
  }
  return out;
}

}  // namespace kw::importers
