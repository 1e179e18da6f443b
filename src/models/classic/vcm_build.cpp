// The conventional gait model's build from its standing trial: measurements, the pelvis and hips
// by the hip regression, knees and ankles by the chord construction or the knee alignment device,
// toes, the joint-centre targets of the trial, the thighs, shanks and feet, the laboratory-aligned
// feet, the segment chains and the joints. Every segment that stays unbuilt says why in the report.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/message_boxes.h"
#include "core/strings.h"
#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "data/row.h"
#include "geometry/model_folder.h"
#include "models/classic/vcm_internal.h"
#include "models/classic/vcm_model.h"
#include "models/core/model_results.h"
#include "workspace/document/document_globals.h"
#include "workspace/document/kestrova_doc.h"

namespace kw::models::vcm {

// The comparison is exact, case included, whereas TargetPosition below accepts a joint centre's
// name in any case.
bool IsJointCentreName(const char* name) {
  for (const char* joint : {kRightHip, kLeftHip, kRightKnee, kLeftKnee, kRightAnkle, kLeftAnkle, kRightMovedAnkle,
                            kLeftMovedAnkle, kRightToe, kLeftToe}) {
    if (std::strcmp(name, joint) == 0) return true;
  }
  return false;
}

// Without a document this does nothing. BuildModel lowers the flag first and raises it in its last
// statement; since it has no early return, a failed step cannot leave the flag down.
void SetDocumentSceneReady(bool ready) {
  if (g_pDocument != nullptr) g_pDocument->m_bSceneReady = ready;
}

void LogBuildError(CProcessingLog& log, const std::string& text) { log.AddString("\tError! " + text, LOG_ERROR); }

// The markers a step needs, for its message: "the marker RKNE", or for a role no marker of the
// standing trial has a name of, the role ("the right thigh wand marker, which no marker of the
// standing trial is named as"); joined with "and".
std::string NeededMarkers(const std::vector<std::pair<std::string, std::string>>& markers) {
  std::string text;
  for (size_t i = 0; i < markers.size(); ++i) {
    const auto& [name, role] = markers[i];
    if (i > 0) text += " and ";
    text += name.empty() ? "the " + role + " marker, which no marker of the standing trial is named as," : "the marker " + name;
  }
  return text;
}

}  // namespace kw::models::vcm

namespace {

using kw::models::gait::Point;
using kw::models::gait::Pose;
namespace gait = kw::models::gait;
namespace vcm = kw::models::vcm;

constexpr double kPi = 3.141592653589793;
constexpr const char* kTextSegmentNeedsMass = "Segment requires a mass to continue";

// A joint goes by the code of its distal segment: the shank RSK gives RKNEE, the joint at its
// upper end.
struct JointNameRow {
  const char* code;
  const char* joint;
};
constexpr JointNameRow kJointNames[] = {
    {"RFT", "RANKLE"},    {"RSK", "RKNEE"},  {"RTH", "RHIP"},       {"LFT", "LANKLE"},    {"LSK", "LKNEE"},
    {"LTH", "LHIP"},      {"RHA", "RWRIST"}, {"RFA", "RELBOW"},     {"RAR", "RSHOULDER"}, {"LHA", "LWRIST"},
    {"LFA", "LELBOW"},    {"LAR", "LSHOULDER"}, {"RPV", "WAIST"},   {"RTK", "WAIST_RTK"}, {"RTA", "WAIST_RTA"},
    {"RHE", "NECK"},      {"RFH", "RELBOW"}, {"LFH", "LELBOW"},     {"RPA", "RPA_JOINT"}, {"LPA", "LPA_JOINT"},
};

// The product is formed in double and narrowed once at the end; 90 degrees give about 1.5708.
float Radians(float degrees) { return static_cast<float>(static_cast<double>(degrees) * kPi / 180.0); }

// The canonical point carried into the segment's own axis convention.
Point Carried(const CSegment& segment, const Point& canonical) {
  return gait::Multiply(segment.axisMatrix, canonical);
}

// Turns the segment's local end points into laboratory positions: pointC is the proximal end and
// pointB the distal one. It has to run after the pose and these points are final, because
// FindJoints later compares the stored positions and does not compute them again.
void StoreEnds(CSegment& segment) {
  Pose pose;
  pose.rotation = segment.currentRotation;
  pose.origin = segment.currentOrigin;
  segment.proximalEndPosition = gait::ToLaboratory(pose, segment.pointC);
  segment.distalEndPosition = gait::ToLaboratory(pose, segment.pointB);
}

Pose SegmentPose(const CSegment& segment) {
  Pose pose;
  pose.rotation = segment.currentRotation;
  pose.origin = segment.currentOrigin;
  return pose;
}

// The rotation whose rows are the pelvis rows snapped to their largest component's axis and sign;
// false when the rows do not make a right-handed rotation.
bool SnapToLaboratoryAxes(const std::array<float, 9>& pelvis, std::array<float, 9>& snapped) {
  // A row such as (0.98, 0.17, 0.05) becomes (1, 0, 0), and (-0.2, -0.9, 0.1) becomes (0, -1, 0).
  // Each row is snapped by itself, so the checks at the end must make sure that the three results
  // still form a rotation.
  snapped.fill(0.0f);
  int used[3] = {-1, -1, -1};
  for (int r = 0; r < 3; ++r) {
    int best = 0;
    for (int c = 1; c < 3; ++c) {
      // The comparison is strict, so of two equally large components the one with the lower index
      // is taken.
      if (std::fabs(pelvis[static_cast<size_t>(3 * r + c)]) > std::fabs(pelvis[static_cast<size_t>(3 * r + best)])) best = c;
    }
    const float value = pelvis[static_cast<size_t>(3 * r + best)];
    // The largest component is zero only when the whole row is, as in a pose that has not been
    // set; such a row has no direction to snap to.
    if (value == 0.0f) return false;
    snapped[static_cast<size_t>(3 * r + best)] = value > 0.0f ? 1.0f : -1.0f;
    used[r] = best;
  }
  // A pelvis turned about 45 degrees can send two rows to the same axis, which leaves the third
  // axis without a row.
  if (used[0] == used[1] || used[0] == used[2] || used[1] == used[2]) return false;
  const Point x{snapped[0], snapped[1], snapped[2]}, y{snapped[3], snapped[4], snapped[5]},
      z{snapped[6], snapped[7], snapped[8]};
  // With three different axes the triple product is exactly 1 or -1, so any threshold between them
  // separates right-handed from left-handed.
  return gait::Dot(gait::Cross(x, y), z) > 0.5f;
}

}  // namespace

// The lookup is case-sensitive. A code outside the table still gets a usable name: "ABC" gives
// "ABC_JOINT".
std::string ClassicJointName(const std::string& code) {
  for (const JointNameRow& row : kJointNames) {
    if (code == row.code) return row.joint;
  }
  return code + "_JOINT";
}

