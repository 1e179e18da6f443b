/*
 * Forms the outer interface of the multibody model: parameter setters, queries, rotation
 * conversions, and the assembly and motion drivers. All but the conversions work on the one model
 * of the process, so two runs cannot be interleaved. Setters mark the parameters as changed;
 * queries need a state, and accelerations and reaction loads need derivatives as well. The drivers
 * hand a callback to the root finder or the integrator, and each callback loads its trial values
 * into the model before reading errors or rates. Faults go to the error record, which the drivers
 * check at their end.
 */
#include "simulation/multibody/mb_interface.h"

#include <cmath>
#include <cstring>

#include "simulation/multibody/mb_integrator.h"
#include "simulation/multibody/mb_root_finder.h"
#include "simulation/multibody/mb_vector.h"

namespace kw::multibody {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Body -1 is ground, which queries accept and setters do not.
bool ValidBody(int body) { return body >= -1 && body < kMbBodies; }

// Stores each settable component of a 3-vector; false when none was settable.
bool StoreSettable(const double* v, double* target, int* words) {
  bool stored = false;
  for (int c = 0; c < 3; ++c) {
    // A word of 0 marks a fixed component, which keeps its value while the others are stored.
    if (words[c] == 0) continue;
    target[c] = v[c];
    words[c] = 3;
    stored = true;
  }
  return stored;
}

// Shared by both joint vector setters. The loop joint keeps its vectors apart from the tree
// joints' arrays, hence the two branches.
void SetJointVector(int joint, const double* v, bool outboard, int routine) {
  MbModel& m = MbInstance();
  if (joint < 0 || joint >= kMbJoints) {
    MbRecordError(kMbErrorJoint, routine);
    return;
  }
  bool stored = false;
  if (joint == kMbLoopJoint) {
    stored = outboard ? StoreSettable(v, m.loopBodyToJoint, m.loopBodyToJointState)
                      : StoreSettable(v, m.loopInboardToJoint, m.loopInboardToJointState);
  } else {
    stored = outboard ? StoreSettable(v, m.bodyToJoint[joint], m.bodyToJointState[joint])
                      : StoreSettable(v, m.inboardToJoint[joint], m.inboardToJointState[joint]);
  }
  // Being able to store some components is enough; the fault is recorded only when all three are
  // fixed.
  if (!stored) MbRecordError(kMbErrorFixed, routine);
  m.stage = kMbParametersChanged;
}

// The identity for ground, the body's orientation otherwise.
const double* Orientation(int body) {
  static constexpr double kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  return body < 0 ? kIdentity : MbInstance().bodyOrientation[body];
}

// The children of each body in the tree: the tree joints whose inboard body it is.
constexpr int kChildJoint[kMbBodies] = {1, 2, 3, -1, 5, 6, -1};

}  // namespace

// ------------------------------------------------------------------------------------------
// Setters

void MbSetBodyMass(int body, double mass) {
  MbModel& m = MbInstance();
  if (body < 0 || body >= kMbBodies) {
    MbRecordError(kMbErrorBody, kMbRoutineSetMass);
    return;
  }
  if (m.bodyMassState[body] == 0) {
    MbRecordError(kMbErrorFixed, kMbRoutineSetMass);
  } else {
    m.bodyMass[body] = mass;
    m.bodyMassState[body] = 3;
  }
  // Constants derived by MbInitialize depend on the parameters, so the stage is set back after an
  // attempt, even one on a fixed mass.
  m.stage = kMbParametersChanged;
}

