// The state routine and the kinematics of the model: a recursive walk outward along the two
// chains (feet to HAT, feet to LTH), in the laboratory frame, with the body-frame forms the
// equations read.
#include <cmath>
#include <cstring>
#include <iterator>

#include "simulation/multibody/mb_interface.h"
#include "simulation/multibody/mb_vector.h"

namespace kw::multibody {

namespace {

// The walks over this list read the position, orientation and velocity of the inboard body, so a
// joint must stand after the joint that places its inboard body, and the foot joints must be done
// first.
constexpr int kGimbalJoints[] = {1, 2, 3, 5, 6};
constexpr int kFootJoints[] = {0, 4};

// The scalar Euler parameter has no speed of its own. It therefore sits behind the 27 coordinates
// that share their index with a speed: q[27] for joint 0 and q[28] for joint 4.
int EulerScalarIndex(int joint) { return joint == 0 ? 27 : 28; }

// Normalises the Euler parameters of a foot joint into the normalised copy (code 14 when the set's
// norm lies outside 0.9 to 1.1).
void NormalizeEulerSet(MbModel& m, int joint) {
  const int first = kMbJointFirstSpeed[joint] + 3;
  const int scalar = EulerScalarIndex(joint);
  const double e[4] = {m.q[first], m.q[first + 1], m.q[first + 2], m.q[scalar]};
  const double norm = std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2] + e[3] * e[3]);
  // The test is written as a negated range so that a NaN norm also records the error. Recording
  // does not stop the work: a set of norm 0.5 gives the error and is still scaled to length 1
  // below.
  if (!(norm >= 0.9 && norm <= 1.1)) MbRecordError(kMbErrorEulerNorm, kMbRoutineSetState);
  if (norm > 0.0 && std::isfinite(norm)) {
    for (int k = 0; k < 3; ++k) m.qNormalized[first + k] = e[k] / norm;
    m.qNormalized[scalar] = e[3] / norm;
  } else {
    // A zero or non-finite norm cannot be divided by, so the set becomes (0, 0, 0, 1), the
    // identity rotation, and the later kinematics get a proper orientation.
    for (int k = 0; k < 3; ++k) m.qNormalized[first + k] = 0.0;
    m.qNormalized[scalar] = 1.0;
  }
}