// Does not return null: a segment that is not found is appended. The created flag lets callers
// apply their initial geometry once and leave it alone in later builds. A segment with this code
// that is not a CSegment counts as not found.
CSegment* LinkModel_VCM::FindOrCreateSegment(const std::string& code, CProcessingLog& log, bool& created) {
  created = false;
  if (auto* existing = dynamic_cast<CSegment*>(FindSegment(code))) return existing;
  auto segment = std::make_unique<CSegment>(code, static_cast<float>(GetSubjectMass()));
  // The plain pointer outlives the move and any later growth of the list, because the list holds
  // owning pointers and the segment itself stays where it is.
  CSegment* added = segment.get();
  segments.push_back(std::move(segment));
  created = true;
  // The segment is kept whatever the check says.
  if (added->mass == kModelMissing || added->mass == 0.0f) {
    kw::models::ShowModelNotice(kTextSegmentNeedsMass, kw::platform::MB_OK | kw::platform::MB_ICONEXCLAMATION,
                                LOG_WARNING);
    log.AddString("\tWarning! Segment " + code + " requires a mass to continue", LOG_WARNING);
  } else if (added->graphicsModel) {
    // The constructor loaded the segment's geometry file as a reload would: it is not read again.
    added->graphicsNeedsReload = false;
  } else {
    added->ReloadGraphicsModel();
  }
  return added;
}

// The list is emptied first, so repeated builds do not pile up entries. Empty names and names the
// trial does not know (an index of 0 or less) are passed over silently, so the list can end up
// shorter than the names. Without a calibration file it stays empty.
void LinkModel_VCM::RebuildTrackingTargets(CSegment& segment, const std::vector<std::string>& names) const {
  segment.ClearTrackingTargets();
  const ZIdCapDataFile* calibration = CalibrationFile();
  if (calibration == nullptr) return;
  for (const std::string& name : names) {
    if (name.empty()) continue;
    const int32_t index = calibration->FindTargetIndex(name);
    if (index > 0) segment.AddTrackingTarget(index);
  }
}

// Joint centres are answered from the legs' own values and not from the trial's rows, so a step
// sees the centre just computed even before UpdateJointCentreTargets has written it. A centre is
// returned whether or not this build placed it; Placed tells the two apart. Other labels go to the
// trial.
bool LinkModel_VCM::TargetPosition(const std::string& label, Point& position) const {
  for (bool right : {true, false}) {
    const VcmLeg& leg = Leg(right);
    const std::pair<const char*, const Point*> centres[4] = {
        {right ? vcm::kRightHip : vcm::kLeftHip, &leg.hipLab},
        {right ? vcm::kRightKnee : vcm::kLeftKnee, &leg.kneeLab},
        {right ? vcm::kRightAnkle : vcm::kLeftAnkle, &leg.ankleLab},
        {right ? vcm::kRightMovedAnkle : vcm::kLeftMovedAnkle, &leg.movedAnkleLab}};
    for (const auto& [name, point] : centres) {
      if (CompareNoCase(label, name) == 0) {
        position = *point;
        return true;
      }
    }
  }
  return StaticPosition(label, position);
}

// Works from the pelvis outwards: hips, knees, ankles, toes, and after that the segments between
// those centres. A step that fails logs its reason and the build goes on; the placed flags then
// stop the steps that depend on it, so one lost marker costs the joints below it but not the other
// leg.
void LinkModel_VCM::BuildModel(CProcessingLog& log) {
  const kw::geometry::ModelFileLookupScope lookups;
  vcm::SetDocumentSceneReady(false);
  CProcessingLog report = kw::models::NewModelLog();
  report.AddString("Building Model\t\t\n " + modelName, LOG_SEPARATOR);
  // The legs still hold the centres of an earlier build. Clearing the flags keeps those old
  // positions from being taken for results of this one.
  placed_ = {};
  ComputeSubjectMeasurements();
  // A mass of 1 is assumed, after a notice, so that the segments created below have one to derive
  // theirs from.
  if (GetSubjectMass() == 0.0) {
    kw::models::ShowModelNotice(vcm::kTextNoMass, kw::platform::MB_OK, LOG_WARNING);
    AssumeSubjectMass(1.0);
  }
  if (CalibrationFile() == nullptr)
    vcm::LogBuildError(report, "The calibration file " + calibrationFilePath + " is not in the workspace.");
  // This first call makes sure that the joint-centre targets exist in the trial before the
  // tracking lists are rebuilt from their names. The second call, after the toes, writes the
  // positions computed in between.
  UpdateJointCentreTargets();
  BuildPelvisSegment(report);
  // Both knees come before the ankles, since an ankle is placed from the knee centre of its own
  // side. In this branch the ankle also uses the device pose that ComputeKadKnee fits.
  if (useKad) {
    ComputeKadKnee(true, report);
    ComputeKadKnee(false, report);
    ComputeKadAnkle(true, report);
    ComputeKadAnkle(false, report);
  } else {
    // The second flag picks the joint: true places the knee from the hip, false the ankle from the
    // knee, so the two knee calls have to come first.
    ComputeChordJointCentre(rightLeg, true, true, report);
    ComputeChordJointCentre(leftLeg, false, true, report);
    ComputeChordJointCentre(rightLeg, true, false, report);
    ComputeChordJointCentre(leftLeg, false, false, report);
  }
  ComputeToe(true, report);
  ComputeToe(false, report);
  UpdateJointCentreTargets();
  // Takes both thighs, then both shanks, then both feet. All centres must be final by now: each
  // segment spans two of them, and a thigh's upper radius needs the hips of both sides.
  for (int which = 0; which < 3; ++which) {
    BuildLegSegment(which, true, report);
    BuildLegSegment(which, false, report);
  }
  BuildLabAlignedFoot(true, report);
  BuildLabAlignedFoot(false, report);
  BuildSegmentChains();
  segmentFlags.clear();
  // A segment with a fixed pose counts as built whatever the steps above did, so this has to come
  // before the results are reported. Index 0, the laboratory, is left out here and below.
  for (size_t i = 1; i < segments.size(); ++i) {
    if (segments[i] && segments[i]->useFixedPose) segments[i]->isBuilt = 1;
  }
  // Joints are found from the stored end positions of the segments, so this follows every step
  // that sets them.
  FindJoints();
  // One result per segment.
  for (size_t i = 1; i < segments.size(); ++i) {
    const CSegment_Base* segment = segments[i].get();
    if (segment == nullptr) continue;
    if (segment->isBuilt) {
      report.AddString("\tSegment\t\tCreated Successfully :\t" + segment->GetName() + "\n", LOG_SEGMENT);
    } else {
      report.AddString("\tError!\tSegment " + segment->GetName() + " could not be built.", LOG_SEGMENT_FAILURE);
    }
  }
  kw::models::AppendEntries(*modelLog, report);
  kw::models::ModelResults().Append(report);
  if (kw::models::HasWarningsOrErrors(report)) kw::models::ModelResults().Show();
  // The caller's log takes the report's own texts: it is the last to read them.
  kw::models::AppendEntries(log, std::move(report));
  vcm::SetDocumentSceneReady(true);
}