void MbSetBodyInertia(int body, const double* inertia) {
  MbModel& m = MbInstance();
  if (body < 0 || body >= kMbBodies) {
    MbRecordError(kMbErrorBody, kMbRoutineSetInertia);
    return;
  }
  bool stored = false;
  for (int r = 0; r < 3; ++r) {
    for (int c = r; c < 3; ++c) {
      // Only the upper triangle of the input is read and each value is mirrored. For r = 0, c = 1
      // element 1 goes to places 1 and 3, and the input's element 3 is ignored, so the stored
      // matrix stays symmetric.
      const int k = r * 3 + c, mirror = c * 3 + r;
      if (m.bodyInertiaState[body][k] == 0) continue;
      m.bodyInertia[body][k] = m.bodyInertia[body][mirror] = inertia[k];
      m.bodyInertiaState[body][k] = m.bodyInertiaState[body][mirror] = 3;
      stored = true;
    }
  }
  if (!stored) MbRecordError(kMbErrorFixed, kMbRoutineSetInertia);
  m.stage = kMbParametersChanged;
}

void MbSetBodyToJoint(int joint, const double* v) { SetJointVector(joint, v, true, kMbRoutineSetBodyToJoint); }

void MbSetInboardToJoint(int joint, const double* v) {
  SetJointVector(joint, v, false, kMbRoutineSetInboardToJoint);
}

void MbSetPrescribedMotion(int joint, int axis, int switchValue) {
  if (MbCheckJointAxis(joint, axis, kMbRoutinePrescribedMotion) != 0) return;
  MbModel& m = MbInstance();
  // The constraint matrix depends on which speeds are prescribed, so the cached one is dropped.
  m.constraintMatrixReady = false;
  if (axis >= kMbJointAxes[joint]) {
    // The fourth Euler parameter is an axis number, not a speed.
    MbRecordError(kMbErrorAxis, kMbRoutinePrescribedMotion);
    return;
  }
  // A value other than 0 or 1 is recorded as a fault but still takes effect as on: 2 stores 1.0.
  if (switchValue != 0 && switchValue != 1) MbRecordError(kMbErrorSwitchValue, kMbRoutinePrescribedMotion);
  // The loop joint's axes address no speed: nothing of it can be prescribed.
  const int speed = joint == kMbLoopJoint ? -1 : MbSpeedIndex(joint, axis);
  if (speed < 0 || m.prescribedSwitchState[speed] == 0) {
    MbRecordError(kMbErrorFixed, kMbRoutinePrescribedMotion);
    return;
  }
  m.prescribedSwitch[speed] = switchValue != 0 ? 1.0 : 0.0;
  m.prescribedSwitchState[speed] = 3;
}

// Copies the model's six switches per foot to joints 0 and 4. Both driver callbacks run it after
// MbSetState and before they read errors or rates.
void MbApplyFootPrescriptions() {
  MbModel& m = MbInstance();
  for (int i = 0; i < 6; ++i) {
    MbSetPrescribedMotion(0, i, m.rightFootPrescribed[i]);
    MbSetPrescribedMotion(4, i, m.leftFootPrescribed[i]);
  }
}

// ------------------------------------------------------------------------------------------
// Queries

void MbPointPosition(const double* point, int body, double* out) {
  if (!ValidBody(body)) {
    MbRecordError(kMbErrorBody, kMbRoutinePointPosition);
    return;
  }
  if (!MbHasState(kMbRoutinePointPosition)) return;
  if (body < 0) {
    MbCopy3(point, out);
    return;
  }
  const MbModel& m = MbInstance();
  double p[3];
  // The point is rotated into ground axes and then shifted by the body's position. Going through p
  // lets out be the same array as point.
  MbMul3(m.bodyOrientation[body], point, p);
  for (int c = 0; c < 3; ++c) out[c] = p[c] + m.bodyPosition[body][c];
}

void MbBodyOrientation(int body, double* out) {
  if (!ValidBody(body)) {
    MbRecordError(kMbErrorBody, kMbRoutineBodyOrientation);
    return;
  }
  if (!MbHasState(kMbRoutineBodyOrientation)) return;
  std::memcpy(out, Orientation(body), 9 * sizeof(double));
}

