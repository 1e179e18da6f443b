/*
 * Finds the parameters with a least sum of squared residuals by repeated damped Gauss-Newton
 * steps. Each outer pass builds the Jacobian a column at a time and reduces it to J^T J and J^T r;
 * the inner loop then asks TrustRegionStep for a step, evaluates it, and adapts the radius delta
 * and the damping par until a step is accepted. x and residuals are replaced together on
 * acceptance, so they stay a matching pair.
 */
#include "numerics/levenberg_marquardt.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

constexpr double kMachineEpsilon = DBL_EPSILON;
constexpr double kSmallest = DBL_MIN;
constexpr double kFactorFloor = 1e-30;

double EuclideanNorm(const double* v, int n) {
  double sum = 0.0;
  for (int i = 0; i < n; ++i) sum += v[i] * v[i];
  return std::sqrt(sum);
}

double ScaledNorm(const double* d, const double* v, int n) {
  double sum = 0.0;
  for (int i = 0; i < n; ++i) sum += d[i] * v[i] * d[i] * v[i];
  return std::sqrt(sum);
}

// Lower Cholesky factor of a + par * diag(d)^2 (n x n, row by row); false when it is not positive
// definite.
bool CholeskyFactor(const double* a, const double* d, double par, int n, double* l) {
  // Reads and writes lower triangles only, so whatever lies above the diagonal of l must not be
  // used.
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j <= i; ++j) {
      double sum = a[i * n + j];
      if (i == j) sum += par * d[i] * d[i];
      for (int k = 0; k < j; ++k) sum -= l[i * n + k] * l[j * n + k];
      if (i == j) {
        if (!(sum > 0.0)) return false;
        l[i * n + i] = std::sqrt(sum);
      } else {
        l[i * n + j] = sum / l[j * n + j];
      }
    }
  }
  return true;
}

// y = L^-1 b.
void ForwardSubstitute(const double* l, int n, const double* b, double* y) {
  for (int i = 0; i < n; ++i) {
    double sum = b[i];
    for (int k = 0; k < i; ++k) sum -= l[i * n + k] * y[k];
    y[i] = sum / l[i * n + i];
  }
}

// p = -(L L^T)^-1 g, with y as scratch.
void SolveForStep(const double* l, int n, const double* g, double* y, double* p) {
  ForwardSubstitute(l, n, g, y);
  for (int i = n - 1; i >= 0; --i) {
    double sum = y[i];
    for (int k = i + 1; k < n; ++k) sum -= l[k * n + i] * p[k];
    p[i] = sum / l[i * n + i];
  }
  for (int i = 0; i < n; ++i) p[i] = -p[i];
}

