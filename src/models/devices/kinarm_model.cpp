/*
 * Computes the planar pose, motion and joint torques of KINARM arms from recorded angle and
 * torque-command channels. Calibration sets a range of one or two frames and gives the segments
 * their channels. ComputeModelPose then writes rotation, origin and residual into the file, and
 * the position getters turn these into joint and mass points. ComputeKinematics adds angles,
 * velocities and accelerations, which ComputeKinetics combines with the link inertias, so the
 * steps must run in that order. The value -999999 travels through them as the mark of missing
 * data, so an absent sample gives missing results instead of false numbers.
 */
#include "models/devices/kinarm_model.h"

#include <algorithm>
#include <cmath>

#include "core/strings.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/row.h"
#include "models/core/model_results.h"
#include "models/core/segment_kinematics.h"
#include "models/devices/segment_kinarm.h"
#include "workspace/file_list.h"
#include "workspace/object_list.h"

KW_IMPLEMENT_DYNCREATE(LinkModel_HybridKinarm, CObject)

namespace {

// A segment that has no pose in a frame carries this as its residual. It is negative, so the tests
// for a residual below zero catch it as well as the exact comparisons do.
constexpr float kArmMissing = -999999.0f;

bool ArmMissing(const float v[3]) {
  // One component is enough to test because SetArmMissing marks all three together.
  return v[0] == kArmMissing;
}

void SetArmMissing(float v[3]) {
  v[0] = v[1] = v[2] = kArmMissing;
}

// The KINARM segment of the name among the body segments (letter case ignored), or null.
CSegment_KINARM* FindKinarmSegment(const LinkModel_HybridKinarm& model, const std::string& segmentName) {
  // Index 0 is not a body segment and is skipped. The cast drops segments of other kinds, so a
  // segment of the same name but another type is not returned.
  for (size_t i = 1; i < model.segments.size(); ++i) {
    auto* segment = dynamic_cast<CSegment_KINARM*>(model.segments[i].get());
    if (segment != nullptr && CompareNoCase(segment->GetName(), segmentName) == 0) return segment;
  }
  return nullptr;
}

// These are the segments that get angle, velocity and acceleration signals; the K links enter the
// torques through their inertia and friction.
bool IsKinarmArmName(const std::string& segmentName) {
  for (const char* arm : {"RAR", "RFH", "LAR", "LFH"}) {
    if (CompareNoCase(segmentName, arm) == 0) return true;
  }
  return false;
}

// The inertial values the kinetics takes of one segment; the centre of mass is measured from the
// proximal joint toward the distal end (z) and along the segment's y axis.
struct ArmInertia {
  float m = 0.0f, I = 0.0f, L = 0.0f, y = 0.0f, z = 0.0f;
  float frictionU = 0.0f, frictionB = 0.0f;
};

bool ReadArmInertia(const LinkModel_HybridKinarm& model, const std::string& segmentName, ArmInertia& out) {
  CSegment_KINARM* segment = FindKinarmSegment(model, segmentName);
  // The test is written as "not greater than zero" so that a length that is not a number is
  // refused along with zero and negative ones.
  if (segment == nullptr || !(segment->segmentLength > 0.0f)) return false;
  out.m = segment->mass == kArmMissing ? 0.0f : segment->mass;
  out.I = segment->GetIxx();
  // A missing mass has already been turned into 0, but a moment that holds the missing mark is
  // negative and makes the read fail here.
  if (out.m < 0.0f || out.I < 0.0f) return false;
  out.L = segment->segmentLength;
  out.y = segment->pointA[1];
  // The segment's z axis points from the distal end to the joint, so a stored -0.12 is a distance
  // of 0.12 down the link.
  out.z = -segment->pointA[2];
  out.frictionU = segment->frictionU;
  out.frictionB = segment->frictionB;
  return true;
}

}  // namespace