void MbTransformVector(const double* v, int from, double* out, int to) {
  if (!ValidBody(from) || !ValidBody(to)) {
    MbRecordError(kMbErrorBody, kMbRoutineTransformVector);
    return;
  }
  if (!MbHasState(kMbRoutineTransformVector)) return;
  // Equal frames return the vector unchanged, without the rounding of a rotation there and back.
  if (from == to) {
    MbCopy3(v, out);
    return;
  }
  double ground[3], result[3];
  // The way leads through ground: the first orientation turns the vector into ground axes, and the
  // transpose of the second turns it into the target body's. The input is fully read before out is
  // written, so both may be one array.
  MbMul3(Orientation(from), v, ground);
  MbMulT3(Orientation(to), ground, result);
  MbCopy3(result, out);
}

void MbBodyAngularAcceleration(int body, double* out) {
  if (!ValidBody(body)) {
    MbRecordError(kMbErrorBody, kMbRoutineAngularAcceleration);
    return;
  }
  if (!MbHasDerivatives(kMbRoutineAngularAcceleration)) return;
  // Ground does not rotate, so its angular acceleration is zero.
  if (body < 0) {
    MbZero3(out);
    return;
  }
  MbCopy3(MbInstance().bodyAngularAcceleration[body], out);
}

void MbJointInfo(int joint, int* info, int* tran) {
  if (joint < 0 || joint >= kMbJoints) {
    MbRecordError(kMbErrorJoint, kMbRoutineJointInfo);
    return;
  }
  static constexpr int kTable[kMbJoints][11] = {
      {6, 0, -1, 0, 6, 0, 6, 0, 27, -1, 0},       {3, 0, 0, 1, 3, 0, 1, 6, -104, -1, 6},
      {3, 0, 1, 2, 3, 0, 2, 9, -104, -1, 7},      {3, 0, 2, 3, 3, 0, 0, 12, -104, -1, -1},
      {6, 0, -1, 4, 6, 0, 6, 15, 28, -1, 9},      {3, 0, 4, 5, 3, 0, 1, 21, -104, -1, 15},
      {3, 0, 5, 6, 3, 0, 2, 24, -104, -1, 16},    {3, 1, 3, 6, 3, 3, 0, 0, -104, 18, -1},
  };
  std::memcpy(info, kTable[joint], sizeof kTable[joint]);
  const int axes = kTable[joint][4];
  const bool sixAxes = kTable[joint][0] == 6;
  // A six-axis joint gives 1, 1, 1, 0, 0, 0 and a three-axis joint 0, 0, 0, -1, -1, -1, where -1
  // marks an axis the joint does not have.
  for (int k = 0; k < 6; ++k) tran[k] = k >= axes ? -1 : (sixAxes && k < 3 ? 1 : 0);
}

