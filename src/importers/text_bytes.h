// Lines and fields of text held in memory, for the readers of text motion and analog formats.
// Lines are views into the caller's bytes (no copy); every byte other than a line end is kept, so
// UTF-8 and Latin-1 names survive. A leading UTF-8 byte-order mark is skipped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_cells.h"
#include "core/file_rows.h"

namespace kw::importers {

// Space, tab, CR, LF, FF and VT.
inline constexpr std::string_view kTextBlanks = " \t\r\n\f\v";

std::string_view TrimmedView(std::string_view text);

// A field as a spreadsheet may write it, between double quotes ("0.5101"): the text inside them,
// trimmed; any other field as it is.
inline std::string_view Unquoted(std::string_view field) {
  if (field.size() >= 2 && field.front() == '"' && field.back() == '"') return TrimmedView(field.substr(1, field.size() - 2));
  return field;
}

// Every field as Unquoted gives it: the header values of a line a spreadsheet saved ("UNITS" then "mm")
// read as the same line unquoted, in every text reader.
inline void UnquoteFields(std::vector<std::string_view>& fields) {
  for (std::string_view& field : fields) field = Unquoted(field);
}

// Walks the lines of a text: "\n", "\r\n" or a lone "\r" ends a line, empty lines (after
// trimming) are skipped and every line is trimmed of blanks at both ends.
class TextLines {
 public:
  explicit TextLines(std::string_view text);
  // The next non-empty line; false (line empty) at the end of the text.
  bool Next(std::string_view& line);
  // The next line as it stands (trimmed, possibly empty); false at the end of the text.
  bool NextRaw(std::string_view& line);
  bool AtEnd() const { return pos_ >= text_.size(); }
  void Rewind() { pos_ = start_; }
  // Non-empty lines handed out since the start or the last rewind.
  size_t LinesRead() const { return lines_; }
  std::string_view Text() const { return text_.substr(start_); }
  // The text from the next line on.
  std::string_view Rest() const { return text_.substr(pos_); }

