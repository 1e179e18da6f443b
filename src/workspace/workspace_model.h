// What the workspace needs of a link model. The model layer's classes implement this next to
// KWObject; the workspace finds them in the object list with a dynamic_cast.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "workspace/link_model_kind.h"

class CProcessingLog;
class ZIdCapDataFile;

// The golf-swing displays a segment can carry in the 3D view.
enum class SegmentDisplay { XAxisHighlight, YAxisHighlight, ZAxisHighlight, StancePlane, ClubPath, BallPath };

class IWorkspaceLinkModel {
 public:
  virtual ~IWorkspaceLinkModel() = default;

  // The model's name: the path of its calibration file.
  virtual std::string GetName() const = 0;
  virtual void SetName(const std::string& name) = 0;

  // Models with a static base keep the path of their calibration file.
  virtual bool HasStaticBase() const { return false; }
  virtual std::string GetCalibrationFilePath() const { return {}; }
  virtual void SetCalibrationFilePath(const std::string& /*path*/) {}

  virtual bool IsCalibrated() const { return false; }
  virtual void SetCalibrated(bool /*calibrated*/) {}
  // False for a model that is only indexed in a workspace library.
  virtual bool IsLoaded() const { return true; }

  // The boolean list the model keeps; emptied when the model becomes current.
  virtual void ClearFlags() {}
  // The laboratory axis that points up (0, 1 or 2).
  virtual int32_t LaboratoryVerticalAxis() const { return 2; }
  // The 0-based index of the segment whose trimmed name equals the name ignoring case (0 is the
  // laboratory, LAB); -1 when none. The name of segment i; empty outside the segments.
  virtual int32_t FindSegmentIndex(const std::string& /*name*/) const { return -1; }
  // The expression text of the model's named metric and its numeric value (-999999 when not a
  // number); false when the model has no metric of that name.
  virtual bool GetNamedMetric(const std::string& /*name*/, std::string& /*expression*/, double& /*value*/) const {
    return false;
  }
  virtual std::string GetSegmentName(int32_t /*index*/) const { return {}; }
  // Removes the landmark of that name from the model's definitions; false when it has none.
  virtual bool RemoveLandmark(const std::string& /*name*/) { return false; }
  // Switches one display of the segment whose trimmed name equals the name ignoring case; false
  // when the model has no such segment.
  virtual bool SetSegmentDisplay(const std::string& /*segment*/, SegmentDisplay /*display*/, bool /*on*/) {
    return false;
  }
  // True for a model built from a model template (enables the template menu items).
  virtual bool IsTemplateModel() const { return false; }

  virtual void CalibrateFromStaticTrial(ZIdCapDataFile& /*file*/) {}
  virtual void BuildModel(CProcessingLog& /*log*/) {}
  // The report of the model's last build (the Build Model Results window shows it); null: none.
  virtual const CProcessingLog* BuildLog() const { return nullptr; }
  virtual void RecomputeAssignedFiles(CProcessingLog& /*log*/) {}
  virtual void AssignToMotionFile(ZIdCapDataFile& /*file*/) {}
  // Loads a model definition file; the result of the load.
  virtual bool LoadModelFile(const std::string& /*path*/, bool /*append*/, int32_t /*mode*/) { return false; }

