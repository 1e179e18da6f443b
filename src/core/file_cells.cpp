#include "core/file_cells.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace kw::core {

namespace {

bool IsCellBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }
bool IsCellDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view TrimmedCell(std::string_view text) {
  while (!text.empty() && IsCellBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsCellBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool CellEqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const char x = a[i] >= 'a' && a[i] <= 'z' ? static_cast<char>(a[i] - 32) : a[i];
    const char y = b[i] >= 'a' && b[i] <= 'z' ? static_cast<char>(b[i] - 32) : b[i];
    if (x != y) return false;
  }
  return true;
}

bool CellStartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && CellEqualsNoCase(text.substr(0, prefix.size()), prefix);
}

// The text a cell holds once blanks and one pair of double quotes are taken away.
std::string_view CellText(std::string_view cell) {
  cell = TrimmedCell(cell);
  if (cell.size() >= 2 && cell.front() == '"' && cell.back() == '"') cell = TrimmedCell(cell.substr(1, cell.size() - 2));
  return cell;
}

// After an optional sign: the words and forms C libraries write for what is no finite number
// ("nan", "nan(ind)", "inf", "infinity", "1.#INF", "1.#QNAN", "1.#IND").
bool IsNotFiniteWord(std::string_view t) {
  if (CellEqualsNoCase(t, "nan") || CellEqualsNoCase(t, "inf") || CellEqualsNoCase(t, "infinity")) return true;
  if (CellStartsWithNoCase(t, "nan(") && t.back() == ')') return true;
  return t.size() > 3 && IsCellDigit(t[0]) && t.find(".#") != std::string_view::npos &&
         (CellStartsWithNoCase(t.substr(t.find(".#") + 2), "INF") || CellStartsWithNoCase(t.substr(t.find(".#") + 2), "QNAN") ||
          CellStartsWithNoCase(t.substr(t.find(".#") + 2), "SNAN") || CellStartsWithNoCase(t.substr(t.find(".#") + 2), "IND"));
}

// Where a decimal number written with the mark ends (from p): digits, the mark, digits (one digit
// at least), then an exponent; null when the text from p is no such number.
const char* DecimalEnd(const char* p, const char* end, char decimal) {
  size_t digits = 0;
  while (p < end && IsCellDigit(*p)) ++p, ++digits;
  if (p < end && *p == decimal) {
    ++p;
    while (p < end && IsCellDigit(*p)) ++p, ++digits;
  }
  if (digits == 0) return nullptr;
  if (p < end && (*p == 'e' || *p == 'E')) {
    const char* q = p + 1;
    if (q < end && (*q == '+' || *q == '-')) ++q;
    if (q == end || !IsCellDigit(*q)) return nullptr;
    while (q < end && IsCellDigit(*q)) ++q;
    p = q;
  }
  return p;
}

// The number of the text (a sign, then a decimal with '.' as its mark) as a double: 0 (signed) for
// one too small for a double, and false for one too large.
bool DoubleOf(std::string_view text, double& value) {
  // not the number rule: a table cell's own rule (its decimal mark), checked whole by DecimalText
  const auto [ptr, error] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  if (error == std::errc()) return std::isfinite(value);
  if (error != std::errc::result_out_of_range) return false;
  // Too large or too small: the first significant digit's place tells.
  size_t i = text[0] == '-' ? 1 : 0;
  int64_t magnitude = 0;
  while (i < text.size() && text[i] == '0') ++i;
  int64_t whole = 0;
  while (i < text.size() && IsCellDigit(text[i])) ++i, ++whole;
  if (whole > 0) {
    magnitude = whole;
    while (i < text.size() && text[i] != 'e' && text[i] != 'E') ++i;
  } else if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && text[i] == '0') ++i, --magnitude;
    while (i < text.size() && text[i] != 'e' && text[i] != 'E') ++i;
  }
  if (i < text.size()) {
    int64_t exponent = 0;
    size_t j = i + 1;
    const bool negative = j < text.size() && text[j] == '-';
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    for (; j < text.size() && exponent < 100000000; ++j) exponent = exponent * 10 + (text[j] - '0');
    magnitude += negative ? -exponent : exponent;
  }
  if (magnitude > 0) return false;
  value = text[0] == '-' ? -0.0 : 0.0;
  return true;
}

// The decimal of a cell in '.' form (the mark given becomes a point), into buffer when it must be
// rewritten; the kind when it is no number.
FileCell DecimalText(std::string_view cell, char decimal, std::string& buffer, std::string_view& number) {
  const std::string_view t = CellText(cell);
  if (t.empty()) return FileCell::empty;
  if (CellEqualsNoCase(t, "DATA_NOT_FOUND") || CellEqualsNoCase(t, "NODATA")) return FileCell::missingMark;
  const char* p = t.data();
  const char* const end = p + t.size();
  const bool signed_ = *p == '+' || *p == '-';
  const char* digits = p + (signed_ ? 1 : 0);
  if (IsNotFiniteWord(std::string_view(digits, static_cast<size_t>(end - digits)))) return FileCell::unfit;
  if (DecimalEnd(digits, end, decimal) != end) return FileCell::notANumber;
  // from_chars takes a minus but no plus.
  std::string_view text(*p == '+' ? digits : p, static_cast<size_t>(end - (*p == '+' ? digits : p)));
  if (decimal != '.') {
    buffer.assign(text);
    for (char& c : buffer)
      if (c == decimal) c = '.';
    text = buffer;
  }
  number = text;
  return FileCell::number;
}

}  // namespace

