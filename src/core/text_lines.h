// Reading text files line by line and cutting lines into tab- (or space-) separated fields.
// Text files are bytes (UTF-8 or Latin-1); every byte other than a line end is kept.
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

// The placeholder MarkEmptyFields puts into an empty field between two tabs.
inline constexpr const char* kEmptyFieldMark = "NODATA";

// The next non-empty line of in ("\n", "\r\n" or a lone "\r" ends a line; empty lines are
// skipped), trimmed, then with CommasToTabs and SpaceRunsToTabs applied when asked. At the end of
// the stream the line holds what was left (possibly nothing).
std::string ReadTextLine(std::istream& in, bool commasToTabs, bool spacesToTabs);
// Field n (from 0) of line, trimmed; empty when the line has fewer fields. Tabs separate, and
// spaces too unless tabsOnly; a run of spaces separates once, two tabs enclose an empty field.
std::string GetLineField(const std::string& line, int n, bool tabsOnly);
// Every field of line in one pass, field n as GetLineField(line, n, tabsOnly) gives it.
std::vector<std::string> GetLineFields(const std::string& line, bool tabsOnly);
// Number of leading non-empty fields of line after MarkEmptyFields.
int CountLineFields(bool tabsOnly, const std::string& line);
// Fills every empty field between two tabs with "NODATA"; trailing blanks removed.
void MarkEmptyFields(std::string& line);
// Every comma (colon) becomes a tab; then trimmed.
void CommasToTabs(std::string& line);
void ColonsToTabs(std::string& line);
// Every run of spaces after a non-space becomes one tab (one "_"), leading spaces dropped, then
// trimmed.
void SpaceRunsToTabs(std::string& line);
void SpaceRunsToUnderscores(std::string& text);
// Field n of text split at "=" (a run of "=" separates once), trimmed.
std::string GetEqualsField(const std::string& text, int n);
// The value of a hexadecimal text ("1f", "0x1F", blanks around); a character that is not a
// hexadecimal digit counts as 0.
int32_t HexStringToInt(const std::string& text);
// True when the bytes read as text: no NUL and no control character but tab, line ends, vertical
// tab, form feed and the end-of-file mark 26 (bytes of 128 and more are text: UTF-8 or Latin-1).
bool BytesAreText(const std::string& bytes);
// Puts text on the clipboard as plain text, every "\n" written as "\r\n". False (after an error
// box) when the clipboard does not take it.
bool CopyTextToClipboard(const std::string& text);
