// The keyboard edits of the static calibration trial in the 3D view, without a model: arrow keys
// move the selected virtual targets and LAB landmarks, Delete removes virtual targets with the
// renumbering it needs, and the status pane text of the last selected target. The model's data
// comes in a plain record that the caller fills from the model and writes back.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "view3d/scene/picking.h"

namespace kw::view3d {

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

struct EditableSegmentTracking {
  std::array<int32_t, 4> tracking{};  // target numbers
  std::array<int32_t, 4> paired{};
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

// The position of a target number: a file target's calibrated position, a virtual target's
// parent position plus its offset (a parent chain that loops, or ends nowhere, gives none).
bool TargetPosition(const TargetEditModel& model, int32_t number, float position[3]);

// The arrow keys (37 to 40) in scene mode 0 or 1: every selected virtual target and movable
// landmark moves by 0.001 x repeat (x 10 with Shift) along the laboratory axes. `messages` gets
// what the user is told; true when something moved (the scene is redrawn).
bool NudgeSelection(TargetEditModel& model, const IndexList& targets, const IndexList& landmarks, int32_t key,
                    int32_t repeat, bool shift, int32_t sceneMode, std::vector<std::string>& messages);

// Delete: the selected virtual targets, last selected first, each after `confirm` (the question's
// text) answers yes; the selection, parents, display flags and tracking indices renumbered.
// True when one was deleted.
bool DeleteSelectedVirtualTargets(TargetEditModel& model, IndexList& targets,
                                  const std::function<bool(const std::string&)>& confirm,
                                  std::vector<std::string>& messages);

// The status pane text of the last selected target: "No Target selected", or
// " <name> x, y, z  " with six decimals; empty when there is nothing to show.
std::string TargetInfoText(const TargetEditModel& model, const IndexList& targets);

}  // namespace kw::view3d
