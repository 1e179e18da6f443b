/*
 * Moves, deletes and describes targets in a plain model record, addressing them by one running
 * number. Numbers 1 to pointCount are the file's targets, and the numbers after them are the
 * virtual targets in vector order. A virtual target stores its parent's number and an offset, so
 * its position is found by walking up the parents. Since the numbers act as references, a deletion
 * has to shift them in the selection, the parents, the display flags and, for models that are not
 * hybrid, the segments' tracking lists.
 */
#include "view3d/scene/target_editing.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "core/number_text.h"

namespace kw::view3d {

namespace {

// With pointCount 10 and three virtual targets, 11 to 13 are virtual and 11 is at index 0. Callers
// rely on this check before they index virtualTargets.
bool IsVirtual(const TargetEditModel& model, int32_t number) {
  return number > model.pointCount &&
         number - model.pointCount - 1 < static_cast<int32_t>(model.virtualTargets.size());
}

// The casts to unsigned char are needed because tolower is undefined for negative char values
// other than EOF.
bool EqualsNoCase(const std::string& a, const char* b) {
  const std::string other(b);
  if (a.size() != other.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(other[i])))
      return false;
  return true;
}

// The text as one plain number by the number rule (blanks around allowed): "3e2" is 300, while
// "0x10", "nan", "inf" or "1,5" are no number, which an expression stands for.
bool PlainNumber(const std::string& text, double& value) {
  return kw::core::ReadNumberIn(text, kw::core::NumberPrecision::kDouble, value) == kw::core::NumberReading::kFits;
}

std::string Fixed(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%f", value);
  return buffer;
}

}  // namespace

// Adds up the offsets on the way to a file target. With pointCount 10, if target 12 has parent 11
// and 11 has parent 3, the result is the position of 3 plus both offsets. On false, position is
// not written.
bool TargetPosition(const TargetEditModel& model, int32_t number, float position[3]) {
  float sum[3] = {0, 0, 0};
  // Each step leaves one virtual target; more steps than there are virtual targets is a loop.
  for (size_t steps = 0; steps <= model.virtualTargets.size(); ++steps) {
    if (number >= 1 && number <= model.pointCount) {
      // Checked apart from pointCount, since the record may hold fewer calibrated positions than
      // file targets.
      if (static_cast<size_t>(number) > model.calibratedPositions.size()) return false;
      const auto& p = model.calibratedPositions[static_cast<size_t>(number - 1)];
      for (int c = 0; c < 3; ++c) position[c] = p[static_cast<size_t>(c)] + sum[c];
      return true;
    }
    if (!IsVirtual(model, number)) return false;
    const EditableVirtualTarget& v = model.virtualTargets[static_cast<size_t>(number - model.pointCount - 1)];
    for (int c = 0; c < 3; ++c) sum[c] += v.offset[c];
    number = v.parent;
  }
  return false;
}

// Checks the key, the view and all the selected targets before anything moves, then applies one
// common step to targets and landmarks. A bad target stops the whole move, while a landmark that
// cannot move is reported and skipped.
bool NudgeSelection(TargetEditModel& model, const IndexList& targets, const IndexList& landmarks, int32_t key,
                    int32_t repeat, bool shift, int32_t sceneMode, std::vector<std::string>& messages) {
  // The Windows virtual-key codes for left, up, right and down, in that order.
  if (key < 37 || key > 40) return false;
  if (sceneMode != 0 && sceneMode != 1) {
    messages.push_back("Warning. The arrow keys only work in the Frontal or Sagittal view");
    return false;
  }
  // A file target in the selection moves nothing at all, and the user is told why.
  for (const int32_t t : targets) {
    // This loop must finish before the first move: the later loop indexes virtualTargets without
    // checking again.
    if (!IsVirtual(model, t)) {
      const std::string name = t >= 1 && static_cast<size_t>(t) <= model.pointLabels.size()
                                   ? model.pointLabels[static_cast<size_t>(t - 1)]
                                   : std::to_string(t);
      messages.push_back("Warning. The arrow keys move only virtual targets: " + name +
                         " is a target of the file. Nothing was moved.");
      return false;
    }
  }
  // A repeat of 3 with Shift gives 0.001 * 3 * 10 = 0.03.
  const float s = 0.001f * static_cast<float>(repeat) * (shift ? 10.0f : 1.0f);
  float v[3] = {0, 0, 0};  // medio-lateral, anterior-posterior, axial
  // Left and right act on the medio-lateral axis in mode 0 and on the anterior-posterior axis in
  // mode 1, with opposite signs. Up and down are axial in both.
  const bool frontal = sceneMode == 0;
  switch (key) {
    case 37: frontal ? v[0] = s : v[1] = -s; break;
    case 39: frontal ? v[0] = -s : v[1] = s; break;
    case 38: v[2] = s; break;
    case 40: v[2] = -s; break;
    default: break;
  }
  float d[3];
  // Turns the step into model coordinates. The axes are used as given, so their length scales the
  // step.
  for (int c = 0; c < 3; ++c) d[c] = v[0] * model.mlAxis[c] + v[1] * model.apAxis[c] + v[2] * model.axialAxis[c];
  bool moved = false;
  for (const int32_t t : targets) {
    EditableVirtualTarget& target = model.virtualTargets[static_cast<size_t>(t - model.pointCount - 1)];
    for (int c = 0; c < 3; ++c) target.offset[c] += d[c];
    moved = true;
  }
  for (const int32_t l : landmarks) {
    if (l < 0 || static_cast<size_t>(l) >= model.landmarks.size()) continue;
    EditableLandmark& landmark = model.landmarks[static_cast<size_t>(l)];
    std::string reason;
    // The first condition that fails supplies the reason, so a landmark gets one message at most.
    if (!landmark.calibrationOnly) {
      reason = " is not Calibration Only.";
    } else if (!EqualsNoCase(landmark.segmentName, "LAB")) {
      reason = " is not relative to the LAB coordinate system.";
    } else if (landmark.usePercentage) {
      reason = " is not defined by an absolute distance.";
    } else if (landmark.useTargets) {
      reason = " is not relative to the LAB coordinate system.";
    }
    double offsets[3];
    if (reason.empty()) {
      // All three offsets must be plain numbers before one is written, so a landmark is never
      // moved on some axes only. The values also serve as the base for the new text.
      for (int c = 0; c < 3 && reason.empty(); ++c)
        if (!PlainNumber(landmark.offsetExpressions[static_cast<size_t>(c)], offsets[c]))
          reason = " is defined by an expression, which a number would replace.";
    }
    if (!reason.empty()) {
      messages.push_back("\tWarning! Landmark :\t" + landmark.name + "\ncannot be moved using the arrow keys because it" +
                         reason);
      continue;
    }
    for (int c = 0; c < 3; ++c) {
      // An offset of "0.1" moved by 0.001 becomes "0.101000".
      const std::string text = Fixed(offsets[c] + d[c]);
      if (text != landmark.offsetExpressions[static_cast<size_t>(c)]) landmark.offsetExpressions[static_cast<size_t>(c)] = text;
      // Both stored locations take the same step as the expressions, so the three stay in
      // agreement.
      landmark.location[c] += d[c];
      landmark.location2[c] += d[c];
    }
    moved = true;
  }
  return moved;
}