  // --- What the document's model commands need ---
  virtual LinkModelKind Kind() const { return LinkModelKind::Other; }
  // Writes the model as a template file; the result of the write.
  virtual bool SaveModelFile(const std::string& /*path*/, CProcessingLog& /*log*/) { return false; }
  // The subject's mass (kg) and height (m); setting the mass rescales the segment masses.
  virtual double GetSubjectMass() const { return 0.0; }
  virtual void SetSubjectMass(double /*mass*/) {}
  // Whether the subject's mass was given: a positive mass that is not a default the model took in
  // place of one (nothing per kilogram is computed from such a default).
  virtual bool HasSubjectMass() const { return GetSubjectMass() > 0.0; }
  // Takes a default mass in place of the subject's (HasSubjectMass stays false).
  virtual void AssumeSubjectMass(double mass) { SetSubjectMass(mass); }
  virtual double GetSubjectHeight() const { return 0.0; }
  virtual void SetSubjectHeight(double /*height*/) {}
  // The frames of the static trial the model is calibrated from.
  virtual int32_t GetCalibrationStartFrame() const { return 0; }
  virtual int32_t GetCalibrationEndFrame() const { return 0; }
  virtual void SetCalibrationStartFrame(int32_t /*frame*/) {}
  virtual void SetCalibrationEndFrame(int32_t /*frame*/) {}
  // Shows or hides the model's own model-builder windows.
  virtual void ShowHideModelBuilderDialogs(bool /*show*/) {}
  // The one-character setting the six-degree-of-freedom and 2D models write with themselves.
  virtual void SetSerializedSetting(char /*setting*/) {}
  // The conventional gait model's own steps once its calibration was read.
  virtual void RunSetUpSteps() {}
  // The number of functional joints (the post-processing page selects among them).
  virtual int32_t FunctionalJointCount() const { return 0; }

  // After a workspace was read: segment lengths as metrics, property expressions, inertia.
  virtual void UpdateSegmentsAfterRead() {}

  // Landmark names for C3D export.
  virtual std::vector<std::string> AllLandmarkNames() const { return {}; }
  virtual std::vector<std::string> DigitizingLandmarkNames() const { return {}; }
  virtual std::vector<std::string> FunctionalLandmarkNames() const { return {}; }

  // --- The OpenSim export ---
  // A new hybrid model copied from this one; null when the model cannot be copied.
  virtual std::unique_ptr<IWorkspaceLinkModel> CopyToNewHybridModel() const { return nullptr; }
  // Whether every segment's axes are those the export's chain turns about: x medio-lateral, y
  // anterior-posterior, z axial. A model made in another laboratory orientation has its segments'
  // axes along the laboratory's.
  virtual bool HasStandardSegmentAxes() const { return true; }
  // Gives every segment those axes (a build then calibrates the segments in them).
  virtual void TakeStandardSegmentAxes() {}
  // The pose method (2: inverse kinematics).
  virtual int32_t GetPoseMethod() const { return 0; }
  virtual void SetPoseMethod(int32_t /*method*/) {}
  // The default inverse-kinematics link over the standard segments, its segments' default
  // degrees of freedom, and the rebuilt linkages.
  virtual void CreateDefaultIKLinks(const std::string& /*name*/) {}
  virtual void AssignDefaultIKDegreesOfFreedom() {}
  virtual void UpdateIKProperties(CProcessingLog& /*log*/) {}
  // The inverse-kinematics flag, cleared before an export.
  virtual void ClearIKFlag() {}
  // While set, the inverse kinematics writes the OpenSim files. Clearing it forgets the frame
  // ranges chosen for the export.
  virtual bool IsOpenSimExport() const { return false; }
  virtual void SetOpenSimExport(bool /*on*/) {}
  // Asks the OpenSim export's frame range of each file, in order, before anything is computed;
  // the inverse kinematics of the export then solves each file over its range without asking.
  // kCancelled: the user cancelled (nothing is logged); kRefused: a range could not be used or
  // nobody could be asked (an "Error!" line says why). A model that asks nothing has chosen.
  enum class FrameRangeChoice { kChosen, kCancelled, kRefused };
  virtual FrameRangeChoice ChooseOpenSimFrameRanges(const std::vector<ZIdCapDataFile*>& /*files*/,
                                                    CProcessingLog& /*log*/) {
    return FrameRangeChoice::kChosen;
  }
  // The frame ranges another model was given (its copy's export solves over them); the other
  // model keeps none.
  virtual void TakeOpenSimFrameRanges(IWorkspaceLinkModel& /*from*/) {}
  // The rotation of the body segment of that name (nine values, column by column); false when
  // the model has no such segment.
  virtual bool FindBodySegmentRotation(const std::string& /*name*/,
                                       std::array<float, 9>& /*rotation*/) const {
    return false;
  }
  // The feet's angles in the laboratory orientation (degrees).
  virtual void SetFootAngles(float /*right*/, float /*left*/) {}
  virtual void AdjustPelvisAndFeetForExport() {}
  // The model's pose for one motion file (with the inverse kinematics when the pose method is 2).
  virtual void ComputePoseForFile(ZIdCapDataFile& /*file*/) {}

