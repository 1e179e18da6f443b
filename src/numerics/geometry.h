// Lines, planes and quadrilaterals in single precision.
#pragma once

#include "numerics/vector3.h"

// Closest points of the line through p1 and a1 and the line through p2 and a2, with their
// parameters along the unit directions. 1 with the outputs written, or 0 (a zero direction, or
// parallel lines) with the outputs untouched.
int ClosestPointsOfTwoLines(const Vector3& p1, const Vector3& a1, const Vector3& p2, const Vector3& a2,
                            Vector3& closest1, Vector3& closest2, float& s, float& t);

// Intersection of the line through p along d with the plane through q with normal n. Normalises n
// and d in place. 1 hit (output written), 2 the line lies in the plane, 0 parallel and off the plane
// (output untouched in both cases).
int IntersectLinePlaneSimple(const Vector3& p, Vector3& normal, Vector3& direction, const Vector3& q,
                             Vector3& hit);

// As above, and the hit must lie inside the quadrilateral of the corners (any null corner skips that
// test). 1 hit inside, 2 line in the plane (hit = p), 0 miss (hit = -999999 three times).
int IntersectLinePlane(const Vector3* corner1, const Vector3* corner2, const Vector3& p, Vector3& direction,
                       const Vector3& q, Vector3& normal, Vector3& hit, const Vector3* corner3,
                       const Vector3* corner4);

// Sum of the angles C_i X C_(i+1) over the four edges (radians): about 2 pi inside a convex
// quadrilateral, less outside; exactly 2 pi for a point on a corner.
float PolygonAngleSum(const Vector3& x, const Vector3& c1, const Vector3& c2, const Vector3& c3,
                      const Vector3& c4);

// |n . (b - a)| / (n . n): the distance of b from the plane through a when n is a unit vector.
float PointPlaneDistance(const Vector3& a, const Vector3& b, const Vector3& normal);
