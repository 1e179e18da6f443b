/*
 * Cuts lines of text into trimmed fields and rewrites their separators. The field readers share
 * one walker that hands out fields in order until its callback returns false; they differ in which
 * characters separate and which run counts once. The in-place converters turn commas, colons or
 * space runs into tabs, which the walker can then split at. Hex parsing, the check of raw bytes
 * and the clipboard copy stand apart from this path.
 */
#include "core/text_lines.h"

#include "core/message_boxes.h"
#include "core/strings.h"
#include "core/untraced.h"
#include "platform/user_interface.h"

namespace {

const char kLineBlanks[] = " \t\n\r\f\v";

// Walks text field by field. A character is a separator when isSeparator says so; a separator
// followed by skipNext does not count (the following character carries the count). Calls
// onField(index, field text) for fields 0, 1, ... until it returns false or the text ends.
template <typename IsSeparator, typename OnField>
void WalkFields(const std::string& text, IsSeparator isSeparator, char skipNext, OnField onField) {
  int counter = 0;
  size_t start = 0;
  bool emitted = false;  // field `counter` already reported
  for (size_t i = 0; i < text.size(); ++i) {
    if (!isSeparator(text[i])) continue;
    // A field is reported at its first separator; the rest of a run finds emitted set. For "a  b"
    // split at spaces, "a" goes out at index 1, the space at index 2 raises the counter, and "b"
    // follows as field 1.
    if (!emitted) {
      size_t from = counter == 0 ? 0 : start + 1;
      if (!onField(counter, text.substr(from, i - from))) return;
      emitted = true;
    }
    if (i + 1 == text.size() || text[i + 1] != skipNext) {
      ++counter;
      start = i;
      emitted = false;
    }
  }
  // A separator at the very end leaves start on the last character, so the last field is empty; an
  // empty text gives one empty field 0.
  if (!emitted) onField(counter, counter == 0 ? text : text.substr(start + 1));
}

template <typename IsSeparator>
std::string FieldOf(const std::string& text, int n, IsSeparator isSeparator, char skipNext) {
  std::string field;
  if (n < 0) return field;
  WalkFields(text, isSeparator, skipNext, [&](int index, const std::string& f) {
    if (index != n) return true;
    field = TrimmedBlanks(f);
    return false;
  });
  return field;
}

auto LineSeparator(bool tabsOnly) {
  return [tabsOnly](char c) { return c == '\t' || (!tabsOnly && c == ' '); };
}

void ReplaceChar(std::string& line, char from, char to) {
  for (char& c : line) {
    if (c == from) c = to;
  }
}

void SpaceRunsTo(std::string& text, char replacement) {
  std::string result;
  bool inRun = false;
  for (char c : text) {
    if (c == ' ') {
      inRun = true;
      continue;
    }
    if (inRun && !result.empty()) result += replacement;
    inRun = false;
    result += c;
  }
  if (inRun && !result.empty()) result += replacement;
  TrimBlanks(result);
  text = result;
}

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

}  // namespace

std::string ReadTextLine(std::istream& in, bool commasToTabs, bool spacesToTabs) {
  std::string line;
  // next stays an int so that the byte 0xFF is not taken for the end of the stream.
  for (int next = in.get(); next != std::char_traits<char>::eof(); next = in.get()) {
    const char c = static_cast<char>(next);
    if (c == '\r' || c == '\n') {
      if (c == '\r' && in.peek() == '\n') in.get();
      // Tested before trimming: a line of blanks alone ends the loop and comes back empty, so an
      // empty result does not prove the end of the stream.
      if (line.empty()) continue;
      break;
    }
    line += c;
  }
  TrimBlanks(line);
  if (commasToTabs) CommasToTabs(line);
  if (spacesToTabs) SpaceRunsToTabs(line);
  return line;
}

std::string GetLineField(const std::string& line, int n, bool tabsOnly) {
  return FieldOf(line, n, LineSeparator(tabsOnly), ' ');
}

std::vector<std::string> GetLineFields(const std::string& line, bool tabsOnly) {
  std::vector<std::string> fields;
  WalkFields(line, LineSeparator(tabsOnly), ' ', [&](int, const std::string& f) {
    fields.push_back(TrimmedBlanks(f));
    return true;
  });
  return fields;
}

int CountLineFields(bool tabsOnly, const std::string& line) {
  std::string marked = line;
  // Filling first keeps an empty field between two tabs from ending the count: "a\t\tb" counts 3.
  // A leading tab still leaves field 0 empty and gives 0.
  MarkEmptyFields(marked);
  int count = 0;
  WalkFields(marked, LineSeparator(tabsOnly), ' ', [&](int, const std::string& field) {
    if (TrimmedBlanks(field).empty()) return false;
    ++count;
    return true;
  });
  return count;
}

void MarkEmptyFields(std::string& line) {
  if (line.empty()) return;
  std::string marked(1, line[0]);
  for (size_t i = 1; i < line.size(); ++i) {
    if (line[i] == '\t' && line[i - 1] == '\t') {
      marked += kEmptyFieldMark;
      marked += '\t';
    } else {
      marked += line[i];
    }
  }
  size_t last = marked.find_last_not_of(kLineBlanks);
  marked.erase(last == std::string::npos ? 0 : last + 1);
  line = marked;
}

void CommasToTabs(std::string& line) {
  ReplaceChar(line, ',', '\t');
  TrimBlanks(line);
}

void ColonsToTabs(std::string& line) {
  ReplaceChar(line, ':', '\t');
  TrimBlanks(line);
}

void SpaceRunsToTabs(std::string& line) {
  SpaceRunsTo(line, '\t');
}

KW_UNTRACED bool BytesAreText(const std::string& bytes) {
  for (const char c : bytes) {
    // Where char is signed, bytes of 128 and more would be negative and fail the test against 32.
    const auto b = static_cast<unsigned char>(c);
    if (b >= 32 && b != 127) continue;
    if (b == '\t' || b == '\n' || b == '\v' || b == '\f' || b == '\r' || b == 26) continue;
    return false;
  }
  return true;
}

void SpaceRunsToUnderscores(std::string& text) {
  SpaceRunsTo(text, '_');
}

std::string GetEqualsField(const std::string& text, int n) {
  return FieldOf(
      text, n, [](char c) { return c == '='; }, '=');
}

int32_t HexStringToInt(const std::string& text) {
  std::string digits = text;
  // Upper case comes first: the prefix test and HexDigitValue know capitals only.
  MakeUpper(digits);
  TrimBlanks(digits);
  if (digits.compare(0, 2, "0X") == 0) digits.erase(0, 2);
  uint32_t value = 0;
  uint32_t place = 1;
  for (size_t i = digits.size(); i-- > 0;) {
    value += static_cast<uint32_t>(HexDigitValue(digits[i])) * place;
    // Unsigned arithmetic wraps, so after eight digits place is 0 and digits further left add
    // nothing; "FFFFFFFF" gives -1.
    place *= 16;
  }
  return static_cast<int32_t>(value);
}

bool CopyTextToClipboard(const std::string& text) {
  std::string clipboardText = text;
  ReplaceAll(clipboardText, "\n", "\r\n");
  if (kw::platform::UserInterface().SetClipboardText(clipboardText)) return true;
  ShowErrorMessage(21016);
  return false;
}
