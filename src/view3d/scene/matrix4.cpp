/*
 * Builds and combines 4 x 4 transforms stored by column, element (row, col) at index col * 4 +
 * row. The rotate, translate and scale helpers each fill an elementary matrix and pass it to
 * Multiply as the right factor, so the step added last acts first on a point. Results are new
 * values and the inputs stay untouched.
 */
#include "view3d/scene/matrix4.h"

#include <cmath>

namespace kw::view3d {

Mat4 Identity4() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

Mat4 Multiply(const Mat4& a, const Mat4& b) {
  Mat4 r{};
  for (int col = 0; col < 4; ++col)
    for (int row = 0; row < 4; ++row) {
      // Summing in double and rounding once per element limits the error that builds up over long
      // chains of products.
      double sum = 0;
      for (int k = 0; k < 4; ++k) sum += static_cast<double>(a[k * 4 + row]) * b[col * 4 + k];
      r[col * 4 + row] = static_cast<float>(sum);
    }
  return r;
}

Mat4 Transpose(const Mat4& m) {
  Mat4 t{};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) t[c * 4 + r] = m[r * 4 + c];
  return t;
}

Mat4 Rotated(const Mat4& m, float degrees, float x, float y, float z) {
  const double length = std::sqrt(static_cast<double>(x) * x + static_cast<double>(y) * y + static_cast<double>(z) * z);
  // Without this exit the normalisation below would divide by zero and fill the matrix with NaN.
  if (length == 0.0) return m;
  const double a = degrees * 3.14159265358979323846 / 180.0;
  const double c = std::cos(a), s = std::sin(a);
  const double u = x / length, v = y / length, w = z / length;
  Mat4 r = Identity4();
  r[0] = static_cast<float>(u * u * (1 - c) + c);
  r[1] = static_cast<float>(v * u * (1 - c) + w * s);
  r[2] = static_cast<float>(u * w * (1 - c) - v * s);
  r[4] = static_cast<float>(u * v * (1 - c) - w * s);
  r[5] = static_cast<float>(v * v * (1 - c) + c);
  r[6] = static_cast<float>(v * w * (1 - c) + u * s);
  r[8] = static_cast<float>(u * w * (1 - c) + v * s);
  r[9] = static_cast<float>(v * w * (1 - c) - u * s);
  r[10] = static_cast<float>(w * w * (1 - c) + c);
  return Multiply(m, r);
}

Mat4 Translated(const Mat4& m, float x, float y, float z) {
  Mat4 t = Identity4();
  t[12] = x;
  t[13] = y;
  t[14] = z;
  return Multiply(m, t);
}

Mat4 Scaled(const Mat4& m, float x, float y, float z) {
  Mat4 s = Identity4();
  s[0] = x;
  s[5] = y;
  s[10] = z;
  return Multiply(m, s);
}

Mat4 PerspectiveMatrix(float fovyDegrees, float aspect, float zNear, float zFar) {
  // Dividing by 360 rather than 180 halves the angle as well: 90 degrees gives tan(45) and f = 1.
  const double f = 1.0 / std::tan(fovyDegrees * 3.14159265358979323846 / 360.0);
  Mat4 p{};
  p[0] = static_cast<float>(f / aspect);
  p[5] = static_cast<float>(f);
  // Maps z = -zNear to depth -1 and z = -zFar to 1 after division by w. With 1 and 3 the terms are
  // -2 and -3: z = -3 gives 6 - 3 = 3 over w = 3, which is 1. Equal planes would divide by zero.
  p[10] = static_cast<float>((static_cast<double>(zFar) + zNear) / (static_cast<double>(zNear) - zFar));
  p[11] = -1.0f;
  p[14] = static_cast<float>(2.0 * zFar * zNear / (static_cast<double>(zNear) - zFar));
  return p;
}

Mat4 OrthoMatrix(float left, float right, float bottom, float top, float zNear, float zFar) {
  Mat4 o = Identity4();
  // Each axis maps its range onto -1 to 1: left 0 and right 4 give scale 0.5 and offset -1. The
  // two bounds of an axis must differ.
  o[0] = 2.0f / (right - left);
  o[5] = 2.0f / (top - bottom);
  o[10] = -2.0f / (zFar - zNear);
  o[12] = -(right + left) / (right - left);
  o[13] = -(top + bottom) / (top - bottom);
  o[14] = -(zFar + zNear) / (zFar - zNear);
  return o;
}

// The result is not divided by w, so a caller projecting a point has to do that itself.
std::array<float, 4> Transform(const Mat4& m, float x, float y, float z, float w) {
  return {m[0] * x + m[4] * y + m[8] * z + m[12] * w, m[1] * x + m[5] * y + m[9] * z + m[13] * w,
          m[2] * x + m[6] * y + m[10] * z + m[14] * w, m[3] * x + m[7] * y + m[11] * z + m[15] * w};
}

Mat4 PoseMatrix(const float rotation[9], const float position[3]) {
  Mat4 m = Identity4();
  // Both arrays are walked in storage order, so rotation[0..2] lands in m[0..2], the first column.
  // The local point (1, 0, 0) therefore goes to position plus the rotation's first row.
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) m[row * 4 + col] = rotation[row * 3 + col];
  m[12] = position[0];
  m[13] = position[1];
  m[14] = position[2];
  return m;
}

}  // namespace kw::view3d
