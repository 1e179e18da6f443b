// What the 3D view draws of a link model. The model layer implements IDrawableLinkModel beside
// IWorkspaceLinkModel; the view finds it with a dynamic_cast (AsDrawableModel). Every operation has
// a "nothing" default, so a model draws only what it supplies.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/motionfile/draw_sink.h"
#include "workspace/target_edits.h"
#include "workspace/workspace_model.h"

class GraphicsModel;
class ZIdCapDataFile;

// One segment as the view draws it. Index 0 of a model is the laboratory segment.
struct DrawnSegment {
  std::string name;
  bool kinetics = true;  // false: a kinematic-only segment
  bool shown = true;
  GraphicsModel* geometry = nullptr;  // owned by the segment; null when it has none
  float length = 0.0f;
  float proximalRadius = 0.0f;
  float distalRadius = 0.0f;
  float otherRadius = 0.0f;  // the proximal radius of shape kind 2
  float apDepth = 0.0f;
  // 0 none, 3 and 4 ellipsoids, any other kind a cylinder or frustum.
  int32_t shapeKind = 0;
  // The longitudinal axis (0 x, 1 y, 2 z) and its sign, from the segment's axis order.
  int32_t longitudinalAxis = 2;
  float longitudinalSign = 1.0f;
  // The static pose (rotation row-major, its rows the segment axes), the shape's centre and the
  // shape's own rotation.
  float staticOrigin[3] = {0, 0, 0};
  float staticRotation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  float shapeCentre[3] = {0, 0, 0};
  float localRotation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  float centreOfMass[3] = {0, 0, 0};  // segment coordinates
  bool rotationAxes[3] = {false, false, false};
  bool stancePlane = false;
  std::vector<float> localTargets;  // segment coordinates, 3 per target
  float localTargetRadius = 0.0f;   // 0: the view's target size
  bool golfClub = false;
  bool golfBall = false;
};

// The colour mapping a muscle carries (segment geometry keeps the same fields in GraphicsModel).
struct ColourMappingRecord {
  bool mappingOn = false;
  std::vector<uint32_t> colours;  // 0x00BBGGRR
  std::string signalName;
  int32_t signalType = 0;
  bool processed = false;
  std::string folder;
  int32_t component = 0;
};

struct DrawnVirtualTarget {
  std::string name;
  int32_t parent = 0;  // a target number: up to the calibration file's point count a file target
  float offset[3] = {0, 0, 0};
};

// What LinkModelBase::Draw is given in the building views.
struct ModelDrawRequest {
  bool joints = true;
  bool landmarks = true;
  bool muscles = false;
  bool musclesAsLines = true;  // otherwise thin cylinders
  RenderMode mode = RenderMode::Normal;
  float jointSize = 0.02f;
  bool labels = false;
  float targetSize = 0.02f;
  // Segment axis triads at the centre of mass instead of the origin.
  bool axesAtCentreOfMass = false;
};

class IDrawableLinkModel {
 public:
  virtual ~IDrawableLinkModel() = default;

  // --- Segments ---
  // The model's segment count, and the length of its segment list (may be longer).
  virtual int32_t SegmentCount() const = 0;
  virtual int32_t SegmentListSize() const { return SegmentCount(); }
  virtual bool GetSegment(int32_t index, DrawnSegment& segment) const = 0;
  virtual int32_t FindSegment(const std::string& /*name*/) const { return -1; }
  // The segment's position in the model's current (live) pose; false when it has none.
  virtual bool CurrentSegmentPosition(int32_t /*index*/, float /*position*/[3]) const { return false; }
  // The segment's newest live pose (real time: rotation row-major, its rows the segment axes);
  // false when it has none.
  virtual bool LiveSegmentPose(int32_t /*index*/, float /*rotation*/[9], float /*position*/[3]) const { return false; }
  // Whether a (live) target of that name is one of the model's landmarks.
  virtual bool IsLandmarkName(const std::string& /*name*/) const { return false; }
  virtual int32_t GeometryDrawSetting() const { return 0; }
  virtual void MarkSegmentDrawn(int32_t /*index*/) {}
  // Row-major; its columns are the medio-lateral, anterior-posterior and vertical axes.
  virtual void LaboratoryRotation(float rotation[9]) const {
    for (int i = 0; i < 9; ++i) rotation[i] = i % 4 == 0 ? 1.0f : 0.0f;
  }

