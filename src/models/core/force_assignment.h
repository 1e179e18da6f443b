// The assignment of a motion file's force platforms, force-structure surfaces and custom force
// items to the link model's segments, and the per-segment force signals (FORCE_n, COP_n,
// FREEMOMENT_n) built from the assignments.
#pragma once

#include "models/core/kinetics_model.h"

class ZIdCapDataFile;

namespace kw::models {

// Rebuilds the file's assignment list: entries the user made or edited are kept (their segment
// indices translated by name when the model changed), custom items handed to the automatic
// assignment are detected like platforms, and every contact of a platform or surface goes to the
// segment whose centre of gravity stays closest to the centre of pressure (mean absolute distance
// per axis, below the model's segment-to-COP distance). The caller computes the platforms' signals
// first.
void AssignForcePlates(const KineticsModel& model, ZIdCapDataFile& file);

// Writes the forces, centres of pressure and free moments that act on each segment as the
// segment's FORCE_n, COP_n and FREEMOMENT_n signals (analog rate, -999999 where none acts).
void ComputeAssignedForces(const KineticsModel& model, ZIdCapDataFile& file);

}  // namespace kw::models
