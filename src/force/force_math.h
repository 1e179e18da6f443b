// Single-precision 3-vector helpers of the force computations.
#pragma once

#include <array>
#include <cmath>

#include "numerics/vector3.h"

namespace kw::force {

inline Vector3 FromFloats(const float* p) {
  return Vector3(p[0], p[1], p[2]);
}
inline void ToFloats(const Vector3& v, float* p) {
  p[0] = v.x;
  p[1] = v.y;
  p[2] = v.z;
}
inline float Dot(const Vector3& a, const Vector3& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vector3 Cross(const Vector3& a, const Vector3& b) {
  return Vector3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
inline float Length(const Vector3& a) {
  return std::sqrt(Dot(a, a));
}

// Divided by its length when that is at least 1e-15, else unchanged.
inline Vector3 NormalisedIfLong(const Vector3& a) {
  const float len = Length(a);
  return len >= 1e-15f ? Vector3(a.x / len, a.y / len, a.z / len) : a;
}

// Whether a plate's corners 2, 3 and 4 give it axes (x from corner 3 to 4, the plane's second
// direction from corner 3 to 2): both sides have a length and they are not parallel. Corners at one
// point or on one line give none, and no force could be turned into the laboratory by them.
inline bool CornersGiveAxes(const Vector3& c2, const Vector3& c3, const Vector3& c4) {
  const Vector3 x = c4 - c3, b = c2 - c3;
  if (Length(x) < 1e-6f || Length(b) < 1e-6f) return false;
  return Length(Cross(NormalisedIfLong(x), NormalisedIfLong(b))) >= 1e-3f;
}
inline bool CornersGiveAxes(const std::array<std::array<float, 3>, 4>& corners) {
  return CornersGiveAxes(FromFloats(corners[1].data()), FromFloats(corners[2].data()), FromFloats(corners[3].data()));
}

// m is row-major 3 x 3.
inline Vector3 MultiplyRowMajor(const float m[9], const Vector3& a) {
  return Vector3(m[0] * a.x + m[1] * a.y + m[2] * a.z, m[3] * a.x + m[4] * a.y + m[5] * a.z,
                 m[6] * a.x + m[7] * a.y + m[8] * a.z);
}
inline Vector3 MultiplyTransposed(const float m[9], const Vector3& a) {
  return Vector3(m[0] * a.x + m[3] * a.y + m[6] * a.z, m[1] * a.x + m[4] * a.y + m[7] * a.z,
                 m[2] * a.x + m[5] * a.y + m[8] * a.z);
}

// Row-major rotation whose columns are x, y, z.
inline void SetColumns(float m[9], const Vector3& x, const Vector3& y, const Vector3& z) {
  for (int r = 0; r < 3; ++r) {
    m[3 * r + 0] = x[r];
    m[3 * r + 1] = y[r];
    m[3 * r + 2] = z[r];
  }
}

}  // namespace kw::force
