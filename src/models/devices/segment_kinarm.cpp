/*
 * Builds the device links and arm segments of a KINARM model and poses them from joint-angle
 * channels. The constructor turns a linkage name into link 5 plus eight sibling segments, or a
 * three-letter code into one segment, and picks the channels from the calibration trial.
 * CalibrateKinarm then runs the link builder and publishes the channel names as tracking targets.
 * ComputeLivePose combines an angle sample with a shoulder position or joint landmark. Tables
 * keyed by the code drive these steps, so the name has to be set first.
 */
#include "models/devices/segment_kinarm.h"

#include <cmath>
#include <cstring>

#include "core/processing_log.h"
#include "core/strings.h"
#include "data/c3d/c3d_file.h"
#include "models/core/frame_targets.h"
#include "models/devices/device_models.h"
#include "models/devices/kinarm_model.h"
#include "models/hybrid/hybrid_model.h"
#include "workspace/file_list.h"

KW_IMPLEMENT_DYNCREATE(CSegment_KINARM, CObject)

namespace {

constexpr float kKinarmMissing = -999999.0f;

// The mass fractions and geometry files of the codes (compared exactly).
struct KinarmCodeRow {
  const char* code;
  float massFraction;
  int32_t shape;
  const char* geometry;  // null: none
};

constexpr KinarmCodeRow kKinarmCodes[] = {
    {"RK1", 1.0f, kShapeCustom, "Kinarm/KinarmRightLink1.ksg"},
    {"RK2", 1.0f, kShapeCustom, "Kinarm/KinarmRightLink2.ksg"},
    {"RK3", 1.0f, kShapeCustom, "Kinarm/KinarmRightLink3.ksg"},
    {"RK4", 1.0f, kShapeCustom, "Kinarm/KinarmRightLink4.ksg"},
    {"RK5", 1.0f, kShapeCustom, "Kinarm/KinarmRightLink5.ksg"},
    {"RK6", 1.0f, kShapeCustom, nullptr},
    {"RK7", 1.0f, kShapeCustom, nullptr},
    {"LK1", 1.0f, kShapeCustom, "Kinarm/KinarmLeftLink1.ksg"},
    {"LK2", 1.0f, kShapeCustom, "Kinarm/KinarmLeftLink2.ksg"},
    {"LK3", 1.0f, kShapeCustom, "Kinarm/KinarmLeftLink3.ksg"},
    {"LK4", 1.0f, kShapeCustom, "Kinarm/KinarmLeftLink4.ksg"},
    {"LK5", 1.0f, kShapeCustom, "Kinarm/KinarmLeftLink5.ksg"},
    {"LK6", 1.0f, kShapeCustom, nullptr},
    {"LK7", 1.0f, kShapeCustom, nullptr},
    {"RAR", 0.028f, kShapeCone, "RUpperArm.ksg"},
    {"LAR", 0.028f, kShapeCone, "LUpperArm.ksg"},
    {"RFA", 0.016f, kShapeCone, "RForearm.ksg"},
    {"LFA", 0.016f, kShapeCone, "LForearm.ksg"},
    {"RFH", 0.022f, kShapeCone, "RightForearmHandElbow2FingerTip.ksg"},
    {"LFH", 0.022f, kShapeCone, "LeftForearmHandElbow2FingerTip.ksg"},
    {"RHA", 0.006f, kShapeCone, nullptr},
    {"LHA", 0.006f, kShapeCone, nullptr},
};

// Letter case counts: rk1 finds nothing. Null means the code has no row, and callers then leave
// the mass or shape alone.
const KinarmCodeRow* FindKinarmCode(const std::string& code) {
  for (const KinarmCodeRow& row : kKinarmCodes) {
    if (code == row.code) return &row;
  }
  return nullptr;
}

// The constructor reads the table row of these codes without a null test, so a code listed here
// needs a row in kKinarmCodes with a geometry file. RHA and LHA have no file and stay out.
bool IsArmCode(const std::string& code) {
  return code == "RAR" || code == "RFA" || code == "RFH" || code == "LAR" || code == "LFA" || code == "LFH";
}

// The candidate lists of a joint group, in order: angle, angular velocity, angular acceleration.
struct KinarmChannelGroup {
  const char* codes[6];
  std::vector<const char*> candidates[3];
};

// The right-hand groups also take unprefixed labels such as SHOANG; the left-hand ones need a
// Left_ label. A code stands in one group at most, which lets AssignChannelsFromTrial stop at the
// first match.
const std::vector<KinarmChannelGroup>& KinarmChannelGroups() {
  static const std::vector<KinarmChannelGroup> groups = {
      {{"RK1", "RAR", "RK4", "RK6", nullptr, nullptr},
       {{"SHOANG", "Right_SHOANG", "Right_L1Ang"},
        {"SHOVEL", "Right_SHOVEL", "Right_L1Vel", "Right_L1VelRaw"},
        {"SHOACC", "Right_SHOACC", "Right_L1Acc"}}},
      {{"RK2", "RK3", "RK5", "RFA", "RFH", "RK7"},
       {{"ELBANG", "Right_ELBANG", "Right_L2Ang"},
        {"ELBVEL", "Right_ELBVEL", "Right_L2Vel", "Right_L2VelRaw"},
        {"ELBACC", "Right_ELBACC", "Right_L2Acc"}}},
      {{"LK1", "LAR", "LK4", "LK6", nullptr, nullptr},
       {{"Left_SHOANG", "Left_L1Ang"},
        {"Left_SHOVEL", "Left_L1Vel", "Left_L1VelRaw"},
        {"Left_SHOACC", "Left_L1Acc"}}},
      {{"LK2", "LK3", "LK5", "LFA", "LFH", "LK7"},
       {{"Left_ELBANG", "Left_L2Ang"},
        {"Left_ELBVEL", "Left_L2Vel", "Left_L2VelRaw"},
        {"Left_ELBACC", "Left_L2Acc"}}},
  };
  return groups;
}

const AnalogDataV2* FindAnalogRecord(const std::vector<AnalogDataV2>& analogs, const std::string& name) {
  if (name.empty()) return nullptr;
  // The model names the records as the channels are stored: the exact spelling is tried first.
  for (const AnalogDataV2& record : analogs) {
    if (record.GetName() == name) return &record;
  }
  // With records SHOANG and ShoAng and the name ShoAng, the first pass has already returned the
  // second record; a single pass ignoring case would have stopped at SHOANG.
  for (const AnalogDataV2& record : analogs) {
    if (CompareNoCase(record.GetName(), name) == 0) return &record;
  }
  return nullptr;
}

}  // namespace

