/*
 * Turns the build's version macros into a comma-separated text and that text back into numbers for
 * the About line. RunningAboutVersionLine runs the whole path: ProductVersionText,
 * ParseProductVersion, AboutVersionLine. Each piece of the text goes through LeadingInteger, so a
 * piece without digits counts as 0 and raises no error.
 */
#include "app/program_version.h"

#include <cctype>
#include <climits>

#include "core/strings.h"
#include "kestrova_version.h"

namespace kw::app {

int LeadingInteger(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    value = value * 10 + (text[i] - '0');
    // Held at INT_MAX + 1 after each digit, so no run of digits can overflow long long; the one
    // step past INT_MAX still lets "-2147483648" reach INT_MIN.
    if (value > INT_MAX) value = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

ProductVersion ParseProductVersion(const std::string& text) {
  ProductVersion v;
  auto piece = [&](size_t start, size_t& next) -> std::string {
    // A start equal to the size, after a closing comma, gives an empty piece and so 0.
    if (start > text.size()) {
      next = std::string::npos;
      return {};
    }
    size_t comma = text.find(',', start);
    next = comma;
    return text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
  };
  // A search that finds nothing gives "none", and none plus one is 0.
  auto after = [](size_t position) { return position == std::string::npos ? 0 : position + 1; };
  size_t p1 = text.find(',');
  v.first = LeadingInteger(text);
  size_t p2 = 0, p3 = 0;
  // With too few commas reading begins again at the start of the text: "5, 2" gives 5, 2, 5, 2.
  v.second = LeadingInteger(piece(after(p1), p2));
  v.third = LeadingInteger(piece(after(p2), p3));
  size_t unused = 0;
  v.fourth = LeadingInteger(piece(after(p3), unused));
  return v;
}

std::string ProductVersionText() {
  return FormatStdString("%d, 0, %d, %d", KESTROVA_VERSION_MAJOR, KESTROVA_VERSION_MINOR,
                         KESTROVA_VERSION_PATCH);
}

std::string SpecialBuildText() {
#ifdef KESTROVA_SPECIAL_BUILD
  return KESTROVA_SPECIAL_BUILD;
#else
  return {};
#endif
}

std::string ApplicationName() { return KESTROVA_APP_TITLE; }

std::string AboutVersionLine(const std::string& appName, int major, int minor,
                             const std::string& specialBuild) {
  // "%.2d" pads the minor version to two digits: 3 and 5 give "v3.05".
  if (specialBuild.empty()) return FormatStdString("%s v%d.%.2d", appName.c_str(), major, minor);
  return FormatStdString("%s v%d.%.2d.%s", appName.c_str(), major, minor, specialBuild.c_str());
}

std::string RunningAboutVersionLine() {
  ProductVersion v = ParseProductVersion(ProductVersionText());
  return AboutVersionLine(ApplicationName(), v.Major(), v.Minor(), SpecialBuildText());
}

}  // namespace kw::app
