/*
 * Turns a link model into a plain description and passes it, with the motion file, to the free
 * functions that do the force work. Each step builds its own description, so a change to the model
 * between two steps is seen by the next one. One object without state serves every model and is
 * what gets installed.
 */
#include "models/core/kinetics_adapter.h"

#include "models/core/force_assignment.h"
#include "models/core/kinetics_report.h"
#include "models/core/link_model_base.h"
#include "models/core/segment_kinetics.h"

namespace kw::models {

KineticsModel DescribeForKinetics(const LinkModelBase& model) {
  KineticsModel out;
  out.segments.reserve(model.segments.size());
  for (const auto& segment : model.segments) {
    KineticsSegment s;
    // An empty slot still adds a default entry, because the chains refer to segments by index and
    // skipping one would shift those behind it.
    if (segment) {
      s.name = segment->GetName();
      s.kinematicOnly = segment->kinematicOnly != 0;
      s.mass = segment->mass;
      s.inertia = {segment->GetIxx(), segment->GetIyy(), segment->GetIzz()};
      s.pointA = segment->pointA;
    }
    out.segments.push_back(std::move(s));
  }
  out.chains = model.kineticChains;
  out.labAxialAxis = model.labAxialAxis;
  out.labAxialAxisIndex = model.labAxialAxisIndex;
  out.gravity = model.GetGravity();
  out.segmentToCopDistance = model.GetSegmentToCopDistance();
  return out;
}

void LinkModelKinetics::AssignForcePlates(LinkModelBase& model, ZIdCapDataFile& file) {
  // The qualified name is needed: inside the class the member of the same name hides the free
  // function.
  kw::models::AssignForcePlates(DescribeForKinetics(model), file);
}

void LinkModelKinetics::ComputeAssignedForces(LinkModelBase& model, ZIdCapDataFile& file) {
  kw::models::ComputeAssignedForces(DescribeForKinetics(model), file);
}

void LinkModelKinetics::ComputeKinetics(LinkModelBase& model, ZIdCapDataFile& file) {
  kw::models::ComputeKinetics(DescribeForKinetics(model), file);
}

void LinkModelKinetics::ReportGaps(LinkModelBase& model, ZIdCapDataFile& file, CProcessingLog& log) {
  kw::models::ReportKineticsGaps(DescribeForKinetics(model), file, log);
}

namespace {
LinkModelKinetics g_linkModelKinetics;
}  // namespace

void InstallModelKinetics() { SetModelKinetics(&g_linkModelKinetics); }

void RemoveModelKinetics() {
  // Another installed implementation is left in place.
  if (&ModelKinetics() == &g_linkModelKinetics) SetModelKinetics(nullptr);
}

}  // namespace kw::models
