// The robot-arm model's fixed segments, its reference pose, the per-frame pose from the shoulder
// and elbow angles, the recomputation of its motion files and its builder windows.
#include "models/classic/kinarm_arm_model.h"

#include <cmath>

#include "core/strings.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "geometry/model_folder.h"
#include "models/classic/classic_drawing.h"
#include "models/core/model_results.h"
#include "models/core/segment_kinematics.h"
#include "workspace/file_list.h"
#include "workspace/object_list.h"
#include "workspace/open_close.h"

// Builds a fixed seven-segment arm and poses it by forward kinematics from two joint angles.
// PoseArm does the geometry without touching the model; SetReferencePose feeds it the reference
// angles and stores the result on the segments, while ComputeModelPose feeds it each frame's
// angles and stores the result in the motion file. Both first call PresentSegments, which maps the
// arm codes to places in the segment list and supplies the lengths. The segments must therefore
// exist before any pose is asked for, and initializeModel creates them.
KW_IMPLEMENT_DYNCREATE(LinkModel_KinArm, LinkModelWithStaticBase)

namespace kw::models::kinarm_arm {

namespace {

constexpr double kPi = 3.14159265358979323846;
using Matrix = std::array<double, 9>;

Matrix Multiply(const Matrix& a, const Matrix& b) {
  // Must start at zero, because the loops add into it.
  Matrix r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) r[3 * i + j] += a[3 * i + k] * b[3 * k + j];
  return r;
}

// Rz(c) Rx(a) Ry(b), angles in degrees.
Matrix Rot(double a, double b, double c) {
  a *= kPi / 180.0;
  b *= kPi / 180.0;
  c *= kPi / 180.0;
  // The three factors turn coordinates rather than vectors, so the rows of the product are the
  // segment's axes seen in the laboratory. That is the laboratory-to-segment form ArmSegmentPose
  // holds.
  const Matrix rx{1, 0, 0, 0, std::cos(a), std::sin(a), 0, -std::sin(a), std::cos(a)};
  const Matrix ry{std::cos(b), 0, -std::sin(b), 0, 1, 0, std::sin(b), 0, std::cos(b)};
  const Matrix rz{std::cos(c), std::sin(c), 0, -std::sin(c), std::cos(c), 0, 0, 0, 1};
  return Multiply(Multiply(rz, rx), ry);
}

// Takes radians, unlike Rot, and turns vectors about Z. Callers transpose the product with
// LinkBase to reach the laboratory-to-segment form.
Matrix Q(double phi) { return {std::cos(phi), -std::sin(phi), 0, std::sin(phi), std::cos(phi), 0, 0, 0, 1}; }

Matrix Transposed(const Matrix& m) { return {m[0], m[3], m[6], m[1], m[4], m[7], m[2], m[5], m[8]}; }

// The fixed matrix of the robot links (beta = -1.57 rad).
Matrix LinkBase() {
  // The angle is 1.57 and not an exact quarter turn, so c is about 0.0008 rather than zero.
  // Putting in half of kPi would shift the link poses slightly.
  const double c = std::cos(-1.57), s = std::sin(-1.57);
  return {c * c, -c * s, s, s, c, 0, -c * s, s * s, c};
}

void Store(ArmSegmentPose& pose, const std::array<double, 3>& origin, const Matrix& rotation) {
  // PoseArm tests this flag before it places another segment from this one.
  pose.present = true;
  for (int k = 0; k < 3; ++k) pose.origin[k] = static_cast<float>(origin[k]);
  for (int k = 0; k < 9; ++k) pose.rotation[k] = static_cast<float>(rotation[k]);
}

// origin - length * (third row of rotation)
std::array<double, 3> AlongAxis(const ArmSegmentPose& pose, double length, double sign) {
  // Elements 6 to 8 of the row-major rotation are the segment's third axis in the laboratory. A
  // sign of -1 leads from the segment's origin to its far end.
  return {pose.origin[0] + sign * length * pose.rotation[6], pose.origin[1] + sign * length * pose.rotation[7],
          pose.origin[2] + sign * length * pose.rotation[8]};
}

}  // namespace