// Finds the joint loads by working inward along each chain: the load at a body's joint is what its
// motion needs, less the applied loads, plus what the next body outward passes on. Results are in
// the axes of the joint's outboard body, with moments about the joint point.
void MbReactionLoads(double (*force)[3], double (*torque)[3]) {
  if (!MbHasDerivatives(kMbRoutineReactionLoads)) return;
  const MbModel& m = MbInstance();
  double f[kMbBodies][3], t[kMbBodies][3];
  // Outer bodies first along each chain.
  static constexpr int kOrder[kMbBodies] = {6, 5, 4, 3, 2, 1, 0};
  for (int k : kOrder) {
    const double mass = m.bodyMass[k];
    const double inertia[3] = {m.bodyInertia[k][0], m.bodyInertia[k][4], m.bodyInertia[k][8]};
    const double* r = m.bodyOrientation[k];
    double g[3], w[3];
    // Gravity and angular velocity are turned into body axes, since the accelerations and the
    // inertia used below are in those axes.
    MbMulT3(r, m.gravity, g);
    MbMulT3(r, m.bodyAngularVelocity[k], w);
    double extForce[3], extTorque[3];
    MbCopy3(m.appliedBodyForce[k], extForce);
    MbCopy3(m.appliedBodyTorque[k], extTorque);
    // The loop joint links these two bodies outside the tree, so its loads enter here as external
    // loads on each of them.
    if (k == kMbHat) {
      for (int c = 0; c < 3; ++c) {
        extForce[c] += m.multiplierLoopForceHat[c];
        extTorque[c] += m.multiplierLoopTorqueHat[c] + m.loopTorqueHat[c];
      }
    } else if (k == kMbLth) {
      for (int c = 0; c < 3; ++c) {
        extForce[c] += m.multiplierLoopForceLth[c];
        extTorque[c] += m.multiplierLoopTorqueLth[c] + m.loopTorqueLth[c];
      }
    }
    const double* alpha = m.bodyAngularAcceleration[k];
    const double iw[3] = {inertia[0] * w[0], inertia[1] * w[1], inertia[2] * w[2]};
    double gyro[3];
    MbCross3(w, iw, gyro);
    for (int c = 0; c < 3; ++c) {
      // Mass 2 at rest under gravity of -9.81 along one axis gives +19.62 there: the joint carries
      // the weight.
      f[k][c] = mass * (m.bodyLocalAcceleration[k][c] - g[c]) - extForce[c];
      t[k][c] = inertia[c] * alpha[c] + gyro[c] - extTorque[c];
    }
    // Each body has at most one child, and -1 ends a chain. The child's loads are already final
    // because of the order above.
    const int child = kChildJoint[k];
    if (child >= 0) {
      const int c = kMbJointOutboard[child];
      double rc[9], cf[3], ct[3];
      // This product turns the child's axes into this body's, so that the loads can be added.
      MbMatTMul3(r, m.bodyOrientation[c], rc);
      MbMul3(rc, f[c], cf);
      MbMul3(rc, t[c], ct);
      for (int i = 0; i < 3; ++i) {
        f[k][i] += cf[i];
        t[k][i] += ct[i];
      }
      // The child's force acts at its joint, away from this body's mass centre, and so adds a
      // moment.
      MbAddCross3(m.inboardToJoint[child], cf, t[k]);
    }
    // The moment about the joint point rather than the mass centre.
    double arm[3];
    // With the joint at (0, 1, 0) and a force of (1, 0, 0) the cross product is (0, 0, -1), so the
    // moment about the joint gains 1 in z.
    MbCross3(m.bodyToJoint[k], f[k], arm);
    for (int c = 0; c < 3; ++c) t[k][c] -= arm[c];
  }
  for (int j = 0; j < kMbTreeJoints; ++j) {
    const int k = kMbJointOutboard[j];
    MbCopy3(f[k], force[j]);
    MbCopy3(t[k], torque[j]);
  }
  // The loop joint has no place in the recursion; its loads come from the multipliers and the loop
  // torque.
  MbCopy3(m.multiplierLoopForceLth, force[kMbLoopJoint]);
  MbCopy3(m.loopTorqueLth, torque[kMbLoopJoint]);
}

// ------------------------------------------------------------------------------------------
// Conversions

void MbAnglesToDirCos(double a1, double a2, double a3, double* out) {
  // The matrix is the product of rotations about x, y and z in that order, stored by rows. A lone
  // a3 of 90 degrees gives the rows (0, -1, 0), (1, 0, 0), (0, 0, 1).
  const double c1 = std::cos(a1), s1 = std::sin(a1), c2 = std::cos(a2), s2 = std::sin(a2);
  const double c3 = std::cos(a3), s3 = std::sin(a3);
  out[0] = c2 * c3;
  out[1] = -c2 * s3;
  out[2] = s2;
  out[3] = c1 * s3 + s1 * s2 * c3;
  out[4] = c1 * c3 - s1 * s2 * s3;
  out[5] = -s1 * c2;
  out[6] = s1 * s3 - c1 * s2 * c3;
  out[7] = s1 * c3 + c1 * s2 * s3;
  out[8] = c1 * c2;
}

