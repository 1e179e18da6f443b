/*
 * Tests the triangulation and hull volume on shapes whose volume is known in closed form: a cube,
 * a tetrahedron, a square, a hexagon and points on a sphere. DelaunayMeasure returns the volume
 * (the area in 2D) and fills two flat lists, one of spheres and one of vertex indices, which the
 * helpers read back with the same strides. The geometry is then checked on its own terms, by the
 * orientation of the tetrahedra and by empty circumspheres. Tolerances allow for the small
 * perturbation of the points.
 */
#include "numerics/delaunay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Bits 0, 1 and 2 of the corner number choose x, y and z, so corner 5 (binary 101) is (edge, 0,
// edge). All eight corners lie on one sphere, which leaves the triangulation ambiguous without the
// jitter.
std::vector<float> CubeCorners(float edge) {
  std::vector<float> p;
  for (int i = 0; i < 8; ++i) {
    p.push_back((i & 1) ? edge : 0);
    p.push_back((i & 2) ? edge : 0);
    p.push_back((i & 4) ? edge : 0);
  }
  return p;
}

// Determinant of the edges from the fourth vertex to the first three. It is six times the signed
// volume, so its sign gives the orientation and its size the volume. The first operand is widened
// before subtracting, so the differences are taken in double.
double Orientation3(const std::vector<float>& p, const int32_t* s) {
  double e[3][3];
  for (int f = 0; f < 3; ++f)
    for (int c = 0; c < 3; ++c) e[f][c] = double(p[3 * s[f] + c]) - p[3 * s[3] + c];
  return e[0][0] * (e[1][1] * e[2][2] - e[1][2] * e[2][1]) -
         e[0][1] * (e[1][0] * e[2][2] - e[1][2] * e[2][0]) +
         e[0][2] * (e[1][0] * e[2][1] - e[1][1] * e[2][0]);
}

// Delaunay: no input point lies inside a listed simplex's circumsphere (beyond the jitter).
void ExpectEmptyCircumspheres(const std::vector<float>& points, const std::vector<float>& spheres) {
  // Each 3D entry has four values: the centre at i to i + 2 and the squared radius at i + 3, which
  // is why the distance is compared without a root.
  for (size_t i = 0; i < spheres.size(); i += 4) {
    for (size_t q = 0; q < points.size(); q += 3) {
      double dist2 = 0;
      for (int c = 0; c < 3; ++c) dist2 += std::pow(double(points[q + c]) - spheres[i + c], 2);
      EXPECT_GE(dist2, spheres[i + 3] - 1.0) << "simplex " << i / 4 << " point " << q / 3;
    }
  }
}

TEST(DelaunayMeasure, CubeVolumeWithPositivelyOrientedTetrahedra) {
  const std::vector<float> cube = CubeCorners(100);
  std::vector<float> spheres;
  std::vector<int32_t> simplices;
  const float volume = DelaunayMeasure(spheres, simplices, 3, 8, cube.data());
  EXPECT_NEAR(volume, 1e6f, 100.0f);
  ASSERT_FALSE(simplices.empty());
  ASSERT_EQ(simplices.size() % 4, 0u);
  EXPECT_EQ(spheres.size(), simplices.size());  // 3 centre coordinates + radius per 4 indices
  double sum = 0;
  for (size_t i = 0; i < simplices.size(); i += 4) {
    for (int k = 0; k < 4; ++k) {
      EXPECT_GE(simplices[i + k], 0);
      EXPECT_LT(simplices[i + k], 8);
    }
    const double det = Orientation3(cube, &simplices[i]);
    EXPECT_GT(det, -1.0);  // slivers of the perturbed corners may be flat in exact coordinates
    // The tetrahedra must fill the cube without gaps or overlaps, so their separate volumes have
    // to add up to the returned one. The absolute value keeps a slightly negative sliver from
    // cancelling real volume.
    sum += std::fabs(det) / 6;
  }
  EXPECT_NEAR(sum, 1e6, 100.0);
  ExpectEmptyCircumspheres(cube, spheres);
  // The corner order of CubeCorners is passed on without a count, and the hull volume must agree
  // with the general routine.
  EXPECT_NEAR(ChestWallHullVolume(cube.data()), 1e6f, 100.0f);
}

