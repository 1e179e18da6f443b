// LinkModelBase: the root of every link (body) model. It holds the segments (element 0 is always
// the laboratory segment "LAB"), landmarks, joints, inverse-kinematics links, the subject data,
// the laboratory axes and the pose-algorithm settings, and runs the per-file pipeline that turns a
// motion file's markers into segment poses, kinematics, kinetics and the centre of mass.
//
// Every per-frame pose lives in the motion file's pose buffers, never in the model: a rotation of
// nine floats stored row-major whose rows are the segment's axes in the laboratory (a local point
// p lies at R^T p + origin), an origin and a residual (-999999: no pose).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/persistent_object.h"
#include "core/processing_log.h"
#include "models/core/inverse_kinematics.h"
#include "models/core/landmark_item.h"
#include "models/core/muscle.h"
#include "models/core/segment_base.h"
#include "workspace/model_drawing.h"
#include "workspace/workspace_model.h"

class CDataTable;
class RecordIo;
class ZIdCapDataFile;

inline constexpr float kModelMissing = -999999.0f;

// The printf format of every real number a model stores as text ("%.6g").
const char* GetNumberFormat();
// A number written with GetNumberFormat.
std::string FormatModelNumber(double value);

// A joint between two segments, found by the model build: the proximal (first) segment and the
// distal (second) one, by name.
struct LinkModelJoint {
  std::string name;
  std::string firstSegment;
  std::string secondSegment;
  bool operator==(const LinkModelJoint&) const = default;
};

// The subject measurements of the Helen Hayes marker set that the conventional gait model owns
// and the hybrid model reads from old workspaces and sets by command: lengths in metres, the hip
// angles in radians, the segment rotations in degrees. The ten measurements with a Calculated
// flag (recomputed or defaulted from the standing trial while it is set) are numbered in the
// order of Calculable.
struct GaitMeasurements {
  enum Calculable : int {
    kAsisDistance,
    kAPDistance,
    kLeftLegLength,
    kRightLegLength,
    kLeftKneeWidth,
    kRightKneeWidth,
    kLeftAnkleWidth,
    kRightAnkleWidth,
    kLeftFootWidth,
    kRightFootWidth,
    kCalculableCount
  };
  float asisDistance = 0.155f;
  float markerRadius = 0.0125f;
  float leftLegLength = 0.655f;
  float rightLegLength = 0.66f;
  float leftKneeWidth = 0.086f;
  float rightKneeWidth = 0.087f;
  float leftAnkleWidth = 0.056f;
  float rightAnkleWidth = 0.057f;
  float leftFootWidth = 0.056f;
  float rightFootWidth = 0.057f;
  float apDistance = 0.0f;
  float hipOffset = 0.0f;
  float hipTheta = 0.4956735f;
  float hipBeta = 0.3141593f;
  float leftShankLengthAdjust = 0.0f;
  float rightShankLengthAdjust = 0.0f;
  float leftThighRotation = 0.0f;
  float rightThighRotation = 0.0f;
  float leftShankRotation = 0.0f;
  float rightShankRotation = 0.0f;
  float leftFootRotation = 0.0f;
  float rightFootRotation = 0.0f;
  bool use3rdMet = false;
  std::array<bool, kCalculableCount> calculated{true, true, true, true, true, true, true, true, true, true};

  // The measurement of a Calculable number and its name ("AsisDistance", "APDistance", ...).
  float& Value(int which);
  float Value(int which) const { return const_cast<GaitMeasurements*>(this)->Value(which); }
  static const char* Name(int which);
  // The construction value of a measurement.
  static float DefaultValue(int which);
  // The shank adjustment and the six rotations in the order of the measurement commands: left and
  // right shank adjustment, then left and right thigh, shank and foot rotation.
  float& Extra(int which);
  bool operator==(const GaitMeasurements&) const = default;
};

// One inverse-kinematics link: a named tree of segments solved together.
class CIKLink {
 public:
  std::string name;
  std::vector<std::string> segmentNames;
  std::vector<int32_t> reservedIntsA;
  std::vector<int32_t> reservedIntsB;
  int32_t dofCount = 0;