void MbDirCosToAngles(const double* r, double* a1, double* a2, double* a3) {
  // Near a2 = ±90 degrees the first and third rotations share an axis and only their combination
  // can be found, so a3 is set to 0 and a1 takes it all: 30 and 20 degrees at a2 = 90 come back as
  // 50 and 0. The branch also keeps values rounded past 1 away from asin.
  if (std::fabs(r[2]) - 1.0 >= -1e-15) {
    *a1 = std::atan2(r[7], r[4]);
    *a2 = r[2] > 0.0 ? kPi / 2.0 : -kPi / 2.0;
    *a3 = 0.0;
    return;
  }
  *a1 = std::atan2(-r[5], r[8]);
  *a2 = std::asin(r[2]);
  *a3 = std::atan2(-r[1], r[0]);
}

void MbDirCosToQuaternion(const double* r, double* e1, double* e2, double* e3, double* e4) {
  const double tr = r[0] + r[4] + r[8];
  double e[4];
  // The form is chosen by the largest of the trace and the diagonal, so the leading component is
  // never near zero. The identity has trace 3 and gives (0, 0, 0, 4), normalised to (0, 0, 0, 1).
  // A half turn about x has diagonal 1, -1, -1 and gives (1, 0, 0, 0).
  if (tr >= r[0] && tr >= r[4] && tr >= r[8]) {
    e[0] = r[7] - r[5], e[1] = r[2] - r[6], e[2] = r[3] - r[1], e[3] = 1.0 + tr;
  } else if (r[0] >= r[4] && r[0] >= r[8]) {
    e[0] = 1.0 + r[0] - r[4] - r[8], e[1] = r[3] + r[1], e[2] = r[6] + r[2], e[3] = r[7] - r[5];
  } else if (r[4] >= r[8]) {
    e[0] = r[3] + r[1], e[1] = 1.0 + r[4] - r[0] - r[8], e[2] = r[7] + r[5], e[3] = r[2] - r[6];
  } else {
    e[0] = r[6] + r[2], e[1] = r[7] + r[5], e[2] = 1.0 + r[8] - r[0] - r[4], e[3] = r[3] - r[1];
  }
  const double n = std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2] + e[3] * e[3]);
  if (n > 0.0) {
    for (double& x : e) x /= n;
  } else {
    e[0] = e[1] = e[2] = 0.0, e[3] = 1.0;
  }
  *e1 = e[0], *e2 = e[1], *e3 = e[2], *e4 = e[3];
}

void MbQuaternionToDirCos(double e1, double e2, double e3, double e4, double* out) {
  double n = std::sqrt(e1 * e1 + e2 * e2 + e3 * e3 + e4 * e4);
  // Four zeros are read as the identity rather than divided by zero. Any other length is scaled to
  // 1, so drifted parameters still give a rotation.
  if (n == 0.0) n = 1.0, e4 = 1.0;
  e1 /= n, e2 /= n, e3 /= n, e4 /= n;
  out[0] = 1.0 - 2.0 * (e2 * e2 + e3 * e3);
  out[1] = 2.0 * (e1 * e2 - e3 * e4);
  out[2] = 2.0 * (e1 * e3 + e2 * e4);
  out[3] = 2.0 * (e1 * e2 + e3 * e4);
  out[4] = 1.0 - 2.0 * (e1 * e1 + e3 * e3);
  out[5] = 2.0 * (e2 * e3 - e1 * e4);
  out[6] = 2.0 * (e1 * e3 - e2 * e4);
  out[7] = 2.0 * (e2 * e3 + e1 * e4);
  out[8] = 1.0 - 2.0 * (e1 * e1 + e2 * e2);
}

// ------------------------------------------------------------------------------------------
// Drivers

void MbAssemblyResidual(const double* vars, const double* param, double* resid) {
  double positions[kMbCoordinates];
  // Assembly concerns positions only, so the trial state has zero speeds. The trial stays in the
  // model after the call.
  const double speeds[kMbSpeeds] = {};
  MbAnglesToState(positions, vars);
  MbSetState(param[0], positions, speeds);
  MbApplyFootPrescriptions();
  MbPositionErrors(resid);
}

