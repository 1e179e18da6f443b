/*
 * Reads the pointer's definition and the list of landmarks to digitise from the files named in the
 * user's settings, and converts landmarks to and from other forms. A pointer file is either a .rig
 * file, checked only for its marker count, or an INI file, where a third tip marker decides
 * between a rigid and a spring pointer. The parse functions work on an INI file already read and
 * show nothing; the readers around them fetch the path, show message boxes and blank the setting
 * of a pointer file they reject. The landmark list can also be rebuilt from a model's digitizing
 * points, which settles the points' event numbers too.
 */
#include "digitizing/pointer_files.h"

#include <fstream>
#include <optional>
#include <sstream>

#include "core/ini_file.h"
#include "core/number_text.h"
#include "core/message_boxes.h"
#include "core/settings.h"
#include "core/strings.h"
#include "data/signal_types.h"
#include "models/core/name_compare.h"
#include "models/hybrid/digitizing_wand.h"
#include "models/hybrid/hybrid_model.h"
#include "platform/files_read.h"

namespace kw::digitizing {

namespace {

// Empty until a query is installed; the question is then skipped.
RigStartQuery g_rigQuery;

// Also strips the carriage return that getline leaves on lines ending in CR LF.
std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r\n\f\v");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n\f\v") - first + 1);
}

void Tell(const std::string& text) { ShowMessageBox(text, nullptr, 0, kw::platform::MB_OK); }

// The offsets of the file that are no number, which keep their default of 0, in one box.
void TellNumberFaults(const CIniFile& ini) {
  std::string text;
  for (const std::string& fault : ini.NumberFaults()) text += (text.empty() ? "" : "\n") + fault;
  if (!text.empty()) Tell(text);
}

// No value means the file could not be opened; an empty file gives an empty text. Callers return
// quietly on the first but report the second as invalid.
std::optional<std::string> ReadText(const std::string& path) {
  std::ifstream in = kw::platform::OpenInputFile(path);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

CIniFile ReadIni(const std::string& path) {
  CIniFile ini;
  std::vector<std::string> messages;
  ini.Read(path, messages);
  return ini;
}

}  // namespace

bool IsRigPath(const std::string& path) {
  // The length is tested first, because size() - 4 would wrap around for a shorter path and substr
  // would throw.
  return path.size() >= 4 && EqualNoCase(path.substr(path.size() - 4), ".rig");
}

// Finds the first non-blank line after a line that is exactly "Real 3D" and takes its first word
// as the count. "Real 3D", a blank line and "24 1" give 24. No header, no whole number or a count
// above 1000000 gives 0.
int32_t RigMarkerCount(const std::string& text) {
  std::istringstream lines(text);  // not the number rule: the file's lines
  std::string line;
  bool header = false;
  while (std::getline(lines, line)) {
    line = Trim(line);
    if (line.empty()) continue;
    if (header) {
      // The count is the line's first word, whole ("12abc" is no count, never 12).
      const std::optional<int32_t> count = kw::core::TypedWholeNumber(line.substr(0, line.find(' ')), 0);
      return !count || *count > 1000000 ? 0 : *count;
    }
    // Reached by non-blank lines only, so blank lines between the header and the count do not
    // reset the flag.
    header = line == "Real 3D";
  }
  return 0;
}

