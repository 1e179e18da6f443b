// The static calibration of a Helen Hayes segment: a pelvis measures the ASIS distance and the
// leg lengths, places both hips by the published regression (the one the conventional gait model
// uses), fits its standing pose to the ASIS and sacrum markers and publishes the hips as
// landmarks; a knee alignment device fits its standing pose and publishes a virtual knee marker
// and the knee centre medial to it. Results go to the model's metrics and landmarks.
#include <cmath>

#include "core/strings.h"
#include "expression/named_metrics.h"
#include "models/core/gait_geometry.h"
#include "models/hybrid/hybrid_model.h"
#include "models/hybrid/segment_hh.h"
#include "models/hybrid/segment_ksx.h"
#include "numerics/missing_value.h"

namespace {

using kw::numerics::kMissing;
namespace gait = kw::models::gait;
using GaitPoint = gait::Point;

// Only the first coordinate is tested, so a missing point must carry the missing value there; the
// helpers here set it in all three.
bool Found(const GaitPoint& p) { return p[0] != kMissing; }

// The standing-trial location of an item of the kind ("TARGET" tries targets, then landmarks).
GaitPoint StaticLocation(LinkModel_Hybrid& model, const std::string& name, const std::string& kind = "TARGET") {
  GaitPoint p{kMissing, kMissing, kMissing};
  std::string found;
  // A failed lookup returns a fresh missing point, so nothing the call may have left in p gets
  // out. An empty kind counts as "TARGET".
  if (name.empty() || !model.GetStaticItemLocation(name, found, kind.empty() ? "TARGET" : kind, p)) return {kMissing, kMissing, kMissing};
  return p;
}

// An absent metric gives the missing value. One that exists is evaluated anew before it is read,
// so the result follows expressions set just before.
double Evaluated(LinkModel_Hybrid& model, const std::string& metric) {
  if (model.modelMetrics.FindItem(metric) < 0) return kMissing;
  model.modelMetrics.EvaluateItem("", model.GetName(), metric);
  return model.modelMetrics.GetItemValue(metric);
}

void SetMetric(LinkModel_Hybrid& model, const std::string& metric, const std::string& expression, bool protectedFlag,
               bool editable) {
  model.modelMetrics.SetItemExpression("", model.GetName(), metric, expression, protectedFlag, editable);
}

// Six decimals, so 0.06736 is stored as "0.067360" and finer digits are lost when the metric is
// read back.
std::string Fixed(double value) { return FormatStdString("%f", value); }

void MissingSubjectData(CProcessingLog& log, const std::string& metric, const std::string& segment) {
  log.AddString("\tError! The subject data " + metric + " gives no value, so segment " + segment +
                    " cannot be calibrated. Give it a number in Subject Data.",
                LOG_ERROR);
}

// A point of the segment frame in the standing trial.
GaitPoint ToStanding(const std::array<float, 9>& rotation, const std::array<float, 3>& origin, const GaitPoint& local) {
  return gait::ToLaboratory(gait::Pose{rotation, origin}, local);
}

}  // namespace

// Picks the routine by the segment's code; any other code counts as a failure. The routines write
// pose, metrics and landmarks as they go, and only this method marks the segment as built, so a
// false result can leave some of those already changed.
bool CSegment_HH::Calibrate(LinkModel_Hybrid& owner, CProcessingLog& log) {
  ReloadGraphicsModel();
  const std::string code = Code();
  bool ok = false;
  if (code == "RPV") {
    ok = CalibratePelvis(owner, log);
  } else if (code == "LKA" || code == "RKA") {
    ok = CalibrateKad(owner, log);
  }
  if (!ok) {
    isBuilt = 0;
    return false;
  }
  // A segment without mass is accepted only when it is kinematic only. The test comes after the
  // routine, since the pelvis derives its inertia there.
  if (mass == 0.0f && kinematicOnly == 0) {
    log.AddMessageName(23014, name);
    isBuilt = 0;
    return false;
  }
  isBuilt = 1;
  log.AddMessageName(23022, name);
  // Comes last, when the pose is set and the routine has defined its landmarks on this segment.
  owner.CalibrateLandmarks(name, &log, false);
  return true;
}

