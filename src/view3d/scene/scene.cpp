/*
 * Draws a frame of the 3D scene into a draw sink, choosing the content by scene mode, view options
 * and what the workspace holds. Render is the way in: it applies a requested mode and a changed
 * orientation, moves the simulation on, sets the matrices and then hands over to
 * DrawEmptyWorkspace or DrawWorkspaceContent, which branches by mode. The drawing methods share
 * currentFrame, the camera and the options. DrawSynchronizedFiles borrows currentFrame and
 * drawingFile_ for each further file, so its clean-up must run before anything else reads them.
 */
#include "view3d/scene/scene.h"

#include <algorithm>
#include <cmath>

#include "core/scoped_value.h"
#include "data/motionfile/force_drawing.h"
#include "data/motionfile/motion_file.h"
#include "data/motionfile/target_drawing.h"
#include "data/signal_types.h"
#include "force/laboratory_axes.h"
#include "geometry/graphics_model.h"
#include "view3d/scene/force_primitives.h"
#include "view3d/scene/scene_workspace.h"
#include "workspace/document/brevant_doc.h"
#include "workspace/model_drawing.h"

namespace kw::view3d {

namespace {

using kw::data::kMissing;
// In this application mode DrawAnimation draws the forces at frame 0 and leaves out the custom
// forces.
constexpr int32_t kTesterMode = 8;

// Scales the vector to length 1 in place. One no longer than 1e-12 is left as it is, which avoids
// dividing by zero.
void Normalised(float v[3]) {
  const float n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (n > 1e-12f)
    for (int i = 0; i < 3; ++i) v[i] /= n;
}

}  // namespace

// Builds a row-major 3 by 3 matrix whose columns are the cross product of the two axes, the
// anterior-posterior axis and the vertical axis. With the anterior-posterior axis at (0, 1, 0) and
// the vertical at (0, 0, 1), the cross product is (1, 0, 0) and the result is the identity.
void LaboratoryRotationOfTheLaboratoryAxes(float rotation[9]) {
  const CLaboratoryAxes& axes = kw::force::LaboratoryAxes();
  float ap[3] = {axes.anteriorPosterior[0], axes.anteriorPosterior[1], axes.anteriorPosterior[2]};
  float up[3] = {axes.vertical[0], axes.vertical[1], axes.vertical[2]};
  Normalised(ap);
  Normalised(up);
  float ml[3] = {ap[1] * up[2] - ap[2] * up[1], ap[2] * up[0] - ap[0] * up[2], ap[0] * up[1] - ap[1] * up[0]};
  Normalised(ml);
  for (int r = 0; r < 3; ++r) {
    rotation[r * 3 + 0] = ml[r];
    rotation[r * 3 + 1] = ap[r];
    rotation[r * 3 + 2] = up[r];
  }
}

// Takes the upper left 3 by 3 block of a 4 by 4 matrix stored in rows of four: row 1, column 2
// moves from index 6 to index 5. The fourth row and column are not used.
void LaboratoryRotationFromMatrix(const std::array<float, 16>& matrix, float rotation[9]) {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) rotation[r * 3 + c] = matrix[static_cast<size_t>(r * 4 + c)];
}

Scene::Scene(CView3dState& state, ISceneWorkspace& workspace)
    : sizes(DrawingSizes::Load()), camera(state.camera), state_(state), workspace_(workspace),
      laboratoryOrientation_(state.laboratoryOrientation) {
  // A last value below the first marks a range that holds no names.
  for (auto& range : pickRanges_) range = {0, -1};
  // The scene starts in the laboratory's axes, and the view state holds them, so that only a new
  // orientation turns it.
  float lab[9];
  LaboratoryRotationOfTheLaboratoryAxes(lab);
  camera.SetOrientation(lab);
  for (size_t r = 0; r < 3; ++r)
    for (size_t c = 0; c < 3; ++c) state.laboratoryOrientation[4 * r + c] = lab[3 * r + c];
  // Taken after the state was filled in, so that the comparison in Render finds no difference
  // until someone changes the state.
  laboratoryOrientation_ = state.laboratoryOrientation;
  camera.mouseSensitivity = ReadMouseSensitivity();
  // Stored once the orientation is set, so that these slots already hold the starting camera when
  // SetSceneMode first restores one of them.
  for (int32_t slot : {0, 1, 2}) camera.StoreSlot(slot);
}

Scene::~Scene() = default;

// The application's options win whenever they exist. Otherwise the scene makes its own on first
// use and keeps them, so the returned reference always has an object behind it.
CViewOptions& Scene::Options() {
  if (g_pViewOptions != nullptr) return *g_pViewOptions;
  if (!ownOptions_) ownOptions_ = std::make_unique<CViewOptions>();
  return *ownOptions_;
}

