/*
 * Integrates linearly implicit systems A(t, y) dy/dt = g(t, y) with variable step and order, after
 * the LSODI scheme of ODEPACK. lsodi checks the call, sets up the first step and calls Stodi until
 * the task is done; Stodi predicts from the history yh, corrects through Residual and the factored
 * matrix in p_, tests the error and picks the next step size and order. intdy reads the same
 * history to give y between steps. That history lies in the caller's rwork and the rest of the
 * state in the object, so both must survive between continued calls.
 */
#include "numerics/ode_integrator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

double Sign(double a, double b) {
  return b >= 0.0 ? std::fabs(a) : -std::fabs(a);
}

int IndexOfLargest(int n, const double* x) {
  int best = 0;
  double largest = -1.0;
  for (int i = 0; i < n; ++i)
    if (std::fabs(x[i]) > largest) {
      largest = std::fabs(x[i]);
      best = i;
    }
  return best;
}

}  // namespace

// LU factors with partial pivoting, as in LINPACK; a is stored by columns, lda apart. Pivot rows
// in ipvt count from 1, and info is 0 or the 1-based column of the last zero pivot met. For the
// rows (1, 2), (3, 4) the pivot is 3, ipvt[0] is 2, the stored multiplier is -1/3 (its sign
// turned, so that elimination adds) and the last pivot is 2 - 4/3 = 2/3.
void dgefa(double* a, int lda, int n, int* ipvt, int* info) {
  *info = 0;
  auto at = [&](int i, int j) -> double& { return a[static_cast<std::size_t>(j) * lda + i]; };
  for (int k = 0; k < n - 1; ++k) {
    const int l = IndexOfLargest(n - k, &at(k, k)) + k;
    ipvt[k] = l + 1;
    if (at(l, k) == 0.0) {
      *info = k + 1;
      continue;
    }
    if (l != k) std::swap(at(l, k), at(k, k));
    const double t = -1.0 / at(k, k);
    for (int i = k + 1; i < n; ++i) at(i, k) *= t;
    for (int j = k + 1; j < n; ++j) {
      double tj = at(l, j);
      if (l != k) std::swap(at(l, j), at(k, j));
      for (int i = k + 1; i < n; ++i) at(i, j) += tj * at(i, k);
    }
  }
  if (n > 0) {
    ipvt[n - 1] = n;
    if (at(n - 1, n - 1) == 0.0) *info = n;
  }
}

// Solves A x = b (job 0) or A^T x = b (any other job) from dgefa's factors, leaving x in b. info
// must have been 0, since the pivots are divisors.
void dgesl(const double* a, int lda, int n, const int* ipvt, double* b, int job) {
  auto at = [&](int i, int j) { return a[static_cast<std::size_t>(j) * lda + i]; };
  if (job == 0) {
    for (int k = 0; k < n - 1; ++k) {
      // dgefa does not swap the multipliers of earlier columns, so the row swaps have to alternate
      // with the elimination steps instead of all coming first.
      const int l = ipvt[k] - 1;
      const double t = b[l];
      if (l != k) {
        b[l] = b[k];
        b[k] = t;
      }
      for (int i = k + 1; i < n; ++i) b[i] += t * at(i, k);
    }
    for (int k = n - 1; k >= 0; --k) {
      b[k] /= at(k, k);
      const double t = -b[k];
      for (int i = 0; i < k; ++i) b[i] += t * at(i, k);
    }
    return;
  }
  for (int k = 0; k < n; ++k) {
    double t = 0.0;
    for (int i = 0; i < k; ++i) t += at(i, k) * b[i];
    b[k] = (b[k] - t) / at(k, k);
  }
  for (int k = n - 2; k >= 0; --k) {
    for (int i = k + 1; i < n; ++i) b[k] += at(i, k) * b[i];
    const int l = ipvt[k] - 1;
    if (l != k) std::swap(b[l], b[k]);
  }
}

// Leaves the stop flag alone; lsodi clears it before the call, so the integration carries on.
int Lsodi::CheckStop(double*, double*, double*, void*, int*) {
  return 0;
}

// PrepareIterationMatrix hands in a zeroed matrix; with nothing written to it, P is A alone.
int Lsodi::Jacobian(int*, double*, double*, double*, int*, int*, double*, int*) {
  return 0;
}

// Fills elco_ with the corrector coefficients and tesco_ with the error-test constants, column nq
// - 1 for order nq: Adams methods up to order 12 for meth_ 1, backward differentiation up to order
// 5 otherwise. The three rows of tesco_ serve the tests for one order lower, the same order and
// one order higher.
void Lsodi::Coefficients() {
  double pc[12];
  if (meth_ == 1) {
    elco_[0][0] = 1.0;
    elco_[1][0] = 1.0;
    tesco_[0][0] = 0.0;
    tesco_[1][0] = 2.0;
    tesco_[0][1] = 1.0;
    tesco_[2][11] = 0.0;
    pc[0] = 1.0;
    double rqfac = 1.0;
    for (int nq = 2; nq <= 12; ++nq) {
      const double rq1fac = rqfac;
      rqfac /= nq;
      const int nqm1 = nq - 1;
      const double fnqm1 = nqm1;
      pc[nq - 1] = 0.0;
      // pc becomes the polynomial times (x + nq - 1). i runs downwards because pc[i - 2] must
      // still be the old value.
      for (int i = nq; i >= 2; --i) pc[i - 1] = pc[i - 2] + fnqm1 * pc[i - 1];
      pc[0] = fnqm1 * pc[0];
      // pint and xpin integrate pc and, up to sign, x times pc from -1 to 0. For order 2, pc is 1
      // + x, pint 1/2 and xpin 1/6, which gives elco_ 1/2, 1, 1/2 and tesco_[1] = 12.
      double pint = pc[0], xpin = pc[0] / 2.0, tsign = 1.0;
      for (int i = 2; i <= nq; ++i) {
        tsign = -tsign;
        pint += tsign * pc[i - 1] / i;
        xpin += tsign * pc[i - 1] / (i + 1);
      }
      elco_[0][nq - 1] = pint * rq1fac;
      elco_[1][nq - 1] = 1.0;
      for (int i = 2; i <= nq; ++i) elco_[i][nq - 1] = rq1fac * pc[i - 1] / i;
      const double agamq = rqfac * xpin;
      const double ragq = 1.0 / agamq;
      tesco_[1][nq - 1] = ragq;
      if (nq < 12) tesco_[0][nq] = ragq * rqfac / (nq + 1);
      tesco_[2][nqm1 - 1] = ragq;
    }
    return;
  }
  pc[0] = 1.0;
  double rq1fac = 1.0;
  for (int nq = 1; nq <= 5; ++nq) {
    const double fnq = nq;
    pc[nq] = 0.0;
    for (int i = nq + 1; i >= 2; --i) pc[i - 1] = pc[i - 2] + fnq * pc[i - 1];
    pc[0] = fnq * pc[0];
    // Order 2 has pc = 2 + 3x + x^2, so elco_ is 2/3, 1, 1/3.
    for (int i = 1; i <= nq + 1; ++i) elco_[i - 1][nq - 1] = pc[i - 1] / pc[1];
    elco_[1][nq - 1] = 1.0;
    tesco_[0][nq - 1] = rq1fac;
    tesco_[1][nq - 1] = (nq + 1) / elco_[0][nq - 1];
    tesco_[2][nq - 1] = (nq + 2) / elco_[0][nq - 1];
    rq1fac /= fnq;
  }
}

