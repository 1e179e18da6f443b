/*
 * Fits a plane by finding the direction in which the points vary least. Points with a missing
 * coordinate are dropped, the rest are reduced to a mean and a 3x3 covariance matrix, and its
 * eigenvectors are computed in place in one EigenSystem3. The steps must run in order:
 * Tridiagonalize3 replaces the matrix with its reflection, QLAlgorithm3 turns that into
 * eigenvectors, and SortEigenDecreasing puts the smallest eigenvalue last, where the normal is
 * read.
 */
#include "numerics/plane_fit.h"

#include <cmath>
#include <utility>

#include "numerics/missing_value.h"

namespace {

using kw::numerics::kMissing;
// Bounds the steps per eigenvalue; NaN input never passes the convergence test and would otherwise
// loop forever.
constexpr int kMaxIterations = 32;

void SwapColumns(EigenSystem3& s, int a, int b) {
  for (auto& row : s.matrix) std::swap(row[a], row[b]);
}

// One implicit QL step on the unreduced block i0..i2, accumulating the rotations into the matrix.
void QLStep(EigenSystem3& s, int i0, int i2) {
  float* d = s.diagonal;
  float* e = s.subdiagonal;
  // The division relies on the caller having found e[i0] not negligible.
  float g = (d[i0 + 1] - d[i0]) / (2.0f * e[i0]);
  float r = std::sqrt(g * g + 1.0f);
  // g and r are combined with equal signs so that the shift's denominator cannot cancel towards
  // zero.
  g = d[i2] - d[i0] + e[i0] / (g < 0.0f ? g - r : g + r);
  float sine = 1.0f, cosine = 1.0f, p = 0.0f;
  for (int i3 = i2 - 1; i3 >= i0; --i3) {
    const float f = sine * e[i3];
    const float b = cosine * e[i3];
    // Dividing the smaller magnitude by the larger keeps the squared ratio from overflowing.
    if (std::fabs(f) >= std::fabs(g)) {
      cosine = g / f;
      r = std::sqrt(cosine * cosine + 1.0f);
      e[i3 + 1] = f * r;
      sine = 1.0f / r;
      cosine *= sine;
    } else {
      sine = f / g;
      r = std::sqrt(sine * sine + 1.0f);
      e[i3 + 1] = g * r;
      cosine = 1.0f / r;
      sine *= cosine;
    }
    g = d[i3 + 1] - p;
    r = (d[i3] - g) * sine + 2.0f * b * cosine;
    p = sine * r;
    d[i3 + 1] = g + p;
    g = cosine * r - b;
    // The same rotation is applied to columns i3 and i3 + 1, so the columns end as eigenvectors of
    // the matrix before reduction.
    for (auto& row : s.matrix) {
      const float t = row[i3 + 1];
      row[i3 + 1] = sine * row[i3] + cosine * t;
      row[i3] = cosine * row[i3] - sine * t;
    }
  }
  d[i0] -= p;
  e[i0] = g;
  e[i2] = 0.0f;
}

}  // namespace

void Tridiagonalize3(EigenSystem3& s) {
  auto& m = s.matrix;
  const float m00 = m[0][0], m01 = m[0][1], m02 = m[0][2], m11 = m[1][1], m12 = m[1][2], m22 = m[2][2];
  s.diagonal[0] = m00;
  s.subdiagonal[2] = 0.0f;
  // Already tridiagonal, so no reflection is needed; this also keeps m01 = m02 = 0 from dividing
  // by a zero length.
  if (m02 == 0.0f) {
    s.diagonal[1] = m11;
    s.diagonal[2] = m22;
    s.subdiagonal[0] = m01;
    s.subdiagonal[1] = m12;
    const float identity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) m[r][c] = identity[r][c];
    return;
  }
  // The reflection folds m02 into m01: 3 and 4 give length 5, u = 0.6, v = 0.8, and the corner
  // becomes 3 * 0.8 - 4 * 0.6 = 0.
  const float length = std::sqrt(m01 * m01 + m02 * m02);
  const float u = m01 / length, v = m02 / length;
  const float t = (m22 - m11) * v + 2.0f * m12 * u;
  s.diagonal[1] = m11 + v * t;
  s.diagonal[2] = m22 - v * t;
  s.subdiagonal[0] = length;
  s.subdiagonal[1] = m12 - u * t;
  const float reflection[3][3] = {{1, 0, 0}, {0, u, v}, {0, v, -u}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) m[r][c] = reflection[r][c];
}

