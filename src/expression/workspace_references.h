// Resolution of data references against the open workspace: signals of motion files and of the
// GLOBAL entry, file sets and tags, model metrics, segments and static-trial items, live frames
// and C3D parameters.
#pragma once

#include <string>
#include <vector>

#include "expression/data_references.h"
#include "numerics/vector3.h"

class CDataTable;

class CNamedMetricList;

// The body-segment properties an expression can read.
struct ExpressionSegmentProperties {
  double length = 0.0;
  double depth = 0.0;
  Vector3d centreOfMass;
  double ixx = 0.0, iyy = 0.0, izz = 0.0;  // 0 when missing
  double mass = 0.0;                       // 0 when missing
  double proximalRadius = 0.0;
  double distalRadius = 0.0;
  Vector3d origin;
};

// What expressions read of a link model; the model layer implements it.
class IExpressionLinkModel {
 public:
  virtual ~IExpressionLinkModel() = default;
  // The model's name: the path of its static (calibration) trial.
  virtual std::string Name() const = 0;
  // Location of a landmark of the static trial.
  virtual bool GetStaticLandmarkLocation(const std::string& name, Vector3d& location) = 0;
  // Location of a target, else a landmark, of the static trial.
  virtual bool GetStaticItemLocationAnyKind(const std::string& name, Vector3d& location) = 0;
  virtual CNamedMetricList* MetricList() = 0;
  virtual bool FindBodySegment(const std::string& name, ExpressionSegmentProperties& properties) = 0;
  // Index of a segment by name, -1 when none.
  virtual int FindSegmentIndex(const std::string& name) = 0;
  virtual std::vector<std::string> LandmarkNames() = 0;
  virtual int CalibrationStartFrame() = 0;
  virtual int CalibrationEndFrame() = 0;
};

// The workspace's link models.
class IExpressionModels {
 public:
  virtual ~IExpressionModels() = default;
  virtual IExpressionLinkModel* ActiveModel() = 0;
  // A model by name, read in first when it is only indexed; null when none.
  virtual IExpressionLinkModel* FindModel(const std::string& name) = 0;
};

// The live frame of the real-time engine.
class IExpressionRealTime {
 public:
  virtual ~IExpressionRealTime() = default;
  // False when the target is absent or invalid.
  virtual bool FindTargetPosition(const std::string& name, Vector3d& position) = 0;
  virtual bool FindAnalogValue(const std::string& name, double& value) = 0;
  // Force (quantity 0), centre of pressure (1) or free moment (2) of a live force record.
  virtual bool ForceRecord(int structure, int index, int quantity, Vector3d& value) = 0;
  virtual int CurrentFrame() = 0;
  // The table that holds the live result rows (file REAL_TIME); null: the workspace's.
  virtual CDataTable* SignalTable() { return nullptr; }
};

namespace kw::expression {
// Install the model and real-time layers (not owned); nullptr removes them.
IExpressionModels* SetExpressionModels(IExpressionModels* models);
IExpressionRealTime* SetExpressionRealTime(IExpressionRealTime* realTime);
// Lets motion files evaluate their frame and time texts as expressions (call once at start-up).
void InstallMotionFileExpressions();
}  // namespace kw::expression

// The resolver of references against the workspace; the default resolver of the expression layer.
class CWorkspaceReferenceResolver : public IDataReferenceResolver {
 public:
  bool ResolveDataReference(CValueData& result, const std::string& modelName, const std::string& fileName,
                            const std::string& text, int mode) override;
  CValueData SegmentForce(const CValueData& argument, const std::string& fileName) override;
  CValueData SegmentCop(const CValueData& argument, const std::string& fileName) override;
  CValueData SegmentFreeMoment(const CValueData& argument, const std::string& fileName) override;
};

// The stored spelling of the only TARGET signal of the file (or LANDMARK of its model) whose name
// equals wanted ignoring case (landmark names compared without blanks).
bool FindUniqueSignalName(std::string& name, const std::string& fileName, int type,
                          const std::string& wanted);