// Places each foot from its joint coordinates, then carries orientation and position outward joint
// by joint, and last measures how far the loop joint is from closing. It reads qNormalized, so the
// normalisation must come first.
void ComputePositions(MbModel& m) {
  const double* q = m.qNormalized;
  for (int j : kFootJoints) {
    const int first = kMbJointFirstSpeed[j];
    const int b = kMbJointOutboard[j];
    double* r = m.bodyOrientation[b];
    MbQuaternionToDirCos(q[first + 3], q[first + 4], q[first + 5], q[EulerScalarIndex(j)], r);
    double* joint = m.jointPoint[j];
    MbCopy3(m.inboardToJoint[j], joint);
    for (int k = 0; k < 3; ++k)
      for (int c = 0; c < 3; ++c) joint[c] += q[first + k] * m.jointAxis[first + k][c];
    double offset[3];
    MbMul3(r, m.bodyToJoint[j], offset);
    // The joint point is known before the body: the body's position is the joint point minus the
    // arm from body to joint, which had to be turned into the laboratory frame by r.
    for (int c = 0; c < 3; ++c) m.bodyPosition[b][c] = joint[c] - offset[c];
    // The rotational speeds of a foot are components along its own axes, so their laboratory
    // directions are the columns of r. For k = 1 these are r[1], r[4] and r[7].
    for (int k = 0; k < 3; ++k)
      for (int c = 0; c < 3; ++c) m.axisDirection[first + 3 + k][c] = r[c * 3 + k];
  }
  for (int j : kGimbalJoints) {
    const int p = kMbJointInboard[j], b = kMbJointOutboard[j];
    const int first = kMbJointFirstSpeed[j];
    double* joint = m.jointPoint[j];
    double offset[3];
    MbMul3(m.bodyOrientation[p], m.inboardToJoint[j], offset);
    for (int c = 0; c < 3; ++c) joint[c] = m.bodyPosition[p][c] + offset[c];
    double frame[9], turn[9], next[9];
    std::memcpy(frame, m.bodyOrientation[p], sizeof frame);
    for (int k = 0; k < 3; ++k) {
      const int i = first + k;
      // The axis goes to the laboratory frame with the turns of the earlier axes already in frame,
      // but not its own. Its own turn would leave it unchanged, while a later one would not, so
      // this must stay inside the loop.
      MbMul3(frame, m.jointAxis[i], m.axisDirection[i]);
      MbAxisRotation(m.jointAxis[i], q[i], turn);
      MbMatMul3(frame, turn, next);
      std::memcpy(frame, next, sizeof frame);
    }
    std::memcpy(m.bodyOrientation[b], frame, sizeof frame);
    MbMul3(frame, m.bodyToJoint[j], offset);
    for (int c = 0; c < 3; ++c) m.bodyPosition[b][c] = joint[c] - offset[c];
  }
  // The loop joint.
  const double* rh = m.bodyOrientation[kMbHat];
  const double* rl = m.bodyOrientation[kMbLth];
  // R_hat^T R_lth takes components in LTH's frame to HAT's frame. MbLoopTorqueLoads uses it in
  // both directions.
  MbMatTMul3(rh, rl, m.loopRotation);
  MbMul3(rl, m.loopBodyToJoint, m.loopHipArm);
  // The vector from HAT's position to the hip point fixed in LTH, in the laboratory frame. It is
  // turned into HAT's frame next, so that it can be compared with the joint point given there.
  for (int c = 0; c < 3; ++c)
    m.loopHipOffset[c] = m.bodyPosition[kMbLth][c] + m.loopHipArm[c] - m.bodyPosition[kMbHat][c];
  MbMulT3(rh, m.loopHipOffset, m.loopPoint);
  for (int c = 0; c < 3; ++c) m.loopPositionError[c] = m.loopInboardToJoint[c] - m.loopPoint[c];
}

// Needs the positions, axis directions and loop vectors of ComputePositions. Velocities are kept
// in the laboratory frame, and again run outward from the feet.
void ComputeVelocities(MbModel& m) {
  const double* u = m.u;
  for (int j : kFootJoints) {
    const int first = kMbJointFirstSpeed[j];
    const int b = kMbJointOutboard[j];
    MbMul3(m.bodyOrientation[b], u + first + 3, m.bodyAngularVelocity[b]);
    double* v = m.bodyVelocity[b];
    MbZero3(v);
    for (int k = 0; k < 3; ++k)
      for (int c = 0; c < 3; ++c) v[c] += u[first + k] * m.jointAxis[first + k][c];
    double arm[3];
    for (int c = 0; c < 3; ++c) arm[c] = m.bodyPosition[b][c] - m.jointPoint[j][c];
    MbAddCross3(m.bodyAngularVelocity[b], arm, v);
  }
  for (int j : kGimbalJoints) {
    const int p = kMbJointInboard[j], b = kMbJointOutboard[j];
    const int first = kMbJointFirstSpeed[j];
    double w[3];
    MbCopy3(m.bodyAngularVelocity[p], w);
    for (int k = 0; k < 3; ++k) {
      const int i = first + k;
      // Keeps the angular velocity of the frame that carries this axis, before the axis adds its
      // own speed. MbVelocityTerms needs exactly this value to find how fast the axis direction
      // turns.
      MbCopy3(w, m.axisFrameRate[i]);
      for (int c = 0; c < 3; ++c) w[c] += m.axisDirection[i][c] * u[i];
    }
    MbCopy3(w, m.bodyAngularVelocity[b]);
    double inner[3], outer[3];
    for (int c = 0; c < 3; ++c) {
      inner[c] = m.jointPoint[j][c] - m.bodyPosition[p][c];
      outer[c] = m.bodyPosition[b][c] - m.jointPoint[j][c];
    }
    double* v = m.bodyVelocity[b];
    // Rigid-body transfer in two steps: from the inboard body to the joint with the inboard
    // angular velocity, then from the joint to the outboard body with the outboard one.
    MbCopy3(m.bodyVelocity[p], v);
    MbAddCross3(m.bodyAngularVelocity[p], inner, v);
    MbAddCross3(w, outer, v);
  }
  // The loop closure's velocity error: the HAT point at LTH's hip relative to that hip.
  const int h = kMbHat, l = kMbLth;
  const double* lthHip = m.loopHipArm;
  const double* toHip = m.loopHipOffset;
  double rel[3];
  // Because toHip ends at LTH's hip and not at HAT's own joint point, the result turned into HAT's
  // frame is the exact time derivative of loopPositionError, including the part due to HAT's
  // rotation.
  for (int c = 0; c < 3; ++c) rel[c] = m.bodyVelocity[h][c] - m.bodyVelocity[l][c];
  MbAddCross3(m.bodyAngularVelocity[h], toHip, rel);
  double lthSpin[3];
  MbCross3(m.bodyAngularVelocity[l], lthHip, lthSpin);
  for (int c = 0; c < 3; ++c) rel[c] -= lthSpin[c];
  MbMulT3(m.bodyOrientation[h], rel, m.loopVelocityError);
}

