// The six-degree-of-freedom model's poses: every segment in every frame fitted on its own to the
// tracking targets the frame holds (three at least), a static segment at its standing pose.
#include <algorithm>

#include "core/strings.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "models/classic/ksx_model.h"
#include "models/core/frame_targets.h"
#include "models/core/segment_kinematics.h"
#include "numerics/rigid_body_fit.h"

namespace kw::models::ksx {

KsxSegmentPlan PlanKsxSegment(const CSegment_Base& segment, const ZIdCapDataFile* calibration) {
  KsxSegmentPlan plan;
  plan.fixedPose = segment.useFixedPose;
  const auto* classic = dynamic_cast<const CSegment*>(&segment);
  if (classic == nullptr || calibration == nullptr) return plan;
  for (size_t k = 0; k < classic->trackingTargetNumbers.size() && k < classic->calibratedTargetPositions.size(); ++k) {
    const std::array<float, 3>& local = classic->calibratedTargetPositions[k];
    if (local[0] == kModelMissing) continue;
    std::string label = calibration->GetTargetName(classic->trackingTargetNumbers[k]);
    TrimBlanks(label);
    if (label.empty()) continue;
    plan.labels.push_back(std::move(label));
    plan.local.push_back(local);
  }
  return plan;
}

float FitKsxSegment(const KsxSegmentPlan& plan, const CSegment_Base& segment, const std::vector<TargetDataV2>& records,
                    float rotation[9], float origin[3], bool planar) {
  if (plan.fixedPose) {
    std::copy(segment.currentRotation.begin(), segment.currentRotation.end(), rotation);
    std::copy(segment.currentOrigin.begin(), segment.currentOrigin.end(), origin);
    return 0.0f;
  }
  // One more pair for the planar fit's point one unit medial of the first target.
  float measured[3 * (CSegment::kMaxTrackingTargets + 1)];
  float local[3 * (CSegment::kMaxTrackingTargets + 1)];
  int n = 0;
  for (size_t j = 0; j < plan.labels.size() && n < static_cast<int>(CSegment::kMaxTrackingTargets); ++j) {
    const TargetDataV2* record = FindTargetRecord(records, plan.labels[j]);
    if (record == nullptr || !record->valid || record->x == kModelMissing) continue;
    measured[3 * n] = record->x;
    measured[3 * n + 1] = record->y;
    measured[3 * n + 2] = record->z;
    std::copy(plan.local[j].begin(), plan.local[j].end(), local + 3 * n);
    ++n;
  }
  if (!planar || n >= 3) return n < 3 ? kModelMissing : FitRigidBody(n, measured, local, rotation, origin);
  if (n < 2) return kModelMissing;
  // Two targets leave the turn about their line open: the same point one unit along minus the
  // medio-lateral axis in both frames ties the fitted rotation to that axis (a planar segment
  // turns about it). Three targets or more fix the pose as they do for the six-degree-of-freedom
  // model; tied to an axis the trial does not move about, they would turn the segment over.
  const std::array<float, 3>& ml = segment.mlDirection;
  for (size_t c = 0; c < 3; ++c) {
    measured[3 * n + static_cast<int>(c)] = measured[c] - ml[c];
    local[3 * n + static_cast<int>(c)] = local[c] - ml[c];
  }
  return FitRigidBody(n + 1, measured, local, rotation, origin);
}

}  // namespace kw::models::ksx

float LinkModel_KSX::CalibrateSegment(CSegment_Base* segment, const std::vector<TargetDataV2>& targets,
                                      float originOut[3], float rotationOut[9]) {
  if (segment == nullptr) return kModelMissing;
  const ZIdCapDataFile* calibration = CalibrationFile();
  // Without its standing trial no planar segment has a pose.
  if (calibration == nullptr && IsPlanar()) return kModelMissing;
  const kw::models::ksx::KsxSegmentPlan plan = kw::models::ksx::PlanKsxSegment(*segment, calibration);
  return kw::models::ksx::FitKsxSegment(plan, *segment, targets, rotationOut, originOut, IsPlanar());
}

void LinkModel_KSX::ComputeModelPose(ZIdCapDataFile& file, CProcessingLog& /*log*/) {
  if (!isCalibrated) return;
  const ZIdCapDataFile* calibration = CalibrationFile();
  const bool planar = IsPlanar();
  const int32_t segmentCount = static_cast<int32_t>(segments.size());
  file.AllocateSegmentPoseBuffers(segmentCount);
  CDataTable* table = SignalTableFor(&file);
  int32_t entry = -1;
  if (table != nullptr && !table->FindFileEntry(file.GetFileName(), entry)) entry = -1;
  const bool processed = table == nullptr || table->UseProcessedTargets != 0;
  std::vector<kw::models::ksx::KsxSegmentPlan> plans(segments.size());
  for (size_t i = 1; i < segments.size(); ++i) {
    if (segments[i]) plans[i] = kw::models::ksx::PlanKsxSegment(*segments[i], calibration);
  }
  std::vector<TargetDataV2> targets;
  targets.reserve(1024);
  for (int32_t f = 1; f <= file.m_FrameCount; ++f) {
    SetLaboratoryPose(file, f);
    targets.clear();
    if (entry >= 0) file.GetTargetsAtNextFrame(targets, entry, f, processed);
    // The planar model places no landmarks that hang on no segment.
    if (!landmarks.empty() && !planar) ComputeLandmarkSignalsForFile(&file, "", f, &targets, nullptr, nullptr);
    for (int32_t i = 1; i < segmentCount; ++i) {
      CSegment_Base* segment = segments[static_cast<size_t>(i)].get();
      if (segment == nullptr) continue;
      float rotation[9], origin[3];
      // Without its standing trial no planar segment has a pose.
      const float residual =
          planar && calibration == nullptr
              ? kModelMissing
              : kw::models::ksx::FitKsxSegment(plans[static_cast<size_t>(i)], *segment, targets, rotation, origin, planar);
      if (residual != kModelMissing) {
        if (float* r = file.GetSegmentRotation(f, i)) std::copy(rotation, rotation + 9, r);
        if (float* o = file.GetSegmentPosition(f, i)) std::copy(origin, origin + 3, o);
      }
      file.SetSegmentResidual(f, i, residual);
      if (!landmarks.empty()) ComputeLandmarkSignalsForFile(&file, segment->GetName(), f, &targets, nullptr, nullptr);
    }
  }
}
