// One analog sample of a force platform turned into force, centre of pressure and free
// moment in laboratory coordinates.
#pragma once

#include <cstddef>

#include "force/force_items.h"

// raw: the platform's 12 channel values in channel-list order (unused entries hold 0).
// lengthFactor: metres per length unit of the length channels (types 1 and 2).
// A type that computes nothing leaves the three outputs as the caller set them.
// plateVerticalForce, when given, receives the vertical force in plate coordinates before the
// threshold (negative under load, the plate's z axis pointing into the plate); it is left as the
// caller set it where nothing is computed (a missing channel, type 666, a type not known).
void ComputeForcePlatformFrame(const CForceItem& platform, const float raw[12], float lengthFactor,
                               float threshold, float force[3], float cop[3], float freeMoment[3],
                               float* plateVerticalForce = nullptr);

// A platform's channels over a run of samples: channel c's sample i is data[c][i] where i < length[c],
// 0 after; entries from `used` on read as 0.
struct PlatformChannels {
  const float* data[12] = {};
  size_t length[12] = {};
  int used = 0;
};
// Where a run's force, centre of pressure and free moment go: sample i's three components at
// rows[t] + i * stride[t]; a null row is not written.
struct PlatformTargets {
  float* rows[3] = {};
  size_t stride[3] = {};
};
// ComputeForcePlatformFrame over samples 0 .. count - 1. The outputs of a sample that computes nothing
// are 0; pushedIn and pushedOut take the largest vertical loads each way (plate coordinates), a
// sample that computes nothing counting as 0.
void ComputeForcePlatformFrames(const CForceItem& platform, const PlatformChannels& channels, size_t count,
                                float lengthFactor, float threshold, const PlatformTargets& targets,
                                float& pushedIn, float& pushedOut);
