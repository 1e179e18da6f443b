// Delaunay triangulation (2D) or tetrahedralisation (3D) by incremental insertion, and the area or
// volume of the convex hull it fills.
#pragma once

#include <cstdint>
#include <vector>

// Triangulates n points of dimension d (2 or 3; point i at points[i*d .. i*d + d - 1]) and returns the
// total area (2D) or volume (3D) of the simplices that do not touch the enclosing simplex. The
// simplices (d + 1 input-point indices each, positively oriented) and their circumspheres (d centre
// coordinates, then the squared radius) are written to the two outputs, which are cleared first.
// Returns -999999 for another dimension, when memory runs out, or when the cavity facet capacity would
// exceed its limit. The points are perturbed by a fixed-seed jitter of 1e-5 of their spread, so the
// result is the same on every run.
float DelaunayMeasure(std::vector<float>& circumspheres, std::vector<int32_t>& simplices, int d, int n,
                      const float* points);

// Volume enclosed by the eight chest-wall markers (24 floats).
float ChestWallHullVolume(const float* points);
