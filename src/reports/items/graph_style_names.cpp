/*
 * Translates between the numbers held for graph colours, line styles and hatch styles and the
 * words shown for them, by searching three constant tables from front to back. A lookup returns at
 * its first match and otherwise falls to a default, so an unknown name or number gives no error.
 * Colour names match in any case, but LineStyleFromName and HatchStyleFromName compare exactly;
 * CanonicalLineStyleName turns typed text into the spelling that the exact search needs.
 */
#include "reports/items/graph_style_names.h"

#include <array>
#include <cctype>

#include "data/text_fold.h"

namespace kw::reports::items {

namespace {
struct NamedValue {
  const char* name;
  int32_t value;
};
// In the order the names are matched.
constexpr std::array<NamedValue, 7> kColours = {{{"Red", 0x0000FF},
                                                 {"Green", 0x008000},
                                                 {"Blue", 0xFF0000},
                                                 {"Cyan", 0x808000},
                                                 {"Purple", 0x800080},
                                                 {"Yellow", 0x008080},
                                                 {"Black", 0x000000}}};
constexpr std::array<NamedValue, 6> kLineStyles = {
    {{"Solid", 0}, {"Dash", 1}, {"Dot", 2}, {"DashDot", 3}, {"DashDotDot", 4}, {"NULL", 5}}};
constexpr std::array<NamedValue, 7> kHatchStyles = {{{"Horizontal", 0},
                                                     {"Vertical", 1},
                                                     {"Diagonal Down", 2},
                                                     {"Diagonal Up", 3},
                                                     {"Vertical CrossHatch", 4},
                                                     {"Diagonal CrossHatch", 5},
                                                     {"Solid", 9}}};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A two-character field from position at, right-aligned with a leading blank when fewer remain;
// read up to its first character that is not a hex digit (a leading blank is skipped).
int32_t HexPair(const std::string& text, size_t at) {
  // The length is tested first because substr throws when the position lies beyond the end of the
  // text.
  std::string field = at < text.size() ? text.substr(at, 2) : std::string();
  while (field.size() < 2) field.insert(field.begin(), ' ');
  // For "#12345" the pair at position 5 is only "5"; it is padded to " 5", the blank is skipped
  // and the value is 5, not 0x50.
  size_t i = 0;
  while (i < field.size() && field[i] == ' ') ++i;
  int32_t value = 0;
  for (; i < field.size(); ++i) {
    const int d = HexDigit(field[i]);
    if (d < 0) break;
    value = value * 16 + d;
  }
  return value;
}
}  // namespace

std::string LineStyleToName(int32_t style) {
  for (const NamedValue& s : kLineStyles) {
    if (s.value == style) return s.name;
  }
  return "Solid";
}

std::string ColorToName(int32_t colour) {
  for (const NamedValue& c : kColours) {
    if (c.value == colour) return c.name;
  }
  static const char* digits = "0123456789ABCDEF";
  std::string text = "#";
  // Red lies in the low byte, so rising shifts write red, green, blue: 0x123456 becomes "#563412".
  for (int shift : {0, 8, 16}) {
    const int byte = (colour >> shift) & 0xFF;
    text.push_back(digits[byte >> 4]);
    text.push_back(digits[byte & 15]);
  }
  return text;
}

int32_t ColorFromName(const std::string& name) {
  for (const NamedValue& c : kColours) {
    if (kw::data::EqualsNoCase(name, c.name)) return c.value;
  }
  // The first character is skipped without a look; "#FF8000" gives 255 + 128 * 256 + 0 = 0x0080FF.
  return HexPair(name, 1) + HexPair(name, 3) * 256 + HexPair(name, 5) * 65536;
}

std::string HatchStyleToName(int32_t style) {
  for (const NamedValue& h : kHatchStyles) {
    if (h.value == style) return h.name;
  }
  return "Solid";
}

uint8_t LineStyleFromName(const std::string& name) {
  for (const NamedValue& s : kLineStyles) {
    if (name == s.name) return static_cast<uint8_t>(s.value);
  }
  for (const NamedValue& h : kHatchStyles) {
    // Hatch names share the numbers of line styles, so "Vertical" gives 1 just as "Dash" does.
    // "Solid" has already been answered with 0 by the loop above.
    if (h.value != 9 && name == h.name) return static_cast<uint8_t>(h.value);
  }
  return 0;
}

uint8_t HatchStyleFromName(const std::string& name) {
  for (const NamedValue& h : kHatchStyles) {
    if (name == h.name) return static_cast<uint8_t>(h.value);
  }
  return 0;
}

// Stricter than ColorFromName, which makes a colour of a short text such as "#12" too; here the
// length must be exactly seven.
bool IsGraphColorText(const std::string& text) {
  for (const NamedValue& c : kColours) {
    if (kw::data::EqualsNoCase(text, c.name)) return true;
  }
  if (text.size() != 7 || text[0] != '#') return false;
  for (size_t i = 1; i < 7; ++i) {
    if (HexDigit(text[i]) < 0) return false;
  }
  return true;
}

std::string CanonicalLineStyleName(const std::string& text) {
  for (const NamedValue& s : kLineStyles) {
    if (kw::data::EqualsNoCase(text, s.name)) return s.name;
  }
  // The empty result lets a caller tell an unknown name from "Solid", which LineStyleFromName
  // cannot do because it gives 0 for both.
  return std::string();
}

}  // namespace kw::reports::items