namespace kw::models {

CRow* FindKinarmAnalog(ZIdCapDataFile& file, const std::string& name) {
  if (file.m_pDataTable == nullptr || name.empty() || CompareNoCase(name, "none") == 0) return nullptr;
  CRow* row = nullptr;
  // With processed analogs switched on, the processed signal is tried first. The second lookup
  // serves as the fallback, so a channel without a processed version is still found.
  if (file.m_pDataTable->UseProcessedAnalogs != 0)
    row = file.m_pDataTable->FindSignal(file.GetFileName(), name, SignalTypes::ANALOG, true, "");
  if (row == nullptr)
    row = file.m_pDataTable->FindSignal(file.GetFileName(), name, SignalTypes::ANALOG, false, "");
  return row;
}

float KinarmAnalogAtFrame(ZIdCapDataFile& file, CRow* row, int32_t frame) {
  // A null row counts as missing, which lets callers pass on the result of FindKinarmAnalog
  // without testing it.
  if (row == nullptr || frame < 1 || frame > file.m_FrameCount) return kArmMissing;
  const int64_t perFrame = std::max<int64_t>(file.m_AnalogSamplesPerFrame, 1);
  // This picks the first analog sample of the frame: with 10 samples per frame and one component,
  // frame 3 reads index 20. Both factors are held to at least 1 so that a zero count cannot send
  // every frame to index 0, and the product is formed in 64 bits so that long recordings do not
  // overflow.
  const int64_t index =
      (static_cast<int64_t>(frame) - 1) * perFrame * std::max<int32_t>(row->componentsStored, 1);
  if (index < 0 || index >= static_cast<int64_t>(row->samples.size())) return kArmMissing;
  return row->samples[static_cast<size_t>(index)];
}

}  // namespace kw::models

using kw::models::FindKinarmAnalog;
using kw::models::KinarmAnalogAtFrame;

LinkModel_HybridKinarm::LinkModel_HybridKinarm() = default;
LinkModel_HybridKinarm::LinkModel_HybridKinarm(CDataTable* table) : LinkModel_Hybrid(table) {}

void LinkModel_HybridKinarm::CalibrateFromStaticTrial(ZIdCapDataFile* file, int allowWarning) {
  if (file == nullptr) return;
  calibrationTrial = file;
  calibrationFirstFrame = 1;
  calibrationLastFrame = file->m_FrameCount > 1 ? 2 : 1;
  LinkModel_Hybrid::CalibrateFromStaticTrial(file, allowWarning);
  // The range is set before the base calibration, so that it holds during that call, and again
  // afterwards, so that it stands whatever the call leaves behind.
  calibrationFirstFrame = 1;
  calibrationLastFrame = file->m_FrameCount > 1 ? 2 : 1;
  // The segments were made before the model had this trial: their channels come from it now.
  for (size_t i = 1; i < segments.size(); ++i) {
    if (auto* segment = dynamic_cast<CSegment_KINARM*>(segments[i].get()))
      segment->AssignChannelsFromTrial(this);
  }
}

void LinkModel_HybridKinarm::UpdateSegmentsAfterRead() {
  LinkModel_Hybrid::UpdateSegmentsAfterRead();
  bool rebuild = false;
  for (size_t i = 1; i < segments.size(); ++i) {
    auto* segment = dynamic_cast<CSegment_KINARM*>(segments[i].get());
    if (segment != nullptr && !segment->anglesStored) {
      // One segment without stored angles is enough to rebuild the whole model, once. The flag is
      // raised even when there is no calibration trial, so a later call does not ask for the
      // rebuild again.
      rebuild = true;
      segment->anglesStored = true;
    }
  }
  if (rebuild && kw::models::KinarmCalibrationTrial(*this) != nullptr) {
    CProcessingLog log = kw::models::NewModelLog();
    BuildModel(log);
  }
}

