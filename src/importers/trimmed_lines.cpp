/*
 * Cuts text held in memory into trimmed lines, and a line into tab or comma fields. The reader
 * carries its position from call to call, while the field functions keep no state and search the
 * line from its start. Lines and fields are views, so they are valid only while the text behind
 * them lives.
 */
#include "importers/trimmed_lines.h"

#include "importers/text_bytes.h"

namespace kw::importers {

namespace {

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// Steps over i separators: in "a,,c" field 1 is empty and field 2 is "c".
std::string_view FieldOf(std::string_view line, size_t i, char separator) {
  size_t start = 0;
  for (size_t k = 0; k < i; ++k) {
    const size_t at = line.find(separator, start);
    if (at == std::string_view::npos) return {};
    start = at + 1;
  }
  const size_t end = line.find(separator, start);
  return line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

// Stops at the first empty field, so "a,b,,d" counts 2.
size_t CountLeading(std::string_view line, char separator) {
  size_t count = 0;
  size_t start = 0;
  while (start <= line.size()) {
    const size_t end = line.find(separator, start);
    const size_t stop = end == std::string_view::npos ? line.size() : end;
    if (stop == start) break;
    ++count;
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return count;
}

}  // namespace

bool TrimmedLineReader::ReadTrimmedLine(std::string_view& line) {
  while (pos_ < text_.size() && IsLineEnd(text_[pos_])) ++pos_;
  if (pos_ >= text_.size()) {
    line = {};
    return false;
  }
  const size_t start = pos_;
  while (pos_ < text_.size() && !IsLineEnd(text_[pos_])) ++pos_;
  line = TrimmedView(text_.substr(start, pos_ - start));
  if (pos_ < text_.size()) ++pos_;  // the line end is consumed
  ++lines_;
  return true;
}

// Looks ahead with its own index, so asking does not move the reader.
bool TrimmedLineReader::AtEnd() const {
  size_t p = pos_;
  while (p < text_.size() && IsLineEnd(text_[p])) ++p;
  return p >= text_.size();
}

std::string_view GetTabField(std::string_view line, size_t i) { return FieldOf(line, i, '\t'); }


std::string RemoveQuotesAndBlanks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (c != '"' && c != ' ') out += c;
  return out;
}

std::string_view GetCommaField(std::string_view line, size_t i) { return FieldOf(line, i, ','); }

size_t CountLeadingCommaFields(std::string_view line) { return CountLeading(line, ','); }

}  // namespace kw::importers
