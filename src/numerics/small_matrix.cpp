/*
 * Multiplies, transposes and initializes small matrices stored row by row, with element (r, c) at
 * n * r + c. The fixed-size products build their result in a local buffer first, so the output may
 * be one of the inputs. MultiplyMatrixVectorN and TransposeMatrix write straight to their target
 * and need separate storage.
 */
#include "numerics/small_matrix.h"

#include <algorithm>

namespace {

template <typename T>
void MultiplySquare(int n, const T* a, const T* b, T* result) {
  // Sixteen elements limit n to 4.
  T product[16];
  for (int r = 0; r < n; ++r) {
    for (int c = 0; c < n; ++c) {
      T sum = 0;
      for (int k = 0; k < n; ++k) sum += a[n * r + k] * b[n * k + c];
      product[n * r + c] = sum;
    }
  }
  std::copy(product, product + n * n, result);
}

}  // namespace

void MultiplyMatrix3x3(const float* a, const float* b, float* result) {
  MultiplySquare(3, a, b, result);
}
void MultiplyMatrix3x3d(const double* a, const double* b, double* result) {
  MultiplySquare(3, a, b, result);
}
void MultiplyMatrix4x4(const float* a, const float* b, float* result) {
  MultiplySquare(4, a, b, result);
}

void MultiplyMatrixVector3(const float* m, const float* v, float* result) {
  float out[3];
  for (int r = 0; r < 3; ++r) out[r] = m[3 * r] * v[0] + m[3 * r + 1] * v[1] + m[3 * r + 2] * v[2];
  std::copy(out, out + 3, result);
}

void MultiplyMatrixVector3d(const double* m, const Vector3d& v, Vector3d& result) {
  Vector3d out;
  for (int r = 0; r < 3; ++r) out[r] = m[3 * r] * v.x + m[3 * r + 1] * v.y + m[3 * r + 2] * v.z;
  result = out;
}

void MultiplyMatrixVector4(const float* m, const float* v, float* result) {
  float out[4];
  for (int r = 0; r < 4; ++r) {
    out[r] = m[4 * r] * v[0] + m[4 * r + 1] * v[1] + m[4 * r + 2] * v[2] + m[4 * r + 3] * v[3];
  }
  std::copy(out, out + 4, result);
}

// Each result element is written while v is still being read, so result must not overlap v or m.
void MultiplyMatrixVectorN(float* result, int n, const float* m, const float* v) {
  for (int r = 0; r < n; ++r) {
    float sum = 0.0f;
    for (int k = 0; k < n; ++k) sum += m[n * r + k] * v[k];
    result[r] = sum;
  }
}

// The source has n rows and m columns, the target m rows and n columns. For n = 2 and m = 3,
// element (0, 2) moves from source[2] to target[4].
void TransposeMatrix(int n, int m, const float* source, float* target) {
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < m; ++j) target[j * n + i] = source[i * n + j];
}

Matrix4x4 TransposeMatrix4(const Matrix4x4& m) {
  Matrix4x4 t;
  TransposeMatrix(4, 4, m.m, t.m);
  return t;
}

void CopyMatrix4(const float* source, float* target) {
  std::copy(source, source + 16, target);
}

void SetIdentityMatrix(float* matrix, int n) {
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c) matrix[n * r + c] = (r == c) ? 1.0f : 0.0f;
}

void SetIdentity4x4d(double* matrix) {
  // Diagonal elements sit at 0, 5, 10 and 15, the multiples of 5.
  for (int i = 0; i < 16; ++i) matrix[i] = (i % 5 == 0) ? 1.0 : 0.0;
}

// Replaces p by n * (m^T * p + t1 - t2). For a rotation m the transpose is its inverse, so the
// offsets apply between undoing m and applying n. The result is true for every input.
bool TransformPointBetweenFrames(const float* n, float* p, const float* m, const float* t1, const float* t2) {
  float mt[9];
  TransposeMatrix(3, 3, m, mt);
  float w[3];
  MultiplyMatrixVector3(mt, p, w);
  for (int i = 0; i < 3; ++i) w[i] += t1[i] - t2[i];
  MultiplyMatrixVector3(n, w, p);
  return true;
}