// In each frame KINARM segments are posed from the four angle records and the other hybrid
// segments from the targets. Landmarks of a segment that has just been posed join the targets,
// which lets the segments that start from them follow in the same pass or the next.
void LinkModel_HybridKinarm::ComputeModelPose(ZIdCapDataFile& file, CProcessingLog& /*log*/) {
  CDataTable* table = SignalTableFor(&file);
  int32_t entry = -1;
  // An entry of -1 tells the landmark computation that the file has no entry in the table.
  if (table != nullptr && !table->FindFileEntry(file.GetFileName(), entry)) entry = -1;
  const int32_t n = static_cast<int32_t>(segments.size());
  file.AllocateSegmentPoseBuffers(n);
  // The four joint angles: right shoulder, right elbow, left shoulder, left elbow.
  CRow* angleRows[4] = {nullptr, nullptr, nullptr, nullptr};
  std::string angleNames[4];
  const char* const arms[4] = {"RAR", "RFH", "LAR", "LFH"};
  // An arm that the model lacks keeps a null row and an empty name, so its record is marked not
  // valid in each frame instead of stopping the others.
  for (int k = 0; k < 4; ++k) {
    if (CSegment_KINARM* segment = FindKinarmSegment(*this, arms[k])) {
      angleNames[k] = segment->angleChannel;
      angleRows[k] = FindKinarmAnalog(file, segment->angleChannel);
    }
  }
  std::vector<TargetDataV2> targets;
  targets.reserve(64);
  std::vector<AnalogDataV2> analogs(4);
  std::vector<CSegment_Hybrid_Base*> hybrid(static_cast<size_t>(n), nullptr);
  std::vector<bool> keyLandmarks(static_cast<size_t>(n), false);
  std::vector<bool> live(static_cast<size_t>(n), false);
  // A segment that holds no landmark places none: its landmark pass is skipped.
  std::vector<bool> holdsLandmarks(static_cast<size_t>(n), false);
  for (int32_t j = 1; j < n; ++j) {
    hybrid[static_cast<size_t>(j)] =
        dynamic_cast<CSegment_Hybrid_Base*>(segments[static_cast<size_t>(j)].get());
    live[static_cast<size_t>(j)] =
        dynamic_cast<CSegment_KINARM*>(segments[static_cast<size_t>(j)].get()) != nullptr;
    const std::string segmentName =
        segments[static_cast<size_t>(j)] ? segments[static_cast<size_t>(j)]->GetName() : "";
    // These four carry the elbow and JOINT34 landmarks from which further links start. Their
    // landmarks are therefore computed even when the full computation is off.
    keyLandmarks[static_cast<size_t>(j)] =
        CompareNoCase(segmentName, "RAR") == 0 || CompareNoCase(segmentName, "RK3") == 0 ||
        CompareNoCase(segmentName, "LAR") == 0 || CompareNoCase(segmentName, "LK3") == 0;
    for (const auto& landmark : landmarks)
      if (CompareNoCase(landmark->segmentName, segmentName) == 0)
        holdsLandmarks[static_cast<size_t>(j)] = true;
  }
  // Paired with ReleaseLandmarkSegments after the frame loop; an early return added in between
  // would skip the release.
  PrepareLandmarkSegments();
  // The records keep their names from frame to frame: only values change.
  for (int k = 0; k < 4; ++k) analogs[static_cast<size_t>(k)].SetName(angleNames[k]);
  for (int32_t i = 1; i <= file.m_FrameCount; ++i) {
    SetLaboratoryPose(file, i);
    targets.clear();
    for (int k = 0; k < 4; ++k) {
      AnalogDataV2& record = analogs[static_cast<size_t>(k)];
      record.value = KinarmAnalogAtFrame(file, angleRows[k], i);
      record.valid = record.value != kArmMissing ? 1 : 0;
    }
    if (fullComputation) ComputeLandmarkSignals(&file, entry, "", i, &targets, nullptr, nullptr);
    // Passes repeat because a segment may be listed before the one that places its origin. If RFH
    // comes ahead of RAR, it finds no elbow in the first pass and is posed in the second. The loop
    // ends at the first pass that poses nothing, so a segment that cannot be posed does not hold
    // it up.
    for (int32_t pass = 0; pass < 2 * n; ++pass) {
      bool posed = false;
      for (int32_t j = 1; j < n; ++j) {
        CSegment_Hybrid_Base* segment = hybrid[static_cast<size_t>(j)];
        // A residual other than the missing mark means the segment is already posed in this frame,
        // so it is not computed twice.
        if (segment == nullptr || file.GetSegmentResidual(i, j) != kArmMissing) continue;
        float rotation[9];
        float origin[3];
        const float result = live[static_cast<size_t>(j)]
                                 ? segment->ComputeLivePose(analogs, targets, rotation, origin)
                                 : segment->ComputeSegmentPose(targets, rotation, origin);
        if (result == kArmMissing) continue;
        std::copy(rotation, rotation + 9, file.GetSegmentRotation(i, j));
        std::copy(origin, origin + 3, file.GetSegmentPosition(i, j));
        file.SetSegmentResidual(i, j, result);
        posed = true;
        // The landmarks must be added right after the pose is stored, since segments later in this
        // same pass may need them.
        if (holdsLandmarks[static_cast<size_t>(j)] &&
            (fullComputation || keyLandmarks[static_cast<size_t>(j)]))
          ComputeLandmarkSignals(&file, entry, segment->GetName(), i, &targets, nullptr, nullptr);
      }
      if (!posed) break;
    }
  }
  ReleaseLandmarkSegments();
}

