/*
 * Builds a hierarchy record with an identity matrix and carries a vector through two matrices and
 * the difference of two points.
 */
#include "core/htr_hierarchy.h"

CHtrHierarchyRecord::CHtrHierarchyRecord()
    : matrix{{{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}}} {}

HtrVector HtrTransform(const HtrVector& v, const HtrMatrix& a, const HtrMatrix& b, const HtrVector& p,
                       const HtrVector& q) {
  HtrVector inner{};
  for (int r = 0; r < 3; ++r) {
    float sum = 0.0f;
    for (int c = 0; c < 3; ++c) sum += b[c][r] * v[c];
    // Reading b as [c][r] applies its transpose without building it.
    inner[r] = sum + (p[r] - q[r]);
  }
  HtrVector result{};
  for (int r = 0; r < 3; ++r) {
    float sum = 0.0f;
    for (int c = 0; c < 3; ++c) sum += a[r][c] * inner[c];
    result[r] = sum;
  }
  return result;
}
