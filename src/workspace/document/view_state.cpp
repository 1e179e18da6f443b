/*
 * Holds the pointers to the 3D view's camera and state, and small operations that reset or adjust
 * them. Functions working through g_pView3dState leave the view alone while it is null.
 * SceneRebuildGuard marks the span of a scene rebuild for SceneRebuilding to report.
 */
#include "workspace/document/view_state.h"

#include <string>

#include "core/settings.h"
#include "force/laboratory_axes.h"
#include "force/laboratory_orientation.h"

CView3dCamera* g_pView3dCamera = nullptr;
CView3dState* g_pView3dState = nullptr;

void ResetCamera(CView3dCamera& camera) {
  camera.centre = {0.0f, 0.0f, 0.0f};
  camera.zoom = 2.0f;
  camera.pan = 0.0f;
  camera.tilt = 0.0f;
}

namespace kw::document {

bool ReadBannerShown() { return GetProfileIntStd("GUI_Properties", "ViewKestrovaBanner", 1) != 0; }

// Cycles none, first, second, none. If both are on, the first decides and only the second stays
// on.
void StepTargetLabels(std::array<bool, 2>& labels) {
  if (labels[0]) {
    labels = {false, true};
  } else if (labels[1]) {
    labels = {false, false};
  } else {
    labels = {true, false};
  }
}

void ScaleForceVectors(float factor) {
  if (g_pView3dState != nullptr) g_pView3dState->forceVectorLength *= factor;
}

void TakeDefaultLaboratoryAxes() {
  const CLaboratoryAxes& axes = kw::force::ReloadLaboratoryAxes();
  std::string error;
  const auto orientation = kw::force::OrientationFromAxes(axes.anteriorPosterior, axes.vertical, false, error);
  // If no orientation can be made from the axes, the view keeps its present one and the error text
  // is dropped.
  if (g_pView3dState != nullptr && orientation) g_pView3dState->laboratoryOrientation = orientation->matrix;
}

void ResetViewCamera(CView3dState& view) {
  CView3dCamera& camera = view.camera;
  ResetCamera(camera);
  camera.orientation.clear();
  camera.rebuildOrientation = true;
  // Comes last so that the projection is set up from the reset camera.
  if (view.setupProjection) view.setupProjection(camera, false);
}

namespace {
int g_sceneRebuilds = 0;
}  // namespace

// A counter rather than a flag, so an inner guard ending does not end the outer one.
SceneRebuildGuard::SceneRebuildGuard() { ++g_sceneRebuilds; }
SceneRebuildGuard::~SceneRebuildGuard() { --g_sceneRebuilds; }
bool SceneRebuilding() { return g_sceneRebuilds > 0; }

}  // namespace kw::document