// isBuilt is cleared before the first check and set in the last step, so each early return leaves
// the pelvis marked as unbuilt. Returns 0 on success and -1 otherwise.
int LinkModel_VCM::BuildPelvisSegment(CProcessingLog& log) {
  bool created = false;
  CSegment& pelvis = *FindOrCreateSegment("RPV", log, created);
  // The pelvis geometry is put in only when the segment is new, so a later build keeps whatever
  // the segment shows by then. If the file cannot be loaded the segment goes without a graphics
  // model.
  if (created && pelvis.graphicsModel) {
    pelvis.graphicsFile = "pelviswrtasis.ksg";
    if (!pelvis.graphicsModel->LoadGeometryFile(pelvis.graphicsFile, pelvis.materialFile)) {
      pelvis.graphicsModel.reset();
    } else {
      pelvis.graphicsModel->SetPlacement(GeometryPlacement());
    }
  }
  RebuildTrackingTargets(pelvis, pelvisTracking);
  pelvis.isBuilt = 0;
  if (CalibrationFile() == nullptr) return -1;
  Point ra{}, la{}, sacrum{};
  const std::pair<const std::string*, Point*> markers[3] = {
      {&pelvisMarkers.first, &ra}, {&pelvisMarkers.second, &la}, {&pelvisMarkers.third, &sacrum}};
  static const char* const kRoles[3] = {"right ASIS", "left ASIS", "sacrum"};
  // The labels the trial was searched for when a role found none.
  static const char* const kRoleLabels[3] = {"RASI, RASIS or R_ASIS", "LASI, LASIS or L_ASIS", "SACR or SACRUM"};
  for (int i = 0; i < 3; ++i) {
    if (!StaticPosition(*markers[i].first, *markers[i].second)) {
      const std::string name = markers[i].first->empty() ? std::string("labelled ") + kRoleLabels[i] : *markers[i].first;
      vcm::LogBuildError(log, std::string("The pelvis needs the ") + kRoles[i] + " marker " + name +
                                  " in the standing trial.");
      return -1;
    }
  }
  GaitMeasurements& m = gaitMeasurements;
  // A distance of 0.01 or more is kept as given; a smaller one counts as not given and is measured
  // between the two markers. Because m is a reference, the measured value stays in the gait
  // measurements and feeds the regression just below.
  if (m.asisDistance < 0.01f) m.asisDistance = gait::Distance(ra, la);
  const gait::HipCentres hips =
      gait::HipRegression(m.asisDistance, m.apDistance, m.markerRadius, m.hipOffset, m.hipTheta, m.hipBeta);
  pelvis.SetSegmentLength(m.asisDistance / 2.0f);
  rightLeg.hipLocal = Carried(pelvis, hips.right);
  leftLeg.hipLocal = Carried(pelvis, hips.left);
  const Point mid = gait::Scale(gait::Add(ra, la), 0.5f);
  // The model triangle has its origin midway between the two ASIS markers, with the right one on
  // +x, the left on -x and the sacrum on -y. Markers 0.24 apart give (0.12, 0, 0) and (-0.12, 0,
  // 0). The order must match that of the measured points, because the fit pairs them by index.
  const Point model[3] = {Carried(pelvis, {gait::Distance(ra, mid), 0.0f, 0.0f}),
                          Carried(pelvis, {-gait::Distance(la, mid), 0.0f, 0.0f}),
                          Carried(pelvis, {0.0f, -gait::Distance(sacrum, mid), 0.0f})};
  const Point measured[3] = {ra, la, sacrum};
  Pose pose;
  if (!gait::FitThree(model, measured, pose)) {
    vcm::LogBuildError(log, "The pelvis markers do not define a frame.");
    return -1;
  }
  pelvis.currentRotation = pose.rotation;
  pelvis.currentOrigin = pose.origin;
  // This is the measured distance, which can differ from m.asisDistance: a given ASIS distance
  // sets the segment length and the hip regression, while the depth and radii follow the markers.
  const float w = gait::Distance(ra, la);
  pelvis.segmentDepth = w / 2.0f;
  pelvis.SetProximalRadius(w / 2.0f);
  pelvis.SetDistalRadius(w / 2.0f);
  pelvis.SetDefaultMass(static_cast<float>(GetSubjectMass()));
  pelvis.ComputeInertia();
  pelvis.ComputeLocalGeometry(true, std::string());
  const std::pair<std::string, Point> known[3] = {
      {pelvisMarkers.first, ra}, {pelvisMarkers.second, la}, {pelvisMarkers.third, sacrum}};
  // The three construction markers reuse the positions already read, matched by name in any case;
  // other targets are looked up. A tracking target without a position fails the pelvis, whereas
  // the leg segments drop such a target with a warning.
  for (int k = 0; k < pelvis.GetTrackingTargetCount(); ++k) {
    const std::string label = CalibrationFile()->GetTargetName(pelvis.GetTrackingTargetNumber(k));
    Point p{};
    bool found = false;
    for (const auto& [name, position] : known) {
      if (CompareNoCase(TrimmedBlanks(label), name) == 0) {
        p = position;
        found = true;
        break;
      }
    }
    if (!found && !StaticPosition(label, p)) {
      vcm::LogBuildError(log, "The pelvis tracking target " + label + " has no position in the standing trial.");
      return -1;
    }
    pelvis.TrackingStandingPosition(static_cast<size_t>(k)) = p;
    pelvis.TrackingLocalPosition(static_cast<size_t>(k)) = gait::ToLocal(pose, p);
  }
  StoreEnds(pelvis);
  // The regression gives the hips in pelvis coordinates, so they reach the laboratory only through
  // the fitted pose. Both are marked as placed together here, and a pelvis that fails leaves both
  // legs without a starting point.
  rightLeg.hipLab = gait::ToLaboratory(pose, rightLeg.hipLocal);
  leftLeg.hipLab = gait::ToLaboratory(pose, leftLeg.hipLocal);
  Placed(true, kPlacedHip) = Placed(false, kPlacedHip) = true;
  pelvis.isBuilt = 1;
  return 0;
}

// Relies on the centres being numbered hip, knee, ankle, toe from 0, the order of the names below,
// so that centre - 1 is the joint above. It must not be called for the hip, which would index
// before the first name.
bool LinkModel_VCM::ProximalCentrePlaced(bool right, PlacedCentre centre, const char* what, CProcessingLog& log) {
  static const char* const kCentreNames[4] = {"hip", "knee", "ankle", "toe"};
  const PlacedCentre proximal = static_cast<PlacedCentre>(centre - 1);
  if (Placed(right, proximal)) return true;
  vcm::LogBuildError(log, std::string("The ") + what + " needs the " + (right ? "right " : "left ") +
                              kCentreNames[proximal] + " joint centre, which this build could not place.");
  return false;
}