// The Levenberg-Marquardt parameter par and its step p: (A + par D^2) p = -g with |D p| within a
// tenth of delta, or the Gauss-Newton step (par 0) when that already lies inside the region.
void TrustRegionStep(int n, const double* a, const double* g, const double* d, double delta, double& par, double* p,
                     double* l, double* y, double* w) {
  double dxnorm = 0.0;
  double fp = 0.0;
  // Without damping the step is the Gauss-Newton one; a radius of 1 accepts it up to a scaled
  // length of 1.1.
  const bool gaussNewton = CholeskyFactor(a, d, 0.0, n, l);
  double parl = 0.0;
  if (gaussNewton) {
    SolveForStep(l, n, g, y, p);
    dxnorm = ScaledNorm(d, p, n);
    fp = dxnorm - delta;
    if (fp <= 0.1 * delta) {
      par = 0.0;
      return;
    }
    // The scaled step length falls as par grows. One Newton step from par = 0 towards length delta
    // stops short of the solution, so it serves as the lower bound parl.
    for (int j = 0; j < n; ++j) w[j] = d[j] * (d[j] * p[j]) / dxnorm;
    ForwardSubstitute(l, n, w, y);
    const double sum = EuclideanNorm(y, n);
    parl = fp / (delta * sum * sum);
  }
  double gnorm = 0.0;
  for (int j = 0; j < n; ++j) gnorm += (g[j] / d[j]) * (g[j] / d[j]);
  gnorm = std::sqrt(gnorm);
  // Upper bound: with par = |D^-1 g| / delta the damped step is no longer than delta.
  double paru = gnorm / delta;
  if (paru == 0.0) paru = kSmallest / std::min(delta, 0.1);
  par = std::min(std::max(par, parl), paru);
  if (par == 0.0) par = gaussNewton && dxnorm > 0.0 ? gnorm / dxnorm : gnorm / delta;
  for (int iteration = 1; iteration <= 10; ++iteration) {
    if (par == 0.0) par = std::max(kSmallest, 0.001 * paru);
    if (!CholeskyFactor(a, d, par, n, l)) {
      // Rounding can leave a barely damped system indefinite: more damping always helps.
      parl = par;
      par = std::max(10.0 * par, kSmallest);
      continue;
    }
    SolveForStep(l, n, g, y, p);
    dxnorm = ScaledNorm(d, p, n);
    const double previous = fp;
    fp = dxnorm - delta;
    // Besides the ten percent band, the search ends when there is no lower bound and the length
    // stays below delta without growing, or after ten rounds with the step it has.
    if (std::fabs(fp) <= 0.1 * delta || (parl == 0.0 && fp <= previous && previous < 0.0) || iteration == 10 ||
        dxnorm == 0.0)
      return;
    for (int j = 0; j < n; ++j) w[j] = d[j] * (d[j] * p[j]) / dxnorm;
    ForwardSubstitute(l, n, w, y);
    const double sum = EuclideanNorm(y, n);
    // Newton correction for par. A step that is too long raises the lower bound, one that is too
    // short lowers the upper.
    const double parc = fp / (delta * sum * sum);
    if (fp > 0.0) parl = std::max(parl, par);
    if (fp < 0.0) paru = std::min(paru, par);
    par = std::max(parl, par + parc);
  }
}

}  // namespace

