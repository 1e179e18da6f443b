// The conventional gait model's poses: frame by frame, each segment in model order fitted to its
// tracking markers, the joint centres it carries appended to the frame's records so that the
// segments after it (thighs after the pelvis, shanks after the thighs, feet after the shanks) track
// them, and written as the trial's "HH_..." targets.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/strings.h"
#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/row.h"
#include "models/classic/vcm_internal.h"
#include "models/classic/vcm_model.h"
#include "models/core/frame_targets.h"
#include "models/core/model_results.h"
#include "models/core/segment_kinematics.h"
#include "numerics/rigid_body_fit.h"

namespace {

using kw::models::gait::Point;
namespace gait = kw::models::gait;
namespace vcm = kw::models::vcm;

}  // namespace

namespace kw::models::vcm {

// A joint centre a segment carries: its name, its point in the segment frame, and its number in
// the frame's list of joint centres.
struct CarriedCentre {
  const char* name;
  Point local;
  int slot;
};

constexpr int kCentreCount = 10;
constexpr const char* kCentreNames[kCentreCount] = {vcm::kRightHip,  vcm::kLeftHip,          vcm::kRightKnee,
                                                    vcm::kLeftKnee,  vcm::kRightAnkle,       vcm::kLeftAnkle,
                                                    vcm::kRightMovedAnkle, vcm::kLeftMovedAnkle, vcm::kRightToe,
                                                    vcm::kLeftToe};

int CentreSlot(const std::string& name) {
  for (int i = 0; i < kCentreCount; ++i) {
    if (CompareNoCase(name, kCentreNames[i]) == 0) return i;
  }
  return -1;
}

// What a segment needs in every frame: its tracking labels (trimmed) with their local points and
// the joint-centre slot a label names (-1 for a marker), and the joint centres it carries.
struct SegmentPlan {
  bool fixedPose = false;
  std::vector<std::string> labels;
  std::vector<int> slots;
  std::vector<Point> local;
  std::vector<CarriedCentre> carried;
};

// The joint centres in the order of the pose: their positions in the current frame.
struct FrameCentres {
  std::array<Point, kCentreCount> position{};
  std::array<bool, kCentreCount> known{};
};

// The plan of one segment of the model (the calibration file gives the labels).
SegmentPlan PlanSegment(const LinkModel_VCM& model, const CSegment_Base& segment, const ZIdCapDataFile* calibration) {
  SegmentPlan plan;
  plan.fixedPose = segment.useFixedPose;
  const auto* classic = dynamic_cast<const CSegment*>(&segment);
  for (int j = 0; j < segment.GetTrackingTargetCount() && calibration != nullptr; ++j) {
    std::string label = calibration->GetTargetName(segment.GetTrackingTargetNumber(j));
    TrimBlanks(label);
    plan.labels.push_back(label);
    plan.slots.push_back(CentreSlot(label));
    const size_t k = static_cast<size_t>(j);
    plan.local.push_back(classic != nullptr && k < classic->calibratedTargetPositions.size()
                             ? classic->calibratedTargetPositions[k]
                             : Point{0.0f, 0.0f, 0.0f});
  }
  const std::string code = segment.GetName();
  const GaitMeasurements& m = model.gaitMeasurements;
  const auto carry = [&plan](const char* name, const Point& local) {
    plan.carried.push_back({name, local, CentreSlot(name)});
  };
  if (code == "RPV") {
    carry(kRightHip, model.rightLeg.hipLocal);
    carry(kLeftHip, model.leftLeg.hipLocal);
  } else if (code == "RTH" || code == "LTH") {
    const bool right = code[0] == 'R';
    carry(right ? kRightKnee : kLeftKnee, model.Leg(right).kneeLocal);
  } else if (code == "RSK" || code == "LSK") {
    const bool right = code[0] == 'R';
    carry(right ? kRightAnkle : kLeftAnkle, model.Leg(right).ankleLocal);
    if (std::fabs(right ? m.rightShankLengthAdjust : m.leftShankLengthAdjust) > kShankAdjustThreshold)
      carry(right ? kRightMovedAnkle : kLeftMovedAnkle, gait::Multiply(segment.axisMatrix, model.Leg(right).movedAnkleLocal));
  } else if (code == "RFT" || code == "LFT") {
    const bool right = code[0] == 'R';
    carry(right ? kRightToe : kLeftToe, model.Leg(right).toeLocal);
  }
  return plan;
}

// Fits one segment in one frame: its markers from the records, the joint centres of this frame
// from centres; the carried joint centres are placed into centres (and into the records when
// insert is set). The residual, or -999999 with nothing written.
float FitSegmentFrame(const SegmentPlan& plan, const CSegment_Base& segment, std::vector<TargetDataV2>& records,
                      FrameCentres& centres, bool insert, float rotation[9], float origin[3]) {
  if (plan.fixedPose) {
    std::copy(segment.currentRotation.begin(), segment.currentRotation.end(), rotation);
    std::copy(segment.currentOrigin.begin(), segment.currentOrigin.end(), origin);
    return 0.0f;
  }
  float measured[3 * CSegment::kMaxTrackingTargets];
  float local[3 * CSegment::kMaxTrackingTargets];
  int n = 0;
  for (size_t j = 0; j < plan.labels.size() && n < static_cast<int>(CSegment::kMaxTrackingTargets); ++j) {
    Point p{};
    const int slot = plan.slots[j];
    if (slot >= 0 && !insert) {
      if (!centres.known[static_cast<size_t>(slot)]) continue;
      p = centres.position[static_cast<size_t>(slot)];
    } else {
      const TargetDataV2* record = FindTargetRecord(records, plan.labels[j]);
      if (record == nullptr || !record->valid || record->x == kModelMissing) continue;
      p = {record->x, record->y, record->z};
    }
    std::copy(p.begin(), p.end(), measured + 3 * n);
    std::copy(plan.local[j].begin(), plan.local[j].end(), local + 3 * n);
    ++n;
  }
  if (n < 3) return kModelMissing;
  const float residual = FitRigidBody(n, measured, local, rotation, origin);
  if (residual == kModelMissing) return residual;
  gait::Pose pose;
  std::copy(rotation, rotation + 9, pose.rotation.begin());
  std::copy(origin, origin + 3, pose.origin.begin());
  for (const CarriedCentre& centre : plan.carried) {
    const Point p = gait::ToLaboratory(pose, centre.local);
    centres.position[static_cast<size_t>(centre.slot)] = p;
    centres.known[static_cast<size_t>(centre.slot)] = true;
    if (!insert) continue;
    TargetDataV2 record;
    record.valid = 1;
    record.rate = -1.0f;
    record.uniqueId = -1;
    record.timestamp = -1.0f;
    record.residual = -1.0f;
    record.SetName(centre.name);
    record.x = p[0];
    record.y = p[1];
    record.z = p[2];
    InsertSortedTargetData(records, record);
  }
  return residual;
}

}  // namespace kw::models::vcm

