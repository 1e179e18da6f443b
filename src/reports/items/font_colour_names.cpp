/*
 * Translates the report fonts' colours, sizes and alignments between command text and stored
 * values. One colour table serves listing, reading, writing and checking, so a new row reaches all
 * four. The size and alignment readers signal failure and leave their output argument as it was.
 * FontColorFromName instead gives a colour for any text, so a caller that must refuse bad colours
 * has to ask IsFontColorText as well.
 */
#include "reports/items/font_colour_names.h"

#include <cctype>
#include <cmath>
#include <optional>
#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "core/number_text.h"
#include "core/strings.h"
#include "numerics/interpolation.h"
#include "reports/report_surface.h"

namespace kw::reports::items {

namespace {

struct FontColourEntry {
  const char* name;
  ColorRef colour;
};

constexpr FontColourEntry kFontColours[] = {
    {"Red", (Rgb(255, 0, 0))},          {"Dark Red", (Rgb(128, 0, 0))},
    {"Green", (Rgb(0, 128, 0))},        {"Light Green", (Rgb(0, 255, 0))},
    {"Blue", (Rgb(0, 0, 255))},         {"Dark Blue", (Rgb(0, 0, 128))},
    {"Cyan", (Rgb(0, 128, 128))},       {"Light Cyan", (Rgb(0, 255, 255))},
    {"Purple", (Rgb(128, 0, 128))},     {"Light Purple", (Rgb(255, 0, 255))},
    {"Yellow", (Rgb(128, 128, 0))},     {"Light Yellow", (Rgb(255, 255, 0))},
    {"Black", (Rgb(0, 0, 0))},          {"Dark Gray", (Rgb(64, 64, 64))},
    {"Gray", (Rgb(128, 128, 128))},     {"Light Gray", (Rgb(192, 192, 192))},
};

// The two characters at the position, a missing one becoming a leading blank, read as hex.
int32_t FontColourField(const std::string& text, size_t at) {
  // substr throws when its start lies past the end, so a short text takes the empty string here
  // and is padded to two blanks.
  std::string field = at < text.size() ? text.substr(at, 2) : std::string();
  while (field.size() < 2) field.insert(field.begin(), ' ');
  return ParseHex4(field);
}

// Index i stands for size code -(i + 1); ReadFontSize and FontSizeParameterText both depend on
// this order.
constexpr const char* kFontSizeNames[] = {"SMALL", "NORMAL", "LARGE", "HUGE"};

}  // namespace

const std::vector<std::string>& FontColorNames() {
  // Built on the first call and kept, so the returned reference stays valid.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const FontColourEntry& c : kFontColours) out.emplace_back(c.name);
    return out;
  }();
  return names;
}

kw::reports::ColorRef FontColorFromName(const std::string& name) {
  for (const FontColourEntry& c : kFontColours) {
    if (CompareNoCase(name, c.name) == 0) return c.colour;
  }
  // "#FF8000" gives 255 + 128 * 256 + 0, which is 0x0080FF: red sits in the lowest byte.
  return static_cast<ColorRef>(FontColourField(name, 1) + FontColourField(name, 3) * 256 +
                               FontColourField(name, 5) * 65536);
}

std::string FontColorToName(kw::reports::ColorRef colour) {
  for (const FontColourEntry& c : kFontColours) {
    if (c.colour == colour) return c.name;
  }
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text = "#";
  // Red is written first, from the lowest byte, so 0x0080FF becomes "#FF8000"; bits above the
  // third byte are not written.
  for (int shift : {0, 8, 16}) {
    const int byte = (colour >> shift) & 0xFF;
    text.push_back(kDigits[byte >> 4]);
    text.push_back(kDigits[byte & 15]);
  }
  return text;
}

FontSizeReading ReadFontSize(const std::string& text, int32_t& size) {
  for (int32_t i = 0; i < 4; ++i) {
    if (CompareNoCase(text, kFontSizeNames[i]) == 0) {
      size = -(i + 1);
      return FontSizeReading::kSize;
    }
  }
  // A size in points (its unit "pt" may follow) or a code from -4 to -1, as the whole text.
  std::string number = TrimmedBlanks(text);
  // The unit is cut only when a digit stands directly before it: "12pt" becomes "12", while "12
  // pt" stays whole.
  if (number.size() > 2 && CompareNoCase(number.substr(number.size() - 2), "pt") == 0 &&
      number[number.size() - 3] >= '0' && number[number.size() - 3] <= '9')
    number.resize(number.size() - 2);
  const std::optional<double> value = kw::core::TypedNumber(number, kw::core::NumberPrecision::kDouble);
  // NaN is refused here too, since it never equals its own truncation.
  if (!value || *value != std::trunc(*value) || *value == 0 || *value < -4) return FontSizeReading::kNoSize;
  // The limit is tested before the cast, because converting a double outside the int32_t range is
  // undefined.
  if (*value > kLargestFontPoints) return FontSizeReading::kTooLarge;
  size = static_cast<int32_t>(*value);
  return FontSizeReading::kSize;
}

bool FontSizeFromText(const std::string& text, int32_t& size) {
  return ReadFontSize(text, size) == FontSizeReading::kSize;
}

std::string FontSizeTooLargeLine(const std::string& parameter, const std::string& text) {
  return "\tError! " + parameter + " holds \"" + text + "\", which is above " + std::to_string(kLargestFontPoints) +
         " points; the command was not run.";
}

std::string FontSizeParameterText(int32_t size) {
  // Code -3 picks index 2, LARGE; -4 goes out as a number, which ReadFontSize accepts as the same
  // code.
  if (size >= -3 && size <= -1) return kFontSizeNames[-size - 1];
  return std::to_string(size);
}

bool IsFontColorText(const std::string& text) {
  for (const FontColourEntry& c : kFontColours) {
    if (CompareNoCase(text, c.name) == 0) return true;
  }
  if (text.size() != 7 || text[0] != '#') return false;
  for (size_t i = 1; i < 7; ++i) {
    // The cast matters: isxdigit is undefined for the negative values a plain char can hold.
    if (std::isxdigit(static_cast<unsigned char>(text[i])) == 0) return false;
  }
  return true;
}

bool FontAlignmentFromText(const std::string& text, int32_t& alignment) {
  std::string t = TrimmedBlanks(text);
  if (CompareNoCase(t, "LEFT") == 0 || t == "0") {
    alignment = 0;
  } else if (CompareNoCase(t, "CENTER") == 0 || t == "1") {
    alignment = 1;
  } else if (CompareNoCase(t, "RIGHT") == 0 || t == "2") {
    alignment = 2;
  } else {
    return false;
  }
  return true;
}

}  // namespace kw::reports::items
