/*
 * Checks line, plane and polygon geometry on small figures whose answers can be read off the
 * coordinates. The intersection functions return a code (1 for a hit, 2 for a line lying in the
 * plane, 0 for none) and write the point through a reference. The tests therefore check what is
 * left in the outputs on failure as well as the hits. Direction and normal vectors are passed as
 * variables because the calls normalise them in place.
 */
#include "numerics/geometry.h"

#include <gtest/gtest.h>

#include <numbers>

#include "numerics/missing_value.h"

namespace {

using kw::numerics::kMissing;

void ExpectPoint(const Vector3& v, float x, float y, float z) {
  EXPECT_NEAR(v.x, x, 1e-5f);
  EXPECT_NEAR(v.y, y, 1e-5f);
  EXPECT_NEAR(v.z, z, 1e-5f);
}

TEST(ClosestPointsOfTwoLines, SkewParallelAndDegenerateLines) {
  Vector3 c1, c2;
  float s = 9, t = 9;
  // The second line starts at y = 1 and runs towards +y, so its closest point at y = 0 has
  // parameter -1: points outside the given segment count too.
  ASSERT_EQ(ClosestPointsOfTwoLines({0, 0, 0}, {1, 0, 0}, {0, 1, 1}, {0, 2, 1}, c1, c2, s, t), 1);
  ExpectPoint(c1, 0, 0, 0);
  ExpectPoint(c2, 0, 0, 1);
  EXPECT_NEAR(s, 0.0f, 1e-6f);
  EXPECT_NEAR(t, -1.0f, 1e-6f);

  // Parameters are lengths along the unit directions, however long the given segment.
  ASSERT_EQ(ClosestPointsOfTwoLines({-4, 0, 0}, {6, 0, 0}, {3, 5, 2}, {3, -5, 2}, c1, c2, s, t), 1);
  ExpectPoint(c1, 3, 0, 0);
  ExpectPoint(c2, 3, 0, 2);
  // The first line starts at x = -4 and meets x = 3 after 7 units, although the segment given is
  // 10 long.
  EXPECT_NEAR(s, 7.0f, 1e-5f);
  EXPECT_NEAR(t, 5.0f, 1e-5f);

  const Vector3 keep(7, 7, 7);
  c1 = c2 = keep;
  EXPECT_EQ(ClosestPointsOfTwoLines({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, c1, c2, s, t),
            0);  // parallel
  EXPECT_EQ(ClosestPointsOfTwoLines({1, 1, 1}, {1, 1, 1}, {0, 1, 0}, {1, 1, 0}, c1, c2, s, t),
            0);  // no direction
  // One check covers both refused calls, as c1 was not set again between them.
  ExpectPoint(c1, 7, 7, 7);
}

TEST(LinePlane, HitNormalisesTheCallersVectors) {
  Vector3 d(0, 0, -2), n(0, 0, 5), hit;
  EXPECT_EQ(IntersectLinePlaneSimple({0.5f, 0.5f, 3}, n, d, {0, 0, 0}, hit), 1);
  ExpectPoint(hit, 0.5f, 0.5f, 0);
  ExpectPoint(d, 0, 0, -1);
  ExpectPoint(n, 0, 0, 1);
}

TEST(LinePlane, QuadrilateralTest) {
  const Vector3 c1(0, 0, 0), c2(1, 0, 0), c3(1, 1, 0), c4(0, 1, 0);
  Vector3 d(0, 0, -2), n(0, 0, 5), hit;
  // The direction comes before the normal here, while IntersectLinePlaneSimple takes the normal
  // first. Both are Vector3, so the compiler does not notice a swap.
  EXPECT_EQ(IntersectLinePlane(&c1, &c2, {0.5f, 0.5f, 3}, d, {0, 0, 0}, n, hit, &c3, &c4), 1);
  ExpectPoint(hit, 0.5f, 0.5f, 0);
  EXPECT_EQ(IntersectLinePlane(&c1, &c2, {1.5f, 0.5f, 3}, d, {0, 0, 0}, n, hit, &c3, &c4), 0);
  ExpectPoint(hit, kMissing, kMissing, kMissing);
  // A null corner turns the quadrilateral test off, so the point at x = 1.5 that was just rejected
  // now counts as a hit.
  EXPECT_EQ(IntersectLinePlane(nullptr, &c2, {1.5f, 0.5f, 3}, d, {0, 0, 0}, n, hit, &c3, &c4), 1);
  ExpectPoint(hit, 1.5f, 0.5f, 0);
  EXPECT_EQ(IntersectLinePlane(&c1, &c2, {1, 1, 3}, d, {0, 0, 0}, n, hit, &c3, &c4), 1);  // on a corner

  // Parallel lines: in the plane (2, hit = P) or above it (0, hit = missing).
  Vector3 along(1, 0, 0);
  EXPECT_EQ(IntersectLinePlane(&c1, &c2, {0.2f, 0.3f, 0}, along, {0, 0, 0}, n, hit, &c3, &c4), 2);
  ExpectPoint(hit, 0.2f, 0.3f, 0);
  EXPECT_EQ(IntersectLinePlane(&c1, &c2, {0.2f, 0.3f, 1}, along, {0, 0, 0}, n, hit, &c3, &c4), 0);
  ExpectPoint(hit, kMissing, kMissing, kMissing);

  // The simple form returns the same codes for parallel lines but leaves hit alone, where the full
  // form writes P or missing values.
  Vector3 untouched(4, 4, 4);
  EXPECT_EQ(IntersectLinePlaneSimple({0.2f, 0.3f, 0}, n, along, {0, 0, 0}, untouched), 2);
  EXPECT_EQ(IntersectLinePlaneSimple({0.2f, 0.3f, 1}, n, along, {0, 0, 0}, untouched), 0);
  ExpectPoint(untouched, 4, 4, 4);
}

TEST(PolygonAngleSum, InsideOutsideAndOnACorner) {
  const Vector3 c1(0, 0, 0), c2(1, 0, 0), c3(1, 1, 0), c4(0, 1, 0);
  EXPECT_NEAR(PolygonAngleSum({0.3f, 0.6f, 0}, c1, c2, c3, c4), 2 * std::numbers::pi, 1e-5);
  EXPECT_LT(PolygonAngleSum({1.5f, 0.5f, 0}, c1, c2, c3, c4), 2 * std::numbers::pi - 0.5);
  // On a corner the vector to that corner has no length and so no angle; the result must be
  // exactly the float nearest to 2 pi.
  EXPECT_EQ(PolygonAngleSum({1, 0, 0}, c1, c2, c3, c4), 6.2831855f);
}

TEST(PointPlaneDistance, ScaledByTheNormalsSquaredLength) {
  // The offset (5, 5, 3) times the normal (0, 0, 2) is 6, divided by 4 gives 1.5, though the true
  // distance is 3. Only a unit normal gives real distances, and the second case shows that the
  // sign is dropped.
  EXPECT_FLOAT_EQ(PointPlaneDistance({0, 0, 0}, {5, 5, 3}, {0, 0, 2}), 1.5f);
  EXPECT_FLOAT_EQ(PointPlaneDistance({0, 0, 1}, {5, 5, -3}, {0, 0, 1}), 4.0f);
}

}  // namespace
