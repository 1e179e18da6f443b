// The Coda pelvis kind: two ASIS and two PSIS markers (or one sacrum marker for both) give the
// pelvis frame, and the hips are landmarks at fixed fractions of the ASIS distance whose
// expressions stay editable.
#include <cmath>

#include "core/strings.h"
#include "core/text_catalogue.h"
#include "expression/named_metrics.h"
#include "models/core/gait_geometry.h"
#include "models/core/name_compare.h"
#include "models/hybrid/hybrid_model.h"
#include "models/hybrid/segment_hh.h"
#include "numerics/missing_value.h"

KW_IMPLEMENT_DYNCREATE(CSegment_Coda, CObject)

namespace {

using kw::numerics::kMissing;
namespace gait = kw::models::gait;
using GaitPoint = gait::Point;

// Below this a pelvis length or cross product leaves no frame (metres, or square metres).
constexpr float kDegenerate = 1e-6f;

// One marker the pelvis needs: the property it is stored under, the marker names that can fill it,
// and the messages for its two ways of failing during calibration.
struct CodaRole {
  const char* role;
  std::vector<const char*> names;
  int needed;   // message for a role that is not set (0: own text)
  int invalid;  // message for a role without a standing-trial location
};

// The order is part of the contract: calibration indexes its values and points as 0 right ASIS, 1
// left ASIS, 2 right PSIS, 3 left PSIS. The sacrum names stand in both PSIS rows, which lets one
// marker fill both roles.
const std::vector<CodaRole>& CodaRoles() {
  static const std::vector<CodaRole> roles = {
      {"R.ASIS", {"R.ASIS", "RAS", "RASI", "RASIS", "R_ASIS"}, 24078, 24081},
      {"L.ASIS", {"L.ASIS", "LAS", "LASI", "LASIS", "L_ASIS"}, 24079, 24082},
      {"R.PSIS", {"R.PSIS", "RPS", "RPSI", "RPSIS", "R_PSIS", "SACRUM", "VSAC", "SAC", "SACR"}, 0, 24083},
      {"L.PSIS", {"L.PSIS", "LPS", "LPSI", "LPSIS", "L_PSIS", "SACRUM", "VSAC", "SAC", "SACR"}, 0, 24084},
  };
  return roles;
}

// Takes its text by value and returns it converted, so that the in-place conversion can be used
// inside an expression.
std::string Legacy(std::string text) {
  ConvertLegacyParameterNames(text);
  return text;
}

}  // namespace

CSegment_Coda::CSegment_Coda() { graphicsNeedsReload = true; }

CSegment_Coda::CSegment_Coda(LinkModel_Hybrid* owner, const std::string& segmentName, float subjectMass, const float* axes)
    : CSegment_Hybrid_Base(owner, segmentName, subjectMass, axes) {
  graphicsNeedsReload = true;
  AssignCodaMarkers(owner);
  // The suffix has to be known before the metrics are made, as it ends their names.
  nameSuffix = SegmentNameSuffix(name);
  if (Code() == "RPV") {
    graphicsFile = "PelvisWrtAsis.ksg";
    SetGraphicsFile(axes);
    if (owner != nullptr) CreateAsisMetrics(*owner);
  }
}

// Makes the pair of ASIS metrics where they are absent or have an empty expression. The calculated
// one starts at 0.057 until calibration writes the measured distance; the plain one refers to it
// and can be edited, so a user's own value there is kept when calibration calls this again.
void CSegment_Coda::CreateAsisMetrics(LinkModel_Hybrid& owner) {
  const std::string calculated = "ASIS_Distance_Calculated" + nameSuffix;
  const std::string plain = "ASIS_Distance" + nameSuffix;
  const auto missing = [&](const std::string& metric) {
    return owner.modelMetrics.FindItem(metric) < 0 || owner.modelMetrics.GetItemExpression(metric).empty();
  };
  // The calculated metric comes first because the expression of the plain one names it.
  if (missing(calculated)) owner.modelMetrics.SetItemExpression("", owner.GetName(), calculated, "0.057", true, false);
  if (missing(plain)) owner.modelMetrics.SetItemExpression("", owner.GetName(), plain, calculated, true, true);
}

