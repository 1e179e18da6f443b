// The Helen Hayes segment kind: construction by segment name or set name, marker roles, the
// pelvis's subject data and what its destruction leaves of it, the live pose, and the unique
// segment names of a set.
#include "models/hybrid/segment_hh.h"

#include <algorithm>

#include "core/strings.h"
#include "expression/named_metrics.h"
#include "models/core/name_compare.h"
#include "models/hybrid/hybrid_model.h"
#include "numerics/missing_value.h"

KW_IMPLEMENT_DYNCREATE(CSegment_HH, CObject)

namespace {

using kw::numerics::kMissing;

// A metric that exists with an empty expression counts as missing, so it is filled in on creation
// and passed over on destruction.
bool MetricMissing(const LinkModel_Hybrid& model, const std::string& name) {
  return model.modelMetrics.FindItem(name) < 0 || model.modelMetrics.GetItemExpression(name).empty();
}

// Does nothing when the model has no metric of that name.
void SetMetricFlags(LinkModel_Hybrid& model, const std::string& name, bool protectedFlag, bool editable) {
  const int index = model.modelMetrics.FindItem(name);
  if (index < 0) return;
  model.modelMetrics.items[static_cast<size_t>(index)].locked = protectedFlag;
  model.modelMetrics.items[static_cast<size_t>(index)].renamable = editable;
}

// One row of the pelvis's subject data. The names field decides whether the segment's suffix is
// appended to the expression as well as to the metric's name.
struct PelvisMetric {
  const char* name;
  const char* expression;  // names of other metrics take the suffix ("+" marks where)
  bool names;              // the expression names a metric
  bool editable;
};

// Rows are created in this order, and each calculated metric stands before the one whose
// expression names it.
constexpr PelvisMetric kPelvisMetrics[] = {
    {"Left_Knee_Width", "0.086", false, true},
    {"Right_Knee_Width", "0.087", false, true},
    {"Left_Ankle_Width", "0.056", false, true},
    {"Right_Ankle_Width", "0.057", false, true},
    {"Left_Foot_Width", "0.056", false, true},
    {"Right_Foot_Width", "0.057", false, true},
    {"Marker_Radius", "0.0125", false, true},
    {"HH_Calculated_Asis_Distance", "0.057", false, false},
    {"HH_Asis_Distance", "HH_Calculated_Asis_Distance", true, true},
    {"HH_Calculated_AP_Distance", "0.057", false, false},
    {"HH_AP_Distance", "HH_Calculated_AP_Distance", true, true},
    {"HH_Calculated_Right_Leg_Length", "0.057", false, false},
    {"HH_Right_Leg_Length", "HH_Calculated_Right_Leg_Length", true, true},
    {"HH_Calculated_Left_Leg_Length", "0.057", false, false},
    {"HH_Left_Leg_Length", "HH_Calculated_Left_Leg_Length", true, true},
};

}  // namespace

// Returns what follows the first skip characters, with parentheses turned into underscores because
// the suffix ends up in metric names used inside expressions. With skip 3, RPV gives an empty
// suffix, RPV_2 gives "_2" and RPV(2) gives "_2_".
std::string SegmentNameSuffix(const std::string& name, size_t skip) {
  if (name.size() <= skip) return {};
  std::string suffix = name.substr(skip);
  std::replace(suffix.begin(), suffix.end(), '(', '_');
  std::replace(suffix.begin(), suffix.end(), ')', '_');
  return suffix;
}

std::string HelenHayesSuffix(const std::string& name) {
  // A device named from RKAD/LKAD belongs to the set its suffix names; any other name takes the
  // text after its code, so that RPV_2 finds the metrics of the set made as RPV_2.
  const std::string code = name.substr(0, 3);
  const bool device = code == "LKA" || code == "RKA";
  // The D of a device name belongs to the code, so four characters are skipped: LKAD_2 and LKA_2
  // both give "_2" and find the same metrics.
  return SegmentNameSuffix(name, device && name.size() > 3 && (name[3] == 'D' || name[3] == 'd') ? 4 : 3);
}

