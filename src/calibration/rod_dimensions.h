// Rod dimensions from two pivot trials: each tip of the rod is the fixed point of a trial in which
// the rod circles about that tip ("TOPXXX" upside down, "BOTTOMXXX" upright), found by the joint
// centre search over the trial's force window and stored as a landmark of the rod segment. The
// tips are then copied into each other's device model, and each model's rod is measured again in
// a frame on the two tips ("TempSeg", with "EXTRA_LATERAL" at the rod's Right_Bottom marker).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CRow;
class ZIdCapDataFile;

namespace kw::calibration {

inline constexpr const char* kTopTipLandmark = "TOPXXX";
inline constexpr const char* kBottomTipLandmark = "BOTTOMXXX";
inline constexpr const char* kLateralLandmark = "EXTRA_LATERAL";
inline constexpr const char* kTipFrameSegment = "TempSeg";

// The compute-dimensions page's progress, shared by its steps.
struct RodDimensionsState {
  std::string topTrialName;
  std::string bottomTrialName;
  std::vector<const CRow*> markerSignals;  // of the latest tip computation; not owned
  bool topTipDone = false;
  bool bottomTipDone = false;
  bool merged = false;
};

// The force window of a trial in 1-based frames, from its QV_First/LastTimeAboveForceThreshold
// metrics (start 1 and end fallbackEnd when missing). clampNegative raises a negative time to 0.
std::array<int32_t, 2> QuorvinTrialFrameWindow(const ZIdCapDataFile& trial, int32_t fallbackEnd, bool clampNegative);

// The tip of the named trial's rod as a landmark of its rod segment. Appends the search's first
// log lines and "Finished ...." (or the stars on a failed search) to report. False, report
// unchanged, without trial, model, rod or four rod markers with signals; false with an "Error!"
// report line, landmark unchanged, when no frame of the window has a rod pose.
bool ComputeRodTipLandmark(RodDimensionsState& state, std::string& report, const std::string& trialName,
                           const std::string& landmarkName);
// Copies TOPXXX of the top trial's model into the bottom trial's and BOTTOMXXX the other way;
// sets merged once both models exist.
void MergeTipLandmarks(RodDimensionsState& state);
// The rod's markers and length measured in the frame on the two tips over the trial's window.
// A mean that cannot be measured is not written; false (with an "Error!" line in the model
// results) when any was missing, or without trial, model, tips or rod.
bool UpdateRodDimensions(const RodDimensionsState& state, const std::string& trialName);
// The marker's mean location in TempSeg over frames first..last, frames without a pose or with
// the marker unseen skipped (-999999 without such a frame);
// false without trial, model, TempSeg or marker signal.
bool MeanMarkerLocationInSegment(const std::string& trialName, int32_t first, int32_t last, const std::string& marker,
                                 std::array<float, 3>& location);
// The mean distance of two landmark signals over frames first..last; 0 without trial, model or
// TempSeg, -999999 without a signal or a frame with both samples.
float MeanLandmarkDistance(int32_t first, int32_t last, const std::string& trialName, const std::string& a,
                           const std::string& b);

}  // namespace kw::calibration