float Scene::ForceVectorScale() const { return sizes.Get(DrawingSizes::kForceCylinderLength) * state_.forceVectorLength; }

void Scene::SetBannerImage(int32_t width, int32_t height, std::vector<uint8_t> rgba) {
  // An image with no area or with fewer than four bytes per pixel is refused, and the previous
  // banner stays. A 10 by 4 image needs at least 160 bytes.
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) return;
  bannerWidth_ = width;
  bannerHeight_ = height;
  banner_ = std::move(rgba);
  // Clearing both makes DrawBanner create a texture from the new pixels on its next call.
  bannerTexture_ = 0;
  bannerTried_ = false;
}

// Switches the mode and gives each mode its own camera. The camera must be stored while sceneMode_
// still names the old mode, or the new mode's slot would be overwritten. The sceneModeSet hook
// comes last, when mode, selections and camera are all in place.
void Scene::SetSceneMode(int32_t mode) {
  // A direct call overrides a request that was still waiting for the next frame.
  requestedMode_ = -1;
  camera.StoreSlot(sceneMode_);
  sceneMode_ = mode;
  ClearSelections();
  if (hooks.showSliderPane) hooks.showSliderPane(mode == kSceneAnimation || mode == kSceneAxes || mode == kSceneSimulation);
  camera.RestoreSlot(mode);
  if (hooks.sceneModeSet) hooks.sceneModeSet(mode);
}

void Scene::ClearSelections() {
  selectedTargets.clear();
  selectedSegments.clear();
  highlightedMuscles.clear();
  selectedLandmarks.clear();
}

// The point names make up pick range 1; the next free name is not needed here.
void Scene::SetPointNameRange(uint32_t first, uint32_t last, uint32_t /*next*/) {
  SetPickRange(1, static_cast<int32_t>(first), static_cast<int32_t>(last));
}

float Scene::BackgroundRed() const {
  // Being const, this cannot create options as Options does, so it falls back to 0 when there are
  // none yet.
  const CViewOptions* options = g_pViewOptions != nullptr ? g_pViewOptions : ownOptions_.get();
  return options != nullptr ? options->BackgroundColor()[0] : 0.0f;
}

void Scene::SetPickRange(int32_t range, int32_t first, int32_t last) {
  // Ranges are numbered from 1 to 6 and stored from index 0; any other number is ignored.
  if (range < 1 || range > 6) return;
  pickRanges_[static_cast<size_t>(range - 1)] = {first, last};
}

void Scene::GetPickRange(int32_t range, int32_t& first, int32_t& last) const {
  if (range < 1 || range > 6) {
    // An unknown range reads as an empty one, so a caller's test of first against last needs no
    // special case.
    first = 0, last = -1;
    return;
  }
  first = pickRanges_[static_cast<size_t>(range - 1)][0];
  last = pickRanges_[static_cast<size_t>(range - 1)][1];
}

// ---------------------------------------------------------------------------------------------
// The frame

