/*
 * Judges whether a force is long enough to draw and derives orthonormal axes for its arrow from
 * the vector alone.
 */
#include "force/force_draw_sink.h"

#include <cmath>

#include "force/force_items.h"
#include "force/force_math.h"

using namespace kw::force;

bool IsDrawableForce(const float force[3]) {
  if (force[2] == kForceMissing) return false;
  return Length(FromFloats(force)) > 1e-7f;
}

bool ForceArrowFrame(const float v[3], float axes[9]) {
  const Vector3 f = FromFloats(v);
  const float length = Length(f);
  if (!(length > 1e-7f)) return false;
  const Vector3 x(f.x / length, f.y / length, f.z / length);
  Vector3 reference(0.0f, 0.0f, 1.0f);
  // A nearly vertical force is almost parallel to Z and their cross product would vanish, so Y
  // becomes the reference.
  if (std::fabs(Dot(x, reference)) > 0.9999f) reference = Vector3(0.0f, 1.0f, 0.0f);
  const Vector3 y = NormalisedIfLong(Cross(reference, x));
  const Vector3 z = Cross(x, y);
  ToFloats(x, axes);
  ToFloats(y, axes + 3);
  ToFloats(z, axes + 6);
  return true;
}
