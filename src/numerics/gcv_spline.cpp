#include "numerics/gcv_spline.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr int kMaxOrder = 8;  // spline order 2M for M <= 4
constexpr double kEps = 1e-15;

// Knot sequence of the natural spline: 2M copies of x[0], the inner times, 2M copies of x[n-1].
struct Knots {
  const double* x;
  int n;
  int k;  // order 2M
  double operator[](int i) const { return x[std::clamp(i - (k - 1), 0, n - 1)]; }
  int basisCount() const { return n + k - 2; }
  int spanOfInterval(int l) const { return k - 1 + l; }
};

// The de Boor triangle at x: values[o - 1][i] = B_{mu-o+1+i, o}(x) for orders o = 1..k.
// Every element read later is written here: no zeroing (this runs once per sample and node).
void BasisTable(const Knots& t, int mu, double x, double values[][kMaxOrder]) {
  const int k = t.k;
  double left[kMaxOrder], right[kMaxOrder];
  values[0][0] = 1.0;
  for (int j = 1; j < k; ++j) {
    left[j] = x - t[mu + 1 - j];
    right[j] = t[mu + j] - x;
    double saved = 0.0;
    for (int r = 0; r < j; ++r) {
      const double temp = values[j - 1][r] / (right[r + 1] + left[j - r]);
      values[j][r] = saved + right[r + 1] * temp;
      saved = left[j - r] * temp;
    }
    values[j][j] = saved;
  }
}

// The r-th derivative (0 < r < k) of B_{mu-k+1+i} is factor · sum_l weight[i][l] · B_{index+l, k-r}:
// the weights depend on the knots alone, so one interval's nodes share them.
struct DerivativeWeights {
  int r = 0;
  double factor = 1.0;
  double weight[kMaxOrder][kMaxOrder + 1];
};

void ComputeDerivativeWeights(const Knots& t, int mu, int r, DerivativeWeights& w) {
  const int k = t.k;
  w.r = r;
  w.factor = 1.0;
  for (int q = k - 1; q > k - 1 - r; --q) w.factor *= q;
  auto inverse = [](double d) { return d > 0.0 ? 1.0 / d : 0.0; };
  for (int i = 0; i < k; ++i) {
    const int index = mu - k + 1 + i;
    double* a = w.weight[i];
    a[0] = 1.0;
    for (int s = 1; s <= r; ++s) {
      double next[kMaxOrder + 1];
      for (int l = 0; l <= s; ++l) {
        const double upper = l < s ? a[l] : 0.0;
        const double lower = l > 0 ? a[l - 1] : 0.0;
        next[l] = (upper - lower) * inverse(t[index + l + k - s] - t[index + l]);
      }
      std::copy(next, next + s + 1, a);
    }
  }
}

// The r-th derivatives of the k B-splines from the triangle and the weights for r.
void ApplyDerivativeWeights(const Knots& t, int mu, const double values[][kMaxOrder],
                            const DerivativeWeights& w, double* out) {
  const int k = t.k, r = w.r, order = k - r;
  for (int i = 0; i < k; ++i) {
    const int index = mu - k + 1 + i;
    double sum = 0.0;
    for (int l = 0; l <= r; ++l) {
      const int position = index + l - (mu - order + 1);
      if (position >= 0 && position < order) sum += w.weight[i][l] * values[order - 1][position];
    }
    out[i] = w.factor * sum;
  }
}

// Values of the derivatives 0..maxDerivative of the k B-splines B_{mu-k+1..mu} at x:
// out[r][i] is the r-th derivative of B_{mu-k+1+i}.
void BasisDerivatives(const Knots& t, int mu, double x, int maxDerivative, double out[][kMaxOrder]) {
  const int k = t.k;
  double values[kMaxOrder][kMaxOrder];
  BasisTable(t, mu, x, values);
  // The values alone (the common case): the order-k row itself.
  for (int i = 0; i < k; ++i) out[0][i] = values[k - 1][i];
  for (int r = 1; r <= maxDerivative; ++r) {
    if (r >= k) {
      std::fill(out[r], out[r] + k, 0.0);
      continue;
    }
    DerivativeWeights w;
    ComputeDerivativeWeights(t, mu, r, w);
    ApplyDerivativeWeights(t, mu, values, w, out[r]);
  }
}