// KINARM segments are answered from the stored pose and other segments by the base class. The z
// coordinate is returned as 0 because the arm moves in a plane.
std::array<float, 3> LinkModel_HybridKinarm::GetSegmentOrigin(ZIdCapDataFile& file, int frame, int segment) {
  if (segment < 0 || static_cast<size_t>(segment) >= segments.size() ||
      dynamic_cast<CSegment_KINARM*>(segments[static_cast<size_t>(segment)].get()) == nullptr)
    return LinkModel_Hybrid::GetSegmentOrigin(file, frame, segment);
  const float* o = file.GetSegmentPosition(frame, segment);
  if (frame < 1 || frame > file.m_FrameCount || o == nullptr ||
      file.GetSegmentResidual(frame, segment) < 0.0f)
    return {kArmMissing, kArmMissing, kArmMissing};
  return {o[0], o[1], 0.0f};
}

std::array<float, 3> LinkModel_HybridKinarm::GetSegmentPointA(ZIdCapDataFile& file, int frame, int segment) {
  if (segment < 0 || static_cast<size_t>(segment) >= segments.size() ||
      dynamic_cast<CSegment_KINARM*>(segments[static_cast<size_t>(segment)].get()) == nullptr)
    return LinkModel_Hybrid::GetSegmentPointA(file, frame, segment);
  const float* o = file.GetSegmentPosition(frame, segment);
  const float* r = file.GetSegmentRotation(frame, segment);
  if (frame < 1 || frame > file.m_FrameCount || o == nullptr || r == nullptr ||
      file.GetSegmentResidual(frame, segment) < 0.0f)
    return {kArmMissing, kArmMissing, kArmMissing};
  const std::array<float, 3>& p = segments[static_cast<size_t>(segment)]->pointA;
  // The rows of the rotation are the segment's axes in the laboratory, so the point is the origin
  // plus each coordinate times its row. With a z row of (-1, 0, 0), a pointA of (0, 0, -0.12) lies
  // 0.12 further along x.
  return {o[0] + p[0] * r[0] + p[1] * r[3] + p[2] * r[6], o[1] + p[0] * r[1] + p[1] * r[4] + p[2] * r[7],
          0.0f};
}

std::array<float, 3> LinkModel_HybridKinarm::GetSegmentPointB(ZIdCapDataFile& file, int frame, int segment) {
  if (segment < 0 || static_cast<size_t>(segment) >= segments.size() ||
      dynamic_cast<CSegment_KINARM*>(segments[static_cast<size_t>(segment)].get()) == nullptr)
    return LinkModel_Hybrid::GetSegmentPointB(file, frame, segment);
  const float* o = file.GetSegmentPosition(frame, segment);
  const float* r = file.GetSegmentRotation(frame, segment);
  if (frame < 1 || frame > file.m_FrameCount || o == nullptr || r == nullptr ||
      file.GetSegmentResidual(frame, segment) < 0.0f)
    return {kArmMissing, kArmMissing, kArmMissing};
  const float length = segments[static_cast<size_t>(segment)]->segmentLength;
  // The z row points back to the joint, so the distal end is the origin minus the length times
  // that row. This is the formula BuildKinarmLink uses for the standing pose.
  return {o[0] - length * r[6], o[1] - length * r[7], 0.0f};
}

