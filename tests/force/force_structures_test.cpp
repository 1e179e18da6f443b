/*
 * Checks how platform forces are carried onto the surfaces of a structure standing on the
 * platforms, and when two surfaces count as one plane. A force is followed along its line of
 * action to a surface, and its centre of pressure moves to the point where they meet. Without
 * combining, results are kept per incoming force with the index of the surface it met; with
 * combining, they are summed per surface. The pairwise sum behind that and the coplanarity rule
 * are also tested on their own.
 */
#include "force/force_structures.h"

#include <gtest/gtest.h>

#include <cstring>

#include "force/force_items.h"

namespace {

// A horizontal surface at height z, corners numbered so that its normal points up.
CStructureSurface Horizontal(float z, float x0 = -0.5f, float x1 = 0.5f) {
  CStructureSurface s;
  // The edge product (-1, 0, 0) x (0, -1, 0) is +z. The floor platform in the coplanarity test
  // runs the other way round.
  const float c[4][3] = {{x1, 0.5f, z}, {x0, 0.5f, z}, {x0, -0.5f, z}, {x1, -0.5f, z}};
  std::memcpy(s.corners, c, sizeof(c));
  return s;
}

const float kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

void ExpectVec(const Vector3& v, float x, float y, float z, float tol = 1e-5f) {
  EXPECT_NEAR(v.x, x, tol);
  EXPECT_NEAR(v.y, y, tol);
  EXPECT_NEAR(v.z, z, tol);
}

}  // namespace

TEST(ForceStructures, SurfaceGeometry) {
  CStructureSurface s = Horizontal(0.2f);
  s.ComputeNormal();
  s.ComputeCenter();
  ComputePlateRotationFromCorners(s);
  EXPECT_FLOAT_EQ(s.normal[2], 1.0f);
  EXPECT_FLOAT_EQ(s.center[2], 0.2f);
  // With the normal up, the rotation is the identity, not the diag(1, -1, -1) of a floor platform.
  EXPECT_FLOAT_EQ(s.rotation[0], 1.0f);
  EXPECT_FLOAT_EQ(s.rotation[4], 1.0f);
  EXPECT_FLOAT_EQ(s.rotation[8], 1.0f);
}

TEST(ForceStructures, ForcesMovedToTheHighestHitSurface) {
  CForceStructureItem st;
  st.inputPlatforms = {1, 2};
  st.surfaces = {Horizontal(0.1f), Horizontal(0.3f)};
  const std::vector<Vector3> forces = {{0, 0, 100}, {0, 0, 100}};
  const std::vector<Vector3> cops = {{0.1f, 0.2f, 0}, {kForceMissing, 0, 0}};
  const std::vector<Vector3> moments = {{0, 0, 1}, {0, 0, 2}};
  std::vector<Vector3> f, c, m;
  std::vector<int> idx;
  ComputeForceStructureSignals(st, forces, cops, moments, f, c, m, idx);
  ASSERT_EQ(f.size(), 2u);
  // The vertical line through (0.1, 0.2) crosses both surfaces, and the one at 0.3 wins although
  // it comes second. Moving a force along its own line leaves the free moment as it was.
  ExpectVec(c[0], 0.1f, 0.2f, 0.3f);
  EXPECT_EQ(idx[0], 1);
  ExpectVec(m[0], 0, 0, 1);
  ExpectVec(f[1], 0, 0, 0);
  // One missing component is enough to drop the force: it becomes zero, all three position
  // components become missing and the index is -1.
  ExpectVec(c[1], kForceMissing, kForceMissing, kForceMissing);
  EXPECT_EQ(idx[1], -1);
}

TEST(ForceStructures, ParallelForces) {
  CForceStructureItem st;
  st.surfaces = {Horizontal(0.0f)};
  std::vector<Vector3> f, c, m;
  std::vector<int> idx;
  // Along the plane and in it: accepted at its own COP.
  ComputeForceStructureSignals(st, {{10, 0, 0}}, {{0.1f, 0.1f, 0}}, {{0, 0, 0}}, f, c, m, idx);
  EXPECT_EQ(idx[0], 0);
  ExpectVec(c[0], 0.1f, 0.1f, 0);
  // Parallel but above the plane: rejected.
  ComputeForceStructureSignals(st, {{10, 0, 0}}, {{0.1f, 0.1f, 0.2f}}, {{0, 0, 0}}, f, c, m, idx);
  EXPECT_EQ(idx[0], -1);
  // A hit outside the corners is rejected.
  ComputeForceStructureSignals(st, {{0, 0, 10}}, {{2, 0, 1}}, {{0, 0, 0}}, f, c, m, idx);
  EXPECT_EQ(idx[0], -1);
}

