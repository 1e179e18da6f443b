// The dense solvers: LDU and pivoted QR on systems with known solutions, the rank-revealing and
// minimum-norm solves on a rank-deficient matrix built from known orthogonal factors, and the
// edge cases of the decompositions.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <random>
#include <utility>
#include <vector>

#include "simulation/multibody/mb_solvers.h"

namespace {

using namespace kw::multibody;

std::vector<int> Identity(int n) {
  std::vector<int> map(static_cast<size_t>(n));
  std::iota(map.begin(), map.end(), 0);
  return map;
}

// A random symmetric positive definite n x n matrix (B B^T + n I).
std::vector<double> RandomSpd(int n, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> value(-1.0, 1.0);
  std::vector<double> b(static_cast<size_t>(n * n)), m(static_cast<size_t>(n * n), 0.0);
  for (double& x : b) x = value(random);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      for (int k = 0; k < n; ++k) m[i * n + j] += b[i * n + k] * b[j * n + k];
      if (i == j) m[i * n + j] += n;
    }
  return m;
}

std::vector<double> Multiply(const std::vector<double>& a, int m, int n, const std::vector<double>& x) {
  std::vector<double> b(static_cast<size_t>(m), 0.0);
  for (int i = 0; i < m; ++i)
    for (int k = 0; k < n; ++k) b[i] += a[i * n + k] * x[k];
  return b;
}

std::vector<double> LduSolve(int n, const std::vector<double>& mat, const std::vector<double>& b,
                             std::vector<double>* dinvOut = nullptr, double tol = 1e-13,
                             std::vector<double>* lOut = nullptr) {
  const std::vector<int> map = Identity(n);
  std::vector<double> w(static_cast<size_t>(n * n)), v(static_cast<size_t>(n)), l(static_cast<size_t>(n * n), 0.0),
      dinv(static_cast<size_t>(n)), x(static_cast<size_t>(n));
  MbLduDecompose(n, n, map.data(), tol, w.data(), v.data(), mat.data(), l.data(), dinv.data());
  MbLduSolveLower(x.data(), l.data(), map.data(), b.data(), n, n);
  MbLduSolveDiagonal(x.data(), dinv.data(), x.data(), map.data(), n);
  MbLduSolveUpper(x.data(), l.data(), map.data(), x.data(), n, n);
  if (dinvOut != nullptr) *dinvOut = dinv;
  if (lOut != nullptr) *lOut = l;
  return x;
}

struct QrResult {
  std::vector<double> x;
  std::vector<int> jpvt;
  std::vector<double> r;  // the factored matrix
  int rank = -1;
};

QrResult QrSolve(int m, int n, std::vector<double> a, const std::vector<double>& b, double tol = 1e-13) {
  const std::vector<int> rows = Identity(m), cols = Identity(n);
  QrResult result;
  std::vector<double> qraux(static_cast<size_t>(n)), w(static_cast<size_t>(m));
  std::vector<int> perm(static_cast<size_t>(n));
  result.jpvt.resize(static_cast<size_t>(n));
  result.x.assign(static_cast<size_t>(n), 99.0);
  MbQrDecompose(a.data(), n, m, n, rows.data(), cols.data(), qraux.data(), result.jpvt.data());
  const int returned = MbQrSolve(n, m, n, rows.data(), cols.data(), tol, w.data(), perm.data(), a.data(), qraux.data(),
                                 result.jpvt.data(), b.data(), result.x.data(), &result.rank);
  EXPECT_EQ(returned, result.rank);
  result.r = a;
  return result;
}

double RelativeError(const std::vector<double>& x, const std::vector<double>& exact) {
  double d = 0.0, s = 0.0;
  for (size_t i = 0; i < x.size(); ++i) d += (x[i] - exact[i]) * (x[i] - exact[i]), s += exact[i] * exact[i];
  return std::sqrt(d / s);
}

