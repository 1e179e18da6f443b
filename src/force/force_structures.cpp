/*
 * Moves force readings onto the surfaces of structures and tests whether two surfaces or platforms
 * lie in one plane. For the signals, each surface's centre, normal and rotation are first derived
 * again from its corners, then the line of each force is intersected with the surfaces. Depending
 * on combineForces, the result is one entry per reading with the index of the surface it hit, or
 * one entry per surface with the forces that reached it summed. In these results a zero vector
 * stands for no force, while points and moments without a value carry kForceMissing. The plane
 * test works on copies and changes neither structures nor platforms.
 */
#include "force/force_structures.h"

#include <algorithm>
#include <cmath>

#include "force/force_items.h"
#include "force/force_math.h"
#include "numerics/geometry.h"

using namespace kw::force;

namespace {

const Vector3 kMissingVector(kForceMissing, kForceMissing, kForceMissing);

bool IsZero(const Vector3& v) {
  return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

// One missing component makes the whole point unusable. The comparison is exact, so a missing
// point must arrive unscaled: a multiplied marker would pass as a position.
bool HasAllComponents(const Vector3& v) {
  return v.x != kForceMissing && v.y != kForceMissing && v.z != kForceMissing;
}

// Missing components count as no moment.
Vector3 MomentOrZero(const Vector3& m) {
  return Vector3(m.x == kForceMissing ? 0.0f : m.x, m.y == kForceMissing ? 0.0f : m.y,
                 m.z == kForceMissing ? 0.0f : m.z);
}

// Both edges start at the third corner. With corners[2] at (0, 0, 0), corners[3] at (1, 0, 0) and
// corners[1] at (0, 1, 0), x cross b is (0, 0, 1); the order of the corners thus decides which way
// the normal points.
void SurfaceAxes(const CStructureSurface& s, Vector3& x, Vector3& b) {
  x = NormalisedIfLong(FromFloats(s.corners[3]) - FromFloats(s.corners[2]));
  b = NormalisedIfLong(FromFloats(s.corners[1]) - FromFloats(s.corners[2]));
}

void ComputeSurfaceGeometry(CStructureSurface& surface) {
  surface.ComputeCenter();
  surface.ComputeNormal();
  ComputePlateRotationFromCorners(surface);
}

// Where the force line through the COP meets the surface, or false.
bool HitSurface(const CStructureSurface& surface, const Vector3& force, const Vector3& cop, Vector3& hit) {
  Vector3 direction = NormalisedIfLong(force);
  Vector3 normal = FromFloats(surface.normal);
  const Vector3 centre = FromFloats(surface.center);
  const Vector3 c1 = FromFloats(surface.corners[0]), c2 = FromFloats(surface.corners[1]);
  const Vector3 c3 = FromFloats(surface.corners[2]), c4 = FromFloats(surface.corners[3]);
  const int result = IntersectLinePlane(&c1, &c2, cop, direction, centre, normal, hit, &c3, &c4);
  // Result 2 also counts as a hit, with the COP itself as the point, whatever the intersection
  // left in hit.
  if (result == 2) hit = cop;
  return result == 1 || result == 2;
}

struct SurfaceEntity {
  Vector3 normal;
  Vector3 point;
};

bool GetEntity(const CForceStructureItems& structures, const CForceItems& platforms, int structure,
               int platform, int surface, SurfaceEntity& out) {
  if (structure == 0) {
    if (platform < 1 || static_cast<std::size_t>(platform) > platforms.items.size()) return false;
    // A copy, so that deriving the geometry leaves the caller's platforms untouched. Platform
    // numbers start at 1: platform 1 is items[0].
    CForceItem item = platforms.items[static_cast<std::size_t>(platform - 1)];
    item.ComputeGeometry();
    out.normal = FromFloats(item.up);
    out.point = FromFloats(item.corners[0]);
    return true;
  }
  const CForceStructureItem* s = structures.GetStructure(structure);
  if (s == nullptr || surface < 0 || static_cast<std::size_t>(surface) >= s->surfaces.size()) return false;
  CStructureSurface copy = s->surfaces[static_cast<std::size_t>(surface)];
  copy.ComputeNormal();
  out.normal = FromFloats(copy.normal);
  out.point = FromFloats(copy.corners[0]);
  return true;
}

}  // namespace

bool CStructureSurface::ComputeCenter() {
  for (int r = 0; r < 3; ++r)
    center[r] = 0.25f * (corners[0][r] + corners[1][r] + corners[2][r] + corners[3][r]);
  return true;
}

bool CStructureSurface::ComputeNormal() {
  Vector3 x, b;
  SurfaceAxes(*this, x, b);
  ToFloats(NormalisedIfLong(Cross(x, b)), normal);
  return true;
}

bool ComputePlateRotationFromCorners(CStructureSurface& surface) {
  Vector3 x, b;
  SurfaceAxes(surface, x, b);
  const Vector3 n = NormalisedIfLong(Cross(x, b));
  // The second axis is built from n and x rather than taken from b, so the axes stay perpendicular
  // on a skewed surface. With x = (1, 0, 0) and b = (0.6, 0.8, 0) it becomes (0, 1, 0).
  SetColumns(surface.rotation, x, Cross(n, x), n);
  return true;
}

CForceStructureItems& CForceStructureItems::operator=(const CForceStructureItems& other) {
  if (this == &other) return *this;
  items.clear();
  for (const auto& item : other.items) items.push_back(item);
  return *this;
}

CForceStructureItem* CForceStructureItems::GetStructure(int number) {
  if (number < 1 || static_cast<std::size_t>(number) > items.size()) return nullptr;
  return &items[static_cast<std::size_t>(number - 1)];
}

const CForceStructureItem* CForceStructureItems::GetStructure(int number) const {
  return const_cast<CForceStructureItems*>(this)->GetStructure(number);
}

// Only the corners change. Centre, normal and rotation keep their old values until they are
// computed again, as ComputeForceStructureSignals does before using them.
void ScaleForceStructureCorners(float factor, CForceStructureItem& structure) {
  for (auto& surface : structure.surfaces)
    for (auto& corner : surface.corners)
      for (float& v : corner) v *= factor;
}

// The output vectors must be other objects than the inputs, since they are resized and reset
// before the inputs are read. The structure's surfaces are updated as well.
void ComputeForceStructureSignals(CForceStructureItem& structure, const std::vector<ForceVector3>& forces,
                                  const std::vector<ForceVector3>& cops,
                                  const std::vector<ForceVector3>& freeMoments,
                                  std::vector<ForceVector3>& outForces, std::vector<ForceVector3>& outCops,
                                  std::vector<ForceVector3>& outFreeMoments,
                                  std::vector<int>& surfaceIndices) {
  // Readings beyond the shortest of the three inputs are ignored.
  const std::size_t n = std::min({forces.size(), cops.size(), freeMoments.size()});
  const std::size_t surfaceCount = structure.surfaces.size();
  const bool combine = structure.combineForces;

  struct PerSurface {
    std::vector<Vector3> force, cop, moment;
  };
  std::vector<PerSurface> perSurface(combine ? surfaceCount : 0);
  for (auto& p : perSurface) {
    p.force.assign(n, Vector3());
    p.cop.assign(n, kMissingVector);
    p.moment.assign(n, kMissingVector);
  }

  const std::size_t outCount = combine ? surfaceCount : n;
  outForces.resize(outCount);
  outCops.resize(outCount);
  outFreeMoments.resize(outCount);
  surfaceIndices.resize(outCount, 0);

  for (auto& surface : structure.surfaces) ComputeSurfaceGeometry(surface);

  for (std::size_t k = 0; k < n; ++k) {
    if (!combine) {
      outForces[k] = Vector3();
      outCops[k] = kMissingVector;
      outFreeMoments[k] = kMissingVector;
      surfaceIndices[k] = -1;
    }
    if (!HasAllComponents(cops[k])) continue;
    for (std::size_t s = 0; s < surfaceCount; ++s) {
      Vector3 hit;
      if (!HitSurface(structure.surfaces[s], forces[k], cops[k], hit)) continue;
      if (combine) {
        perSurface[s].force[k] = forces[k];
        perSurface[s].cop[k] = hit;
        perSurface[s].moment[k] = freeMoments[k];
      } else {
        // The loop goes on after a hit, so where several surfaces are hit the one with the highest
        // index is kept.
        outCops[k] = hit;
        outForces[k] = forces[k];
        outFreeMoments[k] = freeMoments[k];
        surfaceIndices[k] = static_cast<int>(s);
      }
    }
  }

  if (!combine) return;
  for (std::size_t s = 0; s < surfaceCount; ++s) {
    outForces[s] = Vector3();
    outCops[s] = kMissingVector;
    outFreeMoments[s] = kMissingVector;
    surfaceIndices[s] = static_cast<int>(s);
    // Readings that missed this surface hold a zero force and add nothing. If all missed it, the
    // force stays zero and the point and moment stay missing.
    for (std::size_t k = 0; k < n; ++k)
      CombineForces(outForces[s], outCops[s], outFreeMoments[s], perSurface[s].force[k], perSurface[s].cop[k],
                    perSurface[s].moment[k], structure.surfaces[s].rotation);
  }
}

// Replaces two forces by one with the same sum, acting at a point where only a moment about the
// surface normal remains. The first non-zero force is taken over as it is, so a single
// contribution keeps its point and any missing moment components.
void CombineForces(ForceVector3& force, ForceVector3& point, ForceVector3& moment,
                   const ForceVector3& addedForce, const ForceVector3& addedPoint,
                   const ForceVector3& addedMoment, const float rotation[9]) {
  if (IsZero(force)) {
    force = addedForce;
    point = addedPoint;
    moment = addedMoment;
    return;
  }
  if (IsZero(addedForce)) return;

  const Vector3 g1 = MultiplyTransposed(rotation, force);
  const Vector3 g2 = MultiplyTransposed(rotation, addedForce);
  const Vector3 q1 = MultiplyTransposed(rotation, point);
  const Vector3 q2 = MultiplyTransposed(rotation, addedPoint);
  const Vector3 m1 = MultiplyTransposed(rotation, MomentOrZero(moment));
  const Vector3 m2 = MultiplyTransposed(rotation, MomentOrZero(addedMoment));
  const Vector3 d = q1 - q2;
  const Vector3 sum = g1 + g2;

  float u = 0.0f, v = 0.0f;
  if (std::fabs(sum.z) >= 1e-7f) {
    // Moments about the surface's x and y axes balance here. With g1.z = 100, g2.z = 300, d.x =
    // 0.4 and d.z = 0, u is 100 * 0.4 / 400 = 0.1: the point moves a quarter of the way from q2
    // towards q1. Below the threshold there is no such point to divide for, and q2 is kept.
    u = (g1.z * d.x - g1.x * d.z) / sum.z;
    v = (g1.z * d.y - g1.y * d.z) / sum.z;
  }
  const Vector3 combined(q2.x + u, q2.y + v, q2.z);

  // Vertical moment of both systems about the combined point, free moments included.
  const Vector3 r1 = q1 - combined;
  const Vector3 r2 = q2 - combined;
  const float tz = (r1.x * g1.y - r1.y * g1.x) + (r2.x * g2.y - r2.y * g2.x) + m1.z + m2.z;

  force = force + addedForce;
  point = MultiplyRowMajor(rotation, combined);
  moment = MultiplyRowMajor(rotation, Vector3(0.0f, 0.0f, tz));
}

bool AreForceSurfacesCoplanar(const CForceStructureItems& structures, const CForceItems& platforms,
                              int structure1, int platform1, int surface1, int structure2, int platform2,
                              int surface2) {
  if (structure1 == 0 && platform1 == 0) return false;
  if (structure2 == 0 && platform2 == 0) return false;
  if (structure1 == 0 && structure2 == 0 && platform1 == platform2) return true;
  if (structure1 != 0 && structure1 == structure2 && surface1 == surface2) return true;
  if (surface1 < 0 || surface2 < 0) return false;

  SurfaceEntity a, b;
  if (!GetEntity(structures, platforms, structure1, platform1, surface1, a)) return false;
  if (!GetEntity(structures, platforms, structure2, platform2, surface2, b)) return false;
  const Vector3 n1 = NormalisedIfLong(a.normal);
  const Vector3 n2 = NormalisedIfLong(b.normal);
  // Rounding can push the product of two unit vectors just past 1, where acos gives NaN and
  // parallel planes would fail the angle test.
  const float cosine = std::clamp(Dot(n1, n2), -1.0f, 1.0f);
  const float angle = std::acos(cosine) * 57.29578f;
  const float nn = Dot(n2, n2);
  if (nn <= 0.0f) return false;
  // Only the offset along the second normal counts: points 0.3 apart sideways and 0.004 along it
  // still pass. Opposite normals give 180 degrees and fail.
  const float distance = std::fabs(Dot(a.point - b.point, n2)) / nn;
  return angle < 5.0f && distance < 0.005f;
}