// Serves the knee and the ankle of either side: the pair's first marker is the wand and its second
// the marker on the joint. Results go into the leg only after the chord construction has
// succeeded, so a failure leaves the previous values in place and the flag unset.
int LinkModel_VCM::ComputeChordJointCentre(VcmLeg& leg, bool right, bool knee, CProcessingLog& log) {
  const CStringPair& pair = knee ? leg.thigh : leg.shank;
  const char* what = knee ? (right ? "right knee" : "left knee") : (right ? "right ankle" : "left ankle");
  // A centre is placed from the one above it: never from a centre this build left where it was.
  if (!ProximalCentrePlaced(right, knee ? kPlacedKnee : kPlacedAnkle, what, log)) return -1;
  Point joint{}, wand{};
  if (!StaticPosition(pair.second, joint) || !StaticPosition(pair.first, wand)) {
    const std::string side = right ? "right " : "left ";
    vcm::LogBuildError(log, std::string("The ") + what + " needs " +
                                vcm::NeededMarkers({{pair.first, side + (knee ? "thigh wand" : "tibia wand")},
                                                    {pair.second, side + (knee ? "knee" : "ankle")}}) +
                                " in the standing trial.");
    return -1;
  }
  const GaitMeasurements& m = gaitMeasurements;
  const Point proximal = knee ? leg.hipLab : leg.kneeLab;
  // The shank length adjustment applies to the ankle alone; for the knee it is 0.
  const float width = knee ? (right ? m.rightKneeWidth : m.leftKneeWidth) : (right ? m.rightAnkleWidth : m.leftAnkleWidth);
  const float extra = knee ? 0.0f : (right ? m.rightShankLengthAdjust : m.leftShankLengthAdjust);
  const float side = right ? 1.0f : -1.0f;
  gait::ChordResult chord;
  // The wand serves twice, as a point and, through its unit direction from the proximal centre, as
  // a direction. The side sign is +1 for the right leg and -1 for the left, which lets both share
  // one construction.
  if (!gait::ChordJointCentre(proximal, joint, wand, gait::Unit(gait::Subtract(wand, proximal)), width, extra, side,
                              chord)) {
    vcm::LogBuildError(log, std::string("The ") + what + " width does not fit: half of it is not below the distance " +
                                "from the proximal joint centre to " + pair.second + ".");
    return -1;
  }
  (knee ? leg.kneeLab : leg.ankleLab) = chord.centre;
  // The flag goes up only now, which lets the next joint down the leg proceed. In local
  // coordinates the centre lies straight down the long axis: h = 0.40 with an adjustment of 0.02
  // gives z = -0.42.
  Placed(right, knee ? kPlacedKnee : kPlacedAnkle) = true;
  (knee ? leg.kneeLocal : leg.ankleLocal) = {0.0f, 0.0f, -(chord.h + extra)};
  // With an adjustment above the threshold the ankle marker gets a moved counterpart level with
  // the shifted centre. It sits half the ankle width to the side: for a width of 0.07, x is 0.035
  // on the right and -0.035 on the left.
  if (!knee && std::fabs(extra) > vcm::kShankAdjustThreshold) {
    leg.movedAnkleLocal = {side * width / 2.0f, 0.0f, -(chord.h + extra)};
    leg.movedAnkleLab = chord.movedMarker;
  }
  return 0;
}

// Fits the device's three markers to its known shape and keeps the resulting pose in leg.kad,
// where ComputeKadAnkle and the thigh pick it up. The hip is not needed here, so the knee can be
// placed even when the pelvis has failed.
int LinkModel_VCM::ComputeKadKnee(bool right, CProcessingLog& log) {
  VcmLeg& leg = Leg(right);
  Point measured[3];
  const std::string* names[3] = {&leg.kadMarkers.first, &leg.kadMarkers.second, &leg.kadMarkers.third};
  for (int i = 0; i < 3; ++i) {
    if (!StaticPosition(*names[i], measured[i])) {
      vcm::LogBuildError(log, std::string("The ") + (right ? "right" : "left") + " knee alignment device needs the marker " +
                                  *names[i] + " in the standing trial.");
      return -1;
    }
  }
  const auto& canonical = right ? kadRightPoints : kadLeftPoints;
  const Point model[3] = {canonical[0], canonical[1], canonical[2]};
  if (!gait::FitThree(model, measured, leg.kad)) {
    vcm::LogBuildError(log, "The knee alignment device markers do not define a frame.");
    return -1;
  }
  const GaitMeasurements& m = gaitMeasurements;
  const float width = right ? m.rightKneeWidth : m.leftKneeWidth;
  // Steps back from the device origin along its axis by the marker radius and half the knee width:
  // 0.007 and 0.10 / 2 make 0.057.
  leg.kneeLab = gait::Subtract(leg.kad.origin, gait::Scale(gait::KadAxisDirection(leg.kad), m.markerRadius + width / 2.0f));
  Placed(right, kPlacedKnee) = true;
  return 0;
}

int LinkModel_VCM::ComputeKadAnkle(bool right, CProcessingLog& log) {
  VcmLeg& leg = Leg(right);
  // This check covers the device pose as well: with the device in use, the knee is marked as
  // placed only after leg.kad has been fitted.
  if (!ProximalCentrePlaced(right, kPlacedAnkle, right ? "right ankle" : "left ankle", log)) return -1;
  Point ankle{};
  if (!StaticPosition(leg.shank.second, ankle)) {
    vcm::LogBuildError(log, "The ankle needs the marker " + leg.shank.second + " in the standing trial.");
    return -1;
  }
  const float width = right ? gaitMeasurements.rightAnkleWidth : gaitMeasurements.leftAnkleWidth;
  gait::ChordResult chord;
  // The same chord construction as without the device, except that the device origin stands in for
  // the wand and its axis gives the direction. No length adjustment enters, hence the 0.
  if (!gait::ChordJointCentre(leg.kneeLab, ankle, leg.kad.origin, gait::Unit(gait::KadAxisDirection(leg.kad)), width, 0.0f,
                              right ? 1.0f : -1.0f, chord)) {
    vcm::LogBuildError(log, "The ankle width does not fit the distance from the knee joint centre to " + leg.shank.second + ".");
    return -1;
  }
  leg.ankleLab = chord.centre;
  leg.ankleLocal = {0.0f, 0.0f, -chord.h};
  Placed(right, kPlacedAnkle) = true;
  return 0;
}

