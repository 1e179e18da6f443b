/*
 * Does the vector and frame arithmetic behind marker-based joint centres, as free functions that
 * share no state. ChordJointCentre reduces measured points to distances and angles, lays out a
 * model triangle from them, lets FitThree find the pose that carries it onto the measured points,
 * and brings the centre back with ToLaboratory. HipRegression stays in the pelvis frame and leaves
 * that last step to its caller. The bool results must be tested before a pose or centre is read.
 */
#include "models/core/gait_geometry.h"

#include <algorithm>
#include <cmath>

#include "numerics/rigid_body_fit.h"

namespace kw::models::gait {

Point Add(const Point& a, const Point& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
Point Subtract(const Point& a, const Point& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Point Scale(const Point& a, float s) { return {a[0] * s, a[1] * s, a[2] * s}; }
float Dot(const Point& a, const Point& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Point Cross(const Point& a, const Point& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
float Length(const Point& a) { return std::sqrt(Dot(a, a)); }
float Distance(const Point& a, const Point& b) { return Length(Subtract(a, b)); }

Point Unit(const Point& a) {
  const float length = Length(a);
  return length >= 1e-15f ? Scale(a, 1.0f / length) : a;
}

// Rounding can lift the dot product of two unit vectors just past 1, where acos would give NaN.
float ClampedAcos(float dot) { return std::acos(std::clamp(dot, -1.0f, 1.0f)); }

Point ToLaboratory(const Pose& pose, const Point& local) {
  Point out = pose.origin;
  for (size_t i = 0; i < 3; ++i) {
    // Index 3k + i reads down the columns, which applies the transpose. ToLocal undoes this only
    // while the rows are orthonormal.
    for (size_t k = 0; k < 3; ++k) out[i] += pose.rotation[3 * k + i] * local[k];
  }
  return out;
}

Point ToLocal(const Pose& pose, const Point& laboratory) {
  const Point d = Subtract(laboratory, pose.origin);
  Point out{0, 0, 0};
  for (size_t k = 0; k < 3; ++k) {
    for (size_t i = 0; i < 3; ++i) out[k] += pose.rotation[3 * k + i] * d[i];
  }
  return out;
}

Point Multiply(const std::array<float, 9>& m, const Point& p) {
  return {m[0] * p[0] + m[1] * p[1] + m[2] * p[2], m[3] * p[0] + m[4] * p[1] + m[5] * p[2],
          m[6] * p[0] + m[7] * p[1] + m[8] * p[2]};
}

bool FitThree(const Point model[3], const Point measured[3], Pose& pose) {
  float modelPoints[9], measuredPoints[9];
  for (size_t i = 0; i < 3; ++i) {
    for (size_t c = 0; c < 3; ++c) {
      modelPoints[3 * i + c] = model[i][c];
      measuredPoints[3 * i + c] = measured[i][c];
    }
  }
  // The fit's column-major rotation read row by row is the frame's rotation (rows = axes).
  Pose fitted;
  // The fit goes into a local pose, so the caller's pose keeps its value when the fit fails.
  if (FitRigidBody(3, measuredPoints, modelPoints, fitted.rotation.data(), fitted.origin.data()) == -999999.0f)
    return false;
  pose = fitted;
  return true;
}

HipCentres HipRegression(double d, double x, double r, double c, double theta, double beta) {
  // With d = 0.24, c = 0.1 and the default theta, first is 0.12 - 0.0476 = 0.0724; the left hip
  // mirrors it to -0.0724.
  const double first = d / 2.0 - c * std::sin(theta);
  const double second = -(x + r) * std::cos(beta) + c * std::cos(theta) * std::sin(beta);
  const double third = -(x + r) * std::sin(beta) - c * std::cos(theta) * std::cos(beta);
  HipCentres hips;
  hips.right = {static_cast<float>(first), static_cast<float>(second), static_cast<float>(third)};
  hips.left = {static_cast<float>(-first), static_cast<float>(second), static_cast<float>(third)};
  return hips;
}

bool ChordJointCentre(const Point& proximal, const Point& marker, const Point& reference, const Point& direction,
                      float width, float extra, float side, ChordResult& result) {
  const float d = Distance(marker, proximal);
  const float half = 0.5f * width;
  // The negated form also refuses a NaN distance.
  if (!(half < d)) return false;
  const Point v = Unit(Subtract(marker, proximal));
  const float h2 = d * d - half * half;
  const float h = h2 >= 0.0f ? std::sqrt(h2) : 0.0f;
  const float alpha = ClampedAcos(Dot(v, direction));
  // gamma is the angle at the proximal centre between the marker and the frame's -z axis. A width
  // of 0.06 and d = 0.05 give half = 0.03, h = 0.04 and gamma = asin(0.6). The reference lies
  // alpha further round, so the model triangle matches the measured one when direction points from
  // proximal to reference.
  const float gamma = std::asin(std::clamp(half / d, -1.0f, 1.0f));
  const float e = Distance(proximal, reference);
  const Point model[3] = {{0.0f, 0.0f, 0.0f},
                          {side * half, 0.0f, -h},
                          {side * std::sin(alpha + gamma) * e, 0.0f, -std::cos(alpha + gamma) * e}};
  const Point measured[3] = {proximal, marker, reference};
  if (!FitThree(model, measured, result.frame)) return false;
  result.h = h;
  result.centre = ToLaboratory(result.frame, {0.0f, 0.0f, -(h + extra)});
  result.movedMarker = ToLaboratory(result.frame, {side * half, 0.0f, -(h + extra)});
  return true;
}

std::array<Point, 3> KadCanonicalPoints(bool right, float k) {
  if (right) return {Point{0.0f, 0.0f, k}, Point{0.0f, k, 0.0f}, Point{k, 0.0f, 0.0f}};
  return {Point{0.0f, k, 0.0f}, Point{0.0f, 0.0f, k}, Point{k, 0.0f, 0.0f}};
}

Point KadAxisDirection(const Pose& kad) { return {kad.rotation[0], kad.rotation[1], kad.rotation[2]}; }

}  // namespace kw::models::gait
