/*
 * Checks the small vector, matrix and quaternion routines against results worked by hand, with
 * emphasis on conventions that signatures do not show. The matrix routines read their arrays row
 * by row, while a quaternion's 4x4 matrix comes out column by column, so mixing the two needs a
 * transpose. Other cases pin operand order, aliasing and the lengths below which a vector is not
 * normalised.
 */
#include "numerics/vector3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "numerics/quaternion.h"
#include "numerics/small_matrix.h"

namespace {

// The tolerance is absolute and applies to each component; passing 0 demands exact equality.
void ExpectVector(const float* v, float x, float y, float z, float tol = 1e-6f) {
  EXPECT_NEAR(v[0], x, tol);
  EXPECT_NEAR(v[1], y, tol);
  EXPECT_NEAR(v[2], z, tol);
}

TEST(Vector3, OperatorsAndNamedOperationsAgree) {
  const Vector3 a(1, 2, 3), b(4, -5, 6);
  ExpectVector((a + b).data(), 5, -3, 9);
  ExpectVector((a - b).data(), -3, 7, -3);
  ExpectVector((-a).data(), -1, -2, -3);
  ExpectVector((a * 2.0f).data(), 2, 4, 6);
  ExpectVector((2.0f * a).data(), 2, 4, 6);
  ExpectVector((a / 2.0f).data(), 0.5f, 1, 1.5f);
  // The components are 2*6 - 3*(-5) = 27, 3*4 - 1*6 = 6 and 1*(-5) - 2*4 = -13.
  ExpectVector(Vector3Cross(a, b).data(), 27, 6, -13);
  const Vector3d c = Vector3dCross(Vector3d(1, 0, 0), Vector3d(0, 1, 0));
  EXPECT_EQ(c.z, 1.0);
  const Vector3d s = Vector3dDivide(Vector3dScale(2.0, Vector3d(1, 2, 3)), 4.0);
  EXPECT_DOUBLE_EQ(s.y, 1.0);
}

TEST(Vector3, CrossProduct3CrossesSecondWithFirst) {
  const Vector3 a(1, 0, 0), b(0, 1, 0);
  Vector3 r;
  CrossProduct3(a, b, r);
  // The result is b x a, the negative of Vector3Cross(a, b). Replacing one call by the other
  // without swapping the operands flips the sign.
  ExpectVector(r.data(), 0, 0, -1);
  ExpectVector(Vector3Cross(a, b).data(), 0, 0, 1);
  float inPlace[3] = {1, 0, 0};
  const float other[3] = {0, 1, 0};
  CrossProduct3(inPlace, other, inPlace);  // result may alias an operand
  ExpectVector(inPlace, 0, 0, -1);
}

TEST(Vector3, NormsAndDistances) {
  const float v[3] = {0, 3, 4};
  EXPECT_FLOAT_EQ(Vector3Norm(v), 5.0f);
  EXPECT_FLOAT_EQ(DotProduct3(v, v), 25.0f);
  const float w[3] = {1, 1, 1};
  EXPECT_FLOAT_EQ(Distance3(w, v), std::sqrt(1.0f + 4.0f + 9.0f));
  const float four[4] = {1, 1, 1, 1};
  EXPECT_FLOAT_EQ(VectorNorm(4, four), 2.0f);
  EXPECT_EQ(VectorNorm(0, four), 0.0f);
  // A count of zero or less reads nothing and gives 0.
  EXPECT_EQ(VectorNorm(-3, four), 0.0f);
  EXPECT_FLOAT_EQ(VectorNormOfFloats({3, 4}), 5.0f);
}

TEST(Vector3, NormalizeThresholds) {
  Vector3 zero;
  NormalizeVector3(zero);
  ExpectVector(zero.data(), 0, 0, 0, 0);
  Vector3 tiny(1e-16f, 0, 0);
  NormalizeVector3(tiny);
  // A vector this short keeps its value, which avoids dividing by a length that is close to zero.
  // The caller therefore cannot assume unit length afterwards.
  EXPECT_EQ(tiny.x, 1e-16f);
  Vector3 v(0, 3, 4);
  NormalizeVector3(v);
  ExpectVector(v.data(), 0, 0.6f, 0.8f);

  Vector3 small(0, 0, 5e-8f);
  // Below its threshold this variant returns 0 instead of the real length 5e-8 and leaves the
  // vector alone, so a zero return tells the caller that no direction is available.
  EXPECT_EQ(NormalizeVector3Length(small), 0.0f);
  EXPECT_EQ(small.z, 5e-8f);
  Vector3 u(0, 3, 4);
  EXPECT_FLOAT_EQ(NormalizeVector3Length(u), 5.0f);
  ExpectVector(u.data(), 0, 0.6f, 0.8f);

  Vector3d d(0, 3, 4);
  NormalizeVector3d(d);
  EXPECT_DOUBLE_EQ(d.z, 0.8);
  Vector3d dz(1e-16, 0, 0);
  NormalizeVector3d(dz);
  EXPECT_EQ(dz.x, 1e-16);
}

TEST(SmallMatrix, ProductsReadRowByRow) {
  float identity[9];
  SetIdentityMatrix(identity, 3);
  const float a[9] = {1, 2, 3, 4, 5, 6, 7, 8, 10};
  const float b[9] = {2, 0, 1, 1, 3, 0, 0, 1, 4};
  float r[9];
  MultiplyMatrix3x3(identity, b, r);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(r[i], b[i]);
  MultiplyMatrix3x3(a, b, r);
  // The first entry is row 0 of a times column 0 of b: 1*2 + 2*1 + 3*0 = 4. In the opposite order
  // it is 2*1 + 0*4 + 1*7 = 9, which is why ba must differ.
  const float ab[9] = {4, 9, 13, 13, 21, 28, 22, 34, 47};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(r[i], ab[i]) << i;
  float ba[9];
  MultiplyMatrix3x3(b, a, ba);
  EXPECT_NE(ba[0], r[0]);

  const double ad[9] = {1, 2, 3, 4, 5, 6, 7, 8, 10}, bd[9] = {2, 0, 1, 1, 3, 0, 0, 1, 4};
  double rd[9];
  MultiplyMatrix3x3d(ad, bd, rd);
  EXPECT_EQ(rd[8], 47.0);

  const float v[3] = {1, -1, 2};
  float mv[3];
  MultiplyMatrixVector3(a, v, mv);
  ExpectVector(mv, 5, 11, 19);
  Vector3d mvd;
  MultiplyMatrixVector3d(ad, Vector3d(1, -1, 2), mvd);
  EXPECT_EQ(mvd.z, 19.0);
  float mvn[3] = {-1, -1, -1};
  // Here the destination comes first and the count second, unlike the fixed-size routines, which
  // take the destination last.
  MultiplyMatrixVectorN(mvn, 3, a, v);
  ExpectVector(mvn, 5, 11, 19);
  MultiplyMatrixVectorN(mvn, 0, a, v);  // writes nothing
  ExpectVector(mvn, 5, 11, 19);
}

TEST(SmallMatrix, FourByFourAndTranspose) {
  float m[16], id[16], r[16];
  for (int i = 0; i < 16; ++i) m[i] = float(i);
  SetIdentityMatrix(id, 4);
  MultiplyMatrix4x4(m, id, r);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(r[i], m[i]);
  const float v[4] = {1, 0, 0, 1};
  float mv[4];
  MultiplyMatrixVector4(m, v, mv);
  // Row 1 holds 4, 5, 6, 7, and the vector picks its first and last entries to give 11. Reading by
  // columns would give 1 + 13 = 14.
  EXPECT_EQ(mv[1], 4.0f + 7.0f);

  const float s[9] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
  float t[9];
  TransposeMatrix(3, 3, s, t);
  const float expected[9] = {0, 3, 6, 1, 4, 7, 2, 5, 8};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(t[i], expected[i]);

  Matrix4x4 mm;
  CopyMatrix4(m, mm.m);
  const Matrix4x4 mt = TransposeMatrix4(mm);
  EXPECT_EQ(mt[1], 4.0f);
  EXPECT_EQ(mt[4], 1.0f);

  double d[16];
  SetIdentity4x4d(d);
  // The diagonal of a 4x4 array lies at indices 0, 5, 10 and 15, the multiples of 5.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(d[i], (i % 5 == 0) ? 1.0 : 0.0);
}

TEST(SmallMatrix, TransformPointBetweenFrames) {
  // M rotates +90 deg about z (read row by row), N is the identity: p' = M^T p + t1 - t2.
  const float m[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};
  float n[9];
  SetIdentityMatrix(n, 3);
  float p[3] = {1, 0, 0};
  const float t1[3] = {10, 0, 0}, t2[3] = {0, 0, 5};
  EXPECT_TRUE(TransformPointBetweenFrames(n, p, m, t1, t2));
  // The transpose of M takes (1, 0, 0) to (0, -1, 0); adding t1 and subtracting t2 gives (10, -1,
  // -5). Using M itself would give +1 for y. The point is overwritten with the result.
  ExpectVector(p, 10, -1, -5);
}

TEST(Quaternion, ToMatrix4x4) {
  auto expectIdentity = [](const Matrix4x4& r) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(r[i], (i % 5 == 0) ? 1.0f : 0.0f, 1e-6f) << i;
  };
  expectIdentity(quaternion(2, 0, 0, 0).ToMatrix4x4());
  // A zero quaternion has no length to divide by, and yields the identity instead of NaN entries.
  expectIdentity(quaternion(0, 0, 0, 0).ToMatrix4x4());

