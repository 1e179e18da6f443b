/*
 * Turns characters into one statement at a time and statements back into characters. ReadStatement
 * scans on from at_ and fills statement_, which the lookups search, so the next read replaces what
 * they see unless StatementCopy has kept it. When writing, the Append methods collect into the
 * same statement_ and merely mark trouble in unreadable_; EndStatement then decides whether the
 * text reaches the output. The checks on written text mirror the reader's character classes, so
 * the two must change together. The functions at the end translate keywords, target names and
 * graphics placement.
 */
#include "models/core/model_text_stream.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <istream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string_view>

#include "core/number_text.h"
#include "core/strings.h"
#include "core/untraced.h"
#include "data/motionfile/motion_file.h"
#include "geometry/graphics_model.h"

namespace {

// Equal texts, letter case aside.
bool SameLetters(std::string_view a, std::string_view b) { return a.size() == b.size() && CompareNoCase(a, b) == 0; }

// The first '/' or ';' from the position on (npos when none): two searches for one character,
// the second only up to the first, where find_first_of searches its set once for each character.
size_t ItemEnd(const std::string& text, size_t from) {
  if (from >= text.size()) return std::string::npos;
  const size_t slash = text.find('/', from);
  const size_t limit = slash == std::string::npos ? text.size() : slash;
  const size_t semicolon = std::string_view(text).substr(from, limit - from).find(';');
  return semicolon == std::string_view::npos ? slash : from + semicolon;
}

// Characters the reader stores unchanged (outside quotes).
constexpr bool IsStoredCharacter(unsigned char c) { return c >= 0x21 && c <= 0x7F; }

KW_UNTRACED bool IsReadableItemName(const std::string& name) {
  if (name.size() < 3) return false;
  for (unsigned char c : name) {
    if (!IsStoredCharacter(c) || c == '/' || c == '=' || c == ';' || c == '!' || c == '"') return false;
  }
  return true;
}

KW_UNTRACED bool IsReadableValue(const std::string& text) {
  for (unsigned char c : text) {
    if (!IsStoredCharacter(c) || c == '/' || c == ';' || c == '!' || c == '"') return false;
  }
  return true;
}

// Quotes protect blanks from the reader and nothing else: "/", ";" and "!" act the same inside
// them, so they are refused here too.
KW_UNTRACED bool IsReadableQuotedValue(const std::string& text) {
  for (unsigned char c : text) {
    if (c != ' ' && (!IsStoredCharacter(c) || c == '/' || c == ';' || c == '!' || c == '"')) return false;
  }
  return true;
}

// What decides whether a written statement reads back: a line end or NUL, its quotes, a comment
// mark, a semicolon; found in one pass (find_first_of searches its set once for each character).
struct WrittenMarks {
  bool lineEnd = false, comment = false, semicolon = false;
  size_t quotes = 0;
};

KW_UNTRACED WrittenMarks FindWrittenMarks(std::string_view text) {
  WrittenMarks marks;
  for (char c : text) {
    marks.lineEnd |= c == '\n' || c == '\r' || c == '\0';
    marks.comment |= c == '!';
    marks.semicolon |= c == ';';
    marks.quotes += c == '"';
  }
  return marks;
}

}  // namespace

ModelTextStream::ModelTextStream(std::istream& input)
    : ownedSource_(std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>()), ownsSource_(true),
      reading_(true) {
  statement_.reserve(kStatementLimit);
}

ModelTextStream::ModelTextStream(std::string_view text) : borrowedSource_(text), reading_(true) {
  statement_.reserve(kStatementLimit);
}

ModelTextStream::ModelTextStream(std::ostream& output) : output_(&output) { statement_.reserve(kStatementLimit); }