TEST(DelaunayMeasure, SingleTetrahedronAndSquare) {
  const std::vector<float> tet = {0, 0, 0, 10, 0, 0, 0, 10, 0, 0, 0, 10};
  std::vector<float> spheres;
  std::vector<int32_t> simplices;
  // Three perpendicular edges of 10 give 10 * 10 * 10 / 6 = 166.67.
  EXPECT_NEAR(DelaunayMeasure(spheres, simplices, 3, 4, tet.data()), 1000.0f / 6.0f, 0.01f);
  ASSERT_EQ(simplices.size(), 4u);
  EXPECT_GT(Orientation3(tet, simplices.data()), 0.0);
  // The stored value is the squared radius: 25 + 25 + 25 = 75 from the centre to the origin.
  EXPECT_NEAR(spheres[3], 75.0f, 0.01f);  // centre (5, 5, 5)

  const std::vector<float> square = {0, 0, 10, 0, 10, 10, 0, 10};
  EXPECT_NEAR(DelaunayMeasure(spheres, simplices, 2, 4, square.data()), 100.0f, 0.01f);
  // Two triangles of three indices each; in 2D a sphere entry is two centre coordinates and a
  // radius value, so both lists hold six. The lists still held the tetrahedron's data, so the
  // sizes also show that a call replaces them.
  EXPECT_EQ(simplices.size(), 6u);
  EXPECT_EQ(spheres.size(), 6u);
}

TEST(DelaunayMeasure, InteriorPointsDoNotChangeTheHull) {
  std::vector<float> cloud = CubeCorners(100);
  for (int i = 1; i < 30; ++i) {
    // The remainders keep x within 1 to 97, y within 5 to 93 and z within 10 to 92, strictly
    // inside the cube, so the hull stays the eight corners.
    cloud.push_back(float((i * 37) % 97) + 1);
    cloud.push_back(float((i * 53) % 89) + 5);
    cloud.push_back(float((i * 71) % 83) + 10);
  }
  std::vector<float> spheres;
  std::vector<int32_t> simplices;
  const int n = static_cast<int>(cloud.size() / 3);
  EXPECT_NEAR(DelaunayMeasure(spheres, simplices, 3, n, cloud.data()), 1e6f, 200.0f);
  for (size_t i = 0; i < simplices.size(); i += 4) EXPECT_GT(Orientation3(cloud, &simplices[i]), -1.0);
  ExpectEmptyCircumspheres(cloud, spheres);

  // A regular hexagon of circumradius 10 with its centre: area 3 sqrt(3) / 2 * 100.
  std::vector<float> hexagon = {0, 0};
  for (int k = 0; k < 6; ++k) {
    hexagon.push_back(10 * std::cos(k * 3.14159265f / 3));
    hexagon.push_back(10 * std::sin(k * 3.14159265f / 3));
  }
  EXPECT_NEAR(DelaunayMeasure(spheres, simplices, 2, 7, hexagon.data()), 150 * std::sqrt(3.0f), 0.05f);
  // The centre point splits the hexagon into six triangles, 6 * 3 = 18 indices; without it four
  // would do.
  EXPECT_EQ(simplices.size(), 18u);
}