CSegment_KINARM::CSegment_KINARM() {
  graphicsNeedsReload = true;
}

// A linkage name makes this object link 5 of its side; other names are treated as a code that
// selects graphics, radii, shape and mass. Without an owner or a name, the base class's values
// stay as they are.
CSegment_KINARM::CSegment_KINARM(LinkModel_Hybrid* owner, const std::string& segmentName, float subjectMass,
                                 const float* axes)
    : CSegment_Hybrid_Base(owner, segmentName, subjectMass, axes) {
  if (owner == nullptr || segmentName.empty()) return;
  const bool right = CompareNoCase(segmentName, "Right Kinarm Linkage") == 0;
  const bool left = CompareNoCase(segmentName, "Left Kinarm Linkage") == 0;
  if (right || left) {
    // Has to come first, because shape, mass and channels below are looked up by the first three
    // characters of the name.
    name = right ? "RK5" : "LK5";
    graphicsFile = right ? "Kinarm/KinarmRightLink5.ksg" : "Kinarm/KinarmLeftLink5.ksg";
    SetGraphicsFile(axes);
    SetGeometryFromName();
    SetMassFromBodyMass(subjectMass);
    kinematicOnly = 1;
    SetRadiusDefaults(owner);
    AssignChannelsFromTrial(owner);
    MakeArmSegments(*owner, right ? 'R' : 'L');
    // Three empty places for angle, velocity and acceleration; BuildLinkParameters writes the
    // channel names into them.
    SetTrackingTargets({"", "", ""}, {"ANALOG", "ANALOG", "ANALOG"});
    return;
  }
  AssignChannelsFromTrial(owner);
  SetTrackingTargets({"", "", ""}, {"ANALOG", "ANALOG", "ANALOG"});
  if (CompareNoCase(name, "Right Ref SCS") == 0 || CompareNoCase(name, "Left Ref SCS") == 0)
    SetGraphicsFile(axes);
  const std::string code = Code();
  const KinarmCodeRow* row = FindKinarmCode(code);
  if (IsArmCode(code)) {
    graphicsFile = row->geometry;
    SetGraphicsFile(axes);
    SetRadiusDefaults(owner);
  } else if (row != nullptr && code[1] == 'K') {
    graphicsFile = row->geometry != nullptr ? row->geometry : "";
    if (row->geometry == nullptr) materialFile.clear();
    SetGraphicsFile(axes);
    if (code == "RK1") kinematicOnly = 0;
  }
  SetGeometryFromName();
  SetMassFromBodyMass(subjectMass);
  AssignChannelsFromTrial(owner);
}