  // Raises the count to 0 when negative, increments it and returns it.
  int32_t NextDegreeOfFreedom();
  bool operator==(const CIKLink&) const = default;
};

class LinkModelBase : public KWObject, public KWSerializeObject, public IWorkspaceLinkModel {
 public:
  KW_DECLARE_DYNCREATE(LinkModelBase);

  LinkModelBase();
  explicit LinkModelBase(CDataTable* table);
  ~LinkModelBase() override;
  LinkModelBase(const LinkModelBase&) = delete;
  LinkModelBase& operator=(const LinkModelBase&) = delete;

  // ===================== Virtual operations =====================
  // Empties the model: segments, joints, landmarks; laboratory axes from the laboratory settings.
  virtual void initializeModel();
  // Appends the laboratory segment "LAB".
  virtual void CreateLabSegment();
  virtual bool SupportsSegmentPicking() { return false; }
  virtual bool ExportModelXml(const std::string& /*path*/, CProcessingLog& /*log*/) { return true; }
  // The landmark list (both workspace flavours).
  virtual void SerializeBase(RecordIo& io);
  // The muscle list (both workspace flavours).
  virtual void SerializeMuscles(RecordIo& io);

  // The per-file pipeline and its steps.
  virtual void Initialize(ZIdCapDataFile& file, CProcessingLog& log);
  virtual void InitializePostGOM(ZIdCapDataFile& file, CProcessingLog& log);
  virtual void ComputeModelPose(ZIdCapDataFile& /*file*/, CProcessingLog& /*log*/) {}
  virtual void ComputeCenterOfMass(ZIdCapDataFile* file);
  virtual float CalibrateSegment(CSegment_Base* segment, const std::vector<TargetDataV2>& targets, float originOut[3],
                                 float rotationOut[9]);
  virtual void ComputePoseForFile(ZIdCapDataFile* file, CProcessingLog& log);
  // Solves every IK link over the file's frames, stores one INVERSE_KINEMATICS signal per degree
  // of freedom and writes the solved poses into the file's pose buffers.
  virtual void ComputeInverseKinematics(ZIdCapDataFile* file, CProcessingLog* log);

  // Landmarks (Part of the model core; the static model has the full construction).
  virtual int ComputeLandmarkSignals(ZIdCapDataFile* file, int fileEntry, const std::string& segmentName, int frame,
                                     std::vector<TargetDataV2>* frameTargets, const float* segmentOrigin,
                                     const float* segmentRotation);
  int ComputeLandmarkSignalsForFile(ZIdCapDataFile* file, const std::string& segmentName, int frame,
                                    std::vector<TargetDataV2>* frameTargets, const float* segmentOrigin,
                                    const float* segmentRotation);
  virtual int CalibrateLandmarks(const std::string& segmentName, CProcessingLog* log, bool reportFailures);

  virtual float GetGravity() const { return gravity; }
  virtual void SetGravity(float value) { gravity = value; }
  virtual float GetSegmentToCopDistance() const { return segmentToCopDistance; }
  void SetSegmentToCopDistance(float value) override { segmentToCopDistance = value; }

  // Force assignment and kinetics go through the installed IModelKinetics.
  virtual void AssignForcePlates(ZIdCapDataFile& file);
  virtual void ComputeAssignedForces(ZIdCapDataFile& file);
  virtual void ComputeKinetics(ZIdCapDataFile& file);
  virtual void ComputeKinematics(ZIdCapDataFile& file);

  // Segment pose queries (frame, segment index); (-999999, -999999, -999999) when missing.
  virtual std::array<float, 3> GetSegmentAngularVelocity(ZIdCapDataFile& file, int frame, int segment);
  virtual std::array<float, 3> GetSegmentPointA(ZIdCapDataFile& file, int frame, int segment);
  virtual std::array<float, 3> GetSegmentOrigin(ZIdCapDataFile& file, int frame, int segment);
  virtual std::array<float, 3> GetSegmentPointB(ZIdCapDataFile& file, int frame, int segment);