  // --- The static calibration (models with a static base) ---
  virtual bool HasStaticCalibration() const { return false; }
  virtual std::string CalibrationFilePath() const { return {}; }
  virtual int32_t CalibratedTargetCount() const { return 0; }
  // The name of landmark `index` of the model's list (picking range 5); empty for none.
  virtual std::string LandmarkName(int32_t /*index*/) const { return {}; }
  // The location of landmark `index`; false when it has none.
  virtual bool LandmarkLocation(int32_t /*index*/, float /*xyz*/[3]) const { return false; }
  // The standing-trial location of the named landmark; false when the model has none.
  virtual bool StaticLandmarkLocation(const std::string& /*name*/, float /*xyz*/[3]) const { return false; }
  // x, y, z and the calibration deviation (negative: not drawn) of target number 1 ...
  virtual bool CalibratedTarget(int32_t /*number*/, float /*xyzd*/[4]) const { return false; }
  // The display flag of a target number (0 hidden); virtual target k has number count + 1 + k.
  virtual int32_t TargetDisplayFlag(int32_t /*number*/) const { return 1; }
  virtual std::vector<DrawnVirtualTarget> VirtualTargets() const { return {}; }

  // --- The static trial's keyboard edits ---
  // An editable copy of the calibrated targets, virtual targets, display flags, landmarks,
  // segment tracking numbers and laboratory axes; pointCount is the calibration file's. False for
  // a model without a static trial.
  virtual bool ReadTargetEdits(int32_t /*pointCount*/, kw::workspace::TargetEditModel& /*edits*/) const {
    return false;
  }
  // Takes back the virtual targets, display flags, landmarks and tracking numbers of the copy.
  virtual void WriteTargetEdits(const kw::workspace::TargetEditModel& /*edits*/) {}

  // --- The drawing the model does itself ---
  virtual void Draw(IDrawSink& /*sink*/, IView3dState& /*view*/, const ModelDrawRequest& /*request*/) {}
  virtual void DrawLandmarksForFile(IDrawSink& /*sink*/, IView3dState& /*view*/, ZIdCapDataFile& /*file*/,
                                    int32_t /*frame*/, const TrailOptions& /*trail*/, bool /*names*/,
                                    float /*size*/) {}
  virtual int32_t MuscleCount() const { return 0; }
  virtual std::string MuscleName(int32_t /*muscle*/) const { return {}; }
  virtual int32_t FindMuscle(const std::string& /*name*/) const { return -1; }
  // The muscle's colour map; false for a muscle the model does not have.
  virtual bool GetMuscleColourMapping(int32_t /*muscle*/, ColourMappingRecord& /*mapping*/) const { return false; }
  virtual void SetMuscleColourMapping(int32_t /*muscle*/, const ColourMappingRecord& /*mapping*/) {}
  virtual void DrawMuscle(IDrawSink& /*sink*/, IView3dState& /*view*/, ZIdCapDataFile& /*file*/, int32_t /*muscle*/,
                          int32_t /*frame*/, float /*minimum*/, float /*maximum*/, float /*value*/, bool /*lines*/) {}
};

namespace kw::workspace {
// The drawing of a workspace model: the model itself when it implements IDrawableLinkModel, else
// what the installed lookup gives; null for a model that draws nothing.
IDrawableLinkModel* AsDrawableModel(IWorkspaceLinkModel* model);
// The model layer's lookup (null: none); returns the previous one.
using DrawableModelLookup = IDrawableLinkModel* (*)(IWorkspaceLinkModel*);
DrawableModelLookup SetDrawableModelLookup(DrawableModelLookup lookup);
}  // namespace kw::workspace