void CSegment_KINARM::SetRadiusDefaults(LinkModel_Hybrid* owner) {
  defaultProximalRadius = 0.05f;
  defaultDistalRadius = 0.06f;
  SetDistalRadiusMetric(owner, 0.06f, false);
  SetProximalRadiusMetric(owner, 0.05f, false);
  distalRadius = 0.06f;
  proximalRadius = 0.05f;
}

// K5 is absent from the suffixes because the segment under construction is link 5 itself, which is
// not appended here. The names made, such as RAR or RK1, are plain codes, so their constructors do
// not come back to this method.
void CSegment_KINARM::MakeArmSegments(LinkModel_Hybrid& owner, char side) {
  static const char* const suffixes[] = {"AR", "FH", "K1", "K2", "K3", "K4", "K6", "K7"};
  for (const char* suffix : suffixes) {
    auto segment = std::make_unique<CSegment_KINARM>(&owner, std::string(1, side) + suffix,
                                                     static_cast<float>(owner.GetSubjectMass()),
                                                     owner.labOrientation.data());
    owner.segments.push_back(std::move(segment));
  }
}

float CSegment_KINARM::ComputeSegmentPose(const std::vector<TargetDataV2>& /*targets*/, float /*rotation*/[9],
                                          float /*origin*/[3]) {
  return kKinarmMissing;
}

void CSegment_KINARM::SetMassFromBodyMass(float subjectMass) {
  const KinarmCodeRow* row = FindKinarmCode(Code());
  if (row == nullptr) return;
  // For RAR and a subject mass of 75 the text is 0.028000*Mass and the mass 75 * 0.028 = 2.1. Both
  // carry the same fraction and have to change together.
  massExpression = FormatStdString("%f*Mass", static_cast<double>(row->massFraction));
  mass = row->massFraction * subjectMass;
}

void CSegment_KINARM::SetGeometryFromName() {
  const std::string code = Code();
  if (code.size() < 3) return;
  if (code[1] == 'K' && FindKinarmCode(code) != nullptr) {
    inertiaShape = kShapeCustom;
  } else {
    const std::string part = code.substr(1);
    if ((code[0] == 'R' || code[0] == 'L') && (part == "AR" || part == "FA" || part == "FH" || part == "HA"))
      inertiaShape = kShapeCone;
  }
}

// Apart from the two linkage names, the first three characters decide and letter case is ignored:
// rk1_x passes, RK does not.
bool CSegment_KINARM::IsValidName(const std::string& segmentName) {
  if (CompareNoCase(segmentName, "Right Kinarm Linkage") == 0 ||
      CompareNoCase(segmentName, "Left Kinarm Linkage") == 0)
    return true;
  if (segmentName.size() < 3) return false;
  static const char* const codes[] = {"RK1", "RK2", "RK3", "RK4", "RK5", "RK6", "RK7",
                                      "LK1", "LK2", "LK3", "LK4", "LK5", "LK6", "LK7",
                                      "RAR", "RFA", "RFH", "LAR", "LFA", "LFH", "RTA"};
  const std::string code = segmentName.substr(0, 3);
  for (const char* c : codes) {
    if (CompareNoCase(code, c) == 0) return true;
  }
  return false;
}

