/*
 * Turns the outcome of a click pick into a position and name, then passes it to the windows that
 * follow the selection. PickedPointOf reads the data for the current application mode; FollowPick
 * takes its result and calls the followers according to the kind of pick. The followers are
 * reached through one shared pointer, which is not owned here, so an installed object must be
 * removed before it is destroyed.
 */
#include "view3d/scene/pick_followers.h"

#include "data/motionfile/motion_file.h"
#include "view3d/scene/scene_workspace.h"
#include "workspace/model_drawing.h"
#include "workspace/document/model_windows.h"

namespace kw::view3d {
namespace {

// Returning a reference to the function's static pointer lets the getter and the setter share it,
// and it is initialised on first use whatever the start-up order.
IPickFollowers*& InstalledFollowers() {
  static IPickFollowers* followers = nullptr;
  return followers;
}

constexpr int32_t kEventProcessingMode = 1;
constexpr int32_t kModelBuilderMode = 2;

}  // namespace

IPickFollowers& PickFollowers() {
  static IPickFollowers none;
  // Runs before the pointer is read, so followers installed during this call are already returned
  // by it.
  kw::document::MakeModelWindows();
  return InstalledFollowers() != nullptr ? *InstalledFollowers() : none;
}

void SetPickFollowers(IPickFollowers* followers) { InstalledFollowers() = followers; }

PickedPoint PickedPointOf(const PickOutcome& outcome, ISceneWorkspace& workspace, int32_t frame) {
  PickedPoint point;
  // Deselected or unchanged hits keep the default point, with forMuscle false.
  if (!outcome.added) return point;
  const int32_t mode = workspace.ApplicationMode();
  ZIdCapDataFile* active = workspace.ActiveFile();
  IDrawableLinkModel* model = workspace.ActiveModel();
  if (outcome.kind == PickKind::target) {
    const int32_t t = outcome.result;
    if (mode == kEventProcessingMode && active != nullptr) {
      for (int32_t c = 0; c < 3; ++c) point.position[static_cast<size_t>(c)] = active->GetTargetSample(t, frame, c, false);
      point.name = active->GetTargetName(t);
      point.forMuscle = true;
    } else if (mode == kModelBuilderMode && model != nullptr) {
      float xyzd[4];
      // If the model has no calibrated position, the point stays at the origin. Name and forMuscle
      // do not depend on this; they need the calibration file to be found.
      if (model->CalibratedTarget(t, xyzd)) point.position = {xyzd[0], xyzd[1], xyzd[2]};
      if (ZIdCapDataFile* calibration = workspace.FindFileByPath(model->CalibrationFilePath())) {
        point.name = calibration->GetTargetName(t);
        point.forMuscle = true;
      }
    }
  } else if (outcome.kind == PickKind::landmark && model != nullptr) {
    point.name = model->LandmarkName(outcome.result);
    float xyz[3];
    // The landmark's own location is the starting value. Event processing with an active file
    // overwrites it with the frame's sample, and the model builder does so if a static location is
    // found.
    if (model->LandmarkLocation(outcome.result, xyz)) point.position = {xyz[0], xyz[1], xyz[2]};
    if (mode == kEventProcessingMode && active != nullptr) {
      for (int32_t c = 0; c < 3; ++c)
        point.position[static_cast<size_t>(c)] = active->GetLandmarkSample(point.name, frame, c, false);
    } else if (mode == kModelBuilderMode && model->StaticLandmarkLocation(point.name, xyz)) {
      point.position = {xyz[0], xyz[1], xyz[2]};
    }
    point.forMuscle = mode == kEventProcessingMode || mode == kModelBuilderMode;
  }
  return point;
}

void FollowPick(const PickOutcome& outcome, const PickedPoint& point, IPickFollowers& followers) {
  switch (outcome.kind) {
    case PickKind::target:
      if (outcome.added && point.forMuscle && followers.AddMuscleVisible()) followers.GiveMusclePoint(point.name, point.position);
      break;
    case PickKind::segment:
      if (outcome.added) {
        // The bar comes first: when both windows are visible, only the bar is told.
        if (followers.SegmentBarVisible()) {
          followers.SelectSegmentInBar(outcome.result);
        } else if (followers.SegmentListPageVisible()) {
          followers.SelectSegmentInListPage(outcome.result);
        }
      } else if (outcome.removed && followers.SegmentBarVisible()) {
        followers.SelectSegmentInBar(0);
      }
      break;
    case PickKind::landmark:
      if (outcome.added && point.forMuscle && followers.AddMuscleVisible()) followers.GiveMusclePoint(point.name, point.position);
      // Runs for deselected landmarks too, since the list changes in both cases.
      followers.RefreshLandmarkPage();
      break;
    default: break;
  }
}

}  // namespace kw::view3d
