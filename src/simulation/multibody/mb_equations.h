// The equations of the multibody model, over the process-wide MbModel: the state routine and its
// kinematics (partial velocities, velocity-product terms, free forces, the loop joint's torques),
// the initialisation and the two coordinate forms; the mass matrix, free accelerations,
// constraint errors and constraint matrix; the hinge torques, constraint loads and constrained
// accelerations. Each result is cached behind its computed-flag until the state routine clears
// it. Faults go to the error record; nothing allocates or throws.
#pragma once

namespace kw::multibody {

// --- The state and its kinematics ---
// Checks the parameters' state words (codes 25-36, routine 7), clears the error record first,
// brings every joint axis to unit length (code 1 for a zero axis), computes the derived constants
// and sets stage 1.
void MbInitialize();
// Stores time, the 29 coordinates and the 27 speeds (needs stage 1-3, else code 22, routine 8)
// and evaluates the state-dependent quantities; clears the loads, resets the prescribed motion to
// the current state and sets stage 2.
void MbSetState(double t, const double* q, const double* u);
void MbPartialVelocities();
void MbVelocityTerms();
void MbLoopTorqueLoads();
void MbFreeForces();
// 29 positions <-> the 27-value angle form (X-Y-Z angles in place of the Euler parameters of the
// two foot joints); in and out may be one array.
void MbStateToAngles(double* out, const double* in);
void MbAnglesToState(double* out, const double* in);

// --- Mass matrix, free accelerations and constraint matrix ---
void MbBuildMassMatrix();
void MbDecomposeMassMatrix();
void MbLoadFreeForces();
// Solves with the mass-matrix factors (lower, diagonal and upper steps, chain by chain); x may be b.
void MbMassSolve(double* x, const double* b);
// The lower step alone.
void MbMassSolveLower(double* x, const double* b);
void MbFreeAccelerations(double* out);
void MbPositionErrors(double* out);
void MbVelocityErrors(double* out);
void MbAccelerationErrors(double* out);
void MbBuildConstraintMatrix();
// The constrained rate changes delta (27) for the constraint right-hand sides b (21), with the
// held speeds eliminated: each takes its rate change from its row of b, the free speeds follow
// from their block of the mass matrix and the loop's three multipliers. Also writes the 21
// multipliers (0 for a switch that is off). Returns false when the mass matrix has no sound
// factor or the free block or the loop's reduced system is (nearly) singular; delta and the
// multipliers are then not meaningful.
bool MbSolveHeldSpeeds(const double* b, double* delta, double* multipliers);

// --- Hinge torques, constraint loads and constrained accelerations ---
void MbAddHingeTorque(int joint, int axis, double torque);
void MbSetMultiplierLoads(const double* multipliers);
void MbMultiplierForces();
void MbAccelerationResults();
// The coordinate rates into outQ (29) and the constrained speed rates into outU (27).
void MbDerivatives(double* outQ, double* outU);
// The same rates by the plain multiplier method: every multiplier from the whole constraint matrix
// A M^-1 A^T and its rank-revealing QR solve (MbDerivatives takes that way only where it must): the
// reference the derivative's benchmark compares it with.
void MbDerivativesThroughConstraintMatrix(double* outQ, double* outU);

}  // namespace kw::multibody
