// One analog sample of a force platform turned into force, centre of pressure and free
// moment in laboratory coordinates.
#pragma once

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