TEST(DelaunayMeasure, CosphericalPointsFillTheInscribedPolyhedron) {
  // 400 points spread evenly over a sphere of radius 50: every point is on one sphere, the case the
  // jitter exists for. The inscribed polyhedron holds just under the ball's volume.
  std::vector<float> sphere;
  const int n = 400;
  const double golden = 3.14159265358979 * (3.0 - std::sqrt(5.0));
  for (int i = 0; i < n; ++i) {
    // Equal steps in z cut the sphere into bands of equal area, and turning by the golden angle
    // spreads the points around them. The half step keeps z within 0.9975 of zero, so no point
    // falls on a pole.
    const double z = 1.0 - 2.0 * (i + 0.5) / n, r = std::sqrt(1.0 - z * z), phi = golden * i;
    sphere.insert(sphere.end(),
                  {float(50 * r * std::cos(phi)), float(50 * r * std::sin(phi)), float(50 * z)});
  }
  std::vector<float> spheres;
  std::vector<int32_t> simplices;
  const double ball = 4.0 / 3.0 * 3.14159265358979 * 50 * 50 * 50;
  const float volume = DelaunayMeasure(spheres, simplices, 3, n, sphere.data());
  EXPECT_GT(volume, 0.98 * ball);
  EXPECT_LT(volume, ball);
  for (size_t i = 0; i < simplices.size(); i += 4) EXPECT_GT(Orientation3(sphere, &simplices[i]), 0.0);
}

TEST(DelaunayMeasure, ThresholdDimensionAndDeterminism) {
  // Edges of 0.01: the determinant 1e-6 is below the absolute threshold of 1e-5.
  const std::vector<float> tiny = {0, 0, 0, 0.01f, 0, 0, 0, 0.01f, 0, 0, 0, 0.01f};
  std::vector<float> spheres;
  std::vector<int32_t> simplices;
  // A simplex under the threshold is dropped entirely, so the volume is exactly zero and the list
  // stays empty.
  EXPECT_EQ(DelaunayMeasure(spheres, simplices, 3, 4, tiny.data()), 0.0f);
  EXPECT_TRUE(simplices.empty());

  // Dimensions 4 and 1 are answered with the marker value -999999 instead of a volume.
  EXPECT_EQ(DelaunayMeasure(spheres, simplices, 4, 4, tiny.data()), -999999.0f);
  EXPECT_EQ(DelaunayMeasure(spheres, simplices, 1, 4, tiny.data()), -999999.0f);

  const std::vector<float> cube = CubeCorners(100);
  std::vector<float> spheres2;
  std::vector<int32_t> simplices2;
  const float first = DelaunayMeasure(spheres, simplices, 3, 8, cube.data());
  const float second = DelaunayMeasure(spheres2, simplices2, 3, 8, cube.data());
  // Exact equality is intended: the jitter has to repeat from call to call, or the volume, indices
  // and spheres would differ in their last digits.
  EXPECT_EQ(first, second);
  EXPECT_EQ(simplices, simplices2);
  EXPECT_EQ(spheres, spheres2);
}

TEST(DelaunayMeasure, DegenerateInputsStayFinite) {
  // The lists start with old entries, and the checks at the end require them to be empty after a
  // call that finds no simplex.
  std::vector<float> spheres = {1};
  std::vector<int32_t> simplices = {1};
  // Coplanar points in 3D and identical points give (close to) no volume and no crash.
  const std::vector<float> flat = {0, 0, 5, 10, 0, 5, 10, 10, 5, 0, 10, 5, 5, 5, 5};
  const float v = DelaunayMeasure(spheres, simplices, 3, 5, flat.data());
  EXPECT_TRUE(std::isfinite(v));
  EXPECT_NEAR(v, 0.0f, 1.0f);
  const std::vector<float> same = {3, 3, 3, 3, 3, 3, 3, 3};
  EXPECT_EQ(DelaunayMeasure(spheres, simplices, 2, 4, same.data()), 0.0f);
  EXPECT_EQ(DelaunayMeasure(spheres, simplices, 2, 0, same.data()), 0.0f);
  EXPECT_TRUE(simplices.empty());
  EXPECT_TRUE(spheres.empty());
}

}  // namespace
