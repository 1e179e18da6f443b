// The colour names and size codes of the report fonts (CFontItem): the sixteen named colours
// that the text commands write and the font block of the item dialogs lists, read and written as
// names or "#RRGGBB", and the one size rule of the commands' checks, their reading and the
// dialogs (SMALL -1, NORMAL -2, LARGE -3, HUGE -4, or points). The graph colours
// (graph_style_names.h) and the annotation colours (reports/graphs/report_graph.h) are other
// tables.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "reports/report_surface.h"
#include "reports/report_table.h"

namespace kw::reports::items {

// The sixteen names in table order ("Red", "Dark Red", ... "Light Gray").
const std::vector<std::string>& FontColorNames();
// A table name (any case) gives its colour (0x00BBGGRR); any other text is read as '#' and three
// two-character fields at positions 1, 3 and 5, each right-aligned with a leading blank and read
// as hex up to its first character that is not a hex digit (so a field that begins with a blank
// or another non-digit is 0).
kw::reports::ColorRef FontColorFromName(const std::string& name);
// The commands' check: a table name (any case) or '#' and six hex digits.
bool IsFontColorText(const std::string& text);
// A table colour gives its name as the table writes it, any other "#RRGGBB" (upper case, two
// digits each).
std::string FontColorToName(kw::reports::ColorRef colour);

// The largest size in points: a text the height of a page. A larger one overflows the measures of
// the text it draws.
inline constexpr int32_t kLargestFontPoints = CFontItem::kLargestPoints;

enum class FontSizeReading { kSize, kNoSize, kTooLarge };
// The size code of a size text: SMALL, NORMAL, LARGE or HUGE in any case (-1 .. -4), the codes
// -1 .. -4 themselves, or a whole number of points from 1 to kLargestFontPoints ("pt" may follow).
// The size is set only for kSize.
FontSizeReading ReadFontSize(const std::string& text, int32_t& size);
// True when ReadFontSize gives a size.
bool FontSizeFromText(const std::string& text, int32_t& size);
// The Error! line for a size above kLargestFontPoints, naming the parameter and its text.
std::string FontSizeTooLargeLine(const std::string& parameter, const std::string& text);
// The text a command writes for a size code: "SMALL", "NORMAL", "LARGE" for -1 .. -3, else the
// number ("-4" for huge).
std::string FontSizeParameterText(int32_t size);

// The alignment of a text: LEFT, CENTER, RIGHT (any case) or 0, 1, 2. False for any other text.
bool FontAlignmentFromText(const std::string& text, int32_t& alignment);

}  // namespace kw::reports::items