namespace {

// What a character of the input does to the statement being read.
enum CharacterClass : uint8_t { kSkipped, kStored, kLineEnd, kComment, kQuote, kStop, kBlank, kEnd };

// The order of the assignments matters: "!", the double quote and ";" lie in the stored range and
// must be set after the loop. Tabs, carriage returns and bytes above 0x7F stay skipped, even
// inside quotes.
constexpr std::array<CharacterClass, 256> kCharacterClasses = [] {
  std::array<CharacterClass, 256> classes{};
  for (int c = 0; c < 256; ++c)
    classes[static_cast<size_t>(c)] = IsStoredCharacter(static_cast<unsigned char>(c)) ? kStored : kSkipped;
  classes[0] = kEnd;
  classes['\n'] = kLineEnd;
  classes['!'] = kComment;
  classes['"'] = kQuote;
  classes[';'] = kStop;
  classes[' '] = kBlank;
  return classes;
}();

// The end of the run of stored characters from `from` on (at most `limit`).
KW_UNTRACED size_t StoredRunEnd(std::string_view source, size_t from, size_t limit) {
  while (from < limit && kCharacterClasses[static_cast<unsigned char>(source[from])] == kStored) ++from;
  return from;
}

// Where a comment from `from` on ends: its line end or the end of the input (a NUL), else `limit`.
KW_UNTRACED size_t CommentEnd(std::string_view source, size_t from, size_t limit) {
  while (from < limit && source[from] != '\n' && source[from] != '\0') ++from;
  return from;
}

}  // namespace

// Line ends and blanks outside quotes are dropped, so a statement may span lines: SEG /NAME="a b";
// leaves SEG/NAME=a b; in statement_ and returns 13. A comment line alone returns 0 with input
// still left, so loops must test EndOfInput() and not the length.
int32_t ModelTextStream::ReadStatement() {
  statement_.clear();
  headEnd_ = kHeadUnknown;
  quoted_.clear();
  if (!reading_) {
    endOfInput_ = true;
    return 0;
  }
  const std::string_view source = ownsSource_ ? std::string_view(ownedSource_) : borrowedSource_;
  // A statement takes at most kStatementLimit characters of the input.
  const size_t first = at_;
  const size_t limit = std::min(source.size(), first + kStatementLimit);
  bool inQuotes = false;
  bool inComment = false;
  while (at_ < limit) {
    // Runs of stored characters, and comments, are taken whole.
    if (inComment) {
      at_ = CommentEnd(source, at_, limit);
      // Without this break the read below would go past the limit, and past the end of the source
      // when the two coincide.
      if (at_ == limit) break;
    } else {
      const size_t run = StoredRunEnd(source, at_, limit);
      if (run > at_) {
        statement_.append(source.substr(at_, run - at_));
        quoted_.append(source.substr(at_, run - at_));
        at_ = run;
        continue;
      }
    }
    const auto c = static_cast<unsigned char>(source[at_++]);
    switch (kCharacterClasses[c]) {
      case kEnd:
        endOfInput_ = true;
        return static_cast<int32_t>(statement_.size());
      // A line end finishes the statement just when a comment came before it; the text then has no
      // ";" at its end, and FindItem will not return its last item.
      case kLineEnd:
        if (inComment) return static_cast<int32_t>(statement_.size());
        break;
      case kComment:
        inComment = true;
        break;
      case kQuote:
        inQuotes = !inQuotes;
        if (!inComment) quoted_ += '"';
        break;
      // Quotes do not protect a ";". It is stored because ItemEnd needs it to close the last
      // value.
      case kStop:
        if (inComment) break;
        statement_ += ';';
        quoted_ += ';';
        return static_cast<int32_t>(statement_.size());
      case kBlank:
        if (inQuotes && !inComment) {
          statement_ += ' ';
          quoted_ += ' ';
        }
        break;
      case kStored:  // taken in runs above
      case kSkipped:
        break;
    }
  }
  // The input ended within the statement's characters.
  if (at_ >= source.size() && at_ - first < static_cast<size_t>(kStatementLimit)) endOfInput_ = true;
  // A statement closed by ";" returns earlier without testing for the end, so after the last one
  // it takes another call, returning 0, to set endOfInput_.
  return static_cast<int32_t>(statement_.size());
}

ModelTextStream ModelTextStream::StatementCopy() const {
  // Made without a source or the room of a statement being read: it holds what was read.
  ModelTextStream copy;
  copy.endOfInput_ = true;
  copy.statement_ = statement_;
  // Must follow the copying of statement_. The result may be npos, for a statement without "/" or
  // ";", which is why kHeadUnknown is a different value.
  copy.headEnd_ = ItemEnd(statement_, 0);
  copy.quoted_ = quoted_;
  copy.unreadable_ = unreadable_;
  copy.failed_ = failed_;
  return copy;
}

