// The files of a pressure-insole recording, read over bytes into plain records: the output file of
// the insole software (one file holding both insoles, or one file per insole) with every sensor's
// pressure over time, and the sole definition file of an insole with the area, outline and centre
// of every sensor. The readers touch no trial; a file they cannot read is refused with the reason.
//
// Lines are read as a text-mode stream gives them (a line ends at LF, a CR just before it is
// dropped) and numbers in the C locale. Every count a file gives is bounded by its bytes and lines
// before anything is made for it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kw::importers {

// Sensors an insole may have (the sensor numbering of the shoe calibration has 99).
inline constexpr int32_t kMaxInsoleSensors = 99;
// A sample no row supplies.
inline constexpr float kInsoleMissing = -999999.0f;

// One insole's pressures, frame by frame.
struct InsolePressures {
  int32_t sensors = 0;
  int32_t frames = 0;
  // frames × sensors, frame-major; kInsoleMissing where no row supplied a value.
  std::vector<float> values;
  float At(int32_t sensor, int32_t frame) const {
    return values[static_cast<size_t>(frame) * static_cast<size_t>(sensors) + static_cast<size_t>(sensor)];
  }
  bool operator==(const InsolePressures&) const = default;
};

// What the output files of one recording give.
struct InsoleRecording {
  InsolePressures left;
  InsolePressures right;
  // Samples per second: 1 / the file's sample interval, rounded to the nearest integer.
  int32_t rate = 0;
  // A last row without a line end: kept when whole, left out (its samples missing) when the end of
  // the file cut it short, with a warning either way.
  std::vector<std::string> warnings;
};

// One sensor of a sole definition: the outline (corner 1 to 4 in drawing order, x then y) and the
// centre, in the units of the file.
struct InsoleSensorOutline {
  std::array<int32_t, 10> values{};  // c1x c1y c2x c2y c3x c3y c4x c4y, centre x, centre y
  int32_t CornerX(int corner) const { return values[static_cast<size_t>(2 * corner)]; }
  int32_t CornerY(int corner) const { return values[static_cast<size_t>(2 * corner + 1)]; }
  int32_t CentreX() const { return values[8]; }
  int32_t CentreY() const { return values[9]; }
  bool operator==(const InsoleSensorOutline&) const = default;
};

// The sole definition of one insole, one entry per sensor of its output file (sensors the file
// does not reach keep area 0 and a zero outline).
struct SoleDefinition {
  std::vector<int32_t> areas;
  std::vector<InsoleSensorOutline> sensors;
  int32_t read = 0;  // sensors the file gave
  // A sensor whose last line the end of the file cut short is left out, with a warning.
  std::vector<std::string> warnings;
};

// An output file that holds both insoles (the left sensors first in each row). False, with the
// reason, for a file without both insole lines, without a usable "total times" line before them,
// with sensor counts outside 1 to 99, or announcing more frames than data lines follow.
bool ReadCombinedInsoleText(std::string_view text, InsoleRecording& recording, std::string& error);
// An output file of one insole, into that side's pressures and the rate; refused as above. A last
// row the end of the file cut short is left out with a warning.
bool ReadSingleInsoleText(std::string_view text, InsolePressures& side, int32_t& rate,
                          std::vector<std::string>& warnings, std::string& error);
// A sole definition file for an insole of the given sensor count (1 to 99). False, with the reason,
// for a file that gives no sensor or has a coordinate line of fewer than ten integers.
bool ReadSoleDefinitionText(std::string_view text, int32_t sensors, SoleDefinition& definition, std::string& error);

}  // namespace kw::importers