void ComputeCoordinateRates(MbModel& m) {
  // Holds for the translations and gimbal angles. The entries of the foot rotations are only
  // placeholders here and are overwritten in the loop below.
  for (int i = 0; i < kMbSpeeds; ++i) m.qdot[i] = m.u[i];
  for (int j : kFootJoints) {
    const int first = kMbJointFirstSpeed[j] + 3;
    const int scalar = EulerScalarIndex(j);
    const double* e = m.qNormalized + first;
    const double e4 = m.qNormalized[scalar];
    const double* w = m.u + first;
    double exw[3];
    MbCross3(e, w, exw);
    // The Euler parameter rates for body-frame angular velocity w: e' = (e4 w + e x w) / 2 and e4'
    // = -(e . w) / 2. They are perpendicular to the set, so by themselves they do not change its
    // norm.
    for (int k = 0; k < 3; ++k) m.qdot[first + k] = 0.5 * (e4 * w[k] + exw[k]);
    m.qdot[scalar] = -0.5 * MbDot3(e, w);
    if (m.velocityStabilization != 0.0) {
      const double n = m.q[first] * m.q[first] + m.q[first + 1] * m.q[first + 1] + m.q[first + 2] * m.q[first + 2] +
                       m.q[scalar] * m.q[scalar];
      if (n > 0.0) {
        // Pulls the raw, unnormalised set back to length 1. The squared norm n then changes at 2 *
        // velocityStabilization * (1 - n): with a factor of 1 and n = 0.8 the gain is 0.25 and n
        // grows at 0.4.
        const double gain = m.velocityStabilization * (1.0 - n) / n;
        for (int k = 0; k < 3; ++k) m.qdot[first + k] += m.q[first + k] * gain;
        m.qdot[scalar] += m.q[scalar] * gain;
      }
    }
  }
}

}  // namespace