// itol picks one tolerance for all components or one each: 2 and 4 read atol per component, 3 and
// 4 rtol. With rtol 0.001, atol 0.01 and y = 200 the weight is 0.21. lsodi turns the weights into
// reciprocals before a norm uses them.
void Lsodi::SetErrorWeights(const double* ycur, int itol, const double* rtol, const double* atol,
                            double* ewt) const {
  for (int i = 0; i < n_; ++i) {
    const double r = (itol == 3 || itol == 4) ? rtol[i] : rtol[0];
    const double a = (itol == 2 || itol == 4) ? atol[i] : atol[0];
    ewt[i] = r * std::fabs(ycur[i]) + a;
  }
}

// Root mean square of v measured in tolerances; a value of 1 means the tolerance is just used up.
double Lsodi::WeightedNorm(const double* v, const double* inverseWeights) const {
  double sum = 0.0;
  for (int i = 0; i < n_; ++i) sum += (v[i] * inverseWeights[i]) * (v[i] * inverseWeights[i]);
  return std::sqrt(sum / n_);
}

// With s = 0 the residual reduces to g(t, y), so dy/dt follows from solving A ydot = g. This
// overwrites p_ and pivots_, so an iteration matrix kept there is lost and has to be rebuilt.
bool Lsodi::InitialDerivative(int* neq, double* y, double* ydot, double t) {
  const int n = n_;
  std::vector<double> s(static_cast<std::size_t>(n), 0.0);
  int ires = 1;
  Residual(neq, &t, y, s.data(), ydot, &ires);
  ++nfe_;
  if (ires > 1) {
    std::printf("lsodi--  attempt to initialize dy/dt failed because residual\n");
    std::printf("routine set its error flag to ires = %d\n", ires);
    return false;
  }
  p_.assign(static_cast<std::size_t>(n) * n, 0.0);
  pivots_.assign(static_cast<std::size_t>(n), 0);
  int nrowp = n;
  AddMatrixA(neq, &t, y, &ml_, &mu_, p_.data(), &nrowp);
  int info = 0;
  dgefa(p_.data(), n, n, pivots_.data(), &info);
  if (info != 0) {
    std::printf("lsodi--  attempt to initialize dy/dt failed because matrix a\n");
    std::printf("was singular.  dgefa or dgbfa returned info = (%d)\n", info);
    return false;
  }
  dgesl(p_.data(), n, n, pivots_.data(), ydot, 0);
  return true;
}

// P = A - h l0 dr/dy, then its LU factors. Leaves r(y, s) in savr. False with ierpj set on failure
// (ires > 1 from the residual, or a singular matrix: ierpj = 1).
bool Lsodi::PrepareIterationMatrix(int* neq, double* y, double* s, double* savr, double* ewt) {
  const int n = n_;
  ++nje_;
  const double hl0 = h_ * el0_;
  ierpj_ = 0;
  jcur_ = 1;
  p_.assign(static_cast<std::size_t>(n) * n, 0.0);
  pivots_.assign(static_cast<std::size_t>(n), 0);
  int nrowp = n;
  int ires = 1;
  if (miter_ == 1 || miter_ == 4) {
    Residual(neq, &tn_, y, s, savr, &ires);
    ++nfe_;
    if (ires > 1) {
      ierpj_ = ires;
      return false;
    }
    Jacobian(neq, &tn_, y, s, &ml_, &mu_, p_.data(), &nrowp);
    // The scaling has to come before AddMatrixA, since A itself is not multiplied by -h l0.
    for (double& v : p_) v *= -hl0;
  } else {
    ires = -1;
    Residual(neq, &tn_, y, s, savr, &ires);
    ++nfe_;
    if (ires > 1) {
      ierpj_ = ires;
      return false;
    }
    const double srur = std::sqrt(uround_);
    std::vector<double> rtem(static_cast<std::size_t>(n));
    for (int j = 0; j < n; ++j) {
      const double yj = y[j];
      // ewt holds reciprocal weights, so 0.01 / ewt[j] is a hundredth of the component's tolerance
      // and keeps the increment off zero when y[j] is 0.
      const double r = std::max(srur * std::fabs(yj), 0.01 / ewt[j]);
      y[j] = yj + r;
      const double fac = -hl0 / r;
      ires = -1;
      Residual(neq, &tn_, y, s, rtem.data(), &ires);
      ++nfe_;
      // Restored before the error test, so a failing residual does not leave y shifted.
      y[j] = yj;
      if (ires > 1) {
        ierpj_ = ires;
        return false;
      }
      for (int i = 0; i < n; ++i)
        p_[static_cast<std::size_t>(j) * n + i] = (rtem[static_cast<std::size_t>(i)] - savr[i]) * fac;
    }
    // savr was evaluated with ires = -1; the corrector goes on from savr, so it is evaluated again
    // with ires = 1.
    ires = 1;
    Residual(neq, &tn_, y, s, savr, &ires);
    ++nfe_;
    if (ires > 1) {
      ierpj_ = ires;
      return false;
    }
  }
  AddMatrixA(neq, &tn_, y, &ml_, &mu_, p_.data(), &nrowp);
  int info = 0;
  dgefa(p_.data(), n, n, pivots_.data(), &info);
  if (info != 0) {
    ierpj_ = 1;
    return false;
  }
  return true;
}

