/*
 * Builds rotation matrices from three successive axis angles, takes such matrices apart into
 * Cardan (i-j-k) or Euler (a-b-a) angles, and finds the screw axis of a rigid transform. The
 * builders work row by row until a last transpose gives the column-by-column layout that the
 * decompositions read. The public Cardan functions are thin wrappers that pick axes, number type
 * and tolerances. Z-X-Z, Y-X-Y and Y-Z-Y share one routine driven by index tables, while Z-Y-Z has
 * its own in double. No state is kept between calls.
 */
#include "numerics/rotation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "numerics/small_matrix.h"

namespace {

// Elementary rotations, row by row (index 3r + c).
void ElementaryRotation(int axis, float c, float s, float* r) {
  SetIdentityMatrix(r, 3);
  const int a = (axis + 1) % 3;
  const int b = (axis + 2) % 3;
  r[3 * a + a] = c;
  r[3 * a + b] = -s;
  r[3 * b + a] = s;
  r[3 * b + b] = c;
}

// result = Ra * Rb * Rc, written column by column.
void ComposeRotations(const int axes[3], const float cosines[3], const float sines[3], float* result) {
  float r[3][9];
  for (int n = 0; n < 3; ++n) ElementaryRotation(axes[n], cosines[n], sines[n], r[n]);
  float ab[9], abc[9];
  MultiplyMatrix3x3(r[0], r[1], ab);
  MultiplyMatrix3x3(ab, r[2], abc);
  // The products above are row by row; this transpose puts element (r, c) at 3c + r for the
  // callers. It cannot work in place, hence the separate abc.
  TransposeMatrix(3, 3, abc, result);
}

// Gives +1 when (i, j, k) is a cyclic order of X, Y, Z, such as (1, 2, 0), and -1 otherwise, such
// as (1, 0, 2). The axes must be distinct, as a repeated one also gives -1.
template <typename T>
T SequenceSign(int i, int j, int k) {
  const bool cyclic =
      (i == 0 && j == 1 && k == 2) || (i == 1 && j == 2 && k == 0) || (i == 2 && j == 0 && k == 1);
  return cyclic ? T(1) : T(-1);
}

struct CardanTolerances {
  double firstAngle;  // |R(k,k) - cos a cos b| at or above this flips the first angle
  double thirdAngle;  // (R(i,i) - cos b cos c)^2 at or above this flips the third angle
};

// Reads the middle angle from R(i,k) = s sin b, then the outer angles by arcsine. Arcsine covers
// only -90 to 90 degrees, so a diagonal element decides whether the other half is meant. The
// middle angle stays within -90 to 90, which keeps cos b from being negative.
template <typename T>
void CardanDecomposition(const T* m, int i, int j, int k, const CardanTolerances& tol, T toDegrees,
                         T angles[3]) {
  auto R = [m](int r, int c) { return m[3 * c + r]; };
  const T s = SequenceSign<T>(i, j, k);
  const T pi = std::numbers::pi_v<T>;
  T alpha, beta, gamma;
  const T sinBeta = R(i, k);
  if (std::fabs(sinBeta) >= T(1)) {
    // Gimbal lock: cos b = 0 and only the combined first and third rotation is defined; report it
    // as the first angle, read from column j = Ri(a) e_j = cos a e_j + s sin a e_k.
    beta = s * std::asin(std::clamp(sinBeta, T(-1), T(1)));
    alpha = std::atan2(s * R(k, j), R(j, j));
    gamma = T(0);
  } else {
    beta = s * std::asin(sinBeta);
    const T cosBeta = std::cos(beta);
    // Dividing by a small cos b can push the ratio just past 1, where asin would give NaN.
    alpha = s * std::asin(std::clamp(-R(j, k) / cosBeta, T(-1), T(1)));
    // With a = 150 and b = 0 the arcsine gives 30, whose cosine 0.866 is far from R(k,k) = -0.866,
    // so the angle becomes 180 - 30 = 150.
    if (std::fabs(R(k, k) - std::cos(alpha) * cosBeta) >= T(tol.firstAngle)) alpha = pi - alpha;
    gamma = s * std::asin(std::clamp(-R(i, j) / cosBeta, T(-1), T(1)));
    const T e = R(i, i) - cosBeta * std::cos(gamma);
    if (e * e >= T(tol.thirdAngle)) gamma = pi - gamma;
  }
  angles[0] = alpha;
  angles[1] = beta;
  angles[2] = gamma;
  for (int n = 0; n < 3; ++n) {
    angles[n] *= toDegrees;
    // The flip can reach 270 degrees: an angle of -150 has arcsine -30, flips to 210 and comes
    // back to -150 here.
    if (angles[n] > T(180)) angles[n] -= T(360);
  }
}

constexpr float kDegreesF = 57.29578f;
constexpr double kDegreesD = 57.29577951308232;

// One a-b-a Euler scheme: element indices into the column-by-column array.
struct EulerScheme {
  // The schemes below are initialized by position, so the field order must not change.
  int diagonal;          // cos b
  int lockSin, lockCos;  // b = 0: combined angle atan2(m[lockSin], m[lockCos])
  int e, f;              // third angle atan2(+-m[e], +-m[f]) / sin b
  float eSign, fSign;
  // The signed m[g] and m[h], each divided by sin b, are the two atan2 arguments.
  int g, h;  // first angle
  float gSign, hSign;
  // b = pi with the four elements above exactly zero: the column Ra(phi) e_b gives phi = a - c.
  int piSin, piCos;
  float piSinSign;
};

// For Z-X-Z, cos b is R(2,2) at index 3 * 2 + 2 = 8. The first angle comes from R(0,2) = sin a sin
// b at 6 and R(1,2) = -cos a sin b at 7, hence hSign = -1.
constexpr EulerScheme kZXZ{8, 1, 0, 2, 5, 1, 1, 6, 7, 1, -1, 1, 0, 1};
constexpr EulerScheme kYXY{4, 6, 0, 1, 7, 1, -1, 3, 5, 1, 1, 2, 0, -1};
constexpr EulerScheme kYZY{4, 6, 0, 7, 1, 1, 1, 5, 3, 1, -1, 6, 8, 1};

void FinishEuler(float alpha, float beta, float gamma, float& angle1, float& angle2, float& angle3) {
  float a[3] = {alpha, beta, gamma};
  for (float& v : a) {
    v *= kDegreesF;
    if (v > 180.0f) v -= 360.0f;
  }
  angle1 = a[0];
  angle2 = a[1];
  angle3 = a[2];
}

void EulerDecomposition(const float* m, const EulerScheme& q, const std::string& side, float& angle1,
                        float& angle2, float& angle3) {
  float beta = std::acos(std::clamp(m[q.diagonal], -1.0f, 1.0f));
  // The sign must be settled before sin b is taken: a negative sin b turns both outer angles by
  // 180 degrees, so the three still describe the same matrix. Z-X-Z angles 30, 40, 50 become -150,
  // -40, -130 for a right side. A negated zero still equals 0.0f in the test below.
  if (IsRightSide(side) && beta >= 0.0f) beta = -beta;
  float alpha, gamma;
  const float e = q.eSign * m[q.e], f = q.fSign * m[q.f], g = q.gSign * m[q.g], h = q.hSign * m[q.h];
  if (beta == 0.0f) {
    alpha = std::atan2(m[q.lockSin], m[q.lockCos]);
    gamma = 0.0f;
  } else if (e == 0.0f && f == 0.0f && g == 0.0f && h == 0.0f) {
    // b = pi exactly: only a - c is defined.
    alpha = std::atan2(q.piSinSign * m[q.piSin], m[q.piCos]);
    gamma = 0.0f;
  } else {
    const float sb = std::sin(beta);
    gamma = std::atan2(e / sb, f / sb);
    alpha = std::atan2(g / sb, h / sb);
  }
  FinishEuler(alpha, beta, gamma, angle1, angle2, angle3);
}

}  // namespace