// Stores the state and recomputes only what its change touches. A call in the wrong stage records
// an error and leaves the model as it was.
void MbSetState(double t, const double* q, const double* u) {
  MbModel& m = MbInstance();
  if (m.stage < kMbInitialized || m.stage > kMbDerivativesDone) {
    MbRecordError(kMbErrorNotInitialized, kMbRoutineSetState);
    return;
  }
  // The comparison must run before the new state is copied in. A new time counts as a position
  // change, and a position change forces the speed part too, since velocities depend on the
  // geometry.
  bool positions = !m.stateStored || t != m.time;
  for (int i = 0; i < kMbCoordinates && !positions; ++i) positions = q[i] != m.q[i];
  bool speeds = positions;
  for (int i = 0; i < kMbSpeeds && !speeds; ++i) speeds = u[i] != m.u[i];
  m.time = t;
  std::memcpy(m.q, q, sizeof m.q);
  std::memcpy(m.u, u, sizeof m.u);
  m.stateStored = true;
  if (positions) {
    std::memcpy(m.qNormalized, m.q, sizeof m.qNormalized);
    NormalizeEulerSet(m, 0);
    NormalizeEulerSet(m, 4);
    // These results depend on the positions alone, so a call that changes only the speeds keeps
    // them.
    m.partialVelocitiesReady = false;
    m.massMatrixReady = false;
    m.massMatrixFactored = false;
    m.constraintMatrixReady = false;
    ComputePositions(m);
  }
  if (speeds) {
    ComputeVelocities(m);
    ComputeCoordinateRates(m);
    m.velocityTermsReady = false;
  }
  // Loads and prescribed motion are reset on every accepted call, even when the state is
  // unchanged, so they have to be applied again after it.
  std::memset(m.appliedHingeTorque, 0, sizeof m.appliedHingeTorque);
  std::memset(m.loopHingeTorque, 0, sizeof m.loopHingeTorque);
  std::memset(m.appliedBodyForce, 0, sizeof m.appliedBodyForce);
  std::memset(m.appliedBodyTorque, 0, sizeof m.appliedBodyTorque);
  for (int d : kMbPrescribedSpeed) {
    m.prescribedPosition[d] = m.q[d];
    m.prescribedVelocity[d] = m.u[d];
    m.prescribedAcceleration[d] = 0.0;
  }
  // Both results contain the loads just cleared, so they are stale even if neither q nor u has
  // changed.
  m.loopTorquesReady = false;
  m.freeForcesReady = false;
  m.stage = kMbStateSet;
}

// Fills, for each body and each speed of its chain, the velocity and angular velocity that a unit
// value of that speed alone would give the body. It depends on positions only, and entries outside
// a body's chain are not written.
void MbPartialVelocities() {
  MbModel& m = MbInstance();
  if (m.partialVelocitiesReady) return;
  for (int j : kFootJoints) {
    const int first = kMbJointFirstSpeed[j];
    const int b = kMbJointOutboard[j];
    double arm[3];
    for (int c = 0; c < 3; ++c) arm[c] = m.bodyPosition[b][c] - m.jointPoint[j][c];
    for (int k = 0; k < 3; ++k) {
      MbZero3(m.labPartialAngularVelocity[b][first + k]);
      MbCopy3(m.jointAxis[first + k], m.labPartialVelocity[b][first + k]);
      const int i = first + 3 + k;
      MbCopy3(m.axisDirection[i], m.labPartialAngularVelocity[b][i]);
      MbCross3(m.axisDirection[i], arm, m.labPartialVelocity[b][i]);
    }
  }
  for (int j : kGimbalJoints) {
    const int p = kMbJointInboard[j], b = kMbJointOutboard[j];
    const int first = kMbJointFirstSpeed[j];
    double lever[3], arm[3];
    for (int c = 0; c < 3; ++c) {
      lever[c] = m.bodyPosition[b][c] - m.bodyPosition[p][c];
      arm[c] = m.bodyPosition[b][c] - m.jointPoint[j][c];
    }
    // The speeds that move the inboard body move this one rigidly with it: same angular part, and
    // a linear part increased by angular x lever. The inboard body's entries must therefore be
    // complete.
    for (int i = kMbBodyChainBegin[p]; i < kMbBodySpeedEnd[p]; ++i) {
      MbCopy3(m.labPartialAngularVelocity[p][i], m.labPartialAngularVelocity[b][i]);
      double* v = m.labPartialVelocity[b][i];
      MbCopy3(m.labPartialVelocity[p][i], v);
      MbAddCross3(m.labPartialAngularVelocity[p][i], lever, v);
    }
    for (int k = 0; k < 3; ++k) {
      const int i = first + k;
      MbCopy3(m.axisDirection[i], m.labPartialAngularVelocity[b][i]);
      MbCross3(m.axisDirection[i], arm, m.labPartialVelocity[b][i]);
    }
  }
  // Turned into body axes so that MbFreeForces can dot them directly with forces and torques held
  // in those axes.
  for (int b = 0; b < kMbBodies; ++b) {
    const double* r = m.bodyOrientation[b];
    for (int i = kMbBodyChainBegin[b]; i < kMbBodySpeedEnd[b]; ++i) {
      MbMulT3(r, m.labPartialVelocity[b][i], m.partialVelocity[b][i]);
      MbMulT3(r, m.labPartialAngularVelocity[b][i], m.partialAngularVelocity[b][i]);
    }
  }
  m.partialVelocitiesReady = true;
}