// The ankle marker is read with TargetPosition because leg.foot.first may have been switched to
// the moved ankle, whose position the leg itself holds. The toe is a marker of the trial and is
// read from there.
int LinkModel_VCM::ComputeToe(bool right, CProcessingLog& log) {
  VcmLeg& leg = Leg(right);
  const GaitMeasurements& m = gaitMeasurements;
  const float footWidth = right ? m.rightFootWidth : m.leftFootWidth;
  if (!ProximalCentrePlaced(right, kPlacedToe, right ? "right toe" : "left toe", log)) return -1;
  Point ankleMarker{}, toe{};
  if (!TargetPosition(leg.foot.first, ankleMarker) || !StaticPosition(leg.foot.second, toe)) {
    const std::string side = right ? "right " : "left ";
    vcm::LogBuildError(log, "The " + side + "toe needs " +
                                vcm::NeededMarkers({{leg.foot.first, side + "ankle"}, {leg.foot.second, side + "toe"}}) +
                                " in the standing trial.");
    return -1;
  }
  if (m.use3rdMet) {
    // The toe joint centre lies below the marker, along the laboratory's vertical axis.
    const Point down = gait::Scale(Point{labAxialAxis[0], labAxialAxis[1], labAxialAxis[2]}, m.markerRadius + footWidth / 2.0f);
    const Point centre = gait::Subtract(toe, down);
    leg.toeLab = centre;
    Placed(right, kPlacedToe) = true;
    // The angle phi, seen from the ankle centre, lies between the toe centre and the toe marker.
    // It splits the marker's distance into a part off the foot's axis and a part along it: a
    // distance of 0.15 at 0.1 radians gives (0, 0.015, -0.149). BuildLegSegment uses this offset
    // as the foot's third model point.
    leg.toeLocal = {0.0f, 0.0f, -gait::Distance(leg.ankleLab, centre)};
    const Point u1 = gait::Unit(gait::Subtract(centre, leg.ankleLab));
    const Point u2 = gait::Unit(gait::Subtract(toe, leg.ankleLab));
    // Rounding can push the dot product of two unit vectors slightly beyond 1, where a plain arc
    // cosine yields NaN.
    const float phi = gait::ClampedAcos(gait::Dot(u1, u2));
    const float d2 = gait::Distance(toe, leg.ankleLab);
    leg.toeMarkerOffset = {0.0f, d2 * std::sin(phi), -d2 * std::cos(phi)};
    return 0;
  }
  gait::ChordResult chord;
  if (!gait::ChordJointCentre(leg.ankleLab, toe, ankleMarker, gait::Unit(gait::Subtract(ankleMarker, leg.ankleLab)),
                              footWidth, 0.0f, right ? 1.0f : -1.0f, chord)) {
    vcm::LogBuildError(log, "The foot width does not fit the distance from the ankle joint centre to " + leg.foot.second + ".");
    return -1;
  }
  leg.toeLab = chord.centre;
  Placed(right, kPlacedToe) = true;
  leg.toeLocal = {0.0f, 0.0f, -chord.h};
  return 0;
}

// Makes sure the trial has a target for each joint centre and writes the legs' current centres
// into them. The steps run once to collect what is absent and once more, after the creation, to
// enter the new targets in the segments' tracking. Without a calibration file nothing happens.
void LinkModel_VCM::UpdateJointCentreTargets(bool registerCreated) {
  ZIdCapDataFile* calibration = CalibrationFile();
  if (calibration == nullptr) return;
  vcm::SetDocumentSceneReady(false);
  CDataTable* table = SignalTableFor(calibration);
  auto* c3d = dynamic_cast<C3DFile*>(calibration);
  const std::string file = calibration->GetFileName();
  // Each name's row is searched for once: no row of the trial goes while this runs, and a name
  // without one is searched for again (it may be created meanwhile).
  std::vector<std::pair<std::string, CRow*>> rows;
  rows.reserve(16);
  const auto find = [&](const std::string& name) -> CRow* {
    for (const auto& [known, row] : rows)
      if (known == name) return row;
    CRow* row = table != nullptr ? table->FindSignal(file, name, SignalTypes::TARGET, false, "") : nullptr;
    if (row != nullptr) rows.emplace_back(name, row);
    return row;
  };
  bool createdAny = false;
  // A missing target is created (all frames missing) with a use-table entry 0; true when created.
  // A target whose row came back with a workspace but whose label did not (the trial's point
  // group holds the labels it was read with) gets its label back, its row kept. The steps below
  // run twice: first to plan the targets missing, which are then created together or not at all,
  // then to register those created.
  bool planning = true;
  std::vector<std::string> missing, created;
  const auto create = [&](const std::string& name) {
    // While planning, the answer is false throughout, so the conditions in the steps stop short of
    // registerWith and the first run changes no tracking list. A target counts as present only if
    // it has both a row and a label, and each absent name is noted once.
    if (planning) {
      if (!name.empty() && c3d != nullptr && !(find(name) != nullptr && calibration->FindTargetIndex(name) > 0) &&
          std::find(missing.begin(), missing.end(), name) == missing.end())
        missing.push_back(name);
      return false;
    }
    // A name is used up by its first match, so it cannot be registered twice. If the creation
    // failed the list is empty and the second run changes nothing.
    const auto it = std::find(created.begin(), created.end(), name);
    if (it == created.end()) return false;
    created.erase(it);
    return true;
  };
  // When the segment does not exist yet this returns false, and the callers then leave the name
  // out of the leg's tracking list too, which keeps that list and the segment in step.
  const auto registerWith = [&](const char* code, const std::string& name) -> bool {
    if (!registerCreated) return false;
    auto* segment = dynamic_cast<CSegment*>(FindSegment(code));
    if (segment == nullptr) return false;
    segment->AddTrackingTarget(calibration->FindTargetIndex(name));
    return true;
  };
  const GaitMeasurements& m = gaitMeasurements;
  // The order of these calls is also the order in which absent targets are created, so moving a
  // line changes the order of the new targets.
  const auto steps = [&] {
    if (create(vcm::kRightHip) && registerWith("RTH", vcm::kRightHip)) rightLeg.thighTracking.push_back(vcm::kRightHip);
    if (create(vcm::kLeftHip) && registerWith("LTH", vcm::kLeftHip)) leftLeg.thighTracking.push_back(vcm::kLeftHip);
    // With the alignment device the second thigh marker gets a target of its own if the trial has
    // none. It is only created, not added to any tracking list.
    if (useKad) {
      create(rightLeg.thigh.second);
      create(leftLeg.thigh.second);
    }
    if (create(vcm::kRightKnee) && registerWith("RSK", vcm::kRightKnee)) rightLeg.shankTracking.push_back(vcm::kRightKnee);
    if (create(vcm::kLeftKnee) && registerWith("LSK", vcm::kLeftKnee)) leftLeg.shankTracking.push_back(vcm::kLeftKnee);
    for (bool right : {true, false}) {
      VcmLeg& leg = Leg(right);
      const char* moved = right ? vcm::kRightMovedAnkle : vcm::kLeftMovedAnkle;
      const float adjust = right ? m.rightShankLengthAdjust : m.leftShankLengthAdjust;
      // The moved ankle goes in as the second entry of the foot's tracking list, or as the first
      // if the list is empty: {A, B} becomes {A, moved, B}. It also replaces the ankle marker of
      // the foot, so the toe and foot construction work from it from then on.
      if (std::fabs(adjust) > vcm::kShankAdjustThreshold && create(moved) && registerWith(right ? "RFT" : "LFT", moved)) {
        leg.footTracking.insert(leg.footTracking.begin() + std::min<size_t>(1, leg.footTracking.size()), moved);
        leg.foot.first = moved;
      }
    }
    if (create(vcm::kRightAnkle) && registerWith("RFT", vcm::kRightAnkle)) rightLeg.footTracking.push_back(vcm::kRightAnkle);
    if (create(vcm::kLeftAnkle) && registerWith("LFT", vcm::kLeftAnkle)) leftLeg.footTracking.push_back(vcm::kLeftAnkle);
    create(vcm::kRightToe);
    create(vcm::kLeftToe);
  };
  steps();
  std::vector<int> numbers;
  // Names are noted as absent only when the trial is a C3D file, so a list with entries guarantees
  // that c3d is not null here.
  if (!missing.empty() && kw::models::AddToTrialTogether(*c3d, "the joint-centre targets of " + modelName, [&] {
        for (const std::string& name : missing) numbers.push_back(c3d->CreateEmptyTarget(false, name, ""));
      })) {
    for (const int number : numbers) {
      // The use table is indexed by target number. Growing it fills the gap with 1, and the new
      // target then gets 0: with 30 entries and a new target 32, the table grows to 33, entries 30
      // and 31 become 1 and entry 32 becomes 0.
      if (targetInUse.size() < static_cast<size_t>(number) + 1) targetInUse.resize(static_cast<size_t>(number) + 1, 1);
      targetInUse[static_cast<size_t>(number)] = 0;
    }
    created = missing;
    createdAny = true;
  }
  planning = false;
  steps();
  // The targets are appended to the trial's labels (their numbers stay those of the model's
  // lists; the point group follows when the trial is saved).
  if (createdAny && g_pDocument != nullptr) g_pDocument->SetModifiedFlag(true);
  // Puts the three coordinates in columns 0 to 2 at index 1 and clears columns 3 and 4 there. A
  // name without a row is passed over, so a failed creation does no harm at this point.
  const auto write = [&](const char* name, const Point& p) {
    CRow* row = find(name);
    if (row == nullptr) return;
    for (int c = 0; c < 3; ++c) row->SetValue(1, c, p[static_cast<size_t>(c)]);
    row->SetValue(1, 3, 0.0f);
    row->SetValue(1, 4, 0.0f);
  };
  for (bool right : {true, false}) {
    const VcmLeg& leg = Leg(right);
    write(right ? vcm::kRightHip : vcm::kLeftHip, leg.hipLab);
    write(right ? vcm::kRightKnee : vcm::kLeftKnee, leg.kneeLab);
    write(right ? vcm::kRightAnkle : vcm::kLeftAnkle, leg.ankleLab);
    // The same threshold decides above whether this target is created, so the two conditions have
    // to change together.
    if (std::fabs(right ? m.rightShankLengthAdjust : m.leftShankLengthAdjust) > vcm::kShankAdjustThreshold)
      write(right ? vcm::kRightMovedAnkle : vcm::kLeftMovedAnkle, leg.movedAnkleLab);
    write(right ? vcm::kRightToe : vcm::kLeftToe, leg.toeLab);
  }
}