TEST(MbSolvers, LduAndQrSolveSystemsWithKnownSolutions) {
  for (int n : {3, 12, 27}) {
    const std::vector<double> m = RandomSpd(n, 7u + static_cast<unsigned>(n));
    std::vector<double> exact(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) exact[i] = std::sin(1.0 + i);
    const std::vector<double> b = Multiply(m, n, n, exact);
    EXPECT_LT(RelativeError(LduSolve(n, m, b), exact), 1e-12) << n;
    const QrResult qr = QrSolve(n, n, m, b);
    EXPECT_EQ(qr.rank, n);
    EXPECT_LT(RelativeError(qr.x, exact), 1e-12) << n;
  }
  // The 6 x 6 Hilbert matrix (condition about 1.5e7).
  const int n = 6;
  std::vector<double> h(n * n);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) h[i * n + j] = 1.0 / (i + j + 1);
  const std::vector<double> exact = {1, -2, 3, -4, 5, -6};
  const std::vector<double> b = Multiply(h, n, n, exact);
  EXPECT_LT(RelativeError(LduSolve(n, h, b), exact), 1e-6);
  EXPECT_LT(RelativeError(QrSolve(n, n, h, b).x, exact), 1e-6);
}

TEST(MbSolvers, GivenIndexMapsReachTheirRowsAndColumnsOnly) {
  // A 7 x 7 system scattered over a 9 x 9 array (row stride 9) whose other entries are large: the
  // maps name where equation i and unknown j live, b is read and x written at those entries.
  const int n = 7, na = 9;
  const std::vector<double> m = RandomSpd(n, 21u);
  std::vector<double> exact(n);
  for (int i = 0; i < n; ++i) exact[i] = std::cos(0.5 + i);
  const std::vector<double> product = Multiply(m, n, n, exact);
  const std::vector<int> cols = {8, 5, 2, 0, 1, 3, 6}, rows = {7, 0, 8, 1, 5, 2, 4};
  auto scatter = [&](const std::vector<int>& r) {
    std::vector<double> big(na * na, 1e3), b(na, 1e3);
    for (int i = 0; i < n; ++i) {
      b[r[i]] = product[i];
      for (int j = 0; j < n; ++j) big[r[i] * na + cols[j]] = m[i * n + j];
    }
    return std::make_pair(big, b);
  };
  auto gathered = [&](const std::vector<double>& x) {
    std::vector<double> out(n);
    for (int j = 0; j < n; ++j) out[j] = x[cols[j]];
    return out;
  };

  auto [symmetric, bl] = scatter(cols);  // the LDU elimination takes rows and columns in one order
  std::vector<double> w(n * n), v(n), l(na * na, 0.0), dinv(na), x(na, 99.0);
  MbLduDecompose(na, n, cols.data(), 1e-13, w.data(), v.data(), symmetric.data(), l.data(), dinv.data());
  MbLduSolveLower(x.data(), l.data(), cols.data(), bl.data(), n, na);
  MbLduSolveDiagonal(x.data(), dinv.data(), x.data(), cols.data(), n);
  MbLduSolveUpper(x.data(), l.data(), cols.data(), x.data(), n, na);
  EXPECT_LT(RelativeError(gathered(x), exact), 1e-12);
  for (int e = 0; e < n; ++e)  // L is unit lower triangular in map order
    for (int i = 0; i <= e; ++i) EXPECT_EQ(l[cols[i] * na + cols[e]], i == e ? 1.0 : 0.0) << i << " " << e;

  auto [a, bq] = scatter(rows);
  std::vector<double> qraux(n), qw(n), y(na, 99.0);
  std::vector<int> jpvt(n), perm(n);
  int rank = -1;
  MbQrDecompose(a.data(), na, n, n, rows.data(), cols.data(), qraux.data(), jpvt.data());
  MbQrSolve(na, n, n, rows.data(), cols.data(), 1e-13, qw.data(), perm.data(), a.data(), qraux.data(), jpvt.data(),
            bq.data(), y.data(), &rank);
  EXPECT_EQ(rank, n);
  EXPECT_LT(RelativeError(gathered(y), exact), 1e-12);
}

