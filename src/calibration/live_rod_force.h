// The tester's live rod computation: for one live frame, the chosen platform's force corrected for
// the rod's weight and gated by the minimum force, its centre of pressure, and the bottom tip's
// difference from it and the angle between the rod and the force. The real-time display draws the
// corrected force at the centre of pressure.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/motionfile/frame_records.h"

class IRealTimeSignals;
class LinkModelBase;
class CSegment_Quorvin;

namespace kw::calibration {

using LiveVector = std::array<float, 3>;

// What one live frame hands in.
struct LiveRodFrame {
  // One force and one centre of pressure per platform, in platform order.
  std::vector<LiveVector> forces;
  std::vector<LiveVector> cops;
  // The frame's marker and landmark records.
  std::vector<TargetDataV2> targets;
};

// The rod and the chosen platform.
struct LiveRodSetup {
  // Position of the chosen platform in the list (from 0); below 0: none is chosen.
  int32_t selection = -1;
  float mass = 0.0f;           // the rod's mass, kg (0 for the missing value)
  LiveVector up{0, 0, 1};      // the upward laboratory axis the weight is taken along
  float minimumForce = 20.0f;  // newtons
  std::string topTip = "CALTOP";
  std::string bottomTip = "CALBOTTOM";
};

// The outputs; a frame that computes nothing leaves them as they were.
struct LiveRodForce {
  LiveVector force{0, 0, 0};
  LiveVector cop{-999999.0f, -999999.0f, -999999.0f};
  LiveVector tipDifference{-999999.0f, -999999.0f, -999999.0f};
  float orientationError = -999999.0f;  // degrees
};

// The live computation over one frame. No selection: zero force and missing tip difference and
// orientation; a selection past the frame's platforms: nothing changes. The tip difference and
// the angle are updated only when the centre of pressure and both tips are present and the
// corrected force points upwards.
void ComputeLiveRodForce(const LiveRodSetup& setup, const LiveRodFrame& frame, LiveRodForce& out);

// The first rod segment of the model (null when none).
CSegment_Quorvin* FindRodSegment(const LinkModelBase& model);

// The setup of the model's rod (mass, upward axis, tip names; the minimum force read afresh from
// the settings). False when the model has no rod segment.
bool LiveRodSetupOf(const LinkModelBase& model, int32_t selection, LiveRodSetup& setup);

// The frame of the live engine: its platforms' forces and centres of pressure and the newest
// targets.
LiveRodFrame LiveRodFrameOf(IRealTimeSignals& engine);

// The page's shared state: the display flag (set at the page's first activation and never
// cleared), the chosen platform and the latest outputs.
struct QuorvinLiveDisplay {
  bool display = false;
  int32_t selection = -1;
  LiveRodForce result;
};
QuorvinLiveDisplay& LiveDisplay();

// One displayed frame: with the display flag set and a rod in the model, computes the live result
// into LiveDisplay(). True when it ran.
bool UpdateQuorvinLiveForce(IRealTimeSignals& engine, const LinkModelBase* model);

// The real-time display's step for the tester: runs the live computation and puts the corrected
// force, when it is not zero, among the live scene's arrows in blue at the centre of pressure
// (the previous frame's arrow is taken away first).
void DrawQuorvinLiveForce(IRealTimeSignals& engine, const LinkModelBase* model);

}  // namespace kw::calibration
