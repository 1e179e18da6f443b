// The 3D scene: everything one frame of the 3D view draws, in the order of the scene mode and the
// view options, through a draw sink: the banner, the floor, labelled axes, the motion file's
// platforms, forces and targets, the link model's segments (geometry, default shapes, lines,
// trails, axes), centre-of-pressure markers, muscles, golf paths, calibration targets and the
// synchronised files. It also keeps what the view's drawing reads: the scene mode and camera,
// the selection and highlight lists, the picking ranges and the drawing sizes.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "data/motionfile/draw_sink.h"
#include "view3d/scene/camera.h"
#include "view3d/scene/camera_store.h"
#include "view3d/scene/picking.h"
#include "view3d/scene/view_options.h"
#include "view3d/scene/view_timer.h"

class IDrawableLinkModel;
class IRealTimeSignals;
class ZIdCapDataFile;
struct DrawnSegment;

namespace kw::view3d {

class ISceneWorkspace;
class ForcePrimitives;

// One synchronised motion file: its name, offset, start frame and colour (0x00BBGGRR).
struct SynchronizedFile {
  std::string name;
  float offset[3] = {0, 0, 0};
  int32_t startFrame = 1;
  uint32_t colour = 0xFFFFFF;
};

// What the scene asks of the main frame around a frame (the slider pane under the view).
struct SceneFrameHooks {
  std::function<void(bool shown)> showSliderPane;
  // Called with every scene mode set (the view follows the live stream only in mode 6).
  std::function<void(int32_t mode)> sceneModeSet;
};

class Scene : public IView3dState {
 public:
  // state: the document's view state (camera, target labels, force vector length).
  Scene(CView3dState& state, ISceneWorkspace& workspace);
  ~Scene() override;
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // Draws one frame into the bound framebuffer of width x height pixels (selection mode: the
  // pick pass; nothing is presented by the scene).
  void Render(IDrawSink& sink, RenderMode mode, int32_t width, int32_t height);

  // --- Scene mode (saving and restoring the camera slot of each mode) ---
  // A mode set at once outranks one requested before it and not drawn yet; a request made after
  // it is applied by the next frame.
  int32_t SceneMode() const { return sceneMode_; }
  void SetSceneMode(int32_t mode);
  void RequestSceneMode(int32_t mode) { requestedMode_ = mode; }
  // A scene mode asked for and not yet taken (the next picture takes it).
  bool SceneModeRequested() const { return requestedMode_ >= 0; }

  // --- Frames ---
  int32_t currentFrame = 1;
  int32_t framesMoved = 1;
  // What the simulation scene mode does when the active simulation's frame passes the end of its
  // range: start again, turn back, or (neither) stop at the end. At most one is set.
  bool simulationLoop = true;
  bool simulationBiDirectional = false;

  // --- Options, sizes and camera ---
  CViewOptions& Options();
  DrawingSizes sizes;
  SceneCamera camera;
  CameraStore cameraStore;
  const ICameraSegmentChoice* segmentChoice = nullptr;
  CView3dState& State() { return state_; }
  // The force cylinder length with the view's force-vector factor applied.
  float ForceVectorScale() const;
  // The program's banner (RGBA rows bottom first); none: no banner.
  void SetBannerImage(int32_t width, int32_t height, std::vector<uint8_t> rgba);

  // --- Selection and highlight lists, picking ranges (IView3dState) ---
  bool IsTargetHighlighted(int32_t point) const override { return selectedTargets.count(point) != 0; }
  void SetPointNameRange(uint32_t first, uint32_t last, uint32_t next) override;
  float BackgroundRed() const override;
  bool IsSegmentHighlighted(int32_t target) const override { return segmentBarTargets.count(target) != 0; }
  bool IsTargetMarked(int32_t target) const override { return markedTargets.count(target) != 0; }
  bool IsSegmentSelected(int32_t segment) const override { return selectedSegments.count(segment) != 0; }
  bool IsMuscleHighlighted(int32_t muscle) const override { return highlightedMuscles.count(muscle) != 0; }
  bool IsLandmarkSelected(int32_t landmark) const override { return selectedLandmarks.count(landmark) != 0; }
  float LandmarkSize() const override { return sizes.Get(DrawingSizes::kLandmark); }
  float LabelScale() const override { return labelScale; }
  void SetPickRange(int32_t range, int32_t first, int32_t last) override;
  void GetPickRange(int32_t range, int32_t& first, int32_t& last) const override;
  void ClearSelections();

  IndexList selectedTargets, segmentBarTargets, markedTargets, selectedSegments, highlightedMuscles,
      selectedLandmarks;
  float labelScale = 0.02f;
  std::vector<SynchronizedFile> synchronizedFiles;
  SceneFrameHooks hooks;

