// What a click pick tells the windows that follow the 3D view's selection: the segment bar and
// the hybrid segment list show a picked segment, the landmark page refreshes, and a visible Add
// Muscle dialog takes the picked target's or landmark's name and position.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "view3d/scene/picking.h"

namespace kw::view3d {

class ISceneWorkspace;

// The windows that follow the picks; every call defaults to nothing. A window that exists
// installs an implementation (SetPickFollowers).
class IPickFollowers {
 public:
  virtual ~IPickFollowers() = default;
  virtual bool SegmentBarVisible() const { return false; }
  virtual bool SegmentListPageVisible() const { return false; }
  // The main frame's selected segment becomes `segment` (0: none), which the segment bar's list
  // selects; the bar is refreshed and redrawn.
  virtual void SelectSegmentInBar(int32_t /*segment*/) {}
  // The main frame's selected segment becomes `segment`, the page list's row of that index selected.
  virtual void SelectSegmentInListPage(int32_t /*segment*/) {}
  // Refreshes the landmark list page when it is visible.
  virtual void RefreshLandmarkPage() {}
  virtual bool AddMuscleVisible() const { return false; }
  virtual void GiveMusclePoint(const std::string& /*name*/, const std::array<float, 3>& /*position*/) {}
};

// The installed followers (one that follows nothing when none is installed); null removes.
IPickFollowers& PickFollowers();
void SetPickFollowers(IPickFollowers* followers);

// The picked position of a pick and the name the Add Muscle dialog would take.
struct PickedPoint {
  std::array<float, 3> position{0, 0, 0};
  std::string name;
  bool forMuscle = false;  // the pick may go to the Add Muscle dialog
};

// The position of a newly selected target or landmark, by application mode: in event processing
// (1) the active file's target or LANDMARK signal at the frame; in the model builder (2) the
// model's calibrated target, or the landmark's standing-trial location; else the landmark's own
// location. (0, 0, 0) for anything else.
PickedPoint PickedPointOf(const PickOutcome& outcome, ISceneWorkspace& workspace, int32_t frame);

// Tells the followers what the pick changed (keepExisting kept an already picked segment).
void FollowPick(const PickOutcome& outcome, const PickedPoint& point, IPickFollowers& followers);

}  // namespace kw::view3d
