// The base of every body segment of a link model: name, inertial parameters (mass, principal
// moments, shape, length, radii, depth), centre of gravity, local axis directions, two local
// points, the inverse-kinematics settings, the pose it holds itself and its geometry: the graphics
// model loaded from its geometry file, placed inside the segment. It knows the standard segment codes of the lower
// and upper body and their standard shape, mass fraction and geometry file.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/persistent_object.h"
#include "data/motionfile/frame_records.h"
#include "geometry/graphics_model.h"

inline constexpr float kSegmentMissing = -999999.0f;

// Inertia shapes.
enum SegmentShape : int32_t {
  kShapeUnset = -1,
  kShapeCone = 1,
  kShapeCylinder = 2,
  kShapeSphere = 3,
  kShapeEllipsoid = 4,
  kShapeCustom = 5,
};

// One standard segment code (the first three characters of a name, upper-cased).
struct StandardSegmentCode {
  const char* code;
  int32_t typeCode;
  int32_t shape;
  float massFraction;
  const char* geometryFile;
};
// The row of the code (exact, three characters), or null.
const StandardSegmentCode* FindStandardSegmentCode(const std::string& code);
// Two masses that differ by single-precision rounding only.
bool SameMass(float a, float b);

class CSegment_Base : public CObject, public KWSerializeObject {
 public:
  CSegment_Base();
  // A segment of the name (leading blanks removed) for a subject of totalMass, with the
  // laboratory axes (row-major 3x3; null for the standard directions).
  CSegment_Base(const std::string& name, float totalMass, const float* axisMatrix);
  ~CSegment_Base() override;
  CSegment_Base(const CSegment_Base&) = delete;
  CSegment_Base& operator=(const CSegment_Base&) = delete;

  // --- Virtual operations ---
  virtual void SetDefaults(const float* axisMatrix);
  // Whether the mass and moments are the standard ones of the code for the subject mass.
  virtual bool HasDefaultInertialValues(float totalMass) = 0;
  // The pose from one frame of target records: rotation (row-major, rows = axes in the laboratory)
  // and origin out; the residual, or -999999 when no pose could be found.
  virtual float ComputeSegmentPose(const std::vector<TargetDataV2>& targets, float rotation[9],
                                   float origin[3]) = 0;
  virtual void SetDistalRadius(float radius) { distalRadius = radius; }
  virtual void SetProximalRadius(float radius) { proximalRadius = radius; }
  virtual void SetDefaultMass(float totalMass);
  // Whether the mass is the one SetDefaultMass gives for totalMass (not a mass of the segment's own).
  virtual bool HasDefaultMass(float totalMass) const;
  virtual void SetSegmentLength(float length) { segmentLength = length; }
  virtual void SetMass(float value) { mass = value; }
  virtual std::string GetName() const { return name; }
  virtual void ComputeInertia();
  virtual int GetTrackingTargetCount() const = 0;
  // The target number (in the calibration file's target list) of tracking target index.
  virtual int GetTrackingTargetNumber(int index) const = 0;
  // True for the segments driven by a device, whose model computes their kinematics itself.
  virtual bool ComputesOwnKinematics() const { return false; }
  // Tracking target index: its name (empty past the end), its calibrated position in the segment
  // frame and its position in the standing trial (false when the segment keeps none).
  virtual std::string GetTrackingTargetName(int /*index*/) const { return {}; }
  // The tracking target's kind ("TARGET", "LANDMARK", ...); empty when the segment keeps none.
  virtual std::string GetTrackingTargetKind(int /*index*/) const { return {}; }
  virtual bool GetTrackingTargetLocal(int /*index*/, std::array<float, 3>& /*local*/) const { return false; }
  virtual bool GetTrackingTargetStanding(int /*index*/, std::array<float, 3>& /*position*/) const { return false; }
  virtual void SetTrackingTargetLocal(int /*index*/, const std::array<float, 3>& /*local*/) {}

  // --- Non-virtual operations ---
  // The moments, 0 when missing.
  float GetIxx() const { return inertiaXX == kSegmentMissing ? 0.0f : inertiaXX; }
  float GetIyy() const { return inertiaYY == kSegmentMissing ? 0.0f : inertiaYY; }
  float GetIzz() const { return inertiaZZ == kSegmentMissing ? 0.0f : inertiaZZ; }
  int32_t GetIKDegreeOfFreedom(int k) const { return k >= 0 && k < 6 ? ikDegreesOfFreedom[k] : 0; }
  std::string GetDefaultGraphicsFile() const;
  std::string GetDefaultMaterialFile() const { return {}; }
  // The geometry class of graphicsFile (see kw::geometry::GraphicsTypeForFile; ".qrm" 4, ".tvl"
  // 5); a graphics model of another class is deleted.
  void DetermineGraphicsType();
  // Stores the axis matrix (when given) and its columns as the three directions, then creates the
  // graphics model of the file's class and loads the file from the model folder; a model whose
  // file does not load is deleted.
  void SetGraphicsFile(const float* axisMatrix);
  // While graphicsNeedsReload: a new graphics model of the file's class, loaded, with the
  // placement of the one it replaces. A file that does not load leaves the reload pending (the
  // model stays, empty); no file name, or no class for it, leaves no model.
  void ReloadGraphicsModel();
  // For the axial, medio-lateral and anterior-posterior direction: the index (0-2) of its non-zero
  // component and its sign; -1 where a direction is unset. A single unset direction becomes the
  // cross product of the other two. True when all three indices are set and distinct.
  bool GetAxisOrder(int& axialIndex, int& axialSign, int& mlIndex, int& mlSign, int& apIndex, int& apSign);

