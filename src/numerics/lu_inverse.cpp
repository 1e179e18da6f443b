/*
 * Inverts a matrix by factorising a private copy in place, inverting both triangles within that
 * same array and multiplying them in reverse order. target is written at the very end, after
 * source has been fully read, which is what lets the two share rows.
 */
#include "numerics/lu_inverse.h"

#include <algorithm>
#include <vector>

void InvertMatrixLU(int n, const double* const* source, double* const* target) {
  if (n <= 0) return;
  std::vector<double> a(size_t(n) * n);
  auto A = [&a, n](int r, int c) -> double& { return a[size_t(r) * n + c]; };
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c) A(r, c) = source[r][c];

  // Crout factorisation A = L U with U unit upper triangular, in place.
  for (int j = 1; j < n; ++j) A(0, j) /= A(0, 0);
  for (int i = 1; i < n; ++i) {
    for (int j = i; j < n; ++j) {
      double sum = 0.0;
      for (int k = 0; k < i; ++k) sum += A(j, k) * A(k, i);
      A(j, i) -= sum;
    }
    for (int j = i + 1; j < n; ++j) {
      double sum = 0.0;
      for (int k = 0; k < i; ++k) sum += A(i, k) * A(k, j);
      A(i, j) = (A(i, j) - sum) / A(i, i);
    }
  }

  // L^-1 (lower, with its diagonal) and U^-1 (unit upper), each in place.
  for (int i = 0; i < n; ++i) {
    // Columns go from left to right because column i still needs the factor's own entries in the
    // columns after it.
    A(i, i) = 1.0 / A(i, i);
    for (int j = i + 1; j < n; ++j) {
      double sum = 0.0;
      for (int k = i; k < j; ++k) sum -= A(j, k) * A(k, i);
      A(j, i) = sum / A(j, j);
    }
  }
  for (int i = n - 2; i >= 0; --i) {
    for (int j = n - 1; j > i; --j) {
      double sum = -A(i, j);
      for (int k = i + 1; k < j; ++k) sum -= A(i, k) * A(k, j);
      A(i, j) = sum;
    }
  }

  // U^-1 L^-1.
  std::vector<double> inverse(size_t(n) * n, 0.0);
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c) {
      double sum = 0.0;
      // Below max(r, c) one of the two triangles is zero. The diagonal of U^-1 is an implied 1, as
      // A(k, k) belongs to L^-1.
      for (int k = std::max(r, c); k < n; ++k) {
        const double u = (k == r) ? 1.0 : A(r, k);
        sum += u * A(k, c);
      }
      inverse[size_t(r) * n + c] = sum;
    }
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c) target[r][c] = inverse[size_t(r) * n + c];
}