// Chains the origins outwards: the upper arm starts at zero, the forearm at the upper arm's far
// end and the hand at the forearm's. With t1 = 0, t2 = pi/2 and lengths 0.313 and 0.26, the
// forearm starts at (0.313, 0, 0) and the hand at (0.313, 0.26, 0). The blocks must keep this
// order, since each one reads poses stored before it.
std::array<ArmSegmentPose, 7> PoseArm(double t1, double t2, double linkageOffset, const std::array<bool, 7>& present,
                                      const std::array<float, 7>& lengths) {
  std::array<ArmSegmentPose, 7> p{};
  const std::array<double, 3> zero{0, 0, 0};
  const Matrix identity{1, 0, 0, 0, 1, 0, 0, 0, 1};
  const Matrix forearm = Rot(180.0 - (t1 + t2) * 180.0 / kPi, 90, -90);
  if (present[kTrunk]) Store(p[kTrunk], zero, identity);
  if (present[kUpperArm]) Store(p[kUpperArm], zero, Rot(t1 * 180.0 / kPi, -90, 0));
  if (present[kForearm] && p[kUpperArm].present)
    Store(p[kForearm], AlongAxis(p[kUpperArm], lengths[kUpperArm], -1.0), forearm);
  if (present[kHand] && p[kForearm].present)
    Store(p[kHand], AlongAxis(p[kForearm], lengths[kForearm], -1.0), forearm);
  const Matrix b = LinkBase();
  // The link's direction in the plane is t1 + t2 less the linkage offset. When that difference is
  // zero and the link is 0.26 long, its far end, where LK4 starts, lies at about (0.26, 0, 0).
  const Matrix link3 = Transposed(Multiply(Q(t1 + t2 - linkageOffset), b));
  if (present[kLink3]) Store(p[kLink3], zero, link3);
  if (present[kLink4] && p[kLink3].present) {
    const ArmSegmentPose atZero{true, {0, 0, 0}, p[kLink3].rotation};
    // LK4 takes its place from LK3 but its direction from t1 alone, so it runs parallel to the
    // upper arm.
    Store(p[kLink4], AlongAxis(atZero, lengths[kLink3], -1.0), Transposed(Multiply(Q(t1), b)));
  }
  // LK5 starts at the forearm's origin and shares LK3's rotation, so both of those must be posed.
  if (present[kLink5] && p[kForearm].present && p[kLink3].present) {
    const std::array<double, 3> origin{p[kForearm].origin[0], p[kForearm].origin[1], p[kForearm].origin[2]};
    Store(p[kLink5], origin, link3);
  }
  return p;
}

}  // namespace kw::models::kinarm_arm

using kw::models::kinarm_arm::kArmCodes;

namespace {
// The subject mass the model is made with, which is not the subject's.
constexpr double kArmDefaultMass = 4.0;
}  // namespace

LinkModel_KinArm::LinkModel_KinArm() : LinkModelWithStaticBase() {
  // As the model is made: a workspace that stored no subject's mass gives back this default.
  AssumeSubjectMass(kArmDefaultMass);
  drawing_ = std::make_unique<kw::models::classic::ClassicModelDrawing>(*this, false);
}

LinkModel_KinArm::LinkModel_KinArm(CDataTable* table) : LinkModelWithStaticBase(table) {
  // Inside a constructor this virtual call runs this class's version, even when a derived class
  // overrides it.
  initializeModel();
  drawing_ = std::make_unique<kw::models::classic::ClassicModelDrawing>(*this, false);
}

LinkModel_KinArm::~LinkModel_KinArm() = default;

void LinkModel_KinArm::SetSubjectMass(double mass) {
  subjectMass = static_cast<float>(mass);
  assumedSubjectMass = 0.0f;
}

