// The link model in real time: the live pose of each segment from one frame of target records
// (kept in the segment's five recent poses), and the kinematics and inverse dynamics of the frame
// two behind the newest pose from those poses and the force sources of that same frame. All
// arithmetic is single precision; nothing is written to a signal table.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "data/motionfile/frame_records.h"

class CForceItems;
class CForceStructureItems;
class LinkModelBase;

namespace kw::models {

// One force source of a frame: a force platform (structure 0, its 1-based platform number,
// surface -1) or a surface of a force structure (1-based structure, 0-based surface), with its
// force, centre of pressure and free moment (-999999 missing).
struct RealTimeForceSample {
  std::array<float, 3> force{-999999.0f, -999999.0f, -999999.0f};
  std::array<float, 3> cop{-999999.0f, -999999.0f, -999999.0f};
  std::array<float, 3> freeMoment{-999999.0f, -999999.0f, -999999.0f};
  bool enabled = true;
  int32_t structure = 0;
  int32_t platform = 0;
  int32_t surface = -1;
};

// The newest pose of every segment from the frame's records (sorted by name): with shift, each
// segment's history moves one place back first. The laboratory segment keeps the identity.
void ComputeRealTimePose(LinkModelBase& model, const std::vector<TargetDataV2>& targets, bool shift);
// Every live pose missing and the frame's arrays emptied (the engine's reset).
void ResetRealTimePose(LinkModelBase& model);

// Each source whose force is present and reaches the threshold upwards goes to the segment (not
// the laboratory, not kinematic-only, posed at history index 2) whose centre of gravity lies
// nearest its centre of pressure, nearer than the model's segment-to-COP distance.
void AssignForcesRealTime(LinkModelBase& model, const std::vector<RealTimeForceSample>& sources, float threshold);
// The assignment, then per segment the combined forces: each platform alone, coplanar surfaces
// of force structures added together.
void CombineAssignedForcesRealTime(LinkModelBase& model, const std::vector<RealTimeForceSample>& sources,
                                   float threshold, const CForceItems& platforms,
                                   const CForceStructureItems& structures);
// The proximal-end force and moment of every segment from the Newton-Euler balance of its chain.
void ComputeKineticsRealTime(LinkModelBase& model, const std::vector<RealTimeForceSample>& sources);

// The frame step of the kinetics, in order: kinematics, then the assignment and kinetics from the
// sources of the frame the kinematics are evaluated at (two behind the newest pose).
void ComputeRealTimeKinetics(LinkModelBase& model, const std::vector<RealTimeForceSample>& sources, float threshold,
                             const CForceItems& platforms, const CForceStructureItems& structures);

}  // namespace kw::models
