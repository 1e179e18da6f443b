// Least-squares rigid-body fit: the rotation R and translation t with measured ~ R * model + t.
//
// Points are single-precision 3-vectors (arrays of 3n floats); the rotation is written column by
// column (element (r, c) at index 3c + r). Every failure returns -999999 and leaves the outputs alone.
#pragma once

#include <cstddef>
#include <vector>

#include "numerics/vector3.h"

// Returns the mean distance between the measured and the transformed model points, or -999999 for
// n <= 0 or a degenerate configuration (for example a single point).
float FitRigidBody(int n, const float* measured, const float* model, float* rotation, float* translation);

// One fit of a batch: its points, where its rotation and translation go, and what FitRigidBody
// returns for it.
struct RigidBodyFit {
  int n = 0;
  const float* measured = nullptr;
  const float* model = nullptr;
  float* rotation = nullptr;
  float* translation = nullptr;
  float residual = 0.0f;
};
// FitRigidBody of each, bit for bit as one by one (no fit's points among another's outputs); their
// eigen steps run side by side (SymmetricEigen3Batch), and on the AVX2 path whole fits do, in
// vector lanes.
void FitRigidBodies(RigidBodyFit* fits, size_t count);

// The fit over two float arrays of equal length (n = length / 3); -999999 when the lengths differ.
float FitRigidBodyVectors(const std::vector<float>& model, const std::vector<float>& measured,
                          float* rotation, float* translation);

// Places model point m2 so that the model triangle has the measured angle at p0 and the measured
// length |p2 - p0|, then fits the three pairs. Typical arguments: normal axis 1, sine axis 0, cosine
// axis 2, flag true, sign factor 1, multipliers 1.
float FitThreePointModel(float* translation, float* rotation, int normalAxis, const Vector3& p0,
                         const Vector3& p1, const Vector3& p2, const Vector3& m0, const Vector3& m1,
                         Vector3& m2, int sineAxis, int cosineAxis, bool flag, float signFactor,
                         int sineMultiplier, int cosineMultiplier);

// Model points 0 and 1 lie at heights model[0][k] and model[1][k] above the plane of axes i and j;
// point 2 is placed in that plane from the measured distances |p2 - p0| and |p2 - p1|, then the three
// pairs are fitted. -999999 when no placement satisfies the measured distances.
float FitThreePointModelByDistances(float* translation, float* rotation, int heightAxis, int sineAxis,
                                    int cosineAxis, const Vector3* measured, Vector3* model, bool flag,
                                    int sineSign, int cosineSign);

// Eigen-decomposition of a symmetric 3x3 matrix (element (r, c) at 3r + c) by cyclic Jacobi
// rotations. The columns of v are the eigenvectors; eigenvalues come in diagonal order, negative
// ones reported as 0.
void SymmetricEigen3(const double* s, double* v, double* lambda);
// SymmetricEigen3 of count matrices (9 doubles each, one after another; v 9 and lambda 3 each),
// bit for bit: the matrices go through the same rotations side by side in vector lanes (the
// widest set the CPU runs, see core/simd_level.h), several lane groups at once to hide the
// latency of each rotation's square roots and divisions.
void SymmetricEigen3Batch(size_t count, const double* s, double* v, double* lambda);