// Dense window of a sparse vector over the free parameters.
struct Window {
  int first = 0;
  std::vector<double> v;
};

// The natural-spline space as combinations of B-spline coefficients: each coefficient is a linear
// combination of the n free parameters (the rest are fixed by s^(r) = 0 at both ends, r = M..2M-2).
class NaturalBasis {
 public:
  // Builds the basis for knots t, reusing the storage of the last one.
  void Reset(const Knots& t, int m) {
    t_ = t;
    rows_.resize(static_cast<std::size_t>(t.basisCount()));
    const int nb = t.basisCount();
    const int k = t.k;
    for (int a = 0; a < nb; ++a) rows_[static_cast<std::size_t>(a)].assign(1, {a - (m - 1), 1.0});
    for (int a = 0; a < m; ++a) rows_[static_cast<std::size_t>(a)].assign(1, {a, 1.0});
    for (int a = nb - m; a < nb; ++a) rows_[static_cast<std::size_t>(a)].assign(1, {t.n - (nb - a), 1.0});
    if (m < 2) return;
    double d[kMaxOrder][kMaxOrder];
    BasisDerivatives(t, k - 1, t[k - 1], k - 2, d);
    for (int r = m; r <= 2 * m - 2; ++r) rows_[static_cast<std::size_t>(r)] = Solve(d[r], r, 0, r, 0);
    BasisDerivatives(t, nb - 1, t[nb], k - 2, d);
    for (int r = m; r <= 2 * m - 2; ++r) {
      const int a = nb - 1 - r;
      rows_[static_cast<std::size_t>(a)] = Solve(d[r], a, a + 1, nb, nb - k);
    }
  }

  int n() const { return t_.n; }

  // Window over the free parameters of sum_i coefficient[i] * B_{firstBasis + i}.
  void Combine(const double* weights, int firstBasis, int count, Window& w) const {
    int lo = std::numeric_limits<int>::max(), hi = -1;
    for (int i = 0; i < count; ++i)
      for (const auto& [q, z] : rows_[static_cast<std::size_t>(firstBasis + i)]) {
        lo = std::min(lo, q);
        hi = std::max(hi, q);
      }
    w.first = lo;
    w.v.assign(static_cast<std::size_t>(hi - lo + 1), 0.0);
    for (int i = 0; i < count; ++i)
      for (const auto& [q, z] : rows_[static_cast<std::size_t>(firstBasis + i)])
        w.v[static_cast<std::size_t>(q - lo)] += z * weights[i];
  }

  // B-spline coefficients c of the free parameters d.
  void Expand(const std::vector<double>& d, std::vector<double>& c) const {
    c.assign(rows_.size(), 0.0);
    for (std::size_t a = 0; a < rows_.size(); ++a)
      for (const auto& [q, z] : rows_[a]) c[a] += z * d[static_cast<std::size_t>(q)];
  }

 private:
  using Row = std::vector<std::pair<int, double>>;

  // Coefficient `target` from the condition sum_i row[i] c_{offset + i} = 0 over c_from..c_to-1.
  Row Solve(const double* row, int target, int from, int to, int offset) const {
    Row result;
    const double pivot = row[target - offset];
    for (int i = from; i < to; ++i) {
      if (i == target) continue;
      const double factor = -row[i - offset] / pivot;
      for (const auto& entry : rows_[static_cast<std::size_t>(i)]) {
        const int q = entry.first;
        const double z = entry.second;
        auto it = std::find_if(result.begin(), result.end(), [q](const auto& e) { return e.first == q; });
        if (it == result.end())
          result.emplace_back(q, factor * z);
        else
          it->second += factor * z;
      }
    }
    return result;
  }

  Knots t_{nullptr, 0, 0};
  std::vector<Row> rows_;
};