void Scene::Render(IDrawSink& sink, RenderMode mode, int32_t width, int32_t height) {
  // A Render call made while a frame is being drawn, for instance from a hook that SetSceneMode
  // runs, returns without drawing.
  if (busy_) return;
  // Given back however the frame ends: a frame that stops midway leaves the next one drawn.
  const kw::core::ScopedValue drawing(busy_, true);
  CViewOptions& options = Options();
  const auto& background = options.BackgroundColor();
  // Cleared ahead of the early returns below, so that a frame which draws nothing more still shows
  // the background.
  sink.Clear(background[0], background[1], background[2]);
  // A negative value means that no mode is requested. The change waits for this point so that a
  // whole frame is drawn in one mode.
  if (requestedMode_ >= 0) {
    SetSceneMode(requestedMode_);
    requestedMode_ = -1;
  }
  // A new laboratory orientation of the view state (the laboratory command or the orientation
  // dialog) turns the scene; a model's own axes still apply where the model is drawn.
  if (state_.laboratoryOrientation != laboratoryOrientation_) {
    // Remembered here so that the same orientation is not applied again on the next frame.
    laboratoryOrientation_ = state_.laboratoryOrientation;
    float lab[9];
    LaboratoryRotationFromMatrix(laboratoryOrientation_, lab);
    camera.SetOrientation(lab);
  }
  // The simulation scene mode moves the active simulation on by its step, once a drawn frame.
  if (sceneMode_ == kSceneSimulation && mode == RenderMode::Normal) {
    if (SimulationFrames* simulation = workspace_.ActiveSimulation()) {
      StepSimulationFrame(simulation->first, simulation->count, simulationLoop, simulationBiDirectional,
                          simulation->current, simulation->step);
    }
  }
  ZIdCapDataFile* active = workspace_.ActiveFile();
  IDrawableLinkModel* model = workspace_.ActiveModel();
  if (sceneMode_ <= kSceneBuilding) {
    if (active != nullptr) {
      // The model named by the active file's calibration takes precedence; when the workspace has
      // none of that name, the active model stays.
      if (IDrawableLinkModel* calibrated = workspace_.ModelNamed(active->GetCalibrationFileName())) model = calibrated;
    }
    if (model != nullptr && !workspace_.SceneReady()) {
      // The first frame after a model appears only clears; the next tick draws.
      workspace_.SetSceneReady();
      return;
    }
  } else if (sceneMode_ == kSceneWalker && !workspace_.SceneReady()) {
    workspace_.SetSceneReady();
    return;
  }

  Mat4 projection, modelview;
  // The two flat views take no centring and no segment tracking, so a centring request stays set
  // until a frame with perspective is drawn.
  if (sceneMode_ == kSceneFrontal || sceneMode_ == kSceneSagittal) {
    camera.Ortho(width, height, sceneMode_ == kSceneFrontal ? -90.0f : 0.0f, projection, modelview);
  } else {
    // The request holds for one frame and goes before tracking, which takes over again on the
    // next.
    if (options.centreOnCentreOfMassRequest) {
      CenterCameraOnCenterOfMass(camera, workspace_, sceneMode_, currentFrame, segmentChoice);
      options.centreOnCentreOfMassRequest = false;
    } else if (state_.camera.trackSegment) {
      cameraStore.RestoreSavedCamera(camera, workspace_, segmentChoice, currentFrame);
    }
    camera.Perspective(width, height, projection, modelview);
  }
  sink.SetProjection(projection.data());
  sink.LoadMatrix(modelview.data());
  sink.SetLighting(true);
  if (mode == RenderMode::Normal) DrawBanner(sink, width, height);
  // Loaded a second time because DrawBanner replaces the modelview with the identity.
  sink.LoadMatrix(modelview.data());

  // The live scene draws the stream whatever the workspace holds.
  const bool ready = !workspace_.Rebuilding() && (sceneMode_ == kSceneRealTime || workspace_.SceneReady());
  // While the workspace is rebuilding, none of its files or models are drawn, only the axes and
  // spheres if the option asks for them.
  if (!ready) {
    DrawEmptyWorkspace(sink);
  } else {
    DrawWorkspaceContent(sink, mode, model, active);
  }
}

void Scene::DrawEmptyWorkspace(IDrawSink& sink) {
  if (!Options().Get(VIEW_OPTION_LAB_AXES)) return;
  DrawLabeledAxes(sink, 0.8f);
  DrawOriginSpheres(sink);
}

void Scene::DrawModelFloor(IDrawSink& sink, RenderMode mode, IDrawableLinkModel* model) {
  // Selection passes leave the floor out, so it can neither be picked nor add anything to the
  // names found.
  if (!Options().Get(VIEW_OPTION_LAB) || mode != RenderMode::Normal) return;
  DrawnSegment laboratory;
  // Segment 0 stands for the laboratory. Its own geometry serves as the floor when it has one,
  // except in the simulation mode; in the other cases the plain floor below is drawn.
  if (model != nullptr && sceneMode_ != kSceneSimulation && model->GetSegment(0, laboratory) &&
      laboratory.geometry != nullptr) {
    GraphicsModel& g = *laboratory.geometry;
    // Placed 0.01 below the origin, the same height that DrawLaboratoryFloor uses, which keeps it
    // clear of anything drawn at height 0.
    g.SetPoseTranslation(0, 0, -0.01f);
    g.longAxis = laboratory.longitudinalAxis;
    g.Draw(sink);
    return;
  }
  DrawLaboratoryFloor(sink);
}