bool ModelTextStream::StatementIs(std::string_view keyword) const {
  if (keyword.size() < 4) return false;
  // The keyword is compared with the tail of the head, so text before it is allowed:
  // NEW_SEGMENT/NAME=A; has its head end at 11 and matches SEGMENT from position 4. A statement
  // with neither "/" nor ";" matches nothing.
  const size_t end = headEnd_ != kHeadUnknown ? headEnd_ : ItemEnd(statement_, 0);
  if (end == std::string::npos || end < keyword.size()) return false;
  return SameLetters(std::string_view(statement_).substr(end - keyword.size(), keyword.size()), keyword);
}

bool ModelTextStream::FindItem(std::string_view itemName, size_t& start, size_t& end) const {
  const size_t length = statement_.size();
  if (itemName.size() < 3 || length < 5) return false;
  const std::string_view text(statement_);
  start = std::string::npos;
  // The first fitting item wins, abbreviated or not: a search for MASS in X/MAS=1/MASS=2; gives 1.
  // An item without "=" spans to the next one's: in X/FLAG/MASS=5; the first slash yields
  // FLAG/MASS, which is longer than MASS, and the search moves on.
  for (size_t slash = text.find('/'); slash != std::string::npos && slash + 5 <= length;
       slash = text.find('/', slash + 1)) {
    // The item's name runs from the slash to the next "=": the name sought or a beginning of it.
    const size_t equals = text.find('=', slash + 1);
    if (equals == std::string::npos) return false;
    const size_t named = equals - slash - 1;
    if (named > itemName.size() || !SameLetters(text.substr(slash + 1, named), itemName.substr(0, named))) continue;
    if (named < 3) return false;
    start = equals + 1;
    break;
  }
  if (start == std::string::npos || start >= length) return false;
  // Without a closing "/" or ";" the value may have been cut, and the item counts as not found.
  end = ItemEnd(statement_, start);
  return end != std::string::npos;
}

bool ModelTextStream::FindValue(std::string_view itemName, std::string& value) const {
  size_t start = 0, end = 0;
  if (!FindItem(itemName, start, end)) return false;
  value.assign(statement_, start, end - start);
  MakeUpper(value);
  return true;
}

bool ModelTextStream::FindValueAsWritten(std::string_view itemName, std::string& value) const {
  size_t start = 0, end = 0;
  if (!FindItem(itemName, start, end)) return false;
  value = statement_.substr(start, end - start);
  return true;
}

bool ModelTextStream::FindExactValueAsWritten(std::string_view itemName, std::string& value) const {
  const std::string_view text(statement_);
  for (size_t slash = text.find('/'); slash != std::string_view::npos; slash = text.find('/', slash + 1)) {
    // The "=" must stand exactly one name length after the slash, so MASS finds neither /MAS=1 nor
    // /MASSES=1.
    const size_t equals = slash + 1 + itemName.size();
    if (equals >= text.size() || text[equals] != '=' || !SameLetters(text.substr(slash + 1, itemName.size()), itemName))
      continue;
    const size_t end = ItemEnd(statement_, equals + 1);
    if (end == std::string::npos) return false;
    value = statement_.substr(equals + 1, end - equals - 1);
    return true;
  }
  return false;
}

bool ModelTextStream::GetFloat(std::string_view itemName, float& value) const {
  std::string text;
  double read = 0.0;
  if (!FindValue(itemName, text) ||
      kw::core::ReadNumberIn(text, kw::core::NumberPrecision::kSingle, read) != kw::core::NumberReading::kFits)
    return false;
  value = static_cast<float>(read);
  return true;
}

bool ModelTextStream::GetLinkNo(int32_t& value) const {
  std::string text;
  if (!FindValue("LINK_NO", text)) return false;
  const std::optional<int32_t> number = kw::core::TypedWholeNumber(text);
  if (!number) return false;
  value = *number;
  return true;
}

