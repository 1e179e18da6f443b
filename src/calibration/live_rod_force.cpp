// The tester's live rod computation.
#include "calibration/live_rod_force.h"

#include <algorithm>
#include <cmath>

#include "calibration/rod_segment.h"
#include "calibration/tester_evaluation.h"
#include "calibration/tester_model.h"
#include "models/core/frame_targets.h"
#include "models/core/link_model_base.h"
#include "workspace/real_time_signals.h"

namespace kw::calibration {
namespace {

// Marks a missing value. It is a whole number that float holds exactly, so the == and != tests
// against it are reliable.
constexpr float kLiveMissing = -999999.0f;

using LiveDouble3 = std::array<double, 3>;

// Unit length; a vector shorter than 1e-15 is left as it is.
void NormaliseLive(LiveDouble3& v) {
  const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  // Avoids dividing by zero or by a length that is only rounding noise.
  if (length < 1e-15) return;
  for (double& c : v) c /= length;
}

// A valid record's position, else three missing values.
LiveVector LiveTip(const std::vector<TargetDataV2>& targets, const std::string& name) {
  float p[3];
  FindTargetPosition(targets, name, p);
  return {p[0], p[1], p[2]};
}

}  // namespace

// Works in stages that write to out as they go, so an early return keeps what earlier stages wrote
// and leaves the rest from the previous frame.
void ComputeLiveRodForce(const LiveRodSetup& setup, const LiveRodFrame& frame, LiveRodForce& out) {
  if (setup.selection < 0) {
    out.force = {0, 0, 0};
    out.tipDifference = {kLiveMissing, kLiveMissing, kLiveMissing};
    out.orientationError = kLiveMissing;
    return;
  }
  const size_t k = static_cast<size_t>(setup.selection);
  if (k >= frame.forces.size()) return;
  // A platform that has a force but no centre of pressure still gets its corrected force; the
  // missing value then stops the tip and angle stage.
  out.cop = k < frame.cops.size() ? frame.cops[k] : LiveVector{kLiveMissing, kLiveMissing, kLiveMissing};
  const LiveVector& f = frame.forces[k];
  LiveDouble3 up{setup.up[0], setup.up[1], setup.up[2]};
  NormaliseLive(up);
  // A missing mass counts as zero, so the force passes through without a weight correction.
  const double weight = kHalfGravity * static_cast<double>(setup.mass == kLiveMissing ? 0.0f : setup.mass);
  const double magnitude = std::sqrt(double(f[0]) * f[0] + double(f[1]) * f[1] + double(f[2]) * f[2]);
  // A missing component is never a force above the minimum.
  const bool present = f[0] != kLiveMissing && f[1] != kLiveMissing && f[2] != kLiveMissing;
  // The gate tests the measured force before the weight is taken off. With a minimum of 20, a
  // magnitude of 20.0 passes and 19.9 gives zero. The negated comparison also sends a NaN
  // magnitude to zero.
  if (!present || !(magnitude >= setup.minimumForce)) {
    out.force = {0, 0, 0};
  } else {
    // With a weight of 5 and up along z, a force of (0, 0, 100) becomes (0, 0, 95).
    for (int c = 0; c < 3; ++c) out.force[c] = static_cast<float>(f[c] - weight * up[c]);
  }
  const LiveVector top = LiveTip(frame.targets, setup.topTip);
  const LiveVector bottom = LiveTip(frame.targets, setup.bottomTip);
  const double upward = out.force[0] * up[0] + out.force[1] * up[1] + out.force[2] * up[2];
  // A force zeroed by the gate has upward = 0 and stops here, so the tip difference and angle keep
  // their earlier values beside the new force and centre of pressure.
  if (out.cop[0] == kLiveMissing || top[0] == kLiveMissing || bottom[0] == kLiveMissing || !(upward > 0.0)) return;
  out.orientationError = kLiveMissing;
  for (int c = 0; c < 3; ++c) out.tipDifference[c] = bottom[c] - out.cop[c];
  // Runs from the bottom tip to the top tip, so an upright rod under an upward force gives an
  // angle near 0 rather than 180 degrees.
  LiveDouble3 axis{double(top[0]) - bottom[0], double(top[1]) - bottom[1], double(top[2]) - bottom[2]};
  LiveDouble3 force{out.force[0], out.force[1], out.force[2]};
  NormaliseLive(axis);
  NormaliseLive(force);
  const double cosine = axis[0] * force[0] + axis[1] * force[1] + axis[2] * force[2];
  // Nearly parallel directions are reported as exactly 0. Otherwise the clamp keeps rounding from
  // pushing the cosine outside -1 to 1, where acos gives NaN. A cosine of 0.5, if not above
  // kParallelCosine, gives 60 degrees.
  out.orientationError =
      cosine > kParallelCosine ? 0.0f
                               : static_cast<float>(std::acos(std::clamp(cosine, -1.0, 1.0)) * kDegreesPerRadian);
}

CSegment_Quorvin* FindRodSegment(const LinkModelBase& model) {
  for (const auto& segment : model.segments)
    if (auto* rod = dynamic_cast<CSegment_Quorvin*>(segment.get())) return rod;
  return nullptr;
}

bool LiveRodSetupOf(const LinkModelBase& model, int32_t selection, LiveRodSetup& setup) {
  const CSegment_Quorvin* rod = FindRodSegment(model);
  if (rod == nullptr) return false;
  setup.selection = selection;
  setup.mass = rod->GetMass();
  setup.up = model.LaboratoryAxialAxis();
  setup.minimumForce = static_cast<float>(QuorvinMinimumForce());
  // Only a tester model can name its own tips; an empty name, or another kind of model, leaves the
  // names already in setup.
  if (const auto* tester = dynamic_cast<const LinkModel_Quorvin*>(&model)) {
    if (!tester->topLandmarkName.empty()) setup.topTip = tester->topLandmarkName;
    if (!tester->bottomLandmarkName.empty()) setup.bottomTip = tester->bottomLandmarkName;
  }
  return true;
}

LiveRodFrame LiveRodFrameOf(IRealTimeSignals& engine) {
  LiveRodFrame frame;
  // Without platforms both lists stay empty, and ComputeLiveRodForce then leaves its outputs alone
  // for any selection of 0 or more.
  if (const kw::workspace::RealTimeForcePlatforms* platforms = engine.ForcePlatforms()) {
    frame.forces = platforms->force;
    frame.cops = platforms->cop;
  }
  frame.targets = engine.CurrentTargets().records;
  return frame;
}

QuorvinLiveDisplay& LiveDisplay() {
  // Created on the first call and kept until the program ends, so all callers share one selection
  // and one result.
  static QuorvinLiveDisplay display;
  return display;
}

bool UpdateQuorvinLiveForce(IRealTimeSignals& engine, const LinkModelBase* model) {
  QuorvinLiveDisplay& display = LiveDisplay();
  if (!display.display || model == nullptr) return false;
  LiveRodSetup setup;
  if (!LiveRodSetupOf(*model, display.selection, setup)) return false;
  ComputeLiveRodForce(setup, LiveRodFrameOf(engine), display.result);
  // True means the computation was called, not that it changed the result: a selection beyond the
  // platforms also ends here.
  return true;
}

void DrawQuorvinLiveForce(IRealTimeSignals& engine, const LinkModelBase* model) {
  kw::workspace::RealTimeForcePlatforms* platforms = engine.ForcePlatforms();
  if (platforms == nullptr) return;
  auto& arrows = platforms->arrows;
  // The colour is what identifies this function's arrow, so any other arrow coloured "BLUE" is
  // removed too. Erasing before the update makes the arrow disappear when the display is off or
  // the model has no rod.
  arrows.erase(std::remove_if(arrows.begin(), arrows.end(), [](const auto& a) { return a.colour == "BLUE"; }),
               arrows.end());
  if (!UpdateQuorvinLiveForce(engine, model)) return;
  const LiveRodForce& result = LiveDisplay().result;
  if (result.force == LiveVector{0, 0, 0}) return;
  arrows.push_back({result.force, result.cop, "BLUE"});
}

}  // namespace kw::calibration