  // The scalar part comes first. A quaternion holds the cosine and sine of half the angle, so 90
  // degrees about z needs sqrt(0.5) in both the first and the last place.
  const float h = std::sqrt(0.5f);
  const Matrix4x4 z90 = quaternion(h, 0, 0, h).ToMatrix4x4();
  // The sine is at index 1 and its negative at index 4, so columns are stored one after another.
  // The row-by-row M of the frame test has these signs the other way round.
  EXPECT_NEAR(z90[1], 1.0f, 1e-6f);
  EXPECT_NEAR(z90[4], -1.0f, 1e-6f);
  EXPECT_NEAR(z90[0], 0.0f, 1e-6f);
  EXPECT_EQ(z90[12], 0.0f);
  EXPECT_EQ(z90[15], 1.0f);

  // An unnormalised quaternion gives the same rotation as its normalised form.
  const Matrix4x4 scaled = quaternion(3 * h, 0, 0, 3 * h).ToMatrix4x4();
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(scaled[i], z90[i], 1e-6f);

  // The virtual call goes through the polymorphic base.
  const quaternion q(0, 1, 0, 0);
  const quaternion& ref = q;
  // This is a half turn about x, which reverses y and so puts -1 on the second diagonal entry.
  EXPECT_NEAR(ref.ToMatrix4x4()[5], -1.0f, 1e-6f);
}

}  // namespace