void Scene::DrawWorkspaceContent(IDrawSink& sink, RenderMode mode, IDrawableLinkModel* model, ZIdCapDataFile* file) {
  const CViewOptions& options = Options();
  if (camera.Panning()) {
    // The point about which the scene turns.
    const float h = 5.0f / state_.camera.zoom;
    // The centre is stored negated, so the point lies at minus its coordinates. At a zoom of 2 the
    // arms reach 2.5 to either side.
    const auto& c = state_.camera.centre;
    sink.SetLighting(false);
    sink.SetLineWidth(1);
    sink.SetColor(1.0f, 1.0f, 0.7f);
    sink.Begin(DrawPrimitive::Lines);
    for (int axis = 0; axis < 3; ++axis) {
      // Both ends start at the point itself and only the coordinate of the current axis is moved,
      // which gives three lines that cross there.
      float a[3] = {-c[0], -c[1], -c[2]}, b[3] = {-c[0], -c[1], -c[2]};
      a[axis] -= h;
      b[axis] += h;
      sink.Vertex(a[0], a[1], a[2]);
      sink.Vertex(b[0], b[1], b[2]);
    }
    sink.End();
    sink.SetLighting(true);
  }
  if (sceneMode_ == kSceneSimulation) {
    // The geometry of the file's pose at the active simulation's frame (at the view's frame
    // without one), then nothing else.
    const SimulationFrames* simulation = workspace_.ActiveSimulation();
    const int32_t frame = simulation != nullptr ? simulation->current : currentFrame;
    if (model != nullptr && file != nullptr) {
      // Starts at 1 because segment 0 is the laboratory, which belongs to DrawModelFloor.
      for (int32_t i = 1; i < model->SegmentListSize(); ++i) {
        DrawnSegment s;
        if (!model->GetSegment(i, s) || s.geometry == nullptr) continue;
        // A segment with no residual in this frame has no pose to draw, so it is left out of this
        // frame only.
        if (file->GetSegmentResidual(frame, i) == kMissing) continue;
        const float* r = file->GetSegmentRotation(frame, i);
        const float* p = file->GetSegmentPosition(frame, i);
        if (r == nullptr || p == nullptr) continue;
        // The pose is written into the geometry object itself, so translation, rotation and scale
        // must all be set before Draw.
        s.geometry->SetPoseTranslation(p[0], p[1], p[2]);
        s.geometry->SetPoseRotation(r);
        // The same factor on every axis stretches the shape to the segment's length and keeps its
        // proportions.
        for (float& k : s.geometry->segmentScale) k = s.length;
        s.geometry->Draw(sink);
      }
    }
    DrawModelFloor(sink, mode, nullptr);
    return;
  }
  // With the panels shown, the real-time scene takes over completely: no floor and no model
  // geometry are drawn here first.
  if (sceneMode_ == kSceneRealTime && RealTimePanelsShown()) {
    DrawRealTimeScene(sink, mode, model);
    return;
  }
  if (model != nullptr) {
    float lab[9];
    model->LaboratoryRotation(lab);
    // Set before the floor is drawn, because DrawLaboratoryFloor reads the camera's orientation.
    camera.SetOrientation(lab);
    DrawModelFloor(sink, mode, model);
    if (sceneMode_ != kSceneRealTime)
      DrawSegmentGeometry(sink, model, mode, options.Get(VIEW_OPTION_SEGMENT_TRAIL), options.Get(VIEW_OPTION_TRAIL_ALL_FRAMES),
                          options.TrailFramesAhead(), options.TrailFramesBehind(), true, 0xFFFFFF);
  } else {
    DrawModelFloor(sink, mode, nullptr);
  }
  switch (sceneMode_) {
    case kSceneAnimation:
      // Without a file there are no frames to draw, so the animation falls back to the picture of
      // an empty workspace.
      if (file == nullptr) {
        DrawEmptyWorkspace(sink);
      } else {
        DrawAnimation(sink, mode, model, file);
      }
      // The synchronised files appear in normal frames only, so they cannot be picked.
      if (mode == RenderMode::Normal) DrawSynchronizedFiles(sink);
      break;
    case kSceneAxes:
      DrawLabeledAxes(sink, 0.3f);
      break;
    case kSceneWalker:
      DrawLabeledAxes(sink, 0.5f);
      break;
    case kSceneRealTime:
      DrawRealTimeScene(sink, mode, model);
      break;
    // Any mode without a case of its own ends up here, the frontal and sagittal views among them.
    default:
      DrawBuildingView(sink, mode, model);
      break;
  }
}

