// Fixed-size matrices on plain float arrays.
//
// The products read element (r, c) of an n x n operand at index n*r + c. Rotations produced by the
// rotation sequences and the rigid-body fit are stored column by column (index 3c + r); callers
// pass each matrix in the layout the consuming function reads.
#pragma once

#include "numerics/vector3.h"

struct Matrix4x4 {
  float m[16] = {};
  float& operator[](int i) { return m[i]; }
  float operator[](int i) const { return m[i]; }
};

void MultiplyMatrix3x3(const float* a, const float* b, float* result);
void MultiplyMatrix3x3d(const double* a, const double* b, double* result);
void MultiplyMatrixVector3(const float* m, const float* v, float* result);
void MultiplyMatrixVector3d(const double* m, const Vector3d& v, Vector3d& result);
void MultiplyMatrix4x4(const float* a, const float* b, float* result);
void MultiplyMatrixVector4(const float* m, const float* v, float* result);
// result[r] = sum_k M(n*r + k) * v[k]; nothing is written for n <= 0.
void MultiplyMatrixVectorN(float* result, int n, const float* m, const float* v);
// target[j*n + i] = source[i*n + j] for i < n, j < m; source and target must differ.
void TransposeMatrix(int n, int m, const float* source, float* target);
Matrix4x4 TransposeMatrix4(const Matrix4x4& m);
void CopyMatrix4(const float* source, float* target);
void SetIdentityMatrix(float* matrix, int n);
void SetIdentity4x4d(double* matrix);
// w = M^T * p + t1 - t2, then p = N * w (matrices read at index 3r + c). Returns true.
bool TransformPointBetweenFrames(const float* n, float* p, const float* m, const float* t1, const float* t2);