// Handles one selected target at a time: refuse it, ask, or delete and renumber at once, so the
// next pass already sees the new numbers. With {11, 13, 12} selected, deleting 12 leaves {11, 12},
// and the next pass takes 12, the former 13.
bool DeleteSelectedVirtualTargets(TargetEditModel& model, IndexList& targets,
                                  const std::function<bool(const std::string&)>& confirm,
                                  std::vector<std::string>& messages) {
  bool deleted = false;
  // From the last selected to the first; a deletion renumbers the entries before it in place.
  for (size_t position = targets.size(); position-- > 0;) {
    // If a number was selected twice, its deletion removes both copies, and the position can then
    // lie past the end.
    if (position >= targets.size()) continue;
    const int32_t t = targets[position];
    if (!IsVirtual(model, t)) {
      messages.push_back(" Error attempt to delete a nonVirtual Target");
      continue;
    }
    bool blocked = false;
    // Adds a message for each child and does not leave at once, so the check for segments below
    // can report its reason too.
    for (const EditableVirtualTarget& other : model.virtualTargets) {
      if (other.parent == t) {
        messages.push_back(" Error attempt to delete a parent Target");
        blocked = true;
      }
    }
    const size_t k = static_cast<size_t>(t - model.pointCount - 1);
    // Without a callback the target counts as unused.
    const int32_t users = model.segmentsUsingTarget ? model.segmentsUsingTarget(t) : 0;
    if (users != 0) {
      messages.push_back("Can not delete target " + model.virtualTargets[k].name + " - Target used in " +
                         std::to_string(users) + " segments");
      continue;
    }
    if (blocked) continue;
    // Without a confirm function the target is deleted unasked.
    if (confirm && !confirm("Are you sure you want to delete virtual target " + model.virtualTargets[k].name + "?"))
      continue;
    // The parent is shown again once its child goes. This comes before the erasures, while the
    // parent's number still fits the flags.
    const int32_t parent = model.virtualTargets[k].parent;
    if (parent >= 0 && static_cast<size_t>(parent) < model.displayFlags.size()) model.displayFlags[static_cast<size_t>(parent)] = 1;
    model.virtualTargets.erase(model.virtualTargets.begin() + static_cast<long>(k));
    // Flags are indexed by the target number itself, not by the virtual index k.
    if (static_cast<size_t>(t) < model.displayFlags.size()) model.displayFlags.erase(model.displayFlags.begin() + t);
    IndexList renumbered;
    for (const int32_t s : targets) {
      if (s == t) continue;
      renumbered.push_back(s > t ? s - 1 : s);
    }
    targets = renumbered;
    // No parent can equal t here, as a target with children was refused above, so only larger
    // numbers shift.
    for (EditableVirtualTarget& other : model.virtualTargets)
      if (other.parent > t) --other.parent;
    if (!model.hybrid) {
      // A tracking index and its pair move together.
      for (EditableSegmentTracking& segment : model.segments)
        for (size_t i = 0; i < segment.tracking.size(); ++i) {
          if (segment.tracking[i] > t) {
            --segment.tracking[i];
            if (i < segment.paired.size()) --segment.paired[i];
          }
        }
    }
    deleted = true;
  }
  return deleted;
}

// Gives an empty text for a number below 1 or a target without a position. A file target without a
// label still shows its coordinates.
std::string TargetInfoText(const TargetEditModel& model, const IndexList& targets) {
  if (targets.empty()) return "No Target selected";
  const int32_t t = targets.back();
  if (t < 1) return {};
  std::string name;
  if (t <= model.pointCount) {
    if (static_cast<size_t>(t) <= model.pointLabels.size()) name = model.pointLabels[static_cast<size_t>(t - 1)];
  } else if (IsVirtual(model, t)) {
    name = model.virtualTargets[static_cast<size_t>(t - model.pointCount - 1)].name;
  }
  while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back()))) name.pop_back();
  float p[3];
  if (!TargetPosition(model, t, p)) return {};
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, " %s %6.6f, %6.6f, %6.6f  ", name.c_str(), static_cast<double>(p[0]),
                static_cast<double>(p[1]), static_cast<double>(p[2]));
  return buffer;
}

}  // namespace kw::view3d
