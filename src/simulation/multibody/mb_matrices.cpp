// The mass matrix and its factors, the free accelerations, the constraint errors and the
// constraint matrix A M^-1 A^T of the model's current state.
#include <algorithm>
#include <cstring>

#include "simulation/multibody/mb_interface.h"
#include "simulation/multibody/mb_solvers.h"
#include "simulation/multibody/mb_vector.h"

namespace kw::multibody {

namespace {

constexpr double kMassTolerance = 1e-13;
// A pivot of the loop's reduced system below this share of its largest diagonal entry marks the
// loop rows as (nearly) dependent on the held speeds' rows.
constexpr double kLoopPivotTolerance = 1e-8;

// The three loop-closure rows: for each speed, the HAT-frame coefficients of the closure's
// velocity error, (v + w x p) of HAT for the right chain's speeds, -R (v + w x r) of LTH for the left's.
void LoopRows(const MbModel& m, double (*rows)[kMbSpeeds]) {
  for (int i = 0; i < kMbSpeeds; ++i) {
    double term[3];
    if (i < 15) {
      MbCross3(m.partialAngularVelocity[kMbHat][i], m.loopPoint, term);
      for (int c = 0; c < 3; ++c) rows[c][i] = m.partialVelocity[kMbHat][i][c] + term[c];
    } else {
      double sum[3];
      MbCross3(m.partialAngularVelocity[kMbLth][i], m.loopBodyToJoint, sum);
      for (int c = 0; c < 3; ++c) sum[c] += m.partialVelocity[kMbLth][i][c];
      MbMul3(m.loopRotation, sum, term);
      for (int c = 0; c < 3; ++c) rows[c][i] = -term[c];
    }
  }
}

// One level of the constraint errors: the prescribed speeds' errors (value - target, 0 while the
// prescription is off), then the loop's three.
void ConstraintErrors(const MbModel& m, const double* value, const double* target, const double* loop, double* out) {
  for (int k = 0; k < kMbPrescribed; ++k) {
    const int d = kMbPrescribedSpeed[k];
    out[k] = MbPrescriptionOff(m, d) ? 0.0 : value[d] - target[d];
  }
  for (int c = 0; c < 3; ++c) out[kMbPrescribed + c] = loop[c];
}

// The mass matrix is block diagonal (the chains meet only through the loop constraint), and so are
// its factors: each chain's block is decomposed and solved on its own.
constexpr int kChainBegin[2] = {0, 15};
constexpr int kChainSize[2] = {15, 12};

// Row i of the mass matrix (stored as its upper triangle) times x, over i's chain, in four
// partial sums: two down column i, two along row i.
double MassRowTimes(const double* mm, int i, const double* x) {
  const int chain = i < kChainSize[0] ? 0 : 1;
  const int begin = kChainBegin[chain], end = begin + kChainSize[chain];
  double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
  int j = begin;
  for (; j + 2 <= i; j += 2) {
    s0 += mm[j * kMbSpeeds + i] * x[j];
    s1 += mm[(j + 1) * kMbSpeeds + i] * x[j + 1];
  }
  if (j < i) s0 += mm[j * kMbSpeeds + i] * x[j];
  const double* row = mm + i * kMbSpeeds;
  for (j = i; j + 2 <= end; j += 2) {
    s2 += row[j] * x[j];
    s3 += row[j + 1] * x[j + 1];
  }
  if (j < end) s2 += row[j] * x[j];
  return (s0 + s1) + (s2 + s3);
}
// The constraints side by side, padded to a whole number of vectors.
constexpr int kConstraintLanes = (kMbConstraints + 3) / 4 * 4;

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
    const int begin = kMbBodyChainBegin[b], end = kMbBodySpeedEnd[b];
    // The body's partial velocities component by component, so that a row runs along contiguous speeds.
    double v[3][kMbSpeeds], w[3][kMbSpeeds];
    for (int j = begin; j < end; ++j)
      for (int c = 0; c < 3; ++c) {
        v[c][j] = m.partialVelocity[b][j][c];
        w[c][j] = m.partialAngularVelocity[b][j][c];
      }
    for (int i = begin; i < end; ++i) {
      const double mv[3] = {mass * v[0][i], mass * v[1][i], mass * v[2][i]};
      const double iw[3] = {inertia[0] * w[0][i], inertia[1] * w[1][i], inertia[2] * w[2][i]};
      double* row = mm + i * kMbSpeeds;
      for (int j = i; j < end; ++j)
        row[j] += (mv[0] * v[0][j] + mv[1] * v[1][j] + mv[2] * v[2][j]) +
                  (iw[0] * w[0][j] + iw[1] * w[1][j] + iw[2] * w[2][j]);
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
  for (int c = 0; c < 2; ++c) {
    const int at = kChainBegin[c] * kMbSpeeds + kChainBegin[c];
    MbLduDecompose(kMbSpeeds, kChainSize[c], m.speedOrder, kMassTolerance, m.lduWork, m.lduPivots, m.massMatrix + at,
                   m.massFactorL + at, m.massFactorD + kChainBegin[c]);
  }
  for (int i = 0; i < kMbSpeeds; ++i) {
    if (!(m.massFactorD[i] > kMassTolerance)) {
      MbRecordError(kMbErrorMassMatrix, kMbRoutineEquations);
      break;
    }
  }
  if (m.errorCode == 0) m.massMatrixFactored = true;
}

void MbMassSolveLower(double* x, const double* b) {
  const MbModel& m = MbInstance();
  for (int c = 0; c < 2; ++c) {
    const int k = kChainBegin[c];
    MbLduSolveLower(x + k, m.massFactorL + k * kMbSpeeds + k, m.speedOrder, b + k, kChainSize[c], kMbSpeeds);
  }
}

void MbMassSolve(double* x, const double* b) {
  const MbModel& m = MbInstance();
  MbMassSolveLower(x, b);
  MbLduSolveDiagonal(x, m.massFactorD, x, m.speedOrder);
  for (int c = 0; c < 2; ++c) {
    const int k = kChainBegin[c];
    MbLduSolveUpper(x + k, m.massFactorL + k * kMbSpeeds + k, m.speedOrder, x + k, kChainSize[c], kMbSpeeds);
  }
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
  MbMassSolve(m.udot, m.rightHandSide);
  std::memcpy(out, m.udot, sizeof m.udot);
}

void MbPositionErrors(double* out) {
  if (!MbHasState(kMbRoutinePositionErrors)) return;
  const MbModel& m = MbInstance();
  ConstraintErrors(m, m.q, m.prescribedPosition, m.loopPositionError, out);
}

void MbVelocityErrors(double* out) {
  if (!MbHasState(kMbRoutineVelocityErrors)) return;
  const MbModel& m = MbInstance();
  ConstraintErrors(m, m.u, m.prescribedVelocity, m.loopVelocityError, out);
}

void MbAccelerationErrors(double* out) {
  if (!MbHasDerivatives(kMbRoutineAccelerationErrors)) return;
  const MbModel& m = MbInstance();
  ConstraintErrors(m, m.udot, m.prescribedAcceleration, m.loopAccelerationError, out);
}

void MbBuildConstraintMatrix() {
  MbModel& m = MbInstance();
  m.stage = kMbStateSet;
  if (m.constraintMatrixReady) return;
  MbPartialVelocities();
  MbDecomposeMassMatrix();
  // The rows of A as columns of one block (speed by row), solved against L for all of them at once.
  double block[kMbSpeeds][kConstraintLanes] = {};
  double loop[3][kMbSpeeds];
  LoopRows(m, loop);
  for (int k = 0; k < kMbPrescribed; ++k) {
    const int d = kMbPrescribedSpeed[k];
    block[d][k] = MbPrescriptionOff(m, d) ? 0.0 : 1.0;
  }
  for (int c = 0; c < 3; ++c)
    for (int i = 0; i < kMbSpeeds; ++i) block[i][kMbPrescribed + c] = loop[c][i];
  for (int c = 0; c < 2; ++c) {
    const int begin = kChainBegin[c], end = begin + kChainSize[c];
    for (int i = begin + 1; i < end; ++i) {
      const double* row = m.massFactorL + i * kMbSpeeds;
      double* y = block[i];
      for (int j = begin; j < i; ++j) {
        const double l = row[j];
        const double* x = block[j];
        for (int k = 0; k < kConstraintLanes; ++k) y[k] -= l * x[k];
      }
    }
  }
  // The rows are sparse (a prescribed row reaches one chain from its speed on): the products
  // need only the span of their non-zero entries.
  int rowBegin[kMbConstraints], rowEnd[kMbConstraints];
  for (int k = 0; k < kMbConstraints; ++k) {
    double* y = m.constraintRowsY[k];
    double* z = m.constraintRowsZ[k];
    for (int i = 0; i < kMbSpeeds; ++i) {
      y[i] = block[i][k];
      z[i] = y[i] * m.massFactorD[i];
    }
    int first = 0, end = kMbSpeeds;
    while (first < end && y[first] == 0.0) ++first;
    while (end > first && y[end - 1] == 0.0) --end;
    rowBegin[k] = first;
    rowEnd[k] = end;
  }
  double* kk = m.constraintMatrix;
  for (int i = 0; i < kMbConstraints; ++i) {
    for (int j = i; j < kMbConstraints; ++j) {
      const int from = std::max(rowBegin[i], rowBegin[j]), to = std::min(rowEnd[i], rowEnd[j]);
      const double s = to > from ? MbDot(m.constraintRowsY[i] + from, m.constraintRowsZ[j] + from, to - from) : 0.0;
      kk[i * kMbConstraints + j] = s;
      kk[j * kMbConstraints + i] = s;
    }
  }
  for (int i = 0; i < kMbConstraints; ++i) m.constraintOrder[i] = i;
  MbQrDecompose(kk, kMbConstraints, kMbConstraints, kMbConstraints, m.constraintOrder, m.constraintOrder,
                m.constraintQraux, m.constraintPivots);
  m.constraintMatrixReady = true;
}

bool MbSolveHeldSpeeds(const double* b, double* delta, double* multipliers) {
  MbModel& m = MbInstance();
  MbDecomposeMassMatrix();
  // A mass matrix without a sound factor (error 47) keeps the solve through its factors.
  for (int i = 0; i < kMbSpeeds; ++i)
    if (!(m.massFactorD[i] > kMassTolerance)) return false;
  const double* mm = m.massMatrix;
  // The held speeds take their rates from their rows of b; the others are the free speeds.
  int constraintOf[kMbSpeeds], freeSpeed[kMbSpeeds], heldSpeed[kMbPrescribed];
  int nFree = 0, nHeld = 0;
  for (int i = 0; i < kMbSpeeds; ++i) constraintOf[i] = -1;
  for (int k = 0; k < kMbPrescribed; ++k) {
    const int d = kMbPrescribedSpeed[k];
    if (!MbPrescriptionOff(m, d)) constraintOf[d] = k;
  }
  for (int i = 0; i < kMbSpeeds; ++i) {
    delta[i] = 0.0;
    if (constraintOf[i] < 0) {
      freeSpeed[nFree++] = i;
    } else {
      heldSpeed[nHeld++] = i;
      delta[i] = b[constraintOf[i]];
    }
  }
  double loop[3][kMbSpeeds];
  LoopRows(m, loop);
  // The free speeds' block of the mass matrix, factored; four right-hand sides against it: the
  // loads of the held speeds' rates, and the three loop rows.
  double block[kMbSpeeds * kMbSpeeds], factor[kMbSpeeds * kMbSpeeds], work[kMbSpeeds * kMbSpeeds];
  double pivots[kMbSpeeds], inverse[kMbSpeeds], rhs[4][kMbSpeeds];
  for (int a = 0; a < nFree; ++a) {
    const int i = freeSpeed[a];
    for (int c = a; c < nFree; ++c) block[a * nFree + c] = mm[i * kMbSpeeds + freeSpeed[c]];  // upper triangle
    rhs[0][a] = -MassRowTimes(mm, i, delta);  // delta is 0 at the free speeds yet
    for (int c = 0; c < 3; ++c) rhs[1 + c][a] = loop[c][i];
  }
  MbLduDecompose(nFree, nFree, m.speedOrder, kMassTolerance, work, pivots, block, factor, inverse);
  for (int a = 0; a < nFree; ++a)
    if (!(inverse[a] > 0.0)) return false;
  double solved[4][kMbSpeeds];
  for (int r = 0; r < 4; ++r) {
    MbLduSolveLower(solved[r], factor, m.speedOrder, rhs[r], nFree, nFree);
    MbLduSolveDiagonal(solved[r], inverse, solved[r], m.speedOrder, nFree);
    MbLduSolveUpper(solved[r], factor, m.speedOrder, solved[r], nFree, nFree);
  }
  // The loop's three multipliers from the 3 x 3 system left (the loop rows' inverse mass with the
  // held speeds fixed): S f = b_loop - A_loop delta.
  double s[9], target[3];
  for (int c = 0; c < 3; ++c) {
    double t = b[kMbPrescribed + c];
    for (int h = 0; h < nHeld; ++h) t -= loop[c][heldSpeed[h]] * delta[heldSpeed[h]];
    for (int a = 0; a < nFree; ++a) t -= loop[c][freeSpeed[a]] * solved[0][a];
    target[c] = t;
    for (int e = c; e < 3; ++e) {
      double sum = 0.0;
      for (int a = 0; a < nFree; ++a) sum += loop[c][freeSpeed[a]] * solved[1 + e][a];
      s[c * 3 + e] = sum;
    }
  }
  // Loop rows that are (nearly) dependent on the held speeds' rows: left to the rank-revealing solve.
  const double scale = std::max({s[0], s[4], s[8]});
  double sFactor[9], sWork[9], sPivots[3], sInverse[3], force[3];
  MbLduDecompose(3, 3, m.speedOrder, kLoopPivotTolerance * scale, sWork, sPivots, s, sFactor, sInverse);
  if (!(scale > 0.0) || !(sInverse[0] > 0.0 && sInverse[1] > 0.0 && sInverse[2] > 0.0)) return false;
  MbLduSolveLower(force, sFactor, m.speedOrder, target, 3, 3);
  MbLduSolveDiagonal(force, sInverse, force, m.speedOrder, 3);
  MbLduSolveUpper(force, sFactor, m.speedOrder, force, 3, 3);
  for (int a = 0; a < nFree; ++a)
    delta[freeSpeed[a]] = solved[0][a] + force[0] * solved[1][a] + force[1] * solved[2][a] + force[2] * solved[3][a];
  // Each held speed's multiplier: what its row of M delta needs beyond the loop force's share.
  for (int k = 0; k < kMbConstraints; ++k) multipliers[k] = 0.0;
  for (int h = 0; h < nHeld; ++h) {
    const int d = heldSpeed[h];
    double sum = MassRowTimes(mm, d, delta);
    for (int c = 0; c < 3; ++c) sum -= loop[c][d] * force[c];
    multipliers[constraintOf[d]] = sum;
  }
  for (int c = 0; c < 3; ++c) multipliers[kMbPrescribed + c] = force[c];
  return true;
}

}  // namespace kw::multibody