// Works in a fixed order: marker roles and locations, subject measurements, hip regression, pose
// fit, then the results that need the pose. Each failure is logged and returns at once, leaving
// later steps undone.
bool CSegment_HH::CalibratePelvis(LinkModel_Hybrid& owner, CProcessingLog& log) {
  const std::string& s = nameSuffix;
  const auto metric = [&](const char* base) { return std::string(base) + s; };
  double markerRadius = Evaluated(owner, metric("Marker_Radius"));
  if (markerRadius == kMissing) {
    SetMetric(owner, metric("Marker_Radius"), "0.0125", true, true);
    markerRadius = 0.0125;
  }
  isBuilt = 0;
  std::vector<std::string> names = trackingTargetNames, kinds = trackingTargetKinds;
  // In this mode the three role markers replace the tracking list; otherwise the list already set
  // is kept and must itself hold three entries.
  if (useCalibrationTargetsForTracking) names.clear(), kinds.clear();
  static const char* const kRoles[3] = {"RASI", "LASI", "SACR"};
  static const int kNeeded[3] = {24078, 24079, 24080};
  static const int kInvalid[3] = {24081, 24082, 24085};
  std::string roleNames[3];
  for (int i = 0; i < 3; ++i) {
    std::string kind;
    if (!GetProperty(kRoles[i], kind, roleNames[i])) {
      log.AddMessage(kNeeded[i]);
      return false;
    }
    if (useCalibrationTargetsForTracking) names.push_back(roleNames[i]), kinds.push_back(kind);
  }
  if (useCalibrationTargetsForTracking) SetTrackingTargets(names, kinds);
  if (trackingTargetNames.size() < 3 || trackingTargetKinds.size() < 3) {
    log.AddMessageName(23012, std::string("Pelvis"));
    return false;
  }
  GaitPoint markers[3];
  for (int i = 0; i < 3; ++i) {
    markers[i] = StaticLocation(owner, roleNames[i]);
    if (!Found(markers[i])) {
      log.AddMessage(kInvalid[i]);
      return false;
    }
  }
  const GaitPoint& ra = markers[0];
  const GaitPoint& la = markers[1];
  const GaitPoint& sacrum = markers[2];

  // Subject measurements: measured values go to the calculated metrics, the plain ones are used.
  const double measuredAsis = gait::Distance(ra, la);
  // Stored before the plain metric is evaluated, so an expression there that refers to the
  // calculated one sees this trial's distance. The leg lengths and the AP distance follow the same
  // order.
  SetMetric(owner, metric("HH_Calculated_Asis_Distance"), Fixed(measuredAsis), true, false);
  const double asisSetting = Evaluated(owner, metric("HH_Asis_Distance"));
  if (asisSetting == kMissing) {
    MissingSubjectData(log, metric("HH_Asis_Distance"), name);
    return false;
  }
  // A setting below 0.01 means that none was given: with 0.0 and markers 0.24 apart, 0.24 is used,
  // while a setting of 0.25 is taken as it is.
  const double asis = asisSetting < 0.01 ? measuredAsis : asisSetting;
  // Gives the straight distance from the ASIS marker to the ankle on the same side. It returns 0.0
  // when the foot, the ankle or the ASIS point is not found, and the regression below reads that
  // as no leg length.
  const auto legLength = [&](bool right) {
    // The feet of this set (they carry the pelvis's suffix).
    const CSegment_Base* foot = owner.FindBodySegment((right ? "RFT" : "LFT") + s);
    if (foot == nullptr) return 0.0;
    const GaitPoint asisPoint = right ? ra : la;
    GaitPoint ankle{kMissing, kMissing, kMissing};
    if (const auto* hh = dynamic_cast<const CSegment_HH*>(foot)) {
      std::string kind, value;
      if (hh->GetProperty(right ? "RANK" : "LANK", kind, value)) ankle = StaticLocation(owner, value);
    } else if (const auto* generic = dynamic_cast<const CSegment_KSX*>(foot)) {
      std::string kind, value;
      if (generic->GetProperty("Lateral Proximal", kind, value)) ankle = StaticLocation(owner, value);
      // The joint is tried only when the lateral marker has no location, and the foot's own pose
      // only when both fail.
      if (!Found(ankle) && generic->GetProperty("Proximal Joint", kind, value)) ankle = StaticLocation(owner, value);
      if (!Found(ankle)) {
        // The foot's origin moved by its proximal radius along its medio-lateral direction.
        CLandmarkItem temporary;
        temporary.segmentName = foot->GetName();
        temporary.useTargets = false;
        temporary.usePercentage = false;
        const float side = right ? 1.0f : -1.0f;
        // The sign puts the point on the lateral side of either foot: a radius of 0.04 gives 0.04
        // on the right and -0.04 on the left.
        temporary.offsetExpressions = {FormatModelNumber(side * foot->proximalRadius), "0.0", "0.0"};
        float rotation[9], origin[3], location[3];
        std::copy(foot->currentRotation.begin(), foot->currentRotation.end(), rotation);
        std::copy(foot->currentOrigin.begin(), foot->currentOrigin.end(), origin);
        float references[12];
        std::fill(references, references + 12, kMissing);
        // The foot's stored pose counts only once it is built, so this last resort needs the foot
        // calibrated before the pelvis.
        if (foot->isBuilt != 0) {
          owner.ComputeLandmarkLocation(rotation, foot, references, origin, temporary, location, false);
          ankle = {location[0], location[1], location[2]};
        }
      }
    }
    return Found(ankle) && Found(asisPoint) ? static_cast<double>(gait::Distance(ankle, asisPoint)) : 0.0;
  };
  SetMetric(owner, metric("HH_Calculated_Right_Leg_Length"), Fixed(legLength(true)), true, false);
  const double rightLeg = Evaluated(owner, metric("HH_Right_Leg_Length"));
  SetMetric(owner, metric("HH_Calculated_Left_Leg_Length"), Fixed(legLength(false)), true, false);
  const double leftLeg = Evaluated(owner, metric("HH_Left_Leg_Length"));
  for (const auto& [value, which] : {std::pair{rightLeg, "HH_Right_Leg_Length"}, std::pair{leftLeg, "HH_Left_Leg_Length"}}) {
    // Missing and zero differ: a metric without a value stops the calibration, while zero goes on
    // as an unknown length.
    if (value != kMissing) continue;
    MissingSubjectData(log, metric(which), name);
    return false;
  }
  double regression = 0.0;
  if (leftLeg == 0.0 && rightLeg == 0.0) {
    regression = 0.0;
  } else if (leftLeg == 0.0) {
    // With one length known, the doubled factor stands in for the mean of two equal legs: 0.1288 *
    // 0.9 - 0.04856 = 0.06736, the same as 0.0644 * (0.9 + 0.9) - 0.04856.
    regression = 0.1288 * rightLeg - 0.04856;
  } else if (rightLeg == 0.0) {
    regression = 0.1288 * leftLeg - 0.04856;
  } else {
    regression = 0.0644 * (leftLeg + rightLeg) - 0.04856;
  }
  SetMetric(owner, metric("HH_Calculated_AP_Distance"), Fixed(regression), true, false);
  const double ap = Evaluated(owner, metric("HH_AP_Distance"));
  if (ap == kMissing) {
    MissingSubjectData(log, metric("HH_AP_Distance"), name);
    return false;
  }
  // This only logs; the calibration carries on with the values it has.
  if (ap == 0.0 || (leftLeg == 0.0 && rightLeg == 0.0)) log.AddMessage(24088);
  const double offset = 0.0575 * (leftLeg + rightLeg) - 0.0153;
  const gait::HipCentres hips = gait::HipRegression(asis, ap, markerRadius, offset);
  SetSegmentLengthMetric(static_cast<float>(asisSetting / 2.0), &owner);
  // The same matrix turns the hips and the model points below, so both are in the segment's own
  // axes when the fitted pose is applied.
  rightHip = gait::Multiply(axisMatrix, hips.right);
  leftHip = gait::Multiply(axisMatrix, hips.left);

  // The standing pose from the canonical ASIS and sacrum points.
  const GaitPoint mid = gait::Scale(gait::Add(ra, la), 0.5f);
  // The ASIS midpoint is the frame's origin. With the ASIS markers 0.24 apart and the sacrum 0.16
  // from the midpoint, the points before axisMatrix are (0.12, 0, 0), (-0.12, 0, 0) and (0, -0.16,
  // 0), in the order of markers.
  const GaitPoint model[3] = {gait::Multiply(axisMatrix, {gait::Distance(ra, mid), 0.0f, 0.0f}),
                          gait::Multiply(axisMatrix, {-gait::Distance(la, mid), 0.0f, 0.0f}),
                          gait::Multiply(axisMatrix, {0.0f, -gait::Distance(sacrum, mid), 0.0f})};
  gait::Pose pose;
  if (!gait::FitThree(model, markers, pose)) {
    log.AddString("\tError! The pelvis markers of segment " + name + " do not define a frame.", LOG_ERROR);
    return false;
  }
  currentRotation = pose.rotation;
  currentOrigin = pose.origin;

  // Half the measured marker distance, even when a setting replaced it for the regression.
  const float radius = static_cast<float>(measuredAsis / 2.0);
  segmentDepth = radius;
  SetProximalRadiusMetric(&owner, radius, true);
  SetDistalRadiusMetric(&owner, radius, true);
  proximalRadius = distalRadius = radius;
  AttachToModel(&owner);
  ComputeInertiaFromGeometry(&owner);
  UpdateCGFromGeometry(&owner.modelMetrics, owner.GetName());

  // Both lists run parallel to the tracking names: the standing position is in the laboratory, the
  // local one in the segment frame through the pose just fitted.
  trackingStandingPositions.resize(trackingTargetNames.size(), {0.0f, 0.0f, 0.0f});
  trackingLocalPositions.resize(trackingTargetNames.size(), {0.0f, 0.0f, 0.0f});
  for (size_t i = 0; i < trackingTargetNames.size(); ++i) {
    // The kind list may be shorter than the name list; entries beyond its end count as targets.
    const std::string kind = i < trackingTargetKinds.size() ? trackingTargetKinds[i] : std::string("TARGET");
    const GaitPoint p = StaticLocation(owner, trackingTargetNames[i], kind);
    if (!Found(p)) {
      log.AddString(FormatStdString("\tError! Tracking %s %s not present or contains invalid data for segment %s ",
                                    kind.c_str(), trackingTargetNames[i].c_str(), name.c_str()),
                    LOG_ERROR);
      return false;
    }
    trackingStandingPositions[i] = p;
    trackingLocalPositions[i] = gait::ToLocal(pose, p);
  }
  proximalEndPosition = ToStanding(currentRotation, currentOrigin, pointC);
  distalEndPosition = ToStanding(currentRotation, currentOrigin, pointB);
  // The standing hips need the new pose, and their distance gives the hip radius below.
  rightHipStanding = ToStanding(currentRotation, currentOrigin, rightHip);
  leftHipStanding = ToStanding(currentRotation, currentOrigin, leftHip);

  // The hips as landmarks: each offset the hip's coordinate on its direction's axis.
  int axialIndex = 2, axialSign = 1, mlIndex = 0, mlSign = 1, apIndex = 1, apSign = 1;
  // Offsets go in the order medio-lateral, anterior-posterior, axial, while the hip is in segment
  // x, y, z. If apIndex is 2 and axialIndex is 1, the second offset takes the hip's z and the
  // third its y.
  GetAxisOrder(axialIndex, axialSign, mlIndex, mlSign, apIndex, apSign);
  for (const auto& [landmarkName, hip] : {std::pair{"HH_RIGHT_HIP", rightHip}, std::pair{"HH_LEFT_HIP", leftHip}}) {
    CLandmarkItem* landmark =
        owner.AddLandmark(landmarkName + s, name,
                          {Fixed(hip[static_cast<size_t>(mlIndex)]), Fixed(hip[static_cast<size_t>(apIndex)]),
                           Fixed(hip[static_cast<size_t>(axialIndex)])},
                          false);
    landmark->userGenerated = false;
    landmark->useTargets = false;
    landmark->usePercentage = false;
    landmark->calibrationOnly = false;
    landmark->targetNames.clear();
    landmark->targetTypes.clear();
    // Any earlier location is dropped, because it belonged to the previous pose or offsets.
    landmark->location = {kMissing, kMissing, kMissing};
  }
  // Half the distance between the hips, shared by both sides: hips 0.18 apart give 0.090000.
  const std::string hipRadius = Fixed(gait::Distance(rightHipStanding, leftHipStanding) / 2.0);
  SetMetric(owner, "HH_RTH_Proximal_Radius" + s, hipRadius, true, false);
  SetMetric(owner, "HH_LTH_Proximal_Radius" + s, hipRadius, true, false);
  return true;
}

