// The calibration rod's definition file: an INI file giving the rod's mass, length, the thickness
// of the plate under its tip and the positions of its markers in the rod frame (bottom tip at the
// origin, z along the rod, top tip at (0, 0, length); kilograms and metres, never scaled). The
// current file's path is the setting "Quorvin" / "QuorvinIniFile"; an empty path is the built-in
// rod.
#pragma once

#include <array>
#include <string>
#include <vector>

class CIniFile;

namespace kw::calibration {

inline constexpr const char* kQuorvinSection = "Quorvin";
inline constexpr const char* kQuorvinIniKey = "QuorvinIniFile";

// The rod's marker roles in fit order (the order of the segment's names and positions).
enum RodRole : int { kLeftTop = 0, kRightTop = 1, kLeftBottom = 2, kRightBottom = 3, kLeftMiddle = 4 };
inline constexpr int kRodRoleCount = 5;
// Role names in fit order: "Left_Top", "Right_Top", "Left_Bottom", "Right_Bottom", "Left_Middle".
extern const char* const kRodRoleNames[kRodRoleCount];
// Tracking order (the segment's tracking targets): Right_Top, Left_Top, Right_Bottom, Left_Bottom,
// Left_Middle.
inline constexpr std::array<int, kRodRoleCount> kRodTrackingOrder = {kRightTop, kLeftTop, kRightBottom, kLeftBottom,
                                                                     kLeftMiddle};
// Drawing order (the rod graphics' points): Right_Top, Right_Bottom, Left_Top, Left_Bottom,
// Left_Middle.
inline constexpr std::array<int, kRodRoleCount> kRodDrawingOrder = {kRightTop, kRightBottom, kLeftTop, kLeftBottom,
                                                                    kLeftMiddle};

using RodPoint = std::array<float, 3>;

// What a rod definition file says.
struct RodDefinition {
  float mass = 0.0f;
  float length = 0.0f;
  float plateThickness = 0.0f;
  std::array<RodPoint, kRodRoleCount> positions{};  // fit order
  // The texts of "Marker1", "Marker2", ... of section "Marker_Locations", trimmed.
  std::vector<std::string> roles;
  bool operator==(const RodDefinition&) const = default;
};

// The rod used when no file is set: markers at x = +-0.16 (right, left) and z = 0.8 (top), 0.2
// (bottom), Left_Middle at z = 0.4; mass 1.4 kg, length 1 m, plate 2.4 mm.
RodDefinition BuiltInRod();

// The role of a name (letter case ignored), or -1.
int RodRoleOfName(const std::string& name);

// Reads the rod from a loaded file (a file that could not be read is an empty one: every value
// 0, no roles). Returns whether the four required roles (all but Left_Middle) are listed. refused
// (optional) gets the first value that is no plain decimal number a float holds, named.
bool ParseRodDefinition(const CIniFile& ini, RodDefinition& rod, std::string* refused = nullptr);

// The file's layout for the rod: four header comments, section "Rod_size", "Marker_Locations"
// with the five roles, then one section per role (Right_Bottom, Left_Bottom, Left_Middle,
// Right_Top, Left_Top), every number written "%f".
CIniFile RodDefinitionIni(const RodDefinition& rod);
// The kind a rod definition file is read as (kw::platform::ScopedReadKind): one read is written back.
inline constexpr const char* kRodDefinitionKind = "rod definition";
// Writes the layout through the safe-write helper; false (nothing written) when it fails.
bool WriteRodDefinitionFile(const std::string& path, const RodDefinition& rod);

// The current rod file's path (the setting) and the rod it gives: the built-in rod for an empty
// path; a file that cannot be read gives the empty rod. `complete` tells whether the file listed
// the four required roles (true for the built-in rod).
std::string CurrentRodFilePath();
RodDefinition ReadRodDefinitionFile(const std::string& path, bool& complete, std::string* refused = nullptr);

}  // namespace kw::calibration
