// Tracking targets from a pose known as a position and an orientation: three TARGET signals at
// fixed points of the pose's frame (the origin, d below it along the third axis, d along the
// second), from model-based ORIGIN and ROTATION (or QUATERNION) signals
// (Create_Targets_For_LinkModelBased_Rotations), or from a velocity and frame-to-frame rotations
// integrated over the trial (Create_Targets_For_LinkModelBased_Rotations_From_Velocity).
#pragma once

#include <array>
#include <memory>
#include <string>

#include "pipeline/command_base.h"

class CRow;
class ZIdCapDataFile;

class CCommandFileCreateTrackingTargetsForLinkModelBasedRotations : public CCommandBase {
 public:
  CCommandFileCreateTrackingTargetsForLinkModelBasedRotations();
  std::unique_ptr<CCommandBase> CreateInstance() const override {
    return std::make_unique<CCommandFileCreateTrackingTargetsForLinkModelBasedRotations>();
  }
  bool CheckParameters(CCommandProperties&, CProcessingLog&) override { return true; }
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "File Management"; }
};

class CCommandFileCreateTrackingTargetsForLinkModelBasedRotationsFromVelocity : public CCommandBase {
 public:
  CCommandFileCreateTrackingTargetsForLinkModelBasedRotationsFromVelocity();
  std::unique_ptr<CCommandBase> CreateInstance() const override {
    return std::make_unique<CCommandFileCreateTrackingTargetsForLinkModelBasedRotationsFromVelocity>();
  }
  bool CheckParameters(CCommandProperties&, CProcessingLog&) override { return true; }
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "File Management"; }
};

namespace kw::files {
// The three targets of a pose at a frame: origin o, o - d r3 and o + d r2 (r2, r3 the second and
// third rows of the row-major rotation).
std::array<std::array<float, 3>, 3> PoseTargets(const std::array<float, 9>& rotation, const std::array<float, 3>& origin,
                                                float distance);
}  // namespace kw::files
