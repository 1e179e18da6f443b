// The pointer's files: the pointer definition (an INI file of our own layout, or a rigid-body
// ".rig" file of which only the marker count is read), the landmarks INI file that lists the
// landmarks to digitise, and the pointer landmark records the pointer pages work through. The
// chosen paths are settings of section "PointerFiles".
//
// The readers split into a parse of the file's contents (no settings, no boxes; the fuzz targets
// drive these) and the setting-driven operations the pages call.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class CIniFile;
class LinkModel_Hybrid;
struct CDigitizingWandConfig;

namespace kw::digitizing {

inline constexpr const char* kPointerSection = "PointerFiles";
inline constexpr const char* kPointerFileKey = "PointerIniFile";
inline constexpr const char* kPointerStartKey = "PointerIniFileStartPos";
inline constexpr const char* kLandmarksFileKey = "LandmarksIniFile";

// What a pointer definition file says.
struct PointerDefinition {
  std::string type;
  bool spring = true;
  std::string tipName = "TIP";
  std::string offsetName;
  std::vector<std::string> tipMarkers;
  std::vector<std::string> trackingMarkers;
  std::vector<std::string> triggerMarkers;
  std::vector<float> offsets;  // tip x, y, z, then the second point's x, y, z
  // A rigid-body file was validated: it holds no markers or offsets.
  bool noGeometry = false;
  bool operator==(const PointerDefinition&) const = default;
};

// True when the path ends in ".rig" (letter case ignored).
bool IsRigPath(const std::string& path);
// The marker count of a rigid-body file's text: the first token of the first non-empty line after
// the line "Real 3D" (blanks around lines ignored, letter case kept); 0 when there is none.
int32_t RigMarkerCount(const std::string& text);
// A pointer INI file's contents into the definition (its lists emptied first). False when
// Pointer_Tip_Landmark lacks Marker1 or Marker2.
bool ParsePointerIni(const CIniFile& ini, PointerDefinition& definition);

// The configured pointer file read into the definition. No file configured: three empty tip and
// tracking names, six zero offsets, false. An invalid file: the message box naming it, the setting
// emptied, false. A rigid-body file that validates: true with no geometry (noGeometry set).
bool ReadPointerDefinition(PointerDefinition& definition);

// The starting-marker query shown after a rigid-body file is chosen: the text entered, or nothing
// on Cancel. The program installs its dialog; without one the query is cancelled.
using RigStartQuery = std::function<std::optional<std::string>()>;
RigStartQuery SetRigStartQuery(RigStartQuery query);
// Shows the query and stores an accepted answer as setting "PointerIniFileStartPos".
void AskRigStartingMarker();

// One landmark to digitise with the pointer.
struct CDigitizingPointerLandmark {
  std::string section;  // the landmark's INI section, or the digitizing point's name: its list text
  std::string name;
  std::string secondName;  // a second landmark at the pointer's offset point; empty for none
  std::string references[3];
  int32_t referenceKinds[3] = {0, 0, 0};  // 1 TARGET, 23 LANDMARK, 0 none
  std::string soundPrompt;
  int32_t eventIndex = -1;
  int32_t frame = -1;
  bool calibrationOnly = true;
  bool created = false;
  bool operator==(const CDigitizingPointerLandmark&) const = default;
};

// The landmarks of a landmarks INI file's contents, in the order of "Landmark_Selection_Order".
std::vector<CDigitizingPointerLandmark> ParseLandmarksIni(const CIniFile& ini);
// The configured landmarks INI file into the list; false (list kept) when none is configured.
bool ReadLandmarksIniFile(std::vector<CDigitizingPointerLandmark>& landmarks);
// The definition lines of a landmark as the configuration page lists them: "[section]",
// "Name= ...", then one "MarkerK= " or "LandmarkK= " line per present reference.
std::vector<std::string> LandmarkDefinitionLines(const CDigitizingPointerLandmark& landmark);

// The list rebuilt from the model's digitizing points, keeping the event indexes of the records
// it held, and each point's own event index settled (see the digitizing page).
void BuildLandmarksFromDigitizingPoints(LinkModel_Hybrid& model, std::vector<CDigitizingPointerLandmark>& landmarks);

// The wand configuration from a pointer INI file or a check of a rigid-body file (which changes
// no field). Missing tip markers: the message box and the rest of the configuration kept.
void LoadPointerFile(CDigitizingWandConfig& wand, const std::string& path);

}  // namespace kw::digitizing
