// Column-major 4 x 4 matrices as OpenGL keeps them, with the few operations the 3D view's camera
// and drawing need (each multiplies on the right, as the OpenGL matrix calls do).
#pragma once

#include <array>

namespace kw::view3d {

using Mat4 = std::array<float, 16>;
using Vec3 = std::array<float, 3>;

Mat4 Identity4();
Mat4 Multiply(const Mat4& a, const Mat4& b);
Mat4 Transpose(const Mat4& m);
// m times a rotation of degrees about the axis (as glRotate; a zero axis leaves m).
Mat4 Rotated(const Mat4& m, float degrees, float x, float y, float z);
Mat4 Translated(const Mat4& m, float x, float y, float z);
Mat4 Scaled(const Mat4& m, float x, float y, float z);
// The projections of gluPerspective and glOrtho.
Mat4 PerspectiveMatrix(float fovyDegrees, float aspect, float zNear, float zFar);
Mat4 OrthoMatrix(float left, float right, float bottom, float top, float zNear, float zFar);
// m times the column (x, y, z, w).
std::array<float, 4> Transform(const Mat4& m, float x, float y, float z, float w);
// A pose matrix as GraphicsModel::SetPoseRotation builds it: row i of the row-major rotation (the
// segment's axis i) becomes column i; the position is the translation.
Mat4 PoseMatrix(const float rotation[9], const float position[3]);

}  // namespace kw::view3d