// Computes the accelerations the bodies would have if the rates of all speeds were zero, that is,
// the parts made of products of speeds. It uses the velocities and axisFrameRate left by
// MbSetState.
void MbVelocityTerms() {
  MbModel& m = MbInstance();
  if (m.velocityTermsReady) return;
  double angular[kMbBodies][3], linear[kMbBodies][3];
  for (int j : kFootJoints) {
    const int b = kMbJointOutboard[j];
    double arm[3], spin[3];
    for (int c = 0; c < 3; ++c) arm[c] = m.bodyPosition[b][c] - m.jointPoint[j][c];
    // The speeds are the body-frame components of the angular velocity: no velocity product.
    MbZero3(angular[b]);
    // Only the centripetal part w x (w x arm) remains for a foot; its translation axes are fixed
    // in the laboratory and add nothing.
    MbCross3(m.bodyAngularVelocity[b], arm, spin);
    MbCross3(m.bodyAngularVelocity[b], spin, linear[b]);
  }
  for (int j : kGimbalJoints) {
    const int p = kMbJointInboard[j], b = kMbJointOutboard[j];
    const int first = kMbJointFirstSpeed[j];
    double* alpha = angular[b];
    MbCopy3(angular[p], alpha);
    for (int k = 0; k < 3; ++k) {
      const int i = first + k;
      double turn[3];
      // An axis carried by a frame turning at axisFrameRate changes direction at axisFrameRate x
      // axis. Times the speed about it, that is its share of the angular acceleration.
      MbCross3(m.axisFrameRate[i], m.axisDirection[i], turn);
      for (int c = 0; c < 3; ++c) alpha[c] += turn[c] * m.u[i];
    }
    double inner[3], outer[3], spin[3];
    for (int c = 0; c < 3; ++c) {
      inner[c] = m.jointPoint[j][c] - m.bodyPosition[p][c];
      outer[c] = m.bodyPosition[b][c] - m.jointPoint[j][c];
    }
    double* a = linear[b];
    // Acceleration transfer from inboard body to joint to outboard body. Each leg adds alpha x r
    // and w x (w x r), the first with the inboard values and the second with the outboard ones.
    MbCopy3(linear[p], a);
    MbAddCross3(angular[p], inner, a);
    MbCross3(m.bodyAngularVelocity[p], inner, spin);
    MbAddCross3(m.bodyAngularVelocity[p], spin, a);
    MbAddCross3(alpha, outer, a);
    MbCross3(m.bodyAngularVelocity[b], outer, spin);
    MbAddCross3(m.bodyAngularVelocity[b], spin, a);
  }
  for (int b = 0; b < kMbBodies; ++b) {
    MbMulT3(m.bodyOrientation[b], angular[b], m.velocityTermAngular[b]);
    MbMulT3(m.bodyOrientation[b], linear[b], m.velocityTermLinear[b]);
  }
  m.velocityTermsReady = true;
}