// Symmetric band matrix, lower part: element (i + d, i) at [i * (hb + 1) + d].
struct Band {
  int n = 0, hb = 0;
  std::vector<double> a;
  void Resize(int size, int halfBandwidth) {
    n = size;
    hb = halfBandwidth;
    a.assign(static_cast<std::size_t>(n) * static_cast<std::size_t>(hb + 1), 0.0);
  }
  double& At(int row, int column) { return a[static_cast<std::size_t>(column) * (hb + 1) + (row - column)]; }
  double At(int row, int column) const {
    return a[static_cast<std::size_t>(column) * (hb + 1) + (row - column)];
  }
  void AddOuter(const Window& w, double scale) {
    for (std::size_t i = 0; i < w.v.size(); ++i)
      for (std::size_t j = 0; j <= i; ++j)
        At(w.first + static_cast<int>(i), w.first + static_cast<int>(j)) += scale * w.v[i] * w.v[j];
  }
  double Norm() const  // largest absolute row sum
  {
    double best = 0.0;
    for (int i = 0; i < n; ++i) {
      double sum = 0.0;
      for (int j = std::max(0, i - hb); j <= std::min(n - 1, i + hb); ++j)
        sum += std::fabs(i >= j ? At(i, j) : At(j, i));
      best = std::max(best, sum);
    }
    return best;
  }
};

// In-place band LDL^T: L below the diagonal, D on it. False when a pivot is not positive.
bool FactorLdl(Band& s) {
  for (int j = 0; j < s.n; ++j) {
    double d = s.At(j, j);
    for (int k = std::max(0, j - s.hb); k < j; ++k) d -= s.At(j, k) * s.At(j, k) * s.At(k, k);
    if (!(d > 0.0)) return false;
    s.At(j, j) = d;
    for (int i = j + 1; i <= std::min(s.n - 1, j + s.hb); ++i) {
      double v = s.At(i, j);
      for (int k = std::max(0, i - s.hb); k < j; ++k) v -= s.At(i, k) * s.At(j, k) * s.At(k, k);
      s.At(i, j) = v / d;
    }
  }
  return true;
}

void SolveLdl(const Band& s, std::vector<double>& b) {
  for (int i = 0; i < s.n; ++i)
    for (int k = std::max(0, i - s.hb); k < i; ++k)
      b[static_cast<std::size_t>(i)] -= s.At(i, k) * b[static_cast<std::size_t>(k)];
  for (int i = 0; i < s.n; ++i) b[static_cast<std::size_t>(i)] /= s.At(i, i);
  for (int i = s.n - 1; i >= 0; --i)
    for (int k = i + 1; k <= std::min(s.n - 1, i + s.hb); ++k)
      b[static_cast<std::size_t>(i)] -= s.At(k, i) * b[static_cast<std::size_t>(k)];
}

// trace(S^-1 G) from the LDL^T factors of S, using the band of S^-1 (Takahashi's recurrence).
double TraceOfInverseTimes(const Band& factors, const Band& g, Band& inv) {
  inv.Resize(factors.n, factors.hb);
  const int n = factors.n, hb = factors.hb;
  auto sigma = [&](int r, int c) { return r >= c ? inv.At(r, c) : inv.At(c, r); };
  for (int i = n - 1; i >= 0; --i) {
    const int last = std::min(n - 1, i + hb);
    for (int j = last; j > i; --j) {
      double v = 0.0;
      for (int k = i + 1; k <= last; ++k) v -= factors.At(k, i) * sigma(k, j);
      inv.At(j, i) = v;
    }
    double v = 1.0 / factors.At(i, i);
    for (int k = i + 1; k <= last; ++k) v -= factors.At(k, i) * inv.At(k, i);
    inv.At(i, i) = v;
  }
  double trace = 0.0;
  for (int j = 0; j < n; ++j)
    for (int i = j; i <= std::min(n - 1, j + hb); ++i)
      trace += (i == j ? 1.0 : 2.0) * inv.At(i, j) * g.At(i, j);
  return trace;
}

// Gauss-Legendre nodes and weights on [0, 1] with `count` points.
void GaussLegendre(int count, double* nodes, double* weights) {
  for (int i = 0; i < count; ++i) {
    double z = std::cos(std::numbers::pi * (i + 0.75) / (count + 0.5));
    double derivative = 1.0;
    for (int iteration = 0; iteration < 100; ++iteration) {
      double p0 = 1.0, p1 = 0.0;
      for (int j = 1; j <= count; ++j) {
        const double p2 = p1;
        p1 = p0;
        p0 = ((2.0 * j - 1.0) * z * p1 - (j - 1.0) * p2) / j;
      }
      derivative = count * (z * p0 - p1) / (z * z - 1.0);
      const double step = p0 / derivative;
      z -= step;
      if (std::fabs(step) < 1e-15) break;
    }
    nodes[i] = 0.5 * (1.0 - z);
    weights[i] = 1.0 / ((1.0 - z * z) * derivative * derivative);
  }
}