void LinkModel_KinArm::initializeModel() {
  const kw::geometry::ModelFileLookupScope lookups;
  LinkModelWithStaticBase::initializeModel();
  // The laboratory segment goes in before the arm rows; PresentSegments starts its search at index
  // 1 to pass over the first entry.
  CreateLabSegment();
  referenceAngles = {0, 0, 0};
  defaultSegmentAxes = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  numSegments = 0;
  linkageOffset = 2.7052603f;
  // Has to come before the rows are built, because each segment is constructed with
  // GetSubjectMass().
  AssumeSubjectMass(kArmDefaultMass);
  SetSubjectHeight(0.7);
  struct Row {
    const char* code;
    float length, mass, izz;
    const char* axial;
    int32_t shape;
    const char* geometry;
    const char* colour;
    bool load;
  };
  // The rows follow the order of kArmCodes. A null axial text marks the hand, which gets no mass
  // or inertia and is made kinematic only; a shape of -1 leaves the segment's own inertia shape
  // alone.
  static const Row rows[7] = {
      {"RTK", 0.14f, 1.0f, 1.0f, "0.0", -1, "OldKinarmTrunk.obj", "OldKinarmTrunk.col", false},
      {"RAR", 0.313f, 0.456f, 0.0009696f, "-0.0696", -1, "RUpperArm.ksg", "", false},
      {"RFA", 0.26f, 0.558f, 0.0054217f, "-0.062", -1, "RForearm.ksg", "", true},
      {"RHA", 0.18f, 0, 0, nullptr, -1, "RHand.ksg", "", true},
      {"LK3", 0.26f, 0.558f, 0.0054217f, "-0.062", 1, "", "", false},
      {"LK4", 0.26f, 0.558f, 0.0054217f, "-0.062", 1, "", "", false},
      {"LK5", 0.26f, 0.558f, 0.0054217f, "-0.062", 1, "", "", false},
  };
  for (const Row& row : rows) {
    auto segment = std::make_unique<CSegment>(row.code, static_cast<float>(GetSubjectMass()), defaultSegmentAxes.data());
    segment->SetSegmentLength(row.length);
    const bool hand = row.axial == nullptr;
    if (!hand) {
      segment->SetMass(row.mass);
      segment->inertiaXX = 1.0f;
      segment->inertiaYY = 1.0f;
      segment->inertiaZZ = row.izz;
      segment->SetDistalRadius(0.02f);
      segment->SetProximalRadius(0.02f);
      segment->SetProxCGMLText("0.0");
      segment->SetProxCGAPText("0.0");
      segment->SetProxCGAxialText(row.axial);
    } else {
      segment->SetDistalRadius(0.02f);
      segment->modelFileProximalRadius = 0.02f;
      segment->kinematicOnly = 1;
    }
    if (row.shape >= 0) segment->inertiaShape = row.shape;
    if (row.geometry[0] != '\0') segment->graphicsFile = row.geometry;
    if (row.colour[0] != '\0') segment->materialFile = row.colour;
    if (row.load) segment->SetGraphicsFile(defaultSegmentAxes.data());
    segment->isBuilt = 1;
    segments.push_back(std::move(segment));
  }
  // Waits until all rows are in the list, because the segments are looked up there by name.
  SetReferencePose();
  numSegments = static_cast<uint32_t>(segments.size());
}

std::array<bool, 7> LinkModel_KinArm::PresentSegments(std::array<int, 7>& indices,
                                                      std::array<float, 7>& lengths) const {
  std::array<bool, 7> present{};
  for (int k = 0; k < 7; ++k) {
    // An absent code keeps index -1 and length 0, so an index may be used only where present is
    // true.
    indices[k] = -1;
    lengths[k] = 0.0f;
    // A later match replaces an earlier one.
    for (size_t i = 1; i < segments.size(); ++i) {
      if (segments[i] && CompareNoCase(segments[i]->GetName(), kArmCodes[k]) == 0) indices[k] = static_cast<int>(i);
    }
    present[k] = indices[k] >= 0;
    if (present[k]) lengths[k] = segments[static_cast<size_t>(indices[k])]->segmentLength;
  }
  return present;
}

// A segment that PoseArm leaves unposed keeps its earlier origin and rotation. At reference angles
// of zero and the built-in lengths the arm lies straight along X, with the forearm starting at
// 0.313 and the hand at 0.573.
void LinkModel_KinArm::SetReferencePose() {
  std::array<int, 7> indices{};
  std::array<float, 7> lengths{};
  const std::array<bool, 7> present = PresentSegments(indices, lengths);
  // The standing pose is the frame pose at the reference angles.
  const auto poses =
      kw::models::kinarm_arm::PoseArm(referenceAngles[0], referenceAngles[1], linkageOffset, present, lengths);
  for (int k = 0; k < 7; ++k) {
    if (!poses[k].present) continue;
    CSegment_Base& segment = *segments[static_cast<size_t>(indices[k])];
    segment.currentOrigin = poses[k].origin;
    segment.currentRotation = poses[k].rotation;
  }
}