LevenbergMarquardtResult LevenbergMarquardtMinimize(int m, int n, double* x, double* residuals, ResidualFunction function,
                                                    void* context, const LevenbergMarquardtSettings& settings,
                                                    LevenbergMarquardtWorkspace& ws) {
  LevenbergMarquardtResult result;
  // The negated comparisons also turn away not-a-number settings.
  if (n < 1 || m < n || function == nullptr || !(settings.ftol >= 0.0) || !(settings.xtol >= 0.0) ||
      !(settings.gtol >= 0.0) || !(settings.factor > kFactorFloor))
    return result;
  const size_t mn = static_cast<size_t>(m) * static_cast<size_t>(n);
  const size_t nn = static_cast<size_t>(n) * static_cast<size_t>(n);
  // The arrays grow but never shrink here, and the raw pointers are taken after the last resize,
  // since a resize may move the storage.
  if (ws.jacobian.size() < mn) ws.jacobian.resize(mn);
  if (ws.normal.size() < nn) ws.normal.resize(nn);
  if (ws.factor.size() < nn) ws.factor.resize(nn);
  for (std::vector<double>* v : {&ws.gradient, &ws.scale, &ws.step, &ws.trial}) {
    if (v->size() < static_cast<size_t>(n)) v->resize(static_cast<size_t>(n));
  }
  if (ws.work.size() < 2 * static_cast<size_t>(n)) ws.work.resize(2 * static_cast<size_t>(n));
  if (ws.columnRows.size() < 2 * static_cast<size_t>(n)) ws.columnRows.resize(2 * static_cast<size_t>(n));
  if (ws.trialResiduals.size() < static_cast<size_t>(m)) ws.trialResiduals.resize(static_cast<size_t>(m));
  if (ws.probeResiduals.size() < static_cast<size_t>(m)) ws.probeResiduals.resize(static_cast<size_t>(m));
  double* jacobian = ws.jacobian.data();
  double* a = ws.normal.data();
  double* g = ws.gradient.data();
  double* d = ws.scale.data();
  double* p = ws.step.data();
  double* trial = ws.trial.data();
  double* y = ws.work.data();
  double* w = ws.work.data() + n;
  double* probe = ws.probeResiduals.data();
  double* trialResiduals = ws.trialResiduals.data();
  int* rows = ws.columnRows.data();  // per column: its first row not zero, one past its last

  const int maximumEvaluations = settings.maximumEvaluations > 0 ? settings.maximumEvaluations : 200 * (n + 1);
  // With epsfcn 1e-8 eps is 1e-4, so a parameter of 50 is moved by 0.005.
  const double eps = std::sqrt(std::max(settings.epsfcn, kMachineEpsilon));
  const auto evaluate = [&](const double* at, double* out) {
    ++result.evaluations;
    return function(context, m, n, at, out) >= 0;
  };
  if (!evaluate(x, residuals)) {
    result.status = -1;
    return result;
  }
  double fnorm = EuclideanNorm(residuals, m);
  double par = 0.0;
  double delta = 0.0;
  double xnorm = 0.0;
  for (int iteration = 1;; ) {
    // The Jacobian by forward differences.
    for (int j = 0; j < n; ++j) {
      const double saved = x[j];
      double h = eps * std::fabs(saved);
      if (h == 0.0) h = eps;
      x[j] = saved + h;
      const bool ok = evaluate(x, probe);
      // x is put back before the outcome is looked at, so a stop during the probing leaves it
      // unshifted.
      x[j] = saved;
      if (!ok) {
        result.status = -1;
        return result;
      }
      double* column = jacobian + static_cast<size_t>(j) * static_cast<size_t>(m);
      // A column of zeros keeps first = m and end = 0, an empty range that the sums below skip.
      int first = m, end = 0;
      for (int i = 0; i < m; ++i) {
        column[i] = (probe[i] - residuals[i]) / h;
        if (column[i] != 0.0) {
          first = std::min(first, i);
          end = i + 1;
        }
      }
      rows[2 * j] = first;
      rows[2 * j + 1] = end;
    }
    // J^T r and J^T J over the rows where the columns are not zero (a parameter often moves only
    // some of the residuals): the same sums, without the zero terms.
    for (int j = 0; j < n; ++j) {
      const double* cj = jacobian + static_cast<size_t>(j) * static_cast<size_t>(m);
      double gj = 0.0;
      for (int i = rows[2 * j]; i < rows[2 * j + 1]; ++i) gj += cj[i] * residuals[i];
      g[j] = gj;
      for (int k = 0; k <= j; ++k) {
        const double* ck = jacobian + static_cast<size_t>(k) * static_cast<size_t>(m);
        double sum = 0.0;
        // Rows 0 to 4 against rows 5 to 9 start at 5 and end before 5, giving 0 for the pair.
        const int last = std::min(rows[2 * j + 1], rows[2 * k + 1]);
        for (int i = std::max(rows[2 * j], rows[2 * k]); i < last; ++i) sum += cj[i] * ck[i];
        a[j * n + k] = a[k * n + j] = sum;
      }
    }
    if (iteration == 1) {
      for (int j = 0; j < n; ++j) {
        // The diagonal of J^T J holds the squared column norms; a zero column gets scale 1 to keep
        // the divisions by d finite.
        const double norm = std::sqrt(a[j * n + j]);
        d[j] = norm == 0.0 ? 1.0 : norm;
      }
      xnorm = ScaledNorm(d, x, n);
      delta = settings.factor * xnorm;
      if (delta == 0.0) delta = settings.factor;
    }
    double gnorm = 0.0;
    // gnorm is the largest cosine between the residuals and a column. Zero residuals leave it at 0
    // and end the run with status 4, so fnorm is not zero in the divisions further down.
    if (fnorm != 0.0) {
      for (int j = 0; j < n; ++j) {
        const double norm = std::sqrt(a[j * n + j]);
        if (norm != 0.0) gnorm = std::max(gnorm, std::fabs(g[j]) / (norm * fnorm));
      }
    }
    if (gnorm <= settings.gtol) {
      result.status = 4;
      return result;
    }
    // Scales only grow, so a column that shrinks for a while does not widen the region for its
    // parameter.
    for (int j = 0; j < n; ++j) d[j] = std::max(d[j], std::sqrt(a[j * n + j]));

    // A rejected step repeats this loop with the same Jacobian and a smaller region.
    while (true) {
      TrustRegionStep(n, a, g, d, delta, par, p, ws.factor.data(), y, w);
      for (int j = 0; j < n; ++j) trial[j] = x[j] + p[j];
      const double pnorm = ScaledNorm(d, p, n);
      if (iteration == 1) delta = std::min(delta, pnorm);
      if (!evaluate(trial, trialResiduals)) {
        result.status = -1;
        return result;
      }
      const double fnorm1 = EuclideanNorm(trialResiduals, m);
      double actred = -1.0;
      // Relative fall of the sum of squares; it stays at -1 when the norm rose tenfold or more.
      if (0.1 * fnorm1 < fnorm) actred = 1.0 - (fnorm1 / fnorm) * (fnorm1 / fnorm);
      // jp is p^T (J^T J) p, the square of |J p|; rounding can push it below zero, hence the max
      // before the root.
      double jp = 0.0;
      for (int j = 0; j < n; ++j) {
        double row = 0.0;
        for (int k = 0; k < n; ++k) row += a[j * n + k] * p[k];
        jp += p[j] * row;
      }
      const double temp1 = std::sqrt(std::max(jp, 0.0)) / fnorm;
      const double temp2 = std::sqrt(par) * pnorm / fnorm;
      const double prered = temp1 * temp1 + temp2 * temp2 / 0.5;
      const double dirder = -(temp1 * temp1 + temp2 * temp2);
      const double ratio = prered != 0.0 ? actred / prered : 0.0;
      if (ratio <= 0.25) {
        // With fnorm 1, fnorm1 2 and dirder -0.5, actred is -3 and temp is -0.25 / -2 = 0.125: the
        // radius becomes an eighth of the smaller of delta and 10 * pnorm, and par grows
        // eightfold.
        double temp = actred >= 0.0 ? 0.5 : 0.5 * dirder / (dirder + 0.5 * actred);
        if (0.1 * fnorm1 >= fnorm || temp < 0.1) temp = 0.1;
        delta = temp * std::min(delta, pnorm / 0.1);
        par /= temp;
      } else if (par == 0.0 || ratio >= 0.75) {
        delta = pnorm / 0.5;
        par *= 0.5;
      }
      if (ratio >= 1e-4) {
        std::copy(trial, trial + n, x);
        std::copy(trialResiduals, trialResiduals + m, residuals);
        xnorm = ScaledNorm(d, x, n);
        fnorm = fnorm1;
        ++iteration;
      }
      // 0.5 * ratio <= 1 withholds convergence when the real fall is more than twice the predicted
      // one.
      if (std::fabs(actred) <= settings.ftol && prered <= settings.ftol && 0.5 * ratio <= 1.0) result.status = 1;
      if (delta <= settings.xtol * xnorm) result.status = result.status == 1 ? 3 : 2;
      if (result.status != 0) return result;
      // The limit is looked at after a trial, so building a Jacobian can carry the count past it.
      if (result.evaluations >= maximumEvaluations) result.status = 5;
      else if (std::fabs(actred) <= kMachineEpsilon && prered <= kMachineEpsilon && 0.5 * ratio <= 1.0) result.status = 6;
      else if (delta <= kMachineEpsilon * xnorm) result.status = 7;
      else if (gnorm <= kMachineEpsilon) result.status = 8;
      if (result.status != 0) return result;
      if (ratio >= 1e-4) break;
    }
  }
}