float LinkModel_VCM::CalibrateSegment(CSegment_Base* segment, const std::vector<TargetDataV2>& targets, float originOut[3],
                                      float rotationOut[9]) {
  if (segment == nullptr) return kModelMissing;
  const vcm::SegmentPlan plan = vcm::PlanSegment(*this, *segment, CalibrationFile());
  std::vector<TargetDataV2>& records = const_cast<std::vector<TargetDataV2>&>(targets);
  vcm::FrameCentres centres;
  return vcm::FitSegmentFrame(plan, *segment, records, centres, true, rotationOut, originOut);
}

void LinkModel_VCM::ComputeModelPose(ZIdCapDataFile& file, CProcessingLog& /*log*/) {
  const ZIdCapDataFile* calibration = CalibrationFile();
  const int32_t segmentCount = static_cast<int32_t>(segments.size());
  file.AllocateSegmentPoseBuffers(segmentCount);
  CDataTable* table = SignalTableFor(&file);
  const GaitMeasurements& m = gaitMeasurements;
  // The joint-centre targets of the trial, made when missing.
  std::array<CRow*, vcm::kCentreCount> rows{};
  auto* c3d = dynamic_cast<C3DFile*>(&file);
  const auto find = [&](int i) {
    return table->FindSignal(file.GetFileName(), vcm::kCentreNames[i], SignalTypes::TARGET, false, "");
  };
  std::vector<int> missing;
  for (int i = 0; i < vcm::kCentreCount; ++i) {
    if (i == 6 && !(std::fabs(m.rightShankLengthAdjust) > vcm::kShankAdjustThreshold)) continue;
    if (i == 7 && !(std::fabs(m.leftShankLengthAdjust) > vcm::kShankAdjustThreshold)) continue;
    if (table == nullptr) break;
    rows[static_cast<size_t>(i)] = find(i);
    if (rows[static_cast<size_t>(i)] == nullptr) missing.push_back(i);
  }
  // The missing ones are added together or not at all; refused, the trial has none of them.
  if (!missing.empty() && c3d != nullptr) {
    kw::models::AddToTrialTogether(*c3d, "the joint-centre targets of " + modelName, [&] {
      for (const int i : missing) c3d->CreateEmptyTarget(false, vcm::kCentreNames[i], "");
    });
    for (const int i : missing) rows[static_cast<size_t>(i)] = find(i);
  }
  int32_t entry = -1;
  if (table != nullptr && !table->FindFileEntry(file.GetFileName(), entry)) entry = -1;
  std::vector<vcm::SegmentPlan> plans(segments.size());
  for (size_t i = 1; i < segments.size(); ++i) {
    if (segments[i]) plans[i] = vcm::PlanSegment(*this, *segments[i], calibration);
  }
  // The joint-centre records are inserted into the frame only when landmarks may track them.
  const bool insert = !landmarks.empty();
  std::vector<TargetDataV2> targets;
  targets.reserve(1024);
  for (int32_t f = 1; f <= file.m_FrameCount; ++f) {
    SetLaboratoryPose(file, f);
    targets.clear();
    if (entry >= 0) file.GetTargetsAtNextFrame(targets, entry, f, true);
    // The joint centres of an earlier run are not this frame's.
    std::erase_if(targets, [](const TargetDataV2& record) { return vcm::IsJointCentreName(record.name); });
    vcm::FrameCentres centres;
    for (int32_t i = 1; i < segmentCount; ++i) {
      CSegment_Base* segment = segments[static_cast<size_t>(i)].get();
      if (segment == nullptr) continue;
      float rotation[9];
      float scratch[3];
      float* origin = file.GetSegmentPosition(f, i);
      const float residual = vcm::FitSegmentFrame(plans[static_cast<size_t>(i)], *segment, targets, centres, insert,
                                                  rotation, origin != nullptr ? origin : scratch);
      if (residual != kModelMissing) {
        if (float* r = file.GetSegmentRotation(f, i)) std::copy(rotation, rotation + 9, r);
      }
      file.SetSegmentResidual(f, i, residual);
      // A joint centre of a segment without a pose is missing in this frame (residual -1).
      for (const auto& centre : plans[static_cast<size_t>(i)].carried) {
        CRow* row = rows[static_cast<size_t>(centre.slot)];
        if (row == nullptr) continue;
        const bool known = residual != kModelMissing && centres.known[static_cast<size_t>(centre.slot)];
        const Point& p = centres.position[static_cast<size_t>(centre.slot)];
        for (int c = 0; c < 3; ++c) row->SetValue(f, c, known ? p[static_cast<size_t>(c)] : kModelMissing);
        row->SetValue(f, 3, known ? 0.0f : -1.0f);
        row->SetValue(f, 4, 0.0f);
      }
      if (!landmarks.empty()) ComputeLandmarkSignalsForFile(&file, segment->GetName(), f, &targets, nullptr, nullptr);
    }
  }
}