// The thigh (0), shank (1) or foot (2) of a side.
int LinkModel_VCM::BuildLegSegment(int which, bool right, CProcessingLog& log) {
  static const char* const kCodes[3][2] = {{"RTH", "LTH"}, {"RSK", "LSK"}, {"RFT", "LFT"}};
  const std::string code = kCodes[which][right ? 0 : 1];
  VcmLeg& leg = Leg(right);
  const GaitMeasurements& m = gaitMeasurements;
  bool created = false;
  CSegment& segment = *FindOrCreateSegment(code, log, created);
  // A newly created foot has its picture tilted by -10 unless the third-metatarsal option is on.
  // Later builds leave the placement alone.
  if (created && which == 2 && !m.use3rdMet && segment.graphicsModel) {
    GeometryPlacement placement = segment.graphicsModel->Placement();
    placement.rotation = {-10.0f, 0.0f, 0.0f};
    segment.graphicsModel->SetPlacement(placement);
  }
  // Cleared before the checks and set at the very end, so a leg segment that stops half-way is
  // reported as not built.
  segment.isBuilt = 0;
  const std::vector<std::string>& names = which == 0 ? leg.thighTracking : which == 1 ? leg.shankTracking : leg.footTracking;
  RebuildTrackingTargets(segment, names);
  const ZIdCapDataFile* calibration = CalibrationFile();
  if (calibration == nullptr) return -1;
  const float side = right ? 1.0f : -1.0f;
  const float kneeWidth = right ? m.rightKneeWidth : m.leftKneeWidth;
  const float ankleWidth = right ? m.rightAnkleWidth : m.leftAnkleWidth;
  const auto missing = [&](const std::string& marker, const char* role) {
    vcm::LogBuildError(log, "Segment " + code + " needs " +
                                vcm::NeededMarkers({{marker, std::string(right ? "right " : "left ") + role}}) +
                                " in the standing trial.");
    return -1;
  };
  static const char* const kCentreNames[4] = {"hip", "knee", "ankle", "toe"};
  // A segment needs the centres at both of its ends, numbered which and which + 1: the shank, 1,
  // needs the knee, 1, and the ankle, 2.
  for (size_t c : {static_cast<size_t>(which), static_cast<size_t>(which) + 1}) {
    if (Placed(right, static_cast<PlacedCentre>(c))) continue;
    vcm::LogBuildError(log, "Segment " + code + " needs the " + (right ? "right " : "left ") + kCentreNames[c] +
                                " joint centre, which this build could not place.");
    return -1;
  }
  Point proximal{}, distal{};
  Point model[3], measured[3];
  // The targets whose positions the construction knows, by name.
  std::vector<std::pair<std::string, Point>> known;
  float rotation = 0.0f;
  if (which == 0) {
    proximal = leg.hipLab;
    distal = leg.kneeLab;
    Point reference{};
    // With the device, its origin takes the place of the knee marker as the point that fixes the
    // thigh's turn about its long axis.
    if (useKad) {
      reference = leg.kad.origin;
    } else if (!StaticPosition(leg.thigh.second, reference)) {
      return missing(leg.thigh.second, "knee");
    }
    rotation = Radians(right ? m.rightThighRotation : m.leftThighRotation);
    const float length = gait::Distance(proximal, distal);
    // u runs up the thigh from knee to hip, n is normal to the plane through the hip, the knee and
    // the reference, and mm lies in that plane at right angles to u.
    const Point u = gait::Unit(gait::Subtract(proximal, distal));
    const Point w = gait::Unit(gait::Subtract(reference, distal));
    const Point n = gait::Cross(u, w);
    const Point mm = gait::Cross(n, u);
    float d = gait::Dot(gait::Subtract(reference, distal), mm);
    // The sign flips for the left leg so that the reference falls on the -x side there, mirroring
    // the right.
    if (!right) d = -d;
    // The height is measured from the hip along u and is therefore negative below it: a reference
    // level with the knee of a thigh 0.40 long gives -0.40.
    const float a = gait::Dot(gait::Subtract(reference, proximal), u);
    model[0] = {0.0f, 0.0f, 0.0f};
    model[1] = {0.0f, 0.0f, -length};
    // Turning this model point by the thigh rotation turns the whole fitted segment the opposite
    // way about its long axis, since the measured reference stays where it is.
    model[2] = {d * std::cos(rotation), d * std::sin(rotation), a};
    measured[0] = proximal;
    measured[1] = distal;
    measured[2] = reference;
    // Noted under the marker's name so that tracking uses the very point that built the frame,
    // which with the device is the device origin.
    known.emplace_back(leg.thigh.second, reference);
  } else if (which == 1) {
    proximal = leg.kneeLab;
    distal = leg.ankleLab;
    Point ankle{};
    if (!StaticPosition(leg.shank.second, ankle)) return missing(leg.shank.second, "ankle");
    rotation = Radians(right ? m.rightShankRotation : m.leftShankRotation);
    const float length = gait::Distance(proximal, distal);
    // The shank's origin is the knee centre, with the ankle centre straight below it and the ankle
    // marker half a width to the side. On the left, a width of 0.08 without rotation gives (-0.04,
    // 0, -length).
    model[0] = {0.0f, 0.0f, -length};
    model[1] = {side * ankleWidth / 2.0f * std::cos(rotation), side * ankleWidth / 2.0f * std::sin(rotation), -length};
    model[2] = {0.0f, 0.0f, 0.0f};
    measured[0] = distal;
    measured[1] = ankle;
    measured[2] = proximal;
    known.emplace_back(leg.shank.second, ankle);
  } else {
    proximal = leg.ankleLab;
    distal = leg.toeLab;
    Point ankle{};
    // The foot's ankle marker may be the moved ankle, which TargetPosition answers from the leg.
    if (!TargetPosition(leg.foot.first, ankle)) return missing(leg.foot.first, "ankle");
    rotation = Radians(right ? m.rightFootRotation : m.leftFootRotation);
    const float length = gait::Distance(proximal, distal);
    if (m.use3rdMet) {
      Point toe{};
      if (!StaticPosition(leg.foot.second, toe)) return missing(leg.foot.second, "toe");
      const Point& offset = leg.toeMarkerOffset;
      model[0] = {0.0f, 0.0f, 0.0f};
      model[1] = {0.0f, 0.0f, -length};
      // The sideways part of the toe marker's offset is turned about the long axis by the foot
      // rotation; with no rotation the point is just (0, offset[1], offset[2]).
      model[2] = {-offset[1] * std::sin(rotation), offset[1] * std::cos(rotation), offset[2]};
      measured[0] = proximal;
      measured[1] = distal;
      measured[2] = toe;
      known.emplace_back(leg.foot.second, toe);
    } else {
      // Unlike on the shank, the ankle marker is taken as level with the foot's proximal end, so
      // its z is 0 and not -length.
      model[0] = {0.0f, 0.0f, -length};
      model[1] = {side * ankleWidth / 2.0f * std::cos(rotation), side * ankleWidth / 2.0f * std::sin(rotation), 0.0f};
      model[2] = {0.0f, 0.0f, 0.0f};
      measured[0] = distal;
      measured[1] = ankle;
      measured[2] = proximal;
    }
    known.emplace_back(leg.foot.first, ankle);
  }
  // The model points were written in canonical axes and have to be in the segment's own convention
  // before the fit, or the pose would describe the wrong axes.
  for (Point& point : model) point = Carried(segment, point);
  Pose pose;
  if (!gait::FitThree(model, measured, pose)) {
    vcm::LogBuildError(log, "Segment " + code + ": its joint centres and markers do not define a frame.");
    return -1;
  }
  segment.currentRotation = pose.rotation;
  segment.currentOrigin = pose.origin;
  const float length = gait::Distance(proximal, distal);
  // Each tracking entry takes the position of its own target: a marker of the construction, a
  // joint centre, or the target's standing position.
  for (int k = 0; k < segment.GetTrackingTargetCount();) {
    std::string label = calibration->GetTargetName(segment.GetTrackingTargetNumber(k));
    TrimBlanks(label);
    Point p{};
    bool found = false;
    for (const auto& [name, position] : known) {
      if (!name.empty() && CompareNoCase(label, name) == 0) {
        p = position;
        found = true;
        break;
      }
    }
    if (!found && !TargetPosition(label, p)) {
      log.AddString("\tWarning! Segment " + code + " is not tracked by " + label +
                        ", which has no position in the standing trial.",
                    LOG_WARNING);
      // The target number and its two positions are held in separate lists matched by index, so
      // all three drop the same entry. The position lists may be shorter than the numbers, hence
      // the size checks.
      const size_t at = static_cast<size_t>(k);
      segment.trackingTargetNumbers.erase(segment.trackingTargetNumbers.begin() + static_cast<std::ptrdiff_t>(at));
      if (at < segment.calibratedTargetPositions.size())
        segment.calibratedTargetPositions.erase(segment.calibratedTargetPositions.begin() + static_cast<std::ptrdiff_t>(at));
      if (at < segment.standingTargetPositions.size())
        segment.standingTargetPositions.erase(segment.standingTargetPositions.begin() + static_cast<std::ptrdiff_t>(at));
      continue;
    }
    segment.TrackingStandingPosition(static_cast<size_t>(k)) = p;
    segment.TrackingLocalPosition(static_cast<size_t>(k)) = gait::ToLocal(pose, p);
    // The index advances only past an entry that is kept; after a removal the next entry has
    // already moved into place k.
    ++k;
  }
  segment.SetSegmentLength(length);
  if (which == 0) {
    segment.SetDistalRadius(kneeWidth / 2.0f);
    // Half the distance between the two hip centres, so hips 0.18 apart give 0.09. This radius
    // also sets how far FindJoints reaches when it looks for the thigh's parent.
    segment.SetProximalRadius(gait::Distance(rightLeg.hipLab, leftLeg.hipLab) / 2.0f);
  } else if (which == 1) {
    segment.SetDistalRadius(ankleWidth / 2.0f);
    segment.SetProximalRadius(kneeWidth / 2.0f);
  } else {
    segment.SetDistalRadius(ankleWidth / 2.0f);
    segment.SetProximalRadius(ankleWidth / 2.0f);
  }
  segment.segmentDepth = 0.0f;
  segment.SetDefaultMass(static_cast<float>(GetSubjectMass()));
  segment.ComputeInertia();
  // Replaces the local centre left by the joint construction with one taken from the segment's
  // actual length, so the leg and its segment agree.
  const Point distalLocal = Carried(segment, {0.0f, 0.0f, -length});
  (which == 0 ? leg.kneeLocal : which == 1 ? leg.ankleLocal : leg.toeLocal) = distalLocal;
  segment.ComputeLocalGeometry(true, std::string());
  StoreEnds(segment);
  // Too few tracking targets bring a warning and no failure: the segment still counts as built.
  if (segment.GetTrackingTargetCount() < 3)
    log.AddString("\tWarning! Segment " + code + " has fewer than three tracking targets.", LOG_WARNING);
  segment.isBuilt = 1;
  return 0;
}

