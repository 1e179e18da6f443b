// Jump_Analysis: a vertical jump read off the summed vertical force of a trial's force platforms.
// Body weight and its standard deviation from the first quiet second before the take-off; the
// movement onset (the last sample before the force leaves body weight by ONSET_DEVIATIONS
// standard deviations); take-off and landing (force below and back above TAKEOFF_THRESHOLD);
// velocity by impulse-momentum from the onset, where the body is at rest; jump height from the
// take-off velocity and from the flight time; peak force and peak power between onset and take-off;
// time to take-off and the modified reactive strength index (height from take-off velocity over
// time to take-off). The results are METRIC rows of the folder JUMP, the events JUMP_ONSET,
// TAKEOFF and LANDING, and the summed force as DERIVED::JUMP::VERTICAL_FORCE.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "pipeline/command_base.h"

namespace kw::metrics {

struct JumpSettings {
  double takeoffThreshold = 20.0;  // N
  double onsetDeviations = 5.0;
  double quietSeconds = 1.0;
  // A second is quiet when its standard deviation is at most this share of its mean, and its mean
  // is at least ten times the take-off threshold (someone stands on the platforms).
  double quietShare = 0.02;
  double gravity = 9.81;  // m/s^2
};

// Sample indices are 0-based; times are seconds from sample 0; -1 and NaN where a measure has no
// value (no landing: no flight time and no height from it).
struct JumpMeasures {
  int quietStart = -1;
  double bodyWeight = 0.0, bodyWeightDeviation = 0.0, bodyMass = 0.0;
  int onset = -1, takeoff = -1, landing = -1;
  double onsetTime = 0.0, takeoffTime = 0.0, landingTime = 0.0;
  double takeoffVelocity = 0.0, heightFromVelocity = 0.0;
  double flightTime = 0.0, heightFromFlightTime = 0.0;
  double peakForce = 0.0, peakPower = 0.0, timeToTakeoff = 0.0, modifiedRsi = 0.0;
};

// Analyses the vertical force (N, upward on the body) sampled at rate (Hz). False with the reason
// in why when there is no quiet second before the take-off, no take-off, or too few samples.
bool AnalyseJump(const std::vector<double>& force, double rate, const JumpSettings& settings, JumpMeasures& measures,
                 std::string& why);

}  // namespace kw::metrics

class CCommandJumpAnalysis : public CCommandBase {
 public:
  CCommandJumpAnalysis();
  std::unique_ptr<CCommandBase> CreateInstance() const override { return std::make_unique<CCommandJumpAnalysis>(); }
  bool CheckParameters(CCommandProperties& properties, CProcessingLog& log) override;
  bool Execute(CProcessingLog& log, bool haltOnError) override;
  std::string GetCategory() const override { return "Force"; }
};