void LinkModel_HybridKinarm::ComputeKinematics(ZIdCapDataFile& file) {
  if (!fullComputation || segments.size() < 2) return;
  if (CDataTable* table = SignalTableFor(&file)) {
    // Results of an earlier run are removed before new ones are written. The index is marked
    // invalid because rows have left the table.
    table->DeleteTypeInFile(file.GetFileName(), SignalTypes::KINETIC_KINEMATIC);
    table->IndexValid = false;
  }
  LinkModelBase::ComputeKinematics(file);
  const int32_t frames = file.m_FrameCount;
  // A rate of 0 is taken as 1 to keep dt finite.
  const float rate = file.m_PointRate == 0.0f ? 1.0f : file.m_PointRate;
  const float dt = 1.0f / rate;
  for (size_t index = 1; index < segments.size(); ++index) {
    auto* segment = dynamic_cast<CSegment_KINARM*>(segments[index].get());
    if (segment == nullptr || !IsKinarmArmName(segment->GetName())) continue;
    const std::string segmentName = segment->GetName();
    CRow* angleRow = FindKinarmAnalog(file, segment->angleChannel);
    CRow* velocityRow = FindKinarmAnalog(file, segment->angularVelocityChannel);
    CRow* accelerationRow = FindKinarmAnalog(file, segment->angularAccelerationChannel);
    // The choice rests on the channel's name and not on whether a signal was found. A named
    // channel that the file lacks therefore gives missing velocities; differences of the angle are
    // used only when no channel is named.
    const bool hasVelocityChannel = !segment->angularVelocityChannel.empty() &&
                                    CompareNoCase(segment->angularVelocityChannel, "none") != 0;
    const bool hasAccelerationChannel = !segment->angularAccelerationChannel.empty() &&
                                        CompareNoCase(segment->angularAccelerationChannel, "none") != 0;
    const auto theta = [&](int32_t f) { return KinarmAnalogAtFrame(file, angleRow, f); };
    const auto omegaChannel = [&](int32_t f) { return KinarmAnalogAtFrame(file, velocityRow, f); };
    // Takes the neighbours on both sides, so the first and last frames are missing, as is a frame
    // next to a gap. At 100 frames per second, angles of 0.50 before and 0.54 after give 0.04 /
    // 0.02 = 2.
    const auto centralDifference = [&](auto&& value, int32_t f) {
      if (f < 2 || f > frames - 1) return kArmMissing;
      const float before = value(f - 1), after = value(f + 1);
      if (before == kArmMissing || after == kArmMissing) return kArmMissing;
      return (after - before) / (2.0f * dt);
    };
    // The proximal end's velocity comes from the upper arm of the side.
    std::string upperArm;
    if (CompareNoCase(segmentName, "RFH") == 0) upperArm = "RAR";
    if (CompareNoCase(segmentName, "LFH") == 0) upperArm = "LAR";
    CRow* upperDistVel = nullptr;
    // The row pointers start at null for each segment; carried over, they would still refer to the
    // rows of the segment before.
    CRow *slotAngle = nullptr, *slotProxPos = nullptr, *slotCG = nullptr, *slotDistPos = nullptr,
         *slotAngVel = nullptr, *slotProxVel = nullptr, *slotDistVel = nullptr, *slotCGVel = nullptr,
         *slotAngAcc = nullptr, *slotCGAcc = nullptr;
    // The distance of the centre of mass from the joint along the link; the sign of pointA[2] is
    // dropped because the direction comes from the angle below.
    const float r = std::fabs(segment->pointA[2]);
    const float length = segment->segmentLength;
    const int segmentIndex = static_cast<int>(index);
    for (int32_t f = 1; f <= frames; ++f) {
      float angle[3] = {0.0f, 0.0f, theta(f)};
      const bool thetaMissing = angle[2] == kArmMissing;
      if (thetaMissing) SetArmMissing(angle);
      file.SetAngle(segmentName, f, &slotAngle, angle);
      const std::array<float, 3> proximal = GetSegmentOrigin(file, f, segmentIndex);
      const std::array<float, 3> centre = GetSegmentPointA(file, f, segmentIndex);
      const std::array<float, 3> distal = GetSegmentPointB(file, f, segmentIndex);
      file.SetProxEndPos(segmentName, f, &slotProxPos, proximal.data());
      file.SetCGPos(segmentName, f, &slotCG, centre.data());
      file.SetDistEndPos(segmentName, f, &slotDistPos, distal.data());
      const float omega = hasVelocityChannel ? omegaChannel(f) : centralDifference(theta, f);
      float angularVelocity[3] = {0.0f, 0.0f, omega};
      if (omega == kArmMissing) SetArmMissing(angularVelocity);
      file.SetAngVel(segmentName, f, &slotAngVel, angularVelocity);
      // The shoulder does not move, so an upper arm keeps this zero as the velocity of its
      // proximal end.
      float v[3] = {0.0f, 0.0f, 0.0f};
      if (file.GetSegmentResidual(f, segmentIndex) < 0.0f) {
        SetArmMissing(v);
      } else if (!upperArm.empty()) {
        // This reads what the loop wrote for the upper arm, so the upper arm must come before its
        // forearm in the segment list.
        file.GetDistEndVel(upperArm, f, &upperDistVel, v);
      }
      file.SetProxEndVel(segmentName, f, &slotProxVel, v);
      const float t = angle[2];
      float distVel[3] = {kArmMissing, kArmMissing, kArmMissing};
      float cgVel[3] = {kArmMissing, kArmMissing, kArmMissing};
      if (!thetaMissing && omega != kArmMissing && !ArmMissing(v)) {
        // Velocity of the joint plus the turning about it. With the joint at rest, an angle of 0,
        // an angular velocity of 2 and a length of 0.3, the end moves at (0, 0.6).
        distVel[0] = v[0] - omega * length * std::sin(t);
        distVel[1] = v[1] + omega * length * std::cos(t);
        distVel[2] = 0.0f;
        cgVel[0] = v[0] - omega * r * std::sin(t);
        cgVel[1] = v[1] + omega * r * std::cos(t);
        cgVel[2] = 0.0f;
      }
      file.SetDistEndVel(segmentName, f, &slotDistVel, distVel);
      file.SetCGVel(segmentName, f, &slotCGVel, cgVel);
      float alpha = kArmMissing;
      // The sources are tried in order of directness: a named acceleration channel, then the
      // difference of a named velocity channel, then the second difference of the angle.
      if (hasAccelerationChannel) {
        alpha = KinarmAnalogAtFrame(file, accelerationRow, f);
      } else if (hasVelocityChannel) {
        alpha = centralDifference(omegaChannel, f);
      } else if (f >= 2 && f <= frames - 1) {
        const float a = theta(f - 1), b = theta(f), c = theta(f + 1);
        // At 100 frames per second, angles of 0.50, 0.51 and 0.54 give 0.02 / 0.0001 = 200. The
        // square of dt magnifies noise in the angle, so a recorded channel is preferred.
        if (a != kArmMissing && b != kArmMissing && c != kArmMissing) alpha = (c - 2.0f * b + a) / (dt * dt);
      }
      float angularAcceleration[3] = {0.0f, 0.0f, alpha};
      if (alpha == kArmMissing) SetArmMissing(angularAcceleration);
      file.SetAngAcc(segmentName, f, &slotAngAcc, angularAcceleration);
      float cgAcc[3] = {kArmMissing, kArmMissing, kArmMissing};
      if (!thetaMissing && omega != kArmMissing && alpha != kArmMissing) {
        cgAcc[0] = -r * (alpha * std::sin(t) + omega * omega * std::cos(t));
        cgAcc[1] = r * (alpha * std::cos(t) - omega * omega * std::sin(t));
        cgAcc[2] = 0.0f;
      }
      file.SetCGAcc(segmentName, f, &slotCGAcc, cgAcc);
    }
  }
}