// Makes a second foot segment at the ankle centre, turned to the laboratory axes in the direction
// the pelvis faces. It is marked as kinematic only, which keeps it out of FindJoints, so it cannot
// become a second foot at the ankle joint.
int LinkModel_VCM::BuildLabAlignedFoot(bool right, CProcessingLog& log) {
  const std::string code = right ? "RMF" : "LMF";
  VcmLeg& leg = Leg(right);
  CSegment* segment = dynamic_cast<CSegment*>(FindSegment(code));
  if (segment == nullptr) {
    auto made = std::make_unique<CSegment>(code, static_cast<float>(GetSubjectMass()));
    made->SetMass(1.0f);
    segment = made.get();
    segments.push_back(std::move(made));
    segment->ReloadGraphicsModel();
  }
  segment->isBuilt = 0;
  segment->kinematicOnly = 1;
  const bool anklePlaced = Placed(right, kPlacedAnkle);
  segment->inertiaShape = kShapeCustom;
  segment->SetSegmentLength(0.01f);
  segment->SetDistalRadius(0.05f);
  segment->SetProximalRadius(0.05f);
  segment->SetDefaultMass(static_cast<float>(GetSubjectMass()));
  segment->ComputeInertia();
  segment->segmentDepth = 0.0f;
  segment->SetProxCGAxialText("0.0");
  segment->SetProxCGMLText("0.0");
  segment->SetProxCGAPText("0.0");
  // With all three points at the local origin, StoreEnds puts both ends of this segment on the
  // ankle centre.
  segment->pointA = segment->pointB = segment->pointC = {0.0f, 0.0f, 0.0f};
  RebuildTrackingTargets(*segment, leg.footTracking);
  segment->currentOrigin = leg.ankleLab;
  if (!anklePlaced) {
    vcm::LogBuildError(log, "Segment " + code + " needs the " + (right ? "right" : "left") +
                                " ankle joint centre, which this build could not place.");
    return -1;
  }
  // Only the pelvis rotation is used, and a pelvis that was not built may still hold the rotation
  // of an earlier build, so its mere presence is not enough.
  const CSegment_Base* pelvis = FindSegment("RPV");
  if (pelvis == nullptr || !pelvis->isBuilt) {
    vcm::LogBuildError(log, "Segment " + code + " takes its orientation from the pelvis RPV, which is not built.");
    return -1;
  }
  std::array<float, 9> snapped{};
  if (!SnapToLaboratoryAxes(pelvis->currentRotation, snapped)) {
    vcm::LogBuildError(log, "Segment " + code + ": the pelvis is not aligned closely enough with the laboratory axes.");
    return -1;
  }
  segment->currentRotation = snapped;
  const Pose pose = SegmentPose(*segment);
  Point toe{}, ankle{};
  for (const std::string* marker : {&leg.foot.second, &leg.foot.first}) {
    if (!TargetPosition(*marker, marker == &leg.foot.second ? toe : ankle)) {
      vcm::LogBuildError(log, "Segment " + code + " needs the marker " + *marker + " in the standing trial.");
      return -1;
    }
  }
  const ZIdCapDataFile* calibration = CalibrationFile();
  for (int k = 0; k < segment->GetTrackingTargetCount(); ++k) {
    std::string label = calibration->GetTargetName(segment->GetTrackingTargetNumber(k));
    TrimBlanks(label);
    Point p{};
    TargetPosition(label, p);
    segment->TrackingStandingPosition(static_cast<size_t>(k)) = p;
    segment->TrackingLocalPosition(static_cast<size_t>(k)) = gait::ToLocal(pose, p);
  }
  StoreEnds(*segment);
  segment->isBuilt = 1;
  return 0;
}

