/*
 * Checks the rotation builders, the Cardan and Euler decompositions and the helical axis routine,
 * mainly by round trips. Compose multiplies elementary rotations in double and rounds the product
 * to nine floats; a decomposition then has to return the angles that went in. Where the angles are
 * not unique, the tests feed the reported ones back through Compose and compare matrices instead.
 * Hand-computed matrices pin down the storage order and the signs, which a round trip alone could
 * get wrong twice and still pass. Angles are in degrees except the helical angle, which is in
 * radians.
 */
#include "numerics/rotation.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <string>

namespace {

using Matrix9 = std::array<float, 9>;

// Reference builder in double: Ra(a) * Rb(b) * Rc(c), stored column by column as floats.
Matrix9 Compose(const std::array<int, 3>& axes, const std::array<double, 3>& degrees) {
  // The product grows on the right, so the first axis listed ends up as the leftmost factor.
  // Starting from the identity also lets a caller pad the list with zero angles to get a single
  // rotation.
  double r[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int n = 0; n < 3; ++n) {
    const double t = degrees[n] * std::numbers::pi / 180.0;
    double e[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    // The two axes after the turning one, in cyclic order, span the plane of the turn, which gives
    // the right-handed signs without a case for each axis. For axis 1, a = 2 and b = 0, so +sin
    // lands in R(0,2) and -sin in R(2,0), as Ry has them.
    const int a = (axes[n] + 1) % 3, b = (axes[n] + 2) % 3;
    e[a][a] = std::cos(t);
    e[a][b] = -std::sin(t);
    e[b][a] = std::sin(t);
    e[b][b] = std::cos(t);
    // A separate product is needed because each element of r is read for three values of j;
    // writing into r directly would mix old and new elements. It is zeroed on each pass since the
    // loop below accumulates.
    double p[3][3] = {};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        for (int k = 0; k < 3; ++k) p[i][j] += r[i][k] * e[k][j];
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) r[i][j] = p[i][j];
  }
  Matrix9 m;
  // Element (row, column) goes to index 3 * column + row, so R(0,1) is m[3] and R(1,2) is m[7].
  // The literal matrices in these tests therefore read as three columns, not three rows.
  for (int rr = 0; rr < 3; ++rr)
    for (int c = 0; c < 3; ++c) m[3 * c + rr] = static_cast<float>(r[rr][c]);
  return m;
}

void ExpectSameMatrix(const Matrix9& a, const Matrix9& b, float tol, const std::string& what) {
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(a[i], b[i], tol) << what << " element " << i;
}

// Compares plain differences without wrapping by 360 degrees: 180 against -180 would fail.
// Expected outer angles must stay clear of that seam.
void ExpectAngles(float a1, float a2, float a3, const std::array<double, 3>& expected, float tol,
                  const std::string& what) {
  EXPECT_NEAR(a1, expected[0], tol) << what;
  EXPECT_NEAR(a2, expected[1], tol) << what;
  EXPECT_NEAR(a3, expected[2], tol) << what;
}

TEST(RotationBuilders, KnownMatrices) {
  Matrix9 m;
  AnglesToRotationMatrix(m.data(), Vector3(0, 0, 90));
  // Written out by hand rather than composed, so a transposed layout or a flipped sign shared by
  // builder and reference would still show: the x axis maps to (0, 1, 0), the first column.
  ExpectSameMatrix(m, {0, 1, 0, -1, 0, 0, 0, 0, 1}, 1e-6f, "Rz(90)");
  float x, y, z;
  MatrixToXYZAngles(m.data(), x, y, z);
  ExpectAngles(x, y, z, {0, 0, 90}, 1e-4f, "XYZ of Rz(90)");

  AnglesToRotationMatrix(m.data(), Vector3(10, 20, 30));
  ExpectSameMatrix(m, Compose({0, 1, 2}, {10, 20, 30}), 1e-6f, "Rx Ry Rz");
  // By hand: R(0,0) = cos20 cos30, R(0,1) = -cos20 sin30, R(0,2) = sin20, R(1,2) = -sin10 cos20,
  // R(2,2) = cos10 cos20.
  EXPECT_NEAR(m[0], 0.8137977f, 1e-6f);
  EXPECT_NEAR(m[3], -0.4698463f, 1e-6f);
  EXPECT_NEAR(m[6], 0.3420201f, 1e-6f);
  EXPECT_NEAR(m[7], -0.1631759f, 1e-6f);
  EXPECT_NEAR(m[8], 0.9254166f, 1e-6f);
  // The vector still holds the turns about x, y and z in that order; only the multiplication order
  // changes. Hence the reference lists 20 about y first, then 10 about x.
  AnglesToRotationMatrixYXZ(m.data(), Vector3(10, 20, 30));
  ExpectSameMatrix(m, Compose({1, 0, 2}, {20, 10, 30}), 1e-6f, "Ry Rx Rz");
}

constexpr std::array<std::array<int, 3>, 6> kCardanSequences = {
    {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}}};

