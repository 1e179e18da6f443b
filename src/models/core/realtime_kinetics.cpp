/*
 * Turns five recent segment poses and one frame of force samples into joint loads, working at
 * history index 2 so that two poses lie on either side of the evaluated frame. New poses enter at
 * index 4. ComputeKinematicsRealTime then differences indices 0 to 4 into the model's frame
 * arrays, the assignment matches sources to segments by the centres of gravity found there, and
 * the balance sums inertial and external loads along each kinetic chain. All stages share the
 * model's arrays, so each relies on the one before having run for the same frame. Missing values
 * travel as -999999 and are tested before any arithmetic result is kept.
 */
#include "models/core/realtime_kinetics.h"

#include <algorithm>
#include <cmath>

#include "force/force_items.h"
#include "force/force_structures.h"
#include "models/core/link_model_base.h"
#include "models/core/segment_kinematics.h"

namespace kw::models {

namespace {

using LiveV3 = std::array<float, 3>;
// A float holds -999999 exactly, so comparing with == is reliable as long as the value has been
// copied and not computed with.
constexpr float kLiveMissing = -999999.0f;
constexpr LiveV3 kLiveMissingV3{kLiveMissing, kLiveMissing, kLiveMissing};
constexpr LiveV3 kLiveZeroV3{0.0f, 0.0f, 0.0f};

// The first component stands for the whole vector. Scaling or adding to a missing vector gives an
// ordinary-looking number that passes this test, so inputs must be tested before they are
// combined, not the result afterwards.
bool LivePresent(const LiveV3& v) { return v[0] != kLiveMissing; }
LiveV3 LiveAdd(const LiveV3& a, const LiveV3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
LiveV3 LiveSub(const LiveV3& a, const LiveV3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
LiveV3 LiveScale(const LiveV3& a, float s) { return {a[0] * s, a[1] * s, a[2] * s}; }
LiveV3 LiveCross(const LiveV3& a, const LiveV3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
// R v and R^T v for a row-major rotation.
LiveV3 LiveTimes(const std::array<float, 9>& r, const LiveV3& v) {
  return {r[0] * v[0] + r[1] * v[1] + r[2] * v[2], r[3] * v[0] + r[4] * v[1] + r[5] * v[2],
          r[6] * v[0] + r[7] * v[1] + r[8] * v[2]};
}
LiveV3 LiveTransposeTimes(const std::array<float, 9>& r, const LiveV3& v) {
  return {r[0] * v[0] + r[3] * v[1] + r[6] * v[2], r[1] * v[0] + r[4] * v[1] + r[7] * v[2],
          r[2] * v[0] + r[5] * v[1] + r[8] * v[2]};
}
float LiveDistance(const LiveV3& a, const LiveV3& b) {
  const LiveV3 d = LiveSub(a, b);
  return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
}
// Lets a missing mass or moment of inertia count as zero, so the part adds no inertial load
// instead of a huge false one.
float LiveNoMissing(float value) { return value == kLiveMissing ? 0.0f : value; }

// (1 - w) a + w b with w = da / (da + db); missing when either value or interval is.
LiveV3 LiveInterpolate(const LiveV3& a, const LiveV3& b, double da, double db) {
  // An interval's velocity belongs to its midpoint, so the frame shared by two intervals lies da/2
  // after the first midpoint and db/2 before the second. With da = 0.01 and db = 0.03, w is 0.25
  // and the result is 0.75 a + 0.25 b, nearer the shorter interval's value.
  if (!LivePresent(a) || !LivePresent(b) || da == 0.0 || db == 0.0) return kLiveMissingV3;
  const float w = static_cast<float>(da / (da + db));
  return LiveAdd(LiveScale(a, 1.0f - w), LiveScale(b, w));
}

ForceVector3 LiveToForce(const LiveV3& v) { return ForceVector3(v[0], v[1], v[2]); }
LiveV3 LiveFromForce(const ForceVector3& v) { return {v.x, v.y, v.z}; }

// The rotation of a source's surface (identity for a platform, whose forces stay alone).
void LiveSurfaceRotation(const RealTimeForceSample& source, const CForceItems& platforms,
                     const CForceStructureItems& structures, float rotation[9]) {
  const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  std::copy(identity, identity + 9, rotation);
  // Structures are numbered from 1 and their surfaces from 0. A structure or surface that isn't
  // found leaves the identity copied above, so the output is filled on every path.
  if (source.structure >= 1) {
    const CForceStructureItem* structure = structures.GetStructure(source.structure);
    if (structure != nullptr && source.surface >= 0 && static_cast<size_t>(source.surface) < structure->surfaces.size())
      std::copy(structure->surfaces[static_cast<size_t>(source.surface)].rotation,
                structure->surfaces[static_cast<size_t>(source.surface)].rotation + 9, rotation);
  } else if (const CForceItem* platform = platforms.GetPlatform(source.platform)) {
    std::copy(platform->rotation, platform->rotation + 9, rotation);
  }
}

}  // namespace

// Writes history index 4 for each segment present. Without shift the newest pose is replaced in
// place, which suits a second solve of the same frame; with shift the older poses move down before
// index 4 is overwritten.
void ComputeRealTimePose(LinkModelBase& model, const std::vector<TargetDataV2>& targets, bool shift) {
  for (size_t k = 0; k < model.segments.size(); ++k) {
    CSegment_Base* segment = model.segments[k].get();
    if (segment == nullptr) continue;
    if (shift) segment->ShiftRealTimeHistory();
    if (k == 0) {
      segment->recentRotations[4] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
      segment->recentOrigins[4] = kLiveZeroV3;
      segment->recentResiduals[4] = 0.0f;
      continue;
    }
    float rotation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1}, origin[3] = {0.0f, 0.0f, 0.0f};
    const float residual = segment->ComputeSegmentPose(targets, rotation, origin);
    if (residual == kLiveMissing) {
      // The rotation at index 4 isn't touched here and still holds an earlier pose, so readers
      // must go by the residual and not by the rotation.
      segment->recentResiduals[4] = kLiveMissing;
      segment->recentOrigins[4] = kLiveMissingV3;
      continue;
    }
    std::copy(rotation, rotation + 9, segment->recentRotations[4].begin());
    segment->recentOrigins[4] = {origin[0], origin[1], origin[2]};
    segment->recentResiduals[4] = residual;
  }
}

void ResetRealTimePose(LinkModelBase& model) {
  for (auto& segment : model.segments)
    if (segment) segment->ResetRealTimeHistory();
  // Five equal times make every interval zero, and the kinematics treats a zero interval as
  // missing instead of dividing by it.
  model.recentFrameTimes = {-1.0, -1.0, -1.0, -1.0, -1.0};
  for (auto* list : {&model.frameAngVel, &model.frameAngAcc, &model.frameCGPos, &model.frameCGVel, &model.frameCGAcc,
                     &model.frameProxEndPos, &model.frameProxEndVel, &model.frameDistEndPos, &model.frameDistEndVel,
                     &model.frameProxEndForce, &model.frameProxEndTorque})
    list->clear();
  model.rtSegmentForces.clear();
  model.rtSegmentCops.clear();
  model.rtSegmentFreeMoments.clear();
  model.rtSourceSegments.clear();
  model.rtSourceIndices.clear();
}

// Fills two lists in step, one entry per source: the chosen segment and the source's own index,
// both -1 when nothing was chosen. It needs frameCGPos of the same frame, and the lists stay valid
// only against the same sources vector.
void AssignForcesRealTime(LinkModelBase& model, const std::vector<RealTimeForceSample>& sources, float threshold) {
  model.rtSourceSegments.clear();
  model.rtSourceIndices.clear();
  // Picks the last non-zero component of the laboratory's axial axis as the one tested against the
  // threshold: (0, 1, 0) gives 1, and an all-zero axis keeps 2.
  int v = 2;
  for (int c = 2; c >= 0; --c) {
    if (model.labAxialAxis[static_cast<size_t>(c)] != 0.0f) {
      v = c;
      break;
    }
  }
  const int axial = std::clamp(model.labAxialAxisIndex, 0, 2);
  // Turns the test round for an axis that points down its coordinate, so that with a sign of -1 a
  // force component of -300 counts as 300.
  const float sign = model.labAxialAxis[static_cast<size_t>(axial)] < 0.0f ? -1.0f : 1.0f;
  const float reach = model.GetSegmentToCopDistance();
  for (size_t t = 0; t < sources.size(); ++t) {
    const RealTimeForceSample& source = sources[t];
    int32_t chosen = -1;
    if (source.enabled && LivePresent(source.force) && LivePresent(source.cop) &&
        sign * source.force[static_cast<size_t>(v)] >= threshold) {
      // Starting from the reach makes it the limit as well as the first best. The comparison is
      // strict, so a segment exactly at the reach isn't taken, and of two equally near segments
      // the lower index wins.
      float best = reach;
      for (size_t k = 1; k < model.segments.size(); ++k) {
        const CSegment_Base* segment = model.segments[k].get();
        if (segment == nullptr || segment->kinematicOnly != 0 || segment->recentResiduals[2] == kLiveMissing) continue;
        if (k >= model.frameCGPos.size() || !LivePresent(model.frameCGPos[k])) continue;
        const float distance = LiveDistance(model.frameCGPos[k], source.cop);
        if (distance < best) {
          best = distance;
          chosen = static_cast<int32_t>(k);
        }
      }
    }
    model.rtSourceSegments.push_back(chosen);
    model.rtSourceIndices.push_back(chosen >= 0 ? static_cast<int32_t>(t) : -1);
  }
}

// Builds the per-segment lists of forces, centres of pressure and free moments.
// ComputeKineticsRealTime doesn't read these lists; it goes back to the single sources through
// rtSourceSegments and rtSourceIndices, so merging here doesn't alter the joint loads.
void CombineAssignedForcesRealTime(LinkModelBase& model, const std::vector<RealTimeForceSample>& sources,
                                   float threshold, const CForceItems& platforms,
                                   const CForceStructureItems& structures) {
  AssignForcesRealTime(model, sources, threshold);
  const size_t count = model.segments.size();
  model.rtSegmentForces.assign(count, {});
  model.rtSegmentCops.assign(count, {});
  model.rtSegmentFreeMoments.assign(count, {});
  struct Group {
    int32_t structure, platform, surface;
    ForceVector3 force, cop, moment;
  };
  for (size_t i = 1; i < count; ++i) {
    std::vector<Group> groups;
    for (size_t j = 0; j < model.rtSourceSegments.size(); ++j) {
      if (model.rtSourceSegments[j] != static_cast<int32_t>(i)) continue;
      const RealTimeForceSample& source = sources[j];
      // A source without structure and platform, or without a surface, opens its own group and is
      // never merged into an earlier one.
      const bool alone = (source.structure == 0 && source.platform == 0) || source.surface == -1;
      Group* into = nullptr;
      if (!alone) {
        // Searches from the newest group back. The decrement sits in the condition because g is
        // unsigned and could not go below zero to end the loop.
        for (size_t g = groups.size(); g-- > 0;) {
          if (groups[g].surface == -1) continue;
          if (AreForceSurfacesCoplanar(structures, platforms, groups[g].structure, groups[g].platform,
                                       groups[g].surface, source.structure, source.platform, source.surface)) {
            into = &groups[g];
            break;
          }
        }
      }
      // The first source of a group gives it its structure, platform and surface, and later
      // sources are tested for coplanarity against those alone.
      if (into == nullptr) {
        groups.push_back({source.structure, source.platform, source.surface, LiveToForce(source.force),
                          LiveToForce(source.cop), LiveToForce(source.freeMoment)});
        continue;
      }
      float rotation[9];
      LiveSurfaceRotation(source, platforms, structures, rotation);
      CombineForces(into->force, into->cop, into->moment, LiveToForce(source.force), LiveToForce(source.cop),
                    LiveToForce(source.freeMoment), rotation);
    }
    for (const Group& group : groups) {
      model.rtSegmentForces[i].push_back(LiveFromForce(group.force));
      model.rtSegmentCops[i].push_back(LiveFromForce(group.cop));
      model.rtSegmentFreeMoments[i].push_back(LiveFromForce(group.moment));
    }
  }
}

// For each segment that heads a chain, sums m(a - g) and the rate of change of angular momentum
// over the chain's members, then takes away the external loads assigned to them. What remains is
// the load at the proximal end, in laboratory axes with moments about frameProxEndPos.
void ComputeKineticsRealTime(LinkModelBase& model, const std::vector<RealTimeForceSample>& sources) {
  const size_t count = model.segments.size();
  model.frameProxEndForce.assign(count, kLiveMissingV3);
  model.frameProxEndTorque.assign(count, kLiveMissingV3);
  if (count == 0) return;
  model.frameProxEndForce[0] = model.frameProxEndTorque[0] = kLiveZeroV3;
  // Gravity points against the axial axis. With axis (0, 0, 1) and a gravity of 9.81, g is (0, 0,
  // -9.81), so a 2 kg part at rest gives m(a - g) = 19.62 upwards, the support it needs.
  const LiveV3 g = LiveScale(model.labAxialAxis, -model.GetGravity());
  // A list that is empty or too short reads as missing, so running this before the kinematics
  // gives missing loads and not an access past the end.
  auto at = [](const std::vector<LiveV3>& list, size_t k) { return k < list.size() ? list[k] : kLiveMissingV3; };
  for (size_t s = 1; s < count; ++s) {
    const CSegment_Base* segment = model.segments[s].get();
    // No pose at the kinetics frame, or no chain: both loads missing.
    if (segment == nullptr || segment->recentResiduals[2] == kLiveMissing) continue;
    const std::vector<int32_t>* chain = nullptr;
    // The search starts at chain 1 and takes the first chain whose leading entry is this segment,
    // so the segment itself is the first member summed.
    for (size_t c = 1; c < model.kineticChains.size(); ++c) {
      if (!model.kineticChains[c].empty() && model.kineticChains[c][0] == static_cast<int32_t>(s)) {
        chain = &model.kineticChains[c];
        break;
      }
    }
    if (chain == nullptr) continue;
    LiveV3 force = kLiveZeroV3, moment = kLiveZeroV3;
    bool forceMissing = false, momentMissing = false;
    const LiveV3 proximal = at(model.frameProxEndPos, s);
    for (const int32_t member : *chain) {
      // A negative member becomes count, which is out of range and ends as a null part. It
      // therefore never reaches the source loop, where -1 would match the unassigned sources.
      const size_t l = member >= 0 ? static_cast<size_t>(member) : count;
      const CSegment_Base* part = l < count ? model.segments[l].get() : nullptr;
      const LiveV3 a = at(model.frameCGAcc, l), alpha = at(model.frameAngAcc, l);
      if (part == nullptr || !LivePresent(a) || !LivePresent(alpha)) {
        // One part without acceleration spoils the whole sum, so the chain is given up and both
        // loads stay missing.
        forceMissing = momentMissing = true;
        break;
      }
      const LiveV3 omega = at(model.frameAngVel, l);
      const std::array<float, 9>& r = part->recentRotations[2];
      const LiveV3 w = LiveScale(LiveSub(a, g), LiveNoMissing(part->mass));
      force = LiveAdd(force, w);
      // The moments of inertia are about the segment's own axes, so angular velocity and
      // acceleration are first turned into them by R. There the inertia is diagonal and each
      // product is taken component by component.
      const LiveV3 ws = LiveTimes(r, omega), as = LiveTimes(r, alpha);
      const LiveV3 inertia{LiveNoMissing(part->inertiaXX), LiveNoMissing(part->inertiaYY), LiveNoMissing(part->inertiaZZ)};
      const LiveV3 h{inertia[0] * ws[0], inertia[1] * ws[1], inertia[2] * ws[2]};
      const LiveV3 j{inertia[0] * as[0], inertia[1] * as[1], inertia[2] * as[2]};
      const LiveV3 lever = LiveSub(at(model.frameCGPos, l), proximal);
      // The force doesn't depend on angular velocity or lever arms, so a gap in these costs the
      // moment alone. The flag stays set for the rest of the chain, and values worked out above
      // from missing vectors are never added.
      if (!LivePresent(omega) || !LivePresent(at(model.frameCGPos, l)) || !LivePresent(proximal)) momentMissing = true;
      if (!momentMissing)
        moment = LiveAdd(moment, LiveAdd(LiveAdd(LiveTransposeTimes(r, j), LiveTransposeTimes(r, LiveCross(ws, h))), LiveCross(lever, w)));
      for (size_t k = 0; k < model.rtSourceSegments.size(); ++k) {
        if (model.rtSourceSegments[k] != member) continue;
        const int32_t index = model.rtSourceIndices[k];
        if (index < 0 || static_cast<size_t>(index) >= sources.size()) continue;
        const RealTimeForceSample& source = sources[static_cast<size_t>(index)];
        // A missing force or free moment leaves the loads unknown.
        if (!LivePresent(source.force) || !LivePresent(source.freeMoment)) {
          forceMissing = momentMissing = true;
          continue;
        }
        // External load reduces what the joint must supply. For a 1 kg part at rest with 500
        // upwards under it, 9.81 - 500 leaves -490.19, so the proximal load presses down.
        force = LiveSub(force, source.force);
        if (momentMissing) continue;
        // Without a centre of pressure the force still counts, but its lever arm is unknown and
        // the moment is lost.
        if (!LivePresent(source.cop)) {
          momentMissing = true;
          continue;
        }
        moment = LiveSub(moment, LiveAdd(LiveCross(LiveSub(source.cop, proximal), source.force), source.freeMoment));
      }
      if (forceMissing) break;
    }
    // The force may be stored without the torque, never the torque without the force. Whatever is
    // skipped keeps the missing marker assigned at the top.
    if (!forceMissing) model.frameProxEndForce[s] = force;
    if (!forceMissing && !momentMissing) model.frameProxEndTorque[s] = moment;
  }
}

void ComputeRealTimeKinetics(LinkModelBase& model, const std::vector<RealTimeForceSample>& sources, float threshold,
                             const CForceItems& platforms, const CForceStructureItems& structures) {
  // The order is fixed: assignment measures distances from the centres of gravity computed here,
  // and the balance needs both these accelerations and the assignment's source lists.
  model.ComputeKinematicsRealTime();
  CombineAssignedForcesRealTime(model, sources, threshold, platforms, structures);
  ComputeKineticsRealTime(model, sources);
}

}  // namespace kw::models

// Evaluates index 2 from differences over its neighbours. Positions need that pose alone,
// velocities of points need indices 1 and 3, and angular acceleration needs all five, so a gap in
// the history removes some results and leaves others.
void LinkModelBase::ComputeKinematicsRealTime() {
  using namespace kw::models;  // the helpers above
  // Missing everywhere but at the laboratory, which stays at rest.
  for (auto* list : {&this->frameAngVel, &this->frameAngAcc, &this->frameCGPos, &this->frameCGVel, &this->frameCGAcc,
                     &this->frameProxEndPos, &this->frameProxEndVel, &this->frameDistEndPos, &this->frameDistEndVel}) {
    list->assign(segments.size(), kLiveMissingV3);
    if (!list->empty()) list->front() = kLiveZeroV3;
  }
  if (segments.empty()) return;
  // The laboratory's pose is set here as well because a reset leaves a zero matrix and a missing
  // residual at index 2.
  if (CSegment_Base* laboratory = segments[0].get()) {
    laboratory->recentRotations[2] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    laboratory->recentOrigins[2] = kLiveZeroV3;
    laboratory->recentResiduals[2] = 0.0f;
  }
  const std::array<double, 5>& t = recentFrameTimes;
  const double d01 = t[1] - t[0], d12 = t[2] - t[1], d23 = t[3] - t[2], d34 = t[4] - t[3];
  for (size_t i = 1; i < segments.size(); ++i) {
    const CSegment_Base* segment = segments[i].get();
    if (segment == nullptr) continue;
    const auto& r = segment->recentRotations;
    const float* residual = segment->recentResiduals;
    // Angular velocities of the four intervals, then at frames 1, 2 and 3 between their midpoints.
    LiveV3 interval[4];
    for (int a = 0; a < 4; ++a) {
      const double span = t[static_cast<size_t>(a + 1)] - t[static_cast<size_t>(a)];
      // A missing residual is negative, so the test for zero or more also rejects poses that were
      // not found.
      interval[a] = residual[a] >= 0.0f && residual[a + 1] >= 0.0f && span != 0.0
                        ? ComputeAngularVelocityFromRotations(r[a].data(), r[a + 1].data(), static_cast<float>(2.0 / span))
                        : kLiveMissingV3;
    }
    const LiveV3 w1 = LiveInterpolate(interval[0], interval[1], d01, d12);
    const LiveV3 w2 = LiveInterpolate(interval[1], interval[2], d12, d23);
    const LiveV3 w3 = LiveInterpolate(interval[2], interval[3], d23, d34);
    frameAngVel[i] = w2;
    if (LivePresent(w1) && LivePresent(w2) && LivePresent(w3) && d12 != 0.0 && d23 != 0.0) {
      // Weights the two slopes so that the shorter step counts more: with d12 = 0.01 and d23 =
      // 0.03, e is 0.25 and the slope over d12 gets 0.75. Equal steps reduce to (w3 - w1) / (2 d).
      const float e = static_cast<float>(d12 / (d12 + d23));
      frameAngAcc[i] = LiveAdd(LiveScale(LiveSub(w2, w1), static_cast<float>((1.0f - e) / d12)),
                           LiveScale(LiveSub(w3, w2), static_cast<float>(e / d23)));
    }
    // Centre of gravity, origins and distal ends at frames 1, 2 and 3.
    LiveV3 c[3], o[3], e[3];
    // Entries 0, 1 and 2 of c, o and e hold history indices 1, 2 and 3, so entry 1 is the
    // evaluated frame.
    for (int k = 0; k < 3; ++k) {
      const int h = k + 1;
      c[k] = TransformSegmentPoint(r[h].data(), segment->pointA.data(), segment->recentOrigins[h].data(), residual[h]);
      o[k] = residual[h] >= 0.0f ? segment->recentOrigins[h] : kLiveMissingV3;
      e[k] = TransformSegmentPointUnchecked(r[h].data(), segment->pointB.data(), segment->recentOrigins[h].data(),
                                            residual[h]);
    }
    frameCGPos[i] = c[1];
    if (LivePresent(c[0]) && LivePresent(c[2]) && d12 != 0.0 && d23 != 0.0)
      frameCGVel[i] = LiveScale(LiveSub(c[2], c[0]), static_cast<float>(1.0 / (d12 + d23)));
    // Second difference for uneven steps: the change between the two slopes over half the total
    // time. Positions 0, 1 and 9 at times 0, 1 and 3 give slopes 1 and 4, and 2/3 of their
    // difference is 2, as expected of t squared.
    if (LivePresent(c[0]) && LivePresent(c[1]) && LivePresent(c[2]) && d12 != 0.0 && d23 != 0.0)
      frameCGAcc[i] = LiveScale(LiveSub(LiveScale(LiveSub(c[2], c[1]), static_cast<float>(1.0 / d23)),
                                LiveScale(LiveSub(c[1], c[0]), static_cast<float>(1.0 / d12))),
                            static_cast<float>(2.0 / (d12 + d23)));
    const double d13 = t[3] - t[1];
    frameProxEndPos[i] = o[1];
    if (LivePresent(o[0]) && LivePresent(o[2]) && d13 != 0.0)
      frameProxEndVel[i] = LiveScale(LiveSub(o[2], o[0]), static_cast<float>(1.0 / d13));
    frameDistEndPos[i] = e[1];
    if (LivePresent(e[0]) && LivePresent(e[2]) && d13 != 0.0)
      frameDistEndVel[i] = LiveScale(LiveSub(e[2], e[0]), static_cast<float>(1.0 / d13));
  }
}