// Turns the three hinge torques of the loop joint into one torque on LTH and its opposite on HAT,
// each in the frame of the body it acts on.
void MbLoopTorqueLoads() {
  MbModel& m = MbInstance();
  if (m.loopTorquesReady) return;
  // The three axes in HAT's frame: the first fixed in HAT, the last fixed in LTH, the middle one
  // perpendicular to both (the axes of the joint are mutually perpendicular).
  const double* r = m.loopRotation;
  double first[3], last[3], middle[3];
  MbCopy3(m.loopJointAxis[0], first);
  MbMul3(r, m.loopJointAxis[2], last);
  MbCross3(first, last, middle);
  const double length = std::sqrt(MbDot3(middle, middle));
  double rest[3];
  MbCross3(m.loopJointAxis[0], m.loopJointAxis[2], rest);
  if (length > 1e-12) {
    // The sign makes the middle axis agree with the stored one at zero rotation. With stored axes
    // x, y, z the product x x z is -y, its dot product with y is -1, and the sign turns the result
    // back to +y.
    const double sign = MbDot3(rest, m.loopJointAxis[1]) < 0.0 ? -1.0 : 1.0;
    for (double& c : middle) c *= sign / length;
  } else {
    // When the first and last axes are parallel their product has no direction, so the stored
    // middle axis is used instead of dividing by almost zero.
    MbCopy3(m.loopJointAxis[1], middle);
  }
  double torque[3];
  for (int c = 0; c < 3; ++c)
    torque[c] = m.loopHingeTorque[0] * first[c] + m.loopHingeTorque[1] * middle[c] + m.loopHingeTorque[2] * last[c];
  for (int c = 0; c < 3; ++c) m.loopTorqueHat[c] = -torque[c];
  MbMulT3(r, torque, m.loopTorqueLth);
  m.loopTorquesReady = true;
}

// Builds the generalised force for each speed with the rates of the speeds taken as zero: hinge
// torques, plus weight, applied loads and velocity-dependent inertia loads projected on the
// partial velocities.
void MbFreeForces() {
  MbModel& m = MbInstance();
  if (m.freeForcesReady) return;
  MbLoopTorqueLoads();
  MbVelocityTerms();
  MbPartialVelocities();
  for (int i = 0; i < kMbSpeeds; ++i) m.freeForces[i] = m.appliedHingeTorque[i];
  for (int b = 0; b < kMbBodies; ++b) {
    const double* r = m.bodyOrientation[b];
    const double mass = m.bodyMass[b];
    // Only the diagonal enters, so the body axes are treated as principal axes of inertia.
    const double inertia[3] = {m.bodyInertia[b][0], m.bodyInertia[b][4], m.bodyInertia[b][8]};
    double force[3], torque[3], w[3];
    // The weight is stored in the laboratory frame and must be turned; applied forces and torques
    // are added as they are and so count as body-frame components.
    MbMulT3(r, m.bodyWeight[b], force);
    for (int c = 0; c < 3; ++c) force[c] += m.appliedBodyForce[b][c] - mass * m.velocityTermLinear[b][c];
    MbMulT3(r, m.bodyAngularVelocity[b], w);
    const double iw[3] = {inertia[0] * w[0], inertia[1] * w[1], inertia[2] * w[2]};
    double gyro[3];
    MbCross3(w, iw, gyro);
    for (int c = 0; c < 3; ++c)
      torque[c] = m.appliedBodyTorque[b][c] - inertia[c] * m.velocityTermAngular[b][c] - gyro[c];
    if (b == kMbHat)
      for (int c = 0; c < 3; ++c) torque[c] += m.loopTorqueHat[c];
    if (b == kMbLth)
      for (int c = 0; c < 3; ++c) torque[c] += m.loopTorqueLth[c];
    for (int i = kMbBodyChainBegin[b]; i < kMbBodySpeedEnd[b]; ++i)
      m.freeForces[i] += MbDot3(m.partialVelocity[b][i], force) + MbDot3(m.partialAngularVelocity[b][i], torque);
  }
  m.freeForcesReady = true;
}

