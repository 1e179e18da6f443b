/*
 * Converts a calibration rod between its INI file and a RodDefinition. Reading loads the file,
 * takes the sizes, collects the listed marker names and then looks up a section for each name it
 * recognises. An unreadable number becomes 0 instead of stopping the read, so callers learn of
 * trouble through the refused text and the completeness result. Writing builds the whole INI in
 * memory before anything reaches the disk.
 */
#include "calibration/rod_definition.h"

#include <cstdlib>

#include "core/ini_file.h"
#include "core/safe_write.h"
#include "core/settings.h"
#include "core/number_text.h"
#include "core/strings.h"
#include "pipeline/output_paths.h"
#include "platform/files_read.h"

namespace kw::calibration {

// Indexed by RodRole. The same strings are the values of the Marker keys and the names of the
// position sections, so changing one changes the file format.
const char* const kRodRoleNames[kRodRoleCount] = {"Left_Top", "Right_Top", "Left_Bottom", "Right_Bottom",
                                                  "Left_Middle"};

namespace {

constexpr const char* kSizeSection = "Rod_Size";
constexpr const char* kMarkerSection = "Marker_Locations";

// A value the file leaves out is 0; one that is no plain decimal number a float holds is 0 too and
// the first of them is told in refused.
float RodNumber(const CIniFile& ini, const std::string& section, const char* key, std::string* refused) {
  const std::string text = TrimmedBlanks(ini.GetString(section, key, ""));
  // A missing key and a blank value both end here as 0, without being told in refused.
  if (text.empty()) return 0.0f;
  double value = 0.0;
  if (kw::core::ReadNumberIn(text, kw::core::NumberPrecision::kSingle, value) == kw::core::NumberReading::kFits)
    return static_cast<float>(value);
  // Later refusals do not overwrite the first. A mass of "abc" gives: [Rod_Size] Mass holds "abc",
  // which is not a plain decimal number a float holds.
  if (refused != nullptr && refused->empty())
    *refused = "[" + section + "] " + key + " holds \"" + text + "\", which is not a plain decimal number a float holds";
  return 0.0f;
}

std::string RodNumberText(float value) { return FormatStdString("%f", static_cast<double>(value)); }

}  // namespace

RodDefinition BuiltInRod() {
  RodDefinition rod;
  rod.positions[kRightTop] = {0.16f, 0.0f, 0.8f};
  rod.positions[kLeftTop] = {-0.16f, 0.0f, 0.8f};
  rod.positions[kRightBottom] = {0.16f, 0.0f, 0.2f};
  rod.positions[kLeftBottom] = {-0.16f, 0.0f, 0.2f};
  rod.positions[kLeftMiddle] = {-0.16f, 0.0f, 0.4f};
  rod.mass = 1.4f;
  rod.length = 1.0f;
  rod.plateThickness = 0.0024f;
  return rod;
}

int RodRoleOfName(const std::string& name) {
  for (int role = 0; role < kRodRoleCount; ++role) {
    if (CompareNoCase(name, kRodRoleNames[role]) == 0) return role;
  }
  return -1;
}

bool ParseRodDefinition(const CIniFile& ini, RodDefinition& rod, std::string* refused) {
  // Clears what the caller's rod held, so a role the file does not list ends at (0, 0, 0) and not
  // at an older position.
  rod = RodDefinition();
  rod.mass = RodNumber(ini, kSizeSection, "Mass", refused);
  rod.length = RodNumber(ini, kSizeSection, "Length", refused);
  rod.plateThickness = RodNumber(ini, kSizeSection, "Plate_Thickness", refused);
  // The number of keys is taken as the highest marker number, so numbering has to run from 1
  // without gaps. With Marker1, Marker2 and Marker4 the count is 3: Marker3 reads as empty and
  // Marker4 is not reached.
  const int count = ini.GetKeyCount(kMarkerSection);
  for (int i = 1; i <= count; ++i) {
    rod.roles.push_back(TrimmedBlanks(ini.GetString(kMarkerSection, FormatStdString("Marker%d", i), "")));
  }
  bool listed[kRodRoleCount] = {};
  for (const std::string& entry : rod.roles) {
    const int role = RodRoleOfName(entry);
    // An unknown name stays in rod.roles but gets no position and does not count as listed.
    if (role < 0) continue;
    listed[role] = true;
    rod.positions[static_cast<size_t>(role)] = {RodNumber(ini, entry, "X", refused),
                                                RodNumber(ini, entry, "Y", refused),
                                                RodNumber(ini, entry, "Z", refused)};
  }
  return listed[kLeftTop] && listed[kRightTop] && listed[kLeftBottom] && listed[kRightBottom];
}

CIniFile RodDefinitionIni(const RodDefinition& rod) {
  CIniFile ini(false);
  ini.headerLines = {"; Quorvin Rod", "; Mass is measured in kg", "; The bottom tip of the rod is the origin (0,0,0)",
                     "; The top tip of the rod is located at (0,0,length)"};
  ini.SetString("Rod_size", "Mass", RodNumberText(rod.mass));
  ini.SetString("Rod_size", "Length", RodNumberText(rod.length));
  ini.SetString("Rod_size", "Plate_Thickness", RodNumberText(rod.plateThickness));
  // This order and the section order below shape only the layout; ParseRodDefinition finds roles
  // by name. The definition's own roles list is not consulted, so a built-in rod, whose list is
  // empty, still gets its five markers.
  const int listed[kRodRoleCount] = {kRightTop, kRightBottom, kLeftTop, kLeftBottom, kLeftMiddle};
  for (int i = 0; i < kRodRoleCount; ++i)
    ini.SetString(kMarkerSection, FormatStdString("Marker%d", i + 1), kRodRoleNames[listed[i]]);
  const int sections[kRodRoleCount] = {kRightBottom, kLeftBottom, kLeftMiddle, kRightTop, kLeftTop};
  for (int role : sections) {
    const RodPoint& p = rod.positions[static_cast<size_t>(role)];
    ini.SetString(kRodRoleNames[role], "X", RodNumberText(p[0]));
    ini.SetString(kRodRoleNames[role], "Y", RodNumberText(p[1]));
    ini.SetString(kRodRoleNames[role], "Z", RodNumberText(p[2]));
  }
  return ini;
}

bool WriteRodDefinitionFile(const std::string& path, const RodDefinition& rod) {
  if (path.empty()) return false;
  // Has to stay alive until the write on the next line is done, since it marks that write as
  // belonging to this kind of file.
  const kw::pipeline::ScopedSameKindWriteBack writeBack(path, kRodDefinitionKind);
  return static_cast<bool>(kw::core::SafeWriteBytes(path, RodDefinitionIni(rod).ToText()));
}

std::string CurrentRodFilePath() { return GetProfileStdString(kQuorvinSection, kQuorvinIniKey); }

RodDefinition ReadRodDefinitionFile(const std::string& path, bool& complete, std::string* refused) {
  // Set before the early return, because the built-in rod counts as complete even though its roles
  // list is empty.
  complete = true;
  if (path.empty()) return BuiltInRod();
  CIniFile ini(false);
  std::vector<std::string> messages;
  {
    // The inner block ends the read kind as soon as the file is loaded, before parsing.
    const kw::platform::ScopedReadKind reading(kRodDefinitionKind);
    ini.Read(path, messages);
  }
  RodDefinition rod;
  complete = ParseRodDefinition(ini, rod, refused);
  return rod;
}

}  // namespace kw::calibration