TEST(CardanAngles, EverySequenceRoundTrips) {
  // The middle angles lie strictly between -90 and 90, where a Cardan triple is unique. Outside
  // that range (a + 180, 180 - b, c + 180) describes the same rotation, and comparing angles would
  // no longer be valid.
  const std::array<std::array<double, 3>, 5> angleSets = {
      {{10, 20, 30}, {120, -40, 160}, {-100, 60, -170}, {-30, -75, 95}, {0, 0, 0}}};
  for (const auto& axes : kCardanSequences) {
    for (const auto& angles : angleSets) {
      const Matrix9 m = Compose(axes, angles);
      const std::string what = "axes " + std::to_string(axes[0]) + std::to_string(axes[1]) +
                               std::to_string(axes[2]) + " angles " + std::to_string(angles[0]);
      float a1, a2, a3;
      MatrixToCardanAngles(m.data(), axes[0], axes[1], axes[2], a1, a2, a3);
      ExpectAngles(a1, a2, a3, angles, 2e-3f, what);

      double md[9], d1, d2, d3;
      // The double routine gets the float-rounded elements, so its input is no more exact than the
      // float routine's and the same tolerance applies.
      for (int i = 0; i < 9; ++i) md[i] = m[i];
      MatrixToCardanAnglesD(md, axes[0], axes[1], axes[2], d1, d2, d3);
      ExpectAngles(float(d1), float(d2), float(d3), angles, 2e-3f, what + " (double)");
    }
  }
}

TEST(CardanAngles, XYZMatchesGeneralRoutine) {
  const Matrix9 m = Compose({0, 1, 2}, {-135, 35, 110});
  float x, y, z;
  MatrixToXYZAngles(m.data(), x, y, z);
  ExpectAngles(x, y, z, {-135, 35, 110}, 2e-3f, "XYZ");
}

TEST(CardanAngles, QuotientJustAboveOneIsClamped) {
  // Rx(90) with a rounding error that makes -R(1,2)/cos(b) slightly above 1.
  Matrix9 m = {1, 0, 0, 0, 0, 1, 0, -1.0000001f, 0};
  float a1, a2, a3;
  MatrixToCardanAngles(m.data(), 0, 1, 2, a1, a2, a3);
  EXPECT_TRUE(std::isfinite(a1));
  EXPECT_NEAR(a1, 90.0f, 1e-3f);
  EXPECT_NEAR(a2, 0.0f, 1e-3f);
}

// At cos(b) = 0 only the sum (or difference) of the outer angles is defined: the decomposition must
// still describe the same rotation, whatever split it reports.
TEST(CardanAngles, GimbalLockKeepsTheRotation) {
  for (const auto& axes : kCardanSequences) {
    for (double beta : {90.0, -90.0}) {
      const Matrix9 m = Compose(axes, {30, beta, 25});
      const std::string what = "axes " + std::to_string(axes[0]) + std::to_string(axes[1]) +
                               std::to_string(axes[2]) + " beta " + std::to_string(beta);
      float a1, a2, a3;
      MatrixToCardanAngles(m.data(), axes[0], axes[1], axes[2], a1, a2, a3);
      ASSERT_TRUE(std::isfinite(a1) && std::isfinite(a2) && std::isfinite(a3)) << what;
      EXPECT_NEAR(a2, beta, 1e-3f) << what;
      // For XYZ at beta 90 the matrix depends only on 30 + 25 = 55, and at -90 only on 30 - 25 =
      // 5. Recomposing accepts any split of that total, where comparing a1 with 30 would not.
      ExpectSameMatrix(Compose(axes, {a1, a2, a3}), m, 1e-5f, what);

      double md[9], d1, d2, d3;
      for (int i = 0; i < 9; ++i) md[i] = m[i];
      MatrixToCardanAnglesD(md, axes[0], axes[1], axes[2], d1, d2, d3);
      ExpectSameMatrix(Compose(axes, {d1, d2, d3}), m, 1e-5f, what + " (double)");
    }
  }
  // Exact zeros: Rx(30) * Ry(90) has R(1,2) = R(0,1) = 0, which used to lose the 30 degrees.
  const float c = std::cos(std::numbers::pi_v<float> / 6), s = 0.5f;
  const Matrix9 exact = {0, s, -c, 0, c, s, 1, 0, 0};
  float x, y, z;
  MatrixToXYZAngles(exact.data(), x, y, z);
  // Here the split itself is pinned: the whole combined turn is reported in the first angle and
  // the third is 0.
  ExpectAngles(x, y, z, {30, 90, 0}, 1e-4f, "exact Rx(30) Ry(90)");
  // A rounding excess in R(i,k) gives +-90, not an undefined angle.
  Matrix9 over = {0, 0, -1, 0, 1, 0, 1.0000001f, 0, 0};
  MatrixToXYZAngles(over.data(), x, y, z);
  ExpectAngles(x, y, z, {0, 90, 0}, 1e-4f, "R(0,2) above 1");
}