bool IsRightSide(const std::string& side) {
  return side == "R" || side == "r";
}

void AnglesToRotationMatrix(float* result, const Vector3& angles) {
  constexpr float kRadians = 0.017453292f;
  const int axes[3] = {0, 1, 2};
  float c[3], s[3];
  for (int n = 0; n < 3; ++n) {
    c[n] = std::cos(angles[n] * kRadians);
    s[n] = std::sin(angles[n] * kRadians);
  }
  ComposeRotations(axes, c, s, result);
}

void AnglesToRotationMatrixYXZ(float* result, const Vector3& angles) {
  const int axes[3] = {1, 0, 2};
  // The angles are picked in the order of axes: Y, X, Z. Sines and cosines are taken in double and
  // then rounded, unlike in AnglesToRotationMatrix, so last bits can differ between the two.
  const double radians[3] = {angles.y * std::numbers::pi / 180.0, angles.x * std::numbers::pi / 180.0,
                             angles.z * std::numbers::pi / 180.0};
  float c[3], s[3];
  for (int n = 0; n < 3; ++n) {
    c[n] = static_cast<float>(std::cos(radians[n]));
    s[n] = static_cast<float>(std::sin(radians[n]));
  }
  ComposeRotations(axes, c, s, result);
}

void MatrixToXYZAngles(const float* m, float& aboutX, float& aboutY, float& aboutZ) {
  float a[3];
  // The third-angle limit applies to a square, so 0.001 allows a mismatch of about 0.032. A
  // mismatch of 0.02 (square 0.0004) leaves the angle alone here but flips it in
  // MatrixToCardanAngles.
  CardanDecomposition<float>(m, 0, 1, 2, {0.01, 0.001}, kDegreesF, a);
  aboutX = a[0];
  aboutY = a[1];
  aboutZ = a[2];
}

