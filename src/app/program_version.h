// The program's version as the About box and the update check show it. The numbers come from
// the build (kestrova_version.h); the product-version text is "major, 0, minor, patch" so that
// its first number is the major and its third the minor version.
#pragma once

#include <string>

namespace kw::app {

struct ProductVersion {
  int first = 0;
  int second = 0;
  int third = 0;
  int fourth = 0;
  int Major() const { return first; }
  int Minor() const { return third; }
};

// The leading decimal integer of text: blanks skipped, optional sign, digits; 0 without digits.
int LeadingInteger(const std::string& text);
// The four numbers of a product-version text, separated by commas.
ProductVersion ParseProductVersion(const std::string& text);

// The running program's product-version text and special-build text.
std::string ProductVersionText();
std::string SpecialBuildText();
// The application name ("Kestrova").
std::string ApplicationName();

// "%s v%d.%.2d", with ".%s" and the special build when that is not empty.
std::string AboutVersionLine(const std::string& appName, int major, int minor,
                             const std::string& specialBuild);
// The About line of the running program.
std::string RunningAboutVersionLine();

}  // namespace kw::app
