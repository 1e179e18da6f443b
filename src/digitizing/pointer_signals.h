// What both pointer pages do to a pointer trial: the spring pointer's signals POINTER_DISTANCE
// (between the two trigger markers) and POINTER_TRAVEL (how much shorter than in the standing
// trial), pointer events ("?") where the travel rises through a threshold, by a user's event
// script or at a given frame, the frame of a pointer event, and the mean position of a signal over
// a short window of frames around it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CProcessingLog;
class CRow;
class LinkModel_Hybrid;
class ZIdCapDataFile;

namespace kw::digitizing {

// The averaging window of both pages (odd).
inline constexpr int32_t kPointerWindow = 5;
// The travel thresholds of the legacy page and of the Digitize Landmarks page.
inline constexpr float kLegacyPointerThreshold = 0.015f;
inline constexpr float kPointerThreshold = 0.013f;

// The standing-trial distance of the trigger markers: from the model's landmark of that name, or
// the model's calibrated position of the target of that name (the Digitize Landmarks page).
std::optional<float> ModelTriggerDistance(const LinkModel_Hybrid& model, const std::string& first,
                                          const std::string& second);
// The same from the calibration trial's target numbers only (the legacy page).
std::optional<float> CalibrationTriggerDistance(const LinkModel_Hybrid& model, const std::string& first,
                                                const std::string& second);

// Writes POINTER_DISTANCE of the trial's trigger markers, and POINTER_TRAVEL when the standing
// distance is known. False (nothing written) without both trigger markers' signals; true when
// POINTER_TRAVEL was written.
bool ComputePointerSignals(ZIdCapDataFile& file, const std::string& first, const std::string& second,
                           std::optional<float> standingDistance);

// One "?" event per rise of POINTER_TRAVEL through the threshold, in the current file selection.
void CreateThresholdPointerEvents(float threshold, CProcessingLog& log);
// One "?" event at the frame in the current file selection; true when an event was added (a frame
// that already has one adds none).
bool AddPointerEventAtFrame(ZIdCapDataFile& file, int32_t frame, CProcessingLog& log);

// The frame (1-based) of the trial's pointer event of that index; -1 when there is none.
int32_t GetEventFrame(const ZIdCapDataFile* file, int32_t index);
// The 1-based frames of all the trial's pointer events.
std::vector<int32_t> PointerEventFrames(const ZIdCapDataFile& file);

// The mean of the signal's x, y, z over the window about the frame (frames 1 to the signal's last;
// each component averaged over the frames it is present in). True, position untouched, for no
// row; false for a frame outside the signal, a window of one frame, or no x present.
bool AveragePositionAroundFrame(const CRow* row, int32_t frame, int32_t window, std::array<float, 3>& position);

// The pointer event script: the file of lines "name = value" ("!" comments) whose first entry
// names a pipeline script that creates the events. The entries' names and values, in order.
struct ScriptEntry {
  std::string name;
  std::string value;
};
std::vector<ScriptEntry> ParsePointerEventScript(const std::string& text);
// The path of the event script file: "OstrelPointerEventScript.kss" in the plug-in folder.
std::string PointerEventScriptPath();
// What running the event script did.
enum class EventScriptResult { NotFound, Empty, Ran, Refused };
// Runs the script the first entry names, allowing only the event commands (a script naming any
// other command is refused before anything runs). The lines go to log.
EventScriptResult RunPointerEventScript(CProcessingLog& log);

}  // namespace kw::digitizing
