// Lines and fields of text held in memory, for the readers of text motion and analog formats.
// Lines are views into the caller's bytes (no copy); every byte other than a line end is kept, so
// UTF-8 and Latin-1 names survive. A leading UTF-8 byte-order mark is skipped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kw::importers {

// Space, tab, CR, LF, FF and VT.
inline constexpr std::string_view kTextBlanks = " \t\r\n\f\v";

std::string_view TrimmedView(std::string_view text);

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

// Whether the text's last line has no line end after it (blanks aside): a file cut short in a
// line, or one written without a last line end.
bool EndsWithoutLineEnd(std::string_view text);

enum class FieldSplit {
  // Every tab separates; fields are trimmed of blanks (a name may hold spaces).
  tabsOnly,
  // Tabs and runs of spaces separate. A run of blanks separates once, and once more for every
  // tab after its first: "a\t\tb" encloses an empty field, "a \t b" and "a   b" do not.
  tabsAndBlanks,
};

bool ParseFloat(std::string_view field, float& value);

// The number of [first, last) when it is a plain decimal ("-12.375", "7", "0.5": an optional minus,
// a digit, digits, an optional point and digits) of at most 18 digits, read as ParseFloat reads it;
// false for any other form (the caller then reads it with ParseFloat). One pass, no allocation.
bool ParsePlainDecimal(const char* first, const char* last, float& value);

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
  // The next field read as ParseFloat reads it, `otherwise` for an empty field or one that is not a
  // number; false past the last one. Whole numbers of up to nine digits are read in the same pass.
  bool NextFloat(float& value, float otherwise) {
    if (pendingEmpty_ > 0) {
      --pendingEmpty_;
      value = otherwise;
      return true;
    }
    if (done_) return false;
    const char* start = p_;
    while (p_ < end_ && *p_ != ' ' && *p_ != '\t') ++p_;
    if (!ParsePlainDecimal(start, p_, value) &&
        !ParseFloat(std::string_view(start, static_cast<size_t>(p_ - start)), value))
      value = otherwise;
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
// an optional exponent. False for an empty field, text, "nan" or "inf" and a value out of range.
bool ParseNumber(std::string_view field, double& value);
bool ParseFloat(std::string_view field, float& value);
// The whole field as an integer within int32 (a number with a zero fraction, "487" or "487.0").
bool ParseInteger(std::string_view field, int64_t& value);
// The longest leading number of the field ("12abc" gives 12), or 0 when it begins with none.
double LeadingNumber(std::string_view field);
// LeadingNumber as a 32-bit integer: truncated toward zero, held to the integer's range.
int32_t LeadingInt32(std::string_view field);

// Reads a whole file into bytes; false with the reason when it cannot be opened or read, or when
// it is larger than limit bytes.
bool ReadFileBytes(const std::filesystem::path& path, std::string& bytes, std::string& error,
                   uint64_t limit = uint64_t{1} << 34);

}  // namespace kw::importers