// Returns 1 for the plain set, 2 for the set with the KAD and 0 for a name that is no set. The
// constructor and AcceptsSegmentName rely on 0 meaning an ordinary segment.
int HelenHayesSetVariant(const std::string& name) {
  if (EqualNoCase(name, kHelenHayesSetName)) return 1;
  if (EqualNoCase(name, kHelenHayesKadSetName)) return 2;
  return 0;
}

// Ties a segment code to its properties and the marker names that can fill them. One marker may
// serve several segments, as the ankle markers do for device, shank and foot, so a new spelling
// has to be added to each row concerned.
const std::vector<HelenHayesRole>& HelenHayesRoles() {
  static const std::vector<HelenHayesRole> roles = {
      {"RPV", "RASI", {"RAS", "RASI", "RASIS", "R_ASIS", "R.ASIS"}},
      {"RPV", "LASI", {"LAS", "LASI", "LASIS", "L_ASIS", "L.ASIS"}},
      {"RPV", "SACR", {"SACR", "SACRUM", "VSAC"}},
      {"LKA", "LKD1", {"LKAD1", "LKD1"}},
      {"LKA", "LKD2", {"LKAD2", "LKD2"}},
      {"LKA", "LKAX", {"LKAX", "LKAXIS"}},
      {"LKA", "LANK", {"LANKLE", "L.ANKLE", "L_ANKLE", "LANK", "LLATMAL"}},
      {"RKA", "RKD1", {"RKAD1", "RKD1"}},
      {"RKA", "RKD2", {"RKAD2", "RKD2"}},
      {"RKA", "RKAX", {"RKAX", "RKAXIS"}},
      {"RKA", "RANK", {"RANKLE", "R.ANKLE", "R_ANKLE", "RANK", "RLATMAL"}},
      {"LTH", "LKNE", {"LKNEE", "L.KNEE", "L_KNJNTLN", "LKNE", "LEFT_KNEE"}},
      {"LTH", "LTHI", {"LTHIGHWAND", "LTHIGH", "LTHI", "L_THIGH", "L.THIGH"}},
      {"LTH", "LHIP", {"HH_LEFT_HIP", "LEFT_HIP", "LEFT.HIP", "LHIP", "L.HIP"}},
      {"RTH", "RKNE", {"RKNEE", "R.KNEE", "R_KNJNTLN", "RKNE", "RIGHT_KNEE"}},
      {"RTH", "RTHI", {"RTHIGHWAND", "RTHIGH", "R.THIGH", "RTHI", "R_THIGH"}},
      {"RTH", "RHIP", {"HH_RIGHT_HIP", "RIGHT_HIP", "RHIP", "R.HIP"}},
      {"RSK", "RANK", {"RANKLE", "R.ANKLE", "R_ANKLE", "RANK", "RLATMAL"}},
      {"RSK", "RTIB", {"RLEGWAND", "RTIBWAND", "RTIB", "R_SHANK", "R.SHANK"}},
      {"RSK", "RIGHT_KNEE", {"RIGHT_KNEE"}},
      {"LSK", "LANK", {"LANKLE", "L.ANKLE", "L_ANKLE", "LANK", "LLATMAL"}},
      {"LSK", "LTIB", {"LLEGWAND", "LTIBWAND", "LTIB", "L_SHANK", "L.SHANK"}},
      {"LSK", "LEFT_KNEE", {"LEFT_KNEE"}},
      {"RFT", "RTOE", {"RTOE", "R.TOE", "R_TOE", "RMET", "R.MET", "R_MET", "RMET5"}},
      {"RFT", "RANK", {"RANKLE", "R.ANKLE", "R_ANKLE", "RANK", "RLATMAL"}},
      {"RFT", "RIGHT_ANKLE", {"RIGHT_ANKLE"}},
      {"LFT", "LTOE", {"LTOE", "L.TOE", "L_TOE", "LMET", "L_MET", "LMET5", "L.MET5"}},
      {"LFT", "LANK", {"LANKLE", "L.ANKLE", "L_ANKLE", "LANK", "LLATMAL"}},
      {"LFT", "LEFT_ANKLE", {"LEFT_ANKLE"}},
  };
  return roles;
}