  // ===================== IWorkspaceLinkModel =====================
  std::string GetName() const override { return modelName; }
  void SetName(const std::string& name) override { modelName = name; }
  bool IsCalibrated() const override { return isCalibrated; }
  void SetCalibrated(bool calibrated) override { isCalibrated = calibrated; }
  bool IsLoaded() const override { return !isIndexed || isLoaded; }
  void ClearFlags() override { segmentFlags.assign(segmentFlags.size(), false); }
  const CProcessingLog* BuildLog() const override { return modelLog.get(); }
  int32_t LaboratoryVerticalAxis() const override { return labAxialAxisIndex; }
  // Binds the model to the file and computes everything for it; a file that already names the
  // model (case-sensitive) is left alone. The run's warnings and errors reach the results window.
  void AssignToMotionFile(ZIdCapDataFile& file) override;
  double GetSubjectMass() const override { return subjectMass; }
  void SetSubjectMass(double mass) override;
  bool HasSubjectMass() const override;
  // Takes mass in place of a mass nobody gave: segments and kinetics use it, but the builder still
  // asks for the subject's mass and nothing is computed per kilogram from it.
  void AssumeSubjectMass(double mass) override;
  // The mass to store in a workspace or template: the subject's, or 0 when none was given.
  double GivenSubjectMass() const { return HasSubjectMass() ? GetSubjectMass() : 0.0; }
  // A mass read back from the model's own records or model file, the segments' masses taken as
  // they stand (nothing is rescaled): a positive one is the subject's; 0 or less is none given,
  // and the model keeps the default it has taken (0 when it has none).
  void RestoreSubjectMass(double stored);
  double GetSubjectHeight() const override { return subjectHeight; }
  void SetSubjectHeight(double height) override;
  int32_t GetPoseMethod() const override { return poseMethod; }
  void SetPoseMethod(int32_t method) override { poseMethod = method; }
  void CreateDefaultIKLinks(const std::string& linkName) override;
  void AssignDefaultIKDegreesOfFreedom() override;
  void UpdateIKProperties(CProcessingLog& log) override { UpdateIKProperties(&log); }
  bool IsOpenSimExport() const override { return exportOpenSimMotion; }
  void SetOpenSimExport(bool on) override {
    exportOpenSimMotion = on;
    if (!on) openSimChosenRanges.clear();
  }
  FrameRangeChoice ChooseOpenSimFrameRanges(const std::vector<ZIdCapDataFile*>& files, CProcessingLog& log) override;
  void TakeOpenSimFrameRanges(IWorkspaceLinkModel& from) override {
    if (auto* other = dynamic_cast<LinkModelBase*>(&from); other != nullptr && other != this)
      openSimChosenRanges = std::move(other->openSimChosenRanges), other->openSimChosenRanges.clear();
  }
  void ClearIKFlag() override { reuseStoredIKResults = false; }
  void AdjustPelvisAndFeetForExport() override { FitCalibrationForInverseKinematics(true); }
  bool HasStandardSegmentAxes() const override;
  void TakeStandardSegmentAxes() override;
  void SetFootAngles(float right, float left) override {
    rightFootAngle = right;
    leftFootAngle = left;
  }
  void ComputePoseForFile(ZIdCapDataFile& file) override;
  std::vector<std::string> AllLandmarkNames() const override;
  // Queries of the commands.
  int32_t SegmentCount() const override { return static_cast<int32_t>(segments.size()); }
  float SegmentLength(int32_t index) const override;
  int32_t FindSegmentIndex(const std::string& name) const override;
  std::string GetSegmentName(int32_t index) const override;
  // Deletes every landmark of the name (letter case ignored); false when there is none.
  bool RemoveLandmark(const std::string& name) override;
  bool IsSegmentKinematicOnly(int32_t index) const override;
  std::vector<std::string> SegmentTrackingTargets(const std::string& segment) const override;
  bool SegmentTrackingTargetLocations(const std::string& segment, std::vector<std::string>& names,
                                      std::vector<std::array<float, 3>>& locations) const override;
  bool GetLandmarkStaticLocation(const std::string& name, std::array<float, 3>& location) const override;
  std::array<float, 3> LaboratoryAxialAxis() const override { return labAxialAxis; }
  std::array<float, 3> LaboratoryAPAxis() const override { return labAPAxis; }
  std::array<float, 3> LaboratoryMLAxis() const override { return labMLAxis; }
  void RecomputeFile(ZIdCapDataFile& file, CProcessingLog& log) override { ComputePoseForFile(&file, log); }
  void AssignForcesToFile(ZIdCapDataFile& file) override;