void MbAssemble(const int* lock, int* err, double time, double tol, int* count, double* state) {
  MbModel& m = MbInstance();
  // Noted beforehand so that only a fault arising in this call is reported through err; one
  // already on record is not reported again.
  const bool clean = m.errorCode == 0;
  // The search runs in place on the 27-value angle form, so the front of state holds angles until
  // the conversion back below.
  MbStateToAngles(state, state);
  const double param[1] = {time};
  int found = 0;
  MbRootFind(MbAssemblyResidual, state, param, kMbConstraints, kMbSpeeds, lock, tol, 1000, m.rootFinder.Work(),
             m.assemblyResidual, count, &found);
  // The finder's last trial need not be its answer, so the residual is evaluated once more to
  // leave the model and assemblyResidual at the returned pose. The call is added to the count.
  MbAssemblyResidual(state, param, m.assemblyResidual);
  ++*count;
  MbAnglesToState(state, state);
  *err = found == 0 ? 0 : (*count >= 1000 ? 2 : 1);
  if (clean && m.errorCode != 0) *err = kMbErrRecorded;
}

namespace {

void MotionDerivatives(void (*derivatives)(double*, double*), double t, const double* state, double* dstate,
                       const double* param, int* status) {
  MbModel& m = MbInstance();
  // The state must come first, because setting it clears the loads; a torque added earlier would
  // be lost.
  MbSetState(t, state, state + kMbCoordinates);
  MbApplyFootPrescriptions();
  MbAddHingeTorque(m.appliedTorqueJoint, m.appliedTorqueAxis, m.appliedTorqueValue);
  derivatives(dstate, dstate + kMbCoordinates);
  *status = 1;
  // The status stays 1 until every velocity and position error is within the constraint tolerance.
  // With 1e-4 an error of 2e-4 refuses the state, and so does one that is not a number, since the
  // test asks for being within the limit. The rates have been written by then in either case.
  double errors[kMbConstraints] = {};
  MbVelocityErrors(errors);
  for (double e : errors)
    if (!(std::fabs(e) <= param[0])) return;
  MbPositionErrors(errors);
  for (double e : errors)
    if (!(std::fabs(e) <= param[0])) return;
  *status = 0;
}

}  // namespace

void MbMotionDerivatives(double t, const double* state, double* dstate, const double* param, int* status) {
  MotionDerivatives(MbDerivatives, t, state, dstate, param, status);
}

// Takes the same path as MbMotionDerivatives with only the solver exchanged, so the two can be
// compared on equal states.
void MbMotionDerivativesThroughConstraintMatrix(double t, const double* state, double* dstate, const double* param,
                                                int* status) {
  MotionDerivatives(MbDerivativesThroughConstraintMatrix, t, state, dstate, param, status);
}

void MbMotionStep(int* err, double dt, double ctol, double tol, double* dstate, double* state, int* first,
                  double* time) {
  MbModel& m = MbInstance();
  const bool clean = m.errorCode == 0;
  const double param[1] = {ctol};
  // The integrator needs the rates at the starting state, and later calls find them in dstate from
  // the call before. The status is not looked at here.
  if (*first != 0) {
    int status = 0;
    MbMotionDerivatives(*time, state, dstate, param, &status);
    m.motionStepSize = dt;
    *first = 0;
  }
  // The step size lives in the model from call to call, so a frame begins with the size the last
  // one ended on. A size that is not positive falls back to the whole interval.
  if (!(m.motionStepSize > 0.0)) m.motionStepSize = dt;
  int which = 0;
  MbIntegrate(MbMotionDerivatives, time, state, dstate, param, dt, &m.motionStepSize, kMbStateSize, tol,
              m.integratorWork, err, &which);
  // A fault newly recorded during the step replaces the integrator's own outcome.
  if (clean && m.errorCode != 0) *err = kMbErrRecorded;
}

}  // namespace kw::multibody
