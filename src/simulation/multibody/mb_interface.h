// The public face of the multibody module, as the induced-acceleration analysis uses it: the
// parameter setters, the geometric and kinetic queries, the joint description, the orientation
// conversions, the reaction loads, and the two drivers (the assembly of a pose that satisfies the
// constraints, and the motion step over one output interval) with their callbacks.
//
// Bodies are -1 (ground, "LAB") and 0-6, joints 0-7 (7 the loop joint at the left hip); the
// integration state is the 29 coordinates followed by the 27 speeds. 3-vectors are three values,
// 3 x 3 matrices nine values in row-major order. A routine that finds a fault records it (the
// first error stays until MbInitialize or MbClearError) and leaves its output untouched.
//
// The calling order: set masses, inertias and joint vectors; write the analysis slots of the
// model (foot prescriptions, applied torque), gravity and stage 0; MbInitialize; write the initial
// positions; MbAssemble at time 0; then one MbMotionStep per output frame (first = 1 on the first
// frame only) followed by the queries.
#pragma once

#include "simulation/multibody/mb_equations.h"
#include "simulation/multibody/mb_model.h"

namespace kw::multibody {

// The drivers' err when the error record gained an entry during the call: their values are not
// results then.
inline constexpr int kMbErrRecorded = 4;

// --- Setters (stage := 0, but for the prescribed-motion switch) ---
void MbSetBodyMass(int body, double mass);
// Only the settable upper-triangle entries are stored (and mirrored).
void MbSetBodyInertia(int body, const double* inertia);
void MbSetBodyToJoint(int joint, const double* v);
void MbSetInboardToJoint(int joint, const double* v);
// Turns the prescribed motion of a joint axis on (switch non-zero) or off; clears the constraint
// matrix. Keeps the stage.
void MbSetPrescribedMotion(int joint, int axis, int switchValue);
// Applies the two foot-prescription slots of the model.
void MbApplyFootPrescriptions();

// --- Queries ---
// Ground position of a point given in body b's frame (a copy for b = -1). Stage 2 or 3.
void MbPointPosition(const double* point, int body, double* out);
// The body's orientation (body to ground; the identity for -1). Stage 2 or 3.
void MbBodyOrientation(int body, double* out);
// v re-expressed from body from's frame in body to's frame. Stage 2 or 3.
void MbTransformVector(const double* v, int from, double* out, int to);
// The body's angular acceleration in its own frame (zeros for -1). Stage 3.
void MbBodyAngularAcceleration(int body, double* out);
// info: kind, loop, inboard, outboard, axes, loop constraints, prescribable axes, first index,
// fourth Euler parameter, first loop constraint, first prescribed constraint; tran[k]: 1 for a
// translational axis, 0 for a rotational one, -1 beyond the axis count.
void MbJointInfo(int joint, int* info, int* tran);
// The load each joint transmits to its outboard body: the force at the joint point and the moment
// about it, in the outboard body's frame; for the loop joint the closure force on LTH and the
// LTH torque of its hinge torques. Stage 3.
void MbReactionLoads(double (*force)[3], double (*torque)[3]);

// --- Conversions (angles in radians) ---
// R = Rx(a1) Ry(a2) Rz(a3).
void MbAnglesToDirCos(double a1, double a2, double a3, double* out);
void MbDirCosToAngles(const double* r, double* a1, double* a2, double* a3);
// Unit Euler parameters, vector part first, scalar last.
void MbDirCosToQuaternion(const double* r, double* e1, double* e2, double* e3, double* e4);
void MbQuaternionToDirCos(double e1, double e2, double e3, double e4, double* out);

// --- Drivers ---
// Moves the positions of state so that the 21 position errors vanish (lock[i] keeps angle-form
// variable i). err 0 success, 1 failure, 2 failure after 1000 or more residual evaluations,
// 4 an error recorded; count = residual evaluations used.
void MbAssemble(const int* lock, int* err, double time, double tol, int* count, double* state);
void MbAssemblyResidual(const double* vars, const double* param, double* resid);
// Integrates state from *time across dt. err 0 normal, 1 a step was accepted at the minimum step
// size above tol, 2 lock-up, 3 a constraint error above ctol that no smaller step avoids,
// 4 an error recorded.
void MbMotionStep(int* err, double dt, double ctol, double tol, double* dstate, double* state, int* first,
                  double* time);
void MbMotionDerivatives(double t, const double* state, double* dstate, const double* param, int* status);
// MbMotionDerivatives by the plain multiplier method (MbDerivativesThroughConstraintMatrix).
void MbMotionDerivativesThroughConstraintMatrix(double t, const double* state, double* dstate, const double* param,
                                                int* status);

}  // namespace kw::multibody
