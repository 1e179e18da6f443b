// Picking in the 3D view without OpenGL: the ordered selection lists, the kinds the picking-name
// ranges give, and how one click pick changes the lists.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kw::view3d {

// An ordered list of indices (the order of selection); an index may appear more than once.
class IndexList {
 public:
  size_t count(int32_t value) const { return static_cast<size_t>(std::count(items_.begin(), items_.end(), value)); }
  // Appends the value unless the list holds it already.
  void insert(int32_t value) {
    if (count(value) == 0) items_.push_back(value);
  }
  void push_back(int32_t value) { items_.push_back(value); }
  // Removes every occurrence of the value.
  void erase(int32_t value) { items_.erase(std::remove(items_.begin(), items_.end(), value), items_.end()); }
  void clear() { items_.clear(); }
  bool empty() const { return items_.empty(); }
  size_t size() const { return items_.size(); }
  int32_t back() const { return items_.back(); }
  int32_t operator[](size_t i) const { return items_[i]; }
  int32_t& operator[](size_t i) { return items_[i]; }
  std::vector<int32_t>::const_iterator begin() const { return items_.begin(); }
  std::vector<int32_t>::const_iterator end() const { return items_.end(); }
  const std::vector<int32_t>& Items() const { return items_; }

 private:
  std::vector<int32_t> items_;
};

// The six picking-name ranges of a frame: targets of the active file, targets of the static
// trial, segments, joints, landmarks, muscles; each (first, last), empty when last < first.
enum class PickKind { none, target, staticTarget, segment, joint, landmark, muscle };
// The index a name stands for: targets of ranges 1 and 2 are their target numbers (the name
// itself: file targets from 1, then the virtual targets), segments count from 1 at the range's
// first name, joints, landmarks and muscles from 0.
struct PickedName {
  PickKind kind = PickKind::none;
  int32_t index = -1;
};
PickedName ClassifyPickName(const std::array<std::array<int32_t, 2>, 6>& ranges, uint32_t name);

// What one selection pass found: the hit count (-1 when the buffer overflowed: none) and at most
// one index of each kind, -1 for none.
struct PickHits {
  int32_t hitCount = 0;
  int32_t target = -1, segment = -1, joint = -1, muscle = -1, landmark = -1;
};
// The hits of a pass whose first name is `name`.
PickHits HitsFromName(const std::array<std::array<int32_t, 2>, 6>& ranges, int32_t hitCount, uint32_t name);

// The selection lists the view keeps.
struct SelectionLists {
  IndexList targets, landmarks, segments, joints, muscles;
  void Clear() {
    targets.clear(), landmarks.clear(), segments.clear(), joints.clear(), muscles.clear();
  }
};

// What PickAt did, for the windows that follow the selection.
struct PickOutcome {
  int32_t result = -1;  // the index of the applied hit, -1 for none
  PickKind kind = PickKind::none;
  bool added = false;   // the hit was newly selected (false: deselected or unchanged)
  bool removed = false;  // the hit was deselected
};

// Applies the first kind hit in the order target, segment, joint, muscle, landmark. `extend` is
// the Shift flag; `keepExisting` keeps an already picked segment picked.
PickOutcome PickAt(SelectionLists& lists, const PickHits& hits, bool extend, bool keepExisting);

// The text of the status bar's first pane for a hit (" Target: name : x, y, z", " Segment: name",
// ...); "Ready" without hits.
struct PickDescription {
  PickKind kind = PickKind::none;
  std::string name;
  bool hasPosition = false;
  float position[3] = {0, 0, 0};
  bool hasDistance = false;  // a selected target to measure from
  float distance = 0;
  std::string jointSuffix;   // the joint's and landmark's second text
};
std::string DescribePick(const PickDescription& description);

}  // namespace kw::view3d

namespace kw::view3d {
// The zoom after a wheel turn of `delta` (a signed 16-bit value, 120 a notch): each notch scales
// the zoom by kWheelNotchFactor (towards the scene when delta is positive), within [0.02, 10000],
// so that every notch changes the scene's size on screen by the same ratio.
inline constexpr float kWheelNotchFactor = 1.2f;
float WheelZoom(float zoom, int32_t delta);
}  // namespace kw::view3d