  // --- Fields (the order of the segment definition) ---
  bool createdByFunctionalJoint = false;
  std::string name;
  int32_t kinematicOnly = 0;
  bool useFixedPose = false;
  int32_t isBuilt = 0;
  std::array<int32_t, 6> ikDegreesOfFreedom{};
  int32_t ikMinTrackingMarkers = 0;
  float ikWeightFactor = 1.0f;
  float ikFilterFrequency = 6.0f;
  std::string ikParentName;
  std::array<float, 3> ikJointLocation{};
  std::array<float, 3> ikReservedVector{};
  std::array<float, 9> ikRotationAxes{1, 0, 0, 0, 1, 0, 0, 0, 1};
  std::vector<int32_t> ikIntList;
  std::vector<std::array<float, 3>> ikMarkerLocalPositions;
  std::vector<std::array<float, 3>> ikMarkerMeasuredPositions;
  std::array<float, 3> ikSecondVector{};
  std::array<float, 3> pointB{};
  std::array<float, 3> pointC{};
  std::array<float, 3> pointA{};
  float cgFromProxAxial = 0.0f;
  float cgFromProxML = 0.0f;
  float cgFromProxAP = 0.0f;
  std::array<float, 3> currentOrigin{};
  std::array<float, 9> currentRotation{1, 0, 0, 0, 1, 0, 0, 0, 1};
  std::array<float, 3> proximalEndPosition{};
  std::array<float, 3> distalEndPosition{};
  std::string graphicsFile;
  std::string materialFile;
  std::unique_ptr<GraphicsModel> graphicsModel;
  int32_t graphicsType = 0;
  bool graphicsNeedsReload = true;
  // The geometry file was named by the user (a statement, a command or a page), not chosen by the
  // program: a load of it that fails is an "Error!" line of the running command's log.
  bool graphicsFileNamed = false;
  std::array<float, 3> axialDirection{0, 0, 1};
  std::array<float, 3> mlDirection{1, 0, 0};
  std::array<float, 3> apDirection{0, 1, 0};
  std::array<float, 9> axisMatrix{1, 0, 0, 0, 1, 0, 0, 0, 1};
  float mass = 0.0f;
  float inertiaXX = 0.0f;
  float inertiaYY = 0.0f;
  float inertiaZZ = 0.0f;
  int32_t inertiaShape = kShapeUnset;
  float segmentLength = 1.0f;
  float segmentDepth = 0.0f;
  int32_t segmentTypeCode = 0;
  float proximalRadius = 0.0f;
  float distalRadius = 0.0f;
  // The last five live poses, index 0 the oldest (residual -999999: no pose).
  std::array<float, 3> recentOrigins[5];
  std::array<float, 9> recentRotations[5];
  float recentResiduals[5];

  // Every live pose missing.
  void ResetRealTimeHistory();
  // The live poses moved one place back (the oldest dropped); the newest place keeps its values.
  void ShiftRealTimeHistory();
};

// Standard moments of a segment shape about its centre of mass, about the medio-lateral,
// anterior-posterior and axial directions. A truncated cone (proximal radius r1, distal r2) is
// continuous down to the full cone (r1 = 0); a cylinder takes the depth as its second width.
struct ShapeMoments {
  double ml = 0.0, ap = 0.0, axial = 0.0;
};
bool ComputeShapeMoments(int32_t shape, double mass, double length, double r1, double r2, double depth,
                         ShapeMoments& moments);

// The centre of mass of a solid truncated cone (proximal radius r1, distal r2) as its distance
// from the proximal end over the length: between 0 and 1 for any two radii a record or an
// expression may give (zero, negative, huge), 1/4 to 3/4 for radii of one sign; 1/2 for equal or
// two zero radii or a radius that is no number.
double FrustumCentreFraction(double r1, double r2);

// The axis order of three direction settings (GetAxisOrder on the given directions, which a single
// unset one may receive the cross product of the other two).
bool AxisOrderOf(std::array<float, 3>& axialDirection, std::array<float, 3>& mlDirection,
                 std::array<float, 3>& apDirection, int& axialIndex, int& axialSign, int& mlIndex, int& mlSign,
                 int& apIndex, int& apSign);

// Copies a row-major 3x3 matrix.
void CopyMatrix9(const float* from, float* to);
