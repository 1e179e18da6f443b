// The force steps of a link model's per-file pipeline: the force assignment to segments, the
// forces applied to them and the segment kinetics, run over a description of the model filled
// from the link model before each step.
#pragma once

#include "models/core/kinetics_model.h"
#include "models/core/model_kinetics.h"

class LinkModelBase;

namespace kw::models {

// The description of the model the force steps read: its segments with mass, moments of inertia
// and centre of gravity, the kinetic chains, the laboratory's axial axis, gravity and the
// segment-to-centre-of-pressure distance.
KineticsModel DescribeForKinetics(const LinkModelBase& model);

class LinkModelKinetics : public IModelKinetics {
 public:
  void AssignForcePlates(LinkModelBase& model, ZIdCapDataFile& file) override;
  void ComputeAssignedForces(LinkModelBase& model, ZIdCapDataFile& file) override;
  void ComputeKinetics(LinkModelBase& model, ZIdCapDataFile& file) override;
  void ReportGaps(LinkModelBase& model, ZIdCapDataFile& file, CProcessingLog& log) override;
};

// Installs the force steps for every link model (idempotent); Remove restores the no-op.
void InstallModelKinetics();
void RemoveModelKinetics();

}  // namespace kw::models