void MatrixToCardanAngles(const float* m, int first, int second, int third, float& angle1, float& angle2,
                          float& angle3) {
  float a[3];
  CardanDecomposition<float>(m, first, second, third, {0.01, 0.00001}, kDegreesF, a);
  angle1 = a[0];
  angle2 = a[1];
  angle3 = a[2];
}

void MatrixToCardanAnglesD(const double* m, int first, int second, int third, double& angle1, double& angle2,
                           double& angle3) {
  double a[3];
  CardanDecomposition<double>(m, first, second, third, {0.0001, 0.00001}, kDegreesD, a);
  angle1 = a[0];
  angle2 = a[1];
  angle3 = a[2];
}

void MatrixToZYZAngles(const float* m, const std::string& side, float& angle1, float& angle2, float& angle3) {
  const double m2 = m[2], m5 = m[5];
  // atan2 stays accurate near 0 and 180 degrees, where acos loses digits, and needs no clamp if
  // m[8] rounds past 1.
  double beta = std::atan2(std::sqrt(m2 * m2 + m5 * m5), static_cast<double>(m[8]));
  if (IsRightSide(side) && beta >= 0.0) beta = -beta;
  double alpha, gamma;
  if (m[2] == 0.0f && m[5] == 0.0f) {
    // b = 0 or pi: only the combined outer angle is defined; Rz(phi) e_y is the second column.
    alpha = std::atan2(-static_cast<double>(m[3]), static_cast<double>(m[4]));
    gamma = 0.0;
  } else {
    const double sb = std::sin(beta);
    gamma = std::atan2(m5 / sb, -m2 / sb);
    alpha = std::atan2(m[7] / sb, m[6] / sb);
  }
  angle1 = static_cast<float>(alpha * kDegreesD);
  angle2 = static_cast<float>(beta * kDegreesD);
  angle3 = static_cast<float>(gamma * kDegreesD);
}

void MatrixToZXZAngles(const float* m, const std::string& side, float& angle1, float& angle2, float& angle3) {
  EulerDecomposition(m, kZXZ, side, angle1, angle2, angle3);
}

void MatrixToYXYAngles(const float* m, const std::string& side, float& angle1, float& angle2, float& angle3) {
  EulerDecomposition(m, kYXY, side, angle1, angle2, angle3);
}