void CSegment_Coda::AssignCodaMarkers(LinkModel_Hybrid* owner) {
  if (Code() != "RPV") return;
  for (const CodaRole& role : CodaRoles())
    SetTrackingPropertyFromCandidates(owner, std::vector<std::string>(role.names.begin(), role.names.end()), role.role);
}

std::unique_ptr<CSegment_Hybrid_Base> CSegment_Coda::CreateSegment(LinkModel_Hybrid* owner, const std::string& segmentName,
                                                                   float subjectMass, const float* axes) const {
  return std::make_unique<CSegment_Coda>(owner, segmentName, subjectMass, axes);
}

void CSegment_Coda::AddSegmentNameChoices(std::vector<std::string>& names) const {
  // The kind takes the pelvis code only.
  names.push_back("RPV");
}

bool CSegment_Coda::AcceptsSegmentName(const std::string& segmentName) const {
  // Compares the first three characters without regard to case, so RPV, rpv and RPV_2 are
  // accepted.
  return EqualNoCase(segmentName.substr(0, 3), "RPV");
}

float CSegment_Coda::ComputeSegmentPose(const std::vector<TargetDataV2>& targets, float rotation[9], float origin[3]) {
  return HelenHayesPose(*this, targets, rotation, origin);
}

bool CSegment_Coda::Calibrate(LinkModel_Hybrid& owner, CProcessingLog& log) {
  // Cleared first, so that each early return leaves the segment marked as not built.
  isBuilt = 0;
  // A mass of zero is accepted only for a kinematic segment.
  if (mass == 0.0f && kinematicOnly == 0) {
    log.AddMessageName(23014, name);
    return false;
  }
  ReloadGraphicsModel();
  if (Code() != "RPV") return false;
  if (!CalibrateCodaPelvis(log, owner)) return false;
  isBuilt = 1;
  return true;
}