bool Lsodi::SolveIterationMatrix(double* b) {
  iersl_ = 0;
  dgesl(p_.data(), n_, n_, pivots_.data(), b, 0);
  return true;
}

// Loads the coefficients of order nq_. rc_ follows h times el_[0] relative to its value when P was
// built, so it must be updated while el0_ still holds the old coefficient.
void Lsodi::ResetOrderCoefficients() {
  for (int i = 0; i < l_; ++i) el_[i] = elco_[i][nq_ - 1];
  rc_ = rc_ * el_[0] / el0_;
  el0_ = el_[0];
  conit_ = 0.5 / (nq_ + 2);
}

// Column j of the history holds h^j y^(j) / j!, so changing the step by rh multiplies it by rh^j:
// halving h gives 0.5, 0.25, 0.125. ialth_ then holds off the next choice of step and order for l_
// steps.
void Lsodi::RescaleHistory(double* yh, double rh) {
  double r = 1.0;
  for (int j = 1; j < l_; ++j) {
    r *= rh;
    for (int i = 0; i < n_; ++i) yh[static_cast<std::size_t>(j) * nyh_ + i] *= r;
  }
  h_ *= rh;
  rc_ *= rh;
  ialth_ = l_;
}

// Takes one step, retrying with a smaller h or lower order until the error test passes or a limit
// is reached. jstart_ tells how it is entered: 0 first step, positive go on, -1 changed settings,
// -2 changed h_. The labels form loops: L200 predicts, L220 starts the corrector, L270 iterates
// it, L450 tests the error and L540 chooses step and order. iret_ says where to go after new
// coefficients, iredo_ why the history is being rescaled. A failure takes tn_ and the history back
// to the last good point.
Lsodi::Step Lsodi::Stodi(int* neq, double* y, double* yh, double* ewt, double* savr, double* acor) {
  const int n = n_;
  auto YH = [&](int i, int j) -> double& { return yh[static_cast<std::size_t>(j - 1) * nyh_ + (i - 1)]; };
  // Multiplies the history by the Pascal triangle in place, by additions alone: for order 2, (a,
  // b, c) becomes (a + b + c, b + 2c, c). With direction -1 the same sweep takes it back, apart
  // from rounding.
  auto predict = [&](int direction) {
    for (int jb = 1; jb <= nq_; ++jb)
      for (int j = nq_ - jb + 1; j <= nq_; ++j)
        for (int i = 1; i <= n; ++i) YH(i, j) += direction * YH(i, j + 1);
  };
  std::vector<double> s(static_cast<std::size_t>(n));
  kflag_ = 0;
  const double told = tn_;
  int ncf = 0, m = 0, newq = nq_, ires = 1;
  ierpj_ = 0;
  iersl_ = 0;
  jcur_ = 0;
  icf_ = 0;
  double delp = 0.0, del = 0.0, dsm = 0.0, rhup = 0.0, rhsm = 0.0, rhdn = 0.0, r = 1.0;
  bool residualRejected = false;

  if (jstart_ > 0) goto L200;
  if (jstart_ == -1) goto L100;
  if (jstart_ == -2) goto L160;
  lmax_ = maxord_ + 1;
  nq_ = 1;
  l_ = 2;
  ialth_ = 2;
  rmax_ = 10000.0;
  rc_ = 0.0;
  el0_ = 1.0;
  crate_ = 0.7;
  hold_ = h_;
  meo_ = meth_;
  nslp_ = 0;
  ipup_ = miter_;
  iret_ = 3;
  Coefficients();
  goto L150;

L100:
  ipup_ = miter_;
  lmax_ = maxord_ + 1;
  if (ialth_ == 1) ialth_ = 2;
  if (meth_ != meo_) {
    Coefficients();
    meo_ = meth_;
  }
  if (nq_ > maxord_) {
    nq_ = maxord_;
    l_ = lmax_;
  }
  iret_ = 1;
L150:
  ResetOrderCoefficients();
  if (iret_ == 2) goto L170;
  if (iret_ == 3) goto L200;
L160:
  if (h_ == hold_) goto L200;
  // h_ was changed between steps. It is set back to the step the history was scaled for, since
  // RescaleHistory multiplies it by rh_ again.
  rh_ = h_ / hold_;
  h_ = hold_;
  iredo_ = 3;
  goto L175;
L170:
  rh_ = std::max(rh_, hmin_ / std::fabs(h_));
L175:
  rh_ = std::min(rh_, rmax_);
  // hmxi_ is the reciprocal of the largest step, 0 for no limit. With |h| = 1, hmxi_ = 0.5 and rh_
  // = 4 the divisor is 2, so the step ends at 2.
  rh_ = rh_ / std::max(1.0, std::fabs(h_) * hmxi_ * rh_);
  RescaleHistory(yh, rh_);
  // iredo_ 0 means the step has already succeeded and this rescaling prepared the next one.
  if (iredo_ == 0) goto L690;

L200:
  // P is rebuilt when h l0 has drifted too far from the value it was made with, or after msbp_
  // steps.
  if (std::fabs(rc_ - 1.0) > ccmax_) ipup_ = miter_;
  if (nst_ >= nslp_ + msbp_) ipup_ = miter_;
  tn_ += h_;
  predict(+1);

L220:
  m = 0;
  for (int i = 1; i <= n; ++i) {
    y[i - 1] = YH(i, 1);
    s[static_cast<std::size_t>(i - 1)] = YH(i, 2) / h_;
  }
  ires = 1;
  Residual(neq, &tn_, y, s.data(), savr, &ires);
  ++nfe_;
  if (ires == 2) goto L_interrupt;
  if (ires == 3) goto L_rejected;
  if (ipup_ > 0) {
    const bool prepared = PrepareIterationMatrix(neq, y, s.data(), savr, ewt);
    ipup_ = 0;
    rc_ = 1.0;
    nslp_ = nst_;
    crate_ = 0.7;
    if (!prepared) {
      if (ierpj_ == 2) goto L_interrupt;
      if (ierpj_ == 3) goto L_rejected;
      goto L430;
    }
  }
  for (int i = 0; i < n; ++i) acor[i] = 0.0;

L270:
  // acor collects the correction to h dy/dt, so the residual is scaled by h before the solve; y
  // then moves by el_[0] times acor.
  for (int i = 0; i < n; ++i) savr[i] *= h_;
  SolveIterationMatrix(savr);
  del = WeightedNorm(savr, ewt);
  for (int i = 1; i <= n; ++i) {
    acor[i - 1] += savr[i - 1];
    y[i - 1] = YH(i, 1) + el_[0] * acor[i - 1];
  }
  if (m != 0) crate_ = std::max(0.2 * crate_, del / delp);
  // For backward differentiation of order 2 the bound on del is 4.5 * 0.125 = 0.5625; a
  // convergence rate below 2/3 relaxes it.
  if (del * std::min(1.0, 1.5 * crate_) / (tesco_[1][nq_ - 1] * conit_) <= 1.0) goto L450;
  ++m;
  if (m == maxcor_) goto L410;
  if (m >= 2 && del > 2.0 * delp) goto L410;
  delp = del;
  for (int i = 1; i <= n; ++i) s[static_cast<std::size_t>(i - 1)] = (YH(i, 2) + acor[i - 1]) / h_;
  ires = 1;
  Residual(neq, &tn_, y, s.data(), savr, &ires);
  ++nfe_;
  if (ires == 2) goto L_interrupt;
  if (ires == 3) goto L_rejected;
  goto L270;

L410:
  // If the matrix was built during this attempt, the step size is held to blame; an older matrix
  // is renewed first and the same step corrected again.
  if (jcur_ == 1) goto L430;
  icf_ = 1;
  ipup_ = miter_;
  goto L220;

L_rejected:
  residualRejected = true;
L430:
  // The prediction is undone and a quarter of the step tried, until mxncf_ failures or the
  // smallest step.
  icf_ = 2;
  ++ncf;
  rmax_ = 2.0;
  tn_ = told;
  predict(-1);
  if (std::fabs(h_) <= hmin_ * 1.00001 || ncf == mxncf_) {
    kflag_ = residualRejected ? -4 : -2;
    goto L720;
  }
  residualRejected = false;
  rh_ = 0.25;
  ipup_ = miter_;
  iredo_ = 1;
  goto L170;

L_interrupt:
  tn_ = told;
  predict(-1);
  kflag_ = -3;
  goto L720;

L450:
  jcur_ = 0;
  // After a single correction acor equals that correction, so del already is its norm.
  if (m == 0)
    dsm = del / tesco_[1][nq_ - 1];
  else
    dsm = WeightedNorm(acor, ewt) / tesco_[1][nq_ - 1];
  if (dsm > 1.0) goto L500;
  kflag_ = 0;
  iredo_ = 0;
  ++nst_;
  hu_ = h_;
  nqu_ = nq_;
  for (int j = 1; j <= l_; ++j)
    for (int i = 1; i <= n; ++i) YH(i, j) += el_[j - 1] * acor[i - 1];
  // Step and order are reconsidered when ialth_ reaches 0. One step earlier acor is put in the
  // spare last column, to be differenced with the next acor.
  --ialth_;
  if (ialth_ == 0) goto L520;
  if (ialth_ > 1) goto L700;
  if (l_ == lmax_) goto L700;
  for (int i = 1; i <= n; ++i) YH(i, lmax_) = acor[i - 1];
  goto L700;

L500:
  --kflag_;
  tn_ = told;
  predict(-1);
  rmax_ = 2.0;
  if (std::fabs(h_) <= hmin_ * 1.00001) {
    kflag_ = -1;
    goto L720;
  }
  if (kflag_ <= -3) goto L640;
  iredo_ = 2;
  rhup = 0.0;
  goto L540;

L520:
  rhup = 0.0;
  if (l_ != lmax_) {
    // The change of acor over two steps estimates the next higher derivative, as needed for the
    // error of one order more.
    for (int i = 1; i <= n; ++i) s[static_cast<std::size_t>(i - 1)] = acor[i - 1] - YH(i, lmax_);
    const double dup = WeightedNorm(s.data(), ewt) / tesco_[2][nq_ - 1];
    rhup = 1.0 / (1.4 * std::pow(dup, 1.0 / (l_ + 1)) + 0.0000014);
  }
L540:
  // Factor by which h may change with the error still within tolerance. The constants 1.2, 1.3 and
  // 1.4 favour the present order, then the lower one; the tiny term avoids a division by zero. At
  // order 1, dsm = 0.01 gives 1 / 0.12, about 8.3.
  rhsm = 1.0 / (1.2 * std::pow(dsm, 1.0 / l_) + 0.0000012);
  rhdn = 0.0;
  if (nq_ != 1) {
    const double ddn = WeightedNorm(&YH(1, l_), ewt) / tesco_[0][nq_ - 1];
    rhdn = 1.0 / (1.3 * std::pow(ddn, 1.0 / nq_) + 0.0000013);
  }
  if (rhsm >= rhup) {
    if (rhsm >= rhdn) {
      newq = nq_;
      rh_ = rhsm;
      goto L620;
    }
  } else if (rhup > rhdn) {
    newq = l_;
    rh_ = rhup;
    // A gain below ten percent is not worth a rescaling, so the question is put off for three
    // steps.
    if (rh_ < 1.1) {
      ialth_ = 3;
      goto L700;
    }
    r = el_[l_ - 1] / l_;
    for (int i = 1; i <= n; ++i) YH(i, newq + 1) = acor[i - 1] * r;
    goto L630;
  }
  newq = nq_ - 1;
  rh_ = rhdn;
  if (kflag_ < 0 && rh_ > 1.0) rh_ = 1.0;
L620:
  if (kflag_ == 0 && rh_ < 1.1) {
    ialth_ = 3;
    goto L700;
  }
  if (kflag_ <= -2) rh_ = std::min(rh_, 0.2);
  if (newq == nq_) goto L170;
L630:
  nq_ = newq;
  l_ = nq_ + 1;
  iret_ = 2;
  goto L150;

L640:
  // From the third error failure on, the higher derivatives are taken to be of the wrong scale: h
  // is cut up to tenfold, dy/dt is computed anew and the order goes back to 1. h_ is scaled
  // directly because order 1 uses just the first two columns, and the second is refilled below.
  // The tenth failure gives up.
  if (kflag_ == -10) {
    kflag_ = -1;
    goto L720;
  }
  rh_ = std::max(hmin_ / std::fabs(h_), 0.1);
  h_ *= rh_;
  for (int i = 1; i <= n; ++i) y[i - 1] = YH(i, 1);
  if (!InitialDerivative(neq, y, s.data(), tn_)) {
    kflag_ = -1;
    goto L720;
  }
  for (int i = 1; i <= n; ++i) YH(i, 2) = h_ * s[static_cast<std::size_t>(i - 1)];
  ipup_ = miter_;
  ialth_ = 5;
  if (nq_ == 1) goto L200;
  nq_ = 1;
  l_ = 2;
  iret_ = 3;
  goto L150;

L690:
  rmax_ = 10.0;
L700:
  // Turns acor into the estimated local error, using the order the step was taken at, since nq_
  // may already be the next one.
  r = 1.0 / tesco_[1][nqu_ - 1];
  for (int i = 0; i < n; ++i) acor[i] *= r;
L720:
  hold_ = h_;
  jstart_ = 1;
  switch (kflag_) {
    case 0:
      return Step::Ok;
    case -1:
      return Step::ErrorTest;
    case -2:
      return Step::Convergence;
    case -3:
      return Step::Interrupted;
    case -4:
      return Step::Rejected;
    default:
      return Step::ErrorTest;
  }
}