// The lists are emptied first, so nothing from an earlier file stays in them. On false the
// definition is only partly filled: the tip markers hold the two names read, one or both blank,
// and the offsets are empty.
bool ParsePointerIni(const CIniFile& ini, PointerDefinition& d) {
  d.tipMarkers.clear();
  d.trackingMarkers.clear();
  d.triggerMarkers.clear();
  d.offsets.clear();
  d.noGeometry = false;
  d.type = ini.GetString("Pointer_Type", "Type", "");
  for (const char* key : {"Marker1", "Marker2"}) {
    const std::string trigger = ini.GetString("Pointer_Trigger", key, "");
    if (!trigger.empty()) d.triggerMarkers.push_back(trigger);
  }
  const std::string m1 = ini.GetString("Pointer_Tip_Landmark", "Marker1", "");
  const std::string m2 = ini.GetString("Pointer_Tip_Landmark", "Marker2", "");
  d.tipMarkers = {m1, m2};
  if (m1.empty() || m2.empty()) return false;
  const std::string m3 = ini.GetString("Pointer_Tip_Landmark", "Marker3", "");
  const auto offset = [&](const char* key) { return ini.GetFloat("Pointer_Tip_Landmark", key, 0.0f); };
  // The third tip marker alone decides the kind. The Type text is kept as read and only filled in
  // when blank, so a file of type "Rigid" without Marker3 is still treated as a spring pointer.
  if (m3.empty()) {
    if (d.type.empty()) d.type = "Spring";
    d.spring = true;
    // Without triggers of its own, a spring pointer is triggered by its two tip markers.
    if (d.triggerMarkers.empty()) d.triggerMarkers = {m1, m2};
    // Six values in either branch: x, y, z of the first offset, then of the second. A spring
    // pointer has only the z values, so Zoffset=50 and Zoffset2=80 give 0, 0, 50, 0, 0, 80.
    d.offsets = {0.0f, 0.0f, offset("Zoffset"), 0.0f, 0.0f, offset("Zoffset2")};
  } else {
    if (d.type.empty()) d.type = "Rigid";
    d.spring = false;
    d.tipMarkers.push_back(m3);
    d.offsets = {offset("Xoffset"), offset("Yoffset"), offset("Zoffset"),
                 offset("Xoffset2"), offset("Yoffset2"), offset("Zoffset2")};
  }
  // The number of keys sets how many names are asked for, so the keys have to run from Marker1
  // without a gap; a name not found is added as a blank.
  const int n = ini.GetKeyCount("Pointer_Tracking_Markers");
  for (int k = 1; k <= n; ++k)
    d.trackingMarkers.push_back(ini.GetString("Pointer_Tracking_Markers", FormatStdString("Marker%d", k), ""));
  d.tipName = d.spring ? "TIP" : "TEMPTIP";
  d.offsetName = d.spring ? "OFF" : "TEMPOFF";
  return true;
}

// False covers no file set, an unreadable .rig file and an invalid file. Only an invalid one is
// reported and has its setting blanked, so that the next call takes the branch without a path
// instead of showing the box again.
bool ReadPointerDefinition(PointerDefinition& d) {
  const std::string path = GetProfileStdString(kPointerSection, kPointerFileKey);
  if (path.empty()) {
    // Blank entries in the usual sizes, three names and six offsets, so that code indexing them
    // finds something there.
    d.tipMarkers.assign(3, "");
    d.trackingMarkers.assign(3, "");
    d.triggerMarkers.clear();
    d.offsets.assign(6, 0.0f);
    d.noGeometry = false;
    return false;
  }
  if (IsRigPath(path)) {
    const std::optional<std::string> text = ReadText(path);
    if (!text) return false;
    if (RigMarkerCount(*text) > 0) {
      d.tipMarkers.clear();
      d.trackingMarkers.clear();
      d.offsets.clear();
      // A .rig file supplies no marker names or offsets here; this flag tells the caller that the
      // empty lists are intended.
      d.noGeometry = true;
      return true;
    }
    Tell(FormatStdString("Pointer RIG file (%s) is not a valid file", path.c_str()));
    WriteProfileStdString(kPointerSection, kPointerFileKey, "");
    return false;
  }
  const CIniFile ini = ReadIni(path);
  const bool parsed = ParsePointerIni(ini, d);
  TellNumberFaults(ini);
  if (parsed) return true;
  Tell(FormatStdString("Pointer INI file (%s) is not a valid file", path.c_str()));
  WriteProfileStdString(kPointerSection, kPointerFileKey, "");
  return false;
}

// Hands back the former query, so a caller can put it back later.
RigStartQuery SetRigStartQuery(RigStartQuery query) {
  RigStartQuery previous = std::move(g_rigQuery);
  g_rigQuery = std::move(query);
  return previous;
}

