// The definition of one landmark of a link model: a named point fixed to a segment (or to the
// laboratory), placed by offsets in the segment's axes, by reference items, or at the place of
// another item, together with its location in the standing trial.
#pragma once

#include <array>
#include <string>
#include <vector>

inline constexpr float kLandmarkMissing = -999999.0f;

class CLandmarkItem {
 public:
  CLandmarkItem() = default;
  CLandmarkItem(const CLandmarkItem&) = default;
  CLandmarkItem& operator=(const CLandmarkItem&) = default;
  bool operator==(const CLandmarkItem&) const = default;

  bool userGenerated = true;
  std::string name;
  bool useTargets = false;
  // The segment the offsets refer to; empty or "LAB" is the laboratory.
  std::string segmentName;
  // Up to four reference items and their kinds ("TARGET", "LANDMARK", "VIRTUAL TARGET", "FLOAT",
  // "METRIC"); the two lists have the same length.
  std::vector<std::string> targetNames;
  std::vector<std::string> targetTypes;
  bool usePercentage = true;
  // Offsets along the medio-lateral, anterior-posterior and axial axes as expression texts.
  std::array<std::string, 3> offsetExpressions{"0.0", "0.0", "0.0"};
  // Per axis: the expression evaluated in the last standing-trial calibration.
  std::array<bool, 3> offsetEvaluated{true, true, true};
  // Location in the laboratory found by the calibration; x = -999999 is "not computed".
  std::array<float, 3> location{kLandmarkMissing, 0.0f, 0.0f};
  bool calibrationOnly = false;
  bool useReferenceLocation = false;
  std::string referenceLocationName;
  std::string referenceLocationType;
  std::array<float, 3> secondLocation{0.0f, 0.0f, 0.0f};
  // The evaluated offsets.
  std::array<float, 3> offsets{0.0f, 0.0f, 0.0f};

  bool HasLocation() const { return location[0] != kLandmarkMissing; }
};
