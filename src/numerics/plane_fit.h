// Best-fit plane through 3D points from the eigenvectors of their covariance (Householder reduction
// to tridiagonal form, then the implicit QL algorithm).
#pragma once

#include <vector>

#include "numerics/vector3.h"

// Symmetric 3x3 eigen problem in single precision. On input `matrix` holds the symmetric matrix; on
// output its columns are the eigenvectors and `diagonal` the eigenvalues.
struct EigenSystem3 {
  float matrix[3][3] = {};
  float diagonal[3] = {};
  float subdiagonal[3] = {};
};

// Plane (a, b, c, d) with a x + b y + c z + d = 0 and (a, b, c) a unit normal, through the points none
// of whose coordinates is -999999. False when no point is valid.
bool FitPlaneToPoints(const std::vector<Vector3>& points, std::vector<float>& plane);
// Orthogonal least-squares plane through n points (3 floats each); plane is resized to four floats.
// False only for n <= 0.
bool OrthogonalPlaneFit(int n, const float* points, std::vector<float>& plane);

void Tridiagonalize3(EigenSystem3& system);
// True when every eigenvalue converged within 32 iterations.
bool QLAlgorithm3(EigenSystem3& system);
// Orders eigenvalues decreasing, moving the eigenvector columns alike.
void SortEigenDecreasing(EigenSystem3& system);