void AskRigStartingMarker() {
  if (!g_rigQuery) return;
  // No answer leaves the stored starting marker as it was.
  if (std::optional<std::string> answer = g_rigQuery()) WriteProfileStdString(kPointerSection, kPointerStartKey, *answer);
}

std::vector<CDigitizingPointerLandmark> ParseLandmarksIni(const CIniFile& ini) {
  std::vector<CDigitizingPointerLandmark> landmarks;
  const int n = ini.GetKeyCount("Landmark_Selection_Order");
  for (int i = 1; i <= n; ++i) {
    CDigitizingPointerLandmark landmark;
    landmark.section = ini.GetString("Landmark_Selection_Order", FormatStdString("Event%d", i), "");
    landmark.name = ini.GetString(landmark.section, "Name", "");
    landmark.secondName = ini.GetString(landmark.section, "Name2", "");
    // Counts the filled reference slots across both kinds. Markers come first and gaps close up:
    // Marker1, Marker3 and Landmark1 land in slots 0, 1 and 2. Anything after the third is
    // ignored.
    size_t used = 0;
    for (const char* kind : {"Marker", "Landmark"}) {
      for (int k = 1; k <= 3 && used < 3; ++k) {
        const std::string value = ini.GetString(landmark.section, FormatStdString("%s%d", kind, k), "");
        if (value.empty()) continue;
        landmark.references[used] = value;
        landmark.referenceKinds[used] = kind[0] == 'M' ? SignalTypes::TARGET : SignalTypes::LANDMARK;
        ++used;
      }
    }
    landmark.soundPrompt = ini.GetString(landmark.section, "SoundPrompt", "");
    // A landmark named Heel without a prompt of its own gets Heel.wav.
    if (landmark.soundPrompt.empty()) landmark.soundPrompt = landmark.name + ".wav";
    // The file counts events from 1, the index from 0.
    landmark.eventIndex = i - 1;
    landmarks.push_back(landmark);
  }
  return landmarks;
}

// False only when no file is set; otherwise the list is replaced by whatever was parsed, even if
// that is empty.
bool ReadLandmarksIniFile(std::vector<CDigitizingPointerLandmark>& landmarks) {
  const std::string path = GetProfileStdString(kPointerSection, kLandmarksFileKey);
  if (path.empty()) return false;
  landmarks = ParseLandmarksIni(ReadIni(path));
  return true;
}

std::vector<std::string> LandmarkDefinitionLines(const CDigitizingPointerLandmark& landmark) {
  std::vector<std::string> lines = {"[" + landmark.section + "]", "Name= " + landmark.name};
  for (int k = 0; k < 3; ++k) {
    if (landmark.referenceKinds[k] == 0 || landmark.references[k].empty()) continue;
    // Numbered by slot rather than per kind: a marker in slot 0 and a landmark in slot 1 become
    // Marker1 and Landmark2. The parser reads these back into the same slots.
    lines.push_back(FormatStdString("%s%d= %s", landmark.referenceKinds[k] == SignalTypes::TARGET ? "Marker" : "Landmark",
                                    k + 1, landmark.references[k].c_str()));
  }
  return lines;
}

