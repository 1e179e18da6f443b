/*
 * Implements the vector arithmetic element by element, in float and in double, along with the
 * products, norms and normalisation that work on plain arrays. The operators and Vector3 overloads
 * of the header forward here. The functions hold no state, and the normalisers change their
 * argument in place.
 */
#include "numerics/vector3.h"

#include <cmath>

Vector3 Vector3Add(const Vector3& a, const Vector3& b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vector3 Vector3Subtract(const Vector3& a, const Vector3& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vector3 Vector3Negate(const Vector3& a) {
  return {-a.x, -a.y, -a.z};
}

Vector3 Vector3Cross(const Vector3& a, const Vector3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Vector3 Vector3Scale(const Vector3& v, float s) {
  return {v.x * s, v.y * s, v.z * s};
}
Vector3 Vector3Scale(float s, const Vector3& v) {
  return Vector3Scale(v, s);
}
Vector3 Vector3Divide(const Vector3& v, float s) {
  return {v.x / s, v.y / s, v.z / s};
}

Vector3d Vector3dAdd(const Vector3d& a, const Vector3d& b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vector3d Vector3dSubtract(const Vector3d& a, const Vector3d& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}

Vector3d Vector3dCross(const Vector3d& a, const Vector3d& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Vector3d Vector3dScale(const Vector3d& v, double s) {
  return {v.x * s, v.y * s, v.z * s};
}
Vector3d Vector3dScale(double s, const Vector3d& v) {
  return Vector3dScale(v, s);
}
Vector3d Vector3dDivide(const Vector3d& v, double s) {
  return {v.x / s, v.y / s, v.z / s};
}

float DotProduct3(const float* a, const float* b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// With a = (1, 0, 0) and b = (0, 1, 0) this gives (0, 0, -1), whereas Vector3Cross gives (0, 0,
// 1); swapping one for the other flips the sign. The components are held in locals until all are
// computed, so result may be the same array as a or b.
void CrossProduct3(const float* a, const float* b, float* result) {
  const float x = b[1] * a[2] - b[2] * a[1];
  const float y = b[2] * a[0] - b[0] * a[2];
  const float z = b[0] * a[1] - b[1] * a[0];
  result[0] = x;
  result[1] = y;
  result[2] = z;
}

float Vector3Norm(const float* v) {
  return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

float Distance3(const float* a, const float* b) {
  const float dx = b[0] - a[0];
  const float dy = b[1] - a[1];
  const float dz = b[2] - a[2];
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

float VectorNorm(int n, const float* values) {
  float sum = 0.0f;
  for (int i = 0; i < n; ++i) sum += values[i] * values[i];
  return std::sqrt(sum);
}

float VectorNormOfFloats(std::vector<float> values) {
  return VectorNorm(static_cast<int>(values.size()), values.data());
}

// A vector below the limit keeps its values, so callers cannot assume unit length afterwards.
void NormalizeVector3(float* v) {
  const float len = Vector3Norm(v);
  if (len < 1e-15f) return;
  v[0] /= len;
  v[1] /= len;
  v[2] /= len;
}

// A return of 0 is the caller's sign that v was not normalised. The limit is coarser than in
// NormalizeVector3: a length of 1e-10 is divided out there but left alone here.
float NormalizeVector3Length(float* v) {
  const float len = Vector3Norm(v);
  if (std::fabs(len) < 1e-7f) return 0.0f;
  v[0] /= len;
  v[1] /= len;
  v[2] /= len;
  return len;
}

void NormalizeVector3d(Vector3d& v) {
  const double len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  if (len < 1e-15) return;
  v.x /= len;
  v.y /= len;
  v.z /= len;
}
