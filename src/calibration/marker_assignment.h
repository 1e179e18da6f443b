// The engine half of the tester's marker assignment page: what the page shows for the active
// tester trial (its marker labels, the rod's assignment, the platforms, the tested platform, the
// minimum force and the test date) and what "Update" and "Update Date in C3D" do.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CSegment_Quorvin;
class ZIdCapDataFile;

namespace kw::calibration {

// The page's five marker lists.
enum QuorvinMarkerList : int { kListTopRight = 0, kListTopLeft, kListMiddleLeft, kListBottomRight, kListBottomLeft };
inline constexpr int kQuorvinMarkerListCount = 5;
extern const char* const kQuorvinMarkerListNames[kQuorvinMarkerListCount];  // "TopRight", ...

struct QuorvinMarkerPage {
  std::vector<std::string> markerNames;    // the trial's point labels, trailing blanks removed
  std::vector<std::string> platformNames;  // "Auto Detect", then "FP<n>" per platform
  std::array<std::string, kQuorvinMarkerListCount> assigned;  // the rod's names, by list
  int32_t testedPosition = -1;  // the entry of platformNames beginning with the tested label, -1 none
  std::string minimumForce;     // "%.2f"
  int32_t year = 0, month = 0, day = 0;
};

// The rod segment of a tester trial's device model; null when the trial is not a tester trial or
// has no device model with a rod.
CSegment_Quorvin* QuorvinPageRod(ZIdCapDataFile* trial);
// A tester trial's new results shown at once: the all-events window, the signal index and the
// data tree refreshed, and every view redrawn.
void ShowTesterResults();
bool FillQuorvinMarkerPage(ZIdCapDataFile* trial, QuorvinMarkerPage& page);
// Stores the tested position as QV_FPTested, then, when the five names differ pairwise (case
// ignored), the assignment and the minimum force, recomputes the trial and shows its results. A
// duplicate shows message 21040 and changes nothing else. False when nothing was applied.
bool ApplyQuorvinMarkerPage(ZIdCapDataFile* trial, int32_t testedPosition,
                            const std::array<std::string, kQuorvinMarkerListCount>& chosen,
                            const std::string& minimumForce);
// Writes the test date into the trial's C3D parameters and saves the file in place. Empty fields
// do nothing (true); a date out of range (year 0-65535, month 1-12, day 1-31) or a failed save is
// an "Error!" line in the log and a box, and returns false.
bool UpdateQuorvinTestDate(ZIdCapDataFile* trial, const std::string& year, const std::string& month,
                           const std::string& day);

}  // namespace kw::calibration