TEST(ForceStructures, CombinedSurfaces) {
  CForceStructureItem st;
  st.combineForces = true;
  st.inputPlatforms = {3, 4};
  // The second surface lies at x 10 to 11, out of reach of the vertical lines at x = 0 and x = 1.
  // The line at x = 1 meets the first surface on its edge, which counts as inside.
  st.surfaces = {Horizontal(0.0f, -1.0f, 1.0f), Horizontal(5.0f, 10.0f, 11.0f)};
  const std::vector<Vector3> forces = {{0, 0, 100}, {0, 0, 100}};
  const std::vector<Vector3> cops = {{0, 0, 0}, {1, 0, 0}};
  const std::vector<Vector3> moments = {{0, 0, 0}, {0, 0, 0}};
  std::vector<Vector3> f, c, m;
  std::vector<int> idx;
  ComputeForceStructureSignals(st, forces, cops, moments, f, c, m, idx);
  ASSERT_EQ(f.size(), 2u);
  ExpectVec(f[0], 0, 0, 200);
  ExpectVec(c[0], 0.5f, 0, 0);
  EXPECT_EQ(idx[0], 0);
  ExpectVec(f[1], 0, 0, 0);  // nobody meets the second surface
  ExpectVec(c[1], kForceMissing, kForceMissing, kForceMissing);
  // When combining, the index is the surface's own number even if no force met it, so -1 does not
  // mark an empty surface here.
  EXPECT_EQ(idx[1], 1);
}

TEST(ForceStructures, CombineForces) {
  Vector3 f, p, m;
  // The three results are both input and output, so the order of these calls matters: each adds to
  // what the one before left.
  CombineForces(f, p, m, {10, 0, 100}, {0, 0, 0}, {0, 0, 1}, kIdentity);  // empty: copies
  ExpectVec(f, 10, 0, 100);
  ExpectVec(m, 0, 0, 1);
  CombineForces(f, p, m, {0, 0, 0}, {5, 5, 5}, {9, 9, 9}, kIdentity);  // zero force: unchanged
  ExpectVec(p, 0, 0, 0);
  CombineForces(f, p, m, {0, 10, 100}, {1, 0, 0}, {0, 0, 2}, kIdentity);
  ExpectVec(f, 10, 10, 200);
  // The point is weighted by vertical force: (100 * 0 + 100 * 1) / 200 = 0.5. Around it the two
  // vertical forces give y moments of +50 and -50, which cancel.
  ExpectVec(p, 0.5f, 0, 0);
  // Moment about (0.5, 0, 0): 0.5 x 10 from the second force plus both free moments.
  ExpectVec(m, 0, 0, 8);
}

TEST(ForceStructures, Coplanarity) {
  CForceItems platforms;
  platforms.used = 3;
  platforms.EnsureItems();
  const float floor[4][3] = {{0.2f, -0.3f, 0}, {-0.2f, -0.3f, 0}, {-0.2f, 0.3f, 0}, {0.2f, 0.3f, 0}};
  for (int i = 0; i < 3; ++i) std::memcpy(platforms.items[i].corners, floor, sizeof(floor));
  for (int i = 0; i < 4; ++i) {
    // Heights of 4 mm and 6 mm lie on either side of the distance still accepted as one plane.
    platforms.items[1].corners[i][2] = 0.004f;
    platforms.items[2].corners[i][2] = 0.006f;
  }
  CForceStructureItems structures;
  structures.items.resize(1);
  CStructureSurface same;  // numbered like the platform: normal opposite to its up vector
  std::memcpy(same.corners, floor, sizeof(floor));
  structures.items[0].surfaces = {same};

  // A surface is named by three numbers: structure, platform and surface index. The first two
  // count from 1 with 0 for none, and the index counts from 0.
  EXPECT_TRUE(AreForceSurfacesCoplanar(structures, platforms, 0, 1, 0, 0, 1, 0));
  EXPECT_TRUE(AreForceSurfacesCoplanar(structures, platforms, 0, 1, 0, 0, 2, 0));
  EXPECT_FALSE(AreForceSurfacesCoplanar(structures, platforms, 0, 1, 0, 0, 3, 0));
  // These two share the same corners, but their normals are opposed, so lying in one plane is not
  // enough.
  EXPECT_FALSE(AreForceSurfacesCoplanar(structures, platforms, 0, 1, 0, 1, 0, 0));
  EXPECT_FALSE(AreForceSurfacesCoplanar(structures, platforms, 0, 1, -1, 0, 2, 0));
  // With neither a structure nor a platform given there is no surface to compare.
  EXPECT_FALSE(AreForceSurfacesCoplanar(structures, platforms, 0, 0, 0, 0, 1, 0));
  EXPECT_TRUE(AreForceSurfacesCoplanar(structures, platforms, 1, 0, 0, 1, 0, 0));
  // Out-of-range numbers are not coplanar with anything.
  EXPECT_FALSE(AreForceSurfacesCoplanar(structures, platforms, 0, 9, 0, 0, 1, 0));
  EXPECT_FALSE(AreForceSurfacesCoplanar(structures, platforms, 2, 0, 0, 0, 1, 0));
}