std::unique_ptr<CSegment_Hybrid_Base> CSegment_KINARM::CreateSegment(LinkModel_Hybrid* owner,
                                                                     const std::string& segmentName,
                                                                     float subjectMass,
                                                                     const float* axes) const {
  std::string upper = segmentName;
  // The code lookups compare exactly, so rfa has to become RFA before construction. The linkage
  // names are compared without case and survive the change.
  MakeUpperLocale(upper);
  return std::make_unique<CSegment_KINARM>(owner, upper, subjectMass, axes);
}

void CSegment_KINARM::AddSegmentNameChoices(std::vector<std::string>& names) const {
  names.emplace_back("Right Kinarm Linkage");
  names.emplace_back("Left Kinarm Linkage");
}

// Without a calibration trial, or for a code in no group, the channels keep their values.
// Otherwise all three are replaced by the lookup results, whatever they held.
void CSegment_KINARM::AssignChannelsFromTrial(LinkModel_Hybrid* owner) {
  if (owner == nullptr) return;
  C3DFile* trial = kw::models::KinarmCalibrationTrial(*owner);
  if (trial == nullptr) return;
  const std::string code = Code();
  for (const KinarmChannelGroup& group : KinarmChannelGroups()) {
    bool member = false;
    for (const char* c : group.codes) member = member || (c != nullptr && code == c);
    if (!member) continue;
    angleChannel = kw::models::FindFirstAnalogLabel(group.candidates[0], trial->m_AnalogLabels);
    angularVelocityChannel = kw::models::FindFirstAnalogLabel(group.candidates[1], trial->m_AnalogLabels);
    angularAccelerationChannel = kw::models::FindFirstAnalogLabel(group.candidates[2], trial->m_AnalogLabels);
    return;
  }
}

bool CSegment_KINARM::CalibrateKinarm(LinkModel_Hybrid& owner, CProcessingLog& log) {
  // Cleared first and set last, so an early return leaves the segment marked as not built.
  isBuilt = 0;
  if (mass == 0.0f && kinematicOnly == 0) {
    log.AddString("\tError!\tSegment " + name + " requires a mass.", LOG_ERROR);
    return false;
  }
  if (!BuildLinkParameters(owner, log)) return false;
  if (graphicsNeedsReload) ReloadGraphicsModel();
  isBuilt = 1;
  return true;
}

bool CSegment_KINARM::BuildLinkParameters(LinkModel_Hybrid& owner, CProcessingLog& log) {
  if (!kw::models::BuildKinarmLink(*this, owner, log)) return false;
  // The tracking list names the three channels.
  std::vector<std::string> names = trackingTargetNames;
  std::vector<std::string> kinds = trackingTargetKinds;
  if (names.size() < 3) names.resize(3);
  // Runs after names has its final length, so both lists match in size. Kinds already present are
  // kept; a list of five names stays at five, with its first three replaced.
  kinds.resize(names.size(), "ANALOG");
  names[0] = angleChannel;
  names[1] = angularVelocityChannel;
  names[2] = angularAccelerationChannel;
  SetTrackingTargets(std::move(names), std::move(kinds));
  return true;
}

// The form is kept together with the name it was worked out for, so renaming the segment brings a
// new table search at its next pose.
const CSegment_KINARM::LiveForm& CSegment_KINARM::LiveFormOfName() {
  if (liveFormKnown_ && liveFormName_ == name) return liveForm_;
  liveFormKnown_ = true;
  liveFormName_ = name;
  std::string code = Code();
  MakeUpperLocale(code);
  struct Row {
    const char* code;
    LiveForm form;
  };
  // Links 1 and 4 of a side share their angle group, axes and offset, so they stay parallel from
  // different origins; so do links 3 and 5. Changing one row of a pair breaks this.
  static const Row kRows[] = {
      {"RK1", {0, 0, 0}}, {"RAR", {0, 0, 0}},  {"RK6", {0, 0, 0}},  {"RK2", {2, 0, 0}}, {"RK7", {2, 0, 0}},
      {"RK4", {2, 0, 0}}, {"RK3", {0, 0, -1}}, {"RK5", {2, 0, -1}}, {"RFA", {2, 2, 0}}, {"RFH", {2, 2, 0}},
      {"LFA", {2, 2, 0}}, {"LFH", {2, 2, 0}},  {"LK1", {1, 1, 0}},  {"LAR", {1, 1, 0}}, {"LK6", {1, 1, 0}},
      {"LK2", {2, 1, 0}}, {"LK7", {2, 1, 0}},  {"LK4", {2, 1, 0}},  {"LK3", {1, 1, 1}}, {"LK5", {2, 1, 1}},
      {"RTA", {3, 3, 0}},
  };
  liveForm_ = LiveForm();
  for (const Row& row : kRows) {
    if (code == row.code) liveForm_ = row.form;
  }
  return liveForm_;
}