FileCell ReadFileCell(std::string_view cell, double& value, NumberPrecision precision, char decimal) {
  std::string buffer;
  std::string_view text;
  const FileCell kind = DecimalText(cell, decimal, buffer, text);
  if (kind != FileCell::number) return kind;
  double parsed = 0.0;
  if (!DoubleOf(text, parsed) || !FitsPrecision(parsed, precision)) return FileCell::unfit;
  value = parsed;
  return FileCell::number;
}

FileCell ReadFileCell(std::string_view cell, float& value, char decimal) {
  std::string buffer;
  std::string_view text;
  const FileCell kind = DecimalText(cell, decimal, buffer, text);
  if (kind != FileCell::number) return kind;
  float parsed = 0.0f;
  // not the number rule: the cell's number, checked whole by DecimalText, as the nearest float
  const auto [ptr, error] = std::from_chars(text.data(), text.data() + text.size(), parsed, std::chars_format::general);
  if (error == std::errc() && std::isfinite(parsed)) {
    value = parsed;
    return FileCell::number;
  }
  // Out of the float's range: too large is unfit, too small the nearest float (0 or a subnormal).
  double wide = 0.0;
  if (!DoubleOf(text, wide) || !FitsPrecision(wide, NumberPrecision::kSingle)) return FileCell::unfit;
  value = static_cast<float>(wide);
  return FileCell::number;
}

void FileCellTally::Count(FileCell kind, std::string_view cell, size_t line) {
  auto keep = [&](std::string& first, size_t& at) {
    std::string_view shown = TrimmedCell(cell).substr(0, 40);
    first.assign(shown);
    for (char& c : first)
      if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    at = line;
  };
  if (kind == FileCell::empty) {
    if (empty_++ == 0) emptyLine_ = line;
  } else if (kind == FileCell::unfit) {
    if (unfit_++ == 0) keep(firstUnfit_, unfitLine_);
  } else if (kind == FileCell::notANumber) {
    if (notNumbers_++ == 0) keep(firstNotNumber_, notNumberLine_);
  }
}

bool FileCellTally::FirstOf(FileCell kind) const {
  switch (kind) {
    case FileCell::empty:
      return empty_ == 0;
    case FileCell::unfit:
      return unfit_ == 0;
    case FileCell::notANumber:
      return notNumbers_ == 0;
    default:
      return false;
  }
}

void FileCellTally::Add(const FileCellTally& other) {
  if (empty_ == 0 && other.empty_ > 0) emptyLine_ = other.emptyLine_;
  if (unfit_ == 0 && other.unfit_ > 0) firstUnfit_ = other.firstUnfit_, unfitLine_ = other.unfitLine_;
  if (notNumbers_ == 0 && other.notNumbers_ > 0)
    firstNotNumber_ = other.firstNotNumber_, notNumberLine_ = other.notNumberLine_;
  empty_ += other.empty_;
  unfit_ += other.unfit_;
  notNumbers_ += other.notNumbers_;
}

std::string FileCellTally::Warning(std::string_view what, NumberPrecision precision) const {
  if (!Any()) return {};
  auto first = [](const std::string& text, size_t line) {
    return " (the first \"" + text + "\"" + (line > 0 ? ", line " + std::to_string(line) : std::string()) + ")";
  };
  auto verb = [](size_t n) { return n == 1 ? std::string(" is") : std::string(" are"); };
  // "1 value is", "2 values are".
  std::string name(what);
  if (Total() == 1 && !name.empty() && name.back() == 's') name.pop_back();
  std::string text = std::to_string(Total()) + " " + name + verb(Total()) + " missing: ";
  const std::string range = precision == NumberPrecision::kSingle ? "a float's range" : "a double's range";
  std::vector<std::string> parts;
  if (empty_ > 0)
    parts.push_back(
        std::to_string(empty_) + verb(empty_) + " empty" +
        (emptyLine_ > 0 ? " (the first on line " + std::to_string(emptyLine_) + ")" : std::string()));
  if (unfit_ > 0)
    parts.push_back(std::to_string(unfit_) + verb(unfit_) + " nan, inf or beyond " + range +
                    first(firstUnfit_, unfitLine_));
  if (notNumbers_ > 0)
    parts.push_back(std::to_string(notNumbers_) + verb(notNumbers_) + " no number" +
                    first(firstNotNumber_, notNumberLine_));
  for (size_t i = 0; i < parts.size(); ++i)
    text += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + parts[i];
  return text;
}

}  // namespace kw::core