// Makes one chain per segment, at the segment's own index and starting with that index, an empty
// place in the list included. Segments that carry nothing further, such as the feet, have a chain
// of one entry.
void LinkModel_VCM::BuildSegmentChains() {
  kineticChains.clear();
  const auto index = [this](const char* code) { return FindSegmentIndex(code); };
  const int rft = index("RFT"), lft = index("LFT"), rsk = index("RSK"), lsk = index("LSK"), rth = index("RTH"),
            lth = index("LTH");
  for (size_t i = 0; i < segments.size(); ++i) {
    std::vector<int32_t> chain;
    chain.reserve(7);  // the longest chain: the pelvis and both legs
    chain.push_back(static_cast<int32_t>(i));
    const std::string name = segments[i] ? segments[i]->GetName() : std::string();
    // A segment that does not exist has a negative index and is left out; the second argument
    // leaves out those whose link to the chain is broken.
    const auto append = [&chain](int segment, bool when = true) {
      if (segment >= 0 && when) chain.push_back(segment);
    };
    if (name == "RSK") {
      append(rft);
    } else if (name == "LSK") {
      append(lft);
    } else if (name == "RTH") {
      append(rsk);
      // The foot follows only if the shank is there, so no chain skips over a segment.
      append(rft, rsk >= 0);
    } else if (name == "LTH") {
      append(lsk);
      append(lft, lsk >= 0);
    } else if (name == "RPV") {
      // Goes down both legs level by level. With the segments at 1 to 7 in the order RPV, RTH,
      // LTH, RSK, LSK, RFT, LFT, the chain is 1, 2, 3, 4, 5, 6, 7; without RSK both RSK and RFT
      // drop out.
      append(rth);
      append(lth);
      append(rsk, rth >= 0);
      append(lsk, lth >= 0);
      append(rft, rth >= 0 && rsk >= 0);
      append(lft, lth >= 0 && lsk >= 0);
    }
    kineticChains.push_back(std::move(chain));
  }
}

// Finds joints by geometry, trying each segment as the distal one against each other segment as
// its parent. The search does not stop at the first match, so a segment whose upper end lies near
// several lower ends gets a joint with each of them.
void LinkModel_VCM::FindJoints() {
  joints.clear();
  const size_t n = segments.size();
  for (size_t i = 1; i < n; ++i) {
    const CSegment_Base* distal = segments[i].get();
    if (distal == nullptr || distal->kinematicOnly) continue;
    for (size_t j = 1; j < n; ++j) {
      const CSegment_Base* proximal = segments[j].get();
      if (j == i || proximal == nullptr || proximal->kinematicOnly) continue;
      // The distal segment's upper end must be nearer to the other's lower end than to its upper
      // end, and within 1.1 times the larger of the two radii there. With 0.05 for both the
      // thigh's lower and the shank's upper radius the reach is 0.055; their ends meet at the knee
      // centre, so RSK and RTH give RKNEE.
      const float toProximal = gait::Distance(distal->proximalEndPosition, proximal->proximalEndPosition);
      const float toDistal = gait::Distance(distal->proximalEndPosition, proximal->distalEndPosition);
      const float reach = 1.1f * std::max(distal->proximalRadius, proximal->distalRadius);
      if (toProximal > toDistal && toDistal <= reach)
        joints.push_back({ClassicJointName(distal->GetName()), proximal->GetName(), distal->GetName()});
    }
  }
}