TEST(MbSolvers, LduReproducesTheMatrixReadsOnlyTheUpperTriangleAndDropsSmallPivots) {
  const int n = 5;
  std::vector<double> m = RandomSpd(n, 3u);
  const std::vector<int> map = Identity(n);
  std::vector<double> w(n * n), v(n), l(n * n, 0.0), dinv(n);
  MbLduDecompose(n, n, map.data(), 1e-13, w.data(), v.data(), m.data(), l.data(), dinv.data());
  for (int i = 0; i < n; ++i) {
    EXPECT_DOUBLE_EQ(l[i * n + i], 1.0);
    for (int j = 0; j < n; ++j) {
      double s = 0.0;
      for (int k = 0; k <= std::min(i, j); ++k) s += l[i * n + k] * l[j * n + k] / dinv[k];
      EXPECT_NEAR(s, m[i * n + j], 1e-12);
    }
  }
  // Changing the lower triangle changes nothing.
  std::vector<double> scribbled = m, l2(n * n, 0.0), dinv2(n);
  for (int i = 1; i < n; ++i)
    for (int j = 0; j < i; ++j) scribbled[i * n + j] = 1e6 * (i + j);
  MbLduDecompose(n, n, map.data(), 1e-13, w.data(), v.data(), scribbled.data(), l2.data(), dinv2.data());
  EXPECT_EQ(dinv2, dinv);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j <= i; ++j) EXPECT_EQ(l2[i * n + j], l[i * n + j]);
  // A tolerance above the third pivot drops it: its inverse pivot and column are 0, and a solve
  // sets that component to 0.
  std::vector<double> diagonal(n * n, 0.0);
  const double pivots[] = {4.0, 3.0, 0.5, 2.0, 1.0};
  for (int i = 0; i < n; ++i) diagonal[i * n + i] = pivots[i];
  std::vector<double> dropped, lDropped;
  const std::vector<double> x = LduSolve(n, diagonal, {4, 3, 7, 2, 1}, &dropped, 0.75, &lDropped);
  EXPECT_EQ(dropped[2], 0.0);
  for (int i = 0; i < n; ++i) EXPECT_EQ(lDropped[i * n + 2], 0.0) << i;
  EXPECT_EQ(x, (std::vector<double>{1, 1, 0, 1, 1}));
}

TEST(MbSolvers, QrPivotsRanksAndUndoesThePivoting) {
  // A zero column among independent ones goes to the last pivot position with R diagonal 0: rank
  // n - 1 and 0 for that component.
  {
    const std::vector<double> a = {2, 0, 1, 1, 0, 3, 0, 0, 4};
    const QrResult qr = QrSolve(3, 3, a, {3, 4, 4});
    EXPECT_EQ(qr.jpvt[2], 1);
    EXPECT_EQ(qr.r[2 * 3 + 2], 0.0);
    EXPECT_EQ(qr.rank, 2);
    EXPECT_EQ(qr.x[1], 0.0);
    EXPECT_NEAR(qr.x[0], 1.0, 1e-14);
    EXPECT_NEAR(qr.x[2], 1.0, 1e-14);
  }
  // An all-zero matrix: rank 0 and x = 0.
  {
    const QrResult qr = QrSolve(3, 3, std::vector<double>(9, 0.0), {1, 2, 3});
    EXPECT_EQ(qr.rank, 0);
    EXPECT_EQ(qr.x, (std::vector<double>{0, 0, 0}));
  }
  // Column norms 2, 1, 3 pivot as a 3-cycle; each value lands at its own column.
  {
    const std::vector<double> a = {2, 0, 0, 0, 1, 0, 0, 0, 3};
    const QrResult qr = QrSolve(3, 3, a, {2, 2, 9});
    EXPECT_EQ(qr.jpvt, (std::vector<int>{2, 0, 1}));
    EXPECT_NEAR(qr.x[0], 1.0, 1e-15);
    EXPECT_NEAR(qr.x[1], 2.0, 1e-15);
    EXPECT_NEAR(qr.x[2], 3.0, 1e-15);
  }
  // Ties keep the lower column index.
  {
    const QrResult qr = QrSolve(2, 2, {1, 0, 0, 1}, {5, 6});
    EXPECT_EQ(qr.jpvt, (std::vector<int>{0, 1}));
    EXPECT_NEAR(qr.x[0], 5.0, 1e-15);
    EXPECT_NEAR(qr.x[1], 6.0, 1e-15);
  }
}