void LinkModel_KinArm::BuildModel(CProcessingLog& /*log*/) {
  // The landmark calibration writes to this local log, so the caller's log receives nothing from
  // it.
  CProcessingLog local = kw::models::NewModelLog();
  for (const auto& segment : segments) {
    if (segment) CalibrateLandmarks(segment->GetName(), &local, false);
  }
}

void LinkModel_KinArm::RecomputeAssignedFiles(CProcessingLog& log) {
  if (g_pWorkspaceFileList != nullptr) {
    for (ZIdCapDataFile* file : g_pWorkspaceFileList->objectList.MotionFiles()) {
      if (file == nullptr || IsCalibrationFile(file) || file->IsIndexed() || !file->IsLoaded()) continue;
      if (file->GetModelName() != modelName) continue;
      // The old buffers may be sized for another number of segments; ComputeModelPose allocates
      // them for the current list.
      file->FreeSegmentPoseBuffers();
      ComputePoseForFile(file, log);
    }
  }
  numSegments = static_cast<uint32_t>(segments.size());
}

void LinkModel_KinArm::UpdateSegmentsAfterRead() {
  CProcessingLog log = kw::models::NewModelLog();
  RecomputeAssignedFiles(log);
}

void LinkModel_KinArm::ShowHideModelBuilderDialogs(bool show) { kw::workspace::Views().ShowModelBuilderDialogs(show); }

void LinkModel_KinArm::ComputeModelPose(ZIdCapDataFile& file, CProcessingLog& /*log*/) {
  CDataTable* table = SignalTableFor(&file);
  const std::string& path = file.GetFileName();
  const CRow* shoulder = nullptr;
  const CRow* elbow = nullptr;
  if (table != nullptr) {
    const bool processed = table->UseProcessedTargets != 0;
    elbow = table->FindSignal(path, "ELBANG", SignalTypes::ANALOG, processed, "");
    // A processed signal is preferred, and the unprocessed one stands in when it is lacking. The
    // two angles fall back separately, so one may be processed and the other not.
    if (elbow == nullptr) elbow = table->FindSignal(path, "ELBANG", SignalTypes::ANALOG, false, "");
    shoulder = table->FindSignal(path, "SHOANG", SignalTypes::ANALOG, processed, "");
    if (shoulder == nullptr) shoulder = table->FindSignal(path, "SHOANG", SignalTypes::ANALOG, false, "");
  }
  // Allocated even without angle signals, since the loop still writes the laboratory's pose for
  // each frame.
  file.AllocateSegmentPoseBuffers(static_cast<int32_t>(segments.size()));
  std::array<int, 7> indices{};
  std::array<float, 7> lengths{};
  const std::array<bool, 7> present = PresentSegments(indices, lengths);
  const bool posed = shoulder != nullptr && elbow != nullptr;
  for (int32_t f = 1; f <= file.m_FrameCount; ++f) {
    SetLaboratoryPose(file, f);
    if (!posed) continue;
    // The first analog sample of the frame; a missing one leaves the frame unposed.
    const float t1 = kw::models::kinarm_arm::FirstSampleOfFrame(*shoulder, file, f);
    const float t2 = kw::models::kinarm_arm::FirstSampleOfFrame(*elbow, file, f);
    if (t1 == kModelMissing || t2 == kModelMissing) continue;
    const auto poses = kw::models::kinarm_arm::PoseArm(t1, t2, linkageOffset, present, lengths);
    for (int k = 0; k < 7; ++k) {
      if (!poses[k].present) continue;
      // Poses are numbered by arm code but the file's buffers by segment list position, so the
      // index must be translated here.
      const int32_t i = indices[k];
      if (float* r = file.GetSegmentRotation(f, i)) std::copy(poses[k].rotation.begin(), poses[k].rotation.end(), r);
      if (float* o = file.GetSegmentPosition(f, i)) std::copy(poses[k].origin.begin(), poses[k].origin.end(), o);
      file.SetSegmentResidual(f, i, 0.0f);
      if (k != kw::models::kinarm_arm::kHand && !landmarks.empty())
        ComputeLandmarkSignalsForFile(&file, kArmCodes[k], f, nullptr, nullptr, nullptr);
    }
  }
  CProcessingLog log = kw::models::NewModelLog();
  // Both calls also run when an angle signal was not found, so they can meet a file whose arm
  // segments were not posed here.
  ComputeRobotArmSignals(log, file);
  ComputeJointTorquesAndPowers(file);
}
