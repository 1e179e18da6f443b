// The rigid-body fits' vector paths (rigid_body_lanes.cpp), for FitRigidBodies.
#pragma once

#include <cstddef>

struct RigidBodyFit;

namespace kw::numerics {

// FitRigidBodies on the widest vector path the active level allows, every result bit for bit as
// FitRigidBody gives it; false (nothing done) on the portable level.
bool FitRigidBodiesInLanes(RigidBodyFit* fits, size_t count);

}  // namespace kw::numerics
