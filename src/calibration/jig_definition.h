// The platform locator's jig definition file: an INI file naming the jigs (section "Jigs", keys
// "Jig1" ... "JigN") and giving, for each, its four markers V1 to V4 in millimetres in the force
// platform's frame (origin at the top centre of the working surface). Its path is the setting
// "Tarvel" / "TarvelJigIniFile".
#pragma once

#include <array>
#include <string>
#include <vector>

class CIniFile;

namespace kw::calibration {

inline constexpr const char* kTarvelSection = "Tarvel";
inline constexpr const char* kTarvelJigIniKey = "TarvelJigIniFile";

using JigPoint = std::array<float, 3>;

struct JigDefinition {
  std::string name;
  std::array<JigPoint, 4> markers{};  // millimetres, V1 to V4
  bool operator==(const JigDefinition&) const = default;
};

// The jigs of a loaded file: N = the number of keys of "Jigs", names from "Jig1" to "JigN" (empty
// when missing), coordinates "X1" ... "Z4" of the section named by the jig (0 when missing).
std::vector<JigDefinition> ParseJigDefinitions(const CIniFile& ini);
// The jigs of the file in file order; none when the path is empty or the file unreadable. The
// coordinates that are no number ("12abc", "1,5") are 0, and one box names each with the file.
std::vector<JigDefinition> ReadJigTable(const std::string& path);
// The jigs of the configured file; none when no file is set or it cannot be read.
std::vector<JigDefinition> ReadConfiguredJigs();

}  // namespace kw::calibration
