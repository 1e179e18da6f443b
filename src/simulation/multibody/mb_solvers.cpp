#include "simulation/multibody/mb_solvers.h"

#include <cmath>

namespace kw::multibody {

void MbLduDecompose(int na, int n, const int* map, double tol, double* W, double* v, const double* M, double* L,
                    double* dinv) {
  for (int e = 0; e < n; ++e) {
    const int re = map[e];
    const double* mRow = M + re * na;
    const double* lRow = L + re * na;
    for (int i = e; i < n; ++i) {
      const double* wRow = W + i * n;
      double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
      int j = 0;
      for (; j + 4 <= e; j += 4) {
        s0 += lRow[map[j]] * wRow[j];
        s1 += lRow[map[j + 1]] * wRow[j + 1];
        s2 += lRow[map[j + 2]] * wRow[j + 2];
        s3 += lRow[map[j + 3]] * wRow[j + 3];
      }
      for (; j < e; ++j) s0 += lRow[map[j]] * wRow[j];
      v[i] = mRow[map[i]] - ((s0 + s1) + (s2 + s3));
    }
    dinv[re] = std::fabs(v[e]) > tol ? 1.0 / v[e] : 0.0;
    for (int i = e; i < n; ++i) {
      W[i * n + e] = v[i];
      L[map[i] * na + re] = v[i] * dinv[re];
    }
  }
}

void MbLduSolveLower(double* x, const double* L, const int* map, const double* b, int n, int na) {
  if (n <= 0) return;
  x[map[0]] = b[map[0]];
  for (int i = 1; i < n; ++i) {
    const double* row = L + map[i] * na;
    double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
    int j = 0;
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

void MbLduSolveDiagonal(double* x, const double* dinv, const double* b, const int* map, int n) {
  for (int i = 0; i < n; ++i) x[map[i]] = b[map[i]] * dinv[map[i]];
}

void MbLduSolveUpper(double* x, const double* L, const int* map, const double* b, int n, int na) {
  if (n <= 0) return;
  x[map[n - 1]] = b[map[n - 1]];
  for (int i = n - 2; i >= 0; --i) {
    const int ci = map[i];
    double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
    int j = i + 1;
    for (; j + 4 <= n; j += 4) {
      s0 += L[map[j] * na + ci] * x[map[j]];
      s1 += L[map[j + 1] * na + ci] * x[map[j + 1]];
      s2 += L[map[j + 2] * na + ci] * x[map[j + 2]];
      s3 += L[map[j + 3] * na + ci] * x[map[j + 3]];
    }
    for (; j < n; ++j) s0 += L[map[j] * na + ci] * x[map[j]];
    x[ci] = b[ci] - ((s0 + s1) + (s2 + s3));
  }
}

namespace {

// a(i, j) of a matrix reached through its maps.
struct MappedMatrix {
  double* a;
  int na;
  const int* rows;
  const int* cols;
  double& operator()(int i, int j) const { return a[rows[i] * na + cols[j]]; }
};

// The Euclidean norm of a(from..m-1, j).
double ColumnNorm(const MappedMatrix& a, int from, int m, int j) {
  double s = 0.0;
  for (int i = from; i < m; ++i) {
    const double x = a(i, j);
    s += x * x;
  }
  return std::sqrt(s);
}

}  // namespace

void MbQrDecompose(double* A, int na, int m, int n, const int* rowmap, const int* colmap, double* qraux, int* jpvt) {
  const MappedMatrix a{A, na, rowmap, colmap};
  for (int j = 0; j < n; ++j) {
    jpvt[j] = j;
    qraux[j] = ColumnNorm(a, 0, m, j);
  }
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
    double nrm = ColumnNorm(a, l, m, l);
    if (nrm == 0.0) continue;
    if (a(l, l) < 0.0) nrm = -nrm;
    for (int i = l; i < m; ++i) a(i, l) /= nrm;
    a(l, l) += 1.0;
    for (int j = l + 1; j < n; ++j) {
      double s = 0.0;
      for (int i = l; i < m; ++i) s += a(i, l) * a(i, j);
      const double t = -s / a(l, l);
      for (int i = l; i < m; ++i) a(i, j) += t * a(i, l);
      qraux[j] = ColumnNorm(a, l + 1, m, j);
    }
    qraux[l] = a(l, l);
    a(l, l) = -nrm;
  }
}

void MbQrBackSolve(const double* b, double* QR, int na, double* x, int m, const int* rowmap, const int* colmap, int k,
                   double* w, const double* qraux) {
  const MappedMatrix a{QR, na, rowmap, colmap};
  for (int i = 0; i < m; ++i) w[i] = b[rowmap[i]];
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
  for (int i = 0; i < k; ++i) x[colmap[i]] = w[i];
  for (int i = k - 1; i >= 0; --i) {
    x[colmap[i]] /= a(i, i);
    const double xi = x[colmap[i]];
    for (int j = 0; j < i; ++j) x[colmap[j]] -= xi * a(j, i);
  }
}

int MbQrSolve(int na, int m, int n, const int* rowmap, const int* colmap, double tol, double* w, int* perm,
              double* QR, const double* qraux, const int* jpvt, const double* b, double* x, int* rank) {
  const MappedMatrix a{QR, na, rowmap, colmap};
  for (int j = 0; j < n; ++j) perm[j] = jpvt[j];
  const int diagonal = m < n ? m : n;
  int r = 0;
  if (diagonal > 0) {
    const double limit = tol * std::fabs(a(0, 0));
    while (r < diagonal && std::fabs(a(r, r)) > limit) ++r;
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
