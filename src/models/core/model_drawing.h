// What the 3D view draws of a link model: its segments with their shapes, geometry and poses, the
// static calibration of a model with a static base, the landmarks of the standing trial (pickable,
// translucent, with optional names) and of a motion file at a frame with trails, the muscles
// through their path points (lines or thin cylinders, coloured by highlight or by a signal), and
// the small axis triad of the segment drawing. The view reaches it through IDrawableLinkModel
// (`kw::workspace::AsDrawableModel`), which LinkModelBase::Drawing supplies.
#pragma once

#include <cstdint>
#include <string>

#include "workspace/model_drawing.h"

class LinkModelBase;

namespace kw::models {

class LinkModelDrawing : public IDrawableLinkModel {
 public:
  explicit LinkModelDrawing(LinkModelBase& model) : model_(model) {}

  int32_t SegmentCount() const override;
  bool GetSegment(int32_t index, DrawnSegment& segment) const override;
  int32_t FindSegment(const std::string& name) const override;
  bool CurrentSegmentPosition(int32_t index, float position[3]) const override;
  bool LiveSegmentPose(int32_t index, float rotation[9], float position[3]) const override;
  bool IsLandmarkName(const std::string& name) const override;
  void LaboratoryRotation(float rotation[9]) const override;

  bool HasStaticCalibration() const override;
  std::string CalibrationFilePath() const override;
  int32_t CalibratedTargetCount() const override;
  std::string LandmarkName(int32_t index) const override;
  bool LandmarkLocation(int32_t index, float xyz[3]) const override;
  bool StaticLandmarkLocation(const std::string& name, float xyz[3]) const override;
  bool CalibratedTarget(int32_t number, float xyzd[4]) const override;
  int32_t TargetDisplayFlag(int32_t number) const override;
  std::vector<DrawnVirtualTarget> VirtualTargets() const override;
  bool ReadTargetEdits(int32_t pointCount, kw::workspace::TargetEditModel& edits) const override;
  void WriteTargetEdits(const kw::workspace::TargetEditModel& edits) override;

  void Draw(IDrawSink& sink, IView3dState& view, const ModelDrawRequest& request) override;
  void DrawLandmarksForFile(IDrawSink& sink, IView3dState& view, ZIdCapDataFile& file, int32_t frame,
                            const TrailOptions& trail, bool names, float size) override;
  int32_t MuscleCount() const override;
  std::string MuscleName(int32_t muscle) const override;
  int32_t FindMuscle(const std::string& name) const override;
  bool GetMuscleColourMapping(int32_t muscle, ColourMappingRecord& mapping) const override;
  void SetMuscleColourMapping(int32_t muscle, const ColourMappingRecord& mapping) override;
  // One muscle at a frame of a motion file, its path points looked up as the file's landmarks or
  // targets; coloured from the muscle's colour table by value within [minimum, maximum].
  void DrawMuscle(IDrawSink& sink, IView3dState& view, ZIdCapDataFile& file, int32_t muscle, int32_t frame,
                  float minimum, float maximum, float value, bool lines) override;

 private:
  LinkModelBase& model_;
};

// Three lines from the current origin along x (red), y (green) and z (blue); lighting off while
// they are drawn.
void DrawAxisTriad(IDrawSink& sink, float length, float lineWidth);

// The model's landmarks with a known location as translucent spheres (radius 0.01, or the view's
// landmark size for a model with a static base). In selection mode landmark i is drawn under the
// pick name lastName + 1 + i and lastNameOut becomes lastName + the landmark count; otherwise no
// names are loaded and lastNameOut is lastName. firstName is lastName + 1 either way.
void DrawModelLandmarks(IDrawSink& sink, IView3dState& view, const LinkModelBase& model, RenderMode mode,
                        int32_t lastName, int32_t& firstName, int32_t& lastNameOut, bool showNames, float nameSize);

// The model's muscles through the located landmarks (and, for a model with a static base, the
// standing-trial positions of the calibration file's targets), highlighted ones thicker; each
// muscle under pick name firstName + its index in selection mode.
void DrawModelMuscles(IDrawSink& sink, IView3dState& view, const LinkModelBase& model, bool lines, RenderMode mode,
                      int32_t firstName);

// The drawing of a workspace model that is a link model; null for any other.
IDrawableLinkModel* DrawingOf(IWorkspaceLinkModel* model);

}  // namespace kw::models