// Gives the k-th derivative of y at t from the history, for 0 <= k <= nq_ and t inside the last
// step. iflag is -1 for a bad k and -2 for a bad t, with dky untouched.
void Lsodi::intdy(double* t, int* k, double* yh, int* nyh, double* dky, int* iflag) {
  *iflag = 0;
  if (*k < 0 || *k > nq_) {
    std::printf("intdy--  k (=%d) illegal\n", *k);
    *iflag = -1;
    return;
  }
  const double tp = tn_ - hu_ * (1.0 + 100.0 * uround_);
  if ((*t - tp) * (*t - tn_) > 0.0) {
    std::printf("intdy--  t (=%f) illegal\n", *t);
    std::printf("t not in interval tcur - hu (= %f) to tcur (=%f)\n", tp, tn_);
    *iflag = -2;
    return;
  }
  const int stride = *nyh;
  auto YH = [&](int i, int j) { return yh[static_cast<std::size_t>(j - 1) * stride + (i - 1)]; };
  const double s = (*t - tn_) / h_;
  const int l = nq_ + 1;
  long ic = 1;
  // The factor from differentiating s^j k times. At order 2 with k = 1 the factors are 2 and 1, so
  // dky is YH2 + 2 s YH3, then divided by h.
  for (int jj = l - *k; jj <= nq_ && *k > 0; ++jj) ic *= jj;
  double c = static_cast<double>(ic);
  for (int i = 1; i <= n_; ++i) dky[i - 1] = c * YH(i, l);
  for (int j = nq_ - 1; j >= *k; --j) {
    ic = 1;
    for (int jj = j + 1 - *k; jj <= j && *k > 0; ++jj) ic *= jj;
    c = static_cast<double>(ic);
    for (int i = 1; i <= n_; ++i) dky[i - 1] = c * YH(i, j + 1) + s * dky[i - 1];
  }
  if (*k == 0) return;
  const double r = std::pow(h_, -*k);
  for (int i = 0; i < n_; ++i) dky[i] *= r;
}

