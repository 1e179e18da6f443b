// Segment and joint kinetics by inverse dynamics: for every segment the force and the moment on
// its proximal end ("ProxEndForce", "ProxEndTorque") from the Newton-Euler balance of the segment
// and every segment distal to it, with gravity and the external forces assigned to them.
#pragma once

#include "models/core/kinetics_model.h"

class ZIdCapDataFile;

namespace kw::models {

// Reads the members' "CGAcc", "AngAcc", "AngVel" and "CGPos" signals, the segment's "ProxEndPos",
// the pose rotations and the assigned forces; writes both signals for every segment from index 1
// and every frame. A frame where an input is missing, and a segment without a kinetic chain, hold
// -999999.
void ComputeKinetics(const KineticsModel& model, ZIdCapDataFile& file);

}  // namespace kw::models
