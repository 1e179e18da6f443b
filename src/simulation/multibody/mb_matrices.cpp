// The mass matrix and its factors, the free accelerations, the constraint errors and the
// constraint matrix A M^-1 A^T of the model's current state.
#include <cstring>

#include "simulation/multibody/mb_interface.h"
#include "simulation/multibody/mb_solvers.h"
#include "simulation/multibody/mb_vector.h"

namespace kw::multibody {

namespace {

constexpr double kMassTolerance = 1e-13;

// The constraint row of the loop-closure component c for speed i.
double LoopRowEntry(const MbModel& m, int c, int i) {
  double term[3];
  if (i < 15) {
    // HAT: v + w x p.
    const double* v = m.partialVelocity[kMbHat][i];
    const double* w = m.partialAngularVelocity[kMbHat][i];
    MbCross3(w, m.loopPoint, term);
    return v[c] + term[c];
  }
  // LTH: -R (v + w x r).
  const double* v = m.partialVelocity[kMbLth][i];
  const double* w = m.partialAngularVelocity[kMbLth][i];
  MbCross3(w, m.loopBodyToJoint, term);
  for (int k = 0; k < 3; ++k) term[k] += v[k];
  const double* r = m.loopRotation + c * 3;
  return -(r[0] * term[0] + r[1] * term[1] + r[2] * term[2]);
}

// The prescribed-motion error of constraint k on speed d: value - target, 0 while a switchable
// speed's switch is off.
double PrescribedError(const MbModel& m, int d, double value, double target) {
  if (MbSwitchableSpeed(d) && m.prescribedSwitch[d] == 0.0) return 0.0;
  return value - target;
}

bool StageIs(int routine, int code, bool allowTwo) {
  const int stage = MbInstance().stage;
  if (stage == kMbDerivativesDone || (allowTwo && stage == kMbStateSet)) return true;
  MbRecordError(code, routine);
  return false;
}

}  // namespace

void MbBuildMassMatrix() {
  MbModel& m = MbInstance();
  if (m.massMatrixReady) return;
  MbPartialVelocities();
  double* mm = m.massMatrix;
  for (int i = 0; i < kMbSpeeds; ++i)
    for (int j = i; j < kMbSpeeds; ++j) mm[i * kMbSpeeds + j] = 0.0;
  for (int b = 0; b < kMbBodies; ++b) {
    const double mass = m.bodyMass[b];
    const double inertia[3] = {m.bodyInertia[b][0], m.bodyInertia[b][4], m.bodyInertia[b][8]};
    for (int i = kMbBodyChainBegin[b]; i < kMbBodySpeedEnd[b]; ++i) {
      const double* vi = m.partialVelocity[b][i];
      const double* wi = m.partialAngularVelocity[b][i];
      const double mv[3] = {mass * vi[0], mass * vi[1], mass * vi[2]};
      const double iw[3] = {inertia[0] * wi[0], inertia[1] * wi[1], inertia[2] * wi[2]};
      double* row = mm + i * kMbSpeeds;
      for (int j = i; j < kMbBodySpeedEnd[b]; ++j)
        row[j] += MbDot3(mv, m.partialVelocity[b][j]) + MbDot3(iw, m.partialAngularVelocity[b][j]);
    }
  }
  for (int i = 0; i < kMbSpeeds; ++i) {
    if (!(mm[i * kMbSpeeds + i] >= kMassTolerance)) {  // below it, or not a number
      MbRecordError(kMbErrorMassMatrix, kMbRoutineEquations);
      break;
    }
  }
  if (m.errorCode == 0) m.massMatrixReady = true;
}

void MbDecomposeMassMatrix() {
  MbModel& m = MbInstance();
  if (m.massMatrixFactored) return;
  MbBuildMassMatrix();
  MbLduDecompose(kMbSpeeds, kMbSpeeds, m.speedOrder, kMassTolerance, m.lduWork, m.lduPivots, m.massMatrix,
                 m.massFactorL, m.massFactorD);
  for (int i = 0; i < kMbSpeeds; ++i) {
    if (!(m.massFactorD[i] > kMassTolerance)) {
      MbRecordError(kMbErrorMassMatrix, kMbRoutineEquations);
      break;
    }
  }
  if (m.errorCode == 0) m.massMatrixFactored = true;
}

void MbLoadFreeForces() {
  MbModel& m = MbInstance();
  std::memcpy(m.rightHandSide, m.freeForces, sizeof m.rightHandSide);
}

void MbFreeAccelerations(double* out) {
  MbModel& m = MbInstance();
  m.stage = kMbStateSet;
  MbDecomposeMassMatrix();
  MbFreeForces();
  MbLoadFreeForces();
  MbLduSolveLower(m.udot, m.massFactorL, m.speedOrder, m.rightHandSide);
  MbLduSolveDiagonal(m.udot, m.massFactorD, m.udot, m.speedOrder);
  MbLduSolveUpper(m.udot, m.massFactorL, m.speedOrder, m.udot);
  std::memcpy(out, m.udot, sizeof m.udot);
}

void MbPositionErrors(double* out) {
  if (!StageIs(kMbRoutinePositionErrors, kMbErrorNeedsState, true)) return;
  const MbModel& m = MbInstance();
  for (int k = 0; k < kMbPrescribed; ++k) {
    const int d = kMbPrescribedSpeed[k];
    out[k] = PrescribedError(m, d, m.q[d], m.prescribedPosition[d]);
  }
  for (int c = 0; c < 3; ++c) out[kMbPrescribed + c] = m.loopPositionError[c];
}

void MbVelocityErrors(double* out) {
  if (!StageIs(kMbRoutineVelocityErrors, kMbErrorNeedsState, true)) return;
  const MbModel& m = MbInstance();
  for (int k = 0; k < kMbPrescribed; ++k) {
    const int d = kMbPrescribedSpeed[k];
    out[k] = PrescribedError(m, d, m.u[d], m.prescribedVelocity[d]);
  }
  for (int c = 0; c < 3; ++c) out[kMbPrescribed + c] = m.loopVelocityError[c];
}

void MbAccelerationErrors(double* out) {
  if (!StageIs(kMbRoutineAccelerationErrors, kMbErrorNeedsDerivatives, false)) return;
  const MbModel& m = MbInstance();
  for (int k = 0; k < kMbPrescribed; ++k) {
    const int d = kMbPrescribedSpeed[k];
    out[k] = PrescribedError(m, d, m.udot[d], m.prescribedAcceleration[d]);
  }
  for (int c = 0; c < 3; ++c) out[kMbPrescribed + c] = m.loopAccelerationError[c];
}

void MbBuildConstraintMatrix() {
  MbModel& m = MbInstance();
  m.stage = kMbStateSet;
  if (m.constraintMatrixReady) return;
  MbPartialVelocities();
  MbDecomposeMassMatrix();
  for (int k = 0; k < kMbConstraints; ++k) {
    double* a = m.constraintRow;
    if (k < kMbPrescribed) {
      std::memset(a, 0, sizeof m.constraintRow);
      const int d = kMbPrescribedSpeed[k];
      a[d] = MbSwitchableSpeed(d) ? m.prescribedSwitch[d] : 1.0;
    } else {
      for (int i = 0; i < kMbSpeeds; ++i) a[i] = LoopRowEntry(m, k - kMbPrescribed, i);
    }
    MbLduSolveLower(m.constraintRowsY[k], m.massFactorL, m.speedOrder, a);
    MbLduSolveDiagonal(m.constraintRowsZ[k], m.massFactorD, m.constraintRowsY[k], m.speedOrder);
  }
  double* kk = m.constraintMatrix;
  for (int i = 0; i < kMbConstraints; ++i) {
    for (int j = i; j < kMbConstraints; ++j) {
      const double s = MbDot(m.constraintRowsY[i], m.constraintRowsZ[j], kMbSpeeds);
      kk[i * kMbConstraints + j] = s;
      kk[j * kMbConstraints + i] = s;
    }
  }
  for (int i = 0; i < kMbConstraints; ++i) m.constraintOrder[i] = i;
  MbQrDecompose(kk, kMbConstraints, kMbConstraints, kMbConstraints, m.constraintOrder, m.constraintOrder,
                m.constraintQraux, m.constraintPivots);
  m.constraintMatrixReady = true;
}

}  // namespace kw::multibody