void BuildLandmarksFromDigitizingPoints(LinkModel_Hybrid& model, std::vector<CDigitizingPointerLandmark>& landmarks) {
  // The event numbers are saved before the list is cleared. They are handed back by position, not
  // by name, and points beyond the old list get their own position.
  std::vector<int32_t> remembered;
  for (const CDigitizingPointerLandmark& landmark : landmarks) remembered.push_back(landmark.eventIndex);
  landmarks.clear();
  std::vector<CDigitizingPoint>& points = model.digitizingPoints;
  for (size_t i = 0; i < points.size(); ++i) {
    const CDigitizingPoint& point = points[i];
    CDigitizingPointerLandmark landmark;
    landmark.section = landmark.name = point.name;
    for (size_t k = 0; k < 3 && k < point.trackingTargets.size(); ++k) {
      landmark.references[k] = point.trackingTargets[k];
      // A tracking name that the model knows as a landmark is one; any other is taken as a marker.
      landmark.referenceKinds[k] = model.FindLandmarkIndex(point.trackingTargets[k]) >= 0 ? SignalTypes::LANDMARK
                                                                                         : SignalTypes::TARGET;
    }
    landmark.soundPrompt = point.soundPrompt;
    landmark.calibrationOnly = point.calibrationOnly;
    landmark.eventIndex = i < remembered.size() ? remembered[i] : static_cast<int32_t>(i);
    landmarks.push_back(landmark);
  }
  // Each point's own index: a point waiting for an event takes its position's event unless
  // another point holds that event already.
  for (size_t i = 0; i < points.size(); ++i) {
    const int32_t index = static_cast<int32_t>(i);
    bool claimed = false;
    // Looks at the points as already changed by earlier rounds. If point 0 holds event 1 and point
    // 1 is waiting, point 1 finds its event claimed and becomes not associated, while point 0
    // keeps event 1.
    for (size_t j = 0; j < points.size(); ++j) claimed = claimed || (j != i && points[j].eventIndex == index);
    if (claimed) {
      if (points[i].eventIndex == kPointWaiting || points[i].eventIndex == index) points[i].eventIndex = kPointNotAssociated;
    } else if (points[i].eventIndex == kPointWaiting) {
      points[i].eventIndex = index;
    }
  }
}

// Fills the wand directly from the file. For a .rig file the wand is left alone and only the
// starting marker is asked for.
void LoadPointerFile(CDigitizingWandConfig& wand, const std::string& path) {
  if (IsRigPath(path)) {
    const std::optional<std::string> text = ReadText(path);
    if (!text) return;
    if (RigMarkerCount(*text) < 1) {
      Tell(FormatStdString("Pointer RIG file (%s) is not a valid file", path.c_str()));
      WriteProfileStdString(kPointerSection, kPointerFileKey, "");
    }
    AskRigStartingMarker();
    return;
  }
  const CIniFile ini = ReadIni(path);
  wand.triggerMarkers = {ini.GetString("Pointer_Trigger", "Marker1", ""), ini.GetString("Pointer_Trigger", "Marker2", "")};
  // Two triggers mark a spring pointer for now; a third tip marker found below overrides this.
  if (!wand.triggerMarkers[0].empty() && !wand.triggerMarkers[1].empty()) wand.hasSpring = true;
  wand.orientationMarkers[0] = ini.GetString("Pointer_Tip_Landmark", "Marker1", "");
  wand.orientationMarkers[1] = ini.GetString("Pointer_Tip_Landmark", "Marker2", "");
  // Returns before the offsets and tracking markers are touched, so those keep their earlier
  // values, while the triggers and first two orientation markers are already replaced. A blank
  // path gives no message.
  if (wand.orientationMarkers[0].empty() || wand.orientationMarkers[1].empty()) {
    if (!path.empty()) Tell(FormatStdString("Pointer file (%s) is missing entries for Pointer_Tip_Landmark", path.c_str()));
    return;
  }
  wand.orientationMarkers[2] = ini.GetString("Pointer_Tip_Landmark", "Marker3", "");
  const auto offset = [&](const char* key) { return ini.GetFloat("Pointer_Tip_Landmark", key, 0.0f); };
  if (!wand.orientationMarkers[2].empty()) {
    wand.hasSpring = false;
    wand.tipOffset = {offset("Xoffset"), offset("Yoffset"), offset("Zoffset")};
    wand.secondOffset = {offset("Xoffset2"), offset("Yoffset2"), offset("Zoffset2")};
  } else {
    wand.tipOffset = {0.0f, 0.0f, offset("Zoffset")};
    wand.secondOffset = {0.0f, 0.0f, offset("Zoffset2")};
  }
  TellNumberFaults(ini);
  const int n = ini.GetKeyCount("Pointer_Tracking_Markers");
  wand.trackingMarkers.clear();
  for (int k = 1; k <= n; ++k)
    wand.trackingMarkers.push_back(ini.GetString("Pointer_Tracking_Markers", FormatStdString("Marker%d", k), ""));
}

}  // namespace kw::digitizing
