// Which of a trial's targets are the rod's markers: every ordered choice of four (and of five) of
// the usable targets is fitted rigidly to the rod's marker geometry, and the best fit is taken.
#pragma once

#include <string>
#include <vector>

class CProcessingLog;
class CRow;
class CSegment_Quorvin;
class ZIdCapDataFile;

namespace kw::calibration {

// The failed-fit cost: never the best choice.
inline constexpr float kRodFitFailed = 1.0e9f;
// The most usable targets the search takes.
inline constexpr int kMaxRodCandidates = 10;
// The five-marker choice wins whenever its cost is at most 1.5 times the four-marker one or at
// most this (metres).
inline constexpr float kFiveMarkerTolerance = 0.003f;

// A usable target: its label and its ORIGINAL TARGET signal (x, y, z, residual per frame).
struct RodCandidate {
  std::string name;
  const CRow* row = nullptr;
};

// The trial's targets, in point order, that have a signal with a residual of 0 or more in some
// frame.
std::vector<RodCandidate> UsableRodCandidates(ZIdCapDataFile& trial);

// The cost of a choice (0-based candidate indices, 4 or 5 of them, paired with the rod's roles in
// fit order): the mean point distance of the rigid fit in the first frame, the last excluded, in
// which every chosen target is visible; kRodFitFailed when no frame qualifies or the fit fails.
float RodFitCost(const CSegment_Quorvin& rod, int size, const int* choice, const std::vector<RodCandidate>& candidates);

// The identification over the candidates: fewer than 4 shows message 25072, more than 10 message
// 24124; otherwise the best choice names the rod's markers (names trimmed; Left_Middle empty for a
// four-marker choice). An identification that another four-marker assignment fits as well is
// logged as a warning when a log is given. True when the names were set.
bool IdentifyRodMarkers(CSegment_Quorvin& rod, const std::vector<RodCandidate>& candidates, CProcessingLog* log);
bool IdentifyRodMarkers(CSegment_Quorvin& rod, ZIdCapDataFile& trial, CProcessingLog* log = nullptr);

}  // namespace kw::calibration
