// Names and missing values in text whose cells blanks separate (a blank, a tab or a line end ends a
// cell): the word a name is written as, the warning a writer gives of a name it changed, and the
// mark of a value the file lacks.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kw::core {

// The cell of a missing value: an empty cell between blanks leaves no trace, and every value after it
// would move. The readers of such text take it as missing.
inline constexpr std::string_view kMissingWord = "NODATA";

// The word of a name: each blank, tab, line end, vertical tab and form feed an underscore; an empty
// name "_".
std::string BlankWordOf(std::string_view name);

// The words of the names one file writes, in their order: BlankWordOf each. A name that needed no
// change keeps its word; a changed one whose word another name has takes "_2", "_3", ... (the first
// free), so that two names stay two; the same name gives the same word. Each changed name is said
// once in warnings (when given): "Warning! <file>: the <what> "<name>" holds a blank, a tab or a line
// end, which a word of the file cannot hold; it is written "<word>"", the name's tabs and line ends
// shown as \t, \n and \r (an empty name "is empty").
std::vector<std::string> BlankWords(const std::vector<std::string>& names, std::string_view file,
                                    std::string_view what, std::vector<std::string>* warnings);

}  // namespace kw::core
