// Case folding, comparison and trimming as the signal model uses them. Both foldings compare
// bytes as unsigned values and order a prefix first; they differ for the characters between
// 'Z' and 'a', which sort before letters under lower-case folding and after them under
// upper-case folding.
#pragma once

#include <string>
#include <string_view>

namespace kw::data {

// Upper-case folding (file names, catalogue texts): <0, 0 or >0.
int CompareUpperFold(std::string_view a, std::string_view b);
// Lower-case folding (signal names and folders): <0, 0 or >0.
int CompareLowerFold(std::string_view a, std::string_view b);
inline bool EqualsNoCase(std::string_view a, std::string_view b) {
  return CompareUpperFold(a, b) == 0;
}

// True for blank, tab, line feed, vertical tab, form feed and carriage return.
bool IsWhitespace(char c);
std::string TrimWhitespace(std::string_view text);
// The same as a view into text.
std::string_view TrimmedView(std::string_view text);
// ASCII upper case.
std::string ToUpper(std::string_view text);

}  // namespace kw::data
