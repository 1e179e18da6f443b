/*
 * Turns a selection name into a hit and applies that hit to the selection lists. ClassifyPickName
 * finds the range holding the name, HitsFromName stores the index under its kind, and PickAt
 * updates the lists and reports what changed. DescribePick words a hit for the status bar, and
 * WheelZoom handles the wheel separately. The lists passed to PickAt are the only state modified.
 */
#include "view3d/scene/picking.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kw::view3d {

PickedName ClassifyPickName(const std::array<std::array<int32_t, 2>, 6>& ranges, uint32_t name) {
  static constexpr PickKind kKinds[6] = {PickKind::target, PickKind::staticTarget, PickKind::segment,
                                         PickKind::joint,  PickKind::landmark,     PickKind::muscle};
  // The all-ones value counts as no name and gives kind none.
  if (name == 0xFFFFFFFFu) return {};
  // Widening to 64 bits keeps names above the int32_t maximum positive in the comparisons with
  // signed bounds.
  const int64_t value = name;
  for (size_t r = 0; r < ranges.size(); ++r) {
    const int64_t first = ranges[r][0], last = ranges[r][1];
    // The first range containing the name wins, and empty ranges are passed over.
    if (last >= first && value >= first && value <= last) {
      int64_t index = value - first;
      if (r <= 1) index = value;
      // Segments in a range of 21 to 25 count from 1, so name 23 is segment 3. A joint range
      // starting at 26 counts from 0, so name 28 is joint 2.
      if (r == 2) index = value - first + 1;
      return {kKinds[r], static_cast<int32_t>(index)};
    }
  }
  return {};
}

PickHits HitsFromName(const std::array<std::array<int32_t, 2>, 6>& ranges, int32_t hitCount, uint32_t name) {
  PickHits hits;
  hits.hitCount = hitCount;
  if (hitCount <= 0) return hits;
  const PickedName picked = ClassifyPickName(ranges, name);
  switch (picked.kind) {
    case PickKind::target: hits.target = picked.index; break;
    case PickKind::segment: hits.segment = picked.index; break;
    case PickKind::joint: hits.joint = picked.index; break;
    case PickKind::landmark: hits.landmark = picked.index; break;
    case PickKind::muscle: hits.muscle = picked.index; break;
    // A static target sets no index, so PickAt changes nothing for it although the hit count is
    // positive.
    default: break;
  }
  return hits;
}

PickOutcome PickAt(SelectionLists& lists, const PickHits& hits, bool extend, bool keepExisting) {
  PickOutcome outcome;
  if (hits.hitCount <= 0) return outcome;
  if (hits.target >= 0) {
    const int32_t t = hits.target;
    // Targets and landmarks are not selected together: a hit on one clears the other's list, even
    // when the hit itself is deselected.
    lists.landmarks.clear();
    outcome = {t, PickKind::target, false};
    // Picking a selected target again removes it. With 4 and 7 selected, picking 4 leaves 7 when
    // extending and nothing otherwise.
    if (lists.targets.count(t) != 0) {
      outcome.removed = true;
      if (extend) {
        lists.targets.erase(t);
      } else {
        lists.targets.clear();
      }
      return outcome;
    }
    if (!extend) lists.targets.clear();
    lists.targets.push_back(t);
    outcome.added = true;
    return outcome;
  }
  if (hits.segment >= 0) {
    const int32_t s = hits.segment;
    outcome = {s, PickKind::segment, false};
    if (lists.segments.count(s) != 0) {
      // Unlike targets, a segment picked again is removed alone even without extend, and the other
      // segments stay.
      if (!keepExisting) lists.segments.erase(s);
      outcome.removed = !keepExisting;
      return outcome;
    }
    if (!extend) lists.segments.clear();
    lists.segments.push_back(s);
    outcome.added = true;
    return outcome;
  }
  if (hits.joint >= 0) {
    // Joints and muscles do not toggle: extending with joint 3 already selected appends a second
    // 3.
    if (!extend) lists.joints.clear();
    lists.joints.push_back(hits.joint);
    return {hits.joint, PickKind::joint, true};
  }
  if (hits.muscle >= 0) {
    if (!extend) lists.muscles.clear();
    lists.muscles.push_back(hits.muscle);
    return {hits.muscle, PickKind::muscle, true};
  }
  if (hits.landmark >= 0) {
    const int32_t l = hits.landmark;
    lists.targets.clear();
    outcome = {l, PickKind::landmark, false};
    if (lists.landmarks.count(l) != 0) {
      outcome.removed = true;
      lists.landmarks.erase(l);
      return outcome;
    }
    // Landmarks ignore extend, so at most the newly picked one remains.
    lists.landmarks.clear();
    lists.landmarks.push_back(l);
    outcome.added = true;
    return outcome;
  }
  return outcome;
}

std::string DescribePick(const PickDescription& d) {
  // Holds just the formatted numbers, which snprintf cuts at its size; names are appended to the
  // string and can be of any length.
  char buffer[160];
  std::string text;
  switch (d.kind) {
    case PickKind::target:
      text = " Target: " + d.name;
      if (d.hasPosition) {
        if (d.hasDistance) {
          std::snprintf(buffer, sizeof buffer, " : %5.4f, %5.4f, %5.4f  Dist to sel: %5.4f", d.position[0],
                        d.position[1], d.position[2], d.distance);
        } else {
          std::snprintf(buffer, sizeof buffer, " : %5.4f, %5.4f, %5.4f", d.position[0], d.position[1], d.position[2]);
        }
        text += buffer;
      }
      return text;
    case PickKind::staticTarget: return " Target: " + d.name;
    case PickKind::segment: return " Segment: " + d.name;
    case PickKind::joint:
      text = " Joint: " + d.name + d.jointSuffix;
      if (d.hasPosition) {
        std::snprintf(buffer, sizeof buffer, " : %f, %f, %f", d.position[0], d.position[1], d.position[2]);
        text += buffer;
      }
      return text;
    case PickKind::landmark: return " Landmark: " + d.name + d.jointSuffix;
    case PickKind::muscle: return " Muscle: " + d.name;
    case PickKind::none: break;
  }
  return "Ready";
}

}  // namespace kw::view3d

namespace kw::view3d {
float WheelZoom(float zoom, int32_t delta) {
  // The cast keeps the low 16 bits as a signed value, so a delta arriving as 65416 means -120, one
  // notch back.
  const float notches = static_cast<float>(static_cast<int16_t>(delta)) / 120.0f;
  // The exponent may be fractional, so half a notch scales by the square root of the factor. Two
  // notches from zoom 2 give 2 x 1.44 = 2.88.
  const float next = zoom * std::pow(kWheelNotchFactor, notches);
  // Clamping loses the excess: from 9000 one notch up stops at 10000, and one notch back then
  // gives about 8333.
  return std::min(10000.0f, std::max(0.02f, next));
}
}  // namespace kw::view3d