bool ModelTextStream::GetText(std::string_view itemName, std::string& value) const {
  return FindValue(itemName, value);
}

bool ModelTextStream::GetString(std::string_view itemName, std::string& value) const {
  value.clear();
  std::string text;
  if (!FindValue(itemName, text)) return false;
  value = text;
  value += '\0';
  return true;
}

// A new statement must start here, because EndStatement leaves its text behind. This lifts the
// unreadable_ mark but not failed_, so one refused statement keeps Failed() true from then on.
void ModelTextStream::ClearStatement() {
  statement_.clear();
  headEnd_ = kHeadUnknown;
  unreadable_ = false;
}

int32_t ModelTextStream::Append(const std::string& text) {
  statement_ += text;
  headEnd_ = kHeadUnknown;
  return static_cast<int32_t>(text.size());
}

void ModelTextStream::AppendItemName(const std::string& itemName) {
  // A bad name is still appended; the mark makes EndStatement refuse the whole statement, so
  // callers need not check item by item.
  if (!IsReadableItemName(itemName)) unreadable_ = true;
  statement_ += " /";
  headEnd_ = kHeadUnknown;
  statement_ += itemName;
  statement_ += '=';
}

void ModelTextStream::AppendFloat(const std::string& itemName, float value) {
  AppendItemName(itemName);
  // The largest float takes 39 digits, a point, 6 decimals and a sign, 47 characters, so the
  // buffer holds it with its NUL.
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%11.6f", static_cast<double>(value));
  std::string text = buffer;
  text.erase(0, text.find_first_not_of(' '));
  // nan and inf would read back as 0.
  if (!std::isfinite(value) || !IsReadableValue(text)) unreadable_ = true;
  statement_ += text;
}

void ModelTextStream::AppendLinkNo(int32_t value) {
  AppendItemName("link_no");
  statement_ += std::to_string(value);
}

void ModelTextStream::AppendValue(const std::string& itemName, const std::string& text) {
  AppendItemName(itemName);
  if (!IsReadableValue(text)) unreadable_ = true;
  statement_ += text;
}

void ModelTextStream::AppendQuoted(const std::string& itemName, const std::string& text) {
  AppendItemName(itemName);
  if (!IsReadableQuotedValue(text)) unreadable_ = true;
  statement_ += '"';
  statement_ += text;
  statement_ += '"';
}

bool ModelTextStream::EndStatement() {
  const size_t first = statement_.find_first_not_of(' ');
  const bool comment = first != std::string::npos && statement_[first] == '!';
  const WrittenMarks marks = FindWrittenMarks(statement_);
  // The 2 leaves room for ";" and a line end: 2598 characters still pass, and with these the
  // reader meets exactly 2600. A line end is refused even in a comment, since what follows it
  // would be read as a statement.
  bool readable = !unreadable_ && statement_.size() + 2 <= static_cast<size_t>(kStatementLimit) && !marks.lineEnd;
  // Inside a comment line quotes, ";" and "!" have no effect, so this test is for statements. In
  // one, a "!" would hide the rest, a ";" would split it and an odd quote would leave the quoting
  // open.
  if (readable && !comment) readable = marks.quotes % 2 == 0 && !marks.comment && !marks.semicolon;
  if (!readable || output_ == nullptr) {
    failed_ = true;
    return false;
  }
  *output_ << statement_;
  if (!marks.comment) *output_ << ';';
  *output_ << '\n';
  return !output_->fail();
}

bool ModelTextStream::WriteLine(const std::string& text) {
  ClearStatement();
  Append(text);
  return EndStatement();
}

bool ModelTextStream::WriteEmptyLine() {
  if (output_ == nullptr) {
    failed_ = true;
    return false;
  }
  *output_ << '\n';
  return !output_->fail();
}

bool ModelTextStream::WriteCommandText(const std::string& scriptText) {
  // The text bypasses statement_ and its checks, so a script of several lines can go through. A
  // NUL is refused because ReadStatement takes it for the end of the input.
  if (output_ == nullptr || scriptText.find('\0') != std::string::npos) {
    failed_ = true;
    return false;
  }
  *output_ << scriptText;
  if (scriptText.find('!') == std::string::npos) *output_ << ';';
  *output_ << '\n';
  return !output_->fail();
}

