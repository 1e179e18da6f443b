// Rotation quaternion with the scalar part first.
#pragma once

#include "numerics/small_matrix.h"
#include "numerics/vector3.h"

class quaternion {
 public:
  float w = 1.0f;  // scalar part
  Vector3 v;       // vector part x, y, z

  quaternion() = default;
  quaternion(float w_, float x, float y, float z) : w(w_), v(x, y, z) {}
  quaternion(const quaternion&) = default;
  quaternion& operator=(const quaternion&) = default;
  virtual ~quaternion() = default;

  // OpenGL-ready rotation (read column by column) of the normalised quaternion; the zero
  // quaternion gives the identity. The translation slots 12..14 are zero.
  virtual Matrix4x4 ToMatrix4x4() const;
};
