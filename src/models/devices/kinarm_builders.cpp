// The KINARM link builders: one routine driven by a table of the members of a linkage. From the
// calibration trial's device parameters and the mean joint angle over the calibration frames
// each sets its segment's standing pose, length, radii, inertial values and friction, and defines
// the joint landmarks that link the segments.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/processing_log.h"
#include "core/strings.h"
#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "data/row.h"
#include "expression/named_metrics.h"
#include "models/core/landmark_item.h"
#include "models/devices/kinarm_model.h"
#include "models/devices/segment_kinarm.h"
#include "models/hybrid/hybrid_model.h"

namespace {

// Marks an absent sample or radius. It is compared exactly, so it must stay equal to the value
// KinarmAnalogAtFrame returns for a frame it cannot read; otherwise the calibration mean would
// take absent frames for angles.
constexpr float kLinkMissing = -999999.0f;

enum class LinkAngle { Theta, Linkage };
enum class LinkAxes { Side, Forearm };
// Shoulder reads the calibration position, Joint reads the landmark named by proximalJoint, and
// JointWhenFlagged chooses between the two by the segment's jointLandmarks flag.
enum class LinkOrigin { Shoulder, Joint, JointWhenFlagged };
// Fixed keeps the 0.38 that BuildKinarmLink starts from. The two calibration kinds read the
// CALIBRATION group, while DeviceL3 reads the side's own device group.
enum class LinkLength { Fixed, CalibrationL1, CalibrationL2, DeviceL3 };
enum class DistalLandmark { None, DistalEnd, FingerTip };

// One member of a linkage (the right side's names; the left side's follow by prefix).
struct LinkMember {
  const char* suffix;      // "K1" ... "K7", "AR", "FH"
  const char* warningName;  // in the missing-angle warning
  const char* leftWarningName;
  // Theta takes the measured angle as it is; Linkage, used by K3 and K5, first turns it by the
  // L2_L5_ANGLE parameter.
  LinkAngle angle;
  LinkAxes axes;
  LinkOrigin origin;
  const char* proximalJoint;  // after the side prefix; null: not set
  bool shoulderLandmark;      // defined when the joint-landmark flag is set
  LinkLength length;
  bool limb;                  // radii from metrics, inertia from the geometry
  // Read for links only; the limb rows hold zeros that the limb branch does not use.
  float proximalRadius, distalRadius;
  const char* inertial;       // parameter prefix ("L1", "TROUGH_L1"); null for link 5
  const char* motorInertia;   // added to the link's moment when present
  // K6 and K7 borrow K1 and K2 here. Their lengths come from the same source as those links, so a
  // fraction of the one length is also a fraction of the other.
  const char* formatLink;     // "K1": the format "%f*RK1_Seg_Length"
  bool kinematicsOnly;
  const char* distalJoint;    // after the side prefix; null: not set
  DistalLandmark distalLandmark;
  int motor;                  // friction of motor 1 or 2; 0 none
};

// Suffixes must stay distinct, because FindLinkMember returns the first match. The joint names tie
// the rows together: AR defines the ELBOW landmark that FH, K2, K5 and K7 take as their origin,
// and K3 defines JOINT34 for K4. K1 also names ELBOW as its distal joint but defines no landmark
// there.
constexpr LinkMember kLinkMembers[] = {
    {"K1", "Link 1", "Link 1", LinkAngle::Theta, LinkAxes::Side, LinkOrigin::Shoulder, "SHOULDER", true,
     LinkLength::Fixed, false, 0.001f, 0.001f, "L1", "MOTOR1_I", "K1", false, "ELBOW", DistalLandmark::None, 1},
    {"AR", "Link 1", "Arm", LinkAngle::Theta, LinkAxes::Side, LinkOrigin::Shoulder, "SHOULDER", true,
     LinkLength::CalibrationL1, true, 0.0f, 0.0f, nullptr, nullptr, nullptr, false, "ELBOW", DistalLandmark::DistalEnd,
     0},
    {"FH", "Link 2", "Forearm", LinkAngle::Theta, LinkAxes::Forearm, LinkOrigin::Joint, "ELBOW", false,
     LinkLength::CalibrationL2, true, 0.0f, 0.0f, nullptr, nullptr, nullptr, false, "FINGER_TIP",
     DistalLandmark::FingerTip, 0},
    {"K2", "Link 2", "Link 2", LinkAngle::Theta, LinkAxes::Side, LinkOrigin::Joint, "ELBOW", false,
     LinkLength::CalibrationL2, false, 0.06f, 0.05f, "L2", nullptr, "K2", false, nullptr, DistalLandmark::None, 0},
    {"K3", "Link 3", "Link 3", LinkAngle::Linkage, LinkAxes::Side, LinkOrigin::JointWhenFlagged, "SHOULDER", false,
     LinkLength::DeviceL3, false, 0.06f, 0.05f, "L3", "MOTOR2_I", "K3", false, "JOINT34", DistalLandmark::DistalEnd, 2},
    {"K4", "Link 4", "Link 4", LinkAngle::Theta, LinkAxes::Side, LinkOrigin::Joint, "JOINT34", false,
     LinkLength::Fixed, false, 0.06f, 0.05f, "L4", nullptr, "K4", false, nullptr, DistalLandmark::None, 0},
    {"K5", "Link 5", "Link 5", LinkAngle::Linkage, LinkAxes::Side, LinkOrigin::Joint, "ELBOW", false,
     LinkLength::DeviceL3, false, 0.06f, 0.05f, nullptr, nullptr, "K5", true, nullptr, DistalLandmark::None, 0},
    {"K6", "Trough 1", "Trough 1", LinkAngle::Theta, LinkAxes::Side, LinkOrigin::Shoulder, nullptr, false,
     LinkLength::Fixed, false, 0.001f, 0.001f, "TROUGH_L1", nullptr, "K1", true, nullptr, DistalLandmark::None, 0},
    {"K7", "Trough 2", "Trough 2", LinkAngle::Theta, LinkAxes::Side, LinkOrigin::Joint, "ELBOW", false,
     LinkLength::CalibrationL2, false, 0.06f, 0.05f, "TROUGH_L2", nullptr, "K2", true, nullptr, DistalLandmark::None,
     0},
};

const LinkMember* FindLinkMember(const std::string& suffix) {
  for (const LinkMember& member : kLinkMembers) {
    if (CompareNoCase(suffix, member.suffix) == 0) return &member;
  }
  return nullptr;
}

// The first value of a parameter, or the fallback when it is absent.
bool LinkParameter(C3DFile& trial, const std::string& group, const std::string& parameter, float& value) {
  std::vector<float> values;
  // On failure the caller's value is left untouched, which LinkParameterOr relies on to return its
  // fallback. A parameter that exists but holds no values counts as absent.
  if (!trial.GetParameterFloats(parameter, group, values) || values.empty()) return false;
  value = values.front();
  return true;
}

float LinkParameterOr(C3DFile& trial, const std::string& group, const std::string& parameter, float fallback) {
  float value = fallback;
  LinkParameter(trial, group, parameter, value);
  return value;
}

// Reuses a landmark of that name or appends one, so building the model again updates it instead of
// adding a duplicate. The segment name, the percentage flag and the offsets are left to the
// caller. The landmark is held by a unique_ptr, so the returned reference stays valid when the
// vector grows.
CLandmarkItem& DefineLinkLandmark(LinkModel_Hybrid& model, const std::string& landmarkName) {
  CLandmarkItem* item = model.FindLandmark(landmarkName);
  if (item == nullptr) {
    model.landmarks.push_back(std::make_unique<CLandmarkItem>());
    item = model.landmarks.back().get();
  }
  item->name = landmarkName;
  item->userGenerated = true;
  item->calibrationOnly = false;
  item->useTargets = false;
  return *item;
}

// Six decimals are printed: 1.25 becomes "1.250000", and 0.0000004 becomes "0.000000".
std::string LinkNumber(float value) { return FormatStdString("%f", static_cast<double>(value)); }

}  // namespace