  // --- Layers (public for their tests) ---
  void DrawSegmentGeometry(IDrawSink& sink, IDrawableLinkModel* model, RenderMode mode, bool trail, bool allFrames,
                           int32_t ahead, int32_t behind, bool mainScene, uint32_t colour);
  void DrawSegmentShapes(IDrawSink& sink, IDrawableLinkModel* model);
  void DrawSegmentLines(IDrawSink& sink, IDrawableLinkModel* model);
  void DrawCopMarkers(IDrawSink& sink, int32_t frame);
  void DrawMuscles(IDrawSink& sink, IDrawableLinkModel* model);
  void DrawGolfClub(IDrawSink& sink, IDrawableLinkModel* model);
  void DrawGolfBall(IDrawSink& sink, IDrawableLinkModel* model);
  void DrawCalibrationTargets(IDrawSink& sink, IDrawableLinkModel* model, RenderMode mode, bool labelA, bool labelB,
                              float radius);
  void DrawLaboratoryFloor(IDrawSink& sink);
  void DrawLabeledAxes(IDrawSink& sink, float length);
  void DrawOriginSpheres(IDrawSink& sink);
  void DrawBanner(IDrawSink& sink, int32_t width, int32_t height);

  // --- Real time (scene mode 6) ---
  // Whether a live frame of that time is drawn: not when it comes at most 0.04 s after the last
  // one drawn (a time below it, a restarted stream, is drawn); a drawn time is kept.
  bool TakeRealTimeFrame(double frameTime);
  // The live scene: "Select Streaming Plugin" without a live source, the full-screen display's
  // graph panels alone, else the live targets, platforms and forces, segments and landmarks, the
  // time and rate, and the real-time forms' overlays.
  void DrawRealTimeScene(IDrawSink& sink, RenderMode mode, IDrawableLinkModel* model);
  // What the source says besides its frames (a stalled stream), below the time and rate.
  void DrawSourceState(IDrawSink& sink, const IRealTimeSignals& live);
  // A live source streams and the graphs take the whole view.
  bool RealTimePanelsShown() const;
  void DrawLiveSegments(IDrawSink& sink, IDrawableLinkModel& model);

 private:
  void DrawWorkspaceContent(IDrawSink& sink, RenderMode mode, IDrawableLinkModel* model, ZIdCapDataFile* file);
  void DrawAnimation(IDrawSink& sink, RenderMode mode, IDrawableLinkModel* model, ZIdCapDataFile* file);
  void DrawBuildingView(IDrawSink& sink, RenderMode mode, IDrawableLinkModel* model);
  void DrawSynchronizedFiles(IDrawSink& sink);
  void DrawFileScene(IDrawSink& sink, uint32_t colour);
  void DrawEmptyWorkspace(IDrawSink& sink);
  void DrawModelFloor(IDrawSink& sink, RenderMode mode, IDrawableLinkModel* model);
  void DrawOneSegment(IDrawSink& sink, IDrawableLinkModel& model, int32_t index, const DrawnSegment& segment,
                      ZIdCapDataFile* file, bool posed, RenderMode mode, bool trail, bool allFrames, int32_t ahead,
                      int32_t behind, bool mainScene, uint32_t colour);
  // The display list of a geometry: its id, and whether it still has to be compiled.
  uint32_t GeometryList(IDrawSink& sink, const void* geometry, uint64_t serial, bool& compile);
  bool Posed(ZIdCapDataFile* file) const;

  CView3dState& state_;
  ISceneWorkspace& workspace_;
  std::unique_ptr<CViewOptions> ownOptions_;
  int32_t sceneMode_ = kSceneAnimation;
  int32_t requestedMode_ = -1;
  bool busy_ = false;
  // The view state's laboratory orientation last taken into the camera.
  std::array<float, 16> laboratoryOrientation_{};
  bool drawingSynchronizedFile_ = false;
  ZIdCapDataFile* drawingFile_ = nullptr;
  std::array<std::array<int32_t, 2>, 6> pickRanges_{};
  struct GeometryListEntry {
    uint64_t serial = 0;
    uint32_t id = 0;
    bool compiled = false;
  };
  std::map<const void*, GeometryListEntry> lists_;
  int32_t bannerWidth_ = 0, bannerHeight_ = 0;
  std::vector<uint8_t> banner_;
  uint32_t bannerTexture_ = 0;
  bool bannerTried_ = false;
  double lastRealTimeDrawn_ = -1.0e300;
};

// The rotation of the process's laboratory axes (kw::force::LaboratoryAxes), row-major, its columns
// the medio-lateral, anterior-posterior and vertical axes.
void LaboratoryRotationOfTheLaboratoryAxes(float rotation[9]);
// The row-major rotation (columns medio-lateral, anterior-posterior, axial) of the view state's
// laboratory orientation, a 4 x 4 column-major matrix whose rows are those axes.
void LaboratoryRotationFromMatrix(const std::array<float, 16>& matrix, float rotation[9]);

}  // namespace kw::view3d