void Scene::DrawAnimation(IDrawSink& sink, RenderMode mode, IDrawableLinkModel* model, ZIdCapDataFile* file) {
  const CViewOptions& options = Options();
  const bool tester = workspace_.ApplicationMode() == kTesterMode;
  // Used for the platforms, the device forces and the force structures. The centre of pressure
  // markers, targets and model parts keep following currentFrame.
  const int32_t forceFrame = tester ? 0 : currentFrame;
  const int dark = options.IsDarkBackground() ? 1 : 0;
  ForcePrimitives forces(sink);
  const ForceViewOptions forceOptions{options.Get(VIEW_OPTION_GRF), options.Get(VIEW_OPTION_FORCE_STRUCTURE_VECTOR)};
  const float scale = ForceVectorScale();
  const float width = sizes.Get(DrawingSizes::kForceCylinderWidth);
  const float cone = sizes.Get(DrawingSizes::kForceConeFraction);
  if (options.Get(VIEW_OPTION_LAB_AXES)) DrawLabelledAxes(sink, state_.camera.zoom);
  // The butterfly and the centre of pressure markers depend on the platform option as well as
  // their own, so hiding the platforms hides all three.
  if (options.Get(VIEW_OPTION_FORCE_PLATFORMS)) {
    DrawForcePlatforms(*file, forces, forceOptions, forceFrame, scale, width, cone, dark);
    if (options.Get(VIEW_OPTION_GRF_BUTTERFLY)) DrawForceButterfly(*file, forces, scale);
    if (options.Get(VIEW_OPTION_GRF_COP)) DrawCopMarkers(sink, currentFrame);
  }
  if (options.Get(VIEW_OPTION_CUSTOM_FORCES) && !tester) DrawCustomForces(*file, forces, currentFrame, scale, width, cone);
  DrawQuorvinDeviceForces(*file, forces, forceFrame, scale, width, cone);
  if (options.Get(VIEW_OPTION_FORCE_STRUCTURE_VECTOR))
    DrawForceStructures(*file, forces, forceOptions, forceFrame, scale, width, cone, dark);
  if (options.Get(VIEW_OPTION_TARGETS)) {
    // Targets, centre of mass and landmarks each have their own trail switch, but they share the
    // all-frames option and the numbers of frames ahead and behind.
    const TrailOptions trail{options.Get(VIEW_OPTION_TARGET_TRAIL), options.Get(VIEW_OPTION_TRAIL_ALL_FRAMES),
                             options.TrailFramesAhead(), options.TrailFramesBehind()};
    file->DrawTargets(sink, *this, mode, currentFrame, state_.targetLabels[0], state_.targetLabels[1],
                      sizes.Get(DrawingSizes::kTarget), trail, options.Get(VIEW_OPTION_TARGET_RESIDUAL_COLORMAP));
  }
  // The centre of mass, landmarks and muscles need a model, while the segment shapes and lines
  // further down are drawn with or without one.
  if (model != nullptr) {
    if (options.Get(VIEW_OPTION_MODEL_COM)) {
      const TrailOptions trail{options.Get(VIEW_OPTION_COM_TRAIL), options.Get(VIEW_OPTION_TRAIL_ALL_FRAMES),
                               options.TrailFramesAhead(), options.TrailFramesBehind()};
      file->DrawCenterOfMass(sink, currentFrame, sizes.Get(DrawingSizes::kTarget), state_.targetLabels[0], trail);
    }
    if (options.Get(VIEW_OPTION_LANDMARKS)) {
      const TrailOptions trail{options.Get(VIEW_OPTION_LANDMARK_TRAIL), options.Get(VIEW_OPTION_TRAIL_ALL_FRAMES),
                               options.TrailFramesAhead(), options.TrailFramesBehind()};
      model->DrawLandmarksForFile(sink, *this, *file, currentFrame, trail, state_.targetLabels[0],
                                  sizes.Get(DrawingSizes::kLandmark));
    }
    if (options.Get(VIEW_OPTION_MUSCLES)) DrawMuscles(sink, model);
  }
  DrawSegmentShapes(sink, model);
  DrawSegmentLines(sink, model);
  if (model != nullptr) {
    DrawGolfClub(sink, model);
    DrawGolfBall(sink, model);
  }
}

void Scene::DrawBuildingView(IDrawSink& sink, RenderMode mode, IDrawableLinkModel* model) {
  const CViewOptions& options = Options();
  // The forces here come from the model's calibration file and not from the active file. It is
  // null when there is no model or the workspace does not hold that file.
  ZIdCapDataFile* staticFile = model != nullptr ? workspace_.FindFileByPath(model->CalibrationFilePath()) : nullptr;
  const int dark = options.IsDarkBackground() ? 1 : 0;
  if (mode == RenderMode::Normal && staticFile != nullptr) {
    ForcePrimitives forces(sink);
    // Both switches are off and the frame is 0, whatever the view options say about force vectors.
    const ForceViewOptions forceOptions{false, false};
    if (options.Get(VIEW_OPTION_FORCE_PLATFORMS))
      DrawForcePlatforms(*staticFile, forces, forceOptions, 0, ForceVectorScale(), sizes.Get(DrawingSizes::kForceCylinderWidth),
                         sizes.Get(DrawingSizes::kForceConeFraction), dark);
    if (options.Get(VIEW_OPTION_FORCE_STRUCTURE_VECTOR))
      DrawForceStructures(*staticFile, forces, forceOptions, 0, ForceVectorScale(),
                          sizes.Get(DrawingSizes::kForceCylinderWidth), sizes.Get(DrawingSizes::kForceConeFraction), dark);
  }
  if (model == nullptr) return;
  // Gathers the options and sizes, so that the model draws itself without reading the view's
  // settings.
  ModelDrawRequest request;
  request.joints = options.Get(VIEW_OPTION_JOINTS);
  request.landmarks = options.Get(VIEW_OPTION_LANDMARKS);
  request.muscles = options.Get(VIEW_OPTION_MUSCLES);
  request.musclesAsLines = options.Get(VIEW_OPTION_MUSCLES_AS_LINES);
  request.mode = mode;
  request.jointSize = sizes.Get(DrawingSizes::kJoint);
  request.labels = state_.targetLabels[0];
  request.targetSize = sizes.Get(DrawingSizes::kTarget);
  request.axesAtCentreOfMass = options.Get(VIEW_OPTION_SCS_AXES_AT_COM);
  model->Draw(sink, *this, request);
  // What follows is drawn only for a model with a static calibration; the model itself has been
  // drawn by then.
  if (!model->HasStaticCalibration()) return;
  if (options.Get(VIEW_OPTION_MODEL_COM) && staticFile != nullptr)
    staticFile->DrawCenterOfMass(sink, currentFrame, sizes.Get(DrawingSizes::kTarget), false, TrailOptions{});
  DrawCalibrationTargets(sink, model, mode, state_.targetLabels[0], state_.targetLabels[1], sizes.Get(DrawingSizes::kTarget));
  DrawSegmentShapes(sink, model);
  DrawSegmentLines(sink, model);
}

