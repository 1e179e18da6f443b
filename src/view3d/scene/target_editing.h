// The keyboard edits of the static calibration trial in the 3D view, without a model: arrow keys
// move the selected virtual targets and LAB landmarks, Delete removes virtual targets with the
// renumbering it needs, and the status pane text of the last selected target. The model's data
// comes in a plain record (workspace/target_edits.h) that the model fills and takes back.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "view3d/scene/picking.h"
#include "workspace/target_edits.h"

namespace kw::view3d {

using kw::workspace::EditableLandmark;
using kw::workspace::EditableSegmentTracking;
using kw::workspace::EditableVirtualTarget;
using kw::workspace::TargetEditModel;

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