bool QLAlgorithm3(EigenSystem3& s) {
  const float* d = s.diagonal;
  const float* e = s.subdiagonal;
  for (int i0 = 0; i0 < 3; ++i0) {
    bool converged = false;
    for (int iteration = 0; iteration < kMaxIterations; ++iteration) {
      int i2 = 2;
      for (int i = i0; i <= 1; ++i) {
        const float sum = std::fabs(d[i]) + std::fabs(d[i + 1]);
        // An off-diagonal entry counts as zero once adding it no longer changes the float sum of
        // its neighbours, so the tolerance scales with the data.
        if (std::fabs(e[i]) + sum == sum) {
          i2 = i;
          break;
        }
      }
      // The block has shrunk to one entry, so d[i0] is an eigenvalue; for i0 = 2 this holds at
      // once.
      if (i2 == i0) {
        converged = true;
        break;
      }
      QLStep(s, i0, i2);
    }
    if (!converged) return false;
  }
  return true;
}

void SortEigenDecreasing(EigenSystem3& s) {
  for (int i = 0; i < 2; ++i) {
    int largest = i;
    for (int j = i + 1; j < 3; ++j)
      if (s.diagonal[j] > s.diagonal[largest]) largest = j;
    if (largest != i) {
      std::swap(s.diagonal[i], s.diagonal[largest]);
      // The column moves with its eigenvalue, otherwise the normal would be read from the wrong
      // vector.
      SwapColumns(s, i, largest);
    }
  }
}

bool OrthogonalPlaneFit(int n, const float* points, std::vector<float>& plane) {
  if (n <= 0) return false;
  // The mean and the scatter summed in double: many points about a large offset lose their last
  // digits in float sums.
  double sums[3] = {0, 0, 0};
  for (int i = 0; i < n; ++i)
    for (int c = 0; c < 3; ++c) sums[c] += points[3 * i + c];
  double centre[3];
  for (int c = 0; c < 3; ++c) centre[c] = sums[c] / n;
  double scatter[3][3] = {};
  for (int i = 0; i < n; ++i) {
    double q[3];
    for (int c = 0; c < 3; ++c) q[c] = points[3 * i + c] - centre[c];
    for (int r = 0; r < 3; ++r)
      for (int c = r; c < 3; ++c) scatter[r][c] += q[r] * q[c];
  }
  const float mean[3] = {static_cast<float>(centre[0]), static_cast<float>(centre[1]), static_cast<float>(centre[2])};
  EigenSystem3 system;
  for (int r = 0; r < 3; ++r)
    for (int c = r; c < 3; ++c) {
      // Dividing by n scales the eigenvalues but not the eigenvectors; only the upper triangle was
      // summed, so it is mirrored here.
      system.matrix[r][c] = static_cast<float>(scatter[r][c] / n);
      system.matrix[c][r] = system.matrix[r][c];
    }
  Tridiagonalize3(system);
  QLAlgorithm3(system);
  SortEigenDecreasing(system);
  // The last column belongs to the smallest variance. Points spread over z = 2 give the normal (0,
  // 0, 1) and d = -2, as the plane passes through the mean.
  const float normal[3] = {system.matrix[0][2], system.matrix[1][2], system.matrix[2][2]};
  plane.assign({normal[0], normal[1], normal[2], -DotProduct3(normal, mean)});
  return true;
}

bool FitPlaneToPoints(const std::vector<Vector3>& points, std::vector<float>& plane) {
  std::vector<float> valid;
  valid.reserve(points.size() * 3);
  for (const Vector3& p : points) {
    // One missing coordinate discards the whole point.
    if (p.x == kMissing || p.y == kMissing || p.z == kMissing) continue;
    valid.insert(valid.end(), {p.x, p.y, p.z});
  }
  // plane keeps its previous contents on this path.
  if (valid.empty()) return false;
  return OrthogonalPlaneFit(static_cast<int>(valid.size() / 3), valid.data(), plane);
}
