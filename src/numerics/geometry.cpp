/*
 * Intersects lines with planes and with four-cornered patches, and finds where two lines come
 * closest. Both plane routines share one helper, which solves for the hit; the bounded one then
 * accepts it only if the angles the corners subtend there add up to a full turn. Integer results
 * tell the cases apart, and the plane routines normalise the caller's direction and normal in
 * place.
 */
#include "numerics/geometry.h"

#include <cmath>

#include "numerics/missing_value.h"

namespace {

using kw::numerics::kMissing;
constexpr float kTwoPi = 6.2831855f;

bool NegligibleDirection(const Vector3& v) {
  return std::fabs(v.x) < 1e-11f && std::fabs(v.y) < 1e-11f && std::fabs(v.z) < 1e-11f;
}

// 1 hit, 2 line in plane, 0 parallel off the plane; the hit is written only for 1.
int LinePlaneHit(const Vector3& p, Vector3& normal, Vector3& direction, const Vector3& q, Vector3& hit) {
  NormalizeVector3(direction);
  NormalizeVector3(normal);
  const float m = DotProduct3(normal, direction);
  // The hit h must satisfy normal · (h - q) = 0, so the signed distance from p along the unit
  // direction is g / m.
  const float g = -DotProduct3(normal, p - q);
  if (std::fabs(m) < 1e-8f) return std::fabs(g) < 1e-8f ? 2 : 0;
  hit = p + direction * (g / m);
  return 1;
}

}  // namespace

int ClosestPointsOfTwoLines(const Vector3& p1, const Vector3& a1, const Vector3& p2, const Vector3& a2,
                            Vector3& closest1, Vector3& closest2, float& s, float& t) {
  Vector3 u = a1 - p1, v = a2 - p2;
  const Vector3 w = p1 - p2;
  if (NegligibleDirection(u) || NegligibleDirection(v)) return 0;
  NormalizeVector3(u);
  NormalizeVector3(v);
  const float a = DotProduct3(u, u), b = DotProduct3(u, v), c = DotProduct3(v, v);
  const float d = DotProduct3(u, w), e = DotProduct3(v, w);
  const float det = a * c - b * b;
  if (det == 0.0f) return 0;
  // s and t are lengths along the unit directions, not fractions of the given segments. Lines
  // (0,0,0)-(2,0,0) and (3,0,1)-(3,5,1) give b = 0, d = -3, e = 0, so s = 3 and t = 0.
  s = (b * e - c * d) / det;
  t = (a * e - b * d) / det;
  closest1 = p1 + u * s;
  closest2 = p2 + v * t;
  return 1;
}

int IntersectLinePlaneSimple(const Vector3& p, Vector3& normal, Vector3& direction, const Vector3& q,
                             Vector3& hit) {
  return LinePlaneHit(p, normal, direction, q, hit);
}

int IntersectLinePlane(const Vector3* corner1, const Vector3* corner2, const Vector3& p, Vector3& direction,
                       const Vector3& q, Vector3& normal, Vector3& hit, const Vector3* corner3,
                       const Vector3* corner4) {
  const Vector3 missing(kMissing, kMissing, kMissing);
  const int result = LinePlaneHit(p, normal, direction, q, hit);
  if (result == 2) {
    hit = p;
    return 2;
  }
  if (result == 0) {
    hit = missing;
    return 0;
  }
  // Without all four corners the plane counts as unbounded.
  if (!corner1 || !corner2 || !corner3 || !corner4) return 1;
  if (std::fabs(PolygonAngleSum(hit, *corner1, *corner2, *corner3, *corner4) - kTwoPi) < 0.01f) return 1;
  hit = missing;
  return 0;
}

float PolygonAngleSum(const Vector3& x, const Vector3& c1, const Vector3& c2, const Vector3& c3,
                      const Vector3& c4) {
  const Vector3* corners[4] = {&c1, &c2, &c3, &c4};
  float sum = 0.0f;
  for (int i = 0; i < 4; ++i) {
    const Vector3 u = *corners[i] - x;
    const Vector3 v = *corners[(i + 1) % 4] - x;
    const float lengths = Vector3Norm(u) * Vector3Norm(v);
    // A point on a corner has no defined angle there, so it counts as inside.
    if (lengths <= 1e-8f) return kTwoPi;
    const float cosPhi = DotProduct3(u, v) / lengths;
    // Rounding can push the cosine just past ±1, where acos would return NaN.
    sum += (cosPhi > 1.0f) ? 0.0f : std::acos(std::fmax(cosPhi, -1.0f));
  }
  return sum;
}

float PointPlaneDistance(const Vector3& a, const Vector3& b, const Vector3& normal) {
  // The absolute value drops the side of the plane, so swapping a and b changes nothing.
  return std::fabs(DotProduct3(normal, b - a)) / DotProduct3(normal, normal);
}