class SmoothingProblem {
 public:
  // Sets the problem up for new data, reusing the storage of the last one: a filter fits many signals,
  // and fresh memory for each costs more than the fit.
  void Reset(int m, int n, const double* x, const double* y, const double* w) {
    m_ = m;
    n_ = n;
    y_ = y;
    w_ = w;
    knots_ = Knots{x, n, 2 * m};
    basis_.Reset(knots_, m);
    solved_ = false;
    BuildDataRows();
    BuildPenalty();
    el_ = penalty_.Norm() / gram_.Norm();
  }

  // One solve at p; fills the statistics and returns the criterion value.
  double Criterion(double p, int mode, double val, double* stat) {
    stat[3] = p / (p + 1.0);
    const double pel = p * el_;
    if (pel * kEps > 1.0) {
      stat[3] = 1.0;
      p = 1.0 / (el_ * kEps);
    }
    if (pel < kEps) {
      stat[3] = 0.0;
      p = kEps / el_;
    }
    Band& s = system_;
    s = gram_;
    for (std::size_t i = 0; i < s.a.size(); ++i) s.a[i] += p * penalty_.a[i];
    solved_ = FactorLdl(s);
    std::vector<double>& d = free_;
    d.assign(static_cast<std::size_t>(n_), 0.0);
    for (int i = 0; i < n_; ++i) {
      const Window& r = rows_[static_cast<std::size_t>(i)];
      for (std::size_t q = 0; q < r.v.size(); ++q)
        d[static_cast<std::size_t>(r.first) + q] += w_[i] * y_[i] * r.v[q];
    }
    double trace = static_cast<double>(n_);
    if (solved_) {
      SolveLdl(s, d);
      trace = TraceOfInverseTimes(s, gram_, inverse_);
    }
    basis_.Expand(d, coefficients_);

    double esn = 0.0;
    for (int i = 0; i < n_; ++i) {
      const Window& r = rows_[static_cast<std::size_t>(i)];
      double fitted = 0.0;
      for (std::size_t q = 0; q < r.v.size(); ++q)
        fitted += r.v[q] * d[static_cast<std::size_t>(r.first) + q];
      const double residual = fitted - y_[i];
      esn += w_[i] * residual * residual;
    }
    esn /= n_;
    const double u = (n_ - trace) / n_;
    stat[0] = esn / (u * u);
    stat[1] = esn;
    stat[2] = n_ * u;
    stat[4] = val >= 0.0 ? esn - val * (2.0 * u - 1.0) : esn / u - esn;
    stat[5] = esn / u;
    if (val >= 0.0) return stat[4];
    return mode == 1 ? 0.0 : stat[0];
  }

  double Balance() const { return el_; }
  bool Solved() const { return solved_; }
  const std::vector<double>& Coefficients() const { return coefficients_; }

 private:
  void BuildDataRows() {
    rows_.resize(static_cast<std::size_t>(n_));
    int hb = 0;
    for (int i = 0; i < n_; ++i) {
      const int l = std::min(i, n_ - 2);
      const int mu = knots_.spanOfInterval(l);
      double d[kMaxOrder][kMaxOrder];
      BasisDerivatives(knots_, mu, knots_.x[i], 0, d);
      Window& row = rows_[static_cast<std::size_t>(i)];
      basis_.Combine(d[0], mu - knots_.k + 1, knots_.k, row);
      hb = std::max(hb, static_cast<int>(row.v.size()) - 1);
    }
    halfBandwidth_ = std::max(hb, 3 * m_ - 2);
    gram_.Resize(n_, halfBandwidth_);
    for (int i = 0; i < n_; ++i) gram_.AddOuter(rows_[static_cast<std::size_t>(i)], w_[i]);
  }

