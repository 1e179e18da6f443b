// Small fixed-size vector and matrix helpers of the multibody module: 3-vectors are three
// consecutive doubles, 3 x 3 matrices nine doubles in row-major order.
#pragma once

#include <cmath>

namespace kw::multibody {

inline void MbCopy3(const double* a, double* out) {
  out[0] = a[0], out[1] = a[1], out[2] = a[2];
}
inline void MbZero3(double* out) { out[0] = out[1] = out[2] = 0.0; }
inline double MbDot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
// out = a x b (out may not alias a or b).
inline void MbCross3(const double* a, const double* b, double* out) {
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}
// out += a x b.
inline void MbAddCross3(const double* a, const double* b, double* out) {
  out[0] += a[1] * b[2] - a[2] * b[1];
  out[1] += a[2] * b[0] - a[0] * b[2];
  out[2] += a[0] * b[1] - a[1] * b[0];
}
// out = R v.
inline void MbMul3(const double* r, const double* v, double* out) {
  out[0] = r[0] * v[0] + r[1] * v[1] + r[2] * v[2];
  out[1] = r[3] * v[0] + r[4] * v[1] + r[5] * v[2];
  out[2] = r[6] * v[0] + r[7] * v[1] + r[8] * v[2];
}
// out = R^T v.
inline void MbMulT3(const double* r, const double* v, double* out) {
  out[0] = r[0] * v[0] + r[3] * v[1] + r[6] * v[2];
  out[1] = r[1] * v[0] + r[4] * v[1] + r[7] * v[2];
  out[2] = r[2] * v[0] + r[5] * v[1] + r[8] * v[2];
}
// out = A B (out may not alias).
inline void MbMatMul3(const double* a, const double* b, double* out) {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) out[r * 3 + c] = a[r * 3] * b[c] + a[r * 3 + 1] * b[3 + c] + a[r * 3 + 2] * b[6 + c];
}
// out = A^T B (out may not alias).
inline void MbMatTMul3(const double* a, const double* b, double* out) {
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) out[r * 3 + c] = a[r] * b[c] + a[3 + r] * b[3 + c] + a[6 + r] * b[6 + c];
}
// The rotation by angle a about the unit axis p: cos a I + (1 - cos a) p p^T + sin a [p]x.
inline void MbAxisRotation(const double* p, double a, double* out) {
  const double c = std::cos(a), s = std::sin(a), k = 1.0 - c;
  out[0] = c + k * p[0] * p[0];
  out[1] = k * p[0] * p[1] - s * p[2];
  out[2] = k * p[0] * p[2] + s * p[1];
  out[3] = k * p[1] * p[0] + s * p[2];
  out[4] = c + k * p[1] * p[1];
  out[5] = k * p[1] * p[2] - s * p[0];
  out[6] = k * p[2] * p[0] - s * p[1];
  out[7] = k * p[2] * p[1] + s * p[0];
  out[8] = c + k * p[2] * p[2];
}

// The sum of a[k] * b[k] over k < n, in four partial sums.
inline double MbDot(const double* a, const double* b, int n) {
  double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
  int k = 0;
  for (; k + 4 <= n; k += 4) {
    s0 += a[k] * b[k];
    s1 += a[k + 1] * b[k + 1];
    s2 += a[k + 2] * b[k + 2];
    s3 += a[k + 3] * b[k + 3];
  }
  for (; k < n; ++k) s0 += a[k] * b[k];
  return (s0 + s1) + (s2 + s3);
}

}  // namespace kw::multibody