namespace kw::models {

// Works in one pass from the mean calibration angle to pose, length, inertia and landmarks. False
// means that the angle signal, a usable frame or an axis direction was missing, and it is returned
// before the pose, length or inertia is written. A segment that defines a joint landmark has to be
// built before those that start at that joint, since their origin is read from it.
bool BuildKinarmLink(CSegment_KINARM& segment, LinkModel_Hybrid& model, CProcessingLog& log) {
  std::string code = segment.Code();
  MakeUpperLocale(code);
  // A code needs a side letter and at least two more characters, such as RK1 or LAR. Other codes,
  // like the unknown suffixes below, return true: there is nothing to build, and that is not a
  // failure.
  if (code.size() < 3 || (code[0] != 'R' && code[0] != 'L')) return true;
  const LinkMember* member = FindLinkMember(code.substr(1));
  if (member == nullptr) return true;
  const bool right = code[0] == 'R';
  const std::string prefix = right ? "RIGHT_" : "LEFT_";
  const std::string group = right ? "RIGHT_KINARM" : "LEFT_KINARM";
  const std::string side(1, code[0]);
  const std::string warning = std::string("\tWarning! The signal containing the angle of the Kinarm ") +
                              (right ? member->warningName : member->leftWarningName) + ", could not be found";
  // Start: the axis indices and the angle signal of the calibration trial.
  int a = -1, as = 0, m = -1, ms = 0, p = -1, ps = 0;
  const bool axesSet = segment.GetAxisOrder(a, as, m, ms, p, ps);
  C3DFile* trial = KinarmCalibrationTrial(model);
  CDataTable* table = trial != nullptr ? trial->m_pDataTable : nullptr;
  // A missing trial, table or channel name becomes a null row here, so one test and one warning
  // cover those cases together with a signal that is not found.
  CRow* row = table != nullptr && !segment.angleChannel.empty()
                  ? table->FindSignal(trial->GetFileName(), segment.angleChannel, SignalTypes::ANALOG, false, "")
                  : nullptr;
  if (row == nullptr) {
    log.AddString(warning, LOG_INFORMATION);
    return false;
  }
  // The stored range may come from a damaged workspace: it is held to the trial's frames.
  const int32_t first = std::max(model.calibrationFirstFrame, 1);
  // With stored frames 1 to 2 and a trial of one frame, last becomes 1 and a single sample is
  // read. A trial without frames gives last = 0, and the segment is refused.
  const int32_t last = std::min(model.calibrationLastFrame, trial->m_FrameCount);
  if (first > last) {
    log.AddString("\tWarning! The calibration frames of the model " + model.GetName() + " run from " +
                      std::to_string(first) + " to " + std::to_string(last) + ": segment " + segment.GetName() +
                      " is not built.",
                  LOG_WARNING);
    return false;
  }
  // The mean over the samples present, summed in double.
  double sum = 0.0;
  int32_t present = 0;
  for (int32_t f = first; f <= last; ++f) {
    const float value = KinarmAnalogAtFrame(*trial, row, f);
    if (value == kLinkMissing) continue;
    sum += value;
    ++present;
  }
  if (present == 0) {
    log.AddString("\tWarning! The signal " + segment.angleChannel + " has no sample in the calibration frames: segment " +
                      segment.GetName() + " is not built.",
                  LOG_WARNING);
    return false;
  }
  // The indices a, m and p address the centre of mass array further down, and an unset one could
  // still be -1 and write outside it. Limbs do not use these indices, so they may go on.
  if (!axesSet && !member->limb) {
    log.AddString("\tWarning! Segment " + segment.GetName() +
                      " has an unset axis direction: its centre of mass cannot be placed.",
                  LOG_WARNING);
    return false;
  }
  const float theta = static_cast<float>(sum / present);
  // The link angle.
  float alpha = theta;
  if (member->angle == LinkAngle::Linkage) {
    float linkage = 0.0f;
    const bool found = LinkParameter(*trial, group, "L2_L5_ANGLE", linkage);
    float& stored = right ? segment.rightL2L5Angle : segment.leftL2L5Angle;
    // K3 clears its stored angle when the parameter is absent, whereas K5 keeps what its segment
    // already holds. ComputeKinetics later reads the value stored on K5.
    if (std::strcmp(member->suffix, "K3") == 0) {
      stored = found ? linkage : 0.0f;
    } else if (found) {
      stored = linkage;
    }
    // The correction has opposite signs on the two sides: a measured 1.2 with a stored 0.3 gives
    // 0.9 on the right and 1.5 on the left. ComputeKinetics uses the same signs for its angle N,
    // so the two must change together.
    alpha = right ? theta - stored : theta + stored;
  }
  // The standing axes (rows: x, y, z in the laboratory).
  const float s = std::sin(alpha), c = std::cos(alpha);
  std::array<float, 9> axes{};
  // The forearm frame is turned about its long axis: x lies in the plane of motion and y along the
  // negative laboratory z. Its z row is still minus the pointing direction, so the distal end
  // formula holds for it too.
  if (member->axes == LinkAxes::Forearm) {
    const float st = std::sin(theta), ct = std::cos(theta);
    axes = {-st, ct, 0.0f, 0.0f, 0.0f, -1.0f, -ct, -st, 0.0f};
  } else if (right) {
    // At an angle of 0 the z row is (-1, 0, 0), pointing from the distal end back to the proximal
    // one, and y is (0, 1, 0). The left side flips x and y together, which keeps its frame
    // right-handed.
    axes = {0.0f, 0.0f, 1.0f, -s, c, 0.0f, -c, -s, 0.0f};
  } else {
    axes = {0.0f, 0.0f, -1.0f, s, -c, 0.0f, -c, -s, 0.0f};
  }
  segment.currentRotation = axes;
  // The standing origin.
  if (member->proximalJoint != nullptr) segment.proximalJointName = prefix + member->proximalJoint;
  const bool fromShoulder = member->origin == LinkOrigin::Shoulder ||
                            (member->origin == LinkOrigin::JointWhenFlagged && !segment.jointLandmarks);
  std::array<float, 3> origin{0.0f, 0.0f, 0.0f};
  if (fromShoulder) {
    // Being a reference, this also stores the position in the segment, where the shoulder landmark
    // step below reads it back.
    std::array<float, 3>& shoulder = right ? segment.rightShoulderPosition : segment.leftShoulderPosition;
    shoulder = {LinkParameterOr(*trial, "CALIBRATION", prefix + "SHO_X", 0.0f),
                LinkParameterOr(*trial, "CALIBRATION", prefix + "SHO_Y", 0.0f), 0.0f};
    origin = shoulder;
  } else if (const CLandmarkItem* joint = model.FindLandmark(segment.proximalJointName)) {
    origin = joint->location;
  }
  segment.currentOrigin = origin;
  // Length.
  float length = 0.38f;
  switch (member->length) {
    case LinkLength::Fixed: break;
    case LinkLength::CalibrationL1: length = LinkParameterOr(*trial, "CALIBRATION", prefix + "L1", 0.0f); break;
    case LinkLength::CalibrationL2: length = LinkParameterOr(*trial, "CALIBRATION", prefix + "L2", 0.0f); break;
    case LinkLength::DeviceL3: length = LinkParameterOr(*trial, group, "L3_L", 0.0f); break;
  }
  segment.SetSegmentLengthMetric(length, &model);
  if (member->limb) {
    std::string value, kind;
    // The segment supplies the text of its radius property, and the model's metrics turn it into a
    // number. A segment without the property gets the missing mark as its radius.
    const auto radiusOf = [&](bool distal) {
      value.clear();
      kind.clear();
      if (distal ? !segment.GetDistalRadiusProperty(value, kind) : !segment.GetProximalRadiusProperty(value, kind))
        return kLinkMissing;
      return static_cast<float>(model.modelMetrics.GetItemValue(value));
    };
    segment.defaultDistalRadius = radiusOf(true);
    segment.SetDistalRadius(segment.defaultDistalRadius);
    segment.defaultProximalRadius = radiusOf(false);
    segment.SetProximalRadius(segment.defaultProximalRadius);
    // The length and both radii are set before this call because a limb's inertia is derived from
    // its geometry, not from device parameters.
    segment.ComputeInertiaFromGeometry(&model);
    segment.UpdateCGFromGeometry(&model.modelMetrics, model.GetName());
  } else {
    segment.SetGeometryFromName();
    segment.defaultProximalRadius = member->proximalRadius;
    segment.defaultDistalRadius = member->distalRadius;
    segment.SetDistalRadius(member->distalRadius);
    segment.SetProximalRadius(member->proximalRadius);
    // Mass and moments.
    const std::string inertial = member->inertial != nullptr ? member->inertial : "";
    // K5 has no parameter prefix, so its mass and moment are zero without a lookup.
    const float mass = inertial.empty() ? 0.0f : LinkParameterOr(*trial, group, inertial + "_M", 0.0f);
    segment.massExpression = LinkNumber(mass);
    segment.mass = mass;
    if (member->kinematicsOnly) segment.kinematicOnly = 1;
    float moment = inertial.empty() ? 0.0f : LinkParameterOr(*trial, group, inertial + "_I", 0.0f);
    float motor = 0.0f;
    // The motor's inertia turns with the link and is added to its moment: 0.02 for the link and
    // 0.01 for the motor give 0.03. When the parameter is absent the moment stays as it was.
    if (member->motorInertia != nullptr && LinkParameter(*trial, group, member->motorInertia, motor)) moment += motor;
    const std::string unselected = inertial.empty() ? "0.0" : "1.0";
    segment.ixxExpression = segment.iyyExpression = segment.izzExpression = unselected;
    // The device gives one moment, which goes to two axes while the third keeps the default text.
    // Ixx receives it in both branches, and Ixx is what ReadArmInertia takes for the torques.
    if (m == 0 || m == 1) {
      segment.ixxExpression = segment.iyyExpression = LinkNumber(moment);
    } else if (m == 2) {
      segment.ixxExpression = segment.izzExpression = LinkNumber(moment);
    }
    segment.ComputeInertiaFromGeometry(&model);
    // Centre of mass in the segment frame, as fractions of the length.
    std::array<float, 3> centre{0.0f, 0.0f, 0.0f};
    if (!inertial.empty()) {
      // The distal end lies on the negative side of axis a, so an axial distance of 0.12 from the
      // joint is stored as -0.12.
      centre[static_cast<size_t>(a)] = -LinkParameterOr(*trial, group, inertial + "_C_AXIAL", 0.0f);
      centre[static_cast<size_t>(p)] = LinkParameterOr(*trial, group, inertial + "_C_ANTERIOR", 0.0f);
    }
    centre[static_cast<size_t>(m)] = 0.0f;
    const std::string format = "%f*" + side + member->formatLink + "_Seg_Length";
    // The expressions below divide by the length, so a zero length gets constant ones instead. The
    // offsets themselves still reach pointA.
    if (length == 0.0f) {
      log.AddString("\tWarning! Segment " + segment.GetName() +
                        " has no length: its centre of mass is placed at its proximal end.",
                    LOG_WARNING);
      segment.SetCGMLExpression("0.0");
      segment.SetCGAPExpression("0.0");
      segment.SetCGAxialExpression("0.0");
    } else {
      segment.SetCGMLExpression(FormatStdString(format.c_str(), static_cast<double>(centre[static_cast<size_t>(m)] / length)));
      segment.SetCGAPExpression(FormatStdString(format.c_str(), static_cast<double>(centre[static_cast<size_t>(p)] / length)));
      // The minus sign undoes the one in centre[a]: an offset of 0.12 on a length of 0.38 gives
      // right K1 the expression "0.315789*RK1_Seg_Length".
      segment.SetCGAxialExpression(
          FormatStdString(format.c_str(), static_cast<double>(-centre[static_cast<size_t>(a)] / length)));
    }
    // In the segment frame, pointA is the centre of mass and pointB the distal end. ReadArmInertia
    // takes its y from pointA[1] and its distance along the link from -pointA[2].
    segment.pointA = centre;
    segment.pointB = {0.0f, 0.0f, 0.0f};
    segment.pointB[static_cast<size_t>(a)] = -length;
    segment.pointC = {0.0f, 0.0f, 0.0f};
    // Motor friction.
    if (member->motor != 0) {
      const std::string motorName = "MOTOR" + std::to_string(member->motor);
      segment.frictionU = LinkParameterOr(*trial, group, motorName + "_FRICTION_U", 0.0f);
      segment.frictionB = LinkParameterOr(*trial, group, motorName + "_FRICTION_B", 0.0f);
    }
  }
  // The ends in the standing pose.
  segment.proximalEndPosition = origin;
  // Elements 6 to 8 are the z row, which points back to the joint, hence the minus. On the right
  // side at angle 0, a length of 0.3 from (0.1, 0.2) ends at (0.4, 0.2).
  for (size_t k = 0; k < 3; ++k) segment.distalEndPosition[k] = origin[k] - length * axes[6 + k];
  // Joint landmarks.
  if (member->shoulderLandmark && segment.jointLandmarks) {
    const std::array<float, 3>& shoulder = right ? segment.rightShoulderPosition : segment.leftShoulderPosition;
    CLandmarkItem& item = DefineLinkLandmark(model, segment.proximalJointName);
    item.segmentName = "LAB";
    item.usePercentage = false;
    item.offsetExpressions = {LinkNumber(shoulder[0]), LinkNumber(shoulder[1]), "0.000000"};
  }
  if (member->distalJoint != nullptr) segment.distalJointName = prefix + member->distalJoint;
  // An offset of -1 as a fraction of the length lands on the distal end and follows later changes
  // of length. It does not wait for the jointLandmarks flag, because segments that start at this
  // joint look the landmark up.
  if (member->distalLandmark == DistalLandmark::DistalEnd) {
    CLandmarkItem& item = DefineLinkLandmark(model, segment.distalJointName);
    item.segmentName = segment.GetName();
    item.usePercentage = true;
    item.offsetExpressions = {"0.0", "0.0", "-1.0"};
  } else if (member->distalLandmark == DistalLandmark::FingerTip && segment.jointLandmarks) {
    CLandmarkItem& item = DefineLinkLandmark(model, segment.distalJointName);
    item.segmentName = segment.GetName();
    item.usePercentage = false;
    // Here the offsets are distances, not fractions. The minus sign sits in the format, so a
    // length of 0.3 becomes "-0.300000", and the anterior offset runs along the forearm's x axis,
    // which lies in the plane of motion.
    item.offsetExpressions = {LinkNumber(LinkParameterOr(*trial, "CALIBRATION", prefix + "PTR_ANTERIOR", 0.0f)), "0.0",
                              FormatStdString("-%f", static_cast<double>(length))};
  }
  return true;
}

}  // namespace kw::models
