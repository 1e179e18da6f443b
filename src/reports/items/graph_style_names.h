// The names of graph colours, line styles and band hatch styles as the graph dialog and
// Make_Line_Graph show and accept them. Colours are 0x00BBGGRR values; line styles the pen styles
// 0 solid .. 5 null; hatch styles 0..5 or 9 for a solid band.
#pragma once

#include <cstdint>
#include <string>

namespace kw::reports::items {

// A colour of the seven-name table gives its name, any other "#RRGGBB" (upper-case hex).
std::string ColorToName(int32_t colour);
// The seven names without regard to case; any other text is read as '#' and three hex pairs
// (a pair stops at its first character that is not a hex digit; missing characters read as 0).
int32_t ColorFromName(const std::string& name);
// "Horizontal" 0 ... "Diagonal CrossHatch" 5, anything else "Solid".
std::string HatchStyleToName(int32_t style);
// "Solid" 0 ... "NULL" 5, anything else "Solid".
std::string LineStyleToName(int32_t style);
// Exact names: the six line styles, or the hatch names; anything else 0.
uint8_t LineStyleFromName(const std::string& name);
// Exact names: "Solid" 9 and the hatch names; anything else 0.
uint8_t HatchStyleFromName(const std::string& name);

// The command's checks: one of the seven names (any case) or '#' and six hex digits.
bool IsGraphColorText(const std::string& text);
// One of the six line-style names in any case, written as the table spells it; empty when none.
std::string CanonicalLineStyleName(const std::string& text);

}  // namespace kw::reports::items
