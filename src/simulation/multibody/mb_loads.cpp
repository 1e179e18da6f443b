// The hinge torques, the constraint loads and the constrained accelerations: the multiplier
// method over the free accelerations of the tree.
#include <cstring>

#include "simulation/multibody/mb_interface.h"
#include "simulation/multibody/mb_solvers.h"
#include "simulation/multibody/mb_vector.h"

namespace kw::multibody {

void MbAddHingeTorque(int joint, int axis, double torque) {
  if (MbCheckJointAxis(joint, axis, kMbRoutineAddHingeTorque) != 0) return;
  MbModel& m = MbInstance();
  // The fourth Euler parameter of a foot joint is an axis number without a torque slot.
  if (axis >= kMbJointAxes[joint]) {
    MbRecordError(kMbErrorAxis, kMbRoutineAddHingeTorque);
    return;
  }
  if (m.stage != kMbStateSet) {
    MbRecordError(kMbErrorNeedsState, kMbRoutineAddHingeTorque);
    return;
  }
  m.freeForcesReady = false;
  const int index = MbSpeedIndex(joint, axis);
  if (joint == kMbLoopJoint) {
    m.loopTorquesReady = false;
    m.loopHingeTorque[index] += torque;
  } else {
    m.appliedHingeTorque[index] += torque;
  }
}

void MbSetMultiplierLoads(const double* multipliers) {
  MbModel& m = MbInstance();
  for (int k = 0; k < kMbPrescribed; ++k) {
    const int d = kMbPrescribedSpeed[k];
    m.multiplierHingeTorque[d] = MbPrescriptionOff(m, d) ? 0.0 : multipliers[k];
  }
  const double* force = multipliers + kMbPrescribed;
  MbCopy3(force, m.multiplierLoopForceHat);
  MbCross3(m.loopPoint, force, m.multiplierLoopTorqueHat);
  double back[3];
  MbMulT3(m.loopRotation, force, back);
  for (int c = 0; c < 3; ++c) m.multiplierLoopForceLth[c] = -back[c];
  MbCross3(m.loopBodyToJoint, m.multiplierLoopForceLth, m.multiplierLoopTorqueLth);
}

void MbMultiplierForces() {
  MbModel& m = MbInstance();
  MbPartialVelocities();
  for (int i = 0; i < kMbSpeeds; ++i) {
    double f = m.multiplierHingeTorque[i];
    if (i < 15) {
      f += MbDot3(m.partialVelocity[kMbHat][i], m.multiplierLoopForceHat) +
           MbDot3(m.partialAngularVelocity[kMbHat][i], m.multiplierLoopTorqueHat);
    } else {
      f += MbDot3(m.partialVelocity[kMbLth][i], m.multiplierLoopForceLth) +
           MbDot3(m.partialAngularVelocity[kMbLth][i], m.multiplierLoopTorqueLth);
    }
    m.rightHandSide[i] = f;
  }
}

void MbAccelerationResults() {
  MbModel& m = MbInstance();
  MbVelocityTerms();
  MbPartialVelocities();
  double alphaLab[kMbBodies][3], accelLab[kMbBodies][3];
  for (int b = 0; b < kMbBodies; ++b) {
    double* alpha = m.bodyAngularAcceleration[b];
    double* a = m.bodyLocalAcceleration[b];
    MbCopy3(m.velocityTermAngular[b], alpha);
    MbCopy3(m.velocityTermLinear[b], a);
    for (int i = kMbBodyChainBegin[b]; i < kMbBodySpeedEnd[b]; ++i) {
      const double rate = m.udot[i];
      for (int c = 0; c < 3; ++c) {
        alpha[c] += m.partialAngularVelocity[b][i][c] * rate;
        a[c] += m.partialVelocity[b][i][c] * rate;
      }
    }
    MbMul3(m.bodyOrientation[b], alpha, alphaLab[b]);
    MbMul3(m.bodyOrientation[b], a, accelLab[b]);
  }
  // The second time derivative of the loop-closure error (HAT frame): the rate of the HAT-frame
  // components of the relative velocity of HAT's point at LTH's hip and that hip.
  const int h = kMbHat, l = kMbLth;
  const double* wh = m.bodyAngularVelocity[h];
  const double* wl = m.bodyAngularVelocity[l];
  const double* lthHip = m.loopHipArm;
  const double* toHip = m.loopHipOffset;
  double hipVelocity[3];
  MbCopy3(m.bodyVelocity[l], hipVelocity);
  MbAddCross3(wl, lthHip, hipVelocity);
  double rate[3], relative[3], spin[3];
  for (int c = 0; c < 3; ++c) {
    rate[c] = accelLab[h][c] - accelLab[l][c];
    relative[c] = hipVelocity[c] - m.bodyVelocity[h][c];
  }
  MbAddCross3(alphaLab[h], toHip, rate);
  MbAddCross3(wh, relative, rate);
  double lthAlpha[3];
  MbCross3(alphaLab[l], lthHip, lthAlpha);
  MbCross3(wl, lthHip, spin);
  double centripetal[3];
  MbCross3(wl, spin, centripetal);
  for (int c = 0; c < 3; ++c) rate[c] -= lthAlpha[c] + centripetal[c];
  double local[3], whLocal[3], turn[3];
  MbMulT3(m.bodyOrientation[h], rate, local);
  MbMulT3(m.bodyOrientation[h], wh, whLocal);
  MbCross3(whLocal, m.loopVelocityError, turn);
  for (int c = 0; c < 3; ++c) m.loopAccelerationError[c] = local[c] - turn[c];
  m.stage = kMbDerivativesDone;
}

namespace {

// The constrained rates: with eliminate, the held speeds are eliminated directly (loop rows that
// depend on them still go through the constraint matrix); without, every multiplier comes from the
// whole constraint matrix's rank-revealing solve, the plain multiplier method.
void Derivatives(double* outQ, double* outU, bool eliminate) {
  MbModel& m = MbInstance();
  if (!MbHasState(kMbRoutineEquations)) return;
  if (m.velocityStabilizationState == 1) MbRecordError(kMbErrorUnsetVelocityStabilization, kMbRoutineEquations);
  if (m.positionStabilizationState == 1) MbRecordError(kMbErrorUnsetPositionStabilization, kMbRoutineEquations);
  double free[kMbSpeeds];
  MbFreeAccelerations(free);
  MbAccelerationResults();
  double b[kMbConstraints] = {}, velocity[kMbConstraints] = {}, position[kMbConstraints] = {};
  MbAccelerationErrors(b);
  if (m.velocityStabilization != 0.0) MbVelocityErrors(velocity);
  if (m.positionStabilization != 0.0) MbPositionErrors(position);
  for (int k = 0; k < kMbConstraints; ++k) {
    b[k] = -b[k];
    if (m.velocityStabilization != 0.0) b[k] -= m.velocityStabilization * velocity[k];
    if (m.positionStabilization != 0.0) b[k] -= m.positionStabilization * position[k];
  }
  // The held speeds are eliminated directly; loop rows dependent on them go through the
  // rank-revealing solve of the whole constraint matrix.
  double x[kMbSpeeds];
  const bool eliminated = eliminate && MbSolveHeldSpeeds(b, x, m.multipliers);
  if (!eliminated) {
    MbBuildConstraintMatrix();
    double w[kMbConstraints];
    int perm[kMbConstraints];
    MbQrSolve(kMbConstraints, kMbConstraints, kMbConstraints, m.constraintOrder, m.constraintOrder, 1e-13, w, perm,
              m.constraintMatrix, m.constraintQraux, m.constraintPivots, b, m.multipliers, nullptr);
  }
  m.stage = kMbStateSet;
  MbDecomposeMassMatrix();
  MbFreeForces();
  MbSetMultiplierLoads(m.multipliers);
  MbMultiplierForces();
  if (!eliminated) MbMassSolve(x, m.rightHandSide);
  for (int i = 0; i < kMbSpeeds; ++i) m.udot[i] = free[i] + x[i];
  MbAccelerationResults();
  std::memcpy(outQ, m.qdot, sizeof m.qdot);
  std::memcpy(outU, m.udot, sizeof m.udot);
}

}  // namespace

void MbDerivatives(double* outQ, double* outU) {
  Derivatives(outQ, outU, true);
}

void MbDerivativesThroughConstraintMatrix(double* outQ, double* outU) {
  Derivatives(outQ, outU, false);
}

}  // namespace kw::multibody
