// The static trial's targets and landmarks as the 3D view's keyboard edits see them: a plain
// copy that a link model fills and takes back (IDrawableLinkModel::ReadTargetEdits and
// WriteTargetEdits), so that the edits need no model.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kw::workspace {

struct EditableVirtualTarget {
  std::string name;
  int32_t parent = 0;  // a target number: a file target (1..point count) or another virtual target
  float offset[3] = {0, 0, 0};
};

struct EditableLandmark {
  std::string name, segmentName;
  bool calibrationOnly = false, usePercentage = false, useTargets = false;
  std::array<std::string, 3> offsetExpressions;
  float location[3] = {0, 0, 0}, location2[3] = {0, 0, 0};
};

// The target numbers a segment tracks, and their pairs where the model keeps them (empty: none).
struct EditableSegmentTracking {
  std::vector<int32_t> tracking;
  std::vector<int32_t> paired;
};

struct TargetEditModel {
  int32_t pointCount = 0;                                  // targets of the calibration file
  std::vector<std::string> pointLabels;                    // label of target number i at i - 1
  std::vector<std::array<float, 3>> calibratedPositions;   // of target number i at i - 1
  std::vector<EditableVirtualTarget> virtualTargets;       // target number pointCount + 1 + k
  std::vector<int32_t> displayFlags;                       // by target number (index 0 unused)
  std::vector<EditableLandmark> landmarks;
  std::vector<EditableSegmentTracking> segments;           // renumbered unless the model is hybrid
  bool hybrid = false;
  float mlAxis[3] = {1, 0, 0}, apAxis[3] = {0, 1, 0}, axialAxis[3] = {0, 0, 1};
  // How many segments use a target number.
  std::function<int32_t(int32_t)> segmentsUsingTarget;
};

}  // namespace kw::workspace