// Tries the plain name, then numbers from 2 until the model has no such segment. If RPV and RPV_2
// exist the result is RPV_3 with suffix "_3"; a free name gives an empty suffix. Nothing is
// reserved, so the name stays unique only until another segment takes it.
std::string UniqueHybridSegmentName(const LinkModel_Hybrid& model, const std::string& name, std::string* suffix) {
  std::string candidate = name;
  for (int counter = 2; model.FindSegment(candidate) != nullptr; ++counter)
    candidate = FormatStdString("%s_%d", name.c_str(), counter);
  if (suffix != nullptr) *suffix = candidate.substr(name.size());
  return candidate;
}

float HelenHayesPose(CSegment_Hybrid_Base& segment, const std::vector<TargetDataV2>& targets, float rotation[9],
                     float origin[3]) {
  // A fixed pose is copied out unchanged and 0 returned, without looking at the targets; otherwise
  // the pose is fitted, with 3 passed as the last argument.
  if (segment.useFixedPose) {
    std::copy(segment.currentRotation.begin(), segment.currentRotation.end(), rotation);
    std::copy(segment.currentOrigin.begin(), segment.currentOrigin.end(), origin);
    return 0.0f;
  }
  return segment.FitTrackingMarkers(targets, rotation, origin, 3);
}

// ------------------------------------------------------------------------------------------------

CSegment_HH::CSegment_HH() { graphicsNeedsReload = true; }

CSegment_HH::CSegment_HH(LinkModel_Hybrid* owner, const std::string& segmentName, float subjectMass, const float* axes)
    : CSegment_Hybrid_Base(owner, segmentName, subjectMass, axes) {
  graphicsNeedsReload = true;
  if (name.empty()) return;  // the builder's prototype
  setVariant = HelenHayesSetVariant(name);
  if (setVariant != 0) {
    // A set name is replaced by a pelvis name that is free in the model, and the suffix found here
    // is what the rest of the set is later built with.
    name = owner != nullptr ? UniqueHybridSegmentName(*owner, "RPV", &nameSuffix) : std::string("RPV");
    // The base constructor ran with the set's name, so type, geometry and mass are set again for
    // the pelvis.
    segmentTypeCode = 0;
    SetDefaultGeometryType();
    SetMassFromBodyMass(subjectMass);
  } else {
    nameSuffix = HelenHayesSuffix(name);
    if (Code() == "LKA" || Code() == "RKA") {
      // The knee devices are kinematic segments with a token mass of 0.0001; the number and its
      // expression are set together so that they agree.
      kinematicOnly = 1;
      mass = 0.0001f;
      massExpression = FormatModelNumber(0.0001f);
    }
  }
  // Has to follow the renaming above, because the roles are chosen by the segment's code.
  AssignHelenHayesMarkers(owner);
  if (Code() == "RPV") {
    graphicsFile = "PelvisWrtAsis.ksg";
    SetGraphicsFile(axes);
    if (owner != nullptr) CreatePelvisMetrics(*owner, setVariant != 0);
  }
}

// Adds the pelvis's subject data to the model under the segment's suffix. Metrics that already
// have an expression are left alone, so values entered earlier are kept.
void CSegment_HH::CreatePelvisMetrics(LinkModel_Hybrid& owner, bool afterSet) {
  const std::string& s = nameSuffix;
  const auto create = [&](const std::string& metric, const std::string& expression, bool editable) {
    if (!MetricMissing(owner, metric)) return;
    owner.modelMetrics.SetItemExpression("", owner.GetName(), metric, expression, true, editable);
  };
  if (afterSet) {
    // The suffix stands in different places: for "_2" the metric RTH_2_Proximal_Radius gets the
    // expression HH_RTH_Proximal_Radius_2.
    create("RTH" + s + "_Proximal_Radius", "HH_RTH_Proximal_Radius" + s, true);
    create("LTH" + s + "_Proximal_Radius", "HH_LTH_Proximal_Radius" + s, true);
  }
  // An expression that names a metric takes the suffix too, so HH_Asis_Distance_2 refers to
  // HH_Calculated_Asis_Distance_2. A plain number such as 0.057 must stay without it.
  for (const PelvisMetric& metric : kPelvisMetrics)
    create(metric.name + s, metric.names ? metric.expression + s : std::string(metric.expression), metric.editable);
}

