// The classic segment: a segment of the fixed-structure models identified by its three-character
// code, tracked by numbered targets of the model's calibration file whose positions in the
// segment's frame it keeps. The laboratory segment of a model without hybrid segments is one.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "models/core/segment_base.h"

class CSegment : public CSegment_Base {
 public:
  CSegment() = default;
  CSegment(const std::string& name, float totalMass) : CSegment_Base(name, totalMass, nullptr) {}

  bool HasDefaultInertialValues(float totalMass) override;
  // Classic segments are posed by their model (CalibrateSegment), not by themselves.
  float ComputeSegmentPose(const std::vector<TargetDataV2>&, float[9], float[3]) override { return kSegmentMissing; }
  int GetTrackingTargetCount() const override { return static_cast<int>(trackingTargetNumbers.size()); }
  int GetTrackingTargetNumber(int index) const override;

  // Per tracking target: its target number and calibrated position in the segment frame.
  std::vector<int> trackingTargetNumbers;
  std::vector<std::array<float, 3>> calibratedTargetPositions;
};
