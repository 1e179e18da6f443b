// What the workspace needs of a link model. The model layer's classes implement this next to
// KWObject; the workspace finds them in the object list with a dynamic_cast.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CProcessingLog;
class ZIdCapDataFile;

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
  // True for a model built from a model template (enables the template menu items).
  virtual bool IsTemplateModel() const { return false; }

  virtual void CalibrateFromStaticTrial(ZIdCapDataFile& /*file*/) {}
  virtual void BuildModel(CProcessingLog& /*log*/) {}
  virtual void RecomputeAssignedFiles(CProcessingLog& /*log*/) {}
  virtual void AssignToMotionFile(ZIdCapDataFile& /*file*/) {}
  // Loads a model definition file; the result of the load.
  virtual bool LoadModelFile(const std::string& /*path*/, bool /*append*/, int32_t /*mode*/) { return false; }

  // After a workspace was read: segment lengths as metrics, property expressions, inertia.
  virtual void UpdateSegmentsAfterRead() {}

  // Landmark names for C3D export.
  virtual std::vector<std::string> AllLandmarkNames() const { return {}; }
  virtual std::vector<std::string> DigitizingLandmarkNames() const { return {}; }
  virtual std::vector<std::string> FunctionalLandmarkNames() const { return {}; }
};