  // ===================== Non-virtual operations =====================
  CSegment_Base* FindSegment(std::string name) const;
  int FindSegmentIndexSz(const char* name) const;
  CLandmarkItem* FindLandmark(const std::string& name) const;
  int FindLandmarkIndex(const std::string& name) const;
  // Adds a landmark of the name, or clears the targets and flags of the one that has it; then
  // stores the segment, the three offset expressions (trimmed) and the use-percentage flag.
  CLandmarkItem* AddLandmark(const std::string& name, const std::string& segmentName,
                             const std::array<std::string, 3>& offsetExpressions, bool usePercentage);
  // Muscles by name (letter case ignored; the index lookup trims the name's right end first).
  CMuscle* FindMuscle(const std::string& name) const;
  int FindMuscleIndex(const std::string& name) const;
  // A new muscle of the name with the two path names, unless the model has one of that name.
  void AddMuscle(const std::string& name, const std::string& first, const std::string& second);
  void SetLabMLAxis(const float axis[3]);
  void SetLabAPAxis(const float axis[3]);
  void SetLabAxialAxis(const float axis[3]);
  // Index and sign of the non-zero component of each laboratory axis (components in order, axial
  // tried first, then ML, then AP); an output whose axis has none keeps its value.
  void GetLabAxisOrder(int& axialIndex, int& axialSign, int& mlIndex, int& mlSign, int& apIndex, int& apSign) const;
  // The segments' masses from the old subject mass to the new. From none (0) each segment gets its
  // default share of the new mass; from a default standing in for the subject's, only the masses
  // that are their share of it follow (a segment's own mass stays); else all are scaled.
  void RescaleSegmentMasses(float oldMass, float newMass);
  // The subject's mass or height changed: what the model's files hold of them is made again at
  // once (their MASS and HEIGHT metrics, the segment kinetics, the centres of mass), so that the
  // next computation, by command or window, uses the new values. The setters of the subject's
  // values call it; a model not yet in the workspace (being read) or not built has nothing to redo.
  virtual void SubjectValuesChanged();
  // The laboratory segment's index and its stored pose at every frame.
  bool IsSegmentInIK(const std::string& name) const;

  // Inverse-kinematics links.
  bool AddIKLink(const std::string& name);
  void AddSegmentToIKLink(int32_t linkIndex, const std::string& segment, const std::string& parent);
  void RemoveIKDegreeOfFreedom(CIKLink& link, int32_t number);
  void RenumberIKDegreesOfFreedom();
  // Joint locations, duplicates removed and the links described; false when there is no link.
  bool UpdateIKProperties(CProcessingLog* log);
  // Whether every member of the link has its minimum of tracking markers in the frame's targets
  // (always, with relaxed targets); the other form gathers the frame's targets itself.
  bool IsFrameUsableForIKLink(int32_t link, const std::vector<TargetDataV2>& targets) const;
  bool IsFrameUsableForIKLink(int32_t link, ZIdCapDataFile* file, int32_t entry, int32_t frame, bool processed) const;
  // The calibration fit for inverse kinematics: the standing trial solved link by link, the
  // segments' calibrated poses replaced by the solved ones and their tracking markers' local
  // positions refitted to them. forExport: the OpenSim export's form (feet turned by their
  // angles, the pelvis offset taken off, quasi-Newton instead of least squares).
  void FitCalibrationForInverseKinematics(bool forExport);
  // False when the links name a missing segment, a segment its own parent, or a parent cycle.
  bool ValidateIKModel();
  void RemoveSegmentFromIK(const CSegment_Base& segment);
  // Takes the segment out of every link (its degrees of freedom released, every link numbered
  // again from 1, its children left in place) and appends it with the parent to the last link of
  // that name (letter case ignored; made when there is none). The link's index; -1 without such a
  // segment.
  int32_t ReplaceSegmentInIKLink(const std::string& segment, const std::string& parent, const std::string& linkName);
  void ResetSegmentIKSettings();