bool ModelTextStream::Failed() const { return failed_ || (output_ != nullptr && output_->fail()); }

namespace {
// The position plus one is the shape number in both functions below, so the order must not change.
// The first four letters must stay distinct, as ParseSegmentGeometry compares no more:
// "cylindrical" gives 2.
const char* const kGeometryKeywords[] = {"CONE", "CYLINDER", "SPHERE", "ELLIPSOID", "CUSTOM_SEGMENT"};
}  // namespace

int32_t ParseSegmentGeometry(const std::string& text) {
  if (text.size() < 4) return 0;
  std::string head = text.substr(0, 4);
  MakeUpper(head);
  for (int i = 0; i < 5; ++i) {
    if (head == std::string(kGeometryKeywords[i]).substr(0, 4)) return i + 1;
  }
  return 0;
}

const char* SegmentGeometryKeyword(int32_t shape) {
  return shape >= 1 && shape <= 5 ? kGeometryKeywords[shape - 1] : nullptr;
}

int32_t ParseTargetType(const std::string& text) {
  std::string upper = text;
  MakeUpper(upper);
  // KAD is tested before the length check, which it would fail.
  if (upper == "KAD") return 6;
  if (upper.size() < 5) return 0;
  // Four characters would not do: LAT_DIST and LAT_PROX differ from the fifth on.
  const std::string head = upper.substr(0, 5);
  static const char* const kKinds[] = {"TRACKING", "LAT_DIST", "MED_DIST", "LAT_PROX", "MED_PROX"};
  for (int i = 0; i < 5; ++i) {
    if (head == std::string(kKinds[i]).substr(0, 5)) return i + 1;
  }
  return 0;
}

int32_t ResolveTargetNumber(const ZIdCapDataFile& file, const std::string& name) {
  std::string wanted = name;
  TrimRightWhitespace(wanted);
  // Labels are indexed by target number, so the last usable index is one less than their count;
  // the empty test keeps 0 - 1 from wrapping to a huge size.
  const size_t last = std::min<size_t>(file.m_PointsUsed, file.m_PointLabels.empty() ? 0 : file.m_PointLabels.size() - 1);
  for (size_t i = 1; i <= last; ++i) {
    std::string label = file.m_PointLabels[i];
    TrimRightWhitespace(label);
    // Labels go before numbers: if target 7 is labelled 3, the name 3 gives 7. Of equal labels the
    // lowest number wins.
    if (label.size() == wanted.size() && CompareNoCase(label, wanted) == 0) return static_cast<int32_t>(i);
  }
  const std::optional<int32_t> number = kw::core::TypedWholeNumber(wanted, 1);
  if (number && static_cast<size_t>(*number) <= last) return *number;
  return -999999;
}

void AppendGraphicsPlacement(ModelTextStream& stream, const GeometryPlacement& placement) {
  // Comparison is exact, and one differing axis writes all three items: a scale of 1, 1, 2 gives
  // ScaleX, ScaleY and ScaleZ. A nan differs from any standard, so it reaches AppendFloat, which
  // marks the statement unreadable.
  const auto differs = [](const std::array<float, 3>& values, float standard) {
    return values[0] != standard || values[1] != standard || values[2] != standard;
  };
  if (differs(placement.rotation, 0.0f)) {
    stream.AppendFloat("Graphics_RotX", placement.rotation[0]);
    stream.AppendFloat("Graphics_RotY", placement.rotation[1]);
    stream.AppendFloat("Graphics_RotZ", placement.rotation[2]);
  }
  if (differs(placement.scale, 1.0f)) {
    stream.AppendFloat("Graphics_ScaleX", placement.scale[0]);
    stream.AppendFloat("Graphics_ScaleY", placement.scale[1]);
    stream.AppendFloat("Graphics_ScaleZ", placement.scale[2]);
  }
  if (differs(placement.offset, 0.0f)) {
    stream.AppendFloat("Graphics_TransX", placement.offset[0]);
    stream.AppendFloat("Graphics_TransY", placement.offset[1]);
    stream.AppendFloat("Graphics_TransZ", placement.offset[2]);
  }
}
