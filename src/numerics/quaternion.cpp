/*
 * Builds the rotation matrix without a square root, since the factor 2 / n already divides out the
 * squared length.
 */
#include "numerics/quaternion.h"

Matrix4x4 quaternion::ToMatrix4x4() const {
  const float x = v.x, y = v.y, z = v.z;
  const float n = w * w + x * x + y * y + z * z;
  // A zero factor leaves ones on the diagonal.
  const float s = (n == 0.0f) ? 0.0f : 2.0f / n;
  Matrix4x4 r;
  r[0] = 1.0f - s * (y * y + z * z);
  r[1] = s * (x * y + w * z);
  r[2] = s * (x * z - w * y);
  r[4] = s * (x * y - w * z);
  r[5] = 1.0f - s * (x * x + z * z);
  r[6] = s * (y * z + w * x);
  r[8] = s * (x * z + w * y);
  r[9] = s * (y * z - w * x);
  r[10] = 1.0f - s * (x * x + y * y);
  r[15] = 1.0f;
  return r;
}