void Lsodi::OutputCounters(double* rwork, int* iwork) const {
  rwork[10] = hu_;
  rwork[11] = h_;
  rwork[12] = tn_;
  iwork[10] = nst_;
  iwork[11] = nfe_;
  iwork[12] = nje_;
  iwork[13] = nqu_;
  iwork[14] = nq_;
}

// After a failure this gives the residual at the last good point. A flag raised by Residual is
// printed but does not change the result code.
void Lsodi::ResidualAtLastPoint(int* neq, double* y, double* ydoti, double* yh) {
  std::vector<double> s(static_cast<std::size_t>(n_));
  for (int i = 0; i < n_; ++i) {
    y[i] = yh[i];
    s[static_cast<std::size_t>(i)] = yh[static_cast<std::size_t>(nyh_) + i] / h_;
  }
  int ires = 1;
  Residual(neq, &tn_, y, s.data(), ydoti, &ires);
  ++nfe_;
  if (ires > 1) {
    std::printf("lsodi--  residual routine set its flag ires\n");
    std::printf("to (%d) when called for final output.\n", ires);
  }
}

// Checks one rule after another and stops at the first broken one. Members are set after all
// checks have passed, so a refused call leaves the settings of the running problem as they were.
bool Lsodi::CheckInputs(int* neq, double* y, double* t, double* tout, int itol, double* rtol, double* atol,
                        int itask, int istate, int iopt, double* rwork, int lrw, int* iwork, int liw,
                        int mf) {
  (void)y;
  (void)itask;
  if (neq[0] < 1) {
    std::printf("lsodi--  neq (=%d) .lt. 1 \n", neq[0]);
    return false;
  }
  if (istate == 3 && neq[0] > n_) {
    std::printf("lsodi--  istate = 3 and neq increased (%d to %d)\n", n_, neq[0]);
    return false;
  }
  if (itol < 1 || itol > 4) {
    std::printf("lsodi--  itol (=%d) illegal\n", itol);
    return false;
  }
  if (iopt < 0 || iopt > 1) {
    std::printf("lsodi--  iopt (=%d) illegal\n", iopt);
    return false;
  }
  // mf = 22 gives meth 2 and miter 2; miter 4 and 5 also need the band widths from iwork.
  const int meth = mf / 10, miter = mf - 10 * meth;
  if (mf < 0 || meth < 1 || meth > 2 || (miter != 1 && miter != 2 && miter != 4 && miter != 5)) {
    std::printf("lsodi--  mf (=%d) illegal\n", mf);
    return false;
  }
  const int n = neq[0];
  int ml = 0, mu = 0;
  if (miter >= 4) {
    ml = iwork[0];
    mu = iwork[1];
    if (ml < 0 || ml >= n) {
      std::printf("lsodi--  ml(=%d) illegal.. .lt. 0 or .ge. neq(=%d)\n", ml, n);
      return false;
    }
    if (mu < 0 || mu >= n) {
      std::printf("lsodi--  mu(=%d) illegal.. .lt. 0 or .ge. neq(=%d)\n", mu, n);
      return false;
    }
  }
  const int defaultOrder = meth == 1 ? 12 : 5;
  int maxord = defaultOrder, mxstep = 500, mxhnil = 10;
  double hmxi = 0.0, hmin = 0.0;
  if (iopt == 1) {
    maxord = iwork[4];
    if (maxord < 0) {
      std::printf("lsodi--  maxord (=%d) .lt. 0\n", maxord);
      return false;
    }
    maxord = maxord == 0 ? defaultOrder : std::min(maxord, defaultOrder);
    mxstep = iwork[5];
    if (mxstep < 0) {
      std::printf("lsodi--  mxstep (=%d) .lt. 0\n", mxstep);
      return false;
    }
    mxstep = mxstep == 0 ? 500 : mxstep;
    mxhnil = iwork[6];
    if (mxhnil < 0) {
      std::printf("lsodi--  mxhnil (=%d) .lt. 0\n", mxhnil);
      return false;
    }
    mxhnil = mxhnil == 0 ? 10 : mxhnil;
    if (istate <= 1) {
      const double h0 = rwork[4];
      if ((*tout - *t) * h0 < 0.0) {
        std::printf("lsodi--  tout (=%f) behind t (=%f)\n", *tout, *t);
        std::printf("integration direction is given by h0 (=%f)\n", h0);
        return false;
      }
    }
    const double hmax = rwork[5];
    if (hmax < 0.0) {
      std::printf("lsodi--  hmax (=%f) .lt. 0.0\n", hmax);
      return false;
    }
    hmxi = hmax > 0.0 ? 1.0 / hmax : 0.0;
    hmin = rwork[6];
    if (hmin < 0.0) {
      std::printf("lsodi--  hmin (=%f) .lt. 0.0\n", hmin);
      return false;
    }
  }
  // With n = 3, maxord 5 and miter 2, lenwm is 11 and lenrw is 20 + 18 + 9 + 11 = 58.
  const int lenwm = miter <= 2 ? n * n + 2 : (2 * ml + mu + 1) * n + 2;
  const int lenrw = 20 + (maxord + 1) * n + 3 * n + lenwm;
  const int leniw = 20 + n;
  if (lenrw > lrw) {
    std::printf("lsodi--  rwork length needed, lenrw (=%d), exceeds lrw (=%d)\n", lenrw, lrw);
    return false;
  }
  if (leniw > liw) {
    std::printf("lsodi--  iwork length needed, leniw (=%d), exceeds liw (=%d)\n", leniw, liw);
    return false;
  }
  for (int i = 0; i < n; ++i) {
    const double r = (itol == 1 || itol == 2) ? rtol[0] : rtol[i];
    const double a = (itol == 1 || itol == 3) ? atol[0] : atol[i];
    if (r < 0.0) {
      std::printf("lsodi--  rtol(=%d) is r1 .lt. 0.0\n", i + 1);
      return false;
    }
    if (a < 0.0) {
      // not the number rule: "atol" names the absolute tolerances in this message
      std::printf("lsodi--  atol(=%d) is r1 .lt. 0.0\n", i + 1);
      return false;
    }
  }
  // Compared before the members are overwritten; -1 makes Stodi adapt order and coefficients to
  // the new settings.
  if (istate == 3 && (meth != meth_ || maxord < maxord_ || hmxi != hmxi_)) jstart_ = -1;
  n_ = n;
  if (istate <= 1) nyh_ = n;  // the history keeps the layout of the first call
  meth_ = meth;
  miter_ = miter;
  ml_ = ml;
  mu_ = mu;
  maxord_ = maxord;
  mxstep_ = mxstep;
  mxhnil_ = mxhnil;
  hmxi_ = hmxi;
  hmin_ = hmin;
  iwork[16] = lenrw;
  iwork[17] = leniw;
  return true;
}