// Pairs a decomposition with the axis order that Compose needs to rebuild its matrix. The two must
// agree, or the round trips compare different sequences. The string argument of decompose selects
// the side.
struct EulerCase {
  const char* name;
  std::array<int, 3> axes;
  void (*decompose)(const float*, const std::string&, float&, float&, float&);
};

const std::array<EulerCase, 4> kEulerSequences = {{
    {"ZYZ", {2, 1, 2}, MatrixToZYZAngles},
    {"ZXZ", {2, 0, 2}, MatrixToZXZAngles},
    {"YXY", {1, 0, 1}, MatrixToYXYAngles},
    {"YZY", {1, 2, 1}, MatrixToYZYAngles},
}};

TEST(EulerAngles, EverySequenceRoundTripsIncludingObtuseOuterAngles) {
  // Outer angles between 90 and 180 degrees (in either sign) are where an extra +pi rule went wrong.
  const std::array<std::array<double, 3>, 5> angleSets = {
      {{120, 30, 20}, {20, 30, 120}, {150, 80, 100}, {-120, 45, -160}, {10, 170, -30}}};
  for (const auto& seq : kEulerSequences) {
    for (const auto& angles : angleSets) {
      const Matrix9 m = Compose(seq.axes, angles);
      const std::string what = std::string(seq.name) + " " + std::to_string(angles[0]) + "," +
                               std::to_string(angles[1]) + "," + std::to_string(angles[2]);
      float a1, a2, a3;
      seq.decompose(m.data(), "L", a1, a2, a3);
      ExpectAngles(a1, a2, a3, angles, 2e-3f, what);
    }
  }
  // Rz(120) Rx(30) Rz(20) by hand: R(0,2) = sin120 sin30, R(1,2) = -cos120 sin30.
  const Matrix9 zxz = Compose({2, 0, 2}, {120, 30, 20});
  EXPECT_NEAR(zxz[6], std::sin(2 * std::numbers::pi / 3) * 0.5, 1e-6);
  EXPECT_NEAR(zxz[7], 0.25, 1e-6);
  float a1, a2, a3;
  MatrixToZXZAngles(zxz.data(), "", a1, a2, a3);
  ExpectAngles(a1, a2, a3, {120, 30, 20}, 1e-3f, "ZXZ hand case");
}

TEST(EulerAngles, RightSideNegatesTheMiddleAngle) {
  for (const auto& seq : kEulerSequences) {
    const Matrix9 m = Compose(seq.axes, {120, 30, 20});
    float a1, a2, a3;
    seq.decompose(m.data(), "R", a1, a2, a3);
    // The same rotation written the other way: the middle angle is negated and both outer angles
    // move by 180 degrees, so 120 becomes -60 and 20 becomes -160.
    ExpectAngles(a1, a2, a3, {-60, -30, -160}, 2e-3f, std::string(seq.name) + " R");
    seq.decompose(m.data(), "r", a1, a2, a3);
    EXPECT_NEAR(a2, -30, 2e-3f);
    seq.decompose(m.data(), "RIGHT", a1, a2, a3);
    EXPECT_NEAR(a2, 30, 2e-3f) << "RIGHT is not a right side";
  }
  EXPECT_TRUE(IsRightSide("R"));
  EXPECT_TRUE(IsRightSide("r"));
  EXPECT_FALSE(IsRightSide("RIGHT"));
  EXPECT_FALSE(IsRightSide(""));
}

// With equal first and third axes, a middle angle of 0 leaves only the sum of the outer angles
// defined (50 + 15 = 65), and 180 only their difference (50 - 15 = 35). So the rotation is
// compared, for both sides.
TEST(EulerAngles, MiddleAngleZeroOrStraightKeepsTheRotation) {
  const Matrix9 identity = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  for (const auto& seq : kEulerSequences) {
    float a1, a2, a3;
    seq.decompose(identity.data(), "", a1, a2, a3);
    ExpectAngles(a1, a2, a3, {0, 0, 0}, 1e-5f, std::string(seq.name) + " identity");
    for (double beta : {0.0, 180.0}) {
      const std::array<double, 3> angles = {50, beta, 15};
      Matrix9 m = Compose(seq.axes, angles);
      const std::string what = std::string(seq.name) + " beta " + std::to_string(beta);
      for (const char* side : {"", "R"}) {
        seq.decompose(m.data(), side, a1, a2, a3);
        ASSERT_TRUE(std::isfinite(a1) && std::isfinite(a2) && std::isfinite(a3)) << what;
        ExpectSameMatrix(Compose(seq.axes, {a1, a2, a3}), m, 1e-5f, what + " side " + side);
      }
      // The same rotation with its rounding noise removed.
      for (float& v : m) v = (std::fabs(v) < 1e-6f) ? 0.0f : v;
      // In floating point the sine of 180 degrees is a tiny nonzero number, so the calls above met
      // leftovers at beta 180 while this one meets exact zeros. Both kinds of input have to give
      // the same rotation.
      seq.decompose(m.data(), "", a1, a2, a3);
      ExpectSameMatrix(Compose(seq.axes, {a1, a2, a3}), m, 1e-5f, what + " exact");
    }
  }
  float a1, a2, a3;
  // The temporary matrix lives until the end of this full expression, so its data pointer stays
  // valid during the call.
  MatrixToZXZAngles(Compose({2, 0, 2}, {50, 0, 15}).data(), "", a1, a2, a3);
  ExpectAngles(a1, a2, a3, {65, 0, 0}, 1e-4f, "ZXZ combined outer angle");
}

