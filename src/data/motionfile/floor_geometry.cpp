/*
 * Finds where a line meets a plane and, when corners are given, whether that point lies inside
 * them. QuadPlane makes the point and normal that IntersectLinePlane takes. The intersection is
 * computed in double, and hit is written only when it is accepted.
 */
#include "data/motionfile/floor_geometry.h"

#include <cmath>

namespace kw::motionfile {
namespace {
constexpr double kPi = 3.14159265358979323846;

double Dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

bool Normalise(const float in[3], double out[3]) {
  const double length = std::sqrt(double(in[0]) * in[0] + double(in[1]) * in[1] + double(in[2]) * in[2]);
  // A zero or NaN length has no direction; the negated test catches both.
  if (!(length > 0.0)) return false;
  for (int i = 0; i < 3; ++i) out[i] = in[i] / length;
  return true;
}

// Seen from inside, the four sides span a full turn: from the centre of a square, four times 90°.
// From outside, the sum falls short.
bool InsideQuad(const double hit[3], const float (*corners)[3]) {
  double sum = 0.0;
  for (int i = 0; i < 4; ++i) {
    double a[3];
    double b[3];
    for (int k = 0; k < 3; ++k) {
      a[k] = corners[i][k] - hit[k];
      b[k] = corners[(i + 1) % 4][k] - hit[k];
    }
    const double la = std::sqrt(Dot(a, a));
    const double lb = std::sqrt(Dot(b, b));
    if (la < 1e-9 || lb < 1e-9) return true;  // on a corner
    double c = Dot(a, b) / (la * lb);
    // Rounding can carry the cosine just past 1, where acos gives NaN.
    c = c > 1.0 ? 1.0 : (c < -1.0 ? -1.0 : c);
    sum += std::acos(c);
  }
  return std::fabs(sum - 2.0 * kPi) < 1e-3;
}
}  // namespace

int IntersectLinePlane(const float planePoint[3], const float planeNormal[3], const float linePoint[3],
                       const float lineDirection[3], const float (*corners)[3], float hit[3]) {
  double n[3];
  double d[3];
  if (!Normalise(planeNormal, n) || !Normalise(lineDirection, d)) return 0;
  double offset[3];
  for (int i = 0; i < 3; ++i) offset[i] = double(planePoint[i]) - linePoint[i];
  const double denominator = Dot(n, d);
  const double distance = Dot(n, offset);
  double point[3];
  int result = 1;
  if (std::fabs(denominator) < 1e-12) {
    if (std::fabs(distance) > 1e-9) return 0;
    for (int i = 0; i < 3; ++i) point[i] = linePoint[i];
    result = 2;
  } else {
    // t may be negative: the line runs both ways from its point.
    const double t = distance / denominator;
    for (int i = 0; i < 3; ++i) point[i] = linePoint[i] + t * d[i];
  }
  if (corners != nullptr && !InsideQuad(point, corners)) return 0;
  for (int i = 0; i < 3; ++i) hit[i] = static_cast<float>(point[i]);
  return result;
}

// The normal is not of unit length, and three corners in one line give a zero normal, which
// IntersectLinePlane answers with 0.
void QuadPlane(const float corners[4][3], float point[3], float normal[3]) {
  float u[3];
  float v[3];
  for (int i = 0; i < 3; ++i) {
    point[i] = corners[0][i];
    u[i] = corners[1][i] - corners[0][i];
    v[i] = corners[2][i] - corners[0][i];
  }
  normal[0] = u[1] * v[2] - u[2] * v[1];
  normal[1] = u[2] * v[0] - u[0] * v[2];
  normal[2] = u[0] * v[1] - u[1] * v[0];
}
}  // namespace kw::motionfile