void Scene::DrawSynchronizedFiles(IDrawSink& sink) {
  if (synchronizedFiles.empty()) return;
  ZIdCapDataFile* active = workspace_.ActiveFile();
  // Kept because currentFrame is overwritten for each file, and each file's frame is worked out
  // from the frame shown.
  const int32_t shown = currentFrame;
  bool drew = false;
  for (const SynchronizedFile& entry : synchronizedFiles) {
    ZIdCapDataFile* file = workspace_.FindFileByName(entry.name);
    if (file == nullptr) continue;
    drew = true;
    drawingFile_ = file;
    sink.PushMatrix();
    sink.Translate(entry.offset[0], entry.offset[1], entry.offset[2]);
    // The start frame is the one shown beside frame 1: with a start of 21, frame 1 shows 21 and
    // frame 10 shows 30.
    currentFrame = entry.startFrame + shown - 1;
    {
      // The flag is up only while this one file draws and falls again at the end of the block,
      // even if the drawing throws.
      const kw::core::ScopedValue synchronized(drawingSynchronizedFile_, true);
      DrawFileScene(sink, entry.colour);
    }
    sink.PopMatrix();
  }
  drawingFile_ = nullptr;
  // If no listed file was found, the frame and the active file were never touched and need no
  // putting back.
  if (drew) {
    currentFrame = shown;
    workspace_.SetActiveFile(active);
  }
}

void Scene::DrawFileScene(IDrawSink& sink, uint32_t colour) {
  ZIdCapDataFile* file = drawingFile_;
  // A file whose frames have run out, or have not begun, is skipped. This is the check that allows
  // DrawSynchronizedFiles to pass any frame number.
  if (file == nullptr || currentFrame < 1 || currentFrame > file->m_FrameCount || !workspace_.SceneReady()) return;
  const CViewOptions& options = Options();
  IDrawableLinkModel* model = workspace_.ModelNamed(file->GetModelName());
  if (model != nullptr) {
    float lab[9];
    model->LaboratoryRotation(lab);
    // Each file's model brings its own laboratory axes, so the orientation is set again for every
    // file that has a model.
    camera.SetOrientation(lab);
    DrawSegmentGeometry(sink, model, RenderMode::Normal, options.Get(VIEW_OPTION_SEGMENT_TRAIL),
                        options.Get(VIEW_OPTION_TRAIL_ALL_FRAMES), options.TrailFramesAhead(), options.TrailFramesBehind(),
                        false, colour);
  }
  const int dark = options.IsDarkBackground() ? 1 : 0;
  const float scale = ForceVectorScale();
  const float width = sizes.Get(DrawingSizes::kForceCylinderWidth);
  const float cone = sizes.Get(DrawingSizes::kForceConeFraction);
  ForcePrimitives forces(sink);
  const ForceViewOptions forceOptions{options.Get(VIEW_OPTION_GRF), options.Get(VIEW_OPTION_FORCE_STRUCTURE_VECTOR)};
  if (options.Get(VIEW_OPTION_LAB_AXES)) DrawLabelledAxes(sink, state_.camera.zoom);
  if (options.Get(VIEW_OPTION_FORCE_PLATFORMS)) {
    // With the ground reaction force option off, the platforms are drawn at frame 0 and not at the
    // file's frame.
    DrawForcePlatforms(*file, forces, forceOptions, options.Get(VIEW_OPTION_GRF) ? currentFrame : 0, scale, width, cone, dark);
    if (options.Get(VIEW_OPTION_CUSTOM_FORCES)) DrawCustomForces(*file, forces, currentFrame, scale, width, cone);
    if (options.Get(VIEW_OPTION_GRF_BUTTERFLY)) DrawForceButterfly(*file, forces, scale);
    if (options.Get(VIEW_OPTION_GRF_COP)) DrawCopMarkers(sink, currentFrame);
  }
  if (options.Get(VIEW_OPTION_FORCE_STRUCTURE_VECTOR))
    DrawForceStructures(*file, forces, forceOptions, currentFrame, scale, width, cone, dark);
  if (options.Get(VIEW_OPTION_TARGETS)) {
    const TrailOptions trail{options.Get(VIEW_OPTION_TARGET_TRAIL), options.Get(VIEW_OPTION_TRAIL_ALL_FRAMES),
                             options.TrailFramesAhead(), options.TrailFramesBehind()};
    file->DrawTargets(sink, *this, RenderMode::Normal, currentFrame, state_.targetLabels[0], state_.targetLabels[1],
                      sizes.Get(DrawingSizes::kTarget), trail, options.Get(VIEW_OPTION_TARGET_RESIDUAL_COLORMAP));
  }
  if (options.Get(VIEW_OPTION_MODEL_COM)) {
    const TrailOptions trail{options.Get(VIEW_OPTION_COM_TRAIL), options.Get(VIEW_OPTION_TRAIL_ALL_FRAMES),
                             options.TrailFramesAhead(), options.TrailFramesBehind()};
    file->DrawCenterOfMass(sink, currentFrame, sizes.Get(DrawingSizes::kTarget), false, trail);
  }
  if (model != nullptr) {
    // Drawn without trails or labels, whatever the options and the state say, unlike the active
    // file's landmarks.
    if (options.Get(VIEW_OPTION_LANDMARKS))
      model->DrawLandmarksForFile(sink, *this, *file, currentFrame, TrailOptions{}, false, sizes.Get(DrawingSizes::kLandmark));
    if (options.Get(VIEW_OPTION_MUSCLES)) DrawMuscles(sink, model);
  }
  DrawSegmentShapes(sink, model);
  DrawSegmentLines(sink, model);
}