void MatrixToYZYAngles(const float* m, const std::string& side, float& angle1, float& angle2, float& angle3) {
  EulerDecomposition(m, kYZY, side, angle1, angle2, angle3);
}

void HelicalAxisFromTransform(const float* rotation, const float* translation, float& angle, Vector3& point,
                              Vector3& direction, float& translationAlongAxis) {
  auto R = [rotation](int r, int c) { return static_cast<double>(rotation[3 * c + r]); };
  const Vector3d t(translation[0], translation[1], translation[2]);
  // The antisymmetric part of R is d = 2 sin(theta) n, and the trace is 1 + 2 cos(theta), so sine
  // and cosine are found independently.
  const Vector3d d(R(2, 1) - R(1, 2), R(0, 2) - R(2, 0), R(1, 0) - R(0, 1));
  const double dNorm = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  const double sinTheta = std::min(dNorm / 2.0, 1.0);
  double cosTheta = (R(0, 0) + R(1, 1) + R(2, 2) - 1.0) / 2.0;

  double theta = 0.0;
  if (cosTheta < 1.0) {
    cosTheta = std::max(cosTheta, -1.0);
    theta = std::acos(cosTheta);
  }
  if (theta == 0.0) {
    // Pure translation. With no translation either there is no axis: report a zero direction.
    const double len = std::sqrt(t.x * t.x + t.y * t.y + t.z * t.z);
    angle = 0.0f;
    point = Vector3();
    direction = len > 0.0 ? Vector3(float(t.x / len), float(t.y / len), float(t.z / len)) : Vector3();
    translationAlongAxis = static_cast<float>(len);
    return;
  }

  Vector3d n;
  // From 45 to 135 degrees acos is accurate and d is long enough to give the axis. Outside that
  // range asin gives the angle, mirrored past 90 degrees, and the axis comes from the symmetric
  // part, since d shrinks to zero towards 180.
  if (std::fabs(cosTheta) <= 0.7071067811865476) {
    n = d * (0.5 / sinTheta);
  } else {
    theta = (sinTheta == 1.0) ? std::numbers::pi / 2.0 : std::asin(sinTheta);
    if (cosTheta < 0.0) theta = std::numbers::pi - theta;
    // S = (R + R^T)/2 - cos(theta) I = (1 - cos(theta)) n n^T: its largest column is along n.
    Vector3d best;
    double bestNorm = -1.0;
    for (int c = 0; c < 3; ++c) {
      Vector3d column;
      for (int r = 0; r < 3; ++r) column[r] = (R(r, c) + R(c, r)) / 2.0 - (r == c ? cosTheta : 0.0);
      const double norm = std::sqrt(column.x * column.x + column.y * column.y + column.z * column.z);
      // Taking the longest column avoids vanishing ones: for an axis along X, columns 1 and 2 are
      // zero.
      if (norm > bestNorm) {
        bestNorm = norm;
        best = column;
      }
    }
    // The column fixes the axis only up to sign, and d tells which way it points. A negative
    // length turns and normalizes it in one division. At exactly 180 degrees d is zero and either
    // direction is valid.
    if (best.x * d.x + best.y * d.y + best.z * d.z < 0.0) bestNorm = -bestNorm;
    n = best / bestNorm;
  }

  const double along = n.x * t.x + n.y * t.y + n.z * t.z;
  // The divisor is not zero because theta = 0 has already returned. The point p is perpendicular
  // to n, so it is the axis point nearest the origin. For 90 degrees about Z and t = (2, 0, 3), k
  // = 0.5 and n x t = (0, 2, 0), so p = (0, 1, 0) + (1, 0, 0) = (1, 1, 0), with 3 along the axis.
  const double k = sinTheta / (2.0 * (1.0 - cosTheta));
  const Vector3d nxt = Vector3dCross(n, t);
  const Vector3d p = nxt * k - Vector3dCross(n, nxt) * 0.5;
  angle = static_cast<float>(theta);
  point = Vector3(float(p.x), float(p.y), float(p.z));
  direction = Vector3(float(n.x), float(n.y), float(n.z));
  translationAlongAxis = static_cast<float>(along);
}
