// The statement text of model files, muscle texts, templates and wand and degree-of-freedom files:
// statements of a head word and items ("/", name, "=", value) ended by ";", with comments after
// "!". ModelTextStream reads statements one at a time and looks values up by item name; the same
// class builds statements item by item and writes them, and never writes a statement that it
// could not read back as written.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

class ModelTextStream {
 public:
  // The longest statement that can be read or built.
  static constexpr int32_t kStatementLimit = 2600;

  // Reads the whole stream at once; the statements are read from the copy.
  explicit ModelTextStream(std::istream& input);
  // Reads from the text, which must outlive the stream.
  explicit ModelTextStream(std::string_view text);
  explicit ModelTextStream(std::ostream& output);

  // --- Reading ---
  // Reads the next statement into the buffer; returns its length.
  int32_t ReadStatement();
  bool EndOfInput() const { return endOfInput_; }
  // The statement read, held apart from the input: its values can be looked up after the input
  // is gone, and it reads nothing more.
  ModelTextStream StatementCopy() const;
  const std::string& Statement() const { return statement_; }
  // The same statement with its double quotes kept where the file had them (so that written back
  // it reads again as it did, quoted blanks included).
  const std::string& QuotedStatement() const { return quoted_; }
  // True when the head (the text before the first "/" or ";") ends with the keyword (4 or more
  // characters, compared upper-cased).
  bool StatementIs(std::string_view keyword) const;
  // The value of the item, upper-cased; an item name may be any prefix of 3 or more characters of
  // the name sought. False when the item is not found.
  bool FindValue(std::string_view itemName, std::string& value) const;
  // The same value in the letter case of the file (for file and marker names on file systems
  // that tell case apart).
  bool FindValueAsWritten(std::string_view itemName, std::string& value) const;
  // The exact item (its whole name, letter case ignored) as the file writes it; false when absent.
  bool FindExactValueAsWritten(std::string_view itemName, std::string& value) const;
  // The value as one plain decimal number a float holds, read whole ("3e2" is 300); false and value
  // untouched when the item is absent or its text is no such number ("1,5", "12abc", "nan"), which
  // the readers refuse before they read (statement_numbers.h).
  bool GetFloat(std::string_view itemName, float& value) const;
  // LINK_NO as a whole number an int holds, read the same way.
  bool GetLinkNo(int32_t& value) const;
  // The value of the item (upper-cased); false when absent.
  bool GetText(std::string_view itemName, std::string& value) const;
  // The string is emptied; on success it receives the value followed by one NUL character (its
  // length is the value's length plus one; readers take all but the last character).
  bool GetString(std::string_view itemName, std::string& value) const;

  // --- Writing ---
  void ClearStatement();
  // Appends the text raw; returns the number of characters appended.
  int32_t Append(const std::string& text);
  // " /", name, "=" and the number as "%11.6f" with its leading blanks removed.
  void AppendFloat(const std::string& itemName, float value);
  void AppendLinkNo(int32_t value);
  // " /", name, "=" and the text unchanged (a value that the reader would cut or change is refused
  // when the statement ends).
  void AppendValue(const std::string& itemName, const std::string& text);
  // " /", name, "=", the text between double quotes.
  void AppendQuoted(const std::string& itemName, const std::string& text);
  // Writes the statement, then ";" unless it holds "!", then a line end. False, writing nothing,
  // when the statement could not be read back as built (too long, an item that would be cut, a
  // line end inside it, ...); the stream then reports Failed().
  bool EndStatement();
  // One whole line: ClearStatement, Append, EndStatement. A text beginning with "!" is a comment.
  bool WriteLine(const std::string& text);
  // An empty line (no statement, no semicolon).
  bool WriteEmptyLine();
  // A pipeline command's script text as one statement (its own lines and terminator): the text,
  // ";" unless it holds "!", a line end.
  bool WriteCommandText(const std::string& scriptText);
  // True once a statement was refused or the output stream failed.
  bool Failed() const;

 private:
  ModelTextStream() = default;
  void AppendItemName(const std::string& itemName);
  // Where the item's value starts and ends in the statement.
  bool FindItem(std::string_view itemName, size_t& start, size_t& end) const;

  std::string ownedSource_;  // the stream's text, when read from a stream
  std::string_view borrowedSource_;
  bool ownsSource_ = false;
  size_t at_ = 0;
  bool reading_ = false;
  std::ostream* output_ = nullptr;
  bool endOfInput_ = false;
  std::string statement_;
  std::string quoted_;
  // Where the head of the statement ends (ItemEnd from 0), found once for a statement copy, whose
  // head the passes over a parsed file ask for many times; kHeadUnknown once the statement changes.
  static constexpr size_t kHeadUnknown = std::string::npos - 1;
  size_t headEnd_ = kHeadUnknown;
  bool unreadable_ = false;  // the statement being built holds what the reader would not give back
  bool failed_ = false;
};

// Inertia shape of a keyword: the first four characters against CONE 1, CYLINDER 2, SPHERE 3,
// ELLIPSOID 4, CUSTOM_SEGMENT 5; 0 when none matches.
int32_t ParseSegmentGeometry(const std::string& text);
// The keyword of an inertia shape (1 to 5); null for any other shape.
const char* SegmentGeometryKeyword(int32_t shape);
// Target type of a keyword: the first five characters against TRACKING 1, LAT_DIST 2, MED_DIST 3,
// LAT_PROX 4, MED_PROX 5, and KAD exactly 6; 0 when none matches.
int32_t ParseTargetType(const std::string& text);

struct GeometryPlacement;
// The graphics placement items of a segment statement: Graphics_RotX..Z when a rotation is set,
// Graphics_ScaleX..Z when a scale is not 1, Graphics_TransX..Z when an offset is set.
void AppendGraphicsPlacement(ModelTextStream& stream, const GeometryPlacement& placement);

class ZIdCapDataFile;
// The target number of a PT_NO value: the 1-based number of the label equal to it (trailing
// blanks removed, letter case ignored); else the value read whole as a whole number when that
// names one of the file's targets (1 .. points used; "3abc" names none); else -999999.
int32_t ResolveTargetNumber(const ZIdCapDataFile& file, const std::string& name);