TEST(MbSolvers, RankDeficientSystemsGiveTheMinimumNormSolution) {
  // A = U S V^T (4 x 6) with orthogonal U (a Householder reflection) and V (a product of plane
  // rotations), singular values 3, 2, 1, 0: rank 3. For b in the range of A the minimum-norm
  // solution is V S^+ U^T b.
  const int m = 4, n = 6;
  auto reflection = [](int size, std::vector<double> h) {
    double s = 0.0;
    for (double x : h) s += x * x;
    std::vector<double> q(static_cast<size_t>(size * size));
    for (int i = 0; i < size; ++i)
      for (int j = 0; j < size; ++j) q[i * size + j] = (i == j ? 1.0 : 0.0) - 2.0 * h[i] * h[j] / s;
    return q;
  };
  const std::vector<double> u = reflection(m, {1, 2, -1, 0.5});
  std::vector<double> v = reflection(n, {0.3, -1, 2, 0.1, 1, -0.7});
  const double sigma[] = {3, 2, 1, 0};
  std::vector<double> a(m * n, 0.0);
  for (int i = 0; i < m; ++i)
    for (int j = 0; j < n; ++j)
      for (int k = 0; k < m; ++k) a[i * n + j] += u[i * m + k] * sigma[k] * v[j * n + k];
  // b = U (1, 2, 3, 0): in the range of A.
  const double c[] = {1, 2, 3, 0};
  std::vector<double> b(m, 0.0);
  for (int i = 0; i < m; ++i)
    for (int k = 0; k < m; ++k) b[i] += u[i * m + k] * c[k];
  std::vector<double> exact(n, 0.0);
  for (int j = 0; j < n; ++j)
    for (int k = 0; k < 3; ++k) exact[j] += v[j * n + k] * c[k] / sigma[k];

  const std::vector<int> rows = Identity(m), cols = Identity(n);
  std::vector<double> p(m * m), work(4 * m), x(n);
  std::vector<int> iwork(3 * m);
  MbMinNormSolve(a.data(), n, m, n, rows.data(), cols.data(), p.data(), work.data(), iwork.data(), b.data(), x.data(),
                 1e-13);
  EXPECT_LT(RelativeError(x, exact), 1e-10);

  // Square and rank-deficient: the rank-revealing solve finds rank 3 and, with the pivots undone,
  // a solution of the consistent system.
  std::vector<double> square(m * m, 0.0);
  for (int i = 0; i < m; ++i)
    for (int j = 0; j < m; ++j)
      for (int k = 0; k < m; ++k) square[i * m + j] += u[i * m + k] * sigma[k] * u[j * m + k];
  const QrResult qr = QrSolve(m, m, square, b, 1e-10);
  EXPECT_EQ(qr.rank, 3);
  const std::vector<double> back = Multiply(square, m, m, qr.x);
  for (int i = 0; i < m; ++i) EXPECT_NEAR(back[i], b[i], 1e-12) << i;

  // One equation in two variables: x1 + x2 = 2 gives (1, 1).
  const std::vector<double> line = {1, 1};
  std::vector<double> one = {2}, x2(2), p1(1), work1(4);
  std::vector<int> iwork1(3);
  const std::vector<int> r1 = Identity(1), c2 = Identity(2);
  MbMinNormSolve(line.data(), 2, 1, 2, r1.data(), c2.data(), p1.data(), work1.data(), iwork1.data(), one.data(),
                 x2.data(), 1e-13);
  EXPECT_NEAR(x2[0], 1.0, 1e-15);
  EXPECT_NEAR(x2[1], 1.0, 1e-15);
}

}  // namespace