  void BuildPenalty() {
    penalty_.Resize(n_, halfBandwidth_);
    double nodes[kMaxOrder], weights[kMaxOrder];
    GaussLegendre(m_, nodes, weights);
    DerivativeWeights derivative;
    for (int l = 0; l + 1 < n_; ++l) {
      const double a = knots_.x[l], h = knots_.x[l + 1] - a;
      const int mu = knots_.spanOfInterval(l);
      ComputeDerivativeWeights(knots_, mu, m_, derivative);  // m < 2M, so the derivative exists
      for (int g = 0; g < m_; ++g) {
        double values[kMaxOrder][kMaxOrder], d[kMaxOrder];
        BasisTable(knots_, mu, a + h * nodes[g], values);
        ApplyDerivativeWeights(knots_, mu, values, derivative, d);
        basis_.Combine(d, mu - knots_.k + 1, knots_.k, node_);
        penalty_.AddOuter(node_, h * weights[g]);
      }
    }
  }

  int m_ = 1, n_ = 0;
  const double* y_ = nullptr;
  const double* w_ = nullptr;
  Knots knots_{nullptr, 0, 0};
  NaturalBasis basis_;
  std::vector<Window> rows_;
  Window node_;  // one penalty node's row
  int halfBandwidth_ = 0;
  Band gram_, penalty_, system_, inverse_;
  std::vector<double> free_;  // the free parameters of one solve
  double el_ = 1.0;
  bool solved_ = false;
  std::vector<double> coefficients_;
};

// Bracketing and golden-section search for p; leaves the problem at the final solve.
void SearchSmoothing(SmoothingProblem& problem, int mode, double val, double* stat) {
  constexpr double kRatio = 2.0, kTau = 1.618033983, kTolerance = 1e-6;
  auto f = [&](double p) { return problem.Criterion(p, mode, val, stat); };
  double r1 = 1.0 / problem.Balance(), r2 = kRatio * r1;
  double f2 = f(r2), f1 = f(r1);
  while (f1 <= f2) {
    if (stat[3] <= 0.0) return;
    r2 = r1;
    f2 = f1;
    r1 /= kRatio;
    f1 = f(r1);
  }
  double r3 = kRatio * r2, f3 = f(r3);
  while (f3 <= f2) {
    if (stat[3] >= 1.0) return;
    r2 = r3;
    f2 = f3;
    r3 *= kRatio;
    f3 = f(r3);
  }
  r2 = r3;
  double alpha = (r2 - r1) / kTau;
  double r4 = r1 + alpha;
  r3 = r2 - alpha;
  f3 = f(r3);
  double f4 = f(r4);
  for (;;) {
    const bool left = f3 <= f4;
    if (left)
      r2 = r4;
    else
      r1 = r3;
    const double err = (r2 - r1) / (r1 + r2);
    if (err * err + 1.0 == 1.0 || err <= kTolerance) break;
    alpha /= kTau;
    if (left) {
      r4 = r3;
      f4 = f3;
      r3 = r2 - alpha;
      f3 = f(r3);
    } else {
      r3 = r4;
      f3 = f4;
      r4 = r1 + alpha;
      f4 = f(r4);
    }
  }
  f((r1 + r2) / 2.0);
}

bool ValidFitInput(int m, int n, const double* x, const double* w) {
  if (m < 1 || m > kMaxOrder / 2 || n < 2 * m || !x || !w) return false;
  if (!(w[0] > 0.0) || !std::isfinite(x[0]) || !std::isfinite(x[n - 1])) return false;
  for (int i = 1; i < n; ++i)
    if (!(w[i] > 0.0) || !(x[i] > x[i - 1])) return false;
  return true;
}

}  // namespace

bool GcvSplineFit(int m, std::vector<double>& work, int n, const double* x, const double* y, const double* w,
                  std::vector<double>& coefficients, int mode, double& val) {
  if (!ValidFitInput(m, n, x, w) || !y || mode < 1 || mode > 3) return false;
  // Only the statistics are used; the rest of the documented size keeps whatever it held.
  work.resize(static_cast<std::size_t>((6 * m + 1) * n + 6));
  std::fill(work.begin(), work.begin() + 6, 0.0);
  double* stat = work.data();
  thread_local SmoothingProblem problem;
  problem.Reset(m, n, x, y, w);
  if (mode == 1)
    problem.Criterion(val, mode, val, stat);
  else if (val == 0.0)
    problem.Criterion(0.0, mode, val, stat);
  else {
    SearchSmoothing(problem, mode, val, stat);
    if (val < 0.0) val = stat[5];
  }
  coefficients = problem.Coefficients();
  return problem.Solved();
}