// Solves the planar equations of motion of a linkage for the torques at elbow and shoulder, one
// side at a time. It reads angles, velocities and accelerations from the signals that
// ComputeKinematics stored, so that must have run on the same file.
void LinkModel_HybridKinarm::ComputeKinetics(ZIdCapDataFile& file) {
  // Cleared before the early return, so that errors of an earlier run do not remain.
  kineticsLog.entries.clear();
  if (!fullComputation || segments.size() < 2) return;
  struct Side {
    const char* arm;
    const char* forearm;
    char letter;
    const char* command1;
    const char* command2;
    float sign;  // of the linkage angle in N
  };
  const Side sides[2] = {{"RAR", "RFH", 'R', "Right_M1TorCMD", "Right_M2TorCMD", -1.0f},
                         {"LAR", "LFH", 'L', "Left_M1TorCMD", "Left_M2TorCMD", 1.0f}};
  for (const Side& side : sides) {
    if (FindKinarmSegment(*this, side.arm) == nullptr) continue;
    const CSegment_KINARM* linkage = FindKinarmSegment(*this, std::string(1, side.letter) + "K5");
    // The zero for an absent K5 does not reach a torque: the loop below needs K1 to K7 and gives
    // the side up when one is lacking.
    const float linkageAngle =
        linkage == nullptr ? 0.0f : (side.letter == 'R' ? linkage->rightL2L5Angle : linkage->leftL2L5Angle);
    ArmInertia A, F, K[8];
    std::string failed;
    if (!ReadArmInertia(*this, side.arm, A)) failed = side.arm;
    if (failed.empty() && !ReadArmInertia(*this, side.forearm, F)) failed = side.forearm;
    // The first name that fails is kept and ends the loop, so the log reports one segment per
    // side.
    for (int k = 1; k <= 7 && failed.empty(); ++k) {
      const std::string link = std::string(1, side.letter) + "K" + std::to_string(k);
      if (!ReadArmInertia(*this, link, K[k])) failed = link;
    }
    if (!failed.empty()) {
      // One arm's missing data leaves the other arm's torques to compute.
      kineticsLog.AddString("\tError! Compute Kinetics. Error getting anthropometric data for " + failed,
                            LOG_ERROR);
      continue;
    }
    const float U1 = K[1].frictionU, B1 = K[1].frictionB, U3 = K[3].frictionU, B3 = K[3].frictionB;
    const auto sq = [](float x) { return x * x; };
    // Inertia that turns with the upper arm, taken about the shoulder. Links with their own moment
    // get the mass times squared distance added. The parts that start at the elbow count as masses
    // at the end of the upper arm: 2 kg at 0.3 m adds 0.18.
    const float I11 = K[1].I + K[1].m * (sq(K[1].y) + sq(K[1].z)) + A.m * sq(A.z) + A.I + K[4].I +
                      K[4].m * (sq(K[4].y) + sq(K[4].z)) + K[6].I + K[6].m * (sq(K[6].y) + sq(K[6].z)) +
                      sq(A.L) * (K[2].m + F.m + K[5].m + K[7].m);
    // Inertia that turns with the forearm, built in the same way. K4 starts at the end of K3, so
    // here it counts as a mass at that distance.
    const float I22 = K[2].m * (sq(K[2].y) + sq(K[2].z)) + F.m * sq(F.z) + F.I + K[2].I + K[3].I +
                      K[3].m * (sq(K[3].y) + sq(K[3].z)) + K[5].I + K[5].m * (sq(K[5].y) + sq(K[5].z)) +
                      K[7].I + K[7].m * (sq(K[7].y) + sq(K[7].z)) + K[4].m * sq(K[3].L);
    const float LA = A.L, LK3 = K[3].L;
    CRow* command1 = FindKinarmAnalog(file, side.command1);
    CRow* command2 = FindKinarmAnalog(file, side.command2);
    CRow *aAngle = nullptr, *aVel = nullptr, *aAcc = nullptr, *fAngle = nullptr, *fVel = nullptr,
         *fAcc = nullptr;
    CRow *armTorque = nullptr, *forearmTorque = nullptr;
    CDataTable* table = SignalTableFor(&file);
    int32_t entry = -1;
    // Without an entry for the file the stored signals cannot be addressed, and no torque is
    // written for the side.
    if (table == nullptr || !table->FindFileEntry(file.GetFileName(), entry)) continue;
    for (int32_t s = 1; s <= file.m_FrameCount; ++s) {
      float tA[3], wA[3], aA[3], tF[3], wF[3], aF[3];
      file.GetAngleAt(side.arm, s, entry, &aAngle, tA);
      file.GetAngVelAt(side.arm, s, entry, &aVel, wA);
      file.GetAngAccAt(side.arm, s, entry, &aAcc, aA);
      file.GetAngleAt(side.forearm, s, entry, &fAngle, tF);
      file.GetAngVelAt(side.forearm, s, entry, &fVel, wF);
      file.GetAngAccAt(side.forearm, s, entry, &fAcc, aF);
      const float tau1 = KinarmAnalogAtFrame(file, command1, s);
      const float tau2 = KinarmAnalogAtFrame(file, command2, s);
      float elbow[3] = {kArmMissing, kArmMissing, kArmMissing};
      float shoulder[3] = {kArmMissing, kArmMissing, kArmMissing};
      // One missing input blanks both torques of the frame. Where accelerations come from
      // differences, this includes the first and last frames.
      const bool missing = tA[2] == kArmMissing || wA[2] == kArmMissing || aA[2] == kArmMissing ||
                           tF[2] == kArmMissing || wF[2] == kArmMissing || aF[2] == kArmMissing ||
                           tau1 == kArmMissing || tau2 == kArmMissing;
      if (!missing) {
        const float thA = tA[2], omA = wA[2], alA = aA[2], thF = tF[2], omF = wF[2], alF = aF[2];
        // Both angles are measured in the laboratory, so the elbow angle is their difference: a
        // forearm at 1.5 and an upper arm at 0.5 give 1.0. N is the same difference for the
        // linkage, after the turn that BuildKinarmLink applies to K3 and K5.
        const float M = thF - thA;
        const float N = thF + side.sign * linkageAngle - thA;
        const float cM = std::cos(M), sM = std::sin(M), cN = std::cos(N), sN = std::sin(N);
        // Couples the two accelerations: turning one part loads the other by an amount that
        // depends on the angle between them. The same factor serves both torques.
        const float C12 = LA * K[2].m * (cM * K[2].z - sM * K[2].y) + LA * F.m * F.z * cM +
                          K[4].m * LK3 * (sN * K[4].y + cN * K[4].z) +
                          LA * K[5].m * (cN * K[5].z - sN * K[5].y) +
                          LA * K[7].m * (cM * K[7].z - sM * K[7].y);
        // Term by term this is minus the derivative of C12 with respect to the angle between the
        // parts, and it scales the squared velocities. A change to a term of C12 needs the
        // matching change here.
        const float S12 = LA * K[2].m * (sM * K[2].z + cM * K[2].y) + LA * F.m * F.z * sM +
                          K[4].m * LK3 * (sN * K[4].z - cN * K[4].y) +
                          LA * K[5].m * (cN * K[5].y + sN * K[5].z) +
                          LA * K[7].m * (cM * K[7].y + sM * K[7].z);
        // The tanh is a smooth sign function: it is 0 at rest and about 0.9999 at a velocity of
        // 0.1, so constant friction does not jump when the direction reverses.
        const float tauE =
            C12 * alA + I22 * alF + S12 * omA * omA - tau2 + B1 * omF + U1 * std::tanh(50.0f * omF);
        // The elbow torque enters the shoulder torque, so tauE has to be computed first.
        const float tauS =
            tauE - tau1 + I11 * alA + C12 * alF - S12 * omF * omF + B3 * omA + U3 * std::tanh(50.0f * omA);
        elbow[0] = elbow[1] = 0.0f;
        elbow[2] = tauE;
        shoulder[0] = shoulder[1] = 0.0f;
        shoulder[2] = tauS;
      }
      // Both torques are written for missing frames too, so the signals mark the gap there.
      file.SetProxEndTorque(side.forearm, s, &forearmTorque, elbow);
      file.SetProxEndTorque(side.arm, s, &armTorque, shoulder);
    }
  }
  if (!kineticsLog.entries.empty()) {
    kw::models::AppendEntries(*modelLog, kineticsLog);
    kw::models::ModelResults().Append(kineticsLog);
  }
}

void LinkModel_HybridKinarm::ComputeCenterOfMass(ZIdCapDataFile* file) {
  if (file == nullptr) return;
  // The old signal goes first, so no values from an earlier run remain under this name.
  if (CDataTable* table = SignalTableFor(file))
    table->DeleteSignal("CenterOfMass", SignalTypes::KINETIC_KINEMATIC, file->GetFileName(), true, "Model");
  const bool calibration = file == calibrationTrial || IsCalibrationFile(file);
  const float missing[3] = {kArmMissing, kArmMissing, kArmMissing};
  CRow* slot = nullptr;
  // A calibration file gets one frame at most, and a file without frames gets none. The value
  // written is the missing mark: no centre of mass is computed for this model.
  const int32_t last = calibration ? std::min(file->m_FrameCount, 1) : file->m_FrameCount;
  for (int32_t f = 1; f <= last; ++f) file->SetModelCenterOfMass(f, &slot, missing);
}
