/*
 * Tells whether a text's data lines use other separators or decimal commas, and rewrites such a
 * text for readers that know only tabs and points. OtherLocale probes the lines after an optional
 * header and answers a format only when it differs from the default; TextInTabsAndPoints then has
 * WithTabsAndPoints rewrite a copy. Each replacement swaps one byte for one, so offsets and line
 * ends stay.
 */
#include "importers/number_format.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/file_cells.h"
#include "core/file_rows.h"
#include "importers/text_bytes.h"

namespace kw::importers {

std::optional<NumberFormat> OtherLocale(std::string_view text, std::string_view after, size_t minFields) {
  TextLines lines(text);
  std::string_view line;
  if (!after.empty()) {
    bool found = false;
    while (!found && lines.Next(line)) found = StartsWithNoCase(line, after);
    if (!found) return std::nullopt;
  }
  kw::core::FormProbe probe;
  while (probe.Wants() && lines.Next(line))
    if (BeginsLikeANumber(line) && !IsCutLastLine(text, line)) probe.Add(kw::core::WholeRow(text, line));
  const std::optional<NumberFormat> format = probe.Decide(minFields);
  if (!format || *format == NumberFormat{}) return std::nullopt;
  return format;
}

std::string_view TextInTabsAndPoints(std::string_view text, std::string_view after, size_t minFields,
                                     std::string& owned) {
  const std::optional<NumberFormat> format = OtherLocale(text, after, minFields);
  if (!format) return text;
  owned = WithTabsAndPoints(text, *format);
  // The view points into owned, which must outlive it and stay unchanged.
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
        // Flips at each quote and starts afresh on every line, so an unclosed quote shields
        // separators only to its line's end.
        quoted = quoted != (out[i] == '"');
        if (out[i] == format.separator && !quoted) out[i] = '\t';
      }
    }
    if (format.decimal == ',') {
      const size_t first = out.find_first_not_of(" \t", start);
      // Separators outside quotes are tabs by now, so the commas left are taken as decimal, quoted
      // ones too: "0,5";"1,25" becomes "0.5", a tab, "1.25". On a blank last line first is npos;
      // testing it against end beforehand keeps substr from throwing.
      if (first < end && BeginsLikeANumber(std::string_view(out).substr(first, end - first))) {
        for (size_t i = first; i < end; ++i)
          if (out[i] == ',') out[i] = '.';
      } else {
        // A header line: the fields that are numbers with a decimal comma ("FREQUENCY 120,5").
        for (size_t at = start; at < end;) {
          const size_t fieldEnd = std::min(out.find_first_of(" \t", at), end);
          const std::string_view field = std::string_view(out).substr(at, fieldEnd - at);
          float value = 0.0f;
          // A field such as "Left,Right" is no number and keeps its comma.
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