double GcvSplineEvaluate(int j, int m, int n, double t, const double* x,
                         const std::vector<double>& coefficients, int& interval) {
  const Knots knots{x, n, 2 * m};
  if (j < 0 || j >= knots.k || m < 1 || m > kMaxOrder / 2 || n < 2 ||
      coefficients.size() < static_cast<std::size_t>(knots.basisCount()))
    return 0.0;
  // Outside [x0, x(n-1)] the natural spline is the polynomial of degree M - 1 continued from the end.
  if (t < x[0] || t > x[n - 1]) {
    if (j >= m) return 0.0;
    const bool before = t < x[0];
    const double end = before ? x[0] : x[n - 1];
    int endInterval = before ? 0 : n - 2;
    double value = 0.0, power = 1.0, factorial = 1.0;
    for (int r = j; r < m; ++r) {
      value += GcvSplineEvaluate(r, m, n, end, x, coefficients, endInterval) * power / factorial;
      power *= t - end;
      factorial *= r - j + 1;
    }
    interval = endInterval;
    return value;
  }
  int l = std::clamp(interval, 0, n - 2);
  if (!(x[l] <= t && (t < x[l + 1] || l == n - 2))) {
    int lo = 0, hi = n - 1;
    while (hi - lo > 1) {
      const int mid = (lo + hi) / 2;
      (t < x[mid] ? hi : lo) = mid;
    }
    l = lo;
  }
  interval = l;
  const int mu = knots.spanOfInterval(l);
  double d[kMaxOrder][kMaxOrder];
  BasisDerivatives(knots, mu, t, j, d);
  double value = 0.0;
  for (int i = 0; i < knots.k; ++i)
    value += d[j][i] * coefficients[static_cast<std::size_t>(mu - knots.k + 1 + i)];
  return value;
}

bool GcvSplineSmooth(int d, int m, int mode, float& val, const std::vector<float>& x,
                     const std::vector<float>& y, std::vector<float>& output, bool resample, float step) {
  const int n = static_cast<int>(x.size());
  if (mode < 1 || mode > 3) {
    output.assign(x.size(), 0.0f);
    return false;
  }
  if (d < 0 || d > m || y.size() != x.size() || (resample && !(step > 0.0f))) return false;
  // Kept per thread, like the work area below.
  thread_local std::vector<double> xd, yd, weights;
  xd.assign(x.begin(), x.end());
  yd.assign(y.begin(), y.end());
  weights.assign(x.size(), 1.0);
  if (!ValidFitInput(m, n, xd.data(), weights.data())) return false;
  // Kept per thread: the work area is large, and fresh memory for every signal costs more than the fit.
  thread_local std::vector<double> work, coefficients;
  double value = val;
  if (!GcvSplineFit(m, work, n, xd.data(), yd.data(), weights.data(), coefficients, mode, value))
    return false;

  // The output is written in place unless it is also an input.
  thread_local std::vector<float> separate;
  const bool aliased = &output == &x || &output == &y;
  std::vector<float>& result = aliased ? separate : output;
  result.clear();
  int interval = 0;
  if (!resample) {
    result.resize(x.size());
    for (int i = 0; i < n; ++i) {
      interval = i;
      result[static_cast<std::size_t>(i)] = static_cast<float>(
          GcvSplineEvaluate(d, m, n, xd[static_cast<std::size_t>(i)], xd.data(), coefficients, interval));
    }
  } else {
    for (float t = x.front(); t <= x.back(); t += step) {
      result.push_back(static_cast<float>(GcvSplineEvaluate(d, m, n, t, xd.data(), coefficients, interval)));
      if (t + step == t) break;
    }
  }
  if (aliased) output = result;
  val = static_cast<float>(value);
  return true;
}