  // The segment's body index from a pointer; -1 when not in the list.
  int IndexOfSegment(const CSegment_Base* segment) const;

  // What the 3D view draws of the model (made on first use, owned by the model).
  IDrawableLinkModel& Drawing();

  // ===================== Fields =====================
  bool isIndexed = false;
  std::string workspacePath;
  bool isLoaded = false;
  int32_t recordPosition = 0;
  int32_t workspaceOffset = 0;
  std::unique_ptr<CProcessingLog> modelLog;
  std::string modelName;
  float gravity = 9.81f;
  float segmentToCopDistance = 20.0f;
  bool showAssignStatus = false;
  float subjectMass = 0.0f;
  // The default taken in place of the subject's mass (0: none); any mass set afterwards replaces it.
  float assumedSubjectMass = 0.0f;
  // For the constructor a workspace reads a model with: the default the model builds with, so that
  // a stored mass of 0 (none given) gives back the default its segments were made from.
  void StartWithDefaultSubjectMass(float mass) { subjectMass = assumedSubjectMass = mass; }
  float subjectHeight = 0.0f;
  bool calibrationAttempted = false;
  uint32_t numSegments = 0;
  int32_t poseMethod = 0;
  bool reuseStoredIKResults = false;
  int32_t ikUseAllFrames = 1;
  bool ikRelaxedTargets = false;
  bool fitCalibrationFile = true;
  bool exportOpenSimMotion = false;
  bool poseFromIMU = false;
  int32_t selectedIKLink = -1;
  // The signal table the model was made over; none for a model a workspace file made.
  CDataTable* dataTable = nullptr;
  // The table holding a file's signals for the model: its own, else the file's, else the
  // workspace's. Every read and write of a file's signals by the model goes through it.
  CDataTable* SignalTableFor(const ZIdCapDataFile* file) const;
  std::vector<std::unique_ptr<CSegment_Base>> segments;
  std::vector<LinkModelJoint> joints;
  std::vector<std::unique_ptr<CLandmarkItem>> landmarks;
  // Kept by initializeModel.
  std::vector<std::unique_ptr<CMuscle>> muscles;
  std::vector<bool> segmentFlags;
  std::array<float, 3> labAxialAxis{0, 0, 1};
  std::array<float, 3> labMLAxis{1, 0, 0};
  std::array<float, 3> labAPAxis{0, 1, 0};
  std::array<float, 9> labOrientation{1, 0, 0, 0, 1, 0, 0, 0, 1};  // row-major; columns ML, AP, axial
  std::vector<std::unique_ptr<CIKLink>> ikLinks;
  // Per IK link, its values in the calibration trial's standing pose as the last calibration fit
  // solved it (empty for a link no fit solved): the neutral an export's joint angles start from.
  std::vector<std::vector<double>> ikCalibrationValues;
  int32_t ikModelState = 0;
  float rightFootAngle = 0.0f;
  float leftFootAngle = 0.0f;
  std::array<float, 3> openSimPelvisOffset{};
  bool startWithSimulatedAnnealing = false;
  float ikFilterFrequency = 0.0f;
  int32_t ikOptimizer = 0;
  float fTolerance = 1e-12f;
  float xTolerance = 1e-12f;
  float gTolerance = 1e-12f;
  std::vector<std::string> ikEventSequence;
  std::vector<std::string> ikExcludedEvents;
  bool isCalibrated = false;
  std::string calibrationFilePath;
  int32_t labAPAxisIndex = 1;
  int32_t labMLAxisIndex = 0;
  int32_t labAxialAxisIndex = 2;
  // For each segment index, the segment followed by every segment reached from it through joints
  // (first segment to second, breadth first); filled by the model build, read by the kinetics.
  std::vector<std::vector<int32_t>> kineticChains;
  bool useBayesianPose = false;
  // The prior read for the range being solved, the root position the Bayesian solve holds fixed,
  // and the prior file the computation reads (asked for when empty).
  std::unique_ptr<kw::models::CBayesianIKPrior> bayesianPrior;
  std::array<double, 3> bayesianRootPosition{};
  std::string bayesianPriorFile;
  // The OpenSim frame-range dialog's further values: lumbar tilt, subtalar-zero flag and version.
  struct OpenSimDialogValues {
    float lumbarTilt = 0.0f;
    bool subtalarZero = true;
    kw::models::OpenSimVersion version = kw::models::OpenSimVersion::k23AndNewer;
  } openSimFrameDialogValues;
  // The frame ranges chosen for the OpenSim export before it computed, by file name.
  std::map<std::string, kw::models::IKFrameRangeValues> openSimChosenRanges;
  // The Helen Hayes measurements (the conventional gait model's own; the hybrid model's old ones).
  GaitMeasurements gaitMeasurements;