// Settles the metrics and the knee marker's name first, then fits the device's three points to
// their canonical layout and hangs two landmarks on the resulting frame. The metrics are stored
// rather than passed on, because the knee offset refers to them by name.
bool CSegment_HH::CalibrateKad(LinkModel_Hybrid& owner, CProcessingLog& log) {
  const std::string& s = nameSuffix;
  const double markerRadius = Evaluated(owner, "Marker_Radius" + s);
  if (markerRadius == kMissing || markerRadius < 0.0) {
    SetMetric(owner, "Marker_Radius" + s, "0.0125", true, true);
    log.AddString(FormatStdString("A marker radius of %f doesn't make sense, so the default value of %f is used",
                                  markerRadius, 0.0125),
                  LOG_WARNING);
  }
  const bool left = !name.empty() && name[0] == 'L';
  const char* const roles[3] = {left ? "LKD1" : "RKD1", left ? "LKD2" : "RKD2", left ? "LKAX" : "RKAX"};
  // The knee marker of a second set carries its suffix on both sides.
  const std::string markerMetric = (left ? "LKNE_MARKER_FROM_KAD" : "RKNE_MARKER_FROM_KAD") + s;
  const std::string fallback = (left ? "LKNE" : "RKNE") + s;
  const std::string jointName = (left ? "HH_LEFT_KNEE_FROM_KAD" : "HH_RIGHT_KNEE_FROM_KAD") + s;
  const std::string kneeWidth = (left ? "Left_Knee_Width" : "Right_Knee_Width") + s;
  const std::string ankleWidth = (left ? "Left_Ankle_Width" : "Right_Ankle_Width") + s;

  std::string marker = owner.modelMetrics.GetItemExpression(markerMetric);
  if (marker.empty()) {
    // The apostrophe marks the metric as text. An empty metric on the left side without a suffix
    // is stored as 'LKNE, and the name used below is LKNE.
    marker = "'" + fallback;
    owner.modelMetrics.SetItemText("", owner.GetName(), markerMetric, marker);
  }
  if (!marker.empty() && marker[0] == '\'') marker.erase(0, 1);
  // Reached when the metric holds nothing but the apostrophe.
  if (marker.empty()) marker = fallback;
  if (Evaluated(owner, kneeWidth) == kMissing) SetMetric(owner, kneeWidth, left ? "0.086" : "0.087", true, true);
  if (Evaluated(owner, ankleWidth) == kMissing) SetMetric(owner, ankleWidth, left ? "0.056" : "0.057", true, true);

  isBuilt = 0;
  // This segment keeps no tracking targets; its pose here comes from the three role markers alone.
  SetTrackingTargets({}, {});
  static const int kInvalid[3] = {24089, 24090, 24091};
  GaitPoint measured[3];
  for (int i = 0; i < 3; ++i) {
    std::string kind, value;
    const bool defined = GetProperty(roles[i], kind, value);
    measured[i] = defined ? StaticLocation(owner, value, i == 0 ? std::string("TARGET") : kind)
                          : GaitPoint{kMissing, kMissing, kMissing};
    if (!Found(measured[i])) {
      log.AddMessage(kInvalid[i]);
      return false;
    }
  }
  // The layout depends on the side and the arm length, and its points must be in the order of
  // roles, as the fit pairs them by index.
  const std::array<GaitPoint, 3> canonical = gait::KadCanonicalPoints(!left, kadArmLength);
  gait::Pose pose;
  if (!gait::FitThree(canonical.data(), measured, pose)) {
    log.AddString("\tError! The device markers of segment " + name + " do not define a frame.", LOG_ERROR);
    return false;
  }
  currentRotation = pose.rotation;
  currentOrigin = pose.origin;

  if (marker != kneeMarkerName && !kneeMarkerName.empty()) {
    // A changed marker name renames the existing landmark instead of leaving the old one beside a
    // new one, but only if no landmark has the new name yet.
    if (CLandmarkItem* previous = owner.FindLandmark(kneeMarkerName); previous != nullptr && owner.FindLandmark(marker) == nullptr)
      previous->name = marker;
  }
  kneeMarkerName = marker;
  // The knee centre lies on the device's axis (its frame's x, towards the axis marker on both
  // sides), medial to the centre: the offset goes on the slot whose direction lies along x.
  int axialIndex = 2, axialSign = 1, mlIndex = 0, mlSign = 1, apIndex = 1, apSign = 1;
  GetAxisOrder(axialIndex, axialSign, mlIndex, mlSign, apIndex, apSign);
  // Half the knee width plus the marker radius, negative to point away from the axis marker: a
  // width of 0.086 and a radius of 0.0125 give -(0.043 + 0.0125) = -0.0555. It stays an
  // expression, so it refers to the metrics instead of fixing today's numbers.
  const std::string medial = "-(0.5*" + kneeWidth + "+Marker_Radius" + s + ")";
  // Just the slot whose axis index is 0 gets the offset; with mlIndex 0 that is the first, and the
  // other two stay "0.0".
  const std::array<std::string, 3> jointOffsets = {mlIndex == 0 ? medial : "0.0", apIndex == 0 ? medial : "0.0",
                                                   axialIndex == 0 ? medial : "0.0"};
  // The knee marker has zero offsets and so sits at the device frame's origin; the joint is moved
  // medially from there.
  for (const auto& [landmarkName, offsets] :
       {std::pair{kneeMarkerName, std::array<std::string, 3>{"0.0", "0.0", "0.0"}}, std::pair{jointName, jointOffsets}}) {
    CLandmarkItem* landmark = owner.AddLandmark(landmarkName, name, offsets, false);
    landmark->userGenerated = true;
    landmark->calibrationOnly = true;
    landmark->location = {kMissing, kMissing, kMissing};
  }
  // Both ends share the origin, so the device has no length of its own.
  proximalEndPosition = currentOrigin;
  distalEndPosition = currentOrigin;
  return true;
}