// ---------------------------------------------------------------------------------------------
// Fixed pictures

void Scene::DrawBanner(IDrawSink& sink, int32_t width, int32_t height) {
  if (banner_.empty() || !state_.bannerShown) return;
  // bannerTried_ limits this to one attempt per image, so that a sink which cannot make the
  // texture is not asked again on every frame.
  if (bannerTexture_ == 0 && !bannerTried_) {
    bannerTried_ = true;
    bannerTexture_ = sink.CreateTexture(bannerWidth_, bannerHeight_, banner_.data());
  }
  if (bannerTexture_ == 0) return;
  const float zoom = state_.camera.zoom;
  // The corners shrink as the zoom grows: at a zoom of 2 the banner runs from -2.35 to 2.65 across
  // and from 1.11 to 1.35 upwards.
  float x0 = -4.7f / zoom, x1 = 5.3f / zoom, y0 = 2.22f / zoom;
  const float y1 = 2.7f / zoom;
  // In a window taller than wide the banner shrinks with the width and keeps its shape and its top
  // edge. At 600 by 800 and a zoom of 1, the factor is 0.75, the width falls from 10 to 7.5 and
  // the height from 0.48 to 0.36.
  if (height > width && height > 0) {
    const float r = static_cast<float>(width) / static_cast<float>(height);
    x0 *= r;
    x1 *= r;
    y0 = (2.7f - 0.48f * r) / zoom;
  }
  // The corners are given without the camera's turn and position, so the banner stays put while
  // the scene moves.
  sink.LoadIdentity();
  sink.SetBackFaceCulling(true);
  sink.SetCulledFace(CulledFace::Back);
  sink.SetLighting(false);
  sink.SetDepthTest(true);
  sink.SetTexture(bannerTexture_);
  sink.Begin(DrawPrimitive::Quads);
  sink.TexCoord(0, 0);
  sink.Vertex(x0, y0, 0);
  sink.TexCoord(1, 0);
  sink.Vertex(x1, y0, 0);
  sink.TexCoord(1, 1);
  sink.Vertex(x1, y1, 0);
  sink.TexCoord(0, 1);
  sink.Vertex(x0, y1, 0);
  sink.End();
  // Unbound again, so that the shapes drawn after the banner are not textured with it.
  sink.SetTexture(0);
  sink.SetLighting(true);
}