bool CSegment_Coda::CalibrateCodaPelvis(CProcessingLog& log, LinkModel_Hybrid& owner) {
  // Worked out again from the present name, in its converted form, because the metrics and hip
  // landmarks below carry the suffix.
  nameSuffix = SegmentNameSuffix(Legacy(name));
  const std::string& s = nameSuffix;
  CreateAsisMetrics(owner);
  isBuilt = 0;
  std::vector<std::string> names = trackingTargetNames, kinds = trackingTargetKinds;
  // When the calibration markers also track, the list starts empty and is filled from the four
  // roles below; otherwise the segment's own tracking markers stay.
  if (useCalibrationTargetsForTracking) names.clear(), kinds.clear();
  std::string values[4];
  for (size_t i = 0; i < CodaRoles().size(); ++i) {
    const CodaRole& role = CodaRoles()[i];
    std::string kind;
    if (!GetProperty(role.role, kind, values[i])) {
      if (role.needed != 0) {
        log.AddMessage(role.needed);
      } else {
        log.AddString(std::string("\tError! ") + (i == 2 ? "Right" : "Left") + " PSIS marker needed to build Pelvis!",
                      LOG_ERROR);
      }
      return false;
    }
    if (useCalibrationTargetsForTracking) names.push_back(values[i]), kinds.push_back(kind);
  }
  // A marker named twice (one sacrum marker for both PSIS roles) is tracked once.
  for (size_t i = 0; i < names.size(); ++i) {
    // Searches from the end down to i + 1. With R.ASIS, L.ASIS, SACR, SACR the pass at i = 2
    // starts at j = 3, finds the repeat and erases it with its kind, leaving three markers, just
    // enough for the test below.
    for (size_t j = names.size(); j-- > i + 1;) {
      if (!EqualNoCase(names[j], names[i])) continue;
      names.erase(names.begin() + static_cast<std::ptrdiff_t>(j));
      kinds.erase(kinds.begin() + static_cast<std::ptrdiff_t>(j));
      break;
    }
  }
  SetTrackingTargets(names, kinds);
  if (trackingTargetNames.size() < 3) {
    log.AddMessage(24086);
    return false;
  }
  GaitPoint p[4];
  for (size_t i = 0; i < 4; ++i) {
    std::string found;
    // A marker can be found and still have no location in the standing trial, which shows as the
    // missing value in its first coordinate.
    if (!owner.GetStaticItemLocation(values[i], found, "TARGET", p[i]) || p[i][0] == kMissing) {
      log.AddMessage(CodaRoles()[i].invalid);
      return false;
    }
  }
  const GaitPoint asisMid = gait::Scale(gait::Add(p[0], p[1]), 0.5f);
  // With one sacrum marker in both PSIS roles the two points are equal, and the midpoint is that
  // marker.
  const GaitPoint psisMid = gait::Scale(gait::Add(p[2], p[3]), 0.5f);
  // Points from the left ASIS to the right one; forward points from the PSIS midpoint to the ASIS
  // midpoint. Right crossed with forward then gives up.
  const GaitPoint across = gait::Subtract(p[0], p[1]);
  const GaitPoint forward = gait::Subtract(asisMid, psisMid);
  const GaitPoint ml = gait::Unit(across);
  const GaitPoint up = gait::Cross(ml, gait::Unit(forward));
  // The vector up is a cross product of two unit vectors, so its length is the sine of the angle
  // between them and falls to zero when the markers lie on one line.
  if (gait::Length(across) < kDegenerate || gait::Length(forward) < kDegenerate || gait::Length(up) < kDegenerate) {
    log.AddString("\tError! The pelvis markers of segment " + name +
                      " define no frame: the ASIS markers coincide, their midpoint is the PSIS midpoint, or the "
                      "pelvis markers lie on one line.",
                  LOG_ERROR);
    return false;
  }
  const GaitPoint axial = gait::Unit(up);
  // The line between the ASIS markers is kept as the exact ML axis. The forward line need not be
  // perpendicular to it, so the anterior axis is formed anew as axial crossed with ML, which makes
  // the three axes orthogonal.
  const GaitPoint anterior = gait::Unit(gait::Cross(axial, ml));
  int axialIndex = 2, axialSign = 1, mlIndex = 0, mlSign = 1, apIndex = 1, apSign = 1;
  // Tells which axis of the segment, and with which sign, carries each anatomical direction. It
  // fails when two directions share an axis, which would leave a row of the rotation unset.
  if (!GetAxisOrder(axialIndex, axialSign, mlIndex, mlSign, apIndex, apSign)) {
    log.AddString("\tError! Segment " + name + " needs three different axis directions.", LOG_ERROR);
    return false;
  }
  currentOrigin = asisMid;
  for (const auto& [index, sign, axis] : {std::tuple{mlIndex, mlSign, ml}, std::tuple{apIndex, apSign, anterior},
                                          std::tuple{axialIndex, axialSign, axial}}) {
    // Each direction fills one row of the row-major matrix. Index 2 writes elements 6 to 8, and a
    // sign of -1 stores the direction reversed.
    for (size_t c = 0; c < 3; ++c) currentRotation[3 * static_cast<size_t>(index) + c] = static_cast<float>(sign) * axis[c];
  }
  const gait::Pose pose{currentRotation, currentOrigin};
  // Both lists run parallel to the tracking names, so they are sized before being filled by index.
  trackingStandingPositions.assign(trackingTargetNames.size(), {0.0f, 0.0f, 0.0f});
  trackingLocalPositions.assign(trackingTargetNames.size(), {0.0f, 0.0f, 0.0f});
  for (size_t i = 0; i < trackingTargetNames.size(); ++i) {
    const std::string kind = i < trackingTargetKinds.size() ? trackingTargetKinds[i] : std::string("TARGET");
    std::string found;
    GaitPoint location{};
    if (!owner.GetStaticItemLocation(trackingTargetNames[i], found, kind, location) || location[0] == kMissing) {
      log.AddString(FormatTrackingErrorText(kind, trackingTargetNames[i], name), LOG_INFORMATION);
      return false;
    }
    trackingStandingPositions[i] = location;
    // The position in the segment's own frame, which needs the rotation and origin set above.
    trackingLocalPositions[i] = gait::ToLocal(pose, location);
  }
  const float measured = gait::Distance(p[0], p[1]);
  owner.modelMetrics.SetItemExpression("", owner.GetName(), "ASIS_Distance_Calculated" + s,
                                       FormatStdString("%f", static_cast<double>(measured)), true, false);
  // Evaluated after the measured value is written, because its expression may refer to that value.
  // If the user has put in another expression, its result replaces the measured distance in what
  // follows.
  owner.modelMetrics.EvaluateItem("", owner.GetName(), "ASIS_Distance" + s);
  const double distance = owner.modelMetrics.GetItemValue("ASIS_Distance" + s);
  // Written as a negated comparison so that a value that is not a number is refused along with
  // zero and negatives.
  if (distance == kMissing || !(distance > 0.0)) {
    log.AddString("\tError! The subject data ASIS_Distance" + s + " gives no positive value, so segment " + name +
                      " cannot be calibrated.",
                  LOG_ERROR);
    return false;
  }
  const float depth = gait::Distance(asisMid, psisMid);
  owner.modelMetrics.SetItemExpression("", owner.GetName(), "RPV_Depth" + s, FormatStdString("%f", static_cast<double>(depth)),
                                       true, false);
  // Half the subject data distance serves as segment length and as both radii: 0.24 gives 0.12.
  // The depth comes from the measured markers instead.
  const float half = static_cast<float>(distance / 2.0);
  SetSegmentLengthMetric(half, &owner);
  segmentDepth = depth / 2.0f;
  proximalRadius = distalRadius = half;
  AttachToModel(&owner);
  ComputeInertiaFromGeometry(&owner);
  UpdateCGFromGeometry(&owner.modelMetrics, owner.GetName());
  proximalEndPosition = gait::ToLaboratory(pose, pointC);
  distalEndPosition = gait::ToLaboratory(pose, pointB);
  const std::string n = name;
  const std::pair<const char*, int> directions[3] = {{"_ML_Direction", mlSign}, {"_AP_Direction", apSign},
                                                     {"_Axial_Direction", axialSign}};
  for (const auto& [suffix, sign] : directions)
    owner.modelMetrics.SetItemExpression("", owner.GetName(), Legacy(n + suffix), FormatStdString("%f", static_cast<double>(sign)),
                                         true, false);
  // The offsets sit in the landmark's ML, AP and axial slots, which the landmark places on each
  // direction's axis; the direction factors undo each direction's sign.
  const std::string d = "ASIS_Distance" + s;
  const std::string mlFactor = Legacy(n + "_ML_Direction"), apFactor = Legacy(n + "_AP_Direction"),
                    axialFactor = Legacy(n + "_Axial_Direction");
  for (bool right : {true, false}) {
    const std::string landmarkName = (right ? "RIGHT_HIP" : "LEFT_HIP") + s;
    // A hip landmark that exists already keeps its offsets, so edits to them survive another
    // calibration.
    if (CLandmarkItem* existing = owner.FindLandmark(landmarkName)) {
      existing->userGenerated = true;
      existing->calibrationOnly = false;
      continue;
    }
    // For an ASIS distance of 0.25 and positive directions the right hip lies at 0.09 ML, -0.0475
    // AP and -0.075 axial. If ML is reversed its factor is -1, and -0.09 along an axis pointing
    // left is again 0.09 to the right. The left hip differs in the ML sign alone.
    std::array<std::string, 3> offsets = {(right ? "0.36*" : "-0.36*") + d + "*" + mlFactor,
                                          "-0.19*" + d + "*" + apFactor, "-0.3*" + d + "*" + axialFactor};
    for (std::string& offset : offsets) ConvertLegacyParameterNames(offset);
    CLandmarkItem* landmark = owner.AddLandmark(landmarkName, name, offsets, false);
    landmark->userGenerated = true;
    landmark->useTargets = false;
    landmark->calibrationOnly = false;
    landmark->segmentName = name;
    landmark->targetNames.clear();
    landmark->targetTypes.clear();
    landmark->usePercentage = false;
  }
  log.AddMessageName(23022, name);
  return true;
}