void MbInitialize() {
  MbModel& m = MbInstance();
  MbClearError();
  // A parameter the model requires but that has not been set (state word 1), by parameter.
  struct Words {
    const int* words;
    int count;
  };
  // The order of this table is part of the error codes: entry p reports kMbErrorUnsetGravity + p,
  // so gravity gives +0, body mass +1 and inertia +2. One unset word is enough, hence a single
  // error per parameter.
  const Words parameters[] = {
      {m.gravityState, 3},
      {m.bodyMassState, kMbBodies},
      {&m.bodyInertiaState[0][0], kMbBodies * 9},
      {&m.jointAxisState[0][0], kMbSpeeds * 3},
      {&m.bodyToJointState[0][0], kMbTreeJoints * 3},
      {&m.inboardToJointState[0][0], kMbTreeJoints * 3},
      {m.prescribedSwitchState, kMbSpeeds},
      {&m.velocityStabilizationState, 1},
      {&m.positionStabilizationState, 1},
      {&m.loopJointAxisState[0][0], 9},
      {m.loopBodyToJointState, 3},
      {m.loopInboardToJointState, 3},
  };
  for (int p = 0; p < static_cast<int>(std::size(parameters)); ++p) {
    for (int k = 0; k < parameters[p].count; ++k) {
      if (parameters[p].words[k] == 1) {
        MbRecordError(kMbErrorUnsetGravity + p, kMbRoutineInitialize);
        break;
      }
    }
  }
  // Scales an axis to length 1. A squared length below 1e-10, a length under 1e-5, records an
  // error and leaves a zero axis; initialisation goes on.
  auto unit = [](double* axis) {
    const double s = MbDot3(axis, axis);
    if (s < 1e-10) {
      MbZero3(axis);
      MbRecordError(kMbErrorZeroAxis, kMbRoutineInitialize);
      return;
    }
    const double n = std::sqrt(s);
    for (int c = 0; c < 3; ++c) axis[c] /= n;
  };
  for (int i = 0; i < kMbSpeeds; ++i) {
    // The rotations of the two foot joints are carried by Euler parameters and have no axis.
    if ((i >= 3 && i < 6) || (i >= 18 && i < 21)) continue;
    unit(m.jointAxis[i]);
  }
  for (auto& axis : m.loopJointAxis) unit(axis);
  for (int b = 0; b < kMbBodies; ++b)
    for (int c = 0; c < 3; ++c) m.bodyWeight[b][c] = m.bodyMass[b] * m.gravity[c];
  m.partialVelocitiesReady = m.velocityTermsReady = m.massMatrixReady = m.massMatrixFactored = false;
  m.constraintMatrixReady = m.loopTorquesReady = m.freeForcesReady = false;
  // Makes the next MbSetState recompute everything, even for the same time and state, because the
  // parameters may have changed. The stage is set even if errors were recorded above.
  m.stateStored = false;
  m.stage = kMbInitialized;
}

// Replaces the Euler parameters of the two feet by three angles each. Both sets are converted
// before anything is written, so out may be in; out receives 27 values, without the scalars.
void MbStateToAngles(double* out, const double* in) {
  double r[9], a[2][3];
  MbQuaternionToDirCos(in[3], in[4], in[5], in[27], r);
  MbDirCosToAngles(r, &a[0][0], &a[0][1], &a[0][2]);
  MbQuaternionToDirCos(in[18], in[19], in[20], in[28], r);
  MbDirCosToAngles(r, &a[1][0], &a[1][1], &a[1][2]);
  if (out != in) std::memmove(out, in, 27 * sizeof(double));
  for (int k = 0; k < 3; ++k) {
    out[3 + k] = a[0][k];
    out[18 + k] = a[1][k];
  }
}

// The inverse conversion. It writes 29 values, so a buffer converted in place must have room for
// the two scalars at 27 and 28 although only 27 values are read.
void MbAnglesToState(double* out, const double* in) {
  double r[9], e[2][4];
  MbAnglesToDirCos(in[3], in[4], in[5], r);
  MbDirCosToQuaternion(r, &e[0][0], &e[0][1], &e[0][2], &e[0][3]);
  MbAnglesToDirCos(in[18], in[19], in[20], r);
  MbDirCosToQuaternion(r, &e[1][0], &e[1][1], &e[1][2], &e[1][3]);
  if (out != in) std::memmove(out, in, 27 * sizeof(double));
  for (int k = 0; k < 3; ++k) {
    out[3 + k] = e[0][k];
    out[18 + k] = e[1][k];
  }
  out[27] = e[0][3];
  out[28] = e[1][3];
}

}  // namespace kw::multibody