 private:
  std::string_view text_;
  size_t start_ = 0;
  size_t pos_ = 0;
  size_t lines_ = 0;
  // The first LF at or after lfFrom_ (the text's size if none).
  size_t lfFrom_ = 1;
  size_t lf_ = 0;
};

// The number of LF bytes of the text (a text holds at most one more line than that).
size_t CountLineEnds(std::string_view text);

// The rule for a row the end of a file cuts, and the line numbers its warnings give, live in
// core/file_rows.h (the signal text reader of the workspace keeps it too).
using kw::core::CheckLastRow;
using kw::core::CutRowWarning;
using kw::core::EndsWithoutLineEnd;
using kw::core::IsCutLastLine;
using kw::core::LastRow;
using kw::core::LeadingTabs;
using kw::core::LineNumberOf;
using kw::core::TrailingTabs;
using kw::core::WholeRow;

enum class FieldSplit {
  // Every tab separates; fields are trimmed of blanks (a name may hold spaces).
  tabsOnly,
  // Tabs and runs of spaces separate. A run of blanks separates once, and once more for every
  // tab after its first: "a\t\tb" encloses an empty field, "a \t b" and "a   b" do not.
  tabsAndBlanks,
};

bool ParseFloat(std::string_view field, float& value);

// The float of mantissa / 10^fraction (negated when negative) as ParseFloat reads the decimal,
// for a mantissa below 2^53 and fraction up to 18; false where the quick product cannot tell it
// (the caller then reads the text with ParseFloat).
inline bool DecimalToFloat(uint64_t mantissa, int fraction, bool negative, float& value) {
  static constexpr double kTenths[] = {1e0,   1e-1,  1e-2,  1e-3,  1e-4,  1e-5,  1e-6,  1e-7,  1e-8,  1e-9,
                                       1e-10, 1e-11, 1e-12, 1e-13, 1e-14, 1e-15, 1e-16, 1e-17, 1e-18};
  if (fraction == 0 && mantissa <= (uint64_t{1} << 24)) {
    value = negative ? -static_cast<float>(mantissa) : static_cast<float>(mantissa);
    return true;
  }
  if (mantissa >= (uint64_t{1} << 53) || fraction > 18) return false;
  // The product lies within two units of the double's last place of the number: its float is the
  // number's unless it lies that close to the midpoint between two floats (then the exact reading
  // decides).
  const double d = static_cast<double>(mantissa) * kTenths[fraction];
  if (d != 0.0 && (d < 1e-30 || d > 1e30)) return false;
  uint64_t bits = 0;
  std::memcpy(&bits, &d, sizeof bits);
  const uint64_t low = bits & ((uint64_t{1} << 29) - 1);
  if (low - ((uint64_t{1} << 28) - 4) <= 8) return false;
  const float f = static_cast<float>(d);
  value = negative ? -f : f;
  return true;
}

// Reads the run of decimal digits at q (up to last) into mantissa (mantissa × 10 + digit for each),
// eight at a time where the line holds eight more bytes; q moves past them. Answers their count.
inline int ReadDigitRun(const char*& q, const char* last, uint64_t& mantissa) {
  static constexpr uint64_t kPowers[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
  int count = 0;
  while (last - q >= 8) {
    uint64_t x = 0;
    std::memcpy(&x, q, 8);
    // Each byte's digit; the first byte that is no digit has its high bit set (a borrow into the
    // bytes after it does not matter: they are not read).
    uint64_t t = x - 0x3030303030303030ull;
    const uint64_t other = ((t + 0x7676767676767676ull) | t) & 0x8080808080808080ull;
    const int n = other != 0 ? __builtin_ctzll(other) >> 3 : 8;
    if (n == 0) return count;
    // The n digits moved up to the last bytes, zeros before them: the value of eight digits.
    if (n < 8) t <<= 8 * (8 - n);
    t = t * 10 + (t >> 8);
    t = (((t & 0x000000FF000000FFull) * (100 + (1000000ull << 32))) +
         (((t >> 16) & 0x000000FF000000FFull) * (1 + (10000ull << 32)))) >>
        32;
    mantissa = mantissa * kPowers[n] + t;
    q += n;
    count += n;
    if (n < 8) return count;
  }
  while (q < last && static_cast<unsigned char>(*q - '0') < 10) {
    mantissa = mantissa * 10 + static_cast<uint64_t>(*q++ - '0');
    ++count;
  }
  return count;
}

// The number of [first, last) when it is a plain decimal ("-12.375", "7", "0.5": an optional minus,
// a digit, digits, an optional point and digits) of at most 18 digits, read as ParseFloat reads it;
// false for any other form (the caller then reads it with ParseFloat). One pass, no allocation.
bool ParsePlainDecimal(const char* first, const char* last, float& value);

// What a cell holds, by the one rule for cells (core/file_cells.h).
using CellKind = kw::core::FileCell;

// Reads the field that begins at p (not a separator) up to the next blank or tab or last: a
// plain decimal in the pass that finds its end, any other form by the rule for cells. Answers
// where the field ends, and in kind what it holds (value set for a number).
inline const char* ReadFieldValue(const char* p, const char* last, float& value, CellKind& kind) {
  const char* q = p;
  const bool negative = *q == '-';
  q += negative ? 1 : 0;
  uint64_t mantissa = 0;
  int fraction = 0;
  const int digits = ReadDigitRun(q, last, mantissa);
  if (digits > 0 && q < last && *q == '.') {
    ++q;
    fraction = ReadDigitRun(q, last, mantissa);
  }
  kind = CellKind::number;
  if (!(digits > 0 && (q == last || *q == ' ' || *q == '\t') && digits + fraction <= 18 &&
        DecimalToFloat(mantissa, fraction, negative, value))) {
    q = p;
    while (q < last && *q != ' ' && *q != '\t') ++q;
    kind = kw::core::ReadFileCell(std::string_view(p, static_cast<size_t>(q - p)), value);
  }
  return q;
}

// Walks the fields of a trimmed line one by one as SplitFields(tabsAndBlanks) cuts them.
class FieldCursor {
 public:
  explicit FieldCursor(std::string_view line) : p_(line.data()), end_(line.data() + line.size()) {}
  // The next field; false past the last one.
  bool Next(std::string_view& field) {
    if (pendingEmpty_ > 0) {
      --pendingEmpty_;
      field = {};
      return true;
    }
    if (done_) return false;
    const char* start = p_;
    while (p_ < end_ && *p_ != ' ' && *p_ != '\t') ++p_;
    field = std::string_view(start, static_cast<size_t>(p_ - start));
    SkipSeparators();
    return true;
  }

 private:
  void SkipSeparators() {
    if (p_ >= end_) {
      done_ = true;
      return;
    }
    int tabs = 0;
    while (p_ < end_ && (*p_ == ' ' || *p_ == '\t')) tabs += *p_++ == '\t';
    pendingEmpty_ = tabs > 1 ? tabs - 1 : 0;
  }

  const char* p_;
  const char* end_;
  int pendingEmpty_ = 0;
  bool done_ = false;
};

// The first `count` fields of a trimmed line (cut as SplitFields(tabsAndBlanks) cuts them) read
// in one pass: cells[i] tells what field i holds and values[i] its number. Answers how many
// fields the line has, up to count.
size_t ReadRowValues(std::string_view line, size_t count, float* values, CellKind* cells);

// The fields of a trimmed line (views into it). An empty line has no field.
void SplitFields(std::string_view line, FieldSplit split, std::vector<std::string_view>& fields);
// Field i, or an empty view past the end.
inline std::string_view FieldAt(const std::vector<std::string_view>& fields, size_t i) {
  return i < fields.size() ? fields[i] : std::string_view();
}
// The number of fields up to the last non-empty one.
size_t CountFilledFields(const std::vector<std::string_view>& fields);

bool EqualsNoCase(std::string_view a, std::string_view b);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);
bool ContainsNoCase(std::string_view text, std::string_view part);
std::string UpperCopy(std::string_view text);
std::string LowerCopy(std::string_view text);

// The whole (trimmed) field as a finite number: an optional sign, digits with an optional point,
// an optional exponent, the whole perhaps between double quotes. False for an empty field, text,
// "nan" or "inf" and a value out of range.
bool ParseNumber(std::string_view field, double& value);
bool ParseFloat(std::string_view field, float& value);
// The whole field as an integer within int32 (a number with a zero fraction, "487" or "487.0").
bool ParseInteger(std::string_view field, int64_t& value);
// The longest leading number of the field ("12abc" gives 12, "\"12\"" too), or 0 when it begins
// with none.
double LeadingNumber(std::string_view field);
// LeadingNumber as a 32-bit integer: truncated toward zero, held to the integer's range.
int32_t LeadingInt32(std::string_view field);

// Reads a whole file into bytes; false with the reason when it cannot be opened or read (also when
// it is not a regular file, and when it gives fewer bytes than its size: it was shortened while it
// was read), or when it is larger than limit bytes.
bool ReadFileBytes(const std::filesystem::path& path, std::string& bytes, std::string& error,
                   uint64_t limit = uint64_t{1} << 34);

// The bytes of a file to read once from start to end: mapped read-only where the system can (the
// text then takes no memory of its own and no copy), else read into memory. A reader that has
// passed a part of the text lets its pages go (Release); the text stays readable whole, a page
// read again coming back from the file.
//
// A file shortened while it is mapped cannot end the program: the pages past its new end read as
// zero bytes (the bus error of reading them is caught and the rest of the mapping replaced), and
// Shortened() then tells the reader that the text it read is not the file's.
class FileText {
 public:
  FileText() = default;
  ~FileText();
  FileText(const FileText&) = delete;
  FileText& operator=(const FileText&) = delete;
  // False with the reason as ReadFileBytes gives it.
  bool Open(const std::filesystem::path& path, std::string& error, uint64_t limit = uint64_t{1} << 34);
  std::string_view View() const { return view_; }
  // The pages wholly before p (a pointer into the text) are given back; at the text's end, all of
  // them, the text then to be read again from its start.
  void Release(const char* p);
  // Whether the file became shorter than the text since it was opened (a read past its new end was
  // caught, or its size is now less); reason then says so with both sizes.
  bool Shortened(std::string& reason) const;
  // Frees the text.
  void Close();

 private:
  std::string read_;  // when the file could not be mapped
  void* mapped_ = nullptr;
  size_t mappedSize_ = 0;
  size_t released_ = 0;  // bytes from the start given back since the text was last read from there
  int fd_ = -1;          // the mapped file, kept open to learn its size at the end
  int guard_ = -1;       // the mapping's place among the guarded ones
  std::string_view view_;
};

}  // namespace kw::importers