void Scene::DrawLaboratoryFloor(IDrawSink& sink) {
  sink.SetLighting(false);
  // Without culling the floor can also be seen from below.
  sink.SetBackFaceCulling(false);
  sink.PushMatrix();
  // Turned with the camera's orientation between the push and the pop, so that nothing drawn
  // afterwards inherits it.
  sink.MultMatrix(camera.TransposedOrientation().data());
  sink.SetColor(0.0f, 0.4f, 0.3f);
  sink.Begin(DrawPrimitive::Quads);
  sink.Vertex(3, 3, -0.01f);
  sink.Vertex(-2, 3, -0.01f);
  sink.Vertex(-2, -2, -0.01f);
  sink.Vertex(3, -2, -0.01f);
  sink.End();
  // The grid lies at the same height as the surface just drawn, so with the depth test on the two
  // would compete for the same pixels.
  sink.SetDepthTest(false);
  sink.SetLineWidth(1);
  sink.Begin(DrawPrimitive::LineStrip);
  // One line strip carries the whole grid. Each line is drawn there and back, so that the strip
  // moves on to the next line along the floor's edge and never cuts across it.
  auto grid = [&](float step, int lines, float r, float g, float b) {
    sink.SetColor(r, g, b);
    for (int i = 0; i < lines; ++i) {
      const float v = -2.0f + step * static_cast<float>(i);
      sink.Vertex(v, -2, -0.01f);
      sink.Vertex(v, 3, -0.01f);
      sink.Vertex(v, -2, -0.01f);
    }
    for (int i = 0; i < lines; ++i) {
      const float v = -2.0f + step * static_cast<float>(i);
      sink.Vertex(-2, v, -0.01f);
      sink.Vertex(3, v, -0.01f);
      sink.Vertex(-2, v, -0.01f);
    }
  };
  // Both grids span -2 to 3: 25 steps of 0.2 and 5 steps of 1. The coarse one comes second so that
  // its colour covers the fine lines it coincides with.
  grid(0.2f, 26, 0.25f, 0.45f, 0.5f);
  grid(1.0f, 6, 0.5f, 0.5f, 0.7f);
  sink.End();
  sink.PopMatrix();
  // Lighting, culling and the depth test are switched back on for the drawing that follows.
  sink.SetLighting(true);
  sink.SetBackFaceCulling(true);
  sink.SetDepthTest(true);
}

// Draws the axes in red, green and blue with length a, each with its letter beyond the tip. Every
// two vertices make one separate line. At a length of 0.8 the letters lie between 0.9 and 1.1.
void Scene::DrawLabeledAxes(IDrawSink& sink, float a) {
  sink.SetLighting(false);
  sink.SetDepthTest(true);
  sink.SetLineWidth(2);
  sink.Begin(DrawPrimitive::Lines);
  sink.SetColor(1, 0, 0);
  sink.Vertex(0, 0, 0);
  sink.Vertex(a, 0, 0);
  // X across the x axis, 0.1 to 0.3 beyond the tip and 0.1 either side.
  sink.Vertex(a + 0.1f, -0.1f, 0);
  sink.Vertex(a + 0.3f, 0.1f, 0);
  sink.Vertex(a + 0.1f, 0.1f, 0);
  sink.Vertex(a + 0.3f, -0.1f, 0);
  sink.SetColor(0, 1, 0);
  sink.Vertex(0, 0, 0);
  sink.Vertex(0, a, 0);
  // The Y has two arms that meet 0.2 beyond the tip and a stem running down to 0.1.
  sink.Vertex(-0.1f, a + 0.3f, 0);
  sink.Vertex(0, a + 0.2f, 0);
  sink.Vertex(0.1f, a + 0.3f, 0);
  sink.Vertex(0, a + 0.2f, 0);
  sink.Vertex(0, a + 0.2f, 0);
  sink.Vertex(0, a + 0.1f, 0);
  sink.SetColor(0, 0, 1);
  sink.Vertex(0, 0, 0);
  sink.Vertex(0, 0, a);
  // The Z stands in the plane of the x and z axes: top bar, diagonal, bottom bar.
  sink.Vertex(-0.1f, 0, a + 0.3f);
  sink.Vertex(0.1f, 0, a + 0.3f);
  sink.Vertex(0.1f, 0, a + 0.3f);
  sink.Vertex(-0.1f, 0, a + 0.1f);
  sink.Vertex(-0.1f, 0, a + 0.1f);
  sink.Vertex(0.1f, 0, a + 0.1f);
  sink.End();
  sink.SetLineWidth(1);
}

void Scene::DrawOriginSpheres(IDrawSink& sink) {
  // The material shows only under lighting, which DrawLabeledAxes has switched off just before in
  // an empty workspace.
  sink.SetLighting(true);
  sink.SetSmoothShading(true);
  sink.SetBackFaceCulling(true);
  sink.SetCulledFace(CulledFace::Back);
  sink.SetMaterial(MaterialOf({0.3f, 0, 0, 1}, {1, 0, 0, 1}, {1, 0, 1, 1}, 100));
  const float centres[3][3] = {{0, 0, 0}, {0, 2, 0}, {0, 0, 2}};
  for (const auto& c : centres) {
    // Each sphere gets its own push and pop, so that the offsets count from the origin and do not
    // add up.
    sink.PushMatrix();
    sink.Translate(c[0], c[1], c[2]);
    sink.Sphere(0.1f, 25, 25);
    sink.PopMatrix();
  }
}

}  // namespace kw::view3d
