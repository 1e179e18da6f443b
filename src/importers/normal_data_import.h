// Import of normal-data text files (".p2d", ".avg") into one GLOBAL P2D signal.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kw::importers {

// The n-th (0-based) white-space separated word of a line: from its first character to the next
// blank, or empty when the line has fewer than n + 1 words.
std::string GetNthWord(const std::string& line, int32_t n);

// The values of a normal-data text: one frame per data line, the abscissa followed by the values.
struct NormalDataTable {
  int32_t frames = 0;
  int32_t floatsPerFrame = 1;  // number of value columns + 1
  std::vector<float> samples;
  std::vector<std::string> warnings;  // a last data line without a line end (left out when cut short)
};

// Largest accepted number of value columns and of floats in one file.
inline constexpr int32_t kNormalDataMaxColumns = 100000;
inline constexpr int64_t kNormalDataMaxFloats = int64_t{1} << 24;

// Reads a normal-data text (past a byte-order mark; data lines of another locale's separators and
// decimal commas read whole). The header's column count is that of the values after each line's
// abscissa, or, where every data line holds exactly that many words (the program's own export),
// of the words of a line, the abscissa with them. The header's line count is honoured only as far as the text has
// lines. False (table untouched) when the header asks for more columns or values than the limits
// above.
bool ParseNormalData(std::string_view text, NormalDataTable& table);
// The same, with the reason of a refusal: also a row or column count of the header that is no
// whole count ("3abc", "0x10", "2,5"), by the rule for header numbers.
bool ParseNormalData(std::string_view text, NormalDataTable& table, std::string& error);

// Splits a path at its last '/' or '\': the file name becomes the signal name and the folder path the
// folder text of a processed signal; a path without a separator is an unprocessed signal's name.
void SplitNormalDataPath(const std::string& path, std::string& name, std::string& folder, bool& processed);

// Reads the file into the GLOBAL P2D signal named after it (replacing the samples of an existing
// signal of that identity) and marks the document modified. False with the reason, nothing
// changed, for a file that cannot be read or whose header asks past the limits.
bool ImportNormalDataFile(const std::string& path, std::string& error, std::vector<std::string>* warnings = nullptr);

}  // namespace kw::importers