// istate on entry: 0 computes dy/dt here, 1 takes it from ydoti, 2 continues, 3 continues with
// changed settings. itask 1 returns y at tout, 2 after one step, 3 at the first step end at or
// past tout; 4 and 5 are like 1 and 2 but keep the steps from passing tcrit, given in rwork[0].
// istate comes back as 2 for success, 3 when the residual asked to stop, and negative for a
// failure.
void Lsodi::lsodi(int* neq, double* y, double* ydoti, double* t, double* tout, int* itol, double* rtol,
                  double* atol, int* itask, int* istate, int* iopt, double* rwork, int* lrw, int* iwork,
                  int* liw, int* mf, void* user, int* stop) {
  // Returns for illegal input: -3, or after three in a row the abort lines and istate unchanged.
  auto illegal = [&] {
    if (illin_ == 3) {
      std::printf("lsodi--  repeated occurrences of illegal input\n");
      std::printf("lsodi--  run aborted.. apparent infinite loop\n");
      return;
    }
    ++illin_;
    *istate = -3;
  };
  double* yh = rwork + 20;
  const int ist = *istate;
  if (ist < 0 || ist > 3) {
    std::printf("lsodi--  istate (=%d) illegal\n", ist);
    return illegal();
  }
  const int task = *itask;
  if (task < 1 || task > 5) {
    std::printf("lsodi--  itask (=%d) illegal\n", task);
    return illegal();
  }
  if (ist <= 1) {
    init_ = 0;
    if (*tout == *t) {
      if (++ntrep_ < 5) return;
      std::printf("lsodi--  repeated calls with istate= 0 or 1 and tout= t(=r1)\n");
      std::printf("lsodi--  run aborted.. apparent infinite loop\n");
      return;
    }
  } else if (init_ == 0) {
    std::printf("lsodi--  istate .gt. 1 but lsodi not initialized\n");
    return illegal();
  }
  ntrep_ = 0;
  if (ist != 2 &&
      !CheckInputs(neq, y, t, tout, *itol, rtol, atol, task, ist, *iopt, rwork, *lrw, iwork, *liw, *mf))
    return illegal();

  const int n = n_;
  const int lenyh = (maxord_ + 1) * nyh_;
  double* ewt = yh + lenyh;
  double* savr = ewt + n;
  double* acor = savr + n;
  double tstop = *tout;
  bool ihit = false;
  int iflag = 0;

  // Norms multiply by reciprocal weights, so ewt is inverted here. The result is 0, or the 1-based
  // index of the first weight not above zero, which stays uninverted for the message.
  auto invertWeights = [&]() -> int {
    SetErrorWeights(yh, *itol, rtol, atol, ewt);
    for (int i = 0; i < n; ++i) {
      if (ewt[i] <= 0.0) return i + 1;
      ewt[i] = 1.0 / ewt[i];
    }
    return 0;
  };
  // With atTout set, y has already been filled by interpolate and only t has to match; otherwise
  // the end of the last step is returned, with t exactly tcrit_ if that was hit.
  auto succeed = [&](bool atTout) {
    if (atTout) {
      *t = tstop;
    } else {
      for (int i = 0; i < n; ++i) y[i] = yh[i];
      *t = tn_;
      if ((task == 4 || task == 5) && ihit) *t = tcrit_;
    }
    *istate = 2;
    illin_ = 0;
    OutputCounters(rwork, iwork);
  };
  auto fail = [&](int code, bool residualAtEnd) {
    for (int i = 0; i < n; ++i) y[i] = yh[i];
    *t = tn_;
    *istate = code;
    illin_ = 0;
    if (residualAtEnd) ResidualAtLastPoint(neq, y, ydoti, yh);
    OutputCounters(rwork, iwork);
  };
  auto interpolate = [&](double at) {
    int zero = 0;
    intdy(&at, &zero, yh, &nyh_, y, &iflag);
    return iflag == 0;
  };

  if (ist <= 1) {
    // First call: initial values, dy/dt, error weights and the first step size.
    if (task == 4 || task == 5) {
      tcrit_ = rwork[0];
      if ((tcrit_ - *tout) * (*tout - *t) < 0.0) {
        std::printf("lsodi--  itask = 4 or 5 and tcrit (=%f) behind tout (=%f)\n", tcrit_, *tout);
        return illegal();
      }
    }
    double h0 = *iopt == 1 ? rwork[4] : 0.0;
    if ((task == 4 || task == 5) && h0 != 0.0 && (*t + h0 - tcrit_) * h0 > 0.0) h0 = tcrit_ - *t;
    jstart_ = 0;
    nhnil_ = 0;
    nst_ = 0;
    nje_ = 0;
    nfe_ = 0;
    nslast_ = 0;
    hu_ = 0.0;
    nqu_ = 0;
    ccmax_ = 0.3;
    maxcor_ = 3;
    msbp_ = 20;
    mxncf_ = 10;
    tn_ = *t;
    for (int i = 0; i < n; ++i) yh[i] = y[i];
    double* ydot = yh + nyh_;
    if (ist == 1) {
      for (int i = 0; i < n; ++i) ydot[i] = ydoti[i];
    } else if (!InitialDerivative(neq, y, ydot, *t)) {
      *istate = -8;
      return;
    }
    nq_ = 1;
    h_ = 1.0;
    if (const int bad = invertWeights()) {
      std::printf("lsodi--  ewt(=%f) is r1 .le. 0.0\n", ewt[bad - 1]);
      return illegal();
    }
    if (h0 == 0.0) {
      const double tdist = std::fabs(*tout - *t);
      const double w0 = std::max(std::fabs(*t), std::fabs(*tout));
      if (tdist < 2.0 * uround_ * w0) {
        std::printf("lsodi--  tout (=%f) too close to t(=%f) to start integration\n", *tout, *t);
        return illegal();
      }
      double tol = rtol[0];
      if (*itol > 2)
        for (int i = 0; i < n; ++i) tol = std::max(tol, rtol[i]);
      if (tol <= 0.0) {
        for (int i = 0; i < n; ++i) {
          const double atoli = (*itol == 2 || *itol == 4) ? atol[i] : atol[0];
          const double ayi = std::fabs(y[i]);
          if (ayi != 0.0) tol = std::max(tol, atoli / ayi);
        }
      }
      tol = std::min(std::max(tol, 100.0 * uround_), 0.001);
      const double sum = WeightedNorm(ydot, ewt);
      // 1 / h0^2 = 1 / (tol w0^2) + tol |ydot|^2. With tol 0.001, w0 10 and norm 100 both terms
      // are 10, so h0 is about 0.22; it is then capped at the distance to tout and given its
      // direction.
      h0 = 1.0 / std::sqrt(1.0 / (tol * w0 * w0) + tol * sum * sum);
      h0 = Sign(std::min(h0, tdist), *tout - *t);
    }
    const double rh = std::fabs(h0) * hmxi_;
    if (rh > 1.0) h0 /= rh;
    h_ = h0;
    // The second history column holds h dy/dt, so it can be scaled once h0 is final.
    for (int i = 0; i < n; ++i) ydot[i] *= h0;
    // Above 1, rounding in y alone would exceed the tolerances; rwork[13] then tells by how much
    // to loosen them.
    tolsf_ = uround_ * WeightedNorm(yh, ewt);
    if (tolsf_ > 1.0) {
      tolsf_ *= 2.0;
      rwork[13] = tolsf_;
      std::printf("lsodi--  at start of problem, too much accuracy\n");
      std::printf("requested for precision of machine..  see tolsf (=%f)\n", tolsf_);
      return illegal();
    }
  } else {
    // Continuation: the output may already be reachable.
    nslast_ = nst_;
    switch (task) {
      case 1:
        // The last step may already have run past tout, so the answer is interpolated without
        // stepping. Multiplying by h_ makes the test work in both directions.
        if ((tn_ - tstop) * h_ >= 0.0) {
          if (!interpolate(tstop)) {
            std::printf("lsodi--  trouble from intdy. itask = %d, tout = %f\n", task, tstop);
            return illegal();
          }
          return succeed(true);
        }
        break;
      case 3: {
        const double tp = tn_ - hu_ * (1.0 + 100.0 * uround_);
        if ((tp - tstop) * h_ > 0.0) {
          std::printf("lsodi--  itask = i1 and tout (=%f) behind tcur - hu (= %f)\n", tstop, tp);
          return illegal();
        }
        if ((tn_ - tstop) * h_ >= 0.0) return succeed(false);
        break;
      }
      case 4:
      case 5: {
        tcrit_ = rwork[0];
        if ((tn_ - tcrit_) * h_ > 0.0) {
          std::printf("lsodi--  itask = 4 or 5 and tcrit (=%f) behind tcur (=%f)\n", tcrit_, tn_);
          return illegal();
        }
        if (task == 4) {
          if ((tcrit_ - tstop) * h_ < 0.0) {
            std::printf("lsodi--  itask = 4 or 5 and tcrit (=%f) behind tout (=%f)\n", tcrit_, tstop);
            return illegal();
          }
          if ((tn_ - tstop) * h_ >= 0.0) {
            if (!interpolate(tstop)) {
              std::printf("lsodi--  trouble from intdy. itask = %d, tout = %f\n", task, tstop);
              return illegal();
            }
            return succeed(true);
          }
        }
        const double hmx = std::fabs(tn_) + std::fabs(h_);
        ihit = std::fabs(tn_ - tcrit_) <= 100.0 * uround_ * hmx;
        if (ihit) return succeed(false);
        const double tnext = tn_ + h_ * (1.0 + 4.0 * uround_);
        if ((tnext - tcrit_) * h_ > 0.0) {
          // Shortened so that the step ends just before tcrit and rounding does not carry it past.
          h_ = (tcrit_ - tn_) * (1.0 - 4.0 * uround_);
          if (ist == 2) jstart_ = -2;
        }
        break;
      }
      default:
        break;
    }
  }

  // Stepping loop.
  for (bool firstStep = ist <= 1;; firstStep = false) {
    if (!firstStep) {
      if (nst_ - nslast_ >= mxstep_) {
        std::printf("lsodi--  at current t (= %f), mxstep (= %d) steps\n", tn_, mxstep_);
        std::printf("      taken on this call before reaching tout\n");
        return fail(-1, true);
      }
      // Weights follow the current y, so they are renewed before each further step and may drop to
      // zero when atol is 0.
      if (invertWeights()) {
        std::printf("lsodi--  at t (=r1), ewt(i1) has become r2 .le. 0.\n");
        return fail(-6, true);
      }
      tolsf_ = uround_ * WeightedNorm(yh, ewt);
      if (tolsf_ > 1.0) {
        tolsf_ *= 2.0;
        rwork[13] = tolsf_;
        std::printf("lsodi--  at t (=%f), too much accuracy requested\n", tn_);
        std::printf("      for precision of machine..  see tolsf (=r2)\n");
        return fail(-2, true);
      }
    }
    if (tn_ + h_ == tn_ && ++nhnil_ <= mxhnil_) {
      std::printf(
          "lsodi--  warning..internal t (=r1) and h (=r2) are \n such that in the machine, t + h = t on "
          "the next step (h = step size).\n solver will continue anyway\n");
      if (nhnil_ == mxhnil_)
        std::printf(
            "lsodi--  above warning has been issued i1= %d times.\n it will not be issued again for "
            "this problem\n",
            nhnil_);
    }
    switch (Stodi(neq, y, yh, ewt, savr, acor)) {
      case Step::Ok:
        break;
      case Step::ErrorTest:
        std::printf("lsodi--  at t (=%f) and step size h (=%f), the\n", tn_, h_);
        std::printf("error test failed repeatedly or with abs(h) = hmin\n");
        return fail(-4, true);
      case Step::Convergence:
      case Step::Singular:
        std::printf("lsodi--  at t (=%f) and step size h (=%f), the\n", tn_, h_);
        std::printf("corrector convergence failed repeatedly or with abs(h=hmin\n");
        return fail(-5, true);
      case Step::Interrupted:
        return fail(3, false);
      case Step::Rejected:
        std::printf("lsodi--  at t (=%f) residual routine returned\n", tn_);
        std::printf("error ires = 3 repeatedly\n");
        return fail(-7, true);
    }
    init_ = 1;
    switch (task) {
      case 1:
        // Steps are not cut to fit tout: the loop runs until tout is reached or passed and then
        // interpolates back.
        if ((tn_ - tstop) * h_ < 0.0) continue;
        interpolate(tstop);
        return succeed(true);
      case 2:
        return succeed(false);
      case 3:
        if ((tn_ - tstop) * h_ >= 0.0) return succeed(false);
        continue;
      case 4: {
        *stop = 0;
        CheckStop(y, rwork, &tn_, user, stop);
        // A positive flag makes the current point the end, so the test below succeeds at once.
        if (*stop > 0) tstop = tn_;
        if ((tn_ - tstop) * h_ >= 0.0) {
          interpolate(tstop);
          return succeed(true);
        }
        const double hmx = std::fabs(tn_) + std::fabs(h_);
        ihit = std::fabs(tn_ - tcrit_) <= 100.0 * uround_ * hmx;
        if (ihit) return succeed(false);
        const double tnext = tn_ + h_ * (1.0 + 4.0 * uround_);
        if ((tnext - tcrit_) * h_ > 0.0) {
          h_ = (tcrit_ - tn_) * (1.0 - 4.0 * uround_);
          jstart_ = -2;
        }
        continue;
      }
      default: {
        const double hmx = std::fabs(tn_) + std::fabs(h_);
        ihit = std::fabs(tn_ - tcrit_) <= 100.0 * uround_ * hmx;
        if (!ihit) {
          const double tnext = tn_ + h_ * (1.0 + 4.0 * uround_);
          if ((tnext - tcrit_) * h_ > 0.0) {
            h_ = (tcrit_ - tn_) * (1.0 - 4.0 * uround_);
            // Makes Stodi rescale the history to the shortened h_ when the next call continues.
            jstart_ = -2;
          }
        }
        return succeed(false);
      }
    }
  }
}
