// The geometry of the Helen Hayes marker set, shared by the conventional gait model and the hybrid
// model's Helen Hayes segments: the hip regression, the chord construction that places a joint
// centre half a joint width from its marker with a right angle at the centre, the knee alignment
// device, and small frame helpers. Poses are rotations whose rows are the frame's axes in the
// laboratory (local = R (P - t), laboratory = t + R^T local), as the pose buffers hold them.
#pragma once

#include <array>

namespace kw::models::gait {

using Point = std::array<float, 3>;

// The constants of the hip regression (radians).
inline constexpr float kHipTheta = 0.4956735f;
inline constexpr float kHipBeta = 0.3141593f;
// The arm length of the knee alignment device (metres).
inline constexpr float kKadArmLength = 0.1f;

struct Pose {
  std::array<float, 9> rotation{1, 0, 0, 0, 1, 0, 0, 0, 1};
  Point origin{0, 0, 0};
  bool operator==(const Pose&) const = default;
};

Point Add(const Point& a, const Point& b);
Point Subtract(const Point& a, const Point& b);
Point Scale(const Point& a, float s);
float Dot(const Point& a, const Point& b);
Point Cross(const Point& a, const Point& b);
float Length(const Point& a);
float Distance(const Point& a, const Point& b);
// Divided by its length unless that is below 1e-15.
Point Unit(const Point& a);
// The arc cosine of a dot product clamped to [-1, 1].
float ClampedAcos(float dot);

// A point of the frame in the laboratory, and a laboratory point in the frame.
Point ToLaboratory(const Pose& pose, const Point& local);
Point ToLocal(const Pose& pose, const Point& laboratory);
// The row-major 3x3 matrix times a point.
Point Multiply(const std::array<float, 9>& matrix, const Point& point);

// The least-squares fit of three frame points onto three measured points; false when the fit
// fails (degenerate points).
bool FitThree(const Point model[3], const Point measured[3], Pose& pose);

// The hip centres of the regression in the canonical pelvis frame (x towards the right ASIS,
// y forward, z up), from the ASIS distance, the anterior-posterior distance, the marker radius and
// the hip offset c (computed in double precision).
struct HipCentres {
  Point right;
  Point left;
};
HipCentres HipRegression(double asisDistance, double apDistance, double markerRadius, double hipOffset,
                         double theta = kHipTheta, double beta = kHipBeta);

// The chord construction: the proximal joint centre J, the distal marker M, a reference point Q
// with the reference direction e (unit), the joint width w, an extra length along the chord
// and the side sign (+1 right, -1 left). The chord frame fits J at (0, 0, 0), M at
// (side w/2, 0, -h) with h = sqrt(|M - J|^2 - w^2/4) and Q in the x-z plane; the centre lies at
// (0, 0, -(h + extra)) of that frame. False (nothing defined) when w/2 is not below |M - J| or the
// fit fails.
struct ChordResult {
  Pose frame;
  float h = 0.0f;
  Point centre{};       // laboratory
  Point movedMarker{};  // (side w/2, 0, -(h + extra)) in the laboratory
};
bool ChordJointCentre(const Point& proximal, const Point& marker, const Point& reference, const Point& direction,
                      float width, float extra, float side, ChordResult& result);

// The canonical points of the knee alignment device's first, second and axis markers for an arm
// length k: right (0, 0, k), (0, k, 0), (k, 0, 0); left (0, k, 0), (0, 0, k), (k, 0, 0).
std::array<Point, 3> KadCanonicalPoints(bool right, float armLength);
// The device's axis direction in the laboratory: its frame's x axis.
Point KadAxisDirection(const Pose& kad);

}  // namespace kw::models::gait