// Returns 0 for a pose and -999999 for none. rotation and origin are written at the very end, so
// after a failure they hold whatever the caller passed in, and the result has to be tested before
// they are used.
float CSegment_KINARM::ComputeLivePose(const std::vector<AnalogDataV2>& analogs,
                                       const std::vector<TargetDataV2>& targets, float rotation[9],
                                       float origin[3]) {
  const AnalogDataV2* record = FindAnalogRecord(analogs, angleChannel);
  if (record == nullptr || record->valid == 0 || record->value == kKinarmMissing) return kKinarmMissing;
  const float theta = record->value;
  // A code outside the table has no pose.
  const LiveForm& live = LiveFormOfName();
  if (live.origin < 0) return kKinarmMissing;
  // Links 3 and 5 subtract the linkage angle on the right and add it on the left: with a joint
  // angle of 1.2 and a linkage angle of 0.3 they turn to 0.9 and 1.5. Both angles are in radians,
  // as std::sin takes them.
  const float phi = live.offset == 0 ? theta
                                     : theta + static_cast<float>(live.offset) *
                                                   (live.offset < 0 ? rightL2L5Angle : leftL2L5Angle);
  float position[3] = {0.0f, 0.0f, 0.0f};
  switch (live.origin) {
    case 0:
      std::memcpy(position, rightShoulderPosition.data(), sizeof(position));
      break;
    case 1:
      std::memcpy(position, leftShoulderPosition.data(), sizeof(position));
      break;
    case 3:
      break;
    default:
      if (!FindTargetPosition(targets, proximalJointName, position) || position[0] == kKinarmMissing)
        return kKinarmMissing;
      break;
  }
  const float s = std::sin(phi), c = std::cos(phi);
  float axes[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  // The third row is (-cos, -sin, 0) in the three rotated forms, opposite to the direction of phi.
  // The other two rows differ between them, but first cross second gives the third each time, so
  // the frames are right-handed. At phi 0 the right link's rows are (0, 0, 1), (0, 1, 0) and (-1,
  // 0, 0).
  switch (live.axes) {
    case 0: {
      const float r[9] = {0, 0, 1, -s, c, 0, -c, -s, 0};
      std::memcpy(axes, r, sizeof(axes));
      break;
    }
    case 1: {
      const float r[9] = {0, 0, -1, s, -c, 0, -c, -s, 0};
      std::memcpy(axes, r, sizeof(axes));
      break;
    }
    case 2: {
      const float r[9] = {-s, c, 0, 0, 0, -1, -c, -s, 0};
      std::memcpy(axes, r, sizeof(axes));
      break;
    }
    default:
      break;
  }
  std::memcpy(rotation, axes, sizeof(axes));
  std::memcpy(origin, position, sizeof(position));
  return 0.0f;
}

namespace kw::models {

// A trial set on the KINARM model itself wins even when it is not a C3D file: the cast then gives
// null and the workspace is not searched.
C3DFile* KinarmCalibrationTrial(const LinkModel_Hybrid& model) {
  if (const auto* kinarm = dynamic_cast<const LinkModel_HybridKinarm*>(&model);
      kinarm != nullptr && kinarm->calibrationTrial)
    return dynamic_cast<C3DFile*>(kinarm->calibrationTrial);
  if (g_pWorkspaceFileList == nullptr) return nullptr;
  return dynamic_cast<C3DFile*>(g_pWorkspaceFileList->FindCalibrationFileByPath(model.GetName()));
}

}  // namespace kw::models
