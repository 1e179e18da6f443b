// Tester trials: every C3D trial opened in the calibration tester mode gets its own device model
// (named by the trial's full path and "_Quorvin Device", with the trial opened a second time as
// its calibration file), the tag "Quorvin", its rod's markers identified and its evaluation run.
#pragma once

#include <string>

class LinkModel_Quorvin;
class ZIdCapDataFile;

namespace kw::calibration {

inline constexpr const char* kQuorvinTag = "Quorvin";

// "<path>_Quorvin Device".
std::string QuorvinDeviceName(const std::string& trialPath);
// The trial's device model in the workspace (an indexed one read in first); null when none.
LinkModel_Quorvin* FindQuorvinDevice(const ZIdCapDataFile& trial);
// Whether the trial carries the tester's tag.
bool IsQuorvinTrial(const ZIdCapDataFile& trial);

// Sets the trial up as a tester trial and evaluates it. A model whose rod cannot be built shows
// the set-up's log. Returns the device model (null when its calibration file could not be read).
LinkModel_Quorvin* OpenQuorvinTrial(ZIdCapDataFile& trial, const std::string& path);
// Builds the trial's device model again and reruns the evaluation of the workspace's trials;
// nothing for a trial without a device model.
void RecalcQuorvinDevice(ZIdCapDataFile* trial);

// The tester mode's report pages portrait (the other modes keep their orientation).
void SetQuorvinReportPortrait();
// Shows the trial in the tester mode: the tester's pages refreshed, the report rebuilt, and the
// 3D view and playback readied for the trial over its whole length. A null trial clears them.
void SelectQuorvinTrial(ZIdCapDataFile* trial);

}  // namespace kw::calibration