// Settles what becomes of the subject data when a pelvis goes: metrics are removed if
// removeSubjectDataOnDelete is set, or else stay behind unlocked. The owner is used here, so a
// model that Model() still returns has to be alive at this point.
CSegment_HH::~CSegment_HH() {
  LinkModel_Hybrid* owner = Model();
  if (owner == nullptr || Code() != "RPV") return;
  const std::string& s = nameSuffix;
  const auto examine = [&](const std::string& metric, bool removable, bool editable) {
    if (MetricMissing(*owner, metric)) return;
    // Both conditions must hold for removal. A metric that is kept loses its lock, and its
    // renamable flag is set from the last argument.
    if (removable && removeSubjectDataOnDelete) {
      owner->modelMetrics.RemoveItem(metric);
    } else {
      SetMetricFlags(*owner, metric, false, editable);
    }
  };
  // The thigh radii are kept whatever the delete flag says; they are merely unlocked and made
  // renamable.
  examine("RTH" + s + "_Proximal_Radius", false, true);
  examine("LTH" + s + "_Proximal_Radius", false, true);
  examine("HH_RTH_Proximal_Radius" + s, true, false);
  examine("HH_LTH_Proximal_Radius" + s, true, false);
  for (const char* metric : {"Left_Knee_Width", "Right_Knee_Width", "Left_Ankle_Width", "Right_Ankle_Width",
                             "Left_Foot_Width", "Right_Foot_Width", "Marker_Radius"})
    examine(metric + s, true, true);
  for (const char* metric : {"HH_Calculated_Asis_Distance", "HH_Asis_Distance", "HH_Calculated_AP_Distance",
                             "HH_AP_Distance", "HH_Calculated_Right_Leg_Length", "HH_Right_Leg_Length",
                             "HH_Calculated_Left_Leg_Length", "HH_Left_Leg_Length"}) {
    const std::string text = metric;
    // The prefix test is true for names that do not begin with "HH_Calculated_", so
    // HH_Asis_Distance becomes renamable and HH_Calculated_Asis_Distance does not.
    examine(text + s, true, text.rfind("HH_Calculated_", 0) != 0);
  }
}

void CSegment_HH::AssignHelenHayesMarkers(LinkModel_Hybrid* owner) {
  const std::string code = Code();
  for (const HelenHayesRole& role : HelenHayesRoles()) {
    // A segment whose code has no row in the table gets no properties here.
    if (code != role.code) continue;
    SetTrackingPropertyFromCandidates(owner, std::vector<std::string>(role.names.begin(), role.names.end()), role.role);
  }
}

void CSegment_HH::BuildSet(LinkModel_Hybrid& owner) {
  if (setVariant == 0) return;
  const bool withKad = setVariant == 2;
  // Cleared before the set is built but after withKad has been read, so a second call, even one
  // made during the build, returns at once and the set is not built twice.
  setVariant = 0;
  HelenHayesLowerBody(nameSuffix, owner, withKad);
}

std::unique_ptr<CSegment_Hybrid_Base> CSegment_HH::CreateSegment(LinkModel_Hybrid* owner, const std::string& segmentName,
                                                                 float subjectMass, const float* axes) const {
  return std::make_unique<CSegment_HH>(owner, segmentName, subjectMass, axes);
}

void CSegment_HH::AddSegmentNameChoices(std::vector<std::string>& names) const {
  // Appends to the caller's list. RPV is not among these names, although AcceptsSegmentName takes
  // it.
  names.insert(names.end(), {"LKA", "RKA", kHelenHayesSetName, kHelenHayesKadSetName});
}

bool CSegment_HH::AcceptsSegmentName(const std::string& segmentName) const {
  // Set names are tested whole before the first three characters are cut off as a code.
  if (HelenHayesSetVariant(segmentName) != 0) return true;
  const std::string code = segmentName.substr(0, 3);
  return EqualNoCase(code, "RPV") || EqualNoCase(code, "LKA") || EqualNoCase(code, "RKA");
}

float CSegment_HH::ComputeSegmentPose(const std::vector<TargetDataV2>& targets, float rotation[9], float origin[3]) {
  return HelenHayesPose(*this, targets, rotation, origin);
}