  // --- Queries of the force, signal, event and metric commands ("none" until a model answers) ---
  // The segments, the laboratory segment "LAB" at index 0.
  virtual int32_t SegmentCount() const { return 0; }
  // The length of segment i (metres); negative when the model has no such segment or no length.
  virtual float SegmentLength(int32_t /*index*/) const { return -1.0f; }
  // (FindSegmentIndex and GetSegmentName above.)
  // True for a segment with no mass role (centre of mass and kinetics leave it out).
  virtual bool IsSegmentKinematicOnly(int32_t /*index*/) const { return false; }
  // The names of the markers that track the segment; empty when there is no such segment.
  virtual std::vector<std::string> SegmentTrackingTargets(const std::string& /*segment*/) const { return {}; }
  // The segment's tracking targets with their calibrated positions in the segment's frame (the
  // pose buffers place a frame point q at rotationᵀ × q + origin); false when there is no such
  // segment.
  virtual bool SegmentTrackingTargetLocations(const std::string& /*segment*/, std::vector<std::string>& /*names*/,
                                              std::vector<std::array<float, 3>>& /*locations*/) const {
    return false;
  }
  // The standing-trial location of a landmark; false when it has none.
  virtual bool GetLandmarkStaticLocation(const std::string& /*name*/, std::array<float, 3>& /*location*/) const {
    return false;
  }
  // The laboratory's axial (vertical) axis, a signed unit coordinate axis, and the other two.
  virtual std::array<float, 3> LaboratoryAxialAxis() const { return {0.0f, 0.0f, 1.0f}; }
  virtual std::array<float, 3> LaboratoryAPAxis() const { return {0.0f, 1.0f, 0.0f}; }
  virtual std::array<float, 3> LaboratoryMLAxis() const { return {1.0f, 0.0f, 0.0f}; }
  // Recomputes everything the model computes for one motion file (poses, forces, kinematics,
  // kinetics, centre of mass) into log.
  virtual void RecomputeFile(ZIdCapDataFile& /*file*/, CProcessingLog& /*log*/) {}
  // Assigns the file's force platforms to the segments again and recomputes the applied forces.
  virtual void AssignForcesToFile(ZIdCapDataFile& /*file*/) {}
  // The largest distance (metres) between a segment and a platform's centre of pressure for the
  // platform's force to be assigned to the segment.
  virtual void SetSegmentToCopDistance(float /*metres*/) {}

  // --- What the signal commands need of segments and their poses (FindSegmentIndex above gives
  // the segment's index in the motion files' segment pose buffers) ---
  // The pose of a segment from the marker positions of one frame (TARGET records, -999999 for a
  // missing one): the rotation (rows = the segment's axes in laboratory coordinates) and origin,
  // and its residual; a negative residual when no pose can be fitted (then nothing is written).
  virtual float ComputeSegmentPoseFromTargets(int32_t /*segment*/, const std::vector<std::string>& /*names*/,
                                              const std::vector<std::array<float, 3>>& /*positions*/,
                                              std::array<float, 9>& /*rotation*/,
                                              std::array<float, 3>& /*origin*/) const {
    return -999999.0f;
  }
};

// The model whose OpenSim files are being written; null while no export runs.
extern IWorkspaceLinkModel* g_pOpenSimExportModel;