  // The real-time state of the live frame, one entry per segment index, filled by the real-time
  // kinematics and kinetics (models/core/realtime_kinetics.h; the segments keep their recent
  // poses): angular velocity and acceleration, centre of gravity with its velocity and
  // acceleration, end positions and velocities, proximal-end loads, and the combined forces with
  // their centres of pressure and free moments applied to each segment. recentFrameTimes are the
  // times (seconds) of the segments' five recent poses, oldest first.
  std::vector<std::array<float, 3>> frameAngVel, frameAngAcc, frameCGPos, frameCGVel, frameCGAcc, frameProxEndPos,
      frameProxEndVel, frameDistEndPos, frameDistEndVel, frameProxEndForce, frameProxEndTorque;
  std::vector<std::vector<std::array<float, 3>>> rtSegmentForces, rtSegmentCops, rtSegmentFreeMoments;
  // Per force source of the frame: the segment it was assigned to and its own index (-1 both
  // when unassigned).
  std::vector<int32_t> rtSourceSegments, rtSourceIndices;
  std::array<double, 5> recentFrameTimes{-1.0, -1.0, -1.0, -1.0, -1.0};
  // Kinematics of the live frame (two behind the newest pose) from the five recent poses.
  void ComputeKinematicsRealTime();

 protected:
  std::unique_ptr<IDrawableLinkModel> drawing_;

  // Called by both constructors.
  void SetConstructionDefaults();
  // The laboratory axes of the settings (or the installed source).
  void TakeLaboratoryAxes();
};

namespace kw::models {

// True during the last pose pass of the inverse-kinematics path of ComputePoseForFile.
bool PoseAfterInverseKinematics();

// The laboratory axes new and reset models take: the process's (kw::force::LaboratoryAxes), which
// Set_Laboratory_Coordinate_System and the orientation dialog set, whether or not the settings
// keep them too.
struct LaboratoryAxesValues {
  std::array<float, 3> anteriorPosterior{0, 1, 0};
  std::array<float, 3> vertical{0, 0, 1};
  std::array<float, 3> mediolateral{1, 0, 0};
  // Row-major; columns medio-lateral, anterior-posterior, vertical.
  std::array<float, 9> orientation{1, 0, 0, 0, 1, 0, 0, 0, 1};
};
LaboratoryAxesValues CurrentLaboratoryAxes();

// A processing log like the model's own: minimum severity 1, the program's catalogue.
CProcessingLog NewModelLog();

// The warning for a model without the subject's mass, naming the model.
std::string NoSubjectMassText(const IWorkspaceLinkModel& model);

}  // namespace kw::models
