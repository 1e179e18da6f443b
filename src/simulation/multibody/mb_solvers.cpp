#include "simulation/multibody/mb_solvers.h"

#include <cmath>
#include <vector>

namespace kw::multibody {

namespace {

// Index maps: the identity (so that the compiler sees contiguous rows) or a given one. Every
// routine's body is written once over a map policy.
struct IdentityMap {
  int operator[](int i) const { return i; }
};
struct GivenMap {
  const int* map;
  int operator[](int i) const { return map[i]; }
};

bool IsIdentity(const int* map, int n) {
  for (int i = 0; i < n; ++i)
    if (map[i] != i) return false;
  return true;
}

template <typename Body>
void WithMap(const int* map, int n, Body&& body) {
  if (IsIdentity(map, n)) {
    body(IdentityMap{});
  } else {
    body(GivenMap{map});
  }
}

template <typename Body>
void WithMaps(const int* rows, int m, const int* cols, int n, Body&& body) {
  WithMap(rows, m, [&](auto r) { WithMap(cols, n, [&](auto c) { body(r, c); }); });
}

// The sum of a[map[j]] * b[j] over j in [from, to), in four partial sums.
template <typename Map>
double MappedDot(const double* a, Map map, const double* b, int from, int to) {
  double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
  int j = from;
  for (; j + 4 <= to; j += 4) {
    s0 += a[map[j]] * b[j];
    s1 += a[map[j + 1]] * b[j + 1];
    s2 += a[map[j + 2]] * b[j + 2];
    s3 += a[map[j + 3]] * b[j + 3];
  }
  for (; j < to; ++j) s0 += a[map[j]] * b[j];
  return (s0 + s1) + (s2 + s3);
}

// Column by column; W keeps each step's unscaled column (step j's at W + j * n, compact
// positions), so that every update runs along a contiguous column.
template <typename Map>
void LduDecompose(Map map, int na, int n, double tol, double* W, double* v, const double* M, double* L,
                  double* dinv) {
  for (int e = 0; e < n; ++e) {
    const int re = map[e];
    const double* mRow = M + re * na;
    const double* lRow = L + re * na;
    // Four entries at a time, each summed over the earlier steps in order.
    int i = e;
    for (; i + 4 <= n; i += 4) {
      double a0 = mRow[map[i]], a1 = mRow[map[i + 1]], a2 = mRow[map[i + 2]], a3 = mRow[map[i + 3]];
      for (int j = 0; j < e; ++j) {
        const double l = lRow[map[j]];
        const double* w = W + j * n + i;
        a0 -= l * w[0];
        a1 -= l * w[1];
        a2 -= l * w[2];
        a3 -= l * w[3];
      }
      v[i] = a0, v[i + 1] = a1, v[i + 2] = a2, v[i + 3] = a3;
    }
    for (; i < n; ++i) {
      double a = mRow[map[i]];
      for (int j = 0; j < e; ++j) a -= lRow[map[j]] * W[j * n + i];
      v[i] = a;
    }
    dinv[re] = std::fabs(v[e]) > tol ? 1.0 / v[e] : 0.0;
    double* w = W + e * n;
    for (int i = e; i < n; ++i) {
      w[i] = v[i];
      L[map[i] * na + re] = v[i] * dinv[re];
    }
  }
}

template <typename Map>
void LduSolveLower(Map map, double* x, const double* L, const double* b, int n, int na) {
  // Leading zeros of b stay zeros of x and add nothing to the later sums.
  int start = 0;
  while (start < n && b[map[start]] == 0.0) x[map[start++]] = 0.0;
  if (start >= n) return;
  x[map[start]] = b[map[start]];
  for (int i = start + 1; i < n; ++i) {
    const double* row = L + map[i] * na;
    double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
    int j = start;
    for (; j + 4 <= i; j += 4) {
      s0 += row[map[j]] * x[map[j]];
      s1 += row[map[j + 1]] * x[map[j + 1]];
      s2 += row[map[j + 2]] * x[map[j + 2]];
      s3 += row[map[j + 3]] * x[map[j + 3]];
    }
    for (; j < i; ++j) s0 += row[map[j]] * x[map[j]];
    x[map[i]] = b[map[i]] - ((s0 + s1) + (s2 + s3));
  }
}

// Row by row from the last: each solved component is taken out of the earlier ones along its
// row of L, which is contiguous.
template <typename Map>
void LduSolveUpper(Map map, double* x, const double* L, const double* b, int n, int na) {
  if (x != b)
    for (int i = 0; i < n; ++i) x[map[i]] = b[map[i]];
  for (int i = n - 1; i > 0; --i) {
    const double xi = x[map[i]];
    const double* row = L + map[i] * na;
    for (int j = 0; j < i; ++j) x[map[j]] -= row[map[j]] * xi;
  }
}

// a(i, j) of a matrix reached through its maps.
template <typename Rows, typename Cols>
struct MappedMatrix {
  double* a;
  int na;
  Rows rows;
  Cols cols;
  double& operator()(int i, int j) const { return a[rows[i] * na + cols[j]]; }
  double* Row(int i) const { return a + rows[i] * na; }
};

// The Euclidean norm of a(from..m-1, j).
template <typename Matrix>
double ColumnNorm(const Matrix& a, int from, int m, int j) {
  double s = 0.0;
  for (int i = from; i < m; ++i) {
    const double x = a(i, j);
    s += x * x;
  }
  return std::sqrt(s);
}

template <typename Rows, typename Cols>
void QrDecompose(const MappedMatrix<Rows, Cols>& a, int m, int n, double* qraux, int* jpvt) {
  const Cols cols = a.cols;
  for (int j = 0; j < n; ++j) {
    jpvt[j] = j;
    qraux[j] = ColumnNorm(a, 0, m, j);
  }
  double small[32];
  std::vector<double> large;
  double* norms = n <= 32 ? small : (large.resize(static_cast<size_t>(n)), large.data());
  // While the norms are those of the rows from l on (every step but one after a skipped step), the
  // pivot's norm is the largest of them, summed in the same order as ColumnNorm.
  bool normsFromRowL = true;
  const int steps = m < n ? m : n;
  for (int l = 0; l < steps; ++l) {
    int p = l;
    double largest = qraux[l];
    for (int j = l + 1; j < n; ++j) {
      if (qraux[j] > largest) {
        largest = qraux[j];
        p = j;
      }
    }
    if (p != l) {
      for (int i = 0; i < m; ++i) {
        const double t = a(i, l);
        a(i, l) = a(i, p);
        a(i, p) = t;
      }
      qraux[p] = qraux[l];
      const int t = jpvt[l];
      jpvt[l] = jpvt[p];
      jpvt[p] = t;
    }
    qraux[l] = 0.0;
    if (l == m - 1) continue;
    double nrm = normsFromRowL ? largest : ColumnNorm(a, l, m, l);
    normsFromRowL = false;
    if (nrm == 0.0) continue;
    if (a(l, l) < 0.0) nrm = -nrm;
    for (int i = l; i < m; ++i) a(i, l) /= nrm;
    a(l, l) += 1.0;
    // The later columns, taken row by row (each column's sums still run over its rows in order):
    // the reflection's coefficients wait in qraux, and the norms are computed again afterwards.
    const double pivot = a(l, l);
    double* t = qraux;
    for (int j = l + 1; j < n; ++j) t[j] = 0.0;
    for (int i = l; i < m; ++i) {
      const double* row = a.Row(i);
      const double v = row[cols[l]];
      for (int j = l + 1; j < n; ++j) t[j] += v * row[cols[j]];
    }
    for (int j = l + 1; j < n; ++j) t[j] = -t[j] / pivot;
    // Each row is reflected and, below row l, adds to the column norms at once.
    for (int j = l + 1; j < n; ++j) norms[j] = 0.0;
    for (int i = l; i < m; ++i) {
      double* row = a.Row(i);
      const double v = row[cols[l]];
      for (int j = l + 1; j < n; ++j) row[cols[j]] += t[j] * v;
      if (i > l)
        for (int j = l + 1; j < n; ++j) norms[j] += row[cols[j]] * row[cols[j]];
    }
    for (int j = l + 1; j < n; ++j) t[j] = std::sqrt(norms[j]);
    normsFromRowL = true;
    qraux[l] = a(l, l);
    a(l, l) = -nrm;
  }
}

template <typename Rows, typename Cols>
void QrBackSolve(const MappedMatrix<Rows, Cols>& a, const double* b, double* x, int m, int k, double* w,
                 const double* qraux) {
  for (int i = 0; i < m; ++i) w[i] = b[a.rows[i]];
  const int reflections = k < m - 1 ? k : m - 1;
  for (int l = 0; l < reflections; ++l) {
    if (qraux[l] == 0.0) continue;
    const double diagonal = a(l, l);
    a(l, l) = qraux[l];
    double s = 0.0;
    for (int i = l; i < m; ++i) s += a(i, l) * w[i];
    const double t = -s / qraux[l];
    for (int i = l; i < m; ++i) w[i] += t * a(i, l);
    a(l, l) = diagonal;
  }
  for (int i = 0; i < k; ++i) x[a.cols[i]] = w[i];
  for (int i = k - 1; i >= 0; --i) {
    x[a.cols[i]] /= a(i, i);
    const double xi = x[a.cols[i]];
    for (int j = 0; j < i; ++j) x[a.cols[j]] -= xi * a(j, i);
  }
}

}  // namespace

void MbLduDecompose(int na, int n, const int* map, double tol, double* W, double* v, const double* M, double* L,
                    double* dinv) {
  WithMap(map, n, [&](auto mp) { LduDecompose(mp, na, n, tol, W, v, M, L, dinv); });
}

void MbLduSolveLower(double* x, const double* L, const int* map, const double* b, int n, int na) {
  WithMap(map, n, [&](auto mp) { LduSolveLower(mp, x, L, b, n, na); });
}

void MbLduSolveDiagonal(double* x, const double* dinv, const double* b, const int* map, int n) {
  for (int i = 0; i < n; ++i) x[map[i]] = b[map[i]] * dinv[map[i]];
}

void MbLduSolveUpper(double* x, const double* L, const int* map, const double* b, int n, int na) {
  WithMap(map, n, [&](auto mp) { LduSolveUpper(mp, x, L, b, n, na); });
}

void MbQrDecompose(double* A, int na, int m, int n, const int* rowmap, const int* colmap, double* qraux, int* jpvt) {
  WithMaps(rowmap, m, colmap, n, [&](auto r, auto c) {
    QrDecompose(MappedMatrix<decltype(r), decltype(c)>{A, na, r, c}, m, n, qraux, jpvt);
  });
}

void MbQrBackSolve(const double* b, double* QR, int na, double* x, int m, const int* rowmap, const int* colmap, int k,
                   double* w, const double* qraux) {
  WithMaps(rowmap, m, colmap, k, [&](auto r, auto c) {
    QrBackSolve(MappedMatrix<decltype(r), decltype(c)>{QR, na, r, c}, b, x, m, k, w, qraux);
  });
}

int MbQrSolve(int na, int m, int n, const int* rowmap, const int* colmap, double tol, double* w, int* perm,
              double* QR, const double* qraux, const int* jpvt, const double* b, double* x, int* rank) {
  for (int j = 0; j < n; ++j) perm[j] = jpvt[j];
  const int diagonal = m < n ? m : n;
  int r = 0;
  if (diagonal > 0) {
    const double limit = tol * std::fabs(QR[rowmap[0] * na + colmap[0]]);
    while (r < diagonal && std::fabs(QR[rowmap[r] * na + colmap[r]]) > limit) ++r;
  }
  if (r != 0) MbQrBackSolve(b, QR, na, x, m, rowmap, colmap, r, w, qraux);
  for (int j = r; j < n; ++j) x[colmap[j]] = 0.0;
  for (int j = 0; j < n; ++j) {
    while (perm[j] != j) {
      const int p = perm[j];
      const double t = x[colmap[j]];
      x[colmap[j]] = x[colmap[p]];
      x[colmap[p]] = t;
      perm[j] = perm[p];
      perm[p] = p;
    }
  }
  if (rank != nullptr) *rank = r;
  return r;
}

void MbMinNormSolve(const double* J, int na, int m, int n, const int* rowmap, const int* colmap, double* P,
                    double* work, int* iwork, const double* b, double* x, double tol) {
  double* qraux = work;
  double* w = work + m;
  double* c = work + 2 * m;
  double* y = work + 3 * m;
  int* jpvt = iwork;
  int* perm = iwork + m;
  int* identity = iwork + 2 * m;
  for (int i = 0; i < m; ++i) {
    identity[i] = i;
    c[i] = b[rowmap[i]];
    const double* ri = J + rowmap[i] * na;
    for (int j = i; j < m; ++j) {
      const double* rj = J + rowmap[j] * na;
      double s = 0.0;
      for (int k = 0; k < n; ++k) s += ri[colmap[k]] * rj[colmap[k]];
      P[i * m + j] = s;
      P[j * m + i] = s;
    }
  }
  MbQrDecompose(P, m, m, m, identity, identity, qraux, jpvt);
  MbQrSolve(m, m, m, identity, identity, tol, w, perm, P, qraux, jpvt, c, y, nullptr);
  for (int k = 0; k < n; ++k) {
    double s = 0.0;
    for (int i = 0; i < m; ++i) s += J[rowmap[i] * na + colmap[k]] * y[i];
    x[colmap[k]] = s;
  }
}

}  // namespace kw::multibody
