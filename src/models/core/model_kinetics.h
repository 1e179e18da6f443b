// The force steps of the per-file pipeline: assignment of force platforms to segments, the forces
// applied to the segments and the segment and joint kinetics. The force layer installs them; until
// then the steps do nothing (a model computes poses, kinematics and the centre of mass only).
#pragma once

class CProcessingLog;
class LinkModelBase;
class ZIdCapDataFile;

class IModelKinetics {
 public:
  virtual ~IModelKinetics() = default;
  // Step 5 of the pipeline: the file's force platforms and structures assigned to segments.
  virtual void AssignForcePlates(LinkModelBase& /*model*/, ZIdCapDataFile& /*file*/) {}
  // Step 7: the FORCE_n, COP_n and FREEMOMENT_n signals of the segments.
  virtual void ComputeAssignedForces(LinkModelBase& /*model*/, ZIdCapDataFile& /*file*/) {}
  // Step 9: ProxEndForce and ProxEndTorque of every segment along the model's kinetic chains.
  virtual void ComputeKinetics(LinkModelBase& /*model*/, ZIdCapDataFile& /*file*/) {}
  // After the steps: a warning line for each force or kinetic result the file is left without.
  virtual void ReportGaps(LinkModelBase& /*model*/, ZIdCapDataFile& /*file*/, CProcessingLog& /*log*/) {}
};

namespace kw::models {
// The installed kinetics (never null: a no-op until one is installed).
IModelKinetics& ModelKinetics();
// Installs kinetics (not owned; null restores the no-op) and returns the previous one.
IModelKinetics* SetModelKinetics(IModelKinetics* kinetics);
}  // namespace kw::models
