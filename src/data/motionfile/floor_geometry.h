// Line-plane intersection for the floor under the centre of mass.
#pragma once

namespace kw::motionfile {
// Intersects the line (point, direction) with the plane (point, normal), both directions
// normalised. A parallel line gives 2 when its point lies in the plane (hit = that point) and 0
// otherwise. With corners given (4 points), a hit counts only inside the quadrilateral (angle sum
// 2π). Non-zero means an accepted hit.
int IntersectLinePlane(const float planePoint[3], const float planeNormal[3], const float linePoint[3],
                       const float lineDirection[3], const float (*corners)[3], float hit[3]);

// The plane of a quadrilateral: its first corner and the normal of its first three corners.
void QuadPlane(const float corners[4][3], float point[3], float normal[3]);
}  // namespace kw::motionfile
