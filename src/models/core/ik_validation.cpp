// The checks of a model's IK links before a build and before a parent change: segments and parents
// exist, no link names the laboratory, each link has a root on LAB, no segment is used twice and
// every parent chain reaches LAB.
#include <set>

#include "models/core/inverse_kinematics.h"
#include "models/core/link_model_base.h"
#include "models/core/name_compare.h"

namespace kw::models {

namespace {

std::string UpperName(std::string name) {
  MakeUpper(name);
  return name;
}

}  // namespace

bool ValidateIKLink(CProcessingLog* log, const LinkModelBase* model, const CIKLink* link) {
  if (model == nullptr) return false;
  if (link == nullptr) return true;
  const auto report = [log](int32_t id, const std::string& name) {
    if (log != nullptr) log->AddMessageArg(id, name);
  };
  bool missing = false;
  for (const std::string& name : link->segmentNames) {
    const CSegment_Base* segment = model->FindSegment(name);
    if (segment == nullptr) {
      report(24116, name);
      missing = true;
    } else if (model->FindSegment(segment->ikParentName) == nullptr) {
      report(24116, segment->ikParentName);
      missing = true;
    }
  }
  if (missing) return false;
  bool hasRoot = false;
  for (const std::string& name : link->segmentNames) {
    if (EqualNoCase(name, "LAB")) return false;
    hasRoot = hasRoot || EqualNoCase(model->FindSegment(name)->ikParentName, "LAB");
  }
  if (!hasRoot) return false;
  bool unique = true;
  std::set<std::string> seen;
  for (const auto& other : model->ikLinks) {
    for (const std::string& name : other->segmentNames) {
      if (model->FindSegment(name) == nullptr) continue;
      if (!seen.insert(UpperName(name)).second) {
        if (log != nullptr && !log->IsOff()) report(24255, name);
        unique = false;
      }
    }
  }
  for (const std::string& name : link->segmentNames) {
    // A chain that comes back to a segment it passed never reaches LAB.
    std::set<std::string> visited;
    const CSegment_Base* segment = model->FindSegment(name);
    while (!EqualNoCase(segment->ikParentName, "LAB")) {
      if (!visited.insert(UpperName(segment->GetName())).second) return false;
      segment = model->FindSegment(segment->ikParentName);
      if (segment == nullptr) return false;
    }
  }
  return unique;
}

bool ValidateIKLinks(CProcessingLog* log, const LinkModelBase* model) {
  if (model == nullptr) return false;
  bool ok = true;
  for (const auto& link : model->ikLinks) ok = ValidateIKLink(log, model, link.get()) && ok;
  return ok;
}

bool ValidateIKParentChange(CProcessingLog* log, const std::string& segmentName, const std::string& parent,
                            LinkModelBase* model, const CIKLink* link) {
  CSegment_Base* segment = model != nullptr ? model->FindSegment(segmentName) : nullptr;
  if (segment == nullptr) return false;
  const std::string previous = segment->ikParentName;
  segment->ikParentName = parent;
  const bool ok = ValidateIKLink(log, model, link);
  segment->ikParentName = previous;
  return ok;
}

}  // namespace kw::models
