// Text operations on the standard byte string: printf-style formatting, case-insensitive
// comparison, clamped substrings, case conversion, trimming, replacement and a numeric test.
// Text is one byte per character; positions and lengths are signed 32-bit counts of bytes.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#if defined(__GNUC__) || defined(__clang__)
#define KW_PRINTF_FORMAT(fmt, first) __attribute__((format(printf, fmt, first)))
#else
#define KW_PRINTF_FORMAT(fmt, first)
#endif

// The program's string class: the standard string with nothing of its own.
using CStdStr = std::string;

// Longest text FormatString keeps; longer results are cut to this many characters.
inline constexpr int kFormatStringLimit = 43008;

// Replaces out with the formatted text (cut to kFormatStringLimit characters) and returns out.
// The arguments may refer to out itself.
std::string& FormatString(std::string& out, const char* format, ...) KW_PRINTF_FORMAT(2, 3);
std::string& FormatStringV(std::string& out, const char* format, va_list args);
// base followed by the decimal digits of number ("P" and 7 give "P7"), without a format pass.
std::string NumberedName(std::string_view base, int number);
// The one rule for names a file gives twice (two channels, markers or variables of one name): the
// first keeps its name, each repeat takes the first "<name>_2", "<name>_3" ... that no other item
// of the list, wherever it stands, nor an earlier repeat has (names compared without regard to
// case, as the C3D reader compares labels; taken also counts as used). Answers how many were
// renamed.
size_t NameRepeats(std::vector<std::string>& names, const std::vector<std::string>& taken = {});
// NameRepeats, each repeat said: "it names two <what> <name>; the repeat is named <name>_2", one text
// a repeat (what: "markers or channels", "variables", "items" ...).
std::vector<std::string> NameRepeatsSaid(std::vector<std::string>& names, std::string_view what);
// Returns the formatted text, without a length limit; a null format gives the empty string.
std::string FormatStdString(const char* format, ...) KW_PRINTF_FORMAT(1, 2);
std::string FormatStdStringV(const char* format, va_list args);
// FormatString of one value (a float is widened to double) with a format taking one number.
std::string& FormatFloat(std::string& out, float value, const char* format);
std::string& FormatDouble(std::string& out, double value, const char* format);

// -1, 0 or 1: byte-wise comparison (unsigned bytes) of the texts upper-cased (ASCII letters); a
// proper prefix orders first. Compares in place: nothing is copied.
int CompareNoCase(std::string_view a, std::string_view b);
// Upper-cases both copies with MakeUpper and compares them as CompareNoCase describes.
int CompareUpperCopies(std::string a, std::string b);

// Substring of at most count characters from first; negative values count as 0 and the range
// is clamped to the string.
std::string StringMid(const std::string& s, int first, int count);
std::string StringMidFrom(const std::string& s, int first);

// In place: a-z to A-Z (MakeUpper) or A-Z to a-z (MakeLower); every other byte is kept.
void MakeUpper(std::string& s);
void MakeLower(std::string& s);
// In place, through the upper-case conversion of the global locale.
void MakeUpperLocale(std::string& s);

// Remove leading / trailing white space as the classic locale classifies it (space or blank):
// " \t\n\v\f\r", no byte past ASCII.
std::string& TrimLeftWhitespace(std::string& s);
std::string& TrimRightWhitespace(std::string& s);
// The text without the white space TrimLeftWhitespace and TrimRightWhitespace remove, as a view.
std::string_view TrimmedWhitespaceView(std::string_view s);
// Remove leading / trailing members of set; a string made only of members is left unchanged.
// TrimRightChars first removes trailing NUL bytes.
std::string& TrimLeftChars(std::string& s, const std::string& set);
std::string& TrimRightChars(std::string& s, const std::string& set);
// Removes trailing NUL bytes, then space, tab, line feed, carriage return, form feed and vertical
// tab from both ends; a string of these only becomes empty. TrimmedBlanks returns the trimmed copy.
std::string& TrimBlanks(std::string& s);
std::string TrimmedBlanks(std::string s);

// Replaces every occurrence of search (left to right, inserted text not searched again);
// a null replacement counts as empty. Returns the number of replacements.
int ReplaceAll(std::string& s, const char* search, const char* replacement);
// Replaces the first occurrence of search, searching again from the start after each
// replacement, until none is left; returns the count. replacement must not contain search
// (a replacement that does would never end, so it is refused and 0 returned).
int ReplaceAllRescan(std::string search, std::string replacement, std::string& s);

// The bytes in base64 (RFC 4648 alphabet, '=' padding).
std::string Base64Encode(std::string_view bytes);