TEST(HelicalAxis, PureTranslation) {
  const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  const float t[3] = {0, 0, 2};
  float angle, along;
  Vector3 point, n;
  HelicalAxisFromTransform(identity, t, angle, point, n, along);
  EXPECT_EQ(angle, 0.0f);
  EXPECT_FLOAT_EQ(along, 2.0f);
  EXPECT_FLOAT_EQ(n.z, 1.0f);
  EXPECT_EQ(point.x, 0.0f);

  // Without rotation or translation no axis direction is defined. The test asks only that n is
  // finite, so a division by the zero length of t must not reach it.
  const float none[3] = {0, 0, 0};
  HelicalAxisFromTransform(identity, none, angle, point, n, along);
  EXPECT_EQ(along, 0.0f);
  EXPECT_TRUE(std::isfinite(n.x) && std::isfinite(n.y) && std::isfinite(n.z));
}

TEST(HelicalAxis, RotationAboutAnOffsetAxis) {
  const Matrix9 z90 = Compose({2, 0, 0}, {90, 0, 0});
  const float zero[3] = {0, 0, 0};
  float angle, along;
  Vector3 point, n;
  HelicalAxisFromTransform(z90.data(), zero, angle, point, n, along);
  EXPECT_NEAR(angle, std::numbers::pi / 2, 1e-6);
  EXPECT_NEAR(n.z, 1.0f, 1e-6f);
  EXPECT_NEAR(along, 0.0f, 1e-6f);
  EXPECT_NEAR(point.x, 0.0f, 1e-6f);
  EXPECT_NEAR(point.y, 0.0f, 1e-6f);

  // Screw about the axis through (1, 0, 0) along z by 90 degrees with 3 along the axis:
  // x' = R (x - c) + c + 3 z, so t = c - R c + (0, 0, 3) = (1, -1, 3).
  const float t[3] = {1, -1, 3};
  HelicalAxisFromTransform(z90.data(), t, angle, point, n, along);
  EXPECT_NEAR(along, 3.0f, 1e-5f);
  // Any point on the axis would describe the same screw; the expected one has z = 0, the axis
  // point closest to the origin.
  EXPECT_NEAR(point.x, 1.0f, 1e-5f);
  EXPECT_NEAR(point.y, 0.0f, 1e-5f);
  EXPECT_NEAR(point.z, 0.0f, 1e-5f);
}

TEST(HelicalAxis, NearHalfTurnStillGivesUnitAxisAlongD) {
  const Matrix9 m = Compose({0, 0, 0}, {170, 0, 0});  // 170 degrees about x
  const float zero[3] = {0, 0, 0};
  float angle, along;
  Vector3 point, n;
  HelicalAxisFromTransform(m.data(), zero, angle, point, n, along);
  EXPECT_NEAR(angle, 170.0 * std::numbers::pi / 180.0, 1e-5);
  EXPECT_NEAR(Vector3Norm(n), 1.0f, 1e-6f);
  // The sign matters as well as the length: -n with the same angle would be the opposite turn.
  EXPECT_NEAR(n.x, 1.0f, 1e-6f);
  // d = (R(2,1) - R(1,2), ...) points along +x for a positive turn about x.
  EXPECT_GT(m[5] - m[7], 0.0f);

  const Matrix9 small = Compose({1, 0, 0}, {-20, 0, 0});  // near 0: the other branch of the test
  HelicalAxisFromTransform(small.data(), zero, angle, point, n, along);
  EXPECT_NEAR(angle, 20.0 * std::numbers::pi / 180.0, 1e-5);
  // The angle is reported as non-negative, so -20 degrees about y comes back as 20 degrees about
  // -y.
  EXPECT_NEAR(n.y, -1.0f, 1e-6f);
}

}  // namespace
